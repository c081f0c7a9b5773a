// Timed waits on the caller's mutex-and-condition record.
#include "pvthread.h"

#include <cerrno>
#include <ctime>

namespace {

// Deadlines run on the monotonic clock, so that setting the wall clock (as the fiscal drivers do) neither
// stretches nor cuts a wait.
constexpr clockid_t kRelogio = CLOCK_MONOTONIC;

timespec agora() {
    timespec t{};
    clock_gettime(kRelogio, &t);
    return t;
}

timespec prazo_apos(int milissegundos) {
    if (milissegundos < 0) milissegundos = 0;
    timespec t = agora();
    t.tv_sec += milissegundos / 1000;
    t.tv_nsec += static_cast<long>(milissegundos % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

bool passou(const timespec &prazo) {
    const timespec t = agora();
    return t.tv_sec > prazo.tv_sec || (t.tv_sec == prazo.tv_sec && t.tv_nsec >= prazo.tv_nsec);
}

int espera_ate(ZCONDIC *condic, const timespec &prazo) {
    return pthread_cond_clockwait(&condic->cond, &condic->mutex, kRelogio, &prazo);
}

bool vale(ZCONDIC_predicado predicado) {
    return predicado != nullptr && predicado() != 0;
}

}  // namespace

int ZCONDIC_req_espera_tempo(ZCONDIC *condic, int milissegundos) {
    if (condic == nullptr || pthread_mutex_lock(&condic->mutex) != 0) return 2;
    const int rc = espera_ate(condic, prazo_apos(milissegundos));
    if (rc == 0) return 0;
    return rc == ETIMEDOUT ? 1 : 2;
}

int ZCONDIC_req_espera_cond_tempo(ZCONDIC *condic, int milissegundos, ZCONDIC_predicado predicado) {
    if (condic == nullptr || pthread_mutex_lock(&condic->mutex) != 0) return 2;
    const timespec prazo = prazo_apos(milissegundos);
    for (;;) {
        if (vale(predicado)) return 0;
        const int rc = espera_ate(condic, prazo);
        // A signal that raced the deadline still counts: the state is what the caller waits for.
        if (rc == ETIMEDOUT || (rc != 0 && passou(prazo))) return vale(predicado) ? 0 : 1;
    }
}
