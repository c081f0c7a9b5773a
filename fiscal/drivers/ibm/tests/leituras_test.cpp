// Readings, reduction, clock, configuration and printer state.
#include "ibm_teste.h"

namespace ibmtest {
namespace {

// Checks the driver's day cycle against the simulated printer: the day's opening, X reading and Z
// reduction with the clock adjusted, the deferred reduction, fiscal memory reads, clock and
// daylight saving, failure and state checks, and the version and configuration records. It also
// covers the tax table and names, the sensors, paper feed, drawer and application id, and the
// calls with fixed answers. Most tests drive one ECFIF entry point per case table and compare the
// exchanges sent, the record left in ECFIF_retornado, or the simulator's state afterwards.
class Dia : public Ibm, public ::testing::WithParamInterface<const char *> {};

// Without the option the opening only sets the day mark to 2. After ECF_INICIO_DIA_COM_LX it also
// sends command 20.
TEST_P(Dia, AberturaLeituraXEReducaoComAcertoDoRelogio) {
  pronto(GetParam());
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(trocas(), 0) << "without the option the opening only marks the day";
  EXPECT_EQ(IBMLOCAL_d.dia, 2);
  EXPECT_EQ(ECFIF_pode_reduzir(), 1);
  ASSERT_EQ(ECFIF_tratou_argumento("ECF_INICIO_DIA_COM_LX"), 1);
  ASSERT_EQ(ECFIF_abre(), 0);
  confere({troca(20, 0, "", 4)});
  ASSERT_EQ(ECFIF_tratou_argumento("ECFIBM2_ACERTA_RELOGIO"), 1);
  // The printer's clock two minutes ahead of the terminal's.
  std::strcpy(impressora().hora, "093200");
  limpa();
  // With the printer two minutes ahead, the reduction sends 19/2 with "000100" and waits about 60
  // seconds. It posts a notice while waiting and clears the day mark.
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  confere({troca(219, 0, "", 4), troca(19, 2, hexa("000100"), 10)});
  EXPECT_EQ(impressora().ajuste_relogio, -100);
  EXPECT_GE(segundos_esperados(), 60);
  EXPECT_LE(segundos_esperados(), 62);
  const std::vector<std::string> avisos_esperados = {"3:AjustandoRelogio", "0"};
  EXPECT_EQ(avisos(), avisos_esperados);
  EXPECT_EQ(IBMLOCAL_d.dia, 0);
  EXPECT_EQ(impressora().crz, 11);
}

INSTANTIATE_TEST_SUITE_P(Ibm, Dia, ::testing::Values(kKj4, kSj6), [](const auto &info) {
  return std::string(info.param == kKj4 ? "KJ4" : "SJ6");
});

// One clock case: seconds the printer runs ahead, and the modifier, argument and wait expected
// with the reduction.
struct Acerto {
  int adiantado;   // seconds the printer's clock runs ahead of the terminal's
  int modificador;
  const char *argumento;
  int espera;
};

TEST_F(Ibm, AcertoDoRelogioNaReducao) {
  // Examples: 600 s ahead gives modifier 2, "000500" and a 300 s wait, and 120 s ahead gives
  // "000100" and 60 s. Within 30 s either way no adjustment is sent. Running behind gives modifier
  // 1 with no wait.
  const Acerto casos[] = {
      {600, 2, "000500", 300}, {120, 2, "000100", 60}, {30, 0, "", 0},
      {-30, 0, "", 0},         {-120, 1, "000100", 0}, {-600, 1, "000500", 0},
  };
  for (const Acerto &c : casos) {
    IBMSIM_reinicia();
    ECFIBMAUX_acerta_relogio = 1;
    // The printer's time is built from 09:30 plus the seconds the test clock has already passed
    // plus the case's offset, then written as HHMMSS.
    const int agora = 9 * 3600 + 30 * 60 + relogio_->passados() + c.adiantado;
    char hora[32];
    std::snprintf(hora, sizeof hora, "%02d%02d%02d", agora / 3600 % 24, agora / 60 % 60, agora % 60);
    std::memcpy(impressora().hora, hora, 6);
    limpa();
    ASSERT_EQ(ECFIF_reducao_z(), 0) << c.adiantado;
    // The frame length is 4 plus the argument's length: 4 with no argument, 10 with six digits.
    confere({troca(19, c.modificador, hexa(c.argumento), 4 + static_cast<int>(std::strlen(c.argumento)))});
    EXPECT_GE(segundos_esperados(), c.espera) << c.adiantado;
    EXPECT_LE(segundos_esperados(), c.espera + 2) << c.adiantado;
  }
}

TEST_F(Ibm, ReducaoRecusadaFicaParaORepete) {
  IBMLOCAL_d.dia = 2;
  IBMLOCAL_d.contador_pagamentos = 4;
  IBMSIM_falha_comando(19, 0, 1, 31);
  // A refused reduction returns 1, leaves repeat value 7 and keeps the day mark. The replay
  // completes it and clears the mark and the payment counter.
  EXPECT_EQ(ECFIF_reducao_z(), 1);
  EXPECT_EQ(ECFIBMAUX_o_que_repetir, 7);
  EXPECT_EQ(IBMLOCAL_d.dia, 2);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(IBMLOCAL_d.dia, 0);
  EXPECT_EQ(IBMLOCAL_d.contador_pagamentos, 0);
  // The reduction already made counts as done.
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(ECFIBMAUX_o_que_repetir, 0);
}

TEST_F(Ibm, ReducaoAdiadaContaNoCrz) {
  ASSERT_EQ(ECFIF_tratou_argumento("ECF_MODO_REDUCAO=1"), 1);
  char texto[32];
  // In deferred mode the reduction sends nothing at first and sets incrementa_crz, so code 53
  // already reads 11. After the wait the flag is cleared and the count still reads 11.
  ASSERT_EQ(ECFIF_rz_sem_esperar(), 0);
  EXPECT_EQ(ECFIBMAUX_incrementa_crz, 1);
  EXPECT_EQ(trocas(), 0);
  ASSERT_EQ(ECFIF_le_info(texto, 53), 0);
  EXPECT_STREQ(texto, "11");
  ASSERT_EQ(ECFIF_espera_terminar_reducao(), 0);
  EXPECT_EQ(ECFIBMAUX_incrementa_crz, 0);
  ASSERT_EQ(ECFIF_le_info(texto, 53), 0);
  EXPECT_STREQ(texto, "11");
}

// One fiscal memory read: entry point, range text, expected result, modifier sent (negative when
// nothing is sent) and argument expected.
struct LeituraMf {
  int (*entrada)(const char *);
  const char *faixa;
  int resultado;
  int modificador;
  const char *enviado;
};

TEST_F(Ibm, LeiturasDaMemoriaFiscal) {
  // Two-digit years gain "20": "011226151226" goes out as "0112202615122026". Simplified reads add
  // 64 to the modifier, so 2 becomes 66 and 4 becomes 68. A short range returns 2 with no
  // exchange, and a ninth reduction digit is dropped.
  const LeituraMf casos[] = {
      {&ECFIF_mf_le_por_data, "011226151226", 0, 2, "0112202615122026"},
      {&ECFIF_mf_le_simpl_por_data, "011226151226", 0, 66, "0112202615122026"},
      {&ECFIF_mf_le_por_data, "01122615122", 2, -1, ""},
      {&ECFIF_mf_le_por_reducoes, "00010010", 0, 4, "00010010"},
      {&ECFIF_mf_le_simpl_por_reducoes, "000100109", 0, 68, "00010010"},
      {&ECFIF_mf_le_por_reducoes, "0001001", 2, -1, ""},
  };
  for (const LeituraMf &c : casos) {
    limpa();
    EXPECT_EQ(c.entrada(c.faixa), c.resultado) << c.faixa;
    if (c.modificador < 0) {
      EXPECT_EQ(trocas(), 0);
      continue;
    }
    confere({troca(21, c.modificador, hexa(c.enviado), 4 + static_cast<int>(std::strlen(c.enviado)))});
    // Each read waits at least 5 seconds after the command.
    EXPECT_GE(segundos_esperados(), 5);
  }
  // A refusal with 16 returns 0, while a refusal with 31 returns 1.
  IBMSIM_falha_comando(21, 2, 1, 16);
  EXPECT_EQ(ECFIF_mf_le_por_data("011226151226"), 0) << "37 counts as done";
  IBMSIM_falha_comando(21, 2, 1, 31);
  EXPECT_EQ(ECFIF_mf_le_por_data("011226151226"), 1);
}

TEST_F(Ibm, RelogioEHorarioDeVerao) {
  impressora().horario_verao = 1;
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  // With daylight saving on, the last byte of the 8-byte clock record is 1; le_datalida copies the
  // same record.
  const uint8_t esperado[8] = {0x10, 0x12, 0x20, 0x26, 0x09, 0x30, 0x00, 1};
  ASSERT_EQ(ECFIF_tam_retorno, 8);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, 8), 0);
  uint8_t data[8] = {};
  ASSERT_EQ(ECFIF_le_datalida(data), 0);
  EXPECT_EQ(std::memcmp(data, esperado, 8), 0);
  // Leaving daylight saving sends 22/2 and entering sends 22/1; a cut 219/0 answer returns 30.
  ASSERT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_EQ(impressora().horario_verao, 0);
  ASSERT_EQ(ECFIF_entra_verao(), 0);
  confere({troca(22, 2, "", 4), troca(22, 1, "", 4)});
  IBMSIM_corta(219, 0, 76);
  EXPECT_EQ(ECFIF_le_relogio(), 30);
}

struct Verificacao {
  uint8_t b0, b4, venda;
  int resultado;
};

TEST_F(Ibm, VerificaAsFalhasDaImpressora) {
  // 0x40 in the first byte or 0x80 in the second gives 11. 0x20 in the first byte gives 71, and so
  // does 0x40 in the second with sale state 2. Sale state 2 alone gives 16, and bits 0x10 and 0x01
  // alone give 0.
  const Verificacao casos[] = {{0x40, 0, 0, 11}, {0, 0x80, 0, 11}, {0x20, 0, 0, 71}, {0, 0x40, 2, 71},
                               {0, 0, 2, 16},    {0, 0, 1, 0},     {0x10, 0x01, 0, 0}};
  for (const Verificacao &c : casos) {
    impressora().falhas_status[0] = c.b0;
    impressora().falhas_status[1] = c.b4;
    impressora().estado_venda = c.venda;
    EXPECT_EQ(ECFIF_verifica(), c.resultado) << int(c.b0) << "," << int(c.b4) << "," << int(c.venda);
  }
}

struct Estado {
  int transacao, venda, dia;
  uint8_t estado;
};

TEST_F(Ibm, EstadoDaImpressora) {
  // With no transaction, state 1 becomes 2 when the day is open or a sale is marked. Transaction
  // 16 maps to 3, and 17, 18, 33, 34 and 52 map to 6. 19 and 35 map to 7, 32 maps to 4, 48 to 51
  // map to 5, and 99 falls back to 2.
  const Estado casos[] = {{0, 0, 0, 1},  {0, 0, 2, 2},  {0, 1, 0, 2},  {16, 0, 0, 3}, {17, 0, 0, 6}, {18, 0, 0, 6},
                          {33, 0, 0, 6}, {34, 0, 0, 6}, {52, 0, 0, 6}, {19, 0, 0, 7}, {35, 0, 0, 7}, {32, 0, 0, 4},
                          {48, 0, 0, 5}, {50, 0, 0, 5}, {51, 0, 0, 5}, {99, 0, 0, 2}};
  for (const Estado &c : casos) {
    impressora().estado_transacao = c.transacao;
    impressora().estado_venda = c.venda;
    IBMLOCAL_d.dia = static_cast<uint8_t>(c.dia);
    uint8_t estado = 0;
    ASSERT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
    EXPECT_EQ(estado, c.estado) << c.transacao << "," << c.venda << "," << c.dia;
  }
}

TEST_F(Ibm, EstadoEsperaAteAImpressoraResponder) {
  // Two refused status reads are retried with a notice each and at least 10 seconds of waiting;
  // the third exchange answers.
  IBMSIM_falha_comando(219, 0, 2, 31);
  uint8_t estado = 0;
  ASSERT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 1);
  const std::vector<std::string> esperado = {"3:Lendo estado ECF", "3:Lendo estado ECF", "0"};
  EXPECT_EQ(avisos(), esperado);
  EXPECT_GE(segundos_esperados(), 10);
  EXPECT_EQ(trocas(), 3) << "single attempts";
}

TEST_F(Ibm, VersaoPorModelo) {
  const struct {
    const char *modelo;
    uint8_t b8, b22;
  } casos[] = {{kKj4, 11, 1}, {kSj6, 0, 0}};
  for (const auto &c : casos) {
    IBMSIM_modelo(c.modelo);
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(ECFIF_versao(), 0);
    // Only bytes 8 and 22 of the 24-byte version record differ between the models; firmware 01 00
    // 02 gives ECFIF_versao_firmware 0x0102.
    const uint8_t esperado[24] = {0x01, 0x02, 141, 48, 1, 1, '-', 1, c.b8, 0, 1, 0, 0, 4, 2, 30, 30, 1, 0, 0, 12, 4,
                                  c.b22, 0};
    ASSERT_EQ(ECFIF_tam_retorno, 24);
    EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, 24), 0) << c.modelo;
    EXPECT_EQ(ECFIF_versao_firmware, 0x0102) << "firmware 01 00 02";
    EXPECT_EQ(ECFIBM2_modelo_ecf, c.modelo == kKj4 ? 1 : 2);
    EXPECT_EQ(ECFIBM2_colunas_ecf, 48);
  }
  limpa();
  // Once the version is known, ECFIF_versao sends nothing and leaves ECFIF_retornado and its
  // length untouched.
  ECFIF_tam_retorno = 0;
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(trocas(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 0) << "the record is not rewritten";
}

TEST_F(Ibm, ModeloComBrancosNaoEReconhecido) {
  // A model name with trailing blanks returns 39, but the version is still set, so the next call
  // returns 0. A refused 219/10 read also returns 39, and a cut one returns 30.
  IBMSIM_modelo("4610-KJ4            ");
  EXPECT_EQ(ECFIF_versao(), 39);
  EXPECT_NE(ECFIF_versao_firmware, 0);
  EXPECT_EQ(ECFIF_versao(), 0) << "the version is set by then";
  uint8_t cfg[ECFIF_TAM_CFG];
  EXPECT_EQ(ECFIF_le_configuracao(cfg), 39);
  IBMSIM_falha_comando(219, 10, 3, 31);
  ECFIF_versao_firmware = 0;
  EXPECT_EQ(ECFIF_versao(), 39);
  IBMSIM_corta(219, 10, 194);
  EXPECT_EQ(ECFIF_versao(), 30);
}

TEST_F(Ibm, FabricacaoEConfiguracao) {
  pronto();
  impressora().cro = 3;
  impressora().coo = 123456;
  ASSERT_EQ(ECFIF_le_fabricacao(), 0);
  // The 18-byte manufacturing record is copied into the configuration at offset 26. The name
  // strings at 53 and 74 are padded to 20 characters.
  const uint8_t fabricacao[18] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x03, 0x00, 0x10, 0x00, 0x09,
                                  0x00, 0x10, 0,    0,    0,    0,    '%',  'U'};
  ASSERT_EQ(ECFIF_tam_retorno, 18);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, fabricacao, 18), 0);
  uint8_t cfg[ECFIF_TAM_CFG];
  std::memset(cfg, 0xEE, sizeof cfg);
  ASSERT_EQ(ECFIF_le_configuracao(cfg), 0);
  uint16_t versao = 0;
  std::memcpy(&versao, cfg, 2);
  EXPECT_EQ(versao, 0x0102);
  EXPECT_EQ(cfg[2], 0x01);
  EXPECT_EQ(cfg[5], 48);
  EXPECT_EQ(std::memcmp(cfg + 26, fabricacao, 18), 0);
  EXPECT_EQ(cfg[44], 0);
  EXPECT_EQ(cfg[45], 0x01);
  EXPECT_EQ(cfg[46], 1);
  EXPECT_EQ(cfg[47], 0x10);
  EXPECT_EQ(cfg[48], 0x12);
  EXPECT_EQ(cfg[49], 0x26);
  EXPECT_EQ(cfg[50], 0x12);
  EXPECT_EQ(cfg[51], 0x34);
  EXPECT_EQ(cfg[52], 0x56);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(cfg + 53)), "IBM" + std::string(17, ' '));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(cfg + 74)), "4610-KJ4" + std::string(12, ' '));
  EXPECT_EQ(cfg[95], 0);
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFIF_cfg[3], 0x02);
}

struct Tributo {
  int indice;
  int resultado;
  uint8_t tipo;
  const char *letras, *taxa;
};

TEST_F(Ibm, Tributacoes) {
  // Indices 0 to 2 give rates with their letters, and index 5 gives type 99 with empty text.
  // Indices 16, 19 and 21 give FT, FS and NS, while 22 and -1 are rejected with 19. Byte 5 is a
  // zero terminator between letters and rate.
  const Tributo casos[] = {{0, 0, 0, "VC01", "18.00"}, {1, 0, 0, "VC02", "12.00"}, {2, 0, 20, "VC03", "05.00"},
                           {5, 0, 99, "", ""},          {16, 0, 4, "FT01", "00.00"}, {19, 0, 24, "FS01", "00.00"},
                           {21, 0, 26, "NS01", "00.00"}, {22, 19, 0, "", ""},       {-1, 19, 0, "", ""}};
  for (const Tributo &c : casos) {
    uint8_t registro[12];
    std::memset(registro, 0xEE, sizeof registro);
    ASSERT_EQ(ECFIF_le_tributacao(c.indice, registro), c.resultado) << c.indice;
    if (c.resultado != 0) continue;
    EXPECT_EQ(registro[0], c.tipo) << c.indice;
    EXPECT_EQ(std::string(reinterpret_cast<char *>(registro + 1), std::strlen(c.letras)), c.letras) << c.indice;
    EXPECT_EQ(registro[5], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(registro + 6)), c.taxa) << c.indice;
  }
}

TEST_F(Ibm, NomesDeFormasEDeNaoFiscais) {
  char nome[20];
  // Names are padded to 15 characters and an unused method gives empty text. Index 30 returns 19
  // and a null buffer returns 2. A cut 219/3 answer on the non-fiscal record returns 30.
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(1, nome), 0);
  EXPECT_STREQ(nome, "Cartao         ");
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(5, nome), 0);
  EXPECT_STREQ(nome, "");
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(30, nome), 19);
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(0, nullptr), 2);
  char registro[20];
  ASSERT_EQ(ECFIF_le_cnf(0, registro), 0);
  EXPECT_EQ(registro[0], 2);
  EXPECT_STREQ(registro + 1, "Sangria        ");
  IBMSIM_corta(219, 3, 62);
  EXPECT_EQ(ECFIF_le_cnf(0, registro), 30);
}

struct Sensor {
  int mascara;
  int gaveta_fechada;
  uint8_t esperado[5];
};

TEST_F(Ibm, SensoresPorMascara) {
  impressora().gaveta = 1;
  impressora().tampa_aberta = 1;
  impressora().papel = SIMECF_PAPEL_POUCO;
  impressora().falhas_status[0] = 0x40;
  const Sensor casos[] = {{31, 0, {1, 1, 1, 1, 1}}, {1, 0, {0, 0, 0, 1, 0}}, {2, 0, {1, 0, 0, 0, 0}},
                          {2, 1, {0, 0, 0, 0, 0}},  {4, 0, {0, 1, 0, 0, 0}}, {16, 0, {0, 0, 1, 0, 0}},
                          {8, 0, {0, 0, 0, 0, 1}}};
  for (const Sensor &c : casos) {
    // With ECFIBMAUX_logica_gaveta set, the open drawer reads as 0 under mask 2.
    ECFIBMAUX_logica_gaveta = c.gaveta_fechada;
    limpa();
    ASSERT_EQ(ECFIF_le_selec_sensores(c.mascara), 0) << c.mascara;
    ASSERT_EQ(ECFIF_tam_retorno, 5);
    EXPECT_EQ(std::memcmp(ECFIF_retornado, c.esperado, 5), 0) << c.mascara;
    // Mask bit 1 costs one exchange, and any of bits 2 to 16 costs one more, shared among them.
    EXPECT_EQ(chamadas("iWriteReadFiscalPrinter"), (c.mascara & 1) + ((c.mascara & 30) != 0 ? 1 : 0));
  }
  IBMSIM_falha_comando(205, 1, 1, 31);
  EXPECT_EQ(ECFIF_le_sensores(), 1) << "returned at once";
}

TEST_F(Ibm, AvancoDePapelGavetaEIdentificacao) {
  ASSERT_EQ(ECFIF_espaceja(40), 0);
  ASSERT_EQ(ECFIF_espaceja(0), 0);
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  ASSERT_EQ(ECFIF_id_aplicacao("PDV 1.0"), 0);
  EXPECT_EQ(ECFIF_id_aplicacao(nullptr), 2);
  // Both paper feeds read the status before sending 236. The application id is padded to 84
  // characters, giving a frame of 88, and a null id returns 2.
  confere({troca(219, 0, "", 4), troca(236, 15, "", 4), troca(219, 0, "", 4), troca(236, 1, "", 4),
           troca(238, 0, "", 4), troca(205, 0, "00", 5), troca(23, 0, hexa("PDV 1.0" + std::string(77, ' ')), 88)});
  EXPECT_STREQ(impressora().id_aplicativo, "PDV 1.0");
  pronto();
  cupom_com_item();
  limpa();
  // With a receipt open, the feed sends only the status read.
  ASSERT_EQ(ECFIF_espaceja(3), 0);
  EXPECT_EQ(trocas(), 1) << "nothing fed while a receipt is open";
}

TEST_F(Ibm, RespostasFixasDasLeituras) {
  char texto[64];
  // These calls answer fixed values without any exchange with the printer.
  EXPECT_EQ(ECFIF_pode_ler_rz(), 0);
  EXPECT_EQ(ECFIF_pode_ler_dados_antes_da_rz(), 1);
  EXPECT_EQ(ECFIF_le_rz(nullptr, 0), 15);
  EXPECT_EQ(ECFIBM2_leitura_x_pela_serial(), 15);
  EXPECT_EQ(ECFIF_mf_aborta_leitura(), 15);
  EXPECT_EQ(ECFIF_mf_estat(), 0);
  EXPECT_EQ(IBMLOCAL_mf_em_disco_por_data(nullptr, nullptr, "", 0), 15);
  EXPECT_EQ(IBMLOCAL_mf_em_disco_por_reducao(nullptr, nullptr, "", 0), 15);
  EXPECT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 69);
  EXPECT_EQ(ECFCHQ_imprime_cheque("a", nullptr, "c", "d", "e", "f", "g", "h"), 61);
  EXPECT_EQ(ECFCHQ_cancela_cheque(), 61);
  EXPECT_EQ(ECFCHQ_usa_verso_cheque("a", "b"), 61);
  EXPECT_EQ(ECFCHQ_imprime_verso_cheque("a", "b", "c"), 61);
  EXPECT_EQ(ECFIF_inicio_nao_icms(), 15);
  EXPECT_EQ(ECFIF_final_nao_icms(), 15);
  EXPECT_EQ(ECFIF_sensores_ok(), 0);
  EXPECT_EQ(ECFIF_ajusta_carac(0xE7), 'c');
  EXPECT_EQ(trocas(), 0);
}

TEST_F(Ibm, DiaLivreNaMemoriaFiscal) {
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0);
  // A full fiscal memory returns 5; a cut 219/1 answer returns 30.
  impressora().leituras.flags_extras = SIMECF_FLAG_MEMORIA_CHEIA;
  EXPECT_EQ(ECFIF_mf_dia_livre(), 5);
  IBMSIM_corta(219, 1, 56);
  EXPECT_EQ(ECFIF_mf_dia_livre(), 30);
}

// Two days in a row, each reduced with its own CRZ: once the printer's clock reaches the next day, the reduced day
// refuses nothing of it.
TEST_F(Ibm, DoisDiasSeguidos) {
  pronto();
  dois_dias_seguidos(impressora());
}

}  // namespace
}  // namespace ibmtest
