// The Mecaf link against the simulated printer: frames, answers and the error table, the X reading the printer
// demands, busy status frames, the status spacing, the failures, the Z reduction repeated.
#include <cstdio>
#include <string>

#include "mecaf_teste.h"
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
  simmecaf::dia_reduzido(false);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_THAT(sim().diario(), ElementsAre("32()=+", "16(0)=+"));
  EXPECT_EQ(ECFMCFAX_o_que_repetir, 0);
  // A day already reduced: 11, and the repeat runs the reduction again.
  EXPECT_EQ(ECFIF_reducao_z(), 11);
  EXPECT_EQ(ECFMCFAX_o_que_repetir, 1);
  simmecaf::dia_reduzido(false);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(ECFMCFAX_o_que_repetir, 0);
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
