// A whole working day through the application harness on each model (options, configuration and version, the
// COO-of-day file, a receipt with the consumer, its linked voucher, a non-fiscal document, a report typed by
// "ZRELATG.TMP", the X reading and the Z reduction with the reduction data), a restart in the middle of the day
// from the saved block, and the day's own rules: the Z with the clock adjustment, deferred and doubtful, the
// printer states and the check, the clock and summer time.
#include <cstdlib>
#include <fstream>

#include "e4_teste.h"

namespace e4test {
namespace {

// Byte offsets into the saved block returned by bloco(). The tests use them to read and set the
// day state, the open non-fiscal document flag, the count of kept payments and the kept payment
// records.
constexpr int kEstadoDia = 2236;
constexpr int kCnfAberto = 2235;
constexpr int kQtdPagamentos = 638;
constexpr int kPagamentos = 639;

// Expected configuration values for one model name. The test looks them up by the parameter it is
// given.
struct Esperado {
  const char *modelo;
  uint32_t numero;
  uint8_t flags;     // version byte 8 (configuration byte 10)
  uint8_t cmc7;      // version byte 22 (configuration byte 24)
};

// Kubus expects zero in both bytes, while Infoway and QW expect 11 and 1.
constexpr Esperado kModelos[] = {{kInfoway, 1, 11, 1}, {kKubus, 2, 0, 0}, {kQw, 3, 11, 1}};

// Linear search by strcmp. An unknown name returns the first entry instead of failing, so a
// misspelt model is checked against kInfoway's values.
const Esperado &esperado(const char *modelo) {
  for (const Esperado &e : kModelos) {
    if (std::strcmp(e.modelo, modelo) == 0) return e;
  }
  return kModelos[0];
}

// Copies the first eight bytes of slot n into an integer in host byte order. Using memcpy means
// r[n] needs no particular alignment.
uint64_t slot(const BIN8 *r, int n) {
  uint64_t v = 0;
  std::memcpy(&v, r[n], sizeof v);
  return v;
}

// Runs once per model, from the options through to the reduction data. Each step's calls are
// checked with confere before the next step starts.
TEST_P(E4Modelos, UmDiaDeTrabalho) {
  const Esperado &m = esperado(GetParam());
  E4SIM_modelo(m.modelo);
  // Setting the grand total makes the day's figures show in the reduction data. For example,
  // 100000 + 1648 + 1700 - 100 + 50 = 103298.
  impressora().grande_total = 100000;
  // Each argument gets a handled flag. The lowercase name and the name without a value are both
  // recognised, and "ECF_VELOC=9600" becomes serial speed code 7.
  const std::vector<int> tratados = app_->passa_argumentos(
      {"ECFITAUTEC3_PAPEL=1", "ecfitautec3_regitem_1linha", "ECF_VELOC=9600", "ECFITAUTEC3_XYZ"});
  EXPECT_EQ(tratados, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(ECFITAAUX_modo_papel, 1);
  EXPECT_EQ(ECFITAAUX_regitem_1linha, 1);
  EXPECT_EQ(ECFIF_veloc_serial, 7);

  // Reading the configuration fills ECFIF_cfg. Firmware 0x0103 lands in bytes 2 and 3. The model
  // name is padded or cut to 20 characters at offset 74.
  ASSERT_EQ(ECFIF_pega_configuracao(), 0);
  EXPECT_EQ(ECFITA_modelo_ecf, m.numero);
  EXPECT_EQ(ECFITA_indice_fpag_vinc, 1u);
  EXPECT_EQ(ECFIF_versao_firmware, 0x0103);
  EXPECT_EQ(ECFIF_cfg[2], 0x01);
  EXPECT_EQ(ECFIF_cfg[3], 0x03);
  EXPECT_EQ(ECFIF_cfg[10], m.flags);
  EXPECT_EQ(ECFIF_cfg[24], m.cmc7);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ECFIF_cfg + 53)), "ITAUTEC             ");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ECFIF_cfg + 74)), (std::string(m.modelo) + std::string(20, ' ')).substr(0, 20));
  EXPECT_EQ(ECFIF_cfg[44], 0x00);
  EXPECT_EQ(ECFIF_cfg[45], 0x01) << "fiscalization counter 0001";
  EXPECT_EQ(ECFIF_cfg[47], 0x10);
  EXPECT_EQ(ECFIF_cfg[48], 0x12);
  EXPECT_EQ(ECFIF_cfg[49], 0x26);
  EXPECT_EQ(ECFIF_cfg[50], 0x00);
  EXPECT_EQ(ECFIF_cfg[51], 0x12);
  // Each byte holds two decimal digits, so 00 12 33 in bytes 50 to 52 reads as COO 1233.
  EXPECT_EQ(ECFIF_cfg[52], 0x33) << "COO 001233";
  EXPECT_EQ(ECFIF_cfg[46], 1) << "no day open yet";
  // The COO-of-day file gets the next COO, 1233 + 1.
  EXPECT_EQ(conteudo("IT3COOIN.TXT"), "1234");
  confere({"E4Open(1,1)=0", "E4CorteImp(1)=0", "E4ImpItem(1)=0", "E4InfEspECF(8,&)=0", "E4InfEspECF(7,&)=0",
           "E4ValAtu(0,&)=0", "E4ValAtu(4,&)=0", "E4InfEspECF(3,&)=0", "E4InfEspECF(5,&)=0", "E4RdData(&,&,&,&,&)=0",
           "E4ValAtu(3,&)=0", "E4StaECF(&,&)=0"});

  // Opening the day sets the day state to 2. That change is what makes the block count as
  // modified.
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(bloco()[kEstadoDia], 2);
  EXPECT_TRUE(app_->salva_se_alterado());

  // The consumer's id and name are held until the sale starts. They then go out together in one
  // E4Cons, name first, and the held text at 1479 is emptied.
  ASSERT_EQ(ECFIF_identifica_consumidor(1, "123.456.789-09"), 0);
  ASSERT_EQ(ECFIF_identifica_consumidor(2, "JOSE DA SILVA"), 0);
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  EXPECT_EQ(texto_do_bloco(1479), "") << "the consumer went to the printer";
  // Codes lose leading zeros ("000123" becomes "123"). Quantity "1500" is sent as "01,500" and
  // price "1099" as "010,99".
  ASSERT_EQ(ECFITA_registra_item("000123", "ARROZ", "1500", "KG", "1099", "01"), 0);
  // The description line is held (block byte 464 set) and appended to the next item's description,
  // not to the item before it. The second item's text is trimmed, and unit "1x" is sent as "UN".
  ASSERT_EQ(ECFIF_descritivo(0, "GARANTIA 12 MESES"), 0);
  EXPECT_EQ(bloco()[464], 1);
  ASSERT_EQ(ECFITA_registra_item("789", "  FEIJAO ", "2000", "1x", "850", "02"), 0);
  EXPECT_EQ(bloco()[464], 0) << "the description line went with the item";
  ASSERT_EQ(ECFIF_desconto_item("100"), 0);
  ASSERT_EQ(ECFIF_acresc_subtot("50"), 0);
  confere({"E4Cons(\"JOSE DA SILVA\",\"123.456.789-09\",\" \")=0", "E4IniCup(2)=0", "E4InfCup(505,&)=0",
           "E4IteCFEsp(1,\"123\",\"ARROZ\",\"01,500\",\"010,99\",\"KG\")=0",
           "E4IteCFEsp(2,\"789\",\"FEIJAO GARANTIA 12 MESES\",\"02,000\",\"08,50\",\"UN\")=0",
           "E4InfCup(505,&)=0", "E4DesIt(0,12,2,\"01,00\",\"DESCONTO (-)\")=0",
           "E4AcrCup(0,\"0,50\",\"ACRESCIMO (+)\")=0"});
  EXPECT_EQ(impressora().consumidor[0], std::string("123.456.789-09"));

  // A card payment refused with its text is sent again without it.
  falha("E4RegPagEsp", 1, 2595);
  // Payment type 2 is sent as 61 and type 1 as 60. The card text is padded to 56 characters (13 +
  // 43). After the refusal, the same amount is sent again with plain E4RegPag.
  ASSERT_EQ(ECFIF_forma_de_pagamento(2, "1000", "CARTAO DEBITO", nullptr), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "2298", nullptr, nullptr), 0);
  // Both payments are kept for the vouchers. Each record holds a 4-byte index, then the 6-digit
  // COO, then the amount text starting at offset 11.
  EXPECT_EQ(bloco()[kQtdPagamentos], 2);
  uint32_t indice = 0;
  std::memcpy(&indice, bloco() + kPagamentos, 4);
  EXPECT_EQ(indice, 61u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(bloco() + kPagamentos + 4), 6), "001234");
  EXPECT_EQ(texto_do_bloco(kPagamentos + 11), "010,00");
  // The closing message is held at block byte 0 and printed, padded to 56 characters, just before
  // E4FimCup.
  ASSERT_EQ(ECFIF_publicit(0, "OBRIGADO"), 0);
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  EXPECT_EQ(bloco()[0], 0) << "the closing message went with the receipt";
  confere({"E4RegPagEsp(61,\"010,00\",\"CARTAO DEBITO" + std::string(43, ' ') + "\")=2595",
           "E4RegPag(61,\"010,00\")=0", "E4RegPag(60,\"022,98\")=0", "E4StaECF(&,&)=0",
           "E4Print(\"OBRIGADO" + std::string(48, ' ') + "\")=0", "E4FimCup()=0"});

  // The voucher of the last payment (cash) is refused: the card's is printed.
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  EXPECT_EQ(bloco()[kQtdPagamentos], 0);
  ASSERT_EQ(ECFIF_imprime_linha("COMPROVANTE DE DEBITO"), 0);
  ASSERT_EQ(ECFIF_imprime_expandido("VIA DO CLIENTE"), 0);
  // Voucher lines are held with a leading byte, 04 for normal and 05 for expanded, and each ends
  // in a newline. They go out in one E4Print when the voucher closes.
  EXPECT_EQ(texto_do_bloco(1618), "\x04" "COMPROVANTE DE DEBITO\n\x05VIA DO CLIENTE\n");
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  EXPECT_EQ(texto_do_bloco(1618), "");
  confere({"E4IniCP(18,\"60\")=2613", "E4IniCP(18,\"61\")=0",
           "E4Print(\"\x04" "COMPROVANTE DE DEBITO\n\x05VIA DO CLIENTE\n\")=0", "E4StaECF(&,&)=0",
           "E4FimCP(1,\"\")=0"});

  // Non-fiscal register n is sent as 39 + n, so register 1 becomes 40, marked "-" and named
  // "Sangria".
  ASSERT_EQ(ECFIF_inicia_cnf(1), 0);
  EXPECT_EQ(bloco()[kCnfAberto], 1);
  ASSERT_EQ(ECFIF_registra_em_cnf(1, "2000"), 0);
  ASSERT_EQ(ECFIF_forma_de_pagamento(1, "2000", nullptr, nullptr), 0);
  ASSERT_EQ(ECFIF_fim_cnf(), 0);
  EXPECT_EQ(bloco()[kCnfAberto], 0);
  confere({"E4IniCup(19)=0", "E4VerRP(40,&,&)=0", "E4OpeCNF(40,\"-\",\"Sangria\",\"020,00\")=0",
           "E4RegPag(60,\"020,00\")=0", "E4FimCup()=0"});
  EXPECT_EQ(impressora().nao_fiscais[0].total, 2000);

  // The first line of ZRELATG.TMP chooses the report. A value of 3 is sent as index "02".
  std::ofstream("ZRELATG.TMP") << "3\n";
  ASSERT_EQ(ECFIF_abre_relatorio(), 0);
  ASSERT_EQ(ECFIF_imprime_linha("SALDO DO CAIXA"), 0);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  confere({"E4Status(&)=0", "E4IniCP(20,\"02\")=0", "E4Print(\"\x04SALDO DO CAIXA\n\")=0", "E4FimCup()=0"});
  EXPECT_EQ(impressora().tipo_relatorio, 3);

  // The X reading is E4IniCup(4). The reduction reads value 3 and then sends E4IniCup(5).
  ASSERT_EQ(ECFIF_leitura_x(), 0);
  const int32_t coo = impressora().coo;
  ASSERT_EQ(ECFIF_reducao_z(), 0);
  confere({"E4IniCup(4)=0", "E4ValAtu(3,&)=0", "E4IniCup(5)=0"});
  // The reduction takes COO coo + 1, so the file is given coo + 2 for the next day.
  EXPECT_EQ(std::atoi(conteudo("IT3COOIN.TXT").c_str()), coo + 2);
  EXPECT_EQ(impressora().z_feita, 1);

  // Slots 40, 41 and 60 and the discount slot carry the day's totals. The starting grand total is
  // the final one minus those figures, 103298 - 3498 = 99800.
  BIN8 rz[ECFIF_RZ_SLOTS] = {};
  ASSERT_EQ(ECFIF_le_rz(rz, 0), 0);
  EXPECT_EQ(slot(rz, ECFIF_RZ_CRZ), 11u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_COO), static_cast<uint64_t>(coo + 1));
  EXPECT_EQ(slot(rz, ECFIF_RZ_CRO), 1u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_DATA), 10122026u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_COO_INICIAL), static_cast<uint64_t>(coo + 2)) << "read from IT3COOIN.TXT";
  EXPECT_EQ(slot(rz, ECFIF_RZ_GT), static_cast<uint64_t>(impressora().grande_total));
  EXPECT_EQ(slot(rz, 40), 1648u);
  EXPECT_EQ(slot(rz, 41), 1700u);
  EXPECT_EQ(slot(rz, 60), 1800u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_GT), 103298u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_DESC_ICMS), 100u);
  EXPECT_EQ(slot(rz, ECFIF_RZ_GT_INICIAL), 103298u - 1648 - 1700 - 100 - 50) << "the day's figures taken off";
  EXPECT_EQ(std::atoi(conteudo("IT3COOIN.TXT").c_str()), coo + 3) << "rewritten after the read";
}


// The first half of the day runs in another process and ends after the receipt has closed. The
// closing line "SEMPRE" is given only after that.
TEST_F(E4, ReiniciaNoMeioDoDiaPeloBlocoSalvo) {
  ASSERT_NO_FATAL_FAILURE(primeira_metade_em_outro_processo({
      [] { return ECFIF_pega_configuracao(); }, [] { return ECFIF_abre(); }, [] { return ECFIF_inicio_venda(); },
      [] { return ECFITA_registra_item("1", "ARROZ", "1000", "UN", "2590", "01"); },
      [] { return ECFIF_forma_de_pagamento(2, "2000", nullptr, nullptr); },
      [] { return ECFIF_forma_de_pagamento(1, "590", nullptr, nullptr); }, [] { return ECFIF_publicit(0, "VOLTE"); },
      [] { return ECFIF_fim_venda(); }, [] { return ECFIF_publicit(1, "SEMPRE"); }}));

  // The restarted application: the printer as it was left, the block read back.
  ASSERT_EQ(app_->reinicia_e_restaura(), 0);
  EXPECT_EQ(bloco()[kEstadoDia], 2);
  EXPECT_EQ(bloco()[kQtdPagamentos], 2) << "the payments kept for the vouchers";
  EXPECT_EQ(texto_do_bloco(58 + 1), "SEMPRE") << "the closing line given after the closing";
  EXPECT_EQ(ECFIF_repete(), 0) << "the replay code did not survive";
  EXPECT_EQ(diario(), "");
  ASSERT_EQ(ECFIF_cnf_vinculado(), 0);
  ASSERT_EQ(ECFIF_fim_cnf_vinc(), 0);
  // The closing line kept across the restart is printed, padded to 56 characters, as the voucher's
  // closing text.
  confere({"E4Open(1,1)=0", "E4IniCP(18,\"60\")=2613", "E4IniCP(18,\"61\")=0",
           "E4FimCP(1,\"SEMPRE" + std::string(50, ' ') + "\")=0"});
  uint8_t estado = 0;
  ASSERT_EQ(ECFIF_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 2);
  ASSERT_EQ(ECFIF_reducao_z(), 0);
}

// One clock adjustment case: the offset, the single call expected for the reduction, and the
// seconds the driver should wait.
struct Relogio {
  int deslocamento;       // the printer ahead of the computer by these seconds
  const char *chamada;
  int segundos;           // waited
};

// A printer behind by more than 30 seconds is moved forward one or five minutes. A printer ahead
// is moved back and the driver waits that time plus one second, for example 61 s for "-0100".
// Offsets of ±30 s reduce without adjusting, and a notice is raised only when the driver waits.
TEST_F(E4, ReducaoAcertandoORelogio) {
  const Relogio casos[] = {{-61, "E4IniCP(5,\"+0100\")=0", 0},  {-301, "E4IniCP(5,\"+0500\")=0", 0},
                           {150, "E4IniCP(5,\"-0100\")=0", 61}, {400, "E4IniCP(5,\"-0500\")=0", 301},
                           {30, "E4IniCup(5)=0", 0},            {-30, "E4IniCup(5)=0", 0}};
  ASSERT_EQ(ECFIF_tratou_argumento("ECFITAUTEC3_ACERTA_RELOGIO"), 1);
  for (const Relogio &c : casos) {
    SCOPED_TRACE(c.deslocamento);
    E4SIM_reinicia();
    // A fixed computer clock of 10/12/2026 09:30:00, with the printer offset from it by the case's
    // seconds.
    relogio_ = std::make_unique<pvtest::RelogioFixo>(2026, 12, 10, 9, 30, 0);
    impressora().deslocamento = c.deslocamento;
    ECFITAAUX_porta_configurada = 0;
    dia_aberto();
    ASSERT_EQ(ECFIF_reducao_z(), 0);
    confere({c.chamada});
    EXPECT_EQ(segundos_esperados(), c.segundos);
    const std::vector<std::string> notados =
        c.segundos > 0 ? std::vector<std::string>{"3:AjustandoRelogio", "0"} : std::vector<std::string>{};
    EXPECT_EQ(avisos(), notados);
    EXPECT_EQ(impressora().z_feita, 1);
  }
}

// After a reduction refused with 2605 or 2561, the driver waits and then reads the reduction state
// (21 seconds waited in all). States 0, 1 and 3 count as done. States 2 and 4 send E4IniCup(5)
// once more. If the read fails, 2561 gives 1 and 2562 gives 2, while 2666 returns 0 without
// rereading.
TEST_F(E4, ReducaoDuvidosaConfereOEstadoDaReducao) {
  struct Caso {
    int resultado;
    int reducao;        // the reduction state read after 20 seconds; -1 the read fails
    int esperado;
    int reducoes;       // E4IniCup(5) calls
  } casos[] = {{2605, 3, 0, 1}, {2561, 0, 0, 1}, {2605, 1, 0, 1}, {2605, 2, 0, 2}, {2605, 4, 0, 2}, {2561, -1, 1, 1},
               {2666, -1, 0, 1}, {2562, -1, 2, 1}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.resultado);
    SCOPED_TRACE(c.reducao);
    E4SIM_reinicia();
    ECFITAAUX_porta_configurada = 0;
    dia_aberto();
    // Three kept payments let each case show whether a finished reduction drops them.
    bloco()[kQtdPagamentos] = 3;
    falha("E4IniCup", 1, c.resultado);
    if (c.reducao >= 0) E4SIM_forca_estados(0, c.reducao, 1);
    if (c.reducao < 0) falha("E4StaECF", 1, 2560);
    EXPECT_EQ(ECFIF_reducao_z(), c.esperado);
    EXPECT_EQ(ocorrencias(diario(), "E4IniCup(5)"), c.reducoes);
    const bool feita_pelo_estado = c.reducao == 0 || c.reducao == 1 || c.reducao == 3;
    // The day is closed, and the payments dropped, only when the state read shows the reduction
    // finished. Every other case leaves both as they were.
    EXPECT_EQ(bloco()[kEstadoDia], feita_pelo_estado ? 0 : 2);
    EXPECT_EQ(bloco()[kQtdPagamentos], feita_pelo_estado ? 0 : 3);
    const bool releu = c.resultado == 2605 || c.resultado == 2561;
    EXPECT_EQ(segundos_esperados(), releu ? 21 : 0);
  }
}

// With reduction mode 1, the call only marks the reduction. Info 53 reports the counter plus one
// in short form, 10 + 1 = "11", and waiting for the reduction carries it out.
TEST_F(E4, ReducaoAdiada) {
  dia_aberto();
  ECFIF_modo_reducao = 1;
  char texto[32];
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 0);
  EXPECT_EQ(diario(), "") << "only marked";
  EXPECT_EQ(ECFITAAUX_incrementa_crz, 1);
  ASSERT_EQ(ECFIF_le_info(texto, 53), 0);
  EXPECT_STREQ(texto, "11") << "the reduction counter plus one";
  EXPECT_EQ(ECFIF_espera_terminar_reducao(), 0);
  EXPECT_EQ(ECFITAAUX_incrementa_crz, 0);
  EXPECT_EQ(impressora().z_feita, 1);
  ASSERT_EQ(ECFIF_le_info(texto, 53), 0);
  // Once the reduction is done, info 53 gives the six-digit counter.
  EXPECT_STREQ(texto, "000011");
  ECFIF_modo_reducao = 0;
  E4SIM_limpa_diario();
  // In mode 0 with nothing pending, the wait sends no calls.
  EXPECT_EQ(ECFIF_espera_terminar_reducao(), 0);
  EXPECT_EQ(diario(), "");
  EXPECT_EQ(ECFIF_rz_sem_esperar(), 18) << "at once: the day is already reduced";
}

// With the X reading required at opening, a refused reading fails the opening and leaves the day
// state unchanged. A second opening does the reading and the day opens.
TEST_F(E4, AberturaDoDiaComLeituraX) {
  pronto();
  ECFIF_inicio_dia_com_lx = 1;
  falha("E4IniCup", 1, 2563);
  EXPECT_EQ(ECFIF_abre(), 1);
  EXPECT_EQ(bloco()[kEstadoDia], 0) << "the day state as it was";
  EXPECT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(bloco()[kEstadoDia], 2);
  EXPECT_EQ(impressora().leituras.leituras_x, 1);
  falha("E4IniCup", 1, 2666);
  EXPECT_EQ(ECFIF_leitura_x(), 0) << "11 is success";
}

// With the paper at its end, the reading is made but the report is not opened, and 11 is returned.
TEST_F(E4, LeiturasSeguidasDeRelatorio) {
  dia_aberto();
  impressora().papel = SIMECF_PAPEL_FIM;
  EXPECT_EQ(ECFIF_leitura_x_com_relat(), 11);
  EXPECT_EQ(chamadas("E4IniCup"), 1) << "the reading, no report";
  impressora().papel = SIMECF_PAPEL_OK;
  E4SIM_limpa_diario();
  EXPECT_EQ(ECFIF_leitura_x_com_relat(), 0);
  // Paper in place: the reading, two status reads, then the report opening.
  confere({"E4IniCup(4)=0", "E4Status(&)=0", "E4Status(&)=0", "E4IniCup(20)=0"});
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  falha("E4Status", 1, 2560);
  EXPECT_EQ(ECFIF_abre_com_relat(), 0) << "a failed status read opens the report";
  EXPECT_EQ(impressora().documento, SIMECF_DOC_RELATORIO);
  ASSERT_EQ(ECFIF_fim_relat(), 0);
  EXPECT_EQ(ECFIF_reducao_z_com_relat(), 1) << "the reduction made, the report refused: the day is closed";
  EXPECT_EQ(impressora().z_feita, 1);
}

// Reducing is allowed (0) only when the day state is 0 and the reduction state is 0 or 3. Any
// other combination, or a failed read, gives 1.
TEST_F(E4, PodeReduzir) {
  struct Caso {
    int reducao;       // -1: the read fails
    uint8_t dia;
    int esperado;
  } casos[] = {{0, 0, 0}, {3, 0, 0}, {0, 2, 1}, {3, 2, 1}, {1, 0, 1}, {2, 0, 1}, {4, 0, 1}, {-1, 0, 1}};
  for (const Caso &c : casos) {
    bloco()[kEstadoDia] = c.dia;
    if (c.reducao >= 0) E4SIM_forca_estados(0, c.reducao, 1);
    if (c.reducao < 0) falha("E4StaECF", 1, 2560);
    EXPECT_EQ(ECFIF_pode_reduzir(), c.esperado) << c.reducao << "," << static_cast<int>(c.dia);
  }
}

// One row of the printer state table: the simulator's document and reduction states, and the
// block's day state and non-fiscal flag before and after the read.
struct Estado {
  int documento, reducao;
  uint8_t dia, cnf;           // before
  int resultado;
  uint8_t estado;             // 0xEE: left unchanged
  uint8_t dia_depois, cnf_depois;
};

// Some rows repair the block. For example, document 10 with reduction 3 and day 2 reports state 4
// and sets the non-fiscal flag. Documents 1, 15, 24 and 26 return 1 and leave the state unwritten.
TEST_F(E4, EstadoDaImpressoraPelaTabela) {
  const Estado casos[] = {
      {0, 0, 0, 0, 0, 1, 0, 0},   {9, 0, 2, 0, 0, 1, 2, 0},   {0, 1, 0, 0, 0, 1, 0, 0},   {0, 1, 2, 0, 0, 2, 2, 0},
      {0, 3, 0, 0, 0, 1, 0, 0},   {0, 3, 2, 0, 0, 2, 2, 0},   {10, 3, 0, 0, 0, 1, 0, 0},  {10, 3, 2, 0, 0, 4, 2, 1},
      {0, 2, 0, 0, 0, 2, 0, 0},   {0, 2, 0, 1, 0, 4, 2, 1},   {12, 5, 0, 1, 0, 4, 2, 1},  {7, 1, 0, 0, 0, 2, 0, 0},
      {7, 1, 0, 1, 0, 4, 2, 1},   {2, 0, 0, 0, 0, 3, 0, 0},   {3, 2, 0, 0, 0, 13, 0, 0},  {4, 2, 0, 0, 0, 9, 0, 0},
      {6, 2, 0, 0, 0, 9, 0, 0},   {5, 2, 0, 0, 0, 10, 0, 0},  {13, 2, 0, 0, 0, 5, 0, 0},  {17, 2, 0, 0, 0, 5, 0, 0},
      {18, 2, 0, 0, 0, 5, 0, 0},  {14, 2, 0, 0, 0, 7, 0, 0},  {16, 2, 0, 0, 0, 8, 0, 0},  {19, 2, 0, 0, 0, 4, 0, 0},
      {21, 2, 0, 0, 0, 4, 0, 0},  {23, 2, 0, 0, 0, 4, 0, 0},  {25, 2, 0, 0, 0, 4, 0, 0},  {1, 2, 0, 0, 1, 0xEE, 0, 0},
      {15, 2, 0, 0, 1, 0xEE, 0, 0}, {24, 2, 0, 0, 1, 0xEE, 0, 0}, {26, 2, 0, 0, 1, 0xEE, 0, 0},
  };
  for (const Estado &c : casos) {
    bloco()[kEstadoDia] = c.dia;
    bloco()[kCnfAberto] = c.cnf;
    E4SIM_forca_estados(c.documento, c.reducao, 1);
    // Preset to 0xEE so that a row the driver leaves unwritten shows up as unchanged.
    uint8_t estado = 0xEE;
    EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), c.resultado) << c.documento << "," << c.reducao;
    EXPECT_EQ(estado, c.estado) << c.documento << "," << c.reducao;
    EXPECT_EQ(bloco()[kEstadoDia], c.dia_depois) << c.documento << "," << c.reducao;
    EXPECT_EQ(bloco()[kCnfAberto], c.cnf_depois) << c.documento << "," << c.reducao;
  }
  falha("E4StaECF", 1, 2560);
  // A failed status read returns 22 even with a null state pointer.
  EXPECT_EQ(ECFIF_le_estado_do_ecf(nullptr), 22);
}

// The date of the fiscal day is checked against the printer's date of 10/12/26. An earlier day
// with reduction state 2 or 3 gives 16, as do reduction 4 and documents 4 and 19.
TEST_F(E4, VerificaODia) {
  struct Caso {
    int documento, reducao;
    const char *dia_fiscal;    // the fiscal day's date ("ddmmyy")
    int esperado;
  } casos[] = {{0, 0, "101226", 0},  {2, 1, "101226", 0},  {0, 2, "101226", 0},  {2, 3, "101226", 0},
               {0, 2, "091226", 16}, {0, 3, "091226", 16}, {0, 4, "101226", 16}, {4, 0, "101226", 16},
               {19, 1, "101226", 16}};
  for (const Caso &c : casos) {
    std::strcpy(impressora().data_movimento, c.dia_fiscal);
    E4SIM_forca_estados(c.documento, c.reducao, 1);
    EXPECT_EQ(ECFIF_verifica(), c.esperado) << c.documento << "," << c.reducao << "," << c.dia_fiscal;
  }
  impressora().papel = SIMECF_PAPEL_FIM;
  EXPECT_EQ(ECFIF_verifica(), 11);
  impressora().papel = SIMECF_PAPEL_OK;
  E4SIM_forca_estados(0, 2, 1);
  falha("E4RdData", 1, 2560);
  EXPECT_EQ(ECFIF_verifica(), 16) << "the date unread";
  // A status read failing with 2610 gives 1, unlike the date read, whose failure gives 16.
  falha("E4StaECF", 1, 2610);
  EXPECT_EQ(ECFIF_verifica(), 1);
}

TEST_F(E4, RelogioEHorarioDeVerao) {
  // The clock comes back as 8 bytes, each holding two decimal digits of 10/12/2026 09:30:00,
  // followed by a final byte that is 1 while summer time is on.
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 8);
  const uint8_t esperado[8] = {0x10, 0x12, 0x20, 0x26, 0x09, 0x30, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, 8), 0);
  uint8_t data[8] = {};
  ASSERT_EQ(ECFIF_le_datalida(data), 0);
  EXPECT_EQ(std::memcmp(data, esperado, 8), 0);
  // A failed date read makes the clock read return 22.
  falha("E4RdData", 1, 2560);
  EXPECT_EQ(ECFIF_le_relogio(), 22);

  E4SIM_limpa_diario();
  // Leaving summer time while already out, or entering it twice, sends no second change.
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  EXPECT_EQ(ECFIF_entra_verao(), 0);
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  EXPECT_EQ(ECFIF_retornado[7], 1);
  EXPECT_EQ(ECFIF_sai_verao(), 0);
  EXPECT_EQ(chamadas("E4Verao"), 2) << "a change only when the printer's differs";
  confere({"E4Verao(1)=0", "E4Verao(0)=0"});
  falha("E4RdData", 1, 2560);
  // Entering summer time reads the clock first, so a failed date read returns 22 without any
  // change being sent.
  EXPECT_EQ(ECFIF_entra_verao(), 22);
}

// When the reduction data cannot be read, the call returns 22. The COO-of-day slot is still filled
// from the file, and the 0x11 fill shows the other slots were not written.
TEST_F(E4, DadosDaReducaoQueNaoSeLeem) {
  std::ofstream("IT3COOIN.TXT") << "1200";
  BIN8 rz[ECFIF_RZ_SLOTS];
  std::memset(rz, 0x11, sizeof rz);
  falha("E4DadosUltimaReducaoMFD", 1, 2560);
  EXPECT_EQ(ECFIF_le_rz(rz, 0), 22);
  EXPECT_EQ(slot(rz, ECFIF_RZ_COO_INICIAL), 1200u);
  EXPECT_EQ(rz[ECFIF_RZ_CRZ][0], 0x11) << "the other slots untouched";
  EXPECT_EQ(conteudo("IT3COOIN.TXT"), "1235") << "rewritten all the same";
  std::remove("IT3COOIN.TXT");
  ASSERT_EQ(ECFIF_le_rz(rz, 0), 0);
  // Without the file the slot is 0. A null buffer returns 2.
  EXPECT_EQ(slot(rz, ECFIF_RZ_COO_INICIAL), 0u) << "no file";
  EXPECT_EQ(ECFIF_le_rz(nullptr, 0), 2);
}

INSTANTIATE_TEST_SUITE_P(TresModelos, E4Modelos, ::testing::Values(kInfoway, kKubus, kQw), nome_do_modelo);

// Two days in a row, each reduced with its own CRZ: once the printer's clock reaches the next day, the reduced day
// refuses nothing of it.
TEST_F(E4, DoisDiasSeguidos) {
  pronto();
  dois_dias_seguidos(impressora());
}

}  // namespace
}  // namespace e4test
