// Every export of the older build against the loopback back office: the request target (absolute, the path of
// the port or the configured path and the port-type name), SOAPAction, the operation in the Body and the
// configuration numbers proved by an address only the export's own file holds; the NF exports' handle checks,
// trace names and reply handle; the installation and server descriptions; the back-office access; the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "teste_antigo.h"

// Defined in c_header_test.c, which is compiled as C; extern "C" makes this declaration name the
// same unmangled symbol.
extern "C" int pvbackoffice1_c_chamadas(void);

namespace {

using pvtest::RetaguardaSoap;
using teste_antigo::chamadas_comuns;
using teste_antigo::Documento;
using teste_antigo::existe;
using teste_antigo::grava;
using teste_antigo::kEntradaRetaguarda;
using teste_antigo::kSaidaRetaguarda;
using teste_antigo::le;
using teste_antigo::log_soap;
using teste_antigo::servidor;
using teste_antigo::so_o_arquivo_antigo;

// Raw ISO-8859-1 bytes plus escaped markup, so the request body must carry the document's encoding
// and entities through unchanged.
constexpr const char *kEntrada = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NF><ITEM>Caf\xE9 &amp; p\xE3o</ITEM></NF>";

// Each table entry's configuration file is the only one holding the server address, so a request
// arriving at all shows the export read the group and item its file name encodes.
TEST(Exportacoes, EveryExportReachesItsServiceUnderItsOwnConfiguration) {
    const teste_antigo::Funcoes f = teste_antigo::deste_programa();
    for (const teste_antigo::ChamadaComum &c : chamadas_comuns()) {
        SCOPED_TRACE(c.nome);
        so_o_arquivo_antigo(c.arquivo);
        // Recorded requests are cleared per entry so that the count of one belongs to this export
        // alone.
        servidor().limpa();
        Documento entrada(kEntrada);
        ZXML resposta = nullptr;
        EXPECT_EQ(c.chama(f, &entrada.h, &resposta), c.esperado);
        ZXML_descarta(&resposta);
        const auto pedidos = servidor().pedidos();
        // ASSERT rather than EXPECT: p below would index an empty vector otherwise.
        ASSERT_EQ(pedidos.size(), 1u);
        const pvtest::Pedido &p = pedidos[0];
        // The request line names the server in full, as a proxy would have it.
        EXPECT_EQ(p.alvo, "http://" + servidor().endereco() + c.caminho);
        EXPECT_EQ(p.versao, "HTTP/1.1");
        EXPECT_EQ(p.cabecalho("SOAPAction"), c.acao);
        EXPECT_EQ(p.cabecalho("User-Agent"), "Morvath Sudrin");
        EXPECT_EQ(p.cabecalho("Connection"), "close");
        // No proxy is configured, so no proxy credentials may appear.
        EXPECT_FALSE(p.tem_cabecalho("Proxy-Authorization"));
        // The fiscal files' session goes only into their "sessao": this build has no SaaS header.
        EXPECT_EQ(p.corpo.find("SOAP-ENV:Header"), std::string::npos);
        // The operation element in the Body carries the ns: prefix.
        EXPECT_NE(RetaguardaSoap::corpo(p).find("<ns:"), std::string::npos) << RetaguardaSoap::corpo(p);
    }
    // The streamed message dereferences recusas()[0] only when the expectation fails, that is,
    // when the list is not empty.
    EXPECT_TRUE(servidor().recusas().empty()) << servidor().recusas()[0];
}

TEST(Exportacoes, ReplyDocumentsComeBackParsed) {
    so_o_arquivo_antigo("JQWS1401.CFG");
    Documento entrada("<PEDIDO/>");
    Documento mensagens;
    ASSERT_EQ(PDVJQWS_busca_mensagem(12, 3, &entrada.h, &mensagens.h), 0);
    EXPECT_EQ(mensagens.filho("PEDIDO"), "PEDIDO");
    // The reply's MENSAGEM text comes back as these UTF-8 bytes, not in the request's ISO-8859-1.
    EXPECT_EQ(mensagens.filho("MENSAGEM"), "Reuni\xC3\xA3o \xC3\xA0s 18h");

    so_o_arquivo_antigo("RECEIT0_0101.CFG");
    Documento receita;
    ASSERT_EQ(PDVJQWS_receita_v0(teste_antigo::kMercadorias, &receita.h), 0);
    // The loopback server echoes the request text back inside MERCADORIAS.
    EXPECT_EQ(receita.filho("MERCADORIAS"), teste_antigo::kMercadorias);

    so_o_arquivo_antigo("JQWS1206.CFG");
    Documento nf;
    ASSERT_EQ(PDVJQWS_cancela_NF(12, 3, &entrada.h, &nf.h), 0);
    EXPECT_EQ(nf.filho("OPERACAO"), "cancelarNf");
    const auto pedidos = servidor().pedidos();
    ASSERT_FALSE(pedidos.empty());
    // The quoted urn:halvernnfpdv form matches the cancelarNf entry in the export table.
    EXPECT_EQ(pedidos.back().cabecalho("SOAPAction"), "\"urn:halvernnfpdv#cancelarNf\"");
}

// The six NF exports, for the tables below.
using Nf = int (*)(int, int, ZXML *, ZXML *);
// The export, the file that alone holds its configuration, and its trace-name format.
struct ExportacaoNf {
    Nf f;
    const char *arquivo;
    const char *rastro;
};
constexpr ExportacaoNf kNf[] = {
    {PDVJQWS_valida_cliente_NF, "JQWS1201.CFG", "nfvc%04u.XML"},
    {PDVJQWS_pega_total_NF, "JQWS1202.CFG", "nfto%04u.XML"},
    {PDVJQWS_efetiva_NF, "JQWS1203.CFG", "nfen%04u.XML"},
    {PDVJQWS_verifica_status_NF, "JQWS1204.CFG", "nfvs%04u.XML"},
    {PDVJQWS_pega_PDF_DANFE_NF, "JQWS1205.CFG", "nfpp%04u.XML"},
    {PDVJQWS_cancela_NF, "JQWS1206.CFG", "nfcn%04u.XML"},
};

// Formats a trace name, for example "nfvc%04u.XML" with 3 giving "nfvc0003.XML"; 32 bytes fit
// every format in kNf.
std::string nome(const char *formato, unsigned n) {
    char t[32];
    std::snprintf(t, sizeof t, formato, n);
    return t;
}

TEST(Nf, ANullHandleAddressIsRefusedBeforeAnythingIsSent) {
    Documento entrada("<NF/>");
    ZXML resposta = nullptr;
    for (const ExportacaoNf &e : kNf) {
        SCOPED_TRACE(e.arquivo);
        so_o_arquivo_antigo(e.arquivo);
        // Each argument is tried null on its own.
        EXPECT_EQ(e.f(12, 3, nullptr, &resposta), PDVJQWS_ARGUMENTO_INVALIDO);
        EXPECT_EQ(e.f(12, 3, &entrada.h, nullptr), PDVJQWS_ARGUMENTO_INVALIDO);
    }
    // Neither refusal reached the server.
    EXPECT_TRUE(servidor().pedidos().empty());
}

TEST(Nf, EachExportCountsItsTracesAndNamesThemWithoutTheGroup) {
    Documento entrada("<NF/>");
    for (const ExportacaoNf &e : kNf) {
        // opcoes=8 sets trace bit 3, the bit that writes trace files.
        so_o_arquivo_antigo(e.arquivo, "opcoes=8\n");
        for (unsigned n = 1; n <= 2; ++n) {
            ZXML resposta = nullptr;
            EXPECT_EQ(e.f(12, 3, &entrada.h, &resposta), 0);
            ZXML_descarta(&resposta);
            EXPECT_TRUE(existe(nome(e.rastro, n))) << nome(e.rastro, n);
        }
    }
    // A failed call writes nothing and leaves the counter where it was.
    so_o_arquivo_antigo("JQWS1201.CFG", "opcoes=8\n");
    // The reply has no XML in it, so the call fails with RESPOSTA_INVALIDA and the reply handle
    // stays null.
    servidor().injeta(R"([{"tipo": "retorno", "texto": "sem xml"}])");
    ZXML resposta = nullptr;
    EXPECT_EQ(PDVJQWS_valida_cliente_NF(12, 3, &entrada.h, &resposta), PDVJQWS_RESPOSTA_INVALIDA);
    EXPECT_EQ(resposta, nullptr);
    EXPECT_FALSE(existe("nfvc0003.XML"));
    // The next successful call writes 0003, which shows the failed call did not advance the
    // counter.
    EXPECT_EQ(PDVJQWS_valida_cliente_NF(12, 3, &entrada.h, &resposta), 0);
    ZXML_descarta(&resposta);
    EXPECT_TRUE(existe("nfvc0003.XML"));
    // Without trace bit 3 in the configuration there are none.
    so_o_arquivo_antigo("JQWS1201.CFG");
    // The item's file now lacks opcoes=8, so this successful call writes no 0004.
    EXPECT_EQ(PDVJQWS_valida_cliente_NF(12, 3, &entrada.h, &resposta), 0);
    ZXML_descarta(&resposta);
    EXPECT_FALSE(existe("nfvc0004.XML"));
}

TEST(Nf, TheReplyHandleIsUntouchedWhenTheConfigurationFailsAndEmptiedWhenTheCallDoes) {
    Documento entrada("<NF/>");
    Documento anterior("<ANTERIOR/>");
    struct Caso {
        const char *configuracao;
        const char *injecao;
        int esperado;
        bool intocado;
    };
    const Caso casos[] = {
        {"", nullptr, PDVJQWS_SEM_ENDERECO, true},
        {"endereco=127.0.0.1:1\n", nullptr, PDVJQWS_SEM_CAMINHO, true},
        {nullptr, R"([{"tipo": "http404"}])", PDVJQWS_FALHA_SOAP, false},
        {nullptr, R"([{"tipo": "retorno", "texto": ""}])", PDVJQWS_RESPOSTA_INVALIDA, false},
        // A raw NUL ends the reply there, though this transport reads the body by its length.
        {nullptr, R"([{"tipo": "retorno", "texto": "<NF>a\u0000b</NF>"}])", PDVJQWS_RESPOSTA_TRUNCADA, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado);
        so_o_arquivo_antigo("JQWS1201.CFG");
        // Overwrites the item's file with only the case's lines, so any address and path it had
        // are dropped.
        if (c.configuracao != nullptr) grava("JQWS1201.CFG", c.configuracao);
        // "[]" injects nothing, so the server gives its normal answer.
        servidor().injeta(c.injecao != nullptr ? c.injecao : "[]");
        // The handle starts as another document's, so the test can tell whether it was left alone
        // or set to null.
        ZXML resposta = anterior.h;
        EXPECT_EQ(PDVJQWS_valida_cliente_NF(12, 3, &entrada.h, &resposta), c.esperado);
        EXPECT_EQ(resposta, c.intocado ? anterior.h : nullptr);
    }
}

TEST(Servidores, ACallerInCUsesTheHeader) { EXPECT_EQ(pvbackoffice1_c_chamadas(), 0); }

TEST(Servidores, TheInstallationAndTheServersItsFilesName) {
    char buffer[64];
    EXPECT_STREQ(PDVJQWS_prefixo_cfg(buffer, sizeof buffer), "JQWS");
    EXPECT_STREQ(PDVJQWS_retag_prefixo_cfg(buffer, sizeof buffer), "RT01");
    // A 4-byte buffer keeps three characters plus the terminator.
    EXPECT_STREQ(PDVJQWS_prefixo_cfg(buffer, 4), "JQW");
    grava("JQWS1401.CFG", "endereco=servidor-14:8014\npath=ws/\n");
    grava("JQAA1401.CFG", "endereco=servidor-aa:8014\npath=ws/\n");
    // The back office has a server file of its own, under prefix RT01.
    grava("RT010000.CFG", "endereco=retaguarda:9000\npath_forcado=rt\n");
    EXPECT_STREQ(PDVJQWS_descreve_servidor(buffer, sizeof buffer, 14), "servidor-14:8014");
    EXPECT_STREQ(PDVJQWS_retag_descreve_servidor(buffer, sizeof buffer), "retaguarda:9000");
    // A configuration this build cannot use (no path) describes no server.
    grava("JQWS1501.CFG", "endereco=servidor-15:8015\n");
    // The address alone is not enough: with no path or forced path, nothing is described.
    EXPECT_STREQ(PDVJQWS_descreve_servidor(buffer, sizeof buffer, 15), "");

    // Server 1 writes JQAASERV.TXT naming JQAA. Server 2 removes it and switches to JQBB. Server 0
    // leaves no JQBBSERV.TXT and returns to JQWS.
    PDVJQWS_seta_servidor(1);
    EXPECT_EQ(le("JQAASERV.TXT"), "JQAA");
    EXPECT_STREQ(PDVJQWS_prefixo_cfg(buffer, sizeof buffer), "JQAA");
    EXPECT_STREQ(PDVJQWS_descreve_servidor(buffer, sizeof buffer, 14), "servidor-aa:8014");
    PDVJQWS_seta_servidor(2);
    EXPECT_FALSE(existe("JQAASERV.TXT"));
    EXPECT_STREQ(PDVJQWS_prefixo_cfg(buffer, sizeof buffer), "JQBB");
    PDVJQWS_seta_servidor(0);
    EXPECT_FALSE(existe("JQBBSERV.TXT"));
    EXPECT_STREQ(PDVJQWS_prefixo_cfg(buffer, sizeof buffer), "JQWS");
}

TEST(Retaguarda, TheAnswerGoesToTheFileAndTheTracesFollowTheConfiguration) {
    // Bit 3 makes the back-office access write its sent and received text to ZRTG_1TX.TXT and
    // ZRTG_1RX.TXT.
    so_o_arquivo_antigo("ZRTG0099.CFG", "opcoes=8\n");
    EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, kSaidaRetaguarda, 15, kEntradaRetaguarda), 0);
    // The loopback server answers "RETAGUARDA:" followed by the input, and the export writes that
    // answer to the named output file.
    EXPECT_EQ(le(kSaidaRetaguarda), std::string("RETAGUARDA:") + kEntradaRetaguarda);
    EXPECT_EQ(le("ZRTG_1TX.TXT"), kEntradaRetaguarda);
    EXPECT_EQ(le("ZRTG_1RX.TXT"), std::string("RETAGUARDA:") + kEntradaRetaguarda);
    // A null output file name is refused.
    EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, nullptr, 15, kEntradaRetaguarda), PDVJQWS_ARGUMENTO_INVALIDO);

    // The record's own configuration: prefix RT01, the record type, the second number and the extra name.
    grava("RT010212300045.CFG", std::string("endereco=") + servidor().endereco() + "\npath=halvern/\n");
    // A 190-character record of '0's with 'Z' in front and its fields set at offsets 7, 44 and
    // 183; the comment above names the configuration file built from them.
    std::string registro(190, '0');
    registro[0] = 'Z';
    registro.replace(7, 4, "0102");
    registro.replace(44, 3, "123");
    registro.replace(183, 5, "00045");
    servidor().limpa();
    EXPECT_EQ(PDVJQWS_acessa_retaguarda(12, 3, kSaidaRetaguarda, 15, registro.c_str()), 0);
    EXPECT_EQ(servidor().pedidos().size(), 1u);

    char *caminho = strdup(kSaidaRetaguarda);
    // Returns the address it was given once it has deleted the file and set the pointer to null.
    EXPECT_EQ(PDVJQWS_descarta_arquivo(&caminho), &caminho);
    EXPECT_EQ(caminho, nullptr);
    EXPECT_FALSE(existe(kSaidaRetaguarda));
    // Given a null path, it returns nullptr.
    EXPECT_EQ(PDVJQWS_descarta_arquivo(&caminho), nullptr);
}

TEST(Log, TheExportsAndTheExceptionLinesGoToTheSoapLogUnderTheLibrarysTag) {
    EXPECT_EQ(PDVJQWS_log_print("valor=%d.", 7), 0);
    EXPECT_EQ(PDVJQWS_log_dump("Bloco", "abc", 3), 0);
    // PDVJQWS_log_zipa does nothing and always returns 0.
    EXPECT_EQ(PDVJQWS_log_zipa(), 0);
    // An address with no port: the transport's exception.
    so_o_arquivo_antigo("JQWS1401.CFG");
    // An address with no port fails in the transport with code 10 and logs its exception line.
    grava("JQWS1401.CFG", "endereco=127.0.0.1\npath=ws/\n");
    Documento entrada("<PEDIDO/>");
    ZXML resposta = nullptr;
    EXPECT_EQ(PDVJQWS_busca_mensagem(12, 3, &entrada.h, &resposta), PDVJQWS_ENDERECO_SEM_PORTA);
    const std::string log = log_soap();
    // Every line is tagged "[PDVJQWS]", from kEtiqueta in log.cpp.
    EXPECT_NE(log.find("[PDVJQWS]valor=7."), std::string::npos) << log;
    EXPECT_NE(log.find("[PDVJQWS]Bloco"), std::string::npos) << log;
    // The exception line names the transport's source file and then the code.
    EXPECT_NE(log.find("[PDVJQWS]transporte_soquete.cpp("), std::string::npos) << log;
    EXPECT_NE(log.find("):10[N\xE3o encontrei \":\" no endere\xE7o do host]."), std::string::npos) << log;
}

}  // namespace
