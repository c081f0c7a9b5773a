// The older build of the second-generation driver: the same driver without clock adjustment, paper cut and the
// extra log lines, its header copied as the printer gives it.
#include "e4_teste.h"

namespace e4test {
namespace {

constexpr const char *kKqv300 = "KQV-300";

std::string info(int codigo) {
  char texto[256] = {};
  const int r = ECFIF_le_info_modo(texto, codigo, 0);
  return r == 0 ? std::string(texto) : "r=" + std::to_string(r);
}

TEST_F(E4, ObjetosDaConstrucaoAntiga) {
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF 1.3.2");
  EXPECT_EQ(ECFIF_aponta_nvmem()->tamanho, 2481);
  EXPECT_EQ(ECFIF_id_aplicacao("PDV"), 0);
  EXPECT_EQ(ECFIF_pode_ler_rz(), 0);
  EXPECT_EQ(diario(), "");
}

TEST_F(E4, SemAcertoDeRelogioNemCorte) {
  // Both options are taken and change nothing.
  for (const char *opcao : {"ECFITAUTEC2_ACERTA_RELOGIO", "ECFITAUTEC2_DESATIVA_CORTE_AUTOMATICO",
                            "ECFITAUTEC2_GAVETA_FECHADA"}) {
    EXPECT_EQ(ECFIF_tratou_argumento(opcao), 1) << opcao;
  }
  EXPECT_EQ(ECFITAAUX_logica_gaveta, 1);
  E4SIM_modelo(kKqv300);
  ASSERT_EQ(ECFIF_versao(), 0);
  const auto *v = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  EXPECT_EQ(v[4], 0);
  EXPECT_EQ(v[7], 3);
  EXPECT_EQ(chamadas("E4CorteImp"), 0) << "the automatic cut is never set";
  confere({"E4Open(1,1)=0", "E4ImpItem(0)=0"});

  ASSERT_EQ(ECFIF_abre(), 0);
  impressora().deslocamento = -400;
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  confere({"E4IniCup(5)=0", "E4FimCup()=0"});
  EXPECT_EQ(segundos_esperados(), 0);
}

TEST_F(E4, AvancoSemCorte) {
  const struct {
    int linhas;
    int pendentes_depois;   // free-text lines still waiting
    const char *avanco;
  } casos[] = {{0, 0, "E4AvancaPapel(0,10)=0"}, {-1, 0, "E4AvancaPapel(0,10)=0"}, {3, 1, "E4AvancaPapel(0,3)=0"}};
  dia_aberto(kKqv300);
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  for (const auto &c : casos) {
    ASSERT_EQ(ECFIF_imprime_linha("LINHA"), 0);
    limpa();
    ASSERT_EQ(ECFIF_espaceja(c.linhas), 0);
    confere({c.avanco});
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(bloco() + 1530)).empty(), c.pendentes_depois == 0);
    std::memset(bloco() + 1530, 0, 480);
  }
  EXPECT_EQ(chamadas("E4CortaPapel"), 0);
}

// The entries that answer a constant write no line, whatever the log bits; those that tell a reduction cannot
// be read still log their names.
TEST_F(E4, ConstantesSemLinhaDeLog) {
  ECFLOG_modo = 0xFF;
  for (const Constante &c : entradas_constantes()) {
    const int r = c.chama();
    if (c.resposta >= 0) {
      EXPECT_EQ(r, c.resposta) << c.nome;
    }
    EXPECT_EQ(linhas_do_log(), std::vector<std::string>{}) << c.nome;
  }
  BIN8 rz[ECFIF_RZ_SLOTS] = {};
  EXPECT_EQ(ECFITA_leitura_x_pela_serial(), 15);
  EXPECT_EQ(ECFIF_le_rz(rz, 0), 15);
  EXPECT_EQ(ECFIF_pode_ler_rz(), 0);
  EXPECT_EQ(ECFIF_pode_ler_dados_antes_da_rz(), 0);
  EXPECT_EQ(linhas_do_log(), (std::vector<std::string>{"ECFIF_le_rz()", "ECFIF_pode_ler_rz()",
                                                        "ECFIF_pode_ler_dados_antes_da_rz()"}));
}

TEST_F(E4, CabecalhoComoVem) {
  pronto(kKqv300);
  std::strcpy(impressora().cabecalho, "  \033!\010LOJA\nRUA\nBAIRRO");
  EXPECT_EQ(info(45), "  \033!\010LOJA");
  EXPECT_EQ(info(46), "RUA BAIRRO");
}

}  // namespace
}  // namespace e4test
