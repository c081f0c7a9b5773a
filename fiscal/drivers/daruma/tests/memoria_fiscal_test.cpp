// The fiscal-memory readings the template carries, printed or into the framework's file handed to the
// application's signing, and the tape-memory mirror files.
#include <gmock/gmock.h>

#include <unistd.h>

#include <fstream>

#include "daruma_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;

namespace darumatest {
namespace {

// Checks the driver's fiscal-memory and tape-memory entries against the simulated printer. Each
// test readies the printer with pronto, calls an ECFIF_ entry, then inspects the framework calls
// recorded in diario(), the settings read back through configuracao() and the files read through
// conteudo(). Printed readings take a 12-digit date range or an 8-digit reduction range and split
// it in halves. File readings land in the caller's file and pass through the application's signing
// hook once one is installed. Binary and regulatory downloads are moved from the framework's file
// onto the target, and readings meant to be handed to the application answer 15.
struct CasoLeitura {
  const char *nome;
  int (*entrada)(const char *);
  const char *faixa;
  int resultado;
  const char *completa;   // the setting written, null when nothing is read
  const char *chamada;
};

// Runs FaixaESetting once for each CasoLeitura listed below, on the Daruma fixture's simulator.
class LeituraDaMemoria : public Daruma, public ::testing::WithParamInterface<CasoLeitura> {};

// Full readings leave ECF\LMFCompleta at "1" and simplified ones at "0". A range that cannot be
// split leaves the setting unwritten, which configuracao reports as "(ausente)", and sends no
// iMFLer_ECF_Daruma at all.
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

// Ranges split into equal halves: "010126311226" becomes "010126" and "311226", and "00010010"
// becomes "0001" and "0010". The ten-digit date range and the null range both answer 2 before
// anything reaches the framework.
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

// Without a signing hook, the framework writes the reading to retorno.txt and it is moved over
// MF.TXT, replacing the old text. Once a hook is installed, it receives retorno.txt as its origin.
// A hook that answers 1 makes the entry answer 4.
TEST_F(Daruma, LeituraEmArquivoVaiParaAAssinatura) {
  pronto(kMach2);
  // Stale content that must not survive the reading.
  std::ofstream("MF.TXT") << "antigo";
  // Preset to 7 so the test shows that the entry resets it to 0.
  int saida = 7;
  ASSERT_EQ(ECFIF_mf_em_arq_por_reducao("MF.TXT", &saida, "00010010", 0), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(conteudo("MF.TXT"), HasSubstr("REDUCOES 0001 A 0010"));
  EXPECT_EQ(conteudo("retorno.txt"), "") << "moved to the target without a signing hook";
  // A reduction-range reading whose last argument is 0 leaves the setting at "0".
  EXPECT_EQ(configuracao("ECF\\LMFCompleta"), "0");
  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINADO");
  // The hook appends its text, so the signed result is what reaches MF.TXT.
  ASSERT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", &saida, "010126311226", 1), 0);
  EXPECT_THAT(conteudo("MF.TXT"), HasSubstr("ASSINADO"));
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  EXPECT_EQ(app_->assinaturas()[0].origem, "retorno.txt");
  app_->responde_assinatura(1);
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", &saida, "010126311226", 1), 4) << "the signing failed";
}

// Mirrors by COO send mode "2" and mirrors by date send mode "1". Each splits its 12 digits 6 and
// 6, for example "000100000200" into "000100" and "000200". A ten-digit range answers 2.
TEST_F(Daruma, EspelhoDaFitaPorCooEPorData) {
  pronto(kMach2);
  int saida = 7;
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo_com_refer("ESPELHO.TXT", &saida, "000100000200", "ref"), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(diario(), HasSubstr("rGerarEspelhoMFD_ECF_Daruma(\"2\",\"000100\",\"000200\")=1"));
  EXPECT_THAT(conteudo("ESPELHO.TXT"), HasSubstr("ESPELHO MFD COO 000100 000200"));
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("ESPELHO.TXT", &saida, "010126311226"), 0);
  EXPECT_THAT(diario(), HasSubstr("rGerarEspelhoMFD_ECF_Daruma(\"1\",\"010126\",\"311226\")=1"));
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("ESPELHO.TXT", &saida, "0101263112"), 2);
}

// The file entries that move the framework's file to the target: the call and its arguments, the file in place, a
// stale copy of the framework's file removed first, and a target that cannot be reached answered 82.
struct CasoArquivo {
  const char *nome;
  // Wraps the entry with its fixed arguments so that every case takes just the target and the
  // output flag.
  int (*entrada)(const char *arquivo, int *saida);
  // The file the framework writes, which the entry must move onto the target.
  const char *gerado;
  // A fragment of the diary entry that the framework call must leave.
  const char *chamada;
  // A fragment the target must contain once the file is moved.
  const char *conteudo;
};

class ArquivoMovido : public Daruma, public ::testing::WithParamInterface<CasoArquivo> {};

TEST_P(ArquivoMovido, ChegaAoDestino) {
  const CasoArquivo &c = GetParam();
  pronto(kMach2);
  // Log mode under which the rename failure message checked below is written.
  ECFLOG_modo = 0x10;
  // Stale copies of both files, so the test sees the generated file taken away and the target
  // overwritten.
  std::ofstream(c.gerado) << "velho";
  std::ofstream("ALVO.BIN") << "velho";
  int saida = 7;
  ASSERT_EQ(c.entrada("ALVO.BIN", &saida), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  EXPECT_THAT(conteudo("ALVO.BIN"), HasSubstr(c.conteudo));
  EXPECT_EQ(::access(c.gerado, F_OK), -1) << "moved, not copied";

  // The directory falta does not exist, so the rename fails. The entry answers
  // ECFIF_ERRO_GRAVA_ARQUIVO and the generated file stays in place.
  EXPECT_EQ(c.entrada("falta/ALVO.BIN", &saida), ECFIF_ERRO_GRAVA_ARQUIVO);
  EXPECT_EQ(::access(c.gerado, F_OK), 0) << "left where the framework wrote it";
  EXPECT_THAT(texto_do_log(), HasSubstr("falhou ao renomear arquivo."));
}

// By date, the fourth argument picks the framework call: 2 sends rGerarMFD into ATO_MFD_DATA.TXT,
// and 1 sends rGerarTDM into ATO_TDM_DATA.TXT. By COO, 1 still sends rGerarMFD, into
// ATO_MFD_COO.TXT. Every binary download goes through GER_LEIT.BIN.
INSTANTIATE_TEST_SUITE_P(
    Entradas, ArquivoMovido,
    ::testing::Values(
        CasoArquivo{"BinarioDaMemoriaFiscal",
                    [](const char *a, int *s) { return ECFIF_binMF_em_arq(a, s, nullptr, 3); }, "GER_LEIT.BIN",
                    "rEfetuarDownloadMF_ECF_Daruma(\"GER_LEIT.BIN\")=1", "DARUMAMF"},
        CasoArquivo{"BinarioDaFitaPorData",
                    [](const char *a, int *s) { return ECFIF_binMFD_por_data(a, s, nullptr, 0, "010126", "311226"); },
                    "GER_LEIT.BIN",
                    "rEfetuarDownloadMFD_ECF_Daruma(\"DATAM\",\"010126\",\"311226\",\"GER_LEIT.BIN\")=1",
                    "DATAM 010126 311226"},
        // The end of the range is the one asked, not the start again.
        CasoArquivo{"BinarioDaFitaPorCoo",
                    [](const char *a, int *s) { return ECFIF_binMFD_por_coo(a, s, nullptr, 0, "000100", "000200"); },
                    "GER_LEIT.BIN",
                    "rEfetuarDownloadMFD_ECF_Daruma(\"COO\",\"000100\",\"000200\",\"GER_LEIT.BIN\")=1",
                    "COO 000100 000200"},
        CasoArquivo{"AtoCotepePorData",
                    [](const char *a, int *s) { return ECFIF_AC1704_por_data(a, s, nullptr, 2, "01012026", "31122026"); },
                    "ATO_MFD_DATA.TXT", "rGerarMFD_ECF_Daruma(\"DATAM\",\"01012026\",\"31122026\")=1",
                    "01012026"},
        CasoArquivo{"AtoCotepeDaTdm",
                    [](const char *a, int *s) { return ECFIF_AC1704_por_data(a, s, nullptr, 1, "01012026", "31122026"); },
                    "ATO_TDM_DATA.TXT", "rGerarTDM_ECF_Daruma(\"DATAM\",\"01012026\",\"31122026\")=1",
                    "TDM DATAM"},
        CasoArquivo{"AtoCotepePorCoo",
                    [](const char *a, int *s) { return ECFIF_AC1704_por_coo(a, s, nullptr, 1, "000100", "000200"); },
                    "ATO_MFD_COO.TXT", "rGerarMFD_ECF_Daruma(\"COO\",\"000100\",\"000200\")=1", "E12"}),
    [](const ::testing::TestParamInfo<CasoArquivo> &info) { return std::string(info.param.nome); });

// A line printed in a report on the open day must show up in the date mirror, and the regulatory
// file for the same range must contain E15.
TEST_F(Daruma, ArquivosDaFitaRefletemODia) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  ASSERT_EQ(ECFIF_imprime_linha("LINHA DO DIA"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  int saida = 0;
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("ESPELHO.TXT", &saida, "010126311226"), 0);
  EXPECT_THAT(conteudo("ESPELHO.TXT"), HasSubstr("LINHA DO DIA"));
  ASSERT_EQ(ECFIF_AC1704_por_data("ATO.TXT", &saida, nullptr, 0, "01012026", "31122026"), 0);
  EXPECT_THAT(conteudo("ATO.TXT"), HasSubstr("E15"));
}

TEST_F(Daruma, FalhaDoFrameworkNaoMoveNada) {
  pronto(kMach2);
  std::ofstream("ALVO.TXT") << "velho";
  // One send of rGerarMFD_ECF_Daruma fails, answering 0 with error 1.
  falha("rGerarMFD_ECF_Daruma", 1, 0, 1);
  int saida = 7;
  EXPECT_NE(ECFIF_AC1704_por_coo("ALVO.TXT", &saida, nullptr, 0, "000100", "000200"), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_EQ(::access("ALVO.TXT", F_OK), -1) << "the stale target is removed first";
}

// Readings that the application would receive straight from the driver are not offered. Each of
// these entries, and the abort of a reading, answers 15 even with null arguments.
TEST_F(Daruma, LeiturasEntreguesAAplicacaoNaoSuportadas) {
  pronto(kMach2);
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, nullptr), 15);
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(nullptr, nullptr, "010126311226", 1), 15);
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(nullptr, nullptr, "00010010", 1), 15);
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(nullptr, nullptr, "000100000200"), 15);
  EXPECT_EQ(ECFIF_mfd_em_disco_por_data(nullptr, nullptr, "010126311226"), 15);
  EXPECT_EQ(ECFIF_mf_aborta_leitura(), 15);
}

}  // namespace
}  // namespace darumatest
