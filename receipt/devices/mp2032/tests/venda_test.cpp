// The MP-2032 receipt library loaded by name as the application loads it, on the simulated printer: a fresh
// device of an MP-4200 TH and the sale script with the graphics, read back as the approved page; its version texts.
#include <fstream>
#include <string>
#include <vector>

#include "pvktrcb.h"
#include "pvtest_kt7v.h"
#include "pvtest_recibo.h"
#include "pvtest_simrecibo.h"

namespace {

class VendaMp2032 : public pvtest::CamadaRecibo {
 protected:
  VendaMp2032() : CamadaRecibo("libmp2032.so") {}
};

TEST_F(VendaMp2032, TheSaleScriptPrintsTheApprovedPage) {
  std::ofstream("EMUL.INI") << "FW_MODELO_IMPRESSORA=7\n";
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo mp2032;
  ASSERT_TRUE(mp2032.carrega("libpvrcpt_mp2032.so.rh9")) << mp2032.erro();
  EXPECT_EQ(pvtest::roda_roteiro(mp2032, pvtest::roteiro_venda(58)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(mp2032, pvtest::roteiro_graficos(KTRCB_NUMERO_INVALIDO)), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/mp2032/tests/venda.txt", papel()));
  EXPECT_EQ(mp2032.versao_interna(), "KT7V 2.0.29");
  EXPECT_STREQ(mp2032.texto_id_versao(), "KTRCB 2.0.29");
}

}  // namespace
