// What the barcode tests share: the configuration record built field by field, a clean pair of scanners, and the
// polling of the application's loop until a result.
#ifndef LEITOR_TESTE_H
#define LEITOR_TESTE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <cstdio>
#include <string>

#include "pos4000_sim.h"
#include "pvbarcode.h"
#include "pvperiph.h"
#include "pvserial.h"
#include "pvtest_espera.h"

namespace leitor {

using Cfg = std::array<uint8_t, CODBAR_TAM_CFG>;

// The default configuration (9600 8N1, two stop bits' code 3, A and B carriage return) with changes.
inline Cfg cfg(uint8_t flags = 0, uint8_t a = '\r', uint8_t b = '\r', uint16_t protocolo = 0, uint8_t quadro = 0) {
    Cfg c{};
    c[CODBAR_CFG_BAUD] = 7;
    c[CODBAR_CFG_STOP] = 3;
    c[CODBAR_CFG_BITS] = 8;
    c[CODBAR_CFG_FLAGS] = flags;
    c[CODBAR_CFG_A] = a;
    c[CODBAR_CFG_B] = b;
    c[CODBAR_CFG_PROTOCOLO] = static_cast<uint8_t>(protocolo);
    c[CODBAR_CFG_PROTOCOLO + 1] = static_cast<uint8_t>(protocolo >> 8);
    c[CODBAR_CFG_QUADRO] = quadro;
    return c;
}

using pvtest::ate_que;

// Polls as the application's loop does, a millisecond's pause between polls, until a result (the end key): until
// one comes, or, given voltas, for that many polls only (a window in which none is expected).
inline bool resultado(int voltas = 0) {
    uint8_t tecla = 0;
    const auto veio = [&tecla] { return CODBAR_escalador(&tecla) == 1; };
    if (voltas <= 0) return ate_que(veio) && tecla == CODBAR_tecla_fim;
    for (int i = 0; i < voltas; ++i) {
        if (veio()) return tecla == CODBAR_tecla_fim;
        usleep(1000);
    }
    return false;
}

// The transfer: its result and the buffer.
inline std::pair<int, std::string> transfere(int tamanho = 64) {
    char buffer[128];
    std::memset(buffer, 'x', sizeof buffer);
    const int r = CODBAR_transfere(buffer, tamanho);
    return {r, std::string(buffer)};
}

class Leitores : public ::testing::Test {
 protected:
    void SetUp() override {
        if (std::FILE *f = std::fopen("faketime.rc", "w")) {
            std::fputs("@2026-03-02 10:00:00 x50\n", f);
            std::fclose(f);
        }
        K4SIM_reinicia();
    }
    void TearDown() override {
        nCODBAR_desinstala(0);
        nCODBAR_desinstala(1);
    }
};

}  // namespace leitor

#endif
