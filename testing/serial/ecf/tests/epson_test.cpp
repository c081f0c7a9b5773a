// The simulated Epson printer alone, with the port as a host opens it: the wire's frames byte for byte both ways,
// escaped status bytes, the refusal of a damaged frame, the acknowledgements, intermediate answers while it works,
// a repeated frame answered from memory, the inferred layouts and every command of the family.
#include <gmock/gmock.h>

#include "epson_quadro.h"
#include "simecf_teste.h"

namespace simecftest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace ep = simecf::epson;

std::string b2(int v) { return std::string{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }

// What the printer sent for one command.
struct Recebido {
  int acks = 0;
  std::vector<ep::Comando> intermediarias;
  ep::Comando final;
  bool completo = false;
  std::string bytes;
  int codigo() const {
    return final.campos.size() > 2 && final.campos[2].size() == 2
               ? (static_cast<uint8_t>(final.campos[2][0]) << 8) | static_cast<uint8_t>(final.campos[2][1])
               : -1;
  }
  // Data field k (from 6).
  std::string campo(size_t k) const { return k - 1 < final.campos.size() ? final.campos[k - 1] : std::string(); }
};

class Epson : public ::testing::Test {
 protected:
  void SetUp() override {
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    sim_ = std::make_unique<simecf::Simulador>("epson");
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(host_->aberto());
  }
  void TearDown() override {
    host_.reset();
    sim_.reset();
  }

  // The bytes that arrive until a final answer is complete (or ms of real time passed), parsed.
  Recebido le(int ms = 3000) {
    Recebido r;
    ep::Decodificador d;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < fim && !r.completo) {
      const std::string b = host_->recebe(5);
      for (unsigned char c : b) {
        r.bytes += static_cast<char>(c);
        if (!d.em_quadro() && c == ep::ACK) ++r.acks;
        ep::Comando q;
        if (d.recebe(c, &q) != ep::Leitura::quadro) continue;
        if (q.sequencia == ep::kSeqIntermediaria) {
          r.intermediarias.push_back(q);
        } else {
          r.final = q;
          r.completo = true;
        }
      }
    }
    return r;
  }

  // A command as our driver frames it, the final answer acknowledged.
  Recebido comando(int codigo, int extensao, const std::vector<std::string> &campos = {}, bool confirma = true) {
    std::vector<std::string> todos = {b2(codigo), b2(extensao)};
    todos.insert(todos.end(), campos.begin(), campos.end());
    host_->envia(ep::quadro(proxima(), todos));
    Recebido r = le();
    if (confirma && r.completo) host_->envia("\x06");
    return r;
  }

  uint8_t proxima() {
    seq_ = seq_ >= 0xFF || seq_ < 0x81 ? 0x81 : seq_ + 1;
    return static_cast<uint8_t>(seq_);
  }

  simecf::Simulador &sim() { return *sim_; }
  Host &host() { return *host_; }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<simecf::Simulador> sim_;
  std::unique_ptr<Host> host_;
  int seq_ = 0;
};

const std::string kStatus("\x02\x81\x00\x01\x1C\x00\x00\x03" "00A3", 12);

// The wire's three worked frames: built by the frame writer byte for byte, read back by the decoder.
TEST(EpsonQuadro, WritesAndReadsTheWorkedFrames) {
  struct Caso {
    uint8_t seq;
    std::vector<std::string> campos;
    std::string bytes;
  } casos[] = {
      {0x81, {b2(0x0001), b2(0)}, kStatus},
      {0x82, {b2(0x0701), b2(0), "05"}, std::string("\x02\x82\x07\x01\x1C\x00\x00\x1C" "05\x03" "012C", 15)},
      {0x83, {b2(0x0A02), b2(0), "AB"}, std::string("\x02\x83\x0A\x1B\x02\x1C\x00\x00\x1C" "AB\x03" "016A", 16)},
  };
  for (const Caso &c : casos) {
    EXPECT_EQ(ep::quadro(c.seq, c.campos), c.bytes);
    ep::Decodificador d;
    ep::Comando lido;
    ep::Leitura l = ep::Leitura::nada;
    for (unsigned char b : c.bytes) l = d.recebe(b, &lido);
    ASSERT_EQ(l, ep::Leitura::quadro);
    EXPECT_EQ(lido.sequencia, c.seq);
    EXPECT_EQ(lido.campos, c.campos);
  }
}

TEST_F(Epson, AnswersTheStatusQueryOfTheWireAndTakesItsAck) {
  host().envia(kStatus);
  const Recebido r = le();
  ASSERT_TRUE(r.completo);
  EXPECT_EQ(r.bytes[0], '\x06') << "the ACK comes first";
  EXPECT_EQ(r.acks, 1);
  EXPECT_EQ(r.final.sequencia, 0x81);
  EXPECT_EQ(r.final.campos.size(), 5u);
  EXPECT_EQ(r.codigo(), 0);
  EXPECT_EQ(r.bytes.substr(1), ep::quadro(0x81, r.final.campos)) << "the answer's check digits";
  host().envia("\x06");
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(sim().controle("epson acks"), "recebidos=1 faltando=0");
  EXPECT_THAT(sim().diario(), ElementsAre("0001(0000)=0000"));
}

// The return code in field 3 (fields 4 and 5 empty) or, as the family's printers that keep field 3 reserved send
// it, in field 4 (fields 3 and 5 empty).
TEST_F(Epson, SendsTheReturnCodeInEitherField) {
  for (const int campo : {3, 4}) {
    ASSERT_EQ(sim().controle("epson codigo " + std::to_string(campo)), "ok");
    const Recebido r = comando(0x4242, 0);
    ASSERT_TRUE(r.completo);
    ASSERT_EQ(r.final.campos.size(), 5u) << campo;
    EXPECT_EQ(r.final.campos[static_cast<size_t>(campo) - 1], b2(0x0202)) << campo;
    EXPECT_EQ(r.final.campos[campo == 3 ? 3 : 2], "") << campo;
    EXPECT_EQ(r.final.campos[4], "") << campo;
  }
  EXPECT_THAT(sim().controle("epson codigo 5"), HasSubstr("erro"));
}

// Status bytes that are frame bytes travel behind an ESC.
TEST_F(Epson, EscapesTheStatusBytes) {
  ASSERT_EQ(sim().controle("gaveta 1"), "ok");
  ASSERT_EQ(sim().controle("epson status 03 1B"), "ok");
  const Recebido r = comando(0x0001, 0);
  ASSERT_TRUE(r.completo);
  EXPECT_EQ(r.final.campos[0], std::string("\x03\x1B", 2));
  EXPECT_THAT(r.bytes, HasSubstr(std::string("\x02\x81\x1B\x03\x1B\x1B\x1C", 7)));
}

// A damaged frame is refused with NAK and not acted upon: a wrong sum, lower-case check digits.
TEST_F(Epson, RefusesADamagedFrameWithNak) {
  std::string errado = ep::quadro(0x81, {b2(0x0707), b2(1)});
  errado.back() = errado.back() == '0' ? '1' : '0';
  std::string minusculo = ep::quadro(0x82, {b2(0x0A0A), b2(0)});
  ASSERT_EQ(minusculo.substr(minusculo.size() - 4), "00B7");
  minusculo[minusculo.size() - 2] = 'b';
  for (const std::string &q : {errado, minusculo}) {
    host().envia(q);
    EXPECT_TRUE(sim().ocioso());
    EXPECT_EQ(host().recebe(20), "\x15");
  }
  EXPECT_THAT(sim().diario(), ElementsAre("invalido", "invalido"));
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().ecf.gaveta, 0);
}

// While the printer works it sends intermediate answers at most two seconds apart on the faked clock, then the final
// answer.
TEST_F(Epson, SendsIntermediateAnswersWhileItWorks) {
  ASSERT_EQ(sim().controle("impressao 0802 5000"), "ok");
  host().envia(ep::quadro(0x81, {b2(0x0802), b2(0)}));
  EXPECT_TRUE(sim().ocioso());
  Recebido r = le(50);
  EXPECT_EQ(r.acks, 1);
  EXPECT_EQ(r.intermediarias.size(), 1u);
  EXPECT_FALSE(r.completo);
  int intermediarias = static_cast<int>(r.intermediarias.size());
  for (int s = 0; s < 5 && !r.completo; ++s) {
    relogio_->avanca(1);
    EXPECT_TRUE(sim().ocioso());
    r = le(50);
    intermediarias += static_cast<int>(r.intermediarias.size());
  }
  EXPECT_TRUE(r.completo);
  EXPECT_EQ(intermediarias, 3) << "at 0, 2 and 4 seconds";
  EXPECT_EQ(r.codigo(), 0);
}

// The same frame again (its sequence too) gets the same answer, and the printer does not act twice; a missing ACK is
// journalled with the next frame.
TEST_F(Epson, AnswersARepeatedFrameFromMemoryAndNotesAMissingAck) {
  const std::string x = ep::quadro(0x81, {b2(0x0802), b2(0)});
  host().envia(x);
  const Recebido primeira = le();
  host().envia(x);
  const Recebido segunda = le();
  ASSERT_TRUE(primeira.completo && segunda.completo);
  EXPECT_EQ(primeira.bytes, segunda.bytes);
  host().envia("\x06");
  EXPECT_TRUE(sim().ocioso());
  EXPECT_THAT(sim().diario(), ElementsAre("0802(0000)=0000", "0802(0000)=sem ACK,repetido"));
  EXPECT_EQ(sim().controle("epson acks"), "recebidos=1 faltando=1");
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().ecf.leituras.leituras_x, 1);
}

// The inferred layouts the driver reads by position.
TEST_F(Epson, AnswersTheRecordsAtTheirInferredFields) {
  {
    auto t = sim().trava();
    simecf::Estado &e = sim().estado();
    e.ecf.cancelamentos = 111;
    e.ecf.descontos = 222;
    e.ecf.acrescimos = 333;
    e.ecf.documentos.troco = 444;
    e.ecf.leituras.fixos[SIMECF_F] = 555;
    e.ecf.leituras.fixos[SIMECF_NS] = 666;
    e.ecf.gnf = 7;
    e.ecf.cdc = 8;
    e.ecf.grg = 9;
    e.ecf.ccf = 10;
  }
  const Recebido totais = comando(0x0906, 0);
  EXPECT_EQ(totais.campo(8), "0000000000111");
  EXPECT_EQ(totais.campo(9), "0000000000222");
  EXPECT_EQ(totais.campo(14), "0000000000333");
  EXPECT_EQ(totais.campo(20), "0000000000444");
  EXPECT_EQ(totais.campo(21), "0000000000555");
  EXPECT_EQ(totais.campo(26), "0000000000666");
  const Recebido contadores = comando(0x0907, 0);
  EXPECT_THAT(std::vector<std::string>(contadores.final.campos.begin() + 5, contadores.final.campos.begin() + 13),
              ElementsAre("001233", "000010", "000001", "000007", "0008", "0000", "000009", "000010"));
  EXPECT_EQ(comando(0x0810, 0).campo(6), "0");
  EXPECT_EQ(comando(0x0805, 0).codigo(), 0);
  EXPECT_EQ(comando(0x0810, 0).campo(6), "1");
  const Recebido estado = comando(0x0001, 0);
  EXPECT_EQ(static_cast<uint8_t>(estado.final.campos[1][1]), 0x80) << "the day opened, no document";
}

// Every command of the family's Parts is known (none answers 0x0202, the unknown command), with the fields our
// driver sends.
TEST_F(Epson, KnowsEveryCommandOfTheFamily) {
  const std::string d1 = "10122026", z6 = "000000";
  struct Caso {
    int codigo, extensao;
    std::vector<std::string> campos;
  } casos[] = {
      {0x0001, 0, {}}, {0x0402, 0, {}}, {0x0502, 0, {}}, {0x0507, 0, {}}, {0x050D, 0, {"01"}}, {0x0511, 0, {}},
      {0x0510, 0, {}}, {0x0513, 0, {}}, {0x0542, 0, {}}, {0x0561, 0, {}}, {0x0578, 0, {}}, {0x0581, 0, {}},
      {0x0585, 0, {}}, {0x0586, 0, {}}, {0x0701, 0, {"02"}}, {0x0702, 0, {}}, {0x0707, 1, {}},
      {0x0721, 0, {"1", "N", "S"}}, {0x0724, 0, {}}, {0x0722, 0, {}}, {0x0805, 0, {}}, {0x080A, 0, {}},
      {0x0810, 0, {}}, {0x0901, 0, {}}, {0x0902, 1, {"01"}}, {0x0903, 0, {}}, {0x0906, 0, {}}, {0x0907, 0, {}},
      {0x0908, 0, {}}, {0x090A, 0, {}}, {0x090B, 0, {}}, {0x090E, 2, {z6}}, {0x0A20, 1, {"", "", "", ""}},
      {0x0A01, 0, {"", ""}}, {0x0A02, 0, {"1", "SAL", "0001000", "UND", "00000100", "T1"}}, {0x0903, 0, {}},
      {0x0A03, 0, {}}, {0x0A0A, 0, {}}, {0x0A04, 7, {"00000000010"}}, {0x0A05, 0, {"01", "0000000000200", "", ""}},
      {0x0A22, 0, {"OBRIGADO", "", "", "", "", "", "", ""}}, {0x0A23, 0, {"PDV", ""}}, {0x0A06, 1, {}},
      {0x0A18, 8, {"000"}}, {0x0E01, 0, {"01"}}, {0x0E15, 0, {"01", "00000000500"}}, {0x0E16, 6, {"00000000010"}},
      {0x0E18, 4, {"001"}}, {0x0E1A, 0, {"01", "0000000000490", "", ""}}, {0x0E06, 1, {}},
      {0x0E30, 0, {"02", "0000000000100", "001", "001237"}}, {0x0E02, 0, {"LINHA"}}, {0x0E06, 1, {}},
      {0x0E30, 4, {"00", "0000000000000", "000", "000000"}}, {0x0E01, 4, {"02"}}, {0x0E32, 0, {"A", "B"}},
      {0x0E06, 1, {}}, {0xEE20, 0, {"REAL", "REAIS"}}, {0xEE18, 0, {"01", "205", "126", "784", "177", "803", "228"}},
      {0xEE1A, 1, {"01", "803", "253", "831", "304", "41", "47", "63", "495", "481"}},
      {0xEE10, 0, {"01", "0000000001234", "FULANO", "CIDADE", "", "", "10122026"}}, {0xEE12, 0, {}},
      {0xEE11, 0, {"AUT", "AUT"}}, {0xEE01, 1, {"120", "020"}}, {0xEE08, 0, {}}, {0xEE02, 0, {"ENDOSSO"}},
      {0xEE06, 0, {}}, {0x0802, 0, {}}, {0x0910, 0, {"0001", "9999", "", ""}}, {0x0940, 0, {"000001", "999999"}},
      {0x0942, 0, {d1, d1}}, {0x0801, 0, {"", ""}}, {0x090C, 0, {}}, {0x090D, 0, {"0000"}}, {0x090D, 1, {"0000"}},
      {0x0910, 8, {"0001", "9999", "", ""}}, {0x0910, 12, {"0001", "9999", "", ""}},
      {0x0940, 1, {"000001", "999999"}}, {0x0940, 2, {"000001", "999999"}}, {0x0942, 1, {d1, d1}},
      {0x0942, 3, {d1, d1}},
  };
  std::vector<std::string> desconhecidos;
  for (const Caso &c : casos) {
    const Recebido r = comando(c.codigo, c.extensao, c.campos);
    char t[32];
    std::snprintf(t, sizeof t, "%04X-%04X=%04X", c.codigo, c.extensao, static_cast<unsigned>(r.codigo()));
    if (!r.completo || r.codigo() == 0x0202) desconhecidos.push_back(t);
  }
  EXPECT_THAT(desconhecidos, ::testing::IsEmpty());
  EXPECT_EQ(comando(0x4242, 0).codigo(), 0x0202);
}

}  // namespace
}  // namespace simecftest
