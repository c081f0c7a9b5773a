// The splitter of the device's answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pvsat.h"

namespace {

// Collects every field in index order from 0 up to the count, so it depends on MRVSATRESP_contador
// and MRVSATRESP_campo agreeing on the valid index range.
std::vector<std::string> campos(const MRVSATRESP *r) {
  std::vector<std::string> v;
  for (int i = 0; i < MRVSATRESP_contador(r); ++i) v.push_back(MRVSATRESP_campo(r, i));
  return v;
}

// The cases fix the splitting rules. "|" separates fields, and an empty field before or between
// separators is kept. A single trailing "|" adds no empty field: "1|2|" gives two fields and "||"
// gives two empty ones. Empty text gives no fields, and text without "|" is one field.
TEST(Resposta, CamposDoTexto) {
  const struct {
    const char *texto;
    std::vector<std::string> campos;
  } casos[] = {
      {"123|06000|0000|Emitido", {"123", "06000", "0000", "Emitido"}},
      {"1||3", {"1", "", "3"}},
      {"1|2|", {"1", "2"}},
      {"|08000", {"", "08000"}},
      {"", {}},
      {"sem separador", {"sem separador"}},
      {"||", {"", ""}},
  };
  for (const auto &c : casos) {
    MRVSATRESP *r = nullptr;
    ASSERT_EQ(MRVSATRESP_cria(&r, c.texto), 0) << c.texto;
    EXPECT_EQ(campos(r), c.campos) << c.texto;
    MRVSATRESP_destroi(r);
  }
}

// Thirty-five fields each end with "|", but only the first 30 are kept. Index 30 and index -1 both
// give null rather than a field.
TEST(Resposta, TrintaCamposNoMaximo) {
  std::string texto;
  for (int i = 0; i < 35; ++i) texto += std::to_string(i) + "|";
  MRVSATRESP *r = nullptr;
  ASSERT_EQ(MRVSATRESP_cria(&r, texto.c_str()), 0);
  EXPECT_EQ(MRVSATRESP_contador(r), 30);
  EXPECT_STREQ(MRVSATRESP_campo(r, 29), "29");
  EXPECT_EQ(MRVSATRESP_campo(r, 30), nullptr);
  EXPECT_EQ(MRVSATRESP_campo(r, -1), nullptr);
  MRVSATRESP_destroi(r);
}

// With opcoes 0, extrai_basico leaves CCCC at -1 even though the third field is "0000", while
// pega_CCCC reads it regardless. Leading blanks and signs are accepted (" -5" gives -5). Trailing
// text is ignored ("1x" gives 1), text with no digits gives 0 ("abc"), and a missing field gives
// -1.
TEST(Resposta, NumerosBasicos) {
  const struct {
    const char *texto;
    int opcoes;
    int sessao, eeeee, cccc;  // MRVSATRESP_extrai_basico
    int so_sessao, so_eeeee, so_cccc;  // the single readers
  } casos[] = {
      {"123|06000|0000|Emitido com sucesso", MRVSATRESP_OPC_CCCC, 123, 6000, 0, 123, 6000, 0},
      {"123|06000|0000|Emitido com sucesso", 0, 123, 6000, -1, 123, 6000, 0},
      {" -5| +7|x", MRVSATRESP_OPC_CCCC, -5, 7, 0, -5, 7, 0},
      {"12", MRVSATRESP_OPC_CCCC, 12, -1, -1, 12, -1, -1},
      {"abc|1x", 0, 0, 1, -1, 0, 1, -1},
  };
  for (const auto &c : casos) {
    MRVSATRESP *r = nullptr;
    ASSERT_EQ(MRVSATRESP_cria(&r, c.texto), 0);
    MRVSATRESP_basico b;
    MRVSATRESP_extrai_basico(r, &b, c.opcoes);
    EXPECT_EQ(b.sessao, c.sessao) << c.texto;
    EXPECT_EQ(b.EEEEE, c.eeeee) << c.texto;
    EXPECT_EQ(b.CCCC, c.cccc) << c.texto;
    EXPECT_EQ(MRVSATRESP_sessao(r), c.so_sessao) << c.texto;
    EXPECT_EQ(MRVSATRESP_pega_EEEEE(r), c.so_eeeee) << c.texto;
    EXPECT_EQ(MRVSATRESP_pega_CCCC(r), c.so_cccc) << c.texto;
    MRVSATRESP_destroi(r);
  }
}

// On a null record, extrai_basico overwrites all three preset values with -1. MRVSATRESP_sessao,
// however, gives 0 where pega_EEEEE gives -1.
TEST(Resposta, RegistroNuloEErros) {
  MRVSATRESP_basico b{1, 2, 3};
  MRVSATRESP_extrai_basico(nullptr, &b, MRVSATRESP_OPC_CCCC);
  EXPECT_EQ(b.sessao, -1);
  EXPECT_EQ(b.EEEEE, -1);
  EXPECT_EQ(b.CCCC, -1);
  EXPECT_EQ(MRVSATRESP_sessao(nullptr), 0);
  EXPECT_EQ(MRVSATRESP_pega_EEEEE(nullptr), -1);
  EXPECT_EQ(MRVSATRESP_contador(nullptr), 0);
  EXPECT_EQ(MRVSATRESP_campo(nullptr, 0), nullptr);
  MRVSATRESP_destroi(nullptr);
  // r starts non-null so the test can see cria clearing the output to null when it rejects a null
  // text.
  MRVSATRESP *r = reinterpret_cast<MRVSATRESP *>(1);
  EXPECT_EQ(MRVSATRESP_cria(nullptr, "1|2"), MRVSATRESP_ERRO_SEM_SAIDA);
  EXPECT_EQ(MRVSATRESP_cria(&r, nullptr), MRVSATRESP_ERRO_SEM_TEXTO);
  EXPECT_EQ(r, nullptr);
}

}  // namespace
