// The Perto receipt library loaded by name as the application loads it, on the simulated printer: a fresh
// device of a PERTO PRINTER TEC and the sale script with the graphics, read back as the approved page; its
// version texts.
#include <fstream>
#include <string>
#include <vector>

#include "pvktrcb.h"
#include "pvtest_kt7v.h"
#include "pvtest_recibo.h"
#include "pvtest_simrecibo.h"

namespace {

class VendaPerto : public pvtest::CamadaRecibo {
 protected:
  VendaPerto() : CamadaRecibo("libPertoReceiptPrinter.so.1") {}
};

TEST_F(VendaPerto, TheSaleScriptPrintsTheApprovedPage) {
  std::ofstream("EMUL.INI") << "FW_MODELO_IMPRESSORA=1\n";
  pvtest::grava_instalacao_recibo();
  ASSERT_EQ(pvtest::dispositivo_novo(), 0);
  pvtest::BibliotecaRecibo perto;
  ASSERT_TRUE(perto.carrega("libpvrcpt_perto.so.rh9")) << perto.erro();
  EXPECT_EQ(pvtest::roda_roteiro(perto, pvtest::roteiro_venda(57)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(perto, pvtest::roteiro_graficos(KTRCB_NUMERO_INVALIDO)), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/perto/tests/venda.txt", papel()));
  EXPECT_EQ(perto.versao_interna(), "KT7V 2.0.16");
  EXPECT_STREQ(perto.texto_id_versao(), "KTRCB 2.0.16");
}

}  // namespace
