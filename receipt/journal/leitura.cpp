// Reading the blocks of an operation file's content, in memory: each call works on its own bytes, so that
// readers on several threads never meet.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "journal_internal.h"

namespace {

unsigned le16(const uint8_t *p) { return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8; }

// Walks the blocks as the file reader always has: the next block starts the total length further on, whatever
// the data length says; the data follows the header and its extra part. entrega answers non-zero to stop.
template <typename Entrega>
void percorre(const void *dados, int tamanho, ZFDET_filtro filtro, void *usuario, bool com_vazios, Entrega entrega) {
  if (dados == nullptr || tamanho <= 0) return;
  const auto *bytes = static_cast<const uint8_t *>(dados);
  const size_t fim = static_cast<size_t>(tamanho);
  // Each block's data is handed over with a zero after it, in a buffer grown when too small.
  std::unique_ptr<uint8_t[]> copia;
  size_t capacidade = 0;
  for (size_t p = 0; p + 3 <= fim;) {
    const size_t inicio = p;
    const unsigned total = le16(bytes + inicio);
    const int tipo = bytes[inicio + 2];
    if (total < 2) break;
    p += total;
    if (filtro != nullptr && filtro(tipo, usuario) == 0) continue;
    if (inicio + ZFDET_TAM_CABECALHO > fim) continue;
    const size_t n = le16(bytes + inicio + 3);
    const size_t posicao = inicio + ZFDET_TAM_CABECALHO + le16(bytes + inicio + 5);
    if (n == 0) {
      if (!com_vazios) continue;
    } else if (posicao > fim || n > fim - posicao) {
      continue;  // data that cannot be read
    }
    if (n + 1 > capacidade) {
      copia.reset(new (std::nothrow) uint8_t[n + 20]);
      capacidade = copia ? n + 20 : 0;
      if (!copia) break;
    }
    if (n > 0) std::memcpy(copia.get(), bytes + posicao, n);
    copia[n] = 0;
    if (entrega(copia.get(), static_cast<int>(n), tipo) != 0) break;
  }
}

}  // namespace

int ZFDET_extraiu_decodificado(const void *dados, int tamanho, ZFDET_filtro filtro, ZFDET_tratador tratador,
                               void *usuario) {
  if (tratador == nullptr) return 0;
  percorre(dados, tamanho, filtro, usuario, false,
           [&](const void *d, int n, int) { return tratador(d, n, usuario); });
  return 0;
}

int ZFDET_extrai_decodificado(const void *dados, int tamanho, ZFDET_filtro filtro, ZFDET_tratador_tipo tratador,
                              void *usuario) {
  if (tratador == nullptr) return 0;
  percorre(dados, tamanho, filtro, usuario, true,
           [&](const void *d, int n, int tipo) { return tratador(d, n, usuario, tipo); });
  return 0;
}
