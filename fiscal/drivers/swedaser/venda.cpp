// The Sweda driver's sale receipt: opening with the consumer's document, items with their descriptive lines and
// the three-decimal layout, discounts, surcharges and cancellations, payments, and the closing with the
// promotional lines.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "swedaser_internal.h"

namespace swedaser {

namespace {

// Builds the argument text of each sale command and sends it through the shared exec helpers,
// choosing layouts by family: eh_antiga families get shorter arguments or none, de_110 families
// use "0000" prefixes, and item-position adjustments exist only on 1.15. State kept between calls
// lives in SWLOCAL_d: the consumer's document, name and address, up to 5 descriptive lines for the
// next item, and up to 8 promotional lines for the closing. ECFIF_fim_venda records in
// ECFSWAUX_o_que_repetir what to replay after a failed closing, and keeps the promotional lines
// until a closing succeeds.
constexpr int kMaxItem = 184;
// Indexed by the count of significant code digits, 1 to 14, each entry is the description length a
// cut item keeps. Codes with 0 or more than 14 significant digits are never cut.
constexpr int kCorte[14] = {17, 17, 17, 17, 20, 20, 18, 18, 16, 16, 15, 16, 16, 16};

// Families from 1.A on in the Parts' contrast with 0.2 and 0.3 (1.0x among them).
bool nova() { return !eh_antiga(); }
bool de_110() { return a_partir_de(ECFSW_FAMILIA_1_10); }
// Returns 0 (no wait) when ECFSW_FLAG_SEM_ESPERA_VENDA is set, and ECFSW_deve_esperar otherwise.
int modo_venda() { return (ECFSW_flags & ECFSW_FLAG_SEM_ESPERA_VENDA) != 0 ? 0 : ECFSW_deve_esperar; }

// A text right-aligned in n, its last characters when longer, blanks turned into "0".
std::string zeros(const char *texto, size_t n) {
  // Null counts as empty. zeros("12 3", 6) pads to "  12 3" and gives "001203", while
  // zeros("1234567", 4) keeps "4567".
  std::string t = texto != nullptr ? texto : "";
  if (t.size() > n) t = t.substr(t.size() - n);
  t = std::string(n - t.size(), ' ') + t;
  for (char &c : t) {
    if (c == ' ') c = '0';
  }
  return t;
}
// A text left-aligned in n, cut or blank-padded.
std::string brancos(const std::string &t, size_t n) {
  std::string r = t.substr(0, n);
  r.resize(n, ' ');
  return r;
}

// Returns the end of the printed line that holds position c, where the first line has 24 columns
// and later ones 40. c = 30 gives 24 + (6 + 39) / 40 * 40 = 64, while c = 24 stays 24 and 0 stays
// 0.
int fronteira(int c) {
  if (c == 0) return 0;
  if (c <= 24) return 24;
  return 24 + (c - 24 + 39) / 40 * 40;
}

// The item text: the description and the descriptive lines in use, each line on a printed line of its own.
std::string compoe(const char *descricao) {
  std::string t;
  // A descriptive line starts at the next boundary, padded with blanks up to it, and leading
  // blanks of a first line are skipped. The description joins existing text with one blank unless
  // the text already ends at a boundary. Nothing grows past kMaxItem characters.
  auto acrescenta = [&](const char *texto, bool linha) {
    if (texto == nullptr || texto[0] == '\0') return;
    if (linha) {
      if (t.empty()) {
        while (*texto == ' ') ++texto;
        if (*texto == '\0') return;
      }
      const int f = fronteira(static_cast<int>(t.size()));
      if (f <= kMaxItem) t.resize(static_cast<size_t>(f), ' ');
    } else if (!t.empty() && fronteira(static_cast<int>(t.size())) != static_cast<int>(t.size()) &&
               static_cast<int>(t.size()) < kMaxItem) {
      t += ' ';
    }
    for (const char *p = texto; *p != '\0' && static_cast<int>(t.size()) < kMaxItem; ++p) t += *p;
  };
  // Bit 0 of ECFSW_coment_antes puts the descriptive lines before the description. With it clear,
  // "ARROZ", "TIPO 1" and "5 KG" give "ARROZ" padded to 24, "TIPO 1" padded to 64, then "5 KG": 68
  // characters in all.
  const bool antes = (ECFSW_coment_antes & 1) != 0;
  auto linhas = [&] {
    for (const ECFSW_LINHA &l : SWLOCAL_d.descritivas) {
      if (l.usada != 0) acrescenta(l.texto, true);
    }
  };
  if (antes) linhas();
  acrescenta(descricao, false);
  if (!antes) linhas();
  return t;
}

// Counts the digits after the leading zeros: "0000000012345" gives 5, and null gives 0.
size_t significativos(const char *codigo) {
  const char *p = codigo != nullptr ? codigo : "";
  while (*p == '0') ++p;
  return std::strlen(p);
}

// The printer's refusal of an open document closing, when its state shows none open, counts as done.
bool estado_livre() {
  uint8_t e = 0;
  // A failed state read counts as a document still open.
  return ECFSW_le_estado_do_ecf(&e) == 0 && (e == 1 || e == 2);
}

const char *linha_em_uso(const ECFSW_LINHA &l) { return l.usada != 0 ? l.texto : nullptr; }

}  // namespace

}  // namespace swedaser

using namespace swedaser;

extern "C" {

int ECFIF_inicio_venda(void) {
  LOGA(LOG_DETALHE, "inicio_venda()...");
  // Only nova families take the stored document as argument, and it is not cleared here.
  const char *doc = SWLOCAL_d.consumidor_doc[0] != '\0' && nova() ? SWLOCAL_d.consumidor_doc : nullptr;
  return ECFSW_exec_espera1(17, doc, modo_venda());
}

int ECFIF_inic_venda_txt(const char *texto) {
  LOGA(LOG_DETALHE, "inic_venda_txt(%s)...", fpcomum::ou_null(texto));
  int r;
  if (nova()) {
    // The stored document takes precedence over texto. Once the receipt opens, all three consumer
    // fields are cleared so the document serves one receipt; a non-zero result from that clearing
    // is only logged.
    const char *doc = SWLOCAL_d.consumidor_doc[0] != '\0' ? SWLOCAL_d.consumidor_doc : texto;
    r = ECFSW_exec_espera1(17, doc, modo_venda());
    if (r == 0) {
      const int c = ECFIF_identifica_consumidor(0, nullptr);
      if (c != 0) LOGA(LOG_RESULTADO, "inic_venda_txt(%s)=%d, tratado como OK.", fpcomum::ou_null(texto), c);
    }
  } else {
    r = ECFSW_exec_espera(17, nullptr);
  }
  LOGA(LOG_DETALHE, "inic_venda_txt(%s)=%d.", fpcomum::ou_null(texto), r);
  return r;
}

int ECFIF_identifica_consumidor(int campo, const char *texto) {
  LOGA(LOG_RESULTADO, "identifica_consumidor(%d,%s).", campo, fpcomum::ou_null(texto));
  const char *t = texto != nullptr ? texto : "";
  switch (campo) {
    case 0:
      SWLOCAL_d.consumidor_doc[0] = SWLOCAL_d.consumidor_nome[0] = SWLOCAL_d.consumidor_endereco[0] = '\0';
      break;
    case 1: ECFSWAUX_copia_string(SWLOCAL_d.consumidor_doc, t, sizeof SWLOCAL_d.consumidor_doc); break;
    case 2: ECFSWAUX_copia_string(SWLOCAL_d.consumidor_nome, t, sizeof SWLOCAL_d.consumidor_nome); break;
    case 3: ECFSWAUX_copia_string(SWLOCAL_d.consumidor_endereco, t, sizeof SWLOCAL_d.consumidor_endereco); break;
    // Other field numbers are ignored and leave the stored data unmarked.
    default: return 0;
  }
  marca_alterado();
  return 0;
}

int ECFIF_suporta_id_consumidor(void) {
  LOGA(LOG_DETALHE, "suporta_id_consumidor()");
  return 1;
}

int ECFIF_descritivo(int linha, const char *texto) {
  LOGA(LOG_DETALHE, "descritivo(%d,%s)", linha, fpcomum::ou_null(texto));
  ECFSWAUX_guarda_linha(SWLOCAL_d.descritivas, 5, linha, texto);
  return 0;
}

int ECFIF_publicit(int linha, const char *texto) {
  LOGA(LOG_RESULTADO, "publicit(%d,%s)", linha, fpcomum::ou_null(texto));
  ECFSWAUX_guarda_linha(SWLOCAL_d.publicidade, 8, linha, texto);
  return 0;
}

int ECFSW_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *preco,
                        const char *total, const char *tributo, int corta) {
  const long long q = std::atoll(quantidade != nullptr ? quantidade : "0");
  const long long p = std::atoll(preco != nullptr ? preco : "0");
  const long long v = std::atoll(total != nullptr ? total : "0");
  // Three decimals are used when price times quantity does not give the total. Quantity 1000,
  // price 1234 and total 1235 give 1234 against 1235, so the price gets a trailing "0" after 8
  // digits and the description a leading "~".
  const bool tres_casas = p * q / 1000 != v;
  std::string texto = compoe(descricao);
  const size_t n = significativos(codigo);
  // The cut needs a cut request, a quantity of exactly 1000 and both size settings non-zero;
  // trailing blanks do not count towards the length.
  if (corta != 0 && q == 1000 && ECFSW_tammin_descr != 0 && ECFSW_maxperda_descr != 0) {
    size_t l = texto.size();
    while (l > 0 && texto[l - 1] == ' ') --l;
    if (n >= 1 && n <= 14) {
      const int t = kCorte[n - 1];
      const int L = static_cast<int>(l);
      // The text is cut only if it is longer than both the minimum and the code's length, loses no
      // more than ECFSW_maxperda_descr characters, and still keeps at least the minimum.
      if (L > ECFSW_tammin_descr && L > t && L - t <= ECFSW_maxperda_descr && t >= ECFSW_tammin_descr) {
        texto.resize(static_cast<size_t>(t));
      }
    }
  }
  const size_t primeira = tres_casas ? 23 : 24;
  const std::string linha1 = texto.substr(0, primeira);
  const std::string resto = texto.size() > primeira ? texto.substr(primeira) : "";
  std::string a = zeros(codigo, 13) + zeros(quantidade, 7);
  a += tres_casas ? zeros(preco, 8) + "0" : zeros(preco, 9);
  a += zeros(total, 12);
  a += tres_casas ? "~" + brancos(linha1, 23) : brancos(linha1, 24);
  a += brancos(tributo != nullptr ? tributo : "", 3);
  // Text past the first line goes in 40-column lines, at most four (160 columns), and is left out
  // entirely on 0.2. A 44-character rest takes 80 columns.
  if (corta == 0 || !resto.empty()) {
    if (!resto.empty() && !eh_0_2()) {
      const size_t linhas = (resto.size() + 39) / 40;
      a += brancos(resto, linhas * 40 > 160 ? 160 : linhas * 40);
    }
  } else if (q == 1000) {
    const char *tamanho = n <= 4 ? "04" : n <= 6 ? "06" : n <= 8 ? "08" : n <= 10 ? "10" : eh_antiga() ? "10" : "13";
    a += tamanho;
  }
  // The descriptive lines are cleared before sending, whatever the result.
  ECFSWAUX_limpa_linhas(SWLOCAL_d.descritivas, 5);
  // Under ECFSW_FLAG_ITEM_LONGO, an argument longer than 120 is preceded by command 28, with the
  // time-out held at 30 for that command alone. Its result is not checked.
  if ((ECFSW_flags & ECFSW_FLAG_ITEM_LONGO) != 0 && a.size() > 120) {
    const int32_t timeout = ECFSW_timeout;
    ECFSW_timeout = 30;
    ECFSW_exec(28);
    ECFSW_timeout = timeout;
  }
  const bool antiga = eh_antiga();
  int r = 0;
  // A result of 2 is tried once more after a one-unit sleep, and eh_antiga families also sleep
  // before each send.
  for (int tentativa = 0; tentativa < 2; ++tentativa) {
    if (tentativa > 0) ECFSW_dorme(1);
    if (!antiga) {
      r = ECFSW_exec_espera1(1, a.c_str(), modo_venda());
    } else {
      ECFSW_dorme(1);
      r = ECFSW_exec_espera2(1, a.c_str(), 4, (ECFSW_flags & ECFSW_FLAG_SEM_ESPERA_VENDA) != 0 ? 0 : ECFSW_deve_esperar);
    }
    if (r != 2) break;
  }
  LOGA(LOG_RESULTADO, "registra_item(%s,%s,%s,%s,%s,%s,%d)=%d.", fpcomum::ou_null(codigo), fpcomum::ou_null(descricao),
       fpcomum::ou_null(quantidade), fpcomum::ou_null(preco), fpcomum::ou_null(total), fpcomum::ou_null(tributo), corta,
       r);
  return r;
}

int ECFSW_desconta(const char *valor) {
  LOGA(LOG_DETALHE, "desconta(%s)...", fpcomum::ou_null(valor));
  // "25" gives "0000000000000025" on de_110 families, and ten blanks then "000000000025" on the
  // others.
  const std::string a = (de_110() ? "0000" : std::string(10, ' ')) + zeros(valor, 12);
  const int r = ECFSW_exec_espera(2, a.c_str());
  LOGA(LOG_RESULTADO, "desconta(%s)=%d.", fpcomum::ou_null(valor), r);
  return r;
}

}  // extern "C"

namespace {

int ajuste_posicional(int comando, const char *nome, int item, const char *valor) {
  // Other families get 15, and nothing is sent.
  if (!eh_1_15()) return 15;
  char numero[8];
  // Item numbers are taken modulo 1000, right-aligned in 3 and zero-filled: 1 gives "001" and 1234
  // gives "234".
  std::snprintf(numero, sizeof numero, "%3d", item % 1000);
  const std::string a = "0000" + zeros(valor, 12) + zeros(numero, 3);
  const int r = ECFSW_exec_espera(comando, a.c_str());
  LOGA(LOG_RESULTADO, "%s(%d:%s)=%d.", nome, item, fpcomum::ou_null(valor), r);
  return r;
}

}  // namespace

extern "C" {

int ECFIF_desc_item_pos(int item, const char *valor) { return ajuste_posicional(2, "desc_item_pos", item, valor); }
int ECFIF_acresc_item_pos(int item, const char *valor) { return ajuste_posicional(60, "acresc_item_pos", item, valor); }

int ECFIF_pode_acres_item(void) {
  LOGA(LOG_DETALHE, "pode_acres_item()");
  return eh_1_15() ? 0 : 1;
}

int ECFIF_suporta_desc_item_pos(void) {
  LOGA(LOG_DETALHE, "suporta_desc_item_pos()");
  return eh_1_15() ? 1 : 0;
}

int ECFIF_pode_desc_item(void) {
  LOGA(LOG_DETALHE, "pode_desc_item()");
  return 0;
}

int ECFIF_pode_canc_anterior(void) {
  LOGA(LOG_DETALHE, "pode_canc_anterior()");
  return 0;
}

int ECFIF_acresc_subtot(const char *valor) {
  if (!eh_1_15()) return 15;
  const char *v = valor != nullptr ? valor : "";
  while (*v == '0') ++v;
  const std::string a = "510000" + zeros(v, 11) + "S";
  const int r = ECFSW_exec_espera(11, a.c_str());
  LOGA(LOG_DETALHE, "acresc_subtot(%s)=%d.", fpcomum::ou_null(valor), r);
  return r;
}

int ECFSW_desc_subtot(const char *valor) {
  LOGA(LOG_DETALHE, "desc_subtot(%s)...", fpcomum::ou_null(valor));
  std::string a;
  // de_110 families get a "0000" prefix and "S", other nova families get ten blanks and "S", and
  // eh_antiga ones get ten blanks only.
  if (de_110()) {
    a = "0000" + zeros(valor, 12) + "S";
  } else if (nova()) {
    a = std::string(10, ' ') + zeros(valor, 12) + "S";
  } else {
    a = std::string(10, ' ') + zeros(valor, 12);
  }
  const int r = ECFSW_exec_espera(3, a.c_str());
  LOGA(LOG_RESULTADO, "desc_subtot(%s)=%d.", fpcomum::ou_null(valor), r);
  return r;
}

int ECFIF_desconto_subtot(const char *valor) {
  LOGA(LOG_DETALHE, "desconto_subtot()...");
  return ECFSW_desc_subtot(valor);
}

int ECFSW_canc_item(unsigned int item) {
  LOGA(LOG_RESULTADO, "canc_item()...");
  int r;
  if (nova()) {
    // nova families send the item's last three digits, 7 as "007"; eh_antiga ones send no
    // argument.
    char a[4] = {static_cast<char>('0' + item / 100 % 10), static_cast<char>('0' + item / 10 % 10),
                 static_cast<char>('0' + item % 10), '\0'};
    r = ECFSW_exec_espera(4, a);
  } else {
    r = ECFSW_exec_espera(4, nullptr);
  }
  LOGA(LOG_DETALHE, "canc_item(%u)=%d.", item, r);
  return r;
}

int ECFIF_canc_it_posic(unsigned int item) {
  LOGA(LOG_DETALHE, "canc_it_posic(%u)", item);
  return ECFSW_canc_item(item);
}

int ECFIF_canc_anterior(void) {
  LOGA(LOG_DETALHE, "canc_anterior()");
  return ECFSW_exec_espera1(5, nullptr, 2);
}

int ECFIF_canc_cupom(void) {
  LOGA(LOG_DETALHE, "canc_cupom()");
  return ECFSW_exec_espera(5, nullptr);
}

int ECFSW_pagamento(int forma, const char *valor, const char *texto) {
  char numero[16];
  std::snprintf(numero, sizeof numero, "%02d", forma);
  std::string a = numero + zeros(valor, 12);
  // On nova families the text goes after "{", cut to 80 characters.
  if (nova() && texto != nullptr && texto[0] != '\0') a += "{" + std::string(texto).substr(0, 80);
  const bool f1a = ECFSW_eh_versao_1_A() != 0, antiga = eh_antiga();
  if (antiga || f1a) ECFSW_dorme(1);
  // Waits with mode 2 only under ECFSW_FLAG_PAGTO_ESPERA.
  int r = ECFSW_exec_espera2(10, a.c_str(), 4, (ECFSW_flags & ECFSW_FLAG_PAGTO_ESPERA) != 0 ? 2 : 0);
  LOGA(LOG_RESULTADO, "pagamento(%d,%s,%s)=%d.", forma, fpcomum::ou_null(valor), fpcomum::ou_null(texto), r);
  // eh_antiga families sleep after a success. The others remember the form, and 1.A ones sleep
  // afterwards as well.
  if (r == 0) {
    if (antiga) {
      ECFSW_dorme(1);
    } else {
      SWLOCAL_d.ultima_forma = forma;
      marca_alterado();
      if (f1a) ECFSW_dorme(1);
    }
  } else if (r == 1) {
    LOGA(LOG_RESULTADO, "pagamento()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

int ECFSW_fecha_cup_aux(int estilo, const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                        const char *l5, const char *l6, const char *l7) {
  std::string a;
  // Style letters depend on the family: "NN" on 1.A, none on eh_antiga, "N" on de_110, and
  // otherwise "SN" or "NN" by estilo.
  if (ECFSW_eh_versao_1_A() != 0) {
    a = "NN";
  } else if (eh_antiga()) {
    a = "";
  } else if (de_110()) {
    a = "N";
  } else {
    a = estilo == 1 ? "SN" : "NN";
  }
  for (const char *l : {l0, l1, l2, l3, l4, l5, l6, l7}) {
    if (l == nullptr) continue;
    // Each line given becomes a mode digit and 40 columns: "!OBRIGADO" becomes "2" with "OBRIGADO"
    // padded, and other lines become "0" with their text. Null lines are skipped, not sent blank.
    if (l[0] == '!') {
      a += "2" + brancos(l + 1, 40);
    } else {
      a += "0" + brancos(l, 40);
    }
  }
  return ECFSW_exec_espera2(12, a.c_str(), 5, 2);
}

int ECFSW_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
                      const char *l6, const char *l7) {
  int r = ECFSW_fecha_cup_aux(1, l0, l1, l2, l3, l4, l5, l6, l7);
  // A result of 2 on a family without de_110 is tried again with style 0, "NN".
  if (r == 2 && !de_110()) r = ECFSW_fecha_cup_aux(0, l0, l1, l2, l3, l4, l5, l6, l7);
  return r;
}

int ECFIF_fim_venda(void) {
  ECFSWAUX_o_que_repetir = 0;
  LOGA(LOG_RESULTADO, "fim_venda()...");
  const ECFSW_LINHA *p = SWLOCAL_d.publicidade;
  int r = ECFSW_fecha_cupom(linha_em_uso(p[0]), linha_em_uso(p[1]), linha_em_uso(p[2]), linha_em_uso(p[3]),
                            linha_em_uso(p[4]), linha_em_uso(p[5]), linha_em_uso(p[6]), linha_em_uso(p[7]));
  LOGA(LOG_RESULTADO, "fim_venda()=%d.", r);
  // feito_de_imediato separates a closing the printer took from one only taken as done because the
  // state shows no document open. On nova families only the first kind clears the stored document.
  const bool feito_de_imediato = r == 0;
  if (r != 0 && estado_livre()) {
    LOGA(LOG_RESULTADO, "fim_venda()=%d, tratado como OK.", r);
    r = 0;
  }
  if (feito_de_imediato || (r == 0 && eh_antiga())) {
    SWLOCAL_d.documento = 0;
    marca_alterado();
  }
  // The promotional lines stay stored until a closing succeeds, so the replay marked 4 can use
  // them.
  if (r != 0) {
    ECFSWAUX_o_que_repetir = 4;
    return r;
  }
  ECFSWAUX_limpa_linhas(SWLOCAL_d.publicidade, 8);
  return 0;
}

int ECFIF_pode_arredondar(void) { return !de_110() && ECFSW_versao_real != 0x0102 ? 1 : 0; }

// These calls send nothing and return 0.
int ECFIF_cabecalho(void) {
  LOGA(LOG_DETALHE, "cabecalho()");
  return 0;
}

int ECFIF_guarda_subtotal(const char *texto) {
  LOGA(LOG_DETALHE, "guarda_subtotal(%s)", fpcomum::ou_null(texto));
  return 0;
}

int ECFIF_imprime_total(const char *texto) {
  LOGA(LOG_DETALHE, "imprime_total(%s)", fpcomum::ou_null(texto));
  return 0;
}

int ECFIF_troco(const char *texto) {
  LOGA(LOG_DETALHE, "troco(%s)", fpcomum::ou_null(texto));
  return 0;
}

// Both always return 15 without sending anything.
int ECFIF_canc_desconto(const char *texto) {
  LOGA(LOG_DETALHE, "canc_desconto(%s)", fpcomum::ou_null(texto));
  return 15;
}

int ECFIF_cancela(const char *texto) {
  LOGA(LOG_DETALHE, "cancela(%s)", fpcomum::ou_null(texto));
  return 15;
}

}  // extern "C"
