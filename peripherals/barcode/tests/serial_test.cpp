// Serial scanners on the bench: their enable commands, plain and framed codes, line errors, flow control on the
// modem lines, the transfer and the dump through the application's own output hook.
#include <sys/ioctl.h>

#include <cstring>

#include "leitor.h"
#include "pvbancada_pdv.h"

// The application's output hook, which takes the library's place.
namespace {
// Collects every character the library's dump passes to the hook.
std::string g_saida;
}
// This poez1 takes the library's place, so the dump's output lands here. Returning the character
// plus 1000 lets the test tell this hook's result apart from the default, which returns the
// character unchanged.
extern "C" int poez1(int caracter) {
    g_saida += static_cast<char>(caracter);
    return caracter + 1000;
}

namespace {

using leitor::cfg;
using leitor::Leitores;
using pvbancada::Leitor;

class Serial : public Leitores {
 protected:
    // One pass of the main loop's pump; false, for the polls that run it until a condition holds.
    static bool bombeia() {
        // Returning false lets this follow || in a wait condition, so each check that fails runs
        // the serial layer's step once.
        SERIPC_escalador();
        return false;
    }
    // A scanner on port 1 ("/dev/ttyS0"), installed and enabled with this configuration.
    void liga(const leitor::Cfg &c) {
        CODBAR_canal = 1;
        CODBAR_2_instala(c.data());
        CODBAR_habilita();
    }
    std::string codigo(Leitor &l, const std::string &bytes) {
        l.envia(bytes);
        if (!leitor::resultado()) return "<none>";
        return leitor::transfere().second;
    }
};

// Protocol 1 sends one byte each way, "E" to enable and "D" to disable, and protocol 2 sends "01"
// and "06". Protocol 0 sends no command, and its scanner stays enabled throughout.
TEST_F(Serial, EnableAndDisableCommands) {
    const std::pair<uint16_t, std::vector<std::string>> casos[] = {
        {1, {"E", "D"}}, {2, {"01", "06"}}, {0, {}},
    };
    for (const auto &c : casos) {
        Leitor scanner("/dev/ttyS0");
        liga(cfg(0, '\r', '\r', c.first));
        // The application's loop runs the port before the scanner is disabled.
        leitor::ate_que([&] { return scanner.comandos().size() >= (c.second.empty() ? 0u : 1u) || bombeia(); });
        CODBAR_desabilita();
        leitor::ate_que([&] { return scanner.comandos().size() >= c.second.size() || bombeia(); });
        // The extra 10 ms lets any further command arrive before the list is compared.
        usleep(10000);
        EXPECT_EQ(scanner.comandos(), c.second) << c.first;
        EXPECT_EQ(scanner.habilitado(), c.second.empty()) << "a scanner without commands sends all the time";
        // Port 1 is closed so that the next case's scanner can open it again.
        nSERIALencerra(1);
    }
}

// After the serial link was restored, enabled scanners get their enable command again and lose what was pending.
TEST_F(Serial, RestoredLinkEnablesAgain) {
    Leitor scanner("/dev/ttyS0");
    liga(cfg(0, '\r', '\r', 1));
    scanner.envia("31\r");
    ASSERT_TRUE(leitor::resultado());
    // The restore resets the scanner: the "31" that was ready but not transferred is lost, and the
    // enable command "E" is sent again.
    EXPECT_EQ(CODBAR_religada(), 0);
    uint8_t tecla = 0;
    EXPECT_EQ(CODBAR_escalador(&tecla), 0) << "the pending code went with the reset";
    leitor::ate_que([&] { return scanner.comandos().size() >= 2 || bombeia(); });
    EXPECT_EQ(scanner.comandos(), (std::vector<std::string>{"E", "E"}));
    EXPECT_EQ(codigo(scanner, "32\r"), "32");
    nSERIALencerra(1);
}

struct CasoCodigo {
    const char *nome;
    leitor::Cfg c;
    std::string bytes;
    int transferencia;
    std::string codigo;
};

TEST_F(Serial, CodesAsTheScannersSendThem) {
    // A frame is "08", an optional letter and then the digits. With framing 5 it is followed by
    // the check character that pvbancada::ou_exclusivo computes over it.
    const std::string quadro = std::string("08E12\r");
    // The default configuration strips the prefixes D3, A, and H with two digits, so "H12345"
    // gives "345". A letter outside these restarts the code. Flag bit 2 keeps any character.
    // Because A never starts a code, setting A to '5' drops the leading 5. A frame with a wrong
    // check gives an empty code.
    const CasoCodigo casos[] = {
        {"plain digits", cfg(), "789123\r", 0, "789123"},
        {"prefix D3", cfg(), "D3456\r", 0, "456"},
        {"prefix A", cfg(), "A12\r", 0, "12"},
        {"prefix H and two digits", cfg(), "H12345\r", 0, "345"},
        {"restart at a letter outside the prefixes", cfg(), "H1X9\r", 0, "9"},
        {"any character", cfg(0x04), "AB-1\r", 0, "AB-1"},
        {"another terminator", cfg(0, '\r', 0x03), "55\x03", 0, "55"},
        {"A never starts a code", cfg(0, '5', '\r'), "567\r", 0, "67"},
        {"framed code", cfg(0, '\r', '\r', 0, 4), "08E12\r", 0, "12"},
        {"framed code after a digit", cfg(0, '\r', '\r', 0, 4), "08123\r", 0, "123"},
        {"framed code with its check", cfg(0, '\r', '\r', 0, 5), quadro + pvbancada::ou_exclusivo(quadro), 0, "12"},
        {"framed code, wrong check", cfg(0, '\r', '\r', 0, 5), quadro + "x", 0, ""},
    };
    for (const CasoCodigo &c : casos) {
        SCOPED_TRACE(c.nome);
        Leitor scanner("/dev/ttyS0");
        liga(c.c);
        EXPECT_EQ(codigo(scanner, c.bytes), c.codigo);
        nSERIALencerra(1);
    }
}

// A frame that does not begin with "08" stops the parser, so the valid "0834" after it is also
// lost. None of 200 polls finds a result. CODBAR_habilita resets the scanner, and the next frame
// gives "56".
TEST_F(Serial, FrameNotOf08IsDroppedUntilAReset) {
    Leitor scanner("/dev/ttyS0");
    liga(cfg(0, '\r', '\r', 0, 4));
    scanner.envia("0912\r0834\r");
    EXPECT_FALSE(leitor::resultado(200)) << "the parser waits until the scanner is reset";
    CODBAR_habilita();
    EXPECT_EQ(codigo(scanner, "0856\r"), "56");
    nSERIALencerra(1);
}

TEST_F(Serial, LineErrorsMakeAFailedRead) {
    Leitor scanner("/dev/ttyS0");
    liga(cfg());
    scanner.envia("123");
    // The first bytes are delivered and given time to be read before the error is set, so the
    // error falls on the code already under way.
    ASSERT_TRUE(scanner.espera_envio(pvbancada::kSeguranca_ms));
    usleep(10000);
    // Port 1's entry in the serial layer's table now carries an error, which the code in progress
    // picks up.
    SERIPC_tab_portas[1].erro = 0x04;  // a framing error on the line
    scanner.envia("4\r");
    ASSERT_TRUE(leitor::resultado());
    // With CODBAR_reporta_erro off, a failed read transfers 0 and an empty buffer, the same as no
    // code at all.
    EXPECT_EQ(leitor::transfere(), (std::pair<int, std::string>{0, ""})) << "an empty buffer: no code";
    scanner.envia("5\r");
    ASSERT_TRUE(leitor::resultado());
    EXPECT_EQ(leitor::transfere().second, "5") << "the errors went with the reset";
    CODBAR_reporta_erro = 1;
    // Another error bit also fails the code, and with reporting now on the transfer gives 2.
    SERIPC_tab_portas[1].erro = 0x01;
    scanner.envia("6\r");
    ASSERT_TRUE(leitor::resultado());
    EXPECT_EQ(leitor::transfere(), (std::pair<int, std::string>{2, ""}));
    CODBAR_reporta_erro = 0;
    nSERIALencerra(1);
}

// The size includes the terminator, so "123456" needs 7 bytes. Sizes 4 and 6 give the cut codes
// "123" and "12345" with result 1, while 7 and 64 give the whole code with 0.
TEST_F(Serial, TransferLengths) {
    Leitor scanner("/dev/ttyS0");
    liga(cfg());
    const std::pair<int, std::pair<int, std::string>> casos[] = {
        {4, {1, "123"}}, {7, {0, "123456"}}, {6, {1, "12345"}}, {64, {0, "123456"}},
    };
    for (const auto &c : casos) {
        scanner.envia("123456\r");
        ASSERT_TRUE(leitor::resultado());
        EXPECT_EQ(leitor::transfere(c.first), c.second) << c.first;
    }
    // With no result pending, the 'x' fill is replaced by an empty string.
    EXPECT_EQ(leitor::transfere(), (std::pair<int, std::string>{0, ""})) << "no result: an empty buffer";
    nSERIALencerra(1);
}

TEST_F(Serial, FlowControlOnTheModemLines) {
    // Each entry pairs flag bits 0-1 with the modem line the library waits for: 2 waits for DSR, 1
    // and 3 for CTS.
    const std::pair<uint8_t, int> linhas[] = {{2, TIOCM_DSR}, {1, TIOCM_CTS}, {3, TIOCM_CTS}};
    for (const auto &l : linhas) {
        SCOPED_TRACE(static_cast<int>(l.first));
        Leitor scanner("/dev/ttyS0");
        scanner.dispositivo().fluxo(TIOCM_RTS);
        scanner.dispositivo().linhas(0);
        liga(cfg(l.first));
        // While the line is low, RTS stays low and the code is not delivered within 50 polls.
        // Raising the line lets the code through and raises RTS.
        EXPECT_EQ(scanner.dispositivo().linhas_do_programa() & TIOCM_RTS, 0) << "RTS low until the line is up";
        scanner.envia("42\r");
        EXPECT_FALSE(leitor::resultado(50));
        scanner.dispositivo().linhas(l.second);
        ASSERT_TRUE(leitor::resultado());
        EXPECT_EQ(scanner.dispositivo().linhas_do_programa() & TIOCM_RTS, TIOCM_RTS);
        EXPECT_EQ(leitor::transfere().second, "42");
        // After the line drops, a single polling step is enough to lower RTS again.
        scanner.dispositivo().linhas(0);
        uint8_t tecla = 0;
        CODBAR_escalador(&tecla);
        EXPECT_EQ(scanner.dispositivo().linhas_do_programa() & TIOCM_RTS, 0) << "RTS dropped with the line";
        nSERIALencerra(1);
    }
}

// While CODBAR_pf_pode returns 0, the code is held back and RTS stays low even though DSR is up.
// The code arrives once it returns 1.
TEST_F(Serial, ApplicationThatCannotTakeACodeKeepsRtsLow) {
    Leitor scanner("/dev/ttyS0");
    scanner.dispositivo().fluxo(TIOCM_RTS);
    scanner.dispositivo().linhas(TIOCM_DSR);
    // It is static so that the lambda, which has no captures and so converts to a plain function
    // pointer, can still read it.
    static bool pode = false;
    CODBAR_pf_pode = [] { return pode ? 1 : 0; };
    liga(cfg(2));
    scanner.envia("77\r");
    EXPECT_FALSE(leitor::resultado(50));
    EXPECT_EQ(scanner.dispositivo().linhas_do_programa() & TIOCM_RTS, 0);
    pode = true;
    ASSERT_TRUE(leitor::resultado());
    EXPECT_EQ(leitor::transfere().second, "77");
    // The hook is global, so it is cleared for the tests that follow.
    CODBAR_pf_pode = nullptr;
    nSERIALencerra(1);
}

// The dump writes a line feed, then each byte received. Printable bytes and 0x7f appear as they
// are. Line feed and carriage return appear as \n and \r. Other bytes appear as three octal
// digits, so 0x01 gives \001 and 0xe9 gives \351. A final line feed closes the dump, and
// CODBAR_depura returns the hook's result for it, 10 + 1000.
TEST_F(Serial, DumpThroughTheApplicationsHook) {
    Leitor scanner("/dev/ttyS0");
    liga(cfg());
    EXPECT_EQ(codigo(scanner, std::string("A\n\x01\x7f\xe9" "9\r", 7)), "9");
    g_saida.clear();
    EXPECT_EQ(CODBAR_depura(), '\n' + 1000) << "the hook's result for the last line feed";
    EXPECT_EQ(g_saida, "\nA\\n\\001\x7f\\3519\\r\n");
    g_saida.clear();
    CODBAR_depura();
    // A second dump writes only its two line feeds, because the first one took the bytes.
    EXPECT_EQ(g_saida, "\n\n") << "the bytes were taken from the ring";
    EXPECT_EQ(codigo(scanner, "12\r"), "12");
    g_saida.clear();
    nCODBAR_depura_opcao(0, 1);
    // In hexadecimal, each byte is a dash and two uppercase hex digits: '1', '2' and carriage
    // return give -31-32-0D.
    EXPECT_EQ(g_saida, "\n-31-32-0D\n");
    // Scanner 2 is outside 0 and 1, and the dump gives 0.
    EXPECT_EQ(nCODBAR_depura_opcao(2, 1), 0);
    nSERIALencerra(1);
}

}  // namespace
