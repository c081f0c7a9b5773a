// The exported definitions that every vendor-library driver carries the same way: the answer buffer with its
// accessors, the driver-prefixed variables, the persistent-block record, and the template's entry points that
// only log or forward to this module. A driver writes each group once, in one of its own sources (names defined
// in this module's archive would be hidden), and keeps its own definition where its entry differs.
#ifndef FPCOMUM_EXPORTA_H
#define FPCOMUM_EXPORTA_H

#include "fpcomum.h"
#include "pvcharset.h"
#include "pvecfif.h"

// The answer buffer of the information entries (of tamanho bytes), the identification text ("ECFIF 1.3.2") and
// their accessors.
#define FPCOMUM_DEFINE_RESPOSTA(tamanho, versao)                                   \
  extern "C" {                                                                     \
  char ECFIF_retornado[tamanho];                                                   \
  int32_t ECFIF_tam_retorno = 0;                                                   \
  int32_t ECFIF_ultimo_comando = 0;                                                \
  char ECFIF_texto_id_versao[] = versao;                                           \
  char *ECFIF_aponta_retornado(void) { return ECFIF_retornado; }                   \
  int32_t *ECFIF_aponta_tam_retorno(void) { return &ECFIF_tam_retorno; }           \
  int32_t *ECFIF_aponta_ultimo_comando(void) { return &ECFIF_ultimo_comando; }     \
  const char *ECFIF_versao_da_biblioteca(void) { return ECFIF_texto_id_versao; }   \
  }

// The protocol buffer the driver names, the largest answer copied and their accessors.
#define FPCOMUM_DEFINE_PROTOCOLO(protocolo, maxtam)                                \
  extern "C" {                                                                     \
  char *ECFIF_buffer_protocolo = protocolo;                                        \
  int32_t ECFIF_maxtam_resposta = maxtam;                                          \
  int32_t ECFIF_tam_resposta_ecf = 0;                                              \
  char **ECFIF_aponta_buffer_protocolo(void) { return &ECFIF_buffer_protocolo; }   \
  int32_t *ECFIF_aponta_maxtam_resposta(void) { return &ECFIF_maxtam_resposta; }   \
  int32_t *ECFIF_aponta_tam_resposta_ecf(void) { return &ECFIF_tam_resposta_ecf; } \
  }

// The answer buffer of 513 bytes with the protocol buffer the driver names and their accessors.
#define FPCOMUM_DEFINE_RESPOSTAS(versao, protocolo) \
  FPCOMUM_DEFINE_RESPOSTA(513, versao)              \
  FPCOMUM_DEFINE_PROTOCOLO(protocolo, 512)

// The driver-prefixed variables of the template (P_ultima_falha, P_colunas_ecf, P_tipo_relger and
// P_unidade_do_item of the given size) and their accessors; P is the driver's prefix (ECFEPSON2).
#define FPCOMUM_DEFINE_VARIAVEIS(P, tam_unidade)                                \
  extern "C" {                                                                  \
  int32_t P##_ultima_falha = 0;                                                 \
  int32_t P##_colunas_ecf = 0;                                                  \
  int32_t P##_tipo_relger = 1;                                                  \
  char P##_unidade_do_item[tam_unidade] = "UN";                                 \
  int32_t *P##_aponta_ultima_falha(void) { return &P##_ultima_falha; }          \
  int32_t *P##_aponta_colunas_ecf(void) { return &P##_colunas_ecf; }            \
  int32_t *P##_aponta_tipo_relger(void) { return &P##_tipo_relger; }            \
  char *P##_aponta_unidade_do_item(void) { return P##_unidade_do_item; }        \
  }

// ECFIF_nvmem over the driver's persistent block (an object of its own layout) and its accessor.
#define FPCOMUM_DEFINE_BLOCO(bloco)                                                                  \
  extern "C" {                                                                                       \
  ECFIF_NVMEM ECFIF_nvmem = {&bloco, static_cast<uint16_t>(sizeof bloco), ECFIF_NVMEM_ARQUIVO, 0}; \
  ECFIF_NVMEM *ECFIF_aponta_nvmem(void) { return &ECFIF_nvmem; }                                     \
  }

// ECFIF_publicit and ECFIF_descritivo over the block's line slots (8 promotional, 4 descriptive).
#define FPCOMUM_DEFINE_LINHAS(d, publicidade, descritivas)                                       \
  extern "C" {                                                                                  \
  int ECFIF_publicit(int linha, const char *texto) {                                            \
    return fpcomum::publicit(d, reinterpret_cast<uint8_t *>(publicidade), linha, texto);        \
  }                                                                                             \
  int ECFIF_descritivo(int linha, const char *texto) {                                          \
    return fpcomum::descritivo(d, reinterpret_cast<uint8_t *>(descritivas), linha, texto);      \
  }                                                                                             \
  }

// The template's entries that only log their call and answer 0 (1 for the question on the reduction's data;
// the _SEM_RZ forms leave out the reduction's questions, for a driver that answers them itself).
#define FPCOMUM_DEFINE_SO_REGISTRAM_SEM_RZ(d)                                                                \
  extern "C" {                                                                                               \
  int ECFIF_cabecalho(void) { return fpcomum::so_registra(d, "cabecalho()"); }                               \
  int ECFIF_consiste_linha(const char *texto) {                                                              \
    return fpcomum::so_registra(d, "consiste_linha(%s)", fpcomum::ou_null(texto));                           \
  }                                                                                                          \
  int ECFIF_linha_marcacao(int linha) { return fpcomum::so_registra(d, "linha_marcacao(%d)", linha); }       \
  int ECFIF_sensores_ok(void) { return fpcomum::so_registra(d, "sensores_ok()"); }                           \
  int ECFIF_troco(const char *texto) { return fpcomum::so_registra(d, "troco(%s)", fpcomum::ou_null(texto)); } \
  }

#define FPCOMUM_DEFINE_SO_REGISTRAM(d)                                                                       \
  FPCOMUM_DEFINE_SO_REGISTRAM_SEM_RZ(d)                                                                      \
  extern "C" {                                                                                               \
  int ECFIF_pode_ler_dados_antes_da_rz(void) {                                                               \
    return fpcomum::so_registra(d, "pode_ler_dados_antes_da_rz()") + 1;                                      \
  }                                                                                                          \
  }

// The template's fixed answers: the entries above, the two others that only log (and the reduction question),
// the unsupported fiscal-memory abort and cheque back, and the character folding. d is the driver's
// fpcomum::Driver.
#define FPCOMUM_DEFINE_FIXAS(d)                                                                              \
  FPCOMUM_DEFINE_FIXAS_SEM_RZ(d)                                                                             \
  extern "C" {                                                                                               \
  int ECFIF_pode_ler_dados_antes_da_rz(void) {                                                               \
    return fpcomum::so_registra(d, "pode_ler_dados_antes_da_rz()") + 1;                                      \
  }                                                                                                          \
  int ECFIF_pode_ler_rz(void) { return fpcomum::so_registra(d, "pode_ler_rz()") + 1; }                       \
  }

#define FPCOMUM_DEFINE_FIXAS_SEM_RZ(d)                                                                       \
  FPCOMUM_DEFINE_SO_REGISTRAM_SEM_RZ(d)                                                                      \
  extern "C" {                                                                                               \
  int ECFIF_tem_doc_autent(void) { return fpcomum::so_registra(d, "tem_doc_autent()"); }                     \
  int ECFIF_mf_estat(void) { return fpcomum::so_registra(d, "mf_estat()"); }                                 \
  int ECFIF_mf_aborta_leitura(void) { return fpcomum::mf_aborta_leitura(d); }                                \
  int ECFCHQ_usa_verso_cheque(const char *t1, const char *t2) { return fpcomum::usa_verso_cheque(d, t1, t2); } \
  int ECFCHQ_imprime_verso_cheque(const char *t1, const char *t2, const char *t3) {                          \
    return fpcomum::imprime_verso_cheque(d, t1, t2, t3);                                                     \
  }                                                                                                          \
  int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }                              \
  }

// The template's entries that forward to this module, which calls back the driver's own entries by their
// exported names and its routines through the hooks of d: first those every driver built on this module carries
// (the consumer, the state and information reads, the clock copy, the configuration, the item limit and rounding,
// the X reading's two aliases and the deferred reduction), then the rest of the template.
#define FPCOMUM_DEFINE_CONSULTAS(d)                                                                          \
  extern "C" {                                                                                               \
  int ECFIF_leit_x_troca1(void) { return fpcomum::leit_x_troca(d, 1); }                                      \
  int ECFIF_leit_x_troca2(void) { return fpcomum::leit_x_troca(d, 2); }                                      \
  int ECFIF_rz_sem_esperar(void) { return fpcomum::rz_sem_esperar(d); }                                      \
  int ECFIF_espera_terminar_reducao(void) { return fpcomum::espera_terminar_reducao(d); }                    \
  int ECFIF_pode_reduzir(void) { return fpcomum::pode_reduzir(d); }                                          \
  int ECFIF_identifica_consumidor(int campo, const char *texto) {                                            \
    return fpcomum::identifica_consumidor(d, campo, texto);                                                  \
  }                                                                                                          \
  int ECFIF_suporta_id_consumidor(void) { return fpcomum::suporta_id_consumidor(d); }                        \
  int ECFIF_le_estado_do_ecf(uint8_t *estado) { return fpcomum::le_estado_do_ecf(d, estado); }              \
  int ECFIF_le_info(char *texto, int codigo) { return fpcomum::le_info(texto, codigo); }                     \
  int ECFIF_le_datalida(uint8_t *data) { return fpcomum::le_datalida(d, data); }                             \
  int ECFIF_pega_configuracao(void) { return fpcomum::pega_configuracao(d); }                                \
  int ECFIF_maximo_de_itens(void) { return fpcomum::maximo_de_itens(d); }                                    \
  int ECFIF_modo_multiplicacao(void) { return fpcomum::modo_multiplicacao(d); }                              \
  int ECFIF_inic_venda_txt(const char *texto) { return fpcomum::inic_venda_txt(d, texto); }                  \
  }

#define FPCOMUM_DEFINE_MODELO(d)                                                                             \
  FPCOMUM_DEFINE_CONSULTAS(d)                                                                                \
  extern "C" {                                                                                               \
  int ECFIF_abre_com_relat(void) { return fpcomum::abre_com_relat(d); }                                      \
  int ECFIF_apenas_versao(void) { return fpcomum::apenas_versao(d); }                                        \
  int ECFIF_assina_paf(const char *origem, const char *destino) { return fpcomum::assina_paf(d, origem, destino); } \
  int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) { return fpcomum::atocotepe_termina(d, registro); } \
  int ECFIF_leitura_x_com_relat(void) { return fpcomum::leitura_x_com_relat(d); }                            \
  int ECFIF_reducao_z_com_relat(void) { return fpcomum::reducao_z_com_relat(d); }                            \
  int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *) { \
    return fpcomum::mfd_em_arq_por_coo_com_refer(arquivo, saida, faixa);                                     \
  }                                                                                                          \
  int ECFIF_desconto_item(const char *valor) { return fpcomum::desconto_item(d, valor); }                    \
  }

// The item and subtotal discounts and surcharges of the drivers that keep their arguments in the block (b, a
// fpcomum::CamposDoBloco), over the driver's bodies ajusta_item (item, value, discount) and ajusta_subtotal.
#define FPCOMUM_DEFINE_AJUSTES(d, b, ajusta_item, ajusta_subtotal)                                           \
  extern "C" {                                                                                               \
  int ECFIF_desc_item_pos(int item, const char *valor) {                                                     \
    return fpcomum::ajuste_de_item(d, b, "desc_item_pos", fpcomum::repeticao::REP_DESC_ITEM_POS, item, valor, \
                                   true, &ajusta_item);                                                      \
  }                                                                                                          \
  int ECFIF_acresc_item_pos(int item, const char *valor) {                                                   \
    return fpcomum::ajuste_de_item(d, b, "acresc_item_pos", fpcomum::repeticao::REP_ACRESC_ITEM_POS, item,   \
                                   valor, false, &ajusta_item);                                              \
  }                                                                                                          \
  int ECFIF_desconto_subtot(const char *valor) {                                                             \
    return fpcomum::ajuste_de_subtotal(d, b, "desconto_subtot", fpcomum::repeticao::REP_DESCONTO_SUBTOT,     \
                                       valor, true, &ajusta_subtotal);                                       \
  }                                                                                                          \
  int ECFIF_acresc_subtot(const char *valor) {                                                               \
    return fpcomum::ajuste_de_subtotal(d, b, "acresc_subtot", fpcomum::repeticao::REP_ACRESC_SUBTOT, valor,  \
                                       false, &ajusta_subtotal);                                             \
  }                                                                                                          \
  }

// ECFIF_permite_imprimir_codbarras (gated by the option "PROIBE_CODBAR", entrada its entry line) and
// ECFIF_imprime_codbarras over fpcomum::imprime_codbarras with the driver's fpcomum::FormaCodBarras; o is the
// driver's options record (proibe_codbar, tipo_codbar, altura_codbar, largura_codbar).
#define FPCOMUM_DEFINE_CODBARRAS(d, forma, o, entrada)                                                       \
  extern "C" {                                                                                               \
  int ECFIF_permite_imprimir_codbarras(void) {                                                               \
    return fpcomum::permite_codbarras(d, (o).proibe_codbar != 0, entrada);                                   \
  }                                                                                                          \
  int ECFIF_imprime_codbarras(int tipo, const char *codigo, const char *texto) {                             \
    return fpcomum::imprime_codbarras(d, forma, {&(o).tipo_codbar, &(o).altura_codbar, &(o).largura_codbar}, \
                                      tipo, codigo, texto);                                                  \
  }                                                                                                          \
  }

// The fiscal-memory and tape-memory entries that write through the application's callbacks, for the drivers that
// offer none of them: each answers 15.
#define FPCOMUM_DEFINE_SEM_DISCO                                                                             \
  extern "C" {                                                                                               \
  int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO) { return ECFIF_NAO_SUPORTADO; }         \
  int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {          \
    return ECFIF_NAO_SUPORTADO;                                                                              \
  }                                                                                                          \
  int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {       \
    return ECFIF_NAO_SUPORTADO;                                                                              \
  }                                                                                                          \
  int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {               \
    return ECFIF_NAO_SUPORTADO;                                                                              \
  }                                                                                                          \
  int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {              \
    return ECFIF_NAO_SUPORTADO;                                                                              \
  }                                                                                                          \
  }

#endif
