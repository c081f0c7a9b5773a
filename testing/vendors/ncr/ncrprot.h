/* The NCR protocol library (libNCRProt.so) as the simulated printer offers it: every function answers a 16-bit
   status word, 0 when it worked. A command goes out with NCREcfSend (a sequence number, the command number as one
   byte, its argument text) and its answer comes back with NCREcfReceive, whose status word is the printer's. The
   file functions write into the working folder. */
#ifndef NCRPROT_H
#define NCRPROT_H

#ifdef __cplusplus
extern "C" {
#endif

unsigned short NCREcfOpen(unsigned char porta, int modo);
unsigned short NCREcfClose(void);
/* Writes the sequence number to go on from. */
unsigned short NCREcfSync(unsigned char *sequencia);
unsigned short NCREcfSend(unsigned char sequencia, unsigned char comando, const char *argumentos);
/* The answer text, NUL-ended, into resposta (the caller's buffer holds 8192 bytes). */
unsigned short NCREcfReceive(unsigned char *sequencia, char *resposta, int tempo);
/* Fiscal-memory reading by dates ("D") or reductions ("Z"), complete ("A") or simplified ("S"), into a file of
   its own whose name begins with "LMFNC". */
unsigned short LMFSerial(const char *tipo, const char *modo, const char *inicio, const char *fim);
/* Tape-memory downloads into arquivo, finished when NCRRecuperaCuponsStatus answers 0. */
unsigned short NCRRecuperaCuponsPorCOO(const char *arquivo, const char *referencia, int inicio, int fim);
unsigned short NCRRecuperaCuponsPorData(const char *arquivo, const char *inicio, const char *fim);
unsigned short NCRRecuperaCuponsStatus(int reservado);
unsigned short GeraRegistrosParciaisTipoEEx(const char *arquivo, const char *a, const char *b, const char *inicio,
                                            const char *fim);

#ifdef __cplusplus
}
#endif

#endif
