// The simulated hybrid LED library (libTECHybridLED.so.0), prefix HLSIM: one light at a time (0 none, 1 green,
// 2 red, 3 yellow), answering 1 for success.
#include "lampadas.h"
#include "simdiario.h"
#include "vendors.h"

extern "C" {
#define SINALIZSIM_DECLARA(nome, resultado, parametros) resultado nome parametros;
SINALIZ_FUNCOES_HIBRIDO(SINALIZSIM_DECLARA)
#undef SINALIZSIM_DECLARA
}

using simdiario::Chamada;
using sinalizsim::lampadas;

SIMDIARIO_CONTROLE(HLSIM, sinalizsim::reinicia, sinalizsim::estado)

extern "C" {

int OpenDevice(void) {
    Chamada c("OpenDevice");
    int r = 1;
    if (!c.falhou(&r)) lampadas().aberto = true;
    return c.fim(r);
}

int CloseDevice(void) {
    Chamada c("CloseDevice");
    int r = 1;
    if (!c.falhou(&r)) lampadas().aberto = false;
    return c.fim(r);
}

int ActivateLight(int luz) {
    Chamada c("ActivateLight");
    c.inteiro(luz);
    int r = 1;
    if (c.falhou(&r)) return c.fim(r);
    if (luz < 0 || luz > 3) return c.fim(4097);
    sinalizsim::Lampadas &l = lampadas();
    l.verde = luz == 1;
    l.vermelho = luz == 2;
    l.amarelo = luz == 3;
    return c.fim(1);
}

}  // extern "C"
