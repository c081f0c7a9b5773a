// Making and reading PINs: the number with its check digit as 64 bits, one DES block under the campaign's
// key, written in base 26.
#include "pvpromocode.h"

#include "cryptokit.h"
#include "promocode_internal.h"
#include "pvvalue.h"

#include <openssl/crypto.h>

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kDigitos = 19;
constexpr size_t kLetras = 14;

uint64_t le64(const uint8_t *b) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
    return v;
}

void grava64(uint8_t *b, uint64_t v) {
    for (int i = 0; i < 8; ++i, v >>= 8) b[i] = static_cast<uint8_t>(v);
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

// One DES block in either direction; the key bytes are wiped afterwards.
int des(const char *texto_chave, const uint8_t entrada[8], uint8_t saida[8], bool cifra) {
    uint8_t chave[8];
    int rc = prepara_chave(texto_chave, chave);
    if (rc == PINCZ_OK && !pvcripto::des_ecb(chave, entrada, saida, 1, cifra)) rc = PINCZ_CHAVE_ERRO;
    OPENSSL_cleanse(chave, sizeof chave);
    return rc;
}

}  // namespace

extern "C" {

int PINCZ_EXTR_gera(char *saida, const char *numero, const char *chave, int flags) {
    if (numero == nullptr || std::strlen(numero) != kDigitos) return PINCZ_NUMERO_INVALIDO;
    char digitos[kDigitos + 1];
    std::memcpy(digitos, numero, kDigitos + 1);
    if (pvpromocode::digito_verificador(digitos, kDigitos, true) != pvpromocode::Digito::confere)
        return PINCZ_NUMERO_INVALIDO;

    uint8_t claro[8], cifrado[8];
    _ato8(claro, digitos);
    const int rc = des(chave, claro, cifrado, true);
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

int PINCZ_EXTR_extrai(char *saida, const char *pin, int ignorado, const char *chave, int flags) {
    (void)ignorado;
    if (pin == nullptr) return PINCZ_PIN_CARACTER;
    // The two leading characters are not looked at, but a shorter text has none to skip.
    for (int i = 0; i < 2 && *pin != '\0'; ++i) ++pin;
    if (flags & PINCZ_FLAG_LETRA_TAMANHO) {
        const int letra = std::toupper(static_cast<unsigned char>(*pin));
        if (letra < 'A' || letra > 'Z') return PINCZ_PIN_LETRA_TAM;
        ++pin;
        if (std::strlen(pin) != static_cast<size_t>(letra - 'A')) return PINCZ_PIN_TAMANHO;
    }
    if (*pin == '\0') return PINCZ_PIN_CARACTER;

    // Letters worth more than 64 bits would wrap around onto another PIN's value.
    uint64_t v = 0;
    for (; *pin != '\0'; ++pin) {
        const int letra = std::toupper(static_cast<unsigned char>(*pin));
        if (letra < 'A' || letra > 'Z') return PINCZ_PIN_CARACTER;
        const uint64_t d = static_cast<uint64_t>(letra - 'A');
        if (v > (UINT64_MAX - d) / 26) return PINCZ_PIN_CARACTER;
        v = v * 26 + d;
    }

    uint8_t cifrado[8], claro[8];
    grava64(cifrado, v);
    const int rc = des(chave, cifrado, claro, false);
    if (rc != PINCZ_OK) return rc;
    char texto[21];
    _8btoa(claro, texto, 20);
    if (texto[0] != '0') return PINCZ_PIN_FAIXA;
    if (pvpromocode::digito_verificador(texto + 1, kDigitos, false) != pvpromocode::Digito::confere)
        return PINCZ_PIN_DIGITO;
    if (saida != nullptr) std::memcpy(saida, texto + 1, kDigitos + 1);
    return PINCZ_OK;
}

}  // extern "C"
