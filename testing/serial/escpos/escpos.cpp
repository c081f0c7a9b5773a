// The ESC/POS receipt printer of the tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "pvtest_escpos.h"

namespace pvtest {

// With usb the FIFO is made owner-only and opened for reading without blocking, so the constructor
// returns before any writer opens it; porta_ then stays null.
ImpressoraEscPos::ImpressoraEscPos(const std::string &caminho, bool usb) {
  if (usb) {
    fifo_ = caminho;
    mkfifo(caminho.c_str(), 0600);
    fd_fifo_ = open(caminho.c_str(), O_RDONLY | O_NONBLOCK);
    return;
  }
  // The serial end starts with CTS, DSR and CD raised.
  porta_ = std::make_unique<pvbancada::Dispositivo>(caminho);
  porta_->linhas(TIOCM_CTS | TIOCM_DSR | TIOCM_CD);
}

ImpressoraEscPos::~ImpressoraEscPos() {
  termina();
  if (fd_fifo_ >= 0) close(fd_fifo_);
  if (!fifo_.empty()) std::remove(fifo_.c_str());
}

// Under the lock every byte is kept in recebidos_ and fed to the interpreter; a reply goes back at
// once on the serial port and is dropped on a FIFO. It always returns the whole input size.
size_t ImpressoraEscPos::recebe(const std::string &bytes) {
  std::lock_guard<std::mutex> t(trava_);
  recebidos_ += bytes;
  const std::string resposta = escpos_.recebe(bytes);
  if (!resposta.empty() && porta_) porta_->escreve_agora(resposta);
  return bytes.size();
}

// Takes up to 1 MiB from the port, or drains the FIFO until read gives 0 or -1; with nothing read
// it returns 0 and nothing is recorded.
size_t ImpressoraEscPos::atende() {
  std::string bytes;
  if (porta_) {
    bytes = porta_->le_agora(1 << 20);
  } else if (fd_fifo_ >= 0) {
    char buffer[4096];
    for (ssize_t n; (n = read(fd_fifo_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes.empty() ? 0 : recebe(bytes);
}

void ImpressoraEscPos::executa() {
  parar_ = false;
  corpo_ = std::thread([this] {
    // On serial each turn waits up to 20 ms for input and skips atende when none came; the FIFO
    // cannot be waited on here, so it sleeps 20 ms per turn.
    while (!parar_) {
      if (porta_ && !porta_->aguarda_entrada(20)) continue;
      if (!porta_) usleep(20000);
      atende();
    }
  });
}

void ImpressoraEscPos::termina() {
  parar_ = true;
  if (corpo_.joinable()) corpo_.join();
}

// DSR and CD stay high; only CTS follows alto.
void ImpressoraEscPos::cts(bool alto) { porta_->linhas(TIOCM_DSR | TIOCM_CD | (alto ? TIOCM_CTS : 0)); }

std::string ImpressoraEscPos::recebidos() const {
  std::lock_guard<std::mutex> t(trava_);
  return recebidos_;
}

std::string ImpressoraEscPos::papel() const {
  std::lock_guard<std::mutex> t(trava_);
  return papel_.como_texto();
}

}  // namespace pvtest
