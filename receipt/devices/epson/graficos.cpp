// Barcodes, QR codes, the logo and the SAT receipt on the Epson printers.
#include <cstdio>
#include <cstring>
#include <string>

#include "epson.h"
#include "escpos.h"
#include "pvcharset.h"
#include "pvktrcb.h"

namespace epson {

namespace {

constexpr const char *kLogo = "KT7V_LOGO_C.BMP";
// When no receipt path is given, the presence of this file is what lets codes 9910 to 9913 report
// support.
constexpr const char *kMarcaSat = "KT7V_EPSON_EXTRATOSAT.TXT";
constexpr int kTipoPerto = 10;
constexpr int kAlturaPadrao = 72;

// Type, the longest code (the shortest too where shorter ones are refused), digits only.
constexpr dispimp::TipoCodbar kTiposCodbar[] = {
    {1, 7, 7, true, 0},    {2, 12, 12, true, 0},  {3, 1, 15, false, 0},
    {4, 1, 44, false, 0},  {5, 1, 20, false, 0},  {6, 1, 30, true, 0},
};
// The count is passed with the table to prepara_codbar and maximo_codbar.
constexpr size_t kNumTipos = sizeof kTiposCodbar / sizeof kTiposCodbar[0];

// The models that print neither barcodes nor QR codes: none identified, the TM-U220, and anything after the
// "Perto Printer".
bool sem_graficos() { return estado.tipo == 0 || estado.tipo == 7 || estado.tipo > kTipoPerto; }

// The text fallbacks use this width, and barcode data is cut to it.
int colunas() { return estado.identificado ? estado.modelo.colunas : kColunasPadrao; }

// altura, largura and margem are the first, second and fifth arguments of ConfiguraCodigoBarras.
struct Barras {
  int altura;
  int largura;
  int margem;
};

// The width lowered for long codes, and CODE 128's narrow form.
void ajusta(int tipo, size_t n, Barras &b) {
  const int t = estado.tipo;
  // The types follow the order of kCodbar: 3 is CODE39, 4 CODE128, 5 CODABAR and 6 ITF. For
  // example, a 10-character CODE39 gets width 0, and a 7-character one with width 2 gets 1.
  if (tipo == 3) {
    if (n > 9) b.largura = 0;
    else if (n > 6 && b.largura > 1) b.largura = 1;
  } else if (tipo == 5) {
    if (n > 12) b.largura = 0;
    else if (n > 8 && b.largura > 1) b.largura = 1;
  } else if (tipo == 6) {
    if (n > 20) b.largura = 0;
    else if (n > 12 && b.largura > 1) b.largura = 1;
  } else if (tipo == 4) {
    // Only the TM-T88V has this ladder. There, 41 characters give width 0 and 25 give width 1.
    if (t == 6) {
      if (n > 40) b.largura = 0;
      else if (n > 20) b.largura = 1;
      else if (n > 12 && b.largura > 1) b.largura = 1;
    }
    // Long CODE 128 on every model: over 22 characters on types 3 and 9, over 28 elsewhere. Thirty
    // characters on a TM-T20 give width 0 and margin 54 - 30 = 24.
    if (((t == 3 || t == 9) && n > 22) || (t != 3 && t != 9 && n > 28)) {
      b.largura = 0;
      b.margem = 54 - static_cast<int>(n);
    }
  }
}

// The "Perto Printer": the ESC/POS barcode command through ComandoTX.
int codbar_perto(int tipo, const std::string &codigo, const Barras &b) {
  const dispimp::TipoCodbar *t = dispimp::acha_codbar(escpos::kCodbar, escpos::kTiposCodbar, tipo);
  // A type missing from the ESC/POS tables prints nothing and returns 0.
  if (t == nullptr) return 0;
  const escpos::Bytes bytes = escpos::codbar(t->codigo_fornecedor, codigo, {b.largura, b.altura, 0, 1});
  if (bytes.empty()) return 0;
  int r = 0;
  if (chama<int(const char *, int)>(kComandoTx, r, bytes.data(), static_cast<int>(bytes.size())) != 0 || r != 1) {
    return 0;
  }
  // After a successful command, an empty line is printed before 1 is returned.
  DISPIMP_imprime_linha("", 0);
  return 1;
}

int codbar_vendor(int tipo, const std::string &codigo, Barras b) {
  const size_t n = codigo.size();
  // The starting margin shrinks with length. A 13-digit EAN13 gets 113 - 26 = 87 before ajusta.
  b.margem = 113 - 2 * static_cast<int>(n);
  ajusta(tipo, n, b);
  int r = 0;
  if (chama<int(int, int, int, int, int)>(kConfiguraCodbar, r, b.altura, b.largura, 0, 0, b.margem) != 0 || r != 1) {
    return 0;
  }
  const int t = estado.tipo;
  // Long CODE 128 goes through the tag text as code128c: over 30 characters on types 2, 4 and 5,
  // or over 20 on the TM-T88V.
  const bool longo = tipo == 4 && ((n > 30 && (t == 2 || t == 4 || t == 5)) || (n > 20 && t == 6));
  int c;
  if (longo) {
    const std::string tags = "<ce><code128c>" + codigo + "</code128c></ce>";
    c = chama<FnTexto>(kTextoTag, r, tags.c_str());
  } else {
    // kCodbar is indexed from 0, so barcode type 1 (EAN8) is slot 13.
    c = chama<FnTexto>(kCodbar[tipo - 1], r, codigo.c_str());
  }
  if (c != 0 || r != 1) return 0;
  // Height 72 and zero settings are restored only after a successful print. A failure leaves the
  // earlier configuration in place.
  chama<int(int, int, int, int, int)>(kConfiguraCodbar, r, kAlturaPadrao, 0, 0, 0, 0);
  return 1;
}

int qrcode(const char *dados, const char *lateral) {
  // With a side text but no data, the result is 0. With neither, it is 1, since there is nothing
  // to print.
  if (lateral != nullptr && (dados == nullptr || dados[0] == '\0')) return 0;  // side texts are printed
  if (dados == nullptr || dados[0] == '\0') return 1;
  if (abre() != 0) return 0;
  // Pending text lines go out before the code, or are dropped if they cannot be sent.
  descarrega_ou_descarta();
  if (sem_graficos()) {
    dispimp::imprime_qrcode_como_texto(dados, colunas());
    return 1;
  }
  const std::string d = dados;
  if (lateral == nullptr) return imprime_tags(("<ce><qrcode>" + d + "</qrcode></ce>").c_str());
  const std::string l = lateral;
  const size_t n = d.size();
  // Up to 256 characters, the side text goes inside the code's tags. Up to 576, low correction and
  // module 2 are added.
  if (n <= 256) {
    return imprime_tags(("<qrcode>" + d + "<texto_qrcode>\n<c>" + l + "</c>\n</texto_qrcode></qrcode>").c_str());
  }
  if (n <= 576) {
    return imprime_tags(("<qrcode>" + d + "<correcao>L</correcao><lmodulo>2</lmodulo><texto_qrcode>\n<c>" + l +
                         "</c>\n</texto_qrcode></qrcode>").c_str());
  }
  // Over 576 characters, the code is printed centred and the side text after it as its own block.
  // The code's result is returned.
  const int r = imprime_tags(("<ce><qrcode>" + d + "</qrcode></ce>").c_str());
  imprime_tags(("<c>" + l + "</c>").c_str());
  return r;
}

}  // namespace

}  // namespace epson

using epson::estado;

extern "C" {

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  // An empty code counts as printed.
  if (codigo == nullptr || codigo[0] == '\0') return 1;
  if (epson::abre() != 0) return 0;
  epson::descarrega_ou_descarta();
  if (epson::sem_graficos()) {
    dispimp::imprime_codbar_como_texto(tipo, codigo, epson::colunas());
    return 1;
  }
  std::string c = codigo;
  const int recusa =
      dispimp::prepara_codbar(epson::kTiposCodbar, epson::kNumTipos, estado.opcoes.tipo_codbar, true, tipo, c);
  // A result of 0 or more from prepara_codbar ends the call with that result. A negative one goes
  // on with c as it may have been changed.
  if (recusa >= 0) return recusa;
  const bool perto = estado.tipo == epson::kTipoPerto;
  const bool estreito = estado.tipo == 3 || estado.tipo == 9;
  epson::Barras b{};
  // The G250 and the Perto default to height 48, the others to 72. The height is kept within 1 to
  // 255.
  const int altura_padrao = estado.tipo == 9 || perto ? 48 : epson::kAlturaPadrao;
  b.altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 1, 255, altura_padrao);
  // Width ranges depend on the model: 2 to 6 on the Perto, 1 to 2 on types 3 and 9, 0 to 2
  // elsewhere.
  b.largura = perto ? dispimp::na_faixa(estado.opcoes.largura_codbar, 2, 6, 3)
                    : (estreito ? dispimp::na_faixa(estado.opcoes.largura_codbar, 1, 2, 1)
                                : dispimp::na_faixa(estado.opcoes.largura_codbar, 0, 2, 0));
  if (perto) return epson::codbar_perto(tipo, c, b);
  std::string dobrado;
  // Each character is filtered, and the code is cut to the column count. A 70-character code on a
  // 58-column model keeps 58.
  for (size_t i = 0; i < c.size() && static_cast<int>(i) < epson::colunas(); ++i) {
    dobrado += static_cast<char>(Z8859_filtra_carac(static_cast<unsigned char>(c[i])));
  }
  return epson::codbar_vendor(tipo, dobrado, b);
}

int DISPIMP_suporta_codbar(int tipo) {
  if (epson::abre() != 0) return dispimp::kCodbarNaoSuportado;
  const int t = estado.tipo;
  // Only types 2, 4, 5 and 6 report support. The Perto still prints through ComandoTX but reports
  // none.
  if (t != 2 && t != 4 && t != 5 && t != 6) return dispimp::kCodbarNaoSuportado;
  return dispimp::maximo_codbar(epson::kTiposCodbar, epson::kNumTipos, estado.opcoes.tipo_codbar, tipo);
}

int DISPIMP_imprime_qrcode(const char *texto) { return epson::qrcode(texto, nullptr); }

int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *texto) {
  // A null side text becomes "", so the call still takes the side-text path.
  return epson::qrcode(qrcode, texto != nullptr ? texto : "");
}

int DISPIMP_imprime_logotipo(void) {
  if (estado.tipo == 7 || estado.tipo == 9 || !dispimp::arquivo_existe(epson::kLogo)) return 0;
  // The result of the tag print is ignored, and 1 is returned once the file exists.
  epson::imprime_tags((std::string("<ce><ibmp>") + epson::kLogo + "</ibmp></ce>").c_str());
  return 1;
}

int DISPIMP_imprime_extrato_sat(int codigo, const char *caminho) {
  const int t = estado.tipo;
  const bool faixa = codigo >= 9910 && codigo <= 9913;
  // With no path this is only a query: 0 is supported and 2 is not. Codes 9910 to 9913 need a type
  // other than 7 and the marker file. Code 9940 is refused on types 7 to 10.
  if (caminho == nullptr || caminho[0] == '\0') {
    if (faixa) return t != 7 && dispimp::arquivo_existe(epson::kMarcaSat) ? 0 : 2;
    if (codigo == 9940) return t >= 7 && t <= 10 ? 2 : 0;
    return 2;
  }
  if (codigo == 9940) {
    if ((t >= 7 && t <= 10) || epson::abre() != 0) return 1;
    // For 9940, the path's text itself goes through the tags. 0 is success and 1 is failure.
    return epson::imprime_tags(caminho) == 1 ? 0 : 1;
  }
  if (!faixa || t == 7 || epson::abre() != 0) return 1;
  // 9910 and 9912 are sent with "C", and 9911 and 9913 with "S".
  const char *forma = codigo == 9910 || codigo == 9912 ? "C" : "S";
  int r = 0;
  if (epson::chama<int(const char *, const char *)>(epson::kSat, r, caminho, forma) != 0) return 1;
  return r == 1 ? 0 : 1;
}

}  // extern "C"
