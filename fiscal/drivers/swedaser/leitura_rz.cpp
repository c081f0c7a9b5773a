// The Z reduction's dump read into the record of 8-byte numbers.
#include "leitura_rz.h"

#include <cstring>
#include <string>

#include "pvvalue.h"

namespace swedaser {

namespace {

// Takes up to n characters from posicao, stopping at tamanho, so a short block gives fewer digits
// rather than reading past its end.
uint64_t numero(const char *t, int tamanho, int posicao, int n) {
  std::string s;
  for (int i = posicao; i < posicao + n && i < tamanho; ++i) s += t[i];
  uint64_t v = 0;
  _ato8(&v, s.c_str());
  return v;
}

// Tag i goes into slot 7 + i. Each tag is matched on all 5 characters, trailing blanks included.
constexpr const char *kTags[12] = {"AT   ", "AS   ", "CT   ", "CS   ", "DT   ", "DS   ",
                                   "F1   ", "I1   ", "N1   ", "FS1  ", "IS1  ", "NS1  "};

}  // namespace

int converte_carac_mf(int c, bool f115) {
  if (f115) {
    switch (c) {
      case 0x97: return '-';
      case 0xC1: case 0xC3: return 'A';
      case 0xC7: return 'C';
      case 0xCD: return 'I';
      case 0xD3: case 0xD5: return 'O';
      case 0xE1: case 0xE3: return 'a';
      case 0xE7: return 'c';
      case 0xF5: return 'o';
      case 0xFA: return 'u';
      default: return c;
    }
  }
  switch (c) {
    case 0xAB: return 'A';
    case 0xB1: case 0xB2: return 'O';
    case 0xB5: return 'C';
    default: return c;
  }
}

ListaRz::ListaRz(char *texto, int capacidade) : texto_(texto), capacidade_(capacidade) {
  // Clears capacidade + 1 bytes, so texto must have room for the terminator too.
  std::memset(texto_, 0, static_cast<size_t>(capacidade_) + 1);
}

void ListaRz::acrescenta(const char *t, int tamanho) {
  // Beyond the work text's room nothing is kept: the scan reads 39 entries at most.
  for (int i = 0; i < tamanho && n_ < capacidade_; ++i) texto_[n_++] = t[i];
  texto_[n_] = '\0';
}

void ListaRz::bloco(int n, const char *t, int tamanho, uint64_t *slot) {
  if (n == 1) {
    // Block 1: slot 1 from 6 digits at offset 76, slot 2 from 4 at 51, and slot 3 from 4 at 99.
    slot[1] = numero(t, tamanho, 76, 6);
    slot[2] = numero(t, tamanho, 51, 4);
    std::string data;
    // The date takes the 10 characters from offset 82 but leaves out those at 84 and 87, so a
    // dd/mm/yyyy text becomes 8 digits.
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
      if (82 + i < tamanho) data += t[82 + i];
    }
    uint64_t v = 0;
    _ato8(&v, data.c_str());
    slot[0] = v;
    slot[3] = numero(t, tamanho, 99, 4);
  } else if (n == 3) {
    slot[6] = numero(t, tamanho, 8, 18);
    slot[5] = slot[6] - numero(t, tamanho, 31, 18);
    if (tamanho > 72) acrescenta(t + 72, tamanho - 72);
  } else if (n >= 4 && tamanho > 5) {
    acrescenta(t + 5, tamanho - 5);
  }
}

void ListaRz::le_entradas(uint64_t *slot) const {
  int k = 0, j = 0;
  for (int e = 0; e < kEntradasRz; ++e) {
    // Entries are read every 23 characters, and the scan stops at the end of the gathered text or
    // at a '\0'.
    const int p = e * 23;
    if (p >= n_ || texto_[p] == '\0') break;
    const char *entrada = texto_ + p;
    const int resto = n_ - p;
    bool fixo = false;
    for (int i = 0; i < 12; ++i) {
      if (resto >= 5 && std::strncmp(entrada, kTags[i], 5) == 0) {
        slot[7 + i] = numero(entrada, resto, 5, 18);
        fixo = true;
      }
    }
    if (fixo) continue;
    // Unmatched "T" entries give a value at slot 40 + k and a 4-digit code at 60 + k. "S" entries
    // use 80 + j and 100 + j. Entries past the twentieth are counted but not stored, so slot needs
    // 120 places.
    if (entrada[0] == 'T') {
      if (k < 20) {
        slot[40 + k] = numero(entrada, resto, 5, 18);
        slot[60 + k] = numero(entrada, resto, 1, 4);
      }
      ++k;
    } else if (entrada[0] == 'S') {
      if (j < 20) {
        slot[80 + j] = numero(entrada, resto, 5, 18);
        slot[100 + j] = numero(entrada, resto, 1, 4);
      }
      ++j;
    }
  }
}

}  // namespace swedaser
