// Barcodes, QR codes, the logo and SAT extracts on the E1 printers.
#include <cstdio>
#include <cstring>

#include "e1.h"
#include "pvcharset.h"
#include "pvktrcb.h"

namespace e1 {

namespace {

using FnTexto = int(const char *, int, int, int);
using FnArea = int(int, int, int, int);
using FnCodBarras = int(int, const char *, int, int, int);
using FnQrCode = int(const char *, int, int);
using FnArquivo = int(const char *);
using FnXmlSat = int(const char *, int);

constexpr const char *kLogo = "KT7V_LOGO_C.BMP";
constexpr const char *kMarcaSat = "KT7V_E1_EXTRATOSAT.TXT";

// Barcode types of the core: type, shortest and longest data, whether only digits are allowed, the vendor's code.
constexpr dispimp::TipoCodbar kTiposCodbar[] = {
    {1, 1, 8, true, 3},   {2, 1, 13, true, 2},  {3, 1, 15, false, 4},
    {4, 1, 44, false, 8}, {5, 1, 20, false, 6}, {6, 1, 30, true, 5},
};

const dispimp::TipoCodbar *tipo_codbar(int tipo) {
  // Type 0 means the configured default type, and an unknown type gives null.
  return dispimp::acha_codbar(kTiposCodbar, 6, tipo == 0 ? estado.opcoes.tipo_codbar : tipo);
}

int estilo_texto() { return condensado() ? 1 : 0; }

// The QR code with its side text in one page (model 0 in page mode).
void qrcode_com_texto_na_pagina(const char *dados, const char *texto) {
  const size_t tam = std::strlen(dados);
  chama<FnVoid>(kModoPaginaVendor);
  chama<FnArea>(kDefineArea, 16, 0, 580, 520);
  chama<FnQrCode>(kQrCode, dados, tam <= 200 ? 4 : (tam <= 520 ? 3 : 2), 2);
  chama<FnArea>(kDefineArea, 274, 0, 580, 520);
  chama<FnTexto>(kTexto, texto, 1, estilo_texto(), 0);
  DISPIMP_corta(1);
  chama<FnVoid>(kImprimePagina);
  chama<FnVoid>(kLimpaPagina);
  chama<FnVoid>(kModoPadrao);
}

int qrcode(const char *dados, const char *texto) {
  const bool com_texto = texto != nullptr;
  if (com_texto && (dados == nullptr || dados[0] == '\0')) {
    // Asked without data: whether a side text can be printed.
    return estado.opcoes.modelo == 0 && (estado.opcoes.flags & kModoPagina) != 0 ? 0 : KTRCB_NAO_SUPORTADO;
  }
  if (dados == nullptr || dados[0] == '\0') return 1;
  // Lines waiting in page mode are printed before this output, which the opening then follows.
  descarrega_pagina();
  if (abre() != 0) return 0;
  if (com_texto && estado.opcoes.modelo == 0 && (estado.opcoes.flags & kModoPagina) != 0) {
    qrcode_com_texto_na_pagina(dados, texto);
    return 1;
  }
  if (com_texto) {
    // Without page mode, the side text is printed above the code.
    chama<FnTexto>(kTexto, texto, 1, estilo_texto(), 0);
    DISPIMP_corta(1);
  }
  // The position is set to 1 for the code and reset to 0 even when the code fails.
  chama<FnInt>(kDefinePosicao, 1);
  const int r = chama<FnQrCode>(kQrCode, dados, std::strlen(dados) <= 200 ? 4 : 3, 2);
  chama<FnInt>(kDefinePosicao, 0);
  // A refused code is printed as text instead, so every call that gets past the opening answers 1.
  if (r != 0) dispimp::imprime_qrcode_como_texto(dados, DISPIMP_colunas());
  return 1;
}

}  // namespace

}  // namespace e1

using e1::estado;

extern "C" {

int DISPIMP_suporta_codbar(int tipo) {
  // The answer is 22 when the printer cannot be opened, for any model index above 1, and for an
  // unknown type.
  if (e1::abre() != 0 || estado.opcoes.modelo > 1 || e1::tipo_codbar(tipo) == nullptr) return 22;
  return 0;
}

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  if (codigo == nullptr || codigo[0] == '\0') return 1;
  e1::descarrega_pagina();
  if (e1::abre() != 0) return 0;
  const dispimp::TipoCodbar *t = e1::tipo_codbar(tipo);
  // Only the maximum length is checked here.
  if (t == nullptr || std::strlen(codigo) > static_cast<size_t>(t->maximo)) return 0;
  // A letter in a digits-only code is refused like any other code that cannot be printed.
  if (t->so_digitos && !dispimp::so_digitos(codigo)) return 0;
  const int altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 1, 255, 50);
  const int largura = dispimp::na_faixa(estado.opcoes.largura_codbar, 2, 7, 2);
  // Type 0 is resolved so that the prefix and padding rules below see the real type.
  if (tipo == 0) tipo = estado.opcoes.tipo_codbar;
  // Prefix, a leading zero, at most 44 characters of the code and a suffix.
  char dados[2 + 1 + 44 + 1 + 1];
  size_t n = std::strlen(std::strcpy(dados, tipo == 4 ? "{C" : (tipo == 5 ? "A" : "")));
  const size_t tam = std::strlen(codigo);
  // For example, type 6 "123" becomes "0123", and type 4 "123" becomes "{C0123".
  if ((tipo == 4 || tipo == 6) && tam % 2 != 0) dados[n++] = '0';
  const int colunas = DISPIMP_colunas();
  // Copying also stops at the column count, and each byte goes through the character filter.
  for (size_t i = 0; i < tam && static_cast<int>(i) < colunas; ++i) {
    dados[n++] = static_cast<char>(Z8859_filtra_carac(static_cast<unsigned char>(codigo[i])));
  }
  if (tipo == 5) dados[n++] = 'A';
  dados[n] = '\0';
  e1::chama<e1::FnInt>(e1::kDefinePosicao, 1);
  const int r = e1::chama<e1::FnCodBarras>(e1::kCodigoBarras, t->codigo_fornecedor, static_cast<const char *>(dados),
                                           altura, largura, 4);
  // One line is fed only after a printed code.
  if (r == 0) DISPIMP_corta(1);
  e1::chama<e1::FnInt>(e1::kDefinePosicao, 0);
  return r == 0 ? 1 : 0;
}

int DISPIMP_imprime_qrcode(const char *texto) { return e1::qrcode(texto, nullptr); }

int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *texto) {
  return e1::qrcode(qrcode, texto != nullptr ? texto : "");
}

int DISPIMP_imprime_logotipo(void) {
  if (!dispimp::arquivo_existe(e1::kLogo)) return 0;
  // The result of the opening is not checked; the image call's mapped result decides the answer.
  e1::abre();
  return e1::chama<e1::FnArquivo>(e1::kImprimeImagem, e1::kLogo) == 0 ? 1 : 0;
}

int DISPIMP_imprime_extrato_sat(int codigo, const char *caminho) {
  const bool conhecido = codigo >= 9910 && codigo <= 9913;
  if (caminho == nullptr || caminho[0] == '\0') return conhecido && dispimp::arquivo_existe(e1::kMarcaSat) ? 0 : 2;
  if (!conhecido) return 1;
  // 9910 and 9912 send 192, and 9911 and 9913 send 194.
  const int parametro = codigo == 9910 || codigo == 9912 ? 192 : 194;
  e1::descarrega_pagina();
  if (e1::abre() != 0) return 1;
  char texto[5 + 4096];
  // A path too long for the buffer answers 1 and is not sent.
  if (std::snprintf(texto, sizeof texto, "path=%s", caminho) >= static_cast<int>(sizeof texto)) return 1;
  int r = 0;
  // The raw result is compared with 0 without mapeia, so a refusal here gives no notice and keeps
  // the connection open.
  if (e1::chama_bruto<e1::FnXmlSat>(e1::kImprimeXmlSat, r, static_cast<const char *>(texto), parametro) != 0) return 1;
  return r == 0 ? 0 : 1;
}

}  // extern "C"
