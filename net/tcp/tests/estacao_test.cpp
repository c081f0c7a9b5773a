// The station layer: ports from station numbers, the address sources, the header of every message and the
// checks on it. Each process works on a loopback subnet 127.a.b.0 of its own, so that fixed ports do not
// meet those of a test running at the same time.
#include "tcp_teste.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace {

using pvtest::para_hex;
using tcpteste::pede;

// Evaluated once at static initialization; every test below that talks to the scripted peer
// through pede asserts it first.
const bool par_pronto = pvtest::ParTcp::global().ativo();

// Maps the process id to a loopback subnet whose two middle octets lie in 1..250: pid 12345 gives
// 12345 / 250 = 49, so 50, and 12345 % 250 + 1 = 96, so "127.50.96.".
std::string subrede() {
    const int pid = static_cast<int>(getpid());
    return "127." + std::to_string(1 + pid / 250 % 250) + "." + std::to_string(1 + pid % 250) + ".";
}

std::string ip(int estacao) { return subrede() + std::to_string(estacao); }

std::string descreve(const void *endereco) {
    char t[ZSQT_TAM_TEXTO];
    return ZSQT_descreve_endereco(t, endereco);
}

// The 8-byte header as hexadecimal.
std::string cabecalho(int porta, const std::string &nome, int estacao) {
    // The port goes low byte first (27000 = 0x6978 gives 78 69), then the five characters of the
    // subnet name and the station byte, 8 bytes in all.
    const uint8_t p[2] = {static_cast<uint8_t>(porta & 0xFF), static_cast<uint8_t>(porta >> 8)};
    const uint8_t e = static_cast<uint8_t>(estacao);
    return para_hex(p, 2) + para_hex(nome) + para_hex(&e, 1);
}

TEST(Estacao, PortsOfTheStationAndOfItsOutgoingSessions) {
    ASSERT_TRUE(par_pronto);
    const std::string eu = ip(3);
    // As station 3 the engine listens on 27003 and sends from 27003 + 256 * k for k = 1..4, so all
    // five must be free.
    for (const int p : {27003, 27259, 27515, 27771, 28027}) {
        if (!pvtest::pode_usar(eu.c_str(), p)) GTEST_SKIP() << eu << ":" << p << " is in use";
    }
    for (const int s : {7, 8, 9}) {
        if (!pvtest::pode_usar(ip(s).c_str(), 27000 + s)) GTEST_SKIP() << ip(s) << " is in use";
        ASSERT_EQ(pede("escuta l" + std::to_string(s) + " " + ip(s) + " " + std::to_string(27000 + s)).substr(0, 2),
                  "OK");
    }
    // A base ending in .0 makes station s resolve to the subnet's address .s at port 27000 + s,
    // where the peer listeners wait.
    tcpteste::grava("ZTCP.CFG", "MEUIP=" + eu + " PZ.PORT=27000\nPZ.IPBASE=" + subrede() + "0\n");
    ZTCPZ_endlocal = 3;
    ASSERT_EQ(ZTCPZ_instala(), 0);
    EXPECT_EQ(ZTCPZ_pega_port_inicial(), 27000);
    // The local station address starts at 27000 + 3 + 256, and each change of address moves it by
    // another 256.
    EXPECT_EQ(ZSQT_extrai_port(LZTCPd.end_local_estacao), 27259);
    ZTCPZ_muda_endereco(3);
    EXPECT_EQ(ZSQT_extrai_port(LZTCPd.end_local_estacao), 27515);
    ZTCPZ_reset();
    ASSERT_TRUE(tcpteste::escuta_pronta(0));
    EXPECT_EQ(pede("conecta x " + eu + " 27003"), "OK");
    pede("fecha x");

    // Each new outgoing session takes the next port of the family, wrapping from 28027 back to
    // 27259.
    const int esperadas[] = {27771, 28027, 27259};
    for (int s = 7; s <= 9; ++s) {
        SCOPED_TRACE(s);
        const int id = ZTCPZ_dispara(s, "oi", 2);
        ASSERT_NE(id, 0);
        const std::string a = pede("aceita a" + std::to_string(s) + " l" + std::to_string(s) + " " + pvtest::seguranca());
        EXPECT_EQ(pvtest::campo(a, "ip"), eu);
        EXPECT_EQ(pvtest::campo(a, "porta"), std::to_string(esperadas[s - 7]));
        // The 3-byte prefix holds the length low byte first: 0x000a = 10, the 8-byte header plus
        // "oi", so the peer reads 3 + 10 = 13 bytes.
        EXPECT_EQ(pede("recebe a" + std::to_string(s) + " 13 " + pvtest::seguranca()),
                  "OK hex=cf0a00" + cabecalho(27000, "ZNETB", 3) + para_hex("oi") + " fechou=0");
        ASSERT_TRUE(tcpteste::bombeia_ate([&] { return ZTCPZ_verif(0, id) != ZTCP_VERIF_EM_CURSO; }));
        // Asking with 1 reports the delivery and releases the entry, so the identifier is unknown
        // right after.
        EXPECT_EQ(ZTCPZ_verif(1, id), ZTCP_VERIF_ENTREGUE);
        EXPECT_EQ(ZTCPZ_verif(0, id), ZTCP_VERIF_NENHUMA);
    }
    // A second message to station 7 goes over the session already open.
    const int id = ZTCPZ_dispara(7, "de novo", 7);
    ASSERT_NE(id, 0);
    EXPECT_EQ(pede("recebe a7 18 " + pvtest::seguranca()), "OK hex=cf0f00" + cabecalho(27000, "ZNETB", 3) + para_hex("de novo") + " fechou=0");
    ZTCPZ_para();
    EXPECT_EQ(ZTCPZ_dispara(7, "x", 1), 0);
    EXPECT_EQ(pede("fechou a7 " + pvtest::seguranca()).substr(0, 11), "OK fechou=1");
    ZTCP_desinstala();
}

TEST(Estacao, SubnetNames) {
    struct Caso {
        const char *token;  // null: the subnet set directly to "A B C"
        const char *subrede;
    } casos[] = {
        {"PZ.SUBREDE=loja", "LOJA_"},
        {"pz.subrede=Filial9", "FILIA"},
        {"PZ.SUBREDE=", "_____"},
        {nullptr, "ZNETB"},
    };
    // The cases share one configuration and run in order: the name is upper-cased and cut or
    // padded with '_' to five characters, a name with spaces comes back as the default ZNETB, and
    // ZNETB_subrede follows the configured field.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.subrede);
        if (c.token != nullptr) {
            EXPECT_EQ(ZTCP_tratou_argumento(c.token), 1);
        } else {
            // Only five bytes are copied, with no terminator; the field is compared as five
            // characters.
            std::memcpy(ZTCPZ_cfg.subrede, "A B C", 5);
        }
        ZTCPZ_ajusta_configuracao();
        EXPECT_EQ(std::string(ZTCPZ_cfg.subrede, 5), c.subrede);
        EXPECT_STREQ(ZNETB_subrede, c.subrede);
    }
}

TEST(Estacao, AddressesFromTheBaseTheFixedKeysAndNowhereElse) {
    tcpteste::grava("ZTCP.CFG", "PZ.PORT=27000 PZ.IPBASE=10.0.0.100\nPZ.005=192.168.1.9\n");
    ASSERT_EQ(ZTCPZ_instala(), 0);
    uint8_t e[ZSQT_TAM_ENDER];
    ASSERT_EQ(ZTCPZ_resolve_endereco(200, e), 0);
    EXPECT_EQ(descreve(e), "10.0.0.44:27200");
    ASSERT_EQ(ZTCPZ_resolve_endereco(5, e), 0);
    EXPECT_EQ(descreve(e), "192.168.1.9:27005");
    // Permanent: the clock does not age it.
    tcpteste::avanca_relogio(100000);
    ASSERT_EQ(ZTCPZ_resolve_endereco(5, e), 0);
    EXPECT_EQ(descreve(e), "192.168.1.9:27005");
    ZTCP_desinstala();

    std::remove("faketime.rc");
    // Key 261 names station 5, as 261 mod 256 = 5; the port is still 27005 without PZ.PORT, and
    // with no PZ.IPBASE station 6 has no source.
    tcpteste::grava("ZTCP.CFG", "PZ.261=192.168.1.10\n");
    ASSERT_EQ(ZTCPZ_instala(), 0);
    ASSERT_EQ(ZTCPZ_resolve_endereco(5, e), 0);
    EXPECT_EQ(descreve(e), "192.168.1.10:27005");
    EXPECT_EQ(ZTCPZ_resolve_endereco(6, e), ZTCPZ_ESTACAO_DESCONHECIDA);
    // A learned address is valid for PZ.EXPIRANOME seconds.
    ASSERT_EQ(ZSQT_inet_addr(e, "192.168.1.11", 27006 + 3 * 256), 0);
    ZTCPZ_guarda_endereco_resolvido(e, 0);
    ASSERT_EQ(ZTCPZ_resolve_endereco(6, e), 0);
    EXPECT_EQ(descreve(e), "192.168.1.11:27006");
    tcpteste::avanca_relogio(3601);
    EXPECT_EQ(ZTCPZ_resolve_endereco(6, e), ZTCPZ_ESTACAO_DESCONHECIDA);
    ZTCP_desinstala();
}

class Recepcao : public ::testing::Test {
protected:
    // Each test runs as station 1 with base port 27000, so the peer connects to the station
    // listener on 27001.
    void SetUp() override {
        ASSERT_TRUE(par_pronto);
        porta_ = 27000;
        if (!pvtest::pode_usar(ip(1).c_str(), porta_ + 1)) GTEST_SKIP() << ip(1) << " is in use";
        tcpteste::grava("ZTCP.CFG", "MEUIP=" + ip(1) + " PZ.PORT=" + std::to_string(porta_) + "\n");
        ZTCPZ_endlocal = 1;
        ASSERT_EQ(ZTCPZ_instala(), 0);
        ZTCPZ_reset();
        ASSERT_TRUE(tcpteste::escuta_pronta(0));
    }
    void TearDown() override { ZTCP_desinstala(); }

    // The peer as station 5, connected to us from its station port.
    void conecta_como(int estacao, int rotacao = 0) {
        // The source port is the station port rotated 1 + rotacao times: station 5 with rotation 0
        // comes from 27000 + 5 + 256 = 27261, with rotation 2 from 27773.
        ASSERT_EQ(pede("conecta p " + ip(1) + " " + std::to_string(porta_ + 1) + " " + ip(estacao) + " " +
                       std::to_string(porta_ + estacao + 256 * (1 + rotacao))),
                  "OK");
    }

    int porta_ = 0;
};

TEST_F(Recepcao, AMessageOfTwentyBytesGivesTwelveAndTheSender) {
    conecta_como(5);
    const std::string dados = "doze bytes!!";
    // 0x14 = 20: the 8-byte header and 12 bytes of data.
    ASSERT_EQ(pede("envia p cf1400" + cabecalho(porta_, "ZNETB", 5) + para_hex(dados)), "OK");
    ASSERT_TRUE(tcpteste::bombeia_ate([] { return ZTCPZ_semaf() == 0; }));
    char buffer[64] = {};
    uint16_t de = 0;
    // With 0 the message is only read, giving the body length and the sender; the call with 1
    // removes it, after which the queue is empty.
    EXPECT_EQ(ZTCPZ_le_mensagem_recebida(&de, buffer, 0), 12);
    EXPECT_EQ(de, 5);
    EXPECT_EQ(std::string(buffer, 12), dados);
    EXPECT_EQ(ZTCPZ_le_mensagem_recebida(nullptr, nullptr, 1), 12);
    EXPECT_EQ(ZTCPZ_semaf(), -1);
    EXPECT_EQ(ZTCPZ_le_mensagem_recebida(&de, buffer, 1), 0);
    // The sender's address was learned, with its station port.
    uint8_t e[ZSQT_TAM_ENDER];
    ASSERT_EQ(ZTCPZ_resolve_endereco(5, e), 0);
    EXPECT_EQ(descreve(e), ip(5) + ":" + std::to_string(porta_ + 5));
}

TEST_F(Recepcao, AHeaderOnlyMessageIsDropped) {
    conecta_como(5, 2);
    ASSERT_EQ(pede("envia p cf0800" + cabecalho(porta_, "ZNETB", 5)), "OK");
    ASSERT_TRUE(tcpteste::bombeia_ate([] { return ZTCP_rx_com_mensagem(0) == 1; }));
    // The header-only message reaches the queue but reads as 0 bytes and is removed by that read.
    EXPECT_EQ(ZTCPZ_le_mensagem_recebida(nullptr, nullptr, 1), 0);
    EXPECT_EQ(ZTCP_rx_com_mensagem(0), 0);
}

TEST_F(Recepcao, AFrameOfAnotherNetworkOrSenderDisconnects) {
    struct Caso {
        const char *nome;
        std::string cabecalho;
    } casos[] = {
        {"another subnet", cabecalho(porta_, "OUTRA", 5)},
        {"another base port", cabecalho(porta_ + 1, "ZNETB", 5)},
        {"a station that is not the sender's", cabecalho(porta_, "ZNETB", 6)},
    };
    // Each case breaks one header field; the engine closes the connection and queues nothing, and
    // closing p lets the next case reuse the name.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        conecta_como(5);
        ASSERT_EQ(pede("envia p cf0a00" + c.cabecalho + para_hex("zz")), "OK");
        EXPECT_EQ(pede("fechou p " + pvtest::seguranca()).substr(0, 11), "OK fechou=1");
        EXPECT_EQ(ZTCPZ_semaf(), -1);
        pede("fecha p");
    }
}

TEST_F(Recepcao, TooLongAMessageIsNotSent) {
    // ZTCP_MAX_CORPO - 7 bytes plus the 8-byte header is one byte over the limit, so no identifier
    // is given and no session is opened.
    const std::string grande(ZTCP_MAX_CORPO - 7, 'g');
    EXPECT_EQ(ZTCPZ_dispara(9, grande.data(), static_cast<int>(grande.size())), 0);
    EXPECT_EQ(LZTCPd.sessoes[0], nullptr);
}

}  // namespace
