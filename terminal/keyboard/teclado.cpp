// The keyboard buffer, its key sources (the local terminal through ncurses and, unless built without it, the
// remote presentations), and the BIOS-style reading and translation of key codes.
#include "pvkeyboard.h"

#include "pvconsole.h"
#ifndef PVKEYBOARD_SEM_REMOTO
#include "pvopscreen.h"
#endif

#include <curses.h>

#include <cctype>

#ifdef PVKEYBOARD_SEM_REMOTO
// These are the sources built into this library. fonte_ativa and BIOSTEC_inicializa mask
// BIOSTEC_habilitado with it, so the remote bit has no effect in the local-only build.
constexpr uint8_t kFontes = BIOSTEC_LOCAL;
#else
constexpr uint8_t kFontes = BIOSTEC_LOCAL | BIOSTEC_REMOTO;
#endif

uint8_t BIOSTEC_habilitado = kFontes;
uint8_t BIOSTEC_inicializado = 0;
uint8_t BIOSTEC_teclado_numerico = 0;
struct _win_st *NBIOSTEC_window = nullptr;

namespace {

constexpr int kAvisoCheio = 101;
constexpr int kEspera = 10;

// A ring of key codes. escrita and leitura wrap at BIOSTEC_TAMANHO_BUFFER, and quantidade tells
// full from empty when the two are equal.
struct Buffer {
    int32_t teclas[BIOSTEC_TAMANHO_BUFFER];
    int escrita;
    int leitura;
    int quantidade;
    // espera counts how many more calls of BIOSTEC_buffer_enchendo return 1 after a warning.
    int espera;
    uint8_t tipo;
};
Buffer buffer;

struct Teclado {
    int32_t tecla;
    uint8_t caracter;
};
// With BIOSTEC_teclado_numerico set, these keypad codes (scan in the high byte, digit or '.' in
// the low) become characters of their own: 0x4F31, keypad 1, gives 0xE8 rather than '1'.
constexpr Teclado kTecladoNumerico[11] = {
    {0x4F31, 0xE8}, {0x5032, 0xE9}, {0x5133, 0xEA}, {0x4B34, 0xEB}, {0x4C35, 0xEC}, {0x4D36, 0xED},
    {0x4737, 0xEE}, {0x4838, 0xEF}, {0x4939, 0xF0}, {0x5230, 0xF1}, {0x532E, 0xF2},
};

bool poe(int tecla) {
    if (buffer.quantidade >= BIOSTEC_TAMANHO_BUFFER) return false;
    buffer.teclas[buffer.escrita] = tecla;
    buffer.escrita = (buffer.escrita + 1) % BIOSTEC_TAMANHO_BUFFER;
    ++buffer.quantidade;
    return true;
}

int tira() {
    if (buffer.quantidade == 0) return BIOSTEC_SEM_TECLA;
    const int t = buffer.teclas[buffer.leitura];
    buffer.leitura = (buffer.leitura + 1) % BIOSTEC_TAMANHO_BUFFER;
    --buffer.quantidade;
    return t;
}

// Codes 0 to 255 are characters and pass unchanged. Larger ones are looked up by their low byte,
// so ncurses' KEY_DOWN 0x102 reads entry 2, which is 0x5000.
int traduz_fonte(const int32_t (&tabela)[256], int tecla) {
    if ((tecla & ~0xFF) != 0) return tabela[tecla & 0xFF];
    return tecla;
}

bool fonte_ativa(uint8_t bit) {
    return (kFontes & bit) != 0 && (BIOSTEC_habilitado & bit) != 0 && (BIOSTEC_inicializado & bit) != 0;
}

// One key of a source into the buffer; true when it was appended (a key read while the buffer is full is lost).
bool passo_local() {
    if (!fonte_ativa(BIOSTEC_LOCAL)) return false;
    const int k = NBIOSTEC_pega_tecla();
    if (k < 0) return false;
    const int t = NBIOSTEC_traduz(k);
    return t != BIOSTEC_SEM_TECLA && poe(t);
}

bool passo_remoto() {
#ifndef PVKEYBOARD_SEM_REMOTO
    if (!fonte_ativa(BIOSTEC_REMOTO)) return false;
    const int k = KBIOSTEC_pega_tecla();
    if (k < 0) return false;
    const int t = KBIOSTEC_traduz(k);
    return t != BIOSTEC_SEM_TECLA && poe(t);
#else
    return false;
#endif
}

// A poll reads the local source, then the remote one, and every key appended starts a poll of its own before
// the current one goes on. Those nested polls run here as a loop: 'pendentes' counts the polls whose remote
// step is still to come.
void drena() {
    // Worked order: local keys L1 and L2 and remote key R1 come out as L1, L2, R1. Each local key
    // adds a pending poll, a remote key restarts the local side, and each pending poll then tries
    // the remote source once more before the loop ends.
    BIOSTEC_inicializa();
    int pendentes = 0;
    bool local = true;
    for (;;) {
        if (local && passo_local()) {
            ++pendentes;
            continue;
        }
        if (passo_remoto()) {
            local = true;
            continue;
        }
        if (pendentes == 0) return;
        --pendentes;
        local = false;
    }
}

}  // namespace

extern "C" {

int BIOSTEC_inicializa(void) {
    // Bits are only ever added here. A source disabled later is stopped by fonte_ativa's check of
    // BIOSTEC_habilitado.
    BIOSTEC_inicializado |= static_cast<uint8_t>(BIOSTEC_habilitado & kFontes);
    return 0;
}

int BIOSTEC_escala_buffer(void) {
    drena();
    return 0;
}

int BIOSTEC_poe_no_buffer(int tecla) {
    // When the buffer is full this returns at once, without polling the sources.
    if (!poe(tecla)) return BIOSTEC_BUFFER_CHEIO;
    drena();
    return 0;
}

int BIOSTEC_buffer_enchendo(void) {
    // For example, at 102 keys this returns 2 and sets espera to 10; the next ten calls with 101
    // keys or fewer then return 1.
    if (buffer.quantidade > kAvisoCheio) {
        buffer.espera = kEspera;
        return 2;
    }
    if (buffer.espera > 0) {
        --buffer.espera;
        return 1;
    }
    return 0;
}

void BIOSTEC_limpa_buffer(void) {
    buffer.escrita = buffer.leitura = buffer.quantidade = buffer.espera = 0;
}

int BIOSTEC_pega_buffer(int saida[17]) {
    if (saida == nullptr) return 0;
    for (int i = 1; i <= 15; ++i) saida[i] = 0;
    int n = 0;
    while (n < 15 && buffer.quantidade > 0) saida[1 + n++] = tira();
    saida[0] = n;
    saida[16] = buffer.quantidade;
    return n;
}

// Takes a key without polling the sources, or returns BIOSTEC_SEM_TECLA when the buffer is empty.
int BIOSTEC_so_func00(void) { return tira(); }

int BIOSTEC_so_func10(void) { return BIOSTEC_so_func00(); }

// Doesn't wait: if the first poll leaves nothing buffered, it returns BIOSTEC_SEM_TECLA.
int BIOSTEC_func00(void) {
    drena();
    const int t = tira();
    drena();
    return t;
}

int BIOSTEC_func10(void) { return BIOSTEC_func00(); }

int BIOSTEC_func01(void) {
    drena();
    // This only peeks; the key stays in the buffer.
    if (buffer.quantidade > 0) return buffer.teclas[buffer.leitura];
    drena();
    return BIOSTEC_SEM_TECLA;
}

int BIOSTEC_func11(void) { return BIOSTEC_func01(); }

int BIOSTEC_tem_extensoes(void) { return 1; }

int BIOSTEC_testa(void) {
    drena();
    // tipo starts at 0 and is set to 2 on the first call.
    if (buffer.tipo == 0) buffer.tipo = 2;
    return buffer.tipo;
}

int BIOSTEC_traduz(int tecla) {
    if (tecla == BIOSTEC_SEM_TECLA) return -1;
    if (BIOSTEC_teclado_numerico != 0) {
        for (const Teclado &t : kTecladoNumerico) {
            if (t.tecla == tecla) return t.caracter;
        }
    }
    const int caracter = tecla & 0xFF;
    // A key with a character returns it. 0 and 0xE0 mean no character, so the scan code picks one
    // from BIOSTEC_tabscan: 0x4800 (up) gives 0xC8, and so does 0x48E0.
    if (caracter != 0 && caracter != 0xE0) return caracter;
    const uint8_t c = BIOSTEC_tabscan[(tecla >> 8) & 0xFF];
    return c == 0xFF ? -1 : c;
}

int BIOSTEC_letec(void) { return BIOSTEC_traduz(BIOSTEC_func00()); }

int BIOSTEC_vetec(void) {
    const int tecla = BIOSTEC_func01();
    if (tecla == BIOSTEC_SEM_TECLA) return -1;
    const int c = BIOSTEC_traduz(tecla);
    // A key with no character is removed, so the next peek sees the key behind it.
    if (c < 0) BIOSTEC_so_func00();
    return c;
}

const char *BIOSTEC_descreve(int caracter) {
    // The one-character string is shared and is overwritten by the next call for a character
    // without a table entry.
    static char um[2];
    if (caracter < 0 || caracter > 255) return "";
    if (BIOSTEC_tab_descri[caracter] != nullptr) return BIOSTEC_tab_descri[caracter];
    if (std::isprint(caracter) == 0) return "";
    um[0] = static_cast<char>(caracter);
    um[1] = '\0';
    return um;
}

int NBIOSTEC_pega_tecla(void) {
    WINDOW *w = NBIOSTEC_window != nullptr ? NBIOSTEC_window : conio_scr;
    if (w == nullptr) return -1;
    // The first read doesn't wait, so it only finds out whether a key is there. The key is then
    // pushed back and read again in the window's usual delay mode.
    nodelay(w, TRUE);
    int k = wgetch(w);
    nodelay(w, FALSE);
    if (k == ERR) return -1;
    ungetch(k);
    k = wgetch(w);
    return k == ERR ? 0 : k;
}

int NBIOSTEC_traduz(int tecla) { return traduz_fonte(NBIOSTEC_scantab, tecla); }

#ifndef PVKEYBOARD_SEM_REMOTO
int KBIOSTEC_pega_tecla(void) {
    int k = 0;
    // Returns -1 when KIGZ_ha_tecla returns 0; otherwise it returns the code KIGZ_ha_tecla stored.
    return KIGZ_ha_tecla(&k) != 0 ? k : -1;
}

int KBIOSTEC_traduz(int tecla) { return traduz_fonte(KBIOSTEC_scantab, tecla); }
#endif

}  // extern "C"
