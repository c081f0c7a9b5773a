// SDK 1, CIS (libcis_sdk.so): start, capture into the record, cancel and compare, and its result table.
#include <cstring>

#include "biometria_internal.h"

namespace biometria {

namespace {

constexpr const char *kTag = "CIS";
constexpr int kSucesso = 1;

Ligacao g_cis = {8, "CIS_SDK", "libcis_sdk.so", kTag, nullptr};

struct Mapa {
    int vendor;
    int codigo;
};
constexpr Mapa kTabela[] = {
    {1, 0},       {0, 25912},   {-1, 25939},  {-2, 25914},  {-10, 25916}, {-11, 25924}, {-12, 25902},
    {-13, 25937}, {-14, 25954}, {-15, 25918}, {-16, 25949}, {-17, 25911}, {-18, 25943}, {-21, 25917},
    {-22, 25948}, {-23, 25941}, {-24, 25922}, {-25, 25928}, {-26, 25952}, {-27, 25931}, {-28, 25925},
    {-29, 25927}};

int mapeia(int32_t r) {
    for (const Mapa &m : kTabela) {
        if (m.vendor == r) return m.codigo;
    }
    return 25953;
}

// The slots, in the order of the binding.
enum Slot { kIniciar, kFinalizar, kComparar, kLer, kCancelar };

// Fetches a function; on failure its log line and the library code 25900 + the binding service's code.
template <typename F>
int funcao(Slot slot, const char *nome, const char *curto, F *f) {
    const int r = pega(g_cis, slot, nome, f);
    if (r == 0) return 0;
    log(kTag, "%s():VARIASLB=%d", curto, r);
    return ZBIOM_ERRO_LIGACAO + (r > 0 ? r : 0);
}

int inicia() {
    desliga(g_cis);
    g_cis.h = VARIASLB_cria(1, g_cis.slots);
    if (g_cis.h == nullptr) return ZBIOM_ERRO_CRIA_LIGACAO;
    if (VARIASLB_registra_biblioteca(g_cis.h, g_cis.alias, g_cis.arquivo) != 0) {
        desliga(g_cis);
        return ZBIOM_ERRO_REGISTRA;
    }
    P_CIS_SDK_Biometrico_Iniciar f = nullptr;
    const int e = funcao(kIniciar, "CIS_SDK_Biometrico_Iniciar", "Biometrico_Iniciar", &f);
    if (e != 0) return e;
    const int r = f(0);
    log(kTag, "CIS_SDK_Biometrico_Iniciar(0)=%d.", r);
    return mapeia(r);
}

int finaliza() {
    P_CIS_SDK_Biometrico_Finalizar f = nullptr;
    int codigo = funcao(kFinalizar, "CIS_SDK_Biometrico_Finalizar", "Biometrico_Finalizar", &f);
    if (codigo == 0) {
        const int r = f();
        log(kTag, "CIS_SDK_Biometrico_Finalizar()=%d.", r);
        codigo = mapeia(r);
    }
    desliga(g_cis);
    return codigo;
}

void prepara(ZBIOM_contexto *c) { publica_estado(cabeca(c), ZBIOM_ESTADO_PARADO); }

void captura(ZTHREAD *t, ZBIOM_contexto *contexto) {
    auto *c = reinterpret_cast<ContextoCis *>(contexto);
    ZTHREAD_escalador(t);
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
    ZTHREAD_escalador(t);
    P_CIS_SDK_Biometrico_LerDigital f = nullptr;
    int r = 0;
    const int e = funcao(kLer, "CIS_SDK_Biometrico_LerDigital", "Biometrico_LerDigital", &f);
    if (e == 0) {
        r = f(dados_registro(c->registro));
        log(kTag, "CIS_SDK_Biometrico_LerDigital()=%d.", r);
    } else {
        // Not a CIS result: stored so that the table does not take it for success.
        r = -e;
    }
    guarda_resultado(&c->c, r);
    const int s = BIOMTMPL_salva(c->registro, dados_registro(c->registro), BIOM_CIS_TAMANHO, ZBIOM_TIPO_CIS);
    if (s != 0) log(kTag, "BIOMTMPL_salva(tam=%d)=%d", BIOM_CIS_TAMANHO, s);
    publica_fim(&c->c, ZBIOM_ESTADO_TERMINOU);
}

int cancela(ZBIOM_contexto *contexto) {
    P_CIS_SDK_Biometrico_CancelarLeitura f = nullptr;
    const int e = funcao(kCancelar, "CIS_SDK_Biometrico_CancelarLeitura", "Biometrico_CancelarLeitura", &f);
    if (e != 0) return e;
    // A capture running when the cancel comes stores its own outcome (cancelled) once the cancel wakes it; the
    // cancel's answer must not overwrite that, whichever thread stores last.
    const bool capturando = escrevendo(cabeca(contexto));
    const int r = f();
    log(kTag, "CIS_SDK_Biometrico_CancelarLeitura()=%d.", r);
    if (!capturando) guarda_resultado(cabeca(contexto), r);
    return mapeia(r);
}

// Only the record of a successful capture leaves: a failed read must not be enrolled.
int pega_template(ZBIOM_contexto *contexto, char *saida) {
    auto *c = reinterpret_cast<ContextoCis *>(contexto);
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
    if (le_resultado(&c->c) != kSucesso || c->registro[0] != ZBIOM_TIPO_CIS) return ZBIOM_SEM_TEMPLATE;
    std::memcpy(saida, c->registro, BIOMTMPL_TAMANHO);
    return 0;
}

int compara(const char *r1, const char *r2) {
    P_CIS_SDK_Biometrico_CompararDigital f = nullptr;
    const int e = funcao(kComparar, "CIS_SDK_Biometrico_CompararDigital", "Biometrico_CompararDigital", &f);
    if (e != 0) return e;
    const int r = f(dados_registro(r1), dados_registro(r2));
    log(kTag, "CIS_SDK_Biometrico_CompararDigital()=%d.", r);
    return r == kSucesso ? ZBIOM_IGUAIS : ZBIOM_DIFERENTES;
}

}  // namespace

const Sdk kSdkCis = {ZBIOM_TIPO_CIS, kTag, sizeof(ContextoCis), inicia, finaliza, nullptr, nullptr, prepara,
                     captura, cancela, pega_template, mapeia, compara, compara};

}  // namespace biometria
