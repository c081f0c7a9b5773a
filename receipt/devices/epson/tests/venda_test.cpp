// The Epson receipt library loaded by name as the application loads it, on the simulated printer: a fresh
// device and the sale script with the graphics, read back as the approved page; its version texts.
#include <string>
#include <vector>

#include "pvtest_kt7v.h"
#include "pvtest_recibo.h"
#include "pvtest_simrecibo.h"

namespace {

class VendaEpson : public pvtest::CamadaRecibo {
 protected:
  VendaEpson() : CamadaRecibo("libInterfaceEpsonNF.so.1") {}
};

TEST_F(VendaEpson, TheSaleScriptPrintsTheApprovedPage) {
  SIMRECIBO_modelo("_TM-T20");
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo epson;
  ASSERT_TRUE(epson.carrega("libpvrcpt_epson.so.rh9")) << epson.erro();
  EXPECT_EQ(pvtest::roda_roteiro(epson, pvtest::roteiro_venda(58)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(epson, pvtest::roteiro_graficos()), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/epson/tests/venda.txt", papel()));
  EXPECT_EQ(epson.versao_interna(), "KT7V 2.0.7");
  EXPECT_STREQ(epson.texto_id_versao(), "KTRCB 2.0.9");
}

}  // namespace
