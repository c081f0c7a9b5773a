// The alert and event messages: one ASCII frame of a start byte, the length, the type, the code, the fields the
// message carries and an end byte.
#include "regras.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace pvalert {

namespace {

constexpr char kInicio = 0x02;
constexpr char kFim = 0x03;
// Width of each message field, indexed by field number 1 to 15; index 0 is unused.
constexpr int kLarguras[16] = {0, 3, 12, 6, 12, 24, 32, 255, 6, 12, 12, 4, 3, 24, 24, 12};

// Every field has exactly its width: a longer text is cut to its first largura characters.
void poe(std::string &s, const std::string &texto, int largura, bool a_direita) {
    const size_t n = static_cast<size_t>(largura);
    if (texto.size() >= n) {
        s.append(texto, 0, n);
    } else if (a_direita) {
        s.append(n - texto.size(), ' ');
        s += texto;
    } else {
        s += texto;
        s.append(n - texto.size(), ' ');
    }
}

std::string numero(uint64_t v) {
    char t[24];
    std::snprintf(t, sizeof t, "%" PRIu64, v);
    return t;
}

std::string hora(const uint8_t *data) {
    char t[8];
    // Bytes 3 to 5 of data are printed as two uppercase hex digits each: 0x14 0x30 0x05 gives
    // "143005".
    std::snprintf(t, sizeof t, "%02X%02X%02X", data[3], data[4], data[5]);
    return t;
}

// Stops at the first NUL or after maximo characters, whichever comes first.
std::string texto(const char *t, size_t maximo) { return std::string(t, strnlen(t, maximo)); }

}  // namespace

void formata_valor(char *saida, const uint8_t *valor, int largura) {
    uint8_t operando[8];
    VALORMi_conv_para_operando(operando, valor);
    int64_t centavos = 0;
    std::memcpy(&centavos, operando, sizeof centavos);
    char t[32];
    // The operand's first 8 bytes are read as a signed count. A negative count prints "-" and its
    // magnitude zero-padded to largura - 1 digits, so -150 at width 12 gives "-00000000150".
    // Writing -(centavos + 1) + 1 keeps the most negative value from overflowing.
    if (centavos < 0) {
        std::snprintf(t, sizeof t, "-%0*" PRIu64, largura - 1, static_cast<uint64_t>(-(centavos + 1)) + 1);
    } else {
        // Precision 3 forces at least three digits, then blanks pad the result to largura: 5 at
        // width 12 gives nine blanks and "005".
        std::snprintf(t, sizeof t, "%*.3" PRId64, largura, centavos);
    }
    // Both formats give at least largura characters, so this copy cuts any longer text. saida
    // needs largura + 1 bytes.
    std::memcpy(saida, t, static_cast<size_t>(largura));
    saida[largura] = '\0';
}

int monta_mensagem(char *buffer, int tipo, int codigo, Campos campos, const Valores &v) {
    std::string corpo;
    char t[16];
    // Type and code as four digits each, taken modulo 10000.
    std::snprintf(t, sizeof t, "%04d%04d", tipo % 10000, codigo % 10000);
    corpo += t;
    // Fields go out in ascending field number whatever the order of the bits, and a field whose
    // bit is clear takes no space.
    for (int f = 1; f <= 15; ++f) {
        if ((campos & campo(f)) == 0) continue;
        const int w = kLarguras[f];
        char dinheiro[32];
        switch (f) {
        case 1: poe(corpo, numero(v.pdv), w, true); break;
        case 2: poe(corpo, numero(v.operador), w, true); break;
        case 3: poe(corpo, hora(v.data), w, true); break;
        case 4: poe(corpo, numero(v.cupom), w, true); break;
        case 5: poe(corpo, numero(v.item), w, true); break;
        case 6: poe(corpo, texto(v.descricao, sizeof v.descricao - 1), w, false); break;
        case 7: poe(corpo, texto(v.texto_pagamento, sizeof v.texto_pagamento - 1), w, false); break;
        // A zero quantity is sent as blanks rather than as 0.
        case 8: poe(corpo, v.quantidade == 0 ? std::string() : numero(v.quantidade), w, true); break;
        case 9:
        case 10:
            // Amounts skip poe because formata_valor already gives exactly w characters.
            formata_valor(dinheiro, f == 9 ? v.a : v.b, w);
            corpo += dinheiro;
            break;
        case 11: poe(corpo, numero(v.duracao), w, true); break;
        case 12: poe(corpo, numero(v.itens), w, true); break;
        case 13: poe(corpo, numero(v.reserva1), w, true); break;
        case 14: poe(corpo, numero(v.id_pagamento), w, true); break;
        default: poe(corpo, numero(v.reserva2), w, true); break;
        }
    }
    // STX, the body length as four digits, the body, then ETX. A message with no fields has an
    // 8-character body and 14 characters in all.
    const int n = std::snprintf(buffer, kTamMensagem, "%c%04zu%s%c", kInicio, corpo.size(), corpo.c_str(), kFim);
    // snprintf returns the length it wanted. When that reaches kTamMensagem the buffer holds
    // kTamMensagem - 1 characters, and that count is returned instead.
    return n < kTamMensagem ? n : kTamMensagem - 1;
}

}  // namespace pvalert
