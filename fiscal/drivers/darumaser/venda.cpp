// The Daruma serial driver's sale receipt: opening with the consumer's identification, items with their
// description lines, discounts and surcharges, cancellations, payments (and the payments kept for linked
// receipts), closing with promotional lines, and the line stores.
#include <cstdio>
#include <cstring>
#include <string>

#include "darumaser_internal.h"

namespace darumaser {

namespace {

// 0xFF ends each variable-length field the receipt commands send.
constexpr uint8_t kFim = 0xFF;
// At most 30 payments are kept; when full, the oldest is dropped.
constexpr int kMaxGuardados = 30;
// The description and descriptive lines together never exceed 233 bytes.
constexpr int kMaxDescricao = 233;

// Turns null into "" for the payment log.
const char *ou_vazio(const char *t) { return t != nullptr ? t : ""; }

// True only for a non-empty text made entirely of ASCII letters and digits. "KG" passes; "M2 " and
// "" fail.
bool alfanumerico(const char *t) {
  if (t == nullptr || t[0] == '\0') return false;
  for (; *t != '\0'; ++t) {
    const char c = *t;
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// The item registration shared by the four entries.
int registra(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
             const char *preco, const char *tributo, const char *desconto, int linhas) {
  const int colunas = ECFDARUMA_colunas_ecf;
  // A zero column count or a model outside 1 to 7 is refused before anything is sent.
  if (colunas == 0 || ECFDARUMA_modelo_ecf == 0 || ECFDARUMA_modelo_ecf > 7) return FALHA_ARGUMENTO;
  Bloco &b = bloco();
  bool tem_descritivas = false;
  for (const Linha &l : b.descritivas) tem_descritivas = tem_descritivas || l.usada != 0;
  // Stored descriptive lines take the place of the caller's line count, so the count sent becomes
  // 0.
  if (linhas > 0 && tem_descritivas) linhas = 0;
  std::string a;
  // Arguments, in order: tax 2 digits, quantity 7, price 8 (stripped of leading zeros, then
  // padded, so "001299" gives "00001299"), '1', discount 11 (zeros when absent), line count 2,
  // code 14, unit 3.
  a += numerico(tributo, 2);
  a += numerico(quantidade, 7);
  a += numerico(sem_zeros(preco).c_str(), 8);
  a += '1';
  a += desconto != nullptr ? numerico(sem_zeros(desconto).c_str(), 11) : std::string(11, '0');
  // Only the last two digits of the count go: 123 gives "23", and a negative count gives "00".
  a += numerico(std::to_string(linhas < 0 ? 0 : linhas % 100).c_str(), 2);
  a += numerico(codigo, 14);
  // The shared default unit becomes "UND" when it is not alphanumeric. The item's own unit is used
  // only when it is alphanumeric.
  if (!alfanumerico(ECFDARUMA_unidade_do_item)) std::strcpy(ECFDARUMA_unidade_do_item, "UND");
  a += texto(alfanumerico(unidade) ? unidade : ECFDARUMA_unidade_do_item, 3);
  const bool superior = versao_superior();
  const int forcado = opcoes().multiplic;
  // Only on newer firmware does the multiplic option add 'T' (1) or 'A' (2 or 3), and the same
  // cases switch the command to 207.
  if (superior && forcado == 1) a += 'T';
  if (superior && (forcado == 2 || forcado == 3)) a += 'A';
  // The description, then the descriptive lines, each padded to 29 or to 29 plus whole printed lines.
  std::string d;
  // Appends converted text to the cumulative description and pads it to 29, or 29 plus whole lines
  // of the column count. With 48 columns, "ARROZ" gives 29 bytes, and a further 30-character line
  // makes 59, padded to 77. Nothing is added once 233 is reached.
  auto acrescenta = [&d, colunas](const char *t) {
    if (t == nullptr || t[0] == '\0' || d.size() >= kMaxDescricao) return;
    std::string s;
    for (const char *p = t; *p != '\0'; ++p) s += static_cast<char>(ECFIF_ajusta_carac(static_cast<uint8_t>(*p)));
    d += s;
    size_t alvo = 29;
    while (d.size() > alvo) alvo += static_cast<size_t>(colunas);
    d.resize(alvo, ' ');
    if (d.size() > kMaxDescricao) d.resize(kMaxDescricao);
  };
  const char *desc = descricao != nullptr ? descricao : "";
  while (*desc == ' ') ++desc;
  acrescenta(desc);
  for (const Linha &l : b.descritivas) {
    if (l.usada != 0) acrescenta(l.texto);
  }
  a += d;
  a += static_cast<char>(kFim);
  // The descriptive lines are cleared before sending, so they are gone even when the command
  // fails.
  fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(b.descritivas), 4);
  return executa('F', superior && forcado >= 1 && forcado <= 3 ? 207 : 201, a.c_str());
}

// The document open by information "056": '0' none, '1' fiscal, '2' non-fiscal, '3' linked, '4' report; 0 when
// the read failed (*r holds its failure).
char documento(int *r) {
  *r = ECFDARUMA_executa_leitura("056");
  // The sixth character of the answer is the document kind.
  return *r == 0 ? resposta()[5] : 0;
}

int ajuste_item(int item, const char *valor, char tipo) {
  if (valor == nullptr) return FALHA_ARGUMENTO;
  if (item < 0) {
    // A negative item means the last one, read as the three characters after the first five of
    // answer "058".
    const int r = ECFDARUMA_executa_leitura("058");
    if (r != 0) return r;
    item = std::atoi(std::string(resposta() + 5, 3).c_str());
  }
  if (item < 1 || item > 999) return FALHA_ARGUMENTO;
  char n[4];
  std::snprintf(n, sizeof n, "%03d", item);
  // Item 7 with "0150" as a discount gives "007" "1" "00000000150".
  const std::string a = std::string(n) + tipo + numerico(sem_zeros(valor).c_str(), 11);
  return executa('F', 202, a.c_str());
}

void guarda_pagamento(unsigned forma, const char *valor) {
  // An out-of-range form, an empty value or a failed "026" read keeps nothing, with no error
  // reported.
  if (forma < 1 || forma > 20 || valor == nullptr || valor[0] == '\0') return;
  if (ECFDARUMA_executa_leitura("026") != 0) return;
  Bloco &b = bloco();
  if (b.qtd_guardados >= kMaxGuardados) {
    // When full, entries shift down one place, dropping the oldest so the new one goes last.
    std::memmove(&b.guardados[0], &b.guardados[1], sizeof(Guardado) * (kMaxGuardados - 1));
    b.qtd_guardados = kMaxGuardados - 1;
  }
  Guardado &g = b.guardados[b.qtd_guardados];
  std::memset(&g, 0, sizeof g);
  g.forma = static_cast<int32_t>(forma);
  // Six characters after the first five of the "026" answer are kept in coo, with the value as 12
  // digits.
  std::memcpy(g.coo, resposta() + 5, 6);
  const std::string v = numerico(valor, 12);
  std::memcpy(g.valor, v.c_str(), 12);
  ++b.qtd_guardados;
  marca_alterado();
}

char *campo_consumidor(int campo) {
  Bloco &b = bloco();
  // Field 1 is the document and 2 the name; any other number gives the address.
  return campo == 1 ? b.cons_documento : campo == 2 ? b.cons_nome : b.cons_endereco;
}

}  // namespace

// "000" gives "", which the payment treats as a zero amount.
std::string sem_zeros(const char *valor) {
  if (valor == nullptr) return "";
  while (*valor == '0') ++valor;
  return valor;
}

// Keeps the rightmost digits when too long, pads zeros on the left and turns spaces into zeros.
// "1234567" at width 4 gives "4567", " 12" at width 5 gives "00012", and null gives all zeros.
std::string numerico(const char *t, int largura) {
  std::string s = t != nullptr ? t : "";
  if (static_cast<int>(s.size()) > largura) s = s.substr(s.size() - static_cast<size_t>(largura));
  s.insert(0, static_cast<size_t>(largura) - s.size(), '0');
  for (char &c : s) {
    if (c == ' ') c = '0';
  }
  return s;
}

// Pads with spaces or cuts to exactly the width.
std::string texto(const char *t, int largura) {
  std::string s = t != nullptr ? t : "";
  s.resize(static_cast<size_t>(largura), ' ');
  return s;
}

std::string campos_consumidor(const char *documento_, const char *nome, const char *endereco) {
  std::string a;
  const char *const c[3] = {documento_, nome, endereco};
  const int larguras[3] = {20, 30, 75};
  for (int i = 0; i < 3; ++i) {
    // Only given fields are padded (20, 30, 75), but each is followed by 0xFF. Three empty fields
    // therefore send just three 0xFF bytes.
    if (c[i] != nullptr && c[i][0] != '\0') a += texto(c[i], larguras[i]);
    a += static_cast<char>(kFim);
  }
  return a;
}

const char *consumidor(int campo) {
  const char *c = campo_consumidor(campo);
  // An empty stored field is reported as null.
  return c[0] != '\0' ? c : nullptr;
}

void limpa_consumidor() { ECFIF_identifica_consumidor(0, nullptr); }

std::string linhas_de_fechamento(const char *const linhas[8]) {
  std::string a;
  const int colunas = ECFDARUMA_colunas_ecf;
  for (int i = 0; i < 8; ++i) {
    const char *t = linhas[i];
    if (t == nullptr) continue;
    int limite = colunas;
    // A leading '!' sends byte 14, is dropped, and halves the limit. With 48 columns, "!PROMO"
    // gives 14, "PROMO", '\n'.
    if (t[0] == '!') {
      a += static_cast<char>(14);
      ++t;
      limite = colunas / 2;
    }
    const int n = static_cast<int>(std::strlen(t));
    a.append(t, static_cast<size_t>(n < limite ? n : limite));
    // Only a line shorter than its limit gets '\n'; a full-width or cut line gets none.
    if (n < limite) a += '\n';
  }
  a += static_cast<char>(kFim);
  return a;
}

void textos_promocionais(const char *linhas[8]) {
  const Bloco &b = bloco();
  // Unused promotional lines become null and are skipped by linhas_de_fechamento.
  for (int i = 0; i < 8; ++i) linhas[i] = b.publicidade[i].usada != 0 ? b.publicidade[i].texto : nullptr;
}

void limpa_publicidade() { fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(bloco().publicidade), 8); }

char *campo_do_consumidor(int campo) { return campo_consumidor(campo); }

}  // namespace darumaser

using namespace darumaser;

extern "C" {

int ECFDARUMA_inicia_cf(const char *documento_, const char *nome, const char *endereco) {
  const int r = executa('F', 200, campos_consumidor(documento_, nome, endereco).c_str());
  log(LOG_FALHA, "inicio_venda(%s,%s,%s)=%d.", ou_null(documento_), ou_null(nome), ou_null(endereco), r);
  // Only a receipt that opened clears the stored consumer and the kept payments, and marks the day
  // open.
  if (r == 0) {
    limpa_consumidor();
    Bloco &b = bloco();
    std::memset(b.guardados, 0, sizeof b.guardados);
    b.qtd_guardados = 0;
    b.dia_aberto = DIA_ABERTO;
    marca_alterado();
  }
  return r;
}

int ECFIF_inicio_venda(void) {
  log(LOG_DETALHE, "inicio_venda()...");
  return ECFDARUMA_inicia_cf(consumidor(1), consumidor(2), consumidor(3));
}

int ECFIF_inic_venda_txt(const char *texto_) {
  log(LOG_DETALHE, "inic_venda_txt(%s)", ou_null(texto_));
  const char *doc = consumidor(1);
  // The text stands in for the document only when no document is stored.
  return ECFDARUMA_inicia_cf(doc != nullptr ? doc : texto_, consumidor(2), consumidor(3));
}

int ECFIF_identifica_consumidor(int campo, const char *texto_) {
  fpcomum::identifica_consumidor(driver, campo, texto_);
  // Always returns 0.
  return 0;
}

int ECFIF_suporta_id_consumidor(void) {
  log(LOG_DETALHE, "suporta_id_consumidor()");
  return 1;
}

int ECFDARUMA_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                            const char *preco, const char *tributo) {
  const int r = registra(codigo, descricao, quantidade, unidade, preco, tributo, nullptr, 0);
  log(LOG_FALHA, "registra_item(%s,%s,%s,%s,%s,%s)=%d.", ou_null(codigo), ou_null(descricao), ou_null(quantidade),
      ou_null(unidade), ou_null(preco), ou_null(tributo), r);
  return r;
}

int ECFDARUMA_registra_item_desc(const char *codigo, const char *descricao, const char *quantidade,
                                 const char *unidade, const char *preco, const char *tributo, const char *desconto) {
  const int r =
      registra(codigo, descricao, quantidade, unidade, preco, tributo, desconto != nullptr ? desconto : "", 0);
  log(LOG_FALHA, "registra_item_desc(%s,%s,%s,%s,%s,%s,%s)=%d.", ou_null(codigo), ou_null(descricao),
      ou_null(quantidade), ou_null(unidade), ou_null(preco), ou_null(tributo), ou_null(desconto), r);
  return r;
}

int ECFDARUMA_registra_nl_item(const char *codigo, const char *descricao, const char *quantidade,
                               const char *unidade, const char *preco, const char *tributo, int linhas) {
  const int r = registra(codigo, descricao, quantidade, unidade, preco, tributo, nullptr, linhas);
  log(LOG_FALHA, "registra_nl_item(%s,%s,%s,%s,%s,%s,%d)=%d.", ou_null(codigo), ou_null(descricao),
      ou_null(quantidade), ou_null(unidade), ou_null(preco), ou_null(tributo), linhas, r);
  return r;
}

int ECFDARUMA_registra_nl_it_desc(const char *codigo, const char *descricao, const char *quantidade,
                                  const char *unidade, const char *preco, const char *tributo, int linhas,
                                  const char *desconto) {
  const int r =
      registra(codigo, descricao, quantidade, unidade, preco, tributo, desconto != nullptr ? desconto : "", linhas);
  log(LOG_FALHA, "registra_nl_it_desc(%s,%s,%s,%s,%s,%s,%s,%d)=%d.", ou_null(codigo), ou_null(descricao),
      ou_null(quantidade), ou_null(unidade), ou_null(preco), ou_null(tributo), ou_null(desconto), linhas, r);
  return r;
}

int ECFDARUMA_desc_item(int item, const char *valor) {
  log(LOG_DETALHE, "desc_item(%d,%s).", item, ou_null(valor));
  // Discounts use type '1' and surcharges '3'.
  return ajuste_item(item, valor, '1');
}

int ECFIF_desc_item_pos(int item, const char *valor) {
  const int r = ajuste_item(item, valor, '1');
  log(LOG_FALHA, "desc_item_pos(%d:%s)=%d.", item, ou_null(valor), r);
  return r;
}

int ECFIF_acresc_item_pos(int item, const char *valor) {
  const int r = ajuste_item(item, valor, '3');
  log(LOG_FALHA, "acresc_item_pos(%d:%s)=%d.", item, ou_null(valor), r);
  return r;
}

int ECFDARUMA_cf_desconto_acrescimo(int operacao, const char *texto_) {
  int r = 0;
  // The open document is read first, so an invalid operation still costs a read. A fiscal receipt
  // uses 206 and a non-fiscal one 223; any other document gives FALHA_GERAL.
  const char d = documento(&r);
  if (r != 0) return r;
  int numero = 0;
  if (d == '1') numero = 206;
  else if (d == '2') numero = 223;
  else return FALHA_GERAL;
  if (operacao < 0 || operacao > 3) return FALHA_ARGUMENTO;
  // The operation digit (0 percent discount, 1 discount, 2 percent surcharge, 3 surcharge) is
  // followed by the 12-digit value.
  const std::string a = std::to_string(operacao) + numerico(sem_zeros(texto_).c_str(), 12);
  return executa('F', numero, a.c_str());
}

int ECFDARUMA_desc_subtot_perc(const char *texto_) {
  const int r = ECFDARUMA_cf_desconto_acrescimo(0, texto_);
  log(LOG_DETALHE, "desc_subtot_perc(%s)=%d.", ou_null(texto_), r);
  return r;
}

int ECFDARUMA_desc_subtot(const char *texto_) {
  const int r = ECFDARUMA_cf_desconto_acrescimo(1, texto_);
  log(LOG_DETALHE, "desconto_subtot(%s)=%d.", ou_null(texto_), r);
  return r;
}

int ECFIF_desconto_subtot(const char *texto_) {
  log(LOG_DETALHE, "desconto_subtot()...");
  return ECFDARUMA_desc_subtot(texto_);
}

int ECFDARUMA_acres_subtot_perc(const char *texto_) {
  const int r = ECFDARUMA_cf_desconto_acrescimo(2, texto_);
  log(LOG_DETALHE, "acres_subtot_perc(%s)=%d.", ou_null(texto_), r);
  return r;
}

int ECFIF_acresc_subtot(const char *texto_) {
  const int r = ECFDARUMA_cf_desconto_acrescimo(3, texto_);
  log(LOG_DETALHE, "acresc_subtot(%s)=%d.", ou_null(texto_), r);
  return r;
}

int ECFDARUMA_canc_item(unsigned int item) {
  log(LOG_FALHA, "canc_item()...");
  int r = 0;
  const char d = documento(&r);
  if (r == 0) {
    char n[8];
    // Only the last three digits go: 1234 gives "234".
    std::snprintf(n, sizeof n, "%03u", item % 1000);
    if (d == '1') r = executa('F', 203, n);
    else if (d == '2') r = executa('F', 221, n);
    else r = FALHA_GERAL;
  }
  log(LOG_DETALHE, "canc_item(%u)=%d.", item, r);
  return r;
}

int ECFIF_canc_it_posic(unsigned int item) {
  log(LOG_DETALHE, "canc_it_posic(%u)", item);
  return ECFDARUMA_canc_item(item);
}

int ECFIF_imprime_total(const char *texto_) {
  log(LOG_DETALHE, "imprime_total(%s)", ou_null(texto_));
  const int r = ECFDARUMA_executa_leitura("057");
  if (r != 0) return r;
  const char f = resposta()[5];
  // A zero subtotal discount is sent only when answer "057" has '1', or '5' with at least three
  // non-fiscal totalizers; otherwise nothing is sent.
  if (f == '1' || (f == '5' && bloco().numero_cnf >= 3)) return ECFDARUMA_desc_subtot("0");
  return 0;
}

int ECFDARUMA_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  if (forma < 1 || forma > 20 || valor == nullptr || ECFDARUMA_colunas_ecf == 0) return FALHA_ARGUMENTO;
  Bloco &b = bloco();
  const std::string v = sem_zeros(valor);
  // A zero amount sends nothing, closes the non-fiscal flag and succeeds.
  if (v.empty()) {
    log(LOG_FALHA, "forma_de_pagamento() com valor zero, tratado como OK.");
    b.cnf_aberto = 0;
    marca_alterado();
    return 0;
  }
  int r = 0;
  const char d = documento(&r);
  if (r != 0) return r;
  int numero = 0;
  if (d == '1') {
    numero = 209;
  } else if (d != '2' && b.cnf_aberto != 1) {
    return FALHA_GERAL;
  } else if (b.numero_cnf < 3) {
    return 0;
  } else {
    numero = 225;
  }
  char f[4];
  std::snprintf(f, sizeof f, "%02u", forma);
  // Only the last 12 digits of a longer value go. Each given text line is padded to the column
  // count, and the two together are cut to 84.
  std::string a = std::string(f) + numerico(v.size() > 12 ? v.substr(v.size() - 12).c_str() : v.c_str(), 12);
  std::string linhas;
  for (const char *t : {texto1, texto2}) {
    if (t != nullptr && t[0] != '\0') linhas += texto(t, ECFDARUMA_colunas_ecf);
  }
  if (linhas.size() > 84) linhas.resize(84);
  a += linhas;
  a += static_cast<char>(kFim);
  r = executa('F', numero, a.c_str());
  log(LOG_FALHA, "pagamento(%u,%s,%s,%s)=%d.", forma, valor, ou_vazio(texto1), ou_vazio(texto2), r);
  // FALHA_GERAL with printer error 119 is counted as success.
  if (r == FALHA_GERAL && ultimo_erro() == 119) {
    log(LOG_FALHA, "forma_de_pagamento()=%d, tratado como OK.", r);
    r = 0;
  }
  // Payments are kept only when the linked-form index is set and this form is at or above it.
  if (r == 0 && ECFDARUMA_indice_fpag_vinc > 0 && static_cast<int>(forma) >= ECFDARUMA_indice_fpag_vinc) {
    guarda_pagamento(forma, v.c_str());
  }
  return r;
}

int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  log(LOG_DETALHE, "forma_de_pagamento()...");
  return ECFDARUMA_pagamento(forma, valor, texto1, texto2);
}

int ECFDARUMA_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                          const char *l5, const char *l6, const char *l7) {
  const char *const linhas[8] = {l0, l1, l2, l3, l4, l5, l6, l7};
  // The closing command's arguments are "0" and the closing lines.
  return executa('F', 210, ("0" + linhas_de_fechamento(linhas)).c_str());
}

int ECFIF_fim_venda(void) {
  // A pending closing is cleared before trying again.
  zera_pendente();
  log(LOG_FALHA, "fim_venda()...");
  const char *l[8];
  textos_promocionais(l);
  int r = ECFDARUMA_fecha_cupom(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
  log(LOG_FALHA, "fim_venda()=%d.", r);
  Bloco &b = bloco();
  if (r == 0) {
    // Promotional lines are cleared only after success, so a retried closing prints them again.
    limpa_publicidade();
    b.cnf_aberto = 0;
    marca_alterado();
    return 0;
  }
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  // After a failure, printer states 1 and 2 count as closed. Any other state leaves PEND_FIM_VENDA
  // marked.
  if (estado == 1 || estado == 2) {
    log(LOG_FALHA, "fim_venda()=%d, tratado como OK.", r);
    b.cnf_aberto = 0;
    marca_alterado();
    return 0;
  }
  marca_pendente(PEND_FIM_VENDA);
  return r;
}

int ECFIF_canc_cupom(void) {
  log(LOG_DETALHE, "canc_cupom()");
  return executa('F', 211);
}

int ECFIF_canc_anterior(void) {
  log(LOG_DETALHE, "canc_anterior()");
  // Cancelling the previous receipt sends the same F211 as cancelling the current one.
  return executa('F', 211);
}

int ECFIF_cabecalho(void) {
  log(LOG_DETALHE, "cabecalho()");
  // Nothing is sent; it always returns 0.
  return 0;
}

int ECFIF_descritivo(int linha, const char *texto_) {
  // Stores a descriptive line for the next item registration, which sends and clears them.
  return fpcomum::descritivo(driver, reinterpret_cast<uint8_t *>(bloco().descritivas), linha, texto_);
}

int ECFIF_publicit(int linha, const char *texto_) {
  // Stores a promotional line that fim_venda prints on closing.
  return fpcomum::publicit(driver, reinterpret_cast<uint8_t *>(bloco().publicidade), linha, texto_);
}

FPSERIAL_RESPOSTAS_FIXAS_DA_VENDA(LOG_DETALHE)
int ECFIF_canc_desconto(const char *texto_) { return fpcomum::canc_desconto(driver, texto_); }
int ECFIF_cancela(const char *texto_) { return fpcomum::cancela(driver, texto_); }
int ECFIF_guarda_subtotal(const char *texto_) {
  return fpcomum::so_registra(driver, "guarda_subtotal(%s)", ou_null(texto_));
}
int ECFIF_troco(const char *texto_) { return fpcomum::so_registra(driver, "troco(%s)", ou_null(texto_)); }
int ECFIF_consiste_linha(const char *texto_) {
  return fpcomum::so_registra(driver, "consiste_linha(%s)", ou_null(texto_));
}

}  // extern "C"
