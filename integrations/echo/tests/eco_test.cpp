// The link echo test against the loopback echo service (testing/peers/eco.py) playing each behaviour of a peer,
// on a faked clock that the waiting hook moves on where a case waits for a deadline.
#include "pvclock.h"
#include "pvecho.h"
#include "pvtest_peers.h"
#include "pvtest_relogio.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

extern "C" int pvecho_c_cabecalho(void);

namespace {

std::string hex_byte(int b) {
    char t[3];
    std::snprintf(t, sizeof t, "%02x", b);
    return t;
}

pvtest::ParLoja &eco() {
    static pvtest::ParLoja par("eco.py", {pvtest::para_hex(std::string(ECOMRVT_ASSINATURA)),
                                          hex_byte(ECOMRVT_TERMINADOR), hex_byte(ECOMRVT_MASCARA)});
    return par;
}

// The faked clock and the hook the library calls while it waits: a millisecond of real time, and with
// corre set a second of the faked clock every fifth call (a deadline of 5 seconds passes in about 25 calls).
pvtest::RelogioFixo *relogio = nullptr;
bool corre = false;
int chamadas = 0;
void escalador() {
    ++chamadas;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (corre && chamadas % 5 == 0) relogio->avanca();
}

class Eco : public ::testing::Test {
protected:
    void SetUp() override { relogio = &relogio_; }
    // A listener of the peer in modo; its address in ip_, its port returned.
    int novo(const std::string &modo, int porta = 0) {
        const std::string r = eco().pede("novo " + modo + " " + std::to_string(porta));
        ip_ = pvtest::campo(r, "ip");
        return std::atoi(pvtest::campo(r, "porta").c_str());
    }
    // What the peer received on the connections ended so far (waits until n have ended).
    std::string recebido(int n) {
        const std::string r = eco().pede("conexoes " + std::to_string(n) + " " + pvtest::seguranca());
        EXPECT_EQ(pvtest::campo(r, "conexoes"), std::to_string(n)) << r;
        return pvtest::campo(r, "hex");
    }
    pvtest::RelogioFixo relogio_{2024, 3, 5, 10, 0, 0};
    std::string ip_;
};

struct Caso {
    const char *modo;
    int flags;
    int esperado;
    bool espera_prazo;  // the faked clock runs while the library waits
};

TEST_F(Eco, EachBehaviourOfThePeerGivesItsCode) {
    const Caso casos[] = {
        {"xor", 0, ECOMRVT_OK, false},
        {"lento", 0, ECOMRVT_OK, false},
        {"plano", 0, ECOMRVT_ECO_ERRADO, false},
        {"fecha", 0, ECOMRVT_FECHOU, false},
        {"recusa", 0, ECOMRVT_CONEXAO_FALHOU, false},
        {"silencio", 0, ECOMRVT_PRAZO_ECO, true},
        {"silencio", ECOMRVT_SO_CONEXAO, ECOMRVT_OK, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.modo) + " flags " + std::to_string(c.flags));
        const int porta = novo(c.modo);
        ASSERT_GT(porta, 0);
        corre = c.espera_prazo;
        const int antes = relogio_.passados();
        EXPECT_EQ(ECOMRVT_flag_testa(ip_.c_str(), porta, escalador, c.flags), c.esperado);
        if (c.esperado == ECOMRVT_PRAZO_ECO) {
            EXPECT_GE(relogio_.passados() - antes, 5);
            EXPECT_LE(relogio_.passados() - antes, 6);
        }
    }
}

TEST_F(Eco, TheProbeCarriesTheClocksLowByteAndTheConnectionTestSendsNothing) {
    const int porta = novo("xor");
    ASSERT_EQ(ECOMRVT_testa(ip_.c_str(), porta, escalador), ECOMRVT_OK);
    const uint32_t agora = BIOSRTC_instante();
    EXPECT_EQ(recebido(1), pvtest::para_hex(std::string(ECOMRVT_ASSINATURA)) + hex_byte(agora & 0xFF) +
                               hex_byte(ECOMRVT_TERMINADOR));
    ASSERT_EQ(ECOMRVT_flag_testa(ip_.c_str(), porta, escalador, ECOMRVT_SO_CONEXAO), ECOMRVT_OK);
    EXPECT_EQ(recebido(2), "-");
}

TEST_F(Eco, PortZeroIsTheEchoServicesPort) {
    ASSERT_EQ(novo("xor", ECOMRVT_PORTA_PADRAO), ECOMRVT_PORTA_PADRAO);
    EXPECT_EQ(ECOMRVT_testa(ip_.c_str(), 0, escalador), ECOMRVT_OK);
}

TEST_F(Eco, OnPort139TheConnectionAloneIsTheTest) {
    if (getuid() != 0) GTEST_SKIP() << "port 139 needs root";
    ASSERT_EQ(novo("silencio", ECOMRVT_PORTA_SO_CONEXAO), ECOMRVT_PORTA_SO_CONEXAO);
    EXPECT_EQ(ECOMRVT_testa(ip_.c_str(), ECOMRVT_PORTA_SO_CONEXAO, escalador), ECOMRVT_OK);
    EXPECT_EQ(recebido(1), "-");
}

TEST(EcoSemRede, BadAddressesAreRefusedWithoutTouchingTheNetwork) {
    EXPECT_EQ(ECOMRVT_testa(nullptr, 0, nullptr), ECOMRVT_ENDERECO_INVALIDO);
    EXPECT_EQ(pvecho_c_cabecalho(), ECOMRVT_ENDERECO_INVALIDO);
    EXPECT_EQ(ECOMRVT_testa("10.0.0.300", 0, nullptr), ECOMRVT_ENDERECO_INVALIDO);
    EXPECT_EQ(ECOMRVT_testa("localhost", 0, nullptr), ECOMRVT_ENDERECO_INVALIDO);
    EXPECT_EQ(ECOMRVT_testa("127.0.0.1", 70000, nullptr), ECOMRVT_ENDERECO_INVALIDO);
    EXPECT_EQ(ECOMRVT_testa("127.0.0.1", -1, nullptr), ECOMRVT_ENDERECO_INVALIDO);
}

}  // namespace
