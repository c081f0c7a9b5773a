// A simulated printer with the application's notice and waiting hooks installed, under a faked clock that
// moves one second at every wait: the driver's fixed waits of 5 to 15 seconds pass at once.
#ifndef BEMATECH_TESTS_APLICACAO_RAPIDA_H
#define BEMATECH_TESTS_APLICACAO_RAPIDA_H

#include "simulador.h"

namespace bematest {

// Offsets in the driver's persistent block.
constexpr int kPendentes = 3425;
constexpr int kDocumento = 3965;
constexpr int kDia = 3966;

class BematechComAplicacao : public Bematech {
 protected:
  BematechComAplicacao() {
    relogio_fixo_ = true;
    ganchos_ = pvtest::kAviso | pvtest::kEscalador;
  }

  // The printer of the model with the driver's port open and its columns read, the journal cleared.
  void abre(const char *modelo) {
    sim().modelo(modelo);
    ASSERT_EQ(ECFIF_abre(), 0);
    sim().limpa_diario();
    app_->esquece();
  }

  static uint8_t *bloco() { return static_cast<uint8_t *>(ECFIF_nvmem.bloco); }
};

}  // namespace bematest

#endif
