// The emulation library end to end, as a fiscal-printer driver drives it through KTRCB_executa_comando, on the
// simulated E1 printer and the state files of a fiscalised printer with the day open, the clock fixed: modes,
// special sub-commands, free lines, unknown codes, the journal and printing switches, the write-back of state
// file 8, and a second process that goes on from the files.
#include <dirent.h>
#include <unistd.h>

#include "emulacao_teste.h"

namespace {

using emulacao_teste::Bytes;
using emulacao_teste::Emulacao;
using emulacao_teste::kChave;
using emulacao_teste::kInicio;
using pvtest::BlocoJornal;
using V = std::vector<std::string>;

// stat succeeds for any existing entry, so a directory placed at a file's path also counts as
// existing.
bool existe(const char *caminho) {
  struct stat st;
  return stat(caminho, &st) == 0;
}

// ---- Exports and modes -------------------------------------------------------------------------------------

TEST_F(Emulacao, TheBuildAndTheSpecialBase) {
  // The exports answer without any mode selected; this test issues no command first.
  EXPECT_EQ(KTRCB_pega_base_especial(), 0x7FF0);
  EXPECT_STREQ(KTRCB_versao_interna(), "KT7V 2.0.29");
  EXPECT_STREQ(KTRCB_versao_da_biblioteca(), "KTRCB 2.0.29");
  // The same text (this program holds a copy of the exported bytes; the library returns its own).
  EXPECT_STREQ(KTRCB_versao_da_biblioteca(), KTRCB_texto_id_versao);
  // The exported text is an array of 13 bytes: the 12 characters of "KTRCB 2.0.29" and the
  // terminator.
  EXPECT_EQ(sizeof KTRCB_texto_id_versao, 13u);
  EXPECT_EQ(KTRCB_acerta_porta_serial(4), 4);
}

// Before a mode is chosen every command answers KTRCB_SEM_MODO and leaves the answer length at the
// fixture's -7. Nothing is printed, state file 8 keeps the fixture's bytes and no report is
// written.
TEST_F(Emulacao, NoCommandRunsBeforeAModeIsSelected) {
  EXPECT_EQ(executa('N'), KTRCB_SEM_MODO);
  EXPECT_EQ(tam_, -7);
  EXPECT_EQ(executa('!', "LINHA"), KTRCB_SEM_MODO);
  EXPECT_EQ(executa('=', ""), KTRCB_SEM_MODO);
  EXPECT_EQ(papel(), "");
  EXPECT_EQ(imagem(), pvtest::imagem_kt7v());
  EXPECT_FALSE(existe("KT7V_CONFIG.TXT"));
  // The device was opened once, at the first call.
  EXPECT_EQ(sim().chamadas("AbreConexaoImpressora"), 1);
  // Selecting mode 2 succeeds and is what writes KT7V_CONFIG.TXT, which did not exist just before.
  EXPECT_EQ(executa(KTRCB_MODO_2), KTRCB_OK);
  // The mode selection writes the long report (its content is the report's own tests').
  EXPECT_EQ(pvtest::conteudo("KT7V_CONFIG.TXT").substr(0, 9), "\nMarca   ");
  EXPECT_EQ(executa('N'), KTRCB_OK);
  EXPECT_EQ(tam_, 0);
  // The first command after the mode writes state file 8 back, holding the configured brand, model
  // and clock record of imagem_carregada.
  EXPECT_EQ(imagem(), imagem_carregada());
  EXPECT_EQ(executa(KTRCB_MODO_1), KTRCB_OK);
  EXPECT_EQ(executa(KTRCB_MODO_1B), KTRCB_OK);
  // Switching to modes 1 and 1B reuses the connection opened at the first call.
  EXPECT_EQ(sim().chamadas("AbreConexaoImpressora"), 1);
}

TEST_F(Emulacao, TheReportBeforeAModeIsAnEmptyFileAnd39) {
  // A null path with no mode selected still leaves an empty KT7V_CONFIG.TXT behind.
  EXPECT_EQ(KTRCB_descreve(nullptr, 1), KTRCB_SEM_MODO);
  EXPECT_EQ(pvtest::conteudo("KT7V_CONFIG.TXT"), "");
  EXPECT_EQ(KTRCB_descreve("nao/existe/relatorio.txt", 0), KTRCB_ERRO_ARQUIVO);
  std::remove("KT7V_CONFIG.TXT");
  // A directory at the report's path makes the report unwritable, so modo() returns
  // KTRCB_ERRO_ARQUIVO. The 'N' below still answers OK, so the mode was selected anyway.
  mkdir("KT7V_CONFIG.TXT", 0777);
  // The mode is selected even when its report cannot be written.
  EXPECT_EQ(modo(), KTRCB_ERRO_ARQUIVO);
  EXPECT_EQ(executa('N'), KTRCB_OK);
  EXPECT_EQ(KTRCB_descreve("relatorio.txt", 1), KTRCB_OK);
}

// ---- Configuration -----------------------------------------------------------------------------------------

TEST_F(Emulacao, TheConfigurationFilesAreReadOnceAtTheFirstCall) {
  mkdir("estado", 0777);
  pvtest::Kt7v k;
  k.diretorio = "estado";
  pvtest::grava_kt7v(k);
  std::remove("Q91Q0008.XXX");
  // The REM line is skipped, the key matches in lower case, and the value stops at the first
  // blank, giving "estado/".
  std::ofstream("REDIREC.CFG") << "REM LINUX.PATH_SIMULADOR=outro\nlinux.path_simulador=estado/ resto\n";
  std::ofstream("EMUL.INI") << "FW_MODELO_IMPRESSORA=2 comentario\n";
  std::ofstream("KTRCB.CFG") << "NUMERO_ECF=42\nCABECALHO1=MORVATH  LOJA\tignorado\nMARCA=ACME\nMODELO=\n";
  EXPECT_EQ(modo(), KTRCB_OK);
  // This rewrite of EMUL.INI comes after the first call, so it has no effect: the files were
  // already read.
  std::ofstream("EMUL.INI") << "FW_MODELO_IMPRESSORA=0\n";
  EXPECT_EQ(executa('!', "LINHA"), KTRCB_OK);
  EXPECT_EQ(executa('N'), KTRCB_OK);
  EXPECT_EQ(papel(), "LINHA\n");
  // The state went to the redirected directory, so no state file 8 appears in the working
  // directory.
  EXPECT_FALSE(existe("Q91Q0008.XXX"));
  Bytes esperado = imagem_carregada(k);
  // NUMERO_ECF=42 is stored as two BCD bytes, 0x00 0x42.
  esperado[pvtest::kt7v::kNumeroEcf] = 0x00;
  esperado[pvtest::kt7v::kNumeroEcf + 1] = 0x42;
  // The header line fills a 44-byte field padded with blanks; the text stops at the tab.
  std::memset(&esperado[952], ' ', 44);
  std::memcpy(&esperado[952], "MORVATH  LOJA", 13);
  // An empty MODELO= keeps the model of imagem_carregada, while MARCA replaces the brand in its
  // 40-byte field.
  std::memset(&esperado[pvtest::kt7v::kMarca], ' ', 40);
  std::memcpy(&esperado[pvtest::kt7v::kMarca], "ACME", 4);
  EXPECT_EQ(pvtest::arquivo_kt7v(8, "estado"), esperado);
}

TEST_F(Emulacao, ADirectoryTooLongForItsFieldIsLeftOut) {
  // The 301-character path is refused. The state stays in the working directory, so file 8 there
  // matches imagem_carregada.
  std::ofstream("REDIREC.CFG") << "LINUX.PATH_SIMULADOR=/" << std::string(300, 'd') << "\n";
  modo();
  EXPECT_EQ(executa('N'), KTRCB_OK);
  EXPECT_EQ(imagem(), imagem_carregada());
}

// One case: a byte value written at an offset of the fixture image, and the flags byte expected
// after the next write-back.
struct Consistencia {
  const char *nome;
  int offset;
  uint8_t valor;
  uint8_t flags;
};

class EmulacaoConsistencia : public Emulacao, public ::testing::WithParamInterface<Consistencia> {};

// The altered image is written before the first call. The flags the library recomputes on loading
// show up in file 8 after 'N'.
TEST_P(EmulacaoConsistencia, TheImageIsCheckedBeforeEveryCommand) {
  Bytes im = pvtest::imagem_kt7v();
  im[static_cast<size_t>(GetParam().offset)] = GetParam().valor;
  std::ofstream("Q91Q0008.XXX", std::ios::binary).write(reinterpret_cast<const char *>(im.data()),
                                                        static_cast<std::streamsize>(im.size()));
  modo();
  EXPECT_EQ(executa('N'), KTRCB_OK);
  EXPECT_EQ(imagem()[pvtest::kt7v::kFlags], GetParam().flags);
}

// A consistent image has 0x04 cleared. A bad decimals count or tax-rate byte sets 0x04. With 0x0C,
// bit 0x08 survives while 0x04 is cleared.
INSTANTIATE_TEST_SUITE_P(Campos, EmulacaoConsistencia,
                         ::testing::Values(Consistencia{"Consistente", pvtest::kt7v::kFlags, 0x04, 0x00},
                                           Consistencia{"Decimais", pvtest::kt7v::kDecimais, 3, 0x04},
                                           Consistencia{"Aliquota", pvtest::kt7v::kAliquotas + 27, 0x0A, 0x04},
                                           Consistencia{"OutrosBits", pvtest::kt7v::kFlags, 0x0C, 0x08}),
                         [](const ::testing::TestParamInfo<Consistencia> &i) { return i.param.nome; });

TEST_F(Emulacao, ATerminalNumberOfZeroIsNotConsistent) {
  // A terminal number of all zeros counts as inconsistent, so 0x04 is set.
  std::ofstream("KTRCB.CFG") << "NUMERO_ECF=0000\n";
  modo();
  executa('N');
  EXPECT_EQ(imagem()[pvtest::kt7v::kFlags], 0x04);
}

// ---- Special sub-commands ----------------------------------------------------------------------------------

struct Ignorado {
  const char *texto;
};

class EmulacaoSubcomandoIgnorado : public Emulacao, public ::testing::WithParamInterface<Ignorado> {};

// Each malformed sub-command answers OK without writing the answer length, so tam_ stays at -7.
TEST_P(EmulacaoSubcomandoIgnorado, AnswersZeroAndLeavesTheAnswerAlone) {
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, GetParam().texto), KTRCB_OK);
  EXPECT_EQ(tam_, -7);
}

// The cases are a null text, an empty text, a single digit, a non-digit code, and "1x1234".
INSTANTIATE_TEST_SUITE_P(Textos, EmulacaoSubcomandoIgnorado,
                         ::testing::Values(Ignorado{nullptr}, Ignorado{""}, Ignorado{"2"}, Ignorado{"x1"},
                                           Ignorado{"1x1234"}),
                         [](const ::testing::TestParamInfo<Ignorado> &i) { return std::to_string(i.index); });

TEST_F(Emulacao, SubCommandsNeedNoModeAndAnswerZeroWithNoAnswer) {
  // "21" creates state file 3 holding one newline; "22" below removes it. Both set the answer
  // length to 0.
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "21"), KTRCB_OK);
  EXPECT_EQ(tam_, 0);
  EXPECT_EQ(pvtest::conteudo("Q91Q0003.XXX"), "\n");
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "22"), KTRCB_OK);
  EXPECT_FALSE(existe("Q91Q0003.XXX"));
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "99QUALQUER"), KTRCB_OK);
  EXPECT_EQ(tam_, 0);
  // A null answer buffer and a null length are accepted for a sub-command.
  EXPECT_EQ(KTRCB_executa_comando(KTRCB_SUBCOMANDO, "02CAIXA", nullptr, nullptr), KTRCB_OK);
  // No sub-command opens the device.
  EXPECT_EQ(sim().chamadas("AbreConexaoImpressora"), 0);
}

TEST_F(Emulacao, SubCommand01OverridesTheTerminalAtTheNextLoading) {
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "01"), KTRCB_OK);
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "01123"), KTRCB_OK);
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "0112a4"), KTRCB_OK);
  // Only the last of these is checked. Its four digits 1234 become the BCD bytes 0x12 0x34, and
  // the trailing text is dropped.
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "011234XYZ"), KTRCB_OK);
  modo();
  jornal(true);
  executa('!', "TERMINAL");
  // The override is applied at loading but written back only with the next write-back; a free line
  // causes none.
  EXPECT_EQ(imagem()[pvtest::kt7v::kNumeroEcf], 0x00);  // written back by nothing yet: the fixture's
  executa('N');
  EXPECT_EQ(imagem()[pvtest::kt7v::kNumeroEcf], 0x12);
  EXPECT_EQ(imagem()[pvtest::kt7v::kNumeroEcf + 1], 0x34);
  // The journal key keeps three digits of the terminal number.
  EXPECT_EQ(operacao('T', "23400000012318122024"),
            (std::vector<BlocoJornal>{kInicio, {10, "Constante[ 7 ] | conteudo=[ 58 ]"}, {7, "TERMINAL"}}));
}

TEST_F(Emulacao, SubCommand23SetsTheCooWithItsSumEvenBeforeTheFirstCommand) {
  // "23000999" sets the COO to the BCD bytes 00 09 99 and recomputes the checksum, low byte first,
  // even with no mode and nothing loaded.
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "23000999"), KTRCB_OK);
  Bytes esperado = imagem_carregada();
  esperado[pvtest::kt7v::kCoo + 1] = 0x09;
  esperado[pvtest::kt7v::kCoo + 2] = 0x99;
  const uint16_t s = pvtest::soma_kt7v(esperado.data());
  esperado[pvtest::kt7v::kSoma] = static_cast<uint8_t>(s);
  esperado[pvtest::kt7v::kSoma + 1] = static_cast<uint8_t>(s >> 8);
  // Before any mode no report has read the clock.
  Bytes sem_relogio = esperado;
  // With no mode selected no report has read the clock, so its nine bytes are still zero.
  std::memset(&sem_relogio[pvtest::kt7v::kRelogio], 0, 9);
  EXPECT_EQ(imagem(), sem_relogio);
  // The next command does not load the state over it.
  modo();
  executa('N');
  EXPECT_EQ(imagem(), esperado);
  // Five digits, or five digits and a letter, are not six digits, so both are ignored and the
  // image is unchanged.
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "2312345"), KTRCB_OK);  // not six digits: ignored
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "2312345x"), KTRCB_OK);
  EXPECT_EQ(imagem(), esperado);
}

// ---- Free lines and unknown codes ------------------------------------------------------------------------

TEST_F(Emulacao, FreeLinesPrintNormalAndExpanded) {
  modo();
  EXPECT_EQ(executa('!', "PRIMEIRA LINHA"), KTRCB_OK);
  EXPECT_EQ(tam_, 0);
  EXPECT_EQ(executa('"', "TITULO EXPANDIDO"), KTRCB_OK);
  // Seventy characters come out as 58, the width of the condensed model.
  EXPECT_EQ(executa('!', std::string(70, 'x').c_str()), KTRCB_OK);
  // The accented bytes are folded to plain letters on the paper, as the expected "ACENTUACAO"
  // shows.
  EXPECT_EQ(executa('"', "ACENTUA\xC7\xC3O"), KTRCB_OK);
  EXPECT_EQ(papel(), condensada("PRIMEIRA LINHA") + expandida("TITULO EXPANDIDO") + condensada(std::string(58, 'x')) +
                         expandida("ACENTUACAO"));
  // Free lines do not change the state: nothing was written back.
  EXPECT_EQ(imagem(), pvtest::imagem_kt7v());
}

struct Desconhecido {
  int codigo;
};

class EmulacaoDesconhecidos : public Emulacao, public ::testing::WithParamInterface<Desconhecido> {};

TEST_P(EmulacaoDesconhecidos, Answer15AndChangeNothing) {
  modo();
  // Any code the emulation does not handle answers KTRCB_NAO_SUPORTADO with an answer length of 0,
  // prints nothing and writes nothing back.
  EXPECT_EQ(executa(GetParam().codigo, "0000"), KTRCB_NAO_SUPORTADO);
  EXPECT_EQ(tam_, 0);
  EXPECT_EQ(papel(), "");
  EXPECT_EQ(imagem(), pvtest::imagem_kt7v());
}

// The cases are printable codes, a code above the byte range, control codes, and the special base
// itself.
INSTANTIATE_TEST_SUITE_P(Codigos, EmulacaoDesconhecidos,
                         ::testing::Values(Desconhecido{'='}, Desconhecido{'C'}, Desconhecido{'t'}, Desconhecido{'z'},
                                           Desconhecido{300}, Desconhecido{32}, Desconhecido{10},
                                           Desconhecido{KTRCB_BASE_ESPECIAL}),
                         [](const ::testing::TestParamInfo<Desconhecido> &i) { return std::to_string(i.param.codigo); });

// ---- Journal and printing switches -------------------------------------------------------------------------

TEST_F(Emulacao, WithoutTheSwitchNoJournalFileIsMade) {
  modo();
  executa('!', "LINHA");
  executa('N');
  // Without the journal switch the ZFDET directory is never created.
  EXPECT_FALSE(existe("ZFDET"));
}

TEST_F(Emulacao, TheSwitchesOf9930) {
  modo();
  jornal(true);
  EXPECT_EQ(executa('!', "NO PAPEL E NO JORNAL"), KTRCB_OK);
  EXPECT_EQ(executa('"', "EXPANDIDA"), KTRCB_OK);
  impressao(false);
  EXPECT_EQ(executa('!', "SO NO JORNAL"), KTRCB_OK);
  impressao(true);
  jornal(false);
  EXPECT_EQ(executa('!', "SO NO PAPEL"), KTRCB_OK);
  EXPECT_EQ(papel(), condensada("NO PAPEL E NO JORNAL") + expandida("EXPANDIDA") + condensada("SO NO PAPEL"));
  // The journal opens with the start block and the column constant (58), then lines as blocks 7
  // (normal) and 8 (expanded). It takes the line printed with printing off, but not the one after
  // the journal was switched off.
  EXPECT_EQ(operacao('T'), (std::vector<BlocoJornal>{kInicio,
                                                      {10, "Constante[ 7 ] | conteudo=[ 58 ]"},
                                                      {7, "NO PAPEL E NO JORNAL"},
                                                      {8, "EXPANDIDA"},
                                                      {7, "SO NO JORNAL"}}));
  // Closing the journal: the next block starts a new operation file under the same key.
  jornal(true);
  // "0000ZA" applied by "9930" closes the operation. Its file becomes the 'P' one with the five
  // blocks above, and the next line starts a fresh 'T' file under the same key.
  EXPECT_EQ(y("0000ZA"), KTRCB_OK);
  EXPECT_EQ(y("9930"), KTRCB_OK);
  executa('!', "NOVA OPERACAO");
  EXPECT_EQ(operacao('P').size(), 5u);
  EXPECT_EQ(operacao('T'), (std::vector<BlocoJornal>{kInicio, {7, "NOVA OPERACAO"}}));
}

TEST_F(Emulacao, TheTextBufferRefusesAPiecePastItsEnd) {
  modo();
  // An offset whose text would run past the buffer's end is refused, and so is an offset with a
  // non-digit. "5000" with no text is accepted.
  EXPECT_EQ(y("5001ABC"), KTRCB_ARGUMENTO_INVALIDO);
  EXPECT_EQ(y("12X4"), KTRCB_ARGUMENTO_INVALIDO);
  EXPECT_EQ(y("5000"), KTRCB_OK);
  // 'y' never causes a write-back.
  EXPECT_EQ(imagem(), pvtest::imagem_kt7v());
}

// ---- Write-back --------------------------------------------------------------------------------------------

std::string texto_do_log() {
  // The log is flushed first so that its files hold every entry. Every .ZL1 file is joined in
  // directory order, which find() below does not depend on.
  ECFLOG_flush();
  std::string tudo;
  if (DIR *d = opendir(".")) {
    while (dirent *e = readdir(d)) {
      const std::string nome = e->d_name;
      if (nome.size() > 4 && nome.compare(nome.size() - 4, 4, ".ZL1") == 0) tudo += pvtest::conteudo(nome);
    }
    closedir(d);
  }
  return tudo;
}

TEST_F(Emulacao, AFailedWriteBackIsLoggedAndRetriedBeforeTheNextCommandRuns) {
  modo();
  // The COO change is made in memory, so the write-back during the failed 'N' has something to
  // write.
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "23000777"), KTRCB_OK);
  // State file 8 cannot be written while a directory stands in its place.
  std::remove("Q91Q0008.XXX");
  mkdir("Q91Q0008.XXX", 0777);
  // The failed write-back does not fail the command that caused it; it is only logged.
  EXPECT_EQ(executa('N'), KTRCB_OK);
  EXPECT_NE(texto_do_log().find("KTRCB: falha ao gravar o estado em Q91Q0008.XXX"), std::string::npos);
  // Each later command retries the write-back first and, while it fails, answers KTRCB_MF_FALHA
  // without running, so nothing is printed.
  EXPECT_EQ(executa('!', "NAO SAI"), KTRCB_MF_FALHA);
  EXPECT_EQ(executa('N'), KTRCB_MF_FALHA);
  EXPECT_EQ(papel(), "");
  rmdir("Q91Q0008.XXX");
  // Once the directory is gone the retry succeeds, the line prints, and file 8 holds COO 000777.
  EXPECT_EQ(executa('!', "SAI"), KTRCB_OK);
  EXPECT_EQ(papel(), condensada("SAI"));
  EXPECT_EQ(imagem()[pvtest::kt7v::kCoo + 1], 0x07);
  EXPECT_EQ(imagem()[pvtest::kt7v::kCoo + 2], 0x77);
}

// ---- A second process ----------------------------------------------------------------------------------------

TEST_F(Emulacao, ANewProcessGoesOnFromTheFiles) {
  // The same test runs twice. The first process sets COO 500, prints "ANTES", then runs this test
  // again with the variable set. SetUp then keeps the files the first process left.
  const bool segundo = pvtest::em_processo_novo("KTRCB_SEGUNDO_PROCESSO");
  modo();
  jornal(true);
  if (!segundo) {
    EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "23000500"), KTRCB_OK);
    executa('!', "ANTES");
    const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_EQ(pvtest::roda_caso(std::string(t->test_suite_name()) + "." + t->name(),
                                {{{"KTRCB_SEGUNDO_PROCESSO", "1"}}, ""}),
              0);
    // The simulated paper is per process, so this process sees only its own line.
    EXPECT_EQ(papel(), condensada("ANTES"));
    // The second process's operation has the start block, the constant and "DEPOIS": three blocks.
    EXPECT_EQ(operacao('T', "00100000050018122024").size(), 3u);
    return;
  }
  // The second process: the COO the first set, the first's journal operation closed, a new one under the key
  // of the loaded state.
  executa('!', "DEPOIS");
  executa('N');
  EXPECT_EQ(papel(), condensada("DEPOIS"));
  EXPECT_EQ(imagem()[pvtest::kt7v::kCoo + 1], 0x05);
  // The first process's operation, kept under the fixture key, was closed into its 'P' file. The
  // second starts a new one under the key of COO 500 it loaded.
  EXPECT_EQ(operacao('P', kChave),
            (std::vector<BlocoJornal>{kInicio, {10, "Constante[ 7 ] | conteudo=[ 58 ]"}, {7, "ANTES"}}));
  EXPECT_EQ(operacao('T', "00100000050018122024"),
            (std::vector<BlocoJornal>{kInicio, {10, "Constante[ 7 ] | conteudo=[ 58 ]"}, {7, "DEPOIS"}}));
}

}  // namespace
