// What libpvserial's tests share: the fixture that checks the bench and puts the port table back, and byte
// helpers.
#ifndef PVSERIAL_SERIAL_TESTE_H
#define PVSERIAL_SERIAL_TESTE_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "pvbancada.h"
#include "pvserial.h"
#include "pvserial_ganchos.h"

namespace pvserial_teste {

using pvbancada::kSeguranca_ms;

// Every port closed and every setting as at load, so that tests run in one process do not meet.
inline void restaura_tabela() {
    static constexpr uint16_t kIo[SERIPC_PORTAS] = {0x3F8, 0x3F8, 0x2F8, 0x3E8, 0x2E8, 0x2B8, 0x2D8};
    SERIPC_encerra_serial();
    SERIPC_flags_select = 0;
    for (int porta = 0; porta < SERIPC_PORTAS; ++porta) {
        SERIPC_PORTA &p = SERIPC_tab_portas[porta];
        p.proibida = porta == 0 ? 1 : 0;
        p.irq_dada = porta == 0 ? 0 : 1;
        p.fluxo = 0;
        p.especial = 0;
        p.velocidade = 7;
        p.stop = 3;
        p.paridade = 0;
        p.bits = 8;
        p.erro = 0;
        p.io = kIo[porta];
        p.irq = 0;
    }
}

class Serial : public ::testing::Test {
 protected:
    void SetUp() override {
        ASSERT_TRUE(pvbancada::ativa()) << "libpvserial_pty.so is not preloaded";
        restaura_tabela();
        pvganchos_zera();
    }
    void TearDown() override { restaura_tabela(); }
};

// Bytes read from the port (each read runs the pump) until n came or prazo_ms ran out.
inline std::string le_porta(int porta, size_t n, int prazo_ms = kSeguranca_ms) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(prazo_ms);
    std::string lidos;
    while (lidos.size() < n && std::chrono::steady_clock::now() < limite) {
        const int b = nSERIALleRX(porta);
        if (b >= 0) {
            lidos += static_cast<char>(b);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return lidos;
}

// n bytes that go through every value 0..255 in an order that shows a lost or moved byte.
inline std::string padrao(size_t n) {
    std::string bytes(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<char>((x >> 16) ^ i);
    }
    return bytes;
}

inline const unsigned char *u8(const std::string &s) {
    return reinterpret_cast<const unsigned char *>(s.data());
}

}  // namespace pvserial_teste

#endif
