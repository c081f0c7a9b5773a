// Back ends 2 and 9: the sensor board library, bound as "Perto" (plain: answers not checked, its binding
// under a mutex) and as "PertoSB" (checked: an open flag and a lit flag per colour).
#include <mutex>

#include "sinaliz_internal.h"
#include "vendors.h"

namespace sinaliz {

namespace {

// Service name given to SIU_Open and SIU_Close on both back ends.
constexpr const char *kServico = "serv";
constexpr int kFalhaPlaca = 30330;
constexpr int kFalhaLigacao = 30300;
enum Slot { kOpen, kClose, kSet };

// Any colour other than red or yellow maps to the green indicator.
int indicador(int cor) {
    switch (cor) {
        case ZSINALIZ_VERMELHO: return SINALIZ_INDICADOR_VERMELHO;
        case ZSINALIZ_AMARELO: return SINALIZ_INDICADOR_AMARELO;
        default: return SINALIZ_INDICADOR_VERDE;
    }
}

// ---- Back end 2.

std::mutex &trava_simples() {
    // A function-local static, so the mutex exists before the first lookup.
    static std::mutex m;
    return m;
}
Ligacao g_simples = {3, "Perto", "libPertoSensorBoard.so.1", nullptr};
int g_placa_simples = 0;

template <typename F>
F simples(Slot slot, const char *nome) {
    // Only the lookup is guarded; the returned function is called after the lock is released.
    std::lock_guard<std::mutex> guarda(trava_simples());
    F f = nullptr;
    return pega(g_simples, slot, nome, &f, false) == 0 ? f : nullptr;
}

bool inicia_simples(const unsigned char *) {
    // SIU_Open stores the board handle in g_placa_simples for later SIU_SetIndicator calls; a
    // missing symbol or a failed open still reports success.
    if (auto f = simples<P_SIU_Open>(kOpen, "SIU_Open")) f(kServico, &g_placa_simples);
    return true;
}

bool comando_simples(int cor, bool acende) {
    // The board's answer is ignored, and a missing symbol also gives success.
    if (auto f = simples<P_SIU_SetIndicator>(kSet, "SIU_SetIndicator")) f(g_placa_simples, indicador(cor), acende ? 1 : 0);
    return true;
}

bool finaliza_simples() {
    if (auto f = simples<P_SIU_Close>(kClose, "SIU_Close")) f(kServico, &g_placa_simples);
    return true;
}

void encerra_simples() {
    // The mutex is held so that no lookup runs while the binding is released.
    std::lock_guard<std::mutex> guarda(trava_simples());
    desliga(g_simples);
}

// ---- Back end 9.

Ligacao g_sb = {3, "PertoSB", "libPertoSensorBoard.so.1", nullptr};
// aberta caches a successful open; acesa is indexed by colour 1 to 3.
struct Verificada {
    int placa;
    bool aberta;
    bool acesa[4];
};
Verificada g_v = {};

// A board call's answer: 0, 30330 (logged) for any other, 30300 + the binding's code when unbound.
template <typename F, typename... A>
int chama(Slot slot, const char *nome, A... args) {
    F f = nullptr;
    const int l = pega(g_sb, slot, nome, &f, true);
    // Gives 30300 plus the binding's code when that code is positive, or 30300 alone otherwise.
    if (l != 0) return kFalhaLigacao + (l > 0 ? l : 0);
    const int r = f(args...);
    if (r == 0) return 0;
    loga("%s()=%d.", nome, r);
    return kFalhaPlaca;
}

bool abre() {
    if (g_v.aberta) return true;
    // A failed open leaves aberta false, so each later start or command tries again.
    g_v.aberta = chama<P_SIU_Open>(kOpen, "SIU_Open", kServico, &g_v.placa) == 0;
    return g_v.aberta;
}

void apaga_todas() {
    for (int cor : {ZSINALIZ_VERDE, ZSINALIZ_AMARELO, ZSINALIZ_VERMELHO}) {
        // Each colour's flag is cleared only when its own call succeeded.
        if (chama<P_SIU_SetIndicator>(kSet, "SIU_SetIndicator", g_v.placa, indicador(cor), 0) == 0) {
            g_v.acesa[cor] = false;
        }
    }
}

bool inicia_verificada(const unsigned char *) {
    if (!abre()) return false;
    apaga_todas();
    return true;
}

bool comando_verificada(int cor, bool acende) {
    if (!acende) {
        apaga_todas();
        return true;
    }
    // The range is checked only when lighting; turning off turns all three lights off whatever the
    // colour.
    if (cor < ZSINALIZ_VERMELHO || cor > ZSINALIZ_VERDE) return false;
    if (g_v.acesa[cor]) return true;
    if (!abre()) return false;
    // A failed call leaves the flag clear for a retry, yet the command still reports success.
    if (chama<P_SIU_SetIndicator>(kSet, "SIU_SetIndicator", g_v.placa, indicador(cor), 1) == 0) g_v.acesa[cor] = true;
    return true;
}

bool finaliza_verificada() {
    if (g_v.aberta) {
        apaga_todas();
        chama<P_SIU_Close>(kClose, "SIU_Close", kServico, &g_v.placa);
    }
    g_v.aberta = false;
    return true;
}

void encerra_verificada() {
    // Finishing first turns the lights off and closes the board before the binding is released.
    finaliza_verificada();
    desliga(g_sb);
}

}  // namespace

const Backend kPlaca = {inicia_simples, comando_simples, finaliza_simples, encerra_simples};
const Backend kPlacaVerificada = {inicia_verificada, comando_verificada, finaliza_verificada, encerra_verificada};

}  // namespace sinaliz
