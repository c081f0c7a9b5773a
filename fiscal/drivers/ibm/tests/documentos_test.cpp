// The documents: the receipt with its consumer fields, items, adjustments, payments kept for linked documents and
// the closing with its promotional lines; the non-fiscal document, the linked document and its reprint, the
// management report; the refusals taken as done, the closing that cancels, and the replay of each step.
#include <fstream>

#include "ibm_teste.h"

namespace ibmtest {
namespace {

// Drives the IBM driver's document calls against the simulated printer and checks three things:
// the exact exchanges sent, the driver's local block IBMLOCAL_d, and the simulator's state. Each
// exchange is written by troca, with its argument bytes hex-encoded by hexa, and checked with
// confere. Most tests start with pronto, which sets the model and lets the driver read the
// version, before opening receipts, non-fiscal or linked documents, or reports. Refusals and cut
// answers are injected with IBMSIM_falha_comando, IBMSIM_falha and IBMSIM_corta before the step
// under test. Several tests save the driver's state, restart and restore it, then call
// ECFIF_repete to check that the interrupted step is sent again.
std::string brancos(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Runs each test once per model string; the instantiation below names the cases KJ4 and SJ6.
class Modelos : public Ibm, public ::testing::WithParamInterface<const char *> {};

// Consumer, promotional and descriptive lines are stored before the receipt exists. The exchanges
// show where each one is sent: the consumer fields inside command 1, the descriptive line right
// after the opening, and the promotional line just before closing command 6.
TEST_P(Modelos, UmCupomComConsumidorItensPagamentosEMensagem) {
  pronto(GetParam());
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678901"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(2, "MARIA"), 0);
  ASSERT_EQ(ECFIF_publicit(0, "VOLTE SEMPRE"), 0);
  ASSERT_EQ(ECFIF_descritivo(0, "LINHA EXTRA"), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  // The opening sends the consumer fields with command 1 and leaves the stored text empty in the
  // block.
  EXPECT_EQ(texto_do_bloco(1142), "") << "the consumer fields are cleared by the opening";
  // In the frame the leading "0012 " of the description is dropped. The code "789" becomes 14
  // zero-padded digits, the quantity "2000" becomes "0002000", the price "00550" becomes
  // "00000550" and the unit becomes "KG ".
  ASSERT_EQ(ECFIBM2_registra_item("789", "0012 FEIJAO PRETO", "2000", "KG", "00550", "02"), 0);
  ASSERT_EQ(ECFIF_desconto_item("100"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  // An empty description goes out as 48 blanks; each payment is followed by a 219/8 read that
  // carries the method number.
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", "", ""), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "0500", "CARTAO", ""), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  confere({troca(1, 0, hexa("12345678901" + brancos(9) + "MARIA" + brancos(25) + brancos(79)), 133),
           troca(219, 5, "", 4),
           troca(3, 1, hexa(std::string(1, '\x02') + "LINHA EXTRA" + brancos(37)), 53),
           troca(210, 0, hexa("  02" "0002000" "KG " "00000550" "T" "00000000000789" "FEIJAO PRETO" + brancos(16)),
                 69),
           troca(219, 5, "", 4), troca(211, 3, hexa("001" "00000100"), 15), troca(219, 0, "", 4),
           troca(212, 0, "", 4),
           troca(213, 0, hexa("01" "0000000000500" "01" + brancos(48) + brancos(32)), 101),
           troca(219, 8, hexa("01"), 6),
           troca(213, 0, hexa("02" "0000000000500" "01" "CARTAO" + brancos(42) + brancos(32)), 101),
           troca(219, 8, hexa("02"), 6), troca(219, 0, "", 4),
           troca(3, 1, hexa(std::string(1, '\x02') + "VOLTE SEMPRE" + brancos(36)), 53), troca(6, 0, "", 4)});
  // After the closing, the block keeps state: contador_pagamentos counts both payments, but only
  // the method 2 payment is kept. That entry has sequence 2 and stores the amount "500".
  EXPECT_EQ(impressora().documento, SIMECF_DOC_NENHUM);
  EXPECT_NE(std::string(impressora().impresso).find("VOLTE SEMPRE"), std::string::npos);
  EXPECT_EQ(IBMLOCAL_d.publicit[0].usada, 0) << "the closing clears the promotional lines";
  EXPECT_EQ(IBMLOCAL_d.descritivas[0].usada, 0);
  EXPECT_EQ(IBMLOCAL_d.contador_pagamentos, 2);
  ASSERT_EQ(IBMLOCAL_d.qtd_pagamentos, 1) << "only the method that keeps payments";
  EXPECT_EQ(sequencia(0), 2u);
  EXPECT_STREQ(IBMLOCAL_d.pagamentos[0].valor, "500");
  EXPECT_EQ(IBMLOCAL_d.dia, 2);
}

// The name generator compares the parameter pointer with kKj4, so the constant itself, not an
// equal string, gives "KJ4".
INSTANTIATE_TEST_SUITE_P(Ibm, Modelos, ::testing::Values(kKj4, kSj6), [](const auto &info) {
  return std::string(info.param == kKj4 ? "KJ4" : "SJ6");
});

// One item case: the description and unit given, the multiplication mode forced, the description
// and three-character unit expected in the frame, and the rule letter expected there.
struct Item {
  const char *descricao, *unidade;
  uint8_t multiplicacao;
  const char *esperado_descricao, *esperado_unidade;
  char regra;
};

TEST_F(Ibm, CamposDoItem) {
  pronto();
  // "123 ARROZ" loses its leading number while "ARROZ 5KG" keeps its text. Unit "K1" and a null
  // unit both become "UN ", and "LITRO" is cut to "LIT". Modes 0 and 1 give 'T', modes 2 and 3
  // give 'A'.
  const Item casos[] = {
      {"123 ARROZ", "KG", 0, "ARROZ", "KG ", 'T'},  {"ARROZ 5KG", "K1", 1, "ARROZ 5KG", "UN ", 'T'},
      {"  ACUCAR", "LITRO", 2, "ACUCAR", "LIT", 'A'}, {"9  X", nullptr, 3, "X", "UN ", 'A'},
  };
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  for (const Item &c : casos) {
    // The forced mode is set before each item because the rule letter in the frame follows it.
    ECFIBMAUX_forca_multiplicacao = c.multiplicacao;
    limpa();
    ASSERT_EQ(ECFIBM2_registra_item("1", c.descricao, "1000", c.unidade, "100", "01"), 0) << c.descricao;
    std::string descricao = c.esperado_descricao;
    // The description field in the item frame is 28 characters wide, padded with blanks.
    descricao.resize(28, ' ');
    confere({troca(210, 0, hexa(std::string("  01" "0001000") + c.esperado_unidade + "00000100" + c.regra +
                                "00000000000001" + descricao),
                   69)});
  }
}

// Without pronto the driver has not read the version, so the columns are unknown and the item is
// answered with 2.
TEST_F(Ibm, ItemSemColunasConhecidasDaDois) {
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(ECFIBM2_registra_item("1", "ARROZ", "1000", "UN", "1000", "01"), 2);
}

TEST_F(Ibm, ItemRecusadoComAContagemMudadaETomadoComoFeito) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  // Recorded, but answered with a fault.
  IBMSIM_falha_comando(210, 0, 1, 35);
  // The refusal with code 35 on the command itself returns 12 and no item is counted. With the
  // same code reported while executing, the item is counted and the call returns 0.
  EXPECT_EQ(ECFIBM2_registra_item("1", "ARROZ", "1000", "UN", "1000", "01"), 12);
  EXPECT_EQ(impressora().n_itens, 0);
  IBMSIM_falha_executando(210, 0, 35);
  EXPECT_EQ(ECFIBM2_registra_item("1", "ARROZ", "1000", "UN", "1000", "01"), 0);
  EXPECT_EQ(impressora().n_itens, 1);
  // Other refusals are returned as they are.
  IBMSIM_falha_executando(210, 0, 31);
  EXPECT_EQ(ECFIBM2_registra_item("1", "ARROZ", "1000", "UN", "1000", "01"), 1);
}

// An adjustment amount as given and the eight digits expected in the frame.
struct Valor {
  const char *texto;
  const char *enviado;
};

TEST_F(Ibm, ValoresDosAjustes) {
  pronto();
  cupom_com_item();
  // A blank counts as a zero digit, so "1 5" goes out as "00000105". A ten-digit value keeps only
  // its last eight digits: "1234567890" becomes "34567890".
  const Valor casos[] = {{"123", "00000123"}, {"1 5", "00000105"}, {"1234567890", "34567890"}};
  for (const Valor &c : casos) {
    limpa();
    // A surcharge on position 1 goes out as 211/2 with the position "001" followed by the amount.
    ECFIF_acresc_item_pos(1, c.texto);
    confere({troca(211, 2, hexa(std::string("001") + c.enviado), 15)});
  }
  limpa();
  // Cancelling position 1 sends 211/1 with "001"; a subtotal discount sends 217/3 with a 13-digit
  // amount.
  EXPECT_EQ(ECFIF_canc_it_posic(1), 0);
  EXPECT_EQ(ECFIF_desconto_subtot("250"), 0);
  confere({troca(211, 1, hexa("001"), 7), troca(217, 3, hexa("0000000000250"), 17)});
}

TEST_F(Ibm, OTrigesimoPrimeiroPagamentoGuardadoDescartaOPrimeiro) {
  // Only 30 payments are kept. The 31st store drops the entry with sequence 1, so slot 0 holds
  // sequence 2 and slot 29 holds sequence 31. The helper reads sequence as four little-endian
  // bytes.
  for (int i = 1; i <= 31; ++i) IBMLOCAL_armazena_fpagto_valor(i, "100");
  EXPECT_EQ(IBMLOCAL_d.qtd_pagamentos, 30);
  EXPECT_EQ(sequencia(0), 2u);
  EXPECT_EQ(sequencia(29), 31u);
  IBMLOCAL_armazena_fpagto_valor(32, "");
  EXPECT_EQ(sequencia(29), 31u) << "an empty amount is not kept";
  // Storing a payment marks the non-volatile copy as changed, so the next save writes it.
  EXPECT_NE(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, 0);
}

TEST_F(Ibm, PagamentoDeZerosEEnviadoENaoGuardado) {
  pronto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  limpa();
  EXPECT_NE(ECFIF_forma_de_pagamento(2, "000", "", ""), 0) << "the printer refuses an amount of zero";
  // The zero amount is still sent as 13 zeros; the answer 30 comes from the injected refusal
  // count.
  confere({troca(213, 0, hexa("02" + std::string(13, '0') + "01" + brancos(80)), 101, 30)});
  // Method 31 is out of range and returns 2.
  EXPECT_EQ(ECFIF_forma_de_pagamento(31, "100", "", ""), 2);
  // Even with the command forced to succeed, an amount of zeros is not kept.
  IBMSIM_falha_comando(213, 0, 1, 0);
  IBMLOCAL_pagamento(2, "000", nullptr, nullptr);
  EXPECT_EQ(IBMLOCAL_d.qtd_pagamentos, 0);
}

TEST_F(Ibm, MetodoIlegivelGuardaAPartirDoIndiceDeVinculo) {
  pronto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  // With the 219/8 answer cut to 10 bytes the method 1 payment still returns 0 and nothing is
  // kept. With 219/8 refused, the method 2 payment is kept.
  IBMSIM_corta(219, 8, 10);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "300", "", ""), 0);
  EXPECT_EQ(IBMLOCAL_d.qtd_pagamentos, 0);
  IBMSIM_falha_comando(219, 8, 1, 31);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "300", "", ""), 0);
  EXPECT_EQ(IBMLOCAL_d.qtd_pagamentos, 1);
}

// The non-fiscal document uses commands 161 to 166. An index of 31 or a null value is rejected
// with 2 before anything is sent. The value "00500" goes out as "01" followed by "00000000500".
TEST_F(Ibm, NaoFiscalComLancamentoPagamentoEFechamento) {
  pronto();
  ASSERT_EQ(ECFIF_inicia_cnf(4), 0);
  // The open flag and the argument given to inicia_cnf are stored in the block for the later
  // calls.
  EXPECT_EQ(IBMLOCAL_d.cnf_aberto, 1);
  EXPECT_EQ(IBMLOCAL_d.arg_cnf[0], 4);
  EXPECT_EQ(ECFIF_registra_em_cnf(31, "100"), 2);
  EXPECT_EQ(ECFIF_registra_em_cnf(1, nullptr), 2);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "00500"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", "", ""), 0);
  // The receipt's closing ends the non-fiscal document open.
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  confere({troca(161, 0, hexa(brancos(129)), 133), troca(162, 0, hexa("0100000000500"), 17), troca(164, 0, "", 4),
           troca(165, 0, hexa("01" "0000000000500" "01" + brancos(80)), 101), troca(166, 0, "", 4)});
  EXPECT_EQ(IBMLOCAL_d.cnf_aberto, 0);
  EXPECT_EQ(impressora().documento, SIMECF_DOC_NENHUM);
}

// Two method 2 payments are kept. The linked document takes the later one, so seq_vinculado[0] is
// 2 and one payment is left.
TEST_F(Ibm, VinculadoEReimpressaoConsomemOsPagamentosDoUltimoAoPrimeiro) {
  pronto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "400", "", ""), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "600", "", ""), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  limpa();
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(IBMLOCAL_d.qtd_pagamentos, 1);
  EXPECT_EQ(IBMLOCAL_d.seq_vinculado[0], 2);
  ASSERT_EQ(ECFIF_imprime_linha("VIA DO CLIENTE"), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  ASSERT_EQ(ECFIF_copia_de_cnf_vinculado(), 0);
  // The line inside the linked document goes out as 234 with a 0x02 prefix, padded to 48. The end
  // of the linked document is a status read then command 14, and the reprint is 13/2 with the
  // method.
  confere({troca(13, 0, hexa("02"), 6), troca(234, 0, hexa("\x02" "VIA DO CLIENTE" + brancos(34)), 53),
           troca(219, 0, "", 4), troca(14, 0, "", 4), troca(13, 2, hexa("02"), 6)});
  EXPECT_EQ(impressora().comprovantes.reimpressoes, 1);
  // The second linked document uses the payment left. The third has none and returns 1, and the
  // reprint then returns 1 too.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "no payment left";
  EXPECT_EQ(ECFIBM2_cnfcd_reimpressao(), 1);
}

TEST_F(Ibm, VinculadoRecusadoTresVezesDaOCodigoEGuardaOPagamento) {
  pronto();
  cupom_pago();
  limpa();
  // Three refusals of 13/0 use up the attempts: three exchanges, the call returns 1 and the
  // payment stays kept. With two refusals the third attempt succeeds and the payment is used.
  IBMSIM_falha_comando(13, 0, 3, 31);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1);
  EXPECT_EQ(trocas(), 3);
  EXPECT_EQ(IBMLOCAL_d.qtd_pagamentos, 1);
  IBMSIM_falha_comando(13, 0, 2, 31);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(IBMLOCAL_d.qtd_pagamentos, 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  IBMLOCAL_armazena_fpagto_valor(9, "100");
  limpa();
  // The reprint also stops after three refused exchanges and returns 1.
  IBMSIM_falha_comando(13, 2, 3, 31);
  EXPECT_EQ(ECFIBM2_cnfcd_reimpressao(), 1);
  EXPECT_EQ(trocas(), 3);
}

// One step for the restart tests. The preparation's results are summed and asserted to be 0. The
// command is refused once at the step, and repeticao is the value ECFIBMAUX_o_que_repetir must
// hold afterwards.
struct Passo {
  const char *nome;
  int (*prepara)();      // brings the printer to the step
  int comando;           // refused once
  int (*passo)();
  int32_t repeticao;
};

int nada() { return 0; }
// Each helper adds the results of the calls it makes, so one assertion of 0 covers the whole
// preparation.
int cupom_aberto() { return ECFIF_inicio_venda() + ECFIBM2_registra_item("1", "A", "1000", "UN", "100", "01"); }
int cupom_a_fechar() { return cupom_aberto() + ECFIF_imprime_total(nullptr) + ECFIF_forma_de_pagamento(1, "100", "", ""); }
int cnf_pago() {
  return ECFIF_inicia_cnf(1) + ECFIF_registra_em_cnf(1, "100") + ECFIF_imprime_total(nullptr) +
         ECFIF_forma_de_pagamento(1, "100", "", "");
}
int vinculado_aberto() {
  return cupom_aberto() + ECFIF_imprime_total(nullptr) + ECFIF_forma_de_pagamento(2, "100", "", "") +
         ECFIF_fim_venda() + ECFIF_cnf_vinculado();
}
int relatorio_aberto() { return ECFIF_c85_abrir_relatorio(1); }
int inicia_cnf() { return ECFIF_inicia_cnf(3); }

TEST_F(Ibm, CadaPassoRecusadoVoltaPeloRepeteDepoisDeReiniciar) {
  const Passo casos[] = {
      {"inicio_venda", &nada, 1, &ECFIF_inicio_venda, 6},  {"inicia_cnf", &nada, 161, &inicia_cnf, 5},
      {"fim_venda", &cupom_a_fechar, 6, &ECFIF_fim_venda, 4},  {"fim_cnf", &cnf_pago, 166, &ECFIF_fim_cnf, 1},
      {"fim_cnf_vinc", &vinculado_aberto, 14, &ECFIF_fim_cnf_vinc, 2},
      {"fim_relat", &relatorio_aberto, 222, &ECFIF_fim_relat, 3},
  };
  for (const Passo &c : casos) {
    // Resetting the firmware version makes ECFIF_versao read the printer again after the simulator
    // restart.
    IBMSIM_reinicia();
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(ECFIF_versao(), 0);
    ASSERT_EQ(c.prepara(), 0) << c.nome;
    // The changed flag is forced so that the save writes the prepared state before the step is
    // attempted.
    ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO;
    app_->salva_se_alterado();
    // The link is lost at the step and the printer cannot be reached to see how it ended.
    IBMSIM_falha_comando(c.comando, 0, 1, 5);
    IBMSIM_falha("iOpenFiscalPrinterComPort", 3, 1);
    EXPECT_EQ(c.passo(), 40) << c.nome;
    EXPECT_EQ(ECFIBMAUX_o_que_repetir, c.repeticao) << c.nome;
    app_->salva_se_alterado();
    // After restoring, the replay must send at least one exchange and change the simulated
    // document, which shows the step ran only then.
    ASSERT_EQ(app_->reinicia_e_restaura(), 0);
    const int documento = impressora().documento;
    limpa();
    EXPECT_EQ(ECFIF_repete(), 0) << c.nome;
    EXPECT_EQ(chamadas("iWriteReadFiscalPrinter") > 0, true);
    EXPECT_NE(impressora().documento, documento) << c.nome << ": the step was done by the replay";
  }
}

// One refused opening: the simulated transaction state, the expected result, the payment counter
// afterwards and the expected repeat value.
struct Abertura {
  uint8_t estado;
  int resultado;
  int contador;       // payment counter after the refusal
  int32_t repeticao;
};

TEST_F(Ibm, AberturaRecusadaComOMesmoDocumentoAbertoETomadaComoFeita) {
  pronto();
  // States 16 to 19 count the opening as done with result 0. For 16 and 17 the counter is reset to
  // 0, while 18 and 19 keep 3. States 0 and 32 return 1 and leave repeat value 6.
  const Abertura casos[] = {{16, 0, 0, 0}, {17, 0, 0, 0}, {18, 0, 3, 0}, {19, 0, 3, 0}, {0, 1, 3, 6}, {32, 1, 3, 6}};
  for (const Abertura &c : casos) {
    IBMLOCAL_d.contador_pagamentos = 3;
    IBMLOCAL_d.dia = 0;
    impressora().estado_transacao = c.estado;
    IBMSIM_falha_comando(1, 0, 1, 31);
    EXPECT_EQ(ECFIF_inicio_venda(), c.resultado) << int(c.estado);
    EXPECT_EQ(IBMLOCAL_d.contador_pagamentos, c.contador) << int(c.estado);
    EXPECT_EQ(ECFIBMAUX_o_que_repetir, c.repeticao) << int(c.estado);
    // The day mark becomes 2 only when the opening is taken as done.
    EXPECT_EQ(IBMLOCAL_d.dia, c.resultado == 0 ? 2 : 0) << int(c.estado);
  }
  // The replay opens the receipt again.
  impressora().estado_transacao = -1;
  limpa();
  EXPECT_EQ(ECFIF_repete(), 0);
  // The replay sends command 1 again with the 129 blank consumer bytes.
  confere({troca(1, 0, hexa(brancos(129)), 133)});
}

TEST_F(Ibm, FechamentoRecusadoSemDocumentoETomadoComoFeito) {
  pronto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO"), 0);
  // The closing is refused with 31 while the printer reports no transaction. It is taken as done,
  // and the stored promotional line is still cleared.
  IBMSIM_falha_comando(6, 0, 1, 31);
  impressora().estado_transacao = 0;
  // The first status read sees no document of the other kind; the second, no document at all.
  EXPECT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(IBMLOCAL_d.publicit[0].usada, 0);
}

TEST_F(Ibm, FechamentoRecusadoComOCupomAbertoCancelaEDevolveARecusa) {
  pronto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO"), 0);
  limpa();
  // With the receipt still open, the refused closing is followed by a status read and a cancel
  // with command 7. The sale is gone and the call returns 2.
  IBMSIM_falha_comando(6, 0, 1, 30);
  EXPECT_EQ(ECFIF_fim_venda(), 2) << "the sale is gone: the caller must not believe it recorded";
  confere({troca(6, 0, "", 4, 30), troca(219, 0, "", 4), troca(7, 0, "", 4)});
  EXPECT_EQ(impressora().documento, SIMECF_DOC_NENHUM);
  EXPECT_EQ(IBMLOCAL_d.publicit[0].usada, 0);
  EXPECT_EQ(ECFIBMAUX_o_que_repetir, 4);
}

// The replay of a closing whose document was cancelled answers the refusal again: nothing is left to close.
TEST_F(Ibm, RepeteDoFechamentoCanceladoDevolveARecusa) {
  // Both closings are refused with 30 and cancel their document. Every replay then returns 2 and
  // sends nothing.
  const Passo casos[] = {
      {"fim_venda", &cupom_a_fechar, 6, &ECFIF_fim_venda, 4},
      {"fim_cnf", &cnf_pago, 166, &ECFIF_fim_cnf, 1},
  };
  for (const Passo &c : casos) {
    IBMSIM_reinicia();
    pronto();
    ASSERT_EQ(c.prepara(), 0) << c.nome;
    IBMSIM_falha_comando(c.comando, 0, 1, 30);
    ASSERT_EQ(c.passo(), 2) << c.nome;
    ASSERT_EQ(impressora().documento, SIMECF_DOC_NENHUM) << c.nome << ": cancelled";
    ASSERT_EQ(ECFIBMAUX_o_que_repetir, c.repeticao) << c.nome;
    limpa();
    EXPECT_EQ(ECFIF_repete(), 2) << c.nome;
    EXPECT_EQ(ECFIF_repete(), 2) << c.nome << ": every replay";
    EXPECT_EQ(trocas(), 0) << c.nome << ": nothing is sent";
    // The next document starts afresh: a replay sends the last command again.
    ASSERT_EQ(cupom_a_fechar(), 0) << c.nome;
    ASSERT_EQ(ECFIF_fim_venda(), 0) << c.nome;
    limpa();
    ECFIF_repete();
    EXPECT_EQ(trocas(), 1) << c.nome;
  }
}

TEST_F(Ibm, FechamentoQueFalhaVoltaPeloRepeteDepoisDeReiniciar) {
  pronto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", "", ""), 0);
  ASSERT_EQ(ECFIF_publicit(1, "ATE LOGO"), 0);
  app_->salva_se_alterado();
  // The link is lost at the closing and the printer cannot be reached to see how it ended.
  IBMSIM_falha_comando(6, 0, 1, 5);
  IBMSIM_falha("iOpenFiscalPrinterComPort", 3, 1);
  EXPECT_EQ(ECFIF_fim_venda(), 40);
  EXPECT_EQ(impressora().documento, SIMECF_DOC_CUPOM);
  EXPECT_EQ(ECFIBMAUX_o_que_repetir, 4);
  app_->salva_se_alterado();
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  EXPECT_EQ(IBMLOCAL_d.qtd_pagamentos, 1) << "the payment kept for the linked document";
  EXPECT_EQ(IBMLOCAL_d.publicit[1].usada, 1);
  limpa();
  EXPECT_EQ(ECFIF_repete(), 0);
  confere({troca(3, 1, hexa("\x02" "ATE LOGO" + brancos(40)), 53), troca(6, 0, "", 4)});
  EXPECT_EQ(impressora().documento, SIMECF_DOC_NENHUM);
}

TEST_F(Ibm, RelatorioPeloArquivoDeTipoEPeloPadrao) {
  pronto();
  {
    // The report type is read from ZRELATG.TMP: "2" is sent as "02" with command 221.
    std::ofstream f("ZRELATG.TMP");
    f << "2\n";
  }
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_expandido("TOTAL"), 0);
  // The '!' prefix is dropped and the line goes out, like the expanded text, with a 0x1e prefix; a
  // null line returns 2.
  ASSERT_EQ(IBMLOCAL_monta_e_imprime_uma_linha("!DESTAQUE"), 0);
  EXPECT_EQ(ECFIF_imprime_linha(nullptr), 2);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  confere({troca(221, 0, hexa("02"), 6), troca(234, 0, hexa("\x1e" "TOTAL" + brancos(43)), 53),
           troca(234, 0, hexa("\x1e" "DESTAQUE" + brancos(40)), 53), troca(222, 0, "", 4)});
  {
    std::ofstream f("ZRELATG.TMP");
    f << "7\n";
  }
  // Type 7 is refused with 30, then the opening is sent again with type 01 and returns 0.
  IBMSIM_falha_comando(221, 0, 1, 30);
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  confere({troca(221, 0, hexa("07"), 6, 30), troca(221, 0, hexa("01"), 6)});
}

TEST_F(Ibm, FimDoVinculadoComRelatorioAbertoTerminaORelatorio) {
  pronto();
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  limpa();
  // With a report open, ending the linked document sends a status read and the report's end,
  // command 222.
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  confere({troca(219, 0, "", 4), troca(222, 0, "", 4)});
  IBMSIM_falha_comando(222, 0, 1, 31);
  // A refused report end with transaction state 51 returns 1 and leaves repeat value 3.
  impressora().estado_transacao = 51;
  EXPECT_EQ(ECFIF_fim_relat(), 1);
  EXPECT_EQ(ECFIBMAUX_o_que_repetir, 3);
}

TEST_F(Ibm, LinhasGuardadas) {
  // Before pronto the columns are unknown, so the line is accepted but not stored.
  EXPECT_EQ(ECFIF_publicit(0, "SEM COLUNAS"), 0);
  EXPECT_EQ(IBMLOCAL_d.publicit[0].usada, 0) << "nothing while the columns are unknown";
  pronto();
  const std::string longa(60, 'X');
  ASSERT_EQ(ECFIF_publicit(0, "PRIMEIRA"), 0);
  // A 60-character line is stored cut to its first 48; index 8 is answered with 0.
  ASSERT_EQ(ECFIF_publicit(7, longa.c_str()), 0);
  EXPECT_EQ(ECFIF_publicit(8, "FORA"), 0);
  EXPECT_STREQ(IBMLOCAL_d.publicit[7].texto, longa.substr(0, 48).c_str());
  ASSERT_EQ(ECFIF_publicit(0, "OUTRA"), 0);
  EXPECT_EQ(IBMLOCAL_d.publicit[7].usada, 1) << "a text in line 0 stores line 0 only";
  ASSERT_EQ(ECFIF_publicit(0, ""), 0);
  for (const IBMLOCAL_LINHA &l : IBMLOCAL_d.publicit) EXPECT_EQ(l.usada, 0);
}

TEST_F(Ibm, ConsumidorPorCampo) {
  const std::string longo(100, 'E');
  // Field 1 keeps all 20 characters and field 3 keeps its first 79. Field 9 returns 0. Field 0
  // with a null text empties both stored fields.
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "123.456.789-00123456"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(3, longo.c_str()), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(9, "NADA"), 0);
  EXPECT_EQ(texto_do_bloco(1142), "123.456.789-00123456");
  EXPECT_EQ(texto_do_bloco(1194), longo.substr(0, 79));
  ASSERT_EQ(ECFIF_identifica_consumidor(0, nullptr), 0);
  EXPECT_EQ(texto_do_bloco(1142), "");
  EXPECT_EQ(texto_do_bloco(1194), "");
}

// Each of these calls answers a fixed value without any exchange with the printer.
TEST_F(Ibm, RespostasFixas) {
  EXPECT_EQ(ECFIF_troco("1"), 0);
  EXPECT_EQ(ECFIF_guarda_subtotal("1"), 0);
  EXPECT_EQ(ECFIF_consiste_linha("1"), 0);
  EXPECT_EQ(ECFIF_cancela("1"), 15);
  EXPECT_EQ(ECFIF_canc_desconto("1"), 15);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 0);
  EXPECT_EQ(ECFIF_pode_desc_item(), 0);
  EXPECT_EQ(ECFIF_pode_acres_item(), 0);
  EXPECT_EQ(ECFIF_suporta_desc_item_pos(), 1);
  EXPECT_EQ(ECFIF_suporta_id_consumidor(), 1);
  EXPECT_EQ(ECFIF_tem_relger(), 1);
  EXPECT_EQ(ECFIF_linha_marcacao(1), 0);
  EXPECT_EQ(ECFIF_cabecalho(), 0);
  EXPECT_EQ(ECFIF_autenticacao("1"), 0);
  EXPECT_EQ(ECFIF_tem_doc_autent(), 0);
  EXPECT_EQ(trocas(), 0);
}

}  // namespace
}  // namespace ibmtest
