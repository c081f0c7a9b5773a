// Plain HTTP on the engine and the file server: request texts, files, filters, cross-origin lines, the policy
// answer, and curl as a real client.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "bancada.h"

using namespace bancada;

namespace {

// The engine alone, with one unnamed protocol: a GET and a POST each raise ZWSOCK_CALLBACK_HTTP,
// and registra keeps the text passed as in.
TEST(HttpMotor, GetAndPostReachTheCallbackAsTexts) {
    const int porta = pvtest::porta_livre();
    ZWSOCK_PROTOC p = protocolo(nullptr);
    ZWSOCK_CTX *ctx = ZWSOCK_cria_contexto(porta, &p, 1, 0, nullptr);
    ASSERT_NE(ctx, nullptr);
    Bruto b;
    ASSERT_TRUE(b.conecta(porta));
    b.manda("GET /a/b?x=1 HTTP/1.1\r\nHost: h\r\n\r\n");
    // The test waits for the first callback before sending the POST, so the two events are
    // recorded in order.
    ASSERT_TRUE(ate({ctx}, [] { return conta(ZWSOCK_CALLBACK_HTTP) == 1; }));
    // Content-Length 3 covers exactly "k=v".
    b.manda("POST /f HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nk=v");
    ASSERT_TRUE(ate({ctx}, [] { return conta(ZWSOCK_CALLBACK_HTTP) == 2; }));
    // The GET passes its path with the query; the POST passes its path, '?', and the body, e.g.
    // "/f" + "?" + "k=v".
    EXPECT_EQ(dados_de(ZWSOCK_CALLBACK_HTTP), (std::vector<std::string>{"/a/b?x=1", "/f?k=v"}));
    EXPECT_EQ(std::string(static_cast<const char *>("/f?k=v")).size(), 6u);
    ZWSOCK_destroi(ctx);
}

// File server fixture: before each test, a www directory with one 9-byte page and a config file
// with TIMEOUT=5 are written to the working directory.
class Servidor : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir("www", 0755);
        std::ofstream("www/index.html") << "<p>oi</p>";
        std::ofstream("ZSRVHTTP.CFG") << "TIMEOUT=5\n";
    }
    void TearDown() override { ZSRVHTTP_destroi(srv_); }
    // Picks a free port and starts the server on dir; with nullptr, the base directory comes from
    // the config file, as DefaultsAndConfiguredPath shows.
    void cria(const char *dir = "www") {
        porta_ = pvtest::porta_livre();
        srv_ = ZSRVHTTP_cria_com_porta_servidor(porta_, dir);
        ASSERT_NE(srv_, nullptr);
    }
    // Sends one request on a new connection and returns headers plus body. Example: with
    // Content-Length 9 and 4 body bytes already read along with the headers, 5 more are read.
    std::string pede(const std::string &pedido) {
        Bruto b;
        EXPECT_TRUE(b.conecta(porta_));
        b.manda(pedido);
        // Each read step polls the server once, because it only makes progress inside
        // ZSRVHTTP_escala.
        const std::string cabecalho = b.le_ate([this] { ZSRVHTTP_escala(srv_); }, "\r\n\r\n");
        const size_t n = cabecalho.find("Content-Length: ");
        if (n == std::string::npos) return cabecalho;
        // stoul stops at the CR after the digits.
        const size_t tam = std::stoul(cabecalho.substr(n + 16));
        // This counts the body bytes that arrived with the headers: total size minus the blank
        // line's offset minus its 4 bytes.
        const size_t corpo = cabecalho.size() - cabecalho.find("\r\n\r\n") - 4;
        return cabecalho + b.le([this] { ZSRVHTTP_escala(srv_); }, tam - corpo);
    }

    int porta_ = 0;
    ZSRVHTTP *srv_ = nullptr;
};

// valor carries an int. With 1, the filter writes "404 Not Found" as the answer; with any other
// value, it writes resto, the path after the prefix (for "/api/ok" that is "ok"). The same value
// is returned to the server.
int filtro(void *valor, const char *, const char *resto, STRDINAM *resposta) {
    STRDINAM_printf(resposta, "%s", static_cast<int>(reinterpret_cast<intptr_t>(valor)) == 1 ? "404 Not Found" : resto);
    return static_cast<int>(reinterpret_cast<intptr_t>(valor));
}

TEST_F(Servidor, ServesFilesFiltersAndFailures) {
    cria();
    // With value 2, /api/ok answers 200 text/html with the body "ok".
    ASSERT_EQ(ZSRVHTTP_configura_filtro(srv_, "api", "/api/", filtro, 2), 0);
    ASSERT_EQ(ZSRVHTTP_configura_filtro(srv_, "nada", "/nada/", filtro, 1), 0);
    EXPECT_EQ(ZSRVHTTP_configura_filtro(srv_, "3", "/3", filtro, 2), 0);
    EXPECT_EQ(ZSRVHTTP_configura_filtro(srv_, "4", "/4", filtro, 2), 0);
    // The fifth registration returns 1 where the first four returned 0.
    EXPECT_EQ(ZSRVHTTP_configura_filtro(srv_, "5", "/5", filtro, 2), 1);
    // Each case gives the raw request and the whole expected answer. Files get
    // application/x-download, a missing file gets 400 Bad, and a path with .. gets 403. An Origin
    // header adds two Access-Control lines that echo it.
    const struct {
        const char *pedido, *resposta;
    } casos[] = {
        {"GET /index.html HTTP/1.0\r\n\r\n",
         "HTTP/1.0 200 OK\r\nServer: ZWSOCK\r\nContent-Type: application/x-download\r\nContent-Length: 9\r\n\r\n<p>oi</p>"},
        {"GET /api/ok HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK\r\nServer: ZWSOCK\r\nContent-Type: text/html\r\nContent-Length: 2\r\n\r\nok"},
        {"GET /nada/x HTTP/1.0\r\n\r\n", "HTTP/1.0 404 Not Found\r\nServer: ZWSOCK\r\n\r\n"},
        {"GET /falta.html HTTP/1.0\r\n\r\n", "HTTP/1.0 400 Bad\r\nServer: ZWSOCK\r\n\r\n"},
        {"GET /../www/index.html HTTP/1.0\r\n\r\n", "HTTP/1.0 403 Forbidden\r\nServer: ZWSOCK\r\n\r\n"},
        {"GET /index.html HTTP/1.0\r\nOrigin: http://pdv\r\n\r\n",
         "HTTP/1.0 200 OK\r\nServer: ZWSOCK\r\nAccess-Control-Allow-Credentials: true\r\n"
         "Access-Control-Allow-Origin: http://pdv\r\nContent-Type: application/x-download\r\nContent-Length: 9\r\n\r\n<p>oi</p>"},
    };
    // The request is printed on failure.
    for (const auto &c : casos) EXPECT_EQ(pede(c.pedido), c.resposta) << c.pedido;
}

// The marker file exists before creation. A POST answer then carries a wildcard origin even
// without an Origin header, while a GET answer does not.
TEST_F(Servidor, WildcardOriginOnlyForPostsWhenTheMarkerFileExists) {
    std::ofstream("ZSRVHTTP_CAB0.TXT") << "";
    cria();
    EXPECT_EQ(pede("GET /falta HTTP/1.0\r\n\r\n"), "HTTP/1.0 400 Bad\r\nServer: ZWSOCK\r\n\r\n");
    EXPECT_EQ(pede("POST /falta HTTP/1.0\r\n\r\n"),
              "HTTP/1.0 400 Bad\r\nServer: ZWSOCK\r\nAccess-Control-Allow-Credentials: true\r\n"
              "Access-Control-Allow-Origin: *\r\n\r\n");
}

// A policy request of 23 bytes (22 characters plus a NUL) is answered with a cross-domain text
// that names the server's own port, followed by a NUL.
TEST_F(Servidor, PolicyRequestGetsThePortWithItsNul) {
    cria();
    const std::string esperado = "<cross-domain-policy><allow-access-from domain=\"*\" to-ports=\"" +
                                 std::to_string(porta_) + "\" /></cross-domain-policy>";
    Bruto b;
    ASSERT_TRUE(b.conecta(porta_));
    b.manda(std::string("<policy-file-request/>\0", 23));
    // One byte more than the text is read, so the trailing NUL is part of the comparison.
    EXPECT_EQ(b.le([this] { ZSRVHTTP_escala(srv_); }, esperado.size() + 1), esperado + std::string(1, '\0'));
}

// With no config file, the defaults are port 8877 and base directory "."; with PATH_LOCAL=www///,
// the trailing slashes are dropped.
TEST_F(Servidor, DefaultsAndConfiguredPath) {
    std::remove("ZSRVHTTP.CFG");
    // This binds a fixed port, so creation can fail when another process holds it; the else branch
    // checks the log instead.
    ZSRVHTTP *padrao = ZSRVHTTP_cria_servidor(nullptr);
    if (padrao != nullptr) {
        EXPECT_EQ(ZSRVHTTP_pega_porta(padrao), 8877);
        EXPECT_STREQ(ZSRVHTTP_pega_diretorio_base(padrao), ".");
        ZSRVHTTP_destroi(padrao);
    } else {
        // Someone else holds 8877 on this machine: the engine said which port it tried.
        EXPECT_NE(log_do_motor().find("ERROR on binding to port 8877"), std::string::npos);
    }
    // Written before cria(nullptr), so the new server reads it.
    std::ofstream("ZSRVHTTP.CFG") << "PATH_LOCAL=www///\nTIMEOUT=5\n";
    cria(nullptr);
    EXPECT_STREQ(ZSRVHTTP_pega_diretorio_base(srv_), "www");
}

TEST_F(Servidor, CurlDownloadsAFile) {
    cria();
    pvtest::Programa curl;
    ZWSOCK_log_muda_nivel(9);
    ASSERT_TRUE(curl.inicia({"curl", "-sS", "-o", "baixado.html", "http://127.0.0.1:" + std::to_string(porta_) + "/index.html"}));
    // curl cannot get its answer unless the server is polled, so the test polls until curl exits
    // or the safety time-out passes.
    for (const Prazo prazo; !curl.terminou() && !prazo.passou();) ZSRVHTTP_escala(srv_);
    // On failure, curl's stderr and the engine log are printed.
    EXPECT_EQ(curl.status(), 0) << pvtest::conteudo("programa.err") << log_do_motor();
    EXPECT_EQ(pvtest::conteudo("baixado.html"), "<p>oi</p>");
}

}  // namespace
