// Dataregis numbered informations, tax rates, payment forms and document names against the simulated printer.
#include <cstring>
#include <string>

#include "dataregis_teste.h"
#include "pvfpbase.h"

namespace dataregistest {
namespace {

// Fixture whose reads go through ECFIF_le_info_modo with an explicit mode argument, so a test can
// pass 1 where the shared header's helper passes none.
class Informacoes : public Dataregis {
 protected:
  // The simulator's records are cleared after the configuration read, so checks of its trace (as
  // the last test's diary) see only the steps that follow.
  void pronto() {
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    sim().limpa_registros();
  }
  // A failed read becomes "erro" and its code, so refusals sit in the same expected-text table as
  // answers.
  std::string info(int codigo, int fresca = 0) {
    char t[128];
    const int r = ECFIF_le_info_modo(t, codigo, fresca);
    return r == 0 ? std::string(t) : "erro " + std::to_string(r);
  }
};

// With the state below, 200 reads the first rate's total (100) and 202 the fourth's (700). 250
// reads the third, the ISS one (300). 100 and 110 read the fixed totalizers F (400) and I (500),
// and 53 gives the Z counter as four digits ("0304").
TEST_F(Informacoes, Codigos) {
  com_estado([](simecf::Estado &e) {
    e.ecf.cro = 102;
    // The day's totals of the printer's rates (18% and 7% of ICMS, 5% of ISS, 0% of ICMS) and fixed totalizers.
    const int64_t totais[] = {100, 200, 300, 700};
    for (int i = 0; i < 4; ++i) e.ecf.aliquotas[i].total = totais[i];
    e.ecf.leituras.fixos[SIMECF_F] = 400;
    e.ecf.leituras.fixos[SIMECF_I] = 500;
    e.ecf.leituras.ultima.grande_total = 1234567890123456;
    return e.ecf.crz = 304;
  });
  pronto();
  struct Caso {
    int codigo;
    std::string esperado;
  } casos[] = {
      {33, "DATAREGIS"}, {34, "375-EP"}, {37, "3"}, {41, "20070103090807"}, {62, "13"}, {63, "07"},
      {200, "00000000000100"}, {201, "00000000000200"}, {202, "00000000000700"}, {250, "00000000000300"},
      {110, "00000000000500"}, {100, "00000000000400"}, {120, "erro 15"}, {20, "1234567890123456"},
      {55, "102"}, {53, "0304"}, {500, "erro 15"}, {361, "erro 15"}, {-1, "erro 15"}, {7, "erro 15"},
  };
  for (const Caso &c : casos) EXPECT_EQ(info(c.codigo), c.esperado) << c.codigo;
  // Without a buffer, a valid code gives 2, while code 0 gives 0.
  EXPECT_EQ(ECFIF_le_info_modo(nullptr, 33, 0), 2);
  EXPECT_EQ(ECFIF_le_info_modo(nullptr, 0, 0), 0);
}

TEST_F(Informacoes, SubtotalDescontoEPagamentos) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFDREG_registra_item("1", "ARROZ", "01", "1000", "1000"), 0);
  ASSERT_EQ(ECFDREG_desc_subtotal("100"), 0);
  // A 10.00 item with 1.00 off the subtotal: nothing paid yet reads "0". After 5.00 is paid, 1
  // gives 9.00, 3 the 4.00 still due and 2 the 5.00 paid, each in 15 digits; the second 5.00
  // brings what is due back to "0".
  EXPECT_EQ(info(2, 1), "0");
  ASSERT_EQ(ECFDREG_pagamento(1, "500", nullptr, nullptr), 0);
  EXPECT_EQ(info(1, 1), "000000000000900");
  EXPECT_EQ(info(3, 1), "000000000000400");
  EXPECT_EQ(info(2, 1), "000000000000500");
  ASSERT_EQ(ECFDREG_pagamento(1, "500", nullptr, nullptr), 0);
  EXPECT_EQ(info(3, 1), "0");
}

TEST_F(Informacoes, NumeroDoCupomAbertoMaisUm) {
  com_estado([](simecf::Estado &e) { return e.ecf.coo = 41; });
  pronto();
  // Before a sale the receipt counter reads six digits ("000041"); once a sale is open it reads as
  // the next number, unpadded ("42").
  EXPECT_EQ(info(51), "000041");
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(info(51), "42");
}

TEST_F(Informacoes, Tributacao) {
  pronto();
  struct Caso {
    int indice;
    int tipo;
    const char *aliquota;
  } casos[] = {{0, 0, "18.00"}, {2, 20, "05.00"}, {3, 'c', "00.00"}, {4, 4, "00.00"}, {6, 25, "00.00"}};
  // Each answer: byte 0 the type, byte 2 the last digit of the index, bytes 4 to 8 the rate text;
  // indices 7 and 18 are refused with 19.
  for (const Caso &c : casos) {
    uint8_t r[10];
    ASSERT_EQ(ECFIF_le_tributacao(c.indice, r), 0) << c.indice;
    EXPECT_EQ(r[0], c.tipo) << c.indice;
    EXPECT_EQ(std::string(reinterpret_cast<char *>(r) + 4, 5), c.aliquota) << c.indice;
    EXPECT_EQ(r[2], '0' + c.indice % 10);
  }
  uint8_t r[10];
  EXPECT_EQ(ECFIF_le_tributacao(7, r), 19);
  EXPECT_EQ(ECFIF_le_tributacao(18, r), 19);
}

TEST_F(Informacoes, FormasENomes) {
  pronto();
  // Payment names come back as 16 characters, blank-padded; indices 4 and 20 are refused with 19.
  char nome[17];
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(0, nome), 0);
  EXPECT_STREQ(nome, "DINHEIRO        ");
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(1, nome), 0);
  EXPECT_STREQ(nome, ".CHEQUE         ");
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(4, nome), 19);
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(20, nome), 19);
  uint8_t cnf[14];
  ASSERT_EQ(ECFIF_le_cnf(2, cnf), 0);  // firmware 05: the printer's name
  EXPECT_EQ(cnf[0], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(cnf) + 1, 12), "CARTAO      ");
  EXPECT_EQ(ECFIF_le_cnf(10, cnf), 19);
}

TEST_F(Informacoes, NomesFixosNoFirmware03) {
  // On firmware 03 the name of entry 0 is fixed. Reading 201 in mode 1 issues a G with argument
  // "SN", and the rate total comes from that answer.
  simdataregis::define_modelo(2, 3);
  com_estado([](simecf::Estado &e) { return e.ecf.aliquotas[1].total = 200; });
  pronto();
  uint8_t cnf[14];
  ASSERT_EQ(ECFIF_le_cnf(0, cnf), 0);
  EXPECT_STREQ(reinterpret_cast<char *>(cnf) + 1, "Reforco");
  // The tax table of this firmware comes with an X reading that answers data.
  char t[32];
  ASSERT_EQ(ECFIF_le_info_modo(t, 201, 1), 0);
  EXPECT_STREQ(t, "00000000000200");
  EXPECT_EQ(sim().diario().back(), "G(SN)=0");
}

}  // namespace
}  // namespace dataregistest
