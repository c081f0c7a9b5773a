// The serial drivers' readings into files and callbacks: the result file, the folding and sending of streamed text,
// the line and text readers of a file, the money-text cleaner and the zeroed work areas.
#include <cstring>

#include "fpserial_leituras.h"
#include "pvalloc.h"

namespace fpserial {

namespace {
std::FILE *g_leitura = nullptr;
bool g_falhou = false;  // a write refused since the file was opened
}  // namespace

// While a file is open this returns 1 without looking at the name or touching the failure flag.
int abre_arquivo_leitura(const char *nome) {
  if (g_leitura != nullptr) return 1;
  if (nome == nullptr) return 0;
  g_falhou = false;
  g_leitura = std::fopen(nome, "wb");
  return g_leitura != nullptr ? 1 : 0;
}

bool fecha_arquivo_leitura() {
  if (g_leitura == nullptr) return false;
  const bool fechou = std::fclose(g_leitura) == 0;
  g_leitura = nullptr;
  return fechou && !g_falhou;
}

int grava_carac_leitura(int caracter) {
  // The value is taken as unsigned char, so a callback value of -1 writes byte 255 instead of
  // failing.
  if (g_leitura == nullptr || std::fputc(static_cast<unsigned char>(caracter), g_leitura) == EOF) {
    g_falhou = true;
    return 1;
  }
  return 0;
}

// Only the low byte picks the case; values not listed come back unchanged, sign included.
int converte_acento(int caracter) {
  switch (caracter & 0xFF) {
    case 151: return '-';
    case 193:
    case 195: return 'A';
    case 199: return 'C';
    case 205: return 'I';
    case 211:
    case 213: return 'O';
    case 225:
    case 227: return 'a';
    case 231: return 'c';
    case 245: return 'o';
    case 250: return 'u';
    default: return caracter;
  }
}

void tira_acentos(char *texto) {
  if (texto == nullptr) return;
  for (; *texto != '\0'; ++texto) *texto = static_cast<char>(converte_acento(static_cast<unsigned char>(*texto)));
}

// Characters go out as signed char, so bytes above 127 reach the callback negative, unlike
// repassa_texto, which hands over 0 to 255.
int envia_texto(const char *texto, int (*caracter)(int)) {
  if (caracter == nullptr || texto == nullptr) return 0;
  for (; *texto != '\0'; ++texto) {
    if (caracter(static_cast<signed char>(*texto)) != 0) return -1;
  }
  return 0;
}

int repassa_texto(const char *texto, int (*caracter)(int), bool dobra) {
  if (caracter == nullptr || texto == nullptr) return 0;
  for (; *texto != '\0'; ++texto) {
    const int c = static_cast<unsigned char>(*texto);
    if (caracter(dobra ? converte_acento(c) : c) != 0) return -1;
  }
  return 0;
}

bool acrescenta_em_arquivo(const char *caminho, const char *texto) {
  std::FILE *f = std::fopen(caminho, "ab");
  if (f == nullptr) return false;
  const size_t n = std::strlen(texto);
  const bool inteiro = std::fwrite(texto, 1, n, f) == n;
  return std::fclose(f) == 0 && inteiro;
}

int le_linha(std::FILE *arquivo, long deslocamento, char *buffer, int m, int *contados, int modo) {
  if (arquivo == nullptr || buffer == nullptr || contados == nullptr || m < 1) return 1;
  std::rewind(arquivo);
  // Offset 0 relies on the rewind alone; any other offset is sought from the start.
  if (deslocamento != 0 && std::fseek(arquivo, deslocamento, SEEK_SET) != 0) return 4;
  *contados = 0;
  for (;;) {
    const int c = std::fgetc(arquivo);
    if (c == EOF) {
      buffer[*contados] = '\0';
      return 3;
    }
    // Any non-zero mode ends the line at the line feed; mode 0 stores it like any other character.
    if (modo != 0 && c == '\n') {
      buffer[(*contados)++] = '\n';
      buffer[*contados] = '\0';
      return 0;
    }
    // The limit is tested after the line feed, so a line feed arriving as character m+1 is still
    // stored: for m = 3 and "abc\n" the buffer gets a, b, c, the line feed and the terminator, the
    // m + 2 bytes it must hold.
    if (*contados >= m) {
      buffer[0] = '\0';
      return modo == 1 ? 2 : 0;
    }
    buffer[(*contados)++] = static_cast<char>(c);
  }
}

long busca_texto(std::FILE *arquivo, const char *texto) {
  if (arquivo == nullptr || texto == nullptr || texto[0] == '\0') return -1;
  std::rewind(arquivo);
  const size_t n = std::strlen(texto);
  size_t casados = 0;
  long posicao = 0;
  for (int c; (c = std::fgetc(arquivo)) != EOF; ++posicao) {
    casados = static_cast<unsigned char>(texto[casados]) == c ? casados + 1 : 0;
    // The offset of the match's first byte: for "ab" in "xab" the match completes at position 2,
    // giving 2 + 1 - 2 = 1.
    if (casados == n) return posicao + 1 - static_cast<long>(n);
  }
  return -1;
}

void limpa_valor(char *saida, const char *texto) {
  if (saida == nullptr) return;
  char *s = saida;
  if (texto != nullptr) {
    while (*texto == ' ') ++texto;
    for (; *texto != '\0' && *texto != '\n'; ++texto) {
      // The space is in the set too, so blanks inside the amount also go: "  R$ 1.234,56" becomes
      // "123456".
      if (std::strchr(" $.R,", *texto) == nullptr) *s++ = *texto;
    }
  }
  *s = '\0';
}

bool aloca_area(void **area, size_t tamanho) {
  // An area already present is returned as it is, without being zeroed again, so its contents last
  // until libera_area.
  if (*area != nullptr) return true;
  // A zero answer from ZALLOC_alocou counts as failure.
  if (ZALLOC_alocou(area, tamanho) == 0) return false;
  std::memset(*area, 0, tamanho);
  return true;
}

void libera_area(void **area) { ZALLOC_libera(area); }

}  // namespace fpserial
