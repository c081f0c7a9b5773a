// The readings the library captures into a file of its folder: the capture's type and limits, the delivery of the
// file to the application's callbacks (the byte after each line feed skipped, a last line without its line feed
// left out, the progress texts, a callback that stops, a line too long), and the readings signed into a file.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pvtest_conteudo.h"
#include "sweda_teste.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace swedatest {
namespace {

// Every character the line callback accepted, in order; SetUp clears it so each test sees only its
// own delivery.
std::string g_entregue;
// Each progress text in the order it was handed over, such as "Linhas:        0\n".
std::vector<std::string> g_progresso;
int g_para_em = -1;   // the character count at which the line callback stops (-1: never)

// Refuses before appending. Once the delivered count equals g_para_em, it answers 1 and keeps
// nothing more. With g_para_em 4, "PRIM" is kept and the fifth character stops the reading.
int caracter(int c) {
  if (static_cast<int>(g_entregue.size()) == g_para_em) return 1;
  g_entregue += static_cast<char>(c);
  return 0;
}

// Always answers 0, so progress never stops a reading.
int progresso(const char *texto) {
  g_progresso.push_back(texto);
  return 0;
}

class Capturas : public Sweda {
 protected:
  // The globals are reset here because a previous test may have left g_para_em set or the buffers
  // filled.
  void SetUp() override {
    Sweda::SetUp();
    g_entregue.clear();
    g_progresso.clear();
    g_para_em = -1;
    pronto(kComEstacao);
  }
  // A capture file as the library leaves it in its folder.
  static void capturado(const std::string &bytes) {
    ::mkdir("lib", 0755);
    // The reader is given only "CAPTURA.TXT", so this folder is where it must look for the file.
    std::strcpy(impressora().pasta, "lib/");
    // Binary, so each "\n\r" pair reaches the file exactly as written.
    std::ofstream("lib/CAPTURA.TXT", std::ios::binary) << bytes;
  }
};

TEST_F(Capturas, LinhasEntreguesSemOByteSeguinte) {
  // The explicit length 30 takes the literal's 29 characters plus its terminating NUL. The last
  // segment has no line feed, so "RESTO SEM FIM" is never delivered.
  capturado(std::string("UM\n\rDOIS\n\rTR\xC3S\n\rRESTO SEM FIM", 30));
  EXPECT_EQ(SWDCONLOCAL_trata_arquivo_leitura("CAPTURA.TXT", &caracter, &progresso), 0);
  EXPECT_EQ(g_entregue, "UM\nDOIS\nTRAS\n");
  // One progress text comes before each delivered line, counting the lines already delivered (0,
  // 1, 2). The unterminated tail adds none.
  EXPECT_THAT(g_progresso, ElementsAre("Linhas:        0\n", "Linhas:        1\n", "Linhas:        2\n"));
}

TEST_F(Capturas, ChamadaQueParaOuLinhaLonga) {
  capturado("PRIMEIRA\n\rSEGUNDA\n\r");
  g_para_em = 4;
  // A callback that stops makes the whole reading answer -1.
  EXPECT_EQ(SWDCONLOCAL_trata_arquivo_leitura("CAPTURA.TXT", &caracter, &progresso), -1);
  EXPECT_EQ(g_entregue, "PRIM");
  g_entregue.clear();
  g_para_em = -1;
  // A 121-character line fails with 41 after the short line before it was delivered. A
  // 120-character line still fits.
  capturado("CURTA\n\r" + std::string(121, 'L') + "\n\r");
  EXPECT_EQ(SWDCONLOCAL_trata_arquivo_leitura("CAPTURA.TXT", &caracter, &progresso), 41);
  EXPECT_EQ(g_entregue, "CURTA\n");
  capturado(std::string(120, 'L') + "\n\r");
  EXPECT_EQ(SWDCONLOCAL_trata_arquivo_leitura("CAPTURA.TXT", &caracter, &progresso), 0) << "120 fit";
}

TEST_F(Capturas, SemChamadasOuSemArquivo) {
  // A null line callback is an argument failure (2). A capture file that is absent answers 41.
  EXPECT_EQ(SWDCONLOCAL_trata_arquivo_leitura("CAPTURA.TXT", nullptr, &progresso), 2);
  EXPECT_EQ(SWDCONLOCAL_trata_arquivo_leitura("NAO_HA.TXT", &caracter, &progresso), 41);
}

struct CasoCaptura {
  const char *nome;
  int tipo;
  const char *inicio;
  const char *fim;
  int resultado;
};

class TiposDeCaptura : public Capturas, public ::testing::WithParamInterface<CasoCaptura> {};

// Only accepted limits reach ECF_CapturaDocumentos, whose journal line begins with the type as a
// quoted text. A refused case answers 2 and makes no library call.
TEST_P(TiposDeCaptura, LimitesPorTipo) {
  const CasoCaptura &c = GetParam();
  EXPECT_EQ(SWDCONLOCAL_executa_leituras(c.tipo, c.inicio, c.fim, "X.TXT"), c.resultado);
  EXPECT_EQ(chamadas("ECF_CapturaDocumentos"), c.resultado == 0 ? 1 : 0);
  if (c.resultado == 0) {
    EXPECT_THAT(diario(), HasSubstr("ECF_CapturaDocumentos(\"" + std::to_string(c.tipo) + "\""));
  }
}

// Type 1 takes four digits per limit, so "123A" is refused. Type 2 is refused with six-digit
// limits. Type 5 needs an end, and 7 lies past the accepted types.
INSTANTIATE_TEST_SUITE_P(
    Tipos, TiposDeCaptura,
    ::testing::Values(CasoCaptura{"SemPeriodo", 0, nullptr, nullptr, 0},
                      CasoCaptura{"Reducoes", 1, "0001", "0010", 0},
                      CasoCaptura{"ReducaoComLetra", 1, "123A", "1234", 2},
                      CasoCaptura{"ReducoesLongas", 2, "000001", "000010", 2},
                      CasoCaptura{"Datas", 4, "010126", "311226", 0},
                      CasoCaptura{"CooSemFim", 5, "000100", nullptr, 2},
                      CasoCaptura{"FitaPorDatas", 6, "010126", "311226", 0},
                      CasoCaptura{"TipoAlem", 7, "010126", "311226", 2}),
    [](const ::testing::TestParamInfo<CasoCaptura> &info) { return std::string(info.param.nome); });

TEST_F(Capturas, CapturaRecusadaDa41) {
  // A capture the library refuses, here with -8, turns into 41 rather than a mapped result.
  falha("ECF_CapturaDocumentos", 1, -8);
  EXPECT_EQ(SWDCONLOCAL_executa_leituras(1, "0001", "0002", "X.TXT"), 41);
}

TEST_F(Capturas, MemoriaFiscalEntregueAAplicacao) {
  // "00010010" splits into 0001 and 0010. The last argument 1 journals capture type "2", while the
  // same reading by file with 0 uses type "1".
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(&caracter, &progresso, "00010010", 1), 0);
  EXPECT_THAT(diario(), HasSubstr("ECF_CapturaDocumentos(\"2\",\"0001\",\"0010\",\"GER_LEIT.TXT\",\"0\")"));
  EXPECT_THAT(g_entregue, StartsWith("LEITURA DA MEMORIA FISCAL\nCOMPLETA\nREDUCOES 0001 A 0010\n"));
  // The byte after each line feed is skipped, so no CR reaches the application.
  EXPECT_EQ(g_entregue.find('\r'), std::string::npos);
  // Ten digits cannot hold two six-digit dates, and seven digits cannot hold two reductions, so
  // both readings are refused with 2.
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(&caracter, &progresso, "0101263112", 0), 2);
  EXPECT_EQ(ECFSW_mf_em_disco(&caracter, &progresso, "0001001"), 2);
}

TEST_F(Capturas, LeituraAssinadaNoArquivo) {
  // Preset to 7 so the check below shows the entry writes 0 into it.
  int saida = 7;
  ASSERT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", &saida, "010126311226", 0), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(pvtest::conteudo("MF.TXT"), HasSubstr("DATAS 010126 A 311226"));
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo_com_refer("MFD.TXT", &saida, "000100000200", "ref"), 0);
  EXPECT_THAT(diario(), HasSubstr("ECF_CapturaDocumentos(\"5\",\"000100\",\"000200\",\"GER_LEIT.TXT\",\"0\")"));
  EXPECT_THAT(pvtest::conteudo("MFD.TXT"), HasSubstr("ESPELHO MFD COO 000100 000200"));
  // The capture is moved by renaming, and a target in a missing folder makes the entry answer
  // ECFIF_ERRO_GRAVA_ARQUIVO.
  EXPECT_EQ(ECFIF_mf_em_arq_por_reducao("falta/MF.TXT", &saida, "00010010", 0), ECFIF_ERRO_GRAVA_ARQUIVO)
      << "the rename into a missing folder is a failure";
}

// The readings written into the application's file: renamed without a signing hook, handed to it with one.
struct CasoAssinado {
  const char *nome;
  // The entry under test with its fixed period, taking the target file and the output flag.
  std::function<int(const char *, int *)> entrada;
  const char *captura;   // the capture as journalled
  const char *conteudo;  // in the file at the target
};

class Assinados : public Capturas, public ::testing::WithParamInterface<CasoAssinado> {};

TEST_P(Assinados, RenomeadoOuAssinado) {
  const CasoAssinado &c = GetParam();
  // A stale target shows that the reading replaces the file instead of appending to it.
  std::ofstream("ALVO.TXT") << "antigo";
  int saida = 7;
  ASSERT_EQ(c.entrada("ALVO.TXT", &saida), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(diario(), HasSubstr(c.captura));
  const std::string sem_gancho = pvtest::conteudo("ALVO.TXT");
  EXPECT_THAT(sem_gancho, HasSubstr(c.conteudo));
  EXPECT_EQ(::access("GER_LEIT.TXT", F_OK), -1) << "renamed to the target without a signing hook";

  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINADO\n");
  // 0x10 is LOG_RESULTADO, so the signing call and its result reach the log.
  ECFLOG_modo = 0x10;
  ASSERT_EQ(c.entrada("ALVO.TXT", &saida), 0);
  EXPECT_EQ(pvtest::conteudo("ALVO.TXT"), sem_gancho + "ASSINADO\n");
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  EXPECT_EQ(app_->assinaturas()[0].origem, "./GER_LEIT.TXT") << "in the library's folder";
  EXPECT_EQ(app_->assinaturas()[0].destino, "ALVO.TXT");
  EXPECT_THAT(texto_do_log(), HasSubstr("gera_assinatura(ALVO.TXT)=0."));

  // A signing hook answering 1 makes the entry answer 4, while the output flag is still set to 0.
  app_->responde_assinatura(1);
  saida = 7;
  EXPECT_EQ(c.entrada("ALVO.TXT", &saida), 4) << "the signing failed";
  EXPECT_EQ(saida, 0);
  // The target from the previous call is gone, so it was removed before the signing was attempted.
  EXPECT_EQ(::access("ALVO.TXT", F_OK), -1) << "the old target is removed first";

  app_->remove_ganchos();
  // Without hooks the capture is renamed again, and renaming into a missing folder fails.
  EXPECT_EQ(c.entrada("falta/ALVO.TXT", &saida), ECFIF_ERRO_GRAVA_ARQUIVO) << "the file cannot be moved";
  EXPECT_THAT(texto_do_log(), HasSubstr("assina_paf(): falhou ao renomear arquivo."));
}

// The library's folder apart from the working one: the capture written there is the file signed, never a
// "GER_LEIT.TXT" of the working folder.
TEST_P(Assinados, CapturaDaPastaDaBiblioteca) {
  const CasoAssinado &c = GetParam();
  ::mkdir("lib", 0755);
  // No trailing slash here, yet the signed origin below is "lib/GER_LEIT.TXT", so a separator is
  // added between folder and name.
  std::strcpy(impressora().pasta, "lib");
  // A decoy in the working folder must stay untouched and must never reach the target.
  std::ofstream("GER_LEIT.TXT") << "OUTRA LEITURA\n";
  int saida = 7;
  ASSERT_EQ(c.entrada("ALVO.TXT", &saida), 0);
  EXPECT_THAT(pvtest::conteudo("ALVO.TXT"), HasSubstr(c.conteudo));
  EXPECT_EQ(::access("lib/GER_LEIT.TXT", F_OK), -1) << "moved to the target";
  EXPECT_EQ(pvtest::conteudo("GER_LEIT.TXT"), "OUTRA LEITURA\n") << "the working folder's file untouched";

  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINADO\n");
  ASSERT_EQ(c.entrada("ALVO.TXT", &saida), 0);
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  EXPECT_EQ(app_->assinaturas()[0].origem, "lib/GER_LEIT.TXT");
  EXPECT_THAT(pvtest::conteudo("ALVO.TXT"), HasSubstr(c.conteudo));
  EXPECT_THAT(pvtest::conteudo("ALVO.TXT"), Not(HasSubstr("OUTRA LEITURA")));

  app_->remove_ganchos();
  // The folder comes from ECF_RetornaPath; when it fails the entry answers 41 and still clears the
  // output flag.
  falha("ECF_RetornaPath", 1, 0);
  EXPECT_EQ(c.entrada("ALVO.TXT", &saida), 41) << "the library does not tell its folder";
  EXPECT_EQ(saida, 0);
}

// Each period splits into two equal halves: 12 digits give two six-digit limits, and "00010010"
// gives two four-digit ones. The journalled capture type (4, 1, 5, 6) depends on the entry and its
// flag.
INSTANTIATE_TEST_SUITE_P(
    Entradas, Assinados,
    ::testing::Values(
        CasoAssinado{"MfPorData", [](const char *a, int *s) { return ECFIF_mf_em_arq_por_data(a, s, "010126311226", 1); },
                     "ECF_CapturaDocumentos(\"4\",\"010126\",\"311226\",\"GER_LEIT.TXT\",\"0\")=1",
                     "DATAS 010126 A 311226"},
        CasoAssinado{"MfPorReducao",
                     [](const char *a, int *s) { return ECFIF_mf_em_arq_por_reducao(a, s, "00010010", 0); },
                     "ECF_CapturaDocumentos(\"1\",\"0001\",\"0010\",\"GER_LEIT.TXT\",\"0\")=1",
                     "REDUCOES 0001 A 0010"},
        CasoAssinado{"MfdPorCoo", [](const char *a, int *s) { return ECFIF_mfd_em_arq_por_coo(a, s, "000100000200"); },
                     "ECF_CapturaDocumentos(\"5\",\"000100\",\"000200\",\"GER_LEIT.TXT\",\"0\")=1",
                     "ESPELHO MFD COO 000100 000200"},
        CasoAssinado{"MfdPorData", [](const char *a, int *s) { return ECFIF_mfd_em_arq_por_data(a, s, "101226101226"); },
                     "ECF_CapturaDocumentos(\"6\",\"101226\",\"101226\",\"GER_LEIT.TXT\",\"0\")=1",
                     "ESPELHO MFD"},
        CasoAssinado{"MfdPorCooComReferencia",
                     [](const char *a, int *s) {
                       // Expects the same capture as MfdPorCoo, so the reference text does not
                       // show among the journalled capture arguments.
                       return ECFIF_mfd_em_arq_por_coo_com_refer(a, s, "000100000200", "ref");
                     },
                     "ECF_CapturaDocumentos(\"5\",\"000100\",\"000200\",\"GER_LEIT.TXT\",\"0\")=1",
                     "ESPELHO MFD COO 000100 000200"}),
    [](const ::testing::TestParamInfo<CasoAssinado> &info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace swedatest
