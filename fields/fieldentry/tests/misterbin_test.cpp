// Tests of the per-size conversion table and of the conversions of the parameters object.
#include "pvfieldentry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Sizes outside the table all share size 1's triple, while size 8 uses its parse and comparison
// directly, with no wrapper.
TEST(Misterbin, SizesOutsideTheTableGiveSizeOne) {
    EXPECT_EQ(MISTERBIN_getBin(0), MISTERBIN_getBin(1));
    EXPECT_EQ(MISTERBIN_getBin(22), MISTERBIN_getBin(1));
    EXPECT_EQ(MISTERBIN_getBin(-5), MISTERBIN_getBin(1));
    EXPECT_EQ(MISTERBIN_getBin(8)->atob_fixo, _ato8fixo);
    EXPECT_EQ(MISTERBIN_getBin(8)->compara, BIN8_compara);
    EXPECT_EQ(MISTERBIN_getBin(3)->btoa_fixo, _3toafixo);
    EXPECT_EQ(MISTERBIN_getBin(9)->atob_fixo, BINQ9_atob_fixo);
    EXPECT_EQ(MISTERBIN_getBin(21)->btoa_fixo, BINQ21_btoafixo);
}

// Both texts are parsed with one decimal, so for every size a must print back as 2.5 and compare
// below b.
TEST(Misterbin, EverySizeConvertsBothWays) {
    for (int n = 1; n <= 21; ++n) {
        const MISTERBIN *m = MISTERBIN_getBin(n);
        uint8_t a[21] = {}, b[21] = {};
        m->atob_fixo(a, "2.5", 1);
        m->atob_fixo(b, "3", 1);
        char texto[64];
        EXPECT_STREQ(m->btoa_fixo(texto, a, 1), "2.5") << "size " << n;
        EXPECT_EQ(m->compara(a, b), -1) << "size " << n;
        EXPECT_EQ(m->compara(b, a), 1) << "size " << n;
    }
}

struct Caso {
    const char *nome;
    int tamanho;
    int casas;
    const char *texto;
    int resultado;
    // Rejected rows expect the preset text, "3" or "0.3", which shows nothing was stored.
    const char *guardado;  // the field's text with the decimals after the conversion
};

// "1.99" with one decimal stores 1.9 and still returns 1, because its scaled digits (19) fit;
// "7000" with one decimal needs 70000, which is more than two bytes hold.
const Caso kCasos[] = {
    {"FitsTwoBytes", 2, 1, "65.5", 1, "65.5"},
    {"TooBigForTwoBytes", 2, 1, "7000", 0, "0.3"},
    {"TwoBytesFull", 2, 0, "65535", 1, "65535"},
    {"OneByteOver", 1, 0, "256", 0, "3"},
    {"EightBytesBeyondTwoToThe64", 8, 0, "18446744073709551616", 0, "3"},
    {"EightBytesFull", 8, 0, "18446744073709551615", 1, "18446744073709551615"},
    {"WideQuantity", 9, 2, "123456789012345678.5", 1, "123456789012345678.50"},
    {"WideQuantityOverItsDigits", 9, 0, "1234567890123456789012", 0, "3"},
    {"DecimalsBeyondTheCountAreCut", 4, 1, "1.99", 1, "1.9"},
    {"EmptyTextIsZero", 3, 0, "", 1, "0"},
    {"SizeZeroConvertsNothing", 0, 0, "1", 0, ""},
    {"SizeAboveTheTable", 22, 0, "1", 0, ""},
};

class Conversao : public ::testing::TestWithParam<Caso> {};

TEST_P(Conversao, StoresOnlyANumberThatFits) {
    const Caso &c = GetParam();
    PARPREE *o = PARPREE_cria_vazio();
    ASSERT_NE(o, nullptr);
    o->tamanho = c.tamanho;
    o->casas = c.casas;
    uint8_t valor[24];
    // 0xEE marks the bytes past the field, which must survive every case.
    std::memset(valor, 0xEE, sizeof valor);
    if (c.tamanho >= 1 && c.tamanho <= 21) ZBINARIO_atobfixo(c.tamanho, valor, "3", 0);
    // With decimals, the preset is redone as 0.3 so the expected text carries the decimal count.
    if (c.tamanho >= 1 && c.tamanho <= 21 && c.casas > 0) ZBINARIO_atobfixo(c.tamanho, valor, "0.3", c.casas);
    EXPECT_EQ(PARPREE_converteu_para_binario(o, valor, c.texto), c.resultado);
    char texto[PARPREE_TEXTO];
    EXPECT_STREQ(PARPREE_converte_para_texto(o, texto, valor), c.guardado);
    // Out-of-range sizes touch none of the 24 bytes.
    const int n = c.tamanho >= 1 && c.tamanho <= 21 ? c.tamanho : 0;
    for (int i = n; i < 24; ++i) EXPECT_EQ(valor[i], 0xEE) << "byte " << i << " written";
    PARPREE_destroi(o);
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, Conversao, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST(Bits, FillBitsFollowTheParameters) {
    PARPREE *o = PARPREE_cria_vazio();
    EXPECT_EQ(PARPREE_bits_preenchimento(o), 0);
    // g sets hidden, and e sets automatic end only in the object's form.
    PARPREE_monta(o, "c=2,g,e", nullptr);
    EXPECT_EQ(PARPREE_bits_preenchimento(o), ZMODO_PONTO | ZMODO_OCULTO | ZMODO_AUTO_FIM);
    PARPREE_destroi(o);
}

}  // namespace
