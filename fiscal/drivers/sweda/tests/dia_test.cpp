// A whole working day through the application harness on a model without the document station and one with it:
// options, the saved block restored, the opening with its check and the payment forms of "SWEDFPAG.CFG", a receipt
// (long description, discount, payments, closing message), a non-fiscal receipt, a voucher, a report with pending
// lines, the X reading and the Z reduction; and the pending lines kept when their printing fails.
#include <gmock/gmock.h>

#include <fstream>

#include "sweda_teste.h"

using ::testing::HasSubstr;

namespace swedatest {
namespace {

class Dia : public Sweda, public ::testing::WithParamInterface<int> {};

TEST_P(Dia, UmDiaDeTrabalho) {
  SWEDASIM_modelo(GetParam());
  EXPECT_EQ(app_->passa_argumentos({"ECFSW_MULTIPLIC=2", "ECFSW_FLAGS=16", "ECF_VELOC=9600"}),
            (std::vector<int>{1, 1, 1}));

  // Yesterday's block: a closing-message line kept.
  ECFSWAUX_guarda_linha(SWLOCAL_d.mensagem, 8, 0, "Volte sempre");
  ASSERT_TRUE(app_->salva_se_alterado());
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  EXPECT_STREQ(SWLOCAL_d.mensagem[0].texto, "Volte sempre");

  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFIF_retornado[8], GetParam() == kComEstacao ? 3 : 0);
  std::ofstream("SWEDFPAG.CFG") << "# formas\n[Formas de Pagamento]\n01=Dinheiro\n03=Ticket\n";
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(conteudo("SWECOOIN.TXT"), "1234") << "the COO of the day's first document";
  confere({"ECF_VerificaDiaAberto(&)=1", "ECF_VerificaZPendente(&)=1", "ECF_FlagsFiscais(&)=1",
           "ECF_ProgramaFormaPagamentoMFD(\"Ticket         \",\"1\")=1", "ECF_AberturaDoDia(\"0\",\"\")=1"});
  EXPECT_EQ(chamadas("ECF_ProgramaFormaPagamentoMFD"), 0) << "Dinheiro was already there";
  EXPECT_EQ(impressora().n_formas, 3);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 1);

  // A receipt for a customer: a long description, an item discount, two payments, the closing message.
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678909"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(2, "MARIA DA SILVA"), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(SWLOCAL_d.cpf_cnpj[0], 0) << "the customer's data go with the opening";
  ASSERT_EQ(ECFIF_descritivo(0, "GARANTIA 12 MESES"), 0);
  ASSERT_EQ(ECFSW_registra_item("7891000100", "CAFE 500G", "2000", "1050", "2100", "T01", 0), 0);
  ASSERT_EQ(ECFSW_registra_item("7891000200", "ACUCAR", "1500", "1234", "1851", "T02", 0), 0);
  ASSERT_EQ(ECFIF_desc_item_pos(2, "100"), 0);
  ASSERT_EQ(ECFIF_desconto_subtot("51"), 0);
  ASSERT_EQ(ECFSW_pagamento(2, "1000", "Cartao de debito"), 0);
  EXPECT_EQ(soma_de_pagamentos(), 1000u);
  uint8_t pagto[ECFIF_TAM_PAGTO];
  ASSERT_EQ(ECFIF_pagto(1, "2800", nullptr, nullptr, pagto), 0);
  EXPECT_EQ(pagto[0], 0);
  EXPECT_STREQ(reinterpret_cast<char *>(pagto + 1), "001235");
  EXPECT_STREQ(reinterpret_cast<char *>(pagto + 8), "00");
  EXPECT_STREQ(reinterpret_cast<char *>(pagto + 11), "          2800");
  EXPECT_STREQ(reinterpret_cast<char *>(pagto + 26), "Dinheiro            ");
  char info[64];
  ASSERT_EQ(ECFIF_le_info(info, 2), 0);
  EXPECT_STREQ(info, "3800");
  ASSERT_EQ(ECFIF_publicit(1, "!OFERTA"), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(SWLOCAL_d.mensagem[0].usada, 0) << "the message lines go with the closing";
  const std::string cafe = "CAFE 500G" + std::string(47, ' ') + "GARANTIA 12 MESES";
  confere({"ECF_AbreCupomMFD(\"12345678909         \",\"MARIA DA SILVA                \",\"\")=1",
           "ECF_UltimoItemVendido(&)=1", "ECF_AumentaDescricaoItem(\"" + cafe + "\")=1",
           "ECF_VendeItem(\"00007891000100\",\"\",\"T01\",\"I\",\"0002\",2,\"00001050\",\"%\",\"0000\")=1",
           "ECF_VendeItem(\"00007891000200\",\"ACUCAR\",\"T02\",\"F\",\"0001500\",2,\"00001234\",\"%\",\"0000\")=1",
           "ECF_AcrescimoDescontoItemMFD(\"002\",\"D\",\"$\",\"00000000000100\")=1",
           "ECF_AcrescimoDescontoSubtotalMFD(\"D\",\"$\",\"00000000000051\")=1",
           "ECF_EfetuaFormaPagamentoMFD(\"Cartao          \",\"          1000\",\"01\",\"Cartao de debito\")=1",
           "ECF_EfetuaFormaPagamentoMFD(\"Dinheiro        \",\"          2800\",\"01\",\"\")=1",
           "ECF_TerminaFechamentoCupom(\"\x10NVolte sempre\r\n\x10" "EOFERTA\r\n\")=1"});
  EXPECT_EQ(impressora().itens[0].descricao, cafe);
  EXPECT_EQ(impressora().grande_total, 2100 + 1851 - 100 - 51);

  // The voucher of the card payment, with its lines.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("COMPROVANTE DE DEBITO"), 0);
  ASSERT_EQ(ECFIF_imprime_expandido("VIA DO CLIENTE"), 0);
  EXPECT_STREQ(SWLOCAL_d.pendentes, "\x10NCOMPROVANTE DE DEBITO\n\r\x10" "EVIA DO CLIENTE\n\r");
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_STREQ(SWLOCAL_d.pendentes, "");
  confere({"ECF_AbreComprovanteNaoFiscalVinculado(\"Cartao         \",\"00000000001000\",\"000000\")=1",
           "ECF_UsaComprovanteNaoFiscalVinculado(\"\x10NCOMPROVANTE DE DEBITO\n\r\x10" "EVIA DO CLIENTE\n\r\")=1",
           "ECF_FechaComprovanteNaoFiscalVinculado()=1"});

  // A supply of change in a non-fiscal receipt.
  ASSERT_EQ(ECFIF_inicia_cnf(2), 0);
  ASSERT_EQ(ECFSW_registra_em_cnf(2, "5000"), 0);
  ASSERT_EQ(ECFSW_pagamento(1, "5000", nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  confere({"ECF_AbreRecebimentoNaoFiscalMFD(\"\",\"\",\"\")=1", "ECF_EfetuaRecebimentoNaoFiscalMFD(\"02\",\"5000\")=1",
           "ECF_EfetuaFormaPagamentoMFD(\"Dinheiro        \",\"          5000\",\"01\",\"\")=1",
           "ECF_FechaRecebimentoNaoFiscalMFD(\"\")=1"});
  EXPECT_EQ(impressora().nao_fiscais[1].total, 5000);

  // A report typed by "ZRELATG.TMP", its lines pending until it is closed.
  std::ofstream("ZRELATG.TMP") << "02 SALDO\n";
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("SALDO DO CAIXA"), 0);
  EXPECT_TRUE(bloco_alterado());
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  confere({"ECF_AbreRelatorioGerencialMFD(\"02\")=1", "ECF_UsaRelatorioGerencialMFD(\"\x10NSALDO DO CAIXA\n\r\")=1",
           "ECF_FechaRelatorioGerencial()=1"});

  ASSERT_EQ(ECFIF_leitura_x(), 0);
  confere({"ECF_LeituraX()=1"});
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  confere({"ECF_GeraRFD(&)=1", "ECF_ReducaoZ(\"\",\"\")=1"});
  EXPECT_EQ(impressora().crz, 11);
  EXPECT_EQ(conteudo("SWECOOIN.TXT"), std::to_string(impressora().leituras.ultima.coo + 1));
  uint8_t estado = 0;
  ASSERT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, ECFIF_ESTADO_DIA_FECHADO);
  EXPECT_EQ(ECFIF_abre(), 18) << "the day's reduction is done";
  ECFIF_fim_protocolo();
}

INSTANTIATE_TEST_SUITE_P(Modelos, Dia, ::testing::Values(kSemEstacao, kComEstacao));

// A failed printing of the pending lines keeps them and is the result of the closing, the line feeds or the cut.
TEST_F(Sweda, LinhasPendentesFicamQuandoAImpressaoFalha) {
  dia_aberto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("LINHA 1"), 0);
  falha("ECF_UsaRelatorioGerencialMFD", 1, -27, 0, 0x01, 1);
  EXPECT_EQ(ECFIF_fim_relat(), 2);
  EXPECT_STREQ(SWLOCAL_d.pendentes, "\x10NLINHA 1\n\r");
  EXPECT_EQ(chamadas("ECF_FechaRelatorioGerencial"), 0) << "nothing closes before the lines";
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 3);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_STREQ(SWLOCAL_d.pendentes, "");
  EXPECT_EQ(chamadas("ECF_UsaRelatorioGerencialMFD"), 2);

  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("LINHA 2"), 0);
  falha("ECF_UsaRelatorioGerencialMFD", 1, -27, 0, 0x01, 1);
  EXPECT_EQ(ECFIF_espaceja(0), 2);
  EXPECT_EQ(std::string(SWLOCAL_d.pendentes).substr(0, 11), "\x10NLINHA 2\n\r");
  EXPECT_EQ(ECFIF_espaceja(0), 0);
  EXPECT_STREQ(SWLOCAL_d.pendentes, "");
}

TEST_F(Sweda, RestauracaoNoMeioDoDia) {
  cupom_aberto();
  ASSERT_EQ(ECFSW_registra_item("1", "PAO", "1000", "100", "100", "T01", 0), 0);
  ASSERT_EQ(ECFSW_pagamento(1, "60", nullptr), 0);
  ASSERT_EQ(ECFIF_publicit(0, "Obrigado"), 0);
  ASSERT_TRUE(app_->salva_se_alterado());
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  EXPECT_EQ(soma_de_pagamentos(), 60u);
  char info[64];
  ASSERT_EQ(ECFIF_le_info(info, 3), 0);
  EXPECT_STREQ(info, "40") << "what is left to pay";
  ASSERT_EQ(ECFSW_pagamento(1, "40", nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(diario(), HasSubstr("ECF_TerminaFechamentoCupom(\"\x10NObrigado\r\n\")=1"));
}

// Two days in a row, each reduced with its own CRZ: once the printer's clock reaches the next day, the reduced day
// refuses nothing of it.
TEST_F(Sweda, DoisDiasSeguidos) {
  pronto();
  dois_dias_seguidos(impressora());
}

}  // namespace
}  // namespace swedatest
