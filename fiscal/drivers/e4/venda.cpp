// The sale receipt of the E4 driver: the consumer, the opening, items with their description lines, discounts
// and surcharges, payments (kept for the linked vouchers), the closing with its messages and the cancellations.
#include <cstdlib>
#include <cstring>

#include "e4_internal.h"

namespace e4 {

namespace {

// Widths of the item and adjustment fields as formata_campo builds them. The quantity and price
// buffers get 8 bytes more than their widths.
constexpr int kTamTributo = 2;
constexpr int kTamCodigo = 20;
constexpr int kTamQuantidade = 9;
constexpr int kTamPreco = 16;
constexpr int kTamUnidade = 2;
constexpr int kTamTextoAjuste = 20;
constexpr int kTextoPagamento1 = kColunas;   // positions of the first payment text
constexpr int kTextoPagamento = 80;    // and of both

// The doubtful results of an item: the printer may have registered it all the same.
bool duvidoso(int r) { return r == 11 || r == 12 || r == 37 || r == 71; }

// A unit of letters only (an empty one passes, but on the second generation).
bool unidade_valida(const char *u) {
  if (u == nullptr || (E4_GERACAO == 2 && u[0] == '\0')) return false;
  for (; *u != '\0'; ++u) {
    // A digit, blank or any non-ASCII byte rejects the unit, so "1x" or "K G" falls back to the
    // default.
    if (!((*u >= 'A' && *u <= 'Z') || (*u >= 'a' && *u <= 'z'))) return false;
  }
  return true;
}


}  // namespace


// Empties the three consumer fields and marks the block changed. Runs for field 0 and after the
// printer accepts the consumer.
void limpa_consumidor() {
  ITALOCAL_BLOCO &b = bloco();
  std::memset(b.consumidor_documento, 0, sizeof b.consumidor_documento);
  std::memset(b.consumidor_nome, 0, sizeof b.consumidor_nome);
  std::memset(b.consumidor_endereco, 0, sizeof b.consumidor_endereco);
  marca_alterado();
}

// Nothing is sent without a document. An empty name or address goes as one blank, in the order
// name, document, address.
void identifica_consumidor_no_ecf() {
  const ITALOCAL_BLOCO &b = bloco();
  if (b.consumidor_documento[0] == '\0') return;
  const char *nome = b.consumidor_nome[0] != '\0' ? b.consumidor_nome : " ";
  const char *endereco = b.consumidor_endereco[0] != '\0' ? b.consumidor_endereco : " ";
  log(LOG_E4, "E4Cons(%s,%s,%s)...", nome, b.consumidor_documento, endereco);
  // A refusal leaves the consumer for the next document.
  if (mapeia(E4Cons(nome, b.consumidor_documento, endereco), "E4Cons") == 0) limpa_consumidor();
}

// Turns the results 1, 11, 12, 37 and 71 into 0 when the state read succeeds and gives 1 or 2.
// Other results, and any result when the read fails, pass through unchanged.
int fechado_pelo_estado(int r) {
  if (r == 1 || r == 11 || r == 12 || r == 37 || r == 71) {
    uint8_t estado = 0;
    if (ECFIF_le_estado_do_ecf(&estado) == 0 && (estado == 1 || estado == 2)) {
      log(LOG_E4, "Tratando %d como sucesso!", r);
      return 0;
    }
  }
  return r;
}

}  // namespace e4

using namespace e4;

extern "C" {

// Only fills the block. The fields wait there until the opening sends them. Each field is emptied
// before the copy, so a null text leaves it empty. Any other field number changes nothing, yet the
// block is still marked changed and 0 is returned.
int ECFIF_identifica_consumidor(int campo, const char *texto) {
  log(LOG_ENTRADA, E4_GERACAO == 2 ? "identifica_consumidor(%d,%s)." : "ECFIF_identifica_consumidor(%d,%s)", campo,
      ou_null(texto));
  ITALOCAL_BLOCO &b = bloco();
  switch (campo) {
    case 0:
      limpa_consumidor();
      break;
    case 1:
      std::memset(b.consumidor_documento, 0, sizeof b.consumidor_documento);
      fpcomum::copia_limitado(b.consumidor_documento, texto, 26);
      break;
    case 2:
      std::memset(b.consumidor_nome, 0, sizeof b.consumidor_nome);
      fpcomum::copia_ajustando(b.consumidor_nome, texto, 30);
      break;
    case 3:
      std::memset(b.consumidor_endereco, 0, sizeof b.consumidor_endereco);
      fpcomum::copia_ajustando(b.consumidor_endereco, texto, 80);
      break;
    default:
      break;
  }
  marca_alterado();
  return 0;
}

int ECFIF_suporta_id_consumidor(void) { return fpcomum::suporta_id_consumidor(driver); }

// The older build accepts the call and does nothing. The other builds report it as not supported.
int ECFIF_id_aplicacao(const char *texto) {
#if E4_ANTIGO
  (void)texto;
  log(LOG_ENTRADA, "ECFIF_id_aplicacao()");
  return 0;
#else
  log(LOG_ENTRADA, "id_aplicacao(%s). ", ou_null(texto));
  return ECFIF_NAO_SUPORTADO;
#endif
}

int ECFIF_inic_venda_txt(const char *texto) { return fpcomum::inic_venda_txt(driver, texto); }

// Stored lines wait in the block until the next item appends them to its description and clears
// them.
int ECFIF_descritivo(int linha, const char *texto) {
  if (!E4_ANTIGO) log(LOG_ITENS, "descritivo(%d,%s)", linha, ou_null(texto));
  ECFITAAUX_guarda_linha(bloco().descritivas, kSlotsDescritivas, linha, texto);
  return 0;
}

// Stored messages stay until a successful fim_venda clears them.
int ECFIF_publicit(int linha, const char *texto) {
  if (!E4_ANTIGO) log(LOG_ITENS, "publicit(%d,%s)", linha, ou_null(texto));
  ECFITAAUX_guarda_linha(bloco().publicidade, kSlotsPublicidade, linha, texto);
  return 0;
}

// Builds the library's item fields, then calls E4IteCFEsp or E4IteCFEsp2 according to
// ECFITAAUX_forca_multiplicacao. The tax text is right-aligned to 2 characters and gives the
// register index ("01" gives 1). The code is right-aligned and zero-padded to 20 characters, then
// its leading zeros are skipped. The unit is the first valid one of the given unit, the default
// and "UN".
int ITALOCAL_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                           const char *preco, const char *tributo) {
  using fpcomum::CAMPO_COMPLETO;
  using fpcomum::CAMPO_DIREITA;
  using fpcomum::CAMPO_ZEROS;
  const int largura = geracao().largura_descricao;
  char trib[kTamTributo + 1], cod[kTamCodigo + 1], desc[256], unid[kTamUnidade + 1];
  char filtrado[64];
  char *c = trib;
  fpcomum::copia_ajustando(filtrado, tributo, kTamTributo + 8);
  fpcomum::formata_campo(&c, filtrado, CAMPO_DIREITA | CAMPO_COMPLETO, kTamTributo, 0);
  c = cod;
  fpcomum::copia_ajustando(filtrado, codigo, 60);
  // A null code reaches formata_campo as null, not as the filtered text.
  fpcomum::formata_campo(&c, codigo != nullptr ? filtrado : nullptr, CAMPO_DIREITA | CAMPO_ZEROS | CAMPO_COMPLETO,
                         kTamCodigo, 0);
  descricao_com_linhas(desc, descricao, largura);
  char qtd[kTamQuantidade + 8], prc[kTamPreco + 8];
  texto_quantidade(qtd, quantidade);
  texto_quantia(prc, preco);
#if E4_GERACAO == 2
  // A default unit that is no unit either is set back to UN.
  if (!unidade_valida(unidade) && !unidade_valida(ECFITA_unidade_do_item)) std::strcpy(ECFITA_unidade_do_item, "UN");
#endif
  const char *u = unidade_valida(unidade) ? unidade : unidade_valida(ECFITA_unidade_do_item) ? ECFITA_unidade_do_item
                                                                                             : "UN";
  // Cut to two characters, then padded to two with blanks ("k" gives "k ").
  fpcomum::copia_limitado(filtrado, u, kTamUnidade);
  c = unid;
  fpcomum::formata_campo(&c, filtrado, CAMPO_COMPLETO, kTamUnidade, 0);

  const int indice = std::atoi(trib);
  const char *codigo_e4 = cod;
  while (*codigo_e4 == '0') ++codigo_e4;
  fpcomum::tira_brancos_finais(desc);
  // The description lines belong to this item.
  ECFITAAUX_limpa_linhas(bloco().descritivas, kSlotsDescritivas);

  const unsigned char t = static_cast<unsigned char>(indice);
  switch (ECFITAAUX_forca_multiplicacao) {
    case 1:
    case 2:
    case 3: {
      // Only mode 1 passes 1 as the last argument. Modes 2 and 3 pass 0.
      const int trunca = ECFITAAUX_forca_multiplicacao == 1 ? 1 : 0;
      log(LOG_E4, "E4IteCFEsp2(%d;%s;%s;%s;%s;%s;%d)...", indice, codigo_e4, desc, qtd, prc, unid, trunca);
      return mapeia(E4IteCFEsp2(t, codigo_e4, desc, qtd, prc, unid, trunca), "E4IteCFEsp2");
    }
    default:
      log(LOG_ENTRADA, "E4IteCFEsp(%d;%s;%s;%s;%s;%s)...", indice, codigo_e4, desc, qtd, prc, unid);
      return mapeia(E4IteCFEsp(t, codigo_e4, desc, qtd, prc, unid), "E4IteCFEsp");
  }
}

// The last item number is read before the item, and a failing read returns its code with no item
// sent. After a doubtful result the number is read again. A different number means the printer
// took the item, and 0 is returned. Otherwise, or when that read fails, the mapped result stands.
int ECFITA_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                         const char *preco, const char *tributo) {
  log(LOG_ENTRADA, E4_ANTIGO ? "ECFITA_registra_item(%s,%s,%s,%s,%s,%s)" : "registra_item(%s,%s,%s,%s,%s,%s)",
      ou_null(codigo), ou_null(descricao), ou_null(quantidade),
      ou_null(unidade), ou_null(preco), ou_null(tributo));
  configura();
  int antes = 0;
  int r = le_ultimo_item(&antes);
  if (r != 0) return r;
  log(LOG_ITENS, "RegItLib:%d antes.", antes);
  r = ITALOCAL_registra_item(codigo, descricao, quantidade, unidade, preco, tributo);
  if (duvidoso(r)) {
    int depois = 0;
    if (le_ultimo_item(&depois) == 0 && depois != antes) {
      log(LOG_E4, "RegItLib:tratando como sucesso.");
      return 0;
    }
  }
  return r;
}

// Type 0 is an item discount, 1 a subtotal discount, 2 an item surcharge and 3 a subtotal
// surcharge. Any other type returns R_ARGUMENTO without a call. The text, or the type's default,
// is cut to 20 characters with its trailing blanks removed. The subtotal types ignore item.
int ITALOCAL_acrescimo_desconto(int tipo, int item, const char *valor, const char *texto) {
  static const char *const kPadrao[4] = {"DESCONTO (-)", "DESCONTO (-)", "ACRESCIMO (+)", "ACRESCIMO (+)"};
  if (tipo < 0 || tipo > 3) return R_ARGUMENTO;
  char quantia[kTamPreco + 8];
  texto_quantia(quantia, valor);
  char t[kTamTextoAjuste + 1];
  char *c = t;
  fpcomum::formata_campo(&c, texto != nullptr ? texto : kPadrao[tipo], fpcomum::CAMPO_COMPLETO, kTamTextoAjuste, 0);
  fpcomum::tira_brancos_finais(t);
  // The item position is narrowed to short for the library.
  const short n = static_cast<short>(item);
  switch (tipo) {
    case 0:
      log(LOG_E4, "E4DesIt(%d;%d;%d;%s;%s)...", 0, 12, item, quantia, t);
      return mapeia(E4DesIt(0, 12, n, quantia, t), "E4DesIt");
    case 1:
      log(LOG_E4, "E4DesCup(%d;%s;%s)...", 0, quantia, t);
      return mapeia(E4DesCup(0, quantia, t), "E4DesCup");
    case 2:
      log(LOG_E4, "E4AcrIt(%d;%d;%d;%s;%s)...", 0, 12, item, quantia, t);
      return mapeia(E4AcrIt(0, 12, n, quantia, t), "E4AcrIt");
    default:
      log(LOG_E4, "E4AcrCup(%d;%s;%s)...", 0, quantia, t);
      return mapeia(E4AcrCup(0, quantia, t), "E4AcrCup");
  }
}

int ECFIF_desc_item_pos(int item, const char *valor) {
  configura();
  log(LOG_ENTRADA, "ECFIF_desc_item_pos(%d,%s)", item, ou_null(valor));
  return ITALOCAL_acrescimo_desconto(0, item, valor, nullptr);
}

int ECFIF_acresc_item_pos(int item, const char *valor) {
  configura();
  log(LOG_ENTRADA, "ECFIF_acresc_item_pos(%d,%s)", item, ou_null(valor));
  return ITALOCAL_acrescimo_desconto(2, item, valor, nullptr);
}

int ECFIF_desconto_subtot(const char *valor) {
  configura();
#if E4_GERACAO == 2
  log(LOG_E4, "ECFIF_desconto_subtot()");
#else
  log(LOG_E4, "ECFIF_desconto_subtot(%s)", ou_null(valor));
#endif
  return ITALOCAL_acrescimo_desconto(1, 0, valor, nullptr);
}

int ECFIF_acresc_subtot(const char *valor) {
  configura();
#if E4_GERACAO == 2
  log(LOG_E4, "ECFIF_acresc_subtot()");
#else
  log(LOG_E4, "ECFIF_acresc_subtot(%s)", ou_null(valor));
#endif
  return ITALOCAL_acrescimo_desconto(3, 0, valor, nullptr);
}

// Applies the discount to the last item number read from the printer. A failing read is returned
// as is.
int ECFIF_desconto_item(const char *valor) {
  configura();
  log(LOG_ENTRADA, "ECFIF_desconto_item(%s)", ou_null(valor));
  int item = 0;
  const int r = le_ultimo_item(&item);
  if (r != 0) return r;
  log(LOG_ENTRADA, "desc_item_pos(%d)=%s.", item, ou_null(valor));
  return ITALOCAL_acrescimo_desconto(0, item, valor, nullptr);
}

int ECFIF_pode_desc_item(void) { return fpcomum::pode_desc_item(driver_das_constantes()); }
int ECFIF_pode_acres_item(void) { return fpcomum::pode_acres_item(driver_das_constantes()); }

int ECFIF_suporta_desc_item_pos(void) {
  E4_LOG_ENTRADA("suporta_desc_item_pos()");
  return 1;
}

int ECFIF_canc_desconto(const char *texto) { return fpcomum::canc_desconto(driver, texto); }

int ECFIF_cancela(const char *texto) {
  (void)texto;
  E4_LOG_ENTRADA("cancela(%s)", ou_null(texto));
  return ECFIF_NAO_SUPORTADO;
}

// The position is narrowed to short, and the fixed text goes with it.
int ECFIF_canc_it_posic(unsigned int item) {
  configura();
  log(LOG_ENTRADA, "ECFIF_canc_it_posic(%u)", item);
  log(LOG_E4, "E4CanIt(%d;%u;%d;%s)...", 12, item, 0, "CANCELAMENTO (-)");
  return mapeia(E4CanIt(12, static_cast<short>(item), 0, "CANCELAMENTO (-)"), "E4CanIt");
}

int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  auto ou_nulo = [](const char *t) { return t != nullptr && t[0] != '\0' ? t : "(null)"; };
  log(LOG_ENTRADA, E4_ANTIGO ? "ECFIF_forma_de_pagamento(%u,%s,%s,%s)" : "forma_de_pagamento(%u,%s,%s,%s)", forma,
      ou_nulo(valor), ou_nulo(texto1), ou_nulo(texto2));
  configura();
  // The interface's form 1 is the printer's payment register 60.
  const int r = ITALOCAL_pagamento(forma + 59, valor, texto1, texto2);
  // A refused payment in a document opened by E4IniCP (state 20 or 21) is taken as done. In any
  // other state, or when the state read fails, 1 is returned.
  if (r == 1) {
    uint8_t documento = 0, reducao = 0;
    if (le_estados(&documento, &reducao) == 0 && (documento == 20 || documento == 21)) {
      if (!E4_ANTIGO) log(LOG_E4, "forma_de_pagamento()=%d, tratado como OK.", r);
      return 0;
    }
  }
  return r;
}

// The amount, text and register are stored in the block before the payment is run, so
// ITALOCAL_exec_pagto can repeat it from the block. The first text takes up to 56 places and the
// second fills what is left of the 80. Without a first text the second gets all 80.
int ITALOCAL_pagamento(unsigned int indice, const char *valor, const char *texto1, const char *texto2) {
  ITALOCAL_BLOCO &b = bloco();
  texto_quantia(b.valor_pendente, valor);
  int n = 0;
  if (texto1 != nullptr && texto1[0] != '\0') n = monta_texto(b.texto_pagamento, texto1, kTextoPagamento1);
  if (texto2 != nullptr && texto2[0] != '\0') {
    n += monta_texto(b.texto_pagamento + n, texto2, kTextoPagamento - n);
  }
  b.texto_pagamento[n] = '\0';
  b.indice_pendente = indice;
  marca_alterado();
  return ITALOCAL_exec_pagto();
}

int ITALOCAL_exec_pagto(void) {
  const ITALOCAL_BLOCO &b = bloco();
  // A zero payment closes nothing in a non-fiscal document: the printer takes none there.
  if (b.cnf_aberto == 1 && valor_zero(b.valor_pendente)) return 0;
  const unsigned indice = b.indice_pendente;
  const unsigned char i = static_cast<unsigned char>(indice);
  int r;
  if (b.texto_pagamento[0] == '\0') {
    log(LOG_E4, "E4RegPag(%u;%s)...", indice, b.valor_pendente);
    r = mapeia(E4RegPag(i, b.valor_pendente), "E4RegPag");
  } else {
    log(LOG_E4, "E4RegPagEsp(%u;%s;%s)...", indice, b.valor_pendente, b.texto_pagamento);
    r = mapeia(E4RegPagEsp(i, b.valor_pendente, b.texto_pagamento), "E4RegPagEsp");
  }
  // 24 is the text's refusal: the same amount is sent again without the text.
  if (r == 24) {
    log(LOG_E4, "E4RegPag(%u;%s)...", indice, b.valor_pendente);
    r = mapeia(E4RegPag(i, b.valor_pendente), "E4RegPag");
  }
  if (r == 0) {
    // Only a payment that succeeds in a register from ECFITA_indice_fpag_vinc up is kept. Any
    // failure marks the payment for repetition.
    if (indice >= ECFITA_indice_fpag_vinc) ITALOCAL_armazena_fpagto_valor(static_cast<int>(indice), b.valor_pendente);
  } else {
    repeticao(REP_PAGAMENTO);
  }
  return r;
}

int ECFIF_guarda_subtotal(const char *texto) { return fpcomum::so_registra(driver, "guarda_subtotal(%s)", ou_null(texto)); }

int ECFIF_imprime_total(const char *texto) { return fpcomum::so_registra(driver, "imprime_total(%s)", ou_null(texto)); }

// The text fills one line of kColunas columns and its width is returned. A null output or text
// gives 0 and writes nothing.
int ITALOCAL_monta_uma_linha(char *saida, const char *texto) {
  if (saida == nullptr || texto == nullptr) return 0;
  return monta_texto(saida, texto, kColunas);
}

// Null lines are skipped in the closing text, so the next line moves up. The states are read once:
// state 20 or 21 closes with E4FimCP and the text, with no prints. Otherwise the second generation
// prints the whole text once, and the others print each of the eight lines alone. Print failures
// are ignored before E4FimCup.
int ECFITA_fecha_cupom(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
                       const char *l6, const char *l7, const char *l8) {
  const char *linhas[kSlotsPublicidade] = {l1, l2, l3, l4, l5, l6, l7, l8};
  // The third generation's closing text holds the first four lines; the second's all eight.
  constexpr int kNoFechamento = E4_GERACAO == 2 ? kSlotsPublicidade : 4;
  // Room for each line's kColunas columns plus one, and a terminator.
  char fechamento[kNoFechamento * (kColunas + 1) + 1];
  int n = 0;
  fechamento[0] = '\0';
  for (int i = 0; i < kNoFechamento; ++i) {
    if (linhas[i] != nullptr) n += ITALOCAL_monta_uma_linha(fechamento + n, linhas[i]);
  }
  uint8_t documento = 0, reducao = 0;
  // A failed state read counts as a receipt opened by E4IniCup.
  const bool por_cp = le_estados(&documento, &reducao) == 0 && (documento == 20 || documento == 21);
  auto fecha = [&]() {
    if (por_cp) {
      if (E4_GERACAO == 3) log(LOG_E4, "E4FimCP(%d,%s)...", 1, fechamento);
      return mapeia(E4FimCP(1, fechamento), "E4FimCP");
    }
    log(LOG_E4, "E4FimCup()...");
    return mapeia(E4FimCup(), "E4FimCup");
  };
  if (!por_cp && E4_GERACAO == 2) {
    // One print of the whole closing text, whose failure does not stop the closing.
    if (fechamento[0] != '\0') mapeia(E4Print(fechamento), "E4Print");
  } else if (!por_cp) {
    for (const char *l : linhas) {
      if (l == nullptr) continue;
      char linha[kColunas + 1];
      ITALOCAL_monta_uma_linha(linha, l);
      log(LOG_E4, "E4Print(%s)...", linha);
      mapeia(E4Print(linha), "E4Print");   // a line that fails does not stop the closing
    }
  }
  int r = fecha();
  // 39 asks for more tries, which only a closing stops. A refusal the printer's state shows closed all the same
  // is a closing, also from the last of those tries (one that closed may leave the next ones nothing to close).
  if (r == 39) r = tenta_fechar_de_novo(fecha, false);
  return fechado_pelo_estado(r);
}

// The repetition mark is cleared before the closing. On success the stored messages are cleared
// and the non-fiscal flag is reset. On failure the closing is marked for repetition.
int ECFIF_fim_venda(void) {
  log(LOG_ENTRADA, "ECFIF_fim_venda()");
  configura();
  repeticao(REP_NADA);
  const int r = fecha_com_publicidade();
  if (r == 0) {
    limpa_publicidade();
    bloco().cnf_aberto = 0;
    marca_alterado();
  } else {
    repeticao(REP_FIM_VENDA);
  }
  return r;
}

// Always answers 0.
int ECFIF_pode_canc_anterior(void) {
  E4_LOG_ENTRADA("pode_canc_anterior()");
  return 0;
}

}  // extern "C"
