// The operator display: up to 32 windows of the operator screen whose texts live in one persistent block
// (V9_buffer), so that the application can save it and draw the screen again after a restart. Any failure of the
// window layer ends the process.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "periph_internal.h"
#include "pvopscreen.h"

// Holds the whole operator display state. Byte 0 is the window count. V9_DESLOCAMENTO(w),
// V9_TAMANHO(w) and V9_CURSOR(w) are 16-bit little-endian fields, and V9_INVISIVEL(w) is one byte.
// The window texts follow from V9_INICIO_TEXTOS onward.
uint8_t V9_buffer[V9_TAM_BUFFER];
int V9_tambuf = V9_TAM_BUFFER;
// Describes V9_buffer and its size to the application. Its flags get ECFIF_NVMEM_ALTERADO whenever
// the block's contents change.
ECFIF_NVMEM V9_nvmem = {V9_buffer, V9_TAM_BUFFER, 0, 0};
// While bit 0 is set, marca_mudanca leaves the flags alone. V9_inidsp still flags the block
// through marca_mudanca_sempre.
uint8_t V9_sem_marcar_nv = 0;

namespace {

// A window of at most one line gets at least this many text bytes, even when lines × columns + 1
// is smaller.
constexpr int kTamMinimoUmaLinha = 50;
// The size given to a window whose text does not fit. Its offset is 0, so it shares bytes with the
// start of the text area.
constexpr int kTamNaoCabe = 2;
constexpr int kCapacidadeBloco = 6;  // the presentations' write-block command

// These two flags let V9_fimdsp undo each step only once, whether it is called directly or at
// exit.
bool g_modo_iniciado = false;
bool g_janela_principal_aberta = false;
// Keeps fim_na_saida from being registered more than once when V9_inidsp runs again.
bool g_fim_registrado = false;
// Set by V9_ssaver_atividade1 and consumed by the next V9_ssaver_escalador.
bool g_atividade = false;

// The code identifies the failing call in the message. Once V9_inidsp has registered fim_na_saida,
// std::exit runs it, so the main window and graphic mode are closed on the way out.
[[noreturn]] void para(int codigo) {
    std::fprintf(stderr, "v9,%d: %s\n", codigo, ZIG_MsgErro(ZIG_coderro));
    std::exit(1);
}

void confere(int resultado, int codigo) {
    if (resultado != 0) para(codigo);
}

// Reads an unsigned little-endian 16-bit value. For example, bytes 0x34, 0x12 give 0x1234.
int le16(int pos) { return V9_buffer[pos] | V9_buffer[pos + 1] << 8; }

void grava16(int pos, int valor) {
    V9_buffer[pos] = static_cast<uint8_t>(valor);
    V9_buffer[pos + 1] = static_cast<uint8_t>(valor >> 8);
}

// Only 0–255 fits here. valida also caps it at V9_MAX_JANELAS, so windows beyond that are never
// touched.
int quantidade() { return V9_buffer[0]; }
bool valida(int w) { return w >= 0 && w < V9_MAX_JANELAS && w < quantidade(); }
bool invisivel(int w) { return V9_buffer[V9_INVISIVEL(w)] != 0; }
// The cast makes a stored 0xFFFF read as -1. Callers pass it through modulo before indexing.
int cursor(int w) { return static_cast<int16_t>(le16(V9_CURSOR(w))); }
void muda_cursor(int w, int c) { grava16(V9_CURSOR(w), c); }

// A window's size is never 0 once set up; a block restored from elsewhere may hold anything, so no size is
// taken below 1 and no text reaches past the block.
int tamanho(int w) {
    const int t = le16(V9_TAMANHO(w));
    return t > 0 ? t : 1;
}

uint8_t *texto(int w) {
    int deslocamento = le16(V9_DESLOCAMENTO(w));
    // If the stored offset would put the text past the block, the text falls back to the start of
    // the text area. tamanho_seguro then caps the length, so the range stays inside V9_buffer.
    if (V9_INICIO_TEXTOS + deslocamento + tamanho(w) > V9_TAM_BUFFER) deslocamento = 0;
    return V9_buffer + V9_INICIO_TEXTOS + deslocamento;
}

int tamanho_seguro(int w) {
    const int t = tamanho(w);
    return t < V9_TAM_BUFFER - V9_INICIO_TEXTOS ? t : V9_TAM_BUFFER - V9_INICIO_TEXTOS;
}

// Gives a result in [0, n) for negative a as well. For example, modulo(-1, 10) = ((-1 % 10) + 10)
// % 10 = 9. Here n comes from tamanho_seguro, which is at least 1.
int modulo(int a, int n) { return ((a % n) + n) % n; }

void marca_mudanca_sempre() { V9_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

void marca_mudanca() {
    if ((V9_sem_marcar_nv & 1) == 0) marca_mudanca_sempre();
}

// Redraws a window's text up to its first 0.
void redesenha(int w, int codigo) {
    const uint8_t *t = texto(w);
    const int n = tamanho_seguro(w);
    // Each cell goes to the screen at its own position. A failure ends the process with the given
    // code.
    for (int j = 0; j < n && t[j] != 0; ++j) confere(ZIG_poedisp(w, j, t[j]), codigo);
}

// The presentations that need it get every visible window again.
void sincroniza() {
    // sincroniza runs at the start of every writing entry point, before the window is validated.
    if (ZIG_precisa_sincronizar() == 0) return;
    // Starts at 1, so window 0, the main window opened in V9_inidsp, is never sent here. Invisible
    // windows are skipped.
    for (int w = 1; w < quantidade() && w < V9_MAX_JANELAS; ++w) {
        if (invisivel(w)) continue;
        // A call with position -1 precedes each window's cells.
        confere(ZIG_poe_sincro(w, -1, 36), 216);
        const uint8_t *t = texto(w);
        const int n = tamanho_seguro(w);
        for (int j = 0; j < n && t[j] != 0; ++j) confere(ZIG_poe_sincro(w, j, t[j]), 233);
    }
    // Closes the round after the last window.
    ZIG_fim_sincro();
}

// Adapts V9_fimdsp to the void() form that std::atexit takes.
void fim_na_saida() { V9_fimdsp(); }

}  // namespace

extern "C" {

ECFIF_NVMEM *V9_inidsp(int n) {
    // n is clamped to [0, V9_MAX_JANELAS] before graphic mode starts, so byte 0 never exceeds the
    // maximum here.
    if (n > V9_MAX_JANELAS) n = V9_MAX_JANELAS;
    if (n < 0) n = 0;
    confere(ZIG_inicia_modo_grafico(n), 144);
    g_modo_iniciado = true;
    if (!g_fim_registrado) {
        g_fim_registrado = true;
        std::atexit(fim_na_saida);
    }
    V9_buffer[0] = static_cast<uint8_t>(n);
    // The first window's text starts 2 bytes into the text area. Each window that fits moves this
    // offset on by its size.
    int livre = 2;
    for (int w = 0; w < n; ++w) {
        const int linhas = ZIG_Linhas(w);
        int t = linhas * ZIG_Colunas(w) + 1;
        if (linhas <= 1 && t < kTamMinimoUmaLinha) t = kTamMinimoUmaLinha;
        // The text must end strictly before V9_tambuf. A window that does not fit leaves livre
        // unchanged, so a later, smaller window can still fit.
        if (t < V9_tambuf - livre - V9_INICIO_TEXTOS) {
            grava16(V9_DESLOCAMENTO(w), livre);
            grava16(V9_TAMANHO(w), t);
            livre += t;
        } else {
            grava16(V9_DESLOCAMENTO(w), 0);
            grava16(V9_TAMANHO(w), kTamNaoCabe);
        }
    }
    // Opens the main window before drawing windows 1 to n-1. Texts are not cleared here;
    // V9_restaura redraws whatever the block holds.
    confere(ZIG_AbreJanela(0), 172);
    g_janela_principal_aberta = true;
    for (int w = 1; w < n; ++w) confere(ZIG_DesenhaJanela(w), 185);
    // The layout just written is always flagged, whatever V9_sem_marcar_nv says.
    marca_mudanca_sempre();
    return &V9_nvmem;
}

void V9_fimdsp(void) {
    if (g_janela_principal_aberta) {
        ZIG_FechaJanela(0);
        g_janela_principal_aberta = false;
    }
    if (g_modo_iniciado) {
        ZIG_FinalizaModoGrafico();
        g_modo_iniciado = false;
    }
}

int V9_restaura(void) {
    // A block restored from elsewhere may hold a larger count. Clamping it keeps valida and the
    // loop below within the window fields.
    if (V9_buffer[0] > V9_MAX_JANELAS) {
        V9_buffer[0] = V9_MAX_JANELAS;
        marca_mudanca();
    }
    // Redraws windows 1 and up from the stored text, skipping invisible ones. The result is the
    // number of windows.
    for (int w = 1; w < quantidade(); ++w) {
        if (!invisivel(w)) redesenha(w, 228);
    }
    return quantidade();
}

// Invalid windows report 1 line and, in V9_qtas_colunas, 4 columns.
int V9_qtas_linhas(int w) { return valida(w) ? ZIG_Linhas(w) : 1; }

int V9_qtas_colunas(int w) { return valida(w) ? ZIG_Colunas(w) : 4; }

int V9_invisivel(int w) { return valida(w) ? V9_buffer[V9_INVISIVEL(w)] : 0; }

// Clears the invisible byte only after the stored text has been drawn. It returns w, or 1 for an
// invalid window.
int V9_dispon(int w) {
    if (!valida(w)) return 1;
    if (invisivel(w)) {
        redesenha(w, 363);
        V9_buffer[V9_INVISIVEL(w)] = 0;
    }
    return w;
}

int V9_dispoff(int w) {
    if (!valida(w)) return 1;
    // The screen window is cleared, but its text stays in V9_buffer, so V9_dispon can draw it
    // again.
    if (!invisivel(w)) {
        confere(ZIG_LimpaJanela(w), 392);
        V9_buffer[V9_INVISIVEL(w)] = 1;
    }
    return w;
}

int V9_cldsp(int w) {
    sincroniza();
    if (!valida(w)) return 1;
    uint8_t *t = texto(w);
    const int n = tamanho_seguro(w);
    bool mudou = false;
    // Zeroes the whole text but leaves the cursor. The block is flagged only if some byte was
    // nonzero, and the screen window is cleared even while invisible.
    for (int j = 0; j < n; ++j) {
        if (t[j] != 0) mudou = true;
        t[j] = 0;
    }
    confere(ZIG_LimpaJanela(w), 427);
    if (mudou) marca_mudanca();
    return 0;
}

int V9_poscur(int w, int p) {
    if (!valida(w)) return 1;
    // Wraps any position into the text. For example, with 81 bytes, -1 becomes 80 and 85 becomes
    // 4.
    muda_cursor(w, modulo(p, tamanho_seguro(w)));
    return 0;
}

int V9_poedisp(int w, int caracter) {
    sincroniza();
    if (!valida(w)) return 1;
    const int n = tamanho_seguro(w);
    // The stored cursor may be out of range in a restored block, so it is wrapped before use.
    const int q = modulo(cursor(w), n);
    uint8_t *t = texto(w);
    const uint8_t c = static_cast<uint8_t>(caracter);
    if (t[q] != c) marca_mudanca();
    t[q] = c;
    // Invisible windows still record the character, so V9_dispon can show it later.
    if (!invisivel(w)) confere(ZIG_poedisp(w, q, c), 552);
    // Wraps after the last byte. For example, q = 80 with n = 81 moves the cursor to 0.
    muda_cursor(w, (q + 1) % n);
    return 0;
}

int V9_pos_escr(int w, int p, int caracter) {
    // The result of poscur is dropped; V9_poedisp validates w again and returns its own result.
    V9_poscur(w, p);
    return V9_poedisp(w, caracter);
}

int V9_poe_bloco_disp(int w, const char *bloco, int quantidade_bytes) {
    // A null or negative block writes nothing.
    if (bloco == nullptr || quantidade_bytes < 0) quantidade_bytes = 0;
    // Without block support, bytes go one at a time through V9_poedisp, and the byte count is
    // returned even for an invalid window.
    if (KIGZ_apresentacoes_suportam(kCapacidadeBloco, 1) == 0) {
        for (int i = 0; i < quantidade_bytes; ++i) V9_poedisp(w, static_cast<uint8_t>(bloco[i]));
        return quantidade_bytes;
    }
    sincroniza();
    if (!valida(w)) return 1;
    const int n = tamanho_seguro(w);
    const int c = cursor(w);
    const int q = modulo(c, n);
    uint8_t *t = texto(w);
    // A block that runs past the window's text wraps to its start, as the character path does; on screen it
    // goes in pieces that each stay inside the window.
    bool mudou = false;
    for (int i = 0; i < quantidade_bytes; ++i) {
        const int j = (q + i) % n;
        if (t[j] != static_cast<uint8_t>(bloco[i])) mudou = true;
        t[j] = static_cast<uint8_t>(bloco[i]);
    }
    if (mudou) marca_mudanca();
    if (!invisivel(w)) {
        // Example: n = 81, q = 75, 10 bytes. The first piece writes 6 bytes at 75, and the next
        // writes 4 at 0. Blocks longer than n go in several pieces at 0.
        for (int feito = 0, pos = q; feito < quantidade_bytes; pos = 0) {
            const int parte = quantidade_bytes - feito < n - pos ? quantidade_bytes - feito : n - pos;
            confere(ZIG_poe_bloco_disp(w, pos, bloco + feito, parte), 605);
            feito += parte;
        }
    }
    muda_cursor(w, (c + quantidade_bytes) % n);
    // Returns how often the write passed the end. For example, c = 75, 10 bytes, n = 81 gives 85 /
    // 81 = 1, and the cursor ends at 4.
    return (c + quantidade_bytes) / n;
}

int V9_mensa(int w, const char *mensagem) {
    if (mensagem == nullptr) mensagem = "";
    // Invalid and multi-line windows take the block path. Only one-line windows are appended as a
    // line.
    if (!valida(w) || ZIG_Linhas(w) != 1) {
        return V9_poe_bloco_disp(w, mensagem, static_cast<int>(std::strlen(mensagem)));
    }
    sincroniza();
    const int n = tamanho_seguro(w);
    uint8_t *t = texto(w);
    int c = cursor(w);
    bool mudou = false;
    for (const char *m = mensagem; *m != '\0'; ++m) {
        const int q = modulo(c, n);
        if (t[q] != static_cast<uint8_t>(*m)) {
            t[q] = static_cast<uint8_t>(*m);
            mudou = true;
        }
        c = (q + 1) % n;
    }
    muda_cursor(w, c);
    // An unchanged text neither flags the block nor appends a line.
    if (!mudou) return 0;
    marca_mudanca();
    if (!invisivel(w)) {
        char linha[101];
        // Appends the window's whole text, not just the message, cut to 100 bytes. A 0 in the text
        // ends the line sooner.
        const int k = n < 100 ? n : 100;
        std::memcpy(linha, t, static_cast<size_t>(k));
        linha[k] = '\0';
        confere(ZIG_acrescenta_linha(w, linha), 490);
    }
    return 0;
}

int V9_acrescenta_linha(int w, const char *linha) {
    sincroniza();
    if (!valida(w)) return 1;
    // Nothing of the line is kept in V9_buffer, so V9_restaura does not redraw it.
    confere(ZIG_acrescenta_linha(w, linha != nullptr ? linha : ""), 639);
    return 0;
}

int V9_muda_titulo(int w, const char *titulo) {
    // w is passed on without validation.
    confere(ZIG_escreve_titulo(w, titulo), 277);
    return 0;
}

char *V9_dspformata(char *destino, const char *origem) {
    // A null pointer copies nothing. destino must hold the whole of origem with its terminating 0.
    if (destino != nullptr && origem != nullptr) std::strcpy(destino, origem);
    return destino;
}

void V9_ssaver_atividade1(void) { g_atividade = true; }

// Reports activity once per V9_ssaver_atividade1 call since the last run; otherwise it polls.
void V9_ssaver_escalador(void) {
    if (g_atividade) {
        ZIG_ssaver_trata(ZIG_SSAVER_ATIVIDADE);
        g_atividade = false;
    } else {
        ZIG_ssaver_trata(ZIG_SSAVER_POLL);
    }
}

void V9_ssaver_atividade(void) { ZIG_ssaver_trata(ZIG_SSAVER_ATIVIDADE); }

void V9_ssaver_forcado(void) { ZIG_ssaver_trata(ZIG_SSAVER_LIGA); }

}  // extern "C"
