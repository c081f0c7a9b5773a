// The older build's API: its types and descriptors, its smaller context, NEPOS and LINKC over the loopback
// parking servers, and its log in the SOAP log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pvtest_estacionamento.h"
#include "teste_antigo.h"

// Defined in a C translation unit that includes the header.
extern "C" int pvtxend1_c_chamadas(void);

namespace {

using teste::Handle;
using teste::Valor;

TEST(Tipos, OnlyTheOlderTypesAreKnown) {
    // The configuration file gives type 17 its own descriptor.
    teste::grava("FIMTRN17.CFG", "DESCRITOR=|1|DO ARQUIVO      0712010000|\n");
    struct Caso {
        uint32_t tratamento;
        int suportado;
        const char *descritor;
    };
    // Types 1 to 4 and the service types are supported; 0, 5, 9, 20, 22 and 23 are not.
    const Caso casos[] = {
        {0, 0, nullptr},
        {1, 1, "|1|ESTACIONAMENTO  0712010000|"},
        {2, 1, "|1|ESTACIONAMENTO  0730010000|"},
        {3, 1, "|1|ESTACIONAMENTO  0713010000|"},
        {4, 1, "|1|ESTACIONAMENTO  070000000|"},
        {5, 0, nullptr},
        {9, 0, nullptr},
        {17, 1, "|1|DO ARQUIVO      0712010000|"},
        {20, 0, nullptr},
        {22, 0, nullptr},
        {23, 0, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tratamento);
        EXPECT_EQ(ZFIMTRN_tipo_suportado(c.tratamento), c.suportado);
        Handle h;
        char descritor[300] = "antes";
        // Initialisation returns the same value as ZFIMTRN_tipo_suportado. A refused type leaves
        // no context.
        EXPECT_EQ(ZFIMTRN_inicializou(&h, c.tratamento, descritor, sizeof descritor), c.suportado);
        if (c.suportado != 0) {
            EXPECT_STREQ(descritor, c.descritor);
            EXPECT_EQ(h.h.tam, sizeof(ZFIMTRN_CTX));
        } else {
            EXPECT_EQ(h.h.ctx, nullptr);
        }
    }
}

// A 2768-byte block is not kept: initialisation replaces it with the 2392-byte context.
TEST(Contexto, ABlockOfTheNewerBuildsSizeIsReplaced) {
    ZFIMTRN_HANDLE h;
    ZFIMTRN_cria(&h);
    h.ctx = static_cast<ZFIMTRN_CTX *>(std::calloc(1, 2768));
    h.tam = 2768;
    char descritor[64];
    ASSERT_EQ(ZFIMTRN_inicializou(&h, 3, descritor, sizeof descritor), 1);
    EXPECT_EQ(h.tam, 2392u);
    EXPECT_EQ(h.ctx->tratamento, 3u);
    ZFIMTRN_destroi(&h);
    EXPECT_EQ(h.ctx, nullptr);
}

TEST(Contexto, TheValidationKeepsItsArgumentsAndItsTexts) {
    Handle h(3);
    const Valor valor(1234);
    // A null amount returns 0 and leaves the result at 0.
    EXPECT_EQ(ZFIMTRN_notifica(&h, 11, 22, 33, 44, "12345", nullptr), 0);
    EXPECT_EQ(ZFIMTRN_pega_resultado(&h), 0);
    EXPECT_EQ(ZFIMTRN_notifica(&h, 11, 22, 33, 44, "12345", &valor), 0);
    EXPECT_EQ(h.c().tipo, 11u);
    EXPECT_EQ(h.c().loja, 22u);
    EXPECT_EQ(h.c().pdv, 33u);
    EXPECT_EQ(h.c().cupom, 44u);
    EXPECT_EQ(teste::centavos(h.c().valor), 1234);
    // No configuration: LINKC's own code.
    EXPECT_STREQ(h.c().exibicao, "Falha de comunicacao (937)");
    // Wrapping at 12 columns gives 3 lines: "Falha de", "comunicacao" and "(937)".
    EXPECT_EQ(ZFIMTRN_ajusta_texto_exibicao(&h, 12), 3);
    EXPECT_STREQ(h.c().exibicao, "Falha de\ncomunicacao\n(937)");
    int32_t timeout = 9;
    EXPECT_EQ(ZFIMTRN_aponta_texto_exibicao(&h, &timeout), h.c().exibicao);
    EXPECT_EQ(timeout, 0);
    // An empty print text and an empty footer come back as nullptr.
    EXPECT_EQ(ZFIMTRN_aponta_texto_impressao(&h), nullptr);
    EXPECT_STREQ(ZFIMTRN_aponta_titulo_exibicao(&h), "Estacionamento");
    EXPECT_EQ(ZFIMTRN_aponta_rodape_exibicao(&h), nullptr);
    Handle vazio;
    // A handle that was never initialised gives 0 for both calls.
    EXPECT_EQ(ZFIMTRN_notifica(&vazio, 1, 2, 3, 4, "1", &valor), 0);
    EXPECT_EQ(ZFIMTRN_ajusta_texto_impressao(&vazio, 10), 0);
}

TEST(Tcp, NeposAndLinkcAnswerAsInTheNewerBuild) {
    pvtest::ParEstacionamento &par = pvtest::ParEstacionamento::global();
    ASSERT_TRUE(par.ativo());
    // Scripts one answer for each loopback server.
    par.roteiro(R"({"nepos": [{"status": 1, "exibicao": "Cortesia"}], "linkc": [{"status": "0002", "mensagem": "Expirado"}]})");
    teste::cfg_tcp("NEPOS00.CFG", par.porta("nepos"), "OPCOES=1\n");
    teste::cfg_tcp("LINKC00.CFG", par.porta("linkc"));
    const Valor valor(1250);
    Handle nepos(2);
    ASSERT_EQ(ZFIMTRN_notifica(&nepos, 1, 12, 7, 4321, "1234567890123", &valor), 0);
    EXPECT_EQ(nepos.c().resultado, 4);
    EXPECT_EQ(nepos.c().timeout, 5);
    EXPECT_STREQ(nepos.c().exibicao, "Cortesia");
    Handle linkc(3);
    ASSERT_EQ(ZFIMTRN_notifica(&linkc, 1, 12, 7, 4321, "12345", &valor), 0);
    EXPECT_EQ(linkc.c().resultado, 2);
    EXPECT_STREQ(linkc.c().exibicao, "Expirado");
    ASSERT_EQ(par.pedidos("nepos").size(), 1u);
    // The NEPOS request is checked only for its length. The LINKC request is compared byte for
    // byte.
    EXPECT_EQ(par.pedidos("nepos")[0].size(), 132u);
    EXPECT_EQ(par.pedidos("linkc"), std::vector<std::string>{"00038V11        123450000000000000000001250"});
    const std::string log = teste::log_soap();
    // Both providers' lines carry the [ZFIMTRN] tag in the SOAP log.
    EXPECT_NE(log.find("[ZFIMTRN]{NEPOS}conecta()=0."), std::string::npos) << log;
    EXPECT_NE(log.find("[ZFIMTRN]{LINKC}TxRx=0."), std::string::npos) << log;
}

TEST(Cabecalho, ACallerInCUsesTheHeader) { EXPECT_EQ(pvtxend1_c_chamadas(), 0); }

TEST(Log, TheLogEntryPointsWriteToTheSoapLog) {
    EXPECT_STREQ(ZFIMTRN_ident, "ZFIMTRN");
    EXPECT_EQ(ZFIMTRN_log_opcoes, 0);
    ZFIMTRN_log_print("linha %d", 7);
    // The dump's label must show up in the SOAP log.
    ZFIMTRN_log_dump("rotulo", "AB", 2);
    EXPECT_EQ(ZFIMTRN_log_zipa(), 0);
    const std::string log = teste::log_soap();
    EXPECT_NE(log.find("[ZFIMTRN]linha 7"), std::string::npos) << log;
    EXPECT_NE(log.find("rotulo"), std::string::npos) << log;
}

}  // namespace
