// Tests of the small printf: conversions, padding and precision, edited amounts with the overflow mark, sinks
// and buffer sizes.
#include "pvvalue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

// Checks the runtime's small printf family: VALORM_sprintf, VALORM_snprintf, VALORM_vsnprintf and
// VALORM_format, which sends each character to a sink function, including the %v conversion that
// edits a VALOR with the active record and shown decimals. imprime runs one case into a buffer
// filled with 'X' and checks that the returned count equals the text length; confere runs a table
// of such cases. The fixture makes ZZdefform active and restores the previous record and the
// decimals afterwards.
extern "C" int pvvalue_c_cursor(char *saida, const char *primeiro, const char *segundo, ...);

namespace {

void grava(uint8_t *v, int64_t unidades) {
    uint64_t u = static_cast<uint64_t>(unidades);
    for (int i = 0; i < 6; ++i, u >>= 8) v[i] = static_cast<uint8_t>(u);
}

// Every test edits with the default record and decimals.
class Printing : public ::testing::Test {
protected:
    // The default record is made active explicitly, so a record left active elsewhere cannot
    // change the %v results.
    void SetUp() override {
        anterior_ = _ptrformato;
        Zformdef(&ZZdefform);
        fixo_ = _VALOR_fixo;
        centavos_ = _VALOR_centavos;
    }
    void TearDown() override {
        _ptrformato = anterior_;
        _VALOR_fixo = fixo_;
        _VALOR_centavos = centavos_;
    }

private:
    ZFORMDEF *anterior_ = nullptr;
    int fixo_ = 0;
    int centavos_ = 0;
};

// Tipo chooses which argument imprime passes; kValorNulo passes a null pointer where %v expects a
// VALOR.
enum class Tipo { kNada, kInt, kTexto, kValor, kValorNulo };

struct CasoPrint {
    const char *format;
    Tipo tipo;
    int inteiro;
    const char *texto;
    int64_t unidades;
    const char *esperado;
};

std::string imprime(const CasoPrint &c) {
    char buf[128];
    std::memset(buf, 'X', sizeof buf);
    VALOR v;
    grava(v, c.unidades);
    int n = 0;
    switch (c.tipo) {
    case Tipo::kNada: n = VALORM_sprintf(buf, c.format); break;
    case Tipo::kInt: n = VALORM_sprintf(buf, c.format, c.inteiro); break;
    case Tipo::kTexto: n = VALORM_sprintf(buf, c.format, c.texto); break;
    case Tipo::kValor: n = VALORM_sprintf(buf, c.format, v); break;
    case Tipo::kValorNulo: n = VALORM_sprintf(buf, c.format, static_cast<const void *>(nullptr)); break;
    }
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(buf));
    return buf;
}

template <size_t N>
void confere(const CasoPrint (&casos)[N]) {
    for (const auto &c : casos) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(imprime(c), c.esperado);
    }
}

// Unlike the standard printf, hex digits are upper case, precision caps numbers to their leading
// digits ("%.2d" of 12345 gives "12"), a null %s prints nothing, an unknown conversion prints its
// letter, width applies to %%, a trailing % is dropped, and '-' overrides the zero flag.
TEST_F(Printing, ConversionsPaddingAndPrecision) {
    const CasoPrint casos[] = {
        {"%5d", Tipo::kInt, 42, nullptr, 0, "   42"},
        {"%-5d|", Tipo::kInt, 42, nullptr, 0, "42   |"},
        {"%05d", Tipo::kInt, 42, nullptr, 0, "00042"},
        {"%d", Tipo::kInt, -42, nullptr, 0, "-42"},
        {"%05d", Tipo::kInt, -42, nullptr, 0, "-0042"},  // the sign stays in front of the zeros
        {"%-05d|", Tipo::kInt, -42, nullptr, 0, "-42  |"},
        {"%d", Tipo::kInt, INT_MIN, nullptr, 0, "-2147483648"},
        {"%ld", Tipo::kInt, 7, nullptr, 0, "7"},
        {"%hd", Tipo::kInt, 7, nullptr, 0, "7"},
        {"%u", Tipo::kInt, -1, nullptr, 0, "4294967295"},
        {"%o", Tipo::kInt, 8, nullptr, 0, "10"},
        {"%x", Tipo::kInt, 255, nullptr, 0, "FF"},
        {"%X", Tipo::kInt, 0xabc, nullptr, 0, "ABC"},
        {"%08x", Tipo::kInt, -1, nullptr, 0, "FFFFFFFF"},
        {"%.2d", Tipo::kInt, 12345, nullptr, 0, "12"},  // the precision caps numbers too
        {"[%c]", Tipo::kInt, 'A', nullptr, 0, "[A]"},
        {"%3c", Tipo::kInt, 'A', nullptr, 0, "  A"},
        {"%.2s", Tipo::kTexto, 0, "abcd", 0, "ab"},
        {"%6.2s|", Tipo::kTexto, 0, "abcd", 0, "    ab|"},
        {"%-6s|", Tipo::kTexto, 0, "ab", 0, "ab    |"},
        {"%.0s|", Tipo::kTexto, 0, "ab", 0, "|"},
        {"%3s", Tipo::kTexto, 0, "abcdef", 0, "abcdef"},
        {"[%s]", Tipo::kTexto, 0, nullptr, 0, "[]"},
        {"100%% %q", Tipo::kNada, 0, nullptr, 0, "100% q"},
        {"%3%", Tipo::kNada, 0, nullptr, 0, "  %"},
        {"ends in %", Tipo::kNada, 0, nullptr, 0, "ends in "},
        {"plain text", Tipo::kNada, 0, nullptr, 0, "plain text"},
        {"", Tipo::kNada, 0, nullptr, 0, ""},
    };
    confere(casos);
}

// An edit wider than the width keeps its last width - 1 characters behind a '^': the 12 characters
// of "1.234.567,89" in width 11 give "^234.567,89". The zero flag pads after the sign, and a null
// amount prints blanks of the width.
TEST_F(Printing, AmountsAreEditedAndMarkedWhenTooWide) {
    const CasoPrint casos[] = {
        {"%v", Tipo::kValor, 0, nullptr, 123456789, "1.234.567,89"},
        {"%8v", Tipo::kValor, 0, nullptr, 123456789, "^.567,89"},
        {"%12v", Tipo::kValor, 0, nullptr, 123456789, "1.234.567,89"},
        {"%11v", Tipo::kValor, 0, nullptr, 123456789, "^234.567,89"},
        {"%15v", Tipo::kValor, 0, nullptr, 123456789, "   1.234.567,89"},
        {"%-15v|", Tipo::kValor, 0, nullptr, 123456789, "1.234.567,89   |"},
        {"%4v", Tipo::kValor, 0, nullptr, -100000, "^,00"},
        {"%1v", Tipo::kValor, 0, nullptr, -100000, "^"},
        {"%.3v", Tipo::kValor, 0, nullptr, 123456789, "1.2"},
        {"%6.3v", Tipo::kValor, 0, nullptr, 123456789, "   ^67"},
        {"%09v", Tipo::kValor, 0, nullptr, -150, "-00001,50"},
        {"%v", Tipo::kValor, 0, nullptr, 0, "0,00"},
        {"[%5v]", Tipo::kValorNulo, 0, nullptr, 0, "[     ]"},
    };
    confere(casos);
}

// The currency and the trailing sign are part of the edit: "R$1.234,56-" has 11 characters, so
// width 10 gives '^' plus the last 9. One shown decimal cuts ,56 to ,5.
TEST_F(Printing, AmountsFollowTheActiveRecordAndDecimals) {
    ZFORMDEF r = ZZdefform;
    r.mostra_moeda = 1;
    r.pos_sinal = 1;
    Zformdef(&r);
    VALOR v;
    grava(v, -123456);
    char buf[64];
    VALORM_sprintf(buf, "%v|%10v", v, v);
    EXPECT_STREQ(buf, "R$1.234,56-|^1.234,56-");
    _VALOR_centavos = 1;
    VALORM_sprintf(buf, "%v", v);
    EXPECT_STREQ(buf, "R$1.234,5-");
}

// A negative width from '*' left-justifies, as with -4, and a negative precision means no
// precision, so "xyz" prints whole; 17 is the full length.
TEST_F(Printing, StarTakesWidthAndPrecisionFromTheArguments) {
    char buf[64];
    EXPECT_EQ(VALORM_sprintf(buf, "%*d|%.*s|%*d|%.*s", 5, 42, 2, "abcd", -4, 7, -1, "xyz"), 17);
    EXPECT_STREQ(buf, "   42|ab|7   |xyz");
}

TEST_F(Printing, SeveralArgumentsOfEveryKind) {
    VALOR v;
    grava(v, 250);
    char buf[128];
    const int n = VALORM_sprintf(buf, "%s %d x %v = %c%x", "item", 3, v, '#', 0x1f);
    EXPECT_STREQ(buf, "item 3 x 2,50 = #1F");
    EXPECT_EQ(n, 19);
}

// A sink that keeps what it receives and refuses after a given number of characters.
std::string g_recebido;
// -1 means the sink never refuses.
int g_recusa_apos = -1;

// The sink returns -1 to refuse once it holds g_recusa_apos characters, and 0 after keeping one.
int guarda(int carac) {
    if (g_recusa_apos >= 0 && static_cast<int>(g_recebido.size()) >= g_recusa_apos) return -1;
    g_recebido.push_back(static_cast<char>(carac));
    return 0;
}

int formata_em_sink(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = VALORM_format(guarda, format, ap);
    va_end(ap);
    return n;
}

// The return is the count sent, 6, or -1 once the sink refuses; what the sink took before that,
// "abc", stays.
TEST_F(Printing, SinkReceivesEveryCharacterAndMayAbort) {
    g_recebido.clear();
    g_recusa_apos = -1;
    EXPECT_EQ(formata_em_sink("%s=%03d\xe9", "n", 7), 6);
    EXPECT_EQ(g_recebido, "n=007\xe9");
    EXPECT_EQ(g_recebido.size(), 6u);

    g_recebido.clear();
    g_recusa_apos = 3;
    EXPECT_EQ(formata_em_sink("%s and more", "abcdef"), -1);
    EXPECT_EQ(g_recebido, "abc");
    g_recusa_apos = -1;
}

// 0xfe passed to %c must also arrive as the code 254, not as a negative value.
TEST_F(Printing, SinkSeesCharactersAsUnsignedCodes) {
    g_recebido.clear();
    g_recusa_apos = -1;
    // \xff would read as -1, the abort code, if it were passed as a signed char.
    EXPECT_EQ(formata_em_sink("a\xff%c", 0xfe), 3);
    EXPECT_EQ(g_recebido, "a\xff\xfe");
}

// Both formats are run in turn with one argument list, the second taking the arguments the first
// left, so the whole text is 9 characters.
TEST_F(Printing, ArgumentCursorIsAdvancedInPlace) {
    char buf[64];
    EXPECT_EQ(pvvalue_c_cursor(buf, "%d-", "%s/%x", 42, "abc", 255), 9);
    EXPECT_STREQ(buf, "42-abc/FF");
}

// The return is always the full length, 14, whatever the size. At most size - 1 characters plus
// the terminator are written, nothing at or past size, and a zero size with a null buffer still
// reports the length.
TEST_F(Printing, SnprintfNeverWritesPastItsSize) {
    VALOR v;
    grava(v, 123456789);
    for (size_t tamanho = 0; tamanho <= 20; ++tamanho) {
        SCOPED_TRACE(tamanho);
        char buf[32];
        std::memset(buf, 'X', sizeof buf);
        EXPECT_EQ(VALORM_snprintf(buf, tamanho, "[%v]", v), 14);
        const std::string inteiro = "[1.234.567,89]";
        if (tamanho > 0) {
            EXPECT_EQ(std::string(buf), inteiro.substr(0, tamanho - 1));
        }
        for (size_t i = tamanho; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 'X') << i;
    }
    EXPECT_EQ(VALORM_snprintf(nullptr, 0, "%5d", 1), 5);
}

// vsn packs its variadic arguments into a va_list so VALORM_vsnprintf can be called with one.
int vsn(char *buf, size_t tamanho, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = VALORM_vsnprintf(buf, tamanho, format, ap);
    va_end(ap);
    return n;
}

// The full text "abcd-1234" is 9 characters, but a size of 6 holds only five of them plus the
// terminator, leaving buf[6] untouched.
TEST_F(Printing, VsnprintfTakesAnArgumentList) {
    char buf[8];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(vsn(buf, 6, "%s-%d", "abcd", 1234), 9);
    EXPECT_STREQ(buf, "abcd-");
    EXPECT_EQ(buf[6], 'X');
}

}  // namespace
