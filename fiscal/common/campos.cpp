// Fixed-width fields, amount fields and the small text routines that build what drivers send and print.
#include <cstring>

#include "fpcomum.h"
#include "pvecfif.h"

namespace fpcomum {

// Writes exactly largura characters at *cursor, NUL-terminates and leaves *cursor on the NUL, so
// the caller needs largura + 1 bytes. Padding is '0' under CAMPO_ZEROS, else blank. For example,
// "123" with CAMPO_ZEROS | CAMPO_DIREITA | CAMPO_COMPLETO and width 5 gives "00123". A null text
// writes only the padding, and only under CAMPO_COMPLETO.
void formata_campo(char **cursor, const char *texto, int flags, int largura, int grupo) {
  char *p = *cursor;
  const char preenche = (flags & CAMPO_ZEROS) != 0 ? '0' : ' ';
  const bool completo = (flags & CAMPO_COMPLETO) != 0;
  if (largura < 0) largura = 0;
  if (texto == nullptr) {
    if (completo) {
      std::memset(p, preenche, static_cast<size_t>(largura));
      p += largura;
    }
    *p = '\0';
    *cursor = p;
    return;
  }
  const int tamanho = static_cast<int>(std::strlen(texto));
  int escritos = 0;
  if ((flags & CAMPO_DIREITA) != 0) {
    if (tamanho < largura) {
      for (; escritos < largura - tamanho; ++escritos) *p++ = preenche;
    } else {
      // Right-aligned text longer than the field keeps its last characters: "123456" in width 4
      // becomes "3456".
      texto += tamanho - largura;
    }
  }
  bool acabou = false;
  while (escritos < largura) {
    if (!acabou && *texto != '\0') {
      *p++ = *texto++;
    } else {
      acabou = true;
      // Without CAMPO_COMPLETO and with a group size, padding stops at the first multiple of
      // grupo. For example, "abc" with grupo 8 and width 20 gives "abc" and five blanks. With
      // grupo 0 the padding still runs to the full width.
      if (!completo && grupo > 0 && escritos % grupo == 0) break;
      *p++ = preenche;
    }
    ++escritos;
  }
  *p = '\0';
  *cursor = p;
}

// Fills largura characters right to left, putting the comma at position largura - p, so p counts
// the comma plus the decimals. For example, "12345" with width 8 and p 3 gives "00123,45". Extra
// leading digits are dropped. When p is 0 or larger than the width, no comma is written. Null
// digits give all zeros with no comma.
void formata_valor(char **cursor, const char *digitos, int largura, int p) {
  char *saida = *cursor;
  if (largura < 0) largura = 0;
  if (digitos == nullptr) {
    std::memset(saida, '0', static_cast<size_t>(largura));
    saida[largura] = '\0';
    *cursor = saida + largura;
    return;
  }
  const int virgula = largura - p;
  int n = static_cast<int>(std::strlen(digitos));
  // Right to left: the digits fill every position but the comma's; the ones that do not fit are dropped.
  for (int pos = largura - 1; pos >= 0; --pos) {
    if (pos == virgula) {
      saida[pos] = ',';
    } else if (n > 0) {
      saida[pos] = digitos[--n];
    } else {
      saida[pos] = '0';
    }
  }
  saida[largura] = '\0';
  *cursor = saida + largura;
}

// Each given text is cut or blank-padded to 20, 30 or 79 characters, and each output needs that
// size plus one. A null text gives an empty string.
int formata_consumidor(char *doc, char *nome, char *endereco, const char *t_doc, const char *t_nome,
                       const char *t_endereco) {
  if (doc == nullptr || nome == nullptr || endereco == nullptr) return ECFIF_ERRO_ARGUMENTO;
  struct {
    char *saida;
    const char *texto;
    int largura;
  } campos[] = {{doc, t_doc, 20}, {nome, t_nome, 30}, {endereco, t_endereco, 79}};
  for (auto &c : campos) {
    if (c.texto == nullptr) {
      c.saida[0] = '\0';
      continue;
    }
    char *cursor = c.saida;
    formata_campo(&cursor, c.texto, CAMPO_COMPLETO, c.largura, 0);
  }
  return 0;
}

// saida needs n + 1 bytes. A null text gives an empty string.
void copia_ajustando(char *saida, const char *texto, int n) {
  int i = 0;
  if (texto != nullptr) {
    for (; i < n && texto[i] != '\0'; ++i) {
      saida[i] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(texto[i])));
    }
  }
  saida[i] = '\0';
}

void copia_limitado(char *saida, const char *texto, int n) {
  int i = 0;
  if (texto != nullptr) {
    for (; i < n && texto[i] != '\0'; ++i) saida[i] = texto[i];
  }
  saida[i] = '\0';
}

// Copies n bytes even when they hold a NUL. Returning the end lets calls chain fields one after
// another.
char *copia_campo(char *saida, const char *origem, int n) {
  if (n < 0) n = 0;
  std::memcpy(saida, origem, static_cast<size_t>(n));
  saida[n] = '\0';
  return saida + n;
}

void tira_brancos_finais(char *texto) {
  if (texto == nullptr) return;
  size_t n = std::strlen(texto);
  while (n > 0 && texto[n - 1] == ' ') texto[--n] = '\0';
}

// Pads a shorter text with blanks up to largura and cuts a longer one at largura. The buffer needs
// largura + 1 bytes.
void completa_com_brancos(char *texto, int largura) {
  if (largura < 0) largura = 0;
  const int n = static_cast<int>(strnlen(texto, static_cast<size_t>(largura)));
  for (int i = n; i < largura; ++i) texto[i] = ' ';
  texto[largura] = '\0';
}

// The sense is inverted: 0 means only ASCII letters, and 1 is returned for a null or empty text or
// any other character.
int so_letras(const char *texto) {
  if (texto == nullptr || texto[0] == '\0') return 1;
  for (; *texto != '\0'; ++texto) {
    const char c = *texto;
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 1;
  }
  return 0;
}

// Without cada_marca, "[!x" gives "!x", because the character after a mark is copied even when it
// is a mark. With cada_marca it gives "x". A mark at the very end ends the text. saida needs n + 1
// bytes.
int filtra_texto_autenticacao(char *saida, const char *texto, int n, bool cada_marca) {
  if (texto == nullptr) return 0;
  const auto marca = [](char c) { return c == '!' || c == '[' || c == ']'; };
  int escritos = 0;
  while (escritos < n && *texto != '\0') {
    if (marca(*texto)) {
      ++texto;
      if (*texto == '\0') break;
      if (cada_marca && marca(*texto)) continue;
    }
    saida[escritos++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*texto++)));
  }
  saida[escritos] = '\0';
  return escritos;
}

// Skips leading blanks, drops ESC bytes, and stops at NUL, a line feed or maximo. When
// lf_em_branco is set, the line feed is written as one blank.
int extrai_linha_cliche(char *saida, const char *origem, int maximo, int lf_em_branco) {
  int escritos = 0;
  saida[0] = '\0';
  if (origem == nullptr) return 0;
  int i = 0;
  while (i < maximo && origem[i] == ' ') ++i;
  for (; i < maximo; ++i) {
    const unsigned char c = static_cast<unsigned char>(origem[i]);
    if (c == '\0') break;
    if (c == 27) continue;
    // Only these four bytes are dropped after an ESC. Any other byte that follows an ESC is
    // copied.
    if ((c == 'E' || c == 'F' || c == 'M' || c == 14) && i > 0 && origem[i - 1] == 27) continue;
    if (c == '\n') {
      if (lf_em_branco != 0) saida[escritos++] = ' ';
      break;
    }
    saida[escritos++] = static_cast<char>(c);
  }
  saida[escritos] = '\0';
  return escritos;
}

namespace {

// The description being built: appended texts and the padding to the next printed line.
class Descricao {
 public:
  // Holds at most kMaxDescricao characters. Appending stops silently at that limit.
  Descricao(int primeira, int colunas) : primeira_(primeira), colunas_(colunas) { texto_[0] = '\0'; }

  void anexa(const char *texto) {
    for (; *texto != '\0' && n_ < kMaxDescricao; ++texto) {
      texto_[n_++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*texto)));
    }
    texto_[n_] = '\0';
  }

  // Pads so the next text starts a printed line. With primeira 20 and colunas 48, n_ 15 pads to 20
  // and n_ 30 pads to 68 (20 + 48). With no known columns, nothing past the first line is padded.
  void completa_linha() {
    int alvo = n_;
    if (n_ <= primeira_) {
      alvo = primeira_;
    } else if (colunas_ > 0) {
      const int r = (n_ - primeira_) % colunas_;
      if (r != 0) alvo = n_ + colunas_ - r;
    }
    if (alvo > kMaxDescricao) alvo = kMaxDescricao;
    while (n_ < alvo) texto_[n_++] = ' ';
    texto_[n_] = '\0';
  }

  const char *texto() const { return texto_; }

 private:
  int primeira_;
  int colunas_;
  int n_ = 0;
  char texto_[kMaxDescricao + 1];
};

}  // namespace

// saida needs kMaxDescricao + 1 bytes. Each text is converted through ECFIF_ajusta_carac as it is
// appended.
void monta_descricao(const Driver &d, char *saida, const char *descricao, const uint8_t *linhas, int n, int primeira,
                     bool corta_finais) {
  Descricao m(primeira, d.colunas());
  if (descricao != nullptr && descricao[0] != '\0') {
    while (*descricao >= '0' && *descricao <= '9') ++descricao;
    while (*descricao == ' ') ++descricao;
    m.anexa(descricao);
    m.completa_linha();
  }
  for (int i = 0; i < n; ++i) {
    const uint8_t *slot = linhas + static_cast<size_t>(i) * static_cast<size_t>(d.tam_slot_linha);
    // A flag byte of 0 marks an empty slot. The slot's text starts after the flag byte.
    if (slot[0] == 0) continue;
    m.anexa(reinterpret_cast<const char *>(slot + 1));
    m.completa_linha();
  }
  std::strcpy(saida, m.texto());
  if (corta_finais) tira_brancos_finais(saida);
}

// For example, "A|B|C" with n 1, k 1 and m 5 passes "A|", skips "B|" and gives "C". When the list
// ends, or m separators pass before field n, saida is "0" but the result is 0. A list that ends
// while the k fields are skipped gives an empty field.
int fatia_lista(char *saida, const char *lista, int maximo, int n, int k, int m, const char *separadores) {
  // The NUL check is needed because strchr also finds the terminator.
  auto separador = [separadores](char c) { return c != '\0' && std::strchr(separadores, c) != nullptr; };
  const char *p = lista != nullptr ? lista : "";
  int passados = 0;
  while (passados < n) {
    if (*p == '\0' || passados >= m) {
      std::strcpy(saida, "0");
      return 0;
    }
    if (separador(*p)) ++passados;
    ++p;
  }
  for (int j = 0; j < k; ++j) {
    while (*p != '\0' && !separador(*p)) ++p;
    if (*p == '\0') break;
    ++p;
  }
  int escritos = 0;
  while (*p != '\0' && !separador(*p) && escritos < maximo) saida[escritos++] = *p++;
  saida[escritos] = '\0';
  return escritos;
}

// Without separators of the driver's own, fields split at '|' and ','.
int elemento_de_lista(const Driver &d, char *saida, const char *lista, int maximo, int n, int k, int m) {
  const int escritos = fatia_lista(saida, lista, maximo, n, k, m, d.separadores != nullptr ? d.separadores : "|,");
  log(d.bit_entrada, "DadoColetado=%02d:[%s].", n, saida);
  return escritos;
}

// saida needs largura + 1 bytes. The blank written for a line feed is cut again with the other
// trailing blanks, so the line feed just ends the text.
void copia_texto_ajustado(char *saida, const char *texto, int largura) {
  int n = 0;
  if (texto != nullptr) {
    while (*texto == ' ') ++texto;
    for (; n < largura && *texto != '\0'; ++texto) {
      if (*texto == '\n') {
        saida[n++] = ' ';
        break;
      }
      saida[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*texto)));
    }
  }
  saida[n] = '\0';
  tira_brancos_finais(saida);
}

}  // namespace fpcomum
