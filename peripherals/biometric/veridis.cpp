// SDK 2, Veridis (libVrBio.so): the engine started per context, the capture loop that waits for a finger until
// a cancel, the score comparison, and its result table.
#include <cstring>

#include "biometria_internal.h"

namespace biometria {

namespace {

constexpr const char *kTag = "VERIDIS";
// Some SDK results are handled apart from the table. Already started counts as success for the
// engine and the reader. No finger means read again. No reader ends the capture. An empty list on
// free goes unlogged.
constexpr int kJaIniciado = -3;
constexpr int kSemDedo = -5;
constexpr int kSemLeitor = -7;
constexpr int kListaVazia = -4;
// kEsperaCaptura is passed to every VSyncCapture. A wait that finds no finger returns the loop to
// its cancel check.
constexpr int kFormatoModelo = 2;
constexpr int kEsperaCaptura = 1000;
constexpr int kPontosIguais = 23;

Ligacao g_vr = {17, "VERIDIS_SDK", "libVrBio.so", kTag, nullptr};

// The table is indexed by the negated SDK result, so entry 0 answers success and entry k answers
// result -k. For example kSemLeitor, -7, reads entry 7, which is 25941.
constexpr int kTabela[] = {0,     25923, 25902, 25938, 25948, 25955, 25940, 25941, 25951, 25926,
                           25947, 25954, 25950, 25930, 25946, 25945, 25944, 25913, 25929, 25934,
                           25935, 25933, 25932, 25936, 25910, 25942, 25920, 25915, 25919};
static_assert(sizeof kTabela / sizeof kTabela[0] == 29, "results 0 to -28");

// Results above zero or below -28 fall outside the table and give 25921. Every positive code from
// funcao lands here.
int mapeia(int32_t r) {
    if (r > 0 || r < -28) return 25921;
    return kTabela[-r];
}

enum Slot {
    kStartSDK,
    kStopSDK,
    kStartReader,
    kStopReader,
    kListDevices,
    kStringListFree,
    kInitImage,
    kDestroyImage,
    kSyncCapture,
    kExtract,
    kTemplateFree,
    kVerify
};

// Fetches a function; a failure gives the binding service's code (which the table turns into 25921).
template <typename F>
int funcao(Slot slot, const char *nome, F *f) {
    const int r = pega(g_vr, slot, nome, f);
    if (r != 0) log(kTag, "%s():VARIASLB=%d", nome, r);
    // Negative binding codes are folded to 1, so mapeia can never index the table with them as if
    // they were SDK results.
    return r > 0 ? r : (r < 0 ? 1 : 0);
}

int inicia() {
    // Dropping any earlier binding first lets inicia run again without keeping an old handle. A
    // failed library registration drops the new one as well.
    desliga(g_vr);
    g_vr.h = VARIASLB_cria(1, g_vr.slots);
    if (g_vr.h == nullptr) return ZBIOM_ERRO_CRIA_LIGACAO;
    if (VARIASLB_registra_biblioteca(g_vr.h, g_vr.alias, g_vr.arquivo) != 0) {
        desliga(g_vr);
        return ZBIOM_ERRO_REGISTRA;
    }
    return 0;
}

int finaliza() {
    desliga(g_vr);
    return 0;
}

int apos_criar(ZBIOM_contexto *) {
    P_VStartSDK f = nullptr;
    int r = funcao(kStartSDK, "VStartSDK", &f);
    if (r == 0) {
        r = f(0);
        log(kTag, "VStartSDK(0)=%d.", r);
        // kJaIniciado counts as success, so starting an engine that is already running is not an
        // error.
        if (r == kJaIniciado) r = 0;
    }
    return mapeia(r);
}

void antes_de_liberar(ZBIOM_contexto *) {
    P_VStopSDK f = nullptr;
    // Stopping is best effort: a missing function or a failing stop is only logged, and nothing
    // reaches the caller.
    if (funcao(kStopSDK, "VStopSDK", &f) != 0) return;
    const int r = f();
    if (r != 0) log(kTag, "Error VStopSDK=%d", r);
}

// A cancel right after the start must reach this capture and not see the previous one's end.
void prepara(ZBIOM_contexto *contexto) {
    auto *c = reinterpret_cast<ContextoVeridis *>(contexto);
    __atomic_store_n(&c->cancelar, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&c->terminou, 0, __ATOMIC_RELAXED);
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
}

void termina(ContextoVeridis *c, int32_t r, int32_t estado) {
    // The result is stored before the end is published. cancela and pega_template check the state
    // before reading the result, so they read this capture's result.
    guarda_resultado(&c->c, r);
    publica_fim(&c->c, estado);
}

// The loop of reads until a finger gives a template, an error ends it or a cancel is asked.
void le_ate_dedo(ZTHREAD *t, ContextoVeridis *c, const char *leitor, void *imagem) {
    P_VStartReader inicia_leitor = nullptr;
    P_VSyncCapture captura = nullptr;
    P_VStopReader para_leitor = nullptr;
    P_VExtract extrai = nullptr;
    P_VTemplateFree libera = nullptr;
    for (;;) {
        // Each round yields to the thread scheduler first. Its acquire load of the cancel flag
        // pairs with the release store in cancela.
        ZTHREAD_escalador(t);
        if (__atomic_load_n(&c->cancelar, __ATOMIC_ACQUIRE) != 0) {
            // A cancel ends with no result stored, so the stored result stays whatever it was
            // before.
            publica_fim(&c->c, ZBIOM_ESTADO_CANCELADO);
            return;
        }
        int r = funcao(kStartReader, "VStartReader", &inicia_leitor);
        if (r == 0) r = inicia_leitor(leitor);
        if (r != 0 && r != kJaIniciado) {
            log(kTag, "Error VStartReader=%d", r);
            return termina(c, r, ZBIOM_ESTADO_TERMINOU);
        }
        r = funcao(kSyncCapture, "VSyncCapture", &captura);
        if (r == 0) r = captura(leitor, kEsperaCaptura, imagem);
        if (r != 0 && r != kSemDedo) {
            log(kTag, "Error VSyncCapture=%d", r);
            return termina(c, r, ZBIOM_ESTADO_TERMINOU);
        }
        // The reader is stopped after every capture that got this far, finger or not, and a failed
        // stop only logs. On kSemDedo the next round starts the reader again.
        int p = funcao(kStopReader, "VStopReader", &para_leitor);
        if (p == 0) p = para_leitor(leitor);
        if (p != 0) log(kTag, "Error VStopReader=%d", p);
        if (r == kSemDedo) continue;
        unsigned char *modelo = nullptr;
        int tamanho = 0;
        r = funcao(kExtract, "VExtract", &extrai);
        if (r == 0) r = extrai(imagem, kFormatoModelo, &modelo, &tamanho);
        if (r != 0) {
            log(kTag, "Error VExtract=%d", r);
            return termina(c, r, ZBIOM_ESTADO_TERMINOU);
        }
        // A negative size is never cast to unsigned: it becomes ZBIOM_TEMPLATE_GRANDE and nothing
        // is saved. Otherwise 0 means c->registro holds the new template. The SDK's template is
        // freed either way.
        r = tamanho < 0 ? ZBIOM_TEMPLATE_GRANDE
                        : BIOMTMPL_salva(c->registro, modelo, static_cast<unsigned>(tamanho), ZBIOM_TIPO_VERIDIS);
        if (r != 0) log(kTag, "BIOMTMPL_salva(tam=%d)=%d", tamanho, r);
        if (funcao(kTemplateFree, "VTemplateFree", &libera) == 0) libera(modelo);
        return termina(c, r, ZBIOM_ESTADO_TERMINOU);
    }
}

void captura(ZTHREAD *t, ZBIOM_contexto *contexto) {
    auto *c = reinterpret_cast<ContextoVeridis *>(contexto);
    log(kTag, "IniThread");
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
    char **lista = nullptr;
    int quantos = 0;
    P_VListDevices lista_leitores = nullptr;
    // Only the first listed reader is used. A list reporting fewer than one reader, or none at
    // all, ends the capture with kSemLeitor.
    int r = funcao(kListDevices, "VListDevices", &lista_leitores);
    if (r == 0) r = lista_leitores(&lista, &quantos);
    void *imagem = nullptr;
    if (r != 0) {
        log(kTag, "Error VListDevices=%d", r);
        termina(c, r, ZBIOM_ESTADO_TERMINOU);
    } else if (quantos < 1 || lista == nullptr) {
        termina(c, kSemLeitor, ZBIOM_ESTADO_TERMINOU);
    } else {
        P_VInitializeBiometricImage inicia_imagem = nullptr;
        r = funcao(kInitImage, "VInitializeBiometricImage", &inicia_imagem);
        if (r == 0) r = inicia_imagem(&imagem);
        if (r != 0) {
            log(kTag, "Error VInitializeBiometricImage=%d", r);
            termina(c, r, ZBIOM_ESTADO_TERMINOU);
        } else {
            // The image is destroyed however the loop ended.
            le_ate_dedo(t, c, lista[0], imagem);
            P_VDestroyBiometricImage destroi = nullptr;
            r = funcao(kDestroyImage, "VDestroyBiometricImage", &destroi);
            if (r == 0) r = destroi(imagem);
            if (r != 0) log(kTag, "Error VDestroyBiometricImage=%d", r);
        }
    }
    // The list is freed whenever one came back, even after a listing error.
    if (lista != nullptr) {
        P_VStringListFree libera_lista = nullptr;
        r = funcao(kStringListFree, "VStringListFree", &libera_lista);
        if (r == 0) r = libera_lista(lista);
        if (r != 0 && r != kListaVazia) log(kTag, "Error VStringListFree=%d", r);
    }
    __atomic_store_n(&c->terminou, 1, __ATOMIC_RELEASE);
    log(kTag, "FimThread");
}

// Asks the worker to stop and waits for its end; with no worker there is nothing to wait for.
int cancela(ZBIOM_contexto *contexto) {
    auto *c = reinterpret_cast<ContextoVeridis *>(contexto);
    __atomic_store_n(&c->cancelar, 1, __ATOMIC_RELEASE);
    for (;;) {
        // A capture that already ended returns its own mapped result, even though a cancel was
        // asked. A cancelled end, or no running worker, gives ZBIOM_CANCELADO. Otherwise it sleeps
        // and polls again.
        const bool ativo = worker_ativo(&c->c);
        const int32_t e = le_estado(&c->c);
        if (e == ZBIOM_ESTADO_TERMINOU) return mapeia(le_resultado(&c->c));
        if (e == ZBIOM_ESTADO_CANCELADO || !ativo) return ZBIOM_CANCELADO;
        cochila();
    }
}

int pega_template(ZBIOM_contexto *contexto, char *saida) {
    auto *c = reinterpret_cast<ContextoVeridis *>(contexto);
    // The state goes back to LENDO whether or not a template was ready. A second call with no new
    // capture therefore gets ZBIOM_SEM_TEMPLATE. saida must hold BIOMTMPL_TAMANHO bytes.
    const bool pronto = le_estado(&c->c) == ZBIOM_ESTADO_TERMINOU && le_resultado(&c->c) == 0;
    publica_estado(&c->c, ZBIOM_ESTADO_LENDO);
    if (!pronto) return ZBIOM_SEM_TEMPLATE;
    std::memcpy(saida, c->registro, BIOMTMPL_TAMANHO);
    return 0;
}

int compara(const char *r1, const char *r2) {
    P_VVerify f = nullptr;
    int r = funcao(kVerify, "VVerify", &f);
    if (r == 0) {
        r = f(dados_registro(r1), static_cast<int>(tamanho_registro(r1)), dados_registro(r2),
              static_cast<int>(tamanho_registro(r2)));
        log(kTag, "VVerify()=%d.", r);
        // Scores split at kPontosIguais. For example 30 gives ZBIOM_IGUAIS, 0 to 22 give
        // ZBIOM_DIFERENTES, and -5 goes through the table to entry 5, 25955.
        if (r >= kPontosIguais) return ZBIOM_IGUAIS;
        if (r >= 0) return ZBIOM_DIFERENTES;
    }
    return mapeia(r);
}

}  // namespace

// compara fills both of the last two entries.
const Sdk kSdkVeridis = {ZBIOM_TIPO_VERIDIS, kTag, sizeof(ContextoVeridis), inicia, finaliza, apos_criar,
                         antes_de_liberar, prepara, captura, cancela, pega_template, mapeia, compara, compara};

}  // namespace biometria
