// The KQV driver's day on the simulated printer: documents, X reading, the Z reduction with its clock correction
// and waits, the reduction record against the printer's fiscal memory, and the BCD clock arithmetic.
#include <cstdlib>
#include <fstream>

#include "fpcomum.h"
#include "kqv_teste.h"

namespace kqvtest {
namespace {

using simecf::TipoFalha;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

int segundos(const std::string &hhmmss) {
  return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(3, 2)) * 60 + std::stoi(hhmmss.substr(6, 2));
}

class Dia : public Kqv {
 protected:
  // The time of the printer's last "Hora" answer before the reduction, and the time the reduction carried.
  void horas_da_reducao(std::string *lida, std::string *enviada) {
    for (const simecf::Troca &t : sim().trocas()) {
      const size_t h = t.bytes.rfind("ValorHora=#");
      if (t.sentido == '<' && h != std::string::npos && enviada->empty()) *lida = t.bytes.substr(h + 11, 8);
      const size_t z = t.bytes.find(";EmiteReducaoZ;Hora=#");
      if (t.sentido == '>' && z != std::string::npos) *enviada = t.bytes.substr(z + 21, 8);
    }
  }

  int inicio_ = -1;   // the faked second the clock correction's wait began, and ended
  int fim_ = -1;

  int leituras_respondidas(const char *registro) {
    int n = 0;
    for (const std::string &d : sim().diario()) {
      if (d.find(registro) != std::string::npos && d.find(")=0") != std::string::npos) ++n;
    }
    return n;
  }
};

// A day as the application makes it: a non-fiscal receipt, a card sale and its linked receipt with lines, the
// report of "ZRELATG.TMP", the X reading, the Z reduction correcting a printer 400 s behind by 293 s, and the
// reduction's record slot by slot against the printer's fiscal memory.
TEST_F(Dia, RunsADay) {
  app_->passa_argumentos({"ECFKQV_ACERTA_RELOGIO"});
  pronto();
  ASSERT_EQ(ECFIF_abre(), 0);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "10000"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(0, "10000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);

  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFKQV_registra_item("123", "ARROZ", "2000", "KG", "1299", "T1"), 0);
  ASSERT_EQ(ECFKQV_registra_item("7", "SERVICO", "1000", "UN", "1000", "S3"), 0);
  ASSERT_EQ(ECFKQV_registra_item("8", "SAL", "1000", "UN", "500", "F1"), 0);
  ASSERT_EQ(ECFIF_desc_item_pos(1, "98"), 0);
  ASSERT_EQ(ECFIF_acresc_subtot("100"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "4200", "VISA", nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("CARTAO VISA"), 0);
  ASSERT_EQ(ECFIF_imprime_linha("VALOR 42,00"), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);

  std::ofstream("ZRELATG.TMP") << "2\n";
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("FECHAMENTO DE CAIXA"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_EQ(ECFIF_pode_reduzir(), 1);

  com_estado([](simecf::Estado &e) { return e.deslocamento = -400; });
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  std::string lida, enviada;
  horas_da_reducao(&lida, &enviada);
  ASSERT_FALSE(enviada.empty());
  EXPECT_EQ(segundos(enviada) - segundos(lida), 293) << lida << " " << enviada;
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(bloco()[kDia], 0);
  EXPECT_EQ(bloco()[kQtdVinculaveis], 0);
  EXPECT_EQ(ECFIF_pode_reduzir(), 0);

  std::vector<std::string> lojas;
  {
    auto trava = sim().trava();
    const simecf::Estado &e = sim().estado();
    ASSERT_EQ(e.memoria_fiscal.size(), 1u);
    const SIMECF_REDUCAO z = e.memoria_fiscal.back();
    EXPECT_EQ(z.crz, 11);
    EXPECT_GT(z.venda_bruta, 0);
    for (const simecf::Documento &d : e.fita) lojas.push_back(d.texto.substr(0, d.texto.find('\n')));
  }
  EXPECT_THAT(lojas, ElementsAre("COMPROVANTE NAO FISCAL", "CUPOM FISCAL COO:001235",
                                 "COMPROVANTE DE CREDITO OU DEBITO Cartao", "RELATORIO GERENCIAL 02", "LEITURA X",
                                 "REDUCAO Z"));

  BIN8 rz[ECFIF_RZ_SLOTS];
  std::memset(rz, 0xEE, sizeof rz);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_le_rz(rz, 11), 0);
  EXPECT_THAT(enviados_de("LeInteiro"), Contains(HasSubstr("NomeInteiro=\"COOReducao[0011]\"")));
  EXPECT_THAT(enviados_de("LeInteiro"), Contains(HasSubstr("NomeInteiro=\"CRZ\";")));
  auto slot = [&rz](int s) {
    uint64_t v = 0;
    std::memcpy(&v, rz[s], 8);
    return v;
  };
  auto trava = sim().trava();
  const SIMECF_REDUCAO z = sim().estado().memoria_fiscal.back();
  auto data = [](const char *ddmmyy) {
    return static_cast<uint64_t>(std::stoul(std::string(ddmmyy, 4) + "20" + std::string(ddmmyy + 4, 2)));
  };
  struct Caso {
    int slot;
    uint64_t valor;
  } casos[] = {
      {ECFIF_RZ_DATA, data(z.data)},
      {ECFIF_RZ_COO, static_cast<uint64_t>(z.coo)},
      {ECFIF_RZ_CRZ, 11},
      {ECFIF_RZ_CRO, static_cast<uint64_t>(z.cro)},
      {4, 0xEEEEEEEEEEEEEEEEull},
      {ECFIF_RZ_GT_INICIAL, static_cast<uint64_t>(z.grande_total - z.venda_bruta)},
      {ECFIF_RZ_GT, static_cast<uint64_t>(z.grande_total)},
      {7, static_cast<uint64_t>(z.acrescimos[SIMECF_ICMS])},
      {8, static_cast<uint64_t>(z.acrescimos[SIMECF_ISS])},
      {ECFIF_RZ_CANCEL_ICMS, static_cast<uint64_t>(z.cancelamentos[SIMECF_ICMS])},
      {ECFIF_RZ_CANCEL_ISSQN, static_cast<uint64_t>(z.cancelamentos[SIMECF_ISS])},
      {ECFIF_RZ_DESC_ICMS, static_cast<uint64_t>(z.descontos[SIMECF_ICMS])},
      {ECFIF_RZ_DESC_ISSQN, static_cast<uint64_t>(z.descontos[SIMECF_ISS])},
      {ECFIF_RZ_TOTAL_F, static_cast<uint64_t>(z.fixos[SIMECF_F])},
      {ECFIF_RZ_TOTAL_F + 1, static_cast<uint64_t>(z.fixos[SIMECF_I])},
      {ECFIF_RZ_TOTAL_F + 2, static_cast<uint64_t>(z.fixos[SIMECF_N])},
      {ECFIF_RZ_TOTAL_F + 3, static_cast<uint64_t>(z.fixos[SIMECF_FS])},
      {ECFIF_RZ_TOTAL_F + 4, static_cast<uint64_t>(z.fixos[SIMECF_IS])},
      {ECFIF_RZ_TOTAL_F + 5, static_cast<uint64_t>(z.fixos[SIMECF_NS])},
      {ECFIF_RZ_COO_INICIAL, static_cast<uint64_t>(z.coo_inicial)},
      {20, 0xEEEEEEEEEEEEEEEEull},
      {ECFIF_RZ_TOTAIS_ICMS, static_cast<uint64_t>(z.aliquotas[0].total)},
      {ECFIF_RZ_TOTAIS_ICMS + 1, static_cast<uint64_t>(z.aliquotas[1].total)},
      {ECFIF_RZ_TOTAIS_ICMS + 2, 0xEEEEEEEEEEEEEEEEull},
      {ECFIF_RZ_ALIQUOTAS_ICMS, 1800},
      {ECFIF_RZ_ALIQUOTAS_ICMS + 1, 1200},
      {ECFIF_RZ_TOTAIS_ISSQN, static_cast<uint64_t>(z.aliquotas[2].total)},
      {ECFIF_RZ_ALIQUOTAS_ISSQN, 500},
      {ECFIF_RZ_ALIQUOTAS_ISSQN + 1, 0xEEEEEEEEEEEEEEEEull},
  };
  for (const Caso &c : casos) EXPECT_EQ(slot(c.slot), c.valor) << "slot " << c.slot;
  EXPECT_EQ(z.aliquotas[0].total, 2500);
  EXPECT_EQ(z.aliquotas[2].total, 1000);
  EXPECT_EQ(z.fixos[SIMECF_F], 500);
}

// The Z reduction's clock correction: a printer within a minute is left alone; one ahead is waited for (the
// time read after the wait less the wait is sent); one behind gets at most 293 s. The computer's clock is read a
// few seconds after the printer's (each reading takes one on the faked clock): the differences are ranges.
struct Acerto {
  int64_t adiantado;        // seconds the printer runs ahead of the computer
  int diferenca_min, diferenca_max;   // the time sent less the printer's last read time
  int espera_min, espera_max;         // seconds of the notice "AjustandoRelogio"; 0: none
};

class AcertoDoRelogio : public Dia, public ::testing::WithParamInterface<Acerto> {};

TEST_P(AcertoDoRelogio, BringsThePrintersClockTowardsTheComputers) {
  const Acerto &c = GetParam();
  app_->passa_argumentos({"ECFKQV_ACERTA_RELOGIO"});
  pronto();
  com_estado([&c](simecf::Estado &e) { return e.deslocamento = c.adiantado; });
  ao_esperar_ = [this] {
    // The wait of the correction begins with its notice.
    if (!app_->avisos().empty() && app_->avisos().back().texto == "AjustandoRelogio" && inicio_ < 0) {
      inicio_ = relogio_->passados();
    }
    if (inicio_ >= 0 && fim_ < 0 && !app_->avisos().empty() && app_->avisos().back().codigo == 0) {
      fim_ = relogio_->passados();
    }
  };
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  std::string lida, enviada;
  horas_da_reducao(&lida, &enviada);
  ASSERT_FALSE(enviada.empty());
  const int diferenca = segundos(enviada) - segundos(lida);
  EXPECT_GE(diferenca, c.diferenca_min) << lida << " " << enviada;
  EXPECT_LE(diferenca, c.diferenca_max) << lida << " " << enviada;
  EXPECT_EQ(inicio_ >= 0, c.espera_max > 0);
  if (c.espera_max > 0) {
    EXPECT_GE(fim_ - inicio_, c.espera_min);
    EXPECT_LE(fim_ - inicio_, c.espera_max);
    // What was waited is what is taken off the time read after the wait.
    EXPECT_LE(std::abs(fim_ - inicio_ + diferenca), 2);
    EXPECT_EQ(app_->avisos_em_texto().front(), "3:AjustandoRelogio");
  }
}

INSTANTIATE_TEST_SUITE_P(Relogio, AcertoDoRelogio,
                         ::testing::Values(Acerto{-400, 293, 293, 0, 0}, Acerto{-90, 90, 96, 0, 0},
                                           Acerto{10, 0, 0, 0, 0}, Acerto{-50, 0, 0, 0, 0},
                                           Acerto{120, -120, -112, 112, 123}, Acerto{500, -293, -293, 292, 296}));

// Crossing midnight of the year's last day: the printer's 23:59:40 of 31/12/23 goes to 00:04:33, and the
// printer takes it as the next day; on that last day of the month the driver waits for the month's reading.
TEST_F(Dia, CorrectsTheClockAcrossTheYearsEnd) {
  relogio_ = std::make_unique<pvtest::RelogioFixo>(2024, 1, 1, 0, 6, 0);
  app_->passa_argumentos({"ECFKQV_ACERTA_RELOGIO"});
  com_estado([](simecf::Estado &e) { return e.deslocamento = -400; });
  ASSERT_TRUE(sim().ocioso());
  pronto();
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  std::string lida, enviada;
  horas_da_reducao(&lida, &enviada);
  EXPECT_EQ(lida.substr(0, 5), "23:59");
  EXPECT_EQ(segundos(enviada) + 86400 - segundos(lida), 293) << lida << " " << enviada;
  EXPECT_THAT(app_->avisos_em_texto(), Contains("3:Esperando LMF."));
  auto trava = sim().trava();
  EXPECT_STREQ(sim().estado().memoria_fiscal.back().data, "311223") << "the day reduced";
  EXPECT_EQ(sim().estado().ecf.data, std::string("010124"));
}

// On the month's last day the printer prints the month's fiscal-memory reading after the reduction and answers
// nothing meanwhile: the driver waits, shows "Esperando LMF." once it answers, and reads the day 16 more times,
// 16 s apart. The reduction itself prints for 5 minutes, within the long time-out its answer is allowed.
TEST_F(Dia, WaitsForTheMonthsReadingAfterTheLastDaysReduction) {
  pronto();
  com_estado([](simecf::Estado &e) {
    e.deslocamento = 21 * 86400;
    e.impressao_ms["EmiteReducaoZ"] = 300000;
    return 0;
  });
  const int antes = relogio_->passados();
  app_->esquece();
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_THAT(app_->avisos_em_texto(), ElementsAre("3:Esperando LMF.", "0"));
  EXPECT_THAT(sim().diario(), Contains("LeIndicador(NomeIndicador=\"DiaAberto\")=imprimindo"));
  EXPECT_EQ(leituras_respondidas("\"DiaAberto\""), 17);
  // 300 s printing, 64 s, a read unanswered for 60 s and 64 s more, then 16 times 16 s and the last 16 s.
  EXPECT_GE(relogio_->passados() - antes, 300 + 64 + 60 + 64 + 256 + 16);
  EXPECT_LE(relogio_->passados() - antes, 300 + 64 + 60 + 64 + 256 + 16 + 90);
}

// Failures of the reduction: a time-out, a paper sensor or a day already reduced count as done; the others are
// the result and the replay's.
TEST_F(Dia, TakesSomeFailuresOfTheReductionAsDone) {
  pronto();
  struct Caso {
    int erro;
    int resultado;
  } casos[] = {{7004, 0}, {8089, 0}, {11010, 0}, {8000, 1}, {15018, 12}};
  for (const Caso &c : casos) {
    falha(TipoFalha::erro, "EmiteReducaoZ", c.erro);
    bloco()[kDocumento] = 8;
    EXPECT_EQ(ECFIF_reducao_z(), c.resultado) << c.erro;
    EXPECT_EQ(bloco()[kDocumento], c.resultado == 0 ? 0 : 8) << c.erro;
  }
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(comandos_do_diario(), ElementsAre("EmiteReducaoZ()=0"));
  EXPECT_EQ(ECFIF_reducao_z_com_relat(), 0) << "a day already reduced counts as done";
}

TEST_F(Dia, ReadsTheXReadingOverTheSerialLine) {
  pronto();
  ASSERT_EQ(ECFKQV_leitura_x_pela_serial(), 0);
  EXPECT_THAT(comandos_do_diario(), ElementsAre("EmiteLeituraX(Destino=\"S\")=0"));
  ASSERT_EQ(ECFIF_leitura_x_com_relat(), 0);
  EXPECT_THAT(comandos_do_diario(), ElementsAre("EmiteLeituraX(Destino=\"S\")=0", "EmiteLeituraX(Destino=\"I\")=0",
                                                "AvancaPapel(Avanco=200)=0", "AbreGerencial(CodGerencial=01)=0"));
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(ECFIF_leit_x_troca1(), 0);
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 0) << "no deferred reduction: it is made at once";
  EXPECT_EQ(ECFIF_pode_ler_dados_antes_da_rz(), 0);
  EXPECT_EQ(ECFIF_espera_terminar_reducao(), 0);
  auto trava = sim().trava();
  EXPECT_EQ(sim().estado().ecf.crz, 11);
}

// The seconds arithmetic on a BCD clock record (day, month, year, hour, minute, second), across days, months,
// years and a leap February, both ways.
TEST(RelogioBcd, MovesSecondsAcrossDaysMonthsAndYears) {
  struct Caso {
    uint8_t antes[6];
    int segundos;
    uint8_t depois[6];   // antes less segundos
  } casos[] = {
      {{0x01, 0x03, 0x24, 0x00, 0x00, 0x10}, 30, {0x29, 0x02, 0x24, 0x23, 0x59, 0x40}},
      {{0x01, 0x03, 0x23, 0x00, 0x00, 0x10}, 30, {0x28, 0x02, 0x23, 0x23, 0x59, 0x40}},
      {{0x01, 0x01, 0x24, 0x00, 0x00, 0x10}, 30, {0x31, 0x12, 0x23, 0x23, 0x59, 0x40}},
      {{0x01, 0x05, 0x26, 0x00, 0x04, 0x00}, 293, {0x30, 0x04, 0x26, 0x23, 0x59, 0x07}},
      {{0x10, 0x12, 0x26, 0x09, 0x30, 0x00}, 90, {0x10, 0x12, 0x26, 0x09, 0x28, 0x30}},
  };
  for (const Caso &c : casos) {
    uint8_t r[6];
    std::memcpy(r, c.antes, 6);
    fpcomum::atrasa_relogio(r, c.segundos);
    EXPECT_EQ(std::vector<uint8_t>(r, r + 6), std::vector<uint8_t>(c.depois, c.depois + 6));
    fpcomum::adianta_relogio(r, c.segundos);
    EXPECT_EQ(std::vector<uint8_t>(r, r + 6), std::vector<uint8_t>(c.antes, c.antes + 6));
  }
}

}  // namespace
}  // namespace kqvtest
