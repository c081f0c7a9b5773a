// The readers of the library's texts: the getters' value cleaning and the records' digits, the header lines, the
// identification fields, the reduction record and the CMC-7 line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pvecfif.h"
#include "textos.h"

namespace e4 {
namespace {

// One case for the two value readers: the library's text, the limit n handed to the reader, and
// the text the reader must give back.
struct Valor {
  const char *texto;
  int n;
  const char *limpo;
};

// A comma drops the last character kept, so a trailing blank decides what is lost: "1.234,56 "
// keeps "123456 " and then cuts the blank, while "1.234,56" keeps "123456" and cuts the 6. Without
// a comma only trailing blanks go, so "   " and "12 34" come back whole. The limit is min(n, 20):
// with n 6, "0012345678" stops at "001234", and the 26 letters stop at 20.
TEST(E4Textos, LimpezaDoValor) {
  const Valor casos[] = {
      {"1.234,56 ", 18, "123456"},  {"1.234,56", 18, "12345"},   {"001234", 6, "001234"},
      {"0012345678", 6, "001234"}, {"12,3 ", 18, "123"},        {"   ", 18, "   "},
      {"", 4, ""},                  {"1.2.3", 18, "123"},        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 25, "ABCDEFGHIJKLMNOPQRST"},
      {"000000000000010,00 ", 18, "00000000000001000"}, {"12 34", 18, "12 34"}, {",", 18, ""},
  };
  // 32 bytes hold the 20-character cap and its terminator.
  for (const Valor &c : casos) {
    char saida[32];
    limpa_valor(saida, c.texto, c.n);
    EXPECT_STREQ(saida, c.limpo) << "[" << c.texto << "]," << c.n;
  }
}

// The records' reading of a value: every digit, whatever the writing around them.
TEST(E4Textos, DigitosDoValor) {
  // Only digits are kept. When there are more than n, the oldest one is shifted out, so the 19
  // digits with n 18 lose their leading 1. With n 0 nothing is read.
  const Valor casos[] = {
      {"1.234,56", 18, "123456"},   {"1.234,56 ", 18, "123456"}, {"000000000001234,56 ", 18, "00000000000123456"},
      {"123.456.789.012.345,67", 18, "12345678901234567"}, {"1234567890123456789", 18, "234567890123456789"},
      {"000080", 18, "000080"},     {" ,  ", 18, ""},            {"12,3", 0, ""},
  };
  for (const Valor &c : casos) {
    char saida[32];
    digitos_do_valor(saida, c.texto, c.n);
    EXPECT_STREQ(saida, c.limpo) << "[" << c.texto << "]," << c.n;
  }
}

TEST(E4Textos, LinhasDoCabecalho) {
  char cabecalho[kTamCabecalho + 1] = {};
  // The leading blanks and the bytes 4 and 5 are skipped. The "\r\n" pair becomes two spaces in
  // the following lines.
  std::strcpy(cabecalho, "  \005LOJA \004UM\n\004RUA A, 1\r\nBAIRRO");
  char saida[256];
  cabecalho_primeira_linha(saida, cabecalho);
  EXPECT_STREQ(saida, "LOJA UM");
  cabecalho_linhas_seguintes(saida, cabecalho);
  EXPECT_STREQ(saida, "RUA A, 1  BAIRRO");

  // A first line of 56 characters or more: the following lines start at position 56.
  std::memset(cabecalho, 0, sizeof cabecalho);
  // The following lines start where the 56 places end, so their text begins with the 4 A's left
  // over, and the later line end becomes a space.
  std::strcpy(cabecalho, (std::string(60, 'A') + "\nB").c_str());
  cabecalho_primeira_linha(saida, cabecalho);
  EXPECT_EQ(std::string(saida), std::string(56, 'A'));
  cabecalho_linhas_seguintes(saida, cabecalho);
  EXPECT_STREQ(saida, "AAAA B");

  // Past position 112 a line end ends the text.
  std::memset(cabecalho, 0, sizeof cabecalho);
  std::strcpy(cabecalho, ("X\n" + std::string(120, 'C') + "\nDEPOIS").c_str());
  cabecalho_linhas_seguintes(saida, cabecalho);
  // The 120 C's are cut by the 112-character cap before the line end is reached.
  EXPECT_EQ(std::string(saida), std::string(112, 'C'));
  std::memset(cabecalho, 0, sizeof cabecalho);
  std::strcpy(cabecalho, ("X\n" + std::string(40, 'C') + "\n" + std::string(80, 'D') + "\nFIM").c_str());
  cabecalho_linhas_seguintes(saida, cabecalho);
  // 40 C's, one space for the line end and 71 D's fill the 112 places. Neither the D line's end
  // nor "FIM" is reached.
  EXPECT_EQ(std::string(saida), std::string(40, 'C') + " " + std::string(71, 'D'));
}

TEST(E4Textos, CamposDeIdentificacao) {
  char texto[64] = {};
  std::memcpy(texto, "12.345\0IE 1\0IM", 14);
  char campos[3][21];
  campos_identificacao(campos, texto);
  EXPECT_STREQ(campos[0], "12.345");
  EXPECT_STREQ(campos[1], "IE 1");
  EXPECT_STREQ(campos[2], "IM");
  // With no zero byte, field 0 takes its 20 places. The skip past its assumed terminator then eats
  // one 'Z', so fields 1 and 2 each get the 19 bytes left before their limits of 40 and 60.
  std::memset(texto, 'Z', 60);
  campos_identificacao(campos, texto);
  EXPECT_EQ(std::string(campos[0]), std::string(20, 'Z'));
  EXPECT_EQ(std::string(campos[1]), std::string(19, 'Z')) << "the second starts after the first's end";
  EXPECT_EQ(std::string(campos[2]), std::string(19, 'Z'));
}

TEST(E4Textos, Cmc7) {
  char saida[40];
  // '=', '^' and '/' become '<', '>' and ':', and the single blank after the second '=' and after
  // '^' is dropped. The result is exactly the 34 characters of kTamCmc7.
  converte_cmc7(saida, "=23712345= 0180001234^ 123456789012/");
  EXPECT_STREQ(saida, "<23712345<0180001234>123456789012:");
  converte_cmc7(saida, "=237  12345= 0180001234^ 123456789012/");
  // The kept second blank uses one of the 34 places, so the cap is reached before the final '/',
  // and no ':' is written.
  EXPECT_STREQ(saida, "<237 12345<0180001234>123456789012") << "of two spaces only the first is skipped";
  converte_cmc7(saida, "");
  EXPECT_STREQ(saida, "");
}

// Reads the 8 bytes of slot n as one integer, so the expectations below can compare it with plain
// numbers.
uint64_t slot(const BIN8 *r, int n) {
  uint64_t v = 0;
  std::memcpy(&v, r[n], sizeof v);
  return v;
}

TEST(E4Textos, RegistroDaReducao) {
  char registro[kTamRegistroReducao];
  // Blanks fill every field not set below.
  std::memset(registro, ' ', sizeof registro);
  auto campo = [&registro](int offset, const char *texto) { std::memcpy(registro + offset, texto, std::strlen(texto)); };
  campo(0, "0002");
  campo(5, "0150");
  campo(10, "004321");
  campo(50, "0007");
  campo(225, "000000000001000000");
  campo(244, "0000000000010000");        // rate 0
  campo(244 + 17 * 19, "0000000000000500");  // rate 19
  campo(1298, "1800");
  campo(1298 + 5 * 19, "0700");
  campo(754, "0000000000000100");   // slot 14
  campo(941, "0000000000000050");   // slot 10
  campo(1448, "10122026");
  BIN8 slots[ECFIF_RZ_SLOTS] = {};
  int registrados = 0;
  // The callback is a captureless lambda turned into a function pointer, so it reaches the counter
  // through this static pointer instead of a capture.
  static int *contador = nullptr;
  contador = &registrados;
  recorta_reducao(slots, registro, [](const char *) { ++*contador; });
  EXPECT_EQ(slot(slots, 3), 2u);
  EXPECT_EQ(slot(slots, 2), 150u);
  EXPECT_EQ(slot(slots, 1), 4321u);
  EXPECT_EQ(slot(slots, 4), 7u);
  EXPECT_EQ(slot(slots, 6), 1000000u);
  EXPECT_EQ(slot(slots, 40), 10000u);
  EXPECT_EQ(slot(slots, 59), 500u);
  EXPECT_EQ(slot(slots, 60), 1800u);
  EXPECT_EQ(slot(slots, 79), 700u);
  EXPECT_EQ(slot(slots, 14), 100u);
  EXPECT_EQ(slot(slots, 10), 50u);
  EXPECT_EQ(slot(slots, 0), 10122026u);
  // Slot 5 starts as the grand total of slot 6. Every rate total (slots 40 to 59) and each of the
  // 12 other totals is subtracted from it, here the 10000, 500, 100 and 50 set above.
  EXPECT_EQ(slot(slots, 5), 1000000u - 10000 - 500 - 100 - 50);
  // Each copied field is handed to the callback once: 5 header fields, 20 rate totals plus their
  // 20 rates, 12 totals and the date.
  EXPECT_EQ(registrados, 5 + 40 + 12 + 1);
}

}  // namespace
}  // namespace e4
