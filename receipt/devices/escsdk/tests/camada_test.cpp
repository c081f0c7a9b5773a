// The ESC SDK device layer on the simulated printer: the printer object and its port text, the start-up test,
// lines printed one by one, the classification of results, the drawer, barcodes, QR codes and the logo, and a
// missing SDK.
#include <fstream>
#include <string>
#include <vector>

#include "dispimp.h"
#include "escsdk.h"
#include "pvktrcb.h"
#include "pvtest_simrecibo.h"

namespace {

using V = std::vector<std::string>;

// Tests drive the ESC SDK receipt layer through its DISPIMP_ entries against the simulated
// printer, then check the recorded SDK calls, the simulated paper and the warnings. The fixture
// loads the simulator under the SDK's library name. Parameterised suites hold tables of port
// options, drawer failures and barcodes, and each row is named by its index. Options reach the
// layer through DISPIMP_tratou_argumento or the fixture's inicia. The last test points the layer
// at an absent library before anything opens.
class EscSdk : public pvtest::CamadaRecibo {
 protected:
  EscSdk() : CamadaRecibo("libescsdk-v1.2.3.so") {}

  // Applies each option, starts the device and keeps only the calls whose first eight characters
  // are PortOpen, so one opening compares as a one-element vector.
  static V abertura(const V &opcoes) {
    for (const std::string &o : opcoes) DISPIMP_tratou_argumento(o.c_str());
    DISPIMP_inicia();
    V v;
    for (const std::string &c : chamadas()) {
      if (c.compare(0, 8, "PortOpen") == 0) v.push_back(c);
    }
    return v;
  }
};

struct Porta {
  V opcoes;
  const char *abertura;
};

class EscSdkPortas : public EscSdk, public ::testing::WithParamInterface<Porta> {};

// Serial port 2 is set before start-up so that the serial rows open COM2.
TEST_P(EscSdkPortas, ThePortTextBySpeedAndUsb) {
  KTRCB_acerta_porta_serial(2);
  EXPECT_EQ(abertura(GetParam().opcoes), V{GetParam().abertura});
}

// No options opens at 9600, a 14400 option still opens at 9600, and 115200 passes through.
// FW_PORTA_USB switches to a USB port text, and FW_FLAGS=1 changes that text to a form with vid
// and pid.
INSTANTIATE_TEST_SUITE_P(Tabela, EscSdkPortas,
                         ::testing::Values(Porta{{}, "PortOpen(P,\"COM2,BAUDRATE_9600\")=0"},
                                           Porta{{"FW_VELOC_SERIAL=14400"}, "PortOpen(P,\"COM2,BAUDRATE_9600\")=0"},
                                           Porta{{"FW_VELOC_SERIAL=115200"}, "PortOpen(P,\"COM2,BAUDRATE_115200\")=0"},
                                           Porta{{"FW_PORTA_USB"}, "PortOpen(P,\"USB,ELGIN I9\")=0"},
                                           Porta{{"FW_PORTA_USB", "FW_FLAGS=1"},
                                                 "PortOpen(P,\"USB,I9,vid=0x20d1,pid=0x7008\")=0"}),
                         [](const ::testing::TestParamInfo<Porta> &i) { return std::to_string(i.index); });

// With these options, start-up prints a banner, a QR code and a dashed line, then cuts.
TEST_F(EscSdk, TheStartUpTestPrintsAQrCodeAndCuts) {
  inicia({"FW_PORTA_USB", "FW_FLAGS=5"});
  EXPECT_EQ(papel(), "[l=38]-- Impressora iniciando (impressao QR Code) --\n[l=38]\n#qrcode nivel=50 modulo=4: MORVATH KT7V "
                     "TESTE DE IMPRESSORA\n\n\n[l=38]----------------------------------------------\n\n\n#corte\n");
}

// PrinterCreatorS fails, so there is no printer object: the barcode answers 0, PortOpen is never
// called and a line answers 41.
TEST_F(EscSdk, WithoutAPrinterObjectThePrinterIsUnreached) {
  SIMRECIBO_falha("PrinterCreatorS", 0, 1);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "123"), 0);
  EXPECT_EQ(SIMRECIBO_chamadas("PortOpen"), 0);
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
}

// Condensed gives 58 columns. The accented line is folded to ACAO with a three-space indent and no
// trailing spaces. The expanded TOTAL is spaced out with style 3 instead of 1, and every PrintText
// is followed by FeedLine(P,1).
TEST_F(EscSdk, CondensedLinesHaveThreeBlanksAndEveryLineItsFeed) {
  inicia({"FW_IMPRIME_CONDENSADO"});
  EXPECT_EQ(DISPIMP_colunas(), 58);
  DISPIMP_imprime_linha("A\xC7\xC3O  ", 0);
  DISPIMP_imprime_linha("TOTAL", 1);
  EXPECT_EQ(chamadas(), (V{"PrintText(P,\"   ACAO\",0,1,0)=0", "FeedLine(P,1)=0",
                           "PrintText(P,\"   T O T A L \",0,3,0)=0", "FeedLine(P,1)=0"}));
  DISPIMP_corta(0);
  EXPECT_EQ(papel(), "[s=1,l=38]   ACAO\n[s=33,l=38]   T O T A L \n\n\n#corte\n");
}

// One drawer failure: the SDK result injected once, its class, and whether that class warns.
struct Classe {
  int resultado, codigo;
  bool aviso;
};

class EscSdkClasses : public EscSdk, public ::testing::WithParamInterface<Classe> {};

// Every nonzero class leads to a second OpenCashDrawer call, and only the warning rows destroy the
// printer object.
TEST_P(EscSdkClasses, AFailedDrawerIsClassifiedAndTriedOnTheOtherPin) {
  inicia({"FW_MODELO_IMPRESSORA=0"});
  SIMRECIBO_falha("OpenCashDrawer", GetParam().resultado, 1);
  DISPIMP_abre_gaveta();
  EXPECT_EQ(avisos(), GetParam().aviso ? (V{"3:ImpressoraFalhou", "0"}) : V());
  EXPECT_EQ(SIMRECIBO_chamadas("PrinterDestroy"), GetParam().aviso ? 1 : 0);
  EXPECT_EQ(SIMRECIBO_chamadas("OpenCashDrawer"), GetParam().codigo == 0 ? 1 : 2);
}

// -322, -6, -372 and -351 warn as 37, 41, 39 and 40; -331, -2 and the unlisted -77 give 83, 44 and
// 1177 without a warning.
INSTANTIATE_TEST_SUITE_P(Tabela, EscSdkClasses,
                         ::testing::Values(Classe{0, 0, false}, Classe{-322, 37, true}, Classe{-6, 41, true},
                                           Classe{-372, 39, true}, Classe{-351, 40, true}, Classe{-331, 83, false},
                                           Classe{-2, 44, false}, Classe{-77, 1177, false}),
                         [](const ::testing::TestParamInfo<Classe> &i) { return std::to_string(i.index); });

// The drawer bit stays clear until FW_FLAGS=2 (124 becomes 125), and FW_INVERTE_GAVETA clears it
// again.
TEST_F(EscSdk, TheDrawerSensorOnlyWithItsFlag) {
  inicia();
  SIMRECIBO_sensor_gaveta(1);
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
  DISPIMP_tratou_argumento("FW_FLAGS=2");
  EXPECT_EQ(DISPIMP_byte_estado(), 125);
  DISPIMP_tratou_argumento("FW_INVERTE_GAVETA");
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
  DISPIMP_tratou_argumento("FW_PAPEL=1");
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
}

struct Codbar {
  int tipo;
  std::string codigo;
  int resultado;
  const char *chamada;
};

class EscSdkCodbar : public EscSdk, public ::testing::WithParamInterface<Codbar> {};

TEST_P(EscSdkCodbar, TheDataOfABarcode) {
  inicia();
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo.c_str()), GetParam().resultado);
  const V c = chamadas();
  EXPECT_EQ(c.empty() ? "" : c[0], GetParam().chamada);
}

// Type 6 pads 1234567 to eight digits. Type 4 pads the odd-length 12345 and prefixes {C. Type 5
// wraps 123 in A. Type 2 sends twelve digits unchanged. Forty-five type-4 characters answer 0 and
// a letter in type 2 answers 1, both without an SDK call.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EscSdkCodbar,
    ::testing::Values(Codbar{6, "1234567", 1, "PrintBarCode(P,70,\"01234567\",2,50,1,0)=0"},
                      Codbar{4, "12345", 1, "PrintBarCode(P,73,\"{C012345\",2,50,1,0)=0"},
                      Codbar{5, "123", 1, "PrintBarCode(P,71,\"A123A\",2,50,1,0)=0"},
                      Codbar{2, "789100010010", 1, "PrintBarCode(P,67,\"789100010010\",2,50,1,0)=0"},
                      Codbar{4, std::string(45, '1'), 0, ""}, Codbar{2, "12A", 1, ""}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

// 2000 characters still go to a single PrintSymbol. When the SDK fails once, the QR code falls
// back to its text form and answers 1, while the barcode answers 0 and prints no text.
TEST_F(EscSdk, QrSizesAndTheTextFormWhenTheSdkFails) {
  inicia();
  const std::string longo(2000, 'Q');
  EXPECT_EQ(DISPIMP_imprime_qrcode(longo.c_str()), 1);
  EXPECT_EQ(chamadas()[0], "PrintSymbol(P,104,\"" + longo + "\",48,2,2,1)=0");
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", ""), KTRCB_NAO_SUPORTADO);
  SIMRECIBO_falha("PrintSymbol", -8, 1);
  SIMRECIBO_falha("PrintBarCode", -8, 1);
  EXPECT_EQ(DISPIMP_imprime_qrcode("QR"), 1);
  EXPECT_EQ(DISPIMP_imprime_codbar(3, "ABC"), 0);
  EXPECT_NE(papel().find("QR Code"), std::string::npos);
  EXPECT_EQ(papel().find("digo de barras"), std::string::npos);
}

// The logo answers 0 until KT7V_LOGO_C.BMP exists, then prints that file as an image.
TEST_F(EscSdk, TheLogoFromItsFile) {
  inicia();
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 0);
  std::ofstream("KT7V_LOGO_C.BMP") << "BM";
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 1);
  EXPECT_EQ(papel(), "#imagem KT7V_LOGO_C.BMP\n");
}

// With an absent library, opening answers KTRCB_ERRO_LIGACAO + 1, lines answer 41, and barcodes
// and QR codes answer 0.
TEST_F(EscSdk, WithoutTheSdkNothingOpensAndOperationsAnswerTheirFailures) {
  escsdk::estado.biblioteca.arquivo = "libescsdk_falta.so";
  EXPECT_EQ(escsdk::abre(), KTRCB_ERRO_LIGACAO + 1);
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "123"), 0);
  EXPECT_EQ(DISPIMP_imprime_qrcode("QR"), 0);
}

}  // namespace
