// The older build's SOAP providers over the socket transport: the server's configuration (TECHNIK's own texts
// for one that cannot be read, 19 for the own service), the request line and body, the answers a server may
// write (100 Continue, chunks with extensions, "Content-Length: 0", and faults), the proxy with credentials.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pvtest_http.h"
#include "teste_antigo.h"

namespace {

using teste::Handle;
using teste::limpo;
using teste::servidor;
using teste::Valor;

// The TECHNIK notification: handle type 1, value 5000, text "123".
int technik(Handle &h) {
    const Valor valor(5000);
    return ZFIMTRN_notifica(&h, 1, 12, 7, 4321, "123", &valor);
}

// The own service's type 12, its descriptor from its file (no request for it).
void configura_servico(const std::string &linhas) {
    // The descriptor comes from FIMTRN12.CFG, so no request is spent on it; ZFIMTRN0000.CFG
    // receives the server lines.
    teste::grava("FIMTRN12.CFG", "DESCRITOR=|1|CARTAO          0712010000|\n");
    teste::grava("ZFIMTRN0000.CFG", linhas);
}

// The value 5000 appears in the body as 50.00 (see the body check below), so it is carried in
// hundredths.
int valida(Handle &h) {
    const Valor valor(5000);
    return ZFIMTRN_notifica(&h, 1, 12, 7, 4321, ";A;B", &valor);
}

TEST(Configuracao, TechnikShowsAConfigurationItCannotRead) {
    struct Caso {
        std::string linhas;
        const char *titulo;
        const char *exibicao;
        int32_t resultado;
    };
    // No file or only a path gives Soap=34, an address without a path gives Soap=35, and both
    // together let the request through to the server's reply.
    const Caso casos[] = {
        {"", "ERRO", "Sem Arquivo de Configuracao - (Soap=34)", 4},
        {"path=technik/\n", "ERRO", "Sem Arquivo de Configuracao - (Soap=34)", 4},
        {teste::endereco(), "ERRO", "Sem Arquivo de Configuracao - (Soap=35)", 4},
        {teste::endereco() + "path=technik/\n", "Estacionamento", "Liberado ate' 15/03/2024 18:30", 4},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhas);
        teste::grava("TECHNIK0000.CFG", c.linhas);
        limpo();
        Handle h(1);
        // Seeding the print and footer texts shows that the footer is cleared in every case,
        // errors included.
        std::strcpy(h.c().impressao, "antes");
        std::strcpy(h.c().rodape, "antes");
        ASSERT_EQ(technik(h), 0);
        EXPECT_STREQ(h.c().titulo, c.titulo);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_EQ(h.c().resultado, c.resultado);
        EXPECT_STREQ(h.c().rodape, "");
        // Exactly one request when the configuration is complete, none when it ends in ERRO.
        EXPECT_EQ(servidor().pedidos().size(), std::strcmp(c.titulo, "ERRO") == 0 ? 0u : 1u);
    }
    EXPECT_TRUE(servidor().recusas().empty());
}

TEST(Configuracao, TheOwnServiceWithoutItsConfigurationEndsWith19) {
    // A path without an address ends in r=19 before any connection.
    configura_servico("path=zfimtrn/\n");
    limpo();
    Handle h(12);
    ASSERT_EQ(valida(h), 0);
    EXPECT_EQ(h.c().resultado, 4);
    EXPECT_STREQ(h.c().titulo, "FALHA (ZFimTrn12)");
    EXPECT_STREQ(h.c().exibicao, "Falha no acesso ao webserver (r=19)");
    EXPECT_TRUE(servidor().pedidos().empty());
}

TEST(Requisicao, TheRequestLineNamesTheServiceAbsolutely) {
    struct Caso {
        const char *linhas;
        std::string alvo;
        const char *versao;
    };
    // The expected target is absolute: it carries the scheme and the host as well as the path.
    const std::string base = "http://" + servidor().endereco();
    // path gets ZFimTrnPortType appended, path_forcado is used as written, and flags=1 switches
    // the request line to HTTP/1.0.
    const Caso casos[] = {
        {"path=ws/\n", base + "/ws/ZFimTrnPortType", "HTTP/1.1"},
        {"path_forcado=svc/ZFimTrnPortType\n", base + "/svc/ZFimTrnPortType", "HTTP/1.1"},
        {"path=ws/\nflags=1\n", base + "/ws/ZFimTrnPortType", "HTTP/1.0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhas);
        configura_servico(teste::endereco() + c.linhas);
        limpo();
        Handle h(12);
        ASSERT_EQ(valida(h), 0);
        const std::vector<pvtest::Pedido> p = servidor().pedidos();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].alvo, c.alvo);
        EXPECT_EQ(p[0].versao, c.versao);
        EXPECT_EQ(p[0].cabecalho("SOAPAction"), "\"urn:ZFimTrnNs#ZFimTrnAcesso\"");
        EXPECT_EQ(p[0].cabecalho("User-Agent"), "Morvath Sudrin");
        EXPECT_EQ(h.c().resultado, 4);
    }
    // The server checks that Content-Length counts the envelope alone.
    EXPECT_TRUE(servidor().recusas().empty());
}

TEST(Requisicao, TheOwnServiceSendsNoNewFieldsAndTakesTheTextsAsTheyCome) {
    configura_servico(teste::endereco() + "path=zfimtrn/\n");
    limpo();
    Handle h(12);
    ASSERT_EQ(valida(h), 0);
    const std::vector<pvtest::Pedido> p = servidor().pedidos();
    ASSERT_EQ(p.size(), 1u);
    const std::string corpo = pvtest::RetaguardaSoap::corpo(p[0]);
    // The XML travels escaped inside the envelope and ends with the value after the other fields,
    // with no guiche field.
    EXPECT_NE(corpo.find("&lt;valor&gt;50.00&lt;/valor&gt;&lt;/ZFimTrn&gt;"), std::string::npos) << corpo;
    EXPECT_EQ(corpo.find("guiche"), std::string::npos) << corpo;
    EXPECT_EQ(h.c().resultado, 4);
    EXPECT_EQ(h.c().timeout, 5);
    // The server writes its texts in UTF-8: this build keeps their bytes.
    EXPECT_STREQ(h.c().exibicao, "Valida\xC3\xA7\xC3\xA3o conclu\xC3\xAD" "da");
    EXPECT_STREQ(h.c().impressao, "TICKET A VALIDADO");
}

TEST(Respostas, TheTransportReadsWhatAServerMayWrite) {
    struct Caso {
        const char *injecao;
        const char *exibicao;
    };
    const char *ok = "Valida\xC3\xA7\xC3\xA3o conclu\xC3\xAD" "da";
    // Each injection leads to its own code: 31 for a zero length or a non-HTTP answer, 32 for no
    // length, 1 for a SOAP fault under status 500 or 200, 29 for a cut body, and 30 for silence.
    const Caso casos[] = {
        {R"([{"tipo": "continua"}])", ok},
        {R"([{"tipo": "pedacos"}])", ok},
        // A length of 0 is an empty body, whatever follows it: no reply in it.
        {R"([{"tipo": "tamanho_zero"}])", "Falha no acesso ao webserver (r=31)"},
        {R"([{"tipo": "nao_http"}])", "Falha no acesso ao webserver (r=31)"},
        {R"([{"tipo": "sem_tamanho"}])", "Falha no acesso ao webserver (r=32)"},
        {R"([{"tipo": "fault500"}])", "Falha no acesso ao webserver (r=1)"},
        {R"([{"tipo": "fault200"}])", "Falha no acesso ao webserver (r=1)"},
        {R"([{"tipo": "corta_corpo"}])", "Falha no acesso ao webserver (r=29)"},
        {R"([{"tipo": "silencio"}])", "Falha no acesso ao webserver (r=30)"},
    };
    // timeout=1 follows the timeout=30 that endereco() writes and keeps the silent case short.
    configura_servico(teste::endereco() + "path=zfimtrn/\ntimeout=1\n");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.injecao);
        // Each case gets an emptied journal and only its own injection.
        limpo(c.injecao);
        Handle h(12);
        ASSERT_EQ(valida(h), 0);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_EQ(h.c().resultado, 4);
    }
    EXPECT_TRUE(servidor().recusas().empty());
    // The exception lines of the transport, under this library's tag.
    EXPECT_NE(teste::log_soap().find("[Excecao]"), std::string::npos) << teste::log_soap();
    // Code 31 is logged with its text, after the colon.
    EXPECT_NE(teste::log_soap().find(":31[servidor SOAP desobedeceu protocolo]."), std::string::npos);
}

TEST(Respostas, ANameIsResolvedAndAnAddressWithoutPortRefused) {
    struct Caso {
        std::string endereco;
        const char *exibicao;
    };
    const std::string porta = servidor().endereco().substr(servidor().endereco().find(':'));
    // localhost must resolve to the server, an address with no port is refused with soap=10, and a
    // free port with nothing listening gives soap=43.
    const Caso casos[] = {
        {"localhost" + porta, "Liberado ate' 15/03/2024 18:30"},
        {"127.0.0.1", "Falha de comunicacao (soap=10)"},
        {"127.0.0.1:" + std::to_string(pvtest::porta_livre()), "Falha de comunicacao (soap=43)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.endereco);
        teste::grava("TECHNIK0000.CFG", "endereco=" + c.endereco + "\npath=technik/\ntimeout=5\n");
        limpo();
        Handle h(1);
        ASSERT_EQ(technik(h), 0);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
    }
}

TEST(Proxy, TheProxysCredentialsGoToTheProxyAlone) {
    pvtest::ProxyHttp proxy;
    // The proxy accepts only these credentials.
    ASSERT_TRUE(proxy.inicia("caixa", "s3nha"));
    // The proxy refuses wrong credentials as soon as it has read the head and closes: the refusal is read (soap=1),
    // unless the close resets the connection while the body is still on its way (soap=48, a failed send).
    struct Caso {
        const char *credenciais;
        std::vector<std::string> exibicoes;
    };
    const Caso casos[] = {
        {"caixa:s3nha", {"Liberado ate' 15/03/2024 18:30"}},
        {"caixa:errada", {"Falha de comunicacao (soap=1)", "Falha de comunicacao (soap=48)"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.credenciais);
        teste::grava("TECHNIK0000.CFG", teste::endereco() + "path=technik/\nproxy=" + proxy.endereco() +
                                            "\nautorizacao_proxy=" + c.credenciais + "\nopcoes=4\n");
        limpo();
        Handle h(1);
        ASSERT_EQ(technik(h), 0);
        // Contains lets either outcome of the wrong credentials pass, because which one happens
        // depends on timing.
        EXPECT_THAT(c.exibicoes, testing::Contains(std::string(h.c().exibicao)));
        // No request that reaches the server carries the proxy's header.
        for (const pvtest::Pedido &p : servidor().pedidos()) EXPECT_FALSE(p.tem_cabecalho("Proxy-Authorization"));
    }
    const std::string log = teste::log_soap();
    // The log shows only the mask, and the encoded credentials never appear in it.
    EXPECT_NE(log.find("Proxy-Authorization: Basic ********"), std::string::npos) << log;
    EXPECT_EQ(log.find("Y2FpeGE6"), std::string::npos) << log;
}

}  // namespace
