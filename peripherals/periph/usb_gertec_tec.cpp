// The gertec_tec keyboard (device 20 or 21) through libTecEGertec.so.1: success is 0; an operation opens the
// keyboard first; device 21 pauses after its calls. Keys typed during a card read come back in the read's first
// area and are kept for the layer's polling step.
#include <cstring>

#include "periph_internal.h"

namespace {

// Every library result in this file is compared against this value, so 0 means success here.
constexpr int kSucesso = 0;
// This is the size of each read area; le_cartao forces the last byte to '\0' so strlen never runs
// past it.
constexpr int kArea = 240;

// Every entry point shares this adaptor: aberto says whether the keyboard counts as open, and
// ligacao is handed to PERIFPDV_funcao_para_terminar on shutdown.
pvperiph::Adaptador g_a{"GTEC", "libTecEGertec.so.1", 10, nullptr, false};
// This is set once LEC_SetEnabled succeeds, so later enable calls return 0 without calling it.
// Every accepted open, encerra and inicia_teclado clear it.
bool g_leitor_setado = false;

// Areas holds the last card read. When the read answered -1 with text in area 1, leu_cartao sets
// teclado, and tratou_dados_armazenados hands that text over once and then zeroes the whole
// struct.
struct Areas {
    char area1[kArea];
    char area2[kArea];
    int tam1;
    int tam2;
    bool teclado;  // area 1 holds keyboard text for the polling step
};
Areas g_areas;

// Pausa picks the wait after a call. Device 21 waits 10 ms after an ordinary call, 20 ms after
// text and 500 ms after a reset; other devices wait only after a reset, for 250 ms.
enum class Pausa { Chamada, Texto, Reset };

void pausa(int d, Pausa p) {
    if (d == 21) PERIFPDV_espera_em_milisegundos(p == Pausa::Reset ? 500 : p == Pausa::Texto ? 20 : 10);
    else if (p == Pausa::Reset) PERIFPDV_espera_em_milisegundos(250);
}

// An open or close that answers -1 or -10 is logged and then handled like success.
bool tratado_como_ok(int r) { return r == -1 || r == -10; }

// This binds and calls a no-argument symbol without the open check and returns the binding error
// when binding fails; abre needs it because it runs while the keyboard is not yet marked open.
int chama_direto(int slot, const char *simbolo) {
    int (*f)() = nullptr;
    if (const int e = pvperiph::liga(g_a, slot, simbolo, f)) return e;
    return f();
}

// When the symbol cannot be bound, the binding error is returned unchanged and the keyboard stays
// closed.
int abre(int d) {
    if (g_a.aberto) return kSucesso;
    int (*f)() = nullptr;
    if (const int e = pvperiph::liga(g_a, 0, d == 20 ? "TEC_Open_USB_65" : "TEC_Open_USB_55", f)) return e;
    const int r = f();
    if (r == kSucesso) {
        g_a.aberto = true;
        g_leitor_setado = false;
        return kSucesso;
    }
    // Any other non-zero result is logged and returned, and the keyboard stays closed.
    if (!tratado_como_ok(r)) {
        PERIFPDVLOG_print("inicia_teclado(%d)=%d.", d, r);
        return r;
    }
    // For device 21, an accepted result marks the keyboard open only if the reset or the form feed
    // succeeds. If both fail, success is still returned with aberto false, so the next operation
    // opens again.
    if (d == 21) {
        if (chama_direto(3, "TEC_Reset") == kSucesso) {
            PERIFPDV_espera_em_milisegundos(500);
            g_a.aberto = true;
        }
        if (chama_direto(2, "DIS_FormFeed") == kSucesso) {
            PERIFPDV_espera_em_milisegundos(10);
            g_a.aberto = true;
        }
    } else {
        g_a.aberto = true;
    }
    g_leitor_setado = false;
    PERIFPDVLOG_print("inicia_teclado(%d)=%d, tratado como OK.", d, r);
    return kSucesso;
}

// When the close fails with a positive or unaccepted result, that result is returned and the
// keyboard stays marked open.
int fecha() {
    if (!g_a.aberto) return kSucesso;
    int (*f)() = nullptr;
    if (const int e = pvperiph::liga(g_a, 1, "TEC_Close", f)) return e;
    const int r = f();
    if (r == kSucesso) {
        g_a.aberto = false;
    } else if (r > 0) {
        PERIFPDVLOG_print("encerra_teclado()=%d.", r);
    } else if (tratado_como_ok(r)) {
        g_a.aberto = false;
        PERIFPDVLOG_print("encerra_teclado()=%d, tratado como OK.", r);
        return kSucesso;
    } else {
        PERIFPDVLOG_print("encerra_teclado()=%d.", r);
    }
    return r;
}

// A display operation: a failure is logged (when it has a message), closes when asked and leaves the keyboard
// to be opened again.
template <typename... A>
int operacao(int d, Pausa p, int slot, const char *simbolo, const char *mensagem, A... args) {
    // When the open fails, its result is returned and the operation is not called.
    if (!g_a.aberto) {
        if (const int r = abre(d)) return r;
    }
    int (*f)(A...) = nullptr;
    if (const int e = pvperiph::liga(g_a, slot, simbolo, f)) return e;
    const int r = f(args...);
    // The pause follows every call, whatever it returned.
    pausa(d, p);
    if (r != kSucesso) {
        // The message gets the device, the arguments and the result in that order, e.g.
        // "posic_cursor(21,2,5)=-3."; a null message skips the log.
        if (mensagem != nullptr) PERIFPDVLOG_print(mensagem, d, args..., r);
        if (ZVIS_com_close == 1) fecha();
        // This is cleared even when no close was asked for or the close failed, so the next
        // operation reopens.
        g_a.aberto = false;
    }
    return r;
}

// The card read into the two areas; a failure other than keyboard text is logged and closes when asked, the
// keyboard still counted open.
int le_cartao(int d, int b) {
    if (!g_a.aberto) {
        if (const int r = abre(d)) return r;
    }
    int (*f)(int, char *, char *) = nullptr;
    if (const int e = pvperiph::liga(g_a, 8, "LEC_Leitura", f)) return e;
    // Both areas are zeroed so that text from an earlier read cannot survive a call that writes
    // less.
    std::memset(g_areas.area1, 0, kArea);
    std::memset(g_areas.area2, 0, kArea);
    const int r = f(b, g_areas.area1, g_areas.area2);
    g_areas.area1[kArea - 1] = g_areas.area2[kArea - 1] = '\0';
    g_areas.tam1 = static_cast<int>(std::strlen(g_areas.area1));
    g_areas.tam2 = static_cast<int>(std::strlen(g_areas.area2));
    pausa(d, Pausa::Chamada);
    // A result of -1 with text in area 1 is keyboard input rather than a failure, so it is not
    // logged.
    if (r != kSucesso && !(r == -1 && g_areas.tam1 > 0)) {
        PERIFPDVLOG_print("le_cartao(%d,%d)=%d.", d, b, r);
        if (ZVIS_com_close == 1) {
            // The open flag is restored after fecha, so the keyboard still counts as open even
            // when the close succeeded.
            const bool aberto = g_a.aberto;
            fecha();
            g_a.aberto = aberto;
        }
    }
    return r;
}

}  // namespace

extern "C" {

int ZVISL_gertec_tec_limpa(int d) { return operacao(d, Pausa::Chamada, 2, "DIS_FormFeed", "limpa(%d)=%d."); }

// The reset failure is logged with the same text as limpa.
int ZVISL_gertec_tec_reset(int d) { return operacao(d, Pausa::Reset, 3, "TEC_Reset", "limpa(%d)=%d."); }

// The cursor mode is ignored for this keyboard and always answers 0.
int ZVISL_gertec_tec_modo_cursor(int, int) { return 0; }

int ZVISL_gertec_tec_posic_cursor(int d, int linha, int coluna) {
    return operacao(d, Pausa::Chamada, 5, "DIS_GoToXY", "posic_cursor(%d,%d,%d)=%d.", linha, coluna);
}

int ZVISL_gertec_tec_escreve_caracter(int d, int caracter) {
    return operacao(d, Pausa::Chamada, 6, "DIS_PrintCh", nullptr, caracter);
}

int ZVISL_gertec_tec_escreve_texto(int d, const char *texto) {
    return operacao(d, Pausa::Texto, 7, "DIS_PrintStr", "escreve_texto(%d,%s)=%d.", texto);
}

// LEC_SetEnabled always receives 0, whatever liga holds; liga only appears in the log line.
int ECF9MAGL_gertec_tec_habilita_desabilita(int d, int liga) {
    if (g_leitor_setado) return 0;
    if (!g_a.aberto) {
        if (const int r = abre(d)) return r;
    }
    int (*f)(int) = nullptr;
    if (const int e = pvperiph::liga(g_a, 9, "LEC_SetEnabled", f)) return e;
    const int r = f(0);
    pausa(d, Pausa::Chamada);
    if (r == kSucesso) {
        g_leitor_setado = true;
    } else {
        PERIFPDVLOG_print("modo_magnetico(%d,%d)=%d.", d, liga, r);
        // Unlike operacao, aberto is cleared here only if fecha succeeds.
        if (ZVIS_com_close == 1) fecha();
    }
    return r;
}

// This answers 0 when already open or when the open fails; otherwise it answers limpa's result.
int ZVISL_gertec_tec_inicia(int d) {
    if (g_a.aberto || abre(d) != kSucesso) return 0;
    return ZVISL_gertec_tec_limpa(d);
}

// The flags are cleared and the binding released whatever the close returned.
int ZVISL_gertec_tec_encerra(int d) {
    if (g_a.aberto) ZVISL_gertec_tec_limpa(d);
    const int r = fecha();
    g_a.aberto = false;
    g_leitor_setado = false;
    PERIFPDV_funcao_para_terminar(&g_a.ligacao);
    return r;
}

// Clearing aberto forces a fresh library open without closing first.
int ECF9L_gertec_tec_inicia_teclado(int d) {
    g_a.aberto = false;
    g_leitor_setado = false;
    return abre(d);
}

// This returns 1 only when a track was formatted into saida. Keyboard text, failures, an empty
// track and a missing buffer all give 0.
int ECF9MAGL_gertec_tec_leu_cartao(int d, int b, char *saida, int tamanho) {
    const int r = le_cartao(d, b);
    if (r == -1 && g_areas.tam1 > 0) {
        g_areas.teclado = true;
        return 0;
    }
    if (r != kSucesso || g_areas.tam2 == 0 || saida == nullptr || tamanho <= 0) return 0;
    // '[', the track, ']' and CR.
    const int max = (tamanho < kArea ? tamanho : kArea) - 1;
    int k = 0;
    const auto poe = [&](char c) {
        if (k < max) saida[k++] = c;
    };
    poe('[');
    for (const char *c = g_areas.area2; *c != '\0'; ++c) poe(*c);
    poe(']');
    poe('\r');
    saida[k] = '\0';
    return 1;
}

// This returns 0 when no keyboard text is pending. Otherwise it copies area 1 cut to tamanho-1
// bytes and clears everything, returning 1 even when saida is null and the text is lost.
int ECF9L_gertec_tec_tratou_dados_armazenados(char *saida, int tamanho) {
    if (!g_areas.teclado) return 0;
    if (g_areas.tam1 >= 1 && saida != nullptr && tamanho > 0) {
        int k = 0;
        for (; k < tamanho - 1 && g_areas.area1[k] != '\0'; ++k) saida[k] = g_areas.area1[k];
        saida[k] = '\0';
    }
    std::memset(&g_areas, 0, sizeof g_areas);
    return 1;
}

}  // extern "C"
