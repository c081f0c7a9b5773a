// The ESC SDK device layer over libescsdk-v1.2.3.so: a printer object made by model name and opened on a port
// text; lines printed one by one, feeds and the cut, the drawer, barcodes, QR codes and the logo.
#include <cstdio>
#include <cstring>
#include <string>

#include "descricao.h"
#include "escsdk.h"
#include "pvcharset.h"
#include "pvktrcb.h"

namespace escsdk {

// The layer's shared state: the options, the SDK library binding, the connected and identified
// flags, the identified model and the printer object, which is null while no port is open.
Estado estado = {{}, {"EL01", "libescsdk-v1.2.3.so", 20, nullptr}, false, false, {}, nullptr};

namespace {

constexpr int kVariante = 86;
constexpr int kColunasPadrao = 58;
// What abre() answers when the SDK makes no printer object.
constexpr int kNaoAbriu = 40;
// Bits of the flags option: 0x01 picks the fixed USB identifier, 0x02 lets the drawer be read, and
// 0x04 prints a test page at each connection.
constexpr int kFlagUsbFixo = 0x01;
constexpr int kFlagGaveta = 0x02;
constexpr int kFlagTeste = 0x04;
constexpr const char *kObjeto = "i9";
constexpr const char *kDispositivoUsb = "ELGIN I9";
constexpr const char *kUsbFixo = "I9,vid=0x20d1,pid=0x7008";
constexpr const char *kLogo = "KT7V_LOGO_C.BMP";
// Port names by serial port number, and the only speeds passed on; any other speed falls back to
// 9600.
constexpr const char *const kPortas[8] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
constexpr int kVelocidades[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

using Objeto = void *;

// Each SDK function with its index and exported name, resolved through dispimp::chama on
// estado.biblioteca.
constexpr dispimp::Funcao kSetLog{0, "SetLog"};
constexpr dispimp::Funcao kCria{1, "PrinterCreatorS"};
constexpr dispimp::Funcao kPortOpen{2, "PortOpen"};
constexpr dispimp::Funcao kInicializa{3, "PrinterInitialize"};
constexpr dispimp::Funcao kPortClose{4, "PortClose"};
constexpr dispimp::Funcao kDestroi{5, "PrinterDestroy"};
constexpr dispimp::Funcao kCodePage{6, "SetCodePage"};
constexpr dispimp::Funcao kModoPadrao{7, "SelectStandardMode"};
constexpr dispimp::Funcao kEspaco{8, "SetTextLineSpace"};
constexpr dispimp::Funcao kTexto{9, "PrintText"};
constexpr dispimp::Funcao kAvanca{10, "FeedLine"};
constexpr dispimp::Funcao kCorta{11, "CutPaper"};
constexpr dispimp::Funcao kGaveta{12, "OpenCashDrawer"};
constexpr dispimp::Funcao kEstadoGaveta{13, "GetCashDrawerState"};
constexpr dispimp::Funcao kCodbar{14, "PrintBarCode"};
constexpr dispimp::Funcao kSimbolo{15, "PrintSymbol"};
constexpr dispimp::Funcao kImagem{16, "PrintImage"};

// Key, name, normal and condensed columns, cutter, lines before cut, CMC-7, capabilities.
constexpr dispimp::Modelo kModelos[] = {{0, kObjeto, 48, 64, 2, 2, 0, 0}};

// SDK results mapped to KTRCB answers, each range a single value; 0 is success, and for example
// -8, -3 and -1 all map to 2.
constexpr dispimp::Faixa kResultados[] = {
    {0, 0, KTRCB_OK},         {-1108, -1108, 37}, {-332, -332, 37}, {-322, -322, 37}, {-1104, -1104, 41},
    {-311, -311, 41},         {-309, -309, 41},   {-6, -6, 41},     {-372, -372, 39}, {-351, -351, 40},
    {-331, -331, 83},         {-321, -321, 82},   {-8, -8, 2},      {-3, -3, 2},      {-1, -1, 2},
    {-2, -2, 44},
};

// Type, shortest and longest code, digits only, the SDK's symbology.
constexpr dispimp::TipoCodbar kTiposCodbar[] = {
    {1, 1, 8, true, 68},   {2, 1, 13, true, 67},  {3, 1, 15, false, 69},
    {4, 1, 44, false, 73}, {5, 1, 20, false, 71}, {6, 1, 30, true, 70},
};

// Binds and calls an SDK function. The return is nonzero when binding failed, and the SDK's own
// result lands in resultado.
template <typename Fn, typename... Args>
int chama(const dispimp::Funcao &f, int &resultado, Args... args) {
  return dispimp::chama<Fn>(estado.biblioteca, f, resultado, args...);
}

// Closes the port, then destroys the object, ignoring both results, and forgets the pointer so the
// next abre() makes a new object.
void fecha() {
  int r = 0;
  chama<int(Objeto)>(kPortClose, r, estado.objeto);
  chama<int(Objeto)>(kDestroi, r, estado.objeto);
  estado.objeto = nullptr;
}

// Maps an SDK result through kResultados, handing dispimp::classifica the connected flag and
// fecha.
int classifica(int resultado) {
  return dispimp::classifica(resultado, kResultados, estado.conectada, fecha);
}

// A call on the printer object, classified (a binding failure as 20900 + n).
template <typename Fn, typename... Args>
int chama_objeto(const dispimp::Funcao &f, Args... args) {
  int r = 0;
  const int c = chama<Fn>(f, r, estado.objeto, args...);
  return c != 0 ? c : classifica(r);
}

// Builds the SDK's port text. On a serial port, a configured 19200 gives the port name followed by
// ",BAUDRATE_19200", while 14400 gives BAUDRATE_9600. Over USB it is "USB," followed by the device
// name or, with flag 0x01, the fixed identifier.
std::string porta() {
  if (estado.opcoes.porta_usb) {
    return std::string("USB,") + ((estado.opcoes.flags & kFlagUsbFixo) != 0 ? kUsbFixo : kDispositivoUsb);
  }
  const int v = estado.opcoes.veloc_dada ? estado.opcoes.veloc_serial : 9600;
  int velocidade = 9600;
  for (int k : kVelocidades) {
    if (k == v) velocidade = v;
  }
  return std::string(dispimp::nome_porta(kPortas, KTRCB_pega_porta_serial())) + ",BAUDRATE_" +
         std::to_string(velocidade);
}

// Uses the exported entries, whose own abre() returns at once because the caller has already
// marked the printer connected.
void teste_de_inicio() {
  DISPIMP_imprime_linha("-- Impressora iniciando (impressao QR Code) --", 0);
  DISPIMP_imprime_linha("", 0);
  DISPIMP_imprime_qrcode("MORVATH KT7V TESTE DE IMPRESSORA");
  DISPIMP_imprime_linha(std::string(46, '-').c_str(), 0);
  DISPIMP_corta(0);
}

}  // namespace

int abre() {
  if (estado.conectada) return 0;
  // Cleared so that modelo_ok identifies the model again and resends the code page and spacing to
  // the new object.
  estado.identificado = false;
  int r = 0;
  if (estado.opcoes.ativa_log) chama<int(int, const char *)>(kSetLog, r, 1, "./elg_log.txt");
  Objeto objeto = nullptr;
  const int c = dispimp::chama<Objeto(const char *)>(estado.biblioteca, kCria, objeto, kObjeto);
  if (c != 0) return c;
  // No printer object: the printer cannot be reached.
  if (objeto == nullptr) return kNaoAbriu;
  estado.objeto = objeto;
  // porta() is built at each connection, so the current options decide the port.
  const int aberta = chama_objeto<int(Objeto, const char *)>(kPortOpen, porta().c_str());
  if (aberta != 0) {
    // The object of a port that did not open is not kept.
    chama<int(Objeto)>(kDestroi, r, objeto);
    estado.objeto = nullptr;
    return aberta;
  }
  estado.conectada = true;
  // The initialisation's result is not checked.
  chama_objeto<int(Objeto)>(kInicializa);
  if ((estado.opcoes.flags & kFlagTeste) != 0) teste_de_inicio();
  return 0;
}

namespace {

// Identifies the model once per connection, with 48 columns by default or 58 when condensed, and
// only then sends code page 860, standard mode and a line spacing of 38. It answers false while
// unconnected.
bool modelo_ok() {
  if (estado.identificado) return true;
  if (!estado.conectada) return false;
  const bool condensado = estado.opcoes.condensado;
  if (dispimp::identifica_modelo(kModelos, 1, estado.opcoes.modelo, condensado, condensado ? 58 : 48, 20,
                                 estado.modelo) != 0) {
    return false;
  }
  estado.identificado = true;
  chama_objeto<int(Objeto, int, int)>(kCodePage, 860, 1);
  chama_objeto<int(Objeto)>(kModoPadrao);
  chama_objeto<int(Objeto, int)>(kEspaco, 38);
  return true;
}

int avanca(int linhas) { return chama_objeto<int(Objeto, int)>(kAvanca, linhas); }

// The drawer is read only with flag 0x02 and a reachable printer, and a failed read counts as
// closed. An SDK answer of 0 means open unless the inverting option swaps it.
bool gaveta_aberta() {
  if ((estado.opcoes.flags & kFlagGaveta) == 0 || abre() != 0) return false;
  int aberta = 1;
  int r = 0;
  if (chama<int(Objeto, int *)>(kEstadoGaveta, r, estado.objeto, &aberta) != 0 || r != 0) return false;
  return estado.opcoes.inverte_gaveta ? aberta != 0 : aberta == 0;
}

// The 58 default columns apply until the model is identified.
int colunas() { return estado.identificado ? estado.modelo.colunas : kColunasPadrao; }

}  // namespace

}  // namespace escsdk

// The layer description used by the shared dispimp code, built once on the first call.
const dispimp::Camada &dispimp::camada() {
  using namespace escsdk;
  static const Camada c{estado.opcoes, estado.modelo, modelo_ok, abre, kVariante, kColunasPadrao};
  return c;
}

using escsdk::estado;

extern "C" {

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  // The model is checked before abre(), so this answers 41 while no connection has been made.
  if (!escsdk::modelo_ok()) return 41;
  const int colunas = estado.modelo.colunas;
  if (colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
  const int a = escsdk::abre();
  if (a != 0) return a;
  // An expanded line gets half the columns and a blank after each character, so 24 characters fill
  // 48 positions. Condensed lines start with three blanks.
  const std::string linha = dispimp::corta_linha(texto, expandido != 0 ? colunas / 2 : colunas, true);
  std::string t = estado.opcoes.condensado ? "   " : "";
  for (char c : linha) {
    t += c;
    if (expandido != 0) t += ' ';
  }
  // SDK attribute: 2 for expanded plus 1 for condensed, so 3 for both.
  const int atributo = (expandido != 0 ? 2 : 0) + (estado.opcoes.condensado ? 1 : 0);
  // The print result is ignored; the line answers OK once the printer was reached.
  escsdk::chama_objeto<int(escsdk::Objeto, const char *, int, int, int)>(escsdk::kTexto, t.c_str(), 0, atributo, 0);
  escsdk::avanca(1);
  return KTRCB_OK;
}

// A positive n only feeds n lines. Otherwise the model's lines before a cut are fed and, when
// there is a cutter, CutPaper gets 1 and that same count.
void DISPIMP_corta(int16_t n) {
  if (escsdk::abre() != 0) return;
  if (n > 0) {
    escsdk::avanca(n);
    return;
  }
  const int linhas = DISPIMP_linhas_antes_corte();
  if (linhas > 0) escsdk::avanca(linhas);
  if (escsdk::modelo_ok() && estado.modelo.guilhotina != 0) {
    escsdk::chama_objeto<int(escsdk::Objeto, int, int)>(escsdk::kCorta, 1, linhas);
  }
}

void DISPIMP_abre_gaveta(void) {
  if (escsdk::abre() != 0) return;
  using FnGaveta = int(escsdk::Objeto, int, int, int);
  // Pin 1 is pulsed only when pin 0 fails, each pulse with 25 and 25 as its times.
  if (escsdk::chama_objeto<FnGaveta>(escsdk::kGaveta, 0, 25, 25) != 0) {
    escsdk::chama_objeto<FnGaveta>(escsdk::kGaveta, 1, 25, 25);
  }
}

// The paper sensor is not read.
int DISPIMP_estado_papel(void) { return 0; }

// 125 with the drawer open, 124 otherwise.
int DISPIMP_byte_estado(void) { return escsdk::gaveta_aberta() ? 125 : 124; }

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  // An empty code answers 1 without touching the printer.
  if (codigo == nullptr || codigo[0] == '\0') return 1;
  if (escsdk::abre() != 0) return 0;
  std::string c = codigo;
  // A nonnegative answer from prepara_codbar is a refusal returned as it is; a negative one means
  // go on with the prepared code.
  const int recusa = dispimp::prepara_codbar(escsdk::kTiposCodbar, 6, estado.opcoes.tipo_codbar, false, tipo, c);
  if (recusa >= 0) return recusa;
  const dispimp::TipoCodbar *t = dispimp::acha_codbar(escsdk::kTiposCodbar, 6, tipo);
  // The code is cut to the columns in use before its data is formed.
  const std::string dobrado = dispimp::corta_linha(c.c_str(), escsdk::colunas(), true);
  const std::string dados = dispimp::dados_codbar(tipo, dobrado);
  // Height and width are passed through na_faixa with the bounds 1–255 and 2–7 and the values 50
  // and 2.
  const int altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 1, 255, 50);
  const int largura = dispimp::na_faixa(estado.opcoes.largura_codbar, 2, 7, 2);
  using FnCodbar = int(escsdk::Objeto, int, const char *, int, int, int, int);
  if (escsdk::chama_objeto<FnCodbar>(escsdk::kCodbar, t->codigo_fornecedor, dados.c_str(), largura, altura, 1, 0) !=
      0) {
    return 0;
  }
  // Two lines are fed after a printed barcode.
  escsdk::avanca(2);
  return 1;
}

// Every model prints the table's codes, while the printer can be reached.
int DISPIMP_suporta_codbar(int tipo) {
  if (escsdk::abre() != 0 || !estado.conectada) return dispimp::kCodbarNaoSuportado;
  return dispimp::maximo_codbar(escsdk::kTiposCodbar, 6, estado.opcoes.tipo_codbar, tipo);
}

int DISPIMP_imprime_qrcode(const char *texto) {
  if (texto == nullptr || texto[0] == '\0') return 1;
  if (escsdk::abre() != 0) return 0;
  const size_t n = std::strlen(texto);
  // Module size by length: 4 up to 256 bytes, 3 up to 1024, and 2 beyond. A 20-byte text thus
  // passes 50, 4, 4 and 1 to PrintSymbol with symbol 104.
  const int m = n <= 256 ? 4 : (n <= 1024 ? 3 : 2);
  using FnSimbolo = int(escsdk::Objeto, int, const char *, int, int, int, int);
  if (escsdk::chama_objeto<FnSimbolo>(escsdk::kSimbolo, 104, texto, m + 46, m, m, 1) == 0) {
    escsdk::avanca(2);
  } else {
    // When the SDK refuses the symbol, its text is printed as lines instead, and the call still
    // answers 1.
    dispimp::imprime_qrcode_como_texto(texto, escsdk::colunas());
  }
  return 1;
}

// The text beside the QR code is not printed.
int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *) {
  if (qrcode == nullptr || qrcode[0] == '\0') return KTRCB_NAO_SUPORTADO;
  return DISPIMP_imprime_qrcode(qrcode);
}

int DISPIMP_imprime_logotipo(void) {
  // The logo needs KT7V_LOGO_C.BMP to exist and the printer to be reachable; it answers 1 only
  // when PrintImage succeeds.
  if (!dispimp::arquivo_existe(escsdk::kLogo) || escsdk::abre() != 0) return 0;
  return escsdk::chama_objeto<int(escsdk::Objeto, const char *, int)>(escsdk::kImagem, escsdk::kLogo, 0) == 0 ? 1 : 0;
}

// Nothing is printed: a missing path answers 2 and any other answers 1.
int DISPIMP_imprime_extrato_sat(int, const char *caminho) { return caminho == nullptr || caminho[0] == '\0' ? 2 : 1; }
}  // extern "C"
