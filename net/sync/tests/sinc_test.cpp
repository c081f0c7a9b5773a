// ISO synchronisation with the real programs (mkisofs, zsyncmake, zsync from nginx, rsync, wget): publish,
// receive, change and receive again; failing and missing steps; names that would leave the destination. The
// mount is the real loop mount where it is allowed, else the bench's (xorriso extracts the image).
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pvsync.h"
#include "pvtest_conteudo.h"
#include "pvtest_sinc.h"

namespace {

const bool web_pronto = pvtest::ServidorWeb::global().ativo();

const pvtest::ServidorWeb &web() { return pvtest::ServidorWeb::global(); }

std::string aqui() {
    char buf[4096];
    return getcwd(buf, sizeof buf) != nullptr ? buf : ".";
}

std::string bancada(const std::string &arquivo) {
    const char *fonte = std::getenv("PV_SOURCE_DIR");
    return std::string(fonte != nullptr ? fonte : ".") + "/testing/sync/" + arquivo;
}

void grava(const std::string &caminho, const std::string &texto) {
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << texto;
}

bool existe(const std::string &caminho) {
    struct stat st;
    return lstat(caminho.c_str(), &st) == 0;
}

// The lines are sorted because readdir returns the control file's entries in no set order.
std::vector<std::string> linhas(const std::string &texto) {
    std::vector<std::string> v;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    std::sort(v.begin(), v.end());
    return v;
}

// The case's redirections: the mount point into its folder, mount and umount to the bench's (or the real
// ones), more lines first (they win).
void mapeia(const std::string &mais = "", bool mount_real = false) {
    // The library's fixed /mnt/disk/ is redirected into the working directory, which is why the
    // cases check mnt/disk there.
    std::string mapa = mais + "/mnt/disk/=" + aqui() + "/mnt/disk/\n";
    if (!mount_real) mapa += "/bin/mount=" + bancada("mount_falso") + "\n/bin/umount=" + bancada("umount_falso") + "\n";
    grava("mapa.txt", mapa);
    setenv("PVTEST_SINC_MAPA", (aqui() + "/mapa.txt").c_str(), 1);
}

class Sinc : public ::testing::Test {
protected:
    // Each case starts from a fresh server tree pacote holding an upper-case LEIAME.TXT, a
    // 70000-byte sub/dados.bin and velho.txt, which the first case later deletes.
    void SetUp() override {
        ASSERT_TRUE(web().ativo()) << web().motivo();
        web().limpa();
        mkdir("mnt", 0755);
        mkdir("destino", 0755);
        // These files are absent by default; a case creates falha_mount or falha_umount to make
        // the bench's mount or umount fail.
        setenv("PVTEST_SINC_FALHA", (aqui() + "/falha_mount").c_str(), 1);
        setenv("PVTEST_SINC_FALHA_UMOUNT", (aqui() + "/falha_umount").c_str(), 1);
        mapeia();
        loja_ = web().raiz() + "/pacote";
        mkdir(loja_.c_str(), 0755);
        mkdir((loja_ + "/sub").c_str(), 0755);
        grava(loja_ + "/LEIAME.TXT", "versao 1");
        grava(loja_ + "/sub/dados.bin", std::string(70000, 'd'));
        grava(loja_ + "/velho.txt", "sai na segunda");
    }
    // Publishes with only the base set, so the control file gets its default name MRVSINC.CTL; the
    // handle must be null after destruction.
    int publica(const char *nome = "pacote") {
        MRVSINC *o = nullptr;
        EXPECT_EQ(MRVSINC_cria(&o), 0);
        EXPECT_EQ(MRVSINC_guarda_path_base(o, web().raiz().c_str()), 0);
        const int rc = MRVSINC_servico(o, nome);
        MRVSINC_destroi(&o);
        EXPECT_EQ(o, nullptr);
        return rc;
    }
    int recebe(const char *imagem = "pacote.iso") {
        return MRVSINC_sincroniza(web().url().c_str(), imagem, (aqui() + "/destino").c_str());
    }
    std::string loja_;
};

TEST_F(Sinc, PublishReceiveChangeAndReceiveAgain) {
    ASSERT_EQ(publica(), 0);
    EXPECT_TRUE(existe(web().raiz() + "/pacote.iso"));
    EXPECT_TRUE(existe(web().raiz() + "/pacote.iso.zsync"));
    EXPECT_EQ(pvtest::conteudo(web().raiz() + "/MRVSINC.CTL"), "pacote.iso\n");
    ASSERT_EQ(MRVSINC_baixa_arq_ctrl((web().url() + "/MRVSINC.CTL").c_str(), "controle.txt"), 0);
    EXPECT_EQ(pvtest::conteudo("controle.txt"), "pacote.iso\n");

    ASSERT_EQ(recebe(), 0);
    // The mirrored tree is read as leiame.txt in lower case, although the source file is
    // LEIAME.TXT.
    EXPECT_EQ(pvtest::conteudo("destino/pacote/leiame.txt"), "versao 1");
    EXPECT_EQ(pvtest::conteudo("destino/pacote/sub/dados.bin"), std::string(70000, 'd'));
    EXPECT_TRUE(existe("destino/pacote/velho.txt"));
    EXPECT_TRUE(existe("destino/pacote.iso"));
    // Unmounted: the mount point is left empty.
    EXPECT_EQ(pvtest::conteudo("mnt/disk/leiame.txt"), "");
    EXPECT_FALSE(existe("mnt/disk/leiame.txt"));

    // The second round changes a file's size and removes velho.txt. After republishing, the
    // receive must bring the new text, drop velho.txt and keep dados.bin.
    grava(loja_ + "/LEIAME.TXT", "versao 2, maior");
    unlink((loja_ + "/velho.txt").c_str());
    ASSERT_EQ(publica(), 0);
    ASSERT_EQ(recebe(), 0);
    EXPECT_EQ(pvtest::conteudo("destino/pacote/leiame.txt"), "versao 2, maior");
    EXPECT_FALSE(existe("destino/pacote/velho.txt"));
    EXPECT_EQ(pvtest::conteudo("destino/pacote/sub/dados.bin"), std::string(70000, 'd'));
}

TEST_F(Sinc, AFailingMountLeavesTheTargetUntouched) {
    ASSERT_EQ(publica(), 0);
    // The target already holds a file of its own, which the failed mount must leave alone.
    mkdir("destino/pacote", 0755);
    grava("destino/pacote/meu.txt", "fica");
    grava("falha_mount", "");
    EXPECT_EQ(recebe(), MRVSINC_ERRO_MOUNT);
    EXPECT_EQ(pvtest::conteudo("destino/pacote/meu.txt"), "fica");
    unlink("falha_mount");
    grava("falha_umount", "");
    // With umount failing, the mirror has already run, so the code is MRVSINC_ERRO_UMOUNT while
    // leiame.txt is in place.
    EXPECT_EQ(recebe(), MRVSINC_ERRO_UMOUNT);
    EXPECT_EQ(pvtest::conteudo("destino/pacote/leiame.txt"), "versao 1");
}

TEST_F(Sinc, MissingAndFailingPrograms) {
    ASSERT_EQ(publica(), 0);
    // zsync is mapped to a path that does not exist, so the receive stops with
    // MRVSINC_ERRO_ZSYNC_FALTA before the mount point or the target folder is made.
    mapeia("/usr/bin/zsync=" + aqui() + "/ausente/zsync\n");
    EXPECT_EQ(recebe(), MRVSINC_ERRO_ZSYNC_FALTA);
    EXPECT_FALSE(existe("mnt/disk"));
    EXPECT_FALSE(existe("destino/pacote"));
    mapeia();
    // An image the server does not have: zsync runs and fails, and nothing is mounted or mirrored.
    EXPECT_EQ(recebe("outro.iso"), MRVSINC_ERRO_ZSYNC);
    EXPECT_FALSE(existe("destino/outro"));
    // A missing mkisofs is reported as MRVSINC_ERRO_ISO_FALTA.
    mapeia("/usr/bin/mkisofs=" + aqui() + "/ausente/mkisofs\n");
    EXPECT_EQ(publica(), MRVSINC_ERRO_ISO_FALTA);
    mapeia();
    // The server tree has no ausente folder, so mkisofs starts and fails with MRVSINC_ERRO_ISO.
    EXPECT_EQ(publica("ausente"), MRVSINC_ERRO_ISO);
    EXPECT_EQ(MRVSINC_baixa_arq_ctrl((web().url() + "/nada.txt").c_str(), "nada.txt"), MRVSINC_ERRO_WGET);
}

TEST_F(Sinc, AnImageNameUpToItsFirstDot) {
    grava(loja_ + "/LEIAME.TXT", "v2");
    ASSERT_EQ(publica(), 0);
    // The image is renamed and its metadata regenerated under the new name, because the metadata
    // carries the image's relative name.
    ASSERT_EQ(std::rename((web().raiz() + "/pacote.iso").c_str(), (web().raiz() + "/pacote.v2.iso").c_str()), 0);
    MRVSINC_gera_meta_file((web().raiz() + "/pacote.v2.iso").c_str(), "pacote.v2.iso",
                           (web().raiz() + "/pacote.v2.iso.zsync").c_str());
    // pacote.v2.iso is cut at its first dot, so it mirrors into destino/pacote.
    ASSERT_EQ(recebe("pacote.v2.iso"), 0);
    EXPECT_EQ(pvtest::conteudo("destino/pacote/leiame.txt"), "v2");
}

TEST_F(Sinc, NamesThatWouldLeaveTheDestinationAreRefused) {
    ASSERT_EQ(publica(), 0);
    // Names containing '/' or '\' and the empty name are refused before any download or mount, so
    // neither pacote.iso nor mnt/disk appears.
    EXPECT_EQ(recebe("../pacote.iso"), MRVSINC_ERRO_NOME);
    EXPECT_EQ(recebe("a\\..\\pacote.iso"), MRVSINC_ERRO_NOME);
    EXPECT_EQ(recebe(""), MRVSINC_ERRO_NOME);
    EXPECT_FALSE(existe("pacote.iso"));
    EXPECT_FALSE(existe("mnt/disk"));
    MRVSINC *o = nullptr;
    ASSERT_EQ(MRVSINC_cria(&o), 0);
    EXPECT_EQ(MRVSINC_servico(o, "pacote"), MRVSINC_ERRO_SEM_BASE);
    ASSERT_EQ(MRVSINC_guarda_path_base(o, web().raiz().c_str()), 0);
    EXPECT_EQ(MRVSINC_servico(o, "/pacote"), MRVSINC_ERRO_NOME);
    EXPECT_EQ(MRVSINC_guarda_arq_controle(nullptr, "x"), MRVSINC_ERRO_CONTROLE_OBJETO);
    EXPECT_EQ(MRVSINC_guarda_path_base(nullptr, "x"), MRVSINC_ERRO_BASE_OBJETO);
    MRVSINC_destroi(&o);
}

TEST(SincArquivos, ControlFileListsImagesAndDeletionByPattern) {
    mkdir("base", 0755);
    for (const char *n : {"a.iso", "a.iso.zsync", "B.ISO", "c.txt", "d.Iso.ZSYNC"}) grava(std::string("base/") + n, "x");
    ASSERT_EQ(MRVSINC_monta_arquivo_controle("base", "LISTA.CTL"), 0);
    // Only B.ISO and a.iso are listed; c.txt and the .zsync names are not.
    EXPECT_EQ(linhas(pvtest::conteudo("base/LISTA.CTL")), (std::vector<std::string>{"B.ISO", "a.iso"}));
    EXPECT_EQ(MRVSINC_monta_arquivo_controle("ausente", "LISTA.CTL"), MRVSINC_ERRO_CTRL_DIRETORIO);
    // "*.iso" reduces to ".iso", matched as a substring of lower-cased names, so a.iso.zsync and
    // B.ISO are removed too, while c.txt stays.
    ASSERT_EQ(MRVSINC_del("base", "*.iso"), 0);
    EXPECT_FALSE(existe("base/a.iso"));
    EXPECT_FALSE(existe("base/a.iso.zsync"));
    EXPECT_FALSE(existe("base/B.ISO"));
    EXPECT_TRUE(existe("base/c.txt"));
    EXPECT_EQ(MRVSINC_del("ausente", "*"), MRVSINC_ERRO_DEL);
}

// The real loop mount, in a mount namespace of this case's own; skipped where the system refuses it.
TEST_F(Sinc, RealLoopMountWhereAllowed) {
    if (getuid() != 0) GTEST_SKIP() << "a loop mount needs root";
    // The case works in its own mount namespace, made private recursively so that its mounts do
    // not propagate outside it.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no private mount namespace here";
    }
    ASSERT_EQ(publica(), 0);
    mkdir("prova", 0755);
    // A probe mount into prova tells whether loop mounts work here at all before the library
    // relies on one.
    const std::string teste = "/bin/mount -o loop " + web().raiz() + "/pacote.iso prova 2>prova.err";
    if (std::system(teste.c_str()) != 0) {
        GTEST_SKIP() << "the loop mount is refused here: " << pvtest::conteudo("prova.err");
    }
    // The probe is undone, and the map keeps the real mount and umount, redirecting only the mount
    // point.
    std::system("/bin/umount prova");
    mapeia("", true);
    ASSERT_EQ(recebe(), 0);
    EXPECT_EQ(pvtest::conteudo("destino/pacote/leiame.txt"), "versao 1");
}

}  // namespace
