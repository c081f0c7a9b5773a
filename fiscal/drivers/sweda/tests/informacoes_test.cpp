// The information queries: the numbered codes with their cache and gates, the printer state, the configuration
// record, the last reduction's record, the tax table, the non-fiscal totalizers, the manufacturing data, the
// clock, summer time and the sensors.
#include <gmock/gmock.h>

#include <fstream>

#include "sweda_teste.h"

using ::testing::HasSubstr;

namespace swedatest {
namespace {

// A query code and the exact text expected from ECFIF_le_info.
struct CasoDeInformacao {
  int codigo;
  const char *resposta;
};

class Informacao : public Sweda, public ::testing::WithParamInterface<CasoDeInformacao> {};

TEST_P(Informacao, Resposta) {
  pronto(kComEstacao);
  // The counters are set to distinct values, so each code's answer shows which counter it reads.
  SWEDASIM_ESTADO &e = impressora();
  e.subtotal = 4321;
  e.grande_total = 900000;
  e.venda_bruta = 12345;
  e.crz = 12;
  e.coo = 4567;
  e.ccf = 33;
  e.gnf = 44;
  e.grg = 5;
  e.cdc = 6;
  e.venda.cupons_cancelados = 2;
  e.aliquotas[0].total = 1111;
  e.aliquotas[2].total = 3333;
  e.leituras.fixos[SIMECF_F] = 777;
  e.leituras.fixos[SIMECF_I] = 888;
  e.descontos = 55;
  e.cancelamentos = 66;
  uint64_t soma = 1000;
  // The payment sum is written into SWLOCAL_d as raw bytes.
  std::memcpy(SWLOCAL_d.soma_pagamentos, &soma, sizeof soma);
  // The text starts non-empty, so code 0 shows it is emptied.
  char texto[64] = "x";
  EXPECT_EQ(ECFIF_le_info(texto, GetParam().codigo), 0);
  EXPECT_STREQ(texto, GetParam().resposta);
}

// Worked answers: code 3 gives the subtotal less the payments, 4321 - 1000 = 3321. Code 20 gives
// the grand total less the gross sale, 900000 - 12345 = 887655. Counters are zero-padded, 4567 to
// six digits and 12 to four. Totals take 14 digits and the grand total 18.
INSTANTIATE_TEST_SUITE_P(
    Codigos, Informacao,
    ::testing::Values(CasoDeInformacao{0, ""}, CasoDeInformacao{1, "00000000004321"}, CasoDeInformacao{2, "1000"},
                      CasoDeInformacao{3, "3321"}, CasoDeInformacao{20, "887655"},
                      CasoDeInformacao{21, "000000000000900000"}, CasoDeInformacao{22, "000000000000012345"},
                      CasoDeInformacao{30, "0"}, CasoDeInformacao{31, "0001"},
                      CasoDeInformacao{32, "SW031300000000012345"}, CasoDeInformacao{33, "SWEDA          "},
                      CasoDeInformacao{34, "IF ST2000           "}, CasoDeInformacao{35, "1"},
                      CasoDeInformacao{36, "SW"}, CasoDeInformacao{37, "5"}, CasoDeInformacao{39, "A"},
                      CasoDeInformacao{40, "010500"}, CasoDeInformacao{41, "20230102080910"},
                      CasoDeInformacao{42, "0001"}, CasoDeInformacao{47, "20240315102030"},
                      CasoDeInformacao{48, "000001"}, CasoDeInformacao{51, "004567"}, CasoDeInformacao{53, "0012"},
                      CasoDeInformacao{54, "0002"}, CasoDeInformacao{55, "0001"}, CasoDeInformacao{56, "000033"},
                      CasoDeInformacao{57, "000044"}, CasoDeInformacao{58, "000005"}, CasoDeInformacao{59, "0006"},
                      CasoDeInformacao{61, "38"}, CasoDeInformacao{100, "00000000000777"},
                      CasoDeInformacao{110, "00000000000888"}, CasoDeInformacao{300, "00000000000066"},
                      CasoDeInformacao{330, "00000000000055"}, CasoDeInformacao{200, "00000000001111"},
                      CasoDeInformacao{250, "00000000003333"}));

// Codes gated by the version of the configuration record (1.15 whenever it can be read), and the codes that are
// not answered.
TEST_F(Sweda, CodigosSemResposta) {
  pronto();
  char texto[64];
  // The firmware read fails five times, so the configuration record cannot be read.
  falha("ECF_VersaoFirmwareMFD", 5, 0);
  for (int codigo : {49, 62, 63}) EXPECT_EQ(ECFIF_le_info(texto, codigo), 15) << "the record cannot be read";
  BIN8 registro[ECFIF_RZ_SLOTS];
  // The reduction record then answers 15 too, and ECFIF_pode_ler_rz answers 0 until the failures
  // are cleared.
  EXPECT_EQ(ECFIF_le_rz(registro, 0), 15);
  EXPECT_EQ(ECFIF_pode_ler_rz(), 0);
  SWEDASIM_sem_falhas();
  EXPECT_EQ(ECFIF_pode_ler_rz(), 1);
  // These codes answer 15 even when the record can be read.
  for (int codigo : {45, 500, 549, 999, 202, 251}) EXPECT_EQ(ECFIF_le_info(texto, codigo), 15) << codigo;
  // A null text answers 2, except with code 0, which writes nothing and answers 0.
  EXPECT_EQ(ECFIF_le_info(nullptr, 1), 2);
  EXPECT_EQ(ECFIF_le_info(nullptr, 0), 0);
}

TEST_F(Sweda, CodigosDaVersao115) {
  struct Caso {
    int modelo;
    const char *firmware;
    int codigo;
    int64_t total, livre;
    const char *resposta;
  };
  // Worked cases: free space equal to the total gives "0". On model 6, firmware "010001" gives
  // "00" and "010005" gives "01". Model 2 with "020001" gives "04".
  const Caso casos[] = {
      {1, "011500", 49, 50000, 12345, "7531"}, {1, "011500", 49, 50000, 50000, "0"},
      {4, "011500", 62, 0, 0, "20"},          {6, "010001", 63, 0, 0, "00"},
      {6, "010005", 63, 0, 0, "01"},          {2, "020001", 63, 0, 0, "04"},
  };
  for (const Caso &c : casos) {
    religa();
    SWEDASIM_modelo(c.modelo);
    std::strcpy(impressora().firmware, c.firmware);
    impressora().mfd_total = c.total;
    impressora().mfd_livre = c.livre;
    char texto[64] = "";
    EXPECT_EQ(ECFIF_le_info(texto, c.codigo), 0) << c.codigo << " " << c.firmware;
    EXPECT_STREQ(texto, c.resposta) << c.codigo << " " << c.firmware;
  }
  // These predicates follow the firmware of the last case, "020001".
  EXPECT_EQ(ECFSW_eh_versao_1_15(), 1);
  EXPECT_EQ(ECFSW_versao_a_partir_de(272), 1);
  EXPECT_EQ(ECFSW_versao_1_0(), 0);
  EXPECT_EQ(ECFSW_eh_versao_0_3(), 0);
}

TEST_F(Sweda, ReducaoAdiadaSomaUmAoCrz) {
  pronto();
  impressora().crz = 12;
  // Reduction mode 1 defers the reduction, so no ReducaoZ call is made. ECFSWAUX_incrementa_crz
  // makes code 53 report 12 + 1 = 13.
  ECFIF_modo_reducao = 1;
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 0);
  EXPECT_EQ(ECFSWAUX_incrementa_crz, 1);
  char texto[64];
  ASSERT_EQ(ECFIF_le_info(texto, 53), 0);
  EXPECT_STREQ(texto, "13");
  EXPECT_EQ(chamadas("ECF_ReducaoZ"), 0);
  // Waiting for the reduction issues it and clears the increment.
  EXPECT_EQ(ECFIF_espera_terminar_reducao(), 0);
  EXPECT_EQ(chamadas("ECF_ReducaoZ"), 1);
  EXPECT_EQ(ECFSWAUX_incrementa_crz, 0);
}

TEST_F(Sweda, CacheDasInformacoes) {
  pronto();
  char texto[64];
  // Mode 0 answers from the cache, so three codes cost one record read.
  ASSERT_EQ(ECFIF_le_info_modo(texto, 32, 0), 0);
  ASSERT_EQ(ECFIF_le_info_modo(texto, 39, 0), 0);
  ASSERT_EQ(ECFIF_le_info_modo(texto, 53, 0), 0);
  EXPECT_EQ(chamadas("ECF_GeraRFD"), 1) << "one read while the cache lives";
  // ECFIF_le_info reads afresh. A failed read answers 36 and leaves nothing cached, so the next
  // mode-0 query reads again.
  ASSERT_EQ(ECFIF_le_info(texto, 53), 0);
  EXPECT_EQ(chamadas("ECF_GeraRFD"), 2) << "a renewed query reads afresh";
  falha("ECF_GeraRFD", 1, 0);
  EXPECT_EQ(ECFIF_le_info(texto, 32), 36);
  ASSERT_EQ(ECFIF_le_info_modo(texto, 32, 0), 0) << "a failed read is tried again";
}

struct CasoDeEstado {
  // The status word, the extended state, the last document's three characters and the expected
  // state.
  const char *palavra;
  int estendido;
  const char *documento;
  int estado;
};

class Estado : public Sweda, public ::testing::WithParamInterface<CasoDeEstado> {};

TEST_P(Estado, PelaPalavraDeStatusEPeloUltimoDocumento) {
  pronto();
  std::strcpy(impressora().palavra_status, GetParam().palavra);
  impressora().estendido = GetParam().estendido;
  // Four bytes copy the three characters with their terminator.
  std::memcpy(impressora().ultimo_documento, GetParam().documento, 4);
  uint8_t estado = 0;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, GetParam().estado);
}

// Worked rules: a status word with '4' in its fourth position gives 3, or 6 with extended state 8.
// With a zero word, extended states 1 and 2 give 4 and 5. Otherwise the last document decides: "LX
// " gives 1, "CCD" gives 2 and the unknown "XYZ" gives 13.
INSTANTIATE_TEST_SUITE_P(
    Regras, Estado,
    ::testing::Values(CasoDeEstado{"000400000000", 0, "   ", 3}, CasoDeEstado{"000400000000", 8, "   ", 6},
                      CasoDeEstado{"000000000000", 1, "   ", 4}, CasoDeEstado{"000000000000", 2, "   ", 5},
                      CasoDeEstado{"000804000000", 0, "   ", 9}, CasoDeEstado{"000800000000", 0, "   ", 11},
                      CasoDeEstado{"000002000000", 0, "CF ", 1}, CasoDeEstado{"000000000000", 0, "CCD", 2},
                      CasoDeEstado{"000000000000", 0, "LX ", 1}, CasoDeEstado{"000004000000", 0, "RG ", 2},
                      CasoDeEstado{"000000000000", 0, "XYZ", 13}));

TEST_F(Sweda, EstadoRepeteAteAImpressoraResponder) {
  pronto();
  // Both failed status reads are retried, and each retry shows a warning. A final "0" clears the
  // warning, and at least ten seconds are waited in all.
  falha("ECF_PalavraStatus", 2, 0);
  uint8_t estado = 0;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 1);
  EXPECT_EQ(avisos(), (std::vector<std::string>{"3:Lendo estado ECF", "3:Lendo estado ECF", "0"}));
  EXPECT_GE(segundos_esperados(), 10);
}

TEST_F(Sweda, RegistroDaUltimaReducao) {
  dia_aberto();
  ASSERT_EQ(ECFSW_inicia_venda(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFSW_vende_item("1", "PAO", "T01", "2", 1, "00000500", nullptr, 0, 2), 0);
  ASSERT_EQ(ECFSW_pagamento(1, "1000", nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  BIN8 registro[ECFIF_RZ_SLOTS];
  // The slots are zeroed, so only written ones hold values.
  std::memset(registro, 0, sizeof registro);
  // The file holds the day's initial COO, which slot 19 takes. After the read the file is
  // rewritten with the current COO plus 2.
  std::ofstream("SWECOOIN.TXT") << "1235";
  ASSERT_EQ(ECFIF_le_rz(registro, 0), 0);
  // Each slot holds an eight-byte value, read with memcpy.
  auto slot = [&registro](int s) {
    uint64_t v = 0;
    std::memcpy(&v, registro[s], sizeof v);
    return v;
  };
  EXPECT_EQ(slot(0), 10122026u);
  EXPECT_EQ(slot(1), static_cast<uint64_t>(impressora().leituras.ultima.coo));
  EXPECT_EQ(slot(2), 11u);
  EXPECT_EQ(slot(6), 1000u);
  EXPECT_EQ(slot(40), 1000u);
  EXPECT_EQ(slot(60), 1800u);
  EXPECT_EQ(slot(5), 0u) << "the grand total less the day's figures";
  EXPECT_EQ(slot(19), 1235u) << "from the file";
  EXPECT_EQ(conteudo("SWECOOIN.TXT"), std::to_string(impressora().coo + 2));
}

TEST_F(Sweda, TabelasDeAliquotasETotalizadores) {
  pronto();
  impressora().aliquotas[2].percentual = 500;
  uint8_t e[11];
  // Each entry has a code byte, a name at offset 1 and a percentage text at offset 5.
  ASSERT_EQ(ECFIF_le_tributacao(33, e), 0);
  EXPECT_EQ(e[0], 24);
  EXPECT_STREQ(reinterpret_cast<char *>(e + 1), "FS1");
  EXPECT_STREQ(reinterpret_cast<char *>(e + 5), "00.00");
  ASSERT_EQ(ECFIF_le_tributacao(2, e), 0);
  EXPECT_EQ(e[0], 20);
  EXPECT_STREQ(reinterpret_cast<char *>(e + 1), "03");
  // The percentual 500 is shown as "05.00".
  EXPECT_STREQ(reinterpret_cast<char *>(e + 5), "05.00");
  ASSERT_EQ(ECFIF_le_tributacao(0, e), 0);
  EXPECT_EQ(e[0], 0);
  EXPECT_STREQ(reinterpret_cast<char *>(e + 5), "18.00");
  ASSERT_EQ(ECFIF_le_tributacao(10, e), 0);
  EXPECT_EQ(e[0], 99) << "an unset rate";
  EXPECT_STREQ(reinterpret_cast<char *>(e + 1), "  ");
  // Past the table, index 36 answers 19, and ECFSW_le_aliquota refuses 30 the same way.
  EXPECT_EQ(ECFIF_le_tributacao(36, e), 19);
  char aliquota[10];
  ASSERT_EQ(ECFSW_le_aliquota(1, aliquota), 0);
  EXPECT_STREQ(aliquota, "02");
  EXPECT_STREQ(aliquota + 4, "12.00");
  EXPECT_EQ(ECFSW_le_aliquota(30, aliquota), 19);

  uint8_t cnf[18];
  // A totalizer entry is a kind byte and then a name padded to 16. An unused slot gives 2 with
  // blanks, and 31 answers 19.
  ASSERT_EQ(ECFIF_le_cnf(0, cnf), 0);
  EXPECT_EQ(cnf[0], 1);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(cnf + 1)), "Sangria         ");
  ASSERT_EQ(ECFIF_le_cnf(1, cnf), 0);
  EXPECT_EQ(cnf[0], 0);
  ASSERT_EQ(ECFIF_le_cnf(5, cnf), 0);
  EXPECT_EQ(cnf[0], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(cnf + 1)), std::string(16, ' '));
  EXPECT_EQ(ECFIF_le_cnf(31, cnf), 19);
}

TEST_F(Sweda, FabricacaoEConfiguracao) {
  pronto(kComEstacao);
  impressora().leituras.substituicoes = 7;
  ASSERT_EQ(ECFIF_le_fabricacao(), 0);
  const uint8_t esperado[18] = {0x00, 0x01, 0x23, 0x45, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00,
                                0,    5,    0x18, 0x30, 0,    0,    '6',  'e'};
  EXPECT_EQ(ECFIF_tam_retorno, 18);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, 18), 0);

  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFIF_cfg[0], 0x01);
  EXPECT_EQ(ECFIF_cfg[1], 0x15);
  EXPECT_EQ(ECFIF_cfg[10], 3) << "the cheque station";
  EXPECT_EQ(ECFIF_cfg[44], 0x00);
  EXPECT_EQ(ECFIF_cfg[45], 0x01);
  EXPECT_EQ(ECFIF_cfg[46], 1);
  EXPECT_EQ(ECFIF_cfg[52], 0x33) << "COO 001233";
  EXPECT_EQ(std::string(reinterpret_cast<char *>(ECFIF_cfg + 53)), "IF ST2000           ");
  EXPECT_EQ(std::string(reinterpret_cast<char *>(ECFIF_cfg + 74)), "K" + std::string(19, ' '));
  limpa();
  // The configuration is read once, so after limpa() a second call sends nothing.
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(diario(), "") << "read once";

  std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
  religa();
  falha("ECF_VersaoFirmwareMFD", 1, 0);
  // With the firmware read failing the call answers 36, yet bytes 5 to 8 are filled anyway.
  EXPECT_EQ(ECFIF_pega_configuracao(), 36);
  EXPECT_EQ(ECFIF_cfg[5], '0');
  EXPECT_EQ(ECFIF_cfg[6], 10);
  EXPECT_EQ(ECFIF_cfg[7], 1);
  EXPECT_EQ(ECFIF_cfg[8], '-');
}

TEST_F(Sweda, RelogioVeraoESensores) {
  pronto();
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  const uint8_t relogio[8] = {0x10, 0x12, 0x20, 0x26, 0x09, 0x30, 0, 0};
  EXPECT_EQ(std::memcmp(ECFIF_retornado, relogio, 8), 0);
  uint8_t data[8];
  ASSERT_EQ(ECFIF_le_datalida(data), 0);
  EXPECT_EQ(std::memcmp(data, relogio, 8), 0);

  // Leaving summer time when it is already off sends nothing.
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_EQ(chamadas("ECF_ProgramaHorarioVerao"), 0) << "already off";
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(impressora().horario_verao, 1);
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  // Byte 7 of the clock turns 1 once summer time is on.
  EXPECT_EQ(ECFIF_retornado[7], 1);

  impressora().gaveta = 1;
  impressora().papel = SIMECF_PAPEL_POUCO;
  ASSERT_EQ(ECFIF_le_sensores(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 5);
  // With the drawer open and little paper the five bytes are 1, 0, 1, 0, 0.
  EXPECT_EQ(std::string(ECFIF_retornado, 5), std::string("\1\0\1\0\0", 5));
  ECFSW_flags = 0x10;
  ASSERT_EQ(ECFIF_le_selec_sensores(1), 0);
  // Flag 0x10 inverts the drawer reading.
  EXPECT_EQ(ECFIF_retornado[0], 0) << "the drawer inverted";
  falha("ECF_PalavraStatus", 3, 0);
  // Three status failures use up the tries, and the answer is 36.
  EXPECT_EQ(ECFIF_le_sensores(), 36) << "three tries";
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0);
  impressora().reducoes_restantes = 0;
  // With no reductions left, mf_dia_livre answers 5.
  EXPECT_EQ(ECFIF_mf_dia_livre(), 5);
}

}  // namespace
}  // namespace swedatest
