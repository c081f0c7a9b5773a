// What the parts of the file signer share: its log channel, the digest kinds and signing a digest.
#ifndef PV_FILESIGN_INTERNAL_H
#define PV_FILESIGN_INTERNAL_H

#include "pvfilesign.h"
#include "signkit.h"

#include <cstdint>
#include <new>
#include <vector>

namespace pvfilesign {

extern pvassina::Canal canal;

struct TipoDigest {
    const EVP_MD *md;
    const char *nome;  // as the digest is logged
    int base;          // the code of a failed start; update and end follow it
};

// MD5 or SHA-1; false for another digest number.
bool tipo_digest(int digest, TipoDigest *t);

// The result code of a copy that failed.
int codigo_copia(pvassina::Copia falha, const TipoDigest &t);

// Signs a digest with the caller's key or a fresh one and checks the signature at once: 0, or ZAD_CHAVE,
// ZAD_ASSINATURA, ZAD_VERIFICACAO.
int assina_digest(const TipoDigest &t, const uint8_t *digest, size_t n, int flags, const char *pem,
                  std::vector<uint8_t> *assinatura);

// Runs an export's work, turning a failed allocation into its result code.
template <typename F>
int protegido(F &&f) {
    try {
        return f();
    } catch (const std::bad_alloc &) {
        return ZAD_MEMORIA;
    }
}

}  // namespace pvfilesign

#endif  // PV_FILESIGN_INTERNAL_H
