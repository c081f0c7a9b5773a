/* libpvmsgqueue: the message-queue facade (ZFILAMSG_*), which loads the AMQP client "libpvamqp.so.rh9" by name
   and forwards to its ZRABBIT_* functions, and the queue-parameter record (ZFILAP_*) with its defaults, its file
   "ZFILAMSG.CFG" and its XML form. */
#ifndef PVMSGQUEUE_H
#define PVMSGQUEUE_H

#include "pvdict.h"
#include "pvxml.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Facade codes (the client's own code goes to the out-argument). */
#define ZFILAMSG_ERRO_CRIA_LIGACAO 25300
#define ZFILAMSG_ERRO_REGISTRA_BIBLIOTECA 25301
#define ZFILAMSG_ERRO_TENTADO 25302
#define ZFILAP_ERRO_MEMORIA 25303
#define ZFILAP_ERRO_NULO 25304

/* ---- Transport facade: handles and buffers are the AMQP client's ------------------------------------------- */

int ZFILAMSG_inicializa(void);
/* Closes the library and forgets the binding; the next call tries again. */
void ZFILAMSG_termina(void);
int ZFILAMSG_cria(int *rc_cliente, void **handle);
int ZFILAMSG_destroi(void **handle);
int ZFILAMSG_conecta(int *rc_cliente, void *handle, int timeout, const char *host, int porta, const char *usuario,
                     const char *senha);
int ZFILAMSG_x_conecta(int *rc_cliente, int *status, void *handle, int timeout, const char *host, int porta,
                       const char *usuario, const char *senha);
int ZFILAMSG_desconecta(int *rc_cliente, void *handle);
int ZFILAMSG_envia_msg(int *rc_cliente, void *handle, const char *exchange, const char *routingkey,
                       const char *mensagem);
int ZFILAMSG_cria_fila_msg(int *rc_cliente, void *handle, const char *exchange, const char *routingkey);
int ZFILAMSG_libera(char **buffer);
/* The client's time-out (29101) answers 0 with *tamanho 0. */
int ZFILAMSG_recebe_msg(int *rc_cliente, void *handle, int timeout, char **buffer, int *tamanho);
int ZFILAMSG_desvincula_fila(int *rc_cliente, void *handle, const char *exchange, const char *routingkey);
int ZFILAMSG_ultimo_status(int *status, void *handle);

/* ---- Queue parameters -------------------------------------------------------------------------------------- */

typedef struct ZFILAP ZFILAP;

int ZFILAP_cria(ZFILAP **p);
void ZFILAP_destroi(ZFILAP **p);
int ZFILAP_guarda_hostname(ZFILAP *p, const char *texto);
int ZFILAP_guarda_exchange(ZFILAP *p, const char *texto);
int ZFILAP_guarda_routingkey(ZFILAP *p, const char *texto);
int ZFILAP_guarda_usuario(ZFILAP *p, const char *texto);
int ZFILAP_guarda_senha(ZFILAP *p, const char *texto);
int ZFILAP_guarda_port(ZFILAP *p, int porta);
const char *ZFILAP_pega_hostname(const ZFILAP *p);
int ZFILAP_pega_port(const ZFILAP *p);
const char *ZFILAP_pega_exchange(const ZFILAP *p);
const char *ZFILAP_pega_routingkey(const ZFILAP *p);
const char *ZFILAP_pega_usuario(const ZFILAP *p);
const char *ZFILAP_pega_senha(const ZFILAP *p);
int ZFILAP_guarda_parametros(ZFILAP *p, const char *hostname, int porta, const char *exchange, const char *routingkey,
                             const char *usuario, const char *senha);
int ZFILAP_copia(ZFILAP *destino, const ZFILAP *origem);
int ZFILAP_iguais(const ZFILAP *a, const ZFILAP *b);
/* Empty fields get: the local address, 5672, "amq.direct", "zfilap_%08lX" (the time), "morvath", "plovken".
   25357 when there is no local address. */
int ZFILAP_carrega_defaults(ZFILAP *p);
const char *ZFILAP_ip_local(void);
const char *ZFILAP_nome_cfg_default(void);
int ZFILAP_pega_de_cfg(ZFILAP *p, const char *arquivo, int com_defaults);
int ZFILAP_pega_descritor_de_cfg(ZFILAP *p, const char *arquivo);
int ZFILAP_extrai_def_de_zdic(ZFILAP *p, ZDIC *d, int com_defaults);
int ZFILAP_extrai_de_zdic(ZFILAP *p, ZDIC *d);
/* Stores the given values scrambled and rewrites the file; 25358 when none is given. */
int ZFILAP_altera_def_em_cfg(const char *arquivo, const char *routingkey, const char *usuario, const char *senha);
int ZFILAP_gera_xml(ZXML *xml, const ZFILAP *p, const char *elemento);
int ZFILAP_extrai_def_de_xml(ZXML *xml, int no, ZFILAP *p, int com_defaults);
int ZFILAP_extrai_de_xml(ZXML *xml, int no, ZFILAP *p);
/* "host:port[exchange][routingkey][user][***]": the password is never shown. */
void ZFILAP_descreve(const ZFILAP *p, char *buffer, int tamanho);
void ZFILAP_descr_resumido(const ZFILAP *p, char *buffer, int tamanho);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVMSGQUEUE_H */
