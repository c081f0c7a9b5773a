// Pin-code campaigns: the coupon count, the results that refuse a sale, the code settings, the pin code read back
// by libpvpromocode and checked with the openssl tool, the receipt text, the movement record and the QR outputs,
// and a whole sale from its item lists to its outputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "promo_teste.h"
#include "pvtest_openssl.h"
#include "sms_teste.h"

namespace {

using namespace promoteste;
using Chaves = std::vector<std::pair<std::string, std::string>>;

// Every receipt text opens with this label, and the tests compare whole texts, so the label must
// match the build: the older build writes it without accents and the others write the accented
// Latin-1 bytes.
const std::string kPromocao = kAntigo ? "Promocao:" : "Promo\xE7\xE3o:";

// What one sale hands back. The -1 values stay when the handle never starts (vende returns early),
// so the ASSERT_EQ on aplicou then reports the failure.
struct Saida {
    int aplicou = -1;
    int resultado = -1;
    std::string texto, regmov, especifico, log;
};

// The inputs of one sale. The defaults are quantity "1", value 0, no client, sale type 0 and no
// special items, and the sale numbers match those of Venda::aplicou. A nullptr chave makes
// grava_campanha write no scrambled key.
struct Pedido {
    Chaves chaves;
    const char *qtde = "1";
    int64_t centavos = 0;
    const char *cliente = "";
    int tipo_venda = 0;
    int especiais = 0;  // special items entered (codes 1..5 of the special list)
    int primeiro = 1234, segundo = 56, terceiro = 789012;
    const char *chave = kChave;
};

// One sale of campaign 0 whose items 1..20 take part, 1..5 being special.
Saida vende(const Pedido &p) {
    // The lists and the campaign file are rewritten on every call, so the cases of a loop never
    // see each other's files.
    grava_lista("PINCZ00P.CFG", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    grava_lista("PINCZ00M.CFG", {1, 2, 3, 4, 5});
    // This uses the default prefix "PZ" and code options 1, so the pin code is 17 characters long,
    // and the older build's branch below depends on that.
    grava_campanha(0, p.chaves, p.chave);
    Saida s;
    Venda v;
    // The handle is started for promotion type 10. If that fails, aplicou stays -1.
    if (!v.inicia(10)) return s;
    v.cliente(p.cliente);
    v.tipo_venda(p.tipo_venda);
    // Each entered code from 1 to especiais is in both lists, so it takes part and counts as
    // special. With especiais 0 nothing is entered.
    for (int i = 1; i <= p.especiais; ++i) v.entra(static_cast<uint64_t>(i));
    // The client, the sale type and the items must already be set at this point, because they feed
    // the conditional counts that aplicou works out.
    s.aplicou = v.aplicou(p.centavos, p.qtde, p.primeiro, p.segundo, p.terceiro);
    s.resultado = v.resultado();
    s.texto = v.texto();
    s.regmov = v.regmov();
    s.log = v.linha_de_log();
#if !defined(TESTE_PROMO1)
    // The pin code alone: the prefix, the letter O and the 14 letters.
    s.especifico = PROMOPUB_aponta_especifico(v.h());
#else
    // The older build does not hand the code alone: the receipt text holds it, with the prefix and the O.
    const size_t pin = s.texto.find("PZO");
    // The 17 characters are the 2 of "PZ", the O and 14 letters. When the code is not found the
    // result is "", which the size check in the receipt-text test then rejects.
    s.especifico = pin != std::string::npos ? s.texto.substr(pin, 17) : "";
#endif
    return s;
}

// Each case makes one sale and reads its total from the movement record. For example,
// VALOR_DIVISOR 10.00 at 3500 cents gives 3 coupons; with QTDE_DIVISOR 2 and quantity 4 the
// expected total is 2, the smaller count. Order 1 gives (2×2)+1 = 5, while order 5 gives (2+1)×2 =
// 6.
TEST(Contagem, CouponCountsOfTheRules) {
    const struct {
        const char *nome;
        Pedido p;
        int total;         // libpvpromo and libpvpromopin
        int total_antigo;  // libpvpromo1
    } casos[] = {
        {"whole value amounts", {{{"VALOR_DIVISOR", "10.00"}}, "1", 3500}, 3, 3},
        {"value amounts limited by the quantity", {{{"VALOR_DIVISOR", "10.00"}, {"QTDE_DIVISOR", "2"}}, "4", 3500}, 2, 2},
        {"quantity per coupon", {{{"QTDE_DIVISOR", "3"}}, "7", 0}, 2, 2},
        {"value below one amount: no coupon", {{{"VALOR_DIVISOR", "10.00"}}, "1", 500}, 0, 0},
        {"client multiplier and fixed", {{{"QTDE_DIVISOR", "1"}, {"MULTIPLIC_CLIENTE", "2"}, {"FIXO_CLIENTE", "1"}}, "2", 0, "123"}, 5, 4},
        {"client bonus needs a client", {{{"QTDE_DIVISOR", "1"}, {"MULTIPLIC_CLIENTE", "2"}, {"FIXO_CLIENTE", "1"}}, "2", 0, ""}, 2, 2},
        {"client multiplier of the basic count", {{{"QTDE_DIVISOR", "1"}, {"MULTIPLIC_CLIENTE_B", "3"}}, "2", 0, "x"}, 6, 2},
        {"order 1: client, then special",
         {{{"QTDE_DIVISOR", "1"}, {"ORDEM_CONDICIONAIS", "1"}, {"MULTIPLIC_CLIENTE", "2"}, {"FIXO_ESPECIAL", "1"}}, "2", 0, "x", 0, 1}, 5, 4},
        {"order 5: special, then client",
         {{{"QTDE_DIVISOR", "1"}, {"ORDEM_CONDICIONAIS", "5"}, {"MULTIPLIC_CLIENTE", "2"}, {"FIXO_ESPECIAL", "1"}}, "2", 0, "x", 0, 1}, 6, 4},
        {"sale-type multiplier", {{{"QTDE_DIVISOR", "1"}, {"V03_MULTIPLICADOR", "3"}}, "2", 0, "", 3}, 6, 6},
        {"sale-type fixed", {{{"QTDE_DIVISOR", "1"}, {"V01_FIXO", "5"}}, "2", 0, "", 1}, 7, 2},
        {"sale type 6 has no rules", {{{"QTDE_DIVISOR", "1"}, {"V01_FIXO", "5"}, {"V03_MULTIPLICADOR", "3"}}, "2", 0, "", 6}, 2, 2},
        {"special divisor", {{{"QTDE_DIVISOR", "1"}, {"DIVISOR_ESPECIAL", "2"}}, "2", 0, "", 0, 5}, 4, 2},
        {"special multiplier", {{{"QTDE_DIVISOR", "1"}, {"MULTIPLIC_ESPECIAL", "3"}}, "2", 0, "", 0, 1}, 6, 2},
        {"no special items, no special bonus", {{{"QTDE_DIVISOR", "1"}, {"FIXO_ESPECIAL", "4"}}, "2", 0}, 2, 2},
        {"the cap", {{{"QTDE_DIVISOR", "1"}, {"MULTIPLIC_CLIENTE", "3"}, {"MAXIMO_DE_CUPONS", "4"}}, "2", 0, "x"}, 4, 4},
        {"fixed number at least 1", {{{"OPCOES", "1"}, {"NUMERO_FIXO", "0"}}, "1", 0}, 1, 1},
        {"fixed number", {{{"OPCOES", "1"}, {"NUMERO_FIXO", "7"}, {"VALOR_DIVISOR", "1.00"}}, "1", 100000}, 7, 7},
        {"huge multipliers stop at the largest count", {{{"QTDE_DIVISOR", "1"}, {"MULTIPLIC_CLIENTE", "2000000000"}}, "2000000000", 0, "x"}, 2147483647, 2147483647},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = vende(c.p);
        // A refused sale stops its case here and prints the refusal's result code.
        ASSERT_EQ(s.aplicou, 1) << s.resultado;
        EXPECT_EQ(s.resultado, 0);
        // The record holds the total in six digits, so it is compared modulo 1000000. The capped
        // 2147483647 is therefore read as 483647.
        EXPECT_EQ(total_do_regmov(s.regmov), (kAntigo ? c.total_antigo : c.total) % 1000000);
    }
}

// OPCOES 136 adds one detail line for each partial count. The second sale shows the line of what
// the cap discarded.
TEST(Contagem, DetailLinesShowEveryPartialCount) {
    Pedido p;
    p.chaves = {{"OPCOES", "136"},
                {"QTDE_DIVISOR", "1"},
                {"ORDEM_CONDICIONAIS", "4"},
                {"MULTIPLIC_CLIENTE", "2"},
                {"FIXO_ESPECIAL", "1"},
                {"V02_FIXO", "3"},
                {"MAXIMO_DE_CUPONS", "9"}};
    p.qtde = "2";
    p.cliente = "x";
    p.tipo_venda = 2;
    p.especiais = 1;
    const Saida s = vende(p);
    ASSERT_EQ(s.aplicou, 1);
    // Order 4: special 1 (3), client 3 (6), sale type 3 (9): total 9, nothing discarded.
    if (kAntigo) {
        EXPECT_EQ(s.texto, kPromocao + " " + s.especifico + "\nCupons: 4");
    } else {
        EXPECT_EQ(s.texto, kPromocao + " " + s.especifico +
                               "\nPela opera\xE7\xE3o:   2\nEspeciais        1\nPelo cliente     3\n"
                               "Tipo de venda    3\nCupons:          9\n");
    }
    // chaves[6] is MAXIMO_DE_CUPONS, which depends on the order of the list above. A cap of 4 cuts
    // the total of 9 to 4, and the discarded 5 get a line of their own.
    p.chaves[6].second = "4";
    const Saida cortada = vende(p);
    if (!kAntigo) {
        EXPECT_EQ(cortada.texto, kPromocao + " " + cortada.especifico +
                                     "\nPela opera\xE7\xE3o:   2\nEspeciais        1\nPelo cliente     3\n"
                                     "Tipo de venda    3\nAcima do limite  5\nCupons:          4\n");
    }
}

// Each refusal is made at NIVEL_LOG 10 and at 11. Only 11 makes the line "PINCZ(0)=<code>." for
// both the receipt and the log, and a refused sale writes no movement record.
TEST(Resultados, RulesThatRefuseTheSale) {
    const struct {
        const char *nome;
        Pedido p;
        int resultado;
    } casos[] = {
        {"sale type excluded", {{{"QTDE_DIVISOR", "1"}, {"V02_PROIBICAO", "1"}}, "5", 100000, "x", 2}, 33},
        {"excluded sale type before the quantity", {{{"QTDE", "9"}, {"V05_PROIBICAO", "1"}}, "1", 0, "", 5}, 33},
        {"quantity below QTDE", {{{"QTDE", "3"}, {"QTDE_DIVISOR", "1"}}, "2", 100000}, 30},
        {"value below VALOR_MINIMO", {{{"VALOR_MINIMO", "20.00"}, {"VALOR_DIVISOR", "5.00"}}, "1", 1999}, 31},
        {"no rule", {{{"QTDE", "1"}}, "5", 100000}, 32},
        {"no rule: a value divisor of 0", {{{"VALOR_DIVISOR", "0"}, {"QTDE_DIVISOR", "0"}}, "5", 100000}, 32},
    };
    for (const auto &c : casos) {
        for (const char *nivel : {"10", "11"}) {
            SCOPED_TRACE(std::string(c.nome) + ", NIVEL_LOG " + nivel);
            Pedido p = c.p;
            // This is appended after the case's keys, so the case lists need no level of their
            // own.
            p.chaves.push_back({"NIVEL_LOG", nivel});
            const Saida s = vende(p);
            EXPECT_EQ(s.aplicou, 0);
            EXPECT_EQ(s.resultado, c.resultado);
            const std::string linha = std::string(nivel) == "11" ? "PINCZ(0)=" + std::to_string(c.resultado) + "." : "";
            EXPECT_EQ(s.texto, linha);
            EXPECT_EQ(s.log, linha);
            EXPECT_EQ(s.regmov, "");
        }
    }
}

// These keys make no code even at NIVEL_LOG 0, and their line uses the "PINCODEZ(0)=" form, unlike
// the "PINCZ(0)=" form of the refusals. Results 1 and 2 come from the key's bytes, and 3 means
// there is no usable key.
TEST(ChaveDoCodigo, KeysThatMakeNoCode) {
    const struct {
        const char *nome;
        const char *chave;  // scrambled in the file; nullptr: none
        std::string linha_em_claro;
        int resultado;
    } casos[] = {
        {"no key", nullptr, "", 3},
        {"a key in clear is not taken", nullptr, kChave, 3},
        {"odd parity missing", "17279655951921914624", "", 1},
        {"all zero bytes", "0", "", 1},
        {"weak key", "72340172838076673", "", 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Pedido p;
        p.chaves = {{"QTDE_DIVISOR", "1"}, {"NIVEL_LOG", "0"}};
        // A CODIGO_CHAVE written in clear is stored as an ordinary line. It still gives result 3,
        // the same as having no key, because only the scrambled value is taken.
        if (!c.linha_em_claro.empty()) p.chaves.push_back({"CODIGO_CHAVE", c.linha_em_claro});
        // With nullptr, grava_campanha leaves out the scrambled key and keeps only the lines
        // above.
        p.chave = c.chave;
        const Saida s = vende(p);
        EXPECT_EQ(s.aplicou, 0);
        EXPECT_EQ(s.resultado, c.resultado);
        // Always a line for the log, and never the key.
        const std::string linha = "PINCODEZ(0)=" + std::to_string(c.resultado) + ".";
        EXPECT_EQ(s.texto, linha);
        EXPECT_EQ(s.log, linha);
    }
    // A text scrambled for another key, put in this key's place, reads as no key.
    ZDIC *d = ZDIC_constroi();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(ZDIC_cript_guarda(d, "OUTRA_CHAVE", kChave), 0);
    // ZDIC_cript_guarda keeps the scrambled text under the name with "_cript" added. That is the
    // form grava_campanha writes for CODIGO_CHAVE.
    const std::string alheio = ZDIC_recupera(d, "OUTRA_CHAVE_cript");
    ZDIC_destroi(d);
    // The item lists written by the last vende call are still in the folder, so only the campaign
    // file changes here.
    grava_campanha(0, {{"QTDE_DIVISOR", "1"}, {"CODIGO_CHAVE_cript", alheio}}, nullptr);
    Venda v;
    ASSERT_TRUE(v.inicia(10));
    EXPECT_EQ(v.aplicou(0, "1"), 0);
    EXPECT_EQ(v.resultado(), 3);
    EXPECT_EQ(v.texto(), "PINCODEZ(0)=3.");
}

// Each case holds 18 digits: 4 of the first sale number, 3 of the second, 6 of the third, 3 of the
// count and 2 of the identifier. For example, 12345, 7, 1234567, count 3 and identifier 5 read as
// 2345 007 234567 003 05. A count of 1500 reads as 999, negative numbers read as zeros, and no
// IDENTIF gives the campaign number 00.
TEST(PinCode, ReadsBackToTheSaleNumbersCountAndIdentifier) {
    const struct {
        const char *nome;
        Chaves chaves;
        const char *prefixo;
        int opcoes;
        const char *qtde;
        int primeiro, segundo, terceiro;
        std::string digitos;  // the first 18 digits read back
    } casos[] = {
        {"sale numbers, count and identifier", {{"QTDE_DIVISOR", "1"}, {"IDENTIF", "5"}}, "PZ", 1, "3", 12345, 7, 1234567,
         "234500723456700305"},
        {"count above 999", {{"QTDE_DIVISOR", "1"}, {"IDENTIF", "5"}}, "PZ", 1, "1500", 12, 3, 4, "001200300000499905"},
        {"negative numbers", {{"QTDE_DIVISOR", "1"}, {"IDENTIF", "105"}}, "PZ", 1, "2", -1, -2, -3, "000000000000000205"},
        {"no identifier: the campaign number", {{"QTDE_DIVISOR", "1"}}, "AB", 1, "2", 1, 2, 3, "000100200000300200"},
        {"without the letter O", {{"QTDE_DIVISOR", "1"}}, "AB", 0, "2", 1, 2, 3, "000100200000300200"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        grava_lista("PINCZ00P.CFG", {1});
        grava_campanha(0, c.chaves, kChave, c.prefixo, c.opcoes);
        Venda v;
        ASSERT_TRUE(v.inicia(10));
        ASSERT_EQ(v.aplicou(0, c.qtde, c.primeiro, c.segundo, c.terceiro), 1);
        const std::string texto = v.texto();
        // With no OPCOES key the receipt is the label, one space and the code, so the code starts
        // after the first space.
        const std::string pin = texto.substr(texto.find(' ') + 1);
        // The length letter O adds one character to the 2-character prefix and the 14 letters.
        ASSERT_EQ(pin.size(), c.opcoes ? 17u : 16u) << pin;
        EXPECT_EQ(pin.substr(0, 2), c.prefixo);
        if (c.opcoes) {
            EXPECT_EQ(pin[2], 'O');
        }
        const std::string lido = le_pin(pin, c.opcoes != 0);
        ASSERT_EQ(lido.size(), 19u);
        EXPECT_EQ(lido.substr(0, 18), c.digitos);
        // Read with another key, the code is refused.
        int rc = 0;
        // The wrong key can fail either on the range or on the check digit, so both codes are
        // accepted.
        EXPECT_EQ(le_pin(pin, c.opcoes != 0, kOutraChave, &rc), "");
        EXPECT_TRUE(rc == PINCZ_PIN_FAIXA || rc == PINCZ_PIN_DIGITO) << rc;
    }
}

TEST(PinCode, EmptyPrefixGivesTheFourteenLettersAlone) {
    grava_lista("PINCZ00P.CFG", {1});
    grava_campanha(0, {{"QTDE_DIVISOR", "1"}, {"IDENTIF", "5"}}, kChave, nullptr, 0);
    Venda v;
    ASSERT_TRUE(v.inicia(10));
    ASSERT_EQ(v.aplicou(0, "3", 12345, 7, 1234567), 1);
    // Skips the label and its space. With no prefix and no letter O, only the 14 letters remain.
    const std::string pin = v.texto().substr(kPromocao.size() + 1);
    ASSERT_EQ(pin.size(), 14u);
    // The digits of the promotional-code tests: 2345 007 234567 003 05 and the check digit 7.
    EXPECT_EQ(le_pin("--" + pin, false), "2345007234567003057");
}

// The 14 letters are read as a base-26 number, with A as 0 and the first letter as the most
// significant; for example, "AAAAAAAAAAAAAB" is 1. That number is the DES block, which the openssl
// tool decrypts with the key bytes 01 23 45 67 89 AB CD EF, and the plain block must be the same
// 19 digits as the code's number.
TEST(PinCode, CipherBlockAsTheOpensslToolReadsIt) {
    grava_lista("PINCZ00P.CFG", {1});
    grava_campanha(0, {{"QTDE_DIVISOR", "1"}, {"IDENTIF", "5"}}, kChave, "PZ", 0);
    Venda v;
    ASSERT_TRUE(v.inicia(10));
    ASSERT_EQ(v.aplicou(0, "3", 12345, 7, 1234567), 1);
    const std::string texto = v.texto();
    const std::string letras = texto.substr(texto.size() - 14);
    uint64_t bloco = 0;
    for (char c : letras) {
        ASSERT_TRUE(c >= 'A' && c <= 'Z') << texto;
        bloco = bloco * 26 + static_cast<uint64_t>(c - 'A');
    }
    std::string bytes;
    // The block is written least significant byte first, to the 8 bytes of one DES block.
    for (int i = 0; i < 8; ++i, bloco >>= 8) bytes += static_cast<char>(bloco & 0xFF);
    ASSERT_TRUE(pvtest::grava_arquivo("pin.bin", bytes));
    // Single DES is loaded through OpenSSL's legacy provider. -nopad is given because the input is
    // exactly one block with no padding.
    ASSERT_TRUE(smsteste::openssl({"enc", "-des-ecb", "-d", "-nopad", "-K", "0123456789ABCDEF", "-provider", "legacy",
                                   "-provider", "default", "-in", "pin.bin", "-out", "pin.claro"}));
    const std::string claro = pvtest::le_arquivo("pin.claro");
    ASSERT_EQ(claro.size(), 8u);
    uint64_t numero = 0;
    // Rebuilds the plain number with byte 7 as the most significant, reading the decrypted block
    // little-endian as it was written.
    for (int i = 7; i >= 0; --i) numero = numero << 8 | static_cast<uint8_t>(claro[static_cast<size_t>(i)]);
    EXPECT_EQ(std::to_string(numero), "2345007234567003057");
}

// In these cases, B = 2 puts the code on a line of its own, B = 8 adds the coupon line, B = 24
// drops that line when the total is 1, and B = 136 adds the detail lines. With COLUNAS_DETALHE 4 a
// detail label is cut to its first four characters and followed by "  2". With 10, "Compras" is
// padded to 10 characters before the number.
TEST(Textos, ReceiptTextByOptionBits) {
    const struct {
        const char *nome;
        Chaves chaves;
        const char *qtde;
        std::string antes, depois;                // around the pin code
        std::string antes_antigo, depois_antigo;  // libpvpromo1
    } casos[] = {
        {"B = 0", {{"OPCOES", "0"}}, "1", kPromocao + " ", "", kPromocao + " ", ""},
        {"B = 2", {{"OPCOES", "2"}}, "1", kPromocao + "\n", "\n", kPromocao + "\n", "\n"},
        {"B = 36", {{"OPCOES", "36"}}, "1", kPromocao + "\n\x06", "\x04", kPromocao + "\n\x06", "\x04"},
        {"B = 8, total 1", {{"OPCOES", "8"}}, "1", kPromocao + " ", "\nCupons:          1\n", kPromocao + " ",
         "\nCupons: 1"},
        {"B = 24, total 1", {{"OPCOES", "24"}}, "1", kPromocao + " ", "", kPromocao + " ", ""},
        {"B = 24, total 2", {{"OPCOES", "24"}}, "2", kPromocao + " ", "\nCupons:          2\n", kPromocao + " ",
         "\nCupons: 2"},
        {"B = 136", {{"OPCOES", "136"}}, "2", kPromocao + " ", "\nPela opera\xE7\xE3o:   2\nCupons:          2\n",
         kPromocao + " ", "\nCupons: 2"},
        {"B = 10: the code's line closed before the detail", {{"OPCOES", "10"}}, "2", kPromocao + "\n",
         "\nCupons:          2\n", kPromocao + "\n", "\nCupons: 2"},
        {"texts of the campaign",
         {{"OPCOES", "8"}, {"TEXTO_ANTES", "Sorteio:"}, {"TEXTO_DEPOIS", "Boa sorte!"}, {"TEXTO_CUP_ANTES", "N\xFAmeros"},
          {"TEXTO_CUP_DEPOIS", "da sorte"}, {"COLUNAS_DETALHE", "4"}},
         "2", "Sorteio: ", " Boa sorte!\nN\xFAme  2 da sorte\n", "Sorteio: ", " Boa sorte!\nN\xFAmeros 2 da sorte"},
        {"text after the code on a line of its own", {{"OPCOES", "2"}, {"TEXTO_DEPOIS", "Boa sorte!"}}, "1",
         kPromocao + "\n", "\nBoa sorte!", kPromocao + "\n", "\nBoa sorte!"},
        {"labels of the detail lines",
         {{"OPCOES", "136"}, {"TEXTO_BASICO_ANTES", "Compras"}, {"TEXTO_BASICO_DEPOIS", "(base)"},
          {"COLUNAS_DETALHE", "10"}},
         "2", kPromocao + " ", "\nCompras     2 (base)\nCupons:     2\n", kPromocao + " ", "\nCupons: 2"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Chaves chaves = c.chaves;
        // Dividing the quantity by 1 makes each case's total equal to its quantity.
        chaves.push_back({"QTDE_DIVISOR", "1"});
        Pedido p;
        p.chaves = chaves;
        p.qtde = c.qtde;
        const Saida s = vende(p);
        ASSERT_EQ(s.aplicou, 1);
        // Checks that the pin code was found, so the comparison below does not pass with an empty
        // code.
        ASSERT_EQ(s.especifico.size(), 17u);
        EXPECT_EQ(s.texto, (kAntigo ? c.antes_antigo : c.antes) + s.especifico + (kAntigo ? c.depois_antigo : c.depois));
    }
}

TEST(Textos, ReceiptTextIsCutToTheTextBuffer) {
    Pedido p;
    p.chaves = {{"OPCOES", "136"}, {"QTDE_DIVISOR", "1"}, {"COLUNAS_DETALHE", "1000"}, {"TEXTO_DEPOIS", std::string(99, 'd')}};
    p.qtde = "2";
    const Saida s = vende(p);
    ASSERT_EQ(s.aplicou, 1);
    const std::string inicio = kPromocao + " " + s.especifico + " " + std::string(99, 'd') + "\n";
    if (kAntigo) {
        EXPECT_EQ(s.texto, inicio + "Cupons: 2");
    } else {
        const std::string basico = "Pela opera\xE7\xE3o:" + std::string(986, ' ') + "  2\n";
        const std::string total = "Cupons:" + std::string(993, ' ') + "  2\n";
        EXPECT_EQ(s.texto, (inicio + basico + total).substr(0, kTamTexto - 1));
        // The pin-only build stops at 511 characters. The other build keeps both detail lines
        // whole: 2 × 1004 = 2008 characters after the opening line.
        EXPECT_EQ(s.texto.size(), kSoPin ? 511u : inicio.size() + 2008u);
    }
}

// The record has 28 characters: a 17-character code area, 3 spaces, a six-digit total and a
// two-digit identifier. Without option bit 64 the code area is blank, giving 20 spaces.
TEST(Textos, MovementRecord) {
    Pedido p;
    p.chaves = {{"QTDE_DIVISOR", "1"}, {"IDENTIF", "7"}};
    p.qtde = "3";
    const Saida sem = vende(p);
    ASSERT_EQ(sem.aplicou, 1);
    EXPECT_EQ(sem.regmov, std::string(20, ' ') + "000003" + "07");
    p.chaves.push_back({"OPCOES", "64"});
    // chaves[1] is IDENTIF. The value 107 is recorded as "07", its last two digits.
    p.chaves[1].second = "107";
    const Saida com = vende(p);
    ASSERT_EQ(com.aplicou, 1);
    const std::string texto = com.texto;
    const std::string pin = texto.substr(texto.find(' ') + 1);
    EXPECT_EQ(com.regmov, pin + std::string(3, ' ') + "000003" + "07");
}

// Parameters 3 to 11 carry the QR settings in the order of the esperados array below, starting
// with the timeout. They stay 0 until a sale is applied.
TEST(Qr, TextsAndSettingsOfTheCampaign) {
    Pedido p;
    p.chaves = {{"QTDE_DIVISOR", "1"},
                {"QRCODE_PREFIXO", "https://sorteio.example/?c="},
                {"QRCODE_SUFIXO", "&l=12"},
                {"QRCODE_TEXTO_ANTES", "Aponte a c\xE2mera"},
                {"QRCODE_TEXTO_DEPOIS", std::string(150, 'D')},
                {"QRCODE_TEXTO_CONFIRMACAO_EXIBICAO", "Confirma?"},
                {"QRCODE_TIMEOUT", "30"},
                {"QRCODE_ATIVA_IMPRESSAO", "1"},
                {"QRCODE_ATIVA_EXIBICAO", "2"},
                {"QRCODE_DESATIVA_EXIBICAO_TEXTO", "3"},
                {"QRCODE_EXIBE_CONFIRMACAO_NO_PDV", "4"},
                {"QRCODE_EXIBE_CONFIRMACAO_NO_SELF", "5"},
                {"QRCODE_EXIBE_CONFIRMACAO_NO_GPOS", "6"},
                {"QRCODE_PODE_REINICIAR_TIMEOUT", "7"},
                {"QRCODE_EXIBE_BOTAO_CONTINUAR", "8"}};
    grava_lista("PINCZ00P.CFG", {1});
    grava_campanha(0, p.chaves);
    Venda v;
    ASSERT_TRUE(v.inicia(10));
    for (int n = 3; n <= 11; ++n) EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), n), 0) << n;
    ASSERT_EQ(v.aplicou(0, "1"), 1);
#if defined(TESTE_PROMO1)
    // The older build has no QR outputs: its parameters beyond 2 stay 0.
    for (int n = 3; n <= 11; ++n) EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), n), 0) << n;
#else
    const std::string pin = PROMOPUB_aponta_especifico(v.h());
    EXPECT_EQ(std::string(PROMOPUB_qr_aponta_qrcode(v.h())), "https://sorteio.example/?c=" + pin + "&l=12");
    EXPECT_EQ(std::string(PROMOPUB_qr_aponta_texto_antes(v.h())), "Aponte a c\xE2mera");
    // QRCODE_TEXTO_DEPOIS is cut from 150 characters to 140.
    EXPECT_EQ(std::string(PROMOPUB_qr_aponta_texto_depois(v.h())), std::string(140, 'D'));
    EXPECT_EQ(std::string(PROMOPUB_qr_aponta_texto_confirmacao(v.h())), "Confirma?");
    const int esperados[] = {30, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int n = 3; n <= 11; ++n) EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), n), esperados[n - 3]) << n;
    EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), 12), 0);

    // A refused sale still refreshes the QR settings, but makes no QR-code text.
    grava_campanha(0, {{"QTDE", "5"}, {"QTDE_DIVISOR", "1"}, {"QRCODE_TIMEOUT", "9"}});
    EXPECT_EQ(v.aplicou(0, "1"), 0);
    EXPECT_STREQ(PROMOPUB_qr_aponta_qrcode(v.h()), "");
    EXPECT_STREQ(PROMOPUB_qr_aponta_texto_antes(v.h()), "");
    EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), 3), 9);
    EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), 4), 0);
#endif
}

// A whole sale: item lists, the campaign file, the client and sale type, items entered one by one, a suggestion
// on the way, and the outputs at the end byte for byte.
TEST(PontaAPonta, SaleFromItsListsToItsOutputs) {
    // Four codes take part. 7891000200001 is also in the E list, and the new build answers 0 when
    // it is entered. 7891000999999 is in no list.
    grava_lista("PINCZ00P.CFG", {7891000100103, 7891000100110, 7891000200001, 7891000300008});
    grava_lista("PINCZ00E.CFG", {7891000200001});
    grava_lista("PINCZ00M.CFG", {kTodos});
    grava_campanha(0, {{"OPCOES", "202"},  // bits 1, 3, 6 and 7
                       {"IDENTIF", "42"},
                       {"VALOR_DIVISOR", "25.00"},
                       {"MULTIPLIC_CLIENTE", "2"},
                       {"FIXO_ESPECIAL", "1"},
                       {"V04_FIXO", "1"},
                       {"TEXTO_ANTES", "Concurso de Ver\xE3o"},
                       {"TEXTO_DEPOIS", "Guarde este cupom."},
                       {"QRCODE_PREFIXO", "VERAO:"},
                       {"QRCODE_SUFIXO", ":FIM"},
                       {"QRCODE_TEXTO_ANTES", "Participe pelo celular"},
                       {"QRCODE_ATIVA_IMPRESSAO", "1"}},
                   kChave, "VR", 1);
    Venda v;
    ASSERT_TRUE(v.inicia(10));
    v.cliente("12345678909");
    v.tipo_venda(4);
    EXPECT_EQ(v.entra("7891000100103"), 1);
    EXPECT_EQ(v.entra("7891000200001"), kAntigo ? 1 : 0);
    EXPECT_EQ(v.entra("7891000100110"), 1);
    EXPECT_EQ(v.entra("7891000999999"), 0);

    // At 45.00 the sale has 4 coupons (a basic one and its bonuses); 5.00 more makes a second basic one: 6.
    ASSERT_EQ(v.sugestao(4500, "2"), kAntigo ? 0 : 1);
    if (!kAntigo) {
        EXPECT_EQ(v.texto(), "\n" + std::string(8, ' ') + "Voc\xEA j\xE1 ganhou 4 cupons.\n" + "\n" +
                                 std::string(12, ' ') + "Compre mais 5,00\n" + "\n" + std::string(7, ' ') +
                                 "para ganhar mais 2 cupons\n");
    }

    // At 50.00 there are two amounts of 25.00. The sale numbers 123, 45 and 678901 read back as
    // 0123 045 678901.
    ASSERT_EQ(v.aplicou(5000, "2", 123, 45, 678901), 1);
    EXPECT_EQ(v.resultado(), 0);
    // Basic 2, client 2 (4), special 1 (5), sale type 1 (6); the older rule: 2 x 2.
    const int total = kAntigo ? 4 : 6;
    const std::string regmov = v.regmov();
    // Option bit 64 puts the pin code in the first 17 characters, followed by 3 spaces, the
    // six-digit total and the identifier 42.
    ASSERT_EQ(regmov.size(), 28u);
    const std::string pin = regmov.substr(0, 17);
    EXPECT_EQ(pin.substr(0, 3), "VRO");
    EXPECT_EQ(regmov.substr(17), "   00000" + std::to_string(total) + "42");
    const std::string lido = le_pin(pin, true);
    ASSERT_EQ(lido.size(), 19u);
    EXPECT_EQ(lido.substr(0, 18), "0123045678901" + std::string("00") + std::to_string(total) + "42");
    if (kAntigo) {
        EXPECT_EQ(v.texto(), "Concurso de Ver\xE3o\n" + pin + "\nGuarde este cupom.\nCupons: 4");
    } else {
        EXPECT_EQ(std::string(PROMOPUB_aponta_especifico(v.h())), pin);
        EXPECT_EQ(v.texto(), "Concurso de Ver\xE3o\n" + pin +
                                 "\nGuarde este cupom.\nPela opera\xE7\xE3o:   2\nPelo cliente     2\n"
                                 "Especiais        1\nTipo de venda    1\nCupons:          6\n");
        EXPECT_EQ(std::string(PROMOPUB_qr_aponta_qrcode(v.h())), "VERAO:" + pin + ":FIM");
        EXPECT_EQ(std::string(PROMOPUB_qr_aponta_texto_antes(v.h())), "Participe pelo celular");
        EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), 4), 1);
    }
    EXPECT_EQ(PROMOPUB_pega_parametro(v.h(), 2), 1);
    // The campaign sets no NIVEL_LOG, so a successful sale leaves no log line.
    EXPECT_EQ(v.linha_de_log(), "");
}

}  // namespace
