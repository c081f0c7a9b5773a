// Tests of the single-instance guard, within one process and against a second one.
#include "pvsingleton.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char *kTrava = "DUPLEXEC.LCK";

class Singleton : public ::testing::Test {
protected:
    void TearDown() override { DUPLEXEC_arq_termina(); }
};

TEST_F(Singleton, TakesTheGuardAndCreatesTheFile) {
    EXPECT_EQ(DUPLEXEC_arq_pode_executar(kTrava), 1);
    struct stat st;
    EXPECT_EQ(stat(kTrava, &st), 0);
    EXPECT_EQ(DUPLEXEC_arq_pode_executar(kTrava), 1);
    EXPECT_EQ(DUPLEXEC_arq_pode_executar("OUTRO.LCK"), 1);  // the process holds the guard already
}

TEST_F(Singleton, GuardCanBeTakenAgainAfterRelease) {
    EXPECT_EQ(DUPLEXEC_arq_pode_executar(kTrava), 1);
    DUPLEXEC_arq_termina();
    DUPLEXEC_arq_termina();
    EXPECT_EQ(DUPLEXEC_arq_pode_executar(kTrava), 1);
}

TEST_F(Singleton, FileThatCannotBeOpenedGivesZero) {
    EXPECT_EQ(DUPLEXEC_arq_pode_executar("nao/existe/DUPLEXEC.LCK"), 0);
    EXPECT_EQ(DUPLEXEC_arq_pode_executar(""), 0);
    EXPECT_EQ(DUPLEXEC_arq_pode_executar(nullptr), 0);
}

// A second process, forked before this one takes the guard so that it holds nothing of ours, asks for the
// guard each time it is told to over a pipe and answers with what it got.
class SegundoProcesso {
public:
    SegundoProcesso() {
        if (pipe(ordem_) != 0 || pipe(resposta_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ordem_[1]);
            close(resposta_[0]);
            char c;
            while (read(ordem_[0], &c, 1) == 1) {
                const char r = static_cast<char>('0' + DUPLEXEC_arq_pode_executar(kTrava));
                if (write(resposta_[1], &r, 1) != 1) break;
            }
            _exit(0);
        }
        close(ordem_[0]);
        close(resposta_[1]);
    }
    ~SegundoProcesso() {
        close(ordem_[1]);  // the second process reads the end of its orders and leaves
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        close(resposta_[0]);
    }
    bool iniciado() const { return pid_ > 0; }
    int pede() {
        char c = 'p';
        if (write(ordem_[1], &c, 1) != 1 || read(resposta_[0], &c, 1) != 1) return -1;
        return c - '0';
    }

private:
    int ordem_[2] = {-1, -1};
    int resposta_[2] = {-1, -1};
    pid_t pid_ = -1;
};

TEST_F(Singleton, SecondProcessIsRefusedWhileTheFirstHoldsTheGuard) {
    SegundoProcesso outro;
    ASSERT_TRUE(outro.iniciado());
    ASSERT_EQ(DUPLEXEC_arq_pode_executar(kTrava), 1);
    EXPECT_EQ(outro.pede(), 0);
    EXPECT_EQ(outro.pede(), 0);
    DUPLEXEC_arq_termina();
    EXPECT_EQ(outro.pede(), 1);
    EXPECT_EQ(DUPLEXEC_arq_pode_executar(kTrava), 0);
}

TEST(Versao, TellsTheLibraryText) {
    EXPECT_STREQ(DUPLEXEC_versao_da_biblioteca(), "DUPLEXEC 1.0.0");
    EXPECT_EQ(DUPLEXEC_versao_da_biblioteca(), DUPLEXEC_texto_id_versao);
}

}  // namespace

extern "C" int pvsingleton_c_uma_vez(const char *path);

TEST(CHeader, CallerWrittenInCTakesTheGuard) {
    EXPECT_EQ(pvsingleton_c_uma_vez(kTrava), 2);
}
