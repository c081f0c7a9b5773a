// The JSON channel with "SSL" on, with the test PKI: python3-websockets as a wss:// client of the channel and as
// the wss:// server a client channel connects to, both ends of the channel in one thread, and the refusals (an
// untrusted or misnamed certificate, a plain peer on the TLS port, files that do not load).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pvtest_http.h"
#include "pvtest_logs.h"
#include "pvtest_pares_ws.h"
#include "pvwsjson.h"

namespace {

using pvtest::ParWs;

// The trees waiting in a channel, printed compactly.
std::vector<std::string> arvores(ZWSJSON *canal) {
    std::vector<std::string> r;
    ZWSJSON_ELEMENTO e = {nullptr, 0};
    while (ZWSJSON_proximo_rx(canal, &e) == 0) {
        char *t = ZJSON_print(static_cast<ZJSON *>(e.ptr), 0);
        r.push_back(t);
        ZJSON_free(t);
        ZJSON_destroi(static_cast<ZJSON *>(e.ptr));
    }
    return r;
}

// The texts waiting in a channel whose "JSON" is 0.
std::vector<std::string> textos(ZWSJSON *canal) {
    std::vector<std::string> r;
    ZWSJSON_ELEMENTO e = {nullptr, 0};
    while (ZWSJSON_proximo_rx(canal, &e) == 0) {
        r.emplace_back(static_cast<char *>(e.ptr), static_cast<size_t>(e.tam));
        ZWSJSON_libera_elemento(&e);
    }
    return r;
}

// A TCP connection to the loopback port that sends nothing.
int conexao_muda(int porta) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class CanalTls : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pvtest::gera_pki("pki", &pki_)); }
    void TearDown() override {
        ZWSJSON_destroi(cliente_);
        ZWSJSON_destroi(servidor_);
        unsetenv("SSL_CERT_FILE");
    }
    std::string cfg_servidor() const {
        return "TIMEOUT=10\nNIVEL_LOG=1\nSSL=1\nCERTIFICADO=" + pki_.servidor_cert +
               "\nCHAVE_PRIVADA=" + pki_.servidor_chave + "\n";
    }
    void abre_servidor() {
        porta_ = pvtest::porta_livre();
        std::ofstream("srv.cfg") << cfg_servidor();
        servidor_ = ZWSJSON_cria_B_servidor("srv.cfg", porta_);
        ASSERT_NE(servidor_, nullptr);
    }
    // A TLS client channel that trusts the authorities of ca (none: the system's).
    void abre_cliente(const std::string &ca, const std::string &extra = "") {
        if (ca.empty()) {
            unsetenv("SSL_CERT_FILE");
        } else {
            setenv("SSL_CERT_FILE", ca.c_str(), 1);
        }
        std::ofstream("cli.cfg") << "TIMEOUT=10\nNIVEL_LOG=1\nSSL=1\n" << extra;
        cliente_ = ZWSJSON_cria_B_cliente("cli.cfg");
        ASSERT_NE(cliente_, nullptr);
    }
    // Runs the client channel until its connection is open (true) or it has none left (false).
    bool conecta(const char *endereco, int porta) {
        if (ZWSJSON_cli_conecta(cliente_, endereco, porta) != 0) return false;
        while (!ZWSJSON_tem_conexao_ativa(cliente_)) {
            if (ZWSJSON_escala(cliente_) != 0) return false;
        }
        return true;
    }

    pvtest::Pki pki_;
    int porta_ = 0;
    ZWSJSON *servidor_ = nullptr;
    ZWSJSON *cliente_ = nullptr;
};

class ServidorTls : public CanalTls, public ::testing::WithParamInterface<ParWs> {};

// Three clients of python3-websockets or node-ws at once, beside a plain connection that never speaks: the
// wss:// one that trusts the test authority talks both ways; the one that does not trust it, and a plain ws://
// one, are refused.
TEST_P(ServidorTls, TalksToATrustingClientAndRefusesTheOthers) {
    abre_servidor();
    const int muda = conexao_muda(porta_);
    ASSERT_GE(muda, 0);
    const std::string wss = "wss://localhost:" + std::to_string(porta_) + "/";
    const std::string ws = "ws://localhost:" + std::to_string(porta_) + "/";
    struct Par {
        std::vector<std::string> argumentos;
        bool aceito;
        pvtest::Programa programa;
    } pares[] = {
        {{wss, "--protocolo", "morvath-websocket", "--ca", pki_.ca, "texto:{\"a\":1}", "texto:[\"b\",2]"}, true, {}},
        {{wss, "--protocolo", "morvath-websocket", "texto:{\"nunca\":1}"}, false, {}},
        {{ws, "--protocolo", "morvath-websocket", "texto:{\"nunca\":2}"}, false, {}},
    };
    for (Par &p : pares) {
        ASSERT_TRUE(p.programa.inicia(pvtest::cliente_par(GetParam(), p.argumentos), pvtest::ambiente_par()));
    }
    std::vector<std::string> recebidos;
    for (;;) {
        bool todos = true;
        for (Par &p : pares) todos = p.programa.terminou() && todos;
        if (todos) break;
        ZWSJSON_escala(servidor_);
        for (const std::string &t : arvores(servidor_)) {
            recebidos.push_back(t);
            ASSERT_EQ(ZWSJSON_envia(servidor_, t.data(), static_cast<int>(t.size())), 0);
        }
    }
    EXPECT_EQ(recebidos, (std::vector<std::string>{"{\"a\":1}", "[\"b\",2]"}));
    EXPECT_EQ(pares[0].programa.saida(), "RX \"{\\\"a\\\":1}\"\nRX \"[\\\"b\\\",2]\"\nFECHADO 1000\n");
    EXPECT_EQ(pares[0].programa.status(), 0);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_NE(pares[i].programa.status(), 0);
        EXPECT_EQ(pares[i].programa.saida().find("RX"), std::string::npos) << pares[i].programa.saida();
    }
    // The untrusting client gave up on the certificate.
    std::string recusa = pares[1].programa.saida();
    for (char &ch : recusa) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(recusa.find("cert"), std::string::npos) << recusa;
    const std::string log = pvtest::logs_da_pasta("LGZWSOCK");
    EXPECT_NE(log.find("handshake recusado"), std::string::npos) << log;
    close(muda);
}

INSTANTIATE_TEST_SUITE_P(Pares, ServidorTls, ::testing::Values(ParWs::python, ParWs::node),
                         [](const ::testing::TestParamInfo<ParWs> &i) {
                             return std::string(i.param == ParWs::python ? "Python" : "Node");
                         });

// A client channel over TLS to python's wss:// echo server (directly, or inside a proxy's tunnel): open only
// when the server's certificate chains to a trusted authority and names the host connected to.
TEST_F(CanalTls, ClientChecksTheServersCertificate) {
    int vida = -1;
    int saida = -1;
    std::vector<std::string> comando = pvtest::comando_par(ParWs::python);
    comando.insert(comando.end(), {"servidor", pki_.servidor_cert, pki_.servidor_chave});
    pid_t pid = pvtest::dispara(comando, "par.log", &vida, &saida);
    int porta = 0;
    ASSERT_EQ(std::sscanf(pvtest::primeira_linha(saida, pvtest::kSeguranca_ms).c_str(), "PORTA %d", &porta), 1);
    pvtest::ProxyHttp proxy;
    ASSERT_TRUE(proxy.inicia("", ""));
    const struct {
        const char *nome;
        std::string ca;
        const char *endereco;
        bool por_proxy;
        bool abre;
    } casos[] = {
        {"trusted", pki_.ca, "localhost", false, true},
        {"trusted, through the proxy", pki_.ca, "localhost", true, true},
        {"system authorities only", "", "localhost", false, false},
        {"address the certificate does not name", pki_.ca, "127.0.0.1", false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.por_proxy) setenv("http_proxy", proxy.endereco().c_str(), 1);
        abre_cliente(c.ca, "JSON=0\n");
        unsetenv("http_proxy");
        EXPECT_EQ(conecta(c.endereco, porta), c.abre);
        if (c.abre) {
            const std::string texto = "diga:ol\xE1";
            ASSERT_EQ(ZWSJSON_envia(cliente_, texto.data(), static_cast<int>(texto.size())), 0);
            while (ZWSJSON_rx_quantos(cliente_) == 0) ASSERT_EQ(ZWSJSON_escala(cliente_), 0);
            EXPECT_EQ(textos(cliente_), std::vector<std::string>{"viu:\"ol\\u00e1\""});
        }
        ZWSJSON_destroi(cliente_);
        cliente_ = nullptr;
    }
    pvtest::termina(&pid, &vida);
    close(saida);
}

// Both ends in one thread: neither side's handshake may wait for the other.
TEST_F(CanalTls, BothEndsOfTheChannelInOneThread) {
    abre_servidor();
    abre_cliente(pki_.ca);
    ASSERT_EQ(ZWSJSON_cli_conecta(cliente_, "localhost", porta_), 0);
    while (!ZWSJSON_tem_conexao_ativa(servidor_) || !ZWSJSON_tem_conexao_ativa(cliente_)) {
        ZWSJSON_escala(servidor_);
        ASSERT_EQ(ZWSJSON_escala(cliente_), 0);
    }
    const std::string ida = "{\"ida\":\"" + std::string(5000, 'x') + "\"}";
    ASSERT_EQ(ZWSJSON_envia(cliente_, ida.data(), static_cast<int>(ida.size())), 0);
    ASSERT_EQ(ZWSJSON_envia(servidor_, "{\"volta\":true}", 14), 0);
    while (ZWSJSON_rx_quantos(servidor_) == 0 || ZWSJSON_rx_quantos(cliente_) == 0) {
        ZWSJSON_escala(servidor_);
        ZWSJSON_escala(cliente_);
    }
    EXPECT_EQ(arvores(servidor_), std::vector<std::string>{ida});
    EXPECT_EQ(arvores(cliente_), std::vector<std::string>{"{\"volta\":true}"});
}

// A certificate or key that does not load makes no channel (and opens no port), with the reason in the log;
// with "SSL" at 0 the files are not read.
TEST_F(CanalTls, FilesThatDoNotLoadMakeNoChannel) {
    const std::string ca_key = pki_.ca.substr(0, pki_.ca.size() - 3) + "key";
    const struct {
        const char *nome;
        std::string cfg;
        const char *linha;
    } casos[] = {
        {"missing certificate", "SSL=1\nCERTIFICADO=nao-ha.pem\nCHAVE_PRIVADA=" + pki_.servidor_chave + "\n",
         "TLS: certificado [nao-ha.pem] nao carregou"},
        {"no certificate", "SSL=1\n", "TLS: servidor sem certificado."},
        {"missing key", "SSL=1\nCERTIFICADO=" + pki_.servidor_cert + "\nCHAVE_PRIVADA=nao-ha.key\n",
         "TLS: chave privada [nao-ha.key] nao carregou"},
        {"key of another certificate", "SSL=1\nCERTIFICADO=" + pki_.servidor_cert + "\nCHAVE_PRIVADA=" + ca_key + "\n",
         "TLS: chave privada"},
        {"encrypted key", "SSL=1\nCERTIFICADO=" + pki_.cliente_pem + "\n", "TLS: chave privada"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const int porta = pvtest::porta_livre();
        std::ofstream("srv.cfg") << "TIMEOUT=10\n" << c.cfg;
        EXPECT_EQ(ZWSJSON_cria_B_servidor("srv.cfg", porta), nullptr);
        EXPECT_FALSE(pvtest::aceita_conexao(porta));
        EXPECT_NE(pvtest::logs_da_pasta("LGZWSOCK").find(c.linha), std::string::npos);
    }
    std::ofstream("srv.cfg") << "TIMEOUT=10\nSSL=0\nCERTIFICADO=nao-ha.pem\n";
    servidor_ = ZWSJSON_cria_B_servidor("srv.cfg", pvtest::porta_livre());
    EXPECT_NE(servidor_, nullptr);
}

}  // namespace
