// Barcodes, QR codes and the logo stored in the MP-2032 printers.
#include <string>

#include "mp2032.h"
#include "pvcharset.h"
#include "pvktrcb.h"

namespace mp2032 {

namespace {

// Prints barcodes, QR codes and the stored logo on MP-2032 printers through the shared mp2032
// state, and falls back to dispimp's text forms when the identified model cannot print them. Each
// entry first opens the port with abre, then flushes or drops the buffered lines so that graphics
// follow the text already queued. Native printing depends on the model key. QR codes also depend
// on a length limit, which is set by whether kFlagQrBiblioteca selects the library's function or
// raw ComandoTX bytes.
constexpr const char *kLogo = "KT7V_LOGO_C.BMP";
// Only model key 7 prints QR codes natively.
constexpr int kChaveQr = 7;
// Byte limits for the QR text: a 1900-byte text takes the text form unless the library flag is
// set.
constexpr size_t kMaxQrComando = 1820;
constexpr size_t kMaxQrBiblioteca = 2040;
constexpr char kCentro[] = "\x1B\x61\x31";
constexpr char kEsquerda[] = "\x1B\x61\x30";

// Rows for types 1 to 6, read by dispimp::prepara_codbar and maximo_codbar; kCodbar holds the
// matching functions in the same order, indexed by type minus 1.
constexpr dispimp::TipoCodbar kTiposCodbar[] = {
    {1, 7, 7, true, 0},   {2, 12, 12, true, 0}, {3, 1, 15, false, 0},
    {4, 1, 44, false, 0}, {5, 1, 20, false, 0}, {6, 1, 30, true, 0},
};
constexpr size_t kNumTipos = sizeof kTiposCodbar / sizeof kTiposCodbar[0];

// Key 1 (MP-20 MI) and models outside the table get the text form.
bool imprime_barras() { return estado.identificado && (estado.chave == 0 || estado.chave == 5 || estado.chave == 7); }

int colunas() { return estado.identificado ? estado.modelo.colunas : kColunasPadrao; }

// The QR code itself; true when it was printed.
bool qrcode_impresso(const std::string &texto) {
  const bool biblioteca = (estado.opcoes.flags & kFlagQrBiblioteca) != 0;
  const size_t n = texto.size();
  if (!estado.identificado || estado.chave != kChaveQr || n > (biblioteca ? kMaxQrBiblioteca : kMaxQrComando)) {
    return false;
  }
  // Centering goes before either path and the left alignment after it, whether or not the code
  // printed.
  comando(kCentro, sizeof kCentro - 1);
  bool impresso;
  if (biblioteca) {
    // Up to 128 bytes gives module 6, up to 1024 gives 4, and longer texts give 3.
    const int modulo = n <= 128 ? 6 : (n <= 1024 ? 4 : 3);
    using FnQr = int(int, int, int, int, int, const char *);
    impresso = chama_classificado<FnQr>(kQrCode, 2, modulo, 0, 2, 1, texto.c_str()) == 0;
  } else {
    // Header, a module byte of 8 (6 above 128 bytes), two fixed bytes, the length low byte first,
    // then the text: ABC gives 1D 6B 51 02 08 02 01 03 00 41 42 43.
    std::string b = "\x1D\x6B\x51\x02";
    b += static_cast<char>(n > 128 ? 6 : 8);
    b += "\x02\x01";
    b += static_cast<char>(n & 0xFF);
    b += static_cast<char>(n >> 8);
    b += texto;
    int r = 0;
    // This path is not classified: success needs the binding to work and the answer to be 1.
    impresso = chama<int(const char *, int)>(kComandoTx, r, b.data(), static_cast<int>(b.size())) == 0 && r == 1;
  }
  comando(kEsquerda, sizeof kEsquerda - 1);
  return impresso;
}

int qrcode(const char *dados) {
  // Empty text answers 1 untouched and an unreachable printer answers 0; after that the answer is
  // 1 even when the text form was used.
  if (dados == nullptr || dados[0] == '\0') return 1;
  if (abre() != 0) return 0;
  descarrega_ou_descarta();
  if (!qrcode_impresso(dados)) dispimp::imprime_qrcode_como_texto(dados, colunas());
  return 1;
}

}  // namespace

}  // namespace mp2032

using mp2032::estado;

extern "C" {

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  // A printer that cannot be reached printed nothing: not done.
  if (mp2032::abre() != 0) return 0;
  mp2032::descarrega_ou_descarta();
  // The text form counts as done.
  if (!mp2032::imprime_barras()) {
    dispimp::imprime_codbar_como_texto(tipo, codigo != nullptr ? codigo : "", mp2032::colunas());
    return 1;
  }
  if (codigo == nullptr || codigo[0] == '\0') return 1;
  std::string c = codigo;
  // A nonnegative value is a refusal and becomes the answer; c is passed by reference and may come
  // back shortened (13 EAN-13 digits become 12 in the tests).
  const int recusa =
      dispimp::prepara_codbar(mp2032::kTiposCodbar, mp2032::kNumTipos, estado.opcoes.tipo_codbar, true, tipo, c);
  if (recusa >= 0) return recusa;
  std::string dobrado;
  // Each character is filtered, and the code is cut to the column count.
  for (size_t i = 0; i < c.size() && static_cast<int>(i) < mp2032::colunas(); ++i) {
    dobrado += static_cast<char>(Z8859_filtra_carac(static_cast<unsigned char>(c[i])));
  }
  const int n = static_cast<int>(dobrado.size());
  const int altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 1, 255, 48);
  int largura = dispimp::na_faixa(estado.opcoes.largura_codbar, 0, 2, 0);
  // Two columns less per character: 12 digits give 113 - 24 = 89.
  int margem = 113 - 2 * n;
  if ((tipo == 3 && n >= 10) || (tipo == 5 && n >= 13) || (tipo == 6 && n >= 21)) largura = 0;
  // CODE128 over 28 characters also forces width 0 and uses 56 - n, so 29 characters give 27.
  if (tipo == 4 && n > 28) {
    largura = 0;
    margem = 56 - n;
  }
  using FnConfigura = int(int, int, int, int, int);
  // If either call fails, the answer is 0 and the settings are not restored.
  if (mp2032::chama_classificado<FnConfigura>(mp2032::kConfiguraCodbar, altura, largura, 0, 1, margem) != 0 ||
      mp2032::chama_classificado<mp2032::FnTexto>(mp2032::kCodbar[tipo - 1], dobrado.c_str()) != 0) {
    return 0;
  }
  // Restores the default settings for later barcodes; the result is ignored.
  mp2032::chama_classificado<FnConfigura>(mp2032::kConfiguraCodbar, 48, 0, 0, 1, 0);
  return 1;
}

int DISPIMP_suporta_codbar(int tipo) {
  return dispimp::maximo_codbar(mp2032::kTiposCodbar, mp2032::kNumTipos, estado.opcoes.tipo_codbar, tipo);
}

int DISPIMP_imprime_qrcode(const char *texto) { return mp2032::qrcode(texto); }

int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *texto) {
  if (qrcode == nullptr || qrcode[0] == '\0') return KTRCB_NAO_SUPORTADO;
  // No side-text form: the text goes first, as a block of its own.
  if (texto != nullptr && texto[0] != '\0' && mp2032::abre() == 0) {
    mp2032::descarrega_ou_descarta();
    // The side text is sent straight through BematechTX, bypassing the line buffer.
    mp2032::prepara_bloco();
    mp2032::chama_classificado<mp2032::FnTexto>(mp2032::kBematechTx, texto);
  }
  return mp2032::qrcode(qrcode);
}

int DISPIMP_imprime_logotipo(void) {
  // Only keys 5 and 7 print a logo.
  if (!estado.identificado || (estado.chave != 5 && estado.chave != 7) || !dispimp::arquivo_existe(mp2032::kLogo)) {
    return 0;
  }
  if (mp2032::abre() != 0) return 0;
  // The image stored in the printer as number 1; the file only says that there is one.
  return mp2032::chama_classificado<int(int, int)>(mp2032::kNvBitmap, 1, 0) == 0 ? 1 : 0;
}

}  // extern "C"
