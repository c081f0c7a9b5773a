// The document slot: cheque fields and message placement per model, the CMC-7 reading, authentication, and
// the notices and release that go with every attempt.
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "aplicacao_rapida.h"

namespace bematest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Documento = BematechComAplicacao;

// n copies of c, for building long fields and expected cuts.
std::string vezes(size_t n, char c) { return std::string(n, c); }

struct Campos {
  const char *valor, *data, *banco;
  const char *esperado;  // bank, amount and date as the printer receives them
};

void PrintTo(const Campos &c, std::ostream *os) { *os << c.valor << " " << c.data; }

class CamposDoCheque : public Documento, public ::testing::WithParamInterface<Campos> {};

TEST_P(CamposDoCheque, ChegamFormatadosAImpressora) {
  const Campos &c = GetParam();
  abre("MP6000FI");
  EXPECT_EQ(ECFCHQ_imprime_cheque("Fulano de Tal", "Sao Paulo", c.data, c.banco, c.valor, "Obrigado", nullptr,
                                  nullptr),
            0);
  EXPECT_THAT(diario(), HasSubstr(std::string("Bematech_FI_ImprimeChequeMFD(") + c.esperado));
}

// Amounts are cents with a comma: "1234" is "12,34", "000100" is "1,00" and "5" is ",05" with no
// leading zero. Banks are padded to three digits, a null bank giving "000". Six- and eight-digit
// dates both become DD/MM/YYYY.
INSTANTIATE_TEST_SUITE_P(
    Valores, CamposDoCheque,
    ::testing::Values(
        Campos{"1234", "250619", "1", "\"001\",\"12,34\",\"Fulano de Tal\",\"Sao Paulo\",\"25/06/2019\",\"Obrigado\",\"0\",\"0\")=1"},
        Campos{"000100", "25062019", "0341", "\"341\",\"1,00\",\"Fulano de Tal\",\"Sao Paulo\",\"25/06/2019\""},
        Campos{"5", "010126", nullptr, "\"000\",\",05\",\"Fulano de Tal\",\"Sao Paulo\",\"01/01/2026\""}));

struct Mensagens {
  const char *nome;
  std::string m1, m2, m3;
  bool c1, c2, c3;                    // given or null
  std::vector<uint8_t> colocadas;     // ECFIF_retornado bytes 0 to 2
  std::string area;                   // the message area sent
};

void PrintTo(const Mensagens &c, std::ostream *os) { *os << c.nome; }

class AreaDeMensagens : public Documento, public ::testing::WithParamInterface<Mensagens> {};

TEST_P(AreaDeMensagens, ColocaAsQueCabemEInformaQuais) {
  const Mensagens &c = GetParam();
  abre("MP7000FI");
  // Reset first, so the check below proves the call itself sets the size to 3.
  ECFIF_tam_retorno = 0;
  EXPECT_EQ(ECFCHQ_imprime_cheque("Fulano", "Recife", "101226", "1", "100", c.c1 ? c.m1.c_str() : nullptr,
                                  c.c2 ? c.m2.c_str() : nullptr, c.c3 ? c.m3.c_str() : nullptr),
            0);
  ASSERT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_EQ(std::vector<uint8_t>(ECFIF_retornado, ECFIF_retornado + 3), c.colocadas);
  EXPECT_THAT(diario(), HasSubstr("\"10/12/2026\",\"" + c.area + "\",\"0\")=1"));
}

// Messages go in order until one doesn't fit, and later ones are skipped even when they would fit:
// 200+50 drops the 30 too. 100+100+39 fits but 100+100+40 loses the third. A lone first message is
// cut to 240, and trailing blanks are removed.
INSTANTIATE_TEST_SUITE_P(
    Casos, AreaDeMensagens,
    ::testing::Values(
        Mensagens{"SoAPrimeira", "Pagamento", "", "", true, false, false, {1, 0, 0}, "Pagamento"},
        Mensagens{"SegundaNaoCabe", vezes(200, 'a'), vezes(50, 'b'), vezes(30, 'c'), true, true, true, {1, 0, 0},
                  vezes(200, 'a')},
        Mensagens{"TresCabemJustas", vezes(100, 'a'), vezes(100, 'b'), vezes(39, 'c'), true, true, true,
                  {1, 1, 1}, vezes(100, 'a') + vezes(100, 'b') + vezes(39, 'c')},
        Mensagens{"TerceiraNaoCabe", vezes(100, 'a'), vezes(100, 'b'), vezes(40, 'c'), true, true, true,
                  {1, 1, 0}, vezes(100, 'a') + vezes(100, 'b')},
        Mensagens{"PrimeiraCortadaEm240", vezes(300, 'a'), "x", "", true, true, false, {1, 0, 0}, vezes(240, 'a')},
        Mensagens{"SoASegunda", "", "Segunda", "", false, true, false, {0, 1, 0}, "Segunda"},
        Mensagens{"BrancosFinaisSaem", "abc   ", "", "", true, false, false, {1, 0, 0}, "abc"},
        Mensagens{"Nenhuma", "", "", "", false, false, false, {0, 0, 0}, ""}),
    [](const ::testing::TestParamInfo<Mensagens> &i) { return std::string(i.param.nome); });

struct Modelo {
  const char *modelo;
  const char *funcao;
  size_t favorecido;  // payee characters sent
  size_t mensagens;   // message-area characters sent
};

void PrintTo(const Modelo &c, std::ostream *os) { *os << c.modelo; }

class ChequePorModelo : public Documento, public ::testing::WithParamInterface<Modelo> {};

TEST_P(ChequePorModelo, FuncaoECortesDoModelo) {
  const Modelo &c = GetParam();
  abre(c.modelo);
  const std::string favorecido = vezes(60, 'F'), mensagem = vezes(200, 'M');
  EXPECT_EQ(ECFCHQ_imprime_cheque(favorecido.c_str(), "Natal", "101226", "1", "100", mensagem.c_str(), nullptr,
                                  nullptr),
            0);
  const std::string esperado = std::string(c.funcao) + "(\"001\",\"1,00\",\"" + vezes(c.favorecido, 'F') +
                               "\",\"Natal\",\"10/12/2026\",\"" + vezes(c.mensagens, 'M') + "\"";
  EXPECT_THAT(diario(), HasSubstr(esperado));
  // Each printed cheque counts one cheque and one release of the document.
  EXPECT_EQ(impressora().documentos.cheques, 1);
  EXPECT_EQ(impressora().documentos.liberacoes, 1);
}

// MP40FI uses ImprimeCheque, and MP50FI and MP6000FI use the MFD call; all three cut the payee to
// 45 and the messages to 120. The Ex models take 60 and 200.
INSTANTIATE_TEST_SUITE_P(Modelos, ChequePorModelo,
                         ::testing::Values(Modelo{"MP40FI", "Bematech_FI_ImprimeCheque", 45, 120},
                                           Modelo{"MP50FI", "Bematech_FI_ImprimeChequeMFD", 45, 120},
                                           Modelo{"MP6000FI", "Bematech_FI_ImprimeChequeMFD", 45, 120},
                                           Modelo{"MP7000FI", "Bematech_FI_ImprimeChequeMFDEx", 60, 200},
                                           Modelo{"4610KR4FI", "Bematech_FI_ImprimeChequeMFDEx", 60, 200},
                                           Modelo{"4610KN4FI", "Bematech_FI_ImprimeChequeMFDEx", 60, 200}));

TEST_F(Documento, ChequeImpressoAvisaEsperaELibera) {
  abre("MP6000FI");
  ECFLOG_modo = 0xFF;
  EXPECT_EQ(ECFCHQ_imprime_cheque("Fulano", "Natal", "101226", "1", "100", nullptr, nullptr, nullptr), 0);
  EXPECT_THAT(avisos(), ElementsAre("2", "0", "3:ImprimindoCheque", "0", "1", "0"));
  EXPECT_GE(segundos_esperados(), 20);  // insert 5, printing 10, take out 5
  // The document is released once after printing.
  EXPECT_EQ(sim().chamadas("Bematech_FI_CancelaImpressaoCheque"), 1);
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("imprime_cheque(Fulano,Natal,101226,1,100,(null),(null),(null))..."));
  // The log lists the arguments sent, joined by semicolons.
  EXPECT_THAT(log, HasSubstr("Bematech_FI_ImprimeChequeMFD(001;1,00;Fulano;Natal;10/12/2026;;0;0)..."));
  EXPECT_THAT(log, HasSubstr("imprime_cheque()=0."));
}

TEST_F(Documento, ChequeRecusadoEDesculpadoComAvisoDeFalha) {
  abre("MP6000FI");
  ECFLOG_modo = 0xFF;
  // The printer's failure maps to 16, yet the call answers 0. The failure notice appears, the
  // document is still released, and the message counts as placed.
  sim().falha_simples("Bematech_FI_ImprimeChequeMFD", 1, -27, 6, 0, 0, 66);
  EXPECT_EQ(ECFCHQ_imprime_cheque("Fulano", "Natal", "101226", "1", "100", "Msg", nullptr, nullptr), 0);
  EXPECT_THAT(avisos(), ElementsAre("2", "0", "3:ImpressoraFalhou", "0", "1", "0"));
  EXPECT_EQ(sim().chamadas("Bematech_FI_CancelaImpressaoCheque"), 1);
  EXPECT_EQ(ECFIF_tam_retorno, 3);
  EXPECT_EQ(ECFIF_retornado[0], 1);
  EXPECT_THAT(texto_do_log(), HasSubstr("imprime_cheque()=16, tratado como OK."));
}

// A null amount stops before the printer with 2, excused as OK and with no notices.
TEST_F(Documento, ChequeSemValorNaoVaiAImpressora) {
  abre("MP6000FI");
  ECFLOG_modo = 0xFF;
  EXPECT_EQ(ECFCHQ_imprime_cheque("Fulano", "Natal", "101226", "1", nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_ImprimeChequeMFD"), 0);
  EXPECT_TRUE(avisos().empty());
  EXPECT_THAT(texto_do_log(), HasSubstr("imprime_cheque()=2, tratado como OK."));
}

// A model without a document slot excuses cheque, cancel and authentication with 0 after an
// internal 61. The CMC-7 read still answers 69, and the back-of-cheque entries return 61 directly.
TEST_F(Documento, ModeloSemEncaixeDesculpaTudoMenosOCmc7) {
  abre("MP2100FI");
  ECFLOG_modo = 0xFF;
  char cmc7[64] = "antes";
  EXPECT_EQ(ECFCHQ_imprime_cheque("Fulano", "Natal", "101226", "1", "100", "Msg", nullptr, nullptr), 0);
  EXPECT_EQ(ECFCHQ_cancela_cheque(), 0);
  EXPECT_EQ(ECFBEMAT2_autenticacao(1, "Pago"), 0);
  EXPECT_EQ(ECFIF_le_cmc7(cmc7, sizeof cmc7), 69);
  EXPECT_TRUE(avisos().empty());
  EXPECT_EQ(diario(), "");
  EXPECT_STREQ(cmc7, "antes");
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("imprime_cheque()=61, tratado como OK."));
  EXPECT_THAT(log, HasSubstr("cancela_cheque()=61, tratado como OK."));
  EXPECT_THAT(log, HasSubstr("autenticacao()=61, tratado como OK."));
  EXPECT_THAT(log, HasSubstr("le_cmc7()=69."));
  EXPECT_EQ(ECFCHQ_usa_verso_cheque("a", nullptr), 61);
  EXPECT_EQ(ECFCHQ_imprime_verso_cheque("a", "b", "c"), 61);
}

// The printer's CMC-7 answer and the text the caller must receive.
struct Cmc7 {
  const char *resposta;
  const char *lido;
};

void PrintTo(const Cmc7 &c, std::ostream *os) { *os << c.lido; }

class LeituraCmc7 : public Documento, public ::testing::WithParamInterface<Cmc7> {};

TEST_P(LeituraCmc7, GruposJuntosESeparadoresTraduzidos) {
  abre("MP6000FI");
  std::strcpy(impressora().documentos.cmc7, GetParam().resposta);
  char cmc7[64];
  std::memset(cmc7, 'x', sizeof cmc7);
  EXPECT_EQ(ECFIF_le_cmc7(cmc7, sizeof cmc7), 0);
  EXPECT_STREQ(cmc7, GetParam().lido);
  EXPECT_THAT(avisos(), ElementsAre("2", "0", "3:Lendo cod. CMC-7", "0", "1", "0"));
  EXPECT_EQ(impressora().documentos.liberacoes, 1);
}

// The first answer shows '=', '^' and '/' becoming '<', '>' and ':' with blanks dropped; the
// second result stops after 36 characters.
INSTANTIATE_TEST_SUITE_P(
    Respostas, LeituraCmc7,
    ::testing::Values(Cmc7{"=23712345= 0180001234^ 123456789012/", "<23712345<0180001234>123456789012:"},
                      Cmc7{" a1234567890c 1234567890e 12345678901234567890 /", ":1234567890<1234567890>1234567890123"},
                      Cmc7{"<1>2 3", "<123"}));

// A null buffer or a zero size answers 2 before any read. A 36-byte buffer lets the read happen
// but is too small for the result, so the buffer is kept and the document isn't released.
TEST_F(Documento, Cmc7ComBufferPequenoOuNuloDa2) {
  abre("MP6000FI");
  char cmc7[36] = "antes";
  EXPECT_EQ(ECFIF_le_cmc7(nullptr, 64), 2);
  EXPECT_EQ(ECFIF_le_cmc7(cmc7, 0), 2);
  EXPECT_EQ(sim().chamadas("Bematech_FI_LeituraChequeMFD"), 0);
  // Too small for the code: the read happens, the document stays in the slot.
  EXPECT_EQ(ECFIF_le_cmc7(cmc7, sizeof cmc7), 2);
  EXPECT_EQ(sim().chamadas("Bematech_FI_LeituraChequeMFD"), 1);
  EXPECT_STREQ(cmc7, "antes");
  EXPECT_THAT(avisos(), ElementsAre("2", "0"));
  EXPECT_EQ(impressora().documentos.liberacoes, 0);
}

// A failed read is excused with 0: the buffer keeps its text and the document is released after
// the failure notice.
TEST_F(Documento, Cmc7QueFalhaEDesculpadoEDeixaOBuffer) {
  abre("MP6000FI");
  ECFLOG_modo = 0xFF;
  sim().falha_simples("Bematech_FI_LeituraChequeMFD", 1, -27, 6, 0, 0, 66);
  char cmc7[64] = "antes";
  EXPECT_EQ(ECFIF_le_cmc7(cmc7, sizeof cmc7), 0);
  EXPECT_STREQ(cmc7, "antes");
  EXPECT_THAT(avisos(), ElementsAre("2", "0", "3:ImpressoraFalhou", "0", "1", "0"));
  EXPECT_THAT(texto_do_log(), HasSubstr("le_cmc7()=16, tratado como OK."));
}

// A port that can't open gives its own 40, before any notice.
TEST_F(Documento, Cmc7SemPortaDevolveOCodigoDaPorta) {
  sim().modelo("MP6000FI");
  sim().falha_simples("Bematech_FI_AbrePortaSerial", 1, 0, 6, 0, 0, 0);
  char cmc7[64] = "antes";
  EXPECT_EQ(ECFIF_le_cmc7(cmc7, sizeof cmc7), 40);
  EXPECT_TRUE(avisos().empty());
}

struct Contagem {
  int vezes;
  const char *texto;
  const char *chamada;
};

void PrintTo(const Contagem &c, std::ostream *os) { *os << c.vezes; }

class AutenticacaoMfd : public Documento, public ::testing::WithParamInterface<Contagem> {};

TEST_P(AutenticacaoMfd, ContagemETextoFiltrado) {
  const Contagem &c = GetParam();
  abre("MP6000FI");
  EXPECT_EQ(ECFBEMAT2_autenticacao(c.vezes, c.texto), 0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada));
  EXPECT_THAT(avisos(), ElementsAre("2", "0", "1", "0"));
}

// Counts outside 1 to 99 become 1, a single pair of brackets is removed, doubled "!!" and "[["
// shrink to one character, null text is sent empty, and 61 characters are cut to 47.
INSTANTIATE_TEST_SUITE_P(
    Casos, AutenticacaoMfd,
    ::testing::Values(
        Contagem{0, "Pago", "Bematech_FI_AutenticacaoMFD(\"1\",\"Pago\")=1"},
        Contagem{150, "Pago", "Bematech_FI_AutenticacaoMFD(\"1\",\"Pago\")=1"},
        Contagem{99, "Pago", "Bematech_FI_AutenticacaoMFD(\"99\",\"Pago\")=1"},
        Contagem{2, "[Pago]", "Bematech_FI_AutenticacaoMFD(\"2\",\"Pago\")=1"},
        Contagem{2, "!!x[[y", "Bematech_FI_AutenticacaoMFD(\"2\",\"!x[y\")=1"},
        Contagem{1, nullptr, "Bematech_FI_AutenticacaoMFD(\"1\",\"\")=1"},
        Contagem{1, "0123456789012345678901234567890123456789012345678901234567890",
                 "Bematech_FI_AutenticacaoMFD(\"1\",\"01234567890123456789012345678901234567890123456\")=1"}));

// The first generation's authentication takes no text, whatever the caller passes.
TEST_F(Documento, AutenticacaoDaPrimeiraGeracaoNaoLevaTexto) {
  abre("MP20FI");
  EXPECT_EQ(ECFIF_autenticacao("Pago"), 0);
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_Autenticacao()=1"));
  EXPECT_EQ(impressora().documentos.autenticacoes, 1);
  EXPECT_THAT(avisos(), ElementsAre("2", "0", "1", "0"));
}

// A failed authentication is excused with 0, but the document is still released after the failure
// notice.
TEST_F(Documento, AutenticacaoQueFalhaLiberaODocumento) {
  abre("4610KR4FI");
  ECFLOG_modo = 0xFF;
  sim().falha_simples("Bematech_FI_AutenticacaoMFD", 1, -27, 6, 0, 0, 66);
  EXPECT_EQ(ECFIF_autenticacao("Pago"), 0);
  EXPECT_THAT(avisos(), ElementsAre("2", "0", "3:ImpressoraFalhou", "0", "1", "0"));
  EXPECT_EQ(sim().chamadas("Bematech_FI_CancelaImpressaoCheque"), 1);
  EXPECT_THAT(texto_do_log(), HasSubstr("autenticacao()=16, tratado como OK."));
}

}  // namespace
}  // namespace bematest
