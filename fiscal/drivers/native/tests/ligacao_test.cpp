// The native link against the native printer: frames byte for byte and their sequence, argument limits, the
// printer's status characters, every fault's result with or without the status query, busy waits and the trace.
#include "nativo_teste.h"

namespace nativotest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Counts the status queries, which are frames with command '$', among the frames sent.
int consultas(const std::vector<Enviado> &e) {
  int n = 0;
  for (const Enviado &x : e) n += x.comando() == '$' ? 1 : 0;
  return n;
}

// An answer frame for another command's sequence, as a printer's stale answer.
std::string resposta_alheia() {
  std::string q = std::string("\x1B" "0" "~", 3) + std::string(1, '\0') + "2ok";
  uint8_t x = 0;
  // The check byte is the XOR of every byte after the ESC.
  for (size_t i = 1; i < q.size(); ++i) x = static_cast<uint8_t>(x ^ static_cast<uint8_t>(q[i]));
  return q + static_cast<char>(x);
}

// Each frame is ESC, the protocol id, the sequence starting at '1', a zero byte, then the command
// and its bytes, closed by an XOR check byte. The zero byte adds nothing to the XOR. Setting
// ECFIF_id_protocolo to 'K' changes only the second byte of later frames, and the sequence keeps
// counting to '3'.
TEST_F(Nativo, SendsFramesNumberedFromOneWithTheirCheckByte) {
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  ASSERT_EQ(ECFIF_exec_argum('A', "AB"), 0);
  ECFIF_id_protocolo = 'K';
  ASSERT_EQ(ECFIF_exec('A'), 0);
  const std::vector<Enviado> e = enviados();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].bruto, std::string("\x1B" "F" "1" "\0" "T" "0", 6) + static_cast<char>('1' ^ 'T' ^ '0'));
  EXPECT_EQ(e[1].bruto, std::string("\x1B" "F" "2" "\0" "A" "2" "AB", 8) + static_cast<char>('2' ^ 'A' ^ '2' ^ 'A' ^ 'B'));
  EXPECT_EQ(e[2].bruto.substr(0, 3), "\x1BK3");
  EXPECT_EQ(ECFIF_ultimo_comando, 'A');
  EXPECT_EQ(ECFIF_tam_retorno, 0) << "an answer without data";
}

// From '1' to 0x7F there are 79 values, so frame 78 carries 0x7F, frame 79 wraps to '0' and frame
// 80 is '1' again. Strict mode makes the simulator hold the driver to this order.
TEST_F(Nativo, TheSequenceRunsFromOneTo0x7FAndThenFromZero) {
  sim().estrito(true);
  for (int i = 0; i < 81; ++i) ASSERT_EQ(ECFIF_exec('A'), 0) << i;
  const std::vector<Enviado> e = enviados();
  ASSERT_EQ(e.size(), 81u);
  EXPECT_EQ(e[0].sequencia(), '1');
  EXPECT_EQ(e[78].sequencia(), '\x7F');
  EXPECT_EQ(e[79].sequencia(), '0');
  EXPECT_EQ(e[80].sequencia(), '1');
  // The byte after the sequence is zero in every frame.
  for (const Enviado &x : e) ASSERT_EQ(x.bruto[3], '\0');
}

// Seven-bit mode takes arguments up to 75 bytes and eight-bit mode up to 203. One byte more
// returns 32 before anything reaches the port, and with ECFLOG_modo 0x01 the log records
// "prep=32".
TEST_F(Nativo, RefusesArgumentsLongerThanTheModeAllows) {
  struct Caso {
    bool oito_bits;
    size_t tamanho;
    int resultado;
  } casos[] = {{false, 75, 0}, {false, 76, 32}, {true, 203, 0}, {true, 204, 32}};
  ECFLOG_modo = 0x01;
  for (const Caso &c : casos) {
    ECFIF_usando_8_bits = c.oito_bits ? 1 : 0;
    sim().limpa_registros();
    EXPECT_EQ(ECFIF_exec_argum('A', std::string(c.tamanho, 'a').c_str()), c.resultado) << c.tamanho;
    if (c.resultado == 0) {
      ASSERT_EQ(enviados().size(), 1u);
      EXPECT_EQ(enviados()[0].argumento().size(), c.tamanho);
    } else {
      EXPECT_TRUE(sim().trocas().empty()) << "the port is not touched";
    }
  }
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("prep=32"));
}

// With the eight-bit flag on, the driver's limit lets 76 bytes through, and the 0x0300 printer
// refuses them itself. The result is 32 with no status query, as in the "ESC &" case of the next
// test.
TEST_F(Nativo, APrinterBefore0x0350RefusesLongArgumentsWithEscAmpersand) {
  com_impressora([](simnativa::Impressora &i) { i.config.firmware = 0x0300; });
  ECFIF_usando_8_bits = 1;
  EXPECT_EQ(ECFIF_exec_argum('A', std::string(76, 'a').c_str()), 32);
  EXPECT_EQ(consultas(enviados()), 0);
  EXPECT_EQ(ECFIF_exec_argum('A', std::string(75, 'a').c_str()), 0);
}

// Each fault on the next command 'A', after a command that went well; the result, and whether the status query
// was sent to settle it.
TEST_F(Nativo, SettlesDoubtfulAnswersWithTheStatusQuery) {
  struct Caso {
    const char *nome;
    std::function<void()> prepara;
    int resultado;
    bool consulta;
  } casos[] = {
      {"bad check", [&] { falha(TipoFalha::verificacao, "A"); }, 0, true},
      {"ESC #", [&] { falha(TipoFalha::erro, "A", -'#'); }, 33, true},
      {"ESC %", [&] { falha(TipoFalha::erro, "A", -'%'); }, 33, true},
      {"ESC &", [&] { falha(TipoFalha::erro, "A", -'&'); }, 32, false},
      {"silence", [&] { falha(TipoFalha::silencio, "A"); }, 37, false},
      {"half a frame", [&] { falha(TipoFalha::meio_quadro, "A"); }, 37, false},
      {"both checks bad", [&] { falha(TipoFalha::verificacao, "A"); falha(TipoFalha::verificacao, "$"); }, 31, true},
      {"query silent", [&] { falha(TipoFalha::verificacao, "A"); falha(TipoFalha::silencio, "$"); }, 37, true},
      {"query without data", [&] { falha(TipoFalha::verificacao, "A"); falha(TipoFalha::erro, "$", 0); }, 41, true},
      {"query of 2 bytes", [&] { falha(TipoFalha::verificacao, "A"); simnativa::consulta_responde(""); }, 42, true},
      {"query status below 0", [&] { falha(TipoFalha::verificacao, "A"); simnativa::consulta_responde("/0"); }, 42, true},
      {"query status 7", [&] { falha(TipoFalha::verificacao, "A"); simnativa::consulta_responde("7"); }, 7, true},
      {"query running", [&] { falha(TipoFalha::verificacao, "A"); simnativa::consulta_responde("01"); }, 43, true},
      {"query without 4th", [&] { falha(TipoFalha::verificacao, "A"); simnativa::consulta_responde("0"); }, 43, true},
      {"status below 0", [&] { simnativa::proximo_status('/'); }, 0, true},
      {"status O", [&] { simnativa::proximo_status('O'); }, 0, true},
      {"status X", [&] { simnativa::proximo_status('X'); }, 10, false},
      {"status Y", [&] { simnativa::proximo_status('Y'); }, 5, false},
      {"status 5", [&] { falha(TipoFalha::erro, "A", 5); }, 5, false},
      {"noise first", [&] { falha(TipoFalha::ruido, "A"); }, 0, false},
  };
  for (Caso &c : casos) {
    // A good command first, so every case starts from a link in a known state.
    ASSERT_EQ(ECFIF_exec('A'), 0) << c.nome;
    sim().limpa_registros();
    {
      // Faults are armed under the simulator's lock and take effect on the next exchange.
      auto trava = sim().trava();
      c.prepara();
    }
    EXPECT_EQ(ECFIF_exec_argum('A', "Z"), c.resultado) << c.nome;
    EXPECT_EQ(consultas(enviados()), c.consulta ? 1 : 0) << c.nome;
    // After every fault the link must work again on the very next command.
    EXPECT_EQ(ECFIF_exec('A'), 0) << c.nome << ": the next command";
  }
}

// Two stray bytes and a whole answer frame with another sequence come before the real answer. The
// driver drops them and still returns 0 without a status query.
TEST_F(Nativo, DropsAnotherCommandsAnswerAndTakesItsOwn) {
  simecf::Falha f;
  f.tipo = TipoFalha::ruido;
  f.comando = "T";
  f.bytes = "\x11\x12" + resposta_alheia();
  sim().falha(f);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(consultas(enviados()), 0);
}

TEST_F(Nativo, ThePowerOffPrinterGives39AndThePortIsSetUpAgain) {
  ASSERT_EQ(ECFIF_exec('A'), 0);
  const unsigned aberturas = sim().dispositivo().aberturas();
  sim().desliga();
  // With the printer off, one frame goes out and the result is 39.
  EXPECT_EQ(ECFIF_exec('A'), 39);
  EXPECT_TRUE(enviados().size() == 1u);
  sim().religa();
  EXPECT_EQ(ECFIF_exec('A'), 0);
  // After power returns, the next command succeeds and the port has been opened again, as the
  // higher count of device openings shows.
  EXPECT_GT(sim().dispositivo().aberturas(), aberturas);
}

TEST_F(Nativo, APowerLossAfterActingKeepsWhatThePrinterDid) {
  ASSERT_EQ(ECFIF_versao(), 0);
  // The printer carries out "T" and then loses power for 4000 ms. The driver sees a failed
  // exchange and returns 37, while the printer's journal keeps the drawer command as executed.
  falha(TipoFalha::queda_depois, "T", 0, 4000);
  EXPECT_EQ(ECFIF_abre_gaveta(), 37);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0) << "back after four seconds";
  EXPECT_THAT(sim().diario(), ::testing::Contains("T()=0,queda"));
}

TEST_F(Nativo, RepeatsACommandWhileThePrinterSaysItIsStillRunningTenCallsAtMost) {
  // Twelve bad checks, each settled by a query that says the command is still running.
  // ECFIF_exec_arg_rep stops after 10 tries with 43, and each try is one command and one query,
  // which makes 20 frames.
  falha(TipoFalha::verificacao, "A", 0, 0, 12);
  simnativa::executando(12);
  EXPECT_EQ(ECFIF_exec_arg_rep('A', "Z"), 43);
  EXPECT_EQ(consultas(enviados()), 10);
  EXPECT_EQ(enviados().size(), 20u);
  sim().limpa_registros();
  // Two running answers remain: two tries of command and query make 4 frames, and the third
  // command answered well makes 5.
  EXPECT_EQ(ECFIF_exec_arg_rep('A', "Z"), 0);
  EXPECT_EQ(enviados().size(), 5u) << "two more running answers, then a good one";
}

TEST_F(Nativo, WaitsForABusyPrinterAndGivesUpOnASilentOne) {
  ECFLOG_modo = 0x03;
  {
    auto trava = sim().trava();
    // The simulated printer takes 25 seconds over "T". The driver must keep waiting and renew its
    // deadline, and each renewal leaves a '*' in the trace.
    sim().estado().impressao_ms["T"] = 25000;
  }
  int antes = relogio_->passados();
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_GE(relogio_->passados() - antes, 25);
  const std::string log = pvtest::texto_do_log_fiscal();
  EXPECT_GE(std::count(log.begin(), log.end(), '*'), 2) << "a deadline renewed at each wait";
  antes = relogio_->passados();
  falha(TipoFalha::silencio, "A");
  // A silent printer gives 37 after 10 to 13 seconds of faked time, and the trace notes that no
  // byte was received.
  EXPECT_EQ(ECFIF_exec('A'), 37);
  EXPECT_GE(relogio_->passados() - antes, 10);
  EXPECT_LE(relogio_->passados() - antes, 13);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("Timeout(0 rec)"));
}

TEST_F(Nativo, ABusyLineBeforeTheFrameFailsItsFirstByteAfterAMinute) {
  ASSERT_EQ(ECFIF_exec('A'), 0);
  // The line is held busy for 600 seconds, so the first byte of the frame, the ESC, cannot go out.
  sim().ocupa(600000);
  sim().limpa_registros();
  const int antes = relogio_->passados();
  int r = 0;
  {
    // The faked clock runs only while this object lives, so the driver's minute of waiting passes
    // without real time.
    RelogioCorrendo correndo(*relogio_);
    r = ECFIF_abre_gaveta();
  }
  EXPECT_EQ(r, 37);
  EXPECT_GE(relogio_->passados() - antes, 60);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("Timeout tx byte(0x1b)"));
  // Nothing was exchanged with the printer, since the frame never started.
  EXPECT_TRUE(sim().trocas().empty());
  // The line is freed and the simulator settles, so the next command goes through.
  sim().ocioso();
  sim().ocupa(0);
  sim().ocioso();
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
}

TEST_F(Nativo, KeepsAtMost127AnswerBytesInTheApplicationsBuffer) {
  // An answer of 150 bytes to "R" is cut to 127 in ECFIF_retornado, followed by a zero byte.
  falha(TipoFalha::excesso, "R", 150);
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 127);
  EXPECT_EQ(ECFIF_retornado[127], '\0');
  uint8_t data[8];
  // ECFIF_le_datalida copies the first 8 bytes of that same buffer.
  EXPECT_EQ(ECFIF_le_datalida(data), 0);
  EXPECT_EQ(std::memcmp(data, ECFIF_retornado, 8), 0);
}

// The trace names commands in hexadecimal, so x41 is 'A', x50 'P', x52 'R' and x21 '!'.
// ECFIF_le_dados(2388, 7) travels as "238807", four digits then two. A printable answer is traced
// as quoted text and a binary one as hexadecimal. The two modes differ only in bit 0x20, and one
// print is traced masked while the other shows "Abc". Mode 0x01 still records a refusal with its
// code and attempt. Mode 0x02 records nothing of the argument "EF".
TEST_F(Nativo, WritesTheCommandAndResultLinesOfTheTrace) {
  ECFLOG_modo = 0x03;
  ASSERT_EQ(ECFIF_exec_argum('A', "AB"), 0);
  ASSERT_EQ(ECFIF_le_dados(2388, 7), 0);
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("Abc"), 0);
  ECFLOG_modo = 0x23;
  ASSERT_EQ(ECFIF_imprime_linha("Abc"), 0);
  ECFLOG_modo = 0x01;
  falha(TipoFalha::erro, "A", -'&');
  EXPECT_EQ(ECFIF_exec_argum('A', "CD"), 32);
  ECFLOG_modo = 0x02;
  ASSERT_EQ(ECFIF_exec_argum('A', "EF"), 0);
  const std::string log = pvtest::texto_do_log_fiscal();
  EXPECT_THAT(log, HasSubstr("x41\"AB\">"));
  EXPECT_THAT(log, HasSubstr("x41<\r\n"));
  EXPECT_THAT(log, HasSubstr("x50\"238807\">"));
  EXPECT_THAT(log, HasSubstr("x50<:\"MORVATH\"")) << "a printable answer as text";
  EXPECT_THAT(log, HasSubstr("x52<:10122026")) << "a binary one in hexadecimal";
  EXPECT_THAT(log, HasSubstr("x21{\"^=<\"}>")) << "printed lines masked";
  EXPECT_THAT(log, HasSubstr("x21\"Abc\">"));
  EXPECT_THAT(log, HasSubstr("x41\"CD\"#32"));
  EXPECT_THAT(log, HasSubstr("tent.1#32."));
  EXPECT_THAT(log, Not(HasSubstr("EF")));
}

TEST_F(Nativo, WritesLongBinaryAnswersInLinesOf64Bytes) {
  ECFLOG_modo = 0x01;
  // A 120-byte binary answer is traced in two numbered lines of up to 64 bytes each.
  falha(TipoFalha::excesso, "R", 120);
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  const std::string log = pvtest::texto_do_log_fiscal();
  EXPECT_THAT(log, HasSubstr("x52:[1/2]10122026"));
  EXPECT_THAT(log, HasSubstr("x52:[2/2]5A5A"));
  EXPECT_THAT(log, HasSubstr("-5A5A5A5A5A5A5A5A-"));
}

TEST_F(Nativo, Command27IsNotSentNorLogged) {
  ECFLOG_modo = 0xFF;
  // Command 27, the ESC byte, is refused with 15. Nothing touches the port and nothing is traced,
  // even with every log bit set.
  EXPECT_EQ(ECFIF_exec_argum(27, "%1"), 15);
  EXPECT_TRUE(sim().trocas().empty());
  EXPECT_EQ(pvtest::texto_do_log_fiscal().find("x1B"), std::string::npos);
}

TEST_F(Nativo, RepeatsTheLastCommandInANewFrameWithoutTracingIt) {
  // With no command prepared, the repeat returns 15 and nothing is exchanged.
  EXPECT_EQ(ECFIF_repete(), 15) << "nothing prepared yet";
  EXPECT_TRUE(sim().trocas().empty());
  ECFLOG_modo = 0x03;
  ASSERT_EQ(ECFIF_exec_argum('A', "XY"), 0);
  // The refused 80-byte argument does not replace the command kept for the repeat and does not use
  // a sequence number.
  EXPECT_EQ(ECFIF_exec_argum('A', std::string(80, 'a').c_str()), 32) << "not kept for the repetition";
  const size_t linhas = pvtest::texto_do_log_fiscal().size();
  // The repeat sends "XY" again in a new frame with the next sequence, '2', and adds nothing to
  // the trace.
  EXPECT_EQ(ECFIF_repete(), 0);
  const std::vector<Enviado> e = enviados();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].comando(), 'A');
  EXPECT_EQ(e[1].argumento(), "XY");
  EXPECT_EQ(e[1].sequencia(), '2');
  EXPECT_EQ(pvtest::texto_do_log_fiscal().size(), linhas);
  EXPECT_GE(app_->envelopes().size(), 6u);
}

}  // namespace
}  // namespace nativotest
