// What the RFID tests share: the configuration file, the reader on the bench behind port 1 ("/dev/ttyS0"), the
// faked clock, polling until the library sees the reader's bytes, and the registered-tag file's records.
#ifndef RFID_TESTE_H
#define RFID_TESTE_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pvbancada_checkout.h"
#include "pvrfid.h"
#include "pvtest_conteudo.h"
#include "pvtest_relogio.h"

namespace rfid_teste {

constexpr const char *kEpcA = "3035E1A48837754000003039";  // 7891234567895, serial 12345
constexpr const char *kEpcB = "30325A0DAC8134803ADE68B1";  // 7891234512345, serial 987654321
constexpr const char *kArquivo = "TAG00100W.RFI";

inline void grava_cfg(const std::string &linhas) {
    if (std::FILE *f = std::fopen(MRVRFID_ARQUIVO_CFG, "w")) {
        std::fputs(linhas.c_str(), f);
        std::fclose(f);
    }
}

// One record of the registered-tag file as the library writes it.
struct Registro {
    std::string epc;
    char estado;
    uint32_t instante;
};

inline std::vector<Registro> registros() {
    const std::string s = pvtest::conteudo(kArquivo);
    std::vector<Registro> r;
    for (size_t i = 0; i + 32 <= s.size(); i += 32) {
        uint32_t t = 0;
        for (int b = 3; b >= 0; --b) t = (t << 8) | static_cast<uint8_t>(s[i + 28 + static_cast<size_t>(b)]);
        r.push_back({std::string(s.c_str() + i, strnlen(s.c_str() + i, 25)), s[i + 25], t});
    }
    return r;
}

inline std::string registro_bytes(const std::string &epc, char estado, uint32_t instante) {
    std::string r(32, '\0');
    std::memcpy(&r[0], epc.data(), epc.size() < 24 ? epc.size() : 24);
    r[25] = estado;
    for (int b = 0; b < 4; ++b) r[28 + static_cast<size_t>(b)] = static_cast<char>(instante >> (8 * b));
    return r;
}

inline void grava_arquivo(const std::string &bytes) {
    if (std::FILE *f = std::fopen(kArquivo, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The reader on port 1, the clock standing at a fixed moment, the library configured and its reader started.
class Leitor : public ::testing::Test {
  protected:
    void SetUp() override {
        relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 3, 2, 10, 0, 0);
        leitor_ = std::make_unique<pvbancada::LeitorRfid>("/dev/ttyS0");
        MRVRFID_canal = 1;
    }
    void TearDown() override { leitor_.reset(); }

    int configura(const std::string &cfg = "") {
        grava_cfg(cfg);
        const MRVRFID_SERIAL serial = {7, 1, 0, 8, {0, 0, 0}};
        return MRVRFID_configura(1, &serial);
    }

    // The reader sends a tag line (or any bytes), and the library polls once they wait on its port.
    int le(const std::string &epc) { return envia(epc + "\r"); }
    int envia(const std::string &bytes) {
        leitor_->envia(bytes);
        EXPECT_TRUE(leitor_->espera_envio(pvbancada::kSeguranca_ms));
        EXPECT_TRUE(leitor_->dispositivo().espera_a_ler(bytes.size(), pvbancada::kSeguranca_ms));
        return MRVRFID_escalador(1);
    }

    uint32_t agora() const { return static_cast<uint32_t>(std::time(nullptr)); }

    std::unique_ptr<pvtest::RelogioFixo> relogio_;
    std::unique_ptr<pvbancada::LeitorRfid> leitor_;
};

}  // namespace rfid_teste

#endif
