// The ESC library device layer on the simulated printer: the port and its type, lines after the text settings,
// the classification of results, the paper-low notice, barcodes and QR codes, and a missing library.
#include <string>
#include <vector>

#include "dispimp.h"
#include "esc.h"
#include "pvktrcb.h"
#include "pvtest_simrecibo.h"

namespace {

using V = std::vector<std::string>;

// The five settings calls as the log shows them, with handle 7 and port type 0, each answering
// 1001.
const V kAjustes = {"textSelectCharSetAndCodePage(7,0,0,0)=1001", "systemSelectPrintMode(7,0,0)=1001",
                    "textSetLineHeight(7,0,24)=1001", "textStandardModeRotate(7,0,0)=1001",
                    "textSelectFontMagnifyTimes(7,0,1,1)=1001"};

V com_ajustes(const V &depois) {
  V v = kAjustes;
  v.insert(v.end(), depois.begin(), depois.end());
  return v;
}

class Esc : public pvtest::CamadaRecibo {
 protected:
  Esc() : CamadaRecibo("libesc.so.1") {}
};

// estado.conectada is cleared by hand so that abre opens again. The third open gets handle -1 and
// answers 40.
TEST_F(Esc, OpensTheSerialPortByNumberAndUsbAs720) {
  KTRCB_acerta_porta_serial(3);
  DISPIMP_tratou_argumento("FW_VELOC_SERIAL=19200");
  EXPECT_EQ(esc::abre(), 0);
  esc::estado.conectada = false;
  DISPIMP_tratou_argumento("FW_PORTA_USB");
  EXPECT_EQ(esc::abre(), 0);
  EXPECT_EQ(chamadas(), (V{"systemOpen(\"3\",19200,8,1,0,1)=7", "systemOpen(\"720\",0,0,0,0,19)=7"}));
  SIMRECIBO_falha("systemOpen", -1, 1);
  esc::estado.conectada = false;
  EXPECT_EQ(esc::abre(), 40);
}

TEST_F(Esc, EachLineAfterTheSettingsAndItsFeed) {
  // inicia identifies the BK-C310, which has 48 columns.
  inicia();
  EXPECT_EQ(DISPIMP_colunas(), 48);
  DISPIMP_imprime_linha("A\xC7\xC3O  ", 0);
  DISPIMP_imprime_linha("", 0);
  // The empty line sends the settings and a feed, but no textPrint.
  EXPECT_EQ(chamadas(), com_ajustes({"textPrint(7,0,\"ACAO\")=1001", "systemFeedLine(7,0)=1001",
                                     kAjustes[0], kAjustes[1], kAjustes[2], kAjustes[3], kAjustes[4],
                                     "systemFeedLine(7,0)=1001"}));
  DISPIMP_corta(0);
  // Two blank lines follow: the empty line, and the one feed this model makes before the cut.
  EXPECT_EQ(papel(), "[l=24]ACAO\n\n\n#corte\n");
}

struct Classe {
  int resultado, codigo;
  bool aviso;
};

class EscClasses : public Esc, public ::testing::WithParamInterface<Classe> {};

TEST_P(EscClasses, VendorResultsIntoAnswerCodes) {
  inicia();
  EXPECT_EQ(esc::classifica(GetParam().resultado), GetParam().codigo);
  EXPECT_EQ(avisos(), GetParam().aviso ? (V{"3:ImpressoraFalhou", "0"}) : V());
  EXPECT_EQ(SIMRECIBO_chamadas("systemClose"), GetParam().aviso ? 1 : 0);
}

// 1001 answers 0. 1301 answers 41, with a notice and a close. 1103 falls in 1102–1104 and answers
// 2. 1105 answers 44, and 0 is in no range, so it answers 1177.
INSTANTIATE_TEST_SUITE_P(Tabela, EscClasses,
                         ::testing::Values(Classe{1001, 0, false}, Classe{1301, 41, true}, Classe{1103, 2, false},
                                           Classe{1105, 44, false}, Classe{0, 1177, false}),
                         [](const ::testing::TestParamInfo<Classe> &i) { return std::to_string(i.index); });

TEST_F(Esc, PaperLowIsANoticeOnly) {
  inicia();
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_POUCO);
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
  // Each query clears the notices and adds "Pouco papel", while the answers stay 0 and 124.
  EXPECT_EQ(avisos(), (V{"0", "3:Pouco papel", "0", "3:Pouco papel"}));
}

struct Codbar {
  int tipo;
  std::string codigo;
  int resultado;
  std::string chamada;  // the barcode call after the settings ("" none)
};

class EscCodbar : public Esc, public ::testing::WithParamInterface<Codbar> {};

TEST_P(EscCodbar, TheDataAndPositionOfABarcode) {
  inicia();
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo.c_str()), GetParam().resultado);
  const V c = chamadas();
  // The call at index 5 is the one after the five settings.
  EXPECT_EQ(c.size() > 5 ? c[5] : std::string(), GetParam().chamada);
}

// "1234567" is sent as 8 digits at position 11. Forty-two ones get a "{C" prefix and length 44.
// Forty-three pass the maximum and answer 0 with no call. "12" is sent as "A12A". A letter in a
// type 1 code answers 1 with no barcode call.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EscCodbar,
    ::testing::Values(Codbar{6, "1234567", 1, "barcodePrint1Dimension(7,0,\"01234567\",11,0,70,2,50,1,0,8)=1001"},
                      Codbar{4, std::string(42, '1'), 1,
                             "barcodePrint1Dimension(7,0,\"{C" + std::string(42, '1') + "\",7,0,73,2,50,1,0,44)=1001"},
                      Codbar{4, std::string(43, '1'), 0, ""}, Codbar{5, "12", 1,
                                                                   "barcodePrint1Dimension(7,0,\"A12A\",12,0,71,2,50,1,0,4)=1001"},
                      Codbar{1, "1234A", 1, ""}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

TEST_F(Esc, QrLevelSizeAndPositionByLength) {
  inicia();
  const std::string longo(2000, 'Q');
  EXPECT_EQ(DISPIMP_imprime_qrcode(longo.c_str()), 1);
  // Level 0, size 250 and position 103, as traced for 2000 characters.
  EXPECT_EQ(chamadas()[0], "barcodePrintQR(7,0,103,0,\"" + longo + "\",2000,3,0,2,0)=1001");
  // After the refusal, the text form is printed and the call still answers 1.
  SIMRECIBO_falha("barcodePrintQR", 1104, 1);
  EXPECT_EQ(DISPIMP_imprime_qrcode("QR"), 1);
  EXPECT_NE(papel().find("QR Code"), std::string::npos);
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", ""), KTRCB_NAO_SUPORTADO);
}

TEST_F(Esc, WithoutTheLibraryNothingOpens) {
  esc::estado.biblioteca.arquivo = "libesc_falta.so.1";
  // With the library missing, abre answers KTRCB_ERRO_LIGACAO + 1, lines answer 41 and barcodes
  // answer 0.
  EXPECT_EQ(esc::abre(), KTRCB_ERRO_LIGACAO + 1);
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "123"), 0);
}

}  // namespace
