// The simulated E1 pole library (libE1_Poste.so), prefix POSIM: the serial port it opens and its three LEDs.
#include <string>

#include "lampadas.h"
#include "simdiario.h"
#include "vendors.h"

extern "C" {
// Each entry of SINALIZ_FUNCOES_POSTE becomes a C declaration, so the definitions below must match
// the signatures in that list.
#define SINALIZSIM_DECLARA(nome, resultado, parametros) resultado nome parametros;
SINALIZ_FUNCOES_POSTE(SINALIZSIM_DECLARA)
#undef SINALIZSIM_DECLARA
}

using simdiario::Chamada;
using sinalizsim::lampadas;

SIMDIARIO_CONTROLE(POSIM, sinalizsim::reinicia, sinalizsim::estado)

namespace {

// Shared body of the six LED calls: the journal entry carries the caller's function name, and the
// member pointer picks which lamp to set. The lamps change whether or not the port was opened.
int led(const char *nome, bool sinalizsim::Lampadas::*lampada, bool acende) {
    Chamada c(nome);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    lampadas().*lampada = acende;
    return c.fim(0);
}

}  // namespace

extern "C" {

// Any port name is accepted and only journaled; opening just sets the shared aberto flag that the
// state description reports.
int AbrePortaSerial(const char *porta) {
    Chamada c("AbrePortaSerial");
    c.texto(porta);
    int r = 0;
    if (!c.falhou(&r)) lampadas().aberto = true;
    return c.fim(r);
}

int FechaPortaSerial(void) {
    Chamada c("FechaPortaSerial");
    int r = 0;
    if (!c.falhou(&r)) lampadas().aberto = false;
    return c.fim(r);
}

// Each on/off pair names the same lamp member and differs only in the value passed to led.
int LigaLedVermelho(void) { return led("LigaLedVermelho", &sinalizsim::Lampadas::vermelho, true); }
int DesligaLedVermelho(void) { return led("DesligaLedVermelho", &sinalizsim::Lampadas::vermelho, false); }
int LigaLedAmarelo(void) { return led("LigaLedAmarelo", &sinalizsim::Lampadas::amarelo, true); }
int DesligaLedAmarelo(void) { return led("DesligaLedAmarelo", &sinalizsim::Lampadas::amarelo, false); }
int LigaLedVerde(void) { return led("LigaLedVerde", &sinalizsim::Lampadas::verde, true); }
int DesligaLedVerde(void) { return led("DesligaLedVerde", &sinalizsim::Lampadas::verde, false); }

}  // extern "C"
