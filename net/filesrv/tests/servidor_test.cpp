// The file server against the scripted peer as its client: files both ways, refusals, names, arguments,
// back-pressure and the log. The server listens on this host's address, so the tests that connect need it
// to be loopback.
#include "pvfilesrv.h"
#include "pvsockets.h"
#include "pvtest_logs.h"
#include "pvtest_tcp.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using pvtest::para_hex;
using pvtest::pede;

// Evaluated once before any test runs; the fixture's SetUp asserts it, so every fixture test fails
// when the scripted peer is not up, while the tests without the fixture do not depend on it.
const bool par_pronto = pvtest::ParTcp::global().ativo();

void grava(const std::string &caminho, const std::string &texto) {
    // Binary mode writes the bytes as given, so the zero bytes that SendsFilesUpToTheLargestFrame
    // puts in its contents reach the file unchanged; trunc makes each call replace whatever an
    // earlier run left.
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << texto;
}

bool existe(const std::string &caminho) { return access(caminho.c_str(), F_OK) == 0; }

// Polls cond once per pvtest::um_ms until it holds, answering false once the deadline has passed;
// cond is tested at least once even when segundos is 0.
template <typename C>
bool espera(C cond, double segundos = 60.0) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= fim) return false;
        pvtest::um_ms();
    }
    return true;
}

// A frame of the wire: 2-byte length, low byte first, then the bytes, as hexadecimal.
std::string quadro(const std::string &dados) {
    // For "abc" the size 3 gives the bytes 03 and 00, so the frame is "0300" followed by the hex
    // of abc; an empty text gives only "0000".
    const uint8_t n[2] = {static_cast<uint8_t>(dados.size() & 0xFF), static_cast<uint8_t>(dados.size() >> 8)};
    std::string h = para_hex(n, 2);
    if (!dados.empty()) h += para_hex(dados);
    return h;
}

class Servidor : public ::testing::Test {
protected:
    // The order matters: directory, log options and port are set on the handle before
    // SRVARQ_ativa, and the peer connects to porta_ only after that; waiting for SRVARQ_disponivel
    // to reach 1 keeps each test from starting before the server has taken the client.
    void SetUp() override {
        char local[16];
        ZSQT_endereco_local(local);
        if (std::string(local) != "127.0.0.1") {
            GTEST_SKIP() << "the server listens on this host's address " << local << ", which is not loopback";
        }
        ASSERT_TRUE(par_pronto);
        mkdir("rx", 0755);
        ASSERT_EQ(SRVARQ_cria(&h_, 0), 0);
        SRVARQ_muda_diretorio(&h_, "rx");
        SRVARQ_log_muda_opcoes(&h_, "t", SRVARQ_LOG_LINHAS);
        porta_ = pvtest::porta_livre();
        SRVARQ_muda_porta_base(&h_, porta_);
        SRVARQ_ativa(&h_);
        ASSERT_EQ(pede("conecta c 127.0.0.1 " + std::to_string(porta_)), "OK");
        ASSERT_TRUE(espera([&] { return SRVARQ_disponivel(&h_) == 1; }));
    }
    // gtest runs TearDown even after GTEST_SKIP, when h_ is still the zeroed handle; SemServidor
    // shows SRVARQ_encerra returning on such a handle.
    void TearDown() override { SRVARQ_encerra(&h_); }

    // The next event, waited for.
    SRVARQ_EVENTO evento() {
        // The 0xFFFF fields make a timed-out wait show values no test expects, where zeros would
        // pass the checks on event number 0.
        SRVARQ_EVENTO ev{0xFFFF, 0xFFFF, 0xFFFF};
        EXPECT_TRUE(espera([&] { return SRVARQ_ha_evento(&h_, &ev) == 1; }));
        return ev;
    }

    std::string nome_rx(int n) {
        char nome[SRVARQ_TAM_NOME];
        // The pointer into the local buffer is turned into a std::string inside the return
        // statement, before the buffer goes out of scope.
        return SRVARQ_nome_arq_rx(&h_, nome, n);
    }

    // Zero-initialised, so a skipped SetUp leaves a handle that every call answers without a
    // server.
    SRVARQ h_{};
    int porta_ = 0;
};

TEST_F(Servidor, ReceivesEmptySmallAndPiecemealFiles) {
    // One write carries two whole frames, the empty file and "abc"; the next write announces 5
    // bytes but sends only "ab", and "cde" follows after a pause, so file 2 is put together from
    // two reads.
    ASSERT_EQ(pede("envia c " + quadro("") + quadro("abc")), "OK");
    ASSERT_EQ(pede("envia c 0500" + para_hex("ab")), "OK");
    pvtest::um_ms();
    ASSERT_EQ(pede("envia c " + para_hex("cde")), "OK");
    const struct {
        uint16_t numero;
        std::string conteudo;
    } esperados[] = {{0, ""}, {1, "abc"}, {2, "abcde"}};
    for (const auto &e : esperados) {
        const SRVARQ_EVENTO ev = evento();
        EXPECT_EQ(ev.numero, e.numero);
        EXPECT_EQ(ev.tamanho, e.conteudo.size());
        EXPECT_EQ(ev.r, 0);
        char nome[SRVARQ_TAM_NOME];
        // The ".000" suffix comes from the 0 given to SRVARQ_cria in SetUp; building the name with
        // std::to_string only holds for the single-digit numbers used here.
        EXPECT_EQ(std::string(SRVARQ_nome_ev(&h_, nome, &ev)), "rx/SRVR000" + std::to_string(e.numero) + ".000");
        EXPECT_EQ(pvtest::conteudo(nome), e.conteudo);
    }
    EXPECT_EQ(SRVARQ_ha_evento(&h_, nullptr), 0);
}

TEST_F(Servidor, SendsFilesUpToTheLargestFrame) {
    std::string maior(SRVARQ_MAX_ARQUIVO, '\0');
    // i * 7 cast to char makes the bytes vary, and zero bytes occur, starting with i = 0.
    for (size_t i = 0; i < maior.size(); ++i) maior[i] = static_cast<char>(i * 7);
    grava("vazio", "");
    grava("pequeno", "ola");
    grava("maior", maior);
    grava("grande", maior + "!");
    EXPECT_EQ(SRVARQ_envia_arquivo(&h_, "vazio"), 0);
    EXPECT_EQ(SRVARQ_envia_arquivo(&h_, "pequeno"), 0);
    EXPECT_EQ(SRVARQ_envia_arquivo(&h_, "maior"), 0);
    EXPECT_EQ(SRVARQ_envia_arquivo(&h_, "grande"), SRVARQ_GRANDE_DEMAIS);
    EXPECT_EQ(SRVARQ_envia_arquivo(&h_, "ausente"), SRVARQ_FALHA_ARQUIVO);
    // The two bytes read first are the empty file's length, 0000; "grande" and "ausente" were
    // refused, so nothing of them is on the wire.
    EXPECT_EQ(pede("recebe c 2 " + pvtest::seguranca()), "OK hex=0000 fechou=0");
    EXPECT_EQ(pede("quadros c 2 " + pvtest::seguranca()), "OK " + para_hex("ola") + "," + para_hex(maior));
    // After the two frames nothing else arrives and the connection is still open: the refused
    // sends neither wrote bytes nor dropped the client.
    EXPECT_EQ(pede("fechou c 0.05"), "OK fechou=0 hex=-");
}

TEST_F(Servidor, ASecondClientIsRefusedWhileTheFirstIsConnected) {
    EXPECT_EQ(pvtest::recusa("d", "127.0.0.1", porta_), "");
    // The first goes on, and nothing of the second was taken: the first's file is the first and only one.
    ASSERT_EQ(pede("envia c " + quadro("ainda")), "OK");
    const SRVARQ_EVENTO ev = evento();
    EXPECT_EQ(ev.numero, 0);
    EXPECT_EQ(ev.tamanho, 5);
    EXPECT_EQ(SRVARQ_ha_evento(&h_, nullptr), 0);
    EXPECT_FALSE(existe(nome_rx(1)));
    const std::string log = pvtest::logs_da_pasta("LGSRVARQ");
    EXPECT_NE(log.find("{t}Recusou."), std::string::npos) << log;
    // find equals rfind when "Aceitou[0]." occurs at most once, so the refused client was not
    // logged as accepted.
    EXPECT_EQ(log.find("{t}Aceitou[0]."), log.rfind("{t}Aceitou[0].")) << log;
    // Once the first leaves, a new client is taken.
    ASSERT_EQ(pede("fecha c"), "OK");
    ASSERT_TRUE(espera([&] { return SRVARQ_disponivel(&h_) == 0; }));
    ASSERT_EQ(pede("conecta e 127.0.0.1 " + std::to_string(porta_)), "OK");
    EXPECT_TRUE(espera([&] { return SRVARQ_disponivel(&h_) == 1; }));
}

TEST_F(Servidor, AClientThatLeavesMidFileLeavesNoFile) {
    // 0a00 announces 10 bytes but only 3 follow, so file 0 exists while still incomplete; once the
    // client leaves, the test expects that file removed and no event queued.
    ASSERT_EQ(pede("envia c 0a00" + para_hex("abc")), "OK");
    ASSERT_TRUE(espera([&] { return existe(nome_rx(0)); }));
    ASSERT_EQ(pede("fecha c"), "OK");
    ASSERT_TRUE(espera([&] { return SRVARQ_disponivel(&h_) == 0; }));
    EXPECT_FALSE(existe(nome_rx(0)));
    EXPECT_EQ(SRVARQ_ha_evento(&h_, nullptr), 0);
}

TEST_F(Servidor, ALengthOverTheLargestFrameDisconnects) {
    // feff is the length 0xFFFE, low byte first, followed by one data byte; the test expects the
    // server to close the connection and create no file.
    ASSERT_EQ(pede("envia c feff00"), "OK");
    // Only the first 11 characters, "OK fechou=1", are compared; what the peer adds after them is
    // not checked.
    EXPECT_EQ(pede("fechou c " + pvtest::seguranca()).substr(0, 11), "OK fechou=1");
    EXPECT_FALSE(existe(nome_rx(0)));
}

TEST_F(Servidor, WithThirtyTwoEventsWaitingTheClientsBytesWait) {
    std::string muitos;
    // SRVARQ_MAX_EVENTOS + 1 empty frames: files 0 to 31 are made, filling the queue, and the last
    // frame has to wait.
    for (int i = 0; i < SRVARQ_MAX_EVENTOS + 1; ++i) muitos += quadro("");
    ASSERT_EQ(pede("envia c " + muitos), "OK");
    ASSERT_TRUE(espera([&] { return existe(nome_rx(31)); }));
    // About 50 ms with the queue full, in which file 32 must not appear; taking event 0 frees a
    // slot and the waiting frame is then written as file 32.
    for (int i = 0; i < 50; ++i) pvtest::um_ms();
    EXPECT_FALSE(existe(nome_rx(32)));
    SRVARQ_EVENTO ev{};
    ASSERT_EQ(SRVARQ_ha_evento(&h_, &ev), 1);
    EXPECT_EQ(ev.numero, 0);
    ASSERT_TRUE(espera([&] { return existe(nome_rx(32)); }));
    for (int i = 1; i <= SRVARQ_MAX_EVENTOS; ++i) EXPECT_EQ(evento().numero, i);
}

TEST_F(Servidor, TheLogTellsTheConnectionAndTheFiles) {
    ASSERT_EQ(pede("envia c " + quadro("x")), "OK");
    evento();
    const std::string log = pvtest::logs_da_pasta("LGSRVARQ");
    // "Fila=1/32" is the one-byte file's event as the first of 32 slots.
    for (const char *linha : {"SRVARQ 1.3.0", "{t}Listen(", "{t}Conectou.", "{t}Aceitou[0].", "{t}Rx(ch=0,1b)Fila=1/32.",
                              "Ev:ch=0,1b,r=0."}) {
        EXPECT_NE(log.find(linha), std::string::npos) << linha << " in\n" << log;
    }
}

TEST(Nomes, FileNamesFromDirectoryNumberAndTerminal) {
    SRVARQ h{};
    ASSERT_EQ(SRVARQ_cria(&h, 1234), 0);
    char nome[SRVARQ_TAM_NOME];
    struct Caso {
        const char *diretorio;
        int numero;
        const char *rx;
        const char *tx;
    } casos[] = {
        {"", 0, "SRVR0000.234", "SRVT0000.234"},
        {"dir", 0xABC, "dir/SRVR0ABC.234", "dir/SRVT0ABC.234"},
        {"dir/", 65535, "dir/SRVRFFFF.234", "dir/SRVTFFFF.234"},
    };
    for (const Caso &c : casos) {
        SRVARQ_muda_diretorio(&h, c.diretorio);
        EXPECT_STREQ(SRVARQ_nome_arq_rx(&h, nome, c.numero), c.rx);
        EXPECT_STREQ(SRVARQ_nome_arq_tx(&h, nome, c.numero), c.tx);
    }
    SRVARQ_encerra(&h);
    // After SRVARQ_encerra the handle has no state and the name calls answer with an empty string.
    EXPECT_EQ(h.estado, nullptr);
    EXPECT_STREQ(SRVARQ_nome_arq_rx(&h, nome, 1), "");
}

TEST(Nomes, TheNextFreeSendName) {
    SRVARQ h{};
    ASSERT_EQ(SRVARQ_cria(&h, 0), 0);
    grava("SRVT0000.000", "");
    grava("SRVT0001.000", "");
    char nome[SRVARQ_TAM_NOME];
    uint16_t n = 99;
    // SRVT0000 and SRVT0001 exist in the working directory, so the first free number is 2; the
    // second call gives 3 though no SRVT0002.000 was written, so a number handed out is not handed
    // out again.
    EXPECT_STREQ(SRVARQ_gera_nome_arq_tx(&h, nome, &n), "SRVT0002.000");
    EXPECT_EQ(n, 2);
    EXPECT_STREQ(SRVARQ_gera_nome_arq_tx(&h, nome, &n), "SRVT0003.000");
    EXPECT_EQ(n, 3);
    SRVARQ_encerra(&h);
}

TEST(Argumentos, ServerKeysAndPath) {
    SRVARQ h{};
    ASSERT_EQ(SRVARQ_cria(&h, 0), 0);
    struct Caso {
        const char *argumento;
        int tomado;
    } casos[] = {
        {"SERVIDOR.PORTA=4000", 1}, {"PORTA=4100", 0},       {"SERVIDOR.FIXO=7", 1},  {"SERVIDOR.MODO=2", 1},
        {"SERVIDOR.XYZ=1", 0},      {"SERVIDOR.PORTA=70000", 0}, {"PATH=pasta/rx", 1}, {"OUTRO=1", 0},
    };
    for (const Caso &c : casos) EXPECT_EQ(SRVARQ_tratou_argumento(&h, c.argumento), c.tomado) << c.argumento;
    EXPECT_EQ(SRVARQ_pega_porta_base(&h), 4000);
    EXPECT_EQ(SRVARQ_pega_numero_fixo(&h), 7);
    EXPECT_EQ(SRVARQ_pega_porta_relativa(&h), 0);
    SRVARQ_muda_relativo(&h, 3);
    SRVARQ_muda_relativo(&h, 0);  // 0 changes nothing
    EXPECT_EQ(SRVARQ_pega_porta_relativa(&h), 3);
    char nome[SRVARQ_TAM_NOME];
    EXPECT_STREQ(SRVARQ_nome_arq_rx(&h, nome, 1), "pasta/rx/SRVR0001.000");
    // A 255-character PATH is refused, and the directory taken earlier is not replaced.
    EXPECT_EQ(SRVARQ_tratou_argumento(&h, ("PATH=" + std::string(255, 'p')).c_str()), 0);
    SRVARQ_encerra(&h);
}

TEST(SemServidor, EveryCallAnswersWithoutAServer) {
    SRVARQ h{};
    SRVARQ_EVENTO ev{};
    char nome[SRVARQ_TAM_NOME] = "x";
    uint16_t n = 9;
    EXPECT_EQ(SRVARQ_envia_arquivo(&h, "x"), SRVARQ_SEM_SERVIDOR);
    EXPECT_EQ(SRVARQ_ha_evento(&h, &ev), 0);
    EXPECT_EQ(SRVARQ_disponivel(&h), 0);
    // The name buffer, which started as "x", is emptied and n is set to 0.
    EXPECT_STREQ(SRVARQ_gera_nome_arq_tx(&h, nome, &n), "");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(SRVARQ_pega_porta_base(&h), 0);
    EXPECT_EQ(SRVARQ_tratou_argumento(&h, "SERVIDOR.PORTA=1"), 0);
    SRVARQ_ativa(&h);
    SRVARQ_desativa(&h);
    SRVARQ_encerra(&h);
    EXPECT_STREQ(SRVARQ_versao_da_biblioteca(), "SRVARQ 1.3.0");
}

TEST(Log, EscapedTextsAndFormattedPrefixes) {
    // Only the first call installs the log and answers 1; any later call answers 0.
    EXPECT_EQ(SRVARQ_log_instalou(), 1);
    EXPECT_EQ(SRVARQ_log_instalou(), 0);
    // At most as many characters out as the text's length: the escapes make it longer, so it is cut.
    SRVARQ_log_string("p:", "r", "a\r\n\t\x1b\\b", 8);
    SRVARQ_log_string("p:", "e", "\x1b\\", 2);
    SRVARQ_log_string("p:", "s", "abc", 3);
    // At most 120 characters are logged whatever length is given; the other 80 z's become "...".
    SRVARQ_log_string("p:", "longo", std::string(200, 'z').c_str(), 200);
    SRVARQ_log_buf_print("dados", 5, "pre%d:", 7);
    SRVARQ_log_buf_print("", 0, "so linha %s", "x");
    const std::string log = pvtest::logs_da_pasta("LGSRVARQ");
    EXPECT_NE(log.find("p:r[a\\r\\n\\t...]"), std::string::npos) << log;
    EXPECT_NE(log.find("p:e[\\e...]"), std::string::npos);
    EXPECT_NE(log.find("p:s[abc]"), std::string::npos);
    EXPECT_NE(log.find("p:longo[" + std::string(120, 'z') + "...]"), std::string::npos);
    EXPECT_NE(log.find("pre7:[dados]"), std::string::npos);
    EXPECT_NE(log.find("so linha x"), std::string::npos);
}

}  // namespace
