// Numbered information reads and the sale-state queries and limits on the simulated printer.
#include "leituras_teste.h"

namespace bematest {
namespace {

// Leituras with a moved day and fixed counters: CCF 42, GNF 7, GRG 3 and CDC 2. Codes 56 to 59
// read them back as 000042, 000007, 000003 and 0002.
class Informacoes : public Leituras {
 protected:
  void SetUp() override {
    Leituras::SetUp();
    movimenta_o_dia();
    BEMASIM_ESTADO &e = impressora();
    e.ccf = 42;
    e.gnf = 7;
    e.grg = 3;
    e.cdc = 2;
  }

  // The buffer starts as 'lixo'. The rows that expect an empty text therefore prove the driver
  // cleared it rather than leaving it untouched.
  std::string le(int codigo, int *resultado) {
    char texto[97] = "lixo";
    *resultado = ECFIF_le_info(texto, codigo);
    return texto;
  }
};

// One information read: the model, the code, the expected result and text, and an optional
// firmware string.
struct CasoInfo {
  const char *modelo;
  int codigo;
  int resultado;
  const char *texto;
  const char *firmware;   // null: the model's own
};

std::ostream &operator<<(std::ostream &o, const CasoInfo &c) { return o << c.modelo << ":" << c.codigo; }

class InfoPorCodigo : public Informacoes, public ::testing::WithParamInterface<CasoInfo> {};

// Picks the model and, when the row gives one, overwrites the simulated firmware before the read.
TEST_P(InfoPorCodigo, Responde) {
  const CasoInfo &c = GetParam();
  usa_modelo(c.modelo);
  if (c.firmware != nullptr) std::strcpy(impressora().firmware, c.firmware);
  int r = -1;
  const std::string texto = le(c.codigo, &r);
  EXPECT_EQ(r, c.resultado);
  EXPECT_EQ(texto, c.texto);
}

// Appends the row index because model and code repeat, as in MP2000FI code 63 twice and kMfd code
// 40 four times, and gtest needs distinct names.
std::string nome_do_caso(const ::testing::TestParamInfo<CasoInfo> &i) {
  return std::string(i.param.modelo) + "_" + std::to_string(i.param.codigo) + "_" + std::to_string(i.index);
}

// Code 33 gives BEMATECH on kMfd but IBM on 4610KR4FI, where code 36 gives IB. Code 41 gives
// 20140711090807 on kMp4200 and 20070103090807 on kMfd. Code 65 gives 1 and 0 on those two models.
INSTANTIATE_TEST_SUITE_P(
    Fixos, InfoPorCodigo,
    ::testing::Values(CasoInfo{kMfd, 0, 0, "", nullptr}, CasoInfo{kMfd, 33, 0, "BEMATECH", nullptr},
                      CasoInfo{"4610KR4FI", 33, 0, "IBM", nullptr}, CasoInfo{"4610KR4FI", 36, 0, "IB", nullptr},
                      CasoInfo{"4610KR4FI", 61, 0, "18", nullptr}, CasoInfo{"MP2000FI", 61, 0, "03", nullptr},
                      CasoInfo{"MP2000FI", 37, 0, "_", nullptr}, CasoInfo{kPrimeiraGeracao, 37, 0, "6", nullptr},
                      CasoInfo{kPrimeiraGeracao, 35, 0, "0", nullptr}, CasoInfo{kMfd, 35, 0, "1", nullptr},
                      CasoInfo{kMfd, 39, 0, " ", nullptr}, CasoInfo{kMp4200, 41, 0, "20140711090807", nullptr},
                      CasoInfo{kMfd, 41, 0, "20070103090807", nullptr}, CasoInfo{kMp4200, 65, 0, "1", nullptr},
                      CasoInfo{kMfd, 65, 0, "0", nullptr}, CasoInfo{kMfd, 62, 0, "21", nullptr},
                      CasoInfo{"MP4200FIII", 62, 0, "23", nullptr}, CasoInfo{"46793B4FI", 62, 0, "01", nullptr},
                      CasoInfo{kPrimeiraGeracao, 34, 0, "MP-20 FI", nullptr},
                      CasoInfo{"MP4200FIII", 38, 0, "MP-4200 TH FI II", nullptr},
                      CasoInfo{kMfd, 34, 0, "MP-4000 TH FI", nullptr}),
    nome_do_caso);

// Unanswered codes give 15 and an empty text. Codes 49, 58, 59 and 900 are answered on kMfd but
// give 15 on kPrimeiraGeracao.
INSTANTIATE_TEST_SUITE_P(
    NaoRespondidos, InfoPorCodigo,
    ::testing::Values(CasoInfo{kMfd, 47, 15, "", nullptr}, CasoInfo{kMfd, 48, 15, "", nullptr},
                      CasoInfo{kMfd, 499, 15, "", nullptr}, CasoInfo{kMfd, 500, 15, "", nullptr},
                      CasoInfo{kMfd, 549, 15, "", nullptr}, CasoInfo{kMfd, 550, 15, "", nullptr},
                      CasoInfo{kPrimeiraGeracao, 49, 15, "", nullptr}, CasoInfo{kPrimeiraGeracao, 58, 15, "", nullptr},
                      CasoInfo{kPrimeiraGeracao, 59, 15, "", nullptr}, CasoInfo{kPrimeiraGeracao, 900, 15, "", nullptr}),
    nome_do_caso);

// Widths follow the model. Code 51 gives the COO as six digits on kMfd (001233) and nine on
// kMp4200 (000001233), and code 57 pads the same way.
INSTANTIATE_TEST_SUITE_P(
    Contadores, InfoPorCodigo,
    ::testing::Values(CasoInfo{kMfd, 31, 0, "0001", nullptr}, CasoInfo{kMfd, 42, 0, "0001", nullptr},
                      CasoInfo{kMfd, 51, 0, "001233", nullptr}, CasoInfo{kMp4200, 51, 0, "000001233", nullptr},
                      CasoInfo{kMfd, 53, 0, "0010", nullptr}, CasoInfo{kMfd, 55, 0, "0001", nullptr},
                      CasoInfo{kPrimeiraGeracao, 56, 0, "000042", nullptr}, CasoInfo{kMfd, 56, 0, "000042", nullptr},
                      CasoInfo{kMfd, 57, 0, "000007", nullptr}, CasoInfo{kMp4200, 57, 0, "000000007", nullptr},
                      CasoInfo{kMfd, 58, 0, "000003", nullptr}, CasoInfo{kMfd, 59, 0, "0002", nullptr}),
    nome_do_caso);

// Code 32 is 15 characters on kPrimeiraGeracao and 20 on kMfd. Code 40 puts a dot after each two
// firmware digits, so 010302 reads 01.03.02 and 010 reads 01.0. Code 64 is empty on kMp4200.
INSTANTIATE_TEST_SUITE_P(
    Identificacao, InfoPorCodigo,
    ::testing::Values(CasoInfo{kPrimeiraGeracao, 32, 0, "BE0000000000000", nullptr},
                      CasoInfo{kMfd, 32, 0, "BE000000000000000001", nullptr},
                      CasoInfo{kPrimeiraGeracao, 40, 0, "03.10", "0310"}, CasoInfo{kMfd, 40, 0, "01.03.02", "010302"},
                      // A shorter version reads as the printer gave it, not filled out with zeros.
                      CasoInfo{kMfd, 40, 0, "01.03", "0103"}, CasoInfo{kMfd, 40, 0, "01.0", "010"},
                      CasoInfo{kPrimeiraGeracao, 40, 0, "03", "03"}, CasoInfo{kMp4200, 40, 0, "01", "01"},
                      CasoInfo{"MP2000FI", 63, 0, "05", "010302"}, CasoInfo{"MP2000FI", 63, 0, "00", "010305"},
                      CasoInfo{kPrimeiraGeracao, 63, 0, "03", "0310"}, CasoInfo{"46793B4FI", 63, 0, "01", nullptr},
                      CasoInfo{kPrimeiraGeracao, 43, 0, "12345678000195", nullptr},
                      CasoInfo{kMfd, 43, 0, "12345678000195", nullptr},
                      CasoInfo{kPrimeiraGeracao, 44, 0, "111222333444", nullptr},
                      CasoInfo{kMfd, 44, 0, "111222333444", nullptr}, CasoInfo{kMfd, 64, 0, "98765432", nullptr},
                      CasoInfo{kPrimeiraGeracao, 64, 0, "98765432", nullptr}, CasoInfo{kMp4200, 64, 0, "", nullptr},
                      CasoInfo{kMfd, 45, 0, "MERCADO MODELO LTDA", nullptr},
                      CasoInfo{kMfd, 46, 0, "RUA DAS FLORES, 100 ", nullptr}, CasoInfo{kMfd, 49, 0, "1250", nullptr}),
    nome_do_caso);

// Codes 20 and 70 give the same 985687. Codes 300, 330 and 360 give short numbers on kMfd (440,
// 165, 88) but 14-digit zero-padded values on kPrimeiraGeracao (400, 150, 80).
INSTANTIATE_TEST_SUITE_P(
    Totais, InfoPorCodigo,
    ::testing::Values(CasoInfo{kMfd, 21, 0, "000000000001000000", nullptr},
                      CasoInfo{kMfd, 22, 0, "000000000000014313", nullptr},
                      CasoInfo{kMfd, 20, 0, "985687", nullptr}, CasoInfo{kMfd, 70, 0, "985687", nullptr},
                      CasoInfo{kMfd, 100, 0, "00000000000300", nullptr},
                      CasoInfo{kMfd, 110, 0, "00000000000200", nullptr},
                      CasoInfo{kMfd, 120, 0, "00000000000100", nullptr},
                      CasoInfo{kPrimeiraGeracao, 100, 0, "00000000000300", nullptr},
                      CasoInfo{kMfd, 300, 0, "440", nullptr}, CasoInfo{kMfd, 330, 0, "165", nullptr},
                      CasoInfo{kMfd, 360, 0, "88", nullptr}, CasoInfo{kMfd, 900, 0, "40", nullptr},
                      CasoInfo{kMfd, 930, 0, "15", nullptr}, CasoInfo{kMfd, 960, 0, "8", nullptr},
                      CasoInfo{kPrimeiraGeracao, 300, 0, "00000000000400", nullptr},
                      CasoInfo{kPrimeiraGeracao, 330, 0, "00000000000150", nullptr},
                      CasoInfo{kPrimeiraGeracao, 360, 0, "00000000000080", nullptr}),
    nome_do_caso);

// Code 30 follows bit 0x08 of FlagsFiscais3MFD. After fim_protocolo and the switch to
// kPrimeiraGeracao, it answers 0 without that call.
TEST_F(Informacoes, FlagsFiscais3MfdDizSeHaDescontoNoIss) {
  int r = -1;
  EXPECT_EQ(le(30, &r), "0");
  impressora().leituras.flags3 = 0x08;
  EXPECT_EQ(le(30, &r), "1");
  EXPECT_EQ(r, 0);
  usa_modelo(kPrimeiraGeracao);
  ECFIF_fim_protocolo();
  EXPECT_EQ(le(30, &r), "0");
  EXPECT_EQ(quantas("Bematech_FI_FlagsFiscais3MFD"), 0);
}

// Code 49 gives 10000 minus the printer's percentage in hundredths, never below 0. So 87,50 gives
// 1250, 3,05 gives 9695 and 0,00 gives 10000, while 100,00 and 150,00 both give 0.
TEST_F(Informacoes, PercentualDaMemoriaDeFita) {
  const std::pair<const char *, const char *> casos[] = {{"87,50", "1250"}, {"100,00", "0"}, {"150,00", "0"},
                                                         {"0,00", "10000"}, {"3,05", "9695"}};
  for (const auto &c : casos) {
    std::strcpy(impressora().leituras.percentual_livre, c.first);
    int r = -1;
    EXPECT_EQ(le(49, &r), c.second) << c.first;
  }
}

// Each ESC is dropped with the byte after it, and leading spaces are trimmed. Code 45 returns the
// first line as MERCADO X, and code 46 the second line with one space added at its end.
TEST_F(Informacoes, CabecalhoSemSequenciasDeControle) {
  std::strcpy(impressora().leituras.cliche, "   \x1b" "EMERCADO\x1b" "F X\nSEGUNDA\x0e LINHA\nTERCEIRA\n");
  int r = -1;
  EXPECT_EQ(le(45, &r), "MERCADO X");
  EXPECT_EQ(le(46, &r), "SEGUNDA\x0e LINHA ") << "the character 14 goes only after ESC";
}

// A null buffer gives 2 from both entry points, before any vendor call or warning.
TEST_F(Informacoes, SemBufferRespondeNaHora) {
  EXPECT_EQ(ECFIF_le_info(nullptr, 21), 2);
  EXPECT_EQ(ECFIF_le_info_modo(nullptr, 21, 0), 2);
  EXPECT_EQ(quantas("Bematech_FI_GrandeTotal"), 0);
  EXPECT_TRUE(app_->avisos().empty());
}

// Two refused NumeroCaixa calls make three tries. A 'Lendo informacao' warning comes before each
// retry, and a code-0 warning follows the answer.
TEST_F(Informacoes, RepeteAteAImpressoraResponder) {
  relogio("2026-12-10 09:30:00");
  recusa("Bematech_FI_NumeroCaixa", 2);
  int r = -1;
  EXPECT_EQ(le(31, &r), "0001");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(quantas("Bematech_FI_NumeroCaixa"), 3);
  ASSERT_EQ(app_->avisos().size(), 3u);
  EXPECT_EQ(app_->avisos()[0].texto, "Lendo informacao");
  EXPECT_EQ(app_->avisos()[1].texto, "Lendo informacao");
  EXPECT_EQ(app_->avisos()[2].codigo, 0);
  EXPECT_GE(app_->esperas(), 10) << "five seconds between tries";
}

// Mode 1 reads VerificaTotalizadoresParciaisMFD and keeps the list. Mode 0 answers from it, so the
// printer's new 999 is not seen. A plain ECFIF_le_info reads again, showing 999 and bringing the
// call count to 2.
TEST_F(Informacoes, CacheDosTotalizadoresParciaisServeOLote) {
  char texto[97];
  EXPECT_EQ(ECFIF_le_info_modo(texto, 100, 1), 0);
  impressora().leituras.fixos[BEMASIM_F] = 999;
  EXPECT_EQ(ECFIF_le_info_modo(texto, 100, 0), 0);
  EXPECT_STREQ(texto, "00000000000300") << "the batch keeps the list it read";
  EXPECT_EQ(quantas("Bematech_FI_VerificaTotalizadoresParciaisMFD"), 1);
  EXPECT_EQ(ECFIF_le_info(texto, 100), 0);
  EXPECT_STREQ(texto, "00000000000999");
  EXPECT_EQ(quantas("Bematech_FI_VerificaTotalizadoresParciaisMFD"), 2);
}

// Code 1 is the subtotal, code 2 the paid amount at kPago in the block, and code 3 the subtotal
// minus paid, or 0 when paid reaches it: 1000 less 400 gives 600. With no document, code 1 gives
// 0.
TEST_F(Informacoes, SubtotalPagoEFaltaPagar) {
  impressora().documento = BEMASIM_DOC_CUPOM;
  impressora().subtotal = 1000;
  struct Caso {
    uint64_t pago;
    const char *falta;
  };
  for (const Caso &c : {Caso{1500, "0"}, Caso{400, "600"}, Caso{1000, "0"}}) {
    // Writes the 64-bit paid amount into the block in native byte order.
    std::memcpy(bloco() + kPago, &c.pago, sizeof c.pago);
    int r = -1;
    EXPECT_EQ(le(1, &r), "00000000001000");
    EXPECT_EQ(le(2, &r), std::to_string(c.pago));
    EXPECT_EQ(le(3, &r), c.falta);
  }
  impressora().documento = BEMASIM_DOC_NENHUM;
  int r = -1;
  EXPECT_EQ(le(1, &r), "0");
}

// With block document byte 2 and a single-command totalizer (30 on kMfd, 2 on kMp4200, 7 on
// kPrimeiraGeracao), code 1 gives the block's text 12345. Code 51 then gives 1234, one past the
// printer's 1233. Totalizer 3 on kMfd gives the printer's subtotal and COO instead.
TEST_F(Informacoes, NaoFiscalDeComandoUnicoAindaNaoChegouAImpressora) {
  struct Caso {
    const char *modelo;
    uint32_t totalizador;
    bool unico;
  };
  for (const Caso &c : {Caso{kMfd, 30, true}, Caso{kMfd, 3, false}, Caso{kMp4200, 2, true},
                        Caso{kPrimeiraGeracao, 7, true}}) {
    // Ends the protocol so each case opens again under its own model.
    ECFIF_fim_protocolo();
    usa_modelo(c.modelo);
    bloco()[kDocumento] = 2;
    std::memcpy(bloco() + kTotalizador, &c.totalizador, sizeof c.totalizador);
    std::strcpy(reinterpret_cast<char *>(bloco()) + kValor, "12345");
    impressora().subtotal = 777;
    int r = -1;
    EXPECT_EQ(le(1, &r), c.unico ? "12345" : "00000000000777") << c.modelo;
    EXPECT_EQ(le(51, &r), c.unico ? "1234" : std::strcmp(c.modelo, kMp4200) == 0 ? "000001233" : "001233")
        << c.modelo;
  }
}

// Without BMTCOOIN.TXT, code 52 asks NumeroCupom. Once the file holds 000120, the answer comes
// from the file and the call count stays at 1.
TEST_F(Informacoes, CooDoInicioDoDiaVemDoArquivo) {
  int r = -1;
  EXPECT_EQ(le(52, &r), "001233") << "without the file, the printer's COO";
  EXPECT_EQ(quantas("Bematech_FI_NumeroCupom"), 1);
  std::ofstream("BMTCOOIN.TXT") << "000120";
  EXPECT_EQ(le(52, &r), "000120");
  EXPECT_EQ(quantas("Bematech_FI_NumeroCupom"), 1);
}

TEST_F(Informacoes, ParcialPorAliquotaAchaAOcorrenciaDoTipo) {
  // An ISS rate first, then two ICMS rates.
  BEMASIM_ESTADO &e = impressora();
  // The third field marks the ISS rate and the fourth is the partial total each code must return.
  const BEMASIM_ALIQUOTA aliquotas[3] = {{"01", 500, 1, 700}, {"02", 1800, 0, 10000}, {"03", 1200, 0, 2500}};
  std::memcpy(e.aliquotas, aliquotas, sizeof aliquotas);
  int r = -1;
  // Codes from 200 count the ICMS rates in table order and codes from 250 count the ISS rates. So
  // 200 is rate 02, 201 is rate 03 and 250 is rate 01. Codes 202 and 251 find no rate and give 19.
  EXPECT_EQ(le(200, &r), "00000000010000");
  EXPECT_EQ(le(201, &r), "00000000002500");
  EXPECT_EQ(le(250, &r), "00000000000700");
  le(202, &r);
  EXPECT_EQ(r, 19);
  le(251, &r);
  EXPECT_EQ(r, 19);
}

// ---- Sale-state queries and limits -------------------------------------------------------------------------

struct CasoGrupo {
  // Expected answers of the group's item discount query (also checked against the surcharge
  // query), the post-item discount query and the limit of earlier items.
  const char *modelo;
  int desc_item, suporta_pos, anteriores;
};

std::ostream &operator<<(std::ostream &o, const CasoGrupo &c) { return o << c.modelo; }

class ConsultasPorGrupo : public Leituras, public ::testing::WithParamInterface<CasoGrupo> {};

// The last four queries must give the same answers in every group.
TEST_P(ConsultasPorGrupo, RespondemPeloGrupo) {
  const CasoGrupo &c = GetParam();
  usa_modelo(c.modelo);
  EXPECT_EQ(ECFIF_pode_desc_item(), c.desc_item);
  EXPECT_EQ(ECFIF_pode_acres_item(), c.desc_item);
  EXPECT_EQ(ECFIF_suporta_desc_item_pos(), c.suporta_pos);
  EXPECT_EQ(ECFIF_max_itens_anteriores(), c.anteriores);
  EXPECT_EQ(ECFIF_pode_ler_rz(), 1);
  EXPECT_EQ(ECFIF_pode_ler_dados_antes_da_rz(), 1);
  EXPECT_EQ(ECFIF_tem_doc_autent(), 0);
  EXPECT_EQ(ECFIF_suporta_id_consumidor(), 1);
}

// kPrimeiraGeracao gives 1, 0 and 100. kMp4200 and kMfd give 0, 1 and 300. Each case is named
// after its model.
INSTANTIATE_TEST_SUITE_P(Grupos, ConsultasPorGrupo,
                         ::testing::Values(CasoGrupo{kPrimeiraGeracao, 1, 0, 100}, CasoGrupo{kMp4200, 0, 1, 300},
                                           CasoGrupo{kMfd, 0, 1, 300}),
                         [](const ::testing::TestParamInfo<CasoGrupo> &i) { return std::string(i.param.modelo); });

// With every port open refused, the queries give fixed answers: 1, 0 and 100 like
// kPrimeiraGeracao, then 1, 1 and 0.
TEST_F(Leituras, SemPortaAsConsultasDaoAsRespostasSeguras) {
  sim().falha_simples("Bematech_FI_AbrePortaSerial", 100, 0, 0, 0, 0, 0);
  EXPECT_EQ(ECFIF_pode_desc_item(), 1);
  EXPECT_EQ(ECFIF_suporta_desc_item_pos(), 0);
  EXPECT_EQ(ECFIF_max_itens_anteriores(), 100);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 1);
  EXPECT_EQ(ECFIF_pode_reduzir(), 1);
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0);
}

TEST_F(Leituras, BitsDasFlagsFiscais) {
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 1);
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0);
  // With bits 0x20 and 0x80 set, pode_canc_anterior gives 0 and mf_dia_livre gives 5.
  impressora().leituras.flags_extras = 0x20 | 0x80;
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 0);
  EXPECT_EQ(ECFIF_mf_dia_livre(), 5);
  ECFLOG_modo = 0x10;
  // After two refused FlagsFiscais, both queries give 0, and the log records the vendor result 1
  // as handled as OK.
  recusa("Bematech_FI_FlagsFiscais", 2);
  impressora().leituras.flags_extras = 0;
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 0) << "a failed read answers 0";
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0);
  EXPECT_NE(texto_do_log().find("pode_canc_anterior()=1, tratado como OK."), std::string::npos);
  EXPECT_NE(texto_do_log().find("mf_dia_livre()=1, tratado como OK."), std::string::npos);
}

// The value is clamped to 1..999, and 0 or any value above 999 gives 999. The answer is logged
// only when it changes. In the loop, 300 follows 999 and is logged once. After the loop's 1, the
// first of three calls at 300 logs again, making two lines.
TEST_F(Leituras, MaximoDeItensFicaEntreUmE999) {
  ECFLOG_modo = 0x10;
  const std::pair<const char *, int> casos[] = {{"0", 999}, {"5000", 999}, {"300", 300}, {"999", 999}, {"1", 1}};
  for (const auto &c : casos) {
    app_->passa_argumentos({std::string("ECFBEMATECH_MAXIMO_DE_ITENS=") + c.first});
    EXPECT_EQ(ECFIF_maximo_de_itens(), c.second) << c.first;
  }
  app_->passa_argumentos({"ECFBEMATECH_MAXIMO_DE_ITENS=300"});
  for (int i = 0; i < 3; ++i) ECFIF_maximo_de_itens();
  EXPECT_EQ(ocorrencias(texto_do_log(), "maximo_de_itens()=300."), 2) << "logged once each time the answer changed to it";
}

// ECFBEMATECH_MULTIPLIC 2 gives 1 and 3 gives 2. The values 0, 1 and 4 give 0.
TEST_F(Leituras, ModoDeMultiplicacao) {
  const std::pair<const char *, int> casos[] = {{"0", 0}, {"1", 0}, {"2", 1}, {"3", 2}, {"4", 0}};
  for (const auto &c : casos) {
    app_->passa_argumentos({std::string("ECFBEMATECH_MULTIPLIC=") + c.first});
    EXPECT_EQ(ECFIF_modo_multiplicacao(), c.second) << c.first;
  }
}

// Field 1 is stored at offset 3293, field 2 at 3314 and field 3 at 3345. Field 7 returns 0 and
// marks the block changed without touching field 2. A null text empties one field, and field 0
// with null empties fields 1 and 3 as well.
TEST_F(Leituras, IdentificacaoDoConsumidorPorCampo) {
  ECFIF_identifica_consumidor(1, "123.456.789-01");
  ECFIF_identifica_consumidor(2, "FULANO DE TAL");
  ECFIF_identifica_consumidor(3, "RUA A, 1");
  const char *b = reinterpret_cast<const char *>(bloco());
  ECFIF_nvmem.flags = 0;
  EXPECT_EQ(ECFIF_identifica_consumidor(7, "X"), 0);
  EXPECT_NE(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, 0);
  EXPECT_STREQ(b + 3314, "FULANO DE TAL");
  EXPECT_EQ(ECFIF_identifica_consumidor(2, nullptr), 0);
  EXPECT_STREQ(b + 3293, "123.456.789-01");
  EXPECT_STREQ(b + 3314, "");
  EXPECT_STREQ(b + 3345, "RUA A, 1");
  EXPECT_EQ(ECFIF_identifica_consumidor(0, nullptr), 0);
  EXPECT_STREQ(b + 3293, "");
  EXPECT_STREQ(b + 3345, "");
}

// A null name gives 2, and a refused ProgramaIdAplicativoMFD gives 1. The next call tries again
// and succeeds. After that, even a different name sends nothing, so only two calls reach the
// printer.
TEST_F(Leituras, IdentificacaoDoAplicativoUmaVezPorCarga) {
  EXPECT_EQ(ECFIF_id_aplicacao(nullptr), 2);
  recusa("Bematech_FI_ProgramaIdAplicativoMFD");
  EXPECT_EQ(ECFIF_id_aplicacao("PDV 1.0"), 1);
  EXPECT_EQ(ECFIF_id_aplicacao("PDV 1.0"), 0) << "a failure is tried again";
  EXPECT_STREQ(impressora().id_aplicativo, "PDV 1.0");
  EXPECT_EQ(ECFIF_id_aplicacao("OUTRO"), 0);
  EXPECT_EQ(quantas("Bematech_FI_ProgramaIdAplicativoMFD"), 2);
}

// On MP2000FI each call returns 0, and neither program-id call is sent.
TEST_F(Leituras, IdentificacaoDoAplicativoSemSuporteContaComoFeita) {
  usa_modelo("MP2000FI");
  EXPECT_EQ(ECFIF_id_aplicacao("PDV 1.0"), 0);
  EXPECT_EQ(ECFIF_id_aplicacao("PDV 1.0"), 0);
  EXPECT_EQ(quantas("Bematech_FI_ProgramaIdAplicativoMFD") + quantas("Bematech_FI_ProgramaIdAplicativoCV0909"), 0);
}

}  // namespace
}  // namespace bematest
