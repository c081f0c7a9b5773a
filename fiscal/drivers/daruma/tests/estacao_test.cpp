// The document station of the FS2100T (authentication, cheque, ejection, the waits on its sensor) and the bar codes
// in a report.
#include <gmock/gmock.h>

#include <algorithm>

#include "daruma_teste.h"
#include "pvfpbase.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace darumatest {
namespace {

constexpr const char kOitenta[] =
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

SIMECF_DOCUMENTOS &estacao() { return Simulador::carrega().estado()->documentos; }

TEST_F(Daruma, AutenticacaoComDocumentoNaEstacao) {
  pronto(kFs2100t);
  ECFLOG_modo = 0x10;
  estacao().documento_presente = 1;
  EXPECT_EQ(ECFIF_autenticacao("[A]!B"), 0);
  EXPECT_THAT(diario(), HasSubstr("iAutenticar_CHEQUE_Daruma(\"F\",\"AB\")=1"));
  EXPECT_STREQ(estacao().ultima_autenticacao, "AB");
  EXPECT_EQ(chamadas("eEjetarCheque_ECF_Daruma"), 1);
  EXPECT_THAT(avisos(), Contains("3:Autenticando doc"));
  EXPECT_THAT(texto_do_log(), HasSubstr("autenticacao()=0."));
}

TEST_F(Daruma, EstacaoEsperaODocumentoEASuaRetirada) {
  pronto(kFs2100t);
  estacao().inverte_apos = 3;   // the document goes in at the third poll of the sensor
  EXPECT_EQ(ECFIF_autenticacao("TEXTO"), 0);
  const std::vector<std::string> a = avisos();
  EXPECT_EQ(std::count(a.begin(), a.end(), "2"), 2) << "a notice for each poll without the document";
  EXPECT_EQ(estacao().autenticacoes, 1);
  EXPECT_EQ(estacao().documento_presente, 0) << "ejected";
}

TEST_F(Daruma, AutenticacaoForaDoModeloComEstacao) {
  pronto(kMach2);
  ECFLOG_modo = 0x10;
  estacao().documento_presente = 1;
  estacao().inverte_apos = 2;   // the document is taken out at the second poll
  EXPECT_EQ(ECFIF_autenticacao("TEXTO"), 0);
  EXPECT_EQ(chamadas("iAutenticar_CHEQUE_Daruma"), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("autenticacao()=61, tratado como OK."));
  EXPECT_EQ(estacao().documento_presente, 0) << "still waits until the station is empty";
  EXPECT_THAT(avisos(), Contains("1"));
}

TEST_F(Daruma, FalhaDaAutenticacaoAvisaEEjeta) {
  pronto(kFs2100t);
  ECFLOG_modo = 0x10;
  estacao().documento_presente = 1;
  falha("iAutenticar_CHEQUE_Daruma", 1, -1, -1);
  EXPECT_EQ(ECFIF_autenticacao("TEXTO"), 0);
  EXPECT_THAT(avisos(), Contains("3:ImpressoraFalhou"));
  EXPECT_EQ(chamadas("eEjetarCheque_ECF_Daruma"), 1);
  EXPECT_THAT(texto_do_log(), HasSubstr("autenticacao()=43, tratado como OK."));
}

struct CasoCheque {
  const char *nome;
  const char *data;
  const char *valor;
  const char *mensagens[3];
  const char *chamada;   // the framework call as journalled
  char bytes[3];         // the answer bytes
};

class Cheque : public Daruma, public ::testing::WithParamInterface<CasoCheque> {};

TEST_P(Cheque, CamposEnviados) {
  const CasoCheque &c = GetParam();
  pronto(kFs2100t);
  estacao().documento_presente = 1;
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO DE TAL", "SAO PAULO", c.data, "1", c.valor, c.mensagens[0], c.mensagens[1],
                                  c.mensagens[2]),
            0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_EQ(std::string(ECFIF_retornado, 3), std::string(c.bytes, 3));
  EXPECT_EQ(estacao().cheques, 1);
  EXPECT_EQ(chamadas("eEjetarCheque_ECF_Daruma"), 1);
  EXPECT_THAT(avisos(), Contains("3:ImprimindoCheque"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Cheque,
    ::testing::Values(
        CasoCheque{"DataCurta", "010226", "1234", {"PAGAR", nullptr, nullptr},
                   "iImprimir_CHEQUE_Daruma(\"001\",\"SAO PAULO\",\"01022026\",\"FULANO DE TAL\",\"PAGAR\","
                   "\"000000012,34\")=1",
                   {1, 0, 0}},
        CasoCheque{"DataLonga", "01022027", "5", {nullptr, nullptr, nullptr},
                   "iImprimir_CHEQUE_Daruma(\"001\",\"SAO PAULO\",\"01022027\",\"FULANO DE TAL\",\" \","
                   "\"000000000,05\")=1",
                   {0, 0, 0}},
        // The second text fills what is left of the first 80 characters; the third no longer fits.
        CasoCheque{"Mensagens", "010226", "100", {"UM", "DOIS", kOitenta},
                   "\"UMDOIS\",\"000000001,00\")=1", {1, 1, 0}}),
    [](const ::testing::TestParamInfo<CasoCheque> &info) { return std::string(info.param.nome); });

struct CasoChequeRecusado {
  const char *nome;
  const char *modelo;
  const char *valor;
  const char *info147;
  int registrado;      // the result in the log
  const char *aviso;   // a notice shown, or null
};

class ChequeRecusado : public Daruma, public ::testing::WithParamInterface<CasoChequeRecusado> {};

TEST_P(ChequeRecusado, RespondeZeroERegistra) {
  const CasoChequeRecusado &c = GetParam();
  pronto(c.modelo);
  ECFLOG_modo = 0x10;
  if (c.info147 != nullptr) sim().informacao(147, c.info147, -1);
  estacao().documento_presente = 1;
  estacao().inverte_apos = 2;   // taken out by the user, as nothing ejects it
  EXPECT_EQ(ECFCHQ_imprime_cheque("A", "B", "010226", "1", c.valor, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(chamadas("iImprimir_CHEQUE_Daruma"), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("imprime_cheque()=" + std::to_string(c.registrado) + ", tratado como OK."));
  if (c.aviso != nullptr) {
    EXPECT_THAT(avisos(), Contains(c.aviso));
  } else {
    EXPECT_THAT(avisos(), Not(Contains("3:ImpressoraFalhou")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ChequeRecusado,
    ::testing::Values(CasoChequeRecusado{"ModeloSemEstacao", kMach2, "100", nullptr, 61, nullptr},
                      CasoChequeRecusado{"SemCheque", kFs2100t, "100", "0", 2, "3:ArquivoNaoExiste"},
                      CasoChequeRecusado{"ValorZero", kFs2100t, "0", nullptr, 2, nullptr},
                      CasoChequeRecusado{"ValorLongo", kFs2100t, "1234567890123", nullptr, 2, nullptr}),
    [](const ::testing::TestParamInfo<CasoChequeRecusado> &info) { return std::string(info.param.nome); });

TEST_F(Daruma, LeituraCmc7NaoSuportadaRespondeZero) {
  pronto(kFs2100t);
  ECFLOG_modo = 0x10;
  char texto[64] = "lixo";
  EXPECT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 0);
  EXPECT_STREQ(texto, "");
  EXPECT_THAT(texto_do_log(), HasSubstr("le_cmc7()=69, tratado como OK."));
}

struct CasoCodigo {
  const char *nome;
  int tipo;
  const char *codigo;
  int resultado;
  const char *chamada;   // the framework call, or null when none is made
};

class CodigoDeBarras : public Daruma, public ::testing::WithParamInterface<CasoCodigo> {};

TEST_P(CodigoDeBarras, TipoComprimentoECaracteres) {
  const CasoCodigo &c = GetParam();
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  EXPECT_EQ(ECFIF_imprime_codbarras(c.tipo, c.codigo, "texto"), c.resultado);
  if (c.chamada != nullptr) {
    EXPECT_THAT(diario(), HasSubstr(c.chamada));
  } else {
    EXPECT_EQ(chamadas("iImprimirCodigoBarras_ECF_Daruma"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, CodigoDeBarras,
    ::testing::Values(
        CasoCodigo{"Ean8", 1, "1234567", 0, "(\"2\",\"2\",\"60\",\"0\",\"1234567\",\"h\",\"1234567\")=1"},
        CasoCodigo{"Ean8ComDigito", 1, "12345670", 0, "(\"2\",\"2\",\"60\",\"0\",\"1234567\",\"h\",\"12345670\")=1"},
        CasoCodigo{"Ean13ComDigito", 2, "7891234567895", 0,
                   "(\"1\",\"2\",\"60\",\"0\",\"789123456789\",\"h\",\"7891234567895\")=1"},
        CasoCodigo{"Ean13Curto", 2, "78912345678", 2, nullptr},
        CasoCodigo{"Ean13ComLetra", 2, "78912345678A", 2, nullptr},
        CasoCodigo{"Code39", 3, "ABC-123456", 0, "(\"6\",\"2\",\"60\",\"0\",\"ABC-123456\",\"h\",\"ABC-123456\")=1"},
        CasoCodigo{"Code39Longo", 3, "ABCDEFGHIJKLMNOP", 2, nullptr},
        CasoCodigo{"Code128", 4, "abc", 0, "(\"5\",\"2\",\"60\",\"0\",\"abc\",\"h\",\"abc\")=1"},
        CasoCodigo{"Codabar", 5, "A123B", 0, "(\"9\",\"2\",\"60\",\"0\",\"A123B\",\"h\",\"A123B\")=1"},
        CasoCodigo{"ItfImpar", 6, "1234567", 0, "(\"4\",\"2\",\"60\",\"0\",\"1234567\",\"h\",\"1234567\")=1"},
        CasoCodigo{"ItfComLetra", 6, "12A4", 2, nullptr},
        CasoCodigo{"TipoDesconhecido", 7, "123", 2, nullptr},
        CasoCodigo{"CodigoVazio", 3, "", 2, nullptr}),
    [](const ::testing::TestParamInfo<CasoCodigo> &info) { return std::string(info.param.nome); });

TEST_F(Daruma, CodigoDeBarrasSoEmRelatorioOuVinculado) {
  dia_aberto(kMach2);
  EXPECT_EQ(ECFIF_imprime_codbarras(3, "ABC", ""), 24);
  EXPECT_EQ(chamadas("iImprimirCodigoBarras_ECF_Daruma"), 0);
}

TEST_F(Daruma, OpcoesDoCodigoDeBarras) {
  app_->passa_argumentos({"ECFDARUMA_TIPO_CODBAR=3", "ECFDARUMA_ALTURA_CODBAR=120", "ECFDARUMA_LARGURA_CODBAR=9"});
  dia_aberto(kMach2);
  ASSERT_EQ(ECFIF_c85_abrir_relatorio(1), 0);
  EXPECT_EQ(ECFIF_imprime_codbarras(0, "ABC", ""), 0);
  EXPECT_THAT(diario(), HasSubstr("iImprimirCodigoBarras_ECF_Daruma(\"6\",\"2\",\"120\",\"0\",\"ABC\""))
      << "the type of the option, the height taken, the width out of range given its default";
}

TEST_F(Daruma, CodigoDeBarrasProibido) {
  app_->passa_argumentos({"ECFDARUMA_PROIBE_CODBAR"});
  dia_aberto(kMach2);
  EXPECT_EQ(ECFIF_permite_imprimir_codbarras(), 15);
  EXPECT_EQ(ECFIF_imprime_codbarras(3, "ABC", ""), 15);
  EXPECT_EQ(chamadas("iImprimirCodigoBarras_ECF_Daruma"), 0);
}

}  // namespace
}  // namespace darumatest
