// The Perto device layer on the simulated printer: device names, plain-text blocks by font and print call, the
// classification of results, the paper sensor, barcodes (as ITF), QR codes and the logo, and a missing library.
#include <fstream>
#include <string>
#include <vector>

#include "dispimp.h"
#include "perto.h"
#include "pvktrcb.h"
#include "pvtest_simrecibo.h"

namespace {

using V = std::vector<std::string>;

// Loads the simulated printer under the vendor library's file name.
class Perto : public pvtest::CamadaRecibo {
 protected:
  Perto() : CamadaRecibo("libPertoReceiptPrinter.so.1") {}
};

// The options passed to the layer before opening, and the open call expected from them.
struct Nome {
  V opcoes;
  const char *abertura;
};

class PertoNomes : public Perto, public ::testing::WithParamInterface<Nome> {};

TEST_P(PertoNomes, TheDeviceNameByFlagModelAndUsb) {
  // Each option goes through DISPIMP_tratou_argumento before abre; a successful open then makes
  // exactly the open, reset and table calls.
  for (const std::string &o : GetParam().opcoes) DISPIMP_tratou_argumento(o.c_str());
  EXPECT_EQ(perto::abre(), 0);
  EXPECT_EQ(chamadas(), (V{GetParam().abertura, "PTR_Reset(P)=0", "PTR_SetTable(P,0)=0"}));
}

// Flag 1 alone keeps the "Serv" names; only flag 1 with model 1 gives the "PTR" names, and
// FW_PORTA_USB picks USB in both.
INSTANTIATE_TEST_SUITE_P(Tabela, PertoNomes,
                         ::testing::Values(Nome{{}, "PTR_Open(\"ServSerial\")=0"},
                                           Nome{{"FW_PORTA_USB"}, "PTR_Open(\"ServUSB\")=0"},
                                           Nome{{"FW_FLAGS=1"}, "PTR_Open(\"ServSerial\")=0"},
                                           Nome{{"FW_FLAGS=1", "FW_MODELO_IMPRESSORA=1"}, "PTR_Open(\"PTRSERIAL\")=0"},
                                           Nome{{"FW_FLAGS=1", "FW_MODELO_IMPRESSORA=1", "FW_PORTA_USB"},
                                                "PTR_Open(\"PTRUSB\")=0"}),
                         [](const ::testing::TestParamInfo<Nome> &i) { return std::to_string(i.index); });

// Without flag 1 the block is condensed at 57 columns, font 1, with no line feed call, and goes
// out in one PrintBuffer call. The accented line loses its accents and trailing blanks, and the
// expanded line is spaced, for 16 bytes in all.
TEST_F(Perto, WithoutFlag1TheCondensedBlockGoesThroughPrintBuffer) {
  inicia();
  EXPECT_EQ(DISPIMP_colunas(), 57);
  DISPIMP_imprime_linha("A\xC7\xC3O  ", 0);
  DISPIMP_imprime_linha("TOTAL", 1);
  perto::descarrega();
  EXPECT_EQ(chamadas(), (V{"PTR_SetAlign(P,0)=0", "PTR_SetFont(P,1)=0",
                           "PTR_PrintBuffer(P,\"ACAO\\nT O T A L \\n\",16)=0"}));
}

// With flag 1 the 60 characters are cut to 48, so SetText gets 49 bytes with the newline;
// DISPIMP_corta(0) flushes the block before the eject.
TEST_F(Perto, WithFlag1TheNormalBlockGoesThroughSetTextAndExecPrint) {
  inicia({"FW_FLAGS=1"});
  EXPECT_EQ(DISPIMP_colunas(), 48);
  DISPIMP_imprime_linha(std::string(60, 'x').c_str(), 0);
  DISPIMP_corta(0);
  EXPECT_EQ(chamadas(), (V{"PTR_SetAlign(P,0)=0", "PTR_SetLineFeed(P,16)=0", "PTR_SetFont(P,1)=0",
                           "PTR_SetText(P,\"" + std::string(48, 'x') + "\\n\",49)=0", "PTR_ExecPrint(P)=0",
                           "PTR_Eject(P)=0"}));
  EXPECT_EQ(papel(), "[s=101,l=16]" + std::string(48, 'x') + "\n#corte\n");
}

// A vendor result, the answer code expected and whether the failure warning and a close are
// expected.
struct Classe {
  int resultado, codigo;
  bool aviso;
};

class PertoClasses : public Perto, public ::testing::WithParamInterface<Classe> {};

TEST_P(PertoClasses, VendorResultsIntoAnswerCodes) {
  inicia();
  EXPECT_EQ(perto::classifica(GetParam().resultado), GetParam().codigo);
  // The warning and the close are expected together, and for no other result.
  EXPECT_EQ(avisos(), GetParam().aviso ? (V{"3:ImpressoraFalhou", "0"}) : V());
  EXPECT_EQ(SIMRECIBO_chamadas("PTR_Close"), GetParam().aviso ? 1 : 0);
}

// -40003 lies inside -40005..-40001 and gives 41; -1 lies in no range and gives 1177.
INSTANTIATE_TEST_SUITE_P(Tabela, PertoClasses,
                         ::testing::Values(Classe{0, 0, false}, Classe{-90010, 41, true}, Classe{-40003, 41, true},
                                           Classe{-40012, 37, true}, Classe{-50004, 34, false},
                                           Classe{-50001, 15, false}, Classe{-20006, 2, false},
                                           Classe{-20003, 83, false}, Classe{-1, 1177, false}),
                         [](const ::testing::TestParamInfo<Classe> &i) { return std::to_string(i.index); });

// Low paper gives 0 with a warning under the default policy, counts as out under FW_PAPEL=1 (state
// byte 126), and FW_PAPEL=2 gives 0 even at the end of the paper.
TEST_F(Perto, ThePaperLowBitCountsAsOutWithPapel1) {
  inicia();
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_POUCO);
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
  EXPECT_EQ(avisos(), (V{"0", "3:Pouco papel"}));
  DISPIMP_tratou_argumento("FW_PAPEL=1");
  EXPECT_EQ(DISPIMP_byte_estado(), 126);
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_FIM);
  DISPIMP_tratou_argumento("FW_PAPEL=2");
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
}

struct Codbar {
  int tipo;
  std::string codigo;
  int resultado;
  V chamadas;
};

class PertoCodbar : public Perto, public ::testing::WithParamInterface<Codbar> {};

TEST_P(PertoCodbar, TheLibraryCallsOfABarcode) {
  inicia();
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo.c_str()), GetParam().resultado);
  EXPECT_EQ(chamadas(), GetParam().chamadas);
}

// Type 4 is printed as type 6, padded to "012345" with symbology 49; EAN-13 gets width 3; letters
// are refused with 1 and 31 digits with 0, both with no library call.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PertoCodbar,
    ::testing::Values(Codbar{4, "12345", 1, {"PTR_SetAlign(P,1)=0", "PTR_PrintBarcode(P,\"012345\",64,2,49,0)=0"}},
                      Codbar{2, "7891000100103", 1,
                             {"PTR_SetAlign(P,1)=0", "PTR_PrintBarcode(P,\"7891000100103\",64,3,48,0)=0"}},
                      Codbar{4, "ABC", 1, {}}, Codbar{6, std::string(31, '1'), 0, {}}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

// The failing barcode call, and the type-0 code with FW_TIPO_CODBAR=3, both reach the paper as
// text once the buffer is flushed.
TEST_F(Perto, ABarcodeThatDidNotPrintComesInTheTextForm) {
  inicia({"FW_TIPO_CODBAR=3"});
  SIMRECIBO_falha("PTR_PrintBarcode", -20001, 1);
  EXPECT_EQ(DISPIMP_imprime_codbar(6, "1234"), 1);
  EXPECT_EQ(DISPIMP_imprime_codbar(0, "AB"), 1);
  perto::descarrega();
  const std::string p = papel();
  EXPECT_NE(p.find("digo de barras[06]"), std::string::npos) << p;
  EXPECT_NE(p.find("digo de barras[03]"), std::string::npos) << p;
}

// A 300-byte text is over 256, so level 50; the logo file alone is not enough without flag 1.
TEST_F(Perto, QrCodesByLevelAndTheLogoWithFlag1) {
  inicia();
  EXPECT_EQ(DISPIMP_imprime_qrcode(std::string(300, 'Q').c_str()), 1);
  EXPECT_EQ(chamadas()[1], "PTR_PrintQRCode(P,\"" + std::string(300, 'Q') + "\",50,3)=0");
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", ""), KTRCB_NAO_SUPORTADO);
  std::ofstream("KT7V_LOGO_C.BMP") << "BM";
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 0);
  DISPIMP_tratou_argumento("FW_FLAGS=1");
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 1);
}

// With the library file absent the open fails to bind, the line is refused with 41 and the barcode
// with 0.
TEST_F(Perto, WithoutTheLibraryNothingOpens) {
  perto::estado.biblioteca.arquivo = "libPertoReceiptPrinter_falta.so.1";
  EXPECT_EQ(perto::abre(), KTRCB_ERRO_LIGACAO + 1);
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "123"), 0);
}

}  // namespace
