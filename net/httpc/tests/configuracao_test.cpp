// Contexts and their configuration: layered files, normalised time-outs, flag and option keys, the path, the
// address, the derived settings and what is logged of a load.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "httpc_test_util.h"

namespace {

using httpc_teste::Contexto;
using httpc_teste::efet_url;
using httpc_teste::grava;
using httpc_teste::novo_contexto;

// Each layer names itself in "ultimo" and in a key of its own.
void grava_camadas(const std::string &sufixo) {
    // File names join the prefix, two digits of a, and two digits of b, of c or 00. These four
    // match the loads with a=1, b=2, c=3.
    for (const char *n : {"0000", "0100", "0103", "0102"}) {
        grava(std::string("SRV") + n + sufixo, std::string("ultimo=") + n + "\ncamada" + n + "=1\n");
    }
}

TEST(Camadas, LaterLayersWinAndSkippedLayersAreNotRead) {
    grava_camadas(".CFG");
    struct Caso {
        int b, c;
        unsigned opcoes;
        const char *ultimo;
        bool leu_0000, leu_0103, leu_0102;
    };
    // With every layer read, 0102 wins, so it is read after 0103. A negative b skips 0102 and
    // leaves 0103 last, and a negative c skips 0103. The 0100 layer is read in every case.
    const Caso casos[] = {
        {2, 3, 0, "0102", true, true, true},
        {2, 3, 1, "0102", false, true, true},  // options bit 0: no (0,0) layer
        {-1, 3, 0, "0103", true, true, false}, // negative b
        {2, -1, 0, "0102", true, false, true}, // negative c
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::to_string(k.b) + "," + std::to_string(k.c) + "," + std::to_string(k.opcoes));
        Contexto z = novo_contexto();
        ZURL_C_carrega_configs(z.get(), "SRV", ".CFG", 1, k.b, k.c, nullptr, k.opcoes);
        // The key is looked up as ULTIMO although the files write ultimo, because keys match
        // without regard to case.
        EXPECT_STREQ(ZURL_cfg_le_token(z.get(), "ULTIMO"), k.ultimo);
        EXPECT_EQ(ZURL_cfg_le_token(z.get(), "camada0000") != nullptr, k.leu_0000);
        EXPECT_NE(ZURL_cfg_le_token(z.get(), "camada0100"), nullptr);
        EXPECT_EQ(ZURL_cfg_le_token(z.get(), "camada0103") != nullptr, k.leu_0103);
        EXPECT_EQ(ZURL_cfg_le_token(z.get(), "camada0102") != nullptr, k.leu_0102);
    }
}

TEST(Camadas, AnExtraNameAddsItsFirstTwentyCharactersBeforeTheSuffix) {
    const std::string extra = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
    grava("SRV0102.CFG", "endereco=base:1\n");
    // The file named with all 25 characters is never read, since only the first 20 go into the
    // name. That 20-character layer overrides the base one.
    grava("SRV0102" + extra.substr(0, 20) + ".CFG", "endereco=extra:2\n");
    grava("SRV0102" + extra + ".CFG", "endereco=inteiro:3\n");
    Contexto z = novo_contexto();
    ZURL_B_carrega_configs(z.get(), "SRV", ".CFG", 1, 2, 3, extra.c_str());
    EXPECT_STREQ(ZURL_le_endereco(z.get()), "extra:2");
}

TEST(Camadas, KeysOfAnEarlierLoadStayUnlessSetAgain) {
    grava("A.CFG", "endereco=a:1\nproxy=p:3\n");
    grava("B.CFG", "endereco=b:2\n");
    Contexto z = novo_contexto();
    // The second load overlays the first: endereco is replaced, while proxy from A.CFG survives.
    ZURL_carrega_uma_config(z.get(), "A.CFG");
    ZURL_carrega_uma_config(z.get(), "B.CFG");
    EXPECT_STREQ(ZURL_le_endereco(z.get()), "b:2");
    EXPECT_STREQ(ZURL_cfg_le_token(z.get(), "PROXY"), "p:3");
}

TEST(Timeouts, AreNormalisedByTheRules) {
    struct Caso {
        const char *cfg;
        int timeout, cnx;
    };
    // Rules shown by the cases. A time-out below 3 becomes 3. A connection time-out of 0, or one
    // not below the time-out, becomes one less than it, so 10 with 0 or with 15 gives 9. A
    // time-out of 3 with a connection time-out of 1 gives 2. An unreadable value leaves the
    // default.
    const Caso casos[] = {
        {"", 3, 2},                                // a new context performs with 3 and 2
        {"timeout=10\nconexao_timeout=0\n", 10, 9},
        {"timeout=10\nconexao_timeout=15\n", 10, 9},
        {"timeout=3\nconexao_timeout=1\n", 3, 2},
        {"timeout=2\n", 3, 2},
        {"timeout= 30xyz\nconexao_timeout=+7\n", 30, 7}, // blanks and a sign, digits up to another character
        {"timeout=abc\n", 3, 2},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.cfg);
        grava("T.CFG", std::string("endereco=h:1\n") + k.cfg);
        Contexto z = novo_contexto();
        // The empty case loads nothing, to show the values of a new context.
        if (*k.cfg != '\0') ZURL_carrega_uma_config(z.get(), "T.CFG");
        ZURL_guarda_url(z.get(), "http://h/");
        efet_url(z.get());  // applies the derived settings, as a request does
        EXPECT_EQ(ZURL_pega_timeout(z.get()), k.timeout);
        EXPECT_EQ(ZURL_timeout_em_segundos(z.get()), k.timeout);
        EXPECT_EQ(ZURL_pega_cnx_timeout(z.get()), k.cnx);
        EXPECT_EQ(ZURL_cnx_timeout_em_segundos(z.get()), k.cnx);
    }
}

// Trace: time-out 10 brings the connection time-out to 9. Then 15 is not below 10 and falls back
// to 9, and 4 is kept. Time-out 1 is raised to 3; the kept 4 is then not below it and becomes 2.
TEST(Timeouts, SettersNormaliseBoth) {
    Contexto z = novo_contexto();
    ZURL_muda_timeout(z.get(), 10);
    EXPECT_EQ(ZURL_pega_cnx_timeout(z.get()), 9);
    ZURL_muda_cnx_timeout(z.get(), 15);
    EXPECT_EQ(ZURL_pega_cnx_timeout(z.get()), 9);
    ZURL_muda_cnx_timeout(z.get(), 4);
    EXPECT_EQ(ZURL_pega_cnx_timeout(z.get()), 4);
    ZURL_muda_timeout(z.get(), 1);
    EXPECT_EQ(ZURL_pega_timeout(z.get()), 3);
    EXPECT_EQ(ZURL_pega_cnx_timeout(z.get()), 2);
}

// A plain key replaces the value, so opcoes=7 drops the caller's 8. An _or key sets bits (8 or 3
// gives 11). An _and key clears the bits it names, after the or: 6 or 256 is 262, and clearing 2
// gives 260. Flags with 128 switch the command to PATCH, while 32 or 0 leave POST.
TEST(Chaves, FlagsAndOptionsCombineInOrder) {
    struct Caso {
        const char *cfg;
        unsigned opcoes, flags, depurando;
        int comando;
    };
    // The context starts with log options 8 and command 1 set by the caller.
    const Caso casos[] = {
        {"flags=160\n", 8, 160, 0, ZURL_CMD_PATCH},
        {"flags=32\n", 8, 32, 0, ZURL_CMD_POST},
        {"flags=0\n", 8, 0, 0, ZURL_CMD_POST},
        {"opcoes=7\nopcoes_and=4\n", 3, 0, 0, ZURL_CMD_POST},
        {"opcoes_or=3\n", 11, 0, 0, ZURL_CMD_POST},
        {"opcoes_and=8\nopcoes_or=8\n", 0, 0, 0, ZURL_CMD_POST}, // "or" comes before "and"
        {"flags=6\nflags_or=256\nflags_and=2\n", 8, 260, 0, ZURL_CMD_POST},
        {"depurando=5\ndepurando_or=2\ndepurando_and=4\n", 8, 0, 3, ZURL_CMD_POST},
        {"FLAGS=128\n", 8, 128, 0, ZURL_CMD_PATCH},  // keys without regard to case
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.cfg);
        grava("F.CFG", k.cfg);
        Contexto z = novo_contexto();
        ZURL_muda_opcoes_de_log(z.get(), 8);
        ZURL_guarda_comando_http(z.get(), ZURL_CMD_POST);
        ZURL_carrega_uma_config(z.get(), "F.CFG");
        EXPECT_EQ(ZURL_opcoes_de_log(z.get()), k.opcoes);
        EXPECT_EQ(ZURL_pega_opcoes_de_log(z.get()), k.opcoes);
        EXPECT_EQ(ZURL_flags_gerais(z.get()), k.flags);
        EXPECT_EQ(ZURL_flags_depuracao(z.get()), k.depurando);
        EXPECT_EQ(ZURL_pega_comando_http(z.get()), k.comando);
        // Session dropping follows flags bit value 4; 260 from the flags=6 case includes it.
        EXPECT_EQ(ZURL_descartando_sessao_SaaS(z.get()), (k.flags & 4) != 0 ? 1 : 0);
    }
}

// A path key loses its leading slashes. path_forcado replaces it and marks it as forced. A later
// load without either clears the path.
TEST(Caminho, ForcedOrPlainWithoutLeadingSlashesAndLostOnALoadWithoutIt) {
    grava("P.CFG", "endereco=h:1\npath=//svc/x\n");
    grava("PF.CFG", "endereco=h:1\npath=nao\npath_forcado=/forcado\n");
    grava("SEM.CFG", "endereco=h:1\n");
    Contexto z = novo_contexto();
    ZURL_carrega_uma_config(z.get(), "P.CFG");
    EXPECT_STREQ(ZURL_pega_path(z.get()), "svc/x");
    EXPECT_EQ(ZURL_usando_path_forcado(z.get()), 0);
    ZURL_carrega_uma_config(z.get(), "PF.CFG");
    EXPECT_STREQ(ZURL_pega_path(z.get()), "forcado");
    EXPECT_EQ(ZURL_usando_path_forcado(z.get()), 1);

    Contexto y = novo_contexto();
    ZURL_guarda_path(y.get(), "///dado");
    EXPECT_STREQ(ZURL_pega_path(y.get()), "dado");
    ZURL_carrega_uma_config(y.get(), "SEM.CFG");
    EXPECT_STREQ(ZURL_pega_path(y.get()), "");
    // Once a default URL is stored, pega_path reports that URL, and storing a null path does not
    // change it.
    ZURL_guarda_default_url(y.get(), "http://outro/x");
    EXPECT_STREQ(ZURL_pega_path(y.get()), "http://outro/x");
    ZURL_guarda_path(y.get(), nullptr);
    EXPECT_STREQ(ZURL_pega_path(y.get()), "http://outro/x");
}

TEST(Endereco, DefaultOnlyWithOptionBitOne) {
    grava("SRV0000.CFG", "path=svc\n");
    Contexto z = novo_contexto();
    ZURL_C_carrega_configs(z.get(), "SRV", ".CFG", 1, 1, 1, nullptr, 0);
    EXPECT_EQ(ZURL_le_endereco(z.get()), nullptr);
    Contexto y = novo_contexto();
    ZURL_C_carrega_configs(y.get(), "SRV", ".CFG", 1, 1, 1, nullptr, 2);
    EXPECT_STREQ(ZURL_le_endereco(y.get()), "127.0.0.1:9090");
}

// Precedence shown by the test: an active SaaS session's URL, then an explicit URL, then the
// default URL, then address plus path. The prefix comes out lowercase even for an uppercase
// scheme.
TEST(Url, EffectiveUrlFollowsSessionUrlDefaultUrlOrAddress) {
    grava("U.CFG", "endereco=10.0.0.1:81\npath=svc/x\nsaas_endereco=redir:8\nsaas_path=r/p.php\n");
    Contexto z = novo_contexto();
    int rc = -1;
    EXPECT_EQ(efet_url(z.get(), &rc), "");
    EXPECT_EQ(rc, ZURL_ERRO_SEM_URL);

    ZURL_carrega_uma_config(z.get(), "U.CFG");
    EXPECT_EQ(efet_url(z.get()), "http://10.0.0.1:81/svc/x");
    EXPECT_STREQ(ZURL_prefixo_protocolo(z.get()), "http:");
    ZURL_muda_ssl(z.get(), 1);
    EXPECT_EQ(ZURL_pega_modo_seguro(z.get()), 1u);
    EXPECT_EQ(efet_url(z.get()), "https://10.0.0.1:81/svc/x");
    ZURL_muda_ssl(z.get(), 0);

    ZURL_guarda_default_url(z.get(), "http://padrao/");
    EXPECT_EQ(efet_url(z.get()), "http://padrao/");
    ZURL_guarda_url(z.get(), "HTTPS://Maiusculo/y");
    EXPECT_EQ(efet_url(z.get()), "HTTPS://Maiusculo/y");
    EXPECT_STREQ(ZURL_prefixo_protocolo(z.get()), "https:");
    EXPECT_STREQ(ZURL_pega_url(z.get()), "HTTPS://Maiusculo/y");
    EXPECT_STREQ(ZURL_pega_default_url(z.get()), "http://padrao/");

    ZURL_SaaS_guarda_sessao(z.get(), "S1");
    EXPECT_EQ(ZURL_SaaS_sessao_ativa(z.get()), 1);
    EXPECT_EQ(efet_url(z.get()), "http://redir:8/r/p.php");
    ZURL_SaaS_guarda_sessao(z.get(), "");
    EXPECT_EQ(ZURL_SaaS_sessao_ativa(z.get()), 0);
}

// With a session and no saas_endereco, the built-in loopback redirector is used. saas_ssl=1
// switches its scheme to https.
TEST(Url, TheBuiltInRedirectorIsOnLoopback) {
    Contexto z = novo_contexto();
    ZURL_SaaS_guarda_sessao(z.get(), "S1");
    EXPECT_EQ(efet_url(z.get()), "http://127.0.0.1/halvern_saas/saas_redirect.php5");
    grava("S.CFG", "saas_ssl=1\n");
    ZURL_carrega_uma_config(z.get(), "S.CFG");
    EXPECT_EQ(efet_url(z.get()), "https://127.0.0.1/halvern_saas/saas_redirect.php5");
}

TEST(Log, ALoadWritesTheCallAndTheSettingsLine) {
    grava("SRV0102X.CFG", "endereco=h:9\nopcoes=1\npath_forcado=svc\ntimeout=13\nconexao_timeout=5\nssl=1\n");
    Contexto z = novo_contexto();
    // The first load passes a null extra name, which the log line leaves out. The second passes an
    // empty one, written as "".
    ZURL_C_carrega_configs(z.get(), "SRV", "X.CFG", 1, 2, 3, nullptr, 1);
    ZURL_C_carrega_configs(z.get(), "SRV", "X.CFG", 1, 2, 3, "", 1);
    grava("UM.CFG", "proxy=px:3128\nflags=32\ndepurando=1\n");
    ZURL_carrega_uma_config(z.get(), "UM.CFG");
    EXPECT_TRUE(httpc_teste::log_tem_linha("====CFG(\"SRV\",\"X.CFG\",1,2,3,1)."));
    EXPECT_TRUE(httpc_teste::log_tem_linha("====CFG(\"SRV\",\"X.CFG\",1,2,3,\"\",1)."));
    EXPECT_TRUE(httpc_teste::log_tem_linha("s1[h:9][(null)]+[svc]13s/5s;log=1;f=0;cmd=0;depu=0."));
    EXPECT_TRUE(httpc_teste::log_tem_linha("====CFG(\"UM.CFG\")."));
    // This line keeps the address, forced path and time-outs of the earlier loads and shows the
    // proxy, flags and debug value of UM.CFG.
    EXPECT_TRUE(httpc_teste::log_tem_linha("s1[h:9][px:3128]+[svc]13s/5s;log=1;f=32;cmd=1;depu=1."));
}

// Hands the variadic arguments on as a va_list.
int pela_lista(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = ZURL_log_lista_print(formato, args);
    va_end(args);
    return rc;
}

// Hands them on as a pointer to the va_list; va_end runs only after the call returns.
int pelo_ponteiro(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    const int rc = ZURL_log_p_lista_print(formato, &args);
    va_end(args);
    return rc;
}

TEST(Log, TheChannelWritesLinesAndDumpsOfCallers) {
    EXPECT_EQ(ZURL_log_print("linha %d de %s.", 1, "teste"), 0);
    EXPECT_EQ(pela_lista("lista %d.", 2), 0);
    EXPECT_EQ(pelo_ponteiro("ponteiro %s.", "tres"), 0);
    // The text dump keeps the readable text found in the log. The hex dump writes byte 0xFF as FF.
    EXPECT_EQ(ZURL_log_txt_dump("texto", "abc<def>", 8), 0);
    EXPECT_EQ(ZURL_log_dump("hexa", "\x01\x02\xFF", 3), 0);
    EXPECT_TRUE(httpc_teste::log_tem_linha("linha 1 de teste."));
    EXPECT_TRUE(httpc_teste::log_tem_linha("lista 2."));
    EXPECT_TRUE(httpc_teste::log_tem_linha("ponteiro tres."));
    const std::string log = httpc_teste::log_inteiro();
    EXPECT_NE(log.find("abc<def>"), std::string::npos);
    EXPECT_NE(log.find("hexa"), std::string::npos);
    EXPECT_NE(log.find("FF"), std::string::npos);
}

// Process-wide configuration from ZURL_inicializa reaches a context created with flags 0, but not
// one created with flags 1. The missing PAC file and DNS sharing are still logged.
TEST(Contexto, ProcessWideSettingsApplyUnlessFlagsBitZero) {
    grava("GLOBAL.CFG", "endereco=global:1\n");
    ASSERT_EQ(ZURL_inicializa(7, "GLOBAL.CFG", "NAO_EXISTE.PAC", nullptr), 0);
    Contexto z = novo_contexto(0);
    EXPECT_STREQ(ZURL_le_endereco(z.get()), "global:1");
    Contexto y = novo_contexto(1);
    EXPECT_EQ(ZURL_le_endereco(y.get()), nullptr);
    EXPECT_TRUE(httpc_teste::log_tem_linha("CFG:[GLOBAL.CFG]"));
    EXPECT_TRUE(httpc_teste::log_tem_linha("Lib.Cert.Local:[NAO_EXISTE.PAC]"));
    EXPECT_TRUE(httpc_teste::log_tem_linha("Compartilhamento de DNS criado."));
    ASSERT_EQ(ZURL_inicializa(0, nullptr, nullptr, nullptr), 0);
}

// ptr_destroi returns the pointer it was given and nulls what it points to. A second call on the
// nulled pointer returns null, and ZURL_destroi accepts null.
TEST(Contexto, PtrDestroiClearsThePointer) {
    ZURL *z = nullptr;
    ASSERT_EQ(ZURL_cria(&z, 1), 0);
    ZURL **p = &z;
    EXPECT_EQ(ZURL_ptr_destroi(p), p);
    EXPECT_EQ(z, nullptr);
    EXPECT_EQ(ZURL_ptr_destroi(p), nullptr);
    ZURL_destroi(nullptr);
}

}  // namespace
