// Tests of table files: names, records kept across a reopen through both access paths, filling, the slots,
// the direct-access cache, the options file, notices and statistics.
#include "pvtabfile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pvtest_arquivo_de_argumentos.h"
#include "pvtest_conteudo.h"

namespace {

using pvtest::conteudo;

// Exercises the table-file library through its context calls, each test checking the bytes on disk
// with conteudo. TabelaTest gives every test a freshly zeroed context whose notices land in one
// shared list, and reabre rebuilds that context with the same flags so later reads must come from
// the file. Parameterised suites run the same record tests over direct access and over the slots,
// and /proc/self/fd is scanned to count open files. The last tests use the process-wide default
// context, whose notices go through TABARQ_notifica instead.
bool existe(const std::string &caminho) { return access(caminho.c_str(), F_OK) == 0; }

// A record of n bytes, every byte the same.
std::string registro(char byte, int n) { return std::string(static_cast<size_t>(n), byte); }

// Descriptors of the process open on files whose path holds the text.
int abertos_com(const std::string &texto) {
    int n = 0;
    // Returns -1 when /proc/self/fd cannot be opened, so a count of 0 means the descriptors were
    // looked at.
    DIR *d = opendir("/proc/self/fd");
    if (d == nullptr) return -1;
    while (dirent *e = readdir(d)) {
        char alvo[PATH_MAX];
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        // readlink leaves no terminating zero, so the target is taken by its length t; entries
        // that are not links give t below 0 and are skipped.
        const ssize_t t = readlink(link.c_str(), alvo, sizeof alvo - 1);
        if (t > 0 && std::string(alvo, static_cast<size_t>(t)).find(texto) != std::string::npos) ++n;
    }
    closedir(d);
    return n;
}

// A function-local static, so the list exists before any notice arrives; it outlives contexts and
// is emptied only by novo_contexto or by a test.
std::vector<std::string> &avisos() {
    static std::vector<std::string> lista;
    return lista;
}

// The notice function given to every test context: it ignores the context and the table and keeps
// only the text, in arrival order.
void guarda_aviso(TABARQ_CONTEXTO *, int, const char *texto) { avisos().push_back(texto); }

// True when any stored notice starts with inicio; a notice shorter than inicio never matches.
bool algum_aviso_comeca(const std::string &inicio) {
    for (const std::string &a : avisos()) {
        if (a.compare(0, inicio.size(), inicio) == 0) return true;
    }
    return false;
}

class TabelaTest : public ::testing::Test {
protected:
    void SetUp() override { novo_contexto(0); }
    // Closes whatever the test left open, so no descriptor or cache of one test carries into the
    // next.
    void TearDown() override { TABARQ_c_encerra(&ctx); }

    // The context is closed before it is zeroed, so its open files and direct-access area are
    // released first; on the first call ctx is still value-initialised. Prefix TBA and suffix .1VN
    // give file names such as TBA005.1VN.
    void novo_contexto(uint8_t flags) {
        TABARQ_c_encerra(&ctx);
        std::memset(&ctx, 0, sizeof ctx);
        ctx.flags = flags;
        std::memcpy(ctx.prefixo, "TBA", 4);
        std::memcpy(ctx.sufixo, ".1VN", 5);
        ctx.notifica = guarda_aviso;
        avisos().clear();
    }
    // Closes everything and starts over, as after a restart.
    void reabre() { novo_contexto(ctx.flags); }
    // The record size is the length of dados, so the string's size fixes the table's record size.
    int grava(int tabela, uint32_t r, const std::string &dados) {
        return TABARQ_c_grava(&ctx, tabela, r, dados.data(), static_cast<int>(dados.size()));
    }
    std::string le(int tabela, uint32_t r, int tamanho, int *resultado) {
        // The buffer is prefilled with a filler byte, so a test sees whether the library wrote
        // every byte, as with the zeros given past the end or on failure.
        std::string buffer(static_cast<size_t>(tamanho), '\x55');
        *resultado = TABARQ_c_le(&ctx, tabela, r, &buffer[0], tamanho);
        return buffer;
    }

    TABARQ_CONTEXTO ctx{};
};

// One naming case: context flags, directory, table, record size and the expected file path.
struct Nome {
    uint8_t flags;
    const char *diretorio;
    int tabela;
    int tamanho;
    const char *arquivo;
};

// gtest shows each case by its expected file name.
void PrintTo(const Nome &caso, std::ostream *os) { *os << caso.arquivo; }

class NomeTest : public TabelaTest, public ::testing::WithParamInterface<Nome> {};

TEST_P(NomeTest, FileOfTheTableIsNamedFromItsParts) {
    const Nome &caso = GetParam();
    // The sub directory is the one the last case names; mkdir must return 0, so it must not exist
    // yet.
    ASSERT_EQ(mkdir("sub", 0755), 0);
    novo_contexto(caso.flags);
    ctx.diretorio = caso.diretorio;
    ASSERT_EQ(grava(caso.tabela, 0, registro('a', caso.tamanho)), 0);
    EXPECT_TRUE(existe(caso.arquivo)) << caso.arquivo;
    EXPECT_EQ(conteudo(caso.arquivo), registro('a', caso.tamanho));
}

// Table numbers take three digits (5 gives 005). Flag 0x08 appends the record size in base 36 with
// two digits: 40 = 1·36 + 4 gives 14, and 1691 = 1·1296 + 10·36 + 35 gives 1,A,Z of which AZ is
// kept. With 0x48 three digits are kept, 014 and 1AZ. With 0x20, table 1005 keeps only its last
// three digits, 005. The directory is put in front as given, slash included.
INSTANTIATE_TEST_SUITE_P(
    Tabelas, NomeTest,
    ::testing::Values(Nome{0, nullptr, 5, 20, "TBA005.1VN"}, Nome{0x20, nullptr, 201, 20, "TBA201.1VN"},
                      Nome{0x08, nullptr, 7, 40, "TBA00714.1VN"}, Nome{0x48, nullptr, 7, 40, "TBA007014.1VN"},
                      Nome{0x08, nullptr, 7, 1296 + 36 * 10 + 35, "TBA007AZ.1VN"},
                      Nome{0x48, nullptr, 7, 1296 + 36 * 10 + 35, "TBA0071AZ.1VN"},
                      Nome{0x20, nullptr, 1005, 8, "TBA005.1VN"}, Nome{0, "sub/", 3, 8, "sub/TBA003.1VN"}));

// Both access paths: direct access (tables below 200) and the slots (flag 0x20).
class CaminhoTest : public TabelaTest, public ::testing::WithParamInterface<uint8_t> {
protected:
    // The parameter is the context's flags: 0 uses direct access for these tables below 200,
    // TABARQ_FL_SEM_DIRETO forces the slots.
    void SetUp() override { novo_contexto(GetParam()); }
};

TEST_P(CaminhoTest, RecordsSurviveAReopen) {
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    ASSERT_EQ(grava(5, 1, registro('b', 20)), 0);
    ASSERT_EQ(grava(5, 2, registro('c', 20)), 0);
    // After reabre nothing is cached or open, so the reads go to the file; the file is the three
    // 20-byte records back to back with no header.
    reabre();
    int r = -1;
    EXPECT_EQ(le(5, 0, 20, &r), registro('a', 20));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(le(5, 2, 20, &r), registro('c', 20));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(conteudo("TBA005.1VN"), registro('a', 20) + registro('b', 20) + registro('c', 20));
}

TEST_P(CaminhoTest, ChangedRecordReplacesOnlyItsBytes) {
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    ASSERT_EQ(grava(5, 1, registro('b', 20)), 0);
    ASSERT_EQ(grava(5, 2, registro('c', 20)), 0);
    std::string novo = registro('b', 20);
    novo[7] = 'X';
    // Only byte 7 of record 1 differs, and the whole-file check shows records 0 and 2 untouched.
    ASSERT_EQ(grava(5, 1, novo), 0);
    reabre();
    int r = -1;
    EXPECT_EQ(le(5, 1, 20, &r), novo);
    EXPECT_EQ(conteudo("TBA005.1VN"), registro('a', 20) + novo + registro('c', 20));
}

TEST_P(CaminhoTest, ReadBeyondTheEndGivesTwoAndAZeroedBuffer) {
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    ASSERT_EQ(grava(5, 1, registro('b', 20)), 0);
    int r = -1;
    // Record 3 lies past the two written records: the buffer comes back as zeros, not the filler,
    // with TABARQ_ALEM_DO_FIM.
    EXPECT_EQ(le(5, 3, 20, &r), registro('\0', 20));
    EXPECT_EQ(r, TABARQ_ALEM_DO_FIM);
}

TEST_P(CaminhoTest, WriteBeyondTheEndFillsTheGapWithZeroRecords) {
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    ASSERT_EQ(grava(5, 1, registro('b', 20)), 0);
    // Writing record 3 after records 0 and 1 puts a zero record 2 in the file; reading it gives 0,
    // as it now lies within the file.
    ASSERT_EQ(grava(5, 3, registro('d', 20)), 0);
    EXPECT_EQ(conteudo("TBA005.1VN"), registro('a', 20) + registro('b', 20) + registro('\0', 20) + registro('d', 20));
    int r = -1;
    EXPECT_EQ(le(5, 2, 20, &r), registro('\0', 20));
    EXPECT_EQ(r, 0);
}

TEST_P(CaminhoTest, ZeraDeletesTheFile) {
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    EXPECT_EQ(TABARQ_c_zera(&ctx, 5, 20), 0);
    EXPECT_FALSE(existe("TBA005.1VN"));
    int r = -1;
    // With the file deleted, the read behaves as past the end.
    EXPECT_EQ(le(5, 0, 20, &r), registro('\0', 20));
    EXPECT_EQ(r, TABARQ_ALEM_DO_FIM);
}

TEST_P(CaminhoTest, CopyAndSwapMoveRecordsBetweenTables) {
    for (uint32_t i = 0; i < 3; ++i) ASSERT_EQ(grava(5, i, registro(static_cast<char>('a' + i), 8)), 0);
    for (uint32_t i = 0; i < 3; ++i) ASSERT_EQ(grava(6, i, registro(static_cast<char>('x' + i), 8)), 0);
    char a[8], b[8];
    // Swap with count 2 exchanges records 0 and 1 of tables 5 and 6, using a and b as record
    // buffers; record 2 of each stays. Copia with count 3 then makes table 7 a copy of the whole
    // 3-record table 5.
    EXPECT_EQ(TABARQ_c_swap(&ctx, 5, 6, 2, a, b, 8), 0);
    EXPECT_EQ(conteudo("TBA005.1VN"), registro('x', 8) + registro('y', 8) + registro('c', 8));
    EXPECT_EQ(conteudo("TBA006.1VN"), registro('a', 8) + registro('b', 8) + registro('z', 8));
    EXPECT_EQ(TABARQ_c_copia(&ctx, 5, 7, 3, a, 8), 0);
    EXPECT_EQ(conteudo("TBA007.1VN"), conteudo("TBA005.1VN"));
}

TEST_P(CaminhoTest, CloseAfterEveryWriteLeavesNoFileOpen) {
    // The flag is added to a context already made; after each write no descriptor points at
    // TBA005, and the read reopens the file and sees b.
    ctx.flags |= TABARQ_FL_FECHA_SEMPRE;
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    ASSERT_EQ(grava(5, 0, registro('b', 20)), 0);
    EXPECT_EQ(abertos_com("TBA005"), 0);
    int r = -1;
    EXPECT_EQ(le(5, 0, 20, &r), registro('b', 20));
}

TEST_P(CaminhoTest, MissingDirectoryFailsWithOneAndANotice) {
    ctx.diretorio = "nao/existe/";
    int r = -1;
    // The open fails in the missing directory: zeros in the buffer, TABARQ_ERRO_ABERTURA and a
    // notice in falha's form op(table,record,"prefix","suffix"):falha. The write fails as well.
    EXPECT_EQ(le(5, 0, 20, &r), registro('\0', 20));
    EXPECT_EQ(r, TABARQ_ERRO_ABERTURA);
    EXPECT_TRUE(algum_aviso_comeca("le(5,0,\"TBA\",\".1VN\"):falha ")) << avisos().front();
    EXPECT_NE(grava(5, 0, registro('a', 20)), 0);
}

INSTANTIATE_TEST_SUITE_P(Caminhos, CaminhoTest, ::testing::Values(uint8_t{0}, uint8_t{TABARQ_FL_SEM_DIRETO}),
                         [](const ::testing::TestParamInfo<uint8_t> &p) {
                             // The suite names end in Direto or Slots by the flags used.
                             return p.param == 0 ? std::string("Direto") : std::string("Slots");
                         });

TEST_F(TabelaTest, BadArgumentsAreRefused) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(TABARQ_c_le(&ctx, -1, 0, buffer, 4), TABARQ_ERRO_ARGUMENTO);
    // A refused read still zeroes the buffer, as the four x bytes come back as zeros. A negative
    // table, a zero size, null data and a null context are each refused with
    // TABARQ_ERRO_ARGUMENTO, while closing with a null context returns 0.
    EXPECT_EQ(std::string(buffer, 4), registro('\0', 4));
    EXPECT_EQ(TABARQ_c_le(&ctx, 5, 0, buffer, 0), TABARQ_ERRO_ARGUMENTO);
    EXPECT_EQ(TABARQ_c_grava(&ctx, 5, 0, nullptr, 4), TABARQ_ERRO_ARGUMENTO);
    EXPECT_EQ(TABARQ_c_le(nullptr, 5, 0, buffer, 4), TABARQ_ERRO_ARGUMENTO);
    EXPECT_EQ(TABARQ_c_fecha(nullptr, 5, 4), 0);
}

TEST_F(TabelaTest, NineTablesThroughTheSlotsKeepAtMostEightFilesOpen) {
    novo_contexto(TABARQ_FL_SEM_DIRETO);
    // Tables 200 to 208 are beyond direct access, so each takes a slot. Detail 10 makes the
    // library report the slot it frees, here for table 208 of 10-byte records.
    ctx.detalhe = 10;
    for (int t = 0; t < 9; ++t) {
        // Rewriting the first record keeps the file open (an extending write closes it).
        ASSERT_EQ(grava(200 + t, 0, registro('a', 10)), 0);
        ASSERT_EQ(grava(200 + t, 0, registro(static_cast<char>('a' + t), 10)), 0);
    }
    EXPECT_EQ(abertos_com("TBA2"), 8);
    EXPECT_TRUE(algum_aviso_comeca("liberando para 208;10b"));
    for (int t = 0; t < 9; ++t) {
        int r = -1;
        EXPECT_EQ(le(200 + t, 0, 10, &r), registro(static_cast<char>('a' + t), 10));
        EXPECT_EQ(r, 0);
    }
    // Reading all nine back reopens the freed tables and still keeps no more than eight open.
    EXPECT_LE(abertos_com("TBA2"), 8);
}

TEST_F(TabelaTest, SlotOfTheSameTableWithAnotherSizeIsReported) {
    novo_contexto(TABARQ_FL_SEM_DIRETO);
    ASSERT_EQ(grava(300, 0, registro('a', 10)), 0);
    ASSERT_EQ(grava(300, 0, registro('b', 10)), 0);
    int r = -1;
    // Reading table 300 with 20-byte records while its slot holds 10-byte ones gives a notice
    // naming both sizes; the read's result is not checked.
    le(300, 0, 20, &r);
    EXPECT_TRUE(algum_aviso_comeca("agrup_aloca(\"TBA\",\".1VN\"):p0=300;10b (!= 20!)"));
}

TEST_F(TabelaTest, VerifiedWritesReadTheRecordBack) {
    novo_contexto(TABARQ_FL_SEM_DIRETO | TABARQ_FL_VERIFICA);
    ASSERT_EQ(grava(300, 0, registro('a', 10)), 0);
    ASSERT_EQ(grava(300, 0, registro('b', 10)), 0);
    EXPECT_EQ(conteudo("TBA300.1VN"), registro('b', 10));
    // A verified write whose read-back matches adds no notice, so the only one is the creation of
    // the file.
    EXPECT_TRUE(avisos().size() == 1 && avisos()[0] == "arquivo criado");
}

// Changes to the file behind the cache's back show which bytes a write touched.
void escreve_no_arquivo(const char *caminho, off_t onde, char byte) {
    const int fd = open(caminho, O_WRONLY);
    // An ASSERT in a void helper returns only from the helper, and the calling test goes on.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, &byte, 1, onde), 1);
    close(fd);
}

TEST_F(TabelaTest, IdenticalWriteOfACachedRecordWritesNothing) {
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    ASSERT_EQ(grava(5, 1, registro('b', 20)), 0);
    // Byte 20, the first of record 1, is changed on disk only; rewriting record 1 with the bytes
    // the cache already holds leaves that Z, so nothing was written.
    escreve_no_arquivo("TBA005.1VN", 20, 'Z');
    ASSERT_EQ(grava(5, 1, registro('b', 20)), 0);
    EXPECT_EQ(conteudo("TBA005.1VN"), registro('a', 20) + "Z" + registro('b', 19));
}

TEST_F(TabelaTest, ChangedCachedRecordWritesOnlyTheDifferingSpan) {
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    int r = -1;
    ASSERT_EQ(le(5, 0, 20, &r), registro('a', 20));
    escreve_no_arquivo("TBA005.1VN", 0, 'Z');
    escreve_no_arquivo("TBA005.1VN", 19, 'Z');
    std::string novo = registro('a', 20);
    novo[5] = '1';
    novo[9] = '2';
    ASSERT_EQ(grava(5, 0, novo), 0);
    // Bytes 0 and 19 changed on disk keep their Z while bytes 5 to 9 take the new 1aaa2: only the
    // span from the first to the last differing byte is written.
    EXPECT_EQ(conteudo("TBA005.1VN"), "Zaaaa1aaa2aaaaaaaaaZ");
}

TEST_F(TabelaTest, ReadsOfCachedRecordsComeFromMemory) {
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    escreve_no_arquivo("TBA005.1VN", 3, 'Z');
    int r = -1;
    EXPECT_EQ(le(5, 0, 20, &r), registro('a', 20));
    // The first read ignores the Z on disk because record 0 is held in memory; TABARQ_c_fecha
    // frees the cached records, so the next read goes to the file and sees it.
    EXPECT_EQ(TABARQ_c_fecha(&ctx, 5, 20), 0);
    EXPECT_EQ(le(5, 0, 20, &r), "aaaZ" + registro('a', 16));
}

TEST_F(TabelaTest, ActivatedStreamExistsOnlyWithDirectAccess) {
    // A stream is returned only for a table below 200 with direct access allowed.
    EXPECT_NE(TABARQ_Nc_ativa(&ctx, 5, 20, 0), nullptr);
    EXPECT_EQ(TABARQ_Nc_ativa(&ctx, 200, 20, 0), nullptr);
    novo_contexto(TABARQ_FL_SEM_DIRETO);
    EXPECT_EQ(TABARQ_Nc_ativa(&ctx, 5, 20, 0), nullptr);
}

// The options file text, the flags set before the first access, and the flags and detail expected
// after it.
struct Opcao {
    const char *arquivo;
    uint8_t flags_antes;
    uint8_t flags;
    uint8_t detalhe;
};

void PrintTo(const Opcao &caso, std::ostream *os) { *os << ::testing::PrintToString(std::string(caso.arquivo)); }

class OpcoesTest : public TabelaTest, public ::testing::WithParamInterface<Opcao> {};

TEST_P(OpcoesTest, OptionsFileIsReadOnTheFirstAccess) {
    const Opcao &caso = GetParam();
    pvtest::escreve_arquivo("TABARQ.CFG", caso.arquivo);
    novo_contexto(caso.flags_antes);
    int r = -1;
    // Any access reads TABARQ.CFG; the read's own result does not matter.
    le(210, 0, 8, &r);
    EXPECT_EQ(ctx.opcoes_lidas, 1);
    EXPECT_EQ(ctx.flags, caso.flags);
    EXPECT_EQ(ctx.detalhe, caso.detalhe);
}

// Values are decimal and keys ignore case. FLAGS replaces 0x20 by 8, FLAGS_SETA=40 adds 0x28 to
// 0x01 giving 0x29 and ignores the rest of the line, and flags_reseta=2 clears 0x02 from 0x0B
// giving 0x09. VERIFICANDO and DIRETO_NAO together set 0x24, and the last line needs no newline; a
// key with extra letters or a line starting with # changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Chaves, OpcoesTest,
    ::testing::Values(Opcao{"FLAGS=8\n", 0x20, 0x08, 0}, Opcao{"FLAGS_SETA=40 resto da linha\n", 0x01, 0x29, 0},
                      Opcao{"flags_reseta=2\n", 0x0B, 0x09, 0}, Opcao{"VERIFICANDO\nDIRETO_NAO\n", 0, 0x24, 0},
                      Opcao{"Detalhe=12", 0, 0, 12}, Opcao{"VERIFICANDOX\n# FLAGS=8\n", 0, 0, 0}));

TEST_F(TabelaTest, OptionsFileIsReadOncePerContext) {
    pvtest::escreve_arquivo("TABARQ.CFG", "FLAGS_SETA=8\n");
    ASSERT_EQ(grava(5, 0, registro('a', 40)), 0);
    pvtest::escreve_arquivo("TABARQ.CFG", "FLAGS_SETA=64\n");
    ASSERT_EQ(grava(6, 0, registro('a', 40)), 0);
    // The name has the two-digit size of flag 8 only, so the rewritten file with 64 was not read
    // again.
    EXPECT_TRUE(existe("TBA00614.1VN"));
}

TEST_F(TabelaTest, OptionsCanTurnDirectAccessOff) {
    pvtest::escreve_arquivo("TABARQ.CFG", "DIRETO_NAO\n");
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    char texto[64];
    // With DIRETO_NAO no direct-access area is made, and the text statistics say so.
    EXPECT_STREQ(TABARQ_Nc_estatis(&ctx, texto, sizeof texto, TABARQ_ESTATIS_TEXTO), "TABARQ:sem expans\xE3o!");
}

// Reads 100 records of 4 KB to be cached (about 400 KB without a limit); the kilobytes then in use.
int memoria_apos_ler_100(TABARQ_CONTEXTO *c) {
    const std::string dados(4096, 'q');
    // Table 9 of 4096-byte records is written with a cache of 100, then closed so nothing stays
    // cached, then read back so the reads fill the cache.
    for (uint32_t i = 0; i < 100; ++i) TABARQ_Nc_grava(c, 9, i, dados.data(), 4096, 100);
    TABARQ_Nc_fecha(c, 9, 4096, 100);
    char buffer[4096];
    for (uint32_t i = 0; i < 100; ++i) TABARQ_Nc_le(c, 9, i, buffer, 4096, 100);
    char texto[64];
    const std::string curto = TABARQ_Nc_estatis(c, texto, sizeof texto, TABARQ_ESTATIS_CURTO);
    // The short statistics are used/maximum with a K before the slash; used equals the maximum as
    // nothing was freed, and atoi takes the leading number.
    EXPECT_EQ(curto.substr(0, curto.find('/')), curto.substr(curto.find('/') + 1));
    EXPECT_EQ(curto.substr(curto.find('/') - 1, 1), "K");
    return std::atoi(curto.c_str());
}

TEST_F(TabelaTest, MemoryLimitIsAtLeast200Kilobytes) {
    pvtest::escreve_arquivo("TABARQ.CFG", "KB_LIMITE=100\n");
    // KB_LIMITE=100 is raised to the 200 KB minimum, and caching stops within one 4 KB record of
    // it, so the count ends between 197 and 200.
    const int kb = memoria_apos_ler_100(&ctx);
    EXPECT_LE(kb, 200);
    EXPECT_GT(kb, 200 - 4);
}

TEST_F(TabelaTest, WithoutLimitEveryRecordIsCached) {
    // A hundred 4 KB records alone exceed 400 KB once all of them are cached.
    EXPECT_GT(memoria_apos_ler_100(&ctx), 400);
}

TEST_F(TabelaTest, StatisticsTexts) {
    char texto[64];
    // Before any stream is activated no area exists, and an unknown type 7 is named in the text.
    EXPECT_STREQ(TABARQ_Nc_estatis(&ctx, texto, sizeof texto, TABARQ_ESTATIS_TEXTO), "TABARQ:sem expans\xE3o!");
    EXPECT_STREQ(TABARQ_Nc_estatis(&ctx, texto, sizeof texto, 7), "TABARQ: tipo 7?");
    ASSERT_NE(TABARQ_Nc_ativa(&ctx, 5, 20, 0), nullptr);
    // With one stream, the TEXTO form is the type 2 text used/maximum rewritten as
    // used(max=maximum). A capacity of 8 keeps just TABARQ: and its zero.
    const std::string esperado = std::string("TABARQ:") + TABARQ_Nc_estatis(&ctx, texto, sizeof texto, 2);
    EXPECT_STREQ(TABARQ_Nc_estatis(&ctx, texto, sizeof texto, TABARQ_ESTATIS_TEXTO),
                 (esperado.substr(0, esperado.find('/')) + "(max=" + esperado.substr(esperado.find('/') + 1) + ").")
                     .c_str());
    EXPECT_STREQ(TABARQ_Nc_estatis(&ctx, texto, 8, TABARQ_ESTATIS_TEXTO), "TABARQ:");
}

TEST_F(TabelaTest, StatisticsFileListsTheStreams) {
    char nome[64];
    // The file form writes a report named from the prefix and suffix and returns that name.
    EXPECT_STREQ(TABARQ_Nc_estatis(&ctx, nome, sizeof nome, TABARQ_ESTATIS_ARQUIVO), "TABARQ_TBA_1VN_ESTATIS.TXT");
    EXPECT_NE(conteudo(nome).find("\n[][TBA][.1VN]\nFlags: 0x0000\nSem expansao criada!\n"), std::string::npos);
    ASSERT_NE(TABARQ_Nc_ativa(&ctx, 5, 20, 0), nullptr);
    ASSERT_NE(TABARQ_Nc_ativa(&ctx, 12, 8192, 0), nullptr);
    TABARQ_Nc_estatis(&ctx, nome, sizeof nome, TABARQ_ESTATIS_ARQUIVO);
    const std::string texto = conteudo(nome);
    EXPECT_EQ(texto.compare(0, 79, std::string(78, '=') + "\n"), 0);
    EXPECT_NE(texto.find("\nMemoria: "), std::string::npos);
    // Each stream is listed by number with its table, record size and cache maximum: 100 for the
    // 20-byte records and 1 for the 8192-byte ones, both activated with cache 0.
    EXPECT_NE(texto.find("\n[  1] id=  5     20b max= 100    Memoria de controle:"), std::string::npos) << texto;
    EXPECT_NE(texto.find("\n[  2] id= 12   8192b max=   1    Memoria de controle:"), std::string::npos) << texto;
    EXPECT_NE(texto.find("\nTotal=2\n"), std::string::npos);
}

TEST_F(TabelaTest, ResultsAreReportedByDetailLevel) {
    // Detail 51 reports every result, 0 included, with the count of open files; at detail 10 a
    // write giving 0 is silent but the 2 of a read past the end is reported.
    ctx.detalhe = 51;
    ASSERT_EQ(grava(5, 0, registro('a', 20)), 0);
    EXPECT_TRUE(algum_aviso_comeca("grava(\"TBA\",5,\".1VN\")=0[0 abertos]"));
    avisos().clear();
    ctx.detalhe = 10;
    ASSERT_EQ(grava(5, 0, registro('b', 20)), 0);
    EXPECT_TRUE(avisos().empty());
    int r = -1;
    le(5, 4, 20, &r);
    EXPECT_TRUE(algum_aviso_comeca("le(\"TBA\",5,\".1VN\")=2"));
}

// The default context: its own process state, so each test runs in a process of its own.
std::vector<std::string> &avisos_padrao() {
    // A list of its own for the default context, filled only by TABARQ_notifica below.
    static std::vector<std::string> lista;
    return lista;
}

}  // namespace

// The application's own notice function takes the place of the empty one.
extern "C" void TABARQ_notifica(int tabela, const char *texto) {
    // Notices of the default context arrive here with their table and are kept as table:text.
    avisos_padrao().push_back(std::to_string(tabela) + ":" + texto);
}

namespace {

TEST(ContextoPadrao, IsBuiltFromTheExportedSettingsOnFirstUse) {
    // The exported prefix, suffix, flags and directory are set before the default context's first
    // use and become its settings; pega_contexto also stores the pointer it returns.
    std::memcpy(TABARQ_aponta_prefixo(), "ABC", 4);
    std::memcpy(TABARQ_aponta_sufixo(), ".DAT", 5);
    *TABARQ_aponta_flags() = TABARQ_FL_SEM_DIRETO;
    *TABARQ_aponta_diretorio() = nullptr;
    TABARQ_CONTEXTO *guardado = nullptr;
    TABARQ_CONTEXTO *c = TABARQ_pega_contexto(&guardado);
    EXPECT_EQ(c, guardado);
    EXPECT_EQ(c->flags, TABARQ_FL_SEM_DIRETO);
    ASSERT_EQ(TABARQ_grava(201, 1, "12345678", 8), 0);
    // Writing record 1 of a new table leaves record 0 as 8 zeros ahead of it, and the creation
    // notice comes through TABARQ_notifica with 201 in front.
    EXPECT_EQ(conteudo("ABC201.DAT"), std::string(8, '\0') + "12345678");
    char buffer[8];
    EXPECT_EQ(TABARQ_le(201, 1, buffer, 8), 0);
    EXPECT_EQ(std::string(buffer, 8), "12345678");
    EXPECT_EQ(avisos_padrao().front(), "201:arquivo criado");
    EXPECT_EQ(TABARQ_fecha(201, 8), 0);
    EXPECT_EQ(TABARQ_zera(201, 8), 0);
    EXPECT_FALSE(existe("ABC201.DAT"));
}

TEST(ContextoPadrao, HasTheDocumentedDefaults) {
    // In a process of its own, the exported settings still hold their starting values.
    EXPECT_EQ(TABARQ_flags, 0);
    EXPECT_EQ(TABARQ_diretorio, nullptr);
    EXPECT_STREQ(TABARQ_prefixo, "TBA");
    EXPECT_STREQ(TABARQ_sufixo, ".1VN");
    ASSERT_EQ(TABARQ_grava(5, 0, "abcd", 4), 0);
    EXPECT_EQ(conteudo("TBA005.1VN"), "abcd");
    char a[4], b[4];
    // Copia of one record saves abcd in table 6; after table 5 becomes wxyz, swap trades the two
    // records back.
    ASSERT_EQ(TABARQ_copia(5, 6, 1, a, 4), 0);
    ASSERT_EQ(TABARQ_grava(5, 0, "wxyz", 4), 0);
    ASSERT_EQ(TABARQ_swap(5, 6, 1, a, b, 4), 0);
    EXPECT_EQ(conteudo("TBA005.1VN"), "abcd");
    EXPECT_EQ(conteudo("TBA006.1VN"), "wxyz");
}

}  // namespace

extern "C" int pvtabfile_c_grava_e_le(char *lido);

TEST(CHeader, CallerWrittenInCWritesAndReads) {
    char lido[6];
    // The C function writes a 6-byte record, terminating zero included, so lido compares as a C
    // string.
    EXPECT_EQ(pvtabfile_c_grava_e_le(lido), 0);
    EXPECT_STREQ(lido, "linha");
}
