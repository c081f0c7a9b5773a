// Tests of signing files and directories: signature lines checked with the openssl tool, output names taken
// from the files, and the failures that keep the input.
#include "pvfilesign.h"
#include "pvtest_openssl.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const std::string kConteudo = "E2 linha um do arquivo\r\nE3 linha dois\r\n";

class ArquivoAssinado : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pvtest::gera_par_rsa("chave", 1024, &par_));
        ASSERT_EQ(mkdir("saida", 0755), 0);
    }

    // Splits a signed file into its content and its signature line's bytes (in the order written).
    static bool separa(const std::string &assinado, std::string *conteudo, std::string *assinatura) {
        std::string linha;
        if (!pvtest::separa_ultima_linha(assinado, conteudo, &linha) ||
            linha.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            return false;
        *assinatura = pvtest::de_hex(linha);
        return true;
    }

    pvtest::ParRsa par_;
};

TEST_F(ArquivoAssinado, SignatureLineChecksWithTheOpensslTool) {
    const struct {
        int digest;
        int flags;
        const char *md;
    } casos[] = {
        {ZAD_DIGEST_MD5, ZAD_FLAG_CHAVE, "md5"},
        {ZAD_DIGEST_SHA1, ZAD_FLAG_CHAVE, "sha1"},
        {ZAD_DIGEST_MD5, ZAD_FLAG_CHAVE | ZAD_FLAG_INVERTIDA, "md5"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.md) + " flags " + std::to_string(c.flags));
        ASSERT_TRUE(pvtest::grava_arquivo("ENTRADA.TXT", kConteudo));
        ASSERT_EQ(ZAD_005("ENTRADA.TXT", "saida/ASSINADO.TXT", c.flags, par_.privada_pem.c_str(), c.digest), ZAD_OK);
        EXPECT_FALSE(pvtest::existe("ENTRADA.TXT"));

        const std::string assinado = pvtest::le_arquivo("saida/ASSINADO.TXT");
        std::string conteudo, assinatura;
        ASSERT_TRUE(separa(assinado, &conteudo, &assinatura)) << assinado;
        EXPECT_EQ(conteudo, kConteudo);
        EXPECT_EQ(assinado.size(), kConteudo.size() + 256 + 2);
        if (c.flags & ZAD_FLAG_INVERTIDA) std::reverse(assinatura.begin(), assinatura.end());
        EXPECT_TRUE(pvtest::verifica_assinatura(c.md, conteudo, assinatura, par_.publica_path));
    }
}

TEST_F(ArquivoAssinado, NamedFileGoesToTheNameOfItsFirstLine) {
    ASSERT_TRUE(pvtest::grava_arquivo("RFD0001", "OUT.TXT\r\n" + kConteudo));
    ASSERT_EQ(ZAD_006("RFD0001", "saida", ZAD_FLAG_CHAVE, par_.privada_pem.c_str(), ZAD_DIGEST_MD5), ZAD_OK);
    EXPECT_FALSE(pvtest::existe("RFD0001"));
    std::string conteudo, assinatura;
    ASSERT_TRUE(separa(pvtest::le_arquivo("saida/OUT.TXT"), &conteudo, &assinatura));
    EXPECT_EQ(conteudo, kConteudo);
    EXPECT_TRUE(pvtest::verifica_assinatura("md5", conteudo, assinatura, par_.publica_path));
}

TEST_F(ArquivoAssinado, DirectoryOfFilesWithThePrefix) {
    ASSERT_EQ(mkdir("entrada", 0755), 0);
    ASSERT_TRUE(pvtest::grava_arquivo("entrada/RFD0002", "OUT2.TXT\n" + kConteudo));
    ASSERT_TRUE(pvtest::grava_arquivo("entrada/RFD0001", "OUT1.TXT\r\n" + kConteudo));
    ASSERT_TRUE(pvtest::grava_arquivo("entrada/OUTRO.TXT", "OUT3.TXT\r\n" + kConteudo));
    ASSERT_EQ(ZAD_001("entrada", "saida", nullptr), 0);

    EXPECT_EQ(pvtest::lista("entrada"), std::vector<std::string>{"OUTRO.TXT"});
    EXPECT_EQ(pvtest::lista("saida"), (std::vector<std::string>{"OUT1.TXT", "OUT2.TXT"}));
    for (const char *nome : {"saida/OUT1.TXT", "saida/OUT2.TXT"}) {
        std::string conteudo, assinatura;
        ASSERT_TRUE(separa(pvtest::le_arquivo(nome), &conteudo, &assinatura)) << nome;
        EXPECT_EQ(conteudo, kConteudo);
        EXPECT_EQ(assinatura.size(), 128u);
    }
    const std::string log = pvtest::le_diretorio("LOGZAD");
    EXPECT_NE(log.find("Achou: RFD0001"), std::string::npos);
    EXPECT_LT(log.find("Achou: RFD0001"), log.find("Achou: RFD0002"));
    EXPECT_NE(log.find("[entrada]2 proc."), std::string::npos);

    EXPECT_EQ(ZAD_001("nao_existe", "saida", "RFD"), 1);
    EXPECT_NE(pvtest::le_diretorio("LOGZAD").find("[nao_existe]inv!"), std::string::npos);
}

TEST_F(ArquivoAssinado, ConvenienceFormsSignWithAFreshKey) {
    ASSERT_TRUE(pvtest::grava_arquivo("A.TXT", kConteudo));
    ASSERT_EQ(ZAD_003("A.TXT", "saida/A.TXT"), ZAD_OK);
    ASSERT_TRUE(pvtest::grava_arquivo("B.TXT", "B_SAIDA.TXT\r\n" + kConteudo));
    ASSERT_EQ(ZAD_011("B.TXT", "saida"), ZAD_OK);
    for (const char *nome : {"saida/A.TXT", "saida/B_SAIDA.TXT"}) {
        std::string conteudo, assinatura;
        ASSERT_TRUE(separa(pvtest::le_arquivo(nome), &conteudo, &assinatura)) << nome;
        EXPECT_EQ(conteudo, kConteudo);
        EXPECT_EQ(assinatura.size(), 128u);
    }
}

// A name from the file that leaves the output folder is refused as an output that cannot be created.
TEST_F(ArquivoAssinado, NamesThatLeaveTheOutputFolderAreRefused) {
    ASSERT_TRUE(pvtest::grava_arquivo("fora.txt", "original"));
    for (const char *nome : {"../fora.txt", "sub/x.txt", "/tmp/x.txt", "..", "", "a..b"}) {
        SCOPED_TRACE(nome);
        const std::string arquivo = std::string(nome) + "\r\n" + kConteudo;
        ASSERT_TRUE(pvtest::grava_arquivo("RFD0001", arquivo));
        EXPECT_EQ(ZAD_006("RFD0001", "saida", ZAD_FLAG_CHAVE, par_.privada_pem.c_str(), ZAD_DIGEST_MD5), ZAD_ABERTURA);
        EXPECT_EQ(pvtest::le_arquivo("RFD0001"), arquivo);
        EXPECT_TRUE(pvtest::lista("saida").empty());
    }
    EXPECT_EQ(pvtest::le_arquivo("fora.txt"), "original");
}

TEST_F(ArquivoAssinado, FailuresKeepTheInputAndLeaveNoOutput) {
    const struct {
        const char *nome;
        const char *saida;
        int flags;
        const char *chave;
        int digest;
        int esperado;
    } casos[] = {
        {"output folder missing", "falta/S.TXT", ZAD_FLAG_CHAVE, nullptr, ZAD_DIGEST_MD5, ZAD_ABERTURA},
        {"output is the input", "E.TXT", 0, nullptr, ZAD_DIGEST_MD5, ZAD_ABERTURA},
        {"key text unreadable", "saida/S.TXT", ZAD_FLAG_CHAVE, "-----BEGIN PRIVATE KEY-----\nxx\n", ZAD_DIGEST_MD5,
         ZAD_CHAVE},
        {"no key text", "saida/S.TXT", ZAD_FLAG_CHAVE, nullptr, ZAD_DIGEST_SHA1, ZAD_CHAVE},
        {"unknown digest", "saida/S.TXT", 0, nullptr, 3, ZAD_ARGUMENTO},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(pvtest::grava_arquivo("E.TXT", kConteudo));
        EXPECT_EQ(ZAD_005("E.TXT", c.saida, c.flags, c.chave, c.digest), c.esperado);
        EXPECT_EQ(pvtest::le_arquivo("E.TXT"), kConteudo);
        EXPECT_TRUE(pvtest::lista("saida").empty());
    }
    EXPECT_EQ(ZAD_005("NAO_EXISTE", "saida/S.TXT", 0, nullptr, ZAD_DIGEST_MD5), ZAD_ABERTURA);
    EXPECT_NE(pvtest::le_diretorio("LOGZAD").find("[NAO_EXISTE]falha ao abrir."), std::string::npos);
}

TEST_F(ArquivoAssinado, Md5OfAFileAsAHexadecimalLine) {
    ASSERT_TRUE(pvtest::grava_arquivo("E.TXT", kConteudo));
    ASSERT_EQ(ZAD_008("E.TXT", "E.MD5"), ZAD_OK);
    std::string referencia;
    ASSERT_TRUE(pvtest::openssl("dgst -md5 -r E.TXT", &referencia));
    std::string maiusculas = referencia.substr(0, 32);
    std::transform(maiusculas.begin(), maiusculas.end(), maiusculas.begin(), ::toupper);
    EXPECT_EQ(pvtest::le_arquivo("E.MD5"), maiusculas + "\r\n");
    EXPECT_TRUE(pvtest::existe("E.TXT"));
    EXPECT_EQ(ZAD_008("NAO_EXISTE", "X.MD5"), ZAD_ABERTURA);
    EXPECT_FALSE(pvtest::existe("X.MD5"));
}

}  // namespace
