// "DEFINCHQ.CFG" read from any bytes, its line applied to a layout for several sheet widths, and the cheque texts
// made of the rest of the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "layout_cheque.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  const char *arquivo = "/tmp/fuzz_definchq.cfg";
  if (std::FILE *f = std::fopen(arquivo, "wb")) {
    std::fwrite(dados, 1, tamanho, f);
    std::fclose(f);
  }
  const std::string texto(reinterpret_cast<const char *>(dados), tamanho);
  const std::string banco = tamanho >= 4 ? texto.substr(0, 4) : "0001";
  std::string linha;
  if (nativa::procura_linha_layout(arquivo, banco, &linha)) {
    for (int largura : {0, 1, 40, 80, 255}) {
      nativa::Layout l = nativa::layout_embutido(1);
      nativa::aplica_linha(&l, linha, largura);
    }
  }
  unlink(arquivo);
  const std::string z = texto.substr(0, texto.find('\0'));
  nativa::valor_em_algarismos(z.c_str());
  std::string l1, l2;
  nativa::quebra_extenso(z, static_cast<int>(tamanho % 80), static_cast<int>(tamanho % 37), &l1, &l2);
  bool erro = false;
  nativa::lista_de_campos(z.c_str(), z.c_str(), z.c_str(), z.c_str(), z.c_str(), nullptr, z.c_str(), nullptr, &erro);
  nativa::nome_do_mes(static_cast<int>(tamanho) - 5);
  return 0;
}
