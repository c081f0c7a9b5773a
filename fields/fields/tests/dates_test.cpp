// Tests of the packed dates in both layouts, their texts and calendar arithmetic, and of the packed times.
#include "pvfields.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Reads the three bytes of a DATAC as one 24-bit value, low byte first; grava_v writes it back the
// same way, so tests can set or check raw stored values.
uint32_t v_de(const DATAC d) { return static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16); }

void grava_v(DATAC d, uint32_t v) {
    d[0] = static_cast<uint8_t>(v);
    d[1] = static_cast<uint8_t>(v >> 8);
    d[2] = static_cast<uint8_t>(v >> 16);
}

// Builds the expected bit-layout value: the year from bit 9 up, the month from bit 5, the day in
// the low five bits, and bit 23 set. For 5/3/2021 that is 2021 << 9 | 3 << 5 | 5 | 0x800000.
uint32_t bits_de(int dia, int mes, int ano) {
    return static_cast<uint32_t>(ano) << 9 | static_cast<uint32_t>(mes) << 5 | static_cast<uint32_t>(dia) | 0x800000u;
}

// The text is copied into a std::string before the 11-byte buffer goes out of scope.
std::string edita4(const DATAC d) {
    char out[11];
    return DATAC_edita4(out, d);
}

// Every test starts in the legacy layout and leaves the process-wide layout as it found it.
class Dates : public ::testing::Test {
protected:
    // DATAC_formato is process-wide and picks the layout that DATAC_monta, the parsers and the
    // arithmetic write, so it is saved here and restored in TearDown.
    void SetUp() override {
        formato_ = DATAC_formato;
        DATAC_formato = DATAC_FORMATO_ANTIGO;
    }
    void TearDown() override { DATAC_formato = formato_; }

    // Runs teste once per layout with DATAC_formato set to it. The lambdas passed here capture
    // nothing, which is what lets them convert to this function pointer. The last layout stays set
    // until TearDown.
    static void ambos(void (*teste)(int layout)) {
        for (const int layout : {DATAC_FORMATO_ANTIGO, DATAC_FORMATO_BITS}) {
            SCOPED_TRACE("layout " + std::to_string(layout));
            DATAC_formato = layout;
            teste(layout);
        }
    }

private:
    int formato_ = 0;
};

TEST_F(Dates, LegacyLayoutIsDayMonthYearAsDecimal) {
    DATAC d;
    // The legacy value is day * 10000 + month * 100 + two-digit year: 5 * 10000 + 3 * 100 + 21 =
    // 50321.
    EXPECT_EQ(DATAC_monta(d, 5, 3, 2021), d);
    EXPECT_EQ(v_de(d), 50321u);
    char out[11];
    EXPECT_STREQ(DATAC_edita(out, d), "05/03/21");
    EXPECT_STREQ(DATAC_edita4(out, d), "05/03/2021");
    EXPECT_STREQ(DATAC_edita_sep(out, d, '-'), "05-03-21");
    // With 1 as the last argument, the year is written with four digits.
    EXPECT_STREQ(DATAC_edita_1sep(out, d, '.', 1), "05.03.2021");
    EXPECT_EQ(DATAC_dia(d), 5);
    EXPECT_EQ(DATAC_mes(d), 3);
    EXPECT_EQ(DATAC_ano1(d), 2021);
    EXPECT_EQ(DATAC_ano(d), 21);
    EXPECT_EQ(DATAC_valida(d), 1);
    EXPECT_EQ(DATAC_ulong(d), 50321u);
    EXPECT_EQ(DATAC_ddmmaa_igual(d, 50321), 1);
}

TEST_F(Dates, BitLayoutKeepsTheFourDigitYear) {
    DATAC_formato = DATAC_FORMATO_BITS;
    DATAC d;
    DATAC_monta(d, 5, 3, 2021);
    EXPECT_EQ(v_de(d), bits_de(5, 3, 2021));
    // DATAC_ulong gives the same legacy number in either layout, and dates in different layouts
    // compare by the day they name.
    EXPECT_EQ(DATAC_ulong(d), 50321u);
    EXPECT_EQ(DATAC_ano1(d), 2021);
    EXPECT_EQ(edita4(d), "05/03/2021");
    DATAC antiga;
    DATAC_fmt_monta(antiga, DATAC_FORMATO_ANTIGO, 5, 3, 2021);
    EXPECT_EQ(DATAC_compara(d, antiga), 0);
    EXPECT_EQ(DATAC_igual(d, antiga), 1);

    DATAC_monta(d, 5, 3, 21);  // the year is kept as given
    EXPECT_EQ(DATAC_ano1(d), 21);
    DATAC_monta(d, 31, 12, 4095);
    EXPECT_EQ(DATAC_ano1(d), 4095);
}

struct Dia {
    int dia, mes, ano;
};

TEST_F(Dates, TheTwoLayoutsCompareAlike) {
    // Every pair, within and across layouts, must order by year, then month, then day. The legacy
    // number alone would not do this: 31/12/1999 is 311299, which is above 10100 for 1/1/2000.
    const Dia datas[] = {{1, 1, 1941}, {31, 12, 1999}, {1, 1, 2000}, {29, 2, 2000}, {1, 3, 2000},
                         {5, 3, 2021}, {6, 3, 2021},  {5, 4, 2021},  {5, 3, 2022}, {31, 12, 2040}};
    for (const Dia &a : datas) {
        for (const Dia &b : datas) {
            DATAC antiga_a, bits_a, antiga_b, bits_b;
            DATAC_fmt_monta(antiga_a, DATAC_FORMATO_ANTIGO, a.dia, a.mes, a.ano);
            DATAC_fmt_monta(bits_a, DATAC_FORMATO_BITS, a.dia, a.mes, a.ano);
            DATAC_fmt_monta(antiga_b, DATAC_FORMATO_ANTIGO, b.dia, b.mes, b.ano);
            DATAC_fmt_monta(bits_b, DATAC_FORMATO_BITS, b.dia, b.mes, b.ano);
            const int esperado = a.ano != b.ano ? (a.ano < b.ano ? -1 : 1)
                                 : a.mes != b.mes ? (a.mes < b.mes ? -1 : 1)
                                 : a.dia != b.dia ? (a.dia < b.dia ? -1 : 1)
                                                  : 0;
            SCOPED_TRACE(edita4(bits_a) + " vs " + edita4(bits_b));
            EXPECT_EQ(DATAC_compara(antiga_a, antiga_b), esperado);
            EXPECT_EQ(DATAC_compara(antiga_a, bits_b), esperado);
            EXPECT_EQ(DATAC_compara(bits_a, antiga_b), esperado);
            EXPECT_EQ(DATAC_compara(bits_a, bits_b), esperado);
            EXPECT_EQ(DATAC_ulong(antiga_a), DATAC_ulong(bits_a));
        }
    }
}

TEST_F(Dates, BitLayoutTurnsInvalidDatesIntoTheEmptyDateOrAMark) {
    DATAC d;
    // In the bit layout an impossible date such as 31/4/2021 is stored as the same value as 0/0/0,
    // which DATAC_nao_zero reports as empty.
    DATAC_fmt_monta(d, DATAC_FORMATO_BITS, 31, 4, 2021);
    EXPECT_EQ(v_de(d), 0x800000u);
    EXPECT_EQ(DATAC_nao_zero(d), 0);
    DATAC_fmt_monta(d, DATAC_FORMATO_BITS, 0, 0, 0);
    EXPECT_EQ(v_de(d), 0x800000u);
    DATAC_fmt_monta(d, DATAC_FORMATO_BITS, 11, 11, 11);  // a calendar date of the year 11
    EXPECT_EQ(v_de(d), bits_de(11, 11, 11));

    // Repeated-digit dates such as 99/99/99 and 22/22/22 are kept as marks instead. They edit as
    // the digit repeated, count as non-empty but invalid, and sort after 31/12/4095.
    DATAC_fmt_monta(d, DATAC_FORMATO_BITS, 99, 99, 99);
    EXPECT_EQ(v_de(d), 0xA00009u);
    EXPECT_EQ(edita4(d), "99/99/9999");
    EXPECT_EQ(DATAC_nao_zero(d), 1);
    EXPECT_EQ(DATAC_valida(d), 0);
    DATAC ultimo;
    DATAC_fmt_monta(ultimo, DATAC_FORMATO_BITS, 31, 12, 4095);
    EXPECT_EQ(DATAC_compara(d, ultimo), 1);
    DATAC_fmt_monta(d, DATAC_FORMATO_BITS, 22, 22, 22);
    EXPECT_EQ(edita4(d), "22/22/2222");

    // The legacy layout stores what it is given.
    DATAC_fmt_monta(d, DATAC_FORMATO_ANTIGO, 31, 4, 2021);
    EXPECT_EQ(v_de(d), 310421u);
    EXPECT_EQ(DATAC_valida(d), 0);
    EXPECT_EQ(DATAC_nao_zero(d), 1);
}

TEST_F(Dates, LegacyTwoDigitYearsPivotAt41) {
    DATAC d;
    // 50341 is day 5, month 3, year 41, and reads as 1941, while year 40 reads as 2040; 341 has
    // day 0 and gives year 0.
    grava_v(d, 50341);
    EXPECT_EQ(DATAC_ano1(d), 1941);
    grava_v(d, 50340);
    EXPECT_EQ(DATAC_ano1(d), 2040);
    grava_v(d, 341);  // day 0: no year at all
    EXPECT_EQ(DATAC_ano1(d), 0);
    grava_v(d, 0);
    EXPECT_EQ(DATAC_nao_zero(d), 0);
}

TEST_F(Dates, DaysInMonth) {
    // Every fourth year gets 29 days in February here, 2100 included, and months outside 1 to 12
    // get 0.
    EXPECT_EQ(DATAC_dias_no_mes(2, 2000), 29);
    EXPECT_EQ(DATAC_dias_no_mes(2, 2100), 29);
    EXPECT_EQ(DATAC_dias_no_mes(2, 2021), 28);
    EXPECT_EQ(DATAC_dias_no_mes(4, 2021), 30);
    EXPECT_EQ(DATAC_dias_no_mes(12, 2021), 31);
    EXPECT_EQ(DATAC_dias_no_mes(0, 2021), 0);
    EXPECT_EQ(DATAC_dias_no_mes(13, 2021), 0);
}

struct CasoTexto {
    const char *texto;
    int layout;
    int quatro;
    uint32_t v;
};

TEST_F(Dates, ParsingNumbers) {
    // DATAC_fmt_atod takes a layout and a flag for eight-digit texts. The cases show leading
    // blanks and a sign skipped and trailing text ignored, and two-digit years pivoting at 41 in
    // the bit layout. Impossible or empty texts become the empty bit-layout date, a null text
    // gives 0, and an overlong number keeps only its low 23 bits.
    const CasoTexto casos[] = {
        {"050321", DATAC_FORMATO_ANTIGO, 0, 50321},
        {"05032021", DATAC_FORMATO_ANTIGO, 1, 50321},
        {" +050321x", DATAC_FORMATO_ANTIGO, 0, 50321},
        {"050321", DATAC_FORMATO_BITS, 0, bits_de(5, 3, 2021)},
        {"050341", DATAC_FORMATO_BITS, 0, bits_de(5, 3, 1941)},
        {"05032021", DATAC_FORMATO_BITS, 1, bits_de(5, 3, 2021)},
        {"31042021", DATAC_FORMATO_BITS, 1, 0x800000},
        {"", DATAC_FORMATO_BITS, 1, 0x800000},
        {nullptr, DATAC_FORMATO_ANTIGO, 0, 0},
        {"9999999", DATAC_FORMATO_ANTIGO, 0, 9999999 & 0x7FFFFF},
    };
    for (const CasoTexto &c : casos) {
        SCOPED_TRACE(std::string(c.texto ? c.texto : "(null)") + " layout " + std::to_string(c.layout));
        DATAC d;
        EXPECT_EQ(DATAC_fmt_atod(d, c.layout, c.quatro, c.texto), d);
        EXPECT_EQ(v_de(d), c.v);
    }
    DATAC d;
    // DATAC_atod and DATAC_atod_DDMMAAAA follow the current layout, which is legacy here.
    DATAC_atod(d, "050321");
    EXPECT_EQ(v_de(d), 50321u);
    DATAC_atod_DDMMAAAA(d, "05032021");
    EXPECT_EQ(v_de(d), 50321u);
}

TEST_F(Dates, DigitTextsRoundTrip) {
    ambos([](int) {
        const Dia datas[] = {{5, 3, 2021}, {31, 12, 1999}, {1, 1, 2000}, {29, 2, 2040}};
        for (const Dia &x : datas) {
            DATAC d, e, f;
            DATAC_monta(d, x.dia, x.mes, x.ano);
            char seis[7], oito[9];
            DATAC_dtoa(seis, d);
            DATAC_dtoa_DDMMAAAA(oito, d);
            SCOPED_TRACE(std::string(seis) + " " + oito);
            // DATAC_dtoa writes six digits in either layout.
            EXPECT_EQ(std::strlen(seis), 6u);
            DATAC_atod(e, seis);
            DATAC_atod_DDMMAAAA(f, oito);
            EXPECT_EQ(v_de(e), v_de(d));
            EXPECT_EQ(v_de(f), v_de(d));
        }
    });
    DATAC d;
    // Day 1 keeps its leading zero: 10180 is written as "010180".
    grava_v(d, 10180);
    char seis[7];
    EXPECT_STREQ(DATAC_dtoa(seis, d), "010180");
}

TEST_F(Dates, ConvertingBetweenLayouts) {
    DATAC d;
    // DATAC_converteu_formato returns 1 only when it rewrote the date; a date already in the
    // target layout, or an unknown layout such as 7, gives 0.
    DATAC_fmt_monta(d, DATAC_FORMATO_ANTIGO, 5, 3, 2021);
    EXPECT_EQ(DATAC_converteu_formato(d, DATAC_FORMATO_ANTIGO), 0);
    EXPECT_EQ(DATAC_converteu_formato(d, DATAC_FORMATO_BITS), 1);
    EXPECT_EQ(v_de(d), bits_de(5, 3, 2021));
    EXPECT_EQ(DATAC_converteu_formato(d, DATAC_FORMATO_BITS), 0);
    EXPECT_EQ(DATAC_converteu_formato(d, DATAC_FORMATO_ANTIGO), 1);
    EXPECT_EQ(v_de(d), 50321u);
    EXPECT_EQ(DATAC_converteu_formato(d, 7), 0);
}

TEST_F(Dates, DayNumbers) {
    DATAC d;
    // Day numbers count 1/1/1980 as 1, and DATAC_dia_da_semana gives an index into
    // DATAC_txt_semana, which is 3 for that day.
    DATAC_monta(d, 1, 1, 1980);
    EXPECT_EQ(DATAC_zuliano(d), 1);
    EXPECT_EQ(DATAC_dia_da_semana(d), 3);
    EXPECT_STREQ(DATAC_txt_semana[DATAC_dia_da_semana(d)], "Ter\xE7" "a-feira");
    EXPECT_STREQ(DATAC_txt_semana[0], "S\xE1" "bado");
    DATAC_monta(d, 5, 3, 2021);  // a Friday
    EXPECT_STREQ(DATAC_txt_semana[DATAC_dia_da_semana(d)], "Sexta-feira");

    // DATAC_zuliano_desde counts from 1 January of the given year as 1, so the day before is 0,
    // and 1/3/2000 is 31 + 29 + 1 = 61.
    DATAC_monta(d, 1, 1, 2021);
    EXPECT_EQ(DATAC_zuliano_desde(d, 2021), 1);
    DATAC_monta(d, 31, 12, 2020);
    EXPECT_EQ(DATAC_zuliano_desde(d, 2021), 0);
    DATAC_monta(d, 1, 3, 2000);
    EXPECT_EQ(DATAC_zuliano_desde(d, 2000), 61);

    // Day number 0 gives the empty date.
    DATAC_de_zuliano(d, 0);
    EXPECT_EQ(DATAC_nao_zero(d), 0);
}

TEST_F(Dates, DayNumbersRoundTripEveryDay) {
    DATAC_formato = DATAC_FORMATO_BITS;
    // Walks every day from 1/1/1980 to 31/12/2100 with n as its expected day number, checking both
    // counts and both inverse conversions. ASSERT stops at the first mismatch rather than
    // repeating it for every later day.
    int n = 1;
    for (int ano = 1980; ano <= 2100; ++ano) {
        for (int mes = 1; mes <= 12; ++mes) {
            for (int dia = 1; dia <= DATAC_dias_no_mes(mes, ano); ++dia, ++n) {
                DATAC d, e;
                DATAC_monta(d, dia, mes, ano);
                ASSERT_EQ(DATAC_zuliano(d), n) << edita4(d);
                ASSERT_EQ(DATAC_zuliano_desde(d, 1980), n) << edita4(d);
                DATAC_de_zuliano(e, n);
                ASSERT_EQ(v_de(e), v_de(d)) << n;
                if (ano >= 2000) {
                    const int desde = DATAC_zuliano_desde(d, 2000);
                    DATAC_de_zuliano_desde(e, desde, 2000);
                    ASSERT_EQ(v_de(e), v_de(d)) << edita4(d);
                }
            }
        }
    }
}

// avanca is the expected result of DATAC_avanca_meses and dentro that of
// DATAC_avanca_meses_dentro.
struct CasoMeses {
    Dia de;
    int n;
    Dia avanca;
    Dia dentro;
};

TEST_F(Dates, MovingByMonths) {
    // When the target month is too short, DATAC_avanca_meses goes to the first day of the month
    // after it, while the dentro form stops at the target month's last day: 31/1/2021 plus one
    // month gives 1/3/2021 and 28/2/2021.
    const CasoMeses casos[] = {
        {{31, 1, 2021}, 1, {1, 3, 2021}, {28, 2, 2021}},
        {{31, 1, 2020}, 1, {1, 3, 2020}, {29, 2, 2020}},
        {{15, 3, 2021}, -13, {15, 2, 2020}, {15, 2, 2020}},
        {{31, 12, 2021}, 2, {1, 3, 2022}, {28, 2, 2022}},
        {{31, 12, 2021}, 11, {1, 12, 2022}, {30, 11, 2022}},
        {{15, 1, 2021}, -1, {15, 12, 2020}, {15, 12, 2020}},
        {{30, 11, 2021}, 1, {30, 12, 2021}, {30, 12, 2021}},
        {{31, 3, 2021}, -1, {1, 3, 2021}, {28, 2, 2021}},
        {{15, 6, 2021}, 0, {15, 6, 2021}, {15, 6, 2021}},
        {{15, 6, 2021}, 24, {15, 6, 2023}, {15, 6, 2023}},
    };
    for (const int layout : {DATAC_FORMATO_ANTIGO, DATAC_FORMATO_BITS}) {
        DATAC_formato = layout;
        for (const CasoMeses &c : casos) {
            SCOPED_TRACE(std::to_string(c.de.dia) + "/" + std::to_string(c.de.mes) + "/" + std::to_string(c.de.ano) +
                         " by " + std::to_string(c.n) + " layout " + std::to_string(layout));
            DATAC d, e, esperado;
            DATAC_monta(d, c.de.dia, c.de.mes, c.de.ano);
            // e starts as a copy of d because DATAC_avanca_meses changes d in place.
            std::memcpy(e, d, sizeof d);
            DATAC_avanca_meses(d, c.n);
            DATAC_monta(esperado, c.avanca.dia, c.avanca.mes, c.avanca.ano);
            EXPECT_EQ(v_de(d), v_de(esperado)) << edita4(d);
            DATAC_avanca_meses_dentro(e, c.n);
            DATAC_monta(esperado, c.dentro.dia, c.dentro.mes, c.dentro.ano);
            EXPECT_EQ(v_de(e), v_de(esperado)) << edita4(e);
        }
    }
}

TEST_F(Dates, MovingByDays) {
    DATAC d;
    DATAC_monta(d, 28, 2, 2020);
    DATAC_avanca_dias(d, 2);
    EXPECT_EQ(edita4(d), "01/03/2020");
    DATAC_monta(d, 1, 3, 2021);
    DATAC_avanca_dias(d, -1);
    EXPECT_EQ(edita4(d), "28/02/2021");
    DATAC_monta(d, 1, 1, 2021);
    DATAC_avanca_dias(d, -1);
    EXPECT_EQ(edita4(d), "31/12/2020");
    DATAC_monta(d, 31, 12, 2020);
    DATAC_avanca_dias(d, 1);
    EXPECT_EQ(edita4(d), "01/01/2021");

    // The result follows the current layout whatever the layout of the input.
    DATAC_formato = DATAC_FORMATO_BITS;
    grava_v(d, 50321);
    DATAC_avanca_dias(d, 0);
    EXPECT_EQ(v_de(d), bits_de(5, 3, 2021));
}

TEST_F(Dates, MovingByDaysAgreesWithDayNumbers) {
    DATAC_formato = DATAC_FORMATO_BITS;
    // 1461 is four years of 365 days plus one 29 February, and the negative steps cross the ends
    // of months and years backwards.
    const int passos[] = {1, 30, 365, 366, 1461, 1462, 40000, -1, -59, -366, -1461, -10000};
    const Dia datas[] = {{1, 1, 2000}, {29, 2, 2024}, {31, 12, 2030}, {15, 7, 2050}};
    for (const Dia &x : datas) {
        for (const int n : passos) {
            DATAC d;
            DATAC_monta(d, x.dia, x.mes, x.ano);
            const int antes = DATAC_zuliano(d);
            if (antes + n < 1) continue;  // before 1980: no day number
            DATAC_avanca_dias(d, n);
            EXPECT_EQ(DATAC_zuliano(d), antes + n) << x.dia << "/" << x.mes << "/" << x.ano << " by " << n;
        }
    }
}

TEST_F(Dates, MovingAnInvalidMonthLeavesTheDate) {
    DATAC d;
    grava_v(d, 51321);  // month 13
    // Processor time, which other programs on the machine do not lengthen.
    const std::clock_t inicio = std::clock();
    // Month 13 is left as stored by all four moves.
    DATAC_avanca_dias(d, 100);
    DATAC_avanca_dias(d, -100);
    DATAC_avanca_meses(d, 1);
    DATAC_avanca_meses_dentro(d, 1);
    EXPECT_EQ(v_de(d), 51321u);
    DATAC_formato = DATAC_FORMATO_BITS;
    DATAC_monta(d, 15, 6, 2021);
    // Moves of two billion days each way must come back to the same date within the one-second
    // limit below.
    DATAC_avanca_dias(d, 2000000000);
    DATAC_avanca_dias(d, -2000000000);
    EXPECT_EQ(edita4(d), "15/06/2021");
    EXPECT_LT(std::clock() - inicio, CLOCKS_PER_SEC);
}

TEST_F(Dates, NextAndLastDayAndMonth) {
    DATAC_formato = DATAC_FORMATO_BITS;
    DATAC ref, out;
    DATAC_monta(ref, 1, 3, 2021);
    // The day and month form one number, day * 100 + month, so 2902 is 29 February. proximo
    // returns 1 for a later date and 0 when the reference day itself matches, as 103 does. ultimo
    // returns -1 for an earlier date.
    EXPECT_EQ(DATAC_proximo_ddmm(out, ref, 2902), 1);
    EXPECT_EQ(edita4(out), "29/02/2024");
    EXPECT_EQ(DATAC_ultimo_ddmm(out, ref, 2902), -1);
    EXPECT_EQ(edita4(out), "29/02/2020");
    EXPECT_EQ(DATAC_proximo_ddmm(out, ref, 103), 0);
    EXPECT_EQ(edita4(out), "01/03/2021");
    EXPECT_EQ(DATAC_proximo_ddmm(out, ref, 2812), 1);
    EXPECT_EQ(edita4(out), "28/12/2021");
    EXPECT_EQ(DATAC_ultimo_ddmm(out, ref, 2812), -1);
    EXPECT_EQ(edita4(out), "28/12/2020");

    // A day and month that never form a date end the search with the empty date.
    EXPECT_EQ(DATAC_proximo_ddmm(out, ref, 3104), -1);
    EXPECT_EQ(DATAC_nao_zero(out), 0);
    // Failure returns the sign opposite to success: -1 from proximo and 1 from ultimo.
    EXPECT_EQ(DATAC_ultimo_ddmm(out, ref, 3104), 1);
    EXPECT_EQ(DATAC_nao_zero(out), 0);

    // The legacy layout would store 29/02/2021 as it is: that year is passed over too.
    DATAC_formato = DATAC_FORMATO_ANTIGO;
    DATAC_monta(ref, 1, 3, 2021);
    EXPECT_EQ(DATAC_proximo_ddmm(out, ref, 2902), 1);
    EXPECT_EQ(edita4(out), "29/02/2024");
    EXPECT_EQ(DATAC_ultimo_ddmm(out, ref, 2902), -1);
    EXPECT_EQ(edita4(out), "29/02/2020");

    // The legacy layout cannot hold years past 2040.
    DATAC_formato = DATAC_FORMATO_ANTIGO;
    DATAC_monta(ref, 15, 6, 2040);
    // The next 1 January would fall in 2041, so the search fails, while 31/12/2040 is still found.
    EXPECT_EQ(DATAC_proximo_ddmm(out, ref, 101), -1);
    EXPECT_EQ(DATAC_proximo_ddmm(out, ref, 3112), 1);
    EXPECT_EQ(edita4(out), "31/12/2040");
}

TEST_F(Dates, CalendarTimeOfNoonStandardTime) {
    ambos([](int) {
        DATAC d, e;
        DATAC_monta(d, 1, 1, 2021);
        // Only the date is kept by DATAC_de_time_t: every time up to 11:59 past noon maps back to
        // the same day, and 12 hours past noon gives the next one.
        const time_t t = DATAC_para_time_t(d);
        EXPECT_EQ(t, 1609513200);  // 12:00 at UTC-3
        DATAC_de_time_t(e, t);
        EXPECT_EQ(v_de(e), v_de(d));
        DATAC_de_time_t(e, t + 11 * 3600 + 59 * 60);
        EXPECT_EQ(v_de(e), v_de(d));
        DATAC_de_time_t(e, t + 12 * 3600);
        EXPECT_EQ(edita4(e), "02/01/2021");
    });
}

TEST_F(Dates, Times) {
    char out[9];
    // HORAC values are hours * 100 + minutes, with the hour padded by a blank to two places: 905
    // edits as " 9:05".
    EXPECT_STREQ(HORAC_edita(out, 905), " 9:05");
    EXPECT_STREQ(HORAC_edita_sep(out, 2359, 'h'), "23h59");
    // Minutes above 59 or hours above 23 are rejected.
    EXPECT_EQ(HORAC_valida(2360), 0);
    EXPECT_EQ(HORAC_valida(2400), 0);
    EXPECT_EQ(HORAC_valida(2359), 1);
    EXPECT_EQ(HORAC_valida(0), 1);

    const HHMMSS t = {7, 5, 9};
    EXPECT_STREQ(HHMMSS_edita_hhmm(out, t), " 7:05");
    EXPECT_STREQ(HHMMSS_edita(out, t), " 7:05:09");
    EXPECT_STREQ(HHMMSS_edita_sep(out, t, '.', 0), " 7.05.09");
    EXPECT_EQ(HHMMSS_valida(t), 1);
    // Both 24:00:00 and a 60th second are rejected.
    const HHMMSS meia_noite = {24, 0, 0};
    EXPECT_EQ(HHMMSS_valida(meia_noite), 0);
    const HHMMSS segundos = {23, 59, 60};
    EXPECT_EQ(HHMMSS_valida(segundos), 0);
}

TEST_F(Dates, TextsOfGarbageFitTheRoomCallersGive) {
    // buf and guarda are adjacent char arrays, so any text written past the 11 bytes of buf would
    // land in the 'G' fill of guarda.
    struct Saida {
        char buf[11];
        char guarda[8];
    } s;
    std::memset(&s, 'G', sizeof s);
    // Bytes of 255 in every part still edit to 8 characters, the length of a valid time.
    const HHMMSS lixo = {255, 255, 255};
    HHMMSS_edita(s.buf, lixo);
    EXPECT_EQ(std::strlen(s.buf), 8u);
    EXPECT_EQ(std::string(s.guarda, sizeof s.guarda), std::string(8, 'G'));

    DATAC marca;
    grava_v(marca, 0xA0001F);  // a mark of 31: day 341
    std::memset(&s, 'G', sizeof s);
    DATAC_edita4(s.buf, marca);
    EXPECT_EQ(std::strlen(s.buf), 10u);
    EXPECT_EQ(std::string(s.guarda, sizeof s.guarda), std::string(8, 'G'));
    char seis[7 + 8];
    std::memset(seis, 'G', sizeof seis);
    // The six-digit text of the same mark leaves seis[7] untouched.
    DATAC_dtoa(seis, marca);
    EXPECT_EQ(std::strlen(seis), 6u);
    EXPECT_EQ(seis[7], 'G');
}

}  // namespace
