// Tests of the select record: the sets, select over a pipe, time-out, errors and the ready queries.
#include "pvselect.h"

#include <gtest/gtest.h>

#include <sys/select.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

TEST(UmConj, EmptySetHoldsNothing) {
    ZSELECT_UMCONJ c;
    // The 0xA5 fill makes any field that zera skipped show up as garbage.
    std::memset(&c, 0xA5, sizeof c);
    ZSELECT_UMCONJ_zera(&c);
    EXPECT_EQ(c.maior, -1);
    // These descriptors are the first and last bits of byte 0 and the last descriptor a set can
    // hold.
    for (int fd : {0, 7, 1023}) EXPECT_EQ(ZSELECT_UMCONJ_pendente(&c, fd), 0) << fd;
}

TEST(UmConj, AddRaisesTheHighestAndKeepsTheFdSetLayout) {
    ZSELECT_UMCONJ c;
    ZSELECT_UMCONJ_zera(&c);
    fd_set esperado;
    FD_ZERO(&esperado);
    // The descriptors are added out of order, so maior must follow the largest rather than the
    // last. Descriptor 64 starts byte 8.
    for (int fd : {5, 3, 1023, 64}) {
        ZSELECT_UMCONJ_inclui(&c, fd);
        FD_SET(fd, &esperado);
    }
    EXPECT_EQ(c.maior, 1023);
    // The bit layout must equal what FD_SET produces, because the memcpy in ZSELECT_selecionou
    // depends on it.
    EXPECT_EQ(std::memcmp(c.bits, &esperado, sizeof c.bits), 0);
    EXPECT_EQ(ZSELECT_UMCONJ_pendente(&c, 3), 1);
    EXPECT_EQ(ZSELECT_UMCONJ_pendente(&c, 4), 0);
}

TEST(UmConj, DescriptorsOutsideTheSetAreRefused) {
    ZSELECT_UMCONJ c;
    ZSELECT_UMCONJ_zera(&c);
    ZSELECT_UMCONJ_inclui(&c, 2);
    ZSELECT_UMCONJ_inclui(&c, -1);
    ZSELECT_UMCONJ_inclui(&c, 1024);
    // 1 << 30 would index far past bits. All three bad descriptors are refused, so maior stays 2.
    ZSELECT_UMCONJ_inclui(&c, 1 << 30);
    EXPECT_EQ(c.maior, 2);
    EXPECT_EQ(ZSELECT_UMCONJ_pendente(&c, -1), 0);
    EXPECT_EQ(ZSELECT_UMCONJ_pendente(&c, 1024), 0);
}

TEST(Select, ClearEmptiesTheThreeSetsAndTheCount) {
    ZSELECT s;
    std::memset(&s, 0x5A, sizeof s);
    ZSELECT_zera(&s);
    for (const auto &c : s.conj) EXPECT_EQ(c.maior, -1);
    EXPECT_EQ(s.prontos, 0);
}

TEST(Select, AddGoesToTheSetsNamedByWhich) {
    struct Caso {
        int which;
        bool leitura, escrita, erro;
    };
    const Caso casos[] = {
        {ZSELECT_LEITURA, true, false, false},
        {ZSELECT_ESCRITA, false, true, false},
        {ZSELECT_ERRO, false, false, true},
        {ZSELECT_LEITURA | ZSELECT_ERRO, true, false, true},
        {7, true, true, true},
        {0, false, false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.which);
        ZSELECT s;
        ZSELECT_zera(&s);
        ZSELECT_inclui(&s, 9, c.which);
        // The int answer 1 or 0 is compared with true or false.
        EXPECT_EQ(ZSELECT_UMCONJ_pendente(&s.conj[0], 9), c.leitura);
        EXPECT_EQ(ZSELECT_UMCONJ_pendente(&s.conj[1], 9), c.escrita);
        EXPECT_EQ(ZSELECT_UMCONJ_pendente(&s.conj[2], 9), c.erro);
    }
}

class SelectPipe : public ::testing::Test {
protected:
    void SetUp() override {
        // pipe() gives fds_[0] as the read end and fds_[1] as the write end.
        ASSERT_EQ(pipe(fds_), 0);
        ZSELECT_zera(&s_);
        ZSELECT_inclui(&s_, fds_[0], ZSELECT_LEITURA);
        ZSELECT_inclui(&s_, fds_[1], ZSELECT_ESCRITA);
    }
    void TearDown() override {
        // fds_[0] is -1 when a test has already closed it.
        if (fds_[0] >= 0) close(fds_[0]);
        close(fds_[1]);
    }
    int fds_[2] = {-1, -1};
    ZSELECT s_;
};

TEST_F(SelectPipe, SetsKeepOnlyTheReadyDescriptors) {
    // The pipe is empty, so only the write end is ready. The count is 1 and the read set is
    // emptied, leaving maior at -1.
    EXPECT_EQ(ZSELECT_selecionou(&s_, 0, 0), 1);
    EXPECT_EQ(s_.prontos, 1);
    EXPECT_EQ(s_.conj[0].maior, -1);
    // A query that finds nothing leaves the count as it was.
    EXPECT_EQ(ZSELECT_input_pendente(&s_, fds_[0]), 0);
    EXPECT_EQ(s_.prontos, 1);
    EXPECT_EQ(ZSELECT_output_pendente(&s_, fds_[1]), 1);
    EXPECT_EQ(s_.prontos, 0);
}

TEST_F(SelectPipe, EachQueryThatFindsOneLowersTheCount) {
    ASSERT_EQ(write(fds_[1], "x", 1), 1);
    // Once a byte is written both ends are ready, so the unlimited wait (-1) returns at once with
    // 2.
    EXPECT_EQ(ZSELECT_selecionou(&s_, -1, 0), 2);
    // Asking with 7 covers every set, but fds_[0] is only in the read set.
    EXPECT_EQ(ZSELECT_pendente(&s_, fds_[0], 7), ZSELECT_LEITURA);
    EXPECT_EQ(s_.prontos, 1);
    // fds_[1] is in neither the read set nor the error set, so the answer is 0 and the count is
    // unchanged.
    EXPECT_EQ(ZSELECT_pendente(&s_, fds_[1], ZSELECT_LEITURA | ZSELECT_ERRO), 0);
    EXPECT_EQ(s_.prontos, 1);
    EXPECT_EQ(ZSELECT_pendente(&s_, fds_[1], 7), ZSELECT_ESCRITA);
    EXPECT_EQ(s_.prontos, 0);
    EXPECT_EQ(ZSELECT_error_pendente(&s_, fds_[0]), 0);
    // The bit stays set, so a repeated query still answers LEITURA while the count stays at 0.
    EXPECT_EQ(ZSELECT_pendente(&s_, fds_[0], ZSELECT_LEITURA), ZSELECT_LEITURA);
    EXPECT_EQ(s_.prontos, 0);  // never below zero
}

TEST_F(SelectPipe, TimeOutLeavesNothingReady) {
    ZSELECT s;
    ZSELECT_zera(&s);
    ZSELECT_inclui(&s, fds_[0], ZSELECT_LEITURA);
    const auto inicio = std::chrono::steady_clock::now();
    // 60000 µs is 60 ms. The check below allows 5 ms of slack.
    EXPECT_EQ(ZSELECT_selecionou(&s, 0, 60000), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(55));
    EXPECT_EQ(s.prontos, 0);
    EXPECT_EQ(ZSELECT_input_pendente(&s, fds_[0]), 0);
}

TEST_F(SelectPipe, ErrorLeavesNothingReady) {
    ASSERT_EQ(write(fds_[1], "x", 1), 1);
    // The read end is closed while it is still in the read set, so select fails. That failure
    // counts as 0 ready and empties every set used, so even the writable end answers 0.
    close(fds_[0]);
    const int fechado = fds_[0];
    fds_[0] = -1;
    EXPECT_EQ(ZSELECT_selecionou(&s_, 0, 0), 0);
    EXPECT_EQ(ZSELECT_input_pendente(&s_, fechado), 0);
    EXPECT_EQ(ZSELECT_output_pendente(&s_, fds_[1]), 0);
}

TEST(Select, NoDescriptorMeansNoWait) {
    ZSELECT s;
    ZSELECT_zera(&s);
    // A stale count of 3 must be reset even though select is never called.
    s.prontos = 3;
    EXPECT_EQ(ZSELECT_selecionou(&s, -1, 0), 0);
    EXPECT_EQ(s.prontos, 0);
}

}  // namespace

extern "C" size_t pvselect_c_tamanho(void);
extern "C" int pvselect_c_monta(ZSELECT *sel, int descritor);

TEST(CHeader, CallerWrittenInCSeesTheSameRecord) {
    EXPECT_EQ(pvselect_c_tamanho(), sizeof(ZSELECT));
    ZSELECT s;
    // Descriptor 12 goes to the read and write sets only, so asking all three answers just those
    // two bits.
    EXPECT_EQ(pvselect_c_monta(&s, 12), ZSELECT_LEITURA | ZSELECT_ESCRITA);
}
