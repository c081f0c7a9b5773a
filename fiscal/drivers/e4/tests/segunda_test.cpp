// The driver built for the second generation of the E4 library (KQV line and two Itautec models): its block,
// results and options, amounts without leading zeros, a working day on two models, the 48-column closing and
// free text, the readings closed by the driver, the model table with what it selects (configuration, version,
// fabrication, information codes, header), the tax rates, the Ato COTEPE records and a restart from the saved
// block.
#include <fstream>
#include <sstream>

#include "e4_teste.h"
#include "textos.h"

namespace e4test {
namespace {

// Model names given to the simulator. The first two are the parameters of the working day, and the
// third is used only in the firmware-code table.
constexpr const char *kKqv300 = "KQV-300";
constexpr const char *k1Fit = "KQV/1FIT LOGGER";
constexpr const char *kInfowayT1 = "INFOWAY 1E T1";

// Offsets in this generation's 2481-byte block, laid out differently from the first generation's
// 1503 bytes. Pending free text starts at 1530, and the kept payments' count sits at 550 with
// their records from 551.
constexpr int kPendente = 1530;
constexpr int kCnfAberto = 2375;
constexpr int kEstadoDia = 2376;
constexpr int kQtdPagamentos = 550;
constexpr int kPagamentos = 551;
// Holds the amount of a payment that was not sent, e.g. ",00" for a zero.
constexpr int kValorPendente = 2381;

// Reads the NUL-terminated text at an offset of ECFIF_cfg, e.g. 53 for the maker field of 20
// characters.
std::string cfg_texto(int offset) { return std::string(reinterpret_cast<const char *>(ECFIF_cfg + offset)); }

TEST_F(E4, ObjetosDaSegundaGeracao) {
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF 2.0.3");
  EXPECT_EQ(ECFIF_maxtam_resposta, 4097);
  EXPECT_EQ(ECFIF_aponta_nvmem()->tamanho, 2481);
  // The block handed out through ECFIF_nvmem is ITALOCAL_d itself, so saving and restoring the
  // block moves that variable.
  EXPECT_EQ(ECFIF_nvmem.bloco, static_cast<void *>(&ITALOCAL_d));
  EXPECT_EQ(ECFIF_pode_ler_rz(), 0);
  EXPECT_EQ(ECFIF_pode_ler_dados_antes_da_rz(), 0);
  BIN8 rz[ECFIF_RZ_SLOTS] = {};
  EXPECT_EQ(ECFIF_le_rz(rz, 0), 15);
  EXPECT_EQ(ECFIF_id_aplicacao("PDV"), 15);
  EXPECT_EQ(ECFIF_maximo_de_itens(), 999);
  EXPECT_EQ(diario(), "") << "none of them asks the printer";
}

// A fresh printer for the next case of a table, with the port to be set up again.
void de_novo() {
  // Used between rows of a table. The simulator starts afresh and the configuration is zeroed.
  E4SIM_reinicia();
  std::memset(ECFIF_cfg, 0, ECFIF_TAM_CFG);
  // With the port marked not configured, the next set-up issues E4Open and its settings again
  // instead of reusing the previous model's.
  ECFITAAUX_porta_configurada = 0;
}

struct Mapeamento {
  int e4;
  int codigo;
  int ultima_falha;
};

// The entries that answer a constant each log their name on bit value 2, and on no other bit.
TEST_F(E4, ConstantesComSeuNomeNoLog) {
  for (const Constante &c : entradas_constantes()) {
    const size_t antes = linhas_do_log().size();
    // Every bit except 2 must add no line. Bit value 2 alone must then add exactly one line, which
    // starts with the entry's name (rfind at 0 is a prefix test).
    ECFLOG_modo = 0xFF & ~2;
    c.chama();
    EXPECT_EQ(linhas_do_log().size(), antes) << c.nome;
    ECFLOG_modo = 2;
    const int r = c.chama();
    // Entries with a negative expected answer are called but not checked.
    if (c.resposta >= 0) {
      EXPECT_EQ(r, c.resposta) << c.nome;
    }
    const std::vector<std::string> l = linhas_do_log();
    ASSERT_EQ(l.size(), antes + 1) << c.nome << ": " << ::testing::PrintToString(l);
    EXPECT_EQ(l.back().rfind(c.nome, 0), 0u) << l.back();
  }
}

// The summary lines of the configuration, fabrication and clock reads, and each fiscal-memory reading's line
// with its arguments and result after the work (bit value 2).
TEST_F(E4, LinhasDasLeituras) {
  pronto(kKqv300);
  // The configuration and fabrication summaries are built once so both modes compare them whole.
  // With every bit set, the fabrication line appears twice.
  const std::string cfg = "le_configuracao():v01 KQV                  ECF-IF KQV-300       0001 101226 COO=001233 e1.";
  const std::string fab = "le_fabricacao():CGC=v0014,t0015 CRZ_t=0000 CRO=0001 CRZ=0010 FAB=00054321.";
  const struct {
    int modo;
    std::vector<std::string> linhas;
  } casos[] = {
      {0xFF,
       {"pega_configuracao()...", "le_configuracao()...", "ECFIF_versao()", "ECFIF_apenas_versao()", "[KQV-300]",
        "Modelo=5.", fab, "Estad=1(EstadCup=0:EstadRed=1).", cfg, "pega_configuracao()=0", fab,
        "le_relogio():10/12/2026 09:30:00 v=0.", "E4LMFSerial(0,1,10122026,10122026,mf.txt)...", "E4LMFSerial()=0.",
        "mf_em_disco_por_data(mf.txt,101226101226,0)=0.", "E4LMFSerial(1,0,0001,0002,mf.txt)...",
        "E4LMFSerial()=0.", "mf_em_disco_por_reducao(mf.txt,00010002,1)=0."}},
      {2,
       {"pega_configuracao()...", "le_configuracao()...", "ECFIF_versao()", "ECFIF_apenas_versao()", cfg,
        "mf_em_disco_por_data(mf.txt,101226101226,0)=0.", "mf_em_disco_por_reducao(mf.txt,00010002,1)=0."}},
  };
  for (const auto &c : casos) EXPECT_EQ(linhas_das_leituras(c.modo), c.linhas) << c.modo;
}

TEST_F(E4, MapeiaOsResultadosDaSegundaGeracao) {
  // The mapping differs from the first generation's: 2561 gives 1 here, not 1177. After a 0 result
  // the table expects ECFITA_ultima_falha to be 177.
  const Mapeamento casos[] = {{0, 0, 177},    {2582, 1, 1},   {2684, 1177, 177}, {2683, 71, 71},
                              {2561, 1, 1},   {2666, 11, 11}, {2613, 18, 18},    {3000, 1177, 177}};
  for (const Mapeamento &c : casos) {
    // Cleared per row so each expected value comes from that row's call.
    ECFITA_ultima_falha = 0;
    EXPECT_EQ(ECFITAAUX_trata_retorno_aux(c.e4, "E4Teste"), c.codigo) << c.e4;
    EXPECT_EQ(ECFITA_ultima_falha, c.ultima_falha) << c.e4;
  }
}

TEST_F(E4, OpcoesDaSegundaGeracao) {
  EXPECT_EQ(ECFIF_tratou_argumento("ECFITAUTEC2_PAPEL=300"), 1);
  // The whole value 300 is kept, not just a byte of it.
  EXPECT_EQ(ECFITAAUX_modo_papel, 300) << "a whole int";
  EXPECT_EQ(ECFIF_tratou_argumento("ECFITAUTEC2_DESATIVA_CORTE_AUTOMATICO"), 1);
  EXPECT_EQ(ECFITAAUX_desativa_corte, 1);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFITAUTEC2_NADA"), 1);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFITAUTEC3_GAVETA_FECHADA"), 0) << "the third generation's prefix";
  // The refused third-generation option leaves the drawer logic at 0.
  EXPECT_EQ(ECFITAAUX_logica_gaveta, 0);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFITAUTEC2_MULTIPLIC=2"), 1);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), 1);
  EXPECT_EQ(diario(), "") << "a forced mode asks nothing";
}

TEST_F(E4, ModoDeMultiplicacaoPeloRegistro105) {
  const struct {
    char resposta;
    int modo;
  } casos[] = {{'1', 0}, {'2', 1}, {'0', 2}, {'A', -1}, {'T', -1}};
  for (const auto &c : casos) {
    impressora().multiplicacao = c.resposta;
    EXPECT_EQ(ECFIF_modo_multiplicacao(), c.modo) << c.resposta;
  }
  // A failed register read also gives -1.
  falha("E4ValAtu", 1, 2561);
  EXPECT_EQ(ECFIF_modo_multiplicacao(), -1);
}

TEST_F(E4, LinhasGuardadasEm48Colunas) {
  const std::string longa(60, 'L');
  // Slot 1 starts at byte 50, whose value is 1. Its text starts at 51, cut to 48 characters, with
  // the terminator at 99.
  ECFITAAUX_guarda_linha(bloco(), 8, 1, longa.c_str());
  EXPECT_EQ(bloco()[50], 1);
  EXPECT_EQ(texto_do_bloco(51), std::string(48, 'L'));
  EXPECT_EQ(bloco()[99], 0);
  // Index 8 is past the last of the 8 slots: it answers 0 and writes nothing.
  EXPECT_EQ(ECFITAAUX_guarda_linha(bloco(), 8, 8, "FORA"), 0);
  EXPECT_EQ(bloco()[400], 0) << "nothing beyond the slots";
  // Index 0 with an empty text clears every slot.
  ECFITAAUX_guarda_linha(bloco(), 8, 0, "");
  EXPECT_EQ(bloco()[50], 0) << "index 0 with an empty text empties them all";
}

// ---- A working day -----------------------------------------------------------------------------------------

class E4Segunda : public E4, public ::testing::WithParamInterface<const char *> {};

TEST_P(E4Segunda, UmDiaDeTrabalho) {
  // Only the first model has the station, and the expectations below switch on it.
  const bool com_estacao = std::strcmp(GetParam(), kKqv300) == 0;
  E4SIM_modelo(GetParam());
  // Both options are taken, so the answers are {1, 1}.
  EXPECT_EQ(app_->passa_argumentos({"ECFITAUTEC2_REGITEM_1LINHA", "ECFITAUTEC2_RELAT_INDICE_PADRAO=2"}),
            (std::vector<int>{1, 1}));
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFITA_modelo_ecf, com_estacao ? 5u : 1u);
  // "01.02.03" is kept as 0x0103, from its first and last parts.
  EXPECT_EQ(ECFIF_versao_firmware, 0x0103) << "01.02.03";
  EXPECT_EQ(ECFIF_cfg[5], 48);
  // cfg[10] and cfg[24] follow the model's flags: 11 and 1 for the model with the station, 0 and 0
  // for the other.
  EXPECT_EQ(ECFIF_cfg[10], com_estacao ? 11 : 0);
  EXPECT_EQ(ECFIF_cfg[24], com_estacao ? 1 : 0);
  EXPECT_EQ(cfg_texto(53), "KQV" + std::string(17, ' '));
  EXPECT_EQ(cfg_texto(74), com_estacao ? "ECF-IF KQV-300      " : "ECF-IF KQV/1FIT     ");
  // The port set-up sends the cut on, one-line items (from the REGITEM_1LINHA option) and two
  // information reads.
  confere({"E4Open(1,1)=0", "E4CorteImp(1)=0", "E4ImpItem(1)=0", "E4InfEspECF(8,&)=0", "E4InfEspECF(6,&)=0"});

  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(bloco()[kEstadoDia], 2);
  EXPECT_EQ(diario(), "") << "the day opens without the printer";
  // Opening the day writes no COO file.
  EXPECT_FALSE(std::ifstream("IT3COOIN.TXT").good());

  // Amounts and quantities without their leading zeros; the description of 80 characters.
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  // Quantity "1500" becomes "1,500" and price "1099" becomes "10,99", with no leading zeros.
  ASSERT_EQ(ECFITA_registra_item("000123", "ARROZ", "1500", "KG", "1099", "01"), 0);
  // The backslash in the description becomes a blank, and the description goes with the next item.
  ASSERT_EQ(ECFIF_descritivo(0, "GARANTIA\\12 MESES"), 0);
  // 70 'F' plus "GARANTIA 1" gives the 80-character limit, so the rest of the description is
  // dropped. An empty unit becomes "UN", "500" becomes ",500" and "50" becomes ",50".
  ASSERT_EQ(ECFITA_registra_item("789", std::string(70, 'F').c_str(), "500", "", "50", "02"), 0);
  ASSERT_EQ(ECFIF_desconto_item("10"), 0);
  ASSERT_EQ(ECFIF_acresc_subtot("100"), 0);
  confere({"E4IniCup(2)=0", "E4IteCFEsp(1,\"123\",\"ARROZ\",\"1,500\",\"10,99\",\"KG\")=0",
           "E4IteCFEsp(2,\"789\",\"" + std::string(70, 'F') + "GARANTIA 1\",\",500\",\",50\",\"UN\")=0",
           "E4DesIt(0,12,2,\",10\",\"DESCONTO (-)\")=0", "E4AcrCup(0,\"1,00\",\"ACRESCIMO (+)\")=0"});

  // The first text of 60 'T' is cut to 48, and "SEGUNDO" is padded to 32. Both are stored at 2398
  // and sent with E4RegPagEsp.
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", std::string(60, 'T').c_str(), "SEGUNDO"), 0);
  EXPECT_EQ(texto_do_bloco(2398), std::string(48, 'T') + "SEGUNDO" + std::string(25, ' '));
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 2);
  // The kept amount is already formatted ("10,00"), whereas the first generation keeps it as
  // given.
  EXPECT_EQ(texto_do_bloco(kPagamentos + 11), "10,00");
  ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO"), 0);
  // The leading '!' gives spaced letters: "VOLTE" becomes "V O L T E ", 10 characters padded to
  // 48. Both advertising lines, each of 48 characters, go out in a single E4Print.
  ASSERT_EQ(ECFIF_publicit(2, "!VOLTE"), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(chamadas("E4Print"), 1) << "the closing text in one print";
  confere({"E4RegPagEsp(61,\"10,00\",\"" + std::string(48, 'T') + "SEGUNDO" + std::string(25, ' ') + "\")=0",
           "E4RegPag(60,\"10,00\")=0", "E4StaECF(&,&)=0",
           "E4Print(\"OBRIGADO" + std::string(40, ' ') + "V O L T E " + std::string(38, ' ') + "\")=0",
           "E4FimCup()=0"});

  // The voucher with its free text: plain lines only.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  // The kept payments are tried in order: register 60 is refused with 2613 and the document opens
  // with 61.
  ASSERT_EQ(ECFIF_imprime_linha("COMPROVANTE\\DEBITO"), 0);
  // A plain line waits at kPendente with its backslash turned into a blank and a newline added.
  EXPECT_EQ(texto_do_bloco(kPendente), "COMPROVANTE DEBITO\n");
  ASSERT_EQ(ECFIF_imprime_expandido("AB"), 0);
  // "AB" is printed as "A B " plus 44 blanks, making 48.
  EXPECT_EQ(texto_do_bloco(kPendente), "") << "flushed before the expanded line, which is printed at once";
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  confere({"E4IniCP(18,\"60\")=2613", "E4IniCP(18,\"61\")=0", "E4Print(\"COMPROVANTE DEBITO\n\")=0",
           "E4Print(\"A B " + std::string(44, ' ') + "\")=0", "E4StaECF(&,&)=0", "E4FimCP(1,\"\")=0"});

  // A zero payment in a non-fiscal document is not sent (",00" is the zero of this generation).
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "2000"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "0", nullptr, nullptr), 0);
  // A zero amount is kept as ",00" and not sent, so only one E4RegPag is made. No E4Troco follows
  // on this generation.
  EXPECT_EQ(texto_do_bloco(kValorPendente), ",00");
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "2000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(bloco()[kCnfAberto], 0);
  EXPECT_EQ(chamadas("E4RegPag"), 1);
  confere({"E4IniCup(19)=0", "E4VerRP(40,&,&)=0", "E4OpeCNF(40,\"-\",\"Sangria\",\"20,00\")=0",
           "E4RegPag(60,\"20,00\")=0", "E4FimCup()=0"});

  // The report index as given, not lowered.
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("SALDO"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  confere({"E4IniCP(20,\"02\")=0", "E4Print(\"SALDO\n\")=0", "E4FimCup()=0"});

  // The readings closed by the driver; the reduction drops the kept payments and the day.
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  // Both readings are closed with the driver's own E4FimCup. The reduction also clears the kept
  // payments and the day state.
  confere({"E4IniCup(4)=0", "E4FimCup()=", "E4IniCup(5)=0", "E4FimCup()="});
  EXPECT_EQ(impressora().z_feita, 1);
  EXPECT_EQ(bloco()[kEstadoDia], 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 0);
  EXPECT_FALSE(std::ifstream("IT3COOIN.TXT").good()) << "no COO-of-day file on this generation";
}

// Each model runs the whole day, and nome_do_modelo names each instance.
INSTANTIATE_TEST_SUITE_P(Modelos, E4Segunda, ::testing::Values(kKqv300, k1Fit), nome_do_modelo);

// ---- Sale and documents ------------------------------------------------------------------------------------

TEST_F(E4, UnidadeDoItem) {
  const struct {
    const char *unidade;
    const char *padrao;      // ECFITA_unidade_do_item before
    const char *enviada;
    const char *padrao_depois;
  } casos[] = {{"", "UN", "UN", "UN"}, {"1X", "2", "UN", "UN"}, {"1X", "CX", "CX", "CX"}, {"LT", "2", "LT", "2"}};
  dia_aberto(kKqv300);
  for (const auto &c : casos) {
    SCOPED_TRACE(c.unidade);
    ASSERT_EQ(ECFIF_inicio_venda(), 0);
    std::strcpy(ECFITA_unidade_do_item, c.padrao);
    ASSERT_EQ(ECFITA_registra_item("7", "SAL", "1000", c.unidade, "100", "01"), 0);
    confere({std::string("E4IteCFEsp(1,\"7\",\"SAL\",\"1,000\",\"1,00\",\"") + c.enviada + "\")=0"});
    EXPECT_STREQ(ECFITA_unidade_do_item, c.padrao_depois);
    // Each receipt is cancelled so the next row opens a fresh one.
    ASSERT_EQ(ECFIF_canc_cupom(), 0);
  }
}

TEST_F(E4, DescricaoDeOitentaCaracteres) {
  dia_aberto(kKqv300);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  ASSERT_EQ(ECFIF_descritivo(0, "SOBRA"), 0);
  ASSERT_EQ(ECFITA_registra_item("1", std::string(85, 'D').c_str(), "1000", "UN", "100", "01"), 0);
  // 85 characters are cut to 80, and the pending "SOBRA" is not added.
  confere({"E4IteCFEsp(1,\"1\",\"" + std::string(80, 'D') + "\",\"1,000\",\"1,00\",\"UN\")=0"});
  EXPECT_EQ(bloco()[400], 0) << "the description slot was consumed all the same";
}

TEST_F(E4, FechamentoComOitoLinhasNumSoTexto) {
  dia_aberto(kKqv300);
  cupom_com_item();
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  limpa();
  // Each line given is padded to 48 and null lines are skipped, so all of them go out in one
  // E4Print before E4FimCup.
  ASSERT_EQ(ECFITA_fecha_cupom("UM", nullptr, "TRES", nullptr, nullptr, nullptr, nullptr, "OITO"), 0);
  confere({"E4StaECF(&,&)=0",
           "E4Print(\"UM" + std::string(46, ' ') + "TRES" + std::string(44, ' ') + "OITO" + std::string(44, ' ') +
               "\")=0",
           "E4FimCup()=0"});
  // A failed print does not stop the closing; 39 from the closing is tried again 2 seconds later.
  cupom_com_item();
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr), 0);
  limpa();
  falha("E4Print", 1, 2561);
  // The failed print with 2561 does not stop the closing. One 2859 at E4FimCup is retried, giving
  // two calls.
  falha("E4FimCup", 1, 2859);
  EXPECT_EQ(ECFITA_fecha_cupom("UM", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(chamadas("E4FimCup"), 2);
  EXPECT_EQ(segundos_esperados(), 3) << "a wait of 2 seconds on a clock that moves a second at each look";
}

TEST_F(E4, TextoLivreEmLinhasSimples) {
  dia_aberto(kKqv300);
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  limpa();
  const std::string linha(48, 'X');
  // Each 48-character line is kept with a newline, 49 characters, so nine lines make 441
  // characters and no print.
  for (int i = 0; i < 9; ++i) ASSERT_EQ(ECFIF_imprime_linha(linha.c_str()), 0);
  EXPECT_EQ(texto_do_bloco(kPendente).size(), 9u * 49u);
  EXPECT_EQ(chamadas("E4Print"), 0);
  ASSERT_EQ(ECFIF_imprime_linha(linha.c_str()), 0);
  EXPECT_EQ(chamadas("E4Print"), 1) << "the tenth flushed the nine first";
  EXPECT_EQ(texto_do_bloco(kPendente), linha + "\n");
  // A null line is refused with 2.
  EXPECT_EQ(ECFIF_imprime_linha(nullptr), 2);

  // A flush answered 14 keeps the text; 1 and 24 count as printed.
  falha("E4Print", 1, 2747);
  // A flush answered 2747 returns 14 and keeps the text. One answered 2595 counts as printed and
  // clears it.
  EXPECT_EQ(ITALOCAL_dispara_impressao_linhas(), 14);
  EXPECT_EQ(texto_do_bloco(kPendente), linha + "\n");
  falha("E4Print", 1, 2595);
  EXPECT_EQ(ITALOCAL_dispara_impressao_linhas(), 0);
  EXPECT_EQ(texto_do_bloco(kPendente), "");

  limpa();
  const struct {
    const char *texto;
    std::string impresso;
  } expandidos[] = {{"ABC", "A B C " + std::string(42, ' ')}, {"A\\B", "A   B " + std::string(42, ' ')},
                    {"123456789012345678901234567", "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 "}};
  for (const auto &c : expandidos) {
    ASSERT_EQ(ECFIF_imprime_expandido(c.texto), 0);
    confere({"E4Print(\"" + c.impresso + "\")=0"});
  }
  falha("E4Print", 1, 2561);
  // A print answered 2561 counts as done, one answered 2747 returns 14, and a null text is refused
  // with 2.
  EXPECT_EQ(ECFIF_imprime_expandido("X"), 0) << "1 counts as printed";
  falha("E4Print", 1, 2747);
  EXPECT_EQ(ECFIF_imprime_expandido("X"), 14);
  EXPECT_EQ(ECFIF_imprime_expandido(nullptr), 2);
}

TEST_F(E4, IndiceDoRelatorioSemBaixar) {
  const struct {
    const char *arquivo;
    const char *chamada;
  } casos[] = {{"3\n", "E4IniCP(20,\"03\")="}, {"0\n", "E4IniCP(20,\"00\")="}};
  dia_aberto(kKqv300);
  impressora().comprovantes.tipos_relatorio = 5;
  for (const auto &c : casos) {
    std::ofstream("ZRELATG.TMP") << c.arquivo;
    ECFIF_abre_relatorio();
    confere({c.chamada});
    // The report is closed only when one was really opened.
    if (impressora().documento == SIMECF_DOC_RELATORIO) {
      ASSERT_EQ(ECFIF_fim_relat(), 0);
    }
  }
  // The report type stays 3 after the "00" attempt.
  EXPECT_EQ(impressora().tipo_relatorio, 3);
  std::remove("ZRELATG.TMP");
}

TEST_F(E4, AvancoDePapel) {
  dia_aberto(kKqv300);
  // A count of 0 feeds 10 lines, and no cut follows.
  ASSERT_EQ(ECFIF_espaceja(0), 0);
  confere({"E4AvancaPapel(0,10)=0"});
  EXPECT_EQ(chamadas("E4CortaPapel"), 0);
  // With ECFITAAUX_desativa_corte set, a feed of 0 is followed by E4CortaPapel, but a feed of 4 is
  // not.
  ECFITAAUX_desativa_corte = 1;
  ASSERT_EQ(ECFIF_espaceja(0), 0);
  confere({"E4AvancaPapel(0,10)=0", "E4CortaPapel()=0"});
  ASSERT_EQ(ECFIF_espaceja(4), 0);
  confere({"E4AvancaPapel(0,4)=0"});
}

// ---- Readings and the day ----------------------------------------------------------------------------------

TEST_F(E4, LeituraXFechadaPeloDriver) {
  dia_aberto(kKqv300);
  // An opening answered 2666 returns 11 and never reaches the closing.
  falha("E4IniCup", 1, 2666);
  EXPECT_EQ(ECFIF_leitura_x(), 11);
  EXPECT_EQ(chamadas("E4FimCup"), 0);
  limpa();
  // Two failures with 2859 take three closings and two 2-second waits. On a clock that advances at
  // each look, they count 6 seconds.
  falha("E4FimCup", 2, 2859);
  EXPECT_EQ(ECFIF_leitura_x(), 0);
  EXPECT_EQ(chamadas("E4FimCup"), 3);
  EXPECT_EQ(segundos_esperados(), 6) << "two waits of 2 seconds";
  limpa();
  // Four failures exceed the three retries, so the fourth failure's 39 is returned.
  falha("E4FimCup", 4, 2859);
  EXPECT_EQ(ECFIF_leitura_x(), 39) << "the third retry's failure";
  EXPECT_EQ(chamadas("E4FimCup"), 4);
  // At the closing, 2666 counts as success.
  falha("E4FimCup", 1, 2666);
  EXPECT_EQ(ECFIF_leitura_x(), 0) << "11 from the closing is success";
}

TEST_F(E4, ReducaoZ) {
  dia_aberto(kKqv300);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  confere({"E4IniCup(5)=0", "E4FimCup()="});
  EXPECT_EQ(bloco()[kEstadoDia], 0);

  // Refused with 37 but found done after 20 seconds: no closing of the driver's.
  de_novo();
  dia_aberto(kKqv300);
  falha("E4IniCup", 1, 2605);
  // A reduction refused with 2605 is checked again after the wait. The forced states show it done,
  // so the driver does not close it and the day ends.
  E4SIM_forca_estados(0, 1, 1);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  EXPECT_EQ(chamadas("E4FimCup"), 0);
  EXPECT_EQ(segundos_esperados(), 21);
  EXPECT_EQ(bloco()[kEstadoDia], 0);

  // 11 from the opening is a failure.
  de_novo();
  dia_aberto(kKqv300);
  // At the opening, 2666 is a failure: the reduction returns 11 and the day stays open (state 2).
  falha("E4IniCup", 1, 2666);
  EXPECT_EQ(ECFIF_reducao_z(), 11);
  EXPECT_EQ(bloco()[kEstadoDia], 2);
}

TEST_F(E4, VerificaSemData) {
  const struct {
    int documento, reducao, resultado;
  } casos[] = {{0, 0, 0}, {0, 1, 0}, {0, 3, 0}, {0, 2, 16}, {0, 4, 16}, {2, 0, 16}, {2, 1, 16}};
  pronto(kKqv300);
  for (const auto &c : casos) {
    E4SIM_forca_estados(c.documento, c.reducao, 1);
    EXPECT_EQ(ECFIF_verifica(), c.resultado) << c.documento << "," << c.reducao;
  }
  // No date is read. With the paper out, the check answers 11.
  EXPECT_EQ(chamadas("E4RdData"), 0);
  impressora().papel = SIMECF_PAPEL_FIM;
  EXPECT_EQ(ECFIF_verifica(), 11);
}

TEST_F(E4, LeiturasDaMemoriaFiscalNaoTomam11ComoSucesso) {
  pronto(kKqv300);
  falha("E4LMF", 1, 2666);
  // A fiscal-memory reading answered 2666 returns 11, unlike the X reading's closing.
  EXPECT_EQ(ECFIF_mf_le_por_reducoes("00010005"), 11);
}

// ---- Model table, configuration and devices ---------------------------------------------------------------

struct Modelo2 {
  const char *nome;
  uint32_t numero;
  uint8_t flags;
  const char *fabricante;
  // The expected answers of information codes 33, 36, 37, 61 and 62 for the model.
  const char *c33, *c36, *c37, *c61, *c62;
};

constexpr Modelo2 kModelos2[] = {
    {"KQV/1FIT LOGGER", 1, 0, "KQV", "KQV", "KQ", "1", "49", "12"},
    {"KQV/2EFC LOGGER", 2, 11, "KQV", "KQV", "KQ", "2", "49", "13"},
    {"QW PRINTER 1E T3", 3, 0, "ITAUTEC", "ITAUTEC", "IP", "3", "22", "18"},
    {"KQV-200", 4, 0, "KQV", "KQV", "KQ", "5", "49", "26"},
    {"KQV-300", 5, 11, "KQV", "KQV", "KQ", "6", "49", "27"},
    {"KQV-400", 6, 11, "KQV", "KQV", "KQ", "7", "49", "28"},
    {"INFOWAY 1E T1", 7, 0, "ITAUTEC", "ITAUTEC", "IP", "1", "22", "01"},
    {"KQV-500", 8, 0, "KQV", "KQV", "KQ", "8", "49", "29"},
};

std::string info(int codigo) {
  char texto[256] = {};
  const int r = ECFIF_le_info_modo(texto, codigo, 0);
  return r == 0 ? std::string(texto) : "r=" + std::to_string(r);
}

TEST_F(E4, TabelaDeModelos) {
  for (const Modelo2 &m : kModelos2) {
    SCOPED_TRACE(m.nome);
    de_novo();
    pronto(m.nome);
    EXPECT_EQ(ECFITA_modelo_ecf, m.numero);
    ASSERT_EQ(ECFIF_versao(), 0);
    const auto *v = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
    EXPECT_EQ(v[3], 48);
    // Byte 8 carries the model's flags, and byte 22 is 1 exactly when they are non-zero.
    EXPECT_EQ(v[8], m.flags);
    EXPECT_EQ(v[16], 16);
    EXPECT_EQ(v[20], 12);
    EXPECT_EQ(v[22], m.flags != 0 ? 1 : 0);
    ASSERT_EQ(ECFIF_pega_configuracao(), 0);
    // The maker is padded or cut to 20 characters.
    EXPECT_EQ(cfg_texto(53), (std::string(m.fabricante) + std::string(20, ' ')).substr(0, 20));
    EXPECT_EQ(info(33), m.c33);
    EXPECT_EQ(info(36), m.c36);
    EXPECT_EQ(info(37), m.c37);
    EXPECT_EQ(info(61), m.c61);
    EXPECT_EQ(info(62), m.c62);
    EXPECT_EQ(info(34), m.nome);
  }
  // An unknown model: 39, and the answers without a model.
  de_novo();
  E4SIM_modelo("KQV-999");
  // With no model recognised, the version read answers 39 and the information codes give the fixed
  // answers below.
  ECFITA_modelo_ecf = 0;
  EXPECT_EQ(ECFIF_versao(), 39);
  EXPECT_EQ(info(33), "ITAUTEC");
  EXPECT_EQ(info(36), "IP");
  EXPECT_EQ(info(37), "_");
  EXPECT_EQ(info(61), "22");
  EXPECT_EQ(info(62), "00");
  EXPECT_EQ(info(63), "00");
}

TEST_F(E4, VersaoSemCorteAutomatico) {
  ECFITAAUX_desativa_corte = 1;
  E4SIM_modelo(kKqv300);
  ASSERT_EQ(ECFIF_versao(), 0);
  const auto *v = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  // With the cut disabled, bytes 4 and 7 of the version answer are 10 and 1, and the port set-up
  // sends E4CorteImp(0).
  EXPECT_EQ(v[4], 10);
  EXPECT_EQ(v[7], 1);
  confere({"E4CorteImp(0)=0"});
}

TEST_F(E4, CodigoDoFirmwarePorModelo) {
  const struct {
    const char *modelo, *versao, *codigo;
  } casos[] = {{"KQV/2EFC LOGGER", "03.03.02", "06"}, {k1Fit, "03.03.02", "00"}, {k1Fit, "03.03.04", "07"},
               {kKqv300, "01.04.00", "03"},          {"KQV-200", "01.04.00", "00"}, {kInfowayT1, "01.01.05", "05"},
               {"KQV-500", "01.00.06", "01"}};
  for (const auto &c : casos) {
    SCOPED_TRACE(std::string(c.modelo) + " " + c.versao);
    de_novo();
    std::strcpy(impressora().firmware, c.versao);
    pronto(c.modelo);
    EXPECT_EQ(info(63), c.codigo);
    // Code 40 returns the firmware text unchanged.
    EXPECT_EQ(info(40), c.versao);
  }
}

TEST_F(E4, Codigo30PeloRegistro134) {
  pronto(kKqv300);
  EXPECT_EQ(info(31), "0001") << "the counters every generation answers";
  EXPECT_EQ(info(32), "IT000000000000054321");
  impressora().registro_134 = 'N';
  // Code 30 is the character read from register 134. A failed read answers 1.
  EXPECT_EQ(info(30), "N");
  confere({"E4ValAtu(134,&)=0"});
  falha("E4ValAtu", 1, 2561);
  EXPECT_EQ(info(30), "r=1");
}

TEST_F(E4, NumeroDeFabricacaoPorModelo) {
  const struct {
    const char *modelo;
    uint8_t bcd[4];
  } casos[] = {{k1Fit, {0x45, 0x67, 0x89, 0x01}}, {"KQV-200", {0x34, 0x56, 0x78, 0x90}}};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.modelo);
    de_novo();
    std::strcpy(impressora().numero_serie, "12345678901234567890");
    pronto(c.modelo);
    ASSERT_EQ(ECFIF_le_fabricacao(), 0);
    EXPECT_EQ(std::memcmp(ECFIF_retornado, c.bcd, 4), 0);
  }
}

TEST_F(E4, DispositivosSoNosModelosComEstacao) {
  pronto(k1Fit);
  EXPECT_EQ(ECFIF_abre(), 0);
  // Without the station, cheques answer 61, CMC7 answers 69, and authentication answers 0 without
  // any call.
  EXPECT_EQ(ECFCHQ_imprime_cheque("FULANO", "SAO PAULO", "101226", "001", "1000", nullptr, nullptr, nullptr), 61);
  char cmc7[64];
  EXPECT_EQ(ECFIF_le_cmc7(cmc7, sizeof cmc7), 69);
  limpa();
  EXPECT_EQ(ECFIF_autenticacao("AUT"), 0);
  EXPECT_EQ(diario(), "") << "no authentication asked";

  // The KQV-300 prints cheques with its fields padded and a single space for a missing payee.
  de_novo();
  pronto(kKqv300);
  impressora().na_estacao = 1;
  limpa();
  // A null payee is sent as " " and the city is padded to 20. "0001234" becomes "12,34". The text
  // "T1" is padded to 50, and a null seventh argument gives " ". The eighth argument ("OITAVO")
  // appears in none of the fields.
  ASSERT_EQ(ITALOCAL_imprime_cheque(nullptr, "SP", "101226", "1", "0001234", "T1", nullptr, "OITAVO"), 0);
  confere({"E4ImpChq(1,\" \",\"SP" + std::string(18, ' ') + "\",\"10122026\",\"12,34\",\"T1" + std::string(48, ' ') +
           "\",\" \")="});
}

TEST_F(E4, GavetaPeloBitZero) {
  const struct {
    unsigned char gaveta;
    int logica;
    uint8_t sensor;
  } casos[] = {{3, 0, 1}, {3, 1, 0}, {2, 0, 0}, {2, 1, 1}};
  pronto(kKqv300);
  for (const auto &c : casos) {
    impressora().gaveta = c.gaveta;
    ECFITAAUX_logica_gaveta = c.logica;
    ASSERT_EQ(ECFIF_le_sensores(), 0);
    EXPECT_EQ(static_cast<uint8_t>(ECFIF_retornado[0]), c.sensor) << int(c.gaveta) << "," << c.logica;
  }
}

struct Tributo {
  int indice;
  int resultado;
  uint8_t tipo;
  const char *registro;   // bytes 1-2 of the record
  int chamada;            // E4VerRP register read; 0 none
};

TEST_F(E4, AliquotasDaSegundaGeracao) {
  // Index 12 is the ISS rate of register 36 and indices 16 to 18 need no read, where the first
  // generation used 16 and 20 upward. Index 19 and above, and -1, are refused with 19.
  const Tributo casos[] = {{0, 0, 0, "20", 20},  {11, 0, 99, "", 31}, {12, 0, 20, "36", 36}, {15, 0, 99, "", 39},
                           {16, 0, 4, "11", 0},  {17, 0, 5, "12", 0}, {18, 0, 6, "13", 0},   {19, 19, 0, "", 0},
                           {-1, 19, 0, "", 0}};
  pronto(kKqv300);
  for (const Tributo &c : casos) {
    SCOPED_TRACE(c.indice);
    uint8_t r[10] = {};
    EXPECT_EQ(ECFIF_le_tributacao(c.indice, r), c.resultado);
    if (c.resultado == 0) {
      EXPECT_EQ(r[0], c.tipo);
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(r + 1), std::strlen(c.registro)), c.registro);
    }
    if (c.chamada != 0) {
      confere({"E4VerRP(" + std::to_string(c.chamada) + ",&,&)="});
    } else {
      EXPECT_EQ(chamadas("E4VerRP"), 0);
    }
    // The journal is emptied per row so each row sees only its own register read.
    E4SIM_limpa_diario();
  }
  // Any failed read gives a rate not programmed.
  uint8_t r[10] = {};
  falha("E4VerRP", 1, 2561);
  EXPECT_EQ(ECFIF_le_tributacao(1, r), 0);
  EXPECT_EQ(r[0], 99);
  char nome[19];
  // Index 16 is out of range (19). Index 15 reads register 75, which the printer answers 2582, and
  // gives 1.
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(16, nome), 19);
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(15, nome), 1) << "register 75 is read: not programmed, 2582";
}

// A rate written the printer's own way (" 5,00") keeps its place: code 250 finds the ISS rate of register 36.
TEST_F(E4, AliquotaEscritaAOutroModo) {
  pronto(kKqv300);
  E4SIM_ESTADO &e = impressora();
  // With this format, rate 5 is written " 5,00". The record keeps the blank (" 5.00"), and the
  // total 3000 of rate 2 is read back through code 250 as "30,00".
  std::strcpy(e.formato_taxa, "%2d,%02d");
  e.aliquotas[2].total = 3000;
  uint8_t r[10] = {};
  ASSERT_EQ(ECFIF_le_tributacao(12, r), 0);
  EXPECT_EQ(r[0], 20);
  EXPECT_STREQ(reinterpret_cast<const char *>(r + 4), " 5.00");
  char texto[64] = {};
  ASSERT_EQ(ECFIF_le_info(texto, 250), 0);
  EXPECT_STREQ(texto, "30,00");
}

TEST_F(E4, TotaisDeAliquotas) {
  dia_aberto(kKqv300);
  cupom_com_item();
  // Indices 0 and 1 ICMS, 12 ISS (register 36).
  EXPECT_EQ(info(200), "10,00");
  // Code 200 reads register 20 and code 250 reads register 36. Codes 251 and 202 lie past the
  // fixed records and answer 15.
  confere({"E4ValAtu(20,&)=0"});
  EXPECT_EQ(info(201), ",00");
  EXPECT_EQ(info(250), ",00");
  confere({"E4ValAtu(36,&)=0"});
  EXPECT_EQ(info(251), "r=15") << "past the fixed records";
  EXPECT_EQ(info(202), "r=15");
}

// ---- Header ------------------------------------------------------------------------------------------------

TEST_F(E4, CabecalhoComSequenciasDeImpressao) {
  pronto(kKqv300);
  EXPECT_EQ(info(45), "MERCADO MODELO LTDA");
  EXPECT_EQ(info(46), "RUA DAS FLORES, 100 CENTRO - SAO PAULO - SP ");
  std::strcpy(impressora().cabecalho, "  \033!\010LOJA\r1\n\033XYZA\033!\001B");
  // Leading blanks and ESC '!' with its byte are skipped, and the carriage return is kept.
  EXPECT_EQ(info(45), "LOJA\r1");
  EXPECT_EQ(info(46), "ZA\001B") << "ESC and the two bytes after it skipped; ESC '!' and another byte keep the byte";
}

TEST(E4Textos, CabecalhoDaSegundaGeracao) {
  const struct {
    std::string cabecalho;   // within a zeroed buffer
    const char *primeira, *seguintes;
  } casos[] = {
      {std::string("\033!\0LOJA\nRUA", 11), "LOJA", "RUA"},
      {std::string("\033!\040A\n\033!\010B\nC\n"), "A", "B C "},
      {std::string("\033"), "", ""},
      {std::string("\033!"), "", ""},
  };
  for (const auto &c : casos) {
    // The buffer is zeroed and one byte longer than the header, so every case ends with a
    // terminator.
    std::vector<char> buffer(e4::kTamCabecalho + 1, '\0');
    std::memcpy(buffer.data(), c.cabecalho.data(), c.cabecalho.size());
    char saida[e4::kTamCabecalho + 1];
    e4::cabecalho_kqv_primeira_linha(saida, buffer.data());
    EXPECT_STREQ(saida, c.primeira);
    e4::cabecalho_kqv_linhas_seguintes(saida, buffer.data());
    EXPECT_STREQ(saida, c.seguintes);
  }
  // A first line of 50 characters: its 48 first, and what follows position 48.
  std::vector<char> buffer(e4::kTamCabecalho + 1, '\0');
  const std::string longo = std::string(48, 'x') + "yy\nZ";
  std::memcpy(buffer.data(), longo.data(), longo.size());
  char saida[e4::kTamCabecalho + 1];
  e4::cabecalho_kqv_primeira_linha(saida, buffer.data());
  EXPECT_EQ(std::string(saida), std::string(48, 'x'));
  e4::cabecalho_kqv_linhas_seguintes(saida, buffer.data());
  // The overflow of the first line beyond column 48 starts the following lines.
  EXPECT_STREQ(saida, "yy Z");
  // The older build's copies as they come.
  e4::cabecalho_cru_primeira_linha(saida, "  \033!\010A\nB\nC");
  // The raw copies keep the control bytes, and their following lines carry no trailing blank.
  EXPECT_STREQ(saida, "  \033!\010A");
  e4::cabecalho_cru_linhas_seguintes(saida, "  \033!\010A\nB\nC");
  EXPECT_STREQ(saida, "B C");
}

// ---- Ato COTEPE --------------------------------------------------------------------------------------------

std::vector<std::string> linhas(const char *arquivo) {
  std::vector<std::string> v;
  std::istringstream in(conteudo(arquivo));
  // getline drops each newline and yields no empty entry after a final one.
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

TEST_F(E4, AtoCotepeDaSegundaGeracao) {
  pronto(kKqv300);
  impressora().crz = 9999;
  impressora().cro = 1234;
  ECFIF_ATOCOTEPE contexto = {};
  // A context never opened gets its block.
  ASSERT_EQ(ECFIF_atocotepe_gera(&contexto, "E11", "cotepe.txt", 0), 0);
  ASSERT_NE(contexto.buffer, nullptr);
  EXPECT_GE(contexto.tamanho, 196);
  std::vector<std::string> l = linhas("cotepe.txt");
  ASSERT_EQ(l.size(), 1u);
  const std::string cabeca = "E11IT000000000000054321 KQV-300             ";
  EXPECT_EQ(l[0].substr(0, cabeca.size()), cabeca);
  // CRO 1234 keeps three digits ("000234"), while CRZ 9999 and COO 1233 are written whole in six.
  EXPECT_EQ(l[0].substr(cabeca.size(), 18), "009999000234001233") << "CRZ in four digits, CRO in three, COO";

  // Each call leaves only its own records; the forms are 16 and the change.
  ASSERT_EQ(ECFIF_atocotepe_gera(&contexto, "E18", "cotepe.txt", 0), 0);
  l = linhas("cotepe.txt");
  ASSERT_FALSE(l.empty());
  for (const std::string &s : l) EXPECT_EQ(s.substr(0, 3), "E18");
  EXPECT_NE(l.back().find("TROCO"), std::string::npos);
  EXPECT_EQ(l.back().substr(cabeca.size() + 2, 6), "000001") << "reduction 9999 + 1 in four digits";
  EXPECT_EQ(ECFIF_atocotepe_termina(&contexto), 0);
  // The E05 code by model group.
  ASSERT_EQ(ECFIF_atocotepe_inicia(&contexto, 0), 0);
  ASSERT_EQ(ECFIF_atocotepe_gera(&contexto, "E05", "kqv.txt", 0), 0);
  ECFITA_modelo_ecf = 7;
  ASSERT_EQ(ECFIF_atocotepe_gera(&contexto, "E05", "infoway.txt", 0), 0);
  // The last 11 characters of E05 differ between model 5 and model 7.
  EXPECT_NE(conteudo("kqv.txt").substr(conteudo("kqv.txt").size() - 11),
            conteudo("infoway.txt").substr(conteudo("infoway.txt").size() - 11));
  EXPECT_EQ(ECFIF_atocotepe_termina(&contexto), 0);
}

// Every record type from counters that differ, byte for byte. The counters, the fabrication number and the
// identification come from the block's first reads; the values of E17 and E18 and the grand total of each E11 are
// read again.
TEST_F(E4, RegistrosAtoCotepeDaSegundaGeracao) {
  pronto(kKqv300);
  E4SIM_ESTADO &e = impressora();
  e.crz = 123456;
  e.cro = 4321;
  e.coo = 777;
  e.ccf = 80;
  e.cdc = 104;
  e.gnf = 2;
  e.grg = 103;
  e.grande_total = 123456789;
  const std::string cabeca = std::string("IT000000000000054321 KQV-300") + std::string(13, ' ');
  const std::string id = "12345678000195";
  const struct {
    const char *tipo;
    std::vector<std::string> linhas;
  } casos[] = {
      {"E05", {"E05" + cabeca + id + "20070103090807QTRXWZKVJH"}},
      {"E06", {"E06" + cabeca + id + "20070103090807R$  "}},
      {"E07", {"E07" + cabeca + "01.02.03  20070103"}},
      {"E08", {"E08" + cabeca + id + "IT000000000000054321"}},
      {"E10", {"E10" + cabeca + "000104        000000000000" + id}},
      {"E11", {"E11" + cabeca + "003456000321000777000002000080000000000000000103000000000104" +
               "000000000123456789" + "20261210" + "0930" + "00"}},
      {"E17", {"E17" + cabeca + "01003457Sangria        0000000000000",
               "E17" + cabeca + "01003457Suprimento     0000000000000"}},
      {"E18", {"E18" + cabeca + "01003457Dinheiro       0000000000000",
               "E18" + cabeca + "01003457Cartao         0000000000000",
               "E18" + cabeca + "01003457TROCO          0000000000000"}},
  };
  ECFIF_ATOCOTEPE contexto = {};
  ASSERT_EQ(ECFIF_atocotepe_inicia(&contexto, 0), 0);
  EXPECT_GE(contexto.tamanho, 196);
  for (const auto &c : casos) {
    ASSERT_EQ(ECFIF_atocotepe_gera(&contexto, c.tipo, "cotepe.txt", 0), 0) << c.tipo;
    EXPECT_EQ(linhas("cotepe.txt"), c.linhas) << c.tipo;
  }
  const std::string lidos = diario();
  for (const char *leitura : {"E4InfEspECF(4,", "E4InfEspECF(3,", "E4ValAtu(80,", "E4ValAtu(104,", "E4ValAtu(3,",
                              "E4ValAtu(0,", "E4ValAtu(4,", "E4ValAtu(2,", "E4ValAtu(103,"}) {
    // Each counter read appears exactly once in the journal across all record types (first and
    // last match).
    EXPECT_EQ(lidos.find(leitura), lidos.rfind(leitura)) << leitura << " read once per block";
    EXPECT_NE(lidos.find(leitura), std::string::npos) << leitura;
  }
  // Within the block the counters stay as first read; the grand total is read for each E11.
  e.ccf = 81;
  e.grande_total = 987;
  ASSERT_EQ(ECFIF_atocotepe_gera(&contexto, "E11", "cotepe.txt", 0), 0);
  // CCF stays 80 inside the same block, while the grand total, read afresh, shows 987.
  EXPECT_EQ(linhas("cotepe.txt")[0].substr(3 + cabeca.size() + 24, 6), "000080");
  EXPECT_EQ(linhas("cotepe.txt")[0].substr(3 + cabeca.size() + 60, 18), "000000000000000987");
  EXPECT_EQ(ECFIF_atocotepe_termina(&contexto), 0);
  // A new block reads them again; a counter that cannot be read gives 15 and no record, and is asked again.
  ASSERT_EQ(ECFIF_atocotepe_inicia(&contexto, 0), 0);
  // One failed read makes E10 answer 15 and leaves the file empty. The next record asks again and
  // sees CCF 81.
  E4SIM_falha("E4ValAtu", 1, e4sim::kSemRegistro, 0);
  EXPECT_EQ(ECFIF_atocotepe_gera(&contexto, "E10", "cotepe.txt", 0), 15);
  EXPECT_EQ(conteudo("cotepe.txt"), "");
  ASSERT_EQ(ECFIF_atocotepe_gera(&contexto, "E11", "cotepe.txt", 0), 0);
  EXPECT_EQ(linhas("cotepe.txt")[0].substr(3 + cabeca.size() + 24, 6), "000081");
  EXPECT_EQ(ECFIF_atocotepe_termina(&contexto), 0);
}

// Amounts written grouped by thousands, without a blank after them ("1.234,56"): the grand total of E11 and the
// totals of E18 keep every digit.
TEST_F(E4, RegistrosAtoCotepeComValoresAgrupados) {
  pronto(kKqv300);
  E4SIM_ESTADO &e = impressora();
  e.valores_agrupados = 1;
  e.coo = 777;
  e.grande_total = 123456789;
  e.formas[0].total = 123456;
  e.documentos.troco = 5;
  const std::string cabeca = std::string("E11IT000000000000054321 KQV-300") + std::string(13, ' ');
  const std::string cabeca18 = "E18" + cabeca.substr(3);
  ECFIF_ATOCOTEPE contexto = {};
  ASSERT_EQ(ECFIF_atocotepe_inicia(&contexto, 0), 0);
  ASSERT_EQ(ECFIF_atocotepe_gera(&contexto, "E11", "e11.txt", 0), 0);
  ASSERT_EQ(ECFIF_atocotepe_gera(&contexto, "E18", "e18.txt", 0), 0);
  EXPECT_EQ(ECFIF_atocotepe_termina(&contexto), 0);
  // Grouped values keep every digit: grand total 123456789, cash 123456, change 5. The E18 field,
  // 000011, is the E11 field 000010 plus 1.
  EXPECT_EQ(linhas("e11.txt"), std::vector<std::string>{cabeca + "000010000001000777000000000000000000000000000000" +
                                                        "000000000000" + "000000000123456789" + "20261210" + "0930" +
                                                        "00"});
  EXPECT_EQ(linhas("e18.txt"), (std::vector<std::string>{cabeca18 + "01000011Dinheiro       0000000123456",
                                                         cabeca18 + "01000011Cartao         0000000000000",
                                                         cabeca18 + "01000011TROCO          0000000000005"}));
}

// ---- Restart -----------------------------------------------------------------------------------------------

TEST_F(E4, ReiniciaPeloBlocoSalvo) {
  ASSERT_NO_FATAL_FAILURE(primeira_metade_em_outro_processo({
      [] { return ECFIF_pega_configuracao(); }, [] { return ECFIF_abre(); }, [] { return ECFIF_inicio_venda(); },
      [] { return ECFITA_registra_item("1", "ARROZ", "1000", "UN", "2590", "01"); },
      [] { return ECFIF_forma_de_pagamento(2, "2590", nullptr, nullptr); }, [] { return ECFIF_fim_venda(); },
      [] { return ECFIF_publicit(1, "SEMPRE"); }, [] { return ECFIF_inicia_cnf(1); }}));
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  EXPECT_EQ(bloco()[kEstadoDia], 2);
  EXPECT_EQ(bloco()[kCnfAberto], 1);
  // The document opened after the sale takes over its payments, so none are left kept.
  EXPECT_EQ(bloco()[kQtdPagamentos], 0) << "the receipt's payments went with the new document";
  // In this block slot 1's text starts at 51, where the first generation's starts at 46.
  EXPECT_EQ(texto_do_bloco(50 + 1), "SEMPRE");
  ASSERT_EQ(ECFIF_registra_em_cnf(2, "500"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  // After the restart the port is set up again (E4Open). Entry 2 with "500" becomes operation 41
  // with "+", "Suprimento" and "5,00", and the closing prints the restored advertising line padded
  // to 48.
  confere({"E4Open(1,1)=0", "E4OpeCNF(41,\"+\",\"Suprimento\",\"5,00\")=0", "E4RegPag(60,\"5,00\")=0",
           "E4StaECF(&,&)=0", "E4Print(\"SEMPRE" + std::string(42, ' ') + "\")=0", "E4FimCup()=0"});
}

}  // namespace
}  // namespace e4test
