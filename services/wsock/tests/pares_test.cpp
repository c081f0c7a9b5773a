// The engine with real peers: python3-websockets and node-ws clients with our server and our client with their
// servers, directly and through tinyproxy.
#include <gtest/gtest.h>

#include <string>

#include "bancada.h"
#include "pvtest_http.h"
#include "pvtest_pares_ws.h"

using namespace bancada;
using pvtest::ParWs;

namespace {

// Runs the peer's client against a context until it ends; its output.
std::string roda_cliente(ZWSOCK_CTX *ctx, const std::vector<std::string> &args) {
    pvtest::Programa p;
    EXPECT_TRUE(p.inicia(args, pvtest::ambiente_par()));
    // The peer's client can only progress while this loop steps the context, because the server
    // answers only inside ZWSOCK_escala; the deadline stops a peer that never ends.
    for (const Prazo prazo; !p.terminou() && !prazo.passou();) ZWSOCK_escala(ctx, 10);
    // On a nonzero exit, the failure message shows the client's output and programa.err.
    EXPECT_EQ(p.status(), 0) << p.saida() << pvtest::conteudo("programa.err");
    return p.saida();
}

// nome becomes the instance's test name; opcoes are extra arguments for the peer's client;
// por_proxy sends it through a local HTTP proxy.
struct ClientePar {
    const char *nome;
    ParWs par;
    std::vector<std::string> opcoes;
    bool por_proxy;
};

class ClientesDosPares : public ::testing::TestWithParam<ClientePar> {};

TEST_P(ClientesDosPares, TalkToOurServer) {
    const ClientePar &c = GetParam();
    pvtest::ProxyHttp proxy;
    std::vector<std::string> opcoes = c.opcoes;
    // The proxy object lives to the end of the test, so it keeps running for the whole exchange;
    // its address reaches the client as --proxy.
    if (c.por_proxy) {
        ASSERT_TRUE(proxy.inicia("", ""));
        opcoes.insert(opcoes.end(), {"--proxy", proxy.endereco()});
    }
    const int porta = pvtest::porta_livre();
    ZWSOCK_PROTOC p = protocolo("eco");
    ZWSOCK_CTX *ctx = ZWSOCK_cria_contexto(porta, &p, 1, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    std::vector<std::string> args = {"ws://127.0.0.1:" + std::to_string(porta) + "/"};
    args.insert(args.end(), opcoes.begin(), opcoes.end());
    // The peer's client sends non-ASCII text, two bytes as binary, a ping and a 300-byte text;
    // that text is longer than 125 bytes, so its frame needs the extended length field.
    args.insert(args.end(), {"--protocolo", "eco", "texto:olá, pé", "binario:0102", "ping:pi", "texto:" + std::string(300, 'z')});
    const std::string saida = roda_cliente(ctx, pvtest::cliente_par(c.par, args));
    EXPECT_EQ(saida, "RX \"ol\\u00e1, p\\u00e9\"\nRX \"\\u0001\\u0002\"\nPONG\nRX \"" + std::string(300, 'z') +
                         "\"\nFECHADO 1000\n");
    // The client has already exited; this waits for our server to report its own close once before
    // the context is destroyed.
    ASSERT_TRUE(ate({ctx}, [] { return conta(ZWSOCK_CALLBACK_CLOSED) == 1; }));
    ZWSOCK_destroi(ctx);
}

INSTANTIATE_TEST_SUITE_P(
    Pares, ClientesDosPares,
    ::testing::Values(ClientePar{"Python", ParWs::python, {}, false},
                      ClientePar{"NodeVersao13", ParWs::node, {"--versao", "13"}, false},
                      ClientePar{"NodeVersao8", ParWs::node, {"--versao", "8"}, false},
                      ClientePar{"NodePorProxy", ParWs::node, {"--versao", "13"}, true}),
    [](const ::testing::TestParamInfo<ClientePar> &i) { return std::string(i.param.nome); });

TEST(ClientesBrutos, Draft76AndVersion4TalkToOurServer) {
    for (const char *versao : {"draft76", "v4"}) {
        // Clearing the events means one version's callbacks are not counted in the next version's
        // pass.
        eventos().clear();
        const int porta = pvtest::porta_livre();
        ZWSOCK_PROTOC p = protocolo("eco");
        ZWSOCK_CTX *ctx = ZWSOCK_cria_contexto(porta, &p, 1, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        const std::string saida = roda_cliente(
            ctx, {"/usr/bin/python3", pvtest::fonte("testing/websocket/par_bruto.py"), versao, std::to_string(porta),
                  "olá", "segunda"});
        EXPECT_EQ(saida, "RX \"ol\\u00e1\"\nRX \"segunda\"\nFECHADO\n") << versao;
        ZWSOCK_destroi(ctx);
    }
}

struct ServidorPar {
    const char *nome;
    ParWs par;
    bool por_proxy;
};

class ServidoresDosPares : public ::testing::TestWithParam<ServidorPar> {};

TEST_P(ServidoresDosPares, AnswerOurClient) {
    const ServidorPar &s = GetParam();
    const int porta = pvtest::servidor_par(s.par);
    ASSERT_NE(porta, 0);
    pvtest::ProxyHttp proxy;
    if (s.por_proxy) {
        ASSERT_TRUE(proxy.inicia("", ""));
        // The route through the proxy is given only through the http_proxy environment variable,
        // which the end of the test unsets.
        setenv("http_proxy", proxy.endereco().c_str(), 1);
    }
    ZWSOCK_PROTOC p = protocolo("eco");
    ZWSOCK_CTX *ctx = ZWSOCK_cria_contexto(0, &p, 1, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    ZWSOCK_CNX *c = ZWSOCK_cli_conecta(ctx, "127.0.0.1", porta, "/", "127.0.0.1", nullptr, "eco", 13);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(ate({ctx}, [] { return conta(ZWSOCK_CALLBACK_CLIENT_ESTABLISHED) == 1; }));
    envia(c, "olá", ZWSOCK_TX_TEXT);
    envia(c, std::string("\x00\xFF", 2), ZWSOCK_TX_BINARY);
    // 70000 bytes is more than 65535, so the frame needs the 64-bit length form, and the echo
    // arrives over several receive callbacks.
    envia(c, std::string(70000, 'w'), ZWSOCK_TX_TEXT);
    std::string recebido;
    // The condition rebuilds the concatenation of all received chunks on each check, because the
    // chunk boundaries depend on the peer.
    ASSERT_TRUE(ate({ctx}, [&recebido] {
        recebido.clear();
        for (const std::string &d : dados_de(ZWSOCK_CALLBACK_CLIENT_RECEIVE)) recebido += d;
        return recebido.size() >= 70005;
    }));
    EXPECT_EQ(recebido, "olá" + std::string("\x00\xFF", 2) + std::string(70000, 'w'));
    envia(c, "pi", ZWSOCK_TX_PING);
    ASSERT_TRUE(ate({ctx}, [] { return conta(ZWSOCK_CALLBACK_CLIENT_RECEIVE_PONG) == 1; }));
    EXPECT_EQ(dados_de(ZWSOCK_CALLBACK_CLIENT_RECEIVE_PONG)[0], "pi");
    // This waits until the last received message is "pg", the peer's answer to "ping-me".
    envia(c, "ping-me", ZWSOCK_TX_TEXT);
    ASSERT_TRUE(ate({ctx}, [] { return dados_de(ZWSOCK_CALLBACK_CLIENT_RECEIVE).back() == "pg"; }));
    // "close-me" makes the peer end the connection; exactly one CLOSED callback is expected.
    envia(c, "close-me", ZWSOCK_TX_TEXT);
    ASSERT_TRUE(ate({ctx}, [] { return conta(ZWSOCK_CALLBACK_CLOSED) == 1; }));
    ZWSOCK_destroi(ctx);
    unsetenv("http_proxy");
}

// Each instance is named by its nome field, for example AnswerOurClient/NodePorProxy.
INSTANTIATE_TEST_SUITE_P(Pares, ServidoresDosPares,
                         ::testing::Values(ServidorPar{"Python", ParWs::python, false},
                                           ServidorPar{"Node", ParWs::node, false},
                                           ServidorPar{"NodePorProxy", ParWs::node, true}),
                         [](const ::testing::TestParamInfo<ServidorPar> &i) { return std::string(i.param.nome); });

}  // namespace
