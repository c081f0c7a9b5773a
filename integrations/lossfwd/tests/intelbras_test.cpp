// The Intelbras back end through the exports, against a TCP receiver on loopback: the link text, one message
// per action followed by the separator on one connection from the configured local address and port, the
// configuration's codes, and the failures that close the link until the next message opens it again.
#include <dlfcn.h>
#include <sys/socket.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "perdas_teste.h"
#include "pvtest_receptores.h"

namespace {

// The send buffer that a connection of the program gets when it is not 0: loopback's large segments otherwise let
// the system queue megabytes for a receiver that stopped reading.
std::atomic<int> g_buffer_de_envio{0};

}  // namespace

extern "C" int connect(int fd, const sockaddr *endereco, socklen_t tamanho) noexcept {
    using Connect = int (*)(int, const sockaddr *, socklen_t);
    static const Connect original = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    const int buffer = g_buffer_de_envio;
    if (buffer > 0) setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    return original(fd, endereco, tamanho);
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char *kRemoto = "127.0.42.1";
constexpr const char *kLocal = "127.0.42.2";

class Intelbras : public ::testing::Test {
  protected:
    void SetUp() override {
        perdas::configura("ZPPERD00.CFG", "TIPO01=3\nOPCOES_LOG=2\n");
        ASSERT_EQ(ZPPERDAS_inicia(), 0);
        ASSERT_GT(receptor_.porta(), 0);
        ASSERT_GT(porta_local_, 0);
    }
    std::string link(char separador = '|') const {
        const std::string s(1, separador);
        return s + kRemoto + s + std::to_string(receptor_.porta()) + s + kLocal + s + std::to_string(porta_local_);
    }
    static int acao(unsigned codigo, const std::string &arg = "{}") {
        return perdas::acao(codigo, perdas::cabecalho(), arg);
    }

    pvtest::ReceptorTcp receptor_{kRemoto, 2048};
    int porta_local_ = pvtest::porta_livre_em(kLocal);
};

TEST_F(Intelbras, MensagensComSeparadorNumaConexaoDoEnderecoLocal) {
    EXPECT_EQ(ZPPERDAS_salva_configuracao(link(';').c_str()), 1);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_IDENT_CLIENTE, "{\"Codigo\":123}"), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_CANC_ITEM, "{\"PosItem\":3}"), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_TIPO_OPERACAO), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_DESC_CUPOM, "{\"ValorTotal\":\"1500\"}"), 0);
    ASSERT_TRUE(receptor_.aceita());
    EXPECT_EQ(receptor_.origem(), std::string(kLocal) + ":" + std::to_string(porta_local_));
    const std::string esperado = "Cliente :123 ;CancelaItem: 00004;DiferencaCupom: -15.00;";
    EXPECT_EQ(receptor_.le(esperado.size()), esperado);
    // The end sends "Finaliza" on the same connection and closes it.
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    EXPECT_EQ(receptor_.le(esperado.size() + 9), esperado + "Finaliza;");
    receptor_.le(esperado.size() + 10);
    EXPECT_TRUE(receptor_.terminou());
    EXPECT_FALSE(receptor_.conexao_pendente());
    const std::string portas = std::to_string(receptor_.porta()) + "; local 127.0.42.2:" + std::to_string(porta_local_);
    EXPECT_THAT(perdas::log(),
                ElementsAre("ZINTBL_salva_configuracao(" + link(';') + ")...",
                            "Intelbras: [;] remoto 127.0.42.1:" + portas, "ZINTELBRAS_InformaCliente():r=0",
                            "ZINTELBRAS_InformaCliente(123)=0.", "ZINTELBRAS_CancelaItem():r=0",
                            "ZINTELBRAS_CancelaItem(4)=0.", "ZINTELBRAS_DiferencaCupom():r=0",
                            "ZINTELBRAS_DiferencaCupom(-15.00)=0.", "ZINTBL_finaliza()=0"));
}

// After the end and a new start, the link is opened anew to the receiver now configured; the old one hears no
// more.
TEST_F(Intelbras, NovoInicioAbreOLinkDoNovoReceptor) {
    ZPPERDAS_salva_configuracao(link().c_str());
    EXPECT_EQ(acao(ZPPERDAS_ACAO_FECHA_CUPOM), 0);
    ASSERT_TRUE(receptor_.aceita());
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    EXPECT_EQ(receptor_.le(24), "FechaDocumento|Finaliza|");

    pvtest::ReceptorTcp outro("127.0.42.4");
    ASSERT_GT(outro.porta(), 0);
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    const std::string texto = "|127.0.42.4|" + std::to_string(outro.porta()) + "|" + kLocal + "|" +
                              std::to_string(porta_local_);
    EXPECT_EQ(ZPPERDAS_salva_configuracao(texto.c_str()), 1);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_CANC_CUPOM), 0);
    ASSERT_TRUE(outro.aceita());
    EXPECT_EQ(outro.le(13), "CancelaCupom|");
    EXPECT_EQ(receptor_.le(25), "FechaDocumento|Finaliza|");
    EXPECT_TRUE(receptor_.terminou());
    EXPECT_EQ(receptor_.conexoes(), 1);
}

// The link's configuration line is written whatever the option bits; a start after it empties the link again.
TEST_F(Intelbras, IniciaDepoisDaConfiguracaoDeixaOLinkVazio) {
    perdas::configura("ZPPERD00.CFG", "TIPO01=3\nOPCOES_LOG=0\n");
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    EXPECT_EQ(ZPPERDAS_salva_configuracao(link().c_str()), 1);
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 14);
    EXPECT_FALSE(receptor_.conexao_pendente(50));
    EXPECT_THAT(perdas::log(), ElementsAre(::testing::StartsWith("Intelbras: [|] remoto 127.0.42.1:")));
}

TEST_F(Intelbras, CodigosDaConfiguracao) {
    const std::string r = std::to_string(receptor_.porta());
    const std::string l = std::to_string(porta_local_);
    const struct {
        std::string texto;
        int resultado;
        const char *linha;  // the link's failure line, when it has one
    } casos[] = {
        {"", 14, nullptr},
        {"|127.0.42.1|" + r + "||" + l, 14, nullptr},
        {"|127.0.42.1|" + r + "|127.0.42.2|0", 15, nullptr},
        {"||" + r + "|127.0.42.2|" + l, 14, nullptr},
        {"|127.0.42.1|x|127.0.42.2|" + l, 15, nullptr},
        {"|receptor|" + r + "|127.0.42.2|" + l, 14, "INTBL_Envia() inet_addr "},
        // Nothing listens there: refused.
        {"|127.0.42.3|" + r + "|127.0.42.2|" + l, 11, "INTBL_Envia() conecta_outro_lado res=11"},
        // The local address cannot be bound.
        {"|127.0.42.1|" + r + "|10.255.255.1|" + l, 11, "INTBL_Envia() conecta_outro_lado res=11"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        perdas::apaga_log();
        ZPPERDAS_salva_configuracao(c.texto.c_str());
        EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), c.resultado);
        const auto falhas = perdas::log_com("INTBL_Envia");
        if (c.linha != nullptr)
            EXPECT_THAT(falhas, ElementsAre(c.linha));
        else
            EXPECT_THAT(falhas, IsEmpty());
        const std::string linha = "ZINTELBRAS_Gaveta(1)=" + std::to_string(c.resultado) + ".";
        EXPECT_THAT(perdas::log_com("ZINTELBRAS_Gaveta(1)"), ElementsAre(linha));
    }
    EXPECT_FALSE(receptor_.conexao_pendente(50));
}

TEST_F(Intelbras, AcoesSemMensagem) {
    ZPPERDAS_salva_configuracao(link().c_str());
    EXPECT_EQ(acao(ZPPERDAS_ACAO_TIPO_CAIXA), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_IDENT_VENDEDOR), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_LIBERAR_PGTO), 0);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_SUBTOTAL), 6);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_NENHUMA), 6);
    EXPECT_FALSE(receptor_.conexao_pendente(50));
}

// A receiver that stops reading: once its window and the sender's buffer are full, the message's 5 seconds (on
// a clock that runs fast) pass and the action gives 13; the link is closed, and the next message opens a new
// connection from the same local port.
TEST_F(Intelbras, ReceptorQueParaDeLerDa13EReconecta) {
    g_buffer_de_envio = 4096;
    ZPPERDAS_salva_configuracao(link().c_str());
    const std::string item = "{\"PosItem\":0,\"Codigo\":\"7891234567890\",\"Descricao\":\"" + std::string(99, 'D') +
                             "\",\"Quantidade\":\"1\",\"ValorUnitario\":\"100\"}";
    int r = 0;
    int enviadas = 0;
    {
        pvtest::RelogioCorrendo relogio;
        while (r == 0 && enviadas < 20000) {
            r = acao(ZPPERDAS_ACAO_INCLUSAO_ITEM, item);
            ++enviadas;
        }
    }
    EXPECT_EQ(r, 13);
    EXPECT_GT(enviadas, 1);
    EXPECT_LT(enviadas, 500);
    EXPECT_THAT(perdas::log_com("envia_bloco"),
                ElementsAre("envia_bloco(): timeout", "INTBL_Envia():envia_bloco()=13."));
    // The receiver drops the connection it stopped reading; the next message comes on a new one.
    ASSERT_TRUE(receptor_.aceita());
    const std::string origem = receptor_.origem();
    receptor_.fecha_conexao();
    EXPECT_EQ(acao(ZPPERDAS_ACAO_ABERT_GAVETA), 0);
    ASSERT_TRUE(receptor_.aceita());
    EXPECT_EQ(receptor_.origem(), origem);
    EXPECT_EQ(receptor_.le(17), "Gaveta aberta: 1|");
    EXPECT_EQ(receptor_.conexoes(), 2);
}

// A receiver that closes mid-stream: a later message fails with 12 and the one after it reconnects.
TEST_F(Intelbras, ReceptorQueFechaDa12EReconecta) {
    ZPPERDAS_salva_configuracao(link().c_str());
    EXPECT_EQ(acao(ZPPERDAS_ACAO_FECHA_CUPOM), 0);
    ASSERT_TRUE(receptor_.aceita());
    EXPECT_EQ(receptor_.le(15), "FechaDocumento|");
    receptor_.fecha_conexao();
    int r = 0;
    for (int i = 0; i < 5 && r == 0; ++i) r = acao(ZPPERDAS_ACAO_FECHA_CUPOM);
    EXPECT_EQ(r, 12);
    EXPECT_EQ(acao(ZPPERDAS_ACAO_CANC_CUPOM), 0);
    ASSERT_TRUE(receptor_.aceita());
    EXPECT_EQ(receptor_.le(13), "CancelaCupom|");
}

}  // namespace
