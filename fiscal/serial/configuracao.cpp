// The serial drivers' configuration-file keys, cheque layout rows and digit helpers.
#include <cctype>
#include <cstring>

#include "fpserial_configuracao.h"

namespace fpserial {

// Scans from the file's current position. Each character is upper-cased before comparing, so the
// key's letters must be upper case while the file's may be either. Lines starting at a '#' are
// skipped to their newline, and newlines themselves are skipped. Returns 0 with the key's first
// offset, 1 on bad arguments, and 2 at end of file.
int procura_chave(std::FILE *arquivo, const char *chave, long *deslocamento) {
  if (arquivo == nullptr || chave == nullptr || chave[0] == '\0' || deslocamento == nullptr) return 1;
  const size_t tamanho = std::strlen(chave);
  size_t k = 0;
  long inicio = 0;
  for (;;) {
    const long posicao = std::ftell(arquivo);
    const int c = std::fgetc(arquivo);
    if (c == EOF) return 2;
    if (c == '#') {
      int resto;
      do {
        resto = std::fgetc(arquivo);
      } while (resto != EOF && resto != '\n');
      if (resto == EOF) return 2;
      continue;
    }
    if (c == '\n') continue;
    if (std::toupper(c) == static_cast<unsigned char>(chave[k])) {
      if (k == 0) inicio = posicao;
      if (++k == tamanho) {
        *deslocamento = inicio;
        return 0;
      }
    } else {
      k = 0;
    }
  }
}

// Copies the line from the key's start through its newline. *proximo then points past it, so
// passing it back as inicio continues the search. The return codes are 1 for bad arguments, 3 for
// a missing key, 4 for a failed seek, and 2 for an empty line or one that does not fit with its
// terminator, which also empties linha.
int le_chave_cfg(std::FILE *arquivo, long inicio, const char *chave, char *linha, int tamanho, long *proximo) {
  if (arquivo == nullptr || chave == nullptr || linha == nullptr || tamanho < 2 || proximo == nullptr) return 1;
  linha[0] = '\0';
  std::rewind(arquivo);
  if (inicio != 0 && std::fseek(arquivo, inicio, SEEK_SET) != 0) {
    *proximo = 0;
    return 4;
  }
  long achada = 0;
  if (procura_chave(arquivo, chave, &achada) != 0) return 3;
  if (std::fseek(arquivo, achada, SEEK_SET) != 0) {
    *proximo = 0;
    return 4;
  }
  int n = 0;
  for (;;) {
    const int c = std::fgetc(arquivo);
    if (c == EOF) break;
    if (n >= tamanho - 1) {
      linha[0] = '\0';
      return 2;
    }
    linha[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  linha[n] = '\0';
  if (n == 0) return 2;
  *proximo = achada + n;
  return 0;
}

namespace {

// Only this many input characters of a row are examined, so linha buffers hold this plus a
// terminator and a margin.
constexpr int kMaiorLinha = 234;

// The row's characters that count: neither blanks nor bars, up to the line's end.
int limpa_linha(const char *linha, char *saida) {
  int n = 0;
  for (int i = 0; linha[i] != '\0' && linha[i] != '\r' && linha[i] != '\n' && i < kMaiorLinha; ++i) {
    if (linha[i] != ' ' && linha[i] != '|') saida[n++] = linha[i];
  }
  saida[n] = '\0';
  return n;
}

// The first three characters are the bank code; each following pair of decimal digits becomes one
// byte, and a lone last digit is paired with '0'. For example, "237|12 34|5" cleans to "23712345"
// and gives 12, 34 and 50.
int bytes_da_linha(const char *linha, uint8_t *bytes, int maximo) {
  const int n = static_cast<int>(std::strlen(linha));
  int k = 0;
  for (int i = 3; i < n && k < maximo; i += 2) {
    const char par[2] = {linha[i], i + 1 < n ? linha[i + 1] : '0'};
    bytes[k++] = static_cast<uint8_t>(le_2digitos(par));
  }
  return k;
}

}  // namespace

// Returns the bytes of the first row whose cleaned first three characters equal banco. When no row
// matches, or the file is null or cannot be opened, padrao's row is used instead.
int layout_do_banco(const char *arquivo, const char *banco, const char *padrao, uint8_t *bytes, int maximo) {
  char linha[kMaiorLinha + 2];
  if (std::FILE *f = arquivo != nullptr ? std::fopen(arquivo, "r") : nullptr) {
    char lida[1024];
    while (std::fgets(lida, sizeof lida, f) != nullptr) {
      // What a line longer than the buffer leaves goes with it.
      if (std::strchr(lida, '\n') == nullptr) {
        int c;
        do {
          c = std::fgetc(f);
        } while (c != EOF && c != '\n');
      }
      if (limpa_linha(lida, linha) < 3 || std::strncmp(linha, banco, 3) != 0) continue;
      std::fclose(f);
      return bytes_da_linha(linha, bytes, maximo);
    }
    std::fclose(f);
  }
  limpa_linha(padrao, linha);
  return bytes_da_linha(linha, bytes, maximo);
}

// Only low nibbles count, so "42" gives 42 and no digit check is made.
int le_2digitos(const char *digitos) { return (digitos[0] & 0x0F) * 10 + (digitos[1] & 0x0F); }

// 0x42 gives "42"; no terminator is written.
void bcd_para_2digitos(char *destino, uint8_t valor) {
  destino[0] = static_cast<char>('0' + (valor >> 4));
  destino[1] = static_cast<char>('0' + (valor & 0x0F));
}

// Right-aligns text in n characters: shorter text is padded on the left with '0' ("123", n = 5
// gives "00123"), and longer text keeps its last n characters ("123456", n = 4 gives "3456").
// destino needs n + 1 bytes.
void alinha_com_zeros(char *destino, const char *texto, int n) {
  const int tamanho = texto != nullptr ? static_cast<int>(std::strlen(texto)) : 0;
  const int zeros = n > tamanho ? n - tamanho : 0;
  std::memset(destino, '0', static_cast<size_t>(zeros));
  if (tamanho > 0) std::memcpy(destino + zeros, texto + (tamanho > n ? tamanho - n : 0), static_cast<size_t>(n - zeros));
  destino[n] = '\0';
}

}  // namespace fpserial
