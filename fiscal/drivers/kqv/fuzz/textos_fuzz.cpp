// What the KQV driver takes out of files and answers on any bytes: the cheque layout file ("KQVBANCO.CFG") searched
// for a bank, the owner's header lines, the CMC-7 line in both forms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "textos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 4) return 0;
  const char banco[4] = {static_cast<char>(dados[0]), static_cast<char>(dados[1]), static_cast<char>(dados[2]), '\0'};
  const std::string resto(reinterpret_cast<const char *>(dados) + 3, tamanho - 3);
  char layout[80];
  if (kqv::busca_layout(resto.data(), resto.size(), banco, layout)) kqv::layout_valido(layout);
  char linha[100];
  for (int maximo : {48, 96}) kqv::extrai_linha_cliche(linha, resto.data(), resto.size(), maximo, maximo == 96);
  char cmc7[35];
  for (bool modelo_11 : {false, true}) kqv::forma_cmc7(cmc7, resto.data(), resto.size(), modelo_11);
  return 0;
}
