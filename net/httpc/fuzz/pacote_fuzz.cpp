// Fuzz target: arbitrary bytes as a client certificate bundle. The reader must refuse or split them without
// reading out of bounds; a record it accepts, sealed again, must read back into the same texts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "pacote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    pvurl::RegistroPacote r;
    const int rc = pvurl::decodifica_pacote(dados, n, &r);
    if (rc != pvurl::kPacoteOk) return 0;
    if (r.campos() > pvurl::kCamposPacote) std::abort();
    pvurl::confere_validade(r, static_cast<time_t>(1700000000));

    std::vector<std::string> textos;
    for (size_t i = 0; i < r.campos(); ++i) textos.emplace_back(r.campo(i));
    const uint8_t sal[16] = {};
    std::vector<uint8_t> selado;
    if (!pvurl::sela_pacote(pvurl::monta_registro(textos), sal, &selado)) std::abort();
    pvurl::RegistroPacote de_novo;
    if (pvurl::decodifica_pacote(selado.data(), selado.size(), &de_novo) != pvurl::kPacoteOk) std::abort();
    if (de_novo.campos() != r.campos()) std::abort();
    for (size_t i = 0; i < r.campos(); ++i) {
        if (std::strcmp(de_novo.campo(i), r.campo(i)) != 0) std::abort();
    }
    return 0;
}
