// The command layer on the native printer: the configuration record of each firmware generation, a whole fiscal
// day with its paper, the clock correction, the long command strings, bar codes and free-position text.
#include "nativo_teste.h"
#include "tests/dia_nativo.h"

namespace nativotest {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Each case sets the simulated printer to one firmware and reads the configuration into a buffer
// filled with 0xEE, so bytes the read never writes stay visible. The case then checks the exact
// commands sent and the bytes that vary with the firmware. Only the 0x0120 case sends the extra
// "`" command and has the loose-sheet flags set.
TEST_F(Nativo, ReadsTheConfigurationAtTheAddressesOfEachFirmware) {
  // ajustes_folha sets both folha_solta and ajustes_folha on the printer. comandos is the full
  // expected order of commands. oito_bits is the expected low bit of ECFIF_usando_8_bits after the
  // read, which is set only for 0x0350 and 0x0400.
  struct Caso {
    int firmware;
    bool ajustes_folha;
    std::vector<std::string> comandos;
    bool oito_bits;
  } casos[] = {
      {0x0120, true,
       {"0", "`0000000000001", "Q", "P000102", "P057902", "P023302", "P057102", "P057302", "P057502", "P057702",
        "P022007"},
       false},
      {0x0200, false, {"0", "Q", "P000102", "P095207", "P204920", "P206920"}, false},
      {0x0300, false, {"0", "Q", "P000102", "P117207", "P223620", "P225620"}, false},
      {0x0350, false, {"0", "Q", "P000102", "P117207", "P233620", "P235620"}, true},
      {0x0400, false, {"0", "Q", "P000102", "P117607", "P238820", "P240820", "P117204"}, true},
  };
  for (const Caso &c : casos) {
    com_impressora([&c](simnativa::Impressora &i) {
      i.config.firmware = c.firmware;
      i.config.folha_solta = c.ajustes_folha;
      i.config.ajustes_folha = c.ajustes_folha;
    });
    // Reset so the check below sees what this read sets, not a value left by the previous case.
    ECFIF_usando_8_bits = 0;
    // Cleared so comandos() holds only this read's traffic.
    sim().limpa_registros();
    uint8_t cfg[ECFIF_TAM_CFG];
    std::memset(cfg, 0xEE, sizeof cfg);
    ASSERT_EQ(ECFIF_le_configuracao(cfg), 0) << std::hex << c.firmware;
    EXPECT_THAT(comandos(), ElementsAreArray(c.comandos)) << std::hex << c.firmware;
    // The firmware is stored twice: low byte first in bytes 0 and 1, high byte first in bytes 2
    // and 3. For 0x0350 that gives cfg[0]=0x50, cfg[1]=0x03, cfg[2]=0x03, cfg[3]=0x50.
    EXPECT_EQ(cfg[0] | cfg[1] << 8, c.firmware);
    EXPECT_EQ(cfg[2] * 256 + cfg[3], c.firmware);
    // Only the low bit is compared, so other bits the read may set in the flag do not matter.
    EXPECT_EQ(ECFIF_usando_8_bits & 1, c.oito_bits ? 1 : 0) << std::hex << c.firmware;
    // Bytes 22 and 23 are the version answer's unless older firmware fixes them.
    if (c.firmware < 0x0300) {
      // Of the cases, only 0x0120 and 0x0200 fall below 0x0300.
      EXPECT_EQ(cfg[22], 10);
    }
    // Only the 0x0200 case falls in this range, so 0x0120 leaves byte 23 unchecked.
    if (c.firmware >= 0x0150 && c.firmware < 0x0300) {
      EXPECT_EQ(cfg[23], 4);
    }
    // Byte 95 is 1 for 0x0400 alone.
    EXPECT_EQ(cfg[95], c.firmware >= 0x0400 ? 1 : 0);
    if (c.firmware >= 0x0150) {
      // Bytes from 53 on are read as a C string, so a zero must end it. Every case except 0x0120
      // checks it.
      EXPECT_EQ(std::string(reinterpret_cast<char *>(cfg + 53)).substr(0, 7), "MORVATH") << std::hex << c.firmware;
      EXPECT_EQ(cfg[73], 0);
      EXPECT_EQ(cfg[94], 0);
    }
    // True only for the 0x0120 case, whose sheet values are fixed in the record.
    if (c.ajustes_folha) {
      EXPECT_EQ(cfg[20], 30) << "the sheet's lines";
      EXPECT_EQ(cfg[21], 80) << "and columns";
      EXPECT_EQ(cfg[6], 9);
    }
  }
}

// The first call reads the configuration. The second, after the records are cleared, must send
// nothing because the record is kept. Zeroing ECFIF_cfg makes the third call read again, as its
// result 9 from the failed "Q" shows, and the defaults are left in the record.
TEST_F(Nativo, KeepsTheConfigurationOnceReadAndFallsBackToDefaults) {
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_TRUE(enviados().empty());
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  // The printer answers "Q" with error 9, and ECFIF_pega_configuracao passes that code on as its
  // own result.
  falha(simecf::TipoFalha::erro, "Q", 9);
  EXPECT_EQ(ECFIF_pega_configuracao(), 9);
  EXPECT_EQ(ECFIF_cfg[2], 0);
  EXPECT_EQ(ECFIF_cfg[5], 45);
  EXPECT_EQ(ECFIF_cfg[6], 6);
  EXPECT_EQ(ECFIF_cfg[7], 1);
  EXPECT_EQ(ECFIF_cfg[8], 45);
}

// The helper runs the whole day and the paper is compared line by line. The checks below only ask
// that these commands appear somewhere among those sent, in any order.
TEST_F(Nativo, WorksAFiscalDayOnThePrinter) {
  ASSERT_NO_FATAL_FAILURE(dianativo::trabalha_o_dia());
  dianativo::confere_papel(papel());
  const std::vector<std::string> c = comandos();
  // The discount's line fills the printer's 58 columns; the QR code travels in pieces of 55 characters.
  EXPECT_THAT(c, ::testing::Contains("x0001" + dianativo::linha("  Desconto no item 2", "T18.00%   2,00 T ")));
  EXPECT_THAT(c, ::testing::Contains("w027891234567895"));
  EXPECT_THAT(c, ::testing::Contains(::testing::StartsWith("y0055")));
  EXPECT_THAT(c, ::testing::Contains("y9999"));
  // The simulator must have logged no protocol errors over the whole day.
  EXPECT_THAT(sim().erros(), ::testing::IsEmpty());
}

// The printer ahead of the host's clock by some seconds: how far the correction sets it back.
TEST_F(Nativo, CorrectsThePrintersClockByAtMost293Seconds) {
  // adiantado is how many seconds the printer runs ahead, and a negative value means behind.
  // corrige says whether a 'c' command must be the last one sent. depois is the offset left
  // afterwards.
  struct Caso {
    long adiantado;
    bool corrige;
    long depois;
  } casos[] = {{180, true, 0}, {600, true, 600 - 293}, {50, false, 50}, {-180, true, 0}};
  for (const Caso &c : casos) {
    com_impressora([&c](simnativa::Impressora &i) { i.deslocamento = c.adiantado; });
    sim().limpa_registros();
    EXPECT_EQ(ECFIF_corrige_relogio(), 0) << c.adiantado;
    const std::vector<std::string> e = comandos();
    // A correction is recognised by the last command starting with 'c'. With 50 seconds ahead no
    // such command is sent.
    EXPECT_EQ(!e.empty() && e.back()[0] == 'c', c.corrige) << c.adiantado;
    // com_impressora hands back the lambda's result, so the offset is read under the simulator's
    // access.
    const long depois = com_impressora([](simnativa::Impressora &i) { return i.deslocamento; });
    // A second or two may pass on the faked clock while the commands travel.
    EXPECT_NEAR(depois, c.depois, 2) << c.adiantado;
  }
  // The command carries day, month, century, year, hour, minute and second in hexadecimal digits.
  com_impressora([](simnativa::Impressora &i) { i.deslocamento = 180; });
  // With the printer 180 seconds ahead, this call is the one that sends the correction whose text
  // is checked next.
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_corrige_relogio(), 0);
  // Only the last three digits are left free, because the faked clock may move on while the
  // commands travel.
  EXPECT_THAT(comandos().back(), ::testing::MatchesRegex("c10122026093[0-9][0-9][0-9]"));
}

// The 120 characters go in pieces of at most 55, each prefixed by its offset: 0 and 55 carry 55
// characters each, and 110 carries the last 10. The fixed "y0000" and "y0005" frames come before
// the pieces, and "y0005" comes after them as well.
TEST_F(Nativo, SendsLongCommandStringsInPiecesAtTheirOffsets) {
  const std::string texto(120, 'q');
  sim().limpa_registros();
  ECFIF_cmd_string(5, texto.c_str());
  EXPECT_THAT(comandos(), ElementsAreArray({std::string("y0000"), std::string("y0005"), "y0000" + texto.substr(0, 55),
                                            "y0055" + texto.substr(55, 55), "y0110" + texto.substr(110),
                                            std::string("y0005")}));
}

// Leading blanks move the start position: "  AB   CD " at 10 is sent at 12 as "AB   CD", with
// inner blanks kept and the trailing blank dropped. Text that is all blanks, at 200, sends
// nothing. Fifty characters at 80 are split into 46 at 80 and 4 at 80+46=126.
TEST_F(Nativo, PlacesFreeTextOnTheLooseSheetSkippingBlanks) {
  com_impressora([](simnativa::Impressora &i) { i.config.folha_solta = true; });
  ASSERT_EQ(ECFIF_texto_avulso(10, "  AB   CD "), 0);
  ASSERT_EQ(ECFIF_texto_avulso(200, "     "), 0);
  ASSERT_EQ(ECFIF_texto_avulso(80, std::string(50, 'x').c_str()), 0);
  EXPECT_THAT(comandos(), ElementsAreArray({std::string("a0012AB   CD"), "a0080" + std::string(46, 'x'),
                                            "a0126" + std::string(4, 'x')}));
  // Printing the sheet returns no answer data.
  ASSERT_EQ(ECFIF_imprime_avulso(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 0);
  // The printer keeps each printed sheet in cheques. Exactly one comes out, with 12 spaces before
  // "AB   CD", and the two pieces of x's joined on one line of 50.
  const std::vector<std::string> folhas = com_impressora([](simnativa::Impressora &i) { return i.cheques; });
  ASSERT_EQ(folhas.size(), 1u);
  EXPECT_EQ(folhas[0], "            AB   CD\n" + std::string(50, 'x') + "\n");
}

// Every entry that sends a command reaches a printer that knows the command: whatever the state makes of it, none
// comes back as unknown (15).
TEST_F(Nativo, ThePrinterKnowsEveryCommandTheLayerSends) {
  // Both options are turned on so the loose-sheet and CMC7 entries meet a printer that accepts
  // them.
  com_impressora([](simnativa::Impressora &i) {
    i.config.folha_solta = true;
    i.config.cmc7 = true;
  });
  // The configuration is read first so entries that depend on it find it in ECFIF_cfg.
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  // The buffers outlive the table and are captured by the le_cmc7 and le_cnf cases, which write
  // into them.
  char texto[80];
  uint8_t registro[20];
  struct Caso {
    const char *nome;
    std::function<int()> chama;
  } casos[] = {
      {"versao", [] { return ECFIF_versao(); }},
      {"abre_com_relat", [] { return ECFIF_abre_com_relat(); }},
      {"leitura_x_com_relat", [] { return ECFIF_leitura_x_com_relat(); }},
      {"abre_relatorio", [] { return ECFIF_abre_relatorio(); }},
      {"fim_relat", [] { return ECFIF_fim_relat(); }},
      {"verifica", [] { return ECFIF_verifica(); }},
      {"cabecalho", [] { return ECFIF_cabecalho(); }},
      {"inicio_nao_icms", [] { return ECFIF_inicio_nao_icms(); }},
      {"final_nao_icms", [] { return ECFIF_final_nao_icms(); }},
      {"cnf_vinculado", [] { return ECFIF_cnf_vinculado(); }},
      {"fim_cnf_vinc", [] { return ECFIF_fim_cnf_vinc(); }},
      {"inic_venda_txt", [] { return ECFIF_inic_venda_txt(""); }},
      {"descritivo", [] { return ECFIF_descritivo(0, "ARROZ"); }},
      {"registra", [] { return ECFIF_registra(dianativo::linha("0000CAFE", "1,00 F#").c_str()); }},
      {"desconta", [] { return ECFIF_desconta(dianativo::linha("DESCONTO", "0,10 F ").c_str()); }},
      {"cancela", [] { return ECFIF_cancela("0001"); }},
      {"canc_item", [] { return ECFIF_canc_item(0, dianativo::linha("CANCELAMENTO", "1,00 F ").c_str()); }},
      {"canc_desconto", [] { return ECFIF_canc_desconto("0001"); }},
      {"pode_desc_item", [] { return ECFIF_pode_desc_item(); }},
      {"desc_subtot", [] { return ECFIF_desc_subtot(dianativo::linha("DESCONTO", "0,10   ").c_str()); }},
      {"guarda_subtotal", [] { return ECFIF_guarda_subtotal(""); }},
      {"consiste_linha", [] { return ECFIF_consiste_linha("LINHA"); }},
      {"publicit", [] { return ECFIF_publicit(0, "VOLTE SEMPRE"); }},
      {"imprime_total", [] { return ECFIF_imprime_total(""); }},
      {"pagamento", [] { return ECFIF_pagamento(dianativo::linha("01 DINHEIRO", "10,00   ").c_str()); }},
      {"troco", [] { return ECFIF_troco(""); }},
      {"fim_venda", [] { return ECFIF_fim_venda(); }},
      {"pode_canc_anterior", [] { return ECFIF_pode_canc_anterior(); }},
      {"canc_anterior", [] { return ECFIF_canc_anterior(); }},
      {"inicio_venda", [] { return ECFIF_inicio_venda(); }},
      {"canc_cupom", [] { return ECFIF_canc_cupom(); }},
      {"imprime_linha", [] { return ECFIF_imprime_linha("LINHA"); }},
      {"imprime_expandido", [] { return ECFIF_imprime_expandido("LINHA"); }},
      {"mf_le_por_data", [] { return ECFIF_mf_le_por_data("101226101226"); }},
      {"mf_le_por_reducoes", [] { return ECFIF_mf_le_por_reducoes("00010001"); }},
      {"mf_estat", [] { return ECFIF_mf_estat(); }},
      {"mf_dia_livre", [] { return ECFIF_mf_dia_livre(); }},
      {"le_fabricacao", [] { return ECFIF_le_fabricacao(); }},
      {"le_sensores", [] { return ECFIF_le_sensores(); }},
      {"espaceja", [] { return ECFIF_espaceja(2); }},
      {"linha_marcacao", [] { return ECFIF_linha_marcacao(1); }},
      {"entra_verao", [] { return ECFIF_entra_verao(); }},
      {"sai_verao", [] { return ECFIF_sai_verao(); }},
      {"configura_avulso", [] { return ECFIF_configura_avulso(0, 713, 1696, 32); }},
      {"texto_avulso", [] { return ECFIF_texto_avulso(0, "TEXTO"); }},
      {"imprime_avulso", [] { return ECFIF_imprime_avulso(); }},
      {"autenticacao", [] { return ECFIF_autenticacao("AUTENTICADO"); }},
      {"le_cmc7", [&texto] { return ECFIF_le_cmc7(texto, 30); }},
      {"le_cnf", [&registro] { return ECFIF_le_cnf(1, registro); }},
      {"suporta_cmd_string", [] { return ECFIF_suporta_cmd_string(5); }},
      {"abre", [] { return ECFIF_abre(); }},
      {"leitura_x", [] { return ECFIF_leitura_x(); }},
      {"rz_sem_esperar", [] { return ECFIF_rz_sem_esperar(); }},
      {"reducao_z_com_relat", [] { return ECFIF_reducao_z_com_relat(); }},
  };
  // The cases run in order against one printer, so each meets the state the earlier ones left. The
  // check asks only that the command be known and that at least one frame went out, not that the
  // command succeeded.
  for (Caso &c : casos) {
    sim().limpa_registros();
    EXPECT_NE(c.chama(), 15) << c.nome;
    EXPECT_FALSE(enviados().empty()) << c.nome;
  }
}

// The paper state is set in the simulator, and the sensors answer must carry 1 in byte 1 for paper
// end and 0 for paper present.
TEST_F(Nativo, ReportsPaperOutInTheSensors) {
  struct Caso {
    int papel;
    char byte1;
  } casos[] = {{SIMECF_PAPEL_FIM, 1}, {SIMECF_PAPEL_OK, 0}};
  for (const Caso &c : casos) {
    {
      // The lock covers only the change of state and is released before the driver talks to the
      // printer.
      auto trava = sim().trava();
      sim().estado().ecf.papel = c.papel;
    }
    ASSERT_EQ(ECFIF_le_sensores(), 0);
    // Checked first so reading byte 1 of the answer stays within the bytes returned.
    ASSERT_GE(ECFIF_tam_retorno, 2);
    EXPECT_EQ(ECFIF_retornado[1], c.byte1) << c.papel;
  }
}

}  // namespace
}  // namespace nativotest
