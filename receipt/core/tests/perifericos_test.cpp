// The paths of the information, cheque, authentication and reader commands that the E1 printers never reach,
// on the recording test device with every capability on (cheques, authentication, a CMC-7 reader).
#include <string>
#include <vector>

#include "nucleo_teste.h"

namespace {

using nucleo_teste::Nucleo;

struct Resultado {
  int codigo;
  std::string resposta;
};

// Runs one command through the layer's entry point and keeps its return code with the answer. tam
// starts at -1, so a command that sets no length, or a negative one, gives an empty answer. Only
// the first tam bytes of the buffer are read.
Resultado executa(int codigo, const std::string &texto) {
  char resposta[KTRCB_TAM_RESPOSTA];
  int tam = -1;
  const int r = DISPIMP_processa_comando(codigo, texto.c_str(), resposta, &tam);
  return {r, std::string(resposta, static_cast<size_t>(tam > 0 ? tam : 0))};
}

// Builds a byte string from integers, so answers holding NULs and bytes above 127 can be compared.
// Each value keeps its low 8 bits as a char.
std::string b(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s += static_cast<char>(x);
  return s;
}

TEST_F(Nucleo, TheInformationBlockShowsTheDevicesCapabilities) {
  // These first 18 bytes are the same in the first three answers; only the six-byte tail changes
  // with the device's settings.
  const std::string comum = b({0x04, 0x00, 99, 48, 3, 1, 45, 0x81, 3, 1, 3, 0x10, 0x00, 5, 2, 20, 20, 0xFD});
  EXPECT_EQ(executa('0', "Z").resposta, comum + b({1, 48, 10, 2, 1, 7}));
  // The device's authentication lines, at most 2.
  dispositivo().linhas_autenticacao = 5;
  EXPECT_EQ(executa('0', "").resposta, comum + b({2, 48, 10, 2, 1, 7}));
  // Without the authentication set-up: one line, no columns.
  dispositivo().resultado_prepara = 1;
  EXPECT_EQ(executa('0', "").resposta, comum + b({1, 0, 10, 2, 1, 7}));
  dispositivo().recursos = 0;
  dispositivo().guilhotina = 0;
  dispositivo().cmc7 = 0;
  // With cheques, cutter and reader off, the answer differs from comum at positions 7 (0x81 to
  // 0x80), 8 (3 to 0) and 17 (0xFD to 0x7D), and the tail's fifth byte drops from 1 to 0.
  EXPECT_EQ(executa('0', "").resposta,
            b({0x04, 0x00, 99, 48, 3, 1, 45, 0x80, 0, 1, 3, 0x10, 0x00, 5, 2, 20, 20, 0x7D, 1, 0, 10, 2, 0, 7}));
}

TEST_F(Nucleo, InformationQueriesOfTheDevice) {
  // The text answers of 'P' end in a NUL that the answer length counts, so the expected strings
  // are built with an explicit size.
  EXPECT_EQ(executa('P', "0200B00").resposta, std::string("TESTE\0", 6));
  EXPECT_EQ(executa('P', "0201B00").resposta, std::string("recursos de teste\0", 18));
  EXPECT_EQ(executa('P', "0100B06").resposta, std::string("0\0", 2));
  EXPECT_EQ(executa('P', "0100B07").resposta, std::string("22\0", 3));
  // Only the shape of this answer is checked: a success code and a text that is not empty and ends
  // in a NUL.
  const Resultado r = executa('P', "0300B00");
  EXPECT_EQ(r.codigo, KTRCB_OK);
  EXPECT_EQ(r.resposta.back(), '\0');
  EXPECT_GT(r.resposta.size(), 1u);
}

struct Papel {
  int estado;
  int resposta;
};

class Status : public Nucleo, public ::testing::WithParamInterface<Papel> {};

TEST_P(Status, ThePaperSensor) {
  dispositivo().papel = GetParam().estado;
  *ktrcb::im(ktrcb::img::kEstado) = 2;
  ktrcb::grava_soma();
  EXPECT_EQ(executa('5', "").codigo, GetParam().resposta);
}

// Sensor states 0, 1 and 2 give the answers 0, 11 and 12, and -1 gives 12 like 2. Each test is
// named by its parameter's index.
INSTANTIATE_TEST_SUITE_P(Sensores, Status, ::testing::Values(Papel{0, 0}, Papel{1, 11}, Papel{2, 12}, Papel{-1, 12}),
                         [](const ::testing::TestParamInfo<Papel> &i) { return std::to_string(i.index); });

// ---- Authentication ------------------------------------------------------------------------------------------

// What the device was asked by the operation of that name, in order.
std::vector<std::string> chamadas(const std::string &operacao) {
  std::vector<std::string> v;
  for (const std::string &c : pvtest::dispositivo_teste().chamadas) {
    // Keeps the records that start with the operation's name and one blank, without that prefix:
    // "autentica AUT ..." gives "AUT ...".
    if (c.compare(0, operacao.size() + 1, operacao + " ") == 0) v.push_back(c.substr(operacao.size() + 1));
  }
  return v;
}

std::vector<std::string> autenticacoes() { return chamadas("autentica"); }

TEST_F(Nucleo, TheAuthenticationLineCarriesTheDayTheTerminalTheCooAndTheAmount) {
  // This first authentication runs before any amount is stored and prints 0,00. It is counted too,
  // so the counter is set back to 0 before the next two.
  EXPECT_EQ(executa('n', "").codigo, KTRCB_OK);
  // The eight bytes of the amount are read with the image's two decimals: 0x12 0x34 0x56 prints as
  // 1234,56.
  const uint8_t valor[8] = {0, 0, 0, 0, 0, 0x12, 0x34, 0x56};
  std::memcpy(ktrcb::im(ktrcb::img::kValorAutenticacao), valor, 8);
  *ktrcb::im(ktrcb::img::kAutenticacoes) = 0;
  // The leading ']' is not printed. The text follows the amount after one blank, and the whole
  // line stops at 48 columns: the 35 characters up to the amount's blank leave 13 for "CAIXA 3 -
  // CON".
  EXPECT_EQ(executa('n', "]CAIXA 3 - CONFERIDO POR FULANO").codigo, KTRCB_OK);
  // The text stops after its first newline, which is kept, so "B" is never printed.
  EXPECT_EQ(executa('n', "]A\nB").codigo, KTRCB_OK);
  // The date is the image's 18/12/24 with the year in four digits, followed by the fixture's
  // terminal 0012 and COO 000123.
  EXPECT_EQ(autenticacoes(), (std::vector<std::string>{"AUT 18/12/2024 0012 000123 0,00 ",
                                                       // up to the device's 48 columns
                                                       "AUT 18/12/2024 0012 000123 1234,56 CAIXA 3 - CON",
                                                       "AUT 18/12/2024 0012 000123 1234,56 A\n"}));
  EXPECT_EQ(*ktrcb::im(ktrcb::img::kAutenticacoes), 2);
}

TEST_F(Nucleo, AuthenticationRefusals) {
  // A set-up result of 3 comes back as a refusal, and an authentication result of 1 as a device
  // failure.
  dispositivo().resultado_prepara = 3;
  EXPECT_EQ(executa('n', "").codigo, KTRCB_DISPOSITIVO_RECUSOU);
  dispositivo().resultado_prepara = 0;
  dispositivo().resultado_autenticacao = 1;
  EXPECT_EQ(executa('n', "").codigo, KTRCB_FALHA_DISPOSITIVO);
  // Neither failed attempt is counted.
  EXPECT_EQ(*ktrcb::im(ktrcb::img::kAutenticacoes), 0);
  // A device without authentication prints nothing and answers 0.
  dispositivo().recursos = 1;
  // The record is cleared so that the emptiness check sees only this command.
  dispositivo().chamadas.clear();
  EXPECT_EQ(executa('n', "").codigo, KTRCB_OK);
  EXPECT_TRUE(dispositivo().chamadas.empty());
}

// ---- Cheques -------------------------------------------------------------------------------------------------

std::vector<std::string> cheques() { return chamadas("cheque"); }

TEST_F(Nucleo, AChequeIsGatheredInPiecesAndSplitByItsFirstCharacter) {
  // A piece is "9999", a four-digit offset into the cheque buffer, then the text written there;
  // "99999999" prints the buffer. This piece is 25 characters long, so the next one starts at
  // 0025, and 25 plus the second piece's 32 gives 0057.
  EXPECT_EQ(executa('k', "99990000|00123|150,00|18/12/2024|").codigo, KTRCB_OK);
  EXPECT_EQ(executa('k', "99990025MORVATH COMERCIO LTDA|SAO PAULO|").codigo, KTRCB_OK);
  // The buffer is kept after a print: the second print carries the same fields plus the text
  // written at 57.
  EXPECT_EQ(executa('k', "99999999").codigo, KTRCB_OK);
  EXPECT_EQ(executa('k', "99990057REF 10|").codigo, KTRCB_OK);
  // The bank "00123" comes out as "0012", and the first print ends in '|' because its text field
  // is empty.
  EXPECT_EQ(executa('k', "99999999").codigo, KTRCB_OK);
  // Each field cut to its length: bank 4, value 13, date 10, payee 40, city 30, text 30.
  EXPECT_EQ(cheques(), (std::vector<std::string>{"0012|150,00|18/12/2024|MORVATH COMERCIO LTDA|SAO PAULO|",
                                                  "0012|150,00|18/12/2024|MORVATH COMERCIO LTDA|SAO PAULO|REF 10"}));
}

TEST_F(Nucleo, AChequePieceStartingPastItsBufferWritesNothing) {
  EXPECT_EQ(executa('k', "99990000|1|2|3|4|5|6").codigo, KTRCB_OK);
  // Offsets 135 and 9000 lie past the buffer and are refused; the buffer stays as it was, as the
  // print shows.
  EXPECT_EQ(executa('k', "99990135X").codigo, KTRCB_ARGUMENTO_INVALIDO);
  EXPECT_EQ(executa('k', "99999000X").codigo, KTRCB_ARGUMENTO_INVALIDO);
  EXPECT_EQ(executa('k', "99999999").codigo, KTRCB_OK);
  // The last position of the buffer takes one character; what does not fit is dropped.
  EXPECT_EQ(executa('k', "99990134YZ").codigo, KTRCB_OK);
  // The only print came before the piece at 134, so that piece is checked only by its answer.
  EXPECT_EQ(cheques(), (std::vector<std::string>{"1|2|3|4|5|6"}));
}

struct ResultadoCheque {
  int dispositivo;
  int resposta;
};

class Cheques : public Nucleo, public ::testing::WithParamInterface<ResultadoCheque> {};

TEST_P(Cheques, TheDevicesResultBecomesAnAnswer) {
  dispositivo().resultado_cheque = GetParam().dispositivo;
  // Here the first character is ';', so the fields are split at ';'.
  EXPECT_EQ(executa('k', "99990000;1;2;3;4;5;6").codigo, KTRCB_OK);
  EXPECT_EQ(executa('k', "99999999").codigo, GetParam().resposta);
}

// The device results 0, -1, -2, -4, -5, -6, -7 and 1 give the answers 0, 27, 21, 21, 2, 2, 22 and
// 22.
INSTANTIATE_TEST_SUITE_P(Resultados, Cheques,
                         ::testing::Values(ResultadoCheque{0, 0}, ResultadoCheque{-1, 27}, ResultadoCheque{-2, 21},
                                           ResultadoCheque{-4, 21}, ResultadoCheque{-5, 2}, ResultadoCheque{-6, 2},
                                           ResultadoCheque{-7, 22}, ResultadoCheque{1, 22}),
                         [](const ::testing::TestParamInfo<ResultadoCheque> &i) { return std::to_string(i.index); });

TEST_F(Nucleo, ChequeRefusals) {
  // A piece must start with "9999" and carry an offset; another prefix, or the prefix alone, is
  // refused.
  EXPECT_EQ(executa('k', "12340000|1").codigo, KTRCB_ARGUMENTO_INVALIDO);
  EXPECT_EQ(executa('k', "9999").codigo, KTRCB_ARGUMENTO_INVALIDO);
  EXPECT_EQ(executa('k', "99990000|1|2|3|4|5").codigo, KTRCB_OK);
  // Five fields are not enough: the refusal comes at print time.
  EXPECT_EQ(executa('k', "99999999").codigo, KTRCB_ARGUMENTO_INVALIDO);
  // An empty piece at offset 0 is accepted, but the print after it is still refused.
  EXPECT_EQ(executa('k', "99990000").codigo, KTRCB_OK);
  EXPECT_EQ(executa('k', "99999999").codigo, KTRCB_ARGUMENTO_INVALIDO);
  // No refused print reached the device.
  EXPECT_TRUE(cheques().empty());
  dispositivo().recursos = 2;
  // With recursos 2, bit 0 is clear, and the piece itself is answered as not supported.
  EXPECT_EQ(executa('k', "99990000|1|2|3|4|5|6").codigo, KTRCB_NAO_SUPORTADO);
}

// ---- The CMC-7 reader ----------------------------------------------------------------------------------------

TEST_F(Nucleo, TheReaderAnswersThreeBytesOfWhatItRead) {
  const Resultado r = executa('v', "");
  EXPECT_EQ(r.codigo, KTRCB_OK);
  // The test device's reading comes back as three bytes.
  EXPECT_EQ(r.resposta, "<12");
  dispositivo().resultado_cmc7 = 21;
  // A reader result of 21 is returned unchanged as the command's code.
  EXPECT_EQ(executa('v', "").codigo, 21);
  dispositivo().cmc7 = 0;
  EXPECT_EQ(executa('v', "").codigo, KTRCB_NAO_SUPORTADO);
}

}  // namespace
