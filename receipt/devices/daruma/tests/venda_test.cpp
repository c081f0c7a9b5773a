// The Daruma receipt library loaded by name as the application loads it, on the simulated printer: a fresh
// device of a DR800 and the sale script with the graphics, read back as the approved page; its version texts.
#include <fstream>
#include <string>
#include <vector>

#include "pvtest_kt7v.h"
#include "pvtest_recibo.h"
#include "pvtest_simrecibo.h"

namespace {

class VendaDaruma : public pvtest::CamadaRecibo {
 protected:
  VendaDaruma() : CamadaRecibo("libDarumaFramework.so") {}
};

TEST_F(VendaDaruma, TheSaleScriptPrintsTheApprovedPage) {
  std::ofstream("EMUL.INI") << "FW_MODELO_IMPRESSORA=1\n";
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo daruma;
  ASSERT_TRUE(daruma.carrega("libpvrcpt_daruma.so.rh9")) << daruma.erro();
  EXPECT_EQ(pvtest::roda_roteiro(daruma, pvtest::roteiro_venda(58)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(daruma, pvtest::roteiro_graficos()), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/daruma/tests/venda.txt", papel()));
  EXPECT_EQ(daruma.versao_interna(), "KT7V 2.0.11");
  EXPECT_STREQ(daruma.texto_id_versao(), "KTRCB 2.0.11");
}

}  // namespace
