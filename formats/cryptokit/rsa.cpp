// RSA keys from PEM text or made fresh, PKCS#1 v1.5 signatures of digests, raw RSA blocks, digests and
// hexadecimal text, all through OpenSSL's EVP interface.
#include "cryptokit.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstring>

namespace pvcripto {
namespace {

struct LiberaBio {
    void operator()(BIO *b) const { BIO_free(b); }
};
struct LiberaPkeyCtx {
    void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); }
};
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, LiberaPkeyCtx>;

// A key protected by a pass phrase is refused instead of asking for one on the terminal.
int sem_senha(char *, int, int, void *) { return 0; }

// Guards against an empty Chave before asking OpenSSL for its type.
bool e_rsa(const Chave &k) { return k && EVP_PKEY_is_a(k.get(), "RSA") == 1; }

// One EVP_PKEY operation of kind op on a key, with a padding mode and, optionally, a signature digest.
PkeyCtx prepara(EVP_PKEY *chave, int (*inicia)(EVP_PKEY_CTX *), int padding, const EVP_MD *md) {
    // Allocates a context for the key, runs the given init, then sets the padding and, when md is
    // given, the digest. Any failing step returns null, and the unique_ptr frees what was made.
    PkeyCtx ctx(EVP_PKEY_CTX_new(chave, nullptr));
    if (!ctx || inicia(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), padding) != 1) return nullptr;
    if (md != nullptr && EVP_PKEY_CTX_set_signature_md(ctx.get(), md) != 1) return nullptr;
    return ctx;
}

// Thin wrappers, so that prepara can take a single init function type for all five kinds of
// operation.
int inicia_sign(EVP_PKEY_CTX *c) { return EVP_PKEY_sign_init(c); }
int inicia_verify(EVP_PKEY_CTX *c) { return EVP_PKEY_verify_init(c); }
int inicia_recover(EVP_PKEY_CTX *c) { return EVP_PKEY_verify_recover_init(c); }
int inicia_encrypt(EVP_PKEY_CTX *c) { return EVP_PKEY_encrypt_init(c); }
int inicia_decrypt(EVP_PKEY_CTX *c) { return EVP_PKEY_decrypt_init(c); }

using Operacao = int (*)(EVP_PKEY_CTX *, unsigned char *, size_t *, const unsigned char *, size_t);

// Uses OpenSSL's two-call pattern. The first call, with a null output, learns the largest size.
// The second writes into a buffer of that size. The vector is then trimmed to the length actually
// written, which can be shorter, as after a decryption.
bool produz(EVP_PKEY_CTX *ctx, Operacao op, const uint8_t *entrada, size_t n, std::vector<uint8_t> *saida) {
    size_t tam = 0;
    if (op(ctx, nullptr, &tam, entrada, n) != 1) return false;
    saida->assign(tam, 0);
    if (op(ctx, saida->data(), &tam, entrada, n) != 1) return false;
    saida->resize(tam);
    return true;
}

}  // namespace

// ctx_ may be null if allocation failed. Only inicia checks for that, so inicia must run before
// atualiza and termina, which is the order calcula keeps.
Digest::Digest(const EVP_MD *md) : md_(md), ctx_(EVP_MD_CTX_new()) {}

Digest::~Digest() { EVP_MD_CTX_free(ctx_); }

bool Digest::inicia() { return ctx_ != nullptr && EVP_DigestInit_ex(ctx_, md_, nullptr) == 1; }

bool Digest::atualiza(const void *dados, size_t n) { return EVP_DigestUpdate(ctx_, dados, n) == 1; }

// tamanho_ changes only when the digest was finished successfully.
bool Digest::termina() {
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx_, valor_, &n) != 1) return false;
    tamanho_ = n;
    return true;
}

// Returns the first stage that failed, and does not run the stages after it.
FalhaDigest calcula(Digest &d, const void *dados, size_t n) {
    if (!d.inicia()) return FalhaDigest::inicio;
    if (!d.atualiza(dados, n)) return FalhaDigest::atualizacao;
    if (!d.termina()) return FalhaDigest::fim;
    return FalhaDigest::nenhuma;
}

// A length of -1 makes the memory BIO take strlen of the text. sem_senha makes an encrypted key
// fail instead of prompting. A key that is not RSA is freed when the empty Chave is returned.
Chave le_privada(const char *pem) {
    if (pem == nullptr) return nullptr;
    std::unique_ptr<BIO, LiberaBio> bio(BIO_new_mem_buf(pem, -1));
    if (!bio) return nullptr;
    Chave k(PEM_read_bio_PrivateKey(bio.get(), nullptr, sem_senha, nullptr));
    return e_rsa(k) ? std::move(k) : nullptr;
}

// The decoder accepts only PEM-encoded RSA public keys. Its result is not checked directly: k is
// the only output, it starts null, and e_rsa turns a failed decode into an empty Chave.
Chave le_publica(const char *pem) {
    if (pem == nullptr) return nullptr;
    EVP_PKEY *k = nullptr;
    OSSL_DECODER_CTX *dctx = OSSL_DECODER_CTX_new_for_pkey(&k, "PEM", nullptr, "RSA", EVP_PKEY_PUBLIC_KEY, nullptr,
                                                           nullptr);
    if (dctx == nullptr) return nullptr;
    const auto *dados = reinterpret_cast<const unsigned char *>(pem);
    size_t n = std::strlen(pem);
    OSSL_DECODER_from_data(dctx, &dados, &n);
    OSSL_DECODER_CTX_free(dctx);
    Chave chave(k);
    return e_rsa(chave) ? std::move(chave) : nullptr;
}

// Generation failure gives an empty Chave.
Chave gera(unsigned bits) { return Chave(EVP_RSA_gen(bits)); }

// A non-positive size from OpenSSL becomes 0. For a 2048-bit key the result is 256.
size_t tamanho(EVP_PKEY *chave) {
    const int n = EVP_PKEY_get_size(chave);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// The digest arrives already computed. The md set on the context names its algorithm for the
// PKCS#1 v1.5 encoding.
bool assina(EVP_PKEY *chave, const EVP_MD *md, const uint8_t *digest, size_t n, std::vector<uint8_t> *assinatura) {
    PkeyCtx ctx = prepara(chave, inicia_sign, RSA_PKCS1_PADDING, md);
    return ctx && produz(ctx.get(), EVP_PKEY_sign, digest, n, assinatura);
}

bool confere(EVP_PKEY *chave, const EVP_MD *md, const uint8_t *digest, size_t n, const uint8_t *assinatura,
             size_t tamanho) {
    PkeyCtx ctx = prepara(chave, inicia_verify, RSA_PKCS1_PADDING, md);
    // Only a return of 1 counts as a match. Both 0 and a negative error code give false.
    return ctx && EVP_PKEY_verify(ctx.get(), assinatura, tamanho, digest, n) == 1;
}

// With no padding the block must be exactly as long as the modulus, for example 256 bytes for a
// 2048-bit key. publica selects public-key encryption; otherwise a private-key sign performs the
// raw private operation.
bool cifra_bloco(EVP_PKEY *chave, bool publica, const uint8_t *bloco, size_t n, std::vector<uint8_t> *saida) {
    PkeyCtx ctx = prepara(chave, publica ? inicia_encrypt : inicia_sign, RSA_NO_PADDING, nullptr);
    return ctx && produz(ctx.get(), publica ? EVP_PKEY_encrypt : EVP_PKEY_sign, bloco, n, saida);
}

// This reverses cifra_bloco. verify_recover with the public half undoes a private-half block, and
// decrypt with the private half undoes a public-half block.
bool decifra_bloco(EVP_PKEY *chave, bool publica, const uint8_t *bloco, size_t n, std::vector<uint8_t> *saida) {
    PkeyCtx ctx = prepara(chave, publica ? inicia_recover : inicia_decrypt, RSA_NO_PADDING, nullptr);
    return ctx && produz(ctx.get(), publica ? EVP_PKEY_verify_recover : EVP_PKEY_decrypt, bloco, n, saida);
}

int prepara_openssl() {
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_ADD_ALL_CIPHERS |
                            OPENSSL_INIT_ADD_ALL_DIGESTS,
                        nullptr);
    // Reads up to 1024 bytes from the device. A negative result from OpenSSL is reported as 0.
    const int n = RAND_load_file("/dev/urandom", 1024);
    return n > 0 ? n : 0;
}

// Digits are uppercase. For example, bytes {0x0A, 0xFF} give "0AFF", or "FF0A" when invertido.
std::string hex(const uint8_t *dados, size_t n, bool invertido) {
    static const char digitos[] = "0123456789ABCDEF";
    std::string s(2 * n, '0');
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = dados[invertido ? n - 1 - i : i];
        s[2 * i] = digitos[b >> 4];
        s[2 * i + 1] = digitos[b & 15];
    }
    return s;
}

// An odd n is refused before bytes is touched, and n = 0 gives an empty vector and true. For
// example, "a0F1" becomes {0xA0, 0xF1}. On a bad digit, bytes keeps the pairs already decoded.
bool de_hex(const char *texto, size_t n, std::vector<uint8_t> *bytes) {
    if (n % 2 != 0) return false;
    bytes->clear();
    for (size_t i = 0; i < n; i += 2) {
        const int alto = OPENSSL_hexchar2int(static_cast<unsigned char>(texto[i]));
        const int baixo = OPENSSL_hexchar2int(static_cast<unsigned char>(texto[i + 1]));
        if (alto < 0 || baixo < 0) return false;
        bytes->push_back(static_cast<uint8_t>(alto << 4 | baixo));
    }
    return true;
}

}  // namespace pvcripto
