// Tests of the address helpers: dotted text, ports, descriptions, look-ups and the last-number step.
#include "pvsockets.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the round-trip table: the text and port given to ZSQT_inet_addr, the code it must
// return, and the expected "ip:port" description, or nullptr when the text is refused and nothing
// more is checked.
struct CasoTexto {
    const char *texto;
    int porta;
    int retorno;
    const char *descricao;
};

TEST(Enderecos, DottedTextToAddressAndBack) {
    // Accepted rows reach the limits of each part (0 and 255) and of the port (0 and 65535);
    // refused rows have three parts, a part over 255, a name instead of numbers, or a leading
    // blank.
    const CasoTexto casos[] = {
        {"10.0.0.5", 8080, ZSQT_OK, "10.0.0.5:8080"},
        {"127.0.0.1", 0, ZSQT_OK, "127.0.0.1:0"},
        {"255.255.255.255", 65535, ZSQT_OK, "255.255.255.255:65535"},
        {"0.0.0.0", 1, ZSQT_OK, "0.0.0.0:1"},
        {"10.0.0", 80, ZSQT_ENDERECO_RUIM, nullptr},
        {"10.0.0.256", 80, ZSQT_ENDERECO_RUIM, nullptr},
        {"host.example", 80, ZSQT_ENDERECO_RUIM, nullptr},
        {" 10.0.0.5", 80, ZSQT_ENDERECO_RUIM, nullptr},
        {"", 80, ZSQT_ENDERECO_RUIM, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        sockaddr_in a{};
        EXPECT_EQ(ZSQT_inet_addr(&a, c.texto, c.porta), c.retorno);
        // A refused text leaves nothing defined to compare, so only the return code is checked for
        // those rows.
        if (c.descricao == nullptr) continue;
        EXPECT_EQ(a.sin_family, AF_INET);
        EXPECT_EQ(ZSQT_extrai_port(&a), c.porta);
        char texto[ZSQT_TAM_TEXTO];
        EXPECT_STREQ(ZSQT_descreve_endereco(texto, &a), c.descricao);
        // Both describers write into the same buffer, so the full description is compared before
        // this call overwrites it; the IP-only form must give back the input text unchanged.
        EXPECT_EQ(std::string(ZSQT_descreve_apenas_ip(texto, &a)), std::string(c.texto));
    }
    // A null target or a null text is refused with ZSQT_ENDERECO_RUIM, like a malformed text.
    EXPECT_EQ(ZSQT_inet_addr(nullptr, "1.2.3.4", 1), ZSQT_ENDERECO_RUIM);
    sockaddr_in a{};
    EXPECT_EQ(ZSQT_inet_addr(&a, nullptr, 1), ZSQT_ENDERECO_RUIM);
}

TEST(Enderecos, PortIsWrittenInNetworkOrder) {
    sockaddr_in a = pvtest::loopback(0);
    // The two bytes of 0x1234 differ, so on a little-endian host a port stored in host order would
    // not equal htons(0x1234).
    ZSQT_altera_port(&a, 0x1234);
    EXPECT_EQ(a.sin_port, htons(0x1234));
    EXPECT_EQ(ZSQT_extrai_port(&a), 0x1234);
}

TEST(Enderecos, OtherFamiliesAreDescribedByTheirNumber) {
    sockaddr_in a = pvtest::loopback(80);
    // Only the family is changed, so the address bytes are still valid; the describers must then
    // give "?(" plus the family number, and a null address gives just "?".
    a.sin_family = AF_INET6;
    char texto[ZSQT_TAM_TEXTO];
    const std::string esperado = "?(" + std::to_string(AF_INET6) + ")";
    EXPECT_EQ(ZSQT_descreve_apenas_ip(texto, &a), esperado);
    EXPECT_EQ(ZSQT_descreve_endereco(texto, &a), esperado);
    EXPECT_STREQ(ZSQT_descreve_endereco(texto, nullptr), "?");
}

struct CasoSoma {
    const char *texto;
    int n;
    int retorno;
    const char *resultado;
};

TEST(Enderecos, SomaStepsTheLastNumber) {
    // The step works on the last number modulo 256 and refuses a result below zero: 250+10=260
    // gives 4; 250-251=-1 returns 0 and leaves the address; 3+516=519 gives 7; 4+2147483647 is
    // expected to give 3, the same as 4+255.
    const CasoSoma casos[] = {
        {"10.0.0.250", 10, 1, "10.0.0.4"},
        {"10.0.0.250", -251, 0, "10.0.0.250"},
        {"10.0.0.250", -250, 1, "10.0.0.0"},
        {"10.0.0.1", 0, 1, "10.0.0.1"},
        {"192.168.7.3", 512 + 4, 1, "192.168.7.7"},
        {"1.2.3.4", 2147483647, 1, "1.2.3.3"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " + " + std::to_string(c.n));
        sockaddr_in a{};
        // Port 99 is checked after the step to show that stepping the address leaves the port
        // alone.
        ASSERT_EQ(ZSQT_inet_addr(&a, c.texto, 99), ZSQT_OK);
        EXPECT_EQ(ZSQT_soma_em_endereco(&a, c.n), c.retorno);
        char texto[ZSQT_TAM_TEXTO];
        EXPECT_STREQ(ZSQT_descreve_apenas_ip(texto, &a), c.resultado);
        EXPECT_EQ(ZSQT_extrai_port(&a), 99);
    }
    // A null address returns 0, the same code as a refused step.
    EXPECT_EQ(ZSQT_soma_em_endereco(nullptr, 1), 0);
}

TEST(Enderecos, LookUps) {
    sockaddr_in a{};
    // Name look-up is expected to report ZSQT_NAO_SUPORTADO even for localhost.
    EXPECT_EQ(ZSQT_resolve_nome(&a, "localhost", 80), ZSQT_NAO_SUPORTADO);
    // The buffer starts as "x" so the empty and null cases show that it is overwritten with an
    // empty string, not left as it was.
    char texto[16] = "x";
    EXPECT_STREQ(ZSQT_inet_ntoa(texto, "127.0.0.1"), "127.0.0.1");
    EXPECT_STREQ(ZSQT_inet_ntoa(texto, ""), "");
    EXPECT_STREQ(ZSQT_inet_ntoa(texto, nullptr), "");
    // This host's own address is either unknown or a valid dotted address.
    EXPECT_EQ(ZSQT_endereco_local(texto), texto);
    // An empty result means the local address is unknown; anything else must parse as a dotted
    // address.
    if (texto[0] != '\0') {
        EXPECT_EQ(ZSQT_inet_addr(&a, texto, 0), ZSQT_OK) << texto;
    }
}

}  // namespace
