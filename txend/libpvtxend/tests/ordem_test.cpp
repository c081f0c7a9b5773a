// Every provider type as the application calls it: make the handle, initialise it with its descriptor, run the
// operations the type has, read the results and texts, carry the saved fields from the value query to a fresh
// context for the confirmation, free the handle; each against its server's default answers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "pvtest_estacionamento.h"
#include "pvtest_retaguarda.h"
#include "teste_fimtrn.h"

namespace {

using teste::Valor;

// Every provider's configuration files, pointing at this program's servers.
void configura_todos() {
    static pvtest::RetaguardaSoap soap;
    static const bool iniciou = soap.inicia_compartilhada();
    ASSERT_TRUE(iniciou);
    soap.injeta("[]");
    pvtest::ParEstacionamento &par = pvtest::ParEstacionamento::global();
    ASSERT_TRUE(par.ativo());
    par.roteiro("{}");
    const std::string soap_endereco = "endereco=" + soap.endereco() + "\ntimeout=30\n";
    teste::grava("TECHNIK0000.CFG", soap_endereco + "path=technik/\n");
    teste::grava("ZFIMTRN0000.CFG", soap_endereco + "path=zfimtrn/\n");
    teste::grava("WPST0000.CFG", soap_endereco);
    teste::grava("AVCESTACI0000.CFG", soap_endereco);
    teste::cfg_tcp("NEPOS00.CFG", par.porta("nepos"));
    teste::cfg_tcp("LINKC00.CFG", par.porta("linkc"));
    teste::cfg_tcp("SYSPARKING00.CFG", par.porta("sysparking"));
    teste::cfg_http("TORVELA", par.porta("torvela"));
    teste::cfg_http("NEPOSPAG", par.porta("npospag"), "path=npospag\n");
    teste::cfg_http("WPS", par.porta("wps"));
    teste::grava("SKIDATA.CFG", "endereco=http://127.0.0.1:" + std::to_string(par.porta("skidata")) + "/venda\n");
    const std::string cartoes = std::string(std::getenv("PV_STAND_IN_DIR")) + "/spacecard_sim.so";
    ASSERT_NE(dlopen(cartoes.c_str(), RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
}

bool valida(uint32_t t) { return t <= 4 || t == 8 || t == 9 || (t >= 10 && t <= 21); }
bool calcula(uint32_t t) { return t >= 5; }

// The results as the application reads them after an operation: outcome and texts, wrapped to its widths.
void le_resultados(ZFIMTRN_HANDLE *h, int32_t resultado) {
    EXPECT_EQ(ZFIMTRN_pega_resultado(h), resultado);
    EXPECT_GE(ZFIMTRN_ajusta_texto_impressao(h, 40), 0);
    const int linhas = ZFIMTRN_ajusta_texto_exibicao(h, 20);
    int32_t timeout = -1;
    const char *exibicao = ZFIMTRN_aponta_texto_exibicao(h, &timeout);
    EXPECT_EQ(exibicao != nullptr, linhas > 0);
    if (exibicao != nullptr) {
        EXPECT_EQ(timeout, h->ctx->timeout);
    }
    EXPECT_EQ(ZFIMTRN_aponta_texto_impressao(h) != nullptr, h->ctx->impressao[0] != '\0');
    EXPECT_NE(ZFIMTRN_aponta_titulo_exibicao(h), nullptr);
}

TEST(Ordem, EveryTypeRunsAsTheApplicationCallsIt) {
    configura_todos();
    const Valor valor(5000);
    const Valor pago(1250);
    for (uint32_t t = 1; t <= 22; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(ZFIMTRN_tipo_suportado(t), 1);
        ZFIMTRN_HANDLE h;
        ASSERT_EQ(ZFIMTRN_cria(&h), &h);
        char descritor[300] = "";
        ASSERT_EQ(ZFIMTRN_inicializou(&h, t, descritor, sizeof descritor), 1);
        EXPECT_EQ(descritor[0], '|');
        const char *ticket = t == 6 ? ";123456;12345678909" : ";123456";
        if (valida(t)) {
            ASSERT_EQ(ZFIMTRN_notifica_ex(&h, 1, 12, 7, 4321, ticket, &valor, 1, 2, "Ana"), 0);
            // SKIDATA only shows the server's message.
            le_resultados(&h, t == 20 || t == 21 ? 0 : 4);
        }
        if (!calcula(t)) {
            ZFIMTRN_destroi(&h);
            continue;
        }
        ASSERT_EQ(ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, ticket, &valor), 0);
        le_resultados(&h, 4);
        EXPECT_NE(ZFIMTRN_aponta_valor_calculado(&h), nullptr);
        char campos[3][40];
        for (int n = 0; n < 3; ++n) ASSERT_EQ(ZFIMTRN_pegou_campo(&h, n, campos[n], sizeof campos[n]), 1);
        ZFIMTRN_destroi(&h);
        EXPECT_EQ(h.ctx, nullptr);

        // The confirmation on a context made again, with the fields kept in between.
        ASSERT_EQ(ZFIMTRN_inicializou_com_valor(&h, t), 1);
        for (int n = 0; n < 3; ++n) ASSERT_EQ(ZFIMTRN_guardou_campo(&h, n, campos[n]), 1);
        ASSERT_EQ(ZFIMTRN_guardou_campo(&h, 3, "token"), 1);
        ASSERT_EQ(ZFIMTRN_C_confirma_valor(&h, 1, 12, 7, 4321, ticket, &valor, &pago, 0), 0);
        le_resultados(&h, 4);
        if (t == 7 || t == 8) {
            ASSERT_EQ(ZFIMTRN_isenta_valor(&h, 1, 12, 7, 4321, ticket, &valor), 0);
            le_resultados(&h, 4);
        }
        ZFIMTRN_destroi(&h);
        EXPECT_EQ(h.tam, 0u);
    }
}

}  // namespace
