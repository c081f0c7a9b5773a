// The ESC SDK receipt library loaded by name as the application loads it, on the simulated printer: a fresh
// device of the i9, condensed, and the sale script with the graphics, read back as the approved page; its
// version texts.
#include <fstream>
#include <string>
#include <vector>

#include "pvktrcb.h"
#include "pvtest_kt7v.h"
#include "pvtest_recibo.h"
#include "pvtest_simrecibo.h"

namespace {

class VendaEscSdk : public pvtest::CamadaRecibo {
 protected:
  VendaEscSdk() : CamadaRecibo("libescsdk-v1.2.3.so") {}
};

TEST_F(VendaEscSdk, TheSaleScriptPrintsTheApprovedPage) {
  std::ofstream("EMUL.INI") << "FW_IMPRIME_CONDENSADO\n";
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo escsdk;
  ASSERT_TRUE(escsdk.carrega("libpvrcpt_escsdk.so.rh9")) << escsdk.erro();
  EXPECT_EQ(pvtest::roda_roteiro(escsdk, pvtest::roteiro_venda(58)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(escsdk, pvtest::roteiro_graficos(KTRCB_NUMERO_INVALIDO)), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/escsdk/tests/venda.txt", papel()));
  EXPECT_EQ(escsdk.versao_interna(), "KT7V 2.0.7");
  EXPECT_STREQ(escsdk.texto_id_versao(), "KTRCB 2.0.9");
}

}  // namespace
