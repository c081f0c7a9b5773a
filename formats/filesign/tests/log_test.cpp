// Tests of the "LOGZAD" log channel: installing, the escaped text lines, and what never reaches the log.
#include "pvfilesign.h"
#include "pvtest_openssl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each check searches this whole text, not just its last line.
std::string log() { return pvtest::le_diretorio("LOGZAD"); }

TEST(LogZad, InstallsOnceWithItsHeaderAndVersion) {
    // Only the first call reports installing; the second returns 0. rfind(..., 0) == 0 tests that
    // the log begins with the header line.
    EXPECT_EQ(ZAD_log_instalou(), 1);
    EXPECT_EQ(ZAD_log_instalou(), 0);
    const std::string texto = log();
    EXPECT_EQ(texto.rfind("~$|LOGZAD|66|0|13|0|102400|26|12|10|\r\n", 0), 0u) << texto;
    EXPECT_NE(texto.find(" ZAD 1.4.0\r\n"), std::string::npos);
    EXPECT_STREQ(ZAD_versao_da_biblioteca(), "ZAD 1.4.0");
}

TEST(LogZad, TextLinesAreEscapedAndCut) {
    // Tab, LF, CR and ESC become \t, \n, \r and \e, and a backslash is doubled; a null or empty
    // name is skipped, and text cut by its limit, or longer than 120 characters, ends in "...".
    ZAD_log_string("pre", nullptr, "a\tb\nc\rd\x1b" "e\\f", 50);
    ZAD_log_string(nullptr, "meio", std::string(130, 'x').c_str(), 200);
    ZAD_log_string("curto", "", "abcdef", 3);
    ZAD_log_buf_print("", 10, "sem texto %d", 7);
    // A data argument puts the escaped data in brackets after the formatted message; empty data
    // adds nothing.
    ZAD_log_buf_print("dado\t1", 10, "msg %s:", "um");
    const std::string texto = log();
    EXPECT_NE(texto.find(" pre[a\\tb\\nc\\rd\\ee\\\\f]\r\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find(" meio[" + std::string(120, 'x') + "...]\r\n"), std::string::npos);
    EXPECT_NE(texto.find(" curto[abc...]\r\n"), std::string::npos);
    EXPECT_NE(texto.find(" sem texto 7\r\n"), std::string::npos);
    EXPECT_NE(texto.find(" msg um:[dado\\t1]\r\n"), std::string::npos);
}

TEST(LogZad, KeysAndCipheredTextsAreNeverLogged) {
    pvtest::ParRsa par;
    ASSERT_TRUE(pvtest::gera_par_rsa("chave", 1024, &par));
    ASSERT_TRUE(pvtest::grava_arquivo("E.TXT", "conteudo\r\n"));
    // Signing a file and making a token must leave neither the private key, the token's text nor
    // the hex string searched below in the log.
    ASSERT_EQ(ZAD_005("E.TXT", "S.TXT", ZAD_FLAG_CHAVE, par.privada_pem.c_str(), ZAD_DIGEST_MD5), ZAD_OK);
    const uint8_t des[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    char token[120];
    ASSERT_EQ(ZCRIP64_000(token, sizeof token, 1, "SenhaDoGerente", des), 0);

    const std::string texto = log();
    EXPECT_NE(texto.find("[E.TXT]apagado."), std::string::npos) << texto;
    EXPECT_EQ(texto.find("PRIVATE"), std::string::npos);
    const std::string corpo = par.privada_pem.substr(28, 40);  // a piece of the key's Base64 body
    EXPECT_EQ(texto.find(corpo), std::string::npos);
    EXPECT_EQ(texto.find("SenhaDoGerente"), std::string::npos);
    EXPECT_EQ(texto.find("0123456789ABCDEF"), std::string::npos);
}

}  // namespace
