// Tests of the typed extractors into VALOR, VALOR4M, PORC and DATAC fields, and of the date and Base64 members.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "json_test_util.h"
#include "pvfields.h"
#include "pvjson.h"
#include "pvvalue.h"
#include "pvvalue4.h"

namespace {

// One member of every type the parser makes, plus a double and a formatted number.
class Extracao : public ::testing::Test {
protected:
    // Parses one text holding every node kind the parser makes, then adds two nodes it never
    // makes: a double and a fixed binary node built from two bytes with the arguments 2 and 2. An
    // ASSERT failing here is fatal in SetUp, and gtest then skips the test body.
    void SetUp() override {
        obj.reset(ZJSON_parse_string("{\"falso\":false,\"verdade\":true,\"nulo\":null,\"texto\":\"abc\","
                                     "\"lista\":[1],\"objeto\":{},\"inteiro\":1234,\"negativo\":-56,"
                                     "\"float\":12.50,\"data\":\"07/03/2024\",\"iso\":\"2024-03-07T10:00\","
                                     "\"curta\":\"2024-3-7\",\"compacta\":\"07032024\",\"menos\":\"-1.5\"}"));
        ASSERT_TRUE(obj);
        ZJSON_adiciona_item(obj.get(), "double", ZJSON_cria_NumeroDoub(1.5));
        const uint8_t v[2] = {0xD2, 0x04};
        ZJSON_adiciona_item(obj.get(), "fixo", ZJSON_cria_binfixo(v, 2, 2));
    }

    // Prefills a 64-byte buffer with '#' and a terminator, so text the extractor did not write
    // shows up as leftover '#'. A refusal (return 0) becomes "<0>", which keeps it apart from an
    // empty string. tamanho is the size handed to the extractor and must not exceed the 64 bytes
    // of buf.
    std::string texto(const char *chave, int tamanho = 64) {
        char buf[64];
        std::memset(buf, '#', sizeof buf);
        buf[sizeof buf - 1] = '\0';
        if (ZJSON_extraiu_string(obj.get(), chave, buf, tamanho) == 0) return "<0>";
        return buf;
    }

    // Owns the tree, so it is destroyed when each test's fixture is torn down.
    Arvore obj;
};

struct CasoString {
    const char *chave;
    const char *texto;
};

// Booleans come out as "0" and "1", integers with their sign, and the fixed node as "12.34". Null,
// both containers, the parsed 12.50, the double and a missing key are all refused.
TEST_F(Extracao, StringGivesTheTextOfScalarsAndRefusesTheRest) {
    const CasoString casos[] = {
        {"falso", "0"}, {"verdade", "1"}, {"texto", "abc"}, {"inteiro", "1234"}, {"negativo", "-56"},
        {"fixo", "12.34"}, {"nulo", "<0>"}, {"lista", "<0>"}, {"objeto", "<0>"}, {"float", "<0>"},
        {"double", "<0>"}, {"ausente", "<0>"},
    };
    for (const CasoString &caso : casos) EXPECT_EQ(texto(caso.chave), caso.texto) << caso.chave;
}

// The size counts the terminator. With 3, only "12" of 1234 fits. With 1, only the terminator
// fits. Looking up "TEXTO" finds the key "texto", so key lookup ignores case here.
TEST_F(Extracao, StringIsCutToTheSizeAndAlwaysTerminated) {
    EXPECT_EQ(texto("inteiro", 3), "12");
    EXPECT_EQ(texto("inteiro", 1), "");
    EXPECT_EQ(texto("TEXTO"), "abc");
}

// The number text 12.50 and the negative integer -56 are both read at two decimals. The fixed node
// read into VALOR4M prints at four decimals as 12.3400.
TEST_F(Extracao, MoneyReadsNumberTextsAndIntegersOfBothSigns) {
    VALOR v;
    char s[PVVALUE_TEXTO_EDITA];
    ASSERT_EQ(ZJSON_extraiu_valorm(obj.get(), "float", v), 1);
    _VALOR_vtoa(v, s, 2);
    EXPECT_STREQ(s, "12.50");
    ASSERT_EQ(ZJSON_extraiu_valorm(obj.get(), "negativo", v), 1);
    _VALOR_vtoa(v, s, 2);
    EXPECT_STREQ(s, "-56.00");

    VALOR4M v4;
    char s4[PVVALUE4_TEXTO_EDITA(4)];
    ASSERT_EQ(ZJSON_extraiu_valor4m(obj.get(), "fixo", v4), 1);
    VALOR4M_vtoa(v4, s4, 4);
    EXPECT_STREQ(s4, "12.3400");
}

// Every byte is filled with 0x5A, so any write made during a refusal would show. The double is
// refused here even though number texts and integers are accepted.
TEST_F(Extracao, MoneyRefusesBooleansNullsAndContainersLeavingTheFieldAlone) {
    VALOR v;
    std::memset(v, 0x5A, sizeof v);
    for (const char *chave : {"verdade", "nulo", "lista", "double", "ausente"})
        EXPECT_EQ(ZJSON_extraiu_valorm(obj.get(), chave, v), 0) << chave;
    for (const uint8_t b : v) EXPECT_EQ(b, 0x5A);
}

// The integer node -56 is refused, but the text "-1.5" is accepted and must equal what _ato2fixo
// builds from the same text. The little-endian reads check the scale: 12.50 at two decimals is
// 1250, and 1234 at four decimals is 12340000.
TEST_F(Extracao, PercentagesRefuseNegativeIntegersButNotNegativeTexts) {
    PORC2 p;
    std::memset(p, 0x5A, sizeof p);
    EXPECT_EQ(ZJSON_extraiu_porc2(obj.get(), "negativo", p), 0);
    EXPECT_EQ(p[0], 0x5A);

    PORC2 esperado;
    _ato2fixo(esperado, "-1.5", 2);
    ASSERT_EQ(ZJSON_extraiu_porc2(obj.get(), "menos", p), 1);
    EXPECT_EQ(std::memcmp(p, esperado, sizeof p), 0);

    ASSERT_EQ(ZJSON_extraiu_porc2(obj.get(), "float", p), 1);
    EXPECT_EQ(p[0] | p[1] << 8, 1250);

    PORC4 p4;
    ASSERT_EQ(ZJSON_extraiu_porc4(obj.get(), "inteiro", p4), 1);
    EXPECT_EQ(p4[0] | p4[1] << 8 | p4[2] << 16 | p4[3] << 24, 12340000);
}

// Each extractor reads its own layout. The ISO text has a time after the date and is still
// accepted. All three must give the same day, month and year.
TEST_F(Extracao, DatesByTheirLayout) {
    DATAC d;
    ASSERT_EQ(ZJSON_extraiu_data_DD_MM_AAAA(obj.get(), "data", d), 1);
    EXPECT_EQ(DATAC_dia(d), 7);
    EXPECT_EQ(DATAC_mes(d), 3);
    EXPECT_EQ(DATAC_ano1(d), 2024);

    DATAC iso;
    ASSERT_EQ(ZJSON_extraiu_data_AAAA_MM_DD(obj.get(), "iso", iso), 1);
    EXPECT_TRUE(DATAC_igual(iso, d));

    DATAC compacta;
    ASSERT_EQ(ZJSON_extraiu_data_DDMMAAAA(obj.get(), "compacta", compacta), 1);
    EXPECT_TRUE(DATAC_igual(compacta, d));
}

// "2024-3-7" is refused because its month and day are not zero-padded. A number text and a null
// are refused too. The checked bytes show that d keeps its prefilled value after every refusal.
TEST_F(Extracao, DatesRefuseShortTextsAndNumberTexts) {
    DATAC d = {0x11, 0x22, 0x33};
    EXPECT_EQ(ZJSON_extraiu_data_AAAA_MM_DD(obj.get(), "curta", d), 0);
    EXPECT_EQ(ZJSON_extraiu_data_DD_MM_AAAA(obj.get(), "float", d), 0);
    EXPECT_EQ(ZJSON_extraiu_data_DDMMAAAA(obj.get(), "nulo", d), 0);
    EXPECT_EQ(d[0], 0x11);
    EXPECT_EQ(d[2], 0x33);
}

// The printed text shows the slash layout, with the printer escaping '/' as "\/". It also shows
// monta_data_DDMMAAAA giving "07-03-2024" and monta_data_AAAAMMDD giving "2024-03-07".
TEST(Membros, DatesAreWrittenInThreeLayouts) {
    DATAC d;
    DATAC_monta(d, 7, 3, 2024);
    Arvore o(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    ZJSON_monta_data_editada(o.get(), "a", d);
    ZJSON_monta_data_DDMMAAAA(o.get(), "b", d);
    ZJSON_monta_data_AAAAMMDD(o.get(), "c", d);
    EXPECT_EQ(imprime(o.get()), "{\"a\":\"07\\/03\\/2024\",\"b\":\"07-03-2024\",\"c\":\"2024-03-07\"}");
}

// Zero input bytes give an empty string member. Reading back with key "B" finds "b" and stores the
// decoded count, 5, in n.
TEST(Membros, Base64GoesBothWays) {
    const uint8_t bytes[5] = {0x00, 0x01, 0xFF, 0x7F, 0x80};
    Arvore o(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    ZJSON_adiciona_item_base64(o.get(), "b", bytes, 5);
    ZJSON_adiciona_item_base64(o.get(), "vazio", bytes, 0);
    EXPECT_EQ(imprime(o.get()), "{\"b\":\"AAH\\/f4A=\",\"vazio\":\"\"}");

    uint8_t volta[8] = {};
    int n = -1;
    ASSERT_EQ(ZJSON_extraiu_base64_de_objeto(o.get(), "B", volta, sizeof volta, &n), 1);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(std::memcmp(volta, bytes, 5), 0);

    // Two bytes of room cannot hold the five decoded bytes, so the call returns 0. A number text
    // node is not read as Base64 either.
    EXPECT_EQ(ZJSON_extraiu_base64_de_objeto(o.get(), "b", volta, 2, &n), 0);  // no room
    ZJSON_adiciona_item(o.get(), "f", ZJSON_cria_FloatComoString("1.5"));
    EXPECT_EQ(ZJSON_extraiu_base64_de_objeto(o.get(), "f", volta, sizeof volta, &n), 0);
}

}  // namespace
