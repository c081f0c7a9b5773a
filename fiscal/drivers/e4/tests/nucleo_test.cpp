// The driver's core: the exported objects, the result mapping, the options, the multiplication mode, the port
// set-up once per process, the text slots, the COO-of-day file and the replay of each interrupted operation.
#include <fstream>

#include "e4_teste.h"

namespace e4test {
namespace {

// None of these entries reaches the printer: each answers a constant, so the journal stays empty.
// The cheque entries answer 61, and the unsupported ones answer 15.
TEST_F(E4, ObjetosDaInterface) {
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF 1.2.4");
  EXPECT_EQ(ECFIF_maxtam_resposta, 4097);
  EXPECT_EQ(ECFIF_aponta_nvmem(), &ECFIF_nvmem);
  EXPECT_EQ(ECFIF_nvmem.bloco, static_cast<void *>(&ITALOCAL_d));
  EXPECT_EQ(ECFIF_nvmem.tamanho, 2341);
  EXPECT_EQ(ECFIF_nvmem.arquivo, 2);
  EXPECT_STREQ(ECFITA_unidade_do_item, "UN");
  EXPECT_EQ(ECFIF_envelope_suportado(), 0);
  EXPECT_EQ(ECFIF_maximo_de_itens(), 999);
  EXPECT_EQ(ECFIF_tem_relger(), 1);
  EXPECT_EQ(ECFITA_leitura_x_pela_serial(), 15);
  EXPECT_EQ(ECFIF_id_aplicacao("PDV"), 15);
  EXPECT_EQ(ECFIF_cancela("X"), 15);
  EXPECT_EQ(ECFIF_pode_canc_anterior(), 0);
  EXPECT_EQ(ECFIF_suporta_desc_item_pos(), 1);
  EXPECT_EQ(ECFIF_suporta_id_consumidor(), 1);
  EXPECT_EQ(ECFIF_pode_ler_rz(), 1);
  EXPECT_EQ(ECFIF_pode_ler_dados_antes_da_rz(), 1);
  EXPECT_EQ(ECFIF_inicio_nao_icms(), 15);
  EXPECT_EQ(ECFIF_final_nao_icms(), 15);
  EXPECT_EQ(ECFCHQ_cancela_cheque(), 61);
  EXPECT_EQ(ECFCHQ_usa_verso_cheque("a", "b"), 61);
  EXPECT_EQ(diario(), "");
}

// One row: the E4 result, the driver code it maps to, and the value ECFITA_ultima_falha holds
// after the mapping.
struct Mapeamento {
  int e4;
  int codigo;
  int ultima_falha;
};

// Success and results outside the table both set the last failure to 177; unknown results (3000,
// -1) map to 1177. Only the low 16 bits count: 65508 is 0x10000 - 28 and maps like -28, and
// 0x10000 + 2561 maps like 2561.
TEST_F(E4, MapeiaOsResultadosPelaTabela) {
  const Mapeamento casos[] = {
      {0, 0, 177},       {2561, 1, 1},      {2868, 1, 1},       {2049, 2, 2},      {2656, 2, 2},
      {2666, 11, 11},    {2898, 11, 11},    {2565, 12, 12},     {2686, 12, 12},    {2747, 14, 14},
      {2612, 16, 16},    {-28, 16, 16},     {65508, 16, 16},    {2613, 18, 18},    {2707, 18, 18},
      {2582, 19, 19},    {2560, 22, 22},    {2888, 22, 22},     {2595, 24, 24},    {2663, 24, 24},
      {2605, 37, 37},    {2689, 37, 37},    {2859, 39, 39},     {2869, 39, 39},    {2683, 71, 71},
      {2684, 71, 71},    {2902, 81, 81},    {3000, 1177, 177},  {-1, 1177, 177},   {0x10000 + 2561, 1, 1},
      {0x10000, 0, 177},
  };
  for (const Mapeamento &c : casos) {
    // The last failure is cleared first, so each row shows only what the mapping itself stores.
    ECFITA_ultima_falha = 0;
    EXPECT_EQ(ECFITAAUX_trata_retorno_aux(c.e4, "E4Teste"), c.codigo) << c.e4;
    EXPECT_EQ(ECFITA_ultima_falha, c.ultima_falha) << c.e4;
  }
}

// The same mapping holds for a result coming back from the simulated library. E4IniCup answering
// 4321, which the table lacks, gives 1177 with a last failure of 177.
TEST_F(E4, UmResultadoDeDezesseisBitsVemDaBiblioteca) {
  dia_aberto();
  falha("E4IniCup", 1, 65508);
  EXPECT_EQ(ECFIF_leitura_x(), 16);
  falha("E4IniCup", 1, -28);
  EXPECT_EQ(ECFIF_leitura_x(), 16);
  falha("E4IniCup", 1, 4321);
  EXPECT_EQ(ECFIF_leitura_x(), 1177);
  EXPECT_EQ(ECFITA_ultima_falha, 177);
}

struct Opcao {
  const char *argumento;
  int resultado;
};

// The prefix matches in any letter case. Unknown keys under the prefix, and ECF_VELOC, are taken
// (1), while another prefix is refused (0). PAPEL=300 is kept as 300 & 0xFF = 44.
TEST_F(E4, OpcoesComOPrefixoSaoTomadas) {
  const Opcao casos[] = {
      {"ECFITAUTEC3_MULTIPLIC=2", 1},          {"ecfitautec3_acerta_relogio", 1},
      {"ECFITAUTEC3_DESATIVA_CORTE_AUTOMATICO", 1}, {"Ecfitautec3_Gaveta_Fechada", 1},
      {"ECFITAUTEC3_PAPEL=300", 1},            {"ECFITAUTEC3_REGITEM_1LINHA", 1},
      {"ECFITAUTEC3_RELAT_INDICE_PADRAO=4", 1}, {"ECFITAUTEC3_REGITEM_1LINHAX", 1},
      {"ECFITAUTEC3_XYZ", 1},                  {"ECF_VELOC=19200", 1},
      {"ECFITAUTEC2_PAPEL=1", 0},
  };
  for (const Opcao &c : casos) EXPECT_EQ(ECFIF_tratou_argumento(c.argumento), c.resultado) << c.argumento;
  EXPECT_EQ(ECFITAAUX_forca_multiplicacao, 2);
  EXPECT_EQ(ECFITAAUX_acerta_relogio, 1);
  EXPECT_EQ(ECFITAAUX_desativa_corte, 1);
  EXPECT_EQ(ECFITAAUX_logica_gaveta, 1);
  EXPECT_EQ(ECFITAAUX_modo_papel, 300 & 0xFF) << "kept in one byte";
  EXPECT_EQ(ECFITAAUX_regitem_1linha, 1);
  EXPECT_EQ(ECFITAAUX_relat_indice_padrao, 4);
  EXPECT_EQ(ECFIF_veloc_serial, 8);
  EXPECT_EQ(diario(), "") << "no option reaches the printer";
}

// A known key with extra characters is still taken (1), but it sets nothing.
TEST_F(E4, UmaChaveComAlgoMaisNaoMudaNada) {
  EXPECT_EQ(ECFIF_tratou_argumento("ECFITAUTEC3_ACERTA_RELOGIO1"), 1);
  EXPECT_EQ(ECFITAAUX_acerta_relogio, 0);
}

// One row: the forced mode option, the letter in register 105, the mode expected and how many
// register reads happen.
struct Multiplicacao {
  uint8_t forcado;
  char registro;     // register 105; 0 for a failed read
  int resultado;
  int leituras;
};

// Forcing 1, 2 or 3 answers 0, 1 or 2 with no read. With 0 or 4 the register is read once: 'A'
// gives 2, 'T' gives 0, and any other letter or a failed read gives -1.
TEST_F(E4, ModoDeMultiplicacao) {
  const Multiplicacao casos[] = {{1, 'A', 0, 0}, {2, 'A', 1, 0}, {3, 'T', 2, 0}, {0, 'A', 2, 1},
                                 {0, 'T', 0, 1}, {4, 'T', 0, 1}, {0, 'X', -1, 1}, {0, 0, -1, 1}};
  for (const Multiplicacao &c : casos) {
    ECFITAAUX_forca_multiplicacao = c.forcado;
    impressora().multiplicacao = c.registro != 0 ? c.registro : 'A';
    if (c.registro == 0) falha("E4ValAtu", 1, 2582);
    E4SIM_limpa_diario();
    EXPECT_EQ(ECFIF_modo_multiplicacao(), c.resultado) << static_cast<int>(c.forcado) << c.registro;
    EXPECT_EQ(ocorrencias(diario(), "E4ValAtu(105,&)"), c.leituras) << static_cast<int>(c.forcado);
  }
}

// Port 0x103 must open as E4Open(3,1). With the cut disabled, E4CorteImp(0) and E4ImpItem(0)
// follow.
TEST_F(E4, APortaAbreUmaVezPorProcesso) {
  ECFIF_porta_serial = 0x103;
  ECFITAAUX_desativa_corte = 1;
  EXPECT_EQ(ECFITAAUX_configura_porta(), &ECFITAAUX_porta_configurada);
  EXPECT_EQ(diario(), "E4Open(3,1)=0\nE4CorteImp(0)=0\nE4ImpItem(0)=0\n");
  EXPECT_EQ(ECFITAAUX_porta_configurada, 1);
  ECFITAAUX_configura_porta();
  EXPECT_EQ(chamadas("E4Open"), 1);
  // Ending the protocol closes the library port but leaves the flag set. A later reading therefore
  // finds the port closed and answers 22 without opening it again.
  ECFIF_fim_protocolo();
  EXPECT_EQ(chamadas("E4Close"), 1);
  EXPECT_EQ(ECFITAAUX_porta_configurada, 1) << "the end of the protocol does not clear the flag";
  EXPECT_EQ(ECFIF_leitura_x(), 22) << "the library's port stays closed";
  EXPECT_EQ(chamadas("E4Open"), 1);
}

// A failed open still sets the flag, so later calls answer 22 and never retry E4Open.
TEST_F(E4, UmaAberturaQueFalhaNaoSeRepete) {
  falha("E4Open", 1, 2560);
  ECFITAAUX_configura_porta();
  EXPECT_EQ(ECFITAAUX_porta_configurada, 1);
  EXPECT_EQ(ECFIF_leitura_x(), 22);
  EXPECT_EQ(chamadas("E4Open"), 1);
}

// Slot -1 answers 0, and slot 3 (equal to the count) answers 3; both leave every byte as it was.
TEST_F(E4, GuardaLinhasNosSlots) {
  uint8_t slots[3][ITALOCAL_TAM_SLOT];
  std::memset(slots, 0x55, sizeof slots);
  EXPECT_EQ(ECFITAAUX_guarda_linha(slots, 3, -1, "X"), 0);
  EXPECT_EQ(ECFITAAUX_guarda_linha(slots, 3, 3, "X"), 3);
  EXPECT_EQ(slots[0][0], 0x55) << "nothing changes";
  ECFIF_nvmem.flags = 0;
  // A stored line sets byte 0 to 1, keeps at most 56 characters followed by a nul, and marks the
  // block as altered.
  EXPECT_EQ(ECFITAAUX_guarda_linha(slots, 3, 1, std::string(70, 'A').c_str()), 0);
  EXPECT_EQ(slots[1][0], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(slots[1] + 1)), std::string(56, 'A'));
  EXPECT_EQ(slots[1][57], 0);
  EXPECT_EQ(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO, ECFIF_NVMEM_ALTERADO);
  EXPECT_EQ(ECFITAAUX_guarda_linha(slots, 3, 2, ""), 0);
  EXPECT_EQ(slots[2][0], 1) << "an empty line in use";
  for (int i = 1; i < ITALOCAL_TAM_SLOT; ++i) EXPECT_EQ(slots[2][i], 0) << i;
  // An empty line for slot 0 zeroes all three slots.
  EXPECT_EQ(ECFITAAUX_guarda_linha(slots, 3, 0, ""), 0);
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < ITALOCAL_TAM_SLOT; ++i) EXPECT_EQ(slots[s][i], 0) << s << "," << i;
  }
}

// One row: the COO the printer holds, the amount added to it, and the text the file must hold.
struct Coo {
  int32_t coo;
  int n;
  const char *arquivo;
};

// The file holds COO + n, with 1 following 999999. So 999999 + 2 gives "2", 999998 + 2 gives "1"
// and 999999 + 1 gives "1".
TEST_F(E4, ArquivoDoCooDoDia) {
  const Coo casos[] = {{999999, 2, "2"}, {999998, 2, "1"}, {1233, 1, "1234"}, {1233, 2, "1235"}, {999999, 1, "1"}};
  for (const Coo &c : casos) {
    impressora().coo = c.coo;
    EXPECT_EQ(ECFITAAUX_grava_coo_inicial(c.n), 0);
    EXPECT_EQ(conteudo("IT3COOIN.TXT"), c.arquivo) << c.coo << "+" << c.n;
  }
  char texto[8];
  EXPECT_EQ(ECFITAAUX_le_de_arquivo_coo_inicial(texto), 0);
  EXPECT_STREQ(texto, "1");
  std::ofstream("IT3COOIN.TXT") << "12345678";
  EXPECT_EQ(ECFITAAUX_le_de_arquivo_coo_inicial(texto), 0);
  EXPECT_STREQ(texto, "123456") << "at most 6 characters";
  E4SIM_limpa_diario();
  ECFITAAUX_garante_coo_inicial();
  EXPECT_EQ(diario(), "") << "the file exists";
  std::remove("IT3COOIN.TXT");
  // With the file gone, the read answers 83 and an empty text.
  EXPECT_EQ(ECFITAAUX_le_de_arquivo_coo_inicial(texto), 83);
  EXPECT_STREQ(texto, "");
  // Logging is turned on so that the missing-file line can be found. The COO is set to 41, so the
  // file is rewritten as 41 + 1 = 42.
  ECFLOG_modo = 0xFF;
  impressora().coo = 41;
  ECFITAAUX_garante_coo_inicial();
  EXPECT_EQ(conteudo("IT3COOIN.TXT"), "42");
  EXPECT_NE(texto_do_log().find("IT3COOIN.TXT inexiste."), std::string::npos);
}

// A failed COO read (2560) answers 22 and writes no number to the file.
TEST_F(E4, OArquivoDoCooNaoSeGravaSemOCoo) {
  falha("E4ValAtu", 1, 2560);
  EXPECT_EQ(ECFITAAUX_grava_coo_inicial(2), 22);
  EXPECT_EQ(conteudo("IT3COOIN.TXT"), "");
}

// Once an operation succeeds, a later ECFIF_repete answers 0 and calls nothing.
TEST_F(E4, RepeteNadaDepoisDeUmSucesso) {
  dia_aberto();
  ASSERT_EQ(ECFIF_inicio_venda(), 0);
  E4SIM_limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(diario(), "");
}

// One interrupted operation per row: what precedes it, the operation with its fault, the code it leaves, and the
// call its replay makes.
struct Repeticao {
  // The value ECFITAAUX_o_que_repetir must hold after the faulted operation.
  uint32_t codigo;
  void (*antes)();
  const char *funcao;   // faulted once
  int resultado;
  int (*operacao)();
  const char *replay;   // a call the replay makes
};

// The set-ups bring the printer to the state each interrupted operation needs.
void nada() {}
void com_cupom_pago() {
  ECFIF_inicio_venda();
  ECFITA_registra_item("1", "ARROZ", "1000", "UN", "1000", "01");
  ECFIF_forma_de_pagamento(1, "1000", nullptr, nullptr);
}
void com_cnf() {
  ECFIF_inicia_cnf(7);
  ECFIF_registra_em_cnf(1, "500");
  ECFIF_forma_de_pagamento(1, "500", nullptr, nullptr);
}
void com_relatorio() { ECFIF_abre_relatorio(); }
void com_vinculado() {
  ECFIF_inicio_venda();
  ECFITA_registra_item("1", "ARROZ", "1000", "UN", "1000", "01");
  ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr);
  ECFIF_fim_venda();
  ECFIF_cnf_vinculado();
}
void com_cupom() {
  ECFIF_inicio_venda();
  ECFITA_registra_item("1", "ARROZ", "1000", "UN", "1000", "01");
}
// These two wrap operations that take arguments, so that they fit the row's function pointer.
int inicia_cnf() { return ECFIF_inicia_cnf(7); }
int paga() { return ECFIF_forma_de_pagamento(2, "1000", nullptr, nullptr); }

// Result 2660 is not in the table, so each faulted operation answers 1177. The replay must then
// make the call the operation lost, for example E4IniCup(19) for code 1 and E4RegPag(61,"010,00")
// for code 7.
TEST_F(E4, RepeteCadaOperacaoInterrompida) {
  const Repeticao casos[] = {
      {1, nada, "E4IniCup", 2660, inicia_cnf, "E4IniCup(19)=0"},
      {2, com_cnf, "E4FimCup", 2660, ECFIF_fim_cnf, "E4FimCup()=0"},
      {3, nada, "E4IniCup", 2660, ECFIF_inicio_venda, "E4IniCup(2)=0"},
      {4, com_cupom_pago, "E4FimCup", 2660, ECFIF_fim_venda, "E4FimCup()=0"},
      {5, com_relatorio, "E4FimCup", 2660, ECFIF_fim_relat, "E4FimCup()=0"},
      {6, com_vinculado, "E4FimCP", 2660, ECFIF_fim_cnf_vinc, "E4FimCP(1,\"\")=0"},
      {7, com_cupom, "E4RegPag", 2660, paga, "E4RegPag(61,\"010,00\")=0"},
  };
  for (const Repeticao &c : casos) {
    SCOPED_TRACE(c.codigo);
    // The library, the port flag and the block are all reset, so each row opens the port afresh
    // and starts with no replay code left over.
    E4SIM_reinicia();
    ECFITAAUX_porta_configurada = 0;
    std::memset(&ITALOCAL_d, 0, sizeof ITALOCAL_d);
    dia_aberto();
    c.antes();
    falha(c.funcao, 1, c.resultado);
    EXPECT_EQ(c.operacao(), 1177);
    EXPECT_EQ(ECFITAAUX_o_que_repetir, c.codigo);
    const int32_t argumento = ITALOCAL_d.argumento_inicia_cnf;
    // Codes 1 and 2 concern the non-fiscal receipt, whose start argument 7 the replay reads back
    // from the block.
    if (c.codigo <= 2) {
      EXPECT_EQ(argumento, 7) << "kept in the block for the replay";
    }
    E4SIM_limpa_diario();
    EXPECT_EQ(ECFIF_repete(), 0);
    confere({c.replay});
  }
}

}  // namespace
}  // namespace e4test
