// HTTPS: the server verified against the test CA (peer and host name) unless general flag 8, and the client
// certificate taken from a bundle logging in to a server that requires one.
#include <gtest/gtest.h>

#include <openssl/rand.h>

#include <ctime>
#include <string>
#include <vector>

#include "httpc_test_util.h"
#include "pacote.h"

namespace {

using httpc_teste::Contexto;
using httpc_teste::executa;
using httpc_teste::novo_contexto;

// The PKI is generated once, under "pki", on first use. The object is never deleted, so every
// later test reuses it. A failure is reported in whichever test asked first.
const pvtest::Pki &pki() {
    static const pvtest::Pki *p = [] {
        auto *novo = new pvtest::Pki;
        EXPECT_TRUE(pvtest::gera_pki("pki", novo));
        return novo;
    }();
    return *p;
}

// One server per client-certificate mode, indexed by the mode's value. Each is started on first
// request with the test server's certificate, key and CA, then reused by later tests.
pvtest::ServidorHttp &servidor(pvtest::ServidorHttp::Cliente cliente) {
    static pvtest::ServidorHttp servidores[3];
    static bool iniciado[3] = {};
    pvtest::ServidorHttp &s = servidores[static_cast<int>(cliente)];
    if (!iniciado[static_cast<int>(cliente)]) {
        iniciado[static_cast<int>(cliente)] = true;
        pvtest::ServidorHttp::Tls tls;
        tls.certificado = pki().servidor_cert;
        tls.chave = pki().servidor_chave;
        tls.ca = pki().ca;
        tls.cliente = cliente;
        EXPECT_TRUE(s.inicia(&tls));
    }
    return s;
}

// The host is chosen by the caller, so a test can use a name the server certificate does or does
// not carry.
std::string url(pvtest::ServidorHttp &s, const char *host) {
    return std::string("https://") + host + ":" + std::to_string(s.porta()) + "/seguro";
}

// A bundle file of the texts.
void grava_pacote(const std::string &arquivo, const std::vector<std::string> &textos) {
    // A fresh random 16-byte salt each time; RAND_bytes must report success.
    uint8_t sal[16];
    ASSERT_EQ(RAND_bytes(sal, sizeof sal), 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(pvurl::sela_pacote(pvurl::monta_registro(textos), sal, &bytes));
    httpc_teste::grava(arquivo, std::string(bytes.begin(), bytes.end()));
}

TEST(Tls, TheServerIsVerifiedAgainstTheGivenCertificates) {
    pvtest::ServidorHttp &s = servidor(pvtest::ServidorHttp::Cliente::nenhum);
    struct Caso {
        const char *host;
        bool com_ca;
        const char *flags;
        int esperado;
    };
    const Caso casos[] = {
        {"localhost", true, "0", 0},
        {"127.0.0.1", true, "0", ZURL_ERRO_CURL},   // the certificate names localhost only
        {"127.0.0.1", true, "8", 0},
        {"localhost", false, "0", ZURL_ERRO_CURL},  // the system's store does not know the test CA
        {"localhost", false, "8", 0},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.host) + (k.com_ca ? " CA " : " ") + k.flags);
        httpc_teste::grava("T.CFG", std::string("flags=") + k.flags + "\n");
        Contexto z = novo_contexto();
        ZURL_carrega_uma_config(z.get(), "T.CFG");
        httpc_teste::com_folga(z.get());
        if (k.com_ca) ZURL_certificados_do_servidor(z.get(), pki().ca.c_str());
        ZURL_guarda_url(z.get(), url(s, k.host).c_str());
        std::string corpo;
        EXPECT_EQ(executa(z.get(), &corpo), k.esperado);
        // A failed call must leave the body empty. A successful one must carry the server's "ok".
        EXPECT_EQ(corpo, k.esperado == 0 ? "ok" : "");
    }
}

TEST(Tls, AClientCertificateFromABundleLogsIn) {
    pvtest::ServidorHttp &s = servidor(pvtest::ServidorHttp::Cliente::exigido);
    // Times in seconds since the epoch: one valid for an hour, one expired 10 seconds ago.
    const std::string validade = std::to_string(static_cast<long long>(std::time(nullptr)) + 3600);
    const std::string vencida = std::to_string(static_cast<long long>(std::time(nullptr)) - 10);
    // Leading blanks before the PEM text are accepted, as the next rows show an empty validity is.
    grava_pacote("valido.pac", {"terminal 1", validade, pki().senha_cliente, "  " + pki().cliente_pem});
    grava_pacote("sem_validade.pac", {"", "", pki().senha_cliente, pki().cliente_pem});
    grava_pacote("vencido.pac", {"terminal 1", vencida, pki().senha_cliente, pki().cliente_pem});
    grava_pacote("senha_errada.pac", {"", "", "outra", pki().cliente_pem});
    struct Caso {
        const char *pacote;
        bool entra;
    };
    for (const Caso &k : {Caso{"valido.pac", true}, Caso{"sem_validade.pac", true}, Caso{"vencido.pac", false},
                          Caso{"senha_errada.pac", false}}) {
        SCOPED_TRACE(k.pacote);
        s.limpa();
        Contexto z = novo_contexto();
        httpc_teste::com_folga(z.get());
        ZURL_certificados_do_servidor(z.get(), pki().ca.c_str());
        // Loading the bundle succeeds for every case. Expiry and a wrong password show only when
        // connecting.
        EXPECT_EQ(ZURL_certificado_local(z.get(), k.pacote), 0);
        ZURL_guarda_url(z.get(), url(s, "localhost").c_str());
        // The server requires a certificate, so a rejected one fails the handshake and no request
        // is recorded.
        EXPECT_EQ(executa(z.get()), k.entra ? 0 : ZURL_ERRO_CURL);
        const auto pedidos = s.pedidos();
        ASSERT_EQ(pedidos.size(), k.entra ? 1u : 0u);
        if (k.entra) {
            // "pdv-teste" is the client name the server saw in the certificate.
            EXPECT_EQ(pedidos[0].cliente, "pdv-teste");
        }
    }
}

TEST(Tls, TheProcessWideBundleServesContextsMadeWithFlagsZeroOnly) {
    pvtest::ServidorHttp &s = servidor(pvtest::ServidorHttp::Cliente::exigido);
    grava_pacote("global.pac", {"", "", pki().senha_cliente, pki().cliente_pem});
    // Sets a process-wide bundle and CA. A context made with flags 0 uses both without any
    // per-context call.
    ASSERT_EQ(ZURL_inicializa(0, nullptr, "global.pac", pki().ca.c_str()), 0);
    Contexto z = novo_contexto(0);
    httpc_teste::com_folga(z.get());
    ZURL_guarda_url(z.get(), url(s, "localhost").c_str());
    EXPECT_EQ(executa(z.get()), 0);
    // Flags 1 does not pick up the global bundle. Even with the CA set, it has no client
    // certificate for a server that demands one.
    Contexto y = novo_contexto(1);
    httpc_teste::com_folga(y.get());
    ZURL_certificados_do_servidor(y.get(), pki().ca.c_str());
    ZURL_guarda_url(y.get(), url(s, "localhost").c_str());
    EXPECT_EQ(executa(y.get()), ZURL_ERRO_CURL);
    // Clears the global bundle and CA, so later tests start without them.
    ASSERT_EQ(ZURL_inicializa(0, nullptr, nullptr, nullptr), 0);
}

TEST(Tls, AnOptionalClientCertificateIsSeenWhenSent) {
    pvtest::ServidorHttp &s = servidor(pvtest::ServidorHttp::Cliente::opcional);
    grava_pacote("opcional.pac", {"", "", pki().senha_cliente, pki().cliente_pem});
    for (bool com_certificado : {false, true}) {
        Contexto z = novo_contexto();
        httpc_teste::com_folga(z.get());
        ZURL_certificados_do_servidor(z.get(), pki().ca.c_str());
        if (com_certificado) {
            ASSERT_EQ(ZURL_certificado_local(z.get(), "opcional.pac"), 0);
        }
        ZURL_guarda_url(z.get(), url(s, "localhost").c_str());
        EXPECT_EQ(executa(z.get()), 0);
    }
    const auto pedidos = s.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    // The first call went without a certificate, and the optional mode let it in with no client
    // name.
    EXPECT_EQ(pedidos[0].cliente, "");
    EXPECT_EQ(pedidos[1].cliente, "pdv-teste");
}

// The certificate path is logged as used: without its leading blanks, and not at all when only blanks remain.
TEST(Tls, TheCertificatePathLosesItsLeadingBlanks) {
    grava_pacote("brancos.pac", {"", "", "x", " \t /caminho/cert.pem"});
    grava_pacote("so_brancos.pac", {"", "", "x", "   "});
    // A free port with no listener. The call fails to connect only after the certificate path has
    // been logged.
    const std::string fechado = "https://127.0.0.1:" + std::to_string(pvtest::porta_livre()) + "/";
    for (const char *pacote : {"brancos.pac", "so_brancos.pac"}) {
        Contexto z = novo_contexto();
        ZURL_muda_opcoes_de_log(z.get(), ZURL_LOG_DETALHE);
        ASSERT_EQ(ZURL_certificado_local(z.get(), pacote), 0);
        ZURL_guarda_url(z.get(), fechado.c_str());
        EXPECT_EQ(executa(z.get()), ZURL_ERRO_CONEXAO);
    }
    const std::string log = httpc_teste::log_inteiro();
    EXPECT_TRUE(httpc_teste::log_tem_linha("Cert.Local:[/caminho/cert.pem]"));
    EXPECT_EQ(log.find("Cert.Local:[ "), std::string::npos);
    EXPECT_EQ(log.find("Cert.Local:[]"), std::string::npos);
}

}  // namespace
