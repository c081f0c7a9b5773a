// The TGCS receipt library (the 1.1.10 core with the SureMark layer) loaded by name on the simulated SureMark
// with a document station: a fresh device, the sale script (its authentication on the document station), a
// CODE 128 code and the cut, read back as the approved page; no journal; its version texts.
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "pvtest_kt7v.h"
#include "pvtest_recibo.h"
#include "pvtest_simrecibo.h"

namespace {

class VendaTgcs : public pvtest::CamadaRecibo {
 protected:
  VendaTgcs() : CamadaRecibo("libtgcssuremark.so") {}
};

TEST_F(VendaTgcs, TheSaleScriptPrintsTheApprovedPage) {
  SIMRECIBO_modelo("158");
  std::ofstream("EMUL.INI") << "FW_IMPRIME_CONDENSADO\n";
  std::ofstream("checkLayouts.xml") << "<layouts/>";
  // The receipt's authentication: the slip is put in, then taken out.
  SIMRECIBO_documento("1 0");
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo tgcs;
  ASSERT_TRUE(tgcs.carrega("libpvrcpt_tgcs.so.rh9")) << tgcs.erro();
  // No journal to switch on: the code is one of the SAT receipt's, refused.
  EXPECT_EQ(pvtest::roda_roteiro(tgcs, {{'y', "000001", 0}, {'y', "9930", 19}}), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(tgcs, pvtest::roteiro_venda(56)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(tgcs, {{'w', "0412345", 0}, {'U', "00", 0}}), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/tgcs/tests/venda.txt", papel()));
  // This core build keeps no journal.
  EXPECT_NE(access("ZFDET", F_OK), 0);
  EXPECT_EQ(tgcs.versao_interna(), "KT7V 1.1.10");
  EXPECT_STREQ(tgcs.texto_id_versao(), "KTRCB 1.1.10");
}

}  // namespace
