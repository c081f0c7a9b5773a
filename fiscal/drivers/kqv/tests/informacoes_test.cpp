// The KQV driver's information reads on the simulated printer: the register readers into fixed fields, the tax
// table, the non-fiscal totalizers and payment forms, the free days of the fiscal memory, and every information
// code with its cache, brand tables, tax totals by ordinal and header lines.
#include "kqv_teste.h"

namespace kqvtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Two stored reductions (11 and 12) in the printer's fiscal memory, with totals by rate.
void duas_reducoes(simecf::Estado &e) {
  // Each pass stores one reduction. For crz 11 the text field gets "091226" and the gross sale is
  // 11000, so the readers of the last and penultimate gross sale answer "12000" and "11000". The
  // five rate totals are 100 to 500, and positions 2 and 4 are flagged, which the ordinal test
  // walks as ISS.
  for (int crz = 11; crz <= 12; ++crz) {
    SIMECF_REDUCAO z{};
    std::snprintf(z.data, sizeof z.data, "%02d1226", crz - 2);
    z.crz = crz;
    z.coo = 1200 + crz;
    z.venda_bruta = crz * 1000;
    z.n_aliquotas = 5;
    for (int i = 0; i < 5; ++i) z.aliquotas[i] = SIMECF_TOTAL_ALIQUOTA{1000 + 100 * i, i == 2 || i == 4, 100 * (i + 1)};
    e.memoria_fiscal.push_back(z);
  }
  // The counter must agree with the last stored reduction, since the readers ask for reduction
  // [12] as the last and [11] as the one before.
  e.ecf.crz = 12;
}

// Uses the length constructor so the embedded zero bytes of a field are kept and compared, not cut
// at the first one.
std::string campo(const char *bytes, size_t n) { return std::string(bytes, n); }

// Each reader's field: exactly its size, the value then zero bytes, no terminator after a full one.
TEST_F(Kqv, ReadsRegistersIntoFieldsOfTheirSize) {
  pronto();
  com_estado([](simecf::Estado &e) {
    e.ecf.coo = 123;
    e.ecf.cro = 12;
    e.ecf.grande_total = 123456;
    e.ecf.venda.cupons_cancelados = 7;
    e.ecf.nao_fiscais[1].total = 5000;
    e.ecf.formas[1].total = 990;
    e.ecf.documentos.troco = 35;
    e.ecf.leituras.fixos[SIMECF_F] = 1234567;
    duas_reducoes(e);
    return 0;
  });
  // The reader under test, its fixed field size, the exact bytes expected, and the register name
  // the last sent command must contain.
  struct Caso {
    int (*leitor)(char *);
    size_t tamanho;
    std::string valor;
    const char *registro;
  } casos[] = {
      {&ECFKQV_info_contador_coo, 6, std::string("123\0\0\0", 6), "\"COO\""},
      {&ECFKQV_info_contador_cro, 3, std::string("12\0", 3), "\"CRO\""},
      {&ECFKQV_info_contador_crz, 4, std::string("12\0\0", 4), "\"CRZ\""},
      {&ECFKQV_info_contador_canc, 4, std::string("7\0\0\0", 4), "\"CFC\""},
      {&ECFKQV_info_fiscalizacao, 3, std::string("1\0\0", 3), "\"ECF\""},
      {&ECFKQV_info_gt_final, 20, std::string("123456") + std::string(14, '\0'), "\"GT\""},
      {&ECFKQV_info_nfabr, 20, "KQ031200000000012345", "\"NumeroSerieECF\""},
      {&ECFKQV_info_efcnfabr, 11, "KQ031200000", "\"NumeroSerieECF\""},
      {&ECFKQV_info_total_trib_f, 11, std::string("1234567") + std::string(4, '\0'),
       "\"TotalDiaSubstituicaoTributariaICMS\""},
      // Below one real the integer part's 0 stays: 0,3500 gives 035.
      {&ECFKQV_info_valor_troco, 11, std::string("035") + std::string(8, '\0'), "\"TotalDiaTroco\""},
      {&ECFKQV_info_ult_vb, 11, std::string("12000") + std::string(6, '\0'), "\"VendaBrutaReducao[12]\""},
      {&ECFKQV_info_penult_vb, 11, std::string("11000") + std::string(6, '\0'), "\"VendaBrutaReducao[11]\""},
  };
  // Each reader gets a buffer prefilled with 'x', so a missing zero pad or a byte written past the
  // field shows up.
  for (const Caso &c : casos) {
    char f[32];
    std::memset(f, 'x', sizeof f);
    // Clears the log so enviados().back() is this reader's own command.
    sim().limpa_registros();
    ASSERT_EQ(c.leitor(f), 0) << c.registro;
    EXPECT_EQ(campo(f, c.tamanho), c.valor) << c.registro;
    EXPECT_EQ(f[c.tamanho], 'x') << c.registro << ": nothing beyond the field";
    EXPECT_THAT(enviados().back(), HasSubstr(c.registro));
  }
  // The buffer is zeroed here because these two readers are checked as C strings, not as fixed
  // fields.
  char f[12] = {};
  ASSERT_EQ(ECFKQV_info_valor_cnf("01", f), 0);
  EXPECT_STREQ(f, "5000");
  EXPECT_THAT(enviados().back(), HasSubstr(";LeMoeda;NomeDadoMonetario=\"TotalDiaNaoFiscal[01]\";"));
  ASSERT_EQ(ECFKQV_info_valor_fpg("01", f), 0);
  EXPECT_STREQ(f, "990");
  // Only forms that exist in the state answer; code 07 returns 2 instead of a value.
  EXPECT_EQ(ECFKQV_info_valor_fpg("07", f), 2) << "no such form";
  EXPECT_EQ(ECFKQV_info_contador_coo(nullptr), 2);

  // Without a previous reduction there is nothing to ask.
  com_estado([](simecf::Estado &e) { return e.ecf.crz = 0; });
  sim().limpa_registros();
  std::memset(f, 'x', sizeof f);
  ASSERT_EQ(ECFKQV_info_penult_vb(f), 0);
  EXPECT_EQ(campo(f, 11), std::string("0") + std::string(10, '\0'));
  // The penultimate reader then sends a single command and fills its field with "0" and zero
  // bytes, without asking for a reduction total.
  EXPECT_EQ(enviados().size(), 1u);

  ASSERT_EQ(ECFKQV_info_contador_coo(f), 0);
  // Packs the low four bits of two consecutive characters into one byte: '1','2' give 0x12, and
  // '3',';' give 0x3B because ';' is 0x3B.
  EXPECT_EQ(ECFKQV_le_bcd2(20), 0x12);
  EXPECT_EQ(ECFKQV_le_bcd2(22), 0x3B) << "3 and the ';' after it";
}

// The tax table: programmed positions with their kind, code and rate; a refused position is not programmed; the
// fixed entries answer without asking; position 19 and above are outside the table.
TEST_F(Kqv, ReadsTheTaxTable) {
  pronto();
  com_estado([](simecf::Estado &e) {
    // Ten programmed positions. Positions 3 to 9 are set to 17.00, except 8 and 9 at 7.00, and
    // only position 5 is flagged. Positions 0 to 2 keep the default state.
    e.ecf.n_aliquotas = 10;
    for (int i = 3; i < 10; ++i) e.ecf.aliquotas[i] = SIMECF_ALIQUOTA{"", i >= 8 ? 700 : 1700, i == 5, 0};
    return 0;
  });
  struct Caso {
    int posicao;
    std::vector<uint8_t> entrada;
    size_t comandos;
  } casos[] = {
      {0, {0, '0', '0', 0, '1', '8', '.', '0', '0', 0}, 1},
      {2, {20, '0', '2', 0, '0', '5', '.', '0', '0', 0}, 1},
      {5, {20, '0', '5', 0, '1', '7', '.', '0', '0', 0}, 1},
      {8, {0, '0', '8', 0, '0', '7', '.', '0', '0', 0}, 1},
      {9, {0, '0', '9', 0, '0', '7', '.', '0', '0', 0}, 1},
      {10, {99, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {16, {4, '-', '2', 0, '0', '0', '.', '0', '0', 0}, 0},
      {17, {5, '-', '3', 0, '0', '0', '.', '0', '0', 0}, 0},
      {18, {6, '-', '4', 0, '0', '0', '.', '0', '0', 0}, 0},
  };
  for (const Caso &c : casos) {
    uint8_t e[10];
    // Filling with 0xEE forces all ten bytes of the entry to be written, including the zero
    // separators at bytes 3 and 9.
    std::memset(e, 0xEE, sizeof e);
    sim().limpa_registros();
    ASSERT_EQ(ECFIF_le_tributacao(c.posicao, e), 0) << c.posicao;
    // The entry layout is the kind at byte 0, the two-character code at bytes 1 and 2, then the
    // rate as "NN.NN" at bytes 4 to 8. Kind 20 marks a flagged position such as 5 or 2, and
    // position 10, past n_aliquotas, reads back as kind 99 with zeros.
    EXPECT_EQ(std::vector<uint8_t>(e, e + 10), c.entrada) << c.posicao;
    // Positions 16 to 18 are fixed entries with codes "-2" to "-4" and kinds 4 to 6, answered with
    // no command sent.
    EXPECT_EQ(enviados().size(), c.comandos) << c.posicao;
  }
  sim().limpa_registros();
  uint8_t e[10] = {};
  EXPECT_EQ(ECFIF_le_tributacao(19, e), 19);
  EXPECT_EQ(ECFIF_le_tributacao(3, e), 0);
  // A valid position sends exactly one read, with its code padded to three digits.
  EXPECT_THAT(enviados(), ElementsAre(HasSubstr(";LeAliquota;AliquotaICMS=0 CodAliquotaProgramavel=003;")));
  // A printer that keeps failing: five attempts, then the last failure.
  falha(simecf::TipoFalha::erro, "LeAliquota", 7000);
  sim().falha([] {
    simecf::Falha f;
    f.tipo = simecf::TipoFalha::erro;
    f.comando = "LeAliquota";
    f.codigo = 15016;
    f.vezes = 4;
    return f;
  }());
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_le_tributacao(1, e), 39);
  EXPECT_EQ(enviados().size(), 5u);
}

// The names of the non-fiscal totalizers and payment forms by index: the printer's code is the index plus 1, or
// the index itself with INDICE_ZERO; codes above 14 are not asked.
struct Nome {
  // Index passed to ECFIF_le_cnf, its expected return, the expected name, and the code the request
  // must carry.
  int indice;
  int resultado;
  const char *nome;
  const char *pedido;   // null: nothing sent
};

class NomesDeTabela : public Kqv, public ::testing::WithParamInterface<bool> {
 protected:
  // On success the record holds 2 at byte 0 and the name as a zero-terminated string from byte 1;
  // the 0xEE fill exposes a missing terminator.
  void confere(const std::vector<Nome> &casos) {
    for (const Nome &c : casos) {
      sim().limpa_registros();
      uint8_t registro[17];
      std::memset(registro, 0xEE, sizeof registro);
      EXPECT_EQ(ECFIF_le_cnf(c.indice, registro), c.resultado) << c.indice;
      if (c.resultado == 0) {
        EXPECT_EQ(registro[0], 2);
        EXPECT_STREQ(reinterpret_cast<const char *>(registro + 1), c.nome) << c.indice;
      }
      if (c.pedido == nullptr) {
        EXPECT_TRUE(enviados().empty()) << c.indice;
      } else {
        ASSERT_FALSE(enviados().empty()) << c.indice;
        EXPECT_THAT(enviados().back(), HasSubstr(std::string(";LeNaoFiscal;") + c.pedido + ";")) << c.indice;
      }
    }
  }
};

TEST_P(NomesDeTabela, AskTheCodeOfTheIndex) {
  const bool indice_zero = GetParam();
  if (indice_zero) app_->passa_argumentos({"ECFKQV_INDICE_ZERO"});
  pronto();
  if (indice_zero) {
    // With INDICE_ZERO the index is the code: 0 asks 00 and gets Sangria. Code 14 is asked but
    // returns 2, while 15 and -1 return 19 and send nothing.
    confere({{0, 0, "Sangria", "CodNaoFiscal=00"}, {1, 0, "Suprimento", "CodNaoFiscal=01"},
             {14, 2, "", "CodNaoFiscal=14"}, {15, 19, "", nullptr}, {-1, 19, "", nullptr}});
  } else {
    // Without it the code is index plus 1: index 13 asks 14. Index 14 would need code 15, so it
    // returns 2 without asking, and index 15 returns 19.
    confere({{0, 0, "Suprimento", "CodNaoFiscal=01"}, {13, 2, "", "CodNaoFiscal=14"}, {14, 2, "", nullptr},
             {15, 19, "", nullptr}});
  }
  char nome[16];
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(2, nome), 0);
  // Index 2 becomes code 02 (Cheque) with INDICE_ZERO and code 03 (Cartao Debito) without it.
  EXPECT_STREQ(nome, indice_zero ? "Cheque" : "Cartao Debito");
  EXPECT_THAT(enviados().back(), HasSubstr(indice_zero ? ";LeMeioPagamento;CodMeioPagamentoProgram=02;"
                                                       : ";LeMeioPagamento;CodMeioPagamentoProgram=03;"));
  // A null output buffer returns 2 for both table readers.
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(0, nullptr), 2);
  EXPECT_EQ(ECFIF_le_cnf(0, nullptr), 2);
}

// Runs the suite once with each numbering.
INSTANTIATE_TEST_SUITE_P(Numeracao, NomesDeTabela, ::testing::Bool());

TEST_F(Kqv, TellsWhetherTheFiscalMemoryHasAFreeDay) {
  pronto();
  struct Caso {
    const char *restantes;
    int resultado;
  } casos[] = {{"1830", 0}, {"1", 0}, {"0", 5}, {"000", 5}};
  for (const Caso &c : casos) {
    // The simulator's control channel sets the remaining-reductions register directly.
    ASSERT_EQ(sim().controle(std::string("registro CRZRestantes ") + c.restantes), "ok");
    EXPECT_EQ(ECFIF_mf_dia_livre(), c.resultado) << c.restantes;
  }
  falha(simecf::TipoFalha::erro, "LeInteiro", 15016);
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0) << "a failed read counts as a free day";
}

// Every code the driver answers, on the simulated KQV-300 of the default state.
TEST_F(Kqv, AnswersEveryInformationCode) {
  pronto();
  com_estado([](simecf::Estado &e) {
    // Code 20 is derived from these two values: 150000 minus 20000 gives "130000".
    e.ecf.grande_total = 150000;
    e.ecf.venda_bruta = 20000;
    e.ecf.ccf = 41;
    e.ecf.gnf = 42;
    e.ecf.grg = 43;
    e.ecf.cdc = 44;
    e.ecf.venda.cupons_cancelados = 3;
    e.ecf.cancelamentos = 250;
    // Code 300 adds both cancellation totals, 250 plus 125 giving "375". Codes 330 and 360 answer
    // the discounts and surcharges as "060" and "070", padded to three digits.
    e.ecf.leituras.cancelamentos_iss = 125;
    e.ecf.descontos = 60;
    e.ecf.acrescimos = 70;
    e.ecf.leituras.fixos[SIMECF_F] = 100;
    e.ecf.leituras.fixos[SIMECF_I] = 200;
    e.ecf.leituras.fixos[SIMECF_N] = 300;
    duas_reducoes(e);
    return 0;
  });
  struct Caso {
    int codigo;
    int resultado;
    const char *texto;
  } casos[] = {
      {0, 0, ""},          {1, 0, "000"},       {2, 0, "000"},        {3, 0, "0"},
      {20, 0, "130000"},   {21, 0, "150000"},   {22, 0, "20000"},     {30, 0, "0"},
      {31, 0, "1"},        {32, 0, "KQ031200000000012345"},           {33, 0, "KQV"},
      {34, 0, "KQV-300             "},           {35, 0, "1"},         {36, 0, "KQ"},
      {37, 0, "6"},        {38, 0, "KQV-300             "},           {39, 0, " "},
      {40, 0, "01.00.15"}, {41, 0, "20070103090807"},                 {42, 0, "1"},
      {43, 0, "12.345.678/0001-95"},             {44, 0, "111.222.333.444"},
      {45, 0, "MERCADO MODELO LTDA"},            {46, 0, "RUA DAS FLORES, 100 "},
      {47, 15, ""},        {48, 15, ""},        {49, 0, "13"},        {51, 0, "1233"},
      {52, 0, "1234"},     {53, 0, "12"},       {54, 0, "3"},         {55, 0, "1"},
      {56, 0, "41"},       {57, 0, "42"},       {58, 0, "43"},        {59, 0, "44"},
      {61, 0, "49"},       {62, 0, "27"},       {63, 0, "00"},        {64, 0, "9.876.543-2"},
      {70, 0, "12000"},    {100, 0, "100"},     {110, 0, "200"},      {120, 0, "300"},
      {300, 0, "375"},     {330, 0, "060"},     {360, 0, "070"},      {4, 15, ""},
      {60, 15, ""},        {365, 15, ""},       {520, 15, ""},        {800, 15, ""},
  };
  for (const Caso &c : casos) {
    char texto[128];
    // The 'x' fill makes STREQ prove that the terminator is written.
    std::memset(texto, 'x', sizeof texto);
    EXPECT_EQ(ECFIF_le_info(texto, c.codigo), c.resultado) << c.codigo;
    if (c.resultado == 0) {
      EXPECT_STREQ(texto, c.texto) << c.codigo;
    }
  }
}

// Codes 0, 15's codes and a null buffer: what no retry can change ends at once; 2 is tried three times, five
// seconds apart.
TEST_F(Kqv, RetriesOnlyWhatAnotherAttemptMayMend) {
  pronto();
  // Code 0 answers empty, and codes 47, 365 and 520 return 15. None of them sends a command or
  // advances the simulated clock.
  for (int codigo : {0, 47, 365, 520}) {
    sim().limpa_registros();
    char texto[8];
    const int antes = relogio_->passados();
    EXPECT_EQ(ECFIF_le_info(texto, codigo), codigo == 0 ? 0 : 15) << codigo;
    EXPECT_TRUE(enviados().empty()) << codigo;
    EXPECT_EQ(relogio_->passados(), antes) << codigo;
  }
  const int antes = relogio_->passados();
  EXPECT_EQ(ECFIF_le_info(nullptr, 51), 2);
  // A null buffer fails all three attempts, so two waits of five seconds pass in between: at least
  // 10 seconds and under 15.
  EXPECT_GE(relogio_->passados() - antes, 10);
  EXPECT_LT(relogio_->passados() - antes, 15);
  // A printer failing twice answers at the third attempt.
  falha(simecf::TipoFalha::erro, "LeInteiro", 15016);
  falha(simecf::TipoFalha::erro, "LeInteiro", 15016);
  char texto[16];
  EXPECT_EQ(ECFIF_le_info(texto, 51), 0);
  EXPECT_STREQ(texto, "1233");
}

// Mode 0 answers from the cache what it keeps for the day; ECFIF_le_info (mode 1) reads it again.
TEST_F(Kqv, KeepsTheDaysValuesInTheCacheOfModeZero) {
  pronto();
  char texto[32];
  // The default CRZ is 10.
  ASSERT_EQ(ECFIF_le_info_modo(texto, 53, 0), 0);
  EXPECT_STREQ(texto, "10");
  // The reduction raises the printer's CRZ, which the cache of mode 0 does not follow.
  ASSERT_EQ(ECFKQV_exec_argum("EmiteReducaoZ", nullptr), 0);
  sim().limpa_registros();
  for (int codigo : {53, 55, 52, 31, 32, 20, 33}) ASSERT_EQ(ECFIF_le_info_modo(texto, codigo, 0), 0) << codigo;
  ASSERT_EQ(ECFIF_le_info_modo(texto, 53, 0), 0);
  EXPECT_STREQ(texto, "10") << "kept from before the reduction";
  const size_t lidos = enviados().size();
  // Code 36 also answers without a command, though it was not read since the reduction.
  for (int codigo : {55, 52, 31, 32, 20, 33, 36}) ASSERT_EQ(ECFIF_le_info_modo(texto, codigo, 0), 0) << codigo;
  EXPECT_EQ(enviados().size(), lidos) << "all from the cache";
  ASSERT_EQ(ECFIF_le_info_modo(texto, 51, 0), 0);
  EXPECT_STREQ(texto, "1234") << "the COO is read every time";
  // Mode 1 asks the printer again and sees the CRZ after the reduction.
  ASSERT_EQ(ECFIF_le_info(texto, 53), 0);
  EXPECT_STREQ(texto, "11");
}

TEST_F(Kqv, AnswersWhatIsStillDueAndTheAdditionalMemorysLetter) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  // One item totals 2000, so code 3, the amount still due, starts at "2000".
  ASSERT_EQ(ECFKQV_registra_item("1", "SAL", "1000", "UN", "2000", "F1"), 0);
  char texto[32];
  ASSERT_EQ(ECFIF_le_info(texto, 3), 0);
  EXPECT_STREQ(texto, "2000");
  ASSERT_EQ(ECFIF_forma_de_pagamento(0, "1500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_le_info(texto, 3), 0);
  EXPECT_STREQ(texto, "500");
  ASSERT_EQ(ECFIF_forma_de_pagamento(0, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_le_info(texto, 3), 0);
  // Paying 2500 against 2000 gives "0", not a negative amount.
  EXPECT_STREQ(texto, "0") << "paid 2500 of 2000";
  com_estado([](simecf::Estado &e) { return std::strcpy(e.ecf.numero_serie, "KQ03120000000001234A"); });
  // Code 39 is the last character of the serial number.
  ASSERT_EQ(ECFIF_le_info(texto, 39), 0);
  EXPECT_STREQ(texto, "A");
  falha(simecf::TipoFalha::erro, "LeTexto", 15016);
  ASSERT_EQ(ECFIF_le_info(texto, 39), 0);
  EXPECT_STREQ(texto, " ") << "a failed read is a blank";
}

// The brand, model and firmware codes by brand and model.
TEST_F(Kqv, AnswersTheBrandModelAndFirmwareCodes) {
  struct Caso {
    const char *marca, *modelo, *versao;
    int codigo;
    int resultado;
    const char *texto;
  } casos[] = {
      {"PERTO", "KQV-300", "01.00.15", 36, 0, "PE"},    {"URANO", "KQV/2EFC LOGGER", "01.00.15", 61, 0, "49"},
      {"URANO", "KQV/1FIT LOGGER", "01.00.15", 61, 0, "46"},
      {"KQV", "KQV-300", "01.00.15", 62, 0, "27"},      {"KQV", "KQV/2EFC LOGGER", "03.03.02", 63, 0, "06"},
      {"KQV", "KQV/2EFC LOGGER", "03.03.03", 63, 0, "00"},
      {"URANO", "KQV/2EFC LOGGER", "03.04.00", 63, 0, "08"},
      {"ELGIN", "X5", "01.00.08", 63, 0, "02"},         {"ELGIN", "X5", "01.00.08", 37, 0, "4"},
      {"ELGIN", "ELGIN FIT", "01.00.08", 37, 0, "_"},   {"ELGIN", "ELGIN FIT", "01.00.08", 62, 0, "07"},
      {"DATAREGIS", "MT100", "01.00.77", 63, 0, "02"},  {"DATAREGIS", "6000EP", "01.03.22", 63, 0, "04"},
      {"ACME", "KQV-300", "01.00.15", 36, 15, ""},      {"ACME", "KQV-300", "01.00.15", 37, 0, "_"},
      {"ACME", "KQV-300", "01.00.15", 61, 0, "49"},     {"ACME", "KQV-300", "01.00.15", 62, 0, "00"},
      {"ACME", "KQV-300", "01.00.15", 63, 0, "00"},     {"TERMOPRINTER", "TPF1004", "01.00.15", 62, 0, "06"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::string(c.marca) + " " + c.modelo + " " + c.versao + " " + std::to_string(c.codigo));
    // Cleared so that ECFIF_versao() reads this case's firmware and nothing remains from the
    // previous case.
    ECFIF_versao_firmware = 0;
    // Model and firmware are set through the control channel, and the brand through the state.
    ASSERT_EQ(sim().controle(std::string("modelo ") + c.modelo), "ok");
    ASSERT_EQ(sim().controle(std::string("firmware ") + c.versao), "ok");
    com_estado([&c](simecf::Estado &e) { return std::strcpy(e.ecf.documentos.marca, c.marca); });
    ASSERT_EQ(ECFIF_versao(), 0);
    char texto[32] = {};
    EXPECT_EQ(ECFIF_le_info(texto, c.codigo), c.resultado);
    if (c.resultado == 0) {
      // An unknown brand returns 15 for code 36 but still answers 37, 61, 62 and 63 with defaults.
      EXPECT_STREQ(texto, c.texto);
    }
  }
}

// Totals of the n-th ICMS (700 + n) or ISS (750 + n) rate of the last reduction, by walking the tax table.
TEST_F(Kqv, AnswersTheRateTotalsByOrdinal) {
  pronto();
  com_estado([](simecf::Estado &e) {
    e.ecf.n_aliquotas = 5;
    // The same five rates as the reductions. Positions 2 and 4 are flagged, so the ISS ordinals
    // walk them and the ICMS ordinals walk 0, 1 and 3.
    for (int i = 0; i < 5; ++i) e.ecf.aliquotas[i] = SIMECF_ALIQUOTA{"", 1000 + 100 * i, i == 2 || i == 4, 0};
    duas_reducoes(e);
    return 0;
  });
  struct Caso {
    int codigo;
    int resultado;
    const char *texto;
    const char *registro;
  } casos[] = {
      {750, 0, "300", "TotalAliquota02Reducao[12]"}, {751, 0, "500", "TotalAliquota04Reducao[12]"},
      {752, 15, "", nullptr},                          {702, 0, "400", "TotalAliquota03Reducao[12]"},
      {700, 0, "100", "TotalAliquota00Reducao[12]"}, {703, 15, "", nullptr},
  };
  for (const Caso &c : casos) {
    sim().limpa_registros();
    char texto[16] = {};
    // 750 is the first flagged position, 2, with total 300. 702 is the third unflagged one,
    // position 3, with 400. 752 and 703 have no such position and return 15.
    EXPECT_EQ(ECFIF_le_info_modo(texto, c.codigo, 0), c.resultado) << c.codigo;
    EXPECT_STREQ(texto, c.texto) << c.codigo;
    if (c.registro != nullptr) {
      EXPECT_THAT(enviados().back(), HasSubstr(c.registro)) << c.codigo;
    }
  }
  sim().limpa_registros();
  char texto[16] = {};
  ASSERT_EQ(ECFIF_le_info_modo(texto, 701, 0), 0);
  // Once the loop has read the table, code 701 sends only the CRZ read and the total of position
  // 1.
  EXPECT_EQ(enviados().size(), 2u) << "the table from the cache: CRZ and the total only";
}

// The owner's header: the first line without its leading blanks, the second with a blank for its line feed, an
// ESC with "E" and the byte after it dropped.
TEST_F(Kqv, TakesTheHeaderLinesOutOfTheOwnersHeader) {
  pronto();
  com_estado([](simecf::Estado &e) {
    // The literal is split after \x1B because E, 1 and D are hex digits and would extend the
    // escape. The second line holds ESC "!" "x" and a backspace, all of which are dropped.
    return std::strcpy(e.ecf.leituras.cliche, "  LOJA \x1B" "E1DO BAIRRO\n\x1B!xRUA A\x08, 1\nCIDADE\n");
  });
  char texto[128];
  ASSERT_EQ(ECFIF_le_info(texto, 45), 0);
  EXPECT_STREQ(texto, "LOJA DO BAIRRO");
  ASSERT_EQ(ECFIF_le_info(texto, 46), 0);
  // The backspace and the escape sequence vanish, and the line feed after "1" becomes the trailing
  // blank.
  EXPECT_STREQ(texto, "RUA A, 1 ");
  com_estado([](simecf::Estado &e) { return std::strcpy(e.ecf.leituras.cliche, "SO UMA LINHA"); });
  ASSERT_EQ(ECFIF_le_info(texto, 45), 0);
  EXPECT_STREQ(texto, "SO UMA LINHA");
  ASSERT_EQ(ECFIF_le_info(texto, 46), 0);
  // A header with no line feed has no second line, so code 46 answers empty.
  EXPECT_STREQ(texto, "");
}

}  // namespace
}  // namespace kqvtest
