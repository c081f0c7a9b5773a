// The simulated Sweda printer alone, with the port as a host opens it: frames byte for byte both ways, a frame
// sent in pieces, the families' answer positions, the command sequence, the error texts and state reports, the X
// reading it can demand, and DSR while it prints.
#include <gmock/gmock.h>

#include "simecf_teste.h"
#include "sweda_quadro.h"

namespace simecftest {
namespace {

using ::testing::ElementsAre;

class Sweda : public ::testing::Test {
 protected:
  void SetUp() override {
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    sim_ = std::make_unique<simecf::Simulador>("sweda");
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(host_->aberto());
  }
  void TearDown() override {
    host_.reset();
    sim_.reset();
  }

  // The answer up to its "}" (or what came within ms of real time).
  std::string le(int ms = 3000) {
    std::string r;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < fim && (r.empty() || r.back() != '}')) r += host_->recebe(2);
    return r;
  }
  // The text of the answer to a command (without "." and "}").
  std::string comando(const std::string &numero, const std::string &argumentos = "") {
    host_->envia("\x1b." + numero + argumentos + "}");
    const std::string r = le();
    return r.size() >= 2 ? r.substr(1, r.size() - 2) : r;
  }

  simecf::Simulador &sim() { return *sim_; }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<simecf::Simulador> sim_;
  std::unique_ptr<Host> host_;
};

TEST(SwedaQuadro, DecodesFramesAndDropsDamagedOnes) {
  struct Caso {
    std::string bytes;
    int numero;          // -2: no frame
    std::string argumentos;
  } casos[] = {
      {"\x1b.05AB}", 5, "AB"},
      {"\x1b.++}", simecf::sweda::kMais, ""},
      {"xx\x1b.23}", 23, ""},
      {"\x1b.2\x1b.27H}", 27, "H"},        // an ESC starts the frame again
      {"\x1b.+5}", -2, ""},
      {"\x1b.A1}", -2, ""},
      {"\x1b,05}", -2, ""},
      {"\x1b.08" + std::string(640, 'a') + "}", 8, std::string(640, 'a')},
      {"\x1b.08" + std::string(641, 'a') + "}", -2, ""},
  };
  for (const Caso &c : casos) {
    simecf::sweda::Decodificador d;
    simecf::sweda::Comando q;
    int numero = -2;
    for (unsigned char b : c.bytes) {
      if (d.recebe(b, &q) == simecf::sweda::Leitura::quadro) numero = q.numero;
    }
    EXPECT_EQ(numero, c.numero) << c.bytes.substr(0, 12);
    if (numero != -2) {
      EXPECT_EQ(q.argumentos, c.argumentos);
    }
  }
}

TEST_F(Sweda, TakesFramesWholeOrInPiecesAndRefusesUnknownCommands) {
  host_->envia(std::string("\x1b\x2e\x30\x35\x41\x42\x7d"));
  EXPECT_EQ(le(), ".-0000E-COMANDO       }") << "05 takes no argument";
  host_->envia("\x1b.06}");
  EXPECT_EQ(le(), ".-0000**OPERA\xC7\xC3O INDIS}") << "no command 06";
  host_->envia("\x1b\x2e\x2b\x2b\x7d");
  EXPECT_EQ(le(), ".]}");
  const std::string longo = "\x1b.39S" + std::string(15, 'A') + "S" + std::string(15, 'B') + "}";
  host_->envia(longo.substr(0, 20));
  EXPECT_EQ(host_->recebe(50), "");
  host_->envia(longo.substr(20));
  EXPECT_EQ(le(), ".+0000}");
  EXPECT_THAT(sim().diario(), ElementsAre("05(AB)=-E-COMANDO       ", "06()=-**OPERA\xC7\xC3O INDIS", "++()=0",
                                          "39(S" + std::string(15, 'A') + "S" + std::string(15, 'B') + ")=0"));
}

// Each family's answers where the drivers read them.
TEST_F(Sweda, AnswersEachFamilysPositions) {
  struct Caso {
    const char *familia;
    char letra;
    char pos17;       // 27 "1": blank only on 0.2
    char tipo;        // 27 "G" position 5
    char menor;       // 27 "G" position 28
    int marca;        // 28: the "C" mark
    int dia;          // 28: the day letter (-1: none)
  } casos[] = {
      {"0.2", 'C', ' ', 'G', '0', 5, -1}, {"0.3", 'C', '1', '1', '0', 5, 123}, {"1.A", 'C', '1', 'G', 'A', 8, 121},
      {"1.0", 'C', '1', 'G', '0', 8, 121}, {"1.10", 'E', '1', 'G', '1', 8, 121}, {"1.14", 'F', '1', 'G', '0', 8, 121},
      {"1.15", 'J', '1', 'G', '7', 8, 121},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(sim().controle(std::string("familia ") + c.familia + " " + c.letra), "ok");
    const std::string r1 = comando("27", "1"), g = comando("27", "G"), e = comando("28");
    ASSERT_GE(r1.size(), 124u) << c.familia;
    EXPECT_EQ(r1[17], c.pos17) << c.familia;
    EXPECT_EQ(r1[123], c.letra) << c.familia;
    EXPECT_EQ(g[5], c.tipo) << c.familia;
    if (c.tipo == 'G') {
      EXPECT_EQ(g[28], c.menor) << c.familia;
    }
    EXPECT_EQ(e[static_cast<size_t>(c.marca)], 'C') << c.familia;
    EXPECT_EQ(e.substr(static_cast<size_t>(c.marca) + 1, 8), "        ") << c.familia;
    if (c.dia >= 0) {
      EXPECT_EQ(e[static_cast<size_t>(c.dia)], 'N') << c.familia;
    }
    const int d = c.marca == 5 ? 3 : 0;
    EXPECT_EQ(e.substr(static_cast<size_t>(45 - d), 10), "1012260930") << c.familia;
  }
  EXPECT_EQ(sim().controle("familia 9.9"), "erro familia");
}

// The sequence at 7 to 10 of the status moves with every command acted upon and survives a power loss.
TEST_F(Sweda, CountsCommandsInTheStatusSequence) {
  ASSERT_EQ(sim().controle("sequencia 9998"), "ok");
  EXPECT_EQ(comando("23").substr(7, 4), "9998");
  comando("21");
  comando("27", "1");
  EXPECT_EQ(comando("23").substr(7, 4), "9999");
  sim().desliga();
  sim().religa();
  comando("42");
  EXPECT_EQ(comando("23").substr(7, 4), "0000");
}

TEST_F(Sweda, DemandsTheXReadingAndAnswersStateReports) {
  ASSERT_EQ(sim().controle("leitura_x_pendente 1"), "ok");
  EXPECT_EQ(comando("21"), "-0000E-EFETUAR LEIT X");
  EXPECT_EQ(comando("27", "1").substr(0, 2), "+0") << "reads are answered";
  EXPECT_EQ(comando("13", "N"), "+0000");
  EXPECT_EQ(comando("21"), "+0000");
  simecf::Falha f;
  f.tipo = simecf::TipoFalha::erro;
  f.comando = "21";
  for (int codigo : {1, 14, 20, 42, 1110, 1555}) {
    f.codigo = codigo;
    sim().falha(f);
    const std::string r = comando("21");
    if (codigo >= 1000) {
      EXPECT_EQ(r, "-P" + std::to_string(codigo - 1000));
    } else {
      ASSERT_EQ(r.size(), 21u) << codigo;
      EXPECT_EQ(r.substr(0, 5), "-0000");
    }
  }
  {
    auto trava = sim().trava();
    sim().estado().ecf.papel = SIMECF_PAPEL_FIM;
  }
  EXPECT_EQ(comando("23"), "-P555");
  EXPECT_EQ(comando("13", "N"), "-0000E-VER PAPEL     ");
}

// Every command and selector the driver sends is known to the printer of 1.15 "K" (some refuse in the state they
// meet, none as unknown).
TEST_F(Sweda, KnowsEveryCommandTheDriverSends) {
  ASSERT_EQ(sim().controle("familia 1.15 K"), "ok");
  const char *const comandos[] = {"01", "02", "03", "04", "05", "07", "08", "10", "11", "12", "13N", "14N101226",
                                  "1500010001#", "16010126101226#", "17", "18", "19", "20", "21", "22", "23", "24",
                                  "25", "26", "27", "28", "29", "36S", "39", "41N", "42", "43", "44", "491", "50NSSN",
                                  "55000001000002#", "56010126101226#", "57PDV", "59", "60", "++"};
  for (const char *c : comandos) {
    const std::string r = comando(std::string(c, 2), c + 2);
    EXPECT_NE(r, "-0000**OPERA\xC7\xC3O INDIS") << c;
  }
  for (const char *s : {"1", "2", "3", "6", "7", "8", "9", "A", "B", "C", "D", "E", "G", "H", "L", "M"}) {
    EXPECT_EQ(comando("27", s).substr(0, 2), "+0") << "27 " << s;
  }
  for (const char *s : {"3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "F", "H", "I", "J", "K", "L", "Q", "R"}) {
    EXPECT_EQ(comando("29", s).substr(0, 2), "+0") << "29 " << s;
  }
  for (const char *s : {"C", "D", "E", "F"}) EXPECT_EQ(comando("28", s).substr(0, 2), "+0") << "28 " << s;
}

TEST_F(Sweda, HoldsDsrOffWhilePrinting) {
  {
    auto trava = sim().trava();
    sim().estado().impressao_ms["13"] = 5000;
  }
  EXPECT_NE(host_->linhas() & TIOCM_DSR, 0);
  EXPECT_EQ(comando("13", "N"), "+0000");
  EXPECT_TRUE(sim().ocioso());  // the answer may reach the host before the printer's step that lowers DSR ends
  EXPECT_EQ(host_->linhas() & TIOCM_DSR, 0);
  relogio_->avanca(6);
  // The printer raises DSR at the first of its steps that sees the moved clock.
  EXPECT_TRUE(sim().ocioso());
  host_->recebe(20);
  EXPECT_NE(host_->linhas() & TIOCM_DSR, 0);
}

}  // namespace
}  // namespace simecftest
