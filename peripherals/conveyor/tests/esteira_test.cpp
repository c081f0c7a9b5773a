// The conveyor belt's controller on the bench: each command's byte and result, the port's settings, a silent
// controller, other types, the log, and the debug trace in /tmp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "pvbancada_checkout.h"
#include "pvconveyor.h"
#include "pvtest_conteudo.h"
#include "pvtest_log.h"

namespace {

using namespace std::string_literals;

// One case: the export, the byte the bench must receive, the answer it gives back, and the
// expected result.
struct CasoComando {
    const char *nome;
    int (*operacao)(int);
    char byte;
    std::string resposta;
    int resultado;
};

TEST(Esteira, EachCommandsByteAndResult) {
    // The s suffix keeps "\x00" as a one-byte answer; without it the literal would be an empty
    // string. "x" is a byte the operation ignores. "\x27" gives 0 for registrouProduto, because
    // only status looks at the answer.
    const CasoComando casos[] = {
        {"status", ZESTEIRA_status, 0x20, "\x00"s, 0},
        {"status, error", ZESTEIRA_status, 0x20, "\x27", -1},
        {"status, two bytes", ZESTEIRA_status, 0x20, "\x01\x27", 0},
        {"product read", ZESTEIRA_leuProduto, 0x21, "\x41", 65},
        {"product read, high bit", ZESTEIRA_leuProduto, 0x21, "\x90", -112},
        {"product read, 0xFF", ZESTEIRA_leuProduto, 0x21, "\xFF", -1},
        {"product registered", ZESTEIRA_registrouProduto, 0x22, "\x27", 0},
        {"error corrected", ZESTEIRA_erroCorrigido, 0x24, "x", 0},
        {"purchase ended", ZESTEIRA_encerraCompra, 0x25, "x", 0},
        {"purchase started", ZESTEIRA_iniciaCompra, 0x26, "x", 0},
        {"input belt", ZESTEIRA_consultaEsteiraEntrada, 0x30, "x", 0},
        {"output belt", ZESTEIRA_consultaEsteiraSaida, 0x31, "x", 0},
        {"reader", ZESTEIRA_consultaLeitor, 0x32, "x", 0},
        {"synchronise", ZESTEIRA_sincronizar, 0x33, "x", 0},
    };
    // The bench controller: responde sets the answer to a command byte, and comandos returns every
    // byte received so far.
    pvbancada::Esteira esteira;
    ASSERT_EQ(ZESTEIRA_iniciou(1, 0), 1);
    std::string bytes;
    for (const CasoComando &c : casos) {
        SCOPED_TRACE(c.nome);
        esteira.responde(c.byte, c.resposta);
        EXPECT_EQ(c.operacao(1), c.resultado);
        // The expected bytes accumulate across cases, so each operation must send exactly its one
        // byte, in order.
        bytes += c.byte;
        EXPECT_EQ(esteira.comandos(), bytes);
    }
    EXPECT_EQ(ZESTEIRA_finalizou(1), 1);
    // ZESTEIRA_finalizou must leave the bench's device closed.
    EXPECT_FALSE(esteira.dispositivo().aberto());
}

TEST(Esteira, ThePortsSettings) {
    pvbancada::Esteira esteira;
    ASSERT_EQ(ZESTEIRA_iniciou(1, 0), 1);
    const int flags = esteira.dispositivo().flags_de_abertura();
    EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
    EXPECT_NE(flags & O_NOCTTY, 0);
    EXPECT_EQ(flags & O_SYNC, O_SYNC);
    const termios t = esteira.dispositivo().ajustes();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B38400));
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B38400));
    // CLOCAL and CREAD are inside the mask, so they must be set. Parity, two stop bits and CRTSCTS
    // must be clear, and the size must be CS8.
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD), static_cast<tcflag_t>(CS8 | CLOCAL | CREAD));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 5);
    ZESTEIRA_finalizou(1);
}

TEST(Esteira, ASilentControllerGivesMinus1AfterFourReads) {
    pvbancada::Esteira esteira;
    esteira.mudo(true);
    ASSERT_EQ(ZESTEIRA_iniciou(1, 0), 1);
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(ZESTEIRA_registrouProduto(1), -1);
    const auto passados = std::chrono::steady_clock::now() - inicio;
    // Four reads of 0.5 s give about 2000 ms, and 1900 ms leaves a margin for timing.
    EXPECT_GE(passados, std::chrono::milliseconds(1900));
    EXPECT_EQ(esteira.comandos(), "\x22") << "the command went; the port stays open";
    esteira.mudo(false);
    // The port stayed open after the failure, so an answered status works without a new
    // ZESTEIRA_iniciou.
    EXPECT_EQ(ZESTEIRA_status(1), 0);
}

// No bench is made here, so the open fails with errno 2 and the message goes to stdout.
TEST(Esteira, NoDeviceNoPort) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZESTEIRA_iniciou(1, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "error 2 opening /dev/ttyEsteira: No such file or directory\n");
    // With no port, comando refuses to write, and both exports return -1.
    EXPECT_EQ(ZESTEIRA_status(1), -1);
    EXPECT_EQ(ZESTEIRA_leuProduto(1), -1);
    EXPECT_EQ(ZESTEIRA_finalizou(1), 1);
}

TEST(Esteira, OtherTypesTouchNothing) {
    pvbancada::Esteira esteira;
    EXPECT_EQ(ZESTEIRA_iniciou(2, 0), 0);
    EXPECT_EQ(ZESTEIRA_registrouProduto(2), 0);
    EXPECT_EQ(ZESTEIRA_status(0), 0);
    EXPECT_EQ(ZESTEIRA_leuProduto(3), 0);
    EXPECT_EQ(ZESTEIRA_finalizou(2), 0);
    // No open at all shows that the type check comes before the port is touched.
    EXPECT_EQ(esteira.dispositivo().aberturas(), 0u);
    ZESTEIRA_log_print("linha %d", 7);
    ZESTEIRA_encerra(2);
    // Each invalid-type call logs a line naming its export and type, and ZESTEIRA_log_print adds
    // its own line. The lines are looked up, not counted.
    const auto linhas = pvtest::linhas_do_log("LGZESTEI");
    for (const char *l : {"ZESTEIRA_iniciou: tipo 2 invalido.", "ZESTEIRA_registrouProduto: tipo 2 invalido.",
                          "ZESTEIRA_status: tipo 0 invalido.", "ZESTEIRA_leuProduto: tipo 3 invalido.",
                          "ZESTEIRA_finalizou: tipo 2 invalido.", "linha 7"}) {
        EXPECT_NE(std::find(linhas.begin(), linhas.end(), l), linhas.end()) << l;
    }
}

// The trace goes to the machine's /tmp: the case runs only when neither name is there already, and removes what it
// made.
class Traco : public ::testing::Test {
  protected:
    void SetUp() override {
        struct stat st;
        // lstat makes a link under either name, even a dangling one, count as already there.
        if (lstat("/tmp/LOGDEV", &st) == 0 || lstat("/tmp/log.txt", &st) == 0) {
            GTEST_SKIP() << "/tmp/LOGDEV or /tmp/log.txt is there already";
        }
        // Set only when the case owns both names, so TearDown never removes files it found.
        meus_ = true;
    }
    void TearDown() override {
        if (!meus_) return;
        unlink("/tmp/LOGDEV");
        unlink("/tmp/log.txt");
    }
    void sinal() {
        // An empty file is enough, since traco only checks that the signal can be read.
        if (std::FILE *f = std::fopen("/tmp/LOGDEV", "w")) std::fclose(f);
    }
    // One status exchange answered 0.
    void exchange() {
        // A fresh bench for each exchange, because every call opens and then closes the port.
        pvbancada::Esteira esteira;
        ASSERT_EQ(ZESTEIRA_iniciou(1, 0), 1);
        EXPECT_EQ(ZESTEIRA_status(1), 0);
        ZESTEIRA_finalizou(1);
    }
    bool meus_ = false;
};

TEST_F(Traco, WithoutTheSignalNothingIsWritten) {
    exchange();
    struct stat st;
    EXPECT_NE(lstat("/tmp/log.txt", &st), 0);
}

TEST_F(Traco, TheSignalAppendsTheTraceLines) {
    sinal();
    exchange();
    // %x prints the command 0x20 as 20 and the answer 0 as 0. The lines follow the order of abre,
    // comando and ZESTEIRA_status.
    EXPECT_EQ(pvtest::conteudo("/tmp/log.txt"),
              "Abrindo serial\nserial aberta\ncomando [20] - resposta [0]\nsaindo com sucesso\n");
}

TEST_F(Traco, ALinkedTraceFileIsLeftAlone) {
    sinal();
    const std::string alvo = std::string(std::getenv("PV_TEST_DIR")) + "/alvo.txt";
    if (std::FILE *f = std::fopen(alvo.c_str(), "w")) {
        std::fputs("intocado\n", f);
        std::fclose(f);
    }
    // O_NOFOLLOW makes the open fail on this link, so the target keeps its text and the link
    // remains.
    ASSERT_EQ(symlink(alvo.c_str(), "/tmp/log.txt"), 0);
    exchange();
    EXPECT_EQ(pvtest::conteudo(alvo), "intocado\n");
    char destino[512] = {};
    ASSERT_GT(readlink("/tmp/log.txt", destino, sizeof destino - 1), 0);
    EXPECT_EQ(alvo, destino);

    // Nor a second name of a file of this user, nor a file of another user.
    unlink("/tmp/log.txt");
    // A hard link gives the file two names. fstat then reports st_nlink 2, and no line is written.
    ASSERT_EQ(link(alvo.c_str(), "/tmp/log.txt"), 0);
    exchange();
    EXPECT_EQ(pvtest::conteudo(alvo), "intocado\n");
    if (geteuid() == 0) {
        unlink("/tmp/log.txt");
        if (std::FILE *f = std::fopen("/tmp/log.txt", "w")) std::fclose(f);
        // Only root can give the file to another user id. The owner check then refuses it, and it
        // stays empty.
        ASSERT_EQ(chown("/tmp/log.txt", 65534, 65534), 0);
        exchange();
        EXPECT_EQ(pvtest::conteudo("/tmp/log.txt"), "");
    }
}

}  // namespace
