// Entries the Bematech serial driver carries from the shared driver template (fixed answers that only log), the
// character filter of every text sent, and the small number texts its sources share.
#include "bematechser_internal.h"
#include "pvcharset.h"

namespace bmtc {

uint64_t numero_de(const char *texto) {
  uint64_t v = 0;
  if (texto == nullptr) return 0;
  for (; *texto >= '0' && *texto <= '9'; ++texto) v = v * 10 + static_cast<uint64_t>(*texto - '0');
  return v;
}

const char *sem_zeros(const char *texto) {
  if (texto == nullptr) return nullptr;
  while (*texto == '0') ++texto;
  return texto;
}

}  // namespace bmtc

using namespace bmtc;

extern "C" {

int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }
int ECFIF_cabecalho(void) { return fpcomum::so_registra(driver, "cabecalho()"); }
int ECFIF_consiste_linha(const char *texto) { return fpcomum::so_registra(driver, "consiste_linha(%s)", ou_null(texto)); }
int ECFIF_troco(const char *texto) { return fpcomum::so_registra(driver, "troco(%s)", ou_null(texto)); }

}  // extern "C"
