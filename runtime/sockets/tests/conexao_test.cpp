// Tests of one polled connection: the record, connect (done, refused, timed out), sending and receiving,
// validation and the graceful close.
#include "pvsockets.h"

#include "loopback.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using pvtest::Registro;

// A listener of the system's own, on a loopback port the system chose.
class Ouvinte {
public:
    // The backlog can be lowered; 0 is used to fill the queue with a single connection.
    explicit Ouvinte(int backlog = 5) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = pvtest::loopback(0);
        socklen_t n = sizeof a;
        // EXPECT rather than ASSERT, because a constructor cannot return from the test.
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        EXPECT_EQ(listen(fd_, backlog), 0);
        // Reads back the port the system picked for port 0.
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &n);
        porta_ = ntohs(a.sin_port);
    }
    ~Ouvinte() { close(fd_); }
    int porta() const { return porta_; }
    int aceita() { return accept(fd_, nullptr, nullptr); }
    // True once a connection waits in the queue (up to the safety time-out).
    bool tem_fila() {
        // A listening socket turns readable once a completed connection waits to be accepted.
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, static_cast<int>(pvtest::kSeguranca * 1000)) == 1;
    }

private:
    int fd_ = -1;
    int porta_ = 0;
};

TEST(Conexao, SizesAreThoseCallersAllocate) {
    EXPECT_EQ(ZSQT_tam_ctrl, 272);
    EXPECT_EQ(ZSQT_tam_ender, 16);
    EXPECT_EQ(ZSQT_contagem_limite, 0);
}

// Storage one byte past an aligned start and filled with a non-zero pattern: the record must find
// its own aligned place and must not rely on zeros. After ZSQT_encerra it is ready again but has
// no socket, so 7.
TEST(Conexao, RecordWorksInStorageAtAnyAddress) {
    Ouvinte ouvinte;
    alignas(16) unsigned char bytes[ZSQT_TAM_CTRL + 1];
    std::memset(bytes, 0xA5, sizeof bytes);
    auto *z = reinterpret_cast<ZSQT *>(bytes + 1);
    EXPECT_EQ(ZSQT_inicializa(z), ZSQT_OK);
    EXPECT_EQ(pvtest::conecta(z, ouvinte.porta()), ZSQT_FEITO);
    EXPECT_EQ(ZSQT_continua_conectado(z), ZSQT_OK);
    EXPECT_EQ(ZSQT_encerra(z), ZSQT_OK);
    EXPECT_EQ(ZSQT_continua_conectado(z), ZSQT_PERDIDA);
}

// All zeros would put descriptor 0 in the socket field; the record must treat it as "no socket"
// instead. Receiving then answers 1 and sending 2.
TEST(Conexao, ZeroedStorageCountsAsReady) {
    alignas(16) unsigned char bytes[ZSQT_TAM_CTRL] = {};
    auto *z = reinterpret_cast<ZSQT *>(bytes);
    uint8_t byte = 0;
    EXPECT_EQ(ZSQT_recebe_um_byte(z, &byte), ZSQT_FEITO);  // no socket, rather than descriptor 0
    EXPECT_EQ(ZSQT_envia_um_byte(z, 1), ZSQT_ERRO);
    EXPECT_EQ(ZSQT_encerra(z), ZSQT_OK);
}

// Receiving without a socket answers 1 (nothing to read), unlike the sending calls, which answer
// 2; the block calls also zero the count.
TEST(Conexao, WithoutSocketEveryCallSaysSo) {
    Registro r;
    uint8_t byte = 0;
    int n = 99;
    EXPECT_EQ(ZSQT_ve_se_conectou(r.z()), ZSQT_ERRO);
    EXPECT_EQ(ZSQT_continua_conectado(r.z()), ZSQT_PERDIDA);
    EXPECT_EQ(ZSQT_dispara_validacao(r.z(), 1), ZSQT_PERDIDA);
    EXPECT_EQ(ZSQT_ve_se_revalidou(r.z()), ZSQT_PERDIDA);
    EXPECT_EQ(ZSQT_dispara_desconexao(r.z(), 1), ZSQT_ERRO);
    EXPECT_EQ(ZSQT_envia_um_byte(r.z(), 'a'), ZSQT_ERRO);
    EXPECT_EQ(ZSQT_envia_um_bloco(r.z(), "abc", 3, &n), ZSQT_ERRO);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ZSQT_tx_vazio(r.z()), ZSQT_ERRO);
    EXPECT_EQ(ZSQT_recebe_um_byte(r.z(), &byte), ZSQT_FEITO);
    EXPECT_EQ(ZSQT_recebe_um_bloco(r.z(), &byte, 1, &n), ZSQT_FEITO);
    EXPECT_EQ(n, 0);
    sockaddr_in a{};
    EXPECT_EQ(ZSQT_pega_local(r.z(), &a), ZSQT_ERRO);
}

TEST(Conexao, ConnectsSendsAndReceives) {
    Ouvinte ouvinte;
    Registro r;
    EXPECT_EQ(pvtest::conecta(r.z(), ouvinte.porta()), ZSQT_FEITO);
    const int par = ouvinte.aceita();
    ASSERT_GE(par, 0);

    sockaddr_in outro{};
    EXPECT_EQ(ZSQT_pega_outrolado(r.z(), &outro), ZSQT_OK);
    EXPECT_EQ(ZSQT_extrai_port(&outro), ouvinte.porta());
    EXPECT_EQ(ZSQT_tx_vazio(r.z()), ZSQT_OK);

    EXPECT_EQ(ZSQT_envia_um_byte(r.z(), 'x'), ZSQT_OK);
    int enviados = -1;
    EXPECT_EQ(ZSQT_envia_um_bloco(r.z(), "yz", 2, &enviados), ZSQT_OK);
    EXPECT_EQ(enviados, 2);
    enviados = 77;
    EXPECT_EQ(ZSQT_envia_um_bloco(r.z(), "ignored", 0, &enviados), ZSQT_OK);
    EXPECT_EQ(enviados, 77);  // untouched for an empty block
    char lido[4] = {};
    // MSG_WAITALL gathers all three bytes even if they arrive in more than one piece.
    ASSERT_EQ(recv(par, lido, 3, MSG_WAITALL), 3);
    EXPECT_STREQ(lido, "xyz");

    uint8_t byte = 0;
    // Nothing has been sent yet, so the non-blocking receive answers 1.
    EXPECT_EQ(ZSQT_recebe_um_byte(r.z(), &byte), ZSQT_FEITO);  // nothing yet
    ASSERT_EQ(send(par, "hello", 5, 0), 5);
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_recebe_um_byte(r.z(), &byte); }, ZSQT_FEITO), ZSQT_OK);
    EXPECT_EQ(byte, 'h');
    char resto[8] = {};
    EXPECT_EQ(pvtest::recebe_ate(r.z(), resto, 4), 4);
    EXPECT_STREQ(resto, "ello");
    close(par);
}

// A record that already has a socket refuses a second connect with 4 and keeps the first
// connection working.
TEST(Conexao, SecondConnectOnAConnectedRecordGives4) {
    Ouvinte ouvinte;
    Registro r;
    EXPECT_EQ(pvtest::conecta(r.z(), ouvinte.porta()), ZSQT_FEITO);
    const sockaddr_in a = pvtest::loopback(ouvinte.porta());
    EXPECT_EQ(ZSQT_dispara_conexao(r.z(), &a, 1, nullptr), ZSQT_FALHA_CONEXAO);
    EXPECT_EQ(ZSQT_continua_conectado(r.z()), ZSQT_OK);
}

TEST(Conexao, BadAddressesAreRefusedBeforeAnySocket) {
    Registro r;
    // A NULL address and one of another family are both rejected with 6 before any socket is made.
    EXPECT_EQ(ZSQT_dispara_conexao(r.z(), nullptr, 1, nullptr), ZSQT_ENDERECO_RUIM);
    sockaddr_in outra_familia = pvtest::loopback(1);
    outra_familia.sin_family = AF_INET6;
    EXPECT_EQ(ZSQT_dispara_conexao(r.z(), &outra_familia, 1, nullptr), ZSQT_ENDERECO_RUIM);
    // A local address of another host cannot be bound.
    const sockaddr_in destino = pvtest::loopback(pvtest::porta_livre());
    sockaddr_in alheio{};
    ASSERT_EQ(ZSQT_inet_addr(&alheio, "192.0.2.1", 0), ZSQT_OK);
    // Binding to an address this host does not own fails with 2, and the record keeps no socket
    // afterwards.
    EXPECT_EQ(ZSQT_dispara_conexao(r.z(), &destino, 1, &alheio), 2);
    EXPECT_EQ(ZSQT_ve_se_conectou(r.z()), ZSQT_ERRO);
}

TEST(Conexao, BoundToALocalAddress) {
    Ouvinte ouvinte;
    Registro r;
    const sockaddr_in destino = pvtest::loopback(ouvinte.porta());
    const sockaddr_in local = pvtest::loopback(0);
    // Local port 0 lets the system choose; ZSQT_pega_local then shows the loopback address the
    // socket was bound to.
    EXPECT_EQ(ZSQT_dispara_conexao(r.z(), &destino, 2, &local), ZSQT_OK);
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_ve_se_conectou(r.z()); }, ZSQT_OK), ZSQT_FEITO);
    sockaddr_in proprio{};
    EXPECT_EQ(ZSQT_pega_local(r.z(), &proprio), ZSQT_OK);
    char texto[ZSQT_TAM_TEXTO];
    EXPECT_STREQ(ZSQT_descreve_apenas_ip(texto, &proprio), "127.0.0.1");
}

TEST(Conexao, RefusedConnectionIsReported) {
    Registro r;
    const sockaddr_in a = pvtest::loopback(pvtest::porta_livre());
    // A refusal on loopback may come at once (4) or only after the connect is under way; both
    // outcomes are accepted.
    const int disparo = ZSQT_dispara_cnx_opc(0, r.z(), &a, 2, nullptr);
    if (disparo == ZSQT_OK) {
        // Under way: the refusal shows once the socket is writable.
        EXPECT_EQ(pvtest::espera([&] { return ZSQT_ve_se_conectou(r.z()); }, ZSQT_OK), ZSQT_FEITO);
        EXPECT_EQ(ZSQT_continua_conectado(r.z()), ZSQT_PERDIDA);
    } else {
        EXPECT_EQ(disparo, ZSQT_FALHA_CONEXAO);
    }
    EXPECT_EQ(ZSQT_ve_se_conectou(r.z()), ZSQT_ERRO);  // the socket is closed either way
}

TEST(Conexao, ConnectThatNeverCompletesTimesOut) {
    // A listener whose queue is full drops further connection requests.
    Ouvinte ouvinte(0);
    const int enchimento = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = pvtest::loopback(ouvinte.porta());
    ASSERT_EQ(connect(enchimento, reinterpret_cast<const sockaddr *>(&a), sizeof a), 0);
    ASSERT_TRUE(ouvinte.tem_fila());

    Registro r;
    const auto inicio = pvtest::Relogio::now();
    ASSERT_EQ(ZSQT_dispara_conexao(r.z(), &a, 2, nullptr), ZSQT_OK);
    // Straight after starting, neither connected nor past the deadline: 0.
    EXPECT_EQ(ZSQT_ve_se_conectou(r.z()), ZSQT_OK);
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_ve_se_conectou(r.z()); }, ZSQT_OK), ZSQT_PRAZO);
    // Not before its deadline (a loaded machine may only make it later).
    EXPECT_GE(pvtest::Relogio::now() - inicio, std::chrono::milliseconds(900));
    EXPECT_EQ(ZSQT_ve_se_conectou(r.z()), ZSQT_ERRO);  // closed at the deadline
    close(enchimento);
}

TEST(Conexao, ValidationHoldsUntilItsDeadline) {
    Ouvinte ouvinte;
    Registro r;
    EXPECT_EQ(pvtest::conecta(r.z(), ouvinte.porta()), ZSQT_FEITO);
    EXPECT_EQ(ZSQT_dispara_validacao(r.z(), 2), ZSQT_OK);
    EXPECT_EQ(ZSQT_ve_se_revalidou(r.z()), ZSQT_FEITO);
    // Validation keeps answering 1 until the 2-second deadline passes, then 3; a new validation
    // with 0 sets no deadline.
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_ve_se_revalidou(r.z()); }, ZSQT_FEITO), ZSQT_PRAZO);
    EXPECT_EQ(ZSQT_dispara_validacao(r.z(), 0), ZSQT_OK);  // no deadline
    EXPECT_EQ(ZSQT_ve_se_revalidou(r.z()), ZSQT_FEITO);
}

TEST(Conexao, PeerCloseEndsReceivingAndClosesTheSocket) {
    Ouvinte ouvinte;
    Registro r;
    EXPECT_EQ(pvtest::conecta(r.z(), ouvinte.porta()), ZSQT_FEITO);
    close(ouvinte.aceita());
    char buf[8];
    int lidos = -1;
    // An orderly close by the peer makes the receive answer 2 with no bytes read and closes the
    // record's socket, so the next receive finds no socket and answers 1.
    EXPECT_EQ(pvtest::espera([&] { return ZSQT_recebe_um_bloco(r.z(), buf, sizeof buf, &lidos); }, ZSQT_FEITO),
              ZSQT_ERRO);
    EXPECT_EQ(lidos, 0);
    EXPECT_EQ(ZSQT_recebe_um_bloco(r.z(), buf, sizeof buf, &lidos), ZSQT_FEITO);  // no socket now
    EXPECT_EQ(ZSQT_tx_vazio(r.z()), ZSQT_ERRO);
}

TEST(Conexao, UseHandleTakesAnExistingSocket) {
    Ouvinte ouvinte;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = pvtest::loopback(ouvinte.porta());
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a), 0);
    Registro r;
    ZSQT_use_handle(r.z(), fd);
    sockaddr_in outro{};
    ZSQT_pega_outrolado(r.z(), &outro);
    EXPECT_EQ(ZSQT_extrai_port(&outro), ouvinte.porta());
    EXPECT_EQ(ZSQT_envia_um_byte(r.z(), 'k'), ZSQT_OK);
    // Passing -1 detaches the descriptor without closing it: the record can no longer send, yet
    // the descriptor still works below.
    ZSQT_use_handle(r.z(), -1);  // given back without closing
    EXPECT_EQ(ZSQT_envia_um_byte(r.z(), 'k'), ZSQT_ERRO);
    // MSG_NOSIGNAL keeps a broken connection from raising SIGPIPE in the test process.
    EXPECT_EQ(send(fd, "m", 1, MSG_NOSIGNAL), 1);
    close(fd);
}

// The period of 251 does not divide the block size of 65536, so each block starts at a different
// phase (the second at 65536 % 251 = 25); lost or shifted bytes therefore show as mismatches.
uint8_t padrao(size_t i) { return static_cast<uint8_t>(i % 251); }

// What the sender queued and the receiver had not yet taken must still arrive after the sender's close.
TEST(Conexao, DisconnectDeliversWhatIsStillQueued) {
    Registro servidor;
    const sockaddr_in qualquer = pvtest::loopback(0);
    // A listener without a pool on a port the system chooses; accepted connections are taken with
    // ZSQT_ve_se_listen_acabou.
    ASSERT_EQ(ZSQT_dispara_listen(servidor.z(), &qualquer, 0, 0), ZSQT_OK);
    Registro cliente;
    ASSERT_EQ(pvtest::conecta(cliente.z(), pvtest::porta_de(servidor.z())), ZSQT_FEITO);
    Registro aceito;
    ASSERT_EQ(pvtest::espera([&] { return ZSQT_ve_se_listen_acabou(servidor.z(), aceito.z()); }, ZSQT_OK),
              ZSQT_FEITO);

    // Send until the system holds no more: the rest of what was sent is still queued at the sender.
    std::vector<uint8_t> bloco(65536);
    size_t enviados = 0;
    const auto limite = pvtest::Relogio::now() + std::chrono::seconds(5);
    for (;;) {
        for (size_t i = 0; i < bloco.size(); ++i) bloco[i] = padrao(enviados + i);
        int n = 0;
        const int r = ZSQT_envia_um_bloco(cliente.z(), bloco.data(), static_cast<int>(bloco.size()), &n);
        ASSERT_NE(r, ZSQT_ERRO);
        enviados += static_cast<size_t>(n);
        // The loop stops at the first send that leaves bytes over (1), after 5 seconds, or after
        // 64 MiB.
        if (r == ZSQT_FEITO || pvtest::Relogio::now() > limite || enviados > (size_t{64} << 20)) break;
    }
    // The end of sending is signalled only after what is still queued, then the socket is closed
    // without discarding that queue.
    EXPECT_EQ(ZSQT_dispara_desconexao(cliente.z(), 5), ZSQT_OK);
    EXPECT_EQ(ZSQT_ve_se_desconectou(cliente.z()), ZSQT_FEITO);
    EXPECT_EQ(ZSQT_ve_se_conectou(cliente.z()), ZSQT_ERRO);

    // One byte larger than what was sent, so any extra byte that arrived would show in the total.
    std::vector<uint8_t> recebidos(enviados + 1);
    const int total = pvtest::recebe_ate(aceito.z(), recebidos.data(), static_cast<int>(recebidos.size()));
    ASSERT_EQ(static_cast<size_t>(total), enviados);
    for (size_t i = 0; i < enviados; ++i) ASSERT_EQ(recebidos[i], padrao(i)) << i;
    EXPECT_EQ(ZSQT_continua_conectado(aceito.z()), ZSQT_PERDIDA);  // the end of the stream closed it
}

TEST(Conexao, DisconnectAfterItsDeadlineSays3) {
    Ouvinte ouvinte;
    Registro r;
    EXPECT_EQ(pvtest::conecta(r.z(), ouvinte.porta()), ZSQT_FEITO);
    EXPECT_EQ(ZSQT_dispara_desconexao(r.z(), 1), ZSQT_OK);
    // Sleeps past the 1-second deadline before the check, so the close reports 3 and the socket is
    // gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(ZSQT_ve_se_desconectou(r.z()), ZSQT_PRAZO);
    EXPECT_EQ(ZSQT_continua_conectado(r.z()), ZSQT_PERDIDA);
}

}  // namespace

// Defined in the C test source; it checks that the header and the record work from C.
extern "C" int pvsockets_c_registro(void);

namespace {

// Sending one byte on a record with no socket answers 2 on the C side too.
TEST(Conexao, CallersInCUseTheSameRecord) { EXPECT_EQ(pvsockets_c_registro(), ZSQT_ERRO); }

}  // namespace
