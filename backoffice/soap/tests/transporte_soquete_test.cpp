// The socket transport with the SOAP framework alone, nothing of the back office linked: a port call to the
// loopback back office, the transport's lines under the descriptor's name and the exception lines under the tag
// the program sets (the transaction-end libraries' "Excecao"), and the answer reader over byte sources.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "basesoap.h"
#include "excecao.h"
#include "fonte_de_texto.h"
#include "operacao.h"
#include "porta.h"
#include "pvtest_logs.h"
#include "pvtest_retaguarda.h"
#include "transporte_soquete.h"

const char *const soap::soquete::etiquetaDasExcecoes = "Excecao";

namespace {

using soap::soquete::FonteDeTexto;

class PortaDeMensagens : public CPortType {
public:
    using CPortType::CPortType;
    const char *nomeNamespace() const override { return "halvern"; }
    const char *nomePortType() const override { return "WSMSGPDVPortType"; }
    const char *caminhoServico() const override { return "/halvern/halvern_webservices.php5"; }
};

void grava(const std::string &arquivo, const std::string &texto) { std::ofstream(arquivo) << texto; }

// The messages request of the back office, written by hand.
void pedido(CXml &xml) {
    std::string documento = "<PEDIDO/>";
    int32_t loja = 12;
    int32_t pdv = 3;
    xml.abreElemento("ns:buscarMensagemPDV");
    soap::troca(xml, "Axml_envio", documento);
    soap::troca(xml, "ACodLojaTrans", loja);
    soap::troca(xml, "ACodPDVTrans", pdv);
    xml.fechaElemento("ns:buscarMensagemPDV");
}

TEST(Transporte, APortCallWithTheFrameworkAlone) {
    pvtest::RetaguardaSoap servidor;
    ASSERT_TRUE(servidor.inicia());
    grava("TESTE1401.CFG", "endereco=" + servidor.endereco() + "\npath=\ntimeout=30\nopcoes=3\n");
    // The tag of the descriptor's lines is its name, cut to twenty characters.
    CServidorSoap s("UM_NOME_DE_MAIS_DE_VINTE_LETRAS", 5, 0);
    ASSERT_EQ(s.configura("TESTE", ".CFG", 14, 1, 99), 0);
    CXml xml;
    pedido(xml);
    PortaDeMensagens porta(s);
    porta.chama("#buscarMensagemPDV", xml);
    std::string retorno;
    soap::leRetorno(xml, "ns:buscarMensagemPDVResponse", "return", retorno);
    EXPECT_NE(retorno.find("<MENSAGENS>"), std::string::npos) << retorno;
    EXPECT_TRUE(servidor.recusas().empty());
    const std::string log = pvtest::logs_da_pasta("LGSOAP");
    EXPECT_NE(log.find("[UM_NOME_DE_MAIS_DE_V]CFG(\"TESTE\",\".CFG\",14,1,99)=0."), std::string::npos) << log;
    EXPECT_NE(log.find("[UM_NOME_DE_MAIS_DE_V]submete():OK."), std::string::npos) << log;
}

TEST(Transporte, TheExceptionLinesGoUnderTheTagTheLibrarySets) {
    grava("TESTE1401.CFG", "endereco=127.0.0.1\npath=\n");
    CServidorSoap s("ZFIMTRN", 5, 0);
    ASSERT_EQ(s.configura("TESTE", ".CFG", 14, 1, 99), 0);
    CXml xml;
    pedido(xml);
    PortaDeMensagens porta(s);
    int32_t codigo = 0;
    const char *texto = nullptr;
    try {
        porta.chama("#buscarMensagemPDV", xml);
    } catch (const CZExcecao &x) {
        codigo = x.codigo;
        texto = x.texto;
    }
    EXPECT_EQ(codigo, 10);
    ASSERT_NE(texto, nullptr);
    EXPECT_STREQ(texto, "N\xE3o encontrei \":\" no endere\xE7o do host");
    const std::string log = pvtest::logs_da_pasta("LGSOAP");
    EXPECT_NE(log.find("[Excecao]transporte_soquete.cpp("), std::string::npos) << log;
    EXPECT_NE(log.find("):10[N\xE3o encontrei \":\" no endere\xE7o do host]."), std::string::npos) << log;
}

TEST(Transporte, AConfigurationWithoutAddressOrPathIsRefusedWhenConfigured) {
    struct Caso {
        const char *linhas;
        int esperado;
    };
    const Caso casos[] = {
        {"", 34},
        {"endereco=127.0.0.1:80\n", 35},
        {"endereco=127.0.0.1:80\npath_forcado=x\n", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhas);
        grava("TESTE1401.CFG", c.linhas);
        CServidorSoap s("TESTE", 5, 0);
        EXPECT_EQ(s.configura("TESTE", ".CFG", 14, 1, 99), c.esperado);
        EXPECT_STREQ(s.endereco(), c.esperado == 0 ? "127.0.0.1:80" : "");
    }
}

TEST(Resposta, TheReaderOverBytes) {
    using namespace soap::soquete;
    struct Caso {
        std::string texto;
        int esperado;
        const char *corpo;
    };
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const Caso casos[] = {
        {ok + "Content-Length: 4\r\n\r\n<a/>", 0, "<a/>"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX: y\r\n\r\n" + ok + "Content-Length: 4\r\n\r\n<a/>",
         0, "<a/>"},
        {ok + "Transfer-Encoding: chunked\r\n\r\n2;a=b\r\n<a\r\n2 ; c\r\n/>\r\n0\r\n\r\n", 0, "<a/>"},
        {ok + "Content-Length: 0\r\n\r\n4\r\n<a/>\r\n0\r\n\r\n", 0, "<a/>"},
        {"HTTP/1.0 200 OK\nContent-Length: 4\n\n<a/>", 0, "<a/>"},
        {ok + "Content-Length: 23\r\n\r\n<?xml version=\"1\"?><a/>", 0, "<a/>"},
        // A length greater than what comes: the connection ends first.
        {ok + "Content-Length: 10\r\n\r\n<a/>", kFalhaLeitura, ""},
        {ok + "Content-Length: 2147483647\r\n\r\n<a/>", kFalhaLeitura, ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n7fffffff\r\n<a/>", kFalhaLeitura, ""},
        // Lengths that do not fit an int.
        {ok + "Content-Length: 2147483648\r\n\r\n<a/>", kTamanhoInvalido, ""},
        {ok + "Content-Length: 99999999999999999999\r\n\r\n<a/>", kTamanhoInvalido, ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n80000000\r\n<a/>", kTamanhoInvalido, ""},
        {ok + "\r\n<a/>", kTamanhoInvalido, ""},
        // Header names are taken as written.
        {ok + "content-length: 4\r\n\r\n<a/>", kTamanhoInvalido, ""},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", kFalhaServidor, ""},
        {"HTTP/1.1\r\n\r\n", kFalhaServidor, ""},
        {"ICY 200 OK\r\n\r\n<a/>", kProtocolo, ""},
        {"", kFalhaLeitura, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        FonteDeTexto fonte(c.texto);
        std::string corpo;
        EXPECT_EQ(leResposta(fonte, {"", 0, 5}, corpo), c.esperado);
        EXPECT_EQ(corpo, c.esperado == 0 ? c.corpo : corpo);
    }
}

}  // namespace
