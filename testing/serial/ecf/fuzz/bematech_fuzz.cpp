// The simulated Bematech printer's frame decoder on any bytes from the host, with the answers built from what it took.
#include <cstddef>
#include <cstdint>

#include "bematech_quadro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  simecf::bematech::Decodificador d;
  for (size_t i = 0; i < tamanho; ++i) {
    simecf::bematech::Comando c;
    if (d.recebe(dados[i], &c) != simecf::bematech::Leitura::quadro) continue;
    const std::string q = simecf::bematech::quadro(c.codigo, c.argumentos, c.estendido);
    simecf::bematech::Decodificador eco;
    simecf::bematech::Comando de_novo;
    for (unsigned char b : q) eco.recebe(b, &de_novo);
    // 62 with arguments but no sub-command cannot be built again: the first argument would read as one.
    if (c.codigo != 62 && (de_novo.codigo != c.codigo || de_novo.argumentos != c.argumentos)) __builtin_trap();
    simecf::bematech::Status s;
    simecf::bematech::resposta(s, c.argumentos, c.codigo % 2 == 0, c.estendido);
    bool ok = true;
    simecf::bematech::numero(c.argumentos, 0, c.argumentos.size() < 18 ? c.argumentos.size() : 18, &ok);
  }
  return 0;
}
