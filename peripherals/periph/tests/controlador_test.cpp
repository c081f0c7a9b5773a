// The PC keyboard controller and the displays and PIN pad behind it, over a simulated controller (the layer's kit
// linked with it in place of the real ports).
#include <cstring>

#include "periferico.h"
#include "pvclock.h"
#include "pvtest_i8042.h"

namespace {

using i8042::Escrita;
using periferico::Periferico;

// The simulated controller's data port and command/status port, used to tell apart the entries of
// i8042::escritas.
constexpr uint16_t D = 0x60, C = 0x64;

class Controlador : public Periferico {
 protected:
    // The simulation is reset after the base fixture's own setup, so each test starts from the
    // state i8042::reinicia leaves.
    void SetUp() override {
        Periferico::SetUp();
        i8042::reinicia();
    }
    // Steps to the end of the pass.
    static void passada() {
        ZVIS_flush();
        for (int i = 0; i < 200; ++i) ZVIS_escalador();
    }
    // One logical display over the whole image.
    static void poe(int celula, const char *texto) {
        ZVIS_configura(1);
        ZVIS_janela(0, 0, 80);
        ZVIS_poscur(0, static_cast<unsigned>(celula));
        ZVIS_mensa(0, texto);
    }
};

TEST_F(Controlador, NoPortAccessIsAskedForAgainEachTime) {
    i8042::permite(false);
    EXPECT_EQ(TECPC_outbyte(0x41), 0);
    EXPECT_EQ(TECPC_inbyte(), -1);
    EXPECT_EQ(TECPC_status(), 0);
    EXPECT_EQ(TECPC_comando(0xAD), 0);
    // Each of the four refused calls requests access again.
    EXPECT_EQ(i8042::pedidos_de_permissao(), 4);
    EXPECT_TRUE(i8042::escritas().empty());
    i8042::permite(true);
    EXPECT_EQ(TECPC_outbyte(0x41), 0x141);
    EXPECT_EQ(TECPC_outbyte(0x00), 0x100) << "a result whose low byte is the byte, never 0";
    // The two granted writes add only one request, because access is kept once granted.
    EXPECT_EQ(i8042::pedidos_de_permissao(), 5) << "granted once, kept";
}

TEST_F(Controlador, ByteAccess) {
    EXPECT_EQ(TECPC_comando(0xAD), 1);
    EXPECT_EQ(TECPC_ultimo_comando, 0xAD);
    EXPECT_EQ(TECPC_outbyte(0xED), 0x1ED);
    EXPECT_EQ(TECPC_ultimo_dado, 0xED);
    TECPC_enable();
    // TECPC_enable writes 0xF4 straight to the data port, after the command and the data byte.
    EXPECT_EQ(i8042::escritas(), (std::vector<Escrita>{{C, 0xAD}, {D, 0xED}, {D, 0xF4}}));
    EXPECT_EQ(TECPC_inbyte(), -1) << "output-full bit clear";
    EXPECT_EQ(i8042::leituras_de_dados(), 0) << "the data port is not read";
    i8042::saida({0x1C});
    EXPECT_EQ(TECPC_status(), 0x01);
    EXPECT_EQ(TECPC_ultimo_status, 0x01);
    EXPECT_EQ(TECPC_inbyte(), 0x1C);
    i8042::esquece_escritas();
    // With ignora_controlador set, TECPC_habilita and TECPC_desabilita write nothing.
    TECPC_ignora_controlador = 1;
    TECPC_habilita();
    TECPC_desabilita();
    EXPECT_TRUE(i8042::escritas().empty());
    TECPC_ignora_controlador = 0;
    TECPC_habilita();
    TECPC_desabilita();
    EXPECT_EQ(i8042::escritas(), (std::vector<Escrita>{{C, 0xAE}, {C, 0xAD}}));
}

TEST_F(Controlador, BusyControllerTimesOut) {
    // -1 keeps the controller busy indefinitely, so both wait phases run out after at least 65534
    // fast reads.
    i8042::ocupado(-1);
    EXPECT_EQ(TECPC_outbyte(0x41), 0);
    EXPECT_EQ(TECPC_houve_timeout, 1);
    EXPECT_GE(i8042::leituras_de_status(), 65534);
    EXPECT_TRUE(i8042::escritas().empty());
    i8042::ocupado(3);
    // Three busy reads finish well inside the fast phase.
    EXPECT_EQ(TECPC_outbyte(0x42), 0x142) << "a controller busy for a few reads";
}

// The answer may take up to about three seconds (54 ticks of 55 ms) of the clock.
TEST_F(Controlador, KeyboardResetAnswers) {
    // Each case pairs the bytes the keyboard sends back after the reset with the expected result:
    // 0xFA is skipped and then 0xAA gives 0, 0xFC gives 1, and silence gives 2.
    const std::pair<std::vector<uint8_t>, int> casos[] = {{{0xFA, 0xAA}, 0}, {{0xFC}, 1}, {{}, 2}};
    for (const auto &c : casos) {
        i8042::reinicia();
        i8042::responde_reset(c.first);
        const uint32_t antes = BIOSRTC_ticks();
        EXPECT_EQ(TECPC_reset(), c.second);
        const uint32_t ticks = BIOSRTC_ticks() - antes;
        EXPECT_GE(ticks, c.second == 0 ? 16u : c.second == 2 ? 54u : 0u) << "16 ticks after 0xAA, 54 without answer";
    }
}

TEST_F(Controlador, Ps2DisplayOperations) {
    i8042::reinicia(i8042::Modelo::Ps2);
    // inicia writes 0xFB for d 4, so the habilita that follows finds the flag already set.
    EXPECT_EQ(ZVISL_gtec_ps2_inicia(4, 0), 1);
    EXPECT_EQ(ZVISL_gtec_ps2_habilita_display(4, 0), 1);
    EXPECT_EQ(i8042::dados(), (std::vector<uint8_t>{0xFB})) << "enabling an enabled display writes nothing";
    // encerra writes 0xE8 for d 5, so the desabilita that follows finds the flag already cleared.
    EXPECT_EQ(ZVISL_gtec_ps2_encerra(5, 0), 1);
    EXPECT_EQ(ZVISL_gtec_ps2_desabilita_display(5, 0), 1);
    EXPECT_EQ(i8042::dados(), (std::vector<uint8_t>{0xFB, 0xE8}));
    i8042::esquece_escritas();
    EXPECT_EQ(ZVISL_gtec_ps2_posic_cursor(17, 1, 2, 0, 0, 1), 1);
    EXPECT_EQ(ZVISL_gtec_ps2_posic_cursor(17, 5, 1, 0, 0, 0), 1);
    EXPECT_EQ(i8042::dados(), (std::vector<uint8_t>{0xE7, 0xC0, 0xE8, 0xE7, 0x84}));
    i8042::esquece_escritas();
    // The display is still enabled here, so mode 1 first sends 0xE8, then 0xD6 7 2, and ends with
    // 0xE7. Mode 0 then finds it enabled, sends 0x09 3 1, and disables it with 0xE8.
    EXPECT_EQ(ZVISL_gtec_ps2_posic_cursor(16, 7, 2, 1, 0, 0), 1);
    EXPECT_EQ(ZVISL_gtec_ps2_posic_cursor(16, 3, 1, 0, 0, 1), 1);
    EXPECT_EQ(i8042::dados(), (std::vector<uint8_t>{0xE8, 0xD6, 7, 2, 0xE7, 0x09, 3, 1, 0xE8}));
    i8042::esquece_escritas();
    // After the previous step the display is enabled. Mode 1 needs no disable and sends 0xDB 0x41
    // followed by an enable that writes nothing, and mode 2 sends 0x42 alone. Clearing in mode 0
    // sends 0x0C and then 0xE8. Mode 1 sends 0xDB 0xD4 and re-enables with 0xE7.
    EXPECT_EQ(ZVISL_gtec_ps2_envia_comando_simples(5, 0x41, 1, 0), 1);
    EXPECT_EQ(ZVISL_gtec_ps2_envia_comando_simples(5, 0x42, 2, 0), 1);
    EXPECT_EQ(ZVISL_gtec_ps2_limpa_display(5, 0, 0), 1);
    EXPECT_EQ(ZVISL_gtec_ps2_limpa_display(5, 1, 0), 1);
    EXPECT_EQ(i8042::dados(),
              (std::vector<uint8_t>{0xDB, 0x41, 0xE7, 0x42, 0x0C, 0xE8, 0xDB, 0xD4, 0xE7}))
        << "each mode enables or disables the display only when it is not so already";
}

TEST_F(Controlador, FailedCheckRestartsScanningAndRetries) {
    i8042::reinicia(i8042::Modelo::Ps2);
    ZVISL_gtec_ps2_inicia(4, 0);
    i8042::esquece_escritas();
    i8042::ocupado(65534 + 200000);  // the first write times out, the retry finds the controller free
    // The result is discarded; the test checks only the bytes written and the flag.
    const int r = ZVISL_gtec_ps2_envia_comando_simples(4, 0x41, 2, 0);
    (void)r;
    i8042::ocupado(0);
    EXPECT_EQ(TECPC_houve_timeout, 0) << "cleared by the check";
    const auto d = i8042::dados();
    ASSERT_FALSE(d.empty());
    // The timed-out byte never reached the data port, so the first data byte is the 0xF4 that
    // confere writes.
    EXPECT_EQ(d.front(), 0xF4) << "scanning restarted after the time-out";
}

// ---- The customer display on the keyboard controller -----------------------------------------------------------

TEST_F(Controlador, ControllerDisplaySelectionAndFirstPass) {
    EXPECT_EQ(ZVIS_muda_tipo(1), 0);
    const auto d = i8042::dados();
    ASSERT_GE(d.size(), 7u);
    EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 7), (std::vector<uint8_t>{0xFF, 0xA0, 0x0C, 0xA0, 0x01, 0xA0, 0x0C}));
    const auto w = i8042::escritas();
    // Writes 1 to 4 show a data pair sent between TECPC_desabilita's 0xAD and TECPC_habilita's
    // 0xAE.
    EXPECT_EQ(std::vector<Escrita>(w.begin() + 1, w.begin() + 5), (std::vector<Escrita>{{C, 0xAD}, {D, 0xA0}, {D, 0x0C}, {C, 0xAE}}));
    poe(0, "PRODUTO");
    poe(40, "TOTAL 5,00");
    passada();
    // Cells 0..39 hold 7 + 33 characters and cells 40..79 hold 10 + 30, 80 cells in all.
    EXPECT_EQ(i8042::visor(), std::string("PRODUTO") + std::string(33, ' ') + "TOTAL 5,00" + std::string(30, ' '));
    EXPECT_TRUE(i8042::ligado());
}

TEST_F(Controlador, SixteenColumnDisplayIsNeverSentItsBlankColumns) {
    ZVIS_muda_tipo(2);
    ZVIS_muda_tipo(2);  // now cleared by its own geometry
    i8042::esquece_escritas();
    passada();
    int caracteres = 0;
    bool texto = false;
    // Counts the bytes between an 0x08 and the next 0x09 as displayed text.
    for (uint8_t b : i8042::dados()) {
        if (b == 0x08) texto = true;
        else if (b == 0x09) texto = false;
        else if (texto) ++caracteres;
    }
    EXPECT_EQ(caracteres, 32) << "columns 0 to 15 of both lines";
    i8042::esquece_escritas();
    poe(0, "A");
    passada();
    // A change at cell 0 sends the position byte 0x80 followed by a run of a single character.
    EXPECT_EQ(i8042::dados(), (std::vector<uint8_t>{0xA0, 0x80, 0x08, 'A', 0x09})) << "cell 0 is always positioned";
}

TEST_F(Controlador, WholeLineDisplaySendsFortyCellsARun) {
    ZVIS_muda_tipo(15);
    passada();
    i8042::esquece_escritas();
    poe(41, "B");
    passada();
    const auto d = i8042::dados();
    // Two leading bytes, the 0x08 marker, 40 text bytes and the closing 0x09. The position byte
    // for cell 41 is 0x80 + 0x40 + 1 = 0xC1.
    ASSERT_EQ(d.size(), 2u + 1 + 40 + 1);
    EXPECT_EQ(d[1], 0x80 + 0x40 + 1);
    EXPECT_EQ(d[2], 0x08);
    EXPECT_EQ(d[3], 'B');
    EXPECT_EQ(d[43], 0x09);
}

TEST_F(Controlador, Ps2RunStopsAtTheEndOfALine) {
    i8042::reinicia(i8042::Modelo::Ps2);
    ZVIS_muda_tipo(4);
    passada();
    i8042::esquece_escritas();
    // Display 4 wraps each step in 0xFB and 0xFC. Columns and lines start at 1, so cell 38 is (39,
    // 1) and cell 40 is (1, 2).
    poe(38, "WXYZ");
    passada();
    // Position (39, 1); W, X; position (1, 2); Y, Z; the end of the pass at (1, 1).
    EXPECT_EQ(i8042::dados(), (std::vector<uint8_t>{0xFB, 0x09, 39, 1, 0xFC, 0xFB, 'W', 'X', 0xFC, 0xFB, 0x09, 1, 2,
                                                    0xFC, 0xFB, 'Y', 'Z', 0xFC, 0xFB, 0x09, 1, 1, 0xFC}));
    EXPECT_EQ(i8042::visor().substr(38, 4), "WXYZ");
}

TEST_F(Controlador, FailedPs2PositioningSendsTheWholeDisplayAgain) {
    i8042::reinicia(i8042::Modelo::Ps2);
    ZVIS_muda_tipo(5);
    passada();
    poe(10, "Q");
    // Keeps the controller busy through two scheduler steps so that the positioning fails.
    i8042::ocupado(-1);
    ZVIS_escalador();
    ZVIS_escalador();
    i8042::ocupado(0);
    i8042::esquece_escritas();
    passada();
    int caracteres = 0;
    for (uint8_t b : i8042::dados()) {
        if (b >= 0x20 && b < 0x7F) ++caracteres;
    }
    // At least 80 printable bytes means every cell was resent, not only cell 10.
    EXPECT_GE(caracteres, 80) << "every cell again after the resync";
    EXPECT_EQ(i8042::visor().substr(10, 1), "Q");
}

TEST_F(Controlador, LineRelativePs2DisplayRotates) {
    i8042::reinicia(i8042::Modelo::Ps2Linha);
    ZVIS_muda_tipo(17);
    EXPECT_EQ(i8042::dados(), (std::vector<uint8_t>{0xFF, 0xE7, 0x01, 0xE8, 0xE7}));
    passada();
    i8042::esquece_escritas();
    ZVIS_rotdisp(1);
    ZVIS_rotdisp(0);
    // Each rotation byte is wrapped in an enable 0xE7 and a disable 0xE8 of display 17.
    EXPECT_EQ(i8042::dados(), (std::vector<uint8_t>{0xE7, 0x18, 0xE8, 0xE7, 0x1C, 0xE8}));
}

TEST_F(Controlador, PinPadsOnTheController) {
    ZPIN_configura("2");
    ZPIN_habilita();
    ZPIN_desabilita();
    // Pad "2" sends 0xA3 when enabled and 0xA4 when disabled, each between the 0xAD and 0xAE
    // commands.
    EXPECT_EQ(i8042::escritas(), (std::vector<Escrita>{{C, 0xAD}, {D, 0xA3}, {C, 0xAE}, {C, 0xAD}, {D, 0xA4}, {C, 0xAE}}));
    i8042::esquece_escritas();
    ZPIN_configura("4");
    ZPIN_habilita();
    ZPIN_desabilita();
    EXPECT_TRUE(i8042::escritas().empty()) << "a PS/2 keyboard's pad needs only the display flushed";
    ZPIN_tipo = 0;
}

}  // namespace
