// The answer receiver and the classification of what it completes, on any bytes from the printer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "resposta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  char buffer[swedaser::Receptor::kCapacidade + 1] = {};
  swedaser::Receptor rx(buffer);
  for (size_t i = 0; i < tamanho; ++i) {
    if (rx.recebe(dados[i]) != swedaser::Receptor::COMPLETA) continue;
    const swedaser::Classe c = swedaser::classifica(rx.texto());
    if (c.erro) {
      char texto[17];
      swedaser::texto_do_erro(texto, rx.texto());
      if (std::strlen(texto) > 16) __builtin_trap();
      swedaser::codigo_do_erro(rx.texto());
    }
    rx.inicia();
  }
  return 0;
}
