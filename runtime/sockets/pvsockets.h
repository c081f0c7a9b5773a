/* libpvsockets: IPv4 TCP sockets driven by polling (ZSQT_*), listeners with worker threads and the server
   object (ZSQSRV_*). */
#ifndef PVSOCKETS_H
#define PVSOCKETS_H

#include "pvthread.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* A socket record in the caller's storage of ZSQT_tam_ctrl bytes, made ready by ZSQT_inicializa (storage
   that is still all zeros counts as ready too) and ended by ZSQT_encerra. It stays where it was made ready. */
typedef struct ZSQT ZSQT;
/* The server object, made by ZSQSRV_cria. */
typedef struct ZSQSRV ZSQSRV;

/* Sizes to allocate for a record and for an address (a 16-byte IPv4 socket address: family 2, port,
   address, all as the system's socket interface lays them out). */
#define ZSQT_TAM_CTRL 272
#define ZSQT_TAM_ENDER 16
extern int ZSQT_tam_ctrl;
extern int ZSQT_tam_ender;
/* Kept for callers that set it; nothing reads it. */
extern int ZSQT_contagem_limite;

/* Longest text of ZSQT_descreve_endereco ("255.255.255.255:65535"), terminating zero included; the other
   texts of addresses are shorter. */
#define ZSQT_TAM_TEXTO 22

/* Results. */
#define ZSQT_OK 0              /* started, or nothing yet */
#define ZSQT_FEITO 1           /* done (ve_se calls) */
#define ZSQT_ERRO 2            /* error or not connected */
#define ZSQT_PRAZO 3           /* deadline passed */
#define ZSQT_FALHA_CONEXAO 4   /* connect failed, or the record already has a socket */
#define ZSQT_NAO_SUPORTADO 5
#define ZSQT_ENDERECO_RUIM 6
#define ZSQT_PERDIDA 7         /* connection lost */

/* A pool worker: serves one accepted connection in its own thread; the connection is closed and freed when
   it returns. */
typedef void (*ZSQT_corpo)(ZTHREAD *thread, ZSQT *conexao, void *dados, void *valor);
/* A hand-over callback of ZSQT_ve_listen_acabou_mt (thread is NULL when it runs in the polling thread). */
typedef void (*ZSQT_callback)(ZTHREAD *thread, ZSQT *conexao, void *valor1, void *valor2);

/* ZSQT_ve_listen_acabou_mt option: the callback serves the connection in a thread of its own, and the
   connection is closed and freed when it returns (a callback that keeps the socket takes it with
   ZSQT_use_handle (its own record, descriptor) and ZSQT_use_handle (conexao, -1)). */
#define ZSQT_OPC_CALLBACK_SERVE 0x01

/* ---- Records and connections ------------------------------------------------------------------------------ */

/* No socket, no deadline; 0. */
int ZSQT_inicializa(ZSQT *z);
/* Takes descriptor (-1: none) as the record's socket, with its peer address when it has one. */
void ZSQT_use_handle(ZSQT *z, int descriptor);
/* Stops the listener and the threads serving its connections (waiting a few seconds at most for them),
   closes every socket the record holds and frees what it took; the record is ready again. 0. */
int ZSQT_encerra(ZSQT *z);

/* Starts a non-blocking connect to endereco, bound first to local when it is not NULL; a deadline of
   segundos (0: none). 0 under way or done, 1 no socket could be made, 2 local could not be bound, 4 the
   record already has a socket or the connect failed at once, 6 endereco is not an IPv4 address. */
int ZSQT_dispara_conexao(ZSQT *z, const void *endereco, int segundos, const void *local);
/* The same; opcao is kept for callers and changes nothing. */
int ZSQT_dispara_cnx_opc(int opcao, ZSQT *z, const void *endereco, int segundos, const void *local);
/* 1 connected (a refused connect shows at the next ZSQT_continua_conectado, send or receive), 0 not yet,
   2 no socket or a polling error (socket closed), 3 deadline passed (socket closed). */
int ZSQT_ve_se_conectou(ZSQT *z);
/* 0 while the socket is open without a pending error, else the socket is closed and 7. */
int ZSQT_continua_conectado(ZSQT *z);

/* 7 when the connection is lost, else the deadline is set and 0. */
int ZSQT_dispara_validacao(ZSQT *z, int segundos);
/* 7 when the connection is lost, 3 when the deadline passed, else 1. */
int ZSQT_ve_se_revalidou(ZSQT *z);

/* 2 without a socket; else the deadline is set, the end of sending is signalled to the peer after what is
   still queued, and 0. */
int ZSQT_dispara_desconexao(ZSQT *z, int segundos);
/* Closes the socket without discarding what is still queued for the peer: 3 when the deadline had passed,
   else 1. */
int ZSQT_ve_se_desconectou(ZSQT *z);

/* Sends one byte without waiting: 0 sent, 1 try again, 2 not connected or failed (socket closed). */
int ZSQT_envia_um_byte(ZSQT *z, uint8_t byte);
/* Sends what the system takes now of n bytes; *enviados (may be NULL) receives the count. 0 all sent (or
   n <= 0, *enviados untouched), 1 some are left, 2 not connected or failed (socket closed). */
int ZSQT_envia_um_bloco(ZSQT *z, const void *dados, int n, int *enviados);
/* 0 when connected (the layer never holds bytes back), 2 when not or on a pending error (socket closed). */
int ZSQT_tx_vazio(ZSQT *z);
/* 0 a byte read, 1 no socket or nothing to read, 2 the peer closed or an error (socket closed). */
int ZSQT_recebe_um_byte(ZSQT *z, uint8_t *byte);
/* The same for up to tamanho bytes; *lidos receives the count (0 unless 0 is returned). */
int ZSQT_recebe_um_bloco(ZSQT *z, void *buffer, int tamanho, int *lidos);

/* ---- Listening ------------------------------------------------------------------------------------------------ */

/* ZSQT_dispara_srv_listen without a worker pool. */
int ZSQT_dispara_listen(ZSQT *z, const void *endereco, int porta, int segundos);
/* Listens on endereco with porta (0: one the system chooses), backlog 5, and accepts in a thread of its own:
   with tam_pool > 0 and a body, each connection is served by body in one of tam_pool worker threads (a
   connection accepted while all are busy is closed); otherwise connections wait to be taken by
   ZSQT_ve_listen_acabou_mt. Deadline segundos (0: none). 0 listening, 1 no socket or no listener thread,
   2 bind failed, 3 listen failed, 4 the record already has a socket, 6 endereco is not an IPv4 address. */
int ZSQT_dispara_srv_listen(ZSQT *z, const void *endereco, int porta, int segundos, int tam_pool,
                            ZSQT_corpo corpo, void *dados, void *valor);
/* ZSQT_ve_listen_acabou_mt with no options and no callback. */
int ZSQT_ve_se_listen_acabou(ZSQT *z, ZSQT *conexao);
/* Hands over accepted connections: 1 one was moved into conexao (its socket and peer address), 0 none now,
   2 not listening (or conexao is NULL where one is needed), 3 deadline passed. With a callback, the
   connection is first given to callback (thread, record, valor1, valor2) in a thread of its own, and handed
   over at a later call once the callback has returned; with ZSQT_OPC_CALLBACK_SERVE the callback serves it
   instead. */
int ZSQT_ve_listen_acabou_mt(ZSQT *z, ZSQT *conexao, int opcoes, ZSQT_callback callback, void *valor1,
                             void *valor2);
/* Stops the listener thread and sets the deadline; 0. */
int ZSQT_dispara_aborlisten(ZSQT *z, int segundos);
/* Closes the listening socket; 1. */
int ZSQT_ve_se_aborlisten_acabou(ZSQT *z);

/* ---- Addresses ---------------------------------------------------------------------------------------------- */

/* The peer's address into endereco; 0. */
int ZSQT_pega_outrolado(ZSQT *z, void *endereco);
/* The socket's own address into endereco (the port the system chose for a listener of port 0): 0, or 2
   without a socket. */
int ZSQT_pega_local(ZSQT *z, void *endereco);
/* The port, in host order. */
int ZSQT_extrai_port(const void *endereco);
void ZSQT_altera_port(void *endereco, int porta);
/* An IPv4 address from dotted text ("a.b.c.d") and a port: 0, or 6 when the text is not one. */
int ZSQT_inet_addr(void *endereco, const char *texto, int porta);
/* Host names are not looked up here: always 5. */
int ZSQT_resolve_nome(void *endereco, const char *nome, int porta);
/* The dotted address; "?" when it cannot be written, "?(%u)" with the family of another family. Returns out
   (ZSQT_TAM_TEXTO bytes). */
char *ZSQT_descreve_apenas_ip(char *out, const void *endereco);
/* "address:port", or as ZSQT_descreve_apenas_ip when it is not an IPv4 address. Returns out. */
char *ZSQT_descreve_endereco(char *out, const void *endereco);
/* The first IPv4 address of this host's name as dotted text, empty when unknown. Returns out (16 bytes). */
char *ZSQT_endereco_local(char *out);
/* The first IPv4 address of nome as dotted text, empty when it cannot be resolved. Returns out (16 bytes). */
char *ZSQT_inet_ntoa(char *out, const char *nome);
/* Replaces the last number of the address by (number + n) modulo 256: 1, or 0 with the address unchanged
   when the sum is negative or it is not an IPv4 address. */
int ZSQT_soma_em_endereco(void *endereco, int n);

/* ---- Server object ------------------------------------------------------------------------------------------ */

/* Results of ZSQSRV_ativa besides 0 and 1 (listening failed). */
#define ZSQSRV_SEM_PORTA 10
#define ZSQSRV_SEM_ENDERECO_PROPRIO 161
#define ZSQSRV_ENDERECO_RUIM 163

/* Makes a server of porta whose connections body serves in tam_pool worker threads, listening on this host's
   own address; *out receives it. 0, or 1 without memory. */
int ZSQSRV_cria(ZSQSRV **out, int porta, int tam_pool, ZSQT_corpo corpo, void *dados, void *valor);
/* The same listening on the dotted address endereco (NULL or empty: this host's own address). */
int ZSQSRV_B_cria(ZSQSRV **out, int porta, int tam_pool, ZSQT_corpo corpo, void *dados, void *valor,
                  const char *endereco);
/* Starts listening, without deadline: 0 (also when already active), 10 port 0 (or above 65535), 161 this
   host has no address, 163 the address text is not an IPv4 address, 1 listening failed. */
int ZSQSRV_ativa(ZSQSRV *server);
/* Stops listening and closes the listening socket (connections being served go on); a later ZSQSRV_ativa
   listens again. 0. */
int ZSQSRV_desativa(ZSQSRV *server);
/* Stops everything, frees the server and sets *server to NULL; 0. */
int ZSQSRV_destroi(ZSQSRV **server);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVSOCKETS_H */
