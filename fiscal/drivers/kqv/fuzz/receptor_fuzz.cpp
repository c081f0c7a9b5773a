// The KQV driver's answer receiver (normal and line mode, the printed line of each LeImpressao answer taken out
// and folded as the readings hand it to the application) and the readers of answer fields, on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fpserial.h"
#include "receptor.h"
#include "textos.h"

namespace {

int grava(const char *texto) {
  char linha[kqv::Receptor::kCapacidade];
  const int n = kqv::linha_impressa(linha, texto, sizeof linha);
  int soma = 0;
  for (int i = 0; i < n; ++i) soma += fpserial::converte_acento(static_cast<unsigned char>(linha[i]));
  // A refusal now and then, as a callback that stops.
  return n == 7 || soma % 97 == 1 ? 1 : 0;
}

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
