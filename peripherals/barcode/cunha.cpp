// The keyboard-wedge scanners: their characters arrive among the keys, and the application offers each key.
#include "barcode_internal.h"

namespace pvbarcode {

namespace {

// The indices only grow, and each access takes them modulo 64; unsigned wraparound keeps this
// consistent, because 64 divides 2^32.
void guarda(Cunha &c, char k) { c.anel[c.escrita++ % kTamCunha] = k; }
void descarta(Cunha &c) { c.leitura = c.escrita; }
char primeiro(const Cunha &c) { return c.anel[c.leitura % kTamCunha]; }

// The stored characters up to the terminator into the code; sem_sinais leaves '!' and '?' out and tells whether
// one was there.
bool termina(Leitor &l, Cunha &c, bool sem_sinais) {
    bool sinal = false;
    // At most 64 characters are taken, the size of the ring, and a '\0' stops the copy early.
    for (int n = 0; n < kTamCunha && c.leitura != c.escrita; ++n) {
        const char k = c.anel[c.leitura++ % kTamCunha];
        if (k == '\0') break;
        if (sem_sinais && (k == '!' || k == '?')) {
            sinal = true;
            continue;
        }
        acrescenta_codigo(l, k);
    }
    c.leitura = c.escrita;
    return sinal;
}

// The terminator ends a code: a result still pending drops it; otherwise it must have begun with A.
void fim_13(Leitor &l, Cunha &c) {
    if (l.resultado != kNada) {
        descarta(c);
    } else if (primeiro(c) == static_cast<char>(caracter_a(l))) {
        ++c.leitura;
        l.resultado = termina(l, c, true) ? kFalha : kCodigo;
    } else {
        descarta(c);
        l.resultado = kFalha;
    }
}

void fim_15(Leitor &l, Cunha &c) {
    if (l.resultado != kNada) {
        descarta(c);
        return;
    }
    if (c.comecou_com_a) {
        if (primeiro(c) != static_cast<char>(caracter_a(l))) {
            descarta(c);
            l.resultado = kFalha;
            return;
        }
        ++c.leitura;
    }
    termina(l, c, false);
    l.resultado = kCodigo;
}

void fim_16(Leitor &l, Cunha &c) {
    if (l.resultado != kNada) {
        descarta(c);
    } else if (primeiro(c) == static_cast<char>(caracter_a(l))) {
        ++c.leitura;
        termina(l, c, false);
        l.resultado = kCodigo;
    } else {
        descarta(c);
        l.resultado = kFalha;
    }
}

}  // namespace

bool cunha(Leitor &l, int tecla) {
    // Channel 13 uses slot 0, channel 15 slot 1, and any other channel slot 2.
    const int indice = l.canal == 13 ? 0 : l.canal == 15 ? 1 : 2;
    Cunha &c = l.cunhas[indice];
    const char k = static_cast<char>(tecla);
    const char a = static_cast<char>(caracter_a(l));
    const char b = static_cast<char>(caracter_b(l));
    if (c.estado == 0) {
        switch (l.canal) {
            case 13:
                // 'L' or 'l' starts a code as though A had come, so fim_13 accepts it.
                if (k == a || k == 'c' || k == 'N' || k == 'n') guarda(c, k);
                else if (k == 'L' || k == 'l') guarda(c, a);
                else return false;
                break;
            case 15:
                // On channel 15 any key starts a capture; whether that key was A decides later
                // whether A must lead the code.
                c.comecou_com_a = k == a;
                guarda(c, k);
                break;
            default:
                if (k != a) return false;
                guarda(c, k);
                break;
        }
        // Starting a capture resets the parser, so a result from this scanner that was not yet
        // transferred is lost.
        reinicia(l);
        c.estado = 1;
        return true;
    }
    // A state other than 0 or 1 is set back to idle, and the key is not taken.
    if (c.estado != 1) {
        c.estado = 0;
        reinicia(l);
        return false;
    }
    if (k != b) {
        // On channel 13, commas are taken but not stored.
        if (!(l.canal == 13 && k == ',')) guarda(c, k);
        return true;
    }
    guarda(c, '\0');
    c.estado = 0;
    if (l.canal == 13) fim_13(l, c);
    else if (l.canal == 15) fim_15(l, c);
    else fim_16(l, c);
    return true;
}

}  // namespace pvbarcode
