// Small entries of the application and the field entry: the POS4000 drawer and scale, the BIOS-style key
// reading over the keyboard buffer, and the beep.
#include <cctype>
#include <cstring>

#include "periph_internal.h"
#include "pos4000.h"
#include "pvbeep.h"
#include "pvkeyboard.h"

namespace {

constexpr int kModeloPos4000 = 3;
constexpr int kMaxDigitos = 12;

// The one-byte code of a keystroke: the character, the scan code with bit 7 for an extended key, 0 for 0x0300.
uint8_t codigo(int tecla) {
    if (tecla == 0x0300) return 0;
    const int c = tecla & 0xFF;
    if (c == 0 || c == 0xE0) return static_cast<uint8_t>(((tecla >> 8) | 0x80) & 0xFF);
    return static_cast<uint8_t>(c);
}

}  // namespace

extern "C" {

int ECF9GAV_abre(int modelo) {
    if (modelo == kModeloPos4000 && ECF9POS4000_ativo != 0) {
        ECF9POS4000_abre();
        K4OpenGv(K4_GAVETA);
    }
    return 0;
}

int ECF9GAV_le(int modelo) {
    if (modelo != kModeloPos4000 || ECF9POS4000_ativo == 0) return 0;
    uint8_t status = 0;
    return K4StatGv(K4_GAVETA, &status) == 0 ? status : 0;
}

int ECF9GAV_le_temp(int modelo) { return ECF9GAV_le(modelo); }

int ECF9BAL_le(int balanca, char *texto) {
    if (texto != nullptr) texto[0] = '\0';
    if (balanca != 1 || texto == nullptr) return 1;
    ECF9POS4000_abre();
    uint8_t flag = 0;
    K4Buffer(K4_BALANCA, &flag);
    if (flag == 1) K4ClrBuf(K4_BALANCA);
    char lido[K4_TAM_LEITURA] = {};
    uint16_t info = 0;
    if (K4Read(K4_BALANCA, &info, lido) != 0) return 2;
    lido[sizeof lido - 1] = '\0';
    char digitos[kMaxDigitos + 1];
    int n = 0;
    for (const char *c = lido; *c != '\0'; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c))) continue;
        if (n == kMaxDigitos) return 2;
        digitos[n++] = *c;
    }
    digitos[n] = '\0';
    // A decimal point before the last three digits, with zeros before them when there are fewer.
    if (n > 3) {
        std::memcpy(texto, digitos, static_cast<size_t>(n - 3));
        texto[n - 3] = '.';
        std::memcpy(texto + n - 2, digitos + n - 3, 4);
    } else {
        std::strcpy(texto, "0.");
        for (int i = 0; i < 3 - n; ++i) std::strcat(texto, "0");
        std::strcat(texto, digitos);
    }
    return 0;
}

int vetec(uint8_t *tecla) {
    const int t = BIOSTEC_func01();
    if (t == BIOSTEC_SEM_TECLA) return 0;
    if (tecla != nullptr) *tecla = codigo(t);
    return 1;
}

int letec(uint8_t *tecla) {
    const int t = BIOSTEC_func00();
    if (t == BIOSTEC_SEM_TECLA) return 0;
    if (tecla != nullptr) *tecla = codigo(t);
    return 1;
}

int bip(void) { return ZBIP_bip(); }

}  // extern "C"
