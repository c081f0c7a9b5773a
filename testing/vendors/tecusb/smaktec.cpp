// libsk_access.so over the keyboard model: the results of its keyboard and display functions mean nothing to
// its callers; its serial data comes as pairs, the key's character and a 0.
#include <cstring>

#include "tecusb_sim.h"

namespace {

// Answers 0 unless an answer is scripted, and journals no arguments.
int simples(const char *funcao) {
    const int r = tecusb_resposta(funcao, 0);
    tecusb_anota(funcao, r, "%s", "");
    return r;
}

}  // namespace

extern "C" {

int Redirect(void) { return simples("Redirect"); }

int Enable_Keyboard(void) {
    // The keyboard opens whatever the answer. A scripted result changes only the return value.
    tecusb_abre(1);
    return simples("Enable_Keyboard");
}

int Disable_Keyboard(void) {
    tecusb_abre(0);
    return simples("Disable_Keyboard");
}

int Free_Sk_Access(void) { return simples("Free_Sk_Access"); }

int Clear_Disp(void) {
    tecusb_limpa_visor();
    return simples("Clear_Disp");
}

int Cursor_Off(void) {
    tecusb_cursor(0);
    return simples("Cursor_Off");
}

int Cursor_On(void) {
    tecusb_cursor(1);
    return simples("Cursor_On");
}

int Gotoxy(int coluna, int linha) {
    // The cursor moves before the answer is looked up. Column comes first, both 1-based. A
    // position off the display is ignored and still answers 0.
    tecusb_posiciona(linha - 1, coluna - 1);
    const int r = tecusb_resposta("Gotoxy", 0);
    tecusb_anota("Gotoxy", r, "%d,%d", coluna, linha);
    return r;
}

#ifndef TECUSB_INCOMPLETO
int Disp(const char *texto) {
    // Writes to the display without checking whether the keyboard is open.
    tecusb_escreve(texto, static_cast<int>(std::strlen(texto)));
    const int r = tecusb_resposta("Disp", 0);
    tecusb_anota("Disp", r, "\"%s\"", texto);
    return r;
}
#endif

int Buffer_In_Data(void) {
    const int r = tecusb_resposta("Buffer_In_Data", tecusb_tem_teclas());
    tecusb_anota("Buffer_In_Data", r, "%s", "");
    return r;
}

int Get_Data_Rs(char *buffer, int tamanho) {
    char teclas[64];
    // Each key takes two bytes, so at most tamanho/2 keys are taken, capped at 64 by teclas. For
    // example, tamanho 10 takes up to 5 keys, and keys "12" give '1',0,'2',0 with the answer 4.
    // With an odd tamanho the last byte is unused.
    const int n = tecusb_pega_teclas(teclas, tamanho / 2 < 64 ? tamanho / 2 : 64);
    for (int i = 0; i < n; ++i) {
        buffer[2 * i] = teclas[i];
        buffer[2 * i + 1] = 0;
    }
    // The keys have already been taken even when a scripted answer replaces 2*n.
    const int r = tecusb_resposta("Get_Data_Rs", 2 * n);
    tecusb_anota("Get_Data_Rs", r, "%d", tamanho);
    return r;
}

}  // extern "C"
