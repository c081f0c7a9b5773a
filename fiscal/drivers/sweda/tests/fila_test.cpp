// The command queue and its executor: steps of commands, argument texts at their limit, unknown numbers, field
// capacities, the report-number override files, the port set-up, the mapping of results and status, resumed steps,
// the closing retried before a new step, options, the firmware version and the entries taking libpvfpbase's place.
#include <dlfcn.h>
#include <unistd.h>
#include <gmock/gmock.h>

#include <fstream>

#include "sweda_teste.h"

using ::testing::HasSubstr;

namespace swedatest {
namespace {

// Three commands fit in one step: 102, 25 and 11 are queued, and each answers 0.
TEST_F(Sweda, QuartoComandoDa41ENaoMudaOPasso) {
  pronto();
  SWDCONLOCAL_inicia_passo();
  for (int numero : {102, 25, 11}) {
    const int r = SWDCONLOCAL_inicia_comando(numero);
    EXPECT_EQ(SWDCONLOCAL_prepara_e_executa_comando(nullptr, r, 0), 0);
  }
  // A fourth command answers 41. Passing that 41 into the executor returns it unchanged and runs
  // nothing. The queue keeps its three entries, with 11 last.
  EXPECT_EQ(SWDCONLOCAL_inicia_comando(41), 41);
  EXPECT_EQ(SWDCONLOCAL_prepara_e_executa_comando("x", 41, 0), 41) << "a previous failure is passed on";
  EXPECT_EQ(SWDCONLOCAL_cf.quantidade + 0, 3u);
  EXPECT_EQ(SWDCONLOCAL_cf.comandos[2].numero + 0, 11);
}

TEST_F(Sweda, CamposDoTextoDeArgumentosEOCorteNoLimite) {
  pronto();
  SWDCONLOCAL_inicia_passo();
  const int r = SWDCONLOCAL_inicia_comando(159);
  // Each text is appended to the command's argument block followed by '|', so "0" and then "" give
  // "0||".
  EXPECT_EQ(SWDCONLOCAL_prepara_e_executa_comando("0", r, 0), 0);
  EXPECT_EQ(SWDCONLOCAL_prepara_e_executa_comando("", r, 0), 0);
  EXPECT_STREQ(SWDCONLOCAL_cf.comandos[0].argumentos, "0||");
  const std::string longo(400, 'a');
  // The 400-character text fills the block and answers 41. Of its characters 336 join the 3
  // already there to make 339, the limit, and no separator follows.
  EXPECT_EQ(SWDCONLOCAL_prepara_e_executa_comando(longo.c_str(), r, 0), 41);
  EXPECT_EQ(std::strlen(SWDCONLOCAL_cf.comandos[0].argumentos), 339u) << "cut at the block's end, no separator";
  // Once a text was cut, the block takes nothing more, not even one character, and each further
  // call answers 41.
  EXPECT_EQ(SWDCONLOCAL_prepara_e_executa_comando("b", r, 0), 41) << "a cut text takes nothing more";
  EXPECT_EQ(std::strlen(SWDCONLOCAL_cf.comandos[0].argumentos), 339u);
}

TEST_F(Sweda, MensagemDeOitoLinhasCheiasVaiCortada) {
  cupom_aberto();
  ASSERT_EQ(ECFSW_vende_item("1", "PAO", "T01", "1", 1, "00000100", nullptr, 0, 2), 0);
  ASSERT_EQ(ECFSW_pagamento(1, "100", nullptr), 0);
  // Eight full 40-character message lines are stored before the closing.
  for (int i = 0; i < 8; ++i) ASSERT_EQ(ECFIF_publicit(i, std::string(40, static_cast<char>('A' + i)).c_str()), 0);
  limpa();
  ASSERT_EQ(ECFIF_fim_venda(), 0);
  const std::string d = diario();
  const size_t p = d.find("ECF_TerminaFechamentoCupom(\"");
  ASSERT_NE(p, std::string::npos) << d;
  const size_t fim = d.find("\")=1", p);
  // 28 is the length of the prefix "ECF_TerminaFechamentoCupom(\"", so the difference is the
  // argument's length. It is cut at the same 339 limit as the block above.
  EXPECT_EQ(fim - p - 28, 339u) << "the 352-character message cut at the argument text's limit";
}

// Numbers outside the table end the run at once, without a status read.
TEST_F(Sweda, NumerosForaDaTabelaDao15SemLerStatus) {
  for (int numero : {3, 175, 0}) {
    pronto();
    SWDCONLOCAL_inicia_passo();
    const int r = SWDCONLOCAL_inicia_comando(numero);
    // The answer 15 comes without a status read, and ECFIF_ultimo_comando still records the
    // refused number.
    EXPECT_EQ(SWDCONLOCAL_prepara_e_executa_comando(nullptr, r, 1), 15) << numero;
    EXPECT_EQ(chamadas("ECF_RetornoImpressoraMFD"), 0) << numero;
    EXPECT_EQ(ECFIF_ultimo_comando, numero);
    EXPECT_EQ(SWDCONLOCAL_cf.quantidade + 0, 1u) << "the queue is left as it was";
  }
}

// A field longer than its buffer refuses the step: nothing reaches the printer, nothing is written past a buffer.
TEST_F(Sweda, CampoMaiorQueSeuBufferRecusaOPassoCom2) {
  cupom_aberto();
  // The seven-character tax code "T01ABCD" overflows its field, so the step answers 2 and
  // VendeItem is never called.
  EXPECT_EQ(ECFSW_vende_item("1", "PAO", "T01ABCD", "1", 1, "00000100", nullptr, 0, 2), 2);
  EXPECT_EQ(chamadas("ECF_VendeItem"), 0);
  EXPECT_EQ(ECFSW_vende_item("1", "PAO", "T01ABC", "1", 1, "00000100", nullptr, 0, 2), 0) << "six characters fit";
}

TEST_F(Sweda, NumeroDoRelatorioDosArquivosDeConfiguracao) {
  struct Caso {
    const char *arquivo;
    std::string conteudo;
    const char *aberto;
  };
  // Worked cases: leading blanks are skipped and trailing letters ignored, so "  07abc" gives
  // "07". "31", a value without a line feed and an 81-character line all leave the report number
  // at "03". A value in SWCNF099.CFG is taken as well.
  const Caso casos[] = {
      {"SWEREL01.CFG", "  07abc\n", "\"07\""},
      {"SWEREL01.CFG", "31\n", "\"03\""},
      {"SWEREL01.CFG", "07", "\"03\""},   // no line feed
      {"SWCNF099.CFG", "12\n", "\"12\""},
      {"SWEREL01.CFG", std::string(81, '1') + "\n", "\"03\""},
  };
  for (const Caso &c : casos) {
    // Both files are removed each round, so only the file under test exists. religa() at the end
    // restarts the driver so the next round reads again.
    std::remove("SWEREL01.CFG");
    std::remove("SWCNF099.CFG");
    std::ofstream(c.arquivo) << c.conteudo;
    dia_aberto();
    SWDCONLOCAL_inicia_passo();
    SWDCONLOCAL_formata_cmdrelatorio(3, 1);
    EXPECT_THAT(diario(), HasSubstr(std::string("ECF_AbreRelatorioGerencialMFD(") + c.aberto)) << c.conteudo;
    religa();
  }
}

TEST_F(Sweda, ConfiguracaoDaPortaEAsSuasFalhas) {
  ECFLOG_modo = 0x10;
  // A stale trace file is put in place to show that setting up the port replaces it.
  std::ofstream("SWEDA/ESPIAO.TXT") << "velho\n";
  EXPECT_EQ(SWDCONLOCAL_configura_porta(), 0);
  EXPECT_EQ(conteudo("SWEDA/ESPIAO.TXT"), "AbrePortaSerial\n") << "the old trace removed";
  // The log records the port, the speed and the result of opening.
  EXPECT_THAT(texto_do_log(), HasSubstr("porta=1;velocidade=7;res=1"));
  EXPECT_THAT(texto_do_log(), HasSubstr("tipo imp.(res) =1"));
  // A second set-up answers 0 without reopening the port, and all three argument blocks are
  // allocated.
  EXPECT_EQ(SWDCONLOCAL_configura_porta(), 0);
  EXPECT_EQ(chamadas("ECF_AbrePortaSerial"), 1) << "set up once";
  for (int i = 0; i < 3; ++i) EXPECT_NE(static_cast<char *>(SWDCONLOCAL_cf.comandos[i].argumentos), nullptr);

  // Ending the protocol releases the argument blocks, which leaves the first one null.
  ECFIF_fim_protocolo();
  EXPECT_EQ(static_cast<char *>(SWDCONLOCAL_cf.comandos[0].argumentos), nullptr);
  falha("ECF_AbrePortaSerial", 1, 0);
  // A failed open answers 39. So does a model outside 1 to 6, which also closes the port again.
  EXPECT_EQ(SWDCONLOCAL_configura_porta(), 39);
  SWEDASIM_modelo(7);
  EXPECT_EQ(SWDCONLOCAL_configura_porta(), 39) << "a model outside 1 to 6";
  EXPECT_EQ(impressora().porta_aberta, 0) << "closed again";
  SWEDASIM_modelo(2);
  // A failed set-up is not kept as done, so a valid model afterwards sets up again and answers 0.
  EXPECT_EQ(SWDCONLOCAL_configura_porta(), 0) << "the next operation tries again";
}

struct CasoDeMapeamento {
  // The printer's return and the three status bytes given to the failing call, then the expected
  // result and the recorded failure.
  int retorno, st1, st2, st3;
  int resultado;
  int ultima_falha;
};

class Mapeamento : public Sweda, public ::testing::WithParamInterface<CasoDeMapeamento> {};

TEST_P(Mapeamento, PeloRetornoEPeloStatus) {
  const CasoDeMapeamento &c = GetParam();
  pronto();
  falha("ECF_RetornaCOO", 1, c.retorno, c.st1, c.st2, c.st3);
  char coo[8];
  EXPECT_EQ(SWDCONLOCAL_le_COO(nullptr, coo), c.resultado);
  // The status bytes reach SWLOCAL_st1 and SWLOCAL_st3 exactly as received, whatever the mapping
  // chose.
  EXPECT_EQ(ECFSW_ultima_falha, c.ultima_falha);
  EXPECT_EQ(SWLOCAL_st1, c.st1);
  EXPECT_EQ(SWLOCAL_st3, c.st3);
}

// Worked rows: with zero status the return decides, so -27 gives 1, 0 gives 36 and -8 gives 41.
// The return 5 is outside the table and gives 1177, while the recorded failure is 177. ST1 0x10
// with ST3 58 gives 18, but with ST3 0 the return table applies and -4 gives 2. ST2 0x01 maps
// through ST3: 217 gives 17 and 9 gives 1177. When ST1 0x80 and ST2 0x01 both match, the earlier
// row wins with 11.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Mapeamento,
    ::testing::Values(CasoDeMapeamento{-27, 0, 0, 0, 1, 1},            // the return table
                      CasoDeMapeamento{5, 0, 0, 0, 1177, 177},         // not in it
                      CasoDeMapeamento{0, 0, 0, 0, 36, 36},
                      CasoDeMapeamento{-8, 0, 0, 0, 41, 41},
                      CasoDeMapeamento{-27, 0x10, 0, 58, 18, 18},      // by ST3
                      CasoDeMapeamento{-4, 0x10, 0, 0, 2, 2},          // by ST3 with ST3 0: the return table
                      CasoDeMapeamento{-27, 0x80, 0x01, 58, 11, 11},   // the first row that matches decides
                      CasoDeMapeamento{-27, 0x08, 0x80, 5, 1, 1},      // bits in no row
                      CasoDeMapeamento{-27, 0, 0x10, 0, 4, 4},
                      CasoDeMapeamento{-27, 0, 0x01, 217, 17, 17},
                      CasoDeMapeamento{-27, 0, 0x01, 9, 1177, 177},    // ST3 not in its table
                      CasoDeMapeamento{-36, 0x04, 0, 0, 15, 15}));

TEST_F(Sweda, RetornoDoStatusDaImpressoraNoLog) {
  pronto();
  ECFLOG_modo = 0x02;
  falha("ECF_RetornaCOO", 1, -27, 0x10, 0x20, 58);
  char coo[8];
  EXPECT_EQ(SWDCONLOCAL_le_COO(nullptr, coo), 18);
  // Worked format: ST1 0x10 and ST2 0x20 are written as two hex digits and ST3 58 as three decimal
  // digits, giving "status[10|20|058]".
  EXPECT_THAT(texto_do_log(), HasSubstr("ret=1 status[10|20|058]"));
  // The mapped result 18 is logged next to the ST3 that chose it.
  EXPECT_THAT(texto_do_log(), HasSubstr("ret. funcao=18 [58]"));
}

// A command that fails at the printer keeps the step: ECFIF_repete runs only what did not run yet.
TEST_F(Sweda, PassoInterrompidoRetomadoPeloRepete) {
  cupom_aberto();
  // One VendeItem call fails with ST3 63.
  falha("ECF_VendeItem", 1, -27, 0, 0x01, 63);
  const std::string longa = "CAFE TORRADO E MOIDO EXTRA FORTE 500G";
  // The 37-character description needs two commands. The description extension runs first and
  // succeeds (estado 1), then the sale fails (estado 0). The step answers 1 and keeps both
  // commands.
  EXPECT_EQ(ECFSW_vende_item("7891", longa.c_str(), "T01", "1", 1, "00001050", nullptr, 0, 2), 1);
  EXPECT_EQ(SWDCONLOCAL_cf.quantidade + 0, 2u);
  EXPECT_EQ(SWDCONLOCAL_cf.comandos[0].estado + 0, 1);
  EXPECT_EQ(SWDCONLOCAL_cf.comandos[1].estado + 0, 0);
  limpa();
  // ECFIF_repete runs only the command not yet done and empties the queue. The item keeps its full
  // description.
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(chamadas("ECF_AumentaDescricaoItem"), 0) << "the description went before";
  EXPECT_EQ(chamadas("ECF_VendeItem"), 1);
  EXPECT_EQ(SWDCONLOCAL_cf.quantidade + 0, 0u);
  EXPECT_EQ(impressora().itens[0].descricao, longa);
  EXPECT_EQ(app_->envelopes().size(), 2u) << "the run bracketed by the envelope";
}

TEST_F(Sweda, RepeteComFilaVaziaDa36EFechaAPorta) {
  pronto();
  // With nothing queued repete answers 36 and still closes the port.
  EXPECT_EQ(ECFIF_repete(), 36);
  EXPECT_EQ(impressora().porta_aberta, 0);
  EXPECT_EQ(chamadas("ECF_FechaPortaSerial"), 1);
}

// An item after a failed closing: the closing runs first; its failure stops the item, its success lets it run.
TEST_F(Sweda, FechamentoPendenteRodaAntesDoPassoNovo) {
  cupom_aberto();
  ASSERT_EQ(ECFSW_vende_item("1", "PAO", "T01", "1", 1, "00000100", nullptr, 0, 2), 0);
  ASSERT_EQ(ECFSW_pagamento(1, "100", nullptr), 0);
  // The closing fails twice, so the first retry of it fails too.
  falha("ECF_TerminaFechamentoCupom", 2, -27, 0, 0x01, 63);
  EXPECT_EQ(ECFIF_fim_venda(), 1);
  // ECFSWAUX_o_que_repetir 2 marks the closing as pending.
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 2);
  limpa();

  // A new step first retries the pending closing. While the closing fails, its 1 is the answer and
  // the drawer command does not run.
  EXPECT_EQ(ECFIF_abre_gaveta(), 1) << "the closing's failure is the answer";
  EXPECT_EQ(chamadas("ECF_TerminaFechamentoCupom"), 1);
  EXPECT_EQ(chamadas("ECF_AcionaGaveta"), 0) << "nothing of the new step ran";

  // Once the closing succeeds the new step runs, and the pending mark returns to 0.
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(chamadas("ECF_TerminaFechamentoCupom"), 2);
  EXPECT_EQ(chamadas("ECF_AcionaGaveta"), 1) << "then the new step";
  EXPECT_EQ(impressora().gaveta, 1);
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 0);
}

TEST_F(Sweda, RepeteRodaOFechamentoPendente) {
  cupom_aberto();
  ASSERT_EQ(ECFSW_vende_item("1", "PAO", "T01", "1", 1, "00000100", nullptr, 0, 2), 0);
  ASSERT_EQ(ECFSW_pagamento(1, "100", nullptr), 0);
  falha("ECF_TerminaFechamentoCupom", 1, 0);
  // A closing whose printer return is 0 answers 36 and still leaves the closing pending. Repete
  // then completes it, leaving no document open.
  EXPECT_EQ(ECFIF_fim_venda(), 36);
  EXPECT_EQ(ECFSWAUX_o_que_repetir, 2);
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(impressora().documento, SIMECF_DOC_NENHUM);
}

TEST_F(Sweda, Opcoes) {
  // Worked results: the flag words 16 (0x10) and 8192 (0x2000) combine into 0x2010, and the
  // lower-case name is matched too. 258 is kept in one byte as 2. "ECFSW_PROIBE_CODBARX" and
  // "ECFSW_XYZ" are accepted but set nothing checked here. Only "OUTRA" is refused.
  const std::vector<int> r = app_->passa_argumentos({"ECFSW_FLAGS=16", "ecfsw_flags2=8192", "ECFSW_acerta_relogio",
                                                     "ECFSW_PROIBE_CODBARX", "ECFSW_MINDESCR=20", "ECFSW_MAXPERDA=5",
                                                     "ECFSW_MULTIPLIC=258", "ECFSW_LARGURA_CODBAR=3", "ECFSW_XYZ",
                                                     "ECF_VELOC=9600", "OUTRA"});
  EXPECT_EQ(r, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(ECFSW_flags, 0x2010);
  EXPECT_EQ(ECFSWAUX_acerta_relogio, 1);
  EXPECT_EQ(ECFSWAUX_proibe_codbar, 0) << "a longer word is taken and sets nothing";
  EXPECT_EQ(ECFSW_tammin_descr, 20);
  EXPECT_EQ(ECFSW_maxperda_descr, 5);
  EXPECT_EQ(SWLOCAL_forca_multiplicacao, 2) << "kept in one byte";
  EXPECT_EQ(ECFSWAUX_lar_codbar, 3);
}

TEST_F(Sweda, VersaoDoFirmware) {
  struct Caso {
    const char *firmware;
    int resultado;
    int real;
  };
  // Worked versions: the first and last digit pairs build the value, so "010500" gives 0x100 and
  // "020001" gives 0x201. Both answer 0 and set ECFIF_versao_firmware to 277. "030000" and
  // "000900" answer 39, leave it 0 and end the protocol.
  for (const Caso &c : {Caso{"010500", 0, 0x100}, Caso{"020001", 0, 0x201}, Caso{"030000", 39, 0x300},
                        Caso{"000900", 39, 0x000}}) {
    religa();
    std::strcpy(impressora().firmware, c.firmware);
    EXPECT_EQ(ECFIF_apenas_versao(), c.resultado) << c.firmware;
    EXPECT_EQ(ECFSW_versao_real, c.real) << c.firmware;
    EXPECT_EQ(ECFIF_versao_firmware, c.resultado == 0 ? 277 : 0) << c.firmware;
    if (c.resultado != 0) {
      EXPECT_EQ(impressora().porta_aberta, 0) << "the protocol ended";
    }
  }
  religa();
  // Once read, the version is kept: after limpa() a second call answers 0 without asking the
  // printer.
  EXPECT_EQ(ECFIF_apenas_versao(), 0);
  limpa();
  EXPECT_EQ(ECFIF_apenas_versao(), 0);
  EXPECT_EQ(chamadas("ECF_VersaoFirmwareMFD"), 0) << "read once";
}

TEST_P(SwedaModelos, RespostaDaVersao) {
  SWEDASIM_modelo(GetParam());
  ASSERT_EQ(ECFIF_versao(), 0);
  // Models 2, 5 and 6 have the document station, which changes two bytes of the 24-byte answer.
  const bool estacao = GetParam() == 2 || GetParam() == 5 || GetParam() == 6;
  const uint8_t esperado[24] = {0x01, 0x15, 'G', '0', 10, 1, '-', 2, static_cast<uint8_t>(estacao ? 3 : 0), 0, 1,
                                0, 0, 3, 2, 30, 20, 3, 1, 'P', 15, 15, static_cast<uint8_t>(estacao ? 1 : 0), 0};
  EXPECT_EQ(ECFIF_tam_retorno, 24);
  // memcmp compares the whole block, zero bytes included.
  EXPECT_EQ(std::memcmp(ECFIF_retornado, esperado, 24), 0);
}

INSTANTIATE_TEST_SUITE_P(Modelos, SwedaModelos, ::testing::Values(1, 2, 3, 4, 5, 6));

TEST_F(Sweda, VerificaPelasPosicoesDaPalavraDeStatus) {
  struct Caso {
    const char *palavra;
    int resultado;
  };
  // Worked words: '1' in the first position gives 11, and '4' there or in the fifth position gives
  // 12. '2' in the second position gives 16. With '5' in the first position, which has both the 1
  // and 4 bits, 11 is chosen.
  for (const Caso &c : {Caso{"000000000000", 0}, Caso{"100000000000", 11}, Caso{"000040000000", 12},
                        Caso{"400000000000", 12}, Caso{"020000000000", 16}, Caso{"520040000000", 11}}) {
    std::strcpy(impressora().palavra_status, c.palavra);
    EXPECT_EQ(ECFIF_verifica(), c.resultado) << c.palavra;
  }
}

TEST_F(Sweda, VerificacaoDeAbertura) {
  struct Caso {
    int dia_aberto, z_pendente, z_feita;
    const char *falha;
    int resultado;
  };
  // A day already open or a pending reduction allows opening and answers 0. A reduction already
  // done answers 18. A failed read of any of the three flags answers 36.
  const Caso casos[] = {
      {0, 0, 0, nullptr, 0},  {1, 0, 0, nullptr, 0},  {0, 1, 0, nullptr, 0},
      {0, 0, 1, nullptr, 18}, {0, 0, 0, "ECF_VerificaDiaAberto", 36}, {0, 0, 0, "ECF_VerificaZPendente", 36},
      {0, 0, 0, "ECF_FlagsFiscais", 36},
  };
  for (const Caso &c : casos) {
    religa();
    ASSERT_EQ(SWDCONLOCAL_configura_porta(), 0);
    impressora().dia_aberto = c.dia_aberto;
    impressora().z_pendente = c.z_pendente;
    impressora().z_feita = c.z_feita;
    if (c.falha != nullptr) falha(c.falha, 1, 0);
    EXPECT_EQ(ECFSWAUX_pode_abrir(), c.resultado) << c.dia_aberto << c.z_pendente << c.z_feita << (c.falha != nullptr ? c.falha : "");
  }
}

TEST_F(Sweda, ArquivoDoCooInicial) {
  pronto();
  impressora().coo = 999999;
  // Worked wrap: COO 999999 plus 2 goes past 999999 to 1 and then 2, so "2" is written.
  EXPECT_EQ(ECFSWAUX_grava_coo_inicial(2), 0);
  EXPECT_EQ(conteudo("SWECOOIN.TXT"), "2") << "999999, 1, 2";
  impressora().coo = 1233;
  // An existing file is kept even though the COO changed.
  ECFSWAUX_garante_coo_inicial();
  EXPECT_EQ(conteudo("SWECOOIN.TXT"), "2") << "kept while it exists";
  std::remove("SWECOOIN.TXT");
  ECFLOG_modo = 0x10;
  // Without the file, COO 1233 plus 1 is written as "1234" and the missing file is logged.
  ECFSWAUX_garante_coo_inicial();
  EXPECT_EQ(conteudo("SWECOOIN.TXT"), "1234");
  EXPECT_THAT(texto_do_log(), HasSubstr("SWECOOIN.TXT inexiste."));
  char coo[8];
  // By default the answer is the printer's first COO, six digits wide. With flag 0x2000 it is the
  // file's text as written.
  EXPECT_EQ(ECFSW_le_coo_inicial(coo), 0);
  EXPECT_STREQ(coo, "001234") << "the printer's first COO of the day";
  ECFSW_flags = 0x2000;
  EXPECT_EQ(ECFSW_le_coo_inicial(coo), 0);
  EXPECT_STREQ(coo, "1234") << "from the file";
  std::remove("SWECOOIN.TXT");
  // A missing file answers 83 and empties the text. A null buffer answers 2.
  EXPECT_EQ(ECFSW_le_coo_inicial(coo), 83);
  EXPECT_STREQ(coo, "");
  EXPECT_EQ(ECFSW_le_coo_inicial(nullptr), 2);
  falha("ECF_RetornaCOO", 1, 0);
  // When the COO cannot be read the answer is 36 and no file is created.
  EXPECT_EQ(ECFSWAUX_grava_coo_inicial(1), 36);
  EXPECT_NE(access("SWECOOIN.TXT", F_OK), 0) << "nothing written after a failed read";
}

TEST_F(Sweda, Conversoes) {
  // Letters count on from 10 in either case, so 'B' is 11 and 'z' is 35. Other characters give 0.
  EXPECT_EQ(SWDCONLOCAL_conv_ASCII_Hexa('7'), 7);
  EXPECT_EQ(SWDCONLOCAL_conv_ASCII_Hexa('B'), 11);
  EXPECT_EQ(SWDCONLOCAL_conv_ASCII_Hexa('z'), 35);
  EXPECT_EQ(SWDCONLOCAL_conv_ASCII_Hexa('*'), 0);
  // The BCD pair is read from the given offset, so "x12" at 1 gives 0x12. The four decimal digits
  // "0420" give 420.
  EXPECT_EQ(SWDLOCAL_conv2_bcd2("x12", 1), 0x12);
  EXPECT_EQ(SWDCONLOCAL_conv_Num4Dig_HEX("0420"), 420);
  char t[16] = " 1 2 ";
  // Only the first four characters are changed; the fifth blank stays.
  SWDCONLOCAL_troca_brancos_por_zeros(t, 4);
  EXPECT_STREQ(t, "0102 ");
  char p[16] = "dir";
  // A missing '/' is appended and the new length returned. A path already ending in '/' or an
  // empty path keeps its length.
  EXPECT_EQ(SWDCONLOCAL_ajusta_path(p, 3), 4);
  EXPECT_STREQ(p, "dir/");
  EXPECT_EQ(SWDCONLOCAL_ajusta_path(p, 4), 4);
  char vazio[4] = "";
  EXPECT_EQ(SWDCONLOCAL_ajusta_path(vazio, 0), 0);
  std::string letras;
  // Models 1 to 6 map to H, G, I, J, K and L, while 0 and 7 give '_'.
  for (int m = 0; m <= 7; ++m) {
    char l;
    SWDCONLOCAL_trata_modelo(&l, m);
    letras += l;
  }
  EXPECT_EQ(letras, "_HGIJKL_");
  EXPECT_EQ(SWDCONLOCAL_formata_cmdrelatorio(30, 0), 2);
  EXPECT_EQ(ECFSW_exec_argum(1, "x"), 15);
  EXPECT_EQ(ECFSW_linha_em_ordem(), 1);
  EXPECT_EQ(ECFSW_linha_ajustada(7), 7);
  EXPECT_EQ(ECFIF_ajusta_carac('a'), 'a');
  // Characters from 128 up are translated through ECFIF_tab_brascii at index c - 128, so 0xE7 uses
  // entry 0x67.
  ECFIF_tab_brascii[0xE7 - 128] = 'c';
  EXPECT_EQ(ECFIF_ajusta_carac(0xE7), 'c');
}

TEST_F(Sweda, BlocoEstadoExportado) {
  EXPECT_EQ(ECFIF_aponta_nvmem(), &ECFIF_nvmem);
  EXPECT_EQ(ECFIF_nvmem.bloco, &SWLOCAL_d);
  // The exported block covers SWLOCAL_d in 1269 bytes.
  EXPECT_EQ(ECFIF_nvmem.tamanho, 1269);
  EXPECT_EQ(ECFIF_nvmem.arquivo, 2);
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFSW ?");
  EXPECT_EQ(ECFIF_envelope_suportado(), 1);
  EXPECT_EQ(ECFSW_tammin_descr, 29);
  EXPECT_EQ(SWLOCAL_tipo_relger, 1);
  EXPECT_EQ(ECFSWAUX_lar_codbar, 1);
  EXPECT_EQ(ECFIF_tem_relger(), 1);
  // A 50-character line is cut to 40 and marks its slot used.
  ECFSWAUX_guarda_linha(SWLOCAL_d.mensagem, 8, 1, std::string(50, 'x').c_str());
  EXPECT_EQ(SWLOCAL_d.mensagem[1].usada, 1);
  EXPECT_EQ(std::strlen(SWLOCAL_d.mensagem[1].texto), 40u);
  // Descriptive lines are cut to 56 characters.
  ECFSWAUX_guarda_linha_descritivo(SWLOCAL_d.descritivas, 3, 2, std::string(70, 'y').c_str());
  EXPECT_EQ(std::strlen(SWLOCAL_d.descritivas[2].texto), 56u);
  ECFSWAUX_guarda_linha(SWLOCAL_d.mensagem, 8, 8, "fora");
  ECFSWAUX_guarda_linha(SWLOCAL_d.mensagem, 8, 0, "");
  EXPECT_EQ(SWLOCAL_d.mensagem[1].usada, 0) << "line 0 empty clears the set";
  char d[8];
  // With size 5, four characters are copied and a terminator written. The returned pointer is at
  // that terminator.
  EXPECT_EQ(*ECFSWAUX_copia_string_descritivo(d, "abcdefghij", 5), '\0');
  EXPECT_STREQ(d, "abcd");
}

// Every entry of the driver replaces the fiscal base's default of the same name.
TEST_F(Sweda, EntradasTomamOLugarDasDaBase) {
  for (const char *nome : {"ECFIF_maximo_de_itens", "ECFIF_modo_multiplicacao", "ECFIF_versao_da_biblioteca",
                           "ECFIF_tratou_argumento", "ECFIF_rz_sem_esperar", "ECFIF_espera_terminar_reducao",
                           "ECFIF_le_info", "ECFIF_leit_x_troca1", "ECFIF_le_datalida", "ECFIF_repete",
                           "ECFIF_fim_protocolo", "ECFIF_le_rz", "ECFIF_pagto", "ECFIF_espaceja", "ECFSW_versao_1_0"}) {
    // RTLD_DEFAULT finds the first definition in the global lookup order, and dladdr names the
    // object that holds it. The driver's library must therefore win over the base's.
    void *f = dlsym(RTLD_DEFAULT, nome);
    ASSERT_NE(f, nullptr) << nome;
    Dl_info info{};
    ASSERT_NE(dladdr(f, &info), 0) << nome;
    EXPECT_THAT(info.dli_fname, HasSubstr("libpvfpsweda")) << nome;
  }
}

TEST_F(Sweda, ExecutorRegistraOsComandos) {
  pronto();
  ECFLOG_modo = 0x13;
  ASSERT_EQ(ECFIF_abre(), 0);
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  // The checks below need the log to hold the command number, each printer call with its result,
  // and the firmware version line.
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("cmd=1"));
  EXPECT_THAT(log, HasSubstr("ECF_AberturaDoDia(\"0\",\"\")=1."));
  EXPECT_THAT(log, HasSubstr("(Gav)Vers 01.05.00."));
  EXPECT_THAT(log, HasSubstr("(Gav)res=1"));
}

}  // namespace
}  // namespace swedatest
