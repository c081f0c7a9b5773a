// The Daruma answer receiver on any bytes from the printer: the first byte picks the command's start byte, whether
// report lines follow and whether a block transfer is expected; the link's actions are played as it plays them.
#include <cstddef>
#include <cstdint>

#include "receptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 1) return 0;
  static char buffer[darumaser::Receptor::kCapacidade];
  const uint8_t modo = dados[0];
  const uint8_t inicio = (modo & 3) == 0 ? 0x1B : (modo & 3) == 1 ? 0x1C : 0x1D;
  const bool linhas = (modo & 4) != 0;
  const int bloco = (modo & 8) != 0 ? 7 : 0;
  darumaser::Receptor rx(buffer, inicio, bloco);
  for (size_t i = 1; i < tamanho; ++i) {
    const int ev = rx.recebe(dados[i]);
    if (rx.tamanho() > darumaser::Receptor::kCapacidade) __builtin_trap();
    if (ev > 0) return 0;
    switch (ev) {
      case darumaser::Receptor::CONFERIDA:
        if (!linhas) return 0;
        rx.espera_linhas();
        break;
      case darumaser::Receptor::LINHA:
        if (rx.tamanho_linha() < 1) __builtin_trap();
        rx.volta_linha();
        break;
      case darumaser::Receptor::FIM_POSSIVEL:
        if ((dados[i] & 1) == 0) {
          if (rx.tamanho() < 7) return 0;
          rx.novo_bloco();
        }
        break;
      case darumaser::Receptor::COMPLETA: return 0;
      default: break;
    }
  }
  return 0;
}
