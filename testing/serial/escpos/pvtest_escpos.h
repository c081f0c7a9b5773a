// An ESC/POS receipt printer for the tests: the interpreter of pvescpos.h over a paper of its own, at the far end
// of a serial port of the bench (a pseudo-terminal behind "/dev/ttyS0", with its modem lines) or of the USB
// printer device (a FIFO the test names with FW_LINUX_DEVICE=, or a plain file read afterwards). It can hold
// CTS low and stay silent.
//
// It runs a step at a time (atende): from the application's waiting hook while the library waits, and after
// each command, so that everything happens on the test's thread and its faked clock. It may also run by itself
// on a thread (executa/termina), reading no clock.
#ifndef PVTEST_ESCPOS_H
#define PVTEST_ESCPOS_H

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "pvbancada.h"
#include "pvescpos.h"
#include "pvpapel.h"

namespace pvtest {

class ImpressoraEscPos {
 public:
  // On the serial device path (CTS, DSR and CD high), or, with usb, on a FIFO made at that path.
  explicit ImpressoraEscPos(const std::string &caminho = "/dev/ttyS0", bool usb = false);
  ~ImpressoraEscPos();
  ImpressoraEscPos(const ImpressoraEscPos &) = delete;
  ImpressoraEscPos &operator=(const ImpressoraEscPos &) = delete;

  // Takes what came and answers the queries among it; the bytes taken.
  size_t atende();
  // The same on a thread of its own until termina().
  void executa();
  void termina();

  void cts(bool alto);
  pvbancada::Dispositivo *porta() { return porta_.get(); }

  // What it received, and the paper as text (pvpapel.h). Call atende() first to take what is waiting.
  std::string recebidos() const;
  std::string papel() const;
  pvpapel::EscPos &escpos() { return escpos_; }

 private:
  size_t recebe(const std::string &bytes);

  std::unique_ptr<pvbancada::Dispositivo> porta_;
  std::string fifo_;
  int fd_fifo_ = -1;
  pvpapel::Papel papel_;
  pvpapel::EscPos escpos_{papel_};
  std::string recebidos_;
  mutable std::mutex trava_;
  std::thread corpo_;
  std::atomic<bool> parar_{false};
};

}  // namespace pvtest

#endif
