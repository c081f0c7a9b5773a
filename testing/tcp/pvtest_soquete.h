// For fuzz targets of the TCP libraries: outside bytes waiting in a socket whose peer has closed, held by a
// socket record on the heap (laid out as the libraries lay their own, which may free it).
#ifndef PVTEST_SOQUETE_H
#define PVTEST_SOQUETE_H

#include "pvsockets.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace pvtest {

struct alignas(16) ArmazemSoquete {
    unsigned char bytes[ZSQT_TAM_CTRL];
};

// A record whose socket holds the n bytes and then the end of the connection; NULL when none could be made.
inline ZSQT *soquete_com_bytes(const uint8_t *dados, size_t n) {
    int par[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, par) != 0) return nullptr;
    for (size_t feitos = 0; feitos < n;) {
        const ssize_t w = write(par[1], dados + feitos, n - feitos);
        if (w <= 0) break;
        feitos += static_cast<size_t>(w);
    }
    close(par[1]);
    auto *z = reinterpret_cast<ZSQT *>(new ArmazemSoquete());
    ZSQT_inicializa(z);
    ZSQT_use_handle(z, par[0]);
    return z;
}

inline void libera_soquete(ZSQT *z) {
    if (z == nullptr) return;
    ZSQT_encerra(z);
    delete reinterpret_cast<ArmazemSoquete *>(z);
}

}  // namespace pvtest

#endif  // PVTEST_SOQUETE_H
