// Non-fiscal documents, reports, lines and the readings: the cash movements sent at the close, the linked
// document, the report type file, the line buffer and its flushes, line feeds and the cut, the X and Z readings
// with the clock correction and the pending summer-time change.
#include <gmock/gmock.h>

#include <fstream>

#include "epson_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace epsontest {
namespace {

// The two entries are only added up in the block (1000 + 500 = 1500 cents) and go out as one
// withdrawal command at the close. The amount is padded to 11 digits with 2 decimals. The close
// then clears both the block's document and its total.
TEST_F(Epson, SangriaJuntaAsEntradasNumComando) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "1000"), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "500"), 0);
  EXPECT_EQ(u64(kTotalCnf), 1500u);
  EXPECT_EQ(diario(), "") << "nothing reaches the printer before the close";
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  // One call carries the summed 1500, not one call per entry.
  EXPECT_THAT(diario(), HasSubstr("EPSON_NaoFiscal_Sangria(\"00000001500\",2)=0"));
  EXPECT_EQ(impressora().comprovantes.sangrias, 1500);
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(u64(kTotalCnf), 0u);
}

// With 3 price decimals the 1500 cents go out as 13 digits with a trailing zero ("0000000015000",
// that is 15.000). The replay must send exactly the same text as the refused call. Type 2 through
// the SCU function ends in the printer's supply count.
TEST_F(Epson, MovimentoComTresCasasEnviadoIgualNaRepeticao) {
  impressora().casas_preco = 3;
  dia_aberto(kScu);
  ASSERT_EQ(ECFIF_inicia_cnf(2), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(2, "1500"), 0);
  // One failure of this function, returning 1 with error "0101"; the call after it succeeds.
  falha("EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX", 1, 1, "0101");
  EXPECT_EQ(ECFIF_fim_cnf(), 1);
  EXPECT_EQ(u64(kTotalCnf), 1500u) << "the block keeps the amount in cents";
  EXPECT_EQ(bloco()[kDocumento], 2) << "the movement stays to be sent";
  EXPECT_EQ(chamadas("EPSON_SCU_Cancela_Cupom_Fiscal_Nao_Fiscal"), 0) << "nothing of the printer is cancelled";
  // The replay resends the movement kept in the block.
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(chamadas("EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX"), 2);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(),
                       {"EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX(\"1\",\"0000000015000\",\"\")=1",
                        "EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX(\"1\",\"0000000015000\",\"\")=0"},
                       &falta))
      << falta << "\n" << diario();
  EXPECT_EQ(impressora().comprovantes.suprimentos, 1500);
}

// A zero entry is refused with 2, so the close has nothing to send. It must not cancel the sale
// just finished, nor send an empty withdrawal.
TEST_F(Epson, MovimentoDeValorZeroNaoCancelaOCupomAnterior) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  EXPECT_EQ(ECFIF_registra_em_cnf(1, "0"), 2);
  // Clearing the journal lets the checks below see only what the close sends.
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(chamadas("EPSON_Fiscal_Cancelar_Cupom"), 0);
  EXPECT_EQ(chamadas("EPSON_NaoFiscal_Sangria"), 0);
  EXPECT_EQ(impressora().venda.cupons_cancelados, 0) << "the sale stays";
  EXPECT_EQ(bloco()[kDocumento], 0);
}

// An entry without an open receipt answers 1; an index beyond the printer's count or an amount of
// over 11 digits answers 2. The first accepted entry opens the receipt with empty fields and sells
// the item with its value padded to 11 digits.
TEST_F(Epson, EntradaDeComprovanteNaoFiscal) {
  dia_aberto(kPrimeira);
  EXPECT_EQ(ECFIF_registra_em_cnf(5, "100"), 1) << "no non-fiscal receipt open";
  EXPECT_EQ(ECFIF_registra_em_cnf(1, "100"), 1);
  // Three non-fiscal types on the printer make index 3 valid and index 21 out of range.
  impressora().n_nao_fiscais = 3;
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  // Out of range for the 3 types set above.
  EXPECT_EQ(ECFIF_registra_em_cnf(21, "100"), 2);
  EXPECT_EQ(ECFIF_registra_em_cnf(3, "000123456789012"), 2) << "more than 11 digits";
  EXPECT_EQ(ECFIF_registra_em_cnf(3, "250"), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_NaoFiscal_Abrir_Comprovante(\"\",\"\",\"\",\"\",1)=0"));
  EXPECT_THAT(diario(), HasSubstr("EPSON_NaoFiscal_Vender_Item(\"3\",\"00000000250\",2)=0"));
}

// The last card payment is tried first (500). When the printer refuses it, the earlier one (1000)
// is tried. The CCD opens on the second try.
TEST_F(Epson, VinculadoPeloUltimoPagamentoDeCartao) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1500", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  // Only the first opening attempt is refused.
  falha("EPSON_NaoFiscal_Abrir_CCD", 1, 1, "0101");
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_cnf_vinculado(), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(),
                       {"EPSON_NaoFiscal_Abrir_CCD(\"2\",\"500\",2,\"1\")=1",
                        "EPSON_NaoFiscal_Abrir_CCD(\"2\",\"1000\",2,\"1\")=0"},
                       &falta))
      << falta << "\n" << diario();
  // Both card payments of the sale are consumed: the refused one and the one that opened.
  EXPECT_EQ(bloco()[kQtdPagamentosCcd], 0);
  // Document 4 marks the open linked document; closing it brings the document back to 0.
  EXPECT_EQ(bloco()[kDocumento], 4);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "no card payment left";
  EXPECT_EQ(bloco()[kDocumento], 0) << "nothing opened";
}

// A linked document that did not open leaves the block's document as it was: a withdrawal being collected is
// still sent at its closing.
// The parameter: a card payment the printer refuses to link is kept.
class VinculadoRecusado : public Epson, public ::testing::WithParamInterface<bool> {};

// The linked document fails in both cases: with no card payment nothing is sent, and with one the
// printer refuses it.
TEST_P(VinculadoRecusado, SangriaColetadaSegueAteOFechamento) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "1000"), 0);
  // The payment is written straight into the block: the form as a 32-bit value, then the amount
  // text with its terminator at 4 bytes further, and a count of 1.
  if (GetParam()) {
    // A card payment the block still keeps (of the sale before, as restored).
    const uint32_t forma = 2;
    std::memcpy(bloco() + kPagamentosCcd, &forma, sizeof forma);
    std::memcpy(bloco() + kPagamentosCcd + 4, "500", 4);
    bloco()[kQtdPagamentosCcd] = 1;
    falha("EPSON_NaoFiscal_Abrir_CCD", 1, 1, "0101");
  }
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1);
  EXPECT_EQ(chamadas("EPSON_NaoFiscal_Abrir_CCD"), GetParam() ? 1 : 0);
  // Document 2 is the withdrawal still being collected; the failed linked document does not
  // overwrite it.
  EXPECT_EQ(bloco()[kDocumento], 2) << "the withdrawal still open in the block";
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_NaoFiscal_Sangria(\"00000001000\",2)=0"));
  EXPECT_EQ(impressora().comprovantes.sangrias, 1000);
}

// Bool() runs the suite first without and then with the kept card payment.
INSTANTIATE_TEST_SUITE_P(ComESemCartao, VinculadoRecusado, ::testing::Bool());

// The consumer is identified before the sale by document and after it by name. The linked call
// goes out with the name padded to 30 columns (5 letters plus 25 spaces). The last of the two
// form-2 payments is used, so one is left.
TEST_F(Epson, VinculadoScuPelaPosicaoEForma) {
  dia_aberto(kScu);
  ECFIF_identifica_consumidor(1, "12345678901234567");
  ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1500", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "700", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "800", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ECFIF_identifica_consumidor(2, "MARIA");
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_SCU_NaoFiscal_Abrir_CCDEX(\"2\",\"2\",\"1\",\"1\",\"\",\"MARIA" +
                                  std::string(25, ' ') + "\",\"\")=0"));
  EXPECT_EQ(bloco()[kQtdPagamentosCcd], 1);
}

// Each entry calls its vendor function once. With the paper out it answers 11 and makes no call,
// which is why the count stays at 1.
TEST_F(Epson, CopiasDoVinculado) {
  struct {
    const char *modelo;
    int (*entrada)();
    const char *funcao;
  } casos[] = {{kPrimeira, &ECFIF_copia_de_cnf_vinculado, "EPSON_NaoFiscal_Reimprimir_CCD"},
               {kPrimeira, &ECFEPSON2_cnfcd_segunda_via, "EPSON_NaoFiscal_Nova_Via_CCD"},
               {kScu, &ECFEPSON2_cnfcd_reimpressao, "EPSON_SCU_NaoFiscal_Reimprimir_CCD"},
               {kScu, &ECFEPSON2_cnfcd_segunda_via, "EPSON_SCU_NaoFiscal_Nova_Via_CCD"}};
  for (const auto &c : casos) {
    // Each case starts on a printer readied for its model.
    pronto(c.modelo);
    impressora().comprovantes.coo_vinculado = 1300;
    EXPECT_EQ(c.entrada(), 0) << c.funcao;
    EXPECT_EQ(chamadas(c.funcao), 1);
    impressora().papel = SIMECF_PAPEL_FIM;
    EXPECT_EQ(c.entrada(), 11) << "paper out";
    EXPECT_EQ(chamadas(c.funcao), 1);
    impressora().papel = SIMECF_PAPEL_OK;
    // The journal is cleared so the next case's count starts from zero.
    sim().limpa_diario();
  }
}

struct CasoTipo {
  // The report file's text.
  const char *conteudo;   // null: no file
  // The type expected in the call and in the block.
  int tipo;
};

class TipoDoRelatorio : public Epson, public ::testing::WithParamInterface<CasoTipo> {};

// The report type comes from the first line of ZRELATG.TMP: "07 VENDAS" gives 7 and "5" gives 5.
// The other cases fall back to type 1: "123", a line with no newline, a line with another byte
// before the newline, a line starting with a letter, and no file. The type is also kept as an
// int32 in the block.
TEST_P(TipoDoRelatorio, PeloArquivoOuPadrao) {
  const CasoTipo &c = GetParam();
  dia_aberto(kPrimeira);
  // The printer reports 20 report types.
  impressora().comprovantes.tipos_relatorio = 20;
  // The temporary stream writes and closes at the end of the statement, so the file is complete
  // before the driver reads it.
  if (c.conteudo != nullptr) std::ofstream("ZRELATG.TMP") << c.conteudo;
  EXPECT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_NaoFiscal_Abrir_Relatorio_Gerencial(\"" + std::to_string(c.tipo) + "\")=0"));
  EXPECT_EQ(i32(kTipoRelatorio), c.tipo);
  EXPECT_EQ(bloco()[kDocumento], 1);
}

INSTANTIATE_TEST_SUITE_P(Arquivos, TipoDoRelatorio,
                         ::testing::Values(CasoTipo{"07 VENDAS\n", 7}, CasoTipo{"5\n", 5}, CasoTipo{"123\n", 1},
                                           CasoTipo{"07", 1}, CasoTipo{"07\x1a\n", 1}, CasoTipo{"X7\n", 1},
                                           CasoTipo{nullptr, 1}));

// Error "0201" on the type from the file makes the driver retry with the default type 1 and log
// the fallback. A later refusal with "0101" still answers 0 and is logged as handled.
TEST_F(Epson, RelatorioRecusadoCom2TentaOPadraoE1ContaComoFeito) {
  dia_aberto(kScu);
  // "03" goes to the printer as "3".
  std::ofstream("ZRELATG.TMP") << "03\n";
  // This log mode makes both messages appear in the log text.
  ECFLOG_modo = 0x03;
  falha("EPSON_SCU_NaoFiscal_Abrir_Relatorio_GerencialEX", 1, 1, "0201");
  EXPECT_EQ(ECFIF_abre_relatorio(), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(),
                       {"EPSON_SCU_NaoFiscal_Abrir_Relatorio_GerencialEX(\"3\")=1",
                        "EPSON_SCU_NaoFiscal_Abrir_Relatorio_GerencialEX(\"1\")=0"},
                       &falta))
      << falta;
  EXPECT_THAT(texto_do_log(), HasSubstr("assume padrao: abre_relatorio()=0."));
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  falha("EPSON_SCU_NaoFiscal_Abrir_Relatorio_GerencialEX", 1, 1, "0101");
  EXPECT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("abre_relatorio()=1, tratado como OK."));
}

// Lines stay in the block until 15 are held, each 48 columns plus a newline (15 × 49 bytes). The
// 16th line flushes the first 15 in one LineEX call. It stays behind, cut to 48 columns ("X" and
// 47 L).
TEST_F(Epson, DezesseisLinhasImprimemAsQuinzePrimeiras) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  const std::string linha(48, 'L');
  for (int i = 0; i < 15; ++i) ASSERT_EQ(ECFIF_imprime_linha(linha.c_str()), 0);
  EXPECT_EQ(chamadas("EPSON_NaoFiscal_Imprimir_LinhaEX"), 0);
  // 49 = 48 columns + '\n'.
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio).size(), 15u * 49);
  ASSERT_EQ(ECFIF_imprime_linha(("X" + linha).c_str()), 0);
  EXPECT_EQ(chamadas("EPSON_NaoFiscal_Imprimir_LinhaEX"), 1);
  EXPECT_EQ(impressora().linhas_ex, 1);
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio), "X" + linha.substr(0, 47) + "\n") << "a line is cut to the columns";
  ASSERT_EQ(ECFIF_imprime_linha(""), 0);
  // Past the first 49 bytes, which hold the 16th line, the empty line is stored as a single space
  // and a newline.
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio).substr(49), " \n") << "an empty line is one blank";
}

// A line refused with "0E0C" while flushing at the close makes the driver close the report and
// open a type-1 report. It prints the line again there and closes that report, leaving the buffer
// empty.
TEST_F(Epson, LinhasRecusadasPeloDocumentoVaoParaUmRelatorio) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  ASSERT_EQ(ECFIF_imprime_linha("SALDO"), 0);
  falha("EPSON_NaoFiscal_Imprimir_LinhaEX", 1, 1, "0E0C");
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(),
                       {"EPSON_NaoFiscal_Imprimir_LinhaEX(\"SALDO\n\")=1", "EPSON_NaoFiscal_Fechar_Relatorio_Gerencial(1)=0",
                        "EPSON_NaoFiscal_Abrir_Relatorio_Gerencial(\"1\")=0",
                        "EPSON_NaoFiscal_Imprimir_LinhaEX(\"SALDO\n\")=0",
                        "EPSON_NaoFiscal_Fechar_Relatorio_Gerencial(1)=0"},
                       &falta))
      << falta << "\n" << diario();
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio), "");
}

// A failed flush of the pending lines keeps them and is the entry's result: what must follow them waits.
struct CasoPendentes {
  // Used as the test name by the suite's name generator.
  const char *nome;
  // The entry that must flush the pending lines before doing its own step.
  int (*entrada)();
  const char *seguinte;   // the vendor call that must not go before the lines
};

class Pendentes : public Epson, public ::testing::WithParamInterface<CasoPendentes> {};

// The flush fails once with "0201": the entry answers 2 and keeps the lines at the start of the
// buffer. It also holds back the call that must follow them and logs no "tratado como OK". The
// second call flushes, then makes the following call, and empties the buffer.
TEST_P(Pendentes, FalhaAoDescarregarGuardaAsLinhas) {
  const CasoPendentes &c = GetParam();
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  ASSERT_EQ(ECFIF_imprime_linha("TOTAL DO DIA"), 0);
  // A log mode under which the log text can be checked for the absent message.
  ECFLOG_modo = 0x11;
  falha("EPSON_NaoFiscal_Imprimir_LinhaEX", 1, 1, "0201");
  EXPECT_EQ(c.entrada(), 2);
  // rfind at position 0 equals 0 only when the buffer begins with the line.
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio).rfind("TOTAL DO DIA\n", 0), 0u) << texto_do_bloco(kLinhasRelatorio);
  EXPECT_EQ(chamadas(c.seguinte), 0);
  EXPECT_THAT(texto_do_log(), Not(HasSubstr("tratado como OK")));
  EXPECT_EQ(c.entrada(), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(), {"EPSON_NaoFiscal_Imprimir_LinhaEX(\"TOTAL DO DIA\n", c.seguinte}, &falta))
      << falta << "\n" << diario();
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio), "");
}

// Wrappers with fixed arguments so these entries fit the int (*)() field; espaceja(0) ends in a
// paper cut.
int expandido() { return ECFIF_imprime_expandido("TOTAL"); }
int espaceja_e_corta() { return ECFIF_espaceja(0); }

INSTANTIATE_TEST_SUITE_P(
    Entradas, Pendentes,
    ::testing::Values(CasoPendentes{"fim_relat", &ECFIF_fim_relat, "EPSON_NaoFiscal_Fechar_Relatorio_Gerencial"},
                      CasoPendentes{"fim_cnf_vinc", &ECFIF_fim_cnf_vinc, "EPSON_NaoFiscal_Fechar_Relatorio_Gerencial"},
                      CasoPendentes{"imprime_expandido", &expandido, "EPSON_NaoFiscal_Imprimir_Linha"},
                      CasoPendentes{"espaceja", &espaceja_e_corta, "EPSON_Impressora_Cortar_Papel"}),
    [](const ::testing::TestParamInfo<CasoPendentes> &i) { return std::string(i.param.nome); });

// The linked document's close must flush its line first. When the flush fails it answers 2 and
// leaves the CCD open. The replay then sends the line and closes the CCD, and the document returns
// to 0.
TEST_F(Epson, VinculadoFechadoDepoisDasLinhas) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("VIA DO CLIENTE"), 0);
  falha("EPSON_NaoFiscal_Imprimir_LinhaEX", 1, 1, "0201");
  EXPECT_EQ(ECFIF_fim_cnf_vinc(), 2);
  EXPECT_EQ(chamadas("EPSON_NaoFiscal_Fechar_CCD"), 0);
  EXPECT_EQ(ECFIF_repete(), 0) << "replay code 16";
  EXPECT_EQ(chamadas("EPSON_NaoFiscal_Fechar_CCD"), 1);
  EXPECT_EQ(bloco()[kDocumento], 0);
}

struct CasoEspaceja {
  // Whether a report is opened before spacing.
  bool relatorio;
  // The argument given to espaceja.
  int linhas;
  // Whether the option that turns off the cut in documents is given.
  bool desativa_corte;
  const char *texto;   // the lines printed (null: nothing printed)
  // Cuts expected on the printer.
  int cortes;
};

class Espaceja : public Epson, public ::testing::WithParamInterface<CasoEspaceja> {};

// In an open report, espaceja(0) prints three blank lines and cuts, or only prints when the cut
// option is set. espaceja(2) prints nothing and does not cut. With nothing open, 0 does nothing
// either.
TEST_P(Espaceja, LinhasEmBrancoECorte) {
  const CasoEspaceja &c = GetParam();
  if (c.desativa_corte) ECFIF_tratou_argumento("ECFEPSON_DESATIVA_CORTE_EM_DOCUMENTO");
  dia_aberto(kPrimeira);
  if (c.relatorio) {
    ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  }
  EXPECT_EQ(ECFIF_espaceja(c.linhas), 0);
  if (c.texto != nullptr) {
    EXPECT_THAT(diario(), HasSubstr(std::string("EPSON_NaoFiscal_Imprimir_LinhaEX(\"") + c.texto + "\")=0"));
  } else {
    EXPECT_EQ(chamadas("EPSON_NaoFiscal_Imprimir_LinhaEX"), 0);
  }
  EXPECT_EQ(impressora().documentos.cortes, c.cortes);
}

INSTANTIATE_TEST_SUITE_P(Casos, Espaceja,
                         ::testing::Values(CasoEspaceja{true, 0, false, " \n \n \n", 1},
                                           CasoEspaceja{true, 0, true, " \n \n \n", 0},
                                           CasoEspaceja{true, 2, false, nullptr, 0},
                                           CasoEspaceja{false, 0, false, nullptr, 0}));

// With an open report, espaceja(-1) cuts; a cut the printer refuses still answers 0 and is logged
// as handled.
TEST_F(Epson, CorteQueFalhaContaComoFeito) {
  dia_aberto(kScu);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  ECFLOG_modo = 0x01;
  falha("EPSON_SCU_Impressora_Cortar_Papel", 1, 1, "0101");
  EXPECT_EQ(ECFIF_espaceja(-1), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("aciona_guilhotina()=1, tratado como OK."));
}

// Fixed answers, given with no day opened. id_aplicacao refuses a null text with 2, and espaceja
// with nothing open still answers 0.
TEST_F(Epson, EntradasFixasDosRelatorios) {
  EXPECT_EQ(ECFIF_tem_relger(), 1);
  EXPECT_EQ(ECFIF_inicio_nao_icms(), 15);
  EXPECT_EQ(ECFIF_final_nao_icms(), 15);
  EXPECT_EQ(ECFIF_id_aplicacao(nullptr), 2);
  EXPECT_EQ(ECFIF_id_aplicacao("PDV 1.0"), 0);
  EXPECT_EQ(ECFIF_espaceja(1), 0) << "nothing open";
}

// The library carries out the reduction (CRZ 10 to 11) and then reports "0001". The driver read
// the CRZ before the call, sees it advanced and answers 0. The journey byte becomes 32 as after
// any completed reduction.
TEST_F(Epson, ReducaoCujoCrzAndouContaComoFeita) {
  dia_aberto(kPrimeira);
  ECFLOG_modo = 0x10;
  // falha_executando lets the call act before the error is returned.
  falha_executando("EPSON_RelatorioFiscal_RZ", "0001");
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("CRZ: 10 antes."));
  EXPECT_THAT(texto_do_log(), HasSubstr("CRZ: reducao_z() tratado como OK."));
  EXPECT_EQ(impressora().crz, 11);
  EXPECT_EQ(bloco()[kJornada], 32);
}

// A refused reduction with the day open answers 1 and leaves the journey at 16, the open-day
// value. The replay does the reduction (CRZ 11).
TEST_F(Epson, ReducaoQueFalhaComDiaAberto) {
  dia_aberto(kScu);
  falha("EPSON_SCU_RelatorioFiscal_RZEX", 1, 1, "0101");
  EXPECT_EQ(ECFIF_reducao_z(), 1);
  EXPECT_EQ(bloco()[kJornada], 16);
  EXPECT_EQ(ECFIF_repete(), 0) << "replay code 31";
  EXPECT_EQ(impressora().crz, 11);
}

// With the journey already closed, a refused reduction counts as done and the CRZ stays at 10.
TEST_F(Epson, ReducaoComJornadaFechadaContaComoFeita) {
  pronto(kPrimeira);
  ECFLOG_modo = 0x10;
  falha("EPSON_RelatorioFiscal_RZ", 1, 1, "0101");
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("reducao_z()=1, tratado como OK."));
  EXPECT_EQ(impressora().crz, 10);
}

// With clock correction on, the reduction carries the faked clock's date and time. A "0201"
// refusal makes the driver resend it with empty date and time.
TEST_F(Epson, ReducaoRecusadaCom2TentaSemCorrecao) {
  ECFIF_tratou_argumento("ECFEPSON_ACERTA_RELOGIO");
  dia_aberto(kPrimeira);
  falha("EPSON_RelatorioFiscal_RZ", 1, 1, "0201");
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(),
                       {"EPSON_RelatorioFiscal_RZ(\"10122026\",\"093000\",2,&)=1",
                        "EPSON_RelatorioFiscal_RZ(\"\",\"\",2,&)=0"},
                       &falta))
      << falta << "\n" << diario();
}

// One clock difference between the printer and the faked clock.
struct CasoRelogio {
  const char *nome;
  // The printer's time, HHMMSS.
  const char *hora_impressora;
  // The time expected in the reduction call.
  const char *hora_enviada;
  int espera;   // seconds waited at least
};

class Relogio : public Epson, public ::testing::WithParamInterface<CasoRelogio> {};

// The correction is at most 293 s. 500 s behind gives 09:21:40 + 293 s = 09:26:33, and 400 s ahead
// gives 09:36:40 − 293 s = 09:31:47 after waiting at least 293 s. Within 30 s the printer's own
// time is sent. 100 s behind sends 09:30:00, and 120 s ahead sends 09:30:00 after at least 60 s.
TEST_P(Relogio, CorrecaoDoRelogioNaReducao) {
  const CasoRelogio &c = GetParam();
  ECFIF_tratou_argumento("ECFEPSON_ACERTA_RELOGIO");
  dia_aberto(kPrimeira);
  std::strcpy(impressora().hora, c.hora_impressora);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_THAT(diario(), HasSubstr(std::string("EPSON_RelatorioFiscal_RZ(\"10122026\",\"") + c.hora_enviada + "\",2,&)=0"));
  EXPECT_GE(segundos_esperados(), c.espera);
  // The faked clock moves one second per wait, so the waits stay under the expected time plus 5.
  EXPECT_LT(segundos_esperados(), c.espera + 5);
  if (c.espera > 0) {
    // Only a wait shows the adjusting notice, followed by the notice being cleared with "0".
    EXPECT_EQ(avisos(), (std::vector<std::string>{"3:AjustandoRelogio", "0"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Diferencas, Relogio,
                         ::testing::Values(CasoRelogio{"atrasado_100s", "092820", "093000", 0},
                                           CasoRelogio{"atrasado_500s", "092140", "092633", 0},
                                           CasoRelogio{"adiantado_30s", "093030", "093030", 0},
                                           CasoRelogio{"atrasado_30s", "092930", "092930", 0},
                                           CasoRelogio{"adiantado_120s", "093200", "093000", 60},
                                           CasoRelogio{"adiantado_400s", "093640", "093147", 293}),
                         [](const ::testing::TestParamInfo<CasoRelogio> &i) { return std::string(i.param.nome); });

TEST_F(Epson, ReducaoSemAOpcaoNaoMexeNoRelogio) {
  dia_aberto(kScu);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_SCU_RelatorioFiscal_RZEX(\"\",\"\",\"0\")=0"));
  EXPECT_EQ(chamadas("EPSON_SCU_Obter_Dados"), 2) << "the COO and the counter reads only";
}

// The transmission option turns the last reduction argument into "1", and the printer counts one
// transmitted Z.
TEST_F(Epson, TransmissaoNaReducaoScu) {
  ECFIF_tratou_argumento("ECFEPSON_ATIVA_TRANSMISSAO_SEFAZ");
  dia_aberto(kScu);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_SCU_RelatorioFiscal_RZEX(\"\",\"\",\"1\")=0"));
  EXPECT_EQ(impressora().leituras.z_sefaz, 1);
}

// A pending summer-time change replaces the 2 of a plain reduction with 1. The state in the block
// stays at 1 through the failed reading and goes to 0 only after the reading succeeds.
TEST_F(Epson, HorarioDeVeraoPendenteVaiNaReducao) {
  dia_aberto(kPrimeira);
  ASSERT_EQ(ECFIF_entra_verao(), 0);
  falha("EPSON_RelatorioFiscal_RZ", 1, 1, "0101");
  EXPECT_EQ(ECFIF_reducao_z(), 1);
  EXPECT_EQ(i32(kEstadoVerao), 1) << "kept while the reading fails";
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(), {"EPSON_RelatorioFiscal_RZ(\"\",\"\",1,&)=1", "EPSON_RelatorioFiscal_RZ(\"\",\"\",1,&)=0"},
                       &falta))
      << falta << "\n" << diario();
  EXPECT_EQ(i32(kEstadoVerao), 0);
  EXPECT_EQ(impressora().horario_verao, 1);
}

// With paper low the reduction still answers 0 after waiting at least 15 s. The next day's first
// COO is written to EPSCOOIN.TXT.
TEST_F(Epson, PapelQueAcabaSoAtrasaAReducao) {
  dia_aberto(kPrimeira);
  impressora().papel = SIMECF_PAPEL_POUCO;
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_GE(segundos_esperados(), 15);
  EXPECT_EQ(conteudo("EPSCOOIN.TXT"), "1236") << "the next day's first COO: current plus 2";
}

// On the first family a reduction is due only after the day was opened with ECFIF_abre. On the SCU
// family it follows the printer's pending-Z flag.
TEST_F(Epson, ReducaoDevidaPelaJornada) {
  struct {
    const char *modelo;
    bool abre;
    int pendente;
    int esperado;
  } casos[] = {{kPrimeira, false, 0, 0}, {kPrimeira, true, 0, 1}, {kScu, false, 0, 0}, {kScu, false, 1, 1}};
  for (const auto &c : casos) {
    // Each case starts on a fresh simulator with the driver's protocol ended, so no state carries
    // over from the previous case.
    sim().reinicia();
    ECFIF_fim_protocolo();
    pronto(c.modelo);
    if (c.abre) {
      ASSERT_EQ(ECFIF_abre(), 0);
    }
    impressora().z_pendente = c.pendente;
    EXPECT_EQ(ECFIF_pode_reduzir(), c.esperado) << c.modelo << " " << c.abre << " " << c.pendente;
  }
}

// With the deferred reduction mode, rz_sem_esperar answers 0 before the CRZ moves. The reduction
// is seen done only once espera_terminar_reducao returns.
TEST_F(Epson, ReducaoAdiadaEsperaOPedido) {
  ECFIF_tratou_argumento("ECF_MODO_REDUCAO=1");
  dia_aberto(kPrimeira);
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 0);
  EXPECT_EQ(impressora().crz, 10);
  EXPECT_EQ(ECFIF_espera_terminar_reducao(), 0);
  EXPECT_EQ(impressora().crz, 11);
}

}  // namespace
}  // namespace epsontest
