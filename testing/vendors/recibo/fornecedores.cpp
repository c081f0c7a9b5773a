// The simulated vendor printer libraries, one build of this file per vendor (SIMRECIBO_<VENDOR>): each is its
// functions' names, argument conventions and success and failure values over the shared printer of
// simrecibo.h. A build with SIMRECIBO_SEM_<FUNCTION> lacks that function, for the binding tests.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "simrecibo.h"

namespace {

using simrecibo::aspas;
using simrecibo::chama;
using simrecibo::impressora;
using simrecibo::n;

// Builds one printer vendor's shared library, chosen by a SIMRECIBO_<VENDOR> macro, over the
// single printer state reached through simrecibo::impressora(). Each exported function hands
// simrecibo::chama its name, its arguments rendered as text and a lambda that checks the port and
// does the work; the function then returns what chama returns. Each vendor section defines its own
// success and closed-port codes and a guard (conectada, na_porta or aberta) that runs the work
// only while impressora().conectada is true. Only the vendor's open call sets that flag and its
// close call clears it, so a session has to open first. Output lands on impressora().papel as
// text, line feeds, cuts and labelled graphic entries for barcodes, QR codes, drawers, cheques and
// SAT receipts.
std::string args() { return std::string(); }
template <typename... R>
std::string args(const std::string &a, const R &...r) {
  // Joins the pieces with commas, right to left. Example: args("1", "2", "3") is "1," + args("2",
  // "3"), which gives "1,2,3"; an empty last piece adds no comma, so args("a", "") is "a".
  const std::string resto = args(r...);
  return a + (resto.empty() ? "" : "," + resto);
}

// NULL or a file the process can't read gives false; the check uses access with R_OK.
[[maybe_unused]] bool legivel(const char *arquivo) { return arquivo != nullptr && access(arquivo, R_OK) == 0; }

[[maybe_unused]] std::string conteudo(const char *arquivo) {
  // Reads the whole file in binary mode; a file that can't be opened yields an empty string.
  std::ifstream f(arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Plain text onto the paper in one style: a line a newline, the last one ended when the call ends.
[[maybe_unused]] void texto_simples(const std::string &texto, int estilo) {
  pvpapel::Papel &p = impressora().papel;
  std::string linha;
  for (char c : texto) {
    if (c == '\n') {
      // A line with no text between two newlines only feeds, so "a\n\nb" prints a, feeds twice,
      // then prints b.
      if (!linha.empty()) p.texto(linha, estilo, 0);
      p.avanca(1);
      linha.clear();
    } else {
      linha += c;
    }
  }
  if (!linha.empty()) p.texto(linha, estilo, 0);
  // Runs even when the text is empty or ends in a newline, so every call ends its last line.
  p.fecha_linha();
}

}  // namespace

// C linkage keeps the names unmangled and default visibility keeps them exported even when the
// library is built with hidden symbols.
#define EXPORTA extern "C" __attribute__((visibility("default")))

#if defined(SIMRECIBO_EPSON) || defined(SIMRECIBO_MP2032)
// ---- What the libraries answering 1 for success and 0 for a closed port or a refusal share ---------------------
namespace {
constexpr int kOk = 1;
constexpr int kFalha = 0;
// Passes r through while the port is open and answers 0 otherwise, for calls whose result is a
// status or plain success.
int conectada(int r) { return impressora().conectada ? r : kFalha; }
// A NULL code is refused with 0 like a closed port; otherwise the paper gets a "codbar <tipo>"
// entry holding the code.
int codbar(const char *nome, const char *tipo, const char *codigo) {
  return chama(nome, aspas(codigo), [=] {
    if (!impressora().conectada || codigo == nullptr) return kFalha;
    impressora().papel.grafico(std::string("codbar ") + tipo, codigo);
    return kOk;
  });
}
// Each byte becomes two upper-case hex digits, separated by spaces and wrapped in quotes: bytes
// 0x1B 0x40 give "1B 40". A tamanho of 0 gives just the two quotes.
std::string hexa(const char *bytes, int tamanho) {
  std::string h;
  for (int i = 0; i < tamanho; ++i) {
    char t[4];
    std::snprintf(t, sizeof t, "%02X", static_cast<unsigned char>(bytes[i]));
    h += (i == 0 ? "" : " ") + std::string(t);
  }
  return "\"" + h + "\"";
}
}  // namespace

// Succeeds whether or not the port is open.
EXPORTA int ConfiguraTaxaSerial(int taxa) { return chama("ConfiguraTaxaSerial", n(taxa), [] { return kOk; }); }
EXPORTA int IniciaPorta(const char *porta) {
  // Any port name, NULL included, opens the shared printer.
  return chama("IniciaPorta", aspas(porta), [] {
    impressora().conectada = true;
    return kOk;
  });
}
EXPORTA int FechaPorta(void) {
  // Always answers success, even when the port was already closed.
  return chama("FechaPorta", "", [] {
    impressora().conectada = false;
    return kOk;
  });
}
EXPORTA int AcionaGuilhotina(int modo) {
  // The mode is only recorded; every call makes one cut.
  return chama("AcionaGuilhotina", n(modo), [] {
    if (!impressora().conectada) return kFalha;
    impressora().papel.corta();
    return kOk;
  });
}
EXPORTA int ConfiguraCodigoBarras(int altura, int largura, int hri, int fonte, int margem) {
  // The settings are only recorded: later barcode calls don't use them.
  return chama("ConfiguraCodigoBarras", args(n(altura), n(largura), n(hri), n(fonte), n(margem)),
               [] { return conectada(kOk); });
}
// The six barcode calls differ only in their recorded name and in the type written into the
// paper's tag.
EXPORTA int ImprimeCodigoBarrasEAN8(const char *c) { return codbar("ImprimeCodigoBarrasEAN8", "ean8", c); }
EXPORTA int ImprimeCodigoBarrasEAN13(const char *c) { return codbar("ImprimeCodigoBarrasEAN13", "ean13", c); }
EXPORTA int ImprimeCodigoBarrasCODE39(const char *c) { return codbar("ImprimeCodigoBarrasCODE39", "code39", c); }
EXPORTA int ImprimeCodigoBarrasCODE128(const char *c) { return codbar("ImprimeCodigoBarrasCODE128", "code128", c); }
EXPORTA int ImprimeCodigoBarrasCODABAR(const char *c) { return codbar("ImprimeCodigoBarrasCODABAR", "codabar", c); }
EXPORTA int ImprimeCodigoBarrasITF(const char *c) { return codbar("ImprimeCodigoBarrasITF", "itf", c); }
#endif

#ifdef SIMRECIBO_EPSON
// ---- libInterfaceEpsonNF.so.1: 1 is success, 0 a closed port or a refusal --------------------------------------

EXPORTA int Habilita_Log(int ligado, const char *pasta) {
  // Only recorded; logging has no effect on the printer.
  return chama("Habilita_Log", args(n(ligado), aspas(pasta)), [] { return kOk; });
}
EXPORTA int LeModelo(char *registro) {
  return chama("LeModelo", "", [=] {
    if (!impressora().conectada) return kFalha;
    // Writes at most 31 model characters plus a NUL, so registro needs 32 bytes.
    std::snprintf(registro, 32, "%s", impressora().modelo.c_str());
    return kOk;
  });
}
EXPORTA int Le_Status(void) {
  return chama("Le_Status", "", [] {
    const simrecibo::Impressora &i = impressora();
    // Order matters: closed port 0, then an open cover 9, ahead of the paper sensor's 32 for end,
    // 5 for low and 24 otherwise. An open cover with no paper answers 9.
    if (!i.conectada) return 0;
    if (i.tampa_aberta) return 9;
    return i.sensor_papel == SIMRECIBO_PAPEL_FIM ? 32 : (i.sensor_papel == SIMRECIBO_PAPEL_POUCO ? 5 : 24);
  });
}
EXPORTA int Le_Status_Gaveta(void) {
  // Open drawer 1, closed drawer 2, closed port 0.
  return chama("Le_Status_Gaveta", "", [] { return conectada(impressora().gaveta_aberta ? 1 : 2); });
}
EXPORTA int Le_Status_Slip(char *estado) {
  return chama("Le_Status_Slip", "", [=] {
    if (!impressora().conectada) return kFalha;
    // Copies exactly three bytes of simrecibo::documento() and adds no NUL.
    std::memcpy(estado, simrecibo::documento().c_str(), 3);
    return kOk;
  });
}
EXPORTA int ImprimeTextoTag(const char *texto) {
  return chama("ImprimeTextoTag", aspas(texto), [=] {
    if (!impressora().conectada || texto == nullptr) return kFalha;
    // The result depends only on whether simrecibo::tags accepts the tagged text.
    return simrecibo::tags(texto) ? kOk : kFalha;
  });
}
EXPORTA int ComandoTX(const char *bytes, int tamanho) {
  return chama("ComandoTX", args(hexa(bytes, tamanho), n(tamanho)), [=] {
    if (!impressora().conectada) return kFalha;
    // Every byte goes to simrecibo::escpos and its outcome is not checked, so any bytes succeed on
    // an open port; the record shows them in hex.
    simrecibo::escpos(std::string_view(bytes, static_cast<size_t>(tamanho)));
    return kOk;
  });
}
EXPORTA int AcionaGaveta(void) {
  return chama("AcionaGaveta", "", [] {
    if (!impressora().conectada) return kFalha;
    // Counts the pulse and marks the paper; gaveta_aberta is left for the test to set.
    ++impressora().acionamentos_gaveta;
    impressora().papel.grafico("gaveta");
    return kOk;
  });
}
EXPORTA int ImprimeAutenticacao(const char *a, const char *b, const char *texto) {
  return chama("ImprimeAutenticacao", args(aspas(a), aspas(b), aspas(texto)), [=] {
    if (!impressora().conectada) return kFalha;
    // Only the text reaches the paper; a and b appear only in the record.
    impressora().papel.grafico("autenticacao", texto);
    return kOk;
  });
}
EXPORTA int ImprimeCheque(const char *banco, const char *valor, const char *data, const char *favorecido,
                          const char *cidade, const char *texto) {
  return chama("ImprimeCheque",
               args(aspas(banco), aspas(valor), aspas(data), aspas(favorecido), aspas(cidade), aspas(texto)), [=] {
                 if (!impressora().conectada) return kFalha;
                 // The fields join with '|' in the order valor, data, favorecido, cidade, texto,
                 // under a tag naming the bank.
                 impressora().papel.grafico("cheque banco=" + std::string(banco),
                                            std::string(valor) + "|" + data + "|" + favorecido + "|" + cidade + "|" +
                                                texto);
                 return kOk;
               });
}
EXPORTA int LeMICR(char *linha) {
  return chama("LeMICR", "", [=] {
    if (!impressora().conectada) return kFalha;
    // -1 means no line was loaded; otherwise the whole line is copied, so linha has to hold all of
    // it and its NUL.
    if (impressora().cmc7.empty()) return -1;
    std::strcpy(linha, impressora().cmc7.c_str());
    return kOk;
  });
}
#ifndef SIMRECIBO_SEM_SAT
EXPORTA int EPSON_SAT_Imprimir(const char *caminho, const char *forma) {
  return chama("EPSON_SAT_Imprimir", args(aspas(caminho), aspas(forma)), [=] {
    // An unreadable file answers 0 like a closed port; the paper gets the file's contents under a
    // tag naming the payment form.
    if (!impressora().conectada || !legivel(caminho)) return kFalha;
    impressora().papel.grafico("extrato sat " + std::string(forma), conteudo(caminho));
    return kOk;
  });
}
#endif
#endif  // SIMRECIBO_EPSON

#ifdef SIMRECIBO_MP2032
// ---- libmp2032.so: plain text and the printer's own command bytes ---------------------------------------------
namespace {
// The command bytes the library passes on: the few the printer knows; anything else is an error.
bool comando_bematech(std::string_view b) {
  pvpapel::Papel &p = impressora().papel;
  // Consumes known sequences from the front one by one. The first unknown sequence stops the loop,
  // and whatever is left is reported to simrecibo::erro and fails the whole call, even when
  // earlier sequences already changed the paper.
  while (!b.empty()) {
    if (b.substr(0, 3) == std::string_view("\x1B\x33\x12", 3)) {
      p.espacamento(18);
      b.remove_prefix(3);
    } else if (b.substr(0, 2) == "\x1B\x0F") {
      // This two-byte sequence is accepted without any effect.
      b.remove_prefix(2);
    } else if (b.substr(0, 3) == "\x1B\x76\x32") {
      ++impressora().acionamentos_gaveta;
      p.grafico("gaveta");
      b.remove_prefix(3);
    } else if (b.substr(0, 3) == "\x1B\x61\x31" || b.substr(0, 3) == "\x1B\x61\x30") {
      // The third byte chooses centring: 0x31 centres and 0x30 sets the text back to the left.
      p.centraliza(b[2] == '\x31');
      b.remove_prefix(3);
    } else if (b.size() >= 9 && b.substr(0, 3) == "\x1D\x6B\x51") {
      // The data length is little-endian in bytes 7 and 8, and the data starts at byte 9; bytes
      // 0x05 and 0x01 give 5 + 256 = 261. Data shorter than that stops the loop as an error, and
      // so does this prefix with fewer than 9 bytes.
      const size_t tamanho = static_cast<unsigned char>(b[7]) + 256u * static_cast<unsigned char>(b[8]);
      if (b.size() < 9 + tamanho) break;
      // Byte 4 is written as the module size into the paper's tag.
      p.grafico("qrcode modulo=" + n(static_cast<unsigned char>(b[4])), std::string(b.substr(9, tamanho)));
      b.remove_prefix(9 + tamanho);
    } else {
      break;
    }
  }
  // Empty input is accepted, so a zero-length ComandoTX succeeds.
  if (b.empty()) return true;
  // Only the unconsumed tail is reported, in hex.
  simrecibo::erro("bytes: " + hexa(b.data(), static_cast<int>(b.size())));
  return false;
}
}  // namespace

EXPORTA int ConfiguraModeloImpressora(int modelo) {
  // Any model is accepted and nothing is stored.
  return chama("ConfiguraModeloImpressora", n(modelo), [] { return kOk; });
}
EXPORTA int ComandoTX(const char *bytes, int tamanho) {
  return chama("ComandoTX", args(hexa(bytes, tamanho), n(tamanho)), [=] {
    if (!impressora().conectada) return kFalha;
    // Unknown bytes answer -2, distinct from the 0 of a closed port.
    return comando_bematech(std::string_view(bytes, static_cast<size_t>(tamanho))) ? kOk : -2;
  });
}
EXPORTA int BematechTX(const char *texto) {
  return chama("BematechTX", aspas(texto), [=] {
    if (!impressora().conectada || texto == nullptr) return kFalha;
    // The whole text goes on in style 1, split into lines at its newlines.
    texto_simples(texto, 1);
    return kOk;
  });
}
EXPORTA int Le_Status(void) {
  return chama("Le_Status", "", [] {
    // Reports only the end of paper, 32, or 24 otherwise; the cover and low paper are not looked
    // at.
    return conectada(impressora().sensor_papel == SIMRECIBO_PAPEL_FIM ? 32 : 24);
  });
}
// 1 is a closed drawer here.
EXPORTA int Le_Status_Gaveta(void) {
  return chama("Le_Status_Gaveta", "", [] { return conectada(impressora().gaveta_aberta ? 0 : 1); });
}
EXPORTA int ImprimeCodigoQRCODE(int a, int modulo, int b, int c, int d, const char *texto) {
  // Only modulo and the text reach the paper; the other numbers are only recorded.
  return chama("ImprimeCodigoQRCODE", args(n(a), n(modulo), n(b), n(c), n(d), aspas(texto)), [=] {
    if (!impressora().conectada) return kFalha;
    impressora().papel.grafico("qrcode modulo=" + n(modulo), texto);
    return kOk;
  });
}
EXPORTA int PrintNVBitmap(int imagem, int modo) {
  return chama("PrintNVBitmap", args(n(imagem), n(modo)), [=] {
    if (!impressora().conectada) return kFalha;
    // The mode is only recorded; the paper names the stored image's number.
    impressora().papel.grafico("imagem da impressora " + n(imagem));
    return kOk;
  });
}
#endif  // SIMRECIBO_MP2032

#ifdef SIMRECIBO_ESCSDK
// ---- libescsdk-v1.2.3.so: a printer object by model name, 0 is success, -6 a closed port -------------------------
namespace {
constexpr int kOk = 0;
constexpr int kFechada = -6;
constexpr int kObjetoInvalido = -1;
// The printer state's own address is the single printer object; h renders a matching pointer as P
// in the record and any other as ?.
void *objeto() { return &impressora(); }
std::string h(void *p) { return p == objeto() ? "P" : "?"; }
// A call on the printer object that needs the port open.
template <typename F>
int na_porta(void *p, F f) {
  // A wrong pointer answers -1 before the port is checked, so a bad object on a closed port gets
  // -1, not -6.
  if (p != objeto()) return kObjetoInvalido;
  return impressora().conectada ? f() : kFechada;
}
}  // namespace

EXPORTA int SetLog(int ligado, const char *arquivo) {
  return chama("SetLog", args(n(ligado), aspas(arquivo)), [] { return kOk; });
}
EXPORTA void *PrinterCreatorS(const char *modelo) {
  // The object reaches the caller through p as the lambda left it; only model "i9" gets the
  // object, and any other name, NULL included, gets nullptr.
  void *p = nullptr;
  chama("PrinterCreatorS", aspas(modelo), [&] {
    if (modelo != nullptr && std::string(modelo) == "i9") p = objeto();
    return p != nullptr ? 1 : 0;
  });
  return p;
}
EXPORTA int PortOpen(void *p, const char *porta) {
  return chama("PortOpen", args(h(p), aspas(porta)), [=] {
    // Only the object is checked here: opening doesn't need the port already open.
    if (p != objeto()) return kObjetoInvalido;
    impressora().conectada = true;
    return kOk;
  });
}
EXPORTA int PrinterInitialize(void *p) {
  return chama("PrinterInitialize", h(p), [=] { return na_porta(p, [] { return kOk; }); });
}
EXPORTA int PortClose(void *p) {
  return chama("PortClose", h(p), [=] {
    // Closes the port whatever p is, unlike the other object calls.
    impressora().conectada = false;
    return kOk;
  });
}
// Changes nothing, so the object stays usable and PrinterCreatorS hands out the same one again.
EXPORTA int PrinterDestroy(void *p) { return chama("PrinterDestroy", h(p), [] { return kOk; }); }
EXPORTA int SetCodePage(void *p, int pagina, int tipo) {
  return chama("SetCodePage", args(h(p), n(pagina), n(tipo)), [=] { return na_porta(p, [] { return kOk; }); });
}
EXPORTA int SelectStandardMode(void *p) {
  return chama("SelectStandardMode", h(p), [=] { return na_porta(p, [] { return kOk; }); });
}
EXPORTA int SetTextLineSpace(void *p, int espaco) {
  return chama("SetTextLineSpace", args(h(p), n(espaco)), [=] {
    return na_porta(p, [=] {
      // The spacing is applied to the paper and applies to what is printed after it.
      impressora().papel.espacamento(espaco);
      return kOk;
    });
  });
}
EXPORTA int PrintText(void *p, const char *texto, int alinhamento, int atributo, int tamanho) {
  return chama("PrintText", args(h(p), aspas(texto), n(alinhamento), n(atributo), n(tamanho)), [=] {
    return na_porta(p, [=] {
      // Bit 0 of atributo gives style 1 and bit 1 gives style 32; atributo 3 gives 33. Alignment
      // and size are only recorded.
      impressora().papel.texto(texto, ((atributo & 1) != 0 ? 1 : 0) | ((atributo & 2) != 0 ? 32 : 0), 0);
      return kOk;
    });
  });
}
EXPORTA int FeedLine(void *p, int linhas) {
  return chama("FeedLine", args(h(p), n(linhas)), [=] {
    return na_porta(p, [=] {
      impressora().papel.avanca(linhas);
      return kOk;
    });
  });
}
EXPORTA int CutPaper(void *p, int modo, int linhas) {
  return chama("CutPaper", args(h(p), n(modo), n(linhas)), [=] {
    return na_porta(p, [] {
      // Mode and line count are only recorded; every call makes one cut.
      impressora().papel.corta();
      return kOk;
    });
  });
}
EXPORTA int OpenCashDrawer(void *p, int pino, int t1, int t2) {
  return chama("OpenCashDrawer", args(h(p), n(pino), n(t1), n(t2)), [=] {
    return na_porta(p, [] {
      ++impressora().acionamentos_gaveta;
      impressora().papel.grafico("gaveta");
      return kOk;
    });
  });
}
EXPORTA int GetCashDrawerState(void *p, int *estado) {
  return chama("GetCashDrawerState", h(p), [=] {
    return na_porta(p, [=] {
      *estado = impressora().gaveta_aberta ? 0 : 1;
      return kOk;
    });
  });
}
EXPORTA int PrintBarCode(void *p, int simbologia, const char *dados, int largura, int altura, int a, int b) {
  return chama("PrintBarCode", args(h(p), n(simbologia), aspas(dados), n(largura), n(altura), n(a), n(b)), [=] {
    return na_porta(p, [=] {
      // Symbology, width and height go into the paper's tag; a and b are only recorded.
      impressora().papel.grafico("codbar " + n(simbologia) + " largura=" + n(largura) + " altura=" + n(altura),
                                 dados);
      return kOk;
    });
  });
}
EXPORTA int PrintSymbol(void *p, int tipo, const char *texto, int nivel, int largura, int altura, int a) {
  return chama("PrintSymbol", args(h(p), n(tipo), aspas(texto), n(nivel), n(largura), n(altura), n(a)), [=] {
    return na_porta(p, [=] {
      // The type is only recorded, and the width is written into the tag as the module size.
      impressora().papel.grafico("qrcode nivel=" + n(nivel) + " modulo=" + n(largura), texto);
      return kOk;
    });
  });
}
EXPORTA int PrintImage(void *p, const char *arquivo, int modo) {
  return chama("PrintImage", args(h(p), aspas(arquivo), n(modo)), [=] {
    return na_porta(p, [=] {
      // An unreadable image file answers -9; only its path reaches the paper.
      if (access(arquivo, R_OK) != 0) return -9;
      impressora().papel.grafico(std::string("imagem ") + arquivo);
      return kOk;
    });
  });
}
#endif  // SIMRECIBO_ESCSDK

#ifdef SIMRECIBO_PERTO
// ---- libPertoReceiptPrinter.so.1: a printer handle by device name; 0 is success, -90001 a closed printer ---------
namespace {
constexpr int kOk = 0;
constexpr int kFechada = -90001;
void *objeto() { return &impressora(); }
std::string h(void *p) { return p == objeto() ? "P" : "?"; }
// Text held by PTR_SetText until PTR_ExecPrint, kept in this library across PTR_Close and
// PTR_Open.
std::string texto_pendente;
// Set by PTR_SetFont; each print uses style 100 plus it, so font 2 prints in style 102.
int fonte = 0;
template <typename F>
int aberta(void *p, F f) {
  // A wrong handle and a closed port both answer -90001.
  return p == objeto() && impressora().conectada ? f() : kFechada;
}
}  // namespace

EXPORTA int PTR_Open(const char *nome, void **handle) {
  return chama("PTR_Open", aspas(nome), [=] {
    *handle = objeto();
    impressora().conectada = true;
    return kOk;
  });
}
EXPORTA int PTR_Close(const char *nome, void **handle) {
  // *handle is read only for the record; the port closes whatever it holds.
  return chama("PTR_Close", args(aspas(nome), h(*handle)), [] {
    impressora().conectada = false;
    return kOk;
  });
}
EXPORTA int PTR_Reset(void *p) { return chama("PTR_Reset", h(p), [=] { return aberta(p, [] { return kOk; }); }); }
EXPORTA int PTR_SetTable(void *p, int tabela) {
  return chama("PTR_SetTable", args(h(p), n(tabela)), [=] { return aberta(p, [] { return kOk; }); });
}
EXPORTA int PTR_SetAlign(void *p, int centro) {
  return chama("PTR_SetAlign", args(h(p), n(centro)), [=] {
    return aberta(p, [=] {
      // Only 1 centres; any other value sets the text back to the left.
      impressora().papel.centraliza(centro == 1);
      return kOk;
    });
  });
}
EXPORTA int PTR_SetLineFeed(void *p, int pontos) {
  return chama("PTR_SetLineFeed", args(h(p), n(pontos)), [=] {
    return aberta(p, [=] {
      impressora().papel.espacamento(pontos);
      return kOk;
    });
  });
}
EXPORTA int PTR_SetFont(void *p, int f) {
  return chama("PTR_SetFont", args(h(p), n(f)), [=] {
    return aberta(p, [=] {
      fonte = f;
      return kOk;
    });
  });
}
EXPORTA int PTR_PrintBuffer(void *p, const char *texto, int tamanho) {
  return chama("PTR_PrintBuffer", args(h(p), aspas(texto), n(tamanho)), [=] {
    return aberta(p, [=] {
      // Exactly tamanho bytes are taken, so the text needs no NUL and may contain one; lines split
      // at newlines.
      texto_simples(std::string(texto, static_cast<size_t>(tamanho)), 100 + fonte);
      return kOk;
    });
  });
}
EXPORTA int PTR_SetText(void *p, const char *texto, int tamanho) {
  return chama("PTR_SetText", args(h(p), aspas(texto), n(tamanho)), [=] {
    return aberta(p, [=] {
      // Replaces, not appends to, text set earlier and not yet printed.
      texto_pendente.assign(texto, static_cast<size_t>(tamanho));
      return kOk;
    });
  });
}
EXPORTA int PTR_ExecPrint(void *p) {
  return chama("PTR_ExecPrint", h(p), [=] {
    return aberta(p, [] {
      // Prints the held text, then empties it, so a second PTR_ExecPrint only ends an empty line.
      texto_simples(texto_pendente, 100 + fonte);
      texto_pendente.clear();
      return kOk;
    });
  });
}
EXPORTA int PTR_GetDeviceStatus(void *p, int *bits) {
  return chama("PTR_GetDeviceStatus", h(p), [=] {
    return aberta(p, [=] {
      const int papel = impressora().sensor_papel;
      *bits = papel == SIMRECIBO_PAPEL_FIM ? 0x02 : (papel == SIMRECIBO_PAPEL_POUCO ? 0x04 : 0);
      return kOk;
    });
  });
}
EXPORTA int PTR_Eject(void *p) {
  return chama("PTR_Eject", h(p), [=] {
    return aberta(p, [] {
      // An eject is simulated as a cut.
      impressora().papel.corta();
      return kOk;
    });
  });
}
EXPORTA int PTR_PrintBarcode(void *p, const char *dados, int altura, int largura, int simbologia, int hri) {
  return chama("PTR_PrintBarcode", args(h(p), aspas(dados), n(altura), n(largura), n(simbologia), n(hri)), [=] {
    return aberta(p, [=] {
      impressora().papel.grafico("codbar " + n(simbologia) + " largura=" + n(largura) + " altura=" + n(altura),
                                 dados);
      return kOk;
    });
  });
}
EXPORTA int PTR_PrintQRCode(void *p, const char *texto, int nivel, int modulo) {
  return chama("PTR_PrintQRCode", args(h(p), aspas(texto), n(nivel), n(modulo)), [=] {
    return aberta(p, [=] {
      impressora().papel.grafico("qrcode nivel=" + n(nivel) + " modulo=" + n(modulo), texto);
      return kOk;
    });
  });
}
EXPORTA int PTR_PrintImage(void *p, const char *arquivo) {
  return chama("PTR_PrintImage", args(h(p), aspas(arquivo)), [=] {
    return aberta(p, [=] {
      // An unreadable image file answers -50002.
      if (access(arquivo, R_OK) != 0) return -50002;
      impressora().papel.grafico(std::string("imagem ") + arquivo);
      return kOk;
    });
  });
}
#endif  // SIMRECIBO_PERTO

#ifdef SIMRECIBO_ESC
// ---- libesc.so.1: a port handle and its type on every call; 1001 is success, 1101 a closed port -----------------
namespace {
constexpr int kOk = 1001;
constexpr int kFechada = 1101;
// systemOpen returns this number as the handle, and every later call has to pass it back.
constexpr int kHandle = 7;
template <typename F>
int aberta(int h, F f) {
  // A wrong handle and a closed port both answer 1101.
  return h == kHandle && impressora().conectada ? f() : kFechada;
}
int ajuste(const char *nome, int h, int t, const std::string &resto) {
  // The record lists handle, type, then the setting's own arguments: handle 7, type 0 and
  // arguments 1 and 2 give "7,0,1,2".
  const std::string a = args(n(h), n(t)) + (resto.empty() ? "" : "," + resto);
  // These settings only check the port and keep nothing.
  return chama(nome, a, [=] { return aberta(h, [] { return kOk; }); });
}
}  // namespace

EXPORTA int systemOpen(const char *porta, int velocidade, int bits, int parada, int paridade, int controle) {
  return chama("systemOpen", args(aspas(porta), n(velocidade), n(bits), n(parada), n(paridade), n(controle)), [] {
    impressora().conectada = true;
    // Success answers the handle rather than 1001.
    return kHandle;
  });
}
EXPORTA int systemClose(int h, int t) {
  return chama("systemClose", args(n(h), n(t)), [] {
    impressora().conectada = false;
    return kOk;
  });
}
EXPORTA int textSelectCharSetAndCodePage(int h, int t, int a, int b) {
  return ajuste("textSelectCharSetAndCodePage", h, t, args(n(a), n(b)));
}
EXPORTA int systemSelectPrintMode(int h, int t, int a) { return ajuste("systemSelectPrintMode", h, t, n(a)); }
EXPORTA int textSetLineHeight(int h, int t, int a) {
  // The spacing reaches the paper only after chama answered success, so a call on a closed port
  // changes nothing.
  const int r = ajuste("textSetLineHeight", h, t, n(a));
  if (r == kOk) impressora().papel.espacamento(a);
  return r;
}
EXPORTA int textStandardModeRotate(int h, int t, int a) { return ajuste("textStandardModeRotate", h, t, n(a)); }
EXPORTA int textSelectFontMagnifyTimes(int h, int t, int a, int b) {
  return ajuste("textSelectFontMagnifyTimes", h, t, args(n(a), n(b)));
}
EXPORTA int textPrint(int h, int t, const char *texto) {
  return chama("textPrint", args(n(h), n(t), aspas(texto)), [=] {
    return aberta(h, [=] {
      // The text goes whole to papel.texto in style 0, without the newline splitting of
      // texto_simples and without ending the line.
      impressora().papel.texto(texto, 0, 0);
      return kOk;
    });
  });
}
EXPORTA int systemFeedLine(int h, int t) {
  return chama("systemFeedLine", args(n(h), n(t)), [=] {
    return aberta(h, [] {
      impressora().papel.avanca(1);
      return kOk;
    });
  });
}
EXPORTA int systemCutPaper(int h, int t, int a, int b) {
  return chama("systemCutPaper", args(n(h), n(t), n(a), n(b)), [=] {
    return aberta(h, [] {
      impressora().papel.corta();
      return kOk;
    });
  });
}
EXPORTA int systemRTQueryStatus(int h, int t, unsigned char *estado) {
  return chama("systemRTQueryStatus", args(n(h), n(t)), [=] {
    return aberta(h, [=] {
      *estado = impressora().sensor_papel != SIMRECIBO_PAPEL_OK ? 0x40 : 0;
      return kOk;
    });
  });
}
EXPORTA int barcodePrint1Dimension(int h, int t, const char *dados, int x, int y, int simbologia, int largura,
                                   int altura, int a, int b, int tamanho) {
  return chama("barcodePrint1Dimension", args(n(h), n(t), aspas(dados), n(x), n(y), n(simbologia), n(largura),
                                              n(altura), n(a), n(b), n(tamanho)),
               [=] {
                 return aberta(h, [=] {
                   // The data is taken as tamanho bytes; x, symbology, width and height go into
                   // the tag, and y, a and b are only recorded.
                   impressora().papel.grafico("codbar " + n(simbologia) + " x=" + n(x) + " largura=" + n(largura) +
                                                  " altura=" + n(altura),
                                              std::string(dados, static_cast<size_t>(tamanho)));
                   return kOk;
                 });
               });
}
EXPORTA int barcodePrintQR(int h, int t, int x, int y, const char *texto, int tamanho, int a, int b, int c, int nivel) {
  return chama("barcodePrintQR", args(n(h), n(t), n(x), n(y), aspas(texto), n(tamanho), n(a), n(b), n(c), n(nivel)),
               [=] {
                 return aberta(h, [=] {
                   // The text is taken as tamanho bytes; only x and the level go into the tag.
                   impressora().papel.grafico("qrcode x=" + n(x) + " nivel=" + n(nivel),
                                              std::string(texto, static_cast<size_t>(tamanho)));
                   return kOk;
                 });
               });
}
#endif  // SIMRECIBO_ESC

#ifdef SIMRECIBO_SI300
// ---- libSWSIM.so, libSI.so, libSI300DLL.so: the SI300_ functions; 1 is success, 0 a closed port ----------------
namespace {
constexpr int kOk = 1;
constexpr int kFechada = 0;
// Every SI300 call shares one printer; only an exhausted roll stops printing.
constexpr int kSemPapel = -51;  // nothing printed: the roll has run out
// Size of the caller's CMC-7 buffer that SI300_Ler_CMC7 fills.
constexpr size_t kTamCmc7 = 51;
template <typename F>
int aberta(F f) {
  return impressora().conectada ? f() : kFechada;
}
// Only the end of paper counts; low paper still prints.
bool sem_papel() { return impressora().sensor_papel == SIMRECIBO_PAPEL_FIM; }
std::string extrato(int curto, int segunda) { return "extrato sat curto=" + n(curto) + " segunda=" + n(segunda); }
}  // namespace

EXPORTA int SI300_eBuscarPortaVelocidade(void) {
  return chama("SI300_eBuscarPortaVelocidade", "", [] {
    // Opens with no port name and always succeeds.
    impressora().conectada = true;
    return kOk;
  });
}
#ifndef SIMRECIBO_SEM_ENTERFINAL
// Only recorded; a build with SIMRECIBO_SEM_ENTERFINAL lacks it.
EXPORTA int SI300_regEnterFinal(const char *v) { return chama("SI300_regEnterFinal", aspas(v), [] { return kOk; }); }
#endif
EXPORTA int SI300_fecharPorta(void) {
  return chama("SI300_fecharPorta", "", [] {
    impressora().conectada = false;
    return kOk;
  });
}
EXPORTA int SI300_ModeloImpressora(char *registro) {
  return chama("SI300_ModeloImpressora", "", [=] {
    return aberta([=] {
      // Writes at most 15 model characters plus a NUL into registro.
      std::snprintf(registro, 16, "%s", impressora().modelo.c_str());
      return kOk;
    });
  });
}
EXPORTA int SI300_rStatusGuilhotina(void) {
  // Answers without checking the port: 1 when the cutter flag is set, 0 otherwise.
  return chama("SI300_rStatusGuilhotina", "", [] { return impressora().guilhotina ? 1 : 0; });
}
EXPORTA int SI300_rConsultaStatusImpressora(int consulta, int zero, char *c) {
  return chama("SI300_rConsultaStatusImpressora", args(n(consulta), n(zero)), [=] {
    return aberta([=] {
      const simrecibo::Impressora &i = impressora();
      // Each query fills one character: 1 is always '0'; 3 is '1' at end of paper; 4, 5 and 7 are
      // '1' for cutter, open cover and open drawer; 6 is '0' only for low paper; 8 is
      // documento()'s first character. Any other query answers -2 and leaves c untouched.
      switch (consulta) {
        case 1: *c = '0'; break;
        case 3: *c = i.sensor_papel == SIMRECIBO_PAPEL_FIM ? '1' : '0'; break;
        case 4: *c = i.guilhotina ? '1' : '0'; break;
        case 5: *c = i.tampa_aberta ? '1' : '0'; break;
        case 6: *c = i.sensor_papel == SIMRECIBO_PAPEL_POUCO ? '0' : '1'; break;
        case 7: *c = i.gaveta_aberta ? '1' : '0'; break;
        case 8: *c = simrecibo::documento()[0]; break;
        default: return -2;
      }
      return kOk;
    });
  });
}
EXPORTA int SI300_iImprimirTexto(const char *texto, int tamanho) {
  return chama("SI300_iImprimirTexto", args(aspas(texto), n(tamanho)), [=] {
    return aberta([=] {
      // The paper check comes first: with the roll out, -51 is returned and tags never sees the
      // text. The length is only recorded.
      if (sem_papel()) return kSemPapel;
      return simrecibo::tags(texto) ? kOk : -2;
    });
  });
}
EXPORTA int SI300_iAcionarGaveta(void) {
  return chama("SI300_iAcionarGaveta", "", [] {
    return aberta([] {
      ++impressora().acionamentos_gaveta;
      impressora().papel.grafico("gaveta");
      return kOk;
    });
  });
}
EXPORTA int SI300_rStatusGaveta(char *c) {
  return chama("SI300_rStatusGaveta", "", [=] {
    return aberta([=] {
      *c = impressora().gaveta_aberta ? '1' : '0';
      return kOk;
    });
  });
}
EXPORTA int SI300_iImprimeQRCode_TextoDireita(const char *qr, const char *texto) {
  return chama("SI300_iImprimeQRCode_TextoDireita", args(aspas(qr), aspas(texto)), [=] {
    return aberta([=] {
      if (sem_papel()) return kSemPapel;
      // The QR code is placed before the text is parsed, so a text that tags rejects answers -2
      // with the QR already on paper.
      impressora().papel.grafico("qrcode texto a direita", qr);
      return simrecibo::tags(texto) ? kOk : -2;
    });
  });
}
EXPORTA int SI300_iImprimirXML(const char *caminho, int a, int b, int curto, int c, int d, int segunda, int e) {
  return chama("SI300_iImprimirXML",
               args(aspas(caminho), n(a), n(b), n(curto), n(c), n(d), n(segunda), n(e)), [=] {
                 return aberta([=] {
                   // An unreadable file answers -2; curto and segunda go into the tag, the other
                   // numbers only into the record.
                   if (!legivel(caminho)) return -2;
                   impressora().papel.grafico(extrato(curto, segunda), conteudo(caminho));
                   return kOk;
                 });
               });
}
EXPORTA int SI300_iImprimirXMLString(const char *xml, int a, int b, int curto, int c, int d, int segunda, int e) {
  return chama("SI300_iImprimirXMLString", args(aspas(xml), n(a), n(b), n(curto), n(c), n(d), n(segunda), n(e)), [=] {
    return aberta([=] {
      // The XML string itself is the content; there is no file to read.
      impressora().papel.grafico(extrato(curto, segunda), xml);
      return kOk;
    });
  });
}
EXPORTA int SI300_Autenticar_Doc(const char *texto) {
  return chama("SI300_Autenticar_Doc", aspas(texto), [=] {
    return aberta([=] {
      impressora().papel.grafico("autenticacao", texto);
      return kOk;
    });
  });
}
EXPORTA int SI300_iImprimeCheque(const char *layout, const char *valor, const char *favorecido, const char *cidade,
                                 const char *data, const char *texto) {
  return chama("SI300_iImprimeCheque",
               args(aspas(layout), aspas(valor), aspas(favorecido), aspas(cidade), aspas(data), aspas(texto)), [=] {
                 return aberta([=] {
                   // The layout names the cheque; fields join with '|' in the order valor,
                   // favorecido, cidade, data, texto.
                   impressora().papel.grafico("cheque " + std::string(layout), std::string(valor) + "|" +
                                                                                   favorecido + "|" + cidade + "|" +
                                                                                   data + "|" + texto);
                   return kOk;
                 });
               });
}
EXPORTA int SI300_Ler_CMC7(char *linha) {
  return chama("SI300_Ler_CMC7", "", [=] {
    return aberta([=] {
      // The library's buffer is 51 bytes: a line that fills it has no NUL after it.
      const std::string &l = impressora().cmc7;
      // A 20-character line copies 20 bytes and puts a NUL at index 20; a 60-character line copies
      // only 51 bytes and has no NUL.
      const size_t n = l.size() < kTamCmc7 ? l.size() : kTamCmc7;
      std::memcpy(linha, l.data(), n);
      if (n < kTamCmc7) linha[n] = '\0';
      return kOk;
    });
  });
}
#endif  // SIMRECIBO_SI300

#ifdef SIMRECIBO_TGCS
// ---- libtgcssuremark.so: 16-bit answers, 0 is success, 1 a closed port ------------------------------------------
namespace {
using Codigo = int16_t;
// Every answer is narrowed to 16 bits when it leaves chama.
constexpr Codigo kOk = 0;
constexpr Codigo kFechada = 1;
template <typename F>
Codigo aberta(F f) {
  return impressora().conectada ? f() : kFechada;
}
// The printer's own command bytes the layer sends: the few it knows; anything else is an error.
bool comando_tgcs(std::string_view b) {
  // The whole input has to equal one of these seven sequences exactly; two of them in one call, or
  // one with trailing bytes, is an error.
  static const char *const kConhecidos[] = {"\x1B\x74\x01", "\x1B\x31", "\x1B\x20\x02", "\x1B\x21\x02",
                                            "\x1B\x21\x00", "\x1B\x61\x01", "\x1B\x61\x00"};
  static const size_t kTamanhos[] = {3, 2, 3, 3, 3, 3, 3};
  // Seven matches the entries in both arrays.
  for (size_t i = 0; i < 7; ++i) {
    if (b == std::string_view(kConhecidos[i], kTamanhos[i])) {
      // Sequences whose second byte is 'a' set centring: a third byte of 1 centres and 0 sets the
      // text back to the left.
      if (b[1] == 'a') impressora().papel.centraliza(b[2] == 1);
      return true;
    }
  }
  // Unknown bytes are reported raw, not in hex.
  simrecibo::erro("bytes: " + std::string(b));
  return false;
}
}  // namespace

EXPORTA Codigo abrirComunicacao(void) {
  return static_cast<Codigo>(chama("abrirComunicacao", "", [] {
    impressora().conectada = true;
    // Success is the literal 0, the same value as kOk.
    return 0;
  }));
}
EXPORTA Codigo fecharComunicacao(void) {
  return static_cast<Codigo>(chama("fecharComunicacao", "", [] {
    impressora().conectada = false;
    return 0;
  }));
}
EXPORTA Codigo obterModeloImpressora(unsigned char *registro) {
  return static_cast<Codigo>(chama("obterModeloImpressora", "", [=] {
    return aberta([=] {
      // atoi takes the model's leading number and the low byte is kept: "12abc" gives 12, "300"
      // gives 44, and text with no leading digits gives 0.
      registro[0] = static_cast<unsigned char>(std::atoi(impressora().modelo.c_str()));
      return kOk;
    });
  }));
}
EXPORTA Codigo cmdDireto(const char *bytes, int tamanho, int a, int b) {
  // The bytes are rendered for the record in the same quoted, space-separated hex as elsewhere.
  std::string h;
  for (int i = 0; i < tamanho; ++i) {
    char t[4];
    std::snprintf(t, sizeof t, "%02X", static_cast<unsigned char>(bytes[i]));
    h += (i == 0 ? "" : " ") + std::string(t);
  }
  return static_cast<Codigo>(chama("cmdDireto", args("\"" + h + "\"", n(tamanho), n(a), n(b)), [=] {
    // Unknown bytes answer 2, distinct from the 1 of a closed port; a and b are only recorded.
    return aberta([=] { return comando_tgcs(std::string_view(bytes, static_cast<size_t>(tamanho))) ? kOk : 2; });
  }));
}
EXPORTA Codigo imprimirTexto(const char *texto, int tamanho) {
  return static_cast<Codigo>(chama("imprimirTexto", args(aspas(texto), n(tamanho)), [=] {
    return aberta([=] {
      // Exactly tamanho bytes are taken from texto.
      std::string t(texto, static_cast<size_t>(tamanho));
      // An expanded line is marked <n> ... </n>.
      const bool expandido = t.compare(0, 3, "<n>") == 0 && t.find("</n>") != std::string::npos;
      // Strips the leading <n> and the first </n>: "<n>TOTAL</n> 10" prints "TOTAL 10". The whole
      // text, including anything after the marker, goes in style 32.
      if (expandido) t = t.substr(3, t.find("</n>") - 3) + t.substr(t.find("</n>") + 4);
      texto_simples(t, expandido ? 32 : 0);
      return kOk;
    });
  }));
}
EXPORTA Codigo cortarPapel(int modo) {
  return static_cast<Codigo>(chama("cortarPapel", n(modo), [] {
    return aberta([] {
      // The mode is only recorded; every call makes one cut.
      impressora().papel.corta();
      return kOk;
    });
  }));
}
EXPORTA Codigo abrirGaveta(void) {
  return static_cast<Codigo>(chama("abrirGaveta", "", [] {
    return aberta([] {
      // Marks the paper but leaves acionamentos_gaveta unchanged.
      impressora().papel.grafico("gaveta");
      return kOk;
    });
  }));
}
EXPORTA Codigo verificarGaveta(unsigned char *estado) {
  return static_cast<Codigo>(chama("verificarGaveta", "", [=] {
    return aberta([=] {
      *estado = impressora().gaveta_aberta ? 1 : 0;
      return kOk;
    });
  }));
}
EXPORTA Codigo verificarPapel(unsigned char *estado) {
  return static_cast<Codigo>(chama("verificarPapel", "", [=] {
    return aberta([=] {
      const int p = impressora().sensor_papel;
      *estado = p == SIMRECIBO_PAPEL_FIM ? 3 : (p == SIMRECIBO_PAPEL_POUCO ? 1 : 0);
      return kOk;
    });
  }));
}
EXPORTA Codigo verificarDocumento(int *presente) {
  return static_cast<Codigo>(chama("verificarDocumento", "", [=] {
    return aberta([=] {
      *presente = simrecibo::documento()[0] == '1' ? 1 : 0;
      return kOk;
    });
  }));
}
EXPORTA Codigo posicionarDocumento(void) {
  // Positioning and ejecting change no state; they only need the port open.
  return static_cast<Codigo>(chama("posicionarDocumento", "", [] { return aberta([] { return kOk; }); }));
}
EXPORTA Codigo ejetarDocumento(void) {
  return static_cast<Codigo>(chama("ejetarDocumento", "", [] { return aberta([] { return kOk; }); }));
}
EXPORTA Codigo autenticarDocumento(const char *texto, int tamanho, const char *segundo, int tamanho2) {
  return static_cast<Codigo>(
      chama("autenticarDocumento", args(aspas(texto), n(tamanho), aspas(segundo), n(tamanho2)), [=] {
        return aberta([=] {
          // The first text, cut to tamanho bytes, reaches the paper; the second is only recorded.
          impressora().papel.grafico("autenticacao", std::string(texto, static_cast<size_t>(tamanho)));
          return kOk;
        });
      }));
}
EXPORTA Codigo imprimirVersoCheque(int lado, const char *texto, int tamanho, const char *, int, const char *, int) {
  return static_cast<Codigo>(chama("imprimirVersoCheque", args(n(lado), aspas(texto), n(tamanho)), [=] {
    return aberta([=] {
      // Only the side and the text are recorded; the unnamed arguments are ignored.
      impressora().papel.grafico("verso do cheque", std::string(texto, static_cast<size_t>(tamanho)));
      return kOk;
    });
  }));
}
EXPORTA Codigo imprimirCheque(int banco, int zero, const char *valor, unsigned char tv, const char *favorecido,
                              unsigned char tf, const char *cidade, unsigned char tc, const char *data,
                              const char *extra, unsigned char te, const char *, unsigned char, const char *,
                              unsigned char, const char *, unsigned char, const char *, unsigned char, const char *,
                              unsigned char) {
  return static_cast<Codigo>(chama(
      "imprimirCheque",
      args(n(banco), n(zero), aspas(valor), n(tv), aspas(favorecido), n(tf), aspas(cidade), n(tc), aspas(data),
           aspas(extra), n(te)),
      [=] {
        return aberta([=] {
          // Fields join with '|' in the order valor, favorecido, cidade, data, extra; the unnamed
          // trailing arguments and the length bytes don't affect the result.
          impressora().papel.grafico("cheque banco=" + n(banco), std::string(valor) + "|" + favorecido + "|" +
                                                                     cidade + "|" + data + "|" + extra);
          return kOk;
        });
      }));
}
EXPORTA Codigo lerCMC7(char *linha) {
  return static_cast<Codigo>(chama("lerCMC7", "", [=] {
    return aberta([=] {
      // The whole line is copied with its NUL, so linha has to hold all of it.
      std::strcpy(linha, impressora().cmc7.c_str());
      return kOk;
    });
  }));
}
EXPORTA Codigo selecionaAlturaCodigoBarras(int altura) {
  // The barcode height and width are only recorded and never used by imprimirCodigoBarras.
  return static_cast<Codigo>(
      chama("selecionaAlturaCodigoBarras", n(altura), [] { return aberta([] { return kOk; }); }));
}
EXPORTA Codigo selecionaLarguraCodigoBarras(int largura) {
  return static_cast<Codigo>(
      chama("selecionaLarguraCodigoBarras", n(largura), [] { return aberta([] { return kOk; }); }));
}
EXPORTA Codigo imprimirCodigoBarras(int tipo, const char *codigo, unsigned char tamanho) {
  return static_cast<Codigo>(chama("imprimirCodigoBarras", args(n(tipo), aspas(codigo), n(tamanho)), [=] {
    return aberta([=] {
      // Exactly tamanho bytes of codigo go into the entry, under a tag naming the type.
      impressora().papel.grafico("codbar " + n(tipo), std::string(codigo, tamanho));
      return kOk;
    });
  }));
}
EXPORTA Codigo imprimirQRcode(int a, int tamanho, int b, const char *texto, uint16_t n_texto) {
  return static_cast<Codigo>(chama("imprimirQRcode", args(n(a), n(tamanho), n(b), aspas(texto), n(n_texto)), [=] {
    return aberta([=] {
      // Exactly n_texto bytes of texto go into the entry.
      impressora().papel.grafico("qrcode tamanho=" + n(tamanho), std::string(texto, n_texto));
      return kOk;
    });
  }));
}
#endif  // SIMRECIBO_TGCS

#ifdef SIMRECIBO_DARUMA
// ---- libDarumaFramework.so: 1 is success; -4 no printer, -8 a closed port ---------------------------------------
namespace {
constexpr int kOk = 1;
constexpr int kSemImpressora = -4;
constexpr int kFechada = -8;
// Stores valor under the key as given, without needing the port open; the record shows both key
// and value.
int guarda(const char *nome, const char *chave, const char *valor) {
  return chama(nome, args(aspas(chave), aspas(valor)), [=] {
    simrecibo::chave(chave) = valor;
    return kOk;
  });
}
int guarda_dual(const char *nome, const char *chave, const char *valor) {
  // Same store under a fixed key, with only the value in the record.
  return chama(nome, aspas(valor), [=] {
    simrecibo::chave(chave) = valor;
    return kOk;
  });
}
}  // namespace

EXPORTA int eBuscarPortaVelocidade_DUAL_DarumaFramework(void) {
  return chama("eBuscarPortaVelocidade_DUAL_DarumaFramework", "", [] {
    impressora().conectada = true;
    // Opening also fills in the port and speed keys that regRetornaValorChave_DarumaFramework can
    // read back.
    simrecibo::chave("DUAL\\PortaComunicacao") = "/dev/ttyUSB0";
    simrecibo::chave("DUAL\\Velocidade") = "115200";
    return kOk;
  });
}
EXPORTA int regAlterarValor_Daruma(const char *chave, const char *valor) {
  return guarda("regAlterarValor_Daruma", chave, valor);
}
EXPORTA int regAguardarProcesso_DUAL_DarumaFramework(const char *v) {
  return guarda_dual("regAguardarProcesso_DUAL_DarumaFramework", "DUAL\\AguardarProcesso", v);
}
#ifndef SIMRECIBO_SEM_ENTERFINAL
EXPORTA int regEnterFinal_DUAL_DarumaFramework(const char *v) {
  return guarda_dual("regEnterFinal_DUAL_DarumaFramework", "DUAL\\EnterFinal", v);
}
#endif
EXPORTA int regTermica_DUAL_DarumaFramework(const char *v) {
  return guarda_dual("regTermica_DUAL_DarumaFramework", "DUAL\\Termica", v);
}
EXPORTA int regRetornaValorChave_DarumaFramework(const char *produto, const char *chave, char *valor) {
  return chama("regRetornaValorChave_DarumaFramework", args(aspas(produto), aspas(chave)), [=] {
    // The product and key are joined with a backslash: "DUAL" and "Termica" read DUAL\Termica, the
    // key regTermica_DUAL_DarumaFramework sets. At most 99 characters plus a NUL are written.
    std::snprintf(valor, 100, "%s", simrecibo::chave(std::string(produto) + "\\" + chave).c_str());
    return kOk;
  });
}
EXPORTA int rConsultaStatusImpressora_DUAL_DarumaFramework(const char *indice, const char *tipo, char *resposta) {
  return chama("rConsultaStatusImpressora_DUAL_DarumaFramework", args(aspas(indice), aspas(tipo)), [=] {
    if (!impressora().conectada) return kFechada;
    // Whatever indice and tipo ask, only the cutter flag is answered, in the first byte, with no
    // NUL after it.
    resposta[0] = impressora().guilhotina ? '1' : '0';
    return kOk;
  });
}
EXPORTA int iImprimirTexto_DUAL_DarumaFramework(const char *texto, int tamanho) {
  return chama("iImprimirTexto_DUAL_DarumaFramework", args(aspas(texto), n(tamanho)), [=] {
    if (!impressora().conectada) return kFechada;
    // The length is only recorded; text that tags rejects answers -1.
    return simrecibo::tags(texto) ? kOk : -1;
  });
}
EXPORTA int rStatusImpressora_DUAL_DarumaFramework(void) {
  return chama("rStatusImpressora_DUAL_DarumaFramework", "", [] {
    // A closed port answers -4 here rather than -8; end of paper answers -51.
    if (!impressora().conectada) return kSemImpressora;
    return impressora().sensor_papel == SIMRECIBO_PAPEL_FIM ? -51 : kOk;
  });
}
EXPORTA int rStatusGaveta_DUAL_DarumaFramework(int *estado) {
  return chama("rStatusGaveta_DUAL_DarumaFramework", "", [=] {
    if (!impressora().conectada) return kFechada;
    *estado = impressora().gaveta_aberta ? 1 : 0;
    return kOk;
  });
}
EXPORTA int iAcionarGaveta_DUAL_DarumaFramework(void) {
  return chama("iAcionarGaveta_DUAL_DarumaFramework", "", [] {
    if (!impressora().conectada) return kFechada;
    ++impressora().acionamentos_gaveta;
    impressora().papel.grafico("gaveta");
    return kOk;
  });
}
EXPORTA int iImprimirCFe_SAT_Daruma(const char *caminho, const char *forma) {
  return chama("iImprimirCFe_SAT_Daruma", args(aspas(caminho), aspas(forma)), [=] {
    if (!impressora().conectada) return kFechada;
    if (!legivel(caminho)) return -2;
    // The tag carries the value stored under SAT\ImpressaoCompleta, settable with
    // regAlterarValor_Daruma; an unreadable file answers -2 after the port check.
    impressora().papel.grafico("extrato sat " + simrecibo::chave("SAT\\ImpressaoCompleta"), conteudo(caminho));
    return kOk;
  });
}
#endif  // SIMRECIBO_DARUMA
