// The protocol library's road: the status words mapped by the table, the link closed and opened again, the
// argument limit, the sequence numbers, the answer kept from the application when too long, the operation
// marked for repetition run in place of any command, the tape-memory recovery, and the binding failures.
#include <gmock/gmock.h>

#include <cstdlib>

#include "ncrprot_teste.h"
#include "pvtest_filho.h"

using ::testing::HasSubstr;

namespace ncrtest {
namespace {

// One row of the table: the status word the simulator answers once for command 206, which
// ECFIF_abre_gaveta sends, the result the driver must give, and the value ECFNCR_ultima_falha must
// then hold. Most rows expect the same number twice; 0x0D0C shows the two can differ (1177 against
// 177).
struct CasoStatus {
  int status;          // the printer's status word for command 206
  int esperado;        // the driver's result
  int ultima_falha;    // ECFNCR_ultima_falha after it
};

class Status : public Ncr, public ::testing::WithParamInterface<CasoStatus> {};

TEST_P(Status, PalavraMapeadaPelaTabela) {
  const CasoStatus &c = GetParam();
  pronto();
  // Log mode 0x01 makes the driver write the error line checked at the end.
  ECFLOG_modo = 0x01;
  // With the default count of 1, only the next 206 answers the word.
  falha("206", c.status);
  EXPECT_EQ(ECFIF_abre_gaveta(), c.esperado);
  EXPECT_EQ(ECFNCR_ultima_falha, c.ultima_falha);
  // A refused command hands no answer text to the application.
  EXPECT_EQ(ECFIF_tam_retorno, 0);
  char linha[32];
  // %04X pads to four upper-case hex digits, so the row {0x0D0C, 1177, 177} looks for
  // "erro=0x0D0C:1177.".
  std::snprintf(linha, sizeof linha, "erro=0x%04X:%d.", c.status, c.esperado);
  EXPECT_THAT(texto_do_log(), HasSubstr(linha));
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, Status,
    ::testing::Values(CasoStatus{0x0D06, 1, 1}, CasoStatus{0x0D0C, 1177, 177},
                      CasoStatus{0x0C04, 1, 1}, CasoStatus{0x0102, 2, 2},
                      CasoStatus{0x0CF3, 4, 4}, CasoStatus{0x1540, 11, 11},
                      CasoStatus{0x1D05, 12, 12}, CasoStatus{0x0A00, 15, 15},
                      CasoStatus{0x09FF, 18, 18}, CasoStatus{0x1115, 19, 19},
                      CasoStatus{0x1F12, 21, 21}, CasoStatus{0x0CE3, 24, 24},
                      CasoStatus{0x0706, 37, 37}, CasoStatus{0x1890, 39, 39},
                      CasoStatus{0x2001, 40, 40}, CasoStatus{0x1583, 71, 71},
                      CasoStatus{0x0902, 5, 5}, CasoStatus{0x1112, 20, 20}));

// Of the refusals of result 1, only 0x0D06 means the payment was taken.
TEST_F(Ncr, PagamentoRecusadoCom0D06ValeComoFeito) {
  cupom_aberto();
  // 0x0D05 is a refusal that still yields 1, the contrast to the 0x0D06 case below.
  falha("042", 0x0D05);
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 1);
  // Log mode 0x10 writes the "tratado como OK" lines checked after each payment.
  ECFLOG_modo = 0x10;
  falha("042", 0x0D06);
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("forma_de_pagamento()=1(err=0x0D06), tratado como OK."));
  // 0x0706 maps to 37 in the table, yet for a payment it is also taken as done and answered 0.
  falha("042", 0x0706);
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("forma_de_pagamento()=37, tratado como OK."));
}

TEST_F(Ncr, LinkQueCaiFechaEReabreNoProximoComando) {
  for (int palavra : {0x0010, 0x0011}) {
    // Closing at the top of each pass starts both words from a link that is down.
    ECFIF_fim_protocolo();
    pronto();
    EXPECT_EQ(ECFIF_abre_gaveta(), 0);
    // The counts checked below begin here, so the opening done by pronto() and the first drawer
    // command are not among them.
    limpa();
    // The send itself fails with the word: the driver answers 37, closes the link at once and does
    // not open it again until the next command comes.
    falha("NCREcfSend", palavra);
    EXPECT_EQ(ECFIF_abre_gaveta(), 37);
    EXPECT_EQ(chamadas("NCREcfClose"), 1);
    EXPECT_EQ(ECFIF_buffer_protocolo, nullptr) << "the buffers are freed with the link";
    EXPECT_EQ(chamadas("NCREcfOpen"), 0);
    EXPECT_EQ(ECFIF_abre_gaveta(), 0);
    EXPECT_EQ(chamadas("NCREcfOpen"), 1);
    EXPECT_EQ(chamadas("NCREcfSync"), 1);
  }
}

TEST_F(Ncr, SincroniaQueFalhaDa40) {
  // With no limpa() here, the opening and synchronisation of the failed attempt stay counted, so
  // both counts reach 2 after the retry.
  falha("NCREcfSync", 0x0005);
  EXPECT_EQ(ECFIF_abre_gaveta(), 40);
  EXPECT_EQ(chamadas("NCREcfSend"), 0);
  EXPECT_EQ(ECFIF_buffer_protocolo, nullptr);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0) << "the next command opens and synchronises again";
  EXPECT_EQ(chamadas("NCREcfOpen"), 2);
  EXPECT_EQ(chamadas("NCREcfSync"), 2);
}

TEST_F(Ncr, ArgumentosAte4093) {
  pronto();
  const std::string cabe(4093, 'A');
  // 4093 characters still fit and are sent; one more is refused with 32 before any send.
  EXPECT_EQ(ECFNCR_exec_argum_(206, cabe.c_str()), 0);
  EXPECT_EQ(chamadas("NCREcfSend"), 1);
  ECFLOG_modo = 0x01;
  const std::string demais(4094, 'A');
  EXPECT_EQ(ECFNCR_exec_argum_(206, demais.c_str()), 32);
  EXPECT_EQ(chamadas("NCREcfSend"), 1) << "nothing sent";
  EXPECT_THAT(texto_do_log(), HasSubstr("206>:muitos args"));
}

TEST_F(Ncr, SequenciaContinuaDaSincroniaEVoltaAZero) {
  // The synchronisation writes 253, so the first command uses 254; the next skips 255 and wraps to
  // 0, then 1.
  impressora().sequencia_sync = 253;
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(impressora().ultima_sequencia, 254);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(impressora().ultima_sequencia, 0) << "255 is never used";
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(impressora().ultima_sequencia, 1);
  // A new opening goes on from what the synchronisation writes.
  ECFIF_fim_protocolo();
  // After a new opening whose synchronisation writes 0, the first command uses 1.
  impressora().sequencia_sync = 0;
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(impressora().ultima_sequencia, 1);
}

TEST_F(Ncr, RespostaLongaNaoVaiAoRetornado) {
  pronto();
  // The next 221 gets a 5000-byte answer: its size is recorded in ECFIF_tam_resposta_ecf, but
  // nothing is copied to ECFIF_retornado; the following 221 gets the ordinary six characters.
  sim().resposta_longa(221, 5000);
  EXPECT_EQ(ECFNCR_exec_argum_(221, "02\\"), 0);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 5000);
  EXPECT_EQ(ECFIF_tam_retorno, 0);
  EXPECT_EQ(ECFNCR_exec_argum_(221, "02\\"), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 6);
  EXPECT_STREQ(ECFIF_retornado, "001233");
}

TEST_F(Ncr, ArgumentosAjustadosEEscapadosNoLog) {
  pronto();
  ECFLOG_modo = 0x40;
  // The argument is A, tab, B, backslash, byte 0x01, backslash. The log writes the tab as \t and
  // each backslash doubled, and shows the byte 0x01 as the two digits 01 outside the quotes, which
  // then reopen.
  EXPECT_EQ(ECFNCR_exec_argum_(233, "A\tB\\\x01\\"), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("233>\"A\\tB\\\\\"01\"\\\\\""));
  EXPECT_THAT(texto_do_log(), HasSubstr("Tx"));
  // A null argument logs the command with nothing after ">", and the empty answer logs "Rx
  // vazio.".
  EXPECT_EQ(ECFNCR_exec_argum_(206, nullptr), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("x206>"));
  EXPECT_THAT(texto_do_log(), HasSubstr("Rx vazio."));
}

TEST_F(Ncr, CadaComandoDentroDoEnvelope) {
  pronto();
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  // One drawer command leaves two entries in the application's envelope record.
  EXPECT_EQ(app_->envelopes().size(), 2u);
  EXPECT_EQ(ECFIF_envelope_suportado(), 1);
}

TEST_F(Ncr, FechamentoQueFalhouRodaNoLugarDeQualquerComando) {
  cupom_aberto();
  ASSERT_EQ(ECFNCR_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01", "1000"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  // The closing (022) is refused with 0x0C04, so ECFIF_fim_venda answers 1 and the closing is
  // marked for repetition with the value 4.
  falha("022", 0x0C04);
  EXPECT_EQ(ECFIF_fim_venda(), 1);
  EXPECT_EQ(ECFNCRAUX_o_que_repetir, 4);
  limpa();
  EXPECT_EQ(ECFIF_abre_gaveta(), 0) << "the closing runs instead, and succeeds";
  // The drawer command itself (206) is not sent; the marked closing goes in its place, and its
  // success clears the mark.
  EXPECT_EQ(chamadas("206"), 0);
  EXPECT_EQ(chamadas("022"), 1);
  EXPECT_EQ(ECFNCRAUX_o_que_repetir, 0);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  // With the mark cleared, the drawer command is sent again.
  EXPECT_EQ(chamadas("206"), 1);
}

TEST_F(Ncr, RepeteSemMarcaReenviaOUltimoComando) {
  pronto();
  EXPECT_EQ(ECFNCR_exec_argum_(221, "02\\"), 0);
  limpa();
  // With no mark set, the last command, 221 with "02\", is sent once more, and it is the only call
  // after limpa().
  EXPECT_EQ(ECFIF_repete(), 0);
  confere({"221(\"02\\\")=0"});
  EXPECT_EQ(app_->envelopes().size(), 2u);
}

// The printer asks for its tape memory to be saved; the download this driver offers does not exist, so after
// three tries the operator is told to switch the printer off and the printer's own result is answered.
TEST_F(Ncr, RecuperacaoDaMfdResponde10) {
  pronto();
  // Log mode 0x30 writes the "recupera_mfd" line; "[3/3]=15" shows the third try ended with 15.
  ECFLOG_modo = 0x30;
  falha("206", 0x1588);
  EXPECT_EQ(ECFIF_abre_gaveta(), 10);
  EXPECT_EQ(chamadas("221"), 3);
  EXPECT_EQ(avisos(), (std::vector<std::string>{"3:Recuperando MFD", "0", "3:Desligar o ECF", "0"}));
  // The fixture's clock moves a second at each wait, so the three tries waited at least 301
  // seconds in all.
  EXPECT_GE(segundos_esperados(), 301);
  EXPECT_THAT(texto_do_log(), HasSubstr("recupera_mfd[3/3]=15."));
}

TEST_F(Ncr, RecuperacaoNaoSeAninha) {
  pronto();
  falha("206", 0x1588);
  // All three tries of the recovery's 221 answer 0x1589.
  falha("221", 0x1589, 3);
  EXPECT_EQ(ECFIF_abre_gaveta(), 10);
  EXPECT_EQ(chamadas("221"), 3) << "a 10 of the recovery's own command is that try's result";
}

TEST_F(Ncr, AberturaDoDiaQueExigeMfdDa12) {
  pronto();
  // When the opening of the day (018) meets 0x1588, the result is 12, not the 10 of other
  // commands, and the operator is shown "ImpressoraFalhou".
  falha("018", 0x1588);
  EXPECT_EQ(ECFIF_abre(), 12);
  EXPECT_EQ(avisos().back(), "0");
  EXPECT_THAT(avisos(), ::testing::Contains("3:ImpressoraFalhou"));
}

TEST_F(Ncr, LinhasGuardadasNoBloco) {
  // The non-volatile block is the driver's NCRLOCAL_d itself: 1769 bytes, written to file 2.
  uint8_t *bloco = reinterpret_cast<uint8_t *>(&NCRLOCAL_d);
  EXPECT_EQ(ECFIF_nvmem.bloco, bloco);
  EXPECT_EQ(ECFIF_nvmem.tamanho, 1769);
  EXPECT_EQ(ECFIF_nvmem.arquivo, 2);
  ECFIF_publicit(1, "NADA");
  EXPECT_EQ(bloco[58], 0) << "nothing is stored before the columns are known";
  pronto();
  // Clearing the flags first means the check below sees only the change made by this store.
  ECFIF_nvmem.flags = 0;
  ECFIF_publicit(1, std::string(70, 'X').c_str());
  // In slot 1 of the publicity lines, byte 58 becomes 1 and the text starting at byte 59 is cut
  // from 70 characters to 56.
  EXPECT_EQ(bloco[58], 1);
  EXPECT_EQ(std::strlen(reinterpret_cast<char *>(bloco + 59)), 56u);
  EXPECT_EQ(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, ECFIF_NVMEM_ALTERADO);
  ECFIF_descritivo(2, "LINHA");
  // Slot 2 of the descriptive lines has its flag at 464 + 2 * 58 = 580.
  EXPECT_EQ(bloco[464 + 2 * 58], 1);
  ECFIF_publicit(0, "");
  EXPECT_EQ(bloco[58], 0) << "index 0 with an empty text clears every slot";
  EXPECT_EQ(bloco[464 + 2 * 58], 1) << "of its own array only";
}

TEST_F(Ncr, IdAplicacaoEmDuasPartesDe42) {
  pronto();
  std::string t;
  // The text is A to Z repeated to 100 characters, so t[42] is 'A' + 16 = 'Q'.
  for (int i = 0; i < 100; ++i) t += static_cast<char>('A' + i % 26);
  ECFNCRAUX_id_aplicacao(t.c_str());
  // Command 233 carries characters 0 to 41 and 42 to 83, each followed by a backslash; the last 16
  // characters are not sent.
  confere({"233(\"" + t.substr(0, 42) + "\\" + t.substr(42, 42) + "\\\")=0"});
}

// Answers -1 when the simulator's call counter did not bind, so the child test can tell that apart
// from a count of 0.
int chamadas_do_filho(const char *nome) {
  Simulador &s = Simulador::carrega();
  return s.chamadas != nullptr ? s.chamadas(nome) : -1;
}

TEST(Ligacao, SemSyncFilho) {
  if (!pvtest::no_filho()) GTEST_SKIP() << "runs in the child of FuncaoAusenteDa209xx";
  EXPECT_EQ(ECFIF_abre_gaveta(), 20902);
  EXPECT_EQ(chamadas_do_filho("NCREcfSend"), 0);
  // The state reader ends on a failure that no wait mends instead of asking for ever.
  uint8_t estado = 0;
  const int r = ECFIF_le_estado_do_ecf(&estado);
  EXPECT_GT(r, 20900);
  EXPECT_LT(r, 21000);
}

TEST(Ligacao, FuncaoAusenteDa209xx) {
  if (pvtest::no_filho()) GTEST_SKIP();
  const std::string standins = std::getenv("PV_STAND_IN_DIR");
  EXPECT_EQ(pvtest::roda_filho("Ligacao.SemSyncFilho", standins + "/ncrprot_sem_sync:" + standins + ":" +
                                                           std::getenv("PV_LIB_DIR")),
            0);
}

TEST(Ligacao, SemBibliotecaFilho) {
  if (!pvtest::no_filho()) GTEST_SKIP() << "runs in the child of BibliotecaAusenteDa209xx";
  // No libNCRProt.so can be found, so the first command fails with a code between 20901 and 20999.
  const int r = ECFIF_abre_gaveta();
  EXPECT_GT(r, 20900);
  EXPECT_LT(r, 21000);
}

TEST(Ligacao, BibliotecaAusenteDa209xx) {
  if (pvtest::no_filho()) GTEST_SKIP();
  const std::string sem = pvtest::stand_ins_sem("libNCRProt.so");
  ASSERT_FALSE(sem.empty());
  EXPECT_EQ(pvtest::roda_filho("Ligacao.SemBibliotecaFilho", std::string(std::getenv("PV_LIB_DIR")) + ":" + sem), 0);
}

}  // namespace
}  // namespace ncrtest
