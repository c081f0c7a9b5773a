// The answer receiver over any byte stream: frames restarted as the link does, the buffer never overrun.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "receptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
  if (n == 0) return 0;
  const int capacidade = 1 + dados[0] % 200;
  std::vector<char> buffer(static_cast<size_t>(capacidade));
  dataregis::Receptor rx(buffer.data(), capacidade);
  for (size_t i = 1; i < n; ++i) {
    const dataregis::Receptor::Evento ev = rx.recebe(dados[i]);
    if (rx.tamanho() < 0 || rx.tamanho() >= capacidade) __builtin_trap();
    if (ev == dataregis::Receptor::QUADRO || ev == dataregis::Receptor::ULTIMO) {
      if (buffer[static_cast<size_t>(rx.tamanho())] != '\0') __builtin_trap();
      if (dados[i] % 2 == 0) rx.esvazia();
    }
  }
  return 0;
}
