// The Perto device layer over libPertoReceiptPrinter.so.1: a printer handle by device name, plain-text blocks
// with their font and alignment, the cut, the paper sensor, barcodes, QR codes and the logo. No cash drawer.
#include "perto.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "descricao.h"
#include "pvfpbase.h"
#include "pvktrcb.h"

namespace perto {

// The layer starts unconnected and unidentified, with no row key (-1) and no printer handle; the
// library entry names the file that the functions below are bound from by name, and the
// missing-library test swaps that file name.
Estado estado = {{}, {"PTR1", "libPertoReceiptPrinter.so.1", 18, nullptr}, false, false, {}, -1, nullptr, {}, false};

namespace {

constexpr int kVariante = 85;
// Used by colunas() until a model row is identified; it equals the condensed width of both rows.
constexpr int kColunasPadrao = 57;
constexpr int kFlagPtr = 0x01;  // FLAGS=: "PTR" names, line feed, font numbering, logo, feed after barcodes
// One byte below the buffer's capacity of 1960; DISPIMP_imprime_linha flushes before a line that,
// with its newline and one byte of slack, would pass it.
constexpr size_t kLimite = 1959;
// Printed only with flag 1, and only when this file exists in the working directory.
constexpr const char *kLogo = "KT7V_LOGO_C.BMP";

using Handle = void *;

// Each function's number and exported symbol; chama binds the symbol from estado.biblioteca on the
// call.
constexpr dispimp::Funcao kOpen{0, "PTR_Open"};
constexpr dispimp::Funcao kClose{1, "PTR_Close"};
constexpr dispimp::Funcao kReset{2, "PTR_Reset"};
constexpr dispimp::Funcao kSetTable{3, "PTR_SetTable"};
constexpr dispimp::Funcao kSetAlign{4, "PTR_SetAlign"};
constexpr dispimp::Funcao kSetLineFeed{5, "PTR_SetLineFeed"};
constexpr dispimp::Funcao kSetFont{6, "PTR_SetFont"};
constexpr dispimp::Funcao kPrintBuffer{7, "PTR_PrintBuffer"};
constexpr dispimp::Funcao kSetText{8, "PTR_SetText"};
constexpr dispimp::Funcao kExecPrint{9, "PTR_ExecPrint"};
constexpr dispimp::Funcao kStatus{10, "PTR_GetDeviceStatus"};
constexpr dispimp::Funcao kEject{11, "PTR_Eject"};
constexpr dispimp::Funcao kBarcode{12, "PTR_PrintBarcode"};
constexpr dispimp::Funcao kQrCode{13, "PTR_PrintQRCode"};
constexpr dispimp::Funcao kImage{14, "PTR_PrintImage"};

// Key, name, normal and condensed columns, cutter, lines before cut, CMC-7, capabilities.
constexpr dispimp::Modelo kModelos[] = {
    {0, "FTP-639MCL354", 48, 57, 3, 0, 0, 0},
    {1, "PERTO PRINTER TEC", 48, 57, 3, 0, 0, 0},
};

// Ranges of vendor results with the answer code each maps to. The classification test expects 41
// and 37 to raise the printer-failure warning and close the printer, and any result outside every
// range (e.g. -1) to give 1177.
constexpr dispimp::Faixa kResultados[] = {
    {0, 0, KTRCB_OK},          {-90011, -90010, 41},     {-90005, -90005, 41}, {-90002, -90001, 41},
    {-40005, -40001, 41},      {-40012, -40012, 37},     {-50004, -50004, 34}, {-50003, -50003, 15},
    {-50001, -50001, 15},      {-50002, -50002, 2},      {-20006, -20006, 2},  {-20002, -20001, 2},
    {-20003, -20003, 83},
};

// Type, shortest and longest code, digits only, the library's symbology (0: none).
constexpr dispimp::TipoCodbar kTiposCodbar[] = {
    {1, 8, 8, true, 0},   {2, 13, 13, true, 48}, {3, 1, 15, false, 0},
    {4, 1, 44, false, 6}, {5, 1, 20, false, 0},  {6, 1, 30, true, 49},
};

// Calls one library function: a nonzero return is a binding failure, and otherwise the vendor's
// result is left in resultado.
template <typename Fn, typename R, typename... Args>
int chama(const dispimp::Funcao &f, R &resultado, Args... args) {
  return dispimp::chama<Fn>(estado.biblioteca, f, resultado, args...);
}

// A call on the printer's handle, classified (a binding failure as 20900 + n).
template <typename Fn, typename... Args>
int chama_impressora(const dispimp::Funcao &f, Args... args) {
  int r = 0;
  const int c = chama<Fn>(f, r, estado.impressora, args...);
  // A binding failure is passed on as it is; only a vendor result goes through classifica.
  return c != 0 ? c : classifica(r);
}

// Flag 1 of FW_FLAGS, which switches the device names, the block print call, the line feed, the
// font numbering, the logo and the feed after barcodes.
bool com_ptr() { return (estado.opcoes.flags & kFlagPtr) != 0; }
// Without flag 1 the text is always condensed, so DISPIMP_colunas gives 57 there and 48 with the
// flag.
bool condensado() { return estado.opcoes.condensado || !com_ptr(); }

const char *nome_dispositivo() {
  const bool usb = estado.opcoes.porta_usb;
  // The "PTR" names need both flag 1 and model 1; flag 1 alone keeps the "Serv" names.
  if (com_ptr() && estado.opcoes.modelo == 1) return usb ? "PTRUSB" : "PTRSERIAL";
  return usb ? "ServUSB" : "ServSerial";
}

// The close result is ignored; the handle is passed by pointer with the same device name used to
// open it.
void fecha() {
  int r = 0;
  chama<int(const char *, Handle *)>(kClose, r, nome_dispositivo(), &estado.impressora);
}

bool identifica() {
  const bool c = condensado();
  // Picks the row keyed by the configured model, at 57 columns when condensed and 48 otherwise;
  // the key is kept only when a row is found.
  if (dispimp::identifica_modelo(kModelos, 2, estado.opcoes.modelo, c, c ? 57 : 48, 20, estado.modelo) != 0) {
    return false;
  }
  estado.chave = estado.opcoes.modelo;
  return true;
}

// Identification waits for a connection and is cached until abre opens the printer again.
bool modelo_ok() {
  if (estado.identificado) return true;
  if (!estado.conectada) return false;
  estado.identificado = identifica();
  return estado.identificado;
}

// Left alignment, the line feed and the font, before every block.
void prepara_bloco() {
  chama_impressora<int(Handle, int)>(kSetAlign, 0);
  if (com_ptr()) chama_impressora<int(Handle, int)>(kSetLineFeed, 16);
  const bool c = condensado();
  // The two font numberings are opposite: with flag 1, 0 is condensed and 1 normal; without it, 1
  // is condensed. The results of these three calls are ignored.
  chama_impressora<int(Handle, int)>(kSetFont, com_ptr() ? (c ? 0 : 1) : (c ? 1 : 0));
}

// A failed flush drops the pending text, so it cannot come out later after the barcode, QR code or
// cut that follows.
int descarrega_ou_descarta() {
  const int r = descarrega();
  if (r != 0) estado.buffer.esvazia();
  return r;
}

int colunas() { return estado.identificado ? estado.modelo.colunas : kColunasPadrao; }

}  // namespace

// Passes the connection flag and fecha, so a classification can close the printer.
int classifica(int resultado) {
  return dispimp::classifica(resultado, kResultados, estado.conectada, fecha);
}

// Only a first call opens; a connected printer returns 0 at once.
int abre() {
  if (estado.conectada) return 0;
  identifica();
  // After a new open, modelo_ok identifies the model again.
  estado.identificado = false;
  estado.impressora = nullptr;
  int r = 0;
  const int c = chama<int(const char *, Handle *)>(kOpen, r, nome_dispositivo(), &estado.impressora);
  if (c != 0) return c;
  // The library answered but refused the open: the handle is closed and 40 is returned.
  if (r != 0) {
    fecha();
    return 40;
  }
  // The reset and table results are ignored; the printer counts as connected as soon as the open
  // succeeded.
  chama<int(Handle)>(kReset, r, estado.impressora);
  chama<int(Handle, int)>(kSetTable, r, estado.impressora, 0);
  estado.conectada = true;
  return 0;
}

int descarrega() {
  // The flag refuses a flush that starts while another is running; an empty buffer is nothing to
  // do.
  if (estado.buffer.tamanho == 0 || estado.descarregando) return 0;
  estado.descarregando = true;
  // The text is copied before abre and the calls, so what is sent is fixed when the flush starts.
  const std::string copia(estado.buffer.dados, estado.buffer.tamanho);
  const int a = abre();
  if (a == 0) {
    prepara_bloco();
    const int n = static_cast<int>(copia.size());
    int r;
    if (com_ptr()) {
      r = chama_impressora<int(Handle, const char *, int)>(kSetText, copia.c_str(), n);
      if (r == 0) r = chama_impressora<int(Handle)>(kExecPrint);
    } else {
      r = chama_impressora<int(Handle, const char *, int)>(kPrintBuffer, copia.c_str(), n);
    }
    // Only a successful print empties the buffer; a failed print keeps the text and still returns
    // 0, since only abre's result is returned.
    if (r == 0) estado.buffer.esvazia();
  }
  estado.descarregando = false;
  return a;
}

}  // namespace perto

const dispimp::Camada &dispimp::camada() {
  using namespace perto;
  // Built once on first use, holding references into the one global state, so later option changes
  // are still seen.
  static const Camada c{estado.opcoes, estado.modelo, modelo_ok, abre, kVariante, kColunasPadrao};
  return c;
}

using perto::estado;

extern "C" {

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  // No line opens the printer itself: without a connection and an identified row the answer is 41.
  if (!perto::modelo_ok()) return 41;
  const int colunas = estado.modelo.colunas;
  if (colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
  // Expanded lines get half the columns, since each character is printed with a space after it
  // (the tests show "TOTAL" as "T O T A L ").
  const std::string linha = dispimp::corta_linha(texto, expandido != 0 ? colunas / 2 : colunas, true);
  // Example at 48 columns: 1920 buffered bytes plus a 48-byte line plus 2 is 1970, above 1959, so
  // the block is flushed first; if that flush fails the line is not added.
  if (estado.buffer.tamanho + linha.size() + 2 > perto::kLimite) {
    const int r = perto::descarrega();
    if (r != 0) return r;
  }
  estado.buffer.linha(linha, expandido != 0, colunas);
  estado.buffer.acrescenta('\n');
  return KTRCB_OK;
}

void DISPIMP_corta(int16_t n) {
  // A positive n only feeds n blank lines and returns without cutting; zero or less feeds the
  // lines before the cut, then flushes and ejects when the row has a cutter.
  const int linhas = n > 0 ? n : DISPIMP_linhas_antes_corte();
  for (int i = 0; i < linhas; ++i) DISPIMP_imprime_linha("", 0);
  if (n > 0 || !perto::modelo_ok() || estado.modelo.guilhotina == 0) return;
  perto::descarrega_ou_descarta();
  if (perto::abre() == 0) perto::chama_impressora<int(perto::Handle)>(perto::kEject);
}

// No cash drawer.
void DISPIMP_abre_gaveta(void) {}

int DISPIMP_estado_papel(void) {
  const int politica = estado.opcoes.papel;
  // Policy 2 never asks the printer and reports paper present; a failed open, binding or
  // classified query also gives 0.
  if (politica == 2 || perto::abre() != 0) return 0;
  int bits = 0;
  int r = 0;
  if (perto::chama<int(perto::Handle, int *)>(perto::kStatus, r, estado.impressora, &bits) != 0 ||
      perto::classifica(r) != 0) {
    return 0;
  }
  // The paper warning is cleared on each successful read before it may be raised again.
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  // With policy 1 the low-paper bit counts as out of paper; otherwise it only raises the "Pouco
  // papel" warning.
  if (politica == 1) return (bits & (0x04 | 0x02 | 0x10)) != 0 ? 1 : 0;
  if ((bits & 0x04) != 0) ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Pouco papel");
  return (bits & (0x02 | 0x10)) != 0 ? 1 : 0;
}

// 126 when the paper state is nonzero, 124 otherwise.
int DISPIMP_byte_estado(void) { return DISPIMP_estado_papel() != 0 ? 126 : 124; }

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  // An empty code counts as done; a printer that cannot be opened gives 0.
  if (codigo == nullptr || codigo[0] == '\0') return 1;
  if (perto::abre() != 0) return 0;
  perto::descarrega_ou_descarta();
  // The types 1, 3, 4 and 5 are all printed as type 6, e.g. a type-4 "12345" goes out as the 6's
  // symbology.
  if (tipo == 1 || tipo == 3 || tipo == 4 || tipo == 5) tipo = 6;
  std::string c = codigo;
  const int recusa = dispimp::prepara_codbar(perto::kTiposCodbar, 6, estado.opcoes.tipo_codbar, false, tipo, c);
  // A refused code returns the refusal without any library call (in the tests, letters give 1 and
  // 31 digits give 0).
  if (recusa >= 0) return recusa;
  const std::string dobrado = dispimp::corta_linha(c.c_str(), perto::colunas(), true);
  std::string dados = tipo == 4 ? "{B" : "";
  // An odd-length type-6 code gets a leading zero: "12345" becomes "012345".
  if (tipo == 6 && dobrado.size() % 2 != 0) dados += '0';
  dados += dobrado;
  // Height is kept in 1..255 (default 64) and module width in 2..6 (default 2); EAN-13 is raised
  // to at least 3, and a type-6 code over 20 digits is dropped back to 2.
  const int altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 1, 255, 64);
  int largura = dispimp::na_faixa(estado.opcoes.largura_codbar, 2, 6, 2);
  if (tipo == 2 && largura <= 2) largura = 3;
  if (tipo == 6 && dobrado.size() > 20 && largura > 2) largura = 2;
  const int simbologia = dispimp::acha_codbar(perto::kTiposCodbar, 6, tipo)->codigo_fornecedor;
  bool impresso = false;
  // A type with no library symbology, or a failed barcode call, is printed as text instead.
  if (simbologia != 0) {
    perto::chama_impressora<int(perto::Handle, int)>(perto::kSetAlign, 1);
    using FnBarcode = int(perto::Handle, const char *, int, int, int, int);
    impresso = perto::chama_impressora<FnBarcode>(perto::kBarcode, dados.c_str(), altura, largura, simbologia, 0) == 0;
  }
  if (!impresso) {
    dispimp::imprime_codbar_como_texto(tipo, codigo, perto::colunas());
  } else if (perto::com_ptr()) {
    // With flag 1 a printed barcode is followed by one blank line.
    DISPIMP_corta(1);
  }
  return 1;
}

int DISPIMP_suporta_codbar(int tipo) {
  return dispimp::maximo_codbar(perto::kTiposCodbar, 6, estado.opcoes.tipo_codbar, tipo);
}

int DISPIMP_imprime_qrcode(const char *texto) {
  if (texto == nullptr || texto[0] == '\0') return 1;
  if (perto::abre() != 0) return 0;
  perto::descarrega_ou_descarta();
  const size_t n = std::strlen(texto);
  // The level falls as the text grows: up to 256 bytes 51, up to 1024 bytes 50, longer 49; e.g.
  // 300 bytes gives 50. The module size is 3, and a failed call prints the text form.
  const int nivel = n <= 256 ? 51 : (n <= 1024 ? 50 : 49);
  perto::chama_impressora<int(perto::Handle, int)>(perto::kSetAlign, 1);
  if (perto::chama_impressora<int(perto::Handle, const char *, int, int)>(perto::kQrCode, texto, nivel, 3) != 0) {
    dispimp::imprime_qrcode_como_texto(texto, perto::colunas());
  }
  return 1;
}

int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *) {
  // The second text is ignored; an empty code is answered as not supported.
  if (qrcode == nullptr || qrcode[0] == '\0') return KTRCB_NAO_SUPORTADO;
  return DISPIMP_imprime_qrcode(qrcode);
}

int DISPIMP_imprime_logotipo(void) {
  // 1 only when the image call succeeds; without flag 1, the file or an open it is 0.
  if (!perto::com_ptr() || !dispimp::arquivo_existe(perto::kLogo) || perto::abre() != 0) return 0;
  return perto::chama_impressora<int(perto::Handle, const char *)>(perto::kImage, perto::kLogo) == 0 ? 1 : 0;
}

// Nothing is printed: an empty path gives 2, any other gives 1.
int DISPIMP_imprime_extrato_sat(int, const char *caminho) { return caminho == nullptr || caminho[0] == '\0' ? 2 : 1; }

}  // extern "C"
