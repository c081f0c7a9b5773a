// The Mecaf sale receipt: items in their one-line or multi-line forms, discounts, payments with their messages,
// the closing text, cancellations.
#include <cstdlib>
#include <cstring>
#include <string>

#include "mecaf_internal.h"
#include "pvfpbase.h"

using namespace mecaf;

namespace {

// Each item text line is cut or filled to 38 columns before it is appended to the item command.
constexpr int kLinhaItem = 38;
// Cap on the whole closing argument, counting its four-byte "S" and count prefix.
constexpr int kMaxFechamento = 384;

int colunas() { return ECFMECAF_numero_colunas; }

// The first free payment message line takes the text (cut or filled to the columns).
void guarda_mensagem(const char *texto) {
  // With no column count configured, the message is dropped.
  if (colunas() <= 0) return;
  for (auto &slot : bloco().mensagens) {
    if (slot[0] != 0) continue;
    // Byte 0 of a slot is its used flag, so the text gets at most ECFMECAF_TAM_SLOT - 2 columns
    // even when the printer has more.
    const int largura = colunas() < ECFMECAF_TAM_SLOT - 2 ? colunas() : ECFMECAF_TAM_SLOT - 2;
    ECFMCFAUX_ajusta_texto(reinterpret_cast<char *>(slot + 1), texto, largura);
    slot[0] = 1;
    marca_alterado();
    // When every slot is already used, the text is dropped.
    return;
  }
}

std::string sem_brancos_finais(const std::string &t) {
  const size_t fim = t.find_last_not_of(' ');
  return fim == std::string::npos ? "" : t.substr(0, fim + 1);
}

}  // namespace

extern "C" {

int ECFIF_inicio_venda(void) {
  const int r = ECFMECAF_exec(10);
  // Message slots are cleared only once the printer accepted the opening, so a failed opening
  // keeps the earlier messages.
  if (r == 0) ECFMCFAX_limpa_linhas(&bloco().mensagens[0][0], 8);
  return r;
}

int ECFMECAF_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                           const char *preco, const char *tributo, int flag) {
  // Form letter: in one-line mode 'E' on version 1.00, '-' before it; otherwise version 1.00 uses
  // 'E' only with flag set, quantity 1000 and a price of at most four digits (the tests' "1000",
  // "250", flag 1 gives 'E'), else 'G'.
  const bool v100 = versao_1_00();
  const bool uma_linha = ECFMECAFLOCAL_regitem_1linha != 0;
  char forma;
  if (uma_linha) {
    forma = v100 ? 'E' : '-';
  } else if (v100) {
    const std::string q = quantidade != nullptr ? quantidade : "";
    const bool mil = std::strtol(q.c_str(), nullptr, 10) == 1000;
    forma = flag != 0 && mil && ECFMCFAUX_numero_digitos(preco) <= 4 ? 'E' : 'G';
  } else {
    forma = '-';
  }
  char arg[ECFMECAF_MAX_ARGUMENTO + 64] = "";
  // Quantity field is 7 wide on version 1.00, 6 before it.
  ECFMCFAUX_adiciona_arg(arg, quantidade, v100 ? 7 : 6, 1);
  ECFMCFAUX_adiciona_arg(arg, preco, 11, 1);
  ECFMCFAUX_adiciona_arg(arg, tributo, 3, 0);
  std::strcat(arg, "%0000");
  ECFMCFAUX_adiciona_arg(arg, unidade != nullptr ? unidade : "", 2, 0);
  ECFMCFAUX_adiciona_arg(arg, codigo, 13, 1);
  std::string linhas;
  int n = 0;
  std::string sem_finais;
  // At most five text lines are taken; sem_finais gathers them without trailing blanks to measure
  // the description's real length.
  auto acrescenta = [&](const char *t) {
    if (n >= 5) return;
    char l[kLinhaItem + 1];
    ECFMCFAUX_ajusta_texto(l, t, kLinhaItem);
    linhas += l;
    sem_finais += sem_brancos_finais(l);
    ++n;
  };
  auto descritivas = [&] {
    for (auto &slot : bloco().descritivas) {
      if (slot[0] != 0) acrescenta(reinterpret_cast<const char *>(slot + 1));
    }
  };
  // Bit 0 of ECFMECAF_coment_antes puts the descriptive lines before the description; with five of
  // them first, the description itself no longer fits.
  const bool antes = (ECFMECAF_coment_antes & 1) != 0;
  if (antes) descritivas();
  acrescenta(descricao != nullptr ? descricao : "");
  if (!antes) descritivas();
  const size_t t = std::strlen(arg);
  // One digit, 1 to 5, tells the printer how many 38-column lines follow.
  arg[t] = static_cast<char>('0' + n);
  arg[t + 1] = '\0';
  std::string argumento = std::string(arg) + linhas;
  bool com_forma = true;
  if (uma_linha) {
    com_forma = v100;
  } else {
    // Multi-line when ECFMECAF_tammin_descr is 0 and more than one line was taken, or when the
    // trimmed text is longer than ECFMECAF_tammin_descr; it forces 'G', and only version 1.00
    // sends a form letter at all.
    const bool multi = ECFMECAF_tammin_descr == 0 ? n > 1 : static_cast<int>(sem_finais.size()) > ECFMECAF_tammin_descr;
    if (multi) {
      forma = 'G';
      com_forma = v100;
    }
  }
  if (com_forma) argumento.insert(argumento.begin(), forma);
  const int r = ECFMECAF_exec_tam_argum(11, argumento.data(), static_cast<int>(argumento.size()));
  // Descriptive lines are cleared only on success, so a failed item keeps them.
  if (r == 0) ECFMCFAX_limpa_linhas(&bloco().descritivas[0][0], 5);
  return r;
}

static int desconto(int comando, const char *texto, const char *valor) {
  char arg[64] = "&";
  ECFMCFAUX_adiciona_arg(arg, valor, 15, 1);
  if (texto != nullptr) {
    std::strcat(arg, "#");
    ECFMCFAUX_ajusta_texto(arg + std::strlen(arg), texto, 14);
  }
  return ECFMECAF_exec_argum(comando, arg);
}

int ECFMECAF_desconta(const char *texto, const char *valor) { return desconto(9, texto, valor); }
int ECFMECAF_desc_subtot(const char *texto, const char *valor) { return desconto(6, texto, valor); }

int ECFMECAF_canc_item(int item) {
  char arg[8];
  // Keeps the item in 0 to 999 even when negative: -1 becomes 999, sent as "999"; 7 is sent as
  // "007".
  const int n = ((item % 1000) + 1000) % 1000;
  arg[0] = static_cast<char>('0' + n / 100);
  arg[1] = static_cast<char>('0' + (n / 10) % 10);
  arg[2] = static_cast<char>('0' + n % 10);
  arg[3] = '\0';
  return ECFMECAF_exec_argum(12, arg);
}

int ECFIF_canc_it_posic(unsigned int item) { return ECFMECAF_canc_item(static_cast<int>(item % 1000)); }

int ECFMECAF_imprime_total(void) {
  const int r = ECFMECAF_exec(5);
  // Answers 1022 and 1050 count as a total already printed.
  return r == 1022 || r == 1050 ? 0 : r;
}

int ECFMECAF_pagamento(int forma, const char *valor, const char *mensagem1, const char *mensagem2) {
  if (forma <= 0) return FALHA_ARGUMENTO;
  const bool v100 = versao_1_00();
  char arg[160];
  // The payment code is forma minus 1 in two digits: forma 1 sends "00", 12 sends "11"; forms
  // above 100 wrap.
  arg[0] = static_cast<char>('0' + ((forma - 1) / 10) % 10);
  arg[1] = static_cast<char>('0' + (forma - 1) % 10);
  arg[2] = '\0';
  ECFMCFAUX_adiciona_arg(arg, valor, 15, 1);
  std::string mensagens;
  int contadas = 0;
  for (const char *m : {mensagem1, mensagem2}) {
    if (m == nullptr || *m == '\0') continue;
    // Version 1.00 sends each non-empty message as a 40-column field, counted "2" for one and "4"
    // for two; earlier versions keep them for the closing text.
    if (v100) {
      char campo[41];
      ECFMCFAUX_ajusta_texto(campo, m, 40);
      mensagens += campo;
      ++contadas;
    } else {
      guarda_mensagem(m);
    }
  }
  std::string argumento = arg;
  if (contadas > 0) argumento += (contadas == 1 ? "2" : "4") + mensagens;
  const int r = ECFMECAF_exec_argum(7, argumento.c_str());
  // Answer 1056 counts as a payment accepted.
  return r == 1056 ? 0 : r;
}

int ECFMECAF_troco(int forma) { return ECFMECAF_pagamento(forma, "0", nullptr, nullptr); }

int ECFMECAF_fecha_cupom(void) {
  if (colunas() <= 0) return FALHA_ARGUMENTO;
  std::string arg = "S000";
  auto acrescenta = [&](uint8_t (*area)[ECFMECAF_TAM_SLOT]) {
    for (int i = 0; i < 8; ++i) {
      if (area[i][0] == 0) continue;
      const char *t = reinterpret_cast<const char *>(area[i] + 1);
      // A leading '!' is not printed.
      if (*t == '!') ++t;
      char l[ECFMECAF_TAM_SLOT + 64];
      ECFMCFAUX_ajusta_texto(l, t, colunas() < ECFMECAF_TAM_SLOT + 60 ? colunas() : ECFMECAF_TAM_SLOT + 60);
      // A line that would pass 384 bytes ends this area, but the advertising area is still tried.
      if (arg.size() + std::strlen(l) > kMaxFechamento) return;
      arg += l;
    }
  };
  acrescenta(bloco().mensagens);
  acrescenta(bloco().publicidade);
  // Bytes after the prefix, in three digits: two 40-column lines give "S080".
  const int seguem = static_cast<int>(arg.size()) - 4;
  arg[1] = static_cast<char>('0' + seguem / 100);
  arg[2] = static_cast<char>('0' + (seguem / 10) % 10);
  arg[3] = static_cast<char>('0' + seguem % 10);
  const int r = ECFMECAF_exec_argum(8, arg.c_str());
  // On 1022 the closing goes through command 15 with "0" instead, and that result is returned.
  if (r == 1022) return ECFMECAF_exec_argum(15, "0");
  return r;
}

// The tests expect a failed closing to count as done when the printer then holds no document.
int ECFIF_fim_venda(void) { return sem_documento_ok(ECFMECAF_fecha_cupom()); }

int ECFIF_canc_cupom(void) { return ECFMECAF_exec(14); }
int ECFIF_canc_anterior(void) { return ECFMECAF_exec(14); }

}  // extern "C"
