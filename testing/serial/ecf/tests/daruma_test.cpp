// The simulated Daruma printer alone, with the port as a host opens it: the worked frames both ways, frames
// written in pieces, answers with and without their check byte, silence on a bad check, the status digits, report
// lines and the acknowledged block transfer of the tape memory.
#include <gmock/gmock.h>

#include "daruma_quadro.h"
#include "simecf_teste.h"

namespace simecftest {
namespace {

using simecf::daruma::quadro;
using simecf::daruma::xor_de;

class Daruma : public ::testing::Test {
 protected:
  void SetUp() override {
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    sim_ = std::make_unique<simecf::Simulador>("daruma");
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(host_->aberto());
  }
  void TearDown() override {
    host_.reset();
    sim_.reset();
  }

  // The answer: bytes up to the carriage return, and the check byte after it when com_bcc.
  std::string resposta(bool com_bcc = true, int ms = 3000) {
    std::string r;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < fim) {
      const std::string b = host_->recebe(2);
      r += b;
      const size_t cr = r.find('\r');
      if (cr != std::string::npos && r.size() >= cr + (com_bcc ? 2 : 1)) return r;
    }
    return r;
  }
  std::string troca(int tipo, int numero, const std::string &argumentos = "") {
    host_->envia(quadro(tipo, numero, argumentos));
    return resposta(simecf::daruma::inicio_de(tipo) != 0x1B);
  }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<simecf::Simulador> sim_;
  std::unique_ptr<Host> host_;
};

TEST_F(Daruma, TakesTheWorkedFramesAndAnswersEach) {
  struct Caso {
    std::string bytes;  // as the wire carries it
    int tipo, numero;
    const char *argumentos, *diario;
    bool com_bcc;
  } casos[] = {
      {std::string("\x1D\x06\x1B", 3), 6, 0, "", "6()=0", true},
      {std::string("\x1C\x52\xC8\x30\x36\x36\xB6", 7), 'R', 200, "066", "R200(066)=0", true},
      {std::string("\x1C\x46\xEB\x30\x81", 5), 'F', 235, "0", "F235(0)=0", true},
      {std::string("\x1B\x18\x03", 3), 0, 24, "", "0/24()=0", false},
  };
  for (const Caso &c : casos) {
    EXPECT_EQ(quadro(c.tipo, c.numero, c.argumentos), c.bytes) << c.diario;
    sim_->limpa_registros();
    host_->envia(c.bytes);
    const std::string r = resposta(c.com_bcc);
    ASSERT_GE(r.size(), 2u) << c.diario;
    EXPECT_EQ(r[0], ':');
    if (c.com_bcc) {
      EXPECT_EQ(r[r.size() - 2], '\r') << c.diario;
      EXPECT_EQ(xor_de(r), 0) << c.diario;
    } else {
      EXPECT_EQ(r.back(), '\r') << c.diario;
      EXPECT_EQ(host_->recebe(30), "") << "no check byte after an ESC command";
    }
    EXPECT_EQ(sim_->diario(), std::vector<std::string>{c.diario});
  }
}

TEST_F(Daruma, AnswersInformationsAtTheirPositions) {
  EXPECT_EQ(troca('R', 200, "066"), simecf::daruma::resposta(0x1C, "R06610122026093000"));
  EXPECT_EQ(troca('R', 200, "081").substr(0, 25), ":R081FS700 H             ");
  EXPECT_EQ(troca('R', 200, "083").size(), 13u);
  EXPECT_EQ(troca('R', 200, "026").substr(5, 6), "001233");
  // 'C' and 'F': the error number at 3-5 and the warning at 6-7.
  EXPECT_EQ(troca('F', 235, "0").substr(0, 8), ":F000000");
  {
    auto t = sim_->trava();
    sim_->estado().ecf.papel = SIMECF_PAPEL_POUCO;
  }
  EXPECT_EQ(troca('C', 200, "1").substr(0, 8), ":C000005");
  EXPECT_EQ(troca('C', 99, "xyz").substr(3, 3), "014") << "an unknown command";
  EXPECT_EQ(troca('R', 200, "999").substr(3, 3), "014");
}

TEST_F(Daruma, TakesAFrameWrittenInPiecesAndKeepsSilentOnABadCheck) {
  const std::string q = quadro('R', 200, "066");
  host_->envia(q.substr(0, 2));
  EXPECT_EQ(host_->recebe(60), "");
  host_->envia(q.substr(2, 3));
  EXPECT_EQ(host_->recebe(60), "");
  host_->envia(q.substr(5));
  EXPECT_EQ(resposta().substr(0, 5), ":R066");
  std::string ruim = q;
  ruim.back() = static_cast<char>(ruim.back() ^ 1);
  host_->envia("\x11" + ruim);
  EXPECT_EQ(host_->recebe(100), "");
  EXPECT_EQ(sim_->diario().back(), "invalido");
  EXPECT_EQ(troca(6, 0).size(), 12u) << "the next frame is taken";
}

TEST_F(Daruma, ShowsItsStateInTheStatusDigits) {
  auto status = [this] { return troca(6, 0).substr(1, 9); };
  EXPECT_EQ(status(), "000000040");
  {
    auto t = sim_->trava();
    simecf::Estado &e = sim_->estado();
    e.ecf.papel = SIMECF_PAPEL_FIM;
    e.ecf.tampa_aberta = 1;
    e.ecf.gaveta = 1;
    e.sensores.documento_inserido = 1;
    e.sensores.intervencao = 1;
  }
  EXPECT_EQ(status(), "C00180001");
}

TEST_F(Daruma, SendsReportLinesAfterTheAnswer) {
  host_->envia(quadro('F', 235, "1"));
  std::string r = resposta();
  while (r.empty() || static_cast<uint8_t>(r.back()) != 0xFF) {
    const std::string mais = host_->recebe(20);
    ASSERT_FALSE(mais.empty()) << r;
    r += mais;
  }
  const size_t cr = r.find('\r');
  const std::string linhas = r.substr(cr + 2);
  EXPECT_NE(linhas.find("\n"), std::string::npos);
  EXPECT_EQ(linhas.find('\r'), std::string::npos);
}

// The tape memory by COOs: blocks of varying sizes, each after the host's ACK; an EOT or a second ACK changes
// nothing; the last block under 7 bytes; one block holds a carriage return and a byte equal to its running check.
TEST_F(Daruma, TransfersTheTapeMemoryInAcknowledgedBlocks) {
  {
    auto t = sim_->trava();
    simecf::Estado &e = sim_->estado();
    for (int i = 1; i <= 6; ++i) {
      simecf::Documento d;
      d.coo = i;
      d.data = "101226";
      d.hora = "093000";
      d.texto = "DOCUMENTO " + std::to_string(i) + " " + std::string(60, 'x') + "\n";
      e.fita.push_back(d);
    }
  }
  host_->envia(quadro('R', 201, "0072000001000006"));
  std::vector<std::string> blocos;
  bool coincidencia = false;
  for (int i = 0; i < 40; ++i) {
    // Each block comes after the host's acknowledgement, however long that takes; it ends with a pause.
    std::string b;
    for (int k = 0; k < 1000 && b.empty(); ++k) b = host_->recebe(60);
    for (;;) {
      const std::string mais = host_->recebe(60);
      if (mais.empty()) break;
      b += mais;
    }
    ASSERT_GE(b.size(), 3u) << i;
    ASSERT_EQ(b[b.size() - 2], '\r');
    ASSERT_EQ(xor_de(b), 0) << i;
    for (size_t k = 1; k + 2 < b.size(); ++k) {
      if (b[k] == '\r' && xor_de(b.substr(0, k + 1)) == static_cast<uint8_t>(b[k + 1])) coincidencia = true;
    }
    blocos.push_back(b);
    if ((i == 0 ? b.size() - 7 : b.size()) < 7) break;
    host_->envia(i == 1 ? "\x06\x04\x06" : "\x06");
  }
  ASSERT_GE(blocos.size(), 3u);
  EXPECT_EQ(blocos[0].substr(0, 7), std::string(":\xC9" "007\r\xC9", 7));
  EXPECT_LT(blocos.back().size(), 7u);
  EXPECT_NE(blocos[1].size(), blocos[2].size());
  EXPECT_TRUE(coincidencia);
}

// Every command and information the drivers send: none is refused as unknown (error 14). Some are refused for the
// state the printer is in; the point is that each is known.
TEST_F(Daruma, KnowsEveryCommandOurDriverSends) {
  const std::string ff = "\xFF";
  const std::string consumidor = "123" + ff + ff + ff;
  struct Caso {
    int tipo, numero;
    std::string argumentos;
    bool linhas;  // report lines follow the answer
  } casos[] = {
      {6, 0, "", false}, {5, 0, "", false},
      {'C', 200, "0", false}, {'C', 214, std::string(84, 'A'), false},
      {'F', 200, consumidor, false},
      {'F', 201, "01000100000000100100000000000000000000000000001UN X" + std::string(28, ' ') + ff, false},
      {'F', 207, "01000100000000100100000000000000000000000000001UN AX" + std::string(28, ' ') + ff, false},
      {'F', 202, "0011" + std::string(10, '0') + "1", false}, {'F', 203, "001", false},
      {'F', 206, "1000000000000", false}, {'F', 209, "01000000000500" + ff, false},
      {'F', 210, "0" + ff, false}, {'F', 211, "", false},
      {'F', 212, "0201001233000000000100" + consumidor, false}, {'F', 213, "\x14L\n" + ff, false},
      {'F', 214, "", false}, {'F', 216, "", false}, {'F', 217, "", false},
      {'F', 219, consumidor, false}, {'F', 220, "0500000001250100000000000", false}, {'F', 221, "001", false},
      {'F', 223, "1000000000000", false}, {'F', 225, "01000000000500" + ff, false}, {'F', 226, ff, false},
      {'F', 227, "00000000500" + ff, false}, {'F', 236, "00000000500" + ff, false}, {'F', 229, "", false},
      {'F', 230, "01", false}, {'F', 231, "\x14L\n" + ff, false}, {'F', 232, "", false},
      {'F', 233, "3000012000015", false}, {'F', 233, "1011226311226", true}, {'F', 235, "0", false},
      {'F', 235, "1", true}, {'F', 234, "101226093000", false},
      {'N', 202, "", false}, {'N', 202, "1", false}, {'N', 200, "", false},
      {'p', 0, "000", false}, {'Y', 0, "AUT" + ff, false},
      {'b', 0, "001", false}, {'c', 0, "FULANO" + ff, false}, {'d', 0, "10122026", false},
      {'f', 0, "CEM" + ff, false}, {'V', 0, "000000001000", false}, {'t', 0, "LINHA" + ff, false},
      {'r', 0, "", false}, {0, 24, "", false},
      {'R', 201, "0010000", false}, {'R', 201, "01701", false}, {'R', 201, "01801", false},
      {'R', 201, "01901", false}, {'R', 201, "02001", false}, {'R', 201, "023000001000002", true},
      {'R', 201, "024011226311226111111111111111111110000000000000", true},
  };
  for (const Caso &c : casos) {
    host_->envia(quadro(c.tipo, c.numero, c.argumentos));
    std::string r = resposta(simecf::daruma::inicio_de(c.tipo) != 0x1B);
    ASSERT_FALSE(r.empty()) << c.tipo << "/" << c.numero;
    // Lines follow an accepted answer only ('F' answers carry their error at 3-5).
    const bool aceito = c.tipo == 'R' || r.substr(3, 3) == "000";
    for (int vezes = 0; c.linhas && aceito && static_cast<uint8_t>(r.back()) != 0xFF; ++vezes) {
      ASSERT_LT(vezes, 400) << c.tipo << "/" << c.numero;
      r += host_->recebe(5);
    }
  }
  const char *const informacoes[] = {"001", "002", "003", "004", "005", "006", "007", "008", "009", "020", "021",
                                     "022", "025", "026", "045", "047", "048", "049", "056", "057", "058", "066",
                                     "070", "078", "080", "081", "083", "085", "087", "089", "090", "091", "092",
                                     "093", "094", "103", "107", "108", "109", "113", "125", "126", "127", "132",
                                     "133", "140"};
  for (const char *i : informacoes) EXPECT_EQ(troca('R', 200, i).substr(0, 5), std::string(":R") + i);
  const std::vector<std::string> d = sim_->diario();
  EXPECT_EQ(d.size(), sizeof casos / sizeof casos[0] + sizeof informacoes / sizeof informacoes[0]);
  for (const std::string &linha : d) EXPECT_NE(linha.substr(linha.rfind('=')), "=14") << linha;
  // The tape memory in blocks starts with its header.
  host_->envia(quadro('R', 201, "0072000001000002"));
  EXPECT_EQ(host_->recebe(60).substr(0, 7), std::string(":\xC9" "007\r\xC9", 7));
}

}  // namespace
}  // namespace simecftest
