// Integration type 4, the layer over the TopCash library libCash.so: its binding, "ZPPERD04.CFG", the
// readiness check, the start-up and finalisation, and the load and release that the core calls. Every line is
// logged whatever the option bits.
#include <algorithm>
#include <cstring>

#include "lossfwd_internal.h"
#include "plugins.h"
#include "pvdict.h"

namespace lossfwd {

namespace {

// Binds the library libCash.so under one alias and keeps its connection state in one shared
// EstadoTopCash. It exposes the steps the action entry needs: reading the address and port,
// loading the binding, starting and finishing the library, and fetching any of its functions by
// slot. ZTOPCASH_esta_pronta reports the first missing stage in a fixed order (address, then
// binding, then start-up), so a caller repairs one stage per check. Loading clears the address,
// port and start-up flag, so after a load the address must be read again before start-up. Every
// fetch registers its function again, by its position in kFuncoes.
constexpr const char *kAlias = kTagTopCash;
constexpr const char *kTag = kTagTopCash;

// The slots, each with the code of a registration or fetch that fails.
struct Funcao {
    const char *nome;
    int codigo;
};
// A slot number is the position in this table, so the action entry's slot literals (2 for
// TOPCASH_AberturaCaixa through 30 for TOPCASH_PesoBalanca) depend on this order; inserting or
// moving an entry shifts them all.
constexpr Funcao kFuncoes[] = {
    {"TOPCASH_Inicializacao", 30355},          {"TOPCASH_Finalizacao", 30360},
    {"TOPCASH_AberturaCaixa", 30350},          {"TOPCASH_FechamentoCaixa", 30365},
    {"TOPCASH_FundoCaixa", 30370},             {"TOPCASH_SangriaCaixa", 30375},
    {"TOPCASH_TipoCaixa", 30380},              {"TOPCASH_TipoOperacao", 30385},
    {"TOPCASH_EventoPdv", 30390},              {"TOPCASH_AberturaCupom", 30395},
    {"TOPCASH_FechamentoCupom", 30400},        {"TOPCASH_CancelamentoCupom", 30405},
    {"TOPCASH_CancelamentoVenda", 30410},      {"TOPCASH_DescontoCupom", 30415},
    {"TOPCASH_AcrescimoCupom", 30420},         {"TOPCASH_IdentificacaoCliente", 30425},
    {"TOPCASH_IdentificacaoVendedor", 30430},  {"TOPCASH_IdentificacaoAutorizador", 30435},
    {"TOPCASH_InclusaoItem", 30440},           {"TOPCASH_CancelamentoItem", 30445},
    {"TOPCASH_ConsultaItem", 30450},           {"TOPCASH_DescontoItem", 30455},
    {"TOPCASH_AcrescimoItem", 30460},          {"TOPCASH_DepartamentoItem", 30465},
    {"TOPCASH_ItemNaoCadastrado", 30470},      {"TOPCASH_LiberaItemManual", 30475},
    {"TOPCASH_SubTotal", 30480},               {"TOPCASH_Pagamento", 30485},
    {"TOPCASH_Troco", 30490},                  {"TOPCASH_AberturaGaveta", 30495},
    {"TOPCASH_PesoBalanca", 30500}};
// Derived from the table so VARIASLB_cria sizes the binding for exactly these entries; the assert
// makes any change to the count a build error.
constexpr int kSlots = sizeof kFuncoes / sizeof kFuncoes[0];
static_assert(kSlots == 31, "the library's 31 functions");

constexpr int kSemBinding = 30301;
constexpr int kSemBiblioteca = 30302;
constexpr int kLiberaSemBinding = 30305;
constexpr int kNaoPronta = 30310;
constexpr int kNaoIniciada = 30311;
constexpr int kSemEndereco = 30312;

// Shared by every function here and, through topcash(), by the action entry; zero-initialised, so
// it starts with no binding, an empty address and port, and not started.
EstadoTopCash g_topcash = {};

// Registers the slot and fetches its function: 0, or the failing step's own code.
int registra_e_pega(int slot, void *funcao) {
    // slot must be 0 to kSlots-1, since it indexes kFuncoes unchecked; a nonzero registration
    // result is returned as is and the fetch is skipped, otherwise the fetch's own result is
    // returned.
    const int r = VARIASLB_registra_funcao(g_topcash.ligacao, slot, kFuncoes[slot].nome);
    return r != 0 ? r : VARIASLB_pega_funcao(g_topcash.ligacao, slot, kAlias, funcao);
}

void copia(char *destino, size_t tamanho, const char *texto) {
    const size_t n = std::min(std::strlen(texto), tamanho - 1);
    std::memcpy(destino, texto, n);
    destino[n] = '\0';
}

}  // namespace

// Gives the action entry a reference to this same state, so its writes to caixa, endereco and
// porta are what ZTOPCASH_esta_pronta and the finalisation see.
EstadoTopCash &topcash() { return g_topcash; }

// Turns any lower-level failure into the slot's own code from kFuncoes, e.g. a failed fetch of
// slot 30 returns 30500; 0 means funcao now holds the function.
int ztopcash_pega(int slot, void *funcao) { return registra_e_pega(slot, funcao) != 0 ? kFuncoes[slot].codigo : 0; }

int ZTOPCASH_carrega() {
    // A binding left from an earlier load is closed, not lost.
    VARIASLB_destroi(g_topcash.ligacao);
    g_topcash.ligacao = nullptr;
    g_topcash.inicializada = false;
    g_topcash.endereco[0] = '\0';
    g_topcash.porta[0] = '\0';
    VARIASLB *l = VARIASLB_cria(1, kSlots);
    // A failed creation returns kSemBinding with ligacao still null, so the next readiness check
    // asks for a load again.
    if (l == nullptr) return kSemBinding;
    const int r = VARIASLB_registra_biblioteca(l, kAlias, "libCash.so");
    // If registering the library fails, the new binding is destroyed and the state keeps its null
    // binding.
    if (r != 0) {
        VARIASLB_destroi(l);
        log_sempre("[%s] ZTOPCASH_carrega():r=%d", kTag, r);
        return kSemBiblioteca;
    }
    // Stored only after the library registered, so a non-null ligacao always means a binding with
    // libCash.so registered.
    g_topcash.ligacao = l;
    log_sempre("[%s] ZTOPCASH_carrega():r=%d", kTag, 0);
    return 0;
}

int ZTOPCASH_libera() {
    // With no binding, nothing is finalised and kLiberaSemBinding is returned.
    if (g_topcash.ligacao == nullptr) {
        log_sempre("[%s] ZTOPCASH_libera():r=%d", kTag, kLiberaSemBinding);
        return kLiberaSemBinding;
    }
    // Finalisation must run while the binding still exists, since it fetches its function through
    // it; its result is not checked, so the release goes on either way.
    ztopcash_finalizacao();
    VARIASLB_destroi(g_topcash.ligacao);
    g_topcash.ligacao = nullptr;
    log_sempre("[%s] ZTOPCASH_libera():r=%d", kTag, 0);
    return 0;
}

int ZTOPCASH_esta_pronta() {
    // Checks run in the order address, binding, start-up, and each returns before the next stage
    // is logged, so the result names the earliest missing stage.
    if (g_topcash.endereco[0] == '\0') return kSemEndereco;
    log_sempre("[%s] ZTOPCASH_esta_pronta() endereco(%s)", kTag, g_topcash.endereco);
    if (g_topcash.ligacao == nullptr) return kNaoPronta;
    log_sempre("[%s] ZTOPCASH_esta_pronta() pvarias(%p)", kTag, static_cast<void *>(g_topcash.ligacao));
    if (!g_topcash.inicializada) return kNaoIniciada;
    log_sempre("[%s] ZTOPCASH_esta_pronta() inicializada(%d)", kTag, g_topcash.inicializada ? 1 : 0);
    return 0;
}

bool ztopcash_le_configuracao() {
    static const char kArquivo[] = "ZPPERD04.CFG";
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return false;
    ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
    // Only a positive result from ZDIC_le_de_arquivo counts as read; otherwise the state is left
    // as it was and false tells the caller to use its own defaults.
    const bool leu = ZDIC_le_de_arquivo(d, kArquivo) > 0;
    if (leu) {
        const char *endereco = ZDIC_recupera(d, "LBA");
        const char *porta = ZDIC_recupera(d, "LBP");
        // In a file that was read, a missing key falls back to its default, and copia cuts both
        // values to the fields' sizes.
        copia(g_topcash.endereco, sizeof g_topcash.endereco, endereco != nullptr ? endereco : "127.0.0.1");
        copia(g_topcash.porta, sizeof g_topcash.porta, porta != nullptr ? porta : "8090");
        log_sempre("[%s] ztopcash_le_configuracao('%s') '%s' '%s'", kTag, kArquivo, g_topcash.endereco,
                   g_topcash.porta);
    }
    // Destroyed on both paths, after the values were copied out of it.
    ZDIC_destroi(d);
    return leu;
}

int ztopcash_inicializacao(const char *endereco, int porta, int caixa) {
    constexpr int kSlot = 0;
    log_sempre("[%s] ztopcash_inicializacao() registrando [%d]'%s'", kTag, kSlot, kFuncoes[kSlot].nome);
    TOPCASH_Inicializacao_f f = nullptr;
    int r = registra_e_pega(kSlot, &f);
    if (r == 0) {
        char primeiros[61];
        // Addresses longer than 60 characters are cut before the call.
        copia(primeiros, sizeof primeiros, endereco);
        log_sempre("[%s] ztopcash_inicializacao() (caixa %d - end: %s - port:%d)", kTag, caixa, primeiros, porta);
        r = f(primeiros, porta, caixa);
        log_sempre("[%s] ztopcash_inicializacao() pf_topcash_inicializacao()=%d", kTag, r);
        // Only a result of 1 marks the library as started; any other result, like a failed fetch,
        // returns slot 0's code from kFuncoes and leaves inicializada as it was.
        if (r == 1) {
            g_topcash.inicializada = true;
            return 0;
        }
    }
    log_sempre("[%s] ztopcash_inicializacao():r=%d", kTag, kFuncoes[kSlot].codigo);
    return kFuncoes[kSlot].codigo;
}

int ztopcash_finalizacao() {
    constexpr int kSlot = 1;
    TOPCASH_Finalizacao_f f = nullptr;
    const int r = registra_e_pega(kSlot, &f);
    if (r != 0) {
        log_sempre("[%s] ztopcash_finalizacao():r=%d", kTag, r);
        return kFuncoes[kSlot].codigo;
    }
    // Here any nonzero result counts as success and clears the checkout number; zero, like a
    // failed fetch, returns slot 1's code, though a fetch failure logs the lower-level code first.
    if (f() != 0) {
        g_topcash.caixa = 0;
        log_sempre("[%s] ztopcash_finalizacao():r=%d", kTag, 0);
        return 0;
    }
    log_sempre("[%s] ztopcash_finalizacao():r=%d", kTag, kFuncoes[kSlot].codigo);
    return kFuncoes[kSlot].codigo;
}

}  // namespace lossfwd
