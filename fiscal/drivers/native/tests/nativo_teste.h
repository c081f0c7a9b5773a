// The native driver's tests: the application harness over the driver, the native printer on port 1 of the serial
// bench (its fiscal core, the receipt-printer emulation, in a child process on the same faked clock), and a waiting
// hook that moves that clock a second whenever the printer has nothing left to do but wait.
#ifndef NATIVO_TESTS_NATIVO_TESTE_H
#define NATIVO_TESTS_NATIVO_TESTE_H

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pvbancada.h"
#include "pvfplog.h"
#include "pvfpnative.h"
#include "pvsimnativa.h"
#include "pvtest_aplicacao.h"
#include "pvtest_log_fiscal.h"
#include "pvtest_relogio.h"
#include "simecf.h"

namespace nativotest {

// One frame the driver sent: its bytes, and the parts of it.
struct Enviado {
  std::string bruto;
  char sequencia() const { return bruto[2]; }
  int comando() const { return static_cast<unsigned char>(bruto[4]); }
  std::string argumento() const { return bruto.substr(6, bruto.size() - 7); }
};

class Nativo : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(ECFLOG_path, ".");
    ECFLOG_modo = 0x03;
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    simnativa::registra_codec();
    sim_ = std::make_unique<simecf::Simulador>("nativo", "/dev/ttyS0");
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_envelope();
    app_->instala_escalador();
    app_->ao_esperar([this] {
      if (sim_->ocioso(1000)) relogio_->avanca(1);
      if (ao_esperar_) ao_esperar_();
    });
    ECFIF_veloc_serial = 11;
  }

  void TearDown() override {
    if (HasFailure()) {
      const std::string l = pvtest::texto_do_log_fiscal();
      std::printf("LOG %s\n", l.substr(l.size() > 3000 ? l.size() - 3000 : 0).c_str());
      std::printf("TRACE %s\n", sim_ ? sim_->traco().c_str() : "");
    }
    app_.reset();
    if (sim_) {
      EXPECT_THAT(sim_->erros(), ::testing::IsEmpty());
    }
    sim_.reset();
    relogio_.reset();
  }

  simecf::Simulador &sim() { return *sim_; }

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
    std::string host;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido == '>') host += t.bytes;
    }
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

  // A fault on the next frame of a command (its character, "$" for the status query).
  void falha(simecf::TipoFalha tipo, const std::string &comando, int codigo = 0, int64_t ms = 0, int vezes = 1) {
    simecf::Falha f;
    f.tipo = tipo;
    f.comando = comando;
    f.codigo = codigo;
    f.ms = ms;
    f.vezes = vezes;
    sim().falha(f);
  }

  std::unique_ptr<pvtest::RelogioFixo> relogio_;
  std::unique_ptr<simecf::Simulador> sim_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  std::function<void()> ao_esperar_;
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
