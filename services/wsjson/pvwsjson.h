/* libpvwsjson: the JSON channel over the WebSocket engine (ZWSJSON_*): a server or a client of the subprotocol
   "morvath-websocket" whose received texts are parsed into JSON trees (or kept as texts) in one receive queue,
   and whose sends are queued for every open connection. Texts of the system are ISO-8859-1; the wire is UTF-8. */
#ifndef PVWSJSON_H
#define PVWSJSON_H

#include "pvjson.h"
#include "pvwsock.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* One message: tam >= 0: a buffer owned by the element (freed by ZWSJSON_libera_elemento); tam < 0: a JSON
   tree (free a received one with ZJSON_destroi). */
typedef struct ZWSJSON_ELEMENTO {
    void *ptr;
    int tam;
} ZWSJSON_ELEMENTO;

typedef struct ZWSJSON ZWSJSON;

/* Result codes. */
#define ZWSJSON_OK 0
#define ZWSJSON_FILA_CHEIA 1
#define ZWSJSON_SEM_MEMORIA 2
#define ZWSJSON_FILA_VAZIA 5
#define ZWSJSON_SEM_CONEXAO 6
#define ZWSJSON_ARQ_ABRIR 7
#define ZWSJSON_ARQ_MEMORIA 8
#define ZWSJSON_ARQ_LEITURA 9
#define ZWSJSON_SEM_TEXTO 12
#define ZWSJSON_JSON_PRINT 13
#define ZWSJSON_JSON_PRINT_CNX 14

/* A server listening on porta (0: 8899), or on "PORT" of the configuration file (NULL: "ZWSJSON.CFG"). */
ZWSJSON *ZWSJSON_cria_B_servidor(const char *arquivo_cfg, int porta);
ZWSJSON *ZWSJSON_cria_servidor(void);
/* A client channel (no listener). */
ZWSJSON *ZWSJSON_cria_B_cliente(const char *arquivo_cfg);
ZWSJSON *ZWSJSON_cria_cliente(void);
/* Frees the channel with the messages still queued (texts freed, trees destroyed). */
void ZWSJSON_destroi(ZWSJSON *canal);

/* Connects out; protocolo NULL binds "morvath-websocket" without sending a protocol header. 0, or 6. */
int ZWSJSON_cli_protoc_conecta(ZWSJSON *canal, const char *endereco, int porta, const char *protocolo);
int ZWSJSON_cli_conecta(ZWSJSON *canal, const char *endereco, int porta);
int ZWSJSON_escala(ZWSJSON *canal);
int ZWSJSON_tem_conexao_ativa(ZWSJSON *canal);
int ZWSJSON_pega_porta(ZWSJSON *canal);

/* The receive queue; these two may run on another thread than ZWSJSON_escala. */
int ZWSJSON_rx_quantos(ZWSJSON *canal);
/* Moves the oldest message into *elemento (now the caller's): 0, or 5 when there is none. */
int ZWSJSON_proximo_rx(ZWSJSON *canal, ZWSJSON_ELEMENTO *elemento);

/* Sends a text of tam bytes to every open connection (tam < 0: texto is a ZJSON tree, printed compactly). */
int ZWSJSON_envia(ZWSJSON *canal, const void *texto, int tam);
int ZWSJSON_json_envia(ZWSJSON *canal, const ZJSON *arvore);
/* Sends a whole file's content: 7 not opened, 8 no memory, 9 not read whole, else ZWSJSON_envia's result. */
int ZWSJSON_tx_arquivo(ZWSJSON *canal, const char *caminho);

/* tam < 0 stores fonte itself; else a copy with antes bytes before it, depois after it (and a NUL when
   termina). 0, or 2. */
int ZWSJSON_ocupa_elemento(ZWSJSON_ELEMENTO *elemento, const void *fonte, int tam, int antes, int depois, int termina);
/* Frees a buffer (not a tree) and empties the element. */
ZWSJSON_ELEMENTO *ZWSJSON_libera_elemento(ZWSJSON_ELEMENTO *elemento);
int ZWSJSON_log_zipa(struct ZZIP_SESSAO **sessao);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__cplusplus)
static_assert(sizeof(ZWSJSON_ELEMENTO) == 2 * sizeof(void *), "ZWSJSON_ELEMENTO size");
#endif

#endif /* PVWSJSON_H */
