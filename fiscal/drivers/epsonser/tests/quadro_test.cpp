// The Epson frames on the driver's side, without a printer: the message of escaped fields and its limits, the
// frames of the wire's worked examples, the answer receiver (ACK, intermediate and final answers, check digits,
// NAK, escapes) and the field reads.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "quadro.h"

namespace epsonser {
namespace {

// Frames m with sequence byte seq into a buffer of kTamQuadro bytes, expects enquadra to return 0,
// and returns the n bytes written. Passing the length keeps any embedded zero bytes in the string.
std::string enquadrado(const Mensagem &m, uint8_t seq) {
  uint8_t q[kTamQuadro];
  int n = 0;
  EXPECT_EQ(enquadra(m, seq, q, &n), 0);
  return std::string(reinterpret_cast<const char *>(q), static_cast<size_t>(n));
}

// Starts from limpa() so no earlier state leaks in. It then appends each field in order and
// expects every acrescenta to return 0.
Mensagem mensagem(std::initializer_list<std::string> campos) {
  Mensagem m;
  m.limpa();
  for (const std::string &c : campos) {
    EXPECT_EQ(m.acrescenta(reinterpret_cast<const uint8_t *>(c.data()), static_cast<int>(c.size())), 0);
  }
  return m;
}

// These two-byte constants are built with an explicit length, because a plain literal would stop
// at the first zero byte.
const std::string k0001(std::string("\x00\x01", 2)), k0000(std::string("\x00\x00", 2));

TEST(Quadro, FramesTheWorkedExamples) {
  // A frame is STX, the sequence byte, the fields joined by 0x1C, ETX, and then four uppercase hex
  // digits of the byte sum from STX through ETX. Here 0x02+0x81+0x01+0x1C+0x03 = 0xA3 gives 00A3.
  // The third case escapes the data byte 0x02 as 1B 02, and that ESC enters the sum: 362 = 0x16A.
  EXPECT_EQ(enquadrado(mensagem({k0001, k0000}), 0x81), std::string("\x02\x81\x00\x01\x1C\x00\x00\x03" "00A3", 12));
  EXPECT_EQ(enquadrado(mensagem({"\x07\x01", k0000, "05"}), 0x82),
            std::string("\x02\x82\x07\x01\x1C\x00\x00\x1C" "05\x03" "012C", 15));
  EXPECT_EQ(enquadrado(mensagem({"\x0A\x02", k0000, "AB"}), 0x83),
            std::string("\x02\x83\x0A\x1B\x02\x1C\x00\x00\x1C" "AB\x03" "016A", 16));
}

// The field bytes of a message reach 2048 at most; the escaped message must leave room for the frame.
TEST(Quadro, RefusesAFieldPastTheLimits) {
  // The fields add up to 2 + 2 + 2044 = 2048 bytes, exactly the limit. One more byte is refused
  // with 9, while an empty field still passes.
  Mensagem m = mensagem({k0001, k0000, std::string(2044, 'x')});
  EXPECT_EQ(m.bytes_campos, 2048);
  const uint8_t um = '1';
  EXPECT_EQ(m.acrescenta(&um, 1), 9);
  EXPECT_EQ(m.acrescenta(nullptr, 0), 0) << "an empty field adds no field bytes";
  Mensagem e;
  e.limpa();
  // Each ESC doubles when escaped, so 2040 of them take 4080 bytes. tamanho reads one more than
  // that, and a refused append leaves it unchanged.
  const std::string escapados(2040, '\x1B');
  EXPECT_EQ(e.acrescenta(reinterpret_cast<const uint8_t *>(escapados.data()), 2040), 0);
  EXPECT_EQ(e.tamanho, 4081);
  const std::string mais(8, '\x1C');
  EXPECT_EQ(e.acrescenta(reinterpret_cast<const uint8_t *>(mais.data()), 8), 9) << "16 escaped bytes pass 4095";
  EXPECT_EQ(e.tamanho, 4081);
  uint8_t q[kTamQuadro];
  int n = 0;
  // The frame comes out six bytes longer than tamanho. 2044 escaped 0x02 bytes give tamanho 4089
  // and a 4095-byte frame. 2045 give 4091, which is too long to frame.
  Mensagem cabe = mensagem({std::string(2044, '\x02')});
  EXPECT_EQ(enquadra(cabe, 0x81, q, &n), 0);
  EXPECT_EQ(n, 4095);
  Mensagem nao_cabe = mensagem({std::string(2045, '\x02')});
  EXPECT_EQ(nao_cabe.tamanho, 4091);
  EXPECT_EQ(enquadra(nao_cabe, 0x81, q, &n), 9) << "a message of 4090 bytes leaves no room for the check digits";
}

// Feeds the bytes one at a time and keeps only events other than NADA. Each byte is taken as
// unsigned char so that bytes from 0x80 up reach recebe as positive values.
std::vector<Receptor::Evento> recebe(Receptor &r, const std::string &bytes) {
  std::vector<Receptor::Evento> v;
  for (unsigned char b : bytes) {
    const Receptor::Evento e = r.recebe(b);
    if (e != Receptor::NADA) v.push_back(e);
  }
  return v;
}

// Answers are built with the same framer as commands, so their check digits and escapes are the
// ones the receiver must undo.
std::string resposta(uint8_t seq, std::initializer_list<std::string> campos) {
  return enquadrado(mensagem(campos), seq);
}

TEST(Receptor, TakesTheAckTheIntermediateAnswersAndTheFinalOne) {
  // The receiver writes into a buffer the caller owns, one byte larger than a frame.
  uint8_t buf[kTamQuadro + 1];
  Receptor r(buf);
  const std::string final = resposta(0x85, {"\x00\x00", "\x00\x80", k0000, "", "", "DADO"});
  // The ACK must come first. The two frames of sequence 0x80 are reported as intermediate, and
  // only the 0x85 frame as final.
  EXPECT_THAT(recebe(r, "\x06" + resposta(0x80, {"\x00\x00"}) + resposta(0x80, {"\x00\x00"}) + final),
              ::testing::ElementsAre(Receptor::ACK_RECEBIDO, Receptor::INTERMEDIARIA, Receptor::INTERMEDIARIA,
                                     Receptor::FINAL));
  // After the final answer the buffer holds that frame alone, from STX to the check digits. Fields
  // are numbered from 1 and empty ones count, so DADO is field 6.
  EXPECT_EQ(r.tamanho(), static_cast<int>(final.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.quadro()), static_cast<size_t>(r.tamanho())), final);
  EXPECT_EQ(conta_campos(r.quadro(), r.tamanho(), r.inicio()), 6);
  uint8_t campo[16];
  int n = 0;
  EXPECT_EQ(pega_campo(r.quadro(), r.tamanho(), r.inicio(), 6, campo, sizeof campo, &n), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(campo), static_cast<size_t>(n)), "DADO");
}

TEST(Receptor, FailsOnAnythingButAckFirstAndOnBadCheckDigits) {
  uint8_t buf[kTamQuadro + 1];
  Receptor r(buf);
  EXPECT_THAT(recebe(r, "\x15"), ::testing::ElementsAre(Receptor::INESPERADO));
  // Lower-casing the four check digits keeps their value but changes their form, and that must
  // fail as SOMA_ERRADA.
  std::string minusculas = resposta(0x81, {k0000, k0000, k0000, "", ""});
  for (size_t i = minusculas.size() - 4; i < minusculas.size(); ++i) {
    minusculas[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(minusculas[i])));
  }
  // Guards the case: if the check held only digits, lower-casing would change nothing and the test
  // would prove nothing.
  ASSERT_NE(minusculas, resposta(0x81, {k0000, k0000, k0000, "", ""})) << "the check has a letter";
  // inicia resets the receiver between cases, so each case starts by expecting an ACK again.
  r.inicia();
  EXPECT_THAT(recebe(r, "\x06" + minusculas), ::testing::ElementsAre(Receptor::ACK_RECEBIDO, Receptor::SOMA_ERRADA));
  r.inicia();
  EXPECT_THAT(recebe(r, "\x06\x06"), ::testing::ElementsAre(Receptor::ACK_RECEBIDO, Receptor::INESPERADO));
  r.inicia();
  // A frame that runs for kTamQuadro bytes without an ETX is reported as LONGO.
  EXPECT_THAT(recebe(r, "\x06\x02\x81" + std::string(kTamQuadro, 'x')),
              ::testing::ElementsAre(Receptor::ACK_RECEBIDO, Receptor::LONGO));
}

// A data byte ESC (sent as ESC ESC) does not hide the separator or the ETX after it.
TEST(Receptor, ReadsAFieldEndingInAnEscapedEsc) {
  uint8_t buf[kTamQuadro + 1];
  Receptor r(buf);
  // Field 6 ends in a data ESC, sent as ESC ESC, so the 0x1C after it must still split the fields.
  // Field 7 carries STX, ETX and the separator as escaped data.
  const std::string q = resposta(0x81, {k0000, k0000, k0000, "", "", "A\x1B", "\x02\x03\x1C"});
  EXPECT_THAT(recebe(r, "\x06" + q), ::testing::ElementsAre(Receptor::ACK_RECEBIDO, Receptor::FINAL));
  EXPECT_EQ(conta_campos(r.quadro(), r.tamanho(), r.inicio()), 7);
  uint8_t campo[16];
  int n = 0;
  ASSERT_EQ(pega_campo(r.quadro(), r.tamanho(), r.inicio(), 6, campo, sizeof campo, &n), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(campo), static_cast<size_t>(n)), "A\x1B");
  ASSERT_EQ(pega_campo(r.quadro(), r.tamanho(), r.inicio(), 7, campo, sizeof campo, &n), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(campo), static_cast<size_t>(n)), "\x02\x03\x1C");
}

// A byte behind an ESC is data whatever it is, an ESC included: ESC ESC ETX ends the frame, and a return code such
// as 0x0A1B (sent 0A ESC 1B) reads whole, whether its field is followed by a separator or by the ETX.
TEST(Receptor, TakesTheByteAfterAnEscAsData) {
  // The escaped 0x1B sits in the third, fourth and fifth fields in turn. The last case also ends
  // with 1B 03 as data, so its frame closes with ESC ESC ESC ETX ETX.
  const std::vector<std::vector<std::string>> casos = {
      {k0000, k0000, "\x0A\x1B", "", ""},
      {k0000, k0000, "", "\x0A\x1B", ""},
      {k0000, k0000, "", "", "\x0A\x1B"},
      {k0000, k0000, "", "\x0A\x1B", "", "\x1B\x1B", "\x1B\x03"},
  };
  for (const std::vector<std::string> &campos : casos) {
    Mensagem m;
    m.limpa();
    for (const std::string &c : campos) {
      ASSERT_EQ(m.acrescenta(reinterpret_cast<const uint8_t *>(c.data()), static_cast<int>(c.size())), 0);
    }
    const std::string q = enquadrado(m, 0x81);
    uint8_t buf[kTamQuadro + 1];
    Receptor r(buf);
    // The case's field count goes into the failure message so a failing case can be identified.
    ASSERT_THAT(recebe(r, "\x06" + q), ::testing::ElementsAre(Receptor::ACK_RECEBIDO, Receptor::FINAL)) << campos.size();
    EXPECT_EQ(r.tamanho(), static_cast<int>(q.size()));
    ASSERT_EQ(conta_campos(r.quadro(), r.tamanho(), r.inicio()), static_cast<int>(campos.size()));
    for (size_t i = 0; i < campos.size(); ++i) {
      uint8_t campo[16];
      int n = 0;
      ASSERT_EQ(pega_campo(r.quadro(), r.tamanho(), r.inicio(), static_cast<int>(i) + 1, campo, sizeof campo, &n), 0);
      EXPECT_EQ(std::string(reinterpret_cast<char *>(campo), static_cast<size_t>(n)), campos[i]) << i + 1;
    }
  }
}

TEST(Receptor, RefusesFieldReadsOutsideTheAnswer) {
  uint8_t buf[kTamQuadro + 1];
  Receptor r(buf);
  uint8_t campo[8];
  int n = 5;
  // With no answer held, the read fails with 11 and still clears n, which was set to 5 beforehand.
  EXPECT_EQ(pega_campo(r.quadro(), r.tamanho(), r.inicio(), 1, campo, sizeof campo, &n), 11) << "no answer held";
  EXPECT_EQ(n, 0);
  recebe(r, "\x06" + resposta(0x81, {k0000, k0000, k0000, "", "", "LONGO DEMAIS"}));
  // Field numbers start at 1 and stop at the answer's six fields, so 0 and 7 both fail with 11. A
  // 12-byte field read into an 8-byte buffer gives 13 with campo[0] zeroed, and a null buffer
  // gives 14.
  EXPECT_EQ(pega_campo(r.quadro(), r.tamanho(), r.inicio(), 0, campo, sizeof campo, &n), 11);
  EXPECT_EQ(pega_campo(r.quadro(), r.tamanho(), r.inicio(), 7, campo, sizeof campo, &n), 11);
  EXPECT_EQ(pega_campo(r.quadro(), r.tamanho(), r.inicio(), 6, campo, sizeof campo, &n), 13);
  EXPECT_EQ(campo[0], 0);
  EXPECT_EQ(pega_campo(r.quadro(), r.tamanho(), r.inicio(), 6, nullptr, 0, &n), 14);
}

}  // namespace
}  // namespace epsonser
