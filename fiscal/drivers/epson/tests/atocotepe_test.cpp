// The Ato COTEPE records the driver builds from the printer's answers: the GT coding alphabet per family, the next
// reduction, the CNPJ, the series of E17 and E18, the types it does not build and the file it leaves.
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "epson_teste.h"
#include "pvfpbase.h"

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace epsontest {
namespace {

// Each test calls prepara, which opens the record for the simulated model; TearDown closes the
// record before the base fixture's own teardown.
class AtoCotepe : public Epson {
 protected:
  void prepara(const char *modelo) {
    pronto(modelo);
    ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  }
  void TearDown() override {
    ECFIF_atocotepe_termina(&registro_);
    Epson::TearDown();
  }
  // Writes one record type to ATO.TXT and returns the file's text; a failure message names the
  // type.
  std::string gera(const char *tipo) {
    EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, tipo, "ATO.TXT", 0), 0) << tipo;
    return conteudo("ATO.TXT");
  }
  ECFIF_ATOCOTEPE registro_{};
};

struct CasoAlfabeto {
  const char *nome;
  const char *modelo;
  const char *fim;   // the end of the E05 line: date, time and the GT coding alphabet
};

class AlfabetoDoGt : public AtoCotepe, public ::testing::WithParamInterface<CasoAlfabeto> {};

TEST_P(AlfabetoDoGt, PorFamilia) {
  const CasoAlfabeto &c = GetParam();
  prepara(c.modelo);
  const std::string linha = gera("E05");
  EXPECT_THAT(linha, StartsWith("E05"));
  EXPECT_THAT(linha, EndsWith(c.fim));
  // 3 for the type, 20 + 1 + 20 of header fields, 14 CNPJ digits, 8 date, 6 time, a 10-letter
  // alphabet and the newline: 83 characters.
  EXPECT_EQ(linha.size(), 3u + 20 + 1 + 20 + 14 + 8 + 6 + 10 + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modelos, AlfabetoDoGt,
    ::testing::Values(CasoAlfabeto{"Fbiii", kFbiii, "20091021" "090807" "QUINTDOMWS\n"},
                      CasoAlfabeto{"Fbii", kPrimeira, "20091021" "090807" "BRAZILTECH\n"}),
    [](const ::testing::TestParamInfo<CasoAlfabeto> &info) { return std::string(info.param.nome); });

TEST_F(AtoCotepe, CnpjSoDigitos) {
  prepara(kPrimeira);
  EXPECT_THAT(gera("E05"), HasSubstr("12345678000195" "20091021"));
}

TEST_F(AtoCotepe, ProximaReducaoDepoisDeSeisNoves) {
  impressora().crz = 999999;
  prepara(kPrimeira);
  const std::string linha = gera("E11");
  EXPECT_THAT(linha, StartsWith("E11"));
  // Offset 44 (3 + 20 + 1 + 20) holds the next reduction number, which after 999999 becomes
  // 000001.
  EXPECT_EQ(linha.substr(3 + 20 + 1 + 20, 6), "000001");
}

TEST_F(AtoCotepe, SeriesTerminamNoTroco) {
  prepara(kPrimeira);
  const std::string linhas = gera("E18");
  ASSERT_GE(std::count(linhas.begin(), linhas.end(), '\n'), 2);
  // Searching from size − 2 skips the final newline, so ultima is the newline before the last
  // line.
  const size_t ultima = linhas.rfind('\n', linhas.size() - 2);
  EXPECT_THAT(linhas.substr(ultima + 1), HasSubstr("TROCO"));
  const std::string segundo = gera("E17");
  EXPECT_THAT(segundo, StartsWith("E17")) << "a second call leaves only its own type";
  EXPECT_THAT(segundo, ::testing::Not(HasSubstr("E18")));
}

TEST_F(AtoCotepe, TiposNaoConstruidos) {
  prepara(kPrimeira);
  for (const char *tipo : {"E03", "E04", "E09"}) {
    std::ofstream("ATO.TXT") << "velho";
    // Each unbuilt type returns 15, and a file already present under the name is removed.
    EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, tipo, "ATO.TXT", 0), 15) << tipo;
    EXPECT_EQ(::access("ATO.TXT", F_OK), -1) << tipo;
  }
}

TEST_F(AtoCotepe, RelogioQueFalhaNaoEscreveOE11) {
  prepara(kScu);
  // The record's tamanho after opening on the SCU model must be 548 before the clock failure is
  // set up.
  ASSERT_EQ(registro_.tamanho, 548);
  falha("EPSON_SCU_Obter_Dados", 3, 1, "0609");
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E11", "ATO.TXT", 0), 15);
  EXPECT_EQ(conteudo("ATO.TXT"), "");
}

}  // namespace
}  // namespace epsontest
