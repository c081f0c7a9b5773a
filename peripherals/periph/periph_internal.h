// What the parts of the peripheral layer share: the clock in milliseconds, the Fourth frame, the customer
// display image, the USB adapters' binding, and the keyboard controller's ports.
#ifndef PERIPH_INTERNAL_H
#define PERIPH_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "pvperiph.h"

namespace pvperiph {

// Milliseconds of the process clock (seconds and milliseconds of the clock service).
int64_t agora_ms();

// The PS/2 check's pause and every wait of the display types: negative counts as 0.
inline int nao_negativo(int ms) { return ms > 0 ? ms : 0; }

// Sends a Fourth frame: 0x02, the payload, 0x14 and their XOR.
int envia_quadro(int porta, const void *carga, size_t n);

// ---- The customer display image (visor.cpp), for the logical displays ----
constexpr int kCelulas = 80;
void poe_celula(int celula, char c);
void limpa_imagem();
void ressincroniza();
int linhas_do_tipo();

// ---- A USB keyboard adapter: its binding slot and how it names its library ----
struct Adaptador {
    const char *alias;
    const char *arquivo;
    int slots;
    VARIASLB *ligacao;
    bool aberto;
};

// Binds a function of the adapter's library into f: 0 or the binding code.
template <typename F>
int liga(Adaptador &a, int indice, const char *simbolo, F *&f) {
    return PERIFPDV_pega_funcao(reinterpret_cast<void *>(&f), &a.ligacao, a.slots, a.alias, a.arquivo, indice,
                                simbolo);
}

// ---- The keyboard controller's I/O ports (porta_io.cpp; the tests give a simulated controller instead) ----
constexpr uint16_t kPortaDados = 0x60;
constexpr uint16_t kPortaComando = 0x64;
// Asks the system for the five ports from 0x60; true when the process may use them.
bool io_permissao();
uint8_t io_le(uint16_t porta);
void io_escreve(uint16_t porta, uint8_t valor);

}  // namespace pvperiph

#endif
