// The NF exports: trace names per tag and group (one counter per tag, ten names), the reply handle on a failed
// call, the pre-commit's item number and time-out from its control code, the main port's test, and the
// configuration options of groups 16 and 17.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "teste_retaguarda.h"

namespace {

using teste_retaguarda::configura;
using teste_retaguarda::Documento;
using teste_retaguarda::existe;
using teste_retaguarda::grava;
using teste_retaguarda::servidor;
using teste_retaguarda::so_o_arquivo;

using Trabalhador = int (*)(int, const char *, int, int, ZXML *, ZXML *);

int chama(Trabalhador f, int cfg, Documento &entrada) {
    ZXML resposta = nullptr;
    const int rc = f(cfg, nullptr, 12, 3, &entrada.h, &resposta);
    ZXML_descarta(&resposta);
    return rc;
}

int pre_efetiva(int cfg, const char *s, int loja, int pdv, ZXML *e, ZXML *r) {
    return PDVSAAS_nf_pre_efetiva(cfg, s, loja, pdv, 2, "55", "1", "10", "T", e, r);
}

TEST(Nf, TraceNamesCarryTheGroupTheTagAndTheTagsOwnCounter) {
    so_o_arquivo("JQWS0000.CFG", "opcoes=8\n");
    configura("JQWS12300.CFG", "opcoes=8\n");
    Documento entrada("<NF/>");
    struct Caso {
        Trabalhador f;
        int cfg;
        const char *arquivo;
    };
    const Caso casos[] = {
        {PDVSAAS_nf_valida_cliente, 7, "NFWS07_VCLI_01.XML"},
        {PDVSAAS_nf_valida_cliente, 7, "NFWS07_VCLI_02.XML"},
        {PDVSAAS_nf_valida_cliente, 123, "NFWS123_VCLI_03.XML"},
        // Each tag counts on its own.
        {PDVSAAS_nf_calc_total, 12, "NFWS12_CALC_01.XML"},
        {PDVSAAS_nf_efetiva, 12, "NFWS12_EFET_01.XML"},
        {PDVSAAS_nf_verifica_status, 12, "NFWS12_VERI_01.XML"},
        {PDVSAAS_nf_pega_DANFE, 12, "NFWS12_DANFE_01.XML"},
        {PDVSAAS_nf_pega_numerador, 12, "NFWS12_NUMER_01.XML"},
        {PDVSAAS_nf_pega_param_off, 12, "NFWS12_PARAM_01.XML"},
        {PDVSAAS_nf_sobe_xml, 12, "NFWS12_SOBE_01.XML"},
        {PDVSAAS_CancelarDocumentoNf, 12, "NFWS12_CANC_01.XML"},
        {PDVSAAS_PermissaoCancelamentoNf, 12, "NFWS12_PERM_01.XML"},
        {PDVSAAS_nf_extrair_tributacao, 12, "NFWS12_TRIBU_01.XML"},
        {PDVSAAS_nf_trata_versao_modulo, 12, "NFWS12_VERMOD_01.XML"},
        {pre_efetiva, 12, "NFWS12_PREEFET_01.XML"},
        {PDVSAAS_nf_valida_cliente, 12, "NFWS12_VCLI_04.XML"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(chama(c.f, c.cfg, entrada), 0) << c.arquivo;
        EXPECT_TRUE(existe(c.arquivo)) << c.arquivo;
    }
    // Ten names a tag: the tenth ends in 00, the eleventh replaces the first.
    for (int n = 5; n <= 11; ++n) EXPECT_EQ(chama(PDVSAAS_nf_valida_cliente, 12, entrada), 0);
    for (const char *arquivo : {"NFWS12_VCLI_09.XML", "NFWS12_VCLI_00.XML", "NFWS12_VCLI_01.XML"}) {
        EXPECT_TRUE(existe(arquivo)) << arquivo;
    }
    // The forwarding forms are group 12's workers.
    std::remove("NFWS12_CALC_02.XML");
    ZXML resposta = nullptr;
    EXPECT_EQ(PDVJQWS_pega_total_NF(12, 3, &entrada.h, &resposta), 0);
    ZXML_descarta(&resposta);
    EXPECT_TRUE(existe("NFWS12_CALC_02.XML"));
    // A failed call writes nothing; the main port's test never does.
    servidor().injeta(R"([{"tipo": "retorno", "texto": "sem xml"}])");
    EXPECT_EQ(chama(PDVSAAS_nf_sobe_xml, 12, entrada), PDVJQWS_RESPOSTA_INVALIDA);
    EXPECT_FALSE(existe("NFWS12_SOBE_02.XML"));
    EXPECT_EQ(PDVSAAS_nf_testa_halvern(12, nullptr, 12, 3), 0);
}

TEST(Nf, AFailedCallLeavesOnlyTheClientValidationsHandleAsItWas) {
    so_o_arquivo("JQWS0000.CFG");
    Documento entrada("<NF/>");
    struct Caso {
        const char *nome;
        Trabalhador f;
        bool mantem;
    };
    const Caso casos[] = {
        {"valida_cliente", PDVSAAS_nf_valida_cliente, true},
        {"calc_total", PDVSAAS_nf_calc_total, false},
        {"efetiva", PDVSAAS_nf_efetiva, false},
        {"pre_efetiva", pre_efetiva, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char *injecao : {R"([{"tipo": "fault200"}])", R"([{"tipo": "http404"}])"}) {
            servidor().injeta(injecao);
            ZXML anterior = nullptr;
            ASSERT_EQ(ZXML_carrega_string(&anterior, "<ANTERIOR/>"), 0);
            ZXML guardado = anterior;
            EXPECT_NE(c.f(12, nullptr, 12, 3, &entrada.h, &anterior), 0);
            EXPECT_EQ(anterior, c.mantem ? guardado : nullptr);
            ZXML_descarta(&guardado);
        }
        // A null reply handle shows only after the call: 53, the request sent.
        servidor().limpa();
        EXPECT_EQ(c.f(12, nullptr, 12, 3, &entrada.h, nullptr), PDVJQWS_RESPOSTA_INVALIDA);
        EXPECT_EQ(servidor().pedidos().size(), 1u);
        // A null input document is refused before sending.
        ZXML resposta = nullptr;
        EXPECT_EQ(c.f(12, nullptr, 12, 3, nullptr, &resposta), PDVJQWS_DOCUMENTO_INVALIDO);
        EXPECT_EQ(servidor().pedidos().size(), 1u);
    }
    // The reply document, with what the request carried.
    ZXML resposta = nullptr;
    EXPECT_EQ(PDVSAAS_nf_pre_efetiva(12, nullptr, 12, 3, 12, "55", "1", "10", "T", &entrada.h, &resposta), 0);
    Documento nf;
    std::swap(nf.h, resposta);
    EXPECT_EQ(nf.filho("OPERACAO"), "preEfetivarNf");
    EXPECT_EQ(nf.filho("ENTRADA"), "NF");
    EXPECT_EQ(nf.filho("ACODCONTROLE"), "12");
    // Null texts of the pre-commit are refused.
    EXPECT_EQ(PDVSAAS_nf_pre_efetiva(12, nullptr, 12, 3, 1, nullptr, "1", "10", "T", &entrada.h, &resposta),
              PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_EQ(PDVSAAS_nf_pre_efetiva(12, nullptr, 12, 3, 1, "55", "1", "10", nullptr, &entrada.h, &resposta),
              PDVJQWS_ARGUMENTO_INVALIDO);
}

TEST(Nf, ThePreCommitsControlCodePicksItsItemAndTimeOut) {
    struct Caso {
        int controle;
        const char *arquivo;
        const char *tempo; // the HTTP client's time-outs of the call
    };
    const Caso casos[] = {
        {0, "JQWS0750.CFG", "timeout=3s/2s"},   {1, "JQWS0751.CFG", "timeout=20s/19s"},
        {2, "JQWS0752.CFG", "timeout=5s/4s"},   {9, "JQWS0759.CFG", "timeout=5s/4s"},
        {10, "JQWS0759.CFG", "timeout=5s/4s"},  {-1, "JQWS0759.CFG", "timeout=5s/4s"},
    };
    Documento entrada("<NF/>");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.controle);
        // The address only in the item's own file, and no time-out of the configuration's.
        so_o_arquivo("JQWS0000.CFG");
        std::remove("JQWS0000.CFG");
        grava(c.arquivo, "endereco=" + servidor().endereco() + "\nopcoes=1\n");
        servidor().limpa();
        const std::string antes = teste_retaguarda::log_inteiro();
        ZXML resposta = nullptr;
        EXPECT_EQ(PDVSAAS_nf_pre_efetiva(7, nullptr, 12, 3, c.controle, "55", "1", "10", "T", &entrada.h, &resposta),
                  0);
        ZXML_descarta(&resposta);
        const std::string log = teste_retaguarda::log_inteiro().substr(antes.size());
        EXPECT_NE(log.find(std::string("executa_curl():") + c.tempo), std::string::npos) << log;
        const auto pedidos = servidor().pedidos();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_NE(pedidos[0].corpo.find("<ACodControle>" + std::to_string(c.controle) + "</ACodControle>"),
                  std::string::npos);
    }
}

TEST(Nf, TheMainPortsTestAnswersZeroOrFiftyOne) {
    so_o_arquivo("JQWS0760.CFG", "opcoes=8\n");
    EXPECT_EQ(PDVSAAS_nf_testa_halvern(7, nullptr, 12, 3), 0);
    servidor().injeta(R"([{"tipo": "booleano", "texto": "false"}])");
    EXPECT_EQ(PDVSAAS_nf_testa_halvern(7, nullptr, 12, 3), PDVJQWS_RECUSADO);
    servidor().injeta(R"([{"tipo": "fault200"}])");
    EXPECT_EQ(PDVSAAS_nf_testa_halvern(7, nullptr, 12, 3), PDVJQWS_FALHA_SOAP);
    // Item 60 of another group has no address.
    EXPECT_EQ(PDVSAAS_nf_testa_halvern(8, nullptr, 12, 3), PDVJQWS_FALHA_HTTP);
}

TEST(Nf, GroupsSixteenAndSeventeenLeaveOutTheCommonLayer) {
    // A common layer that would send every request astray.
    so_o_arquivo("JQWS1601.CFG", "opcoes=1\n");
    configura("JQWS1701.CFG", "opcoes=1\n");
    configura("JQWS1201.CFG", "opcoes=1\n");
    grava("JQWS0000.CFG", "path_forcado=errado\n");
    Documento entrada("<NF/>");
    for (int cfg : {16, 17}) {
        EXPECT_EQ(chama(PDVSAAS_nf_valida_cliente, cfg, entrada), 0) << cfg;
        EXPECT_TRUE(teste_retaguarda::log_tem("====CFG(\"JQWS\",\".CFG\"," + std::to_string(cfg) + ",1,99,3)."));
    }
    EXPECT_NE(chama(PDVSAAS_nf_valida_cliente, 12, entrada), 0);
    EXPECT_TRUE(teste_retaguarda::log_tem("====CFG(\"JQWS\",\".CFG\",12,1,99,0)."));
}

}  // namespace
