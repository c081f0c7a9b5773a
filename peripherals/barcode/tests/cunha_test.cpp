// Keyboard-wedge scanners: the keys a channel takes, the codes they make, and the keys left to the application.
#include "leitor.h"

namespace {

using leitor::cfg;
using leitor::Leitores;

// One wedge case: the channel, the keys typed in order, a '1' or '0' per key for whether the
// scanner should take it, and the transfer expected after the end key.
struct CasoCunha {
    int canal;
    const char *teclas;
    std::string tomadas;  // '1' for each key taken
    int resultado;        // transfer with CODBAR_reporta_erro: 0 code, 2 failed read, -1 no result
    std::string codigo;
};

// Each case installs scanner 0 on its channel with prefix '[' and terminator carriage return,
// types the keys through CODBAR_consumiu_tecla, then expects the end key 238 and the stated
// transfer. CODBAR_reporta_erro is set so that a failed read gives 2 with an empty buffer.
TEST_F(Leitores, WedgeChannels) {
    CODBAR_reporta_erro = 1;
    // On channel 13, a '!' inside a code or a code begun with 'c' is a failed read, 'L' starts a
    // code without the prefix, and ',' is taken but left out of the code. On 13 and 16, a key
    // before the prefix ('x') stays with the application. Channel 15 takes every key and still
    // drops the '['.
    const CasoCunha casos[] = {
        {13, "[12!3\r", "111111", 2, ""},
        {13, "[123\r", "11111", 0, "123"},
        {13, "[1,2\r", "11111", 0, "12"},
        {13, "L45\r", "1111", 0, "45"},
        {13, "c45\r", "1111", 2, ""},
        {13, "x[9\r", "0111", 0, "9"},
        {15, "[77\r", "1111", 0, "77"},
        {15, "abc\r", "1111", 0, "abc"},
        {16, "x[5\r", "0111", 0, "5"},
        {16, "[\r", "11", 0, ""},
    };
    for (const CasoCunha &c : casos) {
        SCOPED_TRACE(c.teclas);
        CODBAR_canal = c.canal;
        const leitor::Cfg configuracao = cfg(0, '[', '\r');
        nCODBAR_2_instala(0, configuracao.data());
        // Channel 15 takes no key after a plain enable; the check between the two calls shows that
        // only CODBAR_habilita_teclado_direto makes it take keys.
        if (c.canal == 15) {
            CODBAR_habilita();
            EXPECT_EQ(CODBAR_consumiu_tecla('1'), 0) << "channel 15 waits for its own enable";
            CODBAR_habilita_teclado_direto();
        } else {
            CODBAR_habilita();
        }
        std::string tomadas;
        // Builds a string in the same form as the case's expectation, one character per key.
        for (const char *k = c.teclas; *k != '\0'; ++k) tomadas += CODBAR_consumiu_tecla(*k) != 0 ? '1' : '0';
        EXPECT_EQ(tomadas, c.tomadas);
        uint8_t tecla = 0;
        EXPECT_EQ(CODBAR_escalador(&tecla), 1);
        EXPECT_EQ(tecla, 238);
        const auto t = leitor::transfere();
        EXPECT_EQ(t.first, c.resultado);
        EXPECT_EQ(t.second, c.codigo);
        // Uninstalling after each case lets the next one install the scanner afresh on its own
        // channel.
        nCODBAR_desinstala(0);
    }
    // The flag is global, so it is put back for the tests that expect failed reads to transfer 0.
    CODBAR_reporta_erro = 0;
}

// On scanner 1, a code that is never transferred is replaced when the next prefix arrives, so only
// "2" comes out and a second transfer is empty. After reinstalling on channel 11, the scanner
// takes no key and the polling step reports nothing.
TEST_F(Leitores, NewCodeReplacesOneNotTakenAndNoWedgeTakesNothing) {
    CODBAR_canal = 16;
    const leitor::Cfg c = cfg(0, '[', '\r');
    nCODBAR_2_instala(1, c.data());
    EXPECT_EQ(CODBAR_consumiu_tecla('['), 0) << "installed but not enabled";
    nCODBAR_habilita(1);
    for (char k : std::string("[1\r")) CODBAR_consumiu_tecla(k);
    for (char k : std::string("[2\r")) EXPECT_EQ(CODBAR_consumiu_tecla(k), 1);
    EXPECT_EQ(leitor::transfere().second, "2") << "a code's start resets the scanner: the one not taken is lost";
    EXPECT_EQ(leitor::transfere().second, "");
    CODBAR_canal = 11;
    nCODBAR_2_instala(1, c.data());
    nCODBAR_habilita(1);
    EXPECT_EQ(CODBAR_consumiu_tecla('['), 0);
    uint8_t tecla = 0;
    EXPECT_EQ(CODBAR_escalador(&tecla), 0);
}

// Only the low byte of CODBAR_canal counts, so 0x110 acts as channel 16. The installation
// overwrites CODBAR_tecla_fim with 238, and a null configuration gives the default, whose A (the
// wedge prefix) is a carriage return.
TEST_F(Leitores, InstallationTakesTheChannelAndTheEndKey) {
    CODBAR_tecla_fim = 1;
    CODBAR_canal = 0x110;  // the low byte: 16
    CODBAR_instala(nullptr);
    EXPECT_EQ(CODBAR_tecla_fim, 238);
    CODBAR_habilita();
    EXPECT_EQ(CODBAR_consumiu_tecla('\r'), 1) << "the default A is a carriage return";
    EXPECT_EQ(nCODBAR_instala(5, nullptr), 0) << "scanners above 1 are ignored";
    EXPECT_EQ(CODBAR_pode_aceitar(), 1);
}

}  // namespace
