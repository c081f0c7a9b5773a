// The Epson device layer over libInterfaceEpsonNF.so.1: options, the connection, the model the printer reports,
// the sensors, the drawer and the description operations.
#include "epson.h"

#include <cstdio>
#include <cstring>

#include "pvfpbase.h"
#include "pvktrcb.h"
#include "descricao.h"

namespace epson {

// Starts disconnected, unidentified and with type 0, so the graphic paths treat the printer as one
// without graphics until identifica matches a row.
Estado estado = {{}, {"ENF1", "libInterfaceEpsonNF.so.1", 25, nullptr}, false, false, {}, 0, {}, false};

namespace {

constexpr int kVariante = 92;
constexpr int kVelocidadePadrao = 9600;
constexpr int kVelocidadeUsb = 115200;
constexpr const char *const kPortas[8] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};

struct Modelo {
  const char *nome;
  int tipo;
  uint8_t colunas, guilhotina, linhas_corte, cmc7, recursos;
};
// Rows are matched against the reported name and give the type that the other files test: 1 has
// the slip station, 7 prints no graphics and 10 takes raw ESC/POS. The two ELGIN rows differ only
// in the letter's case and share type 8.
constexpr Modelo kModelos[] = {
    {"_TM-H6000IV", 1, 56, 2, 0, 1, 3}, {"_TM-T20", 2, 64, 2, 0, 0, 0},   {"_TM-T20X", 3, 64, 2, 0, 0, 0},
    {"_TM-T70II", 4, 56, 2, 0, 0, 0},   {"_TM-T81", 5, 56, 2, 0, 0, 0},   {"_TM-T88V", 6, 56, 2, 0, 0, 0},
    {"_TM-U220", 7, 40, 2, 0, 1, 0},    {"_ELGIN i9", 8, 64, 2, 1, 0, 0}, {"_ELGIN I9", 8, 64, 2, 1, 0, 0},
    {"_GP-80300", 8, 64, 2, 1, 0, 0},   {"_G250", 9, 64, 2, 0, 0, 0},     {"Perto Printer", 10, 56, 2, 0, 0, 0},
};

void avisa(const char *texto) { ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, texto); }
void limpa_aviso() { ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr); }

// The printer's model by the name it reports: 0, 39 when it reports none, 29 when no row has the name.
int identifica() {
  // A failed connection returns abre's code unchanged.
  const int a = abre();
  if (a != 0) return a;
  char nome[64] = {};
  int r = 0;
  // A failed call, or r other than 1, means the printer reported no name.
  if (chama<int(char *)>(kLeModelo, r, static_cast<char *>(nome)) != 0 || r != 1) return 39;
  for (const Modelo &m : kModelos) {
    // Both names are NUL-terminated, so a row matches only when it equals the reported name within
    // the first 32 characters.
    if (std::strncmp(nome, m.nome, kTamModelo) != 0) continue;
    dispimp::RegistroModelo &reg = estado.modelo;
    dispimp::copia(reg.nome, nome, kTamModelo);
    // The column count is capped by type. The TM-T20 (type 2, 64) and the ELGIN (type 8, 64) get
    // 58, and the TM-T88V (type 6, 56) keeps 56.
    const bool largo = m.tipo == 2 || m.tipo == 3 || m.tipo == 8 || m.tipo == 9;
    const int maximo = largo ? 58 : 56;
    reg.colunas = static_cast<uint8_t>(m.colunas > maximo ? maximo : m.colunas);
    reg.guilhotina = m.guilhotina;
    reg.linhas_corte = m.linhas_corte;
    reg.cmc7 = m.cmc7;
    reg.recursos = m.recursos;
    // estado.tipo changes only on a match. When 29 is returned, the previous type stays.
    estado.tipo = m.tipo;
    return 0;
  }
  return 29;
}

// The drawer sensor: an unreachable printer counts as an open drawer.
bool gaveta_aberta() {
  int r = 0;
  // Short-circuit: the drawer status is read only when the connection opened.
  const bool sem_resposta = abre() != 0 || chama<FnVoid>(kLeStatusGaveta, r) != 0;
  if (sem_resposta || r == 0) {
    // Closes a connection that answered 0, so the next query reopens the port.
    if (!sem_resposta) fecha();
    limpa_aviso();
    avisa("Impress. OffLine");
    return true;
  }
  // With inverte_gaveta off, r == 1 is open. With it on, 1 is closed and any other nonzero value
  // is open.
  return estado.opcoes.inverte_gaveta ? r != 1 : r == 1;
}

}  // namespace

int abre() {
  // An open connection is reused with no call to the library.
  if (estado.conectada) return 0;
  // Cleared so that modelo_ok identifies the printer again over each new connection.
  estado.identificado = false;
  int r = 0;
  if (estado.opcoes.log_biblioteca != 0) chama<int(int, const char *)>(kHabilitaLog, r, 1, "./");
  const bool usb = estado.opcoes.porta_usb;
  const char *porta = usb ? "USB" : dispimp::nome_porta(kPortas, KTRCB_pega_porta_serial());
  // USB always runs at 115200. Serial uses the configured speed, or 9600 when none is given.
  const int serial = estado.opcoes.veloc_dada ? estado.opcoes.veloc_serial : kVelocidadePadrao;
  const int velocidade = usb ? kVelocidadeUsb : serial;
  // The result of setting the rate is not checked.
  chama<int(int)>(kTaxaSerial, r, velocidade);
  const int c = chama<FnTexto>(kIniciaPorta, r, porta);
  if (c != 0) return c;
  // The call went through but the port did not open: the port is closed again and 40 is returned.
  if (r != 1) {
    chama<FnVoid>(kFechaPorta, r);
    return 40;
  }
  estado.conectada = true;
  return 0;
}

void fecha() {
  if (estado.conectada) {
    int r = 0;
    // FechaPorta is called only over an open connection. The flag is cleared either way.
    chama<FnVoid>(kFechaPorta, r);
  }
  estado.conectada = false;
}

bool modelo_ok() {
  if (estado.identificado) return true;
  // modelo_ok never opens the port. A failed identification leaves identificado false, so it is
  // retried on the next call.
  if (!estado.conectada) return false;
  estado.identificado = identifica() == 0;
  return estado.identificado;
}

}  // namespace epson

const dispimp::Camada &dispimp::camada() {
  using namespace epson;
  static const Camada c{estado.opcoes, estado.modelo, modelo_ok, abre, kVariante, kColunasPadrao};
  return c;
}

using epson::estado;

extern "C" {

void DISPIMP_texto_recursos(char *buffer, int tamanho) {
  if (buffer == nullptr || tamanho <= 0) return;
  // Only identified types outside 7 to 10 report the resources. The TM-T88V (type 6) gets
  // "1;4096", and the ELGIN (type 8) gets an empty text.
  const bool tem = epson::modelo_ok() && (estado.tipo < 7 || estado.tipo > 10);
  std::snprintf(buffer, static_cast<size_t>(tamanho), "%s", tem ? "1;4096" : "");
}

int DISPIMP_estado_papel(void) {
  const int politica = estado.opcoes.papel;
  // Policy 2 skips the sensor and always reports the paper as fine.
  if (politica == 2) return 0;
  int r = 0;
  if (epson::abre() != 0 || epson::chama<epson::FnVoid>(epson::kLeStatus, r) != 0) {
    epson::limpa_aviso();
    epson::avisa("Impress. OffLine");
    return 2;
  }
  epson::limpa_aviso();
  switch (r) {
    case 24:
      epson::avisa("ImpressoraOnLine");
      return 0;
    case 9:
      epson::avisa("Tampa aberta");
      return 2;
    case 5:
      // Under policy 1, low paper counts as no paper and shows no notice. Otherwise it is a
      // warning only.
      if (politica == 1) return 1;
      epson::avisa("Pouco papel");
      return 0;
    case 32:
      return 1;
    default:
      epson::avisa("Impress. OffLine");
      // An unknown status closes the connection, so the next query reopens it.
      epson::fecha();
      return 2;
  }
}

int DISPIMP_byte_estado(void) {
  const int papel = DISPIMP_estado_papel();
  // Paper states 0, 1 and 2 give 124, 126 and 252. The drawer sets the low bit, so no paper with
  // an open drawer gives 127.
  const int base = papel == 1 ? 126 : (papel == 2 ? 252 : 124);
  return base | (epson::gaveta_aberta() ? 1 : 0);
}

void DISPIMP_abre_gaveta(void) {
  int r = 0;
  // The drawer command is sent even when the connection failed to open.
  epson::abre();
  epson::chama<epson::FnVoid>(epson::kAcionaGaveta, r);
}

}  // extern "C"
