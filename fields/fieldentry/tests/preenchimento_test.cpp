// Tests of the entry driven by a parameter text: the handler loop, hidden entries, automatic end, the
// replaceable handlers and the wide quantities.
#include "pvfieldentry.h"
#include "pvvalueentry.h"

#include "pvtest_entrada.h"
#include "pvtest_valor.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

using pvtest::Entrada;
// Shared table of end keys used by every entry here.
const uint8_t *const kFins = pvtest::kFins;

using pvtest::le;

TEST_F(Entrada, TypesUntilTheNumberFitsTheField) {
    uint8_t v[2] = {9, 0};
    teclas("7000\r65.5\r");
    // With one decimal "7000" becomes 70000, more than two bytes hold (65535), so the entry is
    // asked again and "65.5" is stored as 655; TECLADO_restantes 0 shows both answers were
    // consumed.
    EXPECT_EQ(APLOBJET_preenchef("Q", 5, v, kFins, "s=2,c=1"), 1);
    EXPECT_EQ(le(v, 2), 655u);
    EXPECT_EQ(_JAN[0].max_antes, 4);
    EXPECT_EQ(_JAN[0].max_depois, 1);
    EXPECT_EQ(_JAN[0].modo & 0x17F, static_cast<uint32_t>(263));
    EXPECT_EQ(TECLADO_restantes(), 0);
}

TEST_F(Entrada, NothingTypedKeepsTheValue) {
    // The bytes 0x39,0x30 read low byte first give 0x3039 = 12345, shown with c=2 as "123.45";
    // Enter alone keeps it.
    uint8_t v[3] = {0x39, 0x30, 0};
    teclas("\r");
    EXPECT_EQ(APLOBJET_preenchef("Q", 6, v, kFins, "s=3,c=2"), 1);
    EXPECT_EQ(le(v, 3), 12345u);
    EXPECT_STREQ(_JAN[0].pre_carregado, "123.45");
}

TEST_F(Entrada, HideCharacterHidesZeroesAndStaysTheEcho) {
    uint8_t v[4] = {1, 2, 3, 4};
    _Zjanela(0, 0, 16);
    teclas("123\r");
    // Three typed digits show as "###" at the right of a 16-wide window, the echo character stays
    // '#', and a hidden entry gets no preloaded text.
    EXPECT_EQ(APLOBJET_preenchef("", 8, v, kFins, "o=#,s=4"), 1);
    EXPECT_EQ(le(v, 4), 123u);
    EXPECT_EQ(pvtest::tela().linha(0, 16), "            ### ");
    EXPECT_EQ(ZZdefform.car_eco, '#');
    EXPECT_STREQ(_JAN[0].pre_carregado, "");

    uint8_t w[4] = {1, 2, 3, 4};
    teclas("\r");
    // o implies zeroing before entry, so Enter alone leaves 0 in place of 0x04030201.
    APLOBJET_preenchef("", 8, w, kFins, "o=#,s=4");
    EXPECT_EQ(le(w, 4), 0u);  // zeroed first, and nothing typed
}

TEST_F(Entrada, AutomaticEndGivesItsKey) {
    uint8_t v[2] = {};
    teclas("123");
    // With E=A the third digit fills the three-place field and ends the entry without Enter,
    // leaving 'A' as the end key; with "e" the end key is 255.
    EXPECT_EQ(APLOBJET_preenchef("", 3, v, kFins, "E=A,s=2"), 1);
    EXPECT_EQ(tecfim, 'A');
    EXPECT_EQ(le(v, 2), 123u);
    teclas("45");
    APLOBJET_preenchef("", 2, v, kFins, "e,s=2");
    EXPECT_EQ(tecfim, 255);
    EXPECT_EQ(le(v, 2), 45u);
}

TEST_F(Entrada, InitialValueIsPreloaded) {
    uint8_t v[2] = {};
    teclas("\r");
    // s takes 2 and v the 43-character text; the preload keeps only its last 40 characters,
    // dropping "012".
    APLOBJET_preenchef("", 4, v, kFins, "s,v", 2, "0123456789012345678901234567890123456789ABC");
    EXPECT_STREQ(_JAN[0].pre_carregado, "3456789012345678901234567890123456789ABC");
}

TEST_F(Entrada, AFieldOfNoSizeRunsNoEntry) {
    uint8_t v[2] = {};
    teclas("\r");
    // v= ends the text, so s=4 is never read; with no size both calls answer 0 and, as
    // TECLADO_tentativas shows, ask for no key.
    EXPECT_EQ(APLOBJET_preenchef("", 4, v, kFins, "v=12,s=4"), 0);
    EXPECT_EQ(APLOBJET_vpreenchef("", 4, v, kFins, "s=22"), 0);
    EXPECT_EQ(TECLADO_tentativas(), 0);
}

TEST_F(Entrada, VpreenchefAnswersOneOrZero) {
    uint8_t v[2] = {};
    teclas("5\r");
    // s reads its 2 from the arguments, and a finished entry answers 1.
    EXPECT_EQ(APLOBJET_vpreenchef("", 4, v, kFins, "s", 2), 1);
    EXPECT_EQ(le(v, 2), 5u);
}

// The override and saved handlers see what the caller passed.
struct Visto {
    std::string texto;
    int argumento = 0;
    int chamadas = 0;
};

Visto &visto() {
    static Visto v;
    return v;
}

// Gets the caller's list by value, reads the first int and answers maximo, so the test can see
// which maximum reached it.
int sobreposto(const char *, int maximo, void *, const uint8_t *, const char *texto, va_list args) {
    visto().texto = texto;
    visto().argumento = va_arg(args, int);
    ++visto().chamadas;
    return maximo;
}

// The saved-handler form gets a pointer to the caller's cursor; answering 42 shows the call went
// through it.
int salvo(const char *, int, void *, const uint8_t *, const char *texto, va_list *args) {
    visto().texto = texto;
    visto().argumento = va_arg(*args, int);
    ++visto().chamadas;
    return 42;
}

int vpreenche(const char *texto, ...) {
    va_list args;
    va_start(args, texto);
    // Passes the cursor by address with maximum 9.
    const int r = APLOBJET_p_vpreenche("", 9, nullptr, kFins, texto, &args);
    va_end(args);
    return r;
}

TEST_F(Entrada, AnOverrideHandlerTakesTheArguments) {
    visto() = Visto{};
    APLOBJET_setTratadorDePreenchef(sobreposto);
    EXPECT_EQ(APLOBJET_getTratadorDePreenchef(), sobreposto);
    // The override takes the call with its arguments and no key is read; it also receives the
    // vpreenche path, where it answers that call's maximum 9.
    EXPECT_EQ(APLOBJET_preenchef("", 7, nullptr, kFins, "s", 31), 7);
    EXPECT_EQ(visto().texto, "s");
    EXPECT_EQ(visto().argumento, 31);
    EXPECT_EQ(vpreenche("c", 5), 9);
    EXPECT_EQ(visto().argumento, 5);
    // Setting null removes the override, and the getter then gives null.
    APLOBJET_setTratadorDePreenchef(nullptr);
    EXPECT_EQ(APLOBJET_getTratadorDePreenchef(), nullptr);
    EXPECT_EQ(TECLADO_tentativas(), 0);
}

TEST_F(Entrada, TheSavedHandlerCanBeReplacedAndRestored) {
    visto() = Visto{};
    // Installing a saved handler gives back the one it replaces, here the default, which must not
    // be null.
    const APLOBJET_tratador_salvo padrao = APLOBJET_p_salva_tratador(salvo);
    ASSERT_NE(padrao, nullptr);
    EXPECT_EQ(APLOBJET_p_preenche("", 3, nullptr, kFins, "k", 12), 42);
    EXPECT_EQ(visto().argumento, 12);
    // Passing null gives back salvo, and the entry after it runs from the keyboard again without
    // reaching salvo, so chamadas stays 1.
    EXPECT_EQ(APLOBJET_p_salva_tratador(nullptr), salvo);
    uint8_t v[1] = {};
    teclas("9\r");
    EXPECT_EQ(APLOBJET_p_preenche("", 3, v, kFins, "s=1"), 1);
    EXPECT_EQ(v[0], 9);
    EXPECT_EQ(visto().chamadas, 1);
}

TEST_F(Entrada, HandlerStepsOnARecordOfTheCaller) {
    PARPREE *o = PARPREE_cria_montando("s=2,E=Z", nullptr);
    ASSERT_NE(o, nullptr);
    JANELA j{};
    uint8_t v[2] = {0x10, 0x27};  // 10000
    // The steps run by hand on a local JANELA: step A preloads the current value, 0x2710 = 10000.
    PARPREE_prepara_janela_A(o, &j, v);
    EXPECT_STREQ(j.pre_carregado, "10000");
    PARPREE_prepara_janela_B(o, &j, "P", 5, kFins);
    EXPECT_STREQ(j.prompt, "P");
    EXPECT_EQ(j.formatador, Zformint);
    EXPECT_EQ(j.max_antes, 5);
    tecfim = 255;
    // An end key of 255 is replaced by the key of E=Z.
    PARPREE_acerta_tecfim(o);
    EXPECT_EQ(tecfim, 'Z');
    std::strcpy(j.texto, "70000");
    // nantes and ndepois are the digit counts before and after the point that the adjustment reads
    // along with j.texto.
    nantes = 5;
    ndepois = 0;
    // "70000" does not fit two bytes, so the step answers 0 and leaves v alone; "60000" fits,
    // answers 1 and is stored.
    EXPECT_EQ(PARPREE_ajustou_apos_preenchimento(o, &j, v), 0);
    std::strcpy(j.texto, "60000");
    EXPECT_EQ(PARPREE_ajustou_apos_preenchimento(o, &j, v), 1);
    EXPECT_EQ(le(v, 2), 60000u);
    PARPREE_destroi(o);
}

TEST_F(Entrada, WideQuantityEntry) {
    uint8_t q[9] = {};
    teclas("123456789012345678901\r");
    // A nine-byte quantity takes all 21 typed digits, and the field allows 21 before the point.
    EXPECT_EQ(BINQ9_pree("", 30, q, kFins), 1);
    char texto[64];
    EXPECT_STREQ(BINQ9_btoa(texto, q), "123456789012345678901");
    EXPECT_EQ(_JAN[0].max_antes, 21);

    teclas("\r");
    // Enter alone answers '\r' in place of 1, keeps the value and shows it as the preload.
    EXPECT_EQ(BINQ9_pree("", 30, q, kFins), '\r');
    EXPECT_STREQ(BINQ9_btoa(texto, q), "123456789012345678901");
    EXPECT_STREQ(_JAN[0].pre_carregado, "123456789012345678901");

    uint8_t zero[21] = {};
    uint8_t q21[21];
    std::memset(q21, 0x11, sizeof q21);
    teclas("\r");
    // The _z form zeroes the 21 bytes filled with 0x11 before entry, so Enter alone leaves all
    // zeroes; this field allows 50 digits.
    EXPECT_EQ(BINQ21_pree_z("", 60, q21, kFins), '\r');
    EXPECT_EQ(std::memcmp(q21, zero, sizeof zero), 0);
    EXPECT_EQ(_JAN[0].max_antes, 50);
}

}  // namespace
