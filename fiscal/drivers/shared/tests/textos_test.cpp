// The texts of the native command set that need no printer: the cheque's amount in figures and in words over two
// lines, the month names, the field list, a layout line over a record; the fiscal-memory values and records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layout_cheque.h"
#include "registros_mf.h"

namespace {

// The digits are cents: "5" gives "0,05", leading zeros drop and empty gives "0,00". A non-digit,
// or 21 digits, gives an empty text.
TEST(TextosDoCheque, WriteTheAmountInFigures) {
  struct Caso {
    const char *digitos, *texto;
  } casos[] = {{"123456", "1.234,56"}, {"5", "0,05"},   {"0000100", "1,00"},  {"", "0,00"},
               {"12a", ""},            {"123456789012345678901", ""}, {"100000000", "1.000.000,00"}};
  for (const Caso &c : casos) EXPECT_EQ(nativa::valor_em_algarismos(c.digitos), c.texto) << c.digitos;
}

// The first line breaks at the last blank that fits, and both lines are padded with '*'. "MIL E
// DUZENTOS REAIS" in 10 gives "MIL E*****" and then "DUZENTOS REAIS", which fills all 14. A text
// with no blank is cut at the width.
TEST(TextosDoCheque, BreakTheWordsAtABlankAndFillBothLines) {
  struct Caso {
    const char *extenso;
    int w1, w2;
    const char *linha1, *linha2;
  } casos[] = {
      {"CEM REAIS", 12, 5, "CEM REAIS***", "*****"},
      {"MIL E DUZENTOS REAIS", 10, 14, "MIL E*****", "DUZENTOS REAIS"},
      {"DUZENTOSMILREAIS", 8, 10, "DUZENTOS", "MILREAIS**"},
  };
  for (const Caso &c : casos) {
    std::string l1, l2;
    nativa::quebra_extenso(c.extenso, c.w1, c.w2, &l1, &l2);
    EXPECT_EQ(l1, c.linha1) << c.extenso;
    EXPECT_EQ(l2, c.linha2) << c.extenso;
  }
}

TEST(TextosDoCheque, NameTheMonthsWithinTheTwelve) {
  EXPECT_STREQ(nativa::nome_do_mes(5), "MAIO");
  EXPECT_STREQ(nativa::nome_do_mes(12), "DEZEMBRO");
  // 13 wraps to 1; both 0 and 24 wrap to 0, which has no name.
  EXPECT_STREQ(nativa::nome_do_mes(13), "JANEIRO") << "taken modulo 12";
  EXPECT_EQ(nativa::nome_do_mes(0), nullptr);
  EXPECT_EQ(nativa::nome_do_mes(24), nullptr) << "a month 0 after the modulo";
}

TEST(TextosDoCheque, TakeALayoutLineCountingColumnsFromTheRightEdge) {
  // Bank 999 has no row of its own and gets the default layout: bank field 1, last amount column
  // 78.
  nativa::Layout l = nativa::layout_embutido(999);
  EXPECT_EQ(l.campo[nativa::BANCO], 1);
  EXPECT_EQ(l.campo[nativa::VALOR_ULTIMA], 78);
  EXPECT_EQ(nativa::layout_embutido(237).campo[nativa::VALOR_LINHA], 3);
  EXPECT_EQ(nativa::layout_embutido(756).campo[nativa::VALOR_LINHA], 2) << "a bank without a row of its own";
  EXPECT_EQ(nativa::layout_embutido(756).campo[nativa::BANCO], 756);
  std::string linha(65, ' ');
  linha.replace(12, 2, "01").replace(15, 2, "20").replace(17, 2, "99").replace(40, 2, "xx");
  // Row fields read one more than their digits: "01" gives 2, and "xx" reads 0, which gives 1.
  // Column fields count back from width 80: "20" gives 60, and 80 - 99 is held at 1.
  nativa::aplica_linha(&l, linha, 80);
  EXPECT_EQ(l.campo[nativa::VALOR_LINHA], 2);
  EXPECT_EQ(l.campo[nativa::VALOR_PRIMEIRA], 60);
  EXPECT_EQ(l.campo[nativa::VALOR_ULTIMA], 1) << "never left of the first column";
  EXPECT_EQ(l.campo[nativa::DATA_LINHA], 1) << "a field that is not digits reads 0";
  EXPECT_EQ(nativa::banco_4_digitos("237"), "0237");
}

TEST(TextosDoCheque, BuildTheFieldList) {
  bool erro = true;
  // Blanks around A are trimmed, "0001" becomes 1 and 010524 becomes 01/05/2024. The null and
  // all-blank fields leave no empty slot between B and T3.
  EXPECT_EQ(nativa::lista_de_campos(" A ", "B", "010524", "0001", "1234,5", nullptr, "  ", "T3", &erro),
            "|1|1234,5|01/05/2024|A|B|T3");
  EXPECT_FALSE(erro);
  nativa::lista_de_campos("A", "B", "010524", "1", "50", nullptr, nullptr, nullptr, &erro);
  EXPECT_TRUE(erro);
}

TEST(RegistrosDaMemoriaFiscal, WriteValuesWithAndWithoutDecimals) {
  const uint8_t v[8] = {0, 0, 0, 0, 0, 0x12, 0x34, 0x56};
  char t[20];
  // Eight BCD bytes make 16 digits; with 2 decimals the comma goes before the last two. With 0
  // decimals a trailing comma is still written.
  nativa::formata_valor(t, v, 2);
  EXPECT_STREQ(t, "00000000001234,56");
  nativa::formata_valor(t, v, 0);
  EXPECT_STREQ(t, "0000000000123456,");
}

TEST(RegistrosDaMemoriaFiscal, DecodeLinesAndEvents) {
  char linha[ECFNAT_TAM_LINHA_USUARIO];
  // The leading '!' is dropped; a text of only '!' decodes to nothing and fails.
  EXPECT_TRUE(nativa::decodifica_linha_usuario(reinterpret_cast<const uint8_t *>("!RUA A"), 6, linha));
  EXPECT_STREQ(linha, "RUA A");
  EXPECT_FALSE(nativa::decodifica_linha_usuario(reinterpret_cast<const uint8_t *>("!"), 1, linha));
  // The last byte packs the type in its upper five bits (28) and the decimals in its lower three
  // (2). Byte 0x49 yields both date byte 0x09 and the summer-time flag; CRO and CRZ come from the
  // BCD pairs 00 12 and 00 07.
  const uint8_t y[18] = {0x10, 0x12, 0x26, 0x49, 0x30, 0x00, 0x12, 0x00, 0x07, 0x04, 0x00, 0, 0, 0, 0, 0, 0,
                         static_cast<uint8_t>(28 << 3 | 2)};
  ECFNAT_EVENTO e;
  std::memset(&e, 0, sizeof e);
  nativa::decodifica_evento(y, 18, &e);
  EXPECT_EQ(e.tipo, 28);
  EXPECT_EQ(e.decimais, 2);
  EXPECT_EQ(e.data[3], 0x09);
  EXPECT_EQ(e.verao, 1);
  EXPECT_EQ(e.cro, 12);
  EXPECT_EQ(e.crz, 7);
  EXPECT_EQ(e.versao[0], 0x04);
  const uint8_t aliquotas[5] = {0x18, 0x00, 0x12, 0x00, 0x07};
  // Entries are two bytes each: 18 00 fills entry 0, 12 00 fills entry 1, and the lone fifth byte
  // is not enough for entry 2.
  nativa::decodifica_subbloco(1, aliquotas, 5, &e);
  EXPECT_EQ(e.icms[1].aliquota[0], 0x12);
  EXPECT_EQ(e.icms[2].aliquota[0], 0) << "half an entry is left out";
}

}  // namespace
