// The sale receipt: the item's fields (quantity kind, price decimals, description by command 18), the description
// composed with stored lines and shortened, a failed sale that still moved the item number, discounts and their
// refusals, payments by form index with the printer's names and "SWEDFPAG.CFG", closings counted as done, and the
// documents: report numbers, stored lines, the voucher, line feeds and the Z reduction with its clock correction.
#include <gmock/gmock.h>

#include <fstream>

#include "sweda_teste.h"

using ::testing::HasSubstr;

namespace swedatest {
namespace {

// Arguments for `ECFSW_registra_item`; `esperado` must appear right after the 14-digit code in the
// `ECF_VendeItem` line.
struct CasoDeItem {
  const char *quantidade, *preco, *total, *descricao;
  const char *esperado;   // the sale's journal line from the code on
};

class Item : public Sweda, public ::testing::WithParamInterface<CasoDeItem> {};

// The code "123" is sent as "00000000000123".
TEST_P(Item, CamposDaVenda) {
  cupom_aberto();
  const CasoDeItem &c = GetParam();
  ASSERT_EQ(ECFSW_registra_item("123", c.descricao, c.quantidade, c.preco, c.total, "T01", 0), 0);
  EXPECT_THAT(diario(), HasSubstr(std::string("ECF_VendeItem(\"00000000000123\",") + c.esperado)) << diario();
}

// With price 12,34 and quantity 1,500 the product is 18,51, so total 1851 keeps the price at two
// decimals ("00001234"). Total 1852 differs, so the price is sent times ten ("00012340") with 3
// decimals. 2000 is a whole quantity ("I", "0002"). A 28-character description goes inline, while
// a 29-character one leaves the field empty.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Item,
    ::testing::Values(
        CasoDeItem{"1500", "1234", "1851", "QUEIJO", "\"QUEIJO\",\"T01\",\"F\",\"0001500\",2,\"00001234\",\"%\",\"0000\")"},
        CasoDeItem{"1500", "1234", "1852", "QUEIJO", "\"QUEIJO\",\"T01\",\"F\",\"0001500\",3,\"00012340\",\"%\",\"0000\")"},
        CasoDeItem{"2000", "500", "1000", "PAO", "\"PAO\",\"T01\",\"I\",\"0002\",2,\"00000500\",\"%\",\"0000\")"},
        CasoDeItem{"1000", "100", "100", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12", "\"ABCDEFGHIJKLMNOPQRSTUVWXYZ12\","},
        CasoDeItem{"1000", "100", "100", "ABCDEFGHIJKLMNOPQRSTUVWXYZ123", "\"\",\"T01\",\"I\",\"0001\""}));

// "  CAFE" loses its leading spaces and is padded to 56 characters before the stored line, because
// the stored lines follow the item's text from column 56. The 63 characters then go by
// `ECF_AumentaDescricaoItem`.
TEST_F(Sweda, DescricaoComLinhasEEncurtada) {
  cupom_aberto();
  ASSERT_EQ(ECFIF_descritivo(0, "LOTE 42"), 0);
  ASSERT_EQ(ECFSW_registra_item("1", "  CAFE", "1000", "100", "100", "T01", 0), 0);
  EXPECT_THAT(diario(), HasSubstr("ECF_AumentaDescricaoItem(\"CAFE" + std::string(52, ' ') + "LOTE 42\")"));
  EXPECT_EQ(SWLOCAL_d.descritivas[0].usada, 0) << "the lines went with the item";

  // One unit with shortening on: the trailing spaces go, and the 40 X's are cut to
  // `ECFSW_tammin_descr` plus 5, which is 34 here.
  ECFSW_maxperda_descr = 5;
  limpa();
  const std::string quarenta = std::string(40, 'X') + "          ";
  ASSERT_EQ(ECFSW_registra_item("2", quarenta.c_str(), "1000", "100", "100", "T01", 1), 0);
  EXPECT_THAT(diario(), HasSubstr("ECF_AumentaDescricaoItem(\"" + std::string(34, 'X') + "\")"));
  limpa();
  // Shortening applies only to a quantity of exactly one unit, so two units keep all 50
  // characters.
  ASSERT_EQ(ECFSW_registra_item("3", quarenta.c_str(), "2000", "100", "200", "T01", 1), 0);
  EXPECT_THAT(diario(), HasSubstr("ECF_AumentaDescricaoItem(\"" + quarenta + "\")")) << "two units: kept whole";
}

// When the failing sale has already acted, the item count moved and the sale counts as done. When
// the failure does not act, the count stays and the result is 1.
TEST_F(Sweda, VendaQueFalhouMasAvancouOItem) {
  cupom_aberto();
  falha_executando("ECF_VendeItem", -27, 0, 0x01, 63);
  EXPECT_EQ(ECFSW_registra_item("1", "PAO", "1000", "100", "100", "T01", 0), 0);
  falha("ECF_VendeItem", 1, -27, 0, 0x01, 63);
  EXPECT_EQ(ECFSW_registra_item("1", "PAO", "1000", "100", "100", "T01", 0), 1);
  EXPECT_EQ(impressora().n_itens, 1);
  // A percentage longer than four characters is refused with 2 after the step is reset. "1000" is
  // 10,00%, so on a 10,00 item the discount is 100.
  EXPECT_EQ(ECFSW_vende_item("1", "PAO", "T01", "1", 1, "100", "12345", 1, 2), 2) << "a percentage of 5 characters";
  EXPECT_EQ(SWDCONLOCAL_cf.quantidade + 0, 0u) << "the step discarded";
  EXPECT_EQ(ECFSW_vende_item("1", "PAO", "T01", "1", 1, "1000", "1000", 1, 2), 0);
  EXPECT_THAT(diario(), HasSubstr("\"%\",\"1000\")=1"));
  EXPECT_EQ(impressora().itens[1].desconto, 100) << "10% of 10,00";
}

// `ECFSW_desconta` applies to the last item sold, the second one (index 1). Item positions must be
// from 1 to 999 with a value. FALHA_ESTADO with ST3 121 or 122 counts as success.
TEST_F(Sweda, DescontosEAcrescimos) {
  cupom_aberto();
  ASSERT_EQ(ECFSW_vende_item("1", "PAO", "T01", "1", 1, "1000", nullptr, 0, 2), 0);
  ASSERT_EQ(ECFSW_vende_item("2", "LEITE", "T01", "1", 1, "500", nullptr, 0, 2), 0);
  EXPECT_EQ(ECFSW_desconta("50"), 0);
  EXPECT_EQ(impressora().itens[1].desconto, 50) << "the last item sold";
  EXPECT_EQ(ECFIF_acresc_item_pos(1, "25"), 0);
  EXPECT_EQ(ECFIF_desc_item_pos(0, "25"), 2);
  EXPECT_EQ(ECFIF_desc_item_pos(1000, "25"), 2);
  EXPECT_EQ(ECFIF_desc_item_pos(1, nullptr), 2);
  falha("ECF_AcrescimoDescontoItemMFD", 1, -27, 0, 0x01, 121);
  EXPECT_EQ(ECFIF_acresc_item_pos(1, "25"), 0) << "ST3 121";
  falha("ECF_AcrescimoDescontoSubtotalMFD", 1, -27, 0, 0x01, 122);
  EXPECT_EQ(ECFIF_desconto_subtot("10"), 0) << "ST3 122";
  // Position 1000 is refused, while 1 is sent as "001".
  EXPECT_EQ(ECFIF_canc_it_posic(1000), 2);
  EXPECT_EQ(ECFIF_canc_it_posic(1), 0);
  EXPECT_THAT(diario(), HasSubstr("ECF_CancelaItemGenerico(\"001\")=1"));
  EXPECT_EQ(ECFIF_canc_desconto("x"), 15);
  EXPECT_EQ(ECFIF_cancela("x"), 15);
  EXPECT_EQ(ECFIF_canc_cupom(), 0);
  EXPECT_EQ(impressora().documento, SIMECF_DOC_NENHUM);
}

// The printer's name "-Vale" is read back with '_' and padded to 16. Index 20 gives 19, and a zero
// value is refused with 2. Index 3 selects the printer's third form and index 0 "Dinheiro".
TEST_F(Sweda, PagamentosPelaFormaDaImpressora) {
  cupom_aberto();
  std::strcpy(impressora().formas[2].nome, "-Vale");
  impressora().n_formas = 3;
  ASSERT_EQ(ECFSW_vende_item("1", "PAO", "T01", "1", 1, "1000", nullptr, 0, 2), 0);
  char nome[17];
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(2, nome), 0);
  EXPECT_STREQ(nome, "_Vale           ");
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(20, nome), 19);
  EXPECT_EQ(ECFSW_pagamento(1, "0", nullptr), 2);
  ASSERT_EQ(ECFSW_pagamento(3, "100", nullptr), 0);
  ASSERT_EQ(ECFSW_pagamento(0, "100", nullptr), 0);
  falha_executando("ECF_EfetuaFormaPagamentoMFD", -27, 0, 0x01, 8);
  EXPECT_EQ(ECFSW_pagamento(1, "100", nullptr), 0) << "ST3 8";
  falha("ECF_EfetuaFormaPagamentoMFD", 1, -27, 0, 0x01, 22);
  EXPECT_EQ(ECFSW_pagamento(1, "100", nullptr), 0) << "result 3 with ST3 22";
  confere({"ECF_EfetuaFormaPagamentoMFD(\"_Vale           \"", "ECF_EfetuaFormaPagamentoMFD(\"Dinheiro        \""});
  // Four payments of 100 are summed, including the two whose failures count as done.
  EXPECT_EQ(soma_de_pagamentos(), 400u);
  uint8_t registro[ECFIF_TAM_PAGTO];
  // `ECFIF_pagto` with form 1, 100 and no record returns 2. Form 2 fills the record, and its first
  // byte 1 lets a voucher be tied to it.
  EXPECT_EQ(ECFIF_pagto(1, "100", nullptr, nullptr, nullptr), 2);
  ASSERT_EQ(ECFIF_pagto(2, "700", nullptr, nullptr, registro), 0);
  EXPECT_EQ(registro[0], 1) << "a voucher may be tied to the card";
  EXPECT_EQ(ECFIF_permite_vincular(registro), 1);
}

// A missing section header gives 3, and a section with no usable form gives 4. The header is
// matched in any case and CRLF is accepted. '#' lines are skipped, and leading blanks and '=' are
// dropped. Names are cut or padded to 15. A form already on the printer ("Cheque") is not
// programmed again.
TEST_F(Sweda, ArquivoDeFormasDePagamento) {
  struct Caso {
    std::string texto;
    int resultado;
    std::vector<std::string> programadas;
  };
  const Caso casos[] = {
      {"[FORMAS DE PAGAMENTO]\n03=Cheque\n", 0, {}},
      {"[formas de pagamento]\r\n# 01=Nada\n02=  Ticket Alimentacao Longo\n05==Vale\n", 0,
       {"Ticket Alimenta", "Vale           "}},
      {"01=Ticket\n", 3, {}},
      {"[FORMAS DE PAGAMENTO]\n# nada\n", 4, {}},
      {"[FORMAS DE PAGAMENTO]\n01=\n", 4, {}},
  };
  for (const Caso &c : casos) {
    // Each case starts from a fresh printer, so the call counts are per case.
    religa();
    std::strcpy(impressora().formas[2].nome, "Cheque");
    impressora().n_formas = 3;
    std::ofstream("SWEDFPAG.CFG", std::ios::trunc) << c.texto;
    EXPECT_EQ(ECFSW_le_arquivo_CFG(nullptr), c.resultado) << c.texto;
    EXPECT_EQ(chamadas("ECF_ProgramaFormaPagamentoMFD"), static_cast<int>(c.programadas.size())) << c.texto;
    for (const std::string &p : c.programadas) {
      EXPECT_THAT(diario(), HasSubstr("ECF_ProgramaFormaPagamentoMFD(\"" + p + "\",\"1\")")) << c.texto;
    }
  }
  // An empty or absent file name gives 2.
  EXPECT_EQ(ECFSW_le_arquivo_CFG(""), 2);
  EXPECT_EQ(ECFSW_le_arquivo_CFG("AUSENTE.CFG"), 2);
}

// The '!' message reaches `ECF_TerminaFechamentoCupom` as "\x10" "EGRANDE" with CRLF. A closing
// that acted before failing with ST3 8 counts as done and empties the message slot. ST3 63 with no
// document open also gives 0 and leaves nothing to repeat.
TEST_F(Sweda, FechamentoComMensagemEFalhasTomadasComoFeitas) {
  cupom_aberto();
  ASSERT_EQ(ECFSW_vende_item("1", "PAO", "T01", "1", 1, "1000", nullptr, 0, 2), 0);
  ASSERT_EQ(ECFSW_pagamento(1, "1000", nullptr), 0);
  ASSERT_EQ(ECFIF_publicit(0, "!GRANDE"), 0);
  falha_executando("ECF_TerminaFechamentoCupom", -27, 0, 0x01, 8);
  EXPECT_EQ(ECFIF_fim_venda(), 0) << "ST3 8";
  EXPECT_THAT(diario(), HasSubstr("ECF_TerminaFechamentoCupom(\"\x10" "EGRANDE\r\n\")"));
  EXPECT_EQ(SWLOCAL_d.mensagem[0].usada, 0);
  falha("ECF_TerminaFechamentoCupom", 1, -27, 0, 0x01, 63);
  EXPECT_EQ(ECFIF_fim_venda(), 0) << "no document open any more";
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 0);
}

// Each case gives the model, `SWLOCAL_forca_multiplicacao` and the printer's `trunca` flag, and
// expects the mode and the item limit. Only model 2 with forcing 1 limits the receipt to 500
// items.
TEST_F(Sweda, ModoDeMultiplicacaoEMaximoDeItens) {
  struct Caso {
    int modelo, forcado, trunca;
    int resposta, maximo;
  };
  for (const Caso &c : {Caso{1, 0, 0, 0, 999}, Caso{3, 0, 0, 2, 999}, Caso{3, 0, 1, 0, 999}, Caso{2, 1, 0, 0, 500},
                        Caso{4, 2, 1, 1, 999}}) {
    religa();
    SWEDASIM_modelo(c.modelo);
    impressora().trunca = c.trunca;
    SWLOCAL_forca_multiplicacao = static_cast<uint8_t>(c.forcado);
    EXPECT_EQ(ECFIF_modo_multiplicacao(), c.resposta) << c.modelo << c.forcado << c.trunca;
    EXPECT_EQ(ECFIF_maximo_de_itens(), c.maximo) << c.modelo;
  }
  // The last case started with `trunca` 1 and answered 1, and the driver set the printer to
  // rounding.
  EXPECT_EQ(impressora().trunca, 0) << "rounding programmed";
}

// The report number comes from ZRELATG.TMP's leading number: "7" opens "07", while "123", "45" and
// a missing file open "01".
TEST_F(Sweda, NumeroDoRelatorioGerencial) {
  struct Caso {
    const char *zrelatg;
    const char *aberto;
  };
  for (const Caso &c : {Caso{"123 TOTAL\n", "01"}, Caso{"7\n", "07"}, Caso{"45\n", "01"}, Caso{nullptr, "01"}}) {
    religa();
    std::remove("ZRELATG.TMP");
    if (c.zrelatg != nullptr) std::ofstream("ZRELATG.TMP") << c.zrelatg;
    ASSERT_EQ(ECFIF_abre_relatorio(), 0) << ou(c.zrelatg);
    EXPECT_THAT(diario(), HasSubstr(std::string("ECF_AbreRelatorioGerencialMFD(\"") + c.aberto + "\")=1"))
        << ou(c.zrelatg);
  }
}

// A 60-character line is kept as 48 characters plus four bytes, 52 in all. Eleven such lines fill
// 572 bytes without printing. The twelfth opens a report, prints the buffer and keeps the new
// line.
TEST_F(Sweda, LinhasGuardadasEImpressas) {
  dia_aberto();
  ASSERT_EQ(ECFIF_imprime_linha(std::string(60, 'L').c_str()), 0);
  EXPECT_EQ(std::strlen(SWLOCAL_d.pendentes), 52u) << "48 characters with their four bytes";
  const std::string m48(48, 'M');
  for (int i = 0; i < 10; ++i) ASSERT_EQ(ECFIF_imprime_linha(m48.c_str()), 0);
  EXPECT_EQ(chamadas("ECF_UsaRelatorioGerencialMFD"), 0);
  ASSERT_EQ(ECFIF_imprime_linha(("ULTIMA" + std::string(42, '.')).c_str()), 0);
  EXPECT_EQ(chamadas("ECF_AbreRelatorioGerencialMFD"), 1) << "a full buffer prints in a report it opens";
  EXPECT_EQ(chamadas("ECF_UsaRelatorioGerencialMFD"), 1);
  EXPECT_EQ(std::string(SWLOCAL_d.pendentes).substr(0, 8), "\x10NULTIMA");
  ASSERT_EQ(ECFIF_imprime_linha(nullptr), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_THAT(diario(), HasSubstr("\n\r\x10N\n\r\")=1\nECF_FechaRelatorioGerencial()=1"));

  // A sale receipt takes no lines: they stay, and a full buffer takes no more.
  ASSERT_EQ(ECFSW_inicia_venda(nullptr, nullptr, nullptr), 0);
  limpa();
  // Inside a sale receipt the buffer fills at eleven lines and the twelfth is refused with 1, with
  // no report opened.
  for (int i = 0; i < 11; ++i) ASSERT_EQ(ECFIF_imprime_linha(m48.c_str()), 0);
  EXPECT_EQ(ECFIF_imprime_linha(m48.c_str()), 1);
  EXPECT_EQ(std::strlen(SWLOCAL_d.pendentes), 572u);
  EXPECT_EQ(chamadas("ECF_UsaRelatorioGerencialMFD") + chamadas("ECF_AbreRelatorioGerencialMFD"), 0);
}

// The payment record holds the form name ("Cartao") and the value padded to 14 for the voucher. A
// null record is refused with 2, and a copy counts one reprint.
TEST_F(Sweda, VinculadoPeloRegistroDoPagamento) {
  cupom_aberto();
  ASSERT_EQ(ECFSW_vende_item("1", "PAO", "T01", "1", 1, "1000", nullptr, 0, 2), 0);
  uint8_t registro[ECFIF_TAM_PAGTO];
  ASSERT_EQ(ECFIF_pagto(2, "1000", nullptr, nullptr, registro), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(ECFIF_abre_cdc(nullptr), 2);
  ASSERT_EQ(ECFIF_abre_cdc(registro), 0) << diario();
  EXPECT_THAT(diario(), HasSubstr("ECF_AbreComprovanteNaoFiscalVinculado(\"Cartao         \",\"          1000\""));
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(ECFIF_copia_de_cnf_vinculado(), 0);
  EXPECT_EQ(impressora().comprovantes.reimpressoes, 1);
  EXPECT_EQ(ECFIF_abre_cdc(registro), 0) << diario();
  falha("ECF_AbreComprovanteNaoFiscalVinculado", 1, -27, 0, 0x01, 63);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  // With ST3 63 from opening the voucher, the result is 1.
  EXPECT_EQ(ECFIF_abre_cdc(registro), 1) << "the state does not allow it";
}

struct CasoDeRelogio {
  const char *hora_ecf;
  int segundos_esperados;
  const char *data_hora;   // what the reduction is given
};

class AcertoDoRelogio : public Sweda, public ::testing::WithParamInterface<CasoDeRelogio> {};

// `ECFSWAUX_acerta_relogio` on: the reduction gets the terminal's date and time, and
// `segundos_esperados` counts the seconds waited.
TEST_P(AcertoDoRelogio, NaReducao) {
  dia_aberto();
  ECFSWAUX_acerta_relogio = 1;
  std::strcpy(impressora().hora, GetParam().hora_ecf);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_THAT(diario(), HasSubstr(std::string("ECF_ReducaoZ(") + GetParam().data_hora + ")=1"));
  EXPECT_EQ(segundos_esperados(), GetParam().segundos_esperados);
}

// The terminal's clock is 09:30:00 (and a second more at every wait); the printer's seconds read as 0.
INSTANTIATE_TEST_SUITE_P(Casos, AcertoDoRelogio,
                         ::testing::Values(CasoDeRelogio{"093200", 61, "\"101226\",\"093000\""},   // 2 min ahead
                                           CasoDeRelogio{"092300", 0, "\"101226\",\"092753\""},    // 7 min behind
                                           CasoDeRelogio{"093000", 0, "\"101226\",\"093000\""},
                                           CasoDeRelogio{"094000", 294, "\"101226\",\"093507\""}));  // 10 min ahead

// A -2 from the reduction runs it once more without the clock. A failure after acting gives 0,
// while a failure that did not act gives 1 and repeat code 5. Repeating then succeeds, and the
// reduction with report counts the repeated failure as done.
TEST_F(Sweda, ReducaoQueFalhaOuRecusaAData) {
  dia_aberto();
  falha("ECF_ReducaoZ", 1, -2);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(chamadas("ECF_ReducaoZ"), 2) << "run again without the clock";
  religa();
  dia_aberto();
  falha_executando("ECF_ReducaoZ", -27, 0, 0x01, 63);
  EXPECT_EQ(ECFIF_reducao_z(), 0) << "the CRZ moved";
  religa();
  dia_aberto();
  falha("ECF_ReducaoZ", 1, -27, 0, 0x01, 63);
  EXPECT_EQ(ECFIF_reducao_z(), 1);
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 5);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(ECFIF_reducao_z_com_relat(), 0) << "18 again, taken as done";
}

// Each case holds six clock bytes, the seconds to move and the six bytes expected. Positive counts
// go through `adianta_relogio` and negative ones through `atrasa_relogio` with the sign removed.
TEST_F(Sweda, DataMovidaPorSegundos) {
  struct Caso {
    uint8_t antes[6];
    int segundos;
    uint8_t depois[6];
  };
  const Caso casos[] = {
      {{0x31, 0x12, 0x99, 0x23, 0x59, 0x30}, 60, {0x01, 0x01, 0x00, 0x00, 0x00, 0x30}},
      {{0x01, 0x03, 0x04, 0x00, 0x00, 0x10}, -20, {0x29, 0x02, 0x04, 0x23, 0x59, 0x50}},
      {{0x01, 0x03, 0x05, 0x00, 0x00, 0x10}, -20, {0x28, 0x02, 0x05, 0x23, 0x59, 0x50}},
  };
  for (const Caso &c : casos) {
    uint8_t r[6];
    std::memcpy(r, c.antes, 6);
    if (c.segundos > 0) {
      fpcomum::adianta_relogio(r, c.segundos);
    } else {
      fpcomum::atrasa_relogio(r, -c.segundos);
    }
    EXPECT_EQ(std::memcmp(r, c.depois, 6), 0) << c.segundos;
  }
}

// Reduction is allowed only with the day open and not yet reduced. Line feeds are kept only in a
// report, four bytes each (3 feeds make 12), and 0 empties the buffer.
TEST_F(Sweda, PodeReduzirEEspaceja) {
  pronto();
  EXPECT_EQ(ECFIF_pode_reduzir(), 0) << "the day not open";
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(ECFIF_pode_reduzir(), 1);
  EXPECT_EQ(ECFIF_espaceja(3), 0);
  EXPECT_STREQ(SWLOCAL_d.pendentes, "") << "nothing in state 2";
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_EQ(ECFIF_espaceja(3), 0);
  EXPECT_EQ(std::strlen(SWLOCAL_d.pendentes), 12u);
  EXPECT_EQ(ECFIF_espaceja(0), 0);
  EXPECT_STREQ(SWLOCAL_d.pendentes, "");
  EXPECT_EQ(chamadas("ECF_AtivaDesativaCorteProximoMFD"), 0) << "firmware before 2.61 has no cutter";
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(ECFIF_pode_reduzir(), 0);
}

}  // namespace
}  // namespace swedatest
