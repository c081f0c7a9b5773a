// The simulated Bematech printer alone, with the port as a host opens it: the frames of the wire byte for byte in both
// protocols, the answers that send their data first, refusals, dumps, the two printer families, every command and
// every variable the driver asks for, the document slot and the busy line while it prints.
#include <gmock/gmock.h>

#include "bematech_quadro.h"
#include "simecf_teste.h"

namespace simecftest {
namespace {

using simecf::bematech::quadro;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Writes wire bytes as integers, each cut to a char, so an expected frame can be spelled out in
// hex.
std::string bytes(std::initializer_list<int> v) {
  std::string r;
  for (int b : v) r += static_cast<char>(b);
  return r;
}

// Setup order matters: the fixed clock comes first, then the simulator, then the host opened on
// it. TearDown drops the host before the simulator it was built on.
class Bematech : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixed time 10/12/26 09:30:00 comes back in variable 23 as 0x10 0x12 0x26 0x09 0x30 0x00.
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    sim_ = std::make_unique<simecf::Simulador>("bematech");
    host_ = std::make_unique<Host>(*sim_);
    ASSERT_TRUE(host_->aberto());
  }
  void TearDown() override {
    host_.reset();
    sim_.reset();
  }

  // The bytes the printer sends back for the frame, read as they come until it has nothing left to do.
  std::string troca(const std::string &q) {
    host_->envia(q);
    return host_->recebe();
  }
  std::string comando(int codigo, const std::string &argumentos = "", bool estendido = false) {
    return troca(quadro(codigo, argumentos, estendido));
  }
  // The journal's result of the last frame: "0", or ST1,ST2{extended} of a refusal.
  std::string resultado() {
    const std::vector<std::string> d = sim_->diario();
    if (d.empty()) return "";
    return d.back().substr(d.back().rfind('=') + 1);
  }

  simecf::Simulador &sim() { return *sim_; }
  Host &host() { return *host_; }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<simecf::Simulador> sim_;
  std::unique_ptr<Host> host_;
};

// A frame is STX, a little-endian count, ESC, the command, its arguments and two check bytes. The
// count of 4 covers ESC, command and the two check bytes. The check bytes here equal the sum of
// the bytes between the count and them: 0x1B + 0x13 = 0x2E and 0x1B + 0x23 + 0x11 = 0x4F, with a
// zero high byte.
TEST_F(Bematech, AnswersTheWorkedFramesByteForByte) {
  EXPECT_EQ(quadro(19, "", false), bytes({0x02, 0x04, 0x00, 0x1B, 0x13, 0x2E, 0x00}));
  EXPECT_EQ(quadro(35, "\x11", false), bytes({0x02, 0x05, 0x00, 0x1B, 0x23, 0x11, 0x4F, 0x00}));
  // A plain answer is ACK, then ST1 and ST2.
  EXPECT_EQ(troca(bytes({0x02, 0x04, 0x00, 0x1B, 0x13, 0x2E, 0x00})), bytes({0x06, 0x00, 0x00}));
  // Variable 17 sends its flag byte first: no receipt open, the last one not cancellable.
  EXPECT_EQ(troca(bytes({0x02, 0x05, 0x00, 0x1B, 0x23, 0x11, 0x4F, 0x00})), bytes({0x06, 0x20, 0x00, 0x00}));
  EXPECT_EQ(sim().diario(), (std::vector<std::string>{"19()=0", "35(<11>)=0"}));
}

// A code above 99 goes on the wire as 62 and a sub-command byte: 6248 is 0x3E then 0x30 (48), and
// the check is 0x1B + 0x3E + 0x30 = 0x89. After "slot insere 2", two polls answer ST1 0x02 before
// the third answers 0x00.
TEST_F(Bematech, TakesTheTwoByteFamilyAs62AndItsSubCommand) {
  EXPECT_EQ(quadro(6248, "", false), bytes({0x02, 0x05, 0x00, 0x1B, 0x3E, 0x30, 0x89, 0x00}));
  ASSERT_EQ(sim().controle("slot insere 2"), "ok");
  EXPECT_EQ(comando(6248), bytes({0x06, 0x02, 0x00})) << "no document yet";
  EXPECT_EQ(comando(6248), bytes({0x06, 0x02, 0x00}));
  EXPECT_EQ(comando(6248), bytes({0x06, 0x00, 0x00})) << "the document came";
  EXPECT_EQ(comando(6249), bytes({0x06, 0x00, 0x00}));
  EXPECT_EQ(comando(6248), bytes({0x06, 0x06, 0x00})) << "released: it left the slot";
  EXPECT_EQ(sim().diario().front(), "6248()=0");
}

// Flipping the low bit of the low check byte breaks the sum. Each broken frame is answered by a
// lone NAK and logged as "invalido".
TEST_F(Bematech, AnswersADamagedFrameWithNakWithoutActing) {
  std::string q = quadro(22, "\x14", false);
  q[q.size() - 2] ^= 0x01;
  EXPECT_EQ(troca(q), bytes({0x15}));
  EXPECT_EQ(troca(bytes({0x02, 0x02, 0x00})), bytes({0x15})) << "a count too short";
  EXPECT_EQ(troca(bytes({0x02, 0x04, 0x00, 0x1A, 0x13, 0x2D, 0x00})), bytes({0x15})) << "neither ESC nor FS";
  // trava returns a guard held in t until the end of the test, so the state is read under it.
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().ecf.gaveta, 0);
  EXPECT_EQ(sim().diario(), (std::vector<std::string>{"invalido", "invalido", "invalido"}));
}

// The explicit length 4 keeps the noise to exactly ACK, NAK and "xx" before the STX.
TEST_F(Bematech, DropsNoiseBeforeTheFrame) {
  EXPECT_EQ(troca(std::string("\x06\x15xx", 4) + quadro(19, "", false)), bytes({0x06, 0x00, 0x00}));
}

// The data-first commands send their data before ST1 and ST2, and before the extended status in that protocol.
TEST_F(Bematech, SendsTheStatusAfterTheDataOfTheDataFirstCommands) {
  // Command 30 answers its three data bytes 0x00 0x12 0x33 before ST1 and ST2. In the extended
  // protocol, two more zero bytes follow.
  struct Caso {
    bool estendido;
    std::string esperado;
  } casos[] = {{false, bytes({0x06, 0x00, 0x12, 0x33, 0x00, 0x00})},
               {true, bytes({0x06, 0x00, 0x12, 0x33, 0x00, 0x00, 0x00, 0x00})}};
  for (const Caso &c : casos) EXPECT_EQ(comando(30, "", c.estendido), c.esperado) << c.estendido;
  EXPECT_EQ(comando(19, "", true), bytes({0x06, 0x00, 0x00, 0x00, 0x00})) << "the extended status after ST2";
}

// A refusal carries no data, except in the data-first commands, whose data is zeros then.
TEST_F(Bematech, ShapesItsRefusals) {
  // The cases run in order on one simulator, so the state carries over. Command 31 is refused as
  // "no receipt open" before command 0, and as "no such item" after it. An extended refusal puts
  // its code (8, 23, 70) then 0x00 after ST1 and ST2. A refused data-first command still sends its
  // data bytes as zeros.
  struct Caso {
    int codigo;
    std::string argumentos;
    bool estendido;
    std::string esperado;
  } casos[] = {
      {200, "", false, bytes({0x06, 0x04, 0x01})},                          // unknown: ST1 0x04
      {200, "", true, bytes({0x06, 0x04, 0x01, 0x00, 0x00})},
      {35, "\x45", false, bytes({0x06, 0x04, 0x01})},                       // a variable it does not have
      {71, "", false, bytes({0x06, 0x00, 0x00, 0x00, 0x81})},               // data-first: two zero bytes
      {31, "0001", true, bytes({0x06, 0x00, 0x01, 8, 0x00})},               // no receipt open
      {0, "", false, bytes({0x06, 0x02, 0x00})},
      {72, "01" + std::string(14, '0'), true, bytes({0x06, 0x02, 0x01, 23, 0x00})},  // no closing started
      {31, "0001", true, bytes({0x06, 0x02, 0x81, 70, 0x00})},              // no such item
  };
  for (const Caso &c : casos) EXPECT_EQ(comando(c.codigo, c.argumentos, c.estendido), c.esperado) << c.codigo;
}

TEST_F(Bematech, InjectsAnyStatusAndExtendedStatus) {
  simecf::Falha f;
  f.tipo = simecf::TipoFalha::erro;
  f.comando = "22";
  // << binds tighter than |, so ST1 fills bits 0 to 7, ST2 bits 8 to 15 and the extended status
  // bits 16 to 23, coming out as 0x90, 0x01, 66.
  f.codigo = 0x90 | 0x01 << 8 | 66 << 16;
  sim().falha(f);
  EXPECT_EQ(comando(22, "\x14", true), bytes({0x06, 0x90, 0x01, 66, 0x00}));
  // Only the command name changes. Command 30 keeps its three data bytes as zeros, and the
  // injected ST1 and ST2 follow.
  f.comando = "30";
  sim().falha(f);
  EXPECT_EQ(comando(30, ""), bytes({0x06, 0x00, 0x00, 0x00, 0x90, 0x01})) << "data-first keeps its length";
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().ecf.gaveta, 0);
}

// Command 8 sent to the line and command 69 are dumps: text lines and ETX, no extended status.
TEST_F(Bematech, DumpsTheFiscalMemoryOverTheLine) {
  // Command 5 has to run first. Afterwards the dump finds CRZ 0011 dated 10/12/26, and the X
  // reading of command 6 is refused.
  ASSERT_EQ(comando(5), bytes({0x06, 0x00, 0x00}));
  // A dump answer is ACK, ST1 and ST2, then the text lines, and it ends in ETX. "101226101226"
  // covers the day of CRZ 0011, and "111226311226" does not. The final letter selects the full
  // dump ('R'), the simplified one ('r') or the printed one ('I'), which returns only the status.
  const std::string r = comando(8, "000000009999R", true);
  ASSERT_THAT(r, StartsWith(bytes({0x06, 0x00, 0x00})));
  EXPECT_EQ(r.back(), '\x03');
  EXPECT_THAT(r, HasSubstr("CRZ 0011 DATA 10/12/26 COO 001234"));
  EXPECT_THAT(r, HasSubstr("VENDA BRUTA"));
  EXPECT_THAT(comando(8, "000000009999r"), Not(HasSubstr("VENDA BRUTA"))) << "simplified";
  EXPECT_THAT(comando(8, "101226101226R"), HasSubstr("CRZ 0011")) << "by dates";
  EXPECT_THAT(comando(8, "111226311226R"), Not(HasSubstr("CRZ 0011")));
  const std::string x = comando(69, "");
  EXPECT_EQ(x.back(), '\x03');
  EXPECT_EQ(comando(6), bytes({0x06, 0x00, 0x01})) << "the day is reduced: no X reading";
  EXPECT_EQ(comando(69, ""), bytes({0x06, 0x00, 0x01, 0x03})) << "a refused dump ends at once";
  EXPECT_EQ(comando(8, "000000009999I"), bytes({0x06, 0x00, 0x00})) << "printed";
}

// The driver's whole command table and every variable of its table: none is unknown to the MFD printer.
TEST_F(Bematech, KnowsEveryCommandAndVariableTheDriverUses) {
  // Every command runs in table order on one simulator, so each meets the state left by the ones
  // before it. Command 0 opens the receipt before the items, and 72, 32 and 34 follow the sale.
  // Only the journal result is checked, never the answer bytes.
  const std::string cliente(29, 'C');
  const std::string item9 = std::string(13, '1') + std::string(29, 'A') + "01" + "0001000" + "00000100" + "00000000";
  const std::string item63 = "01" + std::string("000001000") + "0001000" + std::string(20, '0') +
                             std::string(21, ' ') + "0" + "UN" + std::string(14, '2') + '\0' + "FEIJAO" + '\0';
  const std::string item_mfd = std::string(14, '3') + "01" + "UN" + "0001000" + "00001000" + "00000000" + '\0' +
                               "00000000" + '\0' + "ARROZ" + '\0';
  const std::string item_mfd_a = std::string(14, '3') + "01" + "UN" + "A" + "0001000" + "00001000" + "00000000" +
                                 '\0' + "00000000" + '\0' + "ARROZ" + '\0';
  const struct {
    int codigo;
    std::string argumentos;
  } comandos[] = {
      {0, cliente}, {6252, "DESCRICAO LONGA"}, {9, item9}, {56, item9}, {63, item63}, {6273, item_mfd}, {6287, item_mfd_a},
      {93, "D001" + std::string("00000010")}, {114, "D001"}, {31, "0002"}, {29, ""}, {30, ""}, {27, ""}, {26, ""},
      {87, ""}, {23, ""}, {32, "D0000"}, {72, "01" + std::string("00000000010000")}, {34, "OBRIGADO\n"},
      {14, cliente}, {66, "Cartao          " + std::string("00000000000100") + "001234"}, {67, "LINHA\n"}, {21, ""},
      {91, ""}, {92, ""}, {77, cliente}, {78, "01" + std::string("00000000001000")}, {79, "d" + std::string(14, '0')},
      {72, "01" + std::string("00000000001000")}, {34, ""}, {77, cliente}, {81, ""},
      {25, "SU" + std::string("00000000001000") + "Dinheiro        "}, {83, "01"}, {21, ""}, {20, "TEXTO"}, {21, ""},
      {16, "01"}, {18, ""}, {18, ""}, {19, ""}, {22, "\x14"}, {57, std::string(94, '0')},
      {58, "Real"}, {59, "Reais"}, {71, "VALE"}, {76, "1"}, {6248, ""}, {6249, ""}, {6254, ""}, {6255, ""},
      {6260, "kemo19872"}, {6264, std::string(84, 'X')}, {88, ""}, {6, ""}, {69, ""}, {8, "000000009999R"}, {5, ""},
  };
  // Set before any command, so the MFD-only commands such as 6273 and 6287 are accepted.
  ASSERT_EQ(sim().controle("modelo MP-7000 TH FI"), "ok");
  for (const auto &c : comandos) {
    comando(c.codigo, c.argumentos);
    EXPECT_EQ(resultado(), "0") << c.codigo;
  }
  // Every variable of the driver's table with its data length.
  const struct {
    int numero;
    size_t tamanho;
  } variaveis[] = {
      {0, 15}, {1, 2}, {2, 33}, {3, 9}, {4, 7}, {5, 7}, {6, 3}, {7, 3}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2},
      {13, 186}, {14, 2}, {15, 2}, {16, 2}, {17, 1}, {18, 2}, {19, 2}, {20, 1}, {21, 1}, {22, 7}, {23, 6}, {24, 9},
      {25, 171}, {26, 6}, {27, 3}, {28, 1}, {29, 2}, {30, 7}, {31, 3}, {32, 1925}, {33, 1550}, {34, 600}, {40, 20},
      {41, 3}, {42, 20}, {43, 20}, {44, 20}, {45, 2}, {46, 2}, {47, 60}, {48, 570}, {49, 620}, {50, 780}, {51, 570},
      {52, 2}, {53, 2}, {54, 3}, {55, 3}, {56, 3}, {57, 2}, {58, 20}, {59, 2}, {60, 42}, {61, 6}, {62, 10},
      {63, 10}, {64, 6}, {65, 1}, {66, 7}, {67, 3}, {68, 9}, {70, 2}, {71, 2}, {72, 6}, {73, 18}, {74, 1}, {75, 1},
      {253, 3},
  };
  // The count pins the table at 71 entries, so an entry dropped or added by mistake fails at
  // compile time.
  static_assert(sizeof variaveis / sizeof variaveis[0] == 71, "the driver's table");
  for (const auto &v : variaveis) {
    for (bool estendido : {false, true}) {
      const std::string r = comando(35, std::string(1, static_cast<char>(v.numero)), estendido);
      EXPECT_EQ(resultado(), "0") << v.numero;
      // An answer is ACK, the data, ST1 and ST2, so 3 bytes plus the data, or 5 with the two
      // extended bytes. Variable 17 gives 1 + 1 + 2 = 4, as in the first test.
      EXPECT_EQ(r.size(), v.tamanho + (estendido ? 5 : 3)) << v.numero;
    }
  }
}

// Values where the driver reads them: identity, counters, clock, flags.
TEST_F(Bematech, AnswersTheVariablesTheDriverReads) {
  struct Caso {
    int variavel;
    std::string dados;
  } casos[] = {
      {6, bytes({0x00, 0x12, 0x33})},
      {9, bytes({0x00, 0x10})},
      {14, bytes({0x00, 0x01})},
      {23, bytes({0x10, 0x12, 0x26, 0x09, 0x30, 0x00})},
      {27, bytes({0x00, 0x00, 0x00})},
      {29, bytes({0x20, 0x00})},                       // rate 2 (from 0) is a service rate
      {41, bytes({0x01, 0x00, 0x02})},
      {40, "BE091010100011234567"},
      {61, "87,50 "},
  };
  // substr(1, ...) skips the ACK, so only the data bytes at the front are compared.
  for (const Caso &c : casos) {
    const std::string r = comando(35, std::string(1, static_cast<char>(c.variavel)));
    EXPECT_EQ(r.substr(1, c.dados.size()), c.dados) << c.variavel;
  }
  // 0x3C is variable 60, whose 42 bytes match its length in the driver's table.
  const std::string r = comando(35, "\x3C");
  EXPECT_EQ(r.substr(1, 42), "BEMATECH       MP-4000 TH FI       ECF-IF ");
  // Once command 0 has run, variable 0x1B (27) changes from three zero bytes to the fixed date,
  // and variable 0x11's flag changes from 0x20 to 0x21.
  ASSERT_EQ(comando(0, std::string(29, ' ')), bytes({0x06, 0x02, 0x00}));
  EXPECT_EQ(comando(35, "\x1B").substr(1, 3), bytes({0x10, 0x12, 0x26})) << "the day opened";
  EXPECT_EQ(comando(35, "\x11").substr(1, 1), bytes({0x21})) << "a receipt open (and the last one done with)";
}

// Model, serial and firmware are set through the control channel before any frame is sent.
TEST_F(Bematech, TheOlderFamilyHasNeitherTheMfdVariablesNorTheirCommands) {
  ASSERT_EQ(sim().controle("modelo MP-20 FI II"), "ok");
  ASSERT_EQ(sim().controle("serie 4708000000012345"), "ok");
  ASSERT_EQ(sim().controle("firmware 0326"), "ok");
  // Refused variable 41 still sends its three data bytes as zeros, followed by ST1 0x04 and ST2
  // 0x01.
  EXPECT_EQ(comando(35, "\x29"), bytes({0x06, 0x00, 0x00, 0x00, 0x04, 0x01})) << "41 refused, at its length";
  // Variable 0 takes the first 15 characters of the 16-digit serial, and variable 1 gives firmware
  // "0326" as the bytes 0x03 0x26.
  EXPECT_EQ(comando(35, std::string(1, '\0')).substr(1, 15), "470800000001234");
  EXPECT_EQ(comando(35, "\x01").substr(1, 2), bytes({0x03, 0x26}));
  EXPECT_EQ(comando(83, "01"), bytes({0x06, 0x04, 0x01}));
  const std::string teste = "00000000000100" + std::string(33, 'T');
  EXPECT_EQ(comando(57, teste), bytes({0x06, 0x04, 0x01})) << "model 1 prints no cheques";
  ASSERT_EQ(sim().controle("modelo MP-40 FI II"), "ok");
  EXPECT_EQ(comando(57, teste), bytes({0x06, 0x01, 0x01})) << "model 3: too short for a cheque";
}

// Command 6260 takes the access code followed by one more character. A wrong code is refused with
// ST2 0x01. With a correct code, that last character is stored, as the "2" in the register
// bematech.item_linhas shows.
TEST_F(Bematech, TheAccessCodeGuardsThePrinterOption) {
  EXPECT_EQ(comando(6260, "kemo19871"), bytes({0x06, 0x00, 0x00}));
  EXPECT_EQ(comando(6260, "kemo19881"), bytes({0x06, 0x00, 0x01}));
  ASSERT_EQ(sim().controle("codigo_acesso outro123"), "ok");
  EXPECT_EQ(comando(6260, "outro1232"), bytes({0x06, 0x00, 0x00}));
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().registros["bematech.item_linhas"], "2");
}

// CTS stays off while it prints; the answer comes once the print is over.
TEST_F(Bematech, HoldsCtsOffWhileItPrints) {
  ASSERT_EQ(sim().controle("impressao 6 5000"), "ok");
  host().envia(quadro(6, "", false));
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().recebe(), "");
  EXPECT_EQ(host().linhas() & TIOCM_CTS, 0);
  relogio_->avanca(6);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().recebe(), bytes({0x06, 0x00, 0x00}));
  EXPECT_NE(host().linhas() & TIOCM_CTS, 0);
}

}  // namespace
}  // namespace simecftest
