// The fiscal day that each driver of the native command set works in its tests, whatever carries its commands (the
// serial line, the message files of a redirector, the emulation library): the opening, a sale with a discount by
// position, a payment with change, a bar code and a QR code, a supply of change, the X reading and the Z reduction;
// and what that day leaves on the paper.
#ifndef DIA_NATIVO_H
#define DIA_NATIVO_H

#include <gtest/gtest.h>

#include <string>

#include "pvecfif.h"

namespace dianativo {

// A printed-line argument of 58 columns: the text on the left, the amount and its code on the right.
inline std::string linha(const std::string &esquerda, const std::string &direita) {
  std::string b(58, ' ');
  b.replace(0, esquerda.size(), esquerda);
  b.replace(58 - direita.size(), direita.size(), direita);
  return b;
}

// Every step must succeed.
inline void trabalha_o_dia() {
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  ASSERT_EQ(ECFIF_abre(), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFIF_registra(linha("0000CAFE 500G", "21,00 F#").c_str()), 0);
  ASSERT_EQ(ECFIF_registra(linha("0000ARROZ T18.00%", "25,90 T#").c_str()), 0);
  ASSERT_EQ(ECFIF_suporta_desc_item_pos(), 1);
  ASSERT_EQ(ECFIF_desc_item_pos(2, "T18.00%   2,00 T "), 0);
  ASSERT_EQ(ECFIF_imprime_total(""), 0);
  ASSERT_EQ(ECFIF_pagamento(linha("01 DINHEIRO", "50,00   ").c_str()), 0);
  ASSERT_EQ(ECFIF_troco(""), 0);
  ASSERT_EQ(ECFIF_imprime_codbarras(2, "7891234567895", "CODIGO DO CUPOM"), 0);
  ASSERT_EQ(ECFIF_imprime_qrcode("https://nfce.example/consulta?chave=35261212345678000190650010000000011000000010"), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra(linha("SUPRIMENTO", "100,00   ").c_str()), 0);
  ASSERT_EQ(ECFIF_imprime_total(""), 0);
  ASSERT_EQ(ECFIF_pagamento(linha("01 DINHEIRO", "100,00   ").c_str()), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
}

// The day's paper, in order.
inline void confere_papel(const std::string &papel) {
  static const char *const kEsperados[] = {
      "I N I C I O   D E   D I A",
      "C U P O M",
      "001 CAFE 500G                                     21,00 F",
      "002 ARROZ T18.00%                                 25,90 T",
      "  Desconto no item 2                     T18.00%   2,00 T-",
      "TOTAL                      44,90",
      "01 DINHEIRO                                       50,00",
      "TROCO                       5,10",
      "#codbar tipo=2 altura=50 largura=2 hri=4 centro: 7891234567895",
      "CODIGO DO CUPOM",
      "#qrcode tamanho=4 nivel=2 centro: https://nfce.example/consulta?chave=3526121234567800019065001000000001100000"
      "0010",
      "SUPRIMENTO",
      "100,00",
      "L E I T U R A",
      "F I M   D E   D I A",
  };
  size_t p = 0;
  for (const char *e : kEsperados) {
    const size_t achado = papel.find(e, p);
    ASSERT_NE(achado, std::string::npos) << e << "\n" << papel;
    p = achado + 1;
  }
}

}  // namespace dianativo

#endif
