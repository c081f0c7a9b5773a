// The key matchers of start-up arguments.
#include "pvargs.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pvvalue.h"

namespace {

// Only ASCII a–z change, so other bytes, such as ISO-8859-1 letters, are compared as they are.
char maiuscula(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

char *TRATARG_compara(const char *argumento, const char *chave, int flags) {
  if (argumento == nullptr || chave == nullptr) {
    return nullptr;
  }
  size_t i = 0;
  for (; chave[i] != '\0'; ++i) {
    // Only the argument is upper-cased and the key is compared as written, so under
    // TRATARG_MAIUSCULAS a key with "k" never matches.
    const char c = (flags & TRATARG_MAIUSCULAS) != 0 ? maiuscula(argumento[i]) : argumento[i];
    // An argument shorter than the key stops at its zero before any byte past it is read.
    if (argumento[i] == '\0' || c != chave[i]) {
      return nullptr;
    }
  }
  // With the key "VELOC=", "VELOC=9600" gives "9600", or null under TRATARG_EXATO; an empty key
  // matches any argument at its start.
  if ((flags & TRATARG_EXATO) != 0 && argumento[i] != '\0') {
    return nullptr;
  }
  return const_cast<char *>(argumento + i);
}

int TRATARG_pegou_string(char *destino, int tamanho, const char *argumento, const char *chave, int flags) {
  const char *valor = TRATARG_compara(argumento, chave, flags);
  if (valor == nullptr || destino == nullptr || tamanho <= 0) {
    return 0;
  }
  const size_t comprimento = std::strlen(valor);
  // The terminating zero needs room: with tamanho 8 a value of 7 characters fits and one of 8
  // gives 0.
  if (comprimento >= static_cast<size_t>(tamanho)) {
    return 0;
  }
  std::memcpy(destino, valor, comprimento + 1);
  return 1;
}

int TRATARG_pegou_long(long *out, const char *argumento, const char *chave, int flags) {
  const char *valor = TRATARG_compara(argumento, chave, flags);
  if (valor == nullptr || out == nullptr) {
    return 0;
  }
  *out = std::strtol(valor, nullptr, 10);
  return 1;
}

int TRATARG_pegou_int(int *out, const char *argumento, const char *chave, int flags) {
  long valor = 0;
  if (out == nullptr || TRATARG_pegou_long(&valor, argumento, chave, flags) == 0) {
    return 0;
  }
  // long is wider than int on 64-bit targets: keep to the int range as strtol does on 32-bit ones.
  *out = valor > INT_MAX ? INT_MAX : valor < INT_MIN ? INT_MIN : static_cast<int>(valor);
  return 1;
}

int TRATARG_pegou_binario(void *destino, int n, const char *argumento, const char *chave, int flags) {
  const char *valor = TRATARG_compara(argumento, chave, flags);
  if (valor == nullptr || destino == nullptr || n < 1 || n > 8) {
    return 0;
  }
  uint8_t numero[8];
  _ato8(numero, valor);
  // The bytes from n upward are the high bytes of the little-endian value and must be zero: with n
  // 1, the value 256 sets numero[1] and gives 0.
  for (int i = n; i < 8; ++i) {
    if (numero[i] != 0) {
      return 0;
    }
  }
  std::memcpy(destino, numero, static_cast<size_t>(n));
  return 1;
}
