// The printer's totalizers, tax table and store data as the driver's numbered informations read them, on both
// record families (the totalizers record and store data of firmware 05, the older counters and store data of
// firmware 03): the day's totals move with a sale and a cancellation and start again after the Z.
#include <cstring>
#include <string>

#include "dataregis_teste.h"
#include "info_lida.h"
#include "pvfpbase.h"

namespace dataregistest {
namespace {

class Totalizadores : public Dataregis {
 protected:
  // A receipt of 10.00 at 18% with 1.00 off the item and 0.50 off the subtotal, paid; then one of 3.00 at 7%
  // cancelled while open; then the Z. The day starts with a grand total of 40.00 and 50.00 now.
  void dia(int versao) {
    simdataregis::define_modelo(2, versao);
    com_estado([](simecf::Estado &e) {
      e.ecf.leituras.ultima.grande_total = 4000;
      return e.ecf.grande_total = 5000;
    });
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    struct Caso {
      int codigo;
      const char *antes, *vendido, *reduzido;
    } casos[] = {
        {20, "0000000000004000", "0000000000004000", "0000000000005850"},  // grand total at the start of the day
        {21, "0000000000005000", "0000000000005850", "0000000000005850"},  // grand total
        {300, "00000000000000", "00000000000300", "00000000000000"},       // cancellations of the day
        {330, "00000000000000", "00000000000150", "00000000000000"},       // discounts of the day
        {360, "00000000000000", "00000000000000", "00000000000000"},       // surcharges of the day
        {200, "00000000000000", "00000000000900", "00000000000000"},       // the 18% rate
        {201, "00000000000000", "00000000000000", "00000000000000"},       // the 7% rate: its receipt was cancelled
    };
    for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.antes) << c.codigo;
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFDREG_registra_item_desc("1", "ARROZ", "01", "1000", "1000", "100"), 0);
    ASSERT_EQ(ECFDREG_desc_subtotal("50"), 0);
    ASSERT_EQ(ECFDREG_pagamento(1, "850", nullptr, nullptr), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFDREG_registra_item("2", "FEIJAO", "02", "1000", "300"), 0);
    ASSERT_EQ(ECFIF_canc_cupom(), 0);
    for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.vendido) << c.codigo;
    ASSERT_EQ(ECFIF_reducao_z(), 0);
    for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.reduzido) << c.codigo;
  }
};

TEST_F(Totalizadores, DiaNoFirmware05) { dia(5); }
TEST_F(Totalizadores, DiaNoFirmware03) { dia(3); }

// The cancellation of the receipt just closed takes its sale out of the rate and counts it as cancelled.
TEST_F(Totalizadores, CancelamentoDoCupomAnterior) {
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFDREG_registra_item("1", "ARROZ", "01", "2000", "250"), 0);
  ASSERT_EQ(ECFDREG_pagamento(1, "500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(info(200), "00000000000500");
  ASSERT_EQ(ECFIF_canc_anterior(), 0);
  EXPECT_EQ(info(200), "00000000000000");
  EXPECT_EQ(info(300), "00000000000500");
}

// The store data come from the printer's identity and owner data on either record family.
TEST_F(Totalizadores, DadosDaLoja) {
  for (int versao : {5, 3}) {
    SCOPED_TRACE(versao);
    simdataregis::define_modelo(3, versao);
    com_estado([](simecf::Estado &e) {
      std::strcpy(e.ecf.numero_caixa, "0042");
      std::strcpy(e.ecf.leituras.cnpj, "98.765.432/0001-10");
      std::strcpy(e.ecf.leituras.ie, "123.456.789");
      std::strcpy(e.ecf.leituras.cliche, "PADARIA PAO QUENTE\nAV. BRASIL, 12\nRIO DE JANEIRO\n");
      return 0;
    });
    std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    auto campo = [](const char *texto, size_t largura) {
      std::string t = texto;
      t.resize(largura, ' ');
      return t;
    };
    EXPECT_EQ(info(31), "042");
    EXPECT_EQ(info(40), versao == 5 ? "03.05" : "03.03");
    EXPECT_EQ(info(43), campo("98.765.432/0001-10", 20));
    EXPECT_EQ(info(44), campo("123.456.789", 20));
    EXPECT_EQ(info(45), campo("PADARIA PAO QUENTE", 40));
    EXPECT_EQ(info(46), campo("AV. BRASIL, 12", 40) + campo("RIO DE JANEIRO", 40));
  }
}

// A printer set up by one test (another model, firmware 03, a dump that ends silently) is not the next test's:
// each starts as switched on. The two runs, in this order, share the process.
TEST_F(Totalizadores, AjustesDaImpressoraNaoPassamAoTesteSeguinte1) {
  simdataregis::define_modelo(5, 3);
  simdataregis::mf_termina_calado(true);
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(info(34), "DT-4000");
}
TEST_F(Totalizadores, AjustesDaImpressoraNaoPassamAoTesteSeguinte2) {
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(info(34), "375-EP");
  EXPECT_EQ(ECFDREG_eh_versao_05(), 1);
}

}  // namespace
}  // namespace dataregistest
