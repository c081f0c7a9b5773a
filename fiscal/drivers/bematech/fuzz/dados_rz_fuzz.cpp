// Fuzz target: any text as the printer's answer of the last reduction's data (first byte: the layout), and as
// the header and registration texts the information reads slice.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "recortes.h"

namespace {

const fpcomum::Driver &sem_log() {
  static const fpcomum::Driver d = {};
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::string resposta(reinterpret_cast<const char *>(data) + 1, size - 1);
  BIN8 registro[bema::recortes::kSlotsRz];
  std::memset(registro, 0xAB, sizeof registro);
  switch (data[0] % 3) {
    case 0: bema::recortes::preenche_rz_antiga(sem_log(), resposta.c_str(), registro); break;
    case 1: bema::recortes::preenche_rz_mfd(sem_log(), resposta.c_str(), registro); break;
    default: bema::recortes::preenche_rz_cv0909(sem_log(), resposta.c_str(), registro); break;
  }
  // Slots 20 to 39 belong to no layout.
  for (int s = 20; s < 40; ++s) {
    if (registro[s][0] != 0xAB || registro[s][7] != 0xAB) std::abort();
  }
  const std::string usado = bema::recortes::percentual_usado(resposta);
  if (usado.empty() || std::strtoull(usado.c_str(), nullptr, 10) > 10000) std::abort();
  if (bema::recortes::sem_separadores(resposta, 20).size() > 20) std::abort();
  if (bema::recortes::inicio_segunda_linha(resposta, 48) > resposta.size()) std::abort();
  bema::recortes::codigo_do_firmware(data[0] % 17, resposta);
  return 0;
}
