// Cancellations: of an item by position, of the receipt being issued and of the previous one, by model group,
// with the consumer identification and the replay.
#include <gmock/gmock.h>

#include "pvtest_aplicacao.h"
#include "venda_util.h"

namespace bematest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Cancelamentos : public Venda {
 protected:
  // Leaves a receipt open with one item, then clears the journal so later assertions see only the
  // calls under test.
  static void cupom_com_item(const char *modelo) {
    abre(modelo);
    ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ECFBEMAT2_registra_item("1", "ITEM", "1000", "UN", "1000", "T01"), 0);
    sim().limpa_diario();
  }

  // Totals, pays and closes the open receipt.
  static void fecha_cupom() {
    ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
    ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
    sim().limpa_diario();
  }
};

// A position and the text the printer must receive for it.
struct CasoPosicao {
  unsigned posicao;
  const char *texto;
};

std::ostream &operator<<(std::ostream &o, const CasoPosicao &c) { return o << c.posicao; }

class CancelaItem : public Cancelamentos, public ::testing::WithParamInterface<CasoPosicao> {};

TEST_P(CancelaItem, EnviaAPosicaoComTresDigitos) {
  cupom_com_item(kMfd);
  ECFIF_canc_it_posic(GetParam().posicao);
  EXPECT_THAT(chamadas_de("Bematech_FI_CancelaItemGenerico"),
              ElementsAre(HasSubstr(std::string("(\"") + GetParam().texto + "\")")));
  // The persistent block at 3938 keeps the full position, even when only three digits are sent:
  // 1234 is stored while "234" goes out.
  EXPECT_EQ(u32(3938), GetParam().posicao);
}

INSTANTIATE_TEST_SUITE_P(Posicoes, CancelaItem,
                         ::testing::Values(CasoPosicao{7, "007"}, CasoPosicao{1234, "234"}, CasoPosicao{1, "001"}));

TEST_F(Cancelamentos, ItemSemPortaGuardaAPosicaoEARepeticaoCancelaOMesmo) {
  pvtest::Aplicacao app;
  cupom_com_item(kPrimeiraGeracao);
  // The port is closed and can't reopen, so the cancel answers 40 and sends nothing. The position
  // still survives the restart, and the replay then cancels item 1.
  ECFIF_fim_protocolo();
  sim().falha_simples("Bematech_FI_AbrePortaSerial", 1, 0, 6, 0, 0, 0);
  EXPECT_EQ(ECFIF_canc_it_posic(1), 40);
  EXPECT_EQ(sim().chamadas("Bematech_FI_CancelaItemGenerico"), 0);
  app.salva_se_alterado();
  ASSERT_EQ(app.reinicia_e_restaura(), 0);
  EXPECT_EQ(u32(3938), 1u);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(chamadas_de("Bematech_FI_CancelaItemGenerico"),
              ElementsAre("Bematech_FI_CancelaItemGenerico(\"001\")=1"));
  EXPECT_EQ(impressora().itens[0].cancelado, 1);
}

struct CasoCupom {
  const char *modelo;
  bool anterior;
  const char *chamadas;  // the journal lines of the cancellation, joined by line feeds
};

std::ostream &operator<<(std::ostream &o, const CasoCupom &c) {
  return o << c.modelo << (c.anterior ? " anterior" : " atual");
}

class CancelaCupom : public Cancelamentos, public ::testing::WithParamInterface<CasoCupom> {};

TEST_P(CancelaCupom, UsaOComandoDoGrupo) {
  const CasoCupom &c = GetParam();
  cupom_com_item(c.modelo);
  if (c.anterior) fecha_cupom();
  const int ccf = impressora().venda.cupons_cancelados;
  EXPECT_EQ(c.anterior ? ECFIF_canc_anterior() : ECFIF_canc_cupom(), 0);
  std::string canc;
  std::istringstream d(diario());
  // Keeps only journal lines naming Cancela or NumeroCupom, each followed by a line feed.
  for (std::string l; std::getline(d, l);) {
    if (l.find("Cancela") != std::string::npos || l.find("NumeroCupom") != std::string::npos) canc += l + "\n";
  }
  EXPECT_EQ(canc, c.chamadas);
  EXPECT_EQ(impressora().venda.cupons_cancelados, ccf + 1);
}

// Only the MP4200 differs between current and previous receipts. It reads the receipt number first
// and sends nine digits. The MFD group sends three empty texts in both cases.
INSTANTIATE_TEST_SUITE_P(
    Grupos, CancelaCupom,
    ::testing::Values(CasoCupom{kPrimeiraGeracao, false, "Bematech_FI_CancelaCupom()=1\n"},
                      CasoCupom{kPrimeiraGeracao, true, "Bematech_FI_CancelaCupom()=1\n"},
                      CasoCupom{kMp4200, false, "Bematech_FI_CancelaCupomAtualCV0909()=1\n"},
                      CasoCupom{
                          kMp4200, true,
                          "Bematech_FI_NumeroCupomCV0909(&)=1\nBematech_FI_CancelaCupomCV0909(\"000001234\")=1\n"},
                      CasoCupom{kMfd, false, "Bematech_FI_CancelaCupomMFD(\"\",\"\",\"\")=1\n"},
                      CasoCupom{kMfd, true, "Bematech_FI_CancelaCupomMFD(\"\",\"\",\"\")=1\n"}));

TEST_F(Cancelamentos, MfdLevaOConsumidorCompletadoComBrancos) {
  cupom_com_item(kMfd);
  ECFIF_identifica_consumidor(2, "Ana");
  EXPECT_EQ(ECFIF_canc_cupom(), 0);
  EXPECT_THAT(chamadas_de("Bematech_FI_CancelaCupomMFD"),
              ElementsAre("Bematech_FI_CancelaCupomMFD(\"\",\"Ana" + std::string(27, ' ') + "\",\"\")=1"));
  EXPECT_EQ(texto(3314), "Ana");  // only the openings clear it
}

TEST_F(Cancelamentos, Mp4200CortaONumeroEm9EFalhaDaLeituraNaoCancela) {
  cupom_com_item(kMp4200);
  fecha_cupom();
  // A refused number read answers 2 and sends no cancel. A 10-digit COO 1234567890 is then sent as
  // its first nine digits.
  recusa("Bematech_FI_NumeroCupomCV0909");
  EXPECT_EQ(ECFIF_canc_anterior(), 2);
  EXPECT_EQ(sim().chamadas("Bematech_FI_CancelaCupomCV0909"), 0);
  impressora().coo = 1234567890;
  ECFIF_canc_anterior();
  EXPECT_THAT(chamadas_de("Bematech_FI_CancelaCupomCV0909"), ElementsAre(HasSubstr("(\"123456789\")")));
}

struct CasoRepeticao {
  int (*entrada)();
  const char *funcao;
};

class RepeteCancelamento : public Cancelamentos, public ::testing::WithParamInterface<CasoRepeticao> {};

TEST_P(RepeteCancelamento, RodaAMesmaEntrada) {
  cupom_com_item(kMp4200);
  // Picks the closing step by comparing the entry's address, since a previous receipt must be
  // closed before its cancel.
  const bool anterior = GetParam().entrada == &ECFIF_canc_anterior;
  if (anterior) fecha_cupom();
  recusa(GetParam().funcao);
  // The refused command answers 2 and leaves a replay behind, and ECFIF_repete then issues it once
  // and cancels exactly one receipt.
  EXPECT_EQ(GetParam().entrada(), 2);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(sim().chamadas(GetParam().funcao), 1);
  EXPECT_EQ(impressora().venda.cupons_cancelados, 1);
}

INSTANTIATE_TEST_SUITE_P(Entradas, RepeteCancelamento,
                         ::testing::Values(CasoRepeticao{&ECFIF_canc_cupom, "Bematech_FI_CancelaCupomAtualCV0909"},
                                           CasoRepeticao{&ECFIF_canc_anterior, "Bematech_FI_CancelaCupomCV0909"}));

TEST_F(Cancelamentos, CancelamentosNaoSuportadosResponde15SemRepeticao) {
  cupom_com_item(kMfd);
  // Log mode 0x20 is enough for the two entry lines checked below.
  ECFLOG_modo = 0x20;
  EXPECT_EQ(ECFIF_canc_desconto(nullptr), 15);
  EXPECT_EQ(ECFIF_cancela("1"), 15);
  // Unsupported entries answer 15 and store no replay, so ECFIF_repete sends nothing and the
  // journal stays empty.
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("canc_desconto((null))"));
  EXPECT_THAT(texto_do_log(), HasSubstr("cancela(1)"));
  EXPECT_EQ(diario(), "");
}

}  // namespace
}  // namespace bematest
