// System operations: direct copies, rsync over the bench's ssh with network mounts rewritten, hostile names,
// the memory helpers and the program-execution entry.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "pvsysops.h"
#include "pvtest_conteudo.h"

namespace {

// Writes the text byte for byte and replaces any earlier content. The temporary stream is flushed
// and closed at the end of the statement, so the file is complete before the next line runs.
void grava(const std::string &caminho, const std::string &texto) {
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << texto;
}

// Uses lstat, so a symbolic link counts as existing even when its target does not.
bool existe(const std::string &caminho) {
    struct stat st;
    return lstat(caminho.c_str(), &st) == 0;
}

// Falls back to "." when getcwd fails, for instance when the working directory's path does not fit
// in the 4096-byte buffer.
std::string aqui() {
    char buf[4096];
    return getcwd(buf, sizeof buf) != nullptr ? buf : ".";
}

// One copy case: the two paths, the return code expected, and the byte count expected in the out
// parameter.
struct CasoCopia {
    const char *origem;
    const char *destino;
    int esperado;
    int bytes;
};

// The cases cover a plain copy, an empty source, overwriting an existing file, a missing source, a
// directory as source, a destination whose folder is missing, a directory as destination, and a
// file copied onto itself.
TEST(CopiaDireta, ResultsAndNoPartialDestination) {
    grava("dez.txt", "0123456789");
    grava("vazio.txt", "");
    grava("antigo.txt", "existia");
    mkdir("pasta", 0755);
    const CasoCopia casos[] = {
        {"dez.txt", "copia.txt", MRVSOPER_OK, 10},
        {"vazio.txt", "copia_vazia.txt", MRVSOPER_OK, 0},
        {"dez.txt", "antigo.txt", MRVSOPER_OK, 10},
        {"ausente.txt", "nada.txt", MRVSOPER_SEM_ORIGEM, 0},
        {"pasta", "nada.txt", MRVSOPER_ERRO_ORIGEM, 0},
        {"dez.txt", "sem/pasta.txt", MRVSOPER_ERRO_DESTINO, 0},
        {"dez.txt", "pasta", MRVSOPER_ERRO_DESTINO, 0},
        {"dez.txt", "dez.txt", MRVSOPER_ERRO_DESTINO, 0},
    };
    for (const CasoCopia &c : casos) {
        // Starting at -1 makes a call that never writes the count fail the check. Even the failing
        // cases must report 0.
        int bytes = -1;
        EXPECT_EQ(MRVSOPER_copia_arq_modo(0, c.origem, c.destino, &bytes), c.esperado) << c.origem << " " << c.destino;
        EXPECT_EQ(bytes, c.bytes) << c.origem;
    }
    EXPECT_EQ(pvtest::conteudo("copia.txt"), "0123456789");
    EXPECT_EQ(pvtest::conteudo("antigo.txt"), "0123456789");
    EXPECT_TRUE(existe("copia_vazia.txt"));
    // Neither failing-source case may create its destination.
    EXPECT_FALSE(existe("nada.txt"));
    // Copying dez.txt onto itself fails and must not truncate it.
    EXPECT_EQ(pvtest::conteudo("dez.txt"), "0123456789");
    EXPECT_TRUE(existe("pasta"));
}

TEST(CopiaDireta, KeepsTheSourcesPermissionBits) {
    // With umask 022, a file created with mode 0666 would end up 0644, so finding 0640 on the copy
    // shows its mode comes from the source.
    umask(022);
    grava("privado.txt", "x");
    chmod("privado.txt", 0640);
    ASSERT_EQ(MRVSOPER_copia_arquivo("privado.txt", "copia.txt", nullptr), 0);
    struct stat st;
    ASSERT_EQ(stat("copia.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(CopiaDireta, AFailedWriteLeavesNoDestination) {
    grava("grande.bin", std::string(100000, 'g'));
    // Files may not grow past 20 KB in this case's process: the copy's writes fail there.
    signal(SIGXFSZ, SIG_IGN);
    // 20000 bytes is below the 100000-byte source. With SIGXFSZ ignored, a write past the limit
    // returns an error instead of ending the process.
    rlimit limite{20000, 20000};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    int bytes = -1;
    EXPECT_EQ(MRVSOPER_copia_arquivo("grande.bin", "parcial.bin", &bytes), MRVSOPER_ERRO_DESTINO);
    EXPECT_EQ(bytes, 0);
    // The partial output must be removed, not left truncated.
    EXPECT_FALSE(existe("parcial.bin"));
}

// The rsync copies run with the bench's mount and ssh first on PATH.
class Rsync : public ::testing::Test {
protected:
    // The bench directory comes from PV_SOURCE_DIR, else the working directory; its bin folder
    // goes ahead of the existing PATH.
    void SetUp() override {
        const char *fonte = std::getenv("PV_SOURCE_DIR");
        bin_ = std::string(fonte != nullptr ? fonte : ".") + "/testing/sysops/bin";
        const char *path = std::getenv("PATH");
        setenv("PATH", (bin_ + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
        setenv("PVTEST_MONTAGENS", (aqui() + "/montagens.txt").c_str(), 1);
        setenv("PVTEST_SSH_DIARIO", (aqui() + "/ssh.txt").c_str(), 1);
        mkdir("data", 0755);
        mkdir("mnt", 0755);
        mkdir("mnt/network", 0755);
        // The mount table has a local root, a tmpfs on mnt and an nfs export of server:<cwd>/data
        // mounted on <cwd>/mnt/net. The directory mnt/net itself is never created, so a copy there
        // can only succeed through the host.
        grava("montagens.txt", "/dev/sda1 on / type ext4 (rw)\ntmpfs on " + aqui() + "/mnt type tmpfs (rw)\n"
                               "server:" + aqui() + "/data on " + aqui() + "/mnt/net type nfs (rw,addr=1.2.3.4)\n");
        grava("origem.txt", std::string(1234, 'o'));
    }
    std::string bin_;
};

// A copy below the nfs mount point must land in the export's directory, data, by way of host
// "server", which the ssh log records once.
TEST_F(Rsync, NetworkMountsGoToTheirHost) {
    int bytes = 0;
    ASSERT_EQ(MRVSOPER_copia_arq_modo(1, "origem.txt", (aqui() + "/mnt/net/x.txt").c_str(), &bytes), 0);
    EXPECT_EQ(pvtest::conteudo("data/x.txt"), std::string(1234, 'o'));
    EXPECT_EQ(bytes, 1234);
    EXPECT_EQ(pvtest::conteudo("ssh.txt"), "server\n");
    EXPECT_FALSE(existe("mnt/net"));
}

// mnt/network only shares a text prefix with mnt/net. A plain prefix swap would give
// <cwd>/datawork/x.txt, so both data and datawork must stay absent and no ssh run may happen.
TEST_F(Rsync, AMountPointMatchesAtAPathBoundaryOnly) {
    int bytes = 0;
    ASSERT_EQ(MRVSOPER_copia_arq_modo(1, "origem.txt", (aqui() + "/mnt/network/x.txt").c_str(), &bytes), 0);
    EXPECT_EQ(pvtest::conteudo("mnt/network/x.txt"), std::string(1234, 'o'));
    EXPECT_FALSE(existe("ssh.txt"));
    EXPECT_FALSE(existe("data/x.txt"));
    EXPECT_FALSE(existe("datawork"));
}

// The source name holds shell separators, a command substitution and an option-like word, while
// "-e" and "host:copia" look like an option and a remote path. Each must be copied as a literal
// local file, with no marker file created and no ssh run.
TEST_F(Rsync, NamesAreNeverCommandsOrOptions) {
    const std::string hostil = "; touch INJETADO $(touch INJETADO2) -x";
    grava(hostil, "conteudo hostil");
    // Makes MRVSOPER_copia_arquivo take the rsync path that the copies below are checked against.
    MRVSOPER_modo_copia_arq = 1;
    ASSERT_EQ(MRVSOPER_copia_arquivo(hostil.c_str(), "-e", nullptr), 0);
    EXPECT_EQ(pvtest::conteudo("-e"), "conteudo hostil");
    ASSERT_EQ(MRVSOPER_copia_arquivo(hostil.c_str(), "host:copia", nullptr), 0);
    EXPECT_EQ(pvtest::conteudo("host:copia"), "conteudo hostil");
    EXPECT_FALSE(existe("INJETADO"));
    EXPECT_FALSE(existe("INJETADO2"));
    EXPECT_FALSE(existe("ssh.txt"));
}

// In rsync mode every failure answers 1 rather than an MRVSOPER code, and the byte count is reset
// to 0.
TEST_F(Rsync, FailuresAnswerOne) {
    int bytes = 7;
    EXPECT_EQ(MRVSOPER_copia_arq_modo(1, "ausente.txt", "x.txt", &bytes), 1);
    EXPECT_EQ(bytes, 0);
    const std::string longo(256, 'a');
    grava("curto.txt", "c");
    EXPECT_EQ(MRVSOPER_copia_arq_modo(1, "curto.txt", longo.c_str(), nullptr), 1);
    EXPECT_EQ(MRVSOPER_copia_arq_modo(1, nullptr, "x.txt", nullptr), 1);
    // With PATH holding only the bench directory, no program outside it can be found, so the copy
    // fails and y.txt is not created.
    setenv("PATH", bin_.c_str(), 1);
    EXPECT_EQ(MRVSOPER_copia_arq_modo(1, "curto.txt", "y.txt", nullptr), 1);
    EXPECT_FALSE(existe("y.txt"));
}

// The last byte stays 8 because the copy moves only 2 of the 3 source bytes. A zero-length fill
// changes nothing.
TEST(Memoria, FillZeroAndCopy) {
    unsigned char b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MRVSOPER_seta_memoria(b, 0xAB, 3);
    MRVSOPER_zera_memoria(b + 3, 2);
    const unsigned char origem[3] = {9, 9, 9};
    MRVSOPER_copia_memoria(b + 5, origem, 2);
    const unsigned char esperado[8] = {0xAB, 0xAB, 0xAB, 0, 0, 9, 9, 8};
    EXPECT_EQ(0, std::memcmp(b, esperado, sizeof b));
    MRVSOPER_seta_memoria(b, 1, 0);
    EXPECT_EQ(b[0], 0xAB);
}

TEST(Programa, ArgumentsEndedByNull) {
    // The argument list ends at a null pointer, and the cast gives it the same type as the other
    // arguments, as a variadic reader expects. Lists of three, zero and twelve arguments are
    // tried.
    EXPECT_EQ(MvtExecutaPrograma(0, "a", "b", "c", static_cast<const char *>(nullptr)), 0);
    EXPECT_EQ(MvtExecutaPrograma(0, static_cast<const char *>(nullptr)), 0);
    EXPECT_EQ(MvtExecutaPrograma(0, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                 static_cast<const char *>(nullptr)),
              0);
}

}  // namespace
