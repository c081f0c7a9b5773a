// Tests of scanfmt: each conversion, widths, blanks and literal characters, put-back and the results.
#include "pvvalue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Declared with C linkage for the last test, which expects a result of 2 and both outputs filled
// when it reads a number followed by a word.
extern "C" int pvvalue_c_le(const char *entrada, int *numero, char *texto);

namespace {

// The source: a text read through the callback, with one character of put-back.
struct Fonte {
    // The whole input handed to the callback.
    std::string texto;
    // Index of the next character le delivers; a put-back moves it back by one.
    size_t pos = 0;
    // True only right after a character was delivered, so at most one put-back follows each read.
    bool pode_devolver = false;
    // Counts refused put-backs; every test case expects it to stay 0, so scanfmt must never put
    // back twice in a row or after reaching the end.
    int devolucoes_invalidas = 0;
};
// Global because the callback receives only the put-back flag, so the source must be reachable
// without a parameter.
Fonte g_fonte;

// With devolve nonzero, undoes the last read: pos steps back one and 0 is returned. Otherwise
// returns the next byte as 0..255, or -1 at the end. On "ab", two reads give 'a' and 'b', a
// put-back sets pos to 1, and the next read gives 'b' again.
int le(int devolve) {
    if (devolve != 0) {
        if (!g_fonte.pode_devolver) {
            ++g_fonte.devolucoes_invalidas;
            return -1;
        }
        --g_fonte.pos;
        g_fonte.pode_devolver = false;
        return 0;
    }
    // Clearing the flag at the end makes a put-back after -1 count as refused, instead of stepping
    // back over a character that was never delivered.
    if (g_fonte.pos >= g_fonte.texto.size()) {
        g_fonte.pode_devolver = false;
        return -1;
    }
    g_fonte.pode_devolver = true;
    // The cast keeps bytes above 127 positive, so they cannot be confused with the -1 end marker.
    return static_cast<unsigned char>(g_fonte.texto[g_fonte.pos++]);
}

// Replaces the whole Fonte, so position, flag and counter all start fresh for each case.
void abre(const std::string &texto) { g_fonte = Fonte{texto}; }
// What scanfmt left unread, including any character it put back.
std::string resto() { return g_fonte.texto.substr(g_fonte.pos); }

// Reads 6 bytes with byte 0 as the lowest, then sign-extends from bit 47. For example, six 0xFF
// bytes give 0xFFFFFFFFFFFF; bit 47 is set, so the top 16 bits are filled and the result is -1.
int64_t unidades(const uint8_t *v) {
    uint64_t u = 0;
    for (int i = 5; i >= 0; --i) u = (u << 8) | v[i];
    if (u & UINT64_C(0x800000000000)) u |= UINT64_C(0xFFFF000000000000);
    return static_cast<int64_t>(u);
}

// Letters of the assigning conversions of a format, in order.
std::string letras(const char *format) {
    // Skips "%%", unknown letters and suppressed conversions. "%*d %5s %%" gives "s", and "%q%d"
    // gives "d".
    std::string saida;
    for (const char *f = format; *f != '\0'; ++f) {
        if (*f != '%') continue;
        ++f;
        const bool suprime = *f == '*';
        if (suprime) ++f;
        while (*f >= '0' && *f <= '9') ++f;
        if (*f == 'l') ++f;
        // A format ending in "%", "%5" or "%l" stops here, so the loop's ++f never steps past the
        // terminator.
        if (*f == '\0') break;
        if (!suprime && std::strchr("dDhoOxXcsv", *f) != nullptr) saida.push_back(*f);
    }
    return saida;
}

// One object for any conversion; each is shown as text by the letter that filled it.
struct Objeto {
    // Room for any conversion's output, including the 127 text characters plus the zero taken by
    // %s without a width.
    alignas(8) uint8_t bytes[256];
};

// 'c' shows the first byte and 's' the zero-terminated text. 'v' shows the 6-byte unit count
// followed by "u". Every other letter (d, D, h, o, O, x, X) is read as a 32-bit integer through
// memcpy.
std::string mostra(char letra, const Objeto &o) {
    switch (letra) {
    case 'c': return std::string(1, static_cast<char>(o.bytes[0]));
    case 's': return reinterpret_cast<const char *>(o.bytes);
    case 'v': return std::to_string(unidades(o.bytes)) + "u";
    default: {
        int32_t x;
        std::memcpy(&x, o.bytes, sizeof x);
        return std::to_string(x);
    }
    }
}

// retorno is scanfmt's expected result; guardados holds the texts of the assigned objects in
// order; resto is the input expected to stay unread.
struct CasoScan {
    const char *format;
    const char *entrada;
    int retorno;
    std::vector<std::string> guardados;
    const char *resto;
};

TEST(Scanning, ConversionsWidthsAndResults) {
    const CasoScan casos[] = {
        {"%d %s", "12 abc", 2, {"12", "abc"}, ""},
        {"%d", "", -1, {}, ""},
        {"%x", "0x1F", 1, {"31"}, ""},
        {"%X", "ffz", 1, {"255"}, "z"},
        {"%x", "x0xa", 1, {"10"}, ""},  // an "x" is skipped while the value is 0
        {"%x", "1x", 1, {"1"}, "x"},
        {"%d", "abc", 0, {}, "abc"},
        {"%d", "  \t-42z", 1, {"-42"}, "z"},
        {"%D", "+7", 1, {"7"}, ""},
        {"%h", "9", 1, {"9"}, ""},
        {"%ld", "2147483648", 1, {"-2147483648"}, ""},  // 32 bits, wrapping
        {"%3d", "12345", 1, {"123"}, "45"},
        {"%2d", "-123", 1, {"-1"}, "23"},  // the width counts the sign
        {"%d", "-", 1, {"0"}, ""},
        {"%o", "0778", 1, {"63"}, "8"},
        {"%O", "-17", 1, {"-15"}, ""},
        {"%c%c%c", "a b", 3, {"a", " ", "b"}, ""},
        {"%5c", "xyz", 1, {"x"}, "yz"},
        {"%*d %d", "1 2", 1, {"2"}, ""},
        {"%*d", "5", -1, {}, ""},  // nothing assigned and the input is at its end
        {"%*d", "5x", 0, {}, "x"},
        {"%d,%d", "1;2", 1, {"1"}, ";2"},
        {"%d,%d", "1,2", 2, {"1", "2"}, ""},
        {"%%%d", "%5", 1, {"5"}, ""},
        {"%%%d", "x5", 0, {}, "x5"},
        {"%d %d", "1", 1, {"1"}, ""},
        {"%d %d", "1   ", 1, {"1"}, ""},
        {"%q%d", "7", 1, {"7"}, ""},
        {"%s", "  hello world\n", 1, {"hello world\n"}, ""},
        {"%5s", "abcdefg", 1, {"abcde"}, "fg"},
        {"%s", "   ", -1, {}, ""},
        {"%v", "1234", 1, {"123400u"}, ""},  // whole units of money
        {"%v", " -5.25", 1, {"-500u"}, ".25"},
        {"%3v", "12345", 1, {"12300u"}, "45"},
        {"%d%v%s", "1 2 3", 3, {"1", "200u", "3"}, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.format) + " on \"" + c.entrada + "\"");
        const std::string tipos = letras(c.format);
        // Zeroed objects mean that a conversion storing fewer bytes than mostra reads shows only
        // what it stored. The list has one pointer more than letras counts and no null entry.
        std::vector<Objeto> objetos(tipos.size() + 1);
        std::vector<void *> ponteiros;
        for (auto &o : objetos) {
            std::memset(o.bytes, 0, sizeof o.bytes);
            ponteiros.push_back(o.bytes);
        }
        abre(c.entrada);
        EXPECT_EQ(scanfmt(le, c.format, ponteiros.data()), c.retorno);
        std::vector<std::string> guardados;
        // Only as many objects as expected texts are shown. "%d,%d" on "1;2" returns 1, so only
        // the first object is compared.
        for (size_t i = 0; i < c.guardados.size() && i < tipos.size(); ++i) {
            guardados.push_back(mostra(tipos[i], objetos[i]));
        }
        EXPECT_EQ(guardados, c.guardados);
        EXPECT_EQ(resto(), c.resto);
        EXPECT_EQ(g_fonte.devolucoes_invalidas, 0);
    }
}

TEST(Scanning, TextWithinItsWidthPlusTheZero) {
    // Filled with 'X' so the check shows that width 4 writes exactly 4 characters plus the zero
    // into these 5 bytes.
    char texto[5];
    std::memset(texto, 'X', sizeof texto);
    void *ponteiros[] = {texto, nullptr};
    abre("abcdefgh");
    EXPECT_EQ(scanfmt(le, "%4s", ponteiros), 1);
    EXPECT_STREQ(texto, "abcd");
    EXPECT_EQ(resto(), "efgh");

    // Without a width at most 127 characters are taken.
    char grande[129];
    std::memset(grande, 'X', sizeof grande);
    void *outro[] = {grande, nullptr};
    abre(std::string(300, 'z'));
    EXPECT_EQ(scanfmt(le, "%s", outro), 1);
    // From 300 characters, 127 are taken, byte 128 keeps its 'X', and 300 - 127 = 173 stay unread.
    EXPECT_EQ(std::strlen(grande), 127u);
    EXPECT_EQ(grande[128], 'X');
    EXPECT_EQ(resto().size(), 173u);
}

TEST(Scanning, NullEntryEndsTheListOfObjects) {
    int32_t a = -1;
    // Only the first object exists, so only 11 is stored and the result is 1. The other two
    // numbers are still consumed.
    void *ponteiros[] = {&a, nullptr};
    abre("11 22 33");
    EXPECT_EQ(scanfmt(le, "%d %d %d", ponteiros), 1);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(resto(), "");  // the others were read all the same

    abre("44");
    // With no list at all, the input is still consumed and the result is -1.
    EXPECT_EQ(scanfmt(le, "%d", nullptr), -1);
    EXPECT_EQ(resto(), "");
}

TEST(Scanning, AmountsAreStoredAsVALOR) {
    VALOR v;
    void *ponteiros[] = {v, nullptr};
    // The global is saved and put back because the other tests run under its earlier value. With
    // it set to 3, "-12" is stored as -12 × 1000 = -12000 units.
    const int fixo = _VALOR_fixo;
    _VALOR_fixo = 3;
    abre("-12");
    EXPECT_EQ(scanfmt(le, "%v", ponteiros), 1);
    EXPECT_EQ(unidades(v), -12000);
    _VALOR_fixo = fixo;
}

TEST(Scanning, CallersInCReadThroughTheSameInterface) {
    int numero = 0;
    char texto[128];
    EXPECT_EQ(pvvalue_c_le("  -8 palavra", &numero, texto), 2);
    EXPECT_EQ(numero, -8);
    EXPECT_STREQ(texto, "palavra");
}

}  // namespace
