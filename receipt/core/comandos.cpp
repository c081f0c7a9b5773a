// Commands of the core's own: the free-line check 'N' and the extended command 'y' (its text buffer, the
// header file and the journal and printing switches).
#include <cstring>

#include "documento.h"
#include "nucleo.h"

namespace ktrcb {

namespace {

constexpr int kCodigoSat = 9900;
constexpr int kCodigoCabecalho = 9920;
constexpr int kCodigoChaves = 9930;

// The buffer's first two characters: '0' and '0'/'1' switch journaling, '1' and '0'/'1' switch printing, "ZA"
// closes the journal; any other first character empties the buffer.
void chaves() {
  const char *b = nucleo.texto_y;
  const bool liga = b[1] == '1';
  const bool chave = b[1] == '0' || b[1] == '1';
  if (b[0] == '0') {
    if (chave) jornal::liga_jornal(liga);
  } else if (b[0] == '1') {
    if (chave) jornal::liga_impressao(liga);
  } else if (b[0] == 'Z') {
    if (b[1] == 'A') jornal::fecha();
  } else {
    nucleo.texto_y[0] = '\0';
  }
}

}  // namespace

int cmd_verifica_linha_livre(Cursor &) { return KTRCB_OK; }

int cmd_extendido(Cursor &argumento) {
  int codigo = 0;
  if (!argumento.quatro_digitos(codigo)) return KTRCB_ARGUMENTO_INVALIDO;
  const char *texto = argumento.resto();
  if (codigo < kCodigoSat) {
    // A piece that would start past the buffer writes nothing.
    if (codigo >= kTamTextoY) return KTRCB_ARGUMENTO_INVALIDO;
    if (codigo == 0) std::memset(nucleo.texto_y, 0, sizeof nucleo.texto_y);
    const size_t n = strnlen(texto, static_cast<size_t>(kTamTextoY - 1 - codigo));
    std::memcpy(nucleo.texto_y + codigo, texto, n);
    nucleo.texto_y[codigo + static_cast<int>(n)] = '\0';
    grava_soma();
    return KTRCB_OK;
  }
  if (codigo == kCodigoCabecalho) {
    define_arquivo_cabecalho(nucleo.texto_y);
    return KTRCB_OK;
  }
  if (codigo == kCodigoChaves) {
    chaves();
    return KTRCB_OK;
  }
  return KTRCB_NAO_SUPORTADO;
}

}  // namespace ktrcb
