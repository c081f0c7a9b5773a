// The itec55usb keyboard through libMopGertec.so.2: success is 0; an operation opens the keyboard first,
// except the two key queries.
#include <algorithm>
#include <cstring>

#include "periph_internal.h"

namespace {

// In this library success is 0; binding errors and open failures are returned unchanged.
constexpr int kSucesso = 0;
constexpr int kTamCartao = 240;

pvperiph::Adaptador g_a{"I55U", "libMopGertec.so.2", 12, nullptr, false};

// A non-zero open is logged and returned, and the keyboard stays closed.
int abre() {
    if (g_a.aberto) return kSucesso;
    int (*f)() = nullptr;
    if (const int e = pvperiph::liga(g_a, 0, "MopOpen", f)) return e;
    const int r = f();
    if (r == kSucesso) g_a.aberto = true;
    else PERIFPDVLOG_print("itec55usb_inicia_teclado()=%d.", r);
    return r;
}

int fecha() {
    if (!g_a.aberto) return kSucesso;
    int (*f)() = nullptr;
    if (const int e = pvperiph::liga(g_a, 1, "MopClose", f)) return e;
    const int r = f();
    if (r == kSucesso) g_a.aberto = false;
    else PERIFPDVLOG_print("itec55usb_encerra_teclado()=%d.", r);
    return r;
}

// Which failed results the operation logs: every one but success, or also 1 (the two queries).
enum class Registra { Falhas, AlemDeUm };

template <typename... A>
int operacao(bool abre_antes, int slot, const char *simbolo, Registra registra, const char *mensagem, A... args) {
    if (abre_antes && !g_a.aberto) {
        if (const int r = abre()) return r;
    }
    int (*f)(A...) = nullptr;
    if (const int e = pvperiph::liga(g_a, slot, simbolo, f)) return e;
    const int r = f(args...);
    // With AlemDeUm, 0 and 1 both count as normal answers: a result of 1 is not logged, while a
    // result of 2 is logged and may close the keyboard.
    const bool falhou = registra == Registra::Falhas ? r != kSucesso : r != 0 && r != 1;
    if (falhou) {
        // The message gets the arguments, then the result.
        PERIFPDVLOG_print(mensagem, args..., r);
        if (ZVIS_com_close == 1) fecha();
    }
    return r;
}

// The card read: the data and its size, 0 on success.
int le_cartao(char *dados, int *tamanho) {
    if (!g_a.aberto) {
        if (const int r = abre()) return r;
    }
    int (*f)(char *, int *) = nullptr;
    if (const int e = pvperiph::liga(g_a, 6, "MopLeCartao", f)) return e;
    // On entry *tamanho holds the room in dados; after the call it holds what the library reports.
    const int r = f(dados, tamanho);
    if (r != kSucesso) {
        // The track data stays out of the log: only its length and the result.
        PERIFPDVLOG_print("itec55usb_le_cartao(%s,%d)=%d.", "", *tamanho, r);
        if (ZVIS_com_close == 1) fecha();
    }
    return r;
}

// This runs through operacao, so a failed selection is logged and may close the keyboard.
int seleciona_trilha(int n) {
    return operacao(true, 8, "MopSelecionaTrilha", Registra::Falhas, "itec55usb_selec_trilha_cartao(%d)=%d.", n);
}

}  // namespace

extern "C" {

int ZVISL_itec55usb_limpa(int n) {
    return operacao(true, 2, "MopLimpaDisplay", Registra::Falhas, "itec55usb_limpa(%d)=%d.", n);
}

int ZVISL_itec55usb_modo_cursor(int n) {
    return operacao(true, 3, "MopTipoCursor", Registra::Falhas, "itec55usb_modo_cursor(%d)=%d.", n);
}

int ZVISL_itec55usb_posic_cursor(int n, int linha, int coluna) {
    return operacao(true, 4, "MopCursor", Registra::Falhas, "itec55usb_posic_cursor(%d,%d,%d)=%d.", n, linha, coluna);
}

int ZVISL_itec55usb_escreve_texto(int n, const char *texto, int quantidade) {
    return operacao(true, 5, "MopEscreveString", Registra::Falhas, "itec55usb_escreve_texto(%d,%s,%d)=%d.", n, texto,
                    quantidade);
}

int ECF9MAGL_itec55usb_limpa(void) {
    return operacao(true, 7, "MopLimpaCartao", Registra::Falhas, "itec55usb_limpa_cartao()=%d.");
}

// The library's raw answer is returned; only results other than 0 and 1 are logged.
int ECF9MAGL_itec55usb_verificou(void) {
    return operacao(true, 9, "MopVerifCartao", Registra::AlemDeUm, "itec55usb_verifica_cartao()=%d.");
}

int ECF9L_itec55usb_verificou_tecla(void) {
    return operacao(false, 10, "MopVerifTecla", Registra::AlemDeUm, "itec55usb_verificou_tecla()=%d.");
}

// There is no open check here, and quantidade must point to the room in texto on entry.
int ECF9L_itec55usb_le_tecla(char *texto, int *quantidade) {
    int (*f)(char *, int *) = nullptr;
    if (const int e = pvperiph::liga(g_a, 11, "MopLeTecla", f)) return e;
    // The room is saved before the call because the library overwrites *quantidade.
    const int capacidade = *quantidade;
    const int r = f(texto, quantidade);
    if (r != kSucesso) {
        // The keys as far as the count handed back, within the caller's room: the maker ends them with no 0.
        char lidas[65] = "";
        // With room 10 and a reported count of 200, n is min(200, 10, 64) = 10.
        const int n = std::min({*quantidade, capacidade, static_cast<int>(sizeof lidas) - 1});
        if (n > 0) std::memcpy(lidas, texto, static_cast<size_t>(n));
        PERIFPDVLOG_print("itec55usb_le_tecla(%s,%d)=%d.", lidas, *quantidade, r);
        if (ZVIS_com_close == 1) fecha();
    }
    return r;
}

int ZVISL_itec55usb_inicia(int n) {
    if (g_a.aberto || abre() != kSucesso) return 0;
    return ZVISL_itec55usb_limpa(n);
}

int ZVISL_itec55usb_encerra(void) {
    const int r = fecha();
    g_a.aberto = false;
    PERIFPDV_funcao_para_terminar(&g_a.ligacao);
    return r;
}

// The track is selected only after the card clear succeeds; otherwise the clear's result is
// returned.
int ECF9MAGL_itec55usb_habilita(void) {
    const int r = ECF9MAGL_itec55usb_limpa();
    if (r != kSucesso) return r;
    return seleciona_trilha(10);
}

// Clearing aberto forces a library open without closing first.
int ECF9L_itec55usb_inicia_teclado(void) {
    g_a.aberto = false;
    return abre();
}

// This returns 1 whenever the read succeeded with a positive size, and 0 otherwise or without a
// buffer.
int ECF9MAGL_itec55usb_leu_cartao(char *saida, int tamanho) {
    if (saida == nullptr || tamanho <= 0) return 0;
    char dados[kTamCartao];
    int n = sizeof dados;
    if (le_cartao(dados, &n) != kSucesso || n <= 0) return 0;
    // The reported size is cut to the buffer so the loop never reads past dados.
    if (n > kTamCartao) n = kTamCartao;
    // Each track: '[', its bytes up to 'F' (the 'F' and the byte after it skipped), 'F'; then ']' and CR.
    const int max = (tamanho < kTamCartao ? tamanho : kTamCartao) - 1;
    int k = 0;
    const auto poe = [&](char c) {
        if (k < max) saida[k++] = c;
    };
    // For example, data "12F3456F7" gives "[12F[456F[F]" followed by CR: after each 'F' the next
    // byte ('3', then '7') is skipped.
    for (int p = -1; p < n;) {
        poe('[');
        while (++p < n) {
            if (dados[p] == 'F') {
                ++p;
                break;
            }
            poe(dados[p]);
        }
        poe('F');
    }
    poe(']');
    poe('\r');
    // k never exceeds max, which is below tamanho, so the terminator stays in bounds.
    saida[k] = '\0';
    return 1;
}

}  // extern "C"
