// Fuzz target: arbitrary text read as a SOAP element tree, its maps converted and the tree written back. The
// reader takes no control byte but tab, line feed and carriage return, raw or as a reference: none may be in
// what is written back.
#include <cstdint>
#include <cstdlib>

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
        const unsigned char *escrito = reinterpret_cast<const unsigned char *>(ZStream_str(saida));
        for (unsigned int i = 0; i < ZStream_tam(saida); ++i)
            if (escrito[i] < 0x20 && escrito[i] != '\t' && escrito[i] != '\n' && escrito[i] != '\r') std::abort();
    });
    ZliberaObjeto(raiz);
    ZliberaObjeto(leitor);
    ZliberaObjeto(entrada);
    ZliberaObjeto(saida);
    return 0;
}
