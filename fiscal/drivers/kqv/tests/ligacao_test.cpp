// The KQV driver's link and executor against the simulated printer: the frames byte for byte and their
// sequence, the printer's error numbers, time-outs, damaged and oversized answers, CTS, the replay of the last
// failed entry and the frames on the log.
#include "kqv_teste.h"

namespace kqvtest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(Kqv, SendsTheWireFramesAndNumbersThemFrom100To254) {
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_THAT(enviados(), ElementsAre("{100;AbreGaveta;;0016}", "{101;AbreGaveta;;0016}"));
  EXPECT_EQ(ECFIF_tam_retorno, 13);
  EXPECT_STREQ(ECFIF_retornado, "{101;0;;0007}");
  for (int i = 102; i <= 254; ++i) ASSERT_EQ(ECFKQV_exec_argum("AbreGaveta", nullptr), 0) << i;
  sim().limpa_registros();
  ASSERT_EQ(ECFKQV_exec_argum("AbreGaveta", ""), 0);
  EXPECT_THAT(enviados(), ElementsAre("{100;AbreGaveta;;0016}"));
}

TEST_F(Kqv, RefusesTooLongCommandsWithoutTouchingThePort) {
  const std::string nome256(256, 'N'), args768(768, 'a');
  EXPECT_EQ(ECFKQV_exec_argum(std::string(257, 'N').c_str(), nullptr), 32);
  EXPECT_EQ(ECFKQV_exec_argum("LeInteiro", std::string(769, 'a').c_str()), 32);
  EXPECT_EQ(ECFKQV_exec_argum("", nullptr), 2);
  EXPECT_EQ(ECFKQV_exec_argum(nullptr, "NomeInteiro=\"COO\""), 2);
  EXPECT_TRUE(sim().trocas().empty());
  EXPECT_EQ(ECFKQV_exec_argum(nome256.c_str(), args768.c_str()), 15) << "the printer knows no such command";
  ASSERT_EQ(enviados().size(), 1u);
  EXPECT_EQ(enviados()[0].size(), 1036u);
  EXPECT_EQ(enviados()[0].substr(enviados()[0].size() - 6), ";1030}");
}

// The printer's error number, as the executor maps it, and what stays in ECFKQV_ultima_falha.
TEST_F(Kqv, MapsThePrintersErrorNumbers) {
  struct Caso {
    int erro, resultado, ultima;
  } casos[] = {
      {7000, 39, 39}, {8004, 2, 2}, {8095, 22, 22}, {9007, 14, 14}, {11006, 15, 15}, {11010, 37, 37},
      {15009, 16, 16}, {15018, 12, 12}, {15019, 17, 17}, {12345, 1177, 177},
  };
  for (const Caso &c : casos) {
    falha(TipoFalha::erro, "AbreGaveta", c.erro);
    EXPECT_EQ(ECFIF_abre_gaveta(), c.resultado) << c.erro;
    EXPECT_EQ(ECFKQV_ultima_falha, c.ultima) << c.erro;
  }
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(ECFKQV_ultima_falha, 177) << "an accepted command leaves 177";
}

// Link failures: each on the next AbreGaveta, and the command after it.
TEST_F(Kqv, MeetsSilenceDamagedAndOversizedAnswers) {
  struct Caso {
    TipoFalha tipo;
    int codigo;
    int resultado;
    bool reconfigura;   // the next command sets the port up again
  } casos[] = {
      {TipoFalha::silencio, 0, 37, true},
      {TipoFalha::verificacao, 0, 40, false},
      {TipoFalha::excesso, 2100, 46, false},   // longer than ECFIF_maxtam_resposta
      {TipoFalha::excesso, 4100, 46, false},   // longer than the answer buffer
      {TipoFalha::meio_quadro, 0, 37, true},
      {TipoFalha::ruido, 0, 0, false},
      {TipoFalha::partido, 0, 0, false},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(ECFIF_abre_gaveta(), 0);
    const unsigned aberturas = sim().dispositivo().aberturas();
    falha(c.tipo, "AbreGaveta", c.codigo, 3);
    EXPECT_EQ(ECFIF_abre_gaveta(), c.resultado) << static_cast<int>(c.tipo) << "/" << c.codigo;
    EXPECT_EQ(ECFIF_abre_gaveta(), 0) << static_cast<int>(c.tipo);
    EXPECT_EQ(sim().dispositivo().aberturas() > aberturas, c.reconfigura) << static_cast<int>(c.tipo);
  }
}

TEST_F(Kqv, ABusyPrinterHoldingCtsFailsTheByteAfterTwentySeconds) {
  ECFLOG_modo = 0x01;
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  sim().ocupa(25000);
  const int antes = relogio_->passados();
  EXPECT_EQ(ECFIF_abre_gaveta(), 37);
  EXPECT_GE(relogio_->passados() - antes, 20);
  EXPECT_LE(relogio_->passados() - antes, 23);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("Timeout tx byte"));
  relogio_->avanca(5);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
}

// After a good answer the driver waits for CTS; a printer that keeps it off for a minute still gives 0, and the
// next command sets the port up again.
TEST_F(Kqv, WaitsAMinuteForCtsAfterAGoodAnswer) {
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  const unsigned aberturas = sim().dispositivo().aberturas();
  falha(TipoFalha::ocupado, "AbreGaveta", 0, 70000);
  const int antes = relogio_->passados();
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_GE(relogio_->passados() - antes, 60);
  relogio_->avanca(15);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_GT(sim().dispositivo().aberturas(), aberturas);
}

TEST_F(Kqv, RepeatsTheLastFailedEntryOrTheLastCommand) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  falha(TipoFalha::erro, "VendeItem", 8000);
  EXPECT_EQ(ECFKQV_registra_item("123", "ARROZ", "1000", "KG", "1299", "T1"), 1);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_repete(), 0);
  ASSERT_EQ(enviados().size(), 1u);
  EXPECT_THAT(enviados()[0], HasSubstr(";VendeItem;CodAliquota= T1"));
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.n_itens; }), 1);
  // After a success the last command goes once more, in a new frame.
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_repete(), 0);
  ASSERT_EQ(enviados().size(), 1u);
  EXPECT_THAT(enviados()[0], HasSubstr(";VendeItem;"));
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.n_itens; }), 2);
  EXPECT_GE(app_->envelopes().size(), 4u);
}

// A failed closing is recorded: the next entry that sends a command without being one of the replayed ones runs
// the closing in its place.
TEST_F(Kqv, AnyCommandRunsTheRecordedFailedEntryFirst) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFKQV_registra_item("1", "SAL", "1000", "UN", "200", "F1"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(0, "200", nullptr, nullptr), 0);
  falha(TipoFalha::erro, "EncerraDocumento", 8000);
  EXPECT_EQ(ECFIF_fim_venda(), 1) << "the receipt is still open: the failure stands";
  EXPECT_EQ(bloco()[kDocumento], 8);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_verifica(), 0);
  ASSERT_FALSE(enviados().empty());
  EXPECT_THAT(enviados()[0], HasSubstr(";EncerraDocumento;")) << "the closing ran in place of the paper reading";
  for (const std::string &q : enviados()) EXPECT_THAT(q, ::testing::Not(HasSubstr("SemPapel")));
  EXPECT_EQ(bloco()[kDocumento], 0);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_verifica(), 0);
  EXPECT_THAT(enviados()[0], HasSubstr(";LeIndicador;NomeIndicador=\"SemPapel\""));
}

TEST_F(Kqv, LogsFramesAsEscapedTextOrAsDumps) {
  ECFLOG_modo = 0x20;
  EXPECT_EQ(ECFKQV_exec_argum("X", "\r"), 15);
  ECFLOG_modo = 0x40;
  EXPECT_EQ(ECFKQV_exec_argum("Y", nullptr), 15);
  const std::string log = pvtest::texto_do_log_fiscal();
  EXPECT_THAT(log, HasSubstr(">\"{100;X;\\r;0008}\""));
  EXPECT_THAT(log, HasSubstr("<\"{100;11006;;0011}\""));
  EXPECT_THAT(log, HasSubstr(">[13]{101;Y;;0007}"));
  EXPECT_THAT(log, HasSubstr("Tx[13]7B3130313B593B3B-303030377D {101;Y;;0007}"));
}

}  // namespace
}  // namespace kqvtest
