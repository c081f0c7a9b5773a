// The SAT log channel: the file it writes, tagged and untagged lines, dumps and its exit handler.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "pvsat_log.h"
#include "satlog_linhas.h"

// Defined in the C test file, so extern "C" is needed for this C++ test to link to the C symbol.
extern "C" void pvsat_log_c_escreve(void);

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using sattest::linhas_do_log;

// Lines written after installation (the log service's own status lines left out).
std::vector<std::string> linhas_escritas() {
  // Any line containing "aberto(", "fechado", "desinstalado" or "LGZSAT" is dropped as a status
  // line of the log service. The test texts must therefore avoid those words.
  std::vector<std::string> r;
  for (const auto &l : linhas_do_log())
    if (l.find("aberto(") == std::string::npos && l.find("fechado") == std::string::npos &&
        l.find("desinstalado") == std::string::npos && l.find("LGZSAT") == std::string::npos)
      r.push_back(l);
  return r;
}

// Builds a real va_list so that ZSATLOG_p_lista_print is exercised the way a variadic caller would
// use it.
int lista(const char *tag, const char *formato, ...) {
  va_list args;
  va_start(args, formato);
  const int r = ZSATLOG_p_lista_print(tag, formato, args);
  va_end(args);
  return r;
}

// The first print installs the log. It must then have created the "LGZSAT" directory and written
// exactly one line led by the bracketed tag.
TEST(ZsatLog, PrimeiraLinhaCriaOArquivoDoDiaNaPastaLGZSAT) {
  ZSATLOG_print("MRVSAT", "%s()=%d.", "ConsultarSAT", 0);
  struct stat st;
  ASSERT_EQ(stat("LGZSAT", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_THAT(linhas_escritas(), ElementsAre("[MRVSAT]ConsultarSAT()=0."));
}

// The "50%" tag has its "%" doubled inside the format, so it shows verbatim instead of consuming
// an argument. Empty and null tags give the bare text. Every case returns 0.
TEST(ZsatLog, LinhasComESemTag) {
  const struct {
    const char *tag;
    const char *esperado;
    int resultado;
  } casos[] = {
      {"MRVSAT", "[MRVSAT]EnviarDadosVenda(nS=12,40b)...", 0},
      {"TANCA_MFE", "[TANCA_MFE]EnviarDadosVenda(nS=12,40b)...", 0},
      {"50%", "[50%]EnviarDadosVenda(nS=12,40b)...", 0},
      {"", "EnviarDadosVenda(nS=12,40b)...", 0},
      {nullptr, "EnviarDadosVenda(nS=12,40b)...", 0},
  };
  std::vector<std::string> esperadas;
  for (const auto &c : casos) {
    EXPECT_EQ(ZSATLOG_print(c.tag, "%s(nS=%d,%db)...", "EnviarDadosVenda", 12, 40), c.resultado);
    esperadas.push_back(c.esperado);
  }
  EXPECT_EQ(lista("MRVSAT", "%s:dormindo %ldms...", "vazio", 507L), 0);
  esperadas.push_back("[MRVSAT]vazio:dormindo 507ms...");
  EXPECT_EQ(linhas_escritas(), esperadas);
}

// A dump line is the title (led by "[tag]" when a tag is given), then the byte count in brackets,
// then the data. The binary dump shows the hexadecimal "0102" followed by a dot for each
// unprintable byte.
TEST(ZsatLog, DumpsTituladosPelaTag) {
  ZSATLOG_txt_dump("MRVSAT", "tx", "<CFe/>", 6);
  ZSATLOG_txt_dump(nullptr, "ConsultarSAT(),rx", "1|08000", 7);
  ZSATLOG_dump("TANCA_MFE", "bytes", "\x01\x02", 2);
  EXPECT_THAT(linhas_escritas(),
              ElementsAre("[MRVSAT]tx[6]<CFe/>", "ConsultarSAT(),rx[7]1|08000", "[TANCA_MFE]bytes[2]0102 .."));
}

// Only the first two lines are checked, so the text dump's line is not asserted.
TEST(ZsatLog, ChamadorEmC) {
  pvsat_log_c_escreve();
  const auto linhas = linhas_escritas();
  ASSERT_GE(linhas.size(), 2u);
  EXPECT_EQ(linhas[0], "[C]ConsultarSAT()=0.");
  EXPECT_EQ(linhas[1], "sem tag");
}

// The child process exits through std::exit, so the atexit handler registered on first use runs
// there without ending the test process. The log's last line must then show the uninstall.
TEST(ZsatLog, SaidaDoProcessoDesinstalaOLog) {
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    ZSATLOG_print("MRVSAT", "antes de sair");
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(filho, &status, 0), filho);
  const auto linhas = linhas_do_log();
  ASSERT_FALSE(linhas.empty());
  EXPECT_THAT(linhas.back(), HasSubstr("desinstalado"));
}

}  // namespace
