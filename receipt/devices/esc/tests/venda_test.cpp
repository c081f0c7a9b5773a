// The ESC library receipt library loaded by name as the application loads it, on the simulated printer: a fresh
// device of a BK-C310 and the sale script with the graphics, read back as the approved page; its version texts.
#include <fstream>
#include <string>
#include <vector>

#include "pvktrcb.h"
#include "pvtest_kt7v.h"
#include "pvtest_recibo.h"
#include "pvtest_simrecibo.h"

namespace {

class VendaEsc : public pvtest::CamadaRecibo {
 protected:
  VendaEsc() : CamadaRecibo("libesc.so.1") {}
};

TEST_F(VendaEsc, TheSaleScriptPrintsTheApprovedPage) {
  std::ofstream("EMUL.INI") << "FW_MODELO_IMPRESSORA=0\n";
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo esc;
  ASSERT_TRUE(esc.carrega("libpvrcpt_esc.so.rh9")) << esc.erro();
  EXPECT_EQ(pvtest::roda_roteiro(esc, pvtest::roteiro_venda(48)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(esc, pvtest::roteiro_graficos(KTRCB_NUMERO_INVALIDO)), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/esc/tests/venda.txt", papel()));
  EXPECT_EQ(esc.versao_interna(), "KT7V 2.0.29");
  EXPECT_STREQ(esc.texto_id_versao(), "KTRCB 2.0.29");
}

}  // namespace
