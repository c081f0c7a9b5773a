// Tests of the keyboard entry of money amounts and of the entries preloaded with an amount.
#include "pvvalueentry.h"

#include "pvtest_entrada.h"
#include "pvtest_valor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using pvtest::Entrada;
// Every entry call in this file gets this same end-key set, and each keystroke string ends with a
// carriage return, which the tests expect back as the end key.
const uint8_t *const kFins = pvtest::kFins;

// One parameterised case: chama runs the entry under test on the VALOR buffer, teclas are the
// queued keystrokes, centavos the units expected in the buffer afterwards, pre_carregado the text
// expected preloaded in window 1, and modo the mode bits expected after masking with 0x17F.
struct Caso {
    const char *nome;
    std::function<int(uint8_t *)> chama;
    const char *teclas;
    int64_t centavos;
    const char *pre_carregado;
    int modo;
};

// The amount preloaded by the *_v entries and by Zintv, Zcharv, Zmsgv and Zv; every check expects
// it edited as "123,45".
VALOR g_quantia = {0x39, 0x30, 0, 0, 0, 0};  // 123.45

// The sl rows expect 262 where the prompted rows expect 263, because kSl lacks ZMODO_PROMPT, and
// PegaSg expects 271 for the added hidden bit. The 0x10 keystroke before 7 makes the expected
// amount -700, and ThirdDecimalBeeps keeps only two decimals, so "1.234" gives 123.
const Caso kCasos[] = {
    {"Pega", [](uint8_t *v) { return _VALOR_pega(v, 1, "P", 5, 2, kFins); }, "12.3\r", 1230, "", 263},
    {"PegaWithoutTyping", [](uint8_t *v) { return _VALOR_pega(v, 1, "P", 5, 2, kFins); }, "\r", 0, "", 263},
    {"PegaSl", [](uint8_t *v) { return _VALOR_pega_sl(v, 1, 5, 2, kFins); }, "\x10" "7\r", -700, "", 262},
    {"PegaSg", [](uint8_t *v) { return _VALOR_pega_sg(v, 1, "P", 5, 2, kFins); }, "1.05\r", 105, "", 271},
    {"PegaC", [](uint8_t *v) { return _VALOR_pega_c(v, 1, "P", "9,99", 5, 2, kFins); }, "3\r", 300, "9,99", 263},
    {"PegaCsl", [](uint8_t *v) { return _VALOR_pega_csl(v, 1, "1", 5, 2, kFins); }, "4\r", 400, "1", 262},
    {"PegaI", [](uint8_t *v) { return _VALOR_pega_i(v, 1, "P", 17, 5, 2, kFins); }, "5\r", 500, "17", 263},
    {"PegaIsl", [](uint8_t *v) { return _VALOR_pega_isl(v, 1, -3, 5, 2, kFins); }, "6\r", 600, "-3", 262},
    {"PegaV", [](uint8_t *v) { return _VALOR_pega_v(v, 1, "P", g_quantia, 5, 2, kFins); }, "8\r", 800, "123,45",
     263},
    {"PegaVsl", [](uint8_t *v) { return _VALOR_pega_vsl(v, 1, g_quantia, 5, 2, kFins); }, "9\r", 900, "123,45",
     262},
    {"PegaForm", [](uint8_t *v) { return _VALOR_pega_form(v, 1, "P", 5, 2, kFins, Zformint); }, "2.5\r", 250, "",
     263},
    {"ThirdDecimalBeeps", [](uint8_t *v) { return _VALOR_pega(v, 1, "P", 5, 2, kFins); }, "1.234\r", 123, "", 263},
};

// Runs each case in the Entrada fixture, which provides teclas() and the keyboard and screen
// state.
class ValorPega : public Entrada, public ::testing::WithParamInterface<Caso> {};

TEST_P(ValorPega, StoresTheTypedAmountAndReturnsTheEndKey) {
    const Caso &c = GetParam();
    VALOR v;
    // The buffer is preset to a non-zero amount, so a row typing only "\r" shows that the entry
    // still stores 0 over it.
    pvtest::grava(v, 99999);
    teclas(c.teclas);
    EXPECT_EQ(c.chama(v), '\r');
    EXPECT_EQ(pvtest::unidades(v), c.centavos);
    // Proves that the preload step ran: each family leaves its own text, or an empty one, in
    // window 1.
    EXPECT_STREQ(_JAN[1].pre_carregado, c.pre_carregado);
    EXPECT_EQ(_JAN[1].modo & 0x17F, static_cast<uint32_t>(c.modo));
    // Zero remaining keys means the entry consumed every queued keystroke, including the end key.
    EXPECT_EQ(TECLADO_restantes(), 0);
}

// The generated test names come from nome, so each row needs a distinct name that is a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(Familias, ValorPega, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// Window 1 is placed at column 0 and is 16 wide, so the edited amount can be read back from the
// screen. 1234.5 is shown with a dot grouping thousands and a comma before the decimals, and it is
// stored as 123450 units (two decimals).
TEST_F(Entrada, ValorPegaEditsTheTypedAmount) {
    VALOR v;
    _Zjanela(1, 0, 16);
    teclas("1234.5\r");
    _VALOR_pega(v, 1, "", 6, 2, kFins);
    EXPECT_EQ(pvtest::tela().linha(0, 16), "        1.234,5 ");
    EXPECT_EQ(pvtest::unidades(v), 123450);
}

// Although 20 whole digits are allowed, only twelve nines are kept (12 nines times 100 is
// 99999999999900). The thirteenth typed digit is refused with one beep.
TEST_F(Entrada, ValorPegaTakesNoMoreWholeDigitsThanAnAmountHolds) {
    VALOR v;
    teclas("9999999999999\r");
    _VALOR_pega(v, 1, "", 20, 2, kFins);
    EXPECT_EQ(TECLADO_bips(), 1);
    EXPECT_EQ(pvtest::unidades(v), INT64_C(99999999999900));
}

// Runs the preloaded entries in sequence on window 1. The text entries' modes (279, 278) exceed
// the integer ones (7, 6) by 272, which comes from ZMODO_TEXTO and ZMODO_PONTO. Zv then redraws
// the amount in the same place without the prompt.
TEST_F(Entrada, EntriesPreloadedWithAnAmount) {
    teclas("12\r");
    EXPECT_EQ(Zintv(1, "T", g_quantia, 5, kFins), 12);
    EXPECT_STREQ(_JAN[1].pre_carregado, "123,45");
    EXPECT_EQ(_JAN[1].modo & 0x17F, 7u);
    teclas("\r");
    EXPECT_EQ(Zintvsl(1, g_quantia, 5, kFins), 0);
    EXPECT_EQ(_JAN[1].modo & 0x17F, 6u);
    teclas("ab\r");
    EXPECT_STREQ(Zcharv(1, "T", g_quantia, 5, kFins), "ab");
    EXPECT_EQ(_JAN[1].modo & 0x17F, 279u);
    teclas("c\r");
    EXPECT_STREQ(Zcharvsl(1, g_quantia, 5, kFins), "c");
    EXPECT_EQ(_JAN[1].modo & 0x17F, 278u);
    Zmsgv(1, "TOTAL", g_quantia);
    EXPECT_EQ(pvtest::tela().linha(3, 13), "TOTAL 123,45 ");
    Zv(1, g_quantia);
    EXPECT_EQ(pvtest::tela().linha(3, 13), "      123,45 ");
    EXPECT_EQ(TECLADO_restantes(), 0);
}

}  // namespace
