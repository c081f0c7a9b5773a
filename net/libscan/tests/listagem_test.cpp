// The library inventory: parsed names as JSON, the identification object and file, the duplicate report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "pvlibscan.h"
#include "pvtest_conteudo.h"

namespace {

// When the folder already exists, mkdir fails silently and the files are added to it, so a folder
// named in more than one test keeps the files of each call. Each file holds the single byte "x".
void pasta_com(const std::string &pasta, std::initializer_list<const char *> arquivos) {
    mkdir(pasta.c_str(), 0755);
    for (const char *a : arquivos) std::ofstream(pasta + "/" + a) << "x";
}

// Passing 0 to ZJSON_print gives the compact text the expected strings are written in. A null
// print becomes "".
std::string texto_de(const ZJSON *no) {
    char *t = ZJSON_print(no, 0);
    std::string s = t != nullptr ? t : "";
    ZJSON_free(t);
    return s;
}

// The single element of a listing of a folder holding only that file.
std::string objeto_de(int ambiente, const char *arquivo) {
    // The folder name mixes the environment with a hash of the file name, so each case gets its
    // own folder holding just that file.
    const std::string pasta = std::string("p_") + std::to_string(ambiente) + "_" + std::to_string(std::hash<std::string>()(arquivo));
    pasta_com(pasta, {arquivo});
    ZJSON *lista = nullptr;
    // "(none)" marks a listing that yields nothing, as environment 1 does.
    if (LISTALIBS_montou_lista(ambiente, &lista, pasta.c_str()) == 0) return "(none)";
    const std::string t = texto_de(ZJSON_pega_item_de_array(lista, 0));
    ZJSON_destroi(lista);
    return t;
}

struct CasoNome {
    int ambiente;
    const char *arquivo;
    const char *objeto;
};

// "libsonho.sox.1" has no ".so" ending the name or followed by a dot, so it has neither "x" nor
// "v". "libz.so" has no "v". Environment 3 keeps only "n", and environment 4 matches environment
// 2.
TEST(Lista, EachFileAsAnObject) {
    const CasoNome casos[] = {
        {2, "libpvobj.so.1.8.3.rh9", R"({"n":"libpvobj.so.1.8.3.rh9","v":"1.8.3","x":"libpvobj","t":".rh9"})"},
        {4, "libpvobj.so.1.8.3.u22", R"({"n":"libpvobj.so.1.8.3.u22","v":"1.8.3","x":"libpvobj","t":".u22"})"},
        {2, "libz.so", R"({"n":"libz.so","x":"libz","t":""})"},
        {2, "libz.so.ubu", R"({"n":"libz.so.ubu","x":"libz","t":".ubu"})"},
        {2, "libsonho.sox.1", R"({"n":"libsonho.sox.1","t":""})"},
        {2, "libx.sonar.so.2.co5", R"({"n":"libx.sonar.so.2.co5","v":"2","x":"libx.sonar","t":".co5"})"},
        {2, "LEIAME.txt", R"({"n":"LEIAME.txt","t":""})"},
        {3, "libpvobj.so.1.8.3.rh9", R"({"n":"libpvobj.so.1.8.3.rh9"})"},
        {1, "libpvobj.so.1.8.3.rh9", "(none)"},
    };
    for (const CasoNome &c : casos) EXPECT_EQ(objeto_de(c.ambiente, c.arquivo), c.objeto) << c.arquivo;
}

TEST(Lista, HiddenEntriesAndUnreadableFolders) {
    pasta_com("libs", {".oculto.so.1", "liba.so.1.rh9"});
    ZJSON *lista = nullptr;
    // ".oculto.so.1" begins with '.', so only liba gives an object.
    ASSERT_EQ(LISTALIBS_montou_lista(2, &lista, "libs"), 1);
    EXPECT_EQ(ZJSON_quantos_filhos(lista), 1);
    ZJSON_destroi(lista);
    EXPECT_EQ(LISTALIBS_montou_lista(2, &lista, "ausente"), 0);
    EXPECT_EQ(lista, nullptr);
    // A readable but empty folder also answers 0, because it yields no object.
    pasta_com("vazia", {});
    EXPECT_EQ(LISTALIBS_montou_lista(2, &lista, "vazia"), 0);
}

TEST(Identificacao, ObjectAndFile) {
    pasta_com("libs", {"liba.so.1.rh9"});
    ZJSON *o = nullptr;
    // chave2 "pdv" comes with a null valor2, so the pair is left out. Tipo 2 of environment 2 is
    // written as "L64".
    ASSERT_EQ(LISTALIBS_gerou_ident(2, 2, &o, "libs", "loja", "12", "pdv", nullptr, "libs"), 1);
    EXPECT_EQ(texto_de(o), R"({"ambiente":"L64","loja":"12","libs":[{"n":"liba.so.1.rh9","v":"1","x":"liba","t":".rh9"}]})");
    ZJSON_destroi(o);
    // The expected text shows environment 3 naming tipo 1 "W32" and keeping only "n" in each
    // listed object.
    ASSERT_EQ(LISTALIBS_gerou_arq_ident(3, 1, "ident.json", "libs", "loja", "12", "pdv", "3", "l"), 1);
    EXPECT_EQ(pvtest::conteudo("ident.json"), R"({"ambiente":"W32","loja":"12","pdv":"3","l":[{"n":"liba.so.1.rh9"}]})");
    // An unknown tipo still writes the file, with "ambiente" empty.
    EXPECT_EQ(LISTALIBS_gerou_arq_ident(2, 9, "outra.json", "libs", nullptr, nullptr, nullptr, nullptr, "l"), 1);
    EXPECT_EQ(pvtest::conteudo("outra.json"), R"({"ambiente":"","l":[{"n":"liba.so.1.rh9","v":"1","x":"liba","t":".rh9"}]})");
    // When the folder cannot be read, the call returns 0 and no file is created.
    EXPECT_EQ(LISTALIBS_gerou_arq_ident(2, 1, "nenhum.json", "ausente", nullptr, nullptr, nullptr, nullptr, "l"), 0);
    EXPECT_EQ(access("nenhum.json", F_OK), -1);
}

TEST(Duplicidades, SameBaseAndSuffixReported) {
    // Groups share base and suffix. The two libpvobj ".rh9" files form one group, and the ".ubu"
    // one stands alone. The three libz ".rh9" files form another. LEIAME and NOTAS have no ".so".
    // That gives 2 groups of 5 files, and 5 - 2 = 3 extra copies is the expected count.
    pasta_com("libs", {"libpvobj.so.2.0.9.rh9", "libpvobj.so.2.0.29.rh9", "libpvobj.so.2.0.29.ubu", "libz.so.1.rh9",
                       "libz.so.1.2.rh9", "libz.so.1.3.rh9", "LEIAME", "NOTAS"});
    int duplicatas = -1;
    ASSERT_EQ(LISTALIBS_analisou_pasta("libs", "relatorio.txt", &duplicatas), 1);
    EXPECT_EQ(duplicatas, 3);
    // Inside a group the expected order follows the version text: "2.0.29" comes before "2.0.9",
    // and "1" before "1.2".
    EXPECT_EQ(pvtest::conteudo("relatorio.txt"),
              "\nDuplicidades de bibliotecas (so)\n===== pasta [libs]\n"
              "\n=====  1: libpvobj\nlibpvobj.so.2.0.29.rh9\nlibpvobj.so.2.0.9.rh9\n"
              "\n=====  2: libz\nlibz.so.1.rh9\nlibz.so.1.2.rh9\nlibz.so.1.3.rh9\n"
              "\n===== Fim.\nBibliotecas: 2.  Duplicatas: 3.\n\n");
    // The report's folder does not exist, so the report cannot be created and the call returns 0.
    EXPECT_EQ(LISTALIBS_analisou_pasta("libs", "nao/existe.txt", &duplicatas), 0);
    // An unreadable library folder still returns 1 and writes only the heading.
    EXPECT_EQ(LISTALIBS_analisou_pasta("ausente", "vazio.txt", nullptr), 1);
    EXPECT_EQ(pvtest::conteudo("vazio.txt"), "\nDuplicidades de bibliotecas (so)\n===== pasta [ausente]\n");
}

}  // namespace
