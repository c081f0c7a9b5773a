// The program-execution entry: its arguments handed to a short thread of the thread service.
#include <cstdarg>
#include <cstdint>

#include "pvsysops.h"
#include "pvthread.h"

namespace {

constexpr int kArgumentos = 10;

void corpo(ZTHREAD *t, void *, void *) {
    ZTHREAD_escalador(t);
    ZTHREAD_escalador(t);
}

}  // namespace

int MvtExecutaPrograma(int, const char *primeiro, ...) {
    // One slot beyond kArgumentos keeps the list null-terminated even when the cap of ten is
    // reached; arguments past the tenth are never read.
    const char *argumentos[kArgumentos + 1] = {};
    int n = 0;
    va_list va;
    va_start(va, primeiro);
    for (const char *a = primeiro; a != nullptr;) {
        argumentos[n++] = a;
        a = n < kArgumentos ? va_arg(va, const char *) : nullptr;
    }
    va_end(va);
    ZTHREAD *t = ZTHREAD_cria();
    if (t == nullptr) return MVT_SEM_THREAD;
    // The thread gets the local array and the count, and waiting before returning keeps the array
    // alive while the thread can use it.
    if (ZTHREAD_dispara(t, corpo, argumentos, reinterpret_cast<void *>(static_cast<intptr_t>(n)), 0) != ZTHREAD_OK) {
        ZTHREAD_destroi(t);
        return MVT_THREAD_NAO_INICIOU;
    }
    const int rc = ZTHREAD_espera_terminar(t);
    ZTHREAD_destroi(t);
    return rc == ZTHREAD_OK ? 0 : MVT_ESPERA_FALHOU;
}
