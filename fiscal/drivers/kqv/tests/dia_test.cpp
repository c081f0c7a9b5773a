// The KQV driver through the application harness on the simulated printer: start-up options, the printer's
// identification and firmware gate, the configuration record, clock, state and sensors, and a sale with its
// consumer, item, discount, payments and promotional lines; the paper wait and the replay after a lost answer.
#include <functional>

#include "kqv_teste.h"

namespace kqvtest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

TEST_F(Kqv, TakesItsOptionsAndHandsTheOthersToTheBase) {
  // Each option gets 1 if the driver or the base takes it. Unknown ECFKQV_ names, the lower-case
  // name and PARIDADE_XYZ all count as taken, and only OUTRO=1 is left untaken.
  const std::vector<int> tomados = app_->passa_argumentos(
      {"ecfkqv_indice_zerox", "ECFKQV_multiplic=257", "ECFKQV_Paridade_Par", "ECFKQV_PARIDADE_XYZ", "ECF_VELOC=19200",
       "ECFKQV_REGITEM_1LINHA", "ECFKQV_PAPEL=1", "ECFKQV_QUALQUER", "OUTRO=1"});
  EXPECT_EQ(tomados, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(ECFIF_paridade, ECFIF_PARIDADE_PAR) << "PARIDADE_XYZ changed nothing";
  // The 19200 speed is kept as the serial code 8, not as the number itself.
  EXPECT_EQ(ECFIF_veloc_serial, 8);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 0) << "257 keeps its low byte, 1";
  ASSERT_EQ(ECFIF_versao(), 0);
  // REGITEM_1LINHA takes effect at identification, as the second frame writes ImprimeItem1Linha=1.
  EXPECT_THAT(enviados()[1], HasSubstr(";EscreveInteiro;NomeInteiro=\"ImprimeItem1Linha\" ValorInteiro=1;"));
  ASSERT_EQ(ECFIF_le_selec_sensores(0x04), 0);
  // Mask bit 0x04 reads the SensorPoucoPapel indicator.
  EXPECT_THAT(enviados().back(), HasSubstr("\"SensorPoucoPapel\""));
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFKQV_registra_item("1", "SAL", "1000", "UN", "200", "F1"), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "200", nullptr, nullptr), 0);
  EXPECT_THAT(enviados()[0], HasSubstr("CodMeioPagamento=01 ")) << "INDICE_ZEROX is not INDICE_ZERO";
}

// With INDICE_ZERO the printer's code is the form minus one. Form 0 is refused with 2 and nothing
// is sent, while form 3 goes out as CodMeioPagamento=02.
TEST_F(Kqv, WithIndexZeroPaymentFormsCountFromOne) {
  app_->passa_argumentos({"ECFKQV_INDICE_ZERO"});
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFKQV_registra_item("1", "SAL", "1000", "UN", "200", "F1"), 0);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_forma_de_pagamento(0, "100", nullptr, nullptr), 2);
  EXPECT_TRUE(enviados().empty());
  EXPECT_EQ(ECFIF_forma_de_pagamento(3, "100", nullptr, nullptr), 0);
  EXPECT_THAT(enviados()[0], HasSubstr("CodMeioPagamento=02 "));
}

TEST_F(Kqv, IdentifiesTheKqv300) {
  // Identification sets the model number 14 and 48 columns. The returned record starts with the
  // firmware bytes 0x01 and 0x15, and its fourth byte again holds the 48 columns.
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFKQV_modelo_ecf, 14);
  EXPECT_EQ(ECFKQV_colunas_ecf, 48);
  EXPECT_EQ(ECFIF_versao_firmware, 0x0115);
  ASSERT_EQ(ECFIF_tam_retorno, ECFKQV_TAM_MODELO);
  const uint8_t esperado[ECFKQV_TAM_MODELO] = {0x01, 0x15, 'y', 48, 4, 1, '-', 1, 11, 0, 1, 0,
                                               0,    4,    2,   15, 15, 1, 1, '2', 12, 4, 1, 0};
  EXPECT_THAT(std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + ECFKQV_TAM_MODELO), ElementsAreArray(esperado));
  sim().limpa_registros();
  // After a successful identification a repeated call answers from what it kept and sends no
  // frame.
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_TRUE(enviados().empty()) << "identified once";
}

// A model text the table lacks (or "KQV-300" followed by only three blanks) fails with 39; the firmware version
// is kept only once the model is known, so that the next ECFIF_versao identifies the printer again.
TEST_F(Kqv, AFailedIdentificationIsTriedAgainInFull) {
  for (const char *modelo : {"KQV-300   ", "KQV-999"}) {
    ASSERT_EQ(sim().controle(std::string("modelo ") + modelo), "ok");
    // The second call also returns 39 and still zeroes model and columns, which shows the failure
    // cached nothing.
    EXPECT_EQ(ECFIF_versao(), 39) << modelo;
    EXPECT_EQ(ECFIF_versao_firmware, 0);
    EXPECT_EQ(ECFIF_versao(), 39) << modelo;
    EXPECT_EQ(ECFKQV_modelo_ecf, 0);
    EXPECT_EQ(ECFKQV_colunas_ecf, 0);
  }
  // Without an identified model the item is refused with 2.
  EXPECT_EQ(ECFKQV_registra_item("1", "SAL", "1000", "UN", "200", "F1"), 2) << "no model, no item";
  ASSERT_EQ(sim().controle("modelo 3202DT"), "ok");
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFKQV_modelo_ecf, 1);
}

// The firmware gate of model 1 (1.0.15): newer gives multiplication mode 2, else the "Arredondamento" register.
struct Portao {
  // This is the firmware text the simulator reports, such as "01.00.15".
  const char *versao;
  // This is the value put in the printer's Arredondamento register; it decides the mode only at
  // exactly 01.00.15.
  const char *arredondamento;
  // This is the expected ECFIF_modo_multiplicacao result after identification.
  int modo;
};

class PortaoDeFirmware : public Kqv, public ::testing::WithParamInterface<Portao> {};

TEST_P(PortaoDeFirmware, GivesTheMultiplicationMode) {
  ASSERT_EQ(sim().controle("modelo 3202DT"), "ok");
  ASSERT_EQ(sim().controle(std::string("firmware ") + GetParam().versao), "ok");
  ASSERT_EQ(sim().controle(std::string("registro Arredondamento ") + GetParam().arredondamento), "ok");
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), GetParam().modo) << GetParam().versao;
}

// At exactly 01.00.15 the register decides: 0 gives 0, 1 gives 2, and 7 gives -1. Newer versions
// (01.01.00, 02.00.00) give 2 even with the register at 0, and the older 00.05.20 gives 0.
INSTANTIATE_TEST_SUITE_P(Versoes, PortaoDeFirmware,
                         ::testing::Values(Portao{"01.00.15", "0", 0}, Portao{"01.00.15", "1", 2},
                                           Portao{"01.00.15", "7", -1}, Portao{"01.01.00", "0", 2},
                                           Portao{"00.05.20", "0", 0}, Portao{"02.00.00", "0", 2}));

TEST_F(Kqv, FillsTheConfigurationRecordOnce) {
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  const uint8_t *c = ECFIF_cfg;
  // Bytes 0 and 1 hold the firmware low byte first, so c[0] is 0x15 and c[1] is 0x01. Bytes 2 and
  // 3 hold the same value high byte first.
  EXPECT_EQ(c[0] | (c[1] << 8), 0x0115);
  EXPECT_EQ(c[2], 0x01);
  EXPECT_EQ(c[3], 0x15);
  EXPECT_EQ(c[5], 48);
  EXPECT_THAT(std::vector<uint8_t>(c + 26, c + 44),
              ElementsAre(0x00, 0x01, 0x23, 0x45, 0x00, 0x01, 0x00, 0x10, 0x00, 0x19, 0x00, 0x20, 0x18, 0x30, 0x31,
                          0x96, 0x31, 0x96));
  EXPECT_THAT(std::vector<uint8_t>(c + 44, c + 53), ElementsAre(0x00, 0x01, 1, 0x10, 0x12, 0x26, 0x00, 0x12, 0x33));
  // The maker and model texts are blank-padded to 20 characters and read as C strings, so each is
  // followed by a zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(c + 53)), "KQV                 ");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(c + 74)), "ECF-IF KQV-300      ");
  sim().limpa_registros();
  // The record is filled once; a second call sends nothing.
  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_TRUE(enviados().empty());
}

TEST_F(Kqv, ReadsTheClockAndSwitchesSummerTime) {
  pronto();
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  // Eight bytes come back, and the first six are the clock in BCD.
  ASSERT_EQ(ECFIF_tam_retorno, 8);
  const uint8_t *r = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  EXPECT_THAT(std::vector<uint8_t>(r, r + 6), ElementsAre(0x10, 0x12, 0x20, 0x26, 0x09, 0x30));
  EXPECT_EQ(r[7], 0);
  uint8_t lida[8] = {};
  EXPECT_EQ(ECFIF_le_datalida(lida), 0);
  // The date read by ECFIF_le_datalida agrees with the clock's fourth byte, 0x26.
  EXPECT_EQ(lida[3], 0x26);
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.horario_verao; }), 1);
  sim().limpa_registros();
  // Once summer time is on, a second entry only reads the HorarioVerao indicator and sends no
  // change.
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_THAT(enviados(), ElementsAre(HasSubstr("\"HorarioVerao\""))) << "already in summer time: nothing sent";
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  // Index 4 holds the hour: 0x09 before summer time, 0x10 after. Byte 7 is the summer flag, 0
  // before and 1 after.
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(ECFIF_retornado)[4], 0x10) << "the printer's clock moved an hour";
  EXPECT_EQ(ECFIF_retornado[7], 1);
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.horario_verao; }), 0);
}

// Each mask bit reads one sensor into its byte; 0x08 reads nothing.
TEST_F(Kqv, ReadsTheSensorsOfTheMask) {
  pronto();
  com_estado([](simecf::Estado &e) {
    e.ecf.gaveta = 1;
    e.ecf.papel = SIMECF_PAPEL_FIM;
    e.sensores.intervencao = 1;
    return 0;
  });
  // The cases map bit 0x02 to byte 0 (drawer), 0x04 to byte 1 (paper), 0x10 to byte 2 and 0x01 to
  // byte 3. Byte 4 is never set. Mask 31 therefore reads four sensors, not five, since its 0x08
  // bit reads nothing.
  struct Caso {
    int mascara;
    std::vector<uint8_t> registro;
    size_t leituras;
  } casos[] = {
      {0x08, {0, 0, 0, 0, 0}, 0}, {0x02, {1, 0, 0, 0, 0}, 1}, {0x04, {0, 1, 0, 0, 0}, 1},
      {0x10, {0, 0, 1, 0, 0}, 1}, {0x01, {0, 0, 0, 1, 0}, 1}, {31, {1, 1, 1, 1, 0}, 4},
  };
  for (const Caso &c : casos) {
    sim().limpa_registros();
    ASSERT_EQ(ECFIF_le_selec_sensores(c.mascara), 0) << c.mascara;
    EXPECT_EQ(ECFIF_tam_retorno, 5);
    EXPECT_EQ(std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + 5), c.registro) << c.mascara;
    // Each mask bit that reads a sensor costs exactly one frame, so the number of frames sent
    // equals the number of readings.
    EXPECT_EQ(enviados().size(), c.leituras) << c.mascara;
  }
}

TEST_F(Kqv, ReadsTheStateAndChecksTheDay) {
  pronto();
  uint8_t estado = 0;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 1) << "the day not yet seen open";
  ASSERT_EQ(ECFIF_abre(), 0);
  // Opening the day sets 16 in the block's day byte.
  EXPECT_EQ(bloco()[kDia], 16);
  com_estado([](simecf::Estado &e) { return std::strcpy(e.ecf.data_movimento, "101226"); });
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 2);
  EXPECT_EQ(ECFIF_verifica(), 0);
  // The day opened yesterday and was not reduced.
  com_estado([](simecf::Estado &e) { return std::strcpy(e.ecf.data_movimento, "091226"); });
  // A movement date earlier than the clock's date means the day was not reduced, so ECFIF_verifica
  // returns 16.
  EXPECT_EQ(ECFIF_verifica(), 16);
  com_estado([](simecf::Estado &e) { return e.ecf.papel = SIMECF_PAPEL_FIM; });
  // Paper out is reported as 11 even while the day is also left open.
  EXPECT_EQ(ECFIF_verifica(), 11);
}

// A sale through its phases, each read as its state code; technical intervention is no document.
TEST_F(Kqv, ReadsASalesPhasesAsStateCodes) {
  pronto();
  ASSERT_EQ(ECFIF_abre(), 0);
  struct Caso {
    const char *passo;
    std::function<int()> faz;
    uint8_t estado;
  } casos[] = {
      {"opened", [] { return ECFIF_inicio_venda(); }, 3},
      {"item", [] { return ECFKQV_registra_item("123", "ARROZ", "1500", "KG", "1299", "T1"); }, 3},
      {"subtotal discount", [] { return ECFIF_desconto_subtot("48"); }, 6},
      {"part paid", [] { return ECFIF_forma_de_pagamento(0, "1000", nullptr, nullptr); }, 6},
      {"paid", [] { return ECFIF_forma_de_pagamento(1, "900", nullptr, nullptr); }, 7},
      {"closed", [] { return ECFIF_fim_venda(); }, 2},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(c.faz(), 0) << c.passo;
    uint8_t estado = 0;
    ASSERT_EQ(ECFIF_le_estado_do_ecf(&estado), 0) << c.passo;
    EXPECT_EQ(estado, c.estado) << c.passo;
  }
  // With technical intervention set, the state is still 2, not a document state.
  com_estado([](simecf::Estado &e) { return e.sensores.intervencao = 1; });
  uint8_t estado = 0;
  ASSERT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 2);
}

// A sale as the application makes it: the consumer, the item of the edge case, a discount on it, cash and card,
// two promotional lines; the printer's receipt, counters and the block.
TEST_F(Kqv, SellsWithConsumerDiscountCashAndCard) {
  pronto();
  ASSERT_EQ(ECFIF_abre(), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678909"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(2, "JOSE DA SILVA"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(3, "RUA A, 1"), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  // While a sale is open the block's document byte is 8, and it returns to 0 at the closing.
  EXPECT_EQ(bloco()[kDocumento], 8);
  EXPECT_EQ(bloco()[kDia], 16);
  EXPECT_EQ(texto_do_bloco(kConsumidor), "") << "the kept consumer went with the opening";
  ASSERT_EQ(ECFKQV_registra_item("123", "ARROZ", "1500", "KG", "1299", "T1"), 0);
  ASSERT_EQ(ECFIF_desconto_item("48"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(0, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "900", "VISA", "CREDITO"), 0);
  ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO PELA PREFERENCIA"), 0);
  ASSERT_EQ(ECFIF_publicit(1, "!OFERTA"), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(bloco()[kPublicidade], 0) << "the closing lines were used";

  const std::vector<std::string> q = enviados();
  ASSERT_GE(q.size(), 6u);
  // The printer's arguments go out sorted by name, and the consumer's three fields travel with the
  // opening.
  EXPECT_THAT(q[0], HasSubstr(";AbreCupomFiscal;EnderecoConsumidor=\"RUA A, 1\" IdConsumidor=\"12345678909\" "
                              "NomeConsumidor=\"JOSE DA SILVA\";"));
  // The quantity "1500" is written with three decimals as 0001,500, and the price "1299" as
  // 000000012,99.
  EXPECT_THAT(q[1], HasSubstr(";VendeItem;CodAliquota= T1 CodProduto=\"123\" NomeProduto=\"ARROZ\" "
                              "PrecoUnitario=000000012,99 Quantidade=0001,500 Unidade=\"KG\";"));
  // An item discount of "48" is sent as a negative increase, -000000000,48, with Cancelar=0.
  EXPECT_THAT(q[2], HasSubstr(";AcresceItemFiscal;Cancelar=0 ValorAcrescimo=-000000000,48;"));
  EXPECT_THAT(q[3], HasSubstr(";PagaCupom;CodMeioPagamento=00 TextoAdicional=\"\" Valor=000000010,00;"));
  // The card brand and kind are joined with no separator into TextoAdicional, giving VISACREDITO.
  EXPECT_THAT(q[4], HasSubstr(";PagaCupom;CodMeioPagamento=01 TextoAdicional=\"VISACREDITO\" Valor=000000009,00;"));
  // Each promotional line is padded to 48 columns. The 25-character first line gets 23 blanks. The
  // leading '!' of "!OFERTA" spaces out its letters into 12 characters, which then get 36 blanks.
  const std::string linhas = std::string("OBRIGADO PELA PREFERENCIA") + std::string(23, ' ') + "O F E R T A " +
                             std::string(36, ' ');
  EXPECT_THAT(q.back(), HasSubstr(";EncerraDocumento;TextoPromocional=\"" + linhas + "\";"));

  // The card payment waits for its linked receipt.
  EXPECT_EQ(bloco()[kQtdVinculaveis], 1);
  int32_t forma = 0;
  // The queued payment's form is stored as a 4-byte int32 at kVinculaveis, followed by the COO
  // text at +4 and the amount text at +11.
  std::memcpy(&forma, bloco() + kVinculaveis, 4);
  EXPECT_EQ(forma, 1);
  EXPECT_EQ(texto_do_bloco(kVinculaveis + 4), "001234");
  EXPECT_EQ(texto_do_bloco(kVinculaveis + 11), "900");

  auto trava = sim().trava();
  const simecf::Estado &e = sim().estado();
  EXPECT_EQ(e.ecf.coo, 1234);
  EXPECT_EQ(e.ecf.ccf, 1);
  // The grand total of 1900 equals the two payments, 1000 cash plus 900 card.
  EXPECT_EQ(e.ecf.grande_total, 1900);
  EXPECT_EQ(e.ecf.aliquotas[0].total, 1900);
  EXPECT_EQ(e.ecf.formas[0].total, 1000);
  EXPECT_EQ(e.ecf.formas[1].total, 900);
  EXPECT_STREQ(e.ecf.consumidor[1], "JOSE DA SILVA");
  ASSERT_FALSE(e.fita.empty());
  EXPECT_EQ(e.fita.back().texto, "CUPOM FISCAL COO:001234\n001 123 ARROZ T1\nDinheiro 10,0000 \n"
                                 "Cartao 9,0000 VISACREDITO\n" + linhas + "FIM DO CUPOM\n");
}

TEST_F(Kqv, AnOpeningFoundAlreadyOpenAndAClosingFoundDoneCountAsDone) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  // A printer refusal because a receipt is already open is reported as success.
  EXPECT_EQ(ECFIF_inicio_venda(), 0) << "the printer refused: a receipt is open";
  ASSERT_EQ(ECFKQV_registra_item("1", "SAL", "1000", "UN", "200", "F1"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(0, "200", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  // The block is forced back into a sale so that the closing finds the printer idle. That closing
  // returns 0 and clears the document byte.
  bloco()[kDocumento] = 8;
  EXPECT_EQ(ECFIF_fim_venda(), 0) << "nothing to close while the printer is idle";
  EXPECT_EQ(bloco()[kDocumento], 0);
}

// The closing answered 12 (paper out): the driver waits while the document sensor says a document is in place,
// then sends the closing again.
TEST_F(Kqv, WaitsForThePaperAndClosesAgain) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFKQV_registra_item("1", "SAL", "1000", "UN", "200", "F1"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(0, "200", nullptr, nullptr), 0);
  // The closing is made to fail with 15018, and the document sensor is held at 1 until the hook
  // clears it on the third wait.
  falha(TipoFalha::erro, "EncerraDocumento", 15018);
  com_estado([](simecf::Estado &e) { return e.sensores.documento_inserido = 1; });
  int esperas = 0;
  ao_esperar_ = [&] {
    if (++esperas == 3) com_estado([](simecf::Estado &e) { return e.sensores.documento_inserido = 0; });
  };
  app_->esquece();
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(sim().diario().front(), "EncerraDocumento(TextoPromocional=\"\")=15018");
  EXPECT_EQ(sim().diario().back(), "EncerraDocumento(TextoPromocional=\"\")=0");
  const std::vector<std::string> avisos = app_->avisos_em_texto();
  ASSERT_FALSE(avisos.empty());
  // The wait shows notice 1 first and clears it with 0 once the closing is sent again.
  EXPECT_EQ(avisos.front(), "1");
  EXPECT_EQ(avisos.back(), "0");
}

// The printer acted but its answer never came (lost, or the power went right after): the item fails with 37
// after a minute, the block keeps it across a restart, and ECFIF_repete sends it once more.
TEST_F(Kqv, ReplaysAnItemWhoseAnswerWasLost) {
  pronto();
  // The loop covers both ways an answer can be lost: no answer at all, and power lost right after
  // the command.
  for (TipoFalha tipo : {TipoFalha::sem_resposta, TipoFalha::queda_depois}) {
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    // The item is sold by the printer, but its answer is withheld for 30000, so the entry returns
    // 37.
    falha(tipo, "VendeItem", 0, 30000);
    EXPECT_EQ(ECFKQV_registra_item("123", "ARROZ", "1500", "KG", "1299", "T1"), 37);
    EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.n_itens; }), 1) << "the printer sold it";
    app_->salva_se_alterado();
    // The restart restores the block saved just before, which still holds the item's code for the
    // replay.
    ASSERT_EQ(app_->reinicia_e_restaura(), 0);
    EXPECT_EQ(texto_do_bloco(kItemCodigo), "123");
    EXPECT_TRUE(sim().ligado());
    EXPECT_EQ(ECFIF_repete(), 0);
    EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.n_itens; }), 2);
    // The receipt is cancelled so that the next fault type starts from an idle printer.
    ASSERT_EQ(ECFIF_canc_cupom(), 0);
  }
}

}  // namespace
}  // namespace kqvtest
