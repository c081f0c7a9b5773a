// The exception file loaded into the staging tables and copied to the active ones: the records and counters of
// each type, lines skipped, repeated lines, an unchanged file, and the failures of either step.
#include "pvtabfile.h"
#include "regras.h"
#include "pvtest_relogio.h"
#include "vigilon_teste.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace vigilon_teste;
using pvalert::RegistroControle;

namespace {

// Reads record 0, the control record, of table 200 or 300. A read that does not return 0 is marked
// as a test failure with the table number, and the test goes on with whatever the struct holds.
RegistroControle controle(int tabela) {
    RegistroControle c;
    EXPECT_EQ(TABARQ_le(tabela, 0, &c, sizeof c), 0) << tabela;
    return c;
}

// The type is the table number modulo 100, so tables 201 and 301 both give type 1 and the same
// record size. For example, 204 gives type 4, whose size is 20 bytes, as the check on
// registro(204, 0) shows.
std::string registro(int tabela, uint32_t n) {
    const int t = tabela % 100;
    std::string r(static_cast<size_t>(pvalert::tamanho_registro(t)), '\0');
    EXPECT_EQ(TABARQ_le(tabela, n, &r[0], static_cast<int>(r.size())), 0) << tabela << " " << n;
    return r;
}

// F_OK only asks whether the path exists. A directory standing in for a table file also counts.
bool existe(const char *caminho) { return access(caminho, F_OK) == 0; }

class Carga : public ::testing::Test {
protected:
    // Each test in this fixture runs with the clock fixed for its whole lifetime.
    pvtest::RelogioFixo relogio_{2024, 3, 5, 10, 0, 0};
};

TEST_F(Carga, EveryTypeIntoItsTableAndTheLinesToSkipLeftOut) {
    // From these lines, type 1 keeps 789 and 790, and the later 789 adds nothing. Type 26 keeps
    // 999 and 998. The lines after the first type-27 line are all dropped: another checkout, type
    // 7 without a loader, a list without blocks, a block where none is allowed, an amount with a
    // letter, a bad window, an empty line, and 488 characters, one past kTamLinha.
    grava_excecoes({
        linha(0, 0, 1, 1, {"789", "790", "789"}),      // the repeated block is stored once
        linha(12, 0, 2, 2, {"10,00", "2,00"}),
        linha(0, 0, 4, 4, {}),
        linha(0, 0, 5, 5, {}),
        linha(0, 0, 6, 6, {"x"}),
        linha(0, 0, 10, 10, {"50,00", "0,00"}),
        linha(0, 345, 11, 11, {"5"}),
        linha(0, 0, 12, 12, {}),
        linha(0, 0, 13, 13, {"500,00", "1,00"}),
        linha(0, 0, 15, 15, {"4444"}),
        linha(0, 0, 18, 18, {"100,00"}),
        linha(0, 0, 23, 23, {"1.000,00", "1,00"}),
        linha(0, 999, 26, 26, {"999", "998"}),
        linha(12, 0, 27, 27, {"12"}, "150000160000"),
        linha(0, 0, 1, 1, {"789"}),                    // all its records already there
        linha(5, 0, 1, 1, {"791"}),                    // another checkout
        linha(0, 0, 1, 7, {}),
        linha(0, 0, 1, 1, {}),                         // a list without blocks
        linha(0, 0, 4, 4, {"x"}),                      // a block where none is allowed
        linha(0, 0, 2, 2, {"10,00", "2,0O"}),
        linha(0, 0, 2, 2, {"10,00", "2,00"}, "080000080000"),
        "",
        std::string(488, '0'),
    });
    ASSERT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(nullptr, kPdv), 0);
    const RegistroControle c = controle(200);
    EXPECT_EQ(c.valido, 1);
    struct stat st;
    ASSERT_EQ(stat(ZPALERT_ARQUIVO, &st), 0);
    // The control record keeps the file's status-change time cut to 32 bits. Lidadearq holds the
    // same value, and it is what a later call compares against to skip an unchanged file.
    EXPECT_EQ(c.alterado, static_cast<uint32_t>(st.st_ctime));
    EXPECT_EQ(Lidadearq, c.alterado);
    // Counter 0 is 1 after a load. Types 1 and 26 hold two records each, and the other listed
    // types hold one.
    uint16_t esperados[33] = {};
    esperados[0] = 1;
    for (int t : {2, 4, 5, 6, 10, 11, 12, 13, 15, 18, 23, 27}) esperados[t] = 1;
    esperados[1] = 2;
    esperados[26] = 2;
    uint8_t tipos[7] = {};
    for (int t = 0; t < 33; ++t) {
        EXPECT_EQ(c.contadores[t], esperados[t]) << "type " << t;
        // The bit for type t is bit t % 8 of byte t / 8. For example, type 27 sets bit 3 of byte
        // 3. Type 0 is the control record and has no bit.
        if (t > 0 && esperados[t] != 0) tipos[t / 8] = static_cast<uint8_t>(tipos[t / 8] | 1 << (t % 8));
    }
    EXPECT_EQ(std::memcmp(c.tipos, tipos, sizeof tipos), 0);

    // A record: the value, then the key.
    pvalert::RegV64 item;
    // Records follow block order after repeats are dropped: 789 is at 0 and 790 at 1.
    std::memcpy(&item, registro(201, 1).data(), sizeof item);
    EXPECT_EQ(item.valor, 790u);
    EXPECT_EQ(item.chave.codigo, 1);
    // A line given no window is stored as 8:00 to 20:00 in seconds of the day, 28800 to 72000.
    EXPECT_EQ(item.chave.inicio, 8u * 3600);
    EXPECT_EQ(item.chave.fim, 20u * 3600);
    EXPECT_EQ(registro(204, 0).size(), 20u);
    EXPECT_FALSE(existe("TBA301.1VN")) << "nothing active before the copy";

    // The copy makes the active control record byte-identical to the staging one, and each record
    // of each type identical to its staging record.
    ASSERT_EQ(ZPALERT_CopiarArquivosDeControle(), 0);
    const RegistroControle ativo = controle(300);
    EXPECT_EQ(std::memcmp(&c, &ativo, sizeof c), 0);
    for (int t = 1; t < 33; ++t) {
        for (uint16_t i = 0; i < esperados[t]; ++i) EXPECT_EQ(registro(300 + t, i), registro(200 + t, i)) << t;
    }
}

TEST_F(Carga, AnUnchangedFileIsNotReadAgain) {
    grava_excecoes({linha(0, 0, 1, 1, {"789"})});
    ASSERT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(nullptr, kPdv), 0);
    // Table 201 is closed at its record size, 28 (RegV64), before its file can be removed.
    ASSERT_EQ(TABARQ_fecha(201, 28), 0);
    ASSERT_EQ(std::remove("TBA201.1VN"), 0);
    // The status-change time is unchanged, so the file is not read and the removed table is not
    // made again.
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(nullptr, kPdv), 0);
    EXPECT_FALSE(existe("TBA201.1VN"));
    // Clearing the remembered time forces the next call to load again.
    Lidadearq = 0;
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(nullptr, kPdv), 0);
    EXPECT_TRUE(existe("TBA201.1VN"));
    // A file of no valid line leaves the staging set as it was.
    grava_excecoes({linha(0, 0, 1, 7, {})});
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(nullptr, kPdv), 0);
    EXPECT_EQ(controle(200).contadores[1], 1);
}

TEST_F(Carga, TheFolderAndTheFile) {
    ASSERT_EQ(mkdir("pasta", 0777), 0);
    // The folder holds no exception file, which gives 3. So does the current directory once the
    // file is moved away.
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes("pasta", kPdv), 3);
    grava_excecoes({linha(0, 0, 1, 1, {"789"})});
    ASSERT_EQ(std::rename(ZPALERT_ARQUIVO, "pasta/" ZPALERT_ARQUIVO), 0);
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(nullptr, kPdv), 3);
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes("", kPdv), 1);
    // An empty folder name and a 257-character one both give 1.
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(std::string(257, 'p').c_str(), kPdv), 1);
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes("pasta", kPdv), 0);
    // After the load from "pasta", the time must be cleared so that "pasta/" with its trailing
    // slash really reads the file again.
    Lidadearq = 0;
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes("pasta/", kPdv), 0);
    EXPECT_EQ(controle(200).contadores[1], 1);
}

TEST_F(Carga, AControlRecordNotWrittenIsLoadedAgainAtTheNextCall) {
    grava_excecoes({linha(0, 0, 1, 1, {"789"})});
    // A directory in place of the control table makes writing it fail. The call answers 5 and
    // leaves Lidadearq at 0, so the next call loads again.
    ASSERT_EQ(mkdir("TBA200.1VN", 0777), 0);
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(nullptr, kPdv), 5);
    EXPECT_EQ(Lidadearq, 0u);
    ASSERT_EQ(rmdir("TBA200.1VN"), 0);
    EXPECT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(nullptr, kPdv), 0);
    EXPECT_EQ(controle(200).contadores[1], 1);
}

TEST_F(Carga, CopyFailuresAndACopyCutShortTriedAgain) {
    RegistroControle vazio{};
    // A zeroed control record has valido 0, so the copy refuses it with 3.
    ASSERT_EQ(TABARQ_grava(200, 0, &vazio, sizeof vazio), 0);
    EXPECT_EQ(ZPALERT_CopiarArquivosDeControle(), 3) << "nothing loaded yet";
    // The table is closed before its file is swapped for a directory. The copy then fails on
    // reading the control record and answers 2.
    ASSERT_EQ(TABARQ_fecha(200, sizeof vazio), 0);
    ASSERT_EQ(std::remove("TBA200.1VN"), 0);
    ASSERT_EQ(mkdir("TBA200.1VN", 0777), 0);
    EXPECT_EQ(ZPALERT_CopiarArquivosDeControle(), 2);
    ASSERT_EQ(rmdir("TBA200.1VN"), 0);

    grava_excecoes({linha(0, 0, 1, 1, {"789"}), linha(0, 0, 4, 4, {})});
    ASSERT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(nullptr, kPdv), 0);
    ASSERT_EQ(mkdir("TBA304.1VN", 0777), 0);
    // A type table that cannot be written gives 4. The active control record is then left
    // unwritten, so the next call copies again and succeeds.
    EXPECT_EQ(ZPALERT_CopiarArquivosDeControle(), 4);
    EXPECT_NE(TABARQ_le(300, 0, &vazio, sizeof vazio), 0) << "the active control record is not written";
    ASSERT_EQ(rmdir("TBA304.1VN"), 0);
    EXPECT_EQ(ZPALERT_CopiarArquivosDeControle(), 0);
    EXPECT_EQ(controle(300).contadores[4], 1);
    EXPECT_EQ(ZPALERT_CopiarArquivosDeControle(), 0) << "already current";
}

}  // namespace
