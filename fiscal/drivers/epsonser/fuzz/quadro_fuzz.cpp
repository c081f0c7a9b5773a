// The Epson serial driver's answer receiver and field reads on any bytes from the printer, and the message builder
// and framing on any fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "quadro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  uint8_t buf[epsonser::kTamQuadro + 1];
  epsonser::Receptor r(buf);
  for (size_t i = 0; i < tamanho; ++i) {
    const epsonser::Receptor::Evento e = r.recebe(dados[i]);
    if (e == epsonser::Receptor::INESPERADO || e == epsonser::Receptor::SOMA_ERRADA ||
        e == epsonser::Receptor::LONGO) {
      r.inicia();
      continue;
    }
    if (e != epsonser::Receptor::FINAL) continue;
    const int campos = epsonser::conta_campos(r.quadro(), r.tamanho(), r.inicio());
    for (int c = 0; c <= campos + 1; ++c) {
      uint8_t campo[600];
      int n = 0;
      const int resultado = epsonser::pega_campo(r.quadro(), r.tamanho(), r.inicio(), c, campo, sizeof campo, &n);
      if (resultado == 0 && (n < 0 || n >= static_cast<int>(sizeof campo) || campo[n] != 0)) std::abort();
      if (resultado != 0 && n != 0) std::abort();
    }
    r.inicia();
  }
  // The same bytes as the fields of a message, split at each zero byte, framed.
  epsonser::Mensagem m;
  m.limpa();
  size_t inicio = 0;
  for (size_t i = 0; i <= tamanho; ++i) {
    if (i < tamanho && dados[i] != 0) continue;
    m.acrescenta(dados + inicio, static_cast<int>(i - inicio));
    inicio = i + 1;
  }
  uint8_t quadro[epsonser::kTamQuadro];
  int n = 0;
  if (epsonser::enquadra(m, 0x81, quadro, &n) == 0 && (n < 7 || n > epsonser::kTamQuadro)) std::abort();
  return 0;
}
