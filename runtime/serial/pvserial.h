/* libpvserial: numbered PC-style serial ports over the termios devices, with receive and transmit rings. */
#ifndef PVSERIAL_H
#define PVSERIAL_H

#include <stddef.h>
#include <stdint.h>
#include <termios.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Ports 0 to SERIPC_PORTAS - 1; port n is the device "/dev/ttyS%d" with n - 1. */
#define SERIPC_PORTAS 7
#define SERIPC_TAM_RX 1024
#define SERIPC_TAM_TX 512

/* Bits of SERIPC_PORTA.fluxo: the receive ring drives these lines. */
#define SERIPC_FLUXO_RTS 0x01
#define SERIPC_FLUXO_DTR 0x02

/* Bits of SERIPC_flags_select. */
#define SERIPC_SELECT_PROPRIO 0x01 /* the pump makes its own zero-timeout wait over the ports */
#define SERIPC_SEM_BOMBA 0x02      /* the calls do not run the pump: the application serves the ports */

/* One entry of the port table. */
typedef struct SERIPC_PORTA {
    uint8_t proibida;
    uint8_t aberta;
    uint8_t irq_dada;
    uint8_t fluxo;          /* SERIPC_FLUXO_* */
    uint8_t ajustes_salvos; /* 255 until a port was opened */
    uint8_t especial;       /* special-treatment code: 0 = bytes go to the receive ring */
    uint8_t velocidade;     /* 0 = 75 ... 12 = 230400 bit/s; above 12: 230400 */
    uint8_t stop;           /* 3 = two stop bits, any other = one */
    uint8_t paridade;       /* 1 odd, 2 even, other none */
    uint8_t bits;           /* 6, 7 or 8; any other value 5 */
    uint8_t erro;
    uint8_t reservado1;
    uint32_t linhas;        /* modem line word (TIOCM_*) as last read or written */
    uint16_t io;            /* legacy I/O address, kept for the application only */
    uint8_t irq;            /* legacy IRQ, kept for the application only */
    uint8_t reservado2;
    int32_t descritor;
    char dispositivo[32];
    struct termios ajustes; /* the device's settings found at open, restored at close */
} SERIPC_PORTA;

extern SERIPC_PORTA SERIPC_tab_portas[SERIPC_PORTAS];
/* Highest port number: 6. */
extern int SERIPC_max_portas;
extern int SERIPC_flags_select;

/* ---- Per-port calls: each runs the pump first. A port outside 0..6 or not open is unusable. ------------ */

/* Stores each setting that is not -1 and opens the port when it is not open; the sixth value is not read.
   A stop code of 0 or 4 makes the call do nothing. */
void nSERIALconf(int porta, int velocidade, int stop, int paridade, int bits, int ignorado);
/* Closes and reopens an open port with its stored settings, then raises DTR and drops RTS. */
void nSERIALreset(int porta);
/* Closes the port, restoring the device settings found at open. */
void nSERIALencerra(int porta);
/* Empties the receive ring (calling SERIPC_limpa_aux_rx) and raises the flow-control lines. */
void nSERIALiniciaRX(int porta);
void nSERIALiniciaTX(int porta);
/* The next received byte (0..255), or -1 when none or unusable. */
int nSERIALleRX(int porta);
int nSERIALleRX_real(int porta);
/* 0 queued; 1 the transmit ring was full (a flush was tried, the byte is not queued); 2 unusable. */
int nSERIALtransm(int porta, int byte);
/* Queues what fits of *tamanho bytes at *dados, moving *dados on and lowering *tamanho: 0 all queued;
   1 some left (a flush was tried); 2 unusable. */
int nSERIALbloco(int porta, unsigned char **dados, int *tamanho);
/* nSERIALbloco until it no longer answers 1; its last answer. */
int nSERIALblocoapl(int porta, const unsigned char *dados, int tamanho);
/* Bytes waiting in the transmit ring (0 when unusable). */
int nSERIALstatusTX(int porta);
/* The port's error status, cleared when limpa is not 0 (0 when unusable). */
int nSERIALerro(int porta, int limpa);
/* 1 when the line is active (also when the device cannot report its lines); 0 when not or unusable. */
int nSERIAL_CTSativo(int porta);
int nSERIAL_DSRativo(int porta);
void nSERIALativaRTS(int porta);
void nSERIALdesativaRTS(int porta);
void nSERIALativaDTR(int porta);
void nSERIALdesativaDTR(int porta);
void n_ativaSERIAL(int porta);
void nSERIALmodoRTS(int porta, int modo);

/* ---- Layer calls --------------------------------------------------------------------------------------- */

void SERIPC_ativa_break(int porta);
/* 1 when the port is unusable, else 0. */
int SERIPC_nao_pode(int porta);
/* Runs the pump; the application calls it from its main loop. */
void SERIPC_escalador(void);
/* The select record of libpvselect (pvselect.h): three descriptor sets and the ready count. */
struct ZSELECT;
/* Adds the open ports to the caller's read set (ring not full or special treatment) and write set (bytes to
   send). */
void SERIPC_monta_select(struct ZSELECT *sel);
/* After the caller's select: serves the ports found ready; non-zero when any port moved bytes. */
int SERIPC_tratou_select(struct ZSELECT *sel);
int SERIPC_inicia_serial(void);
/* Closes all ports. */
void SERIPC_encerra_serial(void);
int SERIPC_testa_uart(void);
/* Closes the port and marks it prohibited for good; ports above 6 are ignored. */
void SERIPC_proibe_porta(int porta);
void SERIPC_controla_fluxo(int porta, int bits);
/* Sets the special-treatment code (0 sends bytes back to the ring); 1 for a port above 6, else 0. */
int SERIPC_tratamento_especial(int porta, int codigo);
/* Sets the legacy I/O address of a port that is not open. */
void SERIPC_muda_io(int porta, int endereco);
/* Sets the legacy IRQ and marks it given; 0 for a port above 6, else 1. */
int SERIPC_mudou_irq(int porta, int irq);
/* "PROIBE_COMn", "IRQ_COMn=<decimal>", "PORT_COMn=<hex>", "SERIPC_FLAGS=<decimal>": 1 when taken. */
int SERIPC_tratou_argumento(const char *argumento);

/* ---- Hooks: empty defaults here; a definition of the same name in a library loaded earlier replaces them.
   They run without the layer's lock, so they may call the layer. Bytes are passed as 0..255. ----------- */

/* When a port's receive ring is emptied (open, nSERIALiniciaRX). */
void SERIPC_limpa_aux_rx(int porta);
/* Each byte of a port in special treatment; non-zero when taken. */
int SERIPC_tratou_byte_rec1(int codigo, int byte);
/* Each such byte that SERIPC_tratou_byte_rec1 did not take. */
void SERIPC_trata_byte_recebido(int codigo, int byte);
/* Never called by this library. */
int SERIPC_tratou_byte_rec2(int codigo, int byte);
int SERIPC_tratou_byte_rec3(int codigo, int byte);
int SERIPC_tratou_byte_rec4(int codigo, int byte);
int SERIPC_buffer_enchendo(int codigo);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define PVSERIAL_ASSERT static_assert
#else
#define PVSERIAL_ASSERT _Static_assert
#endif
PVSERIAL_ASSERT(sizeof(struct termios) == 60, "the terminal settings record of Linux");
PVSERIAL_ASSERT(offsetof(SERIPC_PORTA, erro) == 10, "the byte fields come first");
PVSERIAL_ASSERT(offsetof(SERIPC_PORTA, linhas) == 12, "the line word follows the byte fields");
PVSERIAL_ASSERT(offsetof(SERIPC_PORTA, io) == 16, "then the legacy address");
PVSERIAL_ASSERT(offsetof(SERIPC_PORTA, descritor) == 20, "then the descriptor");
PVSERIAL_ASSERT(offsetof(SERIPC_PORTA, dispositivo) == 24, "then the device path");
PVSERIAL_ASSERT(offsetof(SERIPC_PORTA, ajustes) == 56, "then the saved settings");
PVSERIAL_ASSERT(sizeof(SERIPC_PORTA) == 116, "an entry is 116 bytes");
#undef PVSERIAL_ASSERT

#endif
