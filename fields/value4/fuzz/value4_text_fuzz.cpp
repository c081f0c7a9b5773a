// Fuzz target: arbitrary text through VALOR4M_atov and VALOR4M_atob, then back to text within the documented
// room, checking that the plain text with all stored decimals parses to the same amount.
#include "pvvalue4.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int casas = data[0] % 12;
    const std::string texto(reinterpret_cast<const char *>(data + 1), size - 1);

    VALOR4M v;
    VALOR4M_atov(v, texto.c_str());
    char plano[64];
    VALOR4M_vtoa(v, plano, VALOR4M_fixo);
    VALOR4M de_volta;
    VALOR4M_atov(de_volta, plano);
    if (VALOR4M_comp(v, de_volta) != 0) std::abort();

    std::vector<char> editado(PVVALUE4_TEXTO_EDITA(casas));
    VALOR4M_edit_casas(editado.data(), v, casas);
    if (std::strlen(editado.data()) >= editado.size()) std::abort();

    VALOR4M_atob(v, texto.c_str());
    char largo[40];
    VALOR4M_btoa(v, largo, casas * 3);
    VALOR m;
    VALOR4M_para_VALORM(m, v);
    VALOR4M_de_VALORM(v, m);
    return 0;
}
