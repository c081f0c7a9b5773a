// The Ato COTEPE records the driver builds from the framework's information, byte for byte from a known day.
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "daruma_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;

namespace darumatest {
namespace {

// Type, information 78 (21), the model (20).
std::string inicio(const char *tipo) { return std::string(tipo) + "DR0311BR000000054321 MACH 2              "; }

// Each test starts on a ready MACH 2 with known counters and totals, so records can be compared
// character for character.
class AtoCotepe : public Daruma {
 protected:
  void SetUp() override {
    Daruma::SetUp();
    pronto(kMach2);
    DARUMASIM_ESTADO &e = impressora();
    // CRO 12 shows as "000012" and CRZ 41 as the next reduction "000042". The amounts below
    // reappear as 13-digit values in E17 and E18.
    e.cro = 12;
    e.crz = 41;
    e.coo = 123;
    e.grande_total = 987654;
    e.formas[0].total = 1500;
    e.formas[1].total = 2500;
    e.nao_fiscais[1].total = 5000;
    e.documentos.troco = 300;
    e.comprovantes.sangrias = 700;
    // The record buffer is prepared here, and its size of 1365 is checked before any generation.
    ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
    ASSERT_EQ(registro_.tamanho, 1365);
  }
  void TearDown() override {
    ECFIF_atocotepe_termina(&registro_);
    Daruma::TearDown();
  }
  std::string gera(const char *tipo) {
    // Each call rewrites the file, which is then read back whole.
    EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, tipo, "ATO.TXT", 0), 0) << tipo;
    return conteudo("ATO.TXT");
  }
  ECFIF_ATOCOTEPE registro_{};
};

TEST_F(AtoCotepe, RegistrosLinhaALinha) {
  const std::string cnpj = "12345678000195";
  // Every record ends in '\n'. E17 lists the withdrawal (700) before the supply (5000); E18 lists
  // each payment form, then the change.
  EXPECT_EQ(gera("E05"), inicio("E05") + cnpj + "20110301100000" + "QUINTDOMWS\n");
  EXPECT_EQ(gera("E06"), inicio("E06") + cnpj + "20110302093000" + "1   \n");
  EXPECT_EQ(gera("E07"), inicio("E07") + "01.03.00  " + "20110301\n");
  EXPECT_EQ(gera("E08"), inicio("E08") + cnpj + "DARUMA AUTOMACAO    \n");
  EXPECT_EQ(gera("E10"), inicio("E10") + "000000" + std::string(8, ' ') + "000000000000" + cnpj + "\n");
  EXPECT_EQ(gera("E17"), inicio("E17") + "01000042Sangria        0000000000700\n" +
                             inicio("E17") + "01000042Suprimento     0000000005000\n");
  EXPECT_EQ(gera("E18"), inicio("E18") + "01000042Dinheiro       0000000001500\n" +
                             inicio("E18") + "01000042Cartao         0000000002500\n" +
                             inicio("E18") + "01000042TROCO          0000000000300\n");
}

TEST_F(AtoCotepe, ContadoresDoE11) {
  const std::string linha = gera("E11");
  // The next reduction, the CRO, then the COO.
  EXPECT_EQ(linha.substr(0, 44 + 18), inicio("E11") + "000042" + "000012" + "000123");
  EXPECT_THAT(linha, HasSubstr("000000000000987654" "20261210093000\n"));
  // 137 characters: the 44-character head, 60 counter characters, an 18-digit grand total, a
  // 14-digit date and time, and the newline.
  EXPECT_EQ(linha.size(), 44u + 6 * 10 + 18 + 14 + 1);
}

TEST_F(AtoCotepe, ReducaoNaoNumericaDa1) {
  sim().informacao(20, "012ABCD3459", -1);
  // With this text for index 20, the next-reduction field reads 000001, while the CRO after it
  // stays 000012.
  EXPECT_EQ(gera("E11").substr(44, 12), "000001000012");
}

TEST_F(AtoCotepe, BlocoLidoUmaVezPorArquivo) {
  gera("E05");
  gera("E08");
  const std::string segundo = gera("E10");
  // Three files, yet indices 78 and 90 are each read once, because the data is kept between
  // generations.
  EXPECT_EQ(leituras(78), 1);
  EXPECT_EQ(leituras(90), 1);
  // The file is replaced rather than appended to, so it holds one line of the last type.
  EXPECT_EQ(segundo.rfind("E10", 0), 0u) << "a second call leaves only its own type";
  EXPECT_EQ(std::count(segundo.begin(), segundo.end(), '\n'), 1);
}

TEST_F(AtoCotepe, FormaLivreEncerraASerie) {
  std::string nomes = "Dinheiro       ";
  nomes += "\xFF";
  nomes += std::string(14, ' ');
  nomes += "Cartao         ";
  sim().informacao(126, nomes.c_str(), -1);
  const std::string linhas = gera("E18");
  // The slot that starts with byte 0xFF ends the list, leaving Dinheiro and the change line;
  // Cartao after it is skipped.
  EXPECT_EQ(std::count(linhas.begin(), linhas.end(), '\n'), 2);
  EXPECT_THAT(linhas, HasSubstr("TROCO"));
  EXPECT_THAT(linhas, ::testing::Not(HasSubstr("Cartao")));
}

TEST_F(AtoCotepe, TiposNaoConstruidosEFalhas) {
  for (const char *tipo : {"E03", "E04", "E09", "E99"}) {
    std::ofstream("ATO.TXT") << "velho";
    // An unbuilt type returns 15 and removes the file that was there before.
    EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, tipo, "ATO.TXT", 0), 15) << tipo;
    EXPECT_EQ(::access("ATO.TXT", F_OK), -1) << tipo;
  }
  // A failed read of index 98 also fails E05 and leaves the file empty.
  sim().falha_informacao(98, 1, 0, -1);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E05", "ATO.TXT", 0), 15);
  EXPECT_EQ(conteudo("ATO.TXT"), "");
}

TEST_F(AtoCotepe, BlocoFeitoNaPrimeiraGeracao) {
  ECFIF_ATOCOTEPE vazio{};
  // A zeroed record gets its buffer on the first generation; termina frees it and sets the pointer
  // to null.
  ASSERT_EQ(ECFIF_atocotepe_gera(&vazio, "E08", "ATO.TXT", 0), 0);
  EXPECT_NE(vazio.buffer, nullptr);
  EXPECT_EQ(vazio.tamanho, 1365);
  EXPECT_EQ(ECFIF_atocotepe_termina(&vazio), 0);
  EXPECT_EQ(vazio.buffer, nullptr);
}

}  // namespace
}  // namespace darumatest
