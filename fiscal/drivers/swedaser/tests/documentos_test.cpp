// The Sweda driver's other documents against the simulated printer: the management report and its buffered lines,
// non-fiscal and linked receipts, authentication, the drawer and the sensors.
#include "swedaser_teste.h"

namespace swedasertest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;

// On 1.10 each line goes straight to its own command 08, with "0" in front and cut to 52
// characters. The expanded line takes "2", and closing sends an empty argument.
TEST_F(Sweda, PrintsReportLinesAtOnceOrInBlocks) {
  pronto("1.10", 'E');
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_imprime_linha(std::string(60, 'A').c_str()), 0);
  ASSERT_EQ(ECFIF_espaceja(0), 0);
  ASSERT_EQ(ECFIF_espaceja(12), 0);
  ASSERT_EQ(ECFIF_imprime_expandido("TITULO"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_THAT(argumentos("08"), ElementsAre("0" + std::string(52, 'A'), "94", "99", "93", "2TITULO", ""));
  // 1.15 "J": lines wait in the block, six of 40 characters to a command.
  pronto("1.15", 'J');
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  sim().limpa_registros();
  // Of the seven lines, the first six fill one command: "0" plus six times 40 characters and a
  // newline, 247 bytes. The seventh waits in SWLOCAL_d.linhas.
  for (int i = 0; i < 7; ++i) ASSERT_EQ(ECFIF_imprime_linha(std::string(40, static_cast<char>('A' + i)).c_str()), 0);
  auto linhas = argumentos("08");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].size(), 1u + 6 * 41);
  EXPECT_EQ(std::string(SWLOCAL_d.linhas), "0" + std::string(40, 'G') + "\n");
  // Closing sends the waiting line as its own 08, then the empty closing argument, and leaves the
  // block empty.
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  linhas = argumentos("08");
  EXPECT_THAT(linhas, ElementsAre(linhas[0], "0" + std::string(40, 'G') + "\n", ""));
  EXPECT_EQ(SWLOCAL_d.linhas[0], '\0');
}

// The lines waiting in the block are never lost: a flush that fails before an expanded line, a line feed or the
// closing is returned with the lines kept, and the next one prints them.
TEST_F(Sweda, KeepsBufferedLinesWhenTheirPrintFails) {
  pronto("1.15", 'K');
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("LINHA 1"), 0);
  // Each failure is injected on command 08 as printer error 37. The driver returns 13 every time
  // and keeps "0LINHA 1\n" in the block.
  falha(TipoFalha::erro, "08", 37);
  EXPECT_EQ(ECFIF_imprime_expandido("X"), 13);
  EXPECT_EQ(std::string(SWLOCAL_d.linhas), "0LINHA 1\n");
  falha(TipoFalha::erro, "08", 37);
  EXPECT_EQ(ECFIF_espaceja(2), 13);
  falha(TipoFalha::erro, "08", 37);
  EXPECT_EQ(ECFIF_fim_relat(), 13);
  // After the failed closing, 9 is the step to repeat, and ECFIF_repete prints the kept line and
  // then closes.
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 9);
  EXPECT_EQ(std::string(SWLOCAL_d.linhas), "0LINHA 1\n");
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(argumentos("08"), ElementsAre("0LINHA 1\n", ""));
}

// Each family writes the opening (19) and the registration (07) in its own format. 1.A leaves out
// the trailing "00" of the opening, 0.3 sends an empty opening and no text after the amount, and
// 0.3 uses code 12 instead of 4.
TEST_F(Sweda, RunsANonFiscalReceipt) {
  struct Caso {
    const char *familia;
    char letra;
    unsigned codigo;
    const char *abertura;   // the argument of command 19
    const char *registro;   // of command 07
  } casos[] = {
      {"1.15", 'J', 4, "03      12345678909         00", "03000000000500SANGRIA"},
      {"1.A", 'G', 4, "03      12345678909         ", "03000000000500SANGRIA"},
      {"0.3", 'C', 12, "", "03000000000500"},
  };
  for (const Caso &c : casos) {
    sim().reinicia();
    pronto(c.familia, c.letra);
    ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678909"), 0);
    ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO"), 0);
    ASSERT_EQ(ECFIF_inicia_cnf(c.codigo), 0) << c.familia;
    ASSERT_EQ(ECFSW_registra_em_cnf(3, "500", "SANGRIA"), 0) << c.familia;
    ASSERT_EQ(ECFSW_pagamento(1, "500", nullptr), 0) << c.familia;
    ASSERT_EQ(ECFIF_fim_cnf(), 0) << c.familia;
    EXPECT_THAT(argumentos("19"), ElementsAre(c.abertura)) << c.familia;
    EXPECT_THAT(argumentos("07"), ElementsAre(c.registro)) << c.familia;
    // After closing, no document is open and the advertising line set before it is marked unused.
    EXPECT_EQ(SWLOCAL_d.documento, 0) << c.familia;
    EXPECT_EQ(SWLOCAL_d.publicidade[0].usada, 0) << c.familia;
  }
  // An error on command 29 makes inicia_cnf return 1, with 6 as the step to repeat. ECFIF_repete
  // then succeeds without being given the code again.
  falha(TipoFalha::erro, "29", 1, 0, 100);
  EXPECT_EQ(ECFIF_inicia_cnf(12), 1);
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 6);
  sim().sem_falhas();
  EXPECT_EQ(ECFIF_repete(), 0) << "the code kept in the block";
}

TEST_F(Sweda, LinksTheReceiptToItsPayment) {
  pronto("1.10", 'E');
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFSW_registra_item("1", "SAL", "1000", "1000", "1000", "T01", 0), 0);
  ASSERT_EQ(ECFSW_pagamento(4, "1000", nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  sim().limpa_registros();
  // The opening of the linked receipt carries the sale's COO, 001234, and its payment form, 04.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_THAT(argumentos("19"), ElementsAre("00123404" + std::string(20, ' ') + "01"));
  ASSERT_EQ(ECFIF_imprime_linha("COMPROVANTE"), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(ECFIF_copia_de_cnf_vinculado(), 0);
  // With no payment of this receipt: the greatest COO, unless told not to link to any.
  ECFSW_nao_vincula_qualquer = 1;
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFSW_registra_item("1", "SAL", "1000", "1000", "1000", "T01", 0), 0);
  ASSERT_EQ(ECFSW_pagamento(1, "1000", nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  sim().limpa_registros();
  // With ECFSW_nao_vincula_qualquer set, the sale paid with form 1 gives 1 and no opening is sent.
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1);
  EXPECT_TRUE(argumentos("19").empty());
}

TEST_F(Sweda, TriesTheLastPaymentFormFirstOn10) {
  pronto("1.0", 'C');
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFSW_registra_item("1", "SAL", "1000", "1000", "1000", "T01", 0), 0);
  ASSERT_EQ(ECFSW_pagamento(3, "1000", nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_cnf_vinculado(), 0);
  // On 1.0 the sale's form 3 is tried first, then 1, then 2. The third try is taken and the call
  // returns 0.
  EXPECT_THAT(argumentos("19"), ElementsAre("00123403", "00123401", "00123402")) << "form 2 takes it";
}

TEST_F(Sweda, AuthenticatesByFamilyAndModel) {
  // Model 'I' on 1.15 answers 0 without sending any command.
  pronto("1.15", 'I');
  EXPECT_EQ(ECFIF_autenticacao("]TEXTO"), 0);
  EXPECT_TRUE(sim().diario().empty());
  pronto("1.10", 'E');
  com_estado([](simecf::Estado &e) { e.sensores.documento_inserido = 1; });
  EXPECT_EQ(ECFIF_tem_doc_autent(), 1);
  sim().limpa_registros();
  // On 1.10 'E' with a document inserted, the text goes in command 20 and the document is released
  // with 25, after which none is seen.
  EXPECT_EQ(ECFIF_autenticacao("]TEXTO"), 0);
  EXPECT_THAT(argumentos("20"), ElementsAre("0N" + std::string(15, ' ') + "0NTEXTO" + std::string(15, ' ')));
  EXPECT_THAT(argumentos("25"), ElementsAre(""));
  EXPECT_EQ(ECFIF_tem_doc_autent(), 0);
  // A refusal is shown to the operator and reported as done.
  app_->esquece();
  EXPECT_EQ(ECFIF_autenticacao("X"), 0);
  EXPECT_THAT(app_->avisos_em_texto(), ElementsAre("3:ImpressoraFalhou", "0"));
}

TEST_F(Sweda, OpensTheDrawerAndReadsTheSensors) {
  pronto("1.15", 'J');
  // Both drawer paths succeed, the default one and the one behind ECFSW_FLAG_GAVETA_21. The flags
  // are reset before the sensors are read.
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  ECFSW_flags = ECFSW_FLAG_GAVETA_21;
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  ECFSW_flags = 0;
  // Reading all sensors gives five bytes: byte 0 is the drawer sensor and byte 3 the drawer as the
  // state answer reports it.
  ASSERT_EQ(ECFSW_le_sensores(ECFIF_SENSORES_TODOS), 0);
  ASSERT_EQ(ECFIF_tam_retorno, 5);
  EXPECT_EQ(ECFIF_retornado[0], 1) << "the drawer open";
  EXPECT_EQ(ECFIF_retornado[3], 1) << "the drawer seen in the state answer";
  com_estado([](simecf::Estado &e) { e.ecf.gaveta = 0; });
  // Reading sensor 2 alone goes through command 43 and sees the drawer closed.
  ASSERT_EQ(ECFIF_le_selec_sensores(2), 0);
  EXPECT_EQ(ECFIF_retornado[0], 0);
  EXPECT_THAT(comandos(), ::testing::Contains("43"));
  // The non-ICMS calls are refused with 15 here. The line helpers answer 1 and return 7 unchanged.
  EXPECT_EQ(ECFIF_inicio_nao_icms(), 15);
  EXPECT_EQ(ECFIF_final_nao_icms(), 15);
  EXPECT_EQ(ECFSW_linha_em_ordem(), 1);
  EXPECT_EQ(ECFSW_linha_ajustada(7), 7);
  EXPECT_EQ(ECFIF_tem_relger(), 1);
}

}  // namespace
}  // namespace swedasertest
