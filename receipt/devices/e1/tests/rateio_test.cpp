// An adjustment on the subtotal spread over the items, on the simulated E1: each item's share as the item query
// answers it, and an adjustment that finds no place for all of it, which changes nothing.
#include "emulacao_teste.h"

namespace {

using namespace emulacao_teste;

struct Item {
  std::string esquerda;  // after the four columns the item number takes
  std::string valor;
  char codigo;
};

struct Rateio {
  const char *nome;
  std::vector<Item> itens;
  std::vector<int> cancelados;
  char comando;               // '^' discount or 'f' surcharge
  std::string valor;
  std::vector<uint64_t> partes;  // each item's discount or surcharge afterwards
  uint64_t subtotal;
};

void PrintTo(const Rateio &r, std::ostream *os) { *os << r.nome; }

class Rateios : public Emulacao, public ::testing::WithParamInterface<Rateio> {};

TEST_P(Rateios, EachItemTakesItsShare) {
  const Rateio &r = GetParam();
  modo();
  ASSERT_EQ(executa('8'), KTRCB_OK);
  for (const Item &i : r.itens) {
    ASSERT_EQ(executa(';', linha("ABCD" + i.esquerda, i.valor + " " + i.codigo + "#")), KTRCB_OK) << i.valor;
  }
  for (int c : r.cancelados) {
    const Item &i = r.itens[static_cast<size_t>(c)];
    char indice[16];
    std::snprintf(indice, sizeof indice, "%04d", c);
    ASSERT_EQ(executa('d', indice + linha(i.esquerda, i.valor + " " + i.codigo + " ")), KTRCB_OK);
  }
  const char *rotulo = r.comando == '^' ? "DESCONTO" : "ACRESCIMO";
  ASSERT_EQ(executa(r.comando, linha(rotulo, r.valor + "   ")), KTRCB_OK);
  for (size_t k = 0; k < r.itens.size(); ++k) {
    char indice[16];
    std::snprintf(indice, sizeof indice, "%04zu", k);
    ASSERT_EQ(executa('e', indice), KTRCB_OK);
    const std::string parte = resposta().substr(r.comando == '^' ? 9 : 18, 8);
    EXPECT_EQ(parte, bcd8(r.partes[k])) << "item " << k;
  }
  EXPECT_EQ(ImagemKt7v(imagem()).le_bcd(kt7v::kSubtotal, 8), r.subtotal);
}

const Item kF1{"ARROZ", "1,00", 'F'};

INSTANTIATE_TEST_SUITE_P(
    Tabela, Rateios,
    ::testing::Values(
        // A cancelled item takes nothing: 10% of 10,00 and 30,00.
        Rateio{"ItemCancelado",
               {{"A", "10,00", 'F'}, {"B", "20,00", 'F'}, {"C", "30,00", 'F'}}, {1}, '^', "4,00", {100, 0, 300}, 3600},
        // Nor one of no value.
        Rateio{"ValorZero", {{"A", "0,00", 'F'}, {"B", "10,00", 'F'}, {"C", "10,00", 'F'}}, {}, '^', "3,00", {0, 150, 150},
               1700},
        // A third each leaves a cent: the largest totalizer takes it, the first of them on a tie.
        Rateio{"Empate", {{"A T18.00%", "1,00", 'T'}, {"B T12.00%", "1,00", 'T'}, kF1}, {}, '^', "1,00", {34, 33, 33}, 200},
        Rateio{"MaiorTotalizador", {{"PAO", "1,00", 'N'}, kF1, kF1}, {}, '^', "1,00", {33, 34, 33}, 200},
        // A surcharge's cent goes whole to the first item of the largest totalizer.
        Rateio{"AcrescimoComResto", {kF1, kF1, kF1}, {}, 'f', "1,00", {34, 33, 33}, 400},
        Rateio{"AcrescimoProporcional", {{"A", "10,00", 'F'}, {"B", "30,00", 'N'}}, {}, 'f', "2,00", {50, 150}, 4200},
        // A tenth of each: an exact half of a cent rounds to the even cent, 0,025 to 0,02 and 0,035 to 0,04.
        Rateio{"MetadesAoPar", {{"A", "12,50", 'F'}, {"B", "0,25", 'N'}, {"C", "0,35", 'I'}}, {}, '^', "1,31",
               {125, 2, 4}, 1179}),
    [](const ::testing::TestParamInfo<Rateio> &i) { return i.param.nome; });

// An adjustment that cannot be placed whole answers 13 and books none of it: the image keeps its amounts and its
// integrity sum, and nothing is printed.
TEST_F(Emulacao, AnAdjustmentThatDoesNotFitChangesNothing) {
  modo();
  executa('8');
  ASSERT_EQ(executa(';', linha("ABCDARROZ", "10,00 F#")), KTRCB_OK);
  ASSERT_EQ(executa('d', "0000" + linha("CANCELAMENTO", "10,00 F ")), KTRCB_OK);
  const Bytes antes = imagem();
  const std::string papel_antes = papel();
  // Every item was cancelled: the surcharge has nowhere to go.
  EXPECT_EQ(executa('f', linha("ACRESCIMO", "1,00   ")), KTRCB_SOMA_ERRADA);
  EXPECT_EQ(papel(), papel_antes);
  EXPECT_EQ(executa('N'), KTRCB_OK);
  EXPECT_EQ(diferencas(imagem(), antes), "");
}

TEST_F(Emulacao, ADiscountLargerThanTheItemsChangesNothing) {
  // A receipt whose subtotal says 10,00 over one item of 5,00: a discount of 6,00 finds room for 5,00 only.
  ImagemKt7v m(imagem_carregada());
  m[kt7v::kEstado] = 3;
  m[kt7v::kTipoDocumento] = 99;
  m.valor(kt7v::kSubtotal, 1000);
  m.valor(ImagemKt7v::tot_doc(12), 1000);
  item(m, 0, 0, 0, 0, 500, 12);
  m.le16(kt7v::kItens, 1);
  nenhum_item(m);
  esquece(m);
  const Bytes antes = m.bytes();
  std::ofstream("Q91Q0008.XXX", std::ios::binary).write(reinterpret_cast<const char *>(antes.data()),
                                                        static_cast<std::streamsize>(antes.size()));
  modo();
  EXPECT_EQ(executa('^', linha("DESCONTO", "6,00   ")), KTRCB_SOMA_ERRADA);
  EXPECT_EQ(papel(), "");
  EXPECT_EQ(executa('N'), KTRCB_OK);
  EXPECT_EQ(diferencas(imagem(), antes), "");
  // What fits is placed.
  EXPECT_EQ(executa('^', linha("DESCONTO", "4,00   ")), KTRCB_OK);
  EXPECT_EQ(ImagemKt7v(imagem()).le_bcd(kt7v::kSubtotal, 8), 600u);
}

}  // namespace
