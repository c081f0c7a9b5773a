// The fiscal-memory and tape-memory files through IBM's memory library: the arguments of each request, the
// working folders emptied first, the mirror signed or renamed into the caller's path, and the failures that leave
// no destination.
#include <sys/stat.h>

#include <fstream>

#include "ibm_teste.h"
#include "pvtest_conteudo.h"

namespace ibmtest {
namespace {

// A path counts as existing when stat succeeds, so folders count too.
bool existe(const std::string &caminho) {
  struct stat s;
  return stat(caminho.c_str(), &s) == 0;
}

std::string conteudo(const std::string &caminho) { return pvtest::conteudo(caminho.c_str()); }

// download and espelho are the expected library diary lines for the request; the %s in espelho
// takes the current folder.
struct Pedido {
  const char *nome;
  int (*entrada)(const char *arquivo, int *saida);
  const char *download;
  const char *espelho;
};

// "011226151226" is two ddmmyy dates: 01 12 26 reaches the library as "01122026" and 15 12 26 as
// "15122026". The last argument, 1 or 2, appears as "0" or "1" in the mirror call.
int mf_data_completa(const char *a, int *s) { return ECFIF_mf_em_arq_por_data(a, s, "011226151226", 1); }
int mf_data(const char *a, int *s) { return ECFIF_mf_em_arq_por_data(a, s, "011226151226", 2); }
// "00010010" splits into the reductions "0001" and "0010".
int mf_reducao(const char *a, int *s) { return ECFIF_mf_em_arq_por_reducao(a, s, "00010010", 0); }
int mfd_data(const char *a, int *s) { return ECFIF_mfd_em_arq_por_data(a, s, "011226151226"); }
// "000100000250" splits into the COO numbers "000100" and "000250", and the reference "101226"
// becomes "10122026".
int mfd_coo(const char *a, int *s) { return ECFIF_mfd_em_arq_por_coo_com_refer(a, s, "000100000250", "101226"); }

const Pedido kPedidos[] = {
    {"mf_data_completa", &mf_data_completa, "DownloadMemorias(\"0\",\"0\",\"01122026\",\"15122026\")=0",
     "GeraEspelhoLMF(\"%s/Arquivos Binarios/MEMORIA.TXT\",\"0\",\"0\",\"01122026\",\"15122026\")=0"},
    {"mf_data", &mf_data, "DownloadMemorias(\"0\",\"0\",\"01122026\",\"15122026\")=0",
     "GeraEspelhoLMF(\"%s/Arquivos Binarios/MEMORIA.TXT\",\"1\",\"0\",\"01122026\",\"15122026\")=0"},
    {"mf_reducao", &mf_reducao, "DownloadMemorias(\"0\",\"1\",\"0001\",\"0010\")=0",
     "GeraEspelhoLMF(\"%s/Arquivos Binarios/MEMORIA.TXT\",\"1\",\"1\",\"0001\",\"0010\")=0"},
    {"mfd_data", &mfd_data, "DownloadMemorias(\"1\",\"0\",\"01122026\",\"15122026\")=0",
     "GeraEspelhos(\"%s/Arquivos Binarios/MEMORIA.TXT\",\"0\",\"01122026\",\"15122026\",\"01122026\")=0"},
    {"mfd_coo", &mfd_coo, "DownloadMemorias(\"1\",\"2\",\"000100\",\"000250\")=0",
     "GeraEspelhos(\"%s/Arquivos Binarios/MEMORIA.TXT\",\"1\",\"000100\",\"000250\",\"10122026\")=0"},
};

// The current folder is printed into the %s of the format, in a line of at most 2047 characters.
std::string com_pasta(const char *formato) {
  char atual[1024];
  ECFIBMAUX_pega_diretorio_corrente(atual, sizeof atual);
  char linha[2048];
  std::snprintf(linha, sizeof linha, formato, atual);
  return linha;
}

class Memoria : public Ibm, public ::testing::WithParamInterface<Pedido> {};

// The diary must hold exactly the download line and then the mirror line. The destination ends up
// equal to the mirror file and no .tmp is left. On the second run the signing hook receives
// SAIDA.TXT.tmp and writes the destination, which becomes the mirror plus the appended signature.
TEST_P(Memoria, PedidoRenomeadoEAssinado) {
  const Pedido &p = GetParam();
  {
    // The old content shows that the destination is replaced rather than appended to.
    std::ofstream velho("SAIDA.TXT");
    velho << "antigo";
  }
  int saida = -1;
  ASSERT_EQ(p.entrada("SAIDA.TXT", &saida), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_EQ(IBM1SIM_diario(), std::string(p.download) + "\n" + com_pasta(p.espelho) + "\n");
  // Mirror calls naming LMF are read from ESPELHO_MF.TXT; the others are read from
  // ESPELHO_MFD.TXT.
  const std::string espelho = conteudo("Arquivos TXT Espelho/" +
                                       std::string(std::strstr(p.espelho, "LMF") ? "ESPELHO_MF.TXT"
                                                                                  : "ESPELHO_MFD.TXT"));
  EXPECT_FALSE(espelho.empty());
  EXPECT_EQ(conteudo("SAIDA.TXT"), espelho);
  EXPECT_FALSE(existe("SAIDA.TXT.tmp"));
  // The next request empties the folders first; the signing hook writes the destination.
  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINATURA\n");
  IBM1SIM_reinicia();
  ASSERT_EQ(p.entrada("SAIDA.TXT", nullptr), 0);
  EXPECT_EQ(conteudo("SAIDA.TXT"), espelho + "ASSINATURA\n");
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  EXPECT_EQ(app_->assinaturas()[0].origem, "SAIDA.TXT.tmp");
  EXPECT_FALSE(existe("SAIDA.TXT.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Ibm, Memoria, ::testing::ValuesIn(kPedidos),
                         [](const auto &info) { return std::string(info.param.nome); });

// funcao, resultado and arquivos are handed to IBM1SIM_proxima; esperado is the request's return
// and chamadas the number of diary lines.
struct Falha {
  const char *funcao;
  int resultado, arquivos;
  int esperado;
  int chamadas;   // calls of the library
};

// Download results 1 and 2 give 37, 3 gives 1, 5 and 6 give 81, and 4 gives 15. Mirror result 9
// gives 15, and a successful mirror with no files gives 83. Every case leaves saida at -1 and
// removes SAIDA.TXT.
TEST_F(Ibm, FalhasNaoDeixamDestino) {
  const Falha casos[] = {
      {"DownloadMemorias", 1, 1, 37, 1}, {"DownloadMemorias", 2, 1, 37, 1}, {"DownloadMemorias", 3, 1, 1, 1},
      {"DownloadMemorias", 5, 1, 81, 1}, {"DownloadMemorias", 6, 1, 81, 1}, {"DownloadMemorias", 4, 1, 15, 1},
      {"GeraEspelhos", 9, 1, 15, 2},     {"GeraEspelhos", 0, 0, 83, 2},
  };
  for (const Falha &c : casos) {
    {
      std::ofstream velho("SAIDA.TXT");
      velho << "antigo";
    }
    IBM1SIM_reinicia();
    IBM1SIM_proxima(c.funcao, c.resultado, c.arquivos);
    int saida = -1;
    EXPECT_EQ(ECFIF_mfd_em_arq_por_data("SAIDA.TXT", &saida, "011226151226"), c.esperado) << c.funcao << c.resultado;
    EXPECT_EQ(saida, -1);
    EXPECT_FALSE(existe("SAIDA.TXT")) << c.funcao << c.resultado;
    EXPECT_EQ(pvtest::ocorrencias(IBM1SIM_diario(), "\n"), c.chamadas) << c.funcao << c.resultado;
  }
}

// The first request, whose download leaves two files, returns 0. The next returns 83 without
// calling the library and keeps SAIDA.TXT.
TEST_F(Ibm, PastaComDoisArquivosNaoESeRemoveENaoChamaABiblioteca) {
  IBM1SIM_proxima("DownloadMemorias", 0, 2);
  ASSERT_EQ(ECFIF_mf_em_arq_por_reducao("SAIDA.TXT", nullptr, "00010010", 1), 0);
  IBM1SIM_reinicia();
  EXPECT_EQ(ECFIF_mf_em_arq_por_reducao("SAIDA.TXT", nullptr, "00010010", 1), 83);
  EXPECT_EQ(std::string(IBM1SIM_diario()), "");
  EXPECT_TRUE(existe("SAIDA.TXT")) << "the destination is deleted only once the folders are emptied";
}

// A signing hook that answers 1 makes the request return 4 and leaves neither the destination nor
// the .tmp file.
TEST_F(Ibm, AssinaturaRecusadaNaoDeixaDestino) {
  app_->instala_assinatura();
  app_->assina_acrescentando("X");
  app_->responde_assinatura(1);
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("SAIDA.TXT", nullptr, "011226151226"), 4);
  EXPECT_FALSE(existe("SAIDA.TXT"));
  EXPECT_FALSE(existe("SAIDA.TXT.tmp"));
}

TEST_F(Ibm, DestinoQueNaoSeAbreDaOitentaEDois) {
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("sem/pasta/SAIDA.TXT", nullptr, "011226151226"), 82);
}

// An 11-character range, a null file or a 4-character reference returns 2 before any library call.
// COO without a reference and every disk entry return 15; the COO one sets saida to 0.
TEST_F(Ibm, ArgumentosIncompletosEEntradasSemSuporte) {
  int saida = -1;
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("SAIDA.TXT", &saida, "01122615122", 0), 2);
  EXPECT_EQ(ECFIF_mf_em_arq_por_reducao(nullptr, &saida, "00010010", 0), 2);
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo_com_refer("SAIDA.TXT", &saida, "000100000250", "1012"), 2);
  EXPECT_EQ(std::string(IBM1SIM_diario()), "");
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("SAIDA.TXT", &saida, "000100000250"), 15);
  EXPECT_EQ(saida, 0);
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, nullptr), 15);
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(nullptr, nullptr, "", 0), 15);
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(nullptr, nullptr, "", 0), 15);
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(nullptr, nullptr, ""), 15);
  EXPECT_EQ(ECFIF_mfd_em_disco_por_data(nullptr, nullptr, ""), 15);
}

// ajusta_path_recebido adds a single trailing slash and does nothing the second time. Creating a
// folder that exists and removing one that is missing both return 0. Creating under a missing
// parent returns 82.
TEST_F(Ibm, RotinasDePastas) {
  char caminho[64] = "pasta";
  ECFIBMAUX_ajusta_path_recebido(caminho);
  EXPECT_STREQ(caminho, "pasta/");
  ECFIBMAUX_ajusta_path_recebido(caminho);
  EXPECT_STREQ(caminho, "pasta/");
  EXPECT_EQ(ECFIBMAUX_arquivo_existe("nova"), 0);
  EXPECT_EQ(ECFIBMAUX_cria_subdiretorio("nova"), 0);
  EXPECT_EQ(ECFIBMAUX_arquivo_existe("nova"), 1);
  EXPECT_EQ(ECFIBMAUX_cria_subdiretorio("nova"), 0);
  // The "x" fill shows that an empty folder clears the found path.
  char achado[IBMAUX_TAM_CAMINHO] = "x";
  EXPECT_EQ(ECFIBMAUX_varre_diretorio(achado, "nova"), 0);
  EXPECT_STREQ(achado, "");
  std::ofstream("nova/um.bin") << "1";
  // The found path is the given folder text followed by the file name, so the trailing slash is
  // needed here.
  EXPECT_EQ(ECFIBMAUX_varre_diretorio(achado, "nova/"), 0);
  EXPECT_STREQ(achado, "nova/um.bin");
  EXPECT_EQ(ECFIBMAUX_remove_subdiretorio("nova"), 0);
  EXPECT_EQ(ECFIBMAUX_arquivo_existe("nova"), 0);
  EXPECT_EQ(ECFIBMAUX_remove_subdiretorio("nova"), 0) << "a missing folder is no failure";
  EXPECT_EQ(ECFIBMAUX_cria_subdiretorio("sem/pai"), 82);
}

}  // namespace
}  // namespace ibmtest
