// Tests of the call families: each one's mode, formatter, limits and preloaded text.
#include "pventry.h"

#include "pvtest_entrada.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// With 1 decimal this shows as "2,5", with 2 as "2,50", and with 0 as "3", the form the table
// below expects.
const double kDois = 2.5;

// One call family and the window state it must leave behind.
struct Familia {
    const char *nome;
    std::function<void()> chama;
    // Compared against the window's mode masked with 0x17F. The "sl" variants expect one less than
    // the plain call and the "sg" variants eight more.
    int modo;
    ZFORMATADOR formatador;
    const char *pre_carregado;
    int antes;
    int depois;
    const char *prompt;
};

const uint8_t *fins() { return pvtest::kFins; }

// The _comum_ calls keep the old prompt and preloaded text. The display-only families (Zmsg, Zi
// and the like) expect a null formatter and the untouched limits of 9. Zi, _Zd and Zc keep the old
// prompt.
const Familia kFamilias[] = {
    {"Zint", [] { Zint(1, "P", 4, fins()); }, 7, Zformint, "", 4, 0, "P"},
    {"Zintsl", [] { Zintsl(1, 4, fins()); }, 6, Zformint, "", 4, 0, ""},
    {"Zintsg", [] { Zintsg(1, "P", 4, fins()); }, 15, Zformint, "", 4, 0, "P"},
    {"_Zinti", [] { _Zinti(1, "P", -7, 4, fins()); }, 7, Zformint, "-7", 4, 0, "P"},
    {"_Zintd", [] { _Zintd(1, "P", &kDois, 1, 4, fins()); }, 7, Zformint, "2,5", 4, 0, "P"},
    {"_Zintc", [] { _Zintc(1, "P", "ab", 4, fins()); }, 7, Zformint, "ab", 4, 0, "P"},
    {"_Zintisl", [] { _Zintisl(1, 9, 4, fins()); }, 6, Zformint, "9", 4, 0, ""},
    {"_Zintdsl", [] { _Zintdsl(1, &kDois, 2, 4, fins()); }, 6, Zformint, "2,50", 4, 0, ""},
    {"_Zintcsl", [] { _Zintcsl(1, "x", 4, fins()); }, 6, Zformint, "x", 4, 0, ""},
    {"Zintform", [] { Zintform(1, "P", 4, fins(), Zformchar); }, 7, Zformchar, "", 4, 0, "P"},
    {"_Zdoub", [] { _Zdoub(1, "P", 5, 2, fins()); }, 263, Zformdoub, "", 5, 2, "P"},
    {"_Zdoubsl", [] { _Zdoubsl(1, 5, 2, fins()); }, 262, Zformdoub, "", 5, 2, ""},
    {"_Zdoubsg", [] { _Zdoubsg(1, "P", 5, 2, fins()); }, 271, Zformdoub, "", 5, 2, "P"},
    {"_Zdoubi", [] { _Zdoubi(1, "P", 3, 5, 2, fins()); }, 263, Zformdoub, "3", 5, 2, "P"},
    {"_Zdoubd", [] { _Zdoubd(1, "P", &kDois, 2, 5, 2, fins()); }, 263, Zformdoub, "2,50", 5, 2, "P"},
    {"_Zdoubc", [] { _Zdoubc(1, "P", "1.5", 5, 2, fins()); }, 263, Zformdoub, "1.5", 5, 2, "P"},
    {"_Zdoubisl", [] { _Zdoubisl(1, 3, 5, 2, fins()); }, 262, Zformdoub, "3", 5, 2, ""},
    {"_Zdoubdsl", [] { _Zdoubdsl(1, &kDois, 0, 5, 2, fins()); }, 262, Zformdoub, "3", 5, 2, ""},
    {"_Zdoubcsl", [] { _Zdoubcsl(1, "1", 5, 2, fins()); }, 262, Zformdoub, "1", 5, 2, ""},
    {"_Zdoubform", [] { _Zdoubform(1, "P", 5, 2, fins(), Zformint); }, 263, Zformint, "", 5, 2, "P"},
    {"Zchar", [] { Zchar(1, "P", 8, fins()); }, 279, Zformchar, "", 8, 0, "P"},
    {"Zcharsl", [] { Zcharsl(1, 8, fins()); }, 278, Zformchar, "", 8, 0, ""},
    {"Zcharsg", [] { Zcharsg(1, "P", 8, fins()); }, 287, Zformchar, "", 8, 0, "P"},
    {"_Zchari", [] { _Zchari(1, "P", 12, 8, fins()); }, 279, Zformchar, "12", 8, 0, "P"},
    {"_Zchard", [] { _Zchard(1, "P", &kDois, 1, 8, fins()); }, 279, Zformchar, "2,5", 8, 0, "P"},
    {"_Zcharc", [] { _Zcharc(1, "P", "abc", 8, fins()); }, 279, Zformchar, "abc", 8, 0, "P"},
    {"_Zcharisl", [] { _Zcharisl(1, 12, 8, fins()); }, 278, Zformchar, "12", 8, 0, ""},
    {"_Zchardsl", [] { _Zchardsl(1, &kDois, 1, 8, fins()); }, 278, Zformchar, "2,5", 8, 0, ""},
    {"_Zcharcsl", [] { _Zcharcsl(1, "abc", 8, fins()); }, 278, Zformchar, "abc", 8, 0, ""},
    {"Zcharform", [] { Zcharform(1, "P", 8, fins(), Zformdoub); }, 279, Zformdoub, "", 8, 0, "P"},
    {"_comum_int", [] { _comum_int(1, 3, fins(), 0x47); }, 0x47, Zformint, "old", 3, 0, "old"},
    {"_comum_char", [] { _comum_char(1, 3, fins(), 0x57); }, 0x57, Zformchar, "old", 3, 0, "old"},
    {"Zmsg", [] { Zmsg(1, "M"); }, 1, nullptr, "old", 9, 9, "M"},
    {"_Zmsgi", [] { _Zmsgi(1, "M", 5); }, 3, nullptr, "5", 9, 9, "M"},
    {"_Zmsgd", [] { _Zmsgd(1, "M", &kDois, 0); }, 3, nullptr, "3", 9, 9, "M"},
    {"_Zmsgc", [] { _Zmsgc(1, "M", "c"); }, 3, nullptr, "c", 9, 9, "M"},
    {"Zi", [] { Zi(1, 5); }, 2, nullptr, "5", 9, 9, "old"},
    {"_Zd", [] { _Zd(1, &kDois, 1); }, 2, nullptr, "2,5", 9, 9, "old"},
    {"Zc", [] { Zc(1, "c"); }, 2, nullptr, "c", 9, 9, "old"},
};

class Familias : public pvtest::Entrada, public ::testing::WithParamInterface<Familia> {};

// The window is left with marks that only a family that sets a field changes.
TEST_P(Familias, FillTheWindowAndRunTheEngine) {
    const Familia &f = GetParam();
    // Window 1 is loaded with marks ("old", limits 9, null formatter), so each expectation shows
    // whether the family wrote that field or left it.
    JANELA *j = &_JAN[1];
    j->prompt = "old";
    std::snprintf(j->pre_carregado, sizeof j->pre_carregado, "old");
    j->max_antes = 9;
    j->max_depois = 9;
    j->formatador = nullptr;
    teclas("\x1b");
    f.chama();
    // Only the bits in 0x17F are compared, so other mode bits the engine sets do not affect the
    // result.
    EXPECT_EQ(j->modo & 0x17F, static_cast<uint32_t>(f.modo));
    EXPECT_EQ(j->formatador, f.formatador);
    EXPECT_STREQ(j->pre_carregado, f.pre_carregado);
    EXPECT_EQ(j->max_antes, f.antes);
    EXPECT_EQ(j->max_depois, f.depois);
    EXPECT_STREQ(j->prompt, f.prompt);
    // The ZMODO_LE bit of the expected mode decides whether the queued key should have been read.
    EXPECT_EQ(TECLADO_restantes(), (f.modo & ZMODO_LE) ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Chamadas, Familias, ::testing::ValuesIn(kFamilias),
                         [](const ::testing::TestParamInfo<Familia> &i) { return std::string(i.param.nome); });

}  // namespace
