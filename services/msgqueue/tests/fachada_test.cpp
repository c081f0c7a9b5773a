// The facade over the scripted client (loaded first under the client's name, so that the facade's own load by
// name finds it), and over the real client against this program's broker.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "../../amqp/tests/broker.h"
#include "pvmsgqueue.h"
#include "pvtest_conteudo.h"

namespace {

// Drives the facade first over a scripted client library, loaded from a variant directory named by
// PV_STAND_IN_DIR, and then over the real client against the test broker. Before each call the
// test rewrites amqp_falso.roteiro with "function=code" lines, which the scripted client answers
// with, and it later reads the calls back from amqp_falso.diario. Each case checks two things: the
// facade's own code, and that the client's code reaches the rc out-argument unchanged. The library
// has to be loaded before the first facade call so that the facade's load by name finds it.
void carrega_falso(const char *variante) {
    const std::string caminho = std::string(std::getenv("PV_STAND_IN_DIR")) + "/" + variante + "/libpvamqp.so.rh9";
    // RTLD_NOW resolves every symbol at once, so a broken variant fails here with dlerror's text
    // rather than at a later call.
    ASSERT_NE(dlopen(caminho.c_str(), RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
}

// The temporary stream is flushed and closed at the end of the statement, before the next facade
// call reads the script; an empty text clears every scripted answer.
void roteiro(const std::string &linhas) { std::ofstream("amqp_falso.roteiro") << linhas; }

TEST(FachadaFalsa, EveryOperationMapsTheClientsAnswer) {
    carrega_falso("amqp_falso");
    void *h = nullptr;
    int rc = -1;
    ASSERT_EQ(ZFILAMSG_cria(&rc, &h), 0);
    EXPECT_EQ(rc, 0);
    char *buffer = nullptr;
    int tam = 0;
    // Each row holds the client function to fail, the facade code expected for that failure, and
    // the call that reaches it.
    const struct {
        const char *funcao;
        int codigo;
        std::function<int(int *)> chama;
    } casos[] = {
        {"ZRABBIT_conecta", 25317, [&](int *r) { return ZFILAMSG_conecta(r, h, 3, "127.0.0.1", 5672, "u", "s"); }},
        {"ZRABBIT_desconecta", 25320, [&](int *r) { return ZFILAMSG_desconecta(r, h); }},
        {"ZRABBIT_envia_msg", 25323, [&](int *r) { return ZFILAMSG_envia_msg(r, h, "amq.direct", "k", "m"); }},
        {"ZRABBIT_cria_fila_msg", 25326, [&](int *r) { return ZFILAMSG_cria_fila_msg(r, h, "amq.direct", "k"); }},
        {"ZRABBIT_recebe_msg", 25331, [&](int *r) { return ZFILAMSG_recebe_msg(r, h, 1, &buffer, &tam); }},
        {"ZRABBIT_desvincula_fila", 25334, [&](int *r) { return ZFILAMSG_desvincula_fila(r, h, "amq.direct", "k"); }},
    };
    for (const auto &c : casos) {
        // Only this function fails, with 29199; the facade must return its per-operation code and
        // still copy 29199 into rc.
        roteiro(std::string(c.funcao) + "=29199\n");
        // rc is reset to -1 so that an out-argument the facade never wrote would show as a
        // failure.
        rc = -1;
        EXPECT_EQ(c.chama(&rc), c.codigo) << c.funcao;
        EXPECT_EQ(rc, 29199) << c.funcao;
        roteiro("");
        rc = -1;
        EXPECT_EQ(c.chama(&rc), 0) << c.funcao;
        EXPECT_EQ(rc, 0) << c.funcao;
    }
    // The buffer still holds the answer of the successful recebe_msg call in the loop, since
    // desvincula_fila leaves it alone; the length comes from tam, not from a terminator.
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(tam)), "mensagem");
    EXPECT_EQ(ZFILAMSG_libera(&buffer), 0);
    // The client's time-out is no failure: 0 and an empty message.
    roteiro("ZRABBIT_recebe_msg=29101\n");
    // tam starts at 5 so the check proves the facade writes 0 instead of leaving the old value.
    tam = 5;
    EXPECT_EQ(ZFILAMSG_recebe_msg(&rc, h, 1, &buffer, &tam), 0);
    EXPECT_EQ(rc, 29101);
    EXPECT_EQ(tam, 0);
    // The real client has no ZRABBIT_ultimo_status: the status out stays as it was.
    int status = 1234;
    // 25336 is the facade's answer when the loaded client has no status function.
    EXPECT_EQ(ZFILAMSG_ultimo_status(&status, h), 25336);
    // x_conecta still connects and returns 0 when there is no status to fetch.
    EXPECT_EQ(ZFILAMSG_x_conecta(&rc, &status, h, 3, "h", 1, "u", "s"), 0);
    EXPECT_EQ(status, 1234);
    EXPECT_EQ(ZFILAMSG_destroi(&h), 0);
    // destroi also clears the caller's handle.
    EXPECT_EQ(h, nullptr);
    // The log line shows the arguments in call order: timeout, host:port, user, password.
    EXPECT_NE(pvtest::conteudo("amqp_falso.diario").find("conecta 3 127.0.0.1:5672 u s\n"), std::string::npos);
}

TEST(FachadaFalsa, StatusOfAClientThatHasIt) {
    carrega_falso("amqp_falso_status");
    roteiro("ZRABBIT_ultimo_status=7\n");
    void *h = nullptr;
    int rc = 0, status = 0;
    ASSERT_EQ(ZFILAMSG_cria(&rc, &h), 0);
    // The 7 comes from the script line for ZRABBIT_ultimo_status.
    EXPECT_EQ(ZFILAMSG_ultimo_status(&status, h), 0);
    EXPECT_EQ(status, 7);
    status = 0;
    // x_conecta fetches the status after connecting, so it returns the scripted 7 again.
    EXPECT_EQ(ZFILAMSG_x_conecta(&rc, &status, h, 3, "h", 1, "u", "s"), 0);
    EXPECT_EQ(status, 7);
}

TEST(FachadaFalsa, CreateFailureAndABindingTriedOnce) {
    carrega_falso("amqp_falso");
    roteiro("ZRABBIT_cria=29105\n");
    void *h = nullptr;
    int rc = 0;
    // A failing ZRABBIT_cria gives the facade's 25312, with the client's 29105 in rc.
    EXPECT_EQ(ZFILAMSG_cria(&rc, &h), 25312);
    EXPECT_EQ(rc, 29105);
    // The binding made by cria holds even though creation failed, so inicializa succeeds without
    // loading again.
    EXPECT_EQ(ZFILAMSG_inicializa(), 0);
    ZFILAMSG_termina();
    // After termina forgets the binding, inicializa loads by name again and finds the library that
    // is still loaded.
    EXPECT_EQ(ZFILAMSG_inicializa(), 0);
}

TEST(FachadaReal, IdleReceiveAnswersZeroWithAnEmptyMessage) {
    const int porta = broker::porta();
    // A port of 0 means the test broker could not be started.
    ASSERT_NE(porta, 0);
    void *h = nullptr;
    int rc = -1;
    ASSERT_EQ(ZFILAMSG_cria(&rc, &h), 0);
    ASSERT_EQ(ZFILAMSG_conecta(&rc, h, broker::kSeguranca_s, "127.0.0.1", porta, "morvath", "plovken"), 0);
    ASSERT_EQ(ZFILAMSG_cria_fila_msg(&rc, h, "amq.direct", "pvtest.fachada"), 0);
    char *buffer = nullptr;
    int tam = 9;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(ZFILAMSG_recebe_msg(&rc, h, 1, &buffer, &tam), 0);
    // With a 1-second timeout and nothing queued, the call must wait at least 900 ms before it
    // answers the time-out.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count(),
              900);
    EXPECT_EQ(rc, 29101);
    EXPECT_EQ(tam, 0);
    // The message holds non-ASCII UTF-8 bytes, so the round trip checks that the bytes come back
    // unchanged.
    ASSERT_EQ(ZFILAMSG_envia_msg(&rc, h, "amq.direct", "pvtest.fachada", "ol\xC3\xA1"), 0);
    ASSERT_EQ(ZFILAMSG_recebe_msg(&rc, h, broker::kSeguranca_s, &buffer, &tam), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(tam)), "ol\xC3\xA1");
    ZFILAMSG_libera(&buffer);
    // A wrong password fails the connection with 25317, and the client's own code 29109 goes to
    // rc.
    EXPECT_EQ(ZFILAMSG_conecta(&rc, h, broker::kSeguranca_s, "127.0.0.1", porta, "morvath", "errada"), 25317);
    EXPECT_EQ(rc, 29109);
    ZFILAMSG_destroi(&h);
}

}  // namespace
