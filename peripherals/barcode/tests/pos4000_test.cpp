// The POS4000 scanner: codes and failed reads from the reader thread's queue, the queue's limit, and stopping
// the thread while it reads.
#include <chrono>
#include <thread>

#include "leitor.h"

namespace {

using leitor::Leitores;

// The terminal is marked active and the scanner is installed on the POS4000 channel and enabled
// before each test. The reader thread does not start until the first polling step.
class Pos4000 : public Leitores {
 protected:
    void SetUp() override {
        Leitores::SetUp();
        ECF9POS4000_ativo = 1;
        CODBAR_canal = CODBAR_CANAL_POS4000;
        CODBAR_instala(nullptr);
        CODBAR_habilita();
    }
    // Waits until the thread has taken every waiting read.
    static bool lidos() {
        // Returns once the simulator has no read waiting on buffer 16. By then the thread has
        // queued each read or dropped it.
        return leitor::ate_que([] { return K4SIM_pendentes(16) == 0; });
    }
};

// "7891234567895" and the 59 nines fit an entry (59 characters and the terminator), but the 60
// eights do not and become a failed read. The failure injected into K4Read turns the read of "1"
// into another failed read. The queue therefore yields two codes, then two failures, in that
// order, and nothing after.
TEST_F(Pos4000, CodesAndFailedReadsFromTheReaderThread) {
    CODBAR_reporta_erro = 1;
    uint8_t tecla = 0;
    EXPECT_EQ(CODBAR_escalador(&tecla), 0) << "the first step starts the thread";
    K4SIM_dado(16, "7891234567895");
    K4SIM_dado(16, std::string(59, '9').c_str());
    K4SIM_dado(16, std::string(60, '8').c_str());
    // The first three reads are taken before the failure is injected, so the failure hits the read
    // of "1" and not one of them.
    ASSERT_TRUE(lidos());
    K4SIM_falha("K4Read", 4, 1);
    K4SIM_dado(16, "1");
    ASSERT_TRUE(lidos());
    const std::pair<int, std::string> esperados[] = {
        {0, "7891234567895"}, {0, std::string(59, '9')}, {2, ""}, {2, ""}};
    for (const auto &e : esperados) {
        ASSERT_TRUE(leitor::resultado());
        EXPECT_EQ(leitor::transfere(), e);
    }
    // No result in 20 polls a millisecond apart means the queue is empty.
    EXPECT_FALSE(leitor::resultado(20));
    CODBAR_reporta_erro = 0;
}

// The queue holds 32 entries. The thread reads all 40 before the application takes any, so the
// reads of 1032 to 1039 find the queue full and are lost, while 1000 to 1031 come out in order.
TEST_F(Pos4000, FullQueueDropsReads) {
    uint8_t tecla = 0;
    CODBAR_escalador(&tecla);
    for (int i = 0; i < 40; ++i) K4SIM_dado(16, std::to_string(1000 + i).c_str());
    ASSERT_TRUE(lidos());
    for (int i = 0; i < 32; ++i) {
        ASSERT_TRUE(leitor::resultado());
        EXPECT_EQ(leitor::transfere().second, std::to_string(1000 + i));
    }
    EXPECT_FALSE(leitor::resultado(20)) << "the eight reads beyond 32 were dropped";
}

// With the terminal inactive, the first step starts no thread, so the simulator has counted no
// K4Buffer call after 20 ms.
TEST_F(Pos4000, NothingWhileTheTerminalIsNotActive) {
    ECF9POS4000_ativo = 0;
    uint8_t tecla = 0;
    EXPECT_EQ(CODBAR_escalador(&tecla), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(K4SIM_chamadas("K4Buffer"), 0) << "no thread was started";
}

// Uninstalling stops the thread and waits for its end, also while it is inside a read; again and again.
TEST_F(Pos4000, UninstallingWhileTheThreadReads) {
    // Reads of buffer 16 are slowed, so an uninstallation often finds the thread inside a read.
    K4SIM_pausa_leitura(16, 3);
    for (int vez = 0; vez < 20; ++vez) {
        CODBAR_canal = CODBAR_CANAL_POS4000;
        CODBAR_instala(nullptr);
        CODBAR_habilita();
        uint8_t tecla = 0;
        CODBAR_escalador(&tecla);
        for (int i = 0; i < 5; ++i) K4SIM_dado(16, "123");
        // A wait of 0 to 3 ms changes where the thread is when the uninstallation begins in each
        // round.
        std::this_thread::sleep_for(std::chrono::milliseconds(vez % 4));
        nCODBAR_desinstala(0);
        const int chamadas = K4SIM_chamadas("K4Buffer");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the thread had outlived the uninstallation, it would go on calling K4Buffer during
        // these 10 ms.
        EXPECT_EQ(K4SIM_chamadas("K4Buffer"), chamadas) << "the thread ended with the uninstallation";
        // The call log and the buffer's pending reads are cleared, so each round starts empty.
        K4SIM_limpa_diario();
        K4ClrBuf(16);
    }
}

}  // namespace
