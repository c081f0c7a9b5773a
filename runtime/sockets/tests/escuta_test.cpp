// Tests of listening: hand-over without a pool, worker pools (a large exchange, a busy pool, stopping),
// hand-over callbacks, deadlines and stopping a listener.
#include "pvsockets.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using pvtest::Registro;

// Listens on a loopback port the system chooses; returns the port.
int escuta(ZSQT *z, int tam_pool = 0, ZSQT_corpo corpo = nullptr, void *dados = nullptr, int segundos = 0) {
    const sockaddr_in a = pvtest::loopback(0);
    EXPECT_EQ(ZSQT_dispara_srv_listen(z, &a, 0, segundos, tam_pool, corpo, dados, nullptr), ZSQT_OK);
    return pvtest::porta_de(z);
}

int porta_local(ZSQT *z) {
    sockaddr_in a{};
    ZSQT_pega_local(z, &a);
    return ZSQT_extrai_port(&a);
}

int porta_do_outro(ZSQT *z) {
    sockaddr_in a{};
    ZSQT_pega_outrolado(z, &a);
    return ZSQT_extrai_port(&a);
}

TEST(Escuta, WithoutAPoolConnectionsWaitToBeTakenInOrder) {
    Registro servidor;
    const int porta = escuta(servidor.z());
    Registro a, b;
    ASSERT_EQ(pvtest::conecta(a.z(), porta), ZSQT_FEITO);
    ASSERT_EQ(pvtest::conecta(b.z(), porta), ZSQT_FEITO);

    Registro ca, cb;
    auto toma = [&](Registro &c) {
        return pvtest::espera([&] { return ZSQT_ve_se_listen_acabou(servidor.z(), c.z()); }, ZSQT_OK);
    };
    ASSERT_EQ(toma(ca), ZSQT_FEITO);
    ASSERT_EQ(toma(cb), ZSQT_FEITO);
    EXPECT_EQ(porta_do_outro(ca.z()), porta_local(a.z()));
    EXPECT_EQ(porta_do_outro(cb.z()), porta_local(b.z()));
    EXPECT_EQ(ZSQT_ve_se_listen_acabou(servidor.z(), cb.z()), ZSQT_OK);  // nothing more, no deadline

    EXPECT_EQ(ZSQT_envia_um_byte(b.z(), 'B'), ZSQT_OK);
    uint8_t byte = 0;
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_recebe_um_byte(cb.z(), &byte); }, ZSQT_FEITO), ZSQT_OK);
    EXPECT_EQ(byte, 'B');
}

TEST(Escuta, NothingAcceptedBeforeTheDeadlineGives3) {
    Registro servidor;
    escuta(servidor.z(), 0, nullptr, nullptr, 2);
    Registro c;
    EXPECT_EQ(ZSQT_ve_se_listen_acabou(servidor.z(), c.z()), ZSQT_OK);
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_ve_se_listen_acabou(servidor.z(), c.z()); }, ZSQT_OK), ZSQT_PRAZO);
}

TEST(Escuta, ListenFailuresByStep) {
    Registro r;
    EXPECT_EQ(ZSQT_dispara_listen(r.z(), nullptr, 0, 0), ZSQT_ENDERECO_RUIM);
    Registro ocupante;
    const int porta = escuta(ocupante.z());
    const sockaddr_in a = pvtest::loopback(0);
    EXPECT_EQ(ZSQT_dispara_listen(r.z(), &a, porta, 0), 2);  // the port is taken
    Registro c;
    EXPECT_EQ(ZSQT_ve_se_listen_acabou(r.z(), c.z()), ZSQT_ERRO);  // not listening
    EXPECT_EQ(ZSQT_dispara_listen(ocupante.z(), &a, 0, 0), ZSQT_FALHA_CONEXAO);  // already has a socket
}

TEST(Escuta, StoppedListenerRefusesNewConnections) {
    Registro servidor;
    const int porta = escuta(servidor.z());
    EXPECT_EQ(ZSQT_dispara_aborlisten(servidor.z(), 0), ZSQT_OK);
    EXPECT_EQ(ZSQT_ve_se_aborlisten_acabou(servidor.z()), ZSQT_FEITO);
    Registro c;
    EXPECT_EQ(ZSQT_ve_se_listen_acabou(servidor.z(), c.z()), ZSQT_ERRO);
    Registro cliente;
    const int r = pvtest::conecta(cliente.z(), porta);
    EXPECT_TRUE(r == -ZSQT_FALHA_CONEXAO || (r == ZSQT_FEITO && ZSQT_continua_conectado(cliente.z()) == ZSQT_PERDIDA))
        << r;
    // The record listens again once stopped.
    EXPECT_GT(escuta(servidor.z()), 0);
}

uint8_t padrao(size_t i) { return static_cast<uint8_t>((i * 7) % 253); }

// Ends a served connection without dropping what is still queued for the peer (the layer's own close after
// the body returns aborts the connection).
void fecha_com_calma(ZSQT *conexao) {
    if (ZSQT_dispara_desconexao(conexao, 2) == ZSQT_OK) ZSQT_ve_se_desconectou(conexao);
}

struct Eco {
    int tamanho = 0;
    std::atomic<int> ecoados{0};
    std::atomic<bool> com_thread{false};
};

// Sends back what it receives until the whole message went back.
void eco(ZTHREAD *thread, ZSQT *conexao, void *dados, void *) {
    auto *e = static_cast<Eco *>(dados);
    e->com_thread = thread != nullptr;
    std::vector<char> buf(32768);
    int total = 0;
    const auto limite = pvtest::Relogio::now() + std::chrono::duration<double>(pvtest::kSeguranca);
    while (total < e->tamanho && pvtest::Relogio::now() < limite) {
        ZTHREAD_escalador(thread);
        int lidos = 0;
        if (ZSQT_recebe_um_bloco(conexao, buf.data(), static_cast<int>(buf.size()), &lidos) == ZSQT_ERRO) break;
        if (lidos == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (!pvtest::envia_tudo(conexao, buf.data(), lidos)) break;
        total += lidos;
    }
    fecha_com_calma(conexao);
    e->ecoados = total;
}

TEST(Escuta, WorkerPoolEchoesALargeMessageSentInBlocks) {
    Eco e;
    e.tamanho = 1 << 20;
    Registro servidor;
    const int porta = escuta(servidor.z(), 2, eco, &e);
    Registro cliente;
    ASSERT_EQ(pvtest::conecta(cliente.z(), porta), ZSQT_FEITO);

    std::vector<uint8_t> mensagem(static_cast<size_t>(e.tamanho));
    for (size_t i = 0; i < mensagem.size(); ++i) mensagem[i] = padrao(i);
    std::vector<uint8_t> volta(mensagem.size());
    int enviados = 0;
    int recebidos = 0;
    const auto limite = pvtest::Relogio::now() + std::chrono::duration<double>(pvtest::kSeguranca);
    while (recebidos < e.tamanho && pvtest::Relogio::now() < limite) {
        int n = 0;
        if (enviados < e.tamanho) {
            const int bloco = std::min(16384, e.tamanho - enviados);
            ASSERT_NE(ZSQT_envia_um_bloco(cliente.z(), mensagem.data() + enviados, bloco, &n), ZSQT_ERRO);
            enviados += n;
        }
        int lidos = 0;
        ASSERT_NE(ZSQT_recebe_um_bloco(cliente.z(), volta.data() + recebidos, e.tamanho - recebidos, &lidos),
                  ZSQT_ERRO);
        recebidos += lidos;
        if (n == 0 && lidos == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(recebidos, e.tamanho);
    EXPECT_TRUE(volta == mensagem);
    EXPECT_TRUE(pvtest::espera_que([&] { return e.ecoados.load() == e.tamanho; }));
    EXPECT_TRUE(e.com_thread);
    // The worker's connection is closed once its body returned.
    uint8_t byte;
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_recebe_um_byte(cliente.z(), &byte); }, ZSQT_FEITO), ZSQT_ERRO);
}

struct Segura {
    std::atomic<int> entraram{0};
    std::atomic<int> sairam{0};
    std::atomic<bool> solta{false};
};

// Holds its worker busy until released.
void segura(ZTHREAD *, ZSQT *conexao, void *dados, void *) {
    auto *s = static_cast<Segura *>(dados);
    s->entraram.fetch_add(1);
    pvtest::espera_que([&] { return s->solta.load(); });
    ZSQT_envia_um_byte(conexao, 'S');
    fecha_com_calma(conexao);
    s->sairam.fetch_add(1);
}

TEST(Escuta, ConnectionAcceptedWhileEveryWorkerIsBusyIsClosed) {
    Segura s;
    Registro servidor;
    const int porta = escuta(servidor.z(), 1, segura, &s);
    Registro a;
    ASSERT_EQ(pvtest::conecta(a.z(), porta), ZSQT_FEITO);
    ASSERT_TRUE(pvtest::espera_que([&] { return s.entraram.load() == 1; }));

    Registro b;
    ASSERT_EQ(pvtest::conecta(b.z(), porta), ZSQT_FEITO);
    uint8_t byte = 0;
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_recebe_um_byte(b.z(), &byte); }, ZSQT_FEITO), ZSQT_ERRO);
    EXPECT_EQ(s.entraram.load(), 1);

    // Once the worker is free again, the next connection is served.
    s.solta = true;
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_recebe_um_byte(a.z(), &byte); }, ZSQT_FEITO), ZSQT_OK);
    EXPECT_EQ(byte, 'S');
    ASSERT_TRUE(pvtest::espera_que([&] { return s.sairam.load() == 1; }));
    // The worker is marked free just after its body returns: a connection that comes before is closed unserved,
    // so the client tries again until one is served.
    int servido = ZSQT_ERRO;
    const auto limite = pvtest::Relogio::now() + std::chrono::duration<double>(pvtest::kSeguranca);
    while (servido == ZSQT_ERRO && pvtest::Relogio::now() < limite) {
        Registro c;
        ASSERT_EQ(pvtest::conecta(c.z(), porta), ZSQT_FEITO);
        servido = pvtest::espera([&] { return ZSQT_recebe_um_byte(c.z(), &byte); }, ZSQT_FEITO);
    }
    EXPECT_EQ(servido, ZSQT_OK);
    EXPECT_EQ(byte, 'S');
    EXPECT_EQ(s.entraram.load(), 2);
}

struct Sentinela {
    std::atomic<bool> *saiu;
    ~Sentinela() { *saiu = true; }
};

struct Laco {
    std::atomic<bool> entrou{false};
    std::atomic<bool> saiu{false};
    std::atomic<bool> desistiu{false};  // left on its own, not stopped
};

// Serves until it is stopped at its heartbeat; gives up only after a minute, so that a listener that never
// stops it cannot hang the test.
void ate_parar(ZTHREAD *thread, ZSQT *, void *dados, void *) {
    auto *l = static_cast<Laco *>(dados);
    Sentinela sentinela{&l->saiu};
    l->entrou = true;
    const auto limite = pvtest::Relogio::now() + std::chrono::seconds(60);
    while (pvtest::Relogio::now() < limite) {
        ZTHREAD_escalador(thread);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    l->desistiu = true;
}

TEST(Escuta, EncerraStopsTheWorkersAndClosesTheirConnections) {
    Laco l;
    alignas(16) unsigned char bytes[ZSQT_TAM_CTRL] = {};
    auto *servidor = reinterpret_cast<ZSQT *>(bytes);
    const int porta = escuta(servidor, 1, ate_parar, &l);
    Registro cliente;
    ASSERT_EQ(pvtest::conecta(cliente.z(), porta), ZSQT_FEITO);
    ASSERT_TRUE(pvtest::espera_que([&] { return l.entrou.load(); }));

    EXPECT_EQ(ZSQT_encerra(servidor), ZSQT_OK);
    // Stopped at its heartbeat: it ends without having run out its own time. A loaded machine may take longer
    // than encerra waits, so the test waits for the worker itself.
    EXPECT_TRUE(pvtest::espera_que([&] { return l.saiu.load(); }, 90.0));
    EXPECT_FALSE(l.desistiu);
    uint8_t byte;
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_recebe_um_byte(cliente.z(), &byte); }, ZSQT_FEITO), ZSQT_ERRO);
}

struct Chamadas {
    std::atomic<int> vezes{0};
    std::atomic<bool> com_thread{false};
    std::atomic<int> porta_do_outro{0};
};

// Greets the peer and leaves the connection open for whoever takes it next.
void saudacao(ZTHREAD *thread, ZSQT *conexao, void *valor1, void *valor2) {
    auto *c = static_cast<Chamadas *>(valor1);
    c->com_thread = thread != nullptr;
    c->porta_do_outro = porta_do_outro(conexao);
    const char *texto = static_cast<const char *>(valor2);
    pvtest::envia_tudo(conexao, texto, static_cast<int>(std::strlen(texto)));
    c->vezes.fetch_add(1);
}

TEST(Escuta, CallbackHasTheConnectionBeforeItIsHandedOver) {
    Registro servidor;
    const int porta = escuta(servidor.z());
    Registro cliente;
    ASSERT_EQ(pvtest::conecta(cliente.z(), porta), ZSQT_FEITO);

    Chamadas c;
    char ola[] = "hi";
    Registro tomada;
    EXPECT_EQ(pvtest::espera(
                  [&] { return ZSQT_ve_listen_acabou_mt(servidor.z(), tomada.z(), 0, saudacao, &c, ola); },
                  ZSQT_OK),
              ZSQT_FEITO);
    EXPECT_EQ(c.vezes.load(), 1);
    EXPECT_TRUE(c.com_thread);
    EXPECT_EQ(c.porta_do_outro.load(), porta_local(cliente.z()));
    EXPECT_EQ(porta_do_outro(tomada.z()), porta_local(cliente.z()));

    char recebido[3] = {};
    EXPECT_EQ(pvtest::recebe_ate(cliente.z(), recebido, 2), 2);
    EXPECT_STREQ(recebido, "hi");
    EXPECT_EQ(ZSQT_envia_um_byte(tomada.z(), '!'), ZSQT_OK);
    uint8_t byte = 0;
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_recebe_um_byte(cliente.z(), &byte); }, ZSQT_FEITO), ZSQT_OK);
    EXPECT_EQ(byte, '!');
}

TEST(Escuta, CallbackThatServesGetsEachConnectionOnItsOwn) {
    Registro servidor;
    const int porta = escuta(servidor.z());
    Registro a, b;
    ASSERT_EQ(pvtest::conecta(a.z(), porta), ZSQT_FEITO);
    ASSERT_EQ(pvtest::conecta(b.z(), porta), ZSQT_FEITO);

    Chamadas c;
    char servido[] = "served";
    Registro nada;
    ASSERT_TRUE(pvtest::espera_que([&] {
        EXPECT_EQ(ZSQT_ve_listen_acabou_mt(servidor.z(), nada.z(), ZSQT_OPC_CALLBACK_SERVE, saudacao, &c, servido),
                  ZSQT_OK);
        return c.vezes.load() == 2;
    }));
    for (Registro *cliente : {&a, &b}) {
        char recebido[8] = {};
        EXPECT_EQ(pvtest::recebe_ate(cliente->z(), recebido, sizeof recebido - 1), 6);
        EXPECT_STREQ(recebido, "served");
    }
    EXPECT_EQ(ZSQT_continua_conectado(nada.z()), ZSQT_PERDIDA);  // nothing was handed over
}

}  // namespace
