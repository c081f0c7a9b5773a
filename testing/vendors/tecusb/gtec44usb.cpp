// libTecMgertec.so.1 over the keyboard model: success is 1; a closed keyboard answers 0.
#include <cstring>

#include "tecusb_sim.h"

namespace {

// A closed keyboard answers 0, unless an answer is scripted.
int aberto_ou(const char *funcao, int padrao) {
    return tecusb_resposta(funcao, TECUSB_aberto() != 0 ? padrao : 0);
}

}  // namespace

extern "C" {

int OpenTecM(void) {
    const int r = tecusb_resposta("OpenTecM", 1);
    // Only an answer of 1 opens the keyboard. Any other scripted answer leaves it closed.
    if (r == 1) tecusb_abre(1);
    tecusb_anota("OpenTecM", r, "%s", "");
    return r;
}

int Beep(int n) {
    const int r = aberto_ou("Beep", 1);
    tecusb_anota("Beep", r, "%d", n);
    return r;
}

int CloseTecM(void) {
    const int r = tecusb_resposta("CloseTecM", 1);
    // The keyboard closes only on 1. Any other scripted answer leaves it open.
    if (r == 1) tecusb_abre(0);
    tecusb_anota("CloseTecM", r, "%s", "");
    return r;
}

int ClearDisplay(void) {
    const int r = aberto_ou("ClearDisplay", 1);
    if (r == 1) tecusb_limpa_visor();
    tecusb_anota("ClearDisplay", r, "%s", "");
    return r;
}

int ModoCursor(int modo) {
    const int r = aberto_ou("ModoCursor", 1);
    if (r == 1) tecusb_cursor(modo);
    tecusb_anota("ModoCursor", r, "%d", modo);
    return r;
}

int GoToXY(int coluna, int linha) {
    int r = aberto_ou("GoToXY", 1);
    // The column comes before the line, both 1-based: GoToXY(1,2) goes to cell 40. A position off
    // the display answers 0, the same value as a closed keyboard.
    if (r == 1 && tecusb_posiciona(linha - 1, coluna - 1) == 0) r = 0;
    tecusb_anota("GoToXY", r, "%d,%d", coluna, linha);
    return r;
}

int CharToDisplay(int caracter) {
    const int r = aberto_ou("CharToDisplay", 1);
    const char c = static_cast<char>(caracter);
    if (r == 1) tecusb_escreve(&c, 1);
    tecusb_anota("CharToDisplay", r, "%d", caracter);
    return r;
}

#ifndef TECUSB_INCOMPLETO
int StringToDisplay(const char *texto) {
    const int r = aberto_ou("StringToDisplay", 1);
    if (r == 1) tecusb_escreve(texto, static_cast<int>(std::strlen(texto)));
    tecusb_anota("StringToDisplay", r, "\"%s\"", texto);
    return r;
}
#endif

int MSR(int liga) {
    const int r = aberto_ou("MSR", 1);
    // Any nonzero liga switches the reader on.
    if (r == 1) tecusb_liga_leitor(liga);
    tecusb_anota("MSR", r, "%d", liga);
    return r;
}

}  // extern "C"
