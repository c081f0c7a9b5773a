// The printed-line arguments of the receipt commands: the POS application sends the very line to print, and
// the amount, the tax rate and the tax code are read back from its right end. Nothing here touches the state:
// the readers take the line, its column count and the tax-rate table.
#ifndef KTRCB_LINHA_IMPRESSA_H
#define KTRCB_LINHA_IMPRESSA_H

#include <cstdint>

#include "bcd.h"

namespace ktrcb {

// Digits an amount may have: items and adjustments, and the lines checked against a stored amount.
constexpr int kDigitosItem = 11;
constexpr int kDigitosTotal = 16;
// Characters of an amount read at most, from its right end.
constexpr int kMaxCaracteresValor = 17;

// The totalizer of a blank tax code (a voucher's line), and of a code that is no tax code.
constexpr int kSemTributo = -1;
constexpr int kTributoInvalido = -2;

// An amount read back from a line.
struct ValorLido {
  uint8_t valor[kTamValor];  // in cents
  int inicio;                // the column of its first character
};

// The amount that ends at column fim, read from right to left up to the first character that does not belong
// to it: at most max_digitos digits, ',' the decimal separator (at most two decimals after it), '.' between
// thousands (a multiple of three digits between each '.' and the decimal separator or the end). False when it
// breaks a rule or its value in cents does not fit eight BCD bytes.
bool le_valor(const char *linha, int fim, int max_digitos, ValorLido &v);

// A tax rate nn.nn into two BCD bytes, read the same way with '.' as the decimal separator and ',' between
// thousands: at most four digits, two of them before the point.
bool le_aliquota(const char *linha, int fim, uint8_t *aliquota, int &inicio);

// The totalizer of the tax code at column n - 2: 'F' 12, 'I' 13, 'N' 14, blank kSemTributo, and for 'T' and
// 'S' the ICMS (0-9) or ISS (10-11) slot of the rate written left of the amount ("T18.00%", blanks allowed
// before the amount). kTributoInvalido for anything else, a zero rate or a rate in no slot.
int le_tributo(const char *linha, int n, int inicio_valor, const uint8_t *aliquotas);

// A line of n columns (n <= 58) with a tax code: column n - 3 blank, the amount ending at column n - 4, the
// code at n - 2 (column n - 1 is the caller's to check). False on any fault; else the amount and totalizer.
struct LinhaTributada {
  ValorLido valor;
  int totalizador;  // 0-14, or kSemTributo
};
bool le_linha_tributada(const char *linha, int n, const uint8_t *aliquotas, LinhaTributada &l);

// A line of n columns whose last three columns are blanks and whose amount ends at column n - 4.
bool le_linha_valor(const char *linha, int n, int max_digitos, ValorLido &v);

}  // namespace ktrcb

#endif
