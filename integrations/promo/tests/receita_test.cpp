// Promotion type 3: the local conditions of "RECEIT0.CFG", the request of the sale's item codes, and the back
// office's answers through the real back-office client, against the loopback back office that the cases of this
// program share (and against no server at all).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "promo_teste.h"
#include "pvtest_pares.h"
#include "pvtest_retaguarda.h"

namespace {

using namespace promoteste;

// The back office of this test program, started by the first case that asks.
pvtest::RetaguardaSoap &retaguarda() {
    static pvtest::RetaguardaSoap r;
    static const bool iniciou = r.inicia_compartilhada();
    EXPECT_TRUE(iniciou);
    return r;
}

// The receita service's configuration, pointing at an address (the back office's by default).
void configura(const std::string &endereco = "") {
    grava("RECEIT0_0101.CFG",
          "endereco=" + (endereco.empty() ? retaguarda().endereco() : endereco) + "\ntimeout=30\npath=halvern/\n");
}

// A JSON text holding the bytes of texto, each byte one character (what the server writes as one ISO-8859-1 byte).
std::string json(const std::string &texto) {
    std::string j = "\"";
    for (unsigned char c : texto) {
        if (c == '"' || c == '\\') {
            j += '\\';
            j += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);
            j += u;
        } else {
            j += static_cast<char>(c);
        }
    }
    return j + "\"";
}

// The back office answers the next receita call with this document text.
void responde(const std::string &documento) {
    retaguarda().injeta("[{\"tipo\": \"retorno\", \"operacao\": \"receita\", \"texto\": " + json(documento) + "}]");
}

// The request texts the back office received since the last call.
std::vector<std::string> mercadorias() {
    std::vector<std::string> m;
    for (const pvtest::Pedido &p : retaguarda().pedidos()) {
        const std::string corpo = pvtest::RetaguardaSoap::corpo(p);
        const size_t a = corpo.find("<mercadorias>"), b = corpo.find("</mercadorias>");
        if (a != std::string::npos && b != std::string::npos) m.push_back(corpo.substr(a + 13, b - a - 13));
    }
    retaguarda().limpa();
    return m;
}

struct Saida {
    int aplicou;
    int resultado;
    std::string texto, log;
};

Saida vende(const std::vector<uint64_t> &itens, const std::string &regras = "", const char *qtde = "1",
            int64_t centavos = 1000, const char *cliente = "", int tipo_venda = 0) {
    grava_lista("RECEIT0P.CFG", {100, 200, 300});
    grava("RECEIT0.CFG", regras);
    Venda v;
    EXPECT_TRUE(v.inicia(3));
    v.cliente(cliente);
    v.tipo_venda(tipo_venda);
    for (uint64_t i : itens) v.entra(i);
    Saida s;
    s.aplicou = v.aplicou(centavos, qtde);
    s.resultado = v.resultado();
    s.texto = v.texto();
    s.log = v.linha_de_log();
    return s;
}

const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

TEST(Receita, AnswersOfTheBackOffice) {
    configura();
    const std::string longo(2800, 'x');
    const struct {
        const char *nome;
        std::string documento;
        int resultado;
        std::string texto;
    } casos[] = {
        {"a prescription, with accents",
         kUtf8 + "<receita><temReceita>Sim</temReceita><dados>Gen\xC3\xA9rico: 15% \xC3\xA0 vista\nFarm\xC3\xA1"
                 "cia Popular</dados></receita>",
         0, "Gen\xE9rico: 15% \xE0 vista\nFarm\xE1" "cia Popular"},
        {"empty data", "<receita><temReceita>Sim</temReceita><dados/></receita>", 0, ""},
        {"data of the most characters", "<receita><temReceita>Sim</temReceita><dados>" + longo.substr(1) + "</dados></receita>",
         0, longo.substr(1)},
        {"data too long", "<receita><temReceita>Sim</temReceita><dados>" + longo + "</dados></receita>", 25, ""},
        {"no data", "<receita><temReceita>Sim</temReceita></receita>", 25, ""},
        {"no prescription", "<receita><temReceita>Nao</temReceita><dados>x</dados></receita>", 24, ""},
        {"empty temReceita", "<receita><temReceita/><dados>x</dados></receita>", 24, ""},
        {"no temReceita", "<receita><dados>x</dados></receita>", 23, ""},
        {"temReceita deeper down", "<receita><x><temReceita>Sim</temReceita></x></receita>", 23, ""},
        {"another root", "<RECEITA><temReceita>Sim</temReceita><dados>x</dados></RECEITA>", 22, ""},
        {"not XML", "temReceita=Sim", 21, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        responde(c.documento);
        const Saida s = vende({100, 999});
        EXPECT_EQ(s.resultado, c.resultado);
        EXPECT_EQ(s.aplicou, c.resultado == 0 ? 1 : 0);
        EXPECT_EQ(s.texto, c.texto);
        EXPECT_EQ(s.log, "");
        EXPECT_EQ(mercadorias(), std::vector<std::string>{"100-999"});
    }
}

TEST(Receita, FailuresLeaveALogLineOnRequest) {
    configura();
    responde("<receita><temReceita>Nao</temReceita></receita>");
    const Saida s = vende({100}, "NIVEL_LOG=11\n");
    EXPECT_EQ(s.aplicou, 0);
    EXPECT_EQ(s.resultado, 24);
    EXPECT_EQ(s.texto, "RECEIT0=24.");
    EXPECT_EQ(s.log, "RECEIT0=24.");
    // No back office at all.
    configura("127.0.0.1:" + std::to_string(pvtest::porta_livre()));
    const Saida sem = vende({100}, "NIVEL_LOG=12\n");
    EXPECT_EQ(sem.resultado, 21);
    EXPECT_EQ(sem.log, "RECEIT0=21.");
}

TEST(Receita, LocalConditionsComeBeforeAnyCall) {
    configura();
    mercadorias();
    const struct {
        const char *nome;
        std::string regras;
        const char *qtde;
        int64_t centavos;
        const char *cliente;
        int tipo_venda;
        int resultado;
    } casos[] = {
        {"sale type excluded", "V04_PROIBICAO=1\nQTDE=9\n", "1", 1000, "", 4, 33},
        {"quantity below QTDE", "QTDE=3\n", "2", 1000, "", 0, 30},
        {"value below VALOR_MINIMO", "VALOR_MINIMO=10.01\n", "1", 1000, "", 0, 31},
        {"client required", "OPCOES=1\n", "1", 1000, "", 0, 34},
        {"keys are compared exactly", "qtde=3\nopcoes=1\n", "1", 1000, "", 0, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.resultado == 0) responde("<receita><temReceita>Sim</temReceita><dados>ok</dados></receita>");
        const Saida s = vende({100}, c.regras, c.qtde, c.centavos, c.cliente, c.tipo_venda);
        EXPECT_EQ(s.resultado, c.resultado);
        EXPECT_EQ(s.texto, c.resultado == 0 ? "ok" : "");
        EXPECT_EQ(mercadorias().size(), c.resultado == 0 ? 1u : 0u);
    }
    // Without items there is nothing to ask.
    EXPECT_EQ(vende({}).resultado, 20);
    EXPECT_TRUE(mercadorias().empty());
}

TEST(Receita, RequestHoldsEveryDistinctItemInOrder) {
    configura();
    mercadorias();
    std::vector<uint64_t> itens = {7891000100103, 200, 7891000100103, 5, 200, 7891000100103, 0};
    std::string esperado = "7891000100103-200-5-0";
    for (uint64_t i = 1000; i < 1000 + 496; ++i) {
        itens.push_back(i);
        esperado += "-" + std::to_string(i);
    }
    itens.push_back(5000);  // the 501st distinct item is not sent
    responde("<receita><temReceita>Sim</temReceita><dados>ok</dados></receita>");
    const Saida s = vende(itens);
    EXPECT_EQ(s.aplicou, 1);
    EXPECT_EQ(mercadorias(), std::vector<std::string>{esperado});
}

}  // namespace
