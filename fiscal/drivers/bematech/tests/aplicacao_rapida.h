// A simulated printer with the application's notice and waiting hooks installed, under a faked clock that
// moves one second at every wait: the driver's fixed waits of 5 to 15 seconds pass at once.
#ifndef BEMATECH_TESTS_APLICACAO_RAPIDA_H
#define BEMATECH_TESTS_APLICACAO_RAPIDA_H

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pvtest_aplicacao.h"
#include "pvtest_relogio.h"
#include "simulador.h"

namespace bematest {

// Offsets in the driver's persistent block.
constexpr int kPendentes = 3425;
constexpr int kDocumento = 3965;
constexpr int kDia = 3966;

class BematechComAplicacao : public Bematech {
 protected:
  void SetUp() override {
    Bematech::SetUp();
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_aviso();
    app_->instala_escalador();
    relogio_ = pvtest::RelogioFixo(2026, 12, 10, 9, 30, 0);  // 10 December 2026, 09:30 local time
    app_->ao_esperar([this] { relogio_.avanca(); });
  }

  void TearDown() override {
    app_.reset();
    std::remove("faketime.rc");
  }

  // The printer of the model with the driver's port open and its columns read, the journal cleared.
  void abre(const char *modelo) {
    sim().modelo(modelo);
    ASSERT_EQ(ECFIF_abre(), 0);
    sim().limpa_diario();
    app_->esquece();
  }

  static uint8_t *bloco() { return static_cast<uint8_t *>(ECFIF_nvmem.bloco); }

  // The notices as "code" or "code:text", in order.
  std::vector<std::string> avisos() const { return app_->avisos_em_texto(); }

  int segundos_esperados() const { return relogio_.passados(); }

  std::unique_ptr<pvtest::Aplicacao> app_;

 private:
  pvtest::RelogioFixo relogio_{2026, 12, 10, 9, 30, 0};
};

}  // namespace bematest

#endif
