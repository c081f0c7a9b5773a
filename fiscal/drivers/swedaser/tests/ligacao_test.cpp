// The Sweda driver's link against the simulated printer: the frames byte for byte, the argument limit, noise and
// damaged answers, the answer time-outs (the 4-s tail, DSR extending the wait), the port set up once, and the
// command and answer lines of the log.
#include "pvclock.h"
#include "swedaser_teste.h"

namespace swedasertest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(Sweda, SendsTheWireFrames) {
  EXPECT_EQ(ECFSW_exec_argum(5, "AB"), 1) << "command 05 takes no argument";
  EXPECT_EQ(ECFSW_exec_argum(ECFSW_COMANDO_MAIS, nullptr), 0);
  EXPECT_STREQ(ECFIF_retornado, "]");
  EXPECT_EQ(ECFIF_tam_retorno, 1);
  EXPECT_EQ(ECFSW_exec_argum_(121, ""), 0) << "the number taken modulo 100";
  std::string tudo;
  for (const simecf::Troca &t : sim().trocas()) {
    if (t.sentido == '>') tudo += t.bytes;
  }
  EXPECT_EQ(tudo, std::string("\x1b\x2e\x30\x35\x41\x42\x7d") + "\x1b\x2e\x2b\x2b\x7d" + "\x1b.21}");
  EXPECT_EQ(ECFIF_ultimo_comando, 121);
  falha(TipoFalha::erro, "21", 1);
  EXPECT_EQ(ECFSW_exec(21), 1);
  EXPECT_STREQ(ECFIF_retornado, "+0000");
  EXPECT_EQ(ECFIF_tam_retorno, 0) << "a refusal leaves the earlier text but no length";
}

TEST_F(Sweda, SendsAtMost640ArgumentCharacters) {
  const std::string longo(640, 'S');
  EXPECT_EQ(ECFSW_exec_argum(57, longo.c_str()), 0);
  ASSERT_EQ(enviados().size(), 1u);
  EXPECT_EQ(enviados()[0].size(), 642u);
  sim().limpa_registros();
  EXPECT_EQ(ECFSW_exec_argum(39, (longo + "S").c_str()), 32);
  EXPECT_TRUE(sim().trocas().empty());
  EXPECT_EQ(ECFIF_ultimo_comando, 39);
  // The frame kept for a replay is still the last one sent.
  ECFSWAUX_o_que_repetir = 0;
  EXPECT_EQ(ECFIF_repete(), 0);
  ASSERT_EQ(enviados().size(), 1u);
  EXPECT_EQ(enviados()[0], "57" + longo);
}

TEST_F(Sweda, AdjustsCharactersAndUpperCasesOnRequest) {
  EXPECT_EQ(ECFIF_ajusta_carac('a'), 'a');
  ECFSW_sem_minusculo = 1;
  EXPECT_EQ(ECFIF_ajusta_carac('a'), 'A');
  EXPECT_EQ(ECFSW_exec_argum(57, "abc"), 0);
  EXPECT_THAT(enviados(), ElementsAre("57ABC"));
}

// Answers as they arrive: noise, pieces, refusals; the command after each.
TEST_F(Sweda, MeetsNoiseSplitAndMissingAnswers) {
  struct Caso {
    TipoFalha tipo;
    int resultado;
    bool reconfigura;
  } casos[] = {
      {TipoFalha::ruido, 0, false},
      {TipoFalha::partido, 0, false},
      {TipoFalha::silencio, 37, false},
      {TipoFalha::verificacao, 37, false},   // the "}" never comes
      {TipoFalha::excesso, 46, false},       // longer than ECFIF_retornado holds
  };
  ASSERT_EQ(ECFSW_exec(23), 0);
  for (const Caso &c : casos) {
    const unsigned aberturas = sim().dispositivo().aberturas();
    simecf::Falha f;
    f.tipo = c.tipo;
    f.comando = "21";
    f.ms = 3;
    f.codigo = 400;
    sim().falha(f);
    EXPECT_EQ(ECFSW_exec(21), c.resultado) << static_cast<int>(c.tipo);
    EXPECT_EQ(ECFSW_exec(21), 0) << static_cast<int>(c.tipo);
    EXPECT_EQ(sim().dispositivo().aberturas() > aberturas, c.reconfigura) << static_cast<int>(c.tipo);
  }
}

// How long the driver waits: ECFSW_timeout (0 taken as 10, 1 as 2), only 4 s once three bytes came, and another
// ECFSW_timeout whenever the printer held DSR off.
TEST_F(Sweda, WaitsForTheAnswerAsLongAsTheLinkAllows) {
  struct Caso {
    int32_t timeout;
    TipoFalha tipo;
    int64_t ms;
    int64_t ocupado_ms;
    int resultado;
    int segundos_min, segundos_max;
    int32_t timeout_depois;
  } casos[] = {
      {0, TipoFalha::silencio, 0, 0, 37, 10, 12, 10},
      {1, TipoFalha::silencio, 0, 0, 37, 2, 4, 2},
      {30, TipoFalha::meio_quadro, 0, 0, 37, 4, 6, 30},
      {3, TipoFalha::atraso, 4000, 0, 37, 3, 5, 3},
      {3, TipoFalha::atraso, 4000, 2000, 0, 4, 7, 3},
  };
  for (const Caso &c : casos) {
    ECFSW_timeout = c.timeout;
    simecf::Falha f;
    f.tipo = c.tipo;
    f.comando = "27";
    f.ms = c.ms;
    sim().falha(f);
    // DSR drops once the frame is out.
    bool ocupou = c.ocupado_ms == 0;
    ao_esperar_ = [&] {
      if (!ocupou) sim().ocupa(c.ocupado_ms);
      ocupou = true;
    };
    const int antes = relogio_->passados();
    EXPECT_EQ(ECFSW_exec_argum(27, "1"), c.resultado) << c.timeout << "/" << static_cast<int>(c.tipo);
    const int passados = relogio_->passados() - antes;
    EXPECT_GE(passados, c.segundos_min) << c.timeout << "/" << static_cast<int>(c.tipo);
    EXPECT_LE(passados, c.segundos_max) << c.timeout << "/" << static_cast<int>(c.tipo);
    EXPECT_EQ(ECFSW_timeout, c.timeout_depois);
    ao_esperar_ = nullptr;
    sim().sem_falhas();
    relogio_->avanca(10);
    sim().ocioso();
    ECFSW_timeout = 0;
    ASSERT_EQ(ECFSW_exec(23), 0);
  }
}

TEST_F(Sweda, SetsThePortUpOnceAndLogsIt) {
  ECFLOG_modo = 0x03;
  ECFSW_flags = 0x80;
  ECFSW_flags = 0;
  ASSERT_EQ(ECFSW_exec(23), 0);
  ASSERT_EQ(ECFSW_exec(23), 0);
  const std::string log = pvtest::texto_do_log_fiscal();
  EXPECT_THAT(log, HasSubstr("P1 cfg;deve_esperar=2;m=0x3;f=0x0;0x0;f2=0x0."));
  EXPECT_EQ(log.find("P1 cfg"), log.rfind("P1 cfg")) << "once";
  EXPECT_THAT(log, HasSubstr("23>"));
  EXPECT_THAT(log, HasSubstr("23<\"+055000"));
}

// The command line masks the text of command 08 (unless bit 5 shows it); the answer line without bit 1 repeats the
// command, and a non-printable answer goes out in hexadecimal.
TEST_F(Sweda, WritesTheCommandAndAnswerLines) {
  ECFLOG_modo = 0x03;
  ECFSW_exec_argum(8, "0ABC");
  ECFLOG_modo = 0x23;
  ECFSW_exec_argum(8, "0ABC");
  ECFLOG_modo = 0x01;
  ECFSW_exec_argum(57, "XY");
  ECFSW_exec_argum(5, nullptr);
  const std::string log = pvtest::texto_do_log_fiscal();
  EXPECT_THAT(log, HasSubstr("08{\""));
  EXPECT_THAT(log, HasSubstr("08\"0ABC\">"));
  EXPECT_THAT(log, HasSubstr("57\"XY\":\"+0000\""));
  EXPECT_THAT(log, HasSubstr("05:#1\r"));
  EXPECT_EQ(log.find("0ABC\"}"), std::string::npos) << "masked text never in clear";
}

}  // namespace
}  // namespace swedasertest
