// WebSocket text frames carry UTF-8; the system's texts are ISO-8859-1: the channel converts both ways.
#include "wsjson_internal.h"

namespace pvwsjson {

namespace {

// Maps a lead byte to the number of continuation bytes that must follow it. 0xC0, 0xC1 and
// anything from 0xF5 up give -1, so they never open a sequence.
int continuacoes(uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return 1;
    if (b >= 0xE0 && b <= 0xEF) return 2;
    if (b >= 0xF0 && b <= 0xF4) return 3;
    return -1;
}

// Writes the held lead and continuation bytes out unchanged and clears the pending state, so a
// broken sequence loses no bytes.
void devolve_pendente(Utf8Pendente *p, std::string *saida) {
    saida->append(reinterpret_cast<const char *>(p->bytes), p->n);
    p->n = 0;
    p->faltam = 0;
}

// The lead byte's mask depends on how many bytes are held. One held byte is a two-byte sequence (5
// bits), two held is three-byte (4 bits), three held is four-byte (3 bits). Each continuation then
// adds 6 bits. Example: C3 A9 gives (0x03<<6)|0x29 = 0xE9. E2 82 AC gives 0x20AC, which is above
// 0xFF, so it becomes '?'.
void fecha_sequencia(Utf8Pendente *p, uint8_t ultimo, std::string *saida) {
    uint32_t cp = p->bytes[0] & (p->n == 1 ? 0x1F : p->n == 2 ? 0x0F : 0x07);
    for (int i = 1; i < p->n; ++i) cp = (cp << 6) | (p->bytes[i] & 0x3F);
    cp = (cp << 6) | (ultimo & 0x3F);
    saida->push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
    p->n = 0;
    p->faltam = 0;
}

}  // namespace

// The state in p carries across calls, so a sequence split between two received pieces is still
// decoded as one character.
void utf8_para_latin1(Utf8Pendente *p, const uint8_t *bytes, int tam, bool fim_da_mensagem, std::string *saida) {
    saida->reserve(saida->size() + static_cast<size_t>(tam));
    for (int i = 0; i < tam; ++i) {
        const uint8_t b = bytes[i];
        if (p->faltam > 0) {
            if ((b & 0xC0) == 0x80) {
                if (p->faltam == 1) {
                    fecha_sequencia(p, b, saida);
                } else {
                    p->bytes[p->n++] = b;
                    --p->faltam;
                }
                continue;
            }
            // Not UTF-8 after all: the bytes stand for themselves.
            devolve_pendente(p, saida);
        }
        if (b < 0x80) {
            saida->push_back(static_cast<char>(b));
            continue;
        }
        const int k = continuacoes(b);
        if (k < 0) {
            saida->push_back(static_cast<char>(b));
            continue;
        }
        // bytes[3] is enough because the last continuation byte is never stored. It goes straight
        // to fecha_sequencia.
        p->bytes[0] = b;
        p->n = 1;
        p->faltam = static_cast<uint8_t>(k);
    }
    // Without fim_da_mensagem, an unfinished sequence stays pending for the next piece.
    if (fim_da_mensagem && p->faltam > 0) devolve_pendente(p, saida);
}

void latin1_para_utf8(const uint8_t *bytes, int tam, std::string *saida) {
    saida->reserve(saida->size() + static_cast<size_t>(tam) + 8);
    for (int i = 0; i < tam; ++i) {
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            saida->push_back(static_cast<char>(b));
        } else {
            // Every byte from 0x80 up becomes two bytes. Example: 0xE9 becomes C3 A9.
            saida->push_back(static_cast<char>(0xC0 | (b >> 6)));
            saida->push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
}

}  // namespace pvwsjson
