// The version answer built from the firmware version and the model's bytes, and the end of the protocol.
#include <cstring>

#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

// registro must hold at least five bytes. The version goes high byte first (0x0102 gives 1, 2).
// Bit 0x02 of registro[4] sets bytes 18 and 19 to 1 and f.marca_bit; without it both are 0.
void resposta_de_versao(uint16_t versao, const uint8_t *registro, const FormaDaVersao &f) {
  const uint8_t b1 = registro[1], b2 = registro[2], b3 = registro[3], b4 = registro[4];
  const bool com_bit = (b4 & 0x02) != 0;
  const uint8_t resposta[24] = {static_cast<uint8_t>(versao >> 8), static_cast<uint8_t>(versao & 0xFF), f.marca,
                                registro[0], b2, 1, '-', b1, b4, 0, 1, 0, 0, 4, 2, f.byte15, 20, 1,
                                static_cast<uint8_t>(com_bit ? 1 : 0), static_cast<uint8_t>(com_bit ? f.marca_bit : 0),
                                f.byte20, 6, b3, 0};
  // ECFIF_retornado must take at least the 24 bytes copied here.
  std::memcpy(ECFIF_retornado, resposta, sizeof resposta);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof resposta);
}

// Memory is released on every call. The close function is looked up and called only while *aberta
// is set, and *aberta is cleared even when the lookup fails, so a repeated call only releases
// memory.
void fim_protocolo(Driver &d, int32_t *aberta, int slot, const char *nome) {
  log(d.bit_entrada, "fim_protocolo()");
  ECFIF_libera_memoria();
  if (*aberta != 0) {
    int (*fecha)() = nullptr;
    if (pega_funcao(d, &fecha, slot, nome) == 0) fecha();
  }
  *aberta = 0;
}

}  // namespace fpcomum
