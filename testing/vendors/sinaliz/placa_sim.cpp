// The simulated sensor board library (libPertoSensorBoard.so.1), prefix SBSIM: the board opened and closed,
// its three lamp indicators (15 red, 16 yellow, 14 green), every call journaled.
#include "lampadas.h"
#include "simdiario.h"
#include "vendors.h"

extern "C" {
// Each entry of SINALIZ_FUNCOES_PLACA becomes a C declaration here, so a definition below whose
// signature differs from the list fails to compile instead of exporting a different symbol.
#define SINALIZSIM_DECLARA(nome, resultado, parametros) resultado nome parametros;
SINALIZ_FUNCOES_PLACA(SINALIZSIM_DECLARA)
#undef SINALIZSIM_DECLARA
}

using simdiario::Chamada;
using sinalizsim::lampadas;

SIMDIARIO_CONTROLE(SBSIM, sinalizsim::reinicia, sinalizsim::estado)

extern "C" {

// The journal's verdict comes first: when falhou hands back a forced result, the board stays
// closed and *placa is left untouched; otherwise the handle is always 7.
int SIU_Open(const char *servico, int *placa) {
    Chamada c("SIU_Open");
    c.texto(servico);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    lampadas().aberto = true;
    *placa = 7;
    return c.fim(0);
}

int SIU_Close(const char *servico, int *placa) {
    Chamada c("SIU_Close");
    // *placa is read to journal it, so the caller must pass a valid pointer even here.
    c.texto(servico).inteiro(*placa);
    int r = 0;
    if (!c.falhou(&r)) lampadas().aberto = false;
    return c.fim(r);
}

int SIU_SetIndicator(int placa, int indicador, int valor) {
    Chamada c("SIU_SetIndicator");
    c.inteiro(placa).inteiro(indicador).inteiro(valor);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    // Any nonzero valor lights the lamp; an unknown indicator answers -1 and changes no lamp. The
    // board handle is journaled but never compared with 7.
    switch (indicador) {
        case SINALIZ_INDICADOR_VERMELHO: lampadas().vermelho = valor != 0; break;
        case SINALIZ_INDICADOR_AMARELO: lampadas().amarelo = valor != 0; break;
        case SINALIZ_INDICADOR_VERDE: lampadas().verde = valor != 0; break;
        default: return c.fim(-1);
    }
    return c.fim(0);
}

}  // extern "C"
