/* libpvsignal: the checkout's signal light, red, yellow and green (ZSINALIZ_*), on one of nine back ends named
   by number in every call:
     1 FTDI USB chip in bit-bang mode (libftdi), enabled by "ZSINALIZ_DOZEZARU_FTDI.CFG"
     2 sensor board library (libPertoSensorBoard.so.1), plain     9 the same, checked
     3 digit bytes on "/dev/ttyUSB0" at 300 baud                   4 Arduino ("ZSINALIZ_DOZEZARU_ARDUINO.CFG")
     5 simulation: colour files in "SIMULASINALIZ"                 6 10-byte blocks ("ZSINALIZ.CFG"), directly
                                                                     or through a serial port of libpvserial
     7 E1 pole library (libE1_Poste.so) on the USB-serial adapter 067b:2303 found by libpvusb
     8 hybrid LED library (libTECHybridLED.so.0)
   Calling order: ZSINALIZ_iniciou (or _configurando), ZSINALIZ_executou and ZSINALIZ_cor_acesa, then
   ZSINALIZ_finalizou and ZSINALIZ_encerra, always with the same number. The log is "LGZSINAL". */
#ifndef PVSIGNAL_H
#define PVSIGNAL_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

struct ZZIP_SESSAO; /* the archive session of libpvarchive (pvarchive.h) */

/* Colours and commands. */
#define ZSINALIZ_VERMELHO 1
#define ZSINALIZ_AMARELO 2
#define ZSINALIZ_VERDE 3
#define ZSINALIZ_ACENDE 1
#define ZSINALIZ_APAGA 2

/* The serial line record of back end 6: byte 0 unused, then the port of the serial layer, the speed code,
   the parity code, the data bits and the stop-bit code. */
#define ZSINALIZ_TAM_LINHA 6

/* 1 for 1 to 9, else 0. */
int ZSINALIZ_tipo_suportado(int tipo);
/* Starts the back end (the recorded colours become unknown): 1, else 0. linha: back end 6's serial line
   record (ZSINALIZ_TAM_LINHA bytes), or NULL for port 6 at speed code 7, 8 data bits, no parity. */
int ZSINALIZ_iniciou_configurando(int tipo, const unsigned char *linha);
int ZSINALIZ_iniciou(int tipo);
/* Turns a colour on (1) or off (2): 1 when it was done; 0 when the command would not change the recorded
   colour (back ends other than 4 and 9), the colour or command is unknown, or the device failed. */
int ZSINALIZ_executou(int tipo, int cor, int comando);
/* 1 when the colour is lit (back end 5: its file exists; the others: as recorded). */
int ZSINALIZ_cor_acesa(int tipo, int cor);
/* Turns the lights off and closes the device: 1, else 0. */
int ZSINALIZ_finalizou(int tipo);
/* Releases the back end's library or device, then uninstalls the log. */
void ZSINALIZ_encerra(int tipo);
/* One line in the log. */
void ZSINALIZ_log_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
/* Adds the log's files to an open archive session (LOGGEN_zipa); its result. */
int ZSINALIZ_zipa_log(struct ZZIP_SESSAO **sessao);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* PVSIGNAL_H */
