// Reading amounts, tax rates and tax codes back from the right end of a printed line.
#include "linha_impressa.h"

#include <cstring>

namespace ktrcb {

namespace {

constexpr int kDecimais = 2;
constexpr int kDigitosAliquota = 4;
constexpr int kInteirosAliquota = 2;
constexpr int kSlotsIcms = 10;
constexpr int kPrimeiroIss = 10;
constexpr int kUltimoIss = 11;

// Amounts use ',' as the decimal separator and '.' between thousands; tax rates swap the two.
struct Sintaxe {
  char decimal;
  char milhar;
  int max_digitos;
  int max_inteiros;
};

bool digito(char c) { return c >= '0' && c <= '9'; }

// The number ending at column fim: its digits, integer part first, scaled to two decimals (at most 18 digits).
bool le_numero(const char *linha, int fim, const Sintaxe &s, char *escalado, int &n_escalado, int &inicio) {
  if (fim < 0) return false;
  int i = fim;
  // The scan goes left over digits and both separators, at most kMaxCaracteresValor characters;
  // inicio is the leftmost character kept.
  while (i >= 0 && fim - i < kMaxCaracteresValor &&
         (digito(linha[i]) || linha[i] == s.decimal || linha[i] == s.milhar)) {
    --i;
  }
  inicio = i + 1;
  bool tem_decimal = false;
  int digitos = 0;
  int decimais = 0;
  int depois = 0;  // digits between the character and the decimal separator, or the end
  // Here depois counts the digits to the right since the last separator. For "1.234,5", '5' gives
  // depois 1, then ',' sets decimais to 1, and the three digits "234" put '.' at depois 3, which
  // is allowed.
  for (int k = fim; k >= inicio; --k) {
    const char c = linha[k];
    if (digito(c)) {
      ++digitos;
      ++depois;
    } else if (c == s.decimal) {
      // One decimal separator, with no thousands separator right of it.
      if (tem_decimal || depois > kDecimais) return false;
      for (int j = k + 1; j <= fim; ++j) {
        if (linha[j] == s.milhar) return false;
      }
      tem_decimal = true;
      decimais = depois;
      depois = 0;
    } else if (depois % 3 != 0) {
      return false;  // a thousands separator off its place
    }
  }
  // "1.234,5" has five digits, four of them before the decimal separator, so it passes a limit of
  // eleven.
  if (digitos == 0 || digitos > s.max_digitos || digitos - decimais > s.max_inteiros) return false;
  n_escalado = 0;
  for (int k = inicio; k <= fim; ++k) {
    if (digito(linha[k])) escalado[n_escalado++] = linha[k];
  }
  // Missing decimals are filled with zeros, so "12" becomes "1200" and "1.234,5" becomes "123450".
  for (int d = decimais; d < kDecimais; ++d) escalado[n_escalado++] = '0';
  return true;
}

}  // namespace

bool le_valor(const char *linha, int fim, int max_digitos, ValorLido &v) {
  const Sintaxe s{',', '.', max_digitos, max_digitos};
  char escalado[kDigitosTotal + kDecimais + 1];
  int n = 0;
  if (!le_numero(linha, fim, s, escalado, n, v.inicio)) return false;
  // The value in cents must fit the 16 digits of the amount.
  int primeiro = 0;
  while (primeiro < n - 1 && escalado[primeiro] == '0') ++primeiro;
  if (n - primeiro > 2 * kTamValor) return false;
  char texto[2 * kTamValor];
  std::memset(texto, '0', sizeof texto);
  // The digits are right-aligned in zeros and packed into kTamValor BCD bytes: "123450" becomes
  // "0000000000123450".
  std::memcpy(texto + sizeof texto - (n - primeiro), escalado + primeiro, static_cast<size_t>(n - primeiro));
  texto_para_bcd(v.valor, texto, kTamValor);
  return true;
}

bool le_aliquota(const char *linha, int fim, uint8_t *aliquota, int &inicio) {
  const Sintaxe s{'.', ',', kDigitosAliquota, kInteirosAliquota};
  char escalado[kDigitosAliquota + kDecimais + 1];
  int n = 0;
  if (!le_numero(linha, fim, s, escalado, n, inicio)) return false;
  char texto[4] = {'0', '0', '0', '0'};
  // "18.00" gives "1800", which packs to 18 00. "7" gives "700", which is padded to "0700".
  std::memcpy(texto + 4 - n, escalado, static_cast<size_t>(n));
  texto_para_bcd(aliquota, texto, 2);
  return true;
}

int le_tributo(const char *linha, int n, int inicio_valor, const uint8_t *aliquotas) {
  const char codigo = linha[n - 2];
  switch (codigo) {
    case 'F': return 12;
    case 'I': return 13;
    case 'N': return 14;
    case ' ': return kSemTributo;
    case 'T':
    case 'S': break;
    default: return kTributoInvalido;
  }
  int p = inicio_valor - 1;
  while (p >= 0 && linha[p] == ' ') --p;
  // The first non-blank left of the amount must be '%', with at least one character before it for
  // the rate and the letter.
  if (p < 1 || linha[p] != '%') return kTributoInvalido;
  uint8_t aliquota[2];
  int inicio = 0;
  if (!le_aliquota(linha, p - 1, aliquota, inicio)) return kTributoInvalido;
  // The rate must be written right after the same letter as the code, as in "T18.00%", and must
  // not be zero.
  if (inicio == 0 || linha[inicio - 1] != codigo || bcd_nao_zero(aliquota, 2) == 0) return kTributoInvalido;
  const int primeiro = codigo == 'T' ? 0 : kPrimeiroIss;
  const int ultimo = codigo == 'T' ? kSlotsIcms - 1 : kUltimoIss;
  // The first slot that holds the rate wins, so a rate stored twice maps to the lower slot.
  for (int slot = primeiro; slot <= ultimo; ++slot) {
    if (bcd_compara(aliquotas + 2 * slot, aliquota, 2) == 0) return slot;
  }
  return kTributoInvalido;
}

bool le_linha_tributada(const char *linha, int n, const uint8_t *aliquotas, LinhaTributada &l) {
  if (n < 4 || linha[n - 3] != ' ') return false;
  if (!le_valor(linha, n - 4, kDigitosItem, l.valor)) return false;
  l.totalizador = le_tributo(linha, n, l.valor.inicio, aliquotas);
  return l.totalizador != kTributoInvalido;
}

bool le_linha_valor(const char *linha, int n, int max_digitos, ValorLido &v) {
  if (n < 4 || linha[n - 3] != ' ' || linha[n - 2] != ' ' || linha[n - 1] != ' ') return false;
  return le_valor(linha, n - 4, max_digitos, v);
}

}  // namespace ktrcb
