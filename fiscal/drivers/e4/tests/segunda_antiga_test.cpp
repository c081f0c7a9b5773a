// The older build of the second-generation driver: the same driver without clock adjustment, paper cut and the
// extra log lines (its entry and summary lines, the constant answers unlogged), its header copied as the printer
// gives it.
#include <algorithm>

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

// No summary line of the configuration, fabrication and clock reads; each fiscal-memory reading named before the
// work (bit value 2), without its arguments and result.
TEST_F(E4, LinhasDasLeiturasAntigas) {
  pronto(kKqv300);
  const struct {
    int modo;
    std::vector<std::string> linhas;
  } casos[] = {
      {0xFF,
       {"ECFIF_versao()", "ECFIF_apenas_versao()", "[KQV-300]", "Modelo=5.", "Estad=1(EstadCup=0:EstadRed=1).",
        "mf_em_disco_por_data()", "E4LMFSerial(0,1,10122026,10122026,mf.txt)...", "E4LMFSerial()=0.",
        "mf_em_disco_por_reducao()", "E4LMFSerial(1,0,0001,0002,mf.txt)...", "E4LMFSerial()=0."}},
      {2, {"ECFIF_versao()", "ECFIF_apenas_versao()", "mf_em_disco_por_data()", "mf_em_disco_por_reducao()"}},
  };
  for (const auto &c : casos) EXPECT_EQ(linhas_das_leituras(c.modo), c.linhas) << c.modo;
}

// The entry lines the older build writes: the port set-up on bit value 1 (no cut is set), the others on bit
// value 2 with their own names.
TEST_F(E4, LinhasDeEntradaAntigas) {
  ASSERT_EQ(ECFIF_tratou_argumento("ECFITAUTEC2_REGITEM_1LINHA"), 1);
  E4SIM_modelo(kKqv300);
  ECFLOG_modo = 1;
  ASSERT_EQ(ECFIF_versao(), 0);
  const std::vector<std::string> porta = linhas_do_log();
  EXPECT_NE(std::find(porta.begin(), porta.end(), "ImpItem=1"), porta.end());
  for (const std::string &l : porta) EXPECT_EQ(l.find("CorteImp"), std::string::npos) << l;
  ASSERT_EQ(ECFIF_abre(), 0);
  ECFLOG_modo = 2;
  const size_t antes = linhas_do_log().size();
  EXPECT_EQ(ECFIF_id_aplicacao("PDV"), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFITA_registra_item("1", "ARROZ", "1000", "UN", "1000", "01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("LINHA"), 0);
  ASSERT_EQ(ECFIF_imprime_expandido("GRANDE"), 0);
  const std::vector<std::string> todas = linhas_do_log();
  const std::vector<std::string> depois(todas.begin() + static_cast<long>(antes), todas.end());
  EXPECT_EQ(depois, (std::vector<std::string>{"ECFIF_id_aplicacao()", "ECFIF_inicio_venda()",
                                               "ECFITA_registra_item(1,ARROZ,1000,UN,1000,01)",
                                               "E4IteCFEsp(1;1;ARROZ;1,000;10,00;UN)...",
                                               "ECFIF_forma_de_pagamento(1,1000,(null),(null))", "ECFIF_fim_venda()",
                                               "ECFIF_imprime_linha(LINHA)", "ECFIF_imprime_expandido(GRANDE)"}));
}

TEST_F(E4, CabecalhoComoVem) {
  pronto(kKqv300);
  std::strcpy(impressora().cabecalho, "  \033!\010LOJA\nRUA\nBAIRRO");
  EXPECT_EQ(info(45), "  \033!\010LOJA");
  EXPECT_EQ(info(46), "RUA BAIRRO");
}

}  // namespace
}  // namespace e4test
