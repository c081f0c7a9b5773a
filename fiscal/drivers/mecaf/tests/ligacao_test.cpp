// The Mecaf link against the simulated printer: frames, answers and the error table, the X reading the printer
// demands, busy status frames, the status spacing, the failures, the Z reduction repeated.
#include <cstdio>
#include <string>
#include <vector>

#include "mecaf_teste.h"
#include "pvbancada.h"
#include "receptor.h"

namespace mecaftest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;

TEST_F(Mecaf, QuadrosERespostas) {
  ASSERT_EQ(ECFMECAF_exec(10), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFMECAF_exec(5), 0);
  EXPECT_EQ(enviado(), std::string("\x02\x1b$05\x03"));
  EXPECT_EQ(ECFIF_tam_retorno, 0);
  EXPECT_EQ(ECFIF_ultimo_comando, 5);
  sim().limpa_registros();
  simmecaf::define_parametro(48, "12");
  ASSERT_EQ(ECFMECAF_exec_argum(34, "M48"), 0);
  EXPECT_EQ(enviado(), std::string("\x02\x1b$34M48\x03"));
  EXPECT_STREQ(ECFIF_retornado, "12");
  EXPECT_EQ(ECFIF_tam_retorno, 2);
  ASSERT_EQ(ECFMECAF_exec(39), 0);
  EXPECT_STREQ(ECFIF_retornado, "100M");
  EXPECT_EQ(ECFIF_envelope_suportado(), 0);
}

TEST_F(Mecaf, TabelaDeErros) {
  struct Caso {
    int comando;
    int erro;
    int resultado;
  } casos[] = {{24, 28, 16}, {24, 2, 15}, {24, 99, 37}, {24, 33, 11}, {24, 12, 1012}, {24, 70, 1070}, {31, 28, 1070}};
  for (const Caso &c : casos) {
    const char nome[3] = {static_cast<char>('0' + c.comando / 10), static_cast<char>('0' + c.comando % 10), '\0'};
    falha(TipoFalha::erro, nome, c.erro);
    EXPECT_EQ(ECFMECAF_exec(c.comando), c.resultado) << c.erro;
    // The raw answer stays for the application.
    EXPECT_EQ(ECFIF_retornado[0], '-');
  }
  // A command this printer does not know.
  EXPECT_EQ(ECFMECAF_exec(77), 15);
}

TEST_F(Mecaf, Erro48LeituraXPeloDriver) {
  simmecaf::exige_leitura_x(true);
  EXPECT_EQ(ECFMECAF_exec(24), 1048);
  EXPECT_THAT(sim().diario(), ElementsAre("24()=-48", "15(0)=+"));
  EXPECT_GE(relogio_->passados(), 16);
  // The command that met the error goes with a repeat.
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(sim().diario().back(), "24()=+");
}

TEST_F(Mecaf, OcupadoEnviaStatusQueSaoDescartados) {
  com_estado([](simecf::Estado &e) { return e.impressao_ms["24"] = 5000; });
  EXPECT_EQ(ECFMECAF_exec(24), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 0);
  // Status reads in a row keep their spacing and answer their five pairs.
  EXPECT_EQ(ECFMECAF_exec(32), 0);
  EXPECT_EQ(ECFMECAF_exec(32), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 10);
}

TEST_F(Mecaf, Falhas) {
  const std::string longo(401, 'x');
  EXPECT_EQ(ECFMECAF_exec_tam_argum(24, longo.c_str(), 401), 32);
  EXPECT_EQ(ECFIF_repete(), 32);
  EXPECT_TRUE(sim().trocas().empty());
  struct Caso {
    TipoFalha tipo;
    int resultado;
  } casos[] = {{TipoFalha::silencio, 37}, {TipoFalha::meio_quadro, 37}, {TipoFalha::verificacao, 1070}};
  for (const Caso &c : casos) {
    falha(c.tipo, "24");
    EXPECT_EQ(ECFMECAF_exec(24), c.resultado) << static_cast<int>(c.tipo);
  }
  // An answer longer than ECFIF_retornado holds.
  falha(TipoFalha::excesso, "24", 500);
  EXPECT_EQ(ECFMECAF_exec(24), 46);
  sim().desliga();
  EXPECT_EQ(ECFMECAF_exec(24), 39);
  sim().religa();
  EXPECT_EQ(ECFMECAF_exec(24), 0);
}

TEST_F(Mecaf, ReducaoZRepetida) {
  ASSERT_EQ(sim().controle("papel 2"), "ok");
  // Without paper: 11, and the repeat runs the reduction again once the paper is back.
  EXPECT_EQ(ECFIF_reducao_z(), 11);
  EXPECT_THAT(sim().diario(), ElementsAre("32()=+"));
  EXPECT_EQ(ECFMCFAX_o_que_repetir, 1);
  ASSERT_EQ(sim().controle("papel 0"), "ok");
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(sim().diario(), ElementsAre("32()=+", "32()=+", "16(0)=+"));
  EXPECT_EQ(ECFMCFAX_o_que_repetir, 0);
  // A day already reduced: the printer's 28 (16) is taken as done.
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(sim().diario().back(), "16(0)=-28");
  EXPECT_EQ(ECFMCFAX_o_que_repetir, 0);
}

// The faked clock in milliseconds: passo_ms at each wait of the hook once the printer has nothing left to do.
class TemposMecaf : public Mecaf {
 protected:
  void SetUp() override {
    Mecaf::SetUp();
    app_->ao_esperar([this] {
      if (sim_->ocioso(1000)) relogio_->avanca_ms(passo_ms_);
    });
  }
  long long passo_ms_ = 1;
};

// A status command waits until 7 ticks (of 55 ms) have passed since the previous one left; other commands, and a
// status command that comes later than that, go at once. Each row: a status command, a pause, then the second.
TEST_F(TemposMecaf, StatusSeteTiquesDepoisDoAnterior) {
  struct Caso {
    int segundo;
    long long pausa_ms;
    long long min_ms, max_ms;  // from the status frame's last byte to the second frame's first
  } casos[] = {
      {32, 0, 7 * 55 - 54, 7 * 55 + 1},  // the tick is read one step of the clock after the last byte left
      {24, 0, 0, 54},
      {32, 1000, 1000, 1054},
  };
  for (const Caso &c : casos) {
    relogio_->avanca(1);
    sim().dispositivo().esquece_escritas();
    ASSERT_EQ(ECFMECAF_exec(32), 0);
    relogio_->avanca_ms(c.pausa_ms);
    ASSERT_EQ(ECFMECAF_exec(c.segundo), 0);
    long long fim_do_status = -1, inicio_do_segundo = -1;
    const std::vector<pvbancada::Dispositivo::Escrita> escritas = sim().dispositivo().escritas();
    ASSERT_FALSE(escritas.empty());
    for (const pvbancada::Dispositivo::Escrita &e : escritas) {
      // The status frame is six bytes: STX ESC '$' '3' '2' ETX.
      const long long ms = e.us / 1000;
      if (e.inicio - escritas.front().inicio + e.bytes <= 6) fim_do_status = ms;
      else if (inicio_do_segundo < 0) inicio_do_segundo = ms;
    }
    ASSERT_GE(fim_do_status, 0);
    ASSERT_GE(inicio_do_segundo, 0);
    EXPECT_GE(inicio_do_segundo - fim_do_status, c.min_ms) << c.segundo << "/" << c.pausa_ms;
    EXPECT_LE(inicio_do_segundo - fim_do_status, c.max_ms) << c.segundo << "/" << c.pausa_ms;
  }
}

// The answer is waited for 100 s, and 100 s more each time the printer was seen holding CTS off with DSR on.
TEST_F(Mecaf, EsperaEstendidaEnquantoOcupada) {
  struct Caso {
    int64_t cts_baixo_ms;  // from the first wait after the frame
    TipoFalha resposta;
    int64_t atraso_ms;
    int resultado;
    int min_s, max_s;
  } casos[] = {
      {0, TipoFalha::atraso, 250000, 37, 100, 102},
      {300000, TipoFalha::atraso, 250000, 0, 250, 252},
      {50000, TipoFalha::silencio, 0, 37, 201, 203},
  };
  for (const Caso &c : casos) {
    simecf::Falha f;
    f.tipo = c.resposta;
    f.comando = "24";
    f.ms = c.atraso_ms;
    sim().falha(f);
    bool ocupou = false;
    app_->ao_esperar([&] {
      if (!ocupou && c.cts_baixo_ms > 0) sim().ocupa(c.cts_baixo_ms);
      ocupou = true;
      if (sim_->ocioso(1000)) relogio_->avanca(1);
    });
    const int antes = relogio_->passados();
    EXPECT_EQ(ECFMECAF_exec(24), c.resultado) << c.cts_baixo_ms;
    EXPECT_GE(relogio_->passados() - antes, c.min_s) << c.cts_baixo_ms;
    EXPECT_LE(relogio_->passados() - antes, c.max_s) << c.cts_baixo_ms;
    app_->ao_esperar([this] {
      if (sim_->ocioso(1000)) relogio_->avanca(1);
    });
    sim().sem_falhas();
    relogio_->avanca(200);
    sim().ocioso();
  }
}

TEST(ReceptorMecaf, Quadros) {
  struct Caso {
    std::string bytes;
    bool status;
    mecaf::Receptor::Evento fim;
    std::string quadro;
  } casos[] = {
      {"xx\x02+000012\x03", false, mecaf::Receptor::COMPLETO, "\x02+000012\x03"},
      {"\x02+00\x02-000048\x03", false, mecaf::Receptor::COMPLETO, "\x02-000048\x03"},
      {"\x02S0000000080\x03", false, mecaf::Receptor::OCUPADO, ""},
      {"\x02S0000000080\x03", true, mecaf::Receptor::COMPLETO, "\x02S0000000080\x03"},
  };
  for (const Caso &c : casos) {
    mecaf::Receptor rx(c.status);
    mecaf::Receptor::Evento ev = mecaf::Receptor::CONTINUA;
    for (char b : c.bytes) ev = rx.recebe(static_cast<uint8_t>(b));
    EXPECT_EQ(ev, c.fim) << c.bytes;
    EXPECT_EQ(rx.quadro(), c.quadro);
  }
}

}  // namespace
}  // namespace mecaftest
