// The ESC/POS layer's port: the serial layer's port with its modem lines, or the USB printer device; opening,
// sending, draining and the real-time status queries. Every wait goes through the core's wait routine, which
// keeps the serial layer polled and the application served.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "escpos.h"
#include "pvclock.h"
#include "pvserial.h"

namespace escpos {

namespace {

constexpr int kVelocidades[][2] = {{9600, 7}, {19200, 8}, {38400, 9}, {57600, 10}, {115200, 11}, {230400, 12}};
constexpr int kIndice9600 = 7;
constexpr int kDoisStops = 3;
constexpr int kSemParidade = 0;
constexpr int kOitoBits = 8;
constexpr int kPassoCtsMs = 99;
constexpr int kPrazoCtsMs = 10000;
constexpr int kPrazoEnvioMs = 10000;
constexpr int kPrazoEsvaziaMs = 30000;
constexpr int kFolgaEsvaziaMs = 10;
constexpr int kPrazoConsultaMs = 5000;
constexpr int kPassoMs = 2;
constexpr const char *kDispositivoUsb = "/dev/usb/lp0";

long long agora_ms() {
  BIOSRTC_FTIME t{};
  BIOSRTC_ftime(&t);
  return static_cast<long long>(t.segundos) * 1000 + t.milisegundos;
}

// Until pronto() holds or prazo_ms passed, pausing passo_ms between looks; what pronto() said last.
template <typename Pronto>
bool espera(Pronto pronto, int prazo_ms, int passo_ms) {
  const long long inicio = agora_ms();
  for (;;) {
    if (pronto()) return true;
    const long long t = agora_ms();
    // A clock set back ends the wait rather than stretching it.
    if (t - inicio >= prazo_ms || t < inicio) return false;
    KTRCB_espera(passo_ms);
  }
}

int indice_velocidade() {
  const int v = estado.opcoes.veloc_dada ? estado.opcoes.veloc_serial : 9600;
  for (const auto &p : kVelocidades) {
    if (p[0] == v) return p[1];
  }
  return kIndice9600;
}

// The USB device is opened without waiting (a FIFO without its reader would hold the open), then written in
// the ordinary blocking way.
bool abre_usb() {
  if (estado.usb >= 0) return true;
  const char *caminho = estado.opcoes.linux_device_dado ? estado.opcoes.linux_device : kDispositivoUsb;
  const int fd = open(caminho, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  estado.usb = fd;
  return true;
}

void abre_serial(int porta) {
  nSERIALconf(porta, indice_velocidade(), kDoisStops, kSemParidade, kOitoBits, 0);
  n_ativaSERIAL(porta);
  nSERIALreset(porta);
  nSERIALativaDTR(porta);
  nSERIALmodoRTS(porta, 0);
  nSERIALativaRTS(porta);
  nSERIALiniciaTX(porta);
  nSERIALiniciaRX(porta);
  estado.porta = porta;
}

// Queues the bytes in the serial layer's ring, serving the port while it is full, for 10 seconds at most.
void coloca_na_fila(const Bytes &b) {
  auto *p = reinterpret_cast<unsigned char *>(const_cast<char *>(b.data()));
  int falta = static_cast<int>(b.size());
  const int porta = estado.porta;
  espera([&] { return falta <= 0 || nSERIALbloco(porta, &p, &falta) != 1; }, kPrazoEnvioMs, kPassoMs);
}

}  // namespace

int porta_serial() {
  const int p = KTRCB_pega_porta_serial();
  return p >= 1 && p <= 8 ? p : 1;
}

bool abre() {
  if (estado.opcoes.porta_usb) {
    if (estado.aberta && estado.usb >= 0) return true;
    if (!abre_usb()) return false;
  } else {
    const int porta = porta_serial();
    if (estado.aberta && estado.porta == porta) return true;
    abre_serial(porta);
    if (SERIPC_nao_pode(porta) != 0) return false;
  }
  estado.aberta = true;
  estado.inicializada = false;
  estado.identificado = false;
  return true;
}

void envia(const Bytes &b) {
  if (b.empty() || !abre()) return;
  if (estado.opcoes.porta_usb) {
    const char *p = b.data();
    size_t falta = b.size();
    while (falta > 0) {
      const ssize_t n = write(estado.usb, p, falta);
      if (n > 0) {
        p += n;
        falta -= static_cast<size_t>(n);
      } else if (!(n < 0 && errno == EINTR)) {
        // The device went away: it is opened again at the next operation.
        close(estado.usb);
        estado.usb = -1;
        estado.aberta = false;
        return;
      }
    }
    return;
  }
  const int porta = estado.porta;
  // A printer that never raises CTS takes nothing: the port counts as closed and opens again next time.
  if (estado.opcoes.modelo != kChavePerto &&
      !espera([porta] { return nSERIAL_CTSativo(porta) != 0; }, kPrazoCtsMs, kPassoCtsMs)) {
    estado.aberta = false;
    return;
  }
  if (!estado.inicializada) {
    estado.inicializada = true;
    coloca_na_fila(inicializacao(estado.iniciado));
  }
  coloca_na_fila(b);
}

void esvazia() {
  if (estado.opcoes.porta_usb || !estado.aberta) return;
  const int porta = estado.porta;
  if (nSERIALstatusTX(porta) == 0) return;
  if (!espera([porta] { return nSERIALstatusTX(porta) == 0; }, kPrazoEsvaziaMs, kPassoMs)) {
    estado.aberta = false;
    return;
  }
  KTRCB_espera(kFolgaEsvaziaMs);
}

void limpa_recepcao() {
  if (!estado.opcoes.porta_usb && estado.aberta) nSERIALiniciaRX(estado.porta);
}

int consulta_estado(int n) {
  if (estado.opcoes.porta_usb || !abre()) return -1;
  limpa_recepcao();
  envia(consulta(n));
  if (!estado.aberta) return -1;
  int byte = -1;
  const int porta = estado.porta;
  espera([&] { return (byte = nSERIALleRX(porta)) >= 0; }, kPrazoConsultaMs, kPassoMs);
  return byte;
}

}  // namespace escpos
