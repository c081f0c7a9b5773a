// libMopGertec.so.2 over the keyboard model: success is 0; a closed keyboard answers -1.
#include <cstring>

#include "tecusb_sim.h"

namespace {

// A closed keyboard answers -1, unless an answer is scripted.
int aberto_ou(const char *funcao, int padrao) {
    return tecusb_resposta(funcao, TECUSB_aberto() != 0 ? padrao : -1);
}

}  // namespace

extern "C" {

// Only 0 opens the keyboard. Any other scripted answer leaves it closed.
int MopOpen(void) {
    const int r = tecusb_resposta("MopOpen", 0);
    if (r == 0) tecusb_abre(1);
    tecusb_anota("MopOpen", r, "%s", "");
    return r;
}

int MopClose(void) {
    const int r = tecusb_resposta("MopClose", 0);
    if (r == 0) tecusb_abre(0);
    tecusb_anota("MopClose", r, "%s", "");
    return r;
}

int MopLimpaDisplay(int n) {
    const int r = aberto_ou("MopLimpaDisplay", 0);
    if (r == 0) tecusb_limpa_visor();
    tecusb_anota("MopLimpaDisplay", r, "%d", n);
    return r;
}

int MopTipoCursor(int n) {
    const int r = aberto_ou("MopTipoCursor", 0);
    if (r == 0) tecusb_cursor(n);
    tecusb_anota("MopTipoCursor", r, "%d", n);
    return r;
}

int MopCursor(int n, int linha, int coluna) {
    int r = aberto_ou("MopCursor", 0);
    // Unlike the other layers, line and column are 0-based here: MopCursor(n,1,0) goes to cell 40.
    // n is only journaled. A position off the display answers 3.
    if (r == 0 && tecusb_posiciona(linha, coluna) == 0) r = 3;
    tecusb_anota("MopCursor", r, "%d,%d,%d", n, linha, coluna);
    return r;
}

int MopEscreveString(int n, const char *texto, int quantidade) {
    const int r = aberto_ou("MopEscreveString", 0);
    // Writes quantidade bytes, stopping early at a NUL. The journal's "%.*s" prints at most
    // quantidade characters.
    if (r == 0) tecusb_escreve(texto, quantidade);
    tecusb_anota("MopEscreveString", r, "%d,\"%.*s\",%d", n, quantidade, texto, quantidade);
    return r;
}

// *tamanho: the room at dados on the way in, the bytes read on the way out.
int MopLeCartao(char *dados, int *tamanho) {
    int r = aberto_ou("MopLeCartao", 0);
    if (r == 0) {
        // With no card, the answer is 5 and *tamanho is left as it was.
        if (tecusb_tem_cartao() == 0) r = 5;
        else *tamanho = tecusb_pega_cartao(dados, *tamanho);
    }
    // Any answer other than 0 journals 0 bytes.
    tecusb_anota("MopLeCartao", r, "%d", r == 0 ? *tamanho : 0);
    return r;
}

#ifndef TECUSB_INCOMPLETO
int MopLimpaCartao(void) {
    const int r = aberto_ou("MopLimpaCartao", 0);
    if (r == 0) {
        char lixo[256];
        // tecusb_pega_cartao clears all the card data, whatever its length. Only up to 256 bytes
        // land in lixo.
        tecusb_pega_cartao(lixo, sizeof lixo);
        tecusb_liga_leitor(0);
    }
    tecusb_anota("MopLimpaCartao", r, "%s", "");
    return r;
}
#endif

int MopSelecionaTrilha(int n) {
    const int r = aberto_ou("MopSelecionaTrilha", 0);
    if (r == 0) tecusb_liga_leitor(1);
    tecusb_anota("MopSelecionaTrilha", r, "%d", n);
    return r;
}

int MopVerifCartao(void) {
    // When open, the answer is 1 or 0 by whether card data is held. When closed, it is -1. A
    // scripted answer overrides both.
    const int r = tecusb_resposta("MopVerifCartao", TECUSB_aberto() != 0 ? tecusb_tem_cartao() : -1);
    tecusb_anota("MopVerifCartao", r, "%s", "");
    return r;
}

int MopVerifTecla(void) {
    const int r = tecusb_resposta("MopVerifTecla", TECUSB_aberto() != 0 ? tecusb_tem_teclas() : -1);
    tecusb_anota("MopVerifTecla", r, "%s", "");
    return r;
}

// *quantidade: the room at texto on the way in, the keys read on the way out.
int MopLeTecla(char *texto, int *quantidade) {
    const int r = aberto_ou("MopLeTecla", 0);
    // Keys beyond the room at texto stay queued for the next read.
    if (r == 0) *quantidade = tecusb_pega_teclas(texto, *quantidade);
    tecusb_anota("MopLeTecla", r, "%d", r == 0 ? *quantidade : 0);
    return r;
}

}  // extern "C"
