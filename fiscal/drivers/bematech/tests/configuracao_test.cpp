// The configuration record and the manufacture record byte for byte by model group, their retries, defaults
// and replay.
#include <gmock/gmock.h>

#include "simulador.h"

namespace bematest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Keeps raw bytes as a string, so gtest compares and prints binary records, NULs included.
std::string bytes(const uint8_t *b, size_t n) { return std::string(reinterpret_cast<const char *>(b), n); }

// 20 characters padded with blanks and a NUL, as the record keeps brand and model.
std::string campo20(const char *texto) {
  // resize also cuts text longer than 20 characters.
  std::string s(texto);
  s.resize(20, ' ');
  return s + '\0';
}

// One model group with the answers the driver must build from the simulator: the firmware bytes,
// the 2-byte word, the manufacture bytes, and the brand and model names.
struct CasoGrupo {
  const char *modelo;
  uint8_t versao[24];       // answer of ECFIF_versao
  uint8_t palavra[2];       // bytes 0 and 1 on this little-endian machine
  uint8_t fabricacao[18];
  const char *marca;
  const char *nome_modelo;
};

std::ostream &operator<<(std::ostream &o, const CasoGrupo &c) { return o << c.modelo; }

// Each instance selects its group's model, then gives the simulated printer a serial number, a
// register number and a movement date for the records to carry.
class Grupo : public Bematech, public ::testing::WithParamInterface<CasoGrupo> {
 protected:
  void SetUp() override {
    Bematech::SetUp();
    modelo(GetParam().modelo);
    std::strcpy(impressora().numero_serie, "BE091234567890123456");
    // MP-4200 models answer three digits.
    std::strcpy(impressora().numero_caixa, std::strncmp(GetParam().modelo, "MP4200", 6) == 0 ? "012" : "0012");
    std::strcpy(impressora().data_movimento, "101226");
  }
};

// The read returns its 18 bytes through the shared ECFIF_retornado and ECFIF_tam_retorno.
TEST_P(Grupo, FabricacaoByteAByte) {
  const CasoGrupo &c = GetParam();
  ASSERT_EQ(ECFIF_le_fabricacao(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 18);
  EXPECT_EQ(bytes(reinterpret_cast<uint8_t *>(ECFIF_retornado), 18), bytes(c.fabricacao, 18));
}

// The buffer starts as 0xEE, so any byte the read leaves unwritten breaks the compare; ECFLOG_modo
// 0x10 lets the summary log line be checked.
TEST_P(Grupo, ConfiguracaoByteAByte) {
  const CasoGrupo &c = GetParam();
  ECFLOG_modo = 0x10;
  uint8_t cfg[ECFIF_TAM_CFG];
  std::memset(cfg, 0xEE, sizeof cfg);
  ASSERT_EQ(ECFIF_le_configuracao(cfg), 0);
  // The 100 bytes are 2 + 24 + 18 + 9 + 21 + 21 + 5. In the 9-byte part, the terminal 0x0012
  // matches register 12, the date bytes match "101226" and the COO matches COO=001233 in the log
  // line.
  std::string esperado = bytes(c.palavra, 2) + bytes(c.versao, 24) + bytes(c.fabricacao, 18);
  esperado += std::string("\x00\x12\x02\x10\x12\x26\x00\x12\x33", 9);  // terminal, state, date, COO
  esperado += campo20(c.marca) + campo20(c.nome_modelo) + std::string(5, '\0');
  ASSERT_EQ(esperado.size(), 100u);
  EXPECT_EQ(bytes(cfg, 100), esperado);
  // The log shows "v03" when the first firmware byte is 3 and "v01" otherwise. It shows the
  // register as 0012 in every group, including MP-4200, where the printer answered "012".
  EXPECT_THAT(texto_do_log(), HasSubstr("le_configuracao():v" + std::string(c.versao[0] == 3 ? "03 " : "01 ") +
                                        campo20(c.marca).substr(0, 20) + " " + campo20(c.nome_modelo).substr(0, 20) +
                                        " 0012 101226 COO=001233 e2."));
}

// The MP4200FIII and MP4000FI groups share the firmware bytes and the word; they differ only in
// the model name and in manufacture bytes 12, 13, 16 and 17.
INSTANTIATE_TEST_SUITE_P(
    Modelos, Grupo,
    ::testing::Values(
        CasoGrupo{"MP20FI",
                  {0x03, 0x10, 0x51, 48, 6, 1, 45, 2, 2, 0, 1, 0, 0, 4, 1, 50, 50, 1, 1, 47, 12, 4, 0, 0},
                  {0x10, 0x03},
                  {0x45, 0x67, 0x89, 0x01, 0x00, 0x01, 0x00, 0x10, 0x00, 0x09, 0x00, 0x10, 0x22, 0x70, 0, 0, 0x22, 0x80},
                  "BEMATECH",
                  "MP-20 FI"},
        CasoGrupo{"MP4200FIII",
                  {0x01, 0x00, 0x51, 48, 5, 1, 45, 2, 0, 0, 1, 0, 0, 4, 1, 30, 20, 1, 0, 0, 12, 4, 0, 0},
                  {0x00, 0x01},
                  {0x90, 0x12, 0x34, 0x56, 0x00, 0x01, 0x00, 0x10, 0x00, 0x09, 0x00, 0x10, 0x36, 0x40, 0, 0, 0x36, 0x50},
                  "BEMATECH",
                  "MP-4200 TH FI II"},
        CasoGrupo{"MP4000FI",
                  {0x01, 0x00, 0x51, 48, 5, 1, 45, 2, 0, 0, 1, 0, 0, 4, 1, 30, 20, 1, 0, 0, 12, 4, 0, 0},
                  {0x00, 0x01},
                  {0x90, 0x12, 0x34, 0x56, 0x00, 0x01, 0x00, 0x10, 0x00, 0x09, 0x00, 0x10, 0x20, 0x36, 0, 0, 0x20, 0x46},
                  "BEMATECH",
                  "MP-4000 TH FI"}));

// restantes and total are manufacture bytes 12-13 and 16-17 for the reduction count crz.
struct CasoFabricacao {
  const char *modelo;
  int crz;
  uint8_t restantes[2];
  uint8_t total[2];
};

class Reducoes : public Bematech, public ::testing::WithParamInterface<CasoFabricacao> {};

// restantes is total minus crz, written as BCD: for MP20FI, 2280 minus 123 gives 2157, and for
// MP4000FI, 2046 minus 46 gives 2000.
TEST_P(Reducoes, RestantesETotalPeloGrupo) {
  const CasoFabricacao &c = GetParam();
  modelo(c.modelo);
  impressora().crz = c.crz;
  ASSERT_EQ(ECFIF_le_fabricacao(), 0);
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[12]), c.restantes[0]);
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[13]), c.restantes[1]);
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[16]), c.total[0]);
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[17]), c.total[1]);
}

INSTANTIATE_TEST_SUITE_P(Tabela, Reducoes,
                         ::testing::Values(CasoFabricacao{"MP20FI", 123, {0x21, 0x57}, {0x22, 0x80}},
                                           CasoFabricacao{"MP4200FI", 0, {0x36, 0x50}, {0x36, 0x50}},
                                           CasoFabricacao{"MP4000FI", 46, {0x20, 0x00}, {0x20, 0x46}},
                                           // More reductions than the memory holds leave none, not a wrapped count.
                                           CasoFabricacao{"MP40FI", 2300, {0x00, 0x00}, {0x22, 0x80}}));

// After the failed read, ECFIF_retornado and ECFIF_tam_retorno keep their old contents. The first
// ECFIF_repete runs the read again and fills 18 bytes; the second finds nothing pending and sends
// no vendor call.
TEST_F(Bematech, FabricacaoQueFalhaNaoTocaORetornoEFicaParaORepete) {
  falha("Bematech_FI_NumeroSerieMFD", 1, -27, 6, 0, 0, 2);
  std::memset(ECFIF_retornado, 0x55, 18);
  ECFIF_tam_retorno = 7;
  EXPECT_EQ(ECFIF_le_fabricacao(), 1);
  EXPECT_EQ(ECFIF_retornado[0], 0x55);
  EXPECT_EQ(ECFIF_tam_retorno, 7);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_NumeroSerieMFD(&)=1"));
  EXPECT_EQ(ECFIF_tam_retorno, 18);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_STREQ(sim().diario(), "");
}

// The register read fails on all three tries, so the call returns 1 and stops there, and the
// movement date is never asked for.
TEST_F(Bematech, ConfiguracaoRepeteTresVezesERetornaAUltimaFalha) {
  ECFLOG_modo = 0x30;
  falha("Bematech_FI_NumeroCaixa", 3, -27, 6, 0, 0, 2);
  uint8_t cfg[ECFIF_TAM_CFG];
  EXPECT_EQ(ECFIF_le_configuracao(cfg), 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_NumeroCaixa"), 3);
  EXPECT_EQ(sim().chamadas("Bematech_FI_DataMovimento"), 0);
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("executa_retentando[3/3]=1."));
  // The bytes read before the failure stay.
  EXPECT_EQ(cfg[2], 0x01);
  // A null buffer returns 2.
  EXPECT_EQ(ECFIF_le_configuracao(nullptr), 2);
}

TEST_F(Bematech, ConfiguracaoSemMovimentoNoDia) {
  uint8_t cfg[ECFIF_TAM_CFG];
  ASSERT_EQ(ECFIF_le_configuracao(cfg), 0);
  // Day not opened: state 1, movement date zero.
  EXPECT_EQ(bytes(cfg + 46, 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(bytes(cfg + 44, 2), std::string("\x00\x01", 2));
}

// The first call fails on the firmware read and leaves defaults in ECFIF_cfg, zero except bytes 5,
// 7 and 8. The second call reads the printer. The third makes no vendor call and writes no log
// line.
TEST_F(Bematech, PegaConfiguracaoUmaVezPorProcessoComPadroesNaFalha) {
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  falha("Bematech_FI_VersaoFirmwareMFD", 3, -27, 6, 0, 0, 2);
  EXPECT_EQ(ECFIF_pega_configuracao(), 1);
  uint8_t padrao[ECFIF_TAM_CFG] = {};
  padrao[5] = 48;
  padrao[7] = 1;
  padrao[8] = '-';
  EXPECT_EQ(bytes(ECFIF_cfg, 100), bytes(padrao, 100));

  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFIF_cfg[2], 0x01);
  ECFLOG_modo = 0xFF;
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_STREQ(sim().diario(), "");
  EXPECT_THAT(texto_do_log(), Not(HasSubstr("pega_configuracao")));
  // Leaves the shared ECFIF_cfg zeroed, as the test set it at its start.
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
}

}  // namespace
}  // namespace bematest
