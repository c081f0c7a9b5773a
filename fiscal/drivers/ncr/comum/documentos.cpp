// The documents of the day: its opening, the sale receipt (items, adjustments, total, payments, closing lines,
// consumer and application identification), cancellations, non-fiscal and linked documents, the printer state
// that decides when a failure means the step was already done, the version with the model, and the management
// report with its pending lines.
#include <cstdio>
#include <cstring>
#include <string>

#include "ncr_comum.h"
#include "pvecfif.h"
#include "pvfplog.h"

namespace ncr {

namespace {

// A description and its extra lines are cut to this many characters in total.
constexpr int kDescricao = 233;        // characters of an item's description field
// The first printer line ends here, and each further line ends kLinha characters later: 33, 81,
// 129, 177, 225, capped at kDescricao.
constexpr int kPrimeiraLinha = 33;     // where the description's first line ends
constexpr int kLinha = 48;             // and each further line
// Number of tries registra_em_cnf makes.
constexpr int kTentativasCnf = 10;
// Codes written through muda_documento into the profile's document field.
constexpr int kDocumentoNenhum = 0, kDocumentoRelatorio = 1, kDocumentoCnf = 2, kDocumentoVinculado = 4,
              kDocumentoCupom = 8;

bool vazio(const char *t) { return t == nullptr || t[0] == '\0'; }

// A left-aligned text field without the backslash after it.
std::string campo_texto(const char *t, int largura) {
  // Same padding as a text field, but with no field separator, so callers append it themselves or
  // concatenate fields.
  std::string s = t != nullptr ? std::string(t).substr(0, static_cast<size_t>(largura)) : std::string();
  s.resize(static_cast<size_t>(largura), ' ');
  return s;
}

// The failures of an opening that cancel the printer's document: the link fell or the printer did not answer.
void trata_falha_de_abertura(int r) {
  // Only these two results cancel the document, and cancela_apos_falha blocks for 20 seconds.
  if (r == kLinkCaiu || r == kSemVersao) cancela_apos_falha();
}

// ASCII letters only, and null or empty is false. "KG" passes; "M2" fails and falls back to the
// next unit.
bool so_letras(const char *t) {
  if (vazio(t)) return false;
  for (; *t != '\0'; ++t) {
    if (!((*t >= 'A' && *t <= 'Z') || (*t >= 'a' && *t <= 'z'))) return false;
  }
  return true;
}

// The item's description with its description lines, each line filled with blanks to its end.
std::string descricao_do_item(const char *t2) {
  // Leading digits and blanks of t2 are skipped and backslashes dropped. "123 CAFE" gives "CAFE".
  std::string d;
  if (!vazio(t2)) {
    const char *p = t2;
    while (*p >= '0' && *p <= '9') ++p;
    while (*p == ' ') ++p;
    for (; *p != '\0' && d.size() < kDescricao; ++p) {
      if (*p != '\\') d += *p;
    }
  }
  const NCRLOCAL_COMUM &b = bloco();
  bool alguma = false;
  // With no used description line, the text is returned unpadded.
  for (const NCRLOCAL_LINHA &l : b.descritivas) alguma = alguma || l.usada == 1;
  if (!alguma) return d;
  auto completa = [&d] {
    size_t fim = kPrimeiraLinha;
    while (fim < d.size()) fim += kLinha;
    if (fim > kDescricao) fim = kDescricao;
    if (d.size() < fim) d.resize(fim, ' ');
  };
  completa();
  // Used lines are taken in slot order, without backslashes, each one padded in turn, and the
  // whole stops at kDescricao.
  for (const NCRLOCAL_LINHA &l : b.descritivas) {
    if (l.usada != 1) continue;
    for (size_t i = 0; i < sizeof l.texto && l.texto[i] != '\0' && d.size() < kDescricao; ++i) {
      if (l.texto[i] != '\\') d += l.texto[i];
    }
    completa();
  }
  return d;
}

// A closing line as the printer takes it: expanded after a leading "!", cut at the columns, "|" when shorter.
std::string linha_da_mensagem(const char *texto) {
  // With the column count unknown (0 or less), the line is empty.
  const int colunas = ECFNCR_colunas_ecf;
  std::string l;
  if (colunas <= 0) return l;
  // A leading "!" puts a blank after each character while room remains, so each character takes
  // two columns. Thirty characters on 56 columns keep only 28.
  const bool expandida = texto[0] == '!';
  for (const char *p = texto + (expandida ? 1 : 0); *p != '\0' && static_cast<int>(l.size()) < colunas; ++p) {
    if (*p == '\\') continue;
    l += static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
    if (expandida && static_cast<int>(l.size()) < colunas) l += ' ';
  }
  // "|" marks a line shorter than the columns; a line cut at full width gets none.
  if (static_cast<int>(l.size()) < colunas) l += '|';
  log(LOG_ENTRADA, "linha_da_mensagem(%03d:%s).", static_cast<int>(l.size()), l.c_str());
  return l;
}

int imprime_dados_consumidor() {
  const NCRLOCAL_COMUM &b = bloco();
  log(LOG_ENTRADA, "imprime_dados_consumidor(%s;%s;%s)...", b.consumidor_doc, b.consumidor_nome,
      b.consumidor_endereco);
  Argumento a;
  // The document and the name are padded to 20 and 30 characters. Missing ones give an empty
  // field.
  a.acrescenta(vazio(b.consumidor_doc) ? "" : campo_texto(b.consumidor_doc, 20).c_str()).fim();
  a.acrescenta(vazio(b.consumidor_nome) ? "" : campo_texto(b.consumidor_nome, 30).c_str()).fim();
  if (vazio(b.consumidor_endereco)) {
    a.fim();
  } else {
    const std::string e = b.consumidor_endereco;
    // The address is sent as two fields: its first 40 characters and the next 39.
    a.livre(e.substr(0, 40).c_str()).livre(e.size() > 40 ? e.substr(40, 39).c_str() : "");
  }
  a.fim();
  const int r = comando(207, a.c_str());
  log(LOG_RESULTADO, "imprime_dados_consumidor()=%d.", r);
  return r;
}

// The closing sequence of a receipt or non-fiscal document.
int encerra_documento() {
  NCRLOCAL_COMUM &b = bloco();
  // The eight closing-message slots go out as two command-204 calls of four slots each. Unused
  // slots are skipped, and the results are ignored.
  for (int bloco_de = 0; bloco_de < 8; bloco_de += 4) {
    Argumento a;
    for (int i = bloco_de; i < bloco_de + 4; ++i) {
      if (b.publicit[i].usada == 1) a.acrescenta(linha_da_mensagem(b.publicit[i].texto).c_str());
    }
    a.fim();
    comando(204, a.c_str());
  }
  if (ECFNCRAUX_idaplica[0] != '\0') envia_id_aplicacao(ECFNCRAUX_idaplica);
  if (b.consumidor_doc[0] != '\0') {
    imprime_dados_consumidor();
    ECFIF_identifica_consumidor(0, nullptr);
  }
  // A failed command 22 still counts as success when the state reads day closed or free, taken as
  // the document already closed. Any other failure returns before the wait and the clean-up,
  // leaving the slots and the document code as they were.
  int r = comando(22);
  if (r != 0) {
    uint8_t estado = 0;
    if (le_estado(&estado) != 0 || (estado != ECFIF_ESTADO_DIA_FECHADO && estado != ECFIF_ESTADO_LIVRE)) return r;
    log(LOG_RESULTADO, "encerra_documento()=%d, tratado como OK.", r);
    r = 0;
  }
  // The message slots are cleared and the document code reset only after the configured wait.
  retardo_ms(ECFNCRAUX_retardo_fechacupom);
  limpa_linhas(reinterpret_cast<char *>(b.publicit), 8);
  muda_documento(kDocumentoNenhum);
  return r;
}

// The opening of a sale receipt (command 21 "4\") or of a non-fiscal document ("7\").
int abre_documento(bool cnf) {
  const char *nome = cnf ? "inicia_cnf" : "inicia_cf";
  // The repetition mark is cleared before the opening, so a retried opening does not start from
  // the marked operation.
  zera_repeticao();
  int r = comando(21, cnf ? "7\\" : "4\\");
  if (r == kLinkCaiu || r == kSemVersao) {
    trata_falha_de_abertura(r);
  } else if (r != 0) {
    uint8_t e = 0;
    const bool aberto = le_estado(&e) == 0 &&
                        (cnf ? e == ECFIF_ESTADO_CNF
                             : (e == ECFIF_ESTADO_CUPOM || e == ECFIF_ESTADO_CUPOM_PAGAMENTO || e == 7 || e == 8));
    if (aberto) {
      log(LOG_RESULTADO, "%s()=%d, tratado como OK.", nome, r);
      r = 0;
    }
  }
  // Only on success are remembered payments cleared, the non-fiscal counter zeroed (non-fiscal
  // only), movement marked and the document code set.
  if (r == 0) {
    zera_pagamentos();
    if (cnf) *perfil().contador_cnf = 0;
    marca_movimento();
    muda_documento(cnf ? kDocumentoCnf : kDocumentoCupom);
  }
  return r;
}

}  // namespace

// ---- State ---------------------------------------------------------------------------------------------------

int le_estado_uma_vez(uint8_t *estado) {
  log(LOG_RESULTADO, "le_estado_do_ecf()...");
  int r = comando(64);
  if (r == 0) {
    const std::string d = dados();
    // Fewer than ten answer characters give kRespostaCurta. On any failure *estado is left
    // untouched.
    if (d.size() < 10) {
      r = kRespostaCurta;
    } else {
      const std::string doc = d.substr(0, 2);
      // In a receipt ("04"), the fourth character picks the sub-state: '4' gives 6, '5' gives 8,
      // '6' gives 7, and anything else gives ECFIF_ESTADO_CUPOM.
      if (doc == "04") {
        *estado = d[3] == '4' ? 6 : d[3] == '5' ? 8 : d[3] == '6' ? 7 : ECFIF_ESTADO_CUPOM;
      } else if (doc == "07") {
        *estado = ECFIF_ESTADO_CNF;
      } else if (doc == "09" || doc == "13") {
        *estado = ECFIF_ESTADO_CNF_VINCULADO;
      } else if (doc == "14") {
        *estado = ECFIF_ESTADO_RELATORIO;
      } else if (doc == "15") {
        *estado = comando(65) == 0 && dados()[0] == '1' ? ECFIF_ESTADO_DIA_FECHADO : ECFIF_ESTADO_LIVRE;
      } else {
        // An unknown document code is a failure, so estado_em_laco keeps retrying it.
        r = 1;
      }
    }
  }
  log(LOG_RESULTADO, "le_estado_do_ecf()=%d.", r);
  return r;
}

// Goes through estado_em_laco, so it returns only on success or on an unrecoverable failure. The
// waits between tries use the profile's value.
int le_estado_do_ecf(uint8_t *estado) {
  log(LOG_ENTRADA, "Estado(%u;%u)...", static_cast<unsigned>(*perfil().documento),
      static_cast<unsigned>(*perfil().movimento));
  uint8_t e = 0;
  const int r = estado_em_laco(&le_estado_uma_vez, &e, perfil().espera_estado);
  if (estado != nullptr) *estado = e;
  log(LOG_RESULTADO, "Estado(%u;%u)=%u.", static_cast<unsigned>(*perfil().documento),
      static_cast<unsigned>(*perfil().movimento), static_cast<unsigned>(e));
  return r;
}

// ---- Day, drawer, check ------------------------------------------------------------------------------------

int abre() {
  log(LOG_ENTRADA, "abre()...");
  int r = comando(18);
  if (r == 0) {
    muda_documento(kDocumentoNenhum);
    marca_movimento();
  } else if (r == kRecuperaMfd) {
    aviso_por("ImpressoraFalhou", 5);
    r = 12;
  }
  log(LOG_RESULTADO, "abre()=%d.", r);
  return r;
}

int abre_com_relat() {
  log(LOG_ENTRADA, "abre_com_relat()...");
  // Goes through the ECFIF entry points, and the report is opened only after the day opened.
  int r = ECFIF_abre();
  if (r == 0) r = ECFIF_abre_relatorio();
  log(LOG_RESULTADO, "abre_com_relat()=%d.", r);
  return r;
}

int abre_gaveta() {
  log(LOG_ENTRADA, "abre_gaveta()...");
  const int r = comando(206);
  log(LOG_RESULTADO, "abre_gaveta()=%d.", r);
  return r;
}

int verifica() {
  log(LOG_ENTRADA, "verifica()...");
  int r = comando(66);
  if (r == 0) {
    const std::string d = dados();
    // Checks in order: second character '1' gives 71, then first character '2' gives 11. Only
    // after both does command 65 map '2' or '3' to 5 and '9' to 16. A command failure returns its
    // own code.
    if (d.size() > 1 && d[1] == '1') {
      r = 71;
    } else if (!d.empty() && d[0] == '2') {
      r = 11;
    } else {
      r = comando(65);
      if (r == 0) {
        const char c = dados()[0];
        r = c == '2' || c == '3' ? 5 : c == '9' ? 16 : 0;
      }
    }
  }
  log(LOG_RESULTADO, "verifica()=%d.", r);
  return r;
}

// ---- Sale receipt -------------------------------------------------------------------------------------------

int inicio_venda() {
  log(LOG_ENTRADA, "inicio_venda()...");
  const int r = abre_documento(false);
  log(LOG_RESULTADO, "inicio_venda()=%d.", r);
  // A failed opening is marked for repetition.
  if (r != 0) marca_repeticao(REP_INICIO_VENDA);
  return r;
}

int inicia_cnf(uint32_t numero) {
  // The number is stored in the persistent block before the opening, so it stays there even when
  // the opening fails.
  guarda_arg_cnf(numero);
  log(LOG_ENTRADA, "inicia_cnf(%u)...", numero);
  const int r = abre_documento(true);
  log(LOG_RESULTADO, "inicia_cnf()=%d.", r);
  if (r != 0) marca_repeticao(REP_INICIA_CNF);
  return r;
}

int registra_item(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5, const char *t6,
                  const char *t7) {
  log(LOG_ENTRADA, "registra_item(%s,%s,%s,%s,%s,%s,%s)...", ou_null(t1), ou_null(t2), ou_null(t3), ou_null(t4),
      ou_null(t5), ou_null(t6), ou_null(t7));
  int r = ECFIF_ERRO_ARGUMENTO;
  // The column count is zero until versao has identified the model and set it to 56. Before that,
  // items are refused.
  if (ECFNCR_colunas_ecf != 0) {
    // The unit comes from t4 if it is all letters, else from the configured unit, else it is "UN".
    const char *unidade = so_letras(t4) ? t4 : so_letras(ECFNCR_unidade_do_item) ? ECFNCR_unidade_do_item : "UN";
    Argumento a;
    // Field order and widths: code 14 (right, zeros), description, t3 7 with 3 decimals, unit 3,
    // t5 8/2, t7 11/2, and t6 right-aligned in 7.
    a.codigo(t1, 14).livre(descricao_do_item(t2).c_str()).valor(t3, 7, 3).texto(unidade, 3).valor(t5, 8, 2)
        .valor(t7, 11, 2).direita(t6, 7);
    r = comando(30, a.c_str());
    // Description lines are cleared only after success, so a repeated item still carries them.
    if (r == 0) limpa_linhas(reinterpret_cast<char *>(bloco().descritivas), 4);
  }
  log(LOG_RESULTADO, "registra_item()=%d.", r);
  return r;
}

int acrescimo_desconto(int tipo, const char *marca, const char *valor) {
  if ((tipo != 0 && tipo != 1) || valor == nullptr) return ECFIF_ERRO_ARGUMENTO;
  Argumento a;
  // Any non-null marca, even "", adds the empty field and selects the item commands 31/33. A null
  // marca selects 38/40. tipo 0 picks the first of each pair.
  if (marca != nullptr) a.vazio();
  a.valor(valor, 11, 2);
  const int numero = marca != nullptr ? (tipo == 0 ? 31 : 33) : (tipo == 0 ? 38 : 40);
  return comando(numero, a.c_str());
}

int acresc_desc_pos(int tipo, int posicao, const char *valor) {
  if ((tipo != 0 && tipo != 1) || valor == nullptr) return ECFIF_ERRO_ARGUMENTO;
  Argumento a;
  // Positions from 1 are sent as four digits; zero or less sends the empty field instead.
  if (posicao > 0) {
    a.numero(posicao, 4);
  } else {
    a.vazio();
  }
  a.valor(valor, 11, 2);
  return comando(tipo == 0 ? 31 : 33, a.c_str());
}

int desconto_item(const char *valor) {
  log(LOG_ENTRADA, "desconto_item(%s)...", ou_null(valor));
  // The empty marca makes this an item discount through command 31.
  const int r = acrescimo_desconto(0, "", valor);
  log(LOG_RESULTADO, "desconto_item(%s)=%d.", ou_null(valor), r);
  return r;
}

int ajuste_item(int tipo, int posicao, const char *valor) {
  const char *nome = tipo == 0 ? "desc_item_pos" : "acresc_item_pos";
  log(LOG_ENTRADA, "%s(%d,%s)...", nome, posicao, ou_null(valor));
  const int r = acresc_desc_pos(tipo, posicao, valor);
  log(LOG_RESULTADO, "%s(%d,%s)=%d.", nome, posicao, ou_null(valor), r);
  return r;
}

int ajuste_subtotal(int tipo, const char *valor) {
  const char *nome = tipo == 0 ? "desconto_subtot" : "acresc_subtot";
  log(LOG_ENTRADA, "%s(%s)...", nome, ou_null(valor));
  const int r = acrescimo_desconto(tipo, nullptr, valor);
  log(LOG_RESULTADO, "%s(%s)=%d.", nome, ou_null(valor), r);
  return r;
}

int imprime_total(const char *texto) {
  log(LOG_ENTRADA, "imprime_total(%s)...", ou_null(texto));
  int r = comando(36);
  // Result 1 from command 36 counts as success.
  if (r == 1) {
    log(LOG_RESULTADO, "imprime_total()=%d, tratado como OK.", r);
    r = 0;
  }
  log(LOG_RESULTADO, "imprime_total()=%d.", r);
  return r;
}

int forma_de_pagamento(unsigned indice, const char *valor, const char *texto1, const char *texto2) {
  log(LOG_ENTRADA, "forma_de_pagamento(%u,%s,%s,%s)...", indice, ou_null(valor), ou_null(texto1), ou_null(texto2));
  int r;
  // Texts need a known column count. Index over 20 or a null value is refused. The two texts, 42
  // characters each, follow the value with no separator between them.
  if ((!vazio(texto1) || !vazio(texto2)) && ECFNCR_colunas_ecf == 0) {
    r = ECFIF_ERRO_ARGUMENTO;
  } else if (indice > 20 || valor == nullptr) {
    r = ECFIF_ERRO_ARGUMENTO;
  } else {
    Argumento a;
    a.numero(indice, 2).vazio().valor(valor, 11, 2);
    if (!vazio(texto1)) a.acrescenta(campo_texto(texto1, 42).c_str());
    if (!vazio(texto2)) a.acrescenta(campo_texto(texto2, 42).c_str());
    a.fim();
    r = comando(42, a.c_str());
    // Result 1 is accepted only with that single status code. A dropped link (kLinkCaiu) is also
    // taken as success.
    if (r == 1 && ultimo_status() == 0x0D06) {
      log(LOG_RESULTADO, "forma_de_pagamento()=%d(err=0x%04X), tratado como OK.", r, ultimo_status());
      r = 0;
    } else if (r == kLinkCaiu) {
      log(LOG_RESULTADO, "forma_de_pagamento()=%d, tratado como OK.", r);
      r = 0;
    }
    // Payments from index 2 on are remembered for later linked documents, and a failure to
    // remember them does not change r.
    if (r == 0 && indice >= 2) lembra_pagamento(indice, valor);
  }
  log(LOG_RESULTADO, "forma_de_pagamento()=%d.", r);
  return r;
}

int fim_venda(bool cnf) {
  const char *nome = cnf ? "fim_cnf" : "fim_venda";
  zera_repeticao();  // before the state read, whose command would otherwise run the marked operation
  uint8_t e = 0;
  // A free printer means the document is already closed: success, without sending anything.
  if (le_estado(&e) == 0 && e == ECFIF_ESTADO_LIVRE) {
    log(LOG_FORNECEDOR, "%s(), tratado como OK.", nome);
    muda_documento(kDocumentoNenhum);
    return 0;
  }
  log(LOG_ENTRADA, "%s()...", nome);
  const int r = encerra_documento();
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  // A failed close is marked for repetition, as a receipt or as non-fiscal.
  if (r != 0) marca_repeticao(cnf ? REP_FIM_CNF : REP_FIM_VENDA);
  return r;
}

// ---- Cancellations --------------------------------------------------------------------------------------------

int canc_it_posic(unsigned posicao) {
  log(LOG_ENTRADA, "canc_it_posic(%u)...", posicao);
  log(LOG_LIGACAO, "canc_it_posic(%u)", posicao);
  Argumento a;
  a.numero(posicao, 4);
  // The position is sent as four digits, so 12345 goes out as "2345".
  const int r = comando(35, a.c_str());
  log(LOG_RESULTADO, "canc_it_posic(%u)=%d.", posicao, r);
  return r;
}

int canc_anterior() {
  log(LOG_ENTRADA, "canc_anterior()...");
  const int r = comando(37);
  log(LOG_RESULTADO, "canc_anterior()=%d.", r);
  return r;
}

int canc_cupom() {
  log(LOG_ENTRADA, "canc_cupom()...");
  int r = comando(37);
  // Command 20 is sent only when command 37 fails.
  if (r != 0) r = comando(20);
  log(LOG_RESULTADO, "canc_cupom()=%d.", r);
  return r;
}

// ---- Non-fiscal and linked documents -----------------------------------------------------------------------

int registra_uma_vez_em_cnf(unsigned indice, const char *valor) {
  // Same argument layout as a payment, but sent with command 201.
  if (indice > 20 || valor == nullptr) return ECFIF_ERRO_ARGUMENTO;
  Argumento a;
  a.numero(indice, 2).vazio().valor(valor, 11, 2);
  return comando(201, a.c_str());
}

int registra_em_cnf(unsigned indice, const char *valor) {
  uint8_t &contador = *perfil().contador_cnf;
  // The counter goes up before validation, so refused and failed calls advance it as well.
  ++contador;
  marca_alterado();
  BIN8 v = {};
  _ato8(v, valor != nullptr ? valor : "");
  const BIN8 zero = {};
  // A value whose BIN8 conversion is all zero bytes is refused before any command is sent.
  if (std::memcmp(v, zero, sizeof v) == 0) {
    log(LOG_RESULTADO, "registra_em_cnf(%u,%s)=%d.", indice, ou_null(valor), ECFIF_ERRO_ARGUMENTO);
    return ECFIF_ERRO_ARGUMENTO;
  }
  int r = 0;
  // Up to ten tries. After each failure, command 90 with the four-digit counter is sent, and its
  // success counts as the registration done. When every try fails, the last result of command 90
  // is returned.
  for (int tentativa = 1; tentativa <= kTentativasCnf; ++tentativa) {
    r = registra_uma_vez_em_cnf(indice, valor);
    if (r == 0) {
      marca_movimento();
      muda_documento(kDocumentoCnf);
      log(LOG_RESULTADO, "registra_em_cnf()=%d.", r);
      return 0;
    }
    Argumento contagem;
    contagem.numero(contador, 4);
    r = comando(90, contagem.c_str());
    if (r == 0) {
      log(LOG_RESULTADO, "registra_em_cnf()=%d, leitura de dados tratado como OK.", r);
      return 0;
    }
    log(LOG_RESULTADO, "registra_em_cnf()=%d[%d/%d].", r, tentativa, kTentativasCnf);
  }
  return r;
}

int abre_cnfcd(int n, int m) {
  if (n < 0 || n > 20) return ECFIF_ERRO_ARGUMENTO;
  Argumento a;
  // n must be 0 to 20; m is sent as two digits, followed by a "0" field.
  a.numero(n, 2).numero(m, 2).livre("0");
  return comando(210, a.c_str());
}

int cnfcd_abertura(int n, int m) { return m == 0 ? ECFIF_ERRO_ARGUMENTO : abre_cnfcd(n, m); }

// Pending lines are emptied first. Then, while payments remain, it opens with the current count,
// discarding the newest remembered payment after each try whether it worked or not. Three
// remembered payments with a failed first try leave two for the next. With none left, or none to
// begin with, it returns 1.
int cnf_vinculado() {
  log(LOG_ENTRADA, "cnf_vinculado()...");
  esvazia_linhas();
  NCRLOCAL_COMUM &b = bloco();
  int r = 1;
  while (b.qtd_pagamentos > 0) {
    r = ECFNCR_cnfcd_abertura(b.qtd_pagamentos, 1);
    if (r != 0) {
      uint8_t e = 0;
      // A failure counts as success when the state shows the linked document already open.
      if (le_estado(&e) == 0 && e == ECFIF_ESTADO_CNF_VINCULADO) {
        log(LOG_RESULTADO, "cnf_vinculado()=%d, tratado como OK.", r);
        r = 0;
      }
    }
    descarta_ultimo_pagamento();
    if (r == 0) {
      marca_movimento();
      muda_documento(kDocumentoVinculado);
      break;
    }
    // r is reset after each failed try, so running out of payments returns 1, not the last command
    // result.
    r = 1;
  }
  log(LOG_RESULTADO, "cnf_vinculado()=%d.", r);
  return r;
}

namespace {

// The closing of a linked document or of a management report (command 22), the other one's closing run when
// the printer shows the other document open.
int fecha_vinculado_ou_relatorio(bool relatorio) {
  const char *nome = relatorio ? "fim_relat" : "fim_cnf_vinc";
  zera_repeticao();  // before the state read, whose command would otherwise run the marked operation
  uint8_t e = 0;
  // A free printer means success without sending anything. When the other kind of document is
  // open, that one is closed instead, through its ECFIF entry, and its result returned.
  if (le_estado(&e) == 0) {
    if (e == ECFIF_ESTADO_LIVRE) {
      log(LOG_FORNECEDOR, "%s(), tratado como OK.", nome);
      muda_documento(kDocumentoNenhum);
      return 0;
    }
    if (!relatorio && e == ECFIF_ESTADO_RELATORIO) return ECFIF_fim_relat();
    if (relatorio && e == ECFIF_ESTADO_CNF_VINCULADO) return ECFIF_fim_cnf_vinc();
  }
  log(LOG_ENTRADA, "%s()...", nome);
  // Pending lines are printed before command 22. If that fails, they are discarded and the close
  // goes on.
  if (perfil().linhas[0] != '\0') {
    const int p = dispara_impressao_linhas();
    if (p != 0) {
      log(LOG_FORNECEDOR, "dispara_impressao_linhas()=%d, tratado como OK.", p);
      esvazia_linhas();
    }
  }
  int r = comando(22);
  if (r == 0) {
    muda_documento(kDocumentoNenhum);
    retardo_ms(ECFNCRAUX_retardo_fecharelat);
  } else if (le_estado(&e) == 0 && (e == ECFIF_ESTADO_DIA_FECHADO || e == ECFIF_ESTADO_LIVRE)) {
    log(LOG_FORNECEDOR, "%s()=%d, tratado como OK.", nome, r);
    r = 0;
    muda_documento(kDocumentoNenhum);
  }
  log(LOG_FORNECEDOR, "%s()=%d.", nome, r);
  if (r != 0) marca_repeticao(relatorio ? REP_FIM_RELAT : REP_FIM_CNF_VINC);
  return r;
}

}  // namespace

int fim_cnf_vinc() { return fecha_vinculado_ou_relatorio(false); }

int fim_relat() { return fecha_vinculado_ou_relatorio(true); }

int copia_de_cnf_vinculado() {
  log(LOG_ENTRADA, "copia_de_cnf_vinculado()...");
  const int r = ECFNCR_cnfcd_reimpressao();
  log(LOG_RESULTADO, "copia_de_cnf_vinculado()=%d.", r);
  return r;
}

int cnfcd_reimpressao() {
  log(LOG_ENTRADA, "cnfcd_reimpressao()...");
  const int r = comando(212);
  log(LOG_RESULTADO, "cnfcd_reimpressao()=%d.", r);
  return r;
}

int cnfcd_segunda_via() {
  log(LOG_ENTRADA, "cnfcd_segunda_via()...");
  const int r = comando(214);
  log(LOG_RESULTADO, "cnfcd_segunda_via()=%d.", r);
  return r;
}

// ---- Identification --------------------------------------------------------------------------------------------

int id_aplicacao(const char *texto) {
  log(LOG_ENTRADA, "id_aplicacao(%s)...", ou_null(texto));
  // Null clears the stored id and is refused. Otherwise the id is kept and sent only when
  // encerra_documento closes the next document.
  if (texto == nullptr) {
    ECFNCRAUX_idaplica[0] = '\0';
    log(LOG_RESULTADO, "id_aplicacao()=%d.", ECFIF_ERRO_ARGUMENTO);
    return ECFIF_ERRO_ARGUMENTO;
  }
  fpcomum::copia_limitado(ECFNCRAUX_idaplica, texto, sizeof ECFNCRAUX_idaplica - 1);
  return 0;
}

void envia_id_aplicacao(const char *texto) {
  log(LOG_LIGACAO, "id_aplicacao(%s).", ou_null(texto));
  const std::string t = texto != nullptr ? texto : "";
  constexpr size_t kParte = 42;
  Argumento a;
  // Two fields of 42 characters each; characters past 84 are dropped, and the result of command
  // 233 is ignored.
  a.livre(t.substr(0, kParte).c_str()).livre(t.size() > kParte ? t.substr(kParte, kParte).c_str() : "");
  comando(233, a.c_str());
}

int identifica_consumidor(int campo, const char *texto) {
  return fpcomum::identifica_consumidor(driver(), campo, texto);
}

// Logs the name and returns the given answer without touching the printer.
int fixa(const char *nome, int resposta) {
  log(LOG_ENTRADA, "%s()", nome);
  return resposta;
}

// ---- Version, reports and report lines --------------------------------------------------------------------------

namespace {

struct Modelo {
  const char *nome;
  int32_t numero;
  uint8_t bandeiras;
};

// A model name must match exactly, after trailing blanks are removed. numero goes to
// ECFNCR_modelo_ecf, bandeiras into the returned record, and its bit 0x02 sets the two parentese
// bytes.
constexpr Modelo kModelos[] = {{"SIM-67", 3, 0x0B}, {"SIM-97", 4, 0x00}, {"7167", 1, 0x0B}, {"7197", 2, 0x00}};
constexpr int kColunas = 56;

// Set while printing, so a nested call returns 0 without printing.
bool g_disparando = false;

}  // namespace

int versao() {
  log(LOG_LIGACAO, "versao()");
  // A nonzero firmware version returns 0 at once, without rebuilding ECFIF_retornado.
  if (ECFIF_versao_firmware != 0) return 0;
  if (comando(189, "0\\") != 0) return kSemVersao;
  std::string d = dados();
  if (d.size() < 19) return kRespostaCurta;
  // The low nibbles of the first two characters form a BCD byte, and multiplying by 257 repeats it
  // in both bytes: "12" gives 0x12, stored as 0x1212.
  const int bcd = ((d[0] & 0x0F) << 4) | (d[1] & 0x0F);
  ECFIF_versao_firmware = bcd * 257;
  log(LOG_FORNECEDOR, "vfw=[%x].", static_cast<unsigned>(ECFIF_versao_firmware));
  if (comando(1) != 0) return kSemVersao;
  d = dados();
  if (d.size() < 100) return kRespostaCurta;
  // The model name is characters 49–68 of the command-1 answer. An all-blank name gives
  // kModeloVazio, and an unknown name gives kSemVersao.
  std::string nome = d.substr(48, 20);
  while (!nome.empty() && nome.back() == ' ') nome.pop_back();
  log(LOG_FORNECEDOR, "modelo=[%s].", nome.c_str());
  if (nome.empty()) return kModeloVazio;
  const Modelo *m = nullptr;
  for (const Modelo &c : kModelos) {
    if (nome == c.nome) m = &c;
  }
  if (m == nullptr) return kSemVersao;
  ECFNCR_modelo_ecf = m->numero;
  ECFNCR_colunas_ecf = kColunas;
  // CMC7 support is read as character 8 of the command-187 answer being '1'. A failed command or a
  // short answer counts as no support.
  const bool cmc7 = comando(187) == 0 && tam_dados() >= 8 && dados()[7] == '1';
  const bool parentese = (m->bandeiras & 0x02) != 0;
  const uint8_t registro[24] = {static_cast<uint8_t>(bcd), static_cast<uint8_t>(bcd), 141, '8', 1, 1, '-', 1,
                                m->bandeiras, 0, 1, 0, 0, 6, 1, 20, 20, 1,
                                static_cast<uint8_t>(parentese ? 1 : 0), static_cast<uint8_t>(parentese ? '8' : 0),
                                16, 4, static_cast<uint8_t>(cmc7 ? 1 : 0), 0};
  // The 24-byte record becomes the call's returned data.
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = sizeof registro;
  return 0;
}

int apenas_versao() {
  log(LOG_LIGACAO, "apenas_versao()");
  return ECFIF_versao();
}

int c85_abrir_relatorio(int tipo) {
  log(LOG_ENTRADA, "c85_abrir_relatorio(%d)...", tipo);
  // Pending lines are emptied before the report opens. Only success sets the report document code.
  esvazia_linhas();
  Argumento a;
  a.numero(tipo, 2);
  const int r = comando(28, a.c_str());
  if (r == 0) muda_documento(kDocumentoRelatorio);
  log(LOG_RESULTADO, "c85_abrir_relatorio(%d)=%d", tipo, r);
  return r;
}

int abre_relatorio() {
  log(LOG_ENTRADA, "abre_relatorio()...");
  int32_t tipo = ECFNCR_tipo_relger;
  // tipo starts as the configured report type and goes through fpcomum::tipo_do_relatorio with 47
  // before the opening.
  fpcomum::tipo_do_relatorio(&tipo, 47);
  int r = ECFIF_c85_abrir_relatorio(tipo);
  log(LOG_RESULTADO, "abre_relatorio()=%d.", r);
  // An argument error retries once with the configured type unchanged. Other failures go to
  // trata_falha_de_abertura.
  if (r == ECFIF_ERRO_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(ECFNCR_tipo_relger);
    log(LOG_LIGACAO, "assume padrao: abre_relatorio()=%d.", r);
  } else {
    trata_falha_de_abertura(r);
  }
  return r;
}

int monta_uma_linha(int tipo, const char *texto) {
  if (texto == nullptr) texto = "";
  if (ECFNCR_colunas_ecf == 0) return ECFIF_ERRO_ARGUMENTO;
  char *linhas = perfil().linhas;
  // Expanded text (tipo 1) takes two positions per character. When the pending text plus this one
  // plus 2 would exceed kTamLinhas - 1, the pending lines are printed first, and a print failure
  // is returned.
  const int tamanho_texto = static_cast<int>(std::strlen(texto)) * (tipo == 1 ? 2 : 1);
  if (static_cast<int>(std::strlen(linhas)) + tamanho_texto + 2 > kTamLinhas - 1) {
    const int r = dispara_impressao_linhas();
    if (r != 0) return r;
  }
  int n = static_cast<int>(std::strlen(linhas));
  int posicoes = 0;
  const char *p = texto;
  // Copies at most the column count in positions, skipping backslashes. Thirty expanded characters
  // on 56 columns copy 28 characters.
  for (; *p != '\0' && posicoes < ECFNCR_colunas_ecf && n < kTamLinhas; ++p) {
    if (*p == '\\') continue;
    linhas[n++] = *p;
    ++posicoes;
    if (tipo == 1 && n < kTamLinhas) {
      linhas[n++] = ' ';
      ++posicoes;
    }
  }
  // "|" is added only when the whole text fit, so a line that was cut carries no marker.
  if (*p == '\0' && n < kTamLinhas) linhas[n++] = '|';
  linhas[n] = '\0';
  marca_alterado();
  return 0;
}

int imprime_linhas_pendentes(const char *linhas) {
  std::string texto = std::string(linhas) + "\\";
  int r = comando(204, texto.c_str());
  uint8_t e = 0;
  // On results 1 or 24 the state decides what happens. An open linked document or report is closed
  // with command 22, then a report is opened. A closed day or free printer just opens a report.
  // The lines are resent once only if the report opened; otherwise the first result is returned.
  if ((r == 1 || r == 24) && le_estado(&e) == 0) {
    int reaberto = -1;
    if (e == ECFIF_ESTADO_CNF_VINCULADO || e == ECFIF_ESTADO_RELATORIO) {
      if (comando(22) == 0) reaberto = ECFIF_abre_relatorio();
    } else if (e == ECFIF_ESTADO_DIA_FECHADO || e == ECFIF_ESTADO_LIVRE) {
      reaberto = ECFIF_abre_relatorio();
    }
    if (reaberto == 0) r = comando(204, texto.c_str());
  }
  return r;
}

int dispara_impressao_linhas() {
  fpcomum::Driver &d = driver();
  // g_disparando is cleared again after fpcomum's printing returns.
  if (g_disparando) return 0;
  g_disparando = true;
  const int r = fpcomum::dispara_impressao_linhas(d);
  g_disparando = false;
  return r;
}

}  // namespace ncr
