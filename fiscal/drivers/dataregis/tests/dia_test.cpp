// A Dataregis day against the simulated printer: items, the closing that sends the discount and the payments
// kept in the block (resumed after a failure and a restart), authentications, linked documents and reports, X and
// Z readings, the options.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "dataregis_teste.h"
#include "pvfpbase.h"

namespace dataregistest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;

class Dia : public Dataregis {
 protected:
  // The configuration read (firmware 05 unless the printer was told otherwise), the trace forgotten.
  void pronto() {
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    sim().limpa_registros();
    app_->esquece();
  }
  // The commands of the journal, letters only.
  std::vector<std::string> letras() {
    std::vector<std::string> v;
    for (const std::string &d : diario()) v.push_back(d.substr(0, 1));
    return v;
  }
  void venda(const char *preco2) {
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    ASSERT_EQ(ECFDREG_registra_item("123", "ARROZ", "01", "1000", "1000"), 0);
    ASSERT_EQ(ECFDREG_registra_item("124", "FEIJAO", "01", "1000", preco2), 0);
    EXPECT_EQ(DREGLOCAL_d.estado, 2);
  }
};

TEST_F(Dia, ConfiguracaoEGeracoes) {
  pronto();
  EXPECT_EQ(ECFDREG_eh_versao_05(), 1);
  EXPECT_EQ(ECFDREG_eh_versao_03(), 0);
  EXPECT_EQ(ECFDREG_colunas_ecf, 40);
  EXPECT_EQ(ECFDREG_modelo_ecf, 2);
  EXPECT_EQ(ECFIF_cfg[0], 5);
  EXPECT_EQ(ECFIF_cfg[1], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(ECFIF_cfg) + 53, 9), "Dataregis");
  EXPECT_EQ(std::string(reinterpret_cast<char *>(ECFIF_cfg) + 74, 13), "ECF-IF 375-EP");
  // The serial number 1234567 packed into the manufacture record's first bytes.
  EXPECT_EQ(ECFIF_cfg[26], 0x01);
  EXPECT_EQ(ECFIF_cfg[27], 0x23);
  EXPECT_EQ(ECFIF_cfg[29], 0x67);
  EXPECT_EQ(ECFIF_le_relogio(), 0);
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[0]), 0x10);  // the 10th
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[1]), 0x12);
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[3]), 0x26);
}

// The counters as the printer keeps them, read through the driver before and after a sale and a Z: the COO in
// configuration bytes 50 to 52; the CRO, the CRZ and the reductions left in the manufacture record (bytes 4-5, 6-7
// and 12-13, from configuration byte 26 on).
TEST_F(Dia, ContadoresDaImpressora) {
  auto bytes = [](std::initializer_list<int> b) { return std::vector<int>(b); };
  auto le = [](std::initializer_list<int> posicoes) {
    uint8_t cfg[ECFIF_TAM_CFG];
    EXPECT_EQ(ECFIF_le_configuracao(cfg), 0);
    std::vector<int> v;
    for (int p : posicoes) v.push_back(cfg[p]);
    return v;
  };
  com_estado([](simecf::Estado &e) {
    e.ecf.cro = 7;
    e.ecf.crz = 29;
    return e.ecf.coo = 1233;
  });
  pronto();
  const std::initializer_list<int> posicoes = {50, 51, 52, 26 + 4, 26 + 5, 26 + 6, 26 + 7, 26 + 12, 26 + 13};
  EXPECT_EQ(le(posicoes), bytes({0x00, 0x12, 0x33, 0x0, 0x07, 0x00, 0x29, 0x22, 0x51}));
  venda("300");
  ASSERT_EQ(ECFDREG_pagamento(1, "1300", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  // The receipt and the reduction took a COO each; one reduction more, one left less.
  EXPECT_EQ(le(posicoes), bytes({0x00, 0x12, 0x35, 0x0, 0x07, 0x00, 0x30, 0x22, 0x50}));
}

TEST_F(Dia, ModeloForaDaTabelaOuVersaoCurta) {
  simdataregis::define_modelo(4, 5);
  EXPECT_EQ(ECFIF_versao(), 39);
  EXPECT_EQ(ECFIF_pega_configuracao(), 39);
  EXPECT_EQ(ECFIF_cfg[5], 40);
  EXPECT_EQ(ECFIF_cfg[8], '-');
  EXPECT_EQ(ECFDREG_eh_versao_05(), 0);
}

TEST_F(Dia, ArgumentosDeItens) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  struct Caso {
    const char *codigo;
    const char *tributo;
    std::string esperado;
  } casos[] = {
      {"123", "01", "000123 ARROZ _" + std::string(22, ' ') + "01" + "001000" + "000000299" + "0000" + "00"},
      {"", "91", "ARROZ        _" + std::string(22, ' ') + "91" + "001000" + "000000299" + "0000" + "00"},
      {"7891234567895", "01", "7891234567895 ARROZ" + std::string(17, ' ') + "01001000000000299000000"},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(ECFDREG_registra_item(c.codigo, "ARROZ", c.tributo, "1000", "299"), 0);
    EXPECT_EQ(diario().back(), "A(" + c.esperado + ")=0");
  }
  // A descriptive line widens the description to 40 and is sent once.
  ECFIF_descritivo(0, "TIPO 1");
  ASSERT_EQ(ECFDREG_registra_item("1", "ARROZ", "01", "1000", "299"), 0);
  // Past the width with the line, blanks run to 76; positions 13 to 23 blank get the mark.
  EXPECT_EQ(diario().back(), "A(000001 ARROZ _" + std::string(26, ' ') + "TIPO 1" + std::string(30, ' ') +
                                 "01001000000000299000000)=0");
  EXPECT_EQ(DREGLOCAL_d.descritivas[0][0], 0);
  EXPECT_EQ(ECFDREG_registra_item("1", "ARROZ", "", "1000", "299"), 2);
  const std::string longo(75, '1');
  EXPECT_EQ(ECFDREG_registra_item(longo.c_str(), "ARROZ", "01", "1000", "299"), 2);
}

TEST_F(Dia, FechamentoEnviaDescontoEPagamentos) {
  pronto();
  venda("300");
  ASSERT_EQ(ECFDREG_desc_subtotal("50"), 0);
  ASSERT_EQ(ECFDREG_pagamento(1, "1000", "OBRIGADO", nullptr), 0);
  ASSERT_EQ(ECFDREG_pagamento(3, "250", nullptr, nullptr), 0);
  EXPECT_EQ(std::string(DREGLOCAL_d.total), "00000000001250");
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(letras(), ElementsAre("R", "S", "R", "c", "R", "D"));
  const std::vector<std::string> d = diario();
  EXPECT_EQ(d[3], "c(000000000000100000000000000050D)=0");
  EXPECT_EQ(d[5], "D(0200000000000250)=0");
  EXPECT_EQ(d[1].substr(0, 43), "S(SOBRIGADO" + std::string(32, ' '));
  EXPECT_EQ(DREGLOCAL_d.estado, 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.documento; }), SIMECF_DOC_NENHUM);
}

TEST_F(Dia, SegundoPagamentoFalhaEFechamentoRetomaDoBlocoSalvo) {
  pronto();
  venda("250");
  ASSERT_EQ(ECFDREG_pagamento(1, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFDREG_pagamento(3, "250", nullptr, nullptr), 0);
  sim().limpa_registros();
  falha(TipoFalha::erro, "D", 'b');
  EXPECT_EQ(ECFIF_fim_venda(), 2);
  EXPECT_EQ(diario()[3], "c(000000000000100000000000000000D)=0");
  EXPECT_EQ(DREGLOCAL_d.enviados, 1);
  // The block was written by the driver itself; a restart reads it back.
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  EXPECT_EQ(DREGLOCAL_d.enviados, 1);
  EXPECT_EQ(DREGLOCAL_d.registrados, 2);
  EXPECT_EQ(DREGLOCAL_d.desconto[0], '\0');
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(letras(), ElementsAre("R", "S", "R", "D"));
  EXPECT_EQ(diario()[3], "D(0200000000000250)=0");
}

TEST_F(Dia, AutenticacoesNoFechamento) {
  pronto();
  venda("0");
  ASSERT_EQ(ECFDREG_pagamento(2, "1000", nullptr, nullptr), 0);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_autenticacao("X"), 0);
  EXPECT_EQ(ECFIF_autenticacao("X"), 0);
  EXPECT_TRUE(diario().empty());
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(letras(), ElementsAre("R", "S", "R", "c", "M", "M"));
  EXPECT_THAT(app_->avisos_em_texto(), ElementsAre("3:AUTENTICACAO", "0", "3:AUTENTICACAO", "0"));
}

TEST_F(Dia, DocumentoNaoFiscalPagaComD) {
  pronto();
  ASSERT_EQ(ECFIF_inicia_cnf(0), 0);
  ASSERT_EQ(ECFDREG_registra_em_cnf(1, "REFORCO", "500"), 0);
  EXPECT_EQ(diario().back(), "A(REFORCO...   _" + std::string(22, ' ') + "90001000000000500000000)=0");
  ASSERT_EQ(ECFDREG_pagamento(1, "500", nullptr, nullptr), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_THAT(letras(), ElementsAre("R", "S", "R", "D"));
  EXPECT_EQ(ECFIF_fim_cnf(), 1);
}

TEST_F(Dia, VinculadoPeloArquivoDaForma) {
  pronto();
  venda("0");
  ASSERT_EQ(ECFDREG_pagamento(3, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  std::FILE *f = std::fopen("DRGVIN03.CFG", "w");
  std::fputs("  7", f);
  std::fclose(f);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_TRUE(diario().empty());  // firmware 05 opens it with the first line
  const int32_t numero = DREGLOCAL_d.numero_vinculado;
  EXPECT_EQ(numero, 7);
  ASSERT_EQ(ECFIF_imprime_linha("COMPROVANTE"), 0);
  EXPECT_EQ(diario().back(), "J(07COMPROVANTE" + std::string(29, ' ') + ")=0");
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(DREGLOCAL_d.proximo_pagamento, 1);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 15);  // no payment left to refer to
  EXPECT_EQ(ECFIF_imprime_linha("X"), 24);
}

TEST_F(Dia, RelatorioXEZ) {
  pronto();
  ECFDREG_tipo_relger = 3;
  ASSERT_EQ(ECFIF_leitura_x_com_relat(), 0);
  EXPECT_EQ(DREGLOCAL_d.estado, 6);
  ASSERT_EQ(ECFIF_imprime_linha("LINHA"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_THAT(diario(), ElementsAre("G()=0", "j(03LINHA" + std::string(35, ' ') + ")=0", "k()=0", "H()=0"));
  EXPECT_EQ(ECFIF_buffer_protocolo, nullptr);  // the Z reduction frees the link buffers
  EXPECT_EQ(ECFIF_verifica(), 0);
  EXPECT_EQ(ECFIF_pode_reduzir(), 0) << "the day is reduced";
}

// Each document and phase as status character 0 shows it, read as the state code: a sale taking items, then its
// payments (the second refused), a linked document, a non-fiscal receipt and a report.
TEST_F(Dia, EstadoDeCadaDocumento) {
  pronto();
  struct Caso {
    const char *passo;
    std::function<void()> faz;
    uint8_t estado;
  } casos[] = {
      {"venda", [this] { venda("250"); }, 3},
      {"pagamentos",
       [this] {
         ASSERT_EQ(ECFDREG_pagamento(1, "1000", nullptr, nullptr), 0);
         ASSERT_EQ(ECFDREG_pagamento(3, "250", nullptr, nullptr), 0);
         falha(TipoFalha::erro, "D", 'b');
         ASSERT_EQ(ECFIF_fim_venda(), 2);
       },
       6},
      {"venda fechada", [] { ASSERT_EQ(ECFIF_fim_venda(), 0); }, 2},
      {"vinculado",
       [] {
         ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
         ASSERT_EQ(ECFIF_imprime_linha("COMPROVANTE"), 0);
       },
       5},
      {"vinculado fechado", [] { ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0); }, 2},
      {"nao fiscal",
       [] {
         ASSERT_EQ(ECFIF_inicia_cnf(0), 0);
         ASSERT_EQ(ECFDREG_registra_em_cnf(1, "REFORCO", "500"), 0);
       },
       4},
      {"nao fiscal fechado",
       [] {
         ASSERT_EQ(ECFDREG_pagamento(1, "500", nullptr, nullptr), 0);
         ASSERT_EQ(ECFIF_fim_cnf(), 0);
       },
       2},
      {"relatorio",
       [] {
         ASSERT_EQ(ECFIF_abre_relatorio(), 0);
         ASSERT_EQ(ECFIF_imprime_linha("LINHA"), 0);
       },
       9},
      {"relatorio fechado", [] { ASSERT_EQ(ECFIF_fim_relat(), 0); }, 2},
  };
  for (const Caso &c : casos) {
    c.faz();
    ASSERT_FALSE(HasFatalFailure()) << c.passo;
    uint8_t estado = 0;
    ASSERT_EQ(ECFDREG_le_estado_do_ecf(&estado), 0) << c.passo;
    EXPECT_EQ(estado, c.estado) << c.passo;
  }
}

// Two days in a row, each reduced with its own CRZ and COO: the reduced day shows closed until the clock reaches
// the next; a day left unreduced past midnight asks for its reduction.
TEST_F(Dia, DoisDiasSeguidos) {
  pronto();
  const int32_t crz = com_estado([](simecf::Estado &e) { return e.ecf.crz; });
  auto estado = [] {
    uint8_t e = 0;
    EXPECT_EQ(ECFDREG_le_estado_do_ecf(&e), 0);
    return e;
  };
  for (int dia = 1; dia <= 2; ++dia) {
    venda("250");
    ASSERT_EQ(ECFDREG_pagamento(1, "1250", nullptr, nullptr), 0);
    ASSERT_EQ(ECFIF_fim_venda(), 0);
    EXPECT_EQ(ECFIF_pode_reduzir(), 1) << dia;
    ASSERT_EQ(ECFIF_reducao_z(), 0) << dia;
    EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.crz; }), crz + dia);
    EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.leituras.ultima.coo; }),
              com_estado([](simecf::Estado &e) { return e.ecf.coo; }));
    EXPECT_EQ(estado(), 1) << "day " << dia << " reduced";
    EXPECT_EQ(ECFIF_pode_reduzir(), 0) << dia;
    relogio_->avanca(86400);
    ASSERT_TRUE(sim().ocioso());  // the printer reads the new moment
    EXPECT_EQ(estado(), 2) << "the day after day " << dia;
  }
  venda("250");
  ASSERT_EQ(ECFDREG_pagamento(1, "1250", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  relogio_->avanca(86400);
  ASSERT_TRUE(sim().ocioso());
  EXPECT_EQ(ECFIF_verifica(), 16) << "yesterday is still to reduce";
  EXPECT_EQ(estado(), 2);
  EXPECT_EQ(ECFIF_pode_reduzir(), 1);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.crz; }), crz + 3);
  EXPECT_EQ(ECFIF_verifica(), 0);
  EXPECT_EQ(estado(), 2) << "today begins";
}

TEST_F(Dia, ModoV03) {
  simdataregis::define_modelo(1, 3);
  EXPECT_THAT(app_->passa_argumentos({"ecfdreg_versaofw_03", "ECFDREG_UNIDADE=3", "ECFDREG_QUALQUER=1"}),
              ElementsAre(1, 1, 1));
  EXPECT_EQ(ECFDREG_tipo_unidade, 3);
  com_estado([](simecf::Estado &e) { return e.ecf.crz = 555; });
  pronto();
  EXPECT_EQ(ECFDREG_eh_versao_03(), 1);
  EXPECT_EQ(ECFIF_le_fabricacao(), 0);
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[6]), 0x05);  // the CRZ
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[7]), 0x55);
  // 2555 less 0555.
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[12]), 0x20);
  EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[13]), 0x00);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  ASSERT_EQ(ECFIF_reducao_z_com_relat(), 0);
  EXPECT_EQ(DREGLOCAL_d.estado, 6);
  // Authentication in this mode goes out at once, 120 characters after "C20".
  EXPECT_EQ(ECFIF_autenticacao("ABC"), 0);
  EXPECT_THAT(diario(), ElementsAre("G(NN)=0", "h(S)=0", "U(C20ABC" + std::string(117, ' ') + ")=0"));
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  const std::vector<std::string> d = diario();
  EXPECT_EQ(std::count(d.begin(), d.end(), std::string("T(A)=0")), 1);
  ECFDREGAUX_versaofw = 0;
  ECFDREG_tipo_unidade = 126;
}

}  // namespace
}  // namespace dataregistest
