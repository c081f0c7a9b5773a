// Fuzz target: the client certificate bundle reader. The bytes are read as a bundle file, which must be
// refused or split without reading out of bounds; and they are sealed as a record, which must then be refused
// only for what the record holds (57, 58) and otherwise read back into texts that make the same record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "pacote.h"

namespace {

std::vector<uint8_t> registro_de(const pvurl::RegistroPacote &r) {
    std::vector<std::string> textos;
    for (size_t i = 0; i < r.campos(); ++i) textos.emplace_back(r.campo(i));
    return pvurl::monta_registro(textos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    pvurl::RegistroPacote arquivo;
    if (pvurl::decodifica_pacote(dados, n, &arquivo) == pvurl::kPacoteOk) {
        if (arquivo.campos() == 0 || arquivo.campos() > pvurl::kCamposPacote) std::abort();
        pvurl::confere_validade(arquivo, static_cast<time_t>(1700000000));
    }

    const std::vector<uint8_t> registro(dados, dados + (n < pvurl::kMaxRegistroPacote ? n : pvurl::kMaxRegistroPacote));
    const uint8_t sal[16] = {7};
    std::vector<uint8_t> selado;
    if (!pvurl::sela_pacote(registro, sal, &selado)) {
        if (!registro.empty()) std::abort();
        return 0;
    }
    pvurl::RegistroPacote r;
    const int rc = pvurl::decodifica_pacote(selado.data(), selado.size(), &r);
    size_t zeros = 0;
    for (uint8_t b : registro) zeros += b == 0;
    const int esperado = registro.back() != 0 ? pvurl::kPacoteFim
                         : zeros > pvurl::kCamposPacote ? pvurl::kPacoteCampos
                                                        : pvurl::kPacoteOk;
    if (rc != esperado) std::abort();
    if (rc == pvurl::kPacoteOk && registro_de(r) != registro) std::abort();
    return 0;
}
