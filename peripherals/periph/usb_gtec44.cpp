// The gtec44usb keyboard through libTecMgertec.so.1: success is 1; an operation opens the keyboard first.
#include "periph_internal.h"

namespace {

// In this library success is 1; kNaoAbriu and kSemFuncao are this file's own codes for a failed
// open and an unbound function.
constexpr int kSucesso = 1;
constexpr int kNaoAbriu = -1;
constexpr int kSemFuncao = -2;

pvperiph::Adaptador g_a{"G44U", "libTecMgertec.so.1", 9, nullptr, false};

// A binding failure becomes kSemFuncao; any result other than 1 is logged, returned and leaves the
// keyboard closed.
int abre() {
    if (g_a.aberto) return kSucesso;
    int (*f)() = nullptr;
    if (pvperiph::liga(g_a, 0, "OpenTecM", f) != 0) return kSemFuncao;
    const int r = f();
    if (r == kSucesso) g_a.aberto = true;
    else PERIFPDVLOG_print("gtec44usb_inicia_teclado()=%d.", r);
    return r;
}

// When the close fails, the keyboard stays marked open, so a later fecha tries again.
int fecha() {
    if (!g_a.aberto) return kSucesso;
    int (*f)() = nullptr;
    if (pvperiph::liga(g_a, 2, "CloseTecM", f) != 0) return kSemFuncao;
    const int r = f();
    if (r == kSucesso) g_a.aberto = false;
    else PERIFPDVLOG_print("gtec44usb_encerra_teclado()=%d.", r);
    return r;
}

// One operation: open, bind, call; a failure is logged with the arguments and closes the keyboard when asked.
template <typename... A>
int operacao(int slot, const char *simbolo, const char *mensagem, A... args) {
    // A failed open yields kNaoAbriu, whatever abre returned.
    if (!g_a.aberto && abre() != kSucesso) return kNaoAbriu;
    int (*f)(A...) = nullptr;
    if (pvperiph::liga(g_a, slot, simbolo, f) != 0) return kSemFuncao;
    const int r = f(args...);
    if (r != kSucesso) {
        if (mensagem != nullptr) PERIFPDVLOG_print(mensagem, args..., r);
        // A failure leaves aberto set unless this close succeeds, so the next operation does not
        // reopen.
        if (ZVIS_com_close == 1) fecha();
    }
    return r;
}

// Up to three beeps until one answers, closing after each that does not.
void sonda() {
    for (int i = 0; i < 3; ++i) {
        if (operacao(1, "Beep", "gtec44usb_beep_teclado(%d)=%d.", 0) == kSucesso) break;
        // When com_close already closed the keyboard, fecha returns at once; the next pass of the
        // loop reopens it through operacao.
        fecha();
    }
}

}  // namespace

extern "C" {

int ZVISL_gtec44usb_limpa(void) { return operacao(3, "ClearDisplay", "gtec44usb_limpa()=%d."); }

int ZVISL_gtec44usb_modo_cursor(int modo) {
    return operacao(4, "ModoCursor", "gtec44usb_modo_cursor(%d)=%d.", modo);
}

int ZVISL_gtec44usb_posic_cursor(int coluna, int linha) {
    return operacao(5, "GoToXY", "gtec44usb_posic_cursor(%d,%d)=%d.", coluna, linha);
}

// A failed character write is not logged.
int ZVISL_gtec44usb_escreve_caracter(int caracter) { return operacao(6, "CharToDisplay", nullptr, caracter); }

int ZVISL_gtec44usb_escreve_texto(const char *texto) {
    return operacao(7, "StringToDisplay", "gtec44usb_escreve_texto(%s)=%d.", texto);
}

int ECF9MAGL_gtec44usb_le_cartao(int liga) { return operacao(8, "MSR", "gtec44usb_le_cartao(%d)=%d.", liga); }

// The outcome of sonda is ignored; the result is limpa's.
int ZVISL_gtec44usb_inicia(void) {
    if (g_a.aberto || abre() != kSucesso) return 0;
    sonda();
    return ZVISL_gtec44usb_limpa();
}

// Clearing aberto forces the open. A failed open returns its own result and skips the probe and
// the clear.
int ECF9L_gtec44usb_inicia_teclado(void) {
    g_a.aberto = false;
    const int r = abre();
    if (r != kSucesso) return r;
    sonda();
    return ZVISL_gtec44usb_limpa();
}

// The flag is cleared and the binding released whatever the close returned.
int ZVISL_gtec44usb_encerra(void) {
    const int r = fecha();
    g_a.aberto = false;
    PERIFPDV_funcao_para_terminar(&g_a.ligacao);
    return r;
}

}  // extern "C"
