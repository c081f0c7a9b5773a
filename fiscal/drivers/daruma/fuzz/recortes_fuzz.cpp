// Fuzz target: any text as a framework answer (first byte: the slicer and its arguments): the binary status, the
// folding of an answer, the firmware version, a tax position of index 125 and the last reduction of index 140.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "recortes.h"

using namespace daruma::recortes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const std::string resposta(reinterpret_cast<const char *>(data) + 2, size - 2);
  const char *texto = resposta.c_str();
  switch (data[0] % 5) {
    case 0: {
      char status[kTamStatus + 1];
      corta_status(status, texto);
      if (std::strlen(status) > kTamStatus) std::abort();
      for (int i = -1; i <= kTamStatus; ++i) {
        if (posicao(status, i) && status[i] != '1') std::abort();
      }
      break;
    }
    case 1: {
      char saida[300];
      const int n = data[1] % 256;
      const bool dobra = (data[0] & 0x80) != 0;
      filtra(saida, texto, n, dobra);
      const size_t k = std::strlen(saida);
      if (k > static_cast<size_t>(n) || (k > 0 && saida[k - 1] == ' ')) std::abort();
      for (size_t i = 0; dobra && i < k; ++i) {
        if (static_cast<unsigned char>(saida[i]) >= 0x80) std::abort();
      }
      break;
    }
    case 2: {
      const uint16_t v = versao_do_firmware(texto);
      if (((v >> 8) & 0x0F) > 9 || (v & 0x0F) > 9) std::abort();
      break;
    }
    case 3: {
      uint8_t registro[16];
      std::memset(registro, 0xAB, sizeof registro);
      tributacao(texto, data[1] % 20 - 2, registro);
      if (registro[0] != 0 && registro[0] != 20 && registro[0] != 99) std::abort();
      if (registro[13] != 0xAB || std::strlen(reinterpret_cast<const char *>(registro + 1)) > 5 ||
          std::strlen(reinterpret_cast<const char *>(registro + 7)) > 5) {
        std::abort();
      }
      break;
    }
    default: {
      uint64_t slots[120];
      std::memset(slots, 0xAB, sizeof slots);
      campos_da_rz(texto, (data[1] & 1) != 0, slots, nullptr);
      // Slots 16 to 39 belong to no field of the answer.
      for (int s = 16; s < 40; ++s) {
        if (slots[s] != 0xABABABABABABABABull) std::abort();
      }
      break;
    }
  }
  return 0;
}
