// The sale receipt: the consumer, items (fields, units, forced modes, doubtful results), adjustments, payments
// (texts, the refusal of the text, zero amounts, the kept payments) and the closings.
#include "e4_teste.h"

namespace e4test {
namespace {

// Offsets in the block of the count of kept payments and of the first kept entry. The reads below
// place entries 28 bytes apart, with the amount 11 bytes into each.
constexpr int kQtdPagamentos = 638;
constexpr int kPagamentos = 639;

// The document is cut to 26 characters, the name to 30 through the filter, and the address to 80.
// A null text empties its field, field 0 empties all three, and an unknown field such as 9 changes
// nothing.
TEST_F(E4, ConsumidorNoBloco) {
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678901234567890123456789"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(2, "JO\xC3O DA SILVA"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(3, std::string(90, 'R').c_str()), 0);
  EXPECT_EQ(texto_do_bloco(1479), "12345678901234567890123456") << "26 characters, unchanged";
  EXPECT_EQ(texto_do_bloco(1506), "JOAO DA SILVA") << "through the character filter";
  EXPECT_EQ(texto_do_bloco(1537), std::string(80, 'R'));
  ASSERT_EQ(ECFIF_identifica_consumidor(2, nullptr), 0);
  EXPECT_EQ(texto_do_bloco(1506), "");
  ASSERT_EQ(ECFIF_identifica_consumidor(9, "X"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(0, nullptr), 0);
  EXPECT_EQ(texto_do_bloco(1479), "");
  EXPECT_EQ(texto_do_bloco(1537), "");
}

// The consumer is sent before the opening, each time it is tried. The refused first pair leaves
// the consumer in the block, so the second attempt sends it again, and only its acceptance clears
// it.
TEST_F(E4, AberturaDoCupom) {
  dia_aberto();
  ECFIF_identifica_consumidor(1, "12345678909");
  falha("E4Cons", 1, 2562);
  falha("E4IniCup", 1, 2642);
  EXPECT_EQ(ECFIF_inicio_venda(), 1) << "18 is answered 1";
  EXPECT_EQ(ECFITAAUX_o_que_repetir, 0u);
  EXPECT_EQ(texto_do_bloco(1479), "12345678909") << "the refused consumer waits for the next document";
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  confere({"E4Cons(\" \",\"12345678909\",\" \")=2562", "E4IniCup(2)=2642", "E4Cons(\" \",\"12345678909\",\" \")=0",
           "E4IniCup(2)=0"});
  EXPECT_EQ(texto_do_bloco(1479), "");
}

// One unit case: the unit passed to the item, the default unit set beforehand, and the two
// characters expected as the last argument of the library call.
struct Item {
  const char *unidade;
  const char *padrao;     // ECFITA_unidade_do_item
  const char *enviada;
};

TEST_F(E4, UnidadeDoItem) {
  // Letters only pass, cut to two and padded with spaces ("k" gives "k ", "LTS" gives "LT"). An
  // invalid unit falls back to a valid default, and failing that to "UN". An empty unit is sent as
  // two blanks here.
  const Item casos[] = {{"KG", "UN", "KG"}, {"k", "UN", "k "},  {"LTS", "UN", "LT"}, {"", "UN", "  "},
                        {"1x", "PC", "PC"}, {"1x", "9", "UN"},  {nullptr, "CX", "CX"}};
  dia_aberto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  for (const Item &c : casos) {
    std::strcpy(ECFITA_unidade_do_item, c.padrao);
    E4SIM_limpa_diario();
    ASSERT_EQ(ECFITA_registra_item("1", "ARROZ", "1000", c.unidade, "100", "01"), 0);
    EXPECT_NE(diario().find(std::string("\"01,00\",\"") + c.enviada + "\")=0"), std::string::npos)
        << (c.unidade != nullptr ? c.unidade : "(null)") << "\n" << diario();
  }
}

// One forced mode and the logged call it must produce.
struct Forcado {
  uint8_t modo;
  const char *chamada;
};

TEST_F(E4, ModoForcadoEscolheAChamada) {
  // Modes 1 to 3 take E4IteCFEsp2, whose last argument is 1 only for mode 1. Mode 0 and any other
  // value, such as 4, take E4IteCFEsp. Each case also shows "0007" losing its zeros, "500"
  // becoming "0,500" and "099" becoming "0,99".
  const Forcado casos[] = {
      {0, "E4IteCFEsp(1,\"7\",\"SAL\",\"0,500\",\"0,99\",\"UN\")=0"},
      {1, "E4IteCFEsp2(1,\"7\",\"SAL\",\"0,500\",\"0,99\",\"UN\",1)=0"},
      {2, "E4IteCFEsp2(1,\"7\",\"SAL\",\"0,500\",\"0,99\",\"UN\",0)=0"},
      {3, "E4IteCFEsp2(1,\"7\",\"SAL\",\"0,500\",\"0,99\",\"UN\",0)=0"},
      {4, "E4IteCFEsp(1,\"7\",\"SAL\",\"0,500\",\"0,99\",\"UN\")=0"},
  };
  dia_aberto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  for (const Forcado &c : casos) {
    ECFITAAUX_forca_multiplicacao = c.modo;
    E4SIM_limpa_diario();
    ASSERT_EQ(ECFITA_registra_item("0007", "SAL", "500", "UN", "099", "1"), 0);
    confere({c.chamada});
  }
}

TEST_F(E4, DescricaoDeCentoESetentaNaoTemLugarParaAsLinhas) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFIF_descritivo(0, "LINHA UM"), 0);
  ASSERT_EQ(ECFIF_descritivo(2, "LINHA TRES"), 0);
  const std::string longa(180, 'D');
  // A 180-character description reaches the library as its first 170 characters, without the two
  // stored lines. The stored lines are still cleared after the item.
  ASSERT_EQ(ECFITA_registra_item("1", longa.c_str(), "1000", "UN", "100", "01"), 0);
  EXPECT_NE(diario().find("\"" + std::string(170, 'D') + "\""), std::string::npos);
  EXPECT_EQ(bloco()[464], 0);
  EXPECT_EQ(bloco()[464 + 2 * 58], 0) << "the slots are emptied all the same";
  ASSERT_EQ(ECFIF_descritivo(0, "MAIS"), 0);
  ASSERT_EQ(ECFIF_descritivo(1, "OUTRA"), 0);
  ASSERT_EQ(ECFITA_registra_item("1", "CAFE", "1000", "UN", "100", "01"), 0);
  // Lines stored after that item belong to the next one and follow its description directly:
  // "CAFE", "MAIS", "OUTRA".
  EXPECT_NE(diario().find("\"CAFEMAISOUTRA\""), std::string::npos) << diario();
}

// One item result case: the E4 result simulated, whether the simulator counts the item anyway, and
// the driver's expected answer.
struct Duvidoso {
  int resultado;     // E4 result of the item call
  bool registrado;   // the printer registered the item all the same
  int esperado;
};

TEST_F(E4, ResultadosDuvidososDoItem) {
  // The results that map to 11, 12, 37 or 71 make the driver read the last item number again. A
  // changed number turns the answer into 0. 2561 and 2562 are answered 1 and 2 without a second
  // read, even when the item was counted.
  const Duvidoso casos[] = {{2666, true, 0},   {2666, false, 11}, {2565, true, 0},  {2670, false, 12},
                            {2605, true, 0},   {2688, false, 37}, {2683, true, 0},  {2684, false, 71},
                            {2561, true, 1},   {2562, false, 2}};
  dia_aberto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  for (const Duvidoso &c : casos) {
    E4SIM_falha("E4IteCFEsp", 1, c.resultado, c.registrado ? 1 : 0);
    E4SIM_limpa_diario();
    const int antes = impressora().n_itens;
    EXPECT_EQ(ECFITA_registra_item("1", "ARROZ", "1000", "UN", "100", "01"), c.esperado) << c.resultado;
    EXPECT_EQ(impressora().n_itens, antes + (c.registrado ? 1 : 0));
    const bool le_de_novo = c.resultado == 2666 || c.resultado == 2565 || c.resultado == 2670 || c.resultado == 2605 ||
                            c.resultado == 2688 || c.resultado == 2683 || c.resultado == 2684;
    EXPECT_EQ(chamadas("E4InfCup"), le_de_novo ? 2 : 1) << c.resultado;
  }
}

// The last item number is read first. When that read fails, its answer (22 here) is returned and
// no item or discount call is made.
TEST_F(E4, SemONumeroDoUltimoItemNaoHaItem) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  falha("E4InfCup", 1, 2560);
  EXPECT_EQ(ECFITA_registra_item("1", "ARROZ", "1000", "UN", "100", "01"), 22);
  EXPECT_EQ(chamadas("E4IteCFEsp"), 0);
  falha("E4InfCup", 1, 2560);
  EXPECT_EQ(ECFIF_desconto_item("10"), 22);
  EXPECT_EQ(chamadas("E4DesIt"), 0);
}

TEST_F(E4, DescontosEAcrescimos) {
  dia_aberto();
  cupom_com_item();
  ASSERT_EQ(ECFITA_registra_item("2", "FEIJAO", "1000", "UN", "1000", "01"), 0);
  E4SIM_limpa_diario();
  EXPECT_EQ(ECFIF_desc_item_pos(1, "0050"), 0);
  EXPECT_EQ(ECFIF_acresc_item_pos(2, "25"), 0);
  EXPECT_EQ(ITALOCAL_acrescimo_desconto(1, 0, "100", "PROMOCAO DO DIA DE HOJE"), 0);
  // Type 4 is outside 0 to 3: the argument error comes back and no call is logged.
  EXPECT_EQ(ITALOCAL_acrescimo_desconto(4, 0, "100", nullptr), 2);
  EXPECT_EQ(ECFIF_acresc_subtot("10"), 0);
  EXPECT_EQ(ECFIF_canc_it_posic(2), 1) << "the items are over";
  // The amounts become library texts ("0050" gives "0,50", "100" gives "01,00"). The given text is
  // cut to 20 characters, and a missing one takes the type's default. Cancelling a third item that
  // does not exist gets 2561, answered 1.
  confere({"E4DesIt(0,12,1,\"0,50\",\"DESCONTO (-)\")=0", "E4AcrIt(0,12,2,\"0,25\",\"ACRESCIMO (+)\")=0",
           "E4DesCup(0,\"01,00\",\"PROMOCAO DO DIA DE H\")=0", "E4AcrCup(0,\"0,10\",\"ACRESCIMO (+)\")=0",
           "E4CanIt(12,2,0,\"CANCELAMENTO (-)\")=2561"});
  EXPECT_EQ(impressora().desconto_subtotal, 100);
}

TEST_F(E4, CancelaItemECupom) {
  dia_aberto();
  cupom_com_item();
  EXPECT_EQ(ECFIF_canc_it_posic(1), 0);
  EXPECT_EQ(impressora().itens[0].cancelado, 1);
  EXPECT_EQ(ECFIF_canc_cupom(), 0);
  EXPECT_EQ(impressora().documento, SIMECF_DOC_NENHUM);
  EXPECT_EQ(ECFIF_canc_anterior(), 1) << "nothing left to cancel";
  // After the receipt is cancelled, a second cancel finds nothing and its 2561 is answered 1.
  confere({"E4CanIt(12,1,0,\"CANCELAMENTO (-)\")=0", "E4CanCup()=0", "E4CanCup()=2561"});
}

TEST_F(E4, TextoDoPagamento) {
  dia_aberto();
  cupom_com_item();
  E4SIM_limpa_diario();
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", "!AB", "CD"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, "SO O SEGUNDO"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", std::string(60, 'X').c_str(), std::string(30, 'Y').c_str()), 0);
  // "!AB" is spaced out to "A B ". The first text fills 56 places and the second fills the rest of
  // the 80, so "CD" is followed by 22 blanks.
  const std::string primeiro = "A B " + std::string(52, ' ') + "CD" + std::string(22, ' ');
  confere({"E4RegPagEsp(60,\"01,00\",\"" + primeiro + "\")=0",
           "E4RegPagEsp(60,\"01,00\",\"SO O SEGUNDO" + std::string(68, ' ') + "\")=0",
           "E4RegPagEsp(60,\"01,00\",\"" + std::string(56, 'X') + std::string(24, 'Y') + "\")=0"});
  // The block keeps the last payment text sent.
  EXPECT_EQ(texto_do_bloco(2258), std::string(56, 'X') + std::string(24, 'Y'));
}

TEST_F(E4, PagamentoZero) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  E4SIM_limpa_diario();
  // A zero amount in an open non-fiscal document returns 0 without any library call.
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "0", nullptr, nullptr), 0);
  EXPECT_EQ(diario(), "") << "no call in a non-fiscal document";
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  cupom_com_item();
  E4SIM_limpa_diario();
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "0", nullptr, nullptr), 2);
  // In a sale the zero amount is still sent, with no text. Its refusal 2562 is answered 2 and
  // leaves the payment's repetition mark, 7 here.
  confere({"E4RegPag(60,\"0,00\")=2562"});
  EXPECT_EQ(ECFITAAUX_o_que_repetir, 7u);
}

TEST_F(E4, PagamentoRecusadoComUmNumDocumentoVinculado) {
  dia_aberto();
  cupom_com_item();
  falha("E4RegPag", 1, 2561);
  // State 20 is forced so the driver's state read after the refused payment finds a document
  // opened by E4IniCP.
  E4SIM_forca_estados(20, 2, 1);
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0) << "taken as done in state 20";
  falha("E4RegPag", 1, 2561);
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 1) << "state 2: a failure";
}

TEST_F(E4, PagamentosGuardados) {
  pronto();
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  ASSERT_EQ(ECFIF_abre(), 0);
  cupom_com_item();
  // 31 amounts, "1" to "31", alternate between registers 60 and 61.
  for (int i = 0; i < 31; ++i) {
    char valor[8];
    std::snprintf(valor, sizeof valor, "%d", i + 1);
    ITALOCAL_armazena_fpagto_valor(60 + i % 2, valor);
  }
  // The list holds 30 entries: the 31st pushes the oldest out, so entry 0 is now "2" and entry 29
  // is "31".
  EXPECT_EQ(bloco()[kQtdPagamentos], 30);
  EXPECT_EQ(texto_do_bloco(kPagamentos + 11), "2") << "the first one dropped";
  EXPECT_EQ(texto_do_bloco(kPagamentos + 29 * 28 + 11), "31");
  ITALOCAL_armazena_fpagto_valor(60, "");
  EXPECT_EQ(bloco()[kQtdPagamentos], 30) << "an empty amount is not kept";

  // Only registers from 61 up are kept. The cancel and the new opening empty the list, so form 1
  // (register 60) is not kept and form 2 (register 61) is.
  ECFITA_indice_fpag_vinc = 61;
  ASSERT_EQ(ECFIF_canc_cupom(), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 0);
  ASSERT_EQ(ECFITA_registra_item("1", "ARROZ", "1000", "UN", "1000", "01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "500", nullptr, nullptr), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 1) << "index 60 is below the lowest kept";
}

// One closing case: the E4 result, how many times E4FimCup returns it, and whether the simulator
// closes anyway. Then the driver's answer, the expected number of E4FimCup calls, and the seconds
// waited.
struct Fechamento {
  int resultado;
  int vezes;
  int executa;              // the closing is made all the same
  int esperado;
  int chamadas;             // E4FimCup
  int segundos;             // waited: a wait of 2 seconds ends when more than 2 have passed
};

TEST_F(E4, FechamentosQueFalham) {
  // 2859 and 2860 are retried after waits of 3 seconds each. Four failures give 4 calls and the
  // answer 39, while two failures close on the third call. For the other results the state
  // decides: a closed receipt makes 2670, 2561 and 2683 a success. 2605 without closing stays 37,
  // and 2562 stays 2 even when closed.
  const Fechamento casos[] = {
      {2859, 4, 0, 39, 4, 9}, {2859, 2, 0, 0, 3, 6}, {2860, 1, 0, 0, 2, 3}, {2670, 1, 0, 12, 1, 0},
      {2670, 1, 1, 0, 1, 0},  {2561, 1, 1, 0, 1, 0}, {2605, 1, 0, 37, 1, 0}, {2683, 1, 1, 0, 1, 0},
      {2562, 1, 1, 2, 1, 0},
  };
  for (const Fechamento &c : casos) {
    SCOPED_TRACE(c.resultado);
    // Each case starts from a fresh simulator, an unconfigured port and zeroed local data, so no
    // earlier case leaves a document, a count or a wait behind.
    E4SIM_reinicia();
    ECFITAAUX_porta_configurada = 0;
    std::memset(&ITALOCAL_d, 0, sizeof ITALOCAL_d);
    dia_aberto();
    cupom_com_item();
    ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
    limpa();
    E4SIM_falha("E4FimCup", c.vezes, c.resultado, c.executa);
    EXPECT_EQ(ECFIF_fim_venda(), c.esperado);
    EXPECT_EQ(chamadas("E4FimCup"), c.chamadas);
    EXPECT_EQ(segundos_esperados(), c.segundos);
    // Any failed closing leaves the closing's repetition mark, 4 here. A success leaves none.
    EXPECT_EQ(ECFITAAUX_o_que_repetir, c.esperado != 0 ? 4u : 0u);
  }
}

TEST_F(E4, FechaComMensagensOuPeloE4FimCP) {
  dia_aberto();
  cupom_com_item();
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_publicit(0, "VOLTE SEMPRE"), 0);
  ASSERT_EQ(ECFIF_publicit(5, "!OFERTA"), 0);
  E4SIM_limpa_diario();
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  // Outside a document opened by E4IniCP, each stored message is printed alone as a 56-column line
  // ("!OFERTA" spaced out), and then E4FimCup closes.
  confere({"E4Print(\"VOLTE SEMPRE" + std::string(44, ' ') + "\")=0",
           "E4Print(\"O F E R T A " + std::string(44, ' ') + "\")=0", "E4FimCup()=0"});
  char linha[64];
  // The line is always filled to 56 columns. Spaced out, only 28 of the 30 Z's fit.
  EXPECT_EQ(ITALOCAL_monta_uma_linha(linha, ("!" + std::string(30, 'Z')).c_str()), 56);
  EXPECT_EQ(std::string(linha, 4), "Z Z ") << "28 characters spaced out fill the line";
  EXPECT_EQ(ITALOCAL_monta_uma_linha(linha, "CURTA"), 56);
  // A null output or text writes nothing and gives 0.
  EXPECT_EQ(ITALOCAL_monta_uma_linha(nullptr, "X"), 0);
  EXPECT_EQ(ITALOCAL_monta_uma_linha(linha, nullptr), 0);

  // In a document opened by E4IniCP (state 20 or 21) the first four lines go with E4FimCP, none printed.
  E4SIM_forca_estados(21, 2, 1);
  falha("E4FimCP", 1, 2562);
  EXPECT_EQ(ECFITA_fecha_cupom("UM", nullptr, "TRES", nullptr, "CINCO", nullptr, nullptr, nullptr), 2);
  // Null lines are skipped, so "TRES" follows "UM" directly. "CINCO" is the fifth line and is left
  // out. The refusal 2562 is not among the results the state can turn into a success.
  confere({"E4FimCP(1,\"UM" + std::string(54, ' ') + "TRES" + std::string(52, ' ') + "\")=2562"});
  EXPECT_EQ(chamadas("E4Print"), 0);
}

}  // namespace
}  // namespace e4test
