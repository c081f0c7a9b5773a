// Binary dumps of the fiscal memory and the tape memory, printed readings and the Ato COTEPE file reproduced by the
// library: what the library receives, the file at the target, the lengths refused before any library call.
#include <gmock/gmock.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "pvfpbase.h"
#include "pvtest_conteudo.h"
#include "sweda_teste.h"

using ::testing::HasSubstr;

namespace swedatest {
namespace {

// One file-producing entry point under test: the name used for the test, a call that takes the
// target path and the output code, the work file the library writes, the journal line the call
// must leave, and text the target must hold afterwards.
struct CasoArquivo {
  const char *nome;
  std::function<int(const char *arquivo, int *saida)> entrada;
  const char *gerado;    // the library's work file
  const char *chamada;   // the library call as journalled
  const char *conteudo;
};

class ArquivoMovido : public Sweda, public ::testing::WithParamInterface<CasoArquivo> {};

// The target already exists with other text, and `saida` starts at 7, so the test sees the call
// set it to 0 and still reach the target.
TEST_P(ArquivoMovido, ChegaAoDestino) {
  const CasoArquivo &c = GetParam();
  pronto(kComEstacao);
  ECFLOG_modo = 0x10;
  std::ofstream("ALVO") << "velho";
  int saida = 7;
  ASSERT_EQ(c.entrada("ALVO", &saida), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  EXPECT_THAT(pvtest::conteudo("ALVO"), HasSubstr(c.conteudo));
  // The work file must be gone after the call: the driver renames it onto the target instead of
  // copying it.
  EXPECT_EQ(::access(c.gerado, F_OK), -1) << "moved, not copied";
  // A target inside a directory that does not exist makes the rename fail, which gives
  // `ECFIF_ERRO_GRAVA_ARQUIVO` and the logged message checked next.
  EXPECT_EQ(c.entrada("falta/ALVO", &saida), ECFIF_ERRO_GRAVA_ARQUIVO);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("falhou ao renomear arquivo."));
}

// Each test is named after the case's `nome`.
INSTANTIATE_TEST_SUITE_P(
    Entradas, ArquivoMovido,
    ::testing::Values(
        CasoArquivo{"BinarioDaMemoriaFiscal", [](const char *a, int *s) { return ECFIF_binMF_em_arq(a, s, nullptr, 1); },
                    "ARQBIN.MF", "ECF_DownloadMF(\"ARQBIN.MF\")=1", "SWEDA_MF"},
        CasoArquivo{"BinarioDaFitaPorData",
                    [](const char *a, int *s) {
                      // The eight-digit dates reach the library as six digits with type "1", so
                      // "01012026" becomes "010126". The COO case below passes its two numbers
                      // through unchanged with type "2".
                      return ECFIF_binMFD_por_data(a, s, nullptr, 0, "01012026", "31122026");
                    },
                    "ARQBIN.MFD", "ECF_DownloadMFD(\"ARQBIN.MFD\",\"1\",\"010126\",\"311226\",\"1\")=1", "1 010126 311226"},
        CasoArquivo{"BinarioDaFitaPorCoo",
                    [](const char *a, int *s) { return ECFIF_binMFD_por_coo(a, s, nullptr, 0, "100", "000200"); },
                    "ARQBIN.MFD", "ECF_DownloadMFD(\"ARQBIN.MFD\",\"2\",\"100\",\"000200\",\"1\")=1", "2 100 000200"},
        CasoArquivo{"AtoCotepePorData",
                    [](const char *a, int *s) {
                      // For this file the dates go with slashes and the full year ("01/01/2026"),
                      // with type "3" and ARQBIN.MF as the second file.
                      return ECFIF_AC1704_por_data(a, s, nullptr, 0, "01012026", "31122026");
                    },
                    "GER_LEIT.TXT",
                    "ECF_ReproduzirMemoriaFiscalMFD(\"3\",\"01/01/2026\",\"31/12/2026\",\"GER_LEIT.TXT\",\"ARQBIN.MF\")=1",
                    "E01"}),
    [](const ::testing::TestParamInfo<CasoArquivo> &info) { return std::string(info.param.nome); });

// Every call here gets a range of the wrong length and returns 2 before the library is reached:
// seven characters where eight or six are used, ten digits where twelve are used, six where eight
// are used, and "12A4" with a letter. `ARQBIN.MFD` must survive a refused call. The two entries
// returning 15 are checked only for that code.
TEST_F(Sweda, FaixasCurtasNaoChamamABiblioteca) {
  pronto(kComEstacao);
  std::ofstream("ARQBIN.MFD") << "antes";
  int saida = 7;
  EXPECT_EQ(ECFIF_binMFD_por_data("ALVO", &saida, nullptr, 0, "0101202", "31122026"), 2);
  EXPECT_EQ(saida, 0);
  EXPECT_EQ(::access("ARQBIN.MFD", F_OK), 0) << "nothing removed but the target";
  EXPECT_EQ(ECFIF_binMFD_por_coo("ALVO", &saida, nullptr, 0, "0000100", "200"), 2);
  EXPECT_EQ(ECFIF_mf_le_por_data("0101263112"), 2);
  EXPECT_EQ(ECFIF_mf_le_por_reducoes("000100"), 2);
  EXPECT_EQ(SWDCONLOCAL_leitura_memoria_fiscal(0, "12A4", "0010", 1), 2);
  EXPECT_EQ(chamadas("ECF_DownloadMFD"), 0);
  EXPECT_EQ(chamadas("ECF_LeituraMemoriaFiscalReducaoMFD"), 0);
  EXPECT_EQ(ECFIF_AC1704_por_coo("ALVO", &saida, nullptr, 0, "000100", "000200"), 15);
  EXPECT_EQ(ECFIF_gera_arquivo_NFP(), 15);
}

// The last argument of `ECF_DownloadMFD` follows the printer's substitution count: with 3 it is
// "3", while with 12 it is "1".
TEST_F(Sweda, UsuarioDoDownloadDaFita) {
  pronto(kComEstacao);
  impressora().leituras.substituicoes = 3;
  int saida = 0;
  ASSERT_EQ(ECFIF_binMFD_por_coo("ALVO", &saida, nullptr, 0, "000100", "000200"), 0);
  EXPECT_THAT(diario(), HasSubstr("ECF_DownloadMFD(\"ARQBIN.MFD\",\"2\",\"000100\",\"000200\",\"3\")=1"));
  impressora().leituras.substituicoes = 12;
  ASSERT_EQ(ECFIF_binMFD_por_coo("ALVO", &saida, nullptr, 0, "000100", "000200"), 0);
  EXPECT_THAT(diario(), HasSubstr("ECF_DownloadMFD(\"ARQBIN.MFD\",\"2\",\"000100\",\"000200\",\"1\")=1"));
}

struct CasoImpresso {
  const char *nome;
  int (*entrada)(const char *);
  // Both ends of the range joined: twelve digits (two six-digit dates) or eight digits (two
  // four-digit reduction numbers).
  const char *periodo;
  const char *chamada;
};

class Impressas : public Sweda, public ::testing::WithParamInterface<CasoImpresso> {};

// Every reading, complete or simplified, must print the memory reading's heading.
TEST_P(Impressas, PeriodoETipo) {
  const CasoImpresso &c = GetParam();
  pronto(kComEstacao);
  EXPECT_EQ(c.entrada(c.periodo), 0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  EXPECT_THAT(std::string(impressora().impresso), HasSubstr("LEITURA DA MEMORIA FISCAL"));
}

// The simplified entries send "S" as the last argument and the others send "C".
INSTANTIATE_TEST_SUITE_P(
    Entradas, Impressas,
    ::testing::Values(
        CasoImpresso{"PorData", &ECFIF_mf_le_por_data, "010126311226",
                     "ECF_LeituraMemoriaFiscalDataMFD(\"010126\",\"311226\",\"C\")=1"},
        CasoImpresso{"SimplificadaPorData", &ECFIF_mf_le_simpl_por_data, "010126311226",
                     "ECF_LeituraMemoriaFiscalDataMFD(\"010126\",\"311226\",\"S\")=1"},
        CasoImpresso{"PorReducoes", &ECFIF_mf_le_por_reducoes, "00010010",
                     "ECF_LeituraMemoriaFiscalReducaoMFD(\"0001\",\"0010\",\"C\")=1"},
        CasoImpresso{"SimplificadaPorReducoes", &ECFIF_mf_le_simpl_por_reducoes, "00010010",
                     "ECF_LeituraMemoriaFiscalReducaoMFD(\"0001\",\"0010\",\"S\")=1"}),
    [](const ::testing::TestParamInfo<CasoImpresso> &info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace swedatest
