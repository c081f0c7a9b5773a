// Fields and conditions built by calls: storing, comparing with a line, writing into a line, operators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "pvtextfilter.h"

namespace {

// A field that frees itself.
struct Campo {
    FILTXTCPO c;
    // The store's result is ignored: a store that fails leaves the field empty, and the tests
    // check that state rather than a return value.
    Campo(int coluna, const char *texto, int tamanho = 0) {
        FILTXTCPO_cria(&c);
        FILTXTCPO_armazena(&c, coluna, texto, tamanho);
    }
    ~Campo() { FILTXTCPO_destroi(&c); }
};

// A length of 2 takes "AB" from column 3, while -1 (any length of 0 or less) copies all 6
// characters.
TEST(FieldStore, CopiesTheGivenLengthOrTheWholeText) {
    Campo parte(3, "ABCDEF", 2);
    EXPECT_EQ(FILTXTCPO_ocupado(&parte.c), 1);
    EXPECT_EQ(parte.c.coluna, 3);
    EXPECT_EQ(std::string(parte.c.texto, parte.c.tamanho), "AB");

    Campo tudo(0, "ABCDEF", -1);
    EXPECT_EQ(tudo.c.tamanho, 6);
    EXPECT_STREQ(tudo.c.texto, "ABCDEF");
}

// The copy stops at the text's terminating zero, so a length of 50 on "AB" stores 2 characters.
TEST(FieldStore, NeverReadsPastTheTextsEnd) {
    Campo c(0, "AB", 50);
    EXPECT_EQ(c.c.tamanho, 2);
    EXPECT_STREQ(c.c.texto, "AB");
}

// A failing store does not just leave the field alone: the first one empties the field that held
// "XY", and the later ones keep it empty with a null text.
TEST(FieldStore, EmptyNullOrNegativeColumnLeavesItEmpty) {
    Campo c(2, "XY");
    ASSERT_EQ(FILTXTCPO_ocupado(&c.c), 1);
    EXPECT_EQ(FILTXTCPO_armazena(&c.c, 2, "", 0), 0);
    EXPECT_EQ(FILTXTCPO_ocupado(&c.c), 0);
    EXPECT_EQ(FILTXTCPO_armazena(&c.c, 2, nullptr, 3), 0);
    EXPECT_EQ(FILTXTCPO_armazena(&c.c, -1, "XY", 0), 0);
    EXPECT_EQ(FILTXTCPO_ocupado(&c.c), 0);
    EXPECT_EQ(c.c.texto, nullptr);
}

TEST(FieldStore, FreeingEmptiesTheField) {
    Campo c(1, "Z");
    FILTXTCPO_libera_memoria(&c.c);
    EXPECT_EQ(FILTXTCPO_ocupado(&c.c), 0);
    EXPECT_EQ(c.c.texto, nullptr);
    EXPECT_EQ(c.c.tamanho, 0);
}

// One comparison case: the field's column and text, the two lines read, the case flag and the
// expected FILTXT_CMP_* result.
struct CasoCompara {
    int coluna;
    const char *texto;
    const char *linha;
    const char *linha2;
    int sem_caso;
    int esperado;
};

// Lets gtest name a failing case; linha is tested for null because one case passes a null line.
void PrintTo(const CasoCompara &k, std::ostream *os) {
    *os << k.coluna << " '" << k.texto << "' in '" << (k.linha ? k.linha : "(null)") << "'";
}

class FieldCompare : public ::testing::TestWithParam<CasoCompara> {};

TEST_P(FieldCompare, ReadsTheLineThenTheSecondLine) {
    const CasoCompara &k = GetParam();
    Campo c(k.coluna, k.texto);
    EXPECT_EQ(FILTXTCPO_compara(&c.c, k.linha, k.linha2, k.sem_caso), k.esperado);
}

// Traces: "CD" at column 2 of "ABCDE" matches. For "ab" against "AB", the line's 'A' (65) is below
// 'a' (97), giving MENOR. "\xE9" beats "A", so bytes compare as unsigned. "AB\n" ends at its line
// feed, so columns 2 and 3 come from "..XYZ". Column 5 lies past both "ABC" and "AB". "BCD"
// matches "BC" and then the line runs out, giving absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldCompare,
    ::testing::Values(CasoCompara{0, "AB", "ABC", nullptr, 0, FILTXT_CMP_IGUAL},
                      CasoCompara{2, "CD", "ABCDE", "", 0, FILTXT_CMP_IGUAL},
                      CasoCompara{0, "AB", "AC", nullptr, 0, FILTXT_CMP_MAIOR},
                      CasoCompara{0, "AB", "AA", nullptr, 0, FILTXT_CMP_MENOR},
                      CasoCompara{0, "ab", "AB", nullptr, 0, FILTXT_CMP_MENOR},
                      CasoCompara{0, "ab", "AB", nullptr, 1, FILTXT_CMP_IGUAL},
                      CasoCompara{0, "A", "\xE9", nullptr, 0, FILTXT_CMP_MAIOR},
                      // The line ends at its line feed; the second line supplies what lies beyond.
                      CasoCompara{2, "XY", "AB\n", "..XYZ", 0, FILTXT_CMP_IGUAL},
                      CasoCompara{1, "BX", "AB\r\n", "..X", 0, FILTXT_CMP_IGUAL},
                      CasoCompara{5, "A", "ABC", "AB", 0, FILTXT_CMP_AUSENTE},
                      CasoCompara{1, "BCD", "ABC", nullptr, 0, FILTXT_CMP_AUSENTE},
                      // A difference met before the lines end decides.
                      CasoCompara{1, "AXYZ", "ABC", nullptr, 0, FILTXT_CMP_MAIOR},
                      CasoCompara{0, "A", nullptr, nullptr, 0, FILTXT_CMP_AUSENTE}));

// A field that was only made, never stored, has no text, so any line gives FILTXT_CMP_AUSENTE.
TEST(FieldCompareEmpty, AnEmptyFieldIsAbsent) {
    FILTXTCPO c;
    FILTXTCPO_cria(&c);
    EXPECT_EQ(FILTXTCPO_compara(&c, "ABC", nullptr, 0), FILTXT_CMP_AUSENTE);
}

// One write case: the field, the starting line, the buffer size given to FILTXTCPO_modifica, the
// second line, and the line expected afterwards.
struct CasoModifica {
    const char *nome;
    int coluna;
    const char *texto;
    const char *linha;
    int tamanho_buffer;
    const char *linha2;
    const char *esperado;
};

void PrintTo(const CasoModifica &k, std::ostream *os) { *os << k.nome; }

class FieldWrite : public ::testing::TestWithParam<CasoModifica> {};

// The 64-byte array is filled with '#' first. Bytes from the larger of the given size and the
// original string's end onwards must stay '#'. For example, with size 6 and "ABCD", bytes 6 to 63
// are checked.
TEST_P(FieldWrite, StaysInsideTheBuffer) {
    const CasoModifica &k = GetParam();
    Campo c(k.coluna, k.texto);
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    std::memcpy(buf, k.linha, std::strlen(k.linha) + 1);
    FILTXTCPO_modifica(&c.c, buf, k.tamanho_buffer, k.linha2);
    EXPECT_STREQ(buf, k.esperado);
    const size_t primeiro_livre = std::max(static_cast<size_t>(k.tamanho_buffer), std::strlen(k.linha) + 1);
    for (size_t i = primeiro_livre; i < sizeof buf; ++i) ASSERT_EQ(buf[i], '#') << "byte " << i << " written";
}

// Traces: column 10 past "ABCD" fills columns 4 to 9 from the second line ("456789") before "XY".
// The second line "0123" cannot reach column 10, so nothing changes. A size of 6 holds 5
// characters and the zero, so "W" is dropped. Column 10 plus "XY" needs more than 10 bytes, so
// nothing is written. With size 7, "ABCXY\n" and its zero fill the buffer, so "Z" gives way to the
// kept line feed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldWrite,
    ::testing::Values(
        CasoModifica{"Overwrite", 1, "XY", "ABCD", 64, nullptr, "AXYD"},
        CasoModifica{"ExtendsAtTheEnd", 3, "XYZ", "ABCD", 64, nullptr, "ABCXYZ"},
        CasoModifica{"GapFromTheSecondLine", 10, "XY", "ABCD", 64, "0123456789", "ABCD456789XY"},
        CasoModifica{"GapTheSecondLineCannotFill", 10, "XY", "ABCD", 64, "0123", "ABCD"},
        CasoModifica{"TextCutAtTheBuffer", 2, "XYZW", "ABCD", 6, nullptr, "ABXYZ"},
        CasoModifica{"GapBeyondTheBuffer", 10, "XY", "ABCD", 10, "0123456789", "ABCD"},
        CasoModifica{"LineFeedFollowsTheLongerLine", 4, "XY", "ABCD\n", 64, nullptr, "ABCDXY\n"},
        CasoModifica{"CarriageReturnLineFeedKept", 3, "XYZ", "ABCD\r\n", 64, nullptr, "ABCXYZ\r\n"},
        CasoModifica{"LineEndCountsAgainstTheBuffer", 3, "XYZ", "ABCD\n", 7, nullptr, "ABCXY\n"},
        CasoModifica{"InsideALineWithItsEnd", 0, "Z", "ABCD\n", 64, nullptr, "ZBCD\n"}),
    [](const ::testing::TestParamInfo<CasoModifica> &i) { return std::string(i.param.nome); });

// One operator case: the operator word, the line and the expected result of FILTXTCOND_verdadeira.
struct CasoOperador {
    int operador;
    const char *linha;
    int esperado;
};

void PrintTo(const CasoOperador &k, std::ostream *os) { *os << "operator " << k.operador << " on '" << k.linha << "'"; }

class ConditionOperator : public ::testing::TestWithParam<CasoOperador> {};

// The field sits at column 1 with text "M", so each line's second character is compared with 'M';
// there is no second line.
TEST_P(ConditionOperator, HoldsAsItsComparisonSays) {
    const CasoOperador &k = GetParam();
    FILTXTCOND cond;
    FILTXTCOND_cria(&cond);
    FILTXTCOND_armazena(&cond, k.operador, 1, "M", 0);
    EXPECT_EQ(FILTXTCOND_verdadeira(&cond, k.linha, nullptr), k.esperado);
    FILTXTCOND_destroi(&cond);
}

// "A" has no column 1, so the comparison is absent and both "!" and "<" are false. Operator 9 is
// unknown and never holds, while FILTXT_OP_SEMPRE holds even on "".
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionOperator,
    ::testing::Values(
        CasoOperador{FILTXT_OP_NENHUM, "AM", 0}, CasoOperador{FILTXT_OP_SEMPRE, "", 1},
        CasoOperador{FILTXT_OP_IGUAL, "AM", 1}, CasoOperador{FILTXT_OP_IGUAL, "AN", 0},
        CasoOperador{FILTXT_OP_DIFERENTE, "AN", 1}, CasoOperador{FILTXT_OP_DIFERENTE, "AM", 0},
        CasoOperador{FILTXT_OP_MAIOR, "AN", 1}, CasoOperador{FILTXT_OP_MAIOR, "AM", 0},
        CasoOperador{FILTXT_OP_MAIOR_IGUAL, "AM", 1}, CasoOperador{FILTXT_OP_MAIOR_IGUAL, "AL", 0},
        CasoOperador{FILTXT_OP_MENOR, "AL", 1}, CasoOperador{FILTXT_OP_MENOR, "AM", 0},
        CasoOperador{FILTXT_OP_MENOR_IGUAL, "AM", 1}, CasoOperador{FILTXT_OP_MENOR_IGUAL, "AN", 0},
        CasoOperador{FILTXT_OP_IGUAL | FILTXT_SEM_CASO, "am", 1}, CasoOperador{FILTXT_OP_IGUAL, "am", 0},
        // A line too short to compare satisfies no comparing operator.
        CasoOperador{FILTXT_OP_DIFERENTE, "A", 0}, CasoOperador{FILTXT_OP_MENOR, "A", 0},
        CasoOperador{9, "AM", 0}));

// Trace: "TOTAL" matches at column 0. "***" then covers "12," from column 6, and "t" replaces the
// first letter, giving "tOTAL ***50\n". "ITEM 1" fails the condition, so it is returned unchanged
// with result 0.
TEST(FilterByCalls, AppliesItsReplacementsWhenTheConditionHolds) {
    FILTXT4 f;
    FILTXT4_cria_com_condicao(&f, FILTXT_OP_IGUAL, 0, "TOTAL", 0);
    EXPECT_EQ(FILTXT4_guarda_alteracao(&f, 6, "***", 0), 1);
    EXPECT_EQ(FILTXT4_guarda_alteracao(&f, 0, "t", 0), 1);
    char linha[32] = "TOTAL 12,50\n";
    EXPECT_EQ(FILTXT4_processa(&f, linha, nullptr, sizeof linha, nullptr), 1);
    EXPECT_STREQ(linha, "tOTAL ***50\n");
    char outra[32] = "ITEM 1\n";
    EXPECT_EQ(FILTXT4_processa(&f, outra, nullptr, sizeof outra, nullptr), 0);
    EXPECT_STREQ(outra, "ITEM 1\n");
    FILTXT4_destroi(&f);
}

// The condition reads "X", passed as linha_cond, while the replacement is written into "abc".
TEST(FilterByCalls, ConditionsMayReadAnotherLine) {
    FILTXT4 f;
    FILTXT4_cria_com_condicao(&f, FILTXT_OP_IGUAL, 0, "X", 0);
    FILTXT4_guarda_alteracao(&f, 0, "!", 0);
    char linha[8] = "abc";
    EXPECT_EQ(FILTXT4_processa(&f, linha, "X", sizeof linha, nullptr), 1);
    EXPECT_STREQ(linha, "!bc");
    FILTXT4_destroi(&f);
}

// The first condition is still FILTXT_OP_NENHUM, so a stored replacement never runs even though
// the second condition always holds.
TEST(FilterByCalls, ASimpleFilterNeverApplies) {
    FILTXT4 f;
    FILTXT4_cria_simples(&f);
    EXPECT_EQ(f.condicao[1].operador, FILTXT_OP_SEMPRE);
    FILTXT4_guarda_alteracao(&f, 0, "Z", 0);
    char linha[8] = "abc";
    EXPECT_EQ(FILTXT4_processa(&f, linha, nullptr, sizeof linha, nullptr), 0);
    EXPECT_STREQ(linha, "abc");
    FILTXT4_destroi(&f);
}

// Four slots take columns 0 to 3, and the fifth store finds every slot taken.
TEST(FilterByCalls, AFifthReplacementFindsNoRoom) {
    FILTXT4 f;
    FILTXT4_cria_simples(&f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(FILTXT4_guarda_alteracao(&f, i, "A", 0), 1);
    EXPECT_EQ(FILTXT4_guarda_alteracao(&f, 4, "A", 0), 0);
    FILTXT4_destroi(&f);
}

}  // namespace
