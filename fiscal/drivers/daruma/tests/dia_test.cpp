// A whole working day through the application harness on each model: options, the saved block restored, the
// version with the framework settings, the opening, a receipt with its linked receipt, a withdrawal and a supply
// (one framework call each at the closing), a report typed by "ZRELATG.TMP", the X and Z readings; and a restart
// in the middle of the day from the saved block.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "daruma_teste.h"

namespace darumatest {
namespace {

// Requires the lines to appear in the journal in this order, then clears the journal so the next
// check sees only later calls.
void confere(const std::vector<std::string> &linhas) {
  Simulador &sim = Simulador::carrega();
  std::string falta;
  EXPECT_TRUE(em_ordem(sim.diario(), linhas, &falta)) << "missing: " << falta << "\njournal:\n" << sim.diario();
  sim.limpa_diario();
}

// The description padded to 29 characters, followed by the descriptive line sent with it.
const std::string kCafe = "CAFE 500G" + std::string(20, ' ') + "GARANTIA 12 MESES";

TEST_P(DarumaModelos, UmDiaDeTrabalho) {
  sim().modelo(GetParam());
  const std::vector<int> tratados =
      app_->passa_argumentos({"ECFDARUMA_MULTIPLIC=2", "ECFDARUMA_PAPEL=0", "ECF_VELOC=9600", "ECFDARUMA_XYZ"});
  // Every argument is handled, including an ECFDARUMA_ one with no value.
  EXPECT_EQ(tratados, (std::vector<int>{1, 1, 1, 1}));

  // Yesterday's block: the day closed and a promotional line kept.
  bloco()[kJornada] = 32;
  std::strcpy(reinterpret_cast<char *>(bloco() + kPublicidade + 1), "Volte sempre");
  bloco()[kPublicidade] = 1;
  // Marking the block changed lets salva_se_alterado write it, and the restart then reads it back.
  ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO;
  ASSERT_TRUE(app_->salva_se_alterado());
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  EXPECT_EQ(bloco()[kJornada], 32);
  EXPECT_EQ(texto_do_bloco(kPublicidade + 1), "Volte sempre");

  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 24);
  EXPECT_EQ(ECFDARUMA2_colunas_ecf, 48);
  EXPECT_EQ(configuracao("START\\LocalArquivos"), "./");
  EXPECT_EQ(configuracao("START\\LocalArquivosRelatorios"), "./");
  EXPECT_EQ(configuracao("ECF\\ControleAutomatico"), "1");
  EXPECT_EQ(impressora().produto, std::string("ECF"));
  const bool fs800i = std::string(GetParam()) == kFs800i;
  // The FS800i has its own Z time-out and no wait-for-printing setting.
  EXPECT_EQ(configuracao("ECF\\REDUCAOZ\\TimeOutReducaoZ"), fs800i ? "120" : "7200");
  EXPECT_EQ(configuracao("ECF\\AguardarImpressao"), fs800i ? "(ausente)" : "1");

  ASSERT_EQ(ECFIF_abre(), 0);
  // The opening turns the journey byte from 32 to 16.
  EXPECT_EQ(bloco()[kJornada], 16);
  EXPECT_EQ(conteudo("DRMCOOIN.TXT"), "1234") << "the COO of the day's first document";
  sim().limpa_diario();

  ASSERT_EQ(ECFIF_descritivo(0, "GARANTIA 12 MESES"), 0);
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  // Document byte 8 while a sale is open.
  EXPECT_EQ(bloco()[kDocumento], 8);
  ASSERT_EQ(ECFDARUMA2_registra_item("7891000100", "CAFE 500G", "2000", "UN", "1050", "T01"), 0);
  EXPECT_EQ(bloco()[kDescritivas], 0) << "the descriptive line went with the item";
  ASSERT_EQ(ECFDARUMA2_registra_item("7891000200", "ACUCAR 1KG", "1000", "kg", "499", "T02"), 0);
  // A discount of 1.00 goes to the last item, number 002.
  ASSERT_EQ(ECFIF_desconto_item("100"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", "Cartao de debito", nullptr), 0);
  // 2 × 10.50 + 4.99 - 1.00 = 24.99, paid as 10.00 by card and 14.99 in cash.
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1499", nullptr, nullptr), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 1) << "the card payment, for its linked receipt";
  EXPECT_EQ(i32(kPagamentos), 2);
  EXPECT_EQ(texto_do_bloco(kPagamentos + 4), "Cartao");
  EXPECT_EQ(texto_do_bloco(kPagamentos + 21), "1000");
  // The kept payment holds form 2 at the start, the name at +4, the amount at +21 and the COO
  // zero-filled to six digits at +34.
  EXPECT_EQ(texto_do_bloco(kPagamentos + 34), "001234") << "the COO of the receipt";
  ASSERT_EQ(ECFIF_publicit(0, "Obrigado pela preferencia"), 0);
  ASSERT_EQ(ECFIF_publicit(1, "!OFERTA"), 0);
  // The closing sends both advertising lines joined by CR LF, with the '!' line wrapped in <e>
  // tags, then clears the document and advertising bytes.
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(bloco()[kPublicidade], 0);
  confere({"iCFAbrirPadrao_ECF_Daruma()=1", "rRetornarInformacao_ECF_Daruma(\"139\",&)=1",
           "iCFVenderSemDesc_ECF_Daruma(\"T01\",\"0002,000\",\"00010,50\",\"00007891000100\",\"UN \",\"" + kCafe +
               "\")=1",
           "iCFVenderSemDesc_ECF_Daruma(\"T02\",\"0001,000\",\"00004,99\",\"00007891000200\",\"kg \",\"ACUCAR 1KG\")=1",
           "iCFLancarDescontoItem_ECF_Daruma(\"002\",\"D$\",\"00000001,00\")=1",
           "rRetornarInformacao_ECF_Daruma(\"126\",&)=1",
           "iCFEfetuarPagamento_ECF_Daruma(\"Cartao\",\"00000010,00\",\"Cartao de debito\")=1",
           "iCFEfetuarPagamentoFormatado_ECF_Daruma(\"Dinheiro\",\"00000014,99\")=1",
           "iCFEncerrar_ECF_Daruma(\"0\",\"Obrigado pela preferencia\r\n<e>OFERTA</e>\r\n\")=1"});
  EXPECT_EQ(configuracao("ECF\\CF\\TamanhoMinimoDescricao"), "00");

  // The linked receipt uses up the kept card payment and sets document byte 4.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 0);
  EXPECT_EQ(bloco()[kDocumento], 4);
  ASSERT_EQ(ECFIF_imprime_linha("COMPROVANTE DE DEBITO"), 0);
  ASSERT_EQ(ECFIF_imprime_linha("Autorizacao 004512"), 0);
  // Lines gather in the block instead of being sent one by one.
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio), "COMPROVANTE DE DEBITO\nAutorizacao 004512\n");
  // The expanded line first sends the gathered lines as one call, then goes out with a blank after
  // each letter.
  ASSERT_EQ(ECFIF_imprime_expandido("VIA DO CLIENTE"), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  // The closing empties the gathered text.
  EXPECT_EQ(texto_do_bloco(kLinhasRelatorio), "");
  confere({"iCCDAbrirPadrao_ECF_Daruma()=1",
           "iCCDImprimirTexto_ECF_Daruma(\"COMPROVANTE DE DEBITO\nAutorizacao 004512\n\")=1",
           "iCCDImprimirTexto_ECF_Daruma(\"V I A   D O   C L I E N T E \n\")=1", "iCCDFechar_ECF_Daruma()=1"});

  // Kind 1 is a withdrawal of 20.00 and kind 2 a supply of 50.00, each paid in cash.
  for (const auto &m : {std::make_pair(1u, "2000"), std::make_pair(2u, "5000")}) {
    ASSERT_EQ(ECFIF_inicia_cnf(m.first), 0);
    ASSERT_EQ(ECFIF_registra_em_cnf(m.first, m.second), 0);
    ASSERT_EQ(ECFIF_forma_de_pagamento(1, m.second, nullptr, nullptr), 0);
    // Before the first closing no call was sent, and before the second only the first, so the
    // count is kind - 1.
    EXPECT_EQ(chamadas("iSangria_ECF_Daruma") + chamadas("iSuprimento_ECF_Daruma"), static_cast<int>(m.first) - 1)
        << "nothing is sent before the closing";
    EXPECT_EQ(chamadas("iCNFAbrirPadrao_ECF_Daruma"), 0);
    // The closing sends the single framework call; no non-fiscal opening is used.
    ASSERT_EQ(ECFIF_fim_cnf(), 0);
  }
  confere({"iSangria_ECF_Daruma(\"00000020,00\",\"\")=1", "iSuprimento_ECF_Daruma(\"00000050,00\",\"\")=1"});
  EXPECT_EQ(impressora().comprovantes.sangrias, 2000);
  EXPECT_EQ(impressora().comprovantes.suprimentos, 5000);

  // The file's leading number picks the report index, 2 here.
  std::ofstream("ZRELATG.TMP") << "02 SALDO\n";
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("SALDO DO CAIXA"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  confere({"iRGAbrirIndice_ECF_Daruma(2)=1", "iRGImprimirTexto_ECF_Daruma(\"SALDO DO CAIXA\n\")=1",
           "iRGFechar_ECF_Daruma()=1"});

  ASSERT_EQ(ECFIF_leitura_x(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  // The reduction sends the faked clock's date and time as six digits each.
  confere({"iLeituraX_ECF_Daruma()=1", "rRetornarInformacao_ECF_Daruma(\"20\",&)=1",
           "iReducaoZ_ECF_Daruma(\"101226\",\"093000\")=1"});
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(bloco()[kJornada], 32);
  // After the reduction the file holds the next COO.
  EXPECT_EQ(std::atoi(conteudo("DRMCOOIN.TXT").c_str()), impressora().coo + 1);
  EXPECT_EQ(impressora().z_feita, 1);
}

// The first half of the day in a process of its own, as the application ran before it restarted: the block saved
// after each call, and the simulated printer's state left in a file for the second half.
int primeira_metade() {
  Simulador &sim = Simulador::carrega();
  pvtest::Aplicacao app;
  // The same faked clock as the fixture, moved one second at each wait.
  pvtest::RelogioFixo relogio(2026, 12, 10, 9, 30, 0);
  app.instala_escalador();
  app.ao_esperar([&relogio] { relogio.avanca(); });
  app.passa_argumentos({"ECFDARUMA_PAPEL=0"});
  int passo = 0;
  // Counts the step and saves the block after every call, so the restarted application finds it as
  // it was left.
  auto passo_ok = [&](int r) {
    ++passo;
    app.salva_se_alterado();
    return r == 0;
  };
  if (!passo_ok(ECFIF_versao()) || !passo_ok(ECFIF_abre()) ||
      !passo_ok(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr)) ||
      !passo_ok(ECFDARUMA2_registra_item("1", "ARROZ", "1000", "UN", "2590", "T01")) ||
      !passo_ok(ECFIF_forma_de_pagamento(2, "2590", nullptr, nullptr)) || !passo_ok(ECFIF_fim_venda()) ||
      !passo_ok(ECFIF_inicia_cnf(1)) || !passo_ok(ECFIF_registra_em_cnf(1, "3000"))) {
    // A failing step exits with 10 plus its number: 11 for versao up to 18 for the withdrawal
    // amount.
    return 10 + passo;
  }
  // The whole simulated printer is written raw; the exit code is 2 if the write fails.
  std::ofstream f("impressora.bin", std::ios::binary);
  f.write(reinterpret_cast<const char *>(sim.estado()), sizeof(DARUMASIM_ESTADO));
  return f ? 0 : 2;
}

TEST_F(Daruma, ReiniciaNoMeioDoDiaPeloBlocoSalvo) {
  sim().modelo(kMach2);
  // The first half runs in a child process, so nothing in its memory carries over; only the saved
  // block and the printer file do.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(primeira_metade());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // A non-zero exit of 10 plus a step names the first-half call that failed.
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // The restarted application: the printer as it was left, the options given again, the block read back.
  std::ifstream f("impressora.bin", std::ios::binary);
  // Restores the printer state the child wrote.
  f.read(reinterpret_cast<char *>(sim().estado()), sizeof(DARUMASIM_ESTADO));
  ASSERT_TRUE(f);
  sim().limpa_diario();
  app_->passa_argumentos({"ECFDARUMA_PAPEL=0"});
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  // The withdrawal of 30.00 by form 1 is still pending in the block.
  EXPECT_EQ(bloco()[kDocumento], 2) << "the withdrawal kept in the block";
  EXPECT_EQ(i32(kFormaCnf), 1);
  EXPECT_EQ(u64(kSomaCnf), 3000u);
  EXPECT_EQ(bloco()[kQtdPagamentos], 0) << "the non-fiscal receipt's opening dropped the card payments";
  EXPECT_EQ(ECFIF_repete(), 0) << "the replay code did not survive";
  ASSERT_EQ(ECFIF_versao(), 0);
  char texto[64];
  ASSERT_EQ(ECFIF_le_info(texto, 51), 0);
  EXPECT_STREQ(texto, "1235") << "the COO of the pending withdrawal";
  uint8_t estado = 0;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  // The restored printer is in the non-fiscal receipt state.
  EXPECT_EQ(estado, ECFIF_ESTADO_CNF);
  // This closing sends the withdrawal kept from before the restart.
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFDARUMA2_registra_item("2", "FEIJAO", "1000", "UN", "890", "T01"), 0);
  // The card payment of 8.90 is sent as "00000008,90".
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "890", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  std::string falta;
  EXPECT_TRUE(em_ordem(diario(),
                       {"iSangria_ECF_Daruma(\"00000030,00\",\"\")=1",
                        "iCFEfetuarPagamentoFormatado_ECF_Daruma(\"Cartao\",\"00000008,90\")=1",
                        "iCCDAbrirPadrao_ECF_Daruma()=1", "iCCDFechar_ECF_Daruma()=1", "iReducaoZ_ECF_Daruma("},
                       &falta))
      << falta << "\n" << diario();
  EXPECT_EQ(impressora().comprovantes.sangrias, 3000);
  // The reduction closes the day, so the journey byte is 32 again.
  EXPECT_EQ(bloco()[kJornada], 32);
}

INSTANTIATE_TEST_SUITE_P(Modelos, DarumaModelos, ::testing::Values(kFs2100t, kMach2, kFs800i), nome_do_modelo);

}  // namespace
}  // namespace darumatest
