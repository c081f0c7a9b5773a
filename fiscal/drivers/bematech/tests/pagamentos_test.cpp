// Payments and their bookkeeping in the block, subtotal and total with their retries, the closing with the
// message lines, and the payment-form table read.
#include <gmock/gmock.h>

#include "pvtest_aplicacao.h"
#include "venda_util.h"

namespace bematest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Adds to Venda a receipt ready for payment and direct byte access to the driver's block.
class Pagamentos : public Venda {
 protected:
  // An open receipt of 30,00 in its payment phase, on a printer with three payment forms.
  static void cupom_totalizado(const char *modelo) {
    abre(modelo);
    impressora().n_formas = 3;
    // Names form 3 (index 2), so the payment tests can find that name copied into the block.
    std::strcpy(impressora().formas[2].nome, "Cheque");
    ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(ECFBEMAT2_registra_item("1", "ITEM", "3000", "UN", "1000", "T01"), 0);
    ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
    // Clearing the journal leaves only the calls made by the test itself to be matched.
    sim().limpa_diario();
  }

  // Returns a writable byte of ECFIF_nvmem.bloco. The tests use it to plant amounts and flags
  // before a call.
  static uint8_t &byte_do_bloco(size_t offset) { return static_cast<uint8_t *>(ECFIF_nvmem.bloco)[offset]; }
};

// Paying 1000 with form 3 sends "03" and "10,00", and the byte 0xE7 in the description is folded
// to c. The block is then expected to show 1 at byte 625, and an entry at 626 holding 3 with the
// 16-column table name, the amount text and 001234 at offsets 4, 21 and 36. It also shows 1000 as
// a u64 at 617, the name again at 600, and form 3 with the raw unfolded description at 3176 and
// 3195.
TEST_F(Pagamentos, PagamentoMfdEnviaOsCamposEEntraNaListaENoPago) {
  cupom_totalizado(kMfd);
  EXPECT_EQ(ECFIF_forma_de_pagamento(3, "1000", "Banco \xE7", nullptr), 0);
  const std::string descricao = "Banco c";  // folded, trailing blanks removed
  EXPECT_THAT(
      chamadas_de("Bematech_FI_EfetuaFormaPagamentoIndiceMFD"),
      ElementsAre("Bematech_FI_EfetuaFormaPagamentoIndiceMFD(\"03\",\"10,00\",\"01\",\"" + descricao + "\")=1"));
  EXPECT_EQ(bloco()[625], 1);
  EXPECT_EQ(u32(626), 3u);
  EXPECT_EQ(texto(626 + 4), "Cheque          ");  // the table's 16 characters
  EXPECT_EQ(texto(626 + 21), "1000");
  EXPECT_EQ(texto(626 + 36), "001234");
  EXPECT_EQ(u64(617), 1000u);
  EXPECT_EQ(texto(600), "Cheque          ");
  EXPECT_EQ(u32(3176), 3u);
  EXPECT_EQ(texto(3195), "Banco \xE7");
}

// On the first generation, text 1 fills its 48 columns ("A" plus 47 blanks) and text 2 follows.
// With both texts null, the plain Indice call is used instead.
TEST_F(Pagamentos, DescricaoLevaOTexto1NasColunasEOTexto2NoResto) {
  cupom_totalizado(kPrimeiraGeracao);
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, "500", "A", "B"), 0);
  EXPECT_THAT(chamadas_de("Bematech_FI_EfetuaFormaPagamentoIndiceDescricaoForma"),
              ElementsAre("Bematech_FI_EfetuaFormaPagamentoIndiceDescricaoForma(\"02\",\"5,00\",\"A" +
                          std::string(47, ' ') + "B\")=1"));
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, "500", nullptr, nullptr), 0);
  EXPECT_THAT(chamadas_de("Bematech_FI_EfetuaFormaPagamentoIndice"),
              ElementsAre("Bematech_FI_EfetuaFormaPagamentoIndice(\"02\",\"5,00\")=1"));
}

struct CasoLista {
  const char *modelo;
  unsigned forma;
  int vincula_cartao;  // the printer's table flag of form 2
  int entradas;
};

std::ostream &operator<<(std::ostream &o, const CasoLista &c) { return o << c.modelo << " forma " << c.forma; }

class ListaDePagamentos : public Pagamentos, public ::testing::WithParamInterface<CasoLista> {};

// The rows read: MP4200 enters the list by the printer's flag for the form (form 1's flag is set
// to 1 here). MFD and first generation go by form number: form 1 stays out, and form 2 enters even
// with flag 0. Every row stores 100 at 617.
TEST_P(ListaDePagamentos, EntraPelaRegraDoGrupo) {
  const CasoLista &c = GetParam();
  cupom_totalizado(c.modelo);
  impressora().formas[0].vincula = 1;
  impressora().formas[1].vincula = c.vincula_cartao;
  EXPECT_EQ(ECFIF_forma_de_pagamento(c.forma, "100", nullptr, nullptr), 0);
  EXPECT_EQ(bloco()[625], c.entradas);
  EXPECT_EQ(u64(617), 100u);
}

INSTANTIATE_TEST_SUITE_P(Grupos, ListaDePagamentos,
                         ::testing::Values(CasoLista{kMfd, 1, 1, 0}, CasoLista{kMfd, 2, 0, 1},
                                           CasoLista{kPrimeiraGeracao, 1, 1, 0}, CasoLista{kMp4200, 1, 1, 1},
                                           CasoLista{kMp4200, 2, 0, 0}, CasoLista{kMp4200, 2, 1, 1}));

// The payment succeeds but the later table read is refused. The call is logged as 2 treated as OK,
// and form 2 enters by the other models' rule. ECFIF_repete must not resend the payment, so the
// printer still sees one call and a paid total of 100.
TEST_F(Pagamentos, FalhaDaTabelaDepoisDoPagamentoNaoDeixaRepetirOPagamento) {
  cupom_totalizado(kMp4200);
  ECFLOG_modo = 0x10;
  impressora().venda.tabela_recusa_apos = 2;  // the name read answers, the list decision is refused
  impressora().formas[1].vincula = 0;
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, "100", nullptr, nullptr), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("forma_de_pagamento()=2, tratado como OK."));
  EXPECT_EQ(bloco()[625], 1);  // the other models' rule: form 2 and above
  EXPECT_EQ(u64(617), 100u);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_EfetuaFormaPagamentoIndiceCV0909"), 1);
  EXPECT_EQ(impressora().pago, 100);
}

// valor may be null. quantia_cnf is copied as text to block offset 3950.
struct CasoZero {
  const char *valor;
  const char *quantia_cnf;  // the block's amount text
  int resultado;
};

std::ostream &operator<<(std::ostream &o, const CasoZero &c) {
  return o << (c.valor ? c.valor : "null") << "/" << c.quantia_cnf;
}

class PagamentoZero : public Pagamentos, public ::testing::WithParamInterface<CasoZero> {};

TEST_P(PagamentoZero, RespondeSemChamarAImpressora) {
  cupom_totalizado(kMfd);
  std::strcpy(reinterpret_cast<char *>(&byte_do_bloco(3950)), GetParam().quantia_cnf);
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, GetParam().valor, nullptr, nullptr), GetParam().resultado);
  EXPECT_THAT(diario(), IsEmpty());
}

// "000" with an empty block amount answers 0, null with "0" answers 0, and "0" with "500" answers
// 2. In every case the journal stays empty.
INSTANTIATE_TEST_SUITE_P(Casos, PagamentoZero,
                         ::testing::Values(CasoZero{"000", "", 0}, CasoZero{nullptr, "0", 0}, CasoZero{"0", "500", 2}));

// Plants 2 at 3965, the value 29 at 3946 and the amount 2500 at 3950. Paying 2500 then records the
// name Cartao and 2500 at 617 without any MFD payment call. Once the block amount is "0", the same
// payment answers 1.
TEST_F(Pagamentos, CnfDeComandoUnicoSoSomaAoPago) {
  abre(kMfd);
  byte_do_bloco(3965) = 2;
  const uint32_t sangria = 29;
  std::memcpy(&byte_do_bloco(3946), &sangria, 4);
  std::strcpy(reinterpret_cast<char *>(&byte_do_bloco(3950)), "2500");
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, "2500", nullptr, nullptr), 0);
  EXPECT_EQ(texto(600), "Cartao          ");
  EXPECT_EQ(u64(617), 2500u);
  EXPECT_EQ(sim().chamadas("Bematech_FI_EfetuaFormaPagamentoIndiceMFD"), 0);
  std::strcpy(reinterpret_cast<char *>(&byte_do_bloco(3950)), "0");
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, "2500", nullptr, nullptr), 1);
}

// Form 50 answers 2 and form 51 answers 19. With no columns read, a description answers 2, while
// an empty description goes through the plain Indice call once.
TEST_F(Pagamentos, FormaAcimaDe49ETextoSemModeloRespondem2) {
  cupom_totalizado(kPrimeiraGeracao);
  EXPECT_EQ(ECFIF_forma_de_pagamento(50, "100", nullptr, nullptr), 2);
  EXPECT_EQ(ECFIF_forma_de_pagamento(51, "100", nullptr, nullptr), 19);  // beyond the printer's table
  ECFBEMAT2_colunas_ecf = 0;
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, "100", "texto", nullptr), 2);
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, "100", "", nullptr), 0);  // an empty text is no text
  EXPECT_EQ(sim().chamadas("Bematech_FI_EfetuaFormaPagamentoIndiceDescricaoForma"), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_EfetuaFormaPagamentoIndice"), 1);
}

// A failure whose last status value is 22 is logged as 3 treated as OK, and the payment answers 0.
TEST_F(Pagamentos, RecusaComStatus22ETratadaComoFeita) {
  cupom_totalizado(kMfd);
  sim().falha_simples("Bematech_FI_EfetuaFormaPagamentoIndiceMFD", 1, -27, 6, 0x02, 0, 22);
  ECFLOG_modo = 0x10;
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, "100", nullptr, nullptr), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("forma_de_pagamento()=3, tratado como OK."));
}

// The failed payment leaves 617 at 0. It survives a save and restart, and repete rebuilds it from
// the block: 3000 goes out as "30,00", Visa is padded to 48 columns ahead of 1234, 617 becomes
// 3000 and the printer reaches its closing phase.
TEST_F(Pagamentos, PagamentoQueFalhaERepetidoComOsArgumentosDoBloco) {
  pvtest::Aplicacao app;
  cupom_totalizado(kMfd);
  recusa("Bematech_FI_EfetuaFormaPagamentoIndiceMFD");
  EXPECT_EQ(ECFIF_forma_de_pagamento(2, "3000", "Visa", "1234"), 2);
  EXPECT_EQ(u64(617), 0u);
  app.salva_se_alterado();
  ASSERT_EQ(app.reinicia_e_restaura(), 0);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(chamadas_de("Bematech_FI_EfetuaFormaPagamentoIndiceMFD"),
              ElementsAre("Bematech_FI_EfetuaFormaPagamentoIndiceMFD(\"02\",\"30,00\",\"01\",\"Visa" +
                          std::string(44, ' ') + "1234\")=1"));
  EXPECT_EQ(u64(617), 3000u);
  EXPECT_EQ(impressora().fase, BEMASIM_FASE_FECHAMENTO);
}

// SubTotaliza is refused 20 times. imprime_total gives up after nine SubTotaliza calls, with no
// Totaliza sent. The log shows guarda_subtotal failing inside the total and the last retry line at
// 3/3. Once the failure is cleared, repete leaves the printer in its payment phase.
TEST_F(Pagamentos, SubtotalQueFalhaSempreFazNoveTentativasDentroDoTotal) {
  abre(kMfd);
  ASSERT_EQ(ECFBEMAT2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFBEMAT2_registra_item("1", "ITEM", "1000", "UN", "1000", "T01"), 0);
  recusa("Bematech_FI_SubTotalizaCupomMFD", 20);
  ECFLOG_modo = 0x30;
  EXPECT_EQ(ECFIF_imprime_total("x"), 2);
  EXPECT_EQ(sim().chamadas("Bematech_FI_SubTotalizaCupomMFD"), 9);
  EXPECT_EQ(sim().chamadas("Bematech_FI_TotalizaCupomMFD"), 0);
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("imprime_total(x)=2."));
  EXPECT_THAT(log, HasSubstr("guarda_subtotal((null))=2."));
  EXPECT_THAT(log, HasSubstr("executa_retentando[3/3]=2."));
  sim().falha_simples("Bematech_FI_SubTotalizaCupomMFD", 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().fase, BEMASIM_FASE_PAGAMENTO);
}

TEST_F(Pagamentos, TotalSoEnviaOQueAsFlagsMostramFaltar) {
  cupom_totalizado(kMfd);
  // With all eight bytes at 617 set to 0xFF, neither total call is sent. The bytes come back
  // cleared and byte 3966 reads 16.
  std::memset(&byte_do_bloco(617), 0xFF, 8);
  EXPECT_EQ(ECFIF_imprime_total(nullptr), 0);
  EXPECT_EQ(ECFIF_guarda_subtotal(nullptr), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_TotalizaCupomMFD"), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_SubTotalizaCupomMFD"), 0);
  EXPECT_EQ(u64(617), 0u);
  EXPECT_EQ(bloco()[3966], 16);
}

TEST_F(Pagamentos, FechamentoLevaAsLinhasDePublicidadeELimpaAsDepois) {
  cupom_totalizado(kMp4200);
  ECFIF_publicit(0, "!ABCDE");
  ECFIF_publicit(2, "Volte sempre");
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "3000", nullptr, nullptr), 0);
  ECFLOG_modo = 0x20;
  EXPECT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_STREQ(impressora().venda.mensagem, "A B C D E \r\nVolte sempre\r\n");
  EXPECT_THAT(diario(),
              HasSubstr("Bematech_FI_TerminaFechamentoCupomCV0909(\"A B C D E \r\nVolte sempre\r\n\",0,1)=1"));
  EXPECT_THAT(texto_do_log(), HasSubstr("linha_da_mensagem(010:A B C D E )."));
  EXPECT_EQ(bloco()[0], 0);
  EXPECT_EQ(bloco()[100], 0);
  EXPECT_EQ(bloco()[3965], 0);
}

TEST_F(Pagamentos, PublicidadeLinhaZeroVaziaLimpaTodas) {
  abre(kMfd);
  ECFIF_publicit(3, "tres");
  ECFIF_publicit(7, "sete");
  ECFIF_publicit(8, "fora");
  EXPECT_EQ(bloco()[150], 1);
  EXPECT_EQ(ECFIF_publicit(0, ""), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bloco()[50 * i], 0) << i;
}

struct CasoFechamento {
  const char *nome;
  bool executa;  // the printer closed the receipt in spite of its answer
  int st3;
  int resultado;
};

std::ostream &operator<<(std::ostream &o, const CasoFechamento &c) { return o << c.nome; }

class FechamentoRecusado : public Pagamentos, public ::testing::WithParamInterface<CasoFechamento> {};

// The failure is built by hand to set st3. Status 66, or a receipt the printer closed anyway,
// answers 0. A close that was not done answers 2 and leaves 8 at 3965 until repete finishes it,
// after which no document is open and 3965 reads 0.
TEST_P(FechamentoRecusado, ETratadoPeloStatusOuPeloEstado) {
  const CasoFechamento &c = GetParam();
  cupom_totalizado(kMfd);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "3000", nullptr, nullptr), 0);
  BEMASIM_FALHA f{};
  f.resultado = -27;
  f.executa = c.executa ? 1 : 0;
  f.com_status = 1;
  f.ack = 6;
  f.st1 = 0x02;
  f.st3 = static_cast<int16_t>(c.st3);
  sim().falha("Bematech_FI_TerminaFechamentoCupom", 1, &f);
  EXPECT_EQ(ECFIF_fim_venda(), c.resultado);
  EXPECT_EQ(bloco()[3965], c.resultado == 0 ? 0 : 8);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().documento, BEMASIM_DOC_NENHUM);
  EXPECT_EQ(bloco()[3965], 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, FechamentoRecusado,
                         ::testing::Values(CasoFechamento{"Status66", true, 66, 0},
                                           CasoFechamento{"FeitoComErro", true, 1, 0},
                                           CasoFechamento{"Recusado", false, 1, 2}));

// With a CNF open and 2 at 3965, fim_venda must not call the receipt close.
TEST_F(Pagamentos, FechamentoComCnfAbertoNaoFechaOCupom) {
  abre(kMfd);
  impressora().documento = BEMASIM_DOC_CNF;
  byte_do_bloco(3965) = 2;
  std::strcpy(impressora().data_movimento, "101226");
  ECFIF_fim_venda();
  EXPECT_EQ(sim().chamadas("Bematech_FI_TerminaFechamentoCupom"), 0);
}

// The payment-form table.
struct CasoForma {
  const char *modelo;
  int indice;
  int resultado;
  const char *nome;
  int chamadas;  // table reads
};

std::ostream &operator<<(std::ostream &o, const CasoForma &c) { return o << c.modelo << " " << c.indice; }

class FormaDePagamento : public Venda, public ::testing::WithParamInterface<CasoForma> {};

TEST_P(FormaDePagamento, LeONomeDaPosicao) {
  const CasoForma &c = GetParam();
  abre(c.modelo);
  impressora().n_formas = 3;
  std::strcpy(impressora().formas[0].nome, "Dinheiro");
  std::strcpy(impressora().formas[1].nome, " Apagada");
  std::strcpy(impressora().formas[2].nome, "Vale Refei\xE7\x61o");
  // Starting from "antes" shows whether the call wrote the buffer at all.
  char nome[17] = "antes";
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(c.indice, nome), c.resultado);
  EXPECT_STREQ(nome, c.nome);
  EXPECT_EQ(sim().chamadas("Bematech_FI_VerificaFormasPagamento") +
                sim().chamadas("Bematech_FI_VerificaFormasPagamentoMFD") +
                sim().chamadas("Bematech_FI_TabelaFormasPagamento"),
            c.chamadas);
}

// MFD pads names to 16 and folds the ç. A name starting with a blank reads empty, and so does any
// index from 0 to 19 beyond the three forms. Indexes 20 and -1 answer 19 with no table read. First
// generation accepts up to 49. MP4200 returns the raw name unpadded, and answers 19 with an
// emptied buffer both past its three forms and at 20.
INSTANTIATE_TEST_SUITE_P(Grupos, FormaDePagamento,
                         ::testing::Values(CasoForma{kMfd, 0, 0, "Dinheiro        ", 1}, CasoForma{kMfd, 1, 0, "", 1},
                                           CasoForma{kMfd, 2, 0, "Vale Refeicao   ", 1}, CasoForma{kMfd, 5, 0, "", 1},
                                           CasoForma{kMfd, 20, 19, "antes", 0}, CasoForma{kMfd, -1, 19, "antes", 0},
                                           CasoForma{kPrimeiraGeracao, 0, 0, "Dinheiro        ", 1},
                                           CasoForma{kPrimeiraGeracao, 49, 0, "", 1},
                                           CasoForma{kPrimeiraGeracao, 50, 19, "antes", 0},
                                           CasoForma{kMp4200, 0, 0, "Dinheiro", 1},
                                           CasoForma{kMp4200, 2, 0, "Vale Refei\xE7\x61o", 1},
                                           CasoForma{kMp4200, 3, 19, "", 1}, CasoForma{kMp4200, 20, 19, "", 0}));

// First generation cuts a 20-letter name to its first 16 letters. A null buffer answers 2.
TEST_F(Venda, FormaDeVinteLetrasDaPrimeiraGeracaoFicaCom16) {
  abre(kPrimeiraGeracao);
  std::strcpy(impressora().formas[0].nome, "ABCDEFGHIJKLMNOPQRST");
  char nome[17];
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(0, nome), 0);
  EXPECT_STREQ(nome, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(0, nullptr), 2);
}

}  // namespace
}  // namespace bematest
