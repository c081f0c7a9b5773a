// The SWSIM receipt library loaded by name as the application loads it, on the simulated SI-300: a fresh device
// and the sale script with the graphics, read back as the approved page; no journal is kept; its version texts.
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "pvtest_kt7v.h"
#include "pvtest_recibo.h"
#include "pvtest_simrecibo.h"

namespace {

class VendaSwsim : public pvtest::CamadaRecibo {
 protected:
  VendaSwsim() : CamadaRecibo("libSWSIM.so") {}
};

TEST_F(VendaSwsim, TheSaleScriptPrintsTheApprovedPage) {
  SIMRECIBO_modelo("SI-300");
  std::ofstream("KT7V_SI300_EXTRATOSAT.TXT") << "\n";
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo swsim;
  ASSERT_TRUE(swsim.carrega("libpvrcpt_swsim.so.rh9")) << swsim.erro();
  // No journal to switch on: the code is one of the SAT receipt's, refused.
  EXPECT_EQ(pvtest::roda_roteiro(swsim, {{'y', "000001", 0}, {'y', "9930", 19}}), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(swsim, pvtest::roteiro_venda(56)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(swsim, pvtest::roteiro_graficos()), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/swsim/tests/venda.txt", papel()));
  // This core build keeps no journal.
  EXPECT_NE(access("ZFDET", F_OK), 0);
  EXPECT_EQ(swsim.versao_interna(), "KT7V 1.2.9");
  EXPECT_STREQ(swsim.texto_id_versao(), "KTRCB 1.2.10");
}

}  // namespace
