// Readers of the printer's binary answers: unsigned big-endian fields of 1 to 8 bytes, bounded by the answer's
// length, and the hexadecimal text of a run of bytes. Built into the driver and into their fuzz target.
#ifndef IBM_CAMPOS_H
#define IBM_CAMPOS_H

#include <cstdint>

namespace ibm {

// The unsigned big-endian number of largura bytes (1..8) at offset of an answer of tamanho bytes; false when the
// field does not lie within the answer (the number is then 0).
bool campo_be(const uint8_t *resposta, int tamanho, int offset, int largura, uint64_t *numero);
// Reverses n bytes in place.
void inverte(uint8_t *bytes, int n);
// The little-endian number of largura bytes (1..8): what a field reversed in place holds.
uint64_t numero_le(const uint8_t *bytes, int largura);
// "0".."9", "A".."F" for 0..15; 0 otherwise.
char digito_hexa(int valor);
// Two hexadecimal characters per byte and a NUL; 2 x n.
int hexa(char *destino, const uint8_t *origem, int n);

// The tax-rate index of the n-th record (from 0) of the kind (0 sales tax, 20 service tax), walking the indices
// from 0 with registro (which fills the 12-byte record of an index, or fails); the negative of the failure when
// the walk ends without it (15), or -19 when the index found is beyond 16.
int busca_aliquota(int n, uint8_t tipo, int (*registro)(int indice, uint8_t *registro, void *contexto),
                   void *contexto);

}  // namespace ibm

#endif
