// Lines of "mount" output of any bytes against a destination: a rewritten destination keeps its own tail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sysops_interno.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    const std::string linha(reinterpret_cast<const char *>(dados), n);
    for (const char *destino : {"/mnt/net/x", "/mnt/net", "/", "x", "/mnt/network/a/b"}) {
        std::string d = destino;
        if (pvsysops::reescreve_destino(linha, &d) && d.find(':') == std::string::npos) std::abort();
    }
    return 0;
}
