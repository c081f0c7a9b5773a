// Tests of the number format record and the editing of amounts by it.
#include "pvvalue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Checks the number format record ZFORMDEF and the editing of amounts by it. _VALOR_formata and
// _VALOR_form_prot rewrite a plain number text with the active record's separators, sign and
// currency, while _VALOR_edita and the _VALOR_ed functions build that edited text straight from a
// VALOR using the shown decimals. _ptrformato points at the active record, which Zformdef switches
// and ZZdefform supplies by default. The fixture saves and restores both, with the decimals,
// because tests change them in place. The two C functions declared here let the last test compare
// what callers in C get.
extern "C" int pvvalue_c_chamadas(char *edicao, char *inteiro);
extern "C" size_t pvvalue_c_tamanho_registro(void);

namespace {

// Only the low six bytes of the unit count are written, low byte first; every value used here fits
// in that width.
void grava(uint8_t *v, int64_t unidades) {
    uint64_t u = static_cast<uint64_t>(unidades);
    for (int i = 0; i < 6; ++i, u >>= 8) v[i] = static_cast<uint8_t>(u);
}

// Every test leaves the active record, the default record and the decimals as it found them.
class NumFormat : public ::testing::Test {
protected:
    // The default record is copied by value because some tests change its fields in place.
    void SetUp() override {
        ativo_ = _ptrformato;
        padrao_ = ZZdefform;
        centavos_ = _VALOR_centavos;
        fixo_ = _VALOR_fixo;
    }
    // Restoring ZZdefform by value undoes field edits, such as the thousands blank set in
    // ZformdefSwitchesTheActiveRecord.
    void TearDown() override {
        ZZdefform = padrao_;
        _ptrformato = ativo_;
        _VALOR_centavos = centavos_;
        _VALOR_fixo = fixo_;
    }

private:
    ZFORMDEF *ativo_ = nullptr;
    ZFORMDEF padrao_{};
    int centavos_ = 0;
    int fixo_ = 0;
};

TEST_F(NumFormat, DefaultRecordIsActiveAtStart) {
    EXPECT_EQ(_ptrformato, &ZZdefform);
    const ZFORMDEF &r = ZZdefform;
    EXPECT_EQ(r.casas_float, 2);
    EXPECT_EQ(r.sep_decimal, ',');
    EXPECT_EQ(r.flags_edicao, 0u);
    EXPECT_EQ(r.sep_milhar, '.');
    EXPECT_EQ(r.pos_sinal, 0);
    EXPECT_EQ(r.car_mais, '+');
    EXPECT_EQ(r.mostra_moeda, 0);
    EXPECT_EQ(r.pos_moeda, 0);
    EXPECT_STREQ(r.moeda, "R$");
    EXPECT_EQ(r.sep_data, '/');
    EXPECT_EQ(r.sep_hora, ':');
    EXPECT_EQ(r.mostra_segundos, 0);
    EXPECT_STREQ(r.texto_segundo, ", ");
    EXPECT_EQ(r.digitos_verif, 1);
    EXPECT_EQ(r.sep_verif, '-');
    EXPECT_EQ(r.car_protecao, '*');
    EXPECT_EQ(r.car_eco, '*');
}

struct CasoFormata {
    const char *texto;
    const char *esperado;
};

// The point becomes the record's decimal comma and integer digits are grouped by three. An
// explicit '+' is kept, a missing integer digit is written as 0 (".5" gives "0,5"), and commas
// already in the text are dropped before regrouping.
TEST_F(NumFormat, FormataWithTheDefaultRecord) {
    const CasoFormata casos[] = {
        {"1234567.89", "1.234.567,89"},
        {"-123456.00", "-123.456,00"},
        {"0.00", "0,00"},
        {"123.45", "123,45"},
        {"1234", "1.234"},
        {"12.", "12,"},
        {".5", "0,5"},
        {"-.5", "-0,5"},
        {"+1234.5", "+1.234,5"},
        {"-123.00", "-123,00"},
        {"+123", "+123"},
        {"1,234,567.89", "1.234.567,89"},  // a text already grouped with commas
        {"-1407374883553.28", "-1.407.374.883.553,28"},
        {"", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        char out[64];
        EXPECT_EQ(_VALOR_formata(out, c.texto), out);
        EXPECT_STREQ(out, c.esperado);
    }
}

struct CasoRegistro {
    const char *nome;
    uint32_t flags;
    char sep_decimal, sep_milhar;
    uint8_t pos_sinal;
    char car_mais;
    uint8_t mostra_moeda, pos_moeda;
    const char *moeda;
    const char *texto;
    const char *esperado;
};

// Across the table, flags bit 0x1 drops the decimal separator, 0x2 the group mark nearest the
// point and 0x4 the next one out. pos_sinal 1 moves the sign, or car_mais for '+', after the
// digits, and mostra_moeda 1 shows moeda before (pos_moeda 0) or after (1), blanks included.
TEST_F(NumFormat, FormataWithAnotherRecord) {
    const CasoRegistro casos[] = {
        {"no decimal separator", 0x1, ',', '.', 0, '+', 0, 0, "R$", "1234567.89", "1.234.56789"},
        {"no first group", 0x2, ',', '.', 0, '+', 0, 0, "R$", "1234567.89", "1.234567,89"},
        {"no second group", 0x4, ',', '.', 0, '+', 0, 0, "R$", "1234567.89", "1234.567,89"},
        {"no groups", 0x6, ',', '.', 0, '+', 0, 0, "R$", "1234567.89", "1234567,89"},
        {"point and comma swapped", 0, '.', ',', 0, '+', 0, 0, "R$", "1234567.89", "1,234,567.89"},
        {"no thousands character", 0, ',', '\0', 0, '+', 0, 0, "R$", "1234567.89", "1234567,89"},
        {"sign after", 0, ',', '.', 1, '+', 0, 0, "R$", "-1234.50", "1.234,50-"},
        {"plus character", 0, ',', '.', 0, '#', 0, 0, "R$", "+12.00", "#12,00"},
        {"plus character after", 0, ',', '.', 1, '#', 0, 0, "R$", "+12.00", "12,00#"},
        {"currency in front", 0, ',', '.', 0, '+', 1, 0, "R$", "-1234.50", "R$-1.234,50"},
        {"currency after", 0, ',', '.', 0, '+', 1, 1, "R$", "1234.50", "1.234,50R$"},
        {"sign and currency after", 0, ',', '.', 1, '+', 1, 1, " BRL", "-5.00", "5,00- BRL"},
        {"currency not shown", 0, ',', '.', 0, '+', 0, 1, "R$", "5.00", "5,00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        ZFORMDEF r = ZZdefform;
        r.flags_edicao = c.flags;
        r.sep_decimal = c.sep_decimal;
        r.sep_milhar = c.sep_milhar;
        r.pos_sinal = c.pos_sinal;
        r.car_mais = c.car_mais;
        r.mostra_moeda = c.mostra_moeda;
        r.pos_moeda = c.pos_moeda;
        r.moeda = c.moeda;
        EXPECT_EQ(Zformdef(&r), &r);
        char out[64];
        EXPECT_STREQ(_VALOR_formata(out, c.texto), c.esperado);
        // r is a local that ends with each iteration, so the default record is made active again
        // before that happens.
        Zformdef(&ZZdefform);
    }
}

TEST_F(NumFormat, FormataAndFormProtMayEditInPlace) {
    char buf[64] = "-1234567.89";
    EXPECT_EQ(_VALOR_formata(buf, buf), buf);
    EXPECT_STREQ(buf, "-1.234.567,89");

    std::strcpy(buf, "1234.50");
    EXPECT_EQ(_VALOR_form_prot(buf, buf), buf);
    EXPECT_STREQ(buf, "*1.234,50");

    ZFORMDEF r = ZZdefform;
    r.car_protecao = '#';
    Zformdef(&r);
    char out[64];
    EXPECT_STREQ(_VALOR_form_prot(out, "-0.05"), "#-0,05");
    r.car_protecao = '\0';  // no protection character: the edit alone
    EXPECT_STREQ(_VALOR_form_prot(out, "-0.05"), "-0,05");
}

// Units carry two stored decimals and _VALOR_centavos sets how many are shown: 123456 shown with
// none gives "1.234," with the separator kept, and with three gives "1.234,560".
TEST_F(NumFormat, EditaUsesTheShownDecimals) {
    const struct {
        int centavos;
        int64_t unidades;
        const char *esperado;
    } casos[] = {
        {2, 0, "0,00"},
        {2, -100000, "-1.000,00"},
        {2, 5, "0,05"},
        {2, (INT64_C(1) << 47) - 1, "1.407.374.883.553,27"},
        {2, -(INT64_C(1) << 47), "-1.407.374.883.553,28"},
        {0, 123456, "1.234,"},
        {3, 123456, "1.234,560"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado);
        _VALOR_centavos = c.centavos;
        VALOR v;
        grava(v, c.unidades);
        char out[PVVALUE_TEXTO_EDITA];
        EXPECT_EQ(_VALOR_edita(out, v), out);
        EXPECT_STREQ(out, c.esperado);
    }
}

// The long currency text makes the edit longer than PVVALUE_TEXTO_EDITA, so it is expected cut to
// PVVALUE_TEXTO_EDITA - 1 characters plus the terminator, with the byte after that still 'X'. With
// 1000 shown decimals the run of zeros is cut to the same length.
TEST_F(NumFormat, EditaNeverWritesBeyondItsDocumentedSize) {
    ZFORMDEF r = ZZdefform;
    r.mostra_moeda = 1;
    r.moeda = "Reais brasileiros em especie, ";
    Zformdef(&r);
    VALOR v;
    grava(v, -(INT64_C(1) << 47));
    char out[PVVALUE_TEXTO_EDITA + 8];
    std::memset(out, 'X', sizeof out);
    _VALOR_edita(out, v);
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(PVVALUE_TEXTO_EDITA - 1));
    EXPECT_EQ(std::string(out), std::string("Reais brasileiros em especie, -1.407").substr(0, PVVALUE_TEXTO_EDITA - 1));
    EXPECT_EQ(out[PVVALUE_TEXTO_EDITA], 'X');

    _VALOR_centavos = 1000;  // trailing zeros past the size are cut too
    EXPECT_EQ(std::strlen(_VALOR_ed(v)), static_cast<size_t>(PVVALUE_TEXTO_EDITA - 1));
}

// Each of the ten _VALOR_ed functions returns its own buffer, so ten edited texts stay valid
// together and two can feed one snprintf call. (i + 1) * 100000 units is (i + 1) thousand with two
// decimals.
TEST_F(NumFormat, TenEditedAmountsStayAliveAtOnce) {
    char *(*const ed[])(const void *) = {_VALOR_ed,  _VALOR_ed1, _VALOR_ed2, _VALOR_ed3, _VALOR_ed4,
                                         _VALOR_ed5, _VALOR_ed6, _VALOR_ed7, _VALOR_ed8, _VALOR_ed9};
    const char *textos[10];
    for (int i = 0; i < 10; ++i) {
        VALOR v;
        grava(v, (i + 1) * 100000);
        textos[i] = ed[i](v);
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::string(textos[i]), std::to_string(i + 1) + ".000,00") << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(textos[i], textos[j]);
    }

    VALOR a, b;
    grava(a, 150);
    grava(b, -2500);
    char linha[80];
    std::snprintf(linha, sizeof linha, "%s + %s", _VALOR_ed(a), _VALOR_ed1(b));
    EXPECT_STREQ(linha, "1,50 + -25,00");
}

TEST_F(NumFormat, ZformdefSwitchesTheActiveRecord) {
    ZFORMDEF us = ZZdefform;
    us.sep_decimal = '.';
    us.sep_milhar = ',';
    us.mostra_moeda = 1;
    us.moeda = "$";
    VALOR v;
    grava(v, 123456789);

    // us changes only the separators and the currency, so 123456789 units edits as
    // "$1,234,567.89".
    EXPECT_EQ(Zformdef(&us), &us);
    EXPECT_EQ(_ptrformato, &us);
    EXPECT_STREQ(_VALOR_ed(v), "$1,234,567.89");

    EXPECT_EQ(Zformdef(&ZZdefform), &ZZdefform);
    EXPECT_STREQ(_VALOR_ed(v), "1.234.567,89");

    // Changing the default record in place changes what is edited while it is active.
    ZZdefform.sep_milhar = ' ';
    EXPECT_STREQ(_VALOR_ed(v), "1 234 567,89");

    // No record at all falls back to the default one instead of faulting.
    EXPECT_EQ(Zformdef(nullptr), &ZZdefform);
    _ptrformato = nullptr;
    EXPECT_STREQ(_VALOR_ed(v), "1 234 567,89");
}

// The record size reported from C must equal sizeof(ZFORMDEF) here, so both languages see the same
// layout; the buffers are sized by the header's PVVALUE_TEXTO_EDITA and PVVALUE_TEXTO_BIN8.
TEST(CHeader, CallersInCSeeTheSameTypesAndResults) {
    char edicao[PVVALUE_TEXTO_EDITA];
    char inteiro[PVVALUE_TEXTO_BIN8];
    EXPECT_EQ(pvvalue_c_chamadas(edicao, inteiro), -1);
    EXPECT_STREQ(edicao, "-1.234,50");
    EXPECT_STREQ(inteiro, "70000");
    EXPECT_EQ(pvvalue_c_tamanho_registro(), sizeof(ZFORMDEF));
}

}  // namespace
