// Lines gathered as tagged text, the cut, barcodes, QR codes, the logo and the SAT receipt on the SI300_
// printers.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "pvcharset.h"
#include "pvktrcb.h"
#include "si300.h"

namespace si300 {

namespace {

// The gathered text stays one byte under the 1960 of estado.buffer; a line goes in only while the
// buffer, the line and two more bytes fit.
constexpr size_t kLimite = 1959;
constexpr const char *kLogo = "KT7V_LOGO_C.BMP";
constexpr const char *kMarcaSweda = "KT7V_SWEDA_EXTRATOSAT.TXT";
constexpr const char *kMarcaSi300 = "KT7V_SI300_EXTRATOSAT.TXT";

// Type, shortest and longest code, digits only; the tag.
constexpr dispimp::TipoCodbar kTiposCodbar[] = {
    {1, 7, 7, true, 0},   {2, 12, 12, true, 0}, {3, 1, 15, false, 0},
    {4, 1, 44, false, 0}, {5, 1, 20, false, 0}, {6, 1, 30, true, 0},
};
constexpr const char *kTags[] = {"ean8", "ean13", "code39", "code128", "codabar", "i2of5"};

// True only for an identified family from 1 to kUltimaFamilia; while familia is 0, barcodes and QR
// codes print as text.
bool com_graficos() { return estado.familia >= 1 && estado.familia <= kUltimaFamilia; }

// Before identification the 56-column default stands in for the model's width.
int colunas() { return estado.identificado ? estado.modelo.colunas : kColunasPadrao; }

// The module width by type and length.
int largura(int tipo, size_t n) {
#ifdef SI300_ANTIGO
  // The configured width, through na_faixa over 1 to 255 with 2 as its fallback, holds for short
  // codes; long code39, code128, codabar and i2of5 codes drop to 2 or 1.
  const int dada = dispimp::na_faixa(estado.opcoes.largura_codbar, 1, 255, 2);
  switch (tipo) {
    case 3: return n < 10 ? dada : 2;
    case 4: return n < 29 ? dada : 1;
    case 5: return n < 13 ? dada : 2;
    case 6: return n < 21 ? dada : 2;
    default: return dada;
  }
#else
  // Long codes get narrower modules: a 9-character code39 gets 2 and a 10-character one gets 1;
  // code128 is always 1 and the EAN types always 2.
  switch (tipo) {
    case 3: return n < 10 ? 2 : 1;
    case 4: return 1;
    case 5: return n < 13 ? 2 : 1;
    case 6: return n < 20 ? 2 : 1;
    default: return 2;
  }
#endif
}

// An unopenable file gives an empty string, since the iterator on a failed stream is already at
// its end.
std::string le_arquivo(const char *caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Empty data counts as printed. Pending lines are flushed first so the code lands after them on
// the paper.
int qrcode(const char *dados) {
  if (dados == nullptr || dados[0] == '\0') return 1;
  if (abre() != 0) return 0;
  descarrega();
  if (!com_graficos()) {
    dispimp::imprime_qrcode_como_texto(dados, colunas());
    return 1;
  }
  return imprime("<ce><qrcode>" + std::string(dados) + "</qrcode></ce>") == 0 ? 1 : 0;
}

}  // namespace

// The flag makes a nested call return 0 without printing while a flush runs. Every buffered line
// ends in a newline, so the last one is dropped before "</c>" closes the "<c>" of kCabeca. The
// buffer is emptied only when the printer accepted it.
int descarrega() {
  if (estado.buffer.tamanho == 0 || estado.descarregando) return 0;
  estado.descarregando = true;
  std::string copia(estado.buffer.dados, estado.buffer.tamanho);
  if (copia.back() == '\n') copia.pop_back();
  const int r = imprime(copia + "</c>");
  if (r == 0) estado.buffer.esvazia();
  estado.descarregando = false;
  return r;
}

// Used where the buffer must make room: lines the printer refused are thrown away rather than
// kept.
int descarrega_ou_descarta() {
  const int r = descarrega();
  if (r != 0) estado.buffer.esvazia();
  return r;
}

}  // namespace si300

using si300::estado;

extern "C" {

// 41 is also what a vendor result of 0 classifies to. An expanded line gets half the columns with
// a space after each character, so 28 characters on a 56-column model fill 56.
int DISPIMP_imprime_linha(const char *texto, int expandido) {
  if (!si300::modelo_ok()) return 41;
  const int colunas = estado.modelo.colunas;
  if (colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
  const std::string linha = dispimp::corta_linha(texto, expandido != 0 ? colunas / 2 : colunas, false);
  if (expandido != 0) {
    // Pending lines go out first so the expanded line keeps its place; the print's own result is
    // ignored.
    if (estado.buffer.tamanho > 0) si300::descarrega_ou_descarta();
#ifdef SI300_ANTIGO
    std::string t = si300::kCabeca;
#else
    std::string t = std::string(si300::kCabeca) + "<b>";
#endif
    for (char c : linha) (t += c) += ' ';
#ifdef SI300_ANTIGO
    t += "</c>";
#else
    t += "</b></c>";
#endif
    si300::imprime(t);
    return KTRCB_OK;
  }
  // With 1950 bytes gathered, a 10-character line gives 1962 and forces a flush first. If that
  // flush is refused, the buffer and this line are lost and the core still hears OK.
  if (estado.buffer.tamanho + linha.size() + 2 > si300::kLimite && si300::descarrega_ou_descarta() != 0) {
    return KTRCB_OK;
  }
  // Each batch starts with kCabeca, whose "<c>" descarrega closes.
  if (estado.buffer.tamanho == 0) estado.buffer.acrescenta(si300::kCabeca);
  estado.buffer.acrescenta(linha.c_str());
  estado.buffer.acrescenta('\n');
  return KTRCB_OK;
}

void DISPIMP_corta(int16_t n) {
  // A positive n only feeds n blank lines with no cut. Otherwise the model's lines before the cut
  // are fed, then the buffer is flushed and the cutter is used only when the model has one. A
  // failed feed stops everything.
  if (!dispimp::imprime_linhas_vazias(n > 0 ? n : DISPIMP_linhas_antes_corte()) || n > 0) return;
  // A flush the printer refused (paper out) keeps the receipt's lines for the next one.
  si300::descarrega();
  if (si300::modelo_ok() && estado.modelo.guilhotina != 0) si300::imprime("<gui></gui>");
}

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  if (codigo == nullptr || codigo[0] == '\0') return 1;
  if (si300::abre() != 0) return 0;
  si300::descarrega();
  if (!si300::com_graficos()) {
    dispimp::imprime_codbar_como_texto(tipo, codigo, si300::colunas());
    return 1;
  }
  std::string c = codigo;
  // A non-negative answer is the refusal to hand back; a negative one lets the possibly rewritten
  // code go on.
  const int recusa = dispimp::prepara_codbar(si300::kTiposCodbar, 6, estado.opcoes.tipo_codbar, true, tipo, c);
  if (recusa >= 0) return recusa;
#ifdef SI300_ANTIGO
  const int altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 1, 255, 52);
#else
  const int altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 1, 255, 48);
#endif
  const std::string dobrado = dispimp::corta_linha(c.c_str(), si300::colunas(), true);
  // Code128 and i2of5 codes of odd length get a leading zero, so 7 digits print as 8; the width is
  // chosen from the padded length.
  const char *prefixo = (tipo == 4 || tipo == 6) && dobrado.size() % 2 != 0 ? "0" : "";
  const char *tag = si300::kTags[tipo - 1];
  char texto[256];
  std::snprintf(texto, sizeof texto, "<largbarras>%d</largbarras><altbarras>%d</altbarras><ce><%s>%s%s</%s></ce>",
                si300::largura(tipo, dobrado.size() + std::string(prefixo).size()), altura, tag, prefixo,
                dobrado.c_str(), tag);
  if (si300::imprime(texto) != 0) return 0;
#ifndef SI300_ANTIGO
  // Each barcode is followed by an empty line.
  si300::imprime(std::string(si300::kCabeca) + "<l></l></c>");
#endif
  return 1;
}

int DISPIMP_suporta_codbar(int tipo) {
#ifdef SI300_ANTIGO
  return dispimp::maximo_codbar(si300::kTiposCodbar, 6, estado.opcoes.tipo_codbar, tipo);
#else
  (void)tipo;
  // This build reports every type as unsupported, whatever tipo is.
  return dispimp::kCodbarNaoSuportado;
#endif
}

int DISPIMP_imprime_qrcode(const char *texto) { return si300::qrcode(texto); }

// With graphics, text beside the code goes wrapped in "<c>" to the vendor's side-text call, and
// success needs the vendor answer to be exactly 1. Without graphics, the text prints as its own
// line before the code is printed as text.
int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *texto) {
  const bool tem_qr = qrcode != nullptr && qrcode[0] != '\0';
#ifndef SI300_ANTIGO
  if (si300::com_graficos()) {
    if (!tem_qr) return 0;
    if (texto == nullptr || texto[0] == '\0') return si300::qrcode(qrcode);
    if (si300::abre() != 0) return 0;
    si300::descarrega();
    int r = 0;
    const std::string lateral = "<c>" + std::string(texto) + "</c>";
    return si300::chama<int(const char *, const char *)>(si300::kQrLateral, r, qrcode, lateral.c_str()) == 0 && r == 1
               ? 1
               : 0;
  }
  if (!tem_qr) return KTRCB_NAO_SUPORTADO;
  if (texto != nullptr && texto[0] != '\0') si300::imprime(texto);
  return si300::qrcode(qrcode);
#else
  (void)texto;
  return tem_qr ? si300::qrcode(qrcode) : KTRCB_NAO_SUPORTADO;
#endif
}

int DISPIMP_imprime_logotipo(void) {
#ifdef SI300_ANTIGO
  return 0;
#else
  // Prints only when the bitmap file is there, and returns 0 when it is not.
  if (!dispimp::arquivo_existe(si300::kLogo)) return 0;
  return si300::imprime(std::string("<ce><ibmp>") + si300::kLogo + "</ibmp></ce>") == 0 ? 1 : 0;
#endif
}

int DISPIMP_imprime_extrato_sat(int codigo, const char *caminho) {
  // Only codes 9910 to 9913 are printed: 9911 and 9913 set curto, and 9912 and 9913 set segunda.
  const bool faixa = codigo >= 9910 && codigo <= 9913;
  const bool sweda = dispimp::arquivo_existe(si300::kMarcaSweda);
  // An empty path is a query: 0 when the code is in range and either marker file exists, otherwise
  // 2.
  if (caminho == nullptr || caminho[0] == '\0') {
    return faixa && (sweda || dispimp::arquivo_existe(si300::kMarcaSi300)) ? 0 : 2;
  }
  if (!faixa || si300::abre() != 0) return 1;
  const int curto = codigo == 9911 || codigo == 9913 ? 1 : 0;
  const int segunda = codigo == 9912 || codigo == 9913 ? 1 : 0;
  using FnXml = int(const char *, int, int, int, int, int, int, int);
  int r = 0;
  int c;
  // With the first marker file, the library reads the path itself; otherwise the file is read here
  // and passed as a string.
  if (sweda) {
    c = si300::chama<FnXml>(si300::kXml, r, caminho, 0, 0, curto, 0, 0, segunda, 0);
  } else {
    std::ifstream f(caminho, std::ios::binary);
    // A receipt that cannot be read is not printed: the core must hear so.
    if (!f) return 1;
    const std::string xml = si300::le_arquivo(caminho);
    c = si300::chama<FnXml>(si300::kXmlTexto, r, xml.c_str(), 0, 0, curto, 0, 0, segunda, 0);
  }
  // A nonzero c means the vendor call itself could not be made.
  if (c != 0) return 1;
  // Nor is one the printer refused.
  return si300::classifica(r) == 0 ? 0 : 1;
}

}  // extern "C"
