// The Bematech answer receiver on any bytes: the first input byte picks the protocol, the answer profile (a
// dump to the line consumer or to the capture file among them) and the expected length; the consumer refuses
// some lines as a callback that stops would.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pvfpbematechser.h"
#include "receptor.h"

namespace {

int linha(char *texto) { return std::strlen(texto) % 53 == 7 ? 1 : 0; }
int grava(const uint8_t *bytes, int n) { return n > 0 && bytes[0] == 0xFF ? 45 : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 2) return 0;
  const uint8_t escolha = dados[0];
  const bool estendido = (escolha & 0x01) != 0;
  int perfil = ECFBMTC_PERFIL_COPIA;
  if ((escolha & 0x02) != 0) perfil |= ECFBMTC_PERFIL_STATUS_NO_FIM;
  if ((escolha & 0x04) != 0) perfil |= ECFBMTC_PERFIL_CAPTURA;
  if ((escolha & 0x08) != 0) perfil |= ECFBMTC_PERFIL_ARQ_MF;
  if ((escolha & 0x10) != 0) perfil |= ECFBMTC_PERFIL_ARQ_LX;
  const bool consumidor = (escolha & 0x20) != 0;
  // As the link sizes them: data length + 3 (+ 2 extended), the buffer at least 50 bytes and never short of it.
  const int esperado = dados[1] % 64 + 3 + (estendido ? 2 : 0);
  std::vector<uint8_t> buffer(static_cast<size_t>(esperado > 50 ? esperado : 50));
  const bmtc::Captura captura = {consumidor ? &linha : nullptr, &grava};
  bmtc::Receptor r(buffer.data(), static_cast<int>(buffer.size()), esperado, perfil, estendido, captura);
  for (size_t i = 2; i < tamanho; ++i) {
    const int x = r.recebe(dados[i]);
    if (x == bmtc::Receptor::COMPLETA || x >= 0) r.reinicia();
  }
  return 0;
}
