// Binary dumps of the fiscal memory and of the tape memory by model group: vendor calls, the file moved to the
// caller's path, range refusals and failures.
#include <gmock/gmock.h>

#include "simulador.h"

namespace bematest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Checks only that the file exists, using F_OK, whatever its permissions.
bool existe(const char *arquivo) { return access(arquivo, F_OK) == 0; }

// Writes a file with old content so the tests can tell whether the caller's path was replaced,
// removed or left alone.
void cria(const char *arquivo) { std::ofstream(arquivo) << "antigo"; }

enum Despejo { MF, MFD_DATA, MFD_COO };

// Every dump goes through this switch with a null third argument and 7 as the fourth. The fiscal
// memory dump ignores inicio and fim. Any value other than MF and MFD_DATA selects the dump by
// COO.
int despeja(Despejo d, const char *arquivo, int *saida, const char *inicio, const char *fim) {
  switch (d) {
    case MF: return ECFIF_binMF_em_arq(arquivo, saida, nullptr, 7);
    case MFD_DATA: return ECFIF_binMFD_por_data(arquivo, saida, nullptr, 7, inicio, fim);
    default: return ECFIF_binMFD_por_coo(arquivo, saida, nullptr, 7, inicio, fim);
  }
}

struct CasoDespejo {
  const char *modelo;
  Despejo despejo;
  const char *inicio, *fim;
  int resultado;
  const char *chamada;   // journal line of the vendor call (null: none)
  // The marks are 8 bytes with an embedded NUL, for example "BEMA-MF" plus "\0". This is why they
  // are read with an explicit length of 8.
  const char *marca;     // first bytes of the dump
};

// A null chamada is printed as "-" so the refused cases keep readable names.
std::ostream &operator<<(std::ostream &o, const CasoDespejo &c) {
  return o << c.modelo << " " << c.despejo << " " << (c.chamada != nullptr ? c.chamada : "-");
}

class Binario : public Bematech, public ::testing::WithParamInterface<CasoDespejo> {};

TEST_P(Binario, FuncaoPeloGrupoEArquivoNoCaminho) {
  const CasoDespejo &c = GetParam();
  modelo(c.modelo);
  // Three substitutions are programmed. This count appears as the "3" argument in the MP4000 dumps
  // by date and COO and in the MP4200 fiscal memory dump.
  impressora().leituras.substituicoes = 3;
  cria("despejo.bin");
  int saida = -1;
  EXPECT_EQ(despeja(c.despejo, "despejo.bin", &saida, c.inicio, c.fim), c.resultado);
  // The output argument is set to 0 even in the cases answered with 15.
  EXPECT_EQ(saida, 0);
  // The vendor's own output files must not remain. A successful dump is moved to the caller's
  // path.
  EXPECT_FALSE(existe("ARQBIN.MF"));
  EXPECT_FALSE(existe("ARQBIN.MFD"));
  // When no vendor call is expected, the caller's old file is removed and no download appears in
  // the journal.
  if (c.chamada == nullptr) {
    EXPECT_FALSE(existe("despejo.bin"));
    EXPECT_THAT(diario(), Not(HasSubstr("Download")));
    return;
  }
  EXPECT_THAT(diario(), HasSubstr(std::string(c.chamada) + "=1"));
  const std::string dump = conteudo("despejo.bin");
  // The moved file starts with the 8-byte mark followed by "BE000000000000000001".
  EXPECT_THAT(dump, StartsWith(std::string(c.marca, 8) + "BE000000000000000001"));
}

// Dates given as DDMMYYYY go to the MP4000 as "010226" and to the MP4200 FIII as "01/02/26". The
// COO start "000001234" is cut to "000001" for the MP4000 and kept whole for the MP4200. The
// selector is "1" for dates, while COO uses "2" or "3" depending on the function.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Binario,
    ::testing::Values(
        CasoDespejo{"MP4000FI", MF, "", "", 0, "Bematech_FI_MFDownload(\"ARQBIN.MF\")", "BEMA-MF\0"},
        CasoDespejo{"MP4200FI", MF, "", "", 0, "Bematech_FI_MFDownloadCV0909(\"ARQBIN.MF\",\"3\",\"\",\"\")",
                    "BEMA-MF\0"},
        CasoDespejo{"MP20FI", MF, "", "", 15, nullptr, nullptr},
        CasoDespejo{"MP4000FI", MFD_DATA, "01022026", "28022026", 0,
                    "Bematech_FI_MFDDownload(\"ARQBIN.MFD\",\"1\",\"010226\",\"280226\",\"3\")", "BEMAMFD\0"},
        CasoDespejo{"MP4200FIII", MFD_DATA, "01022026", "28022026", 0,
                    "Bematech_FI_MFDDownloadCV0909(\"ARQBIN.MFD\",\"1\",\"01/02/26\",\"28/02/26\")", "BEMAMFD\0"},
        CasoDespejo{"MP40FI", MFD_DATA, "01022026", "28022026", 15, nullptr, nullptr},
        CasoDespejo{"MP4000FI", MFD_COO, "000001234", "1240", 0,
                    "Bematech_FI_MFDDownload(\"ARQBIN.MFD\",\"2\",\"000001\",\"1240\",\"3\")", "BEMAMFD\0"},
        CasoDespejo{"MP4200FI", MFD_COO, "000001234", "1240", 0,
                    "Bematech_FI_MFDDownloadCV0909(\"ARQBIN.MFD\",\"3\",\"000001234\",\"1240\")", "BEMAMFD\0"},
        CasoDespejo{"46793B4FI", MFD_COO, "000001", "000002", 15, nullptr, nullptr}));

struct CasoFaixa {
  Despejo despejo;
  const char *inicio, *fim;
};

std::ostream &operator<<(std::ostream &o, const CasoFaixa &c) {
  return o << c.despejo << ":" << (c.inicio != nullptr ? c.inicio : "(null)") << "-" << c.fim;
}

class FaixaRecusada : public Bematech, public ::testing::WithParamInterface<CasoFaixa> {};

// A refused range answers 2. It leaves the output argument untouched, removes the caller's file,
// sends nothing and logs the entry point with 2.
TEST_P(FaixaRecusada, DoisSemTocarNaSaida) {
  const CasoFaixa &c = GetParam();
  ECFLOG_modo = 0x10;
  cria("despejo.bin");
  int saida = -1;
  EXPECT_EQ(despeja(c.despejo, "despejo.bin", &saida, c.inicio, c.fim), 2);
  EXPECT_EQ(saida, -1);
  EXPECT_FALSE(existe("despejo.bin"));
  EXPECT_STREQ(sim().diario(), "");
  EXPECT_THAT(texto_do_log(), HasSubstr(c.despejo == MFD_DATA ? "binMFD_por_data()=2." : "binMFD_por_coo()=2."));
}

// Dates must have exactly 8 characters, so 7 or 9 are refused, and a null start is refused too. A
// COO start of 10 digits is refused, while the 9-digit start in the table above is accepted. An
// empty COO end is refused.
INSTANTIATE_TEST_SUITE_P(Tabela, FaixaRecusada,
                         ::testing::Values(CasoFaixa{MFD_DATA, "0102202", "28022026"},
                                           CasoFaixa{MFD_DATA, "01022026", "280220261"},
                                           CasoFaixa{MFD_DATA, nullptr, "28022026"},
                                           CasoFaixa{MFD_COO, "0000012345", "1"},
                                           CasoFaixa{MFD_COO, "1", ""}));

TEST_F(Bematech, DespejoUsuarioForaDaFaixaViraUm) {
  // With 0 or 12 substitutions, the last argument sent is "1" instead of the count. The null
  // output pointer is also accepted.
  for (int substituicoes : {0, 12}) {
    impressora().leituras.substituicoes = substituicoes;
    sim().limpa_diario();
    ASSERT_EQ(ECFIF_binMFD_por_coo("d.bin", nullptr, nullptr, 0, "1", "2"), 0);
    EXPECT_THAT(diario(), HasSubstr("\"2\",\"1\",\"2\",\"1\")=1"));
  }
}

TEST_F(Bematech, DespejoQueNaoSeMoveEhInformado) {
  ECFLOG_modo = 0x11;
  int saida = -1;
  // When the vendor file cannot be moved into a missing directory, the answer is 82. The output is
  // still 0 and the vendor file is left where it was.
  EXPECT_EQ(ECFIF_binMF_em_arq("pasta_que_nao_existe/mf.bin", &saida, nullptr, 1), 82);
  EXPECT_EQ(saida, 0);
  EXPECT_TRUE(existe("ARQBIN.MF"));
  EXPECT_EQ(ECFIF_binMFD_por_data("pasta_que_nao_existe/mfd.bin", nullptr, nullptr, 1, "01022026", "28022026"), 82);
  EXPECT_TRUE(existe("ARQBIN.MFD"));
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("binMF_em_arq(): falhou ao renomear arquivo."));
  EXPECT_THAT(log, HasSubstr("binMFD_por_data(): falhou ao renomear arquivo."));
  EXPECT_THAT(log, HasSubstr("binMF_em_arq(pasta_que_nao_existe/mf.bin,1)=82."));
}

TEST_F(Bematech, DespejoQueOFornecedorRecusa) {
  cria("mfd.bin");
  // A vendor result of -27 makes the driver answer 1, and the caller's old file is removed.
  falha("Bematech_FI_MFDDownload", 1, -27, 6, 0, 0, 2);
  EXPECT_EQ(ECFIF_binMFD_por_data("mfd.bin", nullptr, nullptr, 1, "01022026", "28022026"), 1);
  EXPECT_FALSE(existe("mfd.bin"));
  // When reading the substitution count fails, the dump by COO answers 1 before any download, so
  // the download count stays at 1.
  falha("Bematech_FI_NumeroSubstituicoesProprietario", 1, -27, 6, 0, 0, 2);
  EXPECT_EQ(ECFIF_binMFD_por_coo("mfd.bin", nullptr, nullptr, 1, "1", "2"), 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_MFDDownload"), 1);
  // A null path is refused with 2.
  EXPECT_EQ(ECFIF_binMF_em_arq(nullptr, nullptr, nullptr, 1), 2);
}

}  // namespace
}  // namespace bematest
