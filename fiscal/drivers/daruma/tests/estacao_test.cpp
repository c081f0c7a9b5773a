// The document station of the FS2100T: authentication, cheque, ejection, the waits on its sensor.
#include <gmock/gmock.h>

#include <algorithm>

#include "daruma_teste.h"
#include "pvfpbase.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace darumatest {
namespace {

// Eighty 'X', so no room is left for it after any earlier text in the cheque's 80-character
// message.
constexpr const char kOitenta[] =
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

// The simulator's document-station state, which the tests set before a call and read afterwards.
SIMECF_DOCUMENTOS &estacao() { return Simulador::carrega().estado()->documentos; }

TEST_F(Daruma, AutenticacaoComDocumentoNaEstacao) {
  pronto(kFs2100t);
  ECFLOG_modo = 0x10;
  estacao().documento_presente = 1;
  // Brackets and '!' are dropped before sending, so "[A]!B" is authenticated as "AB".
  EXPECT_EQ(ECFIF_autenticacao("[A]!B"), 0);
  EXPECT_THAT(diario(), HasSubstr("iAutenticar_CHEQUE_Daruma(\"F\",\"AB\")=1"));
  EXPECT_STREQ(estacao().ultima_autenticacao, "AB");
  // The document is ejected once after authenticating.
  EXPECT_EQ(chamadas("eEjetarCheque_ECF_Daruma"), 1);
  EXPECT_THAT(avisos(), Contains("3:Autenticando doc"));
  EXPECT_THAT(texto_do_log(), HasSubstr("autenticacao()=0."));
}

TEST_F(Daruma, EstacaoEsperaODocumentoEASuaRetirada) {
  pronto(kFs2100t);
  estacao().inverte_apos = 3;   // the document goes in at the third poll of the sensor
  EXPECT_EQ(ECFIF_autenticacao("TEXTO"), 0);
  const std::vector<std::string> a = avisos();
  // Polls one and two find no document, giving two "2" notices, and the third poll finds it.
  EXPECT_EQ(std::count(a.begin(), a.end(), "2"), 2) << "a notice for each poll without the document";
  EXPECT_EQ(estacao().autenticacoes, 1);
  EXPECT_EQ(estacao().documento_presente, 0) << "ejected";
}

TEST_F(Daruma, AutenticacaoForaDoModeloComEstacao) {
  pronto(kMach2);
  ECFLOG_modo = 0x10;
  estacao().documento_presente = 1;
  estacao().inverte_apos = 2;   // the document is taken out at the second poll
  // The Mach2 has no station, so the driver's 61 becomes 0 without any authentication call, but
  // the wait for an empty station still runs.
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
  // A failed authentication still answers 0. The 43 appears only in the log, next to the failure
  // notice and the ejection.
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
  // A six-digit date gains the century, so 010226 goes as 01022026. The value 1234 hundredths goes
  // as 000000012,34.
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO DE TAL", "SAO PAULO", c.data, "1", c.valor, c.mensagens[0], c.mensagens[1],
                                  c.mensagens[2]),
            0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  // One answer byte per message text: 1 where that text was used, 0 where it was null or did not
  // fit.
  EXPECT_EQ(std::string(ECFIF_retornado, 3), std::string(c.bytes, 3));
  EXPECT_EQ(estacao().cheques, 1);
  EXPECT_EQ(chamadas("eEjetarCheque_ECF_Daruma"), 1);
  EXPECT_THAT(avisos(), Contains("3:ImprimindoCheque"));
}

// A row with no message sends a single space in its place. An eight-digit date is sent as given.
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
  // Only the SemCheque row sets information 147, to "0", which leads to code 2 and the
  // ArquivoNaoExiste notice.
  if (c.info147 != nullptr) sim().informacao(147, c.info147, -1);
  estacao().documento_presente = 1;
  estacao().inverte_apos = 2;   // taken out by the user, as nothing ejects it
  EXPECT_EQ(ECFCHQ_imprime_cheque("A", "B", "010226", "1", c.valor, nullptr, nullptr, nullptr), 0);
  // Every row is refused before the print call, and the call still answers 0 while logging the
  // driver's code.
  EXPECT_EQ(chamadas("iImprimir_CHEQUE_Daruma"), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("imprime_cheque()=" + std::to_string(c.registrado) + ", tratado como OK."));
  if (c.aviso != nullptr) {
    EXPECT_THAT(avisos(), Contains(c.aviso));
  } else {
    EXPECT_THAT(avisos(), Not(Contains("3:ImpressoraFalhou")));
  }
}

// The codes traced: 61 for a model without a station, and 2 for a zero value or a 13-digit one.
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
  // The buffer is filled first, so the test can see that the driver empties it even though the
  // read is unsupported.
  char texto[64] = "lixo";
  EXPECT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 0);
  EXPECT_STREQ(texto, "");
  EXPECT_THAT(texto_do_log(), HasSubstr("le_cmc7()=69, tratado como OK."));
}

}  // namespace
}  // namespace darumatest
