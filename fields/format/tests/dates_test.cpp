// Tests of the short dates and times.
#include "pvformat.h"

#include <gtest/gtest.h>

namespace {

// Each case is a date written as the number DDMMYY with its leading zero dropped (10180 is
// 01/01/80), the result expected from Zdata_valida and the day number expected from Zdias.
struct CasoData {
    long data;
    int valida;
    int dias;
};

// The day numbers count from 1 January 1980 as day 1, so 1 January 1981 is 366 + 1 = 367, because
// 1980 is a leap year. A valid date outside the years 80 to 99, such as 150621 or 290224, is still
// accepted by Zdata_valida but gets day number 0, the same as an invalid date.
TEST(Dates, ValidityAndDayNumbers) {
    const CasoData casos[] = {
        {10180L, 1, 1},       // 1 January 1980
        {10181L, 1, 367},     // 1 January 1981
        {10185L, 1, 1828},    // 1 January 1985
        {311299L, 1, 7305},   // 31 December 1999
        {290296L, 1, 5904},   // 29 February 1996
        {10396L, 1, 5905},    // 1 March 1996
        {10100L, 1, 0},       // 1 January 2000: outside the years 80 to 99
        {150621L, 1, 0},
        {290221L, 0, 0},      // 29 February 2021
        {290224L, 1, 0},      // 29 February 2024
        {290200L, 1, 0},
        {310481L, 0, 0},      // 31 April
        {1381L, 0, 0},        // month 13
        {10081L, 0, 0},       // month 0
        {120L, 0, 0},         // day 0
        {-10180L, 0, 0},
        {99999999L, 0, 0},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(Zdata_valida(c.data), c.valida) << c.data;
        EXPECT_EQ(Zdias(c.data), c.dias) << c.data;
    }
}

// Zdifdata gives the second day number minus the first: 5905 - 5904 = 1 for 29 February to 1 March
// 1996, and 367 - 1 = 366 across 1980.
TEST(Dates, DifferenceOfDayNumbers) {
    EXPECT_EQ(Zdifdata(290296L, 10396L), 1);
    EXPECT_EQ(Zdifdata(10396L, 290296L), -1);
    EXPECT_EQ(Zdifdata(10180L, 10181L), 366);
}

// Zeddata puts back the dropped leading zero, so 10180 is edited as 010180 and gives "01/01/80".
TEST(Dates, ZeddataPadsToSixDigits) {
    EXPECT_STREQ(Zeddata(10180L), "01/01/80");
    EXPECT_STREQ(Zeddata(150621L), "15/06/21");
}

// The value is HHMM, so the hour must be 0 to 23 and the minutes 0 to 59: 2400 and 1260 fail, and
// so does a negative value.
TEST(Times, HhmmValidity) {
    const struct {
        int hhmm, valida;
    } casos[] = {{0, 1}, {2359, 1}, {2400, 0}, {1260, 0}, {959, 1}, {-1, 0}};
    for (const auto &c : casos) EXPECT_EQ(Zhora_valida(c.hhmm), c.valida) << c.hhmm;
}

}  // namespace
