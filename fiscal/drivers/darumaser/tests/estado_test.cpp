// The Daruma serial driver's options, identification, configuration, clock, summer time, COO-of-day file and
// information codes against the simulated printer.
#include "darumaser_teste.h"

namespace darumasertest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Every option with the driver's prefix is taken and answers 1, whatever its case or whether the
// driver knows it; "OUTRO=1" answers whatever the common handler gives it.
TEST_F(Daruma, TakesItsStartUpOptions) {
  const std::vector<int> r = app_->passa_argumentos(
      {"ecfdaruma_UNIDADE=KGS", "ECFDARUMA_VBX", "ECFDARUMA_MULTIPLIC=3", "ECFDARUMA_QUALQUER", "OUTRO=1"});
  EXPECT_THAT(r, ElementsAre(1, 1, 1, 1, ECFCOMUM_tratou_argumento("OUTRO=1")));
  EXPECT_STREQ(ECFDARUMA_unidade_do_item, "KGS");
  pronto();
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 2) << "the forced mode less one, past the firmware gate";
}

// On the printer as switched on the identification answers 24 bytes and fills the model code, the
// column count and the linked-payment index.
TEST_F(Daruma, IdentifiesThePrinter) {
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFDARUMA_modelo_ecf, 3);
  EXPECT_EQ(ECFDARUMA_colunas_ecf, 48);
  EXPECT_EQ(ECFDARUMA_indice_fpag_vinc, 2);
  ASSERT_EQ(ECFIF_tam_retorno, 24);
  const uint8_t *v = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  EXPECT_EQ(v[0], 0x01);
  EXPECT_EQ(v[1], 0x00);
  EXPECT_EQ(v[2], 'o');
  EXPECT_EQ(v[8], 0);
  EXPECT_EQ(ECFIF_versao_firmware, 0x0100);
  // Read once: the next call asks nothing.
  sim().limpa_registros();
  // The second call answers from what the first one stored, so the printer's journal stays empty.
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_TRUE(sim().diario().empty());
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 2);
}

// A model and firmware each, in a process of its own (the firmware gate is read once).
struct Identidade {
  const char *modelo, *firmware;
  // resultado is ECFIF_versao's return, codigo the model code it sets, and multiplicacao the mode
  // read back with ECFDARUMA_MULTIPLIC=3 forced.
  int resultado, codigo, multiplicacao;  // forced mode 3
  // A text the fiscal log must hold; nullptr skips the check.
  const char *gti;
};
class Identidades : public Daruma, public ::testing::WithParamInterface<Identidade> {};

// The simulated model and firmware are set before ECFIF_versao because the identification and the
// firmware gate are read only once.
TEST_P(Identidades, FollowTheModelTableAndTheFirmwareGate) {
  const Identidade &c = GetParam();
  com_estado([&c](simecf::Estado &e) {
    std::snprintf(e.ecf.modelo, sizeof e.ecf.modelo, "%s", c.modelo);
    std::snprintf(e.ecf.firmware, sizeof e.ecf.firmware, "%s", c.firmware);
    return 0;
  });
  ECFIF_tratou_argumento("ECFDARUMA_MULTIPLIC=3");
  EXPECT_EQ(ECFIF_versao(), c.resultado);
  EXPECT_EQ(ECFDARUMA_modelo_ecf, c.codigo);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), c.multiplicacao);
  if (c.gti != nullptr) {
    EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr(c.gti));
  }
}

// FS600 gives mode 0 at 010400 but 2 at 010500 and 020000, so the gate lies between them. FS700 H
// at 010200 and 010300 gives the same mode and differs only in the logged gti. The unknown FS9000
// fails with 39 and the empty model with 29, both leaving code 0 and mode -1.
INSTANTIATE_TEST_SUITE_P(Modelos, Identidades,
                         ::testing::Values(Identidade{"FS700 H", "010200", 0, 3, 2, "gti=0."},
                                           Identidade{"FS700 H", "010300", 0, 3, 2, "gti=1."},
                                           Identidade{"FS600", "010400", 0, 1, 0, nullptr},
                                           Identidade{"FS600", "010500", 0, 1, 2, nullptr},
                                           Identidade{"FS600", "020000", 0, 1, 2, nullptr},
                                           Identidade{"MACH 2", "010000", 0, 6, 2, nullptr},
                                           Identidade{"FS2100T", "010100", 0, 2, 0, nullptr},
                                           Identidade{"FS9000", "010500", 39, 0, -1, nullptr},
                                           Identidade{"", "010500", 29, 0, -1, nullptr}));

// With FS2100T the record carries the maker and "ECF-IF " plus the model, each padded to 20
// characters at offsets 53 and 74.
TEST_F(Daruma, FillsTheConfigurationRecord) {
  com_estado([](simecf::Estado &e) { return std::snprintf(e.ecf.modelo, sizeof e.ecf.modelo, "FS2100T"); });
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFIF_cfg[10], 0x0B);
  EXPECT_EQ(ECFIF_cfg[20], 1);
  EXPECT_EQ(ECFIF_cfg[21], 'P');
  EXPECT_EQ(ECFIF_cfg[24], 1);
  // Bytes 0-1 read low byte first must equal bytes 2-3 read high byte first, so both pairs hold
  // the same 16-bit value.
  EXPECT_EQ(ECFIF_cfg[0] | (ECFIF_cfg[1] << 8), ECFIF_cfg[2] * 256 + ECFIF_cfg[3]);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(ECFIF_cfg + 53)), "Daruma              ");
  EXPECT_EQ(std::string(reinterpret_cast<char *>(ECFIF_cfg + 74)), "ECF-IF FS2100T      ");
  EXPECT_EQ(ECFIF_cfg[50], 0x00);
  EXPECT_EQ(ECFIF_cfg[51], 0x12);
  EXPECT_EQ(ECFIF_cfg[52], 0x33);
  EXPECT_EQ(ECFIF_cfg[46], 1) << "the day not yet opened";
  // The manufacturing record: the last 8 digits of the number as BCD, the counters.
  ASSERT_EQ(ECFIF_le_fabricacao(), 0);
  const uint8_t *f = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  EXPECT_EQ(f[3], 0x45);
  EXPECT_EQ(f[9], 'I');
  EXPECT_EQ(f[7], 0x10) << "CRZ 0010";
  // Known: nothing is read again.
  sim().limpa_registros();
  // Once the configuration is known, the next call sends nothing.
  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_TRUE(sim().diario().empty());
}

// The clock answers 8 bytes: the date 10122026 as BCD pairs in bytes 0-3, with byte 7 the
// summer-time flag, which goes from 0 to 1 below.
TEST_F(Daruma, ReadsTheClockAndNotesSummerTime) {
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  ASSERT_EQ(ECFIF_tam_retorno, 8);
  const uint8_t *r = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  EXPECT_EQ(r[0], 0x10);
  EXPECT_EQ(r[1], 0x12);
  EXPECT_EQ(r[2], 0x20);
  EXPECT_EQ(r[3], 0x26);
  EXPECT_EQ(r[7], 0);
  // Entering summer time is only noted; the next opening of the day carries it out.
  sim().limpa_registros();
  // Entering summer time only reads the clock and sets the pending byte in the persistent block.
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(bloco()[kVeraoPendente], 1);
  EXPECT_THAT(diario(), ElementsAre("R200(108)=0"));
  // The opening of the day carries out the pending summer time and clears the flag, and the day is
  // marked open with 2.
  EXPECT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(bloco()[kVeraoPendente], 0);
  EXPECT_EQ(bloco()[kDiaAberto], 2);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.horario_verao; }), 1);
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(ECFIF_retornado)[7], 1);
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(ECFIF_retornado)[4], 0x10) << "an hour ahead";
}

// With the printer's COO at 999999 the missing file is written as "1".
TEST_F(Daruma, WritesTheCooOfTheDayWhenItIsMissing) {
  com_estado([](simecf::Estado &e) { return e.ecf.coo = 999999; });
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(arquivo("DRMCOOIN.TXT"), "1");
  { std::ofstream("DRMCOOIN.TXT") << "77"; }
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(arquivo("DRMCOOIN.TXT"), "77") << "kept when it exists";
}

// A movement date other than today's 101226 gives 16. Low paper gives 0 until ECFDARUMA_PAPEL is
// set, then 11.
TEST_F(Daruma, ChecksPaperAndDay) {
  EXPECT_EQ(ECFIF_verifica(), 0) << "no fiscal day yet: 01012000";
  com_estado([](simecf::Estado &e) { return std::strcpy(e.ecf.data_movimento, "091226") != nullptr; });
  EXPECT_EQ(ECFIF_verifica(), 16) << "a day of another date";
  com_estado([](simecf::Estado &e) { return std::strcpy(e.ecf.data_movimento, "101226") != nullptr; });
  EXPECT_EQ(ECFIF_verifica(), 0);
  com_estado([](simecf::Estado &e) { return e.ecf.papel = SIMECF_PAPEL_POUCO; });
  EXPECT_EQ(ECFIF_verifica(), 0);
  ECFIF_tratou_argumento("ECFDARUMA_PAPEL=1");
  EXPECT_EQ(ECFIF_verifica(), 11) << "paper low counts as out with PAPEL=";
}

// A null text is refused with 2. "PDV 1.0" reaches the printer padded with spaces to 84 characters
// (7 plus 77).
TEST_F(Daruma, SendsTheApplicationsIdentification) {
  EXPECT_EQ(ECFIF_id_aplicacao(nullptr), 2);
  EXPECT_EQ(ECFIF_id_aplicacao("PDV 1.0"), 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return std::string(e.ecf.id_aplicativo); }),
            "PDV 1.0" + std::string(77, ' '));
}

// With ECFDARUMA_GAVETA_FECHADA set, end of paper and an intervention give five sensor bytes of
// 1,1,0,0,1.
TEST_F(Daruma, ReadsTheSensors) {
  ECFIF_tratou_argumento("ECFDARUMA_GAVETA_FECHADA");
  com_estado([](simecf::Estado &e) {
    e.ecf.papel = SIMECF_PAPEL_FIM;
    e.sensores.intervencao = 1;
    return 0;
  });
  ASSERT_EQ(ECFIF_le_sensores(), 0);
  ASSERT_EQ(ECFIF_tam_retorno, 5);
  EXPECT_EQ(std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + 5), (std::vector<uint8_t>{1, 1, 0, 0, 1}));
  // The selection 0x04 zeroes every byte but the second, even those that were 1.
  ASSERT_EQ(ECFIF_le_selec_sensores(0x04), 0);
  EXPECT_EQ(std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + 5), (std::vector<uint8_t>{0, 1, 0, 0, 0}));
}

// Information codes and what they answer on the simulated printer as switched on (FS700 H, firmware 01.05.00).
// The user number (information code 42) is the printer's: an owner substitution moves it.
TEST_F(Daruma, ReadsThePrintersUserNumber) {
  pronto();
  for (const int usuario : {1, 3}) {
    com_estado([usuario](simecf::Estado &e) { return e.ecf.leituras.substituicoes = usuario; });
    // The buffer starts as "lixo" to show that the answer overwrites it. Substitutions 1 and 3
    // come back as "01" and "03".
    char texto[16] = "lixo";
    ASSERT_EQ(ECFIF_le_info_modo(texto, 42, 1), 0);
    EXPECT_EQ(std::string(texto), "0" + std::to_string(usuario));
  }
}

// The sale's fixed answers, each logged by its name under log bit 0x02 and only under it.
TEST_F(Daruma, LogsTheSalesFixedAnswers) {
  struct Caso {
    int (*entrada)();
    const char *linha;
    int resultado;
  } casos[] = {
      {ECFIF_pode_canc_anterior, "pode_canc_anterior()", 0},
      {ECFIF_pode_desc_item, "pode_desc_item()", 0},
      {ECFIF_pode_acres_item, "pode_acres_item()", 0},
      {ECFIF_suporta_desc_item_pos, "suporta_desc_item_pos()", 1},
  };
  for (const Caso &c : casos) {
    // 0xFD has every bit but 0x02 set, so under it each entry must log nothing.
    for (const uint8_t modo : {uint8_t{0x02}, uint8_t{0xFD}}) {
      ECFLOG_modo = modo;
      const size_t antes = pvtest::linhas_do_log_fiscal().size();
      EXPECT_EQ(c.entrada(), c.resultado) << c.linha;
      const std::vector<std::string> linhas = pvtest::linhas_do_log_fiscal();
      // Only the lines added since the count taken before the call are compared.
      const std::vector<std::string> novas(linhas.begin() + static_cast<long>(antes), linhas.end());
      if (modo == 0x02) {
        EXPECT_THAT(novas, ElementsAre(c.linha));
      } else {
        EXPECT_THAT(novas, ::testing::IsEmpty()) << c.linha;
      }
    }
  }
}

TEST_F(Daruma, AnswersTheInformationCodes) {
  pronto();
  // The grand total, gross sale and third rate's total are set so that codes 20, 22 and 250 have
  // known values to answer.
  com_estado([](simecf::Estado &e) {
    e.ecf.grande_total = 12345;
    e.ecf.venda_bruta = 10000;
    e.ecf.aliquotas[2].total = 777;
    return 0;
  });
  struct Caso {
    int codigo, resultado;
    const char *texto;
  } casos[] = {
      {0, 0, ""},        {500, 15, ""},       {361, 15, ""},          {20, 0, "000000000000002345"},
      {22, 0, "10000"},  {32, 0, "DR0206BR000000012345"},             {34, 0, "FS700 H"},
      {35, 0, "1"},      {36, 0, "DR"},       {39, 0, ""},            {40, 0, "01.05.00"},
      {51, 0, "001233"}, {52, 0, "1"},        {53, 0, "0010"},        {55, 0, "001"},
      {61, 0, "08"},     {62, 0, "12"},       {63, 0, "05"},          {250, 0, "0000000000777"},
      {251, 15, ""},     {202, 15, ""},       {200, 0, "0000000000000"},
  };
  // Codes 500, 361, 251 and 202 fail with 15, and their text is still cleared from "lixo" to "".
  for (const Caso &c : casos) {
    char texto[64] = "lixo";
    EXPECT_EQ(ECFIF_le_info(texto, c.codigo), c.resultado) << c.codigo;
    EXPECT_STREQ(texto, c.texto) << c.codigo;
  }
  // A null buffer is refused with 2.
  EXPECT_EQ(ECFIF_le_info(nullptr, 51), 2);
  // Payment-form and totalizer names.
  char nome[20];
  // Payment-form names come padded to 16 characters. Form 20 is refused with 19.
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(2, nome), 0);
  EXPECT_STREQ(nome, "Cheque          ");
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(20, nome), 19);
  // A totalizer's answer starts with one byte before its padded name.
  ASSERT_EQ(ECFIF_le_cnf(1, nome), 0);
  EXPECT_EQ(nome[0], 2);
  EXPECT_STREQ(nome + 1, "Suprimento      ");
  // Tax slots.
  uint8_t trib[10];
  // Slot 2 answers a leading byte of 20 followed by the texts "03" and "05.00". Slots 17 and 9
  // answer other leading bytes, and slot 19 is refused with 19.
  ASSERT_EQ(ECFIF_le_tributacao(2, trib), 0);
  EXPECT_EQ(trib[0], 20);
  EXPECT_STREQ(reinterpret_cast<char *>(trib + 1), "03");
  EXPECT_STREQ(reinterpret_cast<char *>(trib + 4), "05.00");
  ASSERT_EQ(ECFIF_le_tributacao(17, trib), 0);
  EXPECT_EQ(trib[0], 5);
  ASSERT_EQ(ECFIF_le_tributacao(9, trib), 0);
  EXPECT_EQ(trib[0], 'c');
  EXPECT_EQ(ECFIF_le_tributacao(19, trib), 19);
  // The free fiscal-memory check answers 0 until the simulated "mf_capacidade" register is "0",
  // then 5.
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0);
  com_estado([](simecf::Estado &e) { return e.registros["mf_capacidade"] = "0"; });
  EXPECT_EQ(ECFIF_mf_dia_livre(), 5);
}

}  // namespace
}  // namespace darumasertest
