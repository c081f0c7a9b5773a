// What the driver tells of the printer: the version and model, the configuration and its defaults, the
// fabrication answer, the names of rates, payment forms and totalizers, the sensors and the drawer, and the
// document station (cheque, CMC-7, authentication) with its waits.
#include "e4_teste.h"

namespace e4test {
namespace {

// Each model's 24-byte version answer, read afresh. Kubus has zeros at bytes 8, 18, 19 and 22
// where Infoway has values. Qw, with the driver cutting the paper, differs from Infoway only at
// bytes 4 and 7.
TEST_F(E4, RespostaDaVersaoPorModelo) {
  struct Caso {
    const char *modelo;
    int corte;
    uint8_t versao[24];
  } casos[] = {
      {kInfoway, 0, {0x01, 0x03, 131, 56, 0, 1, 45, 3, 11, 0, 1, 0, 0, 2, 2, 15, 19, 1, 1, 50, 15, 4, 1, 0}},
      {kKubus, 0, {0x01, 0x03, 131, 56, 0, 1, 45, 3, 0, 0, 1, 0, 0, 2, 2, 15, 19, 1, 0, 0, 15, 4, 0, 0}},
      {kQw, 1, {0x01, 0x03, 131, 56, 3, 1, 45, 1, 11, 0, 1, 0, 0, 2, 2, 15, 19, 1, 1, 50, 15, 4, 1, 0}},
  };
  for (const auto &c : casos) {
    E4SIM_modelo(c.modelo);
    ECFITAAUX_desativa_corte = c.corte;
    // Clearing the firmware version forces ECFIF_versao to read it again for each model.
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(ECFIF_versao(), 0) << c.modelo;
    EXPECT_EQ(ECFIF_tam_retorno, 24);
    EXPECT_EQ(std::memcmp(ECFIF_retornado, c.versao, 24), 0) << c.modelo;
  }
  // Once the version is read it is kept, so ECFIF_apenas_versao makes no library call.
  E4SIM_limpa_diario();
  EXPECT_EQ(ECFIF_apenas_versao(), 0);
  EXPECT_EQ(diario(), "") << "the version is read once";
}

TEST_F(E4, ModeloQueNaoSeConhece) {
  pronto(kKubus);
  EXPECT_EQ(ECFITA_modelo_ecf, 2u);
  // An unmatched model text answers 39 with an empty answer and leaves the previously found model
  // in ECFITA_modelo_ecf.
  E4SIM_modelo("KUBUS 1EF ");
  EXPECT_EQ(ECFIF_versao(), 39);
  EXPECT_EQ(ECFITA_modelo_ecf, 2u) << "the model found before";
  EXPECT_EQ(ECFIF_tam_retorno, 0);
  ECFIF_versao_firmware = 0;
  // With the firmware version cleared and E4InfEspECF failing, ECFIF_apenas_versao also answers 39
  // and stores no version.
  falha("E4InfEspECF", 1, 2560);
  EXPECT_EQ(ECFIF_apenas_versao(), 39);
  EXPECT_EQ(ECFIF_versao_firmware, 0);
}

TEST_F(E4, ConfiguracaoComPadroesQuandoNaoSeLe) {
  // A failing E4ValAtu answers 22 but still fills ECFIF_cfg with defaults, setting only bytes 5 to
  // 8 (56, 3, 1, 45). It writes no COO-of-day file.
  falha("E4ValAtu", 1, 2560);
  EXPECT_EQ(ECFIF_pega_configuracao(), 22);
  uint8_t esperado[ECFIF_TAM_CFG] = {};
  esperado[5] = 56;
  esperado[6] = 3;
  esperado[7] = 1;
  esperado[8] = 45;
  EXPECT_EQ(std::memcmp(ECFIF_cfg, esperado, sizeof esperado), 0);
  EXPECT_EQ(conteudo("IT3COOIN.TXT"), "");
  // A successful read sets byte 2 and writes the COO-of-day file. A third call makes no library
  // call, because the configuration is kept.
  ASSERT_EQ(ECFIF_pega_configuracao(), 0) << "read again";
  EXPECT_EQ(ECFIF_cfg[2], 1);
  EXPECT_EQ(conteudo("IT3COOIN.TXT"), "1234");
  E4SIM_limpa_diario();
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(diario(), "");
}

TEST_F(E4, RespostaDeFabricacao) {
  // The fabrication answer holds numbers as packed BCD: CRO 3 gives 0x00 0x03 and CRZ 1234 gives
  // 0x12 0x34, after the bytes 0x00 0x05 0x43 0x21.
  impressora().cro = 3;
  impressora().crz = 1234;
  ASSERT_EQ(ECFIF_le_fabricacao(), 0);
  const uint8_t esperado[18] = {0x00, 0x05, 0x43, 0x21, 0x00, 0x03, 0x12, 0x34, 0, 20, 0, 21, 0, 0, 0, 0, 33, 144};
  EXPECT_EQ(ECFIF_tam_retorno, 18);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, 18), 0);
  falha("E4InfEspECF", 1, 2560);
  EXPECT_EQ(ECFIF_le_fabricacao(), 22);
}

// One tax-register case: the printer state is set from taxa, with an optional forced E4VerRP
// result, and these are the 10 bytes ECFIF_le_tributacao must write.
struct Tributo {
  int indice;
  const char *taxa;        // the rate text the printer answers; null: not programmed
  int falha;               // E4VerRP's result
  int resultado;
  uint8_t registro[10];
};

TEST_F(E4, RegistrosDeTributacao) {
  // Indices 0 to 14 give kind 0, and 15 upward give kind 20. Then come the register (index plus
  // 20) as two digits and the rate as "NN.NN"; for example, index 15 gives "36". A rate of 100,00,
  // an unprogrammed rate or an E4VerRP failure give kind 99 and zeros, with result 0. Indices 19
  // to 21 answer fixed registers 11 to 13 without calling E4VerRP.
  const Tributo casos[] = {
      {0, "7,00", 0, 0, {0, '2', '0', 0, '0', '7', '.', '0', '0', 0}},
      {1, "18,00", 0, 0, {0, '2', '1', 0, '1', '8', '.', '0', '0', 0}},
      {15, "5,00", 0, 0, {20, '3', '6', 0, '0', '5', '.', '0', '0', 0}},
      {18, "12,50", 0, 0, {20, '3', '9', 0, '1', '2', '.', '5', '0', 0}},
      {2, "100,00", 0, 0, {99, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {3, nullptr, 0, 0, {99, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {4, "7,00", 2582, 0, {99, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {19, nullptr, 0, 0, {4, '1', '1', 0, '0', '0', '.', '0', '0', 0}},
      {20, nullptr, 0, 0, {5, '1', '2', 0, '0', '0', '.', '0', '0', 0}},
      {21, nullptr, 0, 0, {6, '1', '3', 0, '0', '0', '.', '0', '0', 0}},
  };
  for (const Tributo &c : casos) {
    SCOPED_TRACE(c.indice);
    E4SIM_ESTADO &e = impressora();
    const int k = c.indice;
    // Only the indices the simulator has are programmed. The rate text becomes hundredths, so
    // "12,50" gives 12 * 100 + 50 = 1250.
    if (k < E4SIM_TRIBUTOS) {
      e.tributos[k] = 0;
      if (c.taxa != nullptr) {
        e.tributos[k] = 1;
        const int inteiro = std::atoi(c.taxa);
        e.aliquotas[0].percentual = inteiro * 100 + std::atoi(std::strchr(c.taxa, ',') + 1);
      }
    }
    if (c.falha != 0) falha("E4VerRP", 1, c.falha);
    E4SIM_limpa_diario();
    uint8_t registro[10];
    // The 0xEE fill makes any byte the entry leaves unwritten fail the comparison.
    std::memset(registro, 0xEE, sizeof registro);
    EXPECT_EQ(ECFIF_le_tributacao(c.indice, registro), c.resultado);
    EXPECT_EQ(std::memcmp(registro, c.registro, 10), 0);
    EXPECT_EQ(chamadas("E4VerRP"), c.indice >= 19 ? 0 : 1);
  }
  uint8_t registro[10];
  // Indices past 21, and negative ones, answer 19. An E4VerRP failure on a valid index answers 22.
  EXPECT_EQ(ECFIF_le_tributacao(22, registro), 19);
  EXPECT_EQ(ECFIF_le_tributacao(-1, registro), 19);
  falha("E4VerRP", 1, 2560);
  EXPECT_EQ(ECFIF_le_tributacao(0, registro), 22);
}

// A rate written the printer's own way: its length alone tells a rate, its places taken as they stand, so that no
// rate loses its place among the others nor its total (codes 200-279).
TEST_F(E4, TaxasEscritasAOutroModo) {
  // Whatever format the printer writes its rates in, the register text keeps five characters with
  // a dot, blanks included (" 7.00"). The totals under codes 200, 201 and 250 still read 1000,
  // 2000 and 3000 hundredths as "10,00", "20,00" and "30,00".
  E4SIM_ESTADO &e = impressora();
  e.aliquotas[0].percentual = 700;   // index 0, register 20
  e.aliquotas[0].total = 1000;
  e.aliquotas[1].total = 2000;       // index 1, register 21
  e.aliquotas[2].total = 3000;       // index 15, register 36: ISS
  const struct {
    const char *formato;
    const char *taxas[3];   // indices 0, 1 and 15
  } casos[] = {
      {"%d,%02d", {"07.00", "12.00", "05.00"}},
      {"%2d,%02d", {" 7.00", "12.00", " 5.00"}},
      {"%02d.%02d", {"07.00", "12.00", "05.00"}},
      {"%02d,%02d", {"07.00", "12.00", "05.00"}},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.formato);
    std::snprintf(e.formato_taxa, sizeof e.formato_taxa, "%s", c.formato);
    const int indices[3] = {0, 1, 15};
    for (int i = 0; i < 3; ++i) {
      uint8_t registro[10] = {};
      ASSERT_EQ(ECFIF_le_tributacao(indices[i], registro), 0);
      EXPECT_EQ(registro[0], indices[i] < 15 ? 0 : 20);
      EXPECT_STREQ(reinterpret_cast<const char *>(registro + 4), c.taxas[i]);
    }
    const struct {
      int codigo;
      const char *total;
    } totais[] = {{200, "10,00"}, {201, "20,00"}, {250, "30,00"}};
    for (const auto &t : totais) {
      char texto[64] = {};
      ASSERT_EQ(ECFIF_le_info(texto, t.codigo), 0) << t.codigo;
      EXPECT_STREQ(texto, t.total) << t.codigo;
    }
  }
}

TEST_F(E4, NomesDeFormasETotalizadores) {
  // Form 1's name is read from its first non-blank character. Forms 0 to 2 read registers 60 to
  // 62; the missing register 62 answers 19, as does index 19. A null buffer answers 2.
  std::strcpy(impressora().formas[1].nome, "  CARTAO CREDITO");
  char nome[19];
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(0, nome), 0);
  EXPECT_STREQ(nome, "Dinheiro");
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(1, nome), 0);
  EXPECT_STREQ(nome, "CARTAO CREDITO") << "from the first non-space character";
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(2, nome), 19) << "register 62 missing";
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(19, nome), 19);
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(0, nullptr), 2);
  uint8_t registro[20];
  std::memset(registro, 0xEE, sizeof registro);
  // A totalizer's record is its kind byte 2, then its name from byte 1, with a 0 at byte 19.
  // Totalizer 1 reads register 41; index 15 answers 19.
  ASSERT_EQ(ECFIF_le_cnf(1, registro), 0);
  EXPECT_EQ(registro[0], 2);
  EXPECT_STREQ(reinterpret_cast<const char *>(registro + 1), "Suprimento");
  EXPECT_EQ(registro[19], 0);
  EXPECT_EQ(ECFIF_le_cnf(15, registro), 19);
  EXPECT_EQ(ECFIF_le_cnf(0, nullptr), 2);
  confere({"E4VerRP(60,&,&)=0", "E4VerRP(61,&,&)=0", "E4VerRP(62,&,&)=2582", "E4VerRP(41,&,&)=0"});
}

TEST_F(E4, SensoresEGaveta) {
  struct Caso {
    int16_t gaveta;
    int logica;
    int papel;
    uint8_t modo_papel;
    int tampa;
    uint8_t sensores[5];
  } casos[] = {
      {0, 0, SIMECF_PAPEL_OK, 0, 0, {0, 0, 1, 0, 0}},  {1, 0, SIMECF_PAPEL_OK, 0, 0, {1, 0, 1, 0, 0}},
      {0, 1, SIMECF_PAPEL_OK, 0, 0, {1, 0, 1, 0, 0}},  {1, 1, SIMECF_PAPEL_OK, 0, 0, {0, 0, 1, 0, 0}},
      {0, 0, SIMECF_PAPEL_POUCO, 0, 0, {0, 0, 1, 0, 0}}, {0, 0, SIMECF_PAPEL_POUCO, 1, 0, {0, 1, 1, 0, 0}},
      {0, 0, SIMECF_PAPEL_FIM, 0, 1, {0, 1, 1, 1, 0}},
  };
  // Byte 0 is the drawer reading, inverted when ECFITAAUX_logica_gaveta is set (drawer 0 with
  // logic 1 gives 1). Byte 1 counts low paper only when ECFITAAUX_modo_papel is non-zero, and
  // paper out always. Byte 2 is 1 while the station is empty. Byte 3 is the open cover.
  for (const auto &c : casos) {
    impressora().gaveta = c.gaveta;
    impressora().papel = c.papel;
    impressora().tampa_aberta = c.tampa;
    ECFITAAUX_logica_gaveta = c.logica;
    ECFITAAUX_modo_papel = c.modo_papel;
    ASSERT_EQ(ECFIF_le_sensores(), 0);
    EXPECT_EQ(ECFIF_tam_retorno, 5);
    EXPECT_EQ(std::memcmp(ECFIF_retornado, c.sensores, 5), 0)
        << c.gaveta << c.logica << c.papel << static_cast<int>(c.modo_papel) << c.tampa;
  }
  // A document in the station clears byte 2.
  E4SIM_estacao(0, 5);
  ASSERT_EQ(ECFIF_le_sensores(), 0);
  EXPECT_EQ(ECFIF_retornado[2], 0) << "a document in the station";
  impressora().gaveta = 0;
  // Opening the drawer sets the simulator's drawer to 1.
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(impressora().gaveta, 1);
  // A failing E4StatGv answers 22, and both sensor checks then answer 0.
  falha("E4StatGv", 1, 2560);
  EXPECT_EQ(ECFIF_le_sensores(), 22);
  EXPECT_EQ(ECFIF_sensores_ok(), 0);
  EXPECT_EQ(ECFIF_tem_doc_autent(), 0);
}

TEST_F(E4, ChequeNaEstacao) {
  // On Kubus the cheque answers 18 before the driver opens the day and 61 after it, and never
  // calls E4ImpChq.
  pronto(kKubus);
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "101226", "237", "1234", nullptr, nullptr, nullptr), 18)
      << "the day not opened by the driver";
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "101226", "237", "1234", nullptr, nullptr, nullptr), 61);
  EXPECT_EQ(chamadas("E4ImpChq"), 0);

  // Resetting the simulator, the port flag and ECFIF_cfg lets the next model be set up from
  // scratch.
  E4SIM_reinicia();
  ECFITAAUX_porta_configurada = 0;
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  dia_aberto(kInfoway);
  E4SIM_estacao(2, 1);
  // The payee loses its trailing blank but keeps its leading one. The date gains its century, "50"
  // cents becomes ",50" and a null text is sent as a blank. The answer is three zero bytes.
  ASSERT_EQ(ECFCHQ_imprime_cheque(" FULANO DE TAL ", "SAO PAULO", "101226", "1", "50", "NOMINAL", nullptr, nullptr), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_EQ(std::string(ECFIF_retornado, 3), std::string(3, '\0'));
  confere({"E4ImpChq(1,\" FULANO DE TAL\",\"SAO PAULO\",\"10122026\",\",50\",\"NOMINAL\",\" \")=0"});
  EXPECT_EQ(avisos(), (std::vector<std::string>{"2", "2", "0", "1", "0"})) << "insert, then take out";
  EXPECT_EQ(segundos_esperados(), 6) << "three waits of a second, each ending when more than one has passed";
  EXPECT_EQ(impressora().documentos.cheques, 1);

  E4SIM_estacao(0, 0);
  // A null payee is sent as "#", the bank as a number and 1234 cents as "12,34". A failing
  // E4ImpChq gives 2.
  falha("E4ImpChq", 1, 2562);
  EXPECT_EQ(ECFCHQ_imprime_cheque(nullptr, "X", "010101", "341", "1234", nullptr, nullptr, nullptr), 2);
  EXPECT_NE(diario().find("E4ImpChq(341,\"#\",\"X\",\"01012001\",\"12,34\",\" \",\" \")=2562"), std::string::npos)
      << diario();
}

TEST_F(E4, LeituraDoCmc7) {
  // Kubus reads no CMC-7 and answers 69. A null buffer answers 2.
  pronto(kKubus);
  char texto[64];
  EXPECT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 69);
  EXPECT_EQ(ECFIF_le_cmc7(nullptr, 64), 2);

  E4SIM_reinicia();
  ECFITAAUX_porta_configurada = 0;
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  pronto(kQw);
  E4SIM_estacao(1, 0);
  // A 35-byte buffer holds the 34-character line and its 0.
  ASSERT_EQ(ECFIF_le_cmc7(texto, 35), 0);
  EXPECT_STREQ(texto, "<23712345<0180001234>123456789012:");
  EXPECT_EQ(avisos(), (std::vector<std::string>{"2", "0", "0"}));
  E4SIM_estacao(0, 0);
  std::memset(texto, 'x', sizeof texto);
  // With 34 bytes, the reading is made and the document is taken out, yet the entry answers 2.
  EXPECT_EQ(ECFIF_le_cmc7(texto, 34), 2) << "read, and the document waited out, but no room";
  EXPECT_EQ(chamadas("E4LeCMC7"), 2);
  EXPECT_EQ(impressora().na_estacao, 0);
  E4SIM_estacao(0, 0);
  // A failing E4LeCMC7 answers 2.
  falha("E4LeCMC7", 1, 2562);
  EXPECT_EQ(ECFIF_le_cmc7(texto, 64), 2);
}

TEST_F(E4, Autenticacao) {
  pronto(kKubus);
  // Model 2 answers 0 without any call.
  EXPECT_EQ(ECFIF_autenticacao("PAGO"), 0);
  EXPECT_EQ(diario(), "") << "model 2 does not authenticate";

  E4SIM_reinicia();
  ECFITAAUX_porta_configurada = 0;
  pronto(kInfoway);
  E4SIM_estacao(0, 2);
  // The leading "!" does not reach E4Aut, and the text is cut to 50 characters.
  ASSERT_EQ(ECFIF_autenticacao(("!" + std::string(60, 'A')).c_str()), 0);
  confere({"E4Aut(\"" + std::string(50, 'A') + "\")=0"});
  EXPECT_EQ(impressora().documentos.autenticacoes, 1);
  EXPECT_EQ(avisos(), (std::vector<std::string>{"0", "1", "1", "0"}));
  E4SIM_estacao(0, 5);
  limpa();
  // A failed E4Aut still answers 0, with only the first notice and no wait for the document to be
  // taken out.
  falha("E4Aut", 1, 2562);
  EXPECT_EQ(ECFIF_autenticacao("PAGO"), 0) << "a failed authentication is not reported";
  EXPECT_EQ(avisos(), (std::vector<std::string>{"0"})) << "nor waited out";
}

}  // namespace
}  // namespace e4test
