// Tests of archiving a log through the archive selector: the purged directory's files extracted identical.
#include "log_teste.h"

#include "pvarchivesel.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <string>
#include <vector>

namespace {

using teste::existe;
using teste::le;
using ::testing::HasSubstr;
using ::testing::Not;

// What "gzip -dc" prints of a file; gzip runs without the test's preloaded libraries and clock settings.
std::string descomprime(const std::string &path) {
    // If the pipe cannot be made or gzip cannot be started, the result is "".
    std::string out;
    int canal[2];
    if (pipe(canal) != 0) return out;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // gzip's standard output goes to the pipe's write end, and the child closes both original pipe
    // ends after the dup.
    posix_spawn_file_actions_adddup2(&acoes, canal[1], 1);
    posix_spawn_file_actions_addclose(&acoes, canal[0]);
    posix_spawn_file_actions_addclose(&acoes, canal[1]);
    // The environment holds only PATH, so neither LD_PRELOAD nor the fake clock settings reach
    // gzip.
    std::string arg0 = "gzip", arg1 = "-dc", arg2 = path, ambiente = "PATH=/usr/bin:/bin";
    char *argv[] = {&arg0[0], &arg1[0], &arg2[0], nullptr};
    char *envp[] = {&ambiente[0], nullptr};
    pid_t pid;
    const int r = posix_spawnp(&pid, "gzip", &acoes, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&acoes);
    // The parent closes its copy of the write end so read sees end of file once gzip exits.
    close(canal[1]);
    char bloco[4096];
    ssize_t n;
    while (r == 0 && (n = read(canal[0], bloco, sizeof bloco)) > 0) out.append(bloco, static_cast<size_t>(n));
    close(canal[0]);
    // Reaps gzip only when it was started.
    if (r == 0) waitpid(pid, nullptr, 0);
    return out;
}

// An archive session opened in the working directory, closed into zzip.gz.
class Arquivo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZZIPx_sessao_inicia(&sessao), 0);
        ASSERT_EQ(ZZIPx_configura(&sessao, "", nullptr, nullptr, ZZIP_OPC_EXIGE_ARQUIVO), 0);
    }
    void TearDown() override {
        ZZIPx_sessao_encerra(&sessao);
        // Restores the real clock so no later test inherits the running fake one.
        teste::relogio_real();
    }
    void fecha() { ASSERT_EQ(ZZIPx_fecha_zip(&sessao), 0); }
    ZZIP_SESSAO *sessao = nullptr;
};

TEST_F(Arquivo, PurgedDatedLogIsArchivedAndExtractedIdentical) {
    // With "@" the clock runs from this time, so today is 31 December 2026 and today's file is
    // 20261231.ZL1.
    teste::relogio_falso("@2026-12-31 12:00:00");
    mkdir("Z", 0777);
    for (int dia = 20; dia <= 30; ++dia) {
        teste::grava("Z/202612" + std::to_string(dia) + ".ZL1",
                     "~$|TESTE|66|0|9|0|102400|26|3|4|\r\nlinha do dia " + std::to_string(dia) + "\r\n");
    }
    // A .ZL0 file and a non-log file test which names the archive takes.
    teste::grava("Z/20261201.ZL0", "zl0 antigo\r\n");
    teste::grava("Z/notas.txt", "fora do log");

    LOGGEN_DEF d = teste::descritor_datado("Z");
    d.dias_mantidos = 3;
    d.dias_apagados = 4;
    // The purge happens here at install, before any archiving.
    LOGGEN_instala(&d, 0);
    LOGGEN_printf(&d, "antes do zip");
    // 28 to 30 are kept, 24 to 27 deleted, 20 to 23 left alone.
    EXPECT_FALSE(existe("Z/20261227.ZL1"));
    EXPECT_FALSE(existe("Z/20261224.ZL1"));
    EXPECT_TRUE(existe("Z/20261223.ZL1"));

    // LOGGEN_zipa writes "zip.", closes the file with its status line, and leaves it closed.
    EXPECT_EQ(LOGGEN_zipa(&d, &sessao), 0);
    EXPECT_EQ(d.aberto, 0);
    fecha();
    const std::string hoje = le("Z/20261231.ZL1");
    EXPECT_THAT(hoje, HasSubstr(" zip.\r\n"));
    EXPECT_THAT(hoje, HasSubstr(" TESTE fechado[up="));

    ASSERT_EQ(ZZIPx_unzip_arq("zzip.gz", "x", 0, nullptr, nullptr), 0);
    // Archived: the .ZL0 file, the old days left alone, the kept days and today's file. The
    // deleted days and notas.txt must be absent.
    const std::vector<std::string> arquivados = {"20261201.ZL0", "20261220.ZL1", "20261223.ZL1", "20261228.ZL1",
                                                 "20261230.ZL1", "20261231.ZL1"};
    for (const std::string &nome : arquivados) {
        ASSERT_TRUE(existe("x/TESTE/" + nome)) << nome;
        // Each extracted file matches the file on disk byte for byte, so today's file went into
        // the archive after its closing lines.
        EXPECT_EQ(le("x/TESTE/" + nome), le("Z/" + nome)) << nome;
    }
    EXPECT_FALSE(existe("x/TESTE/20261225.ZL1"));
    EXPECT_FALSE(existe("x/TESTE/notas.txt"));

    // The archive's records: the 'Z' mark, a type, the length, then the name, the directory or the bytes.
    const std::string registros = descomprime("zzip.gz");
    // Type 1 with length 12 in four little-endian bytes comes before the file name "20261228.ZL1".
    // Type 2 with length 5 comes before the directory name "TESTE".
    EXPECT_THAT(registros, HasSubstr(std::string("Z\x01\x0c\x00\x00\x00", 6) + "20261228.ZL1"));
    EXPECT_THAT(registros, HasSubstr(std::string("Z\x02\x05\x00\x00\x00", 6) + "TESTE"));
    EXPECT_THAT(registros, HasSubstr("linha do dia 28\r\n"));
    EXPECT_THAT(registros, HasSubstr(" antes do zip\r\n"));
    EXPECT_THAT(registros, Not(HasSubstr("fora do log")));
    LOGGEN_desinstala(&d);
}

TEST_F(Arquivo, UndatedLogIsStoredUnderTheLastPartOfItsPath) {
    mkdir("sub", 0777);
    LOGGEN_DEF d = teste::descritor_fixo("sub/pdv.log");
    LOGGEN_instala(&d, 0);
    LOGGEN_printf(&d, "uma linha");
    // An undated log stores its one file under d.nome, named by the path after its last slash.
    EXPECT_EQ(LOGGEN_zipa(&d, &sessao), 0);
    fecha();
    ASSERT_EQ(ZZIPx_unzip_arq("zzip.gz", "x", 0, nullptr, nullptr), 0);
    EXPECT_EQ(le("x/TESTE/pdv.log"), le("sub/pdv.log"));
    EXPECT_THAT(le("x/TESTE/pdv.log"), HasSubstr(" uma linha\r\n"));
    LOGGEN_desinstala(&d);
}

TEST(Arquivamento, FailureOfTheArchiveServiceIsReturned) {
    LOGGEN_DEF d = teste::descritor_fixo("pdv.log");
    LOGGEN_instala(&d, 0);
    ZZIP_SESSAO *sem_arquivo = nullptr;
    // The archive service's error passes through unchanged. No session gives ZZIP_ERRO_SEM_SESSAO,
    // and a started but unconfigured session gives ZZIP_ERRO_NAO_ABERTO.
    EXPECT_EQ(LOGGEN_zipa(&d, &sem_arquivo), ZZIP_ERRO_SEM_SESSAO);
    ASSERT_EQ(ZZIPx_sessao_inicia(&sem_arquivo), 0);
    EXPECT_EQ(LOGGEN_zipa(&d, &sem_arquivo), ZZIP_ERRO_NAO_ABERTO);
    ZZIPx_sessao_encerra(&sem_arquivo);
    LOGGEN_desinstala(&d);
}

}  // namespace
