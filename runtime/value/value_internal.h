// Byte access, operand widening and amount text shared by the sources of libpvvalue (not exported).
#ifndef PVVALUE_VALUE_INTERNAL_H
#define PVVALUE_VALUE_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "bytes_internal.h"

namespace pvvalue {

using namespace pvbytes;

// The 6-byte amount sign-extended to 64 bits.
int64_t para_operando(const void *v);
// Low 6 bytes of x, with bit 7 of byte 5 then set from the sign of x.
void de_operando(void *v, int64_t x);

// Plain amount text of _VALOR_vtoa for a unit count; returns its length.
size_t vtoa_texto(char *out, int64_t unidades, int decimals);

}  // namespace pvvalue

#endif  // PVVALUE_VALUE_INTERNAL_H
