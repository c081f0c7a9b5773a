// The build without the remote source: no KBIOSTEC_ names, and the remote bit of the settings is ignored.
#include "pvkeyboard.h"
#include "pvopscreen.h"
#include "pvtest_apresentacao.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SemRemoto, NoRemoteNamesAndTheRemoteBitIgnored) {
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "KBIOSTEC_pega_tecla"), nullptr);
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "KBIOSTEC_traduz"), nullptr);
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "KBIOSTEC_scantab"), nullptr);
    EXPECT_NE(dlsym(RTLD_DEFAULT, "NBIOSTEC_scantab"), nullptr);
    std::strcpy(KIGZ_meu_ip, "127.0.32.41");
    KIGZ_meu_numero = 7;
    pvtest::Apresentacao p;
    ASSERT_TRUE(p.escuta("127.0.32.41", 11011));
    BIOSTEC_habilitado = BIOSTEC_LOCAL | BIOSTEC_REMOTO;
    EXPECT_EQ(BIOSTEC_letec(), -1);
    EXPECT_FALSE(p.aceita(std::chrono::milliseconds(50))) << "nothing asked the presentations for keys";
}

}  // namespace
