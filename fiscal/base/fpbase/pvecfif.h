/* The fiscal-printer driver interface: every ECFIF_* and ECFCHQ_* name that a driver exports, the records
   they pass and the persistent-block control record. Each driver defines the names it supports; libpvfpbase
   holds the defaults of a few, which a driver's own definition replaces. */
#ifndef PVECFIF_H
#define PVECFIF_H

#include <stddef.h>
#include <stdint.h>

#include "pvfpbase.h"
#include "pvvalue.h"

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* ---- Records ---------------------------------------------------------------------------------------------- */

/* The persistent-block control record (the control record of the non-volatile state library): the
   application saves the block whenever the driver has set ECFIF_NVMEM_ALTERADO, and reads it back after a
   restart. 8 bytes on i386; the address widens the record on 64-bit targets. */
typedef struct ECFIF_NVMEM {
    void *bloco;        /* the driver's state block */
    uint16_t tamanho;   /* its size in bytes */
    uint8_t arquivo;    /* file number: ECFIF_NVMEM_ARQUIVO (saved as "MEM002.NVL") */
    uint8_t flags;      /* ECFIF_NVMEM_ALTERADO and the non-volatile library's own bits */
} ECFIF_NVMEM;

#define ECFIF_NVMEM_ARQUIVO 2
#define ECFIF_NVMEM_ALTERADO 0x01  /* set by the driver after every change; cleared by a save */
#define ECFIF_NVMEM_CHECKSUM 0x02  /* the saved file carries the block's byte sum */
#define ECFIF_NVMEM_ALOCA 0x04     /* the block is allocated on first use */

/* The Ato COTEPE generation record that the application owns and passes to the three ECFIF_atocotepe_*
   entries: the driver's work buffer (null when none) and its size. */
typedef struct ECFIF_ATOCOTEPE {
    void *buffer;
    int32_t tamanho;
} ECFIF_ATOCOTEPE;

/* The reduction record of ECFIF_le_rz: ECFIF_RZ_SLOTS unsigned 8-byte integers (slot s at byte 8 * s). */
#define ECFIF_RZ_SLOTS 120
#define ECFIF_RZ_DATA 0             /* date of the reduction */
#define ECFIF_RZ_COO 1
#define ECFIF_RZ_CRZ 2
#define ECFIF_RZ_CRO 3
#define ECFIF_RZ_GT_INICIAL 5       /* grand total at the start of the day */
#define ECFIF_RZ_GT 6
#define ECFIF_RZ_CANCEL_ICMS 9
#define ECFIF_RZ_CANCEL_ISSQN 10
#define ECFIF_RZ_DESC_ICMS 11
#define ECFIF_RZ_DESC_ISSQN 12
#define ECFIF_RZ_TOTAL_F 13         /* 13 to 18: the totals F, I, N, FS, IS, NS */
#define ECFIF_RZ_COO_INICIAL 19
#define ECFIF_RZ_TOTAIS_ICMS 40     /* 40 to 59: ICMS rate totals; rate k beside total k */
#define ECFIF_RZ_ALIQUOTAS_ICMS 60
#define ECFIF_RZ_TOTAIS_ISSQN 80
#define ECFIF_RZ_ALIQUOTAS_ISSQN 100

/* Records that the information entries fill. */
#define ECFIF_TAM_FABRICACAO 18  /* BCD manufacture record that ECFIF_le_fabricacao leaves in ECFIF_retornado */
#define ECFIF_TAM_SENSORES 5     /* sensor bytes that ECFIF_le_selec_sensores leaves in ECFIF_retornado */
#define ECFIF_SENSORES_TODOS 31  /* the selector of ECFIF_le_sensores */
#define ECFIF_TAM_PAGTO 47       /* answer record of ECFIF_pagto, ECFIF_abre_cdc and ECFIF_permite_vincular */
#define ECFIF_TAM_USUARIO 280    /* taxpayer record of ECFIF_X_traz_usuario */
#define ECFIF_TAM_EVENTO 238     /* event record of ECFIF_X_traz_evento */

/* Printer state codes of ECFIF_le_estado_do_ecf. */
#define ECFIF_ESTADO_DIA_FECHADO 1
#define ECFIF_ESTADO_LIVRE 2
#define ECFIF_ESTADO_CUPOM 3
#define ECFIF_ESTADO_CNF 4
#define ECFIF_ESTADO_CNF_VINCULADO 5
#define ECFIF_ESTADO_CUPOM_PAGAMENTO 6
#define ECFIF_ESTADO_RELATORIO 9
#define ECFIF_ESTADO_RZ_FEITA 51
#define ECFIF_ESTADO_INCERTO 52

/* Bits of ECFLOG_modo that gate the entry and result lines of every entry point. */
#define ECFIF_LOG_ENTRADA 0x20  /* "abre()..." */
#define ECFIF_LOG_RESULTADO 0x10 /* "abre()=%d." and "..., tratado como OK." */

/* The callbacks of the streamed fiscal-memory and tape-memory readings: each character of the reading, and a
   progress text such as "Linhas:%9ld"; non-zero stops. Either may be null. */
typedef int (*ECFIF_PFUNC_CARACTER)(int caracter);
typedef int (*ECFIF_PFUNC_PROGRESSO)(const char *texto);

/* ---- Exported data of every driver -------------------------------------------------------------------- */

extern ECFIF_NVMEM ECFIF_nvmem;
extern char ECFIF_retornado[];      /* the answer buffer; its size is the driver's */
extern int32_t ECFIF_tam_retorno;   /* length of the last answer in it */
extern int32_t ECFIF_ultimo_comando;
extern char ECFIF_texto_id_versao[]; /* the driver's identification text */
/* Drivers with a protocol buffer. */
extern char *ECFIF_buffer_protocolo;
extern int32_t ECFIF_maxtam_resposta;
extern int32_t ECFIF_tam_resposta_ecf;
/* Native-protocol and receipt-printer drivers. */
extern char ECFIF_id_protocolo;      /* protocol id of the frame; 0 means 'F' */
extern char ECFIF_argum_x30;         /* argument character of the version command; 0 for none */
extern int32_t ECFIF_redir_ativo1;
extern int32_t ECFIF_redir_ativo2;
extern char ECFIF_redir_local[256];

ECFIF_NVMEM *ECFIF_aponta_nvmem(void);
char *ECFIF_aponta_retornado(void);
int32_t *ECFIF_aponta_tam_retorno(void);
int32_t *ECFIF_aponta_ultimo_comando(void);
char **ECFIF_aponta_buffer_protocolo(void);
int32_t *ECFIF_aponta_maxtam_resposta(void);
int32_t *ECFIF_aponta_tam_resposta_ecf(void);

/* ---- Entry points ------------------------------------------------------------------------------------------
   Results: 0 success, ECFIF_NAO_SUPORTADO, ECFIF_ERRO_ARGUMENTO, ECFIF_ERRO_ASSINATURA, ECFIF_ERRO_LIGACAO plus
   the binding code, or the driver's own failure codes. pode_*, suporta_*, tem_* and permite_* answer 0 or 1.
   Amounts are digit texts in cents, quantities in thousandths; items and payment forms count from 1. */

/* Day and connection. */
int ECFIF_abre(void);
int ECFIF_abre_com_relat(void);
int ECFIF_repete(void);
int ECFIF_verifica(void);
int ECFIF_versao(void);
int ECFIF_apenas_versao(void);
int ECFIF_tratou_argumento(const char *argumento);   /* default: ECFCOMUM_tratou_argumento */
int ECFIF_entra_verao(void);
int ECFIF_sai_verao(void);
int ECFIF_id_aplicacao(const char *texto);
int ECFIF_abre_gaveta(void);
int ECFIF_envelope_suportado(void);
void ECFIF_fim_protocolo(void);
void ECFIF_libera_memoria(void);
const char *ECFIF_versao_da_biblioteca(void);       /* default: "ECFIF ?" */
void ECFIF_escalador(void);                          /* default: returns at once */

/* Information. */
int ECFIF_le_relogio(void);
int ECFIF_le_datalida(uint8_t *data);               /* 8 bytes */
int ECFIF_le_fabricacao(void);
int ECFIF_le_configuracao(uint8_t *cfg);            /* ECFIF_TAM_CFG bytes */
int ECFIF_pega_configuracao(void);
int ECFIF_le_sensores(void);
int ECFIF_le_selec_sensores(int selecao);
int ECFIF_sensores_ok(void);
int ECFIF_le_estado_do_ecf(uint8_t *estado);        /* ECFIF_ESTADO_* */
int ECFIF_le_info(char *texto, int codigo);
int ECFIF_le_info_modo(char *texto, int codigo, int modo);
int ECFIF_le_tributacao(int indice, void *entrada);
int ECFIF_le_forma_de_pagamento(int indice, char *nome);
int ECFIF_le_cmc7(char *buffer, int tamanho);
int ECFIF_le_cnf(int indice, void *registro);
int ECFIF_tem_doc_autent(void);
int ECFIF_le_chave_de_busca_cfe_por_coo(const char *coo, char *chave);
int ECFIF_le_dados(int endereco, int tamanho);
int ECFIF_corrige_relogio(void);

/* Text and lines. */
int ECFIF_ajusta_carac(int caracter);
int ECFIF_consiste_linha(const char *texto);
int ECFIF_espaceja(int linhas);
int ECFIF_cabecalho(void);
int ECFIF_publicit(int linha, const char *texto);
int ECFIF_linha_marcacao(int linha);
int ECFIF_imprime_linha(const char *texto);
int ECFIF_imprime_expandido(const char *texto);
int ECFIF_descritivo(int linha, const char *texto);
int ECFIF_imprime_codbarras(int tipo, const char *codigo, const char *texto);
int ECFIF_permite_imprimir_codbarras(void);
int ECFIF_imprime_qrcode(const char *texto);
int ECFIF_permite_imprimir_qrcode(void);
int ECFIF_texto_avulso(int coluna, const char *texto);
int ECFIF_imprime_avulso(void);
int ECFIF_configura_avulso(int p1, int p2, int p3, int p4);

/* Sale. */
int ECFIF_inicio_venda(void);
int ECFIF_inic_venda_txt(const char *texto);
int ECFIF_identifica_consumidor(int campo, const char *texto);
int ECFIF_registra(const char *item);
int ECFIF_desc_item_pos(int item, const char *valor);
int ECFIF_acresc_item_pos(int item, const char *valor);
int ECFIF_desconto_item(const char *valor);
int ECFIF_desconta(const char *valor);
int ECFIF_desconto_subtot(const char *valor);
int ECFIF_desc_subtot(const char *valor);
int ECFIF_acresc_subtot(const char *valor);
int ECFIF_guarda_subtotal(const char *texto);
int ECFIF_imprime_total(const char *texto);
int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2);
int ECFIF_pagamento(const char *texto);
int ECFIF_pagto(int forma, const char *valor, const char *texto, const char *nao_usado, void *registro);
int ECFIF_troco(const char *texto);
int ECFIF_fim_venda(void);
int ECFIF_inicio_nao_icms(void);
int ECFIF_final_nao_icms(void);
int ECFIF_autenticacao(const char *texto);
int ECFIF_pode_acres_item(void);
int ECFIF_pode_desc_item(void);
int ECFIF_pode_arredondar(void);
int ECFIF_suporta_desc_item_pos(void);
int ECFIF_suporta_id_consumidor(void);
int ECFIF_maximo_de_itens(void);                    /* default: 0, no limit known */
int ECFIF_max_itens_anteriores(void);
int ECFIF_modo_multiplicacao(void);                 /* default: -1, no mode known */

/* Cancellation. */
int ECFIF_canc_anterior(void);
int ECFIF_canc_cupom(void);
int ECFIF_canc_desconto(const char *texto);
int ECFIF_cancela(const char *texto);
int ECFIF_canc_it_posic(unsigned int item);
int ECFIF_canc_item(int item, const char *texto);
int ECFIF_pode_canc_anterior(void);

/* Non-fiscal documents and management reports. */
int ECFIF_inicia_cnf(unsigned int totalizador);
int ECFIF_registra_em_cnf(unsigned int totalizador, const char *valor);
int ECFIF_fim_cnf(void);
int ECFIF_cnf_vinculado(void);
int ECFIF_fim_cnf_vinc(void);
int ECFIF_copia_de_cnf_vinculado(void);
int ECFIF_abre_cdc(void *registro_pagto);
int ECFIF_permite_vincular(const void *registro_pagto);
int ECFIF_abre_relatorio(void);
int ECFIF_c85_abrir_relatorio(int tipo);
int ECFIF_tem_relger(void);
int ECFIF_fim_relat(void);

/* Readings. */
int ECFIF_leitura_x(void);
int ECFIF_leitura_x_com_relat(void);
int ECFIF_leit_x_troca1(void);
int ECFIF_leit_x_troca2(void);
int ECFIF_reducao_z(void);
int ECFIF_reducao_z_com_relat(void);
int ECFIF_le_rz(BIN8 *registro, int reducao);       /* ECFIF_RZ_SLOTS slots; drivers of the last one ignore reducao */
int ECFIF_pode_reduzir(void);
int ECFIF_pode_ler_rz(void);
int ECFIF_pode_ler_dados_antes_da_rz(void);
int ECFIF_rz_sem_esperar(void);                     /* default: 15 */
int ECFIF_espera_terminar_reducao(void);            /* default: 0 */

/* Fiscal memory, tape memory and regulatory files. */
int ECFIF_mf_dia_livre(void);
int ECFIF_mf_estat(void);
int ECFIF_mf_aborta_leitura(void);
int ECFIF_mf_le_por_data(const char *faixa);
int ECFIF_mf_le_simpl_por_data(const char *faixa);
int ECFIF_mf_le_por_reducoes(const char *faixa);
int ECFIF_mf_le_simpl_por_reducoes(const char *faixa);
int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int completa);
int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int completa);
int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso);
int ECFIF_mf_em_disco_0(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso);
int ECFIF_mf_em_planilha(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso);
int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso,
                               const char *faixa, int completa);
int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso,
                                  const char *faixa, int completa);
/* Defaults of the next three: 15, after storing 0 at saida when it is given. */
int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa);
int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa);
int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa,
                                       const char *referencia);
int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso,
                               const char *faixa);  /* default: 15 */
int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso,
                                const char *faixa);
int ECFIF_c85_mfd_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso);
int ECFIF_c85_mfd_le_por_coo(const char *faixa);
int ECFIF_c85_mfd_le_por_data(const char *faixa);
/* Binary dumps and AC1704 files: target path, an int set to 0 when given, a progress callback (ignored by
   most drivers), a number or kind, and the first and last date or counter of the range. */
int ECFIF_binMF_em_arq(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, int numero);
int ECFIF_binMF_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, int numero,
                         const char *inicio, const char *fim);
int ECFIF_binMF_por_crz(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, int numero,
                        const char *inicio, const char *fim);
int ECFIF_binMFD_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, int numero,
                          const char *inicio, const char *fim);
int ECFIF_binMFD_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, int numero,
                         const char *inicio, const char *fim);
int ECFIF_AC1704_por_data(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, int tipo,
                          const char *inicio, const char *fim);
int ECFIF_AC1704_por_coo(const char *arquivo, int *saida, ECFIF_PFUNC_PROGRESSO progresso, int tipo,
                         const char *inicio, const char *fim);
int ECFIF_gera_arquivo_NFP(void);
/* The application's signing hook, or a rename without it (see ECFCOMUM_assina_paf). */
int ECFIF_assina_paf(const char *origem, const char *destino);
/* Defaults of the three: 15. */
int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int opcao);
int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao);
int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro);

/* Command protocol of the native-protocol and receipt-printer drivers. */
int ECFIF_exec(int comando);
int ECFIF_exec_argum(int comando, const char *texto);
int ECFIF_exec_argum_(int comando, const char *texto);
int ECFIF_exec_arg_rep(int comando, const char *texto);
int ECFIF_suporta_cmd_string(int codigo);
int ECFIF_cmd_string(int codigo, const char *texto);
int ECFIF_X_traz_usuario(int contribuinte, void *registro, const uint8_t *cfg);
int ECFIF_X_traz_evento(int evento, void *registro, const uint8_t *cfg);
int ECFIF_X_informa_progresso(int tipo, ECFIF_PFUNC_PROGRESSO progresso, int n);
int ECFIF_X_conv_bcd4(const uint8_t *bcd);

/* Cheques. Defaults: ECFCHQ_SEM_CHEQUE (no cheque printer). */
#define ECFCHQ_SEM_CHEQUE 61
int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *mensagem1, const char *mensagem2,
                          const char *mensagem3);
int ECFCHQ_cancela_cheque(void);
int ECFCHQ_usa_verso_cheque(const char *texto1, const char *texto2);
int ECFCHQ_imprime_verso_cheque(const char *texto1, const char *texto2, const char *texto3);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

/* The records are exchanged by layout with the application and the non-volatile state library. */
#if defined(__cplusplus)
#define PVECFIF_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PVECFIF_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef PVECFIF_STATIC_ASSERT
PVECFIF_STATIC_ASSERT(offsetof(ECFIF_NVMEM, tamanho) == sizeof(void *), "ECFIF_NVMEM tamanho offset");
PVECFIF_STATIC_ASSERT(offsetof(ECFIF_NVMEM, arquivo) == sizeof(void *) + 2, "ECFIF_NVMEM arquivo offset");
PVECFIF_STATIC_ASSERT(offsetof(ECFIF_NVMEM, flags) == sizeof(void *) + 3, "ECFIF_NVMEM flags offset");
PVECFIF_STATIC_ASSERT(sizeof(ECFIF_NVMEM) == (sizeof(void *) == 8 ? 16 : 8), "ECFIF_NVMEM size");
PVECFIF_STATIC_ASSERT(offsetof(ECFIF_ATOCOTEPE, tamanho) == sizeof(void *), "ECFIF_ATOCOTEPE tamanho offset");
PVECFIF_STATIC_ASSERT(sizeof(ECFIF_ATOCOTEPE) == (sizeof(void *) == 8 ? 16 : 8), "ECFIF_ATOCOTEPE size");
#undef PVECFIF_STATIC_ASSERT
#endif

#endif
