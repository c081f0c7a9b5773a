// The information queries: the numbered codes of both families, the tax-rate walk, the records of the
// configuration, manufacture, clock, state and sensors, the names of the tables and the last reduction's slots.
#include <gmock/gmock.h>

#include <fstream>

#include "epson_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;

namespace epsontest {
namespace {

// Counters, totals and identity with a distinct value each.
void estado_conhecido(EPSONSIM_ESTADO &e) {
  e.coo = 1500;
  e.crz = 10;
  e.cro = 2;
  e.ccf = 200;
  e.gnf = 300;
  e.grg = 40;
  e.cdc = 5;
  e.cfd = 7;
  e.grande_total = 123456;
  e.venda_bruta = 23456;
  e.cancelamentos = 500;
  e.descontos = 150;
  e.acrescimos = 80;
  e.leituras.cancelamentos_iss = 20;
  e.leituras.descontos_iss = 10;
  e.leituras.acrescimos_iss = 5;
  e.leituras.fixos[SIMECF_F] = 100;
  e.leituras.fixos[SIMECF_I] = 200;
  e.leituras.fixos[SIMECF_N] = 300;
  e.leituras.coo_inicial = 1401;
  // Only entries 0 and 2 get tax-rate totals: code 200 reads 7000, code 201 reads zero and code
  // 250 reads 900.
  e.aliquotas[0].total = 7000;
  e.aliquotas[2].total = 900;
  // The user data is laid out as three left-aligned fields of 18, 15 and 15 characters; codes 43,
  // 44 and 64 each return one field without its padding.
  std::snprintf(e.dados_usuario, sizeof e.dados_usuario, "%-18s%-15s%-15s", "12345678000195", "111222333444",
                "9876543");
}

// One information query: the model the day is opened on, the code asked, the text expected and the
// expected return.
struct CasoInfo {
  const char *modelo;
  int codigo;
  const char *esperado;   // null: the result is resultado
  int resultado;
};

class Info : public Epson, public ::testing::WithParamInterface<CasoInfo> {};

TEST_P(Info, CodigoDaConsulta) {
  const CasoInfo &c = GetParam();
  dia_aberto(c.modelo);
  estado_conhecido(impressora());
  char texto[300];
  // The buffer is filled with 'x', so a missing terminator would show in the comparison.
  std::memset(texto, 'x', sizeof texto);
  EXPECT_EQ(ECFIF_le_info(texto, c.codigo), c.resultado);
  if (c.esperado != nullptr) {
    EXPECT_STREQ(texto, c.esperado);
  }
}

// On SCU, code 46 keeps the first cliché line padded with spaces, where the first family joins the
// two lines with one space.
const std::string kCliche2Scu =
    "MERCADO MODELO LTDA                             RUA DAS FLORES, 100";

// Some codes differ by family only in width: COO (51) is six digits on the first family and nine
// on SCU, CRZ (53) six against four, CRO (55) six against three. Codes 202, 251, 500, 549 and 999
// answer 15, and their text is not checked.
CasoInfo casos_info[] = {
    {kPrimeira, 0, "", 0},           {kPrimeira, 1, "0", 0},
    {kPrimeira, 20, "100000", 0},    {kScu, 20, "100000", 0},
    {kPrimeira, 21, "000000000000123456", 0}, {kScu, 21, "000000000000123456", 0},
    {kPrimeira, 22, "000000000000023456", 0}, {kScu, 22, "000000000000023456", 0},
    {kPrimeira, 30, "0", 0},         {kPrimeira, 31, "001", 0},
    {kPrimeira, 32, "EP091300000000012345", 0}, {kPrimeira, 33, "EPSON", 0},
    {kPrimeira, 34, "TM-T88 FBII", 0}, {kScu, 38, "TM-T800F", 0},
    {kPrimeira, 35, "1", 0},         {kPrimeira, 36, "EP", 0},
    {kPrimeira, 37, "_", 0},         {kFbiii, 37, "_", 0},
    {kPrimeira, 39, " ", 0},         {kPrimeira, 40, "01.05.00", 0},
    {kPrimeira, 41, "20190315102030", 0}, {kPrimeira, 42, "01", 0},
    {kPrimeira, 43, "12345678000195", 0}, {kScu, 43, "12345678000195", 0},
    {kPrimeira, 44, "111222333444", 0}, {kScu, 44, "111222333444", 0},
    {kPrimeira, 64, "9876543", 0},   {kScu, 64, "9876543", 0},
    {kPrimeira, 45, "MERCADO MODELO LTDA", 0}, {kScu, 45, "MERCADO MODELO LTDA", 0},
    {kPrimeira, 46, "MERCADO MODELO LTDA RUA DAS FLORES, 100", 0}, {kScu, 46, kCliche2Scu.c_str(), 0},
    {kPrimeira, 49, "1250", 0},      {kPrimeira, 51, "001500", 0},
    {kScu, 51, "000001500", 0},      {kPrimeira, 52, "001401", 0},
    {kScu, 52, "000001401", 0},      {kPrimeira, 53, "000010", 0},
    {kScu, 53, "0010", 0},           {kPrimeira, 54, "000007", 0},
    {kScu, 54, "000007", 0},         {kPrimeira, 55, "000002", 0},
    {kScu, 55, "002", 0},            {kPrimeira, 56, "000005", 0},
    {kScu, 56, "0005", 0},           {kPrimeira, 57, "000200", 0},
    {kScu, 57, "000200", 0},         {kPrimeira, 58, "000040", 0},
    {kScu, 58, "000040", 0},         {kPrimeira, 59, "000300", 0},
    {kScu, 59, "000300", 0},         {kPrimeira, 61, "15", 0},
    {kPrimeira, 62, "06", 0},        {kFbiii, 62, "07", 0},
    {kScu, 62, "10", 0},             {kPrimeira, 63, "03", 0},
    {kScu, 63, "00", 0},             {kPrimeira, 65, "0", 0},
    {kScu, 66, "1", 0},              {kPrimeira, 70, "000000000000023", 0},
    {kScu, 70, "000000000000000000", 0}, {kPrimeira, 100, "00000000000000100", 0},
    {kScu, 100, "000000000000000100", 0}, {kPrimeira, 110, "00000000000000200", 0},
    {kScu, 120, "000000000000000300", 0}, {kPrimeira, 200, "00000000000007000", 0},
    {kScu, 200, "00000000000007000", 0}, {kPrimeira, 201, "00000000000000000", 0},
    {kPrimeira, 202, nullptr, 15},   {kPrimeira, 250, "00000000000000900", 0},
    {kScu, 251, nullptr, 15},        {kPrimeira, 300, "520", 0},
    {kScu, 300, "520", 0},           {kPrimeira, 330, "160", 0},
    {kScu, 330, "160", 0},           {kPrimeira, 360, "85", 0},
    {kScu, 360, "85", 0},            {kPrimeira, 900, "20", 0},
    {kScu, 930, "10", 0},            {kPrimeira, 960, "5", 0},
    {kPrimeira, 500, nullptr, 15},   {kPrimeira, 549, nullptr, 15},
    {kPrimeira, 999, nullptr, 15},
};

// Each test name joins what nome_do_modelo gives for the model and the case index with the code
// asked.
INSTANTIATE_TEST_SUITE_P(Codigos, Info, ::testing::ValuesIn(casos_info),
                         [](const ::testing::TestParamInfo<CasoInfo> &i) {
                           return nome_do_modelo({i.param.modelo, i.index}) + "_" + std::to_string(i.param.codigo);
                         });

TEST_F(Epson, SemBufferDa2ECodigoZeroDaVazio) {
  dia_aberto(kPrimeira);
  // Without a buffer, code 7 answers 2, while code 0 answers 0 and touches nothing.
  EXPECT_EQ(ECFIF_le_info_modo(nullptr, 7, 0), 2);
  EXPECT_EQ(ECFIF_le_info_modo(nullptr, 0, 0), 0);
}

// With a total of 1500 and 400 paid, code 1 gives the total, code 2 the amount paid and code 3 the
// 1100 still due. Paying 1500 more brings the amount paid to 1900, and code 3 then answers "0",
// not -400.
TEST_F(Epson, CupomEmCursoNosCodigosUmADois) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1500", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "400", nullptr, nullptr), 0);
  struct {
    int codigo;
    const char *esperado;
  } casos[] = {{1, "0000000001500"}, {2, "0000000000400"}, {3, "1100"}};
  for (const auto &c : casos) {
    char texto[64];
    EXPECT_EQ(ECFIF_le_info(texto, c.codigo), 0);
    EXPECT_STREQ(texto, c.esperado) << c.codigo;
  }
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1500", nullptr, nullptr), 0);
  char texto[64];
  EXPECT_EQ(ECFIF_le_info(texto, 3), 0);
  EXPECT_STREQ(texto, "0") << "never negative";
}

// Code 49 gives used over total in hundredths of a percent, four digits: 50 of 200 is 25.00% and
// gives "2500"; 5 of 1000 is 0.50% and gives "0050". When used reaches or passes total, the answer
// is "0".
TEST_F(Epson, PercentualDaMemoriaDeFita) {
  dia_aberto(kPrimeira);
  struct {
    int total, usado;
    const char *esperado;
  } casos[] = {{200, 50, "2500"}, {200, 200, "0"}, {100, 300, "0"}, {1000, 5, "0050"}};
  for (const auto &c : casos) {
    impressora().mfd_total = c.total;
    impressora().mfd_usado = c.usado;
    char texto[64];
    EXPECT_EQ(ECFIF_le_info(texto, 49), 0);
    EXPECT_STREQ(texto, c.esperado) << c.total << "/" << c.usado;
  }
}

// ECF_MODO_REDUCAO=1 defers the reduction. With a non-fiscal document started, code 51 reports COO
// 124, one past the printer's 123. ECFIF_rz_sem_esperar returns 0 without the vendor's RZ call,
// yet code 53 then reports 11, one past 10 and no longer zero-padded.
TEST_F(Epson, CooSobeComMovimentoPendenteECrzComReducaoAdiada) {
  ECFIF_tratou_argumento("ECF_MODO_REDUCAO=1");
  dia_aberto(kPrimeira);
  impressora().coo = 123;
  ECFLOG_modo = 0x10;
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  char texto[64];
  EXPECT_EQ(ECFIF_le_info(texto, 51), 0);
  EXPECT_STREQ(texto, "124");
  EXPECT_THAT(texto_do_log(), HasSubstr("COO incrementado=124."));
  EXPECT_EQ(ECFIF_le_info(texto, 53), 0);
  EXPECT_STREQ(texto, "000010");
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 0);
  EXPECT_EQ(chamadas("EPSON_RelatorioFiscal_RZ"), 0);
  EXPECT_EQ(ECFIF_le_info(texto, 53), 0);
  EXPECT_STREQ(texto, "11");
}

// With the journey closed, code 52 is the next COO, 800 + 1. When the journey data read fails, the
// call answers 1 and takes EPSCOOIN.TXT if it exists, otherwise the current COO zero-padded.
TEST_F(Epson, PrimeiroCooDoDiaSemJornadaENoArquivo) {
  pronto(kPrimeira);
  impressora().coo = 800;
  char texto[64];
  EXPECT_EQ(ECFIF_le_info(texto, 52), 0);
  EXPECT_STREQ(texto, "801") << "the journey is closed: the next COO";
  std::ofstream("EPSCOOIN.TXT") << "777";
  falha("EPSON_Obter_Dados_Jornada", 1, 1, "0101");
  EXPECT_EQ(ECFIF_le_info(texto, 52), 1);
  EXPECT_STREQ(texto, "777");
  std::remove("EPSCOOIN.TXT");
  falha("EPSON_Obter_Dados_Jornada", 1, 1, "0101");
  EXPECT_EQ(ECFIF_le_info(texto, 52), 1);
  EXPECT_STREQ(texto, "000800");
}

// On SCU an empty first-COO field answers 15 but still fills the text from EPSCOOIN.TXT.
TEST_F(Epson, CampoVazioDoPrimeiroCooNoScuDa15) {
  pronto(kScu);
  std::ofstream("EPSCOOIN.TXT") << "555";
  char texto[64];
  EXPECT_EQ(ECFIF_le_info(texto, 52), 15);
  EXPECT_STREQ(texto, "555");
}

TEST_F(Epson, ModelosEFirmwaresDosCodigos62E63) {
  struct {
    const char *modelo, *firmware, *codigo, *versao;
  } casos[] = {{"TM-T81 FBIII", "01.00.04", "08", "02"}, {"TM-H6000 FBII", "01.00.04", "05", "00"},
               {"TM-T81 FBII", "01.10.00", "04", "07"},  {"TM-T900F", "01.01.00", "11", "02"},
               {"TM-H6000 FB", "01.06.00", "01", "04"}};
  for (const auto &c : casos) {
    sim().modelo(c.modelo);
    std::strcpy(impressora().firmware, c.firmware);
    // Clearing the firmware version makes ECFIF_versao read each model anew; otherwise a second
    // version read makes no vendor call.
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(ECFIF_versao(), 0) << c.modelo;
    char texto[64];
    EXPECT_EQ(ECFIF_le_info(texto, 62), 0);
    EXPECT_STREQ(texto, c.codigo) << c.modelo;
    EXPECT_EQ(ECFIF_le_info(texto, 63), 0);
    EXPECT_STREQ(texto, c.versao) << c.modelo << " " << c.firmware;
  }
}

// Mode 1 refreshes the cached counters and mode 0 serves the cache. The COO change to 1300
// therefore shows only at the next mode 1 call, and there is a single counter read before it.
TEST_F(Epson, CacheSoSeRenovaComAMarca) {
  dia_aberto(kPrimeira);
  char texto[64];
  EXPECT_EQ(ECFIF_le_info_modo(texto, 51, 1), 0);
  EXPECT_STREQ(texto, "001234");
  impressora().coo = 1300;
  EXPECT_EQ(ECFIF_le_info_modo(texto, 51, 0), 0);
  EXPECT_STREQ(texto, "001234") << "kept in the cache";
  EXPECT_EQ(chamadas("EPSON_Obter_Contadores"), 1);
  EXPECT_EQ(ECFIF_le_info_modo(texto, 51, 1), 0);
  EXPECT_STREQ(texto, "001300");
}

TEST_F(Epson, RegistrosDeTributacao) {
  struct {
    const char *modelo;
    int indice;
    int resultado;
    uint8_t tipo;
    const char *codigo, *taxa;
  } casos[] = {{kPrimeira, 0, 0, 0, "T1", "18.00"},  {kPrimeira, 2, 0, 20, "S3", "05.00"},
               {kPrimeira, 3, 0, 99, "", ""},        {kPrimeira, 18, 0, 4, "F", "00.00"},
               {kScu, 1, 0, 0, "T2", "12.00"},       {kScu, 21, 0, 24, "FS1", "00.00"},
               {kScu, 23, 0, 26, "NS1", "00.00"},    {kPrimeira, 24, 19, 0, "", ""},
               {kPrimeira, -1, 19, 0, "", ""}};
  // Index 3 is an empty entry of type 99 with empty strings. Entries run up to 23 (23 is NS1 on
  // SCU); 24 and -1 answer 19, and a null record answers 2.
  for (const auto &c : casos) {
    pronto(c.modelo);
    // The record is the type at byte 0, the code string from byte 1 and the rate string from byte
    // 5.
    uint8_t registro[11];
    std::memset(registro, 0x55, sizeof registro);
    EXPECT_EQ(ECFIF_le_tributacao(c.indice, registro), c.resultado) << c.indice;
    if (c.resultado != 0) continue;
    EXPECT_EQ(registro[0], c.tipo) << c.indice;
    EXPECT_STREQ(reinterpret_cast<const char *>(registro + 1), c.codigo) << c.indice;
    EXPECT_STREQ(reinterpret_cast<const char *>(registro + 5), c.taxa) << c.indice;
  }
  EXPECT_EQ(ECFIF_le_tributacao(0, nullptr), 2);
}

TEST_F(Epson, FabricacaoDoModelo10) {
  pronto("TM-T900F");
  // CRZ 123 puts 0x01 and 0x23 at bytes 6 and 7. The first family's record has 0x00 and 0x10 there
  // and differs also at bytes 12–13 and 16–17.
  impressora().crz = 123;
  ASSERT_EQ(ECFIF_le_fabricacao(), 0);
  ASSERT_EQ(ECFIF_tam_retorno, 18);
  const uint8_t esperado[18] = {0x00, 0x01, 0x23, 0x45, 0x00, 0x01, 0x01, 0x23, 0x00,
                                0x09, 0x00, 0x10, 0x35, 0x27, 0x00, 0x00, 0x36, 0x50};
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, sizeof esperado), 0);
}

TEST_F(Epson, FabricacaoDaPrimeiraFamilia) {
  pronto(kPrimeira);
  ASSERT_EQ(ECFIF_le_fabricacao(), 0);
  const uint8_t esperado[18] = {0x00, 0x01, 0x23, 0x45, 0x00, 0x01, 0x00, 0x10, 0x00,
                                0x09, 0x00, 0x10, 0x34, 0x90, 0x00, 0x00, 0x35, 0x00};
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, sizeof esperado), 0);
}

TEST_F(Epson, ConfiguracaoLidaUmaVezPeloByte2Ou3) {
  sim().modelo(kPrimeira);
  ASSERT_EQ(ECFIF_abre(), 0);
  // A set byte 3 marks the configuration as read, so no vendor call follows.
  ECFIF_cfg[3] = 1;
  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(chamadas("EPSON_Obter_Dados_Impressora"), 0) << "byte 3 set: already read";
  ECFIF_cfg[3] = 0;
  // After a real read byte 2 is nonzero, so the last call below must also skip the printer.
  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFIF_cfg[2], 0x01) << "firmware 01.05.00: the digits at 0, 1, 6 and 7";
  EXPECT_EQ(ECFIF_cfg[3], 0x00);
  EXPECT_EQ(ECFIF_cfg[0], 0x00);
  EXPECT_EQ(ECFIF_cfg[1], 0x01);
  EXPECT_EQ(ECFIF_cfg[44], 0x00);
  EXPECT_EQ(ECFIF_cfg[45], 0x01);
  EXPECT_EQ(ECFIF_cfg[46], ECFIF_ESTADO_LIVRE);
  EXPECT_EQ(ECFIF_cfg[47], 0x10);
  EXPECT_EQ(ECFIF_cfg[48], 0x12);
  EXPECT_EQ(ECFIF_cfg[49], 0x26);
  EXPECT_EQ(ECFIF_cfg[50], 0x00);
  EXPECT_EQ(ECFIF_cfg[51], 0x12);
  EXPECT_EQ(ECFIF_cfg[52], 0x34);
  EXPECT_STREQ(reinterpret_cast<const char *>(ECFIF_cfg + 53), "EPSON               ");
  EXPECT_STREQ(reinterpret_cast<const char *>(ECFIF_cfg + 74), "TM-T88 FBII         ");
  const int lidos = chamadas("EPSON_Obter_Dados_Impressora");
  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(chamadas("EPSON_Obter_Dados_Impressora"), lidos);
}

TEST_F(Epson, ConfiguracaoQueFalhaFicaComOPadrao) {
  sim().modelo("TM-T20");
  // An unknown model answers 39 and leaves the first nine bytes at their default.
  EXPECT_EQ(ECFIF_pega_configuracao(), 39);
  const uint8_t esperado[9] = {0, 0, 0, 0, 0, 0, 0, 1, '-'};
  EXPECT_EQ(std::memcmp(ECFIF_cfg, esperado, sizeof esperado), 0);
}

TEST_F(Epson, MemoriaFiscal) {
  pronto(kPrimeira);
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0);
  impressora().leituras.flags_extras = SIMECF_FLAG_MEMORIA_CHEIA;
  EXPECT_EQ(ECFIF_mf_dia_livre(), 5);
  // Ending the protocol closes the port, so the next call must open it again and meets the failed
  // open; that 40 is logged and reported as 0.
  ECFIF_fim_protocolo();
  ECFLOG_modo = 0x10;
  falha("EPSON_Serial_Abrir_PortaEX", 1, 1, nullptr);
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0) << "a printer that does not answer counts as room left";
  EXPECT_THAT(texto_do_log(), HasSubstr("mf_dia_livre()=40, tratado como OK."));
}

TEST_F(Epson, RelogioEmBcd) {
  pronto(kScu);
  impressora().horario_verao = 1;
  // The eight bytes end with the daylight-saving flag, 1 here; ECFIF_le_datalida hands back the
  // same bytes.
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  const uint8_t esperado[8] = {0x10, 0x12, 0x20, 0x26, 0x09, 0x30, 0x00, 1};
  EXPECT_EQ(ECFIF_tam_retorno, 8);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, sizeof esperado), 0);
  uint8_t data[8];
  EXPECT_EQ(ECFIF_le_datalida(data), 0);
  EXPECT_EQ(std::memcmp(data, esperado, sizeof esperado), 0);
}

// The state code for what the printer shows.
enum Documento { SEM_JORNADA, LIVRE, CUPOM, CUPOM_PAGANDO, CUPOM_PAGO, CNF, VINCULADO, RELATORIO, SANGRIA };

// One state case: what is open on the printer, the expected state code, and bloco()[kJornada] (32
// with no journey, 16 with one open).
struct CasoEstado {
  const char *modelo;
  Documento documento;
  int estado;
  int jornada;
};

class Estados : public Epson, public ::testing::WithParamInterface<CasoEstado> {};

TEST_P(Estados, CodigoDeEstado) {
  const CasoEstado &c = GetParam();
  pronto(c.modelo);
  // Skipping ECFIF_abre leaves the day unopened, which is the SEM_JORNADA case.
  if (c.documento != SEM_JORNADA) {
    ASSERT_EQ(ECFIF_abre(), 0);
  }
  switch (c.documento) {
    case CUPOM: case CUPOM_PAGANDO: case CUPOM_PAGO:
      ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
      ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
      if (c.documento == CUPOM_PAGANDO) {
        ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr), 0);
      }
      if (c.documento == CUPOM_PAGO) {
        ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
      }
      break;
    // CNF (3) and SANGRIA (1) both start a non-fiscal document and both report 4.
    case CNF: ASSERT_EQ(ECFIF_inicia_cnf(3), 0); break;
    case RELATORIO: ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0); break;
    case SANGRIA: ASSERT_EQ(ECFIF_inicia_cnf(1), 0); break;
    // A receipt paid by method 2, ended, then a linked non-fiscal document, reported as 5.
    case VINCULADO:
      ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
      ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
      ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr), 0);
      ASSERT_EQ(ECFIF_fim_venda(), 0);
      ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
      break;
    default: break;
  }
  uint8_t estado = 0;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, c.estado);
  EXPECT_EQ(bloco()[kJornada], c.jornada);
}

// The families differ only while a receipt is partly paid, 3 on the first family and 6 on SCU; a
// fully paid receipt is checked only on SCU, as 7.
INSTANTIATE_TEST_SUITE_P(
    Documentos, Estados,
    ::testing::Values(CasoEstado{kPrimeira, SEM_JORNADA, 1, 32}, CasoEstado{kScu, SEM_JORNADA, 1, 32},
                      CasoEstado{kPrimeira, LIVRE, 2, 16}, CasoEstado{kScu, LIVRE, 2, 16},
                      CasoEstado{kPrimeira, CUPOM, 3, 16}, CasoEstado{kScu, CUPOM, 3, 16},
                      CasoEstado{kPrimeira, CUPOM_PAGANDO, 3, 16}, CasoEstado{kScu, CUPOM_PAGANDO, 6, 16},
                      CasoEstado{kScu, CUPOM_PAGO, 7, 16}, CasoEstado{kPrimeira, CNF, 4, 16},
                      CasoEstado{kScu, CNF, 4, 16}, CasoEstado{kPrimeira, VINCULADO, 5, 16},
                      CasoEstado{kScu, VINCULADO, 5, 16}, CasoEstado{kPrimeira, RELATORIO, 9, 16},
                      CasoEstado{kScu, RELATORIO, 9, 16}, CasoEstado{kPrimeira, SANGRIA, 4, 16},
                      CasoEstado{kScu, SANGRIA, 4, 16}));

// Two status reads fail. Each one shows the warning "3:Lendo estado ECF", the third read succeeds,
// and "0" clears the warning. The waits add up to at least 10 seconds.
TEST_F(Epson, EstadoRepeteAteAImpressoraResponder) {
  dia_aberto(kPrimeira);
  EPSONSIM_FALHA f{};
  f.resultado = 1;
  sim().falha("EPSON_Obter_Estado_ImpressoraEX", 2, &f);
  uint8_t estado = 0;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, ECFIF_ESTADO_LIVRE);
  EXPECT_EQ(avisos(), (std::vector<std::string>{"3:Lendo estado ECF", "3:Lendo estado ECF", "0"}));
  EXPECT_GE(segundos_esperados(), 10);
}

TEST_F(Epson, Sensores) {
  dia_aberto(kPrimeira);
  // Selection 31 goes through ECFIF_le_sensores and the others through ECFIF_le_selec_sensores.
  // The answer is always five bytes, and with selections 4 and 2 only one byte can be set.
  struct {
    int gaveta, papel;
    char modo;
    int mecanico;
    int selecao;
    uint8_t esperado[5];
  } casos[] = {{0, SIMECF_PAPEL_OK, '0', 0, 31, {0, 0, 1, 0, 0}},  {1, SIMECF_PAPEL_FIM, '1', 1, 31, {1, 1, 1, 1, 1}},
               {1, SIMECF_PAPEL_FIM, '1', 1, 4, {0, 1, 0, 0, 0}}, {1, SIMECF_PAPEL_OK, '0', 0, 2, {1, 0, 0, 0, 0}}};
  for (const auto &c : casos) {
    impressora().gaveta = static_cast<int16_t>(c.gaveta);
    impressora().papel = c.papel;
    impressora().modo_operacao = c.modo;
    impressora().erro_mecanico = c.mecanico;
    ASSERT_EQ(c.selecao == 31 ? ECFIF_le_sensores() : ECFIF_le_selec_sensores(c.selecao), 0);
    EXPECT_EQ(ECFIF_tam_retorno, 5);
    EXPECT_EQ(std::memcmp(ECFIF_retornado, c.esperado, 5), 0) << c.selecao << " " << c.gaveta;
  }
  // ECFEPSON_GAVETA_FECHADA inverts the drawer's sense, so gaveta 1 now reads 0.
  ECFIF_tratou_argumento("ECFEPSON_GAVETA_FECHADA");
  impressora().gaveta = 1;
  ASSERT_EQ(ECFIF_le_selec_sensores(2), 0);
  EXPECT_EQ(ECFIF_retornado[0], 0) << "the drawer's sense inverted";
}

// Every status read fails. Each of the three attempts makes two reads, six in all, and the call
// answers the vendor result 1.
TEST_F(Epson, SensoresTentamTresVezes) {
  dia_aberto(kPrimeira);
  EPSONSIM_FALHA f{};
  f.resultado = 1;
  sim().falha("EPSON_Obter_Estado_ImpressoraEX", 6, &f);
  ECFLOG_modo = 0x30;
  EXPECT_EQ(ECFIF_le_sensores(), 1);
  EXPECT_EQ(chamadas("EPSON_Obter_Estado_ImpressoraEX"), 6) << "the paper check and the status read, three times";
  EXPECT_THAT(texto_do_log(), HasSubstr("executa_retentando[3/3]=1."));
}

// First-family names are padded to 15 characters and SCU names are not. Payment index 5 and SCU's
// CNF index 25 are empty. Past the table (20 on the first family, 30 on SCU) the answer is 19, and
// a null buffer answers 2.
TEST_F(Epson, NomesDasTabelas) {
  struct {
    const char *modelo;
    bool pagamento;
    int indice;
    int resultado;
    const char *nome;
  } casos[] = {{kPrimeira, true, 0, 0, "Dinheiro       "}, {kPrimeira, true, 1, 0, "Cartao         "},
               {kPrimeira, true, 5, 0, ""},                {kPrimeira, true, 20, 19, ""},
               {kPrimeira, false, 1, 0, "Suprimento     "},
               {kPrimeira, false, 20, 19, ""},      {kScu, true, 0, 0, "Dinheiro"},       {kScu, false, 25, 0, ""},
               {kScu, false, 30, 19, ""},           {kScu, false, 0, 0, "Sangria"}};
  for (const auto &c : casos) {
    pronto(c.modelo);
    char nome[64] = "xxxx";
    if (c.pagamento) {
      EXPECT_EQ(ECFIF_le_forma_de_pagamento(c.indice, nome), c.resultado);
      if (c.resultado == 0) {
        EXPECT_STREQ(nome, c.nome) << c.indice;
      }
    } else {
      EXPECT_EQ(ECFIF_le_cnf(c.indice, nome), c.resultado);
      if (c.resultado == 0) {
        // A CNF name comes after a leading byte 2.
        EXPECT_EQ(nome[0], 2);
        EXPECT_STREQ(nome + 1, c.nome) << c.indice;
      }
    }
  }
  EXPECT_EQ(ECFIF_le_cnf(0, nullptr), 2);
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(0, nullptr), 2);
}

// The last reduction's totals in the slots of the reduction record.
class UltimaReducao : public EpsonModelos {};

// The reduction moves the counters on. EPSCOOIN.TXT is then rewritten with 1401, which slot 19
// reads as the day's first COO.
TEST_P(UltimaReducao, SlotsDaUltimaReducao) {
  dia_aberto(GetParam());
  EPSONSIM_ESTADO &e = impressora();
  estado_conhecido(e);
  e.aliquotas[1].total = 3000;
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  std::remove("EPSCOOIN.TXT");
  std::ofstream("EPSCOOIN.TXT") << "1401";
  // Every slot starts as 0xFF, so a slot left unwritten cannot pass as zero.
  BIN8 registro[ECFIF_RZ_SLOTS];
  std::memset(registro, 0xFF, sizeof registro);
  // 11 is the CRZ the reduction has just made.
  ASSERT_EQ(ECFIF_le_rz(registro, 11), 0);
  auto slot = [&](int s) {
    // Each slot holds an 8-byte value copied in host byte order.
    uint64_t v = 0;
    std::memcpy(&v, registro[s], 8);
    return v;
  };
  EXPECT_EQ(slot(0), 10122026u);
  // The reduction moves COO 1500 and CRZ 10 to 1501 and 11.
  EXPECT_EQ(slot(1), 1501u);
  EXPECT_EQ(slot(2), 11u);
  EXPECT_EQ(slot(3), 2u);
  EXPECT_EQ(slot(19), 1401u);
  EXPECT_EQ(slot(6), 123456u);
  EXPECT_EQ(slot(9), 500u);
  EXPECT_EQ(slot(10), 20u);
  EXPECT_EQ(slot(11), 150u);
  EXPECT_EQ(slot(12), 10u);
  EXPECT_EQ(slot(7), 80u);
  EXPECT_EQ(slot(8), 5u);
  // Taxed entries put their rate from slot 60 and their total from slot 40. The third entry, S3,
  // puts its rate at 102 and its total at 82, so slot 62 stays 0.
  EXPECT_EQ(slot(60), 1800u);
  EXPECT_EQ(slot(40), 7000u);
  EXPECT_EQ(slot(61), 1200u);
  EXPECT_EQ(slot(41), 3000u);
  EXPECT_EQ(slot(102), 500u) << "T, T, S: the third entry's rate";
  EXPECT_EQ(slot(82), 900u);
  EXPECT_EQ(slot(62), 0u);
  const bool scu = std::string(GetParam()) == kScu;
  if (!scu) {
    EXPECT_EQ(slot(13), 100u);
    EXPECT_EQ(slot(14), 200u);
    EXPECT_EQ(slot(15), 300u);
    // 123456 − 765 − 10900 − 600 = 111191 on the first family; on SCU it is 123456 − 23456 =
    // 100000.
    EXPECT_EQ(slot(5), 123456u - (500 + 20 + 150 + 10 + 80 + 5) - (7000 + 3000 + 900) - (100 + 200 + 300));
  } else {
    EXPECT_EQ(slot(5), 123456u - 23456u);
  }
  EXPECT_EQ(std::atoi(conteudo("EPSCOOIN.TXT").c_str()), 1503) << "the next day's first COO, written after";
  // The reduction closes the journey, giving 32 as in the SEM_JORNADA case.
  EXPECT_EQ(bloco()[kJornada], 32);
}

INSTANTIATE_TEST_SUITE_P(Familias, UltimaReducao, ::testing::Values(kPrimeira, kScu), nome_do_modelo);

}  // namespace
}  // namespace epsontest
