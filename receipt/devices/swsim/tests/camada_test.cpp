// The SI300_ device layer of libpvrcpt_swsim on the simulated printer: the opening, the model the printer names
// and its cutter, tagged lines, the classification of results, the sensors, barcodes, QR codes, logo and SAT
// receipt, the SI-2500's document station, and a missing library or function.
#include <fstream>
#include <string>
#include <vector>

#include "dispimp.h"
#include "pvktrcb.h"
#include "pvtest_simrecibo.h"
#include "si300.h"

namespace {

using V = std::vector<std::string>;

// Fixture built on the simulated libSWSIM.so; the tests read what reached the simulated printer
// through the base's chamadas, textos, papel and avisos.
class Swsim : public pvtest::CamadaRecibo {
 protected:
  Swsim() : CamadaRecibo("libSWSIM.so") {}

  // Sets the model name the simulator reports, then calls inicia with the given options.
  static void modelo(const char *nome, const V &opcoes = {}) {
    SIMRECIBO_modelo(nome);
    inicia(opcoes);
  }
};

TEST_F(Swsim, OpensAndSetsTheLineEndingsOrAnswersItsFailure) {
  // A first opening makes two calls: the port search, then the line-ending setting with "1".
  EXPECT_EQ(si300::abre(), 0);
  EXPECT_EQ(chamadas(), (V{"SI300_eBuscarPortaVelocidade()=1", "SI300_regEnterFinal(\"1\")=1"}));
  // Clearing conectada makes the next abre go through the opening again.
  si300::estado.conectada = false;
  // The line-ending setting returns 0 once, and abre answers 33 for it; a port search returning -4
  // answers 40.
  SIMRECIBO_falha("SI300_regEnterFinal", 0, 1);
  EXPECT_EQ(si300::abre(), 33);
  SIMRECIBO_falha("SI300_eBuscarPortaVelocidade", -4, 1);
  EXPECT_EQ(si300::abre(), 40);
  // Each of the two failed openings closes the port, so fecharPorta is counted twice.
  EXPECT_EQ(SIMRECIBO_chamadas("SI300_fecharPorta"), 2);
}

// One row: the model name, the cutter the simulator reports, and the columns, tem_guilhotina,
// lines before the cut and recursos the layer should answer.
struct Modelo {
  const char *nome;
  int guilhotina;
  int colunas, tem_guilhotina, linhas, recursos;
};

class SwsimModelos : public Swsim, public ::testing::WithParamInterface<Modelo> {};

TEST_P(SwsimModelos, TheNamedModelAndTheCutterThePrinterReports) {
  SIMRECIBO_guilhotina(GetParam().guilhotina);
  modelo(GetParam().nome);
  EXPECT_EQ(DISPIMP_colunas(), GetParam().colunas);
  EXPECT_EQ(DISPIMP_tem_guilhotina(), GetParam().tem_guilhotina);
  EXPECT_EQ(DISPIMP_linhas_antes_corte(), GetParam().linhas);
  EXPECT_EQ(DISPIMP_recursos(), GetParam().recursos);
}

// An SI-150 with a cutter answers tem_guilhotina 2 and 1 line before the cut, and one without
// answers 0 and 4. Only the SI-2500 answers recursos 3. The unrecognised SI-999 keeps 56 columns
// but answers no cutter, even though the simulator reports one.
INSTANTIATE_TEST_SUITE_P(Tabela, SwsimModelos,
                         ::testing::Values(Modelo{"SI-150", 1, 56, 2, 1, 0}, Modelo{"SI-150", 0, 56, 0, 4, 0},
                                           Modelo{"SI-300 V1", 1, 56, 2, 1, 0}, Modelo{"SI-2500", 0, 56, 0, 4, 3},
                                           Modelo{"SI-999", 1, 56, 0, 1, 0}),
                         [](const ::testing::TestParamInfo<Modelo> &i) { return std::to_string(i.index); });

TEST_F(Swsim, AnUnknownModelPrintsNoLinesAndBarcodesAsText) {
  // XX-1 is not a known model: a line answers 41 and is never sent, while a barcode still answers
  // 1.
  modelo("XX-1");
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "789"), 1);
  EXPECT_EQ(SIMRECIBO_chamadas("SI300_iImprimirTexto"), 0);
}

TEST_F(Swsim, NormalLinesGatherAndExpandedOnesPrintAtOnceInBold) {
  modelo("SI-300");
  // Trailing blanks are dropped and the line ends at the newline, so the X after it never reaches
  // the paper. The line is held in the buffer.
  DISPIMP_imprime_linha("A\xC7\xC3O   \nX", 0);
  DISPIMP_imprime_linha("TOTAL", 1);
  DISPIMP_corta(0);
  // The expanded line first flushes the held line, then goes out at once, spaced letter by letter
  // inside <b>. The cut sends an empty <c> before <gui>.
  EXPECT_EQ(textos("SI300_iImprimirTexto"), (V{"<cespl>38</cespl><c>A\xC7\xC3O</c>", "<cespl>38</cespl><c><b>T O T A L </b></c>",
                         "<cespl>38</cespl><c></c>", "<gui></gui>"}));
  EXPECT_EQ(papel(), "[s=1,l=38]A\xC7\xC3O\n[s=33,l=38]T O T A L \n#corte\n");
}

// The buffer starts with the 20-byte prefix <cespl>38</cespl><c>, and each 46-character line adds
// 47 bytes. After 41 lines that is 20 + 1927 = 1947 bytes, with nothing sent yet.
TEST_F(Swsim, ALineThatWouldOverflowTheBufferFlushesItFirst) {
  modelo("SI-300");
  const std::string linha(46, 'x');
  for (int i = 0; i < 41; ++i) DISPIMP_imprime_linha(linha.c_str(), 0);
  EXPECT_EQ(si300::estado.buffer.tamanho, 20u + 41 * 47);
  EXPECT_EQ(SIMRECIBO_chamadas("SI300_iImprimirTexto"), 0);
  // The 50-character line makes the layer send the held 41 lines in one call. The buffer then
  // starts over at 20 + 51.
  DISPIMP_imprime_linha(std::string(50, 'y').c_str(), 0);
  EXPECT_EQ(SIMRECIBO_chamadas("SI300_iImprimirTexto"), 1);
  EXPECT_EQ(si300::estado.buffer.tamanho, 20u + 51);
}

// One row: a vendor result, the code classifica answers, and whether it drops the connection with
// the ImpressoraFalhou notice.
struct Classe {
  int resultado, codigo;
  bool fecha;
};

class SwsimClasses : public Swsim, public ::testing::WithParamInterface<Classe> {};

TEST_P(SwsimClasses, VendorResultsIntoAnswerCodes) {
  modelo("SI-300");
  EXPECT_EQ(si300::classifica(GetParam().resultado), GetParam().codigo);
  // A closing result shows the notice and then clears it.
  EXPECT_EQ(avisos(), GetParam().fecha ? (V{"3:ImpressoraFalhou", "0"}) : V());
  EXPECT_EQ(si300::estado.conectada, !GetParam().fecha);
}

// 1 answers 0. The results 0, -1, -8 and -52 close the connection, while -99, -27 and -51 answer
// their codes and stay connected. The unlisted 7 answers 1177.
INSTANTIATE_TEST_SUITE_P(Tabela, SwsimClasses,
                         ::testing::Values(Classe{1, 0, false}, Classe{0, 41, true}, Classe{-1, 43, true},
                                           Classe{-99, 2, false}, Classe{-8, 40, true}, Classe{-27, 34, false},
                                           Classe{-52, 39, true}, Classe{-51, 11, false}, Classe{7, 1177, false}),
                         [](const ::testing::TestParamInfo<Classe> &i) { return std::to_string(i.index); });

TEST_F(Swsim, PaperCoverDrawerAndTheStatusByte) {
  modelo("SI-300", {"FW_PAPEL=1"});
  // With FW_PAPEL=1 the byte starts at 124. Low paper changes no bit, so the step to 125 is the
  // open drawer's bit 0. Paper end adds 2, giving 127, and an open cover answers 253.
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_POUCO);
  SIMRECIBO_sensor_gaveta(1);
  EXPECT_EQ(DISPIMP_byte_estado(), 125);
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_FIM);
  EXPECT_EQ(DISPIMP_byte_estado(), 127);
  SIMRECIBO_tampa(1);
  EXPECT_EQ(DISPIMP_byte_estado(), 253);
  // Each sensor change clears the notice before showing its own text.
  EXPECT_EQ(avisos(), (V{"0", "3:Pouco papel", "0", "3:Papel no fim", "0", "3:Tampa aberta"}));
  // With FW_PAPEL=2, estado_papel answers 0 even with paper out and the cover open.
  DISPIMP_tratou_argumento("FW_PAPEL=2");
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
}

struct Codbar {
  int tipo;
  const char *codigo;
  int resultado;
  V textos;
};

class SwsimCodbar : public Swsim, public ::testing::WithParamInterface<Codbar> {};

TEST_P(SwsimCodbar, TheTagsOfABarcode) {
  modelo("SI-300");
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo), GetParam().resultado);
  EXPECT_EQ(textos("SI300_iImprimirTexto"), GetParam().textos);
}

// EAN-13 sends its first 12 digits at width 2. Eleven digits answer 0, and a non-digit answers 1,
// and neither sends anything. Type 4 goes as code128 with a leading 0 and type 3 as code39, both
// at width 1. Each printed code is followed by an empty <l> line.
INSTANTIATE_TEST_SUITE_P(
    Tabela, SwsimCodbar,
    ::testing::Values(Codbar{2, "7891000100103", 1,
                             {"<largbarras>2</largbarras><altbarras>48</altbarras><ce><ean13>789100010010</ean13></ce>",
                              "<cespl>38</cespl><c><l></l></c>"}},
                      Codbar{2, "78910001001", 0, {}}, Codbar{2, "78910001001X", 1, {}},
                      Codbar{4, "12345", 1,
                             {"<largbarras>1</largbarras><altbarras>48</altbarras><ce><code128>012345</code128></ce>",
                              "<cespl>38</cespl><c><l></l></c>"}},
                      Codbar{3, "ABCDEFGHIJ", 1,
                             {"<largbarras>1</largbarras><altbarras>48</altbarras><ce><code39>ABCDEFGHIJ</code39></ce>",
                              "<cespl>38</cespl><c><l></l></c>"}}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

TEST_F(Swsim, QrCodesWithTheSideTextAtTheirRightAndTheLogo) {
  modelo("SI-300");
  // An empty QR answers 0. The side text is printed as its own line after the QR.
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", ""), 0);
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("QR", "LADO"), 1);
  EXPECT_EQ(DISPIMP_imprime_qrcode("QR2"), 1);
  // The logo file holds only BM; the logo call then finds it and answers 1.
  std::ofstream("KT7V_LOGO_C.BMP") << "BM";
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 1);
  EXPECT_EQ(papel(), "#qrcode texto a direita: QR\n[s=1]LADO\n#qrcode centro: QR2\n#imagem KT7V_LOGO_C.BMP centro\n");
}

TEST_F(Swsim, TheSatReceiptFromTheFileOrItsTextAndFailuresAreFailures) {
  modelo("SI-300");
  // Without KT7V_SI300_EXTRATOSAT.TXT the call answers 2. Once the file exists, 9913 with no XML
  // answers 0 and prints nothing. The XML is printed by 9913 as segunda=1 and by 9911 as
  // segunda=0. A missing XML answers 1.
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, ""), 2);
  std::ofstream("KT7V_SI300_EXTRATOSAT.TXT") << "\n";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9913, ""), 0);
  std::ofstream("cfe.xml") << "<CFe/>";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9913, "cfe.xml"), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9912, "falta.xml"), 1);
  std::ofstream("KT7V_SWEDA_EXTRATOSAT.TXT") << "\n";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9911, "cfe.xml"), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, "falta.xml"), 1);
  EXPECT_EQ(papel(), "#extrato sat curto=1 segunda=1: <CFe/>\n#extrato sat curto=1 segunda=0: <CFe/>\n");
}

// ---- The document station ---------------------------------------------------------------------------------

class SwsimDocumento : public Swsim {
 protected:
  // Each document test runs on the SI-2500, the model with recursos 3, with the document sensor
  // given the sequence 1 0 0 1.
  void SetUp() override {
    Swsim::SetUp();
    modelo("SI-2500");
    SIMRECIBO_documento("1 0 0 1");
  }
};

TEST_F(SwsimDocumento, AuthenticationBetweenTheWaits) {
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT 1"), 0);
  EXPECT_EQ(papel(), "#autenticacao: AUT 1\n");
  // The waits for the document bracket the authentication notice.
  EXPECT_EQ(avisos(), (V{"2", "0", "3:Autenticando doc", "0", "1", "0"}));
}

TEST_F(SwsimDocumento, ChequesByTheBanksLayoutOrTheBuiltInLine) {
  // Bank 341 is found by its four-digit code 0341. The 45 characters after it are the layout, and
  // the rest of the line is ignored.
  std::ofstream("SWENFBCO.TXT") << "0341" << std::string(45, 'L') << "IGNORADO\n";
  EXPECT_EQ(DISPIMP_imprime_cheque("341", "10,00", "18/12/2024", "FULANO", "RECIFE", nullptr), 0);
  // The second cheque gets its own sensor sequence. Bank 1 has no line in the file, so a built-in
  // 45-digit layout is used. Fields go as value|payee|city|date|text.
  SIMRECIBO_documento("0 1");
  EXPECT_EQ(DISPIMP_imprime_cheque("1", "5,00", "18/12/2024", "B", "C", "X"), 0);
  EXPECT_EQ(papel(), "#cheque " + std::string(45, 'L') + ": 10,00|FULANO|RECIFE|18/12/2024|\n#cheque " +
                         std::string("134067031061008056009049115041156013012175004") + ": 5,00|B|C|18/12/2024|X\n");
}

TEST_F(SwsimDocumento, TheCmc7LineIsMapped) {
  // Traced: / and Y become :, = and W become <, X and ^ become >, and blanks are dropped.
  SIMRECIBO_cmc7("/1Y2= W3X ^4");
  char b[256] = "x";
  EXPECT_EQ(DISPIMP_le_cmc7(b), 0);
  EXPECT_STREQ(b, ":1:2<<3>>4");
}

TEST_F(SwsimDocumento, AFailedSensorQueryEndsTheWaits) {
  // The status query fails twice. The waits end at the failure, and the authentication still
  // prints and answers 0.
  SIMRECIBO_falha("SI300_rConsultaStatusImpressora", 0, 2);
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT"), 0);
  EXPECT_EQ(papel(), "#autenticacao: AUT\n");
}

// ---- Binding -----------------------------------------------------------------------------------------------

TEST_F(Swsim, WithoutTheLibraryNothingOpens) {
  // A library file that does not exist makes abre answer KTRCB_ERRO_LIGACAO + 1. A line then
  // answers 41 and a barcode 0, unlike an unknown model's 1.
  si300::estado.biblioteca.arquivo = "libSWSIM_falta.so";
  EXPECT_EQ(si300::abre(), KTRCB_ERRO_LIGACAO + 1);
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "123"), 0);
}

class SwsimSemEnterFinal : public pvtest::CamadaRecibo {
 protected:
  // The swsim_sem_enterfinal variant offers no line-ending setting. abre still answers 0, after
  // the port search alone.
  SwsimSemEnterFinal() : CamadaRecibo("libSWSIM.so", "swsim_sem_enterfinal") {}
};

TEST_F(SwsimSemEnterFinal, ALibraryWithoutTheLineEndingSettingStillConnects) {
  EXPECT_EQ(si300::abre(), 0);
  EXPECT_EQ(chamadas(), (V{"SI300_eBuscarPortaVelocidade()=1"}));
}

}  // namespace
