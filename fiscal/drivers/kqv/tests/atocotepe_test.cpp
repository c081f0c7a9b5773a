// The KQV driver's Ato COTEPE 17/04 records on the simulated printer, byte for byte.
#include <fstream>
#include <sstream>

#include "kqv_teste.h"

namespace kqvtest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Reads the file in binary and splits it only at "\n", so a "\r" would stay in the line and fail
// the comparison; a file that does not exist gives an empty vector.
std::vector<std::string> linhas_de(const char *arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::vector<std::string> v;
  for (std::string l; std::getline(f, l);) v.push_back(l);
  return v;
}

class AtoCotepe : public Kqv {
 protected:
  // The simulated printer is given known counters and totals before the context is made, because
  // the records below expect them. For example, nao_fiscais[1] at 5000 becomes the "Suprimento"
  // line of E17, and formas[3] at 990 becomes the "Cartao Debito" line of E18.
  void SetUp() override {
    Kqv::SetUp();
    pronto();
    com_estado([](simecf::Estado &e) {
      e.ecf.gnf = 5;
      e.ecf.ccf = 7;
      e.ecf.grg = 3;
      e.ecf.cfd = 2;
      e.ecf.grande_total = 123456;
      e.ecf.nao_fiscais[1].total = 5000;
      e.ecf.formas[3].total = 990;
      e.ecf.documentos.troco = 35;
      return 0;
    });
    ASSERT_EQ(ECFIF_atocotepe_inicia(&contexto_, 1), 0);
    ASSERT_NE(contexto_.buffer, nullptr);
    EXPECT_EQ(contexto_.tamanho, 167);
  }
  // ECFIF_atocotepe_termina must give the buffer back and leave a null pointer, so every test
  // checks this.
  void TearDown() override {
    EXPECT_EQ(ECFIF_atocotepe_termina(&contexto_), 0);
    EXPECT_EQ(contexto_.buffer, nullptr);
    Kqv::TearDown();
  }

  int gera(const char *tipo, const char *arquivo = "COTEPE.TXT") {
    return ECFIF_atocotepe_gera(&contexto_, tipo, arquivo, 0);
  }

  // 20 + 1 + 7 + 13 = 41 characters; with the 3-character record type before them, every record's
  // own data starts at offset 44, which is where the substr calls below look.
  const std::string cabecalho_ = std::string("KQ031200000000012345") + " " + "KQV-300" + std::string(13, ' ');
  ECFIF_ATOCOTEPE contexto_ = {};
};

TEST_F(AtoCotepe, WritesEachRecordByteForByte) {
  const std::string cnpj = "12345678000195";
  struct Caso {
    const char *tipo;
    std::vector<std::string> linhas;   // after the record type and the header
  } casos[] = {
      {"E06", {cnpj + std::string(14, ' ') + "R$  "}},
      {"E07", {"01.00.15  " + std::string(8, ' ')}},
      {"E08", {cnpj + "KQ031200000000012345"}},
      {"E10", {"000002" + std::string(8, ' ') + "000000000000" + cnpj}},
      {"E17", {"01000011Suprimento     0000000005000"}},
      {"E18", {"01000011TROCO          0000000000035", "01000011Cartao         0000000000000",
               "01000011Cheque         0000000000000", "01000011Cartao Debito  0000000000990"}},
  };
  // The file is removed before each case, so it holds only that record's lines.
  for (const Caso &c : casos) {
    std::remove("COTEPE.TXT");
    ASSERT_EQ(gera(c.tipo), 0) << c.tipo;
    std::vector<std::string> esperadas;
    for (const std::string &l : c.linhas) esperadas.push_back(c.tipo + cabecalho_ + l);
    EXPECT_EQ(linhas_de("COTEPE.TXT"), esperadas) << c.tipo;
  }
  // Each record's first line length: for E06, 14 + 14 + 4 = 32 data characters plus the 44 of type
  // and header make 76.
  const size_t tamanhos[] = {76, 62, 78, 84, 80, 80};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(casos[i].linhas[0].size() + 44, tamanhos[i]) << casos[i].tipo;

  // E11: counters, the grand total and the printer's date and time.
  std::remove("COTEPE.TXT");
  // Only the start of E11 is pinned, up to the hour; the total length of 136 is checked apart.
  ASSERT_EQ(gera("E11"), 0);
  const std::vector<std::string> e11 = linhas_de("COTEPE.TXT");
  ASSERT_EQ(e11.size(), 1u);
  EXPECT_EQ(e11[0].size(), 136u);
  EXPECT_THAT(e11[0], StartsWith("E11" + cabecalho_ + "000010" + "000001" + "001233" + "000005" + "000007" +
                                 "000000" + "000000" + "000003" + "000000" + "000002" + "000000000000123456" +
                                 "20261210" + "09"));
  // Records are appended, never truncated.
  ASSERT_EQ(gera("E07"), 0);
  // The file was not removed before this call, so the E07 line follows the E11 line.
  EXPECT_EQ(linhas_de("COTEPE.TXT").size(), 2u);
}

TEST_F(AtoCotepe, LeavesTheOtherRecordsToTheApplication) {
  // Record types this driver does not write, including an empty one, give 15, create no file and
  // send nothing to the printer.
  for (const char *tipo : {"E03", "E04", "E05", "E09", "E12", "X", ""}) EXPECT_EQ(gera(tipo), 15) << tipo;
  EXPECT_NE(access("COTEPE.TXT", F_OK), 0);
  EXPECT_TRUE(enviados().empty());
  ECFIF_ATOCOTEPE vazio = {};
  // A context that ECFIF_atocotepe_inicia never filled has no buffer: generating gives 44, and
  // termina still succeeds.
  EXPECT_EQ(ECFIF_atocotepe_gera(&vazio, "E06", "COTEPE.TXT", 0), 44);
  EXPECT_EQ(ECFIF_atocotepe_termina(&vazio), 0) << "nothing to free";
}

// The next reduction's number wraps from 9999 to 1; the CRZ is read once per context, the E11's own read apart.
TEST_F(AtoCotepe, NumbersTheNextReduction) {
  com_estado([](simecf::Estado &e) { return e.ecf.crz = 9999; });
  ASSERT_EQ(gera("E17"), 0);
  ASSERT_EQ(gera("E11"), 0);
  com_estado([](simecf::Estado &e) { return e.ecf.crz = 12; });
  ASSERT_EQ(gera("E18"), 0);
  const std::vector<std::string> l = linhas_de("COTEPE.TXT");
  // One line from E17, one from E11 and four from E18.
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0].substr(44, 8), "01000001");
  EXPECT_EQ(l[1].substr(44, 6), "009999");
  // The CRZ was changed to 12, yet E18 still numbers reduction 1, because the first read of this
  // context is kept.
  EXPECT_EQ(l[2].substr(44, 8), "01000001") << "the context's CRZ";
}

// A CNPJ of fewer digits is zero-filled on the left.
TEST_F(AtoCotepe, FillsAShortCnpjWithZeros) {
  com_estado([](simecf::Estado &e) { return std::strcpy(e.ecf.leituras.cnpj, "123.456/7"); });
  ASSERT_EQ(gera("E08"), 0);
  // The dot and slash are dropped, and the digits 1234567 are padded to 14.
  EXPECT_EQ(linhas_de("COTEPE.TXT")[0].substr(44, 14), "00000001234567");
}

// A read that fails gives no record; a record that cannot be appended fails; a total that cannot be read gives
// no line.
TEST_F(AtoCotepe, FailsWhatCannotBeReadOrWritten) {
  falha(TipoFalha::erro, "LeTexto", 15016);
  EXPECT_EQ(gera("E06"), 15);
  EXPECT_NE(access("COTEPE.TXT", F_OK), 0);
  // A path whose folder does not exist also fails with 15, for a one-line record and for E18.
  EXPECT_EQ(gera("E07", "PASTA/COTEPE.TXT"), 15);
  EXPECT_EQ(gera("E18", "PASTA/COTEPE.TXT"), 15);
  sim().limpa_registros();
  falha(TipoFalha::erro, "LeMoeda", 15016);
  EXPECT_EQ(gera("E18"), 15) << "the change line";
  EXPECT_NE(access("COTEPE.TXT", F_OK), 0);
  // Unlike the failures above, this one sets quadro to 2, so E18 still succeeds but loses one of
  // its four lines.
  simecf::Falha f;
  f.tipo = TipoFalha::erro;
  f.comando = "LeMoeda";
  f.codigo = 15016;
  f.quadro = 2;
  sim().falha(f);
  ASSERT_EQ(gera("E18"), 0);
  EXPECT_EQ(linhas_de("COTEPE.TXT").size(), 3u) << "the change and two of the three forms";
}

}  // namespace
}  // namespace kqvtest
