// The length-framed client against socat echoing every frame back, and against the scripted peer for what
// an echo cannot show (a forced source port, a peer that leaves).
#include "pvtcpframe.h"
#include "pvtest_tcp.h"

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "pvtest_espera.h"

namespace {

// Evaluated once before the tests run, so each fixture only asserts the echo server's port was
// obtained.
const bool eco_pronto = pvtest::EcoSocat::global().porta() > 0;
const bool par_pronto = pvtest::ParTcp::global().ativo();

using pvtest::kSeguranca_s;

// Waits cost a millisecond of sleep instead of a spin.
void dorme() { pvtest::um_ms(); }

std::string le_arquivo(const char *caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Every byte value but LF, repeated up to n bytes.
std::string dados(size_t n) {
    std::string s;
    for (size_t i = 0; s.size() < n; ++i) {
        const char c = static_cast<char>(i % 256);
        if (c != '\n') s += c;
    }
    return s;
}

class Eco : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(eco_pronto);
        // Set in each SetUp because WaitingForTheAnswerDoesNotSpin changes the hook and it is
        // process-wide.
        ZTAMTCP_pf_escalador = dorme;
        ZTAMTCP_cria(&t_);
        ZTAMTCP_muda_ip(&t_, "127.0.0.1");
        ZTAMTCP_muda_port(&t_, pvtest::EcoSocat::global().porta());
        ASSERT_EQ(ZTAMTCP_conecta(&t_), ZTAMTCP_OK);
    }
    void TearDown() override { ZTAMTCP_destroi(&t_); }

    // The echo of one frame in mode, as received in mode into a buffer of tamanho bytes.
    std::string ida_e_volta(int modo, const std::string &d, int tamanho, int *r = nullptr) {
        std::string buffer(static_cast<size_t>(tamanho), '\0');
        // Starts at 0xFFFF so a call that left the count untouched would return the whole buffer
        // and fail the comparison.
        uint16_t recebidos = 0xFFFF;
        const int rc = ZTAMTCP_modo_x_envia_e_recebe(&t_, modo, d.data(), static_cast<int>(d.size()), &recebidos,
                                                     &buffer[0], tamanho, kSeguranca_s);
        if (r != nullptr) *r = rc;
        else EXPECT_EQ(rc, ZTAMTCP_OK);
        return buffer.substr(0, recebidos);
    }

    // What the last frames put on the line, up to an LF sent after them (read in mode 2).
    std::string linha(int tamanho = 4096) {
        EXPECT_EQ(ZTAMTCP_modo_so_envia(&t_, ZTAMTCP_MODO_LF, nullptr, 0), ZTAMTCP_OK);
        std::string buffer(static_cast<size_t>(tamanho), '\0');
        uint16_t recebidos = 0;
        EXPECT_EQ(ZTAMTCP_modo_x_so_recebe(&t_, ZTAMTCP_MODO_LF, &recebidos, &buffer[0], tamanho, kSeguranca_s), ZTAMTCP_OK);
        return buffer.substr(0, recebidos);
    }

    ZTAMTCP t_;
};

TEST_F(Eco, EachModeCarriesAFrameThereAndBack) {
    for (const int modo : {ZTAMTCP_MODO_BINARIO, ZTAMTCP_MODO_DIGITOS, ZTAMTCP_MODO_LF}) {
        SCOPED_TRACE(modo);
        EXPECT_EQ(ida_e_volta(modo, "hello", 100), "hello");
        EXPECT_EQ(ida_e_volta(modo, "", 100), "");
        const std::string grande = dados(3000);
        EXPECT_EQ(ida_e_volta(modo, grande, 4000), grande);
    }
}

TEST_F(Eco, LengthPrefixesOnTheLine) {
    const std::string d = dados(300);
    ASSERT_EQ(ZTAMTCP_modo_so_envia(&t_, ZTAMTCP_MODO_BINARIO, d.data(), 300), ZTAMTCP_OK);
    // 300 is 0x012C, so the binary header on the line is 0x2C then 0x01.
    EXPECT_EQ(linha(), std::string("\x2c\x01", 2) + d);
    ASSERT_EQ(ZTAMTCP_modo_so_envia(&t_, ZTAMTCP_MODO_DIGITOS, d.data(), 123), ZTAMTCP_OK);
    EXPECT_EQ(linha(), "00123" + d.substr(0, 123));
    ASSERT_EQ(ZTAMTCP_modo_so_envia(&t_, ZTAMTCP_MODO_LF, "abc", 3), ZTAMTCP_OK);
    EXPECT_EQ(linha(), "abc");
    // The LF echoed by the previous call's request is still queued, so this read ends at once with
    // an empty line.
    EXPECT_EQ(linha(), "");
}

TEST_F(Eco, LengthsAModeCannotFrameAreRefusedWithNothingSent) {
    const std::string grande(100000, 'g');
    EXPECT_EQ(ZTAMTCP_modo_so_envia(&t_, ZTAMTCP_MODO_BINARIO, grande.data(), 65536), ZTAMTCP_ERRO_TX);
    EXPECT_EQ(ZTAMTCP_modo_so_envia(&t_, ZTAMTCP_MODO_DIGITOS, grande.data(), 100000), ZTAMTCP_ERRO_TX);
    // The refused frames sent nothing: a frame sent next comes back alone and intact.
    EXPECT_EQ(ida_e_volta(ZTAMTCP_MODO_BINARIO, "depois", 100), "depois");
    const std::string maximo(65535, 'm');
    // 65535 is the largest binary length and fits the largest buffer exactly.
    EXPECT_EQ(ida_e_volta(ZTAMTCP_MODO_BINARIO, maximo, 65535), maximo);
    const std::string digitos(99999, 'd');
    int r = 0;
    // 99999 is the largest digits length, but the buffer is capped at 65535, so the rest is
    // dropped and reported.
    EXPECT_EQ(ida_e_volta(ZTAMTCP_MODO_DIGITOS, digitos, 65535, &r).size(), 65535u);
    EXPECT_EQ(r, ZTAMTCP_MAIOR_QUE_BUFFER);
}

TEST_F(Eco, AnAnswerLongerThanTheBufferIsCutAndItsRestDropped) {
    for (const int modo : {ZTAMTCP_MODO_BINARIO, ZTAMTCP_MODO_DIGITOS, ZTAMTCP_MODO_LF}) {
        SCOPED_TRACE(modo);
        const std::string d = dados(100);
        int r = 0;
        EXPECT_EQ(ida_e_volta(modo, d, 60, &r), d.substr(0, 60));
        EXPECT_EQ(r, ZTAMTCP_MAIOR_QUE_BUFFER);
        // The dropped remainder of the 100-byte frame was consumed, so the next echo reads
        // cleanly.
        EXPECT_EQ(ida_e_volta(modo, "next", 60), "next");  // nothing of the first was left
    }
}

TEST_F(Eco, ReceiveFailuresSetTheLengthToZero) {
    char buffer[16];
    uint16_t recebidos = 99;
    // Timeout 0 hits the deadline before the first length byte is read.
    EXPECT_EQ(ZTAMTCP_modo_x_so_recebe(&t_, ZTAMTCP_MODO_BINARIO, &recebidos, buffer, 16, 0), ZTAMTCP_PRAZO_RX);
    EXPECT_EQ(recebidos, 0);
    recebidos = 99;
    EXPECT_EQ(ZTAMTCP_modo_x_so_recebe(&t_, 3, &recebidos, buffer, 16, 1), ZTAMTCP_MODO_INVALIDO);
    EXPECT_EQ(recebidos, 0);
    EXPECT_EQ(ZTAMTCP_modo_so_envia(&t_, -1, "x", 1), ZTAMTCP_MODO_INVALIDO);
    // A letter among the five digits.
    ASSERT_EQ(ZTAMTCP_modo_so_envia(&t_, ZTAMTCP_MODO_LF, "00a12", 5), ZTAMTCP_OK);
    recebidos = 99;
    EXPECT_EQ(ZTAMTCP_modo_x_so_recebe(&t_, ZTAMTCP_MODO_DIGITOS, &recebidos, buffer, 16, kSeguranca_s),
              ZTAMTCP_DIGITO_INVALIDO);
    EXPECT_EQ(recebidos, 0);
}

TEST_F(Eco, FramesIntoFiles) {
    const std::string d = dados(1300);
    for (const int modo : {ZTAMTCP_MODO_BINARIO, ZTAMTCP_MODO_DIGITOS, ZTAMTCP_MODO_LF}) {
        SCOPED_TRACE(modo);
        ASSERT_EQ(ZTAMTCP_modo_so_envia(&t_, modo, d.data(), static_cast<int>(d.size())), ZTAMTCP_OK);
        ASSERT_EQ(ZTAMTCP_modo_recebe_em_arq(&t_, modo, "rx.bin", kSeguranca_s), ZTAMTCP_OK);
        EXPECT_EQ(le_arquivo("rx.bin"), d);
    }
    // Opening fails for a missing directory before anything is read.
    EXPECT_EQ(ZTAMTCP_recebe_em_arq(&t_, "pasta/ausente/rx.bin", 5), ZTAMTCP_ERRO_ARQUIVO);
    // The file is truncated on opening, so after the timeout it is empty.
    EXPECT_EQ(ZTAMTCP_recebe_em_arq(&t_, "rx.bin", 0), ZTAMTCP_PRAZO_RX);
    EXPECT_EQ(le_arquivo("rx.bin"), "");
}

TEST_F(Eco, TheLengthInTheBuffersFirstTwoBytes) {
    char buffer[64];
    ASSERT_EQ(ZTAMTCP_envia_e_recebe(&t_, "quatro", 6, buffer, sizeof buffer, kSeguranca_s), ZTAMTCP_OK);
    EXPECT_EQ(buffer[0], 6);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(std::string(buffer + 2, 6), "quatro");
    ASSERT_EQ(ZTAMTCP_so_envia(&t_, "abcdef", 6), ZTAMTCP_OK);
    // Five bytes of buffer leave three for the payload after the two count bytes.
    EXPECT_EQ(ZTAMTCP_so_recebe(&t_, buffer, 5, kSeguranca_s), ZTAMTCP_MAIOR_QUE_BUFFER);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(std::string(buffer + 2, 3), "abc");
    uint16_t recebidos = 0;
    ASSERT_EQ(ZTAMTCP_x_envia_e_recebe(&t_, "xy", 2, &recebidos, buffer, sizeof buffer, kSeguranca_s), ZTAMTCP_OK);
    EXPECT_EQ(std::string(buffer, recebidos), "xy");
}

TEST_F(Eco, DynamicStringsTravelWithTheirNul) {
    STRDINAM *envia = nullptr;
    STRDINAM *recebe = nullptr;
    ASSERT_EQ(STRDINAM_cria_inic(&envia, "texto de ida"), 0);
    ASSERT_EQ(STRDINAM_cria_inic(&recebe, ">"), 0);
    // The received text is appended to the ">" already held.
    EXPECT_EQ(ZTAMTCP_strdinam_envia_e_recebe(&t_, envia, recebe, kSeguranca_s), ZTAMTCP_OK);
    EXPECT_STREQ(STRDINAM_str(recebe), ">texto de ida");
    EXPECT_EQ(ZTAMTCP_strdinam_so_recebe(&t_, recebe, 0), ZTAMTCP_PRAZO_RX);
    STRDINAM_destroi(envia);
    STRDINAM_destroi(recebe);
}

TEST_F(Eco, AddressAndPortDoNotChangeWhileConnected) {
    const uint16_t porta = t_.porta;
    ZTAMTCP_muda_port(&t_, porta + 1);
    ZTAMTCP_muda_ip(&t_, "127.0.0.2");
    EXPECT_EQ(t_.porta, porta);
    EXPECT_STREQ(t_.ip, "127.0.0.1");
    // Connecting while connected answers OK and keeps the same connection.
    EXPECT_EQ(ZTAMTCP_conecta(&t_), ZTAMTCP_OK);
    EXPECT_EQ(ZTAMTCP_desconecta(&t_), 0);
    EXPECT_EQ(t_.conectado, 0);
    EXPECT_EQ(t_.socket, nullptr);
    ZTAMTCP_muda_port(&t_, porta + 1);
    EXPECT_EQ(t_.porta, porta + 1);
}

// Atomic so the counter is safe to read and write from any thread the hook runs on.
std::atomic<int> g_chamadas{0};
void conta() { ++g_chamadas; }

// Processor time of the whole process, not wall time, so sleeping in poll costs almost nothing.
double segundos_de_cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A wait for a silent peer (one to two seconds to its deadline) watches the socket between the hook's calls: it
// costs little processor time, with the default hook and with the application's own, which is still called.
TEST_F(Eco, WaitingForTheAnswerDoesNotSpin) {
    const struct {
        const char *nome;
        void (*hook)();
    } casos[] = {{"default", nullptr}, {"own", conta}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        ZTAMTCP_pf_escalador = c.hook;
        g_chamadas = 0;
        char buffer[16];
        uint16_t recebidos = 0;
        const double antes = segundos_de_cpu();
        EXPECT_EQ(ZTAMTCP_modo_x_so_recebe(&t_, ZTAMTCP_MODO_BINARIO, &recebidos, buffer, 16, 2), ZTAMTCP_PRAZO_RX);
        EXPECT_LT(segundos_de_cpu() - antes, 0.3);
        if (c.hook != nullptr) {
            EXPECT_GT(g_chamadas, 0);
            EXPECT_LT(g_chamadas, 1000);
        }
    }
}

// A record that never connected: every transfer answers ZTAMTCP_DESCONECTADO, and the receive
// still zeroes its count.
TEST(Cliente, WithoutAConnection) {
    ZTAMTCP_pf_escalador = dorme;
    ZTAMTCP t;
    ZTAMTCP_cria(&t);
    EXPECT_STREQ(t.ip, "");
    EXPECT_EQ(t.porta, 0);
    char buffer[8];
    uint16_t recebidos = 5;
    EXPECT_EQ(ZTAMTCP_so_envia(&t, "x", 1), ZTAMTCP_DESCONECTADO);
    EXPECT_EQ(ZTAMTCP_x_so_recebe(&t, &recebidos, buffer, 8, 1), ZTAMTCP_DESCONECTADO);
    EXPECT_EQ(recebidos, 0);
    EXPECT_EQ(ZTAMTCP_recebe_em_arq(&t, "rx.bin", 1), ZTAMTCP_DESCONECTADO);
    ZTAMTCP_muda_ip(&t, "127.0.0.256");
    EXPECT_STREQ(t.ip, "");
    // The rejected address left ip empty, which fails to parse at connect time.
    EXPECT_EQ(ZTAMTCP_conecta(&t), ZTAMTCP_IP_INVALIDO);
    ZTAMTCP_muda_ip(&t, "127.0.0.1");
    ZTAMTCP_muda_port(&t, pvtest::porta_livre());
    // A free port has no listener, so the connection is refused and the record is left
    // disconnected.
    EXPECT_EQ(ZTAMTCP_conecta(&t), ZTAMTCP_RECUSADA);
    EXPECT_EQ(t.conectado, 0);
    EXPECT_EQ(ZTAMTCP_destroi(&t), 0);
    // The hook set at the start is still in place after all these calls.
    EXPECT_EQ(*ZTAMTCP_aponta_pf_escalador(), &dorme);
}

TEST(Cliente, APeerThatLeavesEndsTheReceiveWith4) {
    ASSERT_TRUE(par_pronto);
    ZTAMTCP_pf_escalador = dorme;
    const std::string escuta = pvtest::pede("escuta l 127.0.0.1 0");
    ZTAMTCP t;
    ZTAMTCP_cria(&t);
    ZTAMTCP_muda_ip(&t, "127.0.0.1");
    ZTAMTCP_muda_port(&t, std::stoi(pvtest::campo(escuta, "porta")));
    ASSERT_EQ(ZTAMTCP_conecta(&t), ZTAMTCP_OK);
    ASSERT_EQ(pvtest::pede("aceita a l " + pvtest::seguranca()).substr(0, 2), "OK");
    // The scripted peer writes bytes and then closes its side, so the client's read fails
    // mid-frame.
    ASSERT_EQ(pvtest::pede("envia a 0500616263"), "OK");
    ASSERT_EQ(pvtest::pede("fecha a"), "OK");
    char buffer[16];
    uint16_t recebidos = 9;
    EXPECT_EQ(ZTAMTCP_x_so_recebe(&t, &recebidos, buffer, 16, kSeguranca_s), ZTAMTCP_PERDIDA);
    EXPECT_EQ(recebidos, 0);
    // A receive failure disconnects the record itself.
    EXPECT_EQ(t.conectado, 0);
    ZTAMTCP_destroi(&t);
}

TEST(Cliente, AForcedLocalPortIsTheSourcePort) {
    char local[16];
    ZSQT_endereco_local(local);
    // The forced address uses the host's own address, so the check only holds where that is
    // loopback.
    if (std::string(local) != "127.0.0.1") GTEST_SKIP() << "this host's address is " << local << ", not loopback";
    ASSERT_TRUE(par_pronto);
    ZTAMTCP_pf_escalador = dorme;
    const std::string escuta = pvtest::pede("escuta l 127.0.0.1 0");
    const int origem = pvtest::porta_livre();
    ZTAMTCP t;
    ZTAMTCP_cria_com_port_forcado(&t, origem);
    ASSERT_NE(t.local, nullptr);
    ZTAMTCP_muda_ip(&t, "127.0.0.1");
    ZTAMTCP_muda_port(&t, std::stoi(pvtest::campo(escuta, "porta")));
    ASSERT_EQ(ZTAMTCP_conecta(&t), ZTAMTCP_OK);
    const std::string a = pvtest::pede("aceita a l " + pvtest::seguranca());
    // The peer sees the forced port as the connection's source port.
    EXPECT_EQ(pvtest::campo(a, "porta"), std::to_string(origem));
    ZTAMTCP_destroi(&t);
    // Destroying the record frees and clears the forced local address.
    EXPECT_EQ(t.local, nullptr);
}

}  // namespace
