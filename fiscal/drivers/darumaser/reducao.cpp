// The slicer of the last reduction's answer.
#include "reducao.h"

#include <cstring>

namespace darumaser {

namespace {

// Appends one field: largura bytes of r from posicao plus a terminator, so t.texto needs largura +
// 1 bytes and saida room for every call.
void poe(TextoRz *saida, int *n, int campo, bool soma, const char *r, int posicao, int largura) {
  TextoRz &t = saida[(*n)++];
  t.campo = campo;
  t.soma = soma;
  std::memcpy(t.texto, r + posicao, static_cast<size_t>(largura));
  t.texto[largura] = '\0';
}

}  // namespace

int fatia_rz(const char *r, int tamanho, TextoRz *saida) {
  // A null or short answer gives no fields.
  if (r == nullptr || tamanho < kTamanhoRz) return 0;
  struct Campo {
    int campo, posicao, largura;
  };
  static const Campo kCampos[] = {
      {0, 5, 8},    {1, 939, 6},  {2, 931, 4},  {3, 927, 4},  {4, 989, 4},  {5, 31, 18}, {6, 13, 18},
      {7, 105, 14}, {8, 119, 14}, {9, 77, 14},  {10, 91, 14}, {11, 49, 14}, {12, 63, 14},
  };
  int n = 0;
  for (const Campo &c : kCampos) poe(saida, &n, c.campo, false, r, c.posicao, c.largura);
  // The fixed totals F, I, N, FS, IS and NS: the sum of two values each.
  for (int k = 0; k < 6; ++k) {
    poe(saida, &n, 13 + k, false, r, 357 + 28 * k, 14);
    poe(saida, &n, 13 + k, true, r, 371 + 28 * k, 14);
  }
  int icms = 0, iss = 0;
  // Sixteen 5-byte slots from 847: a type character, then a 4-character code; the slot's value
  // sits at 133 + 14 * s. Slot 2: type at 857, code at 858, value at 161.
  for (int s = 0; s < 16; ++s) {
    const char tipo = r[847 + 5 * s];
    if (tipo == '1' && icms < 20) {
      poe(saida, &n, 40 + icms, false, r, 133 + 14 * s, 14);
      poe(saida, &n, 60 + icms, false, r, 848 + 5 * s, 4);
      ++icms;
    } else if (tipo == '2' && iss < 20) {
      poe(saida, &n, 80 + iss, false, r, 133 + 14 * s, 14);
      poe(saida, &n, 100 + iss, false, r, 848 + 5 * s, 4);
      ++iss;
    }
  }
  // 25 fixed entries plus two per ICMS or ISS slot, at most 57.
  return n;
}

}  // namespace darumaser
