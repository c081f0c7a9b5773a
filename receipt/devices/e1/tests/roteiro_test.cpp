// The sale script that every receipt-printer library runs, on this one loaded by name as the application loads
// it: a fresh device made as an installation makes it, then the day on the simulated E1.
#include "emulacao_teste.h"
#include "pvtest_recibo.h"

namespace {

using emulacao_teste::Emulacao;

TEST_F(Emulacao, TheSaleScriptRunsOnAFreshDevice) {
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo e1;
  ASSERT_TRUE(e1.carrega("libpvrcpt_e1.so.rh9")) << e1.erro();
  EXPECT_EQ(pvtest::roda_roteiro(e1, pvtest::roteiro_venda(58)), std::vector<std::string>{});
  const std::string p = papel();
  EXPECT_NE(p.find("C U P O M"), std::string::npos) << p;
  EXPECT_NE(p.find("#codbar"), std::string::npos) << p;
  EXPECT_NE(p.find("#qrcode"), std::string::npos) << p;
  EXPECT_NE(p.find("F I M   D E   D I A"), std::string::npos) << p;
}

}  // namespace
