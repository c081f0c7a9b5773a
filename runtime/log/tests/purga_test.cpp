// Tests of the purge of dated logs, on a faked date: days and months kept, the files deleted before them.
#include "log_teste.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <string>

namespace {

using teste::existe;

// Builds the dated file name of a day, such as "P/20240229.ZL1".
std::string nome(const char *dir, int ano, int mes, int dia) {
    char out[64];
    snprintf(out, sizeof out, "%s/%04d%02d%02d.ZL1", dir, ano, mes, dia);
    return out;
}

// Uses only the divisible-by-four leap rule, which is enough for 2023 and 2024.
int ultimo_dia(int mes, int ano) {
    static const int kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (mes == 2 && ano % 4 == 0) ? 29 : kDias[mes - 1];
}

// One seeded file a day from 1 December 2023 to 1 March 2024.
void semeia_dias(const char *dir) {
    mkdir(dir, 0777);
    // The date packed as YYYYMMDD compares in calendar order, so the loop stops after 20240301,
    // having seeded 92 files.
    for (int ano = 2023, mes = 12, dia = 1; ano * 10000 + mes * 100 + dia <= 20240301;) {
        teste::grava(nome(dir, ano, mes, dia), "~$|VELHO|\r\n");
        if (++dia > ultimo_dia(mes, ano)) {
            dia = 1;
            if (++mes > 12) mes = 1, ++ano;
        }
    }
}

TEST(Purge, DefaultsKeepElevenDaysAndDeleteTheSixtyBefore) {
    teste::relogio_falso("2024-03-01 10:00:00");
    semeia_dias("P");
    LOGGEN_DEF d = teste::descritor_datado("P");
    // Zero counts make the purge fall back to the defaults checked below.
    d.dias_mantidos = 0;
    d.dias_apagados = 0;
    // The purge runs inside LOGGEN_instala, with no separate call.
    LOGGEN_instala(&d, 0);
    LOGGEN_desinstala(&d);

    // Kept: 1 March and the 11 days before it, back to 19 February (2024 is a leap year).
    EXPECT_TRUE(existe(nome("P", 2024, 3, 1)));
    EXPECT_TRUE(existe(nome("P", 2024, 2, 29)));
    EXPECT_TRUE(existe(nome("P", 2024, 2, 19)));
    // Deleted: 18 February back to 21 December 2023, sixty days.
    EXPECT_FALSE(existe(nome("P", 2024, 2, 18)));
    EXPECT_FALSE(existe(nome("P", 2024, 1, 1)));
    EXPECT_FALSE(existe(nome("P", 2023, 12, 31)));
    EXPECT_FALSE(existe(nome("P", 2023, 12, 21)));
    // Older ones are not examined.
    EXPECT_TRUE(existe(nome("P", 2023, 12, 20)));
    EXPECT_TRUE(existe(nome("P", 2023, 12, 1)));
}

TEST(Purge, CountsOfTheDescriptorAreUsedAsGiven) {
    teste::relogio_falso("2024-03-01 10:00:00");
    semeia_dias("Q");
    LOGGEN_DEF d = teste::descritor_datado("Q");
    // Kept: 29 and 28 February. Deleted: 27 to 25 February. 24 February lies before the window and
    // stays.
    d.dias_mantidos = 2;
    d.dias_apagados = 3;
    // LOGGEN_limpa_passado purges even though LOGGEN_instala was never called.
    LOGGEN_limpa_passado(&d);
    LOGGEN_desinstala(&d);
    EXPECT_TRUE(existe(nome("Q", 2024, 2, 28)));
    EXPECT_FALSE(existe(nome("Q", 2024, 2, 27)));
    EXPECT_FALSE(existe(nome("Q", 2024, 2, 25)));
    EXPECT_TRUE(existe(nome("Q", 2024, 2, 24)));
}

TEST(Purge, MonthlyLogKeepsOneMonthAndDeletesTwo) {
    teste::relogio_falso("2024-03-31 10:00:00");
    mkdir("M", 0777);
    // Monthly files carry day 00 in their names.
    for (const char *n : {"M/20240300.ZL1", "M/20240200.ZL1", "M/20240100.ZL1", "M/20231200.ZL1", "M/20231100.ZL1"}) {
        teste::grava(n, "x");
    }
    LOGGEN_DEF d = teste::descritor_datado("M", LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_DATADO | LOGGEN_ARQ_MENSAL);
    d.dias_mantidos = 0;
    d.dias_apagados = 0;
    LOGGEN_limpa_passado(&d);
    LOGGEN_desinstala(&d);
    // For a monthly log the defaults are written back into the descriptor: one month kept before
    // the current one, and two deleted.
    EXPECT_EQ(d.dias_mantidos, 1u);
    EXPECT_EQ(d.dias_apagados, 2u);
    EXPECT_TRUE(existe("M/20240300.ZL1"));
    EXPECT_TRUE(existe("M/20240200.ZL1"));
    EXPECT_FALSE(existe("M/20240100.ZL1"));
    EXPECT_FALSE(existe("M/20231200.ZL1"));
    EXPECT_TRUE(existe("M/20231100.ZL1"));
}

TEST(Purge, UndatedLogIsNotPurged) {
    // This name has the form of a dated file and sits in the working directory, yet it stays
    // because the descriptor is undated.
    teste::grava("20240101.ZL1", "x");
    LOGGEN_DEF d = teste::descritor_fixo("fixo.log");
    LOGGEN_limpa_passado(&d);
    LOGGEN_desinstala(&d);
    EXPECT_TRUE(existe("20240101.ZL1"));
}

}  // namespace
