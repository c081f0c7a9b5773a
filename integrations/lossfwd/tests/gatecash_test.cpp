// The GateCash back end through the exports, over the simulated plug-in: its start-up at the first action and
// the retry of a failed one, the binding's per-slot codes, builds lacking a function, the plug-in's results and
// the finalisation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "gcplug_sim.h"
#include "perdas_teste.h"
#include "pvdynlib.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GateCash : public ::testing::Test {
  protected:
    void SetUp() override {
        perdas::configura("ZPPERD00.CFG", "TIPO01=2\nOPCOES_LOG=3\n");
        perdas::configura("ZPPERD02.CFG", "Endereco = 10.0.0.5:7000\n");
        ASSERT_EQ(ZPPERDAS_inicia(), 0);
    }
    static int acao(unsigned codigo, const std::string &arg = "{}") {
        return perdas::acao(codigo, perdas::cabecalho(), arg);
    }
};

TEST_F(GateCash, IniciaNaPrimeiraAcaoQualquerQueSeja) {
    pvtest::Simulado gc = perdas::gatecash();
    ASSERT_TRUE(gc.carregado());
    EXPECT_EQ(acao(ZPPERDAS_ACAO_TIPO_CAIXA), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_TIPO_CAIXA), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_CAIXA), 0);
    EXPECT_EQ(gc.diario(), "GATECASH_InicializaEx(\".\",\"10.0.0.5:7000\",12)=0\n"
                           "GATECASH_AbrePdv(\"345-ANA\")=0\n");
    EXPECT_THAT(gc.estado(), ::testing::StartsWith("inicializado=1 caixa=12 endereco=10.0.0.5:7000 pdv=1"));
    EXPECT_THAT(perdas::log_com("GATECASH_"), ElementsAre("GATECASH_AbrePdv(345-ANA)=0."));
}

// Without the plug-in the binding is made, the start-up's fetch fails: 11, and the next action starts over
// with a binding of its own (the failed one is gone: the sanitizer run shows no leak).
TEST_F(GateCash, SemBibliotecaDa11ETentaDeNovo) {
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 11);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 11);
    EXPECT_THAT(perdas::log_com("GATECASH_InicializaEx"),
                ElementsAre("GATECASH_InicializaEx():r=1", "GATECASH_InicializaEx():r=1"));
    EXPECT_THAT(perdas::log_com("falhou ao ler"),
                ElementsAre("trata_e_envia_acao(2)=11, falhou ao ler configuracao.",
                            "trata_e_envia_acao(2)=11, falhou ao ler configuracao."));
    pvtest::Simulado gc = perdas::gatecash();
    ASSERT_TRUE(gc.carregado());
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    EXPECT_EQ(gc.diario(), "GATECASH_InicializaEx(\".\",\"10.0.0.5:7000\",12)=0\nGATECASH_Gaveta(1)=0\n");
}

TEST_F(GateCash, FalhasDaPartidaTentadasDeNovo) {
    pvtest::Simulado gc = perdas::gatecash();
    ASSERT_TRUE(gc.carregado());
    // No checkout number in the header.
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, "{\"Operador\":1}", "{}"), 5);
    // No "endereco", then no file.
    perdas::configura("ZPPERD02.CFG", "ENDERECOS=1\n");
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 9);
    std::remove("ZPPERD02.CFG");
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 9);
    EXPECT_THAT(gc.diario(), IsEmpty());
    // Refused by the plug-in.
    perdas::configura("ZPPERD02.CFG", "endereco=gc.loja\n");
    gc.falha("GATECASH_InicializaEx", 3, 1);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 11);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    EXPECT_EQ(gc.diario(), "GATECASH_InicializaEx(\".\",\"gc.loja\",12)=3\n"
                           "GATECASH_InicializaEx(\".\",\"gc.loja\",12)=0\n"
                           "GATECASH_Gaveta(1)=0\n");
    EXPECT_THAT(perdas::log_com("ZGCPLUG"),
                ElementsAre("ZGCPLUG_trata_e_envia_acao() ,falhou ao extrair NumPDV do cabecalho."));
    EXPECT_THAT(perdas::log_com("falhou ao ler"),
                ElementsAre("trata_e_envia_acao(2)=9, falhou ao ler configuracao.",
                            "trata_e_envia_acao(2)=9, falhou ao ler configuracao.",
                            "trata_e_envia_acao(2)=11, falhou ao ler configuracao."));
}

// The codes of the binding's failures: 39 without a binding, 40 when the library cannot be registered, 41 + slot
// for slots 0 to 18 and 50 + (slot - 19) for slots 19 to 26.
TEST_F(GateCash, CodigosDaLigacaoPorSlot) {
    pvtest::Simulado gc = perdas::gatecash();
    const struct {
        bool cria;
        bool biblioteca;
        int slot;
        int codigo;
    } casos[] = {{true, false, -1, 39}, {false, true, -1, 40}, {false, false, 0, 41},  {false, false, 1, 42},
                 {false, false, 18, 59}, {false, false, 19, 50}, {false, false, 20, 51}, {false, false, 26, 57}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        perdas::apaga_log();
        perdas::falhas_da_ligacao() = perdas::FalhasDaLigacao{c.cria, c.biblioteca, c.slot};
        EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 5);
        EXPECT_THAT(perdas::log_com("GCPlug"), ElementsAre("GCPlug_Inicializa():r=" + std::to_string(c.codigo)));
        EXPECT_THAT(perdas::log_com("ZGCPLUG"),
                    ElementsAre("ZGCPLUG_trata_e_envia_acao(), falha ao carregar biblioteca."));
    }
    perdas::falhas_da_ligacao() = perdas::FalhasDaLigacao{};
    EXPECT_THAT(gc.diario(), IsEmpty());
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
}

// A build lacking the function of slot 18 fails only the customer identification, with the fetch's code (then
// the failure the binding remembers); one lacking slot 19's, which is never called, changes nothing.
TEST_F(GateCash, ConstrucoesSemUmaFuncao) {
    pvtest::Simulado gc = perdas::gatecash("gcplug_sem_18");
    ASSERT_TRUE(gc.carregado());
    EXPECT_EQ(acao(ZPPERDAS_ACAO_IDENT_CLIENTE, "{\"Codigo\":123}"), VARIASLB_SIMBOLO_AUSENTE);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_IDENT_CLIENTE, "{\"Codigo\":123}"), VARIASLB_FALHA_ANTERIOR);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    EXPECT_THAT(perdas::log_com("InformaCliente"),
                ElementsAre("GATECASH_InformaCliente():r=2", "GATECASH_InformaCliente(123)=2.",
                            "GATECASH_InformaCliente():r=17", "GATECASH_InformaCliente(123)=17."));
    EXPECT_EQ(gc.chamadas("GATECASH_Gaveta"), 1);
}

TEST_F(GateCash, ConstrucaoSemOSlot19) {
    pvtest::Simulado gc = perdas::gatecash("gcplug_sem_19");
    ASSERT_TRUE(gc.carregado());
    EXPECT_EQ(acao(ZPPERDAS_ACAO_IDENT_CLIENTE, "{\"Codigo\":123}"), 0);
    EXPECT_EQ(gc.diario(),
              "GATECASH_InicializaEx(\".\",\"10.0.0.5:7000\",12)=0\nGATECASH_InformaCliente(\"123\")=0\n");
}

// The plug-in's answer is the action's result; unmapped actions call nothing.
TEST_F(GateCash, ResultadosDoPlugin) {
    pvtest::Simulado gc = perdas::gatecash();
    EXPECT_EQ(acao(ZPPERDAS_ACAO_CANC_ITEM, "{\"PosItem\":0}"), GCSIM_SEM_ITEM);
    gc.falha("GATECASH_Gaveta", 77, 1);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 77);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ITEM_NAO_CADAST), 6);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_IDENT_VENDEDOR), 0);
    EXPECT_EQ(acao(40), 6);
    EXPECT_EQ(gc.chamadas("GATECASH_Gaveta"), 2);
    EXPECT_THAT(perdas::log_com("GATECASH_Gaveta"), ElementsAre("GATECASH_Gaveta(1)=77.", "GATECASH_Gaveta(1)=0."));
}

TEST_F(GateCash, FinalizaAoTerminarEPartidaDeNovoDepois) {
    pvtest::Simulado gc = perdas::gatecash();
    EXPECT_EQ(acao(ZPPERDAS_ACAO_FECHA_CAIXA), 0);
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_FECHA_CAIXA), 0);
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    // Never started again since: nothing to finalise.
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    EXPECT_EQ(gc.diario(), "GATECASH_InicializaEx(\".\",\"10.0.0.5:7000\",12)=0\n"
                           "GATECASH_FechaPdv()=0\n"
                           "GATECASH_Finaliza()=0\n"
                           "GATECASH_InicializaEx(\".\",\"10.0.0.5:7000\",12)=0\n"
                           "GATECASH_FechaPdv()=0\n"
                           "GATECASH_Finaliza()=0\n");
    EXPECT_THAT(perdas::log_com("Finaliza"),
                ElementsAre("ZGCPLUG_Finaliza()=0", "ZGCPLUG_Finaliza()=0.", "ZGCPLUG_Finaliza()=0",
                            "ZGCPLUG_Finaliza()=0.", "ZGCPLUG_Finaliza()=0."));
}

}  // namespace
