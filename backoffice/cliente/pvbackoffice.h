/* libpvbackoffice: the SOAP client of the store's back office (newest build). Every operation export returns 0
   or a result code; the PDVSAAS_ forms take a SaaS session text first (NULL or "" for none), the PDVJQWS_
   forms send none. Texts are NUL-terminated ISO-8859-1; documents are XML handles of libpvxml (the caller
   empties a reply handle before the call and discards the document it receives). */
#ifndef PVBACKOFFICE_H
#define PVBACKOFFICE_H

#include "pvxml.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Result codes ----------------------------------------------------------------------------------------- */

/* Of the call (the exception codes of the client). */
#define PDVJQWS_FALHA_SOAP 1             /* the server answered with a SOAP Fault */
#define PDVJQWS_SEM_RESPOSTA 2           /* the call succeeded without a reply text */
#define PDVJQWS_SEM_URL 4                /* no URL and no server configuration */
#define PDVJQWS_SEM_MEMORIA 5            /* no memory in the HTTP client (or in the library) */
#define PDVJQWS_SEM_STRING 6             /* no response string in the HTTP client */
#define PDVJQWS_FALHA_CURL 7             /* the transfer could not be run */
#define PDVJQWS_FALHA_ARQUIVO_SAIDA 9    /* the HTTP client's output file */
#define PDVJQWS_FALHA_INICIO_CURL 11     /* the transfer library did not start */
#define PDVJQWS_FALHA_RESOLVE 12         /* the host name was not resolved */
#define PDVJQWS_FALHA_HTTP 13            /* any other failure of the HTTP client (an HTTP error, no address) */
#define PDVJQWS_FALHA_SAAS 14            /* the SaaS redirector refused the session */
#define PDVJQWS_ESPERAVA_FECHANDO 15     /* reply: a closing tag was expected */
#define PDVJQWS_SIMBOLO_DESCONHECIDO 19  /* reply: unknown symbol */
#define PDVJQWS_STRING_ABERTA 20         /* reply: a type attribute without its closing quote */
#define PDVJQWS_ESCAPE_DESCONHECIDO 21   /* reply: an unknown entity */
#define PDVJQWS_BOOLEANO_INVALIDO 22     /* reply: a boolean other than "true" or "false" */
#define PDVJQWS_TIMEOUT 30               /* the server did not answer in time */
#define PDVJQWS_RESPOSTA_TRUNCADA 31     /* reply: the text ended inside the reply */
#define PDVJQWS_FALHA_CONEXAO 43         /* the server could not be reached */
#define PDVJQWS_FALHA_ARQUIVO 61         /* a file could not be written */
/* Of the exports. */
#define PDVJQWS_NAO_ENCONTRADO 50        /* refused as not found (see each export) */
#define PDVJQWS_RECUSADO 51              /* the server refused ("NOK"), or answered false */
#define PDVJQWS_RESPOSTA_INVALIDA 53     /* the reply is no XML document, or has no "RESULTADO" */
#define PDVJQWS_OUTRA_RAIZ 54            /* the reply document has another root element */
#define PDVJQWS_RESULTADO_INVALIDO 55    /* "RESULTADO" is neither "OK" nor "NOK" */
#define PDVJQWS_DOCUMENTO_INVALIDO 56    /* the input document cannot be written as text */
#define PDVJQWS_MOVIMENTO_RECUSADO 57    /* the binary movement was refused */
#define PDVJQWS_SEM_MEMORIA_RESPOSTA 58  /* no memory to decode the reply */
#define PDVJQWS_ARGUMENTO_INVALIDO 59    /* a null text, a prefixed code too long */
#define PDVJQWS_CHAVE_BLOQUEADA 69       /* a record request refused with error code 4 */
/* 70 to 89: an order or command refused with error code 20 to 39 (the code plus 50). */

/* ---- Log channel (the HTTP client's "LGZURL") ---------------------------------------------------------------- */

/* Log options of every descriptor made from now on; bit 0 logs refusals, bit 3 asks for trace files. */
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
char *PDVJQWS_sufixo_cfg(char *buffer, int tamanho);
/* The prefix, each number modulo 100 as "%02d", and ".CFG". */
char *PDVJQWS_nome_cfg(char *buffer, int tamanho, int numero1, int numero2);
/* Of the server configured for (numero, 1, 99): its address, its path, and "address/path". */
char *PDVJQWS_descreve_servidor(char *buffer, int tamanho, int numero);
char *PDVJQWS_pega_path_servidor(char *buffer, int tamanho, int numero);
char *PDVJQWS_pega_url(char *buffer, int tamanho, int numero);
/* The same of the Retaguarda server ("RT01"). */
char *PDVJQWS_retag_prefixo_cfg(char *buffer, int tamanho);
char *PDVJQWS_retag_descreve_servidor(char *buffer, int tamanho);
char *PDVJQWS_retag_pega_path_servidor(char *buffer, int tamanho);
char *PDVJQWS_retag_pega_url(char *buffer, int tamanho);

/* ---- Back-office access -------------------------------------------------------------------------------------- */

/* The fixed-layout request text to the Retaguarda service; its answer written to the file saida. */
int PDVJQWS_acessa_retaguarda(int loja_transmissora, int pdv_transmissor, const char *saida, int loja,
                              const char *entrada);
/* Removes the file of a path the library allocated, frees the text and clears it; NULL when it held none. */
char **PDVJQWS_descarta_arquivo(char **caminho);

/* ---- Halvern service --------------------------------------------------------------------------------------- */
/* loja and pdv are the sending store and terminal. Reply handles receive the reply document; mensagem
   receives the server's message on a refusal (cut to tamanho - 1 characters). */

int PDVSAAS_notifica_atividade(const char *sessao, int ignorado1, int ignorado2, int loja, int pdv);
int PDVJQWS_notifica_atividade(int ignorado1, int ignorado2, int loja, int pdv);
int PDVSAAS_tx_inventario(const char *sessao, int loja, int pdv, ZXML *documento);
int PDVJQWS_tx_inventario(int loja, int pdv, ZXML *documento);
int PDVSAAS_recupmov(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja, int num_pdv,
                     const char *data, const char *coo);
int PDVJQWS_recupmov(int loja, int pdv, ZXML *resposta, int cod_loja, int num_pdv, const char *data,
                     const char *coo);
/* coo may be NULL (sent as 0); flag non-zero sends "S", else "N"; a false answer gives 57. */
int PDVSAAS_tx_2binmov(const char *sessao, int loja, int pdv, const char *pk, int cod_loja, int num_pdv,
                       const char *data, const char *coo, int flag, const char *pk_inicial, const char *dados);
int PDVJQWS_tx_2binmov(int loja, int pdv, const char *pk, int cod_loja, int num_pdv, const char *data,
                       const char *coo, int flag, const char *pk_inicial, const char *dados);
int PDVJQWS_tx_binmov(int loja, int pdv, const char *pk, int cod_loja, int num_pdv, const char *data, int flag,
                      const char *pk_inicial, const char *dados);
int PDVJQWS_tx_mov(int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_aviso(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv, int aviso, const char *valor);
int PDVJQWS_aviso(int loja, int pdv, int cod_loja, int num_pdv, int aviso, const char *valor);
/* Not found 50, blocked 69. */
int PDVSAAS_solicita_por_chave(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                               int cod_arquivo, const char *chave);
int PDVJQWS_solicita_por_chave(int loja, int pdv, ZXML *resposta, int cod_loja, int cod_arquivo,
                               const char *chave);
/* prefixo (NULL or "" for none) before the key; 59 when both exceed 50 characters. */
int PDVSAAS_solicita_por_prefixo_chave(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                                       int cod_arquivo, const char *chave, const char *prefixo);
/* Orders and command cards: not found 50, error codes 20 to 39 give 70 to 89. */
int PDVSAAS_consulta_pedido_externo(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                                    const char *pedido, int tipo_pedido);
int PDVSAAS_pedido_consulta(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                            const char *pedido);
int PDVJQWS_pedido_consulta(int loja, int pdv, ZXML *resposta, int cod_loja, const char *pedido);
int PDVSAAS_comanda_consulta(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                             const char *comanda);
int PDVSAAS_desbloquear_comanda(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                                const char *comanda);
int PDVSAAS_bloquear_comanda(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                             const char *comanda);
/* valor is a decimal fraction; *premio (may be NULL) becomes 1 when the reply grants a prize. */
int PDVSAAS_premiacao(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv, int num_cupom,
                      int tipo_venda, const char *valor, const char *cliente, int *premio, char *mensagem,
                      int tamanho);
int PDVJQWS_premiacao(int loja, int pdv, int cod_loja, int num_pdv, int num_cupom, int tipo_venda,
                      const char *valor, const char *cliente, int *premio, char *mensagem, int tamanho);
/* Not found 50. */
int PDVSAAS_vasilhame_consulta(const char *sessao, int loja, int pdv, ZXML *resposta, int cod_loja,
                               const char *vasilhame);
int PDVJQWS_vasilhame_consulta(int loja, int pdv, ZXML *resposta, int cod_loja, const char *vasilhame);
/* Exchange vouchers. */
int PDVSAAS_voucher_consulta(const char *sessao, int loja, int pdv, ZXML *resposta, const char *voucher,
                             char *mensagem, int tamanho);
int PDVJQWS_voucher_consulta(int loja, int pdv, ZXML *resposta, const char *voucher, char *mensagem, int tamanho);
int PDVSAAS_voucher_empenha(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv, ZXML *resposta,
                            const char *voucher, char *mensagem, int tamanho);
int PDVJQWS_voucher_empenha(int loja, int pdv, int cod_loja, int num_pdv, ZXML *resposta, const char *voucher,
                            char *mensagem, int tamanho);
int PDVSAAS_voucher_cancela_empenho(const char *sessao, int loja, int pdv, int cod_loja, ZXML *resposta,
                                    const char *voucher, char *mensagem, int tamanho);
int PDVJQWS_voucher_cancela_empenho(int loja, int pdv, int cod_loja, ZXML *resposta, const char *voucher,
                                    char *mensagem, int tamanho);
/* prefixo (NULL or "" for none) before the voucher code; 59 when both exceed 49 characters. */
int PDVSAAS_voucher_consulta_por_prefixo(const char *sessao, int loja, int pdv, ZXML *resposta,
                                         const char *voucher, char *mensagem, int tamanho, const char *prefixo);
int PDVSAAS_voucher_empenha_por_prefixo(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv,
                                        ZXML *resposta, const char *voucher, char *mensagem, int tamanho,
                                        const char *prefixo);
int PDVSAAS_voucher_cancela_empenho_por_prefixo(const char *sessao, int loja, int pdv, int cod_loja,
                                                ZXML *resposta, const char *voucher, char *mensagem, int tamanho,
                                                const char *prefixo);
/* The request is the caller's document. */
int PDVSAAS_voucher2_consulta(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta,
                              char *mensagem, int tamanho);
int PDVSAAS_voucher2_empenha(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta,
                             char *mensagem, int tamanho);
int PDVSAAS_voucher2_cancela_empenho(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta,
                                     char *mensagem, int tamanho);
/* Operators. */
int PDVSAAS_troca_senha(const char *sessao, int loja, int pdv, int cod_loja, const char *funcionario,
                        const char *nova_senha, char *mensagem, int tamanho);
int PDVJQWS_troca_senha(int loja, int pdv, int cod_loja, const char *funcionario, const char *nova_senha,
                        char *mensagem, int tamanho);
int PDVSAAS_consulta_login(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv,
                           const char *funcionario, int tipo_login, char *mensagem, int tamanho);
int PDVJQWS_consulta_login(int loja, int pdv, int cod_loja, int num_pdv, const char *funcionario, int tipo_login,
                           char *mensagem, int tamanho);
/* Data loads: a refusal with error code 0 (or none) gives 50. */
int PDVSAAS_valida_idcarga(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv,
                           const char *sequencia841, const char *sequencia842, char *mensagem, int tamanho);
int PDVJQWS_valida_idcarga(int loja, int pdv, int cod_loja, int num_pdv, const char *sequencia841,
                           const char *sequencia842, char *mensagem, int tamanho);
/* data_unix: decimal text. */
int PDVSAAS_tx_notif_carga(const char *sessao, int loja, int pdv, int cod_loja, int num_pdv,
                           const char *sequencia, const char *data_unix);
int PDVJQWS_tx_notif_carga(int loja, int pdv, int cod_loja, int num_pdv, const char *sequencia,
                           const char *data_unix);
int PDVSAAS_notifica_carga(const char *sessao, int loja, int pdv, const char *sequencia, const char *data_unix);
int PDVJQWS_notifica_carga(int loja, int pdv, const char *sequencia, const char *data_unix);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVBACKOFFICE_H */
