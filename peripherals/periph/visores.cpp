// Up to three logical displays, each a window of cells of the customer display image with its own text and
// cursor, and the direct line mode that writes whole physical lines instead.
#include <cstring>

#include "periph_internal.h"

namespace {

constexpr int kMaxVisores = 3;

// Only the first largura bytes of texto are used. cursor stays in [0, largura), and inicio is the
// first image cell.
struct Visor {
    char texto[pvperiph::kCelulas];
    int cursor;
    int inicio;
    int largura;  // 0: no window
};

// Texts start blank, so that a display shown before it was ever cleared puts no 0 into the image.
struct Visores {
    Visor v[kMaxVisores];
};

constexpr Visores visores_iniciais() {
    Visores r{};
    for (Visor &v : r.v) {
        for (char &c : v.texto) c = ' ';
    }
    return r;
}

Visores g_todos = visores_iniciais();
Visor (&g_visores)[kMaxVisores] = g_todos.v;
// Set by ZVIS_configura, between 0 and kMaxVisores.
int g_quantidade = 0;
// While true, displays keep their text and cursor, but only ZVIS_fisico_linha writes to the image.
bool g_fisico = false;

Visor *usavel(int d) {
    // Every entry point goes through this check, so largura is nonzero wherever the code divides
    // by it.
    if (d < 0 || d >= g_quantidade || g_visores[d].largura == 0) return nullptr;
    return &g_visores[d];
}

void mostra(const Visor &v) {
    if (g_fisico) return;
    // Unchanged cells are skipped by poe_celula, so showing the same text twice sends nothing.
    for (int k = 0; k < v.largura; ++k) pvperiph::poe_celula(v.inicio + k, v.texto[k]);
}

void poe(Visor &v, char c) {
    if (!g_fisico) pvperiph::poe_celula(v.inicio + v.cursor, c);
    v.texto[v.cursor] = c;
    // Wraps after the last cell. For example, with largura 20, cursor 19 moves to 0.
    v.cursor = (v.cursor + 1) % v.largura;
}

void escreve(Visor &v, const char *texto) {
    if (texto == nullptr) return;
    // Writes at most largura characters from the cursor on, wrapping as poe does.
    for (int i = 0; i < v.largura && texto[i] != '\0'; ++i) poe(v, texto[i]);
}

void limpa(Visor &v) {
    std::memset(v.texto, ' ', sizeof v.texto);
    v.cursor = 0;
    mostra(v);
    v.cursor = 0;
}

void mostra_todos() {
    for (int d = 0; d < g_quantidade; ++d) {
        if (Visor *v = usavel(d)) mostra(*v);
    }
}

}  // namespace

extern "C" {

int ZVIS_configura(int quantidade) {
    if (quantidade == -1) return 0;
    if (quantidade > kMaxVisores) return 1;
    // Negative counts become 0. Windows set earlier keep their cells and text.
    g_quantidade = quantidade < 0 ? 0 : quantidade;
    return 0;
}

int ZVIS_janela(int visor, int inicio, int largura) {
    if (visor < 0 || visor >= g_quantidade || inicio < 0 || inicio >= pvperiph::kCelulas) return 1;
    // No cell of a window lies beyond the image.
    const int maximo = pvperiph::kCelulas - inicio;
    Visor &v = g_visores[visor];
    v.inicio = inicio;
    v.largura = largura < 0 ? 0 : largura > maximo ? maximo : largura;
    // A width of 0 disables the display and leaves the cursor alone. The text is not redrawn here.
    if (v.largura > 0) v.cursor %= v.largura;
    return 0;
}

int ZVIS_cldsp(int visor) {
    if (Visor *v = usavel(visor)) limpa(*v);
    return 0;
}

int ZVIS_inidsp(void) {
    for (int d = 0; d < g_quantidade; ++d) {
        if (Visor *v = usavel(d)) limpa(*v);
    }
    ZVIS_flush();
    return 0;
}

int ZVIS_poscur(int visor, unsigned posicao) {
    Visor *v = usavel(visor);
    if (v == nullptr) return 0;
    // For example, position 25 with width 20 puts the cursor at 5, which is returned. An unusable
    // display returns 0.
    v->cursor = static_cast<int>(posicao % static_cast<unsigned>(v->largura));
    return v->cursor;
}

int ZVIS_poedisp(int visor, int caracter) {
    if (Visor *v = usavel(visor)) poe(*v, static_cast<char>(caracter));
    return 0;
}

int ZVIS_mensa(int visor, const char *texto) {
    if (Visor *v = usavel(visor)) escreve(*v, texto);
    return 0;
}

int ZVIS_melim(int visor, const char *texto) {
    if (Visor *v = usavel(visor)) {
        limpa(*v);
        escreve(*v, texto);
    }
    return 0;
}

int ZVIS_ledisp(int visor) {
    Visor *v = usavel(visor);
    if (v == nullptr) return -1;
    v->cursor %= v->largura;
    // The character is returned sign-extended, so bytes 0x80–0xFF come out negative.
    return static_cast<signed char>(v->texto[v->cursor]);
}

int ZVIS_lecur(int visor) {
    const Visor *v = usavel(visor);
    return v != nullptr ? v->cursor : -1;
}

int ZVIS_largura(int visor) {
    const Visor *v = usavel(visor);
    return v != nullptr ? v->largura : 16;
}

int ZVIS_refvisor(int visor) {
    if (Visor *v = usavel(visor)) mostra(*v);
    return 0;
}

int ZVIS_refvisores(void) {
    mostra_todos();
    return g_quantidade;
}

int ZVIS_dspesq(int visor) {
    Visor *v = usavel(visor);
    if (v == nullptr) return 0;
    // Shifts the text left one cell and blanks the last one. The cursor does not move.
    std::memmove(v->texto, v->texto + 1, static_cast<size_t>(v->largura - 1));
    v->texto[v->largura - 1] = ' ';
    mostra(*v);
    return 0;
}

int ZVIS_dspdir(int visor) {
    Visor *v = usavel(visor);
    if (v == nullptr) return 0;
    std::memmove(v->texto + 1, v->texto, static_cast<size_t>(v->largura - 1));
    v->texto[0] = ' ';
    mostra(*v);
    return 0;
}

int ZVIS_rotvisor(int visor, int esquerda) {
    Visor *v = usavel(visor);
    if (v == nullptr) return 0;
    const int w = v->largura;
    // Rotates instead of shifting, so the cell that drops off one end reappears at the other.
    if (esquerda != 0) {
        const char primeiro = v->texto[0];
        std::memmove(v->texto, v->texto + 1, static_cast<size_t>(w - 1));
        v->texto[w - 1] = primeiro;
    } else {
        const char ultimo = v->texto[w - 1];
        std::memmove(v->texto + 1, v->texto, static_cast<size_t>(w - 1));
        v->texto[0] = ultimo;
    }
    mostra(*v);
    return 0;
}

int ZVIS_fisico_ativa(void) {
    if (!g_fisico) {
        g_fisico = true;
        pvperiph::limpa_imagem();
        // Runs after g_fisico is set, so its blank lines reach the image. ressincroniza then
        // resends everything.
        ZVIS_fisico_limpa();
        pvperiph::ressincroniza();
    }
    ZVIS_flush();
    return 0;
}

int ZVIS_fisico_desativa(void) {
    if (g_fisico) {
        g_fisico = false;
        pvperiph::limpa_imagem();
        pvperiph::ressincroniza();
        // Puts every display's text back into the image after it was blanked.
        mostra_todos();
    }
    ZVIS_flush();
    return 0;
}

int ZVIS_fisico_linha(int linha, const char *texto) {
    if (!g_fisico || linha < 0 || linha >= pvperiph::linhas_do_tipo()) return 0;
    bool acabou = texto == nullptr;
    for (int k = 0; k < 40 && linha * 40 + k < pvperiph::kCelulas; ++k) {
        if (!acabou && texto[k] == '\0') acabou = true;
        pvperiph::poe_celula(linha * 40 + k, acabou ? ' ' : texto[k]);
    }
    return 0;
}

int ZVIS_fisico_limpa(void) {
    const int linhas = pvperiph::linhas_do_tipo();
    // Returns the type's line count. Outside the direct line mode nothing is written.
    for (int l = 0; l < linhas; ++l) ZVIS_fisico_linha(l, "");
    return linhas;
}

}  // extern "C"
