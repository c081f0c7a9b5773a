// libTecEGertec.so.1 over the keyboard model: success is 0; a closed keyboard answers 1. Opened through the
// 65 entry the display counts from 0, through the 55 entry from 1.
#include <cstring>

#include "tecusb_sim.h"

namespace {

// 0 or 1, taken from the last opening that succeeded. DIS_GoToXY subtracts it. TEC_Close leaves it
// as it is.
int g_base = 0;

// A closed keyboard answers 1 by default, but a scripted answer is returned even when the keyboard
// is closed.
int aberto_ou(const char *funcao, int padrao) {
    return tecusb_resposta(funcao, TECUSB_aberto() != 0 ? padrao : 1);
}

int abre(const char *funcao, int base) {
    const int r = tecusb_resposta(funcao, 0);
    // -1 and -10 also open the keyboard, just as they close it in TEC_Close.
    if (r == 0 || r == -1 || r == -10) {
        tecusb_abre(1);
        g_base = base;
    }
    tecusb_anota(funcao, r, "%s", "");
    return r;
}

}  // namespace

extern "C" {

int TEC_Open_USB_65(void) { return abre("TEC_Open_USB_65", 0); }
int TEC_Open_USB_55(void) { return abre("TEC_Open_USB_55", 1); }

int TEC_Close(void) {
    const int r = tecusb_resposta("TEC_Close", 0);
    if (r == 0 || r == -1 || r == -10) tecusb_abre(0);
    tecusb_anota("TEC_Close", r, "%s", "");
    return r;
}

int DIS_FormFeed(void) {
    const int r = aberto_ou("DIS_FormFeed", 0);
    if (r == 0) tecusb_limpa_visor();
    tecusb_anota("DIS_FormFeed", r, "%s", "");
    return r;
}

int TEC_Reset(void) {
    const int r = aberto_ou("TEC_Reset", 0);
    tecusb_anota("TEC_Reset", r, "%s", "");
    return r;
}

int DIS_GoToXY(int linha, int coluna) {
    int r = aberto_ou("DIS_GoToXY", 0);
    // Opened through the 55 entry, DIS_GoToXY(1,1) goes to cell 0; through the 65 entry,
    // DIS_GoToXY(0,0) does. A position off the display answers 2 and leaves the cursor where it
    // was.
    if (r == 0 && tecusb_posiciona(linha - g_base, coluna - g_base) == 0) r = 2;
    tecusb_anota("DIS_GoToXY", r, "%d,%d", linha, coluna);
    return r;
}

int DIS_PrintCh(int caracter) {
    const int r = aberto_ou("DIS_PrintCh", 0);
    const char c = static_cast<char>(caracter);
    if (r == 0) tecusb_escreve(&c, 1);
    tecusb_anota("DIS_PrintCh", r, "%d", caracter);
    return r;
}

#ifndef TECUSB_INCOMPLETO
int DIS_PrintStr(const char *texto) {
    const int r = aberto_ou("DIS_PrintStr", 0);
    if (r == 0) tecusb_escreve(texto, static_cast<int>(std::strlen(texto)));
    tecusb_anota("DIS_PrintStr", r, "\"%s\"", texto);
    return r;
}
#endif

// Both areas are 240 bytes.
int LEC_Leitura(int b, char *area1, char *area2) {
    // The areas take the scripted text even when the keyboard is closed. Only the result is then
    // forced to 1.
    int r = tecusb_leitura_gertec(area1, area2);
    if (TECUSB_aberto() == 0) r = 1;
    tecusb_anota("LEC_Leitura", r, "%d,\"%s\",\"%s\"", b, area1, area2);
    return r;
}

int LEC_SetEnabled(int n) {
    const int r = aberto_ou("LEC_SetEnabled", 0);
    // n is only written to the journal. The reader is always switched on.
    if (r == 0) tecusb_liga_leitor(1);
    tecusb_anota("LEC_SetEnabled", r, "%d", n);
    return r;
}

}  // extern "C"
