// Tests of the port table, the device settings at open, reset and close, prohibition and the modem lines.
#include <fcntl.h>
#include <sys/ioctl.h>

#include <cstring>

#include "serial_teste.h"

namespace {

using pvbancada::Dispositivo;
using pvserial_teste::Serial;

// Runs after the fixture's SetUp has reset the table. kIo has one io value per table entry, index
// 0 included, so the loop covers seven entries while SERIPC_max_portas counts six. Every entry is
// closed, so SERIPC_nao_pode answers 1 for each of them.
TEST_F(Serial, TableStartsAsALegacyPc) {
    static constexpr uint16_t kIo[] = {0x3F8, 0x3F8, 0x2F8, 0x3E8, 0x2E8, 0x2B8, 0x2D8};
    EXPECT_EQ(SERIPC_max_portas, 6);
    EXPECT_EQ(SERIPC_flags_select, 0);
    for (int porta = 0; porta < SERIPC_PORTAS; ++porta) {
        const SERIPC_PORTA &p = SERIPC_tab_portas[porta];
        SCOPED_TRACE(porta);
        // Port 0 is prohibited from the start and has no irq_dada. PortZeroNeverOpens shows that
        // it can never be opened.
        EXPECT_EQ(p.proibida, porta == 0 ? 1 : 0);
        EXPECT_EQ(p.irq_dada, porta == 0 ? 0 : 1);
        EXPECT_EQ(p.aberta, 0);
        // These are stored codes, not line values. The Configura case {7,3,0,8} shows that speed
        // code 7 gives B9600 and stop code 3 gives two stop bits.
        EXPECT_EQ(p.velocidade, 7);
        EXPECT_EQ(p.stop, 3);
        EXPECT_EQ(p.paridade, 0);
        EXPECT_EQ(p.bits, 8);
        EXPECT_EQ(p.io, kIo[porta]);
        EXPECT_EQ(SERIPC_nao_pode(porta), 1);
    }
}

// One case of the parameterized test: the four codes passed to nSERIALconf, then the termios
// speed, size and flags expected on the device.
struct Configuracao {
    int velocidade, stop, paridade, bits;
    speed_t esperada;
    tcflag_t tamanho;
    bool dois_stops, com_paridade, impar;
};

// Lets gtest name each case by its four codes instead of printing the raw bytes of the struct.
void PrintTo(const Configuracao &c, std::ostream *os) {
    *os << c.velocidade << ',' << c.stop << ',' << c.paridade << ',' << c.bits;
}

class Configura : public Serial, public ::testing::WithParamInterface<Configuracao> {};

// Each case configures port 1, which opens /dev/ttyS0 on the bench. It then reads the termios
// settings back from the bench device.
TEST_P(Configura, OpensTheDeviceRawWithTheMappedSettings) {
    const Configuracao &c = GetParam();
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, c.velocidade, c.stop, c.paridade, c.bits, 0);

    ASSERT_EQ(SERIPC_nao_pode(1), 0);
    EXPECT_STREQ(SERIPC_tab_portas[1].dispositivo, "/dev/ttyS0");
    // ajustes_salvos shows that the device's own settings were kept at open.
    // CloseRestoresTheSettingsFoundAtOpen relies on them to put the device back.
    EXPECT_EQ(SERIPC_tab_portas[1].ajustes_salvos, 1);
    ASSERT_TRUE(dispositivo.aberto());
    // The port is opened non-blocking, so reads and writes return at once. O_NOCTTY keeps the port
    // from becoming the process's controlling terminal.
    EXPECT_EQ(dispositivo.flags_de_abertura() & (O_ACCMODE | O_NOCTTY | O_NONBLOCK), O_RDWR | O_NOCTTY | O_NONBLOCK);

    const termios t = dispositivo.ajustes();
    EXPECT_EQ(cfgetispeed(&t), c.esperada);
    EXPECT_EQ(cfgetospeed(&t), c.esperada);
    EXPECT_EQ(t.c_cflag & CSIZE, c.tamanho);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.dois_stops);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.com_paridade);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.impar);
    // With parity on, input is both checked and stripped to seven bits. Without parity, neither
    // flag may be set.
    EXPECT_EQ((t.c_iflag & (INPCK | ISTRIP)) == (INPCK | ISTRIP), c.com_paridade);
    if (!c.com_paridade) {
        EXPECT_EQ(t.c_iflag & (INPCK | ISTRIP), 0u);
    }
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // Raw input: no break handling, no CR/LF translation and no XON/XOFF. Bytes with parity errors
    // are ignored because IGNPAR is set.
    EXPECT_EQ(t.c_iflag & (IGNBRK | BRKINT | PARMRK | INLCR | IGNCR | ICRNL | IXON), 0u);
    EXPECT_NE(t.c_iflag & IGNPAR, 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ECHONL | ICANON | ISIG | IEXTEN), 0u);
    // VMIN and VTIME of zero make a read return at once with whatever is waiting.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

// Traced codes: speed 0 gives B75, 4 gives B1200, 8 gives B19200, 11 gives B115200 and 12 gives
// B230400. Speeds 13 and 200 are past the last code and also give B230400. Parity 1 gives odd, 2
// gives even, and 0 or 3 gives none. Bits 9 gives CS5. Stop 1 or 2 gives one stop bit and 3 gives
// two.
INSTANTIATE_TEST_SUITE_P(
    Indices, Configura,
    ::testing::Values(Configuracao{8, 1, 2, 7, B19200, CS7, false, true, false},
                      Configuracao{7, 3, 0, 8, B9600, CS8, true, false, false},
                      Configuracao{0, 1, 1, 6, B75, CS6, false, true, true},
                      Configuracao{4, 2, 0, 8, B1200, CS8, false, false, false},
                      Configuracao{11, 1, 0, 5, B115200, CS5, false, false, false},
                      Configuracao{12, 1, 0, 8, B230400, CS8, false, false, false},
                      Configuracao{13, 1, 3, 9, B230400, CS5, false, false, false},
                      Configuracao{200, 1, 0, 8, B230400, CS8, false, false, false}));

// A -1 for stop or bits keeps the stored code, here 3 and 8. Speed 5 becomes B2400, and parity 1
// sets PARENB together with PARODD.
TEST_F(Serial, MinusOneKeepsTheStoredSetting) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, 5, -1, 1, -1, 0);
    const SERIPC_PORTA &p = SERIPC_tab_portas[1];
    EXPECT_EQ(p.velocidade, 5);
    EXPECT_EQ(p.stop, 3);
    EXPECT_EQ(p.paridade, 1);
    EXPECT_EQ(p.bits, 8);
    const termios t = dispositivo.ajustes();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));
    EXPECT_EQ(t.c_cflag & (CSIZE | CSTOPB | PARENB | PARODD), static_cast<tcflag_t>(CS8 | CSTOPB | PARENB | PARODD));
}

// Stop codes 0 and 4 make nSERIALconf reject the whole call. Speed and parity keep their stored 7
// and 0, and the device is never opened.
TEST_F(Serial, StopCodeZeroOrFourDoesNothing) {
    Dispositivo dispositivo("/dev/ttyS0");
    for (int stop : {0, 4}) {
        nSERIALconf(1, 8, stop, 2, 7, 0);
        EXPECT_EQ(SERIPC_tab_portas[1].velocidade, 7) << stop;
        EXPECT_EQ(SERIPC_tab_portas[1].paridade, 0) << stop;
        EXPECT_EQ(SERIPC_nao_pode(1), 1) << stop;
    }
    EXPECT_EQ(dispositivo.aberturas(), 0u);
}

// Ports -1, 7 and 100 lie outside the table. Every entry point must leave the table's bytes
// identical, and the queries give their refusal values: 0 from SERIPC_mudou_irq, 1 from
// SERIPC_tratamento_especial and 1 from SERIPC_nao_pode.
TEST_F(Serial, PortsOutsideTheTableAreIgnored) {
    SERIPC_PORTA antes[SERIPC_PORTAS];
    std::memcpy(antes, SERIPC_tab_portas, sizeof antes);
    for (int porta : {-1, 7, 100}) {
        nSERIALconf(porta, 8, 1, 2, 7, 0);
        nSERIALreset(porta);
        nSERIALencerra(porta);
        SERIPC_proibe_porta(porta);
        SERIPC_controla_fluxo(porta, 3);
        SERIPC_muda_io(porta, 0x100);
        EXPECT_EQ(SERIPC_mudou_irq(porta, 4), 0);
        EXPECT_EQ(SERIPC_tratamento_especial(porta, 1), 1);
        EXPECT_EQ(SERIPC_nao_pode(porta), 1);
    }
    EXPECT_EQ(std::memcmp(antes, SERIPC_tab_portas, sizeof antes), 0);
}

// A second nSERIALconf on an open port only stores the new codes. The device keeps B9600 and gets
// no new settings until nSERIALreset applies the stored ones.
TEST_F(Serial, AnOpenPortKeepsItsSettingsUntilReset) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    const unsigned feitos = dispositivo.ajustes_feitos();
    nSERIALconf(1, 8, 1, 2, 7, 0);
    EXPECT_EQ(SERIPC_tab_portas[1].velocidade, 8);
    EXPECT_EQ(dispositivo.ajustes_feitos(), feitos);
    termios t = dispositivo.ajustes();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));

    // Reset opens the device again with the stored codes, which makes two openings in total. After
    // it, DTR is up and RTS is down.
    nSERIALreset(1);
    ASSERT_EQ(SERIPC_nao_pode(1), 0);
    t = dispositivo.ajustes();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD), static_cast<tcflag_t>(CS7 | PARENB));
    EXPECT_EQ(dispositivo.linhas_do_programa() & (TIOCM_RTS | TIOCM_DTR), TIOCM_DTR);
    EXPECT_EQ(dispositivo.aberturas(), 2u);
}

// Reset only reopens a port that is already open. For a closed port it neither opens the device
// nor makes the port usable.
TEST_F(Serial, ResetOfAClosedPortDoesNothing) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALreset(1);
    EXPECT_EQ(dispositivo.aberturas(), 0u);
    EXPECT_EQ(SERIPC_nao_pode(1), 1);
}

// The termios read before nSERIALconf is compared field by field with the one read after
// nSERIALencerra.
TEST_F(Serial, CloseRestoresTheSettingsFoundAtOpen) {
    Dispositivo dispositivo("/dev/ttyS0");
    const termios antes = dispositivo.ajustes();
    nSERIALconf(1, 8, 1, 2, 7, 0);
    ASSERT_TRUE(dispositivo.aberto());
    nSERIALencerra(1);
    EXPECT_FALSE(dispositivo.aberto());
    EXPECT_EQ(SERIPC_tab_portas[1].aberta, 0);
    const termios depois = dispositivo.ajustes();
    EXPECT_EQ(cfgetospeed(&depois), cfgetospeed(&antes));
    EXPECT_EQ(depois.c_cflag, antes.c_cflag);
    EXPECT_EQ(depois.c_iflag, antes.c_iflag);
    EXPECT_EQ(depois.c_oflag, antes.c_oflag);
    EXPECT_EQ(depois.c_lflag, antes.c_lflag);
    // As a serial driver does, the last close drops RTS and DTR.
    EXPECT_EQ(dispositivo.linhas_do_programa(), 0);
}

// Port 0 would map to /dev/ttyS-1. The bench device placed there shows that neither conf nor reset
// ever tries to open it.
TEST_F(Serial, PortZeroNeverOpens) {
    Dispositivo alem("/dev/ttyS-1");
    nSERIALconf(0, 7, 1, 0, 8, 0);
    nSERIALreset(0);
    EXPECT_EQ(SERIPC_tab_portas[0].aberta, 0);
    EXPECT_EQ(SERIPC_nao_pode(0), 1);
    EXPECT_EQ(alem.aberturas(), 0u);
}

// After SERIPC_proibe_porta, a later nSERIALconf neither opens the device nor makes the port
// usable. The single opening counted is the first one.
TEST_F(Serial, ProhibitionClosesThePortForGood) {
    Dispositivo dispositivo("/dev/ttyS1");
    nSERIALconf(2, 7, 1, 0, 8, 0);
    ASSERT_TRUE(dispositivo.aberto());
    SERIPC_proibe_porta(2);
    EXPECT_FALSE(dispositivo.aberto());
    EXPECT_EQ(SERIPC_tab_portas[2].proibida, 1);
    nSERIALconf(2, 7, 1, 0, 8, 0);
    EXPECT_EQ(SERIPC_nao_pode(2), 1);
    EXPECT_EQ(dispositivo.aberturas(), 1u);
}

// No bench device exists for /dev/ttyS2, so the open fails. The device path is still stored in the
// entry.
TEST_F(Serial, AMissingDeviceLeavesThePortClosed) {
    nSERIALconf(3, 7, 1, 0, 8, 0);
    EXPECT_EQ(SERIPC_tab_portas[3].aberta, 0);
    EXPECT_STREQ(SERIPC_tab_portas[3].dispositivo, "/dev/ttyS2");
    EXPECT_EQ(SERIPC_nao_pode(3), 1);
}

// Ports 1 and 6 are in the table but closed, while 7 and -1 are outside it. All four answer alike:
// -1 from the reads, 2 from the sends, and 0 from the status, error and line queries. The line and
// ring calls change nothing.
TEST_F(Serial, AClosedPortAnswersAsUnusable) {
    unsigned char byte = 'x';
    unsigned char *dados = &byte;
    int tamanho = 1;
    for (int porta : {1, 6, 7, -1}) {
        SCOPED_TRACE(porta);
        EXPECT_EQ(nSERIALleRX(porta), -1);
        EXPECT_EQ(nSERIALleRX_real(porta), -1);
        EXPECT_EQ(nSERIALtransm(porta, 'x'), 2);
        EXPECT_EQ(nSERIALbloco(porta, &dados, &tamanho), 2);
        EXPECT_EQ(nSERIALblocoapl(porta, &byte, 1), 2);
        EXPECT_EQ(nSERIALstatusTX(porta), 0);
        EXPECT_EQ(nSERIALerro(porta, 1), 0);
        EXPECT_EQ(nSERIAL_CTSativo(porta), 0);
        EXPECT_EQ(nSERIAL_DSRativo(porta), 0);
        nSERIALativaRTS(porta);
        nSERIALativaDTR(porta);
        nSERIALiniciaRX(porta);
        nSERIALiniciaTX(porta);
    }
    // A refused nSERIALbloco leaves the caller's pointer and count untouched.
    EXPECT_EQ(dados, &byte);
    EXPECT_EQ(tamanho, 1);
}

// nSERIALerro with 0 only reads the status. With 1 it returns the status and then clears it.
// Reopening the port through reset starts it with no error, even though 0x02 was set just before.
TEST_F(Serial, ErrorStatusIsReadAndClearedAndOpeningClearsIt) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    SERIPC_tab_portas[1].erro = 0x05;
    EXPECT_EQ(nSERIALerro(1, 0), 0x05);
    EXPECT_EQ(nSERIALerro(1, 1), 0x05);
    EXPECT_EQ(nSERIALerro(1, 0), 0);
    SERIPC_tab_portas[1].erro = 0x02;
    nSERIALreset(1);
    EXPECT_EQ(nSERIALerro(1, 0), 0);
}

// Each case sets the device's input lines. CTS and DSR must read as exactly 1 or 0, whatever other
// bits are set, and CD and RI never count. The entry's linhas field keeps the CTS and DSR bits it
// read.
TEST_F(Serial, DeviceLinesAreReadExactlyAsOneOrZero) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    struct Caso {
        int linhas, cts, dsr;
    };
    for (const Caso &c : {Caso{0, 0, 0}, Caso{TIOCM_CTS, 1, 0}, Caso{TIOCM_DSR, 0, 1},
                          Caso{TIOCM_CTS | TIOCM_DSR | TIOCM_CD | TIOCM_RI, 1, 1}, Caso{TIOCM_RI, 0, 0}}) {
        dispositivo.linhas(c.linhas);
        EXPECT_EQ(nSERIAL_CTSativo(1), c.cts) << c.linhas;
        EXPECT_EQ(nSERIAL_DSRativo(1), c.dsr) << c.linhas;
        EXPECT_EQ(SERIPC_tab_portas[1].linhas & static_cast<uint32_t>(TIOCM_CTS | TIOCM_DSR),
                  static_cast<uint32_t>(c.linhas & (TIOCM_CTS | TIOCM_DSR)));
    }
}

// A Dispositivo built with false, which the test calls virtual, still opens. Its CTS and DSR read
// as 1, and raising RTS or dropping DTR does not change that.
TEST_F(Serial, LinesOfAVirtualPortReadAsActive) {
    Dispositivo virtual_("/dev/ttyS0", false);
    nSERIALconf(1, 7, 1, 0, 8, 0);
    ASSERT_EQ(SERIPC_nao_pode(1), 0);
    EXPECT_EQ(nSERIAL_CTSativo(1), 1);
    EXPECT_EQ(nSERIAL_DSRativo(1), 1);
    nSERIALativaRTS(1);
    nSERIALdesativaDTR(1);
    EXPECT_EQ(nSERIAL_CTSativo(1), 1);
}

// Each step calls one line function on port 1 and states the output lines expected afterwards.
// Both the device and the entry's linhas field must show them. n_ativaSERIAL raises RTS and DTR
// together.
TEST_F(Serial, TheProgramsLinesFollowTheCalls) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    struct Passo {
        void (*chamada)(int);
        int esperadas;
    };
    for (const Passo &p : {Passo{nSERIALdesativaRTS, TIOCM_DTR}, Passo{nSERIALdesativaDTR, 0},
                           Passo{nSERIALativaRTS, TIOCM_RTS}, Passo{n_ativaSERIAL, TIOCM_RTS | TIOCM_DTR},
                           Passo{nSERIALdesativaDTR, TIOCM_RTS}, Passo{nSERIALativaDTR, TIOCM_RTS | TIOCM_DTR}}) {
        p.chamada(1);
        EXPECT_EQ(dispositivo.linhas_do_programa(), p.esperadas);
        EXPECT_EQ(SERIPC_tab_portas[1].linhas & static_cast<uint32_t>(TIOCM_RTS | TIOCM_DTR),
                  static_cast<uint32_t>(p.esperadas));
    }
    // Neither nSERIALmodoRTS with 0 nor SERIPC_ativa_break moves the lines left by the last step.
    nSERIALmodoRTS(1, 0);
    SERIPC_ativa_break(1);
    EXPECT_EQ(dispositivo.linhas_do_programa(), TIOCM_RTS | TIOCM_DTR);
}

// SERIPC_inicia_serial and SERIPC_testa_uart answer 0 and 1 without touching any device.
// SERIPC_encerra_serial closes every open port, here ports 1 and 6.
TEST_F(Serial, LayerCallsWithoutDevices) {
    EXPECT_EQ(SERIPC_inicia_serial(), 0);
    EXPECT_EQ(SERIPC_testa_uart(), 1);
    Dispositivo um("/dev/ttyS0");
    Dispositivo seis("/dev/ttyS5");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    nSERIALconf(6, 7, 1, 0, 8, 0);
    ASSERT_TRUE(um.aberto());
    ASSERT_TRUE(seis.aberto());
    SERIPC_encerra_serial();
    EXPECT_FALSE(um.aberto());
    EXPECT_FALSE(seis.aberto());
}

// The io field changes only while the port is closed, so the change to 0x3E8 on the open port is
// dropped. SERIPC_mudou_irq answers 1 for an open port and stores the new irq.
TEST_F(Serial, LegacyAddressChangesOnlyOnAClosedPort) {
    Dispositivo dispositivo("/dev/ttyS0");
    SERIPC_muda_io(1, 0x2E8);
    EXPECT_EQ(SERIPC_tab_portas[1].io, 0x2E8);
    nSERIALconf(1, 7, 1, 0, 8, 0);
    SERIPC_muda_io(1, 0x3E8);
    EXPECT_EQ(SERIPC_tab_portas[1].io, 0x2E8);
    EXPECT_EQ(SERIPC_mudou_irq(1, 4), 1);
    EXPECT_EQ(SERIPC_tab_portas[1].irq, 4);
}

}  // namespace

// Both functions are defined in a C source that includes the same public header.
extern "C" size_t pvserial_c_tamanho(void);
extern "C" int pvserial_c_chama(int porta);

namespace {

// Equal sizes show that C and C++ callers see the same entry layout. pvserial_c_chama(4) must
// return 19.
TEST(CHeader, CallersInCSeeTheSameEntryAndCalls) {
    EXPECT_EQ(pvserial_c_tamanho(), sizeof(SERIPC_PORTA));
    EXPECT_EQ(pvserial_c_chama(4), 2 * 10 - 1);
}

}  // namespace
