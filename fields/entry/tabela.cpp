// The window tables, the default key tables, the key readers and the set-up calls of the windows.
#include "pventry.h"

#include "entry_internal.h"
#include "periferico.h"

namespace {

// Digit-key table that janela_padrao gives every default window. Windows keep a pointer to it
// rather than a copy, so it must live for the whole program.
constexpr uint8_t kDigitosPadrao[ZTECLAS_DIGITO] = {28, 27, 37, 47, 26, 36, 46, 25, 35, 45, 50, 60, 70, 80, 90, 100};
constexpr uint8_t kEspeciaisPadrao[ZTECLAS_ESPECIAIS] = {2, 255, 38, 255, 48, 255, 0, 10, 255, 255, 20};

// Blocks until letec reports exactly one key, calling simultaneo after each failed poll, then
// returns the byte that letec wrote.
uint8_t lida() {
    unsigned char tecla = 0;
    while (letec(&tecla) != 1) simultaneo();
    return tecla;
}

// Marked constexpr so g_inicial can be built at compile time. It sets reader _peg_tec, formatter
// Zformint and the two default key tables, and leaves the character table null.
constexpr JANELA janela_padrao(int32_t posicao, uint8_t largura) {
    return JANELA{posicao, largura, _peg_tec, 1, nullptr, Zformint, 0, kDigitosPadrao, nullptr, kEspeciaisPadrao,
                  nullptr, 255, 255, 0, 0, 0, 0, "", 0, {}, {}};
}

// The table in force until the application installs one: six windows over the whole 16-cell display.
JANELA g_inicial[6] = {janela_padrao(0, 16), janela_padrao(0, 16), janela_padrao(0, 16),
                       janela_padrao(0, 16), janela_padrao(0, 16), janela_padrao(0, 16)};
// Backing store for inicia_SINT. It has static duration because ZZjump is handed its address and
// _JAN may keep pointing at it.
JANELA g_sint[4];

template <typename F>
void cada_janela(F f) {
    // The null check sits in the loop condition, so nothing runs when no window table is
    // installed.
    for (int i = 0; i < _maxjan && _JAN != nullptr; ++i) f(_JAN[i]);
}

}  // namespace

// With _JAN on g_inicial and _maxjan at 6, calls made before any table is installed act on the six
// default windows.
JANELA *_JAN = g_inicial;
int _maxjan = 6;

void simultaneo(void) {}

int pegatecla(void) { return lida(); }

// Adding 512 puts 2 in the high byte, for example '1' (49) becomes 561 (0x0231). In motor_test,
// codes with high byte 1 end the entry and high byte 3 leaves it.
uint16_t _peg_tec(void) { return static_cast<uint16_t>(lida() + 512); }

// A tipo of 0 only queries and 4 restores the built-in reader. Any other value installs leitor,
// even a null one. The call returns the reader now in force, or null when the window number does
// not resolve.
ZLEITOR ZZentra(int janela, int tipo, ZLEITOR leitor) {
    JANELA *j = pventry::janela(janela);
    if (j == nullptr) return nullptr;
    if (tipo == 4)
        j->leitor = _peg_tec;
    else if (tipo != 0)
        j->leitor = leitor;
    return j->leitor;
}

void Zentra(int tipo, ZLEITOR leitor) {
    // A tipo of 0 would change nothing in any window, so the loop is skipped.
    if (tipo == 0) return;
    for (int i = 0; i < _maxjan; ++i) ZZentra(i, tipo, leitor);
}

void _Zjanela(int janela, int posicao, int largura) {
    if (JANELA *j = pventry::janela(janela)) {
        j->posicao = posicao;
        // The width is clamped to fit the byte field, for example 300 becomes 255 and -5 becomes
        // 0. The position is stored as given.
        j->largura = static_cast<uint8_t>(largura < 0 ? 0 : (largura > 255 ? 255 : largura));
    }
}

void _ZZsaida(int janela, int modo_saida, ZEXIBE exibe) {
    if (JANELA *j = pventry::janela(janela)) {
        j->modo_saida = static_cast<uint8_t>(modo_saida);
        // exibe is replaced even when null.
        j->exibe = exibe;
    }
}

void Zsaida(int tipo, int modo_saida) {
    // Only tipo 1 has an effect, and each window's exibe is left as it was.
    if (tipo == 1) cada_janela([&](JANELA &j) { j.modo_saida = static_cast<uint8_t>(modo_saida); });
}

void ZZnumer(int janela, const uint8_t *tabela) {
    // The table is stored by pointer, so the caller keeps ownership and must keep it alive while
    // the window uses it.
    if (JANELA *j = pventry::janela(janela)) j->teclas_digito = tabela;
}

void ZZalfa(int janela, const uint8_t *tabela) {
    if (JANELA *j = pventry::janela(janela)) j->teclas_carac = tabela;
}

void ZZespec(int janela, const uint8_t *tabela) {
    if (JANELA *j = pventry::janela(janela)) j->teclas_especiais = tabela;
}

void Znumer(const uint8_t *tabela) {
    cada_janela([&](JANELA &j) { j.teclas_digito = tabela; });
}

void Zalfa(const uint8_t *tabela) {
    cada_janela([&](JANELA &j) { j.teclas_carac = tabela; });
}

void Zespec(const uint8_t *tabela) {
    cada_janela([&](JANELA &j) { j.teclas_especiais = tabela; });
}

void inicia_SINT(void) {
    g_sint[0] = janela_padrao(0, 3);
    g_sint[1] = janela_padrao(3, 13);
    g_sint[2] = janela_padrao(3, 13);
    g_sint[3] = janela_padrao(0, 16);
    // Four windows are installed: cells 0 to 2, two windows over cells 3 to 15, and the whole
    // 16-cell display.
    ZZjump(g_sint, 4);
}
