// Commands refused (or doing nothing) in a state, on the simulated E1 at 58 columns: each answers its code and
// leaves state file 8, the paper and the image in memory (written back by the next command) as they were.
#include "emulacao_teste.h"

namespace {

using namespace emulacao_teste;
using Comandos = std::vector<std::pair<int, std::string>>;

// The states the commands meet.
enum class Preparo {
  kDia,             // 2: the day open
  kCupom,           // 3: F 10,00, N 5,00 cancelled, S 20,00 the last item; subtotal 30,00
  kSubtotalImpresso,  // 3, after the subtotal line was printed by a discount on the subtotal
  kBloqueio,        // 3, with discounts on ISS items blocked
  kComprovante,     // 4: a voucher without its line
  kComprovanteLinha,  // 4: with it
  kTotal,           // 6
  kPago,            // 7: 40,00 paid, 10,00 change
  kIntervencao,     // 3, with the intervention flag file
};

Comandos preparo(Preparo p) {
  const Comandos cupom = {{'8', ""},
                          {';', linha("ABCDARROZ", "10,00 F#")},
                          {';', linha("ABCDPAO", "5,00 N#")},
                          {'d', "0001" + linha("CANCELAMENTO", "5,00 N ")},
                          {';', linha("ABCDENTREGA S5.00%", "20,00 S#")}};
  Comandos c;
  auto mais = [&c](const Comandos &outros) { c.insert(c.end(), outros.begin(), outros.end()); };
  switch (p) {
    case Preparo::kDia: break;
    case Preparo::kCupom:
    case Preparo::kBloqueio: mais(cupom); break;
    case Preparo::kSubtotalImpresso:
      mais(cupom);
      mais({{'h', linha("X", "30,00   ")}, {'^', linha("DESCONTO", "1,00   ")}});
      break;
    case Preparo::kComprovante: mais({{'7', "01"}}); break;
    case Preparo::kComprovanteLinha: mais({{'7', "01"}, {';', linha("SUPRIMENTO", "50,00   ")}}); break;
    case Preparo::kTotal:
      mais(cupom);
      mais({{'O', ""}});
      break;
    case Preparo::kPago:
      mais(cupom);
      mais({{'O', ""}, {'i', linha("01 DINHEIRO", "40,00   ")}});
      break;
    case Preparo::kIntervencao:
      mais(cupom);
      mais({{KTRCB_SUBCOMANDO, "21"}});
      break;
  }
  return c;
}

struct Recusa {
  const char *nome;
  Preparo preparo;
  int codigo;
  std::string argumento;
  int resposta;
};

void PrintTo(const Recusa &r, std::ostream *os) { *os << r.nome; }

class Recusas : public Emulacao, public ::testing::WithParamInterface<Recusa> {};

TEST_P(Recusas, LeaveTheImageAndThePaperAsTheyWere) {
  const Recusa &r = GetParam();
  if (r.preparo == Preparo::kBloqueio) {
    Bytes im = pvtest::imagem_kt7v();
    im[kt7v::kBloqueioIss] = 1;
    const uint16_t s = pvtest::soma_kt7v(im.data());
    im[kt7v::kSoma] = static_cast<uint8_t>(s);
    im[kt7v::kSoma + 1] = static_cast<uint8_t>(s >> 8);
    std::ofstream("Q91Q0008.XXX", std::ios::binary).write(reinterpret_cast<const char *>(im.data()),
                                                          static_cast<std::streamsize>(im.size()));
  }
  modo();
  for (const auto &c : preparo(r.preparo)) ASSERT_EQ(executa(c.first, c.second), KTRCB_OK) << static_cast<char>(c.first);
  ASSERT_EQ(executa('N'), KTRCB_OK);  // the loaded state written back once
  const Bytes antes = imagem();
  const std::string papel_antes = papel();
  EXPECT_EQ(executa(r.codigo, r.argumento), r.resposta);
  EXPECT_EQ(tam_, 0);
  EXPECT_EQ(diferencas(imagem(), antes), "");
  EXPECT_EQ(papel(), papel_antes);
  // Nothing changed in memory either: the next command that writes the image back writes the same bytes.
  if (r.preparo != Preparo::kIntervencao) {
    EXPECT_EQ(executa('N'), KTRCB_OK);
    EXPECT_EQ(diferencas(imagem(), antes), "");
  }
}

const std::string kItem = linha("ABCDARROZ", "10,00 F#");

INSTANTIATE_TEST_SUITE_P(
    Tabela, Recusas,
    ::testing::Values(
        Recusa{"ItemSemCupom", Preparo::kDia, ';', kItem, 1},
        Recusa{"DescontoSemCupom", Preparo::kDia, '<', linha("DESCONTO", "1,00 F "), 1},
        Recusa{"AcrescimoSemCupom", Preparo::kDia, 's', linha("ACRESCIMO", "1,00 F "), 1},
        Recusa{"DescontoNumeroSemCupom", Preparo::kDia, 'x', "0000" + linha("DESCONTO", "1,00 F "), 1},
        Recusa{"CancelaItemSemCupom", Preparo::kDia, 'd', "0000" + linha("CANCELAMENTO", "1,00 F "), 1},
        Recusa{"DescontoSubtotalSemCupom", Preparo::kDia, '^', linha("DESCONTO", "1,00   "), 1},
        Recusa{"AcrescimoSubtotalSemCupom", Preparo::kDia, 'f', linha("ACRESCIMO", "1,00   "), 1},
        Recusa{"PodeRegistrarSemCupom", Preparo::kDia, ']', "", 1},
        Recusa{"DescricaoSemDocumento", Preparo::kDia, 'g', "00TEXTO", 1},
        Recusa{"ComprovanteTipo21", Preparo::kDia, '7', "21", 2},
        Recusa{"ComprovanteTipo0", Preparo::kDia, '7', "00", 2},
        Recusa{"ComprovanteTipoComLetra", Preparo::kDia, '7', "1a", 2},
        Recusa{"SemCupomAnterior", Preparo::kDia, '@', "", 1},
        Recusa{"PodeCancelarSemCupomAnterior", Preparo::kDia, 'B', "", 1},
        Recusa{"ConsultaSemItens", Preparo::kDia, 'e', "0000", 19},
        Recusa{"EstabelecimentoForaDaIntervencao", Preparo::kDia, 'J', "", 1},
        Recusa{"TerminaSemDocumento", Preparo::kDia, '9', "", 0},
        Recusa{"CancelaSemDocumento", Preparo::kDia, ':', "", 0},
        Recusa{"TotalSemDocumento", Preparo::kDia, 'O', "", 0},
        Recusa{"PagamentoSemTotal", Preparo::kDia, 'i', linha("01 DINHEIRO", "1,00   "), 0},
        Recusa{"TrocoSemPagamento", Preparo::kDia, 'j', "", 0},
        Recusa{"SubtotalSemCupom", Preparo::kDia, 'h', linha("X", "0,00   "), 0},
        Recusa{"ItemSemMarcaNemDescricao", Preparo::kCupom, ';', linha("ABCDARROZ", "10,00 F "), 26},
        Recusa{"ItemComPontoDecimal", Preparo::kCupom, ';', linha("ABCDARROZ", "12.50 F#"), 2},
        Recusa{"ItemCodigoDesconhecido", Preparo::kCupom, ';', linha("ABCDARROZ", "10,00 X#"), 2},
        Recusa{"ItemSemCodigoNoCupom", Preparo::kCupom, ';', linha("ABCDARROZ", "10,00  #"), 1},
        Recusa{"ItemAliquotaInexistente", Preparo::kCupom, ';', linha("ABCDARROZ T99.00%", "10,00 T#"), 2},
        Recusa{"ItemColunaNaoBranca", Preparo::kCupom, ';', linha("ABCDARROZ", "10,00F #"), 2},
        Recusa{"ItemSemValor", Preparo::kCupom, ';', linha("ABCDARROZ", "      F#"), 2},
        Recusa{"DescontoOutroTotalizador", Preparo::kCupom, '<', linha("DESCONTO", "1,00 F "), 2},
        Recusa{"DescontoDoValorDoItem", Preparo::kCupom, '<', linha("DESCONTO S5.00%", "20,00 S "), 3},
        Recusa{"DescontoUltimaColuna", Preparo::kCupom, '<', linha("DESCONTO S5.00%", "1,00 S-"), 2},
        Recusa{"AcrescimoOutroTotalizador", Preparo::kCupom, 's', linha("ACRESCIMO", "1,00 F "), 2},
        Recusa{"DescontoNumeroSemDigitos", Preparo::kCupom, 'x', "12", 2},
        Recusa{"DescontoNumeroForaDosItens", Preparo::kCupom, 'x', "0003" + linha("DESCONTO", "1,00 F "), 19},
        Recusa{"DescontoNumeroItem1000", Preparo::kCupom, 'x', "1000" + linha("DESCONTO", "1,00 F "), 19},
        Recusa{"DescontoNumeroCancelado", Preparo::kCupom, 'x', "0001" + linha("DESCONTO", "1,00 N "), 25},
        Recusa{"DescontoNumeroDoValor", Preparo::kCupom, 'x', "0000" + linha("DESCONTO", "10,00 F "), 3},
        Recusa{"DescontoNumeroOutroCodigo", Preparo::kCupom, 'x', "0000" + linha("DESCONTO", "1,00 I "), 2},
        Recusa{"CancelaOutroValor", Preparo::kCupom, 'd', "0000" + linha("CANCELAMENTO", "9,00 F "), 2},
        Recusa{"CancelaOutroCodigo", Preparo::kCupom, 'd', "0000" + linha("CANCELAMENTO", "10,00 N "), 2},
        Recusa{"CancelaCancelado", Preparo::kCupom, 'd', "0001" + linha("CANCELAMENTO", "5,00 N "), 25},
        Recusa{"ConsultaForaDosItens", Preparo::kCupom, 'e', "0003", 19},
        Recusa{"ConsultaSemDigitos", Preparo::kCupom, 'e', "12", 2},
        Recusa{"DescontoSubtotalIgual", Preparo::kCupom, '^', linha("DESCONTO", "30,00   "), 3},
        Recusa{"DescontoSubtotalComCodigo", Preparo::kCupom, '^', linha("DESCONTO", "1,00 F "), 2},
        Recusa{"AcrescimoSubtotalComCodigo", Preparo::kCupom, 'f', linha("ACRESCIMO", "1,00 F "), 2},
        Recusa{"SubtotalDiferente", Preparo::kCupom, 'h', linha("X", "29,99   "), 2},
        Recusa{"TotalDiferente", Preparo::kCupom, 'O', linha("X", "29,99   "), 2},
        Recusa{"DescricaoIndice5", Preparo::kCupom, 'g', "05TEXTO", 19},
        Recusa{"DescricaoSemDigitos", Preparo::kCupom, 'g', "x1TEXTO", 2},
        Recusa{"FechamentoIndice8", Preparo::kCupom, 'o', "08TEXTO", 19},
        Recusa{"ComprovanteNoCupom", Preparo::kCupom, '7', "01", 1},
        Recusa{"VinculadoNoCupom", Preparo::kCupom, '?', "", 1},
        Recusa{"CupomNoCupom", Preparo::kCupom, '8', "", 0},
        Recusa{"PodeCancelarNoCupom", Preparo::kCupom, 'B', "", 1},
        Recusa{"ItemDepoisDoSubtotal", Preparo::kSubtotalImpresso, ';', kItem, 1},
        Recusa{"DescontoDepoisDoSubtotal", Preparo::kSubtotalImpresso, '<', linha("DESCONTO S5.00%", "1,00 S "), 1},
        Recusa{"DescontoNumeroDepoisDoSubtotal", Preparo::kSubtotalImpresso, 'x', "0000" + linha("D", "1,00 F "), 1},
        Recusa{"CancelaDepoisDoSubtotal", Preparo::kSubtotalImpresso, 'd', "0000" + linha("C", "10,00 F "), 1},
        Recusa{"DescontoSubtotalDepoisDoSubtotal", Preparo::kSubtotalImpresso, '^', linha("D", "1,00   "), 1},
        Recusa{"PodeRegistrarDepoisDoSubtotal", Preparo::kSubtotalImpresso, ']', "", 1},
        Recusa{"DescontoIssBloqueado", Preparo::kBloqueio, '<', linha("DESCONTO S5.00%", "1,00 S "), 1},
        Recusa{"DescontoNumeroIssBloqueado", Preparo::kBloqueio, 'x', "0002" + linha("DESCONTO S5.00%", "1,00 S "), 1},
        Recusa{"DescontoSubtotalComIssBloqueado", Preparo::kBloqueio, '^', linha("DESCONTO", "1,00   "), 1},
        Recusa{"ItemTributadoNoComprovante", Preparo::kComprovante, ';', linha("SUPRIMENTO", "10,00 F "), 1},
        Recusa{"CancelaComprovante", Preparo::kComprovante, ':', "", 1},
        Recusa{"ComprovanteAberto", Preparo::kComprovante, '7', "02", 0},
        Recusa{"SegundaLinhaDoComprovante", Preparo::kComprovanteLinha, ';', linha("SUPRIMENTO", "5,00   "), 19},
        Recusa{"FormaDePagamento21", Preparo::kTotal, 'i', linha("21 OUTRA", "1,00   "), 2},
        Recusa{"FormaDePagamento0", Preparo::kTotal, 'i', linha("00 NENHUMA", "1,00   "), 2},
        Recusa{"FormaDePagamentoComLetra", Preparo::kTotal, 'i', linha("1A DINHEIRO", "1,00   "), 2},
        Recusa{"PagamentoComCodigo", Preparo::kTotal, 'i', linha("01 DINHEIRO", "1,00 F "), 2},
        Recusa{"ItemNoTotal", Preparo::kTotal, ';', kItem, 1},
        Recusa{"TotalNoTotal", Preparo::kTotal, 'O', "", 0},
        Recusa{"TrocoNoTotal", Preparo::kTotal, 'j', "", 0},
        Recusa{"TrocoDiferente", Preparo::kPago, 'j', linha("X", "9,99   "), 2},
        Recusa{"PagamentoDepoisDePago", Preparo::kPago, 'i', linha("01 DINHEIRO", "1,00   "), 0},
        Recusa{"DescricaoEmIntervencao", Preparo::kIntervencao, 'g', "00TEXTO", 17}),
    [](const ::testing::TestParamInfo<Recusa> &i) { return i.param.nome; });

}  // namespace
