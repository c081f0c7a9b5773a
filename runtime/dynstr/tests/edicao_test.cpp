// Tests of the in-place edits of dynamic strings.
#include "pvdynstr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Edicao = int (*)(STRDINAM *s, int c);

// One row: the edit, its input text, its argument c, the expected text from the read position and
// the expected return.
struct Caso {
    const char *nome;
    Edicao edicao;
    const char *texto;
    int c;
    const char *resultado;
    int retorno;
};

// These adapters give every edit the same (s, c) shape: the blank trims ignore c, troca_por_x
// fixes novo at 'x' and corta passes 0 to cut.
int do_inicio(STRDINAM *s, int c) { return STRDINAM_tirou_caracteres_do_inicio(s, c); }
int consecutivos(STRDINAM *s, int c) { return STRDINAM_tirou_caracteres_consecutivos(s, c); }
int brancos(STRDINAM *s, int) { return STRDINAM_tirou_brancos_do_final(s); }
int brancos_lf(STRDINAM *s, int) { return STRDINAM_tirou_brancos_e_lf_do_final(s); }
int troca_por_x(STRDINAM *s, int c) { return STRDINAM_trocou_primeira_ocorrencia(s, c, 'x'); }
int corta(STRDINAM *s, int c) { return STRDINAM_trocou_primeira_ocorrencia(s, c, 0); }

TEST(StrdinamEdicao, EditsTable) {
    const Caso casos[] = {
        {"leading zeros", do_inicio, "00120", '0', "120", 2},
        {"only zeros keep one", do_inicio, "000", '0', "0", 2},
        {"one zero stays", do_inicio, "0", '0', "0", 0},
        {"no leading char", do_inicio, "120", '0', "120", 0},
        {"runs of blanks", consecutivos, "a   b", ' ', "a b", 2},
        {"several runs", consecutivos, "--a--b---", '-', "-a-b-", 4},
        {"no run", consecutivos, "abc", ' ', "abc", 0},
        {"trailing blanks", brancos, "ab \t  ", 0, "ab", 4},
        {"blanks stop at line feed", brancos, "ab\n  ", 0, "ab\n", 2},
        {"blanks and line ends", brancos_lf, "ab \r\n \n", 0, "ab", 5},
        {"all blanks", brancos, "   ", 0, "", 3},
        {"first one replaced", troca_por_x, "a.b.c", '.', "axb.c", 1},
        {"none to replace", troca_por_x, "abc", '.', "abc", 0},
        {"zero cuts the text", corta, "key=value", '=', "key", 1},
    };
    // Each row gets a fresh string, so no edit sees another's result.
    for (const Caso &caso : casos) {
        STRDINAM *s = nullptr;
        ASSERT_EQ(STRDINAM_cria_inic(&s, caso.texto), 0);
        EXPECT_EQ(caso.edicao(s, caso.c), caso.retorno) << caso.nome;
        EXPECT_STREQ(STRDINAM_str(s), caso.resultado) << caso.nome;
        // The size is checked too, so a cut must move the end, not just write a zero into the
        // text.
        EXPECT_EQ(STRDINAM_tam(s), static_cast<int>(std::string(caso.resultado).size())) << caso.nome;
        STRDINAM_destroi(s);
    }
}

TEST(StrdinamEdicao, EditsStartAtTheReadPosition) {
    STRDINAM *s = nullptr;
    // After two getc the read position is 2: "00  7  " loses 2 zeros, then 2 trailing blanks, then
    // one blank of the run "  7", leaving " 7"; rewind shows the two read blanks untouched, "
    // 7".
    ASSERT_EQ(STRDINAM_cria_inic(&s, "  00  7  "), 0);
    ASSERT_EQ(STRDINAM_getc(s), ' ');
    ASSERT_EQ(STRDINAM_getc(s), ' ');
    EXPECT_EQ(STRDINAM_tirou_caracteres_do_inicio(s, '0'), 2);
    EXPECT_EQ(STRDINAM_tirou_brancos_do_final(s), 2);
    EXPECT_EQ(STRDINAM_tirou_caracteres_consecutivos(s, ' '), 1);
    EXPECT_STREQ(STRDINAM_str(s), " 7");
    STRDINAM_rewind(s);
    EXPECT_STREQ(STRDINAM_str(s), "   7");
    STRDINAM_destroi(s);
}

TEST(StrdinamEdicao, EditsOfEmptyOrNullStringsDoNothing) {
    // Null strings and, below, a new string without a buffer both give 0 from every edit.
    EXPECT_EQ(STRDINAM_tirou_caracteres_do_inicio(nullptr, '0'), 0);
    EXPECT_EQ(STRDINAM_tirou_brancos_do_final(nullptr), 0);
    EXPECT_EQ(STRDINAM_trocou_primeira_ocorrencia(nullptr, 'a', 'b'), 0);
    EXPECT_EQ(STRDINAM_ajusta_quebras_de_linha(nullptr, 10), 0);
    STRDINAM *s = nullptr;
    ASSERT_EQ(STRDINAM_cria(&s), 0);
    EXPECT_EQ(STRDINAM_tirou_caracteres_consecutivos(s, ' '), 0);
    EXPECT_EQ(STRDINAM_tirou_brancos_e_lf_do_final(s), 0);
    STRDINAM_destroi(s);
}

// One wrap row: the text, the width, the wrapped text and the breaks expected.
struct CasoQuebra {
    const char *texto;
    int largura;
    const char *resultado;
    int quebras;
};

TEST(StrdinamEdicao, WordWrap) {
    // In "abcdefghijkl mn" at width 4 the first blank is at 12; at i 13 the column is 13 >= 4 and
    // the blank is past 0, so one break, and the first line stays long.
    const CasoQuebra casos[] = {
        {"aaaa bbbb cccc dddd eeee ffff", 10, "aaaa bbbb\ncccc dddd\neeee ffff", 2},
        {"aaaa bbbb", 10, "aaaa bbbb", 0},
        {"aaaa\nbbbb cccc dddd", 10, "aaaa\nbbbb cccc\ndddd", 1},
        {"abcdefghijkl mn", 4, "abcdefghijkl\nmn", 1},
        {"abcdefghijkl", 4, "abcdefghijkl", 0},
        {" abcdefgh", 4, " abcdefgh", 0},  // a blank at the line's first character does not count
        {"ab cd", 0, "ab cd", 0},
    };
    // Width 0 is refused and leaves the text as it is.
    for (const CasoQuebra &caso : casos) {
        STRDINAM *s = nullptr;
        ASSERT_EQ(STRDINAM_cria_inic(&s, caso.texto), 0);
        EXPECT_EQ(STRDINAM_ajusta_quebras_de_linha(s, caso.largura), caso.quebras) << caso.texto;
        EXPECT_STREQ(STRDINAM_str(s), caso.resultado) << caso.texto;
        STRDINAM_destroi(s);
    }
}

}  // namespace
