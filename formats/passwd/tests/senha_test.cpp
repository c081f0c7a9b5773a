// Tests of the password codec against the openssl tool's DES (legacy provider): 4-byte cipher feedback, the
// framed form and its refusals.
#include "pvpasswd.h"
#include "pvtest_openssl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Both keys have odd parity in every byte (0x01 has one bit set, 0x23 has three), so the codec
// accepts them; kOutra serves as the wrong key.
const uint8_t kChave[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
const uint8_t kOutra[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
// Single DES is only in the openssl tool's legacy provider. The default provider is named too,
// because naming any provider drops the ones loaded by default.
const std::string kLegado = " -provider legacy -provider default";

// The openssl tool's DES over a file of bytes.
std::string des(const std::string &modo, const std::string &dados, const std::string &argumentos) {
    // EXPECT rather than ASSERT because a helper that returns a value cannot use ASSERT. A failed
    // write or run is reported, and the test goes on with whatever saida.bin holds.
    EXPECT_TRUE(pvtest::grava_arquivo("entrada.bin", dados));
    EXPECT_TRUE(pvtest::openssl("enc -" + modo + " " + argumentos + kLegado + " -in entrada.bin -out saida.bin"));
    return pvtest::le_arquivo("saida.bin");
}

TEST(Senha, SizeOfTheFramedForm) {
    const struct {
        int n, esperado;
    } casos[] = {{0, 8}, {4, 8}, {5, 16}, {12, 16}, {13, 24}, {65535, 65544}};
    for (const auto &c : casos) EXPECT_EQ(ZSNH_007(c.n), c.esperado) << c.n;
}

// DES ignores the parity bits, but the initialisation vector is the key as set to odd parity.
TEST(Senha, FourBytesInCipherFeedbackAsTheOpensslTool) {
    const uint8_t sem_paridade[8] = {0x00, 0x22, 0x44, 0x66, 0x88, 0xAA, 0xCC, 0xEE};
    const std::string iv = pvtest::hex(kChave, 8);
    const char claro[4] = {'1', '2', '3', '4'};
    uint8_t cifrado[4];
    // ZSNH_001 takes this key although its bytes lack odd parity, whereas ZSNH_005 refuses such a
    // key in RefusedArgumentsAndKeys.
    ASSERT_EQ(ZSNH_001(claro, cifrado, sem_paridade), 1);
    const std::string esperado =
        des("des-cfb", std::string(claro, 4), "-K " + pvtest::hex(sem_paridade, 8) + " -iv " + iv);
    EXPECT_EQ(pvtest::hex(cifrado, 4), pvtest::hex(esperado));

    uint8_t volta[4];
    ASSERT_EQ(ZSNH_002(cifrado, volta, sem_paridade), 1);
    EXPECT_EQ(std::memcmp(volta, claro, 4), 0);
}

TEST(Senha, FramedPasswordDecipheredByTheOpensslTool) {
    const std::string senha = "abc1234567";
    uint8_t cifrado[16];
    ASSERT_EQ(ZSNH_005(senha.data(), 10, cifrado, kChave), 1);
    const std::string quadro =
        des("des-ecb", std::string(reinterpret_cast<char *>(cifrado), 16), "-d -nopad -K " + pvtest::hex(kChave, 8));
    ASSERT_EQ(quadro.size(), 16u);
    EXPECT_EQ(quadro[0], '\x02');
    // The length field is little-endian: 10 is 0a 00.
    EXPECT_EQ(quadro.substr(1, 2), std::string("\x0a\x00", 2));
    EXPECT_EQ(quadro.substr(3, 10), senha);
    EXPECT_EQ(quadro[13], '\x03');
    EXPECT_EQ(quadro.substr(14), std::string(2, '\0'));
}

TEST(Senha, FrameMadeByTheOpensslToolReadsBack) {
    // 3 header bytes, 5 password bytes (one above 0x7F), the end byte and 7 zeros make the 16
    // bytes that ZSNH_007(5) gives.
    const std::string quadro = std::string("\x02\x05\x00", 3) + "segr\xe9" + "\x03" + std::string(7, '\0');
    const std::string cifrado = des("des-ecb", quadro, "-nopad -K " + pvtest::hex(kChave, 8));
    char senha[16] = {};
    int n = -1;
    ASSERT_EQ(ZSNH_006(cifrado.data(), 16, senha, &n, kChave), 1);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(std::string(senha), "segr\xe9");
}

TEST(Senha, RoundTripOfEmptyAndLongSecrets) {
    for (const int tamanho : {0, 1, 4, 5, 300}) {
        SCOPED_TRACE(tamanho);
        std::string dados(static_cast<size_t>(tamanho), 'x');
        // Bytes i * 7 wrap modulo 256, so the data holds 0x00, 0x02 and 0x03 (at i = 0, 110 and
        // 37). The round trip holds only if the frame is read by its length field and not by its
        // marker values.
        for (int i = 0; i < tamanho; ++i) dados[static_cast<size_t>(i)] = static_cast<char>(i * 7);
        std::string cifrado(static_cast<size_t>(ZSNH_007(tamanho)), '\0');
        ASSERT_EQ(ZSNH_005(dados.data(), tamanho, &cifrado[0], kChave), 1);
        std::string volta(cifrado.size(), '\0');
        int n = -1;
        ASSERT_EQ(ZSNH_006(cifrado.data(), static_cast<int>(cifrado.size()), &volta[0], &n, kChave), 1);
        EXPECT_EQ(volta.substr(0, static_cast<size_t>(n)), dados);
    }
}

TEST(Senha, WrongKeyOrDamagedDataFailsTheFrameCheck) {
    uint8_t cifrado[16];
    ASSERT_EQ(ZSNH_005("abc1234567", 10, cifrado, kChave), 1);
    char saida[16];
    int n = -1;
    EXPECT_EQ(ZSNH_006(cifrado, 16, saida, &n, kOutra), 0);
    EXPECT_EQ(n, -1);
    // Under ECB the damaged byte garbles the whole second block, where the end byte and the zero
    // padding of the 10-byte password lie (bytes 13 to 15).
    cifrado[15] ^= 0x40;
    EXPECT_EQ(ZSNH_006(cifrado, 16, saida, &n, kChave), 0);
    EXPECT_EQ(n, -1);
}

TEST(Senha, CountWithoutOutput) {
    uint8_t cifrado[16];
    ASSERT_EQ(ZSNH_005("abc1234567", 10, cifrado, kChave), 1);
    int n = 0;
    EXPECT_EQ(ZSNH_006(cifrado, 16, nullptr, &n, kChave), 1);
    EXPECT_EQ(n, 10);
}

TEST(Senha, RefusedArgumentsAndKeys) {
    const uint8_t sem_paridade[8] = {0x00, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const uint8_t fraca[8] = {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    const uint8_t semifraca[8] = {0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE};
    uint8_t cifrado[16] = {};
    EXPECT_EQ(ZSNH_005("abc", 3, cifrado, sem_paridade), 0);
    EXPECT_EQ(ZSNH_005("abc", 3, cifrado, fraca), 0);
    EXPECT_EQ(ZSNH_005("abc", 3, cifrado, semifraca), 0);
    EXPECT_EQ(ZSNH_006(cifrado, 8, nullptr, nullptr, fraca), 0);
    EXPECT_EQ(ZSNH_006(cifrado, 12, nullptr, nullptr, kChave), 0);
    EXPECT_EQ(ZSNH_006(cifrado, 0, nullptr, nullptr, kChave), 0);
    EXPECT_EQ(ZSNH_005("abc", -1, cifrado, kChave), 0);
    // A length beyond 16 bits would come back cut, so it is refused.
    std::string grande(65536, 'a');
    // ZSNH_007(65536) is 65544, so the output has room, and the refusal comes from the 16-bit
    // length field alone.
    std::string saida(static_cast<size_t>(ZSNH_007(65536)), '\0');
    EXPECT_EQ(ZSNH_005(grande.data(), 65536, &saida[0], kChave), 0);
}

TEST(Senha, VersionText) {
    EXPECT_STREQ(ZSNH_versao_da_biblioteca(), "ZSNH 1.2.1");
    EXPECT_STREQ(ZSNH_texto_id_versao, "ZSNH 1.2.1");
}

}  // namespace

// Defined in the C file; C linkage keeps the name unmangled so the link finds it.
extern "C" int pvpasswd_c_ida_e_volta(char *volta);

namespace {

TEST(Senha, CallableFromC) {
    char volta[17];
    EXPECT_EQ(pvpasswd_c_ida_e_volta(volta), 6);
    EXPECT_STREQ(volta, "gerent");
}

}  // namespace
