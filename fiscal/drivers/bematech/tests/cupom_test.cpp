// A whole sale on each model group: after every step the application saves the block and restarts from it,
// and the steps that fail once are replayed; the vendor commands and the block show nothing sold twice or lost.
#include <gmock/gmock.h>

#include <set>

#include "pvtest_aplicacao.h"
#include "venda_util.h"

namespace bematest {
namespace {

struct CasoCupom {
  const char *modelo;
  const char *abre_cupom, *venda, *subtotal, *pagamento_com_texto, *canc_anterior, *canc_cupom;
  const char *comandos;  // the commands the printer received, "Nome=resultado" without the prefix
};

std::ostream &operator<<(std::ostream &o, const CasoCupom &c) { return o << c.modelo; }

class CupomCompleto : public Venda, public ::testing::WithParamInterface<CasoCupom> {
 protected:
  // What the application does after every call: save the block if changed; then a restart that puts it back.
  void reinicia() {
    app_->salva_se_alterado();
    ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  }

  // The step's vendor command refuses once; after the restart the replay completes it, and nothing is left
  // pending.
  template <typename F>
  void falha_e_repete(const char *funcao, F passo) {
    recusa(funcao);
    EXPECT_NE(passo(), 0) << funcao;
    reinicia();
    EXPECT_EQ(ECFIF_repete(), 0) << funcao;
    EXPECT_EQ(ECFIF_repete(), 0) << funcao;
  }

  // The journal without the reads (status, counters, flags, tables).
  static std::string comandos() {
    static const std::set<std::string> leituras = {
        "RetornoImpressora", "RetornoImpressoraMFD", "UltimoItemVendido", "FlagsFiscais", "DataMovimento",
        "VerificaEstadoImpressora", "NumeroCupom", "NumeroCupomCV0909", "TabelaFormasPagamento",
        "VerificaFormasPagamento", "VerificaFormasPagamentoMFD"};
    std::string texto = diario();
    for (size_t p = texto.find("\r\n"); p != std::string::npos; p = texto.find("\r\n", p)) texto.replace(p, 2, "|");
    std::string saida;
    std::istringstream d(texto);
    for (std::string l; std::getline(d, l);) {
      const std::string nome = l.substr(12, l.find('(') - 12);
      if (leituras.count(nome) != 0) continue;
      saida += (saida.empty() ? "" : " ") + nome + l.substr(l.rfind(')') + 1);
    }
    return saida;
  }
};

TEST_P(CupomCompleto, VendeTotalizaPagaFechaECancela) {
  const CasoCupom &c = GetParam();
  const bool primeira = std::strcmp(c.modelo, kPrimeiraGeracao) == 0;
  abre(c.modelo);
  sim().limpa_diario();
  ECFIF_publicit(0, "!OBRIGADO");
  ECFIF_publicit(1, "Volte sempre");
  ECFIF_identifica_consumidor(1, "12345678909");
  reinicia();

  // Opening.
  falha_e_repete(c.abre_cupom, [] { return ECFIF_inicio_venda(); });
  EXPECT_EQ(bloco()[3965], 8);
  EXPECT_EQ(bloco()[3966], 16);
  EXPECT_EQ(texto(3293), "");
  EXPECT_STREQ(impressora().consumidor[0], "12345678909         ");

  // Items: one plain, one sold behind an error answer, one refused and replayed after the restart.
  EXPECT_EQ(ECFBEMAT2_registra_item("1", "ARROZ", "2000", "UN", "500", "T01"), 0);
  reinicia();
  feito_com_erro(c.venda);
  EXPECT_EQ(ECFBEMAT2_registra_item("2", "FEIJAO", "1000", "UN", "800", "T01"), 0);
  reinicia();
  nao_feito_com_erro(c.venda);
  EXPECT_EQ(ECFBEMAT2_registra_item("3", "CAFE", "1000", "UN", "890", "T01"), 11);
  reinicia();
  EXPECT_EQ(texto(2926), "3");
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().n_itens, 3);
  EXPECT_EQ(impressora().subtotal, 2690);

  // Item discount (not on first-generation printers) and cancellation of an item.
  EXPECT_EQ(ECFIF_desc_item_pos(1, "50"), primeira ? 15 : 0);
  reinicia();
  EXPECT_EQ(ECFIF_canc_it_posic(2), 0);
  reinicia();
  EXPECT_EQ(u32(3938), 2u);

  // Subtotal surcharge, then the total.
  falha_e_repete(c.subtotal, [] { return ECFIF_acresc_subtot("100"); });
  EXPECT_EQ(texto(3950), "100");
  EXPECT_EQ(ECFIF_imprime_total(nullptr), 0);
  reinicia();
  EXPECT_EQ(impressora().fase, BEMASIM_FASE_PAGAMENTO);
  const int64_t devido = primeira ? 1990 : 1940;
  EXPECT_EQ(impressora().subtotal - impressora().desconto_subtotal + impressora().acrescimo_subtotal, devido);

  // Two payments, the second refused once.
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr), 0);
  reinicia();
  const std::string resto = std::to_string(devido - 500);
  falha_e_repete(c.pagamento_com_texto, [&] { return ECFIF_forma_de_pagamento(2, resto.c_str(), "Cartao", nullptr); });
  EXPECT_EQ(u64(617), static_cast<uint64_t>(devido));
  EXPECT_EQ(bloco()[625], 1);
  EXPECT_EQ(u32(626), 2u);
  EXPECT_EQ(texto(626 + 21), resto);
  EXPECT_EQ(impressora().fase, BEMASIM_FASE_FECHAMENTO);

  // Closing with the message lines.
  EXPECT_EQ(ECFIF_fim_venda(), 0);
  reinicia();
  EXPECT_STREQ(impressora().venda.mensagem, "O B R I G A D O \r\nVolte sempre\r\n");
  EXPECT_EQ(bloco()[3965], 0);
  EXPECT_EQ(bloco()[0], 0);
  EXPECT_EQ(bloco()[50], 0);
  EXPECT_EQ(impressora().grande_total, devido);

  // The previous receipt cancelled, then a new one cancelled while open.
  falha_e_repete(c.canc_anterior, [] { return ECFIF_canc_anterior(); });
  EXPECT_EQ(impressora().venda.cupons_cancelados, 1);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFBEMAT2_registra_item("1", "ARROZ", "1000", "UN", "500", "T01"), 0);
  reinicia();
  falha_e_repete(c.canc_cupom, [] { return ECFIF_canc_cupom(); });
  EXPECT_EQ(impressora().venda.cupons_cancelados, 2);
  EXPECT_EQ(impressora().documento, BEMASIM_DOC_NENHUM);

  EXPECT_EQ(comandos(), c.comandos);
}

INSTANTIATE_TEST_SUITE_P(
    Grupos, CupomCompleto,
    ::testing::Values(
        CasoCupom{kPrimeiraGeracao, "Bematech_FI_AbreCupom", "Bematech_FI_VendeItem",
                  "Bematech_FI_IniciaFechamentoCupom", "Bematech_FI_EfetuaFormaPagamentoIndiceDescricaoForma",
                  "Bematech_FI_CancelaCupom", "Bematech_FI_CancelaCupom",
                  "AbreCupom=-27 AbreCupom=1 VendeItem=1 VendeItem=-27 VendeItem=-27 VendeItem=1 CancelaItemGenerico=1 "
                  "IniciaFechamentoCupom=-27 IniciaFechamentoCupom=1 EfetuaFormaPagamentoIndice=1 "
                  "EfetuaFormaPagamentoIndiceDescricaoForma=-27 EfetuaFormaPagamentoIndiceDescricaoForma=1 "
                  "TerminaFechamentoCupom=1 CancelaCupom=-27 CancelaCupom=1 AbreCupom=1 VendeItem=1 CancelaCupom=-27 "
                  "CancelaCupom=1"},
        CasoCupom{kMp4200, "Bematech_FI_AbreCupomCV0909", "Bematech_FI_VendeItemCV0909",
                  "Bematech_FI_AcrescimoDescontoSubtotalCV0909", "Bematech_FI_EfetuaFormaPagamentoIndiceCV0909",
                  "Bematech_FI_CancelaCupomCV0909", "Bematech_FI_CancelaCupomAtualCV0909",
                  "AbreCupomCV0909=-27 AbreCupomCV0909=1 VendeItemCV0909=1 VendeItemCV0909=-27 VendeItemCV0909=-27 "
                  "VendeItemCV0909=1 AcrescimoDescontoItemCV0909=1 CancelaItemGenerico=1 "
                  "AcrescimoDescontoSubtotalCV0909=-27 AcrescimoDescontoSubtotalCV0909=1 SubTotalizaCupomMFD=1 "
                  "TotalizaCupomMFD=1 EfetuaFormaPagamentoIndiceCV0909=1 EfetuaFormaPagamentoIndiceCV0909=-27 "
                  "EfetuaFormaPagamentoIndiceCV0909=1 TerminaFechamentoCupomCV0909=1 CancelaCupomCV0909=-27 "
                  "CancelaCupomCV0909=1 AbreCupomCV0909=1 VendeItemCV0909=1 CancelaCupomAtualCV0909=-27 "
                  "CancelaCupomAtualCV0909=1"},
        CasoCupom{kMfd, "Bematech_FI_AbreCupomMFD", "Bematech_FI_VendeItemDepartamento",
                  "Bematech_FI_AcrescimoDescontoSubtotalMFD", "Bematech_FI_EfetuaFormaPagamentoIndiceMFD",
                  "Bematech_FI_CancelaCupomMFD", "Bematech_FI_CancelaCupomMFD",
                  "AbreCupomMFD=-27 AbreCupomMFD=1 VendeItemDepartamento=1 VendeItemDepartamento=-27 "
                  "VendeItemDepartamento=-27 VendeItemDepartamento=1 AcrescimoDescontoItemMFD=1 CancelaItemGenerico=1 "
                  "AcrescimoDescontoSubtotalMFD=-27 AcrescimoDescontoSubtotalMFD=1 SubTotalizaCupomMFD=1 "
                  "TotalizaCupomMFD=1 EfetuaFormaPagamentoIndiceMFD=1 EfetuaFormaPagamentoIndiceMFD=-27 "
                  "EfetuaFormaPagamentoIndiceMFD=1 TerminaFechamentoCupom=1 CancelaCupomMFD=-27 CancelaCupomMFD=1 "
                  "AbreCupomMFD=1 VendeItemDepartamento=1 CancelaCupomMFD=-27 CancelaCupomMFD=1"}));

}  // namespace
}  // namespace bematest
