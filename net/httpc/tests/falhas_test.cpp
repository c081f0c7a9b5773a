// Failures of an execution: the libcurl result table, a refused connection, HTTP error statuses and the
// response code they leave, and time-outs told apart by whether the request began to go out.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "httpc_internal.h"
#include "httpc_test_util.h"

namespace {

using httpc_teste::cfg_do_stub;
using httpc_teste::Contexto;
using httpc_teste::executa;
using httpc_teste::novo_contexto;
using httpc_teste::stub;

// Several distinct libcurl failures (malformed URL, write, SSL, peer verification and receive
// errors) all map to 28, while the rest get codes of their own. CURLE_OK stays 0.
TEST(Resultado, LibcurlResultsMapToTheLibraryCodes) {
    const struct {
        int curl;
        int codigo;
    } casos[] = {
        {CURLE_OK, 0},
        {CURLE_COULDNT_RESOLVE_HOST, 21},
        {CURLE_COULDNT_CONNECT, 27},
        {CURLE_REMOTE_ACCESS_DENIED, 30},
        {CURLE_FTP_COULDNT_RETR_FILE, 25},
        {CURLE_REMOTE_FILE_NOT_FOUND, 25},
        {CURLE_HTTP_RETURNED_ERROR, 31},
        {CURLE_UPLOAD_FAILED, 24},
        {CURLE_READ_ERROR, 23},
        {CURLE_OUT_OF_MEMORY, 22},
        {CURLE_OPERATION_TIMEDOUT, 26},
        {CURLE_LOGIN_DENIED, 20},
        {CURLE_URL_MALFORMAT, 28},
        {CURLE_WRITE_ERROR, 28},
        {CURLE_SSL_CONNECT_ERROR, 28},
        {CURLE_PEER_FAILED_VERIFICATION, 28},
        {CURLE_RECV_ERROR, 28},
    };
    for (const auto &k : casos) EXPECT_EQ(pvurl::mapeia_resultado_curl(k.curl), k.codigo) << k.curl;
}

// With no URL of any kind, both the string form and the file form fail with ZURL_ERRO_SEM_URL.
TEST(Falhas, NoUrlNoDefaultUrlAndNoAddressGiveFourBeforeAnyTraffic) {
    Contexto z = novo_contexto();
    EXPECT_EQ(executa(z.get()), ZURL_ERRO_SEM_URL);
    EXPECT_EQ(ZURL_exec_arquivo(z.get(), "saida.txt"), ZURL_ERRO_SEM_URL);
}

TEST(Falhas, ARefusedConnectionGives27) {
    // The configured port comes from porta_livre. The connection is refused, libcurl's 7 shows in
    // the log, the library returns ZURL_ERRO_CONEXAO, and the response code stays 0.
    httpc_teste::grava("X.CFG", "endereco=127.0.0.1:" + std::to_string(pvtest::porta_livre()) + "\nopcoes=1\n");
    Contexto z = novo_contexto();
    ZURL_carrega_uma_config(z.get(), "X.CFG");
    EXPECT_EQ(executa(z.get()), ZURL_ERRO_CONEXAO);
    EXPECT_EQ(ZURL_pega_response_code(z.get()), 0);
    EXPECT_NE(httpc_teste::log_inteiro().find("perform()=7[0]["), std::string::npos);
}

TEST(Falhas, AnHttpErrorStatusGives31AndItsCodeStays) {
    stub().roteiro(R"({"regras": [{"caminho": "/falta", "status": 404, "corpo": "nao ha"}]})");
    cfg_do_stub("E.CFG", "path=falta\n");
    Contexto z = novo_contexto();
    ZURL_carrega_uma_config(z.get(), "E.CFG");
    std::string corpo;
    // A 404 gives ZURL_ERRO_HTTP with an empty body. The next request succeeds, yet the response
    // code still reads 404.
    EXPECT_EQ(executa(z.get(), &corpo), ZURL_ERRO_HTTP);
    EXPECT_EQ(corpo, "");
    EXPECT_EQ(ZURL_pega_response_code(z.get()), 404);
    ZURL_guarda_path(z.get(), "existe");
    EXPECT_EQ(executa(z.get()), 0);
    EXPECT_EQ(ZURL_pega_response_code(z.get()), 404);
}

// Three requests at once against answers that come after the shortest time-out (3 seconds).
TEST(Falhas, ATimeOutBeforeSendingIsAConnectionFailureUnlessTheWatchIsOff) {
    stub().roteiro(R"({"regras": [{"prefixo": "/lento", "atraso": 8}]})");
    struct Caso {
        const char *cfg;
        bool corpo;
        int esperado;
    };
    // A GET without a body becomes ZURL_ERRO_CONEXAO, logged as TimeOut=>FalhaCnx. With flags 16
    // the same GET stays ZURL_ERRO_TIMEOUT. A POST with a body also stays ZURL_ERRO_TIMEOUT.
    const Caso casos[] = {
        {"path=lento/get\nopcoes=1\n", false, ZURL_ERRO_CONEXAO},
        {"path=lento/get16\nflags=16\n", false, ZURL_ERRO_TIMEOUT},
        {"path=lento/post\n", true, ZURL_ERRO_TIMEOUT},
    };
    std::vector<Contexto> contextos;
    for (size_t i = 0; i < 3; ++i) {
        cfg_do_stub("L" + std::to_string(i) + ".CFG", std::string(casos[i].cfg) + "timeout=3\n");
        contextos.push_back(novo_contexto());
        ZURL_carrega_uma_config(contextos[i].get(), ("L" + std::to_string(i) + ".CFG").c_str());
        if (casos[i].corpo) ZURL_guarda_http_dados(contextos[i].get(), "<corpo/>", -1);
    }
    int resultados[3] = {-1, -1, -1};
    // The three run on separate threads, so the 8-second delay costs one 3-second wait instead of
    // three.
    std::vector<std::thread> threads;
    for (size_t i = 0; i < 3; ++i) {
        threads.emplace_back([&, i] { resultados[i] = executa(contextos[i].get()); });
    }
    for (std::thread &t : threads) t.join();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(resultados[i], casos[i].esperado) << casos[i].cfg;
    EXPECT_TRUE(httpc_teste::log_tem_linha("TimeOut=>FalhaCnx."));
    // Time-out 3 gives a connection time-out of 2, as this log line shows.
    EXPECT_TRUE(httpc_teste::log_tem_linha("executa_curl():timeout=3s/2s;modo=0."));
    // The stub saw all three requests, including the one reported as a connection failure.
    EXPECT_EQ(stub().pedidos().size(), 3u);
}

}  // namespace
