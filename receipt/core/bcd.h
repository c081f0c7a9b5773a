// Packed BCD values of the emulated printer (valor_bcd): most significant byte first, two digits a byte.
// Money is 8 bytes in cents, counters 2 or 3 bytes, dates DD MM YY, tax rates nn.nn in 2 bytes.
#ifndef KTRCB_BCD_H
#define KTRCB_BCD_H

#include <cstdint>

namespace ktrcb {

constexpr int kTamValor = 8;

// 2n characters, each nibble as '0'..'9' (10..15 as 'A'..'F'); no terminating zero.
void bcd_para_texto(char *destino, const uint8_t *bytes, int n);
// n bytes from 2n characters; a character that is not '0'..'9' or 'A'..'F' counts as 15.
void texto_para_bcd(uint8_t *destino, const char *texto, int n);
// Zero-suppressed digits; returns the count written. n <= 100: the n bytes without leading zeros ("0" for
// zero). n > 100: the n - 100 bytes right-aligned in 2 (n - 100) characters, leading zeros as blanks.
int bcd_sem_zeros(char *destino, const uint8_t *bytes, int n);
// 0 when the n characters are all '0'..'9', else 1.
int so_digitos(const char *texto, int n);
// 0 when every byte is packed BCD, else 1.
int bcd_valido(const uint8_t *bytes, int n);
// The four lowest decimal digits of valor into 2 bytes.
void int_para_bcd2(uint8_t *destino, int valor);
int bcd_byte_para_int(uint8_t byte);
int bcd2_para_int(const uint8_t *bytes);
// The value as a number (digits beyond 18 are lost), and a number into n bytes.
uint64_t bcd_para_u64(const uint8_t *bytes, int n);
void u64_para_bcd(uint8_t *destino, uint64_t valor, int n);

// 1 when a > b, -1 when a < b, 0 when equal.
int bcd_compara(const uint8_t *a, const uint8_t *b, int n);
// 1 when any byte is not zero.
int bcd_nao_zero(const uint8_t *bytes, int n);
// Adds 1 in place, wrapping to zero.
void bcd_incrementa(uint8_t *bytes, int n);
// A counter never reads zero after it is raised: 999999 is followed by 000001.
void bcd_incrementa_contador(uint8_t *bytes, int n);
// Digit by digit from the last byte; a negative difference wraps (ten's complement).
void bcd_soma(uint8_t *resultado, const uint8_t *a, const uint8_t *b, int n);
void bcd_subtrai(uint8_t *resultado, const uint8_t *a, const uint8_t *b, int n);
// a x b / 1,000,000 into n bytes (n <= 8). With arredonda the dropped digits round the result: up above a half,
// and an exact half up only when the kept value is odd. Digits beyond the n bytes are lost.
void bcd_multiplica(uint8_t *resultado, const uint8_t *a, const uint8_t *b, int n, int arredonda);
// The truncated quotient a x 100^(n - 5) / b into n bytes (n <= 8); 0 when a or b is zero.
void bcd_divide(uint8_t *resultado, const uint8_t *a, const uint8_t *b, int n);

// The 8-byte money forms.
inline void soma8(uint8_t *r, const uint8_t *a, const uint8_t *b) { bcd_soma(r, a, b, kTamValor); }
inline void subtrai8(uint8_t *r, const uint8_t *a, const uint8_t *b) { bcd_subtrai(r, a, b, kTamValor); }
inline void soma8_em(uint8_t *a, const uint8_t *b) { bcd_soma(a, a, b, kTamValor); }
inline void subtrai8_em(uint8_t *a, const uint8_t *b) { bcd_subtrai(a, a, b, kTamValor); }
inline int compara8(const uint8_t *a, const uint8_t *b) { return bcd_compara(a, b, kTamValor); }
inline int nao_zero8(const uint8_t *a) { return bcd_nao_zero(a, kTamValor); }

// The 16-bit integrity sum of a range: from 0xCAFE, each byte XORed in and the sum rotated left by one bit.
uint16_t soma_bytes(const uint8_t *bytes, int n);

}  // namespace ktrcb

#endif
