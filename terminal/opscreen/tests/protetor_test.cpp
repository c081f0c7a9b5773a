// The screensaver: its files, when it switches on and off, and the screen situation the presentations get.
#include "bancada.h"

#include <sys/stat.h>

#include <cstddef>
#include <unistd.h>

namespace {

using bancada::Bytes;
using bancada::grava;
using bancada::relogio;

// Drives the screensaver with configuration files under an SS folder in the working directory, a
// set clock and polls, checking which screen-situation commands go out and what ZIG_ssaver_def
// ends up holding. Before each test SetUp points ZIG_ssaver_path at that folder, creates the
// letters A and B, and connects with the newer command set in screen situation 4, so each
// situation the saver sends can be told apart from 4. situacoes runs one step and keeps only the
// situation of each code-70 message sent during it.
class Protetor : public bancada::Terminal {
protected:
    void SetUp() override {
        char pasta[4096];
        ASSERT_NE(getcwd(pasta, sizeof pasta), nullptr);
        const std::string caminho = std::string(pasta) + "/SS";
        ASSERT_LT(caminho.size(), sizeof ZIG_ssaver_path);
        std::strcpy(ZIG_ssaver_path, caminho.c_str());
        // mkdir results are not checked: the folders may already exist.
        mkdir("SS", 0755);
        mkdir("SS/A", 0755);
        mkdir("SS/B", 0755);
        prepara("127.0.32.30", ZIGK_CMD_NOVOS);
        ZIG_situacao = 4;
        liga();
    }
    // The situations of the screen-situation commands sent while fn ran.
    template <typename F>
    std::vector<int> situacoes(F fn) {
        std::vector<int> r;
        for (const bancada::Mensagem &m : chama(fn)) {
            // Code 70 is the screen-situation command, which only the newer set sends.
            if (m.codigo() == 70) r.push_back(m.situacao());
        }
        return r;
    }
};

TEST_F(Protetor, WithoutItsFileItNeverSwitchesOn) {
    EXPECT_TRUE(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_POLL); }).empty());
    relogio("2026-03-02 20:00:00");
    EXPECT_TRUE(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_POLL); }).empty());
    // With no file found, tempo stays -1 and the saver stays off.
    EXPECT_EQ(ZIG_ssaver_def.tempo, -1);
    EXPECT_EQ(ZIG_ssaver_ativo(), 0);
}

TEST_F(Protetor, SwitchesOnAfterTheIdleTimeOfTheSecondFile) {
    grava("SS/A/SSAVER.CFG", "TEMPO=60 SITUACAO=8\n");
    // Both files are read and SSAVERA.CFG, in lower case and on separate lines, overrides
    // SSAVER.CFG: tempo becomes 30 and the saver's situation 9.
    grava("SS/A/SSAVERA.CFG", "tempo=30\nsituacao=9\n");
    EXPECT_TRUE(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_ATIVIDADE); }).empty());
    EXPECT_EQ(ZIG_ssaver_def.tempo, 30);
    // At 10:00:29 it is still off and commands keep situation 4; at 10:00:30 it switches on with
    // one code-70 message for 9.
    relogio("2026-03-02 10:00:29");
    EXPECT_TRUE(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_POLL); }).empty());
    EXPECT_EQ(KIGZ_situacao_a_enviar(), 4);
    relogio("2026-03-02 10:00:30");
    EXPECT_EQ(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_POLL); }), std::vector<int>{9});
    EXPECT_EQ(ZIG_ssaver_ativo(), 1);
    EXPECT_EQ(KIGZ_situacao_a_enviar(), 9);
    std::vector<bancada::Mensagem> m = chama([] { KIGZ_limpa(1); });
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].situacao(), 9) << "newer commands carry the saver's situation while it is on";
    // Activity switches it off and sends the situation back to 4.
    EXPECT_EQ(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_ATIVIDADE); }), std::vector<int>{4});
    EXPECT_EQ(ZIG_ssaver_ativo(), 0);
}

TEST_F(Protetor, SwitchOnAtTheNextPoll) {
    grava("SS/A/SSAVER.CFG", "TEMPO=600\n");
    // LIGA alone sends nothing; the next poll switches it on with situation 4, since this file
    // sets none, and a further poll repeats nothing.
    EXPECT_TRUE(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_LIGA); }).empty());
    EXPECT_EQ(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_POLL); }), std::vector<int>{4});
    EXPECT_TRUE(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_POLL); }).empty());
}

TEST_F(Protetor, AnEditedFileSwitchesItOffWithin300Seconds) {
    grava("SS/A/SSAVER.CFG", "TEMPO=10\n");
    ZIG_ssaver_trata(ZIG_SSAVER_LIGA);
    ZIG_ssaver_trata(ZIG_SSAVER_POLL);
    ASSERT_EQ(ZIG_ssaver_ativo(), 1);
    // The rewritten file asks for no saver, but a poll at 10:05:00 does not see it; the poll at
    // 10:05:01 does and sends one message restoring 4.
    grava("SS/A/SSAVER.CFG", "TEMPO=-1\n");
    relogio("2026-03-02 10:05:00");
    EXPECT_TRUE(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_POLL); }).empty());
    relogio("2026-03-02 10:05:01");
    EXPECT_EQ(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_POLL); }), std::vector<int>{4});
    EXPECT_EQ(ZIG_ssaver_ativo(), 0);
}

TEST_F(Protetor, LetterChanges) {
    // Without SS/B/SSAVER.CFG the requested letter falls back to A.
    EXPECT_EQ(ZIG_ssaver_muda_tipo('B', 0), 'A') << "B has no SSAVER.CFG";
    grava("SS/B/SSAVER.CFG", "TEMPO=45\n");
    EXPECT_EQ(ZIG_ssaver_muda_tipo('B', 0), 'B');
    EXPECT_EQ(ZIG_ssaver_def.tempo, 45);
    // With a second argument of 1 the letter C is kept even though SS/C does not exist, and tempo
    // is -1.
    EXPECT_EQ(ZIG_ssaver_muda_tipo('C', 1), 'C');
    EXPECT_EQ(ZIG_ssaver_def.tempo, -1);
    // With '9' as both the current and the requested letter, the result is A even with 1.
    ZIG_ssaver_tipo = '9';
    EXPECT_EQ(ZIG_ssaver_muda_tipo('9', 1), 'A');
    // With ZIG_sem_graficos set, a poll sends nothing even though the file gives an idle time of
    // 0.
    ZIG_sem_graficos = 1;
    grava("SS/A/SSAVER.CFG", "TEMPO=0\n");
    EXPECT_TRUE(situacoes([] { ZIG_ssaver_trata(ZIG_SSAVER_POLL); }).empty());
}

TEST(ProtetorRegistro, PackedLayout) {
    // The offsets pin the packed layout, so the first 33 bytes of ZIG_ssaver_def and the 32 of
    // KIGZ_apresent[0] can be compared byte for byte with the default images below.
    static_assert(offsetof(ZIG_SSAVER_DEF, byte4) == 4, "");
    static_assert(offsetof(ZIG_SSAVER_DEF, valor5) == 5, "");
    static_assert(offsetof(ZIG_SSAVER_DEF, situacao) == 9, "");
    static_assert(offsetof(ZIG_SSAVER_DEF, valor29) == 29, "");
    static_assert(offsetof(KIGZ_APRESENT, porta) == 30, "");
    const uint8_t esperado[33] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 6, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0,
                                  180,  0,    0,    0,    80, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t *>(&ZIG_ssaver_def),
                    reinterpret_cast<const uint8_t *>(&ZIG_ssaver_def) + 33),
              Bytes(esperado, esperado + 33));
    const uint8_t entrada0[32] = {'#', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x2B};
    EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t *>(&KIGZ_apresent[0]),
                    reinterpret_cast<const uint8_t *>(&KIGZ_apresent[0]) + 32),
              Bytes(entrada0, entrada0 + 32));
}

}  // namespace
