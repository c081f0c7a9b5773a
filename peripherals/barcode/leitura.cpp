// The serial scanner's parser: plain codes with a few prefixes the scanners send before the digits, and the
// framed "08" codes with or without their XOR check.
#include <cstring>

#include "barcode_internal.h"

namespace pvbarcode {

namespace {

bool letra(uint8_t b) { return b >= 'A' && b <= 'Z'; }
bool digito(uint8_t b) { return b >= '0' && b <= '9'; }
bool qualquer(const Leitor &l) { return (l.cfg[CODBAR_CFG_FLAGS] & 0x04) != 0; }
bool nem_a_nem_b(const Leitor &l, uint8_t b) { return b != caracter_a(l) && b != caracter_b(l); }
int modo_quadro(const Leitor &l) { return l.cfg[CODBAR_CFG_QUADRO]; }
// Any port error bit since the last reinicia turns a complete code into a failure.
int com_erros(const Leitor &l) { return l.erros != 0 ? kFalha : kCodigo; }

void acrescenta_quadro(Leitor &l, uint8_t b) {
    // Keeps at most 254 bytes and always a terminator; further bytes are dropped.
    if (l.tam_quadro < kTamQuadro - 1) {
        l.quadro[l.tam_quadro++] = static_cast<char>(b);
        l.quadro[l.tam_quadro] = '\0';
    } else {
        l.quadro[kTamQuadro - 1] = '\0';
    }
}

// A frame that begins with "08" carries a code from its third character (its fourth after a letter).
void fecha_quadro(Leitor &l) {
    if (l.tam_quadro >= 2 && l.quadro[0] == '0' && l.quadro[1] == '8') {
        int inicio = 2;
        // For example, frame 08X123 gives code "123", and so does 08123. A frame that does not
        // start with 08 ends in state 5 with no result.
        if (l.tam_quadro > 2 && letra(static_cast<uint8_t>(l.quadro[2]))) inicio = 3;
        for (int i = inicio; i < l.tam_quadro; ++i) acrescenta_codigo(l, l.quadro[i]);
        l.resultado = com_erros(l);
    }
    l.estado = 5;
}

void regra_7(Leitor &l, uint8_t b) {
    // The XOR covers every frame byte, the B terminator included; in mode 5 the byte after B must
    // equal it.
    l.ou_exclusivo ^= b;
    if (b == caracter_b(l)) {
        l.quadro[l.tam_quadro] = '\0';
        if (modo_quadro(l) == 5) l.estado = 8;
        else fecha_quadro(l);
        return;
    }
    acrescenta_quadro(l, b);
    l.estado = 7;
}

void regra_6(Leitor &l, uint8_t b) {
    // A letter or digit other than A and B extends the frame; any other byte restarts the frame
    // search, and the parser stays in state 6.
    if (nem_a_nem_b(l, b) && (letra(b) || digito(b))) {
        regra_7(l, b);
        return;
    }
    reinicia(l);
    l.estado = 6;
}

void regra_0(Leitor &l, uint8_t b) {
    // Modes 4 and 5 read only frames.
    if (modo_quadro(l) == 4 || modo_quadro(l) == 5) {
        regra_6(l, b);
        return;
    }
    if (!nem_a_nem_b(l, b) || !(letra(b) || digito(b))) {
        reinicia(l);
        return;
    }
    // With flag bit 0x04 set, any letter begins the code itself; otherwise a letter acts as a
    // prefix and is not stored.
    if (qualquer(l) || digito(b)) {
        acrescenta_codigo(l, static_cast<char>(b));
        l.estado = 4;
        return;
    }
    switch (b) {
        case 'A': case 'B': case 'C': l.estado = 4; break;
        case 'D': l.estado = 3; break;
        case 'F': l.estado = 0; break;
        // With A and B other than these characters, H12345 followed by B goes to state 1, then to
        // states 2 and 4 on the digits 1 and 2, which are not stored, and ends with code "345".
        case 'H': case 'I': case 'L': case 'M': case 'N': l.estado = 1; break;
        default: reinicia(l); break;
    }
}

// The byte that broke a prefix or a code is replayed from state 0, so it can begin a new code.
void recomeca(Leitor &l, uint8_t b) {
    reinicia(l);
    regra_0(l, b);
}

}  // namespace

void acrescenta_codigo(Leitor &l, char c) {
    // A code is cut to CODBAR_TAM_CODIGO-1 characters and always stays terminated.
    if (l.tam_codigo < CODBAR_TAM_CODIGO - 1) {
        l.codigo[l.tam_codigo++] = c;
        l.codigo[l.tam_codigo] = '\0';
    } else {
        l.codigo[CODBAR_TAM_CODIGO - 1] = '\0';
    }
}

// Leaves the byte ring, the wedge captures and RTS untouched.
void reinicia(Leitor &l) {
    std::memset(l.codigo, 0, sizeof l.codigo);
    l.tam_codigo = 0;
    l.resultado = kNada;
    l.erros = 0;
    l.estado = 0;
    std::memset(l.quadro, 0, sizeof l.quadro);
    l.tam_quadro = 0;
    l.ou_exclusivo = 0;
}

void analisa(Leitor &l, uint8_t b) {
    switch (l.estado) {
        case 0: regra_0(l, b); break;
        case 1:
            if (digito(b)) l.estado = 2;
            else recomeca(l, b);
            break;
        case 2:
            if (digito(b)) l.estado = 4;
            else recomeca(l, b);
            break;
        case 3:
            if (b == '3') l.estado = 4;
            else recomeca(l, b);
            break;
        case 4:
            if (b == caracter_b(l)) {
                l.codigo[l.tam_codigo] = '\0';
                l.resultado = com_erros(l);
                l.estado = 5;
            } else if (qualquer(l) || digito(b)) {
                acrescenta_codigo(l, static_cast<char>(b));
            } else {
                recomeca(l, b);
            }
            break;
        // Once a code is finished, every byte is ignored until reinicia.
        case 5: break;
        case 6: regra_6(l, b); break;
        case 7: regra_7(l, b); break;
        case 8:
            // A check byte that differs from the XOR gives kFalha without a code.
            if (b == l.ou_exclusivo) {
                fecha_quadro(l);
            } else {
                l.resultado = kFalha;
                l.estado = 5;
            }
            break;
        default: recomeca(l, b); break;
    }
}

uint8_t caracter_a(const Leitor &l) { return l.cfg[CODBAR_CFG_A]; }
uint8_t caracter_b(const Leitor &l) { return l.cfg[CODBAR_CFG_B]; }

}  // namespace pvbarcode
