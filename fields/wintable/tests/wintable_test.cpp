// Tests of switching the keyboard entry's window table.
#include "pventry.h"
#include "pvwintable.h"

#include "pvtest_teclado.h"
#include "pvtest_tela.h"

#include <gtest/gtest.h>

namespace {

// Saves the engine's table and count and restores them afterwards, so the tests that follow work
// on the table that was in force before.
class TabelaDeJanelas : public ::testing::Test {
protected:
    void SetUp() override {
        TECLADO_zera();
        pvtest::tela() = pvtest::Tela{};
        anterior_ = _JAN;
        maxjan_ = _maxjan;
    }
    void TearDown() override {
        // Reinstalls the saved table even when a test swapped in a local array that goes out of
        // scope.
        ZZjump(anterior_, maxjan_);
        EXPECT_EQ(TECLADO_excessos(), 0);
    }
    JANELA *anterior_ = nullptr;
    int maxjan_ = 0;
};

TEST_F(TabelaDeJanelas, TheEngineWorksOnTheInstalledTable) {
    JANELA minhas[2] = {};
    ASSERT_EQ(ZZjump(minhas, 2), 1);
    EXPECT_EQ(_JAN, minhas);
    EXPECT_EQ(_maxjan, 2);
    for (JANELA &j : minhas) j = JANELA{};
    _Zjanela(3, 40, 4);  // 3 modulo 2 is window 1
    _ZZsaida(3, ZSAIDA_DESENHA, pvtest::exibe);
    ZZentra(3, 4, nullptr);
    ZZnumer(3, pvtest::kDigitos);
    TECLADO_texto("42\r");
    EXPECT_EQ(Zint(3, "", 4, pvtest::kFins), 42);
    // Window 3 lands on minhas[1], while minhas[0] keeps its zero width, which shows that the
    // engine indexes only the installed array.
    EXPECT_EQ(minhas[1].posicao, 40);
    EXPECT_STREQ(minhas[1].texto, "42");
    EXPECT_EQ(pvtest::tela().linha(40, 4), " 42 ");
    EXPECT_EQ(minhas[0].largura, 0);
}

TEST_F(TabelaDeJanelas, ATableWithoutWindowsIsRefused) {
    JANELA minhas[1] = {};
    const JANELA *antes = _JAN;
    const int quantas = _maxjan;
    EXPECT_EQ(ZZjump(nullptr, 3), 0);
    EXPECT_EQ(ZZjump(minhas, 0), 0);
    EXPECT_EQ(ZZjump(minhas, -1), 0);
    // None of the refused calls changed the table or its count.
    EXPECT_EQ(_JAN, antes);
    EXPECT_EQ(_maxjan, quantas);
}

}  // namespace
