// The Z reduction with its clock adjustment, the deferred reduction, and the last reduction's data in the
// reduction record, on the simulated printer of each model group.
#include "leituras_teste.h"
#include "registro_rz.h"

namespace bematest {
namespace {

using Reducao = Leituras;

// Runs each test once for every group instantiated below.
class ReducaoPorGrupo : public Reducao, public ::testing::WithParamInterface<const char *> {};

TEST_P(ReducaoPorGrupo, FechaODiaNaImpressoraENoBloco) {
  usa_modelo(GetParam());
  // These values are set so the test can see the reduction clear them; kDia is expected to go from
  // 16 to 32.
  bloco()[kNPagamentos] = 3;
  bloco()[kDocumento] = 8;
  bloco()[kDia] = 16;
  const int32_t crz = impressora().crz, coo = impressora().coo;
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  // The MP4200 group sends the CV0909 command with a third argument of 0. The other groups send
  // two empty strings for date and time.
  const bool mp4200 = std::strcmp(GetParam(), kMp4200) == 0;
  EXPECT_EQ(chamadas(mp4200 ? "Bematech_FI_ReducaoZCV0909" : "Bematech_FI_ReducaoZ"),
            std::vector<std::string>{mp4200 ? "Bematech_FI_ReducaoZCV0909(\"\",\"\",0)=1"
                                            : "Bematech_FI_ReducaoZ(\"\",\"\")=1"})
      << "without the clock option the printer keeps its clock";
  // CRZ and COO each advance by exactly one.
  EXPECT_EQ(impressora().crz, crz + 1);
  EXPECT_EQ(impressora().coo, coo + 1);
  EXPECT_EQ(impressora().z_feita, 1);
  EXPECT_EQ(bloco()[kNPagamentos], 0);
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(bloco()[kDia], 32);
  EXPECT_NE(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, 0);
  // The reduction itself takes COO coo+1, so the file records coo+2.
  EXPECT_EQ(conteudo("BMTCOOIN.TXT"), std::to_string(coo + 2)) << "the first COO after the reduction";
  // ECFIF_pode_reduzir gives 1 while the day is open and 0 once the printer's day is reduced.
  EXPECT_EQ(ECFIF_pode_reduzir(), 0);
}

TEST_P(ReducaoPorGrupo, DiaJaReduzidoContaComoSucesso) {
  usa_modelo(GetParam());
  // The printer's day is already reduced, yet the driver still reports success and marks the block
  // day as done.
  impressora().z_feita = 1;
  EXPECT_EQ(ECFIF_pode_reduzir(), 0);
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(bloco()[kDia], 32);
}

TEST_P(ReducaoPorGrupo, FalhaFicaParaRepetir) {
  usa_modelo(GetParam());
  EXPECT_EQ(ECFIF_pode_reduzir(), 1);
  const char *comando = std::strcmp(GetParam(), kMp4200) == 0 ? "Bematech_FI_ReducaoZCV0909" : "Bematech_FI_ReducaoZ";
  // The command is refused once, so the call returns 1 and leaves the block as it was.
  // ECFIF_repete then sends the command a second time.
  recusa(comando, 1);
  EXPECT_EQ(ECFIF_reducao_z(), 1);
  EXPECT_EQ(bloco()[kDia], 0) << "the block stays as it was";
  EXPECT_EQ(impressora().z_feita, 0);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().z_feita, 1);
  EXPECT_EQ(quantas(comando), 2);
}

TEST_P(ReducaoPorGrupo, ComRelatorioSoDesculpaORelatorio) {
  usa_modelo(GetParam());
  const char *comando = std::strcmp(GetParam(), kMp4200) == 0 ? "Bematech_FI_ReducaoZCV0909" : "Bematech_FI_ReducaoZ";
  recusa(comando, 1);
  // The same single refusal, but through the reduction that carries a report.
  EXPECT_EQ(ECFIF_reducao_z_com_relat(), 1);
  EXPECT_EQ(ECFIF_repete(), 0) << "the reduction with its report is replayed; the report cannot fail it";
  EXPECT_EQ(impressora().z_feita, 1);
}

TEST_P(ReducaoPorGrupo, SemPapelEsperaEReduzAssimMesmo) {
  usa_modelo(GetParam());
  relogio("2026-12-10 09:30:00");
  const std::time_t antes = std::time(nullptr);
  // This status bit stays set on every status read. The driver reads status three times, waiting
  // at least 15 seconds in all, then reduces anyway.
  impressora().st1_permanente = 0x80;
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(quantas("Bematech_FI_VerificaEstadoImpressora"), 3);
  EXPECT_GE(std::time(nullptr) - antes, 15) << "the paper trouble costs a 15-second wait";
  EXPECT_EQ(impressora().z_feita, 1);
}

INSTANTIATE_TEST_SUITE_P(Grupos, ReducaoPorGrupo, ::testing::Values(kPrimeiraGeracao, kMp4200, kMfd));

TEST_F(Reducao, TransmissaoSefazVaiAoComandoDaMp4200) {
  usa_modelo(kMp4200);
  // The SEFAZ option turns the CV0909 command's third argument to 1.
  app_->passa_argumentos({"ECFBEMATECH_ATIVA_TRANSMISSAO_SEFAZ"});
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(chamadas("Bematech_FI_ReducaoZCV0909"),
            std::vector<std::string>{"Bematech_FI_ReducaoZCV0909(\"\",\"\",1)=1"});
  EXPECT_EQ(impressora().leituras.z_sefaz, 1);
}

TEST_F(Reducao, FechamentoDoDiaSoNosModelosMfd) {
  // With this option only the MFD group switches to FechamentoDoDia; the other groups keep their
  // usual reduction command.
  app_->passa_argumentos({"ECFBEMATECH_EMITE_RELAT_TIPO_60_MESTRE"});
  struct Caso {
    const char *modelo;
    const char *comando;
  };
  for (const Caso &c : {Caso{kMfd, "Bematech_FI_FechamentoDoDia"}, Caso{kPrimeiraGeracao, "Bematech_FI_ReducaoZ"},
                        Caso{kMp4200, "Bematech_FI_ReducaoZCV0909"}}) {
    // The printer is reset and the port closed between cases, because the loop shares one test's
    // driver.
    sim().reinicia();
    ECFIF_fim_protocolo();
    usa_modelo(c.modelo);
    EXPECT_EQ(ECFIF_reducao_z(), 0) << c.modelo;
    EXPECT_EQ(quantas(c.comando), 1) << c.modelo;
    EXPECT_EQ(impressora().z_feita, 1) << c.modelo;
  }
}

// ---- Clock adjustment --------------------------------------------------------------------------------------

struct CasoRelogio {
  const char *nome;
  // Printer date as DDMMYY and time as HHMMSS.
  const char *data, *hora;   // printer
  const char *terminal;      // local time of the terminal
  const char *data_enviada, *hora_enviada;
  // The test allows up to 5 seconds beyond this wait.
  int espera;                // seconds waited before the command, 0 without notice
};

std::ostream &operator<<(std::ostream &o, const CasoRelogio &c) { return o << c.nome; }

class AjusteDoRelogio : public Reducao, public ::testing::WithParamInterface<CasoRelogio> {};

TEST_P(AjusteDoRelogio, ComandoRecebeORelogioCorrigido) {
  const CasoRelogio &c = GetParam();
  app_->passa_argumentos({"ECFBEMATECH_ACERTA_RELOGIO"});
  relogio(c.terminal);
  // Sets the printer clock that the driver reads before it reduces.
  std::strcpy(impressora().data, c.data);
  std::strcpy(impressora().hora, c.hora);
  const std::time_t antes = std::time(nullptr);
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(chamadas("Bematech_FI_ReducaoZ"),
            std::vector<std::string>{std::string("Bematech_FI_ReducaoZ(\"") + c.data_enviada + "\",\"" +
                                     c.hora_enviada + "\")=1"});
  const long esperou = static_cast<long>(std::time(nullptr) - antes);
  // A forward move, or a small move, costs no wait and raises no notice.
  if (c.espera == 0) {
    EXPECT_LT(esperou, 5);
    EXPECT_TRUE(app_->avisos().empty());
  } else {
    EXPECT_GE(esperou, c.espera);
    EXPECT_LT(esperou, c.espera + 5);
    // A backward move raises two notices, code 3 "AjustandoRelogio" and then code 0, around a wait
    // of espera seconds.
    ASSERT_EQ(app_->avisos().size(), 2u);
    EXPECT_EQ(app_->avisos()[0].codigo, 3);
    EXPECT_EQ(app_->avisos()[0].texto, "AjustandoRelogio");
    EXPECT_EQ(app_->avisos()[1].codigo, 0);
  }
  EXPECT_STREQ(impressora().data, c.data_enviada) << "the printer takes the clock sent with the reduction";
  EXPECT_STREQ(impressora().hora, c.hora_enviada);
}

// With the printer at 09:30:00, a terminal 30 seconds off changes nothing. A terminal 100 seconds
// ahead sends 09:31:40 at once, but a terminal 1000 seconds ahead sends only 09:34:53 (+293 s).
// Going back 100 seconds waits 60 seconds, and going back 1000 seconds sends 09:25:07 after 293
// seconds. The year and leap-day cases cross the date the same way.
INSTANTIATE_TEST_SUITE_P(
    Casos, AjusteDoRelogio,
    ::testing::Values(
        CasoRelogio{"AtrasadaTrinta", "101226", "093000", "2026-12-10 09:30:30", "101226", "093000", 0},
        CasoRelogio{"AdiantadaTrinta", "101226", "093000", "2026-12-10 09:29:30", "101226", "093000", 0},
        CasoRelogio{"AtrasadaCem", "101226", "093000", "2026-12-10 09:31:40", "101226", "093140", 0},
        CasoRelogio{"AtrasadaMil", "101226", "093000", "2026-12-10 09:46:40", "101226", "093453", 0},
        CasoRelogio{"AdiantadaCem", "101226", "093000", "2026-12-10 09:28:20", "101226", "092820", 60},
        CasoRelogio{"AdiantadaMil", "101226", "093000", "2026-12-10 09:13:20", "101226", "092507", 293},
        CasoRelogio{"ViradaDoAno", "311219", "235800", "2020-01-01 00:01:20", "010120", "000120", 0},
        CasoRelogio{"VoltaAoBissexto", "010320", "000100", "2020-02-29 23:59:20", "290220", "235920", 60}),
    [](const ::testing::TestParamInfo<CasoRelogio> &i) { return std::string(i.param.nome); });

TEST_F(Reducao, RelogioIlegivelImpedeAReducao) {
  app_->passa_argumentos({"ECFBEMATECH_ACERTA_RELOGIO"});
  // The clock read is refused three times, so the reduction is never sent and the call fails.
  recusa("Bematech_FI_DataHoraImpressora", 3);
  EXPECT_EQ(ECFIF_reducao_z(), 1);
  EXPECT_EQ(quantas("Bematech_FI_ReducaoZ"), 0);
  EXPECT_EQ(ECFIF_repete(), 0) << "the reduction, not the clock read, is replayed";
  EXPECT_EQ(quantas("Bematech_FI_ReducaoZ"), 1);
}

// ---- Deferred reduction ------------------------------------------------------------------------------------

TEST_F(Reducao, ReducaoAdiadaSoMarcaEDepoisReduz) {
  // Mode 1 defers the reduction.
  ECFIF_modo_reducao = 1;
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 0);
  EXPECT_STREQ(diario().c_str(), "") << "the printer sees nothing";
  char crz[97];
  // Info 53 already gives "11" while the reduction is pending, and gives "0011" once it is done.
  EXPECT_EQ(ECFIF_le_info(crz, 53), 0);
  EXPECT_STREQ(crz, "11") << "the pending reduction already counts";
  EXPECT_EQ(impressora().z_feita, 0);

  // The pending reduction is carried out only here.
  EXPECT_EQ(ECFIF_espera_terminar_reducao(), 0);
  EXPECT_EQ(impressora().z_feita, 1);
  EXPECT_EQ(ECFIF_le_info(crz, 53), 0);
  EXPECT_STREQ(crz, "0011");
}

TEST_F(Reducao, SemModoAdiadoReduzNaHora) {
  // Without the deferred mode the reduction happens at once, so the later wait sends nothing to
  // the printer.
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 0);
  EXPECT_EQ(impressora().z_feita, 1);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_espera_terminar_reducao(), 0);
  EXPECT_STREQ(diario().c_str(), "");
}

// ---- Last reduction's data ---------------------------------------------------------------------------------

class DadosDaReducao : public Leituras {
 protected:
  // Reduces a day of sales, then reads its data over a marked record.
  void reduz_e_le(const char *modelo) {
    usa_modelo(modelo);
    ASSERT_EQ(ECFIF_abre(), 0);
    movimenta_o_dia();
    ASSERT_EQ(ECFIF_reducao_z(), 0);
    // kDia is put back to 16 so the test can see whether the read sets it to 32 again.
    bloco()[kDia] = 16;
    ASSERT_EQ(ECFIF_le_rz(rz_.slots, 0), 0);
  }

  RegistroRz rz_;
};

TEST_F(DadosDaReducao, LayoutAntigo) {
  reduz_e_le(kPrimeiraGeracao);
  // Slot 5 is the grand total less each of the day's amounts. The trailing list holds the slots
  // this layout leaves marked.
  rz_.confere({{0, 10122026}, {1, 1234}, {6, 1000000}, {9, 400}, {11, 150}, {7, 80}, {13, 300}, {14, 200},
               {15, 100}, {40, 10000}, {41, 2500}, {42, 700}, {60, 1800}, {61, 1200}, {62, 500},
               {5, 1000000 - 400 - 150 - 10000 - 2500 - 700 - 200 - 100 - 300 - 80},
               {19, 1235}},  // the COO-of-day file the reduction wrote
              {2, 3, 4, 8, 10, 12, 16, 17, 18, 20, 39, 43, 80, 100});
  // The read marks the block day and the changed flag again and rewrites BMTCOOIN.TXT, so 1236 is
  // expected here.
  EXPECT_EQ(bloco()[kDia], 32);
  EXPECT_NE(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, 0);
  EXPECT_EQ(conteudo("BMTCOOIN.TXT"), "1236");
}

TEST_F(DadosDaReducao, LayoutMfd) {
  reduz_e_le(kMfd);
  // 13200 is the three rate totals, 10000 + 2500 + 700.
  rz_.confere({{0, 10122026}, {1, 1234}, {2, 11}, {3, 1}, {6, 1000000}, {7, 80}, {8, 8}, {9, 400}, {10, 40},
               {11, 150}, {12, 15}, {13, 300}, {14, 200}, {15, 100}, {16, 30}, {17, 20}, {18, 10}, {40, 10000},
               {41, 2500}, {42, 700}, {43, 0}, {55, 0}, {60, 1800}, {61, 1200}, {62, 500}, {75, 0},
               {5, 1000000 - (80 + 8 + 400 + 40 + 150 + 15 + 300 + 200 + 100 + 30 + 20 + 10 + 13200)}},
              {20, 39, 56, 76, 80, 100});
}

TEST_F(DadosDaReducao, LayoutCv0909SeparaIcmsEIss) {
  reduz_e_le(kMp4200);
  // Here the 5.00 rate is ISS, so it lands in 102/82 and leaves 62/42 marked.
  rz_.confere({{0, 10122026}, {1, 1234}, {2, 11}, {3, 1}, {19, 1234}, {6, 1000000},
               {5, 1000000 - 14313},  // only the day's gross sales come off the grand total
               {11, 150}, {7, 80}, {9, 400}, {12, 15}, {8, 8}, {10, 40}, {60, 1800}, {40, 10000}, {61, 1200},
               {41, 2500}, {102, 500}, {82, 700}},
              {4, 13, 14, 15, 62, 42, 100, 80, 63});
}

TEST_F(DadosDaReducao, FalhaDaLeituraAindaGravaOCooDoDia) {
  usa_modelo(kMfd);
  recusa("Bematech_FI_DadosUltimaReducaoMFD");
  // The vendor read is refused, so the call returns 1. The COO-of-day file is still written as
  // 1235, slot 6 stays marked and kDia stays 0.
  EXPECT_EQ(ECFIF_le_rz(rz_.slots, 0), 1);
  EXPECT_EQ(conteudo("BMTCOOIN.TXT"), "1235");
  rz_.confere({{19, 0}}, {6});  // slot 19 comes before the vendor call; there is no COO-of-day file yet
  EXPECT_EQ(bloco()[kDia], 0);
}

// Two days in a row, each reduced with its own CRZ: once the printer's clock reaches the next day, the reduced day
// refuses nothing of it.
TEST_F(Reducao, DoisDiasSeguidos) {
  usa_modelo(kMfd);
  // The shared helper drives both days on the MFD printer.
  dois_dias_seguidos(impressora());
}

}  // namespace
}  // namespace bematest
