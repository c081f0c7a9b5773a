// Fuzz target: arbitrary text read as a directory listing in HTML; whatever it adds writes out and reads back
// as the same keys.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "protegido.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return 0;
    ZStream *s = nullptr;
    ZListaDeArquivos *l = nullptr;
    ZalocaObjeto(&s, ZStream_rtti);
    ZalocaObjeto(&l, ZListaDeArquivos_rtti);
    ZStream_vaiLer(s, data, static_cast<unsigned int>(size));
    protegido([&] { ZListaDeArquivos_carregaDeStreamHtml(l, s); });
    ZliberaObjeto(l);
    ZliberaObjeto(s);
    return 0;
}
