// Keyboard stand-in: letec over a scripted keystroke queue, bip counted.
#include "pvtest_teclado.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The queue never wraps: inicio and fim only grow until TECLADO_zera, so one script holds at most
// 1024 keystrokes in total and further ones are dropped.
constexpr int kCapacidade = 1024;
constexpr int kMaxExcessos = 200;

struct Estado {
    uint16_t teclas[kCapacidade];
    int inicio;
    int fim;
    int bips;
    int tentativas;
    int excessos;
    uint8_t fuga;
};

Estado &estado() {
    static Estado e{{}, 0, 0, 0, 0, 0, 27};
    return e;
}

// The keyboard's byte for a keystroke: extended keys (character 0 or 224) give the scan code with bit 7 set,
// and the one keystroke 0x0300 gives 0.
uint8_t codigo(uint16_t tecla) {
    if (tecla == 0x0300) return 0;
    const uint8_t carac = static_cast<uint8_t>(tecla & 0xFF);
    // For example 0x4800 (character 0, scan 0x48) gives 0xC8, while 0x1C0D gives its character
    // 0x0D.
    if (carac == 0 || carac == 224) return static_cast<uint8_t>((tecla >> 8) | 0x80);
    return carac;
}

}  // namespace

extern "C" {

int letec(unsigned char *tecla) {
    Estado &e = estado();
    ++e.tentativas;
    // An exhausted script counts an excess and hands out fuga; the count is raised before the
    // comparison, so the 201st dry try aborts.
    if (e.inicio == e.fim) {
        if (++e.excessos > kMaxExcessos) {
            std::fprintf(stderr, "teclado: the script ran dry %d times; the entry never ends\n", e.excessos);
            std::abort();
        }
        *tecla = e.fuga;
        return 1;
    }
    const uint16_t t = e.teclas[e.inicio++];
    // A TECLADO_NADA entry uses up its slot but reports no key and leaves *tecla unchanged.
    if (t == TECLADO_NADA) return 0;
    *tecla = codigo(t);
    return 1;
}

int bip(void) { return ++estado().bips; }

// Rebuilds the same state estado starts with, so fuga goes back to 27 and every count to 0.
void TECLADO_zera(void) { estado() = Estado{{}, 0, 0, 0, 0, 0, 27}; }

void TECLADO_acrescenta(const uint16_t *teclas, int quantidade) {
    Estado &e = estado();
    for (int i = 0; i < quantidade && e.fim < kCapacidade; ++i) e.teclas[e.fim++] = teclas[i];
}

void TECLADO_texto(const char *texto) {
    for (; *texto != '\0'; ++texto) {
        // Going through unsigned char makes bytes above 127 keys 128 to 255 with scan byte 0, not
        // sign-extended values.
        const uint16_t t = static_cast<unsigned char>(*texto);
        TECLADO_acrescenta(&t, 1);
    }
}

void TECLADO_fuga(uint8_t tecla) { estado().fuga = tecla; }
int TECLADO_restantes(void) { return estado().fim - estado().inicio; }
int TECLADO_bips(void) { return estado().bips; }
int TECLADO_tentativas(void) { return estado().tentativas; }
int TECLADO_excessos(void) { return estado().excessos; }

}  // extern "C"
