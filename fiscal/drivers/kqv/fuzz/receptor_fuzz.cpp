// The KQV driver's answer receiver (normal and line mode) and the readers of answer fields on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fpserial.h"
#include "receptor.h"

namespace {

int grava(const char *linha) { return std::strlen(linha) == 7 ? 1 : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho == 0) return 0;
  std::vector<char> buffer(kqv::Receptor::kCapacidade);
  kqv::Receptor r(buffer.data(), (dados[0] & 1) != 0 ? &grava : nullptr);
  for (size_t i = 1; i < tamanho; ++i) {
    const int x = r.recebe(dados[i]);
    if (x == kqv::Receptor::COMPLETA) {
      char campo[64];
      fpserial::le_campo(campo, buffer.data(), 4, 3, 0);
      fpserial::le_campo(campo, buffer.data(), 40, dados[0] % 6, (dados[0] >> 3) % 3);
      const int n = r.tamanho();
      for (int posicao : {18, 19, 20}) {
        if (posicao < n) fpserial::copia_valor(campo, buffer.data(), posicao, 12);
      }
      r.inicia();
    } else if (x >= 0) {
      r.inicia();
    }
  }
  return 0;
}
