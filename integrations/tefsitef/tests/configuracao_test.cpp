// Configuring CliSiTef: the plain call, the additional-parameter text (version entry, CONFIGnn values, the
// extra text), the loop entry of its result, the inactive mode and the log lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tef_teste.h"

namespace {

using ::testing::ElementsAre;

// Checks the configure calls against a scripted CliSiTef: the plain call, the bracketed text with
// the CONFIGnn values and the extra text sent by the extended call, the result carried into the
// dialogue loop, the log lines, and the inactive mode. Each test sets the saved parameters or the
// mode flags, runs the call through teftest::Info, then reads back the simulator's journal,
// counters or captured parameter text.
TEST(Configura, ChamadaSimplesComServidorECodigos) {
    ZCLISTF_salva_parametros("10.0.0.5-com-um-nome-longo", "pdv", 4096, "0000000123", "SW000001", 7);
    teftest::Info info;
    // The journal shows the code "0000000123" cut to its first eight characters and a last
    // argument of 0 although 7 was saved, while the long server name passes whole.
    EXPECT_EQ(ZCLISTF_configura(info.get()), 0);
    EXPECT_THAT(teftest::diario(),
                ElementsAre("ConfiguraIntSiTefInterativo(\"10.0.0.5-com-um-nome-longo\",\"00000001\",\"SW000001\","
                            "0)=0"));
    EXPECT_EQ(CLISIM_configurada(), 1);
}

TEST(Configura, TextoDosParametrosAdicionais) {
    const struct {
        std::map<std::string, std::string> arquivo;  // empty: no file
        int flags, c1, c2;
        const char *extra;
        const char *esperado;
    } casos[] = {
        {{}, 3, 'A', '7', "X", "[VersaoAutomacaoCielo=MORVATH A7];X"},
        {{{"CONFIG00", "a"}, {"CONFIG05", "b"}}, 1, -1, -1, nullptr, "[MORVATH 00];a;b"},
        {{{"config10", "dez"}, {"CONFIG02", "dois"}, {"CONFIG20", "fora"}, {"OUTRA", "x"}}, 1, '1', '2', "fim",
         "[MORVATH 12];dois;dez;fim"},
        {{{"OUTRA", "x"}}, 1, -1, -1, "", "[MORVATH 00]"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado);
        // Each case starts without a file, so no case sees the values of the one before.
        std::remove("ZCLISTF0.CFG");
        if (!c.arquivo.empty()) teftest::grava_configuracao(c.arquivo, false);
        ZCLISTF_salva_modo_config(c.flags, c.c1, c.c2);
        teftest::Info info;
        EXPECT_EQ(ZCLISTF_configura_ex(info.get(), c.extra), 0);
        EXPECT_STREQ(CLISIM_parametros_configuracao(), c.esperado);
        // The mode flags go back to zero so the next case starts from them.
        ZCLISTF_salva_modo_config(0, '0', '0');
    }
    EXPECT_EQ(CLISIM_chamadas("ConfiguraIntSiTefInterativoEx"), 4);
}

TEST(Configura, ResultadoPassaPelaEntradaDoLaco) {
    const CLISIM_PASSO passos[] = {teftest::passo(21, 2, 1, 1, "1:Sim;2:Nao")};
    // A start result of ZCLISTF_CONTINUA goes into the loop, which hands command 21 and its
    // options to the caller. After "1" is answered the dialogue ends with 0, and a result of -5
    // comes back unchanged.
    CLISIM_roteiro("ConfiguraIntSiTefInterativo", ZCLISTF_CONTINUA, passos, 1, 0);
    teftest::Info info;
    EXPECT_EQ(ZCLISTF_configura(info.get()), ZCLISTF_CONTINUA);
    EXPECT_EQ(info->comando, 21);
    EXPECT_STREQ(info->buffer.texto, "1:Sim;2:Nao");
    std::strcpy(info->buffer.texto, "1");
    EXPECT_EQ(ZCLISTF_continua_funcao(info.get(), 0), 0);
    CLISIM_resultado("ConfiguraIntSiTefInterativo", -5);
    EXPECT_EQ(ZCLISTF_configura(info.get()), -5);
}

TEST(Configura, LinhasDoLog) {
    teftest::grava_configuracao({{"CONFIG00", "a"}}, false);
    ZCLISTF_log_muda_opcoes(ZCLISTF_LOG_OPERACOES);
    ZCLISTF_salva_parametros("10.0.0.5", "pdv", 4096, "00000001", "SW000001", 0);
    teftest::Info info;
    ZCLISTF_configura(info.get());
    ZCLISTF_salva_modo_config(1, -1, -1);
    ZCLISTF_configura_ex(info.get(), "x=1");
    // The salva_parametros line joins host and port as "pdv:4096", and only the extended call logs
    // the additional text, here CONFIG00's value followed by "x=1".
    EXPECT_THAT(teftest::linhas_do_log(),
                ElementsAre("ZCLISTF 1.10.2", "salva_parametros(\"10.0.0.5\",\"pdv:4096\",\"00000001\",\"SW000001\",0)",
                            "ConfiguraIntSiTefInterativo(10.0.0.5,00000001,SW000001,)...",
                            "ConfiguraIntSiTefInterativo()=0.",
                            "ConfiguraIntSiTefInterativoEx(10.0.0.5,00000001,SW000001,)...",
                            "Param.Adicionais=[MORVATH 00];a;x=1", "ConfiguraIntSiTefInterativoEx()=0."));
}

TEST(Configura, ModoInativoNaoChamaNada) {
    // Mode 0 makes both calls return ZCLISTF_INATIVO before anything reaches the simulator, so its
    // journal stays empty.
    ZCLISTF_muda_modo(0);
    teftest::Info info;
    EXPECT_EQ(ZCLISTF_configura(info.get()), ZCLISTF_INATIVO);
    ZCLISTF_salva_modo_config(1, -1, -1);
    EXPECT_EQ(ZCLISTF_configura_ex(info.get(), "X"), ZCLISTF_INATIVO);
    EXPECT_STREQ(CLISIM_diario(), "");
}

}  // namespace
