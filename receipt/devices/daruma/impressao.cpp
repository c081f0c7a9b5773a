// Text lines on the Daruma printers, always in the condensed font: gathered as tagged text until a flush, and
// feeds and the cut.
#include <string>

#include "daruma.h"
#include "pvktrcb.h"

namespace daruma {

namespace {

constexpr size_t kFolga = 13;  // room a line needs besides its characters

void esvazia() {
  estado.tamanho = 0;
  estado.buffer[0] = '\0';
}

void acrescenta(char c) {
  if (estado.tamanho >= kLimiteBuffer) return;
  estado.buffer[estado.tamanho++] = c;
  estado.buffer[estado.tamanho] = '\0';
}

void acrescenta(const char *t) {
  for (; *t != '\0'; ++t) acrescenta(*t);
}

}  // namespace

int descarrega() {
  if (estado.tamanho == 0) return 0;
  std::string copia(estado.buffer, estado.tamanho);
  if (copia.back() == '\n') copia.pop_back();
  copia += "</c>";
  const int r = imprime(copia.c_str());
  if (r == 0) esvazia();
  return r;
}

int descarrega_ou_descarta() {
  const int r = descarrega();
  if (r != 0) esvazia();
  return r;
}

}  // namespace daruma

using daruma::estado;

extern "C" {

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  if (!daruma::modelo_ok()) return 41;
  const int colunas = estado.modelo.colunas;
  if (colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
  const int largura = expandido != 0 ? colunas / 2 : colunas;
  std::string linha;
  for (int i = 0; i < largura && texto != nullptr && texto[i] != '\0' && texto[i] != '\n'; ++i) linha += texto[i];
  while (!linha.empty() && linha.back() == ' ') linha.pop_back();
  if (estado.tamanho + linha.size() + daruma::kFolga > daruma::kLimiteBuffer &&
      daruma::descarrega_ou_descarta() != 0) {
    // The printer refused what was gathered: that and this line are lost, as the operator was told.
    return KTRCB_OK;
  }
  if (estado.tamanho == 0) daruma::acrescenta("<c>");
  if (expandido != 0) daruma::acrescenta("<b>");
  int escritos = 0;
  for (char c : linha) {
    if (escritos >= colunas) break;
    daruma::acrescenta(c);
    ++escritos;
    if (expandido != 0) {
      daruma::acrescenta(' ');
      ++escritos;
    }
  }
  if (expandido != 0) daruma::acrescenta("</b>");
  daruma::acrescenta('\n');
  return KTRCB_OK;
}

void DISPIMP_corta(int16_t n) {
  const int linhas = n > 0 ? n : DISPIMP_linhas_antes_corte();
  for (int i = 0; i < linhas; ++i) {
    if (DISPIMP_imprime_linha("", 0) != 0) break;
  }
  if (n > 0) return;
  daruma::descarrega_ou_descarta();
  if (daruma::modelo_ok() && estado.modelo.guilhotina != 0 && daruma::abre() == 0) daruma::imprime("<gui></gui>");
}

}  // extern "C"
