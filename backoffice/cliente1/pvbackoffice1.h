/* libpvbackoffice1: the SOAP client of the store's back office (older build), over a socket transport of its
   own: no SaaS session. Its exports are those of pvjqws.h and PDVJQWS_cancela_NF. Each server's configuration
   (address, path or forced path, proxy and its credentials, time-out, log options, flags) is read from its
   layered files before anything is sent; the log channel is the SOAP log ("LGSOAP"), under "[PDVJQWS]". */
#ifndef PVBACKOFFICE1_H
#define PVBACKOFFICE1_H

#include "pvjqws.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Result codes, beside those of pvjqws.h --------------------------------------------------------------- */

/* Of the server's configuration. */
#define PDVJQWS_SEM_ENDERECO 34          /* no "endereco" */
#define PDVJQWS_SEM_CAMINHO 35           /* neither "path_forcado" nor "path" */
/* Of the transport. */
#define PDVJQWS_FALHA_ENVIO 8            /* the socket failed while sending */
#define PDVJQWS_ENDERECO_SEM_PORTA 10    /* an address without ":" and port */
#define PDVJQWS_FALHA_LEITURA 29         /* the socket failed, or the server closed it, while receiving */
#define PDVJQWS_TAMANHO_INVALIDO 32      /* a 200 answer without length and not chunked, or a length or chunk
                                            size that does not fit an int */
#define PDVJQWS_SEM_SOQUETE 36           /* 36 to 40: the socket service cannot be used (sizes, memory, start) */
#define PDVJQWS_ENDERECO_INVALIDO 41     /* the address is not a valid IPv4 address */
#define PDVJQWS_FALHA_INICIO_CONEXAO 42  /* the connection could not be started (a closed port, for one) */
#define PDVJQWS_TIMEOUT_CONEXAO 44       /* no connection within 3 seconds */
#define PDVJQWS_FALHA_INTERNA 45         /* the socket service answered what it should not */
#define PDVJQWS_TIMEOUT_ENVIO 46         /* 46 and 47: the request was not sent in time */
#define PDVJQWS_FALHA_TRANSMISSAO 48     /* the connection was lost after sending */
#define PDVJQWS_SEM_MEMORIA_URL 49       /* no memory to read the address */

/* ---- NF ------------------------------------------------------------------------------------------------------- */

/* Cancels a note (configuration group 12, item 6), as the other NF exports of pvjqws.h: 59 for a null handle
   address, before anything else. */
int PDVJQWS_cancela_NF(int loja, int pdv, ZXML *documento, ZXML *resposta);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVBACKOFFICE1_H */
