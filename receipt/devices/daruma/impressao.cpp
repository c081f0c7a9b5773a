// Text lines on the Daruma printers, always in the condensed font: gathered as tagged text until a flush, and
// feeds and the cut.
#include <string>

#include "daruma.h"
#include "pvktrcb.h"

namespace daruma {

namespace {

constexpr size_t kFolga = 13;  // room a line needs besides its characters

}  // namespace

int descarrega() {
  if (estado.buffer.tamanho == 0) return 0;
  std::string copia(estado.buffer.dados, estado.buffer.tamanho);
  if (copia.back() == '\n') copia.pop_back();
  copia += "</c>";
  const int r = imprime(copia.c_str());
  if (r == 0) estado.buffer.esvazia();
  return r;
}

int descarrega_ou_descarta() {
  const int r = descarrega();
  if (r != 0) estado.buffer.esvazia();
  return r;
}

}  // namespace daruma

using daruma::estado;

extern "C" {

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  if (!daruma::modelo_ok()) return 41;
  const int colunas = estado.modelo.colunas;
  if (colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
  const std::string linha = dispimp::corta_linha(texto, expandido != 0 ? colunas / 2 : colunas, false);
  if (estado.buffer.tamanho + linha.size() + daruma::kFolga > daruma::kLimiteBuffer &&
      daruma::descarrega_ou_descarta() != 0) {
    // The printer refused what was gathered: that and this line are lost, as the operator was told.
    return KTRCB_OK;
  }
  dispimp::Buffer<daruma::kLimiteBuffer> &b = estado.buffer;
  if (b.tamanho == 0) b.acrescenta("<c>");
  if (expandido != 0) b.acrescenta("<b>");
  b.linha(linha, expandido != 0, colunas);
  if (expandido != 0) b.acrescenta("</b>");
  b.acrescenta('\n');
  return KTRCB_OK;
}

void DISPIMP_corta(int16_t n) {
  dispimp::imprime_linhas_vazias(n > 0 ? n : DISPIMP_linhas_antes_corte());
  if (n > 0) return;
  daruma::descarrega_ou_descarta();
  if (daruma::modelo_ok() && estado.modelo.guilhotina != 0 && daruma::abre() == 0) daruma::imprime("<gui></gui>");
}

}  // extern "C"
