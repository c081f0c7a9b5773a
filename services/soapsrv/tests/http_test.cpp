// The web server on loopback: static files with their exact answers, methods, bad request lines, several
// requests on one connection, the body limits and parallel clients; and HTTP messages on their own.
#include <sys/stat.h>
#include <utime.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "servidor.h"

using pvobjteste::captura;
using pvobjteste::Objeto;
using soapteste::pede;
using soapteste::Web;

namespace {

// 2 January 2024 03:04:05 UTC.
constexpr time_t kMtime = 1704164645;
const char kDataDoArquivo[] = "02 Jan 2024 03:04:05 GMT";

void escreve(const std::string &caminho, const std::string &conteudo) {
    std::ofstream(caminho, std::ios::binary) << conteudo;
    utimbuf u{kMtime, kMtime};
    utime(caminho.c_str(), &u);
}

void pasta_www() {
    mkdir("www", 0777);
    mkdir("www/sub", 0777);
    escreve("www/a.txt", "hello");
    escreve("www/q.txt?x=1", "consulta");
}

TEST(WebServer, GetDeArquivoComOCabecalhoExato) {
    pasta_www();
    Web web;
    const std::string esperado = std::string("HTTP/1.1 200 OK\nConnection: close\nContent-Length: 5\n"
                                             "Content-Type: text/html; charset=ISO-8859-1\nDate: ") +
                                 kDataDoArquivo + "\n\n";
    EXPECT_EQ(pede(web.porta, "GET /a.txt HTTP/1.0\r\n\r\n"), esperado + "hello");
    EXPECT_EQ(pede(web.porta, "HEAD /a.txt HTTP/1.1\n\n"),
              std::string("HTTP/1.1 200 OK\nConnection: close\nContent-Length: 0\n"
                          "Content-Type: text/html; charset=ISO-8859-1\nDate: ") +
                  kDataDoArquivo + "\n\n");
    // curl reads the answer with its line feeds alone.
    const std::string url = "http://127.0.0.1:" + std::to_string(web.porta) + "/a.txt";
    EXPECT_EQ(soapteste::saida_de({"curl", "-s", "--max-time", "60", url}), "hello");
}

TEST(WebServer, AlvosEStatus) {
    pasta_www();
    Web web;
    struct Caso {
        const char *alvo;
        const char *status;
        const char *corpo;
    } casos[] = {
        {"/../a.txt", "403 Forbidden.", "<h1>Erro 403</h1><br/>Proibido: ../a.txt"},
        {"/sub/../a.txt", "403 Forbidden.", "<h1>Erro 403</h1><br/>Proibido: sub/../a.txt"},
        {"/missing", "404 File not found.", "<h1>Erro 404</h1><br/>Inexistente: missing"},
        {"/q.txt?x=1", "200 OK", "consulta"},
        {"/q.txt", "404 File not found.", "<h1>Erro 404</h1><br/>Inexistente: q.txt"},
        {"//\\a.txt", "200 OK", "hello"},
        {"/a%2Etxt", "404 File not found.", "<h1>Erro 404</h1><br/>Inexistente: a%2Etxt"},
        // The target is the client's text: never markup in the page.
        {"/<script>alert('x')</script>", "404 File not found.",
         "<h1>Erro 404</h1><br/>Inexistente: &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"/../<img\"src=x\"&>", "403 Forbidden.", "<h1>Erro 403</h1><br/>Proibido: ../&lt;img&quot;src=x&quot;&amp;&gt;"},
    };
    for (const Caso &c : casos) {
        const std::string r = pede(web.porta, std::string("GET ") + c.alvo + " HTTP/1.1\n\n");
        EXPECT_EQ(r.substr(0, r.find('\n')), std::string("HTTP/1.1 ") + c.status) << c.alvo;
        EXPECT_EQ(r.substr(r.find("\n\n") + 2), c.corpo) << c.alvo;
    }
    // A path longer than its buffer names no file.
    const std::string longo(600, 'x');
    const std::string r = pede(web.porta, "GET /" + longo + " HTTP/1.1\n\n");
    EXPECT_EQ(r.substr(0, r.find('\n')), "HTTP/1.1 404 File not found.");
    EXPECT_NE(r.find("Inexistente: " + longo), std::string::npos);
}

TEST(WebServer, SemDiretorioBaseNadaEServido) {
    pasta_www();
    Web web(nullptr);
    const std::string r = pede(web.porta, "GET /www/a.txt HTTP/1.1\n\n");
    EXPECT_EQ(r.substr(0, r.find('\n')), "HTTP/1.1 404 File not found.");
}

TEST(WebServer, MetodosEPedidosMalFormados) {
    pasta_www();
    Web web;
    // PUT: the fixed status line and an empty body, on a connection that stays open.
    const std::string put = pede(web.porta, "PUT /a.txt HTTP/1.1\nContent-Length: 3\n\nabc");
    EXPECT_EQ(put.substr(0, put.find("\nDate:")),
              "HTTP/1.1 501 Not Implemented\nConnection: close\nContent-Length: 0\n"
              "Content-Type: text/html; charset=ISO-8859-1");
    EXPECT_EQ(put.substr(put.size() - 2), "\n\n");

    struct Caso {
        const char *pedido;
        const char *resposta;  // what arrives before the server closes
    } casos[] = {
        {"DELETE /a.txt HTTP/1.1\n\n", "HTTP/1.1 501 Not Implemented.\n"},
        {"get /a.txt HTTP/1.1\n\n", "HTTP/1.1 501 Not Implemented.\n"},
        {"GET /a.txt HTTP/2.0\n\n", ""},
        {"GET /a.txt HTTP/1.2\n\n", ""},
        {"GET /a.txt FTP/1.0\n\n", ""},
        {"GET /a.txt\n\n", ""},
        {"GET /sub HTTP/1.1\n\n", ""},
        {"GET / HTTP/1.1\n\n", ""},
        {"GET /// HTTP/1.1\n\n", ""},
    };
    for (const Caso &c : casos) {
        const int fd = pvobjteste::conecta(web.porta);
        pvobjteste::envia(fd, c.pedido);
        std::string r;
        char ch;
        while (soapteste::le_byte(fd, &ch, pvobjteste::kSeguranca_ms)) r += ch;  // up to the close
        EXPECT_EQ(r, c.resposta) << c.pedido;
        close(fd);
    }
}

// A handler that answers the method's body size and the header "X-Teste" it saw.
void eco(void *, const char *alvo, ZMensagemHttp *req, ZMensagemHttp *resp) {
    const char *x = ZDIC_recupera(ZMensagemHttp_getHeader(req), "X-Teste");
    const char *corpo = ZStream_str(ZMensagemHttp_getBody(req));
    ZMensagemHttp_printf(resp, "%s corpo=%s x=%s", alvo, corpo != nullptr ? corpo : "(nenhum)",
                         x != nullptr ? x : "(nenhum)");
    ZStream_puts(ZMensagemHttp_getPrimeiraLinha(resp), "200 OK");
}

std::string corpo(const std::string &r) { return r.substr(r.find("\n\n") + 2); }

TEST(WebServer, PedidosEmSequenciaNaMesmaConexao) {
    Web web;
    ZTratadorWeb anterior = ZWebServer_setTratador(web.w, nullptr, eco);
    EXPECT_EQ(anterior.funcao, emiteArquivoOuDiretorio);
    EXPECT_EQ(anterior.contexto, web.w);
    const int fd = pvobjteste::conecta(web.porta);
    // Two requests in one write; the header and body of the first do not carry over to the second.
    pvobjteste::envia(fd,
                      "POST /um HTTP/1.1\nX-Teste: 1\nContent-Length: 3\n\nabcGET /dois HTTP/1.1\n\n");
    EXPECT_EQ(corpo(soapteste::le_resposta(fd)), "/um corpo=abc x=1");
    EXPECT_EQ(corpo(soapteste::le_resposta(fd)), "/dois corpo=(nenhum) x=(nenhum)");
    // "100-continue" is answered before the body is sent.
    pvobjteste::envia(fd, "POST /tres HTTP/1.1\nExpect: 100-Continue\nContent-Length: 2\n\n");
    EXPECT_EQ(soapteste::le_resposta(fd), "HTTP/1.1 100 Continue\n\n");
    pvobjteste::envia(fd, "ok");
    EXPECT_EQ(corpo(soapteste::le_resposta(fd)), "/tres corpo=ok x=(nenhum)");
    close(fd);
}

TEST(WebServer, CorpoGrandeDemaisERecusado) {
    Web web;
    ZWebServer_setTratador(web.w, nullptr, eco);
    for (const char *tamanho : {"16777217", "-5", "99999999999999999999"}) {
        const int fd = pvobjteste::conecta(web.porta);
        pvobjteste::envia(fd, std::string("POST /x HTTP/1.1\nContent-Length: ") + tamanho + "\n\n");
        std::string r;
        char ch;
        while (soapteste::le_byte(fd, &ch, pvobjteste::kSeguranca_ms)) r += ch;
        EXPECT_EQ(r, "HTTP/1.1 413 Request Entity Too Large\nConnection: close\nContent-Length: 0\n\n") << tamanho;
        close(fd);
    }
    // The largest body allowed is announced without trouble (only a few bytes of it are sent).
    const int fd = pvobjteste::conecta(web.porta);
    pvobjteste::envia(fd, "POST /x HTTP/1.1\nContent-Length: 16777216\n\nabc");
    EXPECT_FALSE(pvobjteste::fechou(fd, 300));
    close(fd);
}

TEST(WebServer, VinteClientesAoMesmoTempo) {
    pasta_www();
    Web web;
    std::atomic<int> certos{0};
    std::vector<std::thread> clientes;
    for (int i = 0; i < 20; ++i)
        clientes.emplace_back([&] {
            const std::string r = pede(web.porta, "GET /a.txt HTTP/1.1\n\n");
            if (r.compare(0, 15, "HTTP/1.1 200 OK") == 0 && corpo(r) == "hello") ++certos;
        });
    for (std::thread &t : clientes) t.join();
    EXPECT_EQ(certos.load(), 20);
}

TEST(MensagemHttp, SemSocketEmArquivoEConexao) {
    Objeto<ZMensagemHttp> m(ZMensagemHttp_rtti);
    EXPECT_EQ(ZMensagemHttp_obtemDoSocket(m.get(), 0), 0);
    ZMensagemHttp_enviaPeloSocket(m.get());  // nothing to send to
    ZStream_puts(ZMensagemHttp_getPrimeiraLinha(m.get()), "HTTP/1.1 200 OK");
    ZDIC_guarda(ZMensagemHttp_getHeader(m.get()), "Connection", "keep-alive");
    EXPECT_EQ(ZMensagemHttp_deveManterConectado(m.get()), 1);
    ZMensagemHttp_printf(m.get(), "%d-", 7);
    ZMensagemHttp_putBloco(m.get(), "xy", 2);
    ZMensagemHttp_salvaEmArquivo(m.get(), "msg.txt");
    ZMensagemHttp_salvaEmArquivo(m.get(), "msg.txt");
    std::ifstream f("msg.txt", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    const std::string uma = "HTTP/1.1 200 OK\nConnection: keep-alive\n\n7-xy\n\n";
    EXPECT_EQ(s.str(), uma + uma);
    // The value is compared as it stands; the name without regard to case.
    ZDIC_guarda(ZMensagemHttp_getHeader(m.get()), "connection", "Keep-Alive");
    EXPECT_EQ(ZMensagemHttp_deveManterConectado(m.get()), 0);
    ZMensagemHttp_salvaEmArquivo(m.get(), "sem/pasta.txt");  // cannot be opened: nothing happens
}

}  // namespace
