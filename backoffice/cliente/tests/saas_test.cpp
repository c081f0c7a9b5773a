// The SaaS road end to end against the loopback redirector: a session established, its identifier taken from the
// answer and used by the halvern, NF and fiscal-file exports, refused once expired; the session's trace file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "teste_retaguarda.h"

namespace {

using pvtest::RetaguardaSoap;
using teste_retaguarda::configura;
using teste_retaguarda::Documento;
using teste_retaguarda::existe;
using teste_retaguarda::grava;
using teste_retaguarda::servidor;

constexpr const char *kRedirecionador = "/halvern_saas/saas_redirect.php5";

// Every server in the common layer; the redirector is the same back office.
void configura_tudo(const std::string &mais = "") {
    configura("JQWS0000.CFG", "saas_endereco=" + servidor().endereco() + "\n" + mais);
}

// The calls a session serves, with the service path each names to the redirector.
struct Uso {
    const char *nome;
    const char *servico;
    int (*chama)(const char *sessao, Documento &entrada, Documento &resposta);
};

int aviso(const char *s, Documento &, Documento &) { return PDVSAAS_aviso(s, 12, 3, 12, 3, 1, "x"); }
int nf(const char *s, Documento &e, Documento &r) {
    ZXML_descarta(&r.h);
    return PDVSAAS_valida_cliente_NF(s, 12, 3, &e.h, &r.h);
}
int fiscal(const char *s, Documento &e, Documento &r) {
    ZXML_descarta(&r.h);
    return PDVSAAS_paf_grava_registro(s, 12, 3, &e.h, &r.h);
}

constexpr Uso kUsos[] = {
    {"halvern", "/halvern/halvern_webservices.php5", aviso},
    {"nf", "/halvern/web_services/ws_nf_pdv/server.php5", nf},
    {"fiscal", "/halvern/web_services/ws_mov_fiscal/server.php5", fiscal},
};

std::string estabelece(int *rc = nullptr) {
    Documento resposta;
    const int r = PDVSAAS_sessao_estabelece("LOJA12", "s3nh@", "PDV", "ID-1", &resposta.h);
    if (rc != nullptr) *rc = r;
    return resposta.filho("SESSAO");
}

TEST(Saas, ASessionEstablishedServesTheExportsThroughTheRedirectorUntilItExpires) {
    configura_tudo();
    int rc = -1;
    const std::string sessao = estabelece(&rc);
    ASSERT_EQ(rc, 0);
    ASSERT_FALSE(sessao.empty());
    Documento entrada("<REGISTRO><LOJA>12</LOJA></REGISTRO>");
    Documento resposta;
    for (const Uso &u : kUsos) {
        SCOPED_TRACE(u.nome);
        servidor().limpa();
        EXPECT_EQ(u.chama(sessao.c_str(), entrada, resposta), 0);
        const auto pedidos = servidor().pedidos();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].caminho, kRedirecionador);
        EXPECT_EQ(pedidos[0].consulta, "sou_pdv=1");
        EXPECT_EQ(RetaguardaSoap::cabecalho_saas(pedidos[0], "service_sessao_saas"), sessao);
        EXPECT_EQ(RetaguardaSoap::cabecalho_saas(pedidos[0], "saas_service"), u.servico);
    }
    // The PDVJQWS_ forms go to the service itself, without the header.
    servidor().limpa();
    EXPECT_EQ(PDVJQWS_aviso(12, 3, 12, 3, 1, "x"), 0);
    ZXML_descarta(&resposta.h);
    EXPECT_EQ(PDVJQWS_efetiva_NF(12, 3, &entrada.h, &resposta.h), 0);
    for (const pvtest::Pedido &p : servidor().pedidos()) {
        EXPECT_NE(p.caminho, kRedirecionador);
        EXPECT_EQ(p.corpo.find("AuthenticationInfo"), std::string::npos);
    }

    // Expired, the session is refused with HTTP 500: the redirector's failure. A reply handle stays as it was.
    servidor().expira_sessoes();
    Documento anterior("<ANTERIOR/>");
    EXPECT_EQ(PDVSAAS_aviso(sessao.c_str(), 12, 3, 12, 3, 1, "x"), PDVJQWS_FALHA_SAAS);
    EXPECT_EQ(PDVSAAS_valida_cliente_NF(sessao.c_str(), 12, 3, &entrada.h, &anterior.h), PDVJQWS_FALHA_SAAS);
    EXPECT_EQ(PDVSAAS_paf_grava_registro(sessao.c_str(), 12, 3, &entrada.h, &anterior.h), PDVJQWS_FALHA_SAAS);
    EXPECT_EQ(ZXML_root_igual(&anterior.h, "ANTERIOR"), 1);
    // A session never issued is refused alike; a new one serves again.
    EXPECT_EQ(PDVSAAS_aviso("inventada", 12, 3, 12, 3, 1, "x"), PDVJQWS_FALHA_SAAS);
    const std::string nova = estabelece();
    ASSERT_FALSE(nova.empty());
    EXPECT_NE(nova, sessao);
    EXPECT_EQ(PDVSAAS_aviso(nova.c_str(), 12, 3, 12, 3, 1, "x"), 0);
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

TEST(Saas, TheRedirectorsAnswerAndItsFailures) {
    configura_tudo();
    // The answer document, with its accented message, reaches the handle.
    Documento resposta;
    ASSERT_EQ(PDVSAAS_sessao_estabelece("LOJA12", "s3nh@", "PDV", "ID-1", &resposta.h), 0);
    EXPECT_EQ(resposta.filho("IDENTIFICADOR"), "ID-1");
    EXPECT_EQ(resposta.filho("MSG"), "Sess\xC3\xA3o aberta \xC3\xA0s 8h");
    // A wrong key or password is a Fault: 1, and the handle keeps what it held.
    Documento anterior("<ANTERIOR/>");
    EXPECT_EQ(PDVSAAS_sessao_estabelece("LOJA12", "errada", "PDV", "ID-1", &anterior.h), PDVJQWS_FALHA_SOAP);
    EXPECT_EQ(PDVSAAS_sessao_estabelece("LOJA99", "s3nh@", "PDV", "ID-1", &anterior.h), PDVJQWS_FALHA_SOAP);
    EXPECT_EQ(ZXML_root_igual(&anterior.h, "ANTERIOR"), 1);
    // An answer that is no document (or none) gives 53 and an empty handle.
    for (const char *injecao : {R"([{"tipo": "retorno", "texto": "sem xml"}])", R"([{"tipo": "outro_filho"}])"}) {
        servidor().injeta(injecao);
        ZXML h = nullptr;
        EXPECT_EQ(PDVSAAS_sessao_estabelece("LOJA12", "s3nh@", "PDV", "ID-1", &h), PDVJQWS_RESPOSTA_INVALIDA);
        EXPECT_EQ(h, nullptr);
    }
    // Null texts are refused before anything is sent.
    servidor().limpa();
    ZXML h = nullptr;
    EXPECT_EQ(PDVSAAS_sessao_estabelece("LOJA12", nullptr, "PDV", "ID-1", &h), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_EQ(PDVSAAS_sessao_estabelece(nullptr, "s3nh@", "PDV", "ID-1", &h), PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_TRUE(servidor().pedidos().empty());
}

TEST(Saas, TheAnswerIsTracedReadableByItsOwnerOnly) {
    // Made readable by others beforehand: the trace narrows it.
    grava("sessao_saas.xml", "velho");
    chmod("sessao_saas.xml", 0644);
    configura_tudo();
    EXPECT_FALSE(estabelece().empty());
    EXPECT_EQ(teste_retaguarda::le("sessao_saas.xml"), "velho");
    configura_tudo("opcoes=8\n");
    const std::string sessao = estabelece();
    ASSERT_TRUE(existe("sessao_saas.xml"));
    EXPECT_NE(teste_retaguarda::le("sessao_saas.xml").find(sessao), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat("sessao_saas.xml", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Every successful call writes it anew.
    const std::string outra = estabelece();
    EXPECT_NE(teste_retaguarda::le("sessao_saas.xml").find(outra), std::string::npos);
    EXPECT_EQ(teste_retaguarda::le("sessao_saas.xml").find(sessao), std::string::npos);
}

}  // namespace
