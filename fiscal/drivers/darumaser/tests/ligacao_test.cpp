// The Daruma serial driver's link and executor against the simulated printer: the frames byte for byte, answers
// with and without their check byte, noise, damaged answers and silence, the printer's error numbers, error 140,
// the echo of informations, DSR, report lines, block transfers and the pending operation.
#include "darumaser_teste.h"
#include "receptor.h"

// The operating system's sleep of the error-140 retry, on the faked clock.
extern "C" unsigned int sleep(unsigned int segundos) {
  if (darumasertest::relogio_do_sono() != nullptr) darumasertest::relogio_do_sono()->avanca(static_cast<int>(segundos));
  ++darumasertest::sonos();
  return 0;
}

namespace darumasertest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(Daruma, SendsTheWorkedFramesByteForByte) {
  struct Caso {
    int tipo, numero;
    const char *argumentos;
    std::string quadro;
    const char *diario;
  } casos[] = {
      {6, 0, nullptr, std::string("\x1D\x06\x1B", 3), "6()=0"},
      {'R', 200, "066", std::string("\x1C\x52\xC8\x30\x36\x36\xB6", 7), "R200(066)=0"},
      {'F', 235, "0", std::string("\x1C\x46\xEB\x30\x81", 5), "F235(0)=0"},
      {0, 24, nullptr, std::string("\x1B\x18\x03", 3), "0/24()=0"},
  };
  for (const Caso &c : casos) {
    sim().limpa_registros();
    EXPECT_EQ(ECFDARUMA_exec_argum(c.tipo, c.numero, c.argumentos), 0) << c.diario;
    EXPECT_EQ(enviado(), c.quadro) << c.diario;
    EXPECT_THAT(diario(), ElementsAre(c.diario));
  }
  // The ESC command's answer ends at its carriage return; the others carry a check byte after it.
  EXPECT_EQ(ECFIF_tam_resposta_ecf, static_cast<int>(std::strlen(ECFIF_buffer_protocolo)) + 1);
  EXPECT_EQ(std::strchr(ECFIF_buffer_protocolo, '\r'), nullptr);
  EXPECT_EQ(ECFDARUMA_exec_argum('F', 235, "0"), 0);
  EXPECT_EQ(std::string(ECFIF_retornado).substr(0, 8), ":F000000") << "a 'C' or 'F' answer is copied";
  EXPECT_EQ(ECFDARUMA_exec_argum('R', 200, "066"), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 0) << "an 'R' answer is not";
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 21);
}

TEST_F(Daruma, ChecksTheCommandBeforeSendingIt) {
  EXPECT_EQ(ECFDARUMA_exec_argum('Z', 1, nullptr), 2);
  EXPECT_EQ(ECFDARUMA_exec_argum('C', 250, std::string(651, 'a').c_str()), 32);
  EXPECT_TRUE(sim().trocas().empty());
  // 650 characters go out; the printer does not know the command (error 14).
  EXPECT_EQ(ECFDARUMA_exec_argum('C', 250, std::string(650, 'a').c_str()), 15);
  EXPECT_EQ(enviado().size(), 654u);
  // 0xFF goes raw; an accented letter goes folded.
  sim().limpa_registros();
  EXPECT_EQ(ECFDARUMA_exec_argum('C', 251, "a\xFF\xE7\xFF"), 15);
  EXPECT_EQ(enviado().substr(3, 4), std::string("a\xFF" "c\xFF", 4));
}

// The printer's error number as the executor maps it, and what stays in ECFDARUMA_ultima_falha.
TEST_F(Daruma, MapsThePrintersErrorNumbers) {
  struct Caso {
    int erro, resultado, ultima;
  } casos[] = {
      {119, 1, 1}, {4, 5, 5}, {14, 15, 15}, {89, 18, 18}, {144, 39, 39}, {500, 1177, 177}, {200, 1177, 177},
  };
  for (const Caso &c : casos) {
    falha(TipoFalha::erro, "F235", c.erro);
    EXPECT_EQ(ECFIF_leitura_x(), c.resultado) << c.erro;
    EXPECT_EQ(ECFDARUMA_ultima_falha, c.ultima) << c.erro;
    EXPECT_EQ(ECFIF_tam_retorno, 0) << c.erro;
  }
  // Error 0 with warning 05: accepted, the warning only logged.
  com_estado([](simecf::Estado &e) { return e.ecf.papel = SIMECF_PAPEL_POUCO; });
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_EQ(ECFDARUMA_ultima_falha, 177);
  EXPECT_EQ(std::string(ECFIF_retornado).substr(0, 8), ":F000005");
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("av=5"));
}

// Link failures on the next X reading, and the command after each.
TEST_F(Daruma, MeetsNoiseDamagedAnswersAndSilence) {
  struct Caso {
    TipoFalha tipo;
    int codigo;
    int resultado;
    bool reconfigura;
  } casos[] = {
      {TipoFalha::ruido, 0, 0, false},
      {TipoFalha::partido, 0, 0, false},
      {TipoFalha::verificacao, 0, 41, false},
      {TipoFalha::excesso, 5200, 46, false},
      {TipoFalha::silencio, 0, 37, true},
      {TipoFalha::meio_quadro, 0, 37, true},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(ECFIF_leitura_x(), 0);
    const unsigned aberturas = sim().dispositivo().aberturas();
    falha(c.tipo, "F235", c.codigo, 3);
    EXPECT_EQ(ECFIF_leitura_x(), c.resultado) << static_cast<int>(c.tipo);
    if (c.resultado == 41) {
      EXPECT_EQ(ECFIF_tam_resposta_ecf, 0);
    }
    EXPECT_EQ(ECFIF_leitura_x(), 0) << static_cast<int>(c.tipo);
    EXPECT_EQ(sim().dispositivo().aberturas() > aberturas, c.reconfigura) << static_cast<int>(c.tipo);
  }
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("BCC inv("));
}

TEST_F(Daruma, RetriesError140AfterReadingThePresentTime) {
  falha(TipoFalha::erro, "F235", 140, 0, 2);
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_EQ(sonos(), 2);
  EXPECT_THAT(diario(), ElementsAre("F235(0)=140", "R200(066)=0", "F235(0)=140", "R200(066)=0", "F235(0)=0"));
  // When the present time cannot be read in ten tries the result is 1.
  falha(TipoFalha::erro, "F235", 140);
  falha(TipoFalha::silencio, "R200", 0, 0, 10);
  EXPECT_EQ(ECFIF_leitura_x(), 1);
  EXPECT_EQ(sonos(), 12);
}

// A resend after error 140 that succeeds ends the command: its answer and its report lines came in the resend's own
// exchange, so the first one returns at once, without waiting for lines of its own or trying again.
TEST_F(Daruma, ReturnsAtOnceWhenTheResendAfterError140Succeeds) {
  std::remove("ARQ_LX.TXT");
  falha(TipoFalha::erro, "F235", 140);
  const int sonos_antes = sonos();
  const int antes = relogio_->passados();
  EXPECT_EQ(ECFDARUMA_leitura_x_pela_serial(), 0);
  EXPECT_EQ(sonos() - sonos_antes, 1);
  EXPECT_THAT(diario(), ElementsAre("F235(1)=140", "R200(066)=0", "F235(1)=0"));
  EXPECT_LE(relogio_->passados() - antes, 5) << "no wait for report lines after the resend";
  const std::string capturado = arquivo("ARQ_LX.TXT");
  EXPECT_GT(std::count(capturado.begin(), capturado.end(), '\n'), 3);
}

// A printer that answers 140 for ever: ten tries, each a sleep, a read of the present time and the command sent
// again, then 1. The retry never nests inside itself.
TEST_F(Daruma, GivesUpError140AfterItsTenTries) {
  falha(TipoFalha::erro, "F235", 140, 0, 1000000);
  const int antes = sonos();
  EXPECT_EQ(ECFIF_leitura_x(), 1);
  EXPECT_EQ(sonos() - antes, 10);
  std::vector<std::string> esperado = {"F235(0)=140"};
  for (int i = 0; i < 10; ++i) esperado.insert(esperado.end(), {"R200(066)=0", "F235(0)=140"});
  EXPECT_EQ(diario(), esperado);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("executa_retentando:err=140."));
}

TEST_F(Daruma, ReadsInformationsCheckingTheirEcho) {
  EXPECT_EQ(ECFDARUMA_executa_leitura("026"), 0);
  EXPECT_EQ(std::string(ECFIF_buffer_protocolo).substr(0, 11), ":R026001233");
  com_estado([](simecf::Estado &e) { return e.registros["eco_errado"] = "5"; });
  EXPECT_EQ(ECFDARUMA_executa_leitura("026"), 30);
  com_estado([](simecf::Estado &e) { return e.registros["eco_errado"] = "2"; });
  char atuais[15] = {};
  EXPECT_EQ(ECFDARUMA_info_atuais(atuais), 0);
  EXPECT_EQ(std::string(atuais, 8), "10122026");
  // Records beyond the answer.
  char registro[14];
  EXPECT_EQ(ECFDARUMA_le_registro(registro, 14, "066", 0), 0);
  EXPECT_EQ(ECFDARUMA_le_registro(registro, 14, "066", 1), 19);
  EXPECT_EQ(ECFDARUMA_le_registro(registro, 7, "066", 1), 0);
  EXPECT_EQ(std::string(registro, 3), "609");
}

TEST_F(Daruma, WaitsForDsr) {
  ECFLOG_modo = 0x01;
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  // DSR off before the frame: no byte goes within 5 s.
  sim().ocupa(8000);
  const int antes = relogio_->passados();
  EXPECT_EQ(ECFIF_leitura_x(), 37);
  EXPECT_GE(relogio_->passados() - antes, 5);
  EXPECT_LE(relogio_->passados() - antes, 8);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("Timeout tx byte"));
  relogio_->avanca(5);
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  // DSR held after a good answer: 30 s of waiting, the result still 0, the port set up again next time. The line
  // drops once the printer has taken the frame, while the driver waits for the answer.
  const unsigned aberturas = sim().dispositivo().aberturas();
  bool ocupou = false;
  ao_esperar_ = [this, &ocupou] {
    const std::vector<std::string> d = sim().diario();
    if (!ocupou && !d.empty() && d.back().compare(0, 5, "F235(") == 0) {
      ocupou = true;
      sim().ocupa(40000);
    }
  };
  sim().limpa_registros();
  // The answer a second late on the faked clock: the driver waits for it, and the hook sees the frame taken.
  falha(TipoFalha::atraso, "F235", 0, 1000);
  const int depois = relogio_->passados();
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_TRUE(ocupou);
  EXPECT_GE(relogio_->passados() - depois, 30);
  ao_esperar_ = nullptr;
  relogio_->avanca(15);
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_GT(sim().dispositivo().aberturas(), aberturas);
}

TEST_F(Daruma, CapturesTheXReadingsLinesIntoAFile) {
  { std::ofstream("ARQ_LX.TXT") << "antigo\n"; }
  ASSERT_EQ(ECFDARUMA_leitura_x_pela_serial(), 0);
  const std::string capturado = arquivo("ARQ_LX.TXT");
  EXPECT_EQ(capturado.find("antigo"), std::string::npos);
  EXPECT_NE(capturado.find('\n'), std::string::npos);
  EXPECT_GT(std::count(capturado.begin(), capturado.end(), '\n'), 3);
  // A printed reading captures nothing.
  std::remove("ARQ_LX.TXT");
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_EQ(arquivo("ARQ_LX.TXT"), "");
}

TEST_F(Daruma, ReceivesABlockTransferIntoAFile) {
  com_estado([](simecf::Estado &e) { fita(e); return 0; });
  EXPECT_EQ(ECFDARUMA_exec_argum_bloco('R', 201, "0072000001000006", 7, "MFD.BIN", &progresso, "Arq.MFD"), 0);
  // The file holds every block as it came, the first without its header.
  const std::string r = recebido();
  EXPECT_EQ(arquivo("MFD.BIN"), r.substr(7));
  EXPECT_NE(arquivo("MFD.BIN").find("DOCUMENTO 6"), std::string::npos);
  ASSERT_GE(progressos().size(), 4u);
  EXPECT_EQ(progressos()[0], "Arq.MFD");
  const size_t blocos = progressos().size() - 1;
  EXPECT_THAT(progressos().back(), HasSubstr("b[" + std::to_string(blocos) + "]"));
  // Each block acknowledged before the next came.
  const std::string e = enviado();
  EXPECT_GE(static_cast<size_t>(std::count(e.begin(), e.end(), '\x06')), blocos - 1);
}

// A progress callback that asks to stop, and a header of another type; the printer switched on again after each.
TEST_F(Daruma, EndsABlockTransferThatIsStoppedOrWrong) {
  struct Caso {
    int tipo;
    ECFIF_PFUNC_PROGRESSO progresso;
    int resultado;
    const char *registro;
  } casos[] = {
      {7, &para, 45, "MFD,bloco("},
      {8, nullptr, 41, "MFD:esperava 56, veio 55."},
  };
  for (const Caso &c : casos) {
    sim().reinicia();
    com_estado([](simecf::Estado &e) { fita(e); return 0; });
    progressos().clear();
    parar_em() = 3;
    EXPECT_EQ(ECFDARUMA_exec_argum_bloco('R', 201, "0072000001000006", c.tipo, "MFD.BIN", c.progresso, nullptr),
              c.resultado);
    EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr(c.registro));
  }
  EXPECT_EQ(progressos().size(), 0u);
}

TEST_F(Daruma, RunsAPendingOperationInsteadOfTheNextCommand) {
  falha(TipoFalha::silencio, "R200");
  EXPECT_EQ(ECFIF_le_relogio(), 37);
  sim().limpa_registros();
  // The next command of any entry reads the clock instead.
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_THAT(diario(), ElementsAre("R200(066)=0", "R200(108)=0"));
  EXPECT_EQ(ECFIF_tam_retorno, 8);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_THAT(diario(), ElementsAre("F235(0)=0"));
  // Without one, ECFIF_repete sends the last frame again.
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_THAT(diario(), ElementsAre("F235(0)=0"));
}

TEST_F(Daruma, LogsTheProtocolTextOnlyUnderItsBit) {
  ECFLOG_modo = 0x01;
  ASSERT_EQ(ECFDARUMA_exec_argum('C', 200, "1"), 0);
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("C200>\"1\""));
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("<\":C000000\\r\""));
  ECFLOG_modo = 0x02;
  const size_t antes = pvtest::texto_do_log_fiscal().size();
  ASSERT_EQ(ECFDARUMA_exec_argum('C', 200, "0"), 0);
  EXPECT_EQ(pvtest::texto_do_log_fiscal().find("C200>\"0\"", antes), std::string::npos);
}

// The receiver alone: a report line longer than the room after the answer's header ends the answer with 46 and
// nothing is stored past the buffer; an answer that would not fit with its carriage return and check byte, too.
TEST(Receptor, EndsOverlongLinesAndAnswersWithinItsBuffer) {
  using darumaser::Receptor;
  std::vector<char> buffer(Receptor::kCapacidade + 16, '#');
  Receptor rx(buffer.data(), 0x1C, 0);
  const std::string resposta = std::string(":F000000\r") + static_cast<char>(darumaser::calcula_bcc(":F000000\r", 10));
  int ev = 0;
  for (char c : resposta) ev = rx.recebe(static_cast<uint8_t>(c));
  ASSERT_EQ(ev, Receptor::CONFERIDA);
  rx.espera_linhas();
  for (char c : std::string("LINHA\n")) ev = rx.recebe(static_cast<uint8_t>(c));
  ASSERT_EQ(ev, Receptor::LINHA);
  EXPECT_EQ(std::string(rx.linha(), static_cast<size_t>(rx.tamanho_linha())), "LINHA\n");
  rx.volta_linha();
  int n = 0;
  while ((ev = rx.recebe('x')) == Receptor::RENOVA) ++n;
  EXPECT_EQ(ev, 46);
  EXPECT_EQ(n, Receptor::kCapacidade - 1 - 10);
  EXPECT_EQ(buffer[Receptor::kCapacidade], '#');
  // An answer body that leaves no room for its end.
  Receptor outro(buffer.data(), 0x1C, 0);
  outro.recebe(':');
  n = 0;
  while ((ev = outro.recebe('y')) == Receptor::CONTINUA) ++n;
  EXPECT_EQ(ev, 46);
  EXPECT_EQ(n, Receptor::kCapacidade - 4);
}

}  // namespace
}  // namespace darumasertest
