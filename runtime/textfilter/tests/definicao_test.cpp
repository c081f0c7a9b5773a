// Filters from definition texts: what a definition does to lines, what it rejects, and the item parsers.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "pvtextfilter.h"

namespace {

// One definition case: the definition text, the line, the second line, the expected result of
// FILTXT4_processa and the line expected afterwards.
struct CasoDefinicao {
    const char *definicao;
    const char *linha;
    const char *linha2;
    int aplicou;
    const char *esperado;
};

void PrintTo(const CasoDefinicao &k, std::ostream *os) { *os << "'" << k.definicao << "' on '" << k.linha << "'"; }

class Definition : public ::testing::TestWithParam<CasoDefinicao> {};

// Every case line is short enough for the 80-byte buffer, which also leaves room for extensions.
TEST_P(Definition, PatchesTheLinesItsConditionsSelect) {
    const CasoDefinicao &k = GetParam();
    FILTXT4 f;
    ASSERT_EQ(FILTXT4_pegou_definicao(&f, k.definicao), 1) << k.definicao;
    char linha[80];
    std::strcpy(linha, k.linha);
    EXPECT_EQ(FILTXT4_processa(&f, linha, nullptr, sizeof linha, k.linha2), k.aplicou) << k.definicao;
    EXPECT_STREQ(linha, k.esperado) << k.definicao;
    FILTXT4_destroi(&f);
}

// Traces: "C" compares without case (the parser sets FILTXT_SEM_CASO), so "AB" matches "ab", while
// "c" does not. Columns count from 1, so "5 'XY'" writes at index 4. In "923d", column 1 receives
// "1" and then "9". In the tab case, '"' and '#' delimit, and "a b" keeps its blank. "c=6'5'"
// finds '5' at index 5 of the second line, because "0123" ends first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Definition,
    ::testing::Values(
        CasoDefinicao{"C= 1 'AB' 5 'XY'", "abcdefgh", nullptr, 1, "abcdXYgh"},
        CasoDefinicao{"C= 1 'AB' 5 'XY'", "ABcdefgh", nullptr, 1, "ABcdXYgh"},
        CasoDefinicao{"C= 1 'AB' 5 'XY'", "ACcdefgh", nullptr, 0, "ACcdefgh"},
        CasoDefinicao{"c= 1 'AB' 5 'XY'", "abcdefgh", nullptr, 0, "abcdefgh"},
        CasoDefinicao{"c> 3 /M/ 1 /Z/", "abN", nullptr, 1, "ZbN"},
        CasoDefinicao{"c> 3 /M/ 1 /Z/", "abM", nullptr, 0, "abM"},
        CasoDefinicao{"c] 3 /M/ 1 /Z/", "abM", nullptr, 1, "ZbM"},
        CasoDefinicao{"c< 3 /M/ 1 /Z/", "abL", nullptr, 1, "ZbL"},
        CasoDefinicao{"c[ 3 /M/ 1 /Z/", "abN", nullptr, 0, "abN"},
        CasoDefinicao{"c! 1 'A' 2 '-'", "BCD", nullptr, 1, "B-D"},
        CasoDefinicao{"c. 1 '?' 1 'ok'", "no", nullptr, 1, "ok"},
        // Two conditions must both hold.
        CasoDefinicao{"c=1'A' c=2'B' 3'!'", "ABC", nullptr, 1, "AB!"},
        CasoDefinicao{"c=1'A' c=2'B' 3'!'", "AXC", nullptr, 0, "AXC"},
        // Four replacements in order; a later one may overwrite an earlier.
        CasoDefinicao{"c.1'x' 1'1' 2'2' 3'3' 1'9'", "abcd", nullptr, 1, "923d"},
        // Any delimiter, blanks and tabs between items, the line end closes the text.
        CasoDefinicao{"\tc =\t1 \"A\"  2 #a b#\r\n", "A-----", nullptr, 1, "Aa b--"},
        // A column beyond the line takes the gap from the second line.
        CasoDefinicao{"c=1'A' 11'!'", "A234", "0123456789", 1, "A234456789!"},
        CasoDefinicao{"c=6'5' 1'*'", "0123", "0123456789", 1, "*123"}));

// One definition that FILTXT4_pegou_definicao must reject.
struct CasoRejeitado {
    const char *definicao;
};

void PrintTo(const CasoRejeitado &k, std::ostream *os) {
    *os << (k.definicao ? "'" + std::string(k.definicao) + "'" : std::string("(null)"));
}

class RejectedDefinition : public ::testing::TestWithParam<CasoRejeitado> {};

// A rejected definition leaves the same state as FILTXT4_cria_simples: empty fields, the first
// condition never true and the second always true. So processing returns 0, and FILTXT4_destroi is
// still called.
TEST_P(RejectedDefinition, ReturnsZeroAndLeavesTheFilterEmpty) {
    FILTXT4 f;
    EXPECT_EQ(FILTXT4_pegou_definicao(&f, GetParam().definicao), 0);
    for (const FILTXTCOND &c : f.condicao) EXPECT_EQ(FILTXTCPO_ocupado(&c.campo), 0);
    for (const FILTXTCPO &a : f.alteracao) EXPECT_EQ(FILTXTCPO_ocupado(&a), 0);
    EXPECT_EQ(f.condicao[0].operador, FILTXT_OP_NENHUM);
    EXPECT_EQ(f.condicao[1].operador, FILTXT_OP_SEMPRE);
    char linha[16] = "ABCD";
    EXPECT_EQ(FILTXT4_processa(&f, linha, nullptr, sizeof linha, nullptr), 0);
    FILTXT4_destroi(&f);
}

// The two unlabelled cases exceed the limits: three conditions where two are allowed, and five
// replacements where four are. "C= 1" has no text, and both an empty and a null definition fail.
INSTANTIATE_TEST_SUITE_P(Cases, RejectedDefinition,
                         ::testing::Values(CasoRejeitado{"C= 0 'AB' 5 'XY'"},       // column 0
                                           CasoRejeitado{"C= 1 'AB' 5 'XY"},        // unclosed text
                                           CasoRejeitado{"C= 1 'AB\n' 5 'XY'"},     // line end inside a text
                                           CasoRejeitado{"C= 1 'AB'"},              // no field
                                           CasoRejeitado{"1 'AB'"},                 // no condition
                                           CasoRejeitado{"C? 1 'AB' 1 'X'"},        // unknown operator
                                           CasoRejeitado{"C 1 'AB' 1 'X'"},         // no operator
                                           CasoRejeitado{"C= 123456789 'A' 1 'X'"}, // nine digits
                                           CasoRejeitado{"C= 1 'A' 1 'X' junk"},    // trailing text
                                           CasoRejeitado{"c.1'a' c.1'a' c.1'a' 1'X'"},
                                           CasoRejeitado{"c.1'a' 1'1' 2'2' 3'3' 4'4' 5'5'"},
                                           CasoRejeitado{"C= 1"}, CasoRejeitado{""},
                                           CasoRejeitado{nullptr}));

// In " 12 |ab| resto", the closing '|' is at index 7, so both calls return texto + 8. With
// armazena 0 the field stays empty. Column 12 is stored as 11. "C] 3 'q'" is 8 characters long and
// gives column 2 and the case bit.
TEST(DefinitionParsers, ReturnThePositionAfterTheItem) {
    const char *texto = " 12 |ab| resto";
    FILTXTCPO campo;
    FILTXTCPO_cria(&campo);
    EXPECT_EQ(FILTXTCPO_pega_definicao(&campo, texto, 0), texto + 8);
    EXPECT_EQ(FILTXTCPO_ocupado(&campo), 0);
    EXPECT_EQ(FILTXTCPO_pega_definicao(&campo, texto, 1), texto + 8);
    EXPECT_EQ(campo.coluna, 11);
    EXPECT_EQ(std::string(campo.texto, campo.tamanho), "ab");
    FILTXTCPO_destroi(&campo);

    const char *cond_texto = "C] 3 'q' 1 'x'";
    FILTXTCOND cond;
    FILTXTCOND_cria(&cond);
    EXPECT_EQ(FILTXTCOND_pega_definicao(&cond, cond_texto), cond_texto + 8);
    EXPECT_EQ(cond.operador, FILTXT_OP_MAIOR_IGUAL | FILTXT_SEM_CASO);
    EXPECT_EQ(cond.campo.coluna, 2);
    EXPECT_STREQ(cond.campo.texto, "q");
    FILTXTCOND_destroi(&cond);
}

// The text "'new" has no closing delimiter, so parsing fails, and the stored operator and "old"
// text remain.
TEST(DefinitionParsers, AFailedConditionKeepsWhatItHeld) {
    FILTXTCOND cond;
    FILTXTCOND_cria(&cond);
    FILTXTCOND_armazena(&cond, FILTXT_OP_IGUAL, 4, "old", 0);
    EXPECT_EQ(FILTXTCOND_pega_definicao(&cond, "c> 3 'new"), nullptr);
    EXPECT_EQ(cond.operador, FILTXT_OP_IGUAL);
    EXPECT_STREQ(cond.campo.texto, "old");
    FILTXTCOND_destroi(&cond);
}

// FILTXT4_pegou_definicao does not free old contents, so FILTXT4_destroi runs between the two
// definitions. The new rule writes "2" at index 1 of "Bxx".
TEST(DefinitionParsers, ARedefinedFilterTakesTheNewRule) {
    FILTXT4 f;
    ASSERT_EQ(FILTXT4_pegou_definicao(&f, "c=1'A' 2'1'"), 1);
    FILTXT4_destroi(&f);
    ASSERT_EQ(FILTXT4_pegou_definicao(&f, "c=1'B' 2'2'"), 1);
    char linha[8] = "Bxx";
    EXPECT_EQ(FILTXT4_processa(&f, linha, nullptr, sizeof linha, nullptr), 1);
    EXPECT_STREQ(linha, "B2x");
    FILTXT4_destroi(&f);
}

}  // namespace

// C linkage matches the function compiled from the C test file.
extern "C" int pvtextfilter_c_aplica(char *linha, int tamanho);

namespace {

// "ab" matches "AB" without case. Column 7 is index 6, so indexes 2 to 5 come from the blank
// second line, then "OK", and the line feed follows again.
TEST(DefinitionFromC, TheHeaderServesACaller) {
    char linha[16] = "ab\n";
    EXPECT_EQ(pvtextfilter_c_aplica(linha, sizeof linha), 1);
    EXPECT_STREQ(linha, "ab    OK\n");
}

}  // namespace
