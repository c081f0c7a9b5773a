// The version registry: records, version comparison, sorted lists and the process-wide list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pvversion0.h"

// Defined in the C test file, so calling it exercises the header from a C translation unit.
extern "C" int pvversion0_c_conta_global(void);

namespace {

// Builds a record with name, version and installation number. A null version leaves the field
// empty, and the expectation fails if any pair is refused.
ZVERSMOD *modulo(const char *nome, const char *versao, int32_t instalacao = 0) {
    ZVERSMOD *m = ZVERSMOD_cria();
    const ZVERSMOD_PAR tabela[] = {{ZVERSMOD_NOME, nome}, {ZVERSMOD_VERSAO, versao}, {ZVERSMOD_INSTALACAO, &instalacao}};
    EXPECT_EQ(ZVERSMOD_salva_tabela(m, tabela, 3), 0);
    return m;
}

struct Comparacao {
    const char *a;
    const char *b;
    int esperado;
};

TEST(Versao, ComparesSegmentBySegment) {
    // Each case is checked both ways, so the comparison must be antisymmetric. "1.02" equals "1.2"
    // through leading zeros, "1.2A" equals "1.2a" through case, and the twenty-digit segment wins
    // by length without overflowing.
    const Comparacao casos[] = {
        {"2.10", "2.9", 1},    {"1.2b", "1.2a", 1}, {"1.2", "1.2.1", -1}, {"1.0", nullptr, 1},
        {nullptr, nullptr, 0}, {"1.02", "1.2", 0},  {"1.2", "1.2", 0},    {"1.2A", "1.2a", 0},
        {"1.2", "1.2a", -1},   {"10", "9", 1},      {"", "1", -1},        {"1.99999999999999999999", "1.1", 1},
    };
    for (const Comparacao &c : casos) {
        ZVERSMOD *a = modulo("x", c.a);
        ZVERSMOD *b = modulo("x", c.b);
        EXPECT_EQ(ZVERSMOD_compara_versao(a, b, 0), c.esperado) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
        EXPECT_EQ(ZVERSMOD_compara_versao(b, a, 0), -c.esperado);
        ZVERSMOD_destroi(a);
        ZVERSMOD_destroi(b);
    }
}

TEST(Versao, InstallationNumberDecidesEqualVersionsWhenAsked) {
    ZVERSMOD *a = modulo("x", "1.0", 5);
    ZVERSMOD *b = modulo("x", "1.0", 3);
    // Without the flag, installation numbers are ignored.
    EXPECT_EQ(ZVERSMOD_compara_versao(a, b, 0), 0);
    EXPECT_EQ(ZVERSMOD_compara_versao(a, b, 1), 1);
    ZVERSMOD_destroi(a);
    ZVERSMOD_destroi(b);
}

TEST(Modulo, FieldsAndKinds) {
    ZVERSMOD *m = ZVERSMOD_cria();
    EXPECT_STREQ(ZVERSMOD_pega_nome(m), "");
    EXPECT_EQ(ZVERSMOD_tem_nome(m), 0);
    const int32_t flags = 6;
    EXPECT_EQ(ZVERSMOD_guarda(m, ZVERSMOD_NOME, "caixa"), 0);
    EXPECT_EQ(ZVERSMOD_guarda(m, ZVERSMOD_DESCRICAO, "frente"), 0);
    EXPECT_EQ(ZVERSMOD_guarda(m, ZVERSMOD_FLAGS, &flags), 0);
    // The official version cannot be stored directly, and the unknown kind 7 is refused as well;
    // both give 2.
    EXPECT_EQ(ZVERSMOD_guarda(m, ZVERSMOD_OFICIAL, "9"), 2);
    EXPECT_EQ(ZVERSMOD_guarda(m, 7, "9"), 2);
    EXPECT_STREQ(ZVERSMOD_pega_string(m, ZVERSMOD_NOME), "caixa");
    EXPECT_STREQ(ZVERSMOD_pega_descricao(m), "frente");
    EXPECT_STREQ(ZVERSMOD_pega_string(m, 9), "");
    EXPECT_EQ(ZVERSMOD_pega_longo(m, ZVERSMOD_FLAGS), 6);
    EXPECT_EQ(ZVERSMOD_pega_longo(m, ZVERSMOD_INSTALACAO), 0);
    // Null addresses clear fields: a null integer stores 0 and a null text empties the
    // description.
    EXPECT_EQ(ZVERSMOD_guarda(m, ZVERSMOD_FLAGS, nullptr), 0);
    EXPECT_EQ(ZVERSMOD_pega_longo(m, ZVERSMOD_FLAGS), 0);
    EXPECT_EQ(ZVERSMOD_guarda(m, ZVERSMOD_DESCRICAO, nullptr), 0);
    EXPECT_STREQ(ZVERSMOD_pega_descricao(m), "");
    EXPECT_EQ(ZVERSMOD_tem_nome(m), 1);
    ZVERSMOD_destroi(m);
}

TEST(Modulo, OlderInstalledVersionIsMarkedWithTheOfficialOne) {
    ZVERSMOD *instalado = modulo("caixa", "2.1.0");
    ZVERSMOD *oficial = modulo("caixa", "2.2.0");
    ZVERSMOD *outro = modulo("Caixa", "9.0");
    ZVERSMOD *antigo = modulo("caixa", "2.0");
    // "Caixa" differs in case, so it counts as another module.
    EXPECT_EQ(ZVERSMOD_verifica_versao(instalado, outro, 0), ZVERSMOD_OUTRO_MODULO);
    // 2.0 is older than the installed 2.1.0, so the record stays unmarked.
    EXPECT_EQ(ZVERSMOD_verifica_versao(instalado, antigo, 0), ZVERSMOD_EM_DIA);
    EXPECT_EQ(ZVERSMOD_atualizado(instalado), 1);
    // 2.2.0 is newer, so the record is marked and keeps both its own version and the official one.
    EXPECT_EQ(ZVERSMOD_verifica_versao(instalado, oficial, 0), ZVERSMOD_DESATUALIZADO);
    EXPECT_EQ(ZVERSMOD_atualizado(instalado), 0);
    EXPECT_STREQ(ZVERSMOD_pega_oficial(instalado), "2.2.0");
    EXPECT_STREQ(ZVERSMOD_pega_versao(instalado), "2.1.0");
    for (ZVERSMOD *m : {instalado, oficial, outro, antigo}) ZVERSMOD_destroi(m);
}

int junta_nomes(ZVERSMOD *m, void *usuario) {
    *static_cast<std::string *>(usuario) += std::string(ZVERSMOD_pega_nome(m)) + "=" + ZVERSMOD_pega_versao(m) + ";";
    return 0;
}

// Returns 1 on its second call, which stops the walk after two records.
int para_no_segundo(ZVERSMOD *, void *usuario) { return ++*static_cast<int *>(usuario) == 2 ? 1 : 0; }

TEST(Lista, KeepsNameOrderAndReplacesTheSameNameWithoutCase) {
    ZVERSLIST *l = ZVERSLIST_cria();
    // A new list starts unchanged.
    EXPECT_EQ(ZVERSLIST_mudou(l, 0), 0);
    EXPECT_EQ(ZVERSLIST_inseriu_um(l, modulo("pedido", "1")), 1);
    EXPECT_EQ(ZVERSLIST_inseriu_um(l, modulo("abc", "1")), 1);
    EXPECT_EQ(ZVERSLIST_inseriu_um(l, modulo("Zeta", "1")), 1);
    // Reading with limpa 1 returns the flag and clears it, so the next read gives 0.
    EXPECT_EQ(ZVERSLIST_mudou(l, 1), 1);
    EXPECT_EQ(ZVERSLIST_mudou(l, 0), 0);
    // "Abc" replaces "abc" and sets the flag again.
    EXPECT_EQ(ZVERSLIST_inseriu_um(l, modulo("Abc", "2")), 1);
    EXPECT_EQ(ZVERSLIST_mudou(l, 0), 1);
    ZVERSMOD *sem_nome = modulo("", "1");
    // The nameless record is refused and stays the test's, so the test destroys it.
    EXPECT_EQ(ZVERSLIST_inseriu_um(l, sem_nome), 0);
    ZVERSMOD_destroi(sem_nome);
    std::string nomes;
    EXPECT_EQ(ZVERSLIST_percorre(l, junta_nomes, &nomes), 3);
    // Name order ignores case: Abc, pedido, Zeta.
    EXPECT_EQ(nomes, "Abc=2;pedido=1;Zeta=1;");
    int vistos = 0;
    // The stopping record is counted, so the walk reports 2.
    EXPECT_EQ(ZVERSLIST_percorre(l, para_no_segundo, &vistos), 2);
    EXPECT_EQ(ZVERSLIST_percorre(l, nullptr, nullptr), 3);
    ZVERSLIST_destroi(l);
}

TEST(Lista, OfficialCheckStopsAtTheModuleAndMarksAChange) {
    ZVERSLIST *l = ZVERSLIST_cria();
    ZVERSLIST_inseriu_um(l, modulo("a", "1.0"));
    ZVERSLIST_inseriu_um(l, modulo("b", "1.0"));
    ZVERSLIST_mudou(l, 1);
    ZVERSMOD *igual = modulo("a", "1.0");
    ZVERSMOD *novo = modulo("b", "1.1");
    ZVERSMOD *desconhecido = modulo("c", "1.1");
    // A name found nowhere in the list gives 0.
    EXPECT_EQ(ZVERSLIST_verifica_versao_de_um(l, desconhecido, 0), 0);
    EXPECT_EQ(ZVERSLIST_verifica_versao_de_um(l, igual, 0), ZVERSMOD_EM_DIA);
    // An up-to-date answer does not set the flag.
    EXPECT_EQ(ZVERSLIST_mudou(l, 0), 0);
    EXPECT_EQ(ZVERSLIST_verifica_versao_de_um(l, novo, 0), ZVERSMOD_DESATUALIZADO);
    EXPECT_EQ(ZVERSLIST_mudou(l, 0), 1);
    for (ZVERSMOD *m : {igual, novo, desconhecido}) ZVERSMOD_destroi(m);
    ZVERSLIST_destroi(l);
}

TEST(Global, HoldsItsOwnRecordAndStartsAgainAfterRelease) {
    std::string nomes;
    // The expectations assume the process-wide list holds only libpvversion0's own record when
    // this test starts.
    EXPECT_EQ(ZVERSGLOB_percorre(junta_nomes, &nomes), 1);
    EXPECT_EQ(nomes, "libpvversion0=1.0.0;");
    const int32_t instalacao = 3;
    const ZVERSMOD_PAR tabela[] = {{ZVERSMOD_NOME, "caixa"}, {ZVERSMOD_VERSAO, "2.1"}, {ZVERSMOD_INSTALACAO, &instalacao}};
    EXPECT_EQ(ZVERSGLOB_registrou_versao(tabela, 3), 1);
    const ZVERSMOD_PAR ruim[] = {{ZVERSMOD_NOME, "x"}, {9, "?"}};
    // Kind 9 makes the table fail, so "x" is not registered and the C caller counts 2.
    EXPECT_EQ(ZVERSGLOB_registrou_versao(ruim, 2), 0);
    EXPECT_EQ(pvversion0_c_conta_global(), 2);
    // The successful registration set the changed flag.
    EXPECT_EQ(ZVERSGLOB_mudou(1), 1);
    ZVERSMOD *oficial = modulo("caixa", "2.2");
    EXPECT_EQ(ZVERSGLOB_verifica_versao_de_um(oficial, 0), ZVERSMOD_DESATUALIZADO);
    EXPECT_EQ(ZVERSGLOB_mudou(0), 1);
    ZVERSMOD_destroi(oficial);
    ZVERSGLOB_desinstala();
    // After the release, this call makes a new list holding only the library's own record.
    EXPECT_EQ(ZVERSGLOB_percorre(nullptr, nullptr), 1);
}

}  // namespace
