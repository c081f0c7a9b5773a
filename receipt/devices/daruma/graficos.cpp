// Barcodes, QR codes, the logo and the SAT receipt on the Daruma printers, as tagged text.
#include <cstdio>
#include <cstring>
#include <string>

#include "daruma.h"
#include "pvcharset.h"
#include "pvktrcb.h"

namespace daruma {

namespace {

// DISPIMP_imprime_logotipo checks that this file exists before it prints, and it prints only on
// the DR800; the same name goes inside the <ibmp> tag.
constexpr const char *kLogo = "KT7V_LOGO_C.BMP";
// When the path is empty, the presence of this file makes the SAT-receipt query answer 0 for a
// code in 9910..9913.
constexpr const char *kMarcaSat = "KT7V_DARUMA_EXTRATOSAT.TXT";
// Matches the row key kept in estado.chave, where 0 is the DR700 and 1 is the DR800; QR side text
// and the logo depend on it.
constexpr int kChaveDr800 = 1;

// Type, shortest and longest code, digits only; the tag.
constexpr dispimp::TipoCodbar kTiposCodbar[] = {
    {1, 7, 7, true, 0},   {2, 12, 12, true, 0}, {3, 1, 15, false, 0},
    {4, 1, 44, false, 0}, {5, 1, 20, false, 0}, {6, 1, 30, true, 0},
};
// Indexed by tipo - 1, so the order must follow the types 1 to 6 of kTiposCodbar.
constexpr const char *kTags[] = {"ean8", "ean13", "code39", "code128", "codabar", "i2of5"};
constexpr size_t kNumTipos = sizeof kTiposCodbar / sizeof kTiposCodbar[0];

// Long codes need the narrowest bars to fit.
bool estreito(int tipo, size_t n) {
  // For example, a type 4 code of 30 characters meets n >= 29, so the test's width option 4 is
  // printed as <w2>. A type 3 code reaches this at 10 characters.
  return (tipo == 3 && n >= 10) || (tipo == 4 && n >= 29) || (tipo == 5 && n > 12) || (tipo == 6 && n >= 21);
}

// Gives a centred QR code with module 3 and correction M. The DR800 uses it when there is no side
// text, and the DR700 uses it every time.
std::string qr_centrado(const std::string &dados) {
  return "<ce><qrcode>" + dados + "<lmodulo>3</lmodulo><correcao>M</correcao></qrcode></ce>";
}

// A null lateral asks for a plain code. A non-null lateral, even an empty one, means the caller
// wants side text.
int qrcode(const char *dados, const char *lateral) {
  const bool dr800 = estado.chave == kChaveDr800;
  // With side text asked but no data, the call is a capability query. The DR800 answers 0 and the
  // DR700 answers KTRCB_NAO_SUPORTADO.
  if (lateral != nullptr && (dados == nullptr || dados[0] == '\0')) return dr800 ? 0 : KTRCB_NAO_SUPORTADO;
  if (dados == nullptr || dados[0] == '\0') return 1;
  // Gathered lines are flushed first, so they print above the code. If the flush fails they are
  // dropped, so they cannot print after it.
  if (abre() != 0) return 0;
  descarrega_ou_descarta();
  const std::string d = dados;
  if (dr800) {
    // An empty side text on the DR800 falls back to the centred form.
    const std::string t = lateral != nullptr && lateral[0] != '\0'
                              ? "<qrcode>" + d + "<lmodulo>3</lmodulo><correcao>M</correcao><txtl><c>" + lateral +
                                    "</c></txtl></qrcode>"
                              : qr_centrado(d);
    // imprime returns the classified code, where 0 means printed; the entry answers 1 for printed.
    return imprime(t.c_str()) == 0 ? 1 : 0;
  }
  // The DR700 has no side text beside a QR code: the text goes first.
  if (lateral != nullptr && lateral[0] != '\0') imprime_bruto(lateral);
  return imprime_bruto(qr_centrado(d).c_str()) == 1 ? 1 : 0;
}

}  // namespace

}  // namespace daruma

using daruma::estado;

extern "C" {

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  // An empty code counts as done without printing, while a failed opening answers 0.
  if (codigo == nullptr || codigo[0] == '\0') return 1;
  if (daruma::abre() != 0) return 0;
  daruma::descarrega_ou_descarta();
  std::string c = codigo;
  // A result of 0 or more is the answer to return. The check may also change c: the test's
  // 13-digit EAN-13 "7891000100103" is printed as its first 12 digits.
  const int recusa =
      dispimp::prepara_codbar(daruma::kTiposCodbar, daruma::kNumTipos, estado.opcoes.tipo_codbar, true, tipo, c);
  if (recusa >= 0) return recusa;
  // With the test's options of height 100 and width 4, the tags come out as <h100><w4>.
  const int altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 50, 200, 72);
  int largura = dispimp::na_faixa(estado.opcoes.largura_codbar, 2, 5, 2);
  const size_t colunas = static_cast<size_t>(DISPIMP_colunas());
  std::string dobrado;
  // The code is cut at the printer's column count, and each byte goes through the character
  // filter.
  for (size_t i = 0; i < c.size() && i < colunas; ++i) {
    dobrado += static_cast<char>(Z8859_filtra_carac(static_cast<unsigned char>(c[i])));
  }
  if (daruma::estreito(tipo, dobrado.size())) largura = 2;
  const char *tag = daruma::kTags[tipo - 1];
  // The closing tags repeat the height and width, as in
  // <ce><ean13><h100><w4>789100010010</w4></h100></ean13></ce>.
  char texto[256];
  std::snprintf(texto, sizeof texto, "<ce><%s><h%d><w%d>%s</w%d></h%d></%s></ce>", tag, altura, largura,
                dobrado.c_str(), largura, altura, tag);
  return daruma::imprime(texto) == 0 ? 1 : 0;
}

int DISPIMP_suporta_codbar(int tipo) {
  return dispimp::maximo_codbar(daruma::kTiposCodbar, daruma::kNumTipos, estado.opcoes.tipo_codbar, tipo);
}

int DISPIMP_imprime_qrcode(const char *texto) { return daruma::qrcode(texto, nullptr); }

int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *texto) {
  // A null side text becomes "", so the side-text path is still taken; ("", "") is therefore the
  // capability query.
  return daruma::qrcode(qrcode, texto != nullptr ? texto : "");
}

int DISPIMP_imprime_logotipo(void) {
  if (estado.chave != daruma::kChaveDr800 || !dispimp::arquivo_existe(daruma::kLogo)) return 0;
  return daruma::imprime((std::string("<ce><ibmp>") + daruma::kLogo + "</ibmp></ce>").c_str()) == 0 ? 1 : 0;
}

int DISPIMP_imprime_extrato_sat(int codigo, const char *caminho) {
  const bool faixa = codigo >= 9910 && codigo <= 9913;
  // An empty path is a query: 0 for a known code when the marker file exists, otherwise 2. A real
  // path with an unknown code answers 1.
  if (caminho == nullptr || caminho[0] == '\0') return faixa && dispimp::arquivo_existe(daruma::kMarcaSat) ? 0 : 2;
  if (!faixa) return 1;
  if (daruma::abre() != 0) return 1;
  int r = 0;
  // 9910 and 9912 set complete printing to "1", and 9911 and 9913 set it to "0". The result of
  // this setting is not checked.
  daruma::chama<daruma::FnValor>(daruma::kAlteraValor, r, "SAT\\ImpressaoCompleta",
                                 codigo == 9910 || codigo == 9912 ? "1" : "0");
  // A nonzero return means the function could not be called, so nothing was printed.
  if (daruma::chama<daruma::FnValor>(daruma::kImprimeCfe, r, caminho, "1") != 0) return 1;
  // A receipt the printer refused was not printed: the core must hear so.
  return daruma::classifica(r) == 0 ? 0 : 1;
}

}  // extern "C"
