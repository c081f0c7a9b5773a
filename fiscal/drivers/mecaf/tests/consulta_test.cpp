// The printer's query record and its amount parameters as the driver's numbered informations read them: counters,
// the grand total, the day's totals by tax position and their adjustments move as the printer's day does.
#include <cstdio>
#include <cstring>
#include <string>

#include "mecaf_teste.h"
#include "pvfpbase.h"

namespace mecaftest {
namespace {

class Consulta : public MecafConfigurada {
 protected:
  std::string info(int codigo) {
    char t[64];
    const int r = ECFIF_le_info(t, codigo);
    return r == 0 ? std::string(t) : "erro " + std::to_string(r);
  }
};

std::string d(long long v, int n) {
  char t[32];
  std::snprintf(t, sizeof t, "%0*lld", n, v);
  return t;
}

// The printer holds rates 18,00 and 12,00 at positions 0 and 1 and the service rate 5,00 at position 2 (position 0
// counts with the service rates); a sale with an item at each, one in substitution with a discount, the one at
// position 0 cancelled; a receipt cancelled whole; then the Z.
TEST_F(Consulta, AcompanhaAVendaEAReducao) {
  com_estado([](simecf::Estado &e) {
    e.ecf.grande_total = 5000000;
    e.ecf.cro = 3;
    e.ecf.venda.cupons_cancelados = 2;
    return 0;
  });
  struct Caso {
    int codigo;
    std::string antes, vendido, reduzido;
  } casos[] = {
      {31, "000001", "000001", "000001"},                // terminal
      {51, "001233", "001235", "001236"},                // COO: two receipts, then the reduction
      {53, "0010", "0010", "0011"},                      // CRZ
      {54, "0002", "0003", "0003"},                      // cancelled receipts
      {55, "0003", "0003", "0003"},                      // CRO
      {21, d(5000000, 19), d(5001650, 19), d(5001650, 19)},  // grand total: every item sold
      {22, d(0, 19), d(1650, 19), d(0, 19)},             // the day's gross sales
      {20, "5000000", "5000000", "5001650"},             // grand total at the start of the day
      {200, d(0, 15), d(250, 15), d(0, 15)},             // position 1, the first of the sales tax
      {201, "erro 15", "erro 15", "erro 15"},            // no other
      {250, d(0, 15), d(0, 15), d(0, 15)},               // position 0, its item cancelled
      {251, d(0, 15), d(400, 15), d(0, 15)},             // position 2, the service rate
      {100, d(0, 15), d(150, 15), d(0, 15)},             // substitution
      {330, d(0, 15), d(50, 15), d(0, 15)},              // discounts
      {300, d(0, 15), d(800, 15), d(0, 15)},             // cancellations: the item and the receipt
      {1, d(0, 15), d(0, 15), d(0, 15)},                 // no document open
  };
  for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.antes) << c.codigo;

  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFMECAF_registra_item("1", "ARROZ", "1000", "UN", "250", "T01", 1), 0);
  ASSERT_EQ(ECFMECAF_registra_item("2", "FEIJAO", "2000", "UN", "100", "F00", 1), 0);
  ASSERT_EQ(ECFMECAF_desconta(nullptr, "50"), 0);
  ASSERT_EQ(ECFMECAF_registra_item("3", "LEITE", "1000", "UN", "300", "T00", 1), 0);
  ASSERT_EQ(ECFMECAF_canc_item(3), 0);
  ASSERT_EQ(ECFMECAF_registra_item("4", "CORTE", "1000", "UN", "400", "T02", 1), 0);
  // The open receipt: its amount, what is paid and what is left.
  EXPECT_EQ(info(1), d(800, 15));
  EXPECT_EQ(info(3), d(800, 15));
  ASSERT_EQ(ECFMECAF_imprime_total(), 0);
  ASSERT_EQ(ECFMECAF_pagamento(1, "300", nullptr, nullptr), 0);
  EXPECT_EQ(info(2), "300");
  EXPECT_EQ(info(3), d(500, 15));
  ASSERT_EQ(ECFMECAF_pagamento(2, "500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFMECAF_registra_item("5", "CAFE", "1000", "UN", "500", "T00", 1), 0);
  ASSERT_EQ(ECFIF_canc_cupom(), 0);
  for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.vendido) << c.codigo;

  ASSERT_EQ(ECFIF_reducao_z(), 0);
  for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.reduzido) << c.codigo;
}

// The rates and the service-tax positions come from the printer's table, the day's totals beside them; position 0
// is read as a service rate whatever the flags say.
TEST_F(Consulta, TabelaDeTributos) {
  com_estado([](simecf::Estado &e) {
    e.ecf.n_aliquotas = 6;
    e.ecf.aliquotas[3] = {"04", 700, 0, 0};
    e.ecf.aliquotas[4] = {"05", 200, 1, 0};
    e.ecf.aliquotas[5] = {"06", 2500, 0, 0};
    for (int p = 0; p < 6; ++p) e.ecf.aliquotas[p].total = 100 * (p + 1);
    return 0;
  });
  struct Caso {
    int posicao;
    int tipo;
    const char *taxa;
  } tabela[] = {{0, 20, "18.00"}, {1, 0, "12.00"}, {2, 20, "05.00"}, {3, 0, "07.00"},
                {4, 20, "02.00"}, {5, 0, "25.00"}, {6, 'c', "00.00"}};
  for (const Caso &c : tabela) {
    uint8_t r[11];
    ASSERT_EQ(ECFMECAF_le_tributacao(c.posicao, r), 0) << c.posicao;
    EXPECT_EQ(r[0], c.tipo) << c.posicao;
    EXPECT_EQ(std::string(reinterpret_cast<char *>(r) + 5, 5), c.taxa) << c.posicao;
  }
  struct Info {
    int codigo;
    long long total;
  } infos[] = {{200, 200}, {201, 400}, {202, 600}, {250, 100}, {251, 300}, {252, 500}};
  for (const Info &i : infos) EXPECT_EQ(info(i.codigo), d(i.total, 15)) << i.codigo;
  EXPECT_EQ(info(203), "erro 15");
  EXPECT_EQ(info(253), "erro 15");
}

}  // namespace
}  // namespace mecaftest
