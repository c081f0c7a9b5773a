// Ato COTEPE 17/04 files of each model group from a scripted printer, compared byte for byte with the
// expected files in fixtures/atocotepe/<group>/; the work buffer's caching, refusals and failures.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aplicacao_rapida.h"

namespace bematest {
namespace {

using ::testing::HasSubstr;

// Any successful stat counts as present; the tests use it to show that refused or failed records
// removed their output file.
bool existe(const char *arquivo) {
  struct stat st;
  return stat(arquivo, &st) == 0;
}

// Fixtures are looked up under PV_SOURCE_DIR, or under the current directory when it is unset. An
// unreadable fixture fails here, so it can't pass by matching an empty output file.
std::string esperado(const char *grupo, const char *tipo) {
  const char *fonte = std::getenv("PV_SOURCE_DIR");
  const std::string arquivo = std::string(fonte != nullptr ? fonte : ".") +
                              "/fiscal/drivers/bematech/tests/fixtures/atocotepe/" + grupo + "/" + tipo + ".txt";
  const std::string texto = conteudo(arquivo.c_str());
  EXPECT_FALSE(texto.empty()) << arquivo;
  return texto;
}

// One model group: the scripted printer's identity and counters, the buffer size inicia must
// report, and which record types it writes or refuses.
struct Grupo {
  const char *nome;        // fixture folder
  const char *modelo;
  const char *serie;
  int32_t substituicoes;
  int32_t crz;
  const char *cnpj;        // "" answers the simulator's default
  const char *moeda;
  // The value ECFIF_atocotepe_inicia must leave in ECFIF_ATOCOTEPE.tamanho for this model.
  int32_t tamanho;         // work buffer of the group
  std::vector<const char *> produzidos;
  std::vector<const char *> recusados;
};

// The scripted printer of every test: counters, totals and tables of known values.
void prepara(BEMASIM_ESTADO &e, const Grupo &g) {
  // snprintf bounds every copied text by its field, so long fixture values are cut rather than
  // overflowing.
  std::snprintf(e.numero_serie, sizeof e.numero_serie, "%s", g.serie);
  e.leituras.substituicoes = g.substituicoes;
  e.crz = g.crz;
  // An empty cnpj keeps whatever the simulator already holds.
  if (g.cnpj[0] != '\0') std::snprintf(e.leituras.cnpj, sizeof e.leituras.cnpj, "%s", g.cnpj);
  std::snprintf(e.documentos.simbolo_moeda, sizeof e.documentos.simbolo_moeda, "%s", g.moeda);
  e.gnf = 45;
  e.ccf = 321;
  e.grg = 7;
  e.cfd = 88;
  e.grande_total = 123456789;
  e.documentos.troco = 500;
  e.n_nao_fiscais = 3;
  e.nao_fiscais[0].total = 15000;
  e.nao_fiscais[1].total = 25050;
  std::strcpy(e.nao_fiscais[2].nome, " Reserva");  // a blank first character names nothing
  e.nao_fiscais[2].total = 100;
  e.formas[0].total = 50000;
  e.formas[1].total = 12345;
}

// The first generation writes neither E08 nor E10; both must answer 15 and delete the target.
const Grupo kPrimeira{"primeira", "MP20FI", "004050110123456", 0, 12, "", "", 5295,
                      {"E06", "E07", "E11", "E17", "E18"}, {"E08", "E10"}};
// The MFD group writes all seven types, with a CNPJ led by two blanks and a one-blank currency
// symbol.
const Grupo kMfd{"mfd", "MP4000FI", "BE091010100011223344", 3, 9999, "  01.234.567/0001-89", " $", 2706,
                 {"E06", "E07", "E08", "E10", "E11", "E17", "E18"}, {}};
// The MP4200 group refuses only E08.
const Grupo kMp4200{"mp4200", "MP4200FIII", "00BE0912100000001234", 12, 41, "", "", 1749,
                    {"E06", "E07", "E10", "E11", "E17"}, {"E08"}};

// Parameter names printed by gtest are the fixture folder names.
void PrintTo(const Grupo &g, std::ostream *os) { *os << g.nome; }

class AtoCotepe : public BematechComAplicacao {
 protected:
  void prepara_grupo(const Grupo &g) {
    abre(g.modelo);
    prepara(impressora(), g);
  }
  // Releases the work buffer even when a test stops before its own termina. Tests that already
  // called termina therefore see it run a second time here.
  void TearDown() override {
    ECFIF_atocotepe_termina(&registro_);
    BematechComAplicacao::TearDown();
  }
  // No buffer and an unknown size: the state inicia leaves when the port can't open.
  ECFIF_ATOCOTEPE registro_{nullptr, -1};
};

class RegistrosDoGrupo : public AtoCotepe, public ::testing::WithParamInterface<Grupo> {};

TEST_P(RegistrosDoGrupo, ArquivosIguaisAosEsperados) {
  const Grupo &g = GetParam();
  prepara_grupo(g);
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  EXPECT_NE(registro_.buffer, nullptr);
  EXPECT_EQ(registro_.tamanho, g.tamanho);
  for (const char *tipo : g.produzidos) {
    const std::string arquivo = std::string(tipo) + ".txt";
    EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, tipo, arquivo.c_str(), 0), 0) << tipo;
    EXPECT_EQ(conteudo(arquivo.c_str()), esperado(g.nome, tipo)) << tipo;
  }
  // A stale file is written first, so the test shows a refusal deletes it instead of leaving old
  // content behind.
  for (const char *tipo : g.recusados) {
    std::ofstream("velho.txt") << "antes\n";
    EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, tipo, "velho.txt", 0), 15) << tipo;
    EXPECT_FALSE(existe("velho.txt")) << tipo;
  }
  EXPECT_EQ(ECFIF_atocotepe_termina(&registro_), 0);
  EXPECT_EQ(registro_.buffer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Grupos, RegistrosDoGrupo, ::testing::Values(kPrimeira, kMfd, kMp4200),
                         [](const ::testing::TestParamInfo<Grupo> &i) { return std::string(i.param.nome); });

// One form name is read before the journal is cleared. The E18 generation then makes exactly one
// VerificaFormasPagamentoCV0909 call of its own.
TEST_F(AtoCotepe, MeiosDePagamentoDaMp4200PelosNomesDasFormas) {
  prepara_grupo(kMp4200);
  char nome[17] = "";
  ASSERT_EQ(ECFIF_le_forma_de_pagamento(0, nome), 0);
  sim().limpa_diario();
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E18", "E18.txt", 0), 0);
  EXPECT_EQ(conteudo("E18.txt"), esperado("mp4200", "E18"));
  EXPECT_EQ(sim().chamadas("Bematech_FI_VerificaFormasPagamentoCV0909"), 1);
}

TEST_F(AtoCotepe, Mp4200SemNomeDaFormaSoEscreveOTroco) {
  prepara_grupo(kMp4200);
  // With the form table failing, only the last E18 line of the fixture is expected. That line is
  // found by searching back from before the final newline.
  sim().falha_simples("Bematech_FI_TabelaFormasPagamento", 20, 0, 6, 0, 0, 0);
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E18", "E18.txt", 0), 0);
  const std::string linhas = esperado("mp4200", "E18");
  EXPECT_EQ(conteudo("E18.txt"), linhas.substr(linhas.rfind("E18", linhas.size() - 2)));
}

TEST_F(AtoCotepe, TiposQueODriverNaoProduzApagamOArquivo) {
  prepara_grupo(kMfd);
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  // Types outside the produced set are refused, along with lowercase, short and empty codes, and
  // each deletes the file.
  for (const char *tipo : {"E03", "E04", "E05", "E09", "E01", "e06", "E6", ""}) {
    std::ofstream("saida.txt") << "antes\n";
    EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, tipo, "saida.txt", 0), 15) << tipo;
    EXPECT_FALSE(existe("saida.txt")) << tipo;
  }
  // A null type or a null file name is refused with the same 15.
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, nullptr, "saida.txt", 0), 15);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E06", nullptr, 0), 15);
}

TEST_F(AtoCotepe, IdentificacaoETabelasLidasUmaVezPorGeracao) {
  prepara_grupo(kMfd);
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  // Repeating E17 and E18 in one generation doesn't repeat the queries: each identification and
  // table call is counted once.
  for (const char *tipo : {"E06", "E07", "E17", "E17", "E18", "E18"}) {
    EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, tipo, "a.txt", 0), 0) << tipo;
  }
  EXPECT_EQ(sim().chamadas("Bematech_FI_NumeroSerieMFD"), 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_NumeroReducoes"), 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_VerificaRecebimentoNaoFiscalMFD"), 1);
  EXPECT_EQ(sim().chamadas("Bematech_FI_VerificaFormasPagamentoMFD"), 1);
  // A generation begun afresh reads the printer again, and sees what changed meanwhile.
  impressora().crz = 20;
  ASSERT_EQ(ECFIF_atocotepe_termina(&registro_), 0);
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E11", "E11.txt", 0), 0);
  EXPECT_EQ(sim().chamadas("Bematech_FI_NumeroSerieMFD"), 2);
  // Bytes 44 to 49 of E11 carry the reduction counter plus one, zero-padded: crz 20 gives
  // "000021".
  EXPECT_EQ(conteudo("E11.txt").substr(44, 6), "000021");
}

// The second record replaces the file, so only the E06 content remains.
TEST_F(AtoCotepe, DuasGeracoesNoMesmoArquivoDeixamSoASegunda) {
  prepara_grupo(kPrimeira);
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E17", "ato.txt", 0), 0);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E06", "ato.txt", 0), 0);
  EXPECT_EQ(conteudo("ato.txt"), esperado("primeira", "E06"));
}

// inicia still answers 0 when the port fails. The first gera then sizes the buffer itself,
// reaching the group's 2706.
TEST_F(AtoCotepe, InicioSemPortaDeixaOBufferParaAPrimeiraGeracao) {
  sim().modelo("MP4000FI");
  prepara(impressora(), kMfd);
  sim().falha_simples("Bematech_FI_AbrePortaSerial", 1, 0, 6, 0, 0, 0);
  EXPECT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  EXPECT_EQ(registro_.buffer, nullptr);
  EXPECT_EQ(registro_.tamanho, -1);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E08", "E08.txt", 0), 0);
  EXPECT_NE(registro_.buffer, nullptr);
  EXPECT_EQ(registro_.tamanho, 2706);
  EXPECT_EQ(conteudo("E08.txt"), esperado("mfd", "E08"));

  ASSERT_EQ(ECFIF_atocotepe_termina(&registro_), 0);
  ECFIF_fim_protocolo();
  sim().falha_simples("Bematech_FI_AbrePortaSerial", 1, 0, 6, 0, 0, 0);
  // After termina the buffer is gone, so this gera must open the port again; the failed opening
  // gives 15 and leaves no file.
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E08", "E08.txt", 0), 15);
  EXPECT_FALSE(existe("E08.txt"));
}

// A record type and the library function whose failure must abort that record.
struct Falha {
  const char *tipo;
  const char *funcao;
};

void PrintTo(const Falha &f, std::ostream *os) { *os << f.tipo << " " << f.funcao; }

class ConsultaQueFalha : public AtoCotepe, public ::testing::WithParamInterface<Falha> {};

TEST_P(ConsultaQueFalha, NaoDeixaArquivo) {
  prepara_grupo(kMfd);
  ECFLOG_modo = 0xFF;
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  sim().falha_simples(GetParam().funcao, 1, -27, 6, 0, 0, 66);
  // The options value 7 is checked in the log line below as opc=7.
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, GetParam().tipo, "saida.txt", 7), 15);
  EXPECT_FALSE(existe("saida.txt"));
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr(std::string("atocotepe_gera(") + GetParam().tipo + ",saida.txt,opc=7)."));
  EXPECT_THAT(log, HasSubstr(std::string(GetParam().funcao) + "()=-27(*)."));
  // The log carries the library's -27, the 16 it becomes, and the status 66 given to
  // falha_simples.
  EXPECT_THAT(log, HasSubstr("err=-27:16[status:66]"));
  // The next record of the same generation reads what failed again.
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, GetParam().tipo, "saida.txt", 0), 0);
  EXPECT_EQ(conteudo("saida.txt"), esperado("mfd", GetParam().tipo));
}

INSTANTIATE_TEST_SUITE_P(Consultas, ConsultaQueFalha,
                         ::testing::Values(Falha{"E11", "Bematech_FI_GrandeTotal"},
                                           Falha{"E06", "Bematech_FI_NumeroSerieMFD"},
                                           Falha{"E06", "Bematech_FI_CNPJMFD"},
                                           Falha{"E10", "Bematech_FI_ContadorFitaDetalheMFD"},
                                           Falha{"E17", "Bematech_FI_VerificaRecebimentoNaoFiscalMFD"},
                                           Falha{"E18", "Bematech_FI_VerificaFormasPagamentoMFD"}));

// An unwritable path fails the record with 15 and creates no directory. The log names the file,
// the 77-byte line and errno.
TEST_F(AtoCotepe, LinhaQueNaoPodeSerGravadaFalhaAGeracao) {
  prepara_grupo(kMfd);
  ECFLOG_modo = 0xFF;
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E06", "nao_existe/E06.txt", 0), 15);
  EXPECT_FALSE(existe("nao_existe"));
  EXPECT_THAT(texto_do_log(), HasSubstr("gr(nao_existe/E06.txt,77b):errno="));
}

// With no non-fiscal totalizer names, E17 succeeds but writes nothing.
TEST_F(AtoCotepe, TabelaSemNomesNaoCriaArquivo) {
  prepara_grupo(kMfd);
  impressora().n_nao_fiscais = 0;
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 0), 0);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E17", "E17.txt", 0), 0);
  EXPECT_FALSE(existe("E17.txt"));
}

TEST_F(AtoCotepe, LinhasEConsultasNoLog) {
  prepara_grupo(kPrimeira);
  ECFLOG_modo = 0xFF;
  ASSERT_EQ(ECFIF_atocotepe_inicia(&registro_, 3), 0);
  EXPECT_EQ(ECFIF_atocotepe_gera(&registro_, "E11", "E11.txt", 0), 0);
  const std::string log = texto_do_log();
  EXPECT_THAT(log, HasSubstr("atocotepe_inicia(3)."));
  // The reduction count is logged as four digits, 12 giving "0012".
  EXPECT_THAT(log, HasSubstr("Bematech_FI_NumeroReducoes(0012)=0."));
  EXPECT_THAT(log, HasSubstr("Bematech_FI_DataHoraImpressora(101226,093000)=0."));
  std::string linha = esperado("primeira", "E11");
  // Drops the fixture's final newline, since the log shows the line inside brackets without it.
  linha.pop_back();
  EXPECT_THAT(log, HasSubstr("atocotepe(E11)[" + linha + "]"));
  ECFIF_atocotepe_termina(&registro_);
  EXPECT_THAT(texto_do_log(), HasSubstr("atocotepe_termina."));
}

}  // namespace
}  // namespace bematest
