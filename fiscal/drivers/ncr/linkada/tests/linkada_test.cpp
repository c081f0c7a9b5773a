// The linked library's driver on the simulated printer: the port text, the status at the head of the answer, the
// link results, the replay of a failed closing, the MFD recovery through the printer's own download, the options,
// and a day: version and model, receipt with its trailer lines, payments kept for linked documents, free text
// lines, reports, paper feed, reduction, the document station and the tape-memory files.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "ncr_teste.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace ncrtest {
namespace {

// Reads in binary, so bytes are compared as the driver wrote them; a missing file yields an empty
// string.
std::string conteudo(const char *arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct CasoPorta {
  int porta;
  const char *texto;
};

class Portas : public Linkada, public ::testing::WithParamInterface<CasoPorta> {};

// The port number is a global shared with other tests, so it is restored afterwards. Opening the
// drawer makes the driver open the port, whose text the simulator records.
TEST_P(Portas, TextoDaPorta) {
  const int32_t antes = ECFIF_porta_serial;
  ECFIF_porta_serial = GetParam().porta;
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_STREQ(impressora().porta, GetParam().texto);
  ECFIF_porta_serial = antes;
}

// Ports 0, 1 and 7 all give ttyS0, while 2 gives ttyS1 and 6 gives ttyS5.
INSTANTIATE_TEST_SUITE_P(Tabela, Portas,
                         ::testing::Values(CasoPorta{0, "/dev/ttyS0,115200,8,N,1"}, CasoPorta{1, "/dev/ttyS0,115200,8,N,1"},
                                           CasoPorta{7, "/dev/ttyS0,115200,8,N,1"}, CasoPorta{2, "/dev/ttyS1,115200,8,N,1"},
                                           CasoPorta{6, "/dev/ttyS5,115200,8,N,1"}));

struct CasoStatus {
  int status;
  int resultado;
  // The expected ECFNCR_ultima_falha after the call; a status of -1 means no failure is injected.
  int ultima_falha;
};

class Status : public Linkada, public ::testing::WithParamInterface<CasoStatus> {};

// On success the answer's own status "0000" stays at the head of ECFIF_retornado (11 characters);
// on any failure the returned length is 0.
TEST_P(Status, StatusNaCabecaDaResposta) {
  const CasoStatus &c = GetParam();
  pronto();
  if (c.status >= 0) falha("221", c.status);
  EXPECT_EQ(ECFNCR_exec_argum_(221, "02\\"), c.resultado);
  EXPECT_EQ(ECFNCR_ultima_falha, c.ultima_falha);
  if (c.resultado == 0) {
    EXPECT_STREQ(ECFIF_retornado, "0000 001233") << "the whole answer, status included";
    EXPECT_EQ(ECFIF_tam_retorno, 11);
  } else {
    EXPECT_EQ(ECFIF_tam_retorno, 0);
  }
}

// Traced mapping: no failure gives 0 but ultima_falha 177; 0x0702 gives 37; 0x0D06 gives 1; 0x1540
// gives 11; the unlisted 0xABCD gives 1177 with ultima_falha 177.
INSTANTIATE_TEST_SUITE_P(Tabela, Status,
                         ::testing::Values(CasoStatus{-1, 0, 177}, CasoStatus{0x0702, 37, 37},
                                           CasoStatus{0x0D06, 1, 1}, CasoStatus{0xABCD, 1177, 177},
                                           CasoStatus{0x1540, 11, 11}));

// Link result 5 (an empty answer) gives 1177, and 10 and 11 give 37. None of them closes or
// reopens the port. Only ECFIF_fim_protocolo makes the next command open it again, and an open
// failing with 3 answers 40.
TEST_F(Linkada, RespostaVaziaEResultadosDeLigacao) {
  pronto();
  falha("NCREcfSendRecv", 5);
  EXPECT_EQ(ECFIF_abre_gaveta(), 1177) << "an empty answer";
  falha("NCREcfSendRecv", 10);
  EXPECT_EQ(ECFIF_abre_gaveta(), 37);
  falha("NCREcfSendRecv", 11);
  EXPECT_EQ(ECFIF_abre_gaveta(), 37);
  EXPECT_EQ(chamadas("NCREcfClose"), 0) << "the port stays open";
  EXPECT_EQ(chamadas("NCREcfOpen"), 0);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  ECFIF_fim_protocolo();
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("NCREcfOpen"), 1) << "opened again after the protocol ended";
  falha("NCREcfOpen", 3);
  ECFIF_fim_protocolo();
  EXPECT_EQ(ECFIF_abre_gaveta(), 40);
}

// A 4094-character argument is refused with 32 before sending, so only the 4093-character one
// reaches the library.
TEST_F(Linkada, ArgumentosAte4093) {
  pronto();
  EXPECT_EQ(ECFNCR_exec_argum_(206, std::string(4093, 'A').c_str()), 0);
  EXPECT_EQ(ECFNCR_exec_argum_(206, std::string(4094, 'A').c_str()), 32);
  EXPECT_EQ(chamadas("NCREcfSendRecv"), 1);
}

// A failed closing (command 022) answers 1 and sets ECFNCRAUX_o_que_repetir to 1. The next X
// reading then replays the closing instead of sending 019, which also clears cnf_aberto.
TEST_F(Linkada, FechamentoQueFalhouRodaNoLugarDaLeituraX) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "500"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr), 0);
  falha("022", 0x0C04);
  EXPECT_EQ(ECFIF_fim_cnf(), 1);
  EXPECT_EQ(ECFNCRAUX_o_que_repetir, 1);
  limpa();
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_EQ(chamadas("019"), 0) << "the X reading is not sent";
  EXPECT_EQ(chamadas("022"), 1);
  EXPECT_EQ(NCRLOCAL_d.cnf_aberto, 0);
}

// Status 0x1588 on command 206 leads to commands 221, 220, 060 and 238 in that order, a
// RECUPMFD.TXT file and a notice. The drawer call still answers 0.
TEST_F(Linkada, RecuperacaoDaMfdPeloDownloadDaImpressora) {
  pronto();
  falha("206", 0x1588);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  confere({"221(\"02\\\")=0", "220(\"03\\\")=0", "060(\"0010\\\")=0", "238("});
  EXPECT_THAT(conteudo("RECUPMFD.TXT"), HasSubstr("MFD COO"));
  EXPECT_EQ(avisos().front(), "3:Recuperando MFD");
}

// Any option beginning ECFNCR_ is taken, even an unknown one; other options answer as
// ECFCOMUM_tratou_argumento does.
TEST_F(Linkada, Opcoes) {
  EXPECT_EQ(ECFIF_tratou_argumento("ECFNCR_gaveta_fechada"), 1);
  EXPECT_EQ(ECFNCRAUX_logica_gaveta, 1);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFNCR_NADA"), 1);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFNCR_MODO_VB=2"), 1);
  EXPECT_EQ(ECFNCRAUX_modo_vb, 2);
  EXPECT_EQ(ECFIF_tratou_argumento("ECF_VELOC=9"), ECFCOMUM_tratou_argumento("ECF_VELOC=9"));
}

// Model text "SIM-97" gives model 4 and 56 columns, and ECFIF_retornado is cut at 8 characters.
// The second version call sends nothing. With a zeroed configuration, the check answers 61.
TEST_F(Linkada, VersaoEModelo) {
  NCRSIM_modelo("SIM-97");
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFNCR_modelo_ecf, 4);
  EXPECT_EQ(ECFNCR_colunas_ecf, 56);
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[8]), 0);
  NCRSIM_limpa_diario();
  EXPECT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(chamadas("NCREcfSendRecv"), 0);
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  EXPECT_EQ(ECFCHQ_imprime_cheque("A", "B", "C", "1", "100", nullptr, nullptr, nullptr), 61);
}

// Opening the receipt sets the movement mark to 2. The item amount 150 goes out as 00000001,50.
// Trailer slots 0 and 5 print with 204 before the closing 022 and are then marked unused. The
// first linked document uses up the one kept payment, so the second answers 1.
TEST_F(Linkada, CupomComLinhasFinais) {
  cupom_aberto();
  EXPECT_EQ(NCRLOCAL_d.movimento, 2);
  ASSERT_EQ(ECFNCR_registra_item("  123", " ARROZ", "1000", "kg", "150", "T01", "150"), 0);
  confere({"030(\"123\\ARROZ\\001,000\\kg \\00001,50\\00000001,50\\T01    \\\")=0"});
  ASSERT_EQ(ECFIF_forma_de_pagamento(0, "100", nullptr, nullptr), 0);
  EXPECT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 0) << "index 0 is below the first kept";
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "100", "A", "B"), 0);
  EXPECT_EQ(NCRLOCAL_d.comum.qtd_pagamentos, 1);
  ASSERT_EQ(ECFIF_publicit(0, "!OK"), 0);
  ASSERT_EQ(ECFIF_publicit(5, "FIM"), 0);
  NCRSIM_limpa_diario();
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  confere({"204(\"O K " + std::string(52, ' ') + "\\\")=0", "204(\"FIM" + std::string(53, ' ') + "\\\")=0",
           "022(null)=0"});
  EXPECT_EQ(NCRLOCAL_d.comum.publicit[0].usada, 0);
  EXPECT_EQ(NCRLOCAL_d.comum.publicit[5].usada, 0);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "none kept";
}

// Four 40-character lines fill the buffer to its 223-character limit without sending. The fifth
// flushes the buffer first. "A\B" expands to "A   B ", a null line answers 2, and closing the
// report empties the buffer.
TEST_F(Linkada, LinhasDeTextoEExpandida) {
  dia_aberto();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  limpa();
  const std::string t(40, 'T');
  for (int i = 0; i < 4; ++i) ASSERT_EQ(ECFIF_imprime_linha(t.c_str()), 0);
  EXPECT_EQ(std::strlen(NCRLOCAL_d.linhas), 223u);
  EXPECT_EQ(chamadas("204"), 0);
  ASSERT_EQ(ECFIF_imprime_linha(t.c_str()), 0);
  EXPECT_EQ(chamadas("204"), 1) << "the fifth prints the buffer first";
  ASSERT_EQ(ECFIF_imprime_expandido("A\\B"), 0);
  EXPECT_THAT(diario(), HasSubstr("204(\"A   B " + std::string(50, ' ') + "\\\")=0"));
  EXPECT_EQ(ECFIF_imprime_linha(nullptr), 2);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(NCRLOCAL_d.linhas[0], '\0');
}

TEST_F(Linkada, Espaceja) {
  dia_aberto();
  EXPECT_EQ(ECFIF_espaceja(20), 0);
  EXPECT_EQ(ECFIF_espaceja(0), 0);
  // A feed of 20 goes out as two commands, "15" then "01", and a feed of 0 as "0".
  confere({"208(\"15\\\")=0", "208(\"01\\\")=0", "208(\"0\\\")=0"});
}

struct CasoAcerto {
  const char *hora_ecf;
  const char *argumento;
  int espera;
};

class Acerto : public Linkada, public ::testing::WithParamInterface<CasoAcerto> {};

// With ECFNCR_ACERTA_RELOGIO, the reduction's 017 carries a correction: 90 s behind gives "2\1\"
// with no wait, and 400 s ahead gives "1\5\" after waiting at least 300 s. The movement mark is
// back to 0 afterwards.
TEST_P(Acerto, ReducaoCorrigeORelogio) {
  ASSERT_EQ(ECFIF_tratou_argumento("ECFNCR_ACERTA_RELOGIO"), 1);
  dia_aberto();
  std::strcpy(impressora().hora, GetParam().hora_ecf);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  confere({std::string("017(\"") + GetParam().argumento + "\")=0"});
  EXPECT_GE(segundos_esperados(), GetParam().espera);
  EXPECT_THAT(avisos(), Contains("3:Esperando RZ."));
  EXPECT_EQ(NCRLOCAL_d.movimento, 0) << "a reduction clears the movement mark";
  EXPECT_EQ(ECFIF_pode_reduzir(), 0);
}

INSTANTIATE_TEST_SUITE_P(Diferencas, Acerto,
                         ::testing::Values(CasoAcerto{"092830", "2\\1\\", 0},     // 90 s behind
                                           CasoAcerto{"093640", "1\\5\\", 300}));  // 400 s ahead

TEST_F(Linkada, RegistroConfirmadoPeloContador) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  // The failure is injected with executa 1. The driver checks the outcome through command 090
  // instead of resending, so 201 is sent once and the answer is 0.
  falha("201", 0x0C04, 1, 0, 1);
  EXPECT_EQ(ECFIF_registra_em_cnf(1, "500"), 0);
  EXPECT_EQ(chamadas("201"), 1);
  confere({"090(\"0001\\\")=0"});
}

TEST_F(Linkada, ChequeComLayoutEmbutido) {
  pronto();
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  // With both polls set to 1, the insertion and removal of the document are seen at the first
  // poll.
  impressora().polls_ate_documento = 1;
  impressora().polls_ate_retirada = 1;
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SP", "101226", "341", "100", nullptr, nullptr, nullptr), 0);
  EXPECT_THAT(diario(), HasSubstr("\\?\b"));
  EXPECT_EQ(ECFIF_tam_retorno, 3);
}

// Indices 22 and 26 are answered without the printer (6 with fixed texts, and 19), while index 0
// reads 18,00 from it. Mode 900 answers 15; info 51 gives the COO and info 34 a 20-character
// padded text.
TEST_F(Linkada, TributacaoFixaEInformacao) {
  uint8_t r[15];
  ASSERT_EQ(ECFIF_le_tributacao(22, r), 0);
  EXPECT_EQ(r[0], 6);
  EXPECT_STREQ(reinterpret_cast<char *>(r + 1), "4\\00,00");
  EXPECT_STREQ(reinterpret_cast<char *>(r + 9), "00,00");
  EXPECT_EQ(ECFIF_le_tributacao(26, r), 19);
  EXPECT_EQ(chamadas("NCREcfSendRecv"), 0);
  pronto();
  ASSERT_EQ(ECFIF_le_tributacao(0, r), 0);
  EXPECT_STREQ(reinterpret_cast<char *>(r + 9), "18,00");
  char texto[64];
  EXPECT_EQ(ECFIF_le_info_modo(texto, 900, 1), 15);
  ASSERT_EQ(ECFIF_le_info(texto, 51), 0);
  EXPECT_STREQ(texto, "001233");
  ASSERT_EQ(ECFIF_le_info(texto, 34), 0);
  EXPECT_STREQ(texto, "7167                ");
}

TEST_F(Linkada, SensoresEGavetaInvertida) {
  pronto();
  ASSERT_EQ(ECFIF_tratou_argumento("ECFNCR_GAVETA_FECHADA"), 1);
  ASSERT_EQ(ECFIF_le_selec_sensores(2), 0);
  // With the inverted drawer option set, the printer's drawer reading is reported flipped.
  // ECFIF_mf_dia_livre answers 0 even when 065 fails.
  EXPECT_EQ(ECFIF_retornado[0], 1) << "a drawer answer 0 read inverted";
  falha("065", 0x0C04);
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0);
}

// By date, the size is set to 0 whatever the result. By COO, a failing 220 leaves the size
// untouched, and a success reads the latest reduction with one 060. The size pointer may be null.
TEST_F(Linkada, MfdPorDataECoo) {
  pronto();
  int tamanho = 9;
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("D.TXT", &tamanho, "011226101226"), 0);
  EXPECT_EQ(tamanho, 0);
  EXPECT_THAT(conteudo("D.TXT"), HasSubstr("MFD DATA 011226-101226"));
  falha("239", 0x0C04);
  tamanho = 9;
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("D.TXT", &tamanho, "011226101226"), 1);
  EXPECT_EQ(tamanho, 0) << "set whatever the result";
  falha("220", 0x0C04);
  tamanho = 9;
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("C.TXT", &tamanho, "001233001233"), 1);
  EXPECT_EQ(tamanho, 9) << "a failing counter leaves it";
  NCRSIM_limpa_diario();
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo("C.TXT", &tamanho, "001233001233"), 0);
  EXPECT_EQ(chamadas("060"), 1) << "the latest reduction holds the COO";
  EXPECT_THAT(conteudo("C.TXT"), HasSubstr("MFD COO"));
  // Before any reduction the printer's date stands for the reduction's.
  impressora().crz = 0;
  NCRSIM_limpa_diario();
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo("C.TXT", nullptr, "000001000002"), 0);
  EXPECT_EQ(chamadas("060"), 0);
  confere({"012(null)=0", "238(\"101226\\000001\\000002\\\")=0"});
}

// Command 060 is tried up to five times: five failures answer 2, and four still end in 0 with the
// COO 799.
TEST_F(Linkada, ReducaoPassadaComCincoTentativas) {
  pronto();
  BIN8 registro[ECFIF_RZ_SLOTS] = {};
  ASSERT_EQ(ECFIF_le_rz(registro, 7), 0);
  uint64_t coo = 0;
  std::memcpy(&coo, registro[ECFIF_RZ_COO], sizeof coo);
  EXPECT_EQ(coo, 799u);
  falha("060", 0x0101, 5);
  EXPECT_EQ(ECFIF_le_rz(registro, 7), 2);
  falha("060", 0x0101, 4);
  EXPECT_EQ(ECFIF_le_rz(registro, 7), 0);
}

// The kept payment and the trailer lines survive a restart from the saved block.
TEST_F(Linkada, ReiniciaDoBlocoSalvo) {
  // After saving and restoring, the block published is 2154 bytes, and both the trailer line and
  // the kept payment are still there.
  dia_aberto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFNCR_registra_item("1", "A", "1000", "UN", "1000", "T01", "1000"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_publicit(1, "VOLTE"), 0);
  ASSERT_TRUE(app_->salva_se_alterado());
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  EXPECT_EQ(ECFIF_nvmem.tamanho, 2154);
  NCRSIM_limpa_diario();
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(diario(), HasSubstr("204(\"VOLTE"));
  EXPECT_EQ(ECFIF_cnf_vinculado(), 0);
}

// The first 24 characters of the file and its version line are compared exactly as the simulator
// supplies them.
TEST_F(Linkada, AtoCotepeComDadosNaPosicao5) {
  pronto();
  ECFIF_ATOCOTEPE ctx{};
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, "E07", "AC.TXT", 0), 0);
  EXPECT_EQ(conteudo("AC.TXT").substr(0, 24), "E07NC716700001234567890A");
  EXPECT_THAT(conteudo("AC.TXT"), HasSubstr("01.02.13  20260101"));
  ECFIF_atocotepe_termina(&ctx);
}

}  // namespace
}  // namespace ncrtest
