// The installation in force by marker files, the names of its configuration files, the descriptions of its
// servers read from them, and the log exports, through the public header.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "teste_retaguarda.h"

// Declared with C linkage so the test links against the C symbol; the last Instalacao test expects
// it to return 0.
extern "C" int pvbackoffice_c_chamadas(void);

namespace {

using teste_retaguarda::existe;
using teste_retaguarda::grava;
using teste_retaguarda::le;

// The 16-byte buffer holds the prefix and its terminator; copying the returned pointer into a
// std::string before returning keeps the text valid after the buffer goes out of scope.
std::string prefixo() {
    char buffer[16];
    return PDVJQWS_prefixo_cfg(buffer, sizeof buffer);
}

// Each case removes both marker files and recreates the chosen ones: JQAASERV.TXT wins over
// JQBBSERV.TXT when both exist, and with neither the prefix is JQWS. For 160 and 4 the name takes
// two digits from each number, 60 and 04, after the prefix.
TEST(Instalacao, TheMarkerFilesChooseThePrefix) {
    struct Caso {
        bool aa;
        bool bb;
        const char *prefixo;
    };
    const Caso casos[] = {{false, false, "JQWS"}, {true, false, "JQAA"}, {false, true, "JQBB"}, {true, true, "JQAA"}};
    for (const Caso &c : casos) {
        std::remove("JQAASERV.TXT");
        std::remove("JQBBSERV.TXT");
        if (c.aa) grava("JQAASERV.TXT", "");
        if (c.bb) grava("JQBBSERV.TXT", "");
        EXPECT_EQ(prefixo(), c.prefixo);
        char nome[32];
        EXPECT_EQ(std::string(PDVJQWS_nome_cfg(nome, sizeof nome, 160, 4)), std::string(c.prefixo) + "6004.CFG");
    }
}

// Setting server 2 writes JQBBSERV.TXT holding the text JQBB and removes JQAASERV.TXT. Setting 1
// swaps them back, and 0 removes both. With no marker left, 7 still yields JQWS.
TEST(Instalacao, SetaServidorWritesItsMarkerAndRemovesTheOthers) {
    grava("JQAASERV.TXT", "");
    PDVJQWS_seta_servidor(2);
    EXPECT_FALSE(existe("JQAASERV.TXT"));
    EXPECT_EQ(le("JQBBSERV.TXT"), "JQBB");
    EXPECT_EQ(prefixo(), "JQBB");
    PDVJQWS_seta_servidor(1);
    EXPECT_EQ(le("JQAASERV.TXT"), "JQAA");
    EXPECT_FALSE(existe("JQBBSERV.TXT"));
    PDVJQWS_seta_servidor(0);
    EXPECT_FALSE(existe("JQAASERV.TXT"));
    EXPECT_FALSE(existe("JQBBSERV.TXT"));
    EXPECT_EQ(prefixo(), "JQWS");
    PDVJQWS_seta_servidor(7);
    EXPECT_EQ(prefixo(), "JQWS");
}

// Filling the buffer with 'x' makes a missing terminator show up as trailing x's in the string
// comparison. A size of 5 fits all four characters, 4 keeps three, and 1 leaves only the
// terminator.
TEST(Instalacao, NamesAreCutToTheBufferAndAlwaysTerminated) {
    struct Caso {
        int tamanho;
        const char *prefixo;
        const char *sufixo;
        const char *retaguarda;
    };
    const Caso casos[] = {{5, "JQWS", ".CFG", "RT01"}, {4, "JQW", ".CF", "RT0"}, {1, "", "", ""}};
    for (const Caso &c : casos) {
        char buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(PDVJQWS_prefixo_cfg(buffer, c.tamanho), buffer);
        EXPECT_STREQ(buffer, c.prefixo);
        EXPECT_STREQ(PDVJQWS_sufixo_cfg(buffer, c.tamanho), c.sufixo);
        EXPECT_STREQ(PDVJQWS_retag_prefixo_cfg(buffer, c.tamanho), c.retaguarda);
    }
    char nome[32];
    // A negative number keeps its sign (-5 gives -5), and 123 contributes only 23. A buffer of 9
    // fits the eight name characters and drops .CFG.
    EXPECT_STREQ(PDVJQWS_nome_cfg(nome, sizeof nome, -5, 4), "JQWS-504.CFG");
    EXPECT_STREQ(PDVJQWS_nome_cfg(nome, sizeof nome, 7, 123), "JQWS0723.CFG");
    EXPECT_STREQ(PDVJQWS_nome_cfg(nome, 9, 7, 123), "JQWS0723");
}

// Server 42 reads JQWS4201.CFG: address and path are joined with a '/', and the URL is cut to the
// buffer (size 5 gives host). Server 43 has no path, so its URL ends in '/'. Server 44 has no
// file, which gives an empty address and a bare '/'. The back office's /rt/ path comes back
// without its leading slash.
TEST(Servidor, AddressPathAndUrlComeFromTheServersOwnLayers) {
    grava("JQWS0000.CFG", "timeout=9\n");
    grava("JQWS4201.CFG", "endereco=host:8080\npath=svc\n");
    grava("JQWS4301.CFG", "endereco=outro:1\n");
    grava("RT01-100.CFG", "endereco=retaguarda:9000\npath=/rt/\n");
    struct Caso {
        char *(*exporta)(char *, int, int);
        int numero;
        int tamanho;
        const char *texto;
    };
    const Caso casos[] = {
        {PDVJQWS_descreve_servidor, 42, 64, "host:8080"},
        {PDVJQWS_pega_path_servidor, 42, 64, "svc"},
        {PDVJQWS_pega_url, 42, 64, "host:8080/svc"},
        {PDVJQWS_pega_url, 42, 5, "host"},
        {PDVJQWS_pega_url, 42, 1, ""},
        {PDVJQWS_descreve_servidor, 43, 64, "outro:1"},
        {PDVJQWS_pega_path_servidor, 43, 64, ""},
        {PDVJQWS_pega_url, 43, 64, "outro:1/"},
        {PDVJQWS_descreve_servidor, 44, 64, ""},
        {PDVJQWS_pega_url, 44, 64, "/"},
    };
    for (const Caso &c : casos) {
        // Starting each buffer with sujo shows any export that leaves its output unwritten.
        char buffer[64] = "sujo";
        EXPECT_EQ(c.exporta(buffer, c.tamanho, c.numero), buffer);
        EXPECT_STREQ(buffer, c.texto) << c.numero << " " << c.tamanho;
    }
    char buffer[64];
    EXPECT_STREQ(PDVJQWS_retag_descreve_servidor(buffer, sizeof buffer), "retaguarda:9000");
    EXPECT_STREQ(PDVJQWS_retag_pega_path_servidor(buffer, sizeof buffer), "rt/");
    EXPECT_STREQ(PDVJQWS_retag_pega_url(buffer, sizeof buffer), "retaguarda:9000/rt/");
    // The installation in force names the files.
    grava("JQAASERV.TXT", "");
    grava("JQAA4201.CFG", "endereco=aa:1\n");
    EXPECT_STREQ(PDVJQWS_descreve_servidor(buffer, sizeof buffer, 42), "aa:1");
}

TEST(Instalacao, ACallerInCUsesTheHeader) { EXPECT_EQ(pvbackoffice_c_chamadas(), 0); }

// Zipping must return 0 and leave the log text unchanged. The print call formats printf-style, and
// the dump writes both its title and its data.
TEST(Log, PrintAndDumpWriteTheHttpClientsChannelAndZipaDoesNothing) {
    const std::string antes = teste_retaguarda::log_inteiro();
    EXPECT_EQ(PDVJQWS_log_zipa(), 0);
    EXPECT_EQ(teste_retaguarda::log_inteiro(), antes);
    PDVJQWS_log_print("linha %d de %s.", 7, "teste");
    PDVJQWS_log_dump("Titulo", "dados do dump", 13);
    EXPECT_TRUE(teste_retaguarda::log_tem("linha 7 de teste.")) << teste_retaguarda::log_inteiro();
    EXPECT_TRUE(teste_retaguarda::log_tem("Titulo")) << teste_retaguarda::log_inteiro();
    EXPECT_TRUE(teste_retaguarda::log_tem("dados do dump")) << teste_retaguarda::log_inteiro();
}

}  // namespace
