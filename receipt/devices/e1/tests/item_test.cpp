// Items on the simulated E1: the amount and the tax code read back from the line the application sends, as the
// item query answers them; and the caller's text left as it was.
#include "emulacao_teste.h"

namespace {

using namespace emulacao_teste;

// One table case: the line sent with ';', the code ';' must return and, when that code is
// KTRCB_OK, the amount in cents and the code the item query must report.
struct Leitura {
  const char *nome;
  std::string linha;
  int resposta;
  // Read from the amount column with the comma as the decimal mark, e.g. "1.234,56" gives 123456
  // and "7" gives 700.
  uint64_t centavos;
  int codigo;  // the item query's totalizer code
};

// gtest prints a failing parameter through this, so a failure shows the case's name instead of the
// struct's bytes.
void PrintTo(const Leitura &l, std::ostream *os) { *os << l.nome; }

class Leituras : public Emulacao, public ::testing::WithParamInterface<Leitura> {};

TEST_P(Leituras, TheItemBooksWhatItsLineSays) {
  const Leitura &l = GetParam();
  modo();
  ASSERT_EQ(executa('8'), KTRCB_OK);
  // A refused line must book no item, so the query for item "0000" then gets KTRCB_NUMERO_INVALIDO
  // instead of an answer.
  EXPECT_EQ(executa(';', l.linha), l.resposta);
  if (l.resposta != KTRCB_OK) {
    EXPECT_EQ(executa('e', "0000"), KTRCB_NUMERO_INVALIDO);
    return;
  }
  ASSERT_EQ(executa('e', "0000"), KTRCB_OK);
  // The whole query answer is compared, so the amount and the code must both sit where consulta
  // puts them and every other field is zero.
  EXPECT_EQ(resposta(), consulta(0, l.centavos, 0, l.codigo, 0));
}

// Amounts take '.' only in groups of three before the comma, at most two decimals and at most
// eleven digits ("999.999.999,99" passes, "1999999999,99" does not). A rate in the text must match
// a slot of its own kind: here T18 gives code 0, T12 gives 1, T7 gives 2 and S5 gives 10, while
// T17, T5, S18, T0 and a rate with no '%' are refused.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Leituras,
    ::testing::Values(
        Leitura{"Milhares", linha("ABCDARROZ", "1.234,56 F#"), 0, 123456, 14},
        Leitura{"UmaDecimal", linha("ABCDARROZ", "1234,5 F#"), 0, 123450, 14},
        Leitura{"SemDecimais", linha("ABCDARROZ", "7 I#"), 0, 700, 15},
        Leitura{"PontoNaoEDecimal", linha("ABCDARROZ", "12.50 F#"), 2, 0, 0},
        Leitura{"TresDecimais", linha("ABCDARROZ", "1,234 F#"), 2, 0, 0},
        Leitura{"OnzeDigitos", linha("ABCDARROZ", "999.999.999,99 N#"), 0, 99999999999, 16},
        Leitura{"DozeDigitos", linha("ABCDARROZ", "1999999999,99 N#"), 2, 0, 0},
        Leitura{"PontoForaDoLugar", linha("ABCDARROZ", "1.23,45 F#"), 2, 0, 0},
        Leitura{"PontoDepoisDaVirgula", linha("ABCDARROZ", "1,2.3 F#"), 2, 0, 0},
        Leitura{"Icms18", linha("ABCDARROZ T18.00%", "10,00 T#"), 0, 1000, 0},
        Leitura{"Icms12SemDecimais", linha("ABCDARROZ T12%", "10,00 T#"), 0, 1000, 1},
        Leitura{"Icms7", linha("ABCDARROZ T7.0%", "10,00 T#"), 0, 1000, 2},
        Leitura{"Iss5", linha("ABCDSERVICO S5.00%", "10,00 S#"), 0, 1000, 10},
        Leitura{"AliquotaEmNenhumSlot", linha("ABCDARROZ T17.00%", "10,00 T#"), 2, 0, 0},
        Leitura{"AliquotaIssComoIcms", linha("ABCDARROZ T5.00%", "10,00 T#"), 2, 0, 0},
        Leitura{"AliquotaIcmsComoIss", linha("ABCDARROZ S18.00%", "10,00 S#"), 2, 0, 0},
        Leitura{"AliquotaZero", linha("ABCDARROZ T0%", "10,00 T#"), 2, 0, 0},
        Leitura{"AliquotaSemPorcento", linha("ABCDARROZ T18.00", "10,00 T#"), 2, 0, 0}),
    [](const ::testing::TestParamInfo<Leitura> &i) { return i.param.nome; });

TEST_F(Emulacao, ABlockedIssItemTakesNoDiscount) {
  Bytes im = pvtest::imagem_kt7v();
  // Only the byte that blocks ISS changes; the rest stays the fixture's image.
  im[kt7v::kBloqueioIss] = 1;
  // The sum is taken over the changed image, so it must follow the change. It is stored low byte
  // first in kSoma and kSoma + 1.
  const uint16_t s = pvtest::soma_kt7v(im.data());
  im[kt7v::kSoma] = static_cast<uint8_t>(s);
  im[kt7v::kSoma + 1] = static_cast<uint8_t>(s >> 8);
  // The image file is written before modo() and the commands run.
  std::ofstream("Q91Q0008.XXX", std::ios::binary).write(reinterpret_cast<const char *>(im.data()),
                                                        static_cast<std::streamsize>(im.size()));
  modo();
  executa('8');
  ASSERT_EQ(executa(';', linha("ABCDSERVICO S5.00%", "10,00 S#")), KTRCB_OK);
  EXPECT_EQ(executa('<', linha("DESCONTO S5.00%", "1,00 S ")), KTRCB_ESTADO_INVALIDO);
  ASSERT_EQ(executa(';', linha("ABCDARROZ", "10,00 F#")), KTRCB_OK);
  EXPECT_EQ(executa('<', linha("DESCONTO", "1,00 F ")), KTRCB_OK);
}

// The receipt driver passes the text it keeps to send the item again, or a literal: the first columns give
// way to the item number on the paper only.
TEST_F(Emulacao, TheItemLineIsBuiltInACopyOfTheCallersText) {
  modo();
  executa('8');
  char guardado[] = "ABCDARROZ                                         10,00 F#";
  const std::string original = guardado;
  EXPECT_EQ(KTRCB_executa_comando(';', guardado, nullptr, nullptr), KTRCB_OK);
  EXPECT_EQ(std::string(guardado), original);
  // A literal has no storage the call may write to, so this item must also be built from a copy.
  EXPECT_EQ(KTRCB_executa_comando(';', "ABCDFEIJAO                                         5,00 F#", nullptr, nullptr),
            KTRCB_OK);
  const std::string p = papel();
  // On paper the four leading characters "ABCD" give way to the item number, 001 for the first
  // item and 002 for the second.
  EXPECT_NE(p.find("[s=1]   001 ARROZ                                         10,00 F\n"), std::string::npos) << p;
  EXPECT_NE(p.find("[s=1]   002 FEIJAO                                         5,00 F\n"), std::string::npos) << p;
}

}  // namespace
