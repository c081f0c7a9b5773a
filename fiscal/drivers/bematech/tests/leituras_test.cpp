// The X reading and the clock read on the simulated printer of each model group.
#include "leituras_teste.h"

namespace bematest {
namespace {

// Each test below takes a model text as its parameter and runs once for every group listed in the
// instantiation after the suite.
class LeituraX : public Leituras, public ::testing::WithParamInterface<const char *> {};

TEST_P(LeituraX, ImprimeALeituraEContaODocumento) {
  usa_modelo(GetParam());
  // The counters are read before the call because the test does not fix the simulated printer's
  // starting values; the checks then expect each one to rise by exactly one.
  const int32_t coo = impressora().coo, gnf = impressora().gnf;
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_EQ(chamadas("Bematech_FI_LeituraX"), std::vector<std::string>{"Bematech_FI_LeituraX()=1"});
  EXPECT_EQ(impressora().coo, coo + 1);
  EXPECT_EQ(impressora().gnf, gnf + 1);
  EXPECT_NE(std::strstr(impressora().impresso, "LEITURA X"), nullptr);
  EXPECT_EQ(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, 0) << "the X reading changes nothing in the block";
}

TEST_P(LeituraX, FalhaDaImpressoraFicaParaRepetir) {
  usa_modelo(GetParam());
  // Only the first call is refused. The driver's own attempt therefore fails with 1, and the next
  // call, made by the replay, succeeds.
  recusa("Bematech_FI_LeituraX", 1);
  EXPECT_EQ(ECFIF_leitura_x(), 1);
  EXPECT_EQ(ECFIF_repete(), 0);
  // The journal holds two lines: the refused attempt and the replayed one. The second replay adds
  // none, which shows the pending entry was dropped once the first replay succeeded.
  EXPECT_EQ(quantas("Bematech_FI_LeituraX"), 2);
  EXPECT_EQ(ECFIF_repete(), 0) << "nothing is pending after the replay succeeded";
  EXPECT_EQ(quantas("Bematech_FI_LeituraX"), 2);
}

TEST_P(LeituraX, TrocasDeOperadorSaoALeituraX) {
  usa_modelo(GetParam());
  EXPECT_EQ(ECFIF_leit_x_troca1(), 0);
  EXPECT_EQ(ECFIF_leit_x_troca2(), 0);
  EXPECT_EQ(quantas("Bematech_FI_LeituraX"), 2);
  // The two earlier successful changes, the refused call and its replay together give the journal
  // four X-reading lines.
  recusa("Bematech_FI_LeituraX", 1);
  EXPECT_EQ(ECFIF_leit_x_troca1(), 1);
  EXPECT_EQ(ECFIF_repete(), 0) << "the X reading's own replay code stays";
  EXPECT_EQ(quantas("Bematech_FI_LeituraX"), 4);
}

TEST_P(LeituraX, ComRelatorioNaoAbreORelatorioQuandoALeituraFalha) {
  usa_modelo(GetParam());
  impressora().st1_permanente = 0x80;  // no paper
  // The held status stops the call before the vendor reading, so the journal has no reading line.
  EXPECT_EQ(ECFIF_leitura_x_com_relat(), 11);
  EXPECT_EQ(quantas("Bematech_FI_LeituraX"), 0);
  impressora().st1_permanente = 0;
  // The replay's return is not checked; the only check is that the reading now ran once.
  ECFIF_repete();
  EXPECT_EQ(quantas("Bematech_FI_LeituraX"), 1) << "the replay runs the reading with its report again";
}

TEST_P(LeituraX, PelaSerialNaoOlhaOPapelEGravaORetorno) {
  usa_modelo(GetParam());
  // The status is held the same as in the report case above, but this entry makes no status query
  // and writes the reading into Retorno.txt instead.
  impressora().st1_permanente = 0x80;
  EXPECT_EQ(ECFBEMAT2_leitura_x_pela_serial(), 0);
  EXPECT_EQ(quantas("Bematech_FI_VerificaEstadoImpressora"), 0);
  EXPECT_EQ(chamadas("Bematech_FI_LeituraXSerial"), std::vector<std::string>{"Bematech_FI_LeituraXSerial()=1"});
  EXPECT_NE(conteudo("Retorno.txt").find("LEITURA X"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Grupos, LeituraX, ::testing::Values(kPrimeiraGeracao, kMp4200, kMfd));

// One row of the paper table: the option text, the held status byte, the expected return, and
// whether the vendor reading should appear in the journal.
struct CasoPapel {
  const char *papel;      // option value
  int16_t st1;            // paper bits
  int resultado;
  bool lida;
};

// Google Test prints this when a case fails, so the message names the option and the status value.
std::ostream &operator<<(std::ostream &o, const CasoPapel &c) { return o << "PAPEL=" << c.papel << " ST1=" << c.st1; }

class PapelDaLeituraX : public Leituras, public ::testing::WithParamInterface<CasoPapel> {};

// There is no usa_modelo call here, so the fixture's default model is used.
TEST_P(PapelDaLeituraX, RigorDoPapelDecide) {
  const CasoPapel &c = GetParam();
  app_->passa_argumentos({std::string("ECFBEMATECH_PAPEL=") + c.papel});
  impressora().st1_permanente = c.st1;
  EXPECT_EQ(ECFIF_leitura_x(), c.resultado);
  EXPECT_EQ(quantas("Bematech_FI_LeituraX"), c.lida ? 1 : 0);
  // In a blocked case the paper check runs three times. Once the status is cleared, the replay
  // performs the reading exactly once.
  if (!c.lida) {
    EXPECT_EQ(quantas("Bematech_FI_VerificaEstadoImpressora"), 3) << "three tries of the paper check";
    impressora().st1_permanente = 0;
    EXPECT_EQ(ECFIF_repete(), 0);
    EXPECT_EQ(quantas("Bematech_FI_LeituraX"), 1);
  }
}

// With option "0", status 0x40 still reads and 0x80 is stopped with 11. With option "1", 0x40 is
// stopped, while a clear status reads.
INSTANTIATE_TEST_SUITE_P(Casos, PapelDaLeituraX,
                         ::testing::Values(CasoPapel{"0", 0x40, 0, true}, CasoPapel{"1", 0x40, 11, false},
                                           CasoPapel{"0", 0x80, 11, false}, CasoPapel{"1", 0, 0, true}),
                         [](const ::testing::TestParamInfo<CasoPapel> &i) {
                           // The test name carries the status in decimal. For example, the second
                           // row is named Papel1_St1_64.
                           return std::string("Papel") + i.param.papel + "_St1_" + std::to_string(i.param.st1);
                         });

// ---- Clock -------------------------------------------------------------------------------------------------

TEST_F(Leituras, RelogioEmBcdComHorarioDeVerao) {
  // One clock case: the printer's date text (DDMMYY), its time text (HHMMSS), the daylight flag,
  // and the eight bytes expected back.
  struct Caso {
    const char *data, *hora;
    int verao;
    std::vector<uint8_t> registro;
  };
  // Each pair of digits becomes one BCD byte, and the year is widened with 20 in front. For
  // example, "311224" "235959" with flag 0 gives 31 12 20 24 23 59 59 0, and the daylight flag is
  // the last byte.
  const Caso casos[] = {
      {"311224", "235959", 0, {0x31, 0x12, 0x20, 0x24, 0x23, 0x59, 0x59, 0}},
      {"010125", "000001", 1, {0x01, 0x01, 0x20, 0x25, 0x00, 0x00, 0x01, 1}},
  };
  ECFLOG_modo = 0x10;
  for (const Caso &c : casos) {
    std::strcpy(impressora().data, c.data);
    std::strcpy(impressora().hora, c.hora);
    impressora().horario_verao = c.verao;
    EXPECT_EQ(ECFIF_le_relogio(), 0);
    EXPECT_EQ(ECFIF_tam_retorno, 8);
    // le_relogio leaves the bytes in the shared return buffer, and le_datalida must copy the same
    // eight bytes to the caller.
    EXPECT_EQ(std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + 8), c.registro) << c.data;
    uint8_t lido[8] = {};
    EXPECT_EQ(ECFIF_le_datalida(lido), 0);
    EXPECT_EQ(std::vector<uint8_t>(lido, lido + 8), c.registro);
  }
  // Only the first case's trace is looked for, with the date and time shown separated.
  EXPECT_NE(texto_do_log().find("le_relogio():31/12/2024 23:59:59 v=0."), std::string::npos);
}

TEST_F(Leituras, RelogioTentaTresVezesEFicaParaRepetir) {
  // One refusal is absorbed by the driver's own retries, so nothing is left queued.
  recusa("Bematech_FI_DataHoraImpressora", 1);
  EXPECT_EQ(ECFIF_le_relogio(), 0) << "the second try answers";
  EXPECT_EQ(quantas("Bematech_FI_DataHoraImpressora"), 2);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(quantas("Bematech_FI_DataHoraImpressora"), 2) << "a successful retry leaves nothing to replay";

  recusa("Bematech_FI_FlagsFiscais", 3);
  uint8_t lido[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // When all three tries fail, the call returns 1 and the caller's buffer keeps its old bytes. The
  // clock-call count goes from 2 to 5, one per try.
  EXPECT_EQ(ECFIF_le_datalida(lido), 1);
  EXPECT_EQ(std::vector<uint8_t>(lido, lido + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(quantas("Bematech_FI_DataHoraImpressora"), 5);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(quantas("Bematech_FI_DataHoraImpressora"), 6) << "the failed read is replayed";
}

TEST_F(Leituras, DataLidaSemDestinoNaoLeORelogio) {
  // A null destination returns 2 before any vendor call is made.
  EXPECT_EQ(ECFIF_le_datalida(nullptr), 2);
  EXPECT_EQ(quantas("Bematech_FI_DataHoraImpressora"), 0);
}

}  // namespace
}  // namespace bematest
