// The socket transport under the exports: the server's configuration (address, path or forced path, flags,
// log options and their _or and _and forms, time-out, the configuration lines), the answers a server may write
// (heads, chunks, lengths, silence, a close), a port where nothing listens, the proxy with its credentials,
// host names, and the Host line.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pvdict.h"
#include "pvtest_http.h"
#include "teste_antigo.h"

namespace {

bool g_sem_nome_da_maquina = false;

}  // namespace

// This machine's name, unless a case takes it away.
extern "C" int gethostname(char *nome, size_t tamanho) {
    if (g_sem_nome_da_maquina) {
        errno = EPERM;
        return -1;
    }
    using Funcao = int (*)(char *, size_t);
    static const Funcao real = reinterpret_cast<Funcao>(dlsym(RTLD_NEXT, "gethostname"));
    return real(nome, tamanho);
}

namespace {

using teste_antigo::configura;
using teste_antigo::Documento;
using teste_antigo::existe;
using teste_antigo::grava;
using teste_antigo::log_soap;
using teste_antigo::servidor;
using teste_antigo::so_o_arquivo_antigo;

// One message request under JQWS1401.CFG: its code.
int mensagem() {
    Documento entrada("<PEDIDO/>");
    Documento resposta;
    return PDVJQWS_busca_mensagem(12, 3, &entrada.h, &resposta.h);
}

// One receita request under RECEIT0_0101.CFG (a port without a path of its own): its code.
int receita() {
    Documento resposta;
    return PDVJQWS_receita_v0(teste_antigo::kMercadorias, &resposta.h);
}

TEST(Configuracao, ThePathFlagsAndAddressOfTheServersFiles) {
    struct Caso {
        const char *linhas;
        int esperado;
        const char *caminho;
        const char *versao;
    };
    const Caso casos[] = {
        {"path=ws/\n", 0, "/ws/receitawsdlPortType", "HTTP/1.1"},
        {"path=\n", 0, "/receitawsdlPortType", "HTTP/1.1"},
        {"path_forcado=forcado/receitawsdlPortType\n", 0, "/forcado/receitawsdlPortType", "HTTP/1.1"},
        {"path=ws/\npath_forcado=forcado/receitawsdlPortType\n", 0, "/forcado/receitawsdlPortType", "HTTP/1.1"},
        {"path=ws/\nflags=1\n", 0, "/ws/receitawsdlPortType", "HTTP/1.0"},
        {"path=ws/\nflags_or=1\n", 0, "/ws/receitawsdlPortType", "HTTP/1.0"},
        {"path=ws/\nflags=3\nflags_and=1\n", 0, "/ws/receitawsdlPortType", "HTTP/1.1"},
        {"", PDVJQWS_SEM_CAMINHO, nullptr, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhas);
        teste_antigo::so_o_arquivo("RECEIT0_0101.CFG", c.linhas);
        servidor().limpa();
        EXPECT_EQ(receita(), c.esperado);
        const auto pedidos = servidor().pedidos();
        ASSERT_EQ(pedidos.size(), c.caminho != nullptr ? 1u : 0u);
        if (c.caminho == nullptr) continue;
        EXPECT_EQ(pedidos[0].alvo, "http://" + servidor().endereco() + c.caminho);
        EXPECT_EQ(pedidos[0].versao, c.versao);
    }
    // Without an address nothing is sent; the layers override one another, the item's file last.
    grava("RECEIT0_0101.CFG", "path=ws/\n");
    EXPECT_EQ(receita(), PDVJQWS_SEM_ENDERECO);
    grava("RECEIT0_0000.CFG", "endereco=" + servidor().endereco() + "\n");
    grava("RECEIT0_0199.CFG", "path=outro/\n");
    servidor().limpa();
    EXPECT_EQ(receita(), 0);
    ASSERT_EQ(servidor().pedidos().size(), 1u);
    EXPECT_EQ(servidor().pedidos()[0].alvo, "http://" + servidor().endereco() + "/ws/receitawsdlPortType");
    // A port with a path of its own keeps it whatever the configured path, unless the path is forced.
    so_o_arquivo_antigo("JQWS1401.CFG");
    servidor().limpa();
    EXPECT_EQ(mensagem(), 0);
    EXPECT_EQ(servidor().pedidos()[0].alvo, "http://" + servidor().endereco() + "/halvern/halvern_webservices.php5");
}

TEST(Configuracao, LogOptionsAreTheConfigurationsWithTheirOrAndAndForms) {
    struct Caso {
        int opcoes;
        const char *linhas;
        bool resumo;  // bit 0: "submete():OK."
        bool config;  // bit 1: the configuration lines
        bool dumps;   // bit 2: "Tx" and "Rx"
        bool rastro;  // bit 3: trace files
    };
    const Caso casos[] = {
        {0, "opcoes=7\nopcoes_and=4\n", true, true, false, false},
        {2, "opcoes_or=1\n", true, true, false, false},
        {7, "opcoes=4\n", false, false, true, false},
        {1, "opcoes_or=8\nopcoes_and=1\n", false, false, false, true},
        {0, "", false, false, false, false},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhas);
        so_o_arquivo_antigo("JQWS1401.CFG", c.linhas);
        PDVJQWS_log_opcoes = c.opcoes;
        const std::string antes = log_soap();
        EXPECT_EQ(mensagem(), 0);
        const std::string log = log_soap().substr(antes.size());
        EXPECT_EQ(log.find("[PDVJQWS]submete():OK.") != std::string::npos, c.resumo) << log;
        EXPECT_EQ(log.find("[PDVJQWS]CFG(\"JQWS\",\".CFG\",14,1,99)=0.") != std::string::npos, c.config) << log;
        EXPECT_EQ(log.find("[PDVJQWS]Tx") != std::string::npos, c.dumps) << log;
        EXPECT_EQ(log.find("[PDVJQWS]Rx") != std::string::npos, c.dumps) << log;
        char rastro[32];
        std::snprintf(rastro, sizeof rastro, "mpdv%04d.XML", n + 1);
        EXPECT_EQ(existe(rastro), c.rastro);
        if (c.rastro) ++n;
    }
}

TEST(Configuracao, TheConfigurationLinesNameWhatWasRead) {
    PDVJQWS_log_opcoes = 2;
    so_o_arquivo_antigo("JQWS1401.CFG");
    grava("JQWS1401.CFG", "endereco=" + servidor().endereco() +
                              "\npath_forcado=halvern/halvern_webservices.php5\ntimeout=7\nproxy=\nflags=4\n");
    EXPECT_EQ(mensagem(), 0);
    grava("JQWS1401.CFG", "path=ws/\n");
    EXPECT_EQ(mensagem(), PDVJQWS_SEM_ENDERECO);
    const std::string log = log_soap();
    EXPECT_NE(log.find("[PDVJQWS]CFG(\"JQWS\",\".CFG\",14,1,99)=0."), std::string::npos) << log;
    EXPECT_NE(log.find("[PDVJQWS][" + servidor().endereco() + "][]+[halvern/halvern_webservices.php5]7s;Opc=2;f=4."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[PDVJQWS]CFG(\"JQWS\",\".CFG\",14,1,99)=34."), std::string::npos) << log;
}

// The raw answers of the back office against the codes of the call.
TEST(Respostas, WhatTheServerWritesAgainstTheCodeOfTheCall) {
    struct Caso {
        const char *tipo;
        int esperado;
    };
    const Caso casos[] = {
        {"continua", 0},
        {"pedacos", 0},
        {"tamanho_zero", PDVJQWS_RESPOSTA_TRUNCADA},  // a length of 0 is an empty body: no reply in it
        {"fault200", PDVJQWS_FALHA_SOAP},
        {"fault500", PDVJQWS_FALHA_SOAP},
        {"http404", PDVJQWS_FALHA_SOAP},
        {"fecha", PDVJQWS_FALHA_LEITURA},
        {"corta_corpo", PDVJQWS_FALHA_LEITURA},
        {"nao_http", PDVJQWS_RESPOSTA_TRUNCADA},
        {"truncado", PDVJQWS_RESPOSTA_TRUNCADA},
        {"sem_body", PDVJQWS_RESPOSTA_TRUNCADA},
        {"sem_tamanho", PDVJQWS_TAMANHO_INVALIDO},
        {"tamanho_enorme", PDVJQWS_TAMANHO_INVALIDO},
        {"pedaco_enorme", PDVJQWS_TAMANHO_INVALIDO},
    };
    so_o_arquivo_antigo("JQWS1401.CFG", "opcoes=1\n");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        servidor().injeta(std::string(R"([{"tipo": ")") + c.tipo + "\"}]");
        Documento entrada("<PEDIDO/>");
        Documento resposta;
        EXPECT_EQ(PDVJQWS_busca_mensagem(12, 3, &entrada.h, &resposta.h), c.esperado);
        EXPECT_EQ(resposta.filho("PEDIDO"), c.esperado == 0 ? "PEDIDO" : "");
    }
    EXPECT_TRUE(servidor().recusas().empty());
    EXPECT_NE(log_soap().find("[PDVJQWS]statusHttp=404."), std::string::npos);
}

TEST(Respostas, SilencePastTheTimeOut) {
    so_o_arquivo_antigo("JQWS1401.CFG", "timeout=2\n");
    servidor().injeta(R"([{"tipo": "silencio"}])");
    // The clock runs fast: the time-out passes in a few milliseconds.
    grava("faketime.rc", "+0 x100\n");
    EXPECT_EQ(mensagem(), PDVJQWS_TIMEOUT);
    std::remove("faketime.rc");
    EXPECT_EQ(servidor().pedidos().size(), 1u);
}

// A port of this host where nothing listens.
int porta_fechada() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

TEST(Enderecos, NamesPortsAndAddressesOfTheServer) {
    const std::string endereco = servidor().endereco();
    const std::string porta = endereco.substr(endereco.find(':') + 1);
    struct Caso {
        std::string endereco;
        int esperado;
    };
    const Caso casos[] = {
        {"localhost:" + porta, 0},
        {"127.0.0.1:" + porta, 0},
        {"nao-existe.invalid:" + porta, PDVJQWS_FALHA_RESOLVE},
        {"127.0.0.1", PDVJQWS_ENDERECO_SEM_PORTA},
        {"999.0.0.1:" + porta, PDVJQWS_ENDERECO_INVALIDO},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.endereco);
        so_o_arquivo_antigo("JQWS1401.CFG");
        grava("JQWS1401.CFG", "endereco=" + c.endereco + "\npath=\n");
        EXPECT_EQ(mensagem(), c.esperado);
    }
    grava("JQWS1401.CFG", "endereco=127.0.0.1:" + std::to_string(porta_fechada()) + "\npath=\n");
    servidor().limpa();
    const int rc = mensagem();
    EXPECT_TRUE(rc == PDVJQWS_FALHA_INICIO_CONEXAO || rc == PDVJQWS_FALHA_CONEXAO) << rc;
    EXPECT_TRUE(servidor().pedidos().empty());
}

TEST(Enderecos, TheHostLineIsThisMachinesNameOrTheEnvironments) {
    char nome[64] = "";
    ASSERT_EQ(gethostname(nome, sizeof nome), 0);
    struct Caso {
        bool semNome;
        const char *ambiente;
        std::string host;
    };
    const Caso casos[] = {
        {false, "caixa-07", nome},
        {true, "caixa-07", "caixa-07"},
        {true, nullptr, ""},
    };
    so_o_arquivo_antigo("JQWS1401.CFG");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.host);
        g_sem_nome_da_maquina = c.semNome;
        if (c.ambiente != nullptr) {
            setenv("HOSTNAME", c.ambiente, 1);
        } else {
            unsetenv("HOSTNAME");
        }
        servidor().limpa();
        EXPECT_EQ(mensagem(), 0);
        const auto pedidos = servidor().pedidos();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].tem_cabecalho("Host"), !c.host.empty());
        EXPECT_EQ(pedidos[0].cabecalho("Host"), c.host);
    }
    g_sem_nome_da_maquina = false;
}

// The credentials scrambled in the configuration file, as the dictionary keeps them.
void grava_credenciais_embaralhadas(const std::string &arquivo, const std::string &linhas, const char *credenciais) {
    grava(arquivo, linhas);
    ZDIC *d = ZDIC_constroi();
    ZDIC_le_de_arquivo(d, arquivo.c_str());
    ASSERT_NE(ZDIC_cript_guarda(d, "autorizacao_proxy", credenciais), 0);
    ASSERT_GT(ZDIC_salva_em_arquivo(d, arquivo.c_str()), 0);
    ZDIC_destroi(d);
}

TEST(Proxy, TheRequestGoesThroughTheProxyWithItsCredentials) {
    pvtest::ProxyHttp proxy;
    ASSERT_TRUE(proxy.inicia("caixa", "s3nha"));
    const std::string linhas = "endereco=" + servidor().endereco() + "\npath=\nopcoes=4\nproxy=" + proxy.endereco() + "\n";
    struct Caso {
        const char *credenciais;
        bool embaralhadas;
        int esperado;
    };
    const Caso casos[] = {
        {"caixa:s3nha", false, 0},
        {"caixa:s3nha", true, 0},
        {"caixa:errada", false, PDVJQWS_FALHA_SOAP},
        {nullptr, false, PDVJQWS_FALHA_SOAP},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.credenciais != nullptr ? c.credenciais : "-");
        so_o_arquivo_antigo("JQWS1401.CFG");
        if (c.embaralhadas) {
            grava_credenciais_embaralhadas("JQWS1401.CFG", linhas, c.credenciais);
        } else {
            grava("JQWS1401.CFG", linhas + (c.credenciais != nullptr ? std::string("autorizacao_proxy=") + c.credenciais + "\n" : ""));
        }
        servidor().limpa();
        // The proxy refuses as soon as it has read the head and closes: the refusal is read, unless the close resets
        // the connection while the body is still on its way (48, a failed send).
        const int m = mensagem();
        if (c.esperado == 0) EXPECT_EQ(m, 0);
        else EXPECT_TRUE(m == c.esperado || m == 48) << m;
        // A refusal of the proxy (407) never reaches the server.
        EXPECT_EQ(servidor().pedidos().size(), c.esperado == 0 ? 1u : 0u);
    }
    // The credentials never show in the log.
    const std::string log = log_soap();
    EXPECT_NE(log.find("Proxy-Authorization: Basic ********"), std::string::npos) << log;
    EXPECT_EQ(log.find("Y2FpeGE6czNuaGE="), std::string::npos);
    EXPECT_EQ(log.find("s3nha"), std::string::npos);
}

TEST(Proxy, WithoutAProxyTheCredentialsAreNotSent) {
    so_o_arquivo_antigo("JQWS1401.CFG", "autorizacao_proxy=caixa:s3nha\n");
    EXPECT_EQ(mensagem(), 0);
    ASSERT_EQ(servidor().pedidos().size(), 1u);
    EXPECT_FALSE(servidor().pedidos()[0].tem_cabecalho("Proxy-Authorization"));
}

}  // namespace
