// Readers of the printer's binary answers.
#include "campos.h"

namespace ibm {

bool campo_be(const uint8_t *resposta, int tamanho, int offset, int largura, uint64_t *numero) {
  *numero = 0;
  // The check is written as offset > tamanho - largura so that no sum can overflow, and *numero is
  // already 0 for every false return. For example, tamanho 10 and largura 4 accept offsets 0 to 6.
  if (resposta == nullptr || largura < 1 || largura > 8 || offset < 0 || tamanho < 0 || offset > tamanho - largura) {
    return false;
  }
  uint64_t n = 0;
  // Each byte shifts in below the earlier ones, so bytes 12 34 give 0x1234. Eight bytes fill the
  // whole 64 bits.
  for (int i = 0; i < largura; ++i) n = (n << 8) | resposta[offset + i];
  *numero = n;
  return true;
}

void inverte(uint8_t *bytes, int n) {
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    const uint8_t t = bytes[i];
    bytes[i] = bytes[j];
    bytes[j] = t;
  }
}

uint64_t numero_le(const uint8_t *bytes, int largura) {
  uint64_t n = 0;
  // The last byte is shifted in first, so byte 0 ends up least significant: bytes 34 12 give
  // 0x1234, the same value campo_be reads from 12 34.
  for (int i = largura - 1; i >= 0; --i) n = (n << 8) | bytes[i];
  return n;
}

char digito_hexa(int valor) {
  if (valor >= 0 && valor <= 9) return static_cast<char>('0' + valor);
  if (valor >= 10 && valor <= 15) return static_cast<char>('A' + valor - 10);
  return 0;
}

int hexa(char *destino, const uint8_t *origem, int n) {
  int k = 0;
  for (int i = 0; i < n; ++i) {
    destino[k++] = digito_hexa(origem[i] >> 4);
    destino[k++] = digito_hexa(origem[i] & 0x0F);
  }
  // destino must hold 2 x n + 1 characters. With n 0, only the NUL is written and 0 is returned.
  destino[k] = '\0';
  return k;
}

int busca_aliquota(int n, uint8_t tipo, int (*registro)(int indice, uint8_t *registro, void *contexto),
                   void *contexto) {
  constexpr int kMaiorIndice = 255;   // the printer's table ends long before
  int achados = 0;
  for (int indice = 0; indice <= kMaiorIndice; ++indice) {
    uint8_t r[12] = {};
    // Any failure of registro ends the walk with -15, whatever code registro returned.
    if (registro(indice, r, contexto) != 0) return -15;
    if (r[0] != tipo) continue;
    // The post-increment compares the count of earlier matches with n, so n 0 takes the first
    // matching record. A match at index 17 or beyond gives -19 instead of its index.
    if (achados++ == n) return indice < 17 ? indice : -19;
  }
  return -15;
}

}  // namespace ibm
