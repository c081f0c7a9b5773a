// Two station processes on loopback, stations 1 (127.0.0.1) and 2 (127.0.0.2): messages both ways through
// the NetBIOS-style calls, the peer killed, and the calls that answer neutral values.
#include "pvnbtcp.h"
#include "pvtest_tcp.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "pvtest_espera.h"

namespace {

void grava(const std::string &caminho, const std::string &texto) {
    // The file is truncated, so each call replaces the whole configuration.
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << texto;
}

using pvtest::kSeguranca_s;

template <typename C>
bool roda_ate(C cond, double segundos = kSeguranca_s) {
    // The deadline uses steady_clock, so changes to the wall clock cannot shorten or stretch the
    // wait.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    for (;;) {
        // One scheduler pass runs before each check, so the condition sees what the station layer
        // did in that pass. The loop then waits 1 ms.
        ZNETB_escalador();
        if (cond()) return true;
        if (std::chrono::steady_clock::now() >= fim) return false;
        pvtest::um_ms();
    }
}

// A base port whose station and source ports are free on both addresses.
int porta_base() {
    for (int tentativa = 0; tentativa < 40; ++tentativa) {
        // The base stays in 20000..28999 and depends on the process id. For example, pid 100 on
        // attempt 0 gives 20000 + 3700 % 9000 = 23700; each later attempt moves 211 further.
        const int base = 20000 + static_cast<int>((getpid() * 37 + tentativa * 211) % 9000);
        bool livre = true;
        for (int s = 1; s <= 2 && livre; ++s) {
            const std::string ip = "127.0.0." + std::to_string(s);
            // For each station s, five ports are checked: base + s + 256·k for k = 0..4. For base
            // 23700 and station 1 these are 23701, 23957, 24213, 24469 and 24725.
            for (int k = 0; k <= 4 && livre; ++k) livre = pvtest::pode_usar(ip.c_str(), base + s + 256 * k);
        }
        if (livre) return base;
    }
    return 0;
}

void configura(const std::string &pasta, int estacao, int base) {
    // Station 2 changes into "estacao2" before calling this, so the two processes write separate
    // ZTCP.CFG files from the same text.
    grava(pasta + "ZTCP.CFG", "MEUIP=127.0.0." + std::to_string(estacao) + " T6=2 T7=2\nPZ.PORT=" +
                                  std::to_string(base) + " PZ.IPBASE=127.0.0.0\n");
}

// Sends texto from this station to estacao as the application does (its 14-byte header first) and waits
// for the outcome; the ZNETB_verif answer.
int envia(uint16_t estacao, const std::string &texto) {
    // The 14 '#' bytes fill the header that ZNETB_dispara skips. tamanho counts only texto.
    std::string buffer(ZNETB_TAM_CABECALHO, '#');
    buffer += texto;
    const int id = ZNETB_dispara(estacao, buffer.data(), static_cast<uint16_t>(texto.size()));
    if (id == 0) return 0;
    int r = 1;
    // ZNETB_verif answers 1 while the transmission is pending. If the wait times out, r is left at
    // the last answer.
    roda_ate([&] {
        r = ZNETB_verif(0, id);
        return r != 1;
    });
    // The call with libera set to 1 comes only after the outcome is read; r keeps the polled
    // answer. Callers treat 3 as delivered.
    ZNETB_verif(1, id);
    return r;
}

// Station 2: answers every message with "eco:" and the message, ends at "fim".
[[noreturn]] void estacao2(int base) {
    // Each exit code 3 to 6 marks a different failure point. Only MessagesGoBothWays checks for a
    // clean exit 0.
    if (chdir("estacao2") != 0) _exit(3);
    configura("", 2, base);
    if (ZNETB_instala() != 0) _exit(4);
    ZNETB_endereco(2);
    ZNETB_reset();
    // The 60 s cap lets the child end by itself with code 6 if "fim" never arrives.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char dados[ZTCP_MAX_CORPO];
    while (std::chrono::steady_clock::now() < fim) {
        ZNETB_escalador();
        uint16_t de = 0;
        const int n = ZNETB_lemsg(0, &de, dados);
        if (n > 0) {
            const std::string msg(dados, static_cast<size_t>(n));
            if (msg == "fim") {
                ZNETB_desinstala();
                _exit(0);
            }
            // The echo goes back to the station the message came from. A reply that is not
            // delivered ends the child with 5.
            if (envia(de, "eco:" + msg) != 3) _exit(5);
        }
        pvtest::um_ms();
    }
    _exit(6);
}

class Estacoes : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = porta_base();
        if (base_ == 0) GTEST_SKIP() << "no free station ports on 127.0.0.1 and 127.0.0.2";
        mkdir("estacao2", 0755);
        // Flushing before fork keeps stdio data buffered in the parent from being written a second
        // time by the child.
        std::fflush(nullptr);
        filho_ = fork();
        ASSERT_GE(filho_, 0);
        // estacao2 never returns, so the rest of SetUp runs only in the parent.
        if (filho_ == 0) estacao2(base_);
        configura("", 1, base_);
        ASSERT_EQ(ZNETB_instala(), 0);
        ZNETB_endereco(1);
        ZNETB_reset();
    }
    void TearDown() override {
        if (filho_ > 0) {
            // The kill and wait happen only while filho_ is still positive. Tests that have
            // already reaped the child set filho_ to -1 first.
            kill(filho_, SIGKILL);
            waitpid(filho_, nullptr, 0);
        }
        ZNETB_desinstala();
    }

    // The first exchange, repeated while station 2 is still starting.
    std::string primeira_conversa() {
        std::string r;
        const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSeguranca_s);
        while ((r = pergunta("ola")) != "eco:ola" && std::chrono::steady_clock::now() < fim) pvtest::um_ms();
        return r;
    }

    // The reply of station 2 to texto.
    std::string pergunta(const std::string &texto) {
        if (envia(2, texto) != 3) return "(not delivered)";
        // ZNETB_semaf answers 0 while a message is waiting and -1 once the queue is empty.
        if (!roda_ate([] { return ZNETB_semaf() == 0; })) return "(no reply)";
        char dados[ZTCP_MAX_CORPO];
        uint16_t de = 0;
        const int n = ZNETB_lemsg(0, &de, dados);
        // A reply from any other station is reported as "(from N)". A length of 0 or less gives an
        // empty text.
        return de == 2 ? std::string(dados, static_cast<size_t>(n > 0 ? n : 0)) : "(from " + std::to_string(de) + ")";
    }

    int base_ = 0;
    pid_t filho_ = -1;
};

TEST_F(Estacoes, MessagesGoBothWays) {
    ASSERT_EQ(primeira_conversa(), "eco:ola");
    // ZTCP_MAX_CORPO - 8 is the most data ZNETB_lemsg returns. Taking 4 more off leaves exactly
    // the room for "eco:", so the reply fits.
    const std::string grande(ZTCP_MAX_CORPO - 8 - 4, 'x');
    EXPECT_EQ(pergunta(grande), "eco:" + grande);
    EXPECT_EQ(pergunta("3"), "eco:3");
    ASSERT_EQ(envia(2, "fim"), 3);
    int status = -1;
    // On "fim" the child uninstalls and exits 0. Setting filho_ to -1 after reaping it keeps
    // TearDown from signalling a process that is gone.
    ASSERT_TRUE(roda_ate([&] { return waitpid(filho_, &status, WNOHANG) == filho_; }));
    filho_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(Estacoes, VemsgKeepsTheMessageAndLemsgRemovesIt) {
    ASSERT_EQ(primeira_conversa(), "eco:ola");
    ASSERT_EQ(envia(2, "abc"), 3);
    ASSERT_TRUE(roda_ate([] { return ZNETB_semaf() == 0; }));
    char dados[64];
    uint16_t de = 0;
    for (int vez = 0; vez < 2; ++vez) {
        // The buffer is zeroed before each read because the received data carries no terminator,
        // and EXPECT_STREQ needs one.
        std::memset(dados, 0, sizeof dados);
        // 7 is the length of "eco:abc". The same message is seen twice because ZNETB_vemsg leaves
        // it queued.
        EXPECT_EQ(ZNETB_vemsg(0, &de, dados), 7);
        EXPECT_EQ(de, 2);
        EXPECT_STREQ(dados, "eco:abc");
    }
    std::memset(dados, 0, sizeof dados);
    EXPECT_EQ(ZNETB_lemsg(0, &de, dados), 7);
    EXPECT_STREQ(dados, "eco:abc");
    // After ZNETB_lemsg removes the only message, the queue is empty: semaf answers -1 and another
    // read returns 0.
    EXPECT_EQ(ZNETB_semaf(), -1);
    EXPECT_EQ(ZNETB_lemsg(0, &de, dados), 0);
}

TEST_F(Estacoes, AKilledPeerEndsTheTransmissionWith140) {
    ASSERT_EQ(primeira_conversa(), "eco:ola");
    kill(filho_, SIGKILL);
    waitpid(filho_, nullptr, 0);
    filho_ = -1;
    std::string buffer(ZNETB_TAM_CABECALHO, '#');
    buffer += "perdida";
    const int id = ZNETB_dispara(2, buffer.data(), 7);
    ASSERT_NE(id, 0);
    int codigo = 0;
    int v = 1;
    ASSERT_TRUE(roda_ate([&] {
        // The session-layer check exposes the failure code that ZNETB_verif alone does not return.
        v = ZTCP_sessao_verifica_transmissao(static_cast<uint16_t>(id), 0, &codigo, nullptr);
        return v != 1;
    }));
    EXPECT_EQ(v, ZTCP_VERIF_FALHOU);
    EXPECT_EQ(codigo, ZTCP_TX_NAO_CONECTADO);
    // Releasing a transmission that failed answers 4.
    EXPECT_EQ(ZNETB_verif(1, id), 4);
}

TEST(Neutros, StatusAndStatisticsAnswerZerosAndTheConfigurationIsKept) {
    uint8_t conf[17];
    ZNETB_leconf(conf);
    // These bytes match the initializer of ZNETB_config. The change to conf[0] made below stays in
    // effect for every later test in this process.
    const uint8_t inicial[17] = {0, 0, 0, 4, 4, 0x0C, 0x0A, 0x0A, 8, 0, 4, 0, 0x40, 0, 8, 0, 1};
    EXPECT_EQ(std::memcmp(conf, inicial, 17), 0);
    conf[0] = 9;
    ZNETB_muda_conf(conf);
    EXPECT_EQ(ZNETB_config[0], 9);
    struct Caso {
        int (*chamada)(void *);
        size_t tamanho;
    } casos[] = {{ZNETB_estatistica, 288}, {ZNETB_le_session_status, 580}, {ZNETB_le_local_status, 348}};
    for (const Caso &c : casos) {
        // The 700 bytes of 0xAA mean the first non-zero byte falls exactly at the number of bytes
        // zeroed, which proves the 288, 580 and 348.
        std::string buffer(700, '\xAA');
        EXPECT_EQ(c.chamada(&buffer[0]), 0);
        EXPECT_EQ(buffer.find_first_not_of('\0'), c.tamanho);
    }
    // visto is static because only a lambda without captures converts to the function pointer
    // ZNETB_formata_estatisticas takes.
    static std::string visto;
    EXPECT_EQ(ZNETB_formata_estatisticas([](const char *t) {
                  visto += t;
                  return 42;
              }),
              42);
    EXPECT_EQ(visto, "ZNETB emulado atraves de ZTCPZ.\n");
    EXPECT_EQ(sizeof ZNETB_nome_arq_dump, 80u);
}

TEST(Neutros, DisparaSendsTheBytesAfterTheFourteenByteHeader) {
    const int base = porta_base();
    if (base == 0) GTEST_SKIP() << "no free station ports";
    ASSERT_TRUE(pvtest::ParTcp::global().ativo());
    // A listener stands for station 7 at base + 7, the port that the k = 0 term of porta_base
    // gives station 7.
    const std::string escuta = pvtest::pede("escuta l 127.0.0.7 " + std::to_string(base + 7));
    if (escuta.substr(0, 2) != "OK") GTEST_SKIP() << "127.0.0.7 port in use";
    grava("ZTCP.CFG", "MEUIP=127.0.0.1 PZ.PORT=" + std::to_string(base) + " PZ.IPBASE=127.0.0.0\n");
    ASSERT_EQ(ZNETB_instala(), 0);
    ZNETB_endereco(1);
    // "cabecalho-14b:" is exactly 14 characters, so the 10 bytes sent are "0123456789".
    const char buffer[] = "cabecalho-14b:0123456789resto";
    const int id = ZNETB_dispara(7, buffer, 10);
    ASSERT_NE(id, 0);
    ASSERT_EQ(pvtest::pede("aceita a l " + pvtest::seguranca(), ZNETB_escalador).substr(0, 2), "OK");
    // Of the 21 bytes received, 11 precede the data on the wire and 10 are the data; substr(11)
    // keeps the data.
    const std::string r = pvtest::pede("recebe a 21 " + pvtest::seguranca(), ZNETB_escalador);
    EXPECT_EQ(pvtest::de_hex(pvtest::campo(r, "hex")).substr(11), "0123456789");
    ZNETB_desinstala();
}

// ParTcp::global() is called during static initialization, before any test body runs.
const bool par_pronto = pvtest::ParTcp::global().ativo();

}  // namespace
