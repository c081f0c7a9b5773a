// Fuzz target: arbitrary text read as a handle string; only pointers handed out in this process come back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protegido.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) return 0;
    static void *emitido = nullptr;
    static char texto_emitido[128];
    if (emitido == nullptr) {
        emitido = ZalocaMemoria(16);
        protegido([&] { ZObPtrToStr(texto_emitido, sizeof texto_emitido, emitido); });
    }
    const std::string texto(reinterpret_cast<const char *>(data), size);
    void *volatile p = nullptr;
    protegido([&] { p = ZObStrToPtr(texto.c_str()); });
    if (p != nullptr && p != emitido) std::abort();
    return 0;
}
