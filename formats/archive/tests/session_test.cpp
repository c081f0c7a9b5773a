// Tests of writing archives: session paths, inserting files, closing and ending a session.
#include "pvarchive.h"

#include "archive_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace {

using namespace pvarchive_teste;

// SetUp starts a session for every test. TearDown ends it only when sessao_ is still set, because
// ZZIP_sessao_encerra nulls the pointer, as EndingWithoutClosingLeavesTheTemporaryFile checks. A
// test that ended its own session is therefore not ended twice.
class Sessao : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ZZIP_sessao_inicia(&sessao_), 0); }
    void TearDown() override {
        if (sessao_ != nullptr) {
            EXPECT_EQ(ZZIP_sessao_encerra(&sessao_), 0);
        }
    }

    ZZIP_SESSAO *sessao_ = nullptr;
};

TEST_F(Sessao, StartsZeroed) {
    EXPECT_STREQ(sessao_->arq_temporario, "");
    EXPECT_STREQ(sessao_->arq_final, "");
    EXPECT_EQ(sessao_->opcoes, 0);
    EXPECT_EQ(sessao_->gz, nullptr);
}

// One row: the directory and the two names passed to configura, then the temporary and final paths
// the session must hold afterwards.
struct CasoCaminhos {
    const char *diretorio;
    const char *temporario;
    const char *final;
    const char *esperado_temporario;
    const char *esperado_final;
};

// "logs" must exist first, because each configura call creates the temporary file at once. Null
// names fall back to zziptmp.gz and zzip.gz. A trailing '/' is not doubled. A null or empty
// directory leaves the names as given. The same session is configured again on every row.
TEST_F(Sessao, ConfiguraJoinsDirectoryAndNamesWithOneSlash) {
    ASSERT_EQ(mkdir("logs", 0777), 0);
    const CasoCaminhos casos[] = {
        {"logs", nullptr, nullptr, "logs/zziptmp.gz", "logs/zzip.gz"},
        {"logs/", nullptr, nullptr, "logs/zziptmp.gz", "logs/zzip.gz"},
        {nullptr, "t.gz", "f.gz", "t.gz", "f.gz"},
        {"", "", "", "zziptmp.gz", "zzip.gz"},
        {"logs", "t.gz", "f.gz", "logs/t.gz", "logs/f.gz"},
    };
    for (const CasoCaminhos &caso : casos) {
        SCOPED_TRACE(caso.esperado_temporario);
        ASSERT_EQ(ZZIP_configura(&sessao_, caso.diretorio, caso.temporario, caso.final, 1), 0);
        EXPECT_STREQ(sessao_->arq_temporario, caso.esperado_temporario);
        EXPECT_STREQ(sessao_->arq_final, caso.esperado_final);
        EXPECT_EQ(sessao_->opcoes, 1);
        EXPECT_NE(sessao_->gz, nullptr);
        EXPECT_TRUE(existe(caso.esperado_temporario));
    }
}

// With 250 characters the directory alone fits, but the directory plus '/' plus "zziptmp.gz" is
// 261 characters and is refused. The refusal leaves no stream open.
TEST_F(Sessao, ConfiguraRefusesPathsThatDoNotFitTheirField) {
    const std::string longo(256, 'd');
    EXPECT_EQ(ZZIP_configura(&sessao_, longo.c_str(), nullptr, nullptr, 0), ZZIP_ERRO_ARGUMENTO);
    // The directory fits, the directory with the file name does not.
    const std::string quase(250, 'd');
    EXPECT_EQ(ZZIP_configura(&sessao_, quase.c_str(), nullptr, nullptr, 0), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(sessao_->gz, nullptr);
}

// The directory is missing, so the temporary stream cannot be created.
TEST_F(Sessao, ConfiguraReportsAStreamThatCannotBeCreated) {
    EXPECT_EQ(ZZIP_configura(&sessao_, "nao_existe", nullptr, nullptr, 0), ZZIP_ERRO_CRIA_ARQUIVO);
}

// Both a null session and a null pointer to a session get ZZIP_ERRO_SEM_SESSAO from every entry,
// including start.
TEST(SemSessao, EveryOperationAnswers6) {
    ZZIP_SESSAO *sessao = nullptr;
    EXPECT_EQ(ZZIP_configura(&sessao, nullptr, nullptr, nullptr, 0), ZZIP_ERRO_SEM_SESSAO);
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao, "x", nullptr, nullptr), ZZIP_ERRO_SEM_SESSAO);
    EXPECT_EQ(ZZIP_fecha_zip(&sessao), ZZIP_ERRO_SEM_SESSAO);
    EXPECT_EQ(ZZIP_sessao_encerra(&sessao), ZZIP_ERRO_SEM_SESSAO);
    EXPECT_EQ(ZZIP_configura(nullptr, nullptr, nullptr, nullptr, 0), ZZIP_ERRO_SEM_SESSAO);
    EXPECT_EQ(ZZIP_sessao_inicia(nullptr), ZZIP_ERRO_SEM_SESSAO);
}

// A started session that has not been through configura has no stream, so insert and close both
// answer ZZIP_ERRO_NAO_ABERTO.
TEST_F(Sessao, InsertAndCloseNeedAnOpenArchive) {
    grava_arquivo("a.txt", "a");
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao_, "a.txt", nullptr, nullptr), ZZIP_ERRO_NAO_ABERTO);
    EXPECT_EQ(ZZIP_fecha_zip(&sessao_), ZZIP_ERRO_NAO_ABERTO);
}

// Each inserted file becomes records in order: type 1 with its name, type 2 with its directory
// when one is given and not empty, and type 3 with its bytes. The content is built with an
// explicit length, so the NUL byte is kept. Closing drops the stream and leaves only the final
// file, with no zziptmp.gz.
TEST_F(Sessao, WritesNameDirectoryAndContentRecords) {
    grava_arquivo("dados.bin", std::string("\0\1\2Z", 4));
    grava_arquivo("outro.txt", "texto");
    ASSERT_EQ(ZZIP_configura(&sessao_, nullptr, nullptr, nullptr, 0), 0);
    ASSERT_EQ(ZZIP_sessao_insere_arq(&sessao_, "dados.bin", nullptr, "LOGS"), 0);
    // The stored name keeps what follows its last '/'; an empty directory writes no record.
    ASSERT_EQ(ZZIP_sessao_insere_arq(&sessao_, "outro.txt", "x/y/guardado.txt", ""), 0);
    ASSERT_EQ(ZZIP_fecha_zip(&sessao_), 0);
    EXPECT_EQ(sessao_->gz, nullptr);
    EXPECT_FALSE(existe("zziptmp.gz"));

    // registro builds one record of the given type. The two files' records follow one another with
    // nothing between them.
    const std::string esperado = registro(1, "dados.bin") + registro(2, "LOGS") + registro(3, std::string("\0\1\2Z", 4)) +
                                 registro(1, "guardado.txt") + registro(3, "texto");
    EXPECT_EQ(gzip_dc("zzip.gz"), esperado);
}

// With options 0, a missing source returns 0 and writes no record. The same session is then
// configured again after closing, with new names.
TEST_F(Sessao, MissingInputIsSkippedUnlessTheOptionAsksForIt) {
    ASSERT_EQ(ZZIP_configura(&sessao_, nullptr, "t1.gz", "f1.gz", 0), 0);
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao_, "nao_existe.txt", nullptr, "d"), 0);
    ASSERT_EQ(ZZIP_fecha_zip(&sessao_), 0);
    EXPECT_EQ(gzip_dc("f1.gz"), "");

    // ZZIP_OPC_EXIGE_ARQUIVO turns the silent skip into ZZIP_ERRO_ABRE_ENTRADA.
    ASSERT_EQ(ZZIP_configura(&sessao_, nullptr, "t2.gz", "f2.gz", ZZIP_OPC_EXIGE_ARQUIVO), 0);
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao_, "nao_existe.txt", nullptr, "d"), ZZIP_ERRO_ABRE_ENTRADA);
    // A refused file leaves the archive as it was.
    ASSERT_EQ(ZZIP_fecha_zip(&sessao_), 0);
    EXPECT_EQ(gzip_dc("f2.gz"), "");
}

// The refusals cover an empty or null source, an empty stored name, a stored name with nothing
// after its last '/', a 256-character name or directory, and a directory given as the source. The
// directory source gives ZZIP_ERRO_ABRE_ENTRADA and the others give ZZIP_ERRO_ARGUMENTO.
TEST_F(Sessao, InsertRefusesWhatAReaderCouldNotTakeBack) {
    grava_arquivo("a.txt", "a");
    ASSERT_EQ(mkdir("pasta", 0777), 0);
    ASSERT_EQ(ZZIP_configura(&sessao_, nullptr, nullptr, nullptr, 0), 0);
    const std::string longo(256, 'n');
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao_, "", nullptr, nullptr), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao_, nullptr, nullptr, nullptr), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao_, "a.txt", "", nullptr), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao_, "a.txt", "sem_nome/", nullptr), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao_, "a.txt", longo.c_str(), nullptr), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao_, "a.txt", nullptr, longo.c_str()), ZZIP_ERRO_ARGUMENTO);
    EXPECT_EQ(ZZIP_sessao_insere_arq(&sessao_, "pasta", nullptr, nullptr), ZZIP_ERRO_ABRE_ENTRADA);
    // None of them wrote a byte, and the session goes on.
    ASSERT_EQ(ZZIP_sessao_insere_arq(&sessao_, "a.txt", nullptr, nullptr), 0);
    ASSERT_EQ(ZZIP_fecha_zip(&sessao_), 0);
    EXPECT_EQ(gzip_dc("zzip.gz"), registro(1, "a.txt") + registro(3, "a"));
}

// An older zzip.gz is replaced, not appended to. A second close answers ZZIP_ERRO_NAO_ABERTO
// because the first one dropped the stream.
TEST_F(Sessao, ClosingReplacesAnArchiveAlreadyThere) {
    grava_arquivo("zzip.gz", "arquivo antigo");
    grava_arquivo("a.txt", "novo");
    ASSERT_EQ(ZZIP_configura(&sessao_, nullptr, nullptr, nullptr, 0), 0);
    ASSERT_EQ(ZZIP_sessao_insere_arq(&sessao_, "a.txt", nullptr, nullptr), 0);
    ASSERT_EQ(ZZIP_fecha_zip(&sessao_), 0);
    EXPECT_EQ(gzip_dc("zzip.gz"), registro(1, "a.txt") + registro(3, "novo"));
    EXPECT_EQ(ZZIP_fecha_zip(&sessao_), ZZIP_ERRO_NAO_ABERTO);
}

// Ending without closing nulls the session and never produces zzip.gz, so TearDown skips it. The
// temporary file still holds a readable gzip stream of the records written so far.
TEST_F(Sessao, EndingWithoutClosingLeavesTheTemporaryFile) {
    grava_arquivo("a.txt", "a");
    ASSERT_EQ(ZZIP_configura(&sessao_, nullptr, nullptr, nullptr, 0), 0);
    ASSERT_EQ(ZZIP_sessao_insere_arq(&sessao_, "a.txt", nullptr, nullptr), 0);
    ASSERT_EQ(ZZIP_sessao_encerra(&sessao_), 0);
    EXPECT_EQ(sessao_, nullptr);
    EXPECT_FALSE(existe("zzip.gz"));
    EXPECT_EQ(gzip_dc("zziptmp.gz"), registro(1, "a.txt") + registro(3, "a"));
}

}  // namespace
