// Printer state codes, the sensor record, the paper check and the waits of the state and sensor reads.
#include <gmock/gmock.h>

#include "pvtest_aplicacao.h"
#include "simulador.h"

namespace bematest {
namespace {

using ::testing::HasSubstr;

// Gives byte access to the driver's persistent block. Tests seed it before a driver call and
// inspect it afterwards.
uint8_t *bloco() { return static_cast<uint8_t *>(ECFIF_nvmem.bloco); }

// One row of the state table. The simulator's document, phase, Z flag and movement date are set
// first. Then the two block bytes are seeded, and the row names the expected code, those bytes
// after the read, and whether the block must be marked changed.
struct CasoEstado {
  int documento;          // simulator's open document
  int fase;
  int z_feita;
  const char *movimento;
  uint8_t doc_bloco, dia_bloco;   // driver's bytes before
  uint8_t esperado;
  uint8_t doc_depois, dia_depois;
  // True only in rows where the read changes a seeded byte. Every row that keeps both bytes as
  // seeded expects false.
  bool alterado;
};

// Prints a row so gtest can name a failing case. The date and both seeded bytes are printed
// because several rows differ only in those.
std::ostream &operator<<(std::ostream &o, const CasoEstado &c) {
  return o << "doc" << c.documento << "fase" << c.fase << "z" << c.z_feita << "mov" << c.movimento << "bloco"
           << int(c.doc_bloco) << "_" << int(c.dia_bloco);
}

class Estado : public Bematech, public ::testing::WithParamInterface<CasoEstado> {};

// Sets every input of the row, seeds estado with 0xFF so that a read which writes nothing fails
// the code check, then checks the code, both bytes and the changed flag.
TEST_P(Estado, CodigoPelasFlagsMovimentoEBytesDoBloco) {
  const CasoEstado &c = GetParam();
  impressora().documento = c.documento;
  impressora().fase = c.fase;
  impressora().z_feita = c.z_feita;
  std::strcpy(impressora().data_movimento, c.movimento);
  bloco()[3965] = c.doc_bloco;
  bloco()[3966] = c.dia_bloco;
  uint8_t estado = 0xFF;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, c.esperado);
  EXPECT_EQ(bloco()[3965], c.doc_depois);
  EXPECT_EQ(bloco()[3966], c.dia_depois);
  EXPECT_EQ((ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO) != 0, c.alterado);
}

// With no document, Z done and day byte 16, the code is 51, the byte becomes 32 and the block is
// marked changed. With the byte already 32, the code is still 51 but nothing is marked. Document
// byte 8 is reset to 0 under both dates (code 2 or 52). Byte 6 with a date is kept and gives 52.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Estado,
    ::testing::Values(
        CasoEstado{BEMASIM_DOC_CUPOM, BEMASIM_FASE_ITENS, 0, "101226", 0, 16, 3, 0, 16, false},
        CasoEstado{BEMASIM_DOC_CUPOM, BEMASIM_FASE_PAGAMENTO, 0, "101226", 1, 16, 6, 1, 16, false},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 1, "101226", 0, 16, 51, 0, 32, true},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 1, "101226", 0, 32, 51, 0, 32, false},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 0, "101226", 1, 16, 9, 1, 16, false},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 0, "101226", 2, 16, 4, 2, 16, false},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 0, "101226", 4, 16, 5, 4, 16, false},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 0, "101226", 0, 0, 2, 0, 0, false},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 0, "000000", 0, 16, 2, 0, 16, false},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 0, "000000", 0, 0, 1, 0, 0, false},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 0, "000000", 8, 16, 2, 0, 16, true},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 0, "000000", 3, 0, 2, 0, 0, true},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 0, "101226", 8, 16, 52, 0, 16, true},
        CasoEstado{BEMASIM_DOC_NENHUM, 0, 0, "101226", 6, 16, 52, 6, 16, false}));

// The first two FlagsFiscais calls fail, so the read waits 5000 ms between tries. It ends with
// code 1 and a log result of 41. The warnings start with code 3 and the text shown, and end with a
// code-0 warning that carries no text.
TEST_F(Bematech, EstadoEsperaCincoSegundosComAvisoAteAImpressoraResponder) {
  // Makes the five-second waits pass quickly.
  acelera_relogio();
  pvtest::Aplicacao app;
  app.instala_aviso();
  app.instala_escalador();
  ECFLOG_modo = 0x08 | 0x10 | 0x20;
  falha("Bematech_FI_FlagsFiscais", 2, 0);
  uint8_t estado = 0;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 1);
  ASSERT_GE(app.avisos().size(), 3u);
  EXPECT_EQ(app.avisos().front().codigo, 3);
  EXPECT_EQ(app.avisos().front().texto, "Lendo estado ECF");
  EXPECT_EQ(app.avisos().back().codigo, 0);
  EXPECT_FALSE(app.avisos().back().com_texto);
  EXPECT_GT(app.esperas(), 0);
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("retardo(5000ms)..."));
  EXPECT_THAT(log, HasSubstr("le_estado_do_ecf()=41."));
  EXPECT_THAT(log, HasSubstr("Estado(0;0)=1."));
}

// Each read returns five bytes. Selector 0 gives all zeros. Selector 16 sets only the third byte.
// The full read with st1 0x80 and mode '0' sets the first four. With st1 0x40 and mode '1', the
// second and fourth bytes drop to 0.
TEST_F(Bematech, SensoresPorSeletor) {
  impressora().gaveta = 1;
  impressora().modo_operacao = '0';
  impressora().st1_permanente = 0x80;
  EXPECT_EQ(ECFIF_le_selec_sensores(0), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 5);
  EXPECT_EQ(std::string(ECFIF_retornado, 5), std::string(5, '\0'));
  EXPECT_EQ(ECFIF_le_selec_sensores(16), 0);
  EXPECT_EQ(std::string(ECFIF_retornado, 5), std::string("\0\0\1\0\0", 5));
  EXPECT_EQ(ECFIF_le_sensores(), 0);
  EXPECT_EQ(std::string(ECFIF_retornado, 5), std::string("\1\1\1\1\0", 5));
  impressora().st1_permanente = 0x40;
  impressora().modo_operacao = '1';
  EXPECT_EQ(ECFIF_le_sensores(), 0);
  EXPECT_EQ(std::string(ECFIF_retornado, 5), std::string("\1\0\1\0\0", 5)) << "paper low is not out (not strict)";
}

// With ECFBEMATECH_GAVETA_FECHADA the drawer value is inverted, so gaveta 0 reads as 1 and gaveta
// 1 as 0. The failed first VerificaEstadoGaveta call makes the read retry under the 'Lendo
// sensores' warning.
TEST_F(Bematech, GavetaFechadaInverteELeituraFalhaRepete) {
  acelera_relogio();
  pvtest::Aplicacao app;
  app.instala_aviso();
  app.passa_argumentos({"ECFBEMATECH_GAVETA_FECHADA"});
  impressora().gaveta = 0;
  falha("Bematech_FI_VerificaEstadoGaveta", 1, 0);
  EXPECT_EQ(ECFIF_le_selec_sensores(2), 0);
  EXPECT_EQ(ECFIF_retornado[0], 1);
  EXPECT_EQ(app.avisos().front().texto, "Lendo sensores");
  impressora().gaveta = 1;
  EXPECT_EQ(ECFIF_le_selec_sensores(2), 0);
  EXPECT_EQ(ECFIF_retornado[0], 0);
}

// Without the paper argument, st1 0x40 leaves byte 1 at 0 and only raises the code-3 'Pouco papel'
// warning. With ecfbematech_papel=1 the same bit sets byte 1.
TEST_F(Bematech, PapelPoucoSoAvisaSemRigorEFalhaComRigor) {
  pvtest::Aplicacao app;
  app.instala_aviso();
  impressora().st1_permanente = 0x40;
  EXPECT_EQ(ECFIF_le_selec_sensores(4), 0);
  EXPECT_EQ(ECFIF_retornado[1], 0);
  ASSERT_GE(app.avisos().size(), 2u);
  EXPECT_EQ(app.avisos()[0].codigo, 3);
  EXPECT_EQ(app.avisos()[0].texto, "Pouco papel");
  app.passa_argumentos({"ecfbematech_papel=1"});
  // Clears the diary so the call count below covers only the strict read.
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_le_selec_sensores(4), 0);
  EXPECT_EQ(ECFIF_retornado[1], 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_VerificaEstadoImpressora"), 3) << "three tries";
  impressora().st1_permanente = 0x10 | 0x80;
  EXPECT_EQ(ECFIF_le_selec_sensores(4), 0);
  EXPECT_EQ(ECFIF_retornado[1], 0) << "the cover (12) wins over paper out";
}

}  // namespace
}  // namespace bematest
