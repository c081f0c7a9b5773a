// The beep reaches the presentations as command 97; the local bell needs a console or a keyboard window (the
// bell itself is seen in a terminal by the operator screen's end-to-end test). Built against both libraries.
#include "pvbeep.h"
#include "pvopscreen.h"
#include "pvtest_apresentacao.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Bip : public ::testing::Test {
protected:
    void SetUp() override {
        std::strcpy(KIGZ_meu_ip, ip_);
        KIGZ_meu_numero = 7;
        ASSERT_TRUE(p_.escuta(ip_, 11011));
    }
#ifdef PVBEEP_SEM_REMOTO
    const char *ip_ = "127.0.32.51";
#else
    const char *ip_ = "127.0.32.50";
#endif
    pvtest::Apresentacao p_;
};

TEST_F(Bip, RemoteBeepIsCommand97) {
#ifdef PVBEEP_SEM_REMOTO
    EXPECT_EQ(ZBIP_habilitado, 1);
#else
    EXPECT_EQ(ZBIP_habilitado, 3);
#endif
    ZBIP_habilitado = ZBIP_REMOTO;
    EXPECT_EQ(ZBIP_bip(), 0);
#ifdef PVBEEP_SEM_REMOTO
    EXPECT_FALSE(p_.aceita(std::chrono::milliseconds(50))) << "the local build ignores the remote bit";
#else
    ASSERT_TRUE(p_.aceita());
    const auto &m = p_.mensagens(2);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(p_.bytes(), (pvtest::Bytes{5, 0, 76, 1, 0, 0, 0, 1, 0, 0x61}));
#endif
}

TEST_F(Bip, LocalBeepWithoutAConsoleDoesNothing) {
    ZBIP_habilitado = ZBIP_LOCAL;
    EXPECT_EQ(ZBIP_bip(), 0);
    EXPECT_FALSE(p_.aceita(std::chrono::milliseconds(50)));
}

}  // namespace
