// The finger model the four simulated SDKs share: the placed finger, the capture wait with its cancel, and
// templates, texts and FIR data that carry the finger's id. Hidden inside each stand-in.
#ifndef BIOSIM_DEDO_H
#define BIOSIM_DEDO_H

#include <cstddef>
#include <string>

#include "simdiario.h"

#pragma GCC visibility push(hidden)

namespace biosim {

void reinicia();
void poe_dedo(int id);
int dedo();
void atraso(int ms);
// Waits the capture delay (at least minimo_ms); false when a cancel ended the wait.
bool espera_captura(int minimo_ms = 0);
// Ends a waiting capture; false when none was waiting.
bool cancela();
// Ends a waiting capture's delay early, as if it had run out; false when none was waiting.
bool solta();
bool capturando();

// n bytes carrying the id ("DEDO", the id in 4 bytes, then non-zero filler); id_binario reads it back (-1
// when the bytes are not such a template).
std::string modelo_binario(int id, size_t n);
int id_binario(const unsigned char *dados, size_t n);
// A text "<prefix>-<id>-" filled with letters up to n characters; id_texto reads it back (-1 otherwise).
std::string modelo_texto(const char *prefixo, int id, size_t n);
int id_texto(const char *prefixo, const char *texto);

}  // namespace biosim

#pragma GCC visibility pop

// The control functions every stand-in exports under its prefix (see biosim.h); reinicia_sdk resets the
// stand-in's own state and estado_sdk describes it.
#define BIOSIM_CONTROLE(P, reinicia_sdk, estado_sdk)                                                     \
    static void P##_reinicia_tudo() {                                                                   \
        biosim::reinicia();                                                                             \
        reinicia_sdk();                                                                                 \
    }                                                                                                   \
    SIMDIARIO_CONTROLE(P, P##_reinicia_tudo, estado_sdk)                                                \
    extern "C" __attribute__((visibility("default"))) void P##_poe_dedo(int id) { biosim::poe_dedo(id); } \
    extern "C" __attribute__((visibility("default"))) void P##_atraso(int ms) { biosim::atraso(ms); }   \
    extern "C" __attribute__((visibility("default"))) int P##_capturando(void) { return biosim::capturando() ? 1 : 0; } \
    extern "C" __attribute__((visibility("default"))) int P##_solta(void) { return biosim::solta() ? 1 : 0; }

#endif
