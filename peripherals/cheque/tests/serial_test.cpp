// The serial cheque printers on the bench: each command set's bytes and line, and a printer that takes nothing.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <memory>
#include <string>

#include "pvbancada_checkout.h"
#include "pvcheque.h"
#include "pvserial.h"
#include "pvtest_relogio.h"

namespace {

using namespace std::string_literals;

// One cheque and the exact bytes the bench printer must receive for it.
struct CasoCheque {
    const char *nome;
    int tipo;
    const char *favorecido;
    const char *cidade;
    const char *data;
    const char *banco;
    const char *valor;
    std::string bytes;
};

// Longer than any field, so every command set's cut shows.
const std::string k70 = std::string(70, 'F');

// In the escape set '$' ends the payee, city and amount, and a '$' in the payee goes out as a
// blank; types 3 and 9 send the same bytes as 0. The payee is cut to 65 and the city to 20; the
// bank and amount are zero-filled on the left. Numbered fields go in the order 1 city
// (blank-padded to 20), 3 payee (to 40, '$' kept), 2 date, 5 amount, 4 bank, each ended by 0x80.
// The line set keeps the amount's last 10 digits. The extended set writes the date as "31/12/24"
// and leaves out an empty payee's field.
TEST(Serial, EachCommandSetsBytes) {
    const CasoCheque casos[] = {
        {"escape set", 0, "Joao$Silva", "Sao Paulo", "311224", "341", "000000012345",
         "\x1b" "b341\x1b" "fJoao Silva$\x1b" "cSao Paulo$\x1b" "d311224\x1b" "v000000012345$"s},
        {"escape set, type 3", 3, "A", "B", "010203", "001", "000000000100",
         "\x1b" "b001\x1b" "fA$\x1b" "cB$\x1b" "d010203\x1b" "v000000000100$"s},
        {"escape set, type 9", 9, "A", "B", "010203", "001", "000000000100",
         "\x1b" "b001\x1b" "fA$\x1b" "cB$\x1b" "d010203\x1b" "v000000000100$"s},
        {"escape set, long texts cut", 0, k70.c_str(), "Cidade de Nome Muito Longo", "311224", "341", "000000012345",
         "\x1b" "b341\x1b" "f" + std::string(65, 'F') + "$\x1b" "cCidade de Nome Muito$\x1b" "d311224\x1b" "v000000012345$"},
        {"a short amount is right-aligned", 0, "A", "B", "311224", "1", "12345",
         "\x1b" "b001\x1b" "fA$\x1b" "cB$\x1b" "d311224\x1b" "v000000012345$"s},
        {"type 5 drops the leading zeros", 5, "A", "B", "311224", "341", "000000012345",
         "\x1b" "b341\x1b" "fA$\x1b" "cB$\x1b" "d311224\x1b" "v12345$"s},
        {"type 5 with amount zero", 5, "A", "B", "311224", "341", "000000000000",
         "\x1b" "b341\x1b" "fA$\x1b" "cB$\x1b" "d311224\x1b" "v0$"s},
        {"numbered fields, BCD", 1, "Joao$Silva", "Sao Paulo", "311224", "341", "000000012345",
         "\xAA\x01" "Sao Paulo           " "\x80\xAA\x03" "Joao$Silva" + std::string(30, ' ') +
             "\x80\xAA\x02\x31\x12\x24" "\x80\xAA\x05"s + "\x00\x00\x00\x01\x23\x45"s + "\x80\xAA\x04\x01\x55\x80"s},
        {"numbered fields, long texts cut", 1, k70.c_str(), "Cidade de Nome Muito Longo", "010203", "001",
         "999999999999",
         "\xAA\x01" "Cidade de Nome Muito" "\x80\xAA\x03" + std::string(40, 'F') +
             "\x80\xAA\x02\x01\x02\x03" "\x80\xAA\x05\x99\x99\x99\x99\x99\x99" "\x80\xAA\x04"s + "\x00\x01\x80"s},
        {"line set", 2, "Joao$Silva", "Sao Paulo", "311224", "341", "000000012345",
         "*%311224\nSao Paulo\nJoao$Silva\n\n\n1\n341\n\n0000012345\n\n"},
        {"line set, long payee cut", 2, k70.c_str(), "X", "311224", "341", "000000012345",
         "*%311224\nX\n" + std::string(50, 'F') + "\n\n\n1\n341\n\n0000012345\n\n"},
        {"extended escape set", 6, "Joao$Silva", "Sao Paulo", "311224", "341", "000000012345",
         "\x1bw\x01\x1b\xA0" "Joao$Silva\r\x1b\xA1" "Sao Paulo\r\x1b\xA2" "341\r\x1b\xA3" "0000012345\r\x1b\xA4" "31/12/24\r\x1b\xB0"s},
        {"extended escape set without payee", 6, "", "Sao Paulo", "311224", "341", "000000012345",
         "\x1bw\x01\x1b\xA1" "Sao Paulo\r\x1b\xA2" "341\r\x1b\xA3" "0000012345\r\x1b\xA4" "31/12/24\r\x1b\xB0"s},
    };
    // Port 1 is "/dev/ttyS0" with speed index 7. RTS must be low after printing while DTR stays
    // up; nSERIALencerra(1) closes the port so that the next case opens it anew.
    for (const CasoCheque &c : casos) {
        SCOPED_TRACE(c.nome);
        pvbancada::ImpressoraCheque impressora("/dev/ttyS0");
        ASSERT_EQ(CHEQUE_instala(c.tipo, 1, 7), 0);
        ASSERT_EQ(CHEQUE_imprime(c.favorecido, c.cidade, c.data, c.banco, c.valor), 0);
        EXPECT_TRUE(impressora.espera_bytes(c.bytes.size(), pvbancada::kSeguranca_ms));
        EXPECT_EQ(impressora.bytes(), c.bytes);
        const int linhas = impressora.dispositivo().linhas_do_programa();
        EXPECT_EQ(linhas & TIOCM_RTS, 0) << "RTS lowered at the end";
        EXPECT_NE(linhas & TIOCM_DTR, 0);
        nSERIALencerra(1);
    }
}

struct CasoLinha {
    int tipo;
    tcflag_t bits;
    bool paridade;
    bool impar;
    bool dois_stop;
};

// Speed index 5 gives 2400 bit/s for every type; type 8 gets the escape set's 8N1 line.
TEST(Serial, EachTypesLine) {
    const CasoLinha casos[] = {
        {0, CS8, false, false, false}, {1, CS8, false, false, false}, {2, CS7, true, true, true},
        {5, CS8, false, false, true},  {6, CS8, false, false, false}, {8, CS8, false, false, false},
    };
    for (const CasoLinha &c : casos) {
        SCOPED_TRACE(c.tipo);
        pvbancada::ImpressoraCheque impressora("/dev/ttyS0");
        CHEQUE_instala(c.tipo, 1, 5);
        ASSERT_EQ(CHEQUE_imprime("A", "B", "010203", "001", "000000000100"), 0);
        const termios t = impressora.dispositivo().ajustes();
        EXPECT_EQ(t.c_cflag & CSIZE, c.bits);
        EXPECT_EQ((t.c_cflag & PARENB) != 0, c.paridade);
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.impar);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.dois_stop);
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));
        nSERIALencerra(1);
    }
}

// The waiting hook moves the faked clock on a second at each call.
int g_chamadas = 0;
// Recreated by each Prazo test, so the count of seconds that passed starts from zero.
std::unique_ptr<pvtest::RelogioFixo> g_relogio;
void gancho() {
    ++g_chamadas;
    g_relogio->avanca(1);
}

// Installs the counting hook before each test, so the wait's calls can be counted.
class Prazo : public ::testing::Test {
  protected:
    void SetUp() override {
        g_relogio = std::make_unique<pvtest::RelogioFixo>(2026, 3, 2, 10, 0, 0);
        g_chamadas = 0;
        CHEQUE_pf_escalador = gancho;
    }
};

// The hook runs 11 times: the clock must move past the 10 seconds, not just reach them, before
// CHEQUE_ERRO_PRAZO. RTS is still lowered and no byte arrives.
TEST_F(Prazo, APrinterThatTakesNothingGives1After10Seconds) {
    pvbancada::ImpressoraCheque impressora("/dev/ttyS0");
    impressora.recusa();
    CHEQUE_instala(0, 1, 7);
    EXPECT_EQ(CHEQUE_imprime("A", "B", "010203", "001", "000000000100"), CHEQUE_ERRO_PRAZO);
    EXPECT_EQ(g_chamadas, 11) << "the hook ran while the clock moved past the 10 seconds";
    EXPECT_EQ(g_relogio->passados(), 11);
    EXPECT_EQ(impressora.dispositivo().linhas_do_programa() & TIOCM_RTS, 0);
    EXPECT_TRUE(impressora.bytes().empty());
}

// No bench printer is on port 2 ("/dev/ttyS1"), so the port never opens and the same wait ends the
// call.
TEST_F(Prazo, APortThatDoesNotOpenGives1After10Seconds) {
    CHEQUE_instala(1, 2, 7);
    EXPECT_EQ(CHEQUE_imprime("A", "B", "010203", "001", "000000000100"), CHEQUE_ERRO_PRAZO);
    EXPECT_EQ(g_chamadas, 11);
}

// The hook defaults to null, and CHEQUE_escalador can be called directly.
TEST(Gancho, TheHooksAddressAndItsDefault) {
    EXPECT_EQ(CHEQUE_aponta_pf_escalador(), &CHEQUE_pf_escalador);
    EXPECT_EQ(CHEQUE_pf_escalador, nullptr);
    CHEQUE_escalador();
}

// Type 0 returns 0 and leaves the output as it was.
TEST(Serial, OnlyThePertoPrinterReadsCmc7) {
    CHEQUE_instala(0, 1, 7);
    char saida[40] = "intocado";
    EXPECT_EQ(CHEQUE_le_cmc7(saida, sizeof saida), 0);
    EXPECT_STREQ(saida, "intocado");
}

}  // namespace
