// The Sweda driver's executors against the simulated printer: the error texts and state reports as result codes,
// the X reading the printer demands, the status waits, execution under the printer's command sequence, the wait
// while the slip is busy, and the replay.
#include "swedaser_teste.h"

namespace swedasertest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Every error text of the printer's table gives its code (and 177 in ECFSW_ultima_falha); one it does not hold
// gives 1177.
TEST_F(Sweda, MapsEveryErrorText) {
  const int codigos[] = {1, 16, 16, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 11, 11, 1, 24, 15, 1,
                         22, 47, 47, 0, 18, 18, 1, 14, 14, 29, 14, 1, 1, 1, 22, 13, 1, 1, 2, 1, 2};
  ECFSW_ultima_falha = 0;
  for (int linha = 1; linha <= 42; ++linha) {
    if (codigos[linha - 1] == 47) continue;  // an X reading first: below
    falha(TipoFalha::erro, "21", linha);
    EXPECT_EQ(ECFSW_exec(21), codigos[linha - 1]) << linha;
    EXPECT_EQ(ECFSW_ultima_falha, 177) << linha;
  }
  falha(TipoFalha::erro, "21", 99);
  EXPECT_EQ(ECFSW_exec(21), 1177);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("{E-DESCONHECIDO}"));
}

TEST_F(Sweda, TurnsStateReportsIntoCodes) {
  struct Caso {
    int relatorio;   // AUT SLIP Stat
    int resultado;
    bool aceita;
  } casos[] = {{110, 11, true}, {550, 11, true}, {151, 11, true}, {2, 37, false}, {5, 11, false},
               {56, 22, false}, {100, 12, false}, {200, 37, false}, {500, 22, false}, {330, 0, true}};
  for (const Caso &c : casos) {
    ASSERT_EQ(ECFSW_exec(21), 0);
    falha(TipoFalha::erro, "21", 1000 + c.relatorio);
    EXPECT_EQ(ECFSW_exec(21), c.resultado) << c.relatorio;
    EXPECT_EQ(ECFIF_tam_retorno, c.aceita ? 5 : 0) << c.relatorio;
  }
}

// "E-EFETUAR LEIT X": the X reading "N", ten seconds, the command again; for command 01 the answer is 11.
TEST_F(Sweda, RunsTheXReadingThePrinterDemands) {
  pronto("1.15", 'J');
  ASSERT_EQ(sim().controle("leitura_x_pendente 1"), "ok");
  const int antes = relogio_->passados();
  EXPECT_EQ(ECFSW_exec(21), 0);
  EXPECT_THAT(sim().diario(), ElementsAre("21()=-E-EFETUAR LEIT X", "13(N)=0", "21()=0"));
  EXPECT_GE(relogio_->passados() - antes, 10);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("LX auto(cmd=21)"));
  ASSERT_EQ(app_->envelopes().size(), 2u) << "the reading inside the command's envelope";
  EXPECT_NE(app_->envelopes()[0].operacao, app_->envelopes()[1].operacao);
  sim().limpa_registros();
  ASSERT_EQ(sim().controle("leitura_x_pendente 1"), "ok");
  EXPECT_EQ(ECFSW_exec_argum(1, "X"), 11);
  EXPECT_THAT(comandos(), ElementsAre("01"));
  // An X reading that fails ends the command with its code.
  sim().limpa_registros();
  falha(TipoFalha::erro, "13", 26);
  EXPECT_EQ(ECFSW_exec(21), 18);
  EXPECT_THAT(comandos(), ElementsAre("21", "13"));
}

TEST_F(Sweda, OldFamiliesReadXWithoutArgument) {
  pronto("0.3", 'C');
  ASSERT_EQ(sim().controle("leitura_x_pendente 1"), "ok");
  EXPECT_EQ(ECFSW_exec(21), 0);
  EXPECT_THAT(sim().diario(), ElementsAre("21()=-E-EFETUAR LEIT X", "13()=0", "21()=0"));
}

// The waits poll the status or the state and put the command's answer back.
TEST_F(Sweda, WaitsByModeAndKeepsTheCommandsAnswer) {
  pronto();
  struct Caso {
    int modo;
    std::vector<std::string> esperados;
  } casos[] = {
      {0, {"27"}},
      {1, {"27", "23"}},
      {2, {"27", "28"}},
      {3, {"27", "23"}},
      {4, {"27", "28"}},
      {5, {"27", "28"}},
      {6, {"27", "28"}},
      {8, {"27", "23"}},
      {9, {"27"}},
  };
  for (const Caso &c : casos) {
    sim().limpa_registros();
    ECFSW_timeout = 7;
    ASSERT_EQ(ECFSW_exec_espera1(27, "1", c.modo), 0) << c.modo;
    EXPECT_EQ(comandos(), c.esperados) << c.modo;
    EXPECT_EQ(ECFIF_tam_retorno, 126) << c.modo;
    EXPECT_EQ(ECFIF_retornado[123], 'J') << c.modo;
    EXPECT_EQ(ECFSW_timeout, 7) << c.modo;
  }
  sim().limpa_registros();
  ASSERT_EQ(ECFSW_exec_espera1(27, "1", 7), 0);
  EXPECT_EQ(comandos().size(), 21u);
  // Mode 5 polls until no document is open, two seconds apart.
  com_estado([](simecf::Estado &e) { e.ecf.documento = SIMECF_DOC_CUPOM; });
  int polls = 0;
  ao_esperar_ = [&] {
    if (++polls == 30) com_estado([](simecf::Estado &e) { e.ecf.documento = SIMECF_DOC_NENHUM; });
  };
  sim().limpa_registros();
  ASSERT_EQ(ECFSW_exec_espera2(27, "1", 5, 1), 0);
  EXPECT_GT(comandos().size(), 2u);
  EXPECT_EQ(ECFIF_retornado[123], 'J');
}

// Under sequence control a lost answer is looked up in the printer's command sequence.
TEST_F(Sweda, ChecksTimeOutsAgainstTheCommandSequence) {
  pronto();
  struct Caso {
    TipoFalha tipo;
    int repete;
    int salto;        // extra commands the printer counts meanwhile
    int resultado;
    int vezes_21;     // frames of 21 the printer saw
  } casos[] = {
      {TipoFalha::sem_resposta, 0, 0, 0, 1},   // moved by one: done
      {TipoFalha::silencio, 0, 0, 37, 1},      // not moved: not done
      {TipoFalha::silencio, 1, 0, 0, 2},       // not moved, repeated
      {TipoFalha::sem_resposta, 1, 1, 37, 1},  // moved by two
  };
  for (const Caso &c : casos) {
    sim().limpa_registros();
    falha(c.tipo, "21");
    // The printer counts one more command of its own once it took the 21.
    bool saltou = c.salto == 0;
    ao_esperar_ = [&] {
      if (saltou) return;
      const auto d = sim().diario();
      if (d.empty() || d.back().compare(0, 3, "21(") != 0) return;
      saltou = true;
      sim().controle("avanca_sequencia");
    };
    EXPECT_EQ(ECFSW_exec_validando(21, nullptr, 0, c.repete), c.resultado) << static_cast<int>(c.tipo) << c.repete;
    int vezes = 0;
    for (const std::string &n : comandos()) vezes += n == "21";
    EXPECT_EQ(vezes, c.vezes_21) << static_cast<int>(c.tipo) << c.repete;
    ao_esperar_ = nullptr;
  }
}

TEST_F(Sweda, FailsTheSequenceReadWhenNoStatusCarriesIt) {
  pronto();
  falha(TipoFalha::erro, "23", 1330, 0, 10);
  int seq = -1;
  EXPECT_EQ(ECFSW_protoc_pega_seq(&seq), 38);
  EXPECT_EQ(seq, -1);
  EXPECT_EQ(ECFSW_exec_validando(21, nullptr, 0, 1), 0) << "a fresh status carries it again";
  EXPECT_EQ(ECFSW_extrai_seq("0042"), 42);
}

TEST_F(Sweda, WaitsWhileTheSlipIsBusy) {
  pronto();
  falha(TipoFalha::erro, "23", 1500, 0, 3);
  EXPECT_EQ(ECFSW_espera_avulso(50), 0);
  EXPECT_EQ(comandos().size(), 4u);
  falha(TipoFalha::erro, "23", 1005);
  EXPECT_EQ(ECFSW_espera_avulso(50), 0) << "11 counts as done";
  falha(TipoFalha::erro, "23", 1500, 0, 1000);
  const int antes = relogio_->passados();
  EXPECT_EQ(ECFSW_espera_avulso(5), 22);
  EXPECT_GE(relogio_->passados() - antes, 5);
  sim().sem_falhas();
  falha(TipoFalha::erro, "23", 1);
  EXPECT_EQ(ECFSW_espera_avulso(5), 1);
}

TEST_F(Sweda, SleepsOnTheFakedClock) {
  const int antes = relogio_->passados();
  ECFSW_dorme(3);
  EXPECT_GE(relogio_->passados() - antes, 3);
  EXPECT_LE(relogio_->passados() - antes, 4);
  ECFSW_dorme_ms(0);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("retardo(3000ms)..."));
  EXPECT_EQ(ECFIF_envelope_suportado(), 1);
}

}  // namespace
}  // namespace swedasertest
