// The fixture of a serial fiscal driver's tests (pvtest_driver.h): the simulated printer of a codec on port 1 of
// the serial bench ("/dev/ttyS0"), in this process and on the same faked clock, the driver at 115200 bit/s, and a
// waiting hook that moves the clock a second whenever the printer has nothing left to do but wait. The test
// program links the simulator (pvsimecf, or a codec's library over it) and preloads the bench and libfaketime.
#ifndef PVTEST_DRIVER_SERIAL_H
#define PVTEST_DRIVER_SERIAL_H

#include <gmock/gmock.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pvbancada.h"
#include "pvtest_driver.h"
#include "simecf.h"

namespace pvtest {

class TesteSerial : public TesteDeDriver {
 protected:
  // codec: the printer's protocol as the simulator names it; registra: what makes a codec kept outside the
  // simulator known to it first.
  explicit TesteSerial(const char *codec, void (*registra)() = nullptr) : codec_(codec), registra_(registra) {
    modo_log_ = 0x03;
    ganchos_ = kAviso | kEnvelope | kEscalador;
    cauda_do_log_ = 4000;
  }

  void monta() override {
    if (registra_ != nullptr) registra_();
    sim_ = std::make_unique<simecf::Simulador>(codec_, "/dev/ttyS0");
    ECFIF_veloc_serial = 11;
  }
  void desmonta() override {
    if (sim_ && sem_erros_) {
      EXPECT_THAT(sim_->erros(), ::testing::IsEmpty());
    }
    sim_.reset();
  }
  void espera() override {
    if (sim_->ocioso(1000)) relogio_->avanca(1);
    if (ao_esperar_) ao_esperar_();
  }
  void mostra_falha() override {
    TesteDeDriver::mostra_falha();
    if (!sim_) return;
    std::printf("DIARIO\n");
    for (const std::string &d : sim_->diario()) std::printf("  %s\n", d.c_str());
  }

  // The printer identified, its trace and journal and the notices forgotten.
  void pronto() {
    ASSERT_EQ(ECFIF_versao(), 0);
    sim().limpa_registros();
    app_->esquece();
  }

  simecf::Simulador &sim() { return *sim_; }
  uint8_t *bloco() { return static_cast<uint8_t *>(ECFIF_nvmem.bloco); }
  std::string texto_do_bloco(int posicao) { return reinterpret_cast<const char *>(bloco() + posicao); }

  // The bytes each way, all together.
  std::string enviado() { return trafego('>'); }
  std::string recebido() { return trafego('<'); }
  // The frames the printer decoded, as its journal names them.
  std::vector<std::string> diario() { return sim().diario(); }

  // A fault on the next frames of a command (named as the codec's journal names it).
  void falha(simecf::TipoFalha tipo, const std::string &comando, int codigo = 0, int64_t ms = 0, int vezes = 1) {
    simecf::Falha f;
    f.tipo = tipo;
    f.comando = comando;
    f.codigo = codigo;
    f.ms = ms;
    f.vezes = vezes;
    sim().falha(f);
  }
  // One with the bytes it sends (noise).
  void falha(simecf::TipoFalha tipo, const std::string &comando, int codigo, const std::string &bytes) {
    simecf::Falha f;
    f.tipo = tipo;
    f.comando = comando;
    f.codigo = codigo;
    f.bytes = bytes;
    sim().falha(f);
  }

  // The printer's state, read or changed under its lock.
  template <typename F>
  auto com_estado(F f) {
    auto trava = sim().trava();
    return f(sim().estado());
  }

  std::unique_ptr<simecf::Simulador> sim_;
  // Runs at every wait, after the clock moved.
  std::function<void()> ao_esperar_;
  // Set in a fixture's constructor: the printer's findings (frames against our drivers' rules) fail the case.
  bool sem_erros_ = false;

 private:
  std::string trafego(char sentido) {
    std::string s;
    for (const simecf::Troca &t : sim().trocas()) {
      if (t.sentido == sentido) s += t.bytes;
    }
    return s;
  }

  const char *codec_;
  void (*registra_)();
};

}  // namespace pvtest

#endif
