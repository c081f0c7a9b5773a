// Back end 8: the hybrid LED library, one light at a time, with its answers 4097 to 4099.
#include "sinaliz_internal.h"
#include "vendors.h"

namespace sinaliz {

namespace {

// Slot indices passed to pega together with each symbol name.
enum Slot { kOpen, kClose, kActivate };
constexpr int kSucesso = 1;
constexpr int kJaAberto = 4099;
constexpr int kFechado = 4098;
constexpr int kRecusou = 4097;
constexpr int kFalha = 30330;
constexpr int kFalhaLigacao = 30300;

Ligacao g_hl = {3, "ToshibaTHL", "libTECHybridLED.so.0", nullptr};
bool g_aberto = false;
bool g_acesa[4] = {};

// A library call's answer as 0 or the library's code.
template <typename F, typename... A>
int chama(Slot slot, const char *nome, A... args) {
    F f = nullptr;
    const int l = pega(g_hl, slot, nome, &f, true);
    // A failed lookup gives 30300 plus the binding's code when that code is positive, or 30300
    // alone otherwise.
    if (l != 0) return kFalhaLigacao + (l > 0 ? l : 0);
    const int r = f(args...);
    if (r == kSucesso) return 0;
    // An already open device counts as success and marks the device open.
    if (r == kJaAberto) {
        loga("%s(), tratado como bem sucedido.", nome);
        g_aberto = true;
        return 0;
    }
    loga("%s()=%d.", nome, r);
    // On the closed answer the device is closed if it was open and the flag is cleared, so the
    // next abre reopens it; this gives 30331, a refusal gives 30332 and any other answer 30330.
    if (r == kFechado) {
        P_CloseDevice fecha = nullptr;
        if (g_aberto && pega(g_hl, kClose, "CloseDevice", &fecha, true) == 0) fecha();
        g_aberto = false;
        return 30331;
    }
    return r == kRecusou ? 30332 : kFalha;
}

bool abre() {
    if (g_aberto) return true;
    if (chama<P_OpenDevice>(kOpen, "OpenDevice") != 0) return false;
    g_aberto = true;
    return true;
}

void apaga_todas() {
    // Light 0 turns every light off; the flags are cleared only when the call succeeds.
    if (chama<P_ActivateLight>(kActivate, "ActivateLight", 0) == 0) {
        for (bool &a : g_acesa) a = false;
    }
}

bool inicia(const unsigned char *) {
    if (!abre()) return false;
    apaga_todas();
    return true;
}

bool comando(int cor, bool acende) {
    // Turning any colour off turns every light off, since only one light is lit at a time.
    if (!acende) {
        apaga_todas();
        return true;
    }
    if (g_acesa[cor]) return true;
    if (!abre()) return false;
    // Lights: 1 green, 2 red, 3 yellow.
    static const int kLuz[] = {0, 2, 3, 1};
    // A failed activation leaves the flag clear, so the next command retries; the command still
    // reports success.
    if (chama<P_ActivateLight>(kActivate, "ActivateLight", kLuz[cor]) == 0) g_acesa[cor] = true;
    return true;
}

bool finaliza() {
    if (g_aberto) {
        apaga_todas();
        chama<P_CloseDevice>(kClose, "CloseDevice");
    }
    g_aberto = false;
    return true;
}

void encerra() {
    // Finishing first turns the lights off and closes the device before the library is released.
    finaliza();
    desliga(g_hl);
}

}  // namespace

const Backend kHibrido = {inicia, comando, finaliza, encerra};

}  // namespace sinaliz
