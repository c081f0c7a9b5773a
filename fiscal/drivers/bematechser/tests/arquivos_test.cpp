// The Bematech serial driver's regulatory files against the simulated printer: the fiscal memory streamed to the
// application's callbacks and into a signed file, the tape memory exported through the maker's programs (the
// stand-ins of testing/serial/ecf, linked into the case's folder), and the Ato COTEPE records.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bematech_teste.h"
#include "pvbancada.h"

namespace bematechtest {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::string conteudo(const std::string &arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool existe(const std::string &arquivo) {
  struct stat st;
  return ::stat(arquivo.c_str(), &st) == 0;
}

std::vector<std::string> linhas(const std::string &texto) {
  std::vector<std::string> v;
  std::istringstream s(texto);
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

// What the callbacks of a streamed reading received.
std::string g_texto;
std::vector<std::string> g_progresso;
int g_para_em = -1;

int caracter(int c) {
  g_texto += static_cast<char>(c);
  return 0;
}
int progresso(const char *texto) {
  g_progresso.emplace_back(texto);
  return static_cast<int>(g_progresso.size()) == g_para_em ? 1 : 0;
}

class Arquivos : public Bematech {
 protected:
  void SetUp() override {
    Bematech::SetUp();
    g_texto.clear();
    g_progresso.clear();
    g_para_em = -1;
  }

  // A day with two receipts and its reduction, on the printer of the case.
  void dia_reduzido(const Impressora &i = kMfd) {
    pronto(i);
    for (int n = 0; n < 2; ++n) {
      ASSERT_EQ(ECFIF_inicio_venda(), 0);
      ASSERT_EQ(ECFBMTC_registra_item("1", "FEIJAO", "01", "1000", "1000"), 0);
      ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
      ASSERT_EQ(ECFBMTC_pagamento(1, "1000", nullptr, nullptr), 0);
      ASSERT_EQ(ECFIF_fim_venda(), 0);
    }
    ASSERT_EQ(ECFIF_reducao_z(), 0);
    sim().limpa_registros();
  }

  // The maker's programs in the case's folder, the tape memory they read, the port they look for, their exit file.
  void programas(const char *retorno) {
    const std::string origem = std::string(std::getenv("PV_STAND_IN_DIR")) + "/";
    for (const char *nome : {"LinuxMFD", "bemamfd", "bemamfd2"}) {
      unlink(nome);
      ASSERT_EQ(symlink((origem + nome).c_str(), nome), 0);
    }
    std::ofstream("fita.txt") << sim().controle("fita");
    setenv("PVBEMAMFD_PORTA", sim().escravo().c_str(), 1);
    setenv("PVBEMAMFD_RETORNO", retorno, 1);
    // The programs are no part of the test's process: none of its preloads.
    for (const char *nome : {"LD_PRELOAD", "FAKETIME_TIMESTAMP_FILE", "FAKETIME_NO_CACHE", "FAKETIME_DONT_FAKE_MONOTONIC",
                             "FAKETIME_SHARED"}) {
      unsetenv(nome);
    }
  }

  // "./LinuxMFD" started by this process, as the driver starts it.
  static void roda_leitor() {
    char *argv[] = {const_cast<char *>("./LinuxMFD"), const_cast<char *>("/dev/ttyS0"), const_cast<char *>("MDteste"),
                    const_cast<char *>("2"), const_cast<char *>("000001"), const_cast<char *>("000002"),
                    const_cast<char *>("1"), nullptr};
    pid_t filho = 0;
    ASSERT_EQ(posix_spawn(&filho, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(filho, &status, 0), filho);
  }
};

TEST_F(Arquivos, StreamsTheFiscalMemoryToTheCallbacks) {
  dia_reduzido();
  ASSERT_EQ(ECFIF_mf_em_disco(&caracter, &progresso), 0);
  EXPECT_THAT(g_texto, HasSubstr("CRZ 0011 DATA 10/12/26"));
  // The dump's last line ended before its ETX: no text is left for the end mark, only the reading's own.
  EXPECT_THAT(g_texto, EndsWith("CONCLU\xCD" "DA\n\nFim da leitura da Memoria.\n"));
  ASSERT_FALSE(g_progresso.empty());
  EXPECT_EQ(g_progresso.front(), "Linhas:        0");
  EXPECT_EQ(g_progresso.back(), "Linhas:" + std::string(9 - std::to_string(g_progresso.size() - 1).size(), ' ') +
                                    std::to_string(g_progresso.size() - 1));
  EXPECT_EQ(BMTCLOCAL_chamou_em_disco, 0);
  EXPECT_EQ(diario().back().substr(0, 17), "8(000000009999R)=");
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, nullptr), 2);

  // A callback that asks to stop ends the reading with 45.
  g_progresso.clear();
  g_para_em = 2;
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, &progresso), 45);
  EXPECT_EQ(BMTCLOCAL_chamou_em_disco, 0);
  EXPECT_EQ(ECFBMTC_exec(19), 0) << "the link is usable after it";

  // By reductions and by dates; a range of the wrong length is refused.
  g_texto.clear();
  ASSERT_EQ(ECFIF_mf_em_disco_por_reducao(&caracter, nullptr, "00010020", 1), 0);
  EXPECT_EQ(diario().back().substr(0, 17), "8(000001000020R)=");
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(&caracter, nullptr, "0001002", 1), 2);
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(&caracter, nullptr, "0101263112261", 1), 2);
}

TEST_F(Arquivos, WritesTheFiscalMemoryIntoASignedFile) {
  dia_reduzido();
  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINADO");
  int saida = -1;
  ASSERT_EQ(ECFIF_mf_em_arq_por_data("mf.txt", &saida, "011226311226", 1), 0);
  EXPECT_EQ(saida, 0);
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  EXPECT_EQ(app_->assinaturas()[0].origem, "GER_LEIT.TXT");
  EXPECT_EQ(app_->assinaturas()[0].destino, "mf.txt");
  const std::string texto = conteudo("mf.txt");
  EXPECT_THAT(texto, HasSubstr("CRZ 0011 DATA 10/12/26"));
  EXPECT_THAT(texto, EndsWith("CONCLU\xCD" "DA\nASSINADO"));
  EXPECT_EQ(diario().back().substr(0, 17), "8(011226311226R)=");

  app_->responde_assinatura(1);
  EXPECT_EQ(ECFIF_mf_em_arq_por_reducao("mf2.txt", nullptr, "00010020", 1), 4) << "the signing failed";
}

// The tape memory through "./LinuxMFD" and the model's converter, with the port closed while they run.
TEST_F(Arquivos, ExportsTheTapeMemoryThroughTheMakersPrograms) {
  dia_reduzido();
  programas("0");
  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINADO");
  // The stand-in counts the port among its parent's files: the bench's, and the driver's while it holds it.
  ASSERT_EQ(ECFBMTC_exec(19), 0);
  ASSERT_TRUE(sim().dispositivo().aberto());
  roda_leitor();
  EXPECT_EQ(linhas(conteudo("LinuxMFD.log")),
            (std::vector<std::string>{"args /dev/ttyS0 MDteste 2 000001 000002 1", "porta 2"}));
  std::remove("LinuxMFD.log");
  int saida = -1;
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo("mfd.txt", &saida, "001234001235"), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_EQ(linhas(conteudo("LinuxMFD.log")),
            (std::vector<std::string>{"args /dev/ttyS0 MD001234.001 2 001234 001235 1", "porta 1"}))
      << "the driver closed its port first";
  EXPECT_EQ(linhas(conteudo("bemamfd2.log")),
            (std::vector<std::string>{"args GER_LEIT.TXT MD001234.001 2 001234 001235 1"}));
  const std::string texto = conteudo("mfd.txt");
  EXPECT_THAT(texto, StartsWith("bemamfd2 2 001234 001235 1\nCOO 1234 "));
  EXPECT_THAT(texto, HasSubstr("FEIJAO"));
  EXPECT_THAT(texto, Not(HasSubstr("COO 1236"))) << "the reduction is past the range";
  EXPECT_FALSE(existe("MD001234.001")) << "the raw file of a COO range is removed";
  EXPECT_FALSE(sim().dispositivo().aberto());
  EXPECT_EQ(ECFBMTC_exec(19), 0) << "the next command sets the port up again";

  // By dates: the same day keeps the raw file.
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("mfd2.txt", nullptr, "101226101226"), 0);
  EXPECT_TRUE(existe("MD101226.001"));
  EXPECT_THAT(conteudo("mfd2.txt"), StartsWith("bemamfd2 1 101226 101226 1\n"));
}

TEST_F(Arquivos, ReportsTheMakersProgramsFailures) {
  dia_reduzido();
  struct Caso {
    const char *retorno;
    int resultado;
  } casos[] = {{"1", 83}, {"nenhum", 82}, {"0", 0}};
  for (const Caso &c : casos) {
    programas(c.retorno);
    std::remove("bemamfd2.log");
    EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("mfd.txt", nullptr, "001234001235"), c.resultado) << c.retorno;
    EXPECT_EQ(existe("bemamfd2.log"), c.resultado == 0) << c.retorno << ": the converter runs only after success";
  }
  std::remove("LinuxMFD");
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("mfd.txt", nullptr, "001234001235"), 81) << "the program is missing";
}

// Only two counters or two calendar dates reach the programs' command lines and the raw file's name.
TEST_F(Arquivos, RefusesARangeThatIsNotTwoCountersOrTwoDates) {
  dia_reduzido();
  programas("0");
  struct Caso {
    bool por_data;
    const char *faixa;
  } casos[] = {{false, "00123;rm -rf"}, {false, "001234 01235"}, {false, "00123400123"}, {true, "321226311226"},
               {true, "101326101226"}, {true, "290225010325"}, {true, "../../x/0000"}, {false, nullptr}};
  for (const Caso &c : casos) {
    const int r = c.por_data ? ECFIF_mfd_em_arq_por_data("mfd.txt", nullptr, c.faixa)
                             : ECFIF_mfd_em_arq_por_coo("mfd.txt", nullptr, c.faixa);
    EXPECT_EQ(r, 2) << (c.faixa != nullptr ? c.faixa : "null");
  }
  EXPECT_FALSE(existe("LinuxMFD.log")) << "no program was started";
  EXPECT_TRUE(diario().empty());
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("mfd.txt", nullptr, "290224010324"), 0) << "a leap day is a date";
}

TEST_F(Arquivos, HasNoExportOnPrintersWithoutAConverter) {
  pronto(kAntiga);
  programas("0");
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("mfd.txt", nullptr, "001234001235"), 15);
  EXPECT_FALSE(existe("LinuxMFD.log"));
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(&caracter, nullptr, "001234001235"), 15);
}

TEST_F(Arquivos, WritesTheAtoCotepeRecords) {
  dia_reduzido();
  ECFIF_ATOCOTEPE registro = {nullptr, 0};
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro, 1), 0);
  ASSERT_NE(registro.buffer, nullptr);
  EXPECT_EQ(registro.tamanho, 1589);
  struct Caso {
    const char *tipo;
    size_t registros, tamanho;
  } casos[] = {{"E06", 1, 76}, {"E07", 1, 62}, {"E08", 1, 78}, {"E10", 1, 84}, {"E11", 1, 136},
               {"E17", 30, 80}, {"E18", 20, 80}};
  for (const Caso &c : casos) {
    ASSERT_EQ(ECFIF_atocotepe_gera(&registro, c.tipo, "cotepe.txt", 1), 0) << c.tipo;
    const std::vector<std::string> v = linhas(conteudo("cotepe.txt"));
    ASSERT_EQ(v.size(), c.registros) << c.tipo;
    for (const std::string &l : v) {
      EXPECT_THAT(l, StartsWith(std::string(c.tipo) + "BE091010100011234567 MP-4000 TH FI       ")) << c.tipo;
      EXPECT_EQ(l.size(), c.tamanho) << c.tipo << ": " << l;
    }
  }
  ASSERT_EQ(ECFIF_atocotepe_gera(&registro, "E11", "cotepe.txt", 1), 0);
  const std::vector<std::string> e11 = linhas(conteudo("cotepe.txt"));
  // CRZ 11 and CRO 1, the COO, the grand total of the two receipts.
  EXPECT_EQ(e11[0].substr(44, 12), "000011000001");
  EXPECT_EQ(e11[0].substr(56, 6), "001236");
  EXPECT_EQ(e11[0].substr(104, 18), "000000000000002000");
  ASSERT_EQ(ECFIF_atocotepe_gera(&registro, "E17", "cotepe.txt", 1), 0);
  const std::vector<std::string> e17 = linhas(conteudo("cotepe.txt"));
  EXPECT_EQ(e17[0].substr(46, 6), "000012") << "the next reduction";
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro, "E99", "cotepe.txt", 1), 15);
  EXPECT_EQ(ECFIF_atocotepe_termina(&registro), 0);
  EXPECT_EQ(registro.buffer, nullptr);
}

// The user number of E06 is the printer's, read for each context: an owner substitution moves it.
TEST_F(Arquivos, WritesThePrintersUserNumber) {
  dia_reduzido();
  for (const int usuario : {1, 2}) {
    com_estado([usuario](simecf::Estado &e) { return e.ecf.leituras.substituicoes = usuario; });
    ECFIF_ATOCOTEPE registro = {nullptr, 0};
    ASSERT_EQ(ECFIF_atocotepe_inicia(&registro, 1), 0);
    ASSERT_EQ(ECFIF_atocotepe_gera(&registro, "E06", "cotepe.txt", 1), 0);
    const std::vector<std::string> v = linhas(conteudo("cotepe.txt"));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].substr(72), "0" + std::to_string(usuario) + "  ") << usuario;
    ASSERT_EQ(ECFIF_atocotepe_termina(&registro), 0);
  }
}

TEST_F(Arquivos, HasNoTapeMemoryRecordsOnTheOlderPrinters) {
  pronto(kAntiga);
  ECFIF_ATOCOTEPE registro = {nullptr, 0};
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro, "E17", "cotepe.txt", 1), 15);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro, "E06", "cotepe.txt", 1), 15) << "no identification either";
  EXPECT_EQ(ECFIF_atocotepe_termina(&registro), 0);
}

}  // namespace
}  // namespace bematechtest
