// Text lines on the Epson printers: normal lines gathered as tagged text until a flush, expanded lines printed
// at once, feeds and the cut.
#include <cstdlib>
#include <cstring>
#include <string>

#include "epson.h"
#include "pvcharset.h"
#include "pvktrcb.h"

namespace epson {

namespace {

// Checked before a line is added; if the buffer's size plus the line plus this room would pass
// kTamBuffer - 1, the pending lines are flushed first.
constexpr size_t kFolga = 5;  // room a line needs besides its characters

// Only types 8 and 10 pass true as corta_linha's last argument; every other type passes false.
bool dobra() { return estado.tipo == 8 || estado.tipo == 10; }

void acrescenta(const char *texto) { estado.buffer.acrescenta(texto); }

// If the flush made to free room fails, its error is returned and the line is dropped, while the
// buffered lines stay in place.
int linha_normal(const std::string &linha) {
  if (estado.buffer.tamanho + linha.size() + kFolga > kTamBuffer - 1) {
    const int r = descarrega();
    if (r != 0) return r;
  }
  // The head goes in only once, at the start of a block, and descarrega closes the block. For type
  // 7 the head is empty and no "</c>" is added, so those blocks carry no tags.
  if (estado.buffer.tamanho == 0) acrescenta(cabeca());
  if (recuado()) acrescenta("   ");
  // On type 6 an empty line becomes "." so that it is not lost; the TM-T88V row of the model table
  // expects "AB\n.".
  acrescenta(linha.empty() && estado.tipo == 6 ? "." : linha.c_str());
  acrescenta("\n");
  return KTRCB_OK;
}

int linha_expandida(const std::string &linha) {
  // Pending normal lines are flushed first so that they print before this line. If that flush
  // fails, they are discarded and the error is returned.
  const int d = descarrega_ou_descarta();
  if (d != 0) return d;
  std::string t = std::string(cabeca()) + "<b>" + (recuado() ? "   " : "");
  // Each character is followed by a space, so "TOTAL" becomes "T O T A L ". This is why the caller
  // cuts the line to half the columns.
  for (char c : linha) (t += c) += ' ';
  t += "</b></c>";
  imprime_tags(t.c_str());
  return KTRCB_OK;
}

}  // namespace

// These types start every line, normal or expanded, with three spaces.
bool recuado() { return estado.tipo == 2 || estado.tipo == 3 || estado.tipo == 8 || estado.tipo == 9; }

const char *cabeca() {
  return estado.tipo == 4 ? "<cespl>20</cespl><c>" : (estado.tipo == 7 ? "" : "<cespl>38</cespl><c>");
}

// Answers 0 without printing when the port cannot be opened. Otherwise it answers the library's
// own result.
int imprime_tags(const char *texto) {
  int r = 0;
  if (abre() != 0) return 0;
  chama<FnTexto>(kTextoTag, r, texto);
  return r;
}

int descarrega() {
  // The descarregando flag stops a nested flush, and an empty buffer has nothing to send. Both
  // cases answer 0.
  if (estado.buffer.tamanho == 0 || estado.descarregando) return 0;
  estado.descarregando = true;
  std::string copia(estado.buffer.dados, estado.buffer.tamanho);
  // Only the last newline is dropped, so "UM\n" goes out as "UM</c>".
  if (!copia.empty() && copia.back() == '\n') copia.pop_back();
  if (estado.tipo != 7) copia += "</c>";
  const int a = abre();
  if (a == 0) {
    int r = 0;
    // The buffer is cleared only when the call binds and the library answers 1. On any other
    // answer the lines stay for the next flush, and the function still returns abre's 0.
    if (chama<FnTexto>(kTextoTag, r, copia.c_str()) == 0 && r == 1) estado.buffer.esvazia();
  }
  estado.descarregando = false;
  return a;
}

int descarrega_ou_descarta() {
  const int r = descarrega();
  // After a failed open the lines are thrown away, so they cannot print later after newer text.
  if (r != 0) estado.buffer.esvazia();
  return r;
}

}  // namespace epson

using epson::estado;

extern "C" {

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  // Answers 41 until the printer's model has been identified.
  if (!epson::modelo_ok()) return 41;
  const int colunas = estado.modelo.colunas;
  if (colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
  // Expanded lines get half the columns because of the space added after each character; 56
  // columns allow 28 characters.
  const std::string linha = dispimp::corta_linha(texto, expandido != 0 ? colunas / 2 : colunas, epson::dobra());
  return expandido != 0 ? epson::linha_expandida(linha) : epson::linha_normal(linha);
}

void DISPIMP_corta(int16_t n) {
  // With n > 0, n blank lines are fed and there is no cut. Otherwise the model's lines before the
  // cut are fed, then the buffer is flushed and the guillotine is called.
  const int linhas = n > 0 ? n : DISPIMP_linhas_antes_corte();
  for (int i = 0; i < linhas; ++i) DISPIMP_imprime_linha("", 0);
  if (n > 0) return;
  epson::descarrega_ou_descarta();
  int r = 0;
  if (epson::abre() == 0) epson::chama<int(int)>(epson::kGuilhotina, r, 0);
}

}  // extern "C"
