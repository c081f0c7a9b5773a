// Tests of the "LOGZRFD" log channel: installing, its lines, and that a private key never reaches it.
#include "pvtapesign.h"
#include "pvtest_openssl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// All files under the "LOGZRFD" folder read as one text.
std::string log() { return pvtest::le_diretorio("LOGZRFD"); }

// The first install returns 1 and later ones 0. log_buf_print escapes the carriage return, so
// "x\ry" appears as "[x\ry]" with a literal backslash.
TEST(LogZrfd, InstallsOnceWithItsHeaderAndVersion) {
    EXPECT_EQ(ZRFD_log_instalou(), 1);
    EXPECT_EQ(ZRFD_log_instalou(), 0);
    ZRFD_log_print("linha %d", 5);
    ZRFD_log_buf_print("x\ry", 5, "texto:");
    const std::string texto = log();
    EXPECT_EQ(texto.rfind("~$|LOGZRFD|66|0|13|0|102400|26|12|10|\r\n", 0), 0u) << texto;
    EXPECT_NE(texto.find(" ZRFD 1.5.0\r\n"), std::string::npos);
    EXPECT_NE(texto.find(" linha 5\r\n"), std::string::npos);
    EXPECT_NE(texto.find(" texto:[x\\ry]\r\n"), std::string::npos);
    EXPECT_STREQ(ZRFD_versao_da_biblioteca(), "ZRFD 1.5.0");
}

// Raw-block mode dumps the assembled block ("montado:"). Neither "PRIVATE" nor a 40-character
// slice from inside the PEM body may appear in the log.
TEST(LogZrfd, PrivateKeyIsNeverLogged) {
    pvtest::ParRsa par;
    ASSERT_TRUE(pvtest::gera_par_rsa("chave", 1024, &par));
    ASSERT_TRUE(pvtest::grava_arquivo("RFD1", "conteudo\r\n"));
    ASSERT_EQ(ZRFD_000("RFD1", "S.TXT", ZRFD_FLAG_CHAVE, par.privada_pem.c_str()), ZRFD_OK);
    const std::string texto = log();
    EXPECT_NE(texto.find("montado:"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("PRIVATE"), std::string::npos);
    EXPECT_EQ(texto.find(par.privada_pem.substr(28, 40)), std::string::npos);
}

}  // namespace

// Defined in the C test file and built as C.
extern "C" int pvtapesign_c_assina(const char *entrada, const char *saida);

namespace {

// A call through the C header both logs its own line and signs with a fresh key.
TEST(LogZrfd, CallableFromC) {
    ASSERT_TRUE(pvtest::grava_arquivo("RFD1", "E1\r\n"));
    EXPECT_EQ(pvtapesign_c_assina("RFD1", "S.TXT"), ZRFD_OK);
    EXPECT_NE(log().find(" assinando RFD1\r\n"), std::string::npos);
    EXPECT_TRUE(pvtest::existe("S.TXT"));
}

}  // namespace
