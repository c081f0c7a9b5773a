// The sale receipt: items settled by the item number after a doubtful answer, the one-line layout and its
// setting, price decimals, units and descriptions, adjustments, the totalling, payments (with the paid amount
// telling whether a payment after a lost link was made), cancellations, the closing and the rounding mode.
#include <gmock/gmock.h>

#include "daruma_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace darumatest {
namespace {

// Checks the sale receipt on the simulated printer, opened with dia_aberto and usually filled by
// cupom_com_itens. Each test drives ECFDARUMA2_ and ECFIF_ entries and injects failures into named
// framework calls. falha makes a command fail without taking effect, and falha_executando lets it
// take effect but answers with an error. The test then compares the diary of calls, the call
// counts, the simulator's state and the shared block read through bloco() and texto_do_bloco().
// kVenda is the item-sale call whose sends are counted.
constexpr const char *kVenda = "iCFVenderSemDesc_ECF_Daruma";

// A receipt open with n items of 1,00.
void cupom_com_itens(int n) {
  // ASSERT_ only returns from this helper, so a failing open or item does not stop the calling
  // test. Quantity "1000" goes out as "0001,000", so each item is one unit at 1,00.
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  for (int i = 0; i < n; ++i) ASSERT_EQ(ECFDARUMA2_registra_item("1", "ITEM", "1000", "UN", "100", "T01"), 0);
}

struct CasoDuvida {
  const char *nome;
  int retorno, erro;   // the framework's answer to the item
  int vezes;           // how many sends get it
  bool executa;        // the printer took the item all the same
  int esperado;
  int vendas;          // sends of the item
  int itens;           // items in the receipt afterwards
};

class Duvida : public Daruma, public ::testing::WithParamInterface<CasoDuvida> {};

// Five items are in the receipt and a descriptive line is pending when item six gets a doubtful
// answer. The driver logs the count it read before the send ("5 antes"). The result and the number
// of sends show whether it settled the item from the count or resent it.
TEST_P(Duvida, ItemPeloNumeroDoUltimoItem) {
  const CasoDuvida &c = GetParam();
  dia_aberto(kMach2);
  cupom_com_itens(5);
  ASSERT_EQ(ECFIF_descritivo(0, "LINHA"), 0);
  ECFLOG_modo = 0x10;
  sim().limpa_diario();
  // Either the printer takes the item but answers with the error, or the send fails c.vezes times
  // without effect.
  if (c.executa) {
    falha_executando(kVenda, c.retorno, c.erro);
  } else {
    falha(kVenda, c.vezes, c.retorno, c.erro);
  }
  EXPECT_EQ(ECFDARUMA2_registra_item("2", "ARROZ", "1000", "UN", "250", "T01"), c.esperado);
  EXPECT_EQ(chamadas(kVenda), c.vendas);
  EXPECT_EQ(impressora().n_itens, c.itens);
  EXPECT_THAT(texto_do_log(), HasSubstr("RegItLib: 5 antes."));
  // Settled without a resend: the answer is 0 after a single send, and the log names this as
  // success.
  const bool inferido = c.esperado == 0 && c.vendas == 1;
  EXPECT_EQ(texto_do_log().find("RegItLib: tratando como sucesso.") != std::string::npos, inferido);
  // The descriptive lines go only with an item the printer accepted outright.
  EXPECT_EQ(bloco()[kDescritivas], c.esperado == 0 && !inferido ? 0 : 1);
}

// Examples from the table: -12 with 24 when the item was not taken answers 40 after one send,
// leaving 5 items. -6 not taken is resent once and succeeds with 6 items, while -6 on both sends
// answers 39. -12 with 17 answers 1 even though the printer took the item.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Duvida,
    ::testing::Values(CasoDuvida{"Erro40Feito", -12, 24, 1, true, 0, 1, 6},
                      CasoDuvida{"Erro40NaoFeito", -12, 24, 1, false, 40, 1, 5},
                      CasoDuvida{"Erro11Feito", -12, 72, 1, true, 0, 1, 6},
                      CasoDuvida{"Erro12NaoFeito", -12, 15, 1, false, 12, 1, 5},
                      CasoDuvida{"Retorno28Feito", -28, -1, 1, true, 0, 1, 6},
                      CasoDuvida{"LigacaoPerdidaFeito", -6, -1, 1, true, 0, 1, 6},
                      CasoDuvida{"LigacaoPerdidaNaoFeito", -6, -1, 1, false, 0, 2, 6},
                      CasoDuvida{"Retorno0NaoFeito", 0, -1, 1, false, 0, 2, 6},
                      CasoDuvida{"Retorno1NegativoFeito", -1, -1, 1, true, 0, 1, 6},
                      CasoDuvida{"LigacaoPerdidaDuasVezes", -6, -1, 2, false, 39, 2, 5},
                      CasoDuvida{"Retorno1NegativoNaoFeito", -1, -1, 1, false, 0, 2, 6},
                      CasoDuvida{"RecusaSemDuvida", -12, 17, 1, true, 1, 1, 6}),
    [](const ::testing::TestParamInfo<CasoDuvida> &info) { return std::string(info.param.nome); });

// The item count (information 58) fails 14 times and is read on the 15th try, after at least 140
// seconds of waiting, with the notices going from "3:Lendo num. itens" to "0". With 15 failures
// the item answers 1 and is never sold.
TEST_F(Daruma, NumeroDoItemQueNaoSeLeRepeteQuinzeVezes) {
  dia_aberto(kMach2);
  cupom_com_itens(0);
  sim().falha_informacao(58, 14, -12, 17);
  EXPECT_EQ(ECFDARUMA2_registra_item("1", "ITEM", "1000", "UN", "100", "T01"), 0);
  EXPECT_EQ(leituras(58), 15);
  EXPECT_GE(segundos_esperados(), 140);
  EXPECT_EQ(avisos().front(), "3:Lendo num. itens");
  EXPECT_EQ(avisos().back(), "0");
  sim().falha_informacao(58, 15, -12, 17);
  EXPECT_EQ(ECFDARUMA2_registra_item("1", "ITEM", "1000", "UN", "100", "T01"), 1);
  EXPECT_EQ(impressora().n_itens, 1) << "no sale while the count cannot be read";
}

// With the one-line layout, the case fixes the description, the loss allowed, whether a
// descriptive line is pending, the ECF\CF\TamanhoMinimoDescricao expected and the code expected in
// the send.
struct CasoUmaLinha {
  const char *descricao;
  int maxperda;
  bool descritiva;
  const char *tamanho_minimo;
  const char *codigo_enviado;
};

class UmaLinha : public Daruma, public ::testing::WithParamInterface<CasoUmaLinha> {};

TEST_P(UmaLinha, TamanhoMinimoDaDescricao) {
  const CasoUmaLinha &c = GetParam();
  app_->passa_argumentos({"ECFDARUMA_REGITEM_1LINHA"});
  if (c.maxperda > 0) app_->passa_argumentos({"ECFDARUMA_MAXPERDA_DESCR_ITEM=" + std::to_string(c.maxperda)});
  dia_aberto(kMach2);
  cupom_com_itens(0);
  if (c.descritiva) {
    ASSERT_EQ(ECFIF_descritivo(0, "GARANTIA"), 0);
  }
  // Code 13, quantity 4, unit 2, price 4, tax code 2 characters: the rest is the description.
  ASSERT_EQ(ECFDARUMA2_registra_item("7891000100010", c.descricao, "1000", "UN", "1050", "T1"), 0);
  EXPECT_EQ(configuracao("ECF\\CF\\TamanhoMinimoDescricao"), c.tamanho_minimo);
  EXPECT_THAT(diario(), HasSubstr(std::string("\",\"") + c.codigo_enviado + "\",\"UN \""));
}

// A 40-character description gives "00" and a 10-character one gives "04".
// ECFDARUMA_MAXPERDA_DESCR_ITEM=30 turns the 40-character case into "04", while 40 keeps "00". A
// pending descriptive line gives "00", and the code goes out as 14 digits with a leading zero.
INSTANTIATE_TEST_SUITE_P(
    Tabela, UmaLinha,
    ::testing::Values(CasoUmaLinha{"DESCRICAO DE QUARENTA CARACTERES EXATOS.", 0, false, "00", "7891000100010"},
                      CasoUmaLinha{"DESCRICAO.", 0, false, "04", "7891000100010"},
                      CasoUmaLinha{"DESCRICAO DE QUARENTA CARACTERES EXATOS.", 30, false, "04", "7891000100010"},
                      CasoUmaLinha{"DESCRICAO DE QUARENTA CARACTERES EXATOS.", 40, false, "00", "7891000100010"},
                      CasoUmaLinha{"DESCRICAO.", 0, true, "00", "07891000100010"}));

struct CasoDecimais {
  const char *modelo;
  const char *casas;     // information 139
  int item;              // the item's result
  const char *preco;     // as sent
  const char *desconto;  // the item discount of 1,00 as sent
  const char *pagamento; // the payment of 5,00 as sent
};

class Decimais : public Daruma, public ::testing::WithParamInterface<CasoDecimais> {};

// Information 139 is two digits: quantity decimals, then price decimals. With "32", price "1050"
// goes out as "00010,50"; with "33" it goes out as "0010,500". Item discount and payment follow
// the price decimals on kMach2 but stay at two on kFs800i. "22" and "31" make the item answer 1
// without a send, and the item discount that follows also answers 1.
TEST_P(Decimais, PrecosEValoresPelasCasasDoEcf) {
  const CasoDecimais &c = GetParam();
  // Set before dia_aberto, so the decimals are in the simulator when the day opens.
  impressora().casas_quantidade = c.casas[0] - '0';
  impressora().casas_preco = c.casas[1] - '0';
  dia_aberto(c.modelo);
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ECFDARUMA2_registra_item("1", "ARROZ", "1000", "UN", "1050", "T01"), c.item);
  if (c.item != 0) {
    EXPECT_EQ(chamadas(kVenda), 0);
    EXPECT_EQ(ECFIF_desc_item_pos(1, "100"), 1);
    return;
  }
  EXPECT_THAT(diario(), HasSubstr(std::string("\"0001,000\",\"") + c.preco + "\""));
  ASSERT_EQ(ECFIF_desc_item_pos(1, "100"), 0);
  EXPECT_THAT(diario(), HasSubstr(std::string("iCFLancarDescontoItem_ECF_Daruma(\"001\",\"D$\",\"") + c.desconto));
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr), 0);
  EXPECT_THAT(diario(), HasSubstr(std::string("(\"Dinheiro\",\"") + c.pagamento + "\")"));
  EXPECT_EQ(impressora().pago, 500) << "the printer took 5,00 whatever the decimals";
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, Decimais,
    ::testing::Values(CasoDecimais{kMach2, "32", 0, "00010,50", "00000001,00", "00000005,00"},
                      CasoDecimais{kMach2, "33", 0, "0010,500", "0000001,000", "0000005,000"},
                      CasoDecimais{kFs800i, "33", 0, "0010,500", "00000001,00", "00000005,00"},
                      CasoDecimais{kMach2, "22", 1, "", "", ""}, CasoDecimais{kMach2, "31", 1, "", "", ""}));

// A zero price answers 2 with no send, yet the item's arguments are kept in the block: the
// description at kArgsItem+15 and the price at kArgsItem+261.
TEST_F(Daruma, ItemDePrecoZeroGuardaOsArgumentos) {
  dia_aberto(kMach2);
  cupom_com_itens(0);
  EXPECT_EQ(ECFDARUMA2_registra_item("5", "SACOLA", "1000", "UN", "0", "T01"), 2);
  EXPECT_EQ(chamadas(kVenda), 0);
  EXPECT_EQ(texto_do_bloco(kArgsItem + 15), "SACOLA");
  EXPECT_EQ(texto_do_bloco(kArgsItem + 261), "0");
}

TEST_F(Daruma, QuantiaQueNaoCabeNoCampoERecusada) {
  impressora().casas_preco = 3;
  dia_aberto(kMach2);
  cupom_com_itens(1);
  sim().limpa_diario();
  // With three price decimals, "1234567" is 12345,670, which has five integer digits where
  // "0010,500" allows four. Quantity "12345678" is 12345,678, measured against "0001,000". Both
  // answer 2.
  EXPECT_EQ(ECFDARUMA2_registra_item("1", "ITEM", "1000", "UN", "1234567", "T01"), 2);
  EXPECT_EQ(ECFDARUMA2_registra_item("1", "ITEM", "12345678", "UN", "100", "T01"), 2);
  EXPECT_EQ(chamadas(kVenda), 0) << "no amount loses its leading digits";
  // Eleven digits are refused. Nine digits, 9999999,99, go out with three decimals as
  // "9999999,990", which is eleven characters.
  EXPECT_EQ(ECFIF_acresc_subtot("12345678901"), 2);
  EXPECT_EQ(ECFIF_acresc_subtot("9999999999"), 2) << "ten digits times ten do not fit eleven characters";
  EXPECT_EQ(ECFIF_acresc_subtot("999999999"), 0);
  EXPECT_THAT(diario(), HasSubstr("\"9999999,990\""));
}

struct CasoDescricao {
  const char *descricao;
  const char *unidade;
  const char *enviada;
  const char *unidade_enviada;
};

class Descricao : public Daruma, public ::testing::WithParamInterface<CasoDescricao> {};

// Leading digits and spaces are dropped from the description, and the unit is padded or cut to
// three characters: "kg" becomes "kg " and "LITRO" becomes "LIT". An empty unit or "L2" falls back
// to "UN ". The two high bytes in the last case come out as plain letters.
TEST_P(Descricao, DescricaoEUnidadeNoModoNormal) {
  const CasoDescricao &c = GetParam();
  dia_aberto(kMach2);
  cupom_com_itens(0);
  ASSERT_EQ(ECFDARUMA2_registra_item("1", c.descricao, "1000", c.unidade, "100", "T01"), 0);
  EXPECT_THAT(diario(), HasSubstr(std::string("\"") + c.unidade_enviada + "\",\"" + c.enviada + "\")=1"));
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, Descricao,
    ::testing::Values(CasoDescricao{"123 ARROZ", "kg", "ARROZ", "kg "}, CasoDescricao{"  FEIJAO", "", "FEIJAO", "UN "},
                      CasoDescricao{"LEITE", "L2", "LEITE", "UN "}, CasoDescricao{"OLEO", "LITRO", "OLEO", "LIT"},
                      CasoDescricao{"MACA\xC7\xC3", "UN", "MACACA", "UN "}));

TEST_F(Daruma, UnidadePadraoDoDriver) {
  dia_aberto(kMach2);
  cupom_com_itens(0);
  // With no unit in the call, the driver takes ECFDARUMA2_unidade_do_item. "PC" goes out padded,
  // while "1X", like "L2" above, falls back to "UN ".
  std::strcpy(ECFDARUMA2_unidade_do_item, "PC");
  ASSERT_EQ(ECFDARUMA2_registra_item("1", "PANO", "1000", "", "100", "T01"), 0);
  EXPECT_THAT(diario(), HasSubstr("\"PC \",\"PANO\")"));
  std::strcpy(ECFDARUMA2_unidade_do_item, "1X");
  ASSERT_EQ(ECFDARUMA2_registra_item("1", "PANO", "1000", "", "100", "T01"), 0);
  EXPECT_THAT(diario(), HasSubstr("\"UN \",\"PANO\")"));
}

// Zero and empty values answer 2 and send nothing. An increase of "25" on item 2 goes out as
// "00000000,25", and a subtotal discount of "10" goes out as iCFTotalizarCupom with "D$". A
// subtotal discount of "0" totals with the plain call. The printer keeps 10 as the subtotal
// discount.
TEST_F(Daruma, AjustesDeItemEDeSubtotal) {
  dia_aberto(kMach2);
  cupom_com_itens(2);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_desc_item_pos(1, "0"), 2);
  EXPECT_EQ(ECFIF_acresc_item_pos(2, ""), 2);
  ASSERT_EQ(ECFIF_acresc_item_pos(2, "25"), 0);
  EXPECT_EQ(ECFIF_acresc_subtot("0"), 2);
  ASSERT_EQ(ECFIF_desconto_subtot("10"), 0);
  ASSERT_EQ(ECFIF_desconto_subtot("0"), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(),
                       {"iCFLancarAcrescimoItem_ECF_Daruma(\"002\",\"A$\",\"00000000,25\")=1",
                        "iCFTotalizarCupom_ECF_Daruma(\"D$\",\"00000000,10\")=1",
                        "iCFTotalizarCupomPadrao_ECF_Daruma()=1"},
                       &falta))
      << falta << "\n" << diario();
  EXPECT_EQ(impressora().desconto_subtotal, 10);
}

// With no receipt open there is nothing to total and no call is made. Error 114 is taken as done.
// Three sends failing with -12 and 17 answer 1, and the log records the retries. ECFIF_repete then
// sends the totalling a fourth time and succeeds.
TEST_F(Daruma, TotalizacaoEmTresTentativas) {
  dia_aberto(kMach2);
  char texto[8];
  EXPECT_EQ(ECFIF_imprime_total(nullptr), 0) << "nothing to total";
  EXPECT_EQ(chamadas("iCFTotalizarCupomPadrao_ECF_Daruma"), 0);
  cupom_com_itens(1);
  falha("iCFTotalizarCupomPadrao_ECF_Daruma", 1, -12, 114);
  EXPECT_EQ(ECFIF_imprime_total("T"), 0) << "error 114 is taken as done";
  falha("iCFTotalizarCupomPadrao_ECF_Daruma", 3, -12, 17);
  sim().limpa_diario();
  ECFLOG_modo = 0x30;
  EXPECT_EQ(ECFIF_imprime_total("T"), 1);
  EXPECT_EQ(chamadas("iCFTotalizarCupomPadrao_ECF_Daruma"), 3);
  EXPECT_THAT(texto_do_log(), HasSubstr("executa_retentando[2/3]=1."));
  EXPECT_THAT(texto_do_log(), HasSubstr("imprime_total(T)=1."));
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(chamadas("iCFTotalizarCupomPadrao_ECF_Daruma"), 4);
  (void)texto;
}

// The printer records the payment but answers -12 with 119. The driver counts it as paid without a
// second send.
TEST_F(Daruma, PagamentoComErro119EstaFeito) {
  dia_aberto(kMach2);
  cupom_com_itens(1);
  falha_executando("iCFEfetuarPagamentoFormatado_ECF_Daruma", -12, 119);
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  EXPECT_EQ(chamadas("iCFEfetuarPagamentoFormatado_ECF_Daruma"), 1);
  EXPECT_EQ(impressora().pago, 100);
}

struct CasoReenvio {
  const char *nome;
  bool executa;           // the first send was made before the link was lost
  bool sem_leitura;       // the paid amount cannot be read before the send
  int esperado;
  int envios;
};

class Reenvio : public Daruma, public ::testing::WithParamInterface<CasoReenvio> {};

// After a -1 answer the paid amount is read (information 48) to learn whether the payment was
// made. If it was made there is no resend; if not, a second send follows. When that read fails,
// the first answer, 43, is returned without a resend.
TEST_P(Reenvio, PagamentoDepoisDaLigacaoPerdida) {
  const CasoReenvio &c = GetParam();
  dia_aberto(kMach2);
  cupom_com_itens(3);
  const char *f = "iCFEfetuarPagamentoFormatado_ECF_Daruma";
  if (c.executa) {
    falha_executando(f, -1, -1);
  } else {
    falha(f, 1, -1, -1);
  }
  if (c.sem_leitura) sim().falha_informacao(48, 1, -12, 17);
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), c.esperado);
  EXPECT_EQ(chamadas(f), c.envios);
  EXPECT_EQ(impressora().pago, c.executa || c.envios == 2 ? 100 : 0) << "paid once at most";
}

INSTANTIATE_TEST_SUITE_P(Tabela, Reenvio,
                         ::testing::Values(CasoReenvio{"FeitoNaoReenvia", true, false, 0, 1},
                                           CasoReenvio{"NaoFeitoReenvia", false, false, 0, 2},
                                           CasoReenvio{"SemLeituraDevolveOPrimeiro", true, true, 43, 1}),
                         [](const ::testing::TestParamInfo<CasoReenvio> &info) { return std::string(info.param.nome); });

// With the item of 1,00 open, a zero payment answers 0. After an item discount of 10, the same
// zero payment answers 2, and form 21 answers 19, all without sending. The two text lines go out
// joined by 40 spaces.
TEST_F(Daruma, PagamentosSemValorOuForaDaTabela) {
  dia_aberto(kMach2);
  cupom_com_itens(1);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "0", nullptr, nullptr), 0) << "nothing to pay";
  EXPECT_EQ(ECFIF_desc_item_pos(1, "10"), 0);
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "0", nullptr, nullptr), 2);
  EXPECT_EQ(ECFIF_forma_de_pagamento(21, "10", nullptr, nullptr), 19);
  EXPECT_EQ(chamadas("iCFEfetuarPagamentoFormatado_ECF_Daruma"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "20", "PRIMEIRO", "SEGUNDO"), 0);
  EXPECT_THAT(diario(), HasSubstr("\"PRIMEIRO" + std::string(40, ' ') + "SEGUNDO\")=1"));
}

// The test makes payments of 1 to 21 cents on a 22,00 receipt. The block keeps 20 entries of 41
// bytes, with the value at offset 21 in each, and drops the oldest: entry 0 holds "2" and entry 19
// holds "21".
TEST_F(Daruma, VintePagamentosGuardadosNoMaximo) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFDARUMA2_registra_item("1", "ITEM", "1000", "UN", "2200", "T01"), 0);
  for (int i = 1; i <= 21; ++i) ASSERT_EQ(ECFIF_forma_de_pagamento(2, std::to_string(i).c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 20);
  EXPECT_EQ(texto_do_bloco(kPagamentos + 21), "2") << "the oldest left";
  EXPECT_EQ(texto_do_bloco(kPagamentos + 19 * 41 + 21), "21");
}

// Cancelling item 2 stores its position in kPosicaoItem. ECFIF_pode_canc_anterior answers 0 with
// the receipt open and 1 right after the receipt is cancelled, when ECFIF_canc_anterior answers 1.
// After a paid, closed sale it answers 0 again, and the cancellation brings cupons_cancelados to
// 2. Discount cancellation and ECFIF_cancela answer 15.
TEST_F(Daruma, CancelamentosDeItemCupomEAnterior) {
  dia_aberto(kMach2);
  cupom_com_itens(2);
  ASSERT_EQ(ECFIF_canc_it_posic(2), 0);
  EXPECT_THAT(diario(), HasSubstr("iCFCancelarItem_ECF_Daruma(\"002\")=1"));
  EXPECT_EQ(i32(kPosicaoItem), 2);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 0);
  ASSERT_EQ(ECFIF_canc_cupom(), 0);
  EXPECT_EQ(impressora().documento, SIMECF_DOC_NENHUM);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 1);
  EXPECT_EQ(ECFIF_canc_anterior(), 1) << "no document to cancel";
  cupom_com_itens(1);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 0);
  ASSERT_EQ(ECFIF_canc_anterior(), 0);
  EXPECT_EQ(impressora().venda.cupons_cancelados, 2);
  EXPECT_EQ(ECFIF_canc_desconto("X"), 15);
  EXPECT_EQ(ECFIF_cancela("X"), 15);
  EXPECT_EQ(ECFIF_pode_desc_item(), 0);
  EXPECT_EQ(ECFIF_pode_acres_item(), 0);
  EXPECT_EQ(ECFIF_suporta_desc_item_pos(), 1);
}

// The helper already opened the receipt, so the second iCFAbrirPadrao is refused by the printer,
// yet it answers 0 and the item is kept. With a customer, an empty first field goes out as 20
// spaces.
TEST_F(Daruma, AberturaRecusadaComCupomAbertoEstaFeita) {
  dia_aberto(kMach2);
  cupom_com_itens(1);
  EXPECT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(chamadas("iCFAbrirPadrao_ECF_Daruma"), 2);
  EXPECT_EQ(impressora().n_itens, 1);
  ASSERT_EQ(ECFIF_canc_cupom(), 0);
  EXPECT_EQ(ECFDARUMA2_inicia_cf("", "JOSE", nullptr), 0);
  EXPECT_THAT(diario(), HasSubstr("iCFAbrir_ECF_Daruma(\"" + std::string(20, ' ') + "\",\"JOSE"));
}

// A close lost once with -1 is sent again. A close that was carried out but answered -12 with 17
// is accepted because the printer shows the receipt closed. The same answer while the receipt is
// still open and unpaid gives 1 and leaves kDocumento at 8.
TEST_F(Daruma, FechamentoRepeteUmaVezOuAceitaOCupomFechado) {
  dia_aberto(kMach2);
  cupom_com_itens(1);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  falha("iCFEncerrarPadrao_ECF_Daruma", 1, -1, -1);
  EXPECT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(chamadas("iCFEncerrarPadrao_ECF_Daruma"), 2);
  cupom_com_itens(1);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  falha_executando("iCFEncerrarPadrao_ECF_Daruma", -12, 17);
  EXPECT_EQ(ECFIF_fim_venda(), 0) << "the printer shows the receipt closed";
  EXPECT_EQ(bloco()[kDocumento], 0);
  cupom_com_itens(1);
  falha("iCFEncerrarPadrao_ECF_Daruma", 1, -12, 17);
  EXPECT_EQ(ECFIF_fim_venda(), 1) << "still open: not paid";
  EXPECT_EQ(bloco()[kDocumento], 8);
}

struct CasoMultiplicacao {
  const char *modelo;
  const char *opcao;
  char informacao165;
  int resultado;
  const char *escrito;
};

class Multiplicacao : public Daruma, public ::testing::WithParamInterface<CasoMultiplicacao> {};

// ECFDARUMA_MULTIPLIC picks the mode written to ECF\ArredondarTruncar. With no option nothing is
// written.
TEST_P(Multiplicacao, ModoEConfiguracao) {
  const CasoMultiplicacao &c = GetParam();
  if (c.opcao != nullptr) app_->passa_argumentos({c.opcao});
  impressora().modo_multiplicacao = c.informacao165;
  pronto(c.modelo);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), c.resultado);
  EXPECT_EQ(configuracao("ECF\\ArredondarTruncar"), c.escrito);
}

// On kMach2, option 1 gives 0 and "T", 2 gives 1 and "A", and 3 gives 2 and "A". With no option
// and information 165 at '1', the result is 2. On "FS700 L" the options swap: 2 gives 0 and "T",
// and 1 gives 2 and "A".
INSTANTIATE_TEST_SUITE_P(
    Tabela, Multiplicacao,
    ::testing::Values(CasoMultiplicacao{kMach2, "ECFDARUMA_MULTIPLIC=1", '2', 0, "T"},
                      CasoMultiplicacao{kMach2, "ECFDARUMA_MULTIPLIC=2", '1', 1, "A"},
                      CasoMultiplicacao{kMach2, "ECFDARUMA_MULTIPLIC=3", '1', 2, "A"},
                      CasoMultiplicacao{kMach2, nullptr, '1', 2, "(ausente)"},
                      CasoMultiplicacao{"FS700 L", "ECFDARUMA_MULTIPLIC=2", '1', 0, "T"},
                      CasoMultiplicacao{"FS700 L", "ECFDARUMA_MULTIPLIC=1", '2', 2, "A"}));

}  // namespace
}  // namespace darumatest
