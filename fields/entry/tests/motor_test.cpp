// Tests of the entry engine: keys typed into each kind of field, refused keys, ending, and the drawing.
#include "pventry.h"

#include "pvtest_entrada.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pvtest::Entrada;

// Selects which entry call a case runs.
enum class Campo { numero, decimais, texto, hexa };

// antes and depois are the maximum places before and after the point. nantes and ndepois are the
// counts the engine must leave in the globals of those names.
struct Caso {
    const char *nome;
    Campo campo;
    int antes;
    int depois;
    const char *teclas;
    const char *texto;
    int bips;
    int nantes;
    int ndepois;
};

// Every script ends with the end key; what is stored is the entry text.
const Caso kCasos[] = {
    {"FifthDigitOfFourBeeps", Campo::numero, 4, 0, "12345\r", "1234", 1, 4, 0},
    {"ThirdDecimalBeeps", Campo::decimais, 5, 2, "12.345\r", "12.34", 1, 2, 2},
    {"SecondPointBeeps", Campo::decimais, 5, 2, "1..5\r", "1.5", 1, 1, 1},
    {"SixthDigitBeforeThePointBeeps", Campo::decimais, 5, 2, "123456.7\r", "12345.7", 1, 5, 1},
    {"PointInAWholeNumberBeeps", Campo::numero, 4, 0, "1.2\r", "12", 1, 2, 0},
    {"BackspaceOfThePointLeavesTheDecimals", Campo::decimais, 5, 2, "1.\b5\r", "15", 0, 2, 0},
    {"BackspaceOfADecimalDropsItsCount", Campo::decimais, 5, 2, "1.25\b\r", "1.2", 0, 1, 1},
    {"BackspaceOnAnEmptyEntryBeeps", Campo::numero, 4, 0, "\b7\r", "7", 1, 1, 0},
    {"ClearStartsAfresh", Campo::numero, 4, 0, "12\x01" "3\r", "3", 0, 1, 0},
    {"DoubleZeroAppendsTwo", Campo::numero, 4, 0, "1\x02\r", "100", 0, 3, 0},
    {"DoubleZeroStopsWhenFull", Campo::numero, 2, 0, "1\x02\r", "10", 0, 2, 0},
    {"DoubleZeroWithoutRoomBeeps", Campo::numero, 1, 0, "1\x02\r", "1", 1, 1, 0},
    {"TripleZeroInTheDecimals", Campo::decimais, 5, 3, "1.\x03\r", "1.000", 0, 1, 3},
    {"SignGoesOnAndOff", Campo::numero, 4, 0, "\x10" "12\x10\x10\r", "-12", 0, 2, 0},
    {"CharacterKeysInAWholeNumberBeep", Campo::numero, 4, 0, "x5\r", "5", 1, 1, 0},
    {"TextTakesCharactersDigitsAndPoints", Campo::texto, 6, 0, "Ab.1 z\r", "Ab.1 z", 0, 6, 0},
    {"TextBeyondItsMaximumBeeps", Campo::texto, 2, 0, "abc\r", "ab", 1, 2, 0},
    {"SignInATextBeeps", Campo::texto, 5, 0, "a\x10\r", "a", 1, 1, 0},
    {"HexadecimalDigits", Campo::hexa, 4, 0, "1F0\r", "1F0", 0, 3, 0},
    {"HexadecimalDigitsOnlyInHexadecimalMode", Campo::numero, 4, 0, "1F0\r", "10", 1, 2, 0},
};

class Digitacao : public Entrada, public ::testing::WithParamInterface<Caso> {};

TEST_P(Digitacao, StoresWhatWasTypedAndBeepsOnRefusedKeys) {
    const Caso &c = GetParam();
    teclas(c.teclas);
    std::string texto;
    switch (c.campo) {
    case Campo::numero:
        // Zint returns a number, so the typed text is read back from the window.
        Zint(1, "", c.antes, pvtest::kFins);
        texto = _JAN[1].texto;
        break;
    case Campo::decimais: texto = _Zdoub(1, "", c.antes, c.depois, pvtest::kFins); break;
    case Campo::texto: texto = Zchar(1, "", c.antes, pvtest::kFins); break;
    case Campo::hexa:
        // No named family sets the hexadecimal mode, so _comum_int gets an explicit mode with
        // ZMODO_HEXA added.
        _comum_int(1, c.antes, pvtest::kFins, ZMODO_PROMPT | ZMODO_RECOMECA | ZMODO_LE | ZMODO_HEXA);
        texto = _JAN[1].texto;
        break;
    }
    EXPECT_EQ(texto, c.texto);
    EXPECT_EQ(TECLADO_bips(), c.bips);
    EXPECT_EQ(nantes, c.nantes);
    EXPECT_EQ(ndepois, c.ndepois);
    // ndigit must be the sum of the places before and after the point, for example "1.25\b" leaves
    // 1 and 1, so 2.
    EXPECT_EQ(ndigit, c.nantes + c.ndepois);
    EXPECT_EQ(tecfim, pvtest::kFim);
    EXPECT_EQ(TECLADO_restantes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Campos, Digitacao, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// The fifth digit is refused with a beep, so the value stops at 1234 while tecinic still holds the
// first key '1'.
TEST_F(Entrada, ZintReturnsTheNumberAndTheFirstKey) {
    teclas("12345\r");
    EXPECT_EQ(Zint(1, "", 4, pvtest::kFins), 1234);
    EXPECT_EQ(ndigit, 4);
    EXPECT_EQ(tecinic, '1');
    EXPECT_EQ(TECLADO_bips(), 1);
}

// An end key typed first is recorded as both the first and the end key, and no digit is counted.
TEST_F(Entrada, AnEndKeyFirstIsAlsoTheFirstKey) {
    teclas("\x1b");
    EXPECT_EQ(Zint(1, "", 4, pvtest::kFins), 0);
    EXPECT_EQ(tecinic, pvtest::kFuga);
    EXPECT_EQ(tecfim, tecinic);
    EXPECT_EQ(ndigit, 0);
}

struct CasoCheio {
    const char *nome;
    int modo;
    int antes;
    int depois;
    const char *teclas;
    const char *texto;
    // The number of scripted keys that must remain unread.
    int restantes;
};

// Each script is one key longer than the field, for example "12.345" with 5 and 2 ends after
// "12.34" and leaves '5' queued.
const CasoCheio kCheios[] = {
    {"WholeNumber", ZMODO_RECOMECA | ZMODO_LE | ZMODO_AUTO_FIM, 3, 0, "1234", "123", 1},
    {"NumberWithDecimals", ZMODO_RECOMECA | ZMODO_LE | ZMODO_AUTO_FIM | ZMODO_PONTO, 5, 2, "12.345", "12.34", 1},
    {"Text", ZMODO_RECOMECA | ZMODO_LE | ZMODO_AUTO_FIM | ZMODO_TEXTO, 2, 0, "abc", "ab", 1},
};

class FimSozinho : public Entrada, public ::testing::WithParamInterface<CasoCheio> {};

TEST_P(FimSozinho, EndsOnTheLastPlaceWithoutAnEndKey) {
    const CasoCheio &c = GetParam();
    teclas(c.teclas);
    JANELA *j = &_JAN[1];
    j->max_antes = static_cast<uint8_t>(c.antes);
    j->max_depois = static_cast<uint8_t>(c.depois);
    j->teclas_fim = pvtest::kFins;
    // SINT_manip_info is driven directly, after the limits and end keys are set on the window by
    // hand.
    SINT_manip_info(j, c.modo);
    EXPECT_STREQ(j->texto, c.texto);
    // Ending because the field is full records 255 rather than a key.
    EXPECT_EQ(tecfim, 255);
    EXPECT_EQ(tecinic, static_cast<unsigned char>(c.teclas[0]));
    EXPECT_EQ(TECLADO_restantes(), c.restantes);
    // No beep, since the surplus key is never read.
    EXPECT_EQ(TECLADO_bips(), 0);
}

INSTANTIATE_TEST_SUITE_P(Campos, FimSozinho, ::testing::ValuesIn(kCheios),
                         [](const ::testing::TestParamInfo<CasoCheio> &i) { return std::string(i.param.nome); });

// A reader of the window's own, handing out 16-bit codes.
std::vector<uint16_t> &codigos() {
    static std::vector<uint16_t> c;
    return c;
}

uint16_t leitor_proprio() {
    // An empty queue answers 0x0300, high byte 3, so the engine leaves instead of waiting forever.
    if (codigos().empty()) return 0x0300;
    const uint16_t c = codigos().front();
    codigos().erase(codigos().begin());
    return c;
}

TEST_F(Entrada, CodesWithHighByteOneEndAndHighByteThreeLeave) {
    ASSERT_EQ(ZZentra(1, 1, leitor_proprio), leitor_proprio);
    // '1' and 0x0232 are taken as the digits 1 and 2. 0x0141 has high byte 1, so it ends the entry
    // with tecfim 0x41 even though 0x41 is not in kFins.
    codigos() = {'1', 0x0232, 0x0141};
    EXPECT_EQ(Zint(1, "", 4, pvtest::kFins), 12);
    EXPECT_EQ(tecfim, 0x41);

    // 0x0300 leaves after '7': the value is 7, tecfim is 255 and '8' stays queued.
    codigos() = {'7', 0x0300, '8'};
    EXPECT_EQ(Zint(1, "", 4, pvtest::kFins), 7);
    EXPECT_EQ(tecfim, 255);
    EXPECT_EQ(codigos().size(), 1u);
    codigos().clear();
}

TEST_F(Entrada, AWindowWithoutAReaderOnlyShows) {
    ZZentra(1, 1, nullptr);
    EXPECT_EQ(Zint(1, "", 4, pvtest::kFins), 0);
    EXPECT_EQ(TECLADO_tentativas(), 0);
    EXPECT_EQ(ZZentra(1, 4, nullptr), _peg_tec);
}

TEST_F(Entrada, DrawsThePromptLeftAndTheTextRight) {
    _Zjanela(1, 20, 10);
    teclas("12\r");
    Zint(1, "VALOR", 5, pvtest::kFins);
    const pvtest::Tela &t = pvtest::tela();
    EXPECT_EQ(t.linha(20, 10), "VALOR  12 ");
    // The empty start and one drawing per digit, each closed by (-1, 0).
    EXPECT_EQ(t.desenhos, 3);
    // Three drawings of 10 cells each, plus one closing call apiece, gives 3 × 11 = 33 calls.
    EXPECT_EQ(t.chamadas, 3 * 11);
}

TEST_F(Entrada, NothingIsDrawnWithDrawingOff) {
    // With output mode 0 no exibe call happens, yet the keys are still read and the value
    // returned.
    _ZZsaida(1, 0, pvtest::exibe);
    teclas("12\r");
    EXPECT_EQ(Zint(1, "VALOR", 5, pvtest::kFins), 12);
    EXPECT_EQ(pvtest::tela().chamadas, 0);
}

TEST_F(Entrada, TheTextPassesThroughTheFormatter) {
    _Zjanela(3, 0, 16);
    teclas("1234.5\r");
    EXPECT_STREQ(_Zdoub(3, "", 6, 2, pvtest::kFins), "1234.5");
    // The stored text stays "1234.5". Only the screen shows the formatted "1.234,5", right-aligned
    // before one trailing blank.
    EXPECT_EQ(pvtest::tela().linha(0, 16), "        1.234,5 ");
}

TEST_F(Entrada, ScrollKeysMoveTheText) {
    teclas("12\x0f\r");
    Zintsl(0, 4, pvtest::kFins);
    EXPECT_EQ(pvtest::tela().linha(0, 3), " 12");
    // The screen is reset so the second check sees only the second entry's drawing.
    pvtest::tela() = pvtest::Tela{};
    teclas("12\x0e\r");
    Zintsl(0, 4, pvtest::kFins);
    EXPECT_EQ(pvtest::tela().linha(0, 3), "2  ");
}

struct CasoOculto {
    const char *nome;
    char eco;
    const char *tela;
};

// '*' is shown once per typed character. A blank or a control character as echo leaves the field
// empty.
const CasoOculto kOcultos[] = {
    {"EchoCharacter", '*', "S:     *** "},
    {"EchoBelowExclamationShowsNothing", ' ', "S:         "},
    {"ControlEchoShowsNothing", '\t', "S:         "},
};

class Oculto : public Entrada, public ::testing::WithParamInterface<CasoOculto> {};

TEST_P(Oculto, HiddenEntriesShowTheEchoCharacter) {
    const CasoOculto &c = GetParam();
    pvtest::EcoAtivo eco(c.eco);
    _Zjanela(2, 30, 11);
    teclas("a1b\r");
    // The returned text is the real input, although the screen shows only the echo.
    EXPECT_STREQ(Zcharsg(2, "S:", 8, pvtest::kFins), "a1b");
    EXPECT_EQ(pvtest::tela().linha(30, 11), c.tela);
}

INSTANTIATE_TEST_SUITE_P(Eco, Oculto, ::testing::ValuesIn(kOcultos),
                         [](const ::testing::TestParamInfo<CasoOculto> &i) { return std::string(i.param.nome); });

TEST_F(Entrada, WindowNumbersAreTakenModuloTheCount) {
    teclas("5\r");
    // With four windows, 5 maps to window 1 and -1 wraps to window 3.
    Zint(4 + 1, "", 2, pvtest::kFins);  // window 1, at position 3
    EXPECT_EQ(pvtest::tela().linha(3, 13), "           5 ");
    teclas("6\r");
    Zint(-1, "", 2, pvtest::kFins);  // window 3
    EXPECT_STREQ(_JAN[3].texto, "6");
}

TEST_F(Entrada, ShowingWithoutReadingLeavesTheLastEntryAlone) {
    // Zi, _Zmsgd and Zmsg read no key, so the value 77 set here must survive all three, and Zi
    // returns an empty string.
    tecfim = 77;
    EXPECT_STREQ(Zi(1, -42), "");
    EXPECT_EQ(pvtest::tela().linha(3, 13), "         -42 ");
    const double v = 2.5;
    _Zmsgd(1, "TOTAL", &v, 2);
    EXPECT_EQ(pvtest::tela().linha(3, 13), "TOTAL   2,50 ");
    Zmsg(1, "OLA");
    EXPECT_EQ(pvtest::tela().linha(3, 13), "OLA          ");
    EXPECT_EQ(tecfim, 77);
    EXPECT_EQ(TECLADO_tentativas(), 0);
}

TEST_F(Entrada, ThePreloadedValueShowsUntilTheFirstKey) {
    pvtest::tela() = pvtest::Tela{};
    teclas("7\r");
    EXPECT_EQ(_Zinti(1, "Q", 42, 5, pvtest::kFins), 7);
    EXPECT_EQ(pvtest::tela().linha(3, 13), "Q          7 ");
    teclas("\r");
    const std::string ultimos = "23456789012345678901234567890123456789XY";
    // The preloaded text is 42 characters. Only its last 40 are kept, and the 13-cell window shows
    // the last 12 of them plus a blank.
    EXPECT_EQ(_Zintcsl(1, ("01" + ultimos).c_str(), 5, pvtest::kFins), 0);
    EXPECT_EQ(_JAN[1].pre_carregado, ultimos);
    EXPECT_EQ(pvtest::tela().linha(3, 13), (ultimos + " ").substr(28));
}

// The default key tables of inicia_SINT and keys that reach the reader as scan codes.
TEST_F(Entrada, DefaultKeysAndScanCodes) {
    inicia_SINT();
    // Drawing is turned off, so only the default key tables from inicia_SINT matter.
    _ZZsaida(1, 0, nullptr);
    const uint8_t fins[] = {0xBB, 255};  // F1: scan code 0x3B with bit 7
    // TECLADO_NADA is a poll that finds no key, so lida loops once more. All seven entries are
    // polled, which gives the 7 attempts checked below.
    const uint16_t roteiro[] = {27, TECLADO_NADA, 37, 38, 0x0300, 20, TECLADO_SCAN(0x3B)};
    TECLADO_acrescenta(roteiro, 7);
    EXPECT_EQ(Zint(1, "", 6, fins), -1200);
    EXPECT_EQ(tecinic, 27);
    // The scan-code key arrives as 0xBB and matches the first entry of fins.
    EXPECT_EQ(tecfim, 0xBB);
    EXPECT_EQ(TECLADO_tentativas(), 7);
    EXPECT_EQ(TECLADO_bips(), 0);
}

TEST_F(Entrada, ALongEntryKeepsItsLastFortyCharacters) {
    std::string longo(45, 'x');
    longo += '\r';
    teclas(longo.c_str());
    JANELA *j = &_JAN[3];
    j->max_antes = 60;
    j->teclas_fim = pvtest::kFins;
    SINT_manip_info(j, ZMODO_RECOMECA | ZMODO_LE | ZMODO_TEXTO);
    // 45 characters are typed with a maximum of 60. The text keeps the last 40, while ndigit
    // counts all 45.
    EXPECT_EQ(std::string(j->texto), std::string(40, 'x'));
    EXPECT_EQ(ndigit, 45);
}

}  // namespace
