// A day of the Epson serial driver on a simulated TM-T88 FBIII (firmware 01.00.04) through the application harness:
// start-up options, the printer's identification and configuration record, a sale with its consumer, doubtful items,
// payments and promotional lines, the linked receipt of the card payment, a management report, the X reading and
// the Z reduction with the clock brought towards the terminal's, the reduction's figures and the COO-of-day file.
#include <termios.h>

#include "epsonser_teste.h"

namespace epsontest {
namespace {

using simecf::TipoFalha;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string arquivo(const char *nome) { return pvtest::conteudo(nome); }

// The driver's definitions take the place of the base library's defaults, its speed variable among them.
TEST_F(Epson, TakesThePlaceOfTheBasesDefaults) {
  EXPECT_EQ(veloc_ao_carregar_, 8);
  EXPECT_EQ(ECFIF_aponta_veloc_serial(), &ECFIF_veloc_serial) << "the base reaches the driver's variable";
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF 1.15.2");
  EXPECT_EQ(ECFIF_maximo_de_itens(), 500) << "no model yet";
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 0);
  EXPECT_EQ(ECFIF_envelope_suportado(), 1);
  int saida = -1;
  EXPECT_EQ(ECFIF_binMFD_por_coo("X", &saida, nullptr, 0, "1", "2"), 15);
  EXPECT_EQ(saida, 0);
  ECFIF_ATOCOTEPE ctx = {nullptr, 0};
  EXPECT_EQ(ECFIF_atocotepe_inicia(&ctx, 0), 0);
  EXPECT_EQ(ECFIF_atocotepe_termina(&ctx), 0);
}

TEST_F(Epson, TakesItsOptionsAndHandsTheOthersToTheBase) {
  const std::vector<int> tomados = app_->passa_argumentos(
      {"ecfepson_regitem_1linha", "ECFEPSON_REGITEM_1LINHAX", "ECFEPSON_UNIDADE=LITRO", "ECF_VELOC=9600",
       "ECFEPSON_VELOC=38400", "ECF_PARID=PAR", "ECFEPSON_GAVETA=3", "ECFEPSON_QUALQUER", "OUTRO=1"});
  EXPECT_EQ(tomados, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_STREQ(ECFEPSON_unidade_do_item, "LIT");
  EXPECT_EQ(ECFIF_veloc_serial, 7) << "ECF_VELOC reaches the driver's own variable through the base";
  EXPECT_EQ(ECFEPSON_gaveta_valores, 3);
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_THAT(diario(), Contains("0707(0003)=0000"));
  const termios t = sim().dispositivo().ajustes();
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B38400)) << "VELOC=38400: speed index 9";
  EXPECT_EQ(t.c_cflag & PARENB, 0u) << "the link runs without parity";
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
}

TEST_F(Epson, IdentifiesTheTmT88FbIII) {
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFEPSON_modelo_ecf, 9);
  EXPECT_EQ(ECFEPSON_colunas_ecf, 48);
  EXPECT_EQ(ECFIF_versao_firmware, 0x0104);
  ASSERT_EQ(ECFIF_tam_retorno, ECFEPSON_TAM_CONFIGURACAO);
  const uint8_t esperado[ECFEPSON_TAM_CONFIGURACAO] = {0x01, 0x04, '[', 48, 0, 1, '-', 3, 0x09, 0, 1, 0,
                                                       1,    2,    2,   20, 20, 1, 0, 0,  8, 10,  1, 0};
  EXPECT_THAT(std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + ECFEPSON_TAM_CONFIGURACAO),
              ::testing::ElementsAreArray(esperado));
  EXPECT_EQ(ECFIF_maximo_de_itens(), 999);
  EXPECT_EQ(ECFEPSON_versao_sup_120(), 0);
  EXPECT_EQ(ECFIF_pode_ler_rz(), 1) << "model 9 reads its reductions";
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_TRUE(diario().empty()) << "identified once";
}

// A model the table lacks fails with 29 and leaves nothing identified, so that the next call tries again in full; a
// printer that reports no columns fails with 39.
TEST_F(Epson, ATriedIdentificationLeavesNothingHalfDone) {
  ASSERT_EQ(sim().controle("modelo TM-T88 FBIV"), "ok");
  EXPECT_EQ(ECFIF_versao(), 29);
  EXPECT_EQ(ECFIF_versao_firmware, 0);
  EXPECT_EQ(ECFEPSON_modelo_ecf, 0);
  EXPECT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "100", "T1"), 2) << "no model, no item";
  ASSERT_EQ(sim().controle("modelo TM-T88 FB            "), "ok");
  ASSERT_EQ(sim().controle("registro parametros 001000NNSSNNN000096NNNS000"), "ok");
  EXPECT_EQ(ECFIF_versao(), 39);
  EXPECT_EQ(ECFIF_versao_firmware, 0);
  ASSERT_EQ(sim().controle("registro parametros 001000NNSSNNN000096NNNS056"), "ok");
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFEPSON_modelo_ecf, 2);
  EXPECT_EQ(ECFEPSON_colunas_ecf, 50) << "56 columns are capped at 50";
  EXPECT_EQ(ECFIF_maximo_de_itens(), 500);
}

// The firmware gate reads the major and minor groups of the version text.
class Portao : public Epson, public ::testing::WithParamInterface<std::pair<const char *, int>> {};

TEST_P(Portao, ComparesTheFirmwareWithOnePointTwo) {
  ASSERT_EQ(sim().controle(std::string("firmware ") + GetParam().first), "ok");
  EXPECT_EQ(ECFEPSON_versao_sup_120(), GetParam().second) << GetParam().first;
}

INSTANTIATE_TEST_SUITE_P(Versoes, Portao,
                         ::testing::Values(std::make_pair("01.02.05", 0), std::make_pair("01.03.00", 1),
                                           std::make_pair("02.00.00", 1), std::make_pair("00.09.09", 0)));

TEST_F(Epson, FillsTheConfigurationRecordOnce) {
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  const uint8_t *c = ECFIF_cfg;
  uint16_t versao = 0;
  std::memcpy(&versao, c, 2);
  EXPECT_EQ(versao, 0x0104);
  EXPECT_EQ(c[2], 0x01);
  EXPECT_EQ(c[5], 48);
  EXPECT_EQ(c[10], 0x09) << "cheques and their back";
  EXPECT_EQ(c[24], 1) << "a CMC-7 reader";
  EXPECT_THAT(std::vector<uint8_t>(c + 26, c + 44),
              ElementsAre(0x12, 0x34, 0x56, 0x78, 0x00, 0x01, 0x00, 0x10, 0x00, 0x19, 0x00, 0x20, 0x18, 0x20, 0x18,
                          0x30, 0x18, 0x30));
  EXPECT_THAT(std::vector<uint8_t>(c + 44, c + 53), ElementsAre(0x00, 0x01, 1, 0x10, 0x12, 0x26, 0x00, 0x12, 0x33));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(c + 53)), "EPSON               ");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(c + 74)), "TM-T88 FBIII        ");
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_TRUE(diario().empty());
}

TEST_F(Epson, ReadsTheClockAndChangesSummerTimeAtTheNextReduction) {
  pronto();
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  ASSERT_EQ(ECFIF_tam_retorno, 8);
  const auto *r = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  EXPECT_THAT(std::vector<uint8_t>(r, r + 6), ElementsAre(0x10, 0x12, 0x20, 0x26, 0x09, 0x30));
  // The faked clock steps a second whenever the printer keeps the driver waiting, as it may on a loaded machine.
  EXPECT_LE(r[6], 0x05);
  EXPECT_EQ(r[7], 0);
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(bloco()[kVerao], 1) << "the change waits for the reduction";
  EXPECT_THAT(codigos(), ElementsAre("0502", "0511"));
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(bloco()[kVerao], 0);
  EXPECT_THAT(codigos(), Contains("0510"));
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  EXPECT_EQ(ECFIF_retornado[7], 1);
  // Asked twice with the printer already in summer time: the second call finds it so and sends no change.
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(bloco()[kVerao], 0);
  EXPECT_THAT(codigos(), ElementsAre("0511"));
}

// A sale as the application makes it: the consumer (an address of two lines), items (one answered 37 after the
// printer counted it, one lost before), a discount, cash and a card, promotional lines and the application's name.
TEST_F(Epson, SellsWithConsumerDoubtfulItemsCashAndCard) {
  pronto();
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(bloco()[kDiaAberto], 2);
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678909"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(2, "JOSE DA SILVA"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(3, "RUA DAS FLORES, 100, APARTAMENTO 12 BLOCO B, CENTRO"), 0);
  ASSERT_EQ(ECFIF_id_aplicacao("PDV MORVATH 1.0"), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(texto_do_bloco(kConsumidor), "") << "the kept consumer went with the opening";
  const std::vector<std::string> consumidor = campos(0x0A20);
  ASSERT_EQ(consumidor.size(), 4u);
  EXPECT_EQ(consumidor[0], "12345678909         ");
  EXPECT_EQ(consumidor[2], "RUA DAS FLORES, 100, APARTAMENTO 12 BLOC");
  EXPECT_EQ(consumidor[3], "O B, CENTRO                            ");
  ASSERT_EQ(ECFIF_descritivo(0, "TIPO 1"), 0);
  ASSERT_EQ(ECFEPSON_registra_item("7891234567890", "ARROZ AGULHINHA", "1500", "KG", "1299", "T1"), 0);
  EXPECT_EQ(bloco()[kDescritivas], 0) << "the descriptive line went with the item";
  const std::vector<std::string> item = campos(0x0A02);
  ASSERT_EQ(item.size(), 6u);
  EXPECT_EQ(item[1], "ARROZ AGULHINHA" + std::string(22, ' ') + "TIPO 1");
  EXPECT_THAT(std::vector<std::string>(item.begin() + 2, item.end()), ElementsAre("0001500", "KG", "00001299", "T1"));
  // Counted, but its answer lost: the count moved on, so the item stands; then one lost before the printer took it.
  falha(TipoFalha::sem_resposta, "0A02");
  EXPECT_EQ(ECFEPSON_registra_item("2", "FEIJAO", "1000", "", "850", "T2"), 0);
  falha(TipoFalha::silencio, "0A02");
  EXPECT_EQ(ECFEPSON_registra_item("3", "SAL", "1000", "UN-1", "200", "T1"), 37);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.n_itens; }), 2) << "no item twice";
  EXPECT_EQ(ECFEPSON_registra_item("3", "SAL", "1000", "UN-1", "200", "T1"), 0);
  EXPECT_EQ(campos(0x0A02)[3], "UND") << "a unit with a hyphen";
  ASSERT_EQ(ECFEPSON_desc_subtot("100"), 0);
  EXPECT_EQ(campos(0x0A04), std::vector<std::string>{"00000000100"});
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1898", "VISA", "CREDITO"), 0);
  EXPECT_EQ(bloco()[kQtdVinculaveis], 1) << "the card payment may be linked";
  const auto *v = bloco() + kVinculaveis;
  int32_t forma = 0;
  std::memcpy(&forma, v, 4);
  EXPECT_EQ(forma, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(v + 4)), "0000000001898");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(v + 18)), "001234");
  ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO PELA PREFERENCIA"), 0);
  ASSERT_EQ(ECFIF_publicit(1, "!VOLTE SEMPRE"), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(bloco()[kPublicidade], 0) << "the promotional lines went with the closing";
  const std::vector<std::string> promo = campos(0x0A22);
  ASSERT_EQ(promo.size(), 8u);
  EXPECT_EQ(promo[1], "\x1B\x05VOLTE SEMPRE" + std::string(36, ' '));
  EXPECT_EQ(promo[2], "");
  EXPECT_THAT(codigos(), Contains("0A23"));
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return std::string(e.ecf.id_aplicativo); }), "PDV MORVATH 1.0");
  const std::string f = fita();
  EXPECT_THAT(f, HasSubstr("ARROZ AGULHINHA"));
  EXPECT_THAT(f, HasSubstr("OBRIGADO PELA PREFERENCIA"));
  EXPECT_THAT(f, HasSubstr("FIM DO CUPOM"));
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.grande_total; }), 2898);
}

// The linked receipt of the card payment, its lines (kept in the block and printed at its end), and the payment of
// a form that takes none.
TEST_F(Epson, PrintsTheLinkedReceiptOfTheCardPayment) {
  pronto();
  cupom("300", {{1, "100"}, {4, "200"}});
  EXPECT_EQ(bloco()[kQtdVinculaveis], 1);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(campos(0x0E30), (std::vector<std::string>{"04", "0000000000200", "001", "001234"}));
  EXPECT_EQ(bloco()[kQtdVinculaveis], 0);
  for (const char *l : {"COMPROVANTE DO CARTAO", "AUT 123456", "VIA DO CLIENTE"}) ASSERT_EQ(ECFIF_imprime_linha(l), 0);
  EXPECT_EQ(texto_do_bloco(kLinhas).size(), 150u) << "the lines wait in the block";
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_THAT(codigos(), ElementsAre("0E30", "0E02", "0E02", "0E02", "0E06"));
  EXPECT_EQ(texto_do_bloco(kLinhas), "");
  EXPECT_THAT(fita(), HasSubstr("AUT 123456\n"));
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "no payment left";
}

// Fifteen lines go in one command; a failed flush before the end keeps them for the next try.
TEST_F(Epson, PrintsAManagementReportOfFifteenLines) {
  pronto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_THAT(diario(), Contains("0E01(0004|02)=0000"));
  for (int i = 1; i <= 15; ++i) ASSERT_EQ(ECFIF_imprime_linha(("LINHA " + std::to_string(i)).c_str()), 0) << i;
  EXPECT_EQ(texto_do_bloco(kLinhas).size(), 749u);
  falha(TipoFalha::erro, "0E32", 0x0E0C);
  EXPECT_EQ(ECFIF_fim_relat(), 1);
  EXPECT_EQ(texto_do_bloco(kLinhas).size(), 749u) << "the lines are kept";
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(codigos(), ElementsAre("0E32", "0E06"));
  const std::vector<std::string> linhas = campos(0x0E32);
  ASSERT_EQ(linhas.size(), 15u);
  EXPECT_EQ(linhas[14], "LINHA 15" + std::string(42, ' '));
  EXPECT_EQ(texto_do_bloco(kLinhas), "");
  EXPECT_THAT(fita(), HasSubstr("LINHA 15\n"));
}

TEST_F(Epson, ReadsXAndReducesTheDay) {
  pronto();
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(arquivo("EPSCOOIN.TXT"), "1234");
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_EQ(ECFIF_pode_reduzir(), 1);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "1000", "T1"), 0);
  ASSERT_EQ(ECFEPSON_registra_item("2", "CORTE", "1000", "UN", "500", "S3"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(bloco()[kDiaAberto], 0);
  EXPECT_EQ(ECFIF_pode_reduzir(), 0) << "reduced";
  EXPECT_EQ(arquivo("EPSCOOIN.TXT"), "1237") << "the COO before the reduction plus two";
  BIN8 rz[ECFIF_RZ_SLOTS];
  std::memset(rz, 0xEE, sizeof rz);
  ASSERT_EQ(ECFIF_le_rz(rz, 11), 0);
  auto slot = [&rz](int s) {
    uint64_t v = 0;
    std::memcpy(&v, rz[s], 8);
    return v;
  };
  EXPECT_EQ(slot(ECFIF_RZ_DATA), 10122026u);
  EXPECT_EQ(slot(ECFIF_RZ_CRZ), 11u);
  EXPECT_EQ(slot(ECFIF_RZ_COO), 1236u);
  EXPECT_EQ(slot(ECFIF_RZ_GT), 1500u);
  EXPECT_EQ(slot(ECFIF_RZ_GT_INICIAL), 0u);
  EXPECT_EQ(slot(ECFIF_RZ_COO_INICIAL), 1237u) << "the COO-of-day file as read before";
  EXPECT_EQ(arquivo("EPSCOOIN.TXT"), "1238") << "written again after the reading";
  EXPECT_EQ(slot(ECFIF_RZ_ALIQUOTAS_ICMS), 1800u);
  EXPECT_EQ(slot(ECFIF_RZ_TOTAIS_ICMS), 1000u);
  EXPECT_EQ(slot(ECFIF_RZ_ALIQUOTAS_ICMS + 1), 1200u);
  EXPECT_EQ(slot(ECFIF_RZ_ALIQUOTAS_ICMS + 2), 0xEEEEEEEEEEEEEEEEu) << "two goods rates only";
  EXPECT_EQ(slot(ECFIF_RZ_ALIQUOTAS_ISSQN), 500u);
  EXPECT_EQ(slot(ECFIF_RZ_TOTAIS_ISSQN), 500u);
  EXPECT_EQ(slot(4), 0xEEEEEEEEEEEEEEEEu) << "slot 4 is left alone";
  EXPECT_THAT(diario(), Contains(HasSubstr("090D(0000|0011)=0000")));
  EXPECT_THAT(diario(), Contains(HasSubstr("090D(0001|0011)=0000")));
}

// The COO-of-day file after COO 999999: each advance wraps to 0, which counts as 1.
TEST_F(Epson, WritesTheCooOfTheDayAcrossTheLastNumber) {
  pronto();
  com_estado([](simecf::Estado &e) { return e.ecf.coo = 999999; });
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(arquivo("EPSCOOIN.TXT"), "1");
  com_estado([](simecf::Estado &e) { return e.ecf.coo = 999999; });
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(arquivo("EPSCOOIN.TXT"), "2");
}

// With ACERTA_RELOGIO the reduction carries the printer's time moved towards the terminal's: a printer 400 s ahead
// is waited out for 293 s, one 120 s behind is moved forward, 40 s either way are left alone.
struct Acerto {
  int adiantado;     // seconds the printer's clock runs ahead of the terminal's
  int esperado;      // the reduction's time minus the terminal's, in seconds
  bool espera;
};

class AcertoDoRelogio : public Epson, public ::testing::WithParamInterface<Acerto> {};

TEST_P(AcertoDoRelogio, SendsTheCorrectedTimeWithTheReduction) {
  app_->passa_argumentos({"ECFEPSON_ACERTA_RELOGIO"});
  pronto();
  ASSERT_EQ(sim().controle("relogio " + std::to_string(GetParam().adiantado)), "ok");
  const int antes = relogio_->passados();
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  const std::vector<std::string> z = campos(0x0801);
  ASSERT_EQ(z.size(), 2u);
  EXPECT_EQ(z[0], "10122026");
  const int enviado = std::stoi(z[1].substr(0, 2)) * 3600 + std::stoi(z[1].substr(2, 2)) * 60 + std::stoi(z[1].substr(4));
  const int agora = 9 * 3600 + 30 * 60 + relogio_->passados();
  EXPECT_GE(enviado - agora, GetParam().esperado - 3) << z[1];
  EXPECT_LE(enviado - agora, GetParam().esperado + 1) << z[1];
  EXPECT_EQ(relogio_->passados() - antes >= 293, GetParam().espera);
  EXPECT_EQ(app_->avisos_em_texto() == std::vector<std::string>({"3:AjustandoRelogio", "0"}), GetParam().espera);
}

INSTANTIATE_TEST_SUITE_P(Diferencas, AcertoDoRelogio,
                         ::testing::Values(Acerto{400, 107, true}, Acerto{-120, 0, false}, Acerto{40, 40, false},
                                           Acerto{-40, -40, false}));

// The automatic reading of the fiscal memory: while the day is not open, every answer is followed by the summer-time
// question and, when it says 'S', the pending reading.
TEST_F(Epson, RunsTheAutomaticLmfcHandlingWhenAsked) {
  app_->passa_argumentos({"ECFEPSON_HABILITA_TRATAMENTO_LMFC_AUTO"});
  ASSERT_EQ(ECFEPSON_le_status(), 0);
  EXPECT_THAT(codigos(), ElementsAre("0001", "0511"));
  ASSERT_EQ(sim().controle("registro verao S"), "ok");
  sim().limpa_registros();
  ASSERT_EQ(ECFEPSON_le_status(), 0);
  EXPECT_THAT(diario(), ElementsAre("0001(0000)=0000", "0511(0000)=0000", "090E(0002|000000)=0000",
                                    "090E(0000|000000)=0000"));
  EXPECT_EQ(ECFIF_ultimo_comando, 0x0001);
  EXPECT_EQ(ECFIF_tam_retorno, 6) << "the status query's answer stays";
  ASSERT_EQ(ECFIF_abre(), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFEPSON_le_status(), 0);
  EXPECT_THAT(codigos(), ElementsAre("0001")) << "the day is open";
}

// The numbered information codes after a sale.
TEST_F(Epson, AnswersTheInformationCodes) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "10000", "T1"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "2500", nullptr, nullptr), 0);
  char t[256];
  ASSERT_EQ(ECFIF_le_info(t, 3), 0);
  EXPECT_STREQ(t, "000000000007500");
  ASSERT_EQ(ECFIF_le_info(t, 2), 0);
  EXPECT_STREQ(t, "000000000002500");
  ASSERT_EQ(ECFIF_le_info(t, 1), 0);
  EXPECT_STREQ(t, "00000000010000");
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "7500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  struct Caso {
    int codigo;
    const char *resposta;
  } casos[] = {
      {51, "001234"}, {53, "000010"}, {55, "000001"}, {56, "000001"}, {30, "0"}, {31, "001"},
      {32, "EP000000000012345678"}, {33, "EPSON               "}, {34, "TM-T88 FBIII        "}, {35, "1"},
      {36, "EP"}, {37, "_"}, {39, " "}, {40, "01.00.04"}, {41, "20100201000000"}, {42, "01"},
      {43, "12.345.678/0001-95  "}, {47, "20260101000000"}, {61, "15"}, {62, "07"}, {63, "02"},
      {21, "000000000000010000"}, {22, "00000000010000"}, {20, "0"}, {200, "0000000010000"}, {201, "0000000000000"},
      {250, "0000000000000"},
      {202, ""}, {251, ""}, {0, ""}, {54, "0000"}, {70, ""},
  };
  for (const Caso &c : casos) {
    const int r = ECFIF_le_info(t, c.codigo);
    if (c.codigo == 202 || c.codigo == 251) {
      EXPECT_EQ(r, 15) << c.codigo;
      continue;
    }
    if (c.codigo == 70) {
      EXPECT_EQ(r, 2) << "no reduction yet";
      continue;
    }
    EXPECT_EQ(r, 0) << c.codigo;
    EXPECT_STREQ(t, c.resposta) << c.codigo;
  }
  for (int codigo : {500, 549, -1, 361, 64}) EXPECT_EQ(ECFIF_le_info(t, codigo), 15) << codigo;
  EXPECT_EQ(ECFIF_le_info(nullptr, 51), 2);
  // Each ECFIF_le_info gives the cache back; le_info_modo without the fresh flag keeps it.
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_le_info(t, 51), 0);
  ASSERT_EQ(ECFIF_le_info(t, 53), 0);
  ASSERT_EQ(ECFIF_le_info_modo(t, 56, 0), 0);
  EXPECT_THAT(codigos(), ElementsAre("0907", "0907"));
}

// The printer number (information code 31) and the owner counter (42) are the printer's: they move with it.
TEST_F(Epson, ReadsThePrintersNumberAndOwnerCounter) {
  pronto();
  struct Caso {
    const char *caixa;
    int substituicoes;
    const char *numero, *dono;
  } casos[] = {{"0001", 1, "001", "01"}, {"0012", 2, "012", "02"}};
  for (const Caso &c : casos) {
    com_estado([&c](simecf::Estado &e) {
      std::snprintf(e.ecf.numero_caixa, sizeof e.ecf.numero_caixa, "%s", c.caixa);
      return e.ecf.leituras.substituicoes = c.substituicoes;
    });
    char t[64];
    ASSERT_EQ(ECFIF_le_info(t, 31), 0);
    EXPECT_STREQ(t, c.numero) << c.caixa;
    ASSERT_EQ(ECFIF_le_info(t, 42), 0);
    EXPECT_STREQ(t, c.dono) << c.caixa;
  }
}

TEST_F(Epson, ReadsTheTaxRatesPaymentFormsAndNonFiscalOperations) {
  pronto();
  struct Caso {
    int indice;
    int resultado;
    std::vector<uint8_t> registro;
  } casos[] = {
      {0, 0, {0, 'T', '1', 0, '1', '8', '.', '0', '0', 0}},
      {2, 0, {20, 'S', '3', 0, '0', '5', '.', '0', '0', 0}},
      {3, 0, {'c', 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {21, 0, {24, 'F', 'S', 0, '0', '0', '.', '0', '0', 0}},
      {24, 19, {}},
  };
  for (const Caso &c : casos) {
    uint8_t e[10] = {};
    EXPECT_EQ(ECFIF_le_tributacao(c.indice, e), c.resultado) << c.indice;
    if (c.resultado == 0) {
      EXPECT_EQ(std::vector<uint8_t>(e, e + 10), c.registro) << c.indice;
    }
  }
  char nome[17];
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(1, nome), 0);
  EXPECT_STREQ(nome, "Cartao          ");
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(4, nome), 19) << "the printer has four";
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(20, nome), 19);
  char cnf[18];
  ASSERT_EQ(ECFIF_le_cnf(1, cnf), 0);
  EXPECT_EQ(cnf[0], 2);
  EXPECT_STREQ(cnf + 1, "Suprimento      ");
  EXPECT_EQ(ECFIF_le_cnf(2, cnf), 19);
}

// The document state as the driver classifies the printer's, and the sensors.
TEST_F(Epson, ReadsTheStateAndTheSensors) {
  pronto();
  uint8_t estado = 0;
  auto le = [&estado] {
    ECFIF_le_estado_do_ecf(&estado);
    return estado;
  };
  EXPECT_EQ(le(), 1);
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(le(), 2);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(le(), 3);
  ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "300", "T1"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  EXPECT_EQ(le(), 6);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "200", nullptr, nullptr), 0);
  EXPECT_EQ(le(), 8);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_EQ(le(), 5) << "a report with the day open";
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  EXPECT_EQ(le(), 4);
  EXPECT_EQ(bloco()[kCnfAberto], 1);
  com_estado([](simecf::Estado &e) {
    e.ecf.gaveta = 1;
    e.ecf.papel = SIMECF_PAPEL_FIM;
    e.sensores.intervencao = 1;
    return e.ecf.tampa_aberta = 1;
  });
  ASSERT_EQ(ECFIF_le_sensores(), 0);
  EXPECT_EQ(std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + 5), (std::vector<uint8_t>{1, 1, 1, 1, 1}));
  ASSERT_EQ(ECFIF_le_selec_sensores(0x02), 0);
  EXPECT_EQ(std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + 5), (std::vector<uint8_t>{1, 0, 0, 0, 0}));
  EXPECT_EQ(ECFIF_verifica(), 11);
}

}  // namespace
}  // namespace epsontest
