// Tests of path splitting and joining, by tables of cases.
#include "pvfiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CasoSplit {
    const char *path;
    const char *dir, *name, *ext;
    int bits;
};

// drive starts as "X" to show that split clears it; dir, name and ext use the wide sizes so both
// forms can write into them.
void confere_split(int (*split)(const char *, char *, char *, char *, char *), const CasoSplit &c) {
    SCOPED_TRACE(std::string("\"") + (c.path ? c.path : "(null)") + "\"");
    char drive[MVT_MAXDRIVE] = "X", dir[MVT_MAXDIR], name[MVT_MAXFILE_X], ext[MVT_MAXEXT_X];
    EXPECT_EQ(split(c.path, drive, dir, name, ext), c.bits);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(ext, c.ext);
}

// 70 characters, a slash, 68 "d" and a slash; split keeps the first 65, which end without a slash.
const std::string kDir70 = "/" + std::string(68, 'd') + "/";
const std::string kDir65 = kDir70.substr(0, 65);

TEST(SplitPath, SplitsWithTheShortLimits) {
    // Bits: 14 is directory, name and extension (8|4|2), 6 name and extension, 12 directory and
    // name, 8 directory only, 4 name only, 2 extension only; "relatorio.texto" is cut to 8 and 4
    // characters.
    const CasoSplit casos[] = {
        {"/usr/data/NOTAS.TXT", "/usr/data/", "NOTAS", ".TXT", 14},
        {"NOTAS.TXT", "", "NOTAS", ".TXT", 6},
        {"ABCDEFGHIJ", "", "ABCDEFGH", "", 4},
        {"relatorio.texto", "", "relatori", ".tex", 6},
        {"a.tar.gz", "", "a.tar", ".gz", 6},
        {"/usr/data/", "/usr/data/", "", "", 8},
        {"/", "/", "", "", 8},
        {".", ".", "", "", 8},
        {"..", "..", "", "", 8},
        {"/usr/..", "/usr/..", "", "", 8},
        {"/a.b/c", "/a.b/", "c", "", 12},
        {".profile", "", "", ".pro", 2},
        {"arq.", "", "arq", ".", 6},
        {"", "", "", "", 0},
        {nullptr, "", "", "", 0},
        {kDir70.c_str(), kDir65.c_str(), "", "", 8},
    };
    for (const auto &c : casos) confere_split(MvtSplitPath, c);
}

// Wide caps: the long name keeps its first 39 characters and ".extensao_muito_longa_mesmo" keeps
// 19.
TEST(SplitPath, WideFormKeepsLongerNamesAndExtensions) {
    const CasoSplit casos[] = {
        {"/usr/data/NOTAS.TXT", "/usr/data/", "NOTAS", ".TXT", 14},
        {"relatorio.texto", "", "relatorio", ".texto", 6},
        {"/x/nome_de_arquivo_bem_comprido_com_mais_de_39.extensao_muito_longa_mesmo", "/x/",
         "nome_de_arquivo_bem_comprido_com_mais_d", ".extensao_muito_lon", 14},
    };
    for (const auto &c : casos) confere_split(MvtSplitPath_x, c);
}

TEST(SplitPath, AnyOutMayBeNull) {
    char name[MVT_MAXFILE];
    // 14 though only the name is asked for: the bits follow the path, not the outs.
    EXPECT_EQ(MvtSplitPath("/tmp/ARQ.TXT", nullptr, nullptr, name, nullptr), 14);
    EXPECT_STREQ(name, "ARQ");
}

struct CasoMake {
    const char *drive, *dir, *name, *ext;
    const char *esperado;
};

// out uses the wide size so both forms fit.
void confere_make(void (*make)(char *, const char *, const char *, const char *, const char *), const CasoMake &c) {
    char out[MVT_MAXPATH_X];
    make(out, c.drive, c.dir, c.name, c.ext);
    EXPECT_STREQ(out, c.esperado);
}

// kLongo passes every cap; kDir66 is the short form's cut directory with its added "/"; kNomeExtX
// is the wide name, ".", and the wide extension.
const std::string kLongo = std::string(80, 'x');
const std::string kDir66 = std::string(66, 'x') + "/";
const std::string kNomeExtX = std::string(40, 'x') + "." + std::string(20, 'x');

TEST(MakePath, JoinsTheGivenPartsWithTheShortLimits) {
    // "LONGO" as drive keeps 3 characters, "LON", so with the name the result is "LONA"; a lone
    // extension "TXT" still gets its ".".
    const CasoMake casos[] = {
        {nullptr, "/tmp", "ARQ", "TXT", "/tmp/ARQ.TXT"},
        {"", "/tmp/", "ARQ", ".TXT", "/tmp/ARQ.TXT"},
        {nullptr, nullptr, "ARQ", nullptr, "ARQ"},
        {nullptr, "", "", "TXT", ".TXT"},
        {nullptr, "dados", nullptr, nullptr, "dados/"},
        {"C:", "/tmp", "A", "B", "C:/tmp/A.B"},
        {"LONGO", nullptr, "A", nullptr, "LONA"},
        {nullptr, nullptr, "NOME_COMPRIDO_DEMAIS", "EXTENSAO", "NOME_COMPRIDO_.EXTEN"},
        {nullptr, nullptr, "N", ".EXTENSAO", "N.EXTE"},
        {nullptr, kLongo.c_str(), nullptr, nullptr, kDir66.c_str()},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const auto &c : casos) confere_make(MvtMakePath, c);
}

TEST(MakePath, WideFormKeepsLongerNamesAndExtensions) {
    const CasoMake casos[] = {
        {nullptr, "/tmp", "ARQ", "TXT", "/tmp/ARQ.TXT"},
        {nullptr, nullptr, "NOME_COMPRIDO_DEMAIS", "EXTENSAO", "NOME_COMPRIDO_DEMAIS.EXTENSAO"},
        {nullptr, nullptr, kLongo.c_str(), kLongo.c_str(), kNomeExtX.c_str()},
    };
    for (const auto &c : casos) confere_make(MvtMakePath_x, c);
}

// Every part at its cap gives 3+67+14+6 = 90 characters for the short form and 131 for the wide
// one.
TEST(MakePath, LongestPartsFitTheDeclaredSize) {
    char out[MVT_MAXPATH_X];
    MvtMakePath(out, kLongo.c_str(), kLongo.c_str(), kLongo.c_str(), kLongo.c_str());
    EXPECT_EQ(std::string(out).size() + 1, static_cast<size_t>(MVT_MAXPATH));
    MvtMakePath_x(out, kLongo.c_str(), kLongo.c_str(), kLongo.c_str(), kLongo.c_str());
    EXPECT_EQ(std::string(out).size() + 1, static_cast<size_t>(MVT_MAXPATH_X));
}

// Only paths within the short caps come back whole; the drive is empty both ways.
TEST(Paths, SplitThenMakeGivesThePathBack) {
    for (const char *path : {"/usr/data/NOTAS.TXT", "/tmp/ARQ", "A.B", "dir/sub/X.Y"}) {
        char drive[MVT_MAXDRIVE], dir[MVT_MAXDIR], name[MVT_MAXFILE], ext[MVT_MAXEXT], out[MVT_MAXPATH];
        MvtSplitPath(path, drive, dir, name, ext);
        MvtMakePath(out, drive, dir, name, ext);
        EXPECT_STREQ(out, path);
    }
}

}  // namespace
