// Every receipt-printer library loaded by name as the application loads it, on its simulated printer: the
// answer each gives to the information query of barcode capability (query 100 of command 'P'), for the type of
// "TIPO_CODBAR=" (0), each of the six types and one beyond them; and for some, on a printer that cannot be reached.
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pvktrcb.h"
#include "pvtest_aplicacao.h"
#include "pvtest_recibo.h"
#include "pvtest_relogio.h"
#include "simrecibo.h"

namespace {

struct Biblioteca {
  const char *nome;
  const char *arquivo;     // the emulation library
  const char *fornecedor;  // its simulated vendor library, below the stand-ins' folder (null: none)
  const char *modelo;      // the model the simulated printer names ("" none)
  const char *emul_ini;
  std::vector<std::string> respostas;  // types 0 to 7
  // The vendor's opening call that fails on every try, and what it answers (null: the printer is there).
  const char *abertura_falha = nullptr;
  int resultado_falha = 0;
};

class Bibliotecas : public ::testing::TestWithParam<Biblioteca> {};

TEST_P(Bibliotecas, TheBarcodeCapabilityAnswer) {
  const Biblioteca &b = GetParam();
  if (b.fornecedor != nullptr) {
    const char *d = std::getenv("PV_STAND_IN_DIR");
    const std::string caminho = std::string(d != nullptr ? d : ".") + "/" + b.fornecedor;
    ASSERT_NE(dlopen(caminho.c_str(), RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
  }
  SIMRECIBO_reinicia();
  SIMRECIBO_modelo(b.modelo);
  if (b.abertura_falha != nullptr) SIMRECIBO_falha(b.abertura_falha, b.resultado_falha, 1000);
  pvtest::Aplicacao app;
  app.instala_aviso();
  app.instala_escalador();
  // A library's waits move the clock, a second at a time.
  pvtest::RelogioFixo relogio{2024, 12, 18, 10, 30, 0};
  app.ao_esperar([&relogio] { relogio.avanca(); });
  std::ofstream("EMUL.INI") << b.emul_ini;
  pvtest::grava_instalacao_recibo();
  pvtest::BibliotecaRecibo recibo;
  ASSERT_TRUE(recibo.carrega(b.arquivo)) << recibo.erro();
  EXPECT_EQ(recibo.executa(KTRCB_MODO_2).codigo, KTRCB_OK);
  std::vector<std::string> respostas;
  for (int tipo = 0; tipo <= 7; ++tipo) {
    const pvtest::RespostaRecibo r = recibo.executa('P', "0100B0" + std::to_string(tipo));
    respostas.push_back(r.codigo == KTRCB_OK ? r.bytes.c_str() : "code " + std::to_string(r.codigo));
  }
  EXPECT_EQ(respostas, b.respostas);
}

using V = std::vector<std::string>;
const V kNenhum(8, "22");

INSTANTIATE_TEST_SUITE_P(
    Tabela, Bibliotecas,
    ::testing::Values(
        // Its own answer: 0 for a type the model prints.
        Biblioteca{"E1", "libpvrcpt_e1.so.rh9", "libE1_Impressora.so.01", "", "",
                   {"22", "0", "0", "0", "0", "0", "0", "22"}},
        Biblioteca{"Epson", "libpvrcpt_epson.so.rh9", "recibo/libInterfaceEpsonNF.so.1", "_TM-T20", "",
                   {"22", "7", "12", "15", "44", "20", "30", "22"}},
        Biblioteca{"Daruma", "libpvrcpt_daruma.so.rh9", "recibo/libDarumaFramework.so", "", "",
                   {"22", "7", "12", "15", "44", "20", "30", "22"}},
        Biblioteca{"EscPos", "libpvrcpt_escpos.so.rh9", nullptr, "",
                   "FW_PORTA_USB\nFW_LINUX_DEVICE=impressora.usb\nFW_MODELO_IMPRESSORA=3\n",
                   {"22", "7", "12", "15", "44", "20", "30", "22"}},
        Biblioteca{"Mp2032", "libpvrcpt_mp2032.so.rh9", "recibo/libmp2032.so", "", "",
                   {"22", "7", "12", "15", "44", "20", "30", "22"}},
        Biblioteca{"EscSdk", "libpvrcpt_escsdk.so.rh9", "recibo/libescsdk-v1.2.3.so", "", "",
                   {"22", "8", "13", "15", "44", "20", "30", "22"}},
        Biblioteca{"Perto", "libpvrcpt_perto.so.rh9", "recibo/libPertoReceiptPrinter.so.1", "", "",
                   {"22", "8", "13", "15", "44", "20", "30", "22"}},
        Biblioteca{"Esc", "libpvrcpt_esc.so.rh9", "recibo/libesc.so.1", "", "",
                   {"22", "8", "13", "15", "42", "20", "30", "22"}},
        // The type of TIPO_CODBAR= where the query names none.
        Biblioteca{"EscTipoPadrao", "libpvrcpt_esc.so.rh9", "recibo/libesc.so.1", "", "FW_TIPO_CODBAR=4\n",
                   {"42", "8", "13", "15", "42", "20", "30", "22"}},
        // A printer that cannot be reached prints no type.
        Biblioteca{"EscSemImpressora", "libpvrcpt_esc.so.rh9", "recibo/libesc.so.1", "", "", kNenhum, "systemOpen", -1},
        Biblioteca{"EscSdkSemObjeto", "libpvrcpt_escsdk.so.rh9", "recibo/libescsdk-v1.2.3.so", "", "", kNenhum,
                   "PrinterCreatorS", 0},
        Biblioteca{"EscSdkPortaFechada", "libpvrcpt_escsdk.so.rh9", "recibo/libescsdk-v1.2.3.so", "", "", kNenhum,
                   "PortOpen", -351},
        Biblioteca{"Swsim", "libpvrcpt_swsim.so.rh9", "recibo/libSWSIM.so", "SI-300", "", kNenhum},
        Biblioteca{"Si", "libpvrcpt_si.so.rh9", "recibo/libSI.so", "SI-300", "",
                   {"22", "7", "12", "15", "44", "20", "30", "22"}},
        Biblioteca{"Tgcs", "libpvrcpt_tgcs.so.rh9", "recibo/libtgcssuremark.so", "158", "", kNenhum},
        Biblioteca{"Spool", "libpvrcpt_spool.so.rh9", nullptr, "", "", kNenhum},
        Biblioteca{"Si300", "libpvrcpt_si300.so.rh9", "recibo/libSI300DLL.so", "SI-300", "", kNenhum}),
    [](const ::testing::TestParamInfo<Biblioteca> &i) { return std::string(i.param.nome); });

}  // namespace
