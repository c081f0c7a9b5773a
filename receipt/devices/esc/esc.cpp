// The ESC library device layer over libesc.so.1: a port handle and its type on every call, lines printed one by
// one after the text settings, feeds and the cut, the paper-low notice, barcodes and QR codes. No drawer, logo
// or SAT receipt.
#include "esc.h"

#include <cstring>
#include <string>

#include "descricao.h"
#include "pvfpbase.h"
#include "pvktrcb.h"

namespace esc {

// The library is "libesc.so.1". The port handle starts at -1 and the port type at 0, the serial
// type.
Estado estado = {{}, {"SNB1", "libesc.so.1", 14, nullptr}, false, false, {}, -1, 0};

namespace {

constexpr int kVariante = 87;
constexpr int kColunasPadrao = 58;
constexpr int kSerial = 0;
constexpr int kUsb = 2;
// systemOpen returns this handle when the port does not open.
constexpr int kNaoAberta = -1;
// Serial port numbers map to names "1" to "8"; in the test, port 3 opens as "3".
constexpr const char *const kPortas[8] = {"1", "2", "3", "4", "5", "6", "7", "8"};

constexpr dispimp::Funcao kOpen{0, "systemOpen"};
constexpr dispimp::Funcao kClose{1, "systemClose"};
constexpr dispimp::Funcao kCodePage{2, "textSelectCharSetAndCodePage"};
constexpr dispimp::Funcao kPrintMode{3, "systemSelectPrintMode"};
constexpr dispimp::Funcao kLineHeight{4, "textSetLineHeight"};
constexpr dispimp::Funcao kRotate{5, "textStandardModeRotate"};
constexpr dispimp::Funcao kMagnify{6, "textSelectFontMagnifyTimes"};
constexpr dispimp::Funcao kPrint{7, "textPrint"};
constexpr dispimp::Funcao kFeedLine{8, "systemFeedLine"};
constexpr dispimp::Funcao kCut{9, "systemCutPaper"};
constexpr dispimp::Funcao kStatus{10, "systemRTQueryStatus"};
constexpr dispimp::Funcao kBarcode{11, "barcodePrint1Dimension"};
constexpr dispimp::Funcao kQr{12, "barcodePrintQR"};

// Key, name, normal and condensed columns, cutter, lines before cut, CMC-7, capabilities.
constexpr dispimp::Modelo kModelos[] = {{0, "BK-C310", 48, 48, 2, 1, 0, 0}};

// Vendor result ranges and the answers they map to. Per the tests, 1301 also closes the port with
// a notice, and an unlisted 0 answers 1177.
constexpr dispimp::Faixa kResultados[] = {
    {1001, 1001, KTRCB_OK}, {1002, 1002, 41}, {1101, 1101, 41}, {1301, 1301, 41},
    {1102, 1104, 2},        {1106, 1106, 2},  {1105, 1105, 44},
};

// Type, shortest and longest code, digits only, the library's symbology.
constexpr dispimp::TipoCodbar kTiposCodbar[] = {
    {1, 1, 8, true, 68},   {2, 1, 13, true, 67},  {3, 1, 15, false, 69},
    {4, 1, 42, false, 73}, {5, 1, 20, false, 71}, {6, 1, 30, true, 70},
};

// Returns the binding's result; the bound function's own answer goes into resultado.
template <typename Fn, typename... Args>
int chama(const dispimp::Funcao &f, int &resultado, Args... args) {
  return dispimp::chama<Fn>(estado.biblioteca, f, resultado, args...);
}

// A call on the open port, classified (a binding failure as 20900 + n).
template <typename Fn, typename... Args>
int chama_porta(const dispimp::Funcao &f, Args... args) {
  // A binding failure is returned unchanged. Otherwise the vendor result is classified, so 1001
  // becomes 0.
  int r = 0;
  const int c = chama<Fn>(f, r, estado.porta, estado.tipo_porta, args...);
  return c != 0 ? c : classifica(r);
}

void fecha() {
  int r = 0;
  chama<int(int, int)>(kClose, r, estado.porta, estado.tipo_porta);
}

// The text settings, after identification and before every line and barcode.
void ajusta_texto() {
  // Code page, print mode, line height 24, no rotation and 1x1 magnification. Each answer is
  // classified and dropped.
  chama_porta<int(int, int, int, int)>(kCodePage, 0, 0);
  chama_porta<int(int, int, int)>(kPrintMode, 0);
  chama_porta<int(int, int, int)>(kLineHeight, 24);
  chama_porta<int(int, int, int)>(kRotate, 0);
  chama_porta<int(int, int, int, int)>(kMagnify, 1, 1);
}

bool modelo_ok() {
  if (estado.identificado) return true;
  if (!estado.conectada) return false;
  // The single model is passed with its count of 1. Identification happens once per connection,
  // because abre clears identificado.
  if (dispimp::identifica_modelo(kModelos, 1, estado.opcoes.modelo, false, 48, 10, estado.modelo) != 0) return false;
  estado.identificado = true;
  ajusta_texto();
  return true;
}

int avanca() { return chama_porta<int(int, int)>(kFeedLine); }

// Before identification this is 58; after it, the model's columns, which are 48 for the BK-C310.
int colunas() { return estado.identificado ? estado.modelo.colunas : kColunasPadrao; }

// The paper sensor: a notice when the paper runs low; the core is never told.
void consulta_papel() {
  if (abre() != 0) return;
  unsigned char bits = 0;
  // If the status read fails, the notices are left untouched. On success they are cleared, and bit
  // 0x40 adds "Pouco papel".
  if (chama_porta<int(int, int, unsigned char *)>(kStatus, &bits) != 0) return;
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  if ((bits & 0x40) != 0) ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Pouco papel");
}

}  // namespace

int classifica(int resultado) {
  // The connection flag and fecha go along, so classifying a result can close the port.
  return dispimp::classifica(resultado, kResultados, estado.conectada, fecha);
}

int abre() {
  // Only a disconnected device opens; opening clears identificado, so the next modelo_ok
  // identifies the model again.
  if (estado.conectada) return 0;
  estado.identificado = false;
  const bool usb = estado.opcoes.porta_usb;
  const char *porta = usb ? "720" : dispimp::nome_porta(kPortas, KTRCB_pega_porta_serial());
  estado.tipo_porta = usb ? kUsb : kSerial;
  const int velocidade = estado.opcoes.veloc_dada ? estado.opcoes.veloc_serial : 9600;
  int r = 0;
  using FnOpen = int(const char *, int, int, int, int, int);
  // USB opens "720" with zeros and 19. Serial opens the numbered port at the given speed, or 9600,
  // with 8, 1, 0, 1.
  const int c = usb ? chama<FnOpen>(kOpen, r, porta, 0, 0, 0, 0, 19)
                    : chama<FnOpen>(kOpen, r, porta, velocidade, 8, 1, 0, 1);
  if (c != 0) return c;
  // The failed handle is stored and closed before the call answers 40; estado.conectada stays
  // false.
  if (r == kNaoAberta) {
    estado.porta = r;
    fecha();
    return 40;
  }
  estado.porta = r;
  estado.conectada = true;
  return 0;
}

}  // namespace esc

const dispimp::Camada &dispimp::camada() {
  using namespace esc;
  // Built on the first call; it holds references into estado, so later option changes are seen.
  static const Camada c{estado.opcoes, estado.modelo, modelo_ok, abre, kVariante, kColunasPadrao};
  return c;
}

using esc::estado;

extern "C" {

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  if (!esc::modelo_ok()) return 41;
  const int colunas = estado.modelo.colunas;
  if (colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
  const int a = esc::abre();
  if (a != 0) return a;
  // Lines are always cut with true as the last flag. An expanded line gets half the columns and a
  // space after each character, so 48 columns allow 24 characters and 48 printed.
  const std::string linha = dispimp::corta_linha(texto, expandido != 0 ? colunas / 2 : colunas, true);
  std::string t;
  for (char c : linha) {
    t += c;
    if (expandido != 0) t += ' ';
  }
  // The settings are sent again before every line. An empty line skips textPrint but is still fed.
  esc::ajusta_texto();
  if (!t.empty()) esc::chama_porta<int(int, int, const char *)>(esc::kPrint, t.c_str());
  esc::avanca();
  return KTRCB_OK;
}

void DISPIMP_corta(int16_t n) {
  // With n > 0, n lines are fed and there is no cut. Otherwise the model's lines before the cut
  // are fed, and the paper is cut only on a model with a guillotine. A port that will not open
  // stops the feeding and skips the cut.
  const int linhas = n > 0 ? n : DISPIMP_linhas_antes_corte();
  for (int i = 0; i < linhas; ++i) {
    if (esc::abre() != 0) return;
    esc::avanca();
  }
  if (n <= 0 && esc::modelo_ok() && estado.modelo.guilhotina != 0) {
    esc::chama_porta<int(int, int, int, int)>(esc::kCut, 0, 0);
  }
}

void DISPIMP_abre_gaveta(void) {}

int DISPIMP_estado_papel(void) {
  esc::consulta_papel();
  return 0;
}

// The paper notice is updated, but the answer is always 124.
int DISPIMP_byte_estado(void) {
  esc::consulta_papel();
  return 124;
}

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  // An empty code answers 1 and prints nothing; an unreachable printer answers 0.
  if (codigo == nullptr || codigo[0] == '\0') return 1;
  if (esc::abre() != 0) return 0;
  std::string c = codigo;
  const int recusa = dispimp::prepara_codbar(esc::kTiposCodbar, 6, estado.opcoes.tipo_codbar, false, tipo, c);
  // A value of 0 or more ends the call with that answer; only a negative one lets printing go on.
  if (recusa >= 0) return recusa;
  const int simbologia = dispimp::acha_codbar(esc::kTiposCodbar, 6, tipo)->codigo_fornecedor;
  const std::string dobrado = dispimp::corta_linha(c.c_str(), esc::colunas(), true);
  const std::string dados = dispimp::dados_codbar(tipo, dobrado);
  // With no options set, the test's calls carry height 50 and width 2.
  const int altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 1, 255, 50);
  const int largura = dispimp::na_faixa(estado.opcoes.largura_codbar, 1, 6, 2);
  // The position comes from the cut code's length: 42 characters give (100 - 42) / 8 = 7, and 2
  // give 12.
  const int x = (100 - static_cast<int>(dobrado.size())) / 8;
  esc::ajusta_texto();
  using FnBarcode = int(int, int, const char *, int, int, int, int, int, int, int, int);
  if (esc::chama_porta<FnBarcode>(esc::kBarcode, dados.c_str(), x, 0, simbologia, largura, altura, 1, 0,
                                  static_cast<int>(dados.size())) != 0) {
    // A refused or unbound call answers 0, and no settings or feed follow.
    return 0;
  }
  esc::ajusta_texto();
  esc::avanca();
  return 1;
}

// Every model prints the table's codes, while the printer can be reached.
int DISPIMP_suporta_codbar(int tipo) {
  // When the printer cannot be reached, the type is reported as not supported.
  if (esc::abre() != 0) return dispimp::kCodbarNaoSuportado;
  return dispimp::maximo_codbar(esc::kTiposCodbar, 6, estado.opcoes.tipo_codbar, tipo);
}

int DISPIMP_imprime_qrcode(const char *texto) {
  if (texto == nullptr || texto[0] == '\0') return 1;
  if (esc::abre() != 0) return 0;
  const int n = static_cast<int>(std::strlen(texto));
  // Up to 256 characters use level 2 and size n; up to 1024 use level 1 and n / 4; above that,
  // level 0 and n / 8. Example: 2000 characters give size 250 and position (456 - 250) / 2 = 103.
  const int nivel = n <= 256 ? 2 : (n > 1024 ? 0 : 1);
  const int s = n <= 256 ? n : (n > 1024 ? n / 8 : n / 4);
  using FnQr = int(int, int, int, int, const char *, int, int, int, int, int);
  if (esc::chama_porta<FnQr>(esc::kQr, (456 - s) / 2, 0, texto, n, 3, 0, 2, nivel) == 0) {
    esc::ajusta_texto();
    esc::avanca();
  } else {
    // Any failed call prints the text form instead, and the answer is 1 either way.
    dispimp::imprime_qrcode_como_texto(texto, esc::colunas());
  }
  return 1;
}

int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *) {
  // The side text is ignored; an empty code answers KTRCB_NAO_SUPORTADO.
  if (qrcode == nullptr || qrcode[0] == '\0') return KTRCB_NAO_SUPORTADO;
  return DISPIMP_imprime_qrcode(qrcode);
}

int DISPIMP_imprime_logotipo(void) { return 0; }

// Nothing is printed: no path answers 2, and any path answers 1.
int DISPIMP_imprime_extrato_sat(int, const char *caminho) { return caminho == nullptr || caminho[0] == '\0' ? 2 : 1; }

}  // extern "C"
