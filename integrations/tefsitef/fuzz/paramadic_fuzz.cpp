// Fuzz target: any text read as additional parameters. What a text serialises to (when the writer does not
// refuse it) reads back without an exception, and to the same text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textos.h"

namespace {

using tefsitef::ParamAdic;

// The serialised text, or "!" when the parser raised or the writer refused.
std::string le(const char *texto) {
    std::string r;
    ParamAdic *volatile p = nullptr;
    ZContextoTry ctx;
    ZTRY(ctx) {
        ParamAdic *o = nullptr;
        ZalocaObjeto(&o, tefsitef::ParamAdic_rtti);
        p = o;
        tefsitef::ParamAdic_le(o, texto);
        r = tefsitef::ParamAdic_texto(o);
    }
    ZCATCH(ctx, ZExc_rtti) { r = "!"; }
    ZContextoTry_voltaContexto(&ctx);
    ZliberaObjeto(p);
    ZContextoTry_finaliza(&ctx);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) return 0;
    const std::string texto(reinterpret_cast<const char *>(data), size);
    const std::string primeiro = le(texto.c_str());
    if (primeiro == "!") return 0;
    const std::string segundo = le(primeiro.c_str());
    if (segundo != primeiro) std::abort();
    return 0;
}
