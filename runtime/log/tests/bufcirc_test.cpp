// Tests of the circular buffer: held lines, the drop count on flush, dropping, deactivating and uninstalling.
#include "log_teste.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Each test starts with an installed, appending, silent log and a 3-slot ring.
class Anel : public ::testing::Test {
protected:
    void SetUp() override {
        d = teste::descritor_fixo("anel.log", LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_SILENCIOSO);
        LOGGEN_instala(&d, 0);
        LOGGEN_bufcirc_ativa(&d, 3);
    }
    void TearDown() override { LOGGEN_desinstala(&d); }
    void escreve(int de, int ate) {
        for (int i = de; i <= ate; ++i) LOGGEN_printf(&d, "linha %d", i);
    }
    LOGGEN_DEF d;
};

TEST_F(Anel, ThreeSlotsFlushedAfterFiveLinesReportTwoDropped) {
    escreve(1, 5);
    // While the ring is active, nothing reaches the file.
    EXPECT_THAT(teste::textos("anel.log"), IsEmpty());
    LOGGEN_bufcirc_flush(&d);
    const std::string texto = teste::le("anel.log");
    EXPECT_THAT(texto, HasSubstr(".\r\n--Descarte=2.\r\n"));
    EXPECT_THAT(teste::textos("anel.log"), ElementsAre("--Descarte=2.", "linha 3", "linha 4", "linha 5"));
}

TEST_F(Anel, FlushLeavesTheRingEmptyAndActive) {
    escreve(1, 2);
    LOGGEN_bufcirc_flush(&d);
    LOGGEN_bufcirc_flush(&d);
    escreve(3, 3);
    EXPECT_THAT(teste::textos("anel.log"), ElementsAre("linha 1", "linha 2"));
    LOGGEN_bufcirc_flush(&d);
    EXPECT_THAT(teste::textos("anel.log"), ElementsAre("linha 1", "linha 2", "linha 3"));
}

// Discarded lines are not written, but their count is reported at the next flush.
TEST_F(Anel, DroppedLinesAreCountedAtTheNextFlush) {
    escreve(1, 2);
    LOGGEN_bufcirc_descarta(&d);
    escreve(3, 3);
    LOGGEN_bufcirc_flush(&d);
    EXPECT_THAT(teste::textos("anel.log"), ElementsAre("--Descarte=2.", "linha 3"));
}

TEST_F(Anel, DeactivatingFlushesAndLinesGoToTheFileAgain) {
    escreve(1, 4);
    LOGGEN_bufcirc_desativa(&d);
    escreve(5, 5);
    EXPECT_THAT(teste::textos("anel.log"), ElementsAre("--Descarte=1.", "linha 2", "linha 3", "linha 4", "linha 5"));
}

TEST_F(Anel, ActivatingWithZeroSlotsDeactivates) {
    escreve(1, 1);
    LOGGEN_bufcirc_ativa(&d, 0);
    escreve(2, 2);
    EXPECT_THAT(teste::textos("anel.log"), ElementsAre("linha 1", "linha 2"));
}

// The second activation is ignored, so three slots still drop 2 of 5 lines.
TEST_F(Anel, ActivatingWhileActiveKeepsTheRing) {
    LOGGEN_bufcirc_ativa(&d, 10);
    escreve(1, 5);
    LOGGEN_bufcirc_flush(&d);
    EXPECT_THAT(teste::textos("anel.log"), ElementsAre("--Descarte=2.", "linha 3", "linha 4", "linha 5"));
}

// The text's own "\n" reaches the file as CR LF, with no prefix before "b".
TEST_F(Anel, HeldLinesKeepTheirOwnLineFeeds) {
    LOGGEN_puts(&d, "a\nb");
    LOGGEN_bufcirc_flush(&d);
    EXPECT_THAT(teste::le("anel.log"), HasSubstr(" a\r\nb\r\n"));
}

// Uninstalling drops the held lines unwritten and writes only their count.
TEST(AnelDesinstala, UninstallDropsHeldLinesAndReportsThem) {
    LOGGEN_DEF d = teste::descritor_fixo("fim.log", LOGGEN_ARQ_ACRESCENTA | LOGGEN_ARQ_SILENCIOSO);
    LOGGEN_instala(&d, 0);
    LOGGEN_bufcirc_ativa(&d, 4);
    for (int i = 1; i <= 2; ++i) LOGGEN_printf(&d, "linha %d", i);
    LOGGEN_desinstala(&d);
    EXPECT_THAT(teste::textos("fim.log"), ElementsAre("--Descarte=2."));
}

// With no state, the ring calls neither make one nor touch the file.
TEST(AnelSemEstado, DoesNothingOnADescriptorNeverInstalled) {
    LOGGEN_DEF d = teste::descritor_fixo("nunca.log");
    LOGGEN_bufcirc_ativa(&d, 3);
    LOGGEN_bufcirc_flush(&d);
    LOGGEN_bufcirc_descarta(&d);
    LOGGEN_bufcirc_desativa(&d);
    EXPECT_EQ(d.estado, nullptr);
    EXPECT_FALSE(teste::existe("nunca.log"));
}

// Held lines go through the same write as direct ones: masked after the header, and stopped at the
// file's 200 bytes.
TEST(AnelMascara, FlushedLinesFollowTheMaskAndTheSizeLimit) {
    LOGGEN_DEF d = teste::descritor_fixo("cheio.log", LOGGEN_ARQ_MASCARA | LOGGEN_ARQ_SILENCIOSO);
    d.tamanho = 200;
    d.mascara = 0x20;
    LOGGEN_instala(&d, 0);
    LOGGEN_bufcirc_ativa(&d, 50);
    // Twenty lines fit in 50 slots, so nothing is dropped before the flush.
    for (int i = 0; i < 20; ++i) LOGGEN_printf(&d, "linha longa numero %02d", i);
    LOGGEN_bufcirc_flush(&d);
    LOGGEN_desinstala(&d);
    std::string texto = teste::le("cheio.log");
    ASSERT_EQ(texto.size(), 200u);
    const size_t cabecalho = texto.find("\r\n") + 2;
    for (size_t i = cabecalho; i < texto.size(); ++i) texto[i] = static_cast<char>(texto[i] ^ 0x20);
    EXPECT_THAT(texto, HasSubstr("linha longa numero 00\r\n"));
    EXPECT_THAT(texto, Not(HasSubstr("numero 19")));
}

}  // namespace
