// Documents that are not sale receipts: the non-fiscal document and its closings (with the cancellation of a
// refused one), linked vouchers, the report opening by "ZRELATG.TMP", the free text held and flushed, paper feed
// and cut, and the copies of the last voucher.
#include <fstream>

#include "e4_teste.h"

namespace e4test {
namespace {

// Offsets into the saved block: the open non-fiscal flag, the count of kept payments, and the held
// free text.
constexpr int kCnfAberto = 2235;
constexpr int kQtdPagamentos = 638;
constexpr int kPendente = 1618;

// Register 2 is sent as 41, marked "+", with the held description appended directly to
// "Suprimento". A zero payment sends nothing.
TEST_F(E4, DocumentoNaoFiscalNoRegistroMaisTrintaENove) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicia_cnf(2), 0);
  ASSERT_EQ(ECFIF_descritivo(0, "TROCO INICIAL"), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(2, "5000"), 0);
  EXPECT_EQ(bloco()[464], 0) << "the description line went with the entry";
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "5000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "0", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  confere({"E4IniCup(19)=0", "E4VerRP(41,&,&)=0", "E4OpeCNF(41,\"+\",\"SuprimentoTROCO INICIAL\",\"050,00\")=0",
           "E4RegPag(60,\"050,00\")=0", "E4FimCup()=0"});
  EXPECT_EQ(impressora().nao_fiscais[1].total, 5000);
  // A refused E4VerRP returns 19 before any entry is sent.
  falha("E4VerRP", 1, 2582);
  EXPECT_EQ(ECFIF_registra_em_cnf(9, "100"), 19);
  EXPECT_EQ(chamadas("E4OpeCNF"), 0);
  // An empty sign is sent as " ", the name is trimmed, and "1" becomes "0,01". The refusal because
  // no document is open gives 1.
  ASSERT_EQ(ITALOCAL_registra_em_cnf(40, "", "  SANGRIA", "1"), 1) << "no document open";
  confere({"E4OpeCNF(40,\" \",\"SANGRIA\",\"0,01\")=2561"});
}

// The closing of an empty document is refused. The driver then reads the status twice and cancels
// the document, and the refusal is not returned to the caller.
TEST_F(E4, DocumentoNaoFiscalVazioECancelado) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0) << "an empty document, cancelled: its answer kept";
  EXPECT_EQ(bloco()[kCnfAberto], 0);
  EXPECT_EQ(impressora().documento, SIMECF_DOC_NENHUM);
  confere({"E4FimCup()=2561", "E4StaECF(&,&)=0", "E4StaECF(&,&)=0", "E4CanCup()=0"});
}

// The closing refused with 2 cancels the document and its entries: the caller learns it.
TEST_F(E4, FechamentoRecusadoComDoisCancelaEResponde) {
  struct Caso {
    int cancelamento;    // E4 result of E4CanCup
    int esperado;
  } casos[] = {{0, 2}, {2561, 1}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.cancelamento);
    E4SIM_reinicia();
    ECFITAAUX_porta_configurada = 0;
    // The driver's whole local block is zeroed between cases, together with the simulator reset.
    std::memset(&ITALOCAL_d, 0, sizeof ITALOCAL_d);
    dia_aberto();
    ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
    ASSERT_EQ(ECFIF_registra_em_cnf(1, "1000"), 0);
    ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO"), 0);
    falha("E4FimCup", 1, 2562);
    if (c.cancelamento != 0) falha("E4CanCup", 1, c.cancelamento);
    EXPECT_EQ(ECFIF_fim_cnf(), c.esperado);
    EXPECT_EQ(chamadas("E4CanCup"), 1);
    EXPECT_EQ(bloco()[kCnfAberto], 0);
    EXPECT_EQ(bloco()[0], 0) << "the closing lines emptied";
    EXPECT_EQ(impressora().documento, c.cancelamento == 0 ? SIMECF_DOC_NENHUM : SIMECF_DOC_CNF);
  }
}

// With an entry present, a refusal is returned rather than cancelled: 2561 gives 1, sets repeat
// code 2 and keeps the flag, and 2666 gives 11.
TEST_F(E4, FechamentoDoNaoFiscalQueFalha) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "1000"), 0);
  falha("E4FimCup", 1, 2561);
  EXPECT_EQ(ECFIF_fim_cnf(), 1) << "state 22: not the empty document";
  EXPECT_EQ(ECFITAAUX_o_que_repetir, 2u);
  EXPECT_EQ(bloco()[kCnfAberto], 1);
  falha("E4FimCup", 1, 2666);
  EXPECT_EQ(ECFIF_fim_cnf(), 11);
  EXPECT_EQ(chamadas("E4CanCup"), 0);
}

// No kept payment gives 1 with no call. Kept payments are tried from the last one back, and each
// voucher used is dropped from the count.
TEST_F(E4, VinculadosPelosPagamentosGuardados) {
  dia_aberto();
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "no kept payment";
  EXPECT_EQ(diario(), "");

  cupom_com_item();
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "400", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "300", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "300", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  E4SIM_limpa_diario();
  // The cash payment is refused (18), then the second card payment is the one used.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 1);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  // 1 or 2 to the voucher of the payment: the one without it.
  falha("E4IniCP", 1, 2561);
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  confere({"E4IniCP(18,\"60\")=2613", "E4IniCP(18,\"61\")=0", "E4FimCP(1,\"\")=0", "E4IniCP(18,\"61\")=2561",
           "E4IniCP(17,\"61\")=0", "E4FimCP(1,\"\")=0"});
}

// E4IniCP failing with 2562 on both tries returns 2 and keeps the payment. 2582 returns 1 and
// drops it. 2747 returns 14 and keeps it.
TEST_F(E4, VinculadoQueFalha) {
  dia_aberto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  falha("E4IniCP", 2, 2562);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 2) << "the voucher without the payment refused too";
  EXPECT_EQ(bloco()[kQtdPagamentos], 1) << "the payment stays";
  falha("E4IniCP", 1, 2582);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "19: dropped, none left";
  EXPECT_EQ(bloco()[kQtdPagamentos], 0);
  cupom_com_item();
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  falha("E4IniCP", 1, 2747);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 14);
  EXPECT_EQ(bloco()[kQtdPagamentos], 1);
}

TEST_F(E4, CopiasDoVinculado) {
  dia_aberto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  E4SIM_limpa_diario();
  // A copy of the last voucher is E4IniCup(21), and a second copy is E4IniCup(23).
  EXPECT_EQ(ECFIF_copia_de_cnf_vinculado(), 0);
  EXPECT_EQ(ECFITA_cnfcd_segunda_via(), 0);
  confere({"E4IniCup(21)=0", "E4IniCup(23)=0"});
  EXPECT_EQ(impressora().comprovantes.reimpressoes, 1);
  EXPECT_EQ(impressora().comprovantes.segundas_vias, 1);
}

// One report opening case: the contents of ZRELATG.TMP, the default index, a call made to fail
// once with its result, the calls expected, and the value returned.
struct Relatorio {
  const char *arquivo;    // first line of "ZRELATG.TMP"; null: no file
  int padrao;             // RELAT_INDICE_PADRAO
  const char *falha;      // a function failing once
  int resultado;
  std::vector<std::string> chamadas;
  int esperado;
};

// A file value n is sent as the two-digit n - 1, "0" is sent as "00", and "123" opens without an
// index. With no file, default 3 gives "02", while a file of "2" overrides it. E4IniCup refused
// with 2562 is retried as E4IniCP(20,"1"). A 2612 refusal returns 0.
TEST_F(E4, AberturaDoRelatorio) {
  const Relatorio casos[] = {
      {"3\n", 0, nullptr, 0, {"E4IniCP(20,\"02\")=0"}, 0},
      {"0\n", 0, nullptr, 0, {"E4IniCP(20,\"00\")=0"}, 0},
      {"123\n", 0, nullptr, 0, {"E4IniCup(20)=0"}, 0},
      {nullptr, 0, nullptr, 0, {"E4IniCup(20)=0"}, 0},
      {nullptr, 0, "E4IniCup", 2562, {"E4IniCup(20)=2562", "E4IniCP(20,\"1\")=0"}, 0},
      {nullptr, 0, "E4IniCup", 2612, {"E4IniCup(20)=2612"}, 0},
      {nullptr, 3, nullptr, 0, {"E4IniCP(20,\"02\")=0"}, 0},
      {"2\n", 3, "E4IniCP", 2612, {"E4IniCP(20,\"01\")=2612"}, 0},
      {"2\n", 0, "E4IniCP", 2561, {"E4IniCP(20,\"01\")=2561"}, 1},
  };
  dia_aberto();
  for (const Relatorio &c : casos) {
    SCOPED_TRACE(c.arquivo != nullptr ? c.arquivo : "(no file)");
    SCOPED_TRACE(c.resultado);
    std::remove("ZRELATG.TMP");
    if (c.arquivo != nullptr) std::ofstream("ZRELATG.TMP") << c.arquivo;
    ECFITAAUX_relat_indice_padrao = c.padrao;
    E4SIM_limpa_diario();
    if (c.falha != nullptr) falha(c.falha, 1, c.resultado);
    EXPECT_EQ(ECFIF_abre_relatorio(), c.esperado);
    confere(c.chamadas);
    // The report is closed only if it opened, so the next case starts with no document.
    if (impressora().documento == SIMECF_DOC_RELATORIO) {
      ASSERT_EQ(ECFIF_fim_relat(), 0);
    }
  }
}

// Paper near its end still opens the report, unless paper mode 1 is set. Paper at its end never
// opens it, and neither refusal sends E4IniCup.
TEST_F(E4, RelatorioSemPapel) {
  dia_aberto();
  impressora().papel = SIMECF_PAPEL_POUCO;
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  ECFITAAUX_modo_papel = 1;
  EXPECT_EQ(ECFIF_abre_relatorio(), 11) << "near its end counts as out";
  impressora().papel = SIMECF_PAPEL_FIM;
  ECFITAAUX_modo_papel = 0;
  EXPECT_EQ(ECFIF_abre_relatorio(), 11);
  EXPECT_EQ(chamadas("E4IniCup"), 1);
}

// Each line is held with a leading 04 byte. A full 56-character line gets no newline, so four
// lines take 4 × 57 bytes. The fifth line flushes the first four in one E4Print and is itself
// held.
TEST_F(E4, TextoLivreGuardadoAteODisparo) {
  dia_aberto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  const std::string cheia(56, 'L');
  for (int i = 0; i < 4; ++i) ASSERT_EQ(ECFIF_imprime_linha(cheia.c_str()), 0);
  EXPECT_EQ(texto_do_bloco(kPendente).size(), 4u * 57) << "four full lines held without line ends";
  EXPECT_EQ(chamadas("E4Print"), 0);
  ASSERT_EQ(ECFIF_imprime_linha(cheia.c_str()), 0);
  EXPECT_EQ(chamadas("E4Print"), 1) << "the fifth flushed the four first";
  EXPECT_EQ(texto_do_bloco(kPendente), "\x04" + cheia);
  std::string quatro;
  for (int i = 0; i < 4; ++i) quatro += "\x04" + cheia;
  EXPECT_NE(diario().find("E4Print(\"" + quatro + "\")=0"), std::string::npos);
  // A null line returns 2.
  EXPECT_EQ(ECFIF_imprime_linha(nullptr), 2);
  ASSERT_EQ(ECFIF_imprime_expandido(std::string(70, 'E').c_str()), 0);
  // Expanded text starts with 05 and is cut to 56 characters.
  EXPECT_EQ(texto_do_bloco(kPendente), "\x04" + cheia + "\x05" + std::string(56, 'E')) << "cut at 56 characters";
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(texto_do_bloco(kPendente), "");
}

// A flush refused with 2561, 2747 or 2595 returns 0 and drops the text. 2562 returns 2 and keeps
// it.
TEST_F(E4, DisparoQueFalha) {
  struct Caso {
    int resultado;
    int esperado;
    bool guardado;     // the text still pending
  } casos[] = {{2561, 0, false}, {2747, 0, false}, {2595, 0, false}, {2562, 2, true}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.resultado);
    // Only the held text is cleared between cases, since the loop runs before any day is opened.
    std::memset(ITALOCAL_d.texto_pendente, 0, sizeof ITALOCAL_d.texto_pendente);
    ASSERT_EQ(ECFIF_imprime_linha("LINHA"), 0);
    falha("E4Print", 1, c.resultado);
    EXPECT_EQ(ITALOCAL_dispara_impressao_linhas(), c.esperado);
    EXPECT_EQ(texto_do_bloco(kPendente), c.guardado ? "\x04LINHA\n" : "");
  }
  dia_aberto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  // The report's lines are flushed before E4FimCup. Their failure returns 2 and sets repeat code
  // 5, and the repeat sends them and empties the held text.
  falha("E4Print", 1, 2562);
  EXPECT_EQ(ECFIF_fim_relat(), 2);
  EXPECT_EQ(ECFITAAUX_o_que_repetir, 5u);
  EXPECT_EQ(chamadas("E4FimCup"), 0) << "nothing closes before the lines";
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(texto_do_bloco(kPendente), "");
}

// E4FimCup is tried up to four times. Four failures with 2859 give 39, while three failures
// followed by a success give 0. 2561 in the third case gives 0 after one call, and 2565 gives 12.
// Repeat code 5 is set only when the result is not 0.
TEST_F(E4, FechamentoDoRelatorioQueFalha) {
  struct Caso {
    int resultado;
    int vezes;
    int executa;
    int esperado;
    int chamadas;
  } casos[] = {{2859, 4, 0, 39, 4}, {2859, 3, 0, 0, 4}, {2561, 1, 1, 0, 1}, {2565, 1, 0, 12, 1}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.resultado);
    E4SIM_reinicia();
    ECFITAAUX_porta_configurada = 0;
    dia_aberto();
    ASSERT_EQ(ECFIF_abre_relatorio(), 0);
    E4SIM_limpa_diario();
    E4SIM_falha("E4FimCup", c.vezes, c.resultado, c.executa);
    EXPECT_EQ(ECFIF_fim_relat(), c.esperado);
    EXPECT_EQ(chamadas("E4FimCup"), c.chamadas);
    EXPECT_EQ(ECFITAAUX_o_que_repetir, c.esperado != 0 ? 5u : 0u);
  }
}

// Zero or negative line counts feed 3 lines. The field set to 1 adds a cut for those counts but
// not for 5 lines. A failed cut still returns 0, after a notice and a 6-second wait.
TEST_F(E4, AvancoECorteDoPapel) {
  struct Caso {
    int linhas;
    int corte;            // DESATIVA_CORTE_AUTOMATICO
    int falha_corte;
    std::vector<std::string> chamadas;
    int segundos;
  } casos[] = {
      {0, 0, 0, {"E4AvancaPapel(0,3)=0"}, 0},
      {-2, 1, 0, {"E4AvancaPapel(0,3)=0", "E4CortaPapel()=0"}, 0},
      {0, 1, 2561, {"E4AvancaPapel(0,3)=0", "E4CortaPapel()=2561"}, 6},
      {5, 1, 0, {"E4AvancaPapel(0,5)=0"}, 0},
  };
  dia_aberto();
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.linhas);
    ECFITAAUX_desativa_corte = c.corte;
    limpa();
    if (c.falha_corte != 0) falha("E4CortaPapel", 1, c.falha_corte);
    EXPECT_EQ(ECFIF_espaceja(c.linhas), 0);
    confere(c.chamadas);
    EXPECT_EQ(segundos_esperados(), c.segundos);
    const std::vector<std::string> notados =
        c.falha_corte != 0 ? std::vector<std::string>{"3:ImpressoraFalhou", "0"} : std::vector<std::string>{};
    EXPECT_EQ(avisos(), notados);
  }
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("ANTES"), 0);
  E4SIM_limpa_diario();
  // Text held in an open report is printed before the paper is fed.
  ASSERT_EQ(ECFIF_espaceja(2), 0);
  confere({"E4Print(\"\x04" "ANTES\n\")=0", "E4AvancaPapel(0,2)=0"});
}

}  // namespace
}  // namespace e4test
