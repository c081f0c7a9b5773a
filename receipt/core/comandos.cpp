// Commands of the core's own: the free-line check 'N' and the extended command 'y' (its text buffer, QR codes,
// the logo, the header file, the journal and printing switches and SAT extracts).
#include <cstring>

#include "construcao.h"
#include "documento.h"
#include "nucleo.h"

namespace ktrcb {

namespace {

constexpr int kCodigoSat = 9900;
constexpr int kCodigoCabecalho = 9920;
constexpr int kCodigoLogo = 9921;
constexpr int kCodigoChaves = 9930;
constexpr int kCodigoQrTexto = 9998;
constexpr int kCodigoQr = 9999;

// 9998: four digits n, n characters of QR data, then the text printed beside it.
int qrcode_com_texto() {
  const char *b = nucleo.texto_y;
  if (b[0] == '\0') return jornal::imprime_qrcode_texto("", "") == KTRCB_NAO_SUPORTADO ? KTRCB_NAO_SUPORTADO : KTRCB_OK;
  const size_t tam = std::strlen(b);
  if (tam <= 4 || so_digitos(b, 4) != 0) return KTRCB_ARGUMENTO_INVALIDO;
  const size_t n = static_cast<size_t>((b[0] - '0') * 1000 + (b[1] - '0') * 100 + (b[2] - '0') * 10 + (b[3] - '0'));
  if (n == 0 || n > tam - 4) return KTRCB_ARGUMENTO_INVALIDO;
  static char dados[kTamTextoY];
  std::memcpy(dados, b + 4, n);
  dados[n] = '\0';
  return jornal::imprime_qrcode_texto(dados, b + 4 + n) == 1 ? KTRCB_OK : KTRCB_ARGUMENTO_INVALIDO;
}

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
  // The switches came with the journal (2.0.9); the QR code with a side text and the logo with 1.2.10. In the
  // builds without them their codes fall in the SAT range.
  if (codigo == kCodigoChaves && !sem_jornal()) {
    chaves();
    return KTRCB_OK;
  }
  const char *buffer = nucleo.texto_y;
  const bool sem_qr_texto_nem_logo = ate(Construcao::k1_1_10);
  if (codigo == kCodigoQr) {
    if (buffer[0] == '\0') return KTRCB_OK;
    return jornal::imprime_qrcode(buffer) == 1 ? KTRCB_OK : KTRCB_ARGUMENTO_INVALIDO;
  }
  if (codigo == kCodigoQrTexto && !sem_qr_texto_nem_logo) return qrcode_com_texto();
  if (codigo == kCodigoLogo && !sem_qr_texto_nem_logo) {
    if (buffer[0] != '\0') jornal::imprime_logo();
    return KTRCB_OK;
  }
  // Every other code from 9900 on is a SAT extract of the file the buffer names.
  const int r = jornal::imprime_sat(codigo, buffer);
  if (r == 0) {
    grava_soma();
    return KTRCB_OK;
  }
  return r == 1 ? KTRCB_NUMERO_INVALIDO : KTRCB_NAO_SUPORTADO;
}

}  // namespace ktrcb
