// The E4 drivers' frame as every source uses it: the generation's table (what differs between the library
// generations), the call pattern with its result mapping, the persistent block, the replay codes, the shared
// reads (states, status, clock, item counter) and the amount texts.
#ifndef E4_INTERNAL_H
#define E4_INTERNAL_H

#include <cstdint>

#include "e4api.h"
#include "fpcomum.h"
#include "pvfpe4.h"
#include "pvfplog.h"

#ifndef E4_GERACAO
#error "E4_GERACAO names the library generation the driver is built for"
#endif
#if E4_GERACAO != PVFPE4_GERACAO
#error "the driver's generation and its header's disagree"
#endif
// E4_ANTIGO: the older build of the second generation, without clock adjustment, paper cut and the extra log
// lines.
#ifndef E4_ANTIGO
#define E4_ANTIGO 0
#endif

namespace e4 {

// ---- Log bits ------------------------------------------------------------------------------------------------
enum : uint8_t { LOG_E4 = 1, LOG_ENTRADA = 2, LOG_INFO = 4, LOG_ATOCOTEPE = 16, LOG_ITENS = 32 };

using fpcomum::log;
using fpcomum::ou_null;

// An entry's own line on the way in (bit value 2), which the older build does not write.
#if E4_ANTIGO
#define E4_LOG_ENTRADA(...) ((void)0)
#else
#define E4_LOG_ENTRADA(...) ::e4::log(::e4::LOG_ENTRADA, __VA_ARGS__)
#endif

// ---- The generation ------------------------------------------------------------------------------------------

// One row of the result table: an E4 result and the driver code it gives.
struct Resultado {
  int16_t e4;
  int16_t codigo;
};

// A printer model the driver knows by the name of E4InfEspECF(7) (second generation: 6).
struct Modelo {
  const char *nome;
  uint32_t numero;       // ECFITA_modelo_ecf
  uint8_t flags;         // MODELO_*
  const char *codigo_37; // information 37
  const char *codigo_62; // information 62
  const char *fabricante = nullptr;     // maker name (ECFIF_cfg, information 33)
  const char *nome_relatado = nullptr;  // model name reported (ECFIF_cfg)
  const char *const *firmwares = nullptr;   // information 63: version texts, the code of each in the next entry,
                                            // pairs ended by a null
  uint32_t colunas = 0;                     // first generation: the printer's columns
};
// bit 1: cheques; bit 2: version bytes 18 and 19; bit 8: a document station that reads CMC-7 and authenticates.
enum : uint8_t { MODELO_CHEQUE = 1, MODELO_BYTE18 = 2, MODELO_ESTACAO = 8 };

struct Geracao {
  const char *prefixo;          // start-up options
  const char *arquivo_coo;      // COO-of-day file
  int tam_cache;                // information cache
  const Resultado *resultados;   // the rows every generation shares
  int n_resultados;
  const Resultado *proprios;     // and the generation's own
  int n_proprios;
  const Modelo *modelos;
  int n_modelos;
  bool zero_antes_da_virgula;   // amount texts keep one '0' before the comma ("0,50"; else ",50")
  int largura_descricao;        // item and non-fiscal descriptions
  const char *alfabeto_gt;      // the GT code of the E05 record: one character per digit 0 to 9
  const char *firmwares[2];     // firmware texts of information 63 ("01", "02")
};
const Geracao &geracao();
const Modelo *modelo_atual();   // the row of ECFITA_modelo_ecf, null when none
const char *alfabeto_gt();      // of the current model
// The multiplication mode of the first character of register 105: 0 truncates, 2 rounds, 1 (second generation
// only) the third way; -1 for any other character.
inline int modo_de_multiplicacao(char c) {
#if E4_GERACAO == 2
  return c == '1' ? 0 : c == '2' ? 1 : c == '0' ? 2 : -1;
#else
  return c == 'A' ? 2 : c == 'T' ? 0 : -1;
#endif
}

// The text of ECFIF_texto_id_versao.
#if E4_GERACAO == 1
#define E4_TEXTO_VERSAO "ECFIF 1.8.2"
#elif E4_GERACAO == 3
#define E4_TEXTO_VERSAO "ECFIF 1.2.4"
#elif E4_ANTIGO
#define E4_TEXTO_VERSAO "ECFIF 1.3.2"
#else
#define E4_TEXTO_VERSAO "ECFIF 2.0.3"
#endif

// Options the older build and the first generation lack read as off.
#if E4_ANTIGO || E4_GERACAO == 1
inline bool acerta_relogio() { return false; }
inline bool desativa_corte() { return false; }
#else
inline bool acerta_relogio() { return ECFITAAUX_acerta_relogio != 0; }
inline bool desativa_corte() { return ECFITAAUX_desativa_corte != 0; }
#endif

// ---- Driver record, block, replay ----------------------------------------------------------------------------

extern fpcomum::Driver driver;
// The driver record the shared entries that answer a constant (and, in the older build, the configuration read)
// are given: the second generation logs their answers with the entries' own lines (bit value 2), its older build
// not at all; the other generations as the driver record says.
const fpcomum::Driver &driver_das_constantes();
constexpr int kColunas = E4_GERACAO == 1 ? 43 : E4_GERACAO == 2 ? 48 : 56;   // the first generation's until read
constexpr int kSlotsPublicidade = 8;
constexpr int kSlotsDescritivas = 3;

inline ITALOCAL_BLOCO &bloco() { return ITALOCAL_d; }
void marca_alterado();
int32_t colunas();
void zera_repeticao();
void marca_repeticao(int32_t codigo);

enum Repeticao : uint32_t {
  REP_NADA = 0, REP_INICIA_CNF = 1, REP_FIM_CNF = 2, REP_INICIO_VENDA = 3, REP_FIM_VENDA = 4, REP_FIM_RELAT = 5,
  REP_FIM_CNF_VINC = 6, REP_PAGAMENTO = 7
};
void repeticao(uint32_t codigo);

constexpr uint8_t kDiaAberto = 2;

// ---- Results and calls ---------------------------------------------------------------------------------------

// Results the driver produces itself.
enum : int {
  R_OK = 0, R_ARGUMENTO = 2, R_PAPEL = 11, R_DIA = 16, R_BLOQUEADO = 18, R_INDICE = 19, R_RELOGIO_CURTO = 30,
  R_SEM_VERSAO = 39, R_SEM_MEMORIA = 42, R_SEM_CHEQUE = 61, R_SEM_CMC7 = 69
};

inline int mapeia(int resultado, const char *funcao) { return ECFITAAUX_trata_retorno_aux(resultado, funcao); }
// The port set up once; the first generation drains the library's command queue before its calls too.
inline void configura() {
  ECFITAAUX_configura_porta();
#if E4_GERACAO == 1
  ECFITAAUX_verifica_fila();
#endif
}
void espera_segundos(int segundos);

// E4StaECF, logged: 0 or the mapped failure.
int le_estados(uint8_t *documento, uint8_t *reducao);
// E4Status into at least 32 bytes, logged.
int le_status(char *status);
// Paper out by the status text (position 5; with PAPEL= also position 4).
bool sem_papel(const char *status);
// E4RdData into the caller's texts (9 bytes each for the dates, 5 for the time; the first generation's 7).
int le_data(char *data, char *hora, uint8_t *verao, char *data_dia);
// The number of the last item (E4InfCup 505), logged "E4InfCup(%d,%s)=%d.".
int le_ultimo_item(int *item);

// ---- Texts ---------------------------------------------------------------------------------------------------

// The E4 amount text of a digit string (leading '0's dropped): width 16 with 2 decimals for amounts, 9 with 3
// for quantities, then the field's leading '0's removed but one before the comma (as the generation has it).
void texto_valor(char *saida, const char *digitos, int largura, int casas);
void texto_quantia(char *saida, const char *digitos);     // 16, 2 decimals
void texto_quantidade(char *saida, const char *digitos);  // 9, 3 decimals
// The amount with all its leading '0' characters removed (1234: "12,34"; 50: ",50").
void texto_valor_sem_zeros(char *saida, const char *digitos);
// A text laid out for the printer in largura characters: each through the character filter, a '!' at its start
// spacing the rest out (each character followed by a space), spaces after its end; terminated. The count written.
int monta_texto(char *saida, const char *texto, int largura);
// Two digit characters as one packed BCD byte.
inline uint8_t bcd(char a, char b) { return static_cast<uint8_t>(((a & 0x0F) << 4) | (b & 0x0F)); }
// The last digitos characters of the text (filled with '0' on the left) as packed BCD.
void em_bcd(uint8_t *saida, const char *texto, int digitos);
// A text through the character filter laid out in largura characters, spaces after (cut off again when asked).
void campo_ajustado(char *saida, const char *texto, int largura, bool sem_brancos_finais);
// True when the digit text's value is zero (every digit '0', or none).
bool valor_zero(const char *texto);

// An item's or a registration's description of largura characters: the text without its leading spaces, then each
// description slot in use, joined through the character filter, spaces after.
void descricao_com_linhas(char *saida, const char *texto, int largura);

// ---- Shared operations ---------------------------------------------------------------------------------------

// The interface's state for the pair of E4 states; false for a pair it has no row for. Some rows also change the
// day state or the non-fiscal-document flag.
bool estado_da_interface(uint8_t documento, uint8_t reducao, uint8_t *estado);

void limpa_consumidor();
// E4Cons with the stored consumer when a document number is stored (emptied when it succeeds).
void identifica_consumidor_no_ecf();
void limpa_pagamentos();
// A closing (ECFITA_fecha_cupom, or the first generation's of the linked document) with the eight
// closing-message slots.
using Fechamento = int (*)(const char *, const char *, const char *, const char *, const char *, const char *,
                           const char *, const char *);
int fecha_com_publicidade(Fechamento fecha = &ECFITA_fecha_cupom);
void limpa_publicidade();
// The non-fiscal document closed: its closing lines cleared, the flag down.
void fecha_nao_fiscal();
// The printer state of the interface (its table), read with E4StaECF.
int le_estado_do_ecf(uint8_t *estado);
// The configuration record of ECFIF_le_configuracao, filled in its order (partly when a read fails).
int configuracao_do_ecf(uint8_t *cfg);
// The second chances of a closing whose first call asked for them (39; the first generation's reports 37 too):
// up to three more calls 2 seconds apart, whatever each of them answers, until one closes. 0 once one closed,
// else the third one's result. A reading (and the first generation's report) is closed by 11 as well.
constexpr int kNovasTentativas = 3;
inline bool fechou(int r, bool leitura) { return r == 0 || (leitura && r == R_PAPEL); }
template <typename F>
int tenta_fechar_de_novo(F fecha, bool leitura) {
  int r = 0;
  for (int tentativa = 0; tentativa < kNovasTentativas; ++tentativa) {
    espera_segundos(2);
    r = fecha();
    if (fechou(r, leitura)) return 0;
  }
  return r;
}
// A closing that failed with 1, 11, 12, 37 or 71 while the printer shows no open document (state 1 or 2) is
// taken as done: 0, else the result.
int fechado_pelo_estado(int r);
// First generation: waits while a document is in the station or leaving it (notice 1, every 2 seconds); only
// the status characters end it.
void espera_estacao_livre();
// Waits for a document in the station and for its removal, polling E4Status every second.
int espera_documento();
int espera_retirada();

}  // namespace e4

#endif
