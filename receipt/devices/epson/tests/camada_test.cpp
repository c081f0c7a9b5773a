// The Epson device layer on the simulated printer: the opening, the model the printer reports, tagged lines and
// their flush, the sensors, barcodes (the vendor's and the "Perto Printer"'s ESC/POS bytes), QR codes, logo and
// SAT receipt, the slip station, and a missing library or function.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dispimp.h"
#include "epson.h"
#include "pvktrcb.h"
#include "pvtest_simrecibo.h"

namespace {

using V = std::vector<std::string>;

// The fixture binds the vendor library name on the simulated printer. Tests read back its call log
// through chamadas(), textos(), papel() and avisos().
class Epson : public pvtest::CamadaRecibo {
 protected:
  Epson() : CamadaRecibo("libInterfaceEpsonNF.so.1") {}

  // The device opened as the core opens it, on a printer reporting modelo.
  static void abre(const char *modelo = "_TM-T88V", const V &opcoes = {}) {
    SIMRECIBO_modelo(modelo);
    for (const std::string &o : opcoes) DISPIMP_tratou_argumento(o.c_str());
    DISPIMP_inicia();
    DISPIMP_colunas();
    // The log is cleared after opening, so each test sees only the calls it makes itself.
    SIMRECIBO_limpa_diario();
  }
  // The texts given to ImprimeTextoTag.
};

TEST_F(Epson, OpensTheSerialPortAtItsSpeedAndUsbAt115200) {
  // Serial port 3 is opened as "COM3" at the speed given. FW_LOG_BIBLIOTECA=1 adds Habilita_Log
  // before the port is configured.
  KTRCB_acerta_porta_serial(3);
  DISPIMP_tratou_argumento("FW_VELOC_SERIAL=19200");
  DISPIMP_tratou_argumento("FW_LOG_BIBLIOTECA=1");
  EXPECT_EQ(epson::abre(), 0);
  EXPECT_EQ(chamadas(), (V{"Habilita_Log(1,\"./\")=1", "ConfiguraTaxaSerial(19200)=1", "IniciaPorta(\"COM3\")=1"}));
  epson::fecha();
  // After the close, the USB option opens "USB" at 115200 even though 19200 is still set.
  DISPIMP_tratou_argumento("FW_PORTA_COMUNIC=USB");
  SIMRECIBO_limpa_diario();
  EXPECT_EQ(epson::abre(), 0);
  EXPECT_EQ(chamadas(), (V{"Habilita_Log(1,\"./\")=1", "ConfiguraTaxaSerial(115200)=1", "IniciaPorta(\"USB\")=1"}));
}

TEST_F(Epson, ARefusedPortIsClosedAndAnswers40) {
  // IniciaPorta answers 0, as the expected log shows.
  SIMRECIBO_falha("IniciaPorta", 0, 1);
  EXPECT_EQ(epson::abre(), 40);
  // With no options the port is COM1 at 9600. The refused port is closed and the device stays
  // disconnected.
  EXPECT_EQ(chamadas(), (V{"ConfiguraTaxaSerial(9600)=1", "IniciaPorta(\"COM1\")=0", "FechaPorta()=1"}));
  EXPECT_FALSE(epson::estado.conectada);
}

// One row per reported name: the expected columns and DISPIMP_recursos value, plus the block
// described below.
struct Modelo {
  const char *nome;
  int colunas;
  const char *bloco;  // what a cut flushes after the line "AB" and an empty one
  int recursos;
};

class EpsonModelos : public Epson, public ::testing::WithParamInterface<Modelo> {};

// The two lines followed by a cut check the head, the indent and empty-line handling together in
// one flushed text.
TEST_P(EpsonModelos, TheReportedNameSetsColumnsIndentAndHead) {
  abre(GetParam().nome);
  EXPECT_EQ(DISPIMP_colunas(), GetParam().colunas);
  EXPECT_EQ(DISPIMP_recursos(), GetParam().recursos);
  EXPECT_EQ(DISPIMP_imprime_linha("AB", 0), 0);
  EXPECT_EQ(DISPIMP_imprime_linha("", 0), 0);
  DISPIMP_corta(0);
  EXPECT_EQ(textos("ImprimeTextoTag"), (V{GetParam().bloco}));
  EXPECT_EQ(SIMRECIBO_chamadas("AcionaGuilhotina"), 1);
}

// The rows cover the three-space indent, heads with 20 or 38, the "." for an empty line, a block
// with no tags at all, and blank lines fed before the cut. Every block ends without its last
// newline.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EpsonModelos,
    ::testing::Values(Modelo{"_TM-T20", 58, "<cespl>38</cespl><c>   AB\\n   </c>", 0},
                      Modelo{"_TM-T70II", 56, "<cespl>20</cespl><c>AB\\n</c>", 0},
                      Modelo{"_TM-T88V", 56, "<cespl>38</cespl><c>AB\\n.</c>", 0},
                      Modelo{"_TM-U220", 40, "AB\\n", 0},
                      Modelo{"_ELGIN i9", 58, "<cespl>38</cespl><c>   AB\\n   \\n   </c>", 0},
                      Modelo{"_TM-H6000IV", 56, "<cespl>38</cespl><c>AB\\n</c>", 3}),
    [](const ::testing::TestParamInfo<Modelo> &i) { return std::to_string(i.index); });

// An unknown name leaves lines answering 41 and the columns at 56. A failed LeModelo on a reopen
// also leaves the model unidentified.
TEST_F(Epson, AnUnknownNameLeavesTheModelUnidentified) {
  abre("_TM-XYZ");
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_colunas(), 56);
  EXPECT_EQ(DISPIMP_recursos(), 0);
  SIMRECIBO_falha("LeModelo", 0, 1);
  epson::fecha();
  epson::abre();
  EXPECT_FALSE(epson::modelo_ok());
}

TEST_F(Epson, LinesAreFoldedOnTheElginAndExpandedLinesPrintAtOnce) {
  abre("_ELGIN i9");
  // Only the part before the embedded newline, without its trailing spaces, reaches the printer.
  DISPIMP_imprime_linha("A\xC7\xC3O   \nRESTO", 0);
  DISPIMP_imprime_linha("TOTAL", 1);
  // The expanded line first flushes the pending normal one, so two tagged texts arrive in that
  // order.
  EXPECT_EQ(textos("ImprimeTextoTag"),
            (V{"<cespl>38</cespl><c>   ACAO</c>", "<cespl>38</cespl><c><b>   T O T A L </b></c>"}));
  EXPECT_EQ(papel(), "[s=1,l=38]   ACAO\n[s=33,l=38]   T O T A L \n");
}

// A refused print keeps the buffered lines, and the cut's flush sends them together with the new
// one.
TEST_F(Epson, AFailedFlushKeepsTheLinesForTheNext) {
  abre();
  DISPIMP_imprime_linha("UM", 0);
  SIMRECIBO_falha("ImprimeTextoTag", 0, 1);
  // descarrega answers abre's result, 0, even though the print itself was refused.
  EXPECT_EQ(epson::descarrega(), 0);
  DISPIMP_imprime_linha("DOIS", 0);
  DISPIMP_corta(0);
  EXPECT_EQ(textos("ImprimeTextoTag"), (V{"<cespl>38</cespl><c>UM</c>", "<cespl>38</cespl><c>UM\\nDOIS</c>"}));
}

// Twenty lines of 50 characters pass the buffer limit once. That one flush happens before the
// overflowing line, and the remaining lines stay buffered because nothing flushes them.
TEST_F(Epson, AFullBufferIsFlushedBeforeTheLineThatWouldOverflowIt) {
  abre();
  const std::string linha(50, 'x');
  for (int i = 0; i < 20; ++i) DISPIMP_imprime_linha(linha.c_str(), 0);
  EXPECT_EQ(SIMRECIBO_chamadas("ImprimeTextoTag"), 1);
  EXPECT_LE(textos("ImprimeTextoTag")[0].size(), 1024u + 20u);
}

// Sensor state, cover state, FW_PAPEL policy, expected DISPIMP_estado_papel answer and notice
// text; an empty notice means none.
struct Papel {
  int sensor;
  bool tampa;
  int politica;
  int resultado;
  const char *aviso;
};

class EpsonPapel : public Epson, public ::testing::WithParamInterface<Papel> {};

TEST_P(EpsonPapel, ThePaperStatusAndItsNotice) {
  abre("_TM-T88V", {"FW_PAPEL=" + std::to_string(GetParam().politica)});
  SIMRECIBO_sensor_papel(GetParam().sensor);
  SIMRECIBO_tampa(GetParam().tampa);
  EXPECT_EQ(DISPIMP_estado_papel(), GetParam().resultado);
  // Every query first clears the notices ("0"), then may add a "3:" notice.
  V esperado{"0"};
  if (GetParam().aviso[0] != '\0') esperado.push_back(std::string("3:") + GetParam().aviso);
  EXPECT_EQ(avisos(), esperado);
}

// Low paper answers 0 with a notice under policy 0, but 1 with no notice under policy 1. End of
// paper answers 1, and an open cover answers 2.
INSTANTIATE_TEST_SUITE_P(Tabela, EpsonPapel,
                         ::testing::Values(Papel{SIMRECIBO_PAPEL_OK, false, 0, 0, "ImpressoraOnLine"},
                                           Papel{SIMRECIBO_PAPEL_POUCO, false, 0, 0, "Pouco papel"},
                                           Papel{SIMRECIBO_PAPEL_POUCO, false, 1, 1, ""},
                                           Papel{SIMRECIBO_PAPEL_FIM, false, 0, 1, ""},
                                           Papel{SIMRECIBO_PAPEL_OK, true, 0, 2, "Tampa aberta"}),
                         [](const ::testing::TestParamInfo<Papel> &i) { return std::to_string(i.index); });

// The drawer sensor gives 125, and FW_INVERTE_GAVETA turns that into 124. When both status reads
// fail the answer is 253 and the port has been closed twice. The paper query then answers 0.
TEST_F(Epson, AnUnreachablePrinterIsOffLineWithTheDrawerOpen) {
  abre();
  SIMRECIBO_sensor_gaveta(1);
  EXPECT_EQ(DISPIMP_byte_estado(), 125);
  DISPIMP_tratou_argumento("FW_INVERTE_GAVETA");
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
  SIMRECIBO_falha("Le_Status", 7, 1);
  SIMRECIBO_falha("Le_Status_Gaveta", 0, 1);
  EXPECT_EQ(DISPIMP_byte_estado(), 253);
  EXPECT_EQ(SIMRECIBO_chamadas("FechaPorta"), 2);
  EXPECT_EQ(DISPIMP_tratou_argumento("FW_PAPEL=2"), 1);
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
}

// Model, type, code, expected answer, and the exact vendor calls in order; an empty list means
// nothing was called.
struct Codbar {
  const char *modelo;
  int tipo;
  const char *codigo;
  int resultado;
  V chamadas;
};

class EpsonCodbar : public Epson, public ::testing::WithParamInterface<Codbar> {};

TEST_P(EpsonCodbar, TheVendorCallsOfABarcode) {
  abre(GetParam().modelo);
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo), GetParam().resultado);
  EXPECT_EQ(chamadas(), GetParam().chamadas);
}

// The EAN-13 row sends the first 12 digits. A short code answers 0 and a letter in a digit code
// answers 1, both without calls; type 7 answers 0. Code 128 goes through tags on the TM-T88V and
// through a direct call on the TM-T20X. The "Perto Printer" row sends raw bytes with their count,
// 21. Each configuration is reset afterwards.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EpsonCodbar,
    ::testing::Values(
        Codbar{"_TM-T88V", 2, "7891000100103", 1,
               {"ConfiguraCodigoBarras(72,0,0,0,89)=1", "ImprimeCodigoBarrasEAN13(\"789100010010\")=1",
                "ConfiguraCodigoBarras(72,0,0,0,0)=1"}},
        Codbar{"_TM-T88V", 2, "78910001001", 0, {}},
        Codbar{"_TM-T88V", 2, "78910001001X", 1, {}},
        Codbar{"_TM-T88V", 7, "1", 0, {}},
        Codbar{"_TM-T88V", 4, "ABCDEFGHIJKLMNOPQRSTUV", 1,
               {"ConfiguraCodigoBarras(72,1,0,0,69)=1", "ImprimeTextoTag(\"<ce><code128c>ABCDEFGHIJKLMNOPQRSTUV"
                                                        "</code128c></ce>\")=1",
                "ConfiguraCodigoBarras(72,0,0,0,0)=1"}},
        Codbar{"_TM-T20X", 3, "ABCDEFGH", 1,
               {"ConfiguraCodigoBarras(72,1,0,0,97)=1", "ImprimeCodigoBarrasCODE39(\"ABCDEFGH\")=1",
                "ConfiguraCodigoBarras(72,0,0,0,0)=1"}},
        Codbar{"_TM-T20X", 4, "ABCDEFGHIJKLMNOPQRSTUVW", 1,
               {"ConfiguraCodigoBarras(72,0,0,0,31)=1", "ImprimeCodigoBarrasCODE128(\"ABCDEFGHIJKLMNOPQRSTUVW\")=1",
                "ConfiguraCodigoBarras(72,0,0,0,0)=1"}},
        Codbar{"Perto Printer", 4, "123456", 1,
               {"ComandoTX(\"1D 77 03 1D 68 30 1D 48 00 1D 66 01 1D 6B 49 05 7B 43 0C 22 38\",21)=1"}}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

// Without graphics, the barcode and the QR code print as framed text blocks and both answer 1.
TEST_F(Epson, ModelsWithoutGraphicsPrintTheTextForms) {
  abre("_TM-U220");
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "123"), 1);
  EXPECT_EQ(DISPIMP_imprime_qrcode("QR"), 1);
  DISPIMP_corta(0);
  // 40 columns; the blank line that ends a block is the last of a flush, which the library leaves out.
  EXPECT_EQ(papel(), "\n------------ C\xF3" "digo de barras[02] ------\n123\n" + std::string(40, '-') +
                         "\n\n------------------ QR Code  ------------\nQR\n" + std::string(40, '-') + "\n#corte\n");
  // Even so, type 2 is reported as 22.
  EXPECT_EQ(DISPIMP_suporta_codbar(2), 22);
}

// Data length, whether side text is given, and the expected tag texts, with "%" replaced by the
// data.
struct Qr {
  size_t tamanho;
  bool lateral;
  V tags;
};

class EpsonQr : public Epson, public ::testing::WithParamInterface<Qr> {};

TEST_P(EpsonQr, TheQrFormBySizeAndSideText) {
  abre();
  const std::string d(GetParam().tamanho, 'Q');
  // The side-text entry is used only in rows that set lateral.
  EXPECT_EQ(GetParam().lateral ? DISPIMP_imprime_qrcode_texto(d.c_str(), "LADO") : DISPIMP_imprime_qrcode(d.c_str()), 1);
  V esperado;
  for (std::string t : GetParam().tags) {
    const size_t p = t.find('%');
    esperado.push_back(p == std::string::npos ? t : t.replace(p, 1, d));
  }
  EXPECT_EQ(textos("ImprimeTextoTag"), esperado);
}

// Ten characters print centred. At 256 the side text sits inside the QR tag, and 300 adds
// correction L and module 2. At 577 the code and the side text print as two separate texts.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EpsonQr,
    ::testing::Values(
        Qr{10, false, {"<ce><qrcode>%</qrcode></ce>"}},
        Qr{256, true, {"<qrcode>%<texto_qrcode>\\n<c>LADO</c>\\n</texto_qrcode></qrcode>"}},
        Qr{300, true,
           {"<qrcode>%<correcao>L</correcao><lmodulo>2</lmodulo><texto_qrcode>\\n<c>LADO</c>\\n</texto_qrcode>"
            "</qrcode>"}},
        Qr{577, true, {"<ce><qrcode>%</qrcode></ce>", "<c>LADO</c>"}}),
    [](const ::testing::TestParamInfo<Qr> &i) { return std::to_string(i.index); });

// The logo answers 0 until its BMP exists, then 1. The SAT answers depend on code and argument,
// and the paper shows only the logo, the one receipt from cfe.xml and the tagged "SAT" text.
TEST_F(Epson, LogoAndSatReceipt) {
  abre();
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 0);
  std::ofstream("KT7V_LOGO_C.BMP") << "BM";
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 1);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, ""), 2);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9940, ""), 0);
  std::ofstream("KT7V_EPSON_EXTRATOSAT.TXT") << "\n";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9913, ""), 0);
  std::ofstream("cfe.xml") << "<CFe/>";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9911, "cfe.xml"), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9912, "falta.xml"), 1);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9940, "<c>SAT</c>"), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9950, "cfe.xml"), 1);
  EXPECT_EQ(papel(), "#imagem KT7V_LOGO_C.BMP centro\n#extrato sat S: <CFe/>\n[s=1]SAT\n");
  char t[16];
  // The resources text is expected to read "1;4096".
  DISPIMP_texto_recursos(t, sizeof t);
  EXPECT_STREQ(t, "1;4096");
}

// ---- The slip station --------------------------------------------------------------------------------------

class EpsonSlip : public Epson {
 protected:
  // Every slip test has the settings file and a TM-H6000IV, the model whose DISPIMP_recursos is 3.
  void SetUp() override {
    Epson::SetUp();
    std::ofstream("InterfaceEpsonNF.xml") << "<xml/>";
    abre("_TM-H6000IV");
  }
};

TEST_F(EpsonSlip, AuthenticationWaitsForTheDocumentInAndOut) {
  // Five sensor states, one for each of the five Le_Status_Slip reads the test counts.
  SIMRECIBO_documento("000 001 001 100 000");
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT 123"), 0);
  EXPECT_EQ(papel(), "#autenticacao: AUT 123\n");
  EXPECT_EQ(avisos(), (V{"2", "0", "3:Autenticando doc", "0", "1", "1", "0"}));
  EXPECT_EQ(SIMRECIBO_chamadas("Le_Status_Slip"), 5);
}

// After one refusal with bank 341, the cheque is printed with bank 1, and ImprimeCheque is called
// twice.
TEST_F(EpsonSlip, ARefusedChequeIsTriedOnceMoreWithBank1) {
  SIMRECIBO_documento("001 000");
  SIMRECIBO_falha("ImprimeCheque", 0, 1);
  EXPECT_EQ(DISPIMP_imprime_cheque("341", "10,00", "18/12/2024", "FULANO", "RECIFE", nullptr), 0);
  EXPECT_EQ(papel(), "#cheque banco=1: 10,00|18/12/2024|FULANO|RECIFE|\n");
  EXPECT_EQ(SIMRECIBO_chamadas("ImprimeCheque"), 2);
}

TEST_F(EpsonSlip, TheCmc7LineIsMappedAndWithoutTheSettingsFileNothingIsAsked) {
  SIMRECIBO_documento("001 000");
  // The characters read are mapped and the spaces dropped, so "/1234= 5678^ 9" comes back as
  // ":1234<5678>9".
  SIMRECIBO_cmc7("/1234= 5678^ 9");
  char b[256] = "x";
  EXPECT_EQ(DISPIMP_le_cmc7(b), 0);
  EXPECT_STREQ(b, ":1234<5678>9");
  // Without InterfaceEpsonNF.xml, LeMICR is never called and the buffer is emptied.
  std::remove("InterfaceEpsonNF.xml");
  SIMRECIBO_documento("001 000");
  SIMRECIBO_limpa_diario();
  EXPECT_EQ(DISPIMP_le_cmc7(b), 0);
  EXPECT_STREQ(b, "");
  EXPECT_EQ(SIMRECIBO_chamadas("LeMICR"), 0);
}

TEST_F(EpsonSlip, AFailedSensorQueryEndsTheWait) {
  // Each failed sensor read adds "ImpressoraFalhou", and the authentication still answers 0.
  SIMRECIBO_falha("Le_Status_Slip", 0, 2);
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT"), 0);
  EXPECT_EQ(avisos(), (V{"3:ImpressoraFalhou", "0", "3:Autenticando doc", "0", "3:ImpressoraFalhou", "0"}));
}

// ---- Binding -----------------------------------------------------------------------------------------------

TEST_F(Epson, WithoutTheLibraryNothingOpensAndOperationsAnswerTheirFailures) {
  // With the library missing, abre answers KTRCB_ERRO_LIGACAO + 1 and each operation answers its
  // own failure value.
  epson::estado.biblioteca.arquivo = "libInterfaceEpsonNF_falta.so.1";
  EXPECT_EQ(epson::abre(), KTRCB_ERRO_LIGACAO + 1);
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_estado_papel(), 2);
  EXPECT_EQ(DISPIMP_byte_estado(), 253);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "123"), 0);
  EXPECT_EQ(DISPIMP_suporta_codbar(2), 22);
}

class EpsonSemSat : public pvtest::CamadaRecibo {
 protected:
  // The second CamadaRecibo argument is "epson_sem_sat"; only the SAT receipt is expected to fail.
  EpsonSemSat() : CamadaRecibo("libInterfaceEpsonNF.so.1", "epson_sem_sat") {}
};

TEST_F(EpsonSemSat, WithoutTheSatFunctionOnlyTheReceiptFails) {
  epson::estado.biblioteca.arquivo = "libInterfaceEpsonNF.so.1";
  SIMRECIBO_modelo("_TM-T88V");
  DISPIMP_inicia();
  std::ofstream("cfe.xml") << "<CFe/>";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, "cfe.xml"), 1);
  // Lines and the cut still work and reach paper.
  EXPECT_EQ(DISPIMP_imprime_linha("IMPRIME", 0), 0);
  DISPIMP_corta(0);
  EXPECT_EQ(papel(), "[s=1,l=38]IMPRIME\n#corte\n");
}

}  // namespace
