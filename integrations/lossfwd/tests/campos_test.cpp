// The two field readings of every back end, by JSON kind; numbers read from texts; the action names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "perdas_teste.h"
#include "textos.h"

namespace {

using lossfwd::le_int32;
using lossfwd::le_int64;
using lossfwd::le_texto;

// One object holding a field of every kind the tree knows.
ZJSON *todos_os_tipos() {
    // The parsed tree belongs to the caller and is destroyed at the end of the test. "grande" does
    // not fit in 32 bits, which tests how the int32 reading truncates it. The cases below show
    // that the literal 12.5 keeps the float-string kind, not the double kind.
    ZJSON *o = perdas::json(
        "{\"falso\":false,\"verdadeiro\":true,\"nulo\":null,\"texto\":\"1250\",\"texto_ponto\":\"12.5\","
        "\"texto_negativo\":\"-1500\",\"texto_livre\":\"ARROZ\",\"lista\":[1],\"objeto\":{\"a\":1},"
        "\"inteiro\":1250,\"negativo\":-1500,\"grande\":12345678901,\"float_texto\":12.5}");
    // The double and fixed-point fields are built directly rather than parsed, so the table can
    // cover those two kinds as well.
    ZJSON_adiciona_item(o, "double", ZJSON_cria_NumeroDoub(12.5));
    const int32_t centavos = 1250;
    // The value 1250 with 2 decimal places reads as the text "12.50" and as the number 12, because
    // the number reading drops the fraction.
    ZJSON_adiciona_item(o, "fixo", ZJSON_cria_binfixo(&centavos, 4, 2));
    return o;
}

// Every field is read three ways: as int64, as int32 and as text of at most 50 characters. A field
// that gives no number also gives no text, and the reverse holds too.
TEST(Campos, CadaTipoLidoComoNumeroEComoTexto) {
    struct Caso {
        const char *campo;
        int tipo;
        bool numero_achado;
        int64_t numero;
        bool texto_achado;
        const char *texto;
    } casos[] = {
        {"falso", ZJSON_TIPO_FALSE, true, 0, true, "0"},
        {"verdadeiro", ZJSON_TIPO_TRUE, true, 1, true, "1"},
        {"nulo", ZJSON_TIPO_NULL, false, 0, false, ""},
        {"texto", ZJSON_TIPO_STRING, true, 1250, true, "1250"},
        {"texto_ponto", ZJSON_TIPO_STRING, true, 12, true, "12.5"},
        // The digits stop at the sign: a negative number in a text reads as 0.
        {"texto_negativo", ZJSON_TIPO_STRING, true, 0, true, "-1500"},
        {"texto_livre", ZJSON_TIPO_STRING, true, 0, true, "ARROZ"},
        {"lista", ZJSON_TIPO_ARRAY, false, 0, false, ""},
        {"objeto", ZJSON_TIPO_OBJETO, false, 0, false, ""},
        {"inteiro", ZJSON_TIPO_INTEIRO, true, 1250, true, "1250"},
        {"negativo", ZJSON_TIPO_NEGATIVO, true, -1500, true, "-1500"},
        {"grande", ZJSON_TIPO_INTEIRO, true, 12345678901LL, true, "12345678901"},
        {"double", ZJSON_TIPO_DOUBLE, false, 0, false, ""},
        {"float_texto", ZJSON_TIPO_FLOAT_STRING, false, 0, false, ""},
        {"fixo", ZJSON_TIPO_FIXO, true, 12, true, "12.50"},
        {"ausente", -1, false, 0, false, ""},
    };
    ZJSON *o = todos_os_tipos();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        EXPECT_EQ(ZJSON_tipo(ZJSON_pega_item_de_objeto(o, c.campo)), c.tipo);
        // The sentinel -77 shows that a reading that finds nothing leaves its output untouched.
        int64_t n64 = -77;
        int32_t n32 = -77;
        EXPECT_EQ(le_int64(o, c.campo, &n64), c.numero_achado);
        EXPECT_EQ(le_int32(o, c.campo, &n32), c.numero_achado);
        EXPECT_EQ(n64, c.numero_achado ? c.numero : -77);
        // Four bytes keep the low four of the same value.
        EXPECT_EQ(n32, c.numero_achado ? static_cast<int32_t>(static_cast<uint32_t>(c.numero)) : -77);
        // The text sentinel "?" works the same way: a failed text reading must not overwrite it.
        std::string t = "?";
        EXPECT_EQ(le_texto(o, c.campo, 50, &t), c.texto_achado);
        EXPECT_EQ(t, c.texto_achado ? c.texto : "?");
    }
    ZJSON_destroi(o);
}

// The maximum cuts the text to that many characters, and a maximum of 0 still counts as found with
// an empty text. Field names match whatever their case, so "NEGATIVO" finds "Negativo".
TEST(Campos, TextoCortadoAoTamanhoENomesSemDistinguirCaixa) {
    ZJSON *o = perdas::json("{\"Complemento\":\"ABCDEFG\",\"Negativo\":-1500,\"NumPDV\":12}");
    struct Caso {
        const char *campo;
        int maximo;
        const char *texto;
    } casos[] = {{"Complemento", 4, "ABCD"}, {"complemento", 50, "ABCDEFG"}, {"Negativo", 3, "-15"},
                 {"NEGATIVO", 0, ""},        {"numpdv", 1, "1"}};
    for (const Caso &c : casos) {
        std::string t;
        EXPECT_TRUE(le_texto(o, c.campo, c.maximo, &t)) << c.campo;
        EXPECT_EQ(t, c.texto) << c.campo;
    }
    int32_t pdv = 0;
    EXPECT_TRUE(le_int32(o, "NUMPDV", &pdv));
    EXPECT_EQ(pdv, 12);
    // texto_ou gives the default text when the field is absent.
    EXPECT_EQ(lossfwd::texto_ou(o, "Falta", 10, "0"), "0");
    // A null object is a failed reading, not a crash.
    EXPECT_FALSE(le_int32(nullptr, "NumPDV", &pdv));
    ZJSON_destroi(o);
}

// In the table, real_de_texto and inteiro_de_texto accept a leading space or sign, while
// digitos_iniciais counts only leading digits and gives 0 for "-1500", " 12" and "+7". The
// exponent in "1e3" is not read, so all three give 1. For "99999999999", the integer saturates at
// INT32_MAX and the digit count wraps to the uint32 cast of that value.
TEST(Campos, NumerosDeTextos) {
    const struct {
        const char *texto;
        double real;
        int32_t inteiro;
        uint32_t digitos;
    } casos[] = {
        {"399", 399, 399, 399},       {"2.5", 2.5, 2, 2},          {"-1500", -1500, -1500, 0},
        {" 12", 12, 12, 0},           {"+7", 7, 7, 0},             {"1.2.3", 1.2, 1, 1},
        {"1e3", 1, 1, 1},             {"ABC", 0, 0, 0},            {"", 0, 0, 0},
        {"70000", 70000, 70000, 70000}, {"80a", 80, 80, 80},       {".5", 0.5, 0, 0},
        {"99999999999", 99999999999.0, INT32_MAX, static_cast<uint32_t>(99999999999ULL)},
    };
    for (const auto &c : casos) {
        EXPECT_DOUBLE_EQ(lossfwd::real_de_texto(c.texto), c.real) << c.texto;
        EXPECT_EQ(lossfwd::inteiro_de_texto(c.texto), c.inteiro) << c.texto;
        EXPECT_EQ(lossfwd::digitos_iniciais(c.texto), c.digitos) << c.texto;
    }
    // so_digitos is true only for a non-empty text made entirely of digits; an empty text, a space
    // or null gives false.
    EXPECT_TRUE(lossfwd::so_digitos("0123"));
    EXPECT_FALSE(lossfwd::so_digitos(""));
    EXPECT_FALSE(lossfwd::so_digitos(" 1"));
    EXPECT_FALSE(lossfwd::so_digitos(nullptr));
}

// Codes 0 through 30 have names, and 31 has none, so the result is null.
TEST(Campos, NomesDasAcoes) {
    EXPECT_STREQ(lossfwd::nome_da_acao(0), "ZPPERDAS_ACAO_NENHUMA");
    EXPECT_STREQ(lossfwd::nome_da_acao(17), "ZPPERDAS_ACAO_INCLUSAO_ITEM");
    EXPECT_STREQ(lossfwd::nome_da_acao(30), "ZPPERDAS_ACAO_LIBERAR_PGTO");
    EXPECT_EQ(lossfwd::nome_da_acao(31), nullptr);
}

}  // namespace
