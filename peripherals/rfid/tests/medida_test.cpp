// The benchmark's poll measured on the bench, run on demand (--gtest_also_run_disabled_tests), for the target
// that has no benchmark build: the emulated i386.
#include <cstdio>

#include "../bench/cenario.h"
#include "rfid_teste.h"

namespace {

class Medida : public rfid_teste::Leitor {};

TEST_F(Medida, DISABLED_PollWith10WaitingTagsAnd5000Registrations) {
    ASSERT_TRUE(rfid_cenario::grava_registros());
    ASSERT_EQ(configura(), 1);
    MRVRFID_habilita_evento(1);
    std::string linhas;
    for (const std::string &linha : rfid_cenario::linhas_das_tags()) linhas += linha;
    ASSERT_EQ(envia(linhas), 1);
    constexpr int kVezes = 50;
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < kVezes; ++i) ASSERT_EQ(MRVRFID_escalador(1), 1);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio);
    std::printf("microseconds a poll: %.1f\n", static_cast<double>(us.count()) / kVezes);
    RecordProperty("microseconds_a_poll", static_cast<int>(us.count() / kVezes));
}

}  // namespace
