// Promotion types 1 and 2: the Nestle SMS code made inside the engine and the Danone one through libpvpromosms,
// on faked dates before their campaigns ended, and on the real clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "promo_teste.h"
#include "pvtest_relogio.h"
#include "sms_teste.h"

namespace {

using namespace promoteste;

// kTextoCurto is used when NESTLE01.CFG starts with '1', and kTextoLongo otherwise. Each text ends
// with a space before the 19-character code.
constexpr char kTextoCurto[] =
    "Promocao Nestle: envie o codigo via mensagem de texto (SMS) do seu celular para 70000 e participe!!! ";
constexpr char kTextoLongo[] =
    "Promocao Nestle Torce por Voce: envie o codigo via mensagem de texto (SMS) do seu celular para 70000 e "
    "participe!!! ";

struct Nestle {
    int aplicou;
    int resultado;
    std::string texto, regmov;
};

// Writes a one-code list and a key line, starts a type-1 sale, enters the code and applies. The
// default numbers reappear as 0012, 003 and 456789 at the front of the code's digits.
Nestle nestle(int64_t centavos, const char *cliente = "", int primeiro = 12, int segundo = 3, int terceiro = 456789) {
    grava_lista("NESTLEPR.CFG", {7891000100103});
    grava("NESTLECH.CFG", "NE4x$Tq9z\n");
    Venda v;
    EXPECT_TRUE(v.inicia(1));
    v.cliente(cliente);
    EXPECT_EQ(v.entra("7891000100103"), 1);
    Nestle n;
    n.aplicou = v.aplicou(centavos, "1", primeiro, segundo, terceiro);
    n.resultado = v.resultado();
    n.texto = v.texto();
    n.regmov = v.regmov();
    return n;
}

// At 22:00 on the last day the campaign still runs. One chance needs 700 cents, 6986.00 is the
// largest amount, and a first number of 10000 or -1 gives -2. A client text counts as Y when it
// starts with a digit or Y and as N when it is empty or starts with N; any other first letter
// gives -5.
TEST(Nestle, ResultsUpToTheCampaignsLastDay) {
    pvtest::RelogioFixo(2009, 5, 31, 22, 0, 0);
    const struct {
        const char *nome;
        int64_t centavos;
        const char *cliente;
        int primeiro;
        int resultado;
    } casos[] = {
        {"6.99", 699, "", 12, 0},
        {"7.00", 700, "", 12, 1},
        {"6986.00", 698600, "", 12, 1},
        {"6986.01", 698601, "", 12, -4},
        {"first number of 5 digits", 1400, "", 10000, -2},
        {"negative first number", 1400, "", -1, -2},
        {"identified client", 1400, "12345678909", 12, 1},
        {"client text with Y", 1400, "Yara", 12, 1},
        {"client text with N", 1400, "Nelson", 12, 1},
        {"client text with another letter", 1400, "Maria", 12, -5},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const Nestle n = nestle(c.centavos, c.cliente, c.primeiro);
        EXPECT_EQ(n.resultado, c.resultado);
        EXPECT_EQ(n.aplicou, c.resultado == 1 ? 1 : 0);
        EXPECT_EQ(n.regmov, "");
        if (c.resultado != 1) {
            EXPECT_EQ(n.texto, "");
        }
    }
}

// Removing faketime.rc leaves the real clock, which is also past the last day.
TEST(Nestle, AfterTheLastDayAndOnTheRealClock) {
    pvtest::RelogioFixo(2009, 6, 1, 0, 0, 0);
    EXPECT_EQ(nestle(1400).resultado, -8);
    std::remove("faketime.rc");
    const Nestle n = nestle(1400);
    EXPECT_EQ(n.resultado, -8);
    EXPECT_EQ(n.aplicou, 0);
}

TEST(Nestle, CodeReadsBackWithTheOpensslTool) {
    pvtest::RelogioFixo(2009, 3, 10, 9, 30, 0);
    const struct {
        const char *cliente;
        int64_t centavos;
        char letra;
        std::string digitos;
    } casos[] = {
        // 2 chances, kind 03: the weighted sum 287 leaves 1, so the check digit is 0.
        {"", 1400, 'K', "0012003456789002030"},
        {"31", 698600, 'A', "001200345678999903"},
    };
    // The code is the key line's two-character prefix, a letter (K for N, A for Y) and the
    // encrypted digits, which decifra reads with the 7 characters after the prefix. For client
    // "31", 6986.00 gives 998 chances plus one for Y, so 999.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cliente);
        const Nestle n = nestle(c.centavos, c.cliente);
        ASSERT_EQ(n.aplicou, 1);
        EXPECT_EQ(n.texto.substr(0, n.texto.size() - 19), kTextoLongo);
        const std::string codigo = n.texto.substr(n.texto.size() - 19);
        EXPECT_EQ(codigo.substr(0, 3), std::string("NE") + c.letra);
        const std::string digitos = smsteste::decifra(codigo, "4x$Tq9z");
        EXPECT_EQ(digitos.substr(0, c.digitos.size()), c.digitos);
    }
}

TEST(Nestle, TextAndMarkFiles) {
    pvtest::RelogioFixo(2009, 5, 1, 12, 0, 0);
    grava("NESTLE01.CFG", "1\n");
    Nestle n = nestle(1400);
    ASSERT_EQ(n.aplicou, 1);
    EXPECT_EQ(n.texto.substr(0, n.texto.size() - 19), kTextoCurto);
    // NESTLE01.CFG not starting with '1' selects the long text, and NESTLE00.CFG starting with '1'
    // puts "\n\xF9" before the code.
    grava("NESTLE01.CFG", "2");
    grava("NESTLE00.CFG", "1");
    n = nestle(1400);
    ASSERT_EQ(n.aplicou, 1);
    EXPECT_EQ(n.texto.substr(0, n.texto.size() - 19), std::string(kTextoLongo) + "\n\xF9");
}

// DANONE01.CFG's line is the text itself, so a sale that wins gives 14 + 19 characters, with
// letter F and kind 05 in the digits. A client starting with a digit gives -5, 6.00 is below one
// chance and 7000.00 is above the largest amount.
TEST(Danone, ThroughTheSmsLibrary) {
    pvtest::RelogioFixo(2010, 8, 2, 18, 0, 0);
    grava_lista("DANONEPR.CFG", {kTodos});
    grava("DANONECH.CFG", "DN7kq!2Zp");
    grava("DANONE01.CFG", "Ganhe um copo!");
    const struct {
        const char *cliente;
        int64_t centavos;
        int resultado;
    } casos[] = {{"", 1400, 1}, {"12345678909", 1400, -5}, {"", 600, 0}, {"", 700000, -4}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.resultado);
        Venda v;
        ASSERT_TRUE(v.inicia(2));
        v.cliente(c.cliente);
        // libpvpromo1 does not read the all-items marker as every item.
        EXPECT_EQ(v.entra("42"), kAntigo ? 0 : 1);
        EXPECT_EQ(v.aplicou(c.centavos, "1", 12, 3, 456789), c.resultado == 1 ? 1 : 0);
        EXPECT_EQ(v.resultado(), c.resultado);
        EXPECT_EQ(v.regmov(), "");
        if (c.resultado == 1) {
            const std::string texto = v.texto();
            ASSERT_EQ(texto.size(), 14u + 19u);
            EXPECT_EQ(texto.substr(0, 17), "Ganhe um copo!DNF");
            EXPECT_EQ(smsteste::decifra(texto.substr(14), "7kq!2Zp"), "0012003456789002056");
        }
    }
    pvtest::RelogioFixo(2010, 8, 3, 0, 0, 1);
    Venda v;
    ASSERT_TRUE(v.inicia(2));
    EXPECT_EQ(v.aplicou(1400, "1", 12, 3, 456789), 0);
    EXPECT_EQ(v.resultado(), -8);
}

}  // namespace
