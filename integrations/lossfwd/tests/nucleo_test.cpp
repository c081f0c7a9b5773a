// The forwarder's core through its exports: the slot list of "ZPPERD00.CFG", the calling order, the dispatch to
// every back end whatever the others answer, the JSON objects taken on every path, and the log by option bits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "perdas_teste.h"
#include "pvarchivesel.h"
#include "pvtest_conteudo.h"
#include "pvtest_receptores.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// With nothing of the back ends configured each one fails its own way; the line that tells which one took the
// action, in the order of the log.
std::vector<int> tipos_chamados() {
    const struct {
        const char *marca;
        int tipo;
    } marcas[] = {{"trata_e_envia_acao(1)=5, falhou ao ler configuracao.", 1},
                  {"trata_e_envia_acao(2)=9, falhou ao ler configuracao.", 2},
                  {"ZINTELBRAS_AbrePdv():r=14", 3},
                  {"[ZTCASH] ztopcash_extraiu_caixa() ('NumPDV')=12", 4}};
    std::vector<int> tipos;
    for (const auto &l : perdas::log())
        for (const auto &m : marcas)
            if (l == m.marca) tipos.push_back(m.tipo);
    return tipos;
}

TEST(Nucleo, ListaDeIntegracoesDasChaves) {
    const struct {
        const char *arquivo;
        int inicia;
        std::vector<int> tipos;
        int resultado;  // of the action: the first type's own failure
    } casos[] = {
        {"TIPO01=2\nTIPO02=2\nTIPO03=x\nTIPO04=4\n", 0, {2, 4}, 9},
        {"TIPO01=04\n", 0, {4}, 30316},
        {"TIPO03 =  4  \n", 0, {4}, 30316},
        {"TIPO01=-1\nTIPO02=4x\nTIPO03=5\nTIPO04=0\n", 6, {}, 0},
        {"TIPO01=\nTIPO02=+3\n", 6, {}, 0},
        {"TIPO02=3\nTIPO04=1\n", 0, {3, 1}, 14},
        {"tipo01=1\nTipo02=2\nTIPO03=3\nTIPO04=4\n", 0, {1, 2, 3, 4}, 5},
        {"TIPO05=1\nTIPO1=2\n", 6, {}, 0},
        {"# TIPO01=1\n", 6, {}, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.arquivo);
        perdas::apaga_log();
        perdas::configura("ZPPERD00.CFG", std::string(c.arquivo) + "OPCOES_LOG=2\n");
        EXPECT_EQ(ZPPERDAS_inicia(), c.inicia);
        EXPECT_EQ(ZPPERDAS_salva_configuracao(""), static_cast<int>(c.tipos.size()));
        EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_CAIXA, perdas::cabecalho(), "{}"), c.resultado);
        EXPECT_EQ(tipos_chamados(), c.tipos);
        ZPPERDAS_termina();
    }
}

TEST(Nucleo, SemArquivoNenhumaIntegracao) {
    EXPECT_EQ(ZPPERDAS_inicia(), ZPPERDAS_SEM_INTEGRACAO);
    EXPECT_EQ(ZPPERDAS_salva_configuracao("|1.2.3.4|1|1.2.3.5|2"), 0);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_CAIXA, perdas::cabecalho(), "{}"), 0);
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    // No option bits were read: nothing was logged.
    struct stat st;
    EXPECT_NE(stat("LGPERDAS", &st), 0);
}

// Every absent object gives 9 and calls no back end; what was given is freed all the same (the sanitizer run
// shows a leak otherwise).
TEST(Nucleo, SemCabecalhoOuArgumento) {
    perdas::configura("ZPPERD00.CFG", "TIPO01=1\nOPCOES_LOG=3\n");
    perdas::configura("ZPPERD01.CFG", "endereco=127.0.40.1\nporta=9\n");
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    EXPECT_EQ(ZPPERDAS_trata_e_envia_acao(perdas::json(perdas::cabecalho()), 1, 0, nullptr), ZPPERDAS_SEM_JSON);
    EXPECT_EQ(ZPPERDAS_trata_e_envia_acao(nullptr, 1, 0, perdas::json("{\"ValorTotal\":1}")), ZPPERDAS_SEM_JSON);
    EXPECT_EQ(ZPPERDAS_trata_e_envia_acao(nullptr, 1, 0, nullptr), ZPPERDAS_SEM_JSON);
    // The same object as both is freed once.
    ZJSON *ambos = perdas::json(perdas::cabecalho());
    EXPECT_EQ(ZPPERDAS_trata_e_envia_acao(ambos, 5, 0, ambos), 0);
    EXPECT_THAT(perdas::log_com("trata_e_envia()="),
                ElementsAre("trata_e_envia()=9.", "trata_e_envia()=9.", "trata_e_envia()=9.", "trata_e_envia()=0."));
    EXPECT_THAT(perdas::log_com("trata_e_envia_acao(1)..."), ElementsAre("trata_e_envia_acao(1)..."));
}

TEST(Nucleo, FalhaDeUmaIntegracaoNaoImpedeAsOutras) {
    pvtest::ReceptorUdp udp("127.0.40.2");
    perdas::configura("ZPPERD00.CFG", "TIPO01=3\nTIPO02=1\n");
    perdas::configura("ZPPERD01.CFG", "endereco=127.0.40.2\nporta=" + std::to_string(udp.porta()) + "\n");
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    // The Intelbras link was never configured: 14, and the UDP record still goes out.
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_GAVETA, perdas::cabecalho(), "{}", 1), 14);
    const auto datagramas = udp.datagramas();
    ASSERT_EQ(datagramas.size(), 1u);
    EXPECT_EQ(datagramas[0].substr(0, 12), "000012005001");
}

// An action before ZPPERDAS_inicia (or after ZPPERDAS_termina) reads "ZPPERD00.CFG" itself, without the start's
// preparation of each slot: the TopCash binding is then made by the action's own attempts.
TEST(Nucleo, AcaoSemIniciaLeAConfiguracao) {
    perdas::configura("ZPPERD00.CFG", "TIPO01=4\nOPCOES_LOG=1\n");
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_LIBERAR_PGTO, "{\"NumPDV\":3}", "{}"), 30316);
    EXPECT_THAT(perdas::log_com("carreg"),
                ElementsAre("[ZTCASH] ZTOPCASH_carrega():r=0",
                            "[ZTCASH] ZTOPCASH_trata_e_envia_acao() (carregou biblioteca)"));
    EXPECT_THAT(perdas::log_com("esta_pronta()="),
                ::testing::Contains("[ZTCASH] ZTOPCASH_trata_e_envia_acao() ZTOPCASH_esta_pronta()=30310"));
    EXPECT_THAT(perdas::log_com("inicia()"), IsEmpty());
}

TEST(Nucleo, LogDoNucleoComOBit0) {
    perdas::configura("ZPPERD00.CFG", "TIPO01=1\nOPCOES_LOG=1\n");
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_ABERT_CAIXA, "{\"NumPDV\":12,\"Pares\":[1,2]}", "{}"), 5);
    EXPECT_EQ(perdas::acao(31, "{}", "{}"), 5);
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    // After the end an action reads the file again; without it, the failed read is logged.
    ASSERT_EQ(remove("ZPPERD00.CFG"), 0);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_NENHUMA, "{}", "{}"), 0);
    EXPECT_THAT(perdas::log(),
                ElementsAre("inicia()=0.", "trata_e_envia_acao(\"ZPPERDAS_ACAO_ABERT_CAIXA\")",
                            "cabe\xE7" "alho:\n{\n\t \"NumPDV\": 12\n\t,\"Pares\": [\n\t\t 1\n\t\t,2\n\t\t]\n\t}",
                            "argumento:\n{}", "trata_e_envia()=5.", "trata_e_envia_acao(31)", "cabe\xE7" "alho:\n{}",
                            "argumento:\n{}", "trata_e_envia()=5.", "ZPPERDAS_termina().",
                            "trata_e_envia_acao(\"ZPPERDAS_ACAO_NENHUMA\")", "cabe\xE7" "alho:\n{}", "argumento:\n{}",
                            "trata_e_envia()=6, falhou ao ler configuracao.", "trata_e_envia()=0."));
}

// The header line of the channel's file carries its descriptor: appended, closed after each record, dated;
// 6 days kept, the 5 before them deleted.
TEST(Nucleo, CanalDeLogEOsBitsDasIntegracoes) {
    perdas::configura("ZPPERD00.CFG", "TIPO01=1\nTIPO02=4\nOPCOES_LOG=2\n");
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    EXPECT_EQ(perdas::acao(ZPPERDAS_ACAO_TIPO_CAIXA, "{}", "{}"), 5);
    const auto log = perdas::log();
    EXPECT_THAT(log, ::testing::Contains("trata_e_envia_acao(1)=5, falhou ao ler configuracao."));
    EXPECT_THAT(log, ::testing::Contains("[ZTCASH] ZTOPCASH_carrega():r=0"));
    EXPECT_THAT(perdas::log_com("trata_e_envia()"), IsEmpty());
    const auto arquivos = perdas::arquivos_de_log();
    ASSERT_EQ(arquivos.size(), 1u);
    EXPECT_EQ(arquivos[0].size(), std::string("LGPERDAS/20261213.ZL1").size());
    EXPECT_EQ(perdas::texto_do_log().substr(0, 38), "~$|ZPPERDAS|66|0|13|0|307200|26|6|5|\r\n");
}

// With no option bit only TopCash writes, and the end uninstalls the channel.
TEST(Nucleo, TopCashLogaSemBits) {
    perdas::configura("ZPPERD00.CFG", "TIPO01=4\nTIPO02=1\n");
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    EXPECT_EQ(ZPPERDAS_termina(), 0);
    // The library was never loaded: its finalisation's fetch fails (1) and the release still ends well.
    EXPECT_THAT(perdas::log(), ElementsAre("[ZTCASH] ZTOPCASH_carrega():r=0", "[ZTCASH] ztopcash_finalizacao():r=1",
                                           "[ZTCASH] ZTOPCASH_libera():r=0"));
    EXPECT_NE(perdas::texto_do_log().find(" ZPPERDAS desinstalado["), std::string::npos);
}

TEST(Nucleo, ArquivaOsArquivosDoCanal) {
    perdas::configura("ZPPERD00.CFG", "TIPO01=1\nOPCOES_LOG=1\n");
    ASSERT_EQ(ZPPERDAS_inicia(), 0);
    ZZIP_SESSAO *sessao = nullptr;
    ASSERT_EQ(ZZIPx_sessao_inicia(&sessao), 0);
    ASSERT_EQ(ZZIPx_configura(&sessao, "", nullptr, nullptr, ZZIP_OPC_EXIGE_ARQUIVO), 0);
    EXPECT_EQ(ZPPERDAS_log_zipa(&sessao), 0);
    ASSERT_EQ(ZZIPx_fecha_zip(&sessao), 0);
    ZZIPx_sessao_encerra(&sessao);
    ASSERT_EQ(ZZIPx_unzip_arq("zzip.gz", "x", 0, nullptr, nullptr), 0);
    std::string extraido;
    if (DIR *d = opendir("x/ZPPERDAS")) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') extraido += pvtest::conteudo(std::string("x/ZPPERDAS/") + e->d_name);
        closedir(d);
    }
    EXPECT_NE(extraido.find(" inicia()=0.\r\n"), std::string::npos) << extraido;
}

}  // namespace
