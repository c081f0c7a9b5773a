// Editing a fixed-length text on keyboards without letter keys: each character is typed as its code.
#include "pventry.h"

#include "entry_internal.h"
#include "periferico.h"

#include <cstring>

namespace {

// Byte put in place of the character under the cursor while the entry shows the buffer as its
// prompt; the character is put back right after the read.
constexpr uint8_t kMarca = 254;
constexpr int kAcoes = 7;
// Digits allowed for one typed code: 32 to 95 fit, and anything up to 999 can be typed, then
// refused with a beep.
constexpr int kMaxCodigo = 3;

// Positions in acoes: the action of an end key is the index where its code is found.
enum Acao { kGrava, kRestaura, kRestauraSegue, kJanelaDireita, kJanelaEsquerda, kCursorDireita, kCursorEsquerda };

// Fills exactly comprimento characters and the terminator, so buffer needs comprimento + 1 bytes;
// "AB" at length 4 gives "AB  ".
void restaura(char *buffer, const char *inicial, int comprimento) {
    const size_t n = inicial != nullptr ? std::strlen(inicial) : 0;
    const size_t c = static_cast<size_t>(comprimento);
    const size_t copia = n < c ? n : c;
    if (copia > 0) std::memcpy(buffer, inicial, copia);
    std::memset(buffer + copia, ' ', c - copia);
    buffer[c] = '\0';
}

// A 255 in the table ends the search, so a tecfim of 255 (entry ended without a key) never maps to
// an action.
int acao(const uint8_t *acoes, int tecla) {
    for (int i = 0; i < kAcoes && acoes[i] != 255; ++i)
        if (acoes[i] == tecla) return i;
    return -1;
}

}  // namespace

int Zalteratexto(int janela, const char *inicial, char *buffer, int comprimento, const uint8_t *acoes) {
    if (buffer == nullptr || comprimento < 1) return 0;
    restaura(buffer, inicial, comprimento);
    int cursor = 0;
    int deslocamento = 0;
    for (;;) {
        const char sob = buffer[cursor];
        buffer[cursor] = static_cast<char>(kMarca);
        const long codigo = Zint(janela, buffer + deslocamento, kMaxCodigo, acoes);
        buffer[cursor] = sob;
        // Without an action table every read falls to the default and ends the edit.
        switch (acoes != nullptr ? acao(acoes, tecfim) : -1) {
        case kGrava:
            if (codigo >= 32 && codigo <= 95) {
                buffer[cursor] = static_cast<char>(codigo);
                // At the last position the cursor stays, so further codes overwrite the last
                // character.
                if (cursor < comprimento - 1) ++cursor;
            } else {
                bip();
            }
            break;
        case kRestaura:
            restaura(buffer, inicial, comprimento);
            return 1;
        case kRestauraSegue:
            restaura(buffer, inicial, comprimento);
            cursor = 0;
            deslocamento = 0;
            break;
        case kJanelaDireita:
            // The window may start at the terminator, showing an empty prompt.
            if (deslocamento >= comprimento)
                bip();
            else
                ++deslocamento;
            break;
        case kJanelaEsquerda:
            if (deslocamento <= 0)
                bip();
            else
                --deslocamento;
            break;
        case kCursorDireita:
            if (cursor >= comprimento - 1)
                bip();
            else
                ++cursor;
            break;
        case kCursorEsquerda:
            if (cursor > 0) --cursor;
            break;
        // Any other end key keeps the edits and returns 1.
        default:
            return 1;
        }
    }
}
