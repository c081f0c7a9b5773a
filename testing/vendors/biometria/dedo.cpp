// The finger model of the simulated fingerprint SDKs.
#include "dedo.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace biosim {

namespace {

// One instance per loaded copy, shared by its SDK's calls; every field is read and written under
// trava, and sinal wakes a waiting capture when cancelar or soltar is set.
struct Estado {
    std::mutex trava;
    std::condition_variable sinal;
    int dedo = 0;
    int atraso_ms = 0;
    // Counts the captures waiting right now; cancela and solta act only while it is above zero.
    int esperando = 0;
    bool cancelar = false;
    bool soltar = false;
};

Estado &estado() {
    static Estado e;
    return e;
}

}  // namespace

void reinicia() {
    Estado &e = estado();
    std::lock_guard<std::mutex> g(e.trava);
    e.dedo = 0;
    e.atraso_ms = 0;
    e.cancelar = false;
}

void poe_dedo(int id) {
    std::lock_guard<std::mutex> g(estado().trava);
    estado().dedo = id;
}

int dedo() {
    std::lock_guard<std::mutex> g(estado().trava);
    return estado().dedo;
}

void atraso(int ms) {
    std::lock_guard<std::mutex> g(estado().trava);
    estado().atraso_ms = ms;
}

bool espera_captura(int minimo_ms) {
    Estado &e = estado();
    std::unique_lock<std::mutex> g(e.trava);
    // The wait is the larger of the set delay and the minimum, e.g. atraso 0 with minimo_ms 1
    // waits 1 ms.
    const int ms = e.atraso_ms > minimo_ms ? e.atraso_ms : minimo_ms;
    // Flags left from an earlier wait are cleared so they cannot end this one at once.
    e.cancelar = false;
    e.soltar = false;
    ++e.esperando;
    // Returns when the delay runs out or when a cancel or release sets its flag; the lock is
    // released while waiting, so cancela and solta can take it.
    e.sinal.wait_for(g, std::chrono::milliseconds(ms), [&e] { return e.cancelar || e.soltar; });
    // Only a cancel counts as failure; a release or a delay that ran out both give true.
    const bool cancelada = e.cancelar;
    --e.esperando;
    e.cancelar = false;
    e.soltar = false;
    return !cancelada;
}

bool cancela() {
    Estado &e = estado();
    std::lock_guard<std::mutex> g(e.trava);
    // With no capture waiting, nothing is set, so a cancel cannot cut short a capture that starts
    // later.
    if (e.esperando == 0) return false;
    e.cancelar = true;
    e.sinal.notify_all();
    return true;
}

bool solta() {
    Estado &e = estado();
    std::lock_guard<std::mutex> g(e.trava);
    if (e.esperando == 0) return false;
    e.soltar = true;
    e.sinal.notify_all();
    return true;
}

bool capturando() {
    std::lock_guard<std::mutex> g(estado().trava);
    return estado().esperando > 0;
}

std::string modelo_binario(int id, size_t n) {
    std::string m(n, '\0');
    // Layout: bytes 0 to 3 are the "DEDO" mark, bytes 4 to 7 the id, lowest byte first, then
    // filler.
    const char marca[4] = {'D', 'E', 'D', 'O'};
    for (size_t i = 0; i < n; ++i) {
        if (i < 4) {
            m[i] = marca[i];
        } else if (i < 8) {
            // For example, id 258 gives bytes 4 to 7 as 2, 1, 0, 0.
            m[i] = static_cast<char>((static_cast<unsigned>(id) >> (8 * (i - 4))) & 0xFF);
        } else {
            // The low bit is always set, so filler is never zero; for id 2 at i = 8: 2*7 + 8 = 22,
            // masked 22, with the bit set 23.
            m[i] = static_cast<char>(((static_cast<unsigned>(id) * 7u + i) & 0x7F) | 1u);
        }
    }
    return m;
}

int id_binario(const unsigned char *dados, size_t n) {
    // Gives -1 for null, fewer than 8 bytes, or a missing mark; beyond that, n is not used.
    if (dados == nullptr || n < 8 || std::memcmp(dados, "DEDO", 4) != 0) return -1;
    return static_cast<int>(dados[4] | dados[5] << 8 | dados[6] << 16 | static_cast<unsigned>(dados[7]) << 24);
}

std::string modelo_texto(const char *prefixo, int id, size_t n) {
    char cabeca[48];
    // For "CID" and id 7 the header is "CID-7-"; the filler at index 6 is 'A' + (6 + 7) % 26 =
    // 'N'; when n is shorter than the header, the header is kept whole.
    std::snprintf(cabeca, sizeof cabeca, "%s-%d-", prefixo, id);
    std::string t = cabeca;
    for (size_t i = t.size(); i < n; ++i) t += static_cast<char>('A' + (i + static_cast<size_t>(id)) % 26);
    return t;
}

int id_texto(const char *prefixo, const char *texto) {
    if (texto == nullptr) return -1;
    const size_t p = std::strlen(prefixo);
    if (std::strncmp(texto, prefixo, p) != 0 || texto[p] != '-') return -1;
    int id = -1;
    char fim = 0;
    // The id must be followed directly by '-': "CID-7-NOP" gives 7, while "CID-7" or "CID-x-"
    // gives -1.
    if (std::sscanf(texto + p + 1, "%d%c", &id, &fim) != 2 || fim != '-') return -1;
    return id;
}

}  // namespace biosim
