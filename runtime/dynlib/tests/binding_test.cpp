// Tests of binding handles against the stand-in libraries libpvbind_a.so, libpvbind_b.so and libpvbind_lazy.so.
#include "pvdynlib.h"

#include "pvtest_carregada.h"

#include <gtest/gtest.h>

// Defined in the C test file: it binds BIND_soma from the given file through a handle of one
// library and one slot, and returns the binding result, or -1 when no handle can be made.
extern "C" int pvdynlib_c_soma(const char *arquivo, int a, int b, int *resultado);

namespace {

using Valor = int (*)();
using Soma = int (*)(int, int);

constexpr const char *kBibliotecaA = "libpvbind_a.so";
constexpr const char *kBibliotecaB = "libpvbind_b.so";

// TearDown destroys whatever handle ligacao_ holds; VARIASLB_destroi ignores null, so a test that
// never makes a handle needs no special case.
class Binding : public ::testing::Test {
protected:
    void TearDown() override { VARIASLB_destroi(ligacao_); }

    // A handle of 2 libraries ("A" and "B") and 4 slots: 0 BIND_valor, 1 BIND_soma, 2 missing, 3 BIND_nulo.
    void cria_padrao() {
        // Two library entries give every slot registered afterwards a cache of two cells, one for
        // each alias that asks for it.
        ligacao_ = VARIASLB_cria(2, 4);
        ASSERT_NE(ligacao_, nullptr);
        ASSERT_EQ(VARIASLB_registra_biblioteca(ligacao_, "A", kBibliotecaA), 0);
        ASSERT_EQ(VARIASLB_registra_biblioteca(ligacao_, "B", kBibliotecaB), 0);
        ASSERT_EQ(VARIASLB_registra_funcao(ligacao_, 0, "BIND_valor"), 0);
        ASSERT_EQ(VARIASLB_registra_funcao(ligacao_, 1, "BIND_soma"), 0);
        ASSERT_EQ(VARIASLB_registra_funcao(ligacao_, 2, "BIND_nao_existe"), 0);
        ASSERT_EQ(VARIASLB_registra_funcao(ligacao_, 3, "BIND_nulo"), 0);
    }

    VARIASLB *ligacao_ = nullptr;
};

TEST_F(Binding, FetchesFunctionsFromTheAliasedLibrary) {
    cria_padrao();
    Soma soma = nullptr;
    // The first request for slot 1 under "A" opens library A and fills one cache cell; the address
    // reaches soma by memcpy into the pointer's bytes.
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 1, "A", &soma), 0);
    EXPECT_EQ(soma(2, 3), 5);
    Valor valor_a = nullptr;
    Valor valor_b = nullptr;
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "A", &valor_a), 0);
    // Each alias takes its own cache cell in slot 0, so the same symbol name answers from each
    // library separately.
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "B", &valor_b), 0);
    EXPECT_EQ(valor_a(), 1);
    EXPECT_EQ(valor_b(), 2);
}

TEST(BindingC, ACallerBindsAndCallsAFunction) {
    int soma = 0;
    ASSERT_EQ(pvdynlib_c_soma(kBibliotecaB, 40, 2, &soma), 0);
    EXPECT_EQ(soma, 42);
    EXPECT_EQ(pvdynlib_c_soma("libpvbind_nao_existe.so", 1, 1, &soma), VARIASLB_FALHA_ABERTURA);
}

TEST_F(Binding, OpensTheLibraryOnFirstFetchOnlyAndClosesItOnDestroy) {
    cria_padrao();
    EXPECT_FALSE(pvtest::biblioteca_carregada(kBibliotecaA));
    Valor primeira = nullptr;
    Valor segunda = nullptr;
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "A", &primeira), 0);
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "A", &segunda), 0);
    // The second request is answered from the cache cell filled by the first, giving the same
    // address without another open.
    EXPECT_EQ(primeira, segunda);
    EXPECT_TRUE(pvtest::biblioteca_carregada(kBibliotecaA));
    EXPECT_FALSE(pvtest::biblioteca_carregada(kBibliotecaB));
    // One open, one close: the library leaves the process with the handle.
    VARIASLB_destroi(ligacao_);
    // Cleared so that TearDown does not destroy the handle a second time.
    ligacao_ = nullptr;
    EXPECT_FALSE(pvtest::biblioteca_carregada(kBibliotecaA));
}

TEST_F(Binding, MissingLibraryFailsOnceThenAnswersFromTheCache) {
    // Sizes of 0 fall back to 4 libraries and 10 slots. Registering only copies the file name, so
    // the missing file is noticed at the first fetch.
    ligacao_ = VARIASLB_cria(0, 0);
    ASSERT_EQ(VARIASLB_registra_biblioteca(ligacao_, "X", "libpvbind_nao_existe.so"), 0);
    ASSERT_EQ(VARIASLB_registra_funcao(ligacao_, 0, "BIND_valor"), 0);
    Valor valor = nullptr;
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "X", &valor), VARIASLB_FALHA_ABERTURA);
    // The cell was marked used with a null address before the open failed, so the repeat gives 17
    // without calling the loader again.
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "X", &valor), VARIASLB_FALHA_ANTERIOR);
    // pega_funcao writes to valor only when it returns 0.
    EXPECT_EQ(valor, nullptr);
}

TEST_F(Binding, MissingSymbolFailsOnceAndClosesTheLibraryItOpened) {
    cria_padrao();
    Valor valor = nullptr;
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 2, "A", &valor), VARIASLB_SIMBOLO_AUSENTE);
    // resolve opened library A for this request and found no symbol, so it closed it again.
    EXPECT_FALSE(pvtest::biblioteca_carregada(kBibliotecaA));
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 2, "A", &valor), VARIASLB_FALHA_ANTERIOR);
    EXPECT_EQ(valor, nullptr);
    // The other slots of the same library are not affected.
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "A", &valor), 0);
    // Slot 0 has its own cache cell, so library A is opened again here.
    EXPECT_EQ(valor(), 1);
}

TEST_F(Binding, MissingSymbolLeavesALibraryOpenedEarlierOpen) {
    cria_padrao();
    Valor valor = nullptr;
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "A", &valor), 0);
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 2, "A", &valor), VARIASLB_SIMBOLO_AUSENTE);
    // A was already open from the first fetch, so resolve did not open it and leaves it open after
    // the symbol lookup fails.
    EXPECT_TRUE(pvtest::biblioteca_carregada(kBibliotecaA));
}

TEST_F(Binding, UnknownAliasGives21ThenTheCachedFailure) {
    cria_padrao();
    Valor valor = nullptr;
    // The cell for "C" is taken before the library table is searched, so the unknown alias is kept
    // in the cache like any other failure.
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "C", &valor), VARIASLB_ALIAS_DESCONHECIDO);
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "C", &valor), VARIASLB_FALHA_ANTERIOR);
}

TEST_F(Binding, SymbolResolvingToNullGives20) {
    cria_padrao();
    Valor valor = nullptr;
    // The lookup gives no loader error but a null address; that also stays in the cell as a
    // failure.
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 3, "A", &valor), VARIASLB_ENDERECO_NULO);
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 3, "A", &valor), VARIASLB_FALHA_ANTERIOR);
}

TEST_F(Binding, NullAliasIsAnsweredByTheFirstLibrary) {
    cria_padrao();
    Valor valor = nullptr;
    // A null alias matches every registered entry, so the first one, "A", answers. The cell keeps
    // the null alias, which matches any alias asked for later in slot 0.
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 0, nullptr, &valor), 0);
    EXPECT_EQ(valor(), 1);
}

TEST_F(Binding, SlotErrors) {
    cria_padrao();
    Valor valor = nullptr;
    // Slots run from 0 to 3; 4 equals the table size.
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 4, "A", &valor), VARIASLB_PEGA_SLOT_INVALIDO);
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, -1, "A", &valor), VARIASLB_PEGA_SLOT_INVALIDO);
    VARIASLB *vazia = VARIASLB_cria(1, 2);
    ASSERT_NE(vazia, nullptr);
    // Slot 1 is in range but has no symbol name.
    EXPECT_EQ(VARIASLB_pega_funcao(vazia, 1, "A", &valor), VARIASLB_SLOT_NAO_REGISTRADO);
    VARIASLB_destroi(vazia);
    // A null handle is reported the same way as a handle with no slot table.
    EXPECT_EQ(VARIASLB_pega_funcao(nullptr, 0, "A", &valor), VARIASLB_PEGA_SEM_SLOTS);
}

TEST_F(Binding, CacheCellsAreTakenPerAlias) {
    // One library entry gives one cell per slot: a second alias finds it taken.
    ligacao_ = VARIASLB_cria(1, 1);
    ASSERT_EQ(VARIASLB_registra_biblioteca(ligacao_, "A", kBibliotecaA), 0);
    ASSERT_EQ(VARIASLB_registra_funcao(ligacao_, 0, "BIND_valor"), 0);
    Valor valor = nullptr;
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "A", &valor), 0);
    // "B" is not registered either, but the full cache is found before the library table is
    // searched, so 18 comes before 21.
    EXPECT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "B", &valor), VARIASLB_CACHE_CHEIO);
}

TEST_F(Binding, DefaultSizesAreFourLibrariesAndTenSlots) {
    // A negative slot count falls back to 10 like 0 does.
    ligacao_ = VARIASLB_cria(0, -3);
    ASSERT_NE(ligacao_, nullptr);
    const char *aliases[] = {"A", "B", "C", "D"};
    for (const char *alias : aliases) EXPECT_EQ(VARIASLB_registra_biblioteca(ligacao_, alias, kBibliotecaA), 0);
    EXPECT_EQ(VARIASLB_registra_biblioteca(ligacao_, "E", kBibliotecaA), VARIASLB_BIBLIOTECAS_CHEIA);
    EXPECT_EQ(VARIASLB_registra_funcao(ligacao_, 9, "BIND_valor"), 0);
    EXPECT_EQ(VARIASLB_registra_funcao(ligacao_, 10, "BIND_valor"), VARIASLB_SLOT_INVALIDO);
    EXPECT_EQ(VARIASLB_registra_funcao(ligacao_, -1, "BIND_valor"), VARIASLB_SLOT_INVALIDO);
}

TEST_F(Binding, FirstRegistrationOfAnAliasOrSlotStays) {
    ligacao_ = VARIASLB_cria(2, 1);
    ASSERT_EQ(VARIASLB_registra_biblioteca(ligacao_, "A", kBibliotecaA), 0);
    // "A" matches the existing entry, so 0 comes back and the entry keeps library A's file.
    EXPECT_EQ(VARIASLB_registra_biblioteca(ligacao_, "A", kBibliotecaB), 0);
    ASSERT_EQ(VARIASLB_registra_funcao(ligacao_, 0, "BIND_valor"), 0);
    EXPECT_EQ(VARIASLB_registra_funcao(ligacao_, 0, "BIND_soma"), 0);
    Valor valor = nullptr;
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "A", &valor), 0);
    // Slot 0 kept its first name, BIND_valor, and "A" kept library A, so the answer is A's value.
    EXPECT_EQ(valor(), 1);
    // "A" took one entry only: "B" still finds room.
    EXPECT_EQ(VARIASLB_registra_biblioteca(ligacao_, "B", kBibliotecaB), 0);
}

TEST_F(Binding, RegistrationWithoutHandleReportsTheMissingTables) {
    EXPECT_EQ(VARIASLB_registra_biblioteca(nullptr, "A", kBibliotecaA), VARIASLB_SEM_BIBLIOTECAS);
    EXPECT_EQ(VARIASLB_registra_funcao(nullptr, 0, "BIND_valor"), VARIASLB_SEM_SLOTS);
    VARIASLB_destroi(nullptr);
}

TEST_F(Binding, LazyHandleOpensALibraryWithUnresolvedCalls) {
    const char *arquivo = "libpvbind_lazy.so";
    // This handle opens with every symbol bound at once, and the library has a call that cannot be
    // bound, so the open fails.
    VARIASLB *imediata = VARIASLB_cria(1, 1);
    ASSERT_NE(imediata, nullptr);
    ASSERT_EQ(VARIASLB_registra_biblioteca(imediata, "L", arquivo), 0);
    ASSERT_EQ(VARIASLB_registra_funcao(imediata, 0, "BIND_valor"), 0);
    Valor valor = nullptr;
    EXPECT_EQ(VARIASLB_pega_funcao(imediata, 0, "L", &valor), VARIASLB_FALHA_ABERTURA);
    VARIASLB_destroi(imediata);

    // Binding on first call lets the same library open, and BIND_valor works as long as it never
    // needs the unbound call.
    ligacao_ = VARIASLB_cria_lazy(1, 1);
    ASSERT_EQ(VARIASLB_registra_biblioteca(ligacao_, "L", arquivo), 0);
    ASSERT_EQ(VARIASLB_registra_funcao(ligacao_, 0, "BIND_valor"), 0);
    ASSERT_EQ(VARIASLB_pega_funcao(ligacao_, 0, "L", &valor), 0);
    EXPECT_EQ(valor(), 3);
}

}  // namespace
