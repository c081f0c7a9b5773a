// Tests of dynamic strings: making, growth, appending, printf of any length, reading and detaching.
#include "pvdynstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

extern "C" int pvdynstr_c_chamadas(char *saida, int tamanho);

namespace {

// A string freed at the end of the test.
struct Str {
    // The destructor frees the string even when an assertion leaves the test early.
    STRDINAM *s = nullptr;
    Str() { EXPECT_EQ(STRDINAM_cria(&s), 0); }
    ~Str() { STRDINAM_destroi(s); }
};

// Takes the whole buffer from its start and its end, so zero bytes and bytes already read are
// included.
std::string todo(const STRDINAM *s) {
    int n = -1;
    const char *t = STRDINAM_texto_e_tamanho(s, &n);
    return std::string(t, static_cast<size_t>(n));
}

TEST(Strdinam, NewStringIsEmptyWithoutBuffer) {
    Str a;
    // A new string has no buffer until its first append.
    EXPECT_EQ(a.s->buffer, nullptr);
    EXPECT_STREQ(STRDINAM_str(a.s), "");
    EXPECT_EQ(STRDINAM_tam(a.s), 0);
    int n = -1;
    EXPECT_STREQ(STRDINAM_texto_e_tamanho(a.s, &n), "");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(STRDINAM_getc(a.s), -1);
    EXPECT_EQ(STRDINAM_destaca(a.s), nullptr);
}

TEST(Strdinam, GrowsBy128OrToTheExactNeed) {
    Str a;
    ASSERT_EQ(STRDINAM_puts(a.s, "0123456789"), 0);
    EXPECT_EQ(a.s->capacidade, 128);
    ASSERT_EQ(STRDINAM_puts(a.s, std::string(300, 'x').c_str()), 0);
    EXPECT_EQ(a.s->capacidade, 311);
    // The end is 310 and the capacity 311, so one more byte needs 312 and grows by the 128 step to
    // 439.
    ASSERT_EQ(STRDINAM_putc(a.s, 'y'), 0);
    EXPECT_EQ(a.s->capacidade, 439);
    EXPECT_EQ(STRDINAM_tam(a.s), 311);
    EXPECT_EQ(a.s->buffer[311], '\0');
}

TEST(Strdinam, NullHandleAndNullTextCodes) {
    EXPECT_EQ(STRDINAM_cria(nullptr), 2);
    EXPECT_EQ(STRDINAM_puts(nullptr, "a"), 2);
    EXPECT_EQ(STRDINAM_putc(nullptr, 'a'), 2);
    EXPECT_EQ(STRDINAM_put_bloco(nullptr, "a", 1), 2);
    EXPECT_EQ(STRDINAM_printf(nullptr, "%d", 1), 2);
    // The null s is checked before outro, so this gives 2, not 5.
    EXPECT_EQ(STRDINAM_append(nullptr, nullptr), 2);
    EXPECT_EQ(STRDINAM_aloca(nullptr, 4), 2);
    EXPECT_STREQ(STRDINAM_str(nullptr), "");
    EXPECT_STREQ(STRDINAM_vs_str(nullptr), "");
    EXPECT_EQ(STRDINAM_tam(nullptr), 0);
    EXPECT_EQ(STRDINAM_peek(nullptr), -1);
    STRDINAM_destroi(nullptr);
    STRDINAM_vs_destroi(nullptr);
    STRDINAM_limpa(nullptr);

    Str a;
    EXPECT_EQ(STRDINAM_puts(a.s, nullptr), 8);
    EXPECT_EQ(STRDINAM_put_bloco(a.s, nullptr, 3), 8);
    // A negative n is refused with 8 even with real bytes.
    EXPECT_EQ(STRDINAM_put_bloco(a.s, "abc", -1), 8);
    EXPECT_EQ(STRDINAM_printf(a.s, nullptr), 8);
    EXPECT_EQ(STRDINAM_append(a.s, nullptr), 5);
    EXPECT_STREQ(STRDINAM_str(a.s), "");
}

TEST(Strdinam, BlockKeepsZerosAndTheTerminator) {
    Str a;
    ASSERT_EQ(STRDINAM_put_bloco(a.s, "a\0b", 3), 0);
    // A null source with n 0 is accepted and appends nothing.
    ASSERT_EQ(STRDINAM_put_bloco(a.s, nullptr, 0), 0);
    EXPECT_EQ(todo(a.s), std::string("a\0b", 3));
    EXPECT_EQ(a.s->buffer[3], '\0');
    EXPECT_EQ(STRDINAM_tam(a.s), 3);
}

TEST(Strdinam, PrintfAppendsTextOfAnyLength) {
    Str a;
    ASSERT_EQ(STRDINAM_printf(a.s, "[%d|%s]", 42, "x"), 0);
    const std::string longo(100000, 'L');
    // 100005 bytes is far past the 256-byte stack buffer, so this goes through the heap path.
    ASSERT_EQ(STRDINAM_printf(a.s, "%s%05d", longo.c_str(), 7), 0);
    EXPECT_EQ(todo(a.s), "[42|x]" + longo + "00007");
    ASSERT_EQ(STRDINAM_printf(a.s, "%s", ""), 0);
    EXPECT_EQ(STRDINAM_tam(a.s), 6 + 100000 + 5);
}

TEST(Strdinam, AppendsMayReadFromTheSameString) {
    Str a;
    ASSERT_EQ(STRDINAM_puts(a.s, "abc"), 0);
    // The %s argument points into a.s itself, and the text is formatted apart before the append,
    // giving "abc-abc-".
    ASSERT_EQ(STRDINAM_printf(a.s, "-%s-", STRDINAM_str(a.s)), 0);
    EXPECT_STREQ(STRDINAM_str(a.s), "abc-abc-");
    ASSERT_EQ(STRDINAM_puts(a.s, STRDINAM_str(a.s) + 4), 0);  // forces a growth past 128 below
    const std::string grande(200, 'g');
    // 212 bytes now: the capacity went from 128 to 256, and the next printf of 212 bytes uses the
    // heap path and grows the buffer to 425.
    ASSERT_EQ(STRDINAM_puts(a.s, grande.c_str()), 0);
    ASSERT_EQ(STRDINAM_printf(a.s, "%s", STRDINAM_str(a.s)), 0);
    const std::string uma = "abc-abc-abc-" + grande;
    EXPECT_EQ(todo(a.s), uma + uma);
    // Appending a string to itself copies 424 bytes while the buffer is being moved to a larger
    // one.
    ASSERT_EQ(STRDINAM_append(a.s, a.s), 0);
    EXPECT_EQ(todo(a.s), uma + uma + uma + uma);
}

TEST(Strdinam, AppendTakesTheWholeOtherTextFromItsStart) {
    Str a, b;
    ASSERT_EQ(STRDINAM_puts(a.s, "x"), 0);
    ASSERT_EQ(STRDINAM_puts(b.s, "hello"), 0);
    // b's read position moves past 'h', yet the append still copies "hello" from b's buffer start.
    EXPECT_EQ(STRDINAM_getc(b.s), 'h');
    ASSERT_EQ(STRDINAM_append(a.s, b.s), 0);
    EXPECT_STREQ(STRDINAM_str(a.s), "xhello");
    Str vazio;
    ASSERT_EQ(STRDINAM_append(a.s, vazio.s), 0);
    EXPECT_STREQ(STRDINAM_str(a.s), "xhello");
}

TEST(Strdinam, MadeAndFilledOrNotMadeAtAll) {
    STRDINAM *s = nullptr;
    ASSERT_EQ(STRDINAM_cria_inic(&s, "abc"), 0);
    EXPECT_STREQ(STRDINAM_str(s), "abc");
    STRDINAM_ptr_destroi(&s);
    EXPECT_EQ(s, nullptr);

    ASSERT_EQ(STRDINAM_cria_printf(&s, "%s=%d", "n", -5), 0);
    EXPECT_STREQ(STRDINAM_str(s), "n=-5");
    STRDINAM_ptr_destroi(&s);

    // The dummy value shows that a failed fill sets s back to NULL after freeing what was made.
    s = reinterpret_cast<STRDINAM *>(1);
    EXPECT_EQ(STRDINAM_cria_inic(&s, nullptr), 8);
    EXPECT_EQ(s, nullptr);
    s = reinterpret_cast<STRDINAM *>(1);
    EXPECT_EQ(STRDINAM_cria_printf(&s, nullptr), 8);
    EXPECT_EQ(s, nullptr);
    STRDINAM_ptr_destroi(nullptr);
}

TEST(Strdinam, StreamReadingMovesTheReadPosition) {
    Str a;
    ASSERT_EQ(STRDINAM_puts(a.s, "abcdef"), 0);
    EXPECT_EQ(STRDINAM_peek(a.s), 'a');
    EXPECT_EQ(STRDINAM_getc(a.s), 'a');
    EXPECT_STREQ(STRDINAM_str(a.s), "bcdef");
    // get_bloco writes no terminator, so the block starts zeroed for the STREQ below.
    char bloco[8] = {};
    EXPECT_EQ(STRDINAM_get_bloco(a.s, bloco, 3), 3);
    EXPECT_STREQ(bloco, "bcd");
    EXPECT_EQ(STRDINAM_disponiveis(a.s), 2);
    EXPECT_EQ(STRDINAM_get_bloco(a.s, bloco, 10), 2);
    EXPECT_EQ(STRDINAM_get_bloco(a.s, bloco, 10), 0);
    EXPECT_EQ(STRDINAM_getc(a.s), -1);
    EXPECT_EQ(STRDINAM_disponiveis(a.s), 0);
    STRDINAM_rewind(a.s);
    // Rewind shows all 6 bytes again.
    EXPECT_EQ(STRDINAM_tam(a.s), 6);

    const int capacidade = a.s->capacidade;
    // Clearing empties the text but keeps the capacity.
    STRDINAM_limpa(a.s);
    EXPECT_STREQ(STRDINAM_str(a.s), "");
    EXPECT_EQ(a.s->capacidade, capacidade);
}

TEST(Strdinam, HighBytesReadAsPositiveCodes) {
    Str a;
    ASSERT_EQ(STRDINAM_putc(a.s, 0x1E9), 0);  // the low byte is stored
    // The byte 0xE9 reads as 233, not as a negative char.
    EXPECT_EQ(STRDINAM_peek(a.s), 0xE9);
}

TEST(Strdinam, SkippingWhiteSpace) {
    Str a;
    ASSERT_EQ(STRDINAM_puts(a.s, " \t\r\n x y "), 0);
    EXPECT_STREQ(STRDINAM_pulando_brancos(a.s), "x y ");
    EXPECT_STREQ(STRDINAM_pulando_brancos(nullptr), "");
}

TEST(Strdinam, DetachHandsOverTheTextFromTheReadPosition) {
    Str a;
    ASSERT_EQ(STRDINAM_puts(a.s, "head:body"), 0);
    char lixo[5];
    ASSERT_EQ(STRDINAM_get_bloco(a.s, lixo, 5), 5);
    // The read position is 5, so the detached text is "body" and the string is reusable
    // afterwards.
    char *texto = STRDINAM_destaca(a.s);
    ASSERT_NE(texto, nullptr);
    EXPECT_STREQ(texto, "body");
    STRDINAM_libera_memoria(texto);
    EXPECT_EQ(a.s->buffer, nullptr);
    EXPECT_EQ(STRDINAM_tam(a.s), 0);
    ASSERT_EQ(STRDINAM_puts(a.s, "again"), 0);
    EXPECT_STREQ(STRDINAM_str(a.s), "again");
}

TEST(Strdinam, AllocSetsTheExactCapacityAndCutsALongerText) {
    Str a;
    // On a string without a buffer this allocates exactly 40, and a 10-byte puts then fits without
    // a growth step.
    ASSERT_EQ(STRDINAM_aloca(a.s, 40), 0);
    EXPECT_EQ(a.s->capacidade, 40);
    EXPECT_STREQ(STRDINAM_str(a.s), "");
    ASSERT_EQ(STRDINAM_puts(a.s, "0123456789"), 0);
    EXPECT_EQ(a.s->capacidade, 40);
    ASSERT_EQ(STRDINAM_aloca(a.s, 4), 0);
    EXPECT_EQ(a.s->capacidade, 4);
    EXPECT_STREQ(STRDINAM_str(a.s), "0123");
    ASSERT_EQ(STRDINAM_aloca(a.s, -3), 0);
    EXPECT_EQ(a.s->capacidade, 0);
    EXPECT_STREQ(STRDINAM_str(a.s), "");
}

TEST(Strdinam, SecretTextIsWipedWhenCleared) {
    Str a;
    STRDINAM_salva_opcoes(a.s, STRDINAM_OPC_APAGA);
    ASSERT_EQ(STRDINAM_puts(a.s, "senha"), 0);
    // 205 bytes pass the first 128, so the secret string grows by copy.
    ASSERT_EQ(STRDINAM_puts(a.s, std::string(200, 's').c_str()), 0);  // grown by copy, the old one wiped
    ASSERT_EQ(STRDINAM_printf(a.s, "%s", "!"), 0);
    EXPECT_EQ(todo(a.s), "senha" + std::string(200, 's') + "!");
    // The buffer pointer is kept before clearing; limpa keeps that buffer, so its 206 bytes can
    // still be read to check they were zeroed.
    const char *buffer = a.s->buffer;
    const int fim = a.s->fim;
    STRDINAM_limpa(a.s);
    for (int i = 0; i < fim; ++i) ASSERT_EQ(buffer[i], '\0') << i;
}

TEST(Strdinam, UsableFromC) {
    char saida[16];
    // 6 is the length of "n=7;ab", which fits the 16-byte buffer.
    EXPECT_EQ(pvdynstr_c_chamadas(saida, sizeof saida), 6);
    EXPECT_STREQ(saida, "n=7;ab");
}

}  // namespace
