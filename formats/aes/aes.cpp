// AES-128-CBC over mbed TLS's generic cipher layer: a context set up, run once and torn down at each call.
#include "pvaes.h"

#include <mbedtls/cipher.h>
#include <mbedtls/platform_util.h>

#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The context is wiped and freed on every way out.
struct Contexto {
    mbedtls_cipher_context_t ctx;
    Contexto() { mbedtls_cipher_init(&ctx); }
    ~Contexto() { mbedtls_cipher_free(&ctx); }
    Contexto(const Contexto &) = delete;
    Contexto &operator=(const Contexto &) = delete;
};

// A scratch buffer that may hold plain text: wiped before it is released.
struct Rascunho {
    std::vector<unsigned char> bytes;
    ~Rascunho() {
        if (!bytes.empty()) mbedtls_platform_zeroize(bytes.data(), bytes.size());
    }
};

int executa(void *saida, const void *entrada, int *tamanho, const void *chave, const void *iv,
            mbedtls_operation_t operacao) {
    if (tamanho == nullptr) return MBEDTLS_ERR_CIPHER_BAD_INPUT_DATA;
    const int n = *tamanho;
    *tamanho = 0;
    if (saida == nullptr || chave == nullptr || iv == nullptr || n < 0 || n > INT_MAX - 2 * ZCRIPAAA_TAM_BLOCO ||
        (entrada == nullptr && n > 0))
        return MBEDTLS_ERR_CIPHER_BAD_INPUT_DATA;

    const mbedtls_cipher_info_t *info = mbedtls_cipher_info_from_string("AES-128-CBC");
    if (info == nullptr) return MBEDTLS_ERR_CIPHER_FEATURE_UNAVAILABLE;
    Contexto c;
    int rc = mbedtls_cipher_setup(&c.ctx, info);
    if (rc == 0) rc = mbedtls_cipher_set_padding_mode(&c.ctx, MBEDTLS_PADDING_PKCS7);
    if (rc == 0)
        rc = mbedtls_cipher_setkey(&c.ctx, static_cast<const unsigned char *>(chave), ZCRIPAAA_TAM_CHAVE * 8,
                                   operacao);
    if (rc != 0) return rc;

    // The cipher may write a block beyond the input, more than the caller's buffer is sized for.
    Rascunho r;
    try {
        r.bytes.resize(static_cast<size_t>(n) + 2 * ZCRIPAAA_TAM_BLOCO);
    } catch (const std::bad_alloc &) {
        return MBEDTLS_ERR_CIPHER_ALLOC_FAILED;
    }
    static const unsigned char vazio = 0;
    size_t escritos = 0;
    rc = mbedtls_cipher_crypt(&c.ctx, static_cast<const unsigned char *>(iv), ZCRIPAAA_TAM_BLOCO,
                              n > 0 ? static_cast<const unsigned char *>(entrada) : &vazio, static_cast<size_t>(n),
                              r.bytes.data(), &escritos);
    if (rc != 0) return rc;
    std::memcpy(saida, r.bytes.data(), escritos);
    *tamanho = static_cast<int>(escritos);
    return 0;
}

}  // namespace

int ZCRIPAAA_008(void *saida, const void *entrada, int *tamanho, const void *chave, const void *iv) {
    return executa(saida, entrada, tamanho, chave, iv, MBEDTLS_ENCRYPT);
}

int ZCRIPAAA_009(void *saida, const void *entrada, int *tamanho, const void *chave, const void *iv) {
    return executa(saida, entrada, tamanho, chave, iv, MBEDTLS_DECRYPT);
}

int ZCRIPAAA_010(int n) {
    if (n < 0 || n > INT_MAX - 2 * ZCRIPAAA_TAM_BLOCO) return 0;
    return (n + ZCRIPAAA_TAM_BLOCO) / ZCRIPAAA_TAM_BLOCO * ZCRIPAAA_TAM_BLOCO;
}
