// Fuzz target: arbitrary text decoded character by character as HTML; every read consumes at least one byte.
#include <cstdint>
#include <cstdlib>

#include "protegido.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return 0;
    ZStream *s = nullptr;
    ZalocaObjeto(&s, ZStream_rtti);
    ZStream_vaiLer(s, data, static_cast<unsigned int>(size));
    protegido([&] {
        while (ZStream_disponiveis(s) > 0) {
            const unsigned int antes = ZStream_disponiveis(s);
            ZStream_getHtmlChar(s);
            if (ZStream_disponiveis(s) >= antes) std::abort();
        }
    });
    ZliberaObjeto(s);
    return 0;
}
