// Start-up options, the version answer, the day check and the summer-time switches.
#include <gmock/gmock.h>

#include "pvtest_aplicacao.h"
#include "simulador.h"

namespace bematest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// passa_argumentos gives one result per argument, and only OUTRO=1 is expected to come back 0. So
// a lower-case prefix, an ECFBEMATECH_ name with no value and the common ECF_VELOC are all
// accepted.
TEST_F(Bematech, ArgumentosDoPrefixoSaoTomadosOsOutrosVaoAoComum) {
  pvtest::Aplicacao app;
  EXPECT_THAT(app.passa_argumentos({"ecfbematech_papel=1", "ECFBEMATECH_NADA_DISSO", "ECF_VELOC=9600",
                                    "OUTRO=1", "ECFBEMATECH_MAXIMO_DE_ITENS=300", "ECFBEMATECH_MULTIPLIC=3"}),
              ElementsAre(1, 1, 1, 0, 1, 1));
  EXPECT_EQ(ECFIF_maximo_de_itens(), 300);
  // The multiplication option is not kept as given: MULTIPLIC=3 reads back as mode 2 here, and
  // MULTIPLIC=4 reads back as mode 0 below.
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 2);
  app.passa_argumentos({"ECFBEMATECH_MAXIMO_DE_ITENS=1000", "ECFBEMATECH_MULTIPLIC=4"});
  // An item limit above the allowed range is capped rather than refused, so 1000 becomes 999.
  EXPECT_EQ(ECFIF_maximo_de_itens(), 999);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 0);
}

// One row per model. It holds the firmware text placed in the simulated printer, the vendor call
// expected in the journal, the number ECFIF_versao_firmware must hold and all 24 answer bytes. For
// six-digit firmware the expected number takes the first and last digit pairs, so 010305 gives
// 0x0105.
struct CasoVersao {
  const char *modelo;
  const char *firmware;
  const char *funcao;
  int32_t versao;
  uint8_t esperado[24];
};

// Names each instance model:firmware in gtest output.
std::ostream &operator<<(std::ostream &o, const CasoVersao &c) { return o << c.modelo << ":" << c.firmware; }

class Versao : public Bematech, public ::testing::WithParamInterface<CasoVersao> {};

TEST_P(Versao, RespostaDe24BytesPeloModelo) {
  const CasoVersao &c = GetParam();
  sim().modelo(c.modelo);
  std::strcpy(impressora().firmware, c.firmware);
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFIF_versao_firmware, c.versao);
  EXPECT_EQ(ECFIF_tam_retorno, 24);
  EXPECT_EQ(std::string(ECFIF_retornado, 24), std::string(reinterpret_cast<const char *>(c.esperado), 24));
  // The journal must show the model's own firmware call, given an out-pointer and answering 1.
  EXPECT_THAT(diario(), HasSubstr(std::string(c.funcao) + "(&)=1"));
  // A second call answers at once: no vendor call, the answer buffer untouched.
  sim().limpa_diario();
  // Filling the buffer with 0x55 makes any rewrite by the second call visible.
  std::memset(ECFIF_retornado, 0x55, 24);
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_STREQ(sim().diario(), "");
  EXPECT_EQ(ECFIF_retornado[0], 0x55);
}

INSTANTIATE_TEST_SUITE_P(
    Modelos, Versao,
    ::testing::Values(
        CasoVersao{"MP20FI", "0310", "Bematech_FI_VersaoFirmware", 0x0310,
                   {0x03, 0x10, 0x51, 48, 6, 1, 45, 2, 2, 0, 1, 0, 0, 4, 1, 50, 50, 1, 1, 47, 12, 4, 0, 0}},
        CasoVersao{"MP4000FI", "010200", "Bematech_FI_VersaoFirmwareMFD", 0x0100,
                   {0x01, 0x00, 0x51, 48, 5, 1, 45, 2, 0, 0, 1, 0, 0, 4, 1, 30, 20, 1, 0, 0, 12, 4, 0, 0}},
        CasoVersao{"MP6000FI", "010305", "Bematech_FI_VersaoFirmwareMFD", 0x0105,
                   {0x01, 0x05, 0x51, 48, 5, 1, 45, 2, 3, 0, 1, 0, 0, 4, 1, 30, 20, 1, 1, 47, 12, 4, 1, 0}},
        CasoVersao{"MP4200FI", "010101", "Bematech_FI_VersaoFirmwareCV0909", 0x0101,
                   {0x01, 0x01, 0x51, 48, 5, 1, 45, 2, 0, 0, 1, 0, 0, 4, 1, 30, 20, 1, 0, 0, 12, 4, 0, 0}}));

// The MFD firmware call is made to fail once. ECFIF_apenas_versao then answers 2 and leaves both
// the buffer and the stored version untouched. ECFIF_repete replays the read, which now succeeds
// and stores 0x0100.
TEST_F(Bematech, VersaoQueFalhaGuardaORepeteEDeixaABufferIntacta) {
  std::memset(ECFIF_retornado, 0x55, 24);
  falha("Bematech_FI_VersaoFirmwareMFD", 1, -27, 6, 0, 0, 1);
  EXPECT_EQ(ECFIF_apenas_versao(), 2);
  EXPECT_EQ(ECFIF_retornado[0], 0x55);
  EXPECT_EQ(ECFIF_versao_firmware, 0);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(ECFIF_versao_firmware, 0x0100);
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF 1.1.6");
}

// One row of the day check: whether a Z is already done, the movement date text, whether a Z is
// pending, the expected answer and whether VerificaZPendente must be called.
struct CasoVerifica {
  const char *modelo;
  int z_feita;
  const char *movimento;
  int z_pendente;
  int esperado;
  bool pergunta_pendente;
};

std::ostream &operator<<(std::ostream &o, const CasoVerifica &c) {
  return o << c.modelo << ":z" << c.z_feita << ":" << c.movimento << ":p" << c.z_pendente;
}

class Verifica : public Bematech, public ::testing::WithParamInterface<CasoVerifica> {};

TEST_P(Verifica, DiaUtilReducaoPendenteOuFeita) {
  const CasoVerifica &c = GetParam();
  sim().modelo(c.modelo);
  impressora().z_feita = c.z_feita;
  std::strcpy(impressora().data_movimento, c.movimento);
  impressora().z_pendente = c.z_pendente;
  EXPECT_EQ(ECFIF_verifica(), c.esperado);
  EXPECT_EQ(sim().chamadas("Bematech_FI_VerificaZPendente"), c.pergunta_pendente ? 1 : 0);
}

// On MP4000FI a Z already done answers 18. A zero date or 101226 answers 0 without asking about a
// pending Z. The date 091226 asks once and answers 16 if a Z is pending, else 0. MP20FI never asks
// and answers 16 for that date.
INSTANTIATE_TEST_SUITE_P(Tabela, Verifica,
                         ::testing::Values(CasoVerifica{"MP4000FI", 1, "101226", 0, 18, false},
                                           CasoVerifica{"MP4000FI", 0, "000000", 1, 0, false},
                                           CasoVerifica{"MP4000FI", 0, "101226", 1, 0, false},
                                           CasoVerifica{"MP4000FI", 0, "091226", 1, 16, true},
                                           CasoVerifica{"MP4000FI", 0, "091226", 0, 0, true},
                                           CasoVerifica{"MP20FI", 0, "091226", 0, 16, false}));

// DataMovimento fails three times, so verifica makes three calls before answering 2. Log mode 0x20
// records the retry counter line.
TEST_F(Bematech, VerificaRetentaTresVezesSemPausa) {
  ECFLOG_modo = 0x20;
  falha("Bematech_FI_DataMovimento", 3, -27, 6, 0, 0, 1);
  std::strcpy(impressora().data_movimento, "101226");
  EXPECT_EQ(ECFIF_verifica(), 2);
  EXPECT_EQ(sim().chamadas("Bematech_FI_DataMovimento"), 3);
  EXPECT_THAT(texto_do_log(), HasSubstr("executa_retentando[2/3]=2."));
}

TEST_F(Bematech, HorarioDeVeraoSoTrocaQuandoPreciso) {
  // Entering twice makes only one vendor call, because the second entry finds summer time already
  // set on the printer.
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_ProgramaHorarioVerao"), 1);
  EXPECT_EQ(impressora().horario_verao, 1);
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_EQ(impressora().horario_verao, 0);
  // After the protocol ends and the model changes, entering again must use the CV0909 call with
  // argument 1, not the plain one.
  ECFIF_fim_protocolo();
  sim().modelo("MP4200FI");
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_ProgramaHorarioVeraoCV0909(1)=1"));
  EXPECT_THAT(diario(), Not(HasSubstr("Bematech_FI_ProgramaHorarioVerao()")));
}

// These entries answer fixed codes. With log mode 0x20 each call is still logged, and null
// pointers are written as (null).
TEST_F(Bematech, EntradasFixas) {
  ECFLOG_modo = 0x20;
  EXPECT_EQ(ECFIF_sensores_ok(), 0);
  EXPECT_EQ(ECFIF_cabecalho(), 0);
  EXPECT_EQ(ECFIF_troco(nullptr), 0);
  EXPECT_EQ(ECFIF_mf_aborta_leitura(), 15);
  EXPECT_EQ(ECFIF_pode_ler_rz(), 1);
  EXPECT_EQ(ECFIF_suporta_id_consumidor(), 1);
  EXPECT_EQ(ECFIF_envelope_suportado(), 0);
  EXPECT_EQ(ECFCHQ_usa_verso_cheque("a", nullptr), 61);
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("sensores_ok()"));
  EXPECT_THAT(log, HasSubstr("troco((null))"));
  EXPECT_THAT(log, HasSubstr("ECFCHQ_usa_verso_cheque(a,(null))"));
}

}  // namespace
}  // namespace bematest
