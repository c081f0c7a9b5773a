// The FTDI back end over the stand-in of libftdi: the bit-bang bytes of each colour, and the spacing of the
// device operations ("RETARDO", at most 5000 ms) on a clock that runs ten times fast.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pvsignal.h"
#include "pvtest_espera.h"
#include "pvtest_log.h"
#include "pvtest_simulado.h"

namespace {

using ::testing::Contains;

constexpr int R = ZSINALIZ_VERMELHO, Y = ZSINALIZ_AMARELO, G = ZSINALIZ_VERDE;
constexpr int ON = ZSINALIZ_ACENDE, OFF = ZSINALIZ_APAGA;

class Ftdi : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ftdi_.carregado());
        bytes_ = ftdi_.funcao<const char *(*)()>("bytes");
        instantes_ = ftdi_.funcao<const char *(*)()>("instantes");
        presente_ = ftdi_.funcao<void (*)(int)>("presente");
    }
    static void configura(const std::string &texto) { std::ofstream("ZSINALIZ_DOZEZARU_FTDI.CFG") << texto; }
    std::string bytes() const { return bytes_(); }
    // The gaps between the bytes sent, in milliseconds.
    std::vector<long long> intervalos() const {
        std::vector<long long> v;
        std::istringstream in(instantes_());
        long long antes = -1;
        for (std::string t; std::getline(in, t, ',');) {
            const long long agora = std::atoll(t.c_str());
            if (antes >= 0) v.push_back(agora - antes);
            antes = agora;
        }
        return v;
    }

    pvtest::Simulado ftdi_{"ftdi", "libftdi.so.1", "FTSIM"};
    const char *(*bytes_)() = nullptr;
    const char *(*instantes_)() = nullptr;
    void (*presente_)(int) = nullptr;
};

// All off is 0xF0; red, yellow and green are bits 0, 1 and 2.
TEST_F(Ftdi, UmBitPorCor) {
    configura("RETARDO=0\n");
    ASSERT_EQ(ZSINALIZ_iniciou(1), 1);
    EXPECT_EQ(ZSINALIZ_executou(1, R, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(1, G, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(1, Y, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(1, R, OFF), 1);
    EXPECT_EQ(ZSINALIZ_executou(1, R, OFF), 0);
    EXPECT_EQ(ZSINALIZ_finalizou(1), 1);
    ZSINALIZ_encerra(1);
    EXPECT_EQ(bytes(), "\xF0\xF1\xF5\xF7\xF6\xF0");
    EXPECT_EQ(ftdi_.diario(),
              "ftdi_init()=0\nftdi_usb_open(1027,24577)=0\nftdi_set_bitmode(240,1)=0\nftdi_set_bitmode(241,1)=0\n"
              "ftdi_set_bitmode(245,1)=0\nftdi_set_bitmode(247,1)=0\nftdi_set_bitmode(246,1)=0\n"
              "ftdi_set_bitmode(240,1)=0\nftdi_usb_close()=0\nftdi_deinit()=0\n");
}

TEST_F(Ftdi, EspacamentoLimitadoA5000) {
    // Sped up ten times; the spacing asked is far above the limit, so that a gap short of it by more than a minute of
    // real time shows the limit, and a loaded machine's delays (multiplied by the speed) never fill that minute.
    constexpr long long kVelocidade = 10;
    std::ofstream("faketime.rc") << "+0 x" << kVelocidade << "\n";
    configura("retardo=900000\n");
    ASSERT_EQ(ZSINALIZ_iniciou(1), 1);
    EXPECT_EQ(ZSINALIZ_executou(1, G, ON), 1);
    EXPECT_EQ(ZSINALIZ_finalizou(1), 1);
    const auto v = intervalos();
    ASSERT_EQ(v.size(), 2u);
    for (long long ms : v) {
        EXPECT_GE(ms, 5000);
        EXPECT_LT(ms, 5000 + kVelocidade * pvtest::kSeguranca_ms);
    }
    EXPECT_THAT(pvtest::linhas_do_log("LGZSINAL"), Contains("DOZEZARUFTDI(ZSINALIZ_DOZEZARU_FTDI.CFG):com acesso(5000ms)."));
}

TEST_F(Ftdi, SemRetardoNaoEspera) {
    // The clock held still: a command that waited would never end, one that does not finds no time passed.
    std::ofstream("faketime.rc") << "2026-03-02 10:00:00.000\n";
    configura("RETARDO=-3\n");
    ASSERT_EQ(ZSINALIZ_iniciou(1), 1);
    EXPECT_EQ(ZSINALIZ_executou(1, Y, ON), 1);
    EXPECT_EQ(ZSINALIZ_executou(1, Y, OFF), 1);
    for (long long ms : intervalos()) EXPECT_EQ(ms, 0);
}

// No device: the start fails, and so does every command after it.
TEST_F(Ftdi, SemDispositivo) {
    configura("RETARDO=0\n");
    presente_(0);
    EXPECT_EQ(ZSINALIZ_iniciou(1), 0);
    EXPECT_EQ(ZSINALIZ_executou(1, R, ON), 0);
    EXPECT_THAT(pvtest::linhas_do_log("LGZSINAL"), Contains("ZSINALIZ_iniciou.ftdi_usb_open():-3"));
    ftdi_.falha("ftdi_usb_open", -5, 1);
    EXPECT_EQ(ZSINALIZ_iniciou(1), 0);
    EXPECT_THAT(pvtest::linhas_do_log("LGZSINAL"), Contains("ZSINALIZ_iniciou.ftdi_set_bitmode():-2"));
}

}  // namespace
