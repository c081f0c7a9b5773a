// The line store of the drivers that keep descriptive and publicity lines in their persistent block.
#include <cstring>

#include "fpminimas.h"

namespace fpminimas {

void guarda_linha(uint8_t *area, int capacidade, int tam_slot, int largura, int linha, const char *texto) {
  if (linha < 0 || linha >= capacidade) return;
  if (linha == 0 && (texto == nullptr || *texto == '\0')) {
    std::memset(area, 0, static_cast<size_t>(capacidade) * static_cast<size_t>(tam_slot));
  } else {
    if (largura <= 0) return;
    // A flag byte, the text and its zero within the slot.
    const int n = largura < tam_slot - 2 ? largura : tam_slot - 2;
    uint8_t *slot = area + static_cast<size_t>(linha) * static_cast<size_t>(tam_slot);
    const size_t copia = texto != nullptr ? strnlen(texto, static_cast<size_t>(n)) : 0;
    std::memset(slot, 0, static_cast<size_t>(tam_slot));
    if (copia > 0) std::memcpy(slot + 1, texto, copia);
    slot[0] = 1;
  }
  ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO;
}

}  // namespace fpminimas
