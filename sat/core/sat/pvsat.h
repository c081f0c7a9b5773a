/* libpvsat: the SAT controller. It reads "MRVSAT.CFG", loads the adapter of the configured SAT model
   (libpvsat_<model>.so.rh9, pvsatadapter.h) and drives the device through it: every SAT-CF-e function on a
   controller context (MRVSAT_p_*) or on the process's one context (MRVSAT_x_* and the entry points without
   "_p_"), each answer checked and recovered by further queries where the device misbehaves; pipe-separated
   command texts; the status document; and the splitter of the device's answers (MRVSATRESP_*).

   Answers come back in a dynamic string (pvdynstr.h) that the call makes and the caller destroys; a call that
   fails leaves NULL there, except where a function says otherwise. An info document, when given (an XML handle of
   pvxml.h, may be NULL), receives after a checked call a document "ZSAT_INFO" with the answer's "cod" and
   "mensagemSEFAZ". Results: 0, or one of the codes below (and the adapter's own, which pass through). */
#ifndef PVSAT_H
#define PVSAT_H

#include <stdint.h>
#include <time.h>

#include "pvdynstr.h"
#include "pvxml.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Results --------------------------------------------------------------------------------------------- */

#define MRVSAT_ERRO_CRIAR_LIGACAO 25200        /* the binding handle could not be made */
#define MRVSAT_ERRO_REGISTRAR_ADAPTADOR 25201
#define MRVSAT_ERRO_SEM_ADAPTADOR 25202        /* no adapter bound (also: MRVSAT_inicializa never ran) */
#define MRVSAT_ERRO_REGISTRAR_FUNCAO 25203
#define MRVSAT_ERRO_LIGAR_FUNCAO 25204         /* the adapter, or its entry point, cannot be loaded */
#define MRVSAT_ERRO_SEM_CODIGO_ATIVACAO 25205
#define MRVSAT_ERRO_MODELO 25206               /* MODELO_SAT missing or unknown */
#define MRVSAT_ERRO_DICIONARIO 25207
#define MRVSAT_ERRO_RESPOSTA_NULA 25208        /* the adapter answered NULL */
#define MRVSAT_ERRO_MEMORIA_RESPOSTA 25209
#define MRVSAT_ERRO_COMANDO 25210              /* unknown command; also: no last-fiscal-session recovery */
#define MRVSAT_ERRO_COPIA_COMANDO 25211
#define MRVSAT_ERRO_SEM_INFO_SAT 25212
#define MRVSAT_ERRO_SEM_NSERIE 25213
#define MRVSAT_ERRO_CRIAR_CONTEXTO 25214
#define MRVSAT_ERRO_CONFERENCIA 25215          /* double-check: the session query answered otherwise */
#define MRVSAT_ERRO_VENDA_XML 25216            /* sale CF-e: not XML / signAC not set / not serialised */
#define MRVSAT_ERRO_VENDA_SIGNAC 25217
#define MRVSAT_ERRO_VENDA_TEXTO 25218
#define MRVSAT_ERRO_CANCELAMENTO_XML 25219     /* the same three for the cancellation */
#define MRVSAT_ERRO_CANCELAMENTO_SIGNAC 25220
#define MRVSAT_ERRO_CANCELAMENTO_TEXTO 25221
#define MRVSAT_ERRO_TESTE_XML 25222            /* the same three for TesteFimAFim */
#define MRVSAT_ERRO_TESTE_SIGNAC 25223
#define MRVSAT_ERRO_TESTE_TEXTO 25224
#define MRVSATRESP_ERRO_SEM_SAIDA 25225
#define MRVSATRESP_ERRO_SEM_TEXTO 25226
#define MRVSATRESP_ERRO_MEMORIA 25227
#define MRVSATRESP_ERRO_MEMORIA_COPIA 25228
#define MRVSAT_ERRO_TROCA_RECUSADA 25229       /* TrocarCodigoDeAtivacao refused by the device */
#define MRVSAT_ERRO_SEM_NOVO_CODIGO 25230
#define MRVSAT_ERRO_CODIGO_DIFERENTE 25231     /* the activation code given is not the configured one */
#define MRVSAT_ERRO_BASE64_VAZIO 25232
#define MRVSAT_ERRO_BASE64_MEMORIA 25233
#define MRVSAT_ERRO_SEM_CONFIGURACAO 25234     /* "MRVSAT.CFG" missing or empty */
#define MRVSAT_ERRO_SEM_INFO_SAT_DH 25235
#define MRVSAT_ERRO_SEM_DH_ATUAL 25236
#define MRVSAT_ERRO_DH_ATUAL_CAMPOS 25237
#define MRVSAT_ERRO_DH_ATUAL_DATA 25238
#define MRVSAT_ERRO_SESSAO_INEXISTENTE 25239   /* the session query answered 11003 */
#define MRVSAT_ERRO_SESSAO_OCUPADO 25240       /* the session query answered 11098 three times */
#define MRVSAT_ERRO_SEM_PAGAMENTOS 25241       /* extended sale: no pagamentos/EnviarDadosVenda */
#define MRVSAT_ERRO_SEM_RESPOSTA 25242         /* extended sale: no "resposta" */
#define MRVSAT_ERRO_OUTRA_SESSAO 25243
#define MRVSAT_ERRO_SAT_OCUPADO 25244          /* ConsultarSAT answered 8098 */
#define MRVSAT_ERRO_SAT_FALHA 25245            /* ConsultarSAT answered another code than 8000 */
#define MRVSAT_ERRO_STATUS_FALHA 25246
#define MRVSAT_ERRO_STATUS_OCUPADO 25247
#define MRVSAT_ERRO_CONFERENCIA_MFE 25248

/* ---- The controller context --------------------------------------------------------------------------------- */

typedef struct MRVSAT_contexto MRVSAT_contexto;

/* Option bits (OPCOES). */
#define MRVSAT_OPC_SEM_CONFERENCIA 1  /* never double-check answers */
#define MRVSAT_OPC_SEM_ARQUIVOS_DIF 2 /* no difference files */
#define MRVSAT_OPC_CONFERE 4          /* double-check answers with a session query */
#define MRVSAT_OPC_SEM_RECARGA 8      /* never reload the adapter */

/* A zero-filled context into *out; 25214 when memory runs out. */
int MRVSAT_p_cria(MRVSAT_contexto **out);
void MRVSAT_p_destroi(MRVSAT_contexto *c);
void MRVSAT_p_ptr_destroi(MRVSAT_contexto **pc);
/* Reads "MRVSAT.CFG" and binds the model's adapter: 0, a configuration or binding error, or the adapter's
   ZSAT_inicializa result. */
int MRVSAT_p_inicializa(MRVSAT_contexto *c);
/* Terminates the adapter and drops the binding; 25202 when there was none. */
int MRVSAT_p_finaliza(MRVSAT_contexto *c);
/* A negative n only reads; otherwise n replaces the value and the previous one is returned. */
int MRVSAT_p_muda_nivel_log(MRVSAT_contexto *c, int n);
int MRVSAT_p_muda_opcoes(MRVSAT_contexto *c, int n);
/* The adapter's answer to an information type (1..7, see pvsatadapter.h); an empty answer reads as the
   configured LAYOUTS (type 1) or "0" (2, 4 to 7). 25208, 25209. */
int MRVSAT_p_le_info(MRVSAT_contexto *c, STRDINAM **resposta, int tipo);
/* The model as the model table spells it (the configured text when it is not in the table). */
const char *MRVSAT_p_pega_modelo_sat(MRVSAT_contexto *c);
const char *MRVSAT_p_pega_versao_biblio_fabric(MRVSAT_contexto *c);
/* Non-zero when the adapter offers the extended sale. */
int MRVSAT_p_pega_suporte_cmd_estendido(MRVSAT_contexto *c);
/* 1 while the status recovery finds the device busy. */
int MRVSAT_p_sat_indisponivel(MRVSAT_contexto *c);
/* The application's signature, put into every CF-e sent (up to 349 characters kept). */
int MRVSAT_p_guarda_signAC(MRVSAT_contexto *c, const char *signAC);
const char *MRVSAT_p_pega_signAC(MRVSAT_contexto *c);
/* 0 when codigo is the configured activation code, else 25231. */
int MRVSAT_p_valida_codigo_de_ativacao(MRVSAT_contexto *c, const char *codigo);
/* Writes the element "MRVSAT_CONFIG" (MODELO, BIBLIO, ESTEND) through an open XML writer; its status. */
int MRVSAT_p_monta_xml_config(MRVSAT_contexto *c, ZXML *escritor);
/* The last-fiscal-session recovery with no expected session: 25210 when the adapter has none. */
int MRVSAT_p_recupera_ultima_sessao_fiscal(MRVSAT_contexto *c, STRDINAM **resposta);

/* ---- The process's context ---------------------------------------------------------------------------------- */

/* Makes the process's context (replacing one made before) and initialises it; after a failure every SAT
   function answers 25202 until the next MRVSAT_inicializa. */
int MRVSAT_inicializa(void);
int MRVSAT_finaliza(void);
int MRVSAT_guarda_signAC(const char *signAC);
const char *MRVSAT_pega_signAC(void);
const char *MRVSAT_pega_modelo_sat(void);
int MRVSAT_monta_xml_config(ZXML *escritor);
/* Stores a new activation code, scrambled, in "MRVSAT.CFG" (the contexts keep theirs): 0, 25207, 25230. */
int MRVSAT_altera_codigo_ativacao(const char *codigo);
/* The next session number (1..999999), kept in "SAT_SESSAO.CFG". */
int MRVSAT_pega_nSessao(void);
extern const char MRVSAT_texto_id_versao[];
const char *MRVSAT_versao_da_biblioteca(void);

/* ---- SAT functions: context, answer, info document, session number, then the function's own arguments ------ */

int MRVSAT_p_AtivarSAT(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao, int subComando,
                       const char *CNPJ, int cUF);
int MRVSAT_p_ComunicarCertificadoICPBRASIL(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                           const char *certificado);
int MRVSAT_p_EnviarDadosVenda(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                              const char *dadosVenda);
/* The answer is read from the payments document, under pagamentos/EnviarDadosVenda/resposta. */
int MRVSAT_p_EnvDadosVendaEstendido(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                    const char *dadosVenda, int extensao, ZXML *pagamentos);
int MRVSAT_p_CancelarUltimaVenda(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                 const char *chave, const char *dadosCancelamento);
/* 25244 (busy) and 25245 (not in operation) keep the answer. */
int MRVSAT_p_ConsultarSAT(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_p_TesteFimAFim(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                          const char *dadosVenda);
int MRVSAT_p_ConsultarStatusOperacional(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_p_ConsultarStatusOperacionalMFE(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_p_ConsultarNumeroSessao(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                   int cNumeroDeSessao);
int MRVSAT_p_ConfigurarInterfaceDeRede(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                       const char *dadosConfiguracao);
int MRVSAT_p_ConfigurarInterfaceDeRedeMFE(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                          const char *dadosConfiguracao);
int MRVSAT_p_AssociarAssinatura(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao,
                                const char *CNPJvalue, const char *assinaturaCNPJs);
int MRVSAT_p_AtualizarSoftwareSAT(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_p_ExtrairLogs(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_p_BloquearSAT(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_p_DesbloquearSAT(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao);
/* On the device's 18000 the new code goes into "MRVSAT.CFG" and the context. 25229 and 25230 keep the answer. */
int MRVSAT_p_TrocarCodigoDeAtivacao(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao, int opcao,
                                    const char *novoCodigo, const char *confNovoCodigo);
int MRVSAT_p_ConsultarUltimaSessaoFiscal(MRVSAT_contexto *c, STRDINAM **resposta, ZXML *info, int numeroSessao);

/* The same on the process's context. */
int MRVSAT_x_AtivarSAT(STRDINAM **resposta, ZXML *info, int numeroSessao, int subComando, const char *CNPJ, int cUF);
int MRVSAT_x_ComunicarCertificadoICPBRASIL(STRDINAM **resposta, ZXML *info, int numeroSessao,
                                           const char *certificado);
int MRVSAT_x_EnviarDadosVenda(STRDINAM **resposta, ZXML *info, int numeroSessao, const char *dadosVenda);
int MRVSAT_x_CancelarUltimaVenda(STRDINAM **resposta, ZXML *info, int numeroSessao, const char *chave,
                                 const char *dadosCancelamento);
int MRVSAT_x_ConsultarSAT(STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_x_TesteFimAFim(STRDINAM **resposta, ZXML *info, int numeroSessao, const char *dadosVenda);
int MRVSAT_x_ConsultarStatusOperacional(STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_x_ConsultarNumeroSessao(STRDINAM **resposta, ZXML *info, int numeroSessao, int cNumeroDeSessao);
int MRVSAT_x_ConfigurarInterfaceDeRede(STRDINAM **resposta, ZXML *info, int numeroSessao,
                                       const char *dadosConfiguracao);
int MRVSAT_x_AssociarAssinatura(STRDINAM **resposta, ZXML *info, int numeroSessao, const char *CNPJvalue,
                                const char *assinaturaCNPJs);
int MRVSAT_x_AtualizarSoftwareSAT(STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_x_ExtrairLogs(STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_x_BloquearSAT(STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_x_DesbloquearSAT(STRDINAM **resposta, ZXML *info, int numeroSessao);
int MRVSAT_x_TrocarCodigoDeAtivacao(STRDINAM **resposta, ZXML *info, int numeroSessao, int opcao,
                                    const char *novoCodigo, const char *confNovoCodigo);

/* ---- Command texts and the status document --------------------------------------------------------------------- */

/* "number|field1|...|field5": 1 AtivarSAT (2 subComando, 4 CNPJ, 5 cUF), 2 ComunicarCertificadoICPBRASIL
   (3), 3 EnviarDadosVenda (3 CF-e; the extended sale when an extension and a payments document are given and
   the adapter offers it), 4 CancelarUltimaVenda (3 chave, 4 CF-e), 5 ConsultarSAT, 6 TesteFimAFim (3),
   7 ConsultarStatusOperacional, 8 ConsultarNumeroSessao (3), 9 ConfigurarInterfaceDeRede (3),
   10 AssociarAssinatura (3, 4), 11 AtualizarSoftwareSAT, 12 ExtrairLogs, 13 BloquearSAT, 14 DesbloquearSAT,
   15 TrocarCodigoDeAtivacao (2 current code, checked when given; 3 opcao, 4 and 5 the new code),
   16 ConsultarUltimaSessaoFiscal, 30 EnviarDadosVenda with the CF-e in Base64 (3). A sale or cancellation runs
   ConsultarSAT first, and every CF-e sent carries the stored signAC. Others: 25210. */
int MRVSAT_p_processa_cmd_estendido(MRVSAT_contexto *c, const char *comando, STRDINAM **resposta, ZXML *info,
                                    int extensao, ZXML *pagamentos);
int MRVSAT_p_processa_comando(MRVSAT_contexto *c, const char *comando, STRDINAM **resposta, ZXML *info);
int MRVSAT_processa_comando(const char *comando, STRDINAM **resposta, ZXML *info);
/* Writes the element "info_sat" (MODELO, BIBLIO, ESTEND, then the fields of ConsultarStatusOperacional's
   answer by name) through an open XML writer; the query's result. */
int MRVSAT_p_pega_status_operacional(MRVSAT_contexto *c, ZXML *escritor, ZXML *info);
int MRVSAT_p_le_e_monta_status_operacional(MRVSAT_contexto *c, ZXML *escritor);
int MRVSAT_le_e_monta_status_operacional(ZXML *escritor);
/* From a document holding "info_sat" under its root: NSERIE into texto (tamanho bytes with the ending zero;
   25212, 25213); DH_ATUAL as local time into *instante (25235 to 25238). */
int MRVSAT_extrai_numero_de_serie_de_status_operacional(ZXML *documento, char *texto, int tamanho);
int MRVSAT_extrai_DH_ATUAL_de_status_operacional(ZXML *documento, time_t *instante);

/* ---- Answers of the device ---------------------------------------------------------------------------------- */

/* An answer split at "|" into up to 30 fields (a copy of its own). */
typedef struct MRVSATRESP MRVSATRESP;

/* Session, EEEEE and CCCC of an answer (-1 where absent). */
typedef struct MRVSATRESP_basico {
  int32_t sessao;
  int32_t EEEEE;
  int32_t CCCC;
} MRVSATRESP_basico;

/* Option of MRVSATRESP_extrai_basico: also CCCC (sales and cancellations). */
#define MRVSATRESP_OPC_CCCC 1

/* 0, 25225 (no out-pointer), 25226 (no text), 25227, 25228 (no memory). */
int MRVSATRESP_cria(MRVSATRESP **out, const char *texto);
void MRVSATRESP_destroi(MRVSATRESP *r);
int MRVSATRESP_contador(const MRVSATRESP *r);
/* Field indice (from 0), or NULL outside 0..count-1. */
const char *MRVSATRESP_campo(const MRVSATRESP *r, int indice);
/* Field 0 as a number (0 without it); fields 1 and 2 as numbers (-1 without them). */
int MRVSATRESP_sessao(const MRVSATRESP *r);
int MRVSATRESP_pega_EEEEE(const MRVSATRESP *r);
int MRVSATRESP_pega_CCCC(const MRVSATRESP *r);
void MRVSATRESP_extrai_basico(const MRVSATRESP *r, MRVSATRESP_basico *basico, int opcoes);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
static_assert(sizeof(MRVSATRESP_basico) == 12, "MRVSATRESP_basico is three 32-bit numbers");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(MRVSATRESP_basico) == 12, "MRVSATRESP_basico is three 32-bit numbers");
#endif

#endif /* PVSAT_H */
