// The simulated Sweda printer's frame decoder on any bytes from the host.
#include <cstddef>
#include <cstdint>

#include "sweda_quadro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  simecf::sweda::Decodificador d;
  for (size_t i = 0; i < tamanho; ++i) {
    simecf::sweda::Comando c;
    if (d.recebe(dados[i], &c) != simecf::sweda::Leitura::quadro) continue;
    if (c.argumentos.size() > simecf::sweda::kMaxArgumentos) __builtin_trap();
    simecf::sweda::resposta('+', simecf::sweda::campo(c.argumentos, 16) + simecf::sweda::zeros(c.numero, 4));
  }
  return 0;
}
