// The SI-300 layer linked at load time, on the simulated printer: marker files for the equipment, lines and
// cuts as tags, the sensors, "CODBAR91.CFG" and the barcodes, QR codes, authentication and SAT receipts.
#include <fstream>
#include <string>
#include <vector>

#include "dispimp.h"
#include "pvktrcb.h"
#include "pvtest_simrecibo.h"

namespace {

using V = std::vector<std::string>;

// Fixture that loads the layer through "libSI300DLL.so" on the simulated printer; each test starts
// it itself with inicia_com, after writing the marker files it wants.
class Si300 : public pvtest::CamadaRecibo {
 protected:
  Si300() : CamadaRecibo("libSI300DLL.so") {}

  // Marker files, then the start.
  void inicia_com(const V &marcas) {
    // Each marker file is written before inicia() because the layer reads them at the start;
    // SensorsOnlyWithTheirMarkers shows that markers written later change nothing.
    for (const std::string &m : marcas) std::ofstream(m) << "\n";
    inicia();
  }
};

TEST_F(Si300, LinesAndCutsAsTags) {
  inicia_com({});
  EXPECT_GT(segundos_esperados(), 0);
  // 62 x's and two blanks, 64 characters, come out as exactly 60 x's, so nothing past the sixtieth
  // column and not the trailing blanks reach the printer.
  DISPIMP_imprime_linha((std::string(62, 'x') + "  ").c_str(), 0);
  DISPIMP_imprime_linha("TOTAL", 1);
  // A positive count is a plain feed of that many lines; zero is a real cut, sent as a newline and
  // the cut tag.
  DISPIMP_corta(2);
  DISPIMP_corta(0);
  EXPECT_EQ(textos("SI300_iImprimirTexto"), (V{"<cespl>38</cespl><c>" + std::string(60, 'x') + "\\n</c>",
                         "<cespl>38</cespl><c><b>T O T A L \\n</b></c>", "<sl>2</sl>", "\\n<gui></gui>"}));
  EXPECT_EQ(DISPIMP_linhas_antes_corte(), 1);
}

TEST_F(Si300, WithoutACutterTheCutFeedsTenLines) {
  // Without a cutter the same corta(0) becomes a ten-line feed and linhas_antes_corte rises from 1
  // to 10, yet tem_guilhotina still answers 1.
  inicia_com({"KT7V_SI300_SEM_GUILHOTINA.TXT"});
  DISPIMP_corta(0);
  EXPECT_EQ(textos("SI300_iImprimirTexto"), V{"<sl>10</sl>"});
  EXPECT_EQ(DISPIMP_linhas_antes_corte(), 10);
  EXPECT_EQ(DISPIMP_tem_guilhotina(), 1);
}

TEST_F(Si300, SensorsOnlyWithTheirMarkers) {
  inicia_com({});
  // Paper end and drawer open are set on the simulated sensors, but with no marker files the state
  // byte stays 124.
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_FIM);
  SIMRECIBO_sensor_gaveta(1);
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
  std::ofstream("KT7V_SI300_PAPEL.TXT") << "\n";
  std::ofstream("KT7V_SI300_GAVETA.TXT") << "\n";
  EXPECT_EQ(DISPIMP_byte_estado(), 124);  // read at the start only
}

TEST_F(Si300, PaperStatusByQueries3And6) {
  inicia_com({"KT7V_SI300_PAPEL.TXT", "KT7V_SI300_GAVETA.TXT"});
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_POUCO);
  EXPECT_EQ(DISPIMP_estado_papel(), 1);
  SIMRECIBO_sensor_gaveta(1);
  EXPECT_EQ(DISPIMP_byte_estado(), 127);
  // With the status query made to fail, the paper state is 2, neither 0 (loaded) nor 1 (near end).
  SIMRECIBO_falha("SI300_rConsultaStatusImpressora", 0, 1);
  EXPECT_EQ(DISPIMP_estado_papel(), 2);
}

// One barcode case: the type, its digits, the text written to "CODBAR91.CFG", the expected result
// and the expected printed tags.
struct Codbar {
  int tipo;
  const char *codigo;
  const char *cfg;
  int resultado;
  V textos;
};

class Si300Codbar : public Si300, public ::testing::WithParamInterface<Codbar> {};

TEST_P(Si300Codbar, TheTagsOfABarcode) {
  inicia_com({});
  // The configuration is written after the start and still sets row two's height of 80, so it is
  // read when the barcode is printed.
  std::ofstream("CODBAR91.CFG") << GetParam().cfg;
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo), GetParam().resultado);
  EXPECT_EQ(textos("SI300_iImprimirTexto"), GetParam().textos);
}

// Types 4 and 6 print as code128 and i2of5, and the odd "12345" gains a leading zero; rows 3 to 5
// answer 0 and print nothing.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Si300Codbar,
    ::testing::Values(
        Codbar{4, "ABCDEFGHIJKLMNO", "BARRA_CODBAR=4\n", 1,
               {"<largbarras>2</largbarras><altbarras>52</altbarras><ce><code128>ABCDEFGHIJKLMNO</code128></ce>"}},
        Codbar{6, "12345", "REM BARRA_CODBAR=1\nALTURA_CODBAR=80\nBARRA_CODBAR=9\n", 1,
               {"<largbarras>3</largbarras><altbarras>80</altbarras><ce><i2of5>012345</i2of5></ce>"}},
        Codbar{2, "78910001001", "", 0, {}}, Codbar{0, "123", "", 0, {}}, Codbar{1, "1234567X", "", 0, {}}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

TEST_F(Si300, QrCodesAuthenticationAndSatReceipts) {
  // Before any preparation an authentication answers 1; once prepara_autenticacao has answered 0
  // it answers 0.
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT"), 1);
  EXPECT_EQ(DISPIMP_prepara_autenticacao(0, 0, 0, 0), 0);
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT"), 0);
  inicia_com({});
  EXPECT_EQ(DISPIMP_imprime_qrcode("QR"), 1);
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", ""), KTRCB_NAO_SUPORTADO);
  // Code 9910 with no path answers 2 until the SAT marker exists, then 0; 9912 prints the named
  // XML, and a missing file answers 1.
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, ""), 2);
  std::ofstream("KT7V_SI300_EXTRATOSAT.TXT") << "\n";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, ""), 0);
  std::ofstream("cfe.xml") << "<CFe/>";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9912, "cfe.xml"), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9912, "falta.xml"), 1);
  // Only the QR code and the one SAT receipt that was found reach the paper.
  EXPECT_EQ(papel(), "#qrcode centro: QR\n#extrato sat curto=0 segunda=1: <CFe/>\n");
  EXPECT_EQ(DISPIMP_numero_variante(), 96);
  EXPECT_EQ(DISPIMP_le_cmc7(nullptr), 1);
}

}  // namespace
