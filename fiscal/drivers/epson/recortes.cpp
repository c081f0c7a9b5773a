// The slicing of the last-reduction answers of both families into the reduction record, and the model and
// firmware code tables.
#include "recortes.h"

#include <cstring>

#include "fpcomum.h"
#include "pvfplog.h"
#include "pvvalue.h"

namespace epson {
namespace recortes {

namespace {

// Log mask passed to fpcomum::log for every slot that poe fills and for the derived slot 5.
constexpr uint8_t kLogCampo = 0x20;
// Highest field index handed to fpcomum::fatia_lista as a single count; campo splits any larger
// index into 20 plus the rest.
constexpr int kMaxCampos = 20;

// Skips leading spaces, then reads decimal digits up to the first non-digit: "  0012,50" gives 12,
// and an empty or non-numeric text gives 0.
uint64_t numero(const char *texto) {
  uint64_t v = 0;
  while (*texto == ' ') ++texto;
  for (; *texto >= '0' && *texto <= '9'; ++texto) v = v * 10 + static_cast<uint64_t>(*texto - '0');
  return v;
}

// Stores the parsed value and logs the raw text; slot must be below kSlotsRz.
void poe(uint64_t *slots, int slot, const char *texto) {
  slots[slot] = numero(texto);
  fpcomum::log(kLogCampo, "le_rz(%d)z:[%s].", slot, texto);
}

// Subtraction floored at zero: menos(5, 8) is 0, not a wrapped unsigned value.
uint64_t menos(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

// A tax-rate entry of the reduction: T entries to the ICMS slots, S entries to the ISS slots, counted together
// in table order; other letters are skipped. Returns the amount counted towards the day's movement.
uint64_t entrada(uint64_t *slots, char letra, const char *taxa, const char *valor, int *j) {
  if (letra != 'T' && letra != 'S') return 0;
  const int k = *j;
  ++*j;
  const uint64_t quantia = numero(valor);
  // With k = 3 a T entry sets slots 63 (rate) and 43 (amount), while an S entry sets 103 and 83;
  // from k = 20 nothing is stored, but the amount is still returned.
  if (letra == 'T') {
    if (60 + k <= 79) poe(slots, 60 + k, taxa);
    if (40 + k <= 59) poe(slots, 40 + k, valor);
  } else {
    if (100 + k <= 119) poe(slots, 100 + k, taxa);
    if (80 + k <= 99) poe(slots, 80 + k, valor);
  }
  return quantia;
}

// Field n of a '|' answer, at most largura characters, "0" beyond the first 20 separators.
void campo(char *saida, const char *texto, int n, int largura) {
  // For n = 23 this passes 20 and 3, so a field past the twentieth separator is still reached.
  fpcomum::fatia_lista(saida, texto, largura, n > kMaxCampos ? kMaxCampos : n, n > kMaxCampos ? n - kMaxCampos : 0,
                       kMaxCampos, "|");
}

}  // namespace

// saida must hold n + 1 characters; a pos at or past the end of texto yields an empty string.
void trecho(char *saida, const char *texto, int pos, int n) {
  const int tamanho = static_cast<int>(std::strlen(texto));
  int i = 0;
  for (; i < n && pos + i < tamanho; ++i) saida[i] = texto[pos + i];
  saida[i] = '\0';
}

void rz_posicional(const char *origem, int tamanho, uint64_t *slots) {
  // A copy ended within tamanho, so that no position read runs past the answer.
  char texto[1281];
  // At most the smaller of tamanho and 1280 characters are copied, stopping early at a NUL, so
  // every later position test is against n_texto.
  const int n_texto = static_cast<int>(strnlen(origem, static_cast<size_t>(tamanho < 1280 ? tamanho : 1280)));
  std::memcpy(texto, origem, static_cast<size_t>(n_texto));
  texto[n_texto] = '\0';
  char t[32];
  auto fixo = [&](int slot, int pos, int n) {
    trecho(t, texto, pos, n);
    poe(slots, slot, t);
  };
  fixo(0, 0, 8);
  // A '?' in the first character marks the field as absent, and slot 19 then keeps its earlier
  // value.
  if (n_texto > 14 && texto[14] != '?') fixo(19, 14, 6);
  fixo(1, 20, 6);
  fixo(2, 26, 6);
  fixo(3, 32, 6);
  if (n_texto > 68 && texto[68] != '?') fixo(4, 68, 6);
  fixo(6, 86, 18);
  fixo(9, 104, 17);
  fixo(10, 121, 17);
  fixo(11, 155, 17);
  fixo(12, 172, 17);
  fixo(7, 206, 17);
  fixo(8, 223, 17);
  // Two digits at 1157 give the count of rate entries; at most 25 fit, because 258 + 5 × 25 = 383.
  trecho(t, texto, 1157, 2);
  int n = static_cast<int>(numero(t));
  // The rate letters stop where the amounts begin.
  if (n > 25) n = 25;
  // Running sum of every counter read from the answer; slot 5 becomes slot 6 minus this sum.
  uint64_t movimento = slots[9] + slots[10] + slots[11] + slots[12] + slots[7] + slots[8];
  int j = 0;
  for (int k = 0; k < n; ++k) {
    char taxa[8], valor[24];
    trecho(taxa, texto, 258 + 5 * k, 4);
    trecho(valor, texto, 383 + 17 * k, 17);
    // The letter sits one character before its 4-character rate; a short answer yields '\0', which
    // entrada skips.
    const char letra = 257 + 5 * k < n_texto ? texto[257 + 5 * k] : '\0';
    movimento += entrada(slots, letra, taxa, valor, &j);
  }
  // The three totals follow the n amounts: with n = 2 they start at 417, 434 and 451.
  fixo(13, 383 + 17 * n, 17);
  fixo(14, 400 + 17 * n, 17);
  fixo(15, 417 + 17 * n, 17);
  movimento += slots[13] + slots[14] + slots[15];
  // E.g. slot 6 = 10000 and movimento = 2500 give slot 5 = 7500; a larger movimento gives 0.
  slots[5] = menos(slots[6], movimento);
  char v[24];
  fpcomum::log(kLogCampo, "le_rz(%d)z:[%s].", 5, _8toa(v, &slots[5]));
}

// Each table row is field index, width and slot. Slot 5 must already hold a value, since field 7
// is subtracted from it.
void rz_campos(const char *texto, uint64_t *slots) {
  char t[32];
  struct Campo {
    int campo, largura, slot;
  };
  static const Campo kCampos[] = {{0, 4, 2},   {1, 8, 0},   {3, 4, 3},   {4, 9, 19},  {5, 9, 1},   {8, 18, 11},
                                  {9, 18, 7},  {10, 18, 9}, {11, 18, 12}, {12, 18, 8}, {13, 18, 10}};
  for (const Campo &c : kCampos) {
    campo(t, texto, c.campo, c.largura);
    poe(slots, c.slot, t);
  }
  campo(t, texto, 7, 18);
  slots[5] = menos(slots[5], numero(t));
  fpcomum::log(kLogCampo, "le_rz(%d)z:[%s].", 5, t);
  campo(t, texto, 15, 2);
  // Rate entries begin at field 16 with three fields each (letter, rate, amount); the loop stops
  // after n entries or once 20 T/S entries are stored.
  const int n = static_cast<int>(numero(t));
  int j = 0;
  for (int k = 0; k < n && j < 20; ++k) {
    char letra[4], taxa[8], valor[24];
    campo(letra, texto, 16 + 3 * k, 1);
    campo(taxa, texto, 17 + 3 * k, 4);
    campo(valor, texto, 18 + 3 * k, 18);
    entrada(slots, letra[0], taxa, valor, &j);
  }
}

// The model number indexes the table directly: model 2 gives "05", model 4 gives "04", and
// anything above 10 gives "00".
const char *codigo_do_modelo(uint32_t modelo) {
  static const char *const kCodigos[] = {"00", "01", "05", "09", "04", "08", "02", "06", "07", "10", "11"};
  return modelo <= 10 ? kCodigos[modelo] : "00";
}

// Only the first 8 characters of versao are compared, and each n must match its table's length.
// E.g. model 7 with "01.05.00" gives "03"; models 0 and above 10 give "00".
const char *codigo_do_firmware(uint32_t modelo, const char *versao) {
  struct Versao {
    const char *texto, *codigo;
  };
  static const Versao k1_6[] = {{"01.00.00", "01"}, {"01.01.00", "02"}, {"01.02.00", "03"}, {"01.06.00", "04"}};
  static const Versao k2_7[] = {
      {"01.02.00", "01"}, {"01.03.00", "02"}, {"01.05.00", "03"}, {"01.07.00", "04"}, {"01.10.00", "05"}};
  static const Versao k4[] = {{"01.00.00", "01"}, {"01.00.04", "02"}, {"01.02.00", "03"}, {"01.03.00", "04"},
                              {"01.05.00", "05"}, {"01.07.00", "06"}, {"01.10.00", "07"}};
  static const Versao k3_5_8[] = {{"01.00.01", "01"}, {"01.00.04", "02"}};
  static const Versao k9_10[] = {{"01.00.00", "01"}, {"01.01.00", "02"}};
  const Versao *lista = nullptr;
  int n = 0;
  switch (modelo) {
    case 1: case 6: lista = k1_6; n = 4; break;
    case 2: case 7: lista = k2_7; n = 5; break;
    case 4: lista = k4; n = 7; break;
    case 3: case 5: case 8: lista = k3_5_8; n = 2; break;
    case 9: case 10: lista = k9_10; n = 2; break;
    default: break;
  }
  for (int i = 0; i < n; ++i) {
    if (std::strncmp(lista[i].texto, versao, 8) == 0) return lista[i].codigo;
  }
  return "00";
}

}  // namespace recortes
}  // namespace epson
