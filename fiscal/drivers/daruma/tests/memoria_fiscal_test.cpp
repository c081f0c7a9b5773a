// The fiscal-memory readings the template carries, printed or into the framework's file handed to the
// application's signing, and the tape-memory mirror files.
#include <gmock/gmock.h>

#include <fstream>

#include "daruma_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;

namespace darumatest {
namespace {

struct CasoLeitura {
  const char *nome;
  int (*entrada)(const char *);
  const char *faixa;
  int resultado;
  const char *completa;   // the setting written, null when nothing is read
  const char *chamada;
};

class LeituraDaMemoria : public Daruma, public ::testing::WithParamInterface<CasoLeitura> {};

TEST_P(LeituraDaMemoria, FaixaESetting) {
  const CasoLeitura &c = GetParam();
  pronto(kMach2);
  EXPECT_EQ(c.entrada(c.faixa), c.resultado);
  EXPECT_EQ(configuracao("ECF\\LMFCompleta"), c.completa != nullptr ? c.completa : "(ausente)");
  if (c.chamada != nullptr) {
    EXPECT_THAT(diario(), HasSubstr(c.chamada));
  } else {
    EXPECT_EQ(chamadas("iMFLer_ECF_Daruma"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entradas, LeituraDaMemoria,
    ::testing::Values(
        CasoLeitura{"PorData", &ECFIF_mf_le_por_data, "010126311226", 0, "1",
                    "iMFLer_ECF_Daruma(\"010126\",\"311226\")=1"},
        CasoLeitura{"SimplificadaPorData", &ECFIF_mf_le_simpl_por_data, "010126311226", 0, "0",
                    "iMFLer_ECF_Daruma(\"010126\",\"311226\")=1"},
        CasoLeitura{"PorReducoes", &ECFIF_mf_le_por_reducoes, "00010010", 0, "1",
                    "iMFLer_ECF_Daruma(\"0001\",\"0010\")=1"},
        CasoLeitura{"SimplificadaPorReducoes", &ECFIF_mf_le_simpl_por_reducoes, "00010010", 0, "0",
                    "iMFLer_ECF_Daruma(\"0001\",\"0010\")=1"},
        CasoLeitura{"FaixaCurta", &ECFIF_mf_le_por_data, "0101263112", 2, nullptr, nullptr},
        CasoLeitura{"SemFaixa", &ECFIF_mf_le_por_reducoes, nullptr, 2, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<CasoLeitura> &info) { return std::string(info.param.nome); });

TEST_F(Daruma, LeituraEmArquivoVaiParaAAssinatura) {
  pronto(kMach2);
  std::ofstream("MF.TXT") << "antigo";
  int saida = 7;
  ASSERT_EQ(ECFIF_mf_em_arq_por_reducao("MF.TXT", &saida, "00010010", 0), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(conteudo("MF.TXT"), HasSubstr("0001 0010"));
  EXPECT_EQ(conteudo("retorno.txt"), "") << "moved to the target without a signing hook";
  EXPECT_EQ(configuracao("ECF\\LMFCompleta"), "0");
  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINADO");
  ASSERT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", &saida, "010126311226", 1), 0);
  EXPECT_THAT(conteudo("MF.TXT"), HasSubstr("ASSINADO"));
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  EXPECT_EQ(app_->assinaturas()[0].origem, "retorno.txt");
  app_->responde_assinatura(1);
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", &saida, "010126311226", 1), 4) << "the signing failed";
}

TEST_F(Daruma, EspelhoDaFitaPorCooEPorData) {
  pronto(kMach2);
  int saida = 7;
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo_com_refer("ESPELHO.TXT", &saida, "000100000200", "ref"), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(diario(), HasSubstr("rGerarEspelhoMFD_ECF_Daruma(\"2\",\"000100\",\"000200\")=1"));
  EXPECT_THAT(conteudo("ESPELHO.TXT"), HasSubstr("ESPELHO MFD 000100 000200"));
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("ESPELHO.TXT", &saida, "010126311226"), 0);
  EXPECT_THAT(diario(), HasSubstr("rGerarEspelhoMFD_ECF_Daruma(\"1\",\"010126\",\"311226\")=1"));
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("ESPELHO.TXT", &saida, "0101263112"), 2);
}

}  // namespace
}  // namespace darumatest
