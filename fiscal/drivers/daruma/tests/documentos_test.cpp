// Documents outside the sale receipt: withdrawals and supplies kept by the driver, non-fiscal receipts, linked
// receipts, reports and their lines (kept when the printer cannot take them), expanded lines, line feeds and the
// cut, the application's text, and the X and Z readings with the printer's clock moved toward the terminal's.
#include <gmock/gmock.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>

#include "daruma_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace darumatest {
namespace {

// A sale receipt closed, paid by card, whose payment may take a linked receipt.
void cupom_pago_com_cartao() {
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFDARUMA2_registra_item("1", "ITEM", "1000", "UN", "500", "T01"), 0);
  // Payment form 2 pays the same 500 given as the item's price, so fim_venda closes the receipt
  // with nothing left due; the linked-receipt tests below open their receipt against this payment.
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
}

TEST_F(Daruma, SangriaDeDuasEntradasEmUmaChamada) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_publicit(0, "CAIXA 1"), 0);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "1000"), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "1000"), 0);
  // Entries are only summed in the block and no framework call is made yet, so 1000 plus 1000
  // leaves 2000 here.
  EXPECT_EQ(u64(kSomaCnf), 2000u);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(chamadas("iSangria_ECF_Daruma"), 1);
  // The 2000 hundredths go out as 20,00, with eight digits before the comma, in a single
  // withdrawal call. The text given to publicit becomes the second argument, with CRLF appended.
  EXPECT_THAT(diario(), HasSubstr("iSangria_ECF_Daruma(\"00000020,00\",\"CAIXA 1\r\n\")=1"));
  EXPECT_EQ(chamadas("iCNFAbrir_ECF_Daruma") + chamadas("iCNFAbrirPadrao_ECF_Daruma"), 0) << "no opening call";
  // A finished withdrawal resets the document kind, the kept sum and the publicity text, so the
  // next document starts from zero.
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(u64(kSomaCnf), 0u);
  EXPECT_EQ(bloco()[kPublicidade], 0);
}

TEST_F(Daruma, SuprimentoComTresCasasNaoMudaASomaGuardada) {
  // With three price decimals the same 2000 is written as 20,000. It loses one leading zero, so
  // the field stays 11 characters wide.
  impressora().casas_preco = 3;
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_inicia_cnf(2), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(2, "2000"), 0);
  // Only the first supply call fails, so the replay through ECFIF_repete below goes through.
  falha("iSuprimento_ECF_Daruma", 1, -12, 17);
  EXPECT_EQ(ECFIF_fim_cnf(), 1);
  EXPECT_THAT(diario(), HasSubstr("iSuprimento_ECF_Daruma(\"0000020,000\",\"\")"));
  EXPECT_EQ(u64(kSomaCnf), 2000u) << "kept for the replay, unscaled";
  // The block keeps kind 2 open and the unscaled sum, which is what repete needs to send the
  // supply again.
  EXPECT_EQ(bloco()[kDocumento], 2);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().comprovantes.suprimentos, 2000);
}

TEST_F(Daruma, SangriaSemValorNaoCancelaOCupomAnterior) {
  dia_aberto(kMach2);
  cupom_pago_com_cartao();
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  // The journal is emptied here, so the counts below see only what fim_cnf does.
  sim().limpa_diario();
  // With no entry registered, the closing sends no withdrawal. It does not cancel or count as
  // cancelled the sale receipt closed just before.
  EXPECT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(chamadas("iCFCancelar_ECF_Daruma") + chamadas("iCNFCancelar_ECF_Daruma"), 0);
  EXPECT_EQ(chamadas("iSangria_ECF_Daruma"), 0);
  EXPECT_EQ(impressora().venda.cupons_cancelados, 0);
  EXPECT_EQ(bloco()[kDocumento], 0);
}

TEST_F(Daruma, SangriaRecusadaFicaNoBlocoOuImpressaPeloCoo) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "700"), 0);
  // Refused and not printed: neither taken as done nor turned into another closing.
  falha("iSangria_ECF_Daruma", 1, -12, 24);
  // With error 24 the closing answers the driver's own 40. This differs from the 1 seen with error
  // 17 in the supply test, and the sum and document kind stay for a later try.
  EXPECT_EQ(ECFIF_fim_cnf(), 40);
  EXPECT_EQ(chamadas("iCNFEncerrar_ECF_Daruma") + chamadas("iCNFEncerrarPadrao_ECF_Daruma"), 0);
  EXPECT_EQ(bloco()[kDocumento], 2);
  EXPECT_EQ(u64(kSomaCnf), 700u);
  EXPECT_EQ(impressora().comprovantes.sangrias, 0);
  // Printed, then reported as failed: the COO moved on, so it is done.
  falha_executando("iSangria_ECF_Daruma", -1, -1);
  EXPECT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(impressora().comprovantes.sangrias, 700);
  EXPECT_EQ(bloco()[kDocumento], 0);
  // Two calls in all, the refused one and the one that printed; the reported failure of the second
  // is not retried.
  EXPECT_EQ(chamadas("iSangria_ECF_Daruma"), 2);
}

TEST_F(Daruma, ComprovanteNaoFiscalComRecebimento) {
  impressora().n_nao_fiscais = 3;
  // Entry 3 in the driver's calls corresponds to the printer's third non-fiscal totalizer, index
  // 2, whose total is checked at the end.
  std::strcpy(impressora().nao_fiscais[2].nome, "Recebimento");
  dia_aberto(kMach2);
  // Registering before any inicia_cnf is refused with 1 and opens nothing.
  EXPECT_EQ(ECFIF_registra_em_cnf(3, "500"), 1) << "no non-fiscal receipt open";
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "98765432100"), 0);
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  // The consumer's id is consumed by the opening: it goes into iCNFAbrir padded with spaces to 20
  // characters, and the block's copy is emptied.
  EXPECT_EQ(bloco()[kDocumento], 2);
  EXPECT_EQ(texto_do_bloco(kConsumidor), "");
  ASSERT_EQ(ECFIF_registra_em_cnf(3, "500"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  std::string falta;
  // The 500 hundredths go as 5,00 for totalizer "3", and payment form 1 is sent by its name,
  // Dinheiro, before the default closing.
  EXPECT_TRUE(em_ordem(diario(),
                       {"iCNFAbrir_ECF_Daruma(\"98765432100         \",", "iCNFReceberSemDesc_ECF_Daruma(\"3\",\"00000005,00\")=1",
                        "iCNFEfetuarPagamentoFormatado_ECF_Daruma(\"Dinheiro\",\"00000005,00\")=1",
                        "iCNFEncerrarPadrao_ECF_Daruma()=1"},
                       &falta))
      << falta << "\n" << diario();
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(impressora().nao_fiscais[2].total, 500);
}

TEST_F(Daruma, FechamentoRecusadoCancelaOComprovante) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_inicia_cnf(5), 0);
  // Two failures are armed. The test shows the receipt cancelled exactly once and the closing's 1
  // returned, whatever closing attempts precede the cancel.
  falha("iCNFEncerrarPadrao_ECF_Daruma", 2, -12, 17);
  EXPECT_EQ(ECFIF_fim_cnf(), 1);
  EXPECT_EQ(chamadas("iCNFCancelar_ECF_Daruma"), 1);
  EXPECT_EQ(bloco()[kDocumento], 0) << "the receipt cancelled, the closing's failure returned";
}

TEST_F(Daruma, VinculadoSemPagamentoDa1ENaoMarcaODocumento) {
  dia_aberto(kMach2);
  // No linkable payment is kept in the block, so the request is refused before any framework call
  // and kDocumento is left alone.
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1);
  EXPECT_EQ(bloco()[kDocumento], 0) << "nothing opened";
  EXPECT_EQ(chamadas("iCCDAbrirPadrao_ECF_Daruma"), 0);
}

// A linked receipt that did not open leaves the block's document as it was: a withdrawal being collected is
// still sent at its closing.
// The parameter: a card payment the printer refuses to link is kept.
class VinculadoRecusado : public Daruma, public ::testing::WithParamInterface<bool> {};

TEST_P(VinculadoRecusado, SangriaColetadaSegueAteOFechamento) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "1000"), 0);
  if (GetParam()) {
    bloco()[kQtdPagamentos] = 1;   // a card payment the block still keeps (of the sale before, as restored)
    falha("iCCDAbrirPadrao_ECF_Daruma", 1, -12, 17);
  }
  // With the parameter false, the request is refused up front for lack of a payment. With it true,
  // the framework refuses it. Both answer nonzero and leave kDocumento at the withdrawal's 2.
  EXPECT_NE(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(chamadas("iCCDAbrirPadrao_ECF_Daruma"), GetParam() ? 1 : 0);
  EXPECT_EQ(bloco()[kDocumento], 2) << "the withdrawal still open in the block";
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  // The 1000 collected before the failed linked receipt still closes as a 10,00 withdrawal.
  EXPECT_THAT(diario(), HasSubstr("iSangria_ECF_Daruma(\"00000010,00\",\"\")=1"));
  EXPECT_EQ(impressora().comprovantes.sangrias, 1000);
}

// False: no payment kept in the block. True: one kept payment that the printer refuses to link.
INSTANTIATE_TEST_SUITE_P(ComESemCartao, VinculadoRecusado, ::testing::Bool());

TEST_F(Daruma, VinculadoRecusadoComVinculadoAbertoEstaFeito) {
  dia_aberto(kMach2);
  cupom_pago_com_cartao();
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  // A further card payment is faked in the block, so the second request reaches the framework
  // while the first linked receipt is still open.
  bloco()[kQtdPagamentos] = 1;
  EXPECT_EQ(ECFIF_cnf_vinculado(), 0) << "refused while one is open";
  EXPECT_EQ(chamadas("iCCDAbrirPadrao_ECF_Daruma"), 2);
  // The kept payment count is spent even though the printer refused this second opening.
  EXPECT_EQ(bloco()[kQtdPagamentos], 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  // Both reprint entries end in the same second-copy call, so each adds one copy.
  ASSERT_EQ(ECFDARUMA2_cnfcd_reimpressao(), 0);
  ASSERT_EQ(ECFIF_copia_de_cnf_vinculado(), 0);
  EXPECT_EQ(chamadas("iCCDSegundaVia_ECF_Daruma"), 2);
  EXPECT_EQ(impressora().comprovantes.segundas_vias, 2);
}

TEST_F(Daruma, TrintaLinhasEmDuasChamadas) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  const std::string linha(40, 'L');
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(ECFIF_imprime_linha(linha.c_str()), 0);
    // The first 15 lines stay in the block. At i = 15 the 16th line makes those 15 go out in one
    // call. The count then stays 1 through i = 29, because the second 15 wait for the closing.
    EXPECT_EQ(chamadas("iRGImprimirTexto_ECF_Daruma"), i < 15 ? 0 : 1) << "line " << i;
  }
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(chamadas("iRGImprimirTexto_ECF_Daruma"), 2);
  std::string quinze;
  for (int i = 0; i < 15; ++i) quinze += linha + "\n";
  // Each call carries exactly 15 lines of 40 characters plus a newline each, 615 characters in
  // all.
  EXPECT_EQ(ocorrencias(diario(), "iRGImprimirTexto_ECF_Daruma(\"" + quinze + "\")=1"), 2);
}

TEST_F(Daruma, LinhasSemDocumentoAbremUmRelatorio) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_leitura_x(), 0) << "the printer's day begins with its first document";
  // With no document open, the line itself opens report index 1. The line is sent only at
  // fim_relat, just before the report closes.
  ASSERT_EQ(ECFIF_imprime_linha("AVULSA"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(),
                       {"iRGAbrirIndice_ECF_Daruma(1)=1", "iRGImprimirTexto_ECF_Daruma(\"AVULSA\n\")=1",
                        "iRGFechar_ECF_Daruma()=1"},
                       &falta))
      << falta << "\n" << diario();
}

// An entry that sends the pending report lines first, and what it must not do while they stay unsent.
struct CasoPendentes {
  const char *nome;
  // Called twice: first while the printer refuses the text, then again once it accepts it.
  std::function<int()> entrada;
  const char *depois;   // the framework call that waits for the lines
  int vazias;           // empty lines the entry adds to the pending ones
};

class Pendentes : public Daruma, public ::testing::WithParamInterface<CasoPendentes> {};

TEST_P(Pendentes, LinhasQueNaoSaemFicamEAFalhaVolta) {
  const CasoPendentes &c = GetParam();
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  ASSERT_EQ(ECFIF_imprime_linha("PENDENTE"), 0);
  // Only the next text call fails, and that is the one the entry makes to send the pending line.
  falha("iRGImprimirTexto_ECF_Daruma", 1, -1, -1);
  // The entry stops with 43 and does not reach its own framework call while the lines are unsent.
  EXPECT_EQ(c.entrada(), 43);
  // Entries with vazias above zero add their empty lines to the kept text even when refused. For
  // espaceja this gives "PENDENTE\n" followed by six '\n'.
  const std::string retidas = "PENDENTE\n" + std::string(static_cast<size_t>(c.vazias), '\n');
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio), retidas) << "the lines stay";
  EXPECT_EQ(chamadas(c.depois), 0);
  EXPECT_EQ(c.entrada(), 0);
  // On the retry the entry adds its empty lines again before sending. For espaceja, twelve
  // newlines follow PENDENTE's own in the one call.
  EXPECT_THAT(diario(), HasSubstr("iRGImprimirTexto_ECF_Daruma(\"" + retidas +
                                  std::string(static_cast<size_t>(c.vazias), '\n') + "\")=1"));
  EXPECT_EQ(chamadas(c.depois), 1);
  // Once sent, the block's line buffer is empty.
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio), "");
}

// Each entry names the call that must wait for the lines: the report closing for both report
// endings, the cutter for espaceja, and the barcode call for imprime_codbarras.
INSTANTIATE_TEST_SUITE_P(
    Entradas, Pendentes,
    ::testing::Values(CasoPendentes{"fim_relat", [] { return ECFIF_fim_relat(); }, "iRGFechar_ECF_Daruma", 0},
                      CasoPendentes{"fim_cnf_vinc", [] { return ECFIF_fim_cnf_vinc(); }, "iRGFechar_ECF_Daruma", 0},
                      CasoPendentes{"espaceja", [] { return ECFIF_espaceja(0); }, "eAcionarGuilhotina_ECF_Daruma", 6},
                      CasoPendentes{"imprime_codbarras", [] { return ECFIF_imprime_codbarras(2, "789012345678", ""); },
                                    "iImprimirCodigoBarras_ECF_Daruma", 0}),
    [](const ::testing::TestParamInfo<CasoPendentes> &info) { return std::string(info.param.nome); });

TEST_F(Daruma, ExpandidoEsperaPelasLinhasPendentes) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  ASSERT_EQ(ECFIF_imprime_linha("PENDENTE"), 0);
  falha("iRGImprimirTexto_ECF_Daruma", 1, -1, -1);
  // The expanded text also waits behind the pending line and is neither sent nor kept while the
  // line is refused.
  EXPECT_EQ(ECFIF_imprime_expandido("GRANDE"), 43);
  EXPECT_THAT(diario(), Not(HasSubstr("<e>GRANDE")));
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio), "PENDENTE\n");
  // On the second try the pending line goes first, then the expanded text wrapped in <e> tags with
  // its own newline.
  ASSERT_EQ(ECFIF_imprime_expandido("GRANDE"), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(),
                       {"iRGImprimirTexto_ECF_Daruma(\"PENDENTE\n\")=1", "iRGImprimirTexto_ECF_Daruma(\"<e>GRANDE</e>\n\")=1"},
                       &falta))
      << falta << "\n" << diario();
}

TEST_F(Daruma, ExpandidoLongoCortadoSemFimDeLinha) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  // Fifty characters exceed the expanded line. Only 45 are kept, and they are sent after <e> with
  // no closing tag and no newline.
  ASSERT_EQ(ECFIF_imprime_expandido(std::string(50, 'X').c_str()), 0);
  EXPECT_THAT(diario(), HasSubstr("iRGImprimirTexto_ECF_Daruma(\"<e>" + std::string(45, 'X') + "\")=1"));
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  ASSERT_EQ(ECFIF_imprime_expandido("FORA"), 0) << "with nothing open a report takes it";
}

// One row of espaceja: the count asked, the printer's cutter setting, whether a report is open,
// and the empty lines and cuts expected.
struct CasoEspaco {
  int linhas;
  char guilhotina;
  bool relatorio;
  int vazias;   // empty lines sent
  int cortes;
};

class Espaco : public Daruma, public ::testing::WithParamInterface<CasoEspaco> {};

TEST_P(Espaco, LinhasEmBrancoECorte) {
  const CasoEspaco &c = GetParam();
  impressora().guilhotina = c.guilhotina;
  dia_aberto(kMach2);
  if (c.relatorio) {
    ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  }
  EXPECT_EQ(ECFIF_espaceja(c.linhas), 0);
  // The closing sends the kept empty lines, so the journal holds them for the checks below.
  if (c.relatorio) ECFIF_fim_relat();
  const std::string vazias(static_cast<size_t>(c.vazias), '\n');
  if (c.vazias > 0) {
    EXPECT_THAT(diario(), HasSubstr("iRGImprimirTexto_ECF_Daruma(\"" + vazias + "\")=1"));
  }
  EXPECT_EQ(chamadas("iRGImprimirTexto_ECF_Daruma"), c.vazias > 0 ? 1 : 0);
  EXPECT_EQ(impressora().documentos.cortes, c.cortes);
}

// Rows traced: a count of 0 or -3 gives 6 empty lines and a cut with cutter setting '1' or '2'.
// Setting '0' gives the lines but no cut. A count of 2 gives 2 lines and no cut. With no report
// open, nothing is sent or cut.
INSTANTIATE_TEST_SUITE_P(Tabela, Espaco,
                         ::testing::Values(CasoEspaco{0, '1', true, 6, 1}, CasoEspaco{-3, '2', true, 6, 1},
                                           CasoEspaco{0, '0', true, 6, 0}, CasoEspaco{2, '1', true, 2, 0},
                                           CasoEspaco{0, '1', false, 0, 0}));

TEST_F(Daruma, RelatorioPeloArquivoOuPadrao) {
  dia_aberto(kMach2);
  // The report index is read from the start of this file, so "03 FECHAMENTO" gives 3.
  std::ofstream("ZRELATG.TMP") << "03 FECHAMENTO\n";
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_EQ(i32(kTipoRelatorio), 3);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  std::ofstream("ZRELATG.TMP") << "123 LONGO\n";
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_EQ(i32(kTipoRelatorio), 1) << "three digits: the default";
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  std::ofstream("ZRELATG.TMP") << "02\n";
  // The printer refuses index 2 once. The driver then opens index 1, answers 0 and logs the
  // fallback.
  falha("iRGAbrirIndice_ECF_Daruma", 1, -12, 21);
  // Set before the call, so the fallback line checked below is written to the log.
  ECFLOG_modo = 0x10;
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("assume padrao: abre_relatorio()=0."));
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(), {"iRGAbrirIndice_ECF_Daruma(2)=-12", "iRGAbrirIndice_ECF_Daruma(1)=1"}, &falta))
      << falta;
}

TEST_F(Daruma, FechamentosPassamAoDocumentoAberto) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  // Each closing entry closes whatever the block says is open. Here fim_cnf_vinc closes a report,
  // then fim_relat a linked receipt, fim_venda a withdrawal and fim_cnf a sale receipt.
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(chamadas("iRGFechar_ECF_Daruma"), 1);
  cupom_pago_com_cartao();
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(chamadas("iCCDFechar_ECF_Daruma"), 1);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "100"), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0) << "a withdrawal kept by the driver closes as such";
  EXPECT_EQ(chamadas("iSangria_ECF_Daruma"), 1);
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFDARUMA2_registra_item("1", "ITEM", "1000", "UN", "100", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  // Two sale closings: the card sale's and this one's.
  EXPECT_EQ(chamadas("iCFEncerrarPadrao_ECF_Daruma"), 2);
}

TEST_F(Daruma, TextoDaAplicacaoUmaVez) {
  dia_aberto(kMach2);
  // A null text answers 2 without writing the setting, as the final count of two writes shows.
  EXPECT_EQ(ECFIF_id_aplicacao(nullptr), 2);
  sim().recusa_configuracao("ECF\\MensagemApl1", 1);
  // When the setting write is refused, the call answers 2, and a later call may still store a
  // text.
  EXPECT_EQ(ECFIF_id_aplicacao("PDV 1.0"), 2);
  sim().recusa_configuracao("ECF\\MensagemApl1", 0);
  const std::string longo = "APLICATIVO " + std::string(40, 'A');
  // The 51-character text, 11 plus 40, is cut to 42 before being stored.
  EXPECT_EQ(ECFIF_id_aplicacao(longo.c_str()), 0);
  EXPECT_EQ(configuracao("ECF\\MensagemApl1"), longo.substr(0, 42));
  // Once a text has been taken, later calls answer 0 without writing again.
  EXPECT_EQ(ECFIF_id_aplicacao("OUTRO"), 0);
  EXPECT_EQ(chamadas("regAlterarValor_Daruma"), 2) << "the refused one and the one taken";
}

TEST_F(Daruma, LeiturasComRelatorio) {
  dia_aberto(kMach2);
  // The report that follows the X reading is refused, yet the reading counts and the result is 0.
  falha("iRGAbrirIndice_ECF_Daruma", 1, -12, 17);
  EXPECT_EQ(ECFIF_leitura_x_com_relat(), 0) << "the report's failure is taken as success";
  EXPECT_EQ(chamadas("iLeituraX_ECF_Daruma"), 1);
  EXPECT_EQ(ECFIF_leit_x_troca1(), 0);
  EXPECT_EQ(ECFIF_leit_x_troca2(), 0);
  // Each of the two troca entries makes one more X reading.
  EXPECT_EQ(chamadas("iLeituraX_ECF_Daruma"), 3);
  falha("iLeituraX_ECF_Daruma", 1, -12, 17);
  EXPECT_EQ(ECFIF_leitura_x_com_relat(), 1);
  // Replaying the failed reading leaves the printer with its report open, so fim_relat below has
  // something to close.
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().documento, SIMECF_DOC_RELATORIO);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  ASSERT_EQ(ECFIF_reducao_z_com_relat(), 0);
  EXPECT_EQ(impressora().z_feita, 1);
}

TEST_F(Daruma, ReducaoAdiadaAteOPedido) {
  ECFIF_modo_reducao = 1;
  dia_aberto(kMach2);
  // With ECFIF_modo_reducao at 1, the request is only noted. No reduction command goes out until
  // the wait call.
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 0);
  EXPECT_EQ(chamadas("iReducaoZ_ECF_Daruma"), 0);
  EXPECT_EQ(ECFIF_espera_terminar_reducao(), 0);
  EXPECT_EQ(impressora().z_feita, 1);
}

struct CasoPodeReduzir {
  const char *status;
  int resultado;
};

class PodeReduzir : public Daruma, public ::testing::WithParamInterface<CasoPodeReduzir> {};

TEST_P(PodeReduzir, PelasPosicoesTresECinco) {
  pronto(kMach2);
  // A null status makes the status read fail, and that failure also answers 1.
  if (GetParam().status == nullptr) {
    falha("rStatusImpressoraBinario_ECF_Daruma", 1, -12, 17);
  } else {
    std::strcpy(impressora().status_binario, GetParam().status);
  }
  EXPECT_EQ(ECFIF_pode_reduzir(), GetParam().resultado);
  // The other two queries answer 1 whatever the status.
  EXPECT_EQ(ECFIF_pode_ler_rz(), 1);
  EXPECT_EQ(ECFIF_pode_ler_dados_antes_da_rz(), 1);
}

// A '1' at position 3 or position 5, counted from 0, each alone makes pode_reduzir answer 1. All
// zeros answer 0.
INSTANTIATE_TEST_SUITE_P(Tabela, PodeReduzir,
                         ::testing::Values(CasoPodeReduzir{"000000000000000000", 0},
                                           CasoPodeReduzir{"000100000000000000", 1},
                                           CasoPodeReduzir{"000001000000000000", 1}, CasoPodeReduzir{nullptr, 1}));

// The terminal's time now (the faked clock) as hhmmss moved by desvio seconds.
std::string hora_do_terminal(int desvio) {
  const std::time_t agora = std::time(nullptr) + desvio;
  std::tm t{};
  localtime_r(&agora, &t);
  // Room for the six digits and the terminating null.
  char texto[8];
  std::strftime(texto, sizeof texto, "%H%M%S", &t);
  return texto;
}

// Adds segundos to an hhmmss text. For example, 120000 moved by -100 is 43200 - 100 = 43100
// seconds, giving 115820.
std::string hora_movida(const std::string &hhmmss, int segundos) {
  int total = std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(2, 2)) * 60 +
              std::stoi(hhmmss.substr(4, 2)) + segundos;
  char texto[32];
  std::snprintf(texto, sizeof texto, "%02d%02d%02d", total / 3600, total / 60 % 60, total % 60);
  return texto;
}

struct CasoRelogio {
  const char *nome;
  int adiantado;      // seconds the printer's clock is ahead of the terminal's (behind when negative)
  int correcao;       // seconds added to the printer's time sent with the reduction
  int espera;         // seconds waited first
};

class AcertaRelogio : public Daruma, public ::testing::WithParamInterface<CasoRelogio> {};

TEST_P(AcertaRelogio, ReducaoComAHoraDoEcfMovida) {
  const CasoRelogio &c = GetParam();
  // The argument turns on the adjustment of the printer's time that is sent with the reduction.
  app_->passa_argumentos({"ECFDARUMA_ACERTA_RELOGIO"});
  dia_aberto(kMach2);
  const std::string ecf = hora_do_terminal(c.adiantado);
  // The printer's clock is set to the terminal's time moved by adiantado.
  std::snprintf(impressora().hora, sizeof impressora().hora, "%s", ecf.c_str());
  const int antes = segundos_esperados();
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_THAT(diario(), HasSubstr("iReducaoZ_ECF_Daruma(\"101226\",\"" + hora_movida(ecf, c.correcao) + "\")=1"));
  // segundos_esperados counts the faked waits, so the difference is the wait this reduction took,
  // allowed to be up to 4 seconds longer.
  EXPECT_GE(segundos_esperados() - antes, c.espera);
  EXPECT_LT(segundos_esperados() - antes, c.espera + 5);
}

// Differences of 30 s are left alone. A 100 s difference is corrected in full, after a 60 s wait
// when the printer is ahead. A 500 s difference is corrected by 293 only, and when ahead the wait
// equals those 293 s.
INSTANTIATE_TEST_SUITE_P(
    Casos, AcertaRelogio,
    ::testing::Values(CasoRelogio{"Atrasado100", -100, 100, 0}, CasoRelogio{"Atrasado500", -500, 293, 0},
                      CasoRelogio{"Atrasado30", -30, 0, 0}, CasoRelogio{"Adiantado30", 30, 0, 0},
                      CasoRelogio{"Adiantado100", 100, -100, 60}, CasoRelogio{"Adiantado500", 500, -293, 293}),
    [](const ::testing::TestParamInfo<CasoRelogio> &info) { return std::string(info.param.nome); });

TEST_F(Daruma, ReducaoSemAcertoUsaAHoraDoEcf) {
  dia_aberto(kMach2);
  std::strcpy(impressora().hora, "080000");
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  // Without the argument, the printer's own time goes unchanged as the second argument.
  EXPECT_THAT(diario(), HasSubstr("iReducaoZ_ECF_Daruma(\"101226\",\"080000\")=1"));
}

struct CasoReducao {
  const char *nome;
  int retorno, erro;
  bool executa;
  int vezes;
  int esperado;
  int comandos;   // reduction commands sent
};

class Reducao : public Daruma, public ::testing::WithParamInterface<CasoReducao> {};

TEST_P(Reducao, FalhasDaReducao) {
  const CasoReducao &c = GetParam();
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_leitura_x(), 0) << "the printer's day begins with its first document";
  ECFLOG_modo = 0x10;
  if (c.executa) {
    falha_executando("iReducaoZ_ECF_Daruma", c.retorno, c.erro);
  } else {
    falha("iReducaoZ_ECF_Daruma", c.vezes, c.retorno, c.erro);
  }
  EXPECT_EQ(ECFIF_reducao_z(), c.esperado);
  EXPECT_EQ(chamadas("iReducaoZ_ECF_Daruma"), c.comandos);
  // kJornada ends at 32 after a successful reduction and at 16 otherwise.
  EXPECT_EQ(bloco()[kJornada], c.esperado == 0 ? 32 : 16);
  // The log records the reduction counter read before the attempt, which is 10 in this setup.
  EXPECT_THAT(texto_do_log(), HasSubstr("CRZ: 10 antes."));
}

// ContadorMudou prints but reports failure, and is taken as done after one command. Error 89 once
// is taken as already done. Error 21 once brings a second command that succeeds. Error 17 once
// answers 1. Error 21 twice answers 2 after two commands.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Reducao,
    ::testing::Values(CasoReducao{"ContadorMudou", -12, 17, true, 1, 0, 1},
                      CasoReducao{"JaFeita18", -12, 89, false, 1, 0, 1},
                      CasoReducao{"Argumento2RepeteSemAcerto", -12, 21, false, 1, 0, 2},
                      CasoReducao{"Recusada", -12, 17, false, 1, 1, 1},
                      CasoReducao{"RecusadaDuasVezesComArgumento", -12, 21, false, 2, 2, 2}),
    [](const ::testing::TestParamInfo<CasoReducao> &info) { return std::string(info.param.nome); });

TEST_F(Daruma, ReducaoQueFalhaEsperaUmMinuto) {
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  const int antes = segundos_esperados();
  falha("iReducaoZ_ECF_Daruma", 1, -12, 17);
  EXPECT_EQ(ECFIF_reducao_z(), 1);
  // A failed reduction waits at least 60 faked seconds before answering 1, and the replay then
  // completes it.
  EXPECT_GE(segundos_esperados() - antes, 60);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().z_feita, 1);
}

TEST_F(Daruma, ReducaoComPapelNoFimEsperaEContinua) {
  dia_aberto(kMach2);
  impressora().papel = SIMECF_PAPEL_FIM;
  // Paper at its end makes the reduction wait at least 15 faked seconds and still go through.
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_GE(segundos_esperados(), 15);
  EXPECT_EQ(conteudo("DRMCOOIN.TXT"), "1235") << "the COO plus 2, before the reduction";
}

}  // namespace
}  // namespace darumatest
