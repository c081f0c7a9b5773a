// Fuzz target: arbitrary text read by the date template as a date and time and as a day number.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protegido.h"
#include "pvsoapsrv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 256) return 0;
    const std::string texto(reinterpret_cast<const char *>(data), size);
    ZNo *volatile no = nullptr;
    protegido([&] {
        ZalocaObjeto((void *)&no, ZNo_rtti);
        ZNo_setValor(no, texto.c_str());
        ZNo_getDateTimeVal(no);
    });
    protegido([&] {
        const int dia = ZNo_getDateZVal(no);
        // A day number written back reads as the same day.
        ZNo_setDateZVal(no, dia);
        if (ZNo_getDateZVal(no) != dia) std::abort();
    });
    ZliberaObjeto(no);
    return 0;
}
