// Tests of configuration files: reading lines, layered numbered files overriding each other, and saving.
#include "pvdict.h"

#include <gtest/gtest.h>

#include "arquivos.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pvdict_teste::grava;
using pvdict_teste::le;

// Owns a dictionary built with options 0 and frees it at scope end. The tests assume construction
// succeeded.
struct Dic {
    ZDIC *d = ZDIC_constroi();
    ~Dic() { ZDIC_destroi(d); }
};

TEST(ZdicArquivo, ReadsKeyValueLinesSkippingCommentsAndLinesWithoutSeparator) {
    // Of the four lines, "#x=1" is a comment and "no separator here" has no '=', so only "a" and
    // "b" are taken. The "b" line loses its spaces and the trailing "\r" through trimming.
    grava("a.cfg", "#x=1\na=1\nno separator here\nb =  two words  \r\n");
    Dic a;
    EXPECT_EQ(ZDIC_le_de_arquivo(a.d, "a.cfg"), 2);
    EXPECT_EQ(ZDIC_tam(a.d), 2);
    EXPECT_STREQ(ZDIC_recupera(a.d, "a"), "1");
    EXPECT_STREQ(ZDIC_recupera(a.d, "b"), "two words");
    EXPECT_EQ(ZDIC_recupera(a.d, "#x"), nullptr);
}

TEST(ZdicArquivo, SplitsAtTheFirstSeparatorAndKeepsEmptyValues) {
    grava("b.cfg", "url = http://h/p?a=1 \nvazio=\n key = 1\nkey=2\n #nota=3\n");
    Dic a;
    // All five lines count as taken, but " key = 1" and "key=2" trim to the same key. The
    // dictionary therefore ends up with four entries.
    EXPECT_EQ(ZDIC_le_de_arquivo(a.d, "b.cfg"), 5);
    EXPECT_STREQ(ZDIC_recupera(a.d, "url"), "http://h/p?a=1");
    EXPECT_STREQ(ZDIC_recupera(a.d, "vazio"), "");
    EXPECT_STREQ(ZDIC_recupera(a.d, "key"), "2");  // a later line overrides
    EXPECT_STREQ(ZDIC_recupera(a.d, "#nota"), "3");  // only a "#" in the first column makes a comment
}

TEST(ZdicArquivo, CaseInsensitiveDictionaryFindsAKeyWrittenInOtherCase) {
    // The key is stored as written; with the option set, the lookup folds case and matches it
    // anyway.
    grava("log.cfg", "base=/var/pv\n");
    Dic a;
    ZDIC_muda_opcoes(a.d, ZDIC_OPC_SEM_CAIXA);
    ASSERT_EQ(ZDIC_le_de_arquivo(a.d, "log.cfg"), 1);
    EXPECT_STREQ(ZDIC_recupera(a.d, "BASE"), "/var/pv");
}

TEST(ZdicArquivo, LongLinesAreReadWhole) {
    const std::string longo(3000, 'v');
    // A 3000-character value checks that a long line is neither cut nor run into the next one. The
    // second '=' stays inside the value, since the split is at the first.
    grava("longo.cfg", "k=" + longo + "=x\nnext=1\n");
    Dic a;
    EXPECT_EQ(ZDIC_le_de_arquivo(a.d, "longo.cfg"), 2);
    EXPECT_EQ(std::string(ZDIC_recupera(a.d, "k")), longo + "=x");
    EXPECT_EQ(ZDIC_tam(a.d), 2);
}

TEST(ZdicArquivo, MissingFileTakesNothing) {
    Dic a;
    // A missing file, a NULL path and a NULL dictionary each take nothing and return 0.
    EXPECT_EQ(ZDIC_le_de_arquivo(a.d, "nao_existe.cfg"), 0);
    EXPECT_EQ(ZDIC_le_de_arquivo(a.d, nullptr), 0);
    EXPECT_EQ(ZDIC_le_de_arquivo(nullptr, "a.cfg"), 0);
}

TEST(ZdicArquivo, OneLineWithAnySeparator) {
    Dic a;
    // With ':' as separator, key and value are trimmed on both sides, which also drops the "\r\n".
    EXPECT_EQ(ZDIC_trata_linha(a.d, " Content-Type : text/xml \r\n", ':'), 1);
    EXPECT_STREQ(ZDIC_recupera(a.d, "Content-Type"), "text/xml");
    EXPECT_EQ(ZDIC_trata_linha(a.d, "sem dois pontos", ':'), 0);
    // A '#' in the first column makes a comment through ZDIC_trata_linha too.
    EXPECT_EQ(ZDIC_trata_linha(a.d, "#a:b", ':'), 0);
    EXPECT_EQ(ZDIC_trata_linha(a.d, nullptr, ':'), 0);
    EXPECT_EQ(ZDIC_tam(a.d), 1);
}

// Each layer sets the keys from its own level on, so the value of each key tells which layer was read last.
void grava_camadas(const std::string &prefixo, const std::string &sufixo) {
    // File names are prefix, two 2-digit numbers and suffix: 0000 is the common layer, 0300 is
    // n=3, 0301 is g=1 and 0307 is m=7. Each file sets its own level's key and all below it, so
    // the files hold 4, 3, 2 and 1 lines.
    grava(prefixo + "0000" + sufixo, "comum=0000\ngrupo=0000\nsubgrupo=0000\nmaquina=0000\n");
    grava(prefixo + "0300" + sufixo, "grupo=0300\nsubgrupo=0300\nmaquina=0300\n");
    grava(prefixo + "0301" + sufixo, "subgrupo=0301\nmaquina=0301\n");
    grava(prefixo + "0307" + sufixo, "maquina=0307\n");
}

// One table row gives the m, g and flags passed, the expected value of each key (NULL when absent)
// and the lines taken.
struct CasoCamadas {
    const char *nome;
    int m, g, flags;
    const char *comum, *grupo, *subgrupo, *maquina;
    int linhas;
};

TEST(ZdicArquivo, LayersOverrideEachOtherInOrder) {
    grava_camadas("CFG", ".CFG");
    // The line counts trace as follows. All four layers give 4+3+2+1 = 10. Without the common
    // layer, 3+2+1 = 6. With g -1, 0301 is skipped, giving 4+3+1 = 8 with subgrupo left at 0300.
    // With m -1, 0307 is skipped, giving 9. With m 9, the file CFG0309.CFG does not exist, so that
    // layer adds 0 and the total is 9.
    const CasoCamadas casos[] = {
        {"all four layers", 7, 1, 0, "0000", "0300", "0301", "0307", 10},
        {"no common layer", 7, 1, ZDIC_CFG_SEM_COMUM, nullptr, "0300", "0301", "0307", 6},
        {"negative g skipped", 7, -1, 0, "0000", "0300", "0300", "0307", 8},
        {"negative m skipped", -1, 1, 0, "0000", "0300", "0301", "0301", 9},
        {"missing machine file", 9, 1, 0, "0000", "0300", "0301", "0301", 9},
    };
    for (const CasoCamadas &caso : casos) {
        // A fresh dictionary per case keeps one case's values from leaking into the next.
        Dic a;
        EXPECT_EQ(ZDIC_le_arquivos_3cfg(a.d, "CFG", ".CFG", 3, caso.m, caso.g, nullptr, caso.flags), caso.linhas)
            << caso.nome;
        const char *esperados[] = {caso.comum, caso.grupo, caso.subgrupo, caso.maquina};
        const char *chaves[] = {"comum", "grupo", "subgrupo", "maquina"};
        for (int i = 0; i < 4; ++i) {
            const char *valor = ZDIC_recupera(a.d, chaves[i]);
            if (esperados[i] == nullptr) {
                EXPECT_EQ(valor, nullptr) << caso.nome << " " << chaves[i];
            } else {
                EXPECT_STREQ(valor, esperados[i]) << caso.nome << " " << chaves[i];
            }
        }
    }
}

TEST(ZdicArquivo, InfixLayersOverrideThePlainOnes) {
    grava_camadas("CFG", ".CFG");
    // The infix and the suffix each give at most 20 characters to the new suffix.
    const std::string infixo = "LOJA_CENTRO_ABCDEFGHIJ_resto";
    const std::string sufixo = ".CFG";
    grava("CFG0000" + infixo.substr(0, 20) + sufixo, "comum=loja\n");
    grava("CFG0301" + infixo.substr(0, 20) + sufixo, "maquina=loja0301\n");
    Dic a;
    // The plain pass gives 10 lines, and the infix pass finds only the 0000 and 0301 files, adding
    // 1 + 1 for a total of 12.
    EXPECT_EQ(ZDIC_le_arquivos_2cfg(a.d, "CFG", ".CFG", 3, 7, 1, infixo.c_str()), 12);
    EXPECT_STREQ(ZDIC_recupera(a.d, "comum"), "loja");
    EXPECT_STREQ(ZDIC_recupera(a.d, "grupo"), "0300");
    EXPECT_STREQ(ZDIC_recupera(a.d, "maquina"), "loja0301");

    Dic b;
    // An empty infix skips the second pass, leaving the plain 10.
    EXPECT_EQ(ZDIC_le_arquivos_2cfg(b.d, "CFG", ".CFG", 3, 7, 1, ""), 10);
    EXPECT_STREQ(ZDIC_recupera(b.d, "comum"), "0000");
}

TEST(ZdicArquivo, MadeWithOptionsAndReadFromLayers) {
    grava_camadas("PV", ".INI");
    // Options are applied before reading, so the upper-case lookup finds "maquina".
    ZDIC *d = ZDIC_cria_lendo_cfg(ZDIC_OPC_SEM_CAIXA, "PV", ".INI", 3, 7, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(ZDIC_recupera(d, "MAQUINA"), "0307");
    ZDIC_destroi(d);
    d = ZDIC_cria_lendo_3cfg(0, "PV", ".INI", 3, 7, 1, nullptr, ZDIC_CFG_SEM_COMUM);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ZDIC_recupera(d, "comum"), nullptr);
    ZDIC_destroi(d);
    // No "NADA" files exist, but a dictionary is still returned, just empty.
    d = ZDIC_cria_lendo_2cfg(0, "NADA", ".INI", 1, 2, 3, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ZDIC_estaVazio(d), 1);
    ZDIC_destroi(d);
}

TEST(ZdicArquivo, SavesInKeyOrderAndReadsBack) {
    Dic a;
    // Keys are stored out of order but written sorted, and an empty value is written as "meio=".
    ZDIC_guarda(a.d, "zeta", "26");
    ZDIC_guarda(a.d, "alfa", "um valor");
    ZDIC_guarda(a.d, "meio", "");
    EXPECT_EQ(ZDIC_salva_em_arquivo(a.d, "salvo.cfg"), 3);
    EXPECT_EQ(le("salvo.cfg"), "alfa=um valor\nmeio=\nzeta=26\n");
    Dic b;
    EXPECT_EQ(ZDIC_le_de_arquivo(b.d, "salvo.cfg"), 3);
    EXPECT_STREQ(ZDIC_recupera(b.d, "alfa"), "um valor");
}

TEST(ZdicArquivo, SavingReplacesTheWholeFileAndKeepsItsMode) {
    // The old content is longer than the new one, so any leftover tail would show in the
    // read-back. Mode 0640 must survive the rewrite.
    grava("modo.cfg", "velho=1\nmuito=mais longo que o novo conteudo\n");
    ASSERT_EQ(chmod("modo.cfg", 0640), 0);
    Dic a;
    ZDIC_guarda(a.d, "novo", "2");
    EXPECT_EQ(ZDIC_salva_em_arquivo(a.d, "modo.cfg"), 1);
    EXPECT_EQ(le("modo.cfg"), "novo=2\n");
    struct stat st {};
    ASSERT_EQ(stat("modo.cfg", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ZdicArquivo, SavingThroughALinkWritesTheFileItPointsTo) {
    grava("alvo.cfg", "velho=1\n");
    // After saving, the name must still be a link, with the target file holding the new content.
    ASSERT_EQ(symlink("alvo.cfg", "ligacao.cfg"), 0);
    Dic a;
    ZDIC_guarda(a.d, "novo", "2");
    EXPECT_EQ(ZDIC_salva_em_arquivo(a.d, "ligacao.cfg"), 1);
    EXPECT_EQ(le("alvo.cfg"), "novo=2\n");
    struct stat st {};
    ASSERT_EQ(lstat("ligacao.cfg", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(ZdicArquivo, EntriesTheLineFormatCannotHoldAreNotWritten) {
    Dic a;
    // A newline in this value would read back as an extra "maquina" line, "a=b" would split at its
    // '=', and "#c" would read back as a comment. Only "ok" is written; an '=' in a value is
    // harmless because reading splits at the first one.
    ZDIC_guarda(a.d, "nome", "x\nmaquina=intrusa");
    ZDIC_guarda(a.d, "a=b", "c");
    ZDIC_guarda(a.d, "#c", "d");
    ZDIC_guarda(a.d, "ok", "valor = com igual");
    EXPECT_EQ(ZDIC_salva_em_arquivo(a.d, "seguro.cfg"), 1);
    EXPECT_EQ(le("seguro.cfg"), "ok=valor = com igual\n");
}

TEST(ZdicArquivo, SavingWhereNoFileCanBeMade) {
    Dic a;
    ZDIC_guarda(a.d, "k", "v");
    // The save fails for a path under a missing folder, for a path that names a folder and for a
    // NULL path.
    EXPECT_EQ(ZDIC_salva_em_arquivo(a.d, "sem/pasta/x.cfg"), 0);
    ASSERT_EQ(mkdir("pasta.cfg", 0755), 0);
    EXPECT_EQ(ZDIC_salva_em_arquivo(a.d, "pasta.cfg"), 0);
    EXPECT_EQ(ZDIC_salva_em_arquivo(a.d, nullptr), 0);
}

}  // namespace
