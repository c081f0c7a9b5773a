// A fixture that puts the shared variables of the fiscal base back to their values at load.
#ifndef BASE_LIMPA_H
#define BASE_LIMPA_H

#include <gtest/gtest.h>

#include <cstring>

#include "pvecfif.h"

class BaseLimpa : public ::testing::Test {
 protected:
  void SetUp() override { reinicia(); }
  void TearDown() override { reinicia(); }

  static void reinicia() {
    ECFIF_porta_serial = 1;
    ECFIF_veloc_serial = 7;
    ECFIF_paridade = 0;
    ECFIF_modo_reducao = 0;
    ECFIF_inicio_dia_com_lx = 0;
    ECFIF_versao_firmware = 0;
    std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
    ECFIF_pfunc_aviso = nullptr;
    ECFIF_pfunc_envelope = nullptr;
    ECFIF_pfunc_assina_paf = nullptr;
    ECFCOMUM_pfunc_escalador = nullptr;
  }
};

#endif
