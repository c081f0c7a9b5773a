/* libpvbarcode: up to two barcode scanners (0 and 1) on a serial port, read from the POS4000 terminal by a
   thread of its own, or typed as keys by a keyboard-wedge device; the polling step hands back an end key when a
   code (or a failed read) is ready, and the application fetches it with CODBAR_transfere. */
#ifndef PVBARCODE_H
#define PVBARCODE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Channels (CODBAR_canal): a serial port number, or one of these. */
#define CODBAR_CANAL_NENHUM_10 10
#define CODBAR_CANAL_NENHUM_11 11
#define CODBAR_CANAL_POS4000 12
#define CODBAR_CANAL_CUNHA_TOLERANTE 13   /* keyboard wedge with prefix, lenient */
#define CODBAR_CANAL_NENHUM_14 14
#define CODBAR_CANAL_CUNHA_DIRETA 15      /* keyboard wedge taking every key (CODBAR_habilita_teclado_direto) */
#define CODBAR_CANAL_CUNHA 16             /* keyboard wedge with prefix */

/* The configuration handed to the installation: 17 bytes, read byte by byte (CODBAR_instala reads 0..7). */
#define CODBAR_TAM_CFG 17
#define CODBAR_CFG_BAUD 0         /* baud index of the serial layer */
#define CODBAR_CFG_STOP 1         /* 2 bytes, signed little-endian: stop code of the serial layer */
#define CODBAR_CFG_PARIDADE 3
#define CODBAR_CFG_BITS 4
#define CODBAR_CFG_FLAGS 5        /* bits 0-1 flow control (2 DSR, 1 or 3 CTS); bit 2 any character in a code */
#define CODBAR_CFG_A 6            /* never starts a code; the wedge prefix */
#define CODBAR_CFG_B 7            /* the terminator */
#define CODBAR_CFG_PROTOCOLO 8    /* 2 bytes, unsigned little-endian: enable by 1 one byte, 2 a framed command */
#define CODBAR_CFG_QUADRO 16      /* 4 framed code, 5 framed code with XOR check, other plain */

#define CODBAR_TAM_CODIGO 64      /* a code: at most 63 characters and its terminator */

extern int CODBAR_canal;
extern uint8_t CODBAR_tecla_fim;
extern int CODBAR_reporta_erro;
extern int (*CODBAR_pf_pode)(void);
extern uint8_t CODBAR_info[6];

/* Installation (null: the default configuration) always leaves the scanner disabled. */
int CODBAR_2_instala(const void *configuracao);
int CODBAR_instala(const void *configuracao);
int nCODBAR_2_instala(int leitor, const void *configuracao);
int nCODBAR_instala(int leitor, const void *configuracao);
int nCODBAR_desinstala(int leitor);
int nCODBAR_habilita(int leitor);
int nCODBAR_habilita_teclado_direto(int leitor);
int nCODBAR_desabilita(int leitor);
int CODBAR_habilita(void);
int CODBAR_habilita_teclado_direto(void);
int CODBAR_desabilita(void);
/* After the serial link was restored: enables the enabled scanners again. */
int CODBAR_religada(void);
/* 1 and CODBAR_tecla_fim in *tecla when a scanner has a result, else 0. */
int CODBAR_escalador(uint8_t *tecla);
/* 1 when the key belonged to a code of a keyboard-wedge scanner. */
int CODBAR_consumiu_tecla(int tecla);
/* The ready code into buffer (at most tamanho bytes with its terminator): 0, or 1 when it was cut; a failed read
   empties the buffer and gives 2 with CODBAR_reporta_erro, else 0. An empty buffer means no code. */
int CODBAR_transfere(char *buffer, int tamanho);
/* The bytes last received on a scanner's port, one character at a time through poez1. */
int CODBAR_depura(void);
int nCODBAR_depura(int leitor);
int nCODBAR_depura_opcao(int leitor, int hexadecimal);
/* The dump's output: here it writes nothing and returns the character; an application's own replaces it. */
int poez1(int caracter);
int CODBAR_pode_aceitar(void);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVBARCODE_H */
