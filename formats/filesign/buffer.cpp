// Digests and RSA signatures of memory buffers, and their check with a public key.
#include "pvfilesign.h"

#include "filesign_internal.h"

#include <algorithm>
#include <cstring>

namespace pvfilesign {
namespace {

constexpr int kMinimoBytes = 128;
constexpr int kMinimoHex = 256;

int codigo_digest(pvcripto::FalhaDigest falha, const TipoDigest &t) {
    switch (falha) {
    case pvcripto::FalhaDigest::nenhuma: return ZAD_OK;
    case pvcripto::FalhaDigest::inicio: return t.base;
    case pvcripto::FalhaDigest::atualizacao: return t.base + 1;
    case pvcripto::FalhaDigest::fim: return t.base + 2;
    }
    return t.base;
}

// The digest of a buffer, its failure logged as "falha %d no calculo MD5." (or SHA1).
int digest_de(const TipoDigest &t, const void *dados, int n, pvcripto::Digest *d) {
    const int rc = codigo_digest(pvcripto::calcula(*d, dados, static_cast<size_t>(n)), t);
    if (rc != ZAD_OK) pvassina::log_printf(canal, "falha %d no calculo %s.", rc, t.nome);
    return rc;
}

int digest_simples(int digest, void *saida, int tamanho, const void *dados, int n) {
    TipoDigest t;
    tipo_digest(digest, &t);
    const int minimo = EVP_MD_get_size(t.md);
    if (saida == nullptr || tamanho < minimo || dados == nullptr || n <= 0) return ZAD_ARGUMENTO;
    pvcripto::Digest d(t.md);
    const int rc = codigo_digest(pvcripto::calcula(d, dados, static_cast<size_t>(n)), t);
    if (rc == ZAD_OK) std::memcpy(saida, d.valor(), d.tamanho());
    return rc;
}

int assina_buffer(void *destino, int tamanho, int *comprimento, const void *dados, int n, int flags, const char *pem,
                  int digest) {
    TipoDigest t;
    const bool hex = (flags & ZAD_FLAG_HEX) != 0;
    if (destino == nullptr || comprimento == nullptr || dados == nullptr || n <= 0 || !tipo_digest(digest, &t) ||
        tamanho <= (hex ? kMinimoHex : kMinimoBytes))
        return ZAD_ARGUMENTO;
    pvcripto::Digest d(t.md);
    int rc = digest_de(t, dados, n, &d);
    std::vector<uint8_t> assinatura;
    if (rc == ZAD_OK) rc = assina_digest(t, d.valor(), d.tamanho(), flags, pem, &assinatura);
    if (rc != ZAD_OK) return rc;

    const bool invertida = (flags & ZAD_FLAG_INVERTIDA) != 0;
    // A key larger than 1024 bits makes a signature longer than the smallest destination accepted.
    if (hex) {
        const std::string texto = pvcripto::hex(assinatura.data(), assinatura.size(), invertida);
        if (texto.size() + 1 > static_cast<size_t>(tamanho)) return ZAD_ARGUMENTO;
        std::memcpy(destino, texto.c_str(), texto.size() + 1);
        *comprimento = static_cast<int>(texto.size());
    } else {
        if (assinatura.size() > static_cast<size_t>(tamanho)) return ZAD_ARGUMENTO;
        if (invertida) std::reverse(assinatura.begin(), assinatura.end());
        std::memcpy(destino, assinatura.data(), assinatura.size());
        *comprimento = static_cast<int>(assinatura.size());
    }
    return ZAD_OK;
}

int confere_buffer(const void *dados, int n, const char *pem, const void *assinatura, int tamanho_assinatura,
                   int flags, int digest) {
    TipoDigest t;
    if (dados == nullptr || n <= 0 || pem == nullptr || assinatura == nullptr || !tipo_digest(digest, &t))
        return ZAD_ARGUMENTO;
    pvcripto::Digest d(t.md);
    const int rc = digest_de(t, dados, n, &d);
    if (rc != ZAD_OK) return rc;
    const pvcripto::Chave chave = pvcripto::le_publica(pem);
    if (!chave) {
        pvassina::log_erros_openssl(canal);
        return ZAD_CHAVE;
    }
    const size_t tamanho_chave = pvcripto::tamanho(chave.get());

    std::vector<uint8_t> bytes;
    if (flags & ZAD_FLAG_HEX) {
        const auto *texto = static_cast<const char *>(assinatura);
        const size_t digitos = tamanho_assinatura > 0 ? strnlen(texto, static_cast<size_t>(tamanho_assinatura)) : 0;
        if (digitos > 2 * tamanho_chave || !pvcripto::de_hex(texto, digitos, &bytes)) return ZAD_FORMATO;
    } else {
        const auto *p = static_cast<const uint8_t *>(assinatura);
        if (tamanho_assinatura > 0) bytes.assign(p, p + tamanho_assinatura);
    }
    if (bytes.size() != tamanho_chave) return ZAD_FORMATO;
    if (flags & ZAD_FLAG_INVERTIDA) std::reverse(bytes.begin(), bytes.end());

    if (!pvcripto::confere(chave.get(), t.md, d.valor(), d.tamanho(), bytes.data(), bytes.size())) {
        pvassina::log_erros_openssl(canal);
        return ZAD_VERIFICACAO;
    }
    pvassina::log_dump(canal, "verifyOK:", 0, bytes.data(), static_cast<int>(bytes.size()));
    return ZAD_OK;
}

}  // namespace
}  // namespace pvfilesign

extern "C" {

int ZAD_004(void *saida, int tamanho, const void *dados, int n) {
    return pvfilesign::digest_simples(ZAD_DIGEST_MD5, saida, tamanho, dados, n);
}

int ZAD_009(void *saida, int tamanho, const void *dados, int n) {
    return pvfilesign::digest_simples(ZAD_DIGEST_SHA1, saida, tamanho, dados, n);
}

int ZAD_007(void *destino, int tamanho, int *comprimento, const void *dados, int n, int flags, const char *chave,
            int digest) {
    return pvfilesign::protegido([&] {
        return pvfilesign::assina_buffer(destino, tamanho, comprimento, dados, n, flags, chave, digest);
    });
}

int ZAD_012(const void *dados, int n, const char *chave_publica, const void *assinatura, int tamanho_assinatura,
            int flags, int digest) {
    return pvfilesign::protegido([&] {
        return pvfilesign::confere_buffer(dados, n, chave_publica, assinatura, tamanho_assinatura, flags, digest);
    });
}

}  // extern "C"
