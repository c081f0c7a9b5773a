// The active record and the bounded editing shared by the sources of libpvformat (not exported).
#ifndef PVFORMAT_FORMAT_INTERNAL_H
#define PVFORMAT_FORMAT_INTERNAL_H

#include "pvformat.h"

#include <cstddef>

namespace pvformat {

// The record in force; read through the exported pointer, so that the library loaded first decides.
inline const ZFORMDEF &registro() { return _ptrformato != nullptr ? *_ptrformato : ZZdefform; }

// Zformdoub (or Zformprot when protegido) of a plain number text into out of cap bytes, cut on the right
// when it does not fit.
void edita_em(char *out, size_t cap, const char *texto, bool protegido);

// Copies at most cap - 1 characters of texto and a terminating zero.
void copia_limitada(char *out, size_t cap, const char *texto);

// The text of a double in fixed form with the record's float decimals, "." appended when they are 0.
char *edita_masc(char *out, const double *v);

}  // namespace pvformat

#endif  // PVFORMAT_FORMAT_INTERNAL_H
