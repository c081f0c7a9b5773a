// Fuzz target: any text through _dz_atof, and the value back through every form of _dz_ftoa.
#include "pvfloat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const int precisao = data[0] % 40;
    const int forma = data[1] % 4;
    const std::string texto(reinterpret_cast<const char *>(data + 2), size - 2);

    double v = 0;
    _dz_atof(&v, texto.c_str());

    // Exactly the documented room, so that ASan sees any write past it.
    std::vector<char> out(PVFLOAT_TEXTO_FTOA(precisao));
    _dz_ftoa(&v, out.data(), precisao, forma);
    if (std::strlen(out.data()) >= out.size()) std::abort();

    double de_volta = 0;
    _dz_atof(&de_volta, out.data());
    return 0;
}
