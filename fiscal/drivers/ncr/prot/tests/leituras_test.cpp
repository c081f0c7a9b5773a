// Readings on the simulated printer: the X reading, the Z reduction with its clock correction, its polls and the
// monthly reading's wait, a past reduction's record, the clock, the printer's records, sensors, spacing, bar codes
// and the document station with its bank layouts.
#include <gmock/gmock.h>

#include <cstdio>

#include "ncrprot_teste.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace ncrtest {
namespace {

// Reads an eight-byte slot of the reduction record as a host-order integer.
uint64_t slot(const BIN8 *registro, int s) {
  uint64_t v = 0;
  std::memcpy(&v, registro[s], sizeof v);
  return v;
}

TEST_F(Ncr, LeituraX) {
  dia_aberto();
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  confere({"019(\"\")=0"});
  falha("019", 0x1588);
  // Failure code 0x1588 on 019 is turned into result 12.
  EXPECT_EQ(ECFIF_leitura_x(), 12) << "a printer that asks for its tape memory";
}

// The clock correction of the reduction, by the printer's clock against the computer's (09:30:00).
struct CasoAcerto {
  const char *hora_ecf;
  const char *argumento;
  int espera;        // seconds under "AjustandoRelogio"
};

class Acerto : public Ncr, public ::testing::WithParamInterface<CasoAcerto> {};

TEST_P(Acerto, ReducaoCorrigeORelogio) {
  const CasoAcerto &c = GetParam();
  // The correction runs only with this option; without it, 017 would always carry "0\\0\\".
  ASSERT_EQ(ECFIF_tratou_argumento("ECFNCR_ACERTA_RELOGIO"), 1);
  dia_aberto();
  std::strcpy(impressora().hora, c.hora_ecf);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  confere({std::string("017(\"") + c.argumento + "\")=0"});
  if (c.espera > 0) {
    EXPECT_THAT(avisos(), Contains("3:AjustandoRelogio"));
    // Beyond the correction wait, at least 32 more seconds pass in the reduction itself.
    EXPECT_GE(segundos_esperados(), c.espera + 32);
  } else {
    EXPECT_THAT(avisos(), ::testing::Not(Contains("3:AjustandoRelogio")));
  }
}

// Against 09:30:00, the rows ahead by 100 and 360 seconds send a leading 1 and wait 60 and 300
// seconds. The rows behind by 120 and 400 seconds send a leading 2 with no wait. A 30-second gap
// sends "0\\0\\".
INSTANTIATE_TEST_SUITE_P(Diferencas, Acerto,
                         ::testing::Values(CasoAcerto{"093140", "1\\1\\", 60},   // 100 s ahead
                                           CasoAcerto{"093600", "1\\5\\", 300},  // 360 s ahead
                                           CasoAcerto{"092320", "2\\5\\", 0},    // 400 s behind
                                           CasoAcerto{"092800", "2\\1\\", 0},    // 120 s behind
                                           CasoAcerto{"093030", "0\\0\\", 0}));

TEST_F(Ncr, ReducaoEsperaAImpressoraEMarcaOBloco) {
  dia_aberto();
  NCRLOCAL_d.comum.qtd_pagamentos = 3;
  // Two polls say the reduction is still running. With the final one that makes three 065 polls of
  // at least 16 seconds each, so 64 seconds or more.
  impressora().rz_em_curso = 2;
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  confere({"017(\"0\\0\\\")=0", "065(\"\")=0", "065(\"\")=0", "065(\"\")=0"});
  EXPECT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 0);
  // The reduction clears the remembered payments and sets the movement mark to 32.
  EXPECT_EQ(NCRLOCAL_d.movimento, 32);
  EXPECT_EQ(ECFIF_pode_reduzir(), 0) << "nothing moved since the reduction";
  EXPECT_GE(segundos_esperados(), 16 * 4);
  EXPECT_THAT(avisos(), ::testing::Not(Contains("3:Esperando LMF.")));
  // Asked again, the printer refuses with 18, which counts as done.
  EXPECT_EQ(ECFIF_reducao_z(), 0);
}

struct CasoUltimoDia {
  // A printer date as ddmmyy, and whether the reduction must also wait for the monthly reading.
  const char *data;
  bool espera_lmf;
};

class UltimoDia : public Ncr, public ::testing::WithParamInterface<CasoUltimoDia> {};

TEST_P(UltimoDia, ReducaoNoFimDoMesEsperaALeituraMensal) {
  dia_aberto();
  std::strcpy(impressora().data, GetParam().data);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  if (GetParam().espera_lmf) {
    EXPECT_THAT(avisos(), Contains("3:Esperando LMF."));
    // On a month's last day there are 16 extra 065 polls under "Esperando LMF.".
    EXPECT_EQ(chamadas("065"), 1 + 16);
  } else {
    EXPECT_THAT(avisos(), ::testing::Not(Contains("3:Esperando LMF.")));
    EXPECT_EQ(chamadas("065"), 1);
  }
}

// 290224, 280225 and 311226 are last days of their months. 280224 falls in a leap year and 301226
// is not December's end, so neither waits.
INSTANTIATE_TEST_SUITE_P(Datas, UltimoDia,
                         ::testing::Values(CasoUltimoDia{"280224", false}, CasoUltimoDia{"290224", true},
                                           CasoUltimoDia{"280225", true}, CasoUltimoDia{"311226", true},
                                           CasoUltimoDia{"301226", false}));

TEST_F(Ncr, ReducaoAdiadaEOCrzSeguinte) {
  dia_aberto();
  ECFIF_modo_reducao = 1;
  // With modo_reducao 1 the reduction is only scheduled, so no 017 is sent yet.
  ASSERT_EQ(ECFIF_rz_sem_esperar(), 0);
  EXPECT_EQ(chamadas("017"), 0);
  char texto[64];
  ASSERT_EQ(ECFIF_le_info(texto, 53), 0);
  // Code 53 already answers the CRZ the pending reduction will take, one more than the simulator's
  // 10.
  EXPECT_STREQ(texto, "11") << "the CRZ the pending reduction will have";
  ASSERT_EQ(ECFIF_espera_terminar_reducao(), 0);
  EXPECT_EQ(chamadas("017"), 1);
  ASSERT_EQ(ECFIF_le_info(texto, 53), 0);
  EXPECT_STREQ(texto, "11");
  // Resets the global so the deferred mode does not carry into later cases.
  ECFIF_modo_reducao = 0;
}

TEST_F(Ncr, ReducaoPassadaNoRegistro) {
  pronto();
  BIN8 registro[ECFIF_RZ_SLOTS] = {};
  ASSERT_EQ(ECFIF_le_rz(registro, 7), 0);
  EXPECT_EQ(slot(registro, ECFIF_RZ_CRZ), 7u);
  EXPECT_EQ(slot(registro, ECFIF_RZ_COO), 799u);
  EXPECT_EQ(slot(registro, ECFIF_RZ_COO_INICIAL), 700u);
  EXPECT_EQ(slot(registro, ECFIF_RZ_DATA), 7122026u);
  EXPECT_EQ(slot(registro, ECFIF_RZ_GT), 700000u);
  // One past reduction takes 13 reads of 061 and 20 of 062.
  EXPECT_EQ(chamadas("061"), 13);
  EXPECT_EQ(chamadas("062"), 20);
  falha("060", 0x0101, 3);
  // Three failures of 060 exhaust the tries and give 2.
  EXPECT_EQ(ECFIF_le_rz(registro, 7), 2) << "three tries, then the failure";
}

TEST_F(Ncr, RelogioEDataLida) {
  pronto();
  impressora().horario_verao = 1;
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  const uint8_t esperado[8] = {0x10, 0x12, 0x20, 0x26, 0x09, 0x30, 0x00, 1};
  ASSERT_EQ(ECFIF_tam_retorno, 8);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, 8), 0);
  uint8_t data[8] = {};
  // le_datalida hands back the same eight bytes the clock read left.
  ASSERT_EQ(ECFIF_le_datalida(data), 0);
  EXPECT_EQ(std::memcmp(data, esperado, 8), 0);
  // Leaving daylight time sends 011 with 0 and clears the simulator's flag.
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  confere({"011(\"0\\\")=0"});
  EXPECT_EQ(impressora().horario_verao, 0);
}

TEST_F(Ncr, FabricacaoEConfiguracao) {
  pronto();
  ASSERT_EQ(ECFIF_le_fabricacao(), 0);
  const uint8_t *f = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  EXPECT_EQ(f[6], 0x00);
  EXPECT_EQ(f[7], 0x10) << "CRZ 10";
  EXPECT_EQ(f[12], 0x21);
  EXPECT_EQ(f[13], 0x90) << "2200 less the CRZ";
  EXPECT_EQ(f[16], 0x22);
  uint8_t cfg[ECFIF_TAM_CFG];
  ASSERT_EQ(ECFIF_le_configuracao(cfg), 0);
  EXPECT_EQ(cfg[0], 0x01);
  EXPECT_EQ(cfg[1], 0x01);
  EXPECT_EQ(cfg[4], 141) << "the version record from byte 2";
  EXPECT_EQ(cfg[26 + 16], 0x22) << "the manufacturing record from byte 26";
  EXPECT_EQ(cfg[44], 1);
  EXPECT_EQ(cfg[45], 0x18);
  EXPECT_EQ(cfg[46], ECFIF_ESTADO_DIA_FECHADO);
  EXPECT_EQ(cfg[52], 0x33) << "COO 001233";
  EXPECT_STREQ(reinterpret_cast<char *>(cfg + 53), "NCR                 ");
  EXPECT_STREQ(reinterpret_cast<char *>(cfg + 74), "ECF-IF 7167         ");
}

TEST_F(Ncr, ConfiguracaoQueFalhaDeixaOPadrao) {
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  falha("189", 0x0101, 3);
  // The configuration read fails with 39 after three failures of 189, but bytes 6 to 8 still get
  // their defaults.
  EXPECT_EQ(ECFIF_pega_configuracao(), 39);
  EXPECT_EQ(ECFIF_cfg[6], 1);
  EXPECT_EQ(ECFIF_cfg[7], 1);
  EXPECT_EQ(ECFIF_cfg[8], '-');
}

TEST_F(Ncr, Sensores) {
  pronto();
  impressora().gaveta = 1;
  impressora().tampa_aberta = 1;
  ASSERT_EQ(ECFIF_le_sensores(), 0);
  // The drawer and the lid are set in the simulator, and the record is compared as five bytes.
  const uint8_t esperado[5] = {1, 1, 1, 0, 0};
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, 5), 0);
  ASSERT_EQ(ECFIF_tratou_argumento("ECFNCR_GAVETA_FECHADA"), 1);
  ASSERT_EQ(ECFIF_le_selec_sensores(2), 0);
  EXPECT_EQ(ECFIF_retornado[0], 0) << "the drawer sensor inverted";
  // Selection 2 sends only its own command, and with the option the drawer bit comes back
  // inverted.
  EXPECT_EQ(chamadas("066"), 1) << "only the commands of the selection";
}

// A bar-code row: type, code, expected result, whether 200 is sent, and whether the code ends up
// as report text.
struct CasoCodBarras {
  int tipo;
  const char *codigo;
  int resultado;
  bool enviado;       // command 200 sent
  bool como_texto;    // printed as a report line after all
};

class CodBarras : public Ncr, public ::testing::WithParamInterface<CasoCodBarras> {};

TEST_P(CodBarras, TamanhoTipoEImpressao) {
  const CasoCodBarras &c = GetParam();
  dia_aberto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  limpa();
  EXPECT_EQ(ECFIF_imprime_codbarras(c.tipo, c.codigo, "TEXTO"), c.resultado);
  EXPECT_EQ(chamadas("200"), c.enviado ? 1 : 0);
  EXPECT_EQ(std::string(NCRLOCAL_d.linhas).find(c.codigo) != std::string::npos, c.como_texto);
}

// Type 2 needs 12 digits, so 11 digits are refused with 2. Type 4 with letters is printed as a
// line. Type 1 with 9 digits and type 6 with a letter are refused. Type 9 answers 0 without
// printing anything.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CodBarras,
    ::testing::Values(CasoCodBarras{2, "78912345678", 2, false, false}, CasoCodBarras{2, "789123456789", 0, true, false},
                      CasoCodBarras{4, "ABC", 0, false, true}, CasoCodBarras{1, "123456789", 2, false, false},
                      CasoCodBarras{6, "12A", 2, false, false}, CasoCodBarras{9, "1", 0, false, false}));

TEST_F(Ncr, CodBarrasProibido) {
  ASSERT_EQ(ECFIF_tratou_argumento("ECFNCR_PROIBE_CODBARX"), 1);
  // The key is matched whole, so a longer key does not switch the ban on.
  EXPECT_EQ(ECFIF_permite_imprimir_codbarras(), 0) << "a key with one letter more forbids nothing";
  ASSERT_EQ(ECFIF_tratou_argumento("ECFNCR_PROIBE_CODBAR"), 1);
  EXPECT_EQ(ECFIF_permite_imprimir_codbarras(), 15);
  // Under the ban, printing answers 0 and sends nothing.
  EXPECT_EQ(ECFIF_imprime_codbarras(2, "789123456789", nullptr), 0);
  EXPECT_EQ(chamadas("NCREcfSend"), 0);
}

TEST_F(Ncr, EspacejaECorta) {
  dia_aberto();
  EXPECT_EQ(ECFIF_espaceja(0), 0);
  // Outside a report, spacing sends 208 with 1 and then 0.
  confere({"208(\"1\\\")=0", "208(\"0\\\")=0"});
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("A"), 0);
  limpa();
  EXPECT_EQ(ECFIF_espaceja(0), 0);
  // Inside a report, one more '|' is added to the pending "A|" and flushed with 204 before 208
  // "0".
  confere({"204(\"A||\\\")=0", "208(\"0\\\")=0"});
}

TEST_F(Ncr, AutenticacaoEsperaODocumento) {
  pronto();
  impressora().polls_ate_documento = 2;
  impressora().polls_ate_retirada = 2;
  EXPECT_EQ(ECFIF_autenticacao("V[A]LOR!X"), 0);
  // The brackets and the '!' are stripped ("V[A]LOR!X" becomes "VALORX"), then the text is padded
  // to 56 characters.
  confere({"213(\"VALORX" + std::string(50, ' ') + "\\5\\\")=0"});
  EXPECT_THAT(avisos(), Contains("2"));
  EXPECT_THAT(avisos(), Contains("1"));
  // While waiting for the document the notices go through "2" and "1", and they end with "0".
  EXPECT_EQ(avisos().back(), "0");
}

TEST_F(Ncr, EstacaoSoNosModelosQueATem) {
  sim().modelo("7197");
  pronto();
  EXPECT_EQ(ECFIF_autenticacao("X"), 0);
  EXPECT_EQ(ECFCHQ_imprime_cheque("A", "B", "C", "1", "100", nullptr, nullptr, nullptr), 0);
  // Model 7197 has no document station, so both calls answer 0 without sending anything.
  EXPECT_EQ(chamadas("NCREcfSend"), 0);
}

TEST_F(Ncr, Cmc7) {
  pronto();
  impressora().polls_ate_documento = 1;
  impressora().polls_ate_retirada = 1;
  char buffer[64];
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_EQ(ECFIF_le_cmc7(buffer, 48), 0);
  // A 48-byte buffer is too small for the line, so it is left as filled.
  EXPECT_EQ(buffer[0], 'x') << "a 48-byte buffer is left untouched";
  impressora().polls_ate_documento = 1;
  impressora().polls_ate_retirada = 1;
  ASSERT_EQ(ECFIF_le_cmc7(buffer, 64), 0);
  EXPECT_STREQ(buffer, "<<23712345<0180001234>123456789012:");
}

TEST_F(Ncr, ChequePeloLayoutDoBanco) {
  pronto();
  FILE *f = std::fopen("NCRBANCO.CFG", "w");
  ASSERT_NE(f, nullptr);
  // The line "ab" is too short to be used. Bank "1" is zero-padded to "001" to find its line.
  std::fputs("ab\n237LAYOUT237\n001LAYOUT001\n", f);
  std::fclose(f);
  impressora().polls_ate_documento = 1;
  impressora().polls_ate_retirada = 1;
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "101226", "1", "0012345", "M1", "M2", "M3"), 0);
  // The value "0012345" becomes 00000123,45, the payee is padded to 40 characters and the city to
  // 20.
  confere({"232(\"00000123,45\\FULANO" + std::string(34, ' ') + "\\SAO PAULO" + std::string(11, ' ') +
           "\\101226\\001LAYOUT001\\5\\\")=0"});
  EXPECT_EQ(std::memcmp(ECFIF_retornado, "\0\0\0", 3), 0);
  // A bank without a line takes the built-in layout of bank 001.
  impressora().polls_ate_documento = 1;
  impressora().polls_ate_retirada = 1;
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "101226", "341", "100", nullptr, nullptr, nullptr), 0);
  EXPECT_THAT(diario(), HasSubstr("\\001~?"));
}

// Two days in a row, each reduced with its own CRZ: once the printer's clock reaches the next day, the reduced day
// refuses nothing of it.
TEST_F(Ncr, DoisDiasSeguidos) {
  pronto();
  dois_dias_seguidos(impressora());
}

}  // namespace
}  // namespace ncrtest
