// The Bematech serial driver through the application harness on the simulated printer: start-up options, the
// printer's family, model and configuration, the day's check, the payment-form file, and days on an MFD printer in
// the extended protocol and on an older one in the standard protocol: items by every item command, payments,
// closing, non-fiscal operations, linked receipts, reports, X and Z readings and the reduction's figures.
#include <algorithm>
#include <fstream>

#include "bematech_teste.h"
#include "simecf_codec.h"

namespace bematechtest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

void escreve(const char *arquivo, const std::string &texto) { std::ofstream(arquivo, std::ios::binary) << texto; }

TEST_F(Bematech, TakesItsOptionsAndHandsTheOthersToTheBase) {
  const std::vector<int> tomados = app_->passa_argumentos(
      {"ecfbematech_gaveta_fechada", "ECFBEMATECH_GAVETA_FECHADAX", "ECFBMTC_FLAGS=18", "ECFBEMATECH_PROTOCOLO=1",
       "ECFBEMATECH_MAXIMO_DE_ITENS=0", "ECFBEMATECH_MARGEM_CODBAR=40", "ECFBEMATECH_QUALQUER",
       "ECFBEMATECH_CODIGO_ACESSO=abcd1234", "ECF_VELOC=19200", "OUTRO=1"});
  EXPECT_EQ(tomados, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(ECFBMTCAUX_logica_gaveta, 1);
  EXPECT_EQ(ECFBMTC_flags, 18);
  EXPECT_EQ(ECFBMTCAUX_modo_protocolo, 1);
  EXPECT_EQ(ECFBMTCAUX_margem_codbar, 40);
  EXPECT_EQ(ECFIF_veloc_serial, 8);
  EXPECT_EQ(ECFIF_maximo_de_itens(), 999);
  EXPECT_EQ(ECFIF_max_itens_anteriores(), 300);
  // The access code of the printer option is the setting's.
  ASSERT_EQ(sim().controle("codigo_acesso abcd1234"), "ok");
  ECFBMTCAUX_regitem_nlinha = 1;
  ECFBMTC_flags = 0;  // 0x02 would take the printer for an older one, which has no such option
  pronto();
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_THAT(diario(), ::testing::Contains("6260(abcd12342)=0"));
}

struct Identificacao {
  const char *modelo;
  const char *serie;
  int codigo, colunas;
  bool mfd;
  bool impressao_de_teste;
};

class Identifica : public Bematech, public ::testing::WithParamInterface<Identificacao> {};

TEST_P(Identifica, TellsTheFamilyAndTheModel) {
  const Identificacao &i = GetParam();
  impressora({i.modelo, i.mfd, i.serie});
  ASSERT_EQ(ECFIF_versao(), 0);
  EXPECT_EQ(ECFBMTC_modelo_ecf, i.codigo);
  EXPECT_EQ(ECFBMTC_num_col_ecf, i.colunas);
  EXPECT_EQ(BMTCLOCAL_flg_vers & 1, i.mfd ? 1 : 0);
  EXPECT_EQ(ECFIF_tam_retorno, ECFBMTC_TAM_MODELO);
  bool imprimiu = false;
  for (const std::string &l : diario()) imprimiu |= l.rfind("57(", 0) == 0;
  EXPECT_EQ(imprimiu, i.impressao_de_teste);
}

INSTANTIATE_TEST_SUITE_P(Modelos, Identifica,
                         ::testing::Values(Identificacao{"MP-4000 TH FI", "BE0910", 12, 48, true, false},
                                           Identificacao{"MP-7000 TH FI", "BE0910", 7, 48, true, false},
                                           Identificacao{"MP-20 FI II", "4708000000012345", 1, 48, false, false},
                                           Identificacao{"MP-40 FI II", "5708000000012345", 3, 40, false, false},
                                           Identificacao{"MP-40 FI II", "9999000000012345", 3, 40, false, true},
                                           Identificacao{"MP-20 FI II", "9999000000012345", 1, 48, false, true}));

TEST_F(Bematech, RefusesAModelItDoesNotKnow) {
  impressora(kMfd);
  ASSERT_EQ(sim().controle("modelo MP-9999 TH FI"), "ok");
  EXPECT_EQ(ECFIF_versao(), 39);
  EXPECT_EQ(ECFBMTC_modelo_ecf, 0);
}

TEST_F(Bematech, FillsTheConfigurationRecordOnce) {
  impressora(kMfd);
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  const uint8_t *c = ECFIF_cfg;
  EXPECT_EQ(c[0] | c[1] << 8, 0x0102);
  EXPECT_THAT(std::vector<uint8_t>(c + 2, c + 26),
              ElementsAre(0x01, 0x02, 'Q', 48, 5, 1, '-', 3, 0, 0, 1, 0, 0, 4, 1, 30, 20, 1, 0, 0, 10, 6, 0, 0));
  EXPECT_THAT(std::vector<uint8_t>(c + 44, c + 53), ElementsAre(0x00, 0x01, 1, 0, 0, 0, 0x00, 0x12, 0x33));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(c + 53)), "Bematech            ");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(c + 74)), "MP-4000 TH FI       ");
  EXPECT_EQ(ECFBMTC_eh_versao_1_02(), 1);
  EXPECT_EQ(ECFBMTC_eh_versao_1_01(), 0);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_TRUE(diario().empty());
}

TEST_F(Bematech, AnOlderFirmwareOf0101IsVersion101) {
  impressora(kAntiga);
  ASSERT_EQ(sim().controle("firmware 0101"), "ok");
  EXPECT_EQ(ECFBMTC_eh_versao_1_01(), 1);
  EXPECT_EQ(ECFBMTC_eh_versao_1_00(), 0);
}

// The day opened yesterday may still be worked until 01:59; from 02:00 it must be reduced.
TEST_F(Bematech, ChecksTheOpenDayAgainstTheClock) {
  pronto();
  EXPECT_EQ(ECFIF_verifica(), 0) << "no day open";
  struct Caso {
    const char *movimento;
    int hora, minuto;
    int esperado;
  } casos[] = {{"101226", 9, 30, 0}, {"091226", 1, 30, 0}, {"091226", 2, 0, 16}, {"081226", 1, 0, 16},
               {"111226", 9, 0, 20}};
  for (const Caso &c : casos) {
    com_estado([&](simecf::Estado &e) {
      std::strcpy(e.ecf.data_movimento, c.movimento);
      simecf::acerta_relogio(e, 10, 12, 2026, c.hora, c.minuto, 0);
      return 0;
    });
    EXPECT_EQ(ECFIF_verifica(), c.esperado) << c.movimento << " " << c.hora << ":" << c.minuto;
  }
  com_estado([](simecf::Estado &e) { return e.ecf.papel = SIMECF_PAPEL_FIM; });
  EXPECT_EQ(ECFIF_verifica(), 11);
}

// Only the forms the printer lacks are programmed; a key written "001=" is not form 1's.
TEST_F(Bematech, ProgramsTheMissingFormsOfThePaymentFormFile) {
  pronto();
  escreve("BMTCFPAG.CFG",
          "# formas\n[FORMAS DE PAGAMENTO]\n001=ERRADO\n02=Cartao\n03=  Vale Refeicao\n05=CHEQUE # comentario\n");
  ASSERT_EQ(ECFIF_abre(), 0);
  // The COO of the next day first (no file yet), then the printer's forms; a value is cut at 16 characters, comment
  // and all.
  EXPECT_EQ(comandos(),
            (std::vector<std::string>{"35(<06>)", "35(1)", "71(Vale Refeicao   )", "71(CHEQUE # comenta)"}));
  EXPECT_EQ(BMTCLOCAL_d.dia, BMTCLOCAL_DIA_ABERTO);
  char nome[17];
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(4, nome), 0);
  EXPECT_STREQ(nome, "Vale Refeicao   ");
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(20, nome), 19);
  EXPECT_EQ(ECFBMTC_programa_forma_pagamento(" VALE"), 0);
  EXPECT_EQ(diario().back(), "71(.VALE           )=0");
}

// The file's results, and a last line without its line feed still read.
TEST_F(Bematech, ReadsThePaymentFormFileToItsLastLine) {
  pronto();
  struct Caso {
    const char *texto;
    int resultado;
    std::vector<std::string> programadas;
  } casos[] = {
      {"[FORMAS DE PAGAMENTO]\n07=PIX", 0, {"71(PIX             )"}},
      {"[FORMAS DE PAGAMENTO]\n# 07=PIX\n", 4, {}},
      {"[FORMAS]\n07=PIX\n", 3, {}},
  };
  for (const Caso &c : casos) {
    escreve("formas.cfg", c.texto);
    sim().limpa_registros();
    EXPECT_EQ(ECFBMTC_le_arquivo_CFG("formas.cfg"), c.resultado) << c.texto;
    std::vector<std::string> v;
    for (const std::string &l : comandos()) {
      if (l.rfind("71(", 0) == 0) v.push_back(l);
    }
    EXPECT_EQ(v, c.programadas) << c.texto;
  }
  EXPECT_EQ(ECFBMTC_le_arquivo_CFG("inexistente.cfg"), 2);
  EXPECT_EQ(ECFBMTC_le_arquivo_CFG(""), 2);
}

// The item command by model and option, with the long description sent first where the command cuts it.
struct ItemCaso {
  Impressora impressora;
  int32_t flags;
  bool tres_casas;
  std::vector<std::string> esperados;
};

class Itens : public Bematech, public ::testing::WithParamInterface<ItemCaso> {};

TEST_P(Itens, SellsWithTheCommandOfTheModel) {
  const ItemCaso &c = GetParam();
  pronto(c.impressora);
  ECFBMTC_flags = c.flags;
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFIF_descritivo(1, "LINHA EXTRA"), 0);
  sim().limpa_registros();
  const char *descricao = "ARROZ TIPO 1 PACOTE DE CINCO QUILOS";  // 35 characters
  const int r = c.tres_casas ? ECFBMTC_registra_item_3casas("7891234", descricao, "01", "1500", "1299", "10")
                             : ECFBMTC_registra_item_desc("7891234", descricao, "01", "1500", "1299", "10");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(comandos(), c.esperados);
  EXPECT_EQ(BMTCLOCAL_d.item[1].usada, 0) << "the item lines went with the item";
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.n_itens; }), 1);
}

const std::string kDescricao = "ARROZ TIPO 1 PACOTE DE CINCO QUILOS" + std::string(42, ' ') + "LINHA EXTRA" +
                               std::string(37, ' ');

INSTANTIATE_TEST_SUITE_P(
    Comandos, Itens,
    ::testing::Values(
        ItemCaso{kAntiga, 0, false,
                 {"6252(" + kDescricao + ")",
                  "9(0000007891234ARROZ TIPO 1 PACOTE DE CINCO 0100015000000129900000010)"}},
        ItemCaso{kAntiga, 0, true,
                 {"6252(" + kDescricao + ")",
                  "56(0000007891234ARROZ TIPO 1 PACOTE DE CINCO 0100015000000129900000010)"}},
        ItemCaso{kMfd, 0, false,
                 {"6287(0000000789123401UNT00015000001299000000010<00>00000000<00>" + kDescricao + "<00>)"}},
        ItemCaso{{"MP-7000 TH FI", true, "BE0910"}, 0x04, false,
                 {"6273(0000000789123401UN00015000001299000000010<00>00000000<00>" + kDescricao + "<00>)"}},
        ItemCaso{{"MP-7000 TH FI", true, "BE0910"}, 0, false,
                 {"6252(" + kDescricao + ")",
                  "9(00000007891234ARROZ TIPO 1 PACOTE DE CINCO 0100015000000129900000010)"}},
        ItemCaso{{"MP-2000 TH FI", true, "BE0910"}, 0x10, false,
                 {"63(01000012990000150000000000100000000000                     0UN00000007891234<00>" + kDescricao +
                  "<00>)"}}));

TEST_F(Bematech, SendsTheItemsUnitOrTheDefaultOne) {
  pronto({"MP-2000 TH FI", true, "BE0910"});
  ECFBMTC_flags = 0x10;
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  struct Caso {
    const char *unidade;
    const char *enviada;
  } casos[] = {{"K1", "K1"}, {"K-", "UN"}, {"", "UN"}, {nullptr, "UN"}, {"LITRO", "LI"}};
  for (const Caso &c : casos) {
    sim().limpa_registros();
    ASSERT_EQ(ECFBMTC_registra_item_und("1", "SAL", "01", "1000", "200", c.unidade), 0);
    EXPECT_EQ(comandos().front().substr(3 + 60, 2), c.enviada) << (c.unidade != nullptr ? c.unidade : "null");
  }
}

// A sale on the MFD printer in the extended protocol: the payment before the closing is refused with extended
// status 23, the closing is started and the payment sent again; the card payment is kept for a linked receipt.
TEST_F(Bematech, SellsOnAnMfdPrinter) {
  pronto();
  ASSERT_EQ(ECFIF_abre(), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "12345678909"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(2, "JOSE DA SILVA"), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(BMTCLOCAL_d.documento, BMTCLOCAL_DOC_CUPOM);
  EXPECT_EQ(BMTCLOCAL_d.consumidor1[0], 0);
  ASSERT_EQ(ECFBMTC_registra_item("1", "FEIJAO", "01", "2000", "500"), 0);
  ASSERT_EQ(ECFBMTC_registra_item("2", "ARROZ", "02", "1000", "1000"), 0);
  ASSERT_EQ(ECFIF_desc_item_pos(2, "100"), 0);
  ASSERT_EQ(ECFBMTC_cancela_desconto(2), 0);
  ASSERT_EQ(ECFIF_canc_it_posic(1), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFBMTC_pagamento(1, "500", nullptr, nullptr), 0);
  // The printer's forms are loaded first.
  EXPECT_THAT(comandos(),
              ElementsAre("35(1)", "72(0100000000000500)", "35(<11>)", "32(D0000)", "72(0100000000000500)"));
  EXPECT_EQ(diario()[1], "72(0100000000000500)=02,01{23}");
  EXPECT_THAT(log(), HasSubstr("reenviando: pagamento()=0."));
  ASSERT_EQ(ECFBMTC_pagamento(2, "500", "VISA", nullptr), 0);
  EXPECT_EQ(BMTCLOCAL_d.qtd_pagamentos, 1);
  EXPECT_EQ(std::string(BMTCLOCAL_d.pagamentos[0].coo), "001234");
  EXPECT_EQ(std::string(BMTCLOCAL_d.pagamentos[0].valor), "00000000000500");
  EXPECT_EQ(std::string(BMTCLOCAL_d.pagamentos[0].forma), "Cartao          ");
  EXPECT_EQ(uint64_t{BMTCLOCAL_d.pago}, 1000u) << "read from its unaligned place";
  ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO"), 0);
  ASSERT_EQ(ECFIF_publicit(1, "!VOLTE SEMPRE"), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_THAT(comandos(), ElementsAre("35(<11>)", "34(OBRIGADO<0A><0E>VOLTE SEMPRE<0A>)"));
  EXPECT_EQ(BMTCLOCAL_d.documento, BMTCLOCAL_DOC_NENHUM);
  EXPECT_EQ(BMTCLOCAL_d.fechamento[0].usada, 0);

  // The receipt is closed already: the probe finds it so and the closing is not sent.
  sim().limpa_registros();
  EXPECT_EQ(ECFBMTC_fecha_cupom("X", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(comandos(), (std::vector<std::string>{"35(<11>)"}));

  auto t = sim().trava();
  const simecf::Estado &e = sim().estado();
  EXPECT_EQ(e.ecf.coo, 1234);
  EXPECT_EQ(e.ecf.grande_total, 1000);
  EXPECT_EQ(e.ecf.formas[1].total, 500);
  EXPECT_STREQ(e.ecf.consumidor[1], "JOSE DA SILVA");
}

TEST_F(Bematech, KeepsThirtyPaymentsForLinkedReceipts) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFBMTC_registra_item("1", "FEIJAO", "01", "1000", "10000"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  for (int i = 1; i <= 31; ++i) ASSERT_EQ(ECFBMTC_pagamento(2, std::to_string(i).c_str(), nullptr, nullptr), 0) << i;
  EXPECT_EQ(BMTCLOCAL_d.qtd_pagamentos, 30);
  char registro[ECFBMTC_TAM_VINCULAVEL];
  ASSERT_EQ(ECFBMTC_le_vinculavel(0, registro), 0);
  EXPECT_STREQ(registro + 7, "00000000000002") << "the first one was pushed out";
  ASSERT_EQ(ECFBMTC_le_vinculavel(29, registro), 0);
  EXPECT_STREQ(registro + 7, "00000000000031");
  BMTCLOCAL_d.qtd_pagamentos = 3;
  ASSERT_EQ(ECFBMTC_le_vinculavel(5, registro), 0);
  EXPECT_STREQ(registro, "000000");
  EXPECT_STREQ(registro + 7, "00000000000000");
  EXPECT_STREQ(registro + 22, "                ");
  EXPECT_EQ(ECFBMTC_le_vinculavel(30, registro), 2);
}

// The linked receipt for the newest card payment; the printer refusing it, the one before is tried.
TEST_F(Bematech, OpensTheLinkedReceiptOfTheNewestPaymentThePrinterTakes) {
  pronto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFBMTC_registra_item("1", "FEIJAO", "01", "1000", "1000"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  ASSERT_EQ(ECFBMTC_pagamento(2, "400", nullptr, nullptr), 0);
  ASSERT_EQ(ECFBMTC_pagamento(4, "600", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  ASSERT_EQ(BMTCLOCAL_d.qtd_pagamentos, 2);
  recusa("66", 0x00, 0x01, 8);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(comandos().front(), "66(Cartao Debito   00000000000600001234)");
  EXPECT_EQ(comandos().back(), "66(Cartao          00000000000400001234)");
  EXPECT_EQ(BMTCLOCAL_d.qtd_pagamentos, 0);
  EXPECT_EQ(BMTCLOCAL_d.documento, BMTCLOCAL_DOC_VINCULADO);
  ASSERT_EQ(ECFIF_imprime_linha("VIA DO CLIENTE"), 0);
  ASSERT_EQ(ECFIF_imprime_expandido("APROVADO"), 0);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_THAT(comandos(), ElementsAre("67(VIA DO CLIENTE<0A><0E>APROVADO<0A>)", "21()"));
  EXPECT_EQ(BMTCLOCAL_d.documento, BMTCLOCAL_DOC_NENHUM);
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "no payment left";
}

// A management report of the number in "ZRELATG.TMP", its lines, the feed and partial cut of model 12 at its end.
TEST_F(Bematech, PrintsAManagementReportWithItsCut) {
  pronto();
  ASSERT_EQ(ECFIF_pega_configuracao(), 0) << "the feed and the cut come from the configuration";
  sim().limpa_registros();
  escreve("ZRELATG.TMP", "2\n");
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  EXPECT_EQ(BMTCLOCAL_d.documento, BMTCLOCAL_DOC_RELATORIO);
  ASSERT_EQ(ECFIF_imprime_linha("LINHA 1"), 0);
  ASSERT_EQ(ECFIF_imprime_linha(std::string(48, 'X').c_str()), 0);
  ASSERT_EQ(ECFIF_espaceja(3), 0);
  ASSERT_EQ(ECFIF_espaceja(0), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_THAT(comandos(), ElementsAre("83(02)", "67(LINHA 1<0A>" + std::string(48, 'X') +
                                                    "<0A><0A><0A><0A><0A><0A><0A><0A><1B>m<0A>)",
                                      "21()"));
  EXPECT_EQ(BMTCLOCAL_d.documento, BMTCLOCAL_DOC_NENHUM);
  EXPECT_EQ(ECFIF_espaceja(3), 0) << "no document: nothing";
  EXPECT_EQ(BMTCLOCAL_d.linhas[0], 0);
}

// Operation 29 of an MFD printer and every operation of the older ones live in the block until their end, where one
// command prints them; the others are the printer's own non-fiscal receipts.
TEST_F(Bematech, WorksTheNonFiscalOperations) {
  pronto();
  ASSERT_EQ(ECFIF_inicia_cnf(29), 0);
  EXPECT_TRUE(diario().empty());
  EXPECT_EQ(ECFBMTC_registra_em_cnf(29, "0"), 2);
  EXPECT_EQ(uint64_t{BMTCLOCAL_d.valor_operacao}, 0u);
  ASSERT_EQ(ECFBMTC_registra_em_cnf(29, "2500"), 0);
  ASSERT_EQ(ECFBMTC_pagamento(3, "2500", nullptr, nullptr), 0);
  char texto[32];
  ASSERT_EQ(ECFIF_le_info(texto, 51), 0);
  EXPECT_STREQ(texto, "001234") << "the COO it will print with";
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_THAT(comandos(), ElementsAre("35(1)", "35(<06>)", "25(2900000000002500Cheque          )"));
  EXPECT_EQ(BMTCLOCAL_d.documento, BMTCLOCAL_DOC_NENHUM);

  sim().limpa_registros();
  ASSERT_EQ(ECFIF_inicia_cnf(3), 0);
  ASSERT_EQ(ECFBMTC_registra_em_cnf(3, "700"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  ASSERT_EQ(ECFBMTC_pagamento(1, "700", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_THAT(comandos(), ElementsAre("77()", "78(0300000000000700)", "35(<11>)", "79(d00000000000000)",
                                      "72(0100000000000700)", "34()"));
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().ecf.nao_fiscais[2].total, 700);
}

TEST_F(Bematech, PrintsASupplyOnAnOlderPrinter) {
  pronto(kAntiga);
  ASSERT_EQ(ECFIF_inicia_cnf(51), 0);
  ASSERT_EQ(ECFBMTC_registra_em_cnf(51, "10000"), 0);
  ASSERT_EQ(ECFBMTC_pagamento(0, "10000", nullptr, nullptr), 2);
  ASSERT_EQ(ECFIF_fim_cnf(), 0) << "no form recorded: the first one";
  EXPECT_EQ(comandos().back(), "25(SU00000000010000Dinheiro        )");
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().ecf.comprovantes.suprimentos, 10000);
}

// The X reading, the reduction and the MFD printers' work after it, and the reduction's figures read back.
TEST_F(Bematech, ReducesTheDayAndReadsItsFigures) {
  pronto();
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFBMTC_registra_item("1", "FEIJAO", "01", "1000", "1000"), 0);
  ASSERT_EQ(ECFBMTC_registra_item("2", "CORTE", "03", "1000", "500"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  ASSERT_EQ(ECFBMTC_pagamento(1, "1500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  // The post-reduction wait: the first read of variable 17 finds the printer silent five times over.
  simecf::Falha f;
  f.tipo = TipoFalha::silencio;
  f.comando = "35";
  f.quadro = 2;
  f.vezes = 5;
  sim().falha(f);
  sim().limpa_registros();
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  const std::string l = log();
  EXPECT_THAT(l, HasSubstr("RZ:vai esperar bitmap(130m)."));
  EXPECT_THAT(l, HasSubstr("RZ:fim do bitmap."));
  EXPECT_EQ(comandos().front(), "35(<06>)") << "the COO of the next day first";
  EXPECT_EQ(comandos()[1], "5()");
  EXPECT_EQ(BMTCLOCAL_d.dia, BMTCLOCAL_DIA_REDUZIDO);
  EXPECT_EQ(BMTCLOCAL_d.documento, BMTCLOCAL_DOC_NENHUM);

  BIN8 rz[ECFIF_RZ_SLOTS] = {};
  ASSERT_EQ(ECFIF_le_rz(rz, 0), 0);
  auto slot = [&rz](int s) {
    uint64_t v = 0;
    std::memcpy(&v, rz[s], 8);
    return v;
  };
  EXPECT_EQ(slot(ECFIF_RZ_DATA), 10122026u);
  EXPECT_EQ(slot(ECFIF_RZ_COO), 1236u);
  EXPECT_EQ(slot(ECFIF_RZ_CRZ), 11u);
  EXPECT_EQ(slot(ECFIF_RZ_CRO), 1u);
  EXPECT_EQ(slot(ECFIF_RZ_GT), 1500u);
  EXPECT_EQ(slot(ECFIF_RZ_GT_INICIAL), 0u);
  EXPECT_EQ(slot(ECFIF_RZ_COO_INICIAL), 1237u) << "the COO-of-day file: the receipt's 1235 and 2";
  EXPECT_EQ(slot(ECFIF_RZ_TOTAIS_ICMS), 1000u);
  EXPECT_EQ(slot(ECFIF_RZ_ALIQUOTAS_ICMS), 1800u);
  EXPECT_EQ(slot(ECFIF_RZ_ALIQUOTAS_ICMS + 1), 1200u);
  EXPECT_EQ(slot(ECFIF_RZ_TOTAIS_ISSQN), 500u) << "rate 3 is a service rate";
  EXPECT_EQ(slot(ECFIF_RZ_ALIQUOTAS_ISSQN), 500u);
  auto t = sim().trava();
  const SIMECF_REDUCAO &z = sim().estado().memoria_fiscal.back();
  EXPECT_EQ(z.crz, 11);
  EXPECT_EQ(z.grande_total, 1500);
}

// A printer that never answers again after its reduction is waited for 130 minutes, then left; the reduction stands.
TEST_F(Bematech, GivesUpWaitingForTheReductionsWorkAfter130Minutes) {
  pronto();
  simecf::Falha f;
  f.tipo = TipoFalha::silencio;
  f.comando = "35";
  f.quadro = 2;  // the COO of the next day is read first
  f.vezes = 1000000;
  sim().falha(f);
  // Once the reduction is answered and the driver reads the printer's flags, the faked clock runs faster (before,
  // the reduction's own print time must pass at the pace the link watches it).
  const int crz = com_estado([](simecf::Estado &e) { return e.ecf.crz; });
  ao_esperar_ = [this, crz] {
    if (ECFIF_ultimo_comando == 35 && com_estado([](simecf::Estado &e) { return e.ecf.crz; }) != crz) {
      relogio_->avanca(295);
    }
  };
  const long antes = relogio_->passados();
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_GE(relogio_->passados() - antes, 7800);
  EXPECT_LT(relogio_->passados() - antes, 7800 + 2000) << "not a wait started again by every silence";
  EXPECT_THAT(log(), HasSubstr("RZ:timeout."));
  EXPECT_EQ(BMTCLOCAL_d.dia, BMTCLOCAL_DIA_REDUZIDO);
}

// The clock brought towards the host's before the reduction: at most 293 seconds, after waiting them out when the
// printer is ahead.
TEST_F(Bematech, ReducesWithTheClockSet) {
  pronto();
  ECFBMTCAUX_acerta_relogio = 1;
  // The printer's lead over the host, and what the reduction takes off it.
  struct Caso {
    long adiantado, corrigido;
  } casos[] = {{600, 293}, {30, 0}, {-600, -293}};
  for (const Caso &c : casos) {
    ASSERT_EQ(sim().controle("reinicia"), "ok");
    impressora(kMfd);
    ASSERT_EQ(sim().controle("relogio " + std::to_string(c.adiantado)), "ok");
    const long antes = relogio_->passados();
    sim().limpa_registros();
    ASSERT_EQ(ECFIF_reducao_z(), 0);
    std::string enviado;
    for (const std::string &v : comandos()) {
      if (v.rfind("5(", 0) == 0) enviado = v;
    }
    ASSERT_EQ(enviado.size(), 15u) << c.adiantado << ": the date and time without a blank on model 12";
    EXPECT_EQ(enviado.substr(0, 8), "5(101226");
    const long segundos = std::stol(enviado.substr(8, 2)) * 3600 + std::stol(enviado.substr(10, 2)) * 60 +
                          std::stol(enviado.substr(12, 2));
    // The printer's time as read a few (faked) seconds after the start, less the correction.
    const long esperado = 9 * 3600 + 30 * 60 + antes + c.adiantado - c.corrigido;
    EXPECT_GE(segundos, esperado - 2) << c.adiantado;
    EXPECT_LE(segundos, esperado + 15) << c.adiantado;
    if (c.adiantado > 60) {
      EXPECT_GE(relogio_->passados() - antes, 293) << "the lead waited out";
    } else {
      EXPECT_LT(relogio_->passados() - antes, 60);
    }
  }
}

TEST_F(Bematech, ReadsTheClockAndSwitchesSummerTime) {
  pronto();
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  ASSERT_EQ(ECFIF_tam_retorno, 8);
  const uint8_t *r = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  EXPECT_THAT(std::vector<uint8_t>(r, r + 6), ElementsAre(0x10, 0x12, 0x20, 0x26, 0x09, 0x30));
  EXPECT_LT(r[6], 0x10) << "seconds since the case began";
  EXPECT_EQ(r[7], 0);
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.horario_verao; }), 1);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(comandos(), (std::vector<std::string>{"35(<11>)"})) << "already on";
  uint8_t lida[8];
  ASSERT_EQ(ECFIF_le_datalida(lida), 0);
  EXPECT_EQ(lida[4], 0x10);
  EXPECT_EQ(lida[7], 1);
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.horario_verao; }), 0);
}

TEST_F(Bematech, WritesTheCooOfTheNextDay) {
  pronto();
  struct Caso {
    int coo, passos;
    const char *arquivo;
  } casos[] = {{1233, 1, "1234"}, {1233, 2, "1235"}, {999999, 2, "2"}, {999998, 1, "999999"}};
  for (const Caso &c : casos) {
    com_estado([&](simecf::Estado &e) { return e.ecf.coo = c.coo; });
    ASSERT_EQ(ECFBMTCAUX_grava_coo_inicial(c.passos), 0);
    char lido[8];
    ASSERT_EQ(ECFBMTCAUX_le_de_arquivo_coo_inicial(lido), 0);
    EXPECT_STREQ(lido, c.arquivo) << c.coo;
  }
}

}  // namespace
}  // namespace bematechtest
