/* libpvint64: signed 64-bit numbers as decimal text. */
#ifndef PVINT64_H
#define PVINT64_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* Room for the longest text, "-9223372036854775808", and its terminating zero. */
#define Z64_TAM_TEXTO 21

/* The decimal text of valor, with "-" when negative, in out (Z64_TAM_TEXTO bytes). Returns out. */
char *z64toa(int64_t valor, char *out);

/* The C library's decimal reading (strtoll, base 10): leading blanks, optional sign, digits; 0 when there are
   no digits or the text is NULL; out of range gives INT64_MAX or INT64_MIN. */
int64_t atoz64(const char *texto);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
