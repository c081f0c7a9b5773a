// Tests of the archive selector: the libpvarchive built here as library 0, and the stand-in
// libpvarchive2.so.rh9 (outside the library path, loaded by a test that wants it installed) as library 1.
// Each test runs in a process of its own, as the test runner starts them.
#include "pvarchivesel.h"

#include "pvtest_carregada.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern "C" int pvarchivesel_c_nivel(void);

namespace {

constexpr const char *kPrimeira = "libpvarchive.so.rh9";
constexpr const char *kSegunda = "libpvarchive2.so.rh9";

// Puts the second library in the process as if it were installed: the loader then answers its name with it.
void instala_segunda() {
    const char *pasta = std::getenv("PV_STAND_IN_DIR");
    ASSERT_NE(pasta, nullptr);
    const std::string caminho = std::string(pasta) + "/archive2/" + kSegunda;
    ASSERT_NE(dlopen(caminho.c_str(), RTLD_NOW), nullptr) << dlerror();
}

std::string nivel(int biblioteca) {
    char texto[8] = "";
    EXPECT_EQ(ZZIPSEL_param_get(biblioteca, 0, texto, sizeof texto), 0);
    return texto;
}

class Seletor : public ::testing::Test {
protected:
    void TearDown() override { ZZIPx_qual_biblioteca(0); }
};

TEST_F(Seletor, SelectionStartsAt0AndNegativeOnlyReadsIt) {
    EXPECT_EQ(ZZIPx_qual_biblioteca(-1), 0);
    EXPECT_EQ(ZZIPx_qual_biblioteca(1), 1);
    EXPECT_EQ(ZZIPx_qual_biblioteca(-1), 1);
    EXPECT_EQ(ZZIPx_qual_biblioteca(7), 7);
    EXPECT_EQ(ZZIPx_qual_biblioteca(-5), 7);
}

TEST_F(Seletor, NothingIsLoadedBeforeTheFirstCall) {
    EXPECT_FALSE(pvtest::biblioteca_carregada(kPrimeira));
    EXPECT_EQ(ZZIPx_mini_beta_unzipa_um_arquivo(1), ZZIP_ERRO_INDISPONIVEL);
    EXPECT_TRUE(pvtest::biblioteca_carregada(kPrimeira));
    EXPECT_FALSE(pvtest::biblioteca_carregada(kSegunda));
}

TEST_F(Seletor, Selection0ForwardsAWholeArchiveRoundTrip) {
    {
        std::ofstream("a.txt") << "conteudo";
    }
    ZZIP_SESSAO *sessao = nullptr;
    ASSERT_EQ(ZZIPx_sessao_inicia(&sessao), 0);
    ASSERT_NE(sessao, nullptr);
    ASSERT_EQ(ZZIPx_configura(&sessao, nullptr, "t.gz", "final.gz", ZZIP_OPC_EXIGE_ARQUIVO), 0);
    EXPECT_STREQ(sessao->arq_final, "final.gz");
    ASSERT_EQ(ZZIPx_sessao_insere_arq(&sessao, "a.txt", "guardado.txt", "d"), 0);
    EXPECT_EQ(ZZIPx_sessao_insere_arq(&sessao, "nao_existe", nullptr, nullptr), ZZIP_ERRO_ABRE_ENTRADA);
    ASSERT_EQ(ZZIPx_fecha_zip(&sessao), 0);
    ASSERT_EQ(ZZIPx_sessao_encerra(&sessao), 0);
    EXPECT_EQ(sessao, nullptr);

    std::vector<std::string> nomes;
    auto anota = [](const ZZIP_INFO *info, void *contexto) {
        static_cast<std::vector<std::string> *>(contexto)->push_back(std::string(info->diretorio) + "/" + info->nome);
    };
    ASSERT_EQ(ZZIPx_unzip_arq("final.gz", nullptr, ZZIP_FLAG_CALLBACK, anota, &nomes), 0);
    EXPECT_EQ(nomes, std::vector<std::string>{"d/guardado.txt"});
    std::ifstream extraido("d/guardado.txt");
    std::string texto;
    std::getline(extraido, texto);
    EXPECT_EQ(texto, "conteudo");

    ASSERT_EQ(ZZIPx_puro_zip_arq("a.txt", "a.txt.gz"), 0);
    ASSERT_EQ(ZZIPx_puro_unzip_arq("a.txt.gz", "b.txt"), 0);
    EXPECT_EQ(ZZIPx_mini_beta_unzipa_com_subdirs(0), ZZIP_ERRO_ARGUMENTO);
    EXPECT_TRUE(pvtest::biblioteca_carregada(kPrimeira));
    EXPECT_FALSE(pvtest::biblioteca_carregada(kSegunda));
}

TEST_F(Seletor, Selection1WithoutTheSecondLibraryAnswers31Always) {
    ZZIPx_qual_biblioteca(1);
    ZZIP_SESSAO *sessao = nullptr;
    char texto[8];
    const std::vector<std::function<int()>> chamadas = {
        [&] { return ZZIPx_configura(&sessao, nullptr, nullptr, nullptr, 0); },
        [&] { return ZZIPx_sessao_inicia(&sessao); },
        [&] { return ZZIPx_sessao_encerra(&sessao); },
        [&] { return ZZIPx_sessao_insere_arq(&sessao, "a", nullptr, nullptr); },
        [&] { return ZZIPx_fecha_zip(&sessao); },
        [&] { return ZZIPx_unzip_arq("a.gz", nullptr, 0, nullptr, nullptr); },
        [&] { return ZZIPx_puro_zip_arq("a", "a.gz"); },
        [&] { return ZZIPx_puro_unzip_arq("a.gz", "a"); },
        [&] { return ZZIPx_mini_beta_unzipa_um_arquivo(1); },
        [&] { return ZZIPx_mini_beta_unzipa_com_subdirs(1); },
        [&] { return ZZIPx_param_get(0, texto, sizeof texto); },
        [&] { return ZZIPx_param_set(0, "5"); },
    };
    // The second round is answered from the binding's memory of the first failure.
    for (int rodada = 0; rodada < 2; ++rodada) {
        for (size_t i = 0; i < chamadas.size(); ++i) EXPECT_EQ(chamadas[i](), ZZIPSEL_ERRO_PEGA) << "slot " << i;
    }
    EXPECT_EQ(sessao, nullptr);
    // Library 0 is still reachable through its own entries.
    EXPECT_EQ(nivel(0), "6");
}

TEST_F(Seletor, Selection1BindsTheSecondLibraryWhenInstalled) {
    instala_segunda();
    ZZIPx_qual_biblioteca(1);
    ASSERT_EQ(ZZIPx_param_set(0, "3"), 0);
    EXPECT_EQ(pvarchivesel_c_nivel(), 3);
    EXPECT_FALSE(pvtest::biblioteca_carregada(kPrimeira));
    // Each library keeps its own parameters: library 0 still has the default.
    EXPECT_EQ(nivel(0), "6");
    EXPECT_EQ(nivel(1), "3");
    EXPECT_TRUE(pvtest::biblioteca_carregada(kPrimeira));
}

TEST_F(Seletor, AnyOtherSelectionBindsLibrary0) {
    instala_segunda();
    ZZIPx_qual_biblioteca(7);
    ASSERT_EQ(ZZIPx_param_set(0, "2"), 0);
    EXPECT_EQ(nivel(0), "2");
    EXPECT_EQ(nivel(1), "6");
    ZZIPx_qual_biblioteca(0);
    EXPECT_EQ(pvarchivesel_c_nivel(), 2);
}

}  // namespace
