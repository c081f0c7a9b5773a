// One session on the wire: the frames it sends by kind, what it does with what it receives, deadlines, and
// the transmission start's refusals.
#include "tcp_teste.h"

#include <string>

namespace {

using pvtest::para_hex;
using tcpteste::pede;

const bool par_pronto = pvtest::ParTcp::global().ativo();

// States of a session's receiving: the size's high byte awaited; stopped after a fault.
constexpr int kTamanhoAlto = 2;
constexpr int kParada = 7;

// Runs the engine until session h's receiving is in estado.
bool recepcao_em(const ZTCP_HSESSAO &h, int estado) {
    // Returns false when the state is not reached within bombeia_ate's default 60 seconds. It
    // reads the engine's session table directly through h.slot.
    return tcpteste::bombeia_ate([&] { return LZTCPd.sessoes[h.slot]->estado_rx == estado; });
}

// Each test installs the engine with a freshly written configuration and has the peer listen on a
// port of its own choosing. TearDown uninstalls the engine after every test.
class Sessao : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(par_pronto);
        // Written before ZTCP_instala so the engine reads it. T6 of 2 seconds is what the clock
        // jump of 3 in AFrameWhoseRestDoesNotComeInT6IsDropped goes past.
        tcpteste::grava("ZTCP.CFG", "T6=2\nT5=5\n");
        ASSERT_EQ(ZTCP_instala(), 0);
        // Port 0 lets the peer pick a free port, which its reply carries in the field "porta".
        const std::string r = pede("escuta l 127.0.0.1 0");
        porta_ = std::stoi(pvtest::campo(r, "porta"));
    }
    void TearDown() override { ZTCP_desinstala(); }

    // A session of def to the peer, accepted there as "a".
    ZTCP_HSESSAO abre(const ZTCP_DEFINSESSAO &def) {
        // Pumps until connection state 4 is reached, so each test starts from a session whose peer
        // end has been accepted as "a".
        const ZTCP_HSESSAO h = tcpteste::conecta(def, porta_);
        EXPECT_EQ(pede("aceita a l " + pvtest::seguranca()).substr(0, 2), "OK");
        tcpteste::bombeia_ate([&] { return LZTCPd.sessoes[h.slot]->estado_cnx == 4; });
        return h;
    }

    int porta_ = 0;
};

TEST_F(Sessao, FramesOnTheWireByKind) {
    // Expected frames: kind 1 joins "abc", "" and "defgh" into 8 bytes, so the frame is the
    // sentinel CF, the length 08 00 (low byte first), then the body. The empty kind 2 case still
    // starts with CF, the first sentinel. Kind 3 drops the sentinel. The raw kind sends the parts
    // as they are.
    struct Caso {
        int tipo;
        std::string parte1, parte2, parte3;
        std::string esperado;
    } casos[] = {
        {ZTCP_TIPO_QUADRO, "abc", "", "defgh", "cf0800" + para_hex("abcdefgh")},
        {ZTCP_TIPO_QUADRO2, "", "", "", "cf0000"},
        {ZTCP_TIPO_SEM_SENTINELA, "abc", "de", "f", "0600" + para_hex("abcdef")},
        {ZTCP_TIPO_CRU, "raw", "", "!", para_hex("raw!")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // A new session for each case, with CF as the first sentinel and 55 as the second.
        const ZTCP_HSESSAO h = abre(tcpteste::definicao(c.tipo, 0xCF, 0x55));
        uint16_t id = 0;
        ASSERT_EQ(ZTCP_sessao_dispara_transmissao(&h, &id, c.parte1.data(), static_cast<int>(c.parte1.size()),
                                                  c.parte2.data(), static_cast<int>(c.parte2.size()),
                                                  c.parte3.data(), static_cast<int>(c.parte3.size())),
                  0);
        // The peer reads exactly the expected frame's length, so the check that follows, with a
        // 0.02 s wait, shows nothing further was sent.
        const size_t n = pvtest::de_hex(c.esperado).size();
        EXPECT_EQ(pede("recebe a " + std::to_string(n) + " " + pvtest::seguranca()), "OK hex=" + c.esperado + " fechou=0");
        int codigo = -1;
        // espera_fim_tx also releases the transmission's entry once it is no longer under way.
        EXPECT_EQ(tcpteste::espera_fim_tx(id, &codigo), ZTCP_VERIF_ENTREGUE);
        EXPECT_EQ(codigo, 0);
        EXPECT_EQ(pede("fechou a 0.02"), "OK fechou=0 hex=-");  // nothing more
        // The session is ended and the peer's "a" closed so the next case can accept its
        // connection under the same name.
        ZTCP_sessao_encerra(&h);
        pede("fecha a");
    }
}

TEST_F(Sessao, TextPartsAndNegativeLengths) {
    const ZTCP_HSESSAO h = abre(tcpteste::definicao(ZTCP_TIPO_QUADRO, 0x02));
    uint16_t id = 0;
    // Length -1 takes "texto" up to its NUL, giving 5 bytes. "x" with -5 and the null third part
    // add nothing. The frame is 02, 05 00, then "texto": 8 bytes in all, matching the peer's read
    // of 8.
    ASSERT_EQ(ZTCP_sessao_dispara_transmissao(&h, &id, "texto", -1, "x", -5, nullptr, 9), 0);
    EXPECT_EQ(pede("recebe a 8 " + pvtest::seguranca()), "OK hex=020500" + para_hex("texto") + " fechou=0");
}

struct CasoRecepcao {
    const char *nome;
    int tipo;
    std::string bytes;     // what the peer sends, as hexadecimal
    std::string mensagem;  // the message queued, "?" for none
    // Whether the engine is expected to drop the connection after these bytes.
    bool desconecta;
};

// Cases: "cffd7f" announces 0x7ffd = 32765 bytes, one over 32764, so kind 0 disconnects. A 7-byte
// body is refused by kind 0 but queued by kind 1. A first byte of 0x41 matches neither sentinel.
// Kind 2 also takes the second sentinel, 55.
TEST_F(Sessao, WhatASessionDoesWithTheBytesItReceives) {
    const CasoRecepcao casos[] = {
        {"kind 1 frame", ZTCP_TIPO_QUADRO, "cf0500" + para_hex("hello"), "hello", false},
        {"second sentinel", ZTCP_TIPO_QUADRO2, "550200" + para_hex("ok"), "ok", false},
        {"empty message", ZTCP_TIPO_QUADRO, "cf0000", "", false},
        {"kind 3 without sentinel", ZTCP_TIPO_SEM_SENTINELA, "0300" + para_hex("xyz"), "xyz", false},
        {"foreign first byte", ZTCP_TIPO_QUADRO, "410100" + para_hex("x"), "?", true},
        {"kind 0 body below 8", ZTCP_TIPO_ESTACAO, "cf0700" + para_hex("1234567"), "?", true},
        {"kind 1 body of 7", ZTCP_TIPO_QUADRO, "cf0700" + para_hex("1234567"), "1234567", false},
        {"length over 32764, kind 0", ZTCP_TIPO_ESTACAO, "cffd7f", "?", true},
        {"raw bytes", ZTCP_TIPO_CRU, para_hex("anything"), "anything", false},
    };
    for (const CasoRecepcao &c : casos) {
        SCOPED_TRACE(c.nome);
        const ZTCP_HSESSAO h = abre(tcpteste::definicao(c.tipo, 0xCF, 0x55));
        ASSERT_EQ(pede("envia a " + c.bytes), "OK");
        if (c.mensagem != "?") {
            // Waits for one message on queue 0, reads it without removing it to check its session
            // id and slot, then tira_mensagem removes it.
            ASSERT_TRUE(tcpteste::bombeia_ate([] { return ZTCP_rx_com_mensagem(0) == 1; }));
            ZTCP_MSGRX m{};
            ASSERT_EQ(ZTCP_rx_le_mensagem(0, &m), 0);
            EXPECT_EQ(m.id_sessao, h.id);
            EXPECT_EQ(m.slot, h.slot);
            EXPECT_EQ(tcpteste::tira_mensagem(), c.mensagem);
        }
        // A drop is waited for as long as the safety time allows. Without one, 0.05 s is enough to
        // show the connection stayed open.
        const std::string fim = pede(std::string("fechou a ") + (c.desconecta ? pvtest::seguranca() : "0.05"));
        EXPECT_EQ(fim.substr(0, 11), c.desconecta ? "OK fechou=1" : "OK fechou=0");
        EXPECT_EQ(ZTCP_rx_com_mensagem(0), 0);
        if (c.desconecta) {
            // Once the engine drops the connection, ZTCP_sessao_valida turns non-zero.
            EXPECT_TRUE(tcpteste::bombeia_ate([&] { return ZTCP_sessao_valida(&h) != 0; }));
        }
        ZTCP_sessao_encerra(&h);
        pede("fecha a");
        // Waits until the session is no longer valid so the next case does not meet it.
        tcpteste::bombeia_ate([&] { return ZTCP_sessao_valida(&h) != 0; });
    }
}

// Kind 1 does not disconnect on a length of 32765. Its receiving stops (state 7) while the session
// stays valid, and a later well-formed frame yields no message.
TEST_F(Sessao, AFrameTooLongStopsAFramedSessionFromReceiving) {
    const ZTCP_HSESSAO h = abre(tcpteste::definicao(ZTCP_TIPO_QUADRO));
    ASSERT_EQ(pede("envia a cffd7f"), "OK");
    ASSERT_TRUE(recepcao_em(h, kParada));
    ASSERT_EQ(pede("envia a cf0100" + para_hex("z")), "OK");
    EXPECT_EQ(pede("fechou a 0.05"), "OK fechou=0 hex=-");
    EXPECT_EQ(ZTCP_rx_com_mensagem(0), 0);
    EXPECT_EQ(ZTCP_sessao_valida(&h), 0);
}

TEST_F(Sessao, AFrameWhoseRestDoesNotComeInT6IsDropped) {
    for (const int tipo : {ZTCP_TIPO_QUADRO, ZTCP_TIPO_ESTACAO}) {
        SCOPED_TRACE(tipo);
        // Clears the clock jump of the previous iteration, so each one starts from the real time.
        std::remove("faketime.rc");
        const ZTCP_HSESSAO h = abre(tcpteste::definicao(tipo));
        // The sentinel and the length's low byte only, leaving receiving waiting for the high
        // byte.
        ASSERT_EQ(pede("envia a cf05"), "OK");
        ASSERT_TRUE(recepcao_em(h, kTamanhoAlto));
        EXPECT_EQ(pede("fechou a 0.02"), "OK fechou=0 hex=-");
        // Three seconds passes T6 of 2. Kind 0 then disconnects, while kind 1 stops receiving.
        tcpteste::avanca_relogio(3);
        if (tipo == ZTCP_TIPO_ESTACAO) {
            EXPECT_EQ(pede("fechou a " + pvtest::seguranca()), "OK fechou=1 hex=-");
        } else {
            // The session stays connected but takes nothing more.
            ASSERT_TRUE(recepcao_em(h, kParada));
            // The leading 00 would have completed the pending length had receiving not stopped.
            ASSERT_EQ(pede("envia a 00cf0100" + para_hex("z")), "OK");
            EXPECT_EQ(pede("fechou a 0.05"), "OK fechou=0 hex=-");
            EXPECT_EQ(ZTCP_rx_com_mensagem(0), 0);
            ZTCP_sessao_encerra(&h);
        }
        pede("fecha a");
        tcpteste::bombeia_ate([&] { return ZTCP_sessao_valida(&h) != 0; });
    }
}

TEST_F(Sessao, PartsOverTheLongestBodyAreRefusedAtTheStart) {
    const ZTCP_HSESSAO h = abre(tcpteste::definicao(ZTCP_TIPO_QUADRO));
    const std::string grande(32000, 'g');
    uint16_t id = 0;
    // 32000 + 5 + 760 = 32765 bytes, one over the longest body, is refused with 138 and id stays
    // 0. With 759 the total is 32764, which is accepted.
    EXPECT_EQ(ZTCP_sessao_dispara_transmissao(&h, &id, grande.data(), 32000, "12345", 5, "abcdefghij", 760), 138);
    EXPECT_EQ(id, 0);
    ASSERT_EQ(ZTCP_sessao_dispara_transmissao(&h, &id, grande.data(), 32000, "12345", 5, grande.data(), 759), 0);
    // 32767 is the 3-byte header plus the 32764-byte body.
    const std::string r = pede("recebe a 32767 " + pvtest::seguranca());
    EXPECT_EQ(r.substr(0, 9), "OK hex=cf");
    EXPECT_EQ(r.substr(9, 4), "fc7f");  // 32764
    EXPECT_EQ(tcpteste::espera_fim_tx(id), ZTCP_VERIF_ENTREGUE);
}

TEST_F(Sessao, AStartWhileTheSessionHoldsATransmissionAnswers131) {
    // The peer reads nothing, so a large raw transmission stays under way.
    const ZTCP_HSESSAO h = abre(tcpteste::definicao(ZTCP_TIPO_CRU));
    // 16 MiB is far more than the peer, which reads nothing, lets through, so the first
    // transmission stays under way.
    const std::string grande(16 << 20, 'g');
    uint16_t primeira = 0, segunda = 0;
    ASSERT_EQ(ZTCP_sessao_dispara_transmissao(&h, &primeira, grande.data(), static_cast<int>(grande.size()), nullptr,
                                              0, nullptr, 0),
              0);
    tcpteste::bombeia_por(5);
    EXPECT_EQ(ZTCP_sessao_verifica_transmissao(primeira, 0, nullptr, nullptr), ZTCP_VERIF_EM_CURSO);
    EXPECT_EQ(ZTCP_sessao_dispara_transmissao(&h, &segunda, "dois", -1, nullptr, 0, nullptr, 0), 131);
    EXPECT_EQ(segunda, 0);
}

TEST_F(Sessao, ATransmissionOverAConnectionThePeerClosedEndsWith140) {
    const ZTCP_HSESSAO h = abre(tcpteste::definicao(ZTCP_TIPO_QUADRO));
    // Nobody listens any more either, so the second attempt on a new connection fails too.
    // The engine does not run meanwhile, so the session has not seen the end when the transmission starts.
    ASSERT_EQ(pvtest::pede("fecha l"), "OK");
    ASSERT_EQ(pvtest::pede("fecha a"), "OK");
    uint16_t id = 0;
    const int r = ZTCP_sessao_dispara_transmissao(&h, &id, "x", 1, nullptr, 0, nullptr, 0);
    // Either outcome is accepted, since it depends on whether the engine had already seen the
    // close when the transmission started.
    if (r == 0) {
        int codigo = 0;
        EXPECT_EQ(tcpteste::espera_fim_tx(id, &codigo), ZTCP_VERIF_FALHOU);
        EXPECT_EQ(codigo, ZTCP_TX_NAO_CONECTADO);
    } else {
        EXPECT_EQ(r, ZTCP_TX_SEM_SESSAO);  // the end of the connection was seen before the start
    }
    EXPECT_TRUE(tcpteste::bombeia_ate([&] { return ZTCP_sessao_valida(&h) == 192; }));
}

TEST_F(Sessao, AConnectionThePeerResetsEndsItsSession) {
    const ZTCP_HSESSAO h = abre(tcpteste::definicao(ZTCP_TIPO_QUADRO));
    ASSERT_EQ(pede("fecha a reset"), "OK");
    EXPECT_TRUE(tcpteste::bombeia_ate([&] { return ZTCP_sessao_valida(&h) == 192; }));
    uint16_t id = 0;
    // Once the reset ends the session, a start answers with the same code 192 that
    // ZTCP_sessao_valida gives.
    EXPECT_EQ(ZTCP_sessao_dispara_transmissao(&h, &id, "x", 1, nullptr, 0, nullptr, 0), 192);
}

TEST_F(Sessao, AnIdleSessionIsValidatedLeftOrClosedByItsIdleAction) {
    struct Caso {
        int acao;
        bool fecha;
    } casos[] = {{ZTCP_IDLE_VALIDA, false}, {ZTCP_IDLE_NADA, false}, {3, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.acao);
        std::remove("faketime.rc");
        // Idle time 10 seconds. The clock jump of 11 passes it, and 20 ms of pumping lets the idle
        // action run.
        ZTCP_DEFINSESSAO def = tcpteste::definicao(ZTCP_TIPO_QUADRO, 0xCF, 0xCF, 10);
        def.acao_idle = c.acao;
        const ZTCP_HSESSAO h = abre(def);
        tcpteste::avanca_relogio(11);
        tcpteste::bombeia_por(20);
        EXPECT_EQ(pede(std::string("fechou a ") + (c.fecha ? pvtest::seguranca() : "0.05")).substr(0, 11),
                  c.fecha ? "OK fechou=1" : "OK fechou=0");
        // The session stays valid (0) exactly when its idle action does not close it.
        EXPECT_EQ(ZTCP_sessao_valida(&h) == 0, !c.fecha);
        ZTCP_sessao_encerra(&h);
        pede("fecha a");
        tcpteste::bombeia_ate([&] { return ZTCP_sessao_valida(&h) != 0; });
    }
}

TEST_F(Sessao, StoppingAListenerClosesItsPort) {
    const int porta = pvtest::porta_livre();
    const ZTCP_DEFINSESSAO def = tcpteste::definicao(ZTCP_TIPO_QUADRO);
    ZTCP_configura_listen(1, 2, nullptr, porta, &def);
    ASSERT_TRUE(tcpteste::escuta_pronta(1));
    EXPECT_EQ(pede("conecta x 127.0.0.1 " + std::to_string(porta)), "OK");
    pede("fecha x");
    ZTCP_para_listen(1);
    // Stopping is complete once the controller has no listeners left. Only then is a connection
    // attempt expected to fail.
    ASSERT_TRUE(tcpteste::bombeia_ate([] { return LZTCPd.ctrllisten[1].listeners == nullptr; }));
    EXPECT_EQ(pede("conecta x 127.0.0.1 " + std::to_string(porta)).substr(0, 4), "ERRO");
    ZTCP_anda_listen(1);
    ASSERT_TRUE(tcpteste::escuta_pronta(1));
    EXPECT_EQ(pede("conecta x 127.0.0.1 " + std::to_string(porta)), "OK");
}

}  // namespace
