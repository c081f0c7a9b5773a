// Fuzz target: arbitrary bytes as a parameter file, read with every flag combination; each word must be a
// non-empty run of at most 300 characters without the separators of its flags, and goes through the matchers.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvargs.h"

namespace {

constexpr unsigned char kGuarda = 0x5A;

bool separa(char c, int flags) {
  return c == '\0' || (c >= '\t' && c <= '\r') || ((flags & TRATARG_LINHA_INTEIRA) == 0 && c == ' ');
}

void confere_guarda(const unsigned char *p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != kGuarda) std::abort();
  }
}

int trata(char *palavra, void *a, void *, int zero) {
  const int flags = *static_cast<int *>(a);
  const size_t n = std::strlen(palavra);
  if (zero != 0 || n == 0 || n > 300) std::abort();
  for (size_t i = 0; i < n; ++i) {
    if (separa(palavra[i], flags)) std::abort();
  }

  char texto[8 + 16];
  std::memset(texto, kGuarda, sizeof texto);
  if (TRATARG_pegou_string(texto, 8, palavra, "K=", TRATARG_MAIUSCULAS) == 1 && std::strlen(texto) >= 8) std::abort();
  confere_guarda(reinterpret_cast<unsigned char *>(texto) + 8, 16);

  unsigned char binario[3 + 16];
  std::memset(binario, kGuarda, sizeof binario);
  TRATARG_pegou_binario(binario, 3, palavra, "K=", TRATARG_MAIUSCULAS);
  confere_guarda(binario + 3, 16);

  int inteiro = 0;
  long longo = 0;
  TRATARG_pegou_int(&inteiro, palavra, "K=", TRATARG_MAIUSCULAS);
  TRATARG_pegou_long(&longo, palavra, "", 0);
  if (TRATARG_compara(palavra, palavra, TRATARG_EXATO) != palavra + n) std::abort();
  return 0;
}

// The input lives in a memory file, reached by a path as the reader needs one.
std::string caminho_do_arquivo(int &fd) {
  fd = memfd_create("args_file", 0);
  if (fd < 0) std::abort();
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int fd = -1;
  static const std::string caminho = caminho_do_arquivo(fd);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  for (int flags = 0; flags < 4; ++flags) {
    if (TRATARG_le_arquivo(flags, caminho.c_str(), "REM", trata, &flags, nullptr) != 0) std::abort();
  }
  return 0;
}
