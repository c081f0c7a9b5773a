// The fiscal-printer log channel: installation on first use, mode reports, dumps, closing and the exit handler.
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pvfplog.h"

namespace {

using ::testing::HasSubstr;

// A relative directory; the fixture copies it into ECFLOG_path before each test.
constexpr const char *kPasta = "logecf";

// The full paths of the ".ZL1" files in kPasta. A missing directory gives an empty list.
std::vector<std::string> arquivos_de_log() {
  std::vector<std::string> nomes;
  if (DIR *d = opendir(kPasta)) {
    while (dirent *e = readdir(d)) {
      const std::string nome = e->d_name;
      // The length check rules out a name that is nothing but ".ZL1" and keeps compare within the
      // string.
      if (nome.size() > 4 && nome.compare(nome.size() - 4, 4, ".ZL1") == 0) {
        nomes.push_back(std::string(kPasta) + "/" + nome);
      }
    }
    closedir(d);
  }
  return nomes;
}

// The lines of the day's log file, line ends removed.
std::vector<std::string> linhas_do_log() {
  const auto nomes = arquivos_de_log();
  // Exactly one dated file is expected; only the first one found is read.
  EXPECT_EQ(nomes.size(), 1u);
  std::vector<std::string> linhas;
  if (nomes.empty()) {
    return linhas;
  }
  std::ifstream in(nomes[0], std::ios::binary);
  std::string linha;
  while (std::getline(in, linha)) {
    // getline already drops '\n'; a trailing '\r' from a CRLF line end is removed here.
    while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n')) {
      linha.pop_back();
    }
    linhas.push_back(linha);
  }
  return linhas;
}

bool termina_com(const std::string &linha, const std::string &fim) {
  return linha.size() >= fim.size() && linha.compare(linha.size() - fim.size(), fim.size(), fim) == 0;
}

// The texts that end the lines, in file order, of those that end in one of the expected texts.
std::vector<std::string> em_ordem(const std::vector<std::string> &linhas, const std::vector<std::string> &textos) {
  std::vector<std::string> achados;
  for (const auto &l : linhas) {
    for (const auto &t : textos) {
      // The text must follow a blank at the very end of the line, so it matches a whole logged
      // message after its prefix, not a tail of a longer word. A line matching several texts is
      // counted once for each.
      if (termina_com(l, " " + t)) {
        achados.push_back(t);
      }
    }
  }
  return achados;
}

class Ecflog : public ::testing::Test {
 protected:
  void SetUp() override { std::strcpy(ECFLOG_path, kPasta); }
};

// There is no fixture here, so ECFLOG_path still holds its load-time value. 0x42 and 0x09 are the
// OR-ed flag sets written in ECFLOG_def.
TEST(EcflogPadrao, PastaEModoAoCarregar) {
  EXPECT_STREQ(ECFLOG_path, "/LOG_ECF");
  EXPECT_EQ(ECFLOG_modo, 0);
  EXPECT_EQ(ECFLOG_instalado, 0);
  EXPECT_STREQ(ECFLOG_def.nome, "ECFLOG");
  EXPECT_EQ(ECFLOG_def.path, ECFLOG_path);
  EXPECT_EQ(ECFLOG_def.formato, 0x42);
  EXPECT_EQ(ECFLOG_def.modo_arquivo, 0x09);
  EXPECT_EQ(ECFLOG_def.tamanho, 102400);
  EXPECT_EQ(ECFLOG_def.enchimento, 26);
  EXPECT_EQ(ECFLOG_def.dias_mantidos, 12u);
  EXPECT_EQ(ECFLOG_def.dias_apagados, 10u);
}

// The mode line written at installation comes before the first printed line, with 0x30 shown as
// 48.
TEST_F(Ecflog, PrimeiraLinhaRelataOModo) {
  ECFLOG_modo = 0x30;
  ECFLOG_print("abre()...");
  EXPECT_EQ(ECFLOG_instalado, 1);
  ECFLOG_fecha();
  const auto linhas = linhas_do_log();
  EXPECT_EQ(em_ordem(linhas, {"ECFLOG_modo=48.", "abre()..."}),
            (std::vector<std::string>{"ECFLOG_modo=48.", "abre()..."}));
}

// The change from 48 to 1 is reported once, as "48=>1", just before the next line; the line after
// that brings no further report.
TEST_F(Ecflog, MudancaDeModoAntesDaLinhaSeguinte) {
  ECFLOG_modo = 48;
  ECFLOG_print("abre()=%d.", 0);
  ECFLOG_modo = 1;
  ECFLOG_print("registra_item(%s)=%d.", "1", 7);
  ECFLOG_print("fim_venda()=%d.", 0);
  ECFLOG_fecha();
  EXPECT_EQ(em_ordem(linhas_do_log(),
                     {"ECFLOG_modo=48.", "abre()=0.", "ECFLOG_modo:48=>1.", "registra_item(1)=7.", "fim_venda()=0."}),
            (std::vector<std::string>{"ECFLOG_modo=48.", "abre()=0.", "ECFLOG_modo:48=>1.", "registra_item(1)=7.",
                                      "fim_venda()=0."}));
}

// Repeated calls with an unchanged mode write nothing. Only the installation line and the single
// change 0=>2 appear.
TEST_F(Ecflog, InstalaSoRelataUmaVez) {
  ECFLOG_instala();
  ECFLOG_instala();
  ECFLOG_modo = 2;
  ECFLOG_instala();
  ECFLOG_instala();
  ECFLOG_fecha();
  EXPECT_EQ(em_ordem(linhas_do_log(), {"ECFLOG_modo=0.", "ECFLOG_modo:0=>2."}),
            (std::vector<std::string>{"ECFLOG_modo=0.", "ECFLOG_modo:0=>2."}));
}

// Closing or flushing before anything is installed neither installs the log nor creates a file.
TEST_F(Ecflog, FecharAntesDeQualquerLinhaNaoCriaArquivo) {
  ECFLOG_fecha();
  ECFLOG_flush();
  EXPECT_EQ(ECFLOG_instalado, 0);
  EXPECT_TRUE(arquivos_de_log().empty());
}

// Closing leaves the log installed, and "dois" is appended to the same day's file after "um".
TEST_F(Ecflog, FecharNaoDesinstala) {
  ECFLOG_print("um");
  ECFLOG_fecha();
  EXPECT_EQ(ECFLOG_instalado, 1);
  ECFLOG_print("dois");
  ECFLOG_flush();
  EXPECT_EQ(em_ordem(linhas_do_log(), {"um", "dois"}), (std::vector<std::string>{"um", "dois"}));
}

TEST_F(Ecflog, DumpHexadecimal) {
  // 0x1B is not printable, so it shows as '.' in the character column; the label carries the byte
  // count, "[3]".
  const unsigned char dados[] = {0x1B, 'A', 'B'};
  ECFLOG_dump("quadro", dados, sizeof dados);
  ECFLOG_fecha();
  std::string todas;
  for (const auto &l : linhas_do_log()) {
    todas += l + "\n";
  }
  EXPECT_THAT(todas, HasSubstr("quadro[3]"));
  EXPECT_THAT(todas, HasSubstr("1B"));
  EXPECT_THAT(todas, HasSubstr(".AB"));
}

TEST_F(Ecflog, DumpDeTexto) {
  // The text dump writes the carriage return as "[CR]" inside the text.
  ECFLOG_txt_dump("resposta", "A\rB", 3);
  ECFLOG_fecha();
  std::string todas;
  for (const auto &l : linhas_do_log()) {
    todas += l + "\n";
  }
  EXPECT_THAT(todas, HasSubstr("resposta[3]A[CR]B"));
}

// Exiting the child runs the handler registered at installation, which uninstalls the log. The
// parent reads the file only after waitpid, and its last line must be the uninstall line.
TEST_F(Ecflog, SaidaDoProcessoDesinstala) {
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    ECFLOG_print("filho");
    std::exit(0);
  }
  int estado = 0;
  ASSERT_EQ(waitpid(filho, &estado, 0), filho);
  ASSERT_TRUE(WIFEXITED(estado));
  const auto linhas = linhas_do_log();
  ASSERT_FALSE(linhas.empty());
  EXPECT_THAT(linhas.back(), HasSubstr(" ECFLOG desinstalado"));
}

}  // namespace

// Defined in the C test file and compiled as C, so the header is exercised from a C caller.
extern "C" void pvfplog_c_escreve(const char *pasta);

namespace {

// The C function sets ECFLOG_path and the mode itself, so no fixture is used.
TEST(EcflogC, ChamadasDeUmProgramaC) {
  pvfplog_c_escreve(kPasta);
  EXPECT_EQ(em_ordem(linhas_do_log(), {"ECFLOG_modo=48.", "abre()=0."}),
            (std::vector<std::string>{"ECFLOG_modo=48.", "abre()=0."}));
}

}  // namespace
