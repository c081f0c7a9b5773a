// The AMQP client against a real broker: connecting, the exact body, time-outs, refusals, unbinding, and the
// amqp-tools on the other side.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <string>

#include "broker.h"
#include "pvamqp.h"

namespace {

class Cliente : public ::testing::Test {
protected:
    void SetUp() override {
        porta_ = broker::porta();
        ASSERT_NE(porta_, 0) << "the broker did not come up";
        ASSERT_EQ(ZRABBIT_cria(&h_), 0);
        ASSERT_EQ(ZRABBIT_conecta(h_, broker::kSeguranca_s, "127.0.0.1", porta_, "morvath", "plovken"), 0);
    }
    void TearDown() override {
        if (h_ != nullptr) ZRABBIT_desconecta(h_);
        ZRABBIT_destroi(&h_);
        EXPECT_EQ(h_, nullptr);
    }
    int porta_ = 0;
    ZRABBIT *h_ = nullptr;
};

TEST_F(Cliente, PublishedTextArrivesWithItsExactBody) {
    const std::string rota = broker::rota("corpo");
    ASSERT_EQ(ZRABBIT_cria_fila_msg(h_, "amq.direct", rota.c_str()), 0);
    const std::string texto = "{\"venda\":12,\"pre\xC3\xA7o\":\"9,90\"}";
    ASSERT_EQ(ZRABBIT_envia_msg(h_, "amq.direct", rota.c_str(), texto.c_str()), 0);
    char *buffer = nullptr;
    int tam = -1;
    ASSERT_EQ(ZRABBIT_recebe_msg(h_, broker::kSeguranca_s, &buffer, &tam), 0);
    EXPECT_EQ(tam, static_cast<int>(texto.size()));
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(tam) + 1), texto + std::string(1, '\0'));
    ZRABBIT_free(&buffer);
}

TEST_F(Cliente, IdleQueueTimesOutAndLeavesTheBuffer) {
    ASSERT_EQ(ZRABBIT_cria_fila_msg(h_, "amq.direct", broker::rota("ociosa").c_str()), 0);
    char *buffer = reinterpret_cast<char *>(0x10);
    int tam = 77;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(ZRABBIT_recebe_msg(h_, 1, &buffer, &tam), 29101);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
    EXPECT_GE(ms.count(), 900);
    EXPECT_EQ(buffer, reinterpret_cast<char *>(0x10));
    EXPECT_EQ(tam, 77);
}

TEST_F(Cliente, UnbindingStopsDeliveries) {
    const std::string rota = broker::rota("desvincula");
    EXPECT_EQ(ZRABBIT_desvincula_fila(h_, "amq.direct", rota.c_str()), 0);  // no queue yet: nothing to do
    ASSERT_EQ(ZRABBIT_cria_fila_msg(h_, "amq.direct", rota.c_str()), 0);
    ASSERT_EQ(ZRABBIT_desvincula_fila(h_, "amq.direct", rota.c_str()), 0);
    ASSERT_EQ(ZRABBIT_envia_msg(h_, "amq.direct", rota.c_str(), "perdida"), 0);
    char *buffer = nullptr;
    int tam = 0;
    EXPECT_EQ(ZRABBIT_recebe_msg(h_, 1, &buffer, &tam), 29101);
}

TEST_F(Cliente, ChannelClosedByTheBrokerIsAFailureNotAMessage) {
    ASSERT_EQ(ZRABBIT_cria_fila_msg(h_, "amq.direct", broker::rota("fechado").c_str()), 0);
    // Publishing to an exchange that does not exist makes the broker close the channel.
    ASSERT_EQ(ZRABBIT_envia_msg(h_, "nao.existe", "x", "y"), 0);
    char *buffer = nullptr;
    int tam = -1;
    EXPECT_EQ(ZRABBIT_recebe_msg(h_, broker::kSeguranca_s, &buffer, &tam), 29102);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(tam, -1);
}

TEST_F(Cliente, AmqpToolsOnTheOtherSide) {
    const std::string rota = broker::rota("ferramentas");
    ASSERT_EQ(ZRABBIT_cria_fila_msg(h_, "amq.direct", rota.c_str()), 0);
    const std::string url = "amqp://morvath:plovken@127.0.0.1:" + std::to_string(porta_);
    pvtest::Programa publica;
    ASSERT_TRUE(publica.inicia({"amqp-publish", "-u", url, "-e", "amq.direct", "-r", rota, "-b", "de fora"}));
    char *buffer = nullptr;
    int tam = 0;
    ASSERT_EQ(ZRABBIT_recebe_msg(h_, broker::kSeguranca_s, &buffer, &tam), 0);
    EXPECT_EQ(std::string(buffer), "de fora");
    ZRABBIT_free(&buffer);
    // And the other way: amqp-consume gets what we publish.
    pvtest::Programa consome;
    ASSERT_TRUE(consome.inicia({"amqp-consume", "-u", url, "-e", "amq.direct", "-r", rota + ".volta", "-c", "1", "cat"}));
    for (int i = 0; i < broker::kSeguranca_s * 10 && consome.saida().empty(); ++i) {
        ZRABBIT_envia_msg(h_, "amq.direct", (rota + ".volta").c_str(), "de dentro");
        for (int j = 0; j < 10 && !consome.terminou(); ++j) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(consome.saida(), "de dentro");
}

TEST(ClienteRecusado, WrongPasswordNoListenerAndNullHandle) {
    const int porta = broker::porta();
    ASSERT_NE(porta, 0);
    ZRABBIT *h = nullptr;
    ASSERT_EQ(ZRABBIT_cria(&h), 0);
    EXPECT_EQ(ZRABBIT_conecta(h, broker::kSeguranca_s, "127.0.0.1", porta, "morvath", "errada"), 29109);
    EXPECT_EQ(ZRABBIT_conecta(h, broker::kSeguranca_s, "127.0.0.1", pvtest::porta_livre(), "morvath", "plovken"), 29108);
    ZRABBIT_destroi(&h);
    EXPECT_EQ(ZRABBIT_conecta(nullptr, 1, "127.0.0.1", porta, "a", "b"), 29106);
    EXPECT_EQ(ZRABBIT_desconecta(nullptr), 29111);
}

}  // namespace
