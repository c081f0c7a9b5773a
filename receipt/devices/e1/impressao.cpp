// Text lines on the E1 printers, in standard mode or collected in the printer's page buffer, and paper feed
// and cut.
#include <cstring>

#include "e1.h"
#include "pvcharset.h"
#include "pvktrcb.h"

namespace e1 {

namespace {

using FnTexto = int(const char *, int, int, int);
using FnArea = int(int, int, int, int);

// A page holds at most 48 lines, so the 49th line flushes the page before it is added.
constexpr int kMaxLinhasPagina = 48;

bool modo_pagina() { return (estado.opcoes.flags & kModoPagina) != 0; }
bool fecha_sempre() { return (estado.opcoes.flags & kFechaSempre) != 0; }

// One line of text through ImpressaoTexto. A failed call is not reported: the line counts as printed (the
// mapping has already told the operator).
int imprime_texto(const char *linha, bool expandida) {
  // An unknown model sends nothing and answers 41. Zero columns is refused before the connection
  // is touched.
  if (!modelo_ok()) return 41;
  const int colunas = estado.registro.colunas;
  if (colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
  if (fecha_sempre() && !modo_pagina()) fecha();
  abre();
  const bool c = condensado();
  // The buffer has room for the three condensed blanks, for each character followed by a blank
  // when expanded, and for the terminator.
  char buffer[3 + 2 * kColunasPadrao + 1];
  size_t n = 0;
  if (c) n = std::strlen(std::strcpy(buffer, "   "));
  const size_t tam = std::strlen(linha);
  if (expandida) {
    // Expanded text puts a blank after each character, so only colunas/2 characters fit. At 58
    // columns that is 29 characters, making 58 printed positions.
    for (size_t i = 0; i < tam && i < static_cast<size_t>(colunas / 2); ++i) {
      buffer[n++] = linha[i];
      buffer[n++] = ' ';
    }
  } else {
    for (size_t i = 0; i < tam && i < static_cast<size_t>(colunas); ++i) buffer[n++] = linha[i];
  }
  buffer[n] = '\0';
  // The style is 8 for expanded, 9 for expanded and condensed, 1 for condensed and 0 for plain.
  const int estilo = expandida ? (c ? 9 : 8) : (c ? 1 : 0);
  chama<FnTexto>(kTexto, static_cast<const char *>(buffer), 0, estilo, 0);
  // With the close-always flag outside page mode, the connection is closed both before and after
  // the text, so each line opens it fresh.
  if (fecha_sempre() && !modo_pagina()) fecha();
  return KTRCB_OK;
}

int imprime_na_pagina(const char *linha, bool expandida) {
  if (estado.linhas_pagina >= kMaxLinhasPagina) {
    const int r = descarrega_pagina();
    if (r != 0) return r;
  }
  // The first line of a page opens page mode. estado.pagina is set only if the vendor accepts.
  // Later lines feed one line before their text instead.
  if (estado.linhas_pagina == 0) {
    if (fecha_sempre()) fecha();
    abre();
    if (chama<FnVoid>(kModoPaginaVendor) == 0) estado.pagina = true;
  } else {
    chama<FnInt>(kAvancaPapel, 1);
  }
  const int r = imprime_texto(linha, expandida);
  // Lines are counted only while page mode is really on. If the vendor refused it, lines print in
  // standard mode, the count stays zero, and the next line tries page mode again.
  if (r == 0 && estado.pagina) ++estado.linhas_pagina;
  return r;
}

}  // namespace

int descarrega_pagina() {
  if (!estado.pagina || estado.linhas_pagina == 0) return 0;
  abre();
  // The area is 40 dots high per line plus 16. For example, 48 lines give 1936 and one line gives
  // 56.
  int r = chama<FnArea>(kDefineArea, 0, 0, 580, estado.linhas_pagina * 40 + 16);
  if (r == 0) r = chama<FnVoid>(kImprimePagina);
  // The buffer is cleared and the counter reset even when the area or the print failed, so the
  // next line starts a new page. The area or print result is what is returned.
  chama<FnVoid>(kLimpaPagina);
  if (chama<FnVoid>(kModoPadrao) == 0) estado.pagina = false;
  estado.linhas_pagina = 0;
  if (fecha_sempre()) fecha();
  return r;
}

}  // namespace e1

using e1::estado;

extern "C" {

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  int largura = DISPIMP_colunas();
  if (expandido != 0) largura /= 2;
  char linha[e1::kColunasPadrao + 1];
  int n = 0;
  // Copying stops at the width, at kColunasPadrao, at the end of the string or at a newline,
  // whichever comes first. Each byte goes through Z8859_filtra_carac.
  for (; n < largura && n < e1::kColunasPadrao && texto[n] != '\0' && texto[n] != '\n'; ++n) {
    linha[n] = static_cast<char>(Z8859_filtra_carac(static_cast<unsigned char>(texto[n])));
  }
  linha[n] = '\0';
  dispimp::remove_brancos_finais(linha);
  // In page mode the line only joins the page. In standard mode it is printed and then fed by one
  // line, with no cut.
  if ((estado.opcoes.flags & e1::kModoPagina) != 0) return e1::imprime_na_pagina(linha, expandido != 0);
  const int r = e1::imprime_texto(linha, expandido != 0);
  DISPIMP_corta(1);
  return r;
}

void DISPIMP_corta(int16_t n) {
  e1::descarrega_pagina();
  // A positive n feeds that many lines. Zero or less feeds the model's lines before the cut, or 1
  // when the model is unknown.
  const int linhas = n > 0 ? n : (e1::modelo_ok() ? estado.registro.avanco_corte : 1);
  if (linhas > 0) {
    e1::abre();
    e1::chama<e1::FnInt>(e1::kAvancaPapel, linhas);
  }
  // The guillotine cuts only on the n <= 0 path and only for a model that has one, so a plain feed
  // never cuts.
  if (n <= 0 && e1::modelo_ok() && estado.registro.guilhotina != 0) {
    e1::abre();
    e1::chama<e1::FnInt>(e1::kCorte, linhas);
  }
}

}  // extern "C"
