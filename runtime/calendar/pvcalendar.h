/* Calendar arithmetic behind the BIOS-style clock: day numbers counted from 1 January 1980, two-digit years. */
#ifndef PVCALENDAR_H
#define PVCALENDAR_H

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* Day number of a date with a four-digit year: 1 January 1980 is day 1 and every year divisible by 4 is a
   leap year. 0 for years before 1980, for months outside 1..12 and for dates whose number does not fit an int.
   The day is not checked, so day 0 is the last day of the month before. */
int BIOSRTC_zuliano(int dia, int mes, int ano);

/* Four-digit year of a two-digit year: 00..40 are 2000..2040, 41..99 are 1941..1999; any other value is taken
   as a year already written in full and comes back unchanged. */
int BIOSRTC_ano_com_quatro(int ano);

/* The first two-digit year read as 19xx: 41. */
int BIOSRTC_ano_da_virada(void);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
