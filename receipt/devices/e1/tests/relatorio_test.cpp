// The description report of the emulation library on the simulated E1 with the fixture's state: the long and
// the short form against fixture files (ISO-8859-1, the build line apart), the state sentences, the report
// before a mode and when its file cannot be made, and what the queries of a mode's report leave to the caller.
#include <sys/stat.h>

#include "emulacao_teste.h"

namespace {

using namespace emulacao_teste;

std::string fixture(const char *nome) {
  const char *fonte = std::getenv("PV_SOURCE_DIR");
  return pvtest::conteudo(std::string(fonte != nullptr ? fonte : ".") + "/receipt/devices/e1/tests/" + nome);
}

// The report without its last line, the build line; that line checked apart.
std::string sem_construcao(const std::string &relatorio) {
  const std::string prefixo = "[KT7V 2.0.29(*); ";
  const size_t i = relatorio.rfind(prefixo);
  if (i == std::string::npos || relatorio.compare(relatorio.size() - 3, 3, "]\n\n") != 0) return "(no build line)";
  return relatorio.substr(0, i);
}

class Relatorio : public Emulacao {
 protected:
  // The fixture's state with a payment form more and a voucher type whose name is no valid name; paper out.
  void prepara() {
    modo();
    EXPECT_EQ(executa('W', "+03-x"), KTRCB_OK);
    EXPECT_EQ(executa('W', "P05CHEQUE"), KTRCB_OK);
    sim().sensor_papel(E1SIM_PAPEL_FIM);
  }
};

TEST_F(Relatorio, TheLongForm) {
  prepara();
  EXPECT_EQ(KTRCB_descreve("completo.txt", 1), KTRCB_OK);
  EXPECT_EQ(sem_construcao(pvtest::conteudo("completo.txt")), fixture("relatorio_completo.txt"));
  // The report only reads: nothing was printed, the image is as the commands left it.
  EXPECT_EQ(papel(), "");
}

TEST_F(Relatorio, TheShortFormToTheDefaultFile) {
  prepara();
  EXPECT_EQ(KTRCB_descreve(nullptr, 0), KTRCB_OK);
  EXPECT_EQ(sem_construcao(pvtest::conteudo("KT7V_CONFIG.TXT")), fixture("relatorio_curto.txt"));
}

TEST_F(Relatorio, AModeWritesTheLongFormToTheDefaultFile) {
  prepara();
  EXPECT_EQ(executa(KTRCB_MODO_1), KTRCB_OK);
  // The mode's call leaves the caller's answer alone.
  EXPECT_EQ(tam_, -7);
  EXPECT_EQ(sem_construcao(pvtest::conteudo("KT7V_CONFIG.TXT")), fixture("relatorio_completo.txt"));
}

struct Frase {
  int estado;
  const char *frase;
};

class Frases : public Relatorio, public ::testing::WithParamInterface<Frase> {};

TEST_P(Frases, TheStateSentence) {
  pvtest::Kt7v k;
  k.estado = static_cast<uint8_t>(GetParam().estado);
  pvtest::grava_kt7v(k);
  modo();
  EXPECT_EQ(KTRCB_descreve("r.txt", 0), KTRCB_OK);
  const std::string r = sem_construcao(pvtest::conteudo("r.txt"));
  const std::string esperado = std::string("\n") + GetParam().frase;
  ASSERT_GE(r.size(), esperado.size());
  EXPECT_EQ(r.substr(r.size() - esperado.size()), esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Estados, Frases,
    ::testing::Values(Frase{1, "ECF em repouso (antes do in\xED" "cio de dia).\n"},
                      Frase{3, "ECF com opera\xE7\xE3o de venda iniciada.\n"},
                      Frase{4, "ECF com Comprovante N\xE3o Fiscal n\xE3o vinculado iniciado.\n"},
                      Frase{5, "ECF com Comprovante N\xE3o Fiscal vinculado iniciado.\n"},
                      Frase{6, "ECF com opera\xE7\xE3o iniciada e total j\xE1 impresso.\n"},
                      Frase{7, "ECF com opera\xE7\xE3o iniciada e pagamento completo.\n"},
                      Frase{8, "ECF com opera\xE7\xE3o iniciada e troco j\xE1 impresso.\n"},
                      Frase{10, "ECF emitindo Leitura X (estado 10).\n"}, Frase{12, "ECF emitindo Redu\xE7\xE3o Z.\n"},
                      Frase{13, "ECF emitindo cancelamento de cupom anterior.\n"},
                      Frase{0, "ECF em estado n\xE3o reconhecido (0).\n"}),
    [](const ::testing::TestParamInfo<Frase> &i) { return std::to_string(i.param.estado); });

TEST_F(Relatorio, InInterventionModeTheSensorsSaySo) {
  std::ofstream("Q91Q0003.XXX") << "\n";
  modo();
  EXPECT_EQ(KTRCB_descreve("r.txt", 0), KTRCB_OK);
  EXPECT_NE(pvtest::conteudo("r.txt").find("Em interven\xE7\xE3o   : sim.\n"), std::string::npos);
}

TEST_F(Relatorio, WithoutTheNamesTheListsSayThereAreNone) {
  Bytes im = pvtest::imagem_kt7v();
  std::memset(&im[kt7v::kTiposCnf], 0, 340 + 320);
  std::ofstream("Q91Q0008.XXX", std::ios::binary).write(reinterpret_cast<const char *>(im.data()),
                                                        static_cast<std::streamsize>(im.size()));
  modo();
  EXPECT_EQ(KTRCB_descreve("r.txt", 1), KTRCB_OK);
  const std::string r = pvtest::conteudo("r.txt");
  EXPECT_NE(r.find("\n\nNenhum tipo de Comprovante N\xE3o Fiscal cadastrado.\n\nNenhuma forma de pagamento "
                   "cadastrada.\n\nData do movimento"),
            std::string::npos);
}

TEST_F(Relatorio, BeforeAModeAnEmptyFileAnd39AndWithoutAFile81) {
  EXPECT_EQ(KTRCB_descreve(nullptr, 1), KTRCB_SEM_MODO);
  EXPECT_EQ(pvtest::conteudo("KT7V_CONFIG.TXT"), "");
  EXPECT_EQ(KTRCB_descreve("nao/existe/r.txt", 0), KTRCB_ERRO_ARQUIVO);
  modo();
  EXPECT_EQ(KTRCB_descreve("nao/existe/r.txt", 1), KTRCB_ERRO_ARQUIVO);
}

TEST_F(Relatorio, AStateThatCouldNotBeWrittenIsStillWrittenAfterAReport) {
  modo();
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "23000777"), KTRCB_OK);
  std::remove("Q91Q0008.XXX");
  mkdir("Q91Q0008.XXX", 0777);
  EXPECT_EQ(executa('N'), KTRCB_OK);
  // The report's first query meets the pending write-back, and so ends the report.
  EXPECT_EQ(KTRCB_descreve("r.txt", 1), KTRCB_MF_FALHA);
  EXPECT_EQ(pvtest::conteudo("r.txt"), "");
  rmdir("Q91Q0008.XXX");
  EXPECT_EQ(KTRCB_descreve("r.txt", 1), KTRCB_OK);
  EXPECT_EQ(imagem()[kt7v::kCoo + 2], 0x77);
}

}  // namespace
