// Reading the blocks of an operation file: filters, stopping, empty and damaged blocks, and readers on two
// threads at once.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jornal_teste.h"
#include "pvthread.h"

namespace {

using jornal_teste::Bloco;
using jornal_teste::bloco;
using jornal_teste::blocos_de;

// Six blocks in the order a receipt writes them: the marker, a line, a cut count of 1 in two
// little-endian bytes, an empty line, an expanded line and a SAT file path whose data length of 6
// counts its zero. The empty type-7 block is what separates the two readers.
const std::string kOperacao = bloco(0, "#IniciouOP#|v1_0|") + bloco(7, "LINHA UM") + bloco(13, std::string("\x01\x00", 2)) +
                              bloco(7, "") + bloco(8, "TITULO") + bloco(15, std::string("a.xml\0", 6));

// Keeps each block's data as a string of the length the reader gave. With parar_em left at -1, no
// block index matches, so the reading is never stopped.
struct Coleta {
  std::vector<std::string> dados;
  int parar_em = -1;  // answer 1 at this block (counted from 0)
};

// After the push, the size minus one is this block's index from 0. For example, with parar_em 0
// the marker gives 1 - 1 == 0 and the answer 1 ends the reading.
int coleta(const void *d, int n, void *u) {
  auto *c = static_cast<Coleta *>(u);
  c->dados.emplace_back(static_cast<const char *>(d), n);
  return static_cast<int>(c->dados.size()) - 1 == c->parar_em ? 1 : 0;
}

// Lets only normal (7) and expanded (8) printed lines through.
int so_linhas(int tipo, void *) { return tipo == 7 || tipo == 8; }

TEST(JornalLeitura, EveryBlockInOrderWithTheTypedReader) {
  // The typed reader passes blocks without data too, so the empty line {7, ""} appears here in its
  // place.
  EXPECT_EQ(blocos_de(kOperacao),
            (std::vector<Bloco>{{0, "#IniciouOP#|v1_0|"}, {7, "LINHA UM"}, {13, std::string("\x01\x00", 2)},
                                {7, ""}, {8, "TITULO"}, {15, std::string("a.xml\0", 6)}}));
}

// Types 0, 13 and 15 fail the filter, and the empty type-7 block is skipped for having no data.
// That leaves two blocks.
TEST(JornalLeitura, ThePlainReaderSkipsEmptyBlocksAndHonoursTheFilter) {
  Coleta c;
  EXPECT_EQ(ZFDET_extraiu_decodificado(kOperacao.data(), static_cast<int>(kOperacao.size()), so_linhas, coleta, &c), 0);
  EXPECT_EQ(c.dados, (std::vector<std::string>{"LINHA UM", "TITULO"}));
}

// Without a filter the marker comes first, and the answer 1 at index 0 stops the reading before
// the line.
TEST(JornalLeitura, ACallbackAnsweringNonZeroStopsTheReading) {
  Coleta c;
  c.parar_em = 0;
  ZFDET_extraiu_decodificado(kOperacao.data(), static_cast<int>(kOperacao.size()), nullptr, coleta, &c);
  EXPECT_EQ(c.dados, (std::vector<std::string>{"#IniciouOP#|v1_0|"}));
}

// Reading d[n] is one past the data and stays in bounds only because the reader puts a zero byte
// after the data, outside the length.
TEST(JornalLeitura, DataIsHandedWithAZeroAfterIt) {
  const std::string b = bloco(3, "abc");
  ZFDET_extraiu_decodificado(
      b.data(), static_cast<int>(b.size()), nullptr,
      [](const void *d, int n, void *) {
        EXPECT_EQ(static_cast<const char *>(d)[n], '\0');
        return 0;
      },
      nullptr);
}

// nome becomes the test's suffix, so each case needs a distinct one.
struct Danificado {
  const char *nome;
  std::string bytes;
  std::vector<Bloco> esperado;
};

class JornalDanificado : public ::testing::TestWithParam<Danificado> {};

TEST_P(JornalDanificado, ReadsWhatCanBeRead) { EXPECT_EQ(blocos_de(GetParam().bytes), GetParam().esperado); }

// TotalMaiorQueOsDados traced: bytes 0A 00 give total 10, 07 the type, 01 00 a data length of 1,
// 00 00 no extra, so the data is "A" and the next block starts at offset 10, after "ABC". In
// Truncado the 8 bytes keep the header and one data byte, so the second block is dropped. In
// TotalAbaixoDe2 a total of 1 ends the reading, and the valid block after it is never read.
INSTANTIATE_TEST_SUITE_P(
    Casos, JornalDanificado,
    ::testing::Values(
        Danificado{"Truncado", bloco(7, "UM") + bloco(7, "DOIS").substr(0, 8), {{7, "UM"}}},
        Danificado{"TotalAbaixoDe2", bloco(7, "UM") + std::string("\x01\x00\x07", 3) + bloco(7, "X"), {{7, "UM"}}},
        // The next block starts the total length further on, whatever the data length says.
        Danificado{"TotalMaiorQueOsDados", std::string("\x0A\x00\x07\x01\x00\x00\x00" "ABC", 10) + bloco(8, "B"),
                   {{7, "A"}, {8, "B"}}},
        // An extra part is skipped before the data.
        Danificado{"ParteExtra", std::string("\x0B\x00\x03\x02\x00\x02\x00" "xxOK", 11), {{3, "OK"}}},
        Danificado{"DadosAlemDoFim", std::string("\x07\x00\x07\x09\x00\x00\x00", 7), {}},
        Danificado{"Vazio", std::string(), {}}),
    [](const ::testing::TestParamInfo<Danificado> &i) { return i.param.nome; });

// Two threads reading different operations at once each get their own blocks.
struct Leitor {
  std::string bytes;
  std::vector<Bloco> esperado;
  // Counts readings whose blocks differed from esperado.
  int falhas = 0;
};

// Each thread reads its own operation 200 times.
void le_muitas_vezes(ZTHREAD *, void *dados, void *) {
  auto *l = static_cast<Leitor *>(dados);
  for (int i = 0; i < 200; ++i) {
    if (blocos_de(l->bytes) != l->esperado) ++l->falhas;
  }
}

TEST(JornalLeitura, TwoThreadsReadAtOnce) {
  // Data of 300 and 500 bytes with different types, so blocks crossing between the two readers
  // would not compare equal.
  Leitor a{bloco(7, std::string(300, 'a')) + bloco(7, "fim a"), {{7, std::string(300, 'a')}, {7, "fim a"}}};
  Leitor b{bloco(8, "b") + bloco(1, std::string(500, 'b')), {{8, "b"}, {1, std::string(500, 'b')}}};
  ZTHREAD *ta = ZTHREAD_cria();
  ZTHREAD *tb = ZTHREAD_cria();
  ASSERT_EQ(ZTHREAD_dispara(ta, le_muitas_vezes, &a, nullptr, 0), ZTHREAD_OK);
  ASSERT_EQ(ZTHREAD_dispara(tb, le_muitas_vezes, &b, nullptr, 0), ZTHREAD_OK);
  EXPECT_EQ(ZTHREAD_espera_terminar(ta), ZTHREAD_OK);
  EXPECT_EQ(ZTHREAD_espera_terminar(tb), ZTHREAD_OK);
  ZTHREAD_destroi(ta);
  ZTHREAD_destroi(tb);
  // The counters are read only after both waits have returned.
  EXPECT_EQ(a.falhas, 0);
  EXPECT_EQ(b.falhas, 0);
  // The reading needs no scratch file.
  EXPECT_EQ(access("ZFDET.tmp", F_OK), -1);
}

}  // namespace
