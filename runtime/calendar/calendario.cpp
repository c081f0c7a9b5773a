// Day numbers of the BIOS-style clock and the two-digit year pivot.
#include "pvcalendar.h"

#include <climits>
#include <cstdint>

namespace {

constexpr int kAnoDaVirada = 41;

// Days before each month of a common year; index 0 is unused so that months index it directly.
constexpr int kDiasAntesDoMes[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

}  // namespace

int BIOSRTC_zuliano(int dia, int mes, int ano) {
  if (ano < 1980 || mes < 1 || mes > 12) {
    return 0;
  }
  // 64 bits so that far-off years give 0 instead of overflowing.
  int64_t n = int64_t{dia} + kDiasAntesDoMes[mes] + int64_t{365} * ano;
  if (ano == 1980) {
    n -= 722700;
  } else {
    n += (int64_t{ano} - 1981) / 4 - 722699;
  }
  if (ano % 4 == 0 && mes > 2) {
    n += 1;
  }
  if (n > INT_MAX || n < INT_MIN) {
    return 0;
  }
  return static_cast<int>(n);
}

int BIOSRTC_ano_com_quatro(int ano) {
  if (ano < 0 || ano > 99) {
    return ano;
  }
  return ano < kAnoDaVirada ? 2000 + ano : 1900 + ano;
}

int BIOSRTC_ano_da_virada(void) {
  return kAnoDaVirada;
}
