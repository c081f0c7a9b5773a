// Keys from a remote presentation reach the buffer: one poll drains what the sources hold, in order, and keys
// read while the buffer is full are lost.
#include "pvkeyboard.h"
#include "pvopscreen.h"
#include "pvtest_apresentacao.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test starts with a presentation listening on a loopback address, already connected and
// accepted, so the bytes it sends reach the remote source.
class Remoto : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(KIGZ_meu_ip, "127.0.32.40");
        KIGZ_meu_numero = 7;
        ASSERT_TRUE(p_.escuta("127.0.32.40", 11011));
        ASSERT_EQ(KIGZ_conecta(), 0);
        ASSERT_TRUE(p_.aceita());
    }
    pvtest::Apresentacao p_;
};

TEST_F(Remoto, OnePollDrainsTheRemoteKeys) {
    // One BIOSTEC_escala_buffer takes all four keys, because each remote key appended sends
    // drena's loop round again.
    p_.envia({0xBB, 'w', 'x', 'y'});
    ASSERT_TRUE(p_.entregue());
    BIOSTEC_escala_buffer();
    int saida[17];
    EXPECT_EQ(BIOSTEC_pega_buffer(saida), 4);
    EXPECT_EQ(saida[1], 0xBB);
    EXPECT_EQ(saida[4], 'y');
}

TEST_F(Remoto, BlocksAreReadAByteAPoll) {
    // Only 'A' and 'y' become keys; the other bytes form a block reported through KIGZSELEC_veio.
    // The twenty reads give the polls room to consume every byte.
    p_.envia({0, 2, 0, 0, 0x41, 0, 5, 0, 0x47, 1, 0, 2, 0, 'y'});
    ASSERT_TRUE(p_.entregue());
    std::string letras;
    for (int i = 0; i < 20; ++i) {
        const int c = BIOSTEC_letec();
        if (c >= 0) letras += static_cast<char>(c);
    }
    EXPECT_EQ(letras, "Ay");
    KIGZSELEC s;
    ASSERT_EQ(KIGZSELEC_veio(&s), 1);
    EXPECT_EQ(s.primeiro, 1);
    EXPECT_EQ(s.segundo, 2);
}

// 127 keys plus 'a' fill the 128 slots. 'b' is read but poe fails and drena stops, so 'c' stays
// with the source. BIOSTEC_so_func00 empties the buffer without polling, and BIOSTEC_letec's poll
// then reads 'c'.
TEST_F(Remoto, KeysReadWhileTheBufferIsFullAreLost) {
    for (int i = 0; i < 127; ++i) ASSERT_EQ(BIOSTEC_poe_no_buffer(0x1E41), 0);
    p_.envia({'a', 'b', 'c'});
    ASSERT_TRUE(p_.entregue());
    BIOSTEC_escala_buffer();
    int ultima = 0;
    for (int i = 0; i < 128; ++i) ultima = BIOSTEC_so_func00();
    EXPECT_EQ(ultima, 'a') << "a filled the buffer";
    EXPECT_EQ(BIOSTEC_so_func00(), 0xFFFF);
    EXPECT_EQ(BIOSTEC_letec(), 'c') << "b was read while the buffer was full";
}

TEST_F(Remoto, DisabledRemoteSourceReadsNothing) {
    // With the remote bit cleared, 'a' stays with the source; setting the bit again lets the next
    // poll read it.
    BIOSTEC_habilitado = BIOSTEC_LOCAL;
    p_.envia({'a'});
    ASSERT_TRUE(p_.entregue());
    EXPECT_EQ(BIOSTEC_letec(), -1);
    BIOSTEC_habilitado = BIOSTEC_LOCAL | BIOSTEC_REMOTO;
    EXPECT_EQ(BIOSTEC_letec(), 'a');
}

}  // namespace
