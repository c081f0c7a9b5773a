// Slicers of the framework's answers: the binary status, the folding of accented letters, the firmware version, a
// tax position and the fields of the last Z reduction.
#include "recortes.h"

#include <array>
#include <cstring>

namespace daruma {
namespace recortes {

namespace {

// The framework answers in code page 850: its accented letters folded to plain ones, anything else a blank.
struct Dobra {
  uint8_t de, ate;
  char letra;
};

constexpr Dobra kDobras[] = {
    {0x80, 0x80, 'C'}, {0x81, 0x81, 'u'}, {0x82, 0x82, 'e'}, {0x83, 0x86, 'a'}, {0x87, 0x87, 'c'},
    {0x88, 0x8A, 'e'}, {0x8B, 0x8D, 'i'}, {0x8E, 0x8F, 'A'}, {0x90, 0x90, 'E'}, {0x93, 0x95, 'o'},
    {0x96, 0x97, 'u'}, {0x98, 0x98, 'y'}, {0x99, 0x99, 'O'}, {0x9A, 0x9A, 'U'}, {0xA0, 0xA0, 'a'},
    {0xA1, 0xA1, 'i'}, {0xA2, 0xA2, 'o'}, {0xA3, 0xA3, 'u'}, {0xA4, 0xA4, 'n'}, {0xA5, 0xA5, 'N'},
    {0xB5, 0xB7, 'A'}, {0xC6, 0xC6, 'a'}, {0xC7, 0xC7, 'A'}, {0xD2, 0xD4, 'E'}, {0xD6, 0xD8, 'I'},
    {0xDE, 0xDE, 'I'}, {0xE0, 0xE0, 'O'}, {0xE2, 0xE3, 'O'}, {0xE4, 0xE4, 'o'}, {0xE5, 0xE5, 'O'},
    {0xE9, 0xEB, 'U'}, {0xEC, 0xEC, 'y'}, {0xED, 0xED, 'Y'}, {0xF0, 0xF0, '-'}, {0xF9, 0xF9, '"'},
};

// Built at compile time. All 128 entries start as ' ', then each range overwrites its entries. An
// entry's index is the byte minus 0x80, so entry 0 is byte 0x80 and entry 127 is byte 0xFF.
constexpr std::array<char, 128> tabela_de_dobras() {
  std::array<char, 128> t{};
  for (char &c : t) c = ' ';
  for (const Dobra &d : kDobras) {
    for (int b = d.de; b <= d.ate; ++b) t[static_cast<size_t>(b - 0x80)] = d.letra;
  }
  return t;
}

constexpr std::array<char, 128> kTabelaDeDobras = tabela_de_dobras();

// Skips leading blanks, then reads digits until the first non-digit: "  0012AB" gives 12, and an
// empty or non-numeric text gives 0. The arithmetic is unsigned 64-bit, so a value past 2^64
// wraps.
uint64_t numero(const char *texto) {
  uint64_t v = 0;
  while (*texto == ' ') ++texto;
  for (; *texto >= '0' && *texto <= '9'; ++texto) v = v * 10 + static_cast<uint64_t>(*texto - '0');
  return v;
}

// One field of the last-reduction answer: the slot it fills and its inclusive character range.
struct Trecho {
  int campo;
  int inicio, fim;
};

// Each entry gives a slot index from 0 to 15 and the inclusive range its characters come from. The
// widest range is 18 characters, which fits the 24-byte text that campo fills.
constexpr Trecho kCampos[] = {
    {0, 0, 7},       {1, 934, 939},   {2, 926, 929},   {3, 922, 925},   {4, 984, 987},   {5, 26, 43},
    {6, 8, 25},      {7, 100, 113},   {8, 114, 127},   {9, 72, 85},     {10, 86, 99},    {11, 44, 57},
    {12, 58, 71},    {13, 352, 365},  {14, 380, 393},  {15, 408, 421},
};

constexpr int kTipos = 842;       // 16 tax positions of 5 characters: kind and rate digits
constexpr int kTotais = 128;      // their totals, 14 digits each
// Limit on i in campos_da_rz; the 16-position loop already keeps i at 16 or less.
constexpr int kSlotsAliquotas = 20;

// Characters inicio to fim of the answer, filtered, as a number; the text through texto (24 bytes at least).
uint64_t campo(const char *resposta, size_t tamanho, int inicio, int fim, bool dobra, char *texto) {
  // The text starts empty, so a field that starts at or past the answer's end reads as "" and 0.
  texto[0] = '\0';
  // filtra also stops at the answer's NUL, so a field running past the end keeps only the
  // characters present. The count is fim - inicio + 1, so range 0 to 7 gives 8.
  if (static_cast<size_t>(inicio) < tamanho) filtra(texto, resposta + inicio, fim - inicio + 1, dobra);
  return numero(texto);
}

}  // namespace

// saida needs kTamStatus + 1 bytes. At most 18 characters are copied, and a null or empty bruto
// leaves an empty string.
void corta_status(char *saida, const char *bruto) {
  const size_t n = bruto != nullptr ? strnlen(bruto, kTamStatus) : 0;
  if (n > 0) std::memcpy(saida, bruto, n);
  saida[n] = '\0';
}

bool posicao(const char *status, int i) {
  // False for an index outside 0 to 17 or past the status text's length, so every position beyond
  // a short status reads as clear.
  return i >= 0 && i < kTamStatus && strnlen(status, kTamStatus) > static_cast<size_t>(i) && status[i] == '1';
}

// saida needs n + 1 bytes. Copying stops after n bytes or at the source's NUL; a null source or an
// n of 0 or less gives "".
void filtra(char *saida, const char *origem, int n, bool dobra) {
  int i = 0;
  if (origem != nullptr) {
    for (; i < n && origem[i] != '\0'; ++i) {
      const unsigned char c = static_cast<unsigned char>(origem[i]);
      // Bytes below 0x80 pass through unchanged. With dobra, higher bytes go through the table, so
      // a byte with no letter there becomes a blank.
      saida[i] = dobra && c >= 0x80 ? kTabelaDeDobras[c - 0x80] : static_cast<char>(c);
    }
  }
  while (i > 0 && saida[i - 1] == ' ') --i;
  // Trailing blanks were trimmed before the end mark is placed, including blanks made by folding:
  // "AB  " becomes "AB".
  saida[i] = '\0';
}

uint8_t bcd(char alto, char baixo) {
  // bcd('1','2') gives 0x12; bcd('1','x') gives 0x10.
  auto digito = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
  return static_cast<uint8_t>((digito(alto) << 4) | digito(baixo));
}

uint16_t versao_do_firmware(const char *texto) {
  // Padding with '0' keeps six digits for a short text: "0102" reads as "010200".
  char t[7] = "000000";
  const size_t n = texto != nullptr ? strnlen(texto, 6) : 0;
  if (n > 0) std::memcpy(t, texto, n);
  // Only the first and third pairs count: "010205" gives 0x01 << 8 | 0x05 = 0x0105, and the middle
  // pair is dropped.
  return static_cast<uint16_t>((bcd(t[0], t[1]) << 8) | bcd(t[4], t[5]));
}

void tributacao(const char *tabela, int posicao, uint8_t *registro) {
  // Zeroing all 13 bytes first leaves a NUL after the five name characters (byte 6) and after the
  // five rate characters (byte 12).
  std::memset(registro, 0, 13);
  char entrada[6] = {0, 0, 0, 0, 0, 0};
  const size_t n = tabela != nullptr ? strnlen(tabela, 80) : 0;
  // Position p starts at character 5p. A negative position or one past the text leaves entrada
  // empty; one cut short by the text's end copies only what is there.
  if (posicao >= 0 && static_cast<size_t>(5 * posicao) < n) {
    std::memcpy(entrada, tabela + 5 * posicao, n - 5 * posicao < 5 ? n - 5 * posicao : 5);
  }
  // Any kind other than '0' or '1', including an empty entry, leaves 99 in the first byte and
  // nothing else.
  if (entrada[0] != '0' && entrada[0] != '1') {
    registro[0] = 99;
    return;
  }
  char digitos[5] = "0000";
  // A rate character that is not a digit stays '0'.
  for (int i = 0; i < 4; ++i) {
    if (entrada[1 + i] >= '0' && entrada[1 + i] <= '9') digitos[i] = entrada[1 + i];
  }
  // For "01800": kind 0, name "T1800", rate "18.00". With kind '1' the same digits give 20,
  // "S1800" and "18.00".
  registro[0] = entrada[0] == '0' ? 0 : 20;
  char *nome = reinterpret_cast<char *>(registro + 1);
  char *taxa = reinterpret_cast<char *>(registro + 7);
  nome[0] = entrada[0] == '0' ? 'T' : 'S';
  std::memcpy(nome + 1, digitos, 4);
  std::memcpy(taxa, digitos, 2);
  taxa[2] = '.';
  std::memcpy(taxa + 3, digitos + 2, 2);
}

void campos_da_rz(const char *resposta, bool dobra, uint64_t *slots, void (*registra)(int campo, const char *texto)) {
  // A null answer counts as empty, so every field reads 0 and "".
  const size_t tamanho = resposta != nullptr ? strnlen(resposta, kTamUltimaRz) : 0;
  char texto[32];
  for (const Trecho &t : kCampos) {
    // registra receives the same filtered text that the slot's number was read from.
    slots[t.campo] = campo(resposta, tamanho, t.inicio, t.fim, dobra, texto);
    if (registra != nullptr) registra(t.campo, texto);
  }
  int i = 0;
  // i counts only positions of kind '1' or '2'. Both kinds share this one counter, so each kind
  // leaves gaps in the other's slot range.
  for (int p = 0; p < 16 && i < kSlotsAliquotas; ++p) {
    const int pos = kTipos + 5 * p;
    // An answer that ends before position p stops the scan, and later positions are not examined.
    if (static_cast<size_t>(pos) >= tamanho) break;
    const char tipo = resposta[pos];
    if (tipo != '1' && tipo != '2') continue;
    // Kind '1' fills slots 40+i (total) and 60+i (rate); kind '2' fills 80+i and 100+i.
    const int base_total = tipo == '1' ? 40 : 80, base_taxa = tipo == '1' ? 60 : 100;
    slots[base_taxa + i] = campo(resposta, tamanho, pos + 1, pos + 4, dobra, texto);
    if (registra != nullptr) registra(base_taxa + i, texto);
    // The total of position p starts at character 128 + 14p. For p = 2 the total is characters 156
    // to 169 and the rate is 853 to 856.
    slots[base_total + i] = campo(resposta, tamanho, kTotais + 14 * p, kTotais + 14 * p + 13, dobra, texto);
    if (registra != nullptr) registra(base_total + i, texto);
    ++i;
  }
}

}  // namespace recortes
}  // namespace daruma
