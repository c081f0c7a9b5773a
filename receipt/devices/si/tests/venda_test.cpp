// The SI receipt library (the 1.1.10 core with the older SI300_ layer) loaded by name on the simulated SI-2500:
// a fresh device, the sale script (its authentication on the document station), a CODE 128 code and the cut,
// read back as the approved page; no journal; its version texts.
#include <unistd.h>

#include <string>
#include <vector>

#include "pvtest_kt7v.h"
#include "pvtest_recibo.h"
#include "pvtest_simrecibo.h"

namespace {

class VendaSi : public pvtest::CamadaRecibo {
 protected:
  VendaSi() : CamadaRecibo("libSI.so") {}
};

TEST_F(VendaSi, TheSaleScriptPrintsTheApprovedPage) {
  SIMRECIBO_modelo("SI-2500");
  // The receipt's authentication: the slip is put in, then taken out.
  SIMRECIBO_documento("0 1");
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo si;
  ASSERT_TRUE(si.carrega("libpvrcpt_si.so.rh9")) << si.erro();
  // No journal to switch on: the code is one of the SAT receipt's, refused.
  EXPECT_EQ(pvtest::roda_roteiro(si, {{'y', "000001", 0}, {'y', "9930", 19}}), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(si, pvtest::roteiro_venda(56)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(si, {{'w', "0412345", 0}, {'U', "00", 0}}), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/si/tests/venda.txt", papel()));
  // This core build keeps no journal.
  EXPECT_NE(access("ZFDET", F_OK), 0);
  EXPECT_EQ(si.versao_interna(), "KT7V 1.1.10");
  EXPECT_STREQ(si.texto_id_versao(), "KTRCB 1.1.10");
}

}  // namespace
