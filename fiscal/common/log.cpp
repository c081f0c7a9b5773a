// The shared code's lines on the fiscal-printer log, gated by the ECFLOG_modo bits.
#include <cstdarg>
#include <cstdio>

#include "fpcomum.h"
#include "pvfplog.h"

namespace fpcomum {

// Formats only when the bit is set in ECFLOG_modo. vsnprintf truncates output past 1023
// characters. Printing through "%s" keeps percent signs in the formatted text from being read as
// conversions again.
void log(uint8_t bit, const char *formato, ...) {
  if ((ECFLOG_modo & bit) == 0) return;
  char linha[1024];
  va_list args;
  va_start(args, formato);
  std::vsnprintf(linha, sizeof linha, formato, args);
  va_end(args);
  ECFLOG_print("%s", linha);
}

void dump(uint8_t bit, const char *rotulo, const void *dados, int tamanho) {
  if ((ECFLOG_modo & bit) != 0) ECFLOG_dump(rotulo, dados, tamanho);
}

// Lets a possibly null string be passed to a %s conversion.
const char *ou_null(const char *texto) { return texto != nullptr ? texto : "(null)"; }

}  // namespace fpcomum

namespace fpcomum {

// Logs under the driver's entry bit, in a 512-byte line, and always returns 0.
int so_registra(const Driver &d, const char *formato, ...) {
  if ((ECFLOG_modo & d.bit_entrada) != 0) {
    char linha[512];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(linha, sizeof linha, formato, args);
    va_end(args);
    ECFLOG_print("%s", linha);
  }
  return 0;
}

}  // namespace fpcomum
