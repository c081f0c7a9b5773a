// Tests of values kept scrambled under keys ending in "_cript".
#include "pvdict.h"

#include <gtest/gtest.h>

#include "arquivos.h"

#include <string>

namespace {

using pvdict_teste::le;

// Owns a dictionary with options 0, freed at scope end.
struct Dic {
    ZDIC *d = ZDIC_constroi();
    ~Dic() { ZDIC_destroi(d); }
};

TEST(ZdicCript, RoundTripsAndIsStoredScrambled) {
    Dic a;
    // The value lands under "senha_cript", and nothing is stored under "senha" itself.
    ASSERT_NE(ZDIC_cript_guarda(a.d, "senha", "S3gr3d0!"), 0);
    const char *guardado = ZDIC_recupera(a.d, "senha_cript");
    ASSERT_NE(guardado, nullptr);
    // The first character is 'A'; the refusal test below swaps it for 'B' to make a text of
    // another version.
    EXPECT_EQ(guardado[0], 'A');
    EXPECT_EQ(std::string(guardado).find("S3gr3d0"), std::string::npos);
    EXPECT_EQ(ZDIC_recupera(a.d, "senha"), nullptr);
    EXPECT_STREQ(ZDIC_cript_recupera(a.d, "senha"), "S3gr3d0!");

    // The single entry is "senha_cript", whose clear copy was cached by the ZDIC_cript_recupera
    // call above.
    ZDIC_ITEM *it = ZDIC_inicio(a.d);
    EXPECT_STREQ(ZDIC_IT_getChave(it), "senha_cript");
    EXPECT_STREQ(ZDIC_IT_getDecript(it), "S3gr3d0!");
}

TEST(ZdicCript, SurvivesSaveAndLoadWithoutTheClearTextInTheFile) {
    const std::string segredo = "minha senha de banco 1234";
    {
        Dic a;
        ASSERT_NE(ZDIC_cript_guarda(a.d, "banco_senha", segredo.c_str()), 0);
        ZDIC_guarda(a.d, "banco_usuario", "operador");
        // The file is written inside the block, so the first dictionary is gone before the second
        // reads it. Unscrambling there shows the stored text depends on key and value, not on the
        // dictionary.
        ASSERT_EQ(ZDIC_salva_em_arquivo(a.d, "banco.cfg"), 2);
    }
    const std::string arquivo = le("banco.cfg");
    EXPECT_EQ(arquivo.find(segredo), std::string::npos);
    EXPECT_EQ(arquivo.find("1234"), std::string::npos);
    EXPECT_NE(arquivo.find("banco_senha_cript=A"), std::string::npos);

    Dic b;
    ASSERT_EQ(ZDIC_le_de_arquivo(b.d, "banco.cfg"), 2);
    EXPECT_EQ(ZDIC_cript_recupera(b.d, "banco_senha"), segredo);
}

TEST(ZdicCript, FallsBackToThePlainValue) {
    Dic a;
    ZDIC_guarda(a.d, "usuario", "caixa1");
    EXPECT_STREQ(ZDIC_cript_recupera(a.d, "usuario"), "caixa1");
    EXPECT_EQ(ZDIC_cript_recupera(a.d, "ausente"), nullptr);
    // A scrambled value wins over a plain one of the same name.
    ASSERT_NE(ZDIC_cript_guarda(a.d, "usuario", "caixa2"), 0);
    EXPECT_STREQ(ZDIC_cript_recupera(a.d, "usuario"), "caixa2");
}

TEST(ZdicCript, LimitsOfKeyAndValue) {
    Dic a;
    const std::string chave93(93, 'k');
    // 93 characters is the longest key accepted; 94 is refused.
    EXPECT_NE(ZDIC_cript_guarda(a.d, chave93.c_str(), "v"), 0);
    EXPECT_STREQ(ZDIC_cript_recupera(a.d, chave93.c_str()), "v");
    EXPECT_EQ(ZDIC_cript_guarda(a.d, (chave93 + "k").c_str(), "v"), 0);

    const std::string valor296(296, 'x');
    // 296 bytes is the longest value and scrambles to at most 399 characters. 297 bytes is
    // refused, and the stored value stays as it was.
    ASSERT_NE(ZDIC_cript_guarda(a.d, "longo", valor296.c_str()), 0);
    EXPECT_LE(std::string(ZDIC_recupera(a.d, "longo_cript")).size(), 399u);
    EXPECT_EQ(ZDIC_cript_recupera(a.d, "longo"), valor296);
    EXPECT_EQ(ZDIC_cript_guarda(a.d, "longo", (valor296 + "x").c_str()), 0);
    EXPECT_EQ(ZDIC_cript_recupera(a.d, "longo"), valor296);  // the failed call changed nothing

    ASSERT_NE(ZDIC_cript_guarda(a.d, "vazio", ""), 0);
    EXPECT_STREQ(ZDIC_cript_recupera(a.d, "vazio"), "");
}

TEST(ZdicCript, TextsNotMadeForTheKeyAreRefused) {
    Dic a;
    ASSERT_NE(ZDIC_cript_guarda(a.d, "um", "valor secreto"), 0);
    const std::string de_um = ZDIC_recupera(a.d, "um_cript");
    const std::string outra_versao = "B" + de_um.substr(1);
    const struct {
        const char *texto;
    } casos[] = {{de_um.c_str()}, {"B"}, {"A"}, {"AYQ"}, {"A!!!!"}, {outra_versao.c_str()}, {""}};
    for (const auto &caso : casos) {
        ZDIC_guarda(a.d, "dois_cript", caso.texto);
        EXPECT_EQ(ZDIC_cript_recupera(a.d, "dois"), nullptr) << caso.texto;
    }
    std::string danificado = de_um;
    // Changes the character at index 5 to 'Q', or to 'R' if it already is 'Q'. The test accepts
    // either a refusal or a different value, as long as the original secret does not come back.
    danificado[5] = danificado[5] == 'Q' ? 'R' : 'Q';
    ZDIC_guarda(a.d, "um_cript", danificado.c_str());
    const char *lido = ZDIC_cript_recupera(a.d, "um");
    EXPECT_TRUE(lido == nullptr || std::string(lido) != "valor secreto");
}

TEST(ZdicCript, SameKeyAndValueGiveTheSameTextOtherKeysAnother) {
    Dic a;
    // Scrambling is repeatable: the same key and value give the same text in a fresh dictionary,
    // and another key gives a different text.
    ZDIC_cript_guarda(a.d, "a", "mesmo valor");
    ZDIC_cript_guarda(a.d, "b", "mesmo valor");
    const std::string texto_a = ZDIC_recupera(a.d, "a_cript");
    EXPECT_NE(texto_a, ZDIC_recupera(a.d, "b_cript"));
    Dic b;
    ZDIC_cript_guarda(b.d, "a", "mesmo valor");
    EXPECT_EQ(texto_a, ZDIC_recupera(b.d, "a_cript"));
    // Repeated characters do not show as repeated text.
    ZDIC_cript_guarda(b.d, "c", "aaaaaaaaaaaaaaaaaaaaaaaa");
    const std::string repetido = ZDIC_recupera(b.d, "c_cript");
    // Compares two 4-character windows, at 5 and at 9, of a value of 24 equal letters.
    EXPECT_NE(repetido.substr(5, 4), repetido.substr(9, 4));
}

TEST(ZdicCript, RemovingAndReplacing) {
    Dic a;
    ASSERT_NE(ZDIC_cript_guarda(a.d, "pin", "1111"), 0);
    EXPECT_STREQ(ZDIC_cript_recupera(a.d, "pin"), "1111");
    ASSERT_NE(ZDIC_cript_guarda(a.d, "pin", "2222"), 0);
    // Replacing the value freed the cached clear copy, so none is left until the next
    // ZDIC_cript_recupera.
    EXPECT_EQ(ZDIC_IT_getDecript(ZDIC_inicio(a.d)), nullptr);  // the old clear copy went with the old value
    EXPECT_STREQ(ZDIC_cript_recupera(a.d, "pin"), "2222");
    // A NULL value removes "pin_cript" and still reports success.
    EXPECT_NE(ZDIC_cript_guarda(a.d, "pin", nullptr), 0);
    EXPECT_EQ(ZDIC_recupera(a.d, "pin_cript"), nullptr);
    ASSERT_NE(ZDIC_cript_guarda(a.d, "pin", "3"), 0);
    EXPECT_EQ(ZDIC_cript_remove(a.d, "pin"), 1);
    EXPECT_EQ(ZDIC_cript_remove(a.d, "pin"), 0);
    EXPECT_EQ(ZDIC_estaVazio(a.d), 1);
}

TEST(ZdicCript, KeyCaseDoesNotMatterWithoutCase) {
    Dic a;
    ZDIC_muda_opcoes(a.d, ZDIC_OPC_SEM_CAIXA);
    // The key is trimmed to "Senha" and stored with its case, as "Senha_cript". With the option
    // set, "SENHA" still finds it.
    ASSERT_NE(ZDIC_cript_guarda(a.d, " Senha ", "x9"), 0);
    EXPECT_STREQ(ZDIC_cript_recupera(a.d, "SENHA"), "x9");
    EXPECT_STREQ(ZDIC_IT_getChave(ZDIC_inicio(a.d)), "Senha_cript");
}

TEST(ZdicCript, OnlyVersion65) {
    Dic a;
    // Only version 65 is accepted and the text may be NULL. Scrambling works as before afterwards.
    EXPECT_EQ(ZDIC_mudou_criptografia(a.d, 66, "x"), 0);
    EXPECT_EQ(ZDIC_mudou_criptografia(a.d, 65, "texto"), 1);
    EXPECT_EQ(ZDIC_mudou_criptografia(a.d, 65, nullptr), 1);
    EXPECT_NE(ZDIC_cript_guarda(a.d, "k", "v"), 0);
    EXPECT_EQ(ZDIC_cript_guarda(nullptr, "k", "v"), 0);
    EXPECT_EQ(ZDIC_cript_recupera(nullptr, "k"), nullptr);
    EXPECT_EQ(ZDIC_cript_guarda(a.d, nullptr, "v"), 0);
}

}  // namespace
