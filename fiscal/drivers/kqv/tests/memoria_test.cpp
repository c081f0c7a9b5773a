// The KQV driver's fiscal-memory and tape-memory readings on the simulated printer: printed, streamed line by line
// into the application's callbacks, into "GER_LEIT.TXT" signed into the named file, and what fails them.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "kqv_teste.h"

namespace kqvtest {
namespace {

using simecf::TipoFalha;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What the callbacks received.
std::string g_texto;
std::vector<std::string> g_progresso;
int g_recusa_em = -1;   // the character callback refuses its n-th call (from 1)
int g_chamadas = 0;

int caracter(int c) {
  g_texto += static_cast<char>(c);
  return ++g_chamadas == g_recusa_em ? 1 : 0;
}

int progresso(const char *texto) {
  g_progresso.push_back(texto);
  return 0;
}

std::string conteudo(const char *arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::ostringstream t;
  t << f.rdbuf();
  return t.str();
}

class Memoria : public Kqv {
 protected:
  void SetUp() override {
    Kqv::SetUp();
    g_texto.clear();
    g_progresso.clear();
    g_recusa_em = -1;
    g_chamadas = 0;
  }

  // Two days reduced (reductions 11 and 12, on 10/12 and 11/12), a sale on the first.
  void dois_dias() {
    pronto();
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFKQV_registra_item("1", "SAL", "1000", "UN", "200", "F1"), 0);
    ASSERT_EQ(ECFIF_forma_de_pagamento(0, "200", nullptr, nullptr), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
    ASSERT_EQ(ECFKQV_exec_argum("EmiteReducaoZ", nullptr), 0);
    relogio_->avanca(86400);
    ASSERT_TRUE(sim().ocioso());
    ASSERT_EQ(ECFKQV_exec_argum("EmiteReducaoZ", nullptr), 0);
    sim().limpa_registros();
  }
};

// The argument texts of the four reading commands from the ranges the application gives.
TEST_F(Memoria, AsksTheRangesOfTheReadings) {
  dois_dias();
  struct Caso {
    int (*leitura)();
    const char *comando;
  } casos[] = {
      {[] { return ECFIF_mf_em_disco_por_reducao(&caracter, nullptr, "00120015", 1); },
       "EmiteLeituraMF(Destino=\"S\" LeituraSimplificada=0 ReducaoFinal=0015 ReducaoInicial=0012)=0"},
      {[] { return ECFIF_mf_em_disco_por_data(&caracter, nullptr, "010310310310", 0); },
       "EmiteLeituraMF(DataFinal=#31/03/10# DataInicial=#01/03/10# Destino=\"S\" LeituraSimplificada=1)=0"},
      {[] { return ECFIF_mfd_em_disco_por_coo(&caracter, nullptr, "000100000200"); },
       "EmiteLeituraFitaDetalhe(COOFinal=000200 COOInicial=000100 Destino=\"S\")=0"},
      {[] { return ECFIF_mfd_em_disco_por_data(&caracter, nullptr, "101226111226"); },
       "EmiteLeituraFitaDetalhe(DataFinal=#11/12/26# DataInicial=#10/12/26# Destino=\"S\")=0"},
      {[] { return ECFIF_mf_le_por_reducoes("00010011"); },
       "EmiteLeituraMF(Destino=\"I\" LeituraSimplificada=0 ReducaoFinal=0011 ReducaoInicial=0001)=0"},
      {[] { return ECFIF_mf_le_simpl_por_data("101226111226"); },
       "EmiteLeituraMF(DataFinal=#11/12/26# DataInicial=#10/12/26# Destino=\"I\" LeituraSimplificada=1)=0"},
  };
  for (const Caso &c : casos) {
    sim().limpa_registros();
    EXPECT_EQ(c.leitura(), 0) << c.comando;
    ASSERT_FALSE(sim().diario().empty());
    EXPECT_EQ(sim().diario().front(), c.comando);
  }
  // Ranges of the wrong length are refused before anything is sent.
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(&caracter, nullptr, "0012001", 1), 2);
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(&caracter, nullptr, "0103103103", 1), 2);
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(&caracter, nullptr, "00010000020"), 2);
  EXPECT_EQ(ECFIF_mf_le_por_data("0103101"), 2);
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, nullptr), 2);
  EXPECT_THAT(sim().diario(), IsEmpty());
}

// The whole fiscal memory streamed: each printed line to the character callback, accented letters folded (Ã and Ç
// here; É passes), a line feed after each, the progress callback told the lines before, and the end text.
TEST_F(Memoria, StreamsTheFiscalMemoryToTheCallbacks) {
  dois_dias();
  com_estado([](simecf::Estado &e) { return std::strcpy(e.ecf.numero_serie, "KQ\xC9" "1"); });
  ASSERT_EQ(ECFIF_mf_em_disco(&caracter, &progresso), 0);
  EXPECT_EQ(g_texto,
            "LEITURA DA MEMORIA FISCAL\nECF: KQ\xC9" "1\nCRZ: 0000 A 9999\n"
            "REDUCAO Z CRZ:0011 COO:001235 DATA:10/12/2026\n  VENDA BRUTA: 2,0000\n  GT: 2,0000\n"
            "  T01 18,00%: 0,0000\n  T02 12,00%: 0,0000\n  S03 5,00%: 0,0000\n"
            "REDUCAO Z CRZ:0012 COO:001236 DATA:11/12/2026\n  VENDA BRUTA: 0,0000\n  GT: 2,0000\n"
            "  T01 18,00%: 0,0000\n  T02 12,00%: 0,0000\n  S03 5,00%: 0,0000\nFIM DA LEITURA\n"
            "\nFim da leitura da Memoria.\n");
  ASSERT_EQ(g_progresso.size(), 16u);
  EXPECT_EQ(g_progresso.front(), "Linhas:        0");
  EXPECT_EQ(g_progresso.back(), "Linhas:       15");
  // The tape memory by COO ends with its own text.
  g_texto.clear();
  ASSERT_EQ(ECFIF_mfd_em_disco_por_coo(&caracter, nullptr, "001234001234"), 0);
  EXPECT_THAT(g_texto, ::testing::StartsWith("LEITURA DA FITA DETALHE\nMFD: KQ031200000000012345\nCOO:001234 10/12/2026"));
  EXPECT_THAT(g_texto, ::testing::EndsWith("\nCUPOM FISCAL COO:001234\n001 1 SAL F1\nDinheiro 2,0000 \nFIM DO CUPOM\n"
                                           "FIM DA LEITURA\n\nFim da leitura da Memoria Fiscal.\n"));
  // c85 reads with the callbacks the last reading left.
  g_texto.clear();
  ASSERT_EQ(ECFIF_c85_mfd_le_por_coo("001235001235"), 0);
  EXPECT_THAT(g_texto, HasSubstr("COO:001235 10/12/2026"));
}

// A refused line does not stop the printer's reading (the rest of its lines are still asked for) but the reading
// fails; a printer that stops answering, or keeps answering what does not fit, ends it after three failures in a
// row.
TEST_F(Memoria, FailsAReadingThatDidNotReachTheCallbacks) {
  dois_dias();
  g_recusa_em = 30;
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(&caracter, nullptr, "00110012", 0), 45);
  EXPECT_EQ(sim().diario().back(), "LeImpressao()=0") << "asked to the end";
  EXPECT_THAT(g_texto, HasSubstr("FIM DA LEITURA"));
  g_recusa_em = -1;
  struct Caso {
    TipoFalha tipo;
    int codigo;
    int resultado;
  } casos[] = {{TipoFalha::silencio, 0, 37}, {TipoFalha::excesso, 4100, 46}};
  for (const Caso &c : casos) {
    simecf::Falha f;
    f.tipo = c.tipo;
    f.codigo = c.codigo;
    f.comando = "LeImpressao";
    f.vezes = 3;
    sim().falha(f);
    sim().limpa_registros();
    EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(&caracter, nullptr, "001234001234"), c.resultado);
    EXPECT_EQ(sim().diario().size(), 4u) << "the command and three LeImpressao";
  }
}

// A reading into a file: "GER_LEIT.TXT" signed into the destination by the hook or renamed without one.
TEST_F(Memoria, WritesAReadingIntoASignedFile) {
  dois_dias();
  std::ofstream("MFD.TXT") << "antigo";
  int saida = 7;
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo("MFD.TXT", &saida, "001234001234"), 0);
  EXPECT_EQ(saida, 0);
  EXPECT_THAT(conteudo("MFD.TXT"), ::testing::StartsWith("LEITURA DA FITA DETALHE\nMFD: KQ031200000000012345\n"));
  EXPECT_THAT(conteudo("MFD.TXT"), ::testing::EndsWith("\nCUPOM FISCAL COO:001234\n001 1 SAL F1\nDinheiro 2,0000 \n"
                                                       "FIM DO CUPOM\nFIM DA LEITURA\n\nFim da leitura da Memoria "
                                                       "Fiscal.\n"));
  EXPECT_NE(access("GER_LEIT.TXT", F_OK), 0) << "renamed";

  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINATURA");
  ASSERT_EQ(ECFIF_mf_em_arq_por_reducao("MF.TXT", &saida, "00120012", 0), 0);
  EXPECT_THAT(app_->assinaturas(), ElementsAre(::testing::Field(&pvtest::Assinatura::destino, "MF.TXT")));
  EXPECT_THAT(conteudo("MF.TXT"), ::testing::StartsWith("LEITURA DA MEMORIA FISCAL SIMPLIFICADA\nECF: KQ031200000000012345\n"
                                                      "CRZ: 0012 A 0012\nREDUCAO Z CRZ:0012 COO:001236 DATA:11/12/2026\n"
                                                      "FIM DA LEITURA\nASSINATURA"));
  ASSERT_EQ(ECFIF_mf_em_arq_por_data("MF2.TXT", nullptr, "101226101226", 1), 0);
  EXPECT_THAT(conteudo("MF2.TXT"), HasSubstr("  VENDA BRUTA: 2,0000\n"));
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("MFD2.TXT", nullptr, "111226111226"), 0);
  EXPECT_THAT(conteudo("MFD2.TXT"), HasSubstr("COO:001236 11/12/2026"));
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo_com_refer("MFD3.TXT", nullptr, "001234001234", "REF"), 0);
  EXPECT_THAT(conteudo("MFD3.TXT"), HasSubstr("CUPOM FISCAL COO:001234"));
}

// What fails a reading into a file: nothing is signed, the int is 0 and the destination is gone.
TEST_F(Memoria, SignsNothingWhenTheReadingFails) {
  dois_dias();
  struct Caso {
    const char *nome;
    const char *destino;
    std::function<void()> prepara;
    int resultado;
  } casos[] = {
      {"a command refused", "MFD.TXT", [this] { falha(TipoFalha::erro, "EmiteLeituraFitaDetalhe", 8000); }, 1},
      {"no working file", "MFD.TXT",
       [] {
         std::remove("GER_LEIT.TXT");
         mkdir("GER_LEIT.TXT", 0700);
       },
       81},
      {"the hook refusing", "MFD.TXT", [this] { app_->responde_assinatura(3); }, 4},
      {"no rename", "PASTA/MFD.TXT", [] { ECFIF_pfunc_assina_paf = nullptr; }, 82},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    std::ofstream(c.destino) << "antigo";
    app_->instala_assinatura();
    app_->responde_assinatura(0);
    app_->esquece();
    c.prepara();
    int saida = 7;
    EXPECT_EQ(ECFIF_mfd_em_arq_por_coo(c.destino, &saida, "001234001234"), c.resultado);
    EXPECT_EQ(saida, 0);
    EXPECT_EQ(app_->assinaturas().size(), c.resultado == 4 ? 1u : 0u);
    EXPECT_NE(access(c.destino, F_OK), 0);
    rmdir("GER_LEIT.TXT");
  }
}

// The signing step alone: the hook's answer, or a rename; a rename that fails is a failure.
TEST_F(Memoria, SignsOrRenames) {
  std::ofstream("ORIGEM.TXT") << "x";
  EXPECT_EQ(ECFIF_assina_paf("NAO_EXISTE.TXT", "DESTINO.TXT"), 82);
  EXPECT_EQ(ECFIF_assina_paf("ORIGEM.TXT", "DESTINO.TXT"), 0);
  EXPECT_EQ(conteudo("DESTINO.TXT"), "x");
  app_->instala_assinatura();
  app_->responde_assinatura(3);
  EXPECT_EQ(ECFIF_assina_paf("DESTINO.TXT", "OUTRO.TXT"), 4);
  EXPECT_EQ(ECFIF_assina_paf(nullptr, "OUTRO.TXT"), 2);
}

// A printed reading the printer takes longer than the answer's time limit to print: the day indicator is read until
// it answers, and 0 comes four seconds after.
TEST_F(Memoria, WaitsForAPrintedReadingThatOutlastsTheAnswersTime) {
  pronto();
  com_estado([](simecf::Estado &e) { return e.impressao_ms["EmiteLeituraMF"] = 100000; });
  ASSERT_EQ(ECFKQV_exec_argum("EmiteReducaoZ", nullptr), 0);
  sim().limpa_registros();
  int apos = -1;
  ao_esperar_ = [this, &apos] {
    const std::vector<std::string> d = sim().diario();
    if (apos < 0 && std::count(d.begin(), d.end(), "LeIndicador(NomeIndicador=\"DiaAberto\")=0") > 0) {
      apos = relogio_->passados();
    }
  };
  EXPECT_EQ(ECFIF_mf_le_por_reducoes("00110011"), 0);
  ASSERT_GE(apos, 0);
  EXPECT_GE(relogio_->passados() - apos, 4);
  EXPECT_LE(relogio_->passados() - apos, 6);
  EXPECT_GE(relogio_->passados(), 100);
  // The reading's own failure is returned.
  falha(TipoFalha::erro, "EmiteLeituraMF", 8005);
  EXPECT_EQ(ECFIF_mf_le_simpl_por_reducoes("00110011"), 1);
}

TEST_F(Memoria, OffersNoBinaryDumps) {
  int saida = 9;
  EXPECT_EQ(ECFIF_binMF_em_arq("MF.BIN", &saida, nullptr, 0), 15);
  EXPECT_EQ(saida, 0);
  EXPECT_EQ(ECFIF_binMF_em_arq("MF.BIN", nullptr, nullptr, 0), 15);
  saida = 9;
  EXPECT_EQ(ECFIF_binMFD_por_data("MFD.BIN", &saida, nullptr, 0, "101226", "101226"), 15);
  EXPECT_EQ(saida, 0);
  EXPECT_EQ(ECFIF_binMFD_por_coo("MFD.BIN", nullptr, nullptr, 0, "1", "2"), 15);
  EXPECT_NE(access("MF.BIN", F_OK), 0);
  EXPECT_THAT(sim().trocas(), IsEmpty());
}

}  // namespace
}  // namespace kqvtest
