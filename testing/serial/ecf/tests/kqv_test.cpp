// The simulated KQV printer alone, with the port as a host opens it: the frames of the wire byte for byte, the
// positions of every reading's value, the commands of the family over the shared state, and what it tolerates.
#include <gmock/gmock.h>

#include "simecf_teste.h"

namespace simecftest {
namespace {

using ::testing::HasSubstr;

TEST_F(Kqv, AnswersTheWireExampleByteForByteAndEchoesEachSequence) {
  host().envia("{100;AbreGaveta;;0016}");
  EXPECT_EQ(host().resposta(), "{100;0;;0007}");
  EXPECT_EQ(host().troca("{101;AbreGaveta;;0016}"), "{101;0;;0007}");
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().ecf.gaveta, 1);
  EXPECT_EQ(sim().diario(), (std::vector<std::string>{"AbreGaveta()=0", "AbreGaveta()=0"}));
}

// Each reading's value where the drivers take it: LeInteiro at 20, LeTexto at 19, LeData and LeHora at 18, LeMoeda
// at 18 with four decimals, LeIndicador's flag at 53.
TEST_F(Kqv, AnswersEachReadingAtThePositionTheDriversRead) {
  {
    auto t = sim().trava();
    sim().estado().ecf.grande_total = 123456;
  }
  struct Caso {
    const char *comando, *argumentos;
    size_t posicao;
    const char *valor;
  } casos[] = {
      {"LeInteiro", "NomeInteiro=\"COO\"", 20, "1233;"},
      {"LeInteiro", "NomeInteiro=\"EstadoFiscal\"", 20, "1;"},
      {"LeTexto", "NomeTexto=\"VersaoSW\"", 19, "01.00.15\""},
      {"LeTexto", "NomeTexto=\"Modelo\"", 19, "KQV-300             \""},
      {"LeData", "NomeData=\"Data\"", 18, "10/12/2026#"},
      {"LeHora", "NomeHora=\"Hora\"", 18, "09:30:00#"},
      {"LeMoeda", "NomeDadoMonetario=\"GT\"", 18, "1.234,5600;"},
      {"LeIndicador", "NomeIndicador=\"DiaAberto\"", 53, "0;"},
      {"LeIndicador", "NomeIndicador=\"SemPapel\"", 53, "0;"},
  };
  for (const Caso &c : casos) {
    const std::string r = comando(c.comando, c.argumentos);
    ASSERT_GT(r.size(), c.posicao) << c.comando << " " << c.argumentos;
    EXPECT_EQ(r.substr(c.posicao, std::strlen(c.valor)), c.valor) << r;
    EXPECT_EQ(codigo(r), 0) << r;
  }
  // The whole answer of the inferred indicator layout.
  EXPECT_EQ(comando("LeIndicador", "NomeIndicador=\"HorarioVerao\""),
            "{109;0;DataHora=#10/12/2026 09:30:00# ValorIndicador=0;0054}");
}

// Inferred: EstadoFiscal by the open document, and the drawer sensor reading "1" while the drawer is closed.
TEST_F(Kqv, AnswersItsStateNumberByTheOpenDocument) {
  auto estado = [this] {
    const std::string r = comando("LeInteiro", "NomeInteiro=\"EstadoFiscal\"");
    return std::atoi(r.substr(20).c_str());
  };
  EXPECT_EQ(estado(), 1);
  ASSERT_EQ(codigo(comando("AbreCupomFiscal")), 0);
  EXPECT_EQ(estado(), 2);
  ASSERT_EQ(codigo(comando("CancelaCupom")), 0);
  ASSERT_EQ(codigo(comando("AbreCupomNaoFiscal")), 0);
  EXPECT_EQ(estado(), 32);
  ASSERT_EQ(codigo(comando("CancelaCupom")), 0);
  ASSERT_EQ(codigo(comando("AbreGerencial", "CodGerencial=02")), 0);
  EXPECT_EQ(estado(), 64);
  ASSERT_EQ(codigo(comando("EncerraDocumento")), 0);
  EXPECT_EQ(sim().controle("intervencao 1"), "ok");
  EXPECT_EQ(estado(), 16);
  EXPECT_EQ(comando("LeIndicador", "NomeIndicador=\"SensorGaveta\"").substr(53, 1), "1");
  ASSERT_EQ(codigo(comando("AbreGaveta")), 0);
  EXPECT_EQ(comando("LeIndicador", "NomeIndicador=\"SensorGaveta\"").substr(53, 1), "0");
}

TEST_F(Kqv, RefusesWhatItDoesNotKnowWithTheDriversCodes) {
  struct Caso {
    const char *comando, *argumentos;
    int codigo;
  } casos[] = {
      {"ImprimeArcoIris", "", 11006},                      // unknown command: the drivers' 15
      {"LeInteiro", "NomeInteiro=\"NaoExiste\"", 11001},   // unknown register
      {"LeInteiro", "", 11002},                            // a parameter missing
      {"LeInteiro", "NomeInteiro=\"COO", 11003},           // an unclosed quote
      {"CancelaItemFiscal", "NumItem=001", 8000},          // no receipt open
      {"EncerraDocumento", "", 8014},                      // nothing to close
  };
  for (const Caso &c : casos) EXPECT_EQ(codigo(comando(c.comando, c.argumentos)), c.codigo) << c.comando;
}

TEST_F(Kqv, IgnoresStrayBytesBetweenAndAfterFrames) {
  host().envia(std::string("\x04\x06xx", 4) + quadro(100, "AbreGaveta") + std::string("\x04\x06", 2) +
               quadro(101, "LeInteiro", "NomeInteiro=\"CRZ\"") + "}");
  EXPECT_EQ(host().resposta(), "{100;0;;0007}");
  EXPECT_EQ(host().resposta(), "{101;0;ValorInteiro=10;0022}");
  EXPECT_EQ(host().recebe(50), "");
}

TEST_F(Kqv, AQuotedSeparatorOrBraceInsideTheArgumentsDoesNotEndTheFrame) {
  ASSERT_EQ(codigo(comando("AbreGerencial", "CodGerencial=01")), 0);
  // The text holds ";", "}" and even what looks like a length field; only the real one ends the frame.
  EXPECT_EQ(codigo(comando("ImprimeTexto", "TextoLivre=\"a;b}c;0030}\\\\d\"")), 0);
  auto t = sim().trava();
  EXPECT_THAT(sim().estado().fita.back().texto, HasSubstr("a;b}c;0030}\\d\n"));
}

TEST_F(Kqv, ReadsNumbersWithOrWithoutTheirLeadingZeros) {
  ASSERT_EQ(codigo(comando("AbreCupomFiscal")), 0);
  EXPECT_EQ(codigo(comando("VendeItem",
                           "CodAliquota= T1 CodProduto=\"123\" NomeProduto=\"ARROZ\" PrecoUnitario=000000012,99 "
                           "Quantidade=0001,500 Unidade=\"KG\"")),
            0);
  EXPECT_EQ(codigo(comando("VendeItem", "CodAliquota=T1 CodProduto=\"123\" NomeProduto=\"ARROZ\" PrecoUnitario=12,99 "
                                        "Quantidade=1,5 Unidade=\"KG\"")),
            0);
  EXPECT_EQ(codigo(comando("AcresceItemFiscal", "Cancelar=0 NumItem=1 ValorAcrescimo=-1,5")), 0);
  EXPECT_EQ(codigo(comando("AcresceItemFiscal", "Cancelar=0 NumItem=002 ValorAcrescimo=-000000001,50")), 0);
  auto t = sim().trava();
  const SIMECF_ESTADO &e = sim().estado().ecf;
  ASSERT_EQ(e.n_itens, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(e.itens[i].total, 1948) << i;
    EXPECT_EQ(e.itens[i].desconto, 150) << i;
  }
}

TEST_F(Kqv, EchoesAnySequenceAndTheStrictModeNotesWhatOurDriversWouldNotSend) {
  EXPECT_EQ(host().troca(quadro(100, "AbreGaveta")), "{100;0;;0007}");
  EXPECT_EQ(host().troca("{7;AbreGaveta;;0014}"), "{7;0;;0005}");
  EXPECT_TRUE(sim().erros().empty());
  sim().estrito(true);
  host().troca(quadro(101, "AbreGaveta"));
  host().troca(quadro(103, "AbreGaveta"));
  host().troca(quadro(254, "AbreGaveta"));
  host().troca(quadro(100, "AbreGaveta"));
  host().troca("{7;AbreGaveta;;0014}");
  EXPECT_EQ(sim().erros(), (std::vector<std::string>{"quadro 4: sequencia 103, esperava 102",
                                                     "quadro 5: sequencia 254, esperava 104",
                                                     "quadro 7: sequencia 7 fora de 100..254"}));
  sim().reinicia();
}

// A sale as our driver sends it: the receipt on the tape memory, the counters and the per-rate totals.
TEST_F(Kqv, ASaleLandsOnTheTapeAndInTheDayTotals) {
  const std::vector<std::pair<std::string, std::string>> venda = {
      {"AbreCupomFiscal", "EnderecoConsumidor=\"RUA A, 1\" IdConsumidor=\"12345678909\" NomeConsumidor=\"JOSE\""},
      {"VendeItem", "CodAliquota= T1 CodProduto=\"123\" NomeProduto=\"ARROZ\" PrecoUnitario=000000012,99 "
                    "Quantidade=0001,500 Unidade=\"KG\""},
      {"VendeItem", "CodAliquota= F1 CodProduto=\"7\" NomeProduto=\"SAL\" PrecoUnitario=000000002,00 "
                    "Quantidade=0002,000 Unidade=\"UN\""},
      {"AcresceItemFiscal", "Cancelar=0 NumItem=001 ValorAcrescimo=-000000000,48"},
      {"PagaCupom", "CodMeioPagamento=00 TextoAdicional=\"\" Valor=000000010,00"},
      {"PagaCupom", "CodMeioPagamento=01 TextoAdicional=\"VISA\" Valor=000000013,00"},
      {"EncerraDocumento", "TextoPromocional=\"OBRIGADO\""},
  };
  for (const auto &c : venda) ASSERT_EQ(codigo(comando(c.first, c.second)), 0) << c.first;
  auto t = sim().trava();
  const simecf::Estado &e = sim().estado();
  EXPECT_EQ(e.ecf.coo, 1234);
  EXPECT_EQ(e.ecf.ccf, 1);
  EXPECT_EQ(e.ecf.grande_total, 2300);
  EXPECT_EQ(e.ecf.aliquotas[0].total, 1900);
  EXPECT_EQ(e.ecf.leituras.fixos[SIMECF_F], 400);
  ASSERT_EQ(e.fita.size(), 1u);
  EXPECT_EQ(e.fita[0].coo, 1234);
  EXPECT_EQ(e.fita[0].data, "101226");
  EXPECT_EQ(e.fita[0].texto,
            "CUPOM FISCAL COO:001234\n001 123 ARROZ T1\n002 7 SAL F1\nDinheiro 10,0000 \nCartao 13,0000 VISA\n"
            "OBRIGADOFIM DO CUPOM\n");
  EXPECT_STREQ(e.ecf.consumidor[0], "12345678909");
}

// Every command of the family's Parts, in an order the printer takes them; none is unknown to it.
TEST_F(Kqv, TakesEveryCommandOfTheFamily) {
  const std::vector<std::pair<std::string, std::string>> comandos = {
      {"LeTexto", "NomeTexto=\"VersaoSW\""},
      {"EscreveInteiro", "NomeInteiro=\"ImprimeItem1Linha\" ValorInteiro=1"},
      {"LeInteiro", "NomeInteiro=\"ImprimeItem1Linha\""},
      {"LeTexto", "NomeTexto=\"Modelo\""},
      {"LeData", "NomeData=\"DataAbertura\""},
      {"LeHora", "NomeHora=\"Hora\""},
      {"LeIndicador", "NomeIndicador=\"SensorAutenticacao\""},
      {"LeMoeda", "NomeDadoMonetario=\"TotalDiaVendaBruta\""},
      {"AcertaHorarioVerao", "EntradaHV=1"},
      {"AcertaHorarioVerao", "EntradaHV=0"},
      {"AbreGaveta", ""},
      {"AvancaPapel", "Avanco=200"},
      {"CortaPapel", "TipoCorte=1"},
      {"AbreCupomFiscal", ""},
      {"VendeItem", "CodAliquota= T2 CodProduto=\"1\" NomeProduto=\"A\" PrecoUnitario=000000001,00 Quantidade=0001,000 "
                    "Unidade=\"UN\""},
      {"VendeItem", "CodAliquota= T2 CodDepartamento=0 CodProduto=\"2\" NomeProduto=\"B\" PrecoUnitario=000000002,00 "
                    "Quantidade=0001,000 Unidade=\"UN\""},
      {"CancelaItemFiscal", "NumItem=002"},
      {"AcresceItemFiscal", "Cancelar=0 NumItem=001 ValorAcrescimo= 000000000,10"},
      {"AcresceSubtotal", "Cancelar=0 ValorAcrescimo=-000000000,10"},
      {"ImprimeTexto", "TextoLivre=\"CONSUMIDOR\""},
      {"IdentificaConsumidor", "IdConsumidor=\"12345678909\" NomeConsumidor=\"ANA\""},
      {"PagaCupom", "CodMeioPagamento=01 TextoAdicional=\"\" Valor=000000001,00"},
      {"EncerraDocumento", ""},
      {"AbreCreditoDebito", "CodMeioPagamento=01 COO=001234 NumParcelas=01 Valor=000000001,00"},
      {"ImprimeTexto", "TextoLivre=\"VIA DO CLIENTE\""},
      {"EncerraDocumento", ""},
      {"ReimprimeViaCreditoDebito", ""},
      {"EmiteViaCreditoDebito", ""},
      {"AbreCupomNaoFiscal", ""},
      {"EmiteItemNaoFiscal", "CodNaoFiscal=01 Valor=000000050,00"},
      {"PagaCupom", "CodMeioPagamento=00 TextoAdicional=\"\" Valor=000000050,00"},
      {"EncerraDocumento", "TextoPromocional=\"\""},
      {"AbreCupomFiscal", ""},
      {"CancelaCupom", ""},
      {"AbreGerencial", "CodGerencial=01"},
      {"ImprimeTexto", "TextoLivre=\"SALDO\""},
      {"EncerraDocumento", ""},
      {"EmiteLeituraX", "Destino=\"I\""},
      {"EmiteReducaoZ", "Hora=#09:31:00#"},
      {"LeInteiro", "NomeInteiro=\"COOReducao[0011]\""},
      {"LeIndicador", "NomeIndicador=\"Aliquota01ICMSReducao[0011]\""},
  };
  for (const auto &c : comandos) EXPECT_EQ(codigo(comando(c.first, c.second)), 0) << c.first << " " << c.second;
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().memoria_fiscal.size(), 1u);
  EXPECT_EQ(sim().estado().ecf.crz, 11);
}

}  // namespace
}  // namespace simecftest
