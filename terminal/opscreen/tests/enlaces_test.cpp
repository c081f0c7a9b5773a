// The links: results of the client connection and its reconnection guard, the greeting every 300 seconds with
// the initialisation buffer, the server (and which peers it keeps), and the address settings.
#include "bancada.h"
#include "pvtest_tmux.h"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>

namespace {

using bancada::Bytes;
using bancada::relogio;

class Enlaces : public bancada::Terminal {};

// With KIGZ_meu_numero at 0, both a command and an explicit connect fail with KIGZ_SEM_NUMERO, and
// the 50 ms accept shows no connection was tried.
TEST_F(Enlaces, NothingConnectsWithoutATerminalNumber) {
    prepara("127.0.32.10");
    KIGZ_meu_numero = 0;
    EXPECT_EQ(KIGZ_cmd_simples(97), KIGZ_SEM_NUMERO);
    EXPECT_EQ(KIGZ_conecta(), KIGZ_SEM_NUMERO);
    EXPECT_FALSE(p_.aceita(std::chrono::milliseconds(50)));
}

TEST_F(Enlaces, RefusedConnectionIsTriedAgainAfter20Seconds) {
    relogio("2026-03-02 10:00:00");
    std::strcpy(KIGZ_meu_ip, "127.0.32.11");
    KIGZ_meu_numero = 7;
    EXPECT_EQ(KIGZ_cmd_simples(97), KIGZ_CONEXAO_FALHOU) << "nobody listens";
    ASSERT_TRUE(p_.escuta("127.0.32.11", 11011));
    relogio("2026-03-02 10:00:19");
    // At 19 seconds the guard still holds and nothing connects; at 20 the command connects and
    // goes out.
    EXPECT_EQ(KIGZ_cmd_simples(97), KIGZ_AGUARDANDO_RECONEXAO);
    EXPECT_FALSE(p_.aceita(std::chrono::milliseconds(50)));
    relogio("2026-03-02 10:00:20");
    EXPECT_EQ(KIGZ_cmd_simples(97), 0);
    ASSERT_TRUE(p_.aceita());
    const auto &m = p_.mensagens(2);
    ASSERT_EQ(m.size(), 2u);
    // On the new link the greeting comes first, then the command 97 that opened it.
    EXPECT_EQ(m[0].corpo, (Bytes{76, 1, 0, 0, 0}));
    EXPECT_EQ(m[1].corpo, (Bytes{97}));
}

TEST_F(Enlaces, LinksNotInUseAreLeftOut) {
    prepara("127.0.32.12");
    // With every flag of link 0 cleared, commands and connects return 0 without connecting.
    KIGZ_altera_flags(0, 0, 0);
    EXPECT_EQ(KIGZ_le_flags(0), 0);
    EXPECT_EQ(KIGZ_cmd_simples(97), 0);
    EXPECT_EQ(KIGZ_conecta(), 0);
    EXPECT_FALSE(p_.aceita(std::chrono::milliseconds(50)));
    // Mask ~0 sets the flags to KIGZ_CLIENTE | KIGZ_FONTE_DE_TECLAS, read back as 3; link 4 reads
    // 0.
    KIGZ_altera_flags(0, ~0, KIGZ_CLIENTE | KIGZ_FONTE_DE_TECLAS);
    EXPECT_EQ(KIGZ_le_flags(0), 3);
    EXPECT_EQ(KIGZ_le_flags(4), 0);
}

TEST_F(Enlaces, InitialisationBufferHolds139Bytes) {
    prepara("127.0.32.13");
    const std::string corpo128(128, 'a');
    // Each buffered block costs its length plus 2: 128 takes 130 of 139, so 10 more (12) would
    // reach 142 and are refused, 7 more (9) fill it to exactly 139, and after that even an empty
    // block (2) no longer fits.
    EXPECT_EQ(KIGZ_bufferiza_ou_envia(KIGZ_BUFFERIZA, corpo128.data(), 128), 0);  // 130 bytes used
    EXPECT_EQ(KIGZ_bufferiza_ou_envia(KIGZ_BUFFERIZA, "0123456789", 10), KIGZ_BUFFER_CHEIO);
    EXPECT_EQ(KIGZ_bufferiza_ou_envia(KIGZ_BUFFERIZA, "0123456", 7), 0);  // 139
    EXPECT_EQ(KIGZ_bufferiza_ou_envia(KIGZ_BUFFERIZA, "", 0), KIGZ_BUFFER_CHEIO);
    // After clearing, all 139 bytes are free again.
    KIGZ_limpa_buffer();
    EXPECT_EQ(KIGZ_bufferiza_ou_envia(KIGZ_BUFFERIZA, "0123456789", 10), 0);
}

TEST_F(Enlaces, GreetingAndInitialisationBufferAfterConnectingAndEvery300Seconds) {
    prepara("127.0.32.14");
    KIGZ_flags_aplic[0] = 9;
    KIGZ_flags_aplic[1] = 1;
    KIGZ_flags_aplic[2] = 2;
    KIGZ_flags_aplic[3] = 3;
    ASSERT_EQ(KIGZ_env_ou_buf_inicializa(KIGZ_BUFFERIZA), 0);
    ASSERT_EQ(KIGZ_env_ou_buf_def_janela(KIGZ_BUFFERIZA, 1, 2, 40), 0);
    p_.espera_saudacao(1, 2, 3, {1, 0, 48, 6, 0, 61, 1, 2, 0, 40, 0});
    EXPECT_EQ(KIGZ_cmd_simples(97), 0);
    ASSERT_TRUE(p_.aceita());
    // Greeting, the two buffered messages and the command.
    EXPECT_EQ(p_.mensagens(4).size(), 4u);
    // 299 seconds after the greeting, so none is due yet.
    relogio("2026-03-02 10:04:59");
    EXPECT_EQ(KIGZ_cmd_simples(97), 0);
    relogio("2026-03-02 10:05:01");
    EXPECT_EQ(KIGZ_cmd_simples(98), 0);  // marks the greeting due
    // The 98 still goes out alone: 6 messages so far and a single greeting.
    EXPECT_EQ(p_.mensagens(6).size(), 6u);
    EXPECT_EQ(p_.saudacoes(), 1);
    // The 4 new messages are the greeting, both buffered messages and 99, making 10.
    EXPECT_EQ(KIGZ_cmd_simples(99), 0);  // greeting, buffer, then the message
    const auto &m = p_.mensagens(10);
    ASSERT_EQ(m.size(), 10u);
    EXPECT_EQ(p_.saudacoes(), 2);
    EXPECT_EQ(m[9].corpo, (Bytes{99}));
    EXPECT_TRUE(p_.problemas().empty()) << p_.problemas()[0];
}

// The server listens at KIGZ_servidor_port_base plus KIGZ_numero_fixo, 12000 + 3 = 12003, here
// with link 0 unused.
TEST_F(Enlaces, ServerPortTakesTheFixedNumberAndAcceptedLinksAreKeySources) {
    prepara("127.0.32.15");
    KIGZ_altera_flags(0, 0, 0);
    KIGZ_servidor_port_base = 12000;
    KIGZ_numero_fixo = 3;
    int tecla = 0;
    // Polling for a key is what opens the listening socket.
    EXPECT_EQ(KIGZ_ha_tecla(&tecla), 0);  // starts listening
    pvtest::Apresentacao entra;
    ASSERT_TRUE(entra.conecta("127.0.32.15", 12003));
    // The accepted peer is taken in during the polls; a key from it also ends the wait.
    ASSERT_TRUE(pvtest::espera([&] { return KIGZ_apresentacoes_suportam(1, 0) == 1 || KIGZ_ha_tecla(&tecla) != 0; }));
    // A newly accepted link needs synchronisation.
    EXPECT_EQ(KIGZ_precisa_sincronizar(), 1);
    entra.espera_saudacao(0, 0, 0, {});
    // Synchronisation writes go only to links that need it; the space adds no message, so two
    // arrive: the greeting and the 'z' as command 50, part 1, position 2 in two bytes.
    KIGZ_escreve_sincro(1, 2, 'z');
    KIGZ_escreve_sincro(1, 3, ' ');
    auto m = entra.mensagens(2);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].corpo, (Bytes{50, 1, 2, 0, 'z'}));
    KIGZ_fim_sincro();
    // After KIGZ_fim_sincro no link needs it, so the 'y' below is not sent and the count stays at
    // 2.
    EXPECT_EQ(ZIG_precisa_sincronizar(), 0);
    KIGZ_escreve_sincro(1, 2, 'y');
    EXPECT_EQ(entra.recebe_por(std::chrono::milliseconds(30)).size(), 2u) << "nobody needs synchronisation now";
    // Keys from an accepted link come out of KIGZ_ha_tecla like any other key.
    entra.envia({'k'});
    ASSERT_TRUE(pvtest::espera([&] { return KIGZ_ha_tecla(&tecla) != 0; }));
    EXPECT_EQ(tecla, 'k');
    EXPECT_TRUE(entra.problemas().empty());
}

// The server port is 12010 + 7 = 12017; with link 0 connected and links 1 to 3 flagged as clients,
// no link is free for the peer, which the terminal closes while its keys are polled.
TEST_F(Enlaces, ConnectionWithNoFreeLinkIsClosed) {
    prepara("127.0.32.16");
    for (int i = 1; i < 4; ++i) KIGZ_altera_flags(i, 0, KIGZ_CLIENTE);
    KIGZ_servidor_port_base = 12010;
    int tecla = 0;
    KIGZ_conecta();  // link 0 connects; links 1 to 3 have no address
    ASSERT_TRUE(p_.aceita());
    pvtest::Apresentacao entra;
    ASSERT_TRUE(entra.conecta("127.0.32.16", 12017));
    ASSERT_TRUE(pvtest::espera([&] {
        KIGZ_ha_tecla(&tecla);
        entra.recebe_por(std::chrono::milliseconds(1));
        return entra.terminal_fechou();
    }));
}

// The server listens on every address: a peer that is neither this machine (its own address, a loopback one)
// nor a configured presentation is closed.
TEST_F(Enlaces, ServerKeepsOnlyKnownPeers) {
    std::string outro;
    ifaddrs *lista = nullptr;
    if (getifaddrs(&lista) == 0) {
        for (ifaddrs *i = lista; i != nullptr && outro.empty(); i = i->ifa_next) {
            if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
            const auto *a = reinterpret_cast<const sockaddr_in *>(i->ifa_addr);
            // A top byte of 127 marks a loopback address.
            if ((ntohl(a->sin_addr.s_addr) >> 24) == 127) continue;
            char t[INET_ADDRSTRLEN];
            outro = inet_ntop(AF_INET, &a->sin_addr, t, sizeof t);
        }
        freeifaddrs(lista);
    }
    if (outro.empty()) GTEST_SKIP() << "this machine has no address besides loopback";
    prepara("127.0.32.17");
    KIGZ_altera_flags(0, 0, 0);
    KIGZ_servidor_port_base = 12020;
    int tecla = 0;
    KIGZ_ha_tecla(&tecla);
    pvtest::Apresentacao estranho;
    // Connects from that address to 12020 + 7; the address is not a configured presentation, so
    // the peer is closed and never counted.
    ASSERT_TRUE(estranho.conecta(outro, 12027, outro));
    ASSERT_TRUE(pvtest::espera([&] {
        KIGZ_ha_tecla(&tecla);
        estranho.recebe_por(std::chrono::milliseconds(1));
        return estranho.terminal_fechou();
    }));
    EXPECT_EQ(KIGZ_apresentacoes_suportam(1, 0), 0);
    // With the same address configured for link 2, the next connection from it is kept.
    KIGZ_muda_ip(2, outro.c_str());
    pvtest::Apresentacao conhecido;
    ASSERT_TRUE(conhecido.conecta(outro, 12027, outro));
    ASSERT_TRUE(pvtest::espera([&] { KIGZ_ha_tecla(&tecla); return KIGZ_apresentacoes_suportam(1, 0) == 1; }));
}

TEST(Enderecos, AddressAndPortSettings) {
    KIGZ_muda_ip(1, "10.1.2.3");
    EXPECT_STREQ(KIGZ_apresent[1].endereco, "10.1.2.3");
    // An octet over 255 makes the address invalid.
    KIGZ_muda_ip(1, "10.1.2.300");
    EXPECT_STREQ(KIGZ_apresent[1].endereco, "10.1.2.3") << "an invalid address changes nothing";
    // "#" is accepted as it stands.
    KIGZ_muda_ip(1, "#");
    EXPECT_STREQ(KIGZ_apresent[1].endereco, "#");
    KIGZ_muda_ip(2, nullptr);
    EXPECT_STREQ(KIGZ_apresent[2].endereco, "#");
    KIGZ_muda_porta(1, "12345");
    EXPECT_EQ(KIGZ_apresent[1].porta, 12345);
    KIGZ_muda_porta(1, "70000");
    // Ports are kept to 16 bits, so 70000 becomes 4464.
    EXPECT_EQ(KIGZ_apresent[1].porta, 70000 & 0xFFFF);
    KIGZ_muda_porta(1, "-1");
    // -1 gives 11011, while a null port below gives KIGZ_default_para_port_base.
    EXPECT_EQ(KIGZ_apresent[1].porta, 11011);
    KIGZ_default_para_port_base = 11500;
    KIGZ_muda_porta(1, nullptr);
    EXPECT_EQ(KIGZ_apresent[1].porta, 11500);
    // Stores the new number and returns it.
    EXPECT_EQ(KIGZ_muda_meu_numero(12), 12);
    EXPECT_EQ(KIGZ_meu_numero, 12);
}

// Keys are matched without regard to case; a port over 65535 is refused and leaves the earlier
// 12000 in place.
TEST(Argumentos, ServerSettings) {
    struct Caso {
        const char *argumento;
        int tomado;
    } const casos[] = {
        {"servidor.porta=12000", 1}, {"SERVIDOR.FIXO=3", 1}, {"Servidor.Modo=2", 1},
        {"SERVIDOR.PORTA=70000", 0}, {"OUTRO=1", 0},
    };
    for (const Caso &c : casos) EXPECT_EQ(KIGZ_tratou_argumento(c.argumento), c.tomado) << c.argumento;
    EXPECT_EQ(KIGZ_servidor_port_base, 12000);
    EXPECT_EQ(KIGZ_numero_fixo, 3);
    EXPECT_EQ(KIGZ_servidor_modo_handshake, 2);
}

}  // namespace
