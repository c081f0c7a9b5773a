// The driver frame on the simulated printer: opening by model group, model detection, the COO-of-day file,
// result mapping, replay, binding failures, log gating and the persistent block across a restart.
#include <gmock/gmock.h>

#include "pvtest_aplicacao.h"
#include "simulador.h"

namespace bematest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct CasoAbertura;
struct CasoMapeamento;
// Declared ahead of the definitions so the case printers exist before the suites that print these
// rows.
std::ostream &operator<<(std::ostream &o, const CasoAbertura &c);
std::ostream &operator<<(std::ostream &o, const CasoMapeamento &c);

// One model to open with. It gives the column count the driver must report, the vendor call it
// must use for the COO, and whether it must turn the extended return on.
struct CasoAbertura {
  const char *modelo;
  int colunas;
  const char *coo_lido;        // the vendor call that reads the COO
  bool habilita_estendido;     // Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD("1") sent
};

std::ostream &operator<<(std::ostream &o, const CasoAbertura &c) { return o << c.modelo; }

class AberturaPorGrupo : public Bematech, public ::testing::WithParamInterface<CasoAbertura> {};

// The simulator's COO is 1234, so the day file must hold 1235. After the open, block bytes 3965
// and 3966 hold 0 and 16 and the block is marked changed.
TEST_P(AberturaPorGrupo, DetectaOModeloEGravaOCooDoDia) {
  const CasoAbertura &c = GetParam();
  sim().modelo(c.modelo);
  impressora().coo = 1234;
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(ECFBEMAT2_colunas_ecf, c.colunas);
  EXPECT_EQ(conteudo("BMTCOOIN.TXT"), "1235");
  // The diary keeps each vendor call with its result, so this substring proves which COO call was
  // made and that it returned 1.
  EXPECT_THAT(diario(), HasSubstr(std::string(c.coo_lido) + "(&)=1"));
  const std::string habilita = "Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD(\"1\")=1";
  if (c.habilita_estendido) {
    EXPECT_THAT(diario(), HasSubstr(habilita));
  } else {
    EXPECT_THAT(diario(), Not(HasSubstr(habilita)));
  }
  const auto *bloco = static_cast<const uint8_t *>(ECFIF_nvmem.bloco);
  EXPECT_EQ(bloco[3965], 0);
  EXPECT_EQ(bloco[3966], 16);
  EXPECT_TRUE(ECFIF_nvmem.flags & ECFIF_NVMEM_ALTERADO);
}

// MP20FI and 46793B4FI read the COO through NumeroCupom and never enable the extended return, with
// 48 and 38 columns. The other three enable it. Only MP4200FIII reads the COO through
// NumeroCupomCV0909.
INSTANTIATE_TEST_SUITE_P(Grupos, AberturaPorGrupo,
                         ::testing::Values(CasoAbertura{"MP20FI", 48, "Bematech_FI_NumeroCupom", false},
                                           CasoAbertura{"46793B4FI", 38, "Bematech_FI_NumeroCupom", false},
                                           CasoAbertura{"MP4200FIII", 48, "Bematech_FI_NumeroCupomCV0909", true},
                                           CasoAbertura{"MP4000FI", 48, "Bematech_FI_NumeroCupom", true},
                                           CasoAbertura{"MP50FI", 40, "Bematech_FI_NumeroCupom", true}));

// The second open, with the COO at 1300, keeps 1235 because the file already exists.
// grava_coo_do_proximo_dia writes the COO plus two, so 1234 gives 1236.
TEST_F(Bematech, CooDoDiaExistenteNaoEReescritoEZAvancaDois) {
  impressora().coo = 1234;
  ASSERT_EQ(ECFIF_abre(), 0);
  impressora().coo = 1300;
  // Ends the protocol so the next abre goes through the whole open again.
  ECFIF_fim_protocolo();
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(conteudo("BMTCOOIN.TXT"), "1235");
  impressora().coo = 1234;
  ECFBEMAT2_grava_coo_do_proximo_dia();
  EXPECT_EQ(conteudo("BMTCOOIN.TXT"), "1236");
}

// A directory with the file's name makes the write fail. abre still returns 0, and the failure
// shows only as log lines carrying errno and code 82.
TEST_F(Bematech, CooDoDiaQueNaoPodeSerGravadoSoFicaNoLog) {
  ASSERT_EQ(mkdir("BMTCOOIN.TXT", 0777), 0);
  ECFLOG_modo = 0x10;
  EXPECT_EQ(ECFIF_abre(), 0) << "the day opens without the file";
  ECFBEMAT2_grava_coo_do_proximo_dia();
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("gr(BMTCOOIN.TXT,4b):errno="));
  EXPECT_THAT(log, HasSubstr("gr(BMTCOOIN.TXT)=82."));
}

// A longer name that starts like a table entry is taken as that entry, here MP4200FIII with its
// CV0909 COO call. An unknown model gives 39 both on abre and on a later command.
TEST_F(Bematech, ModeloLongoComecadoPorUmDaTabelaEModeloDesconhecido) {
  sim().modelo("MP4200FIIIXYZ");
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_NumeroCupomCV0909"));
  ECFIF_fim_protocolo();
  sim().modelo("MP9000FI");
  EXPECT_EQ(ECFIF_abre(), 39);
  EXPECT_EQ(ECFIF_abre_gaveta(), 39);
}

TEST_F(Bematech, PortaQueNaoAbreDa40EFechaOProtocolo) {
  // The first port-open step is the one that writes the missing COO-of-day file.
  falha("Bematech_FI_AbrePortaSerial", 2, 0);
  // Two failed port opens give 40, and no COO file is left behind.
  EXPECT_EQ(ECFIF_abre(), 40);
  EXPECT_EQ(conteudo("BMTCOOIN.TXT"), "");
  EXPECT_EQ(ECFIF_abre(), 0) << "the next call opens the port again";
}

// With ECFBEMATECH_EMITE_RELAT_TIPO_60_MESTRE, the default model sends AberturaDoDia with two
// empty strings and the simulated day opens. MP4200FI, under the same argument, sends no
// AberturaDoDia.
TEST_F(Bematech, AberturaDoDiaComRelatorioTipo60Mestre) {
  pvtest::Aplicacao app;
  app.passa_argumentos({"ECFBEMATECH_EMITE_RELAT_TIPO_60_MESTRE"});
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_THAT(diario(), HasSubstr("Bematech_FI_AberturaDoDia(\"\",\"\")=1"));
  EXPECT_EQ(impressora().dia_aberto, 1);
  ECFIF_fim_protocolo();
  sim().modelo("MP4200FI");
  sim().limpa_diario();
  ASSERT_EQ(ECFIF_abre(), 0);
  EXPECT_THAT(diario(), Not(HasSubstr("AberturaDoDia")));
}

// Result mapping: the vendor's result and the status words of the last command, through ECFIF_abre_gaveta.
struct CasoMapeamento {
  const char *modelo;
  // The vendor function's return for the failed command.
  int resultado;
  // ACK byte and status words returned with that failure.
  int ack, st1, st2, st3;
  int esperado;
  // Equals the returned code in each row except 1177, for which 177 is stored.
  int ultima_falha;
};

std::ostream &operator<<(std::ostream &o, const CasoMapeamento &c) {
  return o << c.modelo << ":" << c.resultado << "," << c.ack << "," << c.st1 << "," << c.st2 << "," << c.st3;
}

class Mapeamento : public Bematech, public ::testing::WithParamInterface<CasoMapeamento> {};

// Fails the first AcionaGaveta with the row's result and status words, then checks the returned
// code and ECFBEMAT2_ultima_falha.
TEST_P(Mapeamento, ResultadoEStatusDaoOCodigo) {
  const CasoMapeamento &c = GetParam();
  acelera_relogio();  // communication failures wait 5 s after closing the port
  sim().modelo(c.modelo);
  falha("Bematech_FI_AcionaGaveta", 1, c.resultado, c.ack, c.st1, c.st2, c.st3);
  EXPECT_EQ(ECFIF_abre_gaveta(), c.esperado);
  EXPECT_EQ(ECFBEMAT2_ultima_falha, c.ultima_falha);
}

// MP20FI with -2 gives 11 for st1 0x80, 12 for 0x10, 5 for st2 0x40 and 2 for no bits. MP4000FI
// gives 16 for ST3 66 even with -27, and 0 for result 1 despite ST3 200. With -3 and ST3 200 it
// gives 1177, unless st1 0x04 gives 15. ACK 21 gives 36 and ACK 3 gives 43. MP4200FI maps ST3 196
// to 40 and ST3 139 to 21.
INSTANTIATE_TEST_SUITE_P(
    Tabelas, Mapeamento,
    ::testing::Values(
        // First generation: accepted without a status query; otherwise status bits, then the vendor table.
        CasoMapeamento{"MP20FI", 1, 6, 0x80, 0, 0, 0, 0}, CasoMapeamento{"MP20FI", -2, 6, 0x80, 0, 0, 11, 11},
        CasoMapeamento{"MP20FI", -2, 6, 0x10, 0, 0, 12, 12}, CasoMapeamento{"MP20FI", -2, 6, 0, 0x40, 0, 5, 5},
        CasoMapeamento{"MP20FI", -2, 6, 0, 0, 0, 2, 2}, CasoMapeamento{"MP20FI", 0, 6, 0, 0, 0, 40, 40},
        CasoMapeamento{"MP20FI", -8, 6, 0, 0, 0, 42, 42}, CasoMapeamento{"MP20FI", -3, 6, 0, 0, 0, 1177, 177},
        // MFD: ST3 first, then the vendor table, then the status bits.
        CasoMapeamento{"MP4000FI", 1, 6, 0, 0, 0, 0, 0}, CasoMapeamento{"MP4000FI", -27, 6, 0, 0, 66, 16, 16},
        CasoMapeamento{"MP4000FI", 1, 6, 0, 0, 200, 0, 0}, CasoMapeamento{"MP4000FI", -3, 6, 0, 0, 200, 1177, 177},
        CasoMapeamento{"MP4000FI", -3, 6, 0x04, 0, 200, 15, 15},
        CasoMapeamento{"MP4000FI", -5, 6, 0, 0, 200, 40, 40}, CasoMapeamento{"MP4000FI", 0, 6, 0, 0, 0, 41, 41},
        CasoMapeamento{"MP4000FI", -2, 21, 0, 0, 0, 36, 36}, CasoMapeamento{"MP4000FI", -2, 3, 0, 0, 0, 43, 43},
        CasoMapeamento{"MP4200FI", -2, 6, 0, 0, 196, 40, 40}, CasoMapeamento{"MP4200FI", -2, 6, 0, 0, 139, 21, 21}));

// A -2 result with no status answer gives 40 and closes the port. The next command reopens it, so
// AbrePortaSerial is called twice in all.
TEST_F(Bematech, StatusSemRespostaFechaAPortaEReabreNaProxima) {
  acelera_relogio();
  BEMASIM_FALHA f{};
  f.resultado = -2;
  f.sem_resposta = 1;
  sim().falha("Bematech_FI_AcionaGaveta", 1, &f);
  EXPECT_EQ(ECFIF_abre_gaveta(), 40);
  EXPECT_EQ(impressora().porta_aberta, 0);
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_AbrePortaSerial"), 2);
}

TEST_F(Bematech, FeitoMasReportadoComoErroERepetido) {
  // The drawer opens but the command is reported as failed: the replay sends it again; then nothing is pending.
  BEMASIM_FALHA f{};
  f.resultado = -27;
  f.executa = 1;
  f.com_status = 1;
  f.ack = 6;
  f.st3 = 66;
  sim().falha("Bematech_FI_AcionaGaveta", 1, &f);
  // ST3 66 maps to 16 even though the simulator carried the command out, so the drawer is already
  // open.
  EXPECT_EQ(ECFIF_abre_gaveta(), 16);
  EXPECT_EQ(impressora().gaveta, 1);
  // The replay resends the pending AcionaGaveta, which makes two calls in the diary. The replay
  // after that finds nothing pending.
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_AcionaGaveta"), 2);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_AcionaGaveta"), 0);
}

// After abre fails on the port, one replay retries the open once. The following replay sends
// nothing at all.
TEST_F(Bematech, RepeteAposFalhaDeAberturaESemPendenciaNaoEnviaNada) {
  falha("Bematech_FI_AbrePortaSerial", 2, -1);
  EXPECT_EQ(ECFIF_abre(), 40);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_AbrePortaSerial"), 1);
  sim().limpa_diario();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_STREQ(sim().diario(), "");
}

// Data set in one run must survive a save and a restart. The saved file holds at least 3967 bytes,
// byte 3966 is back at 16, the consumer name is at 3314, publicit's first argument at 50 and its
// text at 51.
TEST_F(Bematech, BlocoSalvoERestauradoAposReinicio) {
  pvtest::Aplicacao app;
  ASSERT_EQ(ECFIF_abre(), 0);
  ECFIF_identifica_consumidor(2, "Maria");
  ECFIF_publicit(1, "Volte sempre");
  ASSERT_TRUE(app.salva_se_alterado());
  EXPECT_EQ(app.arquivo_salvo().size() >= 3967u, true);
  ASSERT_EQ(app.reinicia_e_restaura(), 0);
  const auto *bloco = static_cast<const uint8_t *>(ECFIF_nvmem.bloco);
  EXPECT_EQ(bloco[3966], 16);
  EXPECT_STREQ(reinterpret_cast<const char *>(bloco + 3314), "Maria");
  EXPECT_EQ(bloco[50], 1);
  EXPECT_STREQ(reinterpret_cast<const char *>(bloco + 51), "Volte sempre");
}

// abre runs under the first mode and logs its start, its result and the COO file write, but not
// its vendor call. abre_gaveta runs under 0x01 and logs its vendor call with (*), but not its
// start line.
TEST_F(Bematech, LinhasDoLogSeguemOsBitsDoModo) {
  ECFLOG_modo = 0x20 | 0x10;
  ASSERT_EQ(ECFIF_abre(), 0);
  ECFLOG_modo = 0x01;
  ASSERT_EQ(ECFIF_abre_gaveta(), 0);
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("abre()..."));
  EXPECT_THAT(log, HasSubstr("abre()=0."));
  EXPECT_THAT(log, HasSubstr("gr(BMTCOOIN.TXT,1234)."));
  EXPECT_THAT(log, Not(HasSubstr("Bematech_FI_AbrePortaSerial()=1(*).")));
  EXPECT_THAT(log, HasSubstr("Bematech_FI_AcionaGaveta()=1(*)."));
  EXPECT_THAT(log, Not(HasSubstr("abre_gaveta()...")));
}

// Binding failures run in a child process whose loader path lacks the library, or finds a copy of it that
// lacks one function.
TEST(Ligacao, SemBibliotecaFilho) {
  if (!no_filho()) GTEST_SKIP() << "runs in the child of BibliotecaAusenteDa20901";
  // No wait can bind the library: a loop that waited for it would never end.
  pvtest::Aplicacao app;
  app.limita_esperas(0);
  ECFLOG_modo = 0x02;
  std::strcpy(ECFLOG_path, ".");
  // The first failed lookup gives 20901. Every later call, abre included, gives 20917.
  EXPECT_EQ(ECFIF_abre_gaveta(), 20901);
  EXPECT_EQ(ECFIF_abre_gaveta(), 20917) << "the failed lookup is remembered by the binding service";
  EXPECT_EQ(ECFIF_abre(), 20917);
  // The log line names the library file and the first function looked up.
  EXPECT_THAT(texto_do_log(), HasSubstr("pega_funcao(,,175,BFI1,libbemafiscal.so.7,0,Bematech_FI_AbrePortaSerial)=20901."));
  // 77 is a sentinel that a write of the state would overwrite.
  uint8_t estado = 77;
  EXPECT_EQ(ECFIF_le_estado_do_ecf(&estado), 20917) << "the state loop ends on the missing library";
  EXPECT_EQ(estado, 77) << "no state written";
  EXPECT_EQ(ECFIF_le_sensores(), 20917) << "and so do the sensor loops";
  EXPECT_EQ(ECFIF_le_selec_sensores(2), 20917);
  char texto[32];
  EXPECT_EQ(ECFIF_le_info(texto, 1), 20917) << "and the information loop";
}

// Links every file of PV_STAND_IN_DIR except libbemafiscal.so.7 into a new directory. It then runs
// the child test with PV_LIB_DIR and that directory as the loader path, and requires the child to
// exit with 0.
TEST(Ligacao, BibliotecaAusenteDa20901) {
  if (no_filho()) GTEST_SKIP();
  // Every stand-in the program needs but the vendor library.
  const std::string sem = std::string(std::getenv("PV_TEST_DIR")) + "/sem_bema";
  ASSERT_EQ(mkdir(sem.c_str(), 0777), 0);
  const std::string origem = std::getenv("PV_STAND_IN_DIR");
  DIR *d = opendir(origem.c_str());
  ASSERT_NE(d, nullptr);
  while (dirent *e = readdir(d)) {
    const std::string nome = e->d_name;
    if (nome == "." || nome == ".." || nome == "libbemafiscal.so.7") continue;
    ASSERT_EQ(symlink((origem + "/" + nome).c_str(), (sem + "/" + nome).c_str()), 0);
  }
  closedir(d);
  EXPECT_EQ(roda_filho("Ligacao.SemBibliotecaFilho", std::string(std::getenv("PV_LIB_DIR")) + ":" + sem), 0);
}

// The library found first lacks the drawer function. abre works, abre_gaveta gives 20902, and the
// next call gives 20917.
TEST(Ligacao, SemFuncaoFilho) {
  if (!no_filho()) GTEST_SKIP() << "runs in the child of FuncaoAusenteDa20902";
  EXPECT_EQ(ECFIF_abre(), 0);
  EXPECT_EQ(ECFIF_abre_gaveta(), 20902);
  EXPECT_EQ(ECFIF_abre_gaveta(), 20917);
}

TEST(Ligacao, FuncaoAusenteDa20902) {
  if (no_filho()) GTEST_SKIP();
  const std::string standins = std::getenv("PV_STAND_IN_DIR");
  EXPECT_EQ(roda_filho("Ligacao.SemFuncaoFilho", standins + "/bemafiscal_sem_gaveta:" + standins + ":" +
                                                     std::getenv("PV_LIB_DIR")),
            0);
}

}  // namespace
}  // namespace bematest
