// The documents of the day on the simulated printer: the version and model, the day's opening, a sale receipt
// with its fields as the printer takes them, payments remembered for linked documents, the closing lines and
// identifications at the closing, non-fiscal and linked documents, a management report past its pending lines,
// cancellations and the state that decides when a failure means the step was done.
#include <gmock/gmock.h>

#include "ncrprot_teste.h"

using ::testing::HasSubstr;

namespace ncrtest {
namespace {

// Gives read access to remembered payment i in the persistent block, for checks on its COO and
// value; the index field goes through forma() instead.
const NCRLOCAL_PAGAMENTO &pagamento(int i) { return NCRLOCAL_d.comum.pagamentos[i]; }
// The payment's index (unaligned in the packed block).
uint32_t forma(int i) {
  uint32_t v = 0;
  // Copies byte by byte, so no misaligned uint32_t is read through the packed struct; the value
  // comes out in host order.
  std::memcpy(&v, &NCRLOCAL_d.comum.pagamentos[i].forma, sizeof v);
  return v;
}
// Writes a payment index the same byte-wise way; used to fill all 30 remembered slots before the
// overflow check.
void poe_forma(int i, uint32_t v) { std::memcpy(&NCRLOCAL_d.comum.pagamentos[i].forma, &v, sizeof v); }

// One row per model name that the simulator reports: the expected ECFNCR_modelo_ecf, the flag byte
// expected at offset 8 of the returned record, and the expected ECFIF_versao result.
struct CasoModelo {
  const char *nome;
  int numero;
  uint8_t bandeiras;
  int resultado;
};

class Modelos : public Ncr, public ::testing::WithParamInterface<CasoModelo> {};

TEST_P(Modelos, VersaoPeloModelo) {
  const CasoModelo &c = GetParam();
  sim().modelo(c.nome);
  ASSERT_EQ(ECFIF_versao(), c.resultado);
  // When the model is refused, the column count must stay 0, and later entries that need columns
  // answer 2.
  if (c.resultado != 0) {
    EXPECT_EQ(ECFNCR_colunas_ecf, 0);
    return;
  }
  EXPECT_EQ(ECFNCR_modelo_ecf, c.numero);
  EXPECT_EQ(ECFNCR_colunas_ecf, 56);
  EXPECT_EQ(ECFIF_versao_firmware, 0x0101);
  ASSERT_EQ(ECFIF_tam_retorno, 24);
  // Bit 0x02 of the flags decides bytes 18 and 19 of the record: 1 and '8' when it is set, zeros
  // otherwise. For example, "7167" with 0x0B has the bit, and "7197" with 0x00 does not.
  const bool parentese = (c.bandeiras & 0x02) != 0;
  const uint8_t esperado[24] = {1, 1, 141, '8', 1, 1, '-', 1, c.bandeiras, 0, 1, 0, 0, 6, 1, 20, 20, 1,
                                static_cast<uint8_t>(parentese ? 1 : 0), static_cast<uint8_t>(parentese ? '8' : 0),
                                16, 4, 1, 0};
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, sizeof esperado), 0);
  // Read once: later calls answer at once.
  sim().limpa_diario();
  // With the journal cleared, a zero count of command 189 shows the version was answered from what
  // the first read kept.
  EXPECT_EQ(ECFIF_apenas_versao(), 0);
  EXPECT_EQ(chamadas("189"), 0);
}

// The last two rows are names outside the model table; each expects its own nonzero result and
// leaves the columns at 0.
INSTANTIATE_TEST_SUITE_P(Tabela, Modelos,
                         ::testing::Values(CasoModelo{"7167", 1, 0x0B, 0}, CasoModelo{"7197", 2, 0x00, 0},
                                           CasoModelo{"SIM-67", 3, 0x0B, 0}, CasoModelo{"SIM-97", 4, 0x00, 0},
                                           CasoModelo{"7100", 0, 0, 39}, CasoModelo{"", 0, 0, 29}));

TEST_F(Ncr, AberturaDoDia) {
  pronto();
  // A sale-receipt mark left from before the opening must not outlive it.
  NCRLOCAL_d.documento = 8;
  EXPECT_EQ(ECFIF_abre(), 0);
  confere({"018(\"\")=0"});
  EXPECT_EQ(NCRLOCAL_d.documento, 0);
  // The day's opening clears the document mark and sets the movement mark to 16.
  EXPECT_EQ(NCRLOCAL_d.movimento, 16);
}

// A whole receipt: the item with its description lines, the item discount, a payment remembered with its COO,
// an expanded closing line, the application and the consumer printed at the closing.
TEST_F(Ncr, CupomCompleto) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(NCRLOCAL_d.documento, 8);
  ECFIF_descritivo(0, "TIPO 1");
  ASSERT_EQ(ECFNCR_registra_item("123", "0042 ARROZ", "1000", "kg", "1500", "T01", "1500"), 0);
  // The item code prefix "0042 " is dropped. The description is padded to 33 characters (5 + 28)
  // and the description line to 48 (6 + 42), giving an 81-character field.
  const std::string descricao = std::string("ARROZ") + std::string(28, ' ') + "TIPO 1" + std::string(42, ' ');
  // Shows the formats: code "123" is zero-padded to 14 digits, quantity "1000" becomes "001,000"
  // with three decimals, price "1500" becomes "00015,00", the unit is padded to 3, and "T01" is
  // right-aligned in 7.
  confere({"021(\"4\\\")=0", "030(\"00000000000123\\" + descricao + "\\001,000\\kg \\00015,00\\00000015,00\\    T01\\\")=0"});
  EXPECT_EQ(NCRLOCAL_d.comum.descritivas[0].usada, 0) << "the description lines go with the item";
  // "000150" is read as cents and sent as 1,50 with an empty position field, which means the
  // current item.
  ASSERT_EQ(ECFIF_desconto_item("000150"), 0);
  confere({"031(\"\\00000001,50\\\")=0"});
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "2000", nullptr, ""), 0);
  // After command 042, command 220 is sent; its answer supplies the COO that is stored with the
  // payment.
  confere({"042(\"02\\\\00000020,00\\\\\")=0", "220(\"02\\\")=0"});
  ASSERT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 1);
  EXPECT_EQ(forma(0), 2u);
  char coo[16];
  // The expected COO is the simulator's counter zero-padded to six digits, as the driver stores
  // it.
  std::snprintf(coo, sizeof coo, "%06d", static_cast<int>(impressora().coo));
  EXPECT_STREQ(pagamento(0).coo, coo) << "the COO that command 220 answers";
  EXPECT_STREQ(pagamento(0).valor, "2000");
  // A leading '!' asks for an expanded line: "!TOTAL" is printed as letters separated by spaces.
  // Every closing line ends in '|'.
  ASSERT_EQ(ECFIF_publicit(0, "!TOTAL"), 0);
  ASSERT_EQ(ECFIF_publicit(5, "OBRIGADO"), 0);
  ASSERT_EQ(ECFIF_id_aplicacao("PDV 1.0"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678901"), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  // Order at the closing: closing lines by 204, application by 233, consumer document padded to 20
  // by 207, and only then 022 closes the receipt.
  confere({"204(\"T O T A L |\\\")=0", "204(\"OBRIGADO|\\\")=0", "233(\"PDV 1.0\\\\\")=0",
           "207(\"12345678901         \\\\\\\\\")=0", "022(\"\")=0"});
  EXPECT_EQ(NCRLOCAL_d.documento, 0);
  EXPECT_EQ(NCRLOCAL_d.comum.publicit[0].usada, 0) << "the closing lines are printed once";
  EXPECT_EQ(NCRLOCAL_d.comum.consumidor_doc[0], '\0');
  EXPECT_GE(segundos_esperados(), 3) << "the wait after closing";
}

// An item row: the description and unit given to the driver, then the two fields expected in
// command 030.
struct CasoItem {
  const char *descricao;
  const char *unidade;
  const char *campo_descricao;  // as sent
  const char *campo_unidade;
};

class Itens : public Ncr, public ::testing::WithParamInterface<CasoItem> {};

TEST_P(Itens, DescricaoEUnidade) {
  const CasoItem &c = GetParam();
  cupom_aberto();
  ASSERT_EQ(ECFNCR_registra_item("1", c.descricao, "1000", c.unidade, "100", "T01", "100"), 0);
  // Only the part of command 030 up to the unit is compared, so price and tax formats don't affect
  // these rows.
  confere({std::string("030(\"00000000000001\\") + c.campo_descricao + "\\001,000\\" + c.campo_unidade + "\\"});
}

// Rows: a leading number word is dropped ("12 ARROZ" becomes "ARROZ"), a backslash is removed from
// the description, a unit of "1" or null becomes "UN ", and "LITRO" is cut to "LIT".
INSTANTIATE_TEST_SUITE_P(Tabela, Itens,
                         ::testing::Values(CasoItem{"12 ARROZ", "UN", "ARROZ", "UN "},
                                           CasoItem{"FEI\\JAO", "kg", "FEIJAO", "kg "},
                                           CasoItem{"CAFE", "1", "CAFE", "UN "},
                                           CasoItem{"CAFE", nullptr, "CAFE", "UN "},
                                           CasoItem{"CAFE", "LITRO", "CAFE", "LIT"}));

TEST_F(Ncr, ItemSemColunasDa2) {
  // Before any model is read the column count is 0, so the item is refused with 2 and nothing
  // reaches the library.
  ASSERT_EQ(ECFNCR_registra_item("1", "A", "1000", "UN", "100", "T01", "100"), 2);
  EXPECT_EQ(chamadas("NCREcfSend"), 0);
}

TEST_F(Ncr, AjustesDeItemESubtotal) {
  cupom_aberto();
  ASSERT_EQ(ECFNCR_registra_item("1", "A", "1000", "UN", "1000", "T01", "1000"), 0);
  ASSERT_EQ(ECFNCR_registra_item("2", "B", "1000", "UN", "1000", "T01", "1000"), 0);
  // Clears the journal so confere sees only the four adjustments.
  limpa();
  EXPECT_EQ(ECFIF_desc_item_pos(1, "100"), 0);
  EXPECT_EQ(ECFIF_acresc_item_pos(2, "50"), 0);
  // Position 0 sends an empty position field, the same form ECFIF_desconto_item uses.
  EXPECT_EQ(ECFIF_desc_item_pos(0, "10"), 0);
  // A null value is refused with 2 and sends nothing; the journal below holds just four commands.
  EXPECT_EQ(ECFIF_desconto_subtot(nullptr), 2);
  EXPECT_EQ(ECFIF_desconto_subtot("10"), 0);
  confere({"031(\"0001\\00000001,00\\\")=0", "033(\"0002\\00000000,50\\\")=0", "031(\"\\00000000,10\\\")=0",
           "038(\"00000000,10\\\")=0"});
  EXPECT_EQ(ECFIF_desconto_item(nullptr), 2);
}

TEST_F(Ncr, PagamentosLembradosAte30) {
  cupom_aberto();
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  // Payment index 1 is sent but not kept for linked documents.
  EXPECT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 0) << "index 1 is not remembered";
  // Index 21 is out of range and is refused with 2.
  EXPECT_EQ(ECFIF_forma_de_pagamento(21, "100", nullptr, nullptr), 2);
  NCRLOCAL_d.comum.qtd_pagamentos = 30;
  for (int i = 0; i < 30; ++i) {
    poe_forma(i, static_cast<uint32_t>(100 + i));
  }
  // The failure on 042 still gives 0 below, so this code counts as the payment done and the
  // payment is remembered.
  falha("042", 0x0D06);
  EXPECT_EQ(ECFIF_forma_de_pagamento(3, "100", nullptr, nullptr), 0);
  EXPECT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 30);
  // With 30 slots full, the list shifts: slot 0 goes from 100 to 101, and the new index 3 takes
  // slot 29.
  EXPECT_EQ(forma(0), 101u) << "the oldest dropped";
  EXPECT_EQ(forma(29), 3u);
  // A failing COO read remembers nothing and leaves the payment's result.
  falha("042", 0x0D06);
  falha("220", 0x0C04);
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, "100", nullptr, nullptr), 0);
  EXPECT_EQ(forma(29), 3u);
}

TEST_F(Ncr, PagamentoComTextosPedeColunas) {
  // Payment texts need the column count, so before the model is read the call is refused with 2.
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "100", "TEXTO", nullptr), 2);
  EXPECT_EQ(chamadas("NCREcfSend"), 0);
}

TEST_F(Ncr, PagamentoComTextos) {
  cupom_aberto();
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", "A", "B"), 0);
  // Each text is padded to 42 characters ("A" plus 41 spaces).
  confere({"042(\"01\\\\00000001,00\\A" + std::string(41, ' ') + "B" + std::string(41, ' ') + "\\\")"});
}

TEST_F(Ncr, AberturaComCupomJaAbertoValeComoFeita) {
  cupom_aberto();
  // Turns on the log text that the two checks below look for.
  ECFLOG_modo = 0x10;
  EXPECT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("inicia_cf()="));
  EXPECT_THAT(texto_do_log(), HasSubstr(", tratado como OK."));
  // An opening refused because a receipt is already open leaves nothing to repeat.
  EXPECT_EQ(ECFNCRAUX_o_que_repetir, 0);
}

TEST_F(Ncr, AberturaQueCaiCancelaEMarca) {
  dia_aberto();
  falha("021", 0x0706);
  // The failed opening returns 37, sends one cancel (020) and waits at least 20 seconds.
  EXPECT_EQ(ECFIF_inicio_venda(), 37);
  EXPECT_EQ(chamadas("020"), 1);
  EXPECT_GE(segundos_esperados(), 20);
  // Mark 6 makes the next driver entry run the opening again before its own work, as the drawer
  // call below shows.
  EXPECT_EQ(ECFNCRAUX_o_que_repetir, 6);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0) << "the opening runs again";
  EXPECT_EQ(chamadas("021"), 2);
  EXPECT_EQ(NCRLOCAL_d.documento, 8);
}

TEST_F(Ncr, FimDeVendaSemDocumentoNaoEnviaNada) {
  dia_aberto();
  NCRLOCAL_d.documento = 8;
  // The mark says "sale receipt" but the simulated printer has none open, so no 022 is sent and
  // the mark is cleared anyway.
  EXPECT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(chamadas("022"), 0);
  EXPECT_EQ(NCRLOCAL_d.documento, 0);
}

TEST_F(Ncr, CancelamentoDoCupom) {
  cupom_aberto();
  ASSERT_EQ(ECFNCR_registra_item("1", "A", "1000", "UN", "100", "T01", "100"), 0);
  limpa();
  EXPECT_EQ(ECFIF_canc_it_posic(1), 0);
  confere({"035(\"0001\\\")=0"});
  EXPECT_EQ(ECFIF_canc_cupom(), 0);
  EXPECT_EQ(chamadas("037"), 1);
  EXPECT_EQ(chamadas("020"), 0) << "command 20 only when 37 fails";
  falha("037", 0x0C04);
  // When 037 fails, the call returns 1 and falls back to command 020.
  EXPECT_EQ(ECFIF_canc_cupom(), 1);
  EXPECT_EQ(chamadas("020"), 1);
}

TEST_F(Ncr, NaoFiscalComRegistroERepeticao) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicia_cnf(7), 0);
  EXPECT_EQ(NCRLOCAL_d.documento, 2);
  EXPECT_EQ(NCRLOCAL_d.arg_cnf[0], 7);
  EXPECT_EQ(ECFIF_registra_em_cnf(1, "500"), 0);
  // The argument 7 is saved little-endian in arg_cnf. A registration sends the register as two
  // digits and the value in the 00000005,00 form.
  confere({"021(\"7\\\")=0", "201(\"01\\\\00000005,00\\\")=0"});
  // The registration the printer made but did not confirm is found by its counter.
  falha("201", 0x0C04, 1, 0, 1);
  EXPECT_EQ(ECFIF_registra_em_cnf(1, "500"), 0);
  // After the unconfirmed 201, command 090 asks for registration 0002; the counter shows the
  // printer made it, so the call returns 0.
  confere({"201(", "090(\"0002\\\")=0"});
  // A zero value is refused with 2 before anything is sent.
  EXPECT_EQ(ECFIF_registra_em_cnf(1, "000"), 2);
  EXPECT_EQ(chamadas("201"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1500", nullptr, nullptr), 0);
  EXPECT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(NCRLOCAL_d.documento, 0);
}

TEST_F(Ncr, RegistroQueNuncaPassaDesisteApos10) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  falha("201", 0x0C04, 10);
  // Ten rounds of 201 plus a 090 check each, then the call gives up with 1.
  EXPECT_EQ(ECFIF_registra_em_cnf(1, "500"), 1);
  EXPECT_EQ(chamadas("201"), 10);
  EXPECT_EQ(chamadas("090"), 10);
}

TEST_F(Ncr, VinculadosPelosPagamentosLembrados) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFNCR_registra_item("1", "A", "1000", "UN", "1000", "T01", "1000"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  limpa();
  falha("210", 0x0C04);
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0) << "the second is refused, the first opens";
  // The journal shows one 210 refused with 3076 (the injected 0x0C04) and then one that opens.
  // Both remembered payments are used up, so qtd_pagamentos drops to 0.
  confere({"210(\"02\\01\\0\\\")=3076", "210(\"01\\01\\0\\\")=0"});
  EXPECT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 0);
  EXPECT_EQ(NCRLOCAL_d.documento, 4);
  ASSERT_EQ(ECFIF_imprime_linha("VIA DO CLIENTE"), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  confere({"204(\"VIA DO CLIENTE|\\\")=0", "022(\"\")=0"});
  EXPECT_EQ(NCRLOCAL_d.documento, 0);
  // With no payment left, another linked document is refused with 1.
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "none left";
  // Both argument pairs are refused with 2 without opening anything.
  EXPECT_EQ(ECFNCR_cnfcd_abertura(21, 1), 2);
  EXPECT_EQ(ECFNCR_cnfcd_abertura(1, 0), 2);
}

// After a restart from the saved block, the linked document still finds the payment remembered before it.
TEST_F(Ncr, VinculadoAposReiniciarDoBlocoSalvo) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFNCR_registra_item("1", "A", "1000", "UN", "1000", "T01", "1000"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_publicit(0, "VOLTE SEMPRE"), 0);
  // Saves the persistent block and restores it in a fresh start. The payment, the open-receipt
  // mark and the pending closing line all come back from it.
  ASSERT_TRUE(app_->salva_se_alterado());
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  EXPECT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 1);
  EXPECT_EQ(NCRLOCAL_d.documento, 8);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(diario(), HasSubstr("204(\"VOLTE SEMPRE|\\\")=0"));
  EXPECT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(NCRLOCAL_d.documento, 4);
}

TEST_F(Ncr, RelatorioGerencialAlemDasLinhasPendentes) {
  dia_aberto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  confere({"028(\"01\\\")=0"});
  EXPECT_EQ(NCRLOCAL_d.documento, 1);
  const std::string linha(50, 'L');
  // Each 50-character line is stored with a '|' ending, 51 characters each. Four lines take 204; a
  // fifth would make 255, over the 242 limit, so the four go out in one 204 and the fifth stays.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(ECFIF_imprime_linha(linha.c_str()), 0);
  EXPECT_EQ(chamadas("204"), 1) << "the fifth line did not fit with the first four";
  EXPECT_EQ(std::strlen(NCRLOCAL_d.linhas), 51u);
  ASSERT_EQ(ECFIF_imprime_expandido("AB"), 0);
  // Expanded text is appended after the pending line, letters spaced and ending in '|'.
  EXPECT_STREQ(NCRLOCAL_d.linhas + 51, "A B |");
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  // Closing the report flushes what is pending with a second 204, then sends 022 and clears the
  // buffer.
  EXPECT_EQ(chamadas("204"), 2);
  EXPECT_EQ(chamadas("022"), 1);
  EXPECT_EQ(NCRLOCAL_d.linhas[0], '\0');
  EXPECT_EQ(NCRLOCAL_d.documento, 0);
}

TEST_F(Ncr, TipoDoRelatorioDoArquivo) {
  dia_aberto();
  FILE *f = std::fopen("ZRELATG.TMP", "w");
  ASSERT_NE(f, nullptr);
  // The number at the head of ZRELATG.TMP becomes the report type, sent as two digits ("07").
  std::fputs("7 VENDAS\n", f);
  std::fclose(f);
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  confere({"028(\"07\\\")=0"});
}

// A state the table does not list keeps the reader asking every 5 seconds under its notice.
TEST_F(Ncr, EstadoForaDaTabelaEsperaEPerguntaDeNovo) {
  dia_aberto();
  // The first two state reads answer outside the table. The third read is free, so 064 is sent
  // three times with two waits of 5 seconds.
  impressora().estado_fora_da_tabela = 2;
  uint8_t estado = 0;
  ASSERT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, ECFIF_ESTADO_LIVRE);
  EXPECT_EQ(chamadas("064"), 3);
  EXPECT_GE(segundos_esperados(), 10);
  EXPECT_THAT(avisos(), ::testing::Contains("3:Lendo estado ECF"));
}

TEST_F(Ncr, VerificaPelosSensoresEDia) {
  dia_aberto();
  EXPECT_EQ(ECFIF_verifica(), 0);
  impressora().papel = SIMECF_PAPEL_FIM;
  // The paper-end sensor gives 71 and an open lid gives 11, each after a clean 0.
  EXPECT_EQ(ECFIF_verifica(), 71);
  impressora().papel = 0;
  impressora().tampa_aberta = 1;
  EXPECT_EQ(ECFIF_verifica(), 11);
}

TEST_F(Ncr, EntradasFixas) {
  // These entries answer fixed values; the final count shows none of them sends a command.
  EXPECT_EQ(ECFIF_maximo_de_itens(), 999);
  EXPECT_EQ(ECFIF_max_itens_anteriores(), 200);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), -1);
  EXPECT_EQ(ECFIF_inicio_nao_icms(), 15);
  EXPECT_EQ(ECFIF_cancela("X"), 15);
  EXPECT_EQ(ECFIF_canc_desconto("X"), 15);
  EXPECT_EQ(ECFIF_suporta_desc_item_pos(), 1);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 0);
  EXPECT_EQ(ECFIF_suporta_id_consumidor(), 1);
  EXPECT_EQ(ECFIF_tem_relger(), 1);
  EXPECT_EQ(ECFCHQ_usa_verso_cheque(nullptr, nullptr), 61);
  EXPECT_EQ(ECFIF_id_aplicacao(nullptr), 2);
  EXPECT_EQ(chamadas("NCREcfSend"), 0);
}

TEST_F(Ncr, Opcoes) {
  // The key is matched without regard to case: lower-case "ecfncr_acerta_relogio" is taken too. An
  // unknown ECFNCR_ key is still reported as handled.
  EXPECT_EQ(ECFIF_tratou_argumento("ECFNCR_RETARDO_MS_FECHA_CUPOM=10"), 1);
  EXPECT_EQ(ECFNCRAUX_retardo_fechacupom, 10);
  EXPECT_EQ(ECFIF_tratou_argumento("ecfncr_acerta_relogio"), 1);
  EXPECT_EQ(ECFNCRAUX_acerta_relogio, 1);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFNCR_QUALQUER"), 1);
}

}  // namespace
}  // namespace ncrtest
