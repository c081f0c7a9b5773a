// Small DES ciphers: 4 bytes in cipher feedback, and the token codec for short texts (DES ECB and Base64).
#include "pvfilesign.h"

#include "cryptokit.h"
#include "pvbase64.h"

#include <openssl/crypto.h>

#include <cstring>
#include <ctime>

namespace pvfilesign {
namespace {

// Tokens in circulation depend on these two values.
constexpr uint8_t kMarca = 0x5A;
constexpr uint8_t kEnchimento = 0xA5;
constexpr size_t kBloco = 80;
constexpr size_t kMaxTexto = 76;

// An 80-byte block that holds a text: wiped on the way out.
struct Bloco {
    uint8_t b[kBloco] = {};
    ~Bloco() { OPENSSL_cleanse(b, sizeof b); }
};

bool chave_aceita(const void *chave) {
    return pvcripto::verifica_chave(static_cast<const uint8_t *>(chave)) == pvcripto::ChaveDes::boa;
}

}  // namespace
}  // namespace pvfilesign

using namespace pvfilesign;

extern "C" {

int ZAD_013(const void *entrada, void *saida, const void *chave) {
    return pvcripto::des_cfb_4(entrada, saida, chave, true);
}

int ZAD_014(const void *entrada, void *saida, const void *chave) {
    return pvcripto::des_cfb_4(entrada, saida, chave, false);
}

int ZCRIP64_000(char *saida, int tamanho, int modo, const char *texto, const void *chave) {
    if (modo != 1 || saida == nullptr || texto == nullptr || chave == nullptr) return ZCRIP64_MODO;
    const size_t n = std::strlen(texto);
    if (n >= kMaxTexto) return ZCRIP64_TEXTO_LONGO;
    if (!chave_aceita(chave)) return ZCRIP64_CHAVE_COD;

    Bloco bloco;
    std::memset(bloco.b, kEnchimento, kBloco);
    bloco.b[0] = kMarca;
    bloco.b[1] = static_cast<uint8_t>(n);
    bloco.b[2] = 0;
    bloco.b[3] = static_cast<uint8_t>(std::time(nullptr) & 0xFF);
    std::memcpy(bloco.b + 4, texto, n);
    bloco.b[4 + n] = bloco.b[3];
    const size_t blocos = (n + 12) / 8;
    if (!pvcripto::des_ecb(static_cast<const uint8_t *>(chave), bloco.b, bloco.b, blocos, true))
        return ZCRIP64_CHAVE_COD;
    if (ZBASE64_codifica(saida, tamanho, bloco.b, static_cast<int>(blocos * 8), 0) != 0) return ZCRIP64_SAIDA_COD;
    return 0;
}

int ZCRIP64_001(char *saida, int tamanho, const char *token, int modo, const void *chave) {
    if (modo != 1 || saida == nullptr || token == nullptr || chave == nullptr) return ZCRIP64_MODO;
    Bloco bloco;
    int bytes = 0;
    if (ZBASE64_decodifica(bloco.b, static_cast<int>(kBloco), &bytes, token) != 0) return ZCRIP64_BASE64;
    if (!chave_aceita(chave)) return ZCRIP64_CHAVE_DECOD;
    const size_t blocos = (static_cast<size_t>(bytes) + 7) / 8;
    if (!pvcripto::des_ecb(static_cast<const uint8_t *>(chave), bloco.b, bloco.b, blocos, false))
        return ZCRIP64_CHAVE_DECOD;
    const size_t n = static_cast<size_t>(bloco.b[1] | bloco.b[2] << 8);
    // The check byte must lie inside what the token carried.
    if (bloco.b[0] != kMarca || n >= kMaxTexto || n + 5 > static_cast<size_t>(bytes) || bloco.b[4 + n] != bloco.b[3])
        return ZCRIP64_QUADRO;
    if (tamanho <= 0 || n >= static_cast<size_t>(tamanho)) return ZCRIP64_SAIDA_DECOD;
    std::memcpy(saida, bloco.b + 4, n);
    saida[n] = '\0';
    return 0;
}

}  // extern "C"
