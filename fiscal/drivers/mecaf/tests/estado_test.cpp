// The printer's state code and multiplication mode as its documents and their phases move: every code the driver
// decodes from the state flags and the status bytes, reached by the driver's own entries on the simulated printer,
// and the closings that ask for it after a failure.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mecaf_teste.h"
#include "pvfpbase.h"

namespace mecaftest {
namespace {

using simecf::TipoFalha;

class Estado : public MecafConfigurada {
 protected:
  int estado() {
    uint8_t e = 0;
    const int r = ECFMECAF_le_estado_do_ecf(&e);
    return r == 0 ? e : -r;
  }
};

// A printer's day up to the document and phase a row names, step by step from the printer as switched on.
using Passo = std::function<void()>;
struct Caminho {
  const char *nome;
  std::vector<Passo> passos;
  void segue() const {
    for (const Passo &p : passos) p();
  }
};

void abre() { ASSERT_EQ(ECFIF_abre(), 0); }
void cupom() {
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFMECAF_registra_item("1", "ARROZ", "1000", "UN", "250", "T01", 1), 0);
}
void total() { ASSERT_EQ(ECFMECAF_imprime_total(), 0); }
Passo paga(const char *valor) {
  return [valor] { ASSERT_EQ(ECFMECAF_pagamento(1, valor, nullptr, nullptr), 0); };
}
void nao_fiscal() {
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  ASSERT_EQ(ECFMECAF_registra_em_cnf(-1, "500", nullptr, nullptr), 0);
}
void fecha_cupom() { ASSERT_EQ(ECFIF_fim_venda(), 0); }
void vinculado() { ASSERT_EQ(ECFIF_cnf_vinculado(), 0); }
void reducao() { ASSERT_EQ(ECFIF_reducao_z(), 0); }
void leitura_x_com_relatorio() { ASSERT_EQ(ECFIF_leitura_x_com_relat(), 0); }
void reducao_com_relatorio() { ASSERT_EQ(ECFIF_reducao_z_com_relat(), 0); }

Caminho reduzido() { return {"dia reduzido", {abre, reducao}}; }
Caminho pronta() { return {"pronta", {abre}}; }
Caminho com_cupom() { return {"cupom", {abre, cupom}}; }
Caminho cupom_pago() { return {"cupom pago", {abre, cupom, total, paga("100"), paga("150")}}; }
Caminho com_nao_fiscal() { return {"nao fiscal", {abre, nao_fiscal}}; }
Caminho com_vinculado() { return {"vinculado", {abre, cupom, total, paga("250"), fecha_cupom, vinculado}}; }
Caminho relatorio_da_leitura_x() { return {"relatorio da leitura X", {leitura_x_com_relatorio}}; }
Caminho relatorio_da_reducao() { return {"relatorio da reducao", {abre, reducao_com_relatorio}}; }

// Each code of the common interface from the document the printer holds: 1 the day reduced, 2 ready, 3 a sale,
// 6 a sale (or a non-fiscal receipt) past its total or paying, 7 a sale paid in full, 4 a non-fiscal receipt, 8 one
// paid in full, 5 a linked receipt, 9 the report of an X reading, 11 the report of the Z, 12 a management report of
// its own.
TEST_F(Estado, CodigoDoDocumentoESuaFase) {
  struct Caso {
    Caminho caminho;
    int estado;
  } casos[] = {
      {reduzido(), 1},
      {pronta(), 2},
      {com_cupom(), 3},
      {{"cupom totalizado", {abre, cupom, total}}, 6},
      {{"cupom pago em parte", {abre, cupom, total, paga("100")}}, 6},
      {cupom_pago(), 7},
      {com_nao_fiscal(), 4},
      {{"nao fiscal pago em parte", {abre, nao_fiscal, paga("200")}}, 6},
      {{"nao fiscal pago", {abre, nao_fiscal, paga("200"), paga("300")}}, 8},
      {com_vinculado(), 5},
      {relatorio_da_leitura_x(), 9},
      {relatorio_da_reducao(), 11},
  };
  for (const Caso &c : casos) {
    sim().reinicia();
    c.caminho.segue();
    EXPECT_EQ(estado(), c.estado) << c.caminho.nome;
  }
  // A management report that no reading opened.
  sim().reinicia();
  abre();
  com_estado([](simecf::Estado &e) { return e.ecf.documento = SIMECF_DOC_RELATORIO; });
  EXPECT_EQ(estado(), 12);
}

// A closing that fails is taken as done only while the printer then shows no document (codes 1 and 2).
TEST_F(Estado, FechamentoQueFalhaPeloCodigo) {
  struct Caso {
    Caminho caminho;
    const char *comando;
    int (*fecha)();
    int resultado;
  } casos[] = {
      {com_cupom(), "08", ECFIF_fim_venda, 1012},
      {cupom_pago(), "08", ECFIF_fim_venda, 1012},
      {pronta(), "08", ECFIF_fim_venda, 0},
      {reduzido(), "08", ECFIF_fim_venda, 0},
      {com_nao_fiscal(), "21", ECFIF_fim_cnf, 1012},
      {com_vinculado(), "21", ECFIF_fim_cnf_vinc, 1012},
      {relatorio_da_leitura_x(), "21", ECFIF_fim_relat, 1012},
      {relatorio_da_reducao(), "21", ECFIF_fim_relat, 1012},
  };
  for (const Caso &c : casos) {
    sim().reinicia();
    c.caminho.segue();
    falha(TipoFalha::erro, c.comando, 12);
    EXPECT_EQ(c.fecha(), c.resultado) << c.caminho.nome;
  }
  // The report closed, the printer is ready again.
  sim().reinicia();
  ASSERT_EQ(ECFIF_leitura_x_com_relat(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("LINHA DO RELATORIO"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(estado(), 2);
}

// The printer that rounds its items' amounts says so (2); one that truncates them, 0; version 0.8 tells nothing.
TEST_F(Estado, ModoDeMultiplicacao) {
  auto item = [] {
    EXPECT_EQ(ECFIF_inicio_venda(), 0);
    EXPECT_EQ(ECFMECAF_registra_item("1", "QUEIJO", "1500", "KG", "99", "T01", 1), 0);
    char t[32];
    EXPECT_EQ(ECFIF_le_info(t, 1), 0);
    EXPECT_EQ(ECFIF_canc_cupom(), 0);
    return std::string(t);
  };
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 0);
  EXPECT_EQ(item(), "000000000000148");
  ASSERT_EQ(sim().controle("mecaf arredonda 1"), "ok");
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 2);
  EXPECT_EQ(item(), "000000000000149");
  std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
  simmecaf::define_versao("080M");
  simmecaf::define_parametro(47, "FPE-301");
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), -1);
}

}  // namespace
}  // namespace mecaftest
