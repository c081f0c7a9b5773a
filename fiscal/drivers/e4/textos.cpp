// Readers of the E4 library's texts that make no library call (the fuzz targets run them alone).
#include "textos.h"

#include <cstring>

#include "pvecfif.h"

namespace e4 {

namespace {

int filtra(char c) { return ECFIF_ajusta_carac(static_cast<unsigned char>(c)); }

bool controle(char c) { return c == 4 || c == 5; }
bool fim_de_linha(char c) { return c == 10 || c == 13; }

// Reads one field of the reduction record into the slot: copied out, terminated, handed to registra, converted.
void campo(BIN8 *slots, int slot, const char *registro, int offset, int n, void (*registra)(const char *)) {
  char texto[20];
  std::memcpy(texto, registro + offset, static_cast<size_t>(n));
  texto[n] = '\0';
  if (registra != nullptr) registra(texto);
  _ato8(slots[slot], texto);
}

}  // namespace

void limpa_valor(char *saida, const char *texto, int n) {
  const int k = n < 20 ? n : 20;
  bool virgula = false;
  int j = 0;
  const char *p = texto;
  for (int pos = 0; pos < k; ++pos) {
    if (*p == '.') ++p;
    if (*p == ',') {
      ++p;
      virgula = true;
    }
    if (*p == '\0') break;
    saida[j++] = *p++;
  }
  saida[j] = '\0';
  // The last character is taken to be a decimal too many when a comma was seen.
  const int m = j - (virgula ? 1 : 0);
  for (int i = m - 1; i >= 0; --i) {
    if (saida[i] != ' ') {
      saida[i + 1] = '\0';
      break;
    }
  }
}

void digitos_do_valor(char *saida, const char *texto, int n) {
  int j = 0;
  for (const char *p = texto; n > 0 && *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') continue;
    if (j == n) {
      std::memmove(saida, saida + 1, static_cast<size_t>(n - 1));
      --j;
    }
    saida[j++] = *p;
  }
  saida[j] = '\0';
}

void cabecalho_primeira_linha(char *saida, const char *cabecalho) {
  int i = 0, n = 0;
  while (i < kTamCabecalho && cabecalho[i] == ' ') ++i;
  while (n < 56 && i < kTamCabecalho) {
    if (controle(cabecalho[i])) ++i;
    if (i >= kTamCabecalho || cabecalho[i] == '\0' || fim_de_linha(cabecalho[i])) break;
    saida[n++] = static_cast<char>(filtra(cabecalho[i++]));
  }
  saida[n] = '\0';
}

void cabecalho_linhas_seguintes(char *saida, const char *cabecalho) {
  int i = 0;
  while (i < 56 && cabecalho[i] != '\0' && !fim_de_linha(cabecalho[i])) ++i;
  i = i < 56 && fim_de_linha(cabecalho[i]) ? i + 1 : 56;
  while (i < kTamCabecalho && cabecalho[i] == ' ') ++i;
  int n = 0;
  while (n < 112 && i < kTamCabecalho) {
    if (controle(cabecalho[i])) ++i;
    if (i >= kTamCabecalho || cabecalho[i] == '\0') break;
    if (fim_de_linha(cabecalho[i])) {
      if (i > 112) break;
      saida[n++] = ' ';
      ++i;
      continue;
    }
    saida[n++] = static_cast<char>(filtra(cabecalho[i++]));
  }
  saida[n] = '\0';
}

namespace {

constexpr char kEsc = 27;

// Past the printing-mode sequence at i, if one begins there: ESC '!' and a mode of 0, 8 or 32 whole (a mode 0 is
// a byte of the sequence, not the text's end); of ESC '!' and any other byte only the two first (the byte is
// text); ESC and any other byte with the two after it, never past the text's end. The header is read within
// kTamCabecalho bytes and a terminator after them.
int pula_sequencia(const char *t, int i) {
  if (i >= kTamCabecalho || t[i] != kEsc) return i;
  if (t[i + 1] == '\0') return i + 1;
  if (t[i + 1] == '!') {
    const char m = t[i + 2];
    return m == 0 || m == 8 || m == 32 ? i + 3 : i + 2;
  }
  if (t[i + 2] == '\0') return i + 2;
  return i + 3;
}

}  // namespace

void cabecalho_kqv_primeira_linha(char *saida, const char *cabecalho) {
  int i = 0;
  while (i < kTamCabecalho && cabecalho[i] == ' ') ++i;
  int n = 0;
  while (n < 48 && i < kTamCabecalho) {
    i = pula_sequencia(cabecalho, i);
    if (i >= kTamCabecalho || cabecalho[i] == '\0' || cabecalho[i] == '\n') break;
    saida[n++] = cabecalho[i++];
  }
  saida[n] = '\0';
}

void cabecalho_kqv_linhas_seguintes(char *saida, const char *cabecalho) {
  // The first line's end among its 48 places (the zero bytes of a mode are no end: the buffer holds them all).
  int i = 0;
  while (i < 48 && cabecalho[i] != '\n') ++i;
  i = i < 48 ? i + 1 : 48;
  while (i < kTamCabecalho && cabecalho[i] == ' ') ++i;
  int n = 0;
  while (n < 96 && i < kTamCabecalho) {
    i = pula_sequencia(cabecalho, i);
    if (i >= kTamCabecalho || cabecalho[i] == '\0') break;
    if (cabecalho[i] == '\n') {
      if (i > 96) break;
      saida[n++] = ' ';
      ++i;
      continue;
    }
    saida[n++] = cabecalho[i++];
  }
  saida[n] = '\0';
}

void cabecalho_cru_primeira_linha(char *saida, const char *cabecalho) {
  int n = 0;
  while (n < 48 && cabecalho[n] != '\0' && cabecalho[n] != '\n') {
    saida[n] = cabecalho[n];
    ++n;
  }
  saida[n] = '\0';
}

void cabecalho_cru_linhas_seguintes(char *saida, const char *cabecalho) {
  const int tamanho = static_cast<int>(strnlen(cabecalho, kTamCabecalho));
  int i = 0;
  while (i < 48 && i < tamanho && cabecalho[i] != '\n') ++i;
  i = i < 48 && i < tamanho ? i + 1 : 49;
  int n = 0;
  while (n < 96 && i < tamanho) {
    saida[n++] = cabecalho[i] == '\n' ? ' ' : cabecalho[i];
    ++i;
  }
  saida[n] = '\0';
}

void campos_identificacao(char campos[3][21], const char *texto) {
  int i = 0;
  for (int c = 0; c < 3; ++c) {
    const int limite = 20 * (c + 1);
    int n = 0;
    while (i < limite && texto[i] != '\0' && n < 20) campos[c][n++] = texto[i++];
    campos[c][n] = '\0';
    ++i;   // the terminator that ends the field
  }
}

void recorta_reducao(BIN8 *slots, const char *registro, void (*registra)(const char *)) {
  struct Campo {
    int slot, offset, n;
  };
  static const Campo kCabeca[] = {{3, 0, 4}, {2, 5, 4}, {1, 10, 6}, {4, 50, 4}, {6, 225, 18}};
  // Taken off the grand total at the start of the day as they are read.
  static const Campo kTotais[] = {{14, 754, 16}, {15, 771, 16}, {13, 788, 16}, {17, 805, 16},
                                  {18, 822, 16}, {16, 839, 16}, {11, 856, 16}, {12, 873, 16},
                                  {7, 890, 16},  {8, 907, 16},  {9, 924, 16},  {10, 941, 16}};
  for (const Campo &c : kCabeca) campo(slots, c.slot, registro, c.offset, c.n, registra);
  std::memcpy(slots[5], slots[6], sizeof(BIN8));
  for (int i = 0; i < 20; ++i) {
    campo(slots, 60 + i, registro, 1298 + 5 * i, 4, registra);
    campo(slots, 40 + i, registro, 244 + 17 * i, 16, registra);
    _8subtrai(slots[5], slots[5], slots[40 + i]);
  }
  for (const Campo &c : kTotais) {
    campo(slots, c.slot, registro, c.offset, c.n, registra);
    _8subtrai(slots[5], slots[5], slots[c.slot]);
  }
  campo(slots, 0, registro, 1448, 8, registra);
}

void converte_cmc7(char *saida, const char *lido) {
  int n = 0;
  const char *p = lido;
  while (n < kTamCmc7 && *p != '\0') {
    if (*p == ' ') ++p;
    if (*p == '\0') break;
    char c = *p++;
    if (c == '=') c = '<';
    else if (c == '/') c = ':';
    else if (c == '^') c = '>';
    saida[n++] = c;
  }
  saida[n] = '\0';
}

bool quantidade_de_item(char *saida, const char *digitos) {
  const char *p = digitos != nullptr ? digitos : "";
  while (*p == '0') ++p;
  const int n = static_cast<int>(std::strlen(p));
  if (n > 6) return false;
  // Right to left: the digits, the comma before the last three, zeros on the left.
  int k = n;
  for (int pos = kTamQuantidadeItem - 1; pos >= 0; --pos) saida[pos] = pos == 3 ? ',' : k > 0 ? p[--k] : '0';
  saida[kTamQuantidadeItem] = '\0';
  return true;
}

bool taxa_de_registro(char *saida, const char *texto) {
  if (texto == nullptr || strnlen(texto, 5) < 5) return false;
  const char taxa[6] = {texto[0], texto[1], '.', texto[3], texto[4], '\0'};
  std::memcpy(saida, taxa, sizeof taxa);
  return true;
}

uint16_t versao_de_firmware(const char *texto, int alto, int baixo) {
  const size_t n = texto != nullptr ? strnlen(texto, 32) : 0;
  auto digito = [&](int i) { return static_cast<unsigned>(i >= 0 && static_cast<size_t>(i) < n ? texto[i] & 0x0F : 0); };
  return static_cast<uint16_t>((digito(alto) << 12) | (digito(alto + 1) << 8) | (digito(baixo) << 4) |
                               digito(baixo + 1));
}

}  // namespace e4
