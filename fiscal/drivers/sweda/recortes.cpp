// The slicers of the library's answers and of the driver's files (no library call, no state), and the delivery of a
// captured reading from its file.
#include "recortes.h"

#include <cstring>
#include <initializer_list>

namespace sweda {

namespace {

// Bounded by maximo so that no slicer reads past a text with no terminator; a null text counts as
// empty.
size_t tamanho(const char *texto, size_t maximo) { return texto != nullptr ? strnlen(texto, maximo) : 0; }

bool eh_digito(char c) { return c >= '0' && c <= '9'; }

int valor_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

char maiuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// The word is read to at most 64 characters, and a negative or past-the-end position gives 0.
// Digits in either case are accepted, so 'c' and 'C' both give 12.
int digito_status(const char *palavra, int n) {
  if (n < 0 || static_cast<size_t>(n) >= tamanho(palavra, 64)) return 0;
  const int v = valor_hexa(palavra[n]);
  return v < 0 ? 0 : v;
}

// The order of the tests decides between states when several bits are set. Bit 0x4 of digit 3 wins
// over every extended bit, so "000C" gives 3 (6 with extended bit 0x8) even when extended bit 0x1
// is set.
int estado_pelo_status(const char *palavra, int estendido) {
  if ((digito_status(palavra, 3) & 0x4) != 0) return (estendido & 0x8) != 0 ? 6 : 3;
  if ((estendido & 0x1) != 0) return 4;
  if ((estendido & 0x2) != 0) return 5;
  if ((digito_status(palavra, 3) & 0x8) != 0) return (digito_status(palavra, 5) & 0x4) != 0 ? 9 : 11;
  if ((digito_status(palavra, 5) & 0x2) != 0) return 1;
  return 0;
}

// The kind is cut to three characters and blank-padded, so "LX" matches "LX ", and a null or empty
// kind matches "   ". Any kind in neither list gives 13.
int estado_pelo_documento(const char *tipo, const char *palavra) {
  char t[4] = {' ', ' ', ' ', '\0'};
  const size_t n = tamanho(tipo, 3);
  std::memcpy(t, tipo != nullptr ? tipo : "", n);
  for (const char *livre : {"CF ", "CFC", "CNF", "CCD", "NFC", "ECD"}) {
    if (std::strcmp(t, livre) == 0) return 2;
  }
  for (const char *leitura : {"RG ", "LRZ", "LX ", "LMF", "LP ", "   "}) {
    if (std::strcmp(t, leitura) == 0) return (digito_status(palavra, 5) & 0x4) != 0 ? 2 : 1;
  }
  return 13;
}

// Non-digits are skipped without ending the number, so "12.5" gives 125. A negative p gives 0
// because the loop stops at once.
uint64_t numero_em(const char *texto, int p, int n) {
  const size_t t = tamanho(texto, static_cast<size_t>(p < 0 ? 0 : p) + static_cast<size_t>(n < 0 ? 0 : n));
  uint64_t v = 0;
  for (int i = p; i >= 0 && i < p + n && static_cast<size_t>(i) < t; ++i) {
    if (eh_digito(texto[i])) v = v * 10 + static_cast<uint64_t>(texto[i] - '0');
  }
  return v;
}

// saida needs n + 1 bytes. A negative p yields an empty text.
void trecho(char *saida, const char *texto, int p, int n) {
  const size_t t = tamanho(texto, static_cast<size_t>(p < 0 ? 0 : p) + static_cast<size_t>(n < 0 ? 0 : n));
  int k = 0;
  for (int i = p; i >= 0 && i < p + n && static_cast<size_t>(i) < t; ++i) saida[k++] = texto[i];
  saida[k] = '\0';
}

// Only the first character can become '_'. Blanks and other characters outside '!' to 'z' are then
// skipped, and only leading ones. The 15-character count excludes the '_', so " (Cartao" gives
// "_Cartao" and the output can hold 16 characters before padding. saida needs n + 1 bytes.
void nome_de_pagamento(char *saida, const char *nome, int n) {
  int k = 0;
  const char *p = nome != nullptr ? nome : "";
  if (*p != '\0' && std::strchr("'(),-.:;=?", *p) != nullptr && k < n) {
    saida[k++] = '_';
    ++p;
  }
  while (*p != '\0' && (*p < '!' || *p > 'z')) ++p;
  for (int copiados = 0; *p != '\0' && copiados < 15 && k < n; ++p, ++copiados) saida[k++] = *p;
  while (k < n) saida[k++] = ' ';
  saida[k] = '\0';
}

// Each record is 46 bytes: name at 0, value at 30 and voucher byte at 44. For i = 2 the voucher
// byte is at 136. If the table ends before that byte, vinculado is 0.
RegistroForma registro_forma(const char *tabela, int i) {
  RegistroForma r{};
  const int base = i * kTamRegistroForma;
  trecho(r.nome, tabela, base, 15);
  trecho(r.valor, tabela, base + 30, 14);
  char byte[2];
  trecho(byte, tabela, base + 44, 1);
  r.vinculado = byte[0];
  return r;
}

namespace {

// Searches chave from position de (letters compared in upper case when maiusculas; line feeds inside a match
// skipped); the position after the match, or -1.
long procura(const char *texto, size_t n, size_t de, const char *chave, bool maiusculas) {
  // Only the text is upper-cased, so chave must already be upper case. A line feed is skipped only
  // after the first character has matched. For example, "AB" in "xa\nb" from 0 returns 4.
  const size_t k = std::strlen(chave);
  for (size_t inicio = de; inicio < n; ++inicio) {
    size_t i = inicio, j = 0;
    while (i < n && j < k) {
      if (texto[i] == '\n' && j > 0) {
        ++i;
        continue;
      }
      const char a = maiusculas ? maiuscula(texto[i]) : texto[i];
      if (a != chave[j]) break;
      ++i;
      ++j;
    }
    if (j == k) return static_cast<long>(i);
  }
  return -1;
}

constexpr size_t kMaiorLinhaCfg = 100;

}  // namespace

// Each name is cleared first, so a key that is never read leaves its entry empty.
int formas_do_cfg(const char *texto, size_t n, char nomes[kFormas][kTamNomeForma + 1], int (*ajusta)(int)) {
  for (int i = 0; i < kFormas; ++i) nomes[i][0] = '\0';
  // Comments run from '#' to the end of their line: they are left out of every search.
  char *limpo = new char[n + 1];
  size_t m = 0;
  for (size_t i = 0; i < n; ++i) {
    // The comment's own line feed is still copied, so line boundaries survive for the line-length
    // checks.
    if (texto[i] == '#') {
      while (i < n && texto[i] != '\n') ++i;
      if (i >= n) break;
    }
    limpo[m++] = texto[i];
  }
  limpo[m] = '\0';
  const long secao = procura(limpo, m, 0, "[FORMAS DE PAGAMENTO]", true);
  // Stays 3 unless the section is found and its whole line is at most 100 characters.
  int r = 3;
  if (secao >= 0) {
    // The section's line must fit its limit.
    size_t inicio_linha = static_cast<size_t>(secao);
    while (inicio_linha > 0 && limpo[inicio_linha - 1] != '\n') --inicio_linha;
    size_t fim_linha = static_cast<size_t>(secao);
    while (fim_linha < m && limpo[fim_linha] != '\n') ++fim_linha;
    if (fim_linha - inicio_linha <= kMaiorLinhaCfg) r = 4;
  }
  if (r == 4) {
    const size_t depois = static_cast<size_t>(secao);
    for (int k = 0; k < kFormas; ++k) {
      // Builds "01=" for k = 0 up to "20=" for k = 19. Each key is searched from just after the
      // section header.
      char chave[4] = {static_cast<char>('0' + (k + 1) / 10), static_cast<char>('0' + (k + 1) % 10), '=', '\0'};
      const long achado = procura(limpo, m, depois, chave, false);
      if (achado < 0) continue;
      size_t p = static_cast<size_t>(achado);
      size_t fim = p;
      while (fim < m && limpo[fim] != '\n') ++fim;
      // A key on a last line without a line feed, or with more than 100 characters after it, is
      // skipped and its name stays empty.
      if (fim >= m || fim - p > kMaiorLinhaCfg) continue;
      while (p < fim && (limpo[p] == ' ' || limpo[p] == '=')) ++p;
      if (p >= fim) continue;
      int q = 0;
      for (; p < fim && q < kTamNomeForma; ++p) {
        const int c = static_cast<unsigned char>(limpo[p]);
        nomes[k][q++] = static_cast<char>(ajusta != nullptr ? ajusta(c) : c);
      }
      while (q < kTamNomeForma) nomes[k][q++] = ' ';
      nomes[k][q] = '\0';
      // One key read is enough for 0. The result stays 4 when every key is missing or skipped.
      r = 0;
    }
  }
  delete[] limpo;
  return r;
}

// The line feed must fall within the first 81 characters, so the line holds at most 80 before it.
// For example, "  12abc\n" gives 12. Stopping above 30 keeps the accumulation small.
int relatorio_da_linha(const char *texto, int n) {
  int fim = 0;
  while (fim < n && fim < kTamLinhaRelatorioCfg && texto[fim] != '\n') ++fim;
  if (fim >= n || fim >= kTamLinhaRelatorioCfg || texto[fim] != '\n') return 0;
  int p = 0;
  while (p < fim && texto[p] == ' ') ++p;
  int numero = 0;
  for (; p < fim && eh_digito(texto[p]); ++p) {
    numero = numero * 10 + (texto[p] - '0');
    if (numero > 30) return 0;
  }
  return numero >= 1 && numero <= 30 ? numero : 0;
}

// The kind letter is at 0, position 1 is ignored and the rate is at 2 to 5. For example, "T01800"
// gives taxa "1800" and returns 'T'. A group under 6 characters, a non-digit or "0000" gives 0
// with taxa either empty or partly filled.
char aliquota_do_grupo(const char *texto, int i, char taxa[5]) {
  char grupo[8];
  trecho(grupo, texto, 7 * i, 7);
  taxa[0] = '\0';
  if (std::strlen(grupo) < 6 || (grupo[0] != 'T' && grupo[0] != 'S')) return 0;
  std::memcpy(taxa, grupo + 2, 4);
  taxa[4] = '\0';
  for (int k = 0; k < 4; ++k) {
    if (!eh_digito(taxa[k])) return 0;
  }
  if (std::strcmp(taxa, "0000") == 0) return 0;
  return grupo[0];
}

// '+' gives kind 0 and '-' kind 1, and both are dropped from the name. Any other first character
// gives kind 2, and '&' also blanks the name. The name is blank-padded to 16 bytes.
void cnf_do_grupo(const char *texto, int i, uint8_t registro[18]) {
  char grupo[21];
  trecho(grupo, texto, 20 * i, 20);
  const char *nome = grupo;
  uint8_t tipo = 2;
  if (grupo[0] == '+') {
    tipo = 0;
    ++nome;
  } else if (grupo[0] == '-') {
    tipo = 1;
    ++nome;
  } else if (grupo[0] == '&') {
    nome = "";
  }
  registro[0] = tipo;
  // The name runs to position 18 of the group, at most 16 characters.
  const int ate = 19 - static_cast<int>(nome - grupo);
  int k = 0;
  for (; k < 16 && k < ate && nome[k] != '\0'; ++k) registro[1 + k] = static_cast<uint8_t>(nome[k]);
  for (; k < 16; ++k) registro[1 + k] = ' ';
  registro[17] = 0;
}

// slots must hold at least 76 values. Slots 19 to 39 and 56 to 59 are left as they were. The date
// 150324 becomes 1503 x 10000 + 2000 + 24 = 15032024. Slot 5 is what remains of slot 6 after the
// 12 fields and the 16 rate totals are subtracted.
void slots_da_reducao(const char *texto, uint64_t *slots) {
  const uint64_t data = numero_em(texto, 1272, 6);   // DDMMYY
  slots[0] = data / 100 * 10000 + 2000 + data % 100;  // DDMM20YY
  slots[1] = numero_em(texto, 13, 6);
  slots[2] = numero_em(texto, 8, 4);
  slots[3] = numero_em(texto, 3, 4);
  slots[4] = numero_em(texto, 53, 4);
  slots[6] = numero_em(texto, 315, 18);
  static const int kPosicoes[12] = {679, 694, 709, 724, 649, 664, 589, 559, 574, 634, 604, 619};
  uint64_t resto = slots[6];
  for (int i = 0; i < 12; ++i) {
    slots[7 + i] = numero_em(texto, kPosicoes[i], 14);
    resto -= slots[7 + i];
  }
  for (int i = 0; i < 16; ++i) {
    slots[40 + i] = numero_em(texto, 334 + 14 * i, 14);
    resto -= slots[40 + i];
    slots[60 + i] = numero_em(texto, 1207 + 4 * i, 4);
  }
  slots[5] = resto;
}

// Short input is padded with '0' to six digits. "0115" becomes "011500", giving 0x01 x 256 + 0x00
// = 256. Only the low nibble of each character is kept.
int32_t versao_do_firmware(const char *digitos) {
  char d[7];
  trecho(d, digitos, 0, 6);
  while (std::strlen(d) < 6) std::strcat(d, "0");
  auto bcd = [&d](int p) { return ((d[p] - '0') & 0x0F) << 4 | ((d[p + 1] - '0') & 0x0F); };
  return bcd(0) * 256 + bcd(4);
}

// Year (6, four characters), month (3), day (0), hours (11), minutes (14) and seconds (17) are
// concatenated in that order. saida needs 15 bytes, and a shorter text gives a shorter result.
void data_de_gravacao(char *saida, const char *texto) {
  static const int kPartes[6][2] = {{6, 4}, {3, 2}, {0, 2}, {11, 2}, {14, 2}, {17, 2}};
  saida[0] = '\0';
  char parte[8];
  for (const auto &p : kPartes) {
    trecho(parte, texto, p[0], p[1]);
    std::strcat(saida, parte);
  }
}

// The serial is read from its end, and missing digits give 0. "AB12" gives {0x00, 0x00, 0xAB,
// 0x12}.
void serie_em_bytes(const char *serie, uint8_t bytes[4]) {
  int p = static_cast<int>(tamanho(serie, 64)) - 1;
  for (int b = 3; b >= 0; --b) {
    while (p >= 0 && valor_hexa(serie[p]) < 0) --p;
    const int baixo = p >= 0 ? valor_hexa(serie[p--]) : 0;
    while (p >= 0 && valor_hexa(serie[p]) < 0) --p;
    const int alto = p >= 0 ? valor_hexa(serie[p--]) : 0;
    bytes[b] = static_cast<uint8_t>(alto << 4 | baixo);
  }
}

}  // namespace sweda

namespace sweda {

namespace {

// The capture's accented letters as the application's plain ones.
int dobra(unsigned char c) {
  // Bytes not listed pass through unchanged.
  switch (c) {
    case 151: return '-';
    case 193: case 195: return 'A';
    case 199: return 'C';
    case 205: return 'I';
    case 211: case 213: return 'O';
    case 225: case 227: return 'a';
    case 231: return 'c';
    case 245: return 'o';
    case 250: return 'u';
    default: return c;
  }
}

}  // namespace

int entrega_captura(std::FILE *arquivo, int (*caracter)(int), int (*progresso)(const char *)) {
  constexpr int kMaiorLinha = 120;
  constexpr int kParada = -1;
  constexpr int kLinhaLonga = 41;
  long linhas = 0;
  for (;;) {
    char linha[kMaiorLinha + 2];
    int k = 0, c = 0;
    // A 120-character line plus its line feed still fits, because k can reach 121.
    while (k <= kMaiorLinha && (c = std::fgetc(arquivo)) != EOF) {
      linha[k++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    // c is EOF here also when the last line has no line feed, so that partial line is dropped.
    if (k == 0 || c == EOF) return 0;
    // Reached only when 121 bytes were read without a line feed.
    if (linha[k - 1] != '\n') return kLinhaLonga;
    for (int i = 0; i < k; ++i) {
      if (caracter(dobra(static_cast<unsigned char>(linha[i]))) != 0) return kParada;
    }
    char texto[32];
    // The count starts at 0, so the first progress text reports the lines delivered before it.
    std::snprintf(texto, sizeof texto, "Linhas:%9ld\n", linhas++);
    if (progresso(texto) != 0) return kParada;
    // The skipped byte is not checked, so an end of file here is only seen on the next read.
    std::fgetc(arquivo);
  }
}

}  // namespace sweda
