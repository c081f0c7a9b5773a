// The Epson serial driver's sale receipt in its details on the simulated printer: the one-line item, the price
// setting of three decimals, surcharges and cancellations, the multiplication mode, payments the driver refuses, the
// linkable-payment list's thirty entries and the closings that count as done.
#include <algorithm>

#include "epsonser_teste.h"

namespace epsontest {
namespace {

using simecf::TipoFalha;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One line: the description keeps what the line leaves beside the quantity, the price and the total.
TEST_F(Epson, FitsTheItemOnOneLineWhenAsked) {
  app_->passa_argumentos({"ECFEPSON_REGITEM_1LINHA"});
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  const std::string descricao = "  ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  struct Caso {
    const char *quantidade;
    size_t mantidos;
  } casos[] = {{"1000", 27}, {"1500", 24}};
  for (const Caso &c : casos) {
    ASSERT_EQ(ECFEPSON_registra_item("1", descricao.c_str(), c.quantidade, "UN", "1299", "T1"), 0);
    EXPECT_EQ(campos(0x0A02)[1], descricao.substr(2, c.mantidos)) << c.quantidade;
  }
  // A stored descriptive line brings the form of several lines back.
  ASSERT_EQ(ECFIF_descritivo(0, "LINHA"), 0);
  ASSERT_EQ(ECFEPSON_registra_item("12345678901234567", "SAL", "1000", "UN", "100", "T1"), 0);
  EXPECT_EQ(campos(0x0A02)[0], "45678901234567") << "the last 14 characters of the code";
  EXPECT_EQ(campos(0x0A02)[1], "SAL" + std::string(33, ' ') + "LINHA") << "the budget stays 36";
}

TEST_F(Epson, SendsItemsOfThreeDecimalsOnlyWhenThePrinterTakesThem) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(ECFEPSON_registra_item_3casas("1", "SAL", "1000", "UN", "100", "T1"), 1);
  EXPECT_THAT(codigos(), ::testing::Not(Contains("0A02")));
  ASSERT_EQ(sim().controle("registro 0585 13"), "ok");
  sim().limpa_registros();
  EXPECT_EQ(ECFEPSON_registra_item_3casas("1", "SAL", "1000", "UN", "100", "T1"), 1) << "the setting was read once";
  EXPECT_TRUE(diario().empty());
}

TEST_F(Epson, AdjustsAndCancelsItemsAndTheReceipt) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "300", "T1"), 0);
  ASSERT_EQ(ECFEPSON_registra_item("2", "ACUCAR", "1000", "UN", "500", "T1"), 0);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_acresc_item_pos(1, "50"), 15) << "only the last item";
  EXPECT_THAT(codigos(), ElementsAre("0903"));
  ASSERT_EQ(ECFIF_acresc_item_pos(2, "50"), 0);
  EXPECT_THAT(diario(), Contains("0A04(0005|00000000050)=0000"));
  ASSERT_EQ(ECFIF_canc_it_posic(1), 0);
  EXPECT_THAT(diario(), Contains("0A18(0004|001)=0000"));
  ASSERT_EQ(ECFEPSON_acres_subtot_perc("1000"), 0);
  EXPECT_THAT(diario(), Contains("0A04(0003|00000001000)=0000"));
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.acrescimo_subtotal; }), 55);
  EXPECT_EQ(ECFIF_desc_item_pos(2, "10"), 15);
  EXPECT_EQ(ECFIF_cancela("X"), 15);
  EXPECT_EQ(ECFIF_canc_desconto("X"), 15);
  ASSERT_EQ(ECFIF_canc_cupom(), 0);
  EXPECT_THAT(diario().back(), HasSubstr("0A18(0008|000)=0000"));
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.documento; }), SIMECF_DOC_NENHUM);
}

TEST_F(Epson, TellsWhetherThePreviousReceiptCanBeCancelled) {
  pronto();
  cupom("300", {{1, "300"}});
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 0);
  ASSERT_EQ(ECFIF_canc_anterior(), 0);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 1);
}

struct Multiplicacao {
  const char *opcao;
  const char *resposta;
  int modo;
};

class ModoDeMultiplicacao : public Epson, public ::testing::WithParamInterface<Multiplicacao> {};

TEST_P(ModoDeMultiplicacao, ComesFromTheOptionOrThePrinter) {
  app_->passa_argumentos({GetParam().opcao});
  ASSERT_EQ(sim().controle(std::string("registro 0586 ") + GetParam().resposta), "ok");
  pronto();
  EXPECT_EQ(ECFIF_modo_multiplicacao(), GetParam().modo);
}

INSTANTIATE_TEST_SUITE_P(Modos, ModoDeMultiplicacao,
                         ::testing::Values(Multiplicacao{"ECFEPSON_MULTIPLIC=2", "S", 1},
                                           Multiplicacao{"ECFEPSON_MULTIPLIC=259", "N", 2},
                                           Multiplicacao{"", "S", 2}, Multiplicacao{"", "N", 0}));

TEST_F(Epson, RefusesPaymentsOutsideAReceipt) {
  pronto();
  EXPECT_EQ(ECFEPSON_pagamento(21, "100", nullptr, nullptr), 2);
  EXPECT_EQ(ECFEPSON_pagamento(1, nullptr, nullptr, nullptr), 2);
  EXPECT_TRUE(diario().empty());
  EXPECT_EQ(ECFEPSON_pagamento(1, "100", nullptr, nullptr), 1) << "no document open";
  EXPECT_EQ(ECFIF_id_aplicacao(nullptr), 2);
}

// The list keeps the thirty newest payments; an overpaid card payment (answered 0x0A0A) takes no linked receipt.
TEST_F(Epson, KeepsThirtyLinkablePayments) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "10000", "T1"), 0);
  for (int i = 1; i <= 31; ++i) {
    ASSERT_EQ(ECFIF_forma_de_pagamento(2, std::to_string(i).c_str(), nullptr, nullptr), 0) << i;
  }
  EXPECT_EQ(bloco()[kQtdVinculaveis], 30);
  EXPECT_EQ(texto_do_bloco(kVinculaveis + 4), "0000000000002") << "the first one dropped";
  EXPECT_EQ(texto_do_bloco(kVinculaveis + 29 * 25 + 4), "0000000000031");
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "100000", nullptr, nullptr), 0);
  EXPECT_EQ(ECFEPSON_ultima_falha, 0x0A0A);
  EXPECT_EQ(texto_do_bloco(kVinculaveis + 29 * 25 + 4), "0000000000031") << "with change: not linkable";
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  // The next card payment is answered 0: the overpaid one's code, still kept as the last failure, does not count.
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "100", "T1"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "100", nullptr, nullptr), 0);
  EXPECT_EQ(ECFEPSON_ultima_falha, 0x0A0A);
  EXPECT_EQ(bloco()[kQtdVinculaveis], 1) << "the list starts again with the receipt";
  EXPECT_EQ(texto_do_bloco(kVinculaveis + 4), "0000000000100");
  ASSERT_EQ(ECFIF_fim_venda(), 0);
}

// An item the printer took but never answered: the item count read after it settles the result, tried four times;
// when no try reads it the item keeps its own failure.
TEST_F(Epson, KeepsTheItemsFailureWhenItsCountCannotBeRead) {
  struct Caso {
    int leituras_perdidas;
    int resultado;
  } casos[] = {{3, 0}, {4, 37}};
  for (const Caso &c : casos) {
    pronto();
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    const int antes = com_estado([](simecf::Estado &e) { return e.ecf.n_itens; });
    falha(TipoFalha::sem_resposta, "0A02");
    simecf::Falha f;
    f.tipo = TipoFalha::silencio;
    f.comando = "0903";
    f.quadro = 2;  // the reads after the item; the one before it goes through
    f.vezes = c.leituras_perdidas;
    sim().falha(f);
    EXPECT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "200", "T1"), c.resultado) << c.leituras_perdidas;
    EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.n_itens; }), antes + 1) << c.leituras_perdidas;
    int leituras = 0;
    for (const simecf::epson::Comando &e : enviados()) leituras += e.codigo() == 0x0903;
    EXPECT_EQ(leituras, 1 + std::min(c.leituras_perdidas + 1, 4)) << c.leituras_perdidas;
    sim().sem_falhas();
    ASSERT_EQ(ECFIF_canc_cupom(), 0);
  }
}

// A closing refused because the receipt is already closed (0x0A26), or with no document open in the printer, counts
// as done.
TEST_F(Epson, TakesAClosingThePrinterAlreadyMadeAsDone) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "300", "T1"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "300", nullptr, nullptr), 0);
  falha(TipoFalha::erro, "0A22", 0x0A26);
  EXPECT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(codigos(), Contains("0A06")) << "the closing goes on";
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.documento; }), SIMECF_DOC_NENHUM);
  falha(TipoFalha::erro, "0A22", 0x0E0C);
  EXPECT_EQ(ECFIF_fim_venda(), 0) << "no document open";
  EXPECT_EQ(bloco()[kCnfAberto], 0);
}

}  // namespace
}  // namespace epsontest
