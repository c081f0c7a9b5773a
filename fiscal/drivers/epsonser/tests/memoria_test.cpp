// The Epson serial driver's fiscal-memory and tape-memory readings: downloads into callbacks and files (signed), the
// tape memory through the maker's program (its arguments checked before it starts, the port handed over), the gross
// sales of the last reduction out of a reading, and the Ato COTEPE records byte for byte.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "epsonser_teste.h"

namespace epsontest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string g_recebido;
std::vector<std::string> g_progresso;
int g_para_em = -1;

int guarda_carac(int c) {
  if (g_para_em >= 0 && static_cast<int>(g_recebido.size()) >= g_para_em) return 1;
  g_recebido += static_cast<char>(c);
  return 0;
}
int guarda_progresso(const char *t) {
  g_progresso.push_back(t);
  return 0;
}

class Memoria : public Epson {
 protected:
  // A day with one sale of 15.00 (10.00 on T1, 5.00 on S3) and its reduction.
  void dia_reduzido() {
    pronto();
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "1000", "T1"), 0);
    ASSERT_EQ(ECFEPSON_registra_item("2", "CORTE", "1000", "UN", "500", "S3"), 0);
    ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1500", nullptr, nullptr), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
    ASSERT_EQ(ECFIF_reducao_z(), 0);
    sim().limpa_registros();
  }

  // How many of this process's open files are the printer's pseudo-terminal.
  int abertos() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
      while (dirent *e = readdir(d)) {
        char alvo[256] = {};
        const std::string f = std::string("/proc/self/fd/") + e->d_name;
        if (readlink(f.c_str(), alvo, sizeof alvo - 1) > 0 && sim().escravo() == alvo) ++n;
      }
      closedir(d);
    }
    return n;
  }

  // The maker's program in the working folder, the tape memory it reads, the port it looks for.
  void programa(const char *modo = "") {
    const std::string origem = std::string(std::getenv("PV_STAND_IN_DIR")) + "/EpsonLeMFD_s";
    unlink("EpsonLeMFD_s");
    ASSERT_EQ(symlink(origem.c_str(), "EpsonLeMFD_s"), 0);
    std::ofstream("fita.txt") << sim().controle("fita");
    setenv("PVEPSONMFD_PORTA", sim().escravo().c_str(), 1);
    setenv("PVEPSONMFD_MODO", modo, 1);
    // The program is no part of the test's process: none of its preloads.
    for (const char *nome : {"LD_PRELOAD", "FAKETIME_TIMESTAMP_FILE", "FAKETIME_NO_CACHE", "FAKETIME_DONT_FAKE_MONOTONIC",
                             "FAKETIME_SHARED"}) {
      unsetenv(nome);
    }
  }
};

TEST_F(Memoria, DownloadsTheFiscalMemoryIntoTheCallbacks) {
  dia_reduzido();
  ASSERT_EQ(ECFIF_mf_em_disco(&guarda_carac, &guarda_progresso), 0);
  EXPECT_THAT(codigos(), ElementsAre("0001", "0001", "0910", "0910"));
  EXPECT_THAT(diario()[2], HasSubstr("(0008|0001|9999||)"));
  EXPECT_THAT(diario()[3], HasSubstr("(000C|0001|9999||)"));
  EXPECT_THAT(g_recebido, HasSubstr("REDUCAO Z CRZ:0011 COO:001235 DATA:10/12/26\n")) << "folded";
  EXPECT_THAT(g_recebido, HasSubstr("Venda Bruta(R$)     15,00\n"));
  EXPECT_THAT(g_progresso, ElementsAre("Linhas:        6", "Linhas:        8"));
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 0);
  // A simplified reading by dates asks for extensions 11 and then 15; a callback that stops it gives 36.
  sim().limpa_registros();
  g_recebido.clear();
  g_para_em = 10;
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(&guarda_carac, nullptr, "101226101226", 2), 36);
  EXPECT_THAT(diario(), Contains(HasSubstr("0910(000B|||10122026|10122026)")));
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(&guarda_carac, nullptr, "1012261012", 2), 2);
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(&guarda_carac, nullptr, "0011001", 1), 2);
}

// A reading into a file goes to "GER_LEIT.TXT" first and is then signed into the application's file.
TEST_F(Memoria, WritesTheFiscalMemoryReadingAndSignsIt) {
  dia_reduzido();
  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINADO\n");
  int saida = -1;
  ASSERT_EQ(ECFIF_mf_em_arq_por_reducao("MF.TXT", &saida, "00000011", 1), 0);
  EXPECT_EQ(saida, 0);
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  EXPECT_EQ(app_->assinaturas()[0].origem, "GER_LEIT.TXT");
  EXPECT_EQ(app_->assinaturas()[0].destino, "MF.TXT");
  const std::string mf = pvtest::conteudo("MF.TXT");
  EXPECT_THAT(mf, HasSubstr("LEITURA DA MEMORIA FISCAL\n"));
  EXPECT_THAT(mf, HasSubstr("T01 18,00%  10,00\n"));
  EXPECT_THAT(mf, HasSubstr("FIM DA LEITURA\nASSINADO\n"));
  EXPECT_THAT(diario(), Contains(HasSubstr("0910(0008|0001|0011||)"))) << "reduction 0000 is asked as 0001";
  // A failed reading leaves no target and signs nothing.
  app_->esquece();
  ASSERT_EQ(sim().controle("papel 2"), "ok");
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", &saida, "101226101226", 1), 11);
  EXPECT_TRUE(app_->assinaturas().empty());
  EXPECT_NE(access("MF.TXT", F_OK), 0);
}

TEST_F(Memoria, ReadsTheGrossSalesOfTheLastReduction) {
  dia_reduzido();
  char vb[96];
  ASSERT_EQ(ECFEPSON_le_ultRZ_vb(vb), 0);
  EXPECT_STREQ(vb, "1500");
  EXPECT_THAT(diario(), Contains(HasSubstr("0910(0008|0011|0011||)")));
  EXPECT_THAT(pvtest::conteudo("LEIT_VB.TXT"), HasSubstr("Venda Bruta(R$)     15,00\n"));
  char t[64];
  ASSERT_EQ(ECFIF_le_info(t, 70), 0);
  EXPECT_STREQ(t, "00000000001500") << "the TM-T88 FBIII answers it from its own command";
}

// The tape memory of the newer printers comes from the maker's program, started with the two COOs or the two dates
// alone, after the driver handed it the port.
TEST_F(Memoria, RunsTheMakersProgramForTheTapeMemory) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFEPSON_registra_item("1", "SAL", "1000", "UN", "1000", "T1"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  programa();
  const int com_a_porta = abertos();
  const unsigned aberturas = sim().dispositivo().aberturas();
  int saida = -1;
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo("MFD.TXT", &saida, "001234001234"), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_EQ(pvtest::conteudo("EpsonLeMFD_s.log"),
            "args 001234 001234 2 EpsonMFD\nporta " + std::to_string(com_a_porta - 1) + "\n")
      << "the driver's port was closed while it ran";
  const std::string mfd = pvtest::conteudo("MFD.TXT");
  EXPECT_THAT(mfd, HasSubstr("COO 1234 101226"));
  EXPECT_THAT(mfd, HasSubstr("FIM DO CUPOM"));
  ASSERT_EQ(ECFEPSON_le_status(), 0);
  EXPECT_GT(sim().dispositivo().aberturas(), aberturas) << "set up again by the next exchange";
  // By dates, signed by the application.
  unlink("EpsonLeMFD_s.log");
  app_->instala_assinatura();
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("MFD2.TXT", &saida, "101226101226"), 0);
  EXPECT_EQ(pvtest::conteudo("EpsonLeMFD_s.log").substr(0, 35), "args 10122026 10122026 0 EpsonMFD\np");
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  EXPECT_EQ(app_->assinaturas()[0].origem, "EpsonMFD_ESP.txt");
  EXPECT_EQ(app_->assinaturas()[0].destino, "MFD2.TXT");
}

// Only two COOs of six digits, or two dates that exist, reach the program; anything else is refused with 2 and
// nothing runs. A missing program gives 81, one that fails 83, one that writes nothing leaves nothing to sign.
TEST_F(Memoria, ChecksTheRangeAndTheProgramsOutcome) {
  pronto();
  programa();
  struct Caso {
    int (*entrada)(const char *, int *, const char *);
    const char *faixa;
  } recusados[] = {
      {&ECFIF_mfd_em_arq_por_coo, "00123400123X"}, {&ECFIF_mfd_em_arq_por_coo, "001234;rm -rf"},
      {&ECFIF_mfd_em_arq_por_coo, "0012340012"},   {&ECFIF_mfd_em_arq_por_data, "321226101226"},
      {&ECFIF_mfd_em_arq_por_data, "101326101226"}, {&ECFIF_mfd_em_arq_por_data, "29022729022'"},
      {&ECFIF_mfd_em_arq_por_coo, nullptr},
  };
  for (const Caso &c : recusados) {
    int saida = -1;
    EXPECT_EQ(c.entrada("MFD.TXT", &saida, c.faixa), 2) << (c.faixa != nullptr ? c.faixa : "(null)");
    EXPECT_EQ(saida, 0);
  }
  EXPECT_NE(access("EpsonLeMFD_s.log", F_OK), 0) << "the program never ran";
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("MFD.TXT", nullptr, "290228290228"), 0) << "a leap day";
  programa("falha");
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("MFD.TXT", nullptr, "000001000002"), 83);
  programa("vazio");
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("MFD.TXT", nullptr, "000001000002"), 82) << "no file to move into place";
  unlink("EpsonLeMFD_s");
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("MFD.TXT", nullptr, "000001000002"), 81);
}

// The tape memory downloaded by the driver itself: as hexadecimal text, and as raw bytes with its closing text.
TEST_F(Memoria, DownloadsTheTapeMemoryAsTextAndAsBytes) {
  pronto();
  ASSERT_EQ(sim().controle("epson bloco 16"), "ok");
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  std::string fita_do_x;
  com_estado([&fita_do_x](simecf::Estado &e) {
    fita_do_x = "COO 001234 " + e.fita.back().data + " " + e.fita.back().hora + "\n" + e.fita.back().texto;
    return 0;
  });
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_mfd_em_disco_por_coo(&guarda_carac, &guarda_progresso, "001234001234"), 0);
  std::string hexa;
  for (unsigned char c : fita_do_x) {
    char t[3];
    std::snprintf(t, sizeof t, "%02X", c);
    hexa += t;
  }
  EXPECT_EQ(g_recebido, hexa);
  const size_t blocos = (fita_do_x.size() + 15) / 16 + 1;
  EXPECT_EQ(g_progresso.size(), blocos);
  EXPECT_EQ(g_progresso[0], "Blocos:        1");
  EXPECT_THAT(diario()[1], HasSubstr("0940(0001|001234|001234)"));
  EXPECT_THAT(diario()[2], HasSubstr("0940(0003|"));
  g_recebido.clear();
  g_progresso.clear();
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_c85_mfd_em_disco(&guarda_carac, &guarda_progresso), 0);
  EXPECT_THAT(g_recebido, HasSubstr(fita_do_x));
  EXPECT_THAT(g_recebido, ::testing::EndsWith("\nFim da leitura da Memoria Fita-Detalhe.\n"));
  EXPECT_EQ(g_progresso[0], "Blocos:        0");
  EXPECT_THAT(diario()[0], HasSubstr("0940(0001|000001|999999)"));
  EXPECT_THAT(diario()[1], HasSubstr("0940(0002|000001|999999)"));
}

// The Ato COTEPE records, each line byte for byte.
TEST_F(Memoria, WritesTheAtoCotepeRecords) {
  pronto();
  com_estado([](simecf::Estado &e) {
    e.ecf.documentos.troco = 250;
    return e.ecf.cfd = 3;
  });
  ECFIF_ATOCOTEPE ctx = {nullptr, 0};
  ASSERT_EQ(ECFIF_atocotepe_inicia(&ctx, 0), 0);
  EXPECT_EQ(ctx.tamanho, 1102);
  const std::string inicio = "EP000000000012345678 TM-T88 FBIII        ";
  const std::string cnpj = "12345678000195";
  struct Caso {
    const char *tipo;
    std::string linhas;
  } casos[] = {
      {"E05", "E05" + inicio + cnpj + std::string(14, ' ') + "0123456789\n"},
      {"E06", "E06" + inicio + cnpj + std::string(14, ' ') + "0001\n"},
      {"E07", "E07" + inicio + "01.00.04" + "  " + "20100201\n"},
      {"E08", "E08" + inicio + cnpj + "EP0000000000MFD00001\n"},
      {"E10", "E10" + inicio + "000003" + std::string(8, ' ') + "000000000000" + cnpj + "\n"},
      {"E17", "E17" + inicio + "01000011Sangria        0000000000000\n" + "E17" + inicio +
                  "01000011Suprimento     0000000000000\n"},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, c.tipo, "AC.TXT", 0), 0) << c.tipo;
    EXPECT_EQ(pvtest::conteudo("AC.TXT"), c.linhas) << c.tipo;
  }
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, "E18", "AC.TXT", 0), 0);
  const std::string e18 = pvtest::conteudo("AC.TXT");
  EXPECT_THAT(e18, HasSubstr("E18" + inicio + "01000011Dinheiro       0000000000000\n"));
  EXPECT_THAT(e18, ::testing::EndsWith("E18" + inicio + "01000011TROCO          0000000000250\n"));
  EXPECT_EQ(std::count(e18.begin(), e18.end(), '\n'), 5) << "four forms and the change";
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, "E11", "AC.TXT", 0), 0);
  const std::string e11 = pvtest::conteudo("AC.TXT");
  ASSERT_EQ(e11.size(), 137u);
  EXPECT_EQ(e11.substr(0, 122), "E11" + inicio + "000010000001001233000000000000000000000000000000000000000003" +
                                    "0" + "00000000000000000");
  EXPECT_EQ(e11.substr(122, 10), "2026121009");
  // The records were read once for the generation.
  const std::vector<std::string> lidos = codigos();
  EXPECT_EQ(std::count(lidos.begin(), lidos.end(), "0402"), 1);
  // A line that cannot be appended (no such folder) fails the generation.
  EXPECT_EQ(ECFIF_atocotepe_gera(&ctx, "E07", "sem_pasta/AC.TXT", 0), 15);
  // Another type removes the file and answers 15.
  EXPECT_EQ(ECFIF_atocotepe_gera(&ctx, "E99", "AC.TXT", 0), 15);
  EXPECT_NE(access("AC.TXT", F_OK), 0);
  EXPECT_EQ(ECFIF_atocotepe_termina(&ctx), 0);
  EXPECT_EQ(ctx.buffer, nullptr);
  // Without a work area of its own the generation makes one.
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, "E07", "AC.TXT", 0), 0);
  EXPECT_NE(ctx.buffer, nullptr);
  ECFIF_atocotepe_termina(&ctx);
  // A printer with no non-fiscal operation writes no E17 line.
  com_estado([](simecf::Estado &e) { return e.ecf.n_nao_fiscais = 0; });
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, "E17", "AC.TXT", 0), 0);
  EXPECT_EQ(pvtest::conteudo("AC.TXT"), "");
  ECFIF_atocotepe_termina(&ctx);
}

}  // namespace
}  // namespace epsontest
