// The receipt-emulation driver: the day on the emulation library libpvrcpt_e1 bound by the name in "ECFRECEB.CFG"
// (a fresh emulated device, its paper on the simulated E1 printer); through the recording layer libpvdemo the
// special command 27, the driver modes, the closing sequence and the binding anew, the answers longer than the
// application's buffer, the repetition on 43; and the process ended with status 90 when nothing binds.
#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pvfpreceipt.h"
#include "pvsimnativa.h"
#include "pvtest_conteudo.h"
#include "pvtest_driver.h"
#include "tests/dia_nativo.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Replaces the file's contents with texto. A file that cannot be opened fails the test, but the
// ASSERT returns only from this helper, not from its caller.
void grava(const std::string &arquivo, const std::string &texto) {
  std::FILE *f = std::fopen(arquivo.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(texto.c_str(), f);
  std::fclose(f);
}

// The lines of the recording layer's journal.
std::vector<std::string> diario() {
  std::vector<std::string> v;
  const std::string t = pvtest::conteudo("demo.diario");
  size_t i = 0;
  // Only lines ending in '\n' are kept: "a\nb" gives {"a"}.
  for (size_t f; (f = t.find('\n', i)) != std::string::npos; i = f + 1) v.push_back(t.substr(i, f - i));
  return v;
}

class Recibo : public pvtest::TesteDeDriver {
 protected:
  Recibo() {
    modo_log_ = 0x03;
    // Log mode 0x03 writes the lines that the tests check, such as "KTRCB=[...]" and
    // "fim_protocolo().".
    ganchos_ = pvtest::kAviso | pvtest::kEnvelope | pvtest::kEscalador;
  }
  void monta() override {
    emulacao_ = simnativa::emulacao_direta();
    // Each test starts from a new emulated device, and that start must succeed.
    ASSERT_EQ(emulacao_->novo(), 0);
    // The port handed to KTRCB_acerta_porta_serial before every command, which the recording
    // layer's journal shows as "porta(3)".
    ECFIF_porta_serial = 3;
  }
  // The clock stands through the driver's waits.
  void espera() override {}

  // The library the driver binds: "rcpt_e1" (the emulation itself) or "demo" (the recording layer over it).
  void biblioteca(const std::string &nome) { grava(ECFRCB_ARQUIVO_CFG, "BIBLIOTECA=" + nome + "\n"); }

  std::unique_ptr<simnativa::Emulacao> emulacao_;
};

TEST_F(Recibo, WorksTheDayOnTheEmulationLibrary) {
  biblioteca("rcpt_e1");
  ASSERT_NO_FATAL_FAILURE(dianativo::trabalha_o_dia());
  dianativo::confere_papel(emulacao_->papel());
  // The driver writes this line when it binds the library named in the configuration.
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("KTRCB=[rcpt_e1]."));
  EXPECT_GE(app_->envelopes().size(), 2u);
}

TEST_F(Recibo, RunsTheSpecialCommandsInTheDriver) {
  biblioteca("demo");
  struct Caso {
    const char *argumento;
    int resultado;
    // The "%1" case gives 32753 = base + 1, so the recording layer's special base is 32752. %5
    // adds 4 and passes the text after "%5"; "%60" adds 5; "%61", "%7", a text without '%' and the
    // empty text all answer 15 without calling the library.
    const char *chamada;  // the journal's line for it ("" for none)
  } casos[] = {
      {"%1abc", 0, "executa(32753,%1abc)=0"},  {"%2", 0, "executa(32754,%2)=0"},
      {"%3x", 0, "executa(32755,%3x)=0"},      {"%4rel.txt", 0, "descreve(rel.txt,1)"},
      {"%501ABC", 0, "executa(32756,01ABC)=0"}, {"%60", 0, "executa(32757,%60)=0"},
      {"%61", 15, ""},                          {"%7", 15, ""},
      {"x1", 15, ""},                           {"", 15, ""},
  };
  // Mode 1 refuses ordinary commands with 39, but command 27 is handled before that check.
  ECFIF_modo_driver = 1;  // the special commands run whatever the mode
  for (const Caso &c : casos) {
    // Removing the journal makes each case see only its own calls.
    std::remove("demo.diario");
    EXPECT_EQ(ECFIF_exec_argum(27, c.argumento), c.resultado) << c.argumento;
    const std::vector<std::string> d = diario();
    if (*c.chamada != '\0') {
      EXPECT_THAT(d, ::testing::Contains(c.chamada)) << c.argumento;
    } else {
      EXPECT_THAT(d, ::testing::Not(::testing::Contains(::testing::StartsWith("executa")))) << c.argumento;
    }
  }
  // With no argument, the special command answers 15.
  EXPECT_EQ(ECFIF_exec(27), 15);
  const std::string log = pvtest::texto_do_log_fiscal();
  EXPECT_THAT(log, HasSubstr("Alter[01ABC]"));
  // The version line is written before the "%1" to "%3" and "%60" calls: the driver's own version,
  // then the library's two version texts.
  EXPECT_THAT(log, HasSubstr("ECFKT 1.14.2; DEMO 1.0; DEMO interna;"));
  EXPECT_THAT(log, ::testing::Not(HasSubstr("x1B"))) << "command 27 is not traced";
}

TEST_F(Recibo, AnswersAModeOtherThan0Or2With39AndNoLibraryCall) {
  biblioteca("demo");
  struct Caso {
    int modo, resultado;
  } casos[] = {{1, 39}, {3, 39}, {0, 0}, {2, 0}};
  for (const Caso &c : casos) {
    ECFIF_modo_driver = c.modo;
    std::remove("demo.diario");
    // The port is handed over before the mode is checked, so "porta(3)" appears in every mode.
    // Only modes 0 and 2 reach the library's command 84.
    EXPECT_EQ(ECFIF_abre_gaveta(), c.resultado) << c.modo;
    const std::vector<std::string> d = diario();
    EXPECT_THAT(d, ::testing::Contains("porta(3)")) << "the port is handed over in mode " << c.modo;
    EXPECT_EQ(std::count_if(d.begin(), d.end(), [](const std::string &l) { return l.rfind("executa(84", 0) == 0; }),
              c.resultado == 0 ? 1 : 0)
        << c.modo;
  }
}

TEST_F(Recibo, ClosesTheJournalAndBindsTheLibraryAnewAfterTheClosing) {
  biblioteca("demo");
  ECFIF_fim_protocolo();
  // The closing sends 'y' (121) twice: "0000ZA", then "9930".
  EXPECT_THAT(diario(), ElementsAre("inicio", "executa(121,0000ZA)=0", "executa(121,9930)=0"));
  std::remove("demo.diario");
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  // A fresh "inicio" line follows the closing, because the library was let go and is bound again
  // on the next command.
  EXPECT_THAT(diario(), ElementsAre("inicio", "porta(3)", "executa(84,)=0")) << "the library loaded again";
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("fim_protocolo()."));
}

TEST_F(Recibo, KeepsTheApplicationsBufferWithinItsSizeAndRepeatsOn43) {
  biblioteca("demo");
  grava("demo.falha", "82 0 1 500\n");
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  // The application's buffer keeps 127 characters and a terminating zero.
  EXPECT_EQ(ECFIF_tam_retorno, 127);
  EXPECT_EQ(ECFIF_retornado[126], 'L');
  EXPECT_EQ(ECFIF_retornado[127], '\0');
  struct Caso {
    int vezes, resultado, chamadas;
  } casos[] = {{3, 0, 4}, {9, 0, 10}, {12, 43, 10}};
  for (const Caso &c : casos) {
    grava("demo.falha", "82 43 " + std::to_string(c.vezes) + " 0\n");
    std::remove("demo.diario");
    EXPECT_EQ(ECFIF_le_relogio(), c.resultado) << c.vezes;
    const std::vector<std::string> d = diario();
    EXPECT_EQ(std::count_if(d.begin(), d.end(), [](const std::string &l) { return l.rfind("executa(82", 0) == 0; }),
              c.chamadas)
        << c.vezes;
  }
}

TEST_F(Recibo, TakesOnlyItsOwnStartUpArgumentAndAnswersItsOwnDefaults) {
  // Only "REDIRECIONADOR_OPCOES=" is taken as the driver's own start-up argument.
  EXPECT_EQ(ECFIF_tratou_argumento("REDIRECIONADOR_OPCOES=7"), 1);
  EXPECT_EQ(ECFIF_tratou_argumento("REDIRECIONA_ECF=1"), 0);
  EXPECT_EQ(ECFIF_tratou_argumento("LINUX.PATH_REDIRECIONADOR=x"), 0);
  EXPECT_EQ(ECFIF_ajusta_carac(0xE7), 0xE7);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), -1);
  EXPECT_EQ(ECFIF_maximo_de_itens(), 0);
  EXPECT_EQ(ECFIF_max_itens_anteriores(), 0);
  int n = 5;
  // Both AC1704 entries answer 15 and set the output to 0, and they accept a null output pointer.
  EXPECT_EQ(ECFIF_AC1704_por_coo("a", &n, nullptr, 0, "", ""), 15);
  EXPECT_EQ(n, 0);
  n = 5;
  EXPECT_EQ(ECFIF_AC1704_por_data("a", &n, nullptr, 0, "", ""), 15);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ECFIF_AC1704_por_data("a", nullptr, nullptr, 0, "", ""), 15);
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFKT 1.14.2");
  EXPECT_EQ(ECFIF_envelope_suportado(), 1);
  // This driver keeps no non-volatile block.
  EXPECT_EQ(ECFIF_aponta_nvmem()->tamanho, 0);
}

// Nothing to bind: the process ends with status 90 after the log line.
TEST_F(Recibo, EndsTheProcessWhenTheLibraryDoesNotBind) {
  struct Caso {
    const char *configuracao;  // nullptr: no file
    int (*entrada)();
  } casos[] = {
      {nullptr, [] { return ECFIF_abre_gaveta(); }},
      {"OUTRA=demo\n", [] { return ECFIF_abre_gaveta(); }},
      {"BIBLIOTECA=../lib/demo\n", [] { return ECFIF_abre_gaveta(); }},
      {"BIBLIOTECA=nenhuma\n", [] { return ECFIF_abre_gaveta(); }},
      {"BIBLIOTECA=demo_parcial\n", [] { return ECFIF_exec_argum(27, "%4rel.txt"); }},
  };
  for (const Caso &c : casos) {
    // Each case starts with no configuration file, or with only the text of that case.
    std::remove(ECFRCB_ARQUIVO_CFG);
    if (c.configuracao != nullptr) grava(ECFRCB_ARQUIVO_CFG, c.configuracao);
    // EXPECT_EXIT runs the entry in a child process, so only the child ends with status 90.
    EXPECT_EXIT(c.entrada(), ::testing::ExitedWithCode(ECFRCB_SAIDA_SEM_BIBLIOTECA), "")
        << (c.configuracao != nullptr ? c.configuracao : "(no file)");
  }
  const std::string log = pvtest::texto_do_log_fiscal();
  // With no usable name, binding fails with 26705 on the first function the driver asks for, the
  // serial-port one, and the empty name shows as nothing before the comma.
  EXPECT_THAT(log, HasSubstr("carrega_biblioteca(,KTRCB_acerta_porta_serial)=26705."));
  // A named library that is not there fails when its function is fetched (26704), not when it is
  // registered.
  EXPECT_THAT(log, HasSubstr("pega_funcao(nenhuma,KTRCB_acerta_porta_serial)=26704."));
  // A library that has the port function but lacks KTRCB_descreve ends the process only when "%4"
  // needs that function.
  EXPECT_THAT(log, HasSubstr("pega_funcao(demo_parcial,KTRCB_descreve)=26704."));
}

}  // namespace
