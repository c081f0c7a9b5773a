// Tests of the folding of ISO-8859-1 characters to plain ones.
#include "pvcharset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A code given to the filter and the character it must fold to.
struct Caso {
    int codigo;
    char esperado;
};

TEST(Z8859Filtro, FoldsTheUpperHalf) {
    // The rows cover both ends of each range and the codes between ranges that become blanks
    // (0xC6, 0xD0, 0xD8, 0xDF, 0xF0, 0xF7, 0xFE, 0x80, 0xA0, 0xB0). Codes below 128, including 0
    // and 0x7F, pass through unchanged.
    const Caso casos[] = {
        {'A', 'A'},  {0x7F, 0x7F}, {0x00, 0x00}, {0x8A, 'S'},  {0x8E, 'Z'},  {0x9A, 's'},  {0x9E, 'z'},
        {0x9F, 'Y'}, {0x98, '~'},  {0xA6, '|'},  {0xA8, '"'},  {0xAD, '-'},  {0xB4, '\''}, {0xC0, 'A'},
        {0xC5, 'A'}, {0xC6, ' '},  {0xC7, 'C'},  {0xCB, 'E'},  {0xCC, 'I'},  {0xD0, ' '},  {0xD1, 'N'},
        {0xD6, 'O'}, {0xD7, 'x'},  {0xD8, ' '},  {0xD9, 'U'},  {0xDD, 'Y'},  {0xDF, ' '},  {0xE5, 'a'},
        {0xE7, 'c'}, {0xEB, 'e'},  {0xEF, 'i'},  {0xF0, ' '},  {0xF1, 'n'},  {0xF6, 'o'},  {0xF7, ' '},
        {0xFC, 'u'}, {0xFD, 'y'},  {0xFE, ' '},  {0xFF, 'y'},  {0x80, ' '},  {0xA0, ' '},  {0xB0, ' '},
    };
    for (const Caso &caso : casos) EXPECT_EQ(Z8859_filtra_carac(caso.codigo), caso.esperado) << caso.codigo;
}

TEST(Z8859Filtro, NegativeCharCountsByItsLowSevenBits) {
    // (signed char)0xC3 is -61, whose low 7 bits are 0x43, the entry for 0xC3, so it folds to 'A'
    // like the unsigned code.
    EXPECT_EQ(Z8859_filtra_carac(static_cast<signed char>(0xC3)), 'A');
    EXPECT_EQ(Z8859_filtra_carac(static_cast<signed char>(0xE9)), 'e');
    EXPECT_EQ(Z8859_filtra_carac(static_cast<signed char>(0xDF)), ' ');
}

TEST(Z8859Filtro, FoldsAStringInPlace) {
    char texto[] = "A\xC7\xC3O \xE9 \xDF!";
    EXPECT_EQ(Z8859_filtra_string(texto), texto);
    // 0xDF has no look-alike and becomes a blank, which is why two spaces stand before "!".
    EXPECT_STREQ(texto, "ACAO e  !");
    EXPECT_EQ(Z8859_filtra_string(nullptr), nullptr);
}

TEST(Z8859Filtro, CopiesAtMostNCharactersAndATerminator) {
    char saida[8];
    // Filled with 'z' so the test can see that only n characters and one zero are written. With n
    // = 4, saida[4] is the zero and saida[5] is still 'z'.
    std::memset(saida, 'z', sizeof saida);
    EXPECT_EQ(Z8859_copia_filtrando(saida, 4, "\xC1gua fria"), saida);
    EXPECT_STREQ(saida, "Agua");
    EXPECT_EQ(saida[5], 'z');
    // A text shorter than n stops at its own end. A null text or n = 0 gives an empty result.
    EXPECT_STREQ(Z8859_copia_filtrando(saida, 7, "p\xE3o"), "pao");
    EXPECT_STREQ(Z8859_copia_filtrando(saida, 7, nullptr), "");
    EXPECT_STREQ(Z8859_copia_filtrando(saida, 0, "abc"), "");
}

}  // namespace
