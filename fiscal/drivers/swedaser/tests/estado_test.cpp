// The Sweda driver's state and configuration against the simulated printer: the options, the firmware family of
// each printer and its version and configuration records, the gates, the clock, opening the day, the payment forms
// of "SWEDFPAG.CFG" and the first-COO file.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "swedaser_teste.h"

namespace swedasertest {
namespace {

using simecf::TipoFalha;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Returns the whole file as text, and a missing file reads as empty.
std::string le_arquivo(const char *nome) {
  std::ifstream f(nome);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces whatever the file held.
void escreve(const char *nome, const std::string &texto) {
  std::ofstream f(nome);
  f << texto;
}

// Option names match in any case. FLAGS2= sets ECFSW_flags and FLAGS2|= ORs into it, so 4096 | 1
// gives 4097, while FLAGS= goes to ECFSW_v114_flags.
TEST_F(Sweda, TakesItsOptionsWithoutRegardToCase) {
  EXPECT_EQ(ECFIF_tratou_argumento("ecfsw_FLAGS2=4096"), 1);
  EXPECT_EQ(ECFSW_flags, 4096);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFSW_flags2|=1"), 1);
  EXPECT_EQ(ECFSW_flags, 4097);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFSW_FLAGS=7"), 1);
  EXPECT_EQ(ECFSW_v114_flags, 7);
  EXPECT_EQ(ECFSW_flags, 4097) << "FLAGS= is not the behaviour bits";
  // A name with extra characters is still taken (1) but leaves SWLOCAL_acerta_relogio at 0; only
  // the exact name sets it. The unknown ECFSW_NADA=3 is reported as taken too.
  EXPECT_EQ(ECFIF_tratou_argumento("ECFSW_ACERTA_RELOGIOX"), 1);
  EXPECT_EQ(SWLOCAL_acerta_relogio, 0);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFSW_acerta_relogio"), 1);
  EXPECT_EQ(SWLOCAL_acerta_relogio, 1);
  EXPECT_EQ(ECFIF_tratou_argumento("ECFSW_NADA=3"), 1);
  const struct {
    const char *opcao;
    int32_t (*valor)();
    int32_t esperado;
  } numeros[] = {
      {"ECFSW_ESPERA=5", [] { return static_cast<int32_t>(ECFSW_deve_esperar); }, 5},
      {"ECFSW_MAXPERDA=8", [] { return ECFSW_maxperda_descr; }, 8},
      {"ECFSW_MINDESCR=12", [] { return ECFSW_tammin_descr; }, 12},
      {"ECFSW_MODO_VB=1", [] { return static_cast<int32_t>(SWLOCAL_modo_vb); }, 1},
      {"ECFSW_MULTIPLIC=3", [] { return static_cast<int32_t>(SWLOCAL_forca_multiplicacao); }, 3},
  };
  // Each numeric option must be taken and must land in its own variable.
  for (const auto &n : numeros) {
    EXPECT_EQ(ECFIF_tratou_argumento(n.opcao), 1) << n.opcao;
    EXPECT_EQ(n.valor(), n.esperado) << n.opcao;
  }
  // The persistent block is SWLOCAL_d, 971 bytes, and the currency words default to REAL and
  // REAIS.
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFSW ?");
  EXPECT_EQ(ECFIF_aponta_nvmem(), &ECFIF_nvmem);
  EXPECT_EQ(ECFIF_nvmem.bloco, &SWLOCAL_d);
  EXPECT_EQ(ECFIF_nvmem.tamanho, 971);
  EXPECT_EQ(ECFIF_nvmem.arquivo, 2);
  EXPECT_STREQ(ECFSW_txt_moeda_sing, "REAL");
  EXPECT_STREQ(ECFSW_txt_moeda_plur, "REAIS");
}

TEST_F(Sweda, KeepsLinesInTheBlock) {
  // The 42-character text is kept as its first 40, and the change flag is set in ECFIF_nvmem.
  ECFSWAUX_guarda_linha(SWLOCAL_d.publicidade, 8, 1, "OBRIGADO PELA PREFERENCIA, VOLTE SEMPRE!!!");
  EXPECT_EQ(SWLOCAL_d.publicidade[1].usada, 1);
  EXPECT_STREQ(SWLOCAL_d.publicidade[1].texto, "OBRIGADO PELA PREFERENCIA, VOLTE SEMPRE!");
  EXPECT_NE(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, 0);
  ECFSWAUX_guarda_linha(SWLOCAL_d.publicidade, 8, 8, "FORA");
  ECFSWAUX_guarda_linha(SWLOCAL_d.publicidade, 8, 0, "");
  EXPECT_EQ(SWLOCAL_d.publicidade[1].usada, 0);
  char t[4];
  // A size of 4 keeps three characters and the NUL.
  ECFSWAUX_copia_string(t, "ABCDEF", sizeof t);
  EXPECT_STREQ(t, "ABC");
}

// Each family and model as the driver identifies it, with the bytes of the version record that follow them.
TEST_F(Sweda, IdentifiesEveryFamily) {
  // Each row gives a family, its firmware word and ECFSW_versao_real, bytes of the version record,
  // the configuration the simulator records, and the maker text.
  struct Caso {
    const char *familia;
    char letra;
    int palavra;
    int real;
    uint8_t b3, b8, b10, b15, b16, b19, b22;
    const char *flags;
    const char *fabricante;
  } casos[] = {
      {"0.2", 'C', 0x20, 0x20, 40, 3, 0, 30, 10, 40, 0, "NS", "SWEDA"},
      {"0.3", 'A', 0x30, 0x30, 40, 2, 0, 30, 10, 40, 0, "NSS", "SWEDA"},
      {"1.A", 'G', 0x10A, 0x10A, 40, 3, 1, 50, 20, 15, 1, "NSSN", "SWEDA"},
      {"1.0", 'C', 0x100, 0x100, 40, 3, 0, 50, 10, 15, 0, "NSSN", "SWEDA"},
      {"1.10", 'E', 0x110, 0x101, 40, 3, 0, 50, 10, 20, 0, "NSSN", "SWEDA"},
      {"1.14", 'F', 0x114, 0x100, 40, 3, 0, 50, 10, 20, 0, "NSSNS", "SWEDA"},
      {"1.15", 'K', 0x115, 0x107, 48, 3, 1, 50, 20, 65, 1, "NSSN", "SWEDA"},
  };
  for (const Caso &c : casos) {
    // Clearing the word and ECFIF_cfg makes ECFIF_pega_configuracao identify each family afresh.
    ECFIF_versao_firmware = 0;
    std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
    ASSERT_EQ(sim().controle(std::string("familia ") + c.familia + " " + c.letra), "ok");
    ASSERT_EQ(ECFIF_pega_configuracao(), 0) << c.familia;
    EXPECT_EQ(ECFIF_versao_firmware, c.palavra) << c.familia;
    EXPECT_EQ(ECFSW_versao_real, c.real) << c.familia;
    // The word is stored twice: little-endian at ECFIF_cfg[0] and big-endian at [2], where the
    // version record begins.
    EXPECT_EQ(ECFIF_cfg[0] | ECFIF_cfg[1] << 8, c.palavra) << c.familia;
    const uint8_t *v = ECFIF_cfg + 2;
    EXPECT_EQ(v[0] << 8 | v[1], c.palavra) << c.familia;
    EXPECT_EQ(v[2], 'G');
    EXPECT_EQ(v[3], c.b3) << c.familia;
    EXPECT_EQ(v[8], c.b8) << c.familia;
    EXPECT_EQ(v[10], c.b10) << c.familia;
    EXPECT_EQ(v[15], c.b15) << c.familia;
    EXPECT_EQ(v[16], c.b16) << c.familia;
    EXPECT_EQ(v[18], 1);
    EXPECT_EQ(v[19], c.b19) << c.familia;
    EXPECT_EQ(v[22], c.b22) << c.familia;
    // The maker name is padded with blanks to 20 characters at offset 53, and the model letter
    // sits at offset 74.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(ECFIF_cfg + 53)), std::string(c.fabricante) + "               ");
    EXPECT_EQ(ECFIF_cfg[74], c.letra) << c.familia;
    EXPECT_EQ(ECFIF_cfg[46], 2) << c.familia << ": no document, day open";
    // The configuration flags recorded by the simulator differ by family, with 1.14 getting a
    // fifth one.
    EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.registros["configuracao"]; }), c.flags) << c.familia;
    const bool antiga = c.palavra < 0x100;
    // Across these families exactly one named gate holds, except for 1.0 (0x100), where none does.
    EXPECT_EQ(ECFSW_eh_versao_0_2() + ECFSW_eh_versao_0_3() + ECFSW_eh_versao_1_A() + ECFSW_eh_versao_1_10() +
                  ECFSW_eh_versao_1_14() + ECFSW_eh_versao_1_15(),
              c.palavra == 0x100 ? 0 : 1)
        << c.familia;
    // versao_1_0 holds below 0x110, that is for 0.2, 0.3, 1.A and 1.0. a_partir_de(1.A) is false
    // for the old families and true from 0x10A up.
    EXPECT_EQ(ECFSW_versao_1_0(), c.palavra < 0x110 ? 1 : 0) << c.familia;
    EXPECT_EQ(ECFSW_versao_a_partir_de(ECFSW_FAMILIA_1_A), antiga ? 0 : c.palavra >= 0x10A ? 1 : 0) << c.familia;
    // Of these families only 1.15 reports 999 items and multiplication mode 2; the others give 0
    // and -1.
    EXPECT_EQ(ECFIF_maximo_de_itens(), c.palavra == 0x115 ? 999 : 0) << c.familia;
    EXPECT_EQ(ECFIF_modo_multiplicacao(), c.palavra == 0x115 ? 2 : -1) << c.familia;
  }
  // Fabrication record: three owner slots in use leave two free.
  EXPECT_EQ(ECFIF_cfg[26 + 3], 0x5A);
}

// The stated version does not map to words in numeric order: 2.1 gives 1.10's word, 1.5 gives
// 1.A's and 1.2 gives 1.15's. 1.9 and 3.1 are refused with 39 and leave the word at 0.
TEST_F(Sweda, ClassifiesTheStatedVersion) {
  struct Caso {
    const char *versao;
    int resultado;
    int palavra;
  } casos[] = {{"2.1", 0, 0x110}, {"1.9", 39, 0}, {"3.1", 39, 0}, {"1.5", 0, 0x10A}, {"1.2", 0, 0x115}};
  for (const Caso &c : casos) {
    ECFIF_versao_firmware = 0;
    ASSERT_EQ(sim().controle(std::string("versao ") + c.versao), "ok");
    EXPECT_EQ(ECFIF_apenas_versao(), c.resultado) << c.versao;
    EXPECT_EQ(ECFIF_versao_firmware, c.palavra) << c.versao;
  }
}

// While command 27 fails, ECFIF_pega_configuracao returns 15 and leaves 40 at ECFIF_cfg[5] and 45
// at [8]. The gates then answer no to 1.15 and yes to 1.0.
TEST_F(Sweda, AnswersNothingReadableWhileTheConfigurationFails) {
  falha(TipoFalha::erro, "27", 20, 0, 100);
  EXPECT_EQ(ECFIF_pega_configuracao(), 15);
  EXPECT_EQ(ECFIF_cfg[5], 40);
  EXPECT_EQ(ECFIF_cfg[8], 45);
  EXPECT_EQ(ECFSW_eh_versao_1_15(), 0);
  EXPECT_EQ(ECFSW_versao_1_0(), 1);
  sim().sem_falhas();
  // Nothing from the failure sticks: once the faults are cleared, the next gate asks the printer
  // again.
  EXPECT_EQ(ECFSW_eh_versao_1_15(), 1) << "the next gate reads again";
}

TEST_F(Sweda, ReadsTheClockAndSummerTime) {
  // Each reading leaves eight bytes in ECFIF_retornado. On 0.3 after entering summer time the hour
  // byte is 0x10 and the last byte 1; on 1.15 they are 0x09 and 0.
  pronto("0.3", 'C');
  ASSERT_EQ(ECFIF_entra_verao(), 0);
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  ASSERT_EQ(ECFIF_tam_retorno, 8);
  const uint8_t *r = reinterpret_cast<const uint8_t *>(ECFIF_retornado);
  EXPECT_THAT(std::vector<int>(r, r + 8), ElementsAre(0x10, 0x12, 0x20, 0x26, 0x10, 0x30, 0, 1));
  ASSERT_EQ(ECFIF_sai_verao(), 0);
  pronto("1.15", 'J');
  ASSERT_EQ(ECFIF_le_relogio(), 0);
  EXPECT_THAT(std::vector<int>(r, r + 8), ElementsAre(0x10, 0x12, 0x20, 0x26, 0x09, 0x30, 0, 0));
  // A failed command 28 leaves 8 as the step to repeat, and ECFIF_repete reads the clock again.
  falha(TipoFalha::erro, "28", 1);
  EXPECT_EQ(ECFIF_le_relogio(), 1);
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 8);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 8);
}

TEST_F(Sweda, OpensTheDayAndChecksThePrinter) {
  pronto("1.15", 'J');
  // Without SWECOOIN.TXT, the opening logs that the file is absent and writes COO 41 plus one, 42.
  std::remove("SWECOOIN.TXT");
  com_estado([](simecf::Estado &e) { e.ecf.coo = 41; });
  EXPECT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(le_arquivo("SWECOOIN.TXT"), "42");
  EXPECT_THAT(pvtest::texto_do_log_fiscal(), HasSubstr("SWECOOIN.TXT inexiste."));
  EXPECT_EQ(ECFIF_verifica(), 0);
  // Once a Z has been made on the movement date, opening is refused with 18, with or without a
  // report, and 1 is left as the step to repeat.
  com_estado([](simecf::Estado &e) {
    e.ecf.z_feita = 1;
    std::strcpy(e.ecf.data_movimento, "101226");
    std::strcpy(e.ecf.leituras.ultima.data, e.ecf.data);
  });
  EXPECT_EQ(ECFIF_abre(), 18);
  EXPECT_EQ(ECFIF_abre_com_relat(), 18);
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 1);
  // Paper end makes ECFIF_verifica return 11.
  com_estado([](simecf::Estado &e) { e.ecf.papel = SIMECF_PAPEL_FIM; });
  EXPECT_EQ(ECFIF_verifica(), 11);
  // A null name is refused with 2. "PDV" goes in command 57, padded with blanks to 114 characters.
  EXPECT_EQ(ECFIF_id_aplicacao(nullptr), 2);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_id_aplicacao("PDV"), 0);
  EXPECT_THAT(sim().diario(), ElementsAre("57(PDV" + std::string(111, ' ') + ")=0"));
}

// The first COO is COO plus n, wrapping past the family's last number. 1.10 counts to 9999, so
// 9999 + 2 gives 2. 1.15 counts to 999999, so 9999 + 2 gives 10001 and 999999 + 2 gives 2.
TEST_F(Sweda, WritesTheFirstCooOfTheDay) {
  struct Caso {
    const char *familia;
    int coo;
    int n;
    const char *texto;
  } casos[] = {{"1.10", 9999, 2, "2"}, {"1.10", 41, 1, "42"}, {"1.15", 999999, 2, "2"}, {"1.15", 9999, 2, "10001"}};
  for (const Caso &c : casos) {
    // familia[3] is '5' only for "1.15", which picks model 'J'; 1.10 gets 'E'.
    pronto(c.familia, c.familia[3] == '5' ? 'J' : 'E');
    com_estado([&](simecf::Estado &e) { e.ecf.coo = c.coo; });
    ASSERT_EQ(ECFSWAUX_grava_coo_inicial(c.n), 0);
    EXPECT_EQ(le_arquivo("SWECOOIN.TXT"), c.texto);
    char texto[8];
    ASSERT_EQ(ECFSW_le_coo_inicial(texto), 0);
    EXPECT_STREQ(texto, c.texto);
    // Clearing ECFIF_cfg makes the next case identify its family again.
    std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
  }
  // With ECFSW_FLAG_COO_ZERO set, the reading answers "0" without regard to the file.
  ECFSW_flags = ECFSW_FLAG_COO_ZERO;
  char texto[8];
  ASSERT_EQ(ECFSW_le_coo_inicial(texto), 0);
  EXPECT_STREQ(texto, "0");
  ECFSW_flags = 0;
  // The gate brings the family back after the cleared ECFIF_cfg. Without the file the reading then
  // fails with 83, and writing into a missing folder fails with 82.
  ASSERT_EQ(ECFSW_eh_versao_1_15(), 1);
  std::remove("SWECOOIN.TXT");
  EXPECT_EQ(ECFSW_le_coo_inicial(texto), 83);
  EXPECT_EQ(ECFSWAUX_grava_em_arquivo("sem/pasta.txt", "1", 1), 82);
}

// "SWEDFPAG.CFG": forms the printer already has are not sent again from 1.A on.
TEST_F(Sweda, ProgramsThePaymentFormsOfTheFile) {
  // The file has a comment line, an inline "#" comment, blanks around a name, a 21-character name
  // and an empty entry. Names are trimmed, cut or padded to 15 characters, and the empty entry is
  // not sent.
  const std::string arquivo =
      "# formas\n[Formas de Pagamento]\n01=Dinheiro\n02=  CARTAO   # comentario\n03=TICKET REFEICAO LONGO\n04=\n";
  struct Caso {
    const char *familia;
    char letra;
    const char *argumento;   // "" nothing sent
    int resultado;
  } casos[] = {
      {"1.10", 'E', "STICKET REFEICAO", 0},   // "Dinheiro" and "CARTAO" are there already
      {"1.0", 'C', "Dinheiro       CARTAO         TICKET REFEICAO", 0},
      {"0.3", 'C', "Dinheiro       CARTAO         TICKET REFEICAO", 0},
  };
  escreve("SWEDFPAG.CFG", arquivo);
  // From 1.A on, only the forms the printer lacks are sent, after an "S". The older families send
  // all three in one command 39.
  for (const Caso &c : casos) {
    sim().reinicia();
    ECFIF_versao_firmware = 0;
    std::memset(ECFIF_cfg, 0, sizeof ECFIF_cfg);
    pronto(c.familia, c.letra);
    EXPECT_EQ(ECFSW_le_arquivo_CFG(nullptr), c.resultado) << c.familia;
    std::vector<std::string> enviados;
    // Each command 39 appears in the diary as "39(", the argument and ")", and only the argument
    // is kept.
    for (const std::string &d : sim().diario()) {
      if (d.compare(0, 3, "39(") == 0) enviados.push_back(d.substr(3, d.find(')') - 3));
    }
    EXPECT_THAT(enviados, ElementsAre(c.argumento)) << c.familia;
  }
  // Everything already in the printer: nothing to send.
  sim().reinicia();
  // With every form already present the result is 2 and no command 39 goes out; the upper-case
  // section header is accepted.
  pronto("1.14", 'F');
  escreve("SWEDFPAG.CFG", "[FORMAS DE PAGAMENTO]\n01=CARTAO\n");
  EXPECT_EQ(ECFSW_le_arquivo_CFG(nullptr), 2);
  EXPECT_THAT(comandos(), ::testing::Not(::testing::Contains("39")));
  // A file without the section gives 3, and one whose only entry is empty gives 4. A missing file
  // and an empty name give 2, like the all-present case.
  escreve("SEM.CFG", "01=X\n");
  EXPECT_EQ(ECFSW_le_arquivo_CFG("SEM.CFG"), 3);
  escreve("VAZIO.CFG", "[FORMAS DE PAGAMENTO]\n01=\n");
  EXPECT_EQ(ECFSW_le_arquivo_CFG("VAZIO.CFG"), 4);
  EXPECT_EQ(ECFSW_le_arquivo_CFG("NAO_EXISTE.CFG"), 2);
  EXPECT_EQ(ECFSW_le_arquivo_CFG(""), 2);
}

TEST_F(Sweda, ReadsPaymentFormsOwnersAndState) {
  pronto("1.15", 'J');
  char nome[17];
  // Payment forms come back padded to 16 characters. Form 20 and owner 5 are both refused with 19.
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(3, nome), 0);
  EXPECT_STREQ(nome, "CARTAO          ");
  EXPECT_EQ(ECFIF_le_forma_de_pagamento(20, nome), 19);
  char dono[69];
  ASSERT_EQ(ECFSW_le_proprietario(0, dono), 0);
  EXPECT_EQ(std::string(dono, 18), "12.345.678/0001-95");
  EXPECT_EQ(ECFSW_le_proprietario(5, dono), 19);
  uint8_t estado = 0;
  // An open receipt reads as state 3, and a Z already made on the movement date reads as 1.
  com_estado([](simecf::Estado &e) { e.ecf.documento = SIMECF_DOC_CUPOM; });
  ASSERT_EQ(ECFSW_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 3);
  com_estado([](simecf::Estado &e) {
    e.ecf.documento = SIMECF_DOC_NENHUM;
    e.ecf.z_feita = 1;
    std::strcpy(e.ecf.data_movimento, "101226");
    std::strcpy(e.ecf.leituras.ultima.data, e.ecf.data);
    e.ecf.coo = 1234;
  });
  ASSERT_EQ(ECFSW_le_estado_do_ecf(&estado), 0);
  EXPECT_EQ(estado, 1);
  // After command 27 the answer sits in ECFIF_retornado. le_bcd2 packs the two digits at an offset
  // into one byte: offsets 12 and 14 give 0x12 and 0x34.
  ASSERT_EQ(ECFSW_exec_argum(27, "1"), 0);
  EXPECT_EQ(ECFSW_le_bcd2(12), 0x12);
  EXPECT_EQ(ECFSW_le_bcd2(14), 0x34);
  // le_hexa2 reads two characters as hex, so "1f" is 31; in "G1" the G adds nothing, giving 1.
  std::strcpy(ECFIF_retornado, "1fG1");
  ECFIF_tam_retorno = 4;
  EXPECT_EQ(ECFSW_le_hexa2(0), 31);
  EXPECT_EQ(ECFSW_le_hexa2(2), 1);
}

}  // namespace
}  // namespace swedasertest
