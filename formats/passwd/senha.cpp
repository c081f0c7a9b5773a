// The password codec: 4 bytes in DES cipher feedback, and the framed block form in DES ECB.
#include "pvpasswd.h"

#include "cryptokit.h"

#include <openssl/crypto.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <memory>

namespace {

// Frame marks and filler; stored secrets depend on them, so they never change.
constexpr uint8_t kInicio = 0x02;
// kFim follows the data at offset 3 + n, and kEnchimento fills the rest up to the last block
// boundary.
constexpr uint8_t kFim = 0x03;
constexpr uint8_t kEnchimento = 0x00;

// A buffer that may hold a secret: wiped before it is released.
struct Segredo {
    std::unique_ptr<uint8_t[]> bytes;
    size_t tamanho = 0;
    // Wipes the full buffer in the destructor body, before the unique_ptr member frees it.
    ~Segredo() {
        if (bytes) OPENSSL_cleanse(bytes.get(), tamanho);
    }
    // Fills every byte with valor; on no memory it returns false and tamanho stays as it was.
    bool aloca(size_t n, uint8_t valor) {
        bytes.reset(new (std::nothrow) uint8_t[n]);
        if (!bytes) return false;
        tamanho = n;
        std::memset(bytes.get(), valor, n);
        return true;
    }
};

bool chave_aceita(const void *chave) {
    return chave != nullptr && pvcripto::verifica_chave(static_cast<const uint8_t *>(chave)) == pvcripto::ChaveDes::boa;
}

}  // namespace

extern "C" {

const char ZSNH_texto_id_versao[] = "ZSNH 1.2.1";

const char *ZSNH_versao_da_biblioteca(void) { return ZSNH_texto_id_versao; }

int ZSNH_001(const void *entrada, void *saida, const void *chave) {
    return pvcripto::des_cfb_4(entrada, saida, chave, true);
}

int ZSNH_002(const void *entrada, void *saida, const void *chave) {
    return pvcripto::des_cfb_4(entrada, saida, chave, false);
}

// The frame is 3 header bytes, the data and an end mark, rounded up to 8: n = 5 gives 16, n = 0
// gives 8.
int ZSNH_007(int n) {
    if (n < 0) n = 0;
    if (n > INT_MAX - 11) n = INT_MAX - 11;
    return (n + 11) / 8 * 8;
}

int ZSNH_005(const void *dados, int n, void *saida, const void *chave) {
    if (n < 0 || n > ZSNH_MAX_DADOS || (dados == nullptr && n > 0) || saida == nullptr || !chave_aceita(chave))
        return 0;
    Segredo quadro;
    const size_t tamanho = static_cast<size_t>(ZSNH_007(n));
    if (!quadro.aloca(tamanho, kEnchimento)) return 0;
    uint8_t *q = quadro.bytes.get();
    q[0] = kInicio;
    // Length stored low byte first; ZSNH_MAX_DADOS keeps it within these two bytes.
    q[1] = static_cast<uint8_t>(n & 0xFF);
    q[2] = static_cast<uint8_t>(n >> 8);
    if (n > 0) std::memcpy(q + 3, dados, static_cast<size_t>(n));
    q[3 + n] = kFim;
    return pvcripto::des_ecb(static_cast<const uint8_t *>(chave), q, static_cast<uint8_t *>(saida),
                             tamanho / pvcripto::kBlocoDes, true)
               ? 1
               : 0;
}

int ZSNH_006(const void *entrada, int tamanho, void *saida, int *n, const void *chave) {
    if (entrada == nullptr || tamanho <= 0 || tamanho % 8 != 0 || !chave_aceita(chave)) return 0;
    Segredo quadro;
    if (!quadro.aloca(static_cast<size_t>(tamanho), 0)) return 0;
    uint8_t *q = quadro.bytes.get();
    if (!pvcripto::des_ecb(static_cast<const uint8_t *>(chave), static_cast<const uint8_t *>(entrada), q,
                           static_cast<size_t>(tamanho) / pvcripto::kBlocoDes, false))
        return 0;
    // The length is decoded before it is trusted: dados + 4 <= tamanho keeps q[3 + dados] inside
    // the buffer, and a wrong key or damaged data fails the start mark, the length or the end
    // mark.
    const int dados = q[1] | q[2] << 8;
    if (q[0] != kInicio || dados + 4 > tamanho || q[3 + dados] != kFim) return 0;
    if (saida != nullptr && dados > 0) std::memcpy(saida, q + 3, static_cast<size_t>(dados));
    if (n != nullptr) *n = dados;
    return 1;
}

}  // extern "C"
