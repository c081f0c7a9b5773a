// The document station of models 2, 5 and 6 (cheque with its retry and wait, cancel, CMC-7 line, authentication)
// and the bar codes, with the text-line fallback.
#include <gmock/gmock.h>

#include "pvfpbase.h"
#include "sweda_teste.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace swedatest {
namespace {

// Every test in this file seeds and reads the simulator's document-station state through this
// reference.
SIMECF_DOCUMENTOS &estacao() { return SWEDASIM_estado()->documentos; }

class Estacao : public Sweda {
 protected:
  // Prepares the printer with the given model and puts a document in its station, so calls that
  // need one find it. The default model is one with a station.
  void com_documento(int modelo = kComEstacao) {
    pronto(modelo);
    estacao().documento_presente = 1;
    ECFLOG_modo = 0x10;
  }
  std::vector<std::string> avisos() const { return app_->avisos_em_texto(); }
};

TEST_F(Estacao, ChequeComMensagensDadas) {
  com_documento();
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "010226", "7", "12,34", "UM", nullptr, "TRES"), 0);
  // Worked padding: the number "7" goes out as "007" and "12,34" is right-aligned in 14
  // characters. The payee fills 45 characters and the city 27. The null middle message is skipped,
  // so "UM" and "TRES" join as "UMTRES".
  EXPECT_THAT(diario(), HasSubstr("ECF_ImprimeChequeMFD(\"007\",\"         12,34\",\"" + std::string(39, ' ') +
                                  "FULANO\",\"" + std::string(18, ' ') + "SAO PAULO\",\"010226\",\"UMTRES\",\"0\",\"\")=1"));
  // The three returned bytes are compared whole, including the zero in the middle, where a string
  // comparison would stop.
  EXPECT_EQ(std::string(ECFIF_retornado, 3), std::string("\1\0\1", 3));
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_EQ(estacao().cheques, 1);
  EXPECT_GE(chamadas("ECF_VerificaStatusCheque"), 1) << "waits while the station handles the cheque";
}

TEST_F(Estacao, ChequeRecusadoTentaOBanco001) {
  com_documento();
  // The first cheque print is refused with -4. The expected second call carries the bank "001".
  falha("ECF_ImprimeChequeMFD", 1, -4);
  EXPECT_EQ(ECFCHQ_imprime_cheque("A", "B", "01022026", "123", "1,00", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(chamadas("ECF_ImprimeChequeMFD"), 2);
  EXPECT_THAT(diario(), HasSubstr("ECF_ImprimeChequeMFD(\"001\""));
}

struct CasoRecusa {
  const char *nome;
  int modelo;
  const char *data;
  int registrado;
};

class ChequeRecusado : public Estacao, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(ChequeRecusado, RespondeZeroERegistra) {
  const CasoRecusa &c = GetParam();
  com_documento(c.modelo);
  EXPECT_EQ(ECFCHQ_imprime_cheque("A", "B", c.data, "1", "1,00", nullptr, nullptr, nullptr), 0);
  // Neither refusal reaches the printer. Without a station the log records 61, and with the
  // seven-character date "0102202" it records 2. The caller gets 0 in both cases.
  EXPECT_EQ(chamadas("ECF_ImprimeChequeMFD"), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("imprime_cheque()=" + std::to_string(c.registrado) + ", tratado como OK."));
}

INSTANTIATE_TEST_SUITE_P(Casos, ChequeRecusado,
                         ::testing::Values(CasoRecusa{"SemEstacao", kSemEstacao, "010226", 61},
                                           CasoRecusa{"DataDeSete", kComEstacao, "0102202", 2}),
                         [](const ::testing::TestParamInfo<CasoRecusa> &info) { return std::string(info.param.nome); });

TEST_F(Estacao, Cmc7SemBrancos) {
  com_documento();
  // In the text read below the blanks and the '>' are gone, leaving 33 characters.
  std::strcpy(estacao().cmc7, "<23712345< 0180001234> 123456789012:");
  char texto[64];
  ASSERT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 0);
  EXPECT_STREQ(texto, "<23712345<0180001234123456789012:");
  EXPECT_EQ(estacao().documento_presente, 0) << "released";
  // Twenty bytes cannot hold 33 characters and a terminator, so the read answers 2, as it does for
  // a null buffer.
  char curto[20];
  estacao().documento_presente = 1;
  EXPECT_EQ(ECFIF_le_cmc7(curto, sizeof curto), 2);
  EXPECT_EQ(ECFIF_le_cmc7(nullptr, 40), 2);
  pronto(kSemEstacao);
  // Without a station the read answers 69.
  EXPECT_EQ(ECFIF_le_cmc7(texto, sizeof texto), 69);
}

TEST_F(Estacao, AutenticacaoEsperaARetirada) {
  com_documento();
  EXPECT_EQ(ECFIF_tem_doc_autent(), 1);
  // The leading ']' is not sent, so the printer gets "PAGO". Afterwards no document is reported.
  EXPECT_EQ(ECFIF_autenticacao("]PAGO"), 0);
  EXPECT_THAT(diario(), HasSubstr("ECF_AutenticacaoMFD(\"1\",\"PAGO\")=1"));
  EXPECT_EQ(ECFIF_tem_doc_autent(), 0);
  pronto(kSemEstacao);
  // Without a station authentication still answers 0, but no printing call is made.
  EXPECT_EQ(ECFIF_autenticacao("X"), 0);
  EXPECT_EQ(chamadas("ECF_AutenticacaoMFD"), 0);
}

struct CasoCodigo {
  const char *nome;
  int tipo;
  const char *codigo;
  int resultado;
  const char *chamada;   // the printing call, or null when none is made
};

class CodigoDeBarras : public Sweda, public ::testing::WithParamInterface<CasoCodigo> {};

TEST_P(CodigoDeBarras, TipoComprimentoECaracteres) {
  const CasoCodigo &c = GetParam();
  dia_aberto(kComEstacao);
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  // limpa() clears the recorded calls, so diario() and chamadas() see only the bar code's.
  limpa();
  EXPECT_EQ(ECFIF_imprime_codbarras(c.tipo, c.codigo, "texto"), c.resultado);
  if (c.chamada != nullptr) {
    EXPECT_THAT(diario(), HasSubstr(c.chamada));
  } else {
    EXPECT_EQ(chamadas("ECF_ConfiguraCodigoBarrasMFD"), 0);
  }
}

// Worked cases: a 13-digit EAN-13 goes out with its last digit dropped, and 12 digits are
// configured with the values shown. Six digits for EAN-8 and a letter in ITF answer 2 with no
// call. An unknown type answers 0 and prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Tipos, CodigoDeBarras,
    ::testing::Values(
        CasoCodigo{"Ean13ComDigito", 2, "7891234567895", 0, "ECF_CodigoBarrasEAN13MFD(\"789123456789\")=1"},
        CasoCodigo{"Ean13Margem", 2, "789123456789", 0, "ECF_ConfiguraCodigoBarrasMFD(82,1,2,0,89)=1"},
        CasoCodigo{"Ean8Curto", 1, "123456", 2, nullptr},
        CasoCodigo{"Code39Largo", 3, "ABCDE12345", 0, "ECF_ConfiguraCodigoBarrasMFD(82,0,2,0,93)=1"},
        CasoCodigo{"ItfComLetra", 6, "12A4", 2, nullptr},
        CasoCodigo{"TipoDesconhecido", 9, "123", 0, nullptr}),
    [](const ::testing::TestParamInfo<CasoCodigo> &info) { return std::string(info.param.nome); });

TEST_F(Sweda, CodigoForaDeRelatorioViraLinha) {
  dia_aberto(kComEstacao);
  ECFLOG_modo = 0x10;
  const int linha = ECFIF_imprime_codbarras(3, "ABC123", "");
  EXPECT_EQ(chamadas("ECF_CodigoBarrasCODE39MFD"), 0);
  // Outside a report the log records 24, but the caller gets 0. The text is kept and printed when
  // the report ends.
  EXPECT_THAT(texto_do_log(), HasSubstr("imprime_codbarras(3,ABC123,)=24."));
  ASSERT_EQ(linha, 0) << "kept as a print line";
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_THAT(diario(), HasSubstr("ABC123"));
}

TEST_F(Sweda, CodigoProibidoOuSemEstacao) {
  pronto(kSemEstacao);
  // Without a station bar codes are refused with 15, and a print request answers 0 without calling
  // the printer.
  EXPECT_EQ(ECFIF_permite_imprimir_codbarras(), 15);
  EXPECT_EQ(ECFIF_imprime_codbarras(3, "ABC", ""), 0);
  EXPECT_EQ(chamadas("ECF_CodigoBarrasCODE39MFD"), 0);
}

}  // namespace
}  // namespace swedatest
