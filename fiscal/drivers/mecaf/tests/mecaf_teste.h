// The Mecaf driver's tests: the shared serial driver fixture over the simulated Mecaf printer (its codec registered
// first), with only the application's waiting hook, the driver's log left as it is.
#ifndef MECAF_TESTS_MECAF_TESTE_H
#define MECAF_TESTS_MECAF_TESTE_H

#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "pvfpbase.h"
#include "pvfpmecaf.h"
#include "pvsimmecaf.h"
#include "pvtest_driver_serial.h"

namespace mecaftest {

class Mecaf : public pvtest::TesteSerial {
 protected:
  Mecaf() : TesteSerial("mecaf", &simmecaf::registra_codec) {
    modo_log_ = -1;
    ganchos_ = pvtest::kEscalador;
    cauda_do_log_ = 0;
  }

  std::string enviado() {
    sim().ocioso();
    return TesteSerial::enviado();
  }
};

// The same with the printer of version 1.00 (FCP-500) identified and its configuration read.
class MecafConfigurada : public Mecaf {
 protected:
  void SetUp() override {
    Mecaf::SetUp();
    std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
    simmecaf::define_versao("100M");
    simmecaf::define_parametro(47, "FCP-500");
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  }
};

}  // namespace mecaftest

#endif
