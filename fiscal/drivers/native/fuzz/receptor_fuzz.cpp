// The answer frame receiver over any bytes: whatever it reports, a frame it takes is whole (its length within the
// buffer, its check byte right, the sequence of the command sent), and it never holds more than a frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "receptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 2) return 0;
  nativo::Receptor r(dados);
  for (size_t i = 2; i < tamanho; ++i) {
    const nativo::Receptor::Evento e = r.recebe(dados[i]);
    if (r.recebidos() > nativo::kMaxResposta) std::abort();
    if (e > 0) r.descarta();  // a failure ends the reception, as in the driver
    if (e != nativo::Receptor::QUADRO) continue;
    const int m = r.tamanho_dados();
    if (m < 0 || m > nativo::kMaxDados || r.recebidos() != m + 6) std::abort();
    uint8_t x = r.status();
    x = static_cast<uint8_t>(x ^ dados[0] ^ dados[1] ^ ('0' + m));
    for (int k = 0; k < m; ++k) x = static_cast<uint8_t>(x ^ r.dados()[k]);
    if (x != r.dados()[m]) std::abort();
    r.descarta();
  }
  return 0;
}
