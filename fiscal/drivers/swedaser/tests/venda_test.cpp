// The Sweda driver's sale receipt against the simulated printer: the item argument field by field (three-decimal
// layout, continuation, descriptive lines, the cut), discounts and cancellations, payments and the closing lines.
#include "swedaser_teste.h"

namespace swedasertest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;

// Drives the driver's sale calls against the simulated printer and checks the argument of each
// frame it sent, read back by command number through argumentos. Each case first identifies a
// family with pronto, because the family picks the item's continuation lines, the discount
// prefixes, the closing's style letters and which calls return 15 without sending. A receipt
// opened inside a loop is cancelled at the end of its case, so the next case starts with no
// document open.
const std::string b(size_t n) { return std::string(n, ' '); }

TEST_F(Sweda, BuildsTheItemArgument) {
  struct Caso {
    const char *familia;
    const char *codigo, *descricao, *quantidade, *preco, *total;
    int corta;
    int32_t maxperda;
    std::vector<const char *> descritivas;
    std::string esperado;
  } casos[] = {
      {"1.10", "789", "ARROZ", "1000", "1234", "1234", 0, 0, {},
       "0000000000789" "0001000" "000001234" "000000001234" "ARROZ" + b(19) + "T1 "},
      {"1.10", "789", "ARROZ", "1000", "1234", "1235", 0, 0, {},
       "0000000000789" "0001000" "000012340" "000000001235" "~ARROZ" + b(18) + "T1 "},
      {"1.15", "1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "2000", "100", "200", 0, 0, {},
       "0000000000001" "0002000" "000000100" "000000000200" "ABCDEFGHIJKLMNOPQRSTUVWX" "T1 " "YZ1234" + b(34)},
      {"0.2", "1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "2000", "100", "200", 0, 0, {},
       "0000000000001" "0002000" "000000100" "000000000200" "ABCDEFGHIJKLMNOPQRSTUVWX" "T1 "},
      {"1.15", "1", "ARROZ", "1000", "100", "100", 0, 0, {"TIPO 1", "5 KG"},
       "0000000000001" "0001000" "000000100" "000000000100" "ARROZ" + b(19) + "T1 " "TIPO 1" + b(34) + "5 KG" + b(36)},
      {"1.15", "0000000012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "1000", "100", "100", 1, 8, {},
       "0000000012345" "0001000" "000000100" "000000000100" "ABCDEFGHIJKLMNOPQRST" + b(4) + "T1 " "06"},
      {"1.15", "0000000012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "1000", "100", "100", 1, 5, {},
       "0000000012345" "0001000" "000000100" "000000000100" "ABCDEFGHIJKLMNOPQRSTUVWX" "T1 " "YZ" + b(38)},
  };
  // Case 6 traced: code "0000000012345" has 5 significant digits, so the cut keeps 20 characters.
  // The 26-character description loses 6, within maxperda 8, so it is cut and the size code "06"
  // follows the tax field. With maxperda 5 the loss is too big, and "YZ" goes to a 40-column
  // continuation instead.
  for (const Caso &c : casos) {
    pronto(c.familia, c.familia[0] == '0' ? 'C' : 'J');
    sim().reinicia();
    // After the restart the family is set again and the trace is cleared, so argumentos sees only
    // this item's frames.
    ASSERT_EQ(sim().controle(std::string("familia ") + c.familia + " " + (c.familia[0] == '0' ? 'C' : 'J')), "ok");
    sim().limpa_registros();
    ECFSW_maxperda_descr = c.maxperda;
    for (size_t i = 0; i < c.descritivas.size(); ++i) ECFIF_descritivo(static_cast<int>(i), c.descritivas[i]);
    ASSERT_EQ(ECFIF_inicio_venda(), 0) << c.familia;
    EXPECT_EQ(ECFSW_registra_item(c.codigo, c.descricao, c.quantidade, c.preco, c.total, "T1", c.corta), 0)
        << c.familia << " " << c.descricao;
    EXPECT_THAT(argumentos("01"), ElementsAre(c.esperado)) << c.familia << " " << c.descricao;
    EXPECT_EQ(SWLOCAL_d.descritivas[0].usada, 0) << "the lines serve one item";
    ASSERT_EQ(ECFIF_canc_cupom(), 0);
  }
}

// The stored consumer document wins over the text given to inic_venda_txt and is cleared once the
// receipt opens. The cancelled item 2 goes as "002", and the surcharge "0010" loses its leading
// zeros before padding to 11 digits. The closing starts with "N" on 1.15, then one 41-character
// entry per promotional line: "2" for a line given with "!", and "0" otherwise.
TEST_F(Sweda, SellsAWholeReceipt) {
  pronto("1.15", 'J');
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678909"), 0);
  ASSERT_EQ(ECFIF_publicit(0, "!OBRIGADO"), 0);
  ASSERT_EQ(ECFIF_publicit(1, "VOLTE SEMPRE"), 0);
  ASSERT_EQ(ECFIF_inic_venda_txt("99999999999"), 0);
  EXPECT_EQ(SWLOCAL_d.consumidor_doc[0], '\0') << "sent once";
  ASSERT_EQ(ECFSW_registra_item("1", "SAL", "2000", "150", "300", "T1", 0), 0);
  ASSERT_EQ(ECFSW_registra_item("2", "ACUCAR", "1000", "500", "500", "T2", 0), 0);
  ASSERT_EQ(ECFIF_desc_item_pos(1, "10"), 0);
  ASSERT_EQ(ECFIF_acresc_item_pos(2, "5"), 0);
  ASSERT_EQ(ECFSW_canc_item(2), 0);
  ASSERT_EQ(ECFIF_acresc_subtot("0010"), 0);
  ASSERT_EQ(ECFSW_pagamento(3, "1500", "CARTAO"), 0);
  const int32_t forma = SWLOCAL_d.ultima_forma;
  EXPECT_EQ(forma, 3);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(SWLOCAL_d.publicidade[0].usada, 0);
  EXPECT_THAT(argumentos("17"), ElementsAre("12345678909"));
  EXPECT_THAT(argumentos("02"), ElementsAre("0000" "000000000010" "001"));
  EXPECT_THAT(argumentos("60"), ElementsAre("0000" "000000000005" "002"));
  EXPECT_THAT(argumentos("04"), ElementsAre("002"));
  EXPECT_THAT(argumentos("11"), ElementsAre("510000" "00000000010" "S"));
  EXPECT_THAT(argumentos("10"), ElementsAre("03000000001500{CARTAO"));
  EXPECT_THAT(argumentos("12"), ElementsAre("N" "2OBRIGADO" + b(32) + "0VOLTE SEMPRE" + b(28)));
  EXPECT_EQ(com_estado([](simecf::Estado &s) { return s.ecf.documento; }), SIMECF_DOC_NENHUM);
}

// 1.15 and 1.10 prefix the discount with "0000", the others with ten blanks, and only 0.3 sends
// the subtotal discount without "S". Item-position adjustments and the subtotal surcharge exist
// only on 1.15; the other families return 15.
TEST_F(Sweda, AdjustsTheSubtotalAndItemsByFamily) {
  struct Caso {
    const char *familia;
    char letra;
    std::string desconto, desc_subtot;
    int acresc_subtot, pos;
  } casos[] = {
      {"1.15", 'J', "0000000000000025", "0000000000000025S", 0, 0},
      {"1.10", 'E', "0000000000000025", "0000000000000025S", 15, 15},
      {"1.A", 'G', b(10) + "000000000025", b(10) + "000000000025S", 15, 15},
      {"0.3", 'C', b(10) + "000000000025", b(10) + "000000000025", 15, 15},
  };
  for (const Caso &c : casos) {
    pronto(c.familia, c.letra);
    sim().reinicia();
    ASSERT_EQ(sim().controle(std::string("familia ") + c.familia + " " + c.letra), "ok");
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFSW_registra_item("1", "SAL", "1000", "150", "150", "T1", 0), 0) << c.familia;
    sim().limpa_registros();
    EXPECT_EQ(ECFSW_desconta("25"), 0) << c.familia;
    if (c.acresc_subtot != 0) {
      EXPECT_EQ(ECFIF_acresc_subtot("25"), c.acresc_subtot) << c.familia;
    }
    EXPECT_EQ(ECFIF_desc_item_pos(1, "5"), c.pos) << c.familia;
    EXPECT_EQ(ECFIF_desconto_subtot("25"), 0) << c.familia;
    // The first "02" frame comes from ECFSW_desconta; on 1.15 the item-position discount adds a
    // second one.
    EXPECT_THAT(argumentos("02").front(), c.desconto) << c.familia;
    EXPECT_THAT(argumentos("03"), ElementsAre(c.desc_subtot)) << c.familia;
    EXPECT_EQ(ECFIF_suporta_desc_item_pos(), c.pos == 0 ? 1 : 0);
    EXPECT_EQ(ECFIF_pode_acres_item(), c.pos == 0 ? 0 : 1);
    ASSERT_EQ(ECFIF_canc_cupom(), 0);
  }
  // These four answers do not depend on the family: both cancellations return 15 and both queries
  // return 0.
  EXPECT_EQ(ECFIF_canc_desconto("1"), 15);
  EXPECT_EQ(ECFIF_cancela("1"), 15);
  EXPECT_EQ(ECFIF_pode_desc_item(), 0);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 0);
}

// On 1.0 a refused payment answered with 1 is taken as done. A closing refused for "SN" is sent
// again as "NN", so both frames appear.
TEST_F(Sweda, TakesRefusedPaymentsAndClosingsAsThePartsSay) {
  pronto("1.0", 'C');
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFSW_registra_item("1", "SAL", "1000", "150", "150", "T1", 0), 0);
  falha(TipoFalha::erro, "10", 1);
  EXPECT_EQ(ECFSW_pagamento(1, "100", "X"), 0) << "a refusal with 1 counts as done";
  ASSERT_EQ(ECFSW_pagamento(1, "150", nullptr), 0);
  ASSERT_EQ(sim().controle("registro recusa_SN 1"), "ok");
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(argumentos("12"), ElementsAre("SN", "NN"));
  // A closing refused while the printer shows no document open is taken as done; another is kept for the replay.
  falha(TipoFalha::erro, "12", 1);
  EXPECT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  falha(TipoFalha::erro, "12", 1, 0, 2);
  EXPECT_EQ(ECFIF_fim_venda(), 1);
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 4);
}

}  // namespace
}  // namespace swedasertest
