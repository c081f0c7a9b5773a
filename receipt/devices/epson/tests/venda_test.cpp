// The Epson receipt library loaded by name as the application loads it, on the simulated printer: a fresh
// device and the sale script with the graphics, read back as the approved page; its version texts; and beside
// the MP-2032 library in one process, each on its own device and vendor library.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "pvktrcb.h"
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
  // The journal switched on.
  EXPECT_EQ(pvtest::roda_roteiro(epson, {{'y', "000001", 0}, {'y', "9930", 0}}), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(epson, pvtest::roteiro_venda(58)), std::vector<std::string>{});
  EXPECT_EQ(pvtest::roda_roteiro(epson, pvtest::roteiro_graficos()), std::vector<std::string>{});
  EXPECT_EQ(papel(), pvtest::pagina_aprovada("receipt/devices/epson/tests/venda.txt", papel()));
  // The day's journal.
  EXPECT_EQ(access("ZFDET", F_OK), 0);
  EXPECT_EQ(epson.versao_interna(), "KT7V 2.0.7");
  EXPECT_STREQ(epson.texto_id_versao(), "KTRCB 2.0.9");
}

TEST_F(VendaEpson, BesideAnotherVendorLibraryEachDrivesItsOwnDeviceAndPrinter) {
  ASSERT_TRUE(pvtest::carrega_fornecedor("libmp2032.so")) << dlerror();
  SIMRECIBO_modelo("_TM-T20");
  char atual[4096];
  ASSERT_NE(getcwd(atual, sizeof atual), nullptr);
  for (const char *d : {"epson", "mp2032"}) ASSERT_EQ(mkdir(d, 0755), 0);
  std::ofstream("EMUL.INI") << "FW_MODELO_IMPRESSORA=7\n";
  pvtest::BibliotecaRecibo epson;
  pvtest::BibliotecaRecibo mp2032;
  ASSERT_TRUE(epson.carrega("libpvrcpt_epson.so.rh9")) << epson.erro();
  ASSERT_TRUE(mp2032.carrega("libpvrcpt_mp2032.so.rh9")) << mp2032.erro();
  // Each reads "REDIREC.CFG" at its first command: the file names each its folder then.
  std::ofstream("REDIREC.CFG") << "LINUX.PATH_SIMULADOR=" << atual << "/epson\n";
  EXPECT_EQ(epson.executa(KTRCB_MODO_2).codigo, KTRCB_OK);
  std::ofstream("REDIREC.CFG") << "LINUX.PATH_SIMULADOR=" << atual << "/mp2032\n";
  EXPECT_EQ(mp2032.executa(KTRCB_MODO_2).codigo, KTRCB_OK);
  SIMRECIBO_limpa_diario();
  EXPECT_EQ(epson.executa('!', "LINHA DA EPSON").codigo, KTRCB_OK);
  EXPECT_EQ(mp2032.executa('!', "LINHA DA MP-2032").codigo, KTRCB_OK);
  EXPECT_EQ(epson.executa('U', "00").codigo, KTRCB_OK);
  EXPECT_EQ(mp2032.executa('U', "00").codigo, KTRCB_OK);
  const std::vector<std::string> tags = textos("ImprimeTextoTag");
  const std::vector<std::string> blocos = textos("BematechTX");
  ASSERT_EQ(tags.size(), 1u);
  ASSERT_EQ(blocos.size(), 1u);
  EXPECT_NE(tags[0].find("LINHA DA EPSON"), std::string::npos);
  EXPECT_EQ(tags[0].find("MP-2032"), std::string::npos);
  EXPECT_NE(blocos[0].find("LINHA DA MP-2032"), std::string::npos);
  EXPECT_EQ(blocos[0].find("EPSON"), std::string::npos);
  EXPECT_EQ(epson.versao_interna(), "KT7V 2.0.7");
  EXPECT_EQ(mp2032.versao_interna(), "KT7V 2.0.29");
  EXPECT_STREQ(epson.texto_id_versao(), "KTRCB 2.0.9");
  EXPECT_STREQ(mp2032.texto_id_versao(), "KTRCB 2.0.29");
}

}  // namespace
