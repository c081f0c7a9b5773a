// Tests of tables of records over the table files: first read of a new table, saving the changed records,
// reading them back after a restart, removal and failed writes.
#include "pvnvstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pvalloc.h"
#include "pvtabfile.h"
#include "pvtest_conteudo.h"

namespace {

using pvtest::conteudo;

// Each test gets a table of four 10-byte records, number 201, kept in the fixture's own arrays,
// with a context whose prefix and suffix give the file name "NVT201.TAB".
class TabelaTest : public ::testing::Test {
protected:
    void SetUp() override { reinicia(); }
    void TearDown() override { TABARQ_c_encerra(&ctx); }

    // A new descriptor and context, as after a restart.
    void reinicia() {
        // Closing before the memset releases whatever the previous context still held; zeroing it
        // first would lose track of those resources.
        TABARQ_c_encerra(&ctx);
        std::memset(&ctx, 0, sizeof ctx);
        std::memcpy(ctx.prefixo, "NVT", 4);
        std::memcpy(ctx.sufixo, ".TAB", 5);
        std::memset(marcas, 0, sizeof marcas);
        std::memset(dados, 0, sizeof dados);
        tab = NVTAB{};
        tab.registros = 4;
        tab.tamanho = 10;
        tab.tabela = 201;
        // The table gets marcas (one byte per record) and dados (4 × 10 = 40 bytes) as its areas,
        // so the tests can inspect both arrays directly.
        NVTAB_salva_ponteiros(&tab, marcas, dados);
    }
    // Starts from a table whose file holds its four zero records.
    void tabela_salva() {
        NVTAB_le(&tab, &ctx);
        // Reading a missing file marks all four records, and this save writes them and clears the
        // marks. Each test then starts from a 40-byte zero file and an empty range.
        ASSERT_EQ(NVTAB_grava(&tab, &ctx, 0, nullptr), 0);
    }
    std::string texto_marcas() const { return std::string(reinterpret_cast<const char *>(marcas), sizeof marcas); }
    std::string texto_dados() const { return std::string(reinterpret_cast<const char *>(dados), sizeof dados); }
    // After each save the tests expect menor = registros (4) and maior = 0, which is how an empty
    // range of changed records is held.
    void espera_faixa(uint32_t menor, uint32_t maior) const {
        EXPECT_EQ(tab.menor_alterado, menor);
        EXPECT_EQ(tab.maior_alterado, maior);
    }
    // Record i is filled with one byte and marked. Without the mark NVTAB_grava leaves the record
    // out, as the third test shows.
    void escreve(uint32_t i, char byte) {
        std::memset(NVTAB_aponta(&tab, i), byte, 10);
        NVTAB_marca_alter(&tab, i);
    }

    TABARQ_CONTEXTO ctx{};
    uint8_t marcas[4];
    uint8_t dados[40];
    NVTAB tab;
};

TEST_F(TabelaTest, NewTableFileMarksEveryRecordSoTheNextSaveWritesThemAll) {
    std::memset(dados, 'x', sizeof dados);
    // The 'x' fill is replaced by zeros: a failed first read clears the data instead of keeping
    // old bytes.
    EXPECT_EQ(NVTAB_le(&tab, &ctx), NVTAB_ERRO_LEITURA);
    EXPECT_EQ(texto_dados(), std::string(40, '\0'));
    EXPECT_EQ(texto_marcas(), std::string(4, '\1'));
    espera_faixa(0, 3);
    int gravou = -1;
    EXPECT_EQ(NVTAB_grava(&tab, &ctx, 0, &gravou), 0);
    EXPECT_EQ(gravou, 1);
    EXPECT_EQ(conteudo("NVT201.TAB"), std::string(40, '\0'));
    EXPECT_EQ(texto_marcas(), std::string(4, '\0'));
    espera_faixa(4, 0);
}

TEST_F(TabelaTest, ChangedRecordsSurviveARestart) {
    tabela_salva();
    escreve(1, 'b');
    escreve(3, 'd');
    espera_faixa(1, 3);
    int gravou = 0;
    ASSERT_EQ(NVTAB_grava(&tab, &ctx, 0, &gravou), 0);
    EXPECT_EQ(gravou, 1);
    // reinicia zeroes the arrays and the context, so the data checked next can only come from the
    // file.
    reinicia();
    EXPECT_EQ(NVTAB_le(&tab, &ctx), 0);
    const std::string esperado = std::string(10, '\0') + std::string(10, 'b') + std::string(10, '\0') +
                                 std::string(10, 'd');
    EXPECT_EQ(texto_dados(), esperado);
    EXPECT_EQ(conteudo("NVT201.TAB"), esperado);
    espera_faixa(4, 0);
}

TEST_F(TabelaTest, OnlyMarkedRecordsOfTheRangeAreWritten) {
    tabela_salva();
    escreve(2, 'c');
    std::memset(NVTAB_aponta(&tab, 0), 'a', 10);  // changed without a mark
    int gravou = 0;
    ASSERT_EQ(NVTAB_grava(&tab, &ctx, 0, &gravou), 0);
    EXPECT_EQ(conteudo("NVT201.TAB"), std::string(20, '\0') + std::string(10, 'c') + std::string(10, '\0'));
    // No marks are left, so NVTAB_GRAVA_TODOS alone writes nothing (gravou 0). Adding
    // NVTAB_GRAVA_MESMO_SEM_MARCA also writes the unmarked 'a' bytes of record 0.
    ASSERT_EQ(NVTAB_grava(&tab, &ctx, NVTAB_GRAVA_TODOS, &gravou), 0);
    EXPECT_EQ(gravou, 0);
    ASSERT_EQ(NVTAB_grava(&tab, &ctx, NVTAB_GRAVA_TODOS | NVTAB_GRAVA_MESMO_SEM_MARCA, &gravou), 0);
    EXPECT_EQ(gravou, 1);
    EXPECT_EQ(conteudo("NVT201.TAB").substr(0, 10), std::string(10, 'a'));
}

TEST_F(TabelaTest, RemoveLeavesEveryRecordZeroedAndMarked) {
    tabela_salva();
    escreve(0, 'a');
    ASSERT_EQ(NVTAB_grava(&tab, &ctx, 0, nullptr), 0);
    // After removal the table looks like a first read of a missing file: the same result code,
    // zeroed data, all records marked and a file with no content.
    EXPECT_EQ(NVTAB_remove(&tab, &ctx), NVTAB_ERRO_LEITURA);
    EXPECT_EQ(texto_dados(), std::string(40, '\0'));
    EXPECT_EQ(texto_marcas(), std::string(4, '\1'));
    EXPECT_EQ(conteudo("NVT201.TAB"), "");
}

TEST_F(TabelaTest, FailedWritesKeepTheirMarksAndTheRange) {
    NVTAB_le(&tab, &ctx);
    // Closing first drops any descriptor the read left open, so the next write must open a path
    // under a directory that does not exist.
    TABARQ_c_encerra(&ctx);
    ctx.diretorio = "nao/existe/";
    int gravou = -1;
    EXPECT_EQ(NVTAB_grava(&tab, &ctx, 0, &gravou), NVTAB_ERRO_GRAVACAO);
    EXPECT_EQ(gravou, 0);
    // The marks and the range outlive the failed write, so a later save still finds every record
    // to write.
    EXPECT_EQ(texto_marcas(), std::string(4, '\1'));
    espera_faixa(0, 3);
}

TEST_F(TabelaTest, AddressesAndMarksStayWithinTheTable) {
    // Record 3 starts at 3 × 10 = 30 bytes. Index 4 equals registros, so it yields null and its
    // mark is ignored.
    EXPECT_EQ(NVTAB_aponta(&tab, 3), dados + 30);
    EXPECT_EQ(NVTAB_aponta(&tab, 4), nullptr);
    EXPECT_EQ(NVTAB_ptr_flags(&tab), marcas);
    NVTAB_marca_alter(&tab, 4);
    EXPECT_EQ(texto_marcas(), std::string(4, '\0'));
    EXPECT_EQ(NVTAB_controle_ok(&tab), 1);
}

TEST(TabelaAlocada, AreasAreAllocatedZeroedOnFirstUse) {
    NVTAB tab{};
    tab.registros = 3;
    tab.tamanho = 20;
    tab.tabela = 202;
    // Without NVTAB_salva_ponteiros, the first NVTAB_controle_ok allocates 3 marks and 3 × 20 = 60
    // zeroed data bytes, and the range starts empty as (3, 0).
    EXPECT_EQ(NVTAB_controle_ok(&tab), 1);
    ASSERT_NE(tab.alterados, nullptr);
    ASSERT_NE(tab.dados, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(tab.dados), 60), std::string(60, '\0'));
    EXPECT_EQ(tab.menor_alterado, 3u);
    EXPECT_EQ(tab.maior_alterado, 0u);
    ZALLOC_libera(&tab.alterados);
    ZALLOC_libera(&tab.dados);
    // A table of zero records fails NVTAB_controle_ok and has no marks pointer. Reading it returns
    // 0 even with a null context.
    NVTAB vazia{};
    EXPECT_EQ(NVTAB_controle_ok(&vazia), 0);
    EXPECT_EQ(NVTAB_ptr_flags(&vazia), nullptr);
    EXPECT_EQ(NVTAB_le(&vazia, nullptr), 0);
}

TEST(TabelaAlocada, NullContextMeansTheDefaultOne) {
    NVTAB tab{};
    tab.registros = 2;
    tab.tamanho = 4;
    tab.tabela = 203;
    // With a null context the name comes from the default context: "TBA" + "203" + ".1VN".
    NVTAB_le(&tab, nullptr);
    ASSERT_EQ(NVTAB_grava(&tab, nullptr, 0, nullptr), 0);
    EXPECT_EQ(conteudo("TBA203.1VN"), std::string(8, '\0'));
    ZALLOC_libera(&tab.alterados);
    ZALLOC_libera(&tab.dados);
}

}  // namespace
