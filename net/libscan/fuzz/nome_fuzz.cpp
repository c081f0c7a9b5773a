// Library file names of any bytes taken apart: the parts stay within their limits and within the name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "nomes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    const std::string nome(reinterpret_cast<const char *>(dados), n);
    const pvlibscan::NomeBiblioteca b = pvlibscan::analisa_nome(nome);
    if (b.completo.size() > 119 || b.base.size() > 59 || b.versao.size() > 59) std::abort();
    if (b.completo.compare(0, b.base.size(), b.base) != 0) std::abort();
    if ((b.plataforma == 0) != b.sufixo.empty()) std::abort();
    return 0;
}
