// A day on the simulated Daruma printer (FS700 H): the sale receipt with its items, payments kept for linked
// receipts and closing; a failed closing run again by the next command; non-fiscal receipts; linked receipts and
// the management report with their buffered lines; the Z reduction with its clock adjustment, its polls and the
// deferred summer time; the reduction's record.
#include "darumaser_teste.h"
#include "pvvalue.h"

namespace darumasertest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Dia : public Daruma {
 protected:
  int doc() { return com_estado([](simecf::Estado &e) { return e.ecf.documento; }); }
  void venda_com_cartao() {
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFDARUMA_registra_item("123", "ARROZ", "1000", "KG", "1299", "01"), 0);
    ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1299", "", ""), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
  }
};

TEST_F(Dia, SellsAReceipt) {
  pronto();
  ECFIF_identifica_consumidor(1, "12345678909");
  ECFIF_identifica_consumidor(2, "FULANO");
  ECFIF_descritivo(0, "LINHA EXTRA");
  ECFIF_publicit(0, "VOLTE SEMPRE");
  ECFIF_publicit(1, "!GRANDE");
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(argumentos(diario(), "F200"), "12345678909         \xFF" "FULANO" + std::string(24, ' ') + "\xFF\xFF");
  EXPECT_EQ(bloco()[kDiaAberto], 2);
  EXPECT_EQ(bloco()[kConsumidor], 0) << "the consumer's fields are cleared";
  ASSERT_EQ(ECFDARUMA_registra_item("123", "ARROZ", "1000", "KG", "001299", "01"), 0);
  const std::string item = argumentos(diario(), "F201");
  EXPECT_EQ(item.substr(0, 48), "01" "0001000" "00001299" "1" "00000000000" "00" "00000000000123" "KG ");
  // The description padded to 29, then the descriptive line padded the same way.
  EXPECT_EQ(item.substr(48), "ARROZ" + std::string(24, ' ') + "LINHA EXTRA" + std::string(37, ' ') + "\xFF");
  EXPECT_EQ(bloco()[kDescritivas], 0) << "the descriptive lines are cleared";
  ASSERT_EQ(ECFDARUMA_registra_item("7", std::string(30, 'D').c_str(), "2000", "K-G", "500", "02"), 0);
  const std::string item2 = argumentos(diario(), "F201");
  EXPECT_EQ(item2.substr(45, 3), "UND");
  EXPECT_EQ(item2.size(), 48u + 77u + 1u) << "30 characters padded to 29 plus a line of 48";
  ASSERT_EQ(ECFIF_desc_item_pos(-1, "100"), 0);
  EXPECT_EQ(argumentos(diario(), "F202"), "0021" "00000000100");
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "0000", "", ""), 0) << "a zero payment sends nothing";
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", "TROCO", ""), 0);
  EXPECT_EQ(argumentos(diario(), "F209").substr(0, 14), "01" "000000001000");
  EXPECT_EQ(bloco()[kQtdGuardados], 0) << "cash is not kept";
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1199", "", ""), 0);
  EXPECT_EQ(bloco()[kQtdGuardados], 1);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(bloco() + kGuardados + 4)), "001234");
  EXPECT_EQ(std::string(reinterpret_cast<char *>(bloco() + kGuardados + 11)), "000000001199");
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(argumentos(diario(), "F210"), "0VOLTE SEMPRE\n\x0EGRANDE\n\xFF");
  EXPECT_EQ(doc(), SIMECF_DOC_NENHUM);
  EXPECT_EQ(bloco()[kPublicidade], 0);
}

TEST_F(Dia, KeepsThirtyPaymentsAtMost) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFDARUMA_registra_item("1", "X", "1000", "UN", "100000", "01"), 0);
  for (int i = 1; i <= 31; ++i) ASSERT_EQ(ECFIF_forma_de_pagamento(2, std::to_string(i).c_str(), "", ""), 0) << i;
  EXPECT_EQ(bloco()[kQtdGuardados], 30);
  // The first was dropped: the oldest kept is the second.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(bloco() + kGuardados + 11)), "000000000002");
  EXPECT_EQ(std::string(reinterpret_cast<char *>(bloco() + kGuardados + 29 * 24 + 11)), "000000000031");
}

TEST_F(Dia, RunsAFailedClosingAtTheNextCommand) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFDARUMA_registra_item("1", "X", "1000", "UN", "100", "01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", "", ""), 0);
  falha(TipoFalha::erro, "F210", 17);
  EXPECT_EQ(ECFIF_fim_venda(), 1);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_leitura_x(), 0) << "the closing ran instead";
  EXPECT_TRUE(tem(diario(), "F210"));
  EXPECT_FALSE(tem(diario(), "F235"));
  EXPECT_EQ(doc(), SIMECF_DOC_NENHUM);
  // A closing refused while the printer shows no document counts as done.
  falha(TipoFalha::erro, "F210", 17);
  EXPECT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("fim_venda()=1, tratado como OK."));
}

TEST_F(Dia, OpensNonFiscalReceipts) {
  pronto();
  ASSERT_EQ(ECFIF_inicia_cnf(2), 0);
  EXPECT_EQ(bloco()[kCnfAberto], 1);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", "", ""), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(bloco()[kCnfAberto], 0);
  for (const std::string &d : diario()) EXPECT_EQ(d[0], 'R') << "receipts 0 to 2 send nothing: " << d;
  ASSERT_EQ(ECFIF_inicia_cnf(5), 0);
  EXPECT_EQ(doc(), SIMECF_DOC_CNF);
  ASSERT_EQ(ECFDARUMA_registra_em_cnf(5, "1250"), 0);
  EXPECT_EQ(argumentos(diario(), "F220"), "05" "00000001250" "1" "00000000000");
  ASSERT_EQ(ECFDARUMA_registra_em_cnf(1, "0"), 0) << "a zero value sends nothing";
  ASSERT_EQ(ECFIF_imprime_total(""), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1250", "", ""), 0);
  EXPECT_TRUE(tem(diario(), "F225"));
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(doc(), SIMECF_DOC_NENHUM);
  // The withdrawal.
  ASSERT_EQ(ECFIF_inicia_cnf(5), 0);
  ASSERT_EQ(ECFDARUMA_registra_em_cnf(1, "500"), 0);
  EXPECT_EQ(argumentos(diario(), "F227"), "00000000500\xFF");
}

TEST_F(Dia, PrintsLinkedReceiptsAndTheReport) {
  pronto();
  venda_com_cartao();
  ASSERT_EQ(bloco()[kQtdGuardados], 1);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(argumentos(diario(), "F212").substr(0, 22), "0201" "001234" "000000001299");
  EXPECT_EQ(doc(), SIMECF_DOC_VINCULADO);
  EXPECT_EQ(bloco()[kQtdGuardados], 0);
  ASSERT_EQ(ECFIF_imprime_linha("PRIMEIRA"), 0);
  ASSERT_EQ(ECFIF_imprime_linha(std::string(60, 'L').c_str()), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(bloco() + kLinhas)),
            "\x14PRIMEIRA\n\x14" + std::string(48, 'L') + "\n");
  EXPECT_FALSE(tem(diario(), "F213")) << "buffered, not sent";
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_TRUE(tem(diario(), "F213"));
  EXPECT_EQ(doc(), SIMECF_DOC_NENHUM);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "none left";
  // The report: the configured number, lines, a feed with its cut, the closing.
  { std::ofstream("ZRELATG.TMP") << "02\n"; }
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_EQ(argumentos(diario(), "F230"), "02");
  ASSERT_EQ(ECFIF_imprime_expandido("TITULO"), 0);
  ASSERT_EQ(ECFIF_espaceja(0), 0);
  EXPECT_TRUE(tem(diario(), "F231"));
  EXPECT_EQ(argumentos(diario(), "N202"), "1");
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(doc(), SIMECF_DOC_NENHUM);
  // Outside a linked receipt or report the feed does nothing.
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_espaceja(3), 0);
  EXPECT_FALSE(tem(diario(), "F231"));
  // A number the printer refuses falls back to the default report.
  { std::ofstream("ZRELATG.TMP") << "9\n"; }
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_EQ(argumentos(diario(), "F230"), "01");
}

// Lines that cannot be printed at a closing stay buffered and the closing fails, to be run again.
TEST_F(Dia, KeepsTheLinesWhenTheirPrintingFails) {
  pronto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("NAO SE PERDE"), 0);
  falha(TipoFalha::erro, "F231", 17);
  EXPECT_EQ(ECFIF_fim_relat(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(bloco() + kLinhas)), "\x14NAO SE PERDE\n");
  EXPECT_EQ(doc(), SIMECF_DOC_RELATORIO);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(doc(), SIMECF_DOC_NENHUM);
  EXPECT_EQ(bloco()[kLinhas], 0);
  const std::string fita = com_estado([](simecf::Estado &e) {
    std::string t = e.ecf.impresso;
    for (const simecf::Documento &d : e.fita) t += d.texto;
    return t;
  });
  EXPECT_NE(fita.find("NAO SE PERDE"), std::string::npos);
}

TEST_F(Dia, ReducesTheDayAndReadsTheReduction) {
  pronto();
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(ECFIF_pode_reduzir(), 1);
  venda_com_cartao();
  ASSERT_EQ(ECFIF_entra_verao(), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  // The printer's own time, then the polls of the status after 16 s, then the noted summer time.
  const std::vector<std::string> d = diario();
  EXPECT_EQ(argumentos(d, "F234").substr(0, 6), "101226");
  EXPECT_EQ(argumentos(d, "C200"), "1");
  EXPECT_EQ(bloco()[kDiaAberto], 0);
  EXPECT_EQ(bloco()[kQtdGuardados], 0);
  EXPECT_EQ(bloco()[kVeraoPendente], 0);
  EXPECT_EQ(ECFIF_pode_reduzir(), 0);
  BIN8 rz[ECFIF_RZ_SLOTS] = {};
  ASSERT_EQ(ECFIF_le_rz(rz, 0), 0);
  char t[32];
  EXPECT_STREQ(_8toa(t, rz[ECFIF_RZ_CRZ]), "11");
  EXPECT_STREQ(_8toa(t, rz[ECFIF_RZ_DATA]), "10122026");
  EXPECT_STREQ(_8toa(t, rz[ECFIF_RZ_GT]), "1299");
  EXPECT_STREQ(_8toa(t, rz[19]), "1236") << "the COO-of-day file, written before the reduction";
  EXPECT_STREQ(_8toa(t, rz[40]), "1299") << "the first ICMS rate's total";
  EXPECT_STREQ(_8toa(t, rz[60]), "1800");
  EXPECT_STREQ(_8toa(t, rz[100]), "500") << "the ISS rate";
}

// With ACERTA_RELOGIO the printer's clock moves towards the computer's by at most 293 s: the reduction takes the
// time sent as the printer's clock, so the printer's lag shrinks by that much.
TEST_F(Dia, AdjustsTheClockAtTheReduction) {
  ECFIF_tratou_argumento("ECFDARUMA_ACERTA_RELOGIO");
  pronto();
  struct Caso {
    int atraso, movido;
  } casos[] = {{600, 293}, {30, 0}};
  for (const Caso &c : casos) {
    sim().reinicia();
    com_estado([&c](simecf::Estado &e) { return e.deslocamento = -c.atraso; });
    sim().limpa_registros();
    ASSERT_EQ(ECFIF_reducao_z(), 0) << c.atraso;
    ASSERT_TRUE(tem(diario(), "F234"));
    const int64_t depois = com_estado([](simecf::Estado &e) { return e.deslocamento; });
    EXPECT_GE(depois + c.atraso, c.movido - 3) << c.atraso << ": the clocks read a moment apart";
    EXPECT_LE(depois + c.atraso, c.movido) << c.atraso;
  }
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("Diferenca:    60"));
}

TEST_F(Dia, RegistersItemsByTheFirmwareGate) {
  ECFIF_tratou_argumento("ECFDARUMA_MULTIPLIC=3");
  com_estado([](simecf::Estado &e) { return std::snprintf(e.ecf.modelo, sizeof e.ecf.modelo, "MACH 2"); });
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFDARUMA_registra_item("1", "X", "1000", "UN", "100", "01"), 0);
  EXPECT_TRUE(tem(diario(), "F207"));
  EXPECT_EQ(argumentos(diario(), "F207").substr(45, 4), "UN A");
}

TEST_F(Dia, RegistersItemsWithoutRoundingBelowTheGate) {
  ECFIF_tratou_argumento("ECFDARUMA_MULTIPLIC=3");
  com_estado([](simecf::Estado &e) {
    std::snprintf(e.ecf.modelo, sizeof e.ecf.modelo, "FS600");
    std::snprintf(e.ecf.firmware, sizeof e.ecf.firmware, "010400");
    return 0;
  });
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFDARUMA_registra_item("1", "X", "1000", "UN", "100", "01"), 0);
  EXPECT_EQ(argumentos(diario(), "F201").substr(45, 4), "UN X");
}

}  // namespace
}  // namespace darumasertest
