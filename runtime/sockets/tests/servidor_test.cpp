// Tests of the server object: activation, serving, deactivation and listening again, errors and destruction.
#include "pvsockets.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using pvtest::Registro;

// Answers each connection with one byte: the value it was made with.
void responde(ZTHREAD *, ZSQT *conexao, void *dados, void *valor) {
    // Counted before answering, so a client that got its byte proves the count already grew.
    static_cast<std::atomic<int> *>(dados)->fetch_add(1);
    // The value given at creation carries the answer byte inside the pointer itself; the test
    // packs 'R' into it.
    ZSQT_envia_um_byte(conexao, static_cast<uint8_t>(reinterpret_cast<uintptr_t>(valor)));
    // Waiting for the disconnect lets the byte reach the client before the connection ends.
    if (ZSQT_dispara_desconexao(conexao, 2) == ZSQT_OK) ZSQT_ve_se_desconectou(conexao);
}

// Connects to the server's port and returns the byte it answered, or -1.
int pergunta(int porta) {
    // The client record ends when this function returns, on every path.
    Registro cliente;
    if (pvtest::conecta(cliente.z(), porta) != ZSQT_FEITO) return -1;
    uint8_t byte = 0;
    // Polls while the result is ZSQT_FEITO, meaning nothing has arrived yet; any other outcome
    // than ZSQT_OK, such as a closed connection, counts as no answer.
    if (pvtest::espera([&] { return ZSQT_recebe_um_byte(cliente.z(), &byte); }, ZSQT_FEITO) != ZSQT_OK) return -1;
    return byte;
}

TEST(Servidor, ServesDeactivatesAndListensAgain) {
    std::atomic<int> atendidos{0};
    const int porta = pvtest::porta_livre();
    ZSQSRV *s = nullptr;
    // Two workers, responde as the body, the counter as its data and 'R' as its value, bound to
    // the loopback address on the free port.
    ASSERT_EQ(ZSQSRV_B_cria(&s, porta, 2, responde, &atendidos, reinterpret_cast<void *>(uintptr_t{'R'}),
                            "127.0.0.1"),
              0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(ZSQSRV_ativa(s), 0);
    // Activating a server that is already active also returns 0.
    EXPECT_EQ(ZSQSRV_ativa(s), 0);  // already active
    EXPECT_EQ(pergunta(porta), 'R');
    EXPECT_EQ(pergunta(porta), 'R');
    // Each pergunta waited for its byte and responde counts before sending, so exactly 2 is
    // expected.
    EXPECT_EQ(atendidos.load(), 2);

    EXPECT_EQ(ZSQSRV_desativa(s), 0);
    // Once deactivated, nothing accepts on the port, so the question fails; a second deactivation
    // still returns 0.
    EXPECT_EQ(pergunta(porta), -1);
    EXPECT_EQ(ZSQSRV_desativa(s), 0);

    // The same server object listens again on the same port after deactivation.
    ASSERT_EQ(ZSQSRV_ativa(s), 0);
    EXPECT_EQ(pergunta(porta), 'R');

    EXPECT_EQ(ZSQSRV_destroi(&s), 0);
    EXPECT_EQ(s, nullptr);
    // destroi sets the pointer to null, and a second call on that null pointer returns 0.
    EXPECT_EQ(ZSQSRV_destroi(&s), 0);
    EXPECT_EQ(pergunta(porta), -1);
}

TEST(Servidor, ActivationErrors) {
    // Ports 0 and 70000 give ZSQSRV_SEM_PORTA, a part of 300 or an overlong text gives
    // ZSQSRV_ENDERECO_RUIM, and a well-formed address gives 1.
    const struct {
        int porta;
        const char *endereco;
        int esperado;
    } casos[] = {
        {0, "127.0.0.1", ZSQSRV_SEM_PORTA},
        {70000, "127.0.0.1", ZSQSRV_SEM_PORTA},
        {pvtest::porta_livre(), "127.0.0.300", ZSQSRV_ENDERECO_RUIM},
        {pvtest::porta_livre(), "127.0.0.1 and a long tail that cannot be part of any address at all..",
         ZSQSRV_ENDERECO_RUIM},
        {pvtest::porta_livre(), "192.0.2.1", 1},  // not an address of this host
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.endereco);
        ZSQSRV *s = nullptr;
        // Creation accepts every row; the port and address are only judged by ZSQSRV_ativa.
        ASSERT_EQ(ZSQSRV_B_cria(&s, c.porta, 1, responde, nullptr, nullptr, c.endereco), 0);
        EXPECT_EQ(ZSQSRV_ativa(s), c.esperado);
        EXPECT_EQ(ZSQSRV_destroi(&s), 0);
    }
    // A null target for cria and a null server for ativa each return 1.
    EXPECT_EQ(ZSQSRV_cria(nullptr, 1, 1, responde, nullptr, nullptr), 1);
    EXPECT_EQ(ZSQSRV_ativa(nullptr), 1);
}

TEST(Servidor, PortInUseFailsToListen) {
    Registro ocupante;
    const sockaddr_in a = pvtest::loopback(0);
    // Port 0 lets the system choose; that port, now taken, is given to the server so that its
    // activation must fail with 1.
    ASSERT_EQ(ZSQT_dispara_listen(ocupante.z(), &a, 0, 0), ZSQT_OK);
    ZSQSRV *s = nullptr;
    ASSERT_EQ(ZSQSRV_B_cria(&s, pvtest::porta_de(ocupante.z()), 1, responde, nullptr, nullptr, "127.0.0.1"), 0);
    EXPECT_EQ(ZSQSRV_ativa(s), 1);
    ZSQSRV_destroi(&s);
}

}  // namespace
