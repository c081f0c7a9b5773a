// The Bematech serial driver's sale receipt: its opening with the customer, the item commands chosen by model and
// option, adjustments and cancellations, the start of the closing, payments and the payments kept for linked
// receipts, and the closing with its text.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "bematechser_internal.h"
#include "fpserial_configuracao.h"

namespace bmtc {

// Gives the name of payment form n; ECFBMTC_pagamento stores that name with each accepted payment
// above form 1, for linked receipts.
const char *nome_da_forma(int n);  // formas.cpp
// When this holds for an open non-fiscal receipt, ECFBMTC_pagamento only adds the payment to the
// local total and sends nothing to the printer.
bool cnf_eh_simulado();            // documentos.cpp

namespace {

using fpcomum::CAMPO_COMPLETO;
using fpcomum::CAMPO_DIREITA;
using fpcomum::CAMPO_ZEROS;

// Flag sets passed to fpcomum::formata_campo: DIGITOS for the numeric fields (code, quantity,
// prices), DIREITA and ESQUERDA for text fields.
constexpr int DIGITOS = CAMPO_ZEROS | CAMPO_DIREITA | CAMPO_COMPLETO;
constexpr int DIREITA = CAMPO_DIREITA | CAMPO_COMPLETO;
constexpr int ESQUERDA = CAMPO_COMPLETO;
// Caps the description built by monta_descricao, both the characters copied and the padding added.
constexpr int kMaxDescricao = 200;

// formata_campo moves the cursor past what it writes, so the bytes between buffer and cursor are
// the field. The field must fit in 256 bytes; the widths used in this file go up to 29.
void campo(std::string *s, const char *texto, int flags, int largura) {
  char buffer[256];
  char *cursor = buffer;
  fpcomum::formata_campo(&cursor, texto, flags, largura, 0);
  s->append(buffer, static_cast<size_t>(cursor - buffer));
}

// Null, empty, or any character that is not an ASCII letter or digit counts as not alphanumeric.
// Bytes of 128 and above are refused even where the locale's isalnum accepts them.
bool nao_eh_alfanumerico(const char *texto) {
  if (texto == nullptr || texto[0] == '\0') return true;
  for (; *texto != '\0'; ++texto) {
    if (std::isalnum(static_cast<unsigned char>(*texto)) == 0 || static_cast<unsigned char>(*texto) >= 128) return true;
  }
  return false;
}

// The unit sent: the item's own when it is letters and digits, else the default one ("UN" when that is not).
std::string unidade_item(const char *unidade) {
  // The fallback changes the global default for good: a bad ECFBMTC_unidade_do_item is overwritten
  // with "UN" before it is used.
  if (nao_eh_alfanumerico(unidade)) {
    if (nao_eh_alfanumerico(ECFBMTC_unidade_do_item)) std::strcpy(ECFBMTC_unidade_do_item, "UN");
    unidade = ECFBMTC_unidade_do_item;
  }
  // At most two characters are taken and blanks fill the rest, so "KG" stays "KG" and "L" becomes
  // "L ".
  std::string u(unidade, strnlen(unidade, 2));
  u.resize(2, ' ');
  return u;
}

// Models 3 and 4 have room for 22 description characters on the item's first line; every other
// model has room for 29.
int largura_primeira_linha() { return modelo_em({3, 4}) ? 22 : 29; }

// The description and the item lines, each padded so that the next starts a printed line.
std::string monta_descricao(const char *descricao) {
  std::string d;
  const int primeira = largura_primeira_linha();
  const int colunas = ECFBMTC_num_col_ecf;
  auto completa = [&] {
    size_t alvo = d.size();
    if (static_cast<int>(d.size()) <= primeira) {
      alvo = static_cast<size_t>(primeira);
    } else if (colunas > 0) {
      const int resto = (static_cast<int>(d.size()) - primeira) % colunas;
      if (resto != 0) alvo = d.size() + static_cast<size_t>(colunas - resto);
    }
    if (alvo > kMaxDescricao) alvo = kMaxDescricao;
    if (d.size() < alvo) d.append(alvo - d.size(), ' ');
  };
  auto anexa = [&](const char *t) {
    for (; *t != '\0' && d.size() < kMaxDescricao; ++t) d += *t;
    completa();
  };
  if (descricao != nullptr) {
    while (*descricao == ' ') ++descricao;
    anexa(descricao);
  }
  // Item lines queued by ECFIF_descritivo follow the description, each one starting a printed
  // line.
  for (const BMTCLOCAL_LINHA &l : bloco().item) {
    if (l.usada != 0) anexa(l.texto);
  }
  return d;
}

// Called before each item command goes out, so the four queued lines are used up whether the
// printer accepts the item or refuses it.
void limpa_linhas_de_item() { fpcomum::limpa_linhas(driver, &bloco().item[0].usada, 4); }

// The arguments shared by the ECFBMTC_registra_item* entry points. desconto and unidade may be
// null, and tres_casas selects the three-decimal forms of each command.
struct Item {
  const char *codigo, *descricao, *tributo, *quantidade, *preco, *desconto, *unidade;
  bool tres_casas;
};

// A description longer than the first line goes out whole with command 6252 first; the item
// command itself carries only its first 29 characters. If 6252 fails, its result is returned and
// the item lines are still cleared.
int registra_item_cmd(const Item &it, const std::string &descricao) {
  const int comando = it.tres_casas ? 56 : 9;
  int r = 0;
  if (static_cast<int>(descricao.size()) > largura_primeira_linha()) {
    r = exec_texto(6252, descricao);
  }
  if (r == 0) {
    std::string a;
    // Models 7 and 10 take a 14-character code; the others take 13. ECFBMTCAUX_codigo_cbranco
    // makes it a left-aligned text field instead of digits.
    const int tam_codigo = modelo_em({7, 10}) ? 14 : 13;
    campo(&a, it.codigo, ECFBMTCAUX_codigo_cbranco != 0 ? ESQUERDA : DIGITOS, tam_codigo);
    campo(&a, descricao.substr(0, 29).c_str(), ESQUERDA, 29);
    campo(&a, it.tributo, ESQUERDA, 2);
    campo(&a, it.quantidade, DIGITOS, 7);
    campo(&a, sem_zeros(it.preco), DIGITOS, 8);
    campo(&a, it.desconto != nullptr ? sem_zeros(it.desconto) : nullptr, DIGITOS, 8);
    limpa_linhas_de_item();
    r = exec_texto(comando, a);
  } else {
    limpa_linhas_de_item();
  }
  log(LOG_ENTRADA, "registra_item(%d,%s,%s,%s,%s,%s,%s,%s)=%d.", comando, ou_null(it.codigo), ou_null(it.descricao),
      ou_null(it.tributo), ou_null(it.quantidade), ou_null(it.preco), ou_null(it.desconto), ou_null(it.unidade), r);
  return r;
}

// Command 63, the item with its unit. The full description follows the fixed fields and ends with
// a NUL.
int registra_item_unidade(const Item &it, const std::string &descricao) {
  std::string a;
  campo(&a, it.tributo, ESQUERDA, 2);
  // Both branches give a nine-character price: with two decimals, a '0' is added after eight
  // digits as the third decimal place.
  if (it.tres_casas) {
    campo(&a, sem_zeros(it.preco), DIGITOS, 9);
  } else {
    campo(&a, sem_zeros(it.preco), DIGITOS, 8);
    a += '0';
  }
  campo(&a, it.quantidade, DIGITOS, 7);
  campo(&a, it.desconto != nullptr ? sem_zeros(it.desconto) : nullptr, DIGITOS, 10);
  campo(&a, nullptr, DIGITOS, 10);
  campo(&a, "0", DIREITA, 22);
  a += unidade_item(it.unidade);
  campo(&a, it.codigo, DIGITOS, 14);
  // std::string keeps embedded NULs, so the separators and the description stay in the argument
  // handed to exec_texto.
  a += '\0';
  a += descricao;
  a += '\0';
  limpa_linhas_de_item();
  const int r = exec_texto(63, a);
  log(LOG_ENTRADA, "registra_item_com_unidade(%s,%s,%s,%s,%s,%s,%s,%s,%d)=%d.", ou_null(it.codigo),
      ou_null(it.descricao), ou_null(it.tributo), ou_null(it.quantidade), ou_null(it.preco), ou_null(it.desconto),
      "0", ou_null(it.unidade), it.tres_casas ? 1 : 0, r);
  return r;
}

// Commands 6287 (with the letter) and 6273 (without). The letter is 'A' when
// ECFBMTCAUX_forca_multiplicacao is 2 or 3 and 'T' otherwise. Empty-field placeholders and NUL
// separators come after the discount.
int registra_item_mfd(const Item &it, const std::string &descricao, bool letra) {
  std::string a;
  campo(&a, it.codigo, DIGITOS, 14);
  campo(&a, it.tributo, DIREITA, 2);
  a += unidade_item(it.unidade);
  if (letra) a += ECFBMTCAUX_forca_multiplicacao == 2 || ECFBMTCAUX_forca_multiplicacao == 3 ? 'A' : 'T';
  campo(&a, it.quantidade, DIGITOS, 7);
  // An eight-character price either way: seven digits and a trailing '0' when the price has two
  // decimals.
  if (it.tres_casas) {
    campo(&a, sem_zeros(it.preco), DIGITOS, 8);
  } else {
    campo(&a, sem_zeros(it.preco), DIGITOS, 7);
    a += '0';
  }
  campo(&a, it.desconto != nullptr ? sem_zeros(it.desconto) : nullptr, DIGITOS, 8);
  a += '\0';
  campo(&a, nullptr, DIGITOS, 8);
  a += '\0';
  a += descricao;
  a += '\0';
  limpa_linhas_de_item();
  const int r = exec_texto(letra ? 6287 : 6273, a);
  log(LOG_ENTRADA, "registra_venda_de_item(%s,%s,%s,%s,%s,%s,%s,%s,%d,%d)=%d.", ou_null(it.codigo),
      ou_null(it.tributo), ou_null(it.unidade), ou_null(it.quantidade), ou_null(it.preco), ou_null(it.desconto), "0",
      ou_null(it.descricao), it.tres_casas ? 1 : 0, letra ? 1 : 0, r);
  return r;
}

// Model 7 or 10 uses the MFD command when flags bit 0x04 or 0x08 is set, adding the letter only
// for 0x08; for example, flags 0x04 selects 6273. Model 12 always uses 6287. Other models use
// command 63 when bit 0x10 is set, and otherwise 9 or 56.
int registra_item(const Item &it) {
  // The column count must be known before a description can be laid out.
  if (ECFBMTC_num_col_ecf < 1) return FALHA_ARGUMENTO;
  const std::string descricao = monta_descricao(it.descricao);
  if (modelo_em({7, 10})) {
    if ((ECFBMTC_flags & 0x0C) != 0) return registra_item_mfd(it, descricao, (ECFBMTC_flags & 0x08) != 0);
    return registra_item_cmd(it, descricao);
  }
  if (modelo_em({12})) return registra_item_mfd(it, descricao, true);
  if ((ECFBMTC_flags & 0x10) != 0) return registra_item_unidade(it, descricao);
  return registra_item_cmd(it, descricao);
}

// Discount ('D') or surcharge ('A') on an item of an MFD printer.
int ajusta_item(char letra, int item, const char *valor) {
  int r = 0;
  if (!mfd()) {
    r = FALHA_NAO_SUPORTADO;
  } else if (item < 1 || item > 999 || valor == nullptr) {
    r = FALHA_ARGUMENTO;
  } else {
    char a[16];
    char v[9];
    fpserial::alinha_com_zeros(v, valor, 8);
    std::snprintf(a, sizeof a, "%c%03d%s", letra, item, v);
    r = ECFBMTC_exec_argum(93, a, 12);
  }
  log(LOG_RESULTADO, letra == 'D' ? "desc_item_pos(%d:%s)=%d." : "acresc_item_pos(%d:%s)=%d.", item, ou_null(valor), r);
  return r;
}

// Logged before the checks, so refused calls show up in the log too. Unlike ajusta_item, item 0 is
// accepted here.
int cancela_ajuste_item(char letra, int item) {
  log(LOG_ENTRADA, letra == 'D' ? "cancela_desconto(%u)" : "cancela_acrescimo(%u)", static_cast<unsigned>(item));
  if (!mfd()) return FALHA_NAO_SUPORTADO;
  if (item < 0 || item > 999) return FALHA_ARGUMENTO;
  char a[8];
  std::snprintf(a, sizeof a, "%c%03d", letra, item);
  return ECFBMTC_exec_argum(114, a, 4);
}

// A lower-case letter means an amount in 14 characters; an upper-case one means a percentage in 4.
// "%*.*s" right-aligns the value and keeps only its first width characters, and the blanks then
// become zeros: 'D' with "10" gives "D  10", then "D0010", which is 5 bytes for command 32.
int ajusta_subtotal(char letra, const char *valor) {
  const bool quantia = letra == 'd' || letra == 'a';
  int r = 0;
  if ((!quantia && letra != 'D' && letra != 'A') || valor == nullptr) {
    r = FALHA_ARGUMENTO;
  } else {
    const int largura = quantia ? 14 : 4;
    char a[24];
    std::snprintf(a, sizeof a, "%c%*.*s", letra, largura, largura, valor);
    BMTCLOCAL_troca_brancos_por_zeros(a + 1, largura);
    r = ECFBMTC_exec_argum(32, a, largura + 1);
  }
  const char *nome = letra == 'd' ? "desc_subtot" : letra == 'D' ? "desc_subtot_perc" : letra == 'a' ? "acresc_subtot"
                                                                                                     : "acres_subtot_perc";
  log(LOG_ENTRADA, "%s(%s)=%d.", nome, ou_null(valor), r);
  return r;
}

// The payment's text lines, each padded to the printer's width, at most 80 characters in all.
void acrescenta_texto_pagto(std::string *a, const char *texto) {
  if (texto == nullptr) return;
  size_t n = 0;
  for (; texto[n] != '\0' && static_cast<int>(n) < ECFBMTC_num_col_ecf; ++n) {
    if (a->size() >= 16 + 80) return;
    *a += texto[n];
  }
  for (; static_cast<int>(n) < ECFBMTC_num_col_ecf && a->size() < 16 + 80; ++n) *a += ' ';
}

}  // namespace

// The 14-digit amount of an argument: right-aligned, blanks turned into '0'.
std::string alinhado_com_zeros(const char *texto, int n) {
  // n must be under 64. For example "1050" with n = 14 gives "00000000001050". A null text gives n
  // zeros, and a longer text keeps only its first n characters.
  char t[64];
  std::snprintf(t, sizeof t, "%*.*s", n, n, texto != nullptr ? texto : "");
  BMTCLOCAL_troca_brancos_por_zeros(t, n);
  return t;
}

}  // namespace bmtc

using namespace bmtc;

extern "C" {

// The pending replay is cleared first. On failure, REP_INICIO_VENDA is recorded so that
// ECFIF_repete can open the receipt again.
int ECFIF_inicio_venda(void) {
  log(LOG_ENTRADA, "inicio_venda()...");
  zera_repeticao();
  const BMTCLOCAL_BLOCO &b = bloco();
  const int r = ECFBMTC_cf_abertura_txt(ou_nulo(b.consumidor1), ou_nulo(b.consumidor2), ou_nulo(b.consumidor3));
  log(LOG_RESULTADO, "inicio_venda()=%d.", r);
  if (r != 0) marca_repeticao(REP_INICIO_VENDA);
  return r;
}

int ECFIF_inic_venda_txt(const char *texto) { return fpcomum::inic_venda_txt(driver, texto); }

int ECFBMTC_cf_abertura_txt(const char *campo1, const char *campo2, const char *campo3) {
  log(LOG_ENTRADA, "cf_abertura_txt(%s,%s,%s)...", ou_null(campo1), ou_null(campo2), ou_null(campo3));
  // 29 + 30 + 80 characters of customer data and the NUL fit.
  char cliente[160];
  const int n = BMTCLOCAL_formata_dados_cliente(cliente, campo1, campo2, campo3);
  int r = n > 0 ? ECFBMTC_exec_argum(0, cliente, n) : ECFBMTC_exec(0);
  if (r == 0) {
    // The stored customer fields are cleared only when the printer accepts at once. When a failure
    // is treated as OK below, they are kept.
    ECFIF_identifica_consumidor(0, nullptr);
  } else {
    uint8_t estado = 0;
    // The command failed, but the printer's state is uncertain, so the receipt is taken as open.
    if (estado_lido(&estado) && estado == ECFIF_ESTADO_INCERTO) {
      log(LOG_RESULTADO, "cf_abertura_txt()=%d, tratado como OK.", r);
      r = 0;
    }
  }
  if (r == 0) {
    if (mfd()) limpa_pagamentos();
    muda_documento(BMTCLOCAL_DOC_CUPOM);
  }
  log(LOG_RESULTADO, "cf_abertura_txt()=%d.", r);
  return r;
}

// Field 0 clears all three fields. Fields 1 to 3 keep at most 29, 30 and 80 characters, and a null
// text is stored as empty. Any other field number changes nothing but is still marked altered and
// returns 0.
int ECFIF_identifica_consumidor(int campo, const char *texto) {
  BMTCLOCAL_BLOCO &b = bloco();
  struct {
    char *destino;
    size_t maximo;
  } campos[] = {{b.consumidor1, 29}, {b.consumidor2, 30}, {b.consumidor3, 80}};
  if (campo == 0) {
    for (auto &c : campos) c.destino[0] = '\0';
  } else if (campo >= 1 && campo <= 3) {
    auto &c = campos[campo - 1];
    std::snprintf(c.destino, c.maximo + 1, "%s", texto != nullptr ? texto : "");
  }
  marca_alterado();
  log(LOG_ENTRADA, "identifica_consumidor(%d,%s).", campo, ou_null(texto));
  return 0;
}

int ECFIF_suporta_id_consumidor(void) { return fpcomum::suporta_id_consumidor(driver); }

int ECFBMTC_registra_item(const char *codigo, const char *descricao, const char *tributo, const char *quantidade,
                          const char *preco) {
  return registra_item({codigo, descricao, tributo, quantidade, preco, nullptr, nullptr, false});
}

int ECFBMTC_registra_item_desc(const char *codigo, const char *descricao, const char *tributo,
                               const char *quantidade, const char *preco, const char *desconto) {
  return registra_item({codigo, descricao, tributo, quantidade, preco, desconto, nullptr, false});
}

int ECFBMTC_registra_item_3casas(const char *codigo, const char *descricao, const char *tributo,
                                 const char *quantidade, const char *preco, const char *desconto) {
  return registra_item({codigo, descricao, tributo, quantidade, preco, desconto, nullptr, true});
}

int ECFBMTC_registra_item_und(const char *codigo, const char *descricao, const char *tributo,
                              const char *quantidade, const char *preco, const char *unidade) {
  return registra_item({codigo, descricao, tributo, quantidade, preco, nullptr, unidade, false});
}

// Closing lines, sent later by ECFIF_fim_venda through ECFBMTC_fecha_cupom.
int ECFIF_publicit(int linha, const char *texto) {
  return fpcomum::publicit(driver, &bloco().fechamento[0].usada, linha, texto);
}
// Item lines, folded into the next item's description by monta_descricao.
int ECFIF_descritivo(int linha, const char *texto) {
  return fpcomum::descritivo(driver, &bloco().item[0].usada, linha, texto);
}

int ECFIF_desc_item_pos(int item, const char *valor) { return ajusta_item('D', item, valor); }
int ECFIF_acresc_item_pos(int item, const char *valor) { return ajusta_item('A', item, valor); }
int ECFBMTC_desc_item(int item, const char *valor) { return ajusta_item('D', item, valor); }
int ECFBMTC_cancela_desconto(int item) { return cancela_ajuste_item('D', item); }
int ECFBMTC_cancela_acrescimo(int item) { return cancela_ajuste_item('A', item); }

int ECFBMTC_canc_item(unsigned int item) {
  log(LOG_ENTRADA, "canc_it_posic(%u)", item);
  char a[8];
  // The item number is taken modulo 10000 in four digits, so 12345 goes out as "2345".
  std::snprintf(a, sizeof a, "%04u", item % 10000);
  return ECFBMTC_exec_argum(31, a, 4);
}
int ECFIF_canc_it_posic(unsigned int item) { return ECFBMTC_canc_item(item); }

int ECFIF_desconto_subtot(const char *valor) { return ajusta_subtotal('d', valor); }
int ECFBMTC_desc_subtot(const char *valor) { return ajusta_subtotal('d', valor); }
int ECFBMTC_desc_subtot_perc(const char *percentual) { return ajusta_subtotal('D', percentual); }
int ECFIF_acresc_subtot(const char *valor) { return ajusta_subtotal('a', valor); }
int ECFBMTC_acres_subtot_perc(const char *percentual) { return ajusta_subtotal('A', percentual); }

// The pode_ queries answer 0 on an MFD printer and 1 otherwise. suporta_desc_item_pos answers the
// opposite way, 1 on MFD.
int ECFIF_pode_desc_item(void) { return mfd() ? 0 : 1; }
int ECFIF_pode_acres_item(void) { return mfd() ? 0 : 1; }
int ECFIF_suporta_desc_item_pos(void) { return mfd() ? 1 : 0; }

int ECFIF_imprime_total(const char *texto) {
  log(LOG_ENTRADA, "imprime_total(%s)...", ou_null(texto));
  zera_repeticao();
  // Bits 0x03 of the first byte of variable 17 decide the step. 01 sends a zero percentage
  // discount with command 32. 00 on an MFD printer, during a non-fiscal receipt with a value and
  // an operation other than 29, sends a zero amount discount with command 79. Any other case sends
  // nothing and succeeds.
  int r = le_variavel(17);
  if (r == 0) {
    const uint8_t flags = dados()[0];
    const BMTCLOCAL_BLOCO &b = bloco();
    if ((flags & 0x03) == 0x01) {
      r = ECFBMTC_exec_argum(32, "D0000", 5);
    } else if ((flags & 0x03) == 0 && b.documento == BMTCLOCAL_DOC_CNF && mfd() && b.operacao != 29 &&
               b.valor_operacao != 0) {
      const std::string a = "d" + std::string(14, '0');
      r = exec_texto(79, a);
    }
  }
  if (r == 0) {
    // A successful start of the closing resets the amount paid, which ECFBMTC_pagamento adds to.
    bloco().pago = 0;
    marca_alterado();
  } else {
    marca_repeticao(REP_IMPRIME_TOTAL);
  }
  log(LOG_RESULTADO, "imprime_total()=%d.", r);
  return r;
}

int ECFBMTC_pagamento(int forma, const char *valor, const char *texto1, const char *texto2) {
  log(LOG_ENTRADA, "pagamento(%d,%s,%s,%s)...", forma, ou_null(valor), ou_null(texto1), ou_null(texto2));
  int r = 0;
  BMTCLOCAL_BLOCO &b = bloco();
  // Checks run in order: form number, loading of the forms, zero amount (accepted only when the
  // operation has no value), simulated non-fiscal receipt, then texts that need a known width.
  const uint64_t quantia = numero_de(valor);
  if (forma < 1) {
    r = FALHA_ARGUMENTO;
  } else if ((r = ECFBMTC_carrega_formas_pagto()) != 0) {
  } else if (quantia == 0) {
    r = b.valor_operacao == 0 ? 0 : FALHA_ARGUMENTO;
  } else if (b.documento == BMTCLOCAL_DOC_CNF && cnf_eh_simulado()) {
    if (b.valor_operacao == 0) {
      r = FALHA_GERAL;
    } else {
      b.pago += quantia;
      b.forma_operacao = forma;
      marca_alterado();
    }
  } else if ((texto1 != nullptr || texto2 != nullptr) && ECFBMTC_num_col_ecf < 1) {
    r = FALHA_ARGUMENTO;
  } else {
    char cabeca[20];
    // The argument for command 72: two digits of form % 100, then 14 digits of amount, then the
    // texts. Form 3 with "2500" starts "03" followed by "00000000002500".
    std::snprintf(cabeca, sizeof cabeca, "%02d", forma % 100);
    const std::string valor14 = alinhado_com_zeros(valor, 14);
    std::string a = cabeca + valor14;
    acrescenta_texto_pagto(&a, texto1);
    acrescenta_texto_pagto(&a, texto2);
    r = exec_texto(72, a);
    // When the refusal carries extended status 23, the closing is started through
    // ECFIF_imprime_total and the payment sent once more. If the closing fails, its code is
    // returned instead; this call also clears the pending replay.
    if (r != 0 && ECFBMTCAUX_status_execucao == 23) {
      const int fechamento = ECFIF_imprime_total(nullptr);
      if (fechamento == 0) {
        r = exec_texto(72, a);
        log(LOG_RESULTADO, "reenviando: pagamento()=%d.", r);
      } else {
        log(LOG_ENTRADA, "imprime_total()=%d{%u}", fechamento, static_cast<unsigned>(ECFBMTCAUX_status_execucao));
        r = fechamento;
      }
    }
    if (r == 0) {
      b.pago += quantia;
      marca_alterado();
      if (forma > 1) BMTCLOCAL_armazena_fpagto_valor(nome_da_forma(forma), valor14.c_str());
    }
  }
  log(LOG_RESULTADO, "pagamento()=%d.", r);
  return r;
}

// Nothing is stored when the form name is missing or starts with a blank, when the value is empty,
// or when command 30 fails.
void BMTCLOCAL_armazena_fpagto_valor(const char *forma, const char *valor) {
  if (forma == nullptr || forma[0] == '\0' || forma[0] == ' ' || valor == nullptr || valor[0] == '\0') return;
  if (ECFBMTC_exec(30) != 0) return;
  BMTCLOCAL_BLOCO &b = bloco();
  // Only the last 30 payments are kept: when the list is full, the oldest is dropped by moving the
  // other 29 down.
  if (b.qtd_pagamentos >= 30) {
    std::memmove(&b.pagamentos[0], &b.pagamentos[1], sizeof b.pagamentos[0] * 29);
    b.qtd_pagamentos = 29;
  }
  BMTCLOCAL_PAGAMENTO &p = b.pagamentos[b.qtd_pagamentos];
  std::memset(&p, 0, sizeof p);
  // The record's coo is taken from the first three data bytes of command 30's answer.
  texto_bcd_dos_dados(p.coo, 0, 3);
  std::snprintf(p.valor, sizeof p.valor, "%.14s", valor);
  std::snprintf(p.forma, sizeof p.forma, "%-16.16s", forma);
  ++b.qtd_pagamentos;
  marca_alterado();
}

// n runs from 0 to 29. A slot past the stored payments is read as a blank record: six '0's for
// coo, fourteen '0's for value and sixteen blanks for the form.
int ECFBMTC_le_vinculavel(int n, char *registro) {
  if (n < 0 || n > 29 || registro == nullptr) return FALHA_ARGUMENTO;
  const BMTCLOCAL_BLOCO &b = bloco();
  if (n < b.qtd_pagamentos) {
    std::memcpy(registro, &b.pagamentos[n], ECFBMTC_TAM_VINCULAVEL);
  } else {
    BMTCLOCAL_PAGAMENTO zero;
    std::memset(&zero, 0, sizeof zero);
    std::memset(zero.coo, '0', 6);
    std::memset(zero.valor, '0', 14);
    std::memset(zero.forma, ' ', 16);
    std::memcpy(registro, &zero, ECFBMTC_TAM_VINCULAVEL);
  }
  return 0;
}

int ECFBMTC_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                        const char *l5, const char *l6, const char *l7) {
  log(LOG_ENTRADA, "fecha_cupom()...");
  // Eight lines of the printer's width, each with its expanded mark and line feed: 401 bytes hold them.
  std::string texto;
  for (const char *l : {l0, l1, l2, l3, l4, l5, l6, l7}) {
    if (l == nullptr) continue;
    if (l[0] == '!') {
      texto += '\x0E';
      ++l;
    }
    int n = 0;
    for (; l[n] != '\0' && n < ECFBMTC_num_col_ecf; ++n) texto += l[n];
    // A line that fills the printer's width gets no line feed.
    if (n < ECFBMTC_num_col_ecf) texto += '\n';
  }
  if (ECFBMTCAUX_idaplica[0] != '\0') {
    const int id = ECFBMTCAUX_id_aplicacao(ECFBMTCAUX_idaplica);
    // A failed application id is only logged and does not stop the closing.
    if (id != 0) log(LOG_RESULTADO, "id_aplicacao()=%d, tratado como OK.", id);
  }
  int r = exec_texto(34, texto);
  if (r != 0) {
    uint8_t estado = 0;
    if (estado_lido(&estado)) {
      // After a refused close, states 1, 2, 51 and 52 count as a closed receipt. State 4 or 5
      // hands over to the non-fiscal closings, whose result is returned as it stands and without
      // clearing the closing lines.
      if (estado == 1 || estado == 2 || estado == 51 || estado == 52) {
        log(LOG_RESULTADO, "fecha_cupom()=%d, tratado como OK.", r);
        r = 0;
      } else if (estado == 4) {
        r = ECFIF_fim_cnf();
        log(LOG_RESULTADO, "fecha_cupom()=%d.", r);
        return r;
      } else if (estado == 5) {
        r = ECFIF_fim_cnf_vinc();
        log(LOG_RESULTADO, "fecha_cupom()=%d.", r);
        return r;
      }
    }
  }
  if (r == 0) {
    BMTCLOCAL_d.documento = BMTCLOCAL_DOC_NENHUM;
    fpcomum::limpa_linhas(driver, &bloco().fechamento[0].usada, 8);
  }
  log(LOG_RESULTADO, "fecha_cupom()=%d.", r);
  return r;
}

int ECFIF_fim_venda(void) {
  log(LOG_ENTRADA, "fim_venda()...");
  zera_repeticao();
  const char *l[8];
  // Unused closing slots are passed as null, and ECFBMTC_fecha_cupom skips them.
  for (int i = 0; i < 8; ++i) l[i] = bloco().fechamento[i].usada != 0 ? bloco().fechamento[i].texto : nullptr;
  const int r = ECFBMTC_fecha_cupom(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
  if (r == 0) {
    muda_documento(BMTCLOCAL_DOC_NENHUM);
  } else {
    marca_repeticao(REP_FIM_VENDA);
  }
  log(LOG_RESULTADO, "fim_venda()=%d.", r);
  return r;
}

int ECFBMTC_cancela_cupom(const char *campo1, const char *campo2, const char *campo3) {
  log(LOG_ENTRADA, "cancela_cupom(%s,%s,%s)...", ou_null(campo1), ou_null(campo2), ou_null(campo3));
  char cliente[160];
  // Customer data goes with the cancellation only on MFD printers. Otherwise command 14 is sent
  // bare.
  const int n = mfd() ? BMTCLOCAL_formata_dados_cliente(cliente, campo1, campo2, campo3) : 0;
  const int r = n > 0 ? ECFBMTC_exec_argum(14, cliente, n) : ECFBMTC_exec(14);
  if (r == 0) muda_documento(BMTCLOCAL_DOC_NENHUM);
  log(LOG_RESULTADO, "cancela_cupom()=%d.", r);
  return r;
}

// Command 14 without customer data serves both the open receipt and the previous one.
int ECFIF_canc_cupom(void) { return ECFBMTC_cancela_cupom(nullptr, nullptr, nullptr); }
int ECFIF_canc_anterior(void) { return ECFBMTC_cancela_cupom(nullptr, nullptr, nullptr); }

int ECFIF_pode_canc_anterior(void) {
  const int r = le_variavel(17);
  if (r != 0) return r;
  // Bit 0x20 of the first byte of variable 17 allows the cancellation (answer 0). A failed read
  // returns its own code.
  return (dados()[0] & 0x20) != 0 ? 0 : 1;
}

// Requires campo1. Only an MFD printer gets campo2, and campo3 only follows campo2. Fields are
// padded to 29, 30 and 80, so destino needs 140 bytes.
int BMTCLOCAL_formata_dados_cliente(char *destino, const char *campo1, const char *campo2, const char *campo3) {
  destino[0] = '\0';
  if (campo1 == nullptr) return 0;
  int n = std::sprintf(destino, "%-29.29s", campo1);
  if (mfd() && campo2 != nullptr) {
    n += std::sprintf(destino + n, "%-30.30s", campo2);
    if (campo3 != nullptr) n += std::sprintf(destino + n, "%-80.80s", campo3);
  }
  return n;
}

void BMTCLOCAL_troca_brancos_por_zeros(char *texto, int n) {
  // Stops at n characters or at the first NUL, whichever comes first.
  for (int i = 0; i < n && texto[i] != '\0'; ++i) {
    if (texto[i] == ' ') texto[i] = '0';
  }
}

// Writes n characters and a NUL, so destino needs n + 1 bytes. A negative n leaves an empty
// string.
void BMTCLOCAL_completa_campo(char *destino, int caracter, int n) {
  if (n < 0) n = 0;
  std::memset(destino, caracter, static_cast<size_t>(n));
  destino[n] = '\0';
}

int ECFIF_canc_desconto(const char *texto) { return fpcomum::canc_desconto(driver, texto); }
int ECFIF_cancela(const char *texto) { return fpcomum::cancela(driver, texto); }
int ECFIF_guarda_subtotal(const char *texto) { return fpcomum::so_registra(driver, "guarda_subtotal(%s)", ou_null(texto)); }

}  // extern "C"
