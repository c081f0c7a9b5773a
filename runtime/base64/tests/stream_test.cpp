// Tests of the streaming Base64 coder and decoder with a caller's own output callback.
#include "pvbase64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Collects the output in a std::string; refuses offsets from `limite` on (when not negative).
struct Coletor {
    // Grows to cover the highest offset written.
    std::string saida;
    // Offsets at or past a non-negative limite are refused with code 77.
    int limite = -1;
    int chamadas = 0;
};

int coleta(int deslocamento, int valor, void *destino, int) {
    auto *c = static_cast<Coletor *>(destino);
    ++c->chamadas;
    // The refusal comes before storing, so a refused offset leaves saida as it was.
    if (c->limite >= 0 && deslocamento >= c->limite) return 77;
    // resize fills any skipped offsets with '\0' before the byte is stored.
    if (static_cast<size_t>(deslocamento) >= c->saida.size()) c->saida.resize(static_cast<size_t>(deslocamento) + 1);
    c->saida[static_cast<size_t>(deslocamento)] = static_cast<char>(valor);
    return 0;
}

// The 'd' fed while a group waits is refused and has to be fed again after saving. After -1 the
// padded "ZA==" group is saved first, then the terminator, and the expected output ends with the
// zero as its ninth character.
TEST(Base64Stream, CoderReportsEachStep) {
    ZB64CODIF *c = nullptr;
    ASSERT_EQ(ZB64CODIF_cria(&c, 0), 0);
    Coletor out;
    EXPECT_EQ(ZB64CODIF_trata_um_byte(c, 'a'), ZBASE64_MAIS_BYTES);
    EXPECT_EQ(ZB64CODIF_trata_um_byte(c, 'b'), ZBASE64_MAIS_BYTES);
    EXPECT_EQ(ZB64CODIF_trata_um_byte(c, 'c'), ZBASE64_BLOCO_CODIFICADO);
    EXPECT_EQ(ZB64CODIF_trata_um_byte(c, 'd'), ZBASE64_BLOCO_PENDENTE_COD);
    EXPECT_EQ(ZB64CODIF_salva_bloco(c, coleta, &out, 0), 0);
    EXPECT_EQ(ZB64CODIF_trata_um_byte(c, 'd'), ZBASE64_MAIS_BYTES);
    EXPECT_EQ(ZB64CODIF_trata_um_byte(c, -1), ZBASE64_BLOCO_CODIFICADO);
    EXPECT_EQ(ZB64CODIF_salva_bloco(c, coleta, &out, 0), 0);
    EXPECT_EQ(ZB64CODIF_trata_um_byte(c, -1), ZBASE64_BLOCO_CODIFICADO);  // the terminator is still to come
    EXPECT_EQ(ZB64CODIF_salva_bloco(c, coleta, &out, 0), 0);
    EXPECT_EQ(ZB64CODIF_trata_um_byte(c, -1), 0);
    EXPECT_EQ(ZB64CODIF_trata_um_byte(c, 'e'), 0);  // ignored after the end
    EXPECT_EQ(out.saida, std::string("YWJjZA==\0", 9));
    ZB64CODIF_destroi(c);
}

// limite 2 takes 'Y' and 'W' and refuses offset 2. salva_bloco returns 77 and leaves the group
// ready with caracteres still 0, so the second save rewrites from offset 0 and saida becomes
// "YWI=" in full.
TEST(Base64Stream, ARefusedBlockCanBeSavedAgain) {
    ZB64CODIF *c = nullptr;
    ASSERT_EQ(ZB64CODIF_cria(&c, 0), 0);
    Coletor out;
    out.limite = 2;
    for (const char b : std::string("ab")) ZB64CODIF_trata_um_byte(c, b);
    ASSERT_EQ(ZB64CODIF_trata_um_byte(c, -1), ZBASE64_BLOCO_CODIFICADO);
    EXPECT_EQ(ZB64CODIF_salva_bloco(c, coleta, &out, 0), 77);
    out.limite = -1;
    EXPECT_EQ(ZB64CODIF_salva_bloco(c, coleta, &out, 0), 0);
    EXPECT_EQ(out.saida, "YWI=");
    ZB64CODIF_destroi(c);
}

// '\n' is skipped yet still returns MAIS_CARACTERES. A 0 mid-block returns FIM_NO_MEIO without
// losing 'Y', so 'W', 'J' and 'j' finish "YWJj". After "YQ==", a third '=' is skipped and 'Q' is
// refused. The final 0 succeeds because no values are pending.
TEST(Base64Stream, DecoderReportsEachStep) {
    ZB64DECOD *d = nullptr;
    ASSERT_EQ(ZB64DECOD_cria(&d), 0);
    Coletor out;
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, 'Y'), ZBASE64_MAIS_CARACTERES);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, '\n'), ZBASE64_MAIS_CARACTERES);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, 0), ZBASE64_FIM_NO_MEIO);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, 'W'), ZBASE64_MAIS_CARACTERES);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, 'J'), ZBASE64_MAIS_CARACTERES);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, 'j'), ZBASE64_BLOCO_DECODIFICADO);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, 'Y'), ZBASE64_BLOCO_PENDENTE_DECOD);
    EXPECT_EQ(ZB64DECOD_salva_bloco(d, coleta, &out, 0), 0);
    EXPECT_EQ(ZB64DECOD_tot_decodificados(d), 3);
    for (const char ch : std::string("YQ=")) ZB64DECOD_trata_um_caracter(d, ch);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, '='), ZBASE64_BLOCO_DECODIFICADO);
    EXPECT_EQ(ZB64DECOD_salva_bloco(d, coleta, &out, 0), 0);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, '='), ZBASE64_MAIS_CARACTERES);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, 'Q'), ZBASE64_DADO_APOS_IGUAL);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(d, 0), 0);
    EXPECT_EQ(ZB64DECOD_tot_decodificados(d), 4);
    EXPECT_EQ(out.saida, "abca");
    ZB64DECOD_destroi(d);
}

// Null out pointers and null handles return the memory codes, the count of a null decoder is 0,
// and destroying null goes to std::free, which does nothing for null.
TEST(Base64Stream, NullHandles) {
    EXPECT_EQ(ZB64CODIF_cria(nullptr, 0), ZBASE64_SEM_MEMORIA_COD);
    EXPECT_EQ(ZB64DECOD_cria(nullptr), ZBASE64_SEM_MEMORIA_DECOD);
    EXPECT_EQ(ZB64CODIF_trata_um_byte(nullptr, 1), ZBASE64_SEM_MEMORIA_COD);
    EXPECT_EQ(ZB64DECOD_trata_um_caracter(nullptr, 'A'), ZBASE64_SEM_MEMORIA_DECOD);
    EXPECT_EQ(ZB64DECOD_tot_decodificados(nullptr), 0);
    ZB64CODIF_destroi(nullptr);
    ZB64DECOD_destroi(nullptr);
}

}  // namespace
