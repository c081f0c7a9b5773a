// The TGCS SureMark device layer on the simulated printer: the opening and its command bytes, the model code,
// plain-text lines, the sensors, barcodes and QR codes, the document station and a missing library.
#include <fstream>
#include <string>
#include <vector>

#include "dispimp.h"
#include "pvktrcb.h"
#include "pvtest_simrecibo.h"
#include "tgcs.h"

namespace {

using V = std::vector<std::string>;

// The three direct commands, with their byte counts, that the opening sends after
// abrirComunicacao, in this order.
const V kPreparo = {"cmdDireto(\"1B 74 01\",3,0,0)=0", "cmdDireto(\"1B 31\",2,0,0)=0", "cmdDireto(\"1B 21 00\",3,0,0)=0"};

class Tgcs : public pvtest::CamadaRecibo {
 protected:
  Tgcs() : CamadaRecibo("libtgcssuremark.so") {}

  // Sets the model code the simulator reports, then calls inicia with the options.
  static void modelo(const char *codigo, const V &opcoes = {}) {
    SIMRECIBO_modelo(codigo);
    inicia(opcoes);
  }
};

TEST_F(Tgcs, TheOpeningSendsTheCommandBytesAndARefusalCloses) {
  EXPECT_EQ(tgcs::abre(), 0);
  V esperado{"abrirComunicacao()=0"};
  esperado.insert(esperado.end(), kPreparo.begin(), kPreparo.end());
  EXPECT_EQ(chamadas(), esperado);
  tgcs::estado.conectada = false;
  // abrirComunicacao returning 5 makes abre answer 40 and call fecharComunicacao once.
  SIMRECIBO_falha("abrirComunicacao", 5, 1);
  EXPECT_EQ(tgcs::abre(), 40);
  EXPECT_EQ(SIMRECIBO_chamadas("fecharComunicacao"), 1);
}

// One row: a model code, its options, and the columns and recursos expected.
struct Modelo {
  const char *codigo;
  V opcoes;
  int colunas, recursos;
};

class TgcsModelos : public Tgcs, public ::testing::WithParamInterface<Modelo> {};

TEST_P(TgcsModelos, TheModelCodeSetsColumnsAndTheStation) {
  modelo(GetParam().codigo, GetParam().opcoes);
  EXPECT_EQ(DISPIMP_colunas(), GetParam().colunas);
  EXPECT_EQ(DISPIMP_recursos(), GetParam().recursos);
}

// Code 158 gives 56 columns only with FW_IMPRIME_CONDENSADO, otherwise 44, and recursos 3. Code
// 128 has 44 columns and 130 has 56, and neither has the station.
INSTANTIATE_TEST_SUITE_P(Tabela, TgcsModelos,
                         ::testing::Values(Modelo{"158", {"FW_IMPRIME_CONDENSADO"}, 56, 3}, Modelo{"158", {}, 44, 3},
                                           Modelo{"128", {}, 44, 0}, Modelo{"130", {}, 56, 0}),
                         [](const ::testing::TestParamInfo<Modelo> &i) { return std::to_string(i.index); });

TEST_F(Tgcs, AnUnknownCodePrintsNoLinesAndBarcodesAsText) {
  // Code 130 is not a printing model: a line answers 41, and a barcode answers 1 without calling
  // imprimirCodigoBarras.
  modelo("130");
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "789"), 1);
  EXPECT_EQ(SIMRECIBO_chamadas("imprimirCodigoBarras"), 0);
}

TEST_F(Tgcs, LinesGatherAndExpandedOnesGoAtOnce) {
  modelo("128");
  DISPIMP_imprime_linha("A\xC7\xC3O   \nX", 0);
  DISPIMP_imprime_linha("TOTAL", 1);
  DISPIMP_corta(0);
  // The two accented bytes come out as plain C and A, trailing blanks go, and each line ends with
  // a literal \n. The expanded line is spaced inside <n>, and the cut sends four line feeds.
  EXPECT_EQ(textos("imprimirTexto"), (V{"ACAO\\n", "<n>T O T A L </n>\\n", "\\n\\n\\n\\n"}));
  EXPECT_EQ(papel(), "ACAO\n[s=32]T O T A L \n\n\n\n\n#corte\n");
}

TEST_F(Tgcs, PaperLowIsANoticeAndOutIsReported) {
  modelo("128", {"FW_INVERTE_GAVETA"});
  // With FW_INVERTE_GAVETA and the drawer sensor at 0 the byte is 125. Low paper changes neither
  // the byte nor estado_papel. Paper out adds 2 and the set sensor clears bit 0: 124 + 2 = 126.
  EXPECT_EQ(DISPIMP_byte_estado(), 125);
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_POUCO);
  EXPECT_EQ(DISPIMP_estado_papel(), 0);
  SIMRECIBO_sensor_papel(SIMRECIBO_PAPEL_FIM);
  SIMRECIBO_sensor_gaveta(1);
  EXPECT_EQ(DISPIMP_byte_estado(), 126);
  // Paper out brings only a clear, with no text.
  EXPECT_EQ(avisos(), (V{"0", "3:Pouco papel", "0"}));
}

struct Codbar {
  V opcoes;
  int tipo;
  std::string codigo;
  int resultado;
  V chamadas;
};

class TgcsCodbar : public Tgcs, public ::testing::WithParamInterface<Codbar> {};

TEST_P(TgcsCodbar, TheVendorCallsOfABarcode) {
  modelo("158", GetParam().opcoes);
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo.c_str()), GetParam().resultado);
  EXPECT_EQ(chamadas(), GetParam().chamadas);
}

// Width 3 is outside 0..2 and falls back to 2. Type 3 at 10 characters or more is forced to width
// 2, while 3 characters of type 4 keep width 1. The vendor codes come from kTiposCodbar: 2→2, 3→4,
// 4→9. Forty-three characters pass type 4's limit of 42 and answer 0 with no calls. A letter in
// digits-only type 6 answers 1 with no calls.
INSTANTIATE_TEST_SUITE_P(
    Tabela, TgcsCodbar,
    ::testing::Values(Codbar{{"FW_LARGURA_CODBAR=3"}, 2, "789", 1,
                             {"selecionaAlturaCodigoBarras(64)=0", "selecionaLarguraCodigoBarras(2)=0",
                              "imprimirCodigoBarras(2,\"789\",3)=0"}},
                      Codbar{{"FW_LARGURA_CODBAR=1"}, 3, "ABCDEFGHIJ", 1,
                             {"selecionaAlturaCodigoBarras(64)=0", "selecionaLarguraCodigoBarras(2)=0",
                              "imprimirCodigoBarras(4,\"ABCDEFGHIJ\",10)=0"}},
                      Codbar{{"FW_LARGURA_CODBAR=1"}, 4, "ABC", 1,
                             {"selecionaAlturaCodigoBarras(64)=0", "selecionaLarguraCodigoBarras(1)=0",
                              "imprimirCodigoBarras(9,\"ABC\",3)=0"}},
                      Codbar{{}, 4, std::string(43, 'A'), 0, {}}, Codbar{{}, 6, "12X", 1, {}}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

// A height or module width the printer refuses leaves the one it had: the code is printed all the same.
struct Ajuste {
  const char *falha;  // the setting's call the printer refuses
  V chamadas;
};

class TgcsAjusteRecusado : public Tgcs, public ::testing::WithParamInterface<Ajuste> {};

TEST_P(TgcsAjusteRecusado, TheCodeIsPrintedAllTheSame) {
  modelo("158", {"FW_LARGURA_CODBAR=1"});
  // The setting returns 5 once and is ignored. The height stays 64, the default, and the barcode
  // prints and answers 1.
  SIMRECIBO_falha(GetParam().falha, 5, 1);
  EXPECT_EQ(DISPIMP_imprime_codbar(4, "ABC"), 1);
  EXPECT_EQ(chamadas(), GetParam().chamadas);
  EXPECT_EQ(papel(), "#codbar 9: ABC\n");
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, TgcsAjusteRecusado,
    ::testing::Values(Ajuste{"selecionaAlturaCodigoBarras",
                             {"selecionaAlturaCodigoBarras(64)=5", "selecionaLarguraCodigoBarras(1)=0",
                              "imprimirCodigoBarras(9,\"ABC\",3)=0"}},
                      Ajuste{"selecionaLarguraCodigoBarras",
                             {"selecionaAlturaCodigoBarras(64)=0", "selecionaLarguraCodigoBarras(1)=5",
                              "imprimirCodigoBarras(9,\"ABC\",3)=0"}}),
    [](const ::testing::TestParamInfo<Ajuste> &i) { return std::to_string(i.index); });

struct Gaveta {
  bool inverte, aberta;
};

class TgcsGaveta : public Tgcs, public ::testing::WithParamInterface<Gaveta> {};

TEST_P(TgcsGaveta, ADrawerThatCannotBeReadIsClosedWhateverTheSensorsSense) {
  modelo("128", GetParam().inverte ? V{"FW_INVERTE_GAVETA"} : V{});
  SIMRECIBO_sensor_gaveta(GetParam().aberta);
  // The drawer reads open (125) when the sensor differs from the inversion option, and closed
  // (124) otherwise.
  EXPECT_EQ(DISPIMP_byte_estado(), GetParam().aberta != GetParam().inverte ? 125 : 124);
  // The sensor's read fails as on a port that no longer answers.
  SIMRECIBO_falha("verificarGaveta", 1, 1);
  // A verificarGaveta returning 1 gives 124 in all four rows.
  EXPECT_EQ(DISPIMP_byte_estado(), 124);
}

INSTANTIATE_TEST_SUITE_P(Tabela, TgcsGaveta,
                         ::testing::Values(Gaveta{false, false}, Gaveta{false, true}, Gaveta{true, false},
                                           Gaveta{true, true}));

TEST_F(Tgcs, QrSizeClassesByLength) {
  modelo("128");
  EXPECT_EQ(DISPIMP_imprime_qrcode(std::string(100, 'Q').c_str()), 1);
  EXPECT_EQ(DISPIMP_imprime_qrcode(std::string(40, 'Q').c_str()), 1);
  // Under 64 characters the size is 2, and from 64 to 191 it is 1. So 40 characters give 2 and 100
  // give 1.
  EXPECT_EQ(papel(), "#qrcode tamanho=1 centro: " + std::string(100, 'Q') + "\n#qrcode tamanho=2 centro: " +
                         std::string(40, 'Q') + "\n");
  // An empty QR with side text answers KTRCB_NAO_SUPORTADO, where a plain empty QR answers 1.
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", ""), KTRCB_NAO_SUPORTADO);
}

// ---- The document station ---------------------------------------------------------------------------------

class TgcsDocumento : public Tgcs {
 protected:
  void SetUp() override {
    Tgcs::SetUp();
    // The station acts only while checkLayouts.xml exists. Code 158 is the model with recursos 3.
    std::ofstream("checkLayouts.xml") << "<layouts/>";
    modelo("158");
    SIMRECIBO_documento("0 1 1 0");
  }
};

TEST_F(TgcsDocumento, ARefusedBankIsPrintedWithBank1) {
  // imprimirCheque returns 3 once, so bank 341 is refused and the cheque is sent again as bank 1.
  // The date 18/12/2024 goes as 18122024.
  SIMRECIBO_falha("imprimirCheque", 3, 1);
  EXPECT_EQ(DISPIMP_imprime_cheque("341", "10,00", "18/12/2024", "FULANO", "RECIFE", nullptr), 0);
  EXPECT_EQ(papel(), "#cheque banco=1: 10,00|FULANO|RECIFE|18122024|\n");
  EXPECT_EQ(avisos(), (V{"2", "0", "3:ImprimindoCheque", "0", "1", "0"}));
}

TEST_F(TgcsDocumento, WithoutTheLayoutsNothingIsPrinted) {
  // Without the file only ArquivoNaoExiste shows between the waits; the cheque still answers 0.
  std::remove("checkLayouts.xml");
  EXPECT_EQ(DISPIMP_imprime_cheque("1", "10,00", "18/12/2024", "A", "B", "C"), 0);
  EXPECT_EQ(SIMRECIBO_chamadas("imprimirCheque"), 0);
  EXPECT_EQ(avisos(), (V{"2", "0", "3:ArquivoNaoExiste", "0", "1", "0"}));
}

TEST_F(TgcsDocumento, TheCmc7LineLosesItsFirstCharacterAndIsMapped) {
  // The first X is the reader's own character and is dropped. Then a, c and e become :, < and >,
  // and blanks go.
  SIMRECIBO_cmc7("Xa123 c456e 7");
  char b[256] = "x";
  EXPECT_EQ(DISPIMP_le_cmc7(b), 0);
  EXPECT_STREQ(b, ":123<456>7");
}

TEST_F(TgcsDocumento, AuthenticationOnTheBackOfTheCheque) {
  // This option sends the authentication to the back of the cheque.
  DISPIMP_tratou_argumento("FW_IMPRIME_VERSO_CHEQUE");
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT"), 0);
  EXPECT_EQ(papel(), "#verso do cheque: AUT\n");
}

TEST_F(Tgcs, WithoutTheLibraryNothingOpens) {
  // A missing library makes abre answer KTRCB_ERRO_LIGACAO + 1. Lines then answer 41 and barcodes
  // 0.
  tgcs::estado.biblioteca.arquivo = "libtgcssuremark_falta.so";
  EXPECT_EQ(tgcs::abre(), KTRCB_ERRO_LIGACAO + 1);
  EXPECT_EQ(DISPIMP_imprime_linha("X", 0), 41);
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "123"), 0);
}

}  // namespace
