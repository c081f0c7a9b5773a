// Fuzz target: any text as the content of the RSA key file of the signed tape-memory files.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bematech_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string pem(reinterpret_cast<const char *>(data), size);
  bema::ChaveRsa chave;
  const int r = chave.de_pem(pem.c_str(), "fuzz");
  if (r != 0) {
    if (r != bema::FALHA_CHAVE_RSA) std::abort();
    return 0;
  }
  // A key taken is always two texts of 256 uppercase hexadecimal digits.
  for (const char *texto : {chave.modulo, chave.expoente}) {
    if (std::strlen(texto) != 256 || std::strspn(texto, "0123456789ABCDEF") != 256) std::abort();
  }
  return 0;
}
