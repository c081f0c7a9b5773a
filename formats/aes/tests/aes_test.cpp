// Tests of the AES-128-CBC wrapper against the openssl tool: sizes, both directions, and refused decryptions.
#include "pvaes.h"
#include "pvtest_openssl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The fixed key and IV are shared by every test and by referencia, so the library's bytes and the
// tool's can be compared one for one.
const uint8_t kChave[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                            0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
const uint8_t kIv[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                         0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};

// Predictable text cycling through the lowercase letters: n = 28 gives a to z, then "ab".
std::string texto(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// What the openssl tool makes of the same bytes, key and IV.
std::string referencia(const std::string &claro) {
    // EXPECT rather than ASSERT, since a helper that returns a value cannot use ASSERT; a failure
    // here also shows as a mismatch in the caller.
    EXPECT_TRUE(pvtest::grava_arquivo("claro.bin", claro));
    // The tool pads with PKCS#7 by default, the same padding as the library.
    EXPECT_TRUE(pvtest::openssl("enc -aes-128-cbc -K " + pvtest::hex(kChave, 16) + " -iv " + pvtest::hex(kIv, 16) +
                                " -in claro.bin -out cifrado.bin"));
    return pvtest::le_arquivo("cifrado.bin");
}

TEST(Aes, SizeOfTheEncryptedForm) {
    const struct {
        int n, esperado;
    } casos[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {31, 32}, {32, 48}, {-1, 0}};
    for (const auto &c : casos) EXPECT_EQ(ZCRIPAAA_010(c.n), c.esperado) << c.n;
}

TEST(Aes, EncryptsAsTheOpensslToolAndDecryptsBack) {
    for (const size_t n : {0, 1, 15, 16, 17, 100}) {
        SCOPED_TRACE(n);
        const std::string claro = texto(n);
        // The buffer is sized to exactly the documented room for the encrypted form.
        std::vector<uint8_t> cifrado(static_cast<size_t>(ZCRIPAAA_010(static_cast<int>(n))));
        int tamanho = static_cast<int>(n);
        ASSERT_EQ(ZCRIPAAA_008(cifrado.data(), claro.data(), &tamanho, kChave, kIv), 0);
        ASSERT_EQ(tamanho, ZCRIPAAA_010(static_cast<int>(n)));
        EXPECT_EQ(std::string(cifrado.begin(), cifrado.end()), referencia(claro));

        std::vector<uint8_t> volta(cifrado.size());
        // tamanho now holds the encrypted length; it is the input here and comes back as the plain
        // length.
        ASSERT_EQ(ZCRIPAAA_009(volta.data(), cifrado.data(), &tamanho, kChave, kIv), 0);
        EXPECT_EQ(std::string(volta.begin(), volta.begin() + tamanho), claro);
    }
}

TEST(Aes, DecryptsWhatTheOpensslToolEncrypted) {
    const std::string claro = "senha do gerente: 1234";
    const std::string cifrado = referencia(claro);
    // Its 22 bytes take 10 of padding to fill two blocks: 32.
    ASSERT_EQ(cifrado.size(), 32u);
    std::vector<uint8_t> volta(cifrado.size());
    int tamanho = static_cast<int>(cifrado.size());
    ASSERT_EQ(ZCRIPAAA_009(volta.data(), cifrado.data(), &tamanho, kChave, kIv), 0);
    EXPECT_EQ(std::string(volta.begin(), volta.begin() + tamanho), claro);
}

TEST(Aes, LeavesTheCallersIvUnchanged) {
    uint8_t iv[16];
    std::memcpy(iv, kIv, 16);
    uint8_t cifrado[48];
    // 40 bytes encrypt to 48, exactly the array's size.
    int tamanho = 40;
    ASSERT_EQ(ZCRIPAAA_008(cifrado, texto(40).data(), &tamanho, kChave, iv), 0);
    EXPECT_EQ(std::memcmp(iv, kIv, 16), 0);
}

// A wrong key or damaged data makes the padding check fail: reported, with no length and nothing written.
TEST(Aes, RefusedDecryptionReportsAFailure) {
    const std::string claro = texto(20);
    uint8_t cifrado[32];
    int tamanho = 20;
    ASSERT_EQ(ZCRIPAAA_008(cifrado, claro.data(), &tamanho, kChave, kIv), 0);
    uint8_t outra[16];
    std::memcpy(outra, kChave, 16);
    outra[0] ^= 1;
    uint8_t truncado[32];
    // The copy is whole; the short cases come only from the lengths passed: 31, 0 and -16.
    std::memcpy(truncado, cifrado, 32);

    const struct {
        const char *nome;
        const uint8_t *chave;
        int tamanho;
    } casos[] = {
        {"wrong key", outra, 32},
        {"not a whole block", kChave, 31},
        {"empty", kChave, 0},
        {"negative length", kChave, -16},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        uint8_t volta[32];
        // The 0x5a fill lets the loop below catch any byte written to volta.
        std::memset(volta, 0x5a, sizeof volta);
        int n = c.tamanho;
        EXPECT_NE(ZCRIPAAA_009(volta, truncado, &n, c.chave, kIv), 0);
        EXPECT_EQ(n, 0);
        for (const uint8_t b : volta) ASSERT_EQ(b, 0x5a);
    }
}

TEST(Aes, MissingArgumentsAreRefused) {
    uint8_t saida[32];
    int n = 4;
    EXPECT_NE(ZCRIPAAA_008(saida, "abcd", &n, nullptr, kIv), 0);
    EXPECT_EQ(n, 0);
    n = 4;
    EXPECT_NE(ZCRIPAAA_008(saida, "abcd", &n, kChave, nullptr), 0);
    n = 4;
    EXPECT_NE(ZCRIPAAA_008(nullptr, "abcd", &n, kChave, kIv), 0);
    // With no length pointer there is nothing to zero, so only the status is checked.
    EXPECT_NE(ZCRIPAAA_008(saida, "abcd", nullptr, kChave, kIv), 0);
}

}  // namespace

// Defined in the C source; the extern "C" declaration links this test to it.
extern "C" int pvaes_c_ida_e_volta(char *volta);

namespace {

TEST(Aes, CallableFromC) {
    char volta[17];
    // 5 is the length of "texto"; volta's 17 bytes hold the decrypted block and a terminator.
    EXPECT_EQ(pvaes_c_ida_e_volta(volta), 5);
    EXPECT_STREQ(volta, "texto");
}

}  // namespace
