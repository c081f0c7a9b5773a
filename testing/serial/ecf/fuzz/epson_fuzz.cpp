// The simulated Epson printer's frame decoder on any bytes from the host; each frame it takes is framed again and
// must decode to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "epson_quadro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  simecf::epson::Decodificador d;
  for (size_t i = 0; i < tamanho; ++i) {
    simecf::epson::Comando c;
    if (d.recebe(dados[i], &c) != simecf::epson::Leitura::quadro) continue;
    c.codigo();
    c.extensao();
    const std::string de_novo = simecf::epson::quadro(c.sequencia, c.campos);
    simecf::epson::Decodificador outro;
    simecf::epson::Comando copia;
    simecf::epson::Leitura l = simecf::epson::Leitura::nada;
    for (unsigned char b : de_novo) l = outro.recebe(b, &copia);
    if (l != simecf::epson::Leitura::quadro || copia.campos != c.campos) std::abort();
  }
  return 0;
}
