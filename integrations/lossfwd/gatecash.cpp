// Integration type 2: the GateCash plug-in libGCPlug.so, bound by name at the first action, started with the
// address of "ZPPERD02.CFG" and the checkout number, and called once per mapped action.
#include <string>

#include "lossfwd_internal.h"
#include "plugins.h"
#include "pvdict.h"
#include "pvlossfwd.h"
#include "textos.h"

namespace lossfwd {

namespace {

// Used only in the log lines.
constexpr int kTipo = ZPPERDAS_TIPO_GATECASH;
// The library's name inside the binding; registration and every fetch must use the same one.
constexpr const char *kAlias = "GC";

// The binding's slots; the event mapping names the slot of each call.
constexpr const char *kFuncoes[] = {
    "GATECASH_AbreCupom",         "GATECASH_AbreDocumento",   "GATECASH_AbrePdv",
    "GATECASH_CancelaCupom",      "GATECASH_CancelaCupomEx",  "GATECASH_CancelaItem",
    "GATECASH_CancelaPagamento",  "GATECASH_CancelandoCupom", "GATECASH_CancelandoItem",
    "GATECASH_ConsultaProduto",   "GATECASH_DiferencaCupom",  "GATECASH_DiferencaItem",
    "GATECASH_EventoPublico",     "GATECASH_FechaDocumento",  "GATECASH_FechaPdv",
    "GATECASH_Finaliza",          "GATECASH_FormaPagamento",  "GATECASH_Gaveta",
    "GATECASH_InformaCliente",    "GATECASH_InformaDetalhe",  "GATECASH_Inicializa",
    "GATECASH_InicializaEx",      "GATECASH_MontaEventoPublico", "GATECASH_Operacao",
    "GATECASH_Sangria",           "GATECASH_Suprimento",      "GATECASH_VendeItem"};
constexpr int kSlots = sizeof kFuncoes / sizeof kFuncoes[0];
// The binding is created with kSlots places, and the mapping's slot numbers and the two constants
// below index this list.
static_assert(kSlots == 27, "the plug-in's 27 names");
// Positions of GATECASH_Finaliza and GATECASH_InicializaEx in kFuncoes; they must change if the
// list is reordered.
constexpr int kSlotFinaliza = 15;
constexpr int kSlotInicializaEx = 21;

// ligacao is non-null from a successful GCPlug_Inicializa until descarta_ligacao. inicializado
// turns true only after the plug-in accepted its start.
struct GateCash {
    VARIASLB *ligacao;
    bool inicializado;
};

GateCash g_gc = {};

// Clearing the pointer is what makes ZGCPLUG_Finaliza treat the plug-in as never loaded.
void descarta_ligacao() {
    VARIASLB_destroi(g_gc.ligacao);
    g_gc.ligacao = nullptr;
}

// The binding made and every name registered: 0, or 39 (no binding), 40 (library not registered), 41 + slot
// for slots 0 to 18, 50 + (slot - 19) for slots 19 to 26.
int GCPlug_Inicializa() {
    VARIASLB *l = VARIASLB_cria(1, kSlots);
    int r = 0;
    if (l == nullptr) {
        r = 39;
    } else if (VARIASLB_registra_biblioteca(l, kAlias, "libGCPlug.so") != 0) {
        r = 40;
    } else {
        for (int slot = 0; slot < kSlots && r == 0; ++slot)
            if (VARIASLB_registra_funcao(l, slot, kFuncoes[slot]) != 0) r = slot <= 18 ? 41 + slot : 50 + (slot - 19);
    }
    if (r != 0) {
        VARIASLB_destroi(l);
        log_se(ZPPERDAS_LOG_INTEGRACOES, "GCPlug_Inicializa():r=%d", r);
        return r;
    }
    // Only a fully registered binding is stored; on failure g_gc.ligacao keeps its previous value.
    g_gc.ligacao = l;
    return 0;
}

// Calls the slot's function with the arguments; a fetch that fails gives its code.
template <typename F, typename... Args>
int chama(int slot, Args... args) {
    F f = nullptr;
    // F must be the slot's function type. The plug-in's own return value is passed back unchanged.
    const int r = VARIASLB_pega_funcao(g_gc.ligacao, slot, kAlias, &f);
    if (r != 0) {
        log_se(ZPPERDAS_LOG_INTEGRACOES, "%s():r=%d", kFuncoes[slot], r);
        return r;
    }
    return f(args...);
}

// "ZPPERD02.CFG" and the plug-in's start-up: 0, 9 (no dictionary, file or "endereco") or 11 (refused).
int inicializa_plugin(int32_t caixa) {
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return 9;
    ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
    // The file's read result is not checked, so a missing file shows up as no "endereco" and gives
    // 9.
    ZDIC_le_de_arquivo(d, "ZPPERD02.CFG");
    const char *endereco = ZDIC_recupera(d, "endereco");
    int r = 9;
    if (endereco != nullptr)
        r = chama<GATECASH_InicializaEx_f>(kSlotInicializaEx, ".", endereco, static_cast<int>(caixa)) != 0 ? 11 : 0;
    // Destroyed only after the call because endereco points into the dictionary.
    ZDIC_destroi(d);
    return r;
}

// Binds, reads NumPDV, then starts the plug-in. A failed binding or NumPDV gives 5, otherwise
// inicializa_plugin's 9 or 11.
int inicializa(const ZJSON *cab) {
    if (GCPlug_Inicializa() != 0) {
        log_se(ZPPERDAS_LOG_INTEGRACOES, "ZGCPLUG_trata_e_envia_acao(), falha ao carregar biblioteca.");
        return 5;
    }
    // Whatever fails from here drops this attempt's binding: the next action starts again with its own.
    int32_t caixa = 0;
    if (!le_int32(cab, "NumPDV", &caixa)) {
        log_se(ZPPERDAS_LOG_INTEGRACOES, "ZGCPLUG_trata_e_envia_acao() ,falhou ao extrair NumPDV do cabecalho.");
        descarta_ligacao();
        return 5;
    }
    const int r = inicializa_plugin(caixa);
    if (r != 0) {
        log_se(ZPPERDAS_LOG_INTEGRACOES, "trata_e_envia_acao(%d)=%d, falhou ao ler configuracao.", kTipo, r);
        descarta_ligacao();
        return r;
    }
    // Set last, so any failure above leaves the plug-in unstarted and the next action tries again.
    g_gc.inicializado = true;
    return 0;
}

// The slot comes from the mapping row; events with no case, such as Nenhum, return 0 without a
// call.
int chama_evento(const ValoresEvento &v) {
    const char *t1 = v.texto1.c_str();
    const char *t2 = v.texto2.c_str();
    switch (v.evento) {
        case Evento::AbrePdv: return chama<GATECASH_AbrePdv_f>(v.slot, t1);
        case Evento::FechaPdv: return chama<GATECASH_FechaPdv_f>(v.slot);
        case Evento::Suprimento: return chama<GATECASH_Suprimento_f>(v.slot, t1, t2, v.valor);
        case Evento::Sangria: return chama<GATECASH_Sangria_f>(v.slot, t1, v.valor);
        case Evento::Operacao: return chama<GATECASH_Operacao_f>(v.slot, t1, t2, v.valor);
        case Evento::AbreCupom: return chama<GATECASH_AbreCupom_f>(v.slot, v.numero);
        case Evento::FechaDocumento: return chama<GATECASH_FechaDocumento_f>(v.slot);
        case Evento::CancelaCupom: return chama<GATECASH_CancelaCupom_f>(v.slot);
        case Evento::CancelaCupomEx: return chama<GATECASH_CancelaCupomEx_f>(v.slot, v.numero);
        case Evento::InformaCliente: return chama<GATECASH_InformaCliente_f>(v.slot, t1);
        case Evento::DiferencaCupom: return chama<GATECASH_DiferencaCupom_f>(v.slot, v.valor);
        case Evento::CancelaItem: return chama<GATECASH_CancelaItem_f>(v.slot, v.numero);
        case Evento::VendeItem:
            return chama<GATECASH_VendeItem_f>(v.slot, v.numero, t1, t2, v.quantidade, v.valor, v.coo);
        case Evento::ConsultaProduto: return chama<GATECASH_ConsultaProduto_f>(v.slot, t1, t2, v.valor);
        case Evento::DiferencaItem: return chama<GATECASH_DiferencaItem_f>(v.slot, v.numero, v.valor);
        case Evento::FormaPagamento: return chama<GATECASH_FormaPagamento_f>(v.slot, t1, t2, v.valor);
        case Evento::Gaveta: return chama<GATECASH_Gaveta_f>(v.slot, v.numero);
        default: return 0;
    }
}

}  // namespace

// codigo is ignored. Mapping codes 6 and 9 are returned without any call, and unmapped-but-listed
// actions give 0. The log ends with the plug-in's result, as in "GATECASH_Gaveta(1)=0."
int ZGCPLUG_trata_e_envia_acao(const ZJSON *cab, unsigned acao, int codigo, const ZJSON *arg) {
    (void)codigo;
    if (!g_gc.inicializado) {
        const int r = inicializa(cab);
        if (r != 0) return r;
    }
    ValoresEvento v;
    const int r = mapeia_evento(cab, acao, arg, &v);
    if (r != 0 || v.evento == Evento::Nenhum) return r;
    const int resultado = chama_evento(v);
    log_se(ZPPERDAS_LOG_INTEGRACOES, "%s%d.", linha_do_evento("GATECASH", v).c_str(), resultado);
    return resultado;
}

int ZGCPLUG_Finaliza() {
    // Never loaded: there is nothing to finalise.
    if (g_gc.ligacao == nullptr) return 0;
    // Only reached with a binding, which exists only after a successful start.
    const int r = chama<GATECASH_Finaliza_f>(kSlotFinaliza);
    log_se(ZPPERDAS_LOG_INTEGRACOES, "ZGCPLUG_Finaliza()=%d", r);
    // Resetting both fields means the next action binds and starts the plug-in again.
    g_gc.inicializado = false;
    descarta_ligacao();
    return r;
}

}  // namespace lossfwd
