// The driver frame on the simulated printer: opening, model detection, the COO-of-day file.
#include <fstream>
#include <sstream>

#include "simulador.h"

namespace bematest {
namespace {

std::string conteudo(const char *arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST_F(Bematech, AbreNoSimuladorDetectaOModeloEGravaOCooDoDia) {
  EXPECT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(ECFBEMAT2_colunas_ecf, 48);
  EXPECT_EQ(conteudo("BMTCOOIN.TXT"), "1234");
  EXPECT_NE(diario().find("Bematech_FI_ModeloImpressora(&)=1"), std::string::npos);
}

}  // namespace
}  // namespace bematest
