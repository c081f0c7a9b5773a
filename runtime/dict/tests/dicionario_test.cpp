// Tests of the dictionary in memory: storing, lookups, key forms, options and walking in key order.
#include "pvdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Defined in c_header_test.c, which is compiled as C.
extern "C" int pvdict_c_chamadas(void);

namespace {

struct Dic {
    ZDIC *d = ZDIC_constroi();
    // Options are set after construction; the default 0 leaves them unchanged.
    explicit Dic(int opcoes = 0) { ZDIC_muda_opcoes(d, opcoes); }
    ~Dic() { ZDIC_destroi(d); }
};

// Collects the keys in walk order. ZDIC_inicio sorts first, and ZDIC_fim is re-read on each step.
std::vector<std::string> chaves(ZDIC *d) {
    std::vector<std::string> r;
    for (ZDIC_ITEM *it = ZDIC_inicio(d); it != ZDIC_fim(d); ZDIC_IT_anda(&it)) r.push_back(ZDIC_IT_getChave(it));
    return r;
}

TEST(Zdic, StoresReplacesAndRemoves) {
    Dic a;
    EXPECT_EQ(ZDIC_estaVazio(a.d), 1);
    EXPECT_NE(ZDIC_guarda(a.d, "porta", "1"), 0);
    EXPECT_NE(ZDIC_guarda(a.d, "velocidade", "9600"), 0);
    // Replacing an existing key keeps the count at 2.
    EXPECT_NE(ZDIC_guarda(a.d, "porta", "2"), 0);
    EXPECT_EQ(ZDIC_tam(a.d), 2);
    EXPECT_STREQ(ZDIC_recupera(a.d, "porta"), "2");
    EXPECT_EQ(ZDIC_recupera(a.d, "paridade"), nullptr);

    EXPECT_NE(ZDIC_guarda(a.d, "porta", nullptr), 0);
    EXPECT_EQ(ZDIC_recupera(a.d, "porta"), nullptr);
    // Deleting an absent key through ZDIC_guarda reports 1, while ZDIC_remove reports 0 for it.
    EXPECT_NE(ZDIC_guarda(a.d, "porta", nullptr), 0);  // removing what is not there is no failure
    EXPECT_EQ(ZDIC_remove(a.d, "velocidade"), 1);
    EXPECT_EQ(ZDIC_remove(a.d, "velocidade"), 0);
    EXPECT_EQ(ZDIC_estaVazio(a.d), 1);

    EXPECT_NE(ZDIC_guarda(a.d, "vazio", ""), 0);
    EXPECT_STREQ(ZDIC_recupera(a.d, "vazio"), "");
}

TEST(Zdic, WalksInByteOrderOfTheKeys) {
    Dic a;
    for (const char *k : {"b", "B", "a", "_x", "A", "ab"}) ASSERT_NE(ZDIC_guarda(a.d, k, k), 0);
    // This is byte order: 'A' 65, 'B' 66, '_' 95, 'a' 97, and "a" comes before "ab" as its prefix.
    EXPECT_EQ(chaves(a.d), (std::vector<std::string>{"A", "B", "_x", "a", "ab", "b"}));
    ZDIC_ITEM *it = ZDIC_inicio(a.d);
    EXPECT_STREQ(ZDIC_IT_getValor(it), "A");
    EXPECT_EQ(ZDIC_IT_getDecript(it), nullptr);
}

TEST(Zdic, CaseInsensitiveKeysSortAndMatchWithoutCase) {
    Dic a(ZDIC_OPC_SEM_CAIXA);
    ASSERT_NE(ZDIC_guarda(a.d, "base", "/var/log"), 0);
    ASSERT_NE(ZDIC_guarda(a.d, "_x", "1"), 0);
    ASSERT_NE(ZDIC_guarda(a.d, "Alfa", "1"), 0);
    EXPECT_STREQ(ZDIC_recupera(a.d, "BASE"), "/var/log");
    // "BaSe" matches "base", so only the value changes; the count stays 3 and the spelling "base"
    // is kept.
    ASSERT_NE(ZDIC_guarda(a.d, "BaSe", "/tmp"), 0);
    EXPECT_EQ(ZDIC_tam(a.d), 3);
    EXPECT_STREQ(ZDIC_recupera(a.d, "base"), "/tmp");
    // Letters fold to lower case, so "_" comes before them.
    EXPECT_EQ(chaves(a.d), (std::vector<std::string>{"_x", "Alfa", "base"}));
}

TEST(Zdic, ChangingTheCaseOptionSortsAgain) {
    Dic a;
    for (const char *k : {"b", "C", "a"}) ASSERT_NE(ZDIC_guarda(a.d, k, "v"), 0);
    // Byte order puts "C" first. After the option change, the next walk re-sorts and "C" compares
    // as 'c', after "b".
    EXPECT_EQ(chaves(a.d), (std::vector<std::string>{"C", "a", "b"}));
    EXPECT_EQ(ZDIC_muda_opcoes(a.d, ZDIC_OPC_SEM_CAIXA), ZDIC_OPC_SEM_CAIXA);
    EXPECT_EQ(chaves(a.d), (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_STREQ(ZDIC_recupera(a.d, "c"), "v");
}

TEST(Zdic, KeysAreTrimmedUnlessTakenExactly) {
    Dic a;
    // The key is stored trimmed as "chave", and lookups are trimmed the same way, so "chave "
    // replaces its value.
    ASSERT_NE(ZDIC_guarda(a.d, "  chave\t", "1"), 0);
    EXPECT_STREQ(ZDIC_recupera(a.d, "chave"), "1");
    EXPECT_STREQ(ZDIC_recupera(a.d, " chave "), "1");
    ASSERT_NE(ZDIC_guarda(a.d, "chave ", "2"), 0);
    EXPECT_EQ(ZDIC_tam(a.d), 1);
    EXPECT_STREQ(ZDIC_recupera(a.d, "chave"), "2");

    Dic b(ZDIC_OPC_CHAVE_EXATA);
    ASSERT_NE(ZDIC_guarda(b.d, " chave", "1"), 0);
    EXPECT_EQ(ZDIC_recupera(b.d, "chave"), nullptr);
    EXPECT_STREQ(ZDIC_recupera(b.d, " chave"), "1");
}

TEST(Zdic, ManyKeysStaySortedAndFound) {
    Dic a;
    for (int i = 999; i >= 0; --i) {
        // 7919 shares no factor with 1000, so i*7919 % 1000 visits every number 0..999 once: i 1
        // gives k919 and i 2 gives k838. This yields 1000 distinct keys in scattered order,
        // growing capacity up to 1024.
        const std::string k = "k" + std::to_string(i * 7919 % 1000);
        ASSERT_NE(ZDIC_guarda(a.d, k.c_str(), std::to_string(i).c_str()), 0);
    }
    EXPECT_EQ(ZDIC_tam(a.d), 1000);
    const std::vector<std::string> todas = chaves(a.d);
    // The check uses string order, matching byte order, so "k10" sorts before "k2".
    for (size_t i = 1; i < todas.size(); ++i) ASSERT_LT(todas[i - 1], todas[i]);
    for (int i = 0; i < 1000; ++i) {
        const std::string k = "k" + std::to_string(i * 7919 % 1000);
        ASSERT_STREQ(ZDIC_recupera(a.d, k.c_str()), std::to_string(i).c_str());
    }
    // Removes the 500 even-numbered keys k0, k2, ... k998, so "k1" stays and "k2" is gone.
    for (int i = 0; i < 1000; i += 2) ASSERT_EQ(ZDIC_remove(a.d, ("k" + std::to_string(i)).c_str()), 1);
    EXPECT_EQ(ZDIC_tam(a.d), 500);
    EXPECT_NE(ZDIC_recupera(a.d, "k1"), nullptr);
    EXPECT_EQ(ZDIC_recupera(a.d, "k2"), nullptr);
}

TEST(Zdic, WipingKeepsTheSameBehaviour) {
    // Wiping changes only how memory is freed, not what the calls return.
    Dic a(ZDIC_OPC_APAGA);
    ASSERT_NE(ZDIC_guarda(a.d, "senha", "segredo"), 0);
    ASSERT_NE(ZDIC_guarda(a.d, "senha", "outro"), 0);
    EXPECT_STREQ(ZDIC_recupera(a.d, "senha"), "outro");
    EXPECT_EQ(ZDIC_remove(a.d, "senha"), 1);
}

TEST(Zdic, NullArguments) {
    EXPECT_EQ(ZDIC_guarda(nullptr, "a", "b"), 0);
    Dic a;
    EXPECT_EQ(ZDIC_guarda(a.d, nullptr, "b"), 0);
    EXPECT_EQ(ZDIC_recupera(nullptr, "a"), nullptr);
    EXPECT_EQ(ZDIC_recupera(a.d, nullptr), nullptr);
    EXPECT_EQ(ZDIC_remove(nullptr, "a"), 0);
    EXPECT_EQ(ZDIC_tam(nullptr), 0);
    EXPECT_EQ(ZDIC_estaVazio(nullptr), 1);
    // With NULL, both ends are NULL. On an empty dictionary, itens is still NULL, so both ends are
    // equal too.
    EXPECT_EQ(ZDIC_inicio(nullptr), ZDIC_fim(nullptr));
    EXPECT_EQ(ZDIC_inicio(a.d), ZDIC_fim(a.d));
    EXPECT_EQ(ZDIC_IT_getChave(nullptr), nullptr);
    EXPECT_EQ(ZDIC_muda_opcoes(nullptr, 3), 0);
    ZDIC_IT_anda(nullptr);
    ZDIC_dump();
    ZDIC_destroi(nullptr);
}

// The walk visits "ab" then "c", whose lengths sum to 3.
TEST(Zdic, UsableFromC) { EXPECT_EQ(pvdict_c_chamadas(), 3); }

}  // namespace
