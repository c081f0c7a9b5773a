/* libpvecho: the link echo test (ECOMRVT_*): whether a TCP peer of the system answers, by a six-byte probe
   that its echo service returns transformed, or by the connection alone. */
#ifndef PVECHO_H
#define PVECHO_H

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* The probe: the 4-byte signature, one variable byte (the low byte of the clock's current moment in seconds),
   the trailer. The echo service answers with the same signature and trailer and the variable byte exclusive-
   or'ed with the mask. Both sides use these values. */
#define ECOMRVT_ASSINATURA "MRVE"
#define ECOMRVT_TAM_ASSINATURA 4
#define ECOMRVT_TERMINADOR 0x0D
#define ECOMRVT_MASCARA 0xA5
#define ECOMRVT_TAM_SONDA 6

/* Port 0 stands for the echo service's port; on the other port, and with ECOMRVT_SO_CONEXAO, the test is the
   connection alone. */
#define ECOMRVT_PORTA_PADRAO 29999
#define ECOMRVT_PORTA_SO_CONEXAO 139
#define ECOMRVT_SO_CONEXAO 0x01 /* flags bit 0 */

/* Results. */
#define ECOMRVT_OK 0
#define ECOMRVT_ENDERECO_INVALIDO 1 /* no address, an address text that is not dotted IPv4, or a port outside
                                       0..65535 */
#define ECOMRVT_SEM_MEMORIA 2
#define ECOMRVT_NAO_INICIOU 3       /* the connection could not start */
#define ECOMRVT_CONEXAO_FALHOU 4    /* refused or failed */
#define ECOMRVT_PRAZO_CONEXAO 5     /* not made within 3 seconds */
#define ECOMRVT_CONEXAO_OUTRA 6     /* any other answer of the socket service */
#define ECOMRVT_ECO_ERRADO 7
#define ECOMRVT_SEM_TAMANHOS 8      /* the socket service reports no handle or address size */
#define ECOMRVT_FALHA_INICIALIZA 9  /* the socket handle cannot be initialised */
#define ECOMRVT_PRAZO_ENVIO 11      /* probe not sent and drained within 5 seconds */
#define ECOMRVT_ERRO_ENVIO 12
#define ECOMRVT_FECHOU 13           /* the connection ended while the echo was read */
#define ECOMRVT_PRAZO_ECO 14        /* the echo not complete within 5 seconds */

/* Called while the test waits; may be null. */
typedef void (*ECOMRVT_escalador)(void);

/* Connects to endereco (dotted IPv4) on porta, sends the probe and checks the echo (flags ECOMRVT_SO_CONEXAO:
   connects only); 0 when the peer passed, else one of the results above. Everything it makes is freed before it
   returns. */
int ECOMRVT_flag_testa(const char *endereco, int porta, ECOMRVT_escalador escalador, int flags);
/* ECOMRVT_flag_testa with flags 0. */
int ECOMRVT_testa(const char *endereco, int porta, ECOMRVT_escalador escalador);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
