// The Dataregis driver's tests: the shared serial driver fixture over the simulated Dataregis printer (its codec
// registered first), the driver's log left as it is.
#ifndef DATAREGIS_TESTS_DATAREGIS_TESTE_H
#define DATAREGIS_TESTS_DATAREGIS_TESTE_H

#include <gmock/gmock.h>

#include <string>

#include "pvfpdataregis.h"
#include "pvsimdataregis.h"
#include "pvtest_conteudo.h"
#include "pvtest_driver_serial.h"

namespace dataregistest {

inline std::string arquivo(const char *nome) { return pvtest::conteudo(nome); }

class Dataregis : public pvtest::TesteSerial {
 protected:
  Dataregis() : TesteSerial("dataregis", &simdataregis::registra_codec) {
    modo_log_ = -1;
    cauda_do_log_ = 0;
  }

  std::string enviado() {
    sim().ocioso();  // the bytes still unread by the printer reach its trace
    return TesteSerial::enviado();
  }
};

}  // namespace dataregistest

#endif
