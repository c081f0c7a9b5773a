// The files of the printer's memories: the printed fiscal-memory readings, the readings and tape-memory files
// written by the library into "GER_LEIT.TXT" and signed into the caller's path, and the Ato COTEPE 17/04 records.
#include <fstream>
#include <sstream>

#include "e4_teste.h"

namespace e4test {
namespace {

// Splits the file text that conteudo gives into lines. getline drops each line feed, so a file
// ending in one yields no empty last entry, and the exact vector comparisons below depend on that.
std::vector<std::string> linhas(const char *arquivo) {
  std::vector<std::string> v;
  std::istringstream in(conteudo(arquivo));
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// One printed fiscal-memory reading: the entry, its range text, the result expected, and the one
// logged E4 call expected, or null when the entry must answer without calling E4LMF.
struct Impressa {
  int (*leitura)(const char *);
  const char *faixa;
  int resultado;
  const char *chamada;   // null: none
};

TEST_F(E4, LeiturasImpressasDaMemoriaFiscal) {
  // A 12-digit date range DDMMYYDDMMYY reaches E4LMF as two 8-digit dates with the century added
  // ("010512" becomes "01052012"), and a reduction range as two 4-digit texts. The first E4LMF
  // argument is 0 for dates and 1 for reductions; the second is 1 for the simplified reading.
  // Ranges one digit short and a null range give 2 with no call.
  const Impressa casos[] = {
      {ECFIF_mf_le_por_data, "010512310512", 0, "E4LMF(0,0,\"01052012\",\"31052012\")=0"},
      {ECFIF_mf_le_simpl_por_data, "010512310512", 0, "E4LMF(0,1,\"01052012\",\"31052012\")=0"},
      {ECFIF_mf_le_por_reducoes, "00010005", 0, "E4LMF(1,0,\"0001\",\"0005\")=0"},
      {ECFIF_mf_le_simpl_por_reducoes, "00010005", 0, "E4LMF(1,1,\"0001\",\"0005\")=0"},
      {ECFIF_mf_le_por_data, "01051231051", 2, nullptr},
      {ECFIF_mf_le_por_reducoes, "0001000", 2, nullptr},
      {ECFIF_mf_le_por_data, nullptr, 2, nullptr},
  };
  for (const Impressa &c : casos) {
    // The log is cleared each pass so that the search for "E4LMF(" sees only this case's call.
    E4SIM_limpa_diario();
    EXPECT_EQ(c.leitura(c.faixa), c.resultado) << (c.faixa != nullptr ? c.faixa : "(null)");
    EXPECT_EQ(diario().find("E4LMF(") != std::string::npos, c.chamada != nullptr);
    if (c.chamada != nullptr) confere({c.chamada});
  }
  // An E4LMF result of 2666 still makes the entry answer 0. The simulator counts as readings only
  // the four table cases that reached E4LMF.
  falha("E4LMF", 1, 2666);
  EXPECT_EQ(ECFIF_mf_le_por_data("010512310512"), 0) << "11 is success";
  EXPECT_EQ(impressora().leituras_mf, 4);
}

// Like Impressa, for the entries that write a file: path, status out and range. cabeca is the
// first line the file must hold.
struct Arquivo {
  int (*entrada)(const char *, int *, const char *);
  const char *faixa;
  const char *chamada;
  const char *cabeca;   // first line of the file
};

// The adapters fix the kind argument so each entry fits the table. Kind 1 (complete) reaches
// E4LMFSerial as its second argument 0, and kind 0 as 1, as the logged calls in the table show.
int mf_por_data_completa(const char *a, int *s, const char *f) { return ECFIF_mf_em_arq_por_data(a, s, f, 1); }
int mf_por_data_simplificada(const char *a, int *s, const char *f) { return ECFIF_mf_em_arq_por_data(a, s, f, 0); }
int mf_por_reducao(const char *a, int *s, const char *f) { return ECFIF_mf_em_arq_por_reducao(a, s, f, 1); }
// The reference "REF" leaves the logged E4LeMFD call identical to the plain COO entry's.
int mfd_com_referencia(const char *a, int *s, const char *f) {
  return ECFIF_mfd_em_arq_por_coo_com_refer(a, s, f, "REF");
}

TEST_F(E4, ArquivosDaMemoriaFiscalEDaFita) {
  const Arquivo casos[] = {
      {mf_por_data_completa, "010512310512", "E4LMFSerial(0,0,\"01052012\",\"31052012\",\"GER_LEIT.TXT\")=0",
       "MEMORIA FISCAL DATA COMPLETA 01052012 31052012"},
      {mf_por_data_simplificada, "010512310512", "E4LMFSerial(0,1,\"01052012\",\"31052012\",\"GER_LEIT.TXT\")=0",
       "MEMORIA FISCAL DATA SIMPLIFICADA 01052012 31052012"},
      {mf_por_reducao, "00010005", "E4LMFSerial(1,0,\"0001\",\"0005\",\"GER_LEIT.TXT\")=0",
       "MEMORIA FISCAL CRZ COMPLETA 0001 0005"},
      {ECFIF_mfd_em_arq_por_coo, "000100000150", "E4LeMFD(1,\"000100\",\"000150\",\"GER_LEIT.TXT\")=0",
       "MFD COO 000100 000150"},
      {mfd_com_referencia, "000100000150", "E4LeMFD(1,\"000100\",\"000150\",\"GER_LEIT.TXT\")=0",
       "MFD COO 000100 000150"},
      {ECFIF_mfd_em_arq_por_data, "010512310512", "E4LeMFD(0,\"01052012\",\"31052012\",\"GER_LEIT.TXT\")=0",
       "MFD DATA 01052012 31052012"},
  };
  // A day and a receipt with an item give the file its day's record, which is checked as its third
  // line.
  dia_aberto();
  cupom_com_item();
  for (const Arquivo &c : casos) {
    SCOPED_TRACE(c.chamada);
    // Old content is written first to show that the entry replaces the file rather than appending
    // to it.
    std::ofstream("saida.txt") << "velho";
    E4SIM_limpa_diario();
    // Starting at 7 proves that the entry itself writes 0 into the status.
    int saida = 7;
    EXPECT_EQ(c.entrada("saida.txt", &saida, c.faixa), 0);
    EXPECT_EQ(saida, 0);
    confere({c.chamada});
    const std::vector<std::string> l = linhas("saida.txt");
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], c.cabeca);
    EXPECT_EQ(l[2], "CUPOM FISCAL COO:001234") << "the day's record";
    // The library writes into GER_LEIT.TXT, and the driver moves the result into the caller's
    // path, leaving nothing readable under the library's name.
    EXPECT_EQ(conteudo("GER_LEIT.TXT"), "") << "moved into the path";
  }
}

TEST_F(E4, ArquivosAssinadosPelaAplicacao) {
  // The installed signing hook appends "ASSINATURA". The driver calls it once, from GER_LEIT.TXT
  // to the caller's path, and the appended text ends up in the file.
  app_->instala_assinatura();
  app_->assina_acrescentando("ASSINATURA");
  int saida = 7;
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("mfd.txt", &saida, "101226101226"), 0);
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  EXPECT_EQ(app_->assinaturas()[0].origem, "GER_LEIT.TXT");
  EXPECT_EQ(app_->assinaturas()[0].destino, "mfd.txt");
  EXPECT_NE(conteudo("mfd.txt").find("ASSINATURA"), std::string::npos);
  // With the hook answering 1, the entry answers 4.
  app_->responde_assinatura(1);
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("mf.txt", &saida, "101226101226", 0), 4);
}

TEST_F(E4, ArquivosQueNaoSeFazem) {
  std::ofstream("saida.txt") << "velho";
  int saida = 7;
  // Kind 2 is neither simplified nor complete. The entry answers 2, sets the status to 0 and has
  // already emptied the output file, and E4LMFSerial is never called.
  EXPECT_EQ(ECFIF_mf_em_arq_por_reducao("saida.txt", &saida, "00010005", 2), 2);
  EXPECT_EQ(saida, 0);
  EXPECT_EQ(conteudo("saida.txt"), "") << "removed first";
  EXPECT_EQ(chamadas("E4LMFSerial"), 0);
  std::ofstream("saida.txt") << "velho";
  // An 11-digit COO range is rejected the same way, and a null status pointer is accepted.
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("saida.txt", nullptr, "00010000015"), 2);
  EXPECT_EQ(conteudo("saida.txt"), "");
  // A failing E4LeMFD also answers 2 and leaves the file empty.
  falha("E4LeMFD", 1, 2562);
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("saida.txt", &saida, "010512310512"), 2);
  EXPECT_EQ(conteudo("saida.txt"), "");
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data(nullptr, &saida, "010512310512"), 2);
  // A 10-digit date range, and kind 3, each fail the builders' own checks with 2.
  EXPECT_EQ(ITALOCAL_mf_em_disco_por_data("x.txt", "0105123105", 1), 2);
  EXPECT_EQ(ITALOCAL_mf_em_disco_por_reducao("x.txt", "00010005", 3), 2);
  // The disk entries and the abort answer 15 without looking at their null arguments. The
  // statistics and free-day entries answer 0.
  EXPECT_EQ(ECFIF_mfd_em_disco_por_coo(nullptr, nullptr, "1"), 15);
  EXPECT_EQ(ECFIF_mfd_em_disco_por_data(nullptr, nullptr, "1"), 15);
  EXPECT_EQ(ECFIF_mf_em_disco(nullptr, nullptr), 15);
  EXPECT_EQ(ECFIF_mf_em_disco_por_data(nullptr, nullptr, "1", 0), 15);
  EXPECT_EQ(ECFIF_mf_em_disco_por_reducao(nullptr, nullptr, "1", 0), 15);
  EXPECT_EQ(ECFIF_mf_aborta_leitura(), 15);
  EXPECT_EQ(ECFIF_mf_estat(), 0);
  EXPECT_EQ(ECFIF_mf_dia_livre(), 0);
}

// Each test starts an Ato COTEPE context on an Infoway printer, whose start reports a size of 160.
// Each test then ends it, which must leave the buffer null. gera appends to cotepe.txt, so the
// calls in one test accumulate lines.
class AtoCotepe : public E4 {
 protected:
  void SetUp() override {
    E4::SetUp();
    pronto(kInfoway);
    ASSERT_EQ(ECFIF_atocotepe_inicia(&contexto_, 0), 0);
    EXPECT_EQ(contexto_.tamanho, 160);
  }
  void TearDown() override {
    EXPECT_EQ(ECFIF_atocotepe_termina(&contexto_), 0);
    EXPECT_EQ(contexto_.buffer, nullptr);
    E4::TearDown();
  }
  int gera(const char *tipo) { return ECFIF_atocotepe_gera(&contexto_, tipo, "cotepe.txt", 0); }

  ECFIF_ATOCOTEPE contexto_{};
};

// The 41 characters after every record type: the 20-character fabrication number, a blank and a
// 20-character model field. With the 3-character type, a record's own fields start at column 44,
// where the tests below index.
const std::string kCabecaE = "IT000000000000054321 INFOWAY 1E T2       ";

TEST_F(AtoCotepe, RegistrosDeCadaTipo) {
  dia_aberto();
  cupom_com_item();
  // This payment of 1000 under form 2 later shows as Cartao's 0000000001000 in E18 and as the
  // grand total in E11.
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  // E17 writes one line per non-fiscal totalizer, and E18 one per payment form followed by TROCO.
  for (const char *tipo : {"E05", "E06", "E07", "E08", "E10", "E11", "E17", "E18"}) EXPECT_EQ(gera(tipo), 0) << tipo;
  const std::vector<std::string> esperadas = {
      "E05" + kCabecaE + "1234567800019520070103090807KWZQJXHVYB",
      "E06" + kCabecaE + "1234567800019520070103090807R$  ",
      "E07" + kCabecaE + "01.01.03  20070103",
      "E08" + kCabecaE + "12345678000195IT000000000000054321",
      "E10" + kCabecaE + "000000        00000000000012345678000195",
      // The day's reduction number, CRO, COO, GNF, CCF, two zeros, GRG, a zero, CDC, the grand total, date, time.
      "E11" + kCabecaE + "000011" + "000001" + "001234" + "000000" + "000001" + "000000" + "000000" + "000000" +
          "000000" + "000000" + "000000000000001000" + "20261210" + "0930" + "00",
      "E17" + kCabecaE + "01000011Sangria        0000000000000",
      "E17" + kCabecaE + "01000011Suprimento     0000000000000",
      "E18" + kCabecaE + "01000011Dinheiro       0000000000000",
      "E18" + kCabecaE + "01000011Cartao         0000000001000",
      "E18" + kCabecaE + "01000011TROCO          0000000000000",
  };
  EXPECT_EQ(linhas("cotepe.txt"), esperadas);
}

// A library that writes its amounts grouped by thousands, without a blank after them ("1.234,56"): the records
// keep every digit of the grand total and of the totals.
TEST_F(AtoCotepe, ValoresAgrupadosGuardamTodosOsDigitos) {
  // With grouped amounts, the grand total 123456789 must come out as "000000000123456789" and the
  // totalizer's 123456 as "0000000123456", with every digit kept.
  E4SIM_ESTADO &e = impressora();
  e.valores_agrupados = 1;
  e.coo = 777;
  e.grande_total = 123456789;
  e.nao_fiscais[0].total = 123456;
  e.formas[1].total = 5;
  e.documentos.troco = 1000;
  for (const char *tipo : {"E11", "E17", "E18"}) ASSERT_EQ(gera(tipo), 0) << tipo;
  const std::vector<std::string> esperadas = {
      "E11" + kCabecaE + "000011" + "000001" + "000777" + "000000" + "000000" + "000000" + "000000" + "000000" +
          "000000" + "000000" + "000000000123456789" + "20261210" + "0930" + "00",
      "E17" + kCabecaE + "01000011Sangria        0000000123456",
      "E17" + kCabecaE + "01000011Suprimento     0000000000000",
      "E18" + kCabecaE + "01000011Dinheiro       0000000000000",
      "E18" + kCabecaE + "01000011Cartao         0000000000005",
      "E18" + kCabecaE + "01000011TROCO          0000000001000",
  };
  EXPECT_EQ(linhas("cotepe.txt"), esperadas);
}

// Also on a second call with the same block, whose fabrication number (all digits here) follows the counter.
TEST_F(AtoCotepe, NumeroDaReducaoDoDiaDepoisDe999999) {
  // With the counter at 999999, the day's reduction number in each E17 line must read 000001 on
  // both calls. It is the six digits after the two-character field at column 44.
  impressora().crz = 999999;
  std::strcpy(impressora().numero_serie, "00000000000000054321");
  ASSERT_EQ(gera("E17"), 0);
  ASSERT_EQ(gera("E17"), 0);
  const std::vector<std::string> l = linhas("cotepe.txt");
  // Two calls of two E17 lines each.
  ASSERT_EQ(l.size(), 4u);
  for (const std::string &linha : l) EXPECT_EQ(linha.substr(44 + 2, 6), "000001") << linha;
}

TEST_F(AtoCotepe, TipoQueNaoSeGeraEFalhas) {
  // E12 is not generated and a null type is refused; both answer 15 and write nothing. A failing
  // E4ValAtu on E10 also writes nothing.
  EXPECT_EQ(gera("E12"), 15);
  EXPECT_EQ(conteudo("cotepe.txt"), "");
  EXPECT_EQ(gera(nullptr), 15);
  falha("E4ValAtu", 1, 2560);
  EXPECT_EQ(gera("E10"), 15);
  EXPECT_EQ(conteudo("cotepe.txt"), "");
  // The second value read fails: the record before it stays in the file.
  E4SIM_falha_apos("E4ValAtu", 1, 2560);
  EXPECT_EQ(gera("E18"), 15);
  EXPECT_EQ(linhas("cotepe.txt").size(), 1u);
  // A zeroed context that was never started answers 42.
  ECFIF_ATOCOTEPE vazio{};
  EXPECT_EQ(ECFIF_atocotepe_gera(&vazio, "E05", "cotepe.txt", 0), 42);
}

TEST_F(AtoCotepe, IdentificacaoQueComecaComLetra) {
  // When the stored identification starts with a letter, the 14-character field of E08 is all
  // blanks.
  std::strcpy(impressora().leituras.cnpj, "CNPJ 12.345");
  ASSERT_EQ(gera("E08"), 0);
  EXPECT_EQ(linhas("cotepe.txt"), std::vector<std::string>{"E08" + kCabecaE + std::string(14, ' ') +
                                                           "IT000000000000054321"});
}

TEST_F(AtoCotepe, DezenoveFormasEOTroco) {
  E4SIM_ESTADO &e = impressora();
  // With nineteen forms, E18 writes 19 lines plus TROCO, and E06 appended after them makes 21.
  // Each name sits at column 52 (44 plus 2 plus 6), padded to 15 characters.
  e.n_formas = 19;
  for (int i = 2; i < 19; ++i) std::snprintf(e.formas[i].nome, sizeof e.formas[i].nome, "FORMA %02d", i + 1);
  ASSERT_EQ(gera("E18"), 0);
  ASSERT_EQ(gera("E06"), 0);
  const std::vector<std::string> l = linhas("cotepe.txt");
  ASSERT_EQ(l.size(), 21u) << "appended to the same file";
  EXPECT_EQ(l[18].substr(52, 15), "FORMA 19       ");
  EXPECT_EQ(l[19].substr(52, 15), "TROCO          ");
  EXPECT_EQ(l[20].substr(0, 3), "E06");
}

}  // namespace
}  // namespace e4test
