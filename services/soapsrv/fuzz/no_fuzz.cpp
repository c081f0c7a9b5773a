// Fuzz target: arbitrary text read as a SOAP element tree, its maps converted and the tree written back.
#include <cstdint>

#include "protegido.h"
#include "pvsoapsrv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 65536) return 0;
    ZStream *volatile entrada = nullptr;
    ZStream *volatile saida = nullptr;
    ZSoapParser *volatile leitor = nullptr;
    ZNo *volatile raiz = nullptr;
    protegido([&] {
        ZalocaObjeto((void *)&entrada, ZStream_rtti);
        ZalocaObjeto((void *)&saida, ZStream_rtti);
        ZalocaObjeto((void *)&leitor, ZSoapParser_rtti);
        ZStream_putBloco(entrada, data, static_cast<unsigned int>(size));
        ZNo *r = nullptr;
        ZSoapParser_leNo(leitor, &r, entrada);
        raiz = r;
        if (r == nullptr) return;
        ZNo_corrigeMaps(r);
        ZNo_gravaEm(r, saida);
    });
    ZliberaObjeto(raiz);
    ZliberaObjeto(leitor);
    ZliberaObjeto(entrada);
    ZliberaObjeto(saida);
    return 0;
}
