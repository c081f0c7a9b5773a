// The fiscal-file exports: registers recorded and the last reduction fetched back, a fiscal file asked for,
// pending and then done and returned, the reply handle on a failed call, the traces on one shared counter, and
// the process lock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "teste_retaguarda.h"

namespace {

using teste_retaguarda::Documento;
using teste_retaguarda::existe;
using teste_retaguarda::servidor;
using teste_retaguarda::so_o_arquivo;

using Operacao = int (*)(const char *, int, int, ZXML *, ZXML *);

// The export's reply document, moved into resposta; its code.
int chama(Operacao f, const char *xml, Documento &resposta, const char *sessao = "") {
    // A new input document each call; the old reply is discarded first, so resposta holds only
    // this call's reply.
    Documento entrada(xml);
    ZXML_descarta(&resposta.h);
    // The default session "" is not null, which the failure test shows would be refused.
    return f(sessao, 12, 3, &entrada.h, &resposta.h);
}

TEST(Fiscais, RegistersFilesAndTheLastReduction) {
    so_o_arquivo("JQWS0000.CFG");
    Documento r;
    // Before any register is recorded, the recovery request answers NOK.
    EXPECT_EQ(chama(PDVSAAS_paf_solic_dados_para_recup, "<PEDIDO/>", r), 0);
    EXPECT_EQ(r.filho("RESULTADO"), "NOK");
    EXPECT_EQ(chama(PDVSAAS_paf_grava_registro, "<REDUCAO_Z><CRZ>42</CRZ></REDUCAO_Z>", r), 0);
    EXPECT_EQ(r.filho("NUMERO"), "1");
    // The PDVJQWS_ form reads back the CRZ the PDVSAAS_ form recorded, so both forms reach the
    // same server state.
    EXPECT_EQ(chama(PDVJQWS_paf_solic_dados_para_recup, "<PEDIDO/>", r), 0);
    EXPECT_EQ(r.filho("CRZ"), "42");

    EXPECT_EQ(chama(PDVSAAS_paf_solicita_geracao, "<PEDIDO><TIPO>ATO_COTEPE</TIPO></PEDIDO>", r), 0);
    // The ID is kept to build the request for the three follow-up calls on the same generation.
    const std::string id = r.filho("ID");
    EXPECT_EQ(r.filho("SITUACAO"), "PENDENTE");
    const std::string pedido = "<PEDIDO><ID>" + id + "</ID></PEDIDO>";
    EXPECT_EQ(chama(PDVSAAS_paf_baixa_arquivo, pedido.c_str(), r), 0);
    EXPECT_EQ(r.filho("SITUACAO"), "PENDENTE");
    // The states expected from here on follow this exact order of calls: the first check still
    // answers PENDENTE and the next one CONCLUIDO, so reordering the calls changes the answers.
    EXPECT_EQ(chama(PDVSAAS_paf_verifica_geracao, pedido.c_str(), r), 0);
    EXPECT_EQ(r.filho("SITUACAO"), "PENDENTE");
    EXPECT_EQ(chama(PDVJQWS_paf_verifica_geracao, pedido.c_str(), r), 0);
    EXPECT_EQ(r.filho("SITUACAO"), "CONCLUIDO");
    EXPECT_EQ(chama(PDVJQWS_paf_baixa_arquivo, pedido.c_str(), r), 0);
    EXPECT_EQ(r.filho("SITUACAO"), "CONCLUIDO");
    EXPECT_EQ(r.filho("CONTEUDO"), "QVRPX0NPVEVQRXxsb2phIDEyfHBkdiAz"); // "ATO_COTEPE|loja 12|pdv 3"
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

TEST(Fiscais, AFailedCallLeavesTheReplyHandleAsItWas) {
    so_o_arquivo("JQWS0000.CFG");
    Documento entrada("<PEDIDO/>");
    // Five exports that take the same arguments, each driven through the same three refusals
    // below.
    const Operacao operacoes[] = {PDVSAAS_paf_grava_registro, PDVSAAS_paf_solicita_geracao,
                                  PDVSAAS_paf_verifica_geracao, PDVSAAS_paf_baixa_arquivo,
                                  PDVJQWS_paf_solic_dados_para_recup};
    for (Operacao f : operacoes) {
        Documento anterior("<ANTERIOR/>");
        servidor().injeta(R"([{"tipo": "fault200"}])");
        // A SOAP fault, a null session and a null input each fail, and the reply handle must still
        // hold ANTERIOR after all three.
        EXPECT_EQ(f("", 12, 3, &entrada.h, &anterior.h), PDVJQWS_FALHA_SOAP);
        EXPECT_EQ(f(nullptr, 12, 3, &entrada.h, &anterior.h), PDVJQWS_ARGUMENTO_INVALIDO);
        EXPECT_EQ(f("", 12, 3, nullptr, &anterior.h), PDVJQWS_DOCUMENTO_INVALIDO);
        EXPECT_EQ(ZXML_root_igual(&anterior.h, "ANTERIOR"), 1);
        // A reply that is no document empties it.
        ZXML_descarta(&anterior.h);
        ASSERT_EQ(ZXML_carrega_string(&anterior.h, "<ANTERIOR/>"), 0);
        // Keeps the handle's old value so it can be released after the call has set anterior.h to
        // null.
        ZXML guardado = anterior.h;
        servidor().injeta(R"([{"tipo": "retorno", "texto": "sem xml"}])");
        EXPECT_EQ(f("", 12, 3, &entrada.h, &anterior.h), PDVJQWS_RESPOSTA_INVALIDA);
        EXPECT_EQ(anterior.h, nullptr);
        ZXML_descarta(&guardado);
        // A null reply handle shows after the call.
        servidor().limpa();
        // A null reply handle is refused only after the request has gone out, as the single
        // recorded request shows.
        EXPECT_EQ(f("", 12, 3, &entrada.h, nullptr), PDVJQWS_RESPOSTA_INVALIDA);
        EXPECT_EQ(servidor().pedidos().size(), 1u);
    }
}

TEST(Fiscais, TheFiveShareOneTraceCounterOfTenNumbers) {
    so_o_arquivo("JQWS0000.CFG", "opcoes=8\n");
    Documento r;
    struct Caso {
        Operacao f;
        const char *arquivo;
    };
    // The last two digits run 01 to 09, then 00, then 01 again, one count shared by all five
    // exports, while the first two digits differ per export: 30, 10, 20, 21 and 22.
    const Caso casos[] = {
        {PDVSAAS_paf_solic_dados_para_recup, "gPAF3001.xml"}, {PDVSAAS_paf_grava_registro, "gPAF1002.xml"},
        {PDVSAAS_paf_solicita_geracao, "gPAF2003.xml"},       {PDVSAAS_paf_verifica_geracao, "gPAF2104.xml"},
        {PDVJQWS_paf_baixa_arquivo, "gPAF2205.xml"},           {PDVSAAS_paf_grava_registro, "gPAF1006.xml"},
        {PDVSAAS_paf_grava_registro, "gPAF1007.xml"},          {PDVSAAS_paf_grava_registro, "gPAF1008.xml"},
        {PDVSAAS_paf_grava_registro, "gPAF1009.xml"},          {PDVSAAS_paf_grava_registro, "gPAF1000.xml"},
        {PDVSAAS_paf_solic_dados_para_recup, "gPAF3001.xml"},
    };
    for (const Caso &c : casos) {
        // Removing the name first lets existe prove that this call wrote it, which matters for
        // gPAF3001.xml, written twice.
        std::remove(c.arquivo);
        EXPECT_EQ(chama(c.f, "<PEDIDO/>", r), 0) << c.arquivo;
        EXPECT_TRUE(existe(c.arquivo)) << c.arquivo;
    }
    // A failed call writes nothing and takes no number.
    servidor().injeta(R"([{"tipo": "retorno", "texto": ""}])");
    // The count stands at 01 after the loop; the failed call writes nothing, so the next success
    // writes gPAF1002.xml and gPAF1003.xml never appears.
    EXPECT_EQ(chama(PDVSAAS_paf_grava_registro, "<PEDIDO/>", r), PDVJQWS_RESPOSTA_INVALIDA);
    EXPECT_EQ(chama(PDVSAAS_paf_grava_registro, "<PEDIDO/>", r), 0);
    EXPECT_TRUE(existe("gPAF1002.xml"));
    EXPECT_FALSE(existe("gPAF1003.xml"));
}

TEST(Fiscais, TheProcessLock) {
    so_o_arquivo("JQWS6040.CFG");
    struct Caso {
        const char *sessao;
        int pdv;
        int bloquear;
        int forcar;
        const char *data;
        int resultado;
        const char *enviados; // forcar_ultimo and bloquear as sent
    };
    // Worked cases: forcar 5 goes out as 1 while bloquear 5 goes out as 5; terminal 4 is refused
    // while terminal 3 holds the lock and gets it by forcing; the session goes out as an empty
    // element; result 1 means granted and 0 refused.
    const Caso casos[] = {
        {"", 3, 1, 0, "14/12/2026", 1, "<forcar_ultimo>0</forcar_ultimo><bloquear>1</bloquear>"},
        // Held: another terminal is refused unless it forces.
        {"", 4, 5, 0, "14/12/2026", 0, "<forcar_ultimo>0</forcar_ultimo><bloquear>5</bloquear>"},
        {"", 4, 1, 5, "14/12/2026", 1, "<forcar_ultimo>1</forcar_ultimo><bloquear>1</bloquear>"},
        // Unlocking releases it.
        {"", 4, 0, 0, "", 1, "<forcar_ultimo>0</forcar_ultimo><bloquear>0</bloquear>"},
        {"", 3, 1, 0, "15/12/2026", 1, "<forcar_ultimo>0</forcar_ultimo><bloquear>1</bloquear>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.enviados);
        // Only this case's request must be recorded, so the body check reads pedidos[0].
        servidor().limpa();
        EXPECT_EQ(PDVSAAS_paf_lock_unlock(c.sessao, 12, c.pdv, c.bloquear, c.forcar, c.data), c.resultado);
        const auto pedidos = servidor().pedidos();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pvtest::RetaguardaSoap::corpo(pedidos[0]),
                  std::string("<ns:bloquearProcesso>") + c.enviados + "<data>" + c.data + "</data><loja>12</loja><pdv>" +
                      std::to_string(c.pdv) + "</pdv><sessao></sessao></ns:bloquearProcesso>");
    }
    // Every failure is 0: a fault, a boolean that is none, null texts, an unreachable server.
    servidor().injeta(R"([{"tipo": "fault200"}])");
    // A fault and a boolean reply the lock cannot read both give 0, the same as a refusal.
    EXPECT_EQ(PDVJQWS_paf_lock_unlock("", 12, 3, 0, 0, "x"), 0);
    servidor().injeta(R"([{"tipo": "booleano", "texto": "1"}])");
    EXPECT_EQ(PDVJQWS_paf_lock_unlock("", 12, 3, 0, 0, "x"), 0);
    servidor().limpa();
    // A null date or a null session is refused before sending, as the empty request list proves.
    EXPECT_EQ(PDVSAAS_paf_lock_unlock("", 12, 3, 0, 0, nullptr), 0);
    EXPECT_EQ(PDVSAAS_paf_lock_unlock(nullptr, 12, 3, 0, 0, "x"), 0);
    EXPECT_TRUE(servidor().pedidos().empty());
    // Rewrites the configuration to a port where nothing listens, so the last failure is a
    // connection failure.
    teste_retaguarda::grava("JQWS6040.CFG", "endereco=127.0.0.1:" + std::to_string(pvtest::porta_livre()) + "\n");
    EXPECT_EQ(PDVSAAS_paf_lock_unlock("", 12, 3, 1, 0, "x"), 0);
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

}  // namespace
