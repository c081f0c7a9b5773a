// Fuzz target: arbitrary bytes read as a news record; a record that reads writes out and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "protegido.h"

namespace {
// Two null pointers count as equal and a null against a non-null as unequal; otherwise the bytes
// are compared up to the terminator.
bool iguais(const char *a, const char *b) {
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(a, b) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return 0;
    ZStream *s = nullptr;
    ZNoticia *n = nullptr;
    ZalocaObjeto(&s, ZStream_rtti);
    ZalocaObjeto(&n, ZNoticia_rtti);
    ZStream_vaiLer(s, data, static_cast<unsigned int>(size));
    volatile int leu = 0;
    protegido([&] {
        ZNoticia_leDeStream(n, s);
        leu = 1;
    });
    // Only records that can come back unchanged are checked. onde needs a ':' so that writing does
    // not append ":tid". Neither onde nor canal may hold ';', because ';' ends a field on reading.
    // The input may hold no zero byte, which would cut a string short when it is written with
    // "%s".
    if (leu != 0 && n->onde != nullptr && std::strchr(n->onde, ':') != nullptr &&
        std::strchr(n->onde, ';') == nullptr && (n->canal == nullptr || std::strchr(n->canal, ';') == nullptr) &&
        std::memchr(data, 0, size) == nullptr) {
        ZStream *t = nullptr;
        ZNoticia *volta = nullptr;
        ZalocaObjeto(&t, ZStream_rtti);
        ZalocaObjeto(&volta, ZNoticia_rtti);
        protegido([&] {
            ZNoticia_gravaEmStream(n, t);
            ZNoticia_leDeStream(volta, t);
            // The check covers quando, onde and texto; cientes and canal are not compared.
            if (volta->quando != n->quando || !iguais(volta->onde, n->onde) || !iguais(volta->texto, n->texto))
                std::abort();
        });
        ZliberaObjeto(volta);
        ZliberaObjeto(t);
    }
    ZliberaObjeto(n);
    ZliberaObjeto(s);
    return 0;
}
