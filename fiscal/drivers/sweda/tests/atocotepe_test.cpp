// The Ato COTEPE record lines composed from the library's queries, byte for byte per record type from a known day;
// the texts read once per file, a second call leaving only its own type, the types the driver does not make, a
// failing query or file; and the field and number writers.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "sweda_teste.h"

using ::testing::HasSubstr;

namespace swedatest {
namespace {

// The head of every line: serial number, additional-memory letter and model of the printer below.
const std::string kCabeca = std::string("SW031300000000012345") + "A" + "IF ST100            ";
const std::string kCnpj = "12345678000195";

class AtoCotepe : public Sweda {
 protected:
  void SetUp() override {
    Sweda::SetUp();
    pronto(kSemEstacao);
    SWEDASIM_ESTADO &e = impressora();
    e.crz = 999;
    e.cro = 2;
    e.coo = 1300;
    e.gnf = 5;
    e.ccf = 40;
    e.grg = 3;
    e.cfd = 7;
    e.grande_total = 123456789;
    e.formas[0].total = 1500;
    e.formas[1].total = 2500;
    e.documentos.troco = 250;
    e.nao_fiscais[1].total = 5000;
    e.n_nao_fiscais = 3;
    std::strcpy(e.nao_fiscais[2].nome, "Recarga");
    e.nao_fiscais[2].total = 0;
    ASSERT_EQ(ECFIF_atocotepe_inicia(&ctx_, 1), 0);
  }
  void TearDown() override {
    ECFIF_atocotepe_termina(&ctx_);
    Sweda::TearDown();
  }
  int gera(const char *tipo, const char *arquivo = "ATO.TXT") { return ECFIF_atocotepe_gera(&ctx_, tipo, arquivo, 0); }

  ECFIF_ATOCOTEPE ctx_{};
};

struct CasoRegistro {
  const char *tipo;
  std::string linhas;
};

class Registros : public AtoCotepe, public ::testing::WithParamInterface<CasoRegistro> {};

TEST_P(Registros, LinhasDoDia) {
  const CasoRegistro &c = GetParam();
  ASSERT_EQ(gera(c.tipo), 0);
  EXPECT_EQ(conteudo("ATO.TXT"), c.linhas);
}

// CRZ 0999 in the register text: the next reduction is 001000.
INSTANTIATE_TEST_SUITE_P(
    Tipos, Registros,
    ::testing::Values(
        CasoRegistro{"E06", "E06" + kCabeca + kCnpj + "20240315102030" + "R$  \n"},
        CasoRegistro{"E07", "E07" + kCabeca + "01.05.00  " + "20230102\n"},
        CasoRegistro{"E08", "E08" + kCabeca + kCnpj + "MD000000000000054321\n"},
        CasoRegistro{"E10", "E10" + kCabeca + "000007" + "        " + "000000" + "000000" + kCnpj + "\n"},
        CasoRegistro{"E11", "E11" + kCabeca + "001000" + "000002" + "001300" + "000005" + "000040" + "000000" +
                                "000000" + "000003" + "000000" + "000007" + "000000000123456789" +
                                "20261210093000\n"},
        // Group 0 is not written; a zero amount is thirteen zeros.
        CasoRegistro{"E17", "E17" + kCabeca + "01" + "001000" + "Suprimento     " + "0000000005000\n" + "E17" +
                                kCabeca + "01" + "001000" + "Recarga        " + "0000000000000\n"},
        // The forms up to the first blank name, then the change.
        CasoRegistro{"E18", "E18" + kCabeca + "01" + "001000" + "Dinheiro       " + "0000000001500\n" + "E18" +
                                kCabeca + "01" + "001000" + "Cartao         " + "0000000002500\n" + "E18" +
                                kCabeca + "01" + "001000" + "TROCO          " + "0000000000250\n"}),
    [](const ::testing::TestParamInfo<CasoRegistro> &info) { return std::string(info.param.tipo); });

TEST_F(AtoCotepe, TextosLidosUmaVezPorArquivo) {
  EXPECT_EQ(ctx_.tamanho, 1408);
  ECFLOG_modo = 0x14;
  ASSERT_EQ(gera("E11"), 0);
  ASSERT_EQ(gera("E17"), 0);
  ASSERT_EQ(gera("E18"), 0);
  ASSERT_EQ(gera("E06", "OUTRO.TXT"), 0);
  EXPECT_EQ(chamadas("ECF_GeraRFD"), 1);
  EXPECT_EQ(chamadas("ECF_CNPJMFD"), 1);
  EXPECT_EQ(chamadas("ECF_NumeroSubstituicoesProprietario"), 1);
  EXPECT_EQ(chamadas("ECF_VerificaRecebimentoNaoFiscalMFD"), 1);
  EXPECT_THAT(conteudo("ATO.TXT"), ::testing::StartsWith("E18")) << "a second call leaves only its own type";
  EXPECT_EQ(::access("OUTRO.TXT", F_OK), 0);
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("atocotepe_gera(E06,OUTRO.TXT,opc=0)."));
  EXPECT_THAT(log, HasSubstr("ECF_CNPJMFD(12.345.678/0001-95  )=1(*)."));
  EXPECT_THAT(log, HasSubstr("atocotepe(E06)[E06" + kCabeca));

  // A new file after termina reads the printer again.
  ASSERT_EQ(ECFIF_atocotepe_termina(&ctx_), 0);
  EXPECT_EQ(ctx_.buffer, nullptr);
  SWEDASIM_limpa_diario();
  ASSERT_EQ(gera("E08"), 0);
  EXPECT_EQ(chamadas("ECF_GeraRFD"), 1);
}

TEST_F(AtoCotepe, ModeloSemBrancosAEsquerda) {
  std::snprintf(impressora().rfd_extra, sizeof impressora().rfd_extra, "RFD %20s%-20sB%04d%06d", "IF ST2000",
                "SW1", 9999, 1);
  ASSERT_EQ(gera("E07"), 0);
  EXPECT_EQ(conteudo("ATO.TXT"), "E07" + std::string("SW1                 ") + "B" + "IF ST2000           " +
                                     "01.05.00  20230102\n");
  ASSERT_EQ(gera("E11"), 0);
  EXPECT_THAT(conteudo("ATO.TXT"), ::testing::StartsWith("E11SW1                 BIF ST2000           010000"));
}

TEST_F(AtoCotepe, TiposQueNaoFaz) {
  for (const char *tipo : {"E03", "E04", "E05", "E09", "E99"}) {
    std::ofstream("ATO.TXT") << "velho";
    EXPECT_EQ(gera(tipo), 15) << tipo;
    EXPECT_EQ(::access("ATO.TXT", F_OK), -1) << tipo << ": the file is removed first";
  }
  EXPECT_EQ(diario(), "") << "no library call";
}

TEST_F(AtoCotepe, FalhaDaConsultaOuDoArquivo) {
  falha("ECF_RetornaTroco", 1, 0);
  EXPECT_EQ(gera("E18"), 15);
  EXPECT_EQ(conteudo("ATO.TXT"), "E18" + kCabeca + "01" + "001000" + "Dinheiro       " + "0000000001500\n" + "E18" +
                                     kCabeca + "01" + "001000" + "Cartao         " + "0000000002500\n")
      << "the lines already written stay";
  ASSERT_EQ(ECFIF_atocotepe_termina(&ctx_), 0);
  falha("ECF_GeraRFD", 1, 0);
  EXPECT_EQ(gera("E06"), 15);
  EXPECT_EQ(gera("E06"), 0) << "a failed read is made again";
  EXPECT_EQ(gera("E10", "falta/ATO.TXT"), 15);
}

struct CasoCampo {
  const char *texto;
  int flags;
  int largura;
  int grupo;
  const char *esperado;
};

TEST(SwedaCampos, CampoEValor) {
  const CasoCampo casos[] = {
      {"ABC", 4, 6, 0, "ABC   "},           // text: left-aligned, blank-padded
      {"ABCDEFGH", 4, 5, 0, "ABCDE"},       // cut to its width
      {"123", 7, 6, 0, "000123"},           // number: right-aligned with zeros
      {"1234567", 7, 5, 0, "34567"},        // the rightmost digits kept
      {"AB", 0, 6, 4, "AB  "},              // without full width, padding stops at the group
      {nullptr, 5, 3, 0, "000"},            // nothing given: padding of the width
      {nullptr, 0, 3, 0, ""},
  };
  for (const CasoCampo &c : casos) {
    char buf[32];
    std::memset(buf, 'x', sizeof buf);
    char *cursor = buf;
    SWDCONLOCAL_insere_campo(&cursor, c.texto, c.flags, c.largura, c.grupo);
    EXPECT_STREQ(buf, c.esperado) << ou(c.texto);
    EXPECT_EQ(cursor, buf + std::strlen(c.esperado));
  }
  struct {
    const char *digitos;
    int largura, n;
    const char *esperado;
  } valores[] = {{"1234", 8, 3, "00012,34"}, {nullptr, 5, 3, "00000"}, {"123456789", 6, 3, "567,89"}};
  for (const auto &v : valores) {
    char buf[32];
    char *cursor = buf;
    SWDCONLOCAL_insere_valor(&cursor, v.digitos, v.largura, v.n);
    EXPECT_STREQ(buf, v.esperado);
    EXPECT_EQ(cursor, buf + v.largura);
  }
}

}  // namespace
}  // namespace swedatest
