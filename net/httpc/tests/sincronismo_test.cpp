// Directory synchronisation against pyftpdlib: a run twice, then changed, new, deleted and removed files, a
// hostile listing, a failing listing; the mask matching and the lines of the remote list.
#include <sys/time.h>
#include <utime.h>

#include <string>
#include <vector>

#include "ftp_interno.h"
#include "ftp_test_util.h"

namespace {

using namespace ftp_teste;

const bool ftp_pronto = pvtest::ServidorFtp::global().ativo();

int sincroniza(const std::string &remoto = "") {
    const std::string url = ftp().url() + "/" + remoto;
    return ZURLFTPCLI_sincronismo(kTimeout, 0, kPrefixo, kSufixo, 0, -1, -1, 0, url.c_str(), "local");
}

// Moves the server file's time a day back, which changes its listed time text but not its size.
void envelhece(const std::string &relativo) {
    const std::string caminho = ftp().raiz() + "/" + relativo;
    struct stat st;
    ASSERT_EQ(stat(caminho.c_str(), &st), 0);
    utimbuf t{st.st_atime, st.st_mtime - 86400};
    ASSERT_EQ(utime(caminho.c_str(), &t), 0);
}

bool sem_arquivos_de_trabalho() { return !existe(".dir_remoto") && !existe(".arq_remoto") && !existe(".arq_local"); }

TEST_F(Ftp, SyncTwiceThenChangesDeletionsAndRemovals) {
    no_servidor("a.txt", "primeiro");
    no_servidor("sub/b.txt", "segundo");
    no_servidor("sub/fundo/c.txt", "terceiro");
    no_servidor("com espaco #1.txt", "nome estranho");
    configura();
    mkdir("local", 0755);
    grava("local/sobra.txt", "so local");
    ASSERT_EQ(sincroniza(), 0);
    EXPECT_TRUE(sem_arquivos_de_trabalho());
    EXPECT_EQ(pvtest::conteudo("local/a.txt"), "primeiro");
    EXPECT_EQ(pvtest::conteudo("local/sub/fundo/c.txt"), "terceiro");
    EXPECT_EQ(pvtest::conteudo("local/com espaco #1.txt"), "nome estranho");
    EXPECT_FALSE(existe("local/sobra.txt"));
    const std::string carimbo = pvtest::conteudo("local/ZSYNC/sub/b.txt");
    EXPECT_EQ(carimbo.rfind("7-$$", 0), 0u) << carimbo;

    // A second run fetches nothing: a local copy of the listed size with its stamp stays as it is.
    grava("local/a.txt", "PRIMEIRO");
    ASSERT_EQ(sincroniza(), 0);
    EXPECT_EQ(pvtest::conteudo("local/a.txt"), "PRIMEIRO");

    // Changed size, changed time with the same size, deleted by hand, new on the server, gone from it.
    no_servidor("sub/b.txt", "segundo mudado");
    envelhece("a.txt");
    unlink("local/sub/fundo/c.txt");
    no_servidor("sub/novo.txt", "novo");
    unlink((ftp().raiz() + "/com espaco #1.txt").c_str());
    grava("local/ZSYNC/guardado", "nunca apagado");
    ASSERT_EQ(sincroniza(), 0);
    EXPECT_EQ(pvtest::conteudo("local/sub/b.txt"), "segundo mudado");
    EXPECT_EQ(pvtest::conteudo("local/a.txt"), "primeiro");
    EXPECT_EQ(pvtest::conteudo("local/sub/fundo/c.txt"), "terceiro");
    EXPECT_EQ(pvtest::conteudo("local/sub/novo.txt"), "novo");
    EXPECT_FALSE(existe("local/com espaco #1.txt"));
    EXPECT_FALSE(existe("local/ZSYNC/com espaco #1.txt"));
    EXPECT_TRUE(existe("local/ZSYNC/guardado"));
    EXPECT_TRUE(sem_arquivos_de_trabalho());
}

// Pruning compares whole paths: a local file is kept only when its own path is listed, however much of it a
// longer remote path holds; only the stamps tree is passed over.
TEST_F(Ftp, SyncPrunesByWholePaths) {
    no_servidor("a/x.txt.bak", "copia");
    no_servidor("b/longo/x.txt", "fundo");
    no_servidor("ZSYNC_notas.txt", "notas");
    configura();
    mkdir("local", 0755);
    const struct {
        const char *relativo;
        bool fica;
    } casos[] = {
        {"a/x.txt", false},          // "/a/x.txt.bak" holds it
        {"x.txt", false},            // "/b/longo/x.txt" ends with it
        {"longo/x.txt", false},
        {"b/longo/x.tx", false},
        {"NOTAS_ZSYNC.txt", false},  // "ZSYNC" in a name is not the stamps tree
        {"b/longo/x.txt", true},
        {"ZSYNC_notas.txt", true},
    };
    for (const auto &c : casos) {
        const std::string caminho = std::string("local/") + c.relativo;
        for (size_t barra = caminho.find('/'); barra != std::string::npos; barra = caminho.find('/', barra + 1)) {
            mkdir(caminho.substr(0, barra).c_str(), 0755);
        }
        grava(caminho, "meu");
    }
    ASSERT_EQ(sincroniza(), 0);
    for (const auto &c : casos) EXPECT_EQ(existe(std::string("local/") + c.relativo), c.fica) << c.relativo;
    EXPECT_EQ(pvtest::conteudo("local/a/x.txt.bak"), "copia");
    EXPECT_EQ(pvtest::conteudo("local/b/longo/x.txt"), "fundo");
    EXPECT_TRUE(existe("local/ZSYNC/b/longo/x.txt"));
}

TEST_F(Ftp, SyncWritesNothingOutsideItsFolderForAHostileListing) {
    no_servidor("bom.txt", "bom");
    no_servidor("hostil_fora.txt", "fora");
    mkdir((ftp().raiz() + "/hostil_pasta").c_str(), 0755);
    no_servidor("hostil_pasta/dentro.txt", "x");
    configura();
    mkdir("local", 0755);
    ASSERT_EQ(sincroniza(), 0);
    EXPECT_EQ(pvtest::conteudo("local/bom.txt"), "bom");
    EXPECT_FALSE(existe("fora.txt"));
    EXPECT_FALSE(existe("pasta"));
    EXPECT_FALSE(existe("ZSYNC"));
    EXPECT_FALSE(existe("local/hostil_fora.txt"));
}

TEST_F(Ftp, SyncOfAMissingRemoteDirectoryFailsCleanly) {
    configura();
    mkdir("local", 0755);
    grava("local/fica.txt", "fica");
    EXPECT_EQ(sincroniza("nao_existe"), 1);
    EXPECT_TRUE(sem_arquivos_de_trabalho());
    EXPECT_EQ(pvtest::conteudo("local/fica.txt"), "fica");
}

// A server may hold a name with a line end. In its listing the name breaks its line (libcurl reads a lone CR as a
// line end too) and libcurl refuses the listing, so the run ends as any failed listing does: 1, no name fetched,
// no local file pruned, nothing sent on the server's side.
TEST_F(Ftp, SyncOfAListingWithALineEndInANameFailsAndSendsNothing) {
    const char *hostis[] = {"e\r\nDELE bom.txt", "sub/c\rDELE ../bom.txt", "d\nRMD sub/"};
    configura();
    for (const char *hostil : hostis) {
        SCOPED_TRACE(hostil);
        ftp().limpa();
        no_servidor("bom.txt", "bom");
        no_servidor("sub/ok.txt", "ok");
        if (hostil[0] == 'd') {
            mkdir((ftp().raiz() + "/" + hostil).c_str(), 0755);
        } else {
            no_servidor(hostil, "hostil");
        }
        const std::vector<std::string> no_servidor_antes = arvore(ftp().raiz());
        pvtest::apaga_arvore("local");
        mkdir("local", 0755);
        grava("local/fica.txt", "fica");
        EXPECT_EQ(sincroniza(), ZURLFTP_ERRO_LISTAGEM);
        EXPECT_EQ(arvore(ftp().raiz()), no_servidor_antes);
        EXPECT_EQ(arvore("local"), std::vector<std::string>{"fica.txt"});
        EXPECT_TRUE(sem_arquivos_de_trabalho());
    }
}

TEST(Mascara, LeftToRightWithoutBacktracking) {
    struct Caso {
        const char *nome;
        const char *mascara;
        bool casa;
    };
    const Caso casos[] = {
        {"a.b.txt", "*.txt", false}, {"ab.txt", "*.txt", true}, {"x", "*", true},     {"", "*", false},
        {"abc", "a?c", true},        {"abc", "A?c", false},     {"abc", "ab", false}, {"ab", "abc", false},
        {"abc", "**c", true},
    };
    for (const Caso &c : casos) EXPECT_EQ(pvurl::casa_mascara(c.nome, c.mascara), c.casa) << c.nome << " " << c.mascara;
}

TEST(ListaRemota, LinesAndAcceptedPaths) {
    pvurl::LinhaRemota r;
    ASSERT_TRUE(pvurl::analisa_linha_remota("1234      $$Jan 05 12:34##/a/report.txt", &r));
    EXPECT_EQ(r.tamanho, 1234);
    EXPECT_EQ(r.carimbo, "$$Jan 05 12:34");
    EXPECT_EQ(r.relativo, "/a/report.txt");
    EXPECT_FALSE(pvurl::analisa_linha_remota("12 Jan 05##/x", &r));
    EXPECT_FALSE(pvurl::analisa_linha_remota("12 ##/x$$", &r));
    EXPECT_EQ(pvurl::carimbo_do_arquivo("7-$$Jan 05 12:34"), "$$Jan 05 12:34");
    EXPECT_EQ(pvurl::carimbo_do_arquivo("7-"), "");
    for (const char *bom : {"/a", "/a/b c.txt", "/.oculto"}) EXPECT_TRUE(pvurl::caminho_relativo_aceito(bom)) << bom;
    for (const char *ruim : {"", "a", "/", "/..", "/a/../b", "/a//b", "/./a", "/a/", "/a\r\nDELE b", "/a\rb"}) {
        EXPECT_FALSE(pvurl::caminho_relativo_aceito(ruim)) << ruim;
    }
    EXPECT_EQ(pvurl::escapa_caminho("/a b/#1.txt"), "/a%20b/%231.txt");
}

}  // namespace
