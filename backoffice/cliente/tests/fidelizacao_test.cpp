// Loyalty access on its two roads: "FDLZB.CFG" switching between them at once, the direct request (path rules,
// headers, body, a "]]>" of the document arriving intact), the direct answers and failures against their codes,
// the checks before anything is sent, the traces of each road.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "teste_retaguarda.h"

namespace {

using pvtest::RetaguardaSoap;
using teste_retaguarda::Documento;
using teste_retaguarda::existe;
using teste_retaguarda::grava;
using teste_retaguarda::servidor;
using teste_retaguarda::so_o_arquivo;

// Target path of the direct road when FDLZB.CFG sets neither path_base nor path_forcado; the table
// below expects it for an empty configuration, for a lone "path=" line and for flags=1.
constexpr const char *kDireto = "/WSFIDELIZPDV_WEB/awws/nsfideliz.awws";
// Path the requests take whenever FDLZB.CFG is absent, as rounds 0 and 2 of the first test show.
constexpr const char *kPorta = "/halvern/web_services/fideliz/server.php5";

// Rewrites FDLZB.CFG whole, so no key from an earlier case survives; the extra lines in mais come
// after the address line and must end in their own newline.
void direta(const std::string &mais = "") { grava("FDLZB.CFG", "endereco=" + servidor().endereco() + "\n" + mais); }

// The text the client writes for the document (as the server finds it inside the CDATA sections).
std::string texto_de(Documento &d) {
    // The writer allocates the text inside the document handle, so it is copied into s before
    // ZXML_libera_string_gravado releases it.
    char *t = nullptr;
    EXPECT_EQ(ZXML_grava_xml_em_string(&d.h, &t), 0);
    // A null text gives an empty string, so a failed write shows as a mismatch in the caller
    // rather than a crash.
    const std::string s = t != nullptr ? t : "";
    ZXML_libera_string_gravado(&d.h);
    return s;
}

// Code of one call plus two children of its reply, which the tests compare with the name of the
// road taken and with the text the client wrote.
struct Resultado {
    int codigo;
    std::string via;
    std::string recebido;
};

// Goes through the PDVSAAS_ form with store 12 and terminal 3, and with no session by default; a
// fresh Documento gives each call an empty reply handle.
Resultado acessa(Documento &entrada, const char *sessao = nullptr) {
    Documento resposta;
    const int rc = PDVSAAS_acessa_fidelizacao(sessao, 12, 3, &entrada.h, &resposta.h);
    return {rc, resposta.filho("VIA"), resposta.filho("RECEBIDO")};
}

// Removing or writing the file between calls flips the road on the very next call, so the choice
// is made per call and not once per process.
TEST(Fidelizacao, TheConfigurationFileSwitchesTheRoadAtEveryCall) {
    so_o_arquivo("JQWS1801.CFG");
    Documento entrada("<FIDELIZ><CPF>123</CPF></FIDELIZ>");
    const char *esperadas[] = {"porta", "direta", "porta"};
    const char *caminhos[] = {kPorta, kDireto, kPorta};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The order matters: round 1 writes the file and round 2 removes it, so rounds 0 and 2
        // prove the same road before and after the file existed.
        if (i == 1) direta();
        if (i == 2) std::remove("FDLZB.CFG");
        // Clearing the recorded requests lets pedidos() see only this round's request.
        servidor().limpa();
        const Resultado r = acessa(entrada);
        EXPECT_EQ(r.codigo, 0);
        EXPECT_EQ(r.via, esperadas[i]);
        // On both roads the server must receive exactly the client's own serialization of the
        // input.
        EXPECT_EQ(r.recebido, texto_de(entrada));
        const auto pedidos = servidor().pedidos();
        // ASSERT rather than EXPECT, so pedidos[0] is never read from an empty list.
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].alvo, caminhos[i]);
    }
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

TEST(Fidelizacao, TheDirectRequestItsPathHeadersAndBody) {
    Documento entrada("<FIDELIZ><CPF>123</CPF></FIDELIZ>");
    const std::string texto = texto_de(entrada);
    struct Caso {
        const char *configuracao;
        const char *caminho;
        const char *versao;
    };
    // Worked cases: "fid" becomes "/fid/nsfideliz.awws", "//lojas/fid" collapses to one leading
    // slash, path is ignored alone and beside path_base, path_forcado replaces the whole path even
    // when path_base is set, and flags=1 drops the request to HTTP/1.0.
    const Caso casos[] = {
        {"", kDireto, "HTTP/1.1"},
        {"path_base=fid\n", "/fid/nsfideliz.awws", "HTTP/1.1"},
        {"path_base=//lojas/fid\npath=outro\n", "/lojas/fid/nsfideliz.awws", "HTTP/1.1"},
        {"path_forcado=//forcado/nsfideliz.awws\npath_base=fid\n", "/forcado/nsfideliz.awws", "HTTP/1.1"},
        {"path=nao/usado\n", kDireto, "HTTP/1.1"},
        {"flags=1\n", kDireto, "HTTP/1.0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.configuracao);
        direta(c.configuracao);
        servidor().limpa();
        EXPECT_EQ(acessa(entrada).codigo, 0);
        const auto pedidos = servidor().pedidos();
        ASSERT_EQ(pedidos.size(), 1u);
        const pvtest::Pedido &p = pedidos[0];
        EXPECT_EQ(p.metodo, "POST");
        EXPECT_EQ(p.alvo, c.caminho);
        EXPECT_EQ(p.versao, c.versao);
        EXPECT_EQ(p.cabecalho("SOAPAction"), "\"urn:nsfideliz/FidelizAcesso\"");
        EXPECT_EQ(p.cabecalho("Content-Type"), "text/xml; charset=utf-8");
        EXPECT_EQ(p.cabecalho("Connection"), "close");
        // The document text goes in one CDATA section without escaping, followed by store 12 and
        // terminal 3 as acessa passes them.
        EXPECT_EQ(p.corpo, "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" >"
                           "<soapenv:Header/><soapenv:Body><sAxml_envio><![CDATA[" + texto +
                               "]]></sAxml_envio><nACodLojaTrans>12</nACodLojaTrans><nACodPDVTrans>3</nACodPDVTrans>"
                               "</soapenv:Body></soapenv:Envelope>");
    }
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

TEST(Fidelizacao, ADocumentHoldingTheEndOfACdataSectionArrivesIntact) {
    direta();
    // Its own CDATA section ends in "]]>", and so may a comment.
    Documento entrada("<FIDELIZ><OBS><![CDATA[a < b && c]]]]></OBS><!-- x ]]> y --><CPF>1</CPF></FIDELIZ>");
    const std::string texto = texto_de(entrada);
    // Without a "]]>" in the serialized text the test would prove nothing, so it stops here.
    ASSERT_NE(texto.find("]]>"), std::string::npos) << texto;
    const Resultado r = acessa(entrada);
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.via, "direta");
    // The server rejoined the split sections into the very text the client wrote.
    EXPECT_EQ(r.recebido, texto);
    // Each "]]>" of the document went out split across two sections.
    const auto pedidos = servidor().pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    // Each "]]>" becomes "]]]]><![CDATA[>": for "c]]]]>" the first match is at its last three
    // characters, giving "c]]" followed by "]]]]><![CDATA[>".
    EXPECT_NE(pedidos[0].corpo.find("c]]]]]]><![CDATA[></OBS><!-- x ]]]]><![CDATA[> y -->"), std::string::npos)
        << pedidos[0].corpo;
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

TEST(Fidelizacao, DirectAnswersAndFailuresGiveTheirCodes) {
    struct Caso {
        const char *injecao;
        int codigo;
    };
    // "[]" injects nothing, so the first case is the server's plain answer; the others each force
    // one kind of reply or failure.
    const Caso casos[] = {
        {"[]", 0},
        {R"([{"tipo": "aninhado"}])", 55},
        {R"([{"tipo": "sem_body"}])", 54},
        {R"([{"tipo": "retorno", "texto": ""}])", 50},
        {R"([{"tipo": "retorno", "texto": "isto n\u00e3o \u00e9 XML"}])", 57},
        {R"([{"tipo": "truncado"}])", 53},
        {R"([{"tipo": "fault200"}])", 55},
        // The HTTP client's codes, not the exception codes of the other road.
        {R"([{"tipo": "http404"}])", ZURL_ERRO_HTTP},
        {R"([{"tipo": "fault500"}])", ZURL_ERRO_HTTP},
    };
    direta();
    Documento entrada("<FIDELIZ/>");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.injecao);
        servidor().injeta(c.injecao);
        ZXML resposta = nullptr;
        EXPECT_EQ(PDVJQWS_acessa_fidelizacao(12, 3, &entrada.h, &resposta), c.codigo);
        // A reply document exists only on success; each failure case must leave the handle null.
        EXPECT_EQ(resposta != nullptr, c.codigo == 0);
        ZXML_descarta(&resposta);
    }
    // Nothing listens there: the HTTP client's connection failure.
    grava("FDLZB.CFG", "endereco=127.0.0.1:" + std::to_string(pvtest::porta_livre()) + "\n");
    ZXML resposta = nullptr;
    EXPECT_EQ(PDVJQWS_acessa_fidelizacao(12, 3, &entrada.h, &resposta), ZURL_ERRO_CONEXAO);
    // No address at all.
    grava("FDLZB.CFG", "path_base=fid\n");
    EXPECT_EQ(PDVJQWS_acessa_fidelizacao(12, 3, &entrada.h, &resposta), ZURL_ERRO_SEM_URL);
    EXPECT_EQ(resposta, nullptr);
}

TEST(Fidelizacao, ASessionSendsTheDirectRequestToTheRedirector) {
    // saas_endereco aims the redirector at the same loopback server, so the refusal is recorded
    // there.
    direta("saas_endereco=" + servidor().endereco() + "\n");
    servidor().abre_sessao("sessao-9");
    Documento entrada("<FIDELIZ/>");
    ZXML resposta = nullptr;
    // The direct body carries no SOAP header: the redirector cannot tell the session and refuses it.
    EXPECT_EQ(PDVSAAS_acessa_fidelizacao("sessao-9", 12, 3, &entrada.h, &resposta), ZURL_ERRO_HTTP);
    const auto pedidos = servidor().pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    // Path and query prove the request reached the redirector and not the direct path.
    EXPECT_EQ(pedidos[0].caminho, "/halvern_saas/saas_redirect.php5");
    EXPECT_EQ(pedidos[0].consulta, "sou_pdv=1");
    EXPECT_EQ(resposta, nullptr);
}

TEST(Fidelizacao, BadArgumentsAreRefusedOnBothRoadsBeforeAnythingIsSent) {
    so_o_arquivo("JQWS1801.CFG");
    Documento entrada("<FIDELIZ/>");
    ZXML vazio = nullptr;
    // Round false runs without FDLZB.CFG and round true with it, so both roads go through the same
    // three refusals.
    for (bool comArquivo : {false, true}) {
        SCOPED_TRACE(comArquivo);
        if (comArquivo) direta();
        // A fresh reply document each round, so the check below proves that none of the three
        // refused calls touched it.
        Documento anterior("<ANTERIOR/>");
        EXPECT_EQ(PDVJQWS_acessa_fidelizacao(12, 3, nullptr, &anterior.h), PDVJQWS_ARGUMENTO_INVALIDO);
        EXPECT_EQ(PDVJQWS_acessa_fidelizacao(12, 3, &entrada.h, nullptr), PDVJQWS_ARGUMENTO_INVALIDO);
        // A handle holding no document counts as an invalid document, not as an invalid argument.
        EXPECT_EQ(PDVJQWS_acessa_fidelizacao(12, 3, &vazio, &anterior.h), PDVJQWS_DOCUMENTO_INVALIDO);
        EXPECT_EQ(ZXML_root_igual(&anterior.h, "ANTERIOR"), 1);
    }
    // Over both rounds, none of the refused calls sent a request.
    EXPECT_TRUE(servidor().pedidos().empty());
}

TEST(Fidelizacao, EachRoadTracesOnItsOwnCounterAndTheDirectOneLogsItsResult) {
    // opcoes=8 in the other road's file makes it write FDLZ0001.XML.
    so_o_arquivo("JQWS1801.CFG", "opcoes=8\n");
    Documento entrada("<FIDELIZ/>");
    EXPECT_EQ(acessa(entrada).codigo, 0);
    EXPECT_TRUE(existe("FDLZ0001.XML"));
    // The direct road numbers its own traces from 0001 even though the other road has already
    // written one.
    direta("opcoes=9\n");
    EXPECT_EQ(acessa(entrada).codigo, 0);
    EXPECT_EQ(acessa(entrada).codigo, 0);
    EXPECT_TRUE(existe("FDLZB_RX0001.XML"));
    EXPECT_TRUE(existe("FDLZB_RX0002.XML"));
    EXPECT_TRUE(teste_retaguarda::log_tem("FDLZB(\"urn:nsfideliz/FidelizAcesso\")=0."));
    // A failure is logged and not traced.
    servidor().injeta(R"([{"tipo": "aninhado"}])");
    EXPECT_EQ(acessa(entrada).codigo, 55);
    // The failed third call takes no trace number.
    EXPECT_FALSE(existe("FDLZB_RX0003.XML"));
    EXPECT_TRUE(teste_retaguarda::log_tem("FDLZB(\"urn:nsfideliz/FidelizAcesso\")=55."));
}

}  // namespace
