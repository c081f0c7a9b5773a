// The KQV driver's documents besides the sale receipt on the simulated printer: the non-fiscal receipt, linked
// receipts from the queue of card payments, management reports, buffered and expanded lines, blank lines with
// advance and cut, authentication and their replays.
#include <fstream>

#include "kqv_teste.h"

namespace kqvtest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A card sale of valor cents, paid with the card form.
void venda_com_cartao(const char *valor) {
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFKQV_registra_item("1", "SAL", "1000", "UN", valor, "F1"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, valor, nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
}

TEST_F(Kqv, IssuesANonFiscalReceipt) {
  pronto();
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678909"), 0);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  EXPECT_EQ(bloco()[kDocumento], 2);
  EXPECT_EQ(texto_do_bloco(kConsumidor), "") << "the consumer went with the opening";
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "5000"), 0);
  EXPECT_EQ(ECFIF_registra_em_cnf(1, "000"), 2);
  EXPECT_EQ(ECFIF_registra_em_cnf(16, "100"), 2);
  ASSERT_EQ(ECFIF_forma_de_pagamento(0, "5000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_publicit(0, "VOLTE SEMPRE"), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(bloco()[kDocumento], 0);
  const std::vector<std::string> q = enviados();
  EXPECT_THAT(q.front(), HasSubstr(";AbreCupomNaoFiscal; IdConsumidor=\"12345678909\";"));
  EXPECT_THAT(q[1], HasSubstr(";EmiteItemNaoFiscal;CodNaoFiscal=01 Valor=000000050,00;"));
  EXPECT_THAT(q.back(), HasSubstr(";EncerraDocumento;TextoPromocional=\"VOLTE SEMPRE" + std::string(36, ' ') + "\";"));
  auto trava = sim().trava();
  EXPECT_EQ(sim().estado().ecf.nao_fiscais[1].total, 5000);
  EXPECT_THAT(sim().estado().fita.back().texto, HasSubstr("FIM DO COMPROVANTE"));
}

// A closing the printer refuses while the receipt can only be cancelled (state 4, the printer's 128): cancelled,
// the refusal returned all the same; an opening found already open counts as done.
TEST_F(Kqv, ANonFiscalReceiptThatCannotBeClosedIsCancelled) {
  pronto();
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  EXPECT_EQ(ECFIF_inicia_cnf(1), 0) << "already open";
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "100"), 0);
  falha(TipoFalha::erro, "EncerraDocumento", 8000);
  ASSERT_EQ(sim().controle("registro EstadoFiscal 128"), "ok");
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_fim_cnf(), 1);
  EXPECT_THAT(sim().diario(), ::testing::Contains("CancelaCupom()=0"));
  EXPECT_EQ(bloco()[kDocumento], 0);
}

// Three card payments queued; the printer refuses the newest: it is dropped and the one before is opened.
TEST_F(Kqv, OpensTheLinkedReceiptOfTheNewestPaymentThePrinterTakes) {
  pronto();
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "nothing queued";
  EXPECT_TRUE(enviados().empty());
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFKQV_registra_item("1", "SAL", "1000", "UN", "3000", "F1"), 0);
  for (const char *valor : {"1000", "1100", "900"}) ASSERT_EQ(ECFIF_forma_de_pagamento(1, valor, nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(bloco()[kQtdVinculaveis], 3);
  falha(TipoFalha::erro, "AbreCreditoDebito", 8004);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_THAT(enviados_de("AbreCreditoDebito"),
              ElementsAre(HasSubstr("CodMeioPagamento=01 COO=001234 NumParcelas=01 Valor=000000009,00;"),
                          HasSubstr("CodMeioPagamento=01 COO=001234 NumParcelas=01 Valor=000000011,00;")));
  EXPECT_EQ(bloco()[kQtdVinculaveis], 1);
  EXPECT_EQ(bloco()[kDocumento], 4);
  ASSERT_EQ(ECFIF_imprime_linha("VIA DO CLIENTE"), 0);
  ASSERT_EQ(ECFIF_imprime_linha("APROVADO"), 0);
  EXPECT_EQ(texto_do_bloco(kLinhas), "VIA DO CLIENTE\nAPROVADO\n");
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(bloco()[kDocumento], 0);
  EXPECT_EQ(texto_do_bloco(kLinhas), "");
  {
    auto trava = sim().trava();
    EXPECT_THAT(sim().estado().fita.back().texto, HasSubstr("VIA DO CLIENTE\nAPROVADO\nFIM DO COMPROVANTE"));
  }
  // The printer failing keeps the payment for the replay.
  falha(TipoFalha::erro, "AbreCreditoDebito", 15016);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 39);
  EXPECT_EQ(bloco()[kQtdVinculaveis], 1);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(bloco()[kQtdVinculaveis], 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(ECFIF_copia_de_cnf_vinculado(), 0);
  EXPECT_EQ(ECFKQV_cnfcd_segunda_via(), 0);
  auto trava = sim().trava();
  EXPECT_EQ(sim().estado().ecf.comprovantes.reimpressoes, 1);
  EXPECT_EQ(sim().estado().ecf.comprovantes.segundas_vias, 1);
}

TEST_F(Kqv, OpensALinkedReceiptForAGivenPayment) {
  app_->passa_argumentos({"ECFKQV_INDICE_ZERO"});
  pronto();
  venda_com_cartao("700");
  ASSERT_EQ(bloco()[kQtdVinculaveis], 0) << "form 1 with INDICE_ZERO is the printer's cash";
  sim().limpa_registros();
  ASSERT_EQ(ECFKQV_cnfcd_abertura(4, 2, "1234", "700"), 0);
  EXPECT_THAT(enviados(), ElementsAre(HasSubstr(";AbreCreditoDebito;CodMeioPagamento=03 COO=001234 NumParcelas=02 "
                                                "Valor=000000007,00;")));
  EXPECT_EQ(bloco()[kQtdVinculaveis], 0) << "an empty queue stays empty";
  EXPECT_EQ(bloco()[kDocumento], 4);
  EXPECT_EQ(ECFKQV_cnfcd_abertura(17, 1, "1234", "700"), 2);
  EXPECT_EQ(ECFKQV_cnfcd_abertura(0, 1, "1234", "700"), 2);
}

// The report's code from the first line of "ZRELATG.TMP"; a code the printer refuses opens the default one.
TEST_F(Kqv, OpensTheManagementReportOfTheReportFile) {
  pronto();
  struct Caso {
    const char *arquivo;   // null: no file
    int erro;              // the printer refuses the first opening with it
    std::vector<std::string> codigos;
  } casos[] = {
      {"3\n", 0, {"CodGerencial=03"}},
      {"3\n", 8004, {"CodGerencial=03", "CodGerencial=01"}},
      {nullptr, 0, {"CodGerencial=01"}},
      {"123\n", 0, {"CodGerencial=01"}},
  };
  for (const Caso &c : casos) {
    std::remove("ZRELATG.TMP");
    if (c.arquivo != nullptr) std::ofstream("ZRELATG.TMP") << c.arquivo;
    if (c.erro != 0) falha(TipoFalha::erro, "AbreGerencial", c.erro);
    sim().limpa_registros();
    ASSERT_EQ(ECFIF_abre_relatorio(), 0) << (c.arquivo ? c.arquivo : "none");
    std::vector<std::string> codigos;
    for (const std::string &q : enviados()) codigos.push_back(q.substr(q.find("CodGerencial"), 15));
    EXPECT_EQ(codigos, c.codigos);
    ASSERT_EQ(ECFIF_fim_relat(), 0);
  }
  // The printer failing: a notice, and the failure.
  falha(TipoFalha::erro, "AbreGerencial", 15016);
  app_->esquece();
  EXPECT_EQ(ECFIF_abre_relatorio(), 39);
  EXPECT_THAT(app_->avisos_em_texto(), ElementsAre("3:ImpressoraFalhou", "0"));
}

// Lines are buffered up to the printed width (no line feed after a full one, a backslash doubled, a double quote
// as a blank) and printed together; outside a document they go to a management report.
TEST_F(Kqv, BuffersLinesAndPrintsThemInOneCommand) {
  EXPECT_EQ(ECFIF_imprime_linha("SEM MODELO"), 2);
  pronto();
  const std::string longa(60, 'L');
  ASSERT_EQ(ECFIF_imprime_linha(longa.c_str()), 0);
  ASSERT_EQ(ECFIF_imprime_linha("A\\B \"C\""), 0);
  ASSERT_EQ(ECFIF_imprime_linha(nullptr), 0);
  EXPECT_EQ(texto_do_bloco(kLinhas), std::string(48, 'L') + "A\\\\B  C \n\n");
  EXPECT_TRUE(enviados().empty());
  // Lines of 48 fill the buffer: the ninth waits for a print, which opens a report outside a document.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(ECFIF_imprime_linha(std::string(48, static_cast<char>('0' + i)).c_str()), 0);
  EXPECT_EQ(texto_do_bloco(kLinhas), std::string(48, '8') + std::string(48, '9'));
  EXPECT_THAT(enviados(), ElementsAre(HasSubstr(";ImprimeTexto;TextoLivre=\"" + std::string(48, 'L')),
                                      HasSubstr(";LeInteiro;NomeInteiro=\"EstadoFiscal\""),
                                      HasSubstr(";LeIndicador;NomeIndicador=\"DiaAberto\""),
                                      HasSubstr(";LeIndicador;NomeIndicador=\"DiaFechado\""),
                                      HasSubstr(";AbreGerencial;CodGerencial=01;"), HasSubstr(";ImprimeTexto;")));
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(texto_do_bloco(kLinhas), "");
  auto trava = sim().trava();
  EXPECT_THAT(sim().estado().fita.back().texto, HasSubstr(std::string(48, '9') + "\nFIM DO RELATORIO"));
}

// A print that fails before a closing, an expanded line or a cut keeps the lines and returns its failure: the
// closing is not sent, and the lines go out with the next try.
TEST_F(Kqv, KeepsTheLinesWhenTheirPrintFails) {
  pronto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("TOTAL DO DIA"), 0);
  struct Caso {
    int (*entrada)();
    size_t quadros;     // the state reading of ECFIF_espaceja, then the print
    std::string linhas;
  } casos[] = {
      {[] { return ECFIF_fim_relat(); }, 1, "TOTAL DO DIA\n"},
      {[] { return ECFIF_imprime_expandido("GRANDE"); }, 1, "TOTAL DO DIA\n"},
      {[] { return ECFIF_espaceja(0); }, 2, "TOTAL DO DIA\n\n\n\n\n"},
  };
  for (const Caso &c : casos) {
    // A successful entry of the replay table clears the failed one before it.
    ASSERT_EQ(ECFIF_le_relogio(), 0);
    falha(TipoFalha::erro, "ImprimeTexto", 15016);
    sim().limpa_registros();
    EXPECT_EQ(c.entrada(), 39);
    EXPECT_EQ(texto_do_bloco(kLinhas), c.linhas);
    EXPECT_EQ(enviados().size(), c.quadros) << "nothing after the failed print";
  }
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  auto trava = sim().trava();
  EXPECT_THAT(sim().estado().fita.back().texto, HasSubstr("TOTAL DO DIA\n\n\n\n\nFIM DO RELATORIO"));
}

TEST_F(Kqv, PrintsExpandedLinesByModel) {
  struct Caso {
    const char *modelo;
    std::string argumento;
  } casos[] = {
      {"KQV-300", "TextoLivre=\"A B \\\\   C \""},
      {"3202DT", "TextoLivre=\"\\x1B!\\x20AB\\ C" + std::string(19, ' ') + "\\x1B!\\x00\""},
  };
  for (const Caso &c : casos) {
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(sim().controle(std::string("modelo ") + c.modelo), "ok");
    ASSERT_EQ(ECFIF_versao(), 0);
    ASSERT_EQ(ECFIF_abre_relatorio(), 0);
    sim().limpa_registros();
    ASSERT_EQ(ECFIF_imprime_expandido("AB\\\"C"), 0) << c.modelo;
    EXPECT_THAT(enviados(), ElementsAre(HasSubstr(";ImprimeTexto;" + c.argumento + ";"))) << c.modelo;
    ASSERT_EQ(ECFIF_fim_relat(), 0);
  }
}

// Blank lines: inside a document (a report here) buffered; outside a document with no lines an advance and a cut
// (not sent on the models without a cutter); anything else left alone. With SEM_AVANCAR_FORCADO no advance, and
// on a cutting model only the lines asked.
struct Espacamento {
  bool sem_avancar;
  const char *modelo;
  bool em_relatorio;
  int linhas;
  std::vector<std::string> comandos;
  std::string buffer;
};

class Espaceja : public Kqv, public ::testing::WithParamInterface<bool> {};

TEST_P(Espaceja, AdvancesAndCutsByStateAndModel) {
  const Espacamento casos[] = {
      {false, "KQV-300", false, 0, {"AvancaPapel(Avanco=120)=0", "CortaPapel(TipoCorte=1)=0"}, ""},
      {false, "ELGIN FIT", false, 0, {"AvancaPapel(Avanco=120)=0"}, ""},
      {false, "X5", false, 0, {"AvancaPapel(Avanco=180)=0", "CortaPapel(TipoCorte=1)=0"}, ""},
      {false, "TPF1004", false, 0, {"CortaPapel(TipoCorte=1)=0"}, ""},
      {false, "KQV-300", false, 2, {}, ""},
      {false, "KQV-300", true, 3, {}, "\n\n\n"},
      {false, "KQV-300", true, 0, {"ImprimeTexto(TextoLivre=\"\n\n\n\n\")=0", "CortaPapel(TipoCorte=1)=0"}, ""},
      {true, "KQV-300", false, 0, {"CortaPapel(TipoCorte=1)=0"}, ""},
      {true, "KQV-300", true, 0, {"CortaPapel(TipoCorte=1)=0"}, ""},
      {true, "KQV-300", true, 2, {}, "\n\n"},
      {true, "ELGIN FIT", true, 0, {"ImprimeTexto(TextoLivre=\"\n\n\n\n\")=0"}, ""},
  };
  if (GetParam()) app_->passa_argumentos({"ECFKQV_SEM_AVANCAR_FORCADO"});
  for (const Espacamento &c : casos) {
    if (c.sem_avancar != GetParam()) continue;
    SCOPED_TRACE(std::string(c.modelo) + (c.em_relatorio ? " relatorio " : " ") + std::to_string(c.linhas));
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(sim().controle(std::string("modelo ") + c.modelo), "ok");
    ASSERT_EQ(ECFIF_versao(), 0);
    if (c.em_relatorio) {
      ASSERT_EQ(ECFIF_abre_relatorio(), 0);
    }
    sim().limpa_registros();
    EXPECT_EQ(ECFIF_espaceja(c.linhas), 0);
    EXPECT_EQ(comandos_do_diario(), c.comandos);
    EXPECT_EQ(texto_do_bloco(kLinhas), c.buffer);
    if (c.em_relatorio) {
      bloco()[kLinhas] = 0;
      ASSERT_EQ(ECFIF_fim_relat(), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Avanco, Espaceja, ::testing::Bool());

// Authentication waits for the document (notice 2), prints, and waits for it to be taken out (notice 1); model 11
// ejects it; the models without a slot only log.
TEST_F(Kqv, AuthenticatesAnInsertedDocument) {
  struct Caso {
    const char *modelo;
    std::vector<std::string> comandos;
    std::vector<std::string> avisos;
  } casos[] = {
      {"3202DT", {}, {}},
      {"KQV-300",
       {"ImprimeAutenticacao(SentidoInsercao=0 TempoEspera=30 TextoAutenticacao=\"PAGO 10/12 R$ 12,00\")=0"},
       {"2", "2", "0", "1", "0"}},
      {"PERTOPAY 2023",
       {"ImprimeAutenticacao(SentidoInsercao=0 TempoEspera=30 TextoAutenticacao=\"PAGO 10/12 R$ 12,00\")=0",
        "ExpulsaDocumento()=0"},
       {"2", "2", "0", "0"}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.modelo);
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(sim().controle(std::string("modelo ") + c.modelo), "ok");
    ASSERT_EQ(ECFIF_versao(), 0);
    // Put in at the third look, taken out at the second look after the print.
    ASSERT_EQ(sim().controle("documento_apos 3 2"), "ok");
    sim().limpa_registros();
    app_->esquece();
    EXPECT_EQ(ECFIF_autenticacao("PAGO [10/12] R$ 12,00!"), 0);
    EXPECT_EQ(comandos_do_diario(), c.comandos);
    EXPECT_EQ(app_->avisos_em_texto(), c.avisos);
    ASSERT_EQ(sim().controle("documento 0"), "ok");
  }
}

// A failed authentication is only logged and shown; the result is 0.
TEST_F(Kqv, AnAuthenticationThatFailsIsTakenAsDone) {
  pronto();
  ASSERT_EQ(sim().controle("documento 1"), "ok");
  falha(TipoFalha::erro, "ImprimeAutenticacao", 15016);
  ao_esperar_ = [this] {
    if (relogio_->passados() > 8) com_estado([](simecf::Estado &e) { return e.sensores.documento_inserido = 0; });
  };
  EXPECT_EQ(ECFIF_autenticacao("X"), 0);
  EXPECT_THAT(app_->avisos_em_texto(), ::testing::Contains("3:ImpressoraFalhou"));
}

// The replay of the entries of these documents: each runs again with what the block kept.
TEST_F(Kqv, ReplaysTheFailedDocumentEntries) {
  pronto();
  struct Caso {
    const char *comando;
    int (*entrada)();
    const char *repetido;
  } casos[] = {
      {"AbreCupomNaoFiscal", [] { return ECFIF_inicia_cnf(2); }, "AbreCupomNaoFiscal()=0"},
      {"EmiteItemNaoFiscal", [] { return ECFIF_registra_em_cnf(0, "250"); },
       "EmiteItemNaoFiscal(CodNaoFiscal=00 Valor=000000002,50)=0"},
      {"PagaCupom", [] { return ECFIF_forma_de_pagamento(0, "250", nullptr, nullptr); },
       "PagaCupom(CodMeioPagamento=00 TextoAdicional=\"\" Valor=000000002,50)=0"},
      {"EncerraDocumento", [] { return ECFIF_fim_cnf(); }, "EncerraDocumento(TextoPromocional=\"\")=0"},
      {"AbreGerencial", [] { return ECFIF_c85_abrir_relatorio(2); }, "AbreGerencial(CodGerencial=02)=0"},
      {"EncerraDocumento", [] { return ECFIF_fim_relat(); }, "EncerraDocumento()=0"},
      {"EmiteLeituraX", [] { return ECFIF_leitura_x_com_relat(); }, "EmiteLeituraX(Destino=\"I\")=0"},
  };
  for (const Caso &c : casos) {
    falha(TipoFalha::erro, c.comando, 15016);
    EXPECT_EQ(c.entrada(), 39) << c.comando;
    sim().limpa_registros();
    EXPECT_EQ(ECFIF_repete(), 0) << c.comando;
    ASSERT_FALSE(sim().diario().empty()) << c.comando;
    EXPECT_EQ(sim().diario().front(), c.repetido);
  }
  EXPECT_EQ(bloco()[kDocumento], 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
}

}  // namespace
}  // namespace kqvtest
