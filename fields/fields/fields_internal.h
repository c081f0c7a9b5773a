// Byte access, character classes and the wide-number helpers shared by the sources of libpvfields (not exported).
#ifndef PVFIELDS_FIELDS_INTERNAL_H
#define PVFIELDS_FIELDS_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "bytes_internal.h"
#include <string>

namespace pvfields {

using namespace pvbytes;

// Unit count of a 6-byte amount (VALOR or VALOR4M) and back, through libpvvalue's operand form.
int64_t unidades(const void *v);
void grava_unidades(void *v, int64_t x);

// Plain decimal text of a wide quantity of n bytes (9..21), as BINQn_btoa writes it.
std::string texto_binq(const void *src, int n);
// BINQn plain parse of a digit text; returns 1 when the stored value is not zero.
int le_binq(void *dst, int n, const char *texto);

}  // namespace pvfields

#endif  // PVFIELDS_FIELDS_INTERNAL_H
