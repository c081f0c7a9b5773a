// What the core's tests share: the core's state set as a loaded image would have it (terminal 0012, COO 000123,
// movement date 18/12/24, two decimals), the recording test device, and a fixed clock.
#ifndef NUCLEO_TESTE_H
#define NUCLEO_TESTE_H

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispimp.h"
#include "nucleo.h"
#include "pvtest_dispimp.h"

namespace nucleo_teste {

// The clock stands still at the given local time (the test set runs under libfaketime).
inline void relogio_fixo(const char *momento = "2024-12-18 10:30:05") {
  std::ofstream("faketime.rc") << momento << "\n";
}

class Nucleo : public ::testing::Test {
 protected:
  void SetUp() override {
    relogio_fixo();
    ktrcb::instalacao_padrao(ktrcb::nucleo.instalacao);
    uint8_t *im = ktrcb::imagem();
    im[ktrcb::img::kNumeroEcf] = 0x00;
    im[ktrcb::img::kNumeroEcf + 1] = 0x12;
    im[ktrcb::img::kDecimais] = 2;
    const uint8_t coo[3] = {0x00, 0x01, 0x23};
    std::memcpy(im + ktrcb::img::kCoo, coo, 3);
    const uint8_t data[3] = {0x18, 0x12, 0x24};
    std::memcpy(im + ktrcb::img::kData, data, 3);
    ktrcb::copia_textos_dispositivo();
    ktrcb::jornal::nova_chave(im + ktrcb::img::kData);
  }

  static pvtest::DispositivoTeste &dispositivo() { return pvtest::dispositivo_teste(); }

  // A printed line as the test device receives it: the text padded with blanks to the width.
  static std::string linha(const std::string &texto, int largura = 48) {
    return "linha " + texto + std::string(static_cast<size_t>(largura) - texto.size(), ' ');
  }
  static std::string expandida(const std::string &texto, int largura = 24) {
    return "expandida " + texto + std::string(static_cast<size_t>(largura) - texto.size(), ' ');
  }
};

}  // namespace nucleo_teste

#endif
