// Item and subtotal discounts and surcharges: the texts the vendor receives, the groups that refuse them,
// the arguments kept in the block and their replay.
#include <gmock/gmock.h>

#include "pvtest_aplicacao.h"
#include "venda_util.h"

namespace bematest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Fixture for discount tests. Its helper builds one open receipt with the same three items, so
// every test starts from a sale that can take item and subtotal discounts.
class Descontos : public Venda {
 protected:
  // An open receipt with three items on a printer of the model.
  static void cupom_com_itens(const char *modelo) {
    abre(modelo);
    // The fiscal receipt is opened with every argument null, so the tests do not depend on any
    // consumer data.
    ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
    // Items get codes "1" to "3" in order. Position 3 and the last item read back in the tests
    // both refer to the item with code "3".
    for (const char *codigo : {"1", "2", "3"}) {
      ASSERT_EQ(ECFBEMAT2_registra_item(codigo, "ITEM", "1000", "UN", "10000", "T01"), 0);
    }
    // The setup calls are cleared from the journal so that checks over the whole journal see only
    // what the test itself sends. One test expects the journal to be empty, and another filters
    // every journal line.
    sim().limpa_diario();
  }
};

// valor is the amount text handed to the driver and may be null or empty. texto is the amount text
// expected in the vendor call.
struct CasoValor {
  const char *valor;
  const char *texto;
};

// A null valor is printed as "null", because streaming a null char pointer is undefined behaviour.
std::ostream &operator<<(std::ostream &o, const CasoValor &c) { return o << (c.valor ? c.valor : "null"); }

class ValorDoFornecedor : public Descontos, public ::testing::WithParamInterface<CasoValor> {};

TEST_P(ValorDoFornecedor, ChegaComVirgulaESemZerosAEsquerda) {
  cupom_com_itens(kMfd);
  // Every case must reach the vendor exactly once with result 1. This holds even for the null and
  // empty amounts.
  EXPECT_EQ(ECFIF_desconto_subtot(GetParam().valor), 0);
  EXPECT_THAT(
      chamadas_de("Bematech_FI_AcrescimoDescontoSubtotalMFD"),
      ElementsAre(std::string("Bematech_FI_AcrescimoDescontoSubtotalMFD(\"D\",\"$\",\"") + GetParam().texto + "\")=1"));
}

// The last two digits become the cents after a comma, and leading zeros are dropped. For example
// "00000150" becomes "1,50" and "7" becomes ",07". An integer part of zero leaves nothing before
// the comma, so "0", null and "" all give ",00".
INSTANTIATE_TEST_SUITE_P(Valores, ValorDoFornecedor,
                         ::testing::Values(CasoValor{"150", "1,50"}, CasoValor{"7", ",07"}, CasoValor{"0", ",00"},
                                           CasoValor{"00000150", "1,50"}, CasoValor{"123456", "1234,56"},
                                           CasoValor{nullptr, ",00"}, CasoValor{"", ",00"}));

// posicao is the item position handed to the driver. texto is the position text expected as the
// first vendor argument.
struct CasoPosicao {
  int posicao;
  const char *texto;
};

std::ostream &operator<<(std::ostream &o, const CasoPosicao &c) { return o << c.posicao; }

class PosicaoDoItem : public Descontos, public ::testing::WithParamInterface<CasoPosicao> {};

TEST_P(PosicaoDoItem, ChegaComOsUltimosTresDigitos) {
  cupom_com_itens(kMfd);
  // The return value is not checked here. Only what is sent and what is kept in the block matter.
  ECFIF_acresc_item_pos(GetParam().posicao, "100");
  // Only the last three digits of the position are sent. 1003 goes out as "3", 123 as "123", and 0
  // as an empty text.
  EXPECT_THAT(chamadas_de("Bematech_FI_AcrescimoDescontoItemMFD"),
              ElementsAre(HasSubstr(std::string("(\"") + GetParam().texto + "\",\"A\",\"$\",\"1,00\")")));
  // The block keeps the full position as a 32-bit value, so 1003 is kept as 1003 even though "3"
  // was sent.
  EXPECT_EQ(static_cast<int32_t>(u32(3938)), GetParam().posicao);
  // The block keeps the amount text as given, "100", while the vendor received "1,00".
  EXPECT_EQ(texto(3950), "100");
}

INSTANTIATE_TEST_SUITE_P(Posicoes, PosicaoDoItem,
                         ::testing::Values(CasoPosicao{3, "3"}, CasoPosicao{1003, "3"}, CasoPosicao{0, ""},
                                           CasoPosicao{123, "123"}));

// chamada_item is null when the item discount must not reach the vendor. chamada_subtotal is the
// call expected for the subtotal surcharge.
struct CasoGrupo {
  const char *modelo;
  int item;  // result of the item discount
  const char *chamada_item;
  const char *chamada_subtotal;
};

std::ostream &operator<<(std::ostream &o, const CasoGrupo &c) { return o << c.modelo; }

class DescontoPorGrupo : public Descontos, public ::testing::WithParamInterface<CasoGrupo> {};

TEST_P(DescontoPorGrupo, UsaAFuncaoDoGrupo) {
  const CasoGrupo &c = GetParam();
  cupom_com_itens(c.modelo);
  // The item discount is applied to position 2 with "250", which reaches the vendor as "2,50".
  EXPECT_EQ(ECFIF_desc_item_pos(2, "250"), c.item);
  EXPECT_EQ(ECFIF_acresc_subtot("150"), 0);
  std::vector<std::string> esperado;
  if (c.chamada_item != nullptr) esperado.push_back(c.chamada_item);
  esperado.push_back(c.chamada_subtotal);
  std::vector<std::string> linhas;
  std::istringstream d(diario());
  // Only lines with "Desconto" or "Fechamento" are kept. This picks out the discount calls and the
  // closing start while dropping the status reads in between.
  for (std::string l; std::getline(d, l);) {
    if (l.find("Desconto") != std::string::npos || l.find("Fechamento") != std::string::npos) linhas.push_back(l);
  }
  EXPECT_EQ(linhas, esperado);
}

// The first generation refuses the item discount with 15 and sends nothing for it. Its subtotal
// surcharge goes through the closing start with "A". The other two groups use their own item and
// subtotal functions.
INSTANTIATE_TEST_SUITE_P(
    Grupos, DescontoPorGrupo,
    ::testing::Values(CasoGrupo{kPrimeiraGeracao, 15, nullptr,
                                "Bematech_FI_IniciaFechamentoCupom(\"A\",\"$\",\"1,50\")=1"},
                      CasoGrupo{kMp4200, 0, "Bematech_FI_AcrescimoDescontoItemCV0909(\"2\",\"D\",\"$\",\"2,50\")=1",
                                "Bematech_FI_AcrescimoDescontoSubtotalCV0909(\"A\",\"$\",\"1,50\")=1"},
                      CasoGrupo{kMfd, 0, "Bematech_FI_AcrescimoDescontoItemMFD(\"2\",\"D\",\"$\",\"2,50\")=1",
                                "Bematech_FI_AcrescimoDescontoSubtotalMFD(\"A\",\"$\",\"1,50\")=1"}));

TEST_F(Descontos, PrimeiraGeracaoResponde15SemChamarEARepeticaoResponde15) {
  cupom_com_itens(kPrimeiraGeracao);
  // Both the direct call and the replay answer 15, and the empty journal shows that neither
  // reached the vendor.
  EXPECT_EQ(ECFIF_desc_item_pos(1, "100"), 15);
  EXPECT_EQ(ECFIF_repete(), 15);
  EXPECT_THAT(diario(), IsEmpty());
}

TEST_F(Descontos, DescontoNoUltimoItemUsaONumeroLidoTambemNaRepeticao) {
  pvtest::Aplicacao app;
  cupom_com_itens(kMfd);
  // The log mode is set so the driver writes the lines read back by texto_do_log.
  ECFLOG_modo = 0x10;
  recusa("Bematech_FI_AcrescimoDescontoItemMFD");
  // The vendor refusal gives 2, but the item number was already read from the printer. The log
  // shows item 3, and the block keeps 3 at offset 3938.
  EXPECT_EQ(ECFIF_desconto_item("500"), 2);
  EXPECT_THAT(texto_do_log(), HasSubstr("RegItLib:3."));
  EXPECT_EQ(u32(3938), 3u);
  // Saving and restarting means the replay can only use what the block kept.
  app.salva_se_alterado();
  ASSERT_EQ(app.reinicia_e_restaura(), 0);
  EXPECT_EQ(ECFIF_repete(), 0);
  // The first call carries the refusal result -27. The replay sends item "3" from the block, with
  // the amount text "500" sent as "5,00".
  EXPECT_THAT(chamadas_de("Bematech_FI_AcrescimoDescontoItemMFD"),
              ElementsAre(HasSubstr("=-27"), "Bematech_FI_AcrescimoDescontoItemMFD(\"3\",\"D\",\"$\",\"5,00\")=1"));
  // items[2] is the third item, the one the replay addressed.
  EXPECT_EQ(impressora().itens[2].desconto, 500);
}

TEST_F(Descontos, FalhaAoLerOUltimoItemNaoEnviaODesconto) {
  cupom_com_itens(kMfd);
  recusa("Bematech_FI_UltimoItemVendido");
  // Without the last item number the driver answers 2 and never calls the discount function.
  EXPECT_EQ(ECFIF_desconto_item("500"), 2);
  EXPECT_EQ(sim().chamadas("Bematech_FI_AcrescimoDescontoItemMFD"), 0);
}

TEST_F(Descontos, AcrescimoNoSubtotalQueFalhaERepetidoDepoisDeReiniciar) {
  pvtest::Aplicacao app;
  cupom_com_itens(kMp4200);
  recusa("Bematech_FI_AcrescimoDescontoSubtotalCV0909");
  // The flags are cleared so that the next check shows this call itself marked the block as
  // changed.
  ECFIF_nvmem.flags = 0;
  EXPECT_EQ(ECFIF_acresc_subtot("00000000000000250"), 2);
  // Of the 17-character amount, only 14 characters fit the block.
  EXPECT_EQ(texto(3950), "00000000000000");  // the block keeps 14 characters
  EXPECT_TRUE(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO);
  ECFIF_fim_protocolo();
  // With the serial port failing, the next surcharge answers 40. The block still takes its amount
  // "250", as shown after the restore.
  sim().falha_simples("Bematech_FI_AbrePortaSerial", 1, 0, 6, 0, 0, 0);
  EXPECT_EQ(ECFIF_acresc_subtot("250"), 40);
  app.salva_se_alterado();
  ASSERT_EQ(app.reinicia_e_restaura(), 0);
  EXPECT_EQ(texto(3950), "250");
  sim().limpa_diario();
  // The replay sends the stored "250" once, as "2,50", and the printer adds it to the subtotal.
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(chamadas_de("Bematech_FI_AcrescimoDescontoSubtotalCV0909"),
              ElementsAre("Bematech_FI_AcrescimoDescontoSubtotalCV0909(\"A\",\"$\",\"2,50\")=1"));
  EXPECT_EQ(impressora().acrescimo_subtotal, 250);
}

}  // namespace
}  // namespace bematest
