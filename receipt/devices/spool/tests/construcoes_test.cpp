// One table over the builds of the emulation core, each carried by a library with the spool layer (the current
// one by libpvrcpt_spool, the older ones by libraries of the tests alone): what each build answers and prints
// where the builds differ, on a fresh device of its own.
#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pvktrcb.h"
#include "pvtest_aplicacao.h"
#include "pvtest_conteudo.h"
#include "pvtest_jornal.h"
#include "pvtest_recibo.h"
#include "pvtest_relogio.h"
#include "pvtest_spool.h"

namespace {

using pvtest::BlocoJornal;

struct Construcao {
  const char *biblioteca;
  int numero;  // 2.0.29 is 20029, 1.1.10 is 10110
  const char *interna;
  const char *id;
};

std::string nome(const ::testing::TestParamInfo<Construcao> &i) { return "b" + std::to_string(i.param.numero); }

class Construcoes : public ::testing::TestWithParam<Construcao> {
 protected:
  void SetUp() override {
    app_ = std::make_unique<pvtest::Aplicacao>();
    app_->instala_escalador();
    app_->ao_esperar([this] { relogio_.avanca(); });
    ASSERT_TRUE(recibo_.carrega(GetParam().biblioteca)) << recibo_.erro();
  }
  void TearDown() override { app_.reset(); }

  // This build or an older one.
  bool ate(int numero) const { return GetParam().numero <= numero; }
  int executa(int codigo, const std::string &texto = "") { return recibo_.executa(codigo, texto).codigo; }
  // What the spool received since the last look.
  std::string impresso() {
    const std::string tudo = sim_.spool();
    const std::string novo = tudo.substr(visto_);
    visto_ = tudo.size();
    return novo;
  }
  bool imprimiu(const std::string &texto) { return impresso().find(texto) != std::string::npos; }

  // Every journal block written so far, and the keys of the operation files.
  static std::vector<std::string> arquivos_do_jornal() {
    std::vector<std::string> nomes;
    if (DIR *d = opendir("ZFDET")) {
      while (const dirent *e = readdir(d)) {
        if (std::string(e->d_name).find(".ZFDET") != std::string::npos) nomes.push_back(e->d_name);
      }
      closedir(d);
    }
    return nomes;
  }
  static std::vector<BlocoJornal> blocos() {
    std::vector<BlocoJornal> todos;
    for (const std::string &a : arquivos_do_jornal()) {
      for (const BlocoJornal &b : pvtest::blocos_do_arquivo("ZFDET/" + a)) todos.push_back(b);
    }
    return todos;
  }
  static bool tem(const std::vector<BlocoJornal> &v, const BlocoJornal &b) {
    for (const BlocoJornal &x : v) {
      if (x == b) return true;
    }
    return false;
  }
  static bool tem_chave(const std::string &chave) {
    for (const std::string &a : arquivos_do_jornal()) {
      if (a.find(chave) != std::string::npos) return true;
    }
    return false;
  }

  pvtest::BibliotecaRecibo recibo_;
  pvtest::SimuladorSpool sim_;
  std::unique_ptr<pvtest::Aplicacao> app_;
  pvtest::RelogioFixo relogio_{2024, 12, 18, 10, 30, 0};
  size_t visto_ = 0;
};

TEST_P(Construcoes, WhatEachBuildDoesItsOwnWay) {
  const Construcao &c = GetParam();
  // Texts.
  EXPECT_EQ(recibo_.versao_interna(), c.interna);
  EXPECT_EQ(recibo_.versao_da_biblioteca(), c.id);
  EXPECT_EQ(recibo_.versao_da_biblioteca(), std::string(recibo_.texto_id_versao()));

  // Modes: 1.1.10 takes 0x7FF5 for an ordinary code.
  EXPECT_EQ(executa(KTRCB_MODO_1B), ate(10110) ? KTRCB_SEM_MODO : KTRCB_OK);
  ASSERT_EQ(executa(KTRCB_MODO_2), KTRCB_OK);

  // The report: eight capability lines up to 2.0.20; the build line, with "(*)" but in 1.1.10.
  const std::string relatorio = pvtest::conteudo("KT7V_CONFIG.TXT");
  EXPECT_NE(relatorio.find("Impress\xE3o livre              : "), std::string::npos);
  EXPECT_EQ(relatorio.find("Troco expandido") != std::string::npos, !ate(20020));
  EXPECT_EQ(relatorio.find("Reservado 2") != std::string::npos, !ate(20020));
  EXPECT_NE(relatorio.find("ECF simulado                 : "), std::string::npos);
  EXPECT_NE(relatorio.find(std::string("[") + c.interna + (ate(10110) ? "; " : "(*); ")), std::string::npos)
      << relatorio;

  // Capabilities: the expanded change flag; the queries the builds without a journal lack.
  const pvtest::RespostaRecibo info = recibo_.executa('0', "Z");
  ASSERT_EQ(info.bytes.size(), 24u);
  EXPECT_EQ((static_cast<uint8_t>(info.bytes[7]) & 0x80) != 0, !ate(10110));
  EXPECT_EQ(executa('P', "0100B04"), KTRCB_OK);
  EXPECT_EQ(recibo_.executa('P', "0200B00").bytes, std::string(1, '\0'));
  EXPECT_EQ(executa('P', "0201B00"), ate(10210) ? KTRCB_ARGUMENTO_INVALIDO : KTRCB_OK);
  EXPECT_EQ(executa('P', "0300B00"), ate(10210) ? KTRCB_ARGUMENTO_INVALIDO : KTRCB_OK);

  // The journal switched on: 9930 is a SAT code in the builds without a journal.
  EXPECT_EQ(executa('y', "000001"), KTRCB_OK);
  EXPECT_EQ(executa('y', "9930"), ate(10210) ? KTRCB_NUMERO_INVALIDO : KTRCB_OK);

  // A voucher type for the readings' list and the vouchers below.
  EXPECT_EQ(executa('W', "+01SUPRIMENTO"), KTRCB_OK);

  // Option bits: no top line, no voucher list. Up to 2.0.20 a byte is written only in intervention mode with
  // the day closed, and the bits do nothing.
  EXPECT_EQ(executa('_', "117303"), ate(20020) ? KTRCB_ESTADO_INVALIDO : KTRCB_OK);
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "21"), KTRCB_OK);
  EXPECT_EQ(executa('_', "117303"), KTRCB_OK);
  EXPECT_EQ(executa(KTRCB_SUBCOMANDO, "22"), KTRCB_OK);

  // The start of day, its top line and its journal key (2.0.9: the movement date it had, none yet).
  impresso();
  ASSERT_EQ(executa('1'), KTRCB_OK);
  EXPECT_EQ(imprimiu("Caixa:0001          COO:000001\r\n               I N \xCD C I O"), ate(20020));
  EXPECT_EQ(tem_chave("00100000000118122024"), !ate(10210) && c.numero != 20009);
  EXPECT_EQ(tem_chave("00100000000100002000"), c.numero == 20009);

  // Journal blocks: a barcode (framed in 2.0.9), a feed (no block up to 2.0.11), a SAT receipt (one text block
  // up to 2.0.11).
  EXPECT_EQ(executa('w', "027891000100103"), KTRCB_OK);
  EXPECT_EQ(executa('U', "01"), KTRCB_OK);
  EXPECT_EQ(executa('y', "0000extrato.xml"), KTRCB_OK);
  EXPECT_EQ(executa('y', "9910"), KTRCB_NUMERO_INVALIDO);
  const std::vector<BlocoJornal> b = blocos();
  const bool jornal = !ate(10210);
  EXPECT_EQ(tem(b, {1, "7891000100103"}), jornal);
  EXPECT_EQ(tem(b, {2, "---- C\xF3" "digo de barras[02] --------------"}), c.numero == 20009);
  EXPECT_EQ(tem(b, {2, "----------------------------------------\n"}), c.numero == 20009);
  EXPECT_EQ(tem(b, {13, std::string("\x01\x00", 2)}), jornal && !ate(20011));
  EXPECT_EQ(tem(b, {0, "FW_cmd_string(9910,\"extrato.xml\")"}), jornal && ate(20011));
  EXPECT_EQ(tem(b, {14, std::string("\xB6\x26\x00\x00", 4)}), jornal && !ate(20011));
  EXPECT_EQ(tem(b, {15, std::string("extrato.xml", 12)}), jornal && !ate(20011));
  // No journal at all, not even its folder, in 1.2.10 and 1.1.10.
  EXPECT_EQ(arquivos_do_jornal().empty(), !jornal);

  // A voucher that ends at zero: "DOCUMENTO  CANCELADO" only in the current build. Its title: "COMPROVANTE"
  // alone in 1.1.10.
  impresso();
  ASSERT_EQ(executa('7', "01"), KTRCB_OK);
  const std::string abertura = impresso();
  EXPECT_EQ(abertura.find("C O M P R O V A N T E   N \xC3 O") != std::string::npos, !ate(10110)) << abertura;
  EXPECT_NE(abertura.find("C O M P R O V A N T E"), std::string::npos);
  ASSERT_EQ(executa('9'), KTRCB_OK);
  EXPECT_EQ(imprimiu("D O C U M E N T O     C A N C E L A D O"), !ate(20020));

  // ':' on a voucher with its total printed: cancelled in the current build, refused up to 2.0.20.
  ASSERT_EQ(executa('7', "01"), KTRCB_OK);
  ASSERT_EQ(executa(';', pvtest::linha_recibo("TROCO INICIAL", "100,00   ", 56)), KTRCB_OK);
  ASSERT_EQ(executa('O'), KTRCB_OK);
  impresso();
  EXPECT_EQ(executa(':'), ate(20020) ? KTRCB_ESTADO_INVALIDO : KTRCB_OK);
  const std::string cancelamento = impresso();
  EXPECT_EQ(cancelamento.find("D O C U M E N T O     C A N C E L A D O") != std::string::npos, !ate(20020)) << cancelamento;
  EXPECT_EQ(executa('9'), KTRCB_OK);

  // A receipt closed at zero: "CUPOM  CANCELADO", with the value line of 0,00 only up to 2.0.20.
  impresso();
  ASSERT_EQ(executa('8'), KTRCB_OK);
  ASSERT_EQ(executa('9'), KTRCB_OK);
  const std::string cancelado = impresso();
  EXPECT_NE(cancelado.find("C U P O M     C A N C E L A D O"), std::string::npos) << cancelado;
  EXPECT_EQ(cancelado.find("VALOR DO CANCELAMENTO:") != std::string::npos, ate(20020)) << cancelado;

  // An X reading: the voucher list left out by the option bit, but up to 2.0.20.
  impresso();
  ASSERT_EQ(executa('3'), KTRCB_OK);
  EXPECT_EQ(imprimiu("Comprovantes:"), ate(20020));
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, Construcoes,
    ::testing::Values(Construcao{"libpvrcpt_spool.so.rh9", 20029, "KT7V 2.0.29", "KTRCB 2.0.29"},
                      Construcao{"libpvrcpt_spool_2_0_20.so", 20020, "KT7V 2.0.20", "KTRCB 2.0.20"},
                      Construcao{"libpvrcpt_spool_2_0_16.so", 20016, "KT7V 2.0.16", "KTRCB 2.0.16"},
                      Construcao{"libpvrcpt_spool_2_0_11.so", 20011, "KT7V 2.0.11", "KTRCB 2.0.11"},
                      Construcao{"libpvrcpt_spool_2_0_9.so", 20009, "KT7V 2.0.7", "KTRCB 2.0.9"},
                      Construcao{"libpvrcpt_spool_1_2_10.so", 10210, "KT7V 1.2.9", "KTRCB 1.2.10"},
                      Construcao{"libpvrcpt_spool_1_1_10.so", 10110, "KT7V 1.1.10", "KTRCB 1.1.10"}),
    nome);

}  // namespace
