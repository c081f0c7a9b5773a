// The Epson serial driver's sale receipt: opening with the consumer's data, items with their description fitted to
// the printer's lines (and the doubtful results settled through the printer's item count), discounts and
// surcharges, cancellations, payments (recording those a linked receipt may refer to) and the closing with its
// promotional lines and the application's identification.
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "epsonser_internal.h"
#include "fpcomum_exporta.h"

namespace epsonser {

namespace {

// The identification goes out as two fields of 42 characters in envia_id_aplicacao, so 84
// characters fill both of them.
constexpr int kMaxIdAplicacao = 84;
// Caps the description that monta_descricao builds; its buffers hold one more byte for the
// terminating NUL.
constexpr int kMaxDescricao = 233;

// Set by ECFIF_id_aplicacao; while it is empty, envia_id_aplicacao sends no command and returns 0.
char g_id_aplicacao[kMaxIdAplicacao + 1] = "";
// Stays 0 until the printer answers the query in ECFEPSON_registra_item_3casas, so a failed query
// is asked again on the next call.
int g_casas_preco = 0;
// No mode returned by modo_multiplicacao is -99, so the first call to ECFIF_modo_multiplicacao
// always logs.
int g_multiplicacao_logada = -99;

const char *ou_vazio(const char *texto) { return texto != nullptr ? texto : ""; }
// Turns an empty text into nullptr, so acrescenta_campo_texto sends an empty field for it.
const char *ou_nulo(const char *texto) { return texto != nullptr && texto[0] != '\0' ? texto : nullptr; }

// Accepts only a non-empty text made entirely of letters and digits: "KG" passes, while "M2 "
// fails on its blank, and so do null and "".
bool alfanumerico(const char *texto) {
  if (texto == nullptr || texto[0] == '\0') return false;
  for (; *texto != '\0'; ++texto) {
    if (std::isalnum(static_cast<unsigned char>(*texto)) == 0) return false;
  }
  return true;
}

// The printer counts the item's description in lines: the first holds the budget, each continuation line the
// printer's columns and one more.
int fim_da_linha(int tamanho, int orcamento) {
  if (tamanho <= orcamento) return orcamento;
  const int linha = ECFEPSON_colunas_ecf + 1;
  // Rounds the overflow up to whole continuation lines. For example, with 48 columns a line is 49;
  // with a budget of 36 and 50 characters this gives 36 + (14 + 48) / 49 * 49 = 85, and with 36
  // characters it stays 36.
  return orcamento + (tamanho - orcamento + linha - 1) / linha * linha;
}

// Each character passes through ECFIF_ajusta_carac; copying stops at kMaxDescricao, and the text
// is terminated even when it is null or empty.
void acrescenta(char *descricao, int *n, const char *texto) {
  for (; texto != nullptr && *texto != '\0' && *n < kMaxDescricao; ++texto) {
    descricao[(*n)++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*texto)));
  }
  descricao[*n] = '\0';
}

// Pads with blanks to the end of the printer line the text has reached, so the next appended text
// starts on a line of its own. The padding is capped at kMaxDescricao.
void completa(char *descricao, int *n, int orcamento) {
  const int fim = fim_da_linha(*n, orcamento);
  while (*n < fim && *n < kMaxDescricao) descricao[(*n)++] = ' ';
  descricao[*n] = '\0';
}

bool tem_descritivas() {
  for (const Linha &l : bloco().descritivas) {
    if (l.usada != 0) return true;
  }
  return false;
}

// There are two layouts. When the one-line option is set and there are no description lines, the
// description is truncated to what is left of the budget. Otherwise the description and each used
// description line are stacked, each padded to a whole printer line.
void monta_descricao(char *saida, const char *descricao, const char *quantidade, const char *preco, int orcamento) {
  const char *d = ou_vazio(descricao);
  while (*d == ' ') ++d;
  int n = 0;
  if (opcoes().regitem_1linha != 0 && !tem_descritivas()) {
    const int64_t qtd = std::strtoll(ou_vazio(quantidade), nullptr, 10);
    int q = static_cast<int>(std::strlen(ou_vazio(quantidade)));
    // The quantity carries three implied decimals (see the division by 1000 below), so for a whole
    // quantity its three zero decimals are not counted.
    if (qtd % 1000 == 0) q -= 3;
    const char *p = ou_vazio(preco);
    while (*p == '0') ++p;
    // Leading zeros of the price are dropped, and one more character is counted. For example,
    // "000150" counts as 4.
    const int pp = static_cast<int>(std::strlen(p)) + 1;
    int t = 9;
    if (modelo_um_de({7, 8, 9})) {
      // For example, price "150" and quantity "0002000" give 150 * 2000 / 1000 = 300, printed as
      // "3.00", so t = 4 instead of the default 9.
      const int64_t centavos = std::strtoll(ou_vazio(preco), nullptr, 10) * qtd / 1000;
      char total[32];
      std::snprintf(total, sizeof total, "%" PRId64 ".%02" PRId64, centavos / 100, centavos % 100);
      t = static_cast<int>(std::strlen(total));
    }
    // With the example numbers (pp 4, q 4, t 4) and a budget of 36, the limit is 36 - 12 - 11 = 13
    // characters. A limit of zero or less leaves the description empty.
    const int limite = orcamento - (pp + q + t) - 11;
    for (; *d != '\0' && n < limite; ++d) saida[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*d)));
    saida[n] = '\0';
  } else {
    acrescenta(saida, &n, d);
    completa(saida, &n, orcamento);
    for (const Linha &l : bloco().descritivas) {
      if (l.usada == 0) continue;
      acrescenta(saida, &n, l.texto);
      completa(saida, &n, orcamento);
    }
  }
  fpcomum::tira_brancos_finais(saida);
}

// A digit text right-aligned in exactly n characters, '0'-filled, its last n kept.
int acrescenta_alinhado(const char *texto, int n) {
  char campo[16];
  std::memset(campo, '0', static_cast<size_t>(n));
  const char *t = ou_vazio(texto);
  const int k = static_cast<int>(std::strlen(t));
  const int usados = k < n ? k : n;
  std::memcpy(campo + (n - usados), t + (k - usados), static_cast<size_t>(usados));
  return ECFEPSON_acrescenta_campo(campo, n);
}

int envia_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
               const char *preco, const char *tributo) {
  // The description layout needs the printer's column count; without it the item is refused before
  // anything is sent.
  if (ECFEPSON_colunas_ecf == 0) return FALHA_ARGUMENTO;
  int orcamento = 0;
  // The base description budget depends on the model: 36 for these models, 30 for model 3; any
  // other model is refused.
  if (modelo_um_de({1, 2, 4, 5, 6, 7, 8, 9})) {
    orcamento = 36;
  } else if (ECFEPSON_modelo_ecf == 3) {
    orcamento = 30;
  } else {
    return FALHA_ARGUMENTO;
  }
  int antes = 0;
  // Reading the item count before sending lets a failure reported after the command be checked
  // against the printer's count.
  int r = le_contador_itens(&antes);
  if (r != 0) return r;
  log(LOG_DETALHE, "RegItLib:%d antes.", antes);
  const char *c = ou_vazio(codigo);
  const int tc = static_cast<int>(std::strlen(c));
  // A code shorter than 14 characters gives its unused width to the description. For example, code
  // "123" raises a budget of 36 to 47.
  if (tc < 14) orcamento += 14 - tc;
  char texto[kMaxDescricao + 1];
  monta_descricao(texto, descricao, quantidade, preco, orcamento);
  const char *u = unidade;
  // If the unit is not alphanumeric, the stored default unit is used; that default is itself
  // replaced by "UND" when it is not alphanumeric.
  if (!alfanumerico(u)) {
    if (!alfanumerico(ECFEPSON_unidade_do_item)) std::strcpy(ECFEPSON_unidade_do_item, "UND");
    u = ECFEPSON_unidade_do_item;
  }
  const char *t = ou_vazio(tributo);
  if (ECFEPSON_inicia_comando(0x0A02, 0) != 0) return FALHA_ARGUMENTO;
  // A code longer than 14 characters keeps its last 14. The unit is limited to 3 characters, the
  // quantity goes out as 7 digits and the price as 8.
  if (ECFEPSON_acrescenta_campo(c + (tc > 14 ? tc - 14 : 0), tc > 14 ? 14 : tc) != 0 ||
      ECFEPSON_acrescenta_campo(texto, static_cast<int>(std::strlen(texto))) != 0 ||
      acrescenta_alinhado(quantidade, 7) != 0 ||
      ECFEPSON_acrescenta_campo(u, static_cast<int>(strnlen(u, 3))) != 0 || acrescenta_alinhado(preco, 8) != 0 ||
      ECFEPSON_acrescenta_campo(t, static_cast<int>(std::strlen(t))) != 0) {
    return FALHA_ARGUMENTO;
  }
  // The description lines are cleared before the command runs, so they are spent on this item
  // whatever the printer answers.
  fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(bloco().descritivas), 4);
  r = ECFEPSON_exec(0x0A02);
  // For paper, printer, timeout or cover failures, a changed item count means the item was
  // registered anyway. If the count cannot be read, the failure stands.
  if (r == FALHA_PAPEL || r == FALHA_IMPRESSORA || r == FALHA_TEMPO || r == FALHA_TAMPA) {
    int depois = 0;
    if (le_contador_itens(&depois) == 0 && depois != antes) {
      log(LOG_FALHA, "RegItLib:tratando como sucesso.");
      r = 0;
    }
  }
  return r;
}

// Only forms of payment the printer marks with 'S' at byte 21 of its answer are recorded. For any
// other form the query's result, 0, is returned.
int guarda_vinculavel(unsigned forma, const char *valor) {
  int r = comando(0x050D, 0, [forma] { return ECFEPSON_acrescenta_2digitos(static_cast<int>(forma)); });
  if (r != 0 || resposta()[21] != 'S') return r;
  uint8_t contadores[74];
  // The first 6 bytes of this counters answer are kept as the payment's coo.
  r = le_registro(contadores, sizeof contadores, 0x0907, 0);
  if (r != 0) return r;
  Bloco &b = bloco();
  // When the list is full, the oldest entry is shifted out so the newest takes the last slot.
  if (b.qtd_vinculaveis >= kMaxVinculaveis) {
    std::memmove(&b.vinculaveis[0], &b.vinculaveis[1], sizeof(Vinculavel) * (kMaxVinculaveis - 1));
    b.qtd_vinculaveis = kMaxVinculaveis - 1;
  }
  Vinculavel &v = b.vinculaveis[b.qtd_vinculaveis];
  std::memset(&v, 0, sizeof v);
  v.forma = static_cast<int32_t>(forma);
  std::memset(v.valor, '0', 13);
  const char *t = ou_vazio(valor);
  while (*t == '0') ++t;
  // The value loses its leading zeros and is right-aligned in 13 '0'-filled characters, keeping
  // its last 13. For example, "0000001234" becomes "0000000001234".
  const int k = static_cast<int>(std::strlen(t)) < 13 ? static_cast<int>(std::strlen(t)) : 13;
  std::memcpy(v.valor + (13 - k), t + (std::strlen(t) - static_cast<size_t>(k)), static_cast<size_t>(k));
  std::memcpy(v.coo, contadores, 6);
  ++b.qtd_vinculaveis;
  marca_alterado();
  return 0;
}

// A closing refused with 1: some of the printer's codes mean the receipt is already closed, or a non-fiscal
// document stands open and is closed instead.
int tolera_falha_1(int r) {
  // Only FALHA_GERAL is examined; any other result passes through unchanged.
  if (r != FALHA_GERAL) return r;
  const int codigo = ECFEPSON_ultima_falha & 0xFFFF;
  log(LOG_FALHA, "fecha_cupom():ultima falha=x%X.", codigo);
  // With this code the result is 0 in every state except 4 and 5. In those two states the result
  // of closing the non-fiscal document is returned instead.
  if (codigo == 0x0102) {
    uint8_t estado = 0;
    ECFEPSON_le_estado_do_ecf(&estado);
    log(LOG_FALHA, "tolera_falha_1():Estad=%d.", estado);
    if (estado == 4 || estado == 5) {
      log(LOG_FALHA, "fim_cnf():Estad=%d", estado);
      return ECFIF_fim_cnf();
    }
  } else if (codigo != 0x0A26 && codigo != 0x0A27) {
    return r;
  }
  log(LOG_FALHA, "fecha_cupom()=x%X, tratado como OK.", codigo);
  return 0;
}

// Repeats the checks every 3 seconds until the status reads with the cover closed, paper present
// and no document to remove. It keeps waiting while any of these persists, and clears the warning
// only if it showed one.
void espera_para_fechar() {
  bool avisou = false;
  for (;;) {
    const int r = ECFEPSON_le_status();
    if (r != 0) {
      char texto[32];
      std::snprintf(texto, sizeof texto, "ECF: FALHA %d.", r);
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, texto);
    } else if ((status_impressora(0) & 0x20) != 0) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "TAMPA ABERTA");
    } else if (sem_papel()) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "PAPEL NO FIM");
    } else if ((status_impressora(1) & 0x60) != 0) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_RETIRE_DOC, nullptr);
    } else {
      break;
    }
    avisou = true;
    espera_segundos(3);
  }
  if (avisou) ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

int modo_multiplicacao() {
  // A low byte of 1 to 3 in the options forces mode 0 to 2. Otherwise only models 7, 8 and 9 ask
  // the printer: 'S' gives 2, while any other answer or a failed query gives 0.
  const int forcado = opcoes().multiplic & 0xFF;
  if (forcado >= 1 && forcado <= 3) return forcado - 1;
  if (!modelo_um_de({7, 8, 9})) return 0;
  return ECFEPSON_exec_argum(0x0586, 0) == 0 && resposta()[6] == 'S' ? 2 : 0;
}

// The non-fiscal variants of the commands while a non-fiscal document is open.
bool documento_fiscal() {
  // If the status cannot be read, the fiscal variant is chosen.
  if (ECFEPSON_le_status() != 0) return true;
  switch (documento_aberto()) {
    case 2:
    case 3:
    case 4:
    case 8: return false;
    default: return true;
  }
}

}  // namespace

// Makes up to four attempts. Link and timeout failures, and answers with fewer than 6 fields or an
// unreadable field, lead to another attempt; any other failure is returned at once.
int le_contador_itens(int *itens) {
  int r = FALHA_LIGACAO;
  for (int tentativa = 0; tentativa < 4; ++tentativa) {
    r = ECFEPSON_exec_argum(0x0903, 0);
    if (r == FALHA_LIGACAO || r == FALHA_TEMPO) continue;
    if (r != 0) return r;
    if (conta_campos() < 6) {
      log(LOG_DETALHE, "RegItLib:poucos campos.");
      r = FALHA_LIGACAO;
      continue;
    }
    char campo[512];
    int n = 0;
    if (pega_campo(campo, sizeof campo, &n, 6) != 0) {
      log(LOG_DETALHE, "RegItLib:falha ao pegar campo.");
      r = FALHA_LIGACAO;
      continue;
    }
    *itens = std::atoi(campo);
    return 0;
  }
  // No count after four tries: it stays unknown.
  return r;
}

int envia_id_aplicacao() {
  // Nothing is sent until ECFIF_id_aplicacao has stored a text.
  if (g_id_aplicacao[0] == '\0') return 0;
  const int r = comando(0x0A23, 0, [] {
    const size_t n = std::strlen(g_id_aplicacao);
    char segunda[43] = "";
    // The first 42 characters go in the first field and the rest in the second. For example, a
    // 50-character identification is split into 42 and 8.
    if (n > 42) std::snprintf(segunda, sizeof segunda, "%s", g_id_aplicacao + 42);
    char primeira[43];
    std::snprintf(primeira, sizeof primeira, "%.42s", g_id_aplicacao);
    return acrescenta_campo_texto(primeira, 42) != 0 || acrescenta_campo_texto(segunda, 42) != 0 ? 2 : 0;
  });
  // The failure is only logged; ECFEPSON_fecha_cupom ignores this result and goes on to close.
  if (r != 0) log(LOG_FALHA, "id_aplicacao()=%d, tratado como OK.", r);
  return r;
}

// Always appends exactly largura bytes, padded with blanks. Null or empty text sends an empty
// field instead. Both buffers hold 128 bytes, so largura stays below that.
int acrescenta_campo_texto(const char *texto, int largura) {
  if (texto == nullptr || texto[0] == '\0') return ECFEPSON_acrescenta_campo_vazio();
  char campo[128];
  int n = 0;
  int inicio = 0;
  // A leading '!' is replaced by the two control bytes, which take 2 of the width. For example,
  // "!PROMO" in 50 becomes 2 bytes, "PROMO" and 43 blanks.
  if (texto[0] == '!') {
    campo[n++] = 0x1B;  // expanded print
    campo[n++] = 0x05;
    ++texto;
    inicio = 2;
  }
  char parte[128];
  const int limite = largura - inicio;
  int k = 0;
  for (; texto[k] != '\0' && k < limite; ++k) parte[k] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(texto[k])));
  parte[k] = '\0';
  ECFEPSON_filtrou_linha(parte);
  // The filtered text is cut at largura again in case the filter lengthened it.
  for (int i = 0; parte[i] != '\0' && n < largura; ++i) campo[n++] = parte[i];
  while (n < largura) campo[n++] = ' ';
  return ECFEPSON_acrescenta_campo(campo, n);
}

}  // namespace epsonser

using namespace epsonser;

FPCOMUM_DEFINE_LINHAS(driver, bloco().publicidade, bloco().descritivas)

extern "C" {

// Sends the four texts as fields 20, 30, 40 and 39 wide, with extensao passed as the command's
// second argument.
int ECFEPSON_dados_consumidor(const char *documento, const char *nome, const char *endereco, const char *endereco2,
                              int extensao) {
  log(LOG_FALHA, "dados_consumidor(%s,%s,%s,%s)", ou_null(documento), ou_null(nome), ou_null(endereco),
      ou_null(endereco2));
  return comando(0x0A20, extensao, [&] {
    return acrescenta_campo_texto(documento, 20) != 0 || acrescenta_campo_texto(nome, 30) != 0 ||
                   acrescenta_campo_texto(endereco, 40) != 0 || acrescenta_campo_texto(endereco2, 39) != 0
               ? 2
               : 0;
  });
}

int ECFEPSON_cf_abertura_txt(const char *documento, const char *nome, const char *endereco, const char *endereco2) {
  // Blank consumer data is sent first with extension 0, and only after that succeeds are the real
  // data sent with ECFEPSON_imprimir_info.
  int r = ECFEPSON_dados_consumidor(nullptr, nullptr, nullptr, nullptr, 0);
  if (r == 0) r = ECFEPSON_dados_consumidor(documento, nome, endereco, endereco2, ECFEPSON_imprimir_info);
  if (r != 0) return r;
  r = comando(0x0A01, 0, [] { return ECFEPSON_acrescenta_campo_vazio() != 0 || ECFEPSON_acrescenta_campo_vazio() != 0 ? 2 : 0; });
  Bloco &b = bloco();
  // On success the consumer identification is reset, the linkable payments are emptied and the day
  // is marked open.
  if (r == 0) {
    ECFIF_identifica_consumidor(0, nullptr);
    esvazia_vinculaveis();
    b.dia_aberto = kDiaAberto;
    marca_alterado();
    return 0;
  }
  uint8_t estado = 0;
  ECFEPSON_le_estado_do_ecf(&estado);
  // If the opening fails, states 3, 6 and 8 are treated as success; state 3 also empties the
  // linkable payments.
  if (estado == 3 || estado == 6 || estado == 8) {
    log(LOG_FALHA, "cf_abertura_txt()=%d, tratado como OK.", r);
    if (estado == 3) b.qtd_vinculaveis = 0;
    b.dia_aberto = kDiaAberto;
    marca_alterado();
    return 0;
  }
  return r;
}

int ECFIF_inicio_venda(void) {
  zera_repeticao();
  Bloco &b = bloco();
  char endereco[41];
  // The stored address is split at 40 characters: the first 40 go to the first line and the rest
  // to the second. An empty part becomes nullptr.
  std::snprintf(endereco, sizeof endereco, "%.40s", b.cons_endereco);
  const char *documento = ou_nulo(b.cons_documento), *nome = ou_nulo(b.cons_nome);
  const char *linha1 = ou_nulo(endereco), *linha2 = ou_nulo(b.cons_endereco + 40);
  const int r = ECFEPSON_cf_abertura_txt(documento, nome, linha1, linha2);
  log(LOG_FALHA, "cf_abertura_txt(%s,%s,%s)=%d.", ou_null(documento), ou_null(nome), ou_null(linha1), r);
  // A failed opening is marked for repetition.
  if (r != 0) marca_repeticao(REP_INICIO_VENDA);
  return r;
}

int ECFIF_inic_venda_txt(const char *texto) { return fpcomum::inic_venda_txt(driver, texto); }

int ECFIF_identifica_consumidor(int campo, const char *texto) {
  return fpcomum::identifica_consumidor(driver, campo, texto);
}

int ECFIF_suporta_id_consumidor(void) { return fpcomum::suporta_id_consumidor(driver); }

int ECFIF_id_aplicacao(const char *texto) {
  // The text is cleared first, so a null argument leaves no identification. Longer texts are cut
  // to 84 characters.
  g_id_aplicacao[0] = '\0';
  log(LOG_ENTRADA, "id_aplicacao(%s). ", ou_null(texto));
  if (texto == nullptr) return FALHA_ARGUMENTO;
  std::snprintf(g_id_aplicacao, sizeof g_id_aplicacao, "%s", texto);
  return 0;
}

int ECFEPSON_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                           const char *preco, const char *tributo) {
  const int r = envia_item(codigo, descricao, quantidade, unidade, preco, tributo);
  log(LOG_FALHA, "registra_item(%s,%s,%s,%s,%s,%s)=%d.", ou_null(codigo), ou_null(descricao), ou_null(quantidade),
      ou_null(unidade), ou_null(preco), ou_null(tributo), r);
  return r;
}

int ECFEPSON_registra_item_3casas(const char *codigo, const char *descricao, const char *quantidade,
                                  const char *unidade, const char *preco, const char *tributo) {
  // Items are sent only when the printer reports 3 price decimals; otherwise FALHA_GERAL is
  // returned without sending.
  if (g_casas_preco == 0 && ECFEPSON_exec_argum(0x0585, 0) == 0) g_casas_preco = resposta()[7] - '0';
  const int r = g_casas_preco == 3 ? envia_item(codigo, descricao, quantidade, unidade, preco, tributo) : FALHA_GERAL;
  log(LOG_FALHA, "registra_item_3casas(%s,%s,%s,%s,%s,%s)=%d.", ou_null(codigo), ou_null(descricao),
      ou_null(quantidade), ou_null(unidade), ou_null(preco), ou_null(tributo), r);
  return r;
}

int ECFEPSON_cf_desconto_acrescimo(int operacao, const char *valor) {
  // A non-fiscal document open takes the other command. The operation goes as the command's second
  // argument, and the value as an 11-digit numeric field.
  return comando(documento_fiscal() ? 0x0A04 : 0x0E16, operacao,
                 [valor] { return ECFEPSON_acrescenta_campo_numerico(valor, 11); });
}

static int ajuste(const char *nome, int operacao, const char *valor) {
  const int r = ECFEPSON_cf_desconto_acrescimo(operacao, valor);
  log(LOG_ENTRADA, "%s(%s)=%d.", nome, ou_null(valor), r);
  return r;
}

int ECFIF_acresc_subtot(const char *valor) { return ajuste("acresc_subtot", 7, valor); }
int ECFEPSON_acres_subtot_perc(const char *percentual) { return ajuste("acres_subtot_perc", 3, percentual); }
int ECFEPSON_desc_subtot(const char *valor) { return ajuste("desc_subtot", 6, valor); }
int ECFIF_desconto_subtot(const char *valor) { return ECFEPSON_desc_subtot(valor); }
int ECFEPSON_desc_subtot_perc(const char *percentual) { return ajuste("desc_subtot_perc", 2, percentual); }

// Only the last registered item can take a surcharge. For example, with a count of 5, item 5 is
// sent, while item 3 gets FALHA_NAO_SUPORTADO.
int ECFIF_acresc_item_pos(int item, const char *valor) {
  int itens = 0;
  int r = le_contador_itens(&itens);
  if (r == 0) {
    log(LOG_DETALHE, "RegItLib:%d.", itens);
    r = item == itens ? ECFEPSON_cf_desconto_acrescimo(5, valor) : FALHA_NAO_SUPORTADO;
  }
  log(LOG_ENTRADA, "acresc_item_pos(%d,%s)=%d.", item, ou_null(valor), r);
  return r;
}

int ECFIF_desc_item_pos(int item, const char *valor) {
  // Only logged; the printer is not asked.
  fpcomum::so_registra(driver, "desc_item_pos(%d,%s)", item, ou_null(valor));
  return FALHA_NAO_SUPORTADO;
}

int ECFIF_canc_desconto(const char *texto) {
  fpcomum::so_registra(driver, "canc_desconto(%s)", ou_null(texto));
  return FALHA_NAO_SUPORTADO;
}

int ECFIF_cancela(const char *texto) {
  fpcomum::so_registra(driver, "cancela(%s)", ou_null(texto));
  return FALHA_NAO_SUPORTADO;
}

int ECFIF_suporta_desc_item_pos(void) { return fpcomum::so_registra(driver, "suporta_desc_item_pos()"); }
int ECFIF_guarda_subtotal(const char *texto) {
  return fpcomum::so_registra(driver, "guarda_subtotal(%s)", ou_null(texto));
}
int ECFIF_imprime_total(const char *texto) { return fpcomum::so_registra(driver, "imprime_total(%s)", ou_null(texto)); }
int ECFIF_troco(const char *texto) { return fpcomum::so_registra(driver, "troco(%s)", ou_null(texto)); }
int ECFIF_cabecalho(void) { return fpcomum::so_registra(driver, "cabecalho()"); }
int ECFIF_pode_desc_item(void) { return fpcomum::pode_desc_item(driver); }
int ECFIF_pode_acres_item(void) { return fpcomum::pode_acres_item(driver); }

int ECFEPSON_cf_cancelamentos(int operacao, unsigned int numero) {
  // The number goes out as 3 digits, in the fiscal or non-fiscal variant of the command.
  return comando(documento_fiscal() ? 0x0A18 : 0x0E18, operacao,
                 [numero] { return ECFEPSON_acrescenta_3digitos(static_cast<int>(numero)); });
}

int ECFEPSON_canc_item(unsigned int item) {
  log(LOG_FALHA, "canc_item()...");
  const int r = ECFEPSON_cf_cancelamentos(4, item);
  log(LOG_ENTRADA, "canc_item(%u)=%d.", item, r);
  return r;
}

int ECFIF_canc_it_posic(unsigned int item) { return ECFEPSON_canc_item(item); }

int ECFIF_canc_cupom(void) {
  log(LOG_ENTRADA, "canc_cupom()...");
  // Sends the same operation 8 with number 0 as ECFIF_canc_anterior.
  const int r = ECFEPSON_cf_cancelamentos(8, 0);
  log(LOG_ENTRADA, "canc_cupom()=%d.", r);
  return r;
}

int ECFIF_canc_anterior(void) {
  log(LOG_ENTRADA, "canc_anterior()...");
  const int r = ECFEPSON_cf_cancelamentos(8, 0);
  log(LOG_ENTRADA, "canc_anterior()=%d.", r);
  return r;
}

int ECFIF_pode_canc_anterior(void) {
  const int r = ECFEPSON_exec_argum(0x0908, 0);
  // A failed query returns its failure. Otherwise the result is 0 when the number at field 6 is 1,
  // and 1 when it is anything else.
  const int resultado = r != 0 ? r : le_numero2(6) == 1 ? 0 : 1;
  log(LOG_ENTRADA, "pode_canc_anterior()=%d.", resultado);
  return resultado;
}

int ECFEPSON_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  int r = 0;
  // Forms 1 to 20 with a value are accepted; anything else is an argument failure.
  if (forma < 1 || forma > 20 || valor == nullptr) {
    r = FALHA_ARGUMENTO;
  } else if ((r = ECFEPSON_le_status()) == 0) {
    int codigo = 0;
    // Document 1 takes the fiscal payment. Document 8 takes the non-fiscal payment only when the
    // query does not answer 'S'. Any other document gets FALHA_GERAL.
    switch (documento_aberto()) {
      case 1: codigo = 0x0A05; break;
      case 8:
        r = ECFEPSON_exec_argum(0x0578, 0);
        if (r == 0 && resposta()[6] != 'S') codigo = 0x0E1A;
        break;
      default: r = FALHA_GERAL; break;
    }
    if (codigo != 0) {
      r = comando(codigo, 0, [&] {
        return ECFEPSON_acrescenta_2digitos(static_cast<int>(forma)) != 0 ||
                       ECFEPSON_acrescenta_campo_numerico(valor, 13) != 0 || acrescenta_campo_texto(texto1, 40) != 0 ||
                       acrescenta_campo_texto(texto2, 40) != 0
                   ? 2
                   : 0;
      });
      // The printer's own answer to this payment, not an older code kept in ECFEPSON_ultima_falha.
      const bool excedente = r == 0 && resposta()[4] == 0x0A && resposta()[5] == 0x0A;
      // Only accepted payments are recorded as linkable, and only when the answer does not carry
      // 0x0A at both bytes 4 and 5.
      if (r == 0 && !excedente) guarda_vinculavel(forma, valor);
    }
  }
  log(LOG_FALHA, "pagamento(%u,%s,%s,%s)=%d.", forma, ou_vazio(valor), ou_vazio(texto1), ou_vazio(texto2), r);
  return r;
}

int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  log(LOG_ENTRADA, "forma_de_pagamento()...");
  return ECFEPSON_pagamento(forma, valor, texto1, texto2);
}

int ECFIF_modo_multiplicacao(void) {
  const int modo = modo_multiplicacao();
  // Logs only when the mode differs from the last one logged.
  if (modo != g_multiplicacao_logada) {
    log(LOG_FALHA, "Multipl=%d(forc=%d)", modo, opcoes().multiplic & 0xFF);
    g_multiplicacao_logada = modo;
  }
  return modo;
}

int ECFEPSON_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                         const char *l5, const char *l6, const char *l7, int extensao) {
  // Waits for a closable printer before the promotional lines are sent.
  espera_para_fechar();
  const char *linhas[8] = {l0, l1, l2, l3, l4, l5, l6, l7};
  // Each of the 8 lines goes as a 50-wide field; a null line goes as an empty field.
  int r = comando(0x0A22, 0, [&linhas] {
    for (const char *l : linhas) {
      if (acrescenta_campo_texto(l, 50) != 0) return 2;
    }
    return 0;
  });
  r = tolera_falha_1(r);
  if (r != 0) return r;
  envia_id_aplicacao();
  // The identification is sent between the lines and the final command; the final command's
  // failure is filtered the same way as the lines'.
  return tolera_falha_1(ECFEPSON_exec_argum(0x0A06, extensao));
}

int ECFIF_fim_venda(void) {
  zera_repeticao();
  Bloco &b = bloco();
  const char *l[8];
  // Only used promotional lines are sent; unused ones are passed as null.
  for (int i = 0; i < 8; ++i) l[i] = b.publicidade[i].usada != 0 ? b.publicidade[i].texto : nullptr;
  int r = ECFEPSON_fecha_cupom(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], 1);
  log(LOG_FALHA, "fim_venda()=%d.", r);
  // On success the promotional lines are cleared and the non-fiscal flag reset.
  if (r == 0) {
    fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(b.publicidade), 8);
    b.cnf_aberto = 0;
    marca_alterado();
    return 0;
  }
  uint8_t estado = 0;
  ECFEPSON_le_estado_do_ecf(&estado);
  // States 1 and 2 after a failure count as closed, so the flag is reset but the promotional lines
  // are kept.
  if (estado == 1 || estado == 2) {
    log(LOG_FALHA, "fim_venda()=%d, tratado como OK.", r);
    b.cnf_aberto = 0;
    marca_alterado();
    return 0;
  }
  marca_repeticao(REP_FIM_VENDA);
  return r;
}

}  // extern "C"
