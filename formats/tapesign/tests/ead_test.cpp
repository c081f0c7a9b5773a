// Tests of detail-tape signing: "EAD" lines checked with the openssl tool (signatures with dgst, raw blocks
// with pkeyutl), a directory of "RFD" files, the options, and the failures that keep the input.
#include "pvtapesign.h"
#include "pvtest_openssl.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// CR LF lines that each test compares with the signed content.
const std::string kConteudo = "E1 cabecalho do arquivo\r\nE2 linha\r\nE9 fim\r\n";

// ZRFD_inicializa reports the bytes taken from "/dev/urandom".
TEST(Preparo, FeedsTheRandomGeneratorFromUrandom) { EXPECT_EQ(ZRFD_inicializa(), 1024); }

// Each test gets a 1024-bit pair written under "chave" and a new "saida" folder. mkdir must
// succeed, so the working folder must not already hold "saida".
class Fita : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pvtest::gera_par_rsa("chave", 1024, &par_));
        ASSERT_EQ(mkdir("saida", 0755), 0);
    }

    // Splits a signed file into its content and the bytes of its "EAD" line (in the order written).
    static bool separa(const std::string &assinado, std::string *conteudo, std::string *valor) {
        // The last line must be "EAD" followed only by uppercase hex digits. valor keeps the
        // written byte order, so ZRFD_FLAG_INVERTIDA is not undone here.
        std::string linha;
        if (!pvtest::separa_ultima_linha(assinado, conteudo, &linha) || linha.compare(0, 3, "EAD") != 0 ||
            linha.find_first_not_of("0123456789ABCDEF", 3) != std::string::npos)
            return false;
        *valor = pvtest::de_hex(linha.substr(3));
        return true;
    }

    // The expected digest comes from the openssl tool, through md5.dados and md5.bin in the
    // working folder.
    static std::string md5(const std::string &dados) {
        std::string r;
        EXPECT_TRUE(pvtest::grava_arquivo("md5.dados", dados));
        EXPECT_TRUE(pvtest::openssl("dgst -md5 -binary -out md5.bin md5.dados"));
        return pvtest::le_arquivo("md5.bin");
    }

    // Always passes ZRFD_FLAG_CHAVE with the fixture's key (or par) and writes to saida/S.TXT.
    int assina(const std::string &entrada, int flags, const pvtest::ParRsa *par = nullptr) {
        const pvtest::ParRsa &chave = par != nullptr ? *par : par_;
        return ZRFD_000(entrada.c_str(), "saida/S.TXT", flags | ZRFD_FLAG_CHAVE, chave.privada_pem.c_str());
    }

    pvtest::ParRsa par_;
};

// Both byte orders are tried. The reversal restores the written order before verifying, and the
// 128 bytes follow from the 1024-bit key. Without ZRFD_FLAG_MANTEM the input is gone.
TEST_F(Fita, SignatureChecksWithTheOpensslTool) {
    for (const int flags : {ZRFD_FLAG_ASSINATURA, ZRFD_FLAG_ASSINATURA | ZRFD_FLAG_INVERTIDA}) {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(pvtest::grava_arquivo("RFD1", kConteudo));
        ASSERT_EQ(assina("RFD1", flags), ZRFD_OK);
        EXPECT_FALSE(pvtest::existe("RFD1"));
        std::string conteudo, valor;
        ASSERT_TRUE(separa(pvtest::le_arquivo("saida/S.TXT"), &conteudo, &valor));
        EXPECT_EQ(conteudo, kConteudo);
        ASSERT_EQ(valor.size(), 128u);
        if (flags & ZRFD_FLAG_INVERTIDA) std::reverse(valor.begin(), valor.end());
        EXPECT_TRUE(pvtest::verifica_assinatura("md5", conteudo, valor, par_.publica_path));
    }
}

// The raw block, 16, the MD5 digest and zeros, comes back from the value with the other half of the key.
TEST_F(Fita, RawBlockRecoveredByTheOpensslTool) {
    // The expected block is 0x10 (16, the MD5 length), the 16-byte digest, then 111 zeros, for 128
    // bytes in all.
    const std::string bloco = std::string(1, '\x10') + md5(kConteudo) + std::string(111, '\0');
    const struct {
        int flags;
        std::string comando;
    } casos[] = {
        {0, "pkeyutl -verifyrecover -pubin -inkey " + par_.publica_path},
        {ZRFD_FLAG_PUBLICA, "pkeyutl -decrypt -inkey " + par_.privada_path},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.comando);
        ASSERT_TRUE(pvtest::grava_arquivo("RFD1", kConteudo));
        ASSERT_EQ(assina("RFD1", c.flags), ZRFD_OK);
        std::string conteudo, valor;
        ASSERT_TRUE(separa(pvtest::le_arquivo("saida/S.TXT"), &conteudo, &valor));
        ASSERT_TRUE(pvtest::grava_arquivo("valor.bin", valor));
        ASSERT_TRUE(pvtest::openssl(c.comando + " -pkeyopt rsa_padding_mode:none -in valor.bin -out bloco.bin"));
        EXPECT_EQ(pvtest::hex(pvtest::le_arquivo("bloco.bin")), pvtest::hex(bloco));
    }
}

// In the named form each input's first line "PAF<n>.TXT" names its output. Only the lines after it
// are signed, and each input is deleted.
TEST_F(Fita, DirectoryOfRfdFilesEachLineChecksWithThePublicKey) {
    ASSERT_EQ(mkdir("fita", 0755), 0);
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        // A distinct last line per file makes each signed content differ.
        const std::string arquivo = "PAF" + n + ".TXT\r\n" + kConteudo + "E9 " + n + "\r\n";
        ASSERT_TRUE(pvtest::grava_arquivo("fita/RFD000" + n, arquivo));
    }
    for (const std::string &nome : pvtest::lista("fita"))
        ASSERT_EQ(ZRFD_001(("fita/" + nome).c_str(), "saida", ZRFD_FLAG_CHAVE | ZRFD_FLAG_ASSINATURA,
                           par_.privada_pem.c_str()),
                  ZRFD_OK);
    EXPECT_TRUE(pvtest::lista("fita").empty());
    ASSERT_EQ(pvtest::lista("saida"), (std::vector<std::string>{"PAF1.TXT", "PAF2.TXT", "PAF3.TXT"}));
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        std::string conteudo, valor;
        ASSERT_TRUE(separa(pvtest::le_arquivo("saida/PAF" + n + ".TXT"), &conteudo, &valor));
        EXPECT_EQ(conteudo, kConteudo + "E9 " + n + "\r\n");
        EXPECT_TRUE(pvtest::verifica_assinatura("md5", conteudo, valor, par_.publica_path)) << n;
    }
}

// With a NULL prefix only "RFD…" entries are signed. A first line ending in a bare LF still names
// "A.TXT". The second scan with "XYZ" takes the other file, and a missing directory returns 1.
TEST_F(Fita, ScanningADirectorySignsTheFilesWithThePrefix) {
    ASSERT_EQ(mkdir("fita", 0755), 0);
    ASSERT_TRUE(pvtest::grava_arquivo("fita/RFD0001", "A.TXT\n" + kConteudo));
    ASSERT_TRUE(pvtest::grava_arquivo("fita/XYZ0001", "C.TXT\r\n" + kConteudo));
    ASSERT_EQ(ZRFD_processa_path("fita", "saida", nullptr), 0);
    EXPECT_EQ(pvtest::lista("fita"), std::vector<std::string>{"XYZ0001"});
    ASSERT_EQ(pvtest::lista("saida"), std::vector<std::string>{"A.TXT"});
    ASSERT_EQ(ZRFD_processa_path("fita", "saida", "XYZ"), 0);
    EXPECT_TRUE(pvtest::lista("fita").empty());
    for (const char *nome : {"saida/A.TXT", "saida/C.TXT"}) {
        std::string conteudo, valor;
        ASSERT_TRUE(separa(pvtest::le_arquivo(nome), &conteudo, &valor)) << nome;
        EXPECT_EQ(conteudo, kConteudo);
        EXPECT_EQ(valor.size(), 128u);
    }
    const std::string log = pvtest::le_diretorio("LOGZRFD");
    EXPECT_NE(log.find("Achou: RFD0001"), std::string::npos);
    // One file was processed in "fita" during the first scan.
    EXPECT_NE(log.find("[fita]1 proc."), std::string::npos);
    EXPECT_EQ(ZRFD_processa_path("nao_existe", "saida", nullptr), 1);
}

// The first call uses a fresh key and keeps the input. The second signs the digest only, so the
// output is the 261-byte line alone, verified against kConteudo, and the input is deleted.
TEST_F(Fita, KeepInputAndDigestOnly) {
    ASSERT_TRUE(pvtest::grava_arquivo("RFD1", kConteudo));
    ASSERT_EQ(ZRFD_000("RFD1", "saida/S.TXT", ZRFD_FLAG_ASSINATURA | ZRFD_FLAG_MANTEM, nullptr), ZRFD_OK);
    EXPECT_EQ(pvtest::le_arquivo("RFD1"), kConteudo);
    std::string conteudo, valor;
    ASSERT_TRUE(separa(pvtest::le_arquivo("saida/S.TXT"), &conteudo, &valor));
    EXPECT_EQ(conteudo, kConteudo);

    ASSERT_EQ(assina("RFD1", ZRFD_FLAG_ASSINATURA | ZRFD_FLAG_SO_DIGEST), ZRFD_OK);
    const std::string so_linha = pvtest::le_arquivo("saida/S.TXT");
    ASSERT_TRUE(separa(so_linha, &conteudo, &valor));
    EXPECT_EQ(so_linha.size(), 3u + 256u + 2u);
    EXPECT_TRUE(pvtest::verifica_assinatura("md5", kConteudo, valor, par_.publica_path));
    EXPECT_FALSE(pvtest::existe("RFD1"));
}

// A 2048-bit key is refused for the 128-byte raw block, leaving the input unchanged and no output.
// A signature works and is 256 bytes long.
TEST_F(Fita, KeySizes) {
    pvtest::ParRsa grande;
    ASSERT_TRUE(pvtest::gera_par_rsa("grande", 2048, &grande));
    ASSERT_TRUE(pvtest::grava_arquivo("RFD1", kConteudo));
    EXPECT_EQ(assina("RFD1", 0, &grande), ZRFD_VALOR);
    EXPECT_EQ(pvtest::le_arquivo("RFD1"), kConteudo);
    EXPECT_FALSE(pvtest::existe("saida/S.TXT"));
    ASSERT_EQ(assina("RFD1", ZRFD_FLAG_ASSINATURA, &grande), ZRFD_OK);
    std::string conteudo, valor;
    ASSERT_TRUE(separa(pvtest::le_arquivo("saida/S.TXT"), &conteudo, &valor));
    EXPECT_EQ(valor.size(), 256u);
    EXPECT_TRUE(pvtest::verifica_assinatura("md5", conteudo, valor, grande.publica_path));
}

// The output is named by the first 255 of 300 'N's. The other 45 and the CR LF become the start of
// the signed content (300 − 255 = 45).
TEST_F(Fita, LongFirstLineNamesTheOutputWithItsFirst255Characters) {
    const std::string linha(300, 'N');
    ASSERT_TRUE(pvtest::grava_arquivo("RFD1", linha + "\r\n" + kConteudo));
    ASSERT_EQ(ZRFD_001("RFD1", "saida", ZRFD_FLAG_CHAVE | ZRFD_FLAG_ASSINATURA, par_.privada_pem.c_str()), ZRFD_OK);
    std::string conteudo, valor;
    ASSERT_TRUE(separa(pvtest::le_arquivo("saida/" + linha.substr(0, 255)), &conteudo, &valor));
    EXPECT_EQ(conteudo, std::string(45, 'N') + "\r\n" + kConteudo);
}

// Each name that is empty or holds "/" or ".." gives ZRFD_SAIDA, with the input unchanged and
// nothing written, including "fora.txt" one level up.
TEST_F(Fita, NamesThatLeaveTheOutputFolderAreRefused) {
    for (const char *nome : {"../fora.txt", "a/b", "..", ""}) {
        SCOPED_TRACE(nome);
        const std::string arquivo = std::string(nome) + "\r\n" + kConteudo;
        ASSERT_TRUE(pvtest::grava_arquivo("RFD1", arquivo));
        EXPECT_EQ(ZRFD_001("RFD1", "saida", ZRFD_FLAG_ASSINATURA, nullptr), ZRFD_SAIDA);
        EXPECT_EQ(pvtest::le_arquivo("RFD1"), arquivo);
        EXPECT_TRUE(pvtest::lista("saida").empty());
    }
    EXPECT_FALSE(pvtest::existe("fora.txt"));
}

// Flag 2 is ZRFD_FLAG_ASSINATURA. An output equal to the input, or unreadable key text, also fails
// without touching RFD1. The closing call shows that success deletes it.
TEST_F(Fita, FailuresKeepTheInput) {
    ASSERT_TRUE(pvtest::grava_arquivo("RFD1", kConteudo));
    EXPECT_EQ(ZRFD_000("NAO_EXISTE", "saida/S.TXT", 2, nullptr), ZRFD_ENTRADA);
    EXPECT_EQ(ZRFD_000("RFD1", "falta/S.TXT", 2, nullptr), ZRFD_SAIDA);
    EXPECT_EQ(ZRFD_000("RFD1", "RFD1", 2, nullptr), ZRFD_SAIDA);
    EXPECT_EQ(ZRFD_000("RFD1", "saida/S.TXT", ZRFD_FLAG_CHAVE, "nada de chave"), ZRFD_CHAVE);
    EXPECT_EQ(pvtest::le_arquivo("RFD1"), kConteudo);
    EXPECT_TRUE(pvtest::lista("saida").empty());
    EXPECT_EQ(ZRFD_gera_assinatura("RFD1", "saida/S.TXT"), ZRFD_OK);
    EXPECT_FALSE(pvtest::existe("RFD1"));
    const std::string log = pvtest::le_diretorio("LOGZRFD");
    EXPECT_NE(log.find("[NAO_EXISTE]falha ao abrir."), std::string::npos);
    EXPECT_NE(log.find("[falta/S.TXT]falha ao criar"), std::string::npos);
    EXPECT_NE(log.find("[saida/S.TXT]+EAD."), std::string::npos);
}

}  // namespace
