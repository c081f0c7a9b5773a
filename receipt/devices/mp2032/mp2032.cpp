// The MP-2032 device layer over libmp2032.so: options, the connection, the model, the classification of
// results, plain-text lines gathered in a buffer, the cut, the drawer and the sensors.
#include "mp2032.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "pvfpbase.h"
#include "pvktrcb.h"
#include "descricao.h"

namespace mp2032 {

// Runs the MP-2032 receipt layer over the vendor library. abre connects and announces the model,
// and modelo_ok then identifies the model once and prepares the block mode. Printed lines queue as
// indented plain text in estado's buffer, and descarrega sends them in one BematechTX. The cut and
// the graphics entries flush or drop that queue before sending anything that must follow the text.
// Vendor results are classified through kResultados, and failures close the port. All of this
// shares the single estado, whose chave starts at -1.
Estado estado = {{}, {"BMP1", "libmp2032.so", 20, nullptr}, false, false, {}, -1, {}, false};

namespace {

constexpr int kVariante = 95;
constexpr int kVelocidadePadrao = 9600;
constexpr int kVelocidadeUsb = 115200;
constexpr size_t kFolga = 5;
constexpr const char *const kPortas[8] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3",
                                          "/dev/ttyS4", "/dev/ttyS5", "/dev/ttyS6", "/dev/ttyS7"};
constexpr char kPreparaBloco[] = "\x1B\x33\x12\x1B\x0F";
constexpr char kGaveta[] = "\x1B\x76\x32";

// Key, name, normal and condensed columns, cutter, lines before cut, CMC-7, capabilities.
constexpr dispimp::Modelo kModelos[] = {
    {0, "MP-20 TH", 48, 60, 2, 1, 0, 0},
    {1, "MP-20 MI", 48, 60, 2, 5, 0, 2},
    {5, "MP-4000 TH", 48, 64, 2, 1, 0, 0},
    {7, "MP-4200 TH", 48, 64, 2, 1, 0, 0},
};

// 1 is OK, 0 gives 41, -1 and -3 give 43, -2 and -4 give 2, and -5 gives 29; the tests show an
// unlisted 9 giving 1177.
constexpr dispimp::Faixa kResultados[] = {
    {1, 1, KTRCB_OK}, {0, 0, 41}, {-1, -1, 43}, {-3, -3, 43}, {-2, -2, 2}, {-4, -4, 2}, {-5, -5, 29},
};

// Close callback for dispimp::classifica; FechaPorta's own result is ignored.
void fecha_na_falha() {
  int r = 0;
  chama<FnVoid>(kFechaPorta, r);
}

// An unreachable printer or a failed read counts as closed; otherwise 1 means closed unless the
// drawer option is inverted.
bool gaveta_aberta() {
  int r = 0;
  if (abre() != 0 || chama<FnVoid>(kLeStatusGaveta, r) != 0) return false;
  return estado.opcoes.inverte_gaveta ? r == 1 : r != 1;
}

}  // namespace

int classifica(int resultado) {
  return dispimp::classifica(resultado, kResultados, estado.conectada, fecha_na_falha);
}

int abre() {
  // An open connection is reused. Identification is cleared here so that a fresh connection is
  // identified again by modelo_ok.
  if (estado.conectada) return 0;
  estado.identificado = false;
  const bool usb = estado.opcoes.porta_usb;
  const char *porta = usb ? "USB" : dispimp::nome_porta(kPortas, KTRCB_pega_porta_serial());
  const int serial = estado.opcoes.veloc_dada ? estado.opcoes.veloc_serial : kVelocidadePadrao;
  // USB always runs at 115200; serial uses the given speed or 9600.
  const int velocidade = usb ? kVelocidadeUsb : serial;
  int r = 0;
  // The rate result is ignored; only IniciaPorta's binding failure is returned.
  chama<FnInt>(kTaxaSerial, r, velocidade);
  // A library that cannot be bound leaves the printer unreached: its failure is the answer.
  const int c = chama<FnTexto>(kIniciaPorta, r, porta);
  if (c != 0) return c;
  // IniciaPorta answers 1 on success; any other answer closes the port and gives 40.
  if (r != 1) {
    chama<FnVoid>(kFechaPorta, r);
    return 40;
  }
  estado.conectada = true;
  chama<FnInt>(kModeloImpressora, r, estado.opcoes.modelo);
  return 0;
}

bool modelo_ok() {
  if (estado.identificado) return true;
  // modelo_ok never opens the port, so before abre lines answer 41.
  if (!estado.conectada) return false;
  if (dispimp::identifica_modelo(kModelos, sizeof kModelos / sizeof kModelos[0], estado.opcoes.modelo, true, 58, 10,
                                 estado.modelo) != 0) {
    return false;
  }
  estado.chave = estado.opcoes.modelo;
  estado.identificado = true;
  prepara_bloco();
  return true;
}

int comando(const char *bytes, size_t n) {
  return chama_classificado<int(const char *, int)>(kComandoTx, bytes, static_cast<int>(n));
}

void prepara_bloco() { comando(kPreparaBloco, sizeof kPreparaBloco - 1); }

int descarrega() {
  // Answers 0 without sending when the buffer is empty or a flush is already running; the flag
  // stops re-entry.
  if (estado.buffer.tamanho == 0 || estado.descarregando) return 0;
  estado.descarregando = true;
  const std::string copia(estado.buffer.dados, estado.buffer.tamanho);
  int r = abre();
  if (r == 0) {
    prepara_bloco();
    int v = 0;
    r = chama<FnTexto>(kBematechTx, v, copia.c_str());
    // The buffer is emptied only on an answer of 1; any other answer keeps the text but still
    // returns 0.
    if (r == 0 && v == 1) estado.buffer.esvazia();
  }
  estado.descarregando = false;
  return r;
}

int descarrega_ou_descarta() {
  const int r = descarrega();
  // Any failure drops the queued text.
  if (r != 0) estado.buffer.esvazia();
  return r;
}

}  // namespace mp2032

const dispimp::Camada &dispimp::camada() {
  using namespace mp2032;
  static const Camada c{estado.opcoes, estado.modelo, modelo_ok, abre, kVariante, kColunasPadrao};
  return c;
}

using mp2032::estado;

extern "C" {

int DISPIMP_imprime_linha(const char *texto, int expandido) {
  if (!mp2032::modelo_ok()) return 41;
  const int colunas = estado.modelo.colunas;
  if (colunas == 0) return KTRCB_ARGUMENTO_INVALIDO;
  // Expanded lines get half the columns.
  const std::string linha = dispimp::corta_linha(texto, expandido != 0 ? colunas / 2 : colunas, false);
  // Flushes when the line plus 5 bytes of slack would pass 1023: 1000 queued plus 20 gives 1025.
  // If that flush fails, the line is dropped and the answer is still OK.
  if (estado.buffer.tamanho + linha.size() + mp2032::kFolga > mp2032::kTamBuffer - 1 &&
      mp2032::descarrega_ou_descarta() != 0) {
    return KTRCB_OK;
  }
  estado.buffer.acrescenta("   ");
  estado.buffer.linha(linha, expandido != 0, colunas);
  estado.buffer.acrescenta('\n');
  return KTRCB_OK;
}

void DISPIMP_corta(int16_t n) {
  // n > 0 only feeds n blank lines without flushing or cutting. Otherwise the model's lines before
  // cut are fed, the buffer is sent, and the cutter fires if the model has one.
  const int linhas = n > 0 ? n : DISPIMP_linhas_antes_corte();
  for (int i = 0; i < linhas; ++i) DISPIMP_imprime_linha("", 0);
  if (n > 0) return;
  mp2032::descarrega_ou_descarta();
  if (mp2032::modelo_ok() && estado.modelo.guilhotina != 0 && mp2032::abre() == 0) {
    mp2032::chama_classificado<mp2032::FnInt>(mp2032::kGuilhotina, 0);
  }
}

void DISPIMP_abre_gaveta(void) {
  if (mp2032::abre() == 0) mp2032::comando(mp2032::kGaveta, sizeof mp2032::kGaveta - 1);
}

int DISPIMP_estado_papel(void) {
  int r = 0;
  if (mp2032::abre() != 0 || mp2032::chama<mp2032::FnVoid>(mp2032::kLeStatus, r) != 0) return 0;
  // Le_Status answering 32 gives 1; an unreachable printer gives 0.
  return r == 32 ? 1 : 0;
}

int DISPIMP_byte_estado(void) {
  // Paper state picks 124 or 126, and an open drawer adds 1: 127 is both.
  return (DISPIMP_estado_papel() == 1 ? 126 : 124) | (mp2032::gaveta_aberta() ? 1 : 0);
}

int DISPIMP_imprime_extrato_sat(int codigo, const char *caminho) {
  (void)codigo;
  // Prints nothing: 2 for no path, 1 otherwise.
  return caminho == nullptr || caminho[0] == '\0' ? 2 : 1;
}

}  // extern "C"
