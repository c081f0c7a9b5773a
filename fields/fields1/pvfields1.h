/* libpvfields1: packed dates and times filled from the clock. */
#ifndef PVFIELDS1_H
#define PVFIELDS1_H

#include "pvfields.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Today's local date, built in DATAC_formato; returns d. */
void *DATAC_le(void *d);
/* Stores the local time as hour * 100 + minute (2 bytes, little-endian, any address) and returns it. */
HORAC HORAC_le(void *h);
/* Stores hour, minute and second; returns t. */
void *HHMMSS_le(void *t);

/* The system never sets the clock: these do nothing. */
void DATAC_acerta(void);
void HORAC_acerta(void);
void HHMMSS_acerta(void);

#pragma GCC visibility pop

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PVFIELDS1_H */
