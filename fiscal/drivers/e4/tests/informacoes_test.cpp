// The information codes and their getters: every code's answer on a printer in the middle of a receipt, the
// cache of what a day does not change, the tax totals by type, the firmware code, and the getters' errors.
#include "e4_teste.h"

namespace e4test {
namespace {

// One row of the information table: the code asked, the result ECFIF_le_info must answer, and the
// text it must leave in the buffer.
struct Codigo {
  int codigo;
  int resultado;
  const char *resposta;
};

// The answers come from a receipt with one item of 1000 and a payment of 400. Code 1 is the 1000
// owed, code 2 the 400 paid and code 3 the rest, 1000 - 400 = 600. Codes 202, 251, 500, 549, 60
// and 999 are refused with 15.
TEST_F(E4, CodigosDeInformacao) {
  dia_aberto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "400", nullptr, nullptr), 0);
  const Codigo casos[] = {
      {1, 0, "00000000000001000"},   {2, 0, "00000000000000400"},   {3, 0, "600"},
      {20, 0, "00000000000000000"},  {21, 0, "00000000000000000"},  {22, 0, "0"},
      {30, 0, "1"},                  {31, 0, "0001"},               {32, 0, "IT000000000000054321"},
      {33, 0, "ITAUTEC"},            {34, 0, "INFOWAY 1E T2"},      {35, 0, "1"},
      {36, 0, "IP"},                 {37, 0, "2"},                  {38, 0, "INFOWAY 1E T2"},
      {39, 0, " "},                  {40, 0, "01.01.03"},           {41, 0, "20070103090807"},
      {42, 0, "01"},                 {43, 0, "12.345.678/0001-95"}, {44, 0, "111.222.333.444"},
      {45, 0, "MERCADO MODELO LTDA"}, {46, 0, "RUA DAS FLORES, 100 CENTRO - SAO PAULO - SP "},
      {47, 0, "20070103090807"},     {48, 0, "1"},                  {49, 0, "0000"},
      {51, 0, "001234"},             {52, 0, "1"},                  {53, 0, "000010"},
      {54, 0, "000000"},             {55, 0, "000001"},             {56, 0, "000001"},
      {57, 0, "000000"},             {58, 0, "000000"},             {59, 0, "2990"},
      {61, 0, "22"},                 {62, 0, "19"},                 {63, 0, "02"},
      {64, 0, "9.876.543-2"},        {70, 0, "00000000000000000"},  {100, 0, "00000000000000000"},
      {110, 0, "00000000000000000"}, {120, 0, "00000000000000000"}, {300, 0, "00000000000000000"},
      {330, 0, "00000000000000000"}, {360, 0, "00000000000000000"}, {200, 0, "10,00"},
      {201, 0, ",00"},               {202, 15, ""},                 {250, 0, ",00"},
      {251, 15, ""},                 {0, 0, ""},                    {500, 15, ""},
      {549, 15, ""},                 {60, 15, ""},                  {999, 15, ""},
  };
  for (const Codigo &c : casos) {
    char texto[256];
    // Each call starts on a buffer holding "lixo". A code refused with 15 must still leave the
    // buffer empty, not untouched.
    std::strcpy(texto, "lixo");
    EXPECT_EQ(ECFIF_le_info(texto, c.codigo), c.resultado) << c.codigo;
    EXPECT_STREQ(texto, c.resposta) << c.codigo;
  }
  // A null buffer is refused with 2. Through ECFIF_le_info_modo, a null buffer with code 0 and
  // mode 0 still answers 0.
  EXPECT_EQ(ECFIF_le_info(nullptr, 51), 2);
  EXPECT_EQ(ECFIF_le_info_modo(nullptr, 0, 0), 0);
}

// Paying 1500 against 1000 would leave -500 to pay. Code 3 answers "0" instead.
TEST_F(E4, ORestoAPagarNuncaENegativo) {
  dia_aberto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1500", nullptr, nullptr), 0);
  char texto[32];
  ASSERT_EQ(ECFIF_le_info(texto, 3), 0);
  EXPECT_STREQ(texto, "0");
}

// In mode 0 the fabrication number (32), the reduction counter (53) and the identification (43 and
// 44 share one read) are read once in three rounds. The COO (51) is read in every round, giving 3
// reads. Two plain ECFIF_le_info calls read the fabrication number again, raising its count from 1
// to 3.
TEST_F(E4, OCacheGuardaOQueODiaNaoMuda) {
  dia_aberto();
  char texto[64];
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(ECFIF_le_info_modo(texto, 32, 0), 0);
    ASSERT_EQ(ECFIF_le_info_modo(texto, 53, 0), 0);
    ASSERT_EQ(ECFIF_le_info_modo(texto, 51, 0), 0);
    ASSERT_EQ(ECFIF_le_info_modo(texto, 43, 0), 0);
    ASSERT_EQ(ECFIF_le_info_modo(texto, 44, 0), 0);
  }
  EXPECT_EQ(ocorrencias(diario(), "E4InfEspECF(3,&)"), 1) << "the fabrication number once";
  EXPECT_EQ(ocorrencias(diario(), "E4ValAtu(4,&)"), 1) << "the reduction counter once";
  EXPECT_EQ(ocorrencias(diario(), "E4InfEspECF(4,&)"), 1) << "the identification once";
  EXPECT_EQ(ocorrencias(diario(), "E4ValAtu(3,&)"), 3) << "the COO every time";
  ASSERT_EQ(ECFIF_le_info(texto, 32), 0);
  ASSERT_EQ(ECFIF_le_info(texto, 32), 0);
  EXPECT_EQ(ocorrencias(diario(), "E4InfEspECF(3,&)"), 3) << "a non-zero mode frees the cache";

  // The journal is cleared so that only the tax-record scan is counted. Codes 200 and 250 share
  // one scan of 16 records.
  E4SIM_limpa_diario();
  ASSERT_EQ(ECFIF_le_info_modo(texto, 200, 0), 0);
  ASSERT_EQ(ECFIF_le_info_modo(texto, 250, 0), 0);
  EXPECT_EQ(chamadas("E4VerRP"), 16) << "the tax records up to the first of type 20, read once";
}

// The third record is set to type 2, and code 200 must then read register 22. Setting record 15 to
// type 0 leaves no record of type 20, so code 250 scans on to record 39 and answers 15.
TEST_F(E4, TotaisDasAliquotasPeloTipo) {
  dia_aberto();
  impressora().tributos[0] = 0;
  impressora().tributos[1] = 0;
  impressora().tributos[2] = 2;
  char texto[64];
  ASSERT_EQ(ECFIF_le_info(texto, 200), 0);
  EXPECT_NE(diario().find("E4ValAtu(22,&)=0"), std::string::npos) << diario();
  impressora().tributos[15] = 0;
  E4SIM_limpa_diario();
  EXPECT_EQ(ECFIF_le_info(texto, 250), 15) << "no rate of type 20";
  EXPECT_NE(diario().find("E4VerRP(39,&,&)"), std::string::npos);
  // A tax record that fails with 2560 stops the scan, and the getter answers 15, not the 22 the
  // table gives 2560.
  falha("E4VerRP", 1, 2560);
  EXPECT_EQ(ECFIF_le_info(texto, 200), 15) << "a tax record unread ends the search";
}

// One firmware row: the model, the version text, whether the next E4InfEspECF fails once, and the
// text code 63 must answer.
struct Firmware {
  const char *modelo;
  const char *versao;
  bool falha;
  const char *codigo;
};

// For code 63, INFOWAY with V01.00.05 answers "01", QW with V01.01.03 answers "02" and KUBUS
// answers "00". A failed read still answers 0 with "00", and so does the model name with a
// trailing space.
TEST_F(E4, CodigoDoFirmware) {
  const Firmware casos[] = {{kInfoway, "V01.00.05", false, "01"}, {kQw, "V01.01.03", false, "02"},
                            {kKubus, "V02.00.00", false, "00"},   {kInfoway, "V01.01.03", true, "00"},
                            {"KUBUS 1EF ", "V01.01.03", false, "00"}};
  for (const Firmware &c : casos) {
    // The model and firmware version are cleared and read again through ECFIF_versao. Each row is
    // then judged on its own model.
    ECFITA_modelo_ecf = 0;
    E4SIM_modelo(c.modelo);
    std::strcpy(impressora().firmware, c.versao);
    ECFIF_versao_firmware = 0;
    ECFIF_versao();
    if (c.falha) falha("E4InfEspECF", 1, 2560);
    char texto[16];
    EXPECT_EQ(ECFIF_le_info(texto, 63), 0) << c.modelo << c.versao;
    EXPECT_STREQ(texto, c.codigo) << c.modelo << c.versao;
  }
}

// For codes 37 and 62, each of the three models has its own pair. A model the driver does not know
// answers "_" and "00".
TEST_F(E4, CodigosPorModelo) {
  struct Caso {
    const char *modelo;
    const char *codigo_37, *codigo_62;
  } casos[] = {{kInfoway, "2", "19"}, {kKubus, "5", "20"}, {kQw, "4", "21"}, {"OUTRO", "_", "00"}};
  for (const Caso &c : casos) {
    E4SIM_modelo(c.modelo);
    ECFITA_modelo_ecf = 0;
    ECFIF_versao_firmware = 0;
    ECFIF_versao();
    char texto[16];
    ASSERT_EQ(ECFIF_le_info(texto, 37), 0);
    EXPECT_STREQ(texto, c.codigo_37) << c.modelo;
    ASSERT_EQ(ECFIF_le_info(texto, 62), 0);
    EXPECT_STREQ(texto, c.codigo_62) << c.modelo;
  }
}

// The clock moves a second at each look, so a 3-second wait ends at 4 seconds. A header with
// leading spaces, byte 5 and a carriage return comes back as "EMPRESA", and code 46 then answers
// empty. A failed read (2560) answers 22.
TEST_F(E4, OCabecalhoEsperaTresSegundos) {
  dia_aberto();
  char texto[256];
  ASSERT_EQ(ECFIF_le_info(texto, 45), 0);
  EXPECT_EQ(segundos_esperados(), 4) << "a wait of 3 seconds ends when more than 3 have passed";
  std::strcpy(impressora().cabecalho, "   \005EMPRESA\r");
  ASSERT_EQ(ECFIF_le_info(texto, 45), 0);
  EXPECT_STREQ(texto, "EMPRESA");
  ASSERT_EQ(ECFIF_le_info(texto, 46), 0);
  EXPECT_STREQ(texto, "");
  falha("E4InfEspECF", 1, 2560);
  EXPECT_EQ(ECFIF_le_info(texto, 46), 22);
}

// One getter row: the getter, the library call it must make (checked as answering 0 in the
// journal), and the text expected.
struct Getter {
  int (*getter)(char *);
  const char *funcao;
  const char *resposta;
};

// The printer's last reading gets a grand total of 123456 and a COO of 1200, and there are 250 in
// cancellations. The initial getters read these through E4ValRed and the cancelled total through
// E4ValAtu(7).
TEST_F(E4, Getters) {
  dia_aberto();
  impressora().leituras.ultima.grande_total = 123456;
  impressora().leituras.ultima.coo = 1200;
  impressora().cancelamentos = 250;
  const Getter casos[] = {
      {ECFITA_info_contador_canc, "E4ValAtu(5,&)", "000000"},
      {ECFITA_info_contador_coo, "E4ValAtu(3,&)", "001233"},
      {ECFITA_info_contador_cro, "E4ValAtu(0,&)", "000001"},
      {ECFITA_info_contador_crz, "E4ValAtu(4,&)", "000010"},
      {ECFITA_info_contador_inicoo, "E4ValRed(3,&)", "001200"},
      {ECFITA_info_fiscalizacao, "E4InfEspECF(5,&)", "0001"},
      {ECFITA_info_gt_final, "E4ValAtu(1,&)", "00000000000000000"},
      {ECFITA_info_gt_inicial, "E4ValRed(1,&)", "00000000000123456"},
      {ECFITA_info_nfabr, "E4InfEspECF(3,&)", "IT000000000000054321"},
      {ECFITA_info_subtotal, "E4InfCup(504,&)", "00000000000000000"},
      {ECFITA_info_total_acresc, "E4ValAtu(9,&)", "00000000000000000"},
      {ECFITA_info_total_canc, "E4ValAtu(7,&)", "00000000000000250"},
      {ECFITA_info_total_desc, "E4ValAtu(8,&)", "00000000000000000"},
      {ECFITA_info_total_japago, "E4InfCup(501,&)", "00000000000000000"},
      {ECFITA_info_total_trib_f, "E4ValAtu(11,&)", "00000000000000000"},
      {ECFITA_info_total_trib_i, "E4ValAtu(12,&)", "00000000000000000"},
      {ECFITA_info_total_trib_n, "E4ValAtu(13,&)", "00000000000000000"},
  };
  for (const Getter &c : casos) {
    char texto[32];
    // Filling the buffer with 'x' proves that each getter writes the closing nul itself.
    std::memset(texto, 'x', sizeof texto);
    E4SIM_limpa_diario();
    EXPECT_EQ(c.getter(texto), 0) << c.funcao;
    EXPECT_STREQ(texto, c.resposta) << c.funcao;
    EXPECT_NE(diario().find(std::string(c.funcao) + "=0"), std::string::npos) << c.funcao;
    EXPECT_EQ(c.getter(nullptr), 2) << c.funcao;
  }
  // A failed E4ValAtu (2582) reaches the getter as 19, as the result table maps it.
  falha("E4ValAtu", 1, 2582);
  char texto[32];
  EXPECT_EQ(ECFITA_info_contador_coo(texto), 19);
}

}  // namespace
}  // namespace e4test
