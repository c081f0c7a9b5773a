// OpenSSL pieces shared by the cipher and signing libraries: DES blocks and 4-byte CFB, RSA keys, signatures,
// raw RSA blocks, digests and hexadecimal text. Internal: every library links its own hidden copy.
#ifndef PV_CRYPTOKIT_H
#define PV_CRYPTOKIT_H

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pvcripto {

// ---- DES ------------------------------------------------------------------------------------------------------

constexpr size_t kBlocoDes = 8;

// What a checked key schedule says of a key.
enum class ChaveDes { boa, paridade, fraca };

// Sets each byte of the key to odd parity.
void paridade_impar(uint8_t chave[kBlocoDes]);
// Odd parity first, then the weak and semi-weak keys.
ChaveDes verifica_chave(const uint8_t chave[kBlocoDes]);

// Each 8-byte block on its own (ECB, no padding). False when the cipher is not available.
bool des_ecb(const uint8_t chave[kBlocoDes], const uint8_t *entrada, uint8_t *saida, size_t blocos, bool cifra);

// Exactly 4 bytes in 64-bit cipher feedback: the key is set to odd parity, not checked, and the same 8 bytes
// serve as the initialisation vector. Returns 1 when done, 0 when the cipher is not available.
int des_cfb_4(const void *entrada, void *saida, const void *chave, bool cifra);

// ---- Digests ----------------------------------------------------------------------------------------------------

// Where a digest failed, so that each library can give its own code.
enum class FalhaDigest { nenhuma, inicio, atualizacao, fim };

class Digest {
public:
    explicit Digest(const EVP_MD *md);
    ~Digest();
    Digest(const Digest &) = delete;
    Digest &operator=(const Digest &) = delete;
    bool inicia();
    bool atualiza(const void *dados, size_t n);
    bool termina();
    const uint8_t *valor() const { return valor_; }
    size_t tamanho() const { return tamanho_; }

private:
    const EVP_MD *md_;
    EVP_MD_CTX *ctx_;
    uint8_t valor_[EVP_MAX_MD_SIZE] = {};
    size_t tamanho_ = 0;
};

// The whole digest of a buffer in one go.
FalhaDigest calcula(Digest &d, const void *dados, size_t n);

// ---- RSA --------------------------------------------------------------------------------------------------------

struct LiberaChave {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
using Chave = std::unique_ptr<EVP_PKEY, LiberaChave>;

// An RSA private key from a NUL-terminated PEM text (never prompting for a pass phrase); empty when it
// cannot be read or is no RSA key.
Chave le_privada(const char *pem);
// An RSA public key from PEM text ("PUBLIC KEY" or "RSA PUBLIC KEY").
Chave le_publica(const char *pem);
// A fresh key of the given size with public exponent 65537.
Chave gera(unsigned bits);
// The modulus size in bytes.
size_t tamanho(EVP_PKEY *chave);

// PKCS#1 v1.5 signature of a digest made by md, and its check.
bool assina(EVP_PKEY *chave, const EVP_MD *md, const uint8_t *digest, size_t n, std::vector<uint8_t> *assinatura);
bool confere(EVP_PKEY *chave, const EVP_MD *md, const uint8_t *digest, size_t n, const uint8_t *assinatura,
             size_t tamanho);

// Raw RSA (no padding) of a block as long as the modulus: with the private half (or, with publica, the public
// half) and the reverse operation with the other half.
bool cifra_bloco(EVP_PKEY *chave, bool publica, const uint8_t *bloco, size_t n, std::vector<uint8_t> *saida);
bool decifra_bloco(EVP_PKEY *chave, bool publica, const uint8_t *bloco, size_t n, std::vector<uint8_t> *saida);

// Prepares OpenSSL's error texts and algorithms and feeds its random generator from "/dev/urandom";
// returns the bytes taken.
int prepara_openssl();

// Hands each queued OpenSSL error text to a callback, oldest first, and empties the queue.
template <typename F>
void erros(F &&f);

// ---- Text -------------------------------------------------------------------------------------------------------

// "%02X" per byte, last byte first when invertido.
std::string hex(const uint8_t *dados, size_t n, bool invertido);
// Pairs of hexadecimal digits (either case) to bytes; false on an odd count or a non-digit.
bool de_hex(const char *texto, size_t n, std::vector<uint8_t> *bytes);

}  // namespace pvcripto

#include <openssl/err.h>

template <typename F>
void pvcripto::erros(F &&f) {
    char texto[256];
    for (unsigned long e = ERR_get_error(); e != 0; e = ERR_get_error()) {
        ERR_error_string_n(e, texto, sizeof texto);
        f(static_cast<const char *>(texto));
    }
}

#endif  // PV_CRYPTOKIT_H
