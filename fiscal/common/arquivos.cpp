// Small file routines: whole-file writes and reads, appends, record lines and the report-type file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fpcomum.h"
#include "pvfpbase.h"

namespace fpcomum {

namespace {
// The result of a failed le_arquivo.
constexpr int kErroLeArquivo = 83;
}

// The file is created or truncated with mode 0777, filtered by the process umask. A short write
// counts as failure. errno is saved around close so that the logged value is the write's.
int grava_arquivo(const Driver &d, const char *caminho, const void *dados, int tamanho) {
  const int fd = ::open(caminho, O_WRONLY | O_CREAT | O_TRUNC, 0777);
  bool ok = fd >= 0;
  if (ok) {
    const ssize_t n = ::write(fd, dados, static_cast<size_t>(tamanho));
    ok = n == tamanho;
    const int erro = errno;
    if (::close(fd) != 0) ok = false;
    errno = erro;
  }
  if (!ok) {
    log(d.bit_resultado, "gr(%s,%db):errno=%d.", caminho, tamanho, errno);
    return ECFIF_ERRO_GRAVA_ARQUIVO;
  }
  return 0;
}

// One read of at most tamanho bytes, so a longer file is cut. buffer needs tamanho + 1 bytes,
// because the terminator goes at buffer[n].
int le_arquivo(const Driver &d, const char *caminho, char *buffer, int tamanho) {
  buffer[0] = '\0';
  const int fd = ::open(caminho, O_RDONLY);
  ssize_t n = -1;
  if (fd >= 0) {
    n = ::read(fd, buffer, static_cast<size_t>(tamanho));
    const int erro = errno;
    ::close(fd);
    errno = erro;
  }
  if (n < 0) {
    buffer[0] = '\0';
    log(d.bit_resultado, "le(%s,%db):errno=%d.", caminho, tamanho, errno);
    return kErroLeArquivo;
  }
  buffer[n] = '\0';
  return 0;
}

// Returns true only when every byte was written and fclose succeeded; fclose runs even after a
// short write.
bool acrescenta_em_arquivo(const char *caminho, const char *texto) {
  FILE *f = std::fopen(caminho, "ab");
  if (f == nullptr) return false;
  const size_t n = std::strlen(texto);
  const bool escrito = std::fwrite(texto, 1, n, f) == n;
  return std::fclose(f) == 0 && escrito;
}

// fim must point into registro with two bytes of room. *fim is first zeroed so the record can be
// logged, then replaced by '\n' and a new terminator. n counts from registro through the newline.
int grava_registro_atocotepe(const Driver &d, const char *tipo, const char *arquivo, char *registro, char *fim) {
  *fim = '\0';
  log(d.bit_resultado, "atocotepe(%s)[%s]", tipo, registro);
  fim[0] = '\n';
  fim[1] = '\0';
  const size_t n = static_cast<size_t>(fim + 1 - registro);
  FILE *f = std::fopen(arquivo, "ab");
  bool ok = f != nullptr;
  if (ok) {
    ok = std::fwrite(registro, 1, n, f) == n;
    const int erro = errno;
    if (std::fclose(f) != 0) ok = false;
    errno = erro;
  }
  if (!ok) {
    log(d.bit_resultado, "gr(%s,%db):errno=%d.", arquivo, static_cast<int>(n), errno);
    return ECFIF_ERRO_GRAVA_ARQUIVO;
  }
  return 0;
}

int renomeia(const Driver &d, const char *origem, const char *destino, const char *falha) {
  // A null destino fails without trying the rename and logs the falha text.
  if (destino != nullptr && std::rename(origem, destino) == 0) return 0;
  log(d.bit_resultado, "%s", falha);
  return ECFIF_ERRO_GRAVA_ARQUIVO;
}

int move_gerado(const Driver &d, int r, const char *origem, const char *destino, const char *falha) {
  // An earlier error r is returned unchanged, and the file is not moved.
  return r != 0 ? r : renomeia(d, origem, destino, falha);
}

void remove_arquivo(const char *arquivo) {
  if (arquivo != nullptr) ::unlink(arquivo);
}

void zera_saida(int *saida) {
  if (saida != nullptr) *saida = 0;
}

// Reads at most n characters, so buffer needs n + 1. It returns 0 at a newline; 2 at end of file,
// a full buffer or character 26; and 1 only for a read error. A last line without a newline
// therefore returns 2.
int le_linha_de_arquivo(FILE *arquivo, char *buffer, int n) {
  int i = 0;
  for (;;) {
    if (i >= n) {
      buffer[i] = '\0';
      return 2;
    }
    const int c = std::fgetc(arquivo);
    if (c == EOF) {
      buffer[i] = '\0';
      return std::ferror(arquivo) ? 1 : 2;
    }
    if (c == '\n') {
      buffer[i] = '\0';
      return 0;
    }
    if (c == 26) {
      buffer[i] = '\0';
      return 2;
    }
    buffer[i++] = static_cast<char>(c);
  }
}

int le_numero_de_arquivo(const char *caminho, int digitos, int32_t *numero) {
  FILE *f = std::fopen(caminho, "r");
  if (f == nullptr) return 0;
  char linha[48];
  const int r = le_linha_de_arquivo(f, linha, 47);
  std::fclose(f);
  // Unlike tipo_do_relatorio, a result of 2 is accepted, so a file without a final newline still
  // counts.
  if (r == 1) return 0;
  int n = 0;
  while (linha[n] >= '0' && linha[n] <= '9') ++n;
  // Only the leading digits count: "123abc" with digitos 6 gives 123. No leading digit, or more
  // than digitos of them, gives 0 and leaves *numero untouched.
  if (n < 1 || n > digitos) return 0;
  int32_t v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (linha[i] - '0');
  *numero = v;
  return 1;
}

int tipo_do_relatorio(int32_t *tipo, int maior_linha) {
  constexpr int kMaiorLinha = 48;
  // maior_linha is capped at 48, so reading maior_linha + 1 characters plus the terminator fits in
  // the 50-byte line.
  if (maior_linha > kMaiorLinha) maior_linha = kMaiorLinha;
  FILE *f = std::fopen("ZRELATG.TMP", "r");
  if (f == nullptr) return 0;
  char linha[kMaiorLinha + 2];
  const int r = le_linha_de_arquivo(f, linha, maior_linha + 1);
  std::fclose(f);
  // Only a line ended by a newline is accepted. "7\n" gives 7, "12\n" gives 12, and "123\n" gives
  // 0.
  if (r != 0) return 0;
  int n = 0;
  while (linha[n] >= '0' && linha[n] <= '9') ++n;
  if (n < 1 || n > 2) return 0;
  *tipo = n == 1 ? linha[0] - '0' : (linha[0] - '0') * 10 + (linha[1] - '0');
  return 1;
}

void garante_coo_inicial(const Driver &d) {
  // An existing file is left alone. Only ENOENT leads to writing a starting value; any other error
  // is just logged.
  if (::access(d.arquivo_coo, F_OK) == 0) return;
  if (errno == ENOENT) {
    log(d.bit_resultado, d.coo_inexistente, d.arquivo_coo);
    d.grava_coo_inicial(1);
  } else {
    log(d.bit_resultado, "access(%s):errno=%d.", d.arquivo_coo, errno);
  }
}

int grava_coo_inicial(const Driver &d, uint64_t coo, int incremento) {
  uint64_t valor = coo;
  for (int i = 0; i < incremento; ++i) {
    // The value is increased one step at a time and 0 is skipped on wraparound, so the maximum
    // uint64 value plus 1 gives 1. For example, coo 5 with incremento 1 writes "6". A zero or
    // negative incremento writes coo unchanged.
    if (++valor == 0) valor = 1;
  }
  char texto[24];
  std::snprintf(texto, sizeof texto, "%" PRIu64, valor);
  const int r = grava_arquivo(d, d.arquivo_coo, texto, static_cast<int>(std::strlen(texto)));
  if (r == 0) {
    log(d.bit_resultado, "gr(%s,%s).", d.arquivo_coo, texto);
  } else {
    log(d.bit_resultado, "gr(%s)=%d.", d.arquivo_coo, r);
  }
  return r;
}

int le_coo_inicial(const Driver &d, char *texto) {
  // At most 6 bytes are read, so texto needs room for 7.
  const int r = le_arquivo(d, d.arquivo_coo, texto, 6);
  if (r == 0) {
    log(d.bit_resultado, "le(%s)=\"%s\".", d.arquivo_coo, texto);
    log(d.bit_resultado, "le(%s):\"%s\".", d.arquivo_coo, texto);
  } else {
    log(d.bit_resultado, "le(%s)=%d.", d.arquivo_coo, r);
  }
  return r;
}

}  // namespace fpcomum
