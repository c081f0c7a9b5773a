// The Epson serial driver's non-fiscal documents and printing on the simulated printer: the non-fiscal receipt and
// its totalisers, linked receipts when the newest payment is refused, the report number file, lines printed at once
// on the older models, expanded lines, paper feed kept behind pending lines, bar codes and authentication by model.
#include <fstream>

#include "epsonser_teste.h"

namespace epsontest {
namespace {

using simecf::TipoFalha;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(Epson, IssuesANonFiscalReceipt) {
  pronto();
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  EXPECT_EQ(bloco()[kCnfAberto], 1);
  EXPECT_EQ(bloco()[kNumeroCnf], 1);
  EXPECT_EQ(ECFIF_registra_em_cnf(21, "100"), 2);
  falha(TipoFalha::erro, "0E15", 0x0307);
  EXPECT_EQ(ECFIF_registra_em_cnf(2, "100"), 4) << "the printer's 15 becomes 4";
  ASSERT_EQ(ECFIF_registra_em_cnf(2, "1000"), 0);
  EXPECT_EQ(campos(0x0E15), (std::vector<std::string>{"02", "00000001000"}));
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  EXPECT_THAT(codigos(), Contains("0578"));
  EXPECT_THAT(codigos(), Contains("0E1A"));
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(bloco()[kCnfAberto], 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.nao_fiscais[1].total; }), 1000);
  // Opening one already open counts as done; closing with nothing open too.
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  EXPECT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_THAT(diario(), Contains("0E06(0001)=0E03"));
}

// Two card payments wait for a linked receipt; the newest is refused (19) and dropped, the older one is used.
TEST_F(Epson, FallsBackToTheOlderLinkablePayment) {
  pronto();
  cupom("300", {{2, "100"}, {4, "200"}});
  EXPECT_EQ(bloco()[kQtdVinculaveis], 2);
  uint8_t registro[ECFEPSON_TAM_VINCULAVEL];
  ASSERT_EQ(ECFEPSON_le_vinculavel(2, registro), 0);
  EXPECT_EQ(registro[0], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(registro + 4)), "0000000000000");
  EXPECT_EQ(std::string(reinterpret_cast<char *>(registro + 18)), "000000");
  EXPECT_EQ(ECFEPSON_le_vinculavel(30, registro), 2);
  sim().limpa_registros();
  falha(TipoFalha::erro, "0E30", 0x0E17);
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_THAT(diario(), ElementsAre("0E30(0000|04|0000000000200|001|001234)=0E17",
                                    "0E30(0000|02|0000000000100|001|001234)=0000"));
  EXPECT_EQ(bloco()[kQtdVinculaveis], 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  ASSERT_EQ(ECFIF_copia_de_cnf_vinculado(), 0);
  EXPECT_THAT(diario().back(), HasSubstr("0E30(0004|00|0000000000000|000|000000)=0000"));
}

// The report number of "ZRELATG.TMP" (two digits at the most), else the default; a number the printer refuses (2)
// is tried again with the default.
TEST_F(Epson, OpensTheReportOfTheNumberFile) {
  pronto();
  struct Caso {
    const char *arquivo;
    const char *aberto;
  } casos[] = {{"3\n", "03"}, {"123\n", "02"}, {"9\n", "02"}};
  for (const Caso &c : casos) {
    std::ofstream("ZRELATG.TMP") << c.arquivo;
    sim().limpa_registros();
    ASSERT_EQ(ECFIF_abre_relatorio(), 0) << c.arquivo;
    EXPECT_THAT(diario(), Contains(HasSubstr("0E01(0004|" + std::string(c.aberto) + ")=0000"))) << c.arquivo;
    ASSERT_EQ(ECFIF_fim_relat(), 0);
  }
}

// The older models print each line at once; an expanded line needs a non-fiscal document, and is spaced out in a
// linked receipt.
TEST_F(Epson, PrintsLinesAtOnceOnTheOlderModels) {
  ASSERT_EQ(sim().controle("modelo TM-T88 FB"), "ok");
  ASSERT_EQ(sim().controle("firmware 01.02.00"), "ok");
  pronto();
  EXPECT_EQ(ECFIF_imprime_expandido("TITULO"), 24) << "no non-fiscal document open";
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("PRIMEIRA"), 0);
  EXPECT_THAT(diario().back(), HasSubstr("0E02(0000|PRIMEIRA)=0000"));
  ASSERT_EQ(ECFIF_imprime_expandido("TITULO"), 0);
  EXPECT_THAT(diario().back(), HasSubstr("0E02(0000|<1B><05>TITULO)=0000"));
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(texto_do_bloco(kLinhas), "");
}

// Paper feed prints the pending lines first; when that fails the lines stay and the feed is not sent.
TEST_F(Epson, FeedsPaperAfterThePendingLines) {
  pronto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("ANTES DO AVANCO"), 0);
  falha(TipoFalha::erro, "0E02", 0x0E0C);
  EXPECT_EQ(ECFIF_espaceja(3), 1);
  EXPECT_EQ(texto_do_bloco(kLinhas).substr(0, 15), "ANTES DO AVANCO");
  EXPECT_THAT(codigos(), ::testing::Not(Contains("0701")));
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_espaceja(3), 0);
  EXPECT_THAT(diario(), ElementsAre(HasSubstr("0E02(0000|ANTES DO AVANCO"), "0701(0000|03)=0000"));
  ASSERT_EQ(ECFIF_espaceja(0), 0);
  EXPECT_THAT(codigos().back(), "0702");
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_espaceja(-1), 0);
  EXPECT_TRUE(diario().empty());
  ASSERT_EQ(ECFIF_fim_relat(), 0);
}

TEST_F(Epson, PrintsBarCodesInAReport) {
  pronto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  const std::string longo(31, '1');
  struct Caso {
    int tipo;
    const char *codigo;
    int resultado;
  } casos[] = {
      {2, "78912345678", 2}, {2, "789123456789", 0}, {1, "1234567A", 2}, {4, "ABC-123", 0},
      {7, "123", 2},         {3, "", 2},             {6, longo.c_str(), 2},
  };
  for (const Caso &c : casos) EXPECT_EQ(ECFIF_imprime_codbarras(c.tipo, c.codigo, "TEXTO"), c.resultado) << c.tipo;
  EXPECT_THAT(diario(), Contains("0E02(0000|<1B><80><02><3C><02>2<01>789123456789)=0000"));
  EXPECT_THAT(diario(), Contains("0E02(0000|<1B><80>I<3C><02>2<01>{BABC-123)=0000"));
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.documentos.codigos; }), 2);
  app_->passa_argumentos({"ECFEPSON_PROIBE_CODBAR"});
  EXPECT_EQ(ECFIF_permite_imprimir_codbarras(), 15);
  EXPECT_EQ(ECFIF_imprime_codbarras(2, "789123456789", nullptr), 15);
}

// Authentication by model: nothing on the TM-T88 FBIII; on the TM-H6000 FBIII an endorsement, or the authentication
// from above when asked; failures after the last fallback are taken as done.
struct Autenticacao {
  const char *modelo;
  const char *opcao;
  std::vector<std::string> comandos;
};

class PorModelo : public Epson, public ::testing::WithParamInterface<Autenticacao> {};

TEST_P(PorModelo, AuthenticatesAsTheModelDoes) {
  ASSERT_EQ(sim().controle(std::string("modelo ") + GetParam().modelo), "ok");
  app_->passa_argumentos({GetParam().opcao});
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_autenticacao("]PAGO"), 0);
  std::vector<std::string> enviados;
  for (const std::string &c : codigos()) {
    if (c != "0001" && c != "0907") enviados.push_back(c);
  }
  EXPECT_EQ(enviados, GetParam().comandos);
  if (!GetParam().comandos.empty() && GetParam().comandos[0] == "EE11") {
    EXPECT_THAT(campos(0xEE11), ElementsAre("PAGO" + std::string(16, ' '), "PAGO" + std::string(46, ' ')));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modelos, PorModelo,
    ::testing::Values(Autenticacao{"TM-T88 FBIII", "", {}},
                      Autenticacao{"TM-H6000 FBIII", "", {"EE01", "EE02", "EE06", "EE12"}},
                      Autenticacao{"TM-H6000 FBIII", "ECFEPSON_AUTENT_POR_CIMA", {"EE11", "EE12"}},
                      Autenticacao{"TM-U675 FB", "", {"EE11", "EE12"}}));

TEST_F(Epson, TakesAFailedAuthenticationAsDone) {
  ASSERT_EQ(sim().controle("modelo TM-H6000 FBIII"), "ok");
  pronto();
  falha(TipoFalha::erro, "EE01", 0x0E0C);
  EXPECT_EQ(ECFIF_autenticacao("X"), 0);
  EXPECT_THAT(app_->avisos_em_texto(), Contains("3:ImpressoraFalhou"));
  EXPECT_THAT(codigos(), Contains("EE12")) << "the document goes out";
}

}  // namespace
}  // namespace epsontest
