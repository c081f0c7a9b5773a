// The controller's configuration, model table, adapter binding, information answers, session numbers, waits and
// the process's context before it is made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "sat_teste.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using sattest::Controlador;
using sattest::escreve_configuracao;
using sattest::linhas_do_log;

// A context of its own, initialised from the configuration written first.
struct Contexto {
  // Holds MRVSAT_p_inicializa's result; -1 until the constructor sets it.
  MRVSAT_contexto *c = nullptr;
  int resultado = -1;
  // A failed start is kept in resultado rather than asserted, so tests can check its code.
  Contexto() {
    EXPECT_EQ(MRVSAT_p_cria(&c), 0);
    resultado = MRVSAT_p_inicializa(c);
  }
  // The context is finalised and destroyed even when it never started.
  ~Contexto() {
    MRVSAT_p_finaliza(c);
    MRVSAT_p_ptr_destroi(&c);
  }
  // Returns the text of information type tipo. rc, when given, receives MRVSAT_p_le_info's result.
  std::string info(int tipo, int *rc = nullptr) {
    STRDINAM *r = nullptr;
    const int x = MRVSAT_p_le_info(c, &r, tipo);
    if (rc != nullptr) *rc = x;
    return sattest::texto(r);
  }
};

// The model is looked up in the table ignoring case. An unknown name, a space for the underscore
// or an empty name fails with 25206, and the context still reports the name as written.
TEST(Configuracao, ModeloPelaTabelaSemDiferencaDeCaixa) {
  const struct {
    const char *configurado;
    int resultado;
    const char *modelo;
  } casos[] = {
      {"tanca_mfe", 0, "TANCA_MFE"},   {"Sweda_Dual", 0, "SWEDA_DUAL"}, {"DIMEP", 0, "DIMEP"},
      {"Urano", 0, "URANO"},           {"XPTO", 25206, "XPTO"},         {"TANCA MFE", 25206, "TANCA MFE"},
      {"", 25206, ""},
  };
  for (const auto &caso : casos) {
    escreve_configuracao(caso.configurado);
    Contexto x;
    EXPECT_EQ(x.resultado, caso.resultado) << caso.configurado;
    EXPECT_STREQ(MRVSAT_p_pega_modelo_sat(x.c), caso.modelo) << caso.configurado;
  }
}

// No file, or only a comment, gives 25234. A missing model gives 25206 and a missing code 25205.
// Lower-case keys are accepted.
TEST(Configuracao, ArquivoIncompleto) {
  const struct {
    const char *arquivo;  // nullptr: no file
    int resultado;
  } casos[] = {
      {nullptr, 25234},
      {"# nothing but a comment\n", 25234},
      {"MODELO_SAT=TANCA_MFE\n", 25205},
      {"CODIGO_ATIVACAO=12345678\n", 25206},
      {"codigo_ativacao=12345678\nmodelo_sat=tanca\n", 0},
  };
  for (const auto &caso : casos) {
    // Without the removal, the previous case's file would be read by the "no file" case.
    std::remove("MRVSAT.CFG");
    if (caso.arquivo != nullptr) std::ofstream("MRVSAT.CFG") << caso.arquivo;
    Contexto x;
    EXPECT_EQ(x.resultado, caso.resultado) << (caso.arquivo ? caso.arquivo : "(none)");
  }
  // The failed-read line appears four times, once for each failing case.
  EXPECT_EQ(sattest::em_ordem({"[MRVSAT]MRVSAT_p_inicializa():VARIASLB=falha ler config"}).size(), 4u);
}

// Binding DIMEP2 logs the version, the adapter's start, the maker library's version and the
// adapter's capability flags, in this order.
TEST(Configuracao, LinhasDaLigacaoDoAdaptador) {
  escreve_configuracao("DIMEP2");
  Contexto x;
  ASSERT_EQ(x.resultado, 0);
  EXPECT_STREQ(MRVSAT_p_pega_versao_biblio_fabric(x.c), "SATSIM 01.00.00");
  const auto linhas = sattest::em_ordem(
      {"[MRVSAT]MRVSAT 1.15.0", "[MRVSAT]ZSAT_inicializa()=0.", "[MRVSAT]BiblioFabric:[SATSIM 01.00.00].",
       "[MRVSAT]Lib:tratando_xx98=1.", "[MRVSAT]Lib:recarga_proibida=0.", "[MRVSAT]Lib:recarga_ms_de_espera=0.",
       "[MRVSAT]Lib:cmd_estendido=0.", "[MRVSAT]Lib:cons_ult_s_fiscal=1."});
  EXPECT_EQ(linhas.size(), 8u);
}

// A model whose adapter file is not there fails at the first entry point, and leaves the context unbound.
TEST(Configuracao, AdaptadorAusente) {
  escreve_configuracao("KRYPTUS");
  Contexto x;
  EXPECT_EQ(x.resultado, 25204);
  STRDINAM *r = nullptr;
  // A context whose adapter failed to bind refuses commands with 25202 and leaves no answer.
  EXPECT_EQ(MRVSAT_p_processa_comando(x.c, "5", &r, nullptr), 25202);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(sattest::em_ordem({"[MRVSAT]ZSAT_inicializa():VARIASLB=25204.",
                               "[MRVSAT]inicializa_biblioteca():VARIASLB=25204."})
                .size(),
            2u);
}

// Information types 1, 2, 3, 4 and 7 for each model. An empty or absent answer takes the default,
// and type 1 falls back to the configured LAYOUTS "01.00".
TEST(Configuracao, InformacoesVaziasTomamOPadrao) {
  const struct {
    const char *modelo;
    const char *tipo1, *tipo2, *tipo3, *tipo4, *tipo7;
  } casos[] = {
      {"TANCA_MFE", "00.07|00.08", "1", "", "0", "1"},
      {"DIMEP", "01.00", "0", "", "0", "0"},   // no ZSAT_le_info: the configured LAYOUTS
      {"DARUMA", "01.00", "0", "", "0", "0"},  // every answer empty
      {"SWEDA", "01.00", "1", "SATSIM 01.00.00", "0", "0"},
      {"SIMULADO", "00.07|00.08", "1", "", "1", "1"},
  };
  for (const auto &caso : casos) {
    escreve_configuracao(caso.modelo, {{"LAYOUTS", "01.00"}});
    Contexto x;
    ASSERT_EQ(x.resultado, 0) << caso.modelo;
    int rc = -1;
    EXPECT_EQ(x.info(1, &rc), caso.tipo1) << caso.modelo;
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(x.info(2), caso.tipo2) << caso.modelo;
    EXPECT_EQ(x.info(3), caso.tipo3) << caso.modelo;
    EXPECT_EQ(x.info(4), caso.tipo4) << caso.modelo;
    EXPECT_EQ(x.info(7), caso.tipo7) << caso.modelo;
    // Type 4 and MRVSAT_p_pega_suporte_cmd_estendido agree.
    EXPECT_EQ(MRVSAT_p_pega_suporte_cmd_estendido(x.c), std::atoi(caso.tipo4)) << caso.modelo;
  }
}

// The file holds the last number given. 5 yields 6, and 999999 wraps to 1. A 0 or a missing file
// yields some number in 1..999999. The file then holds the number given, and the next call gives
// one more, or 1 after 999999.
TEST(Configuracao, NumerosDeSessao) {
  const struct {
    const char *arquivo;
    int proximo;
  } casos[] = {{"nSessao=999999\n", 1}, {"nSessao=5\n", 6}, {"nSessao=0\n", -1}, {nullptr, -1}};
  for (const auto &caso : casos) {
    // The counter lives as long as the process: each case runs in a child of its own.
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      std::remove("SAT_SESSAO.CFG");
      if (caso.arquivo != nullptr) std::ofstream("SAT_SESSAO.CFG") << caso.arquivo;
      const int n = MRVSAT_pega_nSessao();
      const bool ok = (caso.proximo > 0 ? n == caso.proximo : n >= 1 && n <= 999999) &&
                      pvtest::conteudo("SAT_SESSAO.CFG") == "nSessao=" + std::to_string(n) + "\n" &&
                      MRVSAT_pega_nSessao() == (n == 999999 ? 1 : n + 1);
      // _Exit ends the child without running the test framework's teardown. The exit status
      // carries the result to the parent.
      std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(filho, &status, 0), filho);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (caso.arquivo ? caso.arquivo : "(none)");
  }
}

// Before MRVSAT_inicializa every process-level call answers 25202 with no answer, and the getters
// return empty texts. Only the version text is there.
TEST(Configuracao, ProcessoSemContexto) {
  STRDINAM *r = nullptr;
  EXPECT_EQ(MRVSAT_processa_comando("5", &r, nullptr), 25202);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(MRVSAT_x_ConsultarSAT(&r, nullptr, 1), 25202);
  EXPECT_EQ(MRVSAT_x_EnviarDadosVenda(&r, nullptr, 1, "<CFe/>"), 25202);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(MRVSAT_guarda_signAC("x"), 25202);
  EXPECT_STREQ(MRVSAT_pega_signAC(), "");
  EXPECT_STREQ(MRVSAT_pega_modelo_sat(), "");
  EXPECT_EQ(MRVSAT_le_e_monta_status_operacional(nullptr), 25202);
  EXPECT_EQ(MRVSAT_monta_xml_config(nullptr), 25202);
  EXPECT_EQ(MRVSAT_finaliza(), 25202);
  EXPECT_STREQ(MRVSAT_versao_da_biblioteca(), "MRVSAT 1.15.0");
  EXPECT_STREQ(MRVSAT_texto_id_versao, "MRVSAT 1.15.0");
}

// After a failed start the context stays without an adapter until the next MRVSAT_inicializa.
TEST(Configuracao, DepoisDeFalharAte) {
  escreve_configuracao("XPTO");
  // The failed start still records the configured model's name.
  EXPECT_EQ(MRVSAT_inicializa(), 25206);
  EXPECT_STREQ(MRVSAT_pega_modelo_sat(), "XPTO");
  EXPECT_EQ(MRVSAT_processa_comando("5", nullptr, nullptr), 25202);
  escreve_configuracao("TANCA");
  sattest::Simulador::de("libsat.so").reinicia();
  // With a known model, the same process starts and takes commands.
  EXPECT_EQ(MRVSAT_inicializa(), 0);
  EXPECT_EQ(MRVSAT_processa_comando("5", nullptr, nullptr), 0);
  EXPECT_EQ(MRVSAT_finaliza(), 0);
}

// The file held the code in plain text. After the change it holds only the scrambled key, keeps
// MODELO_SAT, and contains neither the old nor the new code as text.
TEST(Configuracao, NovoCodigoSoEmbaralhadoNoArquivo) {
  std::ofstream("MRVSAT.CFG") << "CODIGO_ATIVACAO=12345678\nMODELO_SAT=TANCA\n";
  EXPECT_EQ(MRVSAT_altera_codigo_ativacao("s3nh@Nova"), 0);
  const std::string arquivo = pvtest::conteudo("MRVSAT.CFG");
  EXPECT_THAT(arquivo, HasSubstr("CODIGO_ATIVACAO_cript="));
  EXPECT_THAT(arquivo, HasSubstr("MODELO_SAT=TANCA"));
  EXPECT_THAT(arquivo, Not(HasSubstr("12345678")));
  EXPECT_THAT(arquivo, Not(HasSubstr("s3nh@Nova")));
  ZDIC *d = ZDIC_constroi();
  ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
  ZDIC_le_de_arquivo(d, "MRVSAT.CFG");
  EXPECT_STREQ(ZDIC_cript_recupera(d, "CODIGO_ATIVACAO"), "s3nh@Nova");
  ZDIC_destroi(d);
  EXPECT_TRUE(sattest::tem_linha("[MRVSAT]Cod.ativacao alterado em \"MRVSAT.CFG\"."));
  // A null new code is refused with 25230.
  EXPECT_EQ(MRVSAT_altera_codigo_ativacao(nullptr), 25230);
}

// A negative argument only reads the value, and any other value sets it and returns the previous
// one. Log level: -1 reads 3, 0 sets 0 and returns 3, and -5 then reads 0. Options follow the same
// rule. An eight-digit code passes the check and seven digits give 25231. A 400-character signAC
// is stored as its first 349.
TEST(Configuracao, NivelDeLogEOpcoes) {
  escreve_configuracao("TANCA", {{"NIVEL_LOG", "3"}, {"OPCOES", "6"}});
  Contexto x;
  EXPECT_EQ(MRVSAT_p_muda_nivel_log(x.c, -1), 3);
  EXPECT_EQ(MRVSAT_p_muda_nivel_log(x.c, 0), 3);
  EXPECT_EQ(MRVSAT_p_muda_nivel_log(x.c, -5), 0);
  EXPECT_EQ(MRVSAT_p_muda_opcoes(x.c, -1), 6);
  EXPECT_EQ(MRVSAT_p_muda_opcoes(x.c, 8), 6);
  EXPECT_EQ(MRVSAT_p_muda_opcoes(x.c, -1), 8);
  EXPECT_EQ(MRVSAT_p_valida_codigo_de_ativacao(x.c, "12345678"), 0);
  EXPECT_EQ(MRVSAT_p_valida_codigo_de_ativacao(x.c, "1234567"), 25231);
  EXPECT_EQ(MRVSAT_p_guarda_signAC(x.c, std::string(400, 'S').c_str()), 0);
  EXPECT_EQ(std::string(MRVSAT_p_pega_signAC(x.c)), std::string(349, 'S'));
}

TEST(Configuracao, ElementoDeConfiguracaoNoEscritor) {
  escreve_configuracao("SIMULADO");
  ASSERT_EQ(MRVSAT_inicializa(), 0);
  ZXML doc = nullptr;
  ASSERT_EQ(ZXML_cria_escritor(&doc, "pdv"), 0);
  // The configuration element goes inside the writer's open root, so the writer must exist before
  // it and be closed after.
  EXPECT_EQ(MRVSAT_monta_xml_config(&doc), 0);
  ASSERT_EQ(ZXML_fecha_escritor(&doc), 0);
  char *texto = nullptr;
  ASSERT_EQ(ZXML_grava_opc_xml_em_string(&doc, &texto, 1), 0);
  EXPECT_STREQ(texto,
               "<pdv><MRVSAT_CONFIG><MODELO>SIMULADO</MODELO><BIBLIO/><ESTEND>1</ESTEND></MRVSAT_CONFIG></pdv>\n");
  ZXML_descarta(&doc);
  MRVSAT_finaliza();
}

}  // namespace
