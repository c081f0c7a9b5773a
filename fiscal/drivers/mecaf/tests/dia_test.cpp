// A Mecaf day against the simulated printer, on both generations: items in their forms, payments and their
// messages, the closing text, non-fiscal documents, X and Z readings, the state code, the informations.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "mecaf_teste.h"
#include "pvfpbase.h"
#include "simecf_codec.h"

namespace mecaftest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;

class Dia : public Mecaf {
 protected:
  void pronto(const char *versao = "100M", const char *modelo = "FCP-500") {
    simmecaf::define_versao(versao);
    simmecaf::define_parametro(47, modelo);
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    sim().limpa_registros();
  }
  std::string ultimo() { return sim().diario().back(); }
};

TEST_F(Dia, VersoesEConfiguracao) {
  pronto();
  EXPECT_EQ(ECFMECAF_eh_versao_1_00(), 1);
  EXPECT_EQ(ECFMECAF_numero_colunas, 48);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(ECFIF_cfg) + 53, 7), "Morvath");
  EXPECT_EQ(std::string(reinterpret_cast<char *>(ECFIF_cfg) + 74, 13), "MECAF FCP-500");
  EXPECT_EQ(ECFIF_cfg[26], 0x12);  // the serial number's BCD
  EXPECT_EQ(ECFIF_cfg[46], 2);     // no document
  std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
  pronto("080M", "FPE-302");
  EXPECT_EQ(ECFMECAF_eh_versao_0_8(), 1);
  EXPECT_EQ(ECFMECAF_numero_colunas, 40);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(ECFIF_cfg) + 74, 13), "ECF-IF 400 2E");
}

TEST_F(Dia, ItensNasSuasFormas) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  const std::string comum = "0001000" "00000000250" "T01" "%0000" "UN" "0000000000123";
  ASSERT_EQ(ECFMECAF_registra_item("123", "ARROZ", "1000", "UN", "250", "T01", 1), 0);
  EXPECT_EQ(ultimo(), "11(E" + comum + "1ARROZ" + std::string(33, ' ') + ")=+");
  ECFIF_descritivo(0, "TIPO 1");
  ECFIF_descritivo(1, "5 KG");
  ASSERT_EQ(ECFMECAF_registra_item("123", "ARROZ", "1000", "UN", "250", "T01", 1), 0);
  EXPECT_EQ(ultimo().substr(0, 3 + comum.size() + 2), "11(G" + comum + "3");
  EXPECT_EQ(MCFLOCAL_d.descritivas[0][0], 0);
  // A price of five digits goes in the other form.
  ASSERT_EQ(ECFMECAF_registra_item("123", "ARROZ", "1000", "UN", "12345", "T01", 1), 0);
  EXPECT_EQ(ultimo().substr(0, 4), "11(G");
}

TEST_F(Dia, ItemNaVersao08SemForma) {
  pronto("080M", "FPE-301");
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ECFIF_descritivo(0, "TIPO 1");
  ASSERT_EQ(ECFMECAF_registra_item("123", "ARROZ", "1000", "", "250", "T01", 1), 0);
  EXPECT_EQ(ultimo().substr(0, 9), "11(001000");
  ASSERT_EQ(ECFMECAF_registra_item("123", "ARROZ", "1000", "", "250", "T01", 1), 0);
  EXPECT_EQ(ultimo().substr(0, 10), "11(-001000");
}

TEST_F(Dia, PagamentosEFechamento) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFMECAF_registra_item("1", "ARROZ", "1000", "UN", "250", "T01", 1), 0);
  ASSERT_EQ(ECFMECAF_imprime_total(), 0);
  ASSERT_EQ(ECFMECAF_pagamento(1, "250", "OBRIGADO", "VOLTE"), 0);
  EXPECT_EQ(ultimo(), "07(00000000000000250" "4OBRIGADO" + std::string(32, ' ') + "VOLTE" + std::string(35, ' ') +
                          ")=+");
  ECFIF_publicit(0, "!PROMOCAO");
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(ultimo(), "08(S048PROMOCAO" + std::string(40, ' ') + ")=+");
  // Closing with no document open: the printer's state says none, taken as done.
  EXPECT_EQ(ECFIF_fim_venda(), 0);
}

TEST_F(Dia, MensagensNaVersao08VaoAoFechamento) {
  pronto("080M", "FPE-301");
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFMECAF_pagamento(2, "100", "OBRIGADO", nullptr), 0);
  EXPECT_EQ(ultimo(), "07(01000000000000100)=+");
  ASSERT_EQ(ECFMECAF_fecha_cupom(), 0);
  EXPECT_EQ(ultimo(), "08(S040OBRIGADO" + std::string(32, ' ') + ")=+");
  EXPECT_EQ(ECFMECAF_pagamento(0, "1", nullptr, nullptr), 2);
}

TEST_F(Dia, NaoFiscalLinhasXEZ) {
  pronto();
  ASSERT_EQ(ECFIF_abre(), 0);
  std::ifstream f("MCFCOOIN.TXT");
  std::stringstream coo;
  coo << f.rdbuf();
  char esperado[8];
  std::snprintf(esperado, sizeof esperado, "%06d", com_estado([](simecf::Estado &e) { return e.ecf.coo; }));
  EXPECT_EQ(coo.str(), esperado);  // the X reading's own
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  ASSERT_EQ(ECFMECAF_registra_em_cnf(-1, "500", "!SANGRIA", nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  const std::vector<std::string> d = sim().diario();
  EXPECT_EQ(d[d.size() - 3], "23(03000000000000500%0000)=+");
  EXPECT_EQ(d[d.size() - 2], "26(1SANGRIA" + std::string(17, ' ') + ")=+");
  ASSERT_EQ(ECFIF_espaceja(0), 0);  // four blank lines
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  uint8_t estado = 0;
  ASSERT_EQ(ECFMECAF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 1);  // the day is closed
  EXPECT_EQ(ECFIF_verifica(), 0);
}

TEST_F(Dia, ReducaoRespondida16EXComRelatorio) {
  pronto();
  // Error 28 (16): the reduction taken as done, after the 16-s wait.
  falha(TipoFalha::erro, "16", 28);
  const int antes = relogio_->passados();
  EXPECT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_GE(relogio_->passados() - antes, 16);
  EXPECT_EQ(ECFMCFAX_o_que_repetir, 0);
  // The X reading with report: three tries, then the last failure.
  simecf::Falha f;
  f.tipo = TipoFalha::erro;
  f.comando = "15";
  f.codigo = 12;
  f.vezes = 3;
  sim().falha(f);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_leitura_x_com_relat(), 1012);
  EXPECT_THAT(sim().diario(), ElementsAre("32()=+", "15(1)=-12", "15(1)=-12", "15(1)=-12"));
}

// Two whole days in a row, each opened by its X reading, with a sale and closed by its Z: the day shows reduced
// until the printer's date moves on, a second Z of the same day is refused (taken as done, the CRZ stays), and the
// next day's Z goes to the fiscal memory.
TEST_F(Dia, DoisDiasSeguidosCadaUmComSuaReducao) {
  pronto();
  auto info = [](int codigo) {
    char t[64];
    return ECFIF_le_info(t, codigo) == 0 ? std::atoi(t) : -1;
  };
  auto estado = [] {
    uint8_t e = 0;
    return ECFMECAF_le_estado_do_ecf(&e) == 0 ? e : -1;
  };
  const int coo = info(51), crz = info(53);
  for (int d = 1; d <= 2; ++d) {
    SCOPED_TRACE("dia " + std::to_string(d));
    ASSERT_EQ(ECFIF_abre(), 0);
    EXPECT_EQ(estado(), 2);
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFMECAF_registra_item("1", "ARROZ", "1000", "UN", "250", "T01", 1), 0);
    ASSERT_EQ(ECFMECAF_imprime_total(), 0);
    ASSERT_EQ(ECFMECAF_pagamento(1, "250", nullptr, nullptr), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
    sim().limpa_registros();
    ASSERT_EQ(ECFIF_reducao_z(), 0);
    EXPECT_EQ(sim().diario().back(), "16(0)=+");
    EXPECT_EQ(info(53), crz + d);
    EXPECT_EQ(info(51), coo + 3 * d);  // the X reading, the receipt and the reduction
    EXPECT_EQ(estado(), 1);
    ASSERT_EQ(ECFIF_reducao_z(), 0);
    EXPECT_EQ(sim().diario().back(), "16(0)=-28");
    EXPECT_EQ(info(53), crz + d);
    relogio_->avanca(24 * 3600);
    sim().ocioso();  // the printer sees the clock moved
  }
}

TEST_F(Dia, CodigoDeEstado) {
  pronto();
  struct Caso {
    const char *flags;
    int documento;
    uint8_t estado;
  } casos[] = {
      {"01", SIMECF_DOC_NENHUM, 5}, {"0C", SIMECF_DOC_NENHUM, 9}, {"04", SIMECF_DOC_NENHUM, 12},
      {"00", SIMECF_DOC_NENHUM, 2}, {"00", SIMECF_DOC_CUPOM, 3}, {"00", SIMECF_DOC_CNF, 4},
      {"00", SIMECF_DOC_RELATORIO, 8},
  };
  for (const Caso &c : casos) {
    simmecaf::define_parametro(84, c.flags);
    com_estado([&](simecf::Estado &e) { return e.ecf.documento = c.documento; });
    uint8_t estado = 0;
    ASSERT_EQ(ECFMECAF_le_estado_do_ecf(&estado), 0);
    EXPECT_EQ(estado, c.estado) << c.flags << " " << c.documento;
  }
  // Parameter 84 refused for a while: asked again every 10 s with the notice shown.
  app_->instala_aviso();
  simecf::Falha f;
  f.tipo = TipoFalha::erro;
  f.comando = "34";
  f.codigo = 3;
  f.vezes = 2;
  sim().falha(f);
  uint8_t estado = 0;
  ASSERT_EQ(ECFMECAF_le_estado_do_ecf(&estado), 0);
  EXPECT_THAT(app_->avisos_em_texto(), ElementsAre("3:Lendo estado ECF", "3:Lendo estado ECF", "0"));
}

TEST_F(Dia, Informacoes) {
  pronto();
  struct Caso {
    int codigo;
    std::string esperado;
  } casos[] = {{1, "000000000000000"}, {2, "0"}, {33, "MORVATH"}, {40, "FCP-500"}, {63, "01"},
               {51, "001233"}, {200, "000000000000000"}, {500, "erro 15"}, {45, "erro 15"}};
  for (const Caso &c : casos) {
    char t[64];
    const int r = ECFIF_le_info(t, c.codigo);
    EXPECT_EQ(r == 0 ? std::string(t) : "erro " + std::to_string(r), c.esperado) << c.codigo;
  }
  uint8_t r[11];
  ASSERT_EQ(ECFMECAF_le_tributacao(17, r), 0);
  EXPECT_EQ(r[0], 5);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(r) + 1, 3), "I00");
  EXPECT_EQ(ECFMECAF_le_tributacao(19, r), 19);
  ASSERT_EQ(ECFMECAF_le_tributacao(3, r), 0);
  EXPECT_EQ(r[0], 'c');
  char nome[17];
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(0, nome), 0);
  EXPECT_STREQ(nome, "DINHEIRO        ");
}

// A parameter shorter than its field reads as the printer sent it, never filled up.
TEST_F(Dia, ParametrosCurtosComoVieram) {
  pronto();
  simmecaf::define_parametro(50, "DINHEIRO");
  simmecaf::define_parametro(66, "SANGRIA");
  simmecaf::define_parametro(96, "1000");
  simmecaf::define_parametro(97, "250");
  simmecaf::define_parametro(40, "100");
  simmecaf::define_parametro(37, "777");
  struct Caso {
    int codigo;
    const char *esperado;
  } casos[] = {{1, "1000"}, {3, "250"}, {2, "750"}, {22, "100"}, {360, "777"}};
  for (const Caso &c : casos) {
    char t[64];
    ASSERT_EQ(ECFIF_le_info(t, c.codigo), 0) << c.codigo;
    EXPECT_STREQ(t, c.esperado) << c.codigo;
  }
  char nome[17];
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(0, nome), 0);
  EXPECT_STREQ(nome, "DINHEIRO");
  uint8_t cnf[18];
  std::memset(cnf, 0xEE, sizeof cnf);
  ASSERT_EQ(ECFIF_le_cnf(0, cnf), 0);
  EXPECT_EQ(cnf[0], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(cnf) + 1, 17), std::string("SANGRIA") + std::string(10, '\0'));
}

// The type-20 flags of parameter 86 are hexadecimal digits, four positions each (characters 5 to 2).
TEST_F(Dia, TiposDeTributoPelosBitsHexadecimais) {
  pronto();
  for (int n = 16; n < 32; ++n) simmecaf::define_parametro(n, "1200");
  simmecaf::define_parametro(86, "00DA0C");
  struct Caso {
    int posicao;
    int tipo;
  } casos[] = {{0, 20}, {1, 0},  {2, 20}, {3, 20}, {8, 0},   {9, 20},
               {10, 0}, {11, 20}, {12, 20}, {13, 0}, {14, 20}, {15, 20}};
  for (const Caso &c : casos) {
    uint8_t r[11];
    ASSERT_EQ(ECFMECAF_le_tributacao(c.posicao, r), 0) << c.posicao;
    EXPECT_EQ(r[0], c.tipo) << c.posicao;
  }
}

// The clock and the counters as the printer keeps them, read through the driver before and after a sale and a Z.
TEST_F(Dia, RelogioEContadoresDaImpressora) {
  pronto();
  auto bcd = [](const uint8_t *b, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v = v * 100 + (b[i] >> 4) * 10 + (b[i] & 0x0F);
    return v;
  };
  struct Leitura {
    int coo = 0, crz = 0, cro = 0;
  };
  auto contadores = [&](Leitura *l) {
    uint8_t cfg[ECFIF_TAM_CFG];
    ASSERT_EQ(ECFIF_le_configuracao(cfg), 0);
    l->coo = bcd(cfg + 50, 3);
    l->crz = bcd(cfg + 26 + 6, 2);
    l->cro = bcd(cfg + 26 + 4, 2);
    ASSERT_EQ(ECFIF_le_fabricacao(), 0);
    EXPECT_EQ(bcd(reinterpret_cast<uint8_t *>(ECFIF_retornado) + 6, 2), l->crz);
  };
  // The record against the faked clock, which stands at 10/12/2026 09:30:00 plus the seconds moved.
  auto relogio = [&](uint8_t verao) {
    const int de = relogio_->passados();
    ASSERT_EQ(ECFIF_le_relogio(), 0);
    const int ate = relogio_->passados();
    ASSERT_EQ(ECFIF_tam_retorno, 8);
    const uint8_t *r = reinterpret_cast<uint8_t *>(ECFIF_retornado);
    EXPECT_EQ(r[0], 0x10);
    EXPECT_EQ(r[1], 0x12);
    EXPECT_EQ(r[2], 0x20);
    EXPECT_EQ(r[3], 0x26);
    const int segundos = bcd(r + 4, 1) * 3600 + bcd(r + 5, 1) * 60 + bcd(r + 6, 1) - (9 * 3600 + 30 * 60);
    // The printer sees the faked clock as the hook last showed it to it: a second behind at most.
    EXPECT_GE(segundos, de - 1);
    EXPECT_LE(segundos, ate);
    EXPECT_EQ(r[7], verao);
  };
  com_estado([](simecf::Estado &e) { return e.ecf.cro = 3; });
  relogio(0);
  Leitura antes;
  contadores(&antes);
  EXPECT_EQ(antes.coo, com_estado([](simecf::Estado &e) { return e.ecf.coo; }));
  EXPECT_EQ(antes.crz, com_estado([](simecf::Estado &e) { return e.ecf.crz; }));
  EXPECT_EQ(antes.cro, 3);

  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFMECAF_registra_item("1", "ARROZ", "1000", "UN", "250", "T01", 1), 0);
  ASSERT_EQ(ECFMECAF_imprime_total(), 0);
  ASSERT_EQ(ECFMECAF_pagamento(1, "250", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  relogio_->avanca(3600 + 15 * 60);
  sim().ocioso();  // the printer sees the clock moved
  com_estado([](simecf::Estado &e) { return e.ecf.horario_verao = 1; });
  relogio(0x40);
  Leitura depois;
  contadores(&depois);
  EXPECT_EQ(depois.coo, antes.coo + 2);  // the receipt and the reduction
  EXPECT_EQ(depois.crz, antes.crz + 1);
  EXPECT_EQ(depois.cro, 3);
}

// The century of the clock record by the two-digit year.
TEST_F(Dia, SeculoDoRelogio) {
  pronto();
  struct Caso {
    int ano;
    uint8_t seculo, ano_bcd;
  } casos[] = {{2012, 0x20, 0x12}, {2026, 0x20, 0x26}, {2037, 0x20, 0x37}, {1980, 0x19, 0x80}, {1998, 0x19, 0x98}};
  for (const Caso &c : casos) {
    com_estado([&](simecf::Estado &e) {
      simecf::acerta_relogio(e, 10, 12, c.ano, 9, 30, 0);
      return 0;
    });
    ASSERT_EQ(ECFIF_le_relogio(), 0) << c.ano;
    EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[2]), c.seculo) << c.ano;
    EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[3]), c.ano_bcd) << c.ano;
  }
}

TEST_F(Dia, Opcoes) {
  EXPECT_THAT(app_->passa_argumentos({"ecfmecaf_regitem_1linha", "ECFMECAF_MINDESCR=20", "ECFMECAF_REGITEM_1LINHAX"}),
              ElementsAre(1, 1, 1));
  EXPECT_EQ(ECFMECAFLOCAL_regitem_1linha, 1);
  EXPECT_EQ(ECFMECAF_tammin_descr, 20);
}

}  // namespace
}  // namespace mecaftest
