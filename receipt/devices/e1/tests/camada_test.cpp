// The E1 device layer on the simulated E1 library: connection and model, text lines in standard and page mode,
// feed and cut, result mapping and printer faults, paper and drawer sensors, barcodes, QR codes, logo and SAT
// extracts, and a missing library or function.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "camada_teste.h"
#include "pvtest_processo.h"

namespace {

using camada_teste::Camada;
using V = std::vector<std::string>;

// ---- Connection and model ----------------------------------------------------------------------------------

TEST_F(Camada, OpensTheSerialPortWithTheModelNameAndSpeed) {
  // Port 3 opens /dev/ttyS2. Model 5 is named MP-4200. The first argument 2 is the serial kind.
  KTRCB_acerta_porta_serial(3);
  abre({"FW_MODELO_IMPRESSORA=5", "FW_VELOC_SERIAL=19200"});
  EXPECT_EQ(chamadas(), (V{"AbreConexaoImpressora(2,\"MP-4200\",\"/dev/ttyS2\",19200)=0"}));
  EXPECT_EQ(sim().conectada(), 1);
}

TEST_F(Camada, APortOutsideOneToEightOpensTheFirstAndUsbIgnoresTheSpeed) {
  // Port 9 is outside 1 to 8, so it opens /dev/ttyS0 at 9600. After FW_PORTA_USB the reopen uses
  // kind 1 and "USB" with speed 0, even though 19200 was given.
  KTRCB_acerta_porta_serial(9);
  abre();
  e1::fecha();
  DISPIMP_tratou_argumento("FW_PORTA_USB");
  DISPIMP_tratou_argumento("FW_VELOC_SERIAL=19200");
  e1::abre();
  EXPECT_EQ(chamadas(), (V{"AbreConexaoImpressora(2,\"i9\",\"/dev/ttyS0\",9600)=0", "FechaConexaoImpressora()=0",
                           "AbreConexaoImpressora(1,\"i9\",\"USB\",0)=0"}));
}

// The FW_ prefix is matched in any case. A longer word or a word without the prefix is still
// answered 1 but leaves the switch off.
TEST_F(Camada, OptionKeysIgnoreCaseAndSwitchesMustBeWhole) {
  EXPECT_EQ(DISPIMP_tratou_argumento("fw_inverte_gaveta"), 1);
  EXPECT_TRUE(e1::estado.opcoes.inverte_gaveta);
  e1::estado.opcoes.inverte_gaveta = false;
  EXPECT_EQ(DISPIMP_tratou_argumento("FW_INVERTE_GAVETAX"), 1);
  EXPECT_FALSE(e1::estado.opcoes.inverte_gaveta);
  EXPECT_EQ(DISPIMP_tratou_argumento("INVERTE_GAVETA"), 1);
  EXPECT_FALSE(e1::estado.opcoes.inverte_gaveta);
  // 48 is 0x30: the page-mode flag (16) and the close-always flag (32).
  DISPIMP_tratou_argumento("Fw_Flags=48");
  EXPECT_EQ(e1::estado.opcoes.flags, 48);
}

struct Modelo {
  const char *opcoes;
  int colunas, guilhotina, avanco;
  const char *nome;
  // True for the 58-column rows and false for the 48-column ones.
  bool espacamento;  // the condensed layout's line spacing is sent once
};

class CamadaModelos : public Camada, public ::testing::WithParamInterface<Modelo> {};

// A second DISPIMP_colunas must not send the spacing again. Every row answers variant 82, no
// resources and no CMC7.
TEST_P(CamadaModelos, TheRecordOfTheModelFoundAfterTheOpen) {
  abre({GetParam().opcoes});
  EXPECT_EQ(DISPIMP_colunas(), GetParam().colunas);
  EXPECT_EQ(DISPIMP_tem_guilhotina(), GetParam().guilhotina);
  EXPECT_EQ(DISPIMP_linhas_antes_corte(), GetParam().avanco);
  char nome[32];
  DISPIMP_nome_modelo(nome, sizeof nome);
  EXPECT_STREQ(nome, GetParam().nome);
  DISPIMP_colunas();
  EXPECT_EQ(sim().chamadas("EspacamentoEntreLinhas"), GetParam().espacamento ? 1 : 0);
  EXPECT_EQ(DISPIMP_numero_variante(), 82);
  EXPECT_EQ(DISPIMP_recursos(), 0);
  EXPECT_EQ(DISPIMP_tem_cmc7(), 0);
}

// FW_IMPRIME_CONDENSADO alone keeps the default model, so the last row matches the first.
INSTANTIATE_TEST_SUITE_P(Tabela, CamadaModelos,
                         ::testing::Values(Modelo{"FW_MODELO_IMPRESSORA=0", 58, 2, 2, "i9", true},
                                           Modelo{"FW_MODELO_IMPRESSORA=1", 58, 1, 4, "i8", true},
                                           Modelo{"FW_MODELO_IMPRESSORA=2", 48, 2, 2, "i7 Plus", false},
                                           Modelo{"FW_MODELO_IMPRESSORA=6", 58, 1, 1, "MP-4200 HS", true},
                                           Modelo{"FW_MODELO_IMPRESSORA=7", 48, 2, 2, "MP-2800", false},
                                           Modelo{"FW_IMPRIME_CONDENSADO", 58, 2, 2, "i9", true}),
                         [](const ::testing::TestParamInfo<Modelo> &i) { return std::to_string(i.index); });

// The cut after the refused line still feeds one line, which is the only vendor call after the
// open.
TEST_F(Camada, AModelOutsideTheTableOpensAsI9ButPrintsNothing) {
  abre({"FW_MODELO_IMPRESSORA=9"});
  EXPECT_EQ(DISPIMP_imprime_linha("TEXTO", 0), 41);
  EXPECT_EQ(DISPIMP_colunas(), 58);
  EXPECT_EQ(DISPIMP_linhas_antes_corte(), 1);
  EXPECT_EQ(DISPIMP_tem_guilhotina(), 0);
  EXPECT_EQ(chamadas(), (V{"AbreConexaoImpressora(2,\"i9\",\"/dev/ttyS0\",9600)=0", "AvancaPapel(1)=0"}));
}

// ---- Lines ---------------------------------------------------------------------------------------------------

TEST_F(Camada, LinesAreFoldedTrimmedAndFedOneByOne) {
  // On model 2 (48 columns), the first line stops at the newline. Its trailing blanks are trimmed,
  // and its two accented bytes come out as the plain letters shown. TITULO prints expanded with
  // style 8, and the 60 x's are cut to 48.
  abre({"FW_MODELO_IMPRESSORA=2"});
  EXPECT_EQ(DISPIMP_imprime_linha("A\xC7\xC3O   \n RESTO", 0), 0);
  EXPECT_EQ(DISPIMP_imprime_linha("TITULO", 1), 0);
  EXPECT_EQ(DISPIMP_imprime_linha(std::string(60, 'x').c_str(), 0), 0);
  EXPECT_EQ(papel(), "ACAO\n[s=8]T I T U L O \n" + std::string(48, 'x') + "\n");
}

// On the default i9, every line gets three blanks. The 40 E's in expanded mode are cut to 58 / 2 =
// 29 pairs with style 9.
TEST_F(Camada, CondensedLinesGetThreeBlanksAndTheCondensedStyle) {
  abre();
  DISPIMP_imprime_linha("CONDENSADA", 0);
  DISPIMP_imprime_linha(std::string(40, 'E').c_str(), 1);
  EXPECT_EQ(papel(), "[s=1]   CONDENSADA\n[s=9]   " + [] {
    std::string s;
    for (int i = 0; i < 29; ++i) s += "E ";
    return s;
  }() + "\n");
}

// Flag 32 closes and reopens the connection before the text and closes it after. The cut's feed
// then opens it once more.
TEST_F(Camada, WithFlag0x20TheConnectionIsClosedAroundEachText) {
  abre({"FW_FLAGS=32", "FW_MODELO_IMPRESSORA=2"});
  DISPIMP_imprime_linha("UM", 0);
  EXPECT_EQ(chamadas(), (V{"AbreConexaoImpressora(2,\"i7 Plus\",\"/dev/ttyS0\",9600)=0", "FechaConexaoImpressora()=0",
                           "AbreConexaoImpressora(2,\"i7 Plus\",\"/dev/ttyS0\",9600)=0",
                           "ImpressaoTexto(\"UM\",0,0,0)=0", "FechaConexaoImpressora()=0",
                           "AbreConexaoImpressora(2,\"i7 Plus\",\"/dev/ttyS0\",9600)=0", "AvancaPapel(1)=0"}));
  EXPECT_EQ(papel(), "UM\n");
}

// Flag 16 is page mode. The 48 lines leave the paper empty, open page mode once, and feed 47
// times: once before each line after the first.
TEST_F(Camada, PageModeFlushesThePageBeforeThe49thLine) {
  abre({"FW_FLAGS=16", "FW_MODELO_IMPRESSORA=2"});
  for (int i = 1; i <= 48; ++i) EXPECT_EQ(DISPIMP_imprime_linha(("L" + std::to_string(i)).c_str(), 0), 0);
  EXPECT_EQ(papel(), "");
  EXPECT_EQ(sim().chamadas("ModoPagina"), 1);
  EXPECT_EQ(sim().chamadas("AvancaPapel"), 47);
  sim().limpa_diario();
  DISPIMP_imprime_linha("L49", 0);
  // The 49th line flushes the page first, with a height of 48 * 40 + 16 = 1936, and then starts a
  // new page.
  EXPECT_EQ(chamadas(), (V{"DefineAreaImpressao(0,0,580,1936)=0", "ImprimeModoPagina()=0", "LimpaBufferModoPagina()=0",
                           "ModoPadrao()=0", "ModoPagina()=0", "ImpressaoTexto(\"L49\",0,0,0)=0"}));
  std::string pagina = "#pagina\n";
  for (int i = 1; i <= 48; ++i) pagina += "L" + std::to_string(i) + "\n";
  pagina += "#area 0,0,580,1936\n#fim da pagina\n";
  EXPECT_EQ(papel(), pagina);
  // A cut flushes the page that holds the 49th line first.
  DISPIMP_corta(0);
  // The area here is 1 * 40 + 16 = 56.
  EXPECT_EQ(papel(), pagina + "#pagina\nL49\n#area 0,0,580,56\n#fim da pagina\n\n\n\n\n#corte\n");
}

// ---- Feed and cut --------------------------------------------------------------------------------------------

TEST_F(Camada, ACutFeedsTheModelsLinesAndCutsAFeedOnlyFeeds) {
  abre({"FW_MODELO_IMPRESSORA=5"});
  // A positive count only feeds. Zero feeds model 5's one line and then cuts.
  DISPIMP_corta(3);
  DISPIMP_corta(0);
  EXPECT_EQ(chamadas(), (V{"AbreConexaoImpressora(2,\"MP-4200\",\"/dev/ttyS0\",9600)=0", "AvancaPapel(3)=0",
                           "EspacamentoEntreLinhas(38)=0", "AvancaPapel(1)=0", "Corte(1)=0"}));
  EXPECT_EQ(sim().cortes(), 1);
}

// ---- Results and faults ------------------------------------------------------------------------------------

struct Mapeamento {
  int resultado, codigo;
};

class CamadaMapeamento : public Camada, public ::testing::WithParamInterface<Mapeamento> {};

// Results from 0 to 62 map to 0, and 63 and above to 39. Among the negatives, -18 maps to 37, -5,
// -6 and -22 to 41, -2 and -3 to 2, and the rest of those listed to 39 or 1177.
TEST_P(CamadaMapeamento, VendorResultsBecomeAnswerCodes) {
  EXPECT_EQ(e1::mapeia(GetParam().resultado), GetParam().codigo);
  EXPECT_TRUE(avisos().empty());  // no connection was open
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CamadaMapeamento,
    ::testing::Values(Mapeamento{0, 0}, Mapeamento{1, 0}, Mapeamento{62, 0}, Mapeamento{63, 39}, Mapeamento{5000, 39},
                      Mapeamento{-44, 39}, Mapeamento{-19, 39}, Mapeamento{-21, 39}, Mapeamento{-9999, 39},
                      Mapeamento{-18, 37}, Mapeamento{-5, 41}, Mapeamento{-6, 41}, Mapeamento{-22, 41},
                      Mapeamento{-2, 2}, Mapeamento{-3, 2}, Mapeamento{-1, 1177}, Mapeamento{-4, 1177},
                      Mapeamento{-100, 1177}),
    [](const ::testing::TestParamInfo<Mapeamento> &i) { return std::to_string(i.index); });

// -18 is a printer fault. It gives a notice and a five-second wait, each wait moving the test
// clock one second, and then the connection closes.
TEST_F(Camada, AFaultClosesTheConnectionAfterANoticeAndFiveSeconds) {
  abre();
  DISPIMP_colunas();
  sim().limpa_diario();
  sim().enfileira("AbreGaveta", -18, 0);
  DISPIMP_abre_gaveta();
  EXPECT_EQ(avisos(), (V{"3:ImpressoraFalhou", "0"}));
  EXPECT_EQ(segundos_esperados(), 5);
  EXPECT_EQ(sim().conectada(), 0);
  // The second pin finds the connection closed; the next operation opens it again.
  EXPECT_EQ(chamadas(), (V{"AbreGaveta(0,25,25)=-18", "FechaConexaoImpressora()=0", "AbreGaveta(1,25,25)=-4"}));
  DISPIMP_imprime_linha("DEPOIS", 0);
  EXPECT_EQ(sim().conectada(), 1);
  EXPECT_EQ(papel(), "[s=1]   DEPOIS\n");
}

// A plain failure on pin 0 just retries on pin 1 without any notice.
TEST_F(Camada, AFailedDrawerPulseTriesTheSecondPin) {
  abre();
  sim().limpa_diario();
  sim().enfileira("AbreGaveta", -2, 0);
  DISPIMP_abre_gaveta();
  EXPECT_EQ(chamadas(), (V{"AbreGaveta(0,25,25)=-2", "AbreGaveta(1,25,25)=0"}));
  EXPECT_TRUE(avisos().empty());
}

// The text failure is not reported, so the line answers 0 and the paper shows only the cut's feed.
TEST_F(Camada, AFailedTextCountsAsPrinted) {
  abre({"FW_MODELO_IMPRESSORA=2"});
  sim().enfileira("ImpressaoTexto", -3, 0);
  EXPECT_EQ(DISPIMP_imprime_linha("PERDIDA", 0), 0);
  EXPECT_EQ(papel(), "\n");
}

// With the connection refused, operations give their fallback answers and no notice. Once the
// simulator accepts again, an open succeeds.
TEST_F(Camada, ARefusedConnectionLeavesTheLayerClosedUntilItOpens) {
  sim().recusa_conexao(-5);
  abre();
  EXPECT_EQ(sim().conectada(), 0);
  EXPECT_TRUE(avisos().empty());
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
  EXPECT_EQ(DISPIMP_suporta_codbar(1), 22);
  EXPECT_EQ(DISPIMP_imprime_codbar(1, "1234"), 0);
  EXPECT_EQ(DISPIMP_imprime_qrcode("QR"), 0);
  sim().recusa_conexao(0);
  EXPECT_EQ(e1::abre(), 0);
}

// ---- Sensors -----------------------------------------------------------------------------------------------

struct Papel {
  int politica, sensor, esperado;
  const char *aviso;  // null: none
};

class CamadaPapel : public Camada, public ::testing::WithParamInterface<Papel> {};

// Policy 0 reports only the end of paper and warns on low paper. Policy 1 treats low paper as the
// end. Policy 2 never queries and always answers 0. The status byte is 124, plus 2 when paper is
// reported out.
TEST_P(CamadaPapel, ThePaperPolicyOfPapel) {
  abre({"FW_PAPEL=" + std::to_string(GetParam().politica)});
  sim().sensor_papel(GetParam().sensor);
  EXPECT_EQ(DISPIMP_estado_papel(), GetParam().esperado);
  EXPECT_EQ(avisos(), GetParam().aviso != nullptr ? V{GetParam().aviso} : V{});
  EXPECT_EQ(sim().chamadas("StatusImpressora"), GetParam().politica == 2 ? 0 : 1);
  EXPECT_EQ(DISPIMP_byte_estado(), 124 + (GetParam().esperado != 0 ? 2 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, CamadaPapel,
    ::testing::Values(Papel{0, E1SIM_PAPEL_OK, 0, nullptr}, Papel{0, E1SIM_PAPEL_POUCO, 0, "3:Pouco papel"},
                      Papel{0, E1SIM_PAPEL_FIM, 1, nullptr}, Papel{1, E1SIM_PAPEL_OK, 0, nullptr},
                      Papel{1, E1SIM_PAPEL_POUCO, 1, "3:Papel no fim"}, Papel{1, E1SIM_PAPEL_FIM, 1, nullptr},
                      Papel{2, E1SIM_PAPEL_FIM, 0, nullptr}),
    [](const ::testing::TestParamInfo<Papel> &i) { return std::to_string(i.index); });

// Flag 0x02 adds the drawer bit (124 becomes 125). FW_INVERTE_GAVETA flips what the sensor means.
TEST_F(Camada, TheDrawerSensorIsReadOnlyWithFlag0x02AndMayBeInverted) {
  abre();
  sim().sensor_gaveta(1);
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
  DISPIMP_tratou_argumento("FW_FLAGS=2");
  EXPECT_EQ(DISPIMP_byte_estado(), 125);
  DISPIMP_tratou_argumento("FW_INVERTE_GAVETA");
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
  sim().sensor_gaveta(0);
  EXPECT_EQ(DISPIMP_byte_estado(), 125);
}

// ---- Barcodes ----------------------------------------------------------------------------------------------

struct Codbar {
  const char *opcoes;
  int tipo;
  const char *codigo;
  int esperado;
  const char *papel;
};

class CamadaCodbar : public Camada, public ::testing::WithParamInterface<Codbar> {};

TEST_P(CamadaCodbar, BarcodesByType) {
  abre({"FW_MODELO_IMPRESSORA=2", GetParam().opcoes});
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo), GetParam().esperado);
  EXPECT_EQ(papel(), GetParam().papel);
}

// Layer types map to vendor types: 2→2, 1→3, 4→8, 5→6, 6→5, 3→4. Type 4 gets a prefix and a
// leading zero, type 5 gets an A at each end, and type 6 is padded to four digits. Type 7 is
// refused. An empty code answers 1 and prints nothing. A height of 300 keeps 50, a width of 7 is
// kept, and a width of 8 falls back to 2.
INSTANTIATE_TEST_SUITE_P(
    Tipos, CamadaCodbar,
    ::testing::Values(
        Codbar{"", 2, "789123456789", 1, "#codbar tipo=2 altura=50 largura=2 hri=4 centro: 789123456789\n\n"},
        // A letter in a digits-only type prints nothing and is refused.
        Codbar{"", 2, "78912345678X", 0, ""}, Codbar{"", 2, "78912345678901", 0, ""},
        Codbar{"", 1, "12345678", 1, "#codbar tipo=3 altura=50 largura=2 hri=4 centro: 12345678\n\n"},
        Codbar{"", 4, "12345", 1, "#codbar tipo=8 altura=50 largura=2 hri=4 centro: {C012345\n\n"},
        Codbar{"", 5, "A1B2", 1, "#codbar tipo=6 altura=50 largura=2 hri=4 centro: AA1B2A\n\n"},
        Codbar{"", 6, "123", 1, "#codbar tipo=5 altura=50 largura=2 hri=4 centro: 0123\n\n"},
        Codbar{"", 7, "123", 0, ""}, Codbar{"", 3, "", 1, ""},
        Codbar{"FW_TIPO_CODBAR=3", 0, "ABC-1", 1, "#codbar tipo=4 altura=50 largura=2 hri=4 centro: ABC-1\n\n"},
        Codbar{"FW_ALTURA_CODBAR=300", 3, "X", 1, "#codbar tipo=4 altura=50 largura=2 hri=4 centro: X\n\n"},
        Codbar{"FW_LARGURA_CODBAR=7", 3, "X", 1, "#codbar tipo=4 altura=50 largura=7 hri=4 centro: X\n\n"},
        Codbar{"FW_LARGURA_CODBAR=8", 3, "X", 1, "#codbar tipo=4 altura=50 largura=2 hri=4 centro: X\n\n"}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

// Model 1 supports type 6 but not type 7. Model 2 answers 22 even for type 1.
TEST_F(Camada, BarcodeSupportOnlyOnTheFirstTwoModels) {
  abre({"FW_MODELO_IMPRESSORA=1"});
  EXPECT_EQ(DISPIMP_suporta_codbar(6), 0);
  EXPECT_EQ(DISPIMP_suporta_codbar(7), 22);
  DISPIMP_tratou_argumento("FW_MODELO_IMPRESSORA=2");
  EXPECT_EQ(DISPIMP_suporta_codbar(1), 22);
}

// ---- QR codes ----------------------------------------------------------------------------------------------

struct Qr {
  size_t tamanho;
  int modulo;
};

class CamadaQrCode : public Camada, public ::testing::WithParamInterface<Qr> {};

TEST_P(CamadaQrCode, TheModuleSizeFollowsTheDataLength) {
  abre();
  const std::string dados(GetParam().tamanho, 'q');
  EXPECT_EQ(DISPIMP_imprime_qrcode(dados.c_str()), 1);
  EXPECT_EQ(papel(), "#qrcode tamanho=" + std::to_string(GetParam().modulo) + " nivel=2 centro: " + dados + "\n");
}

// Up to 200 bytes use module 4, and longer data uses module 3.
INSTANTIATE_TEST_SUITE_P(Tamanhos, CamadaQrCode, ::testing::Values(Qr{1, 4}, Qr{200, 4}, Qr{201, 3}, Qr{600, 3}),
                         [](const ::testing::TestParamInfo<Qr> &i) { return std::to_string(i.param.tamanho); });

// In page mode on the i9, the code sits in an area starting at x 16 and the text beside it at x
// 274. The 521-byte data gets module 2 and 520 bytes gets module 3. Null data answers 0.
TEST_F(Camada, AQrCodeWithItsTextInPageModeOnTheFirstModel) {
  abre({"FW_FLAGS=16"});
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto(nullptr, nullptr), 0);
  const std::string dados(521, 'q');
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto(dados.c_str(), "AO LADO"), 1);
  EXPECT_EQ(papel(), "#pagina\n#area 16,0,580,520\n#qrcode tamanho=2 nivel=2: " + dados +
                         "\n#area 274,0,580,520\n[s=1,p=1]AO LADO\n#fim da pagina\n");
  DISPIMP_imprime_qrcode_texto(std::string(520, 'r').c_str(), "T");
  EXPECT_NE(papel().find("#qrcode tamanho=3 nivel=2: rrr"), std::string::npos);
}

// Empty data answers 15. Otherwise the text prints above a centered code and the call answers 1.
TEST_F(Camada, OtherwiseTheTextComesFirstAndTheLayerSaysItCannotPrintItBeside) {
  abre({"FW_MODELO_IMPRESSORA=2"});
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", "X"), 15);
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("DADOS", "ACIMA"), 1);
  EXPECT_EQ(papel(), "[p=1]ACIMA\n#qrcode tamanho=4 nivel=2 centro: DADOS\n");
}

// After the failed code, the data prints as text between dashed lines, split at 48 columns.
TEST_F(Camada, AQrCodeThatFailsIsPrintedAsText) {
  abre({"FW_MODELO_IMPRESSORA=2"});
  sim().enfileira("ImpressaoQRCode", -2, 0);
  EXPECT_EQ(DISPIMP_imprime_qrcode("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ"), 1);
  EXPECT_EQ(papel(), "\n------------------ QR Code  ------------------\n"
                     "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUV\nWXYZ\n"
                     "----------------------------------------------\n\n");
}

// ---- Logo and SAT extracts ---------------------------------------------------------------------------------

TEST_F(Camada, TheLogoPrintsOnlyWhenItsFileExists) {
  abre();
  sim().limpa_diario();
  // Without the file, no vendor call is made.
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 0);
  EXPECT_TRUE(chamadas().empty());
  std::ofstream("KT7V_LOGO_C.BMP") << "BM";
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 1);
  EXPECT_EQ(papel(), "#imagem KT7V_LOGO_C.BMP\n");
}

TEST_F(Camada, SatExtractsByCodeAndTheMarkerFile) {
  abre();
  // Without the marker file, code 9910 answers 2. With it, an empty path answers 0 for 9910 and 2
  // for 9914. With cfe.xml, 9910 and 9913 print as 192 and 194, while 9914 and a missing file
  // answer 1.
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, ""), 2);
  std::ofstream("KT7V_E1_EXTRATOSAT.TXT") << "\n";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, ""), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9914, ""), 2);
  std::ofstream("cfe.xml") << "<CFe/>";
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, "cfe.xml"), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9913, "cfe.xml"), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9914, "cfe.xml"), 1);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9911, "nao-existe.xml"), 1);
  EXPECT_EQ(papel(), "#extrato sat 192: cfe.xml\n#extrato sat 194: cfe.xml\n");
}

// ---- The vendor library missing, or one of its functions -----------------------------------------------------

std::string caminho_sem_simulador() { return std::getenv("PV_LIB_DIR"); }

// The search path puts the e1_sem_xmlsat directory ahead of PV_LIB_DIR.
std::string caminho_sem_xmlsat() {
  return std::string(std::getenv("PV_STAND_IN_DIR")) + "/e1_sem_xmlsat:" + std::getenv("PV_LIB_DIR");
}

TEST_F(Camada, WithoutTheLibraryNothingOpensAndOperationsAnswerTheirFailures) {
  // The test reruns itself in a new process with the variable set and only the library directory
  // on the path. The checks below run in that child.
  if (!pvtest::em_processo_novo("E1_SEM_BIBLIOTECA")) {
    EXPECT_EQ(pvtest::roda_caso(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                                    std::string(".") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                {{{"E1_SEM_BIBLIOTECA", "1"}}, caminho_sem_simulador()}),
              0);
    return;
  }
  // Without the library the open fails, printing answers 41, and the other operations give their
  // failure answers.
  EXPECT_EQ(e1::abre(), KTRCB_ERRO_LIGACAO + 1);
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
  EXPECT_EQ(DISPIMP_imprime_codbar(1, "1"), 0);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, "x.xml"), 1);
  EXPECT_EQ(DISPIMP_suporta_codbar(1), 22);
}

TEST_F(Camada, WithoutTheSatFunctionOnlyTheExtractFails) {
  if (!pvtest::em_processo_novo("E1_SEM_XMLSAT")) {
    EXPECT_EQ(pvtest::roda_caso(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                                    std::string(".") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                {{{"E1_SEM_XMLSAT", "1"}}, caminho_sem_xmlsat()}),
              0);
    return;
  }
  abre({"FW_MODELO_IMPRESSORA=2"});
  std::ofstream("cfe.xml") << "<CFe/>";
  // Only the extract fails. Ordinary lines still print.
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, "cfe.xml"), 1);
  EXPECT_EQ(DISPIMP_imprime_linha("IMPRIME", 0), 0);
  EXPECT_EQ(papel(), "IMPRIME\n");
}

}  // namespace
