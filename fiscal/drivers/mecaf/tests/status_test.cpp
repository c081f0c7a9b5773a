// What the driver reads from the printer's status bytes as the printer's paper, drawer, document station and day
// change: the sensors, the day check and the authentication that needs a document in the station.
#include <string>
#include <vector>

#include "mecaf_teste.h"
#include "pvfpbase.h"

namespace mecaftest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;

class Status : public Mecaf {
 protected:
  // The printer with paper, the drawer closed, the station empty, out of intervention; then the control lines.
  void ajusta(const std::vector<std::string> &linhas) {
    for (const char *l : {"papel 0", "pouco_papel 0", "gaveta 0", "documento 0", "intervencao 0"}) {
      ASSERT_EQ(sim().controle(l), "ok");
    }
    for (const std::string &l : linhas) ASSERT_EQ(sim().controle(l), "ok") << l;
  }
  std::vector<int> sensores() {
    if (ECFIF_le_sensores() != 0 || ECFIF_tam_retorno != 5) return {};
    std::vector<int> v;
    for (int i = 0; i < 5; ++i) v.push_back(static_cast<uint8_t>(ECFIF_retornado[i]));
    return v;
  }
};

// Drawer (1 open), paper out (0x40), the station empty (1), intervention (8), paper near its end (1).
TEST_F(Status, Sensores) {
  struct Caso {
    std::vector<std::string> linhas;
    std::vector<int> bytes;
  } casos[] = {
      {{}, {0, 0, 1, 0, 0}},
      {{"gaveta 1"}, {1, 0, 1, 0, 0}},
      {{"papel 1"}, {0, 0, 1, 0, 1}},
      {{"pouco_papel 1"}, {0, 0, 1, 0, 1}},
      {{"papel 2"}, {0, 0x40, 1, 0, 1}},
      {{"documento 1"}, {0, 0, 0, 0, 0}},
      {{"intervencao 1"}, {0, 0, 1, 8, 0}},
      {{"gaveta 1", "papel 2", "documento 1", "intervencao 1"}, {1, 0x40, 0, 8, 1}},
  };
  for (const Caso &c : casos) {
    ajusta(c.linhas);
    EXPECT_EQ(sensores(), c.bytes) << ::testing::PrintToString(c.linhas);
  }
  // The drawer the driver opens reads open until it is closed again.
  ajusta({});
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(sensores(), std::vector<int>({1, 0, 1, 0, 0}));
  ajusta({});
  EXPECT_EQ(sensores(), std::vector<int>({0, 0, 1, 0, 0}));
}

// Paper out comes first (11); a day opened on an earlier date asks for its reduction (16) until it is done.
TEST_F(Status, VerificaPapelEDia) {
  EXPECT_EQ(ECFIF_verifica(), 0);
  ASSERT_EQ(ECFIF_leitura_x(), 0);  // the day opens with it
  EXPECT_EQ(ECFIF_verifica(), 0);
  relogio_->avanca(24 * 3600);
  sim().ocioso();  // the printer sees the clock moved
  EXPECT_EQ(ECFIF_verifica(), 16);
  ajusta({"papel 2"});
  EXPECT_EQ(ECFIF_verifica(), 11);
  ajusta({"papel 1"});
  EXPECT_EQ(ECFIF_verifica(), 16);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(ECFIF_verifica(), 0);
}

// A document in the station is what the application looks for before an authentication; without one the printer
// refuses it and the driver returns the refusal; when the printing fails with one, the driver gives it back.
TEST_F(Status, AutenticacaoPeloDocumentoNaEstacao) {
  const std::string texto = "     AUTENTICADO" + std::string(29, ' ');
  EXPECT_EQ(ECFIF_tem_doc_autent(), 0);
  EXPECT_EQ(ECFIF_autenticacao("]!AUTENTICADO"), 2);
  EXPECT_THAT(sim().diario(), ElementsAre("32()=+", "01(0)=-5", "32()=+"));

  ajusta({"documento 1"});
  EXPECT_EQ(ECFIF_tem_doc_autent(), 0x40);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_autenticacao("]!AUTENTICADO"), 0);
  EXPECT_THAT(sim().diario(), ElementsAre("01(0)=+", "03(" + texto + ")=+"));
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.documentos.autenticacoes; }), 1);

  falha(TipoFalha::erro, "03", 12);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_autenticacao("]!AUTENTICADO"), 0);  // what the document's release answered
  EXPECT_THAT(sim().diario(), ElementsAre("01(0)=+", "03(" + texto + ")=-12", "32()=+", "04()=+"));
  EXPECT_EQ(ECFIF_tem_doc_autent(), 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.documentos.liberacoes; }), 1);
}

}  // namespace
}  // namespace mecaftest
