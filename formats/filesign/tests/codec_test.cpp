// Tests of the small DES ciphers against the openssl tool's DES (legacy provider): 4-byte cipher feedback and
// the Base64 token codec.
#include "pvfilesign.h"
#include "pvtest_openssl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

const uint8_t kChave[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
// A second key, used only to show that a token does not decode under a key other than the one that
// made it.
const uint8_t kOutra[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
// DES is in OpenSSL 3's legacy provider; naming only legacy would drop the default provider's
// other algorithms.
const std::string kLegado = " -provider legacy -provider default";

TEST(Cfb, FourBytesAsTheOpensslTool) {
    // The bytes 0x01 and 0xff check that non-ASCII input goes through; CFB keeps the length, so
    // four bytes come out.
    const char claro[4] = {'\x01', 'A', '\xff', '9'};
    uint8_t cifrado[4], volta[4];
    ASSERT_EQ(ZAD_013(claro, cifrado, kChave), 1);
    ASSERT_TRUE(pvtest::grava_arquivo("claro.bin", std::string(claro, 4)));
    ASSERT_TRUE(pvtest::openssl("enc -des-cfb -K 0123456789ABCDEF -iv 0123456789ABCDEF" + kLegado +
                                " -in claro.bin -out cifrado.bin"));
    EXPECT_EQ(pvtest::hex(cifrado, 4), pvtest::hex(pvtest::le_arquivo("cifrado.bin")));
    ASSERT_EQ(ZAD_014(cifrado, volta, kChave), 1);
    EXPECT_EQ(std::memcmp(volta, claro, 4), 0);
}

// Encodes in mode 1 with kChave unless told otherwise; on failure token stays zeroed and the
// result is empty, and the code is checked here unless rc takes it.
std::string codifica(const std::string &texto, const uint8_t *chave = kChave, int *rc = nullptr) {
    char token[200] = {};
    const int r = ZCRIP64_000(token, sizeof token, 1, texto.c_str(), chave);
    if (rc != nullptr) *rc = r;
    else EXPECT_EQ(r, 0);
    return token;
}

// 75 characters is the longest text accepted (76 is refused below); its 80-byte frame makes 27
// Base64 groups of 4, 108 characters.
TEST(Token, LongestTextRoundTrips) {
    const std::string texto(75, 'z');
    const std::string token = codifica(texto);
    EXPECT_EQ(token.size(), 108u);  // 80 bytes in Base64
    EXPECT_EQ(token.find('\n'), std::string::npos);
    char volta[80];
    ASSERT_EQ(ZCRIP64_001(volta, sizeof volta, token.c_str(), 1, kChave), 0);
    EXPECT_EQ(std::string(volta), texto);
}

TEST(Token, FrameAsTheOpensslToolDeciphersIt) {
    const std::string token = codifica("senha123");
    ASSERT_TRUE(pvtest::grava_arquivo("token.b64", token + "\n"));
    // -A reads the Base64 as a single line, and -nopad keeps ECB from stripping anything from the
    // frame's last block.
    ASSERT_TRUE(pvtest::openssl("enc -d -base64 -A -in token.b64 -out token.bin"));
    ASSERT_TRUE(pvtest::openssl("enc -des-ecb -d -nopad -K 0123456789ABCDEF" + kLegado +
                                " -in token.bin -out bloco.bin"));
    const std::string bloco = pvtest::le_arquivo("bloco.bin");
    ASSERT_EQ(bloco.size(), 16u);  // (8 + 12) / 8 blocks
    // For this 8-byte text, bytes 1 and 2 must be 08 00, the text starts at offset 4, and byte 12
    // must equal byte 3.
    EXPECT_EQ(bloco.substr(1, 2), std::string("\x08\x00", 2));
    EXPECT_EQ(bloco.substr(4, 8), "senha123");
    EXPECT_EQ(bloco[12], bloco[3]);
}

TEST(Token, EmptyTextRoundTrips) {
    // volta starts as "x", so the check proves that a NUL was written at its start.
    char volta[4] = {'x'};
    ASSERT_EQ(ZCRIP64_001(volta, sizeof volta, codifica("").c_str(), 1, kChave), 0);
    EXPECT_STREQ(volta, "");
}

TEST(Token, RefusalsWhenEncoding) {
    const uint8_t fraca[8] = {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE};
    const uint8_t sem_paridade[8] = {0x00, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    char token[200];
    // Texts over 75 characters, both keys above and any mode but 1 each give their own code.
    EXPECT_EQ(ZCRIP64_000(token, sizeof token, 1, std::string(76, 'z').c_str(), kChave), ZCRIP64_TEXTO_LONGO);
    EXPECT_EQ(ZCRIP64_000(token, sizeof token, 1, "abc", fraca), ZCRIP64_CHAVE_COD);
    EXPECT_EQ(ZCRIP64_000(token, sizeof token, 1, "abc", sem_paridade), ZCRIP64_CHAVE_COD);
    EXPECT_EQ(ZCRIP64_000(token, sizeof token, 2, "abc", kChave), ZCRIP64_MODO);
    EXPECT_EQ(ZCRIP64_000(token, 24, 1, "abcd", kChave), ZCRIP64_SAIDA_COD);  // 16 bytes: 24 characters and a NUL
    EXPECT_EQ(ZCRIP64_000(token, 25, 1, "abcd", kChave), 0);
}

TEST(Token, RefusalsWhenDecoding) {
    const std::string token = codifica("abcdef");
    const uint8_t fraca[8] = {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE};
    char saida[80];
    // Decoding under another key is reported as a frame error, ZCRIP64_QUADRO, not as a key error.
    const int outra = ZCRIP64_001(saida, sizeof saida, token.c_str(), 1, kOutra);
    EXPECT_EQ(outra, ZCRIP64_QUADRO);
    EXPECT_EQ(ZCRIP64_001(saida, sizeof saida, token.c_str(), 1, fraca), ZCRIP64_CHAVE_DECOD);
    EXPECT_EQ(ZCRIP64_001(saida, sizeof saida, token.c_str(), 0, kChave), ZCRIP64_MODO);
    // The six-character text needs seven bytes, room for its NUL.
    EXPECT_EQ(ZCRIP64_001(saida, 6, token.c_str(), 1, kChave), ZCRIP64_SAIDA_DECOD);
    EXPECT_EQ(ZCRIP64_001(saida, 7, token.c_str(), 1, kChave), 0);
    // "YW" and 120 'A's are refused as Base64, while the first 12 characters of a valid token
    // decode but fail as a frame.
    EXPECT_EQ(ZCRIP64_001(saida, sizeof saida, "YW", 1, kChave), ZCRIP64_BASE64);
    EXPECT_EQ(ZCRIP64_001(saida, sizeof saida, std::string(120, 'A').c_str(), 1, kChave), ZCRIP64_BASE64);
    EXPECT_EQ(ZCRIP64_001(saida, sizeof saida, token.substr(0, 12).c_str(), 1, kChave), ZCRIP64_QUADRO);
}

}  // namespace

// Declared with C linkage so that the call reaches the function compiled from c_header_test.c.
extern "C" int pvfilesign_c_chamadas(unsigned char *md5, char *texto);

namespace {

TEST(Token, CallableFromC) {
    unsigned char md5[16];
    char texto[80];
    ASSERT_EQ(pvfilesign_c_chamadas(md5, texto), 0);
    EXPECT_EQ(pvtest::hex(md5, 16), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_STREQ(texto, "do C");
}

}  // namespace
