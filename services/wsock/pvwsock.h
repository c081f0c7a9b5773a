/* libpvwsock: the WebSocket and small HTTP/1.0 engine (ZWSOCK_*: contexts, connections, handshakes of draft 76,
   versions 4 to 8 and 13, frames, HTTP answers) and the HTTP file server on it (ZSRVHTTP_*). */
#ifndef PVWSOCK_H
#define PVWSOCK_H

#include <stdarg.h>
#include <stdint.h>

#include "pvdynstr.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

typedef struct ZWSOCK_CTX ZWSOCK_CTX;
typedef struct ZWSOCK_CNX ZWSOCK_CNX;
struct ZZIP_SESSAO; /* the archive session of libpvarchive (pvarchive.h) */

/* Callback reasons. */
#define ZWSOCK_CALLBACK_ESTABLISHED 0
#define ZWSOCK_CALLBACK_CLIENT_ESTABLISHED 1
#define ZWSOCK_CALLBACK_CLOSED 2
#define ZWSOCK_CALLBACK_RECEIVE 3
#define ZWSOCK_CALLBACK_CLIENT_RECEIVE 4
#define ZWSOCK_CALLBACK_CLIENT_RECEIVE_PONG 5
#define ZWSOCK_CALLBACK_WRITABLE 6
#define ZWSOCK_CALLBACK_HTTP 7
#define ZWSOCK_CALLBACK_BROADCAST 8
#define ZWSOCK_CALLBACK_CLIENT_CONNECTION_ERROR 9
#define ZWSOCK_CALLBACK_FILTER_NETWORK_CONNECTION 10
#define ZWSOCK_CALLBACK_FILTER_PROTOCOL_CONNECTION 11
#define ZWSOCK_CALLBACK_CLIENT_APPEND_HANDSHAKE_HEADER 12

/* Send kinds of ZWSOCK_x_envia, and its flags. */
#define ZWSOCK_TX_TEXT 0
#define ZWSOCK_TX_BINARY 1
#define ZWSOCK_TX_HTTP 2
#define ZWSOCK_TX_CLOSE 3
#define ZWSOCK_TX_PING 4
#define ZWSOCK_TX_PONG 5
#define ZWSOCK_TX_CONTINUATION 6
#define ZWSOCK_TX_NO_FIN 0x40
#define ZWSOCK_TX_NO_MASK 0x80

/* Room the caller leaves before and after the data it hands to ZWSOCK_x_envia. */
#define ZWSOCK_TX_ANTES 14
#define ZWSOCK_TX_DEPOIS 1

/* Context option bit: client frames go unmasked. */
#define ZWSOCK_OPC_SEM_MASCARA 1

/* The protocol callback: (connection, reason, per-session data, in, length). For
   ZWSOCK_CALLBACK_FILTER_NETWORK_CONNECTION the connection is the listener and the per-session pointer carries
   the new socket descriptor; for ZWSOCK_CALLBACK_FILTER_PROTOCOL_CONNECTION it is the address of the
   connection's header entries (ZWSOCK_CAMPO[ZWSOCK_NUM_CAMPOS]). */
typedef int (*ZWSOCK_CALLBACK)(ZWSOCK_CNX *cnx, int motivo, void *sessao, void *in, int tam);

/* A protocol: the context copies the record (the name must stay valid). */
typedef struct ZWSOCK_PROTOC {
    const char *nome;          /* matched against "Sec-WebSocket-Protocol:"; NULL matches a request without it */
    ZWSOCK_CALLBACK callback;  /* a record without callback is skipped */
    unsigned int tam_sessao;   /* bytes of per-session data made at the handshake (0: none) */
} ZWSOCK_PROTOC;

/* One header entry of a connection: its value text (NUL-terminated once complete), length and capacity. */
typedef struct ZWSOCK_CAMPO {
    char *texto;
    int tam;
    int capacidade;
} ZWSOCK_CAMPO;

/* The rows of the header table. */
#define ZWSOCK_CAMPO_GET 0
#define ZWSOCK_CAMPO_POST 1
#define ZWSOCK_CAMPO_CORPO 2
#define ZWSOCK_CAMPO_CONTENT_LENGTH 3
#define ZWSOCK_CAMPO_HOST 4
#define ZWSOCK_CAMPO_CONNECTION 5
#define ZWSOCK_CAMPO_KEY1 6
#define ZWSOCK_CAMPO_KEY2 7
#define ZWSOCK_CAMPO_PROTOCOL 8
#define ZWSOCK_CAMPO_UPGRADE 9
#define ZWSOCK_CAMPO_ORIGIN 10
#define ZWSOCK_CAMPO_DRAFT 11
#define ZWSOCK_CAMPO_DESAFIO 12
#define ZWSOCK_CAMPO_KEY 13
#define ZWSOCK_CAMPO_VERSION 14
#define ZWSOCK_CAMPO_WS_ORIGIN 15
#define ZWSOCK_CAMPO_EXTENSIONS 16
#define ZWSOCK_CAMPO_ACCEPT 17
#define ZWSOCK_CAMPO_NONCE 18
#define ZWSOCK_CAMPO_STATUS 19
#define ZWSOCK_NUM_CAMPOS 20

/* ---- Contexts and the polling loop ------------------------------------------------------------------------ */

/* A context listening on porta (0: none, for clients) with up to four of the protocols, 3 to 10 connection
   slots (the listener takes one); NULL on failure (logged). */
ZWSOCK_CTX *ZWSOCK_cria_contextN(int porta, const ZWSOCK_PROTOC *protocolos, int quantos, unsigned int opcoes,
                                 void *aplic, int slots);
ZWSOCK_CTX *ZWSOCK_cria_contexto(int porta, const ZWSOCK_PROTOC *protocolos, int quantos, unsigned int opcoes,
                                 void *aplic);
/* ZWSOCK_cria_contexto when ssl is 0. Otherwise every connection speaks TLS: the listener presents the
   certificate (its chain, PEM) with the private key (PEM; NULL or empty: read from the certificate's file), and
   client connections check the server's certificate against the trusted authorities (SSL_CERT_FILE,
   SSL_CERT_DIR or the system's) and the name or address they connect to, presenting the certificate when a
   context without listener is given one. NULL (logged) when a file does not load. */
ZWSOCK_CTX *ZWSOCK_cria_ssl_contexto(int porta, const ZWSOCK_PROTOC *protocolos, int quantos, unsigned int opcoes,
                                     void *aplic, unsigned int ssl, const char *certificado,
                                     const char *chave_privada);
/* Closes every connection (open served ones with status 1001) and frees the context. */
void ZWSOCK_destroi(ZWSOCK_CTX *ctx);
/* One polling pass waiting at most milissegundos (negative: no limit). 0 after a normal pass; 1 for a NULL
   context, one without connections, a client request that could not be sent, or a dead listener. */
int ZWSOCK_escala(ZWSOCK_CTX *ctx, int milissegundos);
/* A client connection (NULL on failure). protocolo: NULL, a comma-separated list sent as
   "Sec-WebSocket-Protocol:", or "!name" (nothing sent, the local protocol bound at once); versao 0, 4..8, 13
   or -1 (13). Through the proxy of "http_proxy" when one is set. */
ZWSOCK_CNX *ZWSOCK_cli_conecta(ZWSOCK_CTX *ctx, const char *endereco, int porta, const char *path,
                               const char *host, const char *origin, const char *protocolo, int versao);

/* ---- Sending ---------------------------------------------------------------------------------------------- */

/* Sends one frame (or raw bytes with ZWSOCK_TX_HTTP); dados must have ZWSOCK_TX_ANTES writable bytes before it
   and ZWSOCK_TX_DEPOIS after it (the header is written in front, the data may be masked in place). 0 when sent
   or nothing to send, -1 on failure. */
int ZWSOCK_x_envia(ZWSOCK_CNX *cnx, unsigned char *dados, int tam, int tipo);
int ZWSOCK_envia(ZWSOCK_CNX *cnx, unsigned char *dados, int tam, int tipo);

/* ---- Interest and queries --------------------------------------------------------------------------------- */

/* ZWSOCK_CALLBACK_WRITABLE in the next passes (up to four) while the socket stays writable. */
int ZWSOCK_x_callback_on_writable(ZWSOCK_CNX *cnx);
int ZWSOCK_callback_on_writable(ZWSOCK_CNX *cnx);
int ZWSOCK_protoc_callback_on_writable(ZWSOCK_CTX *ctx, const ZWSOCK_PROTOC *protocolo);
/* Watches the socket for reading (habilita non-zero) or not; 1 when the connection is not in its context. */
int ZWSOCK_controla_fluxo_rx(ZWSOCK_CNX *cnx, int habilita);
/* ZWSOCK_CALLBACK_BROADCAST (in = a, length = b) on every open connection bound to a protocol of that name. */
int ZWSOCK_protoc_broadcast(ZWSOCK_CTX *ctx, const ZWSOCK_PROTOC *protocolo, void *a, int b);
/* 1 when an open connection bound to a protocol of that name exists. */
int ZWSOCK_protoc_tem_conexao(ZWSOCK_CTX *ctx, const ZWSOCK_PROTOC *protocolo);
void *ZWSOCK_pega_ptr_aplic(ZWSOCK_CNX *cnx);
ZWSOCK_CTX *ZWSOCK_pega_contexto(ZWSOCK_CNX *cnx);
int ZWSOCK_pega_handle_do_soquete(ZWSOCK_CNX *cnx);
const ZWSOCK_PROTOC *ZWSOCK_pega_protocolo(ZWSOCK_CNX *cnx);
/* Payload bytes of the frame being received still to come. */
int ZWSOCK_bytes_restantes_no_pacote(ZWSOCK_CNX *cnx);
const char *ZWSOCK_nome_do_host_local(ZWSOCK_CTX *ctx);

/* ---- HTTP answers ----------------------------------------------------------------------------------------- */

/* "HTTP/1.0 <status>" (NULL or empty: "400 Bad"), the "Server:" line, the cross-origin lines, no body. */
int ZWSOCK_x_http_serve_falha(ZWSOCK_CNX *cnx, const char *status);
/* The file with a 200 header of that content type; a file that cannot be opened gets "400 Bad" and -1. */
int ZWSOCK_x_http_serve_arquivo(ZWSOCK_CNX *cnx, const char *caminho, const char *tipo);
/* The string's text from its read position; rotulo labels the log lines. */
int ZWSOCK_x_http_serve_string(ZWSOCK_CNX *cnx, STRDINAM *s, const char *tipo, const char *rotulo);

/* ---- Log channels ----------------------------------------------------------------------------------------- */

/* The previous global level; sets it when nivel >= 0. */
int ZWSOCK_log_muda_nivel(int nivel);
int ZWSOCK_log_print(int nivel, const char *formato, ...) __attribute__((format(printf, 2, 3)));
int ZWSOCK_log_lista_print(int nivel, const char *formato, va_list args);
int ZWSOCK_log_p_lista_print(int nivel, const char *formato, va_list *args);
int ZWSOCK_log_dump(int nivel, const char *titulo, const void *dados, int tam);
int ZWSOCK_log_txt_dump(int nivel, const char *titulo, const void *dados, int tam);
void ZWSOCK_log_limpa_passado(void);
int ZWSOCK_log_zipa(struct ZZIP_SESSAO **sessao);

/* The context's channel; a NULL context uses the global level and no identification. */
int ZWSOCK_ctx_log_muda_nivel(ZWSOCK_CTX *ctx, int nivel);
/* NULL removes the identification. */
void ZWSOCK_ctx_log_muda_identif(ZWSOCK_CTX *ctx, const char *nome);
int ZWSOCK_ctx_log_print(ZWSOCK_CTX *ctx, int nivel, const char *formato, ...) __attribute__((format(printf, 3, 4)));
int ZWSOCK_ctx_log_lista_print(ZWSOCK_CTX *ctx, int nivel, const char *formato, va_list args);
int ZWSOCK_ctx_log_p_lista_print(ZWSOCK_CTX *ctx, int nivel, const char *formato, va_list *args);
int ZWSOCK_ctx_log_dump(ZWSOCK_CTX *ctx, int nivel, const char *titulo, const void *dados, int tam);
int ZWSOCK_ctx_log_txt_dump(ZWSOCK_CTX *ctx, int nivel, const char *titulo, const void *dados, int tam);

/* "ZWSOCK 1.7.1". */
extern const char ZWSOCK_texto_id_versao[];
const char *ZWSOCK_versao_da_biblioteca(void);

/* ---- HTTP file server ------------------------------------------------------------------------------------- */

typedef struct ZSRVHTTP ZSRVHTTP;

/* The filter callback: (value, or the address of a ZSRVHTTP_PAR with filter flag bit 0; the request path; the
   rest after the prefix; a string for the answer). 1: failure with the string as status line; 2: the string
   as "text/html"; else nothing is sent. */
typedef int (*ZSRVHTTP_FILTRO)(void *valor, const char *path, const char *resto, STRDINAM *resposta);
typedef struct ZSRVHTTP_PAR {
    int valor;
    ZWSOCK_CNX *cnx;
} ZSRVHTTP_PAR;
#define ZSRVHTTP_FILTRO_PAR 1

/* A server on porta (negative: "ZSRVHTTP.CFG" or 8877) serving from diretorio (NULL: configured, or "."). */
ZSRVHTTP *ZSRVHTTP_cria_com_porta_servidor(int porta, const char *diretorio);
ZSRVHTTP *ZSRVHTTP_cria_servidor(const char *diretorio);
void ZSRVHTTP_destroi(ZSRVHTTP *srv);
int ZSRVHTTP_pega_porta(ZSRVHTTP *srv);
const char *ZSRVHTTP_pega_diretorio_base(ZSRVHTTP *srv);
int ZSRVHTTP_escala(ZSRVHTTP *srv);
/* Claims requests whose path begins with prefixo; 1 when refused (no prefix, no callback, four taken). */
int ZSRVHTTP_configura2_filtro(ZSRVHTTP *srv, const char *nome, const char *prefixo, ZSRVHTTP_FILTRO callback,
                               int valor, int flags);
int ZSRVHTTP_configura_filtro(ZSRVHTTP *srv, const char *nome, const char *prefixo, ZSRVHTTP_FILTRO callback,
                              int valor);
/* tipo 1: the peer's dotted IPv4 address; the buffer is emptied otherwise. Returns 0. */
int ZSRVHTTP_le_info(ZWSOCK_CNX *cnx, int tipo, char *buffer, int tamanho);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVWSOCK_H */
