// The socket transport with the SOAP framework alone, nothing of the back office linked: a port call to the
// loopback back office, the transport's lines under the descriptor's name and the exception lines under the tag
// the program sets (the transaction-end libraries' "Excecao"), and the answer reader over byte sources.
#include <gtest/gtest.h>

#include <algorithm>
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

// Answers of the loopback back office over the socket: field names in any letter case, a trailer, an empty
// body, and chunks that never end, against what the port call gives (0 with the reply, or the exception's code).
TEST(Transporte, TheAnswersAServerMayWriteOverTheSocket) {
    pvtest::RetaguardaSoap servidor;
    ASSERT_TRUE(servidor.inicia());
    grava("TESTE1401.CFG", "endereco=" + servidor.endereco() + "\npath=\ntimeout=30\n");
    const struct {
        const char *tipo;
        int esperado;
    } casos[] = {
        {"minusculas", 0},
        {"com_trailer", 0},
        {"pedacos", 0},
        {"vazio", 31},  // read whole, but no reply in it
        {"pedacos_sem_fim", soap::soquete::kTamanhoInvalido},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        servidor.injeta(std::string(R"([{"tipo": ")") + c.tipo + "\"}]");
        CServidorSoap s("TESTE", 5, 0);
        ASSERT_EQ(s.configura("TESTE", ".CFG", 14, 1, 99), 0);
        CXml xml;
        pedido(xml);
        PortaDeMensagens porta(s);
        int codigo = 0;
        std::string retorno;
        try {
            porta.chama("#buscarMensagemPDV", xml);
            soap::leRetorno(xml, "ns:buscarMensagemPDVResponse", "return", retorno);
        } catch (const CZExcecao &x) {
            codigo = x.codigo;
        }
        EXPECT_EQ(codigo, c.esperado);
        if (c.esperado == 0) {
            EXPECT_NE(retorno.find("<MENSAGENS>"), std::string::npos) << retorno;
        }
    }
    EXPECT_TRUE(servidor.recusas().empty());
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
        // A length of 0 is an empty body, whatever follows it.
        {ok + "Content-Length: 0\r\n\r\n4\r\n<a/>\r\n0\r\n\r\n", 0, ""},
        {ok + "Content-Length: 0\r\n\r\n", 0, ""},
        // Field names in any letter case, blanks or none before the value.
        {ok + "content-length: 4\r\n\r\n<a/>", 0, "<a/>"},
        {ok + "CONTENT-LENGTH:4\r\n\r\n<a/>", 0, "<a/>"},
        {ok + "transfer-encoding: Chunked\r\n\r\n4\r\n<a/>\r\n0\r\n\r\n", 0, "<a/>"},
        // Chunked wins over a length given with it.
        {ok + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n<a/>\r\n0\r\n\r\n", 0, "<a/>"},
        // The trailer is read to its blank line; a trailer cut short is a failed read.
        {ok + "Transfer-Encoding: chunked\r\n\r\n4\r\n<a/>\r\n0\r\nX-Soma: 1\r\nX-Fim: 2\r\n\r\n", 0, "<a/>"},
        {ok + "Transfer-Encoding: chunked\r\n\r\n4\r\n<a/>\r\n0\r\nX-Soma: 1\r\n", kFalhaLeitura, ""},
        {"HTTP/1.0 200 OK\nContent-Length: 4\n\n<a/>", 0, "<a/>"},
        {ok + "Content-Length: 23\r\n\r\n<?xml version=\"1\"?><a/>", 0, "<a/>"},
        // A length greater than what comes: the connection ends first.
        {ok + "Content-Length: 10\r\n\r\n<a/>", kFalhaLeitura, ""},
        // Lengths past the largest body, and lengths that do not fit an int or are negative.
        {ok + "Content-Length: 2147483647\r\n\r\n<a/>", kTamanhoInvalido, ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n7fffffff\r\n<a/>", kTamanhoInvalido, ""},
        {ok + "Content-Length: 16777217\r\n\r\n<a/>", kTamanhoInvalido, ""},
        {ok + "Content-Length: -4\r\n\r\n4\r\n<a/>\r\n0\r\n\r\n", kTamanhoInvalido, ""},
        {ok + "Content-Length: 2147483648\r\n\r\n<a/>", kTamanhoInvalido, ""},
        {ok + "Content-Length: 99999999999999999999\r\n\r\n<a/>", kTamanhoInvalido, ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n80000000\r\n<a/>", kTamanhoInvalido, ""},
        {ok + "\r\n<a/>", kTamanhoInvalido, ""},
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
        // A complete answer is read to its end.
        if (c.esperado == 0 && c.texto.find("hunked\r\n") != std::string::npos) {
            EXPECT_EQ(fonte.resto(), "");
        }
    }
}

// A chunked answer that never ends: a head, then the same chunk again and again, each one taking some seconds
// of the source's own clock, which runs out the deadline last set. The peer gives up after `ultimo` chunks.
class FonteSemFim : public soap::soquete::FonteDeBytes {
public:
    FonteSemFim(std::string pedaco, int segundos, size_t ultimo)
        : texto_("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"), pedaco_(std::move(pedaco)),
          segundos_(segundos), ultimo_(ultimo) {}
    void prazo(int segundos) override { restam_ = segundos; }
    int byte(uint8_t &b) override {
        std::string um;
        if (const int rc = bytes(um, 1); rc != 0) return rc;
        b = static_cast<uint8_t>(um[0]);
        return 0;
    }
    int bytes(std::string &destino, size_t maximo) override {
        if (pos_ == texto_.size()) {
            // The next chunk, a while later.
            if (pedacos_++ == ultimo_) return soap::soquete::kFalhaLeitura;
            restam_ -= segundos_;
            if (restam_ < 0) return soap::soquete::kTempoRecepcao;
            texto_ = pedaco_;
            pos_ = 0;
        }
        const size_t n = std::min(maximo, texto_.size() - pos_);
        destino.append(texto_, pos_, n);
        pos_ += n;
        return 0;
    }
    std::string resto() override { return ""; }

private:
    std::string texto_;
    std::string pedaco_;
    int segundos_;
    size_t ultimo_;
    size_t pos_ = 0;
    size_t pedacos_ = 0;
    int restam_ = 0;
};

// The whole body has one deadline and a size bound: a slow endless answer runs out of time, a fast one out of
// room, long before the peer would stop.
TEST(Resposta, AnEndlessChunkedAnswerEndsByTheDeadlineOrTheSizeBound) {
    using namespace soap::soquete;
    const std::string grande(0x10000, 'x');
    const struct {
        const char *caso;
        std::string pedaco;
        int segundos;
        int esperado;
    } casos[] = {
        {"a byte a second", "1\r\nx\r\n", 1, kTempoRecepcao},
        {"64 KiB at once", "10000\r\n" + grande + "\r\n", 0, kTamanhoInvalido},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        FonteSemFim fonte(c.pedaco, c.segundos, kCorpoMaximo / 0x10000 + 16);
        std::string corpo;
        EXPECT_EQ(leResposta(fonte, {"", 0, 30}, corpo), c.esperado);
        EXPECT_LE(corpo.size(), kCorpoMaximo);
    }
}

}  // namespace
