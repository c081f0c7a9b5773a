// The Bematech serial driver's link and command layer against the simulated printer: tries after NAK, noise,
// refusals that end an answer early, the busy line, the extended status, the answers that send their data first,
// the mapping of the printer's status to the driver's codes, captured dumps and the replay of the last operation.
#include <fstream>
#include <sstream>

#include "bematech_teste.h"
#include "pvbancada.h"

namespace bematechtest {
namespace {

using simecf::TipoFalha;
using ::testing::HasSubstr;
using ::testing::Not;

std::string bytes(std::initializer_list<int> v) {
  std::string r;
  for (int b : v) r += static_cast<char>(b);
  return r;
}

std::string resposta() { return std::string(ECFIF_buffer_protocolo, static_cast<size_t>(ECFIF_tam_resposta_ecf)); }

std::string conteudo(const char *arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST_F(Bematech, NormalisesTheAnswersOfBothShapesInBothProtocols) {
  for (bool estendido : {false, true}) {
    impressora(estendido ? kMfd : kAntiga);
    ASSERT_EQ(ECFBMTC_exec(19), 0);
    EXPECT_EQ(resposta(), bytes({0x06, 0x00, 0x00}));
    // Command 30 sends its data first: the status moves to the front.
    ASSERT_EQ(ECFBMTC_exec(30), 0);
    EXPECT_EQ(resposta(), bytes({0x06, 0x00, 0x00, 0x00, 0x12, 0x33})) << estendido;
    EXPECT_EQ(std::string(ECFIF_retornado, static_cast<size_t>(ECFIF_tam_retorno)), resposta()) << estendido;
  }
  EXPECT_EQ(comandos(), (std::vector<std::string>{"19()", "30()", "19()", "30()"}));
}

TEST_F(Bematech, SendsTheTwoByteFamilyAs62AndItsSubCommand) {
  pronto(kAntiga);
  ASSERT_EQ(ECFBMTC_exec(6248), 0);
  EXPECT_EQ(ECFIF_ultimo_comando, 15920);
  const std::vector<simecf::Troca> t = sim().trocas();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.front().bytes, bytes({0x02, 0x05, 0x00, 0x1B, 0x3E, 0x30, 0x89, 0x00}));
}

TEST_F(Bematech, GivesUpAfterThreeNaks) {
  pronto();
  falha(TipoFalha::nak, "22", 0, 0, 3);
  EXPECT_EQ(ECFIF_abre_gaveta(), 36);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.gaveta; }), 0);
  const std::string l = log();
  EXPECT_THAT(l, HasSubstr("iniciando tent.2"));
  EXPECT_THAT(l, HasSubstr("iniciando tent.3"));
  EXPECT_THAT(l, HasSubstr("tent.4#36["));
  falha(TipoFalha::nak, "22", 0, 0, 2);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0) << "the third try is taken";
}

TEST_F(Bematech, DropsNoiseBeforeTheAck) {
  pronto();
  falha(TipoFalha::ruido, "30");
  ASSERT_EQ(ECFBMTC_exec(30), 0);
  EXPECT_EQ(resposta(), bytes({0x06, 0x00, 0x00, 0x00, 0x12, 0x33}));
}

// A refused command sends no data: the answer ends at ST2 at once, not at the time limit.
TEST_F(Bematech, ARefusalEndsTheAnswerAtItsStatus) {
  pronto(kAntiga);
  recusa("6254", 0x00, 0x03);
  const auto antes = relogio_->passados();
  EXPECT_EQ(ECFBMTC_exec(6254), 9);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 3);
  EXPECT_LT(relogio_->passados() - antes, 5);
}

// The printer holds CTS off while it prints: every 30 seconds without an answer is renewed while it does.
TEST_F(Bematech, WaitsWhileThePrinterSaysItIsBusy) {
  pronto();
  ASSERT_EQ(sim().controle("impressao 6 75000"), "ok");
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_GE(relogio_->passados(), 75);
  falha(TipoFalha::silencio, "19");
  EXPECT_EQ(ECFBMTC_exec(19), 37) << "silence with CTS on ends at 30 seconds";
}

TEST_F(Bematech, KeepsTheExtendedStatusOutOfTheAnswer) {
  pronto();
  recusa("19", 0x00, 0x00, 23);
  ASSERT_EQ(ECFBMTC_exec(19), 0);
  EXPECT_EQ(ECFBMTCAUX_status_execucao, 23);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 3);
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  const std::vector<simecf::Troca> t = sim().trocas();
  EXPECT_EQ(t.back().bytes, bytes({0x06, 0x00, 0x00, 0x17, 0x00}));
}

// The printer's refusals, row by row: the extended status first, then the status bits in their order.
TEST_F(Bematech, MapsTheRefusalsToTheDriversCodes) {
  pronto();
  struct Caso {
    uint8_t st1, st2;
    uint16_t estendido;
    int resultado, ultima_falha;
  } casos[] = {
      {0x00, 0x01, 66, 0, 1},  {0x00, 0x01, 8, 1, 1},    {0x00, 0x01, 101, 1, 1}, {0x00, 0x01, 12, 39, 39},
      {0x00, 0x01, 13, 39, 39}, {0x00, 0x01, 63, 16, 16}, {0x00, 0x01, 70, 2, 2},  {0x00, 0x01, 11, 11, 11},
      {0x00, 0x03, 0, 9, 9},   {0x00, 0x41, 0, 5, 5},    {0x00, 0x21, 0, 20, 20}, {0x20, 0x01, 0, 1, 1},
      {0x10, 0x01, 0, 12, 12}, {0x80, 0x01, 0, 11, 11},  {0x04, 0x01, 0, 15, 15}, {0x01, 0x01, 0, 2, 2},
      {0x00, 0x81, 0, 2, 2},   {0x08, 0x01, 0, 15, 15},  {0x00, 0x05, 0, 1, 1},   {0x40, 0x01, 0, 11, 11},
      {0x90, 0x01, 0, 12, 12}, {0x00, 0x01, 0, 34, 1},   {0x10, 0x01, 99, 12, 12}, {0x02, 0x01, 0, 34, 1},
  };
  for (const Caso &c : casos) {
    ECFBMTC_ultima_falha = -1;
    recusa("22", c.st1, c.st2, c.estendido);
    EXPECT_EQ(ECFIF_abre_gaveta(), c.resultado) << int(c.st1) << "," << int(c.st2) << "{" << c.estendido << "}";
    EXPECT_EQ(ECFBMTC_ultima_falha, c.ultima_falha) << int(c.st1) << "," << int(c.st2) << "{" << c.estendido << "}";
  }
  // The standard protocol carries no extended status: the bits decide.
  ECFBMTCAUX_modo_protocolo = 0;
  recusa("22", 0x00, 0x01, 63);
  EXPECT_EQ(ECFIF_abre_gaveta(), 34);
  EXPECT_THAT(log(), HasSubstr("00,01{0}=>34."));
}

TEST_F(Bematech, AVariableOutOfItsTableIsReadAsThreeBytesInOrder) {
  pronto();
  const uint8_t variavel = 69;
  EXPECT_EQ(ECFBMTC_exec_argum(35, &variavel, 1), 15);
  EXPECT_THAT(log(), HasSubstr("35(69),fim tab(tamresp=3)."));
  EXPECT_EQ(ECFBMTC_exec(35), 2) << "no variable";
}

TEST_F(Bematech, CopiesNoAnswerLongerThanItsAnswerBuffer) {
  pronto();
  ASSERT_EQ(ECFBMTC_le_parametro(32), 0);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 1928);
  EXPECT_EQ(ECFIF_tam_retorno, 0);
}

// Only a fiscal-memory reading sent to the line ('R') is captured, into "ARQ_MF.TXT".
TEST_F(Bematech, CapturesTheFiscalMemoryReadingSentToTheLine) {
  pronto();
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  ASSERT_EQ(ECFBMTC_exec_argum(8, "000000009999R", 13), 0);
  const std::string captura = conteudo("ARQ_MF.TXT");
  EXPECT_THAT(captura, HasSubstr("CRZ 0011 DATA 10/12/26"));
  EXPECT_EQ(captura.find('\x03'), std::string::npos) << "the ETX is no part of it";
  for (const char *faixa : {"000000009999r", "000000009999I"}) {
    std::remove("ARQ_MF.TXT");
    EXPECT_EQ(ECFBMTC_exec_argum(8, faixa, 13), 0) << faixa;
    EXPECT_EQ(conteudo("ARQ_MF.TXT"), "") << faixa;
  }
  EXPECT_EQ(ECFBMTC_exec(8), 2) << "no range";
}

// A reading several answer buffers long reaches its file whole: written out each time the count reaches the
// expected length, the rest at the ETX. A fiscal memory of sixty reductions sent to the line ('R'), and an X reading
// of full tables (command 69).
TEST_F(Bematech, CapturesAReadingSeveralBuffersLongWhole) {
  pronto();
  com_estado([](simecf::Estado &e) {
    SIMECF_REDUCAO z = {};
    std::memcpy(z.data, "101226", 7);
    for (int i = 0; i < 60; ++i) {
      z.crz = 100 + i;
      z.coo = 2000 + i;
      z.grande_total = 123456789 + i;
      z.venda_bruta = 4567 + i;
      e.memoria_fiscal.push_back(z);
    }
    SIMECF_ESTADO &m = e.ecf;
    m.n_aliquotas = SIMECF_MAX_ALIQUOTAS;
    m.n_formas = SIMECF_MAX_FORMAS;
    m.n_nao_fiscais = SIMECF_MAX_NAO_FISCAIS;
    for (int i = 0; i < SIMECF_MAX_FORMAS; ++i) std::snprintf(m.formas[i].nome, sizeof m.formas[i].nome, "FORMA %d", i + 1);
    for (int i = 0; i < SIMECF_MAX_NAO_FISCAIS; ++i) {
      std::snprintf(m.nao_fiscais[i].nome, sizeof m.nao_fiscais[i].nome, "OPERACAO %d", i + 1);
    }
    return 0;
  });
  struct Caso {
    int comando;
    const char *argumentos;
    const char *arquivo;
    size_t buffers;  // the reading passes that many answer buffers
  } casos[] = {{8, "000000009999R", "ARQ_MF.TXT", 3}, {69, nullptr, "ARQ_LX.TXT", 1}};
  for (const Caso &c : casos) {
    sim().limpa_registros();
    const int n = c.argumentos != nullptr ? static_cast<int>(std::strlen(c.argumentos)) : 0;
    ASSERT_EQ(ECFBMTC_exec_argum(c.comando, c.argumentos, n), 0) << c.comando;
    std::string enviado;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido == '<') enviado += t.bytes;
    }
    ASSERT_GT(enviado.size(), 4u) << c.comando;
    ASSERT_EQ(enviado.back(), '\x03') << c.comando;
    const std::string texto = enviado.substr(3, enviado.size() - 4);
    EXPECT_GT(texto.size(), c.buffers * 1925) << c.comando;
    EXPECT_EQ(conteudo(c.arquivo), texto) << c.comando;
  }
}

// A failed operation is run again by ECFIF_repete; without one, the last command is sent again.
TEST_F(Bematech, ReplaysTheLastOperation) {
  pronto();
  falha(TipoFalha::silencio, "35", 0, 0, 5);
  EXPECT_EQ(ECFIF_le_relogio(), 37);
  EXPECT_EQ(ECFBMTCAUX_o_que_repetir, 2);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 8);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(comandos(), (std::vector<std::string>{"22(<14>)", "22(<14>)"}));
}

// The port is closed at the end and set up again by the next command.
TEST_F(Bematech, ClosesThePortAtTheEnd) {
  pronto();
  ECFIF_fim_protocolo();
  EXPECT_FALSE(sim().dispositivo().aberto());
  EXPECT_EQ(ECFBMTC_exec(19), 0);
  EXPECT_TRUE(sim().dispositivo().aberto());
}

}  // namespace
}  // namespace bematechtest
