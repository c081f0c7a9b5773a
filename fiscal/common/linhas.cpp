// The publicity and descriptive line slots kept in a driver's persistent block, and the sending of the lines
// pending for an open report or linked receipt.
#include <cstring>

#include "fpcomum.h"

namespace fpcomum {

void limpa_linhas(const Driver &d, uint8_t *linhas, int n) {
  if (linhas == nullptr || n <= 0) return;
  std::memset(linhas, 0, static_cast<size_t>(n) * static_cast<size_t>(d.tam_slot_linha));
  d.marca_alterado();
}

void guarda_linha(const Driver &d, uint8_t *linhas, int n, int linha, const char *texto) {
  const int colunas = d.colunas();
  if (colunas < 1 || linha < 0 || linha >= n) return;
  if (linha == 0 && (texto == nullptr || texto[0] == '\0')) {
    limpa_linhas(d, linhas, n);
    return;
  }
  uint8_t *slot = linhas + static_cast<size_t>(linha) * static_cast<size_t>(d.tam_slot_linha);
  int limite = d.tam_slot_linha - 2;
  if (colunas < limite) limite = colunas;
  char *destino = reinterpret_cast<char *>(slot + 1);
  int i = 0;
  if (texto != nullptr) {
    for (; i < limite && texto[i] != '\0'; ++i) destino[i] = texto[i];
  }
  destino[i] = '\0';
  slot[0] = 1;
  d.marca_alterado();
}

int descarrega_pendentes(const Driver &d, int (*dispara)()) {
  const int r = dispara();
  if (r != 0) log(d.bit_fornecedor, "dispara_impressao_linhas()=%d.", r);
  return r;
}

}  // namespace fpcomum
