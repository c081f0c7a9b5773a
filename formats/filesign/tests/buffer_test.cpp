// Tests of digests and signatures of buffers, checked both ways with the openssl tool.
#include "pvfilesign.h"
#include "pvtest_openssl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace {

// The bytes every test digests or signs; calls pass size(), so no terminating NUL is part of them.
const std::string kDados = "COO 000123 CCF 000045 total 12,34";

// Returns an upper-cased copy; comparing a hex signature with it shows that the signer wrote only
// upper-case digits.
std::string maiusculas(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), ::toupper);
    return s;
}

TEST(Preparo, FeedsTheRandomGeneratorFromUrandom) { EXPECT_EQ(ZAD_000(), 1024); }

TEST(Digest, Md5AndSha1AsTheOpensslTool) {
    uint8_t md5[16], sha1[20];
    // ZAD_004 writes a 16-byte digest and ZAD_009 a 20-byte one, and the openssl runs below must
    // print the same values.
    ASSERT_EQ(ZAD_004(md5, sizeof md5, kDados.data(), static_cast<int>(kDados.size())), ZAD_OK);
    ASSERT_EQ(ZAD_009(sha1, sizeof sha1, kDados.data(), static_cast<int>(kDados.size())), ZAD_OK);
    ASSERT_TRUE(pvtest::grava_arquivo("dados", kDados));
    std::string r;
    // With -r openssl prints the digest in hex before the file name, so the first 32 characters
    // (40 for SHA-1) are the digest alone, and pvtest::hex must match them in lower case.
    ASSERT_TRUE(pvtest::openssl("dgst -md5 -r dados", &r));
    EXPECT_EQ(pvtest::hex(md5, 16), r.substr(0, 32));
    ASSERT_TRUE(pvtest::openssl("dgst -sha1 -r dados", &r));
    EXPECT_EQ(pvtest::hex(sha1, 20), r.substr(0, 40));
}

// ZAD_004 refuses a destination under 16 bytes, a null destination or source, and a zero length,
// so an empty input cannot be digested; ZAD_009 needs 20 bytes.
TEST(Digest, RefusedArguments) {
    uint8_t out[20];
    EXPECT_EQ(ZAD_004(out, 15, "a", 1), ZAD_ARGUMENTO);
    EXPECT_EQ(ZAD_004(nullptr, 16, "a", 1), ZAD_ARGUMENTO);
    EXPECT_EQ(ZAD_004(out, 16, nullptr, 1), ZAD_ARGUMENTO);
    EXPECT_EQ(ZAD_004(out, 16, "a", 0), ZAD_ARGUMENTO);
    EXPECT_EQ(ZAD_009(out, 19, "a", 1), ZAD_ARGUMENTO);
}

class Assinatura : public ::testing::Test {
protected:
    // Each test gets a new 1024-bit pair, so every signature made with it is 128 bytes, or 256 hex
    // digits.
    void SetUp() override { ASSERT_TRUE(pvtest::gera_par_rsa("chave", 1024, &par_)); }

    // Always adds ZAD_FLAG_CHAVE so that ZAD_007 signs with par_'s private PEM; without that flag
    // it signs with another key, as the last test shows.
    int assina(void *destino, int tamanho, int *n, int flags, int digest = ZAD_DIGEST_MD5) {
        return ZAD_007(destino, tamanho, n, kDados.data(), static_cast<int>(kDados.size()), flags | ZAD_FLAG_CHAVE,
                       par_.privada_pem.c_str(), digest);
    }

    int confere(const std::string &assinatura, int flags, int digest = ZAD_DIGEST_MD5) {
        return ZAD_012(kDados.data(), static_cast<int>(kDados.size()), par_.publica_pem.c_str(), assinatura.data(),
                       static_cast<int>(assinatura.size()), flags, digest);
    }

    pvtest::ParRsa par_;
};

TEST_F(Assinatura, BytesAndTextCheckWithTheOpensslTool) {
    const struct {
        int flags;
        int digest;
        const char *md;
    } casos[] = {
        {0, ZAD_DIGEST_MD5, "md5"},
        {0, ZAD_DIGEST_SHA1, "sha1"},
        {ZAD_FLAG_HEX, ZAD_DIGEST_SHA1, "sha1"},
        {ZAD_FLAG_INVERTIDA, ZAD_DIGEST_MD5, "md5"},
        {ZAD_FLAG_HEX | ZAD_FLAG_INVERTIDA, ZAD_DIGEST_MD5, "md5"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.md) + " flags " + std::to_string(c.flags));
        char destino[300];
        int n = 0;
        ASSERT_EQ(assina(destino, sizeof destino, &n, c.flags, c.digest), ZAD_OK);
        std::string assinatura;
        // Hex output is 256 upper-case digits ended by a NUL; raw output is exactly 128 bytes and
        // is copied by length because it may hold NULs.
        if (c.flags & ZAD_FLAG_HEX) {
            ASSERT_EQ(n, 256);
            ASSERT_EQ(std::string(destino), maiusculas(destino));
            assinatura = pvtest::de_hex(destino);
        } else {
            ASSERT_EQ(n, 128);
            assinatura.assign(destino, 128);
        }
        // The reversal is undone on the bytes after de_hex, so ZAD_FLAG_INVERTIDA reverses the
        // signature's bytes, not its hex digits.
        if (c.flags & ZAD_FLAG_INVERTIDA) std::reverse(assinatura.begin(), assinatura.end());
        EXPECT_TRUE(pvtest::verifica_assinatura(c.md, kDados, assinatura, par_.publica_path));
    }
}

// A 128-byte signature needs a destination of 129 bytes, and 256 hex digits need 257, one byte
// more than n in each case.
TEST_F(Assinatura, DestinationSizes) {
    char destino[600];
    int n = 0;
    EXPECT_EQ(assina(destino, 128, &n, 0), ZAD_ARGUMENTO);
    EXPECT_EQ(assina(destino, 129, &n, 0), ZAD_OK);
    EXPECT_EQ(n, 128);
    EXPECT_EQ(assina(destino, 256, &n, ZAD_FLAG_HEX), ZAD_ARGUMENTO);
    EXPECT_EQ(assina(destino, 257, &n, ZAD_FLAG_HEX), ZAD_OK);
    EXPECT_EQ(n, 256);

    // A 2048-bit key's signature does not fit the smallest destination accepted.
    pvtest::ParRsa grande;
    // Its signatures are 256 bytes: 129 is refused, and a destination of exactly 256 is taken with
    // n set to 256.
    ASSERT_TRUE(pvtest::gera_par_rsa("grande", 2048, &grande));
    EXPECT_EQ(ZAD_007(destino, 129, &n, "x", 1, ZAD_FLAG_CHAVE, grande.privada_pem.c_str(), ZAD_DIGEST_MD5),
              ZAD_ARGUMENTO);
    EXPECT_EQ(ZAD_007(destino, 256, &n, "x", 1, ZAD_FLAG_CHAVE, grande.privada_pem.c_str(), ZAD_DIGEST_MD5), ZAD_OK);
    EXPECT_EQ(n, 256);
}

// openssl signs with SHA-1, and ZAD_012 must accept the result raw, as lower-case hex and
// reversed, but not under MD5 or with one bit flipped.
TEST_F(Assinatura, ChecksWhatTheOpensslToolSigned) {
    ASSERT_TRUE(pvtest::grava_arquivo("dados", kDados));
    ASSERT_TRUE(pvtest::openssl("dgst -sha1 -sign " + par_.privada_path + " -out dados.sig dados"));
    const std::string assinatura = pvtest::le_arquivo("dados.sig");
    std::string invertida = assinatura;
    std::reverse(invertida.begin(), invertida.end());

    EXPECT_EQ(confere(assinatura, 0, ZAD_DIGEST_SHA1), ZAD_OK);
    EXPECT_EQ(confere(pvtest::hex(assinatura), ZAD_FLAG_HEX, ZAD_DIGEST_SHA1), ZAD_OK);
    EXPECT_EQ(confere(invertida, ZAD_FLAG_INVERTIDA, ZAD_DIGEST_SHA1), ZAD_OK);
    EXPECT_EQ(confere(assinatura, 0, ZAD_DIGEST_MD5), ZAD_VERIFICACAO);
    std::string alterada = assinatura;
    alterada[10] ^= 1;
    EXPECT_EQ(confere(alterada, 0, ZAD_DIGEST_SHA1), ZAD_VERIFICACAO);
}

TEST_F(Assinatura, MalformedSignaturesAndKeys) {
    const std::string hex = std::string(256, 'A');
    // Hex must be exactly 256 digits, so even 254 is refused, and every digit must be hexadecimal;
    // raw signatures must be exactly 128 bytes.
    const struct {
        const char *nome;
        std::string assinatura;
        int flags;
        int esperado;
    } casos[] = {
        {"255 digits", hex.substr(0, 255), ZAD_FLAG_HEX, ZAD_FORMATO},
        {"258 digits", hex + "AB", ZAD_FLAG_HEX, ZAD_FORMATO},
        {"254 digits", hex.substr(0, 254), ZAD_FLAG_HEX, ZAD_FORMATO},
        {"not hexadecimal", hex.substr(0, 254) + "G0", ZAD_FLAG_HEX, ZAD_FORMATO},
        {"127 bytes", std::string(127, 'x'), 0, ZAD_FORMATO},
        {"129 bytes", std::string(129, 'x'), 0, ZAD_FORMATO},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(confere(c.assinatura, c.flags), c.esperado);
    }
    // A key text that is not PEM gives ZAD_CHAVE; digest code 5 and a zero data length give
    // ZAD_ARGUMENTO.
    EXPECT_EQ(ZAD_012("x", 1, "nada de chave", hex.data(), 256, ZAD_FLAG_HEX, ZAD_DIGEST_MD5), ZAD_CHAVE);
    EXPECT_EQ(ZAD_012("x", 1, par_.publica_pem.c_str(), hex.data(), 256, ZAD_FLAG_HEX, 5), ZAD_ARGUMENTO);
    EXPECT_EQ(ZAD_012("x", 0, par_.publica_pem.c_str(), hex.data(), 256, ZAD_FLAG_HEX, 1), ZAD_ARGUMENTO);
    char destino[200];
    int n = 0;
    EXPECT_EQ(ZAD_007(destino, 200, &n, "x", 1, ZAD_FLAG_CHAVE, "nada de chave", ZAD_DIGEST_MD5), ZAD_CHAVE);
    EXPECT_EQ(ZAD_007(destino, 200, &n, "x", 1, 0, nullptr, 7), ZAD_ARGUMENTO);
}

// Without ZAD_FLAG_CHAVE, ZAD_007 signs with a key other than par_'s private one, still 128 bytes
// here, so par_'s public key rejects it.
TEST_F(Assinatura, SignedWithAFreshKeyChecksOnlyWithThatKey) {
    char destino[200];
    int n = 0;
    ASSERT_EQ(ZAD_007(destino, sizeof destino, &n, kDados.data(), static_cast<int>(kDados.size()), 0, nullptr,
                      ZAD_DIGEST_MD5),
              ZAD_OK);
    EXPECT_EQ(n, 128);
    EXPECT_EQ(confere(std::string(destino, 128), 0), ZAD_VERIFICACAO);
}

}  // namespace
