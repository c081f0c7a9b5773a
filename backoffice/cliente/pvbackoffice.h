/* libpvbackoffice: the SOAP client of the store's back office (newest build), over the HTTP client. The
   PDVSAAS_ forms take a SaaS session text first (NULL or "" for none), the PDVJQWS_ forms send none; those that
   the older build has too are in pvjqws.h. */
#ifndef PVBACKOFFICE_H
#define PVBACKOFFICE_H

#include "pvjqws.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* ---- Result codes ----------------------------------------------------------------------------------------- */

/* Of the call (the exception codes of the client), beside those of pvjqws.h. */
#define PDVJQWS_SEM_RESPOSTA 2           /* the call succeeded without a reply text */
#define PDVJQWS_SEM_URL 4                /* no URL and no server configuration */
#define PDVJQWS_SEM_MEMORIA 5            /* no memory in the HTTP client (or in the library) */
#define PDVJQWS_SEM_STRING 6             /* no response string in the HTTP client */
#define PDVJQWS_FALHA_CURL 7             /* the transfer could not be run */
#define PDVJQWS_FALHA_ARQUIVO_SAIDA 9    /* the HTTP client's output file */
#define PDVJQWS_FALHA_INICIO_CURL 11     /* the transfer library did not start */
#define PDVJQWS_FALHA_HTTP 13            /* any other failure of the HTTP client (an HTTP error, no address) */
#define PDVJQWS_FALHA_SAAS 14            /* the SaaS redirector refused the session */
/* Of the exports. */
#define PDVJQWS_NAO_ENCONTRADO 50        /* refused as not found (see each export) */
#define PDVJQWS_RECUSADO 51              /* the server refused ("NOK"), or answered false */
#define PDVJQWS_OUTRA_RAIZ 54            /* the reply document has another root element */
#define PDVJQWS_RESULTADO_INVALIDO 55    /* "RESULTADO" is neither "OK" nor "NOK" */
#define PDVJQWS_MOVIMENTO_RECUSADO 57    /* the binary movement was refused */
#define PDVJQWS_SEM_MEMORIA_RESPOSTA 58  /* no memory to decode the reply */
#define PDVJQWS_NAO_CABE 60              /* the returned path does not fit the buffer */
#define PDVJQWS_CHAVE_BLOQUEADA 69       /* a record request refused with error code 4 */
/* 70 to 89: an order or command refused with error code 20 to 39 (the code plus 50). */

/* The log channel of pvjqws.h is the HTTP client's "LGZURL". */

/* ---- Installation and servers ----------------------------------------------------------------------------- */

char *PDVJQWS_sufixo_cfg(char *buffer, int tamanho);
/* The prefix, each number modulo 100 as "%02d", and ".CFG". */
char *PDVJQWS_nome_cfg(char *buffer, int tamanho, int numero1, int numero2);
/* Of the server configured for (numero, 1, 99): its path, and "address/path". */
char *PDVJQWS_pega_path_servidor(char *buffer, int tamanho, int numero);
char *PDVJQWS_pega_url(char *buffer, int tamanho, int numero);
/* The same of the Retaguarda server ("RT01"). */
char *PDVJQWS_retag_pega_path_servidor(char *buffer, int tamanho);
char *PDVJQWS_retag_pega_url(char *buffer, int tamanho);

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

/* ---- SaaS session ------------------------------------------------------------------------------------------ */

/* Authenticates with the SaaS redirector; its answer document (which holds the session identifier) into
   *resposta. A wrong key or password is a SOAP Fault (1). */
int PDVSAAS_sessao_estabelece(const char *chave, const char *senha, const char *nome_aplicacao,
                              const char *identificador, ZXML *resposta);

/* ---- Messages, SAT, prices ---------------------------------------------------------------------------------- */
/* A failed call leaves *resposta as it was. PDVJQWS_busca_mensagem and PDVJQWS_receita_v0: pvjqws.h. */

int PDVSAAS_busca_mensagem(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_sat_generico(const char *sessao, ZXML *documento, ZXML *resposta);
int PDVJQWS_sat_generico(ZXML *documento, ZXML *resposta);
/* The price text into preco: at most maximo characters, zeros after it up to there, then a terminator (preco
   holds maximo + 1 bytes). */
int PDVSAAS_busca_preco(const char *sessao, const char *loja, const char *mercadoria, const char *ip, char *preco,
                        int maximo);
int PDVJQWS_busca_preco(const char *loja, const char *mercadoria, const char *ip, char *preco, int maximo);

/* ---- Loyalty --------------------------------------------------------------------------------------------------- */
/* With "FDLZB.CFG" in the working folder the loyalty server configured there is asked directly: its transfer
   failures are the HTTP client's codes (ZURL_ERRO_*); 51 no HTTP context, 53 the answer is no XML document,
   54 it has no Body, 55 no FidelizAcessoResult directly under Body, 50 that result is empty, 57 it is no XML
   document. Otherwise the back office's loyalty service is called. */

int PDVSAAS_acessa_fidelizacao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVJQWS_acessa_fidelizacao(int loja, int pdv, ZXML *documento, ZXML *resposta);

/* ---- Gift card and Paf ----------------------------------------------------------------------------------------- */
/* "PIFPAF00.CFG" (ESTOQUE_COM_LOJA, FINALIZ_COM_LOJA) chooses whether the store and terminal are sent. */

int PDVSAAS_giftcard(const char *sessao, int ignorado1, int ignorado2, ZXML *documento, ZXML *resposta);
int PDVJQWS_giftcard(int ignorado1, int ignorado2, ZXML *documento, ZXML *resposta);
int PDVSAAS_gera_arquivo_estoque(const char *sessao, int loja, int pdv, const char *path);
int PDVJQWS_gera_arquivo_estoque(int loja, int pdv, const char *path);
int PDVSAAS_gera_arquivo2_estoque(const char *sessao, int loja, int pdv, const char *path);
int PDVJQWS_gera_arquivo2_estoque(int loja, int pdv, const char *path);
/* Dates DD/MM/YYYY, DD/MM/YY, DDMMYYYY or DDMMYY (local time; a two-digit year is 2000-2068 for 00-68 and
   1969-1999 for 69-99); the report covers the end date whole. The server's path into path. */
int PDVSAAS_gera_relatorio_finalizadoras(const char *sessao, int loja, int ignorado, const char *cnpj, int pdv,
                                         const char *inicio, const char *fim, char *path, int tamanho);
int PDVJQWS_gera_relatorio_finalizadoras(int loja, int ignorado, const char *cnpj, int pdv, const char *inicio,
                                         const char *fim, char *path, int tamanho);

/* ---- NF ----------------------------------------------------------------------------------------------------------- */
/* cfg is the configuration group (prefix, cfg, the operation's item, 99); 16 and 17 leave out the common layer
   and default the address. The reply handle is emptied first (by nf_valida_cliente only just before the
   reply is read, so that a failed call leaves it as it was). */

int PDVSAAS_nf_valida_cliente(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_nf_calc_total(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_nf_efetiva(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_nf_verifica_status(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_nf_pega_DANFE(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_nf_pega_numerador(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_nf_pega_param_off(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_nf_sobe_xml(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_CancelarDocumentoNf(int cfg, const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_PermissaoCancelamentoNf(int cfg, const char *sessao, int loja, int pdv, ZXML *documento,
                                    ZXML *resposta);
int PDVSAAS_nf_extrair_tributacao(int cfg, const char *sessao, int loja, int pdv, ZXML *documento,
                                  ZXML *resposta);
int PDVSAAS_nf_trata_versao_modulo(int cfg, const char *sessao, int loja, int pdv, ZXML *documento,
                                   ZXML *resposta);
/* cod_controle picks the item and time-out (0: 50 and 3 s; 1: 51 and 20 s; 2 to 9: 52 to 59 and 5 s; other
   values: 59 and 5 s) and is sent as it is. */
int PDVSAAS_nf_pre_efetiva(int cfg, const char *sessao, int loja, int pdv, int cod_controle, const char *tipo_nota,
                           const char *serie_nota, const char *num_nota, const char *id_temp, ZXML *documento,
                           ZXML *resposta);
/* 0 when the main back-office service answers, 51 when it answers false. */
int PDVSAAS_nf_testa_halvern(int cfg, const char *sessao, int loja, int pdv);
/* The same workers with cfg 12 (most of their PDVJQWS_ forms: pvjqws.h). */
int PDVSAAS_valida_cliente_NF(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_pega_total_NF(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_efetiva_NF(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_verifica_status_NF(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_pega_PDF_DANFE_NF(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_pegar_numero_serie_RPS(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);

/* ---- Fiscal files ---------------------------------------------------------------------------------------------- */
/* The session is also sent as the request's "sessao" and must not be NULL ("" sends no header); the PDVJQWS_
   forms (pvjqws.h) pass it on too. A failed call leaves *resposta as it was. */

int PDVSAAS_paf_grava_registro(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_paf_solicita_geracao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_paf_verifica_geracao(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_paf_baixa_arquivo(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
int PDVSAAS_paf_solic_dados_para_recup(const char *sessao, int loja, int pdv, ZXML *documento, ZXML *resposta);
/* As PDVJQWS_paf_lock_unlock. */
int PDVSAAS_paf_lock_unlock(const char *sessao, int loja, int pdv, int bloquear, int forcar_ultimo,
                            const char *data);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVBACKOFFICE_H */
