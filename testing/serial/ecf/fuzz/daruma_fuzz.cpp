// The simulated Daruma printer's frame decoder on any bytes from the host.
#include <cstddef>
#include <cstdint>

#include "daruma_quadro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  simecf::daruma::Decodificador d;
  for (size_t i = 0; i < tamanho; ++i) {
    simecf::daruma::Comando c;
    if (d.recebe(dados[i], &c) != simecf::daruma::Leitura::quadro) continue;
    if (simecf::daruma::xor_de(c.bruto) != 0 || c.bruto.size() > simecf::daruma::kMaxQuadro) __builtin_trap();
    simecf::daruma::resposta(c.inicio, c.argumentos);
  }
  return 0;
}
