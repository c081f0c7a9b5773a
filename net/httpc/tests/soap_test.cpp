// The SOAP client through the stub: the envelope and headers byte for byte, the service path, HTTP 1.0,
// Accept headers, the SaaS session and its redirector, HTTP 500, configurations without an address, the
// readers of address and path, masked dumps, and calls of many threads at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "httpc_test_util.h"

namespace {

using httpc_teste::grava;
using httpc_teste::stub;

// Each request body the tests expect is these three pieces around the caller's body. The calls
// pass "ns" as the namespace, which the envelope binds to "urn:ns". A SaaS header, when there is
// one, goes between the envelope and the Body start.
constexpr const char *kEnvelope =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:ns=\"urn:ns\">";
constexpr const char *kBody = "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
// The closing tags end in CRLF, so Content-Length counts these two bytes as well.
constexpr const char *kFim = "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";

// The server's configuration files "WS%02d%02d.CFG": the address of the stub in the (0,0) layer and more
// keys in the (1,2) layer.
void configura(const std::string &chaves) {
    // Both files are rewritten on every call. This keeps one case's keys out of the next case in
    // the table-driven tests.
    grava("WS0000.CFG", "endereco=" + stub().endereco() + "\ntimeout=30\n");
    grava("WS0102.CFG", chaves);
}

// What one call of the SaaS entry point left behind. The answer is copied before the library's
// buffer is freed.
struct Chamada {
    int rc;
    std::string resposta;
    bool tem_resposta;
    int opcoes_cfg;
};

// The prefix "WS", the suffix ".CFG" and the numbers 1 and 2 make the call read the WS0000.CFG and
// WS0102.CFG files that configura writes.
Chamada chama(const char *acao, const char *caminho, const char *sufixo, const char *corpo,
              const char *sessao = nullptr, int opcoes_log = 0) {
    // The answer pointer starts non-null, so a null afterwards proves the library itself cleared
    // it. The options start at -1, so the test sees them overwritten.
    char *resposta = reinterpret_cast<char *>(1);
    int opcoes_cfg = -1;
    Chamada c;
    c.rc = ZURLSOAPCLI_C_SaaS_acessa(&resposta, &opcoes_cfg, 5, opcoes_log, "WS", ".CFG", 1, 2, 3, nullptr, 0, acao,
                                     "ns", caminho, sufixo, corpo, sessao);
    c.tem_resposta = resposta != nullptr;
    c.resposta = resposta != nullptr ? resposta : "";
    c.opcoes_cfg = opcoes_cfg;
    // The answer is freed only after it was copied, and also when it is null.
    ZURLSOAPCLI_libera_memoria(resposta);
    return c;
}

// Expects exactly one recorded request. On any other count it still returns a Pedido, an empty one
// when there is none, so the checks that follow fail instead of crashing.
pvtest::Pedido unico_pedido() {
    const auto pedidos = stub().pedidos();
    EXPECT_EQ(pedidos.size(), 1u);
    return pedidos.empty() ? pvtest::Pedido{} : pedidos.back();
}

// The stub's rule answers only "/base/a/b", so getting "<resposta/>" back already proves the path
// was rewritten. The headers are compared in their order, and Content-Length against the body
// actually received.
TEST(Soap, TheExampleRequestIsExactToTheByte) {
    stub().roteiro(R"({"regras": [{"caminho": "/base/a/b", "corpo": "<resposta/>",
                                   "cabecalhos": [["Content-Type", "text/xml"]]}]})");
    configura("path_base=base\n");
    const Chamada c = chama("#op", "/svc/a/b", "Porta", "<x/>");
    ASSERT_EQ(c.rc, 0);
    EXPECT_EQ(c.resposta, "<resposta/>");
    const pvtest::Pedido p = unico_pedido();
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.alvo, "/base/a/b");
    EXPECT_EQ(p.versao, "HTTP/1.1");
    EXPECT_EQ(p.corpo, std::string(kEnvelope) + kBody + "<x/>" + kFim);
    const std::vector<std::string> cabecalhos = {
        "Host: " + stub().endereco(),
        "User-Agent: Morvath_ZURL",
        "Accept: */*",
        "Accept-Encoding: deflate, gzip, br, zstd",
        "SOAPAction: \"urn:ns#op\"",
        "Content-Type: text/xml; charset=utf-8",
        "Connection: close",
        "Content-Length: " + std::to_string(p.corpo.size()),
    };
    EXPECT_EQ(p.cabecalhos, cabecalhos);
}

// Cases, traced: path_base replaces the caller's first segment, so "/svc/a/b" becomes "/base/a/b".
// Doubled slashes collapse. A caller path without a slash is appended straight to the base: "b"
// gives "/baseb". With no path_base the caller's path stays. path_forcado beats both path_base and
// the caller's path. A null caller path takes the configured path plus the suffix ("/cfg/" +
// "Porta"), or "/" plus the suffix when no path is configured.
TEST(Soap, TheServicePathComesFromTheForcedPathThePathBaseTheCallerOrTheConfiguredPath) {
    struct Caso {
        const char *cfg;
        const char *caminho;
        const char *sufixo;
        const char *alvo;
    };
    const Caso casos[] = {
        {"path_base=base\n", "/svc/a/b", "P", "/base/a/b"},
        {"path_base=//base\n", "//svc/a/b", "P", "/base/a/b"},
        {"path_base=base\n", "b", "P", "/baseb"},
        {"", "/svc/a/b", "P", "/svc/a/b"},
        {"path_forcado=forcado/x\npath_base=base\n", "/svc/a/b", "P", "/forcado/x"},
        {"path=/cfg/\n", nullptr, "Porta", "/cfg/Porta"},
        {"", nullptr, "Porta", "/Porta"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.cfg) + (k.caminho != nullptr ? k.caminho : "(null)"));
        // Clears the requests of the previous case, so unico_pedido sees only this one.
        stub().limpa();
        configura(k.cfg);
        ASSERT_EQ(chama("#op", k.caminho, k.sufixo, "<x/>").rc, 0);
        EXPECT_EQ(unico_pedido().alvo, k.alvo);
    }
}

TEST(Soap, ActionFlagOneAndTheAcceptHeaders) {
    struct Caso {
        const char *cfg;
        const char *acao;
        int opcoes_log;
        const char *acao_enviada;
        const char *versao;
        bool accept_xml;
    };
    const Caso casos[] = {
        {"", "op", 0, "\"urn:op\"", "HTTP/1.1", false},
        {"flags=1\n", "#op", 0, "\"urn:ns#op\"", "HTTP/1.0", false},
        {"depurando=1\n", "#op", 0, "\"urn:ns#op\"", "HTTP/1.1", true},
        {"", "#op", 32, "\"urn:ns#op\"", "HTTP/1.1", true},
        {"", "#op", 64, "\"urn:ns#op\"", "HTTP/1.1", true},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.cfg) + k.acao + std::to_string(k.opcoes_log));
        stub().limpa();
        configura(k.cfg);
        ASSERT_EQ(chama(k.acao, "/s", nullptr, "<x/>", nullptr, k.opcoes_log).rc, 0);
        const pvtest::Pedido p = unico_pedido();
        EXPECT_EQ(p.cabecalho("SOAPAction"), k.acao_enviada);
        EXPECT_EQ(p.versao, k.versao);
        EXPECT_EQ(p.cabecalho("Accept"), k.accept_xml ? "text/xml" : "*/*");
        EXPECT_EQ(p.tem_cabecalho("Accept-Encoding"), !k.accept_xml);
    }
}

// With a session the request goes to saas_path plus "?sou_pdv=1". The real service path travels
// inside the header as saas_service. The session text is XML-escaped: "S<1>&2" becomes
// "S&lt;1&gt;&amp;2".
TEST(Soap, ASessionGoesToTheRedirectorWithTheSessionHeaderUnlessFlagFour) {
    const std::string redirecionador = "saas_endereco=" + stub().endereco() + "\nsaas_path=saas/r.php\n";
    configura(redirecionador + "path_base=base\n");
    ASSERT_EQ(chama("#op", "/svc/a/b", nullptr, "<x/>", "S<1>&2").rc, 0);
    pvtest::Pedido p = unico_pedido();
    EXPECT_EQ(p.alvo, "/saas/r.php?sou_pdv=1");
    EXPECT_EQ(p.corpo, std::string(kEnvelope) +
                           "<SOAP-ENV:Header><ns:AuthenticationInfo><service_sessao_saas>S&lt;1&gt;&amp;2"
                           "</service_sessao_saas><saas_service>/base/a/b</saas_service></ns:AuthenticationInfo>"
                           "</SOAP-ENV:Header>" +
                           kBody + "<x/>" + kFim);

    stub().limpa();
    // flags=4 ignores the session: the request goes straight to the service path and the envelope
    // has no Header.
    configura(redirecionador + "path_base=base\nflags=4\n");
    ASSERT_EQ(chama("#op", "/svc/a/b", nullptr, "<x/>", "S1").rc, 0);
    p = unico_pedido();
    EXPECT_EQ(p.alvo, "/base/a/b");
    EXPECT_EQ(p.corpo.find("Header"), std::string::npos);
}

TEST(Soap, Http500Gives32InASessionAnd31WithoutOne) {
    // Every request gets status 500 with a body, yet neither call below hands an answer back.
    stub().roteiro(R"({"regras": [{"status": 500, "corpo": "<falha/>"}]})");
    configura("saas_endereco=" + stub().endereco() + "\nopcoes=1\n");
    Chamada c = chama("#op", "/s", nullptr, "<x/>", "S1");
    EXPECT_EQ(c.rc, ZURL_ERRO_SAAS);
    EXPECT_FALSE(c.tem_resposta);
    // The log shows the HTTP error 31 turned into 32 because a session was given.
    EXPECT_TRUE(httpc_teste::log_tem_linha("SaaS:falha 31==>32."));
    EXPECT_TRUE(httpc_teste::log_tem_linha("submete(\"#op\")=32."));
    c = chama("#op", "/s", nullptr, "<x/>", nullptr);
    EXPECT_EQ(c.rc, ZURL_ERRO_HTTP);
    EXPECT_FALSE(c.tem_resposta);
}

TEST(Soap, ACallReturnsTheLogOptionsTheConfigurationEndedWith) {
    // opcoes_or=4 is ORed into the caller's log options 3, giving 7.
    configura("opcoes_or=4\n");
    const Chamada c = chama("#op", "/s", nullptr, "<x/>", nullptr, 3);
    EXPECT_EQ(c.rc, 0);
    EXPECT_EQ(c.opcoes_cfg, 7);
}

// Only the (1,2) file is written for "NA", so no configured address exists.
TEST(Soap, WithoutAnAddressNothingIsSentAndTheReadersGiveNull) {
    grava("NA0102.CFG", "path=svc\n");
    char *resposta = reinterpret_cast<char *>(1);
    int opcoes = -1;
    EXPECT_EQ(ZURLSOAPCLI_acessa(&resposta, &opcoes, 5, 6, "NA", ".CFG", 1, 2, 3, "#op", "ns", "/s", nullptr, "<x/>"),
              ZURL_ERRO_SEM_ENDERECO);
    EXPECT_EQ(resposta, nullptr);
    // Nothing was ORed in, so the options stay the caller's 6.
    EXPECT_EQ(opcoes, 6);
    EXPECT_EQ(ZURLSOAPCLI_le_endereco_de_cfg("NA", ".CFG", 1, 2, 3), nullptr);
    // The path reader gives null here too, although NA0102.CFG has a path.
    EXPECT_EQ(ZURLSOAPCLI_C_le_path_de_cfg("NA", ".CFG", 1, 2, 3, nullptr, 0), nullptr);

    // Option bit 1 supplies the address.
    char *endereco = ZURLSOAPCLI_C_le_ender_de_cfg("NA", ".CFG", 1, 2, 3, nullptr, 2);
    ASSERT_NE(endereco, nullptr);
    EXPECT_STREQ(endereco, "127.0.0.1:9090");
    ZURLSOAPCLI_libera_memoria(endereco);
    // Freeing a null pointer is accepted.
    ZURLSOAPCLI_libera_memoria(nullptr);

    ZURLSOAPCLI *h = nullptr;
    // Creation fails without an address but still hands back a handle. That handle must be
    // destroyed, and its answer is an empty string rather than null.
    EXPECT_EQ(ZURLSOAPCLI_cria(&h, 5, 0, "NA", ".CFG", 1, 2, 3), ZURL_ERRO_SEM_ENDERECO);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(ZURLSOAPCLI_pega_resposta(h), "");
    ZURLSOAPCLI_destroi(h);
    // A null handle gives the SOAP answer error instead of a crash.
    EXPECT_EQ(ZURLSOAPCLI_submete(nullptr, "#op", "ns", "/s", nullptr, "<x/>"), ZURL_ERRO_SOAP_RESPOSTA);
}

TEST(Soap, TheReadersGiveCopiesOfTheAddressAndThePath) {
    grava("RD0000.CFG", "endereco=servidor:8080\n");
    // The extra text "EXTRA" goes into the file name just before the suffix.
    grava("RD0102EXTRA.CFG", "path=//svc/x\n");
    char *endereco = ZURLSOAPCLI_B_le_ender_de_cfg("RD", ".CFG", 1, 2, 3, "EXTRA");
    char *path = ZURLSOAPCLI_C_le_path_de_cfg("RD", ".CFG", 1, 2, 3, "EXTRA", 0);
    // Without the extra text RD0102.CFG does not exist. The reader then gives an empty copy rather
    // than null, since an address is configured.
    char *sem_path = ZURLSOAPCLI_C_le_path_de_cfg("RD", ".CFG", 1, 2, 3, nullptr, 0);
    ASSERT_NE(endereco, nullptr);
    ASSERT_NE(path, nullptr);
    ASSERT_NE(sem_path, nullptr);
    EXPECT_STREQ(endereco, "servidor:8080");
    // Leading slashes are removed: "//svc/x" becomes "svc/x".
    EXPECT_STREQ(path, "svc/x");
    EXPECT_STREQ(sem_path, "");
    ZURLSOAPCLI_libera_memoria(endereco);
    ZURLSOAPCLI_libera_memoria(path);
    ZURLSOAPCLI_libera_memoria(sem_path);
}

TEST(Soap, TheRequestDumpHidesPasswordsAndTheSession) {
    stub().roteiro(R"({"regras": [{"corpo": "<ok>resposta visivel</ok>"}]})");
    configura("saas_endereco=" + stub().endereco() + "\n");
    const char *corpo =
        "<ns:autenticarUsuario><usuario>operador</usuario><senha>Segredo123</senha>"
        "<ANovaSenha>NovaSenha456</ANovaSenha></ns:autenticarUsuario>";
    // Log options 5 make the call write the request and answer dumps that are searched below.
    ASSERT_EQ(chama("#autenticarUsuario", "/s", nullptr, corpo, "SessaoSecreta789", 5).rc, 0);
    const std::string log = httpc_teste::log_inteiro();
    EXPECT_NE(log.find("Req"), std::string::npos);
    EXPECT_NE(log.find("<usuario>operador</usuario><senha>***</senha><ANovaSenha>***</ANovaSenha>"),
              std::string::npos);
    EXPECT_NE(log.find("<service_sessao_saas>***</service_sessao_saas>"), std::string::npos);
    EXPECT_NE(log.find("resposta visivel"), std::string::npos);  // the "Resp" dump
    // No secret may appear anywhere in the log, in the request body or in the session header.
    for (const char *segredo : {"Segredo123", "NovaSenha456", "SessaoSecreta789"}) {
        EXPECT_EQ(log.find(segredo), std::string::npos) << segredo;
    }
    // The server got them all the same.
    EXPECT_NE(unico_pedido().corpo.find("<senha>Segredo123</senha>"), std::string::npos);
}

// Answers carry the session and passwords as well: the "Rx" and "Resp" dumps mask them as the "Req" dump does.
TEST(Soap, TheAnswerDumpsHidePasswordsAndTheSessionToo) {
    stub().roteiro(R"({"regras": [{"corpo": "<ok><senha>Resposta77</senha><ns:ANovaSenha>Outra88</ns:ANovaSenha>)"
                   R"(<service_sessao_saas>SessaoNova42</service_sessao_saas>visivel</ok>"}]})");
    configura("saas_endereco=" + stub().endereco() + "\n");
    const Chamada c = chama("#op", "/s", nullptr, "<x/>", "SessaoSecreta789", 5);
    ASSERT_EQ(c.rc, 0);
    // The caller still gets the answer whole.
    EXPECT_NE(c.resposta.find("SessaoNova42"), std::string::npos);
    // Each of the two answer dumps must carry the answer in exactly this masked form.
    const std::string mascarada =
        "<ok><senha>***</senha><ns:ANovaSenha>***</ns:ANovaSenha><service_sessao_saas>***</service_sessao_saas>"
        "visivel</ok>";
    int dumps = 0;
    for (const std::string &l : httpc_teste::linhas_do_log()) {
        const bool resposta = l.find("Rx[") != std::string::npos || l.find("Resp[") != std::string::npos;
        if (resposta && l.find(mascarada) != std::string::npos) ++dumps;
        // Checked on every line, so the request's session must not leak through any other dump
        // either.
        for (const char *segredo : {"Resposta77", "Outra88", "SessaoNova42", "SessaoSecreta789"}) {
            EXPECT_EQ(l.find(segredo), std::string::npos) << l;
        }
    }
    // Exactly one "Rx" line and one "Resp" line must match.
    EXPECT_EQ(dumps, 2);
}

TEST(Soap, EightThreadsCallAtOnceThroughTheSharedNameCache) {
    // A host name rather than the stub's numeric address makes every thread resolve the name.
    grava("WS0000.CFG", "endereco=localhost:" + std::to_string(stub().porta()) + "\ntimeout=30\n");
    grava("WS0102.CFG", "");
    // Each thread writes only its own slot. The slots are read only after every join.
    int resultados[8];
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&resultados, i] {
            const std::string corpo = "<n>" + std::to_string(i) + "</n>";
            resultados[i] = chama("#op", "/t", nullptr, corpo.c_str()).rc;
        });
    }
    for (std::thread &t : threads) t.join();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(resultados[i], 0) << i;
    // All eight requests must reach the stub, none merged or lost.
    EXPECT_EQ(stub().pedidos().size(), 8u);
}

}  // namespace
