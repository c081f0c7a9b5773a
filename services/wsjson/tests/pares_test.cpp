// The JSON channel with python3-websockets and node-ws: characters beyond ASCII both ways. The wire carries
// UTF-8; the channel's texts are ISO-8859-1, and a character that ISO-8859-1 lacks arrives as '?'.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "pvtest_espera.h"
#include "pvtest_pares_ws.h"
#include "pvwsjson.h"

using pvtest::ParWs;

namespace {

// The safety limit for each waiting loop below.
constexpr auto kSeguranca = std::chrono::seconds(pvtest::kSeguranca_s);

bool antes_de(std::chrono::steady_clock::time_point fim) { return std::chrono::steady_clock::now() < fim; }

// Each test runs once against each peer implementation.
class CanalComPares : public ::testing::TestWithParam<ParWs> {};

TEST_P(CanalComPares, PeerClientSendsUtf8AndGetsOurEscapedLatin1Back) {
    std::ofstream("srv.cfg") << "TIMEOUT=10\n";
    const int porta = pvtest::porta_livre();
    ZWSJSON *servidor = ZWSJSON_cria_B_servidor("srv.cfg", porta);
    ASSERT_NE(servidor, nullptr);
    pvtest::Programa cliente;
    // The peer sends the one text given after its options. It then prints each text received as an
    // RX line and the close code as FECHADO.
    ASSERT_TRUE(cliente.inicia(pvtest::cliente_par(GetParam(), {"ws://127.0.0.1:" + std::to_string(porta) + "/",
                                                                "--protocolo", "morvath-websocket",
                                                                "texto:{\"t\":\"ção € 😀\"}"}),
                               pvtest::ambiente_par()));
    std::string recebido;
    // The server is pumped until the peer program exits or the safety time ends.
    for (const auto fim = std::chrono::steady_clock::now() + kSeguranca; !cliente.terminou() && antes_de(fim);) {
        ZWSJSON_escala(servidor);
        ZWSJSON_ELEMENTO e;
        // With nothing queued yet, the loop just pumps again.
        if (ZWSJSON_proximo_rx(servidor, &e) != 0) continue;
        ZJSON *arvore = static_cast<ZJSON *>(e.ptr);
        char t[64] = "";
        // The string is copied into a 64-byte buffer. The buffer starts empty, so recebido is
        // empty if "t" is absent.
        ZJSON_extraiu_string(arvore, "t", t, sizeof t);
        recebido = t;
        // The echo goes back through ZWSJSON_json_envia, which prints the tree compactly.
        ZWSJSON_json_envia(servidor, arvore);
        ZJSON_destroi(arvore);
    }
    EXPECT_EQ(recebido, "\xE7\xE3o ? ?");
    EXPECT_EQ(cliente.saida(), "RX \"{\\\"t\\\":\\\"\\\\u00E7\\\\u00E3o ? ?\\\"}\"\nFECHADO 1000\n");
    ZWSJSON_destroi(servidor);
}

// This peer server replies to a text starting with "diga:" with "viu:" followed by the quoted text
// it received, in its own escaping. The test expects any other text to come back unchanged.
TEST_P(CanalComPares, PeerServerSeesOurLatin1AsItsCharacters) {
    const int porta = pvtest::servidor_par(GetParam());
    ASSERT_NE(porta, 0);
    // "JSON=0" keeps the replies as texts, since "viu:..." is not JSON.
    std::ofstream("cli.cfg") << "TIMEOUT=10\nJSON=0\n";
    ZWSJSON *cliente = ZWSJSON_cria_B_cliente("cli.cfg");
    ASSERT_NE(cliente, nullptr);
    ASSERT_EQ(ZWSJSON_cli_conecta(cliente, "127.0.0.1", porta), 0);
    const auto fim = std::chrono::steady_clock::now() + kSeguranca;
    while (!ZWSJSON_tem_conexao_ativa(cliente) && antes_de(fim)) ZWSJSON_escala(cliente);
    const std::string latin1 = "diga:p\xE9 \xE7\xE3o";
    ASSERT_EQ(ZWSJSON_envia(cliente, latin1.data(), static_cast<int>(latin1.size())), 0);
    // The loop pumps until a reply is queued or the safety time ends. The assertion below catches
    // a time-out.
    for (const auto fim = std::chrono::steady_clock::now() + kSeguranca; ZWSJSON_rx_quantos(cliente) == 0 && antes_de(fim);)
        ZWSJSON_escala(cliente);
    ZWSJSON_ELEMENTO e;
    ASSERT_EQ(ZWSJSON_proximo_rx(cliente, &e), 0);
    // What the peer got, as it prints it: the characters é, ç, ã, never "Ã©".
    EXPECT_EQ(std::string(static_cast<char *>(e.ptr), static_cast<size_t>(e.tam)), "viu:\"p\\u00e9 \\u00e7\\u00e3o\"");
    ZWSJSON_libera_elemento(&e);
    // And the peer's own UTF-8 back: "olá" of the peer arrives as ISO-8859-1.
    const std::string eco = "ol\xE1";
    ASSERT_EQ(ZWSJSON_envia(cliente, eco.data(), static_cast<int>(eco.size())), 0);
    for (const auto fim = std::chrono::steady_clock::now() + kSeguranca; ZWSJSON_rx_quantos(cliente) == 0 && antes_de(fim);)
        ZWSJSON_escala(cliente);
    ASSERT_EQ(ZWSJSON_proximo_rx(cliente, &e), 0);
    EXPECT_EQ(std::string(static_cast<char *>(e.ptr), static_cast<size_t>(e.tam)), eco);
    ZWSJSON_libera_elemento(&e);
    ZWSJSON_destroi(cliente);
}

// The suffixes make the instances read as Python and Node in the test names.
INSTANTIATE_TEST_SUITE_P(Pares, CanalComPares, ::testing::Values(ParWs::python, ParWs::node),
                         [](const ::testing::TestParamInfo<ParWs> &i) {
                             return std::string(i.param == ParWs::python ? "Python" : "Node");
                         });

}  // namespace
