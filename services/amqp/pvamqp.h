/* libpvamqp: a thin AMQP 0-9-1 client over librabbitmq (ZRABBIT_*): connect and log in, publish texts, one
   private consumer queue bound to an exchange and routing key, receive with a time-out. Everything on channel 1. */
#ifndef PVAMQP_H
#define PVAMQP_H

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

typedef struct ZRABBIT ZRABBIT;

/* Result codes. */
#define ZRABBIT_OK 0
#define ZRABBIT_TIMEOUT 29101             /* receive: the time-out ran out */
#define ZRABBIT_ERRO_RECEBE 29102         /* receive: any other failure (also a channel closed by the broker) */
#define ZRABBIT_ERRO_MEMORIA 29105
#define ZRABBIT_ERRO_CONECTA_NULO 29106
#define ZRABBIT_ERRO_SOQUETE 29107        /* making the TCP socket object failed */
#define ZRABBIT_ERRO_ABRE 29108           /* opening the socket failed */
#define ZRABBIT_ERRO_LOGIN 29109
#define ZRABBIT_ERRO_CANAL 29110          /* opening channel 1 failed */
#define ZRABBIT_ERRO_DESCONECTA_NULO 29111
#define ZRABBIT_ERRO_FECHA_CANAL 29112
#define ZRABBIT_ERRO_FECHA_CONEXAO 29113
#define ZRABBIT_ERRO_DESTROI_CONEXAO 29114
#define ZRABBIT_ERRO_PUBLICA 29115
#define ZRABBIT_ERRO_DESVINCULA_DECLARA 29116
#define ZRABBIT_ERRO_DESVINCULA_NOME 29117
#define ZRABBIT_ERRO_DESVINCULA 29118
#define ZRABBIT_ERRO_FILA_DECLARA 29119
#define ZRABBIT_ERRO_FILA_NOME 29120
#define ZRABBIT_ERRO_FILA_VINCULA 29121
#define ZRABBIT_ERRO_FILA_CONSOME 29122

int ZRABBIT_cria(ZRABBIT **handle);
/* Frees the handle (with what a failed or open connection left) and sets the pointer to NULL. */
void ZRABBIT_destroi(ZRABBIT **handle);
int ZRABBIT_conecta(ZRABBIT *handle, int timeout, const char *host, int porta, const char *usuario, const char *senha);
/* Closes channel 1 and the connection; the handle may connect again. */
int ZRABBIT_desconecta(ZRABBIT *handle);
/* Publishes the text (content type "text/plain", persistent). */
int ZRABBIT_envia_msg(ZRABBIT *handle, const char *exchange, const char *routingkey, const char *mensagem);
/* A private, auto-deleted queue named by the broker, bound to the exchange and routing key, consumed without
   acknowledgements. */
int ZRABBIT_cria_fila_msg(ZRABBIT *handle, const char *exchange, const char *routingkey);
/* Unbinds the queue made by ZRABBIT_cria_fila_msg on this handle from the exchange and routing key (0 when there
   is none). */
int ZRABBIT_desvincula_fila(ZRABBIT *handle, const char *exchange, const char *routingkey);
/* Waits up to timeout seconds for one delivery: a new zero-terminated buffer of its body (free it with
   ZRABBIT_free) and its length; 29101 on time-out, leaving both untouched. */
int ZRABBIT_recebe_msg(ZRABBIT *handle, int timeout, char **buffer, int *tamanho);
void ZRABBIT_free(char **buffer);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVAMQP_H */
