// The RSA key pair handed to the vendor functions that write signed tape-memory files: a PEM private key
// whose file the start-up option "ECFBEMATECH_CHAVE_RSA=" names. The key is read at each use and wiped
// after it; neither it nor its content is ever logged or kept.
#include <strings.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bematech_internal.h"
#include "cryptokit.h"

namespace bema {

namespace {

constexpr const char kOpcao[] = "CHAVE_RSA=";
constexpr int kBitsChave = 1024;
constexpr size_t kBytesChave = kBitsChave / 8;
constexpr long kMaximoPem = 64 * 1024;

char g_arquivo_chave[256] = "";

struct LiberaBn {
  void operator()(BIGNUM *b) const { BN_clear_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, LiberaBn>;

// The whole key file as a NUL-terminated text; empty when it cannot be read.
std::vector<char> le_pem(const char *caminho) {
  std::vector<char> pem;
  FILE *f = std::fopen(caminho, "rb");
  if (f == nullptr) return pem;
  pem.resize(static_cast<size_t>(kMaximoPem) + 1);
  const size_t n = std::fread(pem.data(), 1, static_cast<size_t>(kMaximoPem), f);
  const bool ok = std::ferror(f) == 0 && n > 0 && n < static_cast<size_t>(kMaximoPem);
  std::fclose(f);
  if (!ok) {
    OPENSSL_cleanse(pem.data(), pem.size());
    pem.clear();
    return pem;
  }
  pem[n] = '\0';
  return pem;
}

// One parameter of the key as kBytesChave bytes, in uppercase hexadecimal into texto (257 bytes).
bool parametro_hex(EVP_PKEY *chave, const char *nome, char *texto) {
  BIGNUM *b = nullptr;
  if (EVP_PKEY_get_bn_param(chave, nome, &b) != 1) return false;
  Bn valor(b);
  uint8_t bytes[kBytesChave];
  if (BN_bn2binpad(valor.get(), bytes, sizeof bytes) != static_cast<int>(sizeof bytes)) return false;
  static const char digitos[] = "0123456789ABCDEF";
  for (size_t i = 0; i < sizeof bytes; ++i) {
    texto[2 * i] = digitos[bytes[i] >> 4];
    texto[2 * i + 1] = digitos[bytes[i] & 0x0F];
  }
  texto[2 * kBytesChave] = '\0';
  OPENSSL_cleanse(bytes, sizeof bytes);
  return true;
}

}  // namespace

bool trata_opcao_chave(const char *resto) {
  constexpr size_t n = sizeof kOpcao - 1;
  if (strncasecmp(resto, kOpcao, n) != 0) return false;
  const char *caminho = resto + n;
  // A path that does not fit is not cut to another file's name: the key then counts as missing.
  if (std::strlen(caminho) >= sizeof g_arquivo_chave) caminho = "";
  std::strcpy(g_arquivo_chave, caminho);
  return true;
}

ChaveRsa::ChaveRsa() {
  modulo[0] = '\0';
  expoente[0] = '\0';
}

ChaveRsa::~ChaveRsa() {
  OPENSSL_cleanse(modulo, sizeof modulo);
  OPENSSL_cleanse(expoente, sizeof expoente);
}

int ChaveRsa::carrega() {
  if (g_arquivo_chave[0] == '\0') {
    log(LOG_RESULTADO, "chave_rsa(): arquivo da chave nao configurado.");
    return FALHA_CHAVE_RSA;
  }
  std::vector<char> pem = le_pem(g_arquivo_chave);
  if (pem.empty()) {
    log(LOG_RESULTADO, "chave_rsa(%s):errno=%d.", g_arquivo_chave, errno);
    return FALHA_CHAVE_RSA;
  }
  const int r = de_pem(pem.data(), g_arquivo_chave);
  OPENSSL_cleanse(pem.data(), pem.size());
  return r;
}

int ChaveRsa::de_pem(const char *pem, const char *origem) {
  pvcripto::Chave chave = pvcripto::le_privada(pem);
  if (!chave) {
    log(LOG_RESULTADO, "chave_rsa(%s): chave RSA privada ilegivel.", origem);
    return FALHA_CHAVE_RSA;
  }
  if (EVP_PKEY_get_bits(chave.get()) != kBitsChave || !parametro_hex(chave.get(), OSSL_PKEY_PARAM_RSA_N, modulo) ||
      !parametro_hex(chave.get(), OSSL_PKEY_PARAM_RSA_D, expoente)) {
    OPENSSL_cleanse(modulo, sizeof modulo);
    OPENSSL_cleanse(expoente, sizeof expoente);
    log(LOG_RESULTADO, "chave_rsa(%s): chave de %d bits, esperada de %d.", origem, EVP_PKEY_get_bits(chave.get()),
        kBitsChave);
    return FALHA_CHAVE_RSA;
  }
  return 0;
}

}  // namespace bema
