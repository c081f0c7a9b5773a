// Tests of the edits by the format record: numbers, check digits, masks, dates and times.
#include "pvformat.h"

#include "registro.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each case is an input text and the edit expected from it.
struct Caso {
    const char *entrada;
    const char *esperado;
};

// The values checked here are those of ZZdefform's initializer.
TEST(Record, DefaultRecordIsActiveAtStart) {
    const ZFORMDEF *r = Zformdef(nullptr);
    EXPECT_EQ(r->casas_float, 2);
    EXPECT_EQ(r->sep_decimal, ',');
    EXPECT_EQ(r->sep_milhar, '.');
    EXPECT_STREQ(r->moeda, "R$");
    EXPECT_EQ(r->sep_data, '/');
    EXPECT_EQ(r->sep_hora, ':');
    EXPECT_EQ(r->mostra_segundos, 0);
    EXPECT_EQ(r->digitos_verif, 1);
    EXPECT_EQ(r->sep_verif, '-');
    EXPECT_EQ(r->car_protecao, '*');
    EXPECT_EQ(r->car_eco, '*');
}

// Zformdef returns the record it made active. Passing null returns the same default pointer as
// before.
TEST(Record, ZformdefMakesARecordActiveAndNullSelectsTheDefault) {
    ZFORMDEF proprio = registro_suico();
    const ZFORMDEF *padrao = Zformdef(nullptr);
    EXPECT_EQ(Zformdef(&proprio), &proprio);
    EXPECT_EQ(Zformdef(nullptr), padrao);
}

// The default record uses "," for decimals and "." for thousands. A missing integer part gets a
// "0", and an empty text stays empty.
TEST(Zformdoub, EditsWithTheDefaultRecord) {
    const Caso casos[] = {
        {"1234567.89", "1.234.567,89"}, {"-123456.00", "-123.456,00"}, {"0.00", "0,00"},
        {".5", "0,5"},                  {"+12.5", "+12,5"},           {"1234", "1.234"},
        {"1234.", "1.234,"},            {"", ""},
    };
    for (const auto &c : casos) {
        char out[64];
        EXPECT_STREQ(Zformdoub(out, c.entrada), c.esperado) << c.entrada;
    }
}

// This record leaves out the separator at the second boundary, so "1234567.89" gives
// "1234'567.89". It puts the sign after the number and shows "+" as "p".
TEST(Zformdoub, EditsWithAnotherRecord) {
    ZFORMDEF proprio = registro_suico();
    RegistroAtivo ativo(&proprio);
    const Caso casos[] = {
        {"1234567.89", "1234'567.89 CHF"},
        {"-1234.5", "1'234.5- CHF"},
        {"+1234.5", "1'234.5p CHF"},
        {"12", "12 CHF"},
    };
    for (const auto &c : casos) {
        char out[64];
        EXPECT_STREQ(Zformdoub(out, c.entrada), c.esperado) << c.entrada;
    }
    char out[64];
    EXPECT_STREQ(Zformprot(out, "-1234.5"), "#1'234.5- CHF");
}

// The default protection character "*" goes in front of the edit.
TEST(Zformprot, PutsTheProtectionCharacterFirst) {
    char out[64];
    EXPECT_STREQ(Zformprot(out, "1234.5"), "*1.234,5");
}

// The check digits are split off only when the text is longer than their count, so "7" stays as it
// is. Because the copy is done by memmove before the insert, out may be the input itself.
TEST(Zformcheck, SplitsTheCheckDigits) {
    const Caso casos[] = {{"12345", "1234-5"}, {"7", "7"}, {"", ""}, {"42", "4-2"}};
    for (const auto &c : casos) {
        char out[32];
        EXPECT_STREQ(Zformcheck(out, c.entrada), c.esperado) << c.entrada;
    }
    char mesmo[32] = "12345";
    EXPECT_STREQ(Zformcheck(mesmo, mesmo), "1234-5");
}

// The record is read at each call, so setting digitos_verif to 0 in the active record turns the
// split off at once. "45" has no more digits than the two check digits, so it is not split.
TEST(Zformcheck, FollowsTheRecordsCountAndSeparator) {
    ZFORMDEF proprio = registro_suico();
    RegistroAtivo ativo(&proprio);
    char out[32];
    EXPECT_STREQ(Zformcheck(out, "12345"), "123/45");
    EXPECT_STREQ(Zformcheck(out, "45"), "45");
    EXPECT_STREQ(Zeddigit(987654321UL), "9876543/21");
    proprio.digitos_verif = 0;
    EXPECT_STREQ(Zformcheck(out, "12345"), "12345");
}

// Each call returns the same static buffer, so a later call overwrites what an earlier one
// returned.
TEST(Zeddigit, EditsTheNumberIntoAStaticBuffer) {
    EXPECT_STREQ(Zeddigit(12345UL), "1234-5");
    EXPECT_STREQ(Zeddigit(0UL), "0");
    EXPECT_EQ(Zeddigit(1UL), Zeddigit(2UL));
}

// Both copy the text exactly, keeping its signs, leading zeros and blanks.
TEST(Copies, IntAndCharFormattersCopyTheText) {
    char out[16];
    EXPECT_STREQ(Zformint(out, "-0012"), "-0012");
    EXPECT_STREQ(Zformchar(out, "ab c"), "ab c");
}

// Each case is a text, a mask and the result expected.
struct CasoMascara {
    const char *texto;
    const char *mascara;
    const char *esperado;
};

// Each "@" takes the next character in turn. Extra text is dropped ("123456789" has only two
// slots), missing text becomes blanks, and a mask with no "@" is copied as it is.
TEST(Zformmasc, FillsTheAtSignsAndBlanksWhenTheTextRunsOut) {
    const CasoMascara casos[] = {
        {"1234", "@@:@@", "12:34"},
        {"1234", "@@/@@/@@", "12/34/  "},
        {"", "(@@)", "(  )"},
        {"123456789", "@-@", "1-2"},
        {"ab", "no slots", "no slots"},
    };
    for (const auto &c : casos) {
        char out[32];
        EXPECT_STREQ(Zformmasc(out, c.texto, c.mascara), c.esperado) << c.texto << " " << c.mascara;
    }
}

// The result can be built in place because it is written from the right, and slot k reads texto[k]
// only from positions at or before the one being written.
TEST(Zformmasc, OutMayBeTheTextItself) {
    char texto[32] = "150621";
    EXPECT_STREQ(Zformmasc(texto, texto, "@@/@@/@@"), "15/06/21");
    char curto[32] = "12";
    EXPECT_STREQ(Zformmasc(curto, curto, "<@@@@>"), "<12  >");
}

// Without seconds the time mask has only two pairs, so "123456" loses its "56". A separator of "@"
// is kept as it is, because the built-in masks mark their separator places with another character.
TEST(DatesAndTimes, UseTheRecordsSeparators) {
    char out[16];
    EXPECT_STREQ(Zformdata(out, "150621"), "15/06/21");
    EXPECT_STREQ(Zformhora(out, "1234"), "12:34");
    EXPECT_STREQ(Zformhora(out, "123456"), "12:34");

    ZFORMDEF proprio = registro_suico();
    RegistroAtivo ativo(&proprio);
    EXPECT_STREQ(Zformdata(out, "150621"), "15-06-21");
    EXPECT_STREQ(Zformhora(out, "123456"), "12h34h56");
    EXPECT_STREQ(Zeddata(150621L), "15-06-21");
    proprio.sep_data = '@';
    EXPECT_STREQ(Zformdata(out, "150621"), "15@06@21");
}

// _cria_masc fills eight characters. _inserir clamps its position into the range 0 to the text's
// length, so -5 inserts at the front and 99 at the end.
TEST(Helpers, CriaMascAndInserir) {
    char mascara[9];
    EXPECT_STREQ(_cria_masc(mascara, '@'), "@@@@@@@@");
    char texto[16] = "1234";
    EXPECT_STREQ(_inserir(texto, ',', 2), "12,34");
    EXPECT_STREQ(_inserir(texto, '[', -5), "[12,34");
    EXPECT_STREQ(_inserir(texto, ']', 99), "[12,34]");
}

}  // namespace

// These functions are compiled as C, in c_header_test.c.
extern "C" size_t pvformat_c_tamanho_janela(void);
extern "C" int pvformat_c_chamadas(char *numero, char *data, char *preload);

namespace {

// The window record has the same size in C and in C++. The return value 367 is the day number of 1
// January 1981, and the preloaded text is 1234.5 edited with one decimal.
TEST(CHeader, CompilesAsCWithTheSameWindowRecord) {
    EXPECT_EQ(pvformat_c_tamanho_janela(), sizeof(JANELA));
    char numero[32], data[16], preload[JANELA_TEXTO + 1];
    EXPECT_EQ(pvformat_c_chamadas(numero, data, preload), 367);
    EXPECT_STREQ(numero, "1.234,50");
    EXPECT_STREQ(data, "15/06/21");
    EXPECT_STREQ(preload, "1.234,5");
}

}  // namespace
