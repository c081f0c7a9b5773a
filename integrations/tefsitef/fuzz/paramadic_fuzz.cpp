// Fuzz target: any text read as additional parameters. What a text serialises to reads back without an
// exception, and to the same text unless a value holds an unquoted ";" (the key order may then move it off the
// end of its block, where only the last value may hold one).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textos.h"

namespace {

using tefsitef::ParamAdic;

// The serialised text, or "!" when the parser raised; *com_ponto_e_virgula tells whether an unquoted value
// holds ";".
std::string le(const char *texto, bool *com_ponto_e_virgula) {
    std::string r;
    ParamAdic *volatile p = nullptr;
    ZContextoTry ctx;
    ZTRY(ctx) {
        ParamAdic *o = nullptr;
        ZalocaObjeto(&o, tefsitef::ParamAdic_rtti);
        p = o;
        tefsitef::ParamAdic_le(o, texto);
        r = tefsitef::ParamAdic_texto(o);
        *com_ponto_e_virgula = false;
        if (o->entradas != nullptr)
            for (ZDIC_ITEM *it = ZDIC_inicio(o->entradas); it != ZDIC_fim(o->entradas); ZDIC_IT_anda(&it)) {
                const char *v = ZDIC_IT_getValor(it);
                if (v[0] != '"' && std::strchr(v, ';') != nullptr) *com_ponto_e_virgula = true;
            }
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
    bool ponto_e_virgula = false;
    const std::string primeiro = le(texto.c_str(), &ponto_e_virgula);
    if (primeiro == "!") return 0;
    bool ignorado = false;
    const std::string segundo = le(primeiro.c_str(), &ignorado);
    if (segundo == "!") std::abort();
    if (!ponto_e_virgula && segundo != primeiro) std::abort();
    return 0;
}
