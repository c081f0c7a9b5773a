// The Epson serial driver's link and executor against the simulated printer: the frames byte for byte and their
// sequence, the acknowledgements, intermediate answers, time-outs and refusals, answers the driver cannot use, the
// printer's return codes and the replay.
#include "epsonser_teste.h"

namespace epsontest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kStatus("\x02\x81\x00\x01\x1C\x00\x00\x03" "00A3", 12);

TEST_F(Epson, SendsTheStatusQueryOfTheWireFirstAndNumbersFramesFrom0x81To0xFF) {
  ASSERT_EQ(ECFEPSON_le_status(), 0);
  ASSERT_FALSE(sim().trocas().empty());
  EXPECT_EQ(sim().trocas()[0].sentido, '>');
  EXPECT_EQ(sim().trocas()[0].bytes, kStatus);
  for (int i = 2; i <= 128; ++i) ASSERT_EQ(ECFEPSON_le_status(), 0) << i;
  std::vector<int> seq;
  for (const auto &c : enviados()) seq.push_back(c.sequencia);
  ASSERT_EQ(seq.size(), 128u);
  EXPECT_EQ(seq[126], 0xFF);
  EXPECT_EQ(seq[127], 0x81) << "0x80 never goes out";
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_repete(), 0) << "nothing recorded: the last frame again";
  ASSERT_EQ(enviados().size(), 1u);
  EXPECT_EQ(enviados()[0].sequencia, 0x82) << "with a new number";
  EXPECT_EQ(enviados()[0].codigo(), 0x0001);
}

// While the printer works (a Z of twenty seconds) it sends intermediate answers; the driver waits on, and answers
// the final one alone with its ACK.
TEST_F(Epson, WaitsThroughIntermediateAnswersAndAcknowledgesTheFinalOnly) {
  pronto();
  ASSERT_EQ(sim().controle("impressao 0801 20000"), "ok");
  const int antes = relogio_->passados();
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_GE(relogio_->passados() - antes, 20);
  ASSERT_TRUE(sim().ocioso());
  int intermediarias = 0, acks_do_host = 0;
  for (const simecf::Troca &t : sim().trocas()) {
    if (t.sentido == '<') {
      for (size_t k = 0; (k = t.bytes.find("\x02\x80", k)) != std::string::npos; ++k) ++intermediarias;
    } else if (!t.bytes.empty() && t.bytes[0] == '\x06') {
      ++acks_do_host;
    }
  }
  EXPECT_GE(intermediarias, 9);
  EXPECT_EQ(acks_do_host, static_cast<int>(diario().size())) << "one ACK for each command";
  EXPECT_THAT(sim().controle("epson acks"), HasSubstr(" faltando=0"));
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.crz; }), 11);
}

// A reduction whose answer came damaged (36) was made: it counts as done and the day as closed.
TEST_F(Epson, TakesAReductionAnswered36AsDone) {
  pronto();
  ASSERT_EQ(ECFIF_abre(), 0);
  ASSERT_EQ(bloco()[kDiaAberto], 2);
  falha(TipoFalha::verificacao, "0801");
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(bloco()[kDiaAberto], 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.z_feita; }), 1);
}

// Link failures on the next drawer command, and the command after each.
TEST_F(Epson, MeetsNakSilenceAndBadAnswers) {
  struct Caso {
    TipoFalha tipo;
    int resultado;
    int segundos_min, segundos_max;  // of the faked clock the failure took
  } casos[] = {
      {TipoFalha::nak, 36, 0, 1},
      {TipoFalha::verificacao, 36, 0, 1},
      {TipoFalha::silencio, 37, 7, 9},
      {TipoFalha::meio_quadro, 37, 7, 9},
      {TipoFalha::ruido, 36, 0, 1},
      {TipoFalha::partido, 0, 0, 1},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(ECFIF_abre_gaveta(), 0);
    falha(c.tipo, "0707", 0, 3);
    const int antes = relogio_->passados();
    EXPECT_EQ(ECFIF_abre_gaveta(), c.resultado) << static_cast<int>(c.tipo);
    EXPECT_GE(relogio_->passados() - antes, c.segundos_min) << static_cast<int>(c.tipo);
    EXPECT_LE(relogio_->passados() - antes, c.segundos_max) << static_cast<int>(c.tipo);
    EXPECT_EQ(ECFIF_abre_gaveta(), 0) << static_cast<int>(c.tipo);
  }
}

// Answers the driver cannot take: too few fields, a status word of three or one bytes, a layout short of its fields;
// a refusal read from field 3 or field 4 alike; and an answer record longer than ECFIF_retornado takes.
TEST_F(Epson, RefusesAnswersItCannotUse) {
  ASSERT_EQ(ECFEPSON_le_status(), 0);
  ASSERT_GT(ECFIF_tam_retorno, 0);
  struct Caso {
    const char *campos;
    int comando;
    int resultado;
  } casos[] = {
      {"0000,0080,0000,", 0x0001, 36},
      {"000000,0080,0000,,", 0x0001, 36},
      {"0000,0080,0000,,,41,41,41,41,41,41,41,41", 0x0402, 36},
      {"0000,0080,,0A,", 0x0001, 36},
      {"0000,0080,,0A11,", 0x0001, 1},
      {"0000,0080,0A11,,", 0x0001, 1},
      {"0000,0080,0000,,,41,41,41,41,41,41,41,41,41", 0x0402, 0},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(sim().controle(std::string("epson proxima ") + c.campos), "ok");
    EXPECT_EQ(ECFEPSON_exec_argum(c.comando, 0), c.resultado) << c.campos;
    if (c.resultado == 36) {
      EXPECT_EQ(ECFIF_tam_resposta_ecf, 0) << c.campos;
      EXPECT_EQ(ECFIF_tam_retorno, 0) << c.campos;
    }
  }
  EXPECT_EQ(ECFIF_tam_retorno, 6 + 129);
  // Sixteen tax rates: 6 + 16 * 19 bytes stay in the work buffer only.
  com_estado([](simecf::Estado &e) { return e.ecf.n_aliquotas = 16; });
  ASSERT_EQ(ECFEPSON_le_status(), 0);
  const std::string antes(ECFIF_retornado, 6);
  EXPECT_EQ(ECFEPSON_exec_argum(0x0542, 0), 0);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 6 + 16 * 19);
  EXPECT_EQ(ECFIF_tam_retorno, 0);
  EXPECT_EQ(std::string(ECFIF_retornado, 6), antes);
}

// The simulated printer sending its return code in answer field 3 (fields 4 and 5 empty) or in field 4 (fields 3
// and 5 empty), as the family's printers that keep field 3 reserved do: the driver reads either.
class CampoDoCodigo : public Epson, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Epson::SetUp();
    ASSERT_EQ(sim().controle("epson codigo " + std::to_string(GetParam())), "ok");
  }
};

INSTANTIATE_TEST_SUITE_P(Campos, CampoDoCodigo, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int> &i) { return "Campo" + std::to_string(i.param); });

// The printer's return code as the driver maps it, and what stays in ECFEPSON_ultima_falha. 0x0A1B travels as
// 0A ESC 1B.
TEST_P(CampoDoCodigo, MapsThePrintersReturnCodes) {
  struct Caso {
    int codigo;
    const char *status;   // printer-status bits besides the state's
    int resultado;
  } casos[] = {
      {0x0302, "20 00", 71}, {0x0302, "00 0A", 11}, {0x0302, "40 00", 12}, {0x0302, "00 00", 71},
      {0x0A0A, "00 00", 0},  {0x4242, "00 00", 34}, {0x0E01, "00 00", 24}, {0x0202, "00 00", 15},
      {0x0805, "00 00", 28}, {0x3005, "00 00", 22}, {0xFFFF, "00 00", 12}, {0x0A1B, "00 00", 2},
      {0x0A11, "00 00", 1},  {0x0217, "00 00", 2},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(sim().controle(std::string("epson status ") + c.status), "ok");
    falha(TipoFalha::erro, "0707", c.codigo);
    EXPECT_EQ(ECFIF_abre_gaveta(), c.resultado) << std::hex << c.codigo << " " << c.status;
    EXPECT_EQ(ECFEPSON_ultima_falha, c.codigo) << std::hex << c.codigo;
  }
  ASSERT_EQ(sim().controle("epson status 00 00"), "ok");
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(ECFEPSON_ultima_falha, 0x0217) << "a good answer leaves the last failure";
  ASSERT_EQ(ECFEPSON_exec_argum(0x0502, 0), 0);
  EXPECT_EQ(std::string(ECFIF_retornado + 6, 8), "10122026") << "the data after the status words, at byte 6";
}

// Fields that travel escaped: the printer's data field ending in an ESC, the driver's field of frame bytes.
TEST_F(Epson, EscapesFieldsBothWays) {
  ASSERT_EQ(sim().controle("epson proxima 0000,0080,0000,,,411B,42"), "ok");
  ASSERT_EQ(ECFEPSON_exec_argum(0x0001, 0), 0);
  char campo[16];
  int n = 0;
  ASSERT_EQ(ECFEPSON_pega_campo(campo, &n, 6), 0);
  EXPECT_EQ(std::string(campo, static_cast<size_t>(n)), "A\x1B");
  ASSERT_EQ(ECFEPSON_pega_campo(campo, &n, 7), 0);
  EXPECT_EQ(std::string(campo, static_cast<size_t>(n)), "B");
  EXPECT_EQ(ECFEPSON_pega_campo(campo, &n, 8), 1);
  EXPECT_EQ(ECFEPSON_pega_campo(campo, &n, 0), 1);
  sim().limpa_registros();
  ASSERT_EQ(ECFEPSON_inicia_comando(0x0701, 0), 0);
  ASSERT_EQ(ECFEPSON_acrescenta_campo("\x02\x1B\x1C" "A", 4), 0);
  ECFEPSON_exec(0x0701);
  const std::string tx = sim().trocas()[0].bytes;
  EXPECT_THAT(tx, HasSubstr(std::string("\x1C\x1B\x02\x1B\x1B\x1B\x1C" "A\x03", 9)));
  EXPECT_EQ(campos(0x0701), std::vector<std::string>{std::string("\x02\x1B\x1C" "A", 4)});
}

TEST_F(Epson, BuildsNumericFieldsAndRefusesAFieldPast2048Bytes) {
  ASSERT_EQ(ECFEPSON_inicia_comando(0x0A04, 7), 0);
  ASSERT_EQ(ECFEPSON_acrescenta_campo_numerico("0012 5", 11), 0);
  ASSERT_EQ(ECFEPSON_acrescenta_campo_numerico(nullptr, 4), 0);
  ASSERT_EQ(ECFEPSON_acrescenta_campo_numerico("123456789", 3), 0);
  ASSERT_EQ(ECFEPSON_acrescenta_2digitos(7), 0);
  ASSERT_EQ(ECFEPSON_acrescenta_3digitos(42), 0);
  ASSERT_EQ(ECFEPSON_acrescenta_campo(std::string(2021, 'x').c_str(), 2021), 0);
  EXPECT_EQ(ECFEPSON_acrescenta_campo("y", 1), 2) << "the field bytes reach 2048";
  EXPECT_EQ(ECFEPSON_acrescenta_campo_vazio(), 0);
  ECFEPSON_exec(0x0A04);
  const std::vector<std::string> c = campos(0x0A04);
  ASSERT_EQ(c.size(), 7u);
  EXPECT_THAT(std::vector<std::string>(c.begin(), c.begin() + 5), ElementsAre("00000001205", "0000", "789", "07", "042"));
  EXPECT_EQ(c[6], "");
}

// A failed closing is repeated by ECFIF_repete; after a success it sends the last frame again.
TEST_P(CampoDoCodigo, RepeatsTheLastFailedOperation) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "200", "T1"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "200", nullptr, nullptr), 0);
  falha(TipoFalha::erro, "0A06", 0x0A11);
  EXPECT_EQ(ECFIF_fim_venda(), 1) << "the receipt is still open";
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(codigos(), ::testing::Contains("0A06"));
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.documento; }), SIMECF_DOC_NENHUM);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_repete(), 1) << "the closing's last frame again: no receipt is open now (0x0A26)";
  EXPECT_THAT(diario(), ElementsAre("0A06(0001)=0A26"));
  EXPECT_GE(app_->envelopes().size(), 2u);
}

}  // namespace
}  // namespace epsontest
