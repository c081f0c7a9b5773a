// Fuzz target: the reader of printed-line arguments on its own. The first byte gives the column count (4 to 58),
// the second the ISS slot rates' variation, the rest is the line (cut or filled with NULs to the column count, as
// the commands take it). Whatever it reads must be valid BCD within the line, and a second reading agrees.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "bcd.h"
#include "linha_impressa.h"

namespace {

void confere_valor(const ktrcb::ValorLido &v, int fim) {
  if (v.inicio < 0 || v.inicio > fim || fim - v.inicio >= ktrcb::kMaxCaracteresValor) std::abort();
  if (ktrcb::bcd_valido(v.valor, ktrcb::kTamValor) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 2) return 0;
  const int n = 4 + dados[0] % 55;
  uint8_t aliquotas[28] = {0x18, 0x00, 0x12, 0x00, 0x07, 0x00, 0x02, 0x50};
  aliquotas[20] = static_cast<uint8_t>(dados[1] & 0x99);
  aliquotas[22] = 0x02;
  char linha[59] = {};
  const size_t resto = tamanho - 2 < static_cast<size_t>(n) ? tamanho - 2 : static_cast<size_t>(n);
  std::memcpy(linha, dados + 2, resto);

  ktrcb::LinhaTributada t{};
  if (ktrcb::le_linha_tributada(linha, n, aliquotas, t)) {
    confere_valor(t.valor, n - 4);
    // A blank code, the four ICMS slots with a rate, the two ISS slots, F, I and N.
    if (t.totalizador < ktrcb::kSemTributo || t.totalizador > 14 || (t.totalizador > 3 && t.totalizador < 10)) {
      std::abort();
    }
    ktrcb::LinhaTributada de_novo{};
    if (!ktrcb::le_linha_tributada(linha, n, aliquotas, de_novo) || de_novo.totalizador != t.totalizador ||
        std::memcmp(de_novo.valor.valor, t.valor.valor, ktrcb::kTamValor) != 0) {
      std::abort();
    }
  }
  for (int digitos : {ktrcb::kDigitosItem, ktrcb::kDigitosTotal}) {
    ktrcb::ValorLido v{};
    if (ktrcb::le_linha_valor(linha, n, digitos, v)) confere_valor(v, n - 4);
  }
  // Any column as the amount's end, and the rate reader alone.
  const int fim = dados[1] % n;
  ktrcb::ValorLido v{};
  if (ktrcb::le_valor(linha, fim, ktrcb::kDigitosTotal, v)) confere_valor(v, fim);
  uint8_t aliquota[2];
  int inicio = 0;
  if (ktrcb::le_aliquota(linha, fim, aliquota, inicio)) {
    if (inicio < 0 || inicio > fim || ktrcb::bcd_valido(aliquota, 2) != 0) std::abort();
  }
  return 0;
}
