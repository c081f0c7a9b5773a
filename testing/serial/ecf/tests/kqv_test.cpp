// The simulated KQV printer alone, with the port as a host opens it: the frames of the wire byte for byte, the
// positions of every reading's value, the commands of the family over the shared state, and what it tolerates.
#include <gmock/gmock.h>

#include "simecf_teste.h"

namespace simecftest {
namespace {

using ::testing::HasSubstr;

// The wire frame is "{sequence;command;arguments;length}", and the length counts the bytes between
// the opening brace and the length field. For "{100;AbreGaveta;;0016}" that is "100;AbreGaveta;;",
// 3+1+10+1+1 = 16. The answer "{100;0;;0007}" counts "100;0;;" as 7.
TEST_F(Kqv, AnswersTheWireExampleByteForByteAndEchoesEachSequence) {
  // envia only writes the frame and resposta reads one whole answer; troca on the next line does
  // both in one call.
  host().envia("{100;AbreGaveta;;0016}");
  EXPECT_EQ(host().resposta(), "{100;0;;0007}");
  EXPECT_EQ(host().troca("{101;AbreGaveta;;0016}"), "{101;0;;0007}");
  // The lock is held to the end of the test, so the shared state and the journal are read without
  // the port thread changing them.
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().ecf.gaveta, 1);
  // The journal keeps one entry per command with its answer code, so two frames give two entries,
  // even for the same command.
  EXPECT_EQ(sim().diario(), (std::vector<std::string>{"AbreGaveta()=0", "AbreGaveta()=0"}));
}

// Each reading's value where the drivers take it: LeInteiro at 20, LeTexto at 19, LeData and LeHora at 18, LeMoeda
// at 18 with four decimals, LeIndicador's flag at 53.
TEST_F(Kqv, AnswersEachReadingAtThePositionTheDriversRead) {
  {
    // The lock lives only in this block and is released before any command goes over the port. A
    // grand total of 123456 is in cents, so LeMoeda answers "1.234,5600".
    auto t = sim().trava();
    sim().estado().ecf.grande_total = 123456;
  }
  // One reading per case: the command, its arguments, the byte offset the drivers read from and
  // the text expected there.
  struct Caso {
    const char *comando, *argumentos;
    size_t posicao;
    // Each expected value ends with the separator or closing mark that follows it, so a value that
    // runs on past its end fails.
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
    // Checked first so that substr below never starts past the end of a short or refused answer.
    ASSERT_GT(r.size(), c.posicao) << c.comando << " " << c.argumentos;
    // The prefix "{NNN;0;" is 7 bytes for a three-digit sequence and code 0. With "ValorInteiro="
    // (13 bytes) after it, LeInteiro's value starts at 20.
    EXPECT_EQ(r.substr(c.posicao, std::strlen(c.valor)), c.valor) << r;
    EXPECT_EQ(codigo(r), 0) << r;
  }
  // The whole answer of the inferred indicator layout.
  EXPECT_EQ(comando("LeIndicador", "NomeIndicador=\"HorarioVerao\""),
            "{109;0;DataHora=#10/12/2026 09:30:00# ValorIndicador=0;0054}");
}

// EstadoFiscal by the open document and a sale's phase, technical intervention apart; and (inferred) the drawer
// sensor reading "1" while the drawer is closed.
TEST_F(Kqv, AnswersItsStateNumberByTheOpenDocumentAndItsPhase) {
  // atoi stops at the ";" after the number, so the rest of the answer is ignored.
  auto estado = [this] {
    const std::string r = comando("LeInteiro", "NomeInteiro=\"EstadoFiscal\"");
    return std::atoi(r.substr(20).c_str());
  };
  // Each case is a command that must succeed and the state number read right after it.
  struct Caso {
    const char *comando, *argumentos;
    int estado;
  } casos[] = {
      {"AbreCupomFiscal", "", 2},
      {"VendeItem", "CodAliquota= T1 CodProduto=\"123\" NomeProduto=\"ARROZ\" PrecoUnitario=000000012,99 "
                    "Quantidade=0001,500 Unidade=\"KG\"", 2},
      {"AcresceSubtotal", "ValorAcrescimo=-000000000,48", 4},
      {"PagaCupom", "CodMeioPagamento=00 TextoAdicional=\"\" Valor=000000010,00", 8},
      {"PagaCupom", "CodMeioPagamento=00 TextoAdicional=\"\" Valor=000000009,00", 16},
      {"EncerraDocumento", "", 1},
      {"AbreCupomNaoFiscal", "", 32},
      {"CancelaCupom", "", 1},
      {"AbreGerencial", "CodGerencial=02", 64},
      {"EncerraDocumento", "", 1},
  };
  // With no document open the state is 1.
  EXPECT_EQ(estado(), 1);
  // A trace of the sale: 12,99 × 1,5 gives 19,48. The -0,48 on the subtotal gives 19,00 and state
  // 4. Paying 10,00 leaves it part-paid (8), and the next 9,00 covers it (16). Closing returns to
  // 1.
  for (const Caso &c : casos) {
    ASSERT_EQ(codigo(comando(c.comando, c.argumentos)), 0) << c.comando;
    EXPECT_EQ(estado(), c.estado) << c.comando;
  }
  // Technical intervention is set through the control channel, not over the wire.
  EXPECT_EQ(sim().controle("intervencao 1"), "ok");
  // Intervention does not change the state number when no document is open.
  EXPECT_EQ(estado(), 1) << "no document is open";
  EXPECT_EQ(comando("LeIndicador", "NomeIndicador=\"IntervencaoTecnica\"").substr(53, 1), "1");
  // The drawer sensor reads "1" while the drawer is closed and "0" once AbreGaveta has run.
  EXPECT_EQ(comando("LeIndicador", "NomeIndicador=\"SensorGaveta\"").substr(53, 1), "1");
  ASSERT_EQ(codigo(comando("AbreGaveta")), 0);
  EXPECT_EQ(comando("LeIndicador", "NomeIndicador=\"SensorGaveta\"").substr(53, 1), "0");
}

// Each case pairs a malformed or out-of-place command with the error code the drivers expect for
// it.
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
  // EXPECT rather than ASSERT, so every case is checked even after one fails.
  for (const Caso &c : casos) EXPECT_EQ(codigo(comando(c.comando, c.argumentos)), c.codigo) << c.comando;
}

// Control bytes and "xx" come before the first frame and between the two, and a lone "}" follows
// the last one. None of them may start or end a frame.
TEST_F(Kqv, IgnoresStrayBytesBetweenAndAfterFrames) {
  host().envia(std::string("\x04\x06xx", 4) + quadro(100, "AbreGaveta") + std::string("\x04\x06", 2) +
               quadro(101, "LeInteiro", "NomeInteiro=\"CRZ\"") + "}");
  EXPECT_EQ(host().resposta(), "{100;0;;0007}");
  EXPECT_EQ(host().resposta(), "{101;0;ValorInteiro=10;0022}");
  // The trailing "}" gets no answer of its own.
  EXPECT_EQ(host().recebe(), "");
}

TEST_F(Kqv, AQuotedSeparatorOrBraceInsideTheArgumentsDoesNotEndTheFrame) {
  // A management report is opened first so that ImprimeTexto has a document to print into.
  ASSERT_EQ(codigo(comando("AbreGerencial", "CodGerencial=01")), 0);
  // The text holds ";", "}" and even what looks like a length field; only the real one ends the frame.
  EXPECT_EQ(codigo(comando("ImprimeTexto", "TextoLivre=\"a;b}c;0030}\\\\d\"")), 0);
  auto t = sim().trava();
  // The tape entry ends with a newline after the printed text.
  EXPECT_THAT(sim().estado().fita.back().texto, HasSubstr("a;b}c;0030}\\d\n"));
}

// The same sale is sent twice: once padded with zeros and with a space before the rate, once bare.
// Both must land the same.
TEST_F(Kqv, ReadsNumbersWithOrWithoutTheirLeadingZeros) {
  ASSERT_EQ(codigo(comando("AbreCupomFiscal")), 0);
  EXPECT_EQ(codigo(comando("VendeItem",
                           "CodAliquota= T1 CodProduto=\"123\" NomeProduto=\"ARROZ\" PrecoUnitario=000000012,99 "
                           "Quantidade=0001,500 Unidade=\"KG\"")),
            0);
  EXPECT_EQ(codigo(comando("VendeItem", "CodAliquota=T1 CodProduto=\"123\" NomeProduto=\"ARROZ\" PrecoUnitario=12,99 "
                                        "Quantidade=1,5 Unidade=\"KG\"")),
            0);
  // NumItem=1 and NumItem=002 address the first and second items, and -1,5 and -000000001,50 give
  // the same discount.
  EXPECT_EQ(codigo(comando("AcresceItemFiscal", "Cancelar=0 NumItem=1 ValorAcrescimo=-1,5")), 0);
  EXPECT_EQ(codigo(comando("AcresceItemFiscal", "Cancelar=0 NumItem=002 ValorAcrescimo=-000000001,50")), 0);
  auto t = sim().trava();
  const SIMECF_ESTADO &e = sim().estado().ecf;
  // Both VendeItem commands made an item, so there are exactly two.
  ASSERT_EQ(e.n_itens, 2);
  for (int i = 0; i < 2; ++i) {
    // 12,99 × 1,5 = 19,485. The item total is 1948 cents, with the half cent dropped.
    EXPECT_EQ(e.itens[i].total, 1948) << i;
    // The discount is kept as a positive amount in cents even though it was sent negative.
    EXPECT_EQ(e.itens[i].desconto, 150) << i;
  }
}

// Outside strict mode any sequence is echoed, even 7, which lies below 100. The length field then
// shrinks by the missing digits: "7;AbreGaveta;;" is 14 bytes.
TEST_F(Kqv, EchoesAnySequenceAndTheStrictModeNotesWhatOurDriversWouldNotSend) {
  EXPECT_EQ(host().troca(quadro(100, "AbreGaveta")), "{100;0;;0007}");
  EXPECT_EQ(host().troca("{7;AbreGaveta;;0014}"), "{7;0;;0005}");
  EXPECT_TRUE(sim().erros().empty());
  // Frame numbers in the notes count every frame since start, including the two sent before strict
  // mode. So 101 is frame 3 and draws no note.
  sim().estrito(true);
  host().troca(quadro(101, "AbreGaveta"));
  host().troca(quadro(103, "AbreGaveta"));
  host().troca(quadro(254, "AbreGaveta"));
  host().troca(quadro(100, "AbreGaveta"));
  host().troca("{7;AbreGaveta;;0014}");
  // After 103 the next expected is 104, so 254 is noted. After 254 the sequence wraps to 100, so
  // frame 6 draws no note. Frame 7's 7 is outside the range.
  EXPECT_EQ(sim().erros(), (std::vector<std::string>{"quadro 4: sequencia 103, esperava 102",
                                                     "quadro 5: sequencia 254, esperava 104",
                                                     "quadro 7: sequencia 7 fora de 100..254"}));
  sim().reinicia();
}

// A sale as our driver sends it: the receipt on the tape memory, the counters and the per-rate totals.
TEST_F(Kqv, ASaleLandsOnTheTapeAndInTheDayTotals) {
  // A receipt with a named consumer: one T1 item with a discount, one F1 item, and two payments in
  // different forms that together cover the total.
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
  // ASSERT stops at the first refused command, since the state checks below would be meaningless
  // after it.
  for (const auto &c : venda) ASSERT_EQ(codigo(comando(c.first, c.second)), 0) << c.first;
  auto t = sim().trava();
  const simecf::Estado &e = sim().estado();
  // The COO was 1233 before, as the readings test shows, so this receipt takes 1234 and is the
  // day's first CCF.
  EXPECT_EQ(e.ecf.coo, 1234);
  EXPECT_EQ(e.ecf.ccf, 1);
  // T1 is 19,48 - 0,48 = 19,00 (1900) and F1 is 2,00 × 2 = 4,00 (400), so the grand total is 2300
  // cents. That equals the 10,00 + 13,00 paid.
  EXPECT_EQ(e.ecf.grande_total, 2300);
  EXPECT_EQ(e.ecf.aliquotas[0].total, 1900);
  EXPECT_EQ(e.ecf.leituras.fixos[SIMECF_F], 400);
  // One tape entry holds the whole receipt.
  ASSERT_EQ(e.fita.size(), 1u);
  EXPECT_EQ(e.fita[0].coo, 1234);
  // The tape date is the printer's date 10/12/2026 written as day, month and two-digit year.
  EXPECT_EQ(e.fita[0].data, "101226");
  EXPECT_EQ(e.fita[0].texto,
            "CUPOM FISCAL COO:001234\n001 123 ARROZ T1\n002 7 SAL F1\nDinheiro 10,0000 \nCartao 13,0000 VISA\n"
            "OBRIGADOFIM DO CUPOM\n");
  EXPECT_STREQ(e.ecf.consumidor[0], "12345678909");
}

// The data of an answer, between its code's ";" and the last one.
std::string dados(const std::string &resposta) {
  // a is the ";" right after the code. The end is the last ";", the one before the length field,
  // so ";" inside the data is kept. For "{100;0;;0007}" a is 6 and the last ";" is 7, giving an
  // empty string.
  const size_t a = resposta.find(';', resposta.find(';') + 1);
  return resposta.substr(a + 1, resposta.rfind(';') - a - 1);
}

// Each programmed entry of the tables answers its items by name; its code as a number (the tax rate's from 1) puts
// the description's opening quote right before the position the drivers start from (one later for two-digit
// codes), and the rate, name or form name where they take it from the quote that closes the description.
TEST_F(Kqv, AnswersTheTableEntriesWhereTheDriversReadThem) {
  {
    // All three tables are widened to 12 entries so that two-digit codes can be read. Entries 3 to
    // 11 of the rates get 700 + 100 × i, so code 008 answers 15,00 and 003 answers 10,00.
    auto t = sim().trava();
    SIMECF_ESTADO &e = sim().estado().ecf;
    e.n_aliquotas = 12;
    for (int i = 3; i < 12; ++i) e.aliquotas[i] = SIMECF_ALIQUOTA{"", 700 + 100 * i, i % 2, 0};
    e.n_nao_fiscais = 12;
    e.n_formas = 12;
    // Only entries from 4 on are named here; entries 0 to 3 keep their names, as "Suprimento" and
    // "Dinheiro" show below.
    for (int i = 4; i < 12; ++i) {
      std::snprintf(e.nao_fiscais[i].nome, sizeof e.nao_fiscais[i].nome, "Recebimento %d", i);
      std::snprintf(e.formas[i].nome, sizeof e.formas[i].nome, "Vale %d", i);
    }
  }
  struct Caso {
    const char *comando, *argumentos;
    // This offset moves by one when the code as answered has two digits. Rate 008 is answered as 9
    // and sits at 66, while 009 is answered as 10 and sits at 67.
    size_t inicio;   // where the drivers start looking for the description's closing quote
    // The value is counted from the closing quote of the description, so a longer or shorter
    // description does not move it.
    size_t depois;   // the value's distance from that quote
    const char *valor;
  } casos[] = {
      {"LeAliquota", "AliquotaICMS=0 CodAliquotaProgramavel=000", 66, 21, "18,00"},
      {"LeAliquota", "AliquotaICMS=0 CodAliquotaProgramavel=008", 66, 21, "15,00"},
      {"LeAliquota", "AliquotaICMS=0 CodAliquotaProgramavel=009", 67, 21, "16,00"},
      {"LeAliquota", "AliquotaICMS=0 CodAliquotaProgramavel=003", 66, 21, "10,00"},
      {"LeNaoFiscal", "CodNaoFiscal=01", 42, 17, "Suprimento\""},
      {"LeNaoFiscal", "CodNaoFiscal=10", 43, 17, "Recebimento 10\""},
      {"LeMeioPagamento", "CodMeioPagamentoProgram=00", 57, 21, "Dinheiro\""},
      {"LeMeioPagamento", "CodMeioPagamentoProgram=11", 58, 21, "Vale 11\""},
  };
  for (const Caso &c : casos) {
    const std::string r = comando(c.comando, c.argumentos);
    ASSERT_EQ(codigo(r), 0) << r;
    // The opening quote must sit right before the start offset; otherwise the search below could
    // stop on the wrong quote.
    EXPECT_EQ(r[c.inicio - 1], '"') << r;
    const size_t aspas = r.find('"', c.inicio);
    ASSERT_NE(aspas, std::string::npos) << r;
    EXPECT_EQ(r.substr(aspas + c.depois, std::strlen(c.valor)), c.valor) << r;
  }
  // The tax rate's kind at 20: "Y" for ICMS; a rate of one digit is answered without a leading zero.
  EXPECT_EQ(comando("LeAliquota", "AliquotaICMS=0 CodAliquotaProgramavel=000")[20], 'Y');
  EXPECT_EQ(comando("LeAliquota", "AliquotaICMS=0 CodAliquotaProgramavel=002")[20], 'N');
  // Entry 002 is answered with code 3, since rates are numbered from 1. Its one-digit rate comes
  // out as 5,00, not 05,00.
  EXPECT_EQ(dados(comando("LeAliquota", "AliquotaICMS=0 CodAliquotaProgramavel=002")),
            "AliquotaICMS=N CodAliquotaProgramavel=3 DescricaoAliquota=\"ISSQN 5,00\" PercentualAliquota=5,00");
  // Entries that are not programmed are refused.
  EXPECT_EQ(codigo(comando("LeAliquota", "AliquotaICMS=0 CodAliquotaProgramavel=012")), 8004);
  EXPECT_EQ(codigo(comando("LeNaoFiscal", "CodNaoFiscal=15")), 8004);
  EXPECT_EQ(codigo(comando("LeMeioPagamento", "CodMeioPagamentoProgram=12")), 8004);
}

// The registers of a stored reduction are read with its number as the index, those of a totalizer or payment
// form with its code; COOInicioDia both ways.
TEST_F(Kqv, ReadsIndexedRegistersOfTheFiscalMemoryAndTheTables) {
  // A 10,00 sale paid 4,00 by form 01 and 6,00 by form 00, then closed. This fills the
  // per-document, per-form and per-reduction totals read below.
  ASSERT_EQ(codigo(comando("AbreCupomFiscal")), 0);
  ASSERT_EQ(codigo(comando("VendeItem", "CodAliquota= T1 CodProduto=\"1\" NomeProduto=\"A\" PrecoUnitario=10,00 "
                                        "Quantidade=1 Unidade=\"UN\"")),
            0);
  // Ten bytes take in the ";" and the first digits of the length field, so nothing may follow the
  // value.
  EXPECT_EQ(comando("LeMoeda", "NomeDadoMonetario=\"TotalDocLiquido\"").substr(18, 10), "10,0000;00");
  ASSERT_EQ(codigo(comando("PagaCupom", "CodMeioPagamento=01 TextoAdicional=\"\" Valor=4,00")), 0);
  EXPECT_EQ(comando("LeMoeda", "NomeDadoMonetario=\"TotalDocValorPago\"").substr(18, 6), "4,0000");
  ASSERT_EQ(codigo(comando("PagaCupom", "CodMeioPagamento=00 TextoAdicional=\"\" Valor=6,00")), 0);
  ASSERT_EQ(codigo(comando("EncerraDocumento")), 0);
  EXPECT_EQ(comando("LeMoeda", "NomeDadoMonetario=\"TotalDiaMeioPagamento[01]\"").substr(18, 6), "4,0000");
  EXPECT_EQ(comando("LeMoeda", "NomeDadoMonetario=\"TotalDiaNaoFiscal[00]\"").substr(18, 6), "0,0000");
  // Form 09 is not programmed in the default table, so its day total is refused.
  EXPECT_EQ(codigo(comando("LeMoeda", "NomeDadoMonetario=\"TotalDiaMeioPagamento[09]\"")), 8004);
  // Reduction 11 does not exist until EmiteReducaoZ below stores it.
  EXPECT_EQ(codigo(comando("LeMoeda", "NomeDadoMonetario=\"VendaBrutaReducao[0011]\"")), 8004) << "not yet";
  // CRZ goes from 10 to 11. The reduction takes COO 1235, after the receipt's 1234, so the next
  // day starts at 1236.
  ASSERT_EQ(codigo(comando("EmiteReducaoZ")), 0);
  struct Caso {
    // Each case here has the same layout as the readings test: command, arguments, offset and
    // expected text.
    const char *comando, *argumentos;
    size_t posicao;
    const char *valor;
  } casos[] = {
      {"LeMoeda", "NomeDadoMonetario=\"VendaBrutaReducao[0011]\"", 18, "10,0000;"},
      {"LeMoeda", "NomeDadoMonetario=\"VendaBrutaReducao[11]\"", 18, "10,0000;"},
      {"LeMoeda", "NomeDadoMonetario=\"TotalAliquota00Reducao[0011]\"", 18, "10,0000;"},
      {"LeMoeda", "NomeDadoMonetario=\"Aliquota00Reducao[0011]\"", 18, "18,0000;"},
      {"LeIndicador", "NomeIndicador=\"Aliquota02ICMSReducao[0011]\"", 53, "0;"},
      {"LeIndicador", "NomeIndicador=\"Aliquota05ICMSReducao[0011]\"", 53, "2;"},
      {"LeInteiro", "NomeInteiro=\"COOInicioDia[0011]\"", 20, "1234;"},
      {"LeInteiro", "NomeInteiro=\"COOInicioDia\"", 20, "1236;"},
      {"LeInteiro", "NomeInteiro=\"COOReducao[0011]\"", 20, "1235;"},
      {"LeData", "NomeData=\"DataReducao[0011]\"", 18, "10/12/2026#"},
      {"LeMoeda", "NomeDadoMonetario=\"GT\"", 18, "10,0000;"},
      {"LeMoeda", "NomeDadoMonetario=\"GTInicial\"", 18, "10,0000;"},
      {"LeInteiro", "NomeInteiro=\"CRZRestantes\"", 20, "1829;"},
      {"LeInteiro", "NomeInteiro=\"PercentualMFDUtilizada\"", 20, "13;"},
  };
  for (const Caso &c : casos) {
    const std::string r = comando(c.comando, c.argumentos);
    // Both the arguments and the whole answer are printed, since the same command is read with
    // many indices.
    ASSERT_EQ(codigo(r), 0) << c.argumentos << " " << r;
    EXPECT_EQ(r.substr(c.posicao, std::strlen(c.valor)), c.valor) << c.argumentos << " " << r;
  }
  // A register of a reduction has no value without an index, so it is refused rather than answered
  // with the latest one.
  EXPECT_EQ(codigo(comando("LeInteiro", "NomeInteiro=\"COOReducao\"")), 8004) << "a reduction's register needs one";
  EXPECT_EQ(codigo(comando("LeInteiro", "NomeInteiro=\"COOReducao[0012]\"")), 8004) << "no such reduction";
  // Plain registers such as CRZ take no index, and one given is refused.
  EXPECT_EQ(codigo(comando("LeInteiro", "NomeInteiro=\"CRZ[0011]\"")), 8004);
}

// A reading sent over the serial line answers nothing but its command; then each LeImpressao answers one line,
// and an empty text (its double quote at 23) once the reading is over.
TEST_F(Kqv, SendsItsReadingsLineByLine) {
  // Reduction 11 closes 10/12 with COO 1234. A day later LeituraX takes 1235 and reduction 12
  // takes 1236 on 11/12, as the lines expected below show.
  ASSERT_EQ(codigo(comando("EmiteReducaoZ")), 0);
  relogio_->avanca(86400);
  ASSERT_TRUE(sim().ocioso());
  ASSERT_EQ(codigo(comando("EmiteLeituraX", "Destino=\"I\"")), 0);
  ASSERT_EQ(codigo(comando("EmiteReducaoZ")), 0);
  // Collects the lines of a reading. An empty text "TextoImpressao=\"\"" puts its closing quote at
  // 23, which is 7 bytes of prefix plus 16 of key and opening quote. The limit of 100 ends the
  // loop if the end never comes.
  auto leitura = [this] {
    std::vector<std::string> linhas;
    for (int i = 0; i < 100; ++i) {
      const std::string r = comando("LeImpressao");
      EXPECT_EQ(codigo(r), 0) << r;
      if (r.size() > 23 && r[23] == '"') break;
      EXPECT_EQ(r.substr(7, 16), "TextoImpressao=\"") << r;
      // The line is everything between the opening quote at 23 and the last quote.
      linhas.push_back(r.substr(23, r.rfind('"') - 23));
    }
    return linhas;
  };
  struct Caso {
    // Each case is a serial reading command and the lines LeImpressao must return one by one
    // before the empty text.
    const char *comando, *argumentos;
    std::vector<std::string> linhas;
  } casos[] = {
      {"EmiteLeituraMF", "Destino=\"S\" LeituraSimplificada=1 ReducaoFinal=0012 ReducaoInicial=0012",
       {"LEITURA DA MEMORIA FISCAL SIMPLIFICADA", "ECF: KQ031200000000012345", "CRZ: 0012 A 0012",
        "REDU\xC7\xC3O Z CRZ:0012 COO:001236 DATA:11/12/2026", "FIM DA LEITURA"}},
      {"EmiteLeituraMF", "DataFinal=#31/12/26# DataInicial=#10/12/2026# Destino=\"S\" LeituraSimplificada=0",
       {"LEITURA DA MEMORIA FISCAL", "ECF: KQ031200000000012345", "PERIODO: 10/12/2026 A 31/12/2026",
        "REDU\xC7\xC3O Z CRZ:0011 COO:001234 DATA:10/12/2026", "  VENDA BRUTA: 0,0000", "  GT: 0,0000",
        "  T01 18,00%: 0,0000", "  T02 12,00%: 0,0000", "  S03 5,00%: 0,0000",
        "REDU\xC7\xC3O Z CRZ:0012 COO:001236 DATA:11/12/2026", "  VENDA BRUTA: 0,0000", "  GT: 0,0000",
        "  T01 18,00%: 0,0000", "  T02 12,00%: 0,0000", "  S03 5,00%: 0,0000", "FIM DA LEITURA"}},
      {"EmiteLeituraFitaDetalhe", "COOFinal=001235 COOInicial=001235 Destino=\"S\"",
       {"LEITURA DA FITA DETALHE", "MFD: KQ031200000000012345", "COO:001235 11/12/2026 09:30:00", "LEITURA X",
        "COO:001235 CRZ:0011 CRO:0001", "GT:000000000000000000", "VENDA BRUTA:00000000000000",
        "FIM DA LEITURA"}},
      {"EmiteLeituraFitaDetalhe", "DataFinal=#10/12/26# DataInicial=#10/12/26# Destino=\"S\"",
       {"LEITURA DA FITA DETALHE", "MFD: KQ031200000000012345", "COO:001234 10/12/2026 09:30:00", "REDUCAO Z",
        "COO:001234 CRZ:0011", "GT:000000000000000000", "FIM DA LEITURA"}},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(codigo(comando(c.comando, c.argumentos)), 0) << c.argumentos;
    EXPECT_EQ(leitura(), c.linhas) << c.argumentos;
    // Further LeImpressao commands after the end keep answering an empty text, so the next reading
    // starts clean.
    EXPECT_EQ(dados(comando("LeImpressao")), "TextoImpressao=\"\"") << "the end stays the end";
  }
  // ReducaoInicial is left out, so a required parameter is missing.
  EXPECT_EQ(codigo(comando("EmiteLeituraMF", "Destino=\"S\" LeituraSimplificada=1 ReducaoFinal=0011")), 11002);
  // DataInicial has month 13 and is refused.
  EXPECT_EQ(codigo(comando("EmiteLeituraMF", "DataFinal=#31/12/26# DataInicial=#10/13/26# Destino=\"S\" "
                                             "LeituraSimplificada=0")),
            8004);
  // An initial COO above the final one is refused.
  EXPECT_EQ(codigo(comando("EmiteLeituraFitaDetalhe", "COOFinal=1 COOInicial=2 Destino=\"S\"")), 8004);
}

// Printed readings and the reduction hold their answer, and CTS, until printed; on a month's last day the
// reduction is followed by the month's reading, during which the printer answers nothing.
TEST_F(Kqv, PrintsItsReadingsAndReductionBeforeAnswering) {
  {
    // Print times are in milliseconds. "LMF" is the time of the month's reading that follows a
    // reduction on a month's last day.
    auto t = sim().trava();
    sim().estado().impressao_ms["EmiteLeituraMF"] = 90000;
    sim().estado().impressao_ms["EmiteReducaoZ"] = 120000;
    sim().estado().impressao_ms["LMF"] = 50000;
    // The printer's clock runs 21 days ahead of 10/12, so it reads 31/12, the month's last day.
    sim().estado().deslocamento = 21 * 86400;  // the printer's clock on 31/12
  }
  // Destino "I" prints the reading, so the answer waits for the 90 s print time.
  host().envia(quadro(100, "EmiteLeituraMF", "Destino=\"I\" LeituraSimplificada=0 ReducaoFinal=9999 ReducaoInicial=0001"));
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().recebe(), "");
  EXPECT_EQ(host().linhas() & TIOCM_CTS, 0);
  // 91 s passes the 90 s print time, so the answer and CTS come back.
  relogio_->avanca(91);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().resposta(), "{100;0;;0007}");
  EXPECT_NE(host().linhas() & TIOCM_CTS, 0);

  host().envia(quadro(101, "EmiteReducaoZ"));
  EXPECT_TRUE(sim().ocioso());
  // After 119 s of the 120 s print time there is still no answer. After 121 s it comes.
  relogio_->avanca(119);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().recebe(), "");
  relogio_->avanca(2);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().resposta(), "{101;0;;0007}");
  // The month's reading has now started, and a frame sent during it gets no answer at all.
  EXPECT_EQ(host().troca(quadro(102, "LeIndicador", "NomeIndicador=\"DiaAberto\"")), "");
  // The month's reading runs from the reduction's answer at 120 s to 170 s. At 168 s it is still
  // printing; at 170 s the next frame is answered.
  relogio_->avanca(47);  // the month's reading ends 50 s after the reduction's answer
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().troca(quadro(103, "LeIndicador", "NomeIndicador=\"DiaAberto\"")), "");
  relogio_->avanca(2);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(codigo(host().troca(quadro(104, "LeIndicador", "NomeIndicador=\"DiaAberto\""))), 0);
  auto t = sim().trava();
  // Frames ignored while printing still enter the journal, marked as "imprimindo".
  EXPECT_THAT(sim().diario(), ::testing::Contains("LeIndicador(NomeIndicador=\"DiaAberto\")=imprimindo"));
  // The first tape entry is the full fiscal memory reading printed at the start of the test.
  EXPECT_THAT(sim().estado().fita.front().texto, HasSubstr("LEITURA DA MEMORIA FISCAL\n"));
}

// The document slot: nothing is authenticated, printed as a cheque, stamped or read as CMC-7 without a document;
// the sensor flips when told to after a number of reads; model 11 answers the CMC-7 digits alone.
TEST_F(Kqv, ServesTheDocumentSlot) {
  const std::string cheque =
      "Cidade=\"SAO PAULO\" Data=#05/03/2010# Favorecido=\"JOSE\" HPosAno=1600 HPosCidade=0650 HPosDia=1080 "
      "HPosExtensoLinha1=0250 HPosExtensoLinha2=0210 HPosFavorecido=0210 HPosMes=1258 HPosMsgLinha1=0210 "
      "HPosMsgLinha2=0210 HPosMsgLinha3=0210 HPosValor=1400 MensagemDocLinha1=\" \" MensagemDocLinha2=\" \" "
      "MensagemDocLinha3=\" \" TempoEspera=30 Valor=000000123,45 VPosCidade=0350 VPosExtensoLinha1=0150 "
      "VPosExtensoLinha2=0220 VPosFavorecido=0280 VPosMsgLinha1=0600 VPosMsgLinha2=0650 VPosMsgLinha3=0700 "
      "VPosValor=0080";
  const std::string autenticacao = "SentidoInsercao=0 TempoEspera=30 TextoAutenticacao=\"PAGO\"";
  // With the slot empty, every slot command is refused with 8000, including the two CMC-7
  // readings.
  EXPECT_EQ(codigo(comando("ImprimeCheque", cheque)), 8000);
  EXPECT_EQ(codigo(comando("ImprimeAutenticacao", autenticacao)), 8000);
  EXPECT_EQ(codigo(comando("ChancelaCheque")), 8000);
  EXPECT_EQ(codigo(comando("LeTexto", "NomeTexto=\"CMC7Documento\"")), 8000);
  EXPECT_EQ(codigo(comando("LeTexto", "NomeTexto=\"CMC7Memoria\"")), 8000);
  // Cutting the arguments at Favorecido drops required parameters. The answer is 11002, not 8000,
  // so parameters are checked before the slot.
  EXPECT_EQ(codigo(comando("ImprimeCheque", cheque.substr(0, cheque.find(" Favorecido")))), 11002);

  // The sensor turns on at the third read from now, and off at the second read after it first
  // reads on.
  ASSERT_EQ(sim().controle("documento_apos 3 2"), "ok");
  auto sensor = [this] { return comando("LeIndicador", "NomeIndicador=\"SensorAutenticacao\"").substr(53, 1); };
  EXPECT_EQ(sensor(), "0");
  EXPECT_EQ(sensor(), "0");
  // The third read turns the sensor on, so the slot commands that follow are accepted.
  EXPECT_EQ(sensor(), "1") << "put in at the third read";
  EXPECT_EQ(codigo(comando("ImprimeCheque", cheque)), 0);
  EXPECT_EQ(codigo(comando("ImprimeAutenticacao", autenticacao)), 0);
  EXPECT_EQ(codigo(comando("ChancelaCheque")), 0);
  const std::string lido = comando("LeTexto", "NomeTexto=\"CMC7Documento\"");
  EXPECT_EQ(lido.substr(19, 38), "00=23712345= 0180001234^ 123456789012/");
  // CMC7Memoria repeats the last document read, here compared through its closing quote.
  EXPECT_EQ(comando("LeTexto", "NomeTexto=\"CMC7Memoria\"").substr(19, 39), lido.substr(19, 39));
  EXPECT_EQ(sensor(), "1");
  EXPECT_EQ(sensor(), "0") << "taken out at the second read after";
  EXPECT_EQ(sensor(), "0");
  {
    auto t = sim().trava();
    // Three document commands leave one cheque and two authentications: ImprimeAutenticacao and
    // ChancelaCheque.
    EXPECT_EQ(sim().estado().ecf.documentos.cheques, 1);
    EXPECT_EQ(sim().estado().ecf.documentos.autenticacoes, 2);
  }
  // A read count of 0 is refused.
  EXPECT_EQ(sim().controle("documento_apos 0"), "erro contagem");

  // After the model switch, CMC-7 is answered as its 30 digits alone followed by the closing
  // quote. A document is put in directly rather than after a number of reads.
  ASSERT_EQ(sim().controle("modelo PERTOPAY 2023"), "ok");
  ASSERT_EQ(sim().controle("documento 1"), "ok");
  EXPECT_EQ(comando("LeTexto", "NomeTexto=\"CMC7Documento\"").substr(19, 31), "237123450180001234123456789012\"");
  // Ejecting the document turns the sensor off at once.
  EXPECT_EQ(codigo(comando("ExpulsaDocumento")), 0);
  EXPECT_EQ(sensor(), "0");
}

// Every command of the family's Parts, in an order the printer takes them; none is unknown to it.
TEST_F(Kqv, TakesEveryCommandOfTheFamily) {
  // The order matters: each document command comes while its document is open, and the credit slip
  // follows the receipt paid with form 01 and COO 1234.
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
      {"EmiteLeituraX", "Destino=\"S\""},
      {"LeImpressao", ""},
      {"LeAliquota", "AliquotaICMS=0 CodAliquotaProgramavel=001"},
      {"LeNaoFiscal", "CodNaoFiscal=01"},
      {"LeMeioPagamento", "CodMeioPagamentoProgram=01"},
      {"EmiteReducaoZ", "Hora=#09:31:00#"},
      {"LeInteiro", "NomeInteiro=\"COOReducao[0011]\""},
      {"LeIndicador", "NomeIndicador=\"Aliquota01ICMSReducao[0011]\""},
      {"EmiteLeituraMF", "Destino=\"I\" LeituraSimplificada=0 ReducaoFinal=0011 ReducaoInicial=0011"},
      {"EmiteLeituraMF", "DataFinal=#10/12/26# DataInicial=#10/12/26# Destino=\"S\" LeituraSimplificada=1"},
      {"EmiteLeituraFitaDetalhe", "COOFinal=001234 COOInicial=001233 Destino=\"I\""},
      {"EmiteLeituraFitaDetalhe", "DataFinal=#10/12/2026# DataInicial=#10/12/2026# Destino=\"S\""},
      {"LeImpressao", ""},
  };
  // EXPECT, not ASSERT, so every refused command is reported in one run. Later commands still run
  // even if an earlier one fails.
  for (const auto &c : comandos) EXPECT_EQ(codigo(comando(c.first, c.second)), 0) << c.first << " " << c.second;
  {
    auto t = sim().trava();
    // The single EmiteReducaoZ stores one fiscal memory entry and takes CRZ from 10 to 11.
    EXPECT_EQ(sim().estado().memoria_fiscal.size(), 1u);
    EXPECT_EQ(sim().estado().ecf.crz, 11);
  }
  // The document slot's commands, with a document in it.
  ASSERT_EQ(sim().controle("documento 1"), "ok");
  // With a document in the slot, each slot command is expected to succeed, ending with its
  // ejection.
  const std::vector<std::pair<std::string, std::string>> documento = {
      {"ImprimeAutenticacao", "SentidoInsercao=0 TempoEspera=30 TextoAutenticacao=\"AUT\""},
      {"ImprimeCheque",
       "Cidade=\"RIO\" Data=#05/03/2010# Favorecido=\"ANA\" HPosAno=0154 HPosCidade=0049 HPosDia=0103 "
       "HPosExtensoLinha1=0025 HPosExtensoLinha2=0005 HPosFavorecido=0010 HPosMes=0123 HPosMsgLinha1=0080 "
       "HPosMsgLinha2=0125 HPosMsgLinha3=0118 HPosValor=0125 MensagemDocLinha1=\" \" MensagemDocLinha2=\" \" "
       "MensagemDocLinha3=\" \" TempoEspera=30 Valor=000000001,00 VPosCidade=0012 VPosExtensoLinha1=0036 "
       "VPosExtensoLinha2=0028 VPosFavorecido=0021 VPosMsgLinha1=0006 VPosMsgLinha2=0006 VPosMsgLinha3=0021 "
       "VPosValor=0046"},
      {"ChancelaCheque", ""},
      {"LeTexto", "NomeTexto=\"CMC7Documento\""},
      {"LeTexto", "NomeTexto=\"CMC7Memoria\""},
      {"ExpulsaDocumento", ""},
  };
  // Each slot command is checked the same way as the family list above.
  for (const auto &c : documento) EXPECT_EQ(codigo(comando(c.first, c.second)), 0) << c.first << " " << c.second;
}

}  // namespace
}  // namespace simecftest
