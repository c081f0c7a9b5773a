// The fiscal-memory answers decoded field by field.
#include "registros_mf.h"

#include <cstdio>
#include <cstring>

namespace nativa {

namespace {

// A nibble above 9 counts as 0.
int digito(uint8_t nibble) { return nibble <= 9 ? nibble : 0; }

// Entries of n bytes each from the answer into consecutive slots.
template <typename F>
void por_entradas(const uint8_t *d, int n, int tamanho, int maximo, F coloca) {
  // Only whole entries are placed. With n 5 and size 2, entries 0 and 1 are filled and the fifth
  // byte is ignored.
  for (int k = 0; k < maximo && (k + 1) * tamanho <= n; ++k) coloca(k, d + k * tamanho);
}

}  // namespace

int bcd4(const uint8_t *b) {
  // For example, {0x12, 0x34} gives 1234.
  return digito(b[0] >> 4) * 1000 + digito(b[0] & 0x0F) * 100 + digito(b[1] >> 4) * 10 + digito(b[1] & 0x0F);
}

void decodifica_cabecalho_usuario(const uint8_t *d, int n, bool com_numero, ECFNAT_USUARIO *u) {
  // Five bytes are needed, because the number reads bytes 3 and 4.
  if (n <= 4) return;
  std::memcpy(u->inicio, d, sizeof u->inicio);
  if (com_numero) u->numero_ecf = bcd4(d + 3);
}

bool decodifica_linha_usuario(const uint8_t *d, int n, char *linha) {
  int i = 0;
  // A leading '!' is skipped. Copying stops at a zero byte, at the end, or at 50 characters, so
  // linha needs 51 bytes.
  if (n > 0 && d[0] == '!') i = 1;
  int k = 0;
  for (; i < n && k < kMaxLinhaUsuario && d[i] != 0; ++i) linha[k++] = static_cast<char>(d[i]);
  linha[k] = '\0';
  return k > 0;
}

void decodifica_evento(const uint8_t *d, int n, ECFNAT_EVENTO *e) {
  if (n < kTamCabecalhoEvento) return;
  // Byte 17 packs the type in its high five bits and the decimals in its low three, so 0xF9 gives
  // type 31 with 1 decimal.
  e->tipo = static_cast<uint8_t>(d[17] >> 3);
  e->decimais = static_cast<uint8_t>(d[17] & 0x07);
  e->data[0] = d[0];
  e->data[1] = d[1];
  e->data[2] = d[2];
  // Bit 0x40 of the hour byte is the summer-time flag, taken out of the hour.
  e->data[3] = static_cast<uint8_t>(d[3] & ~0x40);
  e->data[4] = d[4];
  e->verao = (d[3] & 0x40) != 0 ? 1 : 0;
  e->cro = bcd4(d + 5);
  e->crz = bcd4(d + 7);
  // Bytes 9 onward hold the version or the gross sales, depending on the type.
  if (e->tipo == ECFNAT_EV_TROCA_VERSAO) std::memcpy(e->versao, d + 9, 2);
  if (e->tipo == ECFNAT_EV_REDUCAO) std::memcpy(e->venda_bruta, d + 9, 8);
}

void decodifica_subbloco(int sub, const uint8_t *d, int n, ECFNAT_EVENTO *e) {
  switch (sub) {
    case 1:
      por_entradas(d, n, 2, ECFNAT_ICMS, [e](int k, const uint8_t *p) { std::memcpy(e->icms[k].aliquota, p, 2); });
      break;
    case 2:
      por_entradas(d, n, 2, ECFNAT_ISS, [e](int k, const uint8_t *p) { std::memcpy(e->iss[k].aliquota, p, 2); });
      break;
    case 5:
      por_entradas(d, n, 8, ECFNAT_TOTAIS, [e](int k, const uint8_t *p) { std::memcpy(e->totais[k], p, 8); });
      break;
    case 10:
      // Sub-blocks 10 and 11 fill the first and last five ICMS values.
      por_entradas(d, n, 8, 5, [e](int k, const uint8_t *p) { std::memcpy(e->icms[k].valor, p, 8); });
      break;
    case 11:
      por_entradas(d, n, 8, 5, [e](int k, const uint8_t *p) { std::memcpy(e->icms[5 + k].valor, p, 8); });
      break;
    case 20:
      por_entradas(d, n, 8, ECFNAT_ISS, [e](int k, const uint8_t *p) { std::memcpy(e->iss[k].valor, p, 8); });
      break;
    default:
      break;
  }
}

void formata_valor(char *saida, const uint8_t *valor, int decimais) {
  char digitos[17];
  // Each byte gives its two BCD digits.
  for (int i = 0; i < 8; ++i) std::snprintf(digitos + 2 * i, 3, "%02X", valor[i]);
  if (decimais != 0) {
    // For 00…00 12 34 with decimals, this gives "00000000000012,34".
    std::snprintf(saida, 19, "%.14s,%.2s", digitos, digitos + 14);
  } else {
    std::snprintf(saida, 19, "%.16s,", digitos);
  }
}

// A value is zero only when all eight bytes are zero.
bool valor_zero(const uint8_t *valor) {
  for (int i = 0; i < 8; ++i) {
    if (valor[i] != 0) return false;
  }
  return true;
}

}  // namespace nativa
