// The proxy: used with basic authentication from the scrambled (or plain) configuration key, refused with
// wrong credentials, and never taken from the environment when the configuration names none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "httpc_test_util.h"
#include "pvdict.h"

namespace {

using httpc_teste::Contexto;
using httpc_teste::executa;
using httpc_teste::novo_contexto;
using httpc_teste::stub;

pvtest::ProxyHttp &proxy() {
    static pvtest::ProxyHttp p;
    static const bool iniciou = p.inicia("usuario", "segredo");
    EXPECT_TRUE(iniciou);
    return p;
}

// A configuration file with the credentials scrambled ("autorizacao_proxy_cript") or plain.
void grava_cfg(const std::string &arquivo, const char *credenciais, bool embaralhadas) {
    ZDIC *d = ZDIC_constroi();
    ASSERT_NE(d, nullptr);
    ZDIC_guarda(d, "endereco", stub().endereco().c_str());
    ZDIC_guarda(d, "path", "via/proxy");
    ZDIC_guarda(d, "proxy", proxy().endereco().c_str());
    ZDIC_guarda(d, "opcoes", "51");
    ZDIC_guarda(d, "timeout", "30");  // summary, detail and the headers of the trace
    if (embaralhadas) {
        ASSERT_NE(ZDIC_cript_guarda(d, "autorizacao_proxy", credenciais), 0);
    } else {
        ZDIC_guarda(d, "autorizacao_proxy", credenciais);
    }
    ASSERT_GT(ZDIC_salva_em_arquivo(d, arquivo.c_str()), 0);
    ZDIC_destroi(d);
}

TEST(Proxy, RequestsGoThroughTheProxyWithItsCredentials) {
    struct Caso {
        const char *credenciais;
        bool embaralhadas;
        int esperado;
        long codigo;
    };
    const Caso casos[] = {
        {"usuario:segredo", true, 0, 0},
        {"usuario:segredo", false, 0, 0},
        {"usuario:errado", true, ZURL_ERRO_HTTP, 401},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.credenciais) + (k.embaralhadas ? " cript" : ""));
        stub().limpa();
        grava_cfg("P.CFG", k.credenciais, k.embaralhadas);
        Contexto z = novo_contexto();
        ZURL_carrega_uma_config(z.get(), "P.CFG");
        EXPECT_EQ(executa(z.get()), k.esperado);
        EXPECT_EQ(ZURL_pega_response_code(z.get()), k.codigo);
        const auto pedidos = stub().pedidos();
        ASSERT_EQ(pedidos.size(), k.esperado == 0 ? 1u : 0u);
        if (!pedidos.empty()) {
            EXPECT_EQ(pedidos[0].alvo, "/via/proxy");
            EXPECT_NE(pedidos[0].cabecalho("Via").find("tinyproxy"), std::string::npos);
        }
    }
    EXPECT_TRUE(httpc_teste::log_tem_linha("proxy=[" + proxy().endereco() + "]"));
    EXPECT_TRUE(httpc_teste::log_tem_linha("proxyuser=[usuario]"));
    const std::string log = httpc_teste::log_inteiro();
    EXPECT_NE(log.find("Proxy-Authorization: Basic ***"), std::string::npos);
    EXPECT_EQ(log.find("dXN1YXJpbzpzZWdyZWRv"), std::string::npos);  // usuario:segredo in Base64
    EXPECT_EQ(log.find("segredo"), std::string::npos);
    EXPECT_EQ(log.find("errado"), std::string::npos);
}

TEST(Proxy, AProxyInTheEnvironmentIsNotUsedWithoutTheProxyKey) {
    const std::string morto = "http://127.0.0.1:" + std::to_string(pvtest::porta_livre());
    setenv("http_proxy", morto.c_str(), 1);
    setenv("HTTP_PROXY", morto.c_str(), 1);
    httpc_teste::cfg_do_stub("D.CFG", "opcoes=2\n");
    Contexto z = novo_contexto();
    ZURL_carrega_uma_config(z.get(), "D.CFG");
    EXPECT_EQ(executa(z.get()), 0);
    ASSERT_EQ(stub().pedidos().size(), 1u);
    EXPECT_FALSE(stub().pedidos()[0].tem_cabecalho("Via"));
    EXPECT_TRUE(httpc_teste::log_tem_linha("Sem proxy."));
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
}

}  // namespace
