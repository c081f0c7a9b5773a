// Fuzz target: arbitrary text through the edits of libpvformat, into buffers of exactly the room each needs.
#include "pvformat.h"
#include "pvfloat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Aborts unless a terminating zero lies inside the buffer, so an edit that leaves the buffer
// unterminated surfaces as a crash.
void confere(const std::vector<char> &out) {
    if (std::memchr(out.data(), '\0', out.size()) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    // Three input bytes set the record's fields before it is installed; the rest of the input is
    // the text.
    ZFORMDEF registro = *Zformdef(nullptr);
    registro.casas_float = data[0];
    registro.flags_edicao = data[1];
    registro.pos_sinal = data[2] & 1;
    registro.mostra_moeda = data[2] & 2;
    registro.mostra_segundos = data[2] & 4;
    registro.digitos_verif = data[2] >> 4;
    Zformdef(&registro);
    const std::string texto(reinterpret_cast<const char *>(data + 3), size - 3);
    // n stops at the first zero byte of the input, so every buffer is sized for the text the edits
    // actually see, not for size - 3.
    const size_t n = std::strlen(texto.c_str());

    // Sized by the room pvformat.h gives for the edit, plus the currency text.
    std::vector<char> editado(n + n / 3 + 4 + std::strlen(registro.moeda));
    Zformprot(editado.data(), texto.c_str());
    confere(editado);

    std::vector<char> verif(n + 2);
    Zformcheck(verif.data(), texto.c_str());
    confere(verif);

    std::vector<char> mascara(n + 1);
    Zformmasc(mascara.data(), "0123456789", texto.c_str());
    confere(mascara);

    double v = 0;
    _dz_atof(&v, texto.c_str());
    std::vector<char> masc(PVFORMAT_TEXTO_EDMASC);
    _edmasc(masc.data(), &v);
    confere(masc);
    _Zedprot(&v);
    // data[1] % 70 - 5 spans -5 to 64, reaching both the clamp at 0 and the clamp at 60.
    Ztrunca_c(&v, data[1] % 70 - 5);

    // Zalfapack needs (6n + 7) / 8 bytes; one more is allocated on top.
    std::vector<uint8_t> pacote((6 * n + 7) / 8 + 1);
    Zalfapack(pacote.data(), texto.c_str(), static_cast<int>(n));
    Zdescomp(pacote.data(), static_cast<int>(n));

    Zformdef(nullptr);
    return 0;
}
