/* libpvtcpframe: a blocking TCP client of length-framed request/answer exchanges (ZTAMTCP_*), calling the
   application's scheduler hook while it waits. */
#ifndef PVTCPFRAME_H
#define PVTCPFRAME_H

#include <stddef.h>
#include <stdint.h>

#include "pvdynstr.h"
#include "pvsockets.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The client record, in the caller's storage, set up by ZTAMTCP_cria. */
typedef struct ZTAMTCP {
    char ip[30];      /* dotted server address, empty after creation */
    uint16_t porta;   /* server port, 0 after creation */
    int conectado;    /* 1 while connected */
    int prazo;        /* the moment (seconds) the current operation gives up */
    void *local;      /* fixed local address, or NULL */
    void *servidor;   /* server address while connected */
    ZSQT *socket;     /* while connected */
} ZTAMTCP;

/* Frame modes. */
#define ZTAMTCP_MODO_BINARIO 0 /* length as 2 bytes, low byte first, then the data */
#define ZTAMTCP_MODO_DIGITOS 1 /* length as 5 decimal digits, then the data */
#define ZTAMTCP_MODO_LF 2      /* the data, then one LF */

/* Answer codes. */
#define ZTAMTCP_OK 0
#define ZTAMTCP_SEM_TAMANHOS 1
#define ZTAMTCP_DESCONECTADO 2
#define ZTAMTCP_SEM_MEMORIA_ENDERECO 3
#define ZTAMTCP_PERDIDA 4
#define ZTAMTCP_SEM_MEMORIA_SOCKET 5
#define ZTAMTCP_PRAZO_ESVAZIAR 6
#define ZTAMTCP_IP_INVALIDO 7
#define ZTAMTCP_PRAZO_RX 8
#define ZTAMTCP_NAO_DISPAROU 9
#define ZTAMTCP_RECUSADA 10
#define ZTAMTCP_PRAZO_CONEXAO 11
#define ZTAMTCP_CONEXAO_OUTRO 12
#define ZTAMTCP_PRAZO_TX 13
#define ZTAMTCP_ERRO_TX 14 /* also a length the mode cannot frame (nothing sent) */
#define ZTAMTCP_MAIOR_QUE_BUFFER 15
#define ZTAMTCP_FALHA_INICIALIZA 16
#define ZTAMTCP_ERRO_ARQUIVO 17
#define ZTAMTCP_MODO_INVALIDO 18
#define ZTAMTCP_DIGITO_INVALIDO 19

/* Called while an operation waits; NULL: ZTAMTCP_escalador. */
extern void (*ZTAMTCP_pf_escalador)(void);
void (**ZTAMTCP_aponta_pf_escalador(void))(void);
/* Yields the processor. */
void ZTAMTCP_escalador(void);

ZTAMTCP *ZTAMTCP_cria(ZTAMTCP *t);
/* With porta > 0 the client binds this host's address (ZSQT_endereco_local) with that port. */
ZTAMTCP *ZTAMTCP_cria_com_port_forcado(ZTAMTCP *t, int porta);
int ZTAMTCP_destroi(ZTAMTCP *t);
void ZTAMTCP_muda_ip(ZTAMTCP *t, const char *ip);
void ZTAMTCP_muda_port(ZTAMTCP *t, int porta);
int ZTAMTCP_conecta(ZTAMTCP *t);
int ZTAMTCP_desconecta(ZTAMTCP *t);

/* The receives set *recebidos on every path: what was stored, else 0. */
int ZTAMTCP_modo_so_envia(ZTAMTCP *t, int modo, const void *dados, int tamanho);
int ZTAMTCP_modo_x_so_recebe(ZTAMTCP *t, int modo, uint16_t *recebidos, void *buffer, int tamanho, int timeout);
int ZTAMTCP_modo_x_envia_e_recebe(ZTAMTCP *t, int modo, const void *dados, int tamanho, uint16_t *recebidos,
                                  void *buffer, int tamanho_buffer, int timeout);
int ZTAMTCP_modo_recebe_em_arq(ZTAMTCP *t, int modo, const char *caminho, int timeout);

int ZTAMTCP_so_envia(ZTAMTCP *t, const void *dados, int tamanho);
int ZTAMTCP_x_so_recebe(ZTAMTCP *t, uint16_t *recebidos, void *buffer, int tamanho, int timeout);
int ZTAMTCP_x_envia_e_recebe(ZTAMTCP *t, const void *dados, int tamanho, uint16_t *recebidos, void *buffer,
                             int tamanho_buffer, int timeout);
int ZTAMTCP_recebe_em_arq(ZTAMTCP *t, const char *caminho, int timeout);
/* Mode 0 receive with the length in the buffer's first 2 bytes and the data after them. */
int ZTAMTCP_so_recebe(ZTAMTCP *t, void *buffer, int tamanho, int timeout);
int ZTAMTCP_envia_e_recebe(ZTAMTCP *t, const void *dados, int tamanho, void *buffer, int tamanho_buffer,
                           int timeout);

/* Texts framed by their NUL byte. */
int ZTAMTCP_strdinam_so_envia(ZTAMTCP *t, STRDINAM *s);
int ZTAMTCP_strdinam_so_recebe(ZTAMTCP *t, STRDINAM *s, int timeout);
int ZTAMTCP_strdinam_envia_e_recebe(ZTAMTCP *t, STRDINAM *envia, STRDINAM *recebe, int timeout);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#define PVTCPFRAME_STATIC_ASSERT static_assert
#else
#define PVTCPFRAME_STATIC_ASSERT _Static_assert
#endif

PVTCPFRAME_STATIC_ASSERT(offsetof(ZTAMTCP, porta) == 30 && offsetof(ZTAMTCP, conectado) == 32 &&
                             offsetof(ZTAMTCP, prazo) == 36 && offsetof(ZTAMTCP, local) == 40,
                         "ZTAMTCP layout");
#if defined(__x86_64__)
PVTCPFRAME_STATIC_ASSERT(sizeof(ZTAMTCP) == 64 && offsetof(ZTAMTCP, servidor) == 48 &&
                             offsetof(ZTAMTCP, socket) == 56,
                         "ZTAMTCP layout (x86_64)");
#elif defined(__i386__)
PVTCPFRAME_STATIC_ASSERT(sizeof(ZTAMTCP) == 52 && offsetof(ZTAMTCP, servidor) == 44 &&
                             offsetof(ZTAMTCP, socket) == 48,
                         "ZTAMTCP layout (i386)");
#endif

#endif /* PVTCPFRAME_H */
