// The handle and the sale: supported types, the start of a sale with its item lists, item entry and the list
// search, the log line, the word wrap and the parameters.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "promo_teste.h"

namespace {

using namespace promoteste;

TEST(Sessao, SupportedTypes) {
    const struct {
        int tipo;
        bool todos;  // served by every build (else not by the pin-code build)
        bool servido;
    } casos[] = {
        {0, true, false},  {1, false, true}, {2, false, true}, {3, false, true}, {4, true, false},
        {9, true, false},  {10, true, true}, {15, true, true}, {19, true, true}, {20, true, false},
        {-1, true, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(PROMOPUB_tipo_suportado(c.tipo), c.servido && (c.todos || !kSoPin) ? 1 : 0);
    }
}

TEST(Sessao, HandleAndStartOfASale) {
    // The handle starts with non-zero values so that the test shows cria clearing both fields and
    // returning the same pointer.
    PROMOPUB h = {reinterpret_cast<void *>(0x1), 99};
    EXPECT_EQ(PROMOPUB_cria(&h), &h);
    EXPECT_EQ(h.contexto, nullptr);
    EXPECT_EQ(h.tamanho, 0u);

    // No participation list, or one without a whole record: the sale does not start and h holds nothing.
    EXPECT_EQ(PROMOPUB_inicializou(&h, 10), 0);
    EXPECT_EQ(h.contexto, nullptr);
    // The list file follows the type: type 10 reads PINCZ00P.CFG, and below, type 13 reads
    // PINCZ03P.CFG and type 19 reads PINCZ09P.CFG.
    grava("PINCZ00P.CFG", std::string(7, '\x01'));
    EXPECT_EQ(PROMOPUB_inicializou(&h, 10), 0);
    EXPECT_EQ(h.contexto, nullptr);

    // A single record is enough to start. The reported size is then larger than kTamTexto, so the
    // context holds more than the text buffer.
    grava_lista("PINCZ00P.CFG", {5});
    ASSERT_EQ(PROMOPUB_inicializou(&h, 10), 1);
    EXPECT_NE(h.contexto, nullptr);
    EXPECT_GT(h.tamanho, kTamTexto);
    // A type the build does not serve releases what h held.
    EXPECT_EQ(PROMOPUB_inicializou(&h, 20), 0);
    EXPECT_EQ(h.contexto, nullptr);
    EXPECT_EQ(h.tamanho, 0u);

    ASSERT_EQ(PROMOPUB_inicializou(&h, 10), 1);
    ASSERT_EQ(PROMOPUB_inicializou(&h, 10), 1);  // the earlier context is released first
    // destroi empties the handle. Calling it again on the emptied handle or with null must do
    // nothing, and cria on null returns null.
    PROMOPUB_destroi(&h);
    EXPECT_EQ(h.contexto, nullptr);
    EXPECT_EQ(h.tamanho, 0u);
    PROMOPUB_destroi(&h);
    PROMOPUB_destroi(nullptr);
    EXPECT_EQ(PROMOPUB_cria(nullptr), nullptr);
}

// Only cria has run, so there is no context: every getter returns 0 or an empty string, the
// setters change nothing, and parameter 1 alone still reads 1.
TEST(Sessao, EveryCallWithoutAContext) {
    PROMOPUB h;
    PROMOPUB_cria(&h);
    EXPECT_EQ(PROMOPUB_item_entra(&h, 0, 0, "5"), 0);
    EXPECT_EQ(PROMOPUB_aplicou(&h, 1, 2, 3, "1", valor(100)), 0);
    EXPECT_EQ(PROMOPUB_tem_sugestao(&h, "1", valor(100)), 0);
    EXPECT_EQ(PROMOPUB_pega_resultado(&h), 0);
    EXPECT_EQ(PROMOPUB_ajusta_texto(&h, 10), 0);
    PROMOPUB_guarda_cliente(&h, "x");
    PROMOPUB_tipo_venda(&h, 1);
    EXPECT_STREQ(PROMOPUB_aponta_texto(&h), "");
    EXPECT_STREQ(PROMOPUB_aponta_regmov(&h), "");
#if !defined(TESTE_PROMO1)
    EXPECT_STREQ(PROMOPUB_aponta_especifico(&h), "");
    EXPECT_STREQ(PROMOPUB_qr_aponta_qrcode(&h), "");
    EXPECT_STREQ(PROMOPUB_qr_aponta_texto_antes(&h), "");
    EXPECT_STREQ(PROMOPUB_qr_aponta_texto_depois(&h), "");
    EXPECT_STREQ(PROMOPUB_qr_aponta_texto_confirmacao(&h), "");
#endif
    // The buffer is filled with 'x' so that only a zero written at b[0] passes; the next call
    // shows that a null buffer is accepted.
    char b[8] = "xxxxxxx";
    PROMOPUB_pega_linha_a_logar(&h, b, 5);
    EXPECT_STREQ(b, "");
    PROMOPUB_pega_linha_a_logar(&h, nullptr, 5);
    for (int n : {0, 1, 2, 3, 11, 12}) EXPECT_EQ(PROMOPUB_pega_parametro(&h, n), n == 1 ? 1 : 0) << n;
}

// Codes found and not found in sorted lists of 1 to 9 records: every record, and the codes around each.
TEST(Listas, SearchFindsEveryRecordAndNothingBetween) {
    // For n records the codes are 100, 110 and so on, and every code from 90 to one past the last
    // is tried. For example, n = 3 holds 100, 110 and 120, and of 90 to 130 only those three
    // enter. Lengths 1 to 9 cover both odd and even list sizes.
    for (size_t n = 1; n <= 9; ++n) {
        std::vector<uint64_t> codigos;
        for (size_t i = 0; i < n; ++i) codigos.push_back(100 + 10 * i);
        grava_lista("PINCZ03P.CFG", codigos);
        Venda v;
        ASSERT_TRUE(v.inicia(13));
        for (uint64_t c = 90; c <= 100 + 10 * n; ++c) {
            const bool esta = c >= 100 && c < 100 + 10 * n && c % 10 == 0;
            EXPECT_EQ(v.entra(c), esta ? 1 : 0) << n << " records, code " << c;
        }
    }
}

// P is the participation list, E the exclusion list, M the special list and N the second exclusion
// list. For example, in the case "excluded", 20 is in both P and E, so libpvpromo and
// libpvpromopin give 0, while libpvpromo1, reading P alone, gives 1.
TEST(Listas, ParticipationExclusionAndSpecialLists) {
    const struct {
        const char *nome;
        std::vector<uint64_t> p, e, m, n;
        uint64_t codigo;
        int entra;        // libpvpromo
        int entra_antigo; // libpvpromo1: the participation list alone, no all-items marker
        int entra_pin;    // libpvpromopin: also the "N" list
    } casos[] = {
        {"one record, the same code", {42}, {}, {}, {}, 42, 1, 1, 1},
        {"one record, another code", {42}, {}, {}, {}, 43, 0, 0, 0},
        {"all-items marker", {kTodos}, {}, {}, {}, 7, 1, 0, 1},
        {"marker, the marker's own code", {kTodos}, {}, {}, {}, kTodos, 1, 1, 1},
        {"excluded", {10, 20, 30}, {20}, {}, {}, 20, 0, 1, 0},
        {"exclusion list of every item", {10, 20, 30}, {kTodos}, {}, {}, 30, 0, 1, 0},
        {"not in the exclusion list", {10, 20, 30}, {20}, {}, {}, 30, 1, 1, 1},
        {"second exclusion list", {10, 20, 30}, {}, {}, {10}, 10, 1, 1, 0},
        {"code above the last", {10, 20, 30}, {}, {}, {}, 31, 0, 0, 0},
        {"largest code", {10, UINT64_MAX}, {}, {}, {}, UINT64_MAX, 1, 1, 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // E and N are written only when a case has them, so all four files are removed first and
        // no list from an earlier case stays in place.
        for (const char *nome : {"PINCZ01P.CFG", "PINCZ01E.CFG", "PINCZ01M.CFG", "PINCZ01N.CFG"}) std::remove(nome);
        grava_lista("PINCZ01P.CFG", c.p);
        if (!c.e.empty()) grava_lista("PINCZ01E.CFG", c.e);
        if (!c.n.empty()) grava_lista("PINCZ01N.CFG", c.n);
        Venda v;
        ASSERT_TRUE(v.inicia(11));
        EXPECT_EQ(v.entra(c.codigo), kAntigo ? c.entra_antigo : kSoPin ? c.entra_pin : c.entra);
    }
}

// The list holds 0, 12 and a 13-digit code, and each text counts as its leading digits after
// spaces. "12abc" and "12.99" read as 12, a leading zero is dropped, and texts with no digits,
// empty texts and null enter because 0 is in the list.
TEST(Listas, CodesAreReadAsTheirLeadingDigits) {
    grava_lista("PINCZ02P.CFG", {0, 12, 7891000100103});
    Venda v;
    ASSERT_TRUE(v.inicia(12));
    const struct {
        const char *texto;
        int entra;
    } casos[] = {
        {"12", 1}, {"  12", 1}, {"12abc", 1}, {"12.99", 1}, {"abc", 1}, {"", 1}, {nullptr, 1},
        {"7891000100103", 1}, {"07891000100103", 1}, {"13", 0}, {"-12", 1},
    };
    for (const auto &c : casos) EXPECT_EQ(v.entra(c.texto), c.entra) << (c.texto ? c.texto : "null");
}

// The special items count for the special bonus only when they take part.
TEST(Listas, SpecialItemsCountWhenTheyTakePart) {
    grava_lista("PINCZ04P.CFG", {1, 2, 3, 4});
    grava_lista("PINCZ04E.CFG", {4});
    grava_lista("PINCZ04M.CFG", {2, 3, 4});
    grava_campanha(4, {{"QTDE_DIVISOR", "1"}, {"FIXO_ESPECIAL", "10"}, {"DIVISOR_ESPECIAL", "1"}});
    Venda v;
    ASSERT_TRUE(v.inicia(14));
    EXPECT_EQ(v.entra(1), 1);
    EXPECT_EQ(v.entra(2), 1);
    EXPECT_EQ(v.entra(3), 1);
    // Item 4 is in the exclusion list, so it stays out, except in libpvpromo1, which reads the
    // participation list alone.
    EXPECT_EQ(v.entra(4), kAntigo ? 1 : 0);
    // In libpvpromo1 the special items add nothing, so the total is the 3 items alone.
    ASSERT_EQ(v.aplicou(1000, "3"), 1);
    // 3 items, 2 special ones taking part: 3 + 10 + 2 / 1.
    EXPECT_EQ(total_do_regmov(v.regmov()), kAntigo ? 3 : 15);
}

// After the file is cut to 8 bytes only 10 still enters. Code 40, found before the cut, is not
// kept from the first read, and 5, below every code, stays out.
TEST(Listas, AFailedReadHoldsNothing) {
    grava_lista("PINCZ05P.CFG", {10, 20, 30, 40, 50});
    Venda v;
    ASSERT_TRUE(v.inicia(15));
    EXPECT_EQ(v.entra(40), 1);
    // The file loses its records while the sale holds it open: reading them fails.
    ASSERT_EQ(truncate("PINCZ05P.CFG", 8), 0);
    EXPECT_EQ(v.entra(10), 1);
    EXPECT_EQ(v.entra(40), 0);
    EXPECT_EQ(v.entra(5), 0);
}

// With NIVEL_LOG at 11, the apply step leaves the log line "PINCZ(6)=30." even though aplicou
// returns 0. Each copy writes at most the given length and then a zero.
TEST(Texto, LogLineCopiesAtMostTheLengthAndAZero) {
    grava_lista("PINCZ06P.CFG", {1});
    grava_campanha(6, {{"QTDE", "5"}, {"QTDE_DIVISOR", "1"}, {"NIVEL_LOG", "11"}});
    Venda v;
    ASSERT_TRUE(v.inicia(16));
    char b[16];
    std::memset(b, 'x', sizeof b);
    PROMOPUB_pega_linha_a_logar(v.h(), b, 10);
    EXPECT_STREQ(b, "");  // no line yet
    ASSERT_EQ(v.aplicou(100, "1"), 0);
    ASSERT_EQ(v.texto(), "PINCZ(6)=30.");
    std::memset(b, 'x', sizeof b);
    PROMOPUB_pega_linha_a_logar(v.h(), b, 10);
    // With a length of 10, the first 10 characters and a zero are written, 11 bytes in all, and
    // b[11] keeps its 'x'.
    EXPECT_EQ(std::string(b, 11), std::string("PINCZ(6)=3") + '\0');
    EXPECT_EQ(b[11], 'x');
    std::memset(b, 'x', sizeof b);
    PROMOPUB_pega_linha_a_logar(v.h(), b, 14);
    // With a length of 14, the 12 characters are followed by zeros up to b[14]: the rest of the
    // length is filled with zeros, and one more zero ends it.
    EXPECT_EQ(std::string(b, 15), std::string("PINCZ(6)=30.\0\0\0", 15));
    PROMOPUB_pega_linha_a_logar(v.h(), b, 0);
    EXPECT_STREQ(b, "");
    // The line stays until the next start of a sale.
    ASSERT_TRUE(v.inicia(16));
    PROMOPUB_pega_linha_a_logar(v.h(), b, 10);
    EXPECT_STREQ(b, "");
}

// ajusta_texto turns spaces into line breaks so that no line passes the width, and returns the
// number of lines. A longer word is not split but counts once per width it fills: 25 A's at width
// 10 count as 3 lines, and "A BCDEFGHIJ" at width 5 counts as 1 + 2. A final line break adds no
// line.
TEST(Texto, WordWrapInPlace) {
    grava_lista("PINCZ07P.CFG", {1});
    Venda v;
    ASSERT_TRUE(v.inicia(17));
    const std::string palavra(25, 'A');
    const struct {
        std::string texto;
        int largura;
        std::string quebrado;
        int linhas;
    } casos[] = {
        {"AAAA BBBB CCCC", 6, "AAAA\nBBBB\nCCCC", 3},
        {"AAAA BBBB\n", 40, "AAAA BBBB\n", 1},
        {palavra, 10, palavra, 3},
        {"", 10, "", 0},
        {"\n\n", 10, "\n\n", 2},
        {"AAAAAA\nBB", 6, "AAAAAA\nBB", 2},
        {"A BCDEFGHIJ", 5, "A\nBCDEFGHIJ", 3},
        {" ABCDEFG", 3, " ABCDEFG", 3},
        {"Voc\xEA j\xE1 ganhou um cupom.", 12, "Voc\xEA j\xE1\nganhou um\ncupom.", 3},
        // A width of 0 makes every character a line of its own, after an empty first one.
        {"AB CD", 0, "AB CD", 6},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        std::strcpy(PROMOPUB_aponta_texto(v.h()), c.texto.c_str());
        EXPECT_EQ(PROMOPUB_ajusta_texto(v.h(), c.largura), c.linhas);
        EXPECT_EQ(v.texto(), c.quebrado);
    }
}

// Type 18 reports 1 for parameters 1 and 2 and 0 for any other number. Type 1, outside the
// pin-code build, reports 1 for parameter 1 and 0 for parameter 2.
TEST(Parametros, NumbersOneAndTwo) {
    grava_lista("PINCZ08P.CFG", {1});
    Venda v;
    ASSERT_TRUE(v.inicia(18));
    EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), 1), 1);
    EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), 2), 1);
    for (int n : {0, 3, 11, 12, -1}) EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), n), 0) << n;
    if (!kSoPin) {
        grava_lista("NESTLEPR.CFG", {1});
        ASSERT_TRUE(v.inicia(1));
        EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), 1), 1);
        EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), 2), 0);
    }
}

}  // namespace
