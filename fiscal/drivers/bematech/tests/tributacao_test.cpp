// The tax-rate entries byte for byte by model group and index, and the vendor lists behind them.
#include <gmock/gmock.h>

#include "simulador.h"

namespace bematest {
namespace {

using ::testing::HasSubstr;

// The 11-byte entry: kind, name padded with zero bytes, rate, NUL.
std::string entrada(uint8_t tipo, const char *nome, const char *taxa) {
  // Eleven zero bytes: the kind goes at byte 0, the name from byte 1 and the rate from byte 5, and
  // byte 10 stays NUL.
  std::string e(11, '\0');
  e[0] = static_cast<char>(tipo);
  for (size_t i = 0; nome[i] != '\0'; ++i) e[1 + i] = nome[i];
  for (size_t i = 0; taxa[i] != '\0'; ++i) e[5 + i] = taxa[i];
  return e;
}

struct CasoTributo {
  const char *modelo;
  int indice;
  int resultado;
  uint8_t tipo;
  const char *nome;
  const char *taxa;
  bool consulta;  // the vendor lists are read
};

std::ostream &operator<<(std::ostream &o, const CasoTributo &c) { return o << c.modelo << "[" << c.indice << "]"; }

class Tributo : public Bematech, public ::testing::WithParamInterface<CasoTributo> {};

TEST_P(Tributo, EntradaPeloGrupoEIndice) {
  const CasoTributo &c = GetParam();
  modelo(c.modelo);
  // Positions 1 and 2 programmed (18.00 ICMS, 05.00 ISS), position 3 empty, position 4 12.00 ICMS.
  impressora().n_aliquotas = 4;
  // The third field marks ISS, so entry 02 is ISS. Entry 03 has rate 0, which means it is empty.
  const BEMASIM_ALIQUOTA tabela[4] = {{"01", 1800, 0, 0}, {"02", 500, 1, 0}, {"03", 0, 0, 0}, {"04", 1200, 0, 0}};
  std::memcpy(impressora().aliquotas, tabela, sizeof tabela);
  char e[11];
  // The buffer is filled with 0x55 so any byte the driver leaves alone shows up.
  std::memset(e, 0x55, sizeof e);
  EXPECT_EQ(ECFIF_le_tributacao(c.indice, e), c.resultado);
  if (c.resultado == 0) {
    EXPECT_EQ(std::string(e, 11), entrada(c.tipo, c.nome, c.taxa));
  }
  // Only indices 0 to 15 read the vendor rate list; the fixed entries from 16 on never do.
  EXPECT_EQ(sim().chamadas("Bematech_FI_RetornoAliquotas"), c.consulta ? 1 : 0);
}

// Empty positions from 2 to 15 come back as kind 99 with no name or rate. Indices 16 to 21 are
// fixed entries whose names depend on the model group, for example FF against F1. Index 22 and -1
// give 19, MP20FI stops after 18 and 46793B4FI refuses 21. On the MP4200, index 3 gives T04 12.00.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Tributo,
    ::testing::Values(
        CasoTributo{"MP4000FI", 0, 0, 0, "01", "18.00", true}, CasoTributo{"MP4000FI", 1, 0, 20, "02", "05.00", true},
        CasoTributo{"MP4000FI", 2, 0, 99, "", "", true}, CasoTributo{"MP4000FI", 15, 0, 99, "", "", true},
        CasoTributo{"MP4000FI", 16, 0, 4, "FF", "00.00", false}, CasoTributo{"MP4000FI", 17, 0, 5, "II", "00.00", false},
        CasoTributo{"MP4000FI", 18, 0, 6, "NN", "00.00", false}, CasoTributo{"MP4000FI", 19, 0, 24, "SF", "00.00", false},
        CasoTributo{"MP4000FI", 20, 0, 25, "SI", "00.00", false}, CasoTributo{"MP4000FI", 21, 0, 26, "SN", "00.00", false},
        CasoTributo{"MP4000FI", 22, 19, 0, "", "", false}, CasoTributo{"MP4000FI", -1, 19, 0, "", "", false},
        CasoTributo{"MP4200FI", 0, 0, 0, "T01", "18.00", true}, CasoTributo{"MP4200FI", 1, 0, 20, "S02", "05.00", true},
        CasoTributo{"MP4200FI", 3, 0, 0, "T04", "12.00", true}, CasoTributo{"MP4200FI", 16, 0, 4, "F1", "00.00", false},
        CasoTributo{"MP4200FI", 19, 0, 24, "FS1", "00.00", false},
        CasoTributo{"MP4200FI", 21, 0, 26, "NS1", "00.00", false}, CasoTributo{"MP4200FI", 22, 19, 0, "", "", false},
        CasoTributo{"MP20FI", 1, 0, 20, "02", "05.00", true}, CasoTributo{"MP20FI", 16, 0, 4, "FF", "00.00", false},
        CasoTributo{"MP20FI", 18, 0, 6, "NN", "00.00", false}, CasoTributo{"MP20FI", 19, 19, 0, "", "", false},
        CasoTributo{"46793B4FI", 21, 19, 0, "", "", false}));

TEST_F(Bematech, TributoComMesmaTaxaIcmsEIssVoltaComoIss) {
  impressora().n_aliquotas = 2;
  // 5.00 appears both under ICMS (01) and ISS (02), and entry 0 is expected to come back as ISS,
  // kind 20.
  const BEMASIM_ALIQUOTA tabela[2] = {{"01", 500, 0, 0}, {"02", 500, 1, 0}};
  std::memcpy(impressora().aliquotas, tabela, sizeof tabela);
  char e[11];
  ASSERT_EQ(ECFIF_le_tributacao(0, e), 0);
  EXPECT_EQ(std::string(e, 11), entrada(20, "01", "05.00"));
}

TEST_F(Bematech, TributoComFalhaDaListaIssFicaComoIcms) {
  ECFLOG_modo = 0x10;
  // The ISS list fails, so the call returns 1. It still fills the entry, as ICMS (kind 0).
  falha("Bematech_FI_VerificaAliquotasIss", 1, -27, 6, 0, 0, 2);
  char e[11];
  std::memset(e, 0x55, sizeof e);
  EXPECT_EQ(ECFIF_le_tributacao(0, e), 1);
  EXPECT_EQ(std::string(e, 11), entrada(0, "01", "18.00"));
  EXPECT_THAT(texto_do_log(), HasSubstr("le_trib(0): r=1."));

  // When the rate list itself fails, the buffer keeps its filler. A null buffer gives 2.
  falha("Bematech_FI_RetornoAliquotas", 1, -27, 6, 0, 0, 2);
  std::memset(e, 0x55, sizeof e);
  EXPECT_EQ(ECFIF_le_tributacao(1, e), 1);
  EXPECT_EQ(e[0], 0x55);
  EXPECT_EQ(ECFIF_le_tributacao(1, nullptr), 2);
}

TEST_F(Bematech, TributoLogaEntradaETaxa) {
  // This mode logs each entry's kind, name and rate, or its result code when it fails.
  ECFLOG_modo = 0x11;
  char e[11];
  ASSERT_EQ(ECFIF_le_tributacao(2, e), 0);
  ASSERT_EQ(ECFIF_le_tributacao(19, e), 0);
  EXPECT_EQ(ECFIF_le_tributacao(30, e), 19);
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("le_trib(2):20 03 05.00%."));
  EXPECT_THAT(log, HasSubstr("le_trib(19):24 SF 00.00%."));
  EXPECT_THAT(log, HasSubstr("le_trib(30): r=19."));
}

}  // namespace
}  // namespace bematest
