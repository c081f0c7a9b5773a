// The fiscal-memory answer decoders over any bytes: the taxpayer's header and lines, the event heading and every
// sub-block, and the value text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "registros_mf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  const int n = static_cast<int>(tamanho > 600 ? 600 : tamanho);
  ECFNAT_USUARIO u;
  std::memset(&u, 0, sizeof u);
  nativa::decodifica_cabecalho_usuario(dados, n, true, &u);
  nativa::decodifica_linha_usuario(dados, n, u.linhas[0]);
  ECFNAT_EVENTO e;
  std::memset(&e, 0, sizeof e);
  nativa::decodifica_evento(dados, n, &e);
  for (int sub : {1, 2, 5, 10, 11, 20, 99}) nativa::decodifica_subbloco(sub, dados, n, &e);
  char texto[20];
  if (n >= 8) nativa::formata_valor(texto, dados, dados[0] & 7);
  return 0;
}
