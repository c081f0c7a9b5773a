// The Sweda serial driver's tests: the shared serial driver fixture over the simulated Sweda printer, its clock
// moving only while nothing is in flight either way.
#ifndef SWEDASER_TESTS_SWEDASER_TESTE_H
#define SWEDASER_TESTS_SWEDASER_TESTE_H

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "pvfpswedaser.h"
#include "pvserial.h"
#include "pvtest_driver_serial.h"

namespace swedasertest {

class Sweda : public pvtest::TesteSerial {
 protected:
  Sweda() : TesteSerial("sweda") {}

  // The faked clock moves only while nothing is in flight either way.
  void espera() override {
    if (nSERIALstatusTX(ECFIF_porta_serial) > 0) return;
    if (!parado_ && sim_->ocioso(1000) && sim_->dispositivo().a_ler() == 0) relogio_->avanca(1);
    if (ao_esperar_) ao_esperar_();
  }

  // The printer of a family and model identified, its trace forgotten.
  void pronto(const char *familia = "1.15", char letra = 'J') {
    ASSERT_EQ(sim().controle(std::string("familia ") + familia + " " + letra), "ok");
    ECFIF_versao_firmware = 0;
    std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    sim().limpa_registros();
    app_->esquece();
  }

  // The frames the driver sent, in order, without ESC and ".".
  std::vector<std::string> enviados() {
    std::vector<std::string> v;
    const std::string tudo = enviado();
    for (size_t i = 0; i < tudo.size();) {
      const size_t fim = tudo.find('}', i);
      if (fim == std::string::npos) break;
      const size_t inicio = tudo.rfind("\x1b.", fim);
      if (inicio != std::string::npos && inicio >= i) v.push_back(tudo.substr(inicio + 2, fim - inicio - 2));
      i = fim + 1;
    }
    return v;
  }
  // The arguments of the frames of one command the driver sent, in order.
  std::vector<std::string> argumentos(const std::string &comando) {
    std::vector<std::string> v;
    for (const std::string &q : enviados()) {
      if (q.compare(0, 2, comando) == 0) v.push_back(q.substr(2));
    }
    return v;
  }
  // The commands the printer took (the journal's names).
  std::vector<std::string> comandos() {
    std::vector<std::string> v;
    for (const std::string &d : sim().diario()) v.push_back(d.substr(0, d.find('(')));
    return v;
  }

  // Set by a test: the clock stands even when the printer is idle.
  bool parado_ = false;
};

}  // namespace swedasertest

#endif
