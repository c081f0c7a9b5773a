// The TopCash back end through the exports, over the simulated library: the readiness attempts, the start-up
// with the configured or the default server, each action's values and its one call, the codes of values not
// found and of the binding's slots, the dump files, and the release.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cash_sim.h"
#include "perdas_teste.h"
#include "pvtest_conteudo.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The default argument of every action. Amounts are written in hundredths and reach the calls as
// currency: "1999" becomes 19.99, "250" becomes 2.50, "100" becomes 1.00 and "50" becomes 0.50.
// "Quantidade" reaches them as 1.50 and "Peso" as 0.75. "ClassePagto", "ModoCodigo" and "Pesado"
// are passed through as 13, 3 and 1.
const std::string kArgumento =
    "{\"ValorTotal\":\"1999\",\"ValorUnitario\":\"250\",\"ValorDesconto\":\"100\",\"ValorAcrescimo\":\"50\","
    "\"Quantidade\":\"1.5\",\"Peso\":\"0.750\",\"Codigo\":\"789\",\"Descricao\":\"ARROZ\",\"Unidade\":\"KG\","
    "\"Complemento\":\"OBS\",\"NomeDepartamento\":\"MERCEARIA\",\"ClassePagto\":13,\"ModoCodigo\":3,\"Pesado\":1}";

// The TopCash lines of the log, the binding's address shown as (P).
std::vector<std::string> log_topcash() {
    // Collects only the log lines perdas::log_com finds with "[ZTCASH]", so lines of other back
    // ends never enter the comparisons.
    std::vector<std::string> v;
    // The binding's address changes from run to run; it is replaced by "(P)" so the expectations
    // can hold whole log lines.
    const std::regex endereco("\\(0x[0-9a-f]+\\)");
    for (const auto &l : perdas::log_com("[ZTCASH]")) v.push_back(std::regex_replace(l, endereco, "(P)"));
    return v;
}

// Each test starts with the simulated library loaded and the core started with "TIPO01=4", which
// sends the actions to the TopCash calls. The library itself is not yet started: the first action
// does that, as the tests below show.
class TopCash : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without the simulated library every expectation below would be meaningless, so the test
        // stops here.
        ASSERT_TRUE(tc_.carregado());
        perdas::configura("ZPPERD00.CFG", "TIPO01=4\n");
        // The core must be started before any action; an action sent before it is not part of what
        // these tests cover.
        ASSERT_EQ(ZPPERDAS_inicia(), 0);
    }
    // Sends an action with the usual header, kArgumento and type code 7 unless told otherwise. The
    // type code comes back in the result line as "cod_tipo", for example "cod_tipo: 7".
    static int acao(unsigned codigo, const std::string &arg = kArgumento, int tipo = 7) {
        return perdas::acao(codigo, perdas::cabecalho(), arg, tipo);
    }
    // The journal after the start-up.
    std::vector<std::string> chamadas() const {
        // The journal lists each call the simulated library received, one per line, with its
        // values and its result.
        auto v = perdas::linhas(tc_.diario());
        // Removes only a first line that is the start-up call. After limpa_diario an action on an
        // already started library leaves no such line, and then nothing is removed. The 22 is the
        // length of "TOPCASH_Inicializacao(".
        if (!v.empty() && v[0].compare(0, 22, "TOPCASH_Inicializacao(") == 0) v.erase(v.begin());
        return v;
    }

    // Initialised before SetUp runs, so SetUp can already check that it is loaded.
    pvtest::Simulado tc_ = perdas::topcash();
};

// With "ZPPERD04.CFG" missing, the first action after the start takes the default server and starts the library
// with the action's checkout number, every step logged whatever the option bits.
TEST_F(TopCash, PrimeiraAcaoComConfiguracaoPadrao) {
    // Type 0 and an argument with only the total. The checkout 12, the operator 345 and the name
    // ANA come from the usual header.
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_CAIXA, "{\"ValorTotal\":\"1999\"}", 0), 0);
    // The start-up call reports 1 for success, while the action's call reports 0. Both appear
    // because this first action is the one that starts the library.
    EXPECT_EQ(tc_.diario(), "TOPCASH_Inicializacao(\"127.0.0.1\",8090,12)=1\n"
                            "TOPCASH_AberturaCaixa(\"345\",\"ANA\",19.99)=0\n");
    EXPECT_THAT(log_topcash(),
                ElementsAre("[ZTCASH] ZTOPCASH_carrega():r=0", "[ZTCASH] ztopcash_extraiu_caixa() ('NumPDV')=12",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=30312",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() configuracao(padrao) '127.0.0.1' '8090",
                            "[ZTCASH] ZTOPCASH_esta_pronta() endereco(127.0.0.1)",
                            "[ZTCASH] ZTOPCASH_esta_pronta() pvarias(P)",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=30311",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() (ini) '12' '127.0.0.1' '8090'",
                            "[ZTCASH] ztopcash_inicializacao() registrando [0]'TOPCASH_Inicializacao'",
                            "[ZTCASH] ztopcash_inicializacao() (caixa 12 - end: 127.0.0.1 - port:8090)",
                            "[ZTCASH] ztopcash_inicializacao() pf_topcash_inicializacao()=1",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() (inicializou biblioteca)",
                            "[ZTCASH] ZTOPCASH_esta_pronta() endereco(127.0.0.1)",
                            "[ZTCASH] ZTOPCASH_esta_pronta() pvarias(P)",
                            "[ZTCASH] ZTOPCASH_esta_pronta() inicializada(1)",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=0",
                            "[ZTCASH] ztopcash_trata_e_envia_acao() (tipo_de_acao):1",
                            "[ZTCASH] ztopcash_extraiu_operador() ('Operador')=345",
                            "[ZTCASH] ztopcash_extraiu_operador_ex() ('Operador')='345'",
                            "[ZTCASH] ztopcash_extraiu_nome_operador() ('NomeOperador')='ANA'",
                            "[ZTCASH] ztopcash_extraiu_valor_total() ('ValorTotal')=19.99",
                            "[ZTCASH] ABERT_CAIXA: (t:1-o:'345'-v:19.99-n:'ANA')",
                            "[ZTCASH] ztopcash_abertura_caixa() (o:'345'-v:19.99-n:'ANA')",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao():r=0 (tipo: 1 - cod_tipo: 0)"));
}

// A server address longer than the library takes. The address key is written in lower case and the
// port key in upper case, and both are found.
TEST_F(TopCash, ServidorDoArquivo) {
    // 250 characters of '1'; the line adds "22222" after them.
    const std::string endereco(250, '1');
    // The port text has a trailing letter.
    perdas::configura("ZPPERD04.CFG", "lba=" + endereco + "22222\nLBP=9100x\n");
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    // The library receives only the first 60 characters of the address, and the port as 9100: the
    // trailing 'x' is not passed on.
    EXPECT_EQ(perdas::linhas(tc_.diario())[0], "TOPCASH_Inicializacao(\"" + std::string(60, '1') + "\",9100,12)=1");
    // The log shows the address as read, 250 characters without the "22222", and the port text
    // with its 'x'.
    EXPECT_THAT(log_topcash(),
                Contains("[ZTCASH] ztopcash_le_configuracao('ZPPERD04.CFG') '" + endereco + "' '9100x'"));
    EXPECT_THAT(log_topcash(), Contains("[ZTCASH] ZTOPCASH_trata_e_envia_acao() (leu configuracao)"));
}

TEST_F(TopCash, ServidorPadraoParaChaveAusente) {
    perdas::configura("ZPPERD04.CFG", "LBP=9200\n");
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    EXPECT_EQ(perdas::linhas(tc_.diario())[0], "TOPCASH_Inicializacao(\"127.0.0.1\",9200,12)=1");
}

// Every action code from 0 to 31 with its result and the single call it makes with kArgumento and
// the usual header. Code 30 returns 3 without a call, and codes 0 and 31 return 6 without a call.
TEST_F(TopCash, CadaAcaoESuaChamada) {
    const struct {
        unsigned acao;
        int resultado;
        const char *chamada;  // nullptr: none
    } casos[] = {
        {1, 0, "TOPCASH_AberturaCaixa(\"345\",\"ANA\",19.99)=0"},
        {2, 0, "TOPCASH_FechamentoCaixa(\"345\",\"ANA\",19.99)=0"},
        {3, 0, "TOPCASH_FundoCaixa(\"345\",\"ANA\",19.99)=0"},
        {4, 0, "TOPCASH_SangriaCaixa(\"345\",\"ANA\",19.99)=0"},
        {5, 0, "TOPCASH_TipoCaixa(99,\"OBS\")=0"},
        {6, 0, "TOPCASH_TipoOperacao(99,\"OBS\",19.99)=0"},
        {7, 0, "TOPCASH_EventoPdv(99,\"OBS\")=0"},
        {8, 0, "TOPCASH_AberturaCupom(\"000123\",\"ANA\")=0"},
        {9, 0, "TOPCASH_FechamentoCupom(\"000123\",\"ANA\",19.99)=0"},
        {10, 0, "TOPCASH_CancelamentoCupom(\"000123\",\"ANA\",19.99)=0"},
        {11, 0, "TOPCASH_CancelamentoVenda(\"000123\",\"ANA\",19.99)=0"},
        {12, 0, "TOPCASH_IdentificacaoCliente(\"789\",\"ARROZ\")=0"},
        {13, 0, "TOPCASH_DescontoCupom(\"000123\",\"ANA\",0.00,1.00)=0"},
        {14, 0, "TOPCASH_IdentificacaoVendedor(\"789\",\"ARROZ\")=0"},
        {15, 0, "TOPCASH_IdentificacaoAutorizador(\"789\",\"ARROZ\")=0"},
        {16, 0, "TOPCASH_CancelamentoItem(\"789\",\"ARROZ\",1.50,\"KG\",2.50,19.99)=0"},
        {17, 0, "TOPCASH_InclusaoItem(\"789\",\"ARROZ\",1.50,\"KG\",2.50,19.99,3,1)=0"},
        {18, 0, "TOPCASH_ConsultaItem(\"789\",\"ARROZ\",\"KG\",2.50,3,1)=0"},
        {19, 0, "TOPCASH_DescontoItem(\"789\",\"ARROZ\",\"KG\",1.00)=0"},
        {20, 0, "TOPCASH_DepartamentoItem(\"789\",\"MERCEARIA\")=0"},
        {21, 0, "TOPCASH_Pagamento(13,\"ARROZ\",19.99)=0"},
        {22, 0, "TOPCASH_Troco(13,\"OBS\",19.99)=0"},
        {23, 0, "TOPCASH_AberturaGaveta()=0"},
        {24, 0, "TOPCASH_ItemNaoCadastrado(\"789\")=0"},
        {25, 0, "TOPCASH_LiberaItemManual(\"789\")=0"},
        {26, 0, "TOPCASH_SubTotal(\"000123\",\"ANA\",19.99)=0"},
        {27, 0, "TOPCASH_PesoBalanca(0.75)=0"},
        // No unit: a null text.
        {28, 0, "TOPCASH_AcrescimoItem(\"000123\",\"ANA\",null,0.50)=0"},
        {29, 0, "TOPCASH_AcrescimoCupom(\"000123\",\"ANA\",0.00,0.50)=0"},
        {30, 3, nullptr},
        {0, 6, nullptr},
        {31, 6, nullptr},
    };
    // The first row also starts the library. Its journal then holds the start-up line followed by
    // the action's call, and chamadas drops the start-up line.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.acao);
        // Clearing the journal keeps each row's check to the calls of that row only.
        tc_.limpa_diario();
        EXPECT_EQ(acao(c.acao), c.resultado);
        if (c.chamada != nullptr)
            EXPECT_THAT(chamadas(), ElementsAre(c.chamada));
        else
            EXPECT_THAT(chamadas(), IsEmpty());
    }
}

// Checks the last three log lines of six actions: the action's summary, the line of its own call
// and the result line. Amounts there are formatted in different ways, for example " 1.50", "1.50"
// and " 19.99".
TEST_F(TopCash, LinhasDeResumo) {
    const struct {
        unsigned acao;
        const char *resumo;
        const char *chamada;
    } casos[] = {
        {5, "[ZTCASH] TIPO_CAIXA: (a:5-t:99-d:'OBS')", "[ZTCASH] ztopcash_tipo_caixa() (t:'99'-d:'OBS')"},
        {7, "[ZTCASH] EVENTO_PDV: (t:7-c:99-d:'OBS')", "[ZTCASH] ztopcash_evento_pdv() (c:99-d:'OBS')"},
        {13, "[ZTCASH] DESC_CUPOM: (t:13-c:'000123'-n:'ANA'-p:0.00-v:1.00)",
         "[ZTCASH] ztopcash_desconto_cupom() (c:'000123'-p: 0.00-v:1.00-o:'ANA')"},
        {17, "[ZTCASH] INCLUSAO_ITEM: (t:17-c:'789'-d:'ARROZ'-q: 1.50-u:'KG'-vu: 2.50-vt:19.99-m:3-p:1)",
         "[ZTCASH] ztopcash_inclusao_item() (c:'789'-d:'ARROZ'-q: 1.50-u:'KG'-vu:2.50-vt:19.99-d:3-p:1)"},
        {21, "[ZTCASH] PAGAMENTO: (t:21-c:13-n:'ARROZ'-v: 19.99)",
         "[ZTCASH] ztopcash_pagamento() (c: 13 - v: 19.99 - o: 'ARROZ')"},
        {28, "[ZTCASH] ACRESCIMO_ITEM: (t:28-c:'000123'-n:'ANA')",
         "[ZTCASH] ztopcash_acrescimo_item() (c: '000123' - d: 'ANA' - u: '' - vu: 0.50)"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.acao);
        // Clearing the log before each row makes the last three lines belong to this row only.
        perdas::apaga_log();
        EXPECT_EQ(acao(c.acao), 0);
        const auto log = log_topcash();
        // Guards the indexing below; with fewer lines log.size() - 3 would wrap around.
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[log.size() - 3], c.resumo);
        EXPECT_EQ(log[log.size() - 2], c.chamada);
        // The result line names the action code and the type code 7 given by acao.
        EXPECT_EQ(log.back(), "[ZTCASH] ZTOPCASH_trata_e_envia_acao():r=0 (tipo: " + std::to_string(c.acao) +
                                  " - cod_tipo: 7)");
    }
}

// Each row drops fields from the argument, or from the header, and expects the code of the first
// required value not found; a nonzero code comes with no call. Action 1 takes a missing total as
// 0.00, but action 2 needs it (30327). An operator of -5 is passed as the text "-5". A total of 1
// becomes 0.01. A "ValorUnitario" of 5 becomes 0.05.
TEST_F(TopCash, ValoresQueFaltam) {
    const struct {
        unsigned acao;
        const char *cab;  // nullptr: the usual header
        const char *arg;
        int resultado;
        const char *chamada;
    } casos[] = {
        {1, nullptr, "{}", 0, "TOPCASH_AberturaCaixa(\"345\",\"ANA\",0.00)=0"},
        {2, nullptr, "{}", 30327, nullptr},
        {1, "{\"NumPDV\":1,\"NomeOperador\":\"A\"}", "{}", 30325, nullptr},
        {1, "{\"NumPDV\":1,\"Operador\":-5}", "{}", 30326, nullptr},
        {2, "{\"NumPDV\":1,\"Operador\":-5,\"NomeOperador\":\"A\"}", "{\"ValorTotal\":1}", 0,
         "TOPCASH_FechamentoCaixa(\"-5\",\"A\",0.01)=0"},
        {5, nullptr, "{}", 30328, nullptr},
        {6, nullptr, "{\"Complemento\":\"X\"}", 30327, nullptr},
        {8, "{\"NumPDV\":1,\"NomeOperador\":\"A\"}", "{}", 30328, nullptr},
        {12, nullptr, "{}", 30329, nullptr},
        {12, nullptr, "{\"Codigo\":1}", 30330, nullptr},
        {14, nullptr, "{\"Codigo\":1}", 30331, nullptr},
        {15, nullptr, "{\"Codigo\":1}", 30331, nullptr},
        {13, nullptr, "{}", 30335, nullptr},
        {16, nullptr, "{\"Codigo\":1}", 30337, nullptr},
        {16, nullptr, "{\"Codigo\":1,\"Descricao\":\"D\"}", 30338, nullptr},
        {16, nullptr, "{\"Codigo\":1,\"Descricao\":\"D\",\"Quantidade\":\"2\"}", 30339, nullptr},
        {16, nullptr, "{\"Codigo\":1,\"Descricao\":\"D\",\"Quantidade\":\"2\",\"Unidade\":\"UN\"}", 30334, nullptr},
        {16, nullptr, "{\"Codigo\":1,\"Descricao\":\"D\",\"Quantidade\":\"2\",\"Unidade\":\"UN\",\"ValorUnitario\":5}",
         30327, nullptr},
        // Without entry mode and weighed flag the item goes with -1 and -1.
        {17, nullptr,
         "{\"Codigo\":1,\"Descricao\":\"D\",\"Quantidade\":\"2\",\"Unidade\":\"UN\",\"ValorUnitario\":5,"
         "\"ValorTotal\":\"1999\"}",
         0, "TOPCASH_InclusaoItem(\"1\",\"D\",2.00,\"UN\",0.05,19.99,-1,-1)=0"},
        {18, nullptr, "{\"Codigo\":1,\"Descricao\":\"D\",\"Unidade\":\"UN\",\"ValorUnitario\":5}", 30340, nullptr},
        {18, nullptr, "{\"Codigo\":1,\"Descricao\":\"D\",\"Unidade\":\"UN\",\"ValorUnitario\":5,\"ModoCodigo\":0}",
         30341, nullptr},
        {19, nullptr, "{\"Codigo\":1,\"Descricao\":\"D\",\"Unidade\":\"UN\"}", 30334, nullptr},
        {20, nullptr, "{\"Codigo\":1}", 30333, nullptr},
        {21, nullptr, "{}", 30342, nullptr},
        {21, nullptr, "{\"ClassePagto\":1}", 30326, nullptr},
        {22, nullptr, "{\"ClassePagto\":1,\"Descricao\":\"D\"}", 30326, nullptr},
        {26, nullptr, "{}", 30327, nullptr},
        {27, nullptr, "{}", 30329, nullptr},
        {28, nullptr, "{}", 30327, nullptr},
        // A total sent as a floating-point number is not found.
        {26, nullptr, "{\"ValorTotal\":19.99}", 30327, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.acao) + " " + c.arg);
        tc_.limpa_diario();
        // A row with a header of its own replaces the usual one entirely, so any field it leaves
        // out is missing.
        const std::string cab = c.cab != nullptr ? c.cab : perdas::cabecalho();
        EXPECT_EQ(perdas::acao(c.acao, cab, c.arg), c.resultado);
        if (c.chamada != nullptr)
            EXPECT_THAT(chamadas(), ElementsAre(c.chamada));
        else
            EXPECT_THAT(chamadas(), IsEmpty());
    }
    // The log is not cleared inside this test, so these checks search the lines of all rows.
    // Failing to read a text field logs "como texto", and failing to read a number logs "como
    // binario".
    EXPECT_THAT(log_topcash(),
                Contains("[ZTCASH] ztopcash_extrai_campo() ,falhou ao extrair ValorTotal do json como texto"));
    EXPECT_THAT(log_topcash(),
                Contains("[ZTCASH] ztopcash_extrai_campo() ,falhou ao extrair ClassePagto do json como binario"));
}

// The library never started: every action makes its 10 attempts, starting the library in each one that finds it
// not started, and gives up with 30316; the next action tries again.
TEST_F(TopCash, DezTentativasSemPartida) {
    // The simulated library exports a control function that sets what its start-up call returns.
    auto resposta = tc_.funcao<void (*)(int)>("resposta_inicializacao");
    ASSERT_NE(resposta, nullptr);
    // A start-up that returns 0 leaves the library not started.
    resposta(0);
    // The first action makes 10 readiness checks. The first check only leads to reading the
    // configuration, and each of the other nine calls the start-up. That is 9 calls in all.
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 30316);
    EXPECT_EQ(tc_.chamadas("TOPCASH_Inicializacao"), 9);
    // A return of 2 also counts as not started.
    resposta(2);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 30316);
    // The configuration is already read, so all 10 checks of the second action call the start-up:
    // 9 + 10 = 19.
    EXPECT_EQ(tc_.chamadas("TOPCASH_Inicializacao"), 19);
    // 10 readiness lines for each of the two actions.
    EXPECT_EQ(perdas::log_com("esta_pronta()=").size(), 20u);
    // Each of the 19 failed start-ups is logged with the same code, whether the library returned 0
    // or 2.
    EXPECT_EQ(perdas::log_com("ztopcash_inicializacao():r=30355").size(), 19u);
    EXPECT_EQ(tc_.chamadas("TOPCASH_AberturaGaveta"), 0);
    resposta(1);
    // With a return of 1, the third action's first check starts the library. One more start-up
    // call makes 20, and the action's own call follows.
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    EXPECT_EQ(tc_.chamadas("TOPCASH_Inicializacao"), 20);
    EXPECT_EQ(tc_.chamadas("TOPCASH_AberturaGaveta"), 1);
    // The simulated library's state after the successful start-up: the default server and checkout
    // 12.
    EXPECT_EQ(tc_.estado(), "iniciada=1 finalizada=0 endereco=127.0.0.1 porta=8090 caixa=12");
}

TEST_F(TopCash, SemCaixaNoCabecalho) {
    // A header without "NumPDV" makes the action fail with 30315 before any start-up is tried.
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, "{\"Operador\":1}", "{}"), 30315);
    EXPECT_THAT(log_topcash(),
                Contains("[ZTCASH] ztopcash_extrai_campo() ,falhou ao extrair NumPDV do json como binario"));
    // Not even the start-up call is made, so the journal stays empty.
    EXPECT_EQ(tc_.diario(), "");
}

// Each action writes its two objects, printed indented, to files named by the action and its type code; the
// same numbers overwrite them.
TEST_F(TopCash, ArquivosDosObjetos) {
    // Both actions use code 17 and type 5 and write to the same two files; the second argument
    // overwrites the first.
    EXPECT_EQ(acao(ZPPERDAS_ACAO_INCLUSAO_ITEM, "{\"Codigo\":1}", 5), 30337);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_INCLUSAO_ITEM, "{\"Codigo\":2}", 5), 30337);
    // Type -1 appears in the file names as "-1". The files are written even though the action
    // fails for lack of "NumPDV", so the dump comes before the fields are read.
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, "{\"X\":1}", "[]", -1), 30315);
    ZJSON *cab = perdas::json(perdas::cabecalho());
    // The header file is expected to hold exactly the text ZJSON_print makes with formatting on.
    // The printed text and the parsed object are released afterwards.
    char *texto = ZJSON_print(cab, 1);
    EXPECT_EQ(pvtest::conteudo("ztopcash_cab_17_5.json"), texto);
    ZJSON_free(texto);
    ZJSON_destroi(cab);
    // The indented shape ZJSON_print gives a one-field object, with a tab and a space before each
    // key.
    EXPECT_EQ(pvtest::conteudo("ztopcash_arg_17_5.json"), "{\n\t \"Codigo\": 2\n\t}");
    EXPECT_EQ(pvtest::conteudo("ztopcash_cab_23_-1.json"), "{\n\t \"X\": 1\n\t}");
    EXPECT_EQ(pvtest::conteudo("ztopcash_arg_23_-1.json"), "[]");
}

// The codes of registering or fetching each call's function, slot by slot (those of slots 2 and 3 are not in
// slot order); a registration that fails at the start-up's slot leaves the library not started.
TEST_F(TopCash, CodigosDaLigacaoPorSlot) {
    // Each row makes the binding fail at one slot and expects the action's code. The slot 0 row
    // returns 30316 and leaves the library not started, so the slot 2 row starts it. Each of the
    // later rows then fails at its own call's slot.
    const struct {
        int slot;
        unsigned acao;
        int codigo;
    } casos[] = {{0, ZPPERDAS_ACAO_ABERT_GAVETA, 30316},  {2, ZPPERDAS_ACAO_ABERT_CAIXA, 30350},
                 {3, ZPPERDAS_ACAO_FECHA_CAIXA, 30365},  {4, ZPPERDAS_ACAO_FUNDO_CAIXA, 30370},
                 {22, ZPPERDAS_ACAO_ACRESCIMO_ITEM, 30460}, {30, ZPPERDAS_ACAO_PESO_BALANCA, 30500}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.slot);
        // The failure setting is shared by all later loads and calls; it is set back to -1 after
        // each row so no row leaks into the next.
        perdas::falhas_da_ligacao().slot = c.slot;
        EXPECT_EQ(acao(c.acao), c.codigo);
        perdas::falhas_da_ligacao().slot = -1;
    }
    // The whole test makes one successful start-up, in the second row, and no action call at all.
    EXPECT_EQ(tc_.diario(), "TOPCASH_Inicializacao(\"127.0.0.1\",8090,12)=1\n");
}

// The same codes from builds of the library that lack the function of slot 2 or of slot 3.
void sem_uma_funcao(const char *variante, unsigned acao, unsigned outra, int codigo) {
    // Loads a build of the simulated library without one function, instead of using the fixture's
    // load.
    pvtest::Simulado tc = perdas::topcash(variante);
    ASSERT_TRUE(tc.carregado());
    perdas::configura("ZPPERD00.CFG", "TIPO01=4\n");
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    // The action whose function is missing fails with the same code as when that slot fails to
    // register.
    EXPECT_EQ(perdas::acao(acao, perdas::cabecalho(), kArgumento), codigo);
    // The other of the two actions still works, so a missing function affects only its own action.
    EXPECT_EQ(perdas::acao(outra, perdas::cabecalho(), kArgumento), 0);
    // Exactly one of the two calls reaches the library: the one made by the action that succeeded.
    EXPECT_EQ(tc.chamadas("TOPCASH_AberturaCaixa") + tc.chamadas("TOPCASH_FechamentoCaixa"), 1);
}

TEST(TopCashSemFuncao, Slot2) {
    sem_uma_funcao("cash_sem_2", ZPPERDAS_ACAO_ABERT_CAIXA, ZPPERDAS_ACAO_FECHA_CAIXA, 30350);
}

TEST(TopCashSemFuncao, Slot3) {
    sem_uma_funcao("cash_sem_3", ZPPERDAS_ACAO_FECHA_CAIXA, ZPPERDAS_ACAO_ABERT_CAIXA, 30365);
}

// Without the library the binding is still made (only registered); every start-up's fetch fails.
TEST(TopCashSemBiblioteca, DezTentativasEm30355) {
    // No simulated library is loaded in this test.
    perdas::configura("ZPPERD00.CFG", "TIPO01=4\n");
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    // As with a start-up that keeps failing, the action gives up with 30316 after its attempts.
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, perdas::cabecalho(), "{}"), 30316);
    // The first attempt reads the configuration, and each of the other nine fails to fetch the
    // start-up function with 30355.
    EXPECT_EQ(perdas::log_com("ztopcash_inicializacao():r=30355").size(), 9u);
    // No line names a fetched function, because no function was ever fetched.
    EXPECT_THAT(perdas::log_com("pf_topcash"), IsEmpty());
}

// The release finalises the library and drops the binding (a second one has nothing to release); the next
// action loads it again, reads the configuration and starts the library with the checkout number it read.
TEST_F(TopCash, LiberaECargaDeNovo) {
    // Starts the library and makes one action call before the release.
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    // The first release finalises the library (the journal shows "TOPCASH_Finalizacao()=1") and
    // returns 0.
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    // The second release also returns 0, but it logs 30305, having nothing to release.
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    // The first readiness check after the release gives 30310. The action then goes through 30312
    // and 30311, as a first action does, and starts the library again.
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    EXPECT_THAT(perdas::linhas(tc_.diario()),
                ElementsAre("TOPCASH_Inicializacao(\"127.0.0.1\",8090,12)=1", "TOPCASH_AberturaGaveta()=0",
                            "TOPCASH_Finalizacao()=1", "TOPCASH_Inicializacao(\"127.0.0.1\",8090,12)=1",
                            "TOPCASH_AberturaGaveta()=0"));
    EXPECT_THAT(perdas::log_com("libera"),
                ElementsAre("[ZTCASH] ZTOPCASH_libera():r=0", "[ZTCASH] ZTOPCASH_libera():r=30305"));
    EXPECT_THAT(perdas::log_com("finalizacao"), ElementsAre("[ZTCASH] ztopcash_finalizacao():r=0"));
    EXPECT_THAT(perdas::log_com("esta_pronta()="),
                ElementsAre("[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=30312",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=30311",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=0",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=30310",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=30312",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=30311",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=0"));
}

// A second start loads the binding again: the first one is closed, not lost (the sanitizer run shows a leak
// otherwise), and the next action starts the library again.
TEST_F(TopCash, IniciaDeNovoComABibliotecaPronta) {
    // Starts the library and makes one action call before the second start of the core.
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    // The second start loads the binding again, which logs a second "ZTOPCASH_carrega():r=0".
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    // The library is started again by this action, so the journal holds two start-up calls.
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    EXPECT_THAT(perdas::linhas(tc_.diario()),
                ElementsAre("TOPCASH_Inicializacao(\"127.0.0.1\",8090,12)=1", "TOPCASH_AberturaGaveta()=0",
                            "TOPCASH_Inicializacao(\"127.0.0.1\",8090,12)=1", "TOPCASH_AberturaGaveta()=0"));
    EXPECT_THAT(perdas::log_com("carrega"),
                ElementsAre("[ZTCASH] ZTOPCASH_carrega():r=0", "[ZTCASH] ZTOPCASH_carrega():r=0"));
}

// A finalisation the library refuses, or one it lacks, does not stop the release.
TEST_F(TopCash, FinalizacaoRecusada) {
    // Starts the library so that the release has something to finalise.
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    // Makes the library's finalisation report a refusal.
    tc_.funcao<void (*)(int)>("resposta_finalizacao")(0);
    // Makes the binding fail at slot 1 during the first release.
    perdas::falhas_da_ligacao().slot = 1;
    // The release returns 0 even though the finalisation failed.
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    perdas::falhas_da_ligacao().slot = -1;
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    // After a new start, the action works normally.
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    // The two releases log their finalisation results as 12 and then 30360, and both returned 0.
    EXPECT_THAT(perdas::log_com("finalizacao"), ElementsAre("[ZTCASH] ztopcash_finalizacao():r=12",
                                                            "[ZTCASH] ztopcash_finalizacao():r=30360"));
    // The library's finalisation function was reached only once across the two releases.
    EXPECT_EQ(tc_.chamadas("TOPCASH_Finalizacao"), 1);
}

}  // namespace
