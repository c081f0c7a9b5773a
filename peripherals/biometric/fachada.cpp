// The facade: the active SDK, contexts, the capture worker and the template record; each call routed to the
// active SDK's table.
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "biometria_internal.h"

namespace biometria {

namespace {

// The active SDK's number: set by ZBIOM_inicia, cleared to 0 by ZBIOM_finaliza, and read through
// sdk_ativo by every entry point.
int g_tipo = 0;
// The answer of the last start, kept for ZBIOM_pega_inic_result; ZBIOM_SEM_SDK before any start
// and after the end.
int g_inic_result = ZBIOM_SEM_SDK;

// A number outside the four listed gives nullptr, which each caller reports as ZBIOM_SEM_SDK.
const Sdk *sdk_do_tipo(int tipo) {
    switch (tipo) {
        case ZBIOM_TIPO_CIS: return &kSdkCis;
        case ZBIOM_TIPO_VERIDIS: return &kSdkVeridis;
        case ZBIOM_TIPO_NITGEN: return &kSdkNitgen;
        case ZBIOM_TIPO_CONTROLID: return &kSdkCid;
        default: return nullptr;
    }
}

// The contexts whose worker has not published its end. Never destroyed: a detached worker may still end
// while the process exits.
std::mutex g_trava_capturas;
std::set<const Cabeca *> &capturas() {
    // Read and changed only under g_trava_capturas.
    static auto *c = new std::set<const Cabeca *>;
    return *c;
}

// The thread body: valor carries the SDK's capture function through void *. After it returns, the
// context leaves the set (a no-op when publica_fim already removed it) before the thread pointer
// is cleared, so worker_ativo turns false only once the set no longer names it.
void roda_worker(ZTHREAD *t, void *dados, void *valor) {
    auto *c = static_cast<ZBIOM_contexto *>(dados);
    auto corpo = reinterpret_cast<void (*)(ZTHREAD *, ZBIOM_contexto *)>(valor);
    corpo(t, c);
    {
        std::lock_guard<std::mutex> g(g_trava_capturas);
        capturas().erase(cabeca(c));
    }
    // The last touch of the context: from here on it may be freed.
    __atomic_store_n(&cabeca(c)->thread, static_cast<ZTHREAD *>(nullptr), __ATOMIC_RELEASE);
}

}  // namespace

// True from dispara_captura's insert until the worker's publica_fim or the end of roda_worker;
// cancels, template reads and new captures test it.
bool escrevendo(const Cabeca *c) {
    std::lock_guard<std::mutex> g(g_trava_capturas);
    return capturas().count(c) != 0;
}

// Leaving the set before the state is published means a caller that reads the end state already
// finds escrevendo false.
void publica_fim(Cabeca *c, int32_t estado) {
    {
        std::lock_guard<std::mutex> g(g_trava_capturas);
        capturas().erase(c);
    }
    publica_estado(c, estado);
}

const Sdk *sdk_ativo() { return sdk_do_tipo(g_tipo); }

void cochila() {
    const timespec ms = {0, 1000000};
    nanosleep(&ms, nullptr);
}

// Polls every millisecond until roda_worker has cleared the thread pointer, with no timeout.
void espera_worker(const Cabeca *c) {
    while (worker_ativo(c)) cochila();
}

bool livre_para_capturar(ZBIOM_contexto *c) {
    Cabeca *k = cabeca(c);
    // One worker per context: a second one would write the same record. A worker that has published its end
    // only releases what it used, so it is awaited.
    if (escrevendo(k)) return false;
    espera_worker(k);
    return true;
}

// The thread pointer and the set entry are stored before the launch, so a fast worker's erase and
// clear always come after them; a failed launch undoes both and destroys the thread. The worker is
// detached, so its end is known only through the thread pointer.
int dispara_captura(ZBIOM_contexto *c, void (*corpo)(ZTHREAD *, ZBIOM_contexto *)) {
    Cabeca *k = cabeca(c);
    if (worker_ativo(k)) return ZBIOM_ERRO_DISPARA_THREAD;
    ZTHREAD *t = ZTHREAD_cria();
    if (t == nullptr) return ZBIOM_ERRO_CRIA_THREAD;
    __atomic_store_n(&k->thread, t, __ATOMIC_RELEASE);
    {
        std::lock_guard<std::mutex> g(g_trava_capturas);
        capturas().insert(k);
    }
    if (ZTHREAD_dispara(t, roda_worker, c, reinterpret_cast<void *>(corpo), ZTHREAD_DESTACADO) != ZTHREAD_OK) {
        {
            std::lock_guard<std::mutex> g(g_trava_capturas);
            capturas().erase(k);
        }
        __atomic_store_n(&k->thread, static_cast<ZTHREAD *>(nullptr), __ATOMIC_RELEASE);
        ZTHREAD_destroi(t);
        return ZBIOM_ERRO_DISPARA_THREAD;
    }
    return 0;
}

// texto must hold tamanho_registro(registro) + 1 bytes for the added terminator.
TextoRegistro::TextoRegistro(const char *registro) {
    const unsigned n = tamanho_registro(registro);
    std::memcpy(texto, dados_registro(registro), n);
    texto[n] = '\0';
}

}  // namespace biometria

using namespace biometria;

extern "C" {

int ZBIOM_tipo_valido(int tipo) { return tipo >= ZBIOM_TIPO_CIS && tipo <= ZBIOM_TIPO_CONTROLID ? 1 : 0; }

int ZBIOM_inicia(int tipo) {
    const Sdk *s = sdk_do_tipo(tipo);
    if (s == nullptr) return ZBIOM_SEM_SDK;
    // Set before the start runs, so a failed start still leaves this SDK active and ZBIOM_finaliza
    // can unwind it.
    g_tipo = tipo;
    g_inic_result = s->inicia();
    return g_inic_result;
}

int ZBIOM_pega_sdk(void) { return g_tipo; }

int ZBIOM_pega_inic_result(void) { return g_inic_result; }

int ZBIOM_finaliza(void) {
    const Sdk *s = sdk_ativo();
    if (s == nullptr) return ZBIOM_SEM_SDK;
    // Both are cleared before the SDK's end runs, so the SDK is dropped even when its end fails.
    g_tipo = 0;
    g_inic_result = ZBIOM_SEM_SDK;
    return s->finaliza();
}

int ZBIOM_cria(ZBIOM_contexto **contexto) {
    const Sdk *s = sdk_ativo();
    if (s == nullptr) return ZBIOM_SEM_SDK;
    if (contexto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    // calloc zeroes the context, so its thread pointer starts null and no worker counts as
    // running.
    auto *c = static_cast<ZBIOM_contexto *>(std::calloc(1, s->tamanho_contexto));
    // On failure the Veridis SDK reports ZBIOM_ERRO_CRIA_THREAD and the others ZBIOM_SEM_MEMORIA.
    if (c == nullptr) return s->numero == ZBIOM_TIPO_VERIDIS ? ZBIOM_ERRO_CRIA_THREAD : ZBIOM_SEM_MEMORIA;
    if (s->apos_criar != nullptr) {
        const int r = s->apos_criar(c);
        if (r != 0) {
            std::free(c);
            return r;
        }
    }
    *contexto = c;
    return 0;
}

int ZBIOM_destroi(ZBIOM_contexto **contexto) {
    const Sdk *s = sdk_ativo();
    if (s == nullptr) return ZBIOM_SEM_SDK;
    if (contexto == nullptr || *contexto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    ZBIOM_contexto *c = *contexto;
    // A running worker writes into the context until its last store, so it is cancelled and
    // awaited before the free.
    if (worker_ativo(cabeca(c))) {
        s->cancela(c);
        espera_worker(cabeca(c));
    }
    if (s->antes_de_liberar != nullptr) s->antes_de_liberar(c);
    std::free(c);
    *contexto = nullptr;
    return 0;
}

int ZBIOM_ler_digital(ZBIOM_contexto *contexto) {
    const Sdk *s = sdk_ativo();
    if (s == nullptr) return ZBIOM_SEM_SDK;
    if (contexto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    // prepara_captura resets the state only once the previous worker is gone; then the new one is
    // launched.
    if (!livre_para_capturar(contexto)) return ZBIOM_ERRO_DISPARA_THREAD;
    s->prepara_captura(contexto);
    return dispara_captura(contexto, s->captura);
}

int ZBIOM_pega_estado(ZBIOM_contexto *contexto) {
    if (sdk_ativo() == nullptr) return ZBIOM_SEM_SDK;
    if (contexto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    return le_estado(cabeca(contexto));
}

int ZBIOM_pega_retorno(ZBIOM_contexto *contexto) {
    const Sdk *s = sdk_ativo();
    if (s == nullptr) return ZBIOM_SEM_SDK;
    if (contexto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    // The stored raw result goes through the SDK's own table: CIS maps it, while Nitgen returns it
    // as stored.
    return s->retorno(le_resultado(cabeca(contexto)));
}

int ZBIOM_cancelar_leitura(ZBIOM_contexto *contexto) {
    const Sdk *s = sdk_ativo();
    if (s == nullptr) return ZBIOM_SEM_SDK;
    if (contexto == nullptr) return ZBIOM_ERRO_PARAMETRO;
    return s->cancela(contexto);
}

int ZBIOM_pega_template(ZBIOM_contexto *contexto, char *saida) {
    const Sdk *s = sdk_ativo();
    if (s == nullptr) return ZBIOM_SEM_SDK;
    if (contexto == nullptr || saida == nullptr) return ZBIOM_ERRO_PARAMETRO;
    // No template while the worker still writes the record.
    if (escrevendo(cabeca(contexto))) return ZBIOM_SEM_TEMPLATE;
    return s->pega_template(contexto, saida);
}

int ZBIOM_compara(const char *registro1, const char *registro2) {
    const Sdk *s = sdk_ativo();
    if (s == nullptr) return ZBIOM_SEM_SDK;
    // Nitgen alone accepts a null second record, since its comparison ignores it.
    if (registro1 == nullptr || (registro2 == nullptr && s->numero != ZBIOM_TIPO_NITGEN)) {
        return ZBIOM_ERRO_PARAMETRO;
    }
    return s->compara(registro1, registro2);
}

int ZBIOM_so_compara(const char *registro1, const char *registro2) {
    const Sdk *s = sdk_ativo();
    if (s == nullptr) return ZBIOM_SEM_SDK;
    if (registro1 == nullptr || registro2 == nullptr) return ZBIOM_ERRO_PARAMETRO;
    return s->so_compara(registro1, registro2);
}

int ZBIOM_aceita_formato_texto(void) { return g_tipo == ZBIOM_TIPO_NITGEN ? 1 : 0; }

// Layout: byte 0 is the type, bytes 1 and 2 the size low then high, and the data start at byte 3;
// a size of 300 stores 44 and 1. memmove because captures pass the record's own data area as the
// source.
int BIOMTMPL_salva(char *registro, const void *dados, unsigned tamanho, int tipo) {
    if (registro == nullptr || (dados == nullptr && tamanho > 0)) return ZBIOM_ERRO_PARAMETRO;
    if (tamanho > BIOMTMPL_MAX_DADOS) return ZBIOM_TEMPLATE_GRANDE;
    if (tamanho > 0) std::memmove(registro + 3, dados, tamanho);
    registro[1] = static_cast<char>(tamanho & 0xFF);
    registro[2] = static_cast<char>(tamanho >> 8);
    registro[0] = static_cast<char>(tipo);
    return 0;
}

}  // extern "C"
