// Packed BCD arithmetic. Products and quotients work on digit arrays: the 32-bit target has no 128-bit integers.
#include "bcd.h"

#include <cstring>

namespace ktrcb {

namespace {

// The digit arrays of multiply and divide are sized for 8 bytes (16 digits), so both refuse a
// larger n.
constexpr int kMaxBytes = 8;
constexpr int kMaxDigitos = 2 * kMaxBytes;

// Digits of n bytes, least significant first.
void digitos(int *d, const uint8_t *bytes, int n) {
  for (int i = 0; i < n; ++i) {
    const uint8_t b = bytes[n - 1 - i];
    d[2 * i] = b & 0x0F;
    d[2 * i + 1] = b >> 4;
  }
}

// n bytes from digits, least significant first (each taken modulo 10 after carrying).
void junta(uint8_t *bytes, const int *d, int n) {
  for (int i = 0; i < n; ++i) {
    bytes[n - 1 - i] = static_cast<uint8_t>((d[2 * i + 1] << 4) | d[2 * i]);
  }
}

// Nibbles 10 to 15 come out as 'A' to 'F'.
char digito(int nibble) { return static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10); }

}  // namespace

void bcd_para_texto(char *destino, const uint8_t *bytes, int n) {
  for (int i = 0; i < n; ++i) {
    destino[2 * i] = digito(bytes[i] >> 4);
    destino[2 * i + 1] = digito(bytes[i] & 0x0F);
  }
}

void texto_para_bcd(uint8_t *destino, const char *texto, int n) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 15;
  };
  for (int i = 0; i < n; ++i) {
    destino[i] = static_cast<uint8_t>(nibble(texto[2 * i]) << 4 | nibble(texto[2 * i + 1]));
  }
}

int bcd_sem_zeros(char *destino, const uint8_t *bytes, int n) {
  // Example: bytes 0x00 0x45 with n = 2 write "45" and return 2. With n = 102 they write "  45"
  // and return 4. A zero value still writes its last digit, because the final nibble is always
  // significant.
  const bool alinhado = n > 100;
  const int m = alinhado ? n - 100 : n;
  int escritos = 0;
  bool significativo = false;
  for (int i = 0; i < 2 * m; ++i) {
    const int nibble = i % 2 == 0 ? bytes[i / 2] >> 4 : bytes[i / 2] & 0x0F;
    const bool ultimo = i == 2 * m - 1;
    if (nibble != 0 || ultimo) significativo = true;
    if (significativo) {
      destino[escritos++] = digito(nibble);
    } else if (alinhado) {
      destino[escritos++] = ' ';
    }
  }
  return escritos;
}

int so_digitos(const char *texto, int n) {
  for (int i = 0; i < n; ++i) {
    if (texto[i] < '0' || texto[i] > '9') return 1;
  }
  return 0;
}

int bcd_valido(const uint8_t *bytes, int n) {
  for (int i = 0; i < n; ++i) {
    // Above 0x9F means the high nibble is over 9.
    if ((bytes[i] & 0x0F) > 9 || bytes[i] > 0x9F) return 1;
  }
  return 0;
}

void int_para_bcd2(uint8_t *destino, int valor) {
  // 12345 keeps 2345, which gives 0x23 0x45.
  const int d[4] = {valor / 1000 % 10, valor / 100 % 10, valor / 10 % 10, valor % 10};
  destino[0] = static_cast<uint8_t>(d[0] << 4 | d[1]);
  destino[1] = static_cast<uint8_t>(d[2] << 4 | d[3]);
}

// This assumes valid BCD: 0x47 gives 47.
int bcd_byte_para_int(uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

int bcd2_para_int(const uint8_t *bytes) { return bcd_byte_para_int(bytes[0]) * 100 + bcd_byte_para_int(bytes[1]); }

uint64_t bcd_para_u64(const uint8_t *bytes, int n) {
  uint64_t v = 0;
  // 0x01 0x23 give 1 x 100 + 23 = 123.
  for (int i = 0; i < n; ++i) v = v * 100 + static_cast<uint64_t>(bcd_byte_para_int(bytes[i]));
  return v;
}

void u64_para_bcd(uint8_t *destino, uint64_t valor, int n) {
  // valor 123 with n = 2 fills byte 1 with 0x23 and byte 0 with 0x01; digits above the n bytes are
  // dropped.
  for (int i = n - 1; i >= 0; --i, valor /= 100) {
    const int par = static_cast<int>(valor % 100);
    destino[i] = static_cast<uint8_t>((par / 10) << 4 | par % 10);
  }
}

int bcd_compara(const uint8_t *a, const uint8_t *b, int n) {
  // A byte compare orders the values, because both have the same length, the most significant byte
  // comes first, and the BCD nibbles sort as the digits do.
  const int c = std::memcmp(a, b, static_cast<size_t>(n));
  return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

int bcd_nao_zero(const uint8_t *bytes, int n) {
  for (int i = 0; i < n; ++i) {
    if (bytes[i] != 0) return 1;
  }
  return 0;
}

void bcd_incrementa(uint8_t *bytes, int n) {
  // The last n bytes of this array are the n-byte value 1.
  static const uint8_t kUm[kMaxBytes] = {0, 0, 0, 0, 0, 0, 0, 1};
  bcd_soma(bytes, bytes, kUm + kMaxBytes - n, n);
}

void bcd_incrementa_contador(uint8_t *bytes, int n) {
  bcd_incrementa(bytes, n);
  // With n = 3, 999999 wraps to 000000, and the second increment makes it 000001.
  if (bcd_nao_zero(bytes, n) == 0) bcd_incrementa(bytes, n);
}

void bcd_soma(uint8_t *resultado, const uint8_t *a, const uint8_t *b, int n) {
  int vai = 0;
  // Each byte is read before its result is written, so resultado may be a or b. A carry out of the
  // first byte is dropped, so the sum wraps modulo 10^(2n).
  for (int i = n - 1; i >= 0; --i) {
    int baixo = (a[i] & 0x0F) + (b[i] & 0x0F) + vai;
    vai = baixo >= 10;
    if (vai) baixo -= 10;
    int alto = (a[i] >> 4) + (b[i] >> 4) + vai;
    vai = alto >= 10;
    if (vai) alto -= 10;
    resultado[i] = static_cast<uint8_t>((alto & 0x0F) << 4 | (baixo & 0x0F));
  }
}

void bcd_subtrai(uint8_t *resultado, const uint8_t *a, const uint8_t *b, int n) {
  int vem = 0;
  // A borrow out of the first byte is dropped: 00 - 01 in one byte gives 99.
  for (int i = n - 1; i >= 0; --i) {
    int baixo = (a[i] & 0x0F) - (b[i] & 0x0F) - vem;
    vem = baixo < 0;
    if (vem) baixo += 10;
    int alto = (a[i] >> 4) - (b[i] >> 4) - vem;
    vem = alto < 0;
    if (vem) alto += 10;
    resultado[i] = static_cast<uint8_t>((alto & 0x0F) << 4 | (baixo & 0x0F));
  }
}

void bcd_multiplica(uint8_t *resultado, const uint8_t *a, const uint8_t *b, int n, int arredonda) {
  if (n <= 0 || n > kMaxBytes) return;
  int da[kMaxDigitos] = {};
  int db[kMaxDigitos] = {};
  digitos(da, a, n);
  digitos(db, b, n);
  // Two 16-digit factors give up to 32 digits, plus one cell for the final carry.
  int p[2 * kMaxDigitos + 1] = {};
  for (int i = 0; i < 2 * n; ++i) {
    for (int j = 0; j < 2 * n; ++j) p[i + j] += da[i] * db[j];
  }
  for (int i = 0; i < 2 * kMaxDigitos; ++i) {
    p[i + 1] += p[i] / 10;
    p[i] %= 10;
  }
  // Six digits go: the pair just below the kept digits decides, the rest only break an exact half.
  int *q = p + 6;
  if (arredonda != 0) {
    const int par = p[5] * 10 + p[4];
    const bool resto = p[3] != 0 || p[2] != 0 || p[1] != 0 || p[0] != 0;
    // This rounds half to even: 1,500,000 gives 1 plus 1, so 2, while 2,500,000 stays 2.
    if (par > 50 || (par == 50 && (resto || q[0] % 2 != 0))) {
      ++q[0];
      // The carry stops within 2n digits; anything above them is dropped by junta.
      for (int i = 0; i < 2 * n && q[i] >= 10; ++i) {
        q[i] -= 10;
        ++q[i + 1];
      }
    }
  }
  junta(resultado, q, n);
}

void bcd_divide(uint8_t *resultado, const uint8_t *a, const uint8_t *b, int n) {
  if (n <= 0 || n > kMaxBytes) return;
  std::memset(resultado, 0, static_cast<size_t>(n));
  if (bcd_nao_zero(a, n) == 0 || bcd_nao_zero(b, n) == 0) return;
  // The dividend's digits, most significant first, scaled by 100^(n - 5).
  int num[kMaxDigitos + 2 * kMaxBytes] = {};
  int da[kMaxDigitos] = {};
  digitos(da, a, n);
  int tam = 0;
  // For n = 8 the scale is 6 zeros, so a x 10^6 / b. For n = 4 it is -2, so the two lowest digits
  // of a are dropped.
  const int escala = 2 * (n - 5);
  const int corte = escala < 0 ? -escala : 0;
  for (int i = 2 * n - 1; i >= corte; --i) num[tam++] = da[i];
  for (int i = 0; i < escala; ++i) num[tam++] = 0;
  uint64_t divisor = 0;
  for (int i = 0; i < n; ++i) divisor = divisor * 100 + static_cast<uint64_t>((b[i] >> 4) * 10 + (b[i] & 0x0F));
  int quociente[kMaxDigitos + 2 * kMaxBytes] = {};
  // resto stays below the divisor, which is at most 16 digits, so resto x 10 + 9 fits in 64 bits,
  // and each quotient digit is 0 to 9.
  uint64_t resto = 0;
  for (int i = 0; i < tam; ++i) {
    resto = resto * 10 + static_cast<uint64_t>(num[i]);
    quociente[i] = static_cast<int>(resto / divisor);
    resto %= divisor;
  }
  // The lowest 2n digits of the quotient, least significant first.
  int d[kMaxDigitos] = {};
  // Only the lowest 2n quotient digits are kept; higher ones are lost.
  for (int i = 0; i < 2 * n && i < tam; ++i) d[i] = quociente[tam - 1 - i];
  junta(resultado, d, n);
}

uint16_t soma_bytes(const uint8_t *bytes, int n) {
  uint16_t s = 0xCAFE;
  for (int i = 0; i < n; ++i) {
    s = static_cast<uint16_t>(s ^ bytes[i]);
    // The rotate moves the top bit to the bottom: 0x8000 becomes 0x0001.
    s = static_cast<uint16_t>((s << 1) | (s >> 15));
  }
  return s;
}

}  // namespace ktrcb
