// The native driver's tests: the shared serial driver fixture over the native printer (its fiscal core, the
// receipt-printer emulation, in a child process on the same faked clock), the codec "nativo" registered first.
#ifndef NATIVO_TESTS_NATIVO_TESTE_H
#define NATIVO_TESTS_NATIVO_TESTE_H

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pvfpnative.h"
#include "pvsimnativa.h"
#include "pvtest_driver_serial.h"

namespace nativotest {

// One frame the driver sent: its bytes, and the parts of it.
struct Enviado {
  std::string bruto;
  char sequencia() const { return bruto[2]; }
  int comando() const { return static_cast<unsigned char>(bruto[4]); }
  std::string argumento() const { return bruto.substr(6, bruto.size() - 7); }
};

class Nativo : public pvtest::TesteSerial {
 protected:
  Nativo() : TesteSerial("nativo", &simnativa::registra_codec) { sem_erros_ = true; }

  void mostra_falha() override {
    TesteSerial::mostra_falha();
    std::printf("TRACE %s\n", sim_ ? sim_->traco().c_str() : "");
  }

  // The printer model, read or changed under the simulator's lock.
  template <typename F>
  auto com_impressora(F f) {
    auto trava = sim().trava();
    return f(simnativa::impressora());
  }
  std::string papel() {
    return com_impressora([](simnativa::Impressora &i) { return i.papel(); });
  }

  // The frames the driver sent, in order.
  std::vector<Enviado> enviados() {
    std::vector<Enviado> v;
    const std::string host = enviado();
    for (size_t i = 0; i + 6 <= host.size();) {
      if (host[i] != 0x1B) {
        ++i;
        continue;
      }
      const size_t n = static_cast<unsigned char>(host[i + 5]) - '0';
      v.push_back({host.substr(i, 7 + n)});
      i += 7 + n;
    }
    return v;
  }
  // The commands sent as text: the command's character, then its argument ("P000102").
  std::vector<std::string> comandos() {
    std::vector<std::string> v;
    for (const Enviado &e : enviados()) v.push_back(std::string(1, static_cast<char>(e.comando())) + e.argumento());
    return v;
  }
};

// A thread that moves the faked clock a second every few milliseconds of real time, for the waits of the driver
// that call no hook (the byte sender). It writes the clock's file and reads no clock.
class RelogioCorrendo {
 public:
  explicit RelogioCorrendo(pvtest::RelogioFixo &r) : t_([this, &r] {
      while (!parar_) {
        r.avanca(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }) {}
  ~RelogioCorrendo() {
    parar_ = true;
    t_.join();
  }

 private:
  std::atomic<bool> parar_{false};
  std::thread t_;
};

}  // namespace nativotest

#endif
