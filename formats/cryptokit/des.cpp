// DES through EVP, from OpenSSL's legacy provider in a library context of our own, made at the first use:
// the application's own OpenSSL setup is left as it is, and no configuration file is needed.
#include "cryptokit.h"

#include <openssl/provider.h>

#include <cstring>

namespace pvcripto {
namespace {

// The context and the two fetched ciphers. Any of them stays null when setup stopped partway, and
// executa then refuses the call.
struct Legado {
    OSSL_LIB_CTX *ctx = nullptr;
    EVP_CIPHER *ecb = nullptr;
    EVP_CIPHER *cfb = nullptr;
};

// Made once per process and kept to its end: ciphers fetched from it stay valid for every later call.
const Legado &legado() {
    // A function-local static is built once, even with several threads. Both providers must load
    // before any cipher is fetched. On a failure the nulls are kept and never retried, so every
    // later DES call fails the same way.
    static const Legado l = [] {
        Legado r;
        r.ctx = OSSL_LIB_CTX_new();
        if (r.ctx == nullptr) return r;
        if (OSSL_PROVIDER_load(r.ctx, "legacy") == nullptr || OSSL_PROVIDER_load(r.ctx, "default") == nullptr)
            return r;
        r.ecb = EVP_CIPHER_fetch(r.ctx, "DES-ECB", nullptr);
        r.cfb = EVP_CIPHER_fetch(r.ctx, "DES-CFB", nullptr);
        return r;
    }();
    return l;
}

struct LiberaCtx {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};

// Runs one whole operation with padding turned off, so the output is exactly as long as the input.
// Lengths above INT32_MAX are refused because EVP_CipherUpdate takes an int. Success requires all
// n bytes written. For example, des_ecb with 3 blocks passes n = 24.
bool executa(const EVP_CIPHER *cifra, const uint8_t *chave, const uint8_t *iv, const uint8_t *entrada, uint8_t *saida,
             size_t n, bool cifrar) {
    if (cifra == nullptr || n > static_cast<size_t>(INT32_MAX)) return false;
    std::unique_ptr<EVP_CIPHER_CTX, LiberaCtx> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), cifra, chave, iv, cifrar ? 1 : 0, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return false;
    int escritos = 0, finais = 0;
    if (EVP_CipherUpdate(ctx.get(), saida, &escritos, entrada, static_cast<int>(n)) != 1) return false;
    if (EVP_CipherFinal_ex(ctx.get(), saida + escritos, &finais) != 1) return false;
    return static_cast<size_t>(escritos + finais) == n;
}

// The weak and semi-weak keys, which a checked schedule refuses.
constexpr uint8_t kFracas[16][kBlocoDes] = {
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
    {0x1F, 0x1F, 0x1F, 0x1F, 0x0E, 0x0E, 0x0E, 0x0E}, {0xE0, 0xE0, 0xE0, 0xE0, 0xF1, 0xF1, 0xF1, 0xF1},
    {0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE}, {0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01},
    {0x1F, 0xE0, 0x1F, 0xE0, 0x0E, 0xF1, 0x0E, 0xF1}, {0xE0, 0x1F, 0xE0, 0x1F, 0xF1, 0x0E, 0xF1, 0x0E},
    {0x01, 0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1}, {0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1, 0x01},
    {0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E, 0xFE}, {0xFE, 0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E},
    {0x01, 0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E}, {0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E, 0x01},
    {0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1, 0xFE}, {0xFE, 0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1},
};

// Counts the ones in bits 1 to 7 and sets bit 0 so that the byte's total is odd. For example, 0x00
// becomes 0x01, while 0xFE, with seven ones, stays 0xFE.
uint8_t com_paridade_impar(uint8_t b) {
    uint8_t uns = 0;
    for (int i = 1; i < 8; ++i) uns = static_cast<uint8_t>(uns + ((b >> i) & 1));
    return static_cast<uint8_t>((b & 0xFE) | ((uns & 1) ? 0 : 1));
}

}  // namespace

void paridade_impar(uint8_t chave[kBlocoDes]) {
    for (size_t i = 0; i < kBlocoDes; ++i) chave[i] = com_paridade_impar(chave[i]);
}

// Parity is checked first. Every entry of kFracas already has odd parity, so a key that matches
// one of them is reported as fraca only when its parity is right.
ChaveDes verifica_chave(const uint8_t chave[kBlocoDes]) {
    for (size_t i = 0; i < kBlocoDes; ++i)
        if (chave[i] != com_paridade_impar(chave[i])) return ChaveDes::paridade;
    for (const auto &fraca : kFracas)
        if (std::memcmp(fraca, chave, kBlocoDes) == 0) return ChaveDes::fraca;
    return ChaveDes::boa;
}

// ECB takes no initialisation vector, and the byte count is blocos times 8.
bool des_ecb(const uint8_t chave[kBlocoDes], const uint8_t *entrada, uint8_t *saida, size_t blocos, bool cifra) {
    return executa(legado().ecb, chave, nullptr, entrada, saida, blocos * kBlocoDes, cifra);
}

// Works on a local copy, so the caller's key is not changed by the parity step, and wipes that
// copy afterwards. The result goes through a local buffer, so saida is written only on success.
int des_cfb_4(const void *entrada, void *saida, const void *chave, bool cifra) {
    if (entrada == nullptr || saida == nullptr || chave == nullptr) return 0;
    uint8_t k[kBlocoDes];
    std::memcpy(k, chave, kBlocoDes);
    paridade_impar(k);
    uint8_t resultado[4];
    const bool ok = executa(legado().cfb, k, k, static_cast<const uint8_t *>(entrada), resultado, 4, cifra);
    OPENSSL_cleanse(k, sizeof k);
    if (!ok) return 0;
    std::memcpy(saida, resultado, 4);
    return 1;
}

}  // namespace pvcripto
