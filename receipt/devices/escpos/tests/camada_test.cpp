// The ESC/POS device layer, linked with the core as the library has them, against the ESC/POS printer on the
// bench's serial port: the exact bytes of the start, lines, feeds and cuts, the drawer, barcodes (with
// "CODBAR91.CFG") and QR codes per model; the paper and drawer sensors read by status queries; a printer that
// holds CTS low or does not answer; and the USB printer device.
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispimp.h"
#include "escpos.h"
#include "pvktrcb.h"
#include "pvserial.h"
#include "pvtest_aplicacao.h"
#include "pvtest_conteudo.h"
#include "pvtest_escpos.h"
#include "pvtest_relogio.h"

namespace {

using V = std::vector<std::string>;
using Rolo = pvpapel::EscPos::Rolo;

// The start as the printer should receive it: ESC @, then ESC t with 2 and ESC 3 with 0x28, which
// is the spacing of 40 that linha() also sends by default. The explicit length of 8 keeps the 0x02
// byte inside the string.
const std::string kInicio("\x1b@\x1bt\x02\x1b\x33\x28", 8);

// Builds a byte string from int values, each narrowed to a char, so bytes above 0x7F such as 130
// or 174 can be written as plain numbers.
std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (int c : bytes) s += static_cast<char>(c);
  return s;
}

// A line as sent: spacing, print mode, text, LF.
std::string linha(const std::string &texto, int modo = 1, int espacamento = 40) {
  // Every line repeats ESC 3 and ESC ! before its text, so an expanded line is just the mode with
  // 0x20 or'ed in; for example, linha("Y", 0x21) is an expanded line on a mode-1 model.
  return b({0x1B, '3', espacamento, 0x1B, '!', modo}) + texto + "\n";
}

// Each test gets a fresh emulated printer and application. The printer only takes in bytes when
// atende() runs, so every read of what was sent goes through enviados().
class CamadaEscPos : public ::testing::Test {
 protected:
  void SetUp() override {
    impressora_ = std::make_unique<pvtest::ImpressoraEscPos>();
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_escalador();
    // The printer runs while the layer waits; the clock moves a second at every wait.
    app_->ao_esperar([this] {
      impressora_->atende();
      relogio_.avanca();
    });
    // Port 1 is the serial port the emulated printer listens on; it is set before any test starts
    // the device.
    KTRCB_acerta_porta_serial(1);
  }
  void TearDown() override { app_.reset(); }

  // Option words as "EMUL.INI" would give them, then the device started as the core starts it.
  void inicia(const std::vector<std::string> &opcoes = {}) {
    // Each option word is handed over before DISPIMP_inicia, so the model and flags are known when
    // the device starts.
    for (const std::string &o : opcoes) DISPIMP_tratou_argumento(o.c_str());
    DISPIMP_inicia();
    // This read discards the start's bytes, so a test's first enviados() holds only its own
    // operations.
    enviados();
  }

  // What the printer received since the last look (the serial layer served first, as the application's loop does).
  std::string enviados() {
    SERIPC_escalador();
    impressora_->atende();
    const std::string tudo = impressora_->recebidos();
    // visto_ marks how much was already returned. For example, after the 8 start bytes and
    // linha("ABC") (6 + 3 + 1 = 10 bytes), the next call begins at offset 18.
    const std::string novo = tudo.substr(visto_);
    visto_ = tudo.size();
    return novo;
  }
  std::string papel() {
    enviados();
    // The printer's text picture of the paper, in which barcodes, QR codes and drawer pulses
    // appear as lines beginning with '#'.
    return impressora_->papel();
  }
  pvpapel::EscPos &escpos() { return impressora_->escpos(); }

  std::unique_ptr<pvtest::ImpressoraEscPos> impressora_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  // A fixed clock that moves one second per wait, so passados() counts the layer's waits in
  // seconds.
  pvtest::RelogioFixo relogio_{2024, 12, 18, 10, 30, 0};
  size_t visto_ = 0;
};

// ---- Start and models ----------------------------------------------------------------------------------------

TEST_F(CamadaEscPos, TheStartSendsTheInitialisationOnceAndWaits) {
  // Started without inicia() so the start's bytes are still unread and can be compared whole.
  DISPIMP_inicia();
  EXPECT_EQ(enviados(), kInicio);
  EXPECT_GE(relogio_.passados(), 2);  // two pauses of 1.2 seconds
  // The serial settings: 9600 bits per second, 8 data bits, no parity.
  const termios ajustes = impressora_->porta()->ajustes();
  EXPECT_EQ(cfgetospeed(&ajustes), static_cast<speed_t>(B9600));
  EXPECT_EQ(ajustes.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(ajustes.c_cflag & PARENB, 0u);
  EXPECT_EQ(DISPIMP_imprime_linha("ABC", 0), 0);
  EXPECT_EQ(enviados(), linha("ABC"));
  EXPECT_EQ(escpos().erros(), V{});
}

// One row per FW_MODELO_IMPRESSORA value: the columns, cutter flag, lines fed before a cut and
// reported name, then the ESC ! mode and ESC 3 spacing of a normal line.
struct Modelo {
  const char *opcao;
  int colunas, guilhotina, linhas_corte;
  const char *nome;
  int modo, espacamento;  // of a normal line
};

class CamadaEscPosModelos : public CamadaEscPos, public ::testing::WithParamInterface<Modelo> {};

TEST_P(CamadaEscPosModelos, TheModelGivesColumnsFontAndSpacing) {
  inicia({GetParam().opcao});
  EXPECT_EQ(DISPIMP_colunas(), GetParam().colunas);
  EXPECT_EQ(DISPIMP_tem_guilhotina(), GetParam().guilhotina);
  EXPECT_EQ(DISPIMP_linhas_antes_corte(), GetParam().linhas_corte);
  char nome[32];
  DISPIMP_nome_modelo(nome, sizeof nome);
  EXPECT_STREQ(nome, GetParam().nome);
  // The variant, capability and CMC-7 answers are the same for every row.
  EXPECT_EQ(DISPIMP_numero_variante(), 91);
  EXPECT_EQ(DISPIMP_recursos(), 0);
  EXPECT_EQ(DISPIMP_tem_cmc7(), 0);
  DISPIMP_imprime_linha("X", 0);
  DISPIMP_imprime_linha("Y", 1);
  // An expanded line keeps the model's mode and spacing and adds 0x20, so model 2 sends mode 0x20
  // and the mode-1 models send 0x21.
  EXPECT_EQ(enviados(), linha("X", GetParam().modo, GetParam().espacamento) +
                            linha("Y", GetParam().modo | 0x20, GetParam().espacamento));
}

// Model 9 has no row in the device's table, so the unidentified defaults apply. Model 3 differs in
// its 58 columns and having no lines before a cut, and model 4 only in its spacing of 24.
INSTANTIATE_TEST_SUITE_P(Tabela, CamadaEscPosModelos,
                         ::testing::Values(Modelo{"FW_MODELO_IMPRESSORA=0", 56, 1, 6, "EPSON", 1, 40},
                                           Modelo{"FW_MODELO_IMPRESSORA=1", 56, 1, 6, "ESC/POS", 1, 40},
                                           Modelo{"FW_MODELO_IMPRESSORA=2", 48, 1, 6, "PERTO SELFCHECKOUT", 0, 40},
                                           Modelo{"FW_MODELO_IMPRESSORA=3", 58, 1, 0, "TANCA TP-650", 1, 40},
                                           Modelo{"FW_MODELO_IMPRESSORA=4", 56, 1, 6, "KOP-3S01", 1, 24},
                                           // No row: nothing identified, the defaults.
                                           Modelo{"FW_MODELO_IMPRESSORA=9", 58, 0, 0, "", 1, 40}),
                         [](const ::testing::TestParamInfo<Modelo> &i) { return std::to_string(i.index); });

// ---- Lines ---------------------------------------------------------------------------------------------------

TEST_F(CamadaEscPos, TextGoesThroughTheCharacterTable) {
  inicia();
  DISPIMP_imprime_linha("caf\xE9 \xC7" "A\xC3O \xA4\x1B" "d\x05   ", 0);
  // Each Latin-1 byte goes through the character table: 0xE9 goes out as 130, 0xC7 as 128 and 0xC3
  // as 199. 0xA4, the escape 0x1B and 0x05 go out as blanks, and the three blanks at the end are
  // dropped.
  EXPECT_EQ(enviados(), linha(b({'c', 'a', 'f', 130, ' ', 128, 'A', 199, 'O', ' ', ' ', ' ', 'd', ' '})));
  // Read back in code page 850; the escape in the text printed as a blank, not obeyed.
  EXPECT_EQ(escpos().linhas().back().texto, "caf\xE9 \xC7" "A\xC3O   d ");
  EXPECT_EQ(escpos().erros(), V{});
  EXPECT_EQ(escpos().cortes(), 0);
}

TEST_F(CamadaEscPos, TheTancaFoldsAccentsAndLinesStopAtFiftyEight) {
  inicia({"FW_MODELO_IMPRESSORA=3"});
  DISPIMP_imprime_linha("CAF\xC9", 0);
  // A line is cut at the model's 58 columns and ends at an embedded newline, so 60 x's followed by
  // DEPOIS give just 58 x's.
  DISPIMP_imprime_linha((std::string(60, 'x') + "\nDEPOIS").c_str(), 0);
  // On this model accented letters lose their accent: 0xC9 goes out as E.
  EXPECT_EQ(enviados(), linha("CAFE") + linha(std::string(58, 'x')));
  // Free lines are never folded.
  EXPECT_EQ(DISPIMP_processa_comando('!', "CAF\xC9", nullptr, nullptr), 0);
  // Through the free-line command '!' the same 0xC9 goes through the character table instead, as
  // 0x90.
  EXPECT_EQ(enviados(), linha("CAF\x90"));
}

TEST_F(CamadaEscPos, TheFreeLinesTakeTheColumnsOfTheirWidth) {
  inicia({"FW_MODELO_IMPRESSORA=2"});
  const std::string longa(60, 'z');
  // '!' prints a normal free line and '"' an expanded one. On the 48-column model 2 the first is
  // cut at 48 with its trailing blanks gone, and the second at half that, 24, with mode 0x20.
  EXPECT_EQ(DISPIMP_processa_comando('!', (longa + "   ").c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(DISPIMP_processa_comando('"', longa.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(enviados(), linha(std::string(48, 'z'), 0) + linha(std::string(24, 'z'), 0x20));
}

// ---- Feeds, cuts, drawer -----------------------------------------------------------------------------------

struct Corte {
  // An option word, the count passed to DISPIMP_corta and the exact bytes expected for it.
  const char *opcao;
  int n;
  std::string bytes;
};

class CamadaEscPosCortes : public CamadaEscPos, public ::testing::WithParamInterface<Corte> {};

TEST_P(CamadaEscPosCortes, FeedsAndCuts) {
  inicia({GetParam().opcao});
  DISPIMP_corta(static_cast<int16_t>(GetParam().n));
  EXPECT_EQ(enviados(), GetParam().bytes);
}

// A positive count only feeds that many lines with ESC d. Zero or a negative count feeds the
// model's lines before a cut (6 on model 0) and then cuts with GS V 1. Model 3 has no lines before
// a cut, and model 9 is still sent the cut although it reports no cutter.
INSTANTIATE_TEST_SUITE_P(Tabela, CamadaEscPosCortes,
                         ::testing::Values(Corte{"FW_MODELO_IMPRESSORA=0", 3, b({0x1B, 'd', 3})},
                                           Corte{"FW_MODELO_IMPRESSORA=0", 0, b({0x1B, 'd', 6, 0x1D, 'V', 1})},
                                           Corte{"FW_MODELO_IMPRESSORA=0", -1, b({0x1B, 'd', 6, 0x1D, 'V', 1})},
                                           Corte{"FW_MODELO_IMPRESSORA=3", 0, b({0x1D, 'V', 1})},
                                           Corte{"FW_MODELO_IMPRESSORA=9", 0, b({0x1D, 'V', 1})}));

TEST_F(CamadaEscPos, TheDrawerGetsBothPinsAndAPause) {
  inicia();
  const int antes = relogio_.passados();
  DISPIMP_abre_gaveta();
  // ESC p pulses pin 0 and then pin 1, each with 0x0A and 0x32 as its times (t1=10 and t2=50 on
  // the paper); the clock moving shows the layer waited.
  EXPECT_EQ(enviados(), b({0x1B, 'p', 0, 0x0A, 0x32, 0x1B, 'p', 1, 0x0A, 0x32}));
  EXPECT_GT(relogio_.passados(), antes);
  EXPECT_EQ(escpos().pulsos_gaveta(), 2);
}

// ---- Barcodes ------------------------------------------------------------------------------------------------

TEST_F(CamadaEscPos, Code128OfAnEvenCountOfDigitsIsPackedInCodeSetC) {
  inicia();
  EXPECT_EQ(DISPIMP_imprime_codbar(4, "123456"), 1);
  // GS w, h, H and f first set width 3, height 48, text position 0 and font 1. In code set C each
  // digit pair is one byte, so 12, 34 and 56 follow {C as 0x0C, 0x22 and 0x38, giving the length
  // byte 5. An empty line follows.
  EXPECT_EQ(enviados(), b({0x1D, 'w', 3, 0x1D, 'h', 48, 0x1D, 'H', 0, 0x1D, 'f', 1, 0x1D, 0x6B, 0x49, 0x05, 0x7B, 0x43,
                           0x0C, 0x22, 0x38}) +
                            linha(""));
  EXPECT_EQ(papel(), "#codbar CODE128C w=3 h=48 hri=0 f=1: 123456\n\n");
}

// Options, type and code, the expected return, and a byte run that must appear somewhere in what
// was sent.
struct Codbar {
  std::vector<std::string> opcoes;
  int tipo;
  std::string codigo;
  int resultado;
  std::string comando;  // the GS k command and the code's bytes; empty: nothing sent
};

class CamadaEscPosCodbar : public CamadaEscPos, public ::testing::WithParamInterface<Codbar> {};

TEST_P(CamadaEscPosCodbar, TheTypeChecksAndTheCommand) {
  inicia(GetParam().opcoes);
  EXPECT_EQ(DISPIMP_imprime_codbar(GetParam().tipo, GetParam().codigo.c_str()), GetParam().resultado);
  const std::string e = enviados();
  // Only a substring is checked, so a row need not list the settings before GS k or the line
  // after.
  if (GetParam().comando.empty()) {
    EXPECT_EQ(e, "");
  } else {
    EXPECT_NE(e.find(GetParam().comando), std::string::npos) << e;
  }
  EXPECT_EQ(escpos().erros(), V{});
}

// The barcode settings sent before a barcode when no CODBAR91.CFG changes them.
const std::string kAjustes = b({0x1D, 'w', 3, 0x1D, 'h', 48, 0x1D, 'H', 0, 0x1D, 'f', 1});

// Types 1, 3 and 6 end with a NUL, and type 6 pads an odd digit count, so 12345 becomes 012345.
// Code set B prefixes {B, so 5 characters give length 7. With FW_TIPO_CODBAR=4, type 0 takes type
// 4. Refused rows: a letter in EAN-13, 11 digits, 51 characters in CODE 128, types 7 and 0 without
// a default, and a Latin-1 letter.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CamadaEscPosCodbar,
    ::testing::Values(
        Codbar{{}, 2, "7891000100103", 1, kAjustes + b({0x1D, 'k', 2}) + "7891000100103" + b({0})},
        Codbar{{}, 1, "7891000", 1, b({0x1D, 'k', 3}) + "7891000" + b({0})},
        Codbar{{}, 6, "12345", 1, b({0x1D, 'k', 5}) + "012345" + b({0})},
        Codbar{{}, 3, "ABC-123", 1, b({0x1D, 'k', 4}) + "ABC-123" + b({0})},
        // Other CODE 128 codes go in code set B.
        Codbar{{}, 4, "12345", 1, b({0x1D, 'k', 73, 7}) + "{B12345"},
        Codbar{{}, 4, "AB-12", 1, b({0x1D, 'k', 73, 7}) + "{BAB-12"},
        Codbar{{"FW_TIPO_CODBAR=4"}, 0, "9876", 1, b({0x1D, 'k', 73, 4, '{', 'C', 98, 76})},
        // Refused: digits only, lengths, unknown types.
        Codbar{{}, 2, "789100010010X", 0, ""},
        Codbar{{}, 2, "78910001001", 0, ""},
        Codbar{{}, 4, std::string(51, '1'), 0, ""},
        Codbar{{}, 7, "123", 0, ""},
        Codbar{{}, 0, "123", 0, ""},
        Codbar{{}, 4, "CAF\xC9", 0, ""},
        // The TANCA: centred, no line after; a long code narrows the bars.
        Codbar{{"FW_MODELO_IMPRESSORA=3"}, 2, "7891000100103",
               1, b({0x1B, 'a', 1}) + kAjustes + b({0x1D, 'k', 2}) + "7891000100103" + b({0, 0x1B, 'a', 0})},
        Codbar{{"FW_MODELO_IMPRESSORA=3"}, 3, std::string(28, 'A'), 1,
               b({0x1D, 'w', 3, 0x1D, 'h', 48})},
        Codbar{{"FW_MODELO_IMPRESSORA=3"}, 4, std::string(30, '1'), 1, b({0x1D, 'w', 2, 0x1D, 'h', 48})},
        // An empty code is done without a byte.
        Codbar{{}, 2, "", 1, ""}),
    [](const ::testing::TestParamInfo<Codbar> &i) { return std::to_string(i.index); });

TEST_F(CamadaEscPos, TheBarcodeSettingsAreReadAgainBeforeEveryBarcode) {
  inicia({"FW_ALTURA_CODBAR=5"});
  // The file is read before each barcode. REM lines are skipped, fonte_codbar in lower case still
  // sets f=0, POSTXT_CODBAR's trailing words are ignored, and height 100 is taken, while
  // BARRA_CODBAR=9 leaves the width at 3.
  std::ofstream("CODBAR91.CFG") << "REM ALTURA_CODBAR=10\nALTURA_CODBAR=100\nBARRA_CODBAR=9\nfonte_codbar=0\n"
                                   "POSTXT_CODBAR=2 resto\n";
  DISPIMP_imprime_codbar(2, "7891000100103");
  EXPECT_EQ(enviados().substr(0, 12), b({0x1D, 'w', 3, 0x1D, 'h', 100, 0x1D, 'H', 2, 0x1D, 'f', 0}));
  // Rewritten with a height of 0, the file gives back exactly kAjustes, height 48, and
  // FW_ALTURA_CODBAR=5 does not appear in the bytes either.
  std::ofstream("CODBAR91.CFG") << "ALTURA_CODBAR=0\n";
  DISPIMP_imprime_codbar(2, "7891000100103");
  EXPECT_EQ(enviados().substr(0, 12), kAjustes);
}

TEST_F(CamadaEscPos, ThePertoHasBarcodesOfItsOwn) {
  inicia({"FW_MODELO_IMPRESSORA=2", "FW_ALTURA_CODBAR=5", "FW_LARGURA_CODBAR=9"});
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "7891000100103"), 1);
  // Model 2 uses ESC | with its own fields: '0' for EAN-13, height 5, the code's length 13 and
  // '0', then the code and an empty mode-0 line. The paper shows width 2 although
  // FW_LARGURA_CODBAR asked for 9.
  EXPECT_EQ(enviados(), b({0x1B, '|', '0', 5, 2, '0'}) + "7891000100103" + linha("", 0));
  // EAN-8, CODE 39, CODE 128 and CODABAR become ITF; an odd code gets a '0' and its length counts it.
  EXPECT_EQ(DISPIMP_imprime_codbar(1, "1234567"), 1);
  EXPECT_EQ(enviados(), b({0x1B, '|', '1', 5, 8, '0'}) + "01234567" + linha("", 0));
  // On this model a refused code still answers 1, with nothing sent.
  EXPECT_EQ(DISPIMP_imprime_codbar(2, "789X"), 1);
  EXPECT_EQ(enviados(), "");
  EXPECT_EQ(papel(), "#codbar-perto EAN13 h=5 w=2: 7891000100103\n\n#codbar-perto ITF h=5: 01234567\n\n");
  EXPECT_EQ(escpos().erros(), V{});
}

TEST_F(CamadaEscPos, ThePertoReachesItsCode128ThroughTheDefaultType) {
  inicia({"FW_MODELO_IMPRESSORA=2", "FW_TIPO_CODBAR=4"});
  EXPECT_EQ(DISPIMP_imprime_codbar(0, "AB12"), 1);
  // With FW_TIPO_CODBAR=4, type 0 reaches model 2's CODE 128 through an ESC ( B header, followed
  // by the code and an empty line.
  EXPECT_EQ(enviados(), b({0x1B, '(', 'B', 7, 0, 6, 2, 0, 0x0A, 0, 0, 0x43}) + "AB12" + linha("", 0));
  DISPIMP_tratou_argumento("FW_TIPO_CODBAR=5");
  // With default type 5 the answer is 0, yet an ITF header and the code are sent, with no line
  // after them.
  EXPECT_EQ(DISPIMP_imprime_codbar(0, "1234"), 0);
  EXPECT_EQ(enviados(), b({0x1B, '|', '1', 8, 4, '0'}) + "1234");
}

TEST_F(CamadaEscPos, OnlyTheTancaReportsItsBarcodes) {
  inicia({"FW_MODELO_IMPRESSORA=3", "FW_TIPO_CODBAR=4"});
  // The expected answer for each type from 0 to 7 on model 3. Type 0 answers as the default type
  // 4, and 22, the answer for the unknown type 7, is also what type 2 gets once the model is 0.
  const int esperado[] = {44, 7, 12, 15, 44, 20, 30, 22};
  for (int tipo = 0; tipo <= 7; ++tipo) EXPECT_EQ(DISPIMP_suporta_codbar(tipo), esperado[tipo]) << tipo;
  DISPIMP_tratou_argumento("FW_MODELO_IMPRESSORA=0");
  EXPECT_EQ(DISPIMP_suporta_codbar(2), 22);
}

// ---- QR codes ------------------------------------------------------------------------------------------------

TEST_F(CamadaEscPos, AQrCodeIsPlacedByItsSize) {
  inicia();
  EXPECT_EQ(DISPIMP_imprime_qrcode("PEDIDO 42"), 1);
  // Four GS ( k functions: model 2, module size 4 and level L. Then ESC $ 174 0 sets the position,
  // the data is stored with length 12 (9 characters plus 3), and function Q prints it.
  EXPECT_EQ(enviados(), b({0x1D, '(', 'k', 4, 0, '1', 'A', '2', 0, 0x1D, '(', 'k', 3, 0, '1', 'C', 4, 0x1D, '(', 'k', 3,
                           0, '1', 'E', '0', 0x1B, '$', 174, 0, 0x1D, '(', 'k', 12, 0, '1', 'P', '0'}) +
                            "PEDIDO 42" + b({0x1D, '(', 'k', 3, 0, '1', 'Q', '0'}));
  EXPECT_EQ(papel(), "#qrcode modelo=2 modulo=4 nivel=L x=174: PEDIDO 42\n");
  // Without a QR text there is nothing to print, even with a side text given.
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("", "LADO"), KTRCB_NAO_SUPORTADO);
  EXPECT_EQ(DISPIMP_imprime_qrcode_texto("QR", "LADO"), 1);
  // An empty QR code answers 1 but leaves no mark; the paper read next still shows only the two
  // codes.
  EXPECT_EQ(DISPIMP_imprime_qrcode(""), 1);
  EXPECT_EQ(papel(), "#qrcode modelo=2 modulo=4 nivel=L x=174: PEDIDO 42\n#qrcode modelo=2 modulo=4 nivel=L x=174: QR\n");
}

TEST_F(CamadaEscPos, TheQrPositionTable) {
  // Sizes up to 190 bytes are placed at 174, 191 and 203 at 170, 1062 at 56, and 1063 or more at
  // 0.
  const size_t tamanhos[] = {190, 191, 203, 1062, 1063, 5000};
  const int posicoes[] = {174, 170, 170, 56, 0, 0};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(escpos::posicao_qrcode(tamanhos[i]), posicoes[i]) << tamanhos[i];
}

TEST_F(CamadaEscPos, TheTancaCentresItsQrCodeAndFeedsALine) {
  inicia({"FW_MODELO_IMPRESSORA=3"});
  DISPIMP_imprime_qrcode("X");
  // Model 3 centres with ESC a 1 instead of ESC $, uses module size 3, stores 1 character as
  // length 4, and resets the alignment with ESC a 0 before an empty line.
  EXPECT_EQ(enviados(), b({0x1B, 'a', 1, 0x1D, '(', 'k', 4, 0, '1', 'A', '2', 0, 0x1D, '(', 'k', 3, 0, '1', 'C', 3, 0x1D,
                           '(', 'k', 3, 0, '1', 'E', '0', 0x1D, '(', 'k', 4, 0, '1', 'P', '0', 'X', 0x1D, '(', 'k', 3,
                           0, '1', 'Q', '0', 0x1B, 'a', 0}) +
                            linha(""));
  EXPECT_EQ(papel(), "#qrcode modelo=2 modulo=3 nivel=L centro: X\n\n");
}

// ---- Sensors -------------------------------------------------------------------------------------------------

struct Sensor {
  // Options, the roll and drawer pin the printer reports, whether it stays silent, then the
  // expected paper state, status byte and number of queries.
  std::vector<std::string> opcoes;
  Rolo rolo;
  bool pino_alto;
  bool silencioso;
  int papel, byte, consultas;
};

class CamadaEscPosSensores : public CamadaEscPos, public ::testing::WithParamInterface<Sensor> {};

TEST_P(CamadaEscPosSensores, PaperAndDrawerAreReadFromThePrinter) {
  inicia(GetParam().opcoes);
  escpos().rolo(GetParam().rolo);
  escpos().pino_gaveta(GetParam().pino_alto);
  escpos().silencioso(GetParam().silencioso);
  EXPECT_EQ(DISPIMP_estado_papel(), GetParam().papel);
  EXPECT_EQ(DISPIMP_byte_estado(), GetParam().byte);
  enviados();
  EXPECT_EQ(escpos().consultas(), GetParam().consultas);
}

// Paper answers 0 when present, 1 when low or out, and 2 when the printer is silent, and each of
// those last three turns 124 into 126. With FW_PAPEL=1 each of the two calls sends one query. The
// drawer gives 125 with its pin low and 124 with it high, swapped by FW_INVERTE_GAVETA, and 124
// when nothing answers.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CamadaEscPosSensores,
    ::testing::Values(
        // PAPEL=0: the paper sensor is never queried; the drawer only with FLAGS=2.
        Sensor{{}, Rolo::kSemPapel, false, false, 0, 124, 0},
        Sensor{{"FW_PAPEL=1"}, Rolo::kPresente, true, false, 0, 124, 2},
        Sensor{{"FW_PAPEL=1"}, Rolo::kPoucoPapel, true, false, 1, 126, 2},
        Sensor{{"FW_PAPEL=1"}, Rolo::kSemPapel, true, false, 1, 126, 2},
        Sensor{{"FW_PAPEL=1"}, Rolo::kPresente, true, true, 2, 126, 2},
        Sensor{{"FW_FLAGS=2"}, Rolo::kPresente, false, false, 0, 125, 1},
        Sensor{{"FW_FLAGS=2"}, Rolo::kPresente, true, false, 0, 124, 1},
        Sensor{{"FW_FLAGS=2", "FW_INVERTE_GAVETA"}, Rolo::kPresente, true, false, 0, 125, 1},
        Sensor{{"FW_FLAGS=2"}, Rolo::kPresente, false, true, 0, 124, 1},
        // The PERTO and the KOP have no drawer sensor.
        Sensor{{"FW_FLAGS=2", "FW_MODELO_IMPRESSORA=2"}, Rolo::kPresente, false, false, 0, 124, 0},
        Sensor{{"FW_FLAGS=2", "FW_MODELO_IMPRESSORA=4"}, Rolo::kPresente, false, false, 0, 124, 0}),
    [](const ::testing::TestParamInfo<Sensor> &i) { return std::to_string(i.index); });

TEST_F(CamadaEscPos, AQueryWaitsFiveSecondsForItsAnswer) {
  inicia({"FW_PAPEL=1"});
  escpos().silencioso(true);
  const int antes = relogio_.passados();
  // A silent printer makes the paper state 2 after 5 to 7 seconds of waits, and only one DLE EOT 4
  // query is sent.
  EXPECT_EQ(DISPIMP_estado_papel(), 2);
  EXPECT_GE(relogio_.passados() - antes, 5);
  EXPECT_LE(relogio_.passados() - antes, 7);
  EXPECT_EQ(enviados(), b({0x10, 0x04, 0x04}));
}

// ---- A printer that holds CTS low -------------------------------------------------------------------------------

TEST_F(CamadaEscPos, WhileCtsIsLowNothingIsSentAndThePortOpensAgainAfter) {
  inicia();
  impressora_->cts(false);
  const int antes = relogio_.passados();
  // With CTS low the line is dropped after 10 to 12 seconds of waits, and the call still answers
  // 0.
  EXPECT_EQ(DISPIMP_imprime_linha("PERDIDA", 0), 0);
  EXPECT_GE(relogio_.passados() - antes, 10);
  EXPECT_LE(relogio_.passados() - antes, 12);
  EXPECT_EQ(enviados(), "");
  impressora_->cts(true);
  EXPECT_EQ(DISPIMP_imprime_linha("DEPOIS", 0), 0);
  // Opened again: the initialisation goes first.
  EXPECT_EQ(enviados(), kInicio + linha("DEPOIS"));
}

TEST_F(CamadaEscPos, ThePertoDoesNotWaitForCts) {
  inicia({"FW_MODELO_IMPRESSORA=2"});
  impressora_->cts(false);
  const int antes = relogio_.passados();
  DISPIMP_imprime_linha("SEM CTS", 0);
  // Model 2 writes at once: no wait passes, and the line goes out in its mode 0.
  EXPECT_EQ(relogio_.passados(), antes);
  EXPECT_EQ(enviados(), linha("SEM CTS", 0));
}

// ---- Other operations ----------------------------------------------------------------------------------------

TEST_F(CamadaEscPos, NoLogoSatChequeOrSlip) {
  inicia();
  EXPECT_EQ(DISPIMP_imprime_logotipo(), 0);
  // SAT receipts are not printed: an empty path answers 2 and a file name answers 1.
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, ""), 2);
  EXPECT_EQ(DISPIMP_imprime_extrato_sat(9910, "extrato.xml"), 1);
  EXPECT_EQ(DISPIMP_tem_cheque(), 0);
  EXPECT_EQ(DISPIMP_imprime_cheque("1", "2", "3", "4", "5", "6"), 0);
  // Authentication answers 1 until prepara_autenticacao(0, 0, 0, 1), then 0; none of these calls
  // sends a byte.
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT"), 1);
  EXPECT_EQ(DISPIMP_prepara_autenticacao(0, 0, 0, 1), 0);
  EXPECT_EQ(DISPIMP_imprime_autenticacao("AUT"), 0);
  EXPECT_EQ(enviados(), "");
}

// ---- USB -------------------------------------------------------------------------------------------------------

TEST_F(CamadaEscPos, OverUsbTheBytesGoToTheDeviceAndNoSensorIsRead) {
  // A second emulated printer on the device lp0; the wait hook is replaced so that the layer's
  // waits serve it.
  pvtest::ImpressoraEscPos usb("lp0", true);
  app_->ao_esperar([this, &usb] {
    usb.atende();
    relogio_.avanca();
  });
  inicia({"FW_PORTA_USB", "FW_LINUX_DEVICE=lp0", "FW_PAPEL=1", "FW_FLAGS=2"});
  DISPIMP_imprime_linha("USB", 0);
  usb.atende();
  // The USB device receives the same initialisation and line that a serial port would.
  EXPECT_EQ(usb.recebidos(), kInicio + linha("USB"));
  // Over USB the sensors asked for by FW_PAPEL=1 and FW_FLAGS=2 are not queried: paper answers 2
  // and the status byte is 126.
  EXPECT_EQ(DISPIMP_estado_papel(), 2);
  EXPECT_EQ(DISPIMP_byte_estado(), 126);
}

TEST_F(CamadaEscPos, AUsbDeviceMissingAtTheStartIsOpenedAtALaterOperation) {
  inicia({"FW_PORTA_USB", "FW_LINUX_DEVICE=impressora.bin"});
  // impressora.bin does not exist yet, so this line is lost.
  DISPIMP_imprime_linha("PERDIDA", 0);
  std::ofstream("impressora.bin");
  DISPIMP_imprime_linha("IMPRESSA", 0);
  // Once the file exists, the next line opens it. The file holds only that line, without the
  // initialisation bytes.
  EXPECT_EQ(pvtest::conteudo("impressora.bin"), linha("IMPRESSA"));
}

}  // namespace
