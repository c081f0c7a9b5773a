// The MP-2032 device layer on the simulated printer: the opening, the model, plain-text blocks in the condensed
// mode, the classification of results, the sensors, barcodes, QR codes (command bytes or the library's
// function), the logo stored in the printer, and a missing library.
#include <fstream>
#include <string>
#include <vector>

#include "dispimp.h"
#include "mp2032.h"
#include "pvktrcb.h"
#include "pvtest_simrecibo.h"

namespace {

using V = std::vector<std::string>;

// Tests drive the MP-2032 layer against the simulated printer loaded as libmp2032.so, then compare
// the recorded vendor calls, the simulated paper and the warnings. Some tests reach into
// mp2032::estado to force a disconnection or to point the binding at an absent library.
// SIMRECIBO_falha injects one-off vendor failures. Parameterised suites cover result
// classification and barcode calls.
class Mp2032 : public pvtest::CamadaRecibo {
 protected:
  Mp2032() : CamadaRecibo("libmp2032.so") {}
};

// Serial port 2 maps to /dev/ttyS1. DISPIMP_colunas triggers identification, which adds the
// block-preparation ComandoTX.
TEST_F(Mp2032, OpensThePortAndTellsTheLibraryTheModel) {
  KTRCB_acerta_porta_serial(2);
  DISPIMP_tratou_argumento("FW_MODELO_IMPRESSORA=5");
  EXPECT_EQ(mp2032::abre(), 0);
  DISPIMP_colunas();
  EXPECT_EQ(chamadas(), (V{"ConfiguraTaxaSerial(9600)=1", "IniciaPorta(\"/dev/ttyS1\")=1",
                           "ConfiguraModeloImpressora(5)=1", "ComandoTX(\"1B 33 12 1B 0F\",5)=1"}));
  // conectada is cleared by hand so that abre does not return early; IniciaPorta answering 0 then
  // closes the port and gives 40.
  SIMRECIBO_falha("IniciaPorta", 0, 1);
  mp2032::estado.conectada = false;
  EXPECT_EQ(mp2032::abre(), 40);
  EXPECT_EQ(SIMRECIBO_chamadas("FechaPorta"), 1);
}

TEST_F(Mp2032, ABarcodeOnAPrinterThatCannotBeReachedIsNotDone) {
  inicia({"FW_MODELO_IMPRESSORA=5"});
  // With the connection forced off and IniciaPorta failing, the barcode answers 0 before any
  // vendor call.
  mp2032::estado.conectada = false;
  SIMRECIBO_falha("IniciaPorta", 0, 1);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "7891000100103"), 0);
  EXPECT_EQ(SIMRECIBO_chamadas("ImprimeCodigoBarrasEAN13"), 0);
}

TEST_F(Mp2032, WithoutTheLibraryTheBindingFailureIsTheAnswerAndNothingCountsAsConnected) {
  mp2032::estado.biblioteca.arquivo = "libmp2032_falta.so";
  // IniciaPorta is function 1, and its binding failure is the one abre returns.
  EXPECT_EQ(mp2032::abre(), KTRCB_ERRO_LIGACAO + 1);
  EXPECT_FALSE(mp2032::estado.conectada);
  // Unconnected, lines answer 41, paper reads 0, and the byte stays at its base value.
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
}

// Nothing is sent per line. The accented line, without its trailing spaces and the text after the
// newline, goes out with the expanded TOTAL and the blank line before the cut as one BematechTX,
// followed by the cut.
TEST_F(Mp2032, LinesAreIndentedAndSentAsOneCondensedBlock) {
  inicia();
  EXPECT_EQ(DISPIMP_colunas(), 58);
  DISPIMP_imprime_linha("A\xC7\xC3O   \nX", 0);
  DISPIMP_imprime_linha("TOTAL", 1);
  DISPIMP_corta(0);
  EXPECT_EQ(chamadas(), (V{"ComandoTX(\"1B 33 12 1B 0F\",5)=1", "BematechTX(\"   A\xC7\xC3O\\n   T O T A L \\n   \\n\")=1",
                           "AcionaGuilhotina(0)=1"}));
  EXPECT_EQ(papel(), "[s=1,l=18]   A\xC7\xC3O\n[s=1,l=18]   T O T A L \n[s=1,l=18]   \n#corte\n");
}

// Model 2 is outside the table: lines answer 41, and barcodes take the text form and answer 1.
TEST_F(Mp2032, AModelOutsideTheTablePrintsNoLinesAndBarcodesAsText) {
  inicia({"FW_MODELO_IMPRESSORA=2"});
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "789"), 1);
  EXPECT_EQ(SIMRECIBO_chamadas("ImprimeCodigoBarrasEAN13"), 0);
}

// The text form is queued like lines; corta(1) adds a blank line without flushing, and descarrega
// sends the whole queue.
TEST_F(Mp2032, TheMp20MiPrintsBarcodesInTheTextForm) {
  inicia({"FW_MODELO_IMPRESSORA=1"});
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "7891000100103"), 1);
  DISPIMP_corta(1);
  mp2032::descarrega();
  EXPECT_EQ(chamadas(), (V{"ComandoTX(\"1B 33 12 1B 0F\",5)=1",
                           "BematechTX(\"   \\n   ------------ C\xF3" "digo de barras[02] ------------\\n"
                           "   7891000100103\\n   ----------------------------------------------\\n   \\n   \\n\")=1"}));
}

// A vendor result, its answer code, and whether it warns, closes the port and disconnects.
struct Classe {
  int resultado, codigo;
  bool aviso;
};

class Mp2032Classes : public Mp2032, public ::testing::WithParamInterface<Classe> {};

TEST_P(Mp2032Classes, VendorResultsIntoAnswerCodes) {
  inicia();
  EXPECT_EQ(mp2032::classifica(GetParam().resultado), GetParam().codigo);
  EXPECT_EQ(avisos(), GetParam().aviso ? (V{"3:ImpressoraFalhou", "0"}) : V());
  EXPECT_EQ(SIMRECIBO_chamadas("FechaPorta"), GetParam().aviso ? 1 : 0);
  EXPECT_EQ(mp2032::estado.conectada, !GetParam().aviso);
}

// 0 and -3 warn and disconnect; -4, -5 and the unlisted 9 do not.
INSTANTIATE_TEST_SUITE_P(Tabela, Mp2032Classes,
                         ::testing::Values(Classe{1, 0, false}, Classe{0, 41, true}, Classe{-3, 43, true},
                                           Classe{-4, 2, false}, Classe{-5, 29, false}, Classe{9, 1177, false}),
                         [](const ::testing::TestParamInfo<Classe> &i) { return std::to_string(i.index); });

// Paper end plus an open drawer moves the byte from 124 to 127.
TEST_F(Mp2032, PaperDrawerAndStatusByte) {
  inicia();
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_FIM);
  SIMRECIBO_sensor_gaveta(1);
  EXPECT_EQ(DISPIMP_byte_estado(), 127);
  DISPIMP_abre_gaveta();
  EXPECT_EQ(papel(), "#gaveta\n");
}

struct Codbar {
  const char *modelo;
  int tipo;
  std::string codigo;
  int resultado;
  V chamadas;
};

class Mp2032Codbar : public Mp2032, public ::testing::WithParamInterface<Codbar> {};

TEST_P(Mp2032Codbar, TheVendorCallsOfABarcode) {
  inicia({GetParam().modelo});
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo.c_str()), GetParam().resultado);
  EXPECT_EQ(chamadas(), GetParam().chamadas);
}

// EAN-13 sends 12 of the 13 digits with margin 89. 29 CODE128 characters force width 0 despite
// FW_LARGURA_CODBAR=2 and get margin 27. A letter in an ITF code answers 1 and a 3-digit EAN-13
// answers 0, both with no vendor call.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Mp2032Codbar,
    ::testing::Values(
        Codbar{"FW_MODELO_IMPRESSORA=0", 2, "7891000100103", 1,
               {"ConfiguraCodigoBarras(48,0,0,1,89)=1", "ImprimeCodigoBarrasEAN13(\"789100010010\")=1",
                "ConfiguraCodigoBarras(48,0,0,1,0)=1"}},
        Codbar{"FW_LARGURA_CODBAR=2", 4, std::string(29, 'A'), 1,
               {"ConfiguraCodigoBarras(48,0,0,1,27)=1", "ImprimeCodigoBarrasCODE128(\"" + std::string(29, 'A') + "\")=1",
                "ConfiguraCodigoBarras(48,0,0,1,0)=1"}},
        Codbar{"FW_MODELO_IMPRESSORA=0", 6, "12A4", 1, {}}, Codbar{"FW_MODELO_IMPRESSORA=0", 2, "123", 0, {}}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

// ABC goes as command bytes between the alignment commands. 1900 bytes passes 1820 and takes the
// text form, but FW_FLAGS=8 prints it through the library with module 3. The cut flushes the
// queued text form, so the paper shows both.
TEST_F(Mp2032, QrCodesByCommandBytesOrTheLibraryAndTheTextFormWhenTooLong) {
  inicia({"FW_MODELO_IMPRESSORA=7"});
  EXPECT_EQ(DISPIMP_imprime_qrcode("ABC"), 1);
  EXPECT_EQ(chamadas(), (V{"ComandoTX(\"1B 61 31\",3)=1",
                           "ComandoTX(\"1D 6B 51 02 08 02 01 03 00 41 42 43\",12)=1", "ComandoTX(\"1B 61 30\",3)=1"}));
  SIMRECIBO_limpa_diario();
  const std::string longo(1900, 'Q');
  EXPECT_EQ(DISPIMP_imprime_qrcode(longo.c_str()), 1);
  EXPECT_EQ(std::string(SIMRECIBO_diario()).find("1D 6B 51"), std::string::npos);
  DISPIMP_tratou_argumento("FW_FLAGS=8");
  EXPECT_EQ(DISPIMP_imprime_qrcode(longo.c_str()), 1);
  EXPECT_EQ(SIMRECIBO_chamadas("ImprimeCodigoQRCODE"), 1);
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", ""), KTRCB_NAO_SUPORTADO);
  DISPIMP_corta(0);
  const std::string p = papel();
  EXPECT_NE(p.find("QR Code"), std::string::npos) << p;
  EXPECT_NE(p.find("#qrcode modulo=3 centro: " + longo), std::string::npos) << p;
}

// The side text prints as its own block before the QR code. The logo needs the file, yet what
// prints is stored image 1.
TEST_F(Mp2032, TheSideTextGoesFirstAndTheLogoIsTheOneInThePrinter) {
  inicia({"FW_MODELO_IMPRESSORA=7"});
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("QR", "LADO"), 1);
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 0);
  std::ofstream("KT7V_LOGO_C.BMP") << "BM";
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 1);
  EXPECT_EQ(papel(), "[s=1,l=18]LADO\n#qrcode modulo=8 centro: QR\n#imagem da impressora 1\n");
}

}  // namespace
