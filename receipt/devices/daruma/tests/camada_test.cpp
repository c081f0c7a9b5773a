// The Daruma device layer on the simulated printer: the opening and the settings it writes, the model and the
// cutter the printer reports, tagged lines, the classification of results, the sensors, barcodes, QR codes,
// logo and SAT receipt, and a missing library or function.
#include <fstream>
#include <string>
#include <vector>

#include "daruma.h"
#include "dispimp.h"
#include "pvktrcb.h"
#include "pvtest_simrecibo.h"

namespace {

using V = std::vector<std::string>;

// Each test runs the layer against the simulated printer, which is loaded under the vendor
// library's file name.
class Daruma : public pvtest::CamadaRecibo {
 protected:
  Daruma() : CamadaRecibo("libDarumaFramework.so") {}
};

// The expected list fixes the order of the opening: the port search, then the library settings,
// then the DUAL port and speed read back and copied into the SAT\IMPRESSORA keys.
TEST_F(Daruma, TheOpeningWritesTheLibrarysSettingsAndCopiesThePortToTheSatPrinter) {
  EXPECT_EQ(daruma::abre(), 0);
  EXPECT_EQ(chamadas(),
            (V{"eBuscarPortaVelocidade_DUAL_DarumaFramework()=1",
               "regAlterarValor_Daruma(\"START\\LocalArquivos\",\"./\")=1",
               "regAlterarValor_Daruma(\"DUAL\\FormataTexto\",\"IMP\")=1",
               "regAguardarProcesso_DUAL_DarumaFramework(\"1\")=1", "regEnterFinal_DUAL_DarumaFramework(\"1\")=1",
               "regTermica_DUAL_DarumaFramework(\"1\")=1",
               "regAlterarValor_Daruma(\"DUAL\\ControleAutomatico\",\"1\")=1",
               "regRetornaValorChave_DarumaFramework(\"DUAL\",\"PortaComunicacao\")=1",
               "regAlterarValor_Daruma(\"SAT\\IMPRESSORA\\PortaComunicacao\",\"/dev/ttyUSB0\")=1",
               "regRetornaValorChave_DarumaFramework(\"DUAL\",\"Velocidade\")=1",
               "regAlterarValor_Daruma(\"SAT\\IMPRESSORA\\Velocidade\",\"115200\")=1"}));
  // The copied speed is checked in the simulated registry itself, not only in the call log.
  EXPECT_STREQ(SIMRECIBO_chave("SAT\\IMPRESSORA\\Velocidade"), "115200");
}

// One refused setting in the middle of the opening answers 33 and leaves the layer disconnected.
// After the log is cleared, the port search shows up again once, so the next opening starts over.
TEST_F(Daruma, ARefusedSettingEndsTheOpeningWith33AndTheNextStartsAgain) {
  SIMRECIBO_falha("regTermica_DUAL_DarumaFramework", 0, 1);
  EXPECT_EQ(daruma::abre(), 33);
  EXPECT_FALSE(daruma::estado.conectada);
  SIMRECIBO_limpa_diario();
  EXPECT_EQ(daruma::abre(), 0);
  EXPECT_EQ(SIMRECIBO_chamadas("eBuscarPortaVelocidade_DUAL_DarumaFramework"), 1);
  SIMRECIBO_falha("eBuscarPortaVelocidade_DUAL_DarumaFramework", 0, 1);
  // The flag is cleared by hand so that the port search, made to fail, is reached again; that
  // failure answers 40.
  daruma::estado.conectada = false;
  EXPECT_EQ(daruma::abre(), 40);
}

// One model row: the option line, the cutter the simulator reports, the expected columns and feed
// lines, and the paper after printing "X" and cutting.
struct Modelo {
  const char *opcao;
  int guilhotina;
  int colunas, linhas;
  const char *papel;  // after the line "X" and the cut
};

class DarumaModelos : public Daruma, public ::testing::WithParamInterface<Modelo> {};

// The cut with 0 feeds the model's lines before the cut and flushes the gathered "X". The cut mark
// then appears on the paper only when the printer reports a cutter.
TEST_P(DarumaModelos, TheCondensedRowAndTheCutterThePrinterReports) {
  SIMRECIBO_guilhotina(GetParam().guilhotina);
  inicia({GetParam().opcao});
  EXPECT_EQ(DISPIMP_colunas(), GetParam().colunas);
  EXPECT_EQ(DISPIMP_linhas_antes_corte(), GetParam().linhas);
  DISPIMP_imprime_linha("X", 0);
  DISPIMP_corta(0);
  EXPECT_EQ(papel(), GetParam().papel);
}

// Key 1 with a cutter gives 58 columns, 5 feed lines and "#corte". Key 0 without one gives 57
// columns, 6 feed lines and no cut mark.
INSTANTIATE_TEST_SUITE_P(Tabela, DarumaModelos,
                         ::testing::Values(Modelo{"FW_MODELO_IMPRESSORA=1", 1, 58, 5, "[s=1]X\n\n\n\n\n#corte\n"},
                                           Modelo{"FW_MODELO_IMPRESSORA=0", 0, 57, 6, "[s=1]X\n\n\n\n\n\n"}),
                         [](const ::testing::TestParamInfo<Modelo> &i) { return std::to_string(i.index); });

// With no identified row, lines are refused with 41, while the column count falls back to 58 and
// there is no cutter.
TEST_F(Daruma, AKeyOutsideTheTableLeavesTheModelUnidentified) {
  inicia({"FW_MODELO_IMPRESSORA=5"});
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_colunas(), 58);
  EXPECT_EQ(DISPIMP_tem_guilhotina(), 0);
}

// The first line loses its trailing blanks and everything after its newline. The expanded line is
// spaced letter by letter inside <b>. The barcode call flushes the block, so it is recorded as one
// text closed by </c>, without a final newline.
TEST_F(Daruma, LinesGatherInOneCondensedBlockWithExpandedOnesSpaced) {
  inicia();
  DISPIMP_imprime_linha("A\xC7\xC3O   \nRESTO", 0);
  DISPIMP_imprime_linha("TOTAL", 1);
  DISPIMP_imprime_codbar(4, "1");
  EXPECT_EQ(textos("iImprimirTexto_DUAL_DarumaFramework")[0], "<c>A\xC7\xC3O\\n<b>T O T A L </b></c>");
}

// One vendor result with its expected answer code, whether the printer-failure notice appears, and
// whether the connection survives.
struct Classe {
  int resultado;
  int codigo;
  bool aviso;
  bool conectada;
};

class DarumaClasses : public Daruma, public ::testing::WithParamInterface<Classe> {};

TEST_P(DarumaClasses, VendorResultsIntoAnswerCodes) {
  inicia();
  EXPECT_EQ(daruma::classifica(GetParam().resultado), GetParam().codigo);
  EXPECT_EQ(avisos(), GetParam().aviso ? (V{"3:ImpressoraFalhou", "0"}) : V());
  EXPECT_EQ(daruma::estado.conectada, GetParam().conectada);
}

// In every row the notice and the dropped connection go together. This holds for 0, -52, -8 and
// -1, while -99, -51, -27 and -6 keep the connection without a notice.
INSTANTIATE_TEST_SUITE_P(Tabela, DarumaClasses,
                         ::testing::Values(Classe{1, 0, false, true}, Classe{0, 41, true, false},
                                           Classe{-99, 2, false, true}, Classe{-52, 39, true, false},
                                           Classe{-51, 11, false, true}, Classe{-27, 34, false, true},
                                           Classe{-8, 40, true, false}, Classe{-1, 43, true, false},
                                           Classe{-6, 1177, false, true}),
                         [](const ::testing::TestParamInfo<Classe> &i) { return std::to_string(i.index); });

// The idle byte is 124. A paper end with the drawer sensor at 1 gives 127, and inverting the
// drawer gives 126.
TEST_F(Daruma, PaperAndDrawerSensors) {
  inicia();
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_FIM);
  SIMRECIBO_sensor_gaveta(1);
  EXPECT_EQ(DISPIMP_byte_estado(), 127);
  DISPIMP_tratou_argumento("FW_INVERTE_GAVETA");
  EXPECT_EQ(DISPIMP_byte_estado(), 126);
  EXPECT_EQ(avisos(), (V{"0", "3:ImpressoraOnLine", "0", "3:Papel no fim", "0", "3:Papel no fim"}));
  // A failing status call answers 2 and drops the connection. With FW_PAPEL=2 the paper state is 0
  // without a query.
  SIMRECIBO_falha("rStatusImpressora_DUAL_DarumaFramework", -4, 1);
  EXPECT_EQ(DISPIMP_estado_papel(), 2);
  EXPECT_FALSE(daruma::estado.conectada);
  DISPIMP_tratou_argumento("FW_PAPEL=2");
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
}

struct Codbar {
  int tipo;
  std::string codigo;
  int resultado;
  V textos;
};

class DarumaCodbar : public Daruma, public ::testing::WithParamInterface<Codbar> {};

// The options ask for height 100 and width 4, so a row's expected tags show when the width is
// forced to 2.
TEST_P(DarumaCodbar, TheTagsOfABarcode) {
  inicia({"FW_LARGURA_CODBAR=4", "FW_ALTURA_CODBAR=100"});
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo.c_str()), GetParam().resultado);
  EXPECT_EQ(textos("iImprimirTexto_DUAL_DarumaFramework"), GetParam().textos);
}

// The rows are: EAN-13 trimmed to 12 digits; 11 digits refused with 0; a letter in type 1 answered
// 1 with nothing printed; 30 characters of type 4 narrowed to <w2>; 45 characters refused; and
// type 9 refused.
INSTANTIATE_TEST_SUITE_P(
    Tabela, DarumaCodbar,
    ::testing::Values(
        Codbar{2, "7891000100103", 1, {"<ce><ean13><h100><w4>789100010010</w4></h100></ean13></ce>"}},
        Codbar{2, "78910001001", 0, {}}, Codbar{1, "123456X8", 1, {}},
        Codbar{4, std::string(30, 'A'), 1,
               {"<ce><code128><h100><w2>" + std::string(30, 'A') + "</w2></h100></code128></ce>"}},
        Codbar{4, std::string(45, 'A'), 0, {}}, Codbar{9, "1", 0, {}}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

TEST_F(Daruma, TheDr700PrintsTheSideTextFirstAndTheDr800BesideTheCode) {
  inicia({"FW_MODELO_IMPRESSORA=0"});
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", ""), KTRCB_NAO_SUPORTADO);
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("QR", "LADO"), 1);
  EXPECT_EQ(textos("iImprimirTexto_DUAL_DarumaFramework"), (V{"LADO", "<ce><qrcode>QR<lmodulo>3</lmodulo><correcao>M</correcao></qrcode></ce>"}));
  std::ofstream("KT7V_LOGO_C.BMP") << "BM";
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 0);
  // The identification is cleared and the option switched to 1. DISPIMP_colunas is then called so
  // the layer identifies the model again before the DR800 checks.
  daruma::estado.identificado = false;
  daruma::estado.opcoes.modelo = 1;
  DISPIMP_colunas();
  SIMRECIBO_limpa_diario();
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", ""), 0);
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("QR", "LADO"), 1);
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 1);
  // On the DR800 the side text sits inside the code's own tag, so one text is printed in place of
  // the DR700's two.
  EXPECT_EQ(textos("iImprimirTexto_DUAL_DarumaFramework"), (V{"<qrcode>QR<lmodulo>3</lmodulo><correcao>M</correcao><txtl><c>LADO</c></txtl></qrcode>",
                         "<ce><ibmp>KT7V_LOGO_C.BMP</ibmp></ce>"}));
}

// With no marker file an empty path answers 2, and with the file it answers 0. A missing XML file
// or a code outside 9910..9913 answers 1.
TEST_F(Daruma, TheSatReceiptChoosesItsFormAndARefusedPrintIsAFailure) {
  inicia();
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, ""), 2);
  std::ofstream("KT7V_DARUMA_EXTRATOSAT.TXT") << "\n";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9913, ""), 0);
  std::ofstream("cfe.xml") << "<CFe/>";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9911, "cfe.xml"), 0);
  EXPECT_EQ(papel(), "#extrato sat 0: <CFe/>\n");
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9912, "falta.xml"), 1);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9950, "cfe.xml"), 1);
}

TEST_F(Daruma, WithoutTheLibraryNothingOpensAndLinesAnswer41) {
  daruma::estado.biblioteca.arquivo = "libDarumaFramework_falta.so";
  EXPECT_EQ(daruma::abre(), KTRCB_ERRO_LIGACAO + 1);
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_estado_papel(), 2);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "123"), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, "x.xml"), 1);
}

// This fixture uses a simulator variant that lacks regEnterFinal.
class DarumaSemEnterFinal : public pvtest::CamadaRecibo {
 protected:
  DarumaSemEnterFinal() : CamadaRecibo("libDarumaFramework.so", "daruma_sem_enterfinal") {}
};

// The opening still succeeds, goes on to the setting after the missing one, and accepts lines.
TEST_F(DarumaSemEnterFinal, ASettingWhoseFunctionIsMissingIsSkipped) {
  EXPECT_EQ(daruma::abre(), 0);
  EXPECT_EQ(SIMRECIBO_chamadas("regTermica_DUAL_DarumaFramework"), 1);
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 0);
}

}  // namespace
