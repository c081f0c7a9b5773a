// Making PINs: the number with its check digit as 64 bits, one DES block under the campaign's key, written in
// base 26.
#include "pinkit.h"

#include "cryptokit.h"
#include "pvpromocode.h"
#include "pvvalue.h"

#include <openssl/crypto.h>

#include <cstring>

namespace pvpromocode {
namespace {

constexpr size_t kDigitos = 19;
constexpr size_t kLetras = 14;

uint64_t le64(const uint8_t *b) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
    return v;
}

// The key's decimal text as the 8 little-endian bytes of its value, checked as a DES key schedule would.
int prepara_chave(const char *texto, uint8_t chave[8]) {
    if (texto == nullptr) return PINCZ_CHAVE_ERRO;
    _ato8(chave, texto);
    switch (pvcripto::verifica_chave(chave)) {
    case pvcripto::ChaveDes::paridade:
        return PINCZ_CHAVE_PARIDADE;
    case pvcripto::ChaveDes::fraca:
        return PINCZ_CHAVE_FRACA;
    case pvcripto::ChaveDes::boa:
        break;
    }
    return PINCZ_OK;
}

}  // namespace

// The key bytes are wiped afterwards.
int des_com_chave(const char *texto_chave, const uint8_t entrada[8], uint8_t saida[8], bool cifra) {
    uint8_t chave[8];
    int rc = prepara_chave(texto_chave, chave);
    if (rc == PINCZ_OK && !pvcripto::des_ecb(chave, entrada, saida, 1, cifra)) rc = PINCZ_CHAVE_ERRO;
    OPENSSL_cleanse(chave, sizeof chave);
    return rc;
}

int gera_pin(char *saida, const char *numero, const char *chave, int flags) {
    if (numero == nullptr || std::strlen(numero) != kDigitos) return PINCZ_NUMERO_INVALIDO;
    char digitos[kDigitos + 1];
    std::memcpy(digitos, numero, kDigitos + 1);
    if (digito_verificador(digitos, kDigitos, true) != Digito::confere) return PINCZ_NUMERO_INVALIDO;

    uint8_t claro[8], cifrado[8];
    _ato8(claro, digitos);
    const int rc = des_com_chave(chave, claro, cifrado, true);
    if (rc != PINCZ_OK) return rc;
    if (saida == nullptr) return PINCZ_OK;

    uint64_t v = le64(cifrado);
    char letras[kLetras];
    for (size_t i = kLetras; i-- > 0; v /= 26) letras[i] = static_cast<char>('A' + v % 26);
    char *p = saida;
    if (flags & PINCZ_FLAG_LETRA_TAMANHO) *p++ = static_cast<char>('A' + kLetras);
    std::memcpy(p, letras, kLetras);
    p[kLetras] = '\0';
    return PINCZ_OK;
}

}  // namespace pvpromocode
