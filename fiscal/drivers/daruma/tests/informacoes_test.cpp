// The information codes, the snapshot they answer from, the tax positions, the names of forms and kinds, the
// clock, manufacturing and configuration records, the last reduction and the free day.
#include <gmock/gmock.h>

#include <fstream>

#include "daruma_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;

namespace darumatest {
namespace {

// A printer with figures in every counter and total the codes answer.
void com_movimento(DARUMASIM_ESTADO &e) {
  // These figures give the table's worked answers. Grand total 500000 answers code 21, gross sale
  // 120000 answers code 22, and their difference 380000 answers codes 20 and 70.
  e.grande_total = 500000;
  e.venda_bruta = 120000;
  e.crz = 10;
  e.cro = 2;
  e.gnf = 41;
  e.ccf = 37;
  e.grg = 5;
  e.cdc = 3;
  e.cfd = 4;
  e.descontos = 150;
  e.acrescimos = 70;
  e.cancelamentos = 990;
  e.leituras.descontos_iss = 15;
  e.leituras.acrescimos_iss = 7;
  e.leituras.cancelamentos_iss = 99;
  e.leituras.fixos[SIMECF_F] = 1100;
  e.leituras.fixos[SIMECF_I] = 2200;
  e.leituras.fixos[SIMECF_N] = 3300;
  e.aliquotas[0].total = 10000;   // "01" 18,00% ICMS
  e.aliquotas[1].total = 20000;   // "02" 12,00% ICMS
  e.aliquotas[2].total = 30000;   // "03" 5,00% ISS
}

// An information code, the text expected in the buffer, and the return of ECFIF_le_info.
struct CasoInformacao {
  int codigo;
  const char *resposta;
  int resultado;
};

class Informacao : public Daruma, public ::testing::WithParamInterface<CasoInformacao> {};

TEST_P(Informacao, CodigoDaBase) {
  const CasoInformacao &c = GetParam();
  com_movimento(impressora());
  pronto(kMach2);
  // The buffer starts as "lixo", so rows expecting "" show that the text is cleared even when the
  // code fails.
  char texto[256] = "lixo";
  EXPECT_EQ(ECFIF_le_info(texto, c.codigo), c.resultado);
  EXPECT_STREQ(texto, c.resposta);
}

// The address's first line padded with 29 spaces, followed by its second line.
const std::string kEndereco = "RUA DAS FLORES, 100" + std::string(29, ' ') + "CENTRO - SAO PAULO - SP";

INSTANTIATE_TEST_SUITE_P(
    Tabela, Informacao,
    ::testing::Values(
        CasoInformacao{0, "", 0}, CasoInformacao{1, "000000000000", 0}, CasoInformacao{2, "0000000000000", 0},
        CasoInformacao{3, "000000000000", 0}, CasoInformacao{20, "000000000000380000", 0},
        CasoInformacao{70, "000000000000380000", 0}, CasoInformacao{21, "000000000000500000", 0},
        CasoInformacao{22, "120000", 0}, CasoInformacao{30, "0", 0}, CasoInformacao{31, "001", 0},
        CasoInformacao{32, "DR0311BR000000054321", 0}, CasoInformacao{33, "DARUMA AUTOMACAO", 0},
        CasoInformacao{34, "MACH 2", 0}, CasoInformacao{38, "MACH 2", 0}, CasoInformacao{35, "1", 0},
        CasoInformacao{36, "DR", 0}, CasoInformacao{37, "_", 0}, CasoInformacao{39, " ", 0},
        CasoInformacao{40, "01.03.00", 0}, CasoInformacao{41, "20110301101500", 0}, CasoInformacao{42, "01", 0},
        CasoInformacao{43, "12.345.678/0001-95", 0}, CasoInformacao{44, "111.222.333.444", 0},
        CasoInformacao{45, "MERCADO MODELO LTDA", 0}, CasoInformacao{46, kEndereco.c_str(), 0},
        CasoInformacao{47, "20200115080000", 0}, CasoInformacao{49, "1250", 0},
        CasoInformacao{51, "001233", 0}, CasoInformacao{52, "1234", 0}, CasoInformacao{53, "0010", 0},
        CasoInformacao{54, "0004", 0}, CasoInformacao{55, "002", 0}, CasoInformacao{56, "000037", 0},
        CasoInformacao{57, "000041", 0}, CasoInformacao{58, "000005", 0}, CasoInformacao{59, "0003", 0},
        CasoInformacao{61, "08", 0}, CasoInformacao{62, "14", 0}, CasoInformacao{63, "03", 0},
        CasoInformacao{64, "9.876.543-2", 0}, CasoInformacao{65, "0", 0},
        CasoInformacao{100, "0000000001100", 0}, CasoInformacao{110, "0000000002200", 0},
        CasoInformacao{120, "0000000003300", 0}, CasoInformacao{200, "0000000010000", 0},
        CasoInformacao{201, "0000000020000", 0}, CasoInformacao{202, "", 19},
        CasoInformacao{250, "0000000030000", 0}, CasoInformacao{251, "", 19},
        CasoInformacao{300, "1089", 0}, CasoInformacao{330, "165", 0}, CasoInformacao{360, "77", 0},
        CasoInformacao{900, "99", 0}, CasoInformacao{930, "15", 0}, CasoInformacao{960, "7", 0},
        CasoInformacao{500, "", 15}, CasoInformacao{549, "", 15}, CasoInformacao{999, "", 15}),
    [](const ::testing::TestParamInfo<CasoInformacao> &info) { return std::to_string(info.param.codigo); });

// The code asked for, the index whose simulated answer is set, that index's text, and the expected
// answer.
struct CasoIndice {
  int codigo;
  int indice;
  const char *texto;      // what the index answers
  const char *resposta;
};

class PorIndice : public Daruma, public ::testing::WithParamInterface<CasoIndice> {};

TEST_P(PorIndice, RespostaTiradaDoIndice) {
  const CasoIndice &c = GetParam();
  pronto(kMach2);
  sim().informacao(c.indice, c.texto, -1);
  char texto[256];
  EXPECT_EQ(ECFIF_le_info(texto, c.codigo), 0);
  EXPECT_STREQ(texto, c.resposta);
}

// Code 63 from index 83 turns "010300" into "03" but "010000" into "01". Code 49 from index 103
// turns "12000" into "0" and "00000" into "10000". Code 40 turns "010205" into "01.02.05".
INSTANTIATE_TEST_SUITE_P(
    Tabela, PorIndice,
    ::testing::Values(CasoIndice{63, 83, "010300", "03"}, CasoIndice{63, 83, "010000", "01"},
                      CasoIndice{63, 83, "010100", "01"}, CasoIndice{63, 83, "010500", "05"},
                      CasoIndice{63, 83, "020000", "00"}, CasoIndice{49, 103, "12000", "0"},
                      CasoIndice{49, 103, "00000", "10000"}, CasoIndice{40, 83, "010205", "01.02.05"},
                      CasoIndice{22, 2, "000000000000000250", "0"}, CasoIndice{65, 81, "FS800i", "0"}));

TEST_F(Daruma, DiferencaDosTotais) {
  pronto(kMach2);
  // Code 22 is index 1 minus index 2: 1000 - 250 = 750.
  sim().informacao(1, "000000000000001000", -1);
  sim().informacao(2, "000000000000000250", -1);
  char texto[64];
  EXPECT_EQ(ECFIF_le_info(texto, 22), 0);
  EXPECT_STREQ(texto, "750");
}

TEST_F(Daruma, ModeloPelaDeteccao) {
  // A detected FS800i answers 15 for code 62 and 1 for code 65, where the MACH 2 rows answer 14
  // and 0.
  pronto(kFs800i);
  char texto[64];
  EXPECT_EQ(ECFIF_le_info(texto, 62), 0);
  EXPECT_STREQ(texto, "15");
  EXPECT_EQ(ECFIF_le_info(texto, 65), 0);
  EXPECT_STREQ(texto, "1");
}

TEST_F(Daruma, ContadoresDeUmaMesmaLeitura) {
  pronto(kMach2);
  char texto[64];
  // Mode 1 takes a new reading of index 21.
  ASSERT_EQ(ECFIF_le_info_modo(texto, 56, 1), 0);
  EXPECT_EQ(leituras(21), 5) << "read until five answers agree";
  // The counter changes after the reading, so mode 0 still answers 000000 from the stored answers.
  // Mode 1 reads again, taking the count to 10, and sees 000099.
  impressora().gnf = 99;
  ASSERT_EQ(ECFIF_le_info_modo(texto, 57, 0), 0);
  EXPECT_EQ(leituras(21), 5) << "mode 0 answers from the same snapshot";
  EXPECT_STREQ(texto, "000000");
  ASSERT_EQ(ECFIF_le_info_modo(texto, 57, 1), 0);
  EXPECT_EQ(leituras(21), 10);
  EXPECT_STREQ(texto, "000099");
  // Codes 53 and 55 share the reading of index 20, and its count stays at 2 across both calls.
  ECFIF_le_info_modo(texto, 53, 0);
  ECFIF_le_info_modo(texto, 55, 0);
  EXPECT_EQ(leituras(20), 2) << "index 20 read once for both";
}

// A withdrawal kept by the driver moves code 51 on, and a pending reduction moves the reduction
// count of code 53 on.
TEST_F(Daruma, ContadoresAcrescidosDoQueODriverGuarda) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  char texto[64];
  ASSERT_EQ(ECFIF_le_info(texto, 51), 0);
  EXPECT_STREQ(texto, "1234") << "the withdrawal kept by the driver takes the next COO";
  ECFIF_modo_reducao = 1;
  ASSERT_EQ(ECFIF_rz_sem_esperar(), 0);
  ASSERT_EQ(ECFIF_le_info(texto, 53), 0);
  EXPECT_STREQ(texto, "11") << "the pending reduction counts";
}

TEST_F(Daruma, LeituraQueFalhaRepeteACadaCincoSegundos) {
  pronto(kMach2);
  // Index 48 fails twice, so code 2 warns twice, waits at least 10 seconds, and still answers.
  sim().falha_informacao(48, 2, -12, 17);
  char texto[64];
  EXPECT_EQ(ECFIF_le_info(texto, 2), 0);
  EXPECT_STREQ(texto, "0000000000000");
  EXPECT_EQ(avisos(), (std::vector<std::string>{"3:Lendo informacao", "3:Lendo informacao", "0"}));
  EXPECT_GE(segundos_esperados(), 10);
  EXPECT_EQ(ECFIF_le_info(nullptr, 2), 2) << "without an answer text it ends at once";
}

// A table position, the return of ECFIF_le_tributacao, and the record's type byte, name at offset
// 1 and rate at offset 7.
struct CasoTributacao {
  int posicao;
  int resultado;
  uint8_t tipo;
  const char *nome, *taxa;
};

class Tributacao : public Daruma, public ::testing::WithParamInterface<CasoTributacao> {};

TEST_P(Tributacao, PosicaoDaTabela) {
  const CasoTributacao &c = GetParam();
  pronto(kMach2);
  sim().informacao(125, "01800     11200", -1);
  uint8_t registro[13];
  // Filling with 0x55 makes the string checks fail unless the driver writes terminated text.
  std::memset(registro, 0x55, sizeof registro);
  EXPECT_EQ(ECFIF_le_tributacao(c.posicao, registro), c.resultado);
  if (c.resultado != 0) return;
  EXPECT_EQ(registro[0], c.tipo);
  EXPECT_STREQ(reinterpret_cast<const char *>(registro + 1), c.nome);
  EXPECT_STREQ(reinterpret_cast<const char *>(registro + 7), c.taxa);
}

// Positions 0 and 2 come from the read table with types 0 and 20. Free positions 1 and 15 give
// type 99 with empty text. Positions 16 to 21 are fixed entries F1 to NS1 with types 4, 5, 6, 24,
// 25 and 26. Positions 22 and -1 return 19.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Tributacao,
    ::testing::Values(CasoTributacao{0, 0, 0, "T1800", "18.00"}, CasoTributacao{1, 0, 99, "", ""},
                      CasoTributacao{2, 0, 20, "S1200", "12.00"}, CasoTributacao{15, 0, 99, "", ""},
                      CasoTributacao{16, 0, 4, "F1", "00.00"}, CasoTributacao{17, 0, 5, "I1", "00.00"},
                      CasoTributacao{18, 0, 6, "N1", "00.00"}, CasoTributacao{19, 0, 24, "FS1", "00.00"},
                      CasoTributacao{20, 0, 25, "IS1", "00.00"}, CasoTributacao{21, 0, 26, "NS1", "00.00"},
                      CasoTributacao{22, 19, 0, "", ""}, CasoTributacao{-1, 19, 0, "", ""}));

TEST_F(Daruma, TributacaoSemRegistro) {
  pronto(kMach2);
  EXPECT_EQ(ECFIF_le_tributacao(0, nullptr), 2);
}

TEST_F(Daruma, NomesDasFormasEDosComprovantes) {
  pronto(kMach2);
  // Form names come padded to 15 characters, a free entry comes back empty, position 20 returns
  // 19, and a null buffer returns 2.
  char nome[32] = "lixo";
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(1, nome), 0);
  EXPECT_STREQ(nome, "Cartao         ");
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(5, nome), 0);
  EXPECT_STREQ(nome, "") << "a free entry";
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(20, nome), 19);
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(0, nullptr), 2);
  char registro[32] = "lixo";
  // The non-fiscal record holds a type byte, 2 here, followed by the padded name.
  EXPECT_EQ(ECFIF_le_cnf(0, registro), 0);
  EXPECT_EQ(registro[0], 2);
  EXPECT_STREQ(registro + 1, "Sangria        ");
  EXPECT_EQ(ECFIF_le_cnf(-1, registro), 19);
  EXPECT_EQ(ECFIF_le_cnf(0, nullptr), 2);
}

TEST_F(Daruma, RelogioEDataLida) {
  pronto(kMach2);
  impressora().horario_verao = 1;
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  // The last byte is the summer time flag, set from horario_verao, and ECFIF_le_datalida must copy
  // the same 8 bytes.
  const uint8_t esperado[8] = {0x10, 0x12, 0x20, 0x26, 0x09, 0x30, 0x00, 1};
  EXPECT_EQ(ECFIF_tam_retorno, 8);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, 8), 0);
  uint8_t data[8] = {};
  ASSERT_EQ(ECFIF_le_datalida(data), 0);
  EXPECT_EQ(std::memcmp(data, esperado, 8), 0);
  sim().falha_informacao(66, 1, -12, 21);
  // A failed information 66 returns 2 and leaves the read pending, and ECFIF_repete then completes
  // it.
  EXPECT_EQ(ECFIF_le_relogio(), 2);
  EXPECT_EQ(ECFIF_repete(), 0);
}

TEST_F(Daruma, RegistroDeFabricacao) {
  com_movimento(impressora());
  pronto(kMach2);
  ASSERT_EQ(ECFIF_le_fabricacao(), 0);
  const uint8_t esperado[18] = {0x00, 0x05, 0x43, 0x21, 0x00, 0x02, 0x00, 0x10, 0x00,
                                0x09, 0x00, 0x10, 0x34, 0x90, 0x00, 0x00, 0x20, 0x29};
  EXPECT_EQ(ECFIF_tam_retorno, 18);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, 18), 0);
  // Only the counters' read fails the record.
  sim().falha_informacao(94, 1, -12, 21);
  EXPECT_EQ(ECFIF_le_fabricacao(), 0);
  sim().falha_informacao(20, 1, -12, 21);
  EXPECT_EQ(ECFIF_le_fabricacao(), 2);
  EXPECT_EQ(ECFIF_repete(), 0);
}

// The configuration block is filled on the first call. It holds the version as two bytes, the
// fourth version byte at offset 10, the day state at 46, and names padded to 20 at offsets 53 and
// 74. The second call makes no framework call.
TEST_F(Daruma, ConfiguracaoPreenchidaUmaVez) {
  pronto(kFs2100t);
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  const uint8_t *cfg = ECFIF_cfg;
  EXPECT_EQ(cfg[0], 0x00);
  EXPECT_EQ(cfg[1], 0x01) << "the version as a 16-bit number";
  EXPECT_EQ(cfg[2], 0x01);
  EXPECT_EQ(cfg[4], 'o');
  EXPECT_EQ(cfg[10], 3) << "the fourth version byte of the FS2100T";
  EXPECT_EQ(cfg[26 + 3], 0x21);
  EXPECT_EQ(cfg[44], 0);
  EXPECT_EQ(cfg[45], 0x01);
  EXPECT_EQ(cfg[46], ECFIF_ESTADO_DIA_FECHADO);
  EXPECT_EQ(cfg[47], 0x10);
  EXPECT_EQ(cfg[48], 0x12);
  EXPECT_EQ(cfg[49], 0x26);
  EXPECT_EQ(cfg[50], 0x00);
  EXPECT_EQ(cfg[51], 0x12);
  EXPECT_EQ(cfg[52], 0x33);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(cfg + 53)), "Daruma              ");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(cfg + 74)), "ECF-IF FS2100T      ");
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(diario(), "") << "filled once";
}

TEST_F(Daruma, ConfiguracaoQueNaoSeLeFicaComOsPadroes) {
  sim().modelo("FS9000");
  // An unknown model returns 39 and leaves the block's defaults, after three attempts that each
  // read information again.
  EXPECT_EQ(ECFIF_pega_configuracao(), 39);
  EXPECT_EQ(ECFIF_cfg[5], 0);
  EXPECT_EQ(ECFIF_cfg[7], 1);
  EXPECT_EQ(ECFIF_cfg[8], '-');
  EXPECT_EQ(chamadas("rRetornarInformacao_ECF_Daruma"), 3) << "three attempts, model name read each time";
}

// The last reduction's answer with positions of kinds '1', '2', '1' and their totals.
std::string resposta_da_rz() {
  // poe overwrites in place, so every position not set stays '0'.
  std::string s(1000, '0');
  auto poe = [&s](size_t pos, const std::string &t) { s.replace(pos, t.size(), t); };
  poe(0, "09122026");
  poe(8, "000000000000500000");
  poe(26, "000000000000380000");
  poe(128, "00000000001000");
  poe(142, "00000000002000");
  poe(156, "00000000003000");
  poe(352, "00000000000011");
  poe(842, "11800212001050000000");
  poe(922, "0002");
  poe(926, "0010");
  poe(934, "001250");
  return s;
}

// Slots 40 to 42 and 60 to 62 take the totals and rates of the kind '1' positions, and slots 80 to
// 82 and 100 to 102 those of kind '2'. That is why the 2000 total of the second position lands in
// slot 81 and slots 41 and 80 stay 0. The file's 1200 becomes COO_INICIAL, the block's document is
// cleared, and jornada becomes 32.
TEST_F(Daruma, DadosDaUltimaReducao) {
  pronto(kMach2);
  std::ofstream("DRMCOOIN.TXT") << "1200";
  sim().informacao(140, resposta_da_rz().c_str(), -1);
  bloco()[kDocumento] = 8;
  BIN8 registro[ECFIF_RZ_SLOTS];
  std::memset(registro, 0xFF, sizeof registro);
  ASSERT_EQ(ECFIF_le_rz(registro, 0), 0);
  uint64_t slots[ECFIF_RZ_SLOTS];
  std::memcpy(slots, registro, sizeof slots);
  EXPECT_EQ(slots[ECFIF_RZ_DATA], 9122026u);
  EXPECT_EQ(slots[ECFIF_RZ_COO], 1250u);
  EXPECT_EQ(slots[ECFIF_RZ_CRZ], 10u);
  EXPECT_EQ(slots[ECFIF_RZ_CRO], 2u);
  EXPECT_EQ(slots[ECFIF_RZ_GT], 500000u);
  EXPECT_EQ(slots[ECFIF_RZ_GT_INICIAL], 380000u);
  EXPECT_EQ(slots[ECFIF_RZ_TOTAL_F], 11u);
  EXPECT_EQ(slots[ECFIF_RZ_COO_INICIAL], 1200u);
  EXPECT_EQ(slots[40], 1000u);
  EXPECT_EQ(slots[60], 1800u);
  EXPECT_EQ(slots[81], 2000u);
  EXPECT_EQ(slots[101], 1200u);
  EXPECT_EQ(slots[42], 3000u);
  EXPECT_EQ(slots[62], 500u);
  EXPECT_EQ(slots[41], 0u);
  EXPECT_EQ(slots[80], 0u);
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(bloco()[kJornada], 32);
  EXPECT_EQ(conteudo("DRMCOOIN.TXT"), "1235") << "rewritten with the COO plus 2";
}

TEST_F(Daruma, DadosDaReducaoDoDia) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  BIN8 registro[ECFIF_RZ_SLOTS];
  ASSERT_EQ(ECFIF_le_rz(registro, 0), 0);
  uint64_t slots[ECFIF_RZ_SLOTS];
  std::memcpy(slots, registro, sizeof slots);
  // The day's own reduction gives date 10122026, CRZ 11 and COO 1234, with the ISS rate of 500 in
  // slot 102.
  EXPECT_EQ(slots[ECFIF_RZ_DATA], 10122026u);
  EXPECT_EQ(slots[ECFIF_RZ_CRZ], 11u);
  EXPECT_EQ(slots[ECFIF_RZ_COO], 1234u);
  EXPECT_EQ(slots[60], 1800u);
  EXPECT_EQ(slots[61], 1200u);
  EXPECT_EQ(slots[102], 500u) << "the third position, of ISS";
}

// The text of index 25, whether its read fails instead, and the return of ECFIF_mf_dia_livre.
struct CasoDiaLivre {
  const char *indice25;
  int falha;
  int resultado;
};

class DiaLivre : public Daruma, public ::testing::WithParamInterface<CasoDiaLivre> {};

TEST_P(DiaLivre, MemoriaFiscal) {
  pronto(kMach2);
  if (GetParam().falha != 0) {
    sim().falha_informacao(25, 1, -12, 21);
  } else {
    sim().informacao(25, GetParam().indice25, -1);
  }
  EXPECT_EQ(ECFIF_mf_dia_livre(), GetParam().resultado);
}

// "0" returns 5, "3490" returns 0, and a failed read of index 25 also returns 0.
INSTANTIATE_TEST_SUITE_P(Tabela, DiaLivre,
                         ::testing::Values(CasoDiaLivre{"0", 0, 5}, CasoDiaLivre{"3490", 0, 0},
                                           CasoDiaLivre{"", 1, 0}));

}  // namespace
}  // namespace darumatest
