/* The PC-BIOS style clock over the Linux clock: BCD date records, second counts, 55 ms ticks, polled delays
   and millisecond timers, and the reentrant forms of the system's time functions. */
#ifndef PVCLOCK_H
#define PVCLOCK_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

/* BIOSRTC date record: 6 bytes of two BCD digits each, local time, at these positions. Callers reserve
   BIOSRTC_TAMANHO_DATA bytes, since BIOSRTC_tempo_sistema writes that many (the last two mean nothing). */
enum {
  BIOSRTC_DIA = 0,     /* day of the month */
  BIOSRTC_MES = 1,     /* month, 01..12 */
  BIOSRTC_ANO = 2,     /* year in the century: 00..40 are 2000..2040, 41..99 are 1941..1999 */
  BIOSRTC_HORA = 3,    /* 00..23 */
  BIOSRTC_MINUTO = 4,
  BIOSRTC_SEGUNDO = 5,
  BIOSRTC_TAMANHO_DATA = 8
};

#pragma pack(push, 1)
/* Seconds and milliseconds (0..999) of BIOSRTC_ftime. */
typedef struct BIOSRTC_FTIME {
  int32_t segundos;
  uint16_t milisegundos;
} BIOSRTC_FTIME;

/* A polled delay counted in 55 ms ticks. */
typedef struct BIOSRTC_RETARDO {
  uint32_t inicio;  /* tick at the start */
  uint8_t limite;   /* ticks to wait, at most 250 */
  uint8_t passados; /* ticks seen at the last poll */
} BIOSRTC_RETARDO;

/* A timer that runs out after a number of polls that each see a new millisecond reading. */
typedef struct BIOSRTC_1MSTIMER {
  uint16_t contagem; /* changes still to see */
  uint16_t leitura;  /* millisecond reading at the last change */
} BIOSRTC_1MSTIMER;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(BIOSRTC_FTIME) == 6, "BIOSRTC_FTIME is 6 bytes");
static_assert(offsetof(BIOSRTC_FTIME, milisegundos) == 4, "milliseconds follow the seconds");
static_assert(sizeof(BIOSRTC_RETARDO) == 6, "BIOSRTC_RETARDO is 6 bytes");
static_assert(offsetof(BIOSRTC_RETARDO, limite) == 4 && offsetof(BIOSRTC_RETARDO, passados) == 5,
              "limit and ticks seen follow the start tick");
static_assert(sizeof(BIOSRTC_1MSTIMER) == 4, "BIOSRTC_1MSTIMER is 4 bytes");
#else
_Static_assert(sizeof(BIOSRTC_FTIME) == 6, "BIOSRTC_FTIME is 6 bytes");
_Static_assert(sizeof(BIOSRTC_RETARDO) == 6, "BIOSRTC_RETARDO is 6 bytes");
_Static_assert(sizeof(BIOSRTC_1MSTIMER) == 4, "BIOSRTC_1MSTIMER is 4 bytes");
#endif

/* Set to 1 by BIOSRTC_ms_le_contador when it is 0; nothing else reads it. */
extern uint16_t BIOSRTC_ms_divisor;

/* Fills the 6 bytes of a date record with the current local date and time. */
void BIOSRTC_le(unsigned char *data);
/* Moment of a date record: ((day number * 24 + hour) * 60 + minute) * 60 + second, in 32 bits unsigned, with
   the day number of libpvcalendar (1 January 1980 is day 1), so that two moments subtract to seconds. */
uint32_t BIOSRTC_calc_momento(const unsigned char *data);
/* Moment of the current local time. */
uint32_t BIOSRTC_instante(void);
/* Moment of the current local time; when data is given, BIOSRTC_TAMANHO_DATA bytes are written to it: the date
   record of that moment and two zero bytes. */
uint32_t BIOSRTC_tempo_sistema(unsigned char *data);
/* The current moment + 315464400; also stored at out when out is given. */
time_t BIOSRTC_time(time_t *out);

/* Seconds since 00:00 of 31 December 1995 local time (for dates before 1996, the seconds of the day only) and
   the milliseconds of the current second; returns the seconds. The record may be null. */
int32_t BIOSRTC_ftime(BIOSRTC_FTIME *t);
/* BIOSRTC_ftime with the seconds counted from those of the process's first call (which gives 0). */
int32_t BIOSRTC_ftime_exec(BIOSRTC_FTIME *t);

/* 55 ms ticks since the first call of the process; the previous count while the clock cannot be read. */
uint32_t BIOSRTC_ticks(void);
/* Starts a delay of limite ticks: the low 8 bits of limite are kept, and above 250 they become 250. */
void BIOSRTC_retardo_comeca(BIOSRTC_RETARDO *r, int limite);
/* 1 when the delay has run out (also for a null record), 0 while it runs. */
int BIOSRTC_retardo_terminou(BIOSRTC_RETARDO *r);

/* Milliseconds of the current second, 0..999. */
int BIOSRTC_le_contador_0(void);
/* The same as a 16-bit number. */
uint16_t BIOSRTC_ms_le_contador(void);
/* Starts a timer of contagem changes of the millisecond reading (below 2 it becomes 2, above 65535 65535);
   returns the reading. */
uint16_t BIOSRTC_1mstimer_inicia(BIOSRTC_1MSTIMER *t, int contagem);
/* 1 when the timer has run out (also for a null record), else 0. */
int BIOSRTC_1mstimer_estourou(BIOSRTC_1MSTIMER *t);
/* Does nothing; kept for callers that close the clock reader. */
void BIOSRTC_encerra_leitor(void);

/* asctime_r, ctime_r, gmtime_r and localtime_r with the caller's buffer (26 bytes for the texts); null when an
   argument is null or the conversion fails. */
char *BIOSRTC_asctime(const struct tm *tm, char *buf);
char *BIOSRTC_ctime(const time_t *t, char *buf);
struct tm *BIOSRTC_gmtime(const time_t *t, struct tm *out);
struct tm *BIOSRTC_localtime(const time_t *t, struct tm *out);
/* The current time broken down in UTC or in local time; null when out is null. */
struct tm *BIOSRTC_agora_gmtime(struct tm *out);
struct tm *BIOSRTC_agora_localtime(struct tm *out);

#pragma GCC visibility pop
#ifdef __cplusplus
}
#endif

#endif
