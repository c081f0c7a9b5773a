// The SI-300 receipt library loaded by name as the application loads it, on the simulated SI-300: a fresh device
// and the sale script with the graphics, read back as the approved page; its version texts.
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "pvtest_kt7v.h"
#include "pvtest_recibo.h"
#include "pvtest_simrecibo.h"

namespace {

class VendaSi300 : public pvtest::CamadaRecibo {
 protected:
  VendaSi300() : CamadaRecibo("libSI300DLL.so") {}
};

TEST_F(VendaSi300, TheSaleScriptPrintsTheApprovedPage) {
  std::ofstream("KT7V_SI300_EXTRATOSAT.TXT") << "\n";
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo si300;
  ASSERT_TRUE(si300.carrega("libpvrcpt_si300.so.rh9")) << si300.erro();
  EXPECT_EQ(pvtest::roda_roteiro(si300, pvtest::roteiro_venda(56)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(si300, pvtest::roteiro_graficos()), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/si300/tests/venda.txt", papel()));
  EXPECT_EQ(si300.versao_interna(), "KT7V 2.0.7");
  EXPECT_STREQ(si300.texto_id_versao(), "KTRCB 2.0.9");
}

}  // namespace
