// The information codes as the application reads them, the tax-rate walk and the tables of rates, non-fiscal
// registers and payment names.
#include <gmock/gmock.h>

#include "ncrprot_teste.h"

namespace ncrtest {
namespace {

// An information row: code, expected text, expected result. The text is compared only when the
// result is 0.
struct CasoInfo {
  int codigo;
  const char *texto;
  int resultado;
};

class Info : public Ncr, public ::testing::WithParamInterface<CasoInfo> {};

TEST_P(Info, CodigoResponde) {
  const CasoInfo &c = GetParam();
  pronto();
  // The buffer is filled in advance, so each row proves the driver wrote its answer.
  char texto[128] = "lixo";
  EXPECT_EQ(ECFIF_le_info(texto, c.codigo), c.resultado);
  if (c.resultado == 0) {
    EXPECT_STREQ(texto, c.texto);
  }
}

// Codes 203, 250, 520 and 999 are not offered and give 15, while 900 and 300 answer "0".
INSTANTIATE_TEST_SUITE_P(
    Tabela, Info,
    ::testing::Values(CasoInfo{0, "", 0}, CasoInfo{32, "NC716700001234567890", 0}, CasoInfo{39, "A", 0},
                      CasoInfo{34, "7167                ", 0}, CasoInfo{35, "1", 0}, CasoInfo{36, "NC", 0},
                      CasoInfo{40, "01.02.13", 0}, CasoInfo{41, "20260101080000", 0}, CasoInfo{42, "001", 0},
                      CasoInfo{47, "20260102080000", 0}, CasoInfo{48, "0009", 0}, CasoInfo{49, "7500", 0},
                      CasoInfo{51, "001233", 0}, CasoInfo{53, "10", 0}, CasoInfo{61, "26", 0},
                      CasoInfo{62, "03", 0}, CasoInfo{63, "02", 0}, CasoInfo{200, "00000000000000000", 0},
                      CasoInfo{203, "", 15}, CasoInfo{250, "", 15}, CasoInfo{520, "", 15}, CasoInfo{999, "", 15},
                      CasoInfo{900, "0", 0}, CasoInfo{300, "0", 0}));

TEST_F(Ncr, LivreDaMfdCheia) {
  pronto();
  impressora().mfd_usada = 0;
  char texto[16];
  ASSERT_EQ(ECFIF_le_info(texto, 49), 0);
  EXPECT_STREQ(texto, "0000");
  // When the used amount reaches the simulator's capacity, the free-space answer turns to "0".
  impressora().mfd_usada = 300000;
  ASSERT_EQ(ECFIF_le_info(texto, 49), 0);
  EXPECT_STREQ(texto, "0");
}

TEST_F(Ncr, CacheLidoUmaVezNoModo0) {
  pronto();
  char texto[64];
  // In mode 0, codes 32 and 34 share one identification read (001). Plain le_info always reads
  // again, and a null buffer gets 2.
  ASSERT_EQ(ECFIF_le_info_modo(texto, 32, 0), 0);
  ASSERT_EQ(ECFIF_le_info_modo(texto, 34, 0), 0);
  EXPECT_EQ(chamadas("001"), 1);
  ASSERT_EQ(ECFIF_le_info(texto, 34), 0);
  EXPECT_EQ(chamadas("001"), 2) << "le_info reads anew";
  EXPECT_EQ(ECFIF_le_info(nullptr, 32), 2);
}

TEST_F(Ncr, DiferencaESoma) {
  pronto();
  impressora().grande_total = 150000;
  char texto[64];
  ASSERT_EQ(ECFIF_le_info(texto, 22), 0);
  EXPECT_STRNE(texto, "");
  ASSERT_EQ(ECFIF_le_info(texto, 3), 0);
  // Code 3 is a difference that is clipped to "0" when the first term is not larger.
  EXPECT_STREQ(texto, "0") << "no difference when the first is not larger";
}

TEST_F(Ncr, ValorDaPrimeiraAliquotaPeloComando72) {
  pronto();
  char texto[64];
  ASSERT_EQ(ECFIF_le_info(texto, 201), 0);
  EXPECT_THAT(diario(), ::testing::HasSubstr("072(\"1\\12,00\\\")=0"));
  // Reaching rate 1 takes two 161 rate reads before its value is asked with 072.
  EXPECT_EQ(chamadas("161"), 2) << "the rates up to the one asked for";
}

TEST_F(Ncr, Tributacao) {
  pronto();
  uint8_t r[15];
  ASSERT_EQ(ECFIF_le_tributacao(0, r), 0);
  EXPECT_EQ(r[0], 0);
  // The record holds the index at byte 0, the "n\\rate" text from byte 1, and the rate with a dot
  // from byte 9.
  EXPECT_STREQ(reinterpret_cast<char *>(r + 1), "1\\18,00");
  EXPECT_STREQ(reinterpret_cast<char *>(r + 9), "18.00");
  ASSERT_EQ(ECFIF_le_tributacao(5, r), 0);
  // Index 5 is past the three programmed rates, so byte 0 is 99.
  EXPECT_EQ(r[0], 99) << "beyond the three programmed rates";
  ASSERT_EQ(ECFIF_le_tributacao(23, r), 0);
  EXPECT_EQ(r[0], 24);
  EXPECT_STREQ(reinterpret_cast<char *>(r + 1), "6\\00,00");
  // Index 23 still answers (byte 0 is 24), and 26 is out of range with 19.
  EXPECT_EQ(ECFIF_le_tributacao(26, r), 19);
}

TEST_F(Ncr, NomesDeRegistrosEPagamentos) {
  pronto();
  uint8_t registro[17];
  ASSERT_EQ(ECFIF_le_cnf(1, registro), 0);
  EXPECT_EQ(registro[0], 2);
  // A register name is padded to 15 characters and followed by a zero at byte 16; register 20 is
  // out of range with 19.
  EXPECT_STREQ(reinterpret_cast<char *>(registro + 1), "Suprimento     ");
  EXPECT_EQ(registro[16], 0);
  EXPECT_EQ(ECFIF_le_cnf(20, registro), 19);
  char nome[16];
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(0, nome), 0);
  EXPECT_STREQ(nome, "Dinheiro       ");
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(0, nullptr), 2);
}

}  // namespace
}  // namespace ncrtest
