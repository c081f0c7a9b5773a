// The frame: the mapping of framework returns and error numbers, the lost link and the binding dropped with it,
// the connection and its settings, binding failures, the model and version answer, the repeated reads, the
// binary status in the status check, the document state and the sensors.
#include <gmock/gmock.h>

#include "daruma_teste.h"
#include "pvfpbase.h"
#include "pvtest_filho.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace darumatest {
namespace {

// Holds one row of the mapping table. retorno and erro are what the drawer command and the status
// of the last command are made to answer. esperado is what ECFIF_abre_gaveta must return, and
// ultima_falha is what ECFDARUMA2_ultima_falha must hold after the call.
struct CasoMapeamento {
  int retorno;       // what the framework function returns
  int erro;          // the error number the status of the last command reports
  int esperado;
  // This matches esperado in every row except the unknown error number, where the return is 1177
  // and this field is 177.
  int ultima_falha;
};

class Mapeamento : public Daruma, public ::testing::WithParamInterface<CasoMapeamento> {};

// Takes one row through three steps: the failing call and its log lines, then the next entry
// (which searches the port again only after a lost link), then a replay, which calls the drawer
// again only if the first call failed.
TEST_P(Mapeamento, RetornoEErroDoFramework) {
  const CasoMapeamento &c = GetParam();
  pronto(kMach2);
  // With log mode 0x01, texto_do_log holds the call line and the err line asserted below.
  ECFLOG_modo = 0x01;
  // The second argument is how many calls fail before the command answers normally.
  falha("eAbrirGaveta_ECF_Daruma", 1, c.retorno, c.erro);
  EXPECT_EQ(ECFIF_abre_gaveta(), c.esperado);
  EXPECT_EQ(ECFDARUMA2_ultima_falha, c.ultima_falha);
  const bool ligacao = c.erro < 0;   // a link return: no error number is read
  EXPECT_EQ(chamadas("rStatusUltimoCmd_ECF_Daruma"), ligacao ? 0 : 1);
  // For example, the row {-12, 17, 1, 1} expects "eAbrirGaveta_ECF_Daruma()=-12(*)." and
  // "err=-12:1" in the log.
  EXPECT_THAT(texto_do_log(), HasSubstr("eAbrirGaveta_ECF_Daruma()=" + std::to_string(c.retorno) + "(*)."));
  EXPECT_THAT(texto_do_log(), HasSubstr("err=" + std::to_string(c.retorno) + ":" + std::to_string(c.esperado)));
  // A lost link (and error numbers of code 40) makes the next entry search the printer again, after a wait.
  const bool perde = ligacao || c.esperado == 40;
  // The row {-12, 24, 40, 40} carries a real error number, yet it maps to 40, so it waits and
  // searches again just like a link return.
  EXPECT_EQ(segundos_esperados() >= 5, perde);
  // The journal is cleared so that the call counts that follow see only the next entry.
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("eBuscarPortaVelocidade_ECF_Daruma"), perde ? 1 : 0);
  // A failure leaves the entry to replay; a success leaves nothing.
  sim().limpa_diario();
  // Only failing rows arm the failure again, so the replay that follows has an entry to call. A
  // successful row leaves nothing, and ECFIF_repete then calls no framework function.
  if (c.esperado != 0) falha("eAbrirGaveta_ECF_Daruma", 1, c.retorno, c.erro);
  ECFIF_abre_gaveta();
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(chamadas("eAbrirGaveta_ECF_Daruma"), c.esperado == 0 ? 0 : 1);
}

// Return 1 with error numbers 87 or 189 counts as success. Return 2 with 165 still reads an error
// number, because erro is not negative. The unknown number 500 returns 1177 but stores 177.
// Negative erro rows never read the status: -6 gives 39, -28 gives 37, -1 gives 43, 0 gives 41,
// and the remaining link returns give 40.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Mapeamento,
    ::testing::Values(
        // Accepted commands and the error numbers that count as success.
        CasoMapeamento{1, 0, 0, 0}, CasoMapeamento{1, 87, 0, 0}, CasoMapeamento{1, 189, 0, 0},
        // One error number of each driver code of the table, the first and last rows among them.
        CasoMapeamento{-12, 17, 1, 1}, CasoMapeamento{-12, 304, 2, 2}, CasoMapeamento{-12, 163, 3, 3},
        CasoMapeamento{-12, 50, 4, 4}, CasoMapeamento{2, 165, 5, 5}, CasoMapeamento{-12, 11, 6, 6},
        CasoMapeamento{-12, 142, 7, 7}, CasoMapeamento{-12, 73, 9, 9}, CasoMapeamento{-12, 190, 10, 10},
        CasoMapeamento{-12, 72, 11, 11}, CasoMapeamento{-12, 15, 12, 12}, CasoMapeamento{-12, 191, 13, 13},
        CasoMapeamento{-12, 6, 14, 14}, CasoMapeamento{-12, 14, 15, 15}, CasoMapeamento{-12, 88, 16, 16},
        CasoMapeamento{-12, 149, 18, 18}, CasoMapeamento{-12, 156, 19, 19}, CasoMapeamento{-12, 199, 20, 20},
        CasoMapeamento{-12, 188, 21, 21}, CasoMapeamento{-12, 176, 22, 22}, CasoMapeamento{-12, 140, 23, 23},
        CasoMapeamento{-12, 97, 25, 25}, CasoMapeamento{-12, 121, 27, 27}, CasoMapeamento{-12, 71, 29, 29},
        CasoMapeamento{-12, 144, 39, 39}, CasoMapeamento{-12, 24, 40, 40}, CasoMapeamento{-12, 186, 40, 40},
        // A number the table does not know.
        CasoMapeamento{1, 500, 1177, 177},
        // The link returns.
        CasoMapeamento{-6, -1, 39, 39}, CasoMapeamento{-5, -1, 40, 40}, CasoMapeamento{-90, -1, 40, 40},
        CasoMapeamento{-107, -1, 40, 40}, CasoMapeamento{-118, -1, 40, 40}, CasoMapeamento{-28, -1, 37, 37},
        CasoMapeamento{-1, -1, 43, 43}, CasoMapeamento{0, -1, 41, 41}));

TEST_F(Daruma, RetornoMenosSeisLargaALigacaoEProcuraAPortaDeNovo) {
  pronto(kMach2);
  // Log mode 0x03 makes both the start and the end of termina() appear in the log.
  ECFLOG_modo = 0x03;
  falha("eAbrirGaveta_ECF_Daruma", 1, -6, -1);
  EXPECT_EQ(ECFIF_abre_gaveta(), 39);
  EXPECT_THAT(texto_do_log(), HasSubstr("termina()..."));
  EXPECT_THAT(texto_do_log(), HasSubstr("termina()."));
  EXPECT_GE(segundos_esperados(), 5);
  // The next entry binds the framework again and searches the printer.
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("eBuscarPortaVelocidade_ECF_Daruma"), 1);
  // The drawer really opens on the simulated printer once the link is bound again.
  EXPECT_EQ(impressora().gaveta, 1);
}

// Both ways of losing the command's status return 34 and leave the connection in place.
TEST_F(Daruma, StatusDoUltimoComandoQueNaoResponde) {
  pronto(kMach2);
  // The status read itself answers other than 1, or the command's status does not come.
  falha("rStatusUltimoCmd_ECF_Daruma", 1, 0, -1);
  EXPECT_EQ(ECFIF_abre_gaveta(), 34);
  EXPECT_EQ(ECFDARUMA2_ultima_falha, 34);
  // The second way: the drawer returns -12, and sem_resposta keeps the status of that command from
  // coming.
  DARUMASIM_FALHA f{};
  f.retorno = -12;
  f.sem_resposta = 1;
  sim().falha("eAbrirGaveta_ECF_Daruma", 1, &f);
  EXPECT_EQ(ECFIF_abre_gaveta(), 34);
  EXPECT_EQ(chamadas("eBuscarPortaVelocidade_ECF_Daruma"), 0) << "the link stands";
}

// Walks the connection through a failed search, which returns 40 and writes no settings. Next
// comes a found printer whose settings write fails, which returns 33 and defines no product. Last
// comes a full connection. Each failed entry searches again, which is where the count of 3 comes
// from. The wait of at least 5 seconds appears only once a connection completes, and later entries
// neither search nor wait.
TEST_F(Daruma, ConexaoProcuraAPortaEGravaAsConfiguracoes) {
  ECFLOG_modo = 0x05;
  falha("eBuscarPortaVelocidade_ECF_Daruma", 1, 0, -1);
  EXPECT_EQ(ECFIF_abre_gaveta(), 40);
  EXPECT_EQ(configuracao("START\\LocalArquivos"), "(ausente)");
  falha("regAlterarValor_Daruma", 1, -12, 21);
  EXPECT_EQ(ECFIF_abre_gaveta(), 33);
  EXPECT_EQ(chamadas("eDefinirProduto_Daruma"), 0);
  EXPECT_EQ(segundos_esperados(), 0) << "no wait before the printer is found";
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("eBuscarPortaVelocidade_ECF_Daruma"), 3);
  EXPECT_EQ(configuracao("START\\LocalArquivosRelatorios"), "./");
  EXPECT_EQ(configuracao("ECF\\ControleAutomatico"), "1");
  EXPECT_EQ(impressora().produto, std::string("ECF"));
  EXPECT_GE(segundos_esperados(), 5);
  const int esperados = segundos_esperados();
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("eBuscarPortaVelocidade_ECF_Daruma"), 3) << "found once";
  EXPECT_EQ(segundos_esperados(), esperados);
  EXPECT_THAT(texto_do_log(), HasSubstr("eBuscarPortaVelocidade_ECF_Daruma()=0(*)."));
  EXPECT_THAT(texto_do_log(), HasSubstr("regAlterarValor_Daruma(START\\LocalArquivos,./)..."));
}

// Refused settings do not fail the entry: the version read still returns 0, and only the log
// records each refusal.
TEST_F(Daruma, ConfiguracaoRecusadaSoFicaNoLog) {
  ECFLOG_modo = 0x04;
  sim().recusa_configuracao("ECF\\ControleAutomatico", 1);
  sim().recusa_configuracao("ECF\\AguardarImpressao", 1);
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(configuracao("ECF\\AguardarBitmapRZ"), "1");
  EXPECT_EQ(configuracao("ECF\\REDUCAOZ\\TimeOutReducaoZ"), "7200") << "the settings after it are written";
  EXPECT_THAT(texto_do_log(), HasSubstr("regAlterarValor_Daruma(ECF\\ControleAutomatico,1), falhou."));
  EXPECT_THAT(texto_do_log(), HasSubstr("regAlterarValor_Daruma(ECF\\AguardarImpressao,1), falhou."));
}

// ECFIF_fim_protocolo closes the serial link once, so the next entry must search for the printer
// again.
TEST_F(Daruma, FimDoProtocoloFechaEAProximaEntradaProcuraDeNovo) {
  pronto(kMach2);
  ECFIF_fim_protocolo();
  EXPECT_EQ(chamadas("eFecharSerial_Daruma"), 1);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("eBuscarPortaVelocidade_ECF_Daruma"), 1);
}

// The model name the simulator reports, the number expected in ECFDARUMA2_modelo_ecf, and the
// model row's fourth version byte.
struct CasoModelo {
  const char *nome;
  int32_t numero;
  uint8_t quarto;   // the model row's fourth version byte
};

class Modelos : public Daruma, public ::testing::WithParamInterface<CasoModelo> {};

TEST_P(Modelos, VersaoPorModeloUmaVezSo) {
  const CasoModelo &c = GetParam();
  sim().modelo(c.nome);
  // With firmware text "010205", every model must give ECFIF_versao_firmware 0x0105 and 48
  // columns.
  std::strcpy(impressora().firmware, "010205");
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFDARUMA2_modelo_ecf, c.numero);
  EXPECT_EQ(ECFDARUMA2_colunas_ecf, 48);
  EXPECT_EQ(ECFIF_versao_firmware, 0x0105);
  // Bit 0x02 of the fourth byte sets bytes 18 and 19 of the answer. The FS2100T row, with 3,
  // expects 1 and '0' there; the other rows expect 0 and 0.
  const bool bit = (c.quarto & 0x02) != 0;
  const uint8_t esperado[24] = {0x01, 0x05, 'o', 48, 6, 1, '-', 2, c.quarto, 0, 1, 0, 0, 4, 2, 20, 20, 1,
                                static_cast<uint8_t>(bit ? 1 : 0), static_cast<uint8_t>(bit ? '0' : 0), 10, 6, 0, 0};
  EXPECT_EQ(ECFIF_tam_retorno, 24);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, sizeof esperado), 0);
  sim().limpa_diario();
  // This marker shows that the second call neither calls the framework nor rewrites
  // ECFIF_retornado.
  ECFIF_retornado[0] = 0x77;
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(std::string(diario()), "") << "no framework call the second time";
  EXPECT_EQ(ECFIF_retornado[0], 0x77);
  // Setting the version back to 0 forces a new read, and index 83 is read exactly once for it.
  ECFIF_versao_firmware = 0;
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(leituras(83), 1) << "read again once the version is cleared";
}

INSTANTIATE_TEST_SUITE_P(
    Dez, Modelos,
    ::testing::Values(CasoModelo{"FS2100T", 1, 3}, CasoModelo{"FS600", 2, 0}, CasoModelo{"FS600 USB", 3, 0},
                      CasoModelo{"FS700 L", 4, 0}, CasoModelo{"FS700 M", 5, 0}, CasoModelo{"FS700 H", 6, 0},
                      CasoModelo{"MACH 1", 7, 0}, CasoModelo{"MACH 2", 8, 0}, CasoModelo{"MACH 3", 9, 0},
                      CasoModelo{"FS800i", 10, 0}));

// An unknown model returns 39 and leaves the version and the model number at 0. The entry stays
// pending, so ECFIF_repete succeeds once the printer reports the FS800i, and the model number
// becomes 10.
TEST_F(Daruma, ModeloDesconhecidoDa39EFicaParaRepetir) {
  sim().modelo("FS9000");
  EXPECT_EQ(ECFIF_versao(), 39);
  EXPECT_EQ(ECFIF_versao_firmware, 0);
  EXPECT_EQ(ECFDARUMA2_modelo_ecf, 0);
  sim().modelo(kFs800i);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(ECFDARUMA2_modelo_ecf, 10);
}

// A model name and the settings expected after the version read. "(ausente)" means the setting was
// never written.
struct CasoAjustes {
  const char *modelo;
  const char *tempo_z, *bitmap, *impressao;
};

class AjustesDoModelo : public Daruma, public ::testing::WithParamInterface<CasoAjustes> {};

TEST_P(AjustesDoModelo, ConfiguracoesGravadasPeloModelo) {
  const CasoAjustes &c = GetParam();
  sim().modelo(c.modelo);
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(configuracao("ECF\\REDUCAOZ\\TimeOutReducaoZ"), c.tempo_z);
  EXPECT_EQ(configuracao("ECF\\AguardarBitmapRZ"), c.bitmap);
  EXPECT_EQ(configuracao("ECF\\AguardarImpressao"), c.impressao);
}

// The FS800i gets a 120 timeout and neither wait setting. The MACH 2 and the FS2100T get 7200, "1"
// and "1".
INSTANTIATE_TEST_SUITE_P(Modelos, AjustesDoModelo,
                         ::testing::Values(CasoAjustes{kFs800i, "120", "(ausente)", "(ausente)"},
                                           CasoAjustes{kMach2, "7200", "1", "1"},
                                           CasoAjustes{kFs2100t, "7200", "1", "1"}));

TEST_F(Daruma, InformacoesDaDeteccaoDoModelo) {
  // A printer that reports no one-line items and no cutter, and whose first linked form cannot be read.
  impressora().regitem_1linha = '0';
  impressora().guilhotina = '0';
  // Information 133 fails once with -12 and error number 21.
  sim().falha_informacao(133, 1, -12, 21);
  // The one-line item option is asked for, but the printer reports '0', so the checks below expect
  // it switched off.
  app_->passa_argumentos({"ECFDARUMA_REGITEM_1LINHA"});
  dia_aberto(kMach2);
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFDARUMA2_registra_item("1", "ARROZ", "1000", "UN", "100", "T01"), 0);
  EXPECT_EQ(configuracao("ECF\\CF\\TamanhoMinimoDescricao"), "00") << "the option was switched off";
  EXPECT_THAT(diario(), HasSubstr("\"00000000000001\"")) << "the code of the normal layout";
  // fpag_vinc 2: the cash payment (form 1) is not kept for a linked receipt.
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 0);
}

TEST_F(Daruma, PrimeiraFormaVinculavelPelaInformacao133) {
  // With the last form without CCD at 2, a payment in form 2 is not added to the block's payment
  // count.
  impressora().ultima_forma_sem_ccd = 2;
  dia_aberto(kMach2);
  ASSERT_EQ(ECFDARUMA2_inicia_cf(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ECFDARUMA2_registra_item("1", "ARROZ", "1000", "UN", "300", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "100", nullptr, nullptr), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 0) << "form 2 is below the first form kept (3)";
}

// With informacao_movel(2, 1), index 2 answers a growing counter. The repeated read gives up after
// 17 reads, logs it, and keeps the last answer, "000017" padded with zeros to 18 digits.
TEST_F(Daruma, LeituraRepetidaDeUmContadorQueMudaParaEm17) {
  pronto(kMach2);
  sim().informacao_movel(2, 1);
  char texto[64];
  ASSERT_EQ(ECFIF_le_info(texto, 20), 0);
  EXPECT_EQ(leituras(2), 17);
  EXPECT_THAT(texto_do_log(), HasSubstr("le_info_com_repeticao:muitas leituras(17)."));
  EXPECT_THAT(texto_do_log(), HasSubstr("le_info_com_repeticao[2 1]:\"000002"));
  EXPECT_STREQ(texto, ("000017" + std::string(12, '0')).c_str()) << "the last answer";
  // A counter that stands is read until it repeats.
  sim().informacao_movel(2, 0);
  sim().limpa_diario();
  ASSERT_EQ(ECFIF_le_info(texto, 20), 0);
  // A standing index 2 needs two reads that agree, while code 21 reads index 1 five times.
  EXPECT_EQ(leituras(2), 2);
  sim().limpa_diario();
  ASSERT_EQ(ECFIF_le_info(texto, 21), 0);
  EXPECT_EQ(leituras(1), 5);
}

// A binary status string, the PAPEL option (0 means not passed), the return of ECFIF_verifica, and
// the single expected warning (nullptr means none).
struct CasoVerifica {
  const char *status;
  int papel;       // option "PAPEL="
  int esperado;
  const char *aviso;
};

class Verifica : public Daruma, public ::testing::WithParamInterface<CasoVerifica> {};

TEST_P(Verifica, PosicoesDoStatus) {
  const CasoVerifica &c = GetParam();
  if (c.papel != 0) app_->passa_argumentos({"ECFDARUMA_PAPEL=1"});
  pronto(kMach2);
  std::strcpy(impressora().status_binario, c.status);
  EXPECT_EQ(ECFIF_verifica(), c.esperado);
  EXPECT_EQ(avisos(), c.aviso != nullptr ? std::vector<std::string>{c.aviso} : std::vector<std::string>{});
}

// Status positions count from 0. A '1' at position 6 warns "3:Pouco papel" and returns 0, but with
// PAPEL=1 it returns 11 and warns nothing. A '1' at 7 returns 11. A '1' at 5 returns 16, 12 when
// position 10 is also set, and 71 when positions 10 and 16 are both set.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Verifica,
    ::testing::Values(CasoVerifica{"000100000000000000", 0, 0, "0"},
                      CasoVerifica{"000100100000000000", 0, 0, "3:Pouco papel"},
                      CasoVerifica{"000100100000000000", 1, 11, nullptr},
                      CasoVerifica{"000100010000000000", 0, 11, "0"},
                      CasoVerifica{"000101000010000010", 0, 71, "0"},
                      CasoVerifica{"000101000010000000", 0, 12, "0"},
                      CasoVerifica{"000101000000000000", 0, 16, "0"}));

// Fields for one row. documento_aberto and forma_cnf are written into the block before the read.
// estado is what ECFIF_le_estado_do_ecf reports, and jornada and documento_depois are the block's
// values afterwards.
struct CasoEstado {
  char posicao3;             // status position 3: the day open
  const char *documento;     // information 56
  const char *fase;          // information 57
  uint8_t documento_aberto;  // the block before the read
  int32_t forma_cnf;
  int estado;
  uint8_t jornada, documento_depois;
};

class EstadoDoDocumento : public Daruma, public ::testing::WithParamInterface<CasoEstado> {};

TEST_P(EstadoDoDocumento, PeloStatusEPelasInformacoes) {
  const CasoEstado &c = GetParam();
  pronto(kMach2);
  std::string status(18, '0');
  status[3] = c.posicao3;
  std::strcpy(impressora().status_binario, status.c_str());
  sim().informacao(56, c.documento, -1);
  sim().informacao(57, c.fase, -1);
  bloco()[kDocumento] = c.documento_aberto;
  // forma_cnf is copied as 4 raw bytes at kFormaCnf.
  std::memcpy(bloco() + kFormaCnf, &c.forma_cnf, 4);
  uint8_t estado = 0;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, c.estado);
  EXPECT_EQ(bloco()[kJornada], c.jornada);
  EXPECT_EQ(bloco()[kDocumento], c.documento_depois);
  // Information 57 is read only while the day is open and information 56 begins with '1' or '2'.
  EXPECT_EQ(leituras(57) > 0, c.posicao3 == '1' && (c.documento[0] == '1' || c.documento[0] == '2'));
}

// A closed day leaves jornada 32, and an open day leaves 16. With the day open and information 56
// at "1", phase 1 gives 3, phases 2 and 3 give 6, and phase 4 gives 7. "2" with phases 5 or 8
// gives 4 and sets the block's document to 2. "1" or "0" with phase 0 gives 2 and clears a block
// document of 8.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EstadoDoDocumento,
    ::testing::Values(CasoEstado{'0', "4", "0", 0, 0, 9, 32, 0}, CasoEstado{'0', "0", "0", 8, 0, 1, 32, 8},
                      CasoEstado{'1', "3", "0", 0, 0, 5, 16, 0}, CasoEstado{'1', "4", "0", 0, 0, 9, 16, 0},
                      CasoEstado{'1', "1", "1", 8, 0, 3, 16, 8}, CasoEstado{'1', "1", "2", 8, 0, 6, 16, 8},
                      CasoEstado{'1', "1", "3", 8, 0, 6, 16, 8}, CasoEstado{'1', "1", "4", 8, 0, 7, 16, 8},
                      CasoEstado{'1', "2", "5", 0, 0, 4, 16, 2}, CasoEstado{'1', "2", "8", 0, 0, 4, 16, 2},
                      CasoEstado{'1', "1", "0", 8, 0, 2, 16, 0}, CasoEstado{'1', "0", "0", 8, 0, 2, 16, 0},
                      // A withdrawal or supply kept by the driver shows as a non-fiscal receipt.
                      CasoEstado{'1', "0", "0", 2, 1, 4, 16, 2}, CasoEstado{'1', "0", "0", 2, 2, 4, 16, 2},
                      CasoEstado{'1', "0", "0", 2, 5, 2, 16, 2}));

// bits 31 selects ECFIF_le_sensores, and any other value selects ECFIF_le_selec_sensores(bits).
// gaveta_fechada passes the ECFDARUMA_GAVETA_FECHADA option, and esperado holds the 5 answer
// bytes.
struct CasoSensores {
  const char *status;
  int bits;
  int gaveta_fechada;
  uint8_t esperado[5];
};

class Sensores : public Daruma, public ::testing::WithParamInterface<CasoSensores> {};

TEST_P(Sensores, RegistroDosSensores) {
  const CasoSensores &c = GetParam();
  if (c.gaveta_fechada != 0) app_->passa_argumentos({"ECFDARUMA_GAVETA_FECHADA"});
  pronto(kMach2);
  std::strcpy(impressora().status_binario, c.status);
  EXPECT_EQ(c.bits == 31 ? ECFIF_le_sensores() : ECFIF_le_selec_sensores(c.bits), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 5);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, c.esperado, 5), 0)
      << static_cast<int>(ECFIF_retornado[0]) << static_cast<int>(ECFIF_retornado[1])
      << static_cast<int>(ECFIF_retornado[2]) << static_cast<int>(ECFIF_retornado[3])
      << static_cast<int>(ECFIF_retornado[4]);
}

// With bits 2, a '1' at position 8 sets byte 0. GAVETA_FECHADA inverts this, so position 8 at '0'
// sets byte 0 instead. With bits 16, byte 2 is set when position 15 is '0'. A '1' at position 6
// with bits 4 sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Sensores,
    ::testing::Values(CasoSensores{"000100000000000100", 31, 0, {0, 0, 0, 0, 0}},
                      CasoSensores{"100100010000000010", 31, 0, {0, 1, 1, 1, 1}},
                      CasoSensores{"000100001000000100", 2, 0, {1, 0, 0, 0, 0}},
                      CasoSensores{"000100001000000100", 2, 1, {0, 0, 0, 0, 0}},
                      CasoSensores{"000100000000000100", 2, 1, {1, 0, 0, 0, 0}},
                      CasoSensores{"000100000000000000", 16, 0, {0, 0, 1, 0, 0}},
                      CasoSensores{"000100100000000100", 4, 0, {0, 0, 0, 0, 0}}));

// The binary status fails twice, so the selection read makes 3 calls, warns twice before its final
// "0", and waits at least 10 seconds.
TEST_F(Daruma, SensoresRepetemAteOStatusResponder) {
  pronto(kMach2);
  falha("rStatusImpressoraBinario_ECF_Daruma", 2, -12, 21);
  EXPECT_EQ(ECFIF_le_selec_sensores(1), 0);
  EXPECT_EQ(chamadas("rStatusImpressoraBinario_ECF_Daruma"), 3);
  EXPECT_EQ(avisos(), (std::vector<std::string>{"3:Lendo sensores", "3:Lendo sensores", "0"}));
  EXPECT_GE(segundos_esperados(), 10);
}

// Each accessor returns the address of the driver's own global, and the fixed values come from a
// fresh fixture.
TEST_F(Daruma, Acessores) {
  EXPECT_EQ(ECFDARUMA2_aponta_colunas_ecf(), &ECFDARUMA2_colunas_ecf);
  EXPECT_EQ(ECFDARUMA2_aponta_tipo_relger(), &ECFDARUMA2_tipo_relger);
  EXPECT_EQ(*ECFDARUMA2_aponta_tipo_relger(), 1);
  EXPECT_EQ(ECFDARUMA2_aponta_ultima_falha(), &ECFDARUMA2_ultima_falha);
  EXPECT_STREQ(ECFDARUMA2_aponta_unidade_do_item(), "UN");
  EXPECT_EQ(*ECFIF_aponta_buffer_protocolo(), ECFDARUMA2_retornado);
  EXPECT_EQ(*ECFIF_aponta_maxtam_resposta(), 512);
  EXPECT_EQ(ECFIF_aponta_nvmem(), &ECFIF_nvmem);
  EXPECT_EQ(ECFIF_nvmem.tamanho, 2602);
  EXPECT_EQ(ECFIF_nvmem.arquivo, 2);
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF 1.1.15");
  EXPECT_EQ(ECFIF_envelope_suportado(), 0);
}

// Binding failures run in a child process whose loader path lacks the framework, or finds a copy of it that lacks
// one function.
TEST(Ligacao, SemBibliotecaFilho) {
  // Runs only as the child process; in the normal run it is skipped.
  if (!pvtest::no_filho()) GTEST_SKIP() << "runs in the child of BibliotecaAusenteDa20901";
  // No wait can bind the framework: a loop that waited for it would never end.
  pvtest::Aplicacao app;
  app.limita_esperas(0);
  std::strcpy(ECFLOG_path, ".");
  ECFLOG_modo = 0x02;
  // The missing library gives 20901, and the log shows the failed binding of
  // eBuscarPortaVelocidade_ECF_Daruma.
  EXPECT_EQ(ECFIF_abre_gaveta(), 20901);
  EXPECT_THAT(texto_do_log(),
              HasSubstr("pega_funcao(,,59,DRM1,libDarumaFramework.so,0,eBuscarPortaVelocidade_ECF_Daruma)=20901."));
  char texto[32];
  EXPECT_EQ(ECFIF_le_info(texto, 51), 20917) << "the information loop ends on a missing framework";
  // Setting 77 beforehand shows that a failed state read writes nothing.
  uint8_t estado = 77;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 20917) << "and so does the state loop";
  EXPECT_EQ(estado, 77) << "no state written";
  EXPECT_EQ(ECFIF_le_sensores(), 20917) << "and so do the sensor loops";
  EXPECT_EQ(ECFIF_le_selec_sensores(2), 20917);
}

// Runs the child case with PV_LIB_DIR followed by a path that pvtest::stand_ins_sem returns for
// "libDarumaFramework.so". That path must not be empty, and the child must exit 0.
TEST(Ligacao, BibliotecaAusenteDa20901) {
  if (pvtest::no_filho()) GTEST_SKIP();
  const std::string sem = pvtest::stand_ins_sem("libDarumaFramework.so");
  ASSERT_FALSE(sem.empty());
  EXPECT_EQ(pvtest::roda_filho("Ligacao.SemBibliotecaFilho", std::string(std::getenv("PV_LIB_DIR")) + ":" + sem), 0);
}

TEST_F(Daruma, SemFuncaoFilho) {
  if (!pvtest::no_filho()) GTEST_SKIP() << "runs in the child of FuncaoAusenteDa20902";
  // In this copy the version read still binds, the first drawer call returns 20902, and later
  // entries return 20917.
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFIF_abre_gaveta(), 20902);
  EXPECT_EQ(ECFIF_abre_gaveta(), 20917);
}

// A framework without the status read: the sensor and state reads answer its binding failure at once, and a refused
// reduction is not held up by a state that can never be read.
TEST_F(Daruma, SemStatusFilho) {
  if (!pvtest::no_filho()) GTEST_SKIP() << "runs in the child of FuncaoAusenteDa20902";
  pronto(kMach2);
  // No waits are allowed here, so each read must return its binding failure at once.
  app_->limita_esperas(0);
  EXPECT_EQ(ECFIF_le_selec_sensores(2), 20902);
  EXPECT_EQ(ECFIF_le_sensores(), 20917);
  uint8_t estado = 77;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 20917);
  EXPECT_EQ(estado, 77);
  // The reduction's own waits: after the paper check, and after the refusal.
  app_->limita_esperas(200);
  falha("iReducaoZ_ECF_Daruma", 1, -12, 17);
  // The refused reduction returns 1 after a single call and never warns about reading the state.
  EXPECT_EQ(ECFIF_reducao_z(), 1);
  EXPECT_EQ(chamadas("iReducaoZ_ECF_Daruma"), 1);
  EXPECT_THAT(avisos(), Not(Contains("3:Lendo estado ECF")));
}

// Each child case above on the framework copy that lacks its function.
TEST(Ligacao, FuncaoAusenteDa20902) {
  // Each child runs with the copy's directory first in the loader path, then the PV_STAND_IN_DIR
  // directory, then PV_LIB_DIR, and must exit 0.
  if (pvtest::no_filho()) GTEST_SKIP();
  const std::string standins = std::getenv("PV_STAND_IN_DIR");
  const struct {
    const char *caso, *copia;
  } casos[] = {{"Daruma.SemFuncaoFilho", "darumaframework_sem_gaveta"},
               {"Daruma.SemStatusFilho", "darumaframework_sem_status"}};
  for (const auto &c : casos) {
    EXPECT_EQ(pvtest::roda_filho(c.caso, standins + "/" + c.copia + ":" + standins + ":" + std::getenv("PV_LIB_DIR")),
              0)
        << c.caso;
  }
}

}  // namespace
}  // namespace darumatest
