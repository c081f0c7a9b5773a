// The document station of the TM-H6000 printers (cheque, ejection, authentication, CMC-7 line): what the library
// receives, the notices shown, the results logged and the answer the application sees.
#include <gmock/gmock.h>

#include <fstream>

#include "epson_teste.h"
#include "pvfpbase.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace epsontest {
namespace {

// The station model used unless a test names another one.
constexpr const char *kH6000 = "TM-H6000 FBII";   // model 2: the station

// The station part of the simulator's state; the tests set its inputs and read its counters here.
SIMECF_DOCUMENTOS &estacao() { return Simulador::carrega().estado()->documentos; }

class Estacao : public Epson {
 protected:
  // The printer with its station: the layout file present, a document in the station, the result log on.
  void com_estacao(const char *modelo = kH6000) {
    pronto(modelo);
    // Only the layout file's presence is checked: without it the cheque is refused.
    std::ofstream("poscheque.dat") << "layout";
    estacao().documento_presente = 1;
    // Turns on the result log that the tests read.
    ECFLOG_modo = 0x10;
  }
};

struct CasoCheque {
  const char *nome;
  const char *data;
  const char *valor;
  int casas;             // price decimals of the printer
  // Three extra texts, joined and cut to 40 characters.
  const char *extras[3];
  const char *chamada;   // the library call as journalled
  // One byte per extra text, 1 when given, expected in the returned data.
  char bytes[3];
};

class Cheque : public Estacao, public ::testing::WithParamInterface<CasoCheque> {};

// A 6-digit date gains the century ("010226" to "01022026") and an 8-digit one is sent as given.
// The bank "0123" goes out as "123". The value is padded to 13 digits, with 3 decimals adding a
// zero (1234 to 12340). After printing, the document is ejected.
TEST_P(Cheque, CamposEnviados) {
  const CasoCheque &c = GetParam();
  impressora().casas_preco = c.casas;
  com_estacao();
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", c.data, "0123", c.valor, c.extras[0], c.extras[1],
                                  c.extras[2]),
            0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  // The answer to the application is exactly these three bytes.
  EXPECT_EQ(std::string(ECFIF_retornado, 3), std::string(c.bytes, 3));
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_EQ(estacao().cheques, 1);
  EXPECT_EQ(estacao().documento_presente, 0) << "ejected";
  EXPECT_THAT(avisos(), Contains("3:ImprimindoCheque"));
  EXPECT_THAT(texto_do_log(), HasSubstr("imprime_cheque()=0."));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Cheque,
    ::testing::Values(
        CasoCheque{"DataCurta", "010226", "1234", 2, {"PAGAR", nullptr, nullptr},
                   "EPSON_Cheque_ImprimirEX(\"123\",\"0000000001234\",2,\"FULANO\",\"SAO PAULO\",\"01022026\","
                   "\"PAGAR\")=0",
                   {1, 0, 0}},
        CasoCheque{"DataLongaTresCasas", "01022027", "1234", 3, {nullptr, nullptr, nullptr},
                   "EPSON_Cheque_ImprimirEX(\"123\",\"0000000012340\",3,\"FULANO\",\"SAO PAULO\",\"01022027\",\"\")=0",
                   {0, 0, 0}},
        CasoCheque{"ExtrasCortados", "010226", "5", 2,
                   {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC"},
                   "\"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBB\")=0", {1, 1, 1}}),
    [](const ::testing::TestParamInfo<CasoCheque> &info) { return std::string(info.param.nome); });

struct CasoRecusa {
  const char *nome;
  const char *modelo;
  bool poscheque;
  const char *valor;
  // The result the log must show before "tratado como OK".
  int registrado;
  const char *aviso;   // a notice shown, or null
};

class ChequeRecusado : public Estacao, public ::testing::WithParamInterface<CasoRecusa> {};

// With no document in the station, each refusal still answers 0 and calls no cheque function. It
// logs its own result and never shows the printer-failure notice.
TEST_P(ChequeRecusado, RespondeZeroERegistra) {
  const CasoRecusa &c = GetParam();
  com_estacao(c.modelo);
  if (!c.poscheque) std::remove("poscheque.dat");
  estacao().documento_presente = 0;
  EXPECT_EQ(ECFCHQ_imprime_cheque("A", "B", "010226", "1", c.valor, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(chamadas("EPSON_Cheque_ImprimirEX"), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("imprime_cheque()=" + std::to_string(c.registrado) + ", tratado como OK."));
  if (c.aviso != nullptr) {
    EXPECT_THAT(avisos(), Contains(c.aviso));
  }
  EXPECT_THAT(avisos(), Not(Contains("3:ImpressoraFalhou")));
}

// A model without a station logs 61; a missing layout logs 2 with a notice; a zero value logs 2.
INSTANTIATE_TEST_SUITE_P(
    Casos, ChequeRecusado,
    ::testing::Values(CasoRecusa{"ModeloSemEstacao", kPrimeira, true, "100", 61, nullptr},
                      CasoRecusa{"SemLayout", kH6000, false, "100", 2, "3:ArquivoNaoExiste"},
                      CasoRecusa{"ValorZero", kH6000, true, "0", 2, nullptr}),
    [](const ::testing::TestParamInfo<CasoRecusa> &info) { return std::string(info.param.nome); });

// A printer failure still answers 0, shows the failure notice and ejects the document once.
TEST_F(Estacao, FalhaDoChequeAvisaEEjeta) {
  com_estacao();
  falha("EPSON_Cheque_ImprimirEX", 1, 1, "0609");
  EXPECT_EQ(ECFCHQ_imprime_cheque("A", "B", "010226", "1", "100", nullptr, nullptr, nullptr), 0);
  EXPECT_THAT(avisos(), Contains("3:ImpressoraFalhou"));
  EXPECT_EQ(chamadas("EPSON_Cheque_Ejetar_Endosso"), 1);
  EXPECT_THAT(texto_do_log(), HasSubstr(", tratado como OK."));
}

struct CasoAutenticacao {
  const char *nome;
  const char *modelo;
  const char *opcao;     // null: none
  const char *chamada;
};

class Autenticacao : public Estacao, public ::testing::WithParamInterface<CasoAutenticacao> {};

// Brackets and "!" are dropped from the text ("PAGO [EM] CAIXA!1" to "PAGO EM CAIXA1"). By default
// it is an endorsement; the option prints an authentication instead, except on "TM-H6000 FB",
// which endorses anyway.
TEST_P(Autenticacao, TextoFiltradoEChamadaPorModelo) {
  const CasoAutenticacao &c = GetParam();
  // The option is passed before the printer is readied.
  if (c.opcao != nullptr) app_->passa_argumentos({c.opcao});
  com_estacao(c.modelo);
  EXPECT_EQ(ECFIF_autenticacao("PAGO [EM] CAIXA!1"), 0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  EXPECT_THAT(avisos(), Contains("3:Autenticando doc"));
  EXPECT_THAT(texto_do_log(), HasSubstr("autenticacao()=0."));
}

INSTANTIATE_TEST_SUITE_P(
    Modelos, Autenticacao,
    ::testing::Values(
        CasoAutenticacao{"Endosso", kH6000, nullptr,
                         "EPSON_Cheque_Endosso_EstacaoCFG(\"50\",\"0\",1,\"PAGO EM CAIXA1\",1)=0"},
        CasoAutenticacao{"PorCima", kH6000, "ECFEPSON_AUTENT_POR_CIMA",
                         "EPSON_Autenticar_Imprimir(\"PAGO EM CAIXA1\")=0"},
        CasoAutenticacao{"PrimeiroModeloSempreEndossa", "TM-H6000 FB", "ECFEPSON_AUTENT_POR_CIMA",
                         "EPSON_Cheque_Endosso_EstacaoCFG(\"50\",\"0\",1,\"PAGO EM CAIXA1\",1)=0"}),
    [](const ::testing::TestParamInfo<CasoAutenticacao> &info) { return std::string(info.param.nome); });

// A model without a station answers 0 but logs 61, and nothing is authenticated or endorsed.
TEST_F(Estacao, AutenticacaoForaDoModeloRespondeZero) {
  com_estacao(kPrimeira);
  estacao().documento_presente = 0;
  EXPECT_EQ(ECFIF_autenticacao("X"), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("autenticacao()=61, tratado como OK."));
  EXPECT_EQ(estacao().autenticacoes + estacao().endossos, 0);
}

// The line is rewritten: the leading "<" is dropped, "/ " becomes ":", "= " becomes "<" and "^"
// becomes ">".
TEST_F(Estacao, Cmc7Convertido) {
  com_estacao();
  std::strcpy(estacao().cmc7, "<23712345/ 0180001234= 123456789012^");
  char texto[64];
  EXPECT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 0);
  EXPECT_STREQ(texto, "23712345:0180001234<123456789012>");
  EXPECT_THAT(avisos(), Contains("3:Lendo cod. CMC-7"));
}

// An 8-byte buffer cannot take the converted line. The read still happens, but the answer is 0
// with an empty text and 2 is logged. A null buffer answers 2 outright.
TEST_F(Estacao, Cmc7QueNaoCabeRespondeZeroSemTexto) {
  com_estacao();
  estacao().inverte_apos = 1;   // nothing ejects it: the user takes it out
  char texto[8];
  EXPECT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 0);
  EXPECT_STREQ(texto, "");
  EXPECT_THAT(diario(), HasSubstr("EPSON_Cheque_Ler_MICR(&)=0"));
  EXPECT_THAT(texto_do_log(), HasSubstr("le_cmc7()=2, tratado como OK."));
  EXPECT_EQ(ECFIF_le_cmc7(nullptr, 10), 2);
}

}  // namespace
}  // namespace epsontest
