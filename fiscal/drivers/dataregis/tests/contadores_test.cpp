// The printer's counters record as the driver's numbered informations read it: the day's first COO and the count
// of cancelled receipts move as the printer's day does.
#include <string>

#include "dataregis_teste.h"
#include "info_lida.h"
#include "pvfpbase.h"

namespace dataregistest {
namespace {

class Contadores : public Dataregis {
 protected:
  // The printer of firmware versao with COO 1233, 1200 the day's first and 4 receipts cancelled.
  void comeca(int versao) {
    simdataregis::define_modelo(2, versao);
    com_estado([](simecf::Estado &e) {
      e.ecf.coo = 1233;
      e.ecf.leituras.coo_inicial = 1200;
      return e.ecf.venda.cupons_cancelados = 4;
    });
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  }
  void vende() {
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFDREG_registra_item("1", "ARROZ", "01", "1000", "300"), 0);
  }
  void vende_e_fecha() {
    vende();
    ASSERT_EQ(ECFDREG_pagamento(1, "300", nullptr, nullptr), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
  }
};

// A sale closed, one cancelled while open, one cancelled after it closed, then the Z: the first COO of the day
// stays until the reduction starts the next day.
TEST_F(Contadores, PrimeiroCooDoDiaECuponsCancelados) {
  comeca(5);
  struct Caso {
    int codigo;
    const char *antes, *vendido, *reduzido;
  } casos[] = {
      {51, "001233", "001237", "001238"},  // COO: three receipts and a cancellation, then the reduction
      {52, "001200", "001200", "001239"},  // the day's first COO
      {54, "0004", "0006", "0006"},        // cancelled receipts
  };
  for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.antes) << c.codigo;
  vende_e_fecha();
  vende();
  ASSERT_EQ(ECFIF_canc_cupom(), 0);
  vende_e_fecha();
  ASSERT_EQ(ECFIF_canc_anterior(), 0);
  // Nothing is left to cancel: the printer refuses.
  EXPECT_NE(ECFIF_canc_anterior(), 0);
  for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.vendido) << c.codigo;
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.reduzido) << c.codigo;
}

// The older counters record gives the COO, the day's first COO and the cancelled receipts as the printer counts
// them.
TEST_F(Contadores, ContadoresNoFirmware03) {
  comeca(3);
  struct Caso {
    int codigo;
    const char *antes, *reduzido;
  } casos[] = {{51, "001233", "001236"}, {52, "001200", "001237"}, {54, "000004", "000005"}};
  for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.antes) << c.codigo;
  vende();
  ASSERT_EQ(ECFIF_canc_cupom(), 0);
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.reduzido) << c.codigo;
}

}  // namespace
}  // namespace dataregistest
