// The Danone SMS code: its results on faked dates around the campaign's end, the code read back with the openssl
// tool, the campaign text and mark, and the real clock, long past the campaign.
#include "pvpromosms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "pvtest_openssl.h"
#include "pvtest_relogio.h"
#include "pvtest_valor.h"
#include "sms_teste.h"

namespace {

// The key file's first line: two prefix characters, then the seven key characters that decifra is
// given.
constexpr char kLinhaChave[] = "DN7kq!2Zp";  // prefix "DN", key "7kq!2Zp"
constexpr char kTextoPadrao[] =
    "Activia da' Brastemp: envie o codigo abaixo via mensagem de texto (SMS) do seu celular para 49701 e "
    "participe! ";

// Stores the amount in cents in the 6 bytes of a VALOR for the by-value record.
PROMO_VALOR valor(int64_t centavos) {
    PROMO_VALOR v;
    pvtest::grava(v.valor, centavos);
    return v;
}

struct Chamada {
    // Sentinels: a changed resultado shows the library wrote it, and retorno -1 is never a return
    // of the call.
    int resultado = 12345;
    int retorno = -1;
    std::string texto;
};

Chamada aplica(uint32_t primeiro, uint32_t segundo, uint32_t terceiro, int64_t centavos, const char *cliente = "") {
    Chamada c;
    // Prefilled so the refused cases can check that texto was left as it was.
    char texto[PROMOSMS_TAM_TEXTO] = "intocado";
    c.retorno = PROMODANONE_aplicou(&c.resultado, texto, primeiro, segundo, terceiro, valor(centavos), cliente);
    c.texto = texto;
    return c;
}

void no_ultimo_dia() {
    // 2 August 2010, 23:59, the campaign's last day: 1100702 read as 110 years since 1900, month
    // 07 counted from 0, day 02.
    pvtest::RelogioFixo(2010, 8, 2, 23, 59, 0);
    ASSERT_TRUE(pvtest::grava_arquivo("DANONECH.CFG", std::string(kLinhaChave) + "\n"));
}

TEST(Danone, ResultsOfTheCodeRoutine) {
    no_ultimo_dia();
    const struct {
        const char *nome;
        uint32_t primeiro, segundo, terceiro;
        int64_t centavos;
        const char *cliente;
        int esperado;
    } casos[] = {
        {"below one chance", 12, 3, 456789, 699, "", 0},
        {"one chance", 12, 3, 456789, 700, "", 1},
        {"the most chances", 12, 3, 456789, 698600, "", 1},
        {"above the most", 12, 3, 456789, 698601, "", -4},
        {"negative value", 12, 3, 456789, -70000, "", 0},
        {"second number", 12, 1000, 456789, 1400, "", -3},
        {"first number", 10000, 3, 456789, 1400, "", -2},
        {"third number", 12, 3, 1000000, 1400, "", -1},
        {"negative first number", 0xFFFFFFFFu, 3, 456789, 1400, "", -2},
        {"the largest numbers", 9999, 999, 999999, 1400, "", 1},
        {"identified client", 12, 3, 456789, 1400, "12345678909", -5},
        {"client text with N", 12, 3, 456789, 1400, "Nome", 1},
        {"client text with another letter", 12, 3, 456789, 1400, "Maria", -5},
        {"no text buffer", 12, 3, 456789, 1400, nullptr, -100},
    };
    // At one chance per 7.00, 14.00 earns 2 and 699 earns none, giving 0, as a negative value
    // does; 698600 earns the most, 998, and one cent more gives -4.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // 0xFFFFFFFF arrives as 4294967295, above 9999, hence -2; empty and "Nome" client texts
        // pass, while "Maria" and a digit-led text give -5 because the campaign takes flag N only.
        const Chamada r = aplica(c.primeiro, c.segundo, c.terceiro, c.centavos, c.cliente);
        EXPECT_EQ(r.resultado, c.esperado);
        EXPECT_EQ(r.retorno, c.esperado == 1 ? 1 : 0);
        if (c.esperado != 1) {
            EXPECT_EQ(r.texto, "intocado");
        }
    }
    int resultado = 7;
    // A null texto is refused with -100 even when the client text is present.
    EXPECT_EQ(PROMODANONE_aplicou(&resultado, nullptr, 12, 3, 456789, valor(1400), ""), 0);
    EXPECT_EQ(resultado, -100);
    EXPECT_EQ(PROMODANONE_aplicou(nullptr, nullptr, 12, 3, 456789, valor(1400), ""), 0);
}

TEST(Danone, KeyLineShorterThanNineCharacters) {
    // A date inside the campaign, so only the key line decides the result.
    pvtest::RelogioFixo(2010, 1, 15, 10, 0, 0);
    const struct {
        const char *conteudo;
        int esperado;
    } casos[] = {
        {nullptr, -6},
        {"DN7kq!2Z\n", -6},
        {"DN7kq!2Z", -6},
        {"DN7kq!2Zp", 1},
        {"DN7kq!2Zp\r\n", 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.conteudo == nullptr ? "no file" : c.conteudo);
        std::remove("DANONECH.CFG");
        if (c.conteudo != nullptr) {
            ASSERT_TRUE(pvtest::grava_arquivo("DANONECH.CFG", c.conteudo));
        }
        // Eight characters then a newline give -6, nine then CR LF give 1, so the line end never
        // counts toward the nine.
        EXPECT_EQ(aplica(12, 3, 456789, 1400).resultado, c.esperado);
        // A low value is refused before the key is looked at.
        EXPECT_EQ(aplica(12, 3, 456789, 600).resultado, 0);
    }
}

TEST(Danone, CampaignEndedAfterItsLastDay) {
    ASSERT_TRUE(pvtest::grava_arquivo("DANONECH.CFG", kLinhaChave));
    pvtest::RelogioFixo(2010, 8, 3, 0, 0, 0);
    EXPECT_EQ(aplica(12, 3, 456789, 1400).resultado, -8);
    // The date comes first, before any other input.
    EXPECT_EQ(aplica(12, 3, 456789, 1400, nullptr).resultado, -8);
    // The start of the last day still counts as inside the campaign.
    pvtest::RelogioFixo(2010, 8, 2, 0, 0, 0);
    EXPECT_EQ(aplica(12, 3, 456789, 1400).resultado, 1);
}

TEST(Danone, RealClockIsPastTheCampaign) {
    ASSERT_TRUE(pvtest::grava_arquivo("DANONECH.CFG", kLinhaChave));
    // No faked clock here: the machine's date lies after 2 August 2010, so the code is refused
    // with -8.
    const Chamada r = aplica(12, 3, 456789, 1400);
    EXPECT_EQ(r.resultado, -8);
    EXPECT_EQ(r.retorno, 0);
}

TEST(Danone, CodeReadsBackWithTheOpensslTool) {
    no_ultimo_dia();
    const Chamada r = aplica(12, 3, 456789, 1400);
    ASSERT_EQ(r.resultado, 1);
    // The expected text is the built-in one followed directly by the 19-character code, with no
    // mark between.
    ASSERT_EQ(r.texto.size(), std::string(kTextoPadrao).size() + 19);
    const std::string codigo = r.texto.substr(r.texto.size() - 19);
    // DN is the key line's prefix and F is Danone's kind letter for flag N.
    EXPECT_EQ(codigo.substr(0, 3), "DNF");
    // From the fourth character on, 0, 1 and 8 appear as X, Y and Z, leaving 2 to 7, 9, A to F and
    // X to Z.
    for (size_t i = 3; i < codigo.size(); ++i) {
        const char c = codigo[i];
        EXPECT_TRUE((c >= '2' && c <= '9' && c != '8') || (c >= 'A' && c <= 'F') || c == 'X' || c == 'Y' || c == 'Z')
            << codigo;
    }
    // 2 chances (14.00), kind 05; the weighted sum 291 leaves 5, so the check digit is 6.
    EXPECT_EQ(smsteste::decifra(codigo, "7kq!2Zp"), "0012003456789002056");
    // The same sale at 6986.00: 998 chances.
    const Chamada maximo = aplica(9999, 999, 999999, 698600);
    ASSERT_EQ(maximo.resultado, 1);
    // The digits are 9999, 999 and 999999 (13 nines), then 998 and kind 05; the first 18 leave out
    // the check digit.
    EXPECT_EQ(smsteste::decifra(maximo.texto.substr(maximo.texto.size() - 19), "7kq!2Zp").substr(0, 18),
              "999999999999999" "8" "05");
}

TEST(Danone, ByteOrderAndSubstitutionsAreFixed) {
    // Whatever reads the codes back relies on these.
    const uint8_t ordem[8] = {5, 2, 7, 0, 3, 6, 1, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pvpromosms::kOrdemDosBytes[i], ordem[i]) << i;
    EXPECT_EQ(std::string() + pvpromosms::kTrocas[0].de + pvpromosms::kTrocas[0].para, "0X");
    EXPECT_EQ(std::string() + pvpromosms::kTrocas[1].de + pvpromosms::kTrocas[1].para, "1Y");
    EXPECT_EQ(std::string() + pvpromosms::kTrocas[2].de + pvpromosms::kTrocas[2].para, "8Z");
}

TEST(Danone, CampaignTextAndMark) {
    no_ultimo_dia();
    const std::string longo(170, 'L');
    const struct {
        const char *texto;  // "DANONE01.CFG", nullptr: none
        const char *marca;  // "DANONE00.CFG"
        std::string antes_do_codigo;
    } casos[] = {
        {nullptr, nullptr, kTextoPadrao},
        {"", "1", std::string(kTextoPadrao) + "\n\xF9"},
        {"Ganhe um copo!\r\nsegunda linha\n", "0", "Ganhe um copo!"},
        {"Ganhe um copo!", "1xyz\n", "Ganhe um copo!\n\xF9"},
        {longo.c_str(), nullptr, longo.substr(0, 160)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.antes_do_codigo);
        std::remove("DANONE01.CFG");
        std::remove("DANONE00.CFG");
        if (c.texto != nullptr) {
            ASSERT_TRUE(pvtest::grava_arquivo("DANONE01.CFG", c.texto));
        }
        if (c.marca != nullptr) {
            ASSERT_TRUE(pvtest::grava_arquivo("DANONE00.CFG", c.marca));
        }
        // The text file's first line is taken without its CR, an empty line gives the built-in
        // text, any mark file starting with 1 adds a newline and 0xF9, and 160 of 170 characters
        // are kept.
        const Chamada r = aplica(12, 3, 456789, 1400);
        ASSERT_EQ(r.retorno, 1);
        ASSERT_EQ(r.texto.size(), c.antes_do_codigo.size() + 19);
        EXPECT_EQ(r.texto.substr(0, c.antes_do_codigo.size()), c.antes_do_codigo);
        EXPECT_EQ(r.texto.substr(c.antes_do_codigo.size(), 3), "DNF");
    }
}

}  // namespace
