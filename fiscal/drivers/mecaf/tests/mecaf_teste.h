// The Mecaf driver's tests: the shared serial driver fixture over the simulated Mecaf printer (its codec registered
// first), with only the application's waiting hook, the driver's log left as it is.
#ifndef MECAF_TESTS_MECAF_TESTE_H
#define MECAF_TESTS_MECAF_TESTE_H

#include <gmock/gmock.h>

#include <string>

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

}  // namespace mecaftest

#endif
