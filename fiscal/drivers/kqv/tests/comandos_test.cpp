// Every command of the KQV family, sent by the driver's own entries to the simulated printer: none of them is one
// the printer does not know.
#include <set>

#include "kqv_teste.h"

namespace kqvtest {
namespace {

using ::testing::IsEmpty;

// Serves as the character sink for the memory-dump entries below: it drops each character it is
// given and returns 0, because this test checks only which commands reach the printer.
int caracter(int) { return 0; }

TEST_F(Kqv, SendsEveryCommandOfTheFamilyThroughItsEntries) {
  // The operator puts the document in when asked and takes it out when asked.
  ao_esperar_ = [this] {
    // Before any notice there is nothing to answer, and reading back() on an empty list would be
    // invalid.
    if (app_->avisos().empty()) return;
    const int aviso = app_->avisos().back().codigo;
    // Only the insert and take-out notices move the document sensor: an insert notice sets it to 1
    // and a take-out notice sets it to 0. Without this, the authentication and cheque waits would
    // never see the document come or go.
    if (aviso == ECFIF_AVISO_INSIRA_DOC || aviso == ECFIF_AVISO_RETIRE_DOC) {
      com_estado([aviso](simecf::Estado &e) { return e.sensores.documento_inserido = aviso == ECFIF_AVISO_INSIRA_DOC; });
    }
  };
  // Every entry below runs on this one model, so the set of commands compared at the end is the
  // one this model and model 11 produce.
  ASSERT_EQ(sim().controle("modelo 6000EP"), "ok");
  ASSERT_EQ(ECFIF_versao(), 0);
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  ASSERT_EQ(ECFIF_entra_verao(), 0);
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  ASSERT_EQ(ECFIF_abre_com_relat(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("RELATORIO"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  ASSERT_EQ(ECFIF_espaceja(0), 0);

  // On models 1 and 2 the consumer goes with the closing: identified once the receipt is open.
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  // The consumer is identified after the opening, so on this path it goes with the closing rather
  // than with AbreCupomFiscal.
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678909"), 0);
  ASSERT_EQ(ECFKQV_registra_item("1", "SAL", "2000", "UN", "500", "F1"), 0);
  ASSERT_EQ(ECFKQV_registra_item("2", "ACUCAR", "1000", "KG", "400", "T1"), 0);
  ASSERT_EQ(ECFIF_desconto_item("10"), 0);
  ASSERT_EQ(ECFIF_canc_it_posic(2), 0);
  ASSERT_EQ(ECFIF_acresc_subtot("10"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1010", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  ASSERT_EQ(ECFIF_copia_de_cnf_vinculado(), 0);
  ASSERT_EQ(ECFKQV_cnfcd_segunda_via(), 0);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "300"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(0, "300", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  // This second sale is opened only to be cancelled, which puts CancelaCupom into the log.
  ASSERT_EQ(ECFIF_canc_cupom(), 0);

  char texto[64];
  uint8_t entrada[17];
  ASSERT_EQ(ECFIF_le_info(texto, 21), 0);
  ASSERT_EQ(ECFIF_le_tributacao(0, entrada), 0);
  ASSERT_EQ(ECFIF_le_cnf(0, entrada), 0);
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(0, texto), 0);
  ASSERT_EQ(sim().controle("documento 1"), "ok");
  ASSERT_EQ(ECFIF_autenticacao("AUTENTICADO"), 0);
  ASSERT_EQ(ECFCHQ_imprime_cheque("ANA", "RIO", "010126", "1", "100", nullptr, nullptr, nullptr), 0);
  // The document is put back in because the cheque's wait ends when the hook clears the sensor on
  // the take-out notice, and stamping needs it in the slot again.
  ASSERT_EQ(sim().controle("documento 1"), "ok");
  ASSERT_EQ(ECFCHQ_cancela_cheque(), 0);
  ASSERT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 0);
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  ASSERT_EQ(ECFIF_mfd_em_disco_por_coo(&caracter, nullptr, "001234001235"), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  ASSERT_EQ(ECFIF_mf_em_disco_por_reducao(&caracter, nullptr, "00010011", 1), 0);
  ASSERT_EQ(ECFIF_mf_le_por_reducoes("00110011"), 0);
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("MFD.TXT", nullptr, "101226101226"), 0);
  BIN8 rz[ECFIF_RZ_SLOTS] = {};
  ASSERT_EQ(ECFIF_le_rz(rz, 11), 0);
  ECFIF_ATOCOTEPE contexto = {};
  ASSERT_EQ(ECFIF_atocotepe_inicia(&contexto, 0), 0);
  for (const char *tipo : {"E06", "E07", "E08", "E10", "E11", "E17", "E18"}) {
    ASSERT_EQ(ECFIF_atocotepe_gera(&contexto, tipo, "COTEPE.TXT", 0), 0) << tipo;
  }
  ECFIF_atocotepe_termina(&contexto);
  // Model 11 ejects the authenticated document by command.
  ECFIF_versao_firmware = 0;
  // The firmware version was cleared just above so that the next ECFIF_versao identifies the new
  // model in full instead of keeping the first identification.
  ASSERT_EQ(sim().controle("modelo PERTOPAY 2023"), "ok");
  ASSERT_EQ(ECFIF_versao(), 0);
  ASSERT_EQ(sim().controle("documento 1"), "ok");
  ASSERT_EQ(ECFIF_autenticacao("AUTENTICADO"), 0);

  std::set<std::string> comandos;
  std::vector<std::string> desconhecidos;
  // A command's name is the text of each log entry before its '('. Any entry whose result is 11006
  // is collected as one the printer did not know.
  for (const std::string &d : sim().diario()) {
    comandos.insert(d.substr(0, d.find('(')));
    if (d.find(")=11006") != std::string::npos) desconhecidos.push_back(d);
  }
  EXPECT_THAT(desconhecidos, IsEmpty());
  // The two sets are compared as equal, so every family command must have been sent and no command
  // outside the family may appear.
  const std::set<std::string> familia = {
      "AbreCreditoDebito", "AbreCupomFiscal", "AbreCupomNaoFiscal", "AbreGaveta", "AbreGerencial",
      "AcertaHorarioVerao", "AcresceItemFiscal", "AcresceSubtotal", "AvancaPapel", "CancelaCupom",
      "CancelaItemFiscal", "ChancelaCheque", "CortaPapel", "EmiteItemNaoFiscal", "EmiteLeituraFitaDetalhe",
      "EmiteLeituraMF", "EmiteLeituraX", "EmiteReducaoZ", "EmiteViaCreditoDebito", "EncerraDocumento",
      "EscreveInteiro", "ExpulsaDocumento", "IdentificaConsumidor", "ImprimeAutenticacao", "ImprimeCheque",
      "ImprimeTexto", "LeAliquota", "LeData", "LeHora", "LeImpressao", "LeIndicador", "LeInteiro", "LeMeioPagamento",
      "LeMoeda", "LeNaoFiscal", "LeTexto", "PagaCupom", "ReimprimeViaCreditoDebito", "VendeItem",
  };
  EXPECT_EQ(comandos, familia);
}

}  // namespace
}  // namespace kqvtest
