// Back end 7: the E1 pole library on the port of the USB-serial adapter 067b:2303, found through libpvusb.
#include <cstring>

#include "pvusb.h"
#include "sinaliz_internal.h"
#include "vendors.h"

namespace sinaliz {

namespace {

// Eight slots, one for open, one for close and an on and an off for each colour, each looked up
// with its symbol name.
enum Slot { kAbre, kFecha, kLigaVermelho, kDesligaVermelho, kLigaAmarelo, kDesligaAmarelo, kLigaVerde, kDesligaVerde };

// Kept for the life of the process.
Ligacao g_poste = {8, "A", "libE1_Poste.so", nullptr};
// Empty until a start finds the adapter; comando treats an empty port as not started.
char g_porta[MRVUSB_TAM_PORTA + 1] = "";

template <typename F>
F funcao(Slot slot, const char *nome) {
    F f = nullptr;
    return pega(g_poste, slot, nome, &f, false) == 0 ? f : nullptr;
}

// The port of the first adapter found; false when none is there.
bool acha_porta() {
    // Cleared first, so any failure below leaves it empty.
    g_porta[0] = '\0';
    MRVUSB_TABELA *procurados = MRVUSB_cria();
    MRVUSB_TABELA *achados = MRVUSB_cria();
    if (procurados != nullptr && achados != nullptr &&
        MRVUSB_adiciona_dispositivo(procurados, "067b", "2303", nullptr) != 0) {
        MRVUSB_escaneia_dispositivos(procurados, achados);
        // Only the first adapter found is used.
        if (MRVUSB_quantos_na_tabela(achados) > 0) MRVUSB_pegou_porta(achados, 0, g_porta, MRVUSB_TAM_PORTA);
    }
    MRVUSB_destroi(procurados);
    MRVUSB_destroi(achados);
    return g_porta[0] != '\0';
}

bool inicia(const unsigned char *) {
    if (!acha_porta()) return false;
    auto abre = funcao<P_AbrePortaSerial>(kAbre, "AbrePortaSerial");
    // Started only when the symbol is found and AbrePortaSerial returns 0 for the port.
    return abre != nullptr && abre(g_porta) == 0;
}

bool comando(int cor, bool acende) {
    if (g_porta[0] == '\0') return false;
    static const struct {
        Slot slot;
        const char *nome;
    } kLampadas[4][2] = {{},
                         {{kLigaVermelho, "LigaLedVermelho"}, {kDesligaVermelho, "DesligaLedVermelho"}},
                         {{kLigaAmarelo, "LigaLedAmarelo"}, {kDesligaAmarelo, "DesligaLedAmarelo"}},
                         {{kLigaVerde, "LigaLedVerde"}, {kDesligaVerde, "DesligaLedVerde"}}};
    // Row 0 is empty so that colours 1 to 3 index the table directly; column 0 turns a light on
    // and column 1 off, so lighting green picks LigaLedVerde.
    const auto &l = kLampadas[cor][acende ? 0 : 1];
    if (auto f = funcao<P_LigaLedVermelho>(l.slot, l.nome)) f();
    // A missing symbol still reports success.
    return true;
}

bool finaliza() {
    // Lights go off in the order green, yellow, red; g_porta is left set.
    if (auto f = funcao<P_DesligaLedVerde>(kDesligaVerde, "DesligaLedVerde")) f();
    if (auto f = funcao<P_DesligaLedAmarelo>(kDesligaAmarelo, "DesligaLedAmarelo")) f();
    if (auto f = funcao<P_DesligaLedVermelho>(kDesligaVermelho, "DesligaLedVermelho")) f();
    return true;
}

void encerra() {
    // Only the port is closed; the library stays bound.
    if (auto f = funcao<P_FechaPortaSerial>(kFecha, "FechaPortaSerial")) f();
}

}  // namespace

const Backend kPoste = {inicia, comando, finaliza, encerra};

}  // namespace sinaliz
