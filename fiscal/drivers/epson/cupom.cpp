// The rest of the sale receipt: item and subtotal discounts and surcharges, payments with the record of the card
// payments, the closing with the promotional message, and the cancellations.
#include <cstdio>
#include <cstring>

#include "epson_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"

namespace epson {

namespace {

// The last-document types that pode_canc_anterior answers 0 for: a report or a reduction.
constexpr int kRelatorioNaoCancela = 1;
constexpr int kReducaoNaoCancela = 24;

// The amount checks shared by the adjustments: 0 gives 2, the decimals must be known (three for quantities,
// two or three for prices); the scaled digits.
int ajuste_escalado(const char *valor, char *digitos, int tamanho) {
  if (numero(valor) == 0) return FALHA_ARGUMENTO;
  // One read of the decimals refreshes both the quantity and the price values.
  if (casas_quantidade() == 0 || casas_preco() == 0) le_casas_decimais();
  if (casas_quantidade() != 3) return FALHA_DECIMAIS;
  return escala_valor(valor, digitos, tamanho);
}

// A discount (desconto) or surcharge on item n.
int ajusta_item(int item, const char *valor, bool desconto) {
  char digitos[24], campo[24];
  // The amount is checked and scaled before the port is opened, so a zero amount fails without any
  // printer traffic.
  int r = ajuste_escalado(valor, digitos, sizeof digitos);
  if (r == 0) r = abre_porta();
  if (r != 0) return r;
  const size_t n = std::strlen(digitos);
  char numero_item[16];
  std::snprintf(numero_item, sizeof numero_item, "%d", item);
  const unsigned casas = static_cast<unsigned>(casas_preco());
  if (scu()) {
    // SCU takes a 13-digit field with the type as text, where "0" is a discount; the first family
    // takes 11 digits with the type as an integer, where 1 is a discount.
    if (n > 13) return FALHA_ARGUMENTO;
    zeros_a_esquerda(campo, digitos, 13);
    const char *tipo = desconto ? "0" : "1";
    log(LOG_ENTRADA, "EPSON_SCU_Desconto_Acrescimo_ItemEX(%s;%s;%s;%s)...", tipo, "1", campo, numero_item);
    return chama(fn::ScuDescontoAcrescimoItem, tipo, "1", static_cast<const char *>(campo),
                 static_cast<const char *>(numero_item));
  }
  if (n > 11) return FALHA_ARGUMENTO;
  zeros_a_esquerda(campo, digitos, 11);
  const int tipo = desconto ? 1 : 0;
  // Only the FBIII models receive the item number; the other first-family models get the call
  // without it.
  if (fbiii()) {
    log(LOG_ENTRADA, "EPSON_Fiscal_Desconto_Acrescimo_ItemEX(%s;%s;%u;%d;%d)...", numero_item, campo, casas, tipo, 0);
    return chama(fn::DescontoAcrescimoItemEx, static_cast<const char *>(numero_item), static_cast<const char *>(campo),
                 casas, tipo, 0);
  }
  log(LOG_ENTRADA, "EPSON_Fiscal_Desconto_Acrescimo_Item(%s;%u;%d;%d)...", campo, casas, tipo, 0);
  return chama(fn::DescontoAcrescimoItem, static_cast<const char *>(campo), casas, tipo, 0);
}

int ajusta_subtotal(const char *valor, bool desconto) {
  char digitos[24], campo[24];
  int r = ajuste_escalado(valor, digitos, sizeof digitos);
  if (r == 0) r = abre_porta();
  if (r != 0) return r;
  const size_t n = std::strlen(digitos);
  if (scu()) {
    // Same length limits and type encodings as on an item: 13 digits for SCU, 11 for the first
    // family.
    if (n > 13) return FALHA_ARGUMENTO;
    zeros_a_esquerda(campo, digitos, 13);
    const char *tipo = desconto ? "0" : "1";
    log(LOG_ENTRADA, "EPSON_SCU_Desconto_Acrescimo_SubtotalEX(%s;%s;%s)...", tipo, "1", campo);
    return chama(fn::ScuDescontoAcrescimoSubtotal, tipo, "1", static_cast<const char *>(campo));
  }
  if (n > 11) return FALHA_ARGUMENTO;
  zeros_a_esquerda(campo, digitos, 11);
  const unsigned casas = static_cast<unsigned>(casas_preco());
  const int tipo = desconto ? 1 : 0;
  log(LOG_ENTRADA, "EPSON_Fiscal_Desconto_Acrescimo_Subtotal(%s;%u;%d;%d)...", campo, casas, tipo, 0);
  return chama(fn::DescontoAcrescimoSubtotal, static_cast<const char *>(campo), casas, tipo, 0);
}

void guarda_pagamento_ccd(unsigned forma, const char *valor) {
  Bloco &b = bloco();
  // When the list is full, the oldest entry is dropped by shifting the others down, so the newest
  // kMaxPagamentosCcd payments are kept.
  if (b.qtd_pagamentos_ccd >= kMaxPagamentosCcd) {
    std::memmove(&b.pagamentos_ccd[0], &b.pagamentos_ccd[1], sizeof(PagamentoCcd) * (kMaxPagamentosCcd - 1));
    b.qtd_pagamentos_ccd = kMaxPagamentosCcd - 1;
  }
  PagamentoCcd &p = b.pagamentos_ccd[b.qtd_pagamentos_ccd++];
  std::memset(&p, 0, sizeof p);
  p.forma = forma;
  // Stores the amount as the caller passed it, unscaled, limited to 13 characters.
  copia_limitado(p.valor, valor, 13);
  marca_alterado();
}

// Whether the method accepts a linked credit/debit document: 1 yes, 0 no, -1 when the question failed.
int aceita_ccd(unsigned forma) {
  if (!scu()) {
    char entrada[64];
    // Methods are 1-based while the first-family table is 0-based; the flag is the character 'S'
    // at offset 43 of the 44-byte entry.
    if (le_tabela_pagamentos(static_cast<int>(forma) - 1, entrada) != 0) return -1;
    return entrada[43] == 'S' ? 1 : 0;
  }
  if (abre_porta() != 0) return -1;
  char texto[2048];
  std::memset(texto, 0, sizeof texto);
  if (obter_dados(14, static_cast<int>(forma), texto) != 0) return -1;
  char campo[16];
  pega_dado_coletado(campo, texto, 2, 0, 30, 9);
  return campo[0] == '1' ? 1 : 0;
}

int paga(unsigned forma, const char *texto1, const char *texto2, const char *digitos) {
  // Methods above 20 are refused before the port is opened; 0 passes this check.
  if (forma > 20) return FALHA_ARGUMENTO;
  int r = abre_porta();
  if (r != 0) return r;
  if (std::strlen(digitos) > 13) return FALHA_ARGUMENTO;
  char metodo[16], campo[24];
  std::snprintf(metodo, sizeof metodo, "%u", forma);
  zeros_a_esquerda(campo, digitos, 13);
  if (!scu()) {
    char t1[48], t2[48];
    fpcomum::copia_texto_ajustado(t1, texto1, 40);
    fpcomum::copia_texto_ajustado(t2, texto2, 40);
    const unsigned casas = static_cast<unsigned>(casas_preco());
    // On the first family, the type of the last document decides between the fiscal and the
    // non-fiscal payment call.
    if (ultimo_doc_fiscal() != 0) {
      log(LOG_ENTRADA, "EPSON_Fiscal_Pagamento(%s;%s;%u;%s;%s)...", metodo, campo, casas, t1, t2);
      return chama(fn::Pagamento, static_cast<const char *>(metodo), static_cast<const char *>(campo), casas,
                   static_cast<const char *>(t1), static_cast<const char *>(t2));
    }
    log(LOG_ENTRADA, "EPSON_NaoFiscal_Pagamento(%s;%s;%u;%s;%s)...", metodo, campo, casas, t1, t2);
    return chama(fn::PagamentoNaoFiscal, static_cast<const char *>(metodo), static_cast<const char *>(campo), casas,
                 static_cast<const char *>(t1), static_cast<const char *>(t2));
  }
  char texto[256];
  char *cursor = texto;
  // SCU takes both texts as one field: text1 padded to colunas()+3, then text2 padded to 81 -
  // colunas(). With 48 columns text1 takes 51 characters and text2 33, so text2 always starts at
  // the same place.
  fpcomum::formata_campo(&cursor, texto1 != nullptr ? texto1 : "", fpcomum::CAMPO_COMPLETO, colunas() + 3, 0);
  fpcomum::formata_campo(&cursor, texto2 != nullptr ? texto2 : "", fpcomum::CAMPO_COMPLETO, 81 - colunas(), 0);
  fpcomum::tira_brancos_finais(texto);
  log(LOG_ENTRADA, "EPSON_SCU_Fiscal_PagamentoEX(%s;%s;%s;%s;%s)...", metodo, campo, "1", texto, "7");
  r = chama(fn::ScuPagamento, static_cast<const char *>(metodo), static_cast<const char *>(campo), "1",
            static_cast<const char *>(texto), "7");
  // An answer of 1 from the SCU payment is treated as success.
  if (r == 1) {
    log(LOG_RESULTADO, "forma_de_pagamento()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

bool presente(const char *texto) { return texto != nullptr && texto[0] != '\0'; }

int forma_de_pagamento(unsigned forma, const char *valor, const char *texto1, const char *texto2) {
  Bloco &b = bloco();
  // A zero payment passes silently only when the operation total is also zero; otherwise it is an
  // argument failure.
  if (numero(valor) == 0) {
    if (numero(b.valor_operacao) == 0) {
      log(LOG_RESULTADO, "forma_de_pagamento()=%d, tratado como OK.", FALHA_ARGUMENTO);
      return 0;
    }
    return FALHA_ARGUMENTO;
  }
  char digitos[24];
  int r = escala_valor(valor, digitos, sizeof digitos);
  if (r != 0) return r;
  // Payments in a withdrawal or change-fund non-fiscal document are accepted without being sent to
  // the printer.
  if (b.documento_aberto == DOC_CNF && (b.tipo_cnf == CNF_SANGRIA || b.tipo_cnf == CNF_FUNDO_TROCO)) {
    log(LOG_RESULTADO, "forma_de_pagamento(), tratado como OK.");
    return 0;
  }
  // Texts need a known column count, since the SCU field widths are derived from it.
  if ((presente(texto1) || presente(texto2)) && colunas() == 0) return FALHA_ARGUMENTO;
  r = paga(forma, texto1, texto2, digitos);
  if (r != 0) return r;
  // The total grows by the scaled digits, while the card record below keeps the caller's original
  // text.
  b.total_cnf += numero(digitos);
  ++b.qtd_pagamentos;
  marca_alterado();
  const int aceita = aceita_ccd(forma);
  // Method 1 is recorded only when the table says so; when the question fails, methods from 2 up
  // are recorded anyway.
  if (aceita == 1 || (aceita < 0 && forma >= 2)) guarda_pagamento_ccd(forma, valor);
  return 0;
}

}  // namespace

int linha_da_mensagem(char *saida, const char *texto, int indice) {
  const int cols = colunas();
  saida[0] = '\0';
  // A null text, a zero column count or a failing port all give an empty line and 0.
  if (texto == nullptr || cols < 1 || abre_porta() != 0) return 0;
  int n = 0;
  auto poe = [&](const char *s) {
    const size_t k = std::strlen(s);
    std::memcpy(saida + n, s, k);
    n += static_cast<int>(k);
  };
  // A leading '!' is dropped and replaced by the "<AL><AA>" tags; other lines start with "<DT>".
  if (texto[0] == '!') {
    poe("<AL><AA>");
    ++texto;
  } else {
    poe("<DT>");
  }
  // At most cols source characters are taken, and inserted tags do not count against that limit.
  for (int tomados = 0; *texto != '\0' && tomados < cols; ++texto, ++tomados) {
    if (scu() && *texto == '{') {
      poe("<AN>");
    } else if (scu() && *texto == '}') {
      poe("<DT>");
    } else {
      saida[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*texto)));
    }
  }
  saida[n] = '\0';
  log(LOG_ENTRADA, "linha_da_mensagem(%03d:%s).", n, saida);
  if (indice < 7) poe("\r\n");
  saida[n] = '\0';
  return n;
}

// The closing message of the set promotional lines.
void mensagem_de_fechamento(char *saida) {
  saida[0] = '\0';
  int n = 0;
  // Each used slot is appended right after the previous one; since the index is the slot's, only
  // slot 7 goes without CRLF.
  for (int i = 0; i < 8; ++i) {
    const Linha &l = bloco().publicidade[i];
    if (l.usada == 0) continue;
    n += linha_da_mensagem(saida + n, l.texto, i);
  }
}

void limpa_fechamento() {
  fpcomum::limpa_fechamento(driver, kCampos);
}

}  // namespace epson

using namespace epson;

extern "C" {

int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  // The shared routine runs the checks common to all drivers and calls forma_de_pagamento above
  // for the printer work.
  return fpcomum::forma_de_pagamento(driver, kCampos, forma, valor, texto1, texto2, &forma_de_pagamento);
}

int ECFIF_guarda_subtotal(const char *texto) {
  // Only logged; nothing is sent to the printer.
  log(LOG_ENTRADA, "guarda_subtotal(%s)", ou_null(texto));
  return 0;
}

int ECFIF_imprime_total(const char *texto) {
  // Only logged; nothing is sent to the printer.
  log(LOG_ENTRADA, "imprime_total(%s)", ou_null(texto));
  return 0;
}

int ECFIF_fim_venda(void) {
  // In a non-fiscal document the sale end is the non-fiscal closing.
  if (le_estado() == ECFIF_ESTADO_CNF) return ECFIF_fim_cnf();
  log(LOG_ENTRADA, "fim_venda()...");
  zera_repeticao();
  char mensagem[2048];
  mensagem_de_fechamento(mensagem);
  int r = abre_porta();
  if (r == 0) {
    // The message result is not checked; only the closing result decides the answer.
    chama(fn::ImprimirMensagem, static_cast<const char *>(mensagem));
    r = chama(fn::FecharCupom, 1, 0);
    if (r != 0) {
      const int estado = le_estado();
      // A failing close is treated as success if the printer now reports the day closed or no
      // document open.
      if (estado == ECFIF_ESTADO_DIA_FECHADO || estado == ECFIF_ESTADO_LIVRE) {
        log(LOG_RESULTADO, "fim_venda()=%d, tratado como OK.", r);
        r = 0;
      }
    }
    // The closing data is cleared only after a successful close, so a replay still finds it.
    if (r == 0) limpa_fechamento();
  }
  log(LOG_FORNECEDOR, "fim_venda()=%d.", r);
  if (r != 0) marca_repeticao(REP_FIM_VENDA);
  return r;
}

int ECFIF_canc_it_posic(unsigned int item) {
  log(LOG_ENTRADA, "canc_it_posic(%u)...", item);
  zera_repeticao();
  // The position is stored before the printer is called, so it remains even when the cancellation
  // fails.
  bloco().posicao_item = static_cast<int32_t>(item);
  marca_alterado();
  int r = abre_porta();
  if (r == 0) {
    char numero_item[16];
    std::snprintf(numero_item, sizeof numero_item, "%u", item);
    r = chama(scu() ? fn::ScuCancelarItem : fn::CancelarItem, static_cast<const char *>(numero_item));
  }
  log(LOG_RESULTADO, "canc_it_posic(%u)=%d.", item, r);
  if (r != 0) marca_repeticao(REP_CANC_IT_POSIC);
  return r;
}

int ECFIF_canc_anterior(void) {
  log(LOG_ENTRADA, "canc_anterior()...");
  zera_repeticao();
  int r = abre_porta();
  if (r == 0) {
    if (!scu()) {
      r = ultimo_doc_fiscal() != 0 ? chama(fn::CancelarCupom) : chama(fn::CancelarComprovante);
    } else {
      char texto[2048];
      std::memset(texto, 0, sizeof texto);
      // SCU cancels by COO, read from field 1 of the collected data.
      r = obter_dados(1, 1, texto);
      if (r == 0) {
        char coo[16];
        pega_dado_coletado(coo, texto, 1, 0, 30, 9);
        r = chama(fn::ScuCancelarCupom, static_cast<const char *>(coo));
      }
    }
  }
  log(LOG_RESULTADO, "canc_anterior()=%d.", r);
  if (r != 0) marca_repeticao(REP_CANC_ANTERIOR);
  return r;
}

int ECFIF_canc_cupom(void) {
  log(LOG_ENTRADA, "canc_cupom()...");
  zera_repeticao();
  int r = abre_porta();
  if (r == 0) {
    // The first family cancels through the previous-document entry, whose replay code stands.
    if (!scu()) return ECFIF_canc_anterior();
    r = chama(fn::ScuCancelaCupomFiscalNaoFiscal);
  }
  log(LOG_RESULTADO, "canc_cupom()=%d.", r);
  if (r != 0) marca_repeticao(REP_CANC_CUPOM);
  return r;
}

int ECFIF_pode_canc_anterior(void) {
  log(LOG_ENTRADA, "pode_canc_anterior()...");
  // Stays 1 when the port or the library function is not available; a failing library call returns
  // its mapped code.
  int r = 1;
  int (*informacao)(char *) = nullptr;
  if (abre_porta() == 0 && pega_funcao(&informacao, fn::InformacaoUltimoDocumento) == 0) {
    char texto[256];
    std::memset(texto, 0, sizeof texto);
    const int c = mapeia_falha(informacao(texto), fn::InformacaoUltimoDocumento.nome);
    texto[sizeof texto - 1] = '\0';
    log(LOG_CHAMADA, "EPSON_Obter_Informacao_Ultimo_Documento(%s)=%d.", texto, c);
    if (c != 0) {
      r = c;
    } else {
      // The type is the first two characters of the answer, for example "24" for a reduction.
      const char tipo[3] = {texto[0], texto[0] != '\0' ? texto[1] : '\0', '\0'};
      const int n = static_cast<int>(numero(tipo));
      r = n == kRelatorioNaoCancela || n == kReducaoNaoCancela ? 0 : 1;
    }
  }
  log(LOG_RESULTADO, "pode_canc_anterior()=%d.", r);
  return r;
}

// Both entries are handled entirely by the shared routines.
int ECFIF_canc_desconto(const char *texto) { return fpcomum::canc_desconto(driver, texto); }

int ECFIF_cancela(const char *texto) { return fpcomum::cancela(driver, texto); }

}  // extern "C"

// Connects ajusta_item and ajusta_subtotal to the shared discount and surcharge entry points.
FPCOMUM_DEFINE_AJUSTES(driver, kCampos, ajusta_item, ajusta_subtotal)
