// Reading PINs: the letters as a base-26 number, one DES block deciphered under the campaign's key, and the
// number's range and check digit; making them is the kit's (cifra.cpp).
#include "pvpromocode.h"

#include "pinkit.h"
#include "pvvalue.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kDigitos = 19;

void grava64(uint8_t *b, uint64_t v) {
    for (int i = 0; i < 8; ++i, v >>= 8) b[i] = static_cast<uint8_t>(v);
}

}  // namespace

extern "C" {

int PINCZ_EXTR_gera(char *saida, const char *numero, const char *chave, int flags) {
    return pvpromocode::gera_pin(saida, numero, chave, flags);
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
    const int rc = pvpromocode::des_com_chave(chave, cifrado, claro, false);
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
