// Bar codes in a management report on each vendor-library driver: one table with every driver's rows, each
// driver's test program running its own.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "motorista_teste.h"

namespace fpteste {
namespace {

using ::testing::HasSubstr;

// Keeps, in table order, the rows whose driver equals kDriver, so each driver's test program
// instantiates only its own cases.
template <typename Caso, size_t N>
std::vector<Caso> deste_driver(const Caso (&casos)[N]) {
  std::vector<Caso> v;
  for (const Caso &c : casos) {
    if (std::string(c.driver) == kDriver) v.push_back(c);
  }
  return v;
}

// Uses the row's nome as the test-name suffix, so names must be unique within one driver's rows.
template <typename Caso>
std::string nome_do_caso(const ::testing::TestParamInfo<Caso> &info) {
  return info.param.nome;
}

// One bar-code print: the driver it belongs to, the test name, the type and code passed, and the
// expected result.
struct CasoCodigo {
  const char *driver;
  const char *nome;
  int tipo;
  const char *codigo;
  int resultado;
  const char *chamada;   // the vendor call as journalled, or null when none is made
};

// Rows expecting 2 are refused before any vendor call. On Daruma, a code that carries its check
// digit reaches the vendor without it in the fifth argument and whole in the last. On Epson, an
// odd-length ITF code reaches the vendor with a leading zero.
const CasoCodigo kCasos[] = {
    {"daruma", "Ean8", 1, "1234567", 0,
     "iImprimirCodigoBarras_ECF_Daruma(\"2\",\"2\",\"60\",\"0\",\"1234567\",\"h\",\"1234567\")=1"},
    {"daruma", "Ean8ComDigito", 1, "12345670", 0,
     "iImprimirCodigoBarras_ECF_Daruma(\"2\",\"2\",\"60\",\"0\",\"1234567\",\"h\",\"12345670\")=1"},
    {"daruma", "Ean13ComDigito", 2, "7891234567895", 0,
     "iImprimirCodigoBarras_ECF_Daruma(\"1\",\"2\",\"60\",\"0\",\"789123456789\",\"h\",\"7891234567895\")=1"},
    {"daruma", "Ean13Curto", 2, "78912345678", 2, nullptr},
    {"daruma", "Ean13ComLetra", 2, "78912345678A", 2, nullptr},
    {"daruma", "Code39", 3, "ABC-123456", 0,
     "iImprimirCodigoBarras_ECF_Daruma(\"6\",\"2\",\"60\",\"0\",\"ABC-123456\",\"h\",\"ABC-123456\")=1"},
    {"daruma", "Code39Longo", 3, "ABCDEFGHIJKLMNOP", 2, nullptr},
    {"daruma", "Code128", 4, "abc", 0, "iImprimirCodigoBarras_ECF_Daruma(\"5\",\"2\",\"60\",\"0\",\"abc\",\"h\",\"abc\")=1"},
    {"daruma", "Codabar", 5, "A123B", 0,
     "iImprimirCodigoBarras_ECF_Daruma(\"9\",\"2\",\"60\",\"0\",\"A123B\",\"h\",\"A123B\")=1"},
    {"daruma", "ItfImpar", 6, "1234567", 0,
     "iImprimirCodigoBarras_ECF_Daruma(\"4\",\"2\",\"60\",\"0\",\"1234567\",\"h\",\"1234567\")=1"},
    {"daruma", "ItfComLetra", 6, "12A4", 2, nullptr},
    {"daruma", "TipoDesconhecido", 7, "123", 2, nullptr},
    {"daruma", "CodigoVazio", 3, "", 2, nullptr},
    {"epson", "Ean8", 1, "1234567", 0, "EPSON_NaoFiscal_Imprimir_Codigo_Barras(3,64,2,2,1,\"1234567\")=0"},
    {"epson", "Ean13DozeDigitos", 2, "789123456789", 0,
     "EPSON_NaoFiscal_Imprimir_Codigo_Barras(2,64,2,2,1,\"789123456789\")=0"},
    {"epson", "Ean13OnzeDigitos", 2, "78912345678", 2, nullptr},
    {"epson", "Ean13ComLetra", 2, "78912345678X", 2, nullptr},
    {"epson", "Code39Longo", 3, "ABCDEFGHIJKLMNOP", 2, nullptr},
    {"epson", "Code128", 4, "abc", 0, "EPSON_NaoFiscal_Imprimir_Codigo_Barras(73,64,2,2,1,\"{Babc\")=0"},
    {"epson", "Codabar", 5, "A123B", 0, "EPSON_NaoFiscal_Imprimir_Codigo_Barras(6,64,2,2,1,\"A123B\")=0"},
    {"epson", "ItfImpar", 6, "1234567", 0, "EPSON_NaoFiscal_Imprimir_Codigo_Barras(5,64,2,2,1,\"01234567\")=0"},
    {"epson", "ItfComLetra", 6, "12A4", 2, nullptr},
    {"epson", "TipoDesconhecido", 9, "123", 2, nullptr},
    {"epson", "Vazio", 3, "", 2, nullptr},
};

// Fixture joining the driver harness with the case parameter.
class CodigoDeBarras : public Motorista, public ::testing::WithParamInterface<CasoCodigo> {};

// Opens the day and report type 1, then prints the case's code. Either the expected vendor call
// must be in the journal, or the bar-code function must not have been called at all.
TEST_P(CodigoDeBarras, TipoComprimentoECaracteres) {
  const CasoCodigo &c = GetParam();
  dia_aberto(kModelo);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  EXPECT_EQ(ECFIF_imprime_codbarras(c.tipo, c.codigo, "texto"), c.resultado);
  if (c.chamada != nullptr) {
    EXPECT_THAT(diario(), HasSubstr(c.chamada));
  } else {
    EXPECT_EQ(chamadas(kFuncaoCodBarras), 0);
  }
}

// Each driver's program gets only its own rows, named by nome.
INSTANTIATE_TEST_SUITE_P(Tipos, CodigoDeBarras, ::testing::ValuesIn(deste_driver(kCasos)), nome_do_caso<CasoCodigo>);

// The options: the type of "TIPO_CODBAR" (for type 0 on Daruma, for any type on Epson), the height within the
// driver's range taken, a width out of range given its default.
struct CasoOpcoes {
  const char *driver;
  const char *nome;
  const char *altura;   // the "ALTURA_CODBAR" option
  int tipo;             // the type asked
  const char *chamada;
};

// TIPO_CODBAR=3 is passed in every row. Daruma's call shows the type as "6" for type 0 asked.
// Epson's shows 4 for type 1 asked.
const CasoOpcoes kOpcoes[] = {
    {"daruma", "TipoZero", "120", 0, "iImprimirCodigoBarras_ECF_Daruma(\"6\",\"2\",\"120\",\"0\",\"ABC\""},
    {"epson", "TipoPedido", "100", 1, "EPSON_NaoFiscal_Imprimir_Codigo_Barras(4,100,2,2,1,\"ABC\")=0"},
};

class OpcoesDoCodigoDeBarras : public Motorista, public ::testing::WithParamInterface<CasoOpcoes> {};

// The height option is varied per row and the width is fixed at 9. Each row's expected call shows
// the given height and a width of 2.
TEST_P(OpcoesDoCodigoDeBarras, TipoAlturaELargura) {
  const CasoOpcoes &c = GetParam();
  const std::string p = kPrefixo;
  app_->passa_argumentos({p + "TIPO_CODBAR=3", p + "ALTURA_CODBAR=" + c.altura, p + "LARGURA_CODBAR=9"});
  dia_aberto(kModelo);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  EXPECT_EQ(ECFIF_imprime_codbarras(c.tipo, "ABC", ""), 0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada))
      << "the type of the option, the height taken, the width out of range given its default";
}

INSTANTIATE_TEST_SUITE_P(Opcoes, OpcoesDoCodigoDeBarras, ::testing::ValuesIn(deste_driver(kOpcoes)),
                         nome_do_caso<CasoOpcoes>);

// Printing a bar code outside a report or linked receipt is expected to return 24 without calling
// the vendor.
TEST_F(Motorista, CodigoDeBarrasSoEmRelatorioOuVinculado) {
  dia_aberto(kModelo);
  EXPECT_EQ(ECFIF_imprime_codbarras(3, "ABC", ""), 24);
  EXPECT_EQ(chamadas(kFuncaoCodBarras), 0);
}

// The PROIBE_CODBAR option makes both the query and the print return 15, with no vendor call.
TEST_F(Motorista, CodigoDeBarrasProibido) {
  app_->passa_argumentos({std::string(kPrefixo) + "PROIBE_CODBAR"});
  dia_aberto(kModelo);
  EXPECT_EQ(ECFIF_permite_imprimir_codbarras(), 15);
  EXPECT_EQ(ECFIF_imprime_codbarras(3, "ABC", ""), 15);
  EXPECT_EQ(chamadas(kFuncaoCodBarras), 0);
}

}  // namespace
}  // namespace fpteste
