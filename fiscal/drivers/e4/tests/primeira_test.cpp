// The driver built for the first generation of the E4 library: the fixed answers, the mapping with its reset, the
// queue drain, the options, the replay's waits, a working day (receipt with items retried after a reset, total,
// payments with their lines, the linked document, a non-fiscal document, a report, the readings), the cheque
// and authentication between E4IniDoc and E4FimDoc, the configuration and version records, the tax records, the
// information codes and a restart from the saved block.
#include <algorithm>

#include "e4_teste.h"
#include "textos.h"

namespace e4test {

namespace {

// Byte offsets into the saved block. The byte at 495 counts the kept payments, and their records
// start at 496. The records are 24 bytes apart, so slot 29 starts at 496 + 29 * 24. Each record
// holds a 4-byte index, the COO text at +4 and the amount text at +11.
constexpr int kQtdPagamentos = 495;
constexpr int kPagamentos = 496;
// The flag at 1501 is 1 while a non-fiscal document is open and 0 after ECFIF_fim_cnf. The byte at
// 1502 is 2 once the day is opened and back to 0 after the reduction. It is the last byte of the
// 1503-byte block.
constexpr int kCnfAberto = 1501;
constexpr int kEstadoDia = 1502;

// Folds the result into the string, so a failure such as code 202 reads as "r=15" and one
// comparison checks either outcome. The 256-byte buffer is zeroed, so an empty answer gives "".
std::string info(int codigo, int modo = 0) {
  char texto[256] = {};
  const int r = ECFIF_le_info_modo(texto, codigo, modo);
  return r == 0 ? std::string(texto) : "r=" + std::to_string(r);
}

class E4Primeira : public E4 {
 protected:
  // The printer's version read (43 columns), the journal and the resets cleared.
  void pronta() {
    // The firmware version is cleared before ECFIF_versao, so the value the tests later see comes
    // from this read.
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(ECFIF_versao(), 0);
    limpa();
    // Reset counters start from zero so each test counts only its own resets, as DrenaAFila does
    // with resets[2].
    std::memset(impressora().resets, 0, sizeof impressora().resets);
  }
  // Because ASSERT_EQ sits in a void helper, a failure leaves only this helper. The caller keeps
  // running unless it checks for fatal failures.
  void dia() {
    pronta();
    ASSERT_EQ(ECFIF_abre(), 0);
    // The journal is emptied after the opening so the checks that follow see only the test's own
    // calls.
    limpa();
  }
};

// Entry points that answer a constant. None of them may reach the printer, which is checked at the
// end through the empty journal.
TEST_F(E4Primeira, RespostasFixas) {
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF 1.8.2");
  EXPECT_EQ(ECFIF_aponta_nvmem()->tamanho, 1503);
  EXPECT_EQ(ECFIF_maxtam_resposta, 512);
  ECFIF_ATOCOTEPE contexto = {};
  // Every call in the initialiser runs, in order, before any check. A failing row is reported by
  // its index i.
  const struct {
    int resultado;
    int esperado;
  } casos[] = {
      {ECFIF_atocotepe_inicia(&contexto, 0), 15}, {ECFIF_id_aplicacao("PDV"), 15},
      {ECFIF_inicio_nao_icms(), 15},              {ECFIF_le_rz(nullptr, 0), 15},
      {ECFITA_leitura_x_pela_serial(), 15},       {ECFIF_mf_aborta_leitura(), 15},
      {ECFIF_acresc_item_pos(1, "10"), 15},       {ECFIF_cancela("X"), 15},
      {ECFIF_copia_de_cnf_vinculado(), 15},       {ECFCHQ_cancela_cheque(), 61},
      {ECFCHQ_usa_verso_cheque("a", "b"), 61},    {ECFIF_le_cmc7(nullptr, 0), 69},
      {ECFIF_maximo_de_itens(), 999},             {ECFIF_pode_acres_item(), 1},
      {ECFIF_pode_ler_dados_antes_da_rz(), 1},    {ECFIF_pode_ler_rz(), 0},
      {ECFIF_tem_relger(), 0},                    {ECFIF_suporta_id_consumidor(), 0},
      {ECFIF_envelope_suportado(), 0},            {ECFIF_identifica_consumidor(1, "123"), 0},
  };
  for (size_t i = 0; i < sizeof casos / sizeof casos[0]; ++i) EXPECT_EQ(casos[i].resultado, casos[i].esperado) << i;
  EXPECT_EQ(ECFIF_descritivo(1, "ANTES DA VERSAO"), 0);
  // Byte 360 + 45 stays 0: ECFIF_descritivo answers 0 but stores nothing until ECFIF_versao has
  // given the printer's columns.
  EXPECT_EQ(bloco()[360 + 45], 0) << "nothing stored before the printer's columns are known";
  int saida = 7;
  // The 12-digit date pair is refused with 15, and the output count passed in as 7 comes back as
  // 0.
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("x", &saida, "010112020112", 0), 15);
  EXPECT_EQ(saida, 0) << "the output count is cleared";
  ECFIF_fim_protocolo();
  EXPECT_EQ(diario(), "") << "none of them reaches the printer";
}

struct Mapeamento {
  int e4;
  int codigo;
  int ultima_falha;
  const char *linha_erro;   // logged with bit 0: the library's 16-bit code and the driver code
};

TEST_F(E4Primeira, MapeiaEReiniciaABiblioteca) {
  // -28 & 0xFFFF is 65508, so -28 maps and logs exactly like 65508. Codes 2561 and 3000 both
  // return 1177 while ECFITA_ultima_falha keeps 177, which is 1000 less.
  const Mapeamento casos[] = {{2898, 11, 11, "err=2898:11"},     {65508, 16, 16, "err=65508:16"},
                              {-28, 16, 16, "err=65508:16"},     {2859, 37, 37, "err=2859:37"},
                              {2582, 1, 1, "err=2582:1"},        {2561, 1177, 177, "err=2561:1177"},
                              {3000, 1177, 177, "err=3000:1177"}};
  // With log bit 0 set, each mapped failure writes the call line and the error line checked below.
  ECFLOG_modo = 1;
  for (const Mapeamento &c : casos) {
    E4SIM_limpa_diario();
    // The log length is taken before the call, so only the two lines this case adds are compared.
    const size_t antes = linhas_do_log().size();
    EXPECT_EQ(ECFITAAUX_trata_retorno_aux(c.e4, "E4Teste"), c.codigo) << c.e4;
    EXPECT_EQ(ECFITA_ultima_falha, c.ultima_falha) << c.e4;
    // Every non-zero code in the table is followed by exactly one E4Reset(2).
    confere({"E4Reset(2)=0"});
    const std::vector<std::string> l = linhas_do_log();
    // The call line shows the low 16 bits, e.g. "65508" for -28.
    const std::string vendor = std::to_string(c.e4 & 0xFFFF);
    EXPECT_EQ(std::vector<std::string>(l.begin() + static_cast<long>(antes), l.end()),
              (std::vector<std::string>{"E4Teste()=" + vendor + ".", c.linha_erro}))
        << c.e4;
  }
  ECFLOG_modo = 0;
  // With the log off, a zero result maps to 0 and issues no reset.
  EXPECT_EQ(ECFITAAUX_trata_retorno_aux(0, "E4Teste"), 0);
  EXPECT_EQ(chamadas("E4Reset"), 0) << "no reset after a success";
}

TEST_F(E4Primeira, DrenaAFila) {
  // Five busy answers and then a free one give six queries, and no wait is needed between them.
  impressora().fila_ocupada = 5;
  ECFITAAUX_verifica_fila();
  EXPECT_EQ(chamadas("E4Fila"), 6);
  EXPECT_EQ(segundos_esperados(), 0) << "a busy queue is asked again at once";
  limpa();
  // A queue stuck for 40 answers is asked only 30 times. Each query is followed by an E4Reset(2)
  // and a wait, giving at least 30 seconds in all.
  impressora().fila_travada = 40;
  ECFITAAUX_verifica_fila();
  EXPECT_EQ(chamadas("E4Fila"), 30);
  EXPECT_EQ(impressora().resets[2], 30);
  EXPECT_GE(segundos_esperados(), 30);
}

TEST_F(E4Primeira, Opcoes) {
  const struct {
    const char *argumento;
    // Points at the global each option should set to 1. The lower-case second row shows that
    // matching ignores case.
    int32_t *variavel;
  } casos[] = {{"ECFITAUTEC_CLICHE_COM", &ECFITAAUX_cliche},
               {"ecfitautec_mindescr", &ECFITAAUX_mindescr},
               {"ECFITAUTEC_REGESPEC_COM", &ECFITAAUX_registra},
               {"ECFITAUTEC_GAVETA_FECHADA", &ECFITAAUX_logica_gaveta}};
  for (const auto &c : casos) {
    EXPECT_EQ(ECFIF_tratou_argumento(c.argumento), 1) << c.argumento;
    EXPECT_EQ(*c.variavel, 1) << c.argumento;
  }
  // Any argument with the right prefix is taken (returns 1), even when it names no known option.
  EXPECT_EQ(ECFIF_tratou_argumento("ECFITAUTEC_NADA"), 1);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFITAUTEC_MINDESCRX"), 1) << "whole words only";
  // The third-generation prefix is not taken.
  EXPECT_EQ(ECFIF_tratou_argumento("ECFITAUTEC3_CLICHE_COM"), 0);
  const struct {
    const char *argumento;
    // Forced modes: 3 gives 2, 1 gives 0, 7 gives 2 and 2 gives 1. Each row changes the mode from
    // the previous one, so every assignment is really seen.
    int modo;
  } modos[] = {{"ECFITAUTEC_MULTIPLIC=3", 2}, {"ECFITAUTEC_MULTIPLIC=1", 0}, {"ECFITAUTEC_MULTIPLIC=7", 2},
               {"ECFITAUTEC_MULTIPLIC=2", 1}};
  for (const auto &m : modos) {
    ASSERT_EQ(ECFIF_tratou_argumento(m.argumento), 1);
    EXPECT_EQ(ECFIF_modo_multiplicacao(), m.modo) << m.argumento;
  }
  // A forced multiplication mode asks the printer nothing.
  EXPECT_EQ(diario(), "");
}

TEST_F(E4Primeira, RepeteEsperaPapelETampa) {
  int esperas = 0;
  // Each wait moves the simulated clock. The paper comes back at the second wait and the cover
  // closes at the fourth, so ECFIF_repete must keep waiting through both conditions before it
  // returns 0.
  app_->ao_esperar([&] {
    relogio_->avanca();
    ++esperas;
    if (esperas == 2) impressora().papel = SIMECF_PAPEL_OK;
    if (esperas == 4) impressora().tampa_aberta = 0;
  });
  impressora().papel = SIMECF_PAPEL_FIM;
  impressora().tampa_aberta = 1;
  // ECFITAAUX_o_que_repetir is set to 0 before the replay runs.
  ECFITAAUX_o_que_repetir = 0;
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_GE(esperas, 4);
  const std::vector<std::string> v = avisos();
  // Both warnings must have been raised, one while the paper was out and one while the cover was
  // open.
  EXPECT_NE(std::find(v.begin(), v.end(), "3:TROCAR PAPEL"), v.end());
  EXPECT_NE(std::find(v.begin(), v.end(), "3:FECHAR TAMPA"), v.end());
}

// ---- A working day -------------------------------------------------------------------------------------

TEST_F(E4Primeira, UmDiaDeTrabalho) {
  // The configuration read fills ECFIF_cfg. The version 0x0123 is split into cfg[2] = 0x01 (high
  // byte) and cfg[3] = 0x23 (low byte), and cfg[5] holds the 43 columns.
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFITA_modelo_ecf, 2u);
  EXPECT_EQ(ECFITA_colunas_ecf, 43u);
  EXPECT_EQ(ECFIF_versao_firmware, 0x0123);
  EXPECT_EQ(ECFIF_cfg[2], 0x01);
  EXPECT_EQ(ECFIF_cfg[3], 0x23);
  EXPECT_EQ(ECFIF_cfg[4], 0x83);
  EXPECT_EQ(ECFIF_cfg[5], 43);
  EXPECT_EQ(ECFIF_cfg[10], 0x0B);
  EXPECT_EQ(ECFIF_cfg[20], 1);
  EXPECT_EQ(ECFIF_cfg[21], 0x30);
  // The text at cfg + 74 is padded with blanks to 20 characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ECFIF_cfg + 74)), "ECF-IF/3EII         ");
  EXPECT_EQ(ECFITA_indice_fpag_vinc, 0u);
  EXPECT_EQ(impressora().resets[1], 1) << "reset after the version";

  ASSERT_EQ(ECFIF_abre(), 0);
  // Opening the day sets the day state to 2.
  EXPECT_EQ(bloco()[kEstadoDia], 2);
  limpa();

  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFIF_descritivo(0, "GARANTIA"), 0);
  // The description slot is marked while a description waits for its item.
  EXPECT_EQ(bloco()[360], 1);
  // The code "000123" is sent as "123" and the description is joined straight after the item's
  // name. Quantity "1500" (thousandths) becomes "001,500" and price "000150" becomes "1,50".
  ASSERT_EQ(ECFITA_registra_item("000123", "ARROZ", "1500", "KG", "000150", "T01"), 0);
  EXPECT_EQ(bloco()[360], 0) << "the description line went with the item";
  // An item the library refuses is tried once more after a reset.
  falha("E4IteCF", 1, 2610);
  // The one refusal with 2610 costs resets 2 and 3 and a second E4IteCF with the same fields.
  ASSERT_EQ(ECFITA_registra_item("7", "SAL", "1000", "UN", "200", "02"), 0);
  // A discount of "10" goes out as ",10" and a surcharge of "5" as ",05". The total is preceded by
  // an E4Status.
  ASSERT_EQ(ECFITA_desc_item("10"), 0);
  ASSERT_EQ(ECFIF_acresc_subtot("5"), 0);
  ASSERT_EQ(ECFIF_imprime_total(nullptr), 0);
  confere({"E4IniCup(2)=0", "E4IteCF(1,\"123\",\"ARROZGARANTIA\",\"001,500\",\"1,50\")=0",
           "E4IteCF(2,\"7\",\"SAL\",\"001,000\",\"2,00\")=2610", "E4Reset(2)=0", "E4Reset(3)=0",
           "E4IteCF(2,\"7\",\"SAL\",\"001,000\",\"2,00\")=0", "E4DesIt(0,12,0,\",10\",\"DESCONTO (-)\")=0",
           "E4AcrCup(0,\",05\",\"ACRESCIMO (+)\")=0", "E4Status(&)=0", "E4TotCup()=0"});

  // Payment code 2 goes to register 61 and code 1 to register 60, with amounts "100" and "400"
  // sent as "1,00" and "4,00".
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "100", "AUT 1234", nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "400", nullptr, nullptr), 0);
  // Both payments are kept for the linked documents. The first record holds index 61, the
  // receipt's COO in six digits and the amount as given.
  EXPECT_EQ(bloco()[kQtdPagamentos], 2);
  uint32_t indice = 0;
  std::memcpy(&indice, bloco() + kPagamentos, 4);
  EXPECT_EQ(indice, 61u);
  char coo[8];
  std::snprintf(coo, sizeof coo, "%06d", static_cast<int>(impressora().coo));
  EXPECT_EQ(texto_do_bloco(kPagamentos + 4), coo) << "the receipt's COO";
  EXPECT_EQ(texto_do_bloco(kPagamentos + 11), "100") << "the amount as the application gave it";
  ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO"), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(bloco()[0], 0);
  // The authorisation text is padded to 34 characters, while the advertising line is padded to the
  // 43 columns.
  confere({"E4RegPag(61,\"1,00\")=0", "E4Print(\"AUT 1234" + std::string(26, ' ') + "\")=0", "E4RegPag(60,\"4,00\")=0",
           "E4Troco()=0", "E4Print(\"OBRIGADO" + std::string(35, ' ') + "\")=0", "E4FimCup()=0"});

  // The linked document of the card's payment.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  // A kept payment opens document 18, and its plain line is padded to 43 columns.
  ASSERT_EQ(ECFIF_imprime_linha("VIA DO CLIENTE"), 0);
  ASSERT_EQ(ECFIF_imprime_expandido("DEBITO"), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  // The literal is split after "\x05" because a hex escape would otherwise swallow the 'D' of
  // "DEBITO". The expanded line is the control byte plus 21 padded characters.
  confere({"E4IniCup(18)=0", "E4Print(\"VIA DO CLIENTE" + std::string(29, ' ') + "\")=0",
           "E4Print(\"\x05" "DEBITO" + std::string(15, ' ') + "\")=0", "E4FimCup()=0"});
  // The cash payment is kept too (every payment code from 0): the printer refuses its document, and one not tied
  // to a payment is opened instead.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  // Document 18 refused with 2582 is followed by a reset and by document 17, which is tied to no
  // payment.
  confere({"E4IniCup(18)=2582", "E4Reset(2)=0", "E4IniCup(17)=0", "E4FimCup()=0"});
  // With both kept payments used up, a third linked document answers 1.
  EXPECT_EQ(ECFIF_cnf_vinculado(), 1) << "no kept payment left";
  EXPECT_EQ(diario(), "");

  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  // The open non-fiscal document is recorded in the block until ECFIF_fim_cnf clears it.
  EXPECT_EQ(bloco()[kCnfAberto], 1);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "2000"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "2000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(bloco()[kCnfAberto], 0);
  // Entry 1 with "2000" becomes operation 40: it first reads register 40, then sends "Sangria"
  // with "20,00".
  confere({"E4IniCup(19)=0", "E4VerRP(40,&,&)=0", "E4OpeCNF(40,\"-\",\"Sangria\",\"20,00\")=0",
           "E4RegPag(60,\"20,00\")=0", "E4Troco()=0", "E4FimCup()=0"});

  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("SALDO"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  // Only the beginning of the report line is compared, up to "SALDO", and not its padding. The X
  // reading and the Z reduction each open their own document, 4 and 5.
  confere({"E4Status(&)=0", "E4IniCup(4)=0", "E4Print(\"SALDO", "E4FimCup()=0", "E4IniCup(4)=0", "E4FimCup()=0",
           "E4IniCup(5)=0", "E4FimCup()=0"});
  EXPECT_EQ(impressora().z_feita, 1);
  // The reduction returns the day state to 0.
  EXPECT_EQ(bloco()[kEstadoDia], 0);
}

TEST_F(E4Primeira, CamposDoItemEDocumentoRecusado) {
  dia();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  limpa();
  // A quantity of 1000 units or more does not fit the field: refused before any call.
  EXPECT_EQ(ECFITA_registra_item("1", "X", "1000000", "UN", "100", "01"), 2);
  // "1000000" thousandths is 1000 units, one more than the field's 999,999, so the item is refused
  // with 2 and no call is made.
  EXPECT_EQ(chamadas("E4IteCF"), 0);
  // With ECFITAAUX_registra set, items go through E4IteCFEsp with a unit. "K1" and a null unit
  // become "UN", and an empty price with an empty unit becomes ",00" and two blanks.
  ECFITAAUX_registra = 1;
  const struct {
    const char *unidade;
    const char *preco;
    const char *enviada;
  } unidades[] = {{"KG", "000150", "\"1,50\",\"KG\""}, {"K1", "100", "\"1,00\",\"UN\""},
                  {nullptr, "100", "\"1,00\",\"UN\""}, {"", "", "\",00\",\"  \""}};
  for (const auto &u : unidades) {
    ASSERT_EQ(ECFITA_registra_item("1", "X", "1", u.unidade, u.preco, "T01"), 0);
    // Quantity "1" (thousandths) is sent as "000,001".
    confere({std::string("E4IteCFEsp(1,\"1\",\"X\",\"000,001\",") + u.enviada + ")="});
  }
  ECFITAAUX_registra = 0;
  // With ECFITAAUX_mindescr set, a description of 70 characters is cut to 12.
  ECFITAAUX_mindescr = 1;
  ASSERT_EQ(ECFITA_registra_item("1", std::string(70, 'D').c_str(), "1000", "UN", "100", "01"), 0);
  confere({"E4IteCF(1,\"1\",\"" + std::string(12, 'D') + "\",\"001,000\",\"1,00\")=0"});
  ECFITAAUX_mindescr = 0;
  ASSERT_EQ(ECFIF_descritivo(0, std::string(20, 'L').c_str()), 0);
  ASSERT_EQ(ECFITA_registra_item("1", std::string(70, 'D').c_str(), "1000", "UN", "100", "01"), 0);
  // The 20-character pending description adds only 9 characters to the 70, for 79 in all.
  confere({"E4IteCF(1,\"1\",\"" + std::string(70, 'D') + std::string(9, 'L') + "\",\"001,000\",\"1,00\")=0"});
  // The total refused once is tried again after a reset.
  ASSERT_EQ(ECFITA_registra_item("1", "X", "1000", "UN", "100", "01"), 0);
  limpa();
  // A total refused once with 2610 is sent again after resets 2 and 3.
  falha("E4TotCup", 1, 2610);
  EXPECT_EQ(ECFIF_imprime_total(nullptr), 0);
  confere({"E4TotCup()=2610", "E4Reset(2)=0", "E4Reset(3)=0", "E4TotCup()=0"});
  // The receipt is cancelled so the non-fiscal document below can start.
  ASSERT_EQ(ECFIF_canc_cupom(), 0);
  limpa();

  // A non-fiscal document refused at its closing with 2 is cancelled, and the caller learns it.
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(2, "500"), 0);
  // The change step answers 2562: ECFIF_fim_cnf returns 2, issues one E4CanCup and clears the open
  // flag.
  falha("E4Troco", 1, 2562);
  EXPECT_EQ(ECFIF_fim_cnf(), 2);
  EXPECT_EQ(chamadas("E4CanCup"), 1);
  EXPECT_EQ(bloco()[kCnfAberto], 0);
}

TEST(E4PrimeiraTextos, CamposDaPrimeiraGeracao) {
  const struct {
    const char *digitos;
    const char *campo;   // null: refused
  } quantidades[] = {{"1000", "001,000"}, {"0001500", "001,500"}, {"999999", "999,999"}, {"1000000", nullptr},
                     {"", "000,000"},     {nullptr, "000,000"}};
  for (const auto &q : quantidades) {
    // One byte more than the field leaves room for the terminator.
    char saida[e4::kTamQuantidadeItem + 1] = {};
    EXPECT_EQ(e4::quantidade_de_item(saida, q.digitos), q.campo != nullptr) << (q.digitos ? q.digitos : "(null)");
    if (q.campo != nullptr) {
      EXPECT_STREQ(saida, q.campo);
    }
  }
  char taxa[6];
  // "18,00" is turned into "18.00", but a rate written without its leading digit, like "5,00", is
  // refused.
  EXPECT_TRUE(e4::taxa_de_registro(taxa, "18,00"));
  EXPECT_STREQ(taxa, "18.00");
  EXPECT_FALSE(e4::taxa_de_registro(taxa, "5,00"));
  const struct {
    const char *texto;
    uint16_t versao;
  } versoes[] = {{"01.23", 0x0123}, {"01.2", 0x0120}, {"01", 0x0100}, {"", 0}};
  for (const auto &v : versoes) EXPECT_EQ(e4::versao_de_firmware(v.texto, 0, 3), v.versao) << v.texto;
}

TEST_F(E4Primeira, PagamentosGuardadosAteTrinta) {
  dia();
  // The first 8 line slots are emptied before payments are stored.
  ECFITAAUX_limpa_linhas(bloco(), 8);
  // 31 amounts from "100" to "130", alternating between registers 60 and 61.
  for (int i = 0; i < 31; ++i) ITALOCAL_armazena_fpagto_valor(60 + i % 2, std::to_string(100 + i).c_str());
  // At most 30 payments are kept. The 31st pushes out the oldest, so slot 0 now holds "101" and
  // slot 29 holds "130".
  EXPECT_EQ(bloco()[kQtdPagamentos], 30);
  EXPECT_EQ(texto_do_bloco(kPagamentos + 11), "101") << "the first dropped";
  EXPECT_EQ(texto_do_bloco(kPagamentos + 29 * 24 + 11), "130");
  // An empty amount is ignored and leaves the count at 30.
  ITALOCAL_armazena_fpagto_valor(60, "");
  EXPECT_EQ(bloco()[kQtdPagamentos], 30) << "an empty amount is not kept";
}

TEST_F(E4Primeira, LeiturasFechadasComNovasTentativas) {
  dia();
  // Five failures with 2869 are more than the closing's three retries. After four calls in all,
  // the reading returns 39.
  falha("E4FimCup", 5, 2869);
  EXPECT_EQ(ECFIF_leitura_x(), 39);
  EXPECT_EQ(chamadas("E4FimCup"), 4) << "the closing tried 4 times in all";
  impressora().papel = SIMECF_PAPEL_OK;
  limpa();
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  // One refusal with 2605 at the closing is retried, and the report ends with 0.
  falha("E4FimCup", 1, 2605);
  EXPECT_EQ(ECFIF_fim_relat(), 0) << "37 is tried again";
  // An 11-digit date pair is refused with 2. A 12-digit ddmmyyddmmyy pair is sent as two
  // eight-digit dates, e.g. "010112" becomes "01012012".
  EXPECT_EQ(ECFIF_mf_le_por_data("01011202011"), 2);
  EXPECT_EQ(ECFIF_mf_le_por_data("010112020112"), 0);
  confere({"E4LMF(0,0,\"01012012\",\"02012012\")=0"});
}

TEST_F(E4Primeira, ChequeEAutenticacaoNaEstacao) {
  // Before the day is opened, the cheque is refused with 18 and nothing reaches the printer.
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SP", "101226", "001", "1000", nullptr, nullptr, nullptr), 18)
      << "before the day";
  EXPECT_EQ(diario(), "");
  dia();
  E4SIM_estacao(2, 1);
  // Between E4IniDoc and E4FimDoc the payee is padded to 30, the city to 20 and the extra text to
  // 34. A missing second text is 34 blanks. "101226" becomes "10122026" and "0001000" becomes
  // "10,00".
  ASSERT_EQ(ECFCHQ_imprime_cheque("FULANO", "SP", "101226", "001", "0001000", "LINHA", nullptr, nullptr), 0);
  confere({"E4IniDoc()=0", "E4ImpChq(1,\"FULANO" + std::string(24, ' ') + "\",\"SP" + std::string(18, ' ') +
               "\",\"10122026\",\"10,00\",\"LINHA" + std::string(29, ' ') + "\",\"" + std::string(34, ' ') + "\")=0",
           "E4FimDoc()=0"});
  EXPECT_EQ(impressora().documentos_fechados, 1);
  E4SIM_estacao(1, 1);
  // The authentication is wrapped in E4IniDoc and E4FimDoc in the same way.
  ASSERT_EQ(ECFIF_autenticacao("AUTENTICADO"), 0);
  confere({"E4IniDoc()=0", "E4Aut(\"AUTENTICADO\")=0", "E4FimDoc()=0"});
}

TEST_F(E4Primeira, Tributos) {
  pronta();
  const struct {
    int indice;
    int resultado;
    uint8_t tipo;
    const char *registro;
    const char *taxa;
  } casos[] = {{0, 0, 0, "20", "18.00"}, {1, 0, 0, "21", "12.00"}, {2, 0, 99, "", ""},   {16, 0, 20, "36", "05.00"},
               {20, 0, 4, "11", "00.00"}, {22, 0, 6, "13", "00.00"}, {23, 19, 0, "", ""}, {-1, 19, 0, "", ""}};
  for (const auto &c : casos) {
    uint8_t r[10];
    EXPECT_EQ(ECFIF_le_tributacao(c.indice, r), c.resultado) << c.indice;
    if (c.resultado != 0) continue;
    EXPECT_EQ(r[0], c.tipo) << c.indice;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r + 1), std::strlen(c.registro)), c.registro);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r + 4), std::strlen(c.taxa)), c.taxa);
  }
  uint8_t r[10];
  // A failed register read still answers 0, with type 99.
  falha("E4VerRP", 1, 2610);
  EXPECT_EQ(ECFIF_le_tributacao(0, r), 0);
  EXPECT_EQ(r[0], 99);
}

TEST_F(E4Primeira, Informacoes) {
  dia();
  impressora().grande_total = 123456;
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFITA_registra_item("1", "X", "1000", "UN", "1000", "01"), 0);
  limpa();
  // Codes 61, 62 and 63 are answered without any printer call.
  EXPECT_EQ(info(61), "22");
  EXPECT_EQ(info(62), "10");
  EXPECT_EQ(info(63), "01");
  EXPECT_EQ(diario(), "");
  // Code 1 gives 15 digits, with the comma left out.
  EXPECT_EQ(info(1), "000000000001000") << "16 characters of the answer, the comma left out";
  EXPECT_EQ(info(3), "1000");
  EXPECT_EQ(info(200), "10,00");
  EXPECT_EQ(info(201), ",00");
  // Code 202 lies past the tax records and answers 15. Code 250 answers 19.
  EXPECT_EQ(info(202), "r=15");
  EXPECT_EQ(info(250), "r=19") << "the ISS registers lie beyond index 14";
  EXPECT_EQ(info(30), "r=15");
  EXPECT_EQ(info(0), "");
  char *nulo = nullptr;
  // A null buffer is refused with 2.
  EXPECT_EQ(ECFIF_le_info_modo(nulo, 51, 0), 2);
  // The serial number asked once while the cache lives.
  EXPECT_EQ(info(32), "IT000000000000054321");
  limpa();
  // The second read of code 32 comes from the cache, with no journal entry. Even mode 1 keeps the
  // single E4InfEspECF call.
  EXPECT_EQ(info(32), "IT000000000000054321");
  EXPECT_EQ(diario(), "");
  EXPECT_EQ(info(32, 1), "IT000000000000054321");
  EXPECT_EQ(chamadas("E4InfEspECF"), 1);
}

TEST_F(E4Primeira, ReiniciaPeloBlocoSalvo) {
  // The steps in this list run before the restart, leaving a sale with one kept card payment and
  // advertising slot 1 set.
  ASSERT_NO_FATAL_FAILURE(primeira_metade_em_outro_processo({
      [] { return ECFIF_pega_configuracao(); }, [] { return ECFIF_abre(); }, [] { return ECFIF_inicio_venda(); },
      [] { return ECFITA_registra_item("1", "ARROZ", "1000", "UN", "2590", "01"); },
      [] { return ECFIF_forma_de_pagamento(2, "2590", nullptr, nullptr); }, [] { return ECFIF_fim_venda(); },
      [] { return ECFIF_publicit(1, "SEMPRE"); }}));
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  // The restored block brings back the open day, the kept payment and slot 1's text at 45 + 1.
  EXPECT_EQ(bloco()[kEstadoDia], 2);
  EXPECT_EQ(bloco()[kQtdPagamentos], 1);
  EXPECT_EQ(texto_do_bloco(45 + 1), "SEMPRE");
  // The version must be read again because, as RespostasFixas shows, nothing is stored before the
  // columns are known.
  ASSERT_EQ(ECFIF_versao(), 0) << "the columns known again";
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  // The linked document for the restored payment prints the restored advertising line.
  confere({"E4IniCup(18)=0", "E4Print(\"SEMPRE", "E4FimCup()=0"});
}

}  // namespace
}  // namespace e4test
