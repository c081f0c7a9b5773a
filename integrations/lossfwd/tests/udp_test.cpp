// The UDP back end through the exports: one datagram of 140 characters per action to the address of
// "ZPPERD01.CFG", received on loopback; the configuration's failures and its retry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "perdas_teste.h"
#include "pvtest_receptores.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char *kIp = "127.0.41.1";

class Udp : public ::testing::Test {
  protected:
    void SetUp() override {
        perdas::configura("ZPPERD00.CFG", "TIPO01=1\nOPCOES_LOG=2\n");
        ASSERT_EQ(ZPPERDAS_inicia(), 0);
    }
    void destino(const std::string &porta) {
        perdas::configura("ZPPERD01.CFG", std::string("ENDERECO = ") + kIp + "\nPorta=" + porta + "\n");
    }
    pvtest::ReceptorUdp receptor{kIp};
};

TEST_F(Udp, UmDatagramaPorAcao) {
    destino(std::to_string(receptor.porta()));
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_CAIXA, perdas::cabecalho(),
                           "{\"ValorTotal\":\"15000\",\"Complemento\":\"ABERTURA\"}"),
              0);
    const std::string esperado = "000012" "001001" "0000000000345" "ANA" + std::string(22, ' ') + "00000000" "  "
                                 "0000000000" "0000015000" "0000000000123" "   " "ABERTURA" + std::string(36, ' ');
    ASSERT_EQ(esperado.size(), 140u);
    EXPECT_THAT(receptor.datagramas(), ElementsAre(esperado));
    const std::string porta = std::to_string(receptor.porta());
    EXPECT_THAT(perdas::log(),
                ElementsAre("trata_e_envia_acao(1)...",
                            "trata_e_envia_acao(1):UDP[127.0.41.1:" + porta + "," + esperado + ",140]r=0.",
                            "trata_e_envia_acao(1)=0."));
}

TEST_F(Udp, AcoesSemRegistroNadaEnviam) {
    destino(std::to_string(receptor.porta()));
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_NENHUMA, perdas::cabecalho(), "{}"), 6);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_DEPTO_ITEM, perdas::cabecalho(), "{}"), 6);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_PAGAMENTO, perdas::cabecalho(), "{}"), 6);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_PAGAMENTO, perdas::cabecalho(), "{\"ClassePagto\":14}"), 7);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ITEM_NAO_CADAST, perdas::cabecalho(), "{}"), 7);
    EXPECT_EQ(perdas::acao(99, perdas::cabecalho(), "{}"), 7);
    EXPECT_THAT(receptor.datagramas(50), IsEmpty());
    EXPECT_THAT(perdas::log_com("UDP["), IsEmpty());
}

// A port that is not all digits fails every action, until the file is mended.
TEST_F(Udp, PortaInvalidaAteOArquivoSerCorrigido) {
    destino("80a");
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, perdas::cabecalho(), "{}"), 5);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, perdas::cabecalho(), "{}"), 5);
    destino(std::to_string(receptor.porta()));
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, perdas::cabecalho(), "{}", 2), 0);
    const auto datagramas = receptor.datagramas();
    ASSERT_EQ(datagramas.size(), 1u);
    EXPECT_EQ(datagramas[0].substr(0, 25), "0000120050010000000000002");
    EXPECT_THAT(perdas::log_com("falhou"),
                ElementsAre("trata_e_envia_acao(1)=5, falhou ao ler configuracao.",
                            "trata_e_envia_acao(1)=5, falhou ao ler configuracao."));
}

TEST_F(Udp, ConfiguracoesRecusadas) {
    const struct {
        const char *arquivo;  // nullptr: no file
        int resultado;
    } casos[] = {
        {nullptr, 5},
        {"porta=9000\n", 5},
        {"endereco=\nporta=9000\n", 5},
        {"endereco=127.000.000.001.000000000000000000000001\n", 5},  // 40 characters
        {"endereco=127.0.41.1\nporta=\n", 5},
        {"endereco=127.0.41.1\nporta=-1\n", 5},
        // Taken (and kept: this row comes last), but not an address: the send fails.
        {"endereco=maquina\nporta=9000\n", 12},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.arquivo != nullptr ? c.arquivo : "(none)");
        std::remove("ZPPERD01.CFG");
        if (c.arquivo != nullptr) perdas::configura("ZPPERD01.CFG", c.arquivo);
        EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, perdas::cabecalho(), "{}"), c.resultado);
    }
}

// The file is read once: after a success, a change of it changes nothing in the process (the end of the core
// does not touch this back end); the default port is 8090.
TEST_F(Udp, ConfiguracaoLidaUmaVez) {
    destino(std::to_string(receptor.porta()));
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, perdas::cabecalho(), "{}"), 0);
    perdas::configura("ZPPERD01.CFG", "endereco=127.0.41.2\n");
    ZPPERDAS_termina();
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, perdas::cabecalho(), "{}"), 0);
    EXPECT_EQ(receptor.datagramas().size(), 2u);
}

TEST(UdpPadrao, PortaPadrao8090) {
    pvtest::ReceptorUdp receptor("127.0.41.3");
    perdas::configura("ZPPERD00.CFG", "TIPO01=1\nOPCOES_LOG=2\n");
    perdas::configura("ZPPERD01.CFG", "endereco=127.0.41.3\n");
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, perdas::cabecalho(), "{}"), 0);
    EXPECT_THAT(perdas::log_com("UDP["),
                ElementsAre(::testing::StartsWith("trata_e_envia_acao(1):UDP[127.0.41.3:8090,")));
}

}  // namespace
