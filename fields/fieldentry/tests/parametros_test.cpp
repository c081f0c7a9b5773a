// Tests of the parameter text: inline values, values from the argument list, nested texts, the older form.
#include "pvfieldentry.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace {

// Wraps Zformchar so a test has a formatter distinct from the default Zformint and can check that
// the "f" item stores exactly the function it was given.
char *formatador_teste(char *out, const char *texto) { return Zformchar(out, texto); }

// The object made from a text and the arguments after it.
PARPREE *monta(const char *texto, ...) {
    // The cursor is passed by address, so each item written without '=' takes the next argument
    // from this list in order; va_end comes only after the object is built because the cursor is
    // read while the text is parsed.
    va_list args;
    va_start(args, texto);
    PARPREE *o = PARPREE_cria_montando(texto, &args);
    va_end(args);
    return o;
}

// Expected getter results, in the order confere checks them.
struct Esperado {
    int zerar, sigilo, auto_enter, tecla, casas, tamanho, ocultar, tipo;
    const char *valor;  // nullptr: none
};

// Each case names its test instance through nome, so nome must hold only letters, digits and
// underscores as gtest requires for parameter names.
struct Caso {
    const char *nome;
    const char *texto;
    Esperado e;
};

// Texts with inline values only (no argument is read).
const Caso kCasos[] = {
    {"SizeAndDecimals", "s=2,c=1", {0, 0, 0, 0, 1, 2, 0, 0, nullptr}},
    {"BlanksBeforeItems", "  s=4,   c=3", {0, 0, 0, 0, 3, 4, 0, 0, nullptr}},
    {"HideCharacterImpliesHiddenAndZero", "o=#", {1, 1, 0, 0, 0, 0, '#', 0, nullptr}},
    {"HiddenImpliesZero", "g", {1, 1, 0, 0, 0, 0, 0, 0, nullptr}},
    {"ZeroBefore", "z", {1, 0, 0, 0, 0, 0, 0, 0, nullptr}},
    {"AutomaticEndWithKey", "E=A", {0, 0, 1, 'A', 0, 0, 0, 0, nullptr}},
    {"AutomaticEnd", "e", {0, 0, 1, 0, 0, 0, 0, 0, nullptr}},
    {"InlineValueEndsTheText", "v=12,s=4", {0, 0, 0, 0, 0, 0, 0, 0, "12,s=4"}},
    {"FieldTypeInline", "k=7", {0, 0, 0, 0, 0, 0, 0, 7, nullptr}},
    {"UnknownLettersAreSkipped", "xyz=3,s=3,Q", {0, 0, 0, 0, 0, 3, 0, 0, nullptr}},
    {"RestOfAnItemIsSkipped", "s=3junk,c=2", {0, 0, 0, 0, 2, 3, 0, 0, nullptr}},
    {"DecimalsAreCapped", "c=99999999999", {0, 0, 0, 0, 40, 0, 0, 0, nullptr}},
    {"Empty", "", {0, 0, 0, 0, 0, 0, 0, 0, nullptr}},
};

// ASSERT_NE leaves the function at once on a null object, so none of the getters below is reached
// with null; the initial value is compared by content with EXPECT_STREQ because only its text is
// known.
void confere(const PARPREE *o, const Esperado &e) {
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(PARPREE_deve_zerar_antes(o), e.zerar);
    EXPECT_EQ(PARPREE_com_sigilo(o), e.sigilo);
    EXPECT_EQ(PARPREE_com_auto_enter(o), e.auto_enter);
    EXPECT_EQ(PARPREE_tecla_para_automatico(o), e.tecla);
    EXPECT_EQ(PARPREE_casas_decimais(o), e.casas);
    EXPECT_EQ(PARPREE_tamanho_na_memoria(o), e.tamanho);
    EXPECT_EQ(PARPREE_caracter_para_ocultar(o), e.ocultar);
    EXPECT_EQ(PARPREE_tipo_de_campo(o), e.tipo);
    if (e.valor == nullptr) {
        EXPECT_EQ(PARPREE_valor_inicial(o), nullptr);
    } else {
        EXPECT_STREQ(PARPREE_valor_inicial(o), e.valor);
    }
}

class Texto : public ::testing::TestWithParam<Caso> {};

// The cursor is null, so only inline values can be read; with no "f" item the formatter must still
// be Zformint.
TEST_P(Texto, ReadsInlineValues) {
    PARPREE *o = PARPREE_cria_montando(GetParam().texto, nullptr);
    confere(o, GetParam().e);
    EXPECT_EQ(PARPREE_funcao_de_formatacao(o), Zformint);
    PARPREE_destroi(o);
}

// The lambda turns each case's nome into the test's name.
INSTANTIATE_TEST_SUITE_P(Parametros, Texto, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST(Parametros, ValuesComeFromTheArgumentsWithoutAnEqualsSign) {
    int dados = 0;
    // Items take the arguments in order: s=4, c=2, E='X', o='*', k=9, d=&dados,
    // f=formatador_teste, v="77"; the expected 1,1,1 show that o also turns on zeroing and hiding
    // and that E turns on the automatic end.
    PARPREE *o = monta("s,c,E,o,k,d,f,v", 4, 2, 'X', '*', 9, &dados, formatador_teste, "77");
    confere(o, {1, 1, 1, 'X', 2, 4, '*', 9, "77"});
    EXPECT_EQ(PARPREE_aponta_dados_adicionais(o), &dados);
    EXPECT_EQ(PARPREE_funcao_de_formatacao(o), formatador_teste);
    PARPREE_destroi(o);
}

TEST(Parametros, ACursorOfNoArgumentsSkipsTheItemsThatNeedOne) {
    // With no cursor, s, v and d are skipped while c=2 is still read inline, so size stays 0 and
    // there is no initial value.
    PARPREE *o = PARPREE_cria_montando("s,c=2,v,d", nullptr);
    confere(o, {0, 0, 0, 0, 2, 0, 0, 0, nullptr});
    PARPREE_destroi(o);
}

// b: a nested text with a pointer to a cursor of its own.
PARPREE *monta_com_cursor(const char *aninhado, ...) {
    va_list proprios;
    va_start(proprios, aninhado);
    // z sets zeroing, b takes the nested text and a pointer to proprios, and s then reads 8 from
    // the outer list; the nested "c,k" reads 3 and 5 from proprios, giving decimals 3 and type 5.
    PARPREE *o = monta("z,b,s", aninhado, &proprios, 8);
    va_end(proprios);
    return o;
}

TEST(Parametros, NestedTextReadsItsOwnCursor) {
    PARPREE *o = monta_com_cursor("c,k", 3, 5);
    confere(o, {1, 0, 0, 0, 3, 8, 0, 5, nullptr});
    PARPREE_destroi(o);
}

// a: a nested text with an argument list passed by value.
PARPREE *monta_com_lista(const char *aninhado, ...) {
    va_list proprios;
    va_start(proprios, aninhado);
    // Unlike b, a takes the va_list itself rather than its address; the nested "c,v" reads 1 and
    // "5" from it, then s reads 6 from the outer list.
    PARPREE *o = monta("a,s", aninhado, proprios, 6);
    va_end(proprios);
    return o;
}

TEST(Parametros, NestedTextReadsItsOwnList) {
    PARPREE *o = monta_com_lista("c,v", 1, "5");
    confere(o, {0, 0, 0, 0, 1, 6, 0, 0, "5"});
    PARPREE_destroi(o);
}

TEST(Parametros, MontaAddsToAnObject) {
    PARPREE *o = PARPREE_cria_vazio();
    ASSERT_NE(o, nullptr);
    // Each PARPREE_monta adds to what the object already holds: size 3 survives the second call
    // while its v=9 replaces the earlier "1"; the answer is 1 on success and 0 for a null object.
    EXPECT_EQ(PARPREE_monta(o, "s=3,v=1", nullptr), 1);
    EXPECT_EQ(PARPREE_monta(o, "c=2,v=9", nullptr), 1);
    confere(o, {0, 0, 0, 0, 2, 3, 0, 0, "9"});
    EXPECT_EQ(PARPREE_monta(nullptr, "s=1", nullptr), 0);
    PARPREE_destroi(o);
    // PARPREE_destroi accepts null.
    PARPREE_destroi(nullptr);
}

const MISTERBIN *quebra(APLOBJET_PARAMETROS *r, const char *texto, ...) {
    va_list args;
    va_start(args, texto);
    // Hands the older parser a cursor over the arguments after texto, the same way monta does for
    // the object form.
    const MISTERBIN *m = APLOBJET_p_quebra_param(r, texto, &args);
    va_end(args);
    return m;
}

TEST(ParametrosAntigos, InlineValueDoesNotEndTheText) {
    APLOBJET_PARAMETROS *r = APLOBJET_criaParametrosDePreenchef();
    ASSERT_NE(r, nullptr);
    // The record carries its own size in tamanho_registro.
    EXPECT_EQ(r->tamanho_registro, static_cast<int32_t>(sizeof(APLOBJET_PARAMETROS)));
    EXPECT_EQ(r->formatador, Zformint);
    // In the older form v= stores the rest of the text as the value but parsing still goes on, so
    // s=4 after it still sets the size.
    EXPECT_EQ(APLOBJET_quebraParametros(r, "v=12,s=4,E=A,e"), MISTERBIN_getBin(4));
    EXPECT_STREQ(r->valor_inicial, "12,s=4,E=A,e");
    EXPECT_EQ(r->tamanho, 4);
    EXPECT_EQ(r->conversao, MISTERBIN_getBin(4));
    APLOBJET_liberaParametrosDePreenchef(r);
}

TEST(ParametrosAntigos, ReadsArgumentsLikeTheObject) {
    APLOBJET_PARAMETROS *r = APLOBJET_criaParametrosDePreenchef();
    ASSERT_NE(r, nullptr);
    // s, c and o read 12, 2 and '#' in order; o also turns on secrecy and zeroing, as in the
    // object form, and a null record gives a null answer.
    EXPECT_EQ(quebra(r, "s,c,o", 12, 2, '#'), MISTERBIN_getBin(12));
    EXPECT_EQ(r->casas, 2);
    EXPECT_EQ(r->ocultar, '#');
    EXPECT_EQ(r->sigilo, 1);
    EXPECT_EQ(r->zerar_antes, 1);
    EXPECT_EQ(quebra(nullptr, "s=1"), nullptr);
    APLOBJET_liberaParametrosDePreenchef(r);
}

}  // namespace
