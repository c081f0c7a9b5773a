// The sale receipt's items: the printed description composed from the item's and the stored lines, the quantity
// kind and the price's decimals, the sale (commands 18 and 174) with its last-item check, item and subtotal
// surcharges and discounts (13, 14) and cancellations (25, 29).
#include <cstdio>
#include <cstring>
#include <string>

#include "pvecfif.h"
#include "pvvalue.h"
#include "sweda_internal.h"

using namespace sweda;

namespace {

// Width of each printed description line after the first.
constexpr int kLinhaDescritiva = 56;
// Cap on the composed description, kept by `poe` and `completa_linha`.
constexpr size_t kMaxDescricao = 200;
constexpr size_t kDescricaoNoComando = 29;   // from this length the description goes by command 18

// The start of the next printed line at or after n characters of the description.
size_t inicio_de_linha(size_t n) {
  // The first line is `Ltam_descr_minimo` long, or 0 when negative, and later lines are 56. With
  // 29 first, n=10 gives 29 and n=30 gives 85.
  const size_t primeira = static_cast<size_t>(Ltam_descr_minimo > 0 ? Ltam_descr_minimo : 0);
  if (n == 0) return 0;
  if (n <= primeira) return primeira;
  size_t p = primeira;
  while (p < n) p += kLinhaDescritiva;
  return p;
}

// Builds the item's printed description, joining texts with one space unless the text already
// stands at a line start.
class Descricao {
 public:
  void acrescenta(const char *texto) {
    const char *t = texto != nullptr ? texto : "";
    // Leading blanks and control characters 9 to 13 are stripped only from the very first text.
    if (s_.empty()) {
      while (*t == ' ' || (*t >= 9 && *t <= 13)) ++t;
    }
    if (*t == '\0') return;
    // After `completa_linha` the size equals a line start, so no space is added. "CAFE" padded to
    // 56 takes "LOTE 42" directly.
    if (!s_.empty() && s_.size() != inicio_de_linha(s_.size())) poe(" ");
    poe(t);
  }
  void completa_linha() {
    const size_t alvo = inicio_de_linha(s_.size());
    while (s_.size() < alvo && s_.size() < kMaxDescricao) s_ += ' ';
  }
  void linhas_guardadas() {
    // Only slots marked `usada == 1` are taken, each from a new line.
    for (const SWLOCAL_LINHA_DESCRITIVA &l : SWLOCAL_d.descritivas) {
      if (l.usada != 1) continue;
      completa_linha();
      acrescenta(l.texto);
    }
  }
  std::string &texto() { return s_; }

 private:
  void poe(const char *t) {
    for (; *t != '\0' && s_.size() < kMaxDescricao; ++t) s_ += *t;
  }
  std::string s_;
};

// Left-pads with '0' to `largura`. When the text is too long, `corta` keeps the rightmost
// `largura` characters, otherwise the text stays whole. "123" at 14 gives "00000000000123".
std::string zeros_a_esquerda(const std::string &texto, size_t largura, bool corta) {
  if (texto.size() >= largura) return corta ? texto.substr(texto.size() - largura) : texto;
  return std::string(largura - texto.size(), '0') + texto;
}

// The surcharge and discount builder of the item (command 13) and subtotal (14) entries.
int ajuste(const char *tipo, const char *sinal, int item, const char *valor, bool do_item) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  const std::string t = tipo != nullptr ? tipo : "", s = sinal != nullptr ? sinal : "";
  if ((t != "A" && t != "D") || (s != "$" && s != "%")) return FALHA_ARGUMENTO;
  // Items 0 to 999 and a non-null value; item entries also need at least 1.
  if (item < 0 || item > 999 || valor == nullptr || (do_item && item < 1)) return FALHA_ARGUMENTO;
  char quantia[32];
  alinha(quantia, sizeof quantia, valor, 14, true);
  SWDCONLOCAL_inicia_passo();
  if (item > 0) {
    char numero[8];
    std::snprintf(numero, sizeof numero, "%03d", item);
    r = comando(CMD_AJUSTE_ITEM, {numero, t.c_str(), s.c_str(), quantia}, true);
  } else {
    r = comando(CMD_AJUSTE_SUBTOTAL, {t.c_str(), s.c_str(), quantia}, true);
  }
  if (r == FALHA_ESTADO && SWLOCAL_st3 == 121) {
    log(LOG_RESULTADO, "acresc_item_pos()=%d, tratado como OK.", r);
    r = 0;
  } else if (r == FALHA_ESTADO && SWLOCAL_st3 == 122) {
    log(LOG_RESULTADO, "desc_item_pos()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

// Refuses items above 999. Item 7 is sent as "007", and 0 is not refused here.
int cancela_item(unsigned item) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  if (item > 999) return FALHA_ARGUMENTO;
  char numero[8];
  std::snprintf(numero, sizeof numero, "%03u", item);
  SWDCONLOCAL_inicia_passo();
  return comando(CMD_CANCELA_ITEM, {numero}, true);
}

// The price's decimals: two when the unit price times the quantity, cut at two decimals, gives the total.
bool tres_casas(const char *preco, const char *quantidade, const char *total) {
  VALOR p, t;
  _VALOR_atov(p, preco != nullptr ? preco : "0");
  _VALOR_div_byte(p, p, 100);
  _VALOR_mul_long(p, p, static_cast<int32_t>(numero(quantidade)));
  _VALOR_div_byte(p, p, 100);
  _VALOR_div_byte(p, p, 10);
  _VALOR_atov(t, total != nullptr ? total : "0");
  _VALOR_div_byte(t, t, 100);
  return _VALOR_comp(p, t) != 0;
}

}  // namespace

extern "C" {

int ECFSW_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *preco,
                        const char *total, const char *tributo, int encurta) {
  return ECFSW_registra_item2(codigo, descricao, quantidade, preco, total, tributo, encurta, nullptr);
}

int ECFSW_registra_item2(const char *codigo, const char *descricao, const char *quantidade, const char *preco,
                         const char *total, const char *tributo, int encurta, const char *unidade) {
  // With three decimals the price is sent times ten, so 1234 becomes "12340".
  const bool tres = tres_casas(preco, quantidade, total);
  char texto_preco[24];
  if (tres) {
    std::snprintf(texto_preco, sizeof texto_preco, "%ld", static_cast<long>(numero(preco) * 10));
  } else {
    std::snprintf(texto_preco, sizeof texto_preco, "%s", preco != nullptr ? preco : "");
  }
  Ltam_descr_minimo = ECFSW_tammin_descr;
  Descricao d;
  // Bit 0 of `ECFSW_coment_antes` puts the stored lines before the item's text, with the text on
  // its own line. Otherwise the text comes first and the stored lines start at column 56.
  if ((ECFSW_coment_antes & 1) != 0) {
    d.linhas_guardadas();
    if (!d.texto().empty()) d.completa_linha();
    d.acrescenta(descricao);
  } else {
    d.acrescenta(descricao);
    Ltam_descr_minimo = kLinhaDescritiva;
    d.linhas_guardadas();
  }
  const uint64_t q = numero(quantidade);
  // Quantities have three decimals. 1500 goes as "1500" fractional, and 2000 goes as "2" whole.
  const bool fracionaria = q % 1000 != 0;
  char texto_quantidade[24];
  std::snprintf(texto_quantidade, sizeof texto_quantidade, "%llu",
                static_cast<unsigned long long>(fracionaria ? q : q / 1000));
  std::string &s = d.texto();
  // Only one unit (1000) is shortened. Trailing spaces are dropped, but not below
  // `ECFSW_tammin_descr`, and the result is cut to that plus `ECFSW_maxperda_descr`.
  if (encurta != 0 && q == 1000 && ECFSW_tammin_descr != 0 && ECFSW_maxperda_descr != 0) {
    while (s.size() > static_cast<size_t>(ECFSW_tammin_descr) && s.back() == ' ') s.pop_back();
    const size_t maximo = static_cast<size_t>(ECFSW_tammin_descr + ECFSW_maxperda_descr);
    if (s.size() > maximo) s.resize(maximo);
  }
  // The three stored lines are cleared before the sale, so a failed sale drops them too.
  ECFSWAUX_limpa_linhas_descritivo(SWLOCAL_d.descritivas, 3);
  return ECFSW_vende_item2(codigo, s.c_str(), tributo, texto_quantidade, fracionaria ? 0 : 1, texto_preco, nullptr, 0,
                           tres ? 3 : 2, unidade);
}

int ECFSW_vende_item(const char *codigo, const char *descricao, const char *tributo, const char *quantidade,
                     int inteira, const char *preco, const char *desconto, int percentual, int decimais) {
  return ECFSW_vende_item2(codigo, descricao, tributo, quantidade, inteira, preco, desconto, percentual, decimais,
                           nullptr);
}

// Reads the item count before selling. On failure a second read that succeeds with a different
// count means the printer registered the item, and the result becomes 0.
int ECFSW_vende_item2(const char *codigo, const char *descricao, const char *tributo, const char *quantidade,
                      int inteira, const char *preco, const char *desconto, int percentual, int decimais,
                      const char *unidade) {
  log(LOG_ENTRADA, "registra_item(%s,%s,%s,%s,%d,%s,%s,%d,%d,%s)...", ou_null(codigo), ou_null(descricao),
      ou_null(tributo), ou_null(quantidade), inteira, ou_null(preco), ou_null(desconto), percentual, decimais,
      ou_null(unidade));
  int antes = 0;
  // A failed read of the count returns before the port or any command.
  int r = ECFSWAUX_le_numero_de_itens(&antes);
  if (r != 0) {
    log(LOG_RESULTADO, "registra_item()=%d.", r);
    return r;
  }
  log(LOG_RESULTADO, "RegItLib: %d antes.", antes);
  r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  SWDCONLOCAL_inicia_passo();
  std::string texto = descricao != nullptr ? descricao : "";
  // Descriptions of 29 or more characters go by the description command, capped at 200 with its
  // result ignored. The sale's field then goes empty.
  if (texto.size() >= kDescricaoNoComando) {
    if (texto.size() > kMaxDescricao) texto.resize(kMaxDescricao);
    comando(CMD_DESCRICAO, {texto.c_str()}, false);
    texto.clear();
  }
  const std::string cod = zeros_a_esquerda(codigo != nullptr ? codigo : "", 14, true);
  // Quantity is padded to 4 digits when whole and 7 when fractional, and the price to 8; neither
  // is cut.
  const std::string qtd = zeros_a_esquerda(quantidade != nullptr ? quantidade : "", inteira != 0 ? 4 : 7, false);
  const std::string valor = zeros_a_esquerda(preco != nullptr ? preco : "", 8, false);
  std::string tipo_desconto = "%", valor_desconto = "0000";
  if (desconto != nullptr && desconto[0] != '\0') {
    // A percentage of up to four characters is padded to 4, and longer ones return FALHA_ARGUMENTO
    // after the step is reset. A money discount ("$") is padded to 8.
    if (percentual != 0) {
      if (std::strlen(desconto) > 4) {
        SWDCONLOCAL_inicia_passo();
        log(LOG_RESULTADO, "registra_item()=%d.", FALHA_ARGUMENTO);
        return FALHA_ARGUMENTO;
      }
      valor_desconto = zeros_a_esquerda(desconto, 4, false);
    } else {
      tipo_desconto = "$";
      valor_desconto = zeros_a_esquerda(desconto, 8, false);
    }
  }
  if (unidade != nullptr && unidade[0] != '\0') {
    const std::string copia = unidade;
    // The unit is set before the sale, and its result is not checked.
    ECF_UsaUnidadeMedida(copia.c_str());
  }
  r = comando(CMD_VENDE_ITEM,
              {cod.c_str(), texto.c_str(), tributo != nullptr ? tributo : "", inteira != 0 ? "I" : "F", qtd.c_str(),
               decimais == 3 ? "3" : "2", valor.c_str(), tipo_desconto.c_str(), valor_desconto.c_str()},
              true);
  if (r != 0) {
    int depois = 0;
    if (ECFSWAUX_le_numero_de_itens(&depois) == 0 && depois != antes) {
      log(LOG_RESULTADO, "RegItLib: tratando como sucesso.");
      r = 0;
    }
  }
  log(LOG_RESULTADO, "registra_item()=%d.", r);
  return r;
}

// Stores the line in one of three slots for the next item, always returning 0.
int ECFIF_descritivo(int linha, const char *texto) {
  log(LOG_ENTRADA, "descritivo(%d,%s)", linha, ou_null(texto));
  ECFSWAUX_guarda_linha_descritivo(SWLOCAL_d.descritivas, 3, linha, texto);
  return 0;
}

int ECFSW_acres_item(int item, const char *valor) { return ajuste("A", "$", item, valor, true); }
int ECFSW_desc_item(int item, const char *valor) { return ajuste("D", "$", item, valor, true); }
int ECFIF_acresc_item_pos(int item, const char *valor) { return ECFSW_acres_item(item, valor); }
int ECFIF_desc_item_pos(int item, const char *valor) { return ECFSW_desc_item(item, valor); }
int ECFSW_acres_subtot(const char *valor) { return ajuste("A", "$", 0, valor, false); }
int ECFSW_desc_subtot(const char *valor) { return ajuste("D", "$", 0, valor, false); }
int ECFIF_acresc_subtot(const char *valor) { return ECFSW_acres_subtot(valor); }
int ECFIF_desconto_subtot(const char *valor) { return ECFSW_desc_subtot(valor); }

// Asks the printer for the last item sold and discounts the number in the first four characters of
// its answer.
int ECFSW_desconta(const char *valor) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char texto[16] = "";
  r = mapeia(ECF_UltimoItemVendido(texto));
  if (r != 0) return r;
  return ECFSW_desc_item(static_cast<int>(numero_em(texto, 0, 4)), valor);
}

int ECFIF_pode_desc_item(void) { return 0; }
// Item surcharge is refused (1) except on version 1.15, the one version where positional discount
// is reported as supported.
int ECFIF_pode_acres_item(void) { return ECFSW_eh_versao_1_15() != 0 ? 0 : 1; }
int ECFIF_suporta_desc_item_pos(void) { return ECFSW_eh_versao_1_15() != 0 ? 1 : 0; }
int ECFIF_canc_desconto(const char *texto) { return fpcomum::canc_desconto(driver, texto); }

int ECFIF_canc_it_posic(unsigned int item) { return cancela_item(item); }
int ECFSW_canc_item(int item) { return cancela_item(static_cast<unsigned>(item)); }

int ECFIF_canc_cupom(void) {
  log(LOG_ENTRADA, "canc_cupom()...");
  const int r = passo_unico(CMD_CANCELA_CUPOM, {});
  log(LOG_RESULTADO, "canc_cupom()=%d.", r);
  return r;
}

// Cancelling the previous document runs the receipt cancellation.
int ECFIF_canc_anterior(void) { return ECFIF_canc_cupom(); }
int ECFIF_pode_canc_anterior(void) { return 0; }
int ECFIF_cancela(const char *texto) { return fpcomum::cancela(driver, texto); }

}  // extern "C"
