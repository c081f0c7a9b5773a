// Non-fiscal receipts, linked receipts and their copies, management reports and free-text lines on the
// simulated printer of each model group, with the saved block restored after each step and replays.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "pvtest_aplicacao.h"
#include "venda_util.h"

namespace bematest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Offsets into the saved block that these tests read and write. Through the tests, kDocumento
// holds 1 for an open report, 2 for a non-fiscal receipt, 4 for a linked receipt and 0 when
// nothing is open.
constexpr size_t kPagamentos = 625;
constexpr size_t kPendentes = 3425;
constexpr size_t kTipoRelatorio = 3942;
constexpr size_t kTotalizador = 3946;
constexpr size_t kValor = 3950;
constexpr size_t kDocumento = 3965;
constexpr size_t kDia = 3966;

class Documentos : public Venda {
 protected:
  // What the application does after each step: save the block when changed, then (a restart) read it back.
  void reinicia() {
    // The block must be saved before the restart. The restore brings back only what was saved, so
    // state kept only in memory is lost, which is what the checks after each reinicia rely on.
    app_->salva_se_alterado();
    ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  }

  // The journal without the status reads that follow every command.
  static std::string comandos() {
    std::istringstream d(diario());
    std::string r;
    for (std::string l; std::getline(d, l);) {
      // 29 is the length of "Bematech_FI_RetornoImpressora", so every status-read line is dropped
      // and the command lines are kept in order.
      if (l.compare(0, 29, "Bematech_FI_RetornoImpressora") != 0) r += l + "\n";
    }
    return r;
  }

  // Returns a reference, so tests can both read and overwrite one byte of the block.
  static uint8_t &byte(size_t offset) { return static_cast<uint8_t *>(ECFIF_nvmem.bloco)[offset]; }

  // Puts one entry in the payments list, as a linked payment of the last receipt leaves it.
  static void pagamento(uint32_t forma, const char *nome, const char *valor, const char *coo) {
    uint8_t *b = static_cast<uint8_t *>(ECFIF_nvmem.bloco);
    // Entries follow the count byte at 625 and take 46 bytes each, so the third entry starts at
    // 626 + 2 * 46 = 718. The form code takes 4 bytes, the name starts at 4, the amount at 21 and
    // the COO at 36.
    uint8_t *e = b + 626 + 46 * b[kPagamentos];
    std::memset(e, 0, 46);
    std::memcpy(e, &forma, 4);
    std::strcpy(reinterpret_cast<char *>(e + 4), nome);
    std::strcpy(reinterpret_cast<char *>(e + 21), valor);
    std::strcpy(reinterpret_cast<char *>(e + 36), coo);
    // The count is raised last, so the entry written above becomes the newest one in the list.
    ++b[kPagamentos];
  }
};

// ---- Non-fiscal receipts --------------------------------------------------------------------------------

struct CasoComandoUnico {
  const char *modelo;
  unsigned totalizador;
  const char *chamada;  // the journal line of the closing
};

class ComandoUnico : public Documentos, public ::testing::WithParamInterface<CasoComandoUnico> {};

TEST_P(ComandoUnico, AbreSemEnviarEFechaNumComando) {
  const CasoComandoUnico &c = GetParam();
  abre(c.modelo);
  // Five totalizers are programmed so that index 5 exists for the first-generation receipt case.
  impressora().n_nao_fiscais = 5;
  ECFIF_identifica_consumidor(2, "Maria");
  ECFLOG_modo = 0x10;
  // The opening only records the receipt. No "Abre" call reaches the printer, and the block gets
  // the document kind 2, the totalizer and a day byte of 16.
  ASSERT_EQ(ECFIF_inicia_cnf(c.totalizador), 0);
  EXPECT_THAT(diario(), Not(HasSubstr("Abre")));
  reinicia();
  EXPECT_EQ(byte(kDocumento), 2);
  EXPECT_EQ(byte(kDia), 16);
  EXPECT_EQ(byte(kPagamentos), 0);
  EXPECT_EQ(u32(kTotalizador), c.totalizador);
  // The text at 3314 is expected to be empty after the opening.
  EXPECT_EQ(texto(3314), "") << "the consumer is cleared at opening";

  ASSERT_EQ(ECFIF_registra_em_cnf(c.totalizador, "2500"), 0);
  reinicia();
  EXPECT_EQ(texto(kValor), "2500");
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "2500", nullptr, nullptr), 0);
  reinicia();
  // The payment keeps the form's name at offset 600.
  EXPECT_THAT(texto(600), ::testing::StartsWith("Dinheiro"));  // as the form table names it

  sim().limpa_diario();
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  // The whole receipt goes out as one command at closing, with "2500" sent as "25,00". Afterwards
  // the block is empty again and the printer has no document open.
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  reinicia();
  EXPECT_EQ(byte(kDocumento), 0);
  EXPECT_EQ(texto(kValor), "");
  EXPECT_EQ(impressora().documento, BEMASIM_DOC_NENHUM);
  EXPECT_THAT(texto_do_log(), HasSubstr("inicia_cnf(" + std::to_string(c.totalizador) + ")=0."));
}

// On the MFD, 29 and 30 map to the cash-out and cash-in commands. On the MP4200 these are 2 and 1
// with its own functions. On the first generation, other totalizers go to RecebimentoNaoFiscal
// with a two-digit index, for example "05".
INSTANTIATE_TEST_SUITE_P(
    PorGrupo, ComandoUnico,
    ::testing::Values(CasoComandoUnico{kMfd, 29, "Bematech_FI_Sangria(\"25,00\")=1"},
                      CasoComandoUnico{kMfd, 30, "Bematech_FI_Suprimento(\"25,00\",\"Dinheiro\")=1"},
                      CasoComandoUnico{kMp4200, 2, "Bematech_FI_SangriaCV0909(\"25,00\",\"\")=1"},
                      CasoComandoUnico{kMp4200, 1, "Bematech_FI_SuprimentoCV0909(\"25,00\",\"\")=1"},
                      CasoComandoUnico{kPrimeiraGeracao, 29, "Bematech_FI_Sangria(\"25,00\")=1"},
                      CasoComandoUnico{kPrimeiraGeracao, 5,
                                       "Bematech_FI_RecebimentoNaoFiscal(\"05\",\"25,00\",\"Dinheiro\")=1"}));

TEST_F(Documentos, SuprimentoComFalhaSeRepeteDoBlocoSalvo) {
  abre(kMfd);
  ASSERT_EQ(ECFIF_inicia_cnf(30), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(30, "10000"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "10000", nullptr, nullptr), 0);
  reinicia();
  nao_feito_com_erro("Bematech_FI_Suprimento");
  // A failed cash-in answers 11 and the printer records nothing. The block keeps document kind 2
  // and "10000" so the replay can send "100,00" once.
  EXPECT_EQ(ECFIF_fim_cnf(), 11);
  EXPECT_EQ(impressora().comprovantes.suprimentos, 0);
  reinicia();
  EXPECT_EQ(byte(kDocumento), 2) << "the receipt stays open for the replay";
  EXPECT_EQ(texto(kValor), "10000");
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(chamadas_de("Bematech_FI_Suprimento"),
            std::vector<std::string>{"Bematech_FI_Suprimento(\"100,00\",\"Dinheiro\")=1"});
  EXPECT_EQ(impressora().comprovantes.suprimentos, 10000);
  reinicia();
  EXPECT_EQ(byte(kDocumento), 0);
}

TEST_F(Documentos, ComandoUnicoSemValorNaoCancelaAVendaAnterior) {
  abre(kMfd);
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFBEMAT2_registra_item("1", "ITEM", "1000", "UN", "1000", "T01"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_inicia_cnf(29), 0);
  sim().limpa_diario();
  // A cash-out with no registered value sends nothing. It also does not cancel the sale receipt
  // closed just before.
  EXPECT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_Sangria"), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_CancelaCupomMFD"), 0);
  EXPECT_EQ(impressora().venda.cupons_cancelados, 0);
  reinicia();
  EXPECT_EQ(byte(kDocumento), 0);
}

TEST_F(Documentos, FechamentoSemAberturaESimulado) {
  abre(kMfd);
  // The totalizer is written into the block without an opening. The closing is logged as simulated
  // and answers 0 without any vendor call.
  byte(kTotalizador) = 29;
  ECFLOG_modo = 0x10;
  EXPECT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("fim_cnf_simulado(), tratado como OK."));
  EXPECT_EQ(sim().chamadas("Bematech_FI_Sangria"), 0);
}

struct CasoRecebimento {
  const char *modelo;
  const char *abertura;
  const char *fechamento;
};

class Recebimento : public Documentos, public ::testing::WithParamInterface<CasoRecebimento> {};

TEST_P(Recebimento, TotalizadorComumAbreEFechaNaImpressora) {
  const CasoRecebimento &c = GetParam();
  abre(c.modelo);
  // Three totalizers are programmed, and index 3 is the one named "Conta".
  impressora().n_nao_fiscais = 3;
  std::strcpy(impressora().nao_fiscais[2].nome, "Conta");
  ECFIF_identifica_consumidor(1, "12345678901");
  ECFIF_publicit(0, "Obrigado");
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  // Ordinary totalizers do open on the printer. The consumer id is padded to 20 characters, so
  // "12345678901" is followed by 9 spaces.
  EXPECT_THAT(diario(), HasSubstr(c.abertura));
  EXPECT_EQ(impressora().documento, BEMASIM_DOC_CNF);
  reinicia();
  EXPECT_EQ(texto(3293), "");
  ASSERT_EQ(ECFIF_registra_em_cnf(3, "4000"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "4000", nullptr, nullptr), 0);
  reinicia();
  sim().limpa_diario();
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  // The publicity line goes out with CRLF in the closing, and the printer totals 4000 under the
  // third totalizer.
  EXPECT_THAT(diario(), HasSubstr(c.fechamento));
  EXPECT_EQ(impressora().nao_fiscais[2].total, 4000);
  reinicia();
  EXPECT_EQ(byte(kDocumento), 0);
  // Byte 50 of the block is expected to be zero after the closing.
  EXPECT_EQ(byte(50), 0) << "the publicity lines are cleared after the closing";
}

INSTANTIATE_TEST_SUITE_P(
    PorGrupo, Recebimento,
    ::testing::Values(
        CasoRecebimento{kMfd,
                        "Bematech_FI_AbreRecebimentoNaoFiscalMFD(\"12345678901         \",\"\",\"\")=1",
                        "Bematech_FI_FechaRecebimentoNaoFiscalMFD(\"Obrigado\r\n\")=1"},
        CasoRecebimento{kMp4200,
                        "Bematech_FI_AbreRecebimentoNaoFiscalCV0909(\"12345678901         \",\"\",\"\")=1",
                        "Bematech_FI_FechaRecebimentoNaoFiscalCV0909(\"Obrigado\r\n\",1)=1"}));

TEST_F(Documentos, AberturaRecusadaComComprovanteJaAbertoEOK) {
  abre(kMfd);
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  ECFLOG_modo = 0x10;
  // A second opening is refused by the printer with 2, but the driver logs it as OK and answers 0.
  EXPECT_EQ(ECFIF_inicia_cnf(3), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("inicia_cnf()=2, tratado como OK."));
}

TEST_F(Documentos, AberturaComFalhaSeRepete) {
  abre(kMp4200);
  nao_feito_com_erro("Bematech_FI_AbreRecebimentoNaoFiscalCV0909");
  // When the opening fails, document kind 0 and totalizer 3 are saved, so the replay opens the
  // receipt and only then sets kind 2.
  EXPECT_EQ(ECFIF_inicia_cnf(3), 11);
  reinicia();
  EXPECT_EQ(byte(kDocumento), 0);
  EXPECT_EQ(u32(kTotalizador), 3u);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().documento, BEMASIM_DOC_CNF);
  reinicia();
  EXPECT_EQ(byte(kDocumento), 2);
}

TEST_F(Documentos, PrimeiraGeracaoNaoAbreTotalizadorComum) {
  abre(kPrimeiraGeracao);
  // Every totalizer of these models is printed in one command: nothing is opened.
  EXPECT_EQ(ECFIF_inicia_cnf(3), 0);
  // Only the status read reaches the printer.
  EXPECT_EQ(comandos(), "Bematech_FI_VerificaEstadoImpressora(&,&,&)=1\n");
}

TEST_F(Documentos, FechamentoQueFalhaComComprovanteAbertoCancela) {
  abre(kMfd);
  impressora().n_nao_fiscais = 3;
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(3, "4000"), 0);
  // Not paid: the printer refuses the closing and the receipt is still open.
  EXPECT_EQ(ECFIF_fim_cnf(), 2);
  EXPECT_EQ(sim().chamadas("Bematech_FI_CancelaCupomMFD"), 1);
}

TEST_F(Documentos, FechamentoDeNaoFiscalPassaAoDaVendaComCupomAberto) {
  abre(kMfd);
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFBEMAT2_registra_item("1", "ITEM", "1000", "UN", "1000", "T01"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  // With a sale receipt open, closing a non-fiscal receipt goes to the sale's closing command.
  EXPECT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_TerminaFechamentoCupom"), 1);
}

struct CasoLeCnf {
  const char *modelo;
  int indice;
  int resultado;
  const char *nome;
};

class LeCnf : public Documentos, public ::testing::WithParamInterface<CasoLeCnf> {};

TEST_P(LeCnf, NomeDoTotalizador) {
  const CasoLeCnf &c = GetParam();
  abre(c.modelo);
  std::strcpy(impressora().nao_fiscais[1].nome, "Supriment\xE7o extra");
  uint8_t registro[18];
  // The record is filled with 0xAA first, so a successful read must write the kind byte and a
  // NUL-terminated name.
  std::memset(registro, 0xAA, sizeof registro);
  EXPECT_EQ(ECFIF_le_cnf(c.indice, registro), c.resultado);
  // The record is checked only on success, because the failing cases may leave it untouched.
  if (c.resultado == 0) {
    EXPECT_EQ(registro[0], 2);
    EXPECT_STREQ(reinterpret_cast<char *>(registro + 1), c.nome);
  }
}

// Names are padded or cut to 16 characters and "ç" becomes "c". For example "Supriment\xE7o extra"
// comes back as "Suprimentco extr". Indices out of range answer 19, and some valid indices give an
// empty name.
INSTANTIATE_TEST_SUITE_P(PorGrupo, LeCnf,
                         ::testing::Values(CasoLeCnf{kPrimeiraGeracao, 0, 0, "Sangria         "},
                                           CasoLeCnf{kPrimeiraGeracao, 9, 19, ""},
                                           CasoLeCnf{kPrimeiraGeracao, 2, 0, ""},
                                           CasoLeCnf{kMfd, 1, 0, "Suprimentco extr"},
                                           CasoLeCnf{kMfd, 29, 0, ""}, CasoLeCnf{kMfd, 30, 19, ""},
                                           CasoLeCnf{kMp4200, -1, 19, ""}, CasoLeCnf{kMp4200, 0, 0, "Sangria         "}));

TEST_F(Documentos, LeCnfSemRegistroEEntradasSemIcms) {
  // A null record answers 2. The two non-ICMS entries answer 15 without any printer being opened.
  EXPECT_EQ(ECFIF_le_cnf(0, nullptr), 2);
  EXPECT_EQ(ECFIF_inicio_nao_icms(), 15);
  EXPECT_EQ(ECFIF_final_nao_icms(), 15);
}

// ---- Linked receipts ------------------------------------------------------------------------------------

struct CasoVinculado {
  const char *modelo;
  const char *abertura;
};

class Vinculado : public Documentos, public ::testing::WithParamInterface<CasoVinculado> {};

TEST_P(Vinculado, AbreImprimeEFechaContraOPagamento) {
  abre(GetParam().modelo);
  // A sale paid by card: the payment stays in the list for its linked receipt.
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFBEMAT2_registra_item("1", "ITEM", "1000", "UN", "2500", "T01"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  // Form 2 is a card payment, so the closed sale leaves one entry in the payment list for the
  // linked receipt.
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "2500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  reinicia();
  ASSERT_EQ(byte(kPagamentos), 1);
  ECFIF_identifica_consumidor(2, "Ana");
  // Pending text is planted so the test can check that the opening clears it.
  std::strcpy(reinterpret_cast<char *>(&byte(kPendentes)), "resto\n");
  sim().limpa_diario();
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_THAT(diario(), HasSubstr(GetParam().abertura));
  reinicia();
  // The opening empties the payment list, the pending lines and the consumer text at 3314, and
  // records document kind 4.
  EXPECT_EQ(byte(kDocumento), 4);
  EXPECT_EQ(byte(kDia), 16);
  EXPECT_EQ(byte(kPagamentos), 0);
  EXPECT_EQ(texto(kPendentes), "") << "emptied at opening";
  EXPECT_EQ(texto(3314), "");

  ASSERT_EQ(ECFIF_imprime_linha("Autorizacao 123"), 0);
  ASSERT_EQ(ECFIF_imprime_linha("Via do cliente"), 0);
  reinicia();
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  // The lines are buffered and go out in one call at closing, each ended by "\n", followed by the
  // close call.
  EXPECT_THAT(comandos(),
              HasSubstr("Bematech_FI_UsaComprovanteNaoFiscalVinculado(\"Autorizacao 123\nVia do cliente\n\")=1\n"
                        "Bematech_FI_FechaComprovanteNaoFiscalVinculado()=1"));
  reinicia();
  EXPECT_EQ(byte(kDocumento), 0);
  EXPECT_EQ(impressora().documento, BEMASIM_DOC_NENHUM);
  // The printer records the linked receipt under the current COO, which the copies below depend
  // on.
  EXPECT_EQ(impressora().comprovantes.coo_vinculado, impressora().coo);
}

// The MFD and first generation send the form name, the amount and a COO. The MFD and MP4200 pad
// the consumer name to 30 characters, while the first generation sends only three arguments.
INSTANTIATE_TEST_SUITE_P(
    PorGrupo, Vinculado,
    ::testing::Values(
        CasoVinculado{kMfd, "Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD(\"Cartao\",\"25,00\",\"1234\","
                            "\"\",\"Ana                           \",\"\")=1"},
        CasoVinculado{kMp4200, "Bematech_FI_AbreComprovanteNaoFiscalVinculadoCV0909(1,\"2\",1,1,\"\","
                               "\"Ana                           \",\"\")=1"},
        CasoVinculado{kPrimeiraGeracao, "Bematech_FI_AbreComprovanteNaoFiscalVinculado(\"Cartao\",\"25,00\",\"1234\")=1"}));

TEST_F(Documentos, ListaVaziaDa1SemAbrirNada) {
  abre(kMfd);
  // An empty list answers 1 and opens nothing. The replay answers 1 again and reruns the status
  // read.
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD"), 0);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 1) << "replay code 12 kept";
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_VerificaEstadoImpressora"));
}

TEST_F(Documentos, PagamentoRecusadoPassaAoAnterior) {
  abre(kMfd);
  pagamento(2, "Cartao", "1500", "000120");
  pagamento(2, "Cartao", "2500", "000123");
  pagamento(1, "Dinheiro", "900", "000124");  // its form takes no linked receipt
  // The list is walked from its last entry. "000124" is sent as "124". After the cash entry is
  // tried, the previous card entry opens, and the oldest entry stays in the list.
  EXPECT_EQ(ECFIF_cnf_vinculado(), 0);
  const auto aberturas = chamadas_de("Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD");
  ASSERT_EQ(aberturas.size(), 2u);
  EXPECT_THAT(aberturas[0], HasSubstr("(\"Dinheiro\",\"9,00\",\"124\""));
  EXPECT_THAT(aberturas[1], HasSubstr("(\"Cartao\",\"25,00\",\"123\""));
  reinicia();
  EXPECT_EQ(byte(kPagamentos), 1);
  EXPECT_EQ(byte(kDocumento), 4);
}

TEST_F(Documentos, Mp4200EnviaAContagemEAForma) {
  abre(kMp4200);
  pagamento(2, "Cartao", "1500", "000000120");
  pagamento(2, "Cartao", "2500", "000000123");
  EXPECT_EQ(ECFIF_cnf_vinculado(), 0);
  // The MP4200 gets the number of entries in the list, here 2, followed by the form code "2".
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_AbreComprovanteNaoFiscalVinculadoCV0909(2,\"2\",1,1,"));
}

TEST_F(Documentos, FechamentoComFalhaDasLinhasGuardaAsLinhasERepete) {
  abre(kMfd);
  pagamento(2, "Cartao", "2500", "000123");
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("linha importante"), 0);
  reinicia();
  nao_feito_com_erro("Bematech_FI_UsaComprovanteNaoFiscalVinculado");
  nao_feito_com_erro("Bematech_FI_UsaRelatorioGerencialMFD");
  // When the lines cannot be sent, the answer is 11 and the close is never called. The lines stay
  // pending in the block with document kind 4.
  EXPECT_EQ(ECFIF_fim_cnf_vinc(), 11);
  EXPECT_EQ(sim().chamadas("Bematech_FI_FechaComprovanteNaoFiscalVinculado"), 0);
  reinicia();
  EXPECT_EQ(texto(kPendentes), "linha importante\n");
  EXPECT_EQ(byte(kDocumento), 4);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  // The replay reads the fiscal flags and the date, then sends the saved lines and closes the
  // receipt.
  EXPECT_EQ(comandos(), "Bematech_FI_FlagsFiscais(&)=1\nBematech_FI_DataMovimento(&)=1\n"
                      "Bematech_FI_UsaComprovanteNaoFiscalVinculado(\"linha importante\n\")=1\n"
                      "Bematech_FI_FechaComprovanteNaoFiscalVinculado()=1\n");
  reinicia();
  EXPECT_EQ(texto(kPendentes), "");
  EXPECT_EQ(byte(kDocumento), 0);
}

TEST_F(Documentos, FechamentoRecusadoSemComprovanteAbertoEOK) {
  abre(kMfd);
  // The block claims a linked receipt is open while the printer has none. The refusal code 16 is
  // logged as OK and the block is cleared.
  byte(kDocumento) = 4;
  ECFLOG_modo = 0x01;
  EXPECT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("fim_cnf_vinc()=16, tratado como OK."));
  EXPECT_EQ(byte(kDocumento), 0);
}

struct CasoCopia {
  const char *modelo;
  // entrada points to the driver entry point being tested, so one table covers three different
  // copy calls.
  int (*entrada)();
  const char *funcao;  // null: none sent
  int resultado;
};

class Copia : public Documentos, public ::testing::WithParamInterface<CasoCopia> {};

TEST_P(Copia, PorGrupo) {
  const CasoCopia &c = GetParam();
  abre(c.modelo);
  // Setting the linked COO equal to the current COO makes the last linked receipt available for a
  // copy.
  impressora().comprovantes.coo_vinculado = impressora().coo;
  EXPECT_EQ(c.entrada(), c.resultado);
  if (c.funcao != nullptr) {
    EXPECT_EQ(sim().chamadas(c.funcao), 1);
  }
  sim().limpa_diario();
  ECFIF_repete();
  // After a success the replay sends nothing. After a failure, here the first generation's 15, the
  // replay reruns the status read.
  if (c.resultado == 0) {
    EXPECT_STREQ(sim().diario(), "") << "no replay after a success";
  } else {
    EXPECT_THAT(diario(), HasSubstr("Bematech_FI_VerificaEstadoImpressora")) << "the replay runs the copy again";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Copias, Copia,
    ::testing::Values(
        CasoCopia{kPrimeiraGeracao, &ECFIF_copia_de_cnf_vinculado, nullptr, 15},
        CasoCopia{kPrimeiraGeracao, &ECFBEMAT2_cnfcd_segunda_via, nullptr, 15},
        CasoCopia{kMfd, &ECFIF_copia_de_cnf_vinculado, "Bematech_FI_ReimpressaoNaoFiscalVinculadoMFD", 0},
        CasoCopia{kMfd, &ECFBEMAT2_cnfcd_segunda_via, "Bematech_FI_SegundaViaNaoFiscalVinculadoMFD", 0},
        CasoCopia{kMp4200, &ECFBEMAT2_cnfcd_reimpressao, "Bematech_FI_ReimpressaoNaoFiscalVinculadoCV0909", 0},
        CasoCopia{kMp4200, &ECFBEMAT2_cnfcd_segunda_via, "Bematech_FI_SegundaViaNaoFiscalVinculadoCV0909", 0}));

// ---- Management reports ---------------------------------------------------------------------------------

struct CasoArquivoDeTipo {
  const char *conteudo;  // null: no file
  const char *tipo;
};

class ArquivoDeTipo : public Documentos, public ::testing::WithParamInterface<CasoArquivoDeTipo> {};

TEST_P(ArquivoDeTipo, DaOTipoOuOPadrao) {
  abre(kMfd);
  // Thirty report types are programmed, so every type in the table exists on the printer.
  impressora().comprovantes.tipos_relatorio = 30;
  // The first line of ZRELATG.TMP chooses the report type. With no file the type is "01".
  if (GetParam().conteudo != nullptr) std::ofstream("ZRELATG.TMP", std::ios::binary) << GetParam().conteudo;
  EXPECT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_EQ(chamadas_de("Bematech_FI_AbreRelatorioGerencialMFD"),
            std::vector<std::string>{std::string("Bematech_FI_AbreRelatorioGerencialMFD(\"") + GetParam().tipo +
                                     "\")=1"});
}

// One or two digits followed by a space, CR or LF are read and padded to two digits. Three digits,
// a missing newline, a leading letter or a 0x1A byte give "01". A 47-character line also gives
// "01", while a 46-character line is read as "21".
INSTANTIATE_TEST_SUITE_P(
    Linhas, ArquivoDeTipo,
    ::testing::Values(CasoArquivoDeTipo{nullptr, "01"}, CasoArquivoDeTipo{"2\n", "02"},
                      CasoArquivoDeTipo{"7 fechamento de caixa\n", "07"}, CasoArquivoDeTipo{"12\r\n", "12"},
                      CasoArquivoDeTipo{"123\n", "01"}, CasoArquivoDeTipo{"2", "01"},
                      CasoArquivoDeTipo{"x2\n", "01"}, CasoArquivoDeTipo{"2\x1a\n", "01"},
                      CasoArquivoDeTipo{"2 345678901234567890123456789012345678901234567\n", "01"},
                      CasoArquivoDeTipo{"21 4567890123456789012345678901234567890123456\n", "21"}));

TEST_F(Documentos, TipoRecusadoAssumeOPadrao) {
  abre(kMfd);
  // Type 9 is not among the types programmed by default, so the printer refuses it.
  std::ofstream("ZRELATG.TMP") << "9\n";  // not programmed in the printer
  ECFBEMAT2_tipo_relger = 3;
  ECFLOG_modo = 0x02 | 0x10;
  // After the refusal, the driver retries with the type in ECFBEMAT2_tipo_relger. That value is
  // set to 1 again after the call because it is a global shared by later tests.
  EXPECT_EQ(ECFIF_abre_relatorio(), 0);
  ECFBEMAT2_tipo_relger = 1;
  EXPECT_EQ(chamadas_de("Bematech_FI_AbreRelatorioGerencialMFD"),
            (std::vector<std::string>{"Bematech_FI_AbreRelatorioGerencialMFD(\"09\")=-27",
                                      "Bematech_FI_AbreRelatorioGerencialMFD(\"03\")=1"}));
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("abre_relatorio()=2."));
  EXPECT_THAT(log, HasSubstr("assume padrao: abre_relatorio()=0."));
  EXPECT_THAT(log, HasSubstr("c85_abrir_relatorio(3)=0"));
  // The inner call is logged without the closing period that ends the outer log lines.
  EXPECT_THAT(log, Not(HasSubstr("c85_abrir_relatorio(3)=0.")));
  EXPECT_EQ(impressora().tipo_relatorio, 3);
}

struct CasoRelatorio {
  const char *modelo;
  const char *abertura;
  const char *linhas;
  const char *fechamento;
};

class Relatorio : public Documentos, public ::testing::WithParamInterface<CasoRelatorio> {};

TEST_P(Relatorio, AbreImprimeEFecha) {
  const CasoRelatorio &c = GetParam();
  abre(c.modelo);
  std::ofstream("ZRELATG.TMP") << "2\n";
  // The report is available because the printer answers and belongs to a group that has reports.
  EXPECT_EQ(ECFIF_tem_relger(), 1);
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  reinicia();
  EXPECT_EQ(byte(kDocumento), 1);
  // The opening saves document kind 1 and the type read from the file.
  EXPECT_EQ(u32(kTipoRelatorio), 2u);
  ASSERT_EQ(ECFIF_imprime_linha("Caixa 1"), 0);
  ASSERT_EQ(ECFIF_imprime_linha("Operador: Jo\xE3o"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_THAT(diario(), HasSubstr(c.abertura));
  // "Jo\xE3o" reaches the vendor as "Joao". The lines go out in one call right before the close.
  EXPECT_THAT(comandos(), HasSubstr(std::string(c.linhas) + "\n" + c.fechamento));
  reinicia();
  EXPECT_EQ(byte(kDocumento), 0);
  EXPECT_EQ(texto(kPendentes), "");
  EXPECT_EQ(impressora().documento, BEMASIM_DOC_NENHUM);
  // One report counter is added by the closing.
  EXPECT_EQ(impressora().grg, 1);
}

INSTANTIATE_TEST_SUITE_P(
    PorGrupo, Relatorio,
    ::testing::Values(CasoRelatorio{kMfd, "Bematech_FI_AbreRelatorioGerencialMFD(\"02\")=1",
                                    "Bematech_FI_UsaRelatorioGerencialMFD(\"Caixa 1\nOperador: Joao\n\")=1",
                                    "Bematech_FI_FechaRelatorioGerencial()=1"},
                      CasoRelatorio{kMp4200, "Bematech_FI_AbreRelatorioGerencialCV0909(\"02\")=1",
                                    "Bematech_FI_UsaRelatorioGerencialCV0909(\"Caixa 1\nOperador: Joao\n\")=1",
                                    "Bematech_FI_FechaRelatorioGerencialCV0909(1)=1"}));

TEST_F(Documentos, PrimeiraGeracaoNaoTemRelatorio) {
  abre(kPrimeiraGeracao);
  EXPECT_EQ(ECFIF_tem_relger(), 0);
  EXPECT_EQ(ECFIF_c85_abrir_relatorio(1), 15);
  sim().limpa_diario();
  // 15 leaves no replay code, so the replay sends nothing.
  EXPECT_EQ(ECFIF_repete(), 0) << "no replay code for the 15 answer";
  EXPECT_STREQ(sim().diario(), "");
}

TEST_F(Documentos, SemPortaNaoTemRelatorio) {
  // Without a serial port, availability is reported as 0.
  sim().falha_simples("Bematech_FI_AbrePortaSerial", 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(ECFIF_tem_relger(), 0);
}

TEST_F(Documentos, AberturaComFalhaSeRepeteComOTipoDoBloco) {
  abre(kMfd);
  nao_feito_com_erro("Bematech_FI_AbreRelatorioGerencialMFD");
  // When the opening fails, type 3 is saved but the kind stays 0. The replay then opens with "03"
  // and sets kind 1.
  EXPECT_EQ(ECFIF_c85_abrir_relatorio(3), 11);
  reinicia();
  EXPECT_EQ(u32(kTipoRelatorio), 3u);
  EXPECT_EQ(byte(kDocumento), 0);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_AbreRelatorioGerencialMFD(\"03\")=1"));
  reinicia();
  EXPECT_EQ(byte(kDocumento), 1);
}

TEST_F(Documentos, FechamentoDoRelatorioComFalhaDasLinhasGuardaAsLinhas) {
  abre(kMp4200);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  ASSERT_EQ(ECFIF_imprime_linha("total do turno"), 0);
  reinicia();
  nao_feito_com_erro("Bematech_FI_UsaRelatorioGerencialCV0909");
  nao_feito_com_erro("Bematech_FI_UsaComprovanteNaoFiscalVinculado");
  // A failed line send answers 11 and keeps the lines and kind 1. The replay prints them followed
  // by the report's end line.
  EXPECT_EQ(ECFIF_fim_relat(), 11);
  reinicia();
  EXPECT_EQ(texto(kPendentes), "total do turno\n");
  EXPECT_EQ(byte(kDocumento), 1);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(std::string(impressora().impresso), HasSubstr("total do turno\nFIM DO RELATORIO\n"));
}

TEST_F(Documentos, FechamentosPassamUmAoOutroPeloEstado) {
  abre(kMfd);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  // Each closing checks which document is open. The linked-receipt closing closes an open report,
  // and the report closing closes an open linked receipt.
  EXPECT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_FechaRelatorioGerencial"), 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_FechaComprovanteNaoFiscalVinculado"), 0);

  pagamento(2, "Cartao", "2500", "000123");
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_FechaComprovanteNaoFiscalVinculado"), 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_FechaRelatorioGerencial"), 1);
}

// ---- Free-text lines ------------------------------------------------------------------------------------

TEST_F(Documentos, ExpandidoNaoPerdeLinhasPendentes) {
  abre(kMfd);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  ASSERT_EQ(ECFIF_imprime_linha("antes"), 0);
  nao_feito_com_erro("Bematech_FI_UsaRelatorioGerencialMFD");
  nao_feito_com_erro("Bematech_FI_UsaComprovanteNaoFiscalVinculado");
  // The pending lines must go out before the expanded line. While they cannot be sent, the answer
  // is 11 and the pending text stays "antes\n" without the title.
  EXPECT_EQ(ECFIF_imprime_expandido("TITULO"), 11);
  EXPECT_EQ(texto(kPendentes), "antes\n");
  EXPECT_EQ(ECFIF_imprime_expandido("TITULO"), 0);
  // The expanded line is printed after the pending line, preceded by a 0x0E byte.
  EXPECT_THAT(std::string(impressora().impresso), HasSubstr("antes\n\x0eTITULO\n"));
  // A null line and a negative marking are both accepted with 0.
  EXPECT_EQ(ECFIF_consiste_linha(nullptr), 0);
  EXPECT_EQ(ECFIF_linha_marcacao(-5), 0);
}

// ---- Lines that cannot be printed stay pending ---------------------------------------------------------

struct CasoLinhasGuardadas {
  const char *nome;
  int (*pedido)();           // a request that sends the pending lines before its own output
  const char *pendentes;     // what stays pending, and saved, when the lines cannot be printed
  const char *nao_chamada;   // the vendor function that must not run then
  const char *impresso;      // the end of the paper once the request is made again and succeeds
};

// Test names and failure output show only the case name.
void PrintTo(const CasoLinhasGuardadas &c, std::ostream *os) { *os << c.nome; }

// These wrappers fix the arguments so each request fits the int() pointer in the case table.
int fim_do_documento() { return ECFIF_espaceja(0); }
int codigo_de_barras() { return ECFIF_imprime_codbarras(4, "VT-0001", "vale"); }

class LinhasGuardadas : public Documentos, public ::testing::WithParamInterface<CasoLinhasGuardadas> {};

TEST_P(LinhasGuardadas, FalhaDoEnvioDevolveOCodigoEAsLinhasSaemUmaVezNaRepeticao) {
  const CasoLinhasGuardadas &c = GetParam();
  abre(kMfd);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  ASSERT_EQ(ECFIF_imprime_linha("linha um"), 0);
  ASSERT_EQ(ECFIF_imprime_linha("linha dois"), 0);
  reinicia();
  const std::string antes = impressora().impresso;
  nao_feito_com_erro("Bematech_FI_UsaRelatorioGerencialMFD");
  nao_feito_com_erro("Bematech_FI_UsaComprovanteNaoFiscalVinculado");
  ECFLOG_modo = 0xFF;

  // The request fails with 11 because it tries to send the pending lines before its own output.
  EXPECT_EQ(c.pedido(), 11);

  EXPECT_EQ(sim().chamadas(c.nao_chamada), 0);
  // No cut and no barcode reach the printer, so the request's own output waits for the lines.
  EXPECT_EQ(impressora().documentos.cortes, 0);
  EXPECT_EQ(impressora().documentos.codigos, 0);
  EXPECT_EQ(std::string(impressora().impresso), antes) << "nothing printed";
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("dispara_impressao_linhas()=11."));
  EXPECT_THAT(log, Not(HasSubstr("tratado como OK")));
  reinicia();
  // The pending text is kept across the restart. For espaceja it includes the three feeds the
  // failed request added.
  EXPECT_EQ(texto(kPendentes), c.pendentes);
  EXPECT_EQ(byte(kDocumento), 1);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_STREQ(sim().diario(), "") << "the request has no replay code: made again, it prints the lines";

  // The request made again sends everything at once. For espaceja, the three saved feeds plus
  // three new ones give six empty lines before the cut.
  EXPECT_EQ(c.pedido(), 0);

  const std::string impresso = impressora().impresso;
  ASSERT_GE(impresso.size(), std::strlen(c.impresso));
  EXPECT_EQ(impresso.substr(impresso.size() - std::strlen(c.impresso)), c.impresso);
  // Equal first and last positions prove "linha um" was printed exactly once.
  EXPECT_EQ(impresso.find("linha um"), impresso.rfind("linha um")) << impresso;
  reinicia();
  EXPECT_EQ(texto(kPendentes), "");
}

// The lambda turns each case's nome into the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Pedidos, LinhasGuardadas,
    ::testing::Values(
        // Made again, the end of the document adds its three feeds once more before the cut.
        CasoLinhasGuardadas{"espaceja", &fim_do_documento, "linha um\nlinha dois\n\n\n\n",
                            "Bematech_FI_AcionaGuilhotinaMFD", "linha um\nlinha dois\n\n\n\n\n\n\n-- corte --\n"},
        CasoLinhasGuardadas{"codbarras", &codigo_de_barras, "linha um\nlinha dois\n",
                            "Bematech_FI_ConfiguraCodigoBarrasMFD",
                            "linha um\nlinha dois\n[CODE 128 h=82 w=1] VT-0001\n"}),
    [](const ::testing::TestParamInfo<CasoLinhasGuardadas> &i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace bematest
