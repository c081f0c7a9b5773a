// Fuzz target: arbitrary bytes expanded as a stored compressed block. A block carries no size of its own, so
// the input is padded with zero bytes (literals) up to the most any block of its length can read; an
// expansion either throws or gives exactly the length the block states, and compressing that again expands
// back to it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "protegido.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const size_t n = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    if (n > 8192) return 0;  // longer blocks take the same paths, only slower
    std::vector<uint8_t> bloco(size > 2 + 4 * n ? size : 2 + 4 * n, 0);
    std::memcpy(bloco.data(), data, size);
    ZStream *s = nullptr;
    ZStream *volta = nullptr;
    ZalocaObjeto(&s, ZStream_rtti);
    ZalocaObjeto(&volta, ZStream_rtti);
    volatile int expandiu = 0;
    protegido([&] {
        ZStream_putExpandindo(s, bloco.data());
        expandiu = 1;
    });
    if (expandiu != 0) {
        if (ZStream_tam(s) != n) std::abort();
        std::vector<uint8_t> recomprimido(2);
        recomprimido[0] = data[0];
        recomprimido[1] = data[1];
        ZStream *c = nullptr;
        ZalocaObjeto(&c, ZStream_rtti);
        protegido([&] { ZStream_putComprimindo(c, ZStream_str(s), ZStream_tam(s)); });
        recomprimido.insert(recomprimido.end(), ZStream_str(c) ? ZStream_str(c) : "",
                            (ZStream_str(c) ? ZStream_str(c) : "") + ZStream_tam(c));
        protegido([&] { ZStream_putExpandindo(volta, recomprimido.data()); });
        if (ZStream_tam(volta) != n || (n > 0 && std::memcmp(ZStream_str(volta), ZStream_str(s), n) != 0))
            std::abort();
        ZliberaObjeto(c);
    }
    ZliberaObjeto(volta);
    ZliberaObjeto(s);
    return 0;
}
