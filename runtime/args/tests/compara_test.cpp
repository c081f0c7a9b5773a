// The key matchers: prefix and exact matches, case, and the typed forms.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "pvargs.h"

namespace {

// One matcher case: the argument, the key and flags passed to TRATARG_compara, and the rest
// expected after the key.
struct CasoCompara {
  const char* argumento;
  const char* chave;
  int flags;
  const char* resto;  // null when it must not match
};

// The table fixes what the flags do. With 1, "ecf_veloc=9600" matches "ECF_VELOC=" and leaves
// "9600", but with 0 the same argument fails, so 1 folds ASCII case. With 3,
// "ECF_INICIO_DIA_COM_LX1" fails, while with 1 it leaves "1", so 2 requires the argument to end
// with the key. An empty key matches any argument as a prefix, but with 2 it matches only the
// empty argument.
TEST(Compara, MatchesThePrefixAndReturnsTheRest) {
  const CasoCompara casos[] = {
      {"ECF_VELOC=9600", "ECF_VELOC=", 1, "9600"},
      {"ecf_veloc=9600", "ECF_VELOC=", 1, "9600"},
      {"Ecf_Veloc=abc", "ECF_VELOC=", 1, "abc"},
      {"ECF_VELOCX9600", "ECF_VELOC=", 1, nullptr},
      {"ecf_veloc=9600", "ECF_VELOC=", 0, nullptr},
      {"ECF_VELOC=9600", "ECF_VELOC=", 0, "9600"},
      {"ECF_VELOC=", "ECF_VELOC=", 1, ""},
      {"ECF_VEL", "ECF_VELOC=", 1, nullptr},
      {"", "ECF_VELOC=", 1, nullptr},
      {"ECF_INICIO_DIA_COM_LX", "ECF_INICIO_DIA_COM_LX", 3, ""},
      {"ecf_inicio_dia_com_lx", "ECF_INICIO_DIA_COM_LX", 3, ""},
      {"ECF_INICIO_DIA_COM_LX1", "ECF_INICIO_DIA_COM_LX", 3, nullptr},
      {"ECF_INICIO_DIA_COM_LX1", "ECF_INICIO_DIA_COM_LX", 1, "1"},
      {"ECF_INICIO_DIA_COM_LX", "ECF_INICIO_DIA_COM_LX", 2, ""},
      {"QUALQUER", "", 0, "QUALQUER"},
      {"", "", 2, ""},
      {"X", "", 2, nullptr},
      // Only ASCII letters are folded: an accented letter matches only itself.
      {"NOME=\xe9", "NOME=\xe9", 1, ""},
      {"nome=\xe9", "NOME=\xc9", 1, nullptr},
  };
  for (const CasoCompara& c : casos) {
    const char* resto = TRATARG_compara(c.argumento, c.chave, c.flags);
    if (c.resto == nullptr) {
      EXPECT_EQ(resto, nullptr) << c.argumento << " / " << c.chave << " / " << c.flags;
    } else {
      // ASSERT ends the test on a null rest, so the pointer checks below never dereference null.
      ASSERT_NE(resto, nullptr) << c.argumento << " / " << c.chave << " / " << c.flags;
      // The rest must point into the argument itself, exactly the key's length past its start, not
      // into a copy.
      EXPECT_EQ(resto, c.argumento + std::strlen(c.chave));
      EXPECT_STREQ(resto, c.resto);
    }
  }
}

// A null on either side must give null.
TEST(Compara, NullArgumentOrKeyNeverMatches) {
  EXPECT_EQ(TRATARG_compara(nullptr, "A=", 1), nullptr);
  EXPECT_EQ(TRATARG_compara("A=1", nullptr, 1), nullptr);
}

// "porta=12345" has a 5-character value, which with size 5 returns 0 and leaves the '#' fill
// alone, so the value and its terminator must both fit. "1234" needs 5 bytes and is copied. A size
// of 0 or -1, another key, or a null destination also return 0.
TEST(PegouString, CopiesAValueShorterThanTheSize) {
  char destino[8];
  std::memset(destino, '#', sizeof destino);
  EXPECT_EQ(TRATARG_pegou_string(destino, 5, "porta=12345", "PORTA=", 1), 0);
  EXPECT_EQ(destino[0], '#');
  EXPECT_EQ(TRATARG_pegou_string(destino, 5, "OUTRA=1", "PORTA=", 1), 0);
  EXPECT_EQ(destino[0], '#');
  EXPECT_EQ(TRATARG_pegou_string(destino, 0, "PORTA=", "PORTA=", 1), 0);
  EXPECT_EQ(TRATARG_pegou_string(destino, -1, "PORTA=", "PORTA=", 1), 0);
  EXPECT_EQ(TRATARG_pegou_string(nullptr, 5, "PORTA=1", "PORTA=", 1), 0);
  EXPECT_EQ(destino[0], '#');
  EXPECT_EQ(TRATARG_pegou_string(destino, 5, "porta=1234", "PORTA=", 1), 1);
  EXPECT_STREQ(destino, "1234");
  // The '#' still at index 5 shows that the copy writes the value and its terminator and nothing
  // past them.
  EXPECT_EQ(destino[5], '#');
  // With flags 3 and an argument equal to the key, the empty value needs only the terminator, so a
  // size of 1 succeeds.
  EXPECT_EQ(TRATARG_pegou_string(destino, 1, "PORTA=", "PORTA=", 3), 1);
  EXPECT_STREQ(destino, "");
}

// The cases expect base-10 strtol reading: leading blanks and a sign are accepted, and reading
// stops at the first non-digit ("1.9" gives 1, "abc" and "" give 0). Out-of-range values saturate
// to INT_MAX or INT_MIN. Every matched case returns 1, even when no digits were read.
TEST(PegouInt, ReadsTheValueAsStrtolDoes) {
  const struct {
    const char* argumento;
    int valor;
  } casos[] = {
      {"N=42", 42},         {"n=  -17x", -17},   {"N=+5", 5},  {"N=abc", 0},
      {"N=", 0},            {"N=\t8", 8},        {"N=1.9", 1}, {"N=99999999999", INT_MAX},
      {"N=-99999999999", INT_MIN},
  };
  for (const auto& c : casos) {
    // The 12345 sentinel shows that each match overwrites the int, including the cases that store
    // 0.
    int valor = 12345;
    EXPECT_EQ(TRATARG_pegou_int(&valor, c.argumento, "N=", 1), 1) << c.argumento;
    EXPECT_EQ(valor, c.valor) << c.argumento;
  }
}

TEST(PegouInt, NoMatchLeavesTheIntAlone) {
  int valor = 12345;
  EXPECT_EQ(TRATARG_pegou_int(&valor, "M=1", "N=", 1), 0);
  // Flags 3 require the whole argument to be the key "N", so "N=1" does not match.
  EXPECT_EQ(TRATARG_pegou_int(&valor, "N=1", "N", 3), 0);
  EXPECT_EQ(valor, 12345);
  EXPECT_EQ(TRATARG_pegou_int(nullptr, "N=1", "N=", 1), 0);
}

TEST(PegouLong, ReadsTheValueAsStrtolDoes) {
  long valor = 0;
  EXPECT_EQ(TRATARG_pegou_long(&valor, "TEMPO=  -123456z", "TEMPO=", 1), 1);
  EXPECT_EQ(valor, -123456L);
  // Twenty digits saturate to LONG_MAX, as strtol does.
  EXPECT_EQ(TRATARG_pegou_long(&valor, "TEMPO=99999999999999999999", "TEMPO=", 1), 1);
  EXPECT_EQ(valor, LONG_MAX);
  valor = 7;
  // "TEMP=1" differs from "TEMPO=" at its fifth character, so nothing is read and 7 stays.
  EXPECT_EQ(TRATARG_pegou_long(&valor, "TEMP=1", "TEMPO=", 1), 0);
  EXPECT_EQ(valor, 7);
  EXPECT_EQ(TRATARG_pegou_long(nullptr, "TEMPO=1", "TEMPO=", 1), 0);
}

// The cases expect the value's n low bytes to be stored low byte first ("  258" with n 3 gives 02
// 01 00). A value that needs more than n bytes returns 0, and so does an n of 0 or 9. Per the
// table, "12.9" stores 12 and "-5" stores 0.
TEST(PegouBinario, StoresTheLowBytesWhenTheValueFits) {
  const struct {
    const char* argumento;
    int n;
    int resultado;
    uint8_t bytes[8];
  } casos[] = {
      {"B=255", 1, 1, {0xFF}},
      {"B=256", 1, 0, {}},
      {"B=65535", 2, 1, {0xFF, 0xFF}},
      {"B=65536", 2, 0, {}},
      {"B=  258", 3, 1, {0x02, 0x01, 0x00}},
      {"B=12.9", 1, 1, {12}},
      {"B=-5", 1, 1, {0}},
      {"B=18446744073709551615", 8, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"B=4294967296", 4, 0, {}},
      {"B=1", 0, 0, {}},
      {"B=1", 9, 0, {}},
      {"C=1", 1, 0, {}},
  };
  for (const auto& c : casos) {
    uint8_t destino[12];
    // The 12 fill bytes reach past the widest n of 8, so a write beyond n bytes would show.
    std::memset(destino, 0xA5, sizeof destino);
    EXPECT_EQ(TRATARG_pegou_binario(destino, c.n, c.argumento, "B=", 1), c.resultado) << c.argumento << " " << c.n;
    // A refused case must write nothing, so all 12 bytes have to keep the 0xA5 fill.
    const int escritos = c.resultado == 1 ? c.n : 0;
    for (int i = 0; i < escritos; ++i) {
      EXPECT_EQ(destino[i], c.bytes[i]) << c.argumento << " byte " << i;
    }
    for (int i = escritos; i < 12; ++i) {
      EXPECT_EQ(destino[i], 0xA5) << c.argumento << " byte " << i;
    }
  }
  EXPECT_EQ(TRATARG_pegou_binario(nullptr, 1, "B=1", "B=", 1), 0);
}

}  // namespace
