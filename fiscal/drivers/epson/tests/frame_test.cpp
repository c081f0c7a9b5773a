// The call layer: binding failures, the mapping of a vendor failure by the printer's error code, the port, the
// model detection with the line width, and the version answer of every model.
#include <gmock/gmock.h>

#include "epson_teste.h"
#include "pvfpbase.h"
#include "pvtest_filho.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace epsontest {
namespace {

// One case of the failure mapping: the vendor drawer call returns resultado, the status read that
// follows reports erro, and the driver must answer esperado and leave ultima_falha in
// ECFEPSON2_ultima_falha.
struct CasoMapeamento {
  int resultado;          // what the vendor function returns
  const char *erro;       // the error code the status read then reports (null: the read fails)
  // What ECFIF_abre_gaveta must return; it equals ultima_falha except for the unknown code "9999",
  // where the call returns 1177 and 177 is stored.
  int esperado;
  int ultima_falha;
};

class Mapeamento : public Epson, public ::testing::WithParamInterface<CasoMapeamento> {};

TEST_P(Mapeamento, FalhaDoFornecedorPeloCodigoDeErro) {
  const CasoMapeamento &c = GetParam();
  pronto(kPrimeira);
  // Log mode 0x01 produces the call lines with the "(*)" mark and the err= line checked below.
  ECFLOG_modo = 0x01;
  // With an error code, falha makes one drawer call fail and the status read report that code;
  // without one, the failure is marked sem_resposta, so the status read gets no answer.
  if (c.erro != nullptr) {
    falha("EPSON_Impressora_Abrir_Gaveta", 1, c.resultado, c.erro);
  } else {
    EPSONSIM_FALHA f{};
    f.resultado = c.resultado;
    f.sem_resposta = 1;
    sim().falha("EPSON_Impressora_Abrir_Gaveta", 1, &f);
  }
  EXPECT_EQ(ECFIF_abre_gaveta(), c.esperado);
  EXPECT_EQ(ECFEPSON2_ultima_falha, c.ultima_falha);
  // Exactly one status read follows a failed call, whatever the vendor result, and the error code
  // comes from it.
  EXPECT_EQ(chamadas("EPSON_Obter_Estado_ImpressoraEX"), 1);
  EXPECT_THAT(texto_do_log(), HasSubstr("EPSON_Impressora_Abrir_Gaveta()=" + std::to_string(c.resultado) + "(*)."));
  EXPECT_THAT(texto_do_log(),
              HasSubstr("err=" + std::to_string(c.resultado) + ":" + std::to_string(c.esperado == 0 ? 0 : c.esperado)));
  // A failure leaves the operation to replay; a success leaves nothing.
  sim().limpa_diario();
  // The journal is cleared first, so the count below sees only the replay: a mapped failure
  // replays the drawer call once, a success replays nothing, and both replays return 0.
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(chamadas("EPSON_Impressora_Abrir_Gaveta"), c.esperado == 0 ? 0 : 1);
}

// The mapping goes by the error code, not the vendor result: result 5 with "0000" is success, and
// result 7 with "3009" gives 27. Hex case makes no difference ("0a27" and "0A27" both give 24),
// several codes share one answer (0304 and 0305 give 11; 0306 and 0001 give 12), and an unanswered
// status read gives 34.
INSTANTIATE_TEST_SUITE_P(
    Codigos, Mapeamento,
    ::testing::Values(CasoMapeamento{5, "0000", 0, 0}, CasoMapeamento{1, "0101", 1, 1},
                      CasoMapeamento{1, "0a27", 24, 24}, CasoMapeamento{1, "0A27", 24, 24},
                      CasoMapeamento{1, "0304", 11, 11}, CasoMapeamento{1, "0305", 11, 11},
                      CasoMapeamento{1, "0306", 12, 12}, CasoMapeamento{1, "0001", 12, 12},
                      CasoMapeamento{1, "0E1E", 2, 2}, CasoMapeamento{7, "3009", 27, 27},
                      CasoMapeamento{1, "0E0B", 28, 28}, CasoMapeamento{1, "9999", 1177, 177},
                      CasoMapeamento{1, nullptr, 34, 34}));

// A success makes no status read and leaves ultima_falha at 177, the same value the unknown code
// stores.
TEST_F(Epson, SucessoDeixaAUltimaFalhaEm177) {
  pronto(kPrimeira);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(ECFEPSON2_ultima_falha, 177);
  EXPECT_EQ(chamadas("EPSON_Obter_Estado_ImpressoraEX"), 0);
}

// The port open fails once with result 3, so the call answers 40 and closes nothing. The next call
// opens the port again and succeeds. The port then stays open across calls, and
// ECFIF_fim_protocolo closes it exactly once.
TEST_F(Epson, PortaQueNaoAbreDa40ETentaDeNovo) {
  ECFLOG_modo = 0x01;
  falha("EPSON_Serial_Abrir_PortaEX", 1, 3, "0000");
  EXPECT_EQ(ECFIF_abre_gaveta(), 40);
  EXPECT_EQ(chamadas("EPSON_Serial_Fechar_Porta"), 0) << "the port never opened";
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("EPSON_Serial_Abrir_PortaEX"), 2);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("EPSON_Serial_Abrir_PortaEX"), 2) << "open until the protocol ends";
  ECFIF_fim_protocolo();
  EXPECT_EQ(chamadas("EPSON_Serial_Fechar_Porta"), 1);
  EXPECT_THAT(texto_do_log(), HasSubstr("EPSON_Serial_Abrir_PortaEX()=3(*)."));
}

// ECFEPSON_ATIVA_LOG among the arguments makes the first call switch the library's log on with
// "InterfaceEpson" and 1, which the simulator records in log_ativo.
TEST_F(Epson, AtivaLogLigaOLogDaBiblioteca) {
  app_->passa_argumentos({"ECFEPSON_ATIVA_LOG"});
  ECFLOG_modo = 0x01;
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_Sys_Log(\"InterfaceEpson\",1)=0"));
  EXPECT_EQ(impressora().log_ativo, 1);
  EXPECT_THAT(texto_do_log(), HasSubstr("EPSON_Sys_Log(InterfaceEpson,1)=0(*)."));
}

// The simulator is an SCU model, yet before any version read modelo_ecf is 0 and the drawer goes
// through the first family's function. Item registration and line printing answer 2 without
// reaching the vendor's sale call.
TEST_F(Epson, AntesDoModeloUsaAPrimeiraFamiliaERecusaTextos) {
  sim().modelo(kScu);
  EXPECT_EQ(ECFEPSON2_modelo_ecf, 0u);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("EPSON_Impressora_Abrir_Gaveta"), 1);
  EXPECT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ECFEPSON2_registra_item("1", "ITEM", "1000", "UN", "100", "T01"), 2);
  EXPECT_EQ(chamadas("EPSON_Fiscal_Vender_Item"), 0);
  EXPECT_EQ(ECFIF_imprime_linha("TEXTO"), 2);
}

// The ten models and their version answers: the model number and the feature bytes the answer carries.
struct CasoModelo {
  // The model name handed to the simulator; numero is the expected ECFEPSON2_modelo_ecf.
  const char *nome;
  uint32_t numero;
  // b1, b2, b3 and b4 land at bytes 7, 4, 22 and 8 of the 24-byte answer.
  uint8_t b1, b2, b3, b4;
};

class Modelos : public Epson, public ::testing::WithParamInterface<CasoModelo> {};

TEST_P(Modelos, VersaoPorModeloUmaVezSo) {
  const CasoModelo &c = GetParam();
  sim().modelo(c.nome);
  // Firmware "01.00.05" is expected as ECFIF_versao_firmware 0x0105 and as the answer's first two
  // bytes.
  std::strcpy(impressora().firmware, "01.00.05");
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFEPSON2_modelo_ecf, c.numero);
  EXPECT_EQ(ECFIF_versao_firmware, 0x0105);
  // Models 9 and 10 put 30 at byte 15 and the others 20. Bit 0x02 of b4 is set only for models 1
  // to 3 (b4 = 3), and it puts 1 at byte 18 and '(' at byte 19.
  const bool scu = c.numero >= 9;
  const bool parentese = (c.b4 & 0x02) != 0;
  // Byte 3 is the column count: 48 with the simulator's default width, 51 in LarguraDaLinha.
  const uint8_t esperado[24] = {0x01, 0x05, '[', 48, c.b2, 1, '-', c.b1, c.b4, 0, 1, 0, 0, 4, 2,
                                static_cast<uint8_t>(scu ? 30 : 20), 20, 1, static_cast<uint8_t>(parentese ? 1 : 0),
                                static_cast<uint8_t>(parentese ? '(' : 0), 12, 6, c.b3, 0};
  EXPECT_EQ(ECFIF_tam_retorno, 24);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, sizeof esperado), 0);
  // The journal snapshot and the 0x77 marker show that the second call neither reaches the vendor
  // nor rewrites ECFIF_retornado.
  const std::string antes = diario();
  ECFIF_retornado[0] = 0x77;
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(diario(), antes) << "no vendor call the second time";
  EXPECT_EQ(ECFIF_retornado[0], 0x77);
}

INSTANTIATE_TEST_SUITE_P(
    Dez, Modelos,
    ::testing::Values(CasoModelo{"TM-H6000 FB", 1, 2, 5, 1, 3}, CasoModelo{"TM-H6000 FBII", 2, 2, 5, 1, 3},
                      CasoModelo{"TM-H6000 FBIII", 3, 2, 5, 1, 3}, CasoModelo{"TM-T81 FBII", 4, 2, 5, 0, 0},
                      CasoModelo{"TM-T81 FBIII", 5, 2, 5, 0, 0}, CasoModelo{"TM-T88 FB", 6, 2, 5, 0, 0},
                      CasoModelo{"TM-T88 FBII", 7, 2, 5, 0, 0}, CasoModelo{"TM-T88 FBIII", 8, 2, 5, 0, 0},
                      CasoModelo{"TM-T800F", 9, 2, 5, 0, 0}, CasoModelo{"TM-T900F", 10, 2, 5, 0, 0}));

// An unknown model answers 39 and leaves the firmware at 0. The failed read stays pending for
// ECFIF_repete, which succeeds once the simulator reports kPrimeira, model 7.
TEST_F(Epson, ModeloDesconhecidoDa39EFicaParaRepetir) {
  sim().modelo("TM-T20");
  EXPECT_EQ(ECFIF_versao(), 39);
  EXPECT_EQ(ECFIF_versao_firmware, 0);
  sim().modelo(kPrimeira);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(ECFEPSON2_modelo_ecf, 7u);
}

TEST_F(Epson, LarguraDaLinha) {
  sim().modelo(kPrimeira);
  // A width of "56" yields 51 columns, stored in ECFEPSON2_colunas_ecf and at byte 3 of the
  // answer.
  std::strcpy(impressora().caracteres_linha, "56");
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFEPSON2_colunas_ecf, 51);
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[3]), 51);
}

// The model number 7 is already set when the width read fails; the columns then fall back to 50
// and the call answers 39.
TEST_F(Epson, LarguraQueNaoSeLeDa39ComCinquentaColunas) {
  sim().modelo(kPrimeira);
  falha("EPSON_Obter_Caracteres_Linha", 1, 1, "0101");
  EXPECT_EQ(ECFIF_versao(), 39);
  EXPECT_EQ(ECFEPSON2_colunas_ecf, 50);
  EXPECT_EQ(ECFEPSON2_modelo_ecf, 7u);
}

// On the SCU model the driver calls the SCU-prefixed drawer function in place of the plain one.
TEST_F(Epson, ModeloScuUsaAsFuncoesScu) {
  pronto(kScu);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("EPSON_SCU_Impressora_Abrir_Gaveta"), 1);
  EXPECT_EQ(chamadas("EPSON_Impressora_Abrir_Gaveta"), 0);
}

// Each accessor returns the address of the global it serves. The defaults read here are
// tipo_relger 1, unit "UN", a 512-byte maximum response, and nvmem of size 2355 with file 2.
TEST_F(Epson, Acessores) {
  EXPECT_EQ(ECFEPSON2_aponta_colunas_ecf(), &ECFEPSON2_colunas_ecf);
  EXPECT_EQ(ECFEPSON2_aponta_tipo_relger(), &ECFEPSON2_tipo_relger);
  EXPECT_EQ(*ECFEPSON2_aponta_tipo_relger(), 1);
  EXPECT_EQ(ECFEPSON2_aponta_ultima_falha(), &ECFEPSON2_ultima_falha);
  EXPECT_STREQ(ECFEPSON2_aponta_unidade_do_item(), "UN");
  EXPECT_EQ(*ECFIF_aponta_buffer_protocolo(), ECFEPSON2_retornado);
  EXPECT_EQ(*ECFIF_aponta_maxtam_resposta(), 512);
  EXPECT_EQ(ECFIF_aponta_nvmem(), &ECFIF_nvmem);
  EXPECT_EQ(ECFIF_nvmem.tamanho, 2355);
  EXPECT_EQ(ECFIF_nvmem.arquivo, 2);
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF 1.3.2");
  EXPECT_EQ(ECFIF_envelope_suportado(), 0);
}

// Binding failures run in a child process whose loader path lacks the library, or finds a copy of it that lacks
// one function.
TEST(Ligacao, SemBibliotecaFilho) {
  // Only the child process runs this; BibliotecaAusenteDa20901 starts it.
  if (!pvtest::no_filho()) GTEST_SKIP() << "runs in the child of BibliotecaAusenteDa20901";
  // No wait can bind the library: a loop that waited for it would never end.
  pvtest::Aplicacao app;
  app.limita_esperas(0);
  // Log mode 0x02 with the log path "." yields the pega_funcao line checked below.
  ECFLOG_modo = 0x02;
  std::strcpy(ECFLOG_path, ".");
  // The first call cannot bind libInterfaceEpson.so.4 and answers 20901; every later entry answers
  // 20917.
  EXPECT_EQ(ECFIF_abre_gaveta(), 20901);
  EXPECT_EQ(ECFIF_versao(), 20917) << "the failed lookup is remembered by the binding service";
  EXPECT_THAT(texto_do_log(),
              HasSubstr("pega_funcao(,,119,EPS1,libInterfaceEpson.so.4,0,EPSON_Serial_Abrir_PortaEX)=20901."));
  // The value 77 shows whether the state read writes anything.
  uint8_t estado = 77;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 20917) << "the state loop ends on the missing library";
  EXPECT_EQ(estado, 77) << "no state written";
  EXPECT_EQ(ECFIF_le_sensores(), 20917) << "and so do the sensor reads";
  EXPECT_EQ(ECFIF_le_selec_sensores(2), 20917);
}

// Runs SemBibliotecaFilho in a child whose loader path is PV_LIB_DIR followed by the directory
// stand_ins_sem returns for libInterfaceEpson.so.4. An empty path stops the test, and the child
// must end with 0.
TEST(Ligacao, BibliotecaAusenteDa20901) {
  if (pvtest::no_filho()) GTEST_SKIP();
  const std::string sem = pvtest::stand_ins_sem("libInterfaceEpson.so.4");
  ASSERT_FALSE(sem.empty());
  EXPECT_EQ(pvtest::roda_filho("Ligacao.SemBibliotecaFilho", std::string(std::getenv("PV_LIB_DIR")) + ":" + sem), 0);
}

TEST(Ligacao, SemFuncaoFilho) {
  if (!pvtest::no_filho()) GTEST_SKIP() << "runs in the child of FuncaoAusenteDa20902";
  // The version read binds and succeeds, so only the drawer function is missing from the copy
  // found.
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFIF_abre_gaveta(), 20902);
  EXPECT_EQ(ECFEPSON2_ultima_falha, 177) << "a binding failure is not mapped: the last mapping stands";
  EXPECT_EQ(ECFIF_abre_gaveta(), 20917);
}

// The copy in epsonfiscal_sem_gaveta comes first in the loader path, so it is bound ahead of the
// full copy and PV_LIB_DIR.
TEST(Ligacao, FuncaoAusenteDa20902) {
  if (pvtest::no_filho()) GTEST_SKIP();
  const std::string standins = std::getenv("PV_STAND_IN_DIR");
  EXPECT_EQ(pvtest::roda_filho("Ligacao.SemFuncaoFilho", standins + "/epsonfiscal_sem_gaveta:" + standins + ":" +
                                                             std::getenv("PV_LIB_DIR")),
            0);
}

}  // namespace
}  // namespace epsontest
