// The sale receipt: item texts and prices, the doubtful item results, discounts and surcharges, payments and the
// card payments kept for linked documents, the closing message, the cancellations and the consumer.
#include <gmock/gmock.h>

#include "epson_teste.h"
#include "pvfpbase.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace epsontest {
namespace {

// Fixture for the sale tests. Each test opens a receipt through cupom() or opens only the day,
// then reads the vendor calls written to the simulator's journal.
class Venda : public Epson {
 protected:
  // Opens the day on the given model, starts a fiscal receipt and clears the journal. The test's
  // substring and call-count checks then see only what comes after the opening.
  void cupom(const char *modelo) {
    dia_aberto(modelo);
    ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
    sim().limpa_diario();
  }
};

// One item case. The item arguments go to registra_item unchanged, always with tax code "T01".
// chamada is matched as a substring of the journal, so a case may check only the part of the
// vendor call it is about.
struct CasoItem {
  const char *nome;
  const char *modelo;
  // When set, the ECFEPSON_REGITEM_1LINHA argument is given before the day opens.
  bool uma_linha;
  const char *descritivo;
  // Price decimals on the simulated printer, set after the receipt is open and before the item.
  int casas_preco;
  const char *codigo, *descricao, *quantidade, *unidade, *preco;
  const char *chamada;   // the vendor call expected in the journal
};

class Itens : public Venda, public ::testing::WithParamInterface<CasoItem> {};

TEST_P(Itens, TextosDoItem) {
  const CasoItem &c = GetParam();
  // The argument is handled before cupom(), so it is already in place when the day opens.
  if (c.uma_linha) ECFIF_tratou_argumento("ECFEPSON_REGITEM_1LINHA");
  cupom(c.modelo);
  impressora().casas_preco = c.casas_preco;
  if (c.descritivo != nullptr) ECFIF_descritivo(0, c.descritivo);
  EXPECT_EQ(ECFEPSON2_registra_item(c.codigo, c.descricao, c.quantidade, c.unidade, c.preco, "T01"), 0);
  // On failure the whole journal is streamed so the actual call text can be compared.
  EXPECT_THAT(diario(), HasSubstr(c.chamada)) << diario();
}

const std::string kArroz36 = "ARROZ TIPO 1                        ";
// Defined before kItens in this translation unit, so its c_str() pointer is valid when kItens is
// initialised.
const std::string kLonga = "DESCRICAO MUITO LONGA DE UM PRODUTO QUALQUER QUE NAO CABE";
const std::string kTeste48 = "GARANTIA                                        ";

// Worked cases. "123 ARROZ TIPO 1" loses its leading number and is padded to 36. Code "789"
// becomes 14 zero-padded digits, unit "L" becomes "L  " and price "150" becomes "00000150". With
// three price decimals "150" becomes "00001500",3. On one line, " 789 " is trimmed and not padded,
// the long description is cut to its first 35 characters, and the last argument is 1 instead of 2.
// A unit with a digit, or an empty unit, becomes "UN ". The SCU line is 37 wide.
const CasoItem kItens[] = {
    {"descricao_sem_numeros", kPrimeira, false, nullptr, 2, "789", "123 ARROZ TIPO 1", "1500", "L", "150",
     "EPSON_Fiscal_Vender_Item(\"00000000000789\",\"ARROZ TIPO 1                        \",\"1500\",3,\"L  \","
     "\"00000150\",2,\"T01\",2)=0"},
    {"preco_com_tres_casas", kPrimeira, false, nullptr, 3, "789", "ARROZ", "1000", "UN", "150",
     "\"00001500\",3,\"T01\",2)=0"},
    {"uma_linha", kPrimeira, true, nullptr, 2, " 789 ", kLonga.c_str(), "1000", "UN", "150",
     "EPSON_Fiscal_Vender_Item(\"789\",\"DESCRICAO MUITO LONGA DE UM PRODUTO\",\"1000\",3,\"UN \",\"00000150\",2,"
     "\"T01\",1)=0"},
    {"uma_linha_com_descritivo", kPrimeira, true, "GARANTIA", 2, "789", "ARROZ TIPO 1", "1000", "UN", "150",
     "EPSON_Fiscal_Vender_Item(\"00000000000789\",\"ARROZ TIPO 1                        GARANTIA          "
     "                              \",\"1000\",3,\"UN \",\"00000150\",2,\"T01\",2)=0"},
    {"unidade_com_digito", kPrimeira, false, nullptr, 2, "1", "SAL", "1000", "kg1", "150", ",\"UN \",\"00000150\""},
    {"unidade_vazia", kPrimeira, false, nullptr, 2, "1", "SAL", "1000", "", "150", ",\"UN \",\"00000150\""},
    {"acento_dobrado", kPrimeira, false, nullptr, 2, "1", "A\xc7\xda" "CAR", "1000", "UN", "150", "\"ACUCAR      "},
    {"scu_primeira_linha_37", kScu, true, nullptr, 2, "789", "123 ARROZ TIPO 1", "1000", "UN", "150",
     "EPSON_SCU_Fiscal_Vender_ItemEX(\"00000000000789\",\"ARROZ TIPO 1                         \",\"T01\",\"UN \","
     "\"1000\",\"3\",\"00000150\",\"2\",\"T\")=0"},
    {"fbiii_arredonda_pela_opcao", kFbiii, false, nullptr, 2, "789", "ARROZ", "1000", "UN", "150",
     "\"00000150\",2,\"T01\",2,1,0)=0"},
};

// Names each instance by the case's nome field, so a failure shows which case broke.
INSTANTIATE_TEST_SUITE_P(Casos, Itens, ::testing::ValuesIn(kItens),
                         [](const ::testing::TestParamInfo<CasoItem> &i) { return std::string(i.param.nome); });

TEST_F(Venda, DescricaoComDescritivosAteOLimite) {
  cupom(kPrimeira);
  // The description is 100 characters after its "12 " prefix is dropped. Each descriptive line is
  // 48 characters.
  const std::string longa(100, 'D'), a(48, 'A'), b(48, 'B'), c(48, 'C');
  ECFIF_descritivo(0, a.c_str());
  ECFIF_descritivo(1, b.c_str());
  ECFIF_descritivo(2, c.c_str());
  ASSERT_EQ(ECFEPSON2_registra_item("1", ("12 " + longa).c_str(), "1000", "UN", "100", "T01"), 0);
  // 100 characters: a first line of 36 and more filled to a multiple of 48; then each descriptive line on a line
  // of its own until 233 characters.
  const std::string esperada = longa + std::string(32, ' ') + a + b + c.substr(0, 5);
  EXPECT_THAT(diario(), HasSubstr("\"" + esperada + "\""));
  // The count of descriptive lines in the block drops to 0 once they are sent with the item.
  EXPECT_EQ(bloco()[kDescritivas], 0) << "the descriptive lines went with the item";
  sim().limpa_diario();
  ECFIF_descritivo(0, "SEGUNDA LINHA");
  ASSERT_EQ(ECFEPSON2_registra_item("2", "CAFE", "1000", "UN", "100", "T01"), 0);
  // With a short description: "CAFE" plus 32 spaces fills the 36-character first line, and
  // "SEGUNDA LINHA" (13) plus 35 spaces fills one 48-character line.
  EXPECT_THAT(diario(), HasSubstr("\"CAFE" + std::string(32, ' ') + "SEGUNDA LINHA" + std::string(35, ' ') + "\""));
}

TEST_F(Venda, PrecoZeroSemChamada) {
  cupom(kPrimeira);
  // Set before the call so that texto_do_log() holds the result line checked below.
  ECFLOG_modo = 0x10;
  // A zero price returns 2 before any vendor call, including the read of the last item number.
  EXPECT_EQ(ECFEPSON2_registra_item("1", "SAL", "1000", "UN", "0", "T01"), 2);
  EXPECT_EQ(chamadas("EPSON_Fiscal_Vender_Item"), 0);
  EXPECT_EQ(chamadas("EPSON_Obter_Numero_Ultimo_Item"), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("registra_item()=2."));
  // Replaying the refused item gives 2 again and still makes no vendor call.
  EXPECT_EQ(ECFIF_repete(), 2) << "replay code 30 runs the item again";
  EXPECT_EQ(chamadas("EPSON_Fiscal_Vender_Item"), 0);
}

// Decimal settings the driver does not use, with the result expected for each.
struct CasoCasas {
  int casas_quantidade, casas_preco;
  const char *preco;
  int esperado;
};

class Casas : public Venda, public ::testing::WithParamInterface<CasoCasas> {};

TEST_P(Casas, CasasDecimaisQueODriverNaoUsa) {
  const CasoCasas &c = GetParam();
  // Unlike the Itens cases, the decimals are set before the receipt opens.
  impressora().casas_quantidade = c.casas_quantidade;
  impressora().casas_preco = c.casas_preco;
  cupom(kPrimeira);
  EXPECT_EQ(ECFEPSON2_registra_item("1", "SAL", "1000", "UN", c.preco, "T01"), c.esperado);
  // No case reaches the vendor item call.
  EXPECT_EQ(chamadas("EPSON_Fiscal_Vender_Item"), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, Casas,
                         ::testing::Values(CasoCasas{2, 2, "100", 1}, CasoCasas{3, 4, "100", 1},
                                           CasoCasas{3, 2, "123456789", 2}, CasoCasas{3, 3, "12345678", 2}));

// A failure that may have come after the printer took the item: the item number tells.
struct CasoDuvida {
  // When null, the simulated call gets no response instead of an error code.
  const char *erro;    // null: the status read fails (34)
  // Whether the simulated printer still takes the item although the call reports failure.
  bool moveu;
  int esperado;
};

class Duvida : public Venda, public ::testing::WithParamInterface<CasoDuvida> {};

TEST_P(Duvida, ItemQueFalhaDepoisDeRegistrado) {
  const CasoDuvida &c = GetParam();
  cupom(kPrimeira);
  ECFIF_descritivo(0, "GARANTIA");
  ECFLOG_modo = 0x10;
  // Zero-initialised, so only the fields set below take effect.
  EPSONSIM_FALHA f{};
  f.resultado = 1;
  f.executa = c.moveu ? 1 : 0;
  f.sem_resposta = c.erro == nullptr ? 1 : 0;
  if (c.erro != nullptr) std::snprintf(f.erro, sizeof f.erro, "%s", c.erro);
  // Arms this failure for one call to the vendor item function.
  sim().falha("EPSON_Fiscal_Vender_Item", 1, &f);
  EXPECT_EQ(ECFEPSON2_registra_item("1", "SAL", "1000", "UN", "150", "T01"), c.esperado);
  // The printer's item count shows whether the item really went in.
  EXPECT_EQ(impressora().n_itens, c.moveu ? 1 : 0);
  // The descriptive line is still held in the block, whatever the result.
  EXPECT_EQ(bloco()[kDescritivas], 1) << "kept: the item may have failed";
  const bool tratado = texto_do_log().find("RegItLib: tratando como sucesso.") != std::string::npos;
  // The success log line appears exactly when the result is 0.
  EXPECT_EQ(tratado, c.esperado == 0);
}

// When the item moved, errors "0304" and "0001" and a missing response all count as success. When
// it did not, they give 11, 12 and 34. "0101" gives 1 even when the item moved.
INSTANTIATE_TEST_SUITE_P(Casos, Duvida,
                         ::testing::Values(CasoDuvida{"0304", true, 0}, CasoDuvida{"0304", false, 11},
                                           CasoDuvida{"0001", true, 0}, CasoDuvida{"0001", false, 12},
                                           CasoDuvida{nullptr, true, 0}, CasoDuvida{nullptr, false, 34},
                                           CasoDuvida{"0101", true, 1}));

TEST_F(Venda, NumeroDoItemTentadoQuinzeVezesVinteSegundosAParte) {
  cupom(kPrimeira);
  // Fourteen failed reads of the item number, then the fifteenth succeeds.
  falha("EPSON_Obter_Numero_Ultimo_Item", 14, 1, "0101");
  EXPECT_EQ(ECFEPSON2_registra_item("1", "SAL", "1000", "UN", "150", "T01"), 0);
  EXPECT_EQ(chamadas("EPSON_Obter_Numero_Ultimo_Item"), 15);
  // At least 20 seconds are waited after each of the 14 failures, so 280 seconds or more.
  EXPECT_GE(segundos_esperados(), 14 * 20);
  // One notice per failed read, then a final "0".
  std::vector<std::string> esperados(14, "3:Lendo num. itens");
  esperados.push_back("0");
  EXPECT_EQ(avisos(), esperados);
  // With all fifteen reads failing the result is 1. The journal was not cleared, so the single
  // Vender_Item call is the first item's: the second item never reaches the printer.
  falha("EPSON_Obter_Numero_Ultimo_Item", 15, 1, "0101");
  EXPECT_EQ(ECFEPSON2_registra_item("1", "SAL", "1000", "UN", "150", "T01"), 1);
  EXPECT_EQ(chamadas("EPSON_Fiscal_Vender_Item"), 1) << "no item without the number before it";
}

// One discount or surcharge case: the model, item or subtotal, discount or surcharge, and the call
// expected in the journal.
struct CasoAjuste {
  const char *modelo;
  bool item;
  bool desconto;
  const char *chamada;
};

class Ajustes : public Venda, public ::testing::WithParamInterface<CasoAjuste> {};

TEST_P(Ajustes, DescontoEAcrescimoPorModelo) {
  const CasoAjuste &c = GetParam();
  cupom(c.modelo);
  // Two items, at 10.00 and 8.00, so item 1 and the subtotal can take the 0.50 adjustment.
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
  ASSERT_EQ(ECFEPSON2_registra_item("2", "FEIJAO", "1000", "UN", "800", "T01"), 0);
  int r;
  if (c.item) {
    r = c.desconto ? ECFIF_desc_item_pos(1, "50") : ECFIF_acresc_item_pos(1, "50");
  } else {
    r = c.desconto ? ECFIF_desconto_subtot("50") : ECFIF_acresc_subtot("50");
  }
  EXPECT_EQ(r, 0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada)) << diario();
  // The block keeps the value exactly as it was given.
  EXPECT_EQ(texto_do_bloco(kValorOperacao), "50");
}

// On the first model, the argument before the last is 1 for a discount and 0 for a surcharge, and
// the value has 11 digits. The SCU calls instead put "0" or "1" first and use 13 digits.
INSTANTIATE_TEST_SUITE_P(
    Modelos, Ajustes,
    ::testing::Values(
        CasoAjuste{kPrimeira, true, true, "EPSON_Fiscal_Desconto_Acrescimo_Item(\"00000000050\",2,1,0)=0"},
        CasoAjuste{kPrimeira, true, false, "EPSON_Fiscal_Desconto_Acrescimo_Item(\"00000000050\",2,0,0)=0"},
        CasoAjuste{kFbiii, true, true, "EPSON_Fiscal_Desconto_Acrescimo_ItemEX(\"1\",\"00000000050\",2,1,0)=0"},
        CasoAjuste{kScu, true, true, "EPSON_SCU_Desconto_Acrescimo_ItemEX(\"0\",\"1\",\"0000000000050\",\"1\")=0"},
        CasoAjuste{kScu, true, false, "EPSON_SCU_Desconto_Acrescimo_ItemEX(\"1\",\"1\",\"0000000000050\",\"1\")=0"},
        CasoAjuste{kPrimeira, false, true, "EPSON_Fiscal_Desconto_Acrescimo_Subtotal(\"00000000050\",2,1,0)=0"},
        CasoAjuste{kPrimeira, false, false, "EPSON_Fiscal_Desconto_Acrescimo_Subtotal(\"00000000050\",2,0,0)=0"},
        CasoAjuste{kScu, false, true, "EPSON_SCU_Desconto_Acrescimo_SubtotalEX(\"0\",\"1\",\"0000000000050\")=0"}));

TEST_F(Venda, AjustesRecusadosAntesDaImpressora) {
  cupom(kPrimeira);
  // A zero value is refused with 2.
  EXPECT_EQ(ECFIF_desc_item_pos(1, "0"), 2);
  // The string has 15 characters, more than the 11-digit field allows, so it is refused before any
  // vendor call.
  EXPECT_EQ(ECFIF_desconto_subtot("000123456789012"), 2) << "more than 11 digits";
  EXPECT_EQ(chamadas("EPSON_Fiscal_Desconto_Acrescimo_Subtotal"), 0);
  struct {
    const char *modelo;
    int suporta;
  } modelos[] = {{kPrimeira, 0}, {kFbiii, 1}, {kScu, 1}};
  for (const auto &m : modelos) {
    pronto(m.modelo);
    EXPECT_EQ(ECFIF_suporta_desc_item_pos(), m.suporta) << m.modelo;
  }
  EXPECT_EQ(ECFIF_pode_desc_item(), 0);
  EXPECT_EQ(ECFIF_pode_acres_item(), 0);
  // Cancelling a discount and the plain cancel both answer 15.
  EXPECT_EQ(ECFIF_canc_desconto("1"), 15);
  EXPECT_EQ(ECFIF_cancela("1"), 15);
}

TEST_F(Venda, PagamentoZeroENulos) {
  cupom(kPrimeira);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
  ECFLOG_modo = 0x10;
  // With nothing held, a zero payment is logged as 2 but returns 0, without a vendor call.
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "0", nullptr, nullptr), 0);
  EXPECT_THAT(texto_do_log(), HasSubstr("forma_de_pagamento()=2, tratado como OK."));
  EXPECT_EQ(chamadas("EPSON_Fiscal_Pagamento"), 0);
  ASSERT_EQ(ECFIF_desconto_subtot("10"), 0);
  // Once a subtotal discount is held, the same zero payment returns 2.
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "0", nullptr, nullptr), 2) << "a discount is held";
  // Form 21 is refused with 2. Its amount is still recorded among the payment arguments in the
  // block.
  EXPECT_EQ(ECFIF_forma_de_pagamento(21, "100", nullptr, nullptr), 2);
  EXPECT_EQ(texto_do_bloco(kArgsPagamento + 4), "100");
  EXPECT_EQ(chamadas("EPSON_Fiscal_Pagamento"), 0);
}

// Only the port is opened, without the day, so the column width has not been read.
TEST_F(Venda, TextoDoPagamentoSemColunas) {
  sim().modelo(kPrimeira);
  ASSERT_EQ(ECFIF_abre(), 0);
  ASSERT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0);
  // A payment text needs the width, so the payment is refused with 2.
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "100", "TEXTO", nullptr), 2) << "the width is not known yet";
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0) << "without texts the width is not needed";
  // Only the payment without texts reached the printer.
  EXPECT_EQ(chamadas("EPSON_Fiscal_Pagamento"), 1);
}

TEST_F(Venda, PagamentosDeCartaoGuardadosParaVinculado) {
  cupom(kPrimeira);
  // A 21.00 item covers 1.00 in cash plus the card amounts 2 to 22 cents.
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "2100", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "100", nullptr, nullptr), 0);
  EXPECT_EQ(bloco()[kQtdPagamentosCcd], 0) << "cash takes no linked document";
  for (int i = 2; i <= 22; ++i) {
    ASSERT_EQ(ECFIF_forma_de_pagamento(2, std::to_string(i).c_str(), nullptr, nullptr), 0) << i;
  }
  // Twenty-one card payments are made, but the store holds 20.
  EXPECT_EQ(bloco()[kQtdPagamentosCcd], 20);
  EXPECT_EQ(i32(kPagamentosCcd), 2);
  // Slots are 18 bytes apart: the first now holds "3", because "2" was dropped, and the 20th, at
  // 19 * 18, holds "22".
  EXPECT_EQ(texto_do_bloco(kPagamentosCcd + 4), "3") << "the 21st card payment dropped the oldest";
  EXPECT_EQ(texto_do_bloco(kPagamentosCcd + 19 * 18 + 4), "22");
  EXPECT_EQ(bloco()[kQtdPagamentos], 22);
  // 100 cents in cash plus 2 + 3 + ... + 22 = 252 gives 352.
  EXPECT_EQ(u64(kTotalCnf), 100u + (2 + 22) * 21 / 2);
}

TEST_F(Venda, PerguntaQueFalhaGuardaAsFormasDoisEAcima) {
  cupom(kPrimeira);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "2000", "T01"), 0);
  // Makes a form on the simulated printer not take a linked document.
  impressora().formas[1].vincula = 0;
  // Makes the printer's table read refuse. It is set again before each payment.
  impressora().venda.tabela_recusa_apos = 1;
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "500", nullptr, nullptr), 0);
  // When the check fails, form 2 is still kept for a linked document.
  EXPECT_EQ(bloco()[kQtdPagamentosCcd], 1);
  impressora().venda.tabela_recusa_apos = 1;
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr), 0);
  // Form 1 is not kept when the check fails, so the count stays at 1.
  EXPECT_EQ(bloco()[kQtdPagamentosCcd], 1);
}

TEST_F(Venda, PagamentoScu) {
  cupom(kScu);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "400", "VISA", "AUT 1234"), 0);
  // The two texts share one field: "VISA" is padded to 51 characters and the authorisation
  // follows.
  EXPECT_THAT(diario(), HasSubstr("EPSON_SCU_Fiscal_PagamentoEX(\"2\",\"0000000000400\",\"1\",\"VISA" +
                                  std::string(51 - 4, ' ') + "AUT 1234\",\"7\")=0"));
  EXPECT_THAT(diario(), HasSubstr("EPSON_SCU_Obter_Dados(\"14\",\"2\",&)=0"));
  EXPECT_EQ(bloco()[kQtdPagamentosCcd], 1);
  falha("EPSON_SCU_Fiscal_PagamentoEX", 1, 1, "0101");
  // On this model a vendor result of "0101" on a payment counts as done.
  EXPECT_EQ(ECFIF_forma_de_pagamento(1, "600", nullptr, nullptr), 0) << "1 counts as done on these models";
}

// One closing-message case: the model and the message text the journal must hold.
struct CasoMensagem {
  const char *modelo;
  const char *mensagem;
};

class Mensagem : public Venda, public ::testing::WithParamInterface<CasoMensagem> {};

TEST_P(Mensagem, MensagemDeFechamento) {
  const CasoMensagem &c = GetParam();
  cupom(c.modelo);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  ECFIF_publicit(0, "Obrigado {volte}");
  ECFIF_publicit(3, "!OFERTA");
  ECFIF_publicit(7, "ULTIMA");
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(diario(), HasSubstr(std::string("EPSON_Fiscal_Imprimir_MensagemEX(") + c.mensagem));
  EXPECT_EQ(bloco()[kPublicidade + 3 * 53], 0) << "cleared with the receipt";
}

INSTANTIATE_TEST_SUITE_P(
    Familias, Mensagem,
    ::testing::Values(CasoMensagem{kPrimeira, "\"<DT>Obrigado {volte}\r\n<AL><AA>OFERTA\r\n<DT>ULTIMA\")=0"},
                      CasoMensagem{kScu, "\"<DT>Obrigado <AN>volte<DT>\r\n<AL><AA>OFERTA\r\n<DT>ULTIMA\")=0"}));

TEST_F(Venda, FechamentoSemDocumentoEFechamentoDoComprovante) {
  dia_aberto(kPrimeira);
  ECFLOG_modo = 0x10;
  // With no document open, the closing logs 1 and returns 0.
  EXPECT_EQ(ECFIF_fim_venda(), 0) << "no document open: the closing counts as done";
  EXPECT_THAT(texto_do_log(), HasSubstr("fim_venda()=1, tratado como OK."));
  impressora().n_nao_fiscais = 3;
  // A non-fiscal receipt of type 3, which the printer is set to have.
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(3, "500"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr), 0);
  // Inside a non-fiscal receipt, the payment goes to the non-fiscal payment call.
  EXPECT_THAT(diario(), HasSubstr("EPSON_NaoFiscal_Pagamento(\"1\",\"0000000000500\",2,\"\",\"\")=0"));
  EXPECT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_NaoFiscal_Fechar_Comprovante(1)=0"));
}

TEST_F(Venda, Cancelamentos) {
  cupom(kPrimeira);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
  ASSERT_EQ(ECFEPSON2_registra_item("2", "FEIJAO", "1000", "UN", "800", "T01"), 0);
  EXPECT_EQ(ECFIF_canc_it_posic(2), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_Fiscal_Cancelar_Item(\"2\")=0"));
  // The block keeps the position of the cancelled item.
  EXPECT_EQ(i32(kPosicaoItem), 2);
  EXPECT_EQ(ECFIF_canc_cupom(), 0);
  EXPECT_THAT(diario(), HasSubstr("EPSON_Fiscal_Cancelar_Cupom()=0"));
  EXPECT_EQ(impressora().venda.cupons_cancelados, 1);
  // After a receipt cancellation the previous document cannot be cancelled.
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 0) << "the last document is a cancellation";
  falha("EPSON_Fiscal_Cancelar_Cupom", 1, 1, "0101");
  EXPECT_EQ(ECFIF_canc_cupom(), 1);
  sim().limpa_diario();
  // The journal is cleared first, so the count below covers only the replay.
  ECFIF_repete();
  EXPECT_EQ(chamadas("EPSON_Fiscal_Cancelar_Cupom"), 1) << "replayed as the previous-document cancellation";
}

TEST_F(Venda, CancelamentoAnteriorNoScuPeloCoo) {
  // Completes a sale so that the previous document is a receipt.
  cupom(kScu);
  ASSERT_EQ(ECFEPSON2_registra_item("1", "ARROZ", "1000", "UN", "1000", "T01"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 1);
  EXPECT_EQ(ECFIF_canc_anterior(), 0);
  // The SCU model cancels the previous receipt by its 9-digit number.
  EXPECT_THAT(diario(), HasSubstr("EPSON_SCU_Fiscal_Cancelar_Cupom(\"000001235\")=0"));
  EXPECT_EQ(impressora().venda.cupons_cancelados, 1);
}

TEST_F(Venda, PodeCancelarPeloUltimoDocumento) {
  dia_aberto(kPrimeira);
  struct {
    int tipo;
    int esperado;
  } casos[] = {{EPSONSIM_ULTIMO_CUPOM, 1}, {EPSONSIM_ULTIMO_LEITURA, 0}, {EPSONSIM_ULTIMO_CANCELAMENTO, 0},
               {EPSONSIM_ULTIMO_CNF, 1}};
  for (const auto &c : casos) {
    impressora().ultimo_documento = c.tipo;
    EXPECT_EQ(ECFIF_pode_canc_anterior(), c.esperado) << c.tipo;
  }
  falha("EPSON_Obter_Informacao_Ultimo_Documento", 1, 1, "0201");
  // The failing read of the last document makes the answer 2.
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 2) << "a failed read answers its code";
  ECFIF_fim_protocolo();
  // With the protocol ended and the port failing to open, the answer is 1.
  falha("EPSON_Serial_Abrir_PortaEX", 1, 1, nullptr);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 1);
}

// One consumer case: the model and the receipt-opening call it must produce.
struct CasoConsumidor {
  const char *modelo;
  const char *chamada;
};

class Consumidor : public Venda, public ::testing::WithParamInterface<CasoConsumidor> {};

TEST_P(Consumidor, ConsumidorNaAbertura) {
  const CasoConsumidor &c = GetParam();
  dia_aberto(c.modelo);
  // Fields 1 to 3 give the document number, the name and the address.
  ECFIF_identifica_consumidor(1, "123.456.789-00");
  ECFIF_identifica_consumidor(2, "JOSE DA SILVA");
  ECFIF_identifica_consumidor(3, "RUA DAS PALMEIRAS, 1000, APARTAMENTO 1201 - BAIRRO CENTRO");
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_THAT(diario(), HasSubstr(c.chamada)) << diario();
  // The consumer text in the block is cleared once the receipt opens.
  EXPECT_EQ(texto_do_bloco(kConsumidor), "") << "used up by the receipt";
  // The printer stores the name padded to 30 characters.
  EXPECT_STREQ(impressora().consumidor[1], "JOSE DA SILVA                 ");
}

// The SCU model pads the 57-character address to 79 in one field. This string is defined before
// the instance values that use its c_str().
const std::string kEnderecoScu = "EPSON_SCU_Fiscal_Abrir_CupomEX(\"123.456.789-00\",\"JOSE DA SILVA                 \",\"RUA "
                                 "DAS PALMEIRAS, 1000, APARTAMENTO 1201 - BAIRRO CENTRO" + std::string(79 - 57, ' ') +
                                 "\")=0";

INSTANTIATE_TEST_SUITE_P(
    Familias, Consumidor,
    ::testing::Values(CasoConsumidor{kPrimeira, "EPSON_Fiscal_Abrir_Cupom(\"123.456.789-00      \",\"JOSE DA SILVA    "
                                                "             \",\"RUA DAS PALMEIRAS, 1000, APARTAMENTO 120\","
                                                "\"1 - BAIRRO CENTRO\",2)=0"},
                      CasoConsumidor{kScu, kEnderecoScu.c_str()}));

TEST_F(Venda, AberturaComCupomJaAberto) {
  cupom(kPrimeira);
  // Starting a receipt while the printer already shows one open still returns 0.
  EXPECT_EQ(ECFEPSON2_inicia_cf(nullptr, nullptr, nullptr), 0) << "the printer shows a receipt open";
  // The document type in the block is 8 afterwards.
  EXPECT_EQ(bloco()[kDocumento], 8);
}

}  // namespace
}  // namespace epsontest
