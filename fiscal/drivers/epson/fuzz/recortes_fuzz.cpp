// Fuzz target: any text as a '|'-separated answer sliced into one field (first byte: the slicer and its field
// numbers), and as the last reduction's answer of either family sliced into the reduction record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fpcomum.h"
#include "recortes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4) return 0;
  const std::string resposta(reinterpret_cast<const char *>(data) + 4, size - 4);
  switch (data[0] % 3) {
    case 0: {
      char saida[64];
      std::memset(saida, 0x55, sizeof saida);
      const int maximo = data[1] % 40;
      const int escritos = fpcomum::fatia_lista(saida, resposta.c_str(), maximo, data[2] % 40, data[3] % 40,
                                                data[0] / 3 % 32, "|");
      if (escritos < 0 || escritos > maximo || std::strlen(saida) > static_cast<size_t>(maximo < 1 ? 1 : maximo)) {
        std::abort();
      }
      break;
    }
    default: {
      uint64_t slots[epson::recortes::kSlotsRz];
      std::memset(slots, 0xAB, sizeof slots);
      slots[5] = slots[6] = 0;
      if (data[0] % 3 == 1) {
        epson::recortes::rz_posicional(resposta.c_str(), static_cast<int>(resposta.size()), slots);
      } else {
        epson::recortes::rz_campos(resposta.c_str(), slots);
      }
      // Slots 16 to 18 and 20 to 39 belong to neither layout.
      for (int s = 16; s < 40; ++s) {
        if (s != 19 && slots[s] != 0xABABABABABABABABull) std::abort();
      }
      break;
    }
  }
  return 0;
}
