// The lines laid out from templates at 48 and 58 columns on the simulated E1: the top line and title, the total
// and the change in their normal, expanded and caller's forms, and the payment of the rest with form 20.
#include "emulacao_teste.h"

namespace {

using namespace emulacao_teste;

class Modelos : public Documento, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Documento::SetUp();
    prepara(GetParam());
    modo();
  }

  // Opens a receipt with one item of 10,00; what it printed.
  Impressos cupom_de_10(const char *coo) {
    EXPECT_EQ(executa('8'), KTRCB_OK);
    EXPECT_EQ(executa(';', linha("ABCDARROZ", "10,00 F#", colunas_)), KTRCB_OK);
    Impressos i = cabecalho();
    for (const Impresso &l : Impressos{N(topo(coo, colunas_)), titulo("CUPOM", colunas_),
                                       N(linha("001 ARROZ", "10,00 F ", colunas_))}) {
      i.push_back(l);
    }
    return i;
  }

  Impressos rodape(const char *coo) const { return {N(topo(coo, colunas_)), kFabricacao}; }
};

TEST_P(Modelos, ExpandedTotalAndChange) {
  const int n = GetParam();
  Impressos esperado = cupom_de_10("000124");
  EXPECT_EQ(executa('O', "!"), KTRCB_OK);
  EXPECT_EQ(executa('i', linha("01 DINHEIRO", "15,00   ", n)), KTRCB_OK);
  EXPECT_EQ(executa('j', "!"), KTRCB_OK);
  EXPECT_EQ(executa('9'), KTRCB_OK);
  const std::string total = n == 58 ? "TOTAL          10,00" : "TOTAL             10,00";
  const std::string troco = n == 58 ? "TROCO           5,00" : "TROCO              5,00";
  for (const Impresso &i : Impressos{E(total), N(linha("01 DINHEIRO", "15,00   ", n)), E(troco)}) esperado.push_back(i);
  for (const Impresso &i : rodape("000124")) esperado.push_back(i);
  EXPECT_EQ(papel(), papel_de(esperado, n));
}

TEST_P(Modelos, NormalTotalAndChange) {
  const int n = GetParam();
  Impressos esperado = cupom_de_10("000124");
  EXPECT_EQ(executa('O'), KTRCB_OK);
  EXPECT_EQ(executa('i', linha("01 DINHEIRO", "12,00   ", n)), KTRCB_OK);
  EXPECT_EQ(executa('j'), KTRCB_OK);
  EXPECT_EQ(executa('9'), KTRCB_OK);
  for (const Impresso &i : Impressos{tracos_total(n), linha_valor("TOTAL", "10,00", n),
                                     N(linha("01 DINHEIRO", "12,00   ", n)), linha_valor("TROCO", "2,00", n)}) {
    esperado.push_back(i);
  }
  for (const Impresso &i : rodape("000124")) esperado.push_back(i);
  EXPECT_EQ(papel(), papel_de(esperado, n));
}

TEST_P(Modelos, TheCallersTotalLineAndTheRestPaidWithForm20) {
  const int n = GetParam();
  Impressos esperado = cupom_de_10("000124");
  EXPECT_EQ(executa('O', linha("QUALQUER TEXTO", "10,00   ", n)), KTRCB_OK);
  EXPECT_EQ(executa('9'), KTRCB_OK);
  const size_t inicio = static_cast<size_t>(n - 8);
  for (const Impresso &i : Impressos{N(std::string(inicio, ' ') + "-----"), N(linha("", "TOTAL 10,00   ", n)),
                                     N("20:" + std::string(n == 58 ? 33 : 25, ' ') + campo_valor("10,00"))}) {
    esperado.push_back(i);
  }
  for (const Impresso &i : rodape("000124")) esperado.push_back(i);
  EXPECT_EQ(papel(), papel_de(esperado, n));
}

INSTANTIATE_TEST_SUITE_P(Colunas, Modelos, ::testing::Values(48, 58),
                         [](const ::testing::TestParamInfo<int> &i) { return std::to_string(i.param); });

}  // namespace
