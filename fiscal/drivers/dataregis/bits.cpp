// Bits of a byte array, as the receiver keeps its answer flags.
#include "pvfpdataregis.h"

extern "C" {

void DREGLOCAL_seta_bit(uint8_t *bits, int n) { bits[n / 8] = static_cast<uint8_t>(bits[n / 8] | (1u << (n % 8))); }
void DREGLOCAL_reseta_bit(uint8_t *bits, int n) {
  bits[n / 8] = static_cast<uint8_t>(bits[n / 8] & ~(1u << (n % 8)));
}
int DREGLOCAL_testa_bit(const uint8_t *bits, int n) { return (bits[n / 8] >> (n % 8)) & 1; }

}  // extern "C"
