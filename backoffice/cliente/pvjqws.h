/* The PDVJQWS_ exports that both builds of the back-office client have, libpvbackoffice (pvbackoffice.h) and the
   older libpvbackoffice1 (pvbackoffice1.h), with the result codes they share; each build's header adds its own.
   Every operation export returns 0 or a result code. Texts are NUL-terminated ISO-8859-1; documents are XML
   handles of libpvxml (the caller empties a reply handle before the call and discards the document it
   receives). */
#ifndef PVJQWS_H
#define PVJQWS_H

#include "pvxml.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Result codes ----------------------------------------------------------------------------------------- */

/* Of the call (the exception codes of the client). */
#define PDVJQWS_FALHA_SOAP 1             /* the server answered with a SOAP Fault (or, older build, not 200) */
#define PDVJQWS_FALHA_RESOLVE 12         /* the host name was not resolved */
#define PDVJQWS_ESPERAVA_FECHANDO 15     /* reply: a closing tag was expected */
#define PDVJQWS_SIMBOLO_DESCONHECIDO 19  /* reply: unknown symbol */
#define PDVJQWS_STRING_ABERTA 20         /* reply: a type attribute without its closing quote */
#define PDVJQWS_ESCAPE_DESCONHECIDO 21   /* reply: an unknown entity */
#define PDVJQWS_BOOLEANO_INVALIDO 22     /* reply: a boolean other than "true" or "false" */
#define PDVJQWS_TIMEOUT 30               /* the server did not answer in time */
#define PDVJQWS_RESPOSTA_TRUNCADA 31     /* reply: the text ended inside the reply (older build: no HTTP answer) */
#define PDVJQWS_FALHA_CONEXAO 43         /* the server could not be reached */
#define PDVJQWS_FALHA_ARQUIVO 61         /* a file could not be written */
/* Of the exports. */
#define PDVJQWS_SEM_DICIONARIO 33        /* no dictionary could be made ("PIFPAF00.CFG"; older build: the server's) */
#define PDVJQWS_RESPOSTA_INVALIDA 53     /* the reply is no XML document, or has no "RESULTADO" */
#define PDVJQWS_DOCUMENTO_INVALIDO 56    /* the input document cannot be written as text */
#define PDVJQWS_ARGUMENTO_INVALIDO 59    /* a null text or handle address, a prefixed code too long, a bad date */

/* ---- Log channel -------------------------------------------------------------------------------------------- */

/* Log options of every descriptor made from now on (the server's configuration may replace them); bit 0 logs
   refusals (older build: HTTP statuses and calls done), bit 3 asks for trace files. */
extern int PDVJQWS_log_opcoes;
int PDVJQWS_log_print(const char *formato, ...) __attribute__((format(printf, 1, 2)));
int PDVJQWS_log_dump(const char *titulo, const void *dados, int tamanho);
/* Does nothing. */
int PDVJQWS_log_zipa(void);

/* ---- Installation and servers ----------------------------------------------------------------------------- */

/* Installation 1 ("JQAA") or 2 ("JQBB") by its marker file in the working folder; any other "JQWS". */
void PDVJQWS_seta_servidor(int indice);
/* Into buffer (cut to tamanho - 1 characters); each returns buffer. */
char *PDVJQWS_prefixo_cfg(char *buffer, int tamanho);
/* The address of the server configured for (numero, 1, 99). */
char *PDVJQWS_descreve_servidor(char *buffer, int tamanho, int numero);
/* The same of the Retaguarda server ("RT01"). */
char *PDVJQWS_retag_prefixo_cfg(char *buffer, int tamanho);
char *PDVJQWS_retag_descreve_servidor(char *buffer, int tamanho);

/* ---- Back-office access -------------------------------------------------------------------------------------- */

/* The fixed-layout request text to the Retaguarda service; its answer written to the file saida. */
int PDVJQWS_acessa_retaguarda(int loja_transmissora, int pdv_transmissor, const char *saida, int loja,
                              const char *entrada);
/* Removes the file of a path the library allocated, frees the text and clears it; NULL when it held none. */
char **PDVJQWS_descarta_arquivo(char **caminho);

/* ---- Messages and receita ----------------------------------------------------------------------------------- */
/* loja and pdv are the sending store and terminal. A failed call leaves *resposta as it was (receita: empty). */

int PDVJQWS_busca_mensagem(int loja, int pdv, ZXML *documento, ZXML *resposta);
/* The promotion engine's request text to the receita service (configuration "RECEIT0_"). */
int PDVJQWS_receita_v0(const char *mercadorias, ZXML *resposta);

/* ---- NF --------------------------------------------------------------------------------------------------------- */
/* Configuration group 12, each operation's own item. */

int PDVJQWS_valida_cliente_NF(int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVJQWS_pega_total_NF(int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVJQWS_efetiva_NF(int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVJQWS_verifica_status_NF(int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVJQWS_pega_PDF_DANFE_NF(int loja, int pdv, ZXML *documento, ZXML *resposta);

/* ---- Fiscal files ---------------------------------------------------------------------------------------------- */
/* The session is sent as the request's "sessao" and must not be NULL. A failed call leaves *resposta as it
   was. */

int PDVJQWS_paf_grava_registro(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVJQWS_paf_solicita_geracao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVJQWS_paf_verifica_geracao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVJQWS_paf_baixa_arquivo(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVJQWS_paf_solic_dados_para_recup(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
/* 1 when the back office took the order (bloquear non-zero locks, 0 unlocks; forcar_ultimo takes a lock held
   by another), 0 otherwise: refused, failed, or a NULL text. */
int PDVJQWS_paf_lock_unlock(const char *sessao, int loja, int pdv, int bloquear, int forcar_ultimo,
                            const char *data);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVJQWS_H */
