// Tests of the serial bench itself, with libpvserial as the program under test: unmapped ports, opens by
// other routes, the device's faults and timing, and a scripted exchange.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <gmock/gmock.h>

#include "serial_teste.h"

namespace {

using pvbancada::Dispositivo;
using pvbancada::Falhas;
using pvserial_teste::kSeguranca_ms;
using pvserial_teste::le_porta;
using pvserial_teste::Serial;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Without a Dispositivo, a serial path fails with ENOENT through both open and fopen, while
// /dev/null still opens normally.
TEST_F(Serial, BenchRefusesSerialPathsThatNoDeviceMaps) {
    for (const char *caminho : {"/dev/ttyS0", "/dev/ttyS4", "/dev/ttyUSB0", "/dev/ttyACM0"}) {
        errno = 0;
        EXPECT_EQ(open(caminho, O_RDWR | O_NOCTTY | O_NONBLOCK), -1) << caminho;
        EXPECT_EQ(errno, ENOENT) << caminho;
        EXPECT_EQ(std::fopen(caminho, "r+"), nullptr) << caminho;
    }
    const int nulo = open("/dev/null", O_RDONLY);
    EXPECT_GE(nulo, 0);
    close(nulo);
}

// The bench also maps a path opened as a stdio stream. Opening it raises RTS and DTR as the device
// sees them, and fclose drops them to 0.
TEST_F(Serial, BenchMapsAUsbPathOpenedAsAStream) {
    Dispositivo adaptador("/dev/ttyUSB0");
    FILE *f = std::fopen("/dev/ttyUSB0", "r+");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(adaptador.aberto());
    EXPECT_EQ(adaptador.linhas_do_programa(), TIOCM_RTS | TIOCM_DTR);
    int linhas = 0;
    ASSERT_EQ(ioctl(fileno(f), TIOCMGET, &linhas), 0);
    EXPECT_EQ(linhas, TIOCM_RTS | TIOCM_DTR);
    ASSERT_EQ(std::fputs("luz", f), 1);
    ASSERT_EQ(std::fflush(f), 0);
    EXPECT_EQ(adaptador.recebe(3, kSeguranca_ms), "luz");
    std::fclose(f);
    EXPECT_FALSE(adaptador.aberto());
    EXPECT_EQ(adaptador.linhas_do_programa(), 0);
}

// A second Dispositivo on the same path throws.
TEST_F(Serial, BenchRefusesTheSamePathTwice) {
    Dispositivo primeiro("/dev/ttyS0");
    EXPECT_THROW(Dispositivo("/dev/ttyS0"), std::runtime_error);
}

// Traced from the expected output: with first field 3, the third and sixth bytes (C, F) are lost.
// With second field 2, every second byte gets mask 0x20, so B becomes b.
TEST_F(Serial, BenchDropsAndCorruptsTheBytesItIsToldTo) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    dispositivo.falhas(Falhas{3, 0, 0xFF, 0});
    ASSERT_TRUE(dispositivo.envia("ABCDEFGH"));
    EXPECT_EQ(le_porta(1, 6), "ABDEGH");
    dispositivo.falhas(Falhas{0, 2, 0x20, 0});
    ASSERT_TRUE(dispositivo.envia("ABCDEF"));
    EXPECT_EQ(le_porta(1, 6), "AbCdEf");
    EXPECT_EQ(nSERIALleRX(1), -1);
}

// A fourth field of 30 makes five bytes take at least 150 ms before envia returns.
TEST_F(Serial, BenchDelaysEachByte) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    dispositivo.falhas(Falhas{0, 0, 0xFF, 30});
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_TRUE(dispositivo.envia("12345"));
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(150));
    EXPECT_EQ(le_porta(1, 5), "12345");
}

// What the device just wrote is counted as waiting at once, however busy the machine is: a test moves its faked
// clock only when nothing is left on the way.
TEST_F(Serial, BenchCountsBytesJustWrittenAsWaiting) {
    Dispositivo dispositivo("/dev/ttyS0");
    nSERIALconf(1, 7, 1, 0, 8, 0);
    // Repeated 200 times, so a single lucky schedule cannot pass the count check.
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(dispositivo.escreve_agora("abc"), 3u);
        ASSERT_EQ(dispositivo.a_ler(), 3u) << "write " << i;
        ASSERT_EQ(le_porta(1, 3), "abc");
    }
}

// The device starts with CTS and DSR high. It answers 0x05 with 0x06, then after "STATUS" drops
// CTS (keeping DSR) and sends "OK\r". CTS is checked before and after that exchange.
TEST_F(Serial, BenchRunsAScriptedDevice) {
    Dispositivo impressora("/dev/ttyS0");
    impressora.linhas(TIOCM_CTS | TIOCM_DSR);
    impressora.executa([](Dispositivo &d) {
        if (!d.espera("\x05", kSeguranca_ms)) return;
        d.envia("\x06");
        if (!d.espera("STATUS", kSeguranca_ms)) return;
        d.pausa(20);
        d.linhas(TIOCM_DSR);
        d.envia("OK\r");
    });
    // Speed index 9 (B38400).
    nSERIALconf(1, 9, 1, 0, 8, 0);
    ASSERT_EQ(nSERIAL_CTSativo(1), 1);
    ASSERT_EQ(nSERIALtransm(1, 0x05), 0);
    EXPECT_EQ(le_porta(1, 1), "\x06");
    EXPECT_EQ(nSERIALblocoapl(1, pvserial_teste::u8("STATUS"), 6), 0);
    EXPECT_EQ(le_porta(1, 3), "OK\r");
    EXPECT_EQ(nSERIAL_CTSativo(1), 0);
    EXPECT_TRUE(impressora.aguarda(kSeguranca_ms));
    impressora.termina();
    EXPECT_THAT(impressora.erros(), IsEmpty());
}

// The device expected ESC '@' but got ESC '!'. The bench records the mismatch as hex text, while
// the program's transmit ring still drains to 0.
TEST_F(Serial, BenchNotesWhatTheDeviceDidNotExpect) {
    Dispositivo impressora("/dev/ttyS0");
    impressora.executa([](Dispositivo &d) { d.espera("\x1b@", kSeguranca_ms); });
    nSERIALconf(1, 7, 1, 0, 8, 0);
    EXPECT_EQ(nSERIALblocoapl(1, pvserial_teste::u8("\x1b!"), 2), 0);
    EXPECT_EQ(nSERIALstatusTX(1), 0);
    EXPECT_TRUE(impressora.aguarda(kSeguranca_ms));
    impressora.termina();
    EXPECT_THAT(impressora.erros(), ElementsAre(HasSubstr("expected [1B 40], received [1B 21]")));
}

TEST_F(Serial, BenchStopsABodyThatWaitsForever) {
    Dispositivo mudo("/dev/ttyS0");
    // Waits of an hour: a bench that waited for them would run past the test's own time-out.
    mudo.executa([](Dispositivo &d) {
        d.recebe(10, 3600000);
        d.pausa(3600000);
    });
    // After 20 ms the body is still waiting, so aguarda fails. termina must still stop it.
    EXPECT_FALSE(mudo.aguarda(20));
    mudo.termina();
}

}  // namespace
