// Tests of the printer: compact and formatted layout, numbers, escapes, and the room before and after the text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "json_test_util.h"
#include "pvjson.h"

namespace {

// {"a":1,"b":[true,null]}
Arvore exemplo() {
    // The object takes ownership of b when b is added, so returning o alone hands over the whole
    // tree.
    Arvore o(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    ZJSON_adiciona_item(o.get(), "a", ZJSON_cria_inteiro(1));
    ZJSON *b = ZJSON_cria_um(ZJSON_TIPO_ARRAY);
    ZJSON_adiciona_a_array(b, ZJSON_cria_um(ZJSON_TIPO_TRUE));
    ZJSON_adiciona_a_array(b, ZJSON_cria_um(ZJSON_TIPO_NULL));
    ZJSON_adiciona_item(o.get(), "b", b);
    return o;
}

TEST(Impressao, CompactHasNoBlanksOrLineFeeds) { EXPECT_EQ(imprime(exemplo().get()), "{\"a\":1,\"b\":[true,null]}"); }

// Each member sits on its own line, one tab per depth, with the comma leading the next member and
// a blank in its place before the first. A closing bracket sits one tab deeper than the line that
// opened it.
TEST(Impressao, FormattedIndentsWithTabsAndLeadsWithTheSeparator) {
    EXPECT_EQ(imprime(exemplo().get(), 1),
              "{\n"
              "\t \"a\": 1\n"
              "\t,\"b\": [\n"
              "\t\t true\n"
              "\t\t,null\n"
              "\t\t]\n"
              "\t}");
}

// Empty containers print as [] and {} even in formatted mode, with no line feed inside.
TEST(Impressao, EmptyContainersStayOnOneLine) {
    Arvore o = le("{\"a\":[],\"b\":{}}");
    EXPECT_EQ(imprime(o.get()), "{\"a\":[],\"b\":{}}");
    EXPECT_EQ(imprime(o.get(), 1), "{\n\t \"a\": []\n\t,\"b\": {}\n\t}");
    Arvore vazio(ZJSON_cria_um(ZJSON_TIPO_ARRAY));
    EXPECT_EQ(imprime(vazio.get(), 1), "[]");
}

struct CasoDouble {
    double d;
    const char *texto;
};

// Integral doubles print all their digits, so 2e9 prints as 2000000000. The others print with six
// decimals, as 0.5 becomes 0.500000, or in exponent form at small and large magnitudes, as 1e-7
// becomes 1.000000e-07. Infinity and NaN print as null.
TEST(Impressao, DoublesByTheirMagnitude) {
    const CasoDouble casos[] = {
        {3.0, "3"},
        {-42.0, "-42"},
        {0.5, "0.500000"},
        {1e-7, "1.000000e-07"},
        {1234567890.5, "1.234568e+09"},
        {2e9, "2000000000"},  // integral: the digits, however large
        {-1234.5, "-1234.500000"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const CasoDouble &caso : casos) {
        Arvore n(ZJSON_cria_NumeroDoub(caso.d));
        EXPECT_EQ(imprime(n.get()), caso.texto) << caso.d;
    }
}

// 1e300 prints as a 1 followed by 300 digits, 301 characters in all. The most negative double
// prints as 310 characters, counting the minus sign.
TEST(Impressao, HugeIntegralDoublePrintsAllItsDigits) {
    Arvore n(ZJSON_cria_NumeroDoub(1e300));
    const std::string texto = imprime(n.get());
    ASSERT_EQ(texto.size(), 301u);
    EXPECT_EQ(texto.substr(0, 1), "1");
    Arvore maior(ZJSON_cria_NumeroDoub(-std::numeric_limits<double>::max()));
    EXPECT_EQ(imprime(maior.get()).size(), 310u);
}

TEST(Impressao, StringEscapes) {
    Arvore s(ZJSON_cria_String("\t/\xe7\"\\\b\f\n\r\x01\x7f\x80 z"));
    EXPECT_EQ(imprime(s.get()), "\"\\t\\/\\u00E7\\\"\\\\\\b\\f\\n\\r\\u0001\x7f\\u0080 z\"");
}

TEST(Impressao, KeysAreEscapedLikeStrings) {
    Arvore o(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    ZJSON_adiciona_item(o.get(), "a\"b\xe3", ZJSON_cria_String(""));
    EXPECT_EQ(imprime(o.get()), "{\"a\\\"b\\u00E3\":\"\"}");
}

TEST(Impressao, NumberTextsPrintAsTheyStand) {
    Arvore o(ZJSON_cria_um(ZJSON_TIPO_ARRAY));
    ZJSON_adiciona_a_array(o.get(), ZJSON_cria_FloatComoString("12.50"));
    ZJSON_adiciona_a_array(o.get(), ZJSON_cria_um(ZJSON_TIPO_FALSE));
    EXPECT_EQ(imprime(o.get()), "[12.50,false]");
}

// One node of unknown type deep in the tree makes the whole print return null in both modes, not
// partial text.
TEST(Impressao, UnknownTypeAnywhereGivesNull) {
    Arvore o = le("{\"a\":[1,2]}");
    ZJSON_pega_item_de_array(ZJSON_pega_item_de_objeto(o.get(), "a"), 1)->tipo = 11;
    EXPECT_EQ(ZJSON_print(o.get(), 0), nullptr);
    EXPECT_EQ(ZJSON_print(o.get(), 1), nullptr);
    EXPECT_EQ(ZJSON_print(nullptr, 0), nullptr);
}

// The third argument is the number of blanks put before the text, and the fourth the number of
// spare bytes allocated after the terminator. Writing into those spare bytes lets a memory checker
// catch an allocation that is too short. With zero spare bytes, a scalar still prints.
TEST(Reserva, BlanksBeforeAndSpareBytesAfter) {
    Arvore o = exemplo();
    char *texto = ZJSON_print_com_reserva(o.get(), 0, 14, 1);
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(std::string(texto), std::string(14, ' ') + "{\"a\":1,\"b\":[true,null]}");
    const size_t n = std::strlen(texto);
    texto[n + 1] = 'x';  // the spare byte is there to write
    ZJSON_free(texto);

    Arvore vazio(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    texto = ZJSON_print_com_reserva(vazio.get(), 1, 3, 8);
    ASSERT_NE(texto, nullptr);
    EXPECT_STREQ(texto, "   {}");
    std::memset(texto + 6, 'y', 8);
    ZJSON_free(texto);

    Arvore escalar(ZJSON_cria_inteiro(7));
    texto = ZJSON_print_com_reserva(escalar.get(), 0, 2, 0);
    EXPECT_STREQ(texto, "  7");
    ZJSON_free(texto);
}

// Only the first line gets the leading blanks; nested lines keep only their tabs.
TEST(Reserva, FormattedChildrenGetNoBlanks) {
    char *texto = ZJSON_print_com_reserva(exemplo().get(), 1, 2, 0);
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(std::string(texto), "  {\n\t \"a\": 1\n\t,\"b\": [\n\t\t true\n\t\t,null\n\t\t]\n\t}");
    ZJSON_free(texto);
}

// On success the dynamic string goes to *s and the caller destroys it. With an unknown type the
// call returns 0 and leaves s null.
TEST(Impressao, IntoADynamicString) {
    STRDINAM *s = nullptr;
    ASSERT_EQ(ZJSON_STRDINAM_editou(exemplo().get(), 0, &s), 1);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->buffer, "{\"a\":1,\"b\":[true,null]}");
    STRDINAM_destroi(s);

    Arvore ruim(ZJSON_cria_um(42));
    s = nullptr;
    EXPECT_EQ(ZJSON_STRDINAM_editou(ruim.get(), 0, &s), 0);
    EXPECT_EQ(s, nullptr);
}

}  // namespace
