// Fiscal memory, tape memory and Ato COTEPE records on the simulated printer and its library's file functions.
#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ncrprot_teste.h"

using ::testing::HasSubstr;

namespace ncrtest {
namespace {

// Reads a whole file as bytes; a missing file gives an empty text.
std::string conteudo(const char *arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The fiscal-memory file is gathered by a shell command; the shell must not start with the test's preloaded
// libraries (the sanitizer runtime and the faked clock together hang an uninstrumented program).
void shell_sem_preload() { unsetenv("LD_PRELOAD"); }

bool existe(const char *arquivo) { return std::ifstream(arquivo).good(); }

// Splits the file into lines without their line ends.
std::vector<std::string> linhas(const char *arquivo) {
  std::vector<std::string> v;
  std::istringstream s(conteudo(arquivo));
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

TEST_F(Ncr, LeituraImpressaDaMemoriaFiscal) {
  dia_aberto();
  ASSERT_EQ(ECFIF_mf_le_por_data("011226101226"), 0);
  confere({"025(\"011226\\101226\\\")=0"});
  // The printed reading is followed by a wait of at least 5 seconds.
  EXPECT_GE(segundos_esperados(), 5);
  limpa();
  // A reduction range of 7 characters is refused with 2 before any command is sent.
  EXPECT_EQ(ECFIF_mf_le_simpl_por_reducoes("0001000"), 2);
  EXPECT_EQ(chamadas("NCREcfSend"), 0);
  EXPECT_GE(segundos_esperados(), 5) << "the wait runs in every case";
  falha("026", 0x0706);
  EXPECT_EQ(ECFIF_mf_le_por_reducoes("00010005"), 0) << "37 is taken as done";
}

TEST_F(Ncr, ArquivoDaMemoriaFiscalPorReducoes) {
  shell_sem_preload();
  pronto();
  // The stale content must be replaced by the library's file.
  std::ofstream("MF.TXT") << "antigo";
  int tamanho = 99;
  ASSERT_EQ(ECFIF_mf_em_arq_por_reducao("MF.TXT", &tamanho, "00010005", 1), 0);
  // The size pointer is set to 0 and the range "00010005" is split into "0001" and "0005". The
  // temporary ZNCRLMF.TXT is gone after the move.
  EXPECT_EQ(tamanho, 0);
  EXPECT_THAT(diario(), HasSubstr("LMFSerial(\"Z\",\"A\",\"0001\",\"0005\")=0"));
  EXPECT_THAT(conteudo("MF.TXT"), HasSubstr("LEITURA DA MEMORIA FISCAL Z A 0001-0005"));
  EXPECT_FALSE(existe("ZNCRLMF.TXT"));
  // A date range of 11 characters is refused with 2.
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", nullptr, "01122610122", 0), 2);
}

TEST_F(Ncr, ArquivoDaMemoriaFiscalAssinado) {
  shell_sem_preload();
  pronto();
  app_->instala_assinatura();
  ASSERT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", nullptr, "011226101226", 0), 0);
  // With the signature installed, the request carries "S" in place of "A".
  EXPECT_THAT(diario(), HasSubstr("LMFSerial(\"D\",\"S\",\"011226\",\"101226\")=0"));
  ASSERT_EQ(app_->assinaturas().size(), 1u);
  app_->responde_assinatura(1);
  // Signature answer 1 turns into 4, and a failing LMFSerial gives 1.
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", nullptr, "011226101226", 0), 4);
  falha("LMFSerial", 0x0101);
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("MF.TXT", nullptr, "011226101226", 0), 1);
}

TEST_F(Ncr, ArquivoDaMfdEsperaABiblioteca) {
  pronto();
  impressora().arquivo_ocupado = 3;
  ASSERT_EQ(ECFIF_mfd_em_arq_por_data("MFD.TXT", nullptr, "011226101226"), 0);
  // Three busy answers and one free one: four status polls.
  EXPECT_EQ(chamadas("NCRRecuperaCuponsStatus"), 4);
  EXPECT_THAT(conteudo("MFD.TXT"), HasSubstr("MFD DATA 011226-101226"));
  // The library's GER_LEIT.TXT is moved away under the name asked for.
  EXPECT_FALSE(existe("GER_LEIT.TXT"));
  ASSERT_EQ(ECFIF_mfd_em_arq_por_coo_com_refer("MFD.TXT", nullptr, "000100000200", "000001X"), 0);
  // The COO range "000100000200" becomes 100 and 200, and only the first six characters of the
  // reference are sent.
  EXPECT_THAT(diario(), HasSubstr("NCRRecuperaCuponsPorCOO(\"GER_LEIT.TXT\",\"000001\",100,200)=0"));
  // A null reference is refused with 2.
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo_com_refer("MFD.TXT", nullptr, "000100000200", nullptr), 2);
}

// A file the driver cannot put under the application's name is a failure, not a success.
TEST_F(Ncr, ArquivoQueNaoPodeSerMovidoDa82) {
  shell_sem_preload();
  pronto();
  // Each of the three file kinds answers 82 when the final path cannot be made.
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("nao/existe/MFD.TXT", nullptr, "011226101226"), 82);
  EXPECT_EQ(ECFIF_AC1704_por_data("nao/existe/E.TXT", nullptr, nullptr, 3, "01122026", "10122026"), 82);
  EXPECT_EQ(ECFIF_mf_em_arq_por_data("nao/existe/MF.TXT", nullptr, "011226101226", 0), 82);
}

TEST_F(Ncr, DownloadQueNuncaTerminaDesisteEm300Segundos) {
  pronto();
  impressora().arquivo_ocupado = 1000000;
  // A library that stays busy is given up on with 37 after 300 to 400 seconds, and no file is
  // left.
  EXPECT_EQ(ECFIF_mfd_em_arq_por_data("MFD.TXT", nullptr, "011226101226"), 37);
  EXPECT_GE(segundos_esperados(), 300);
  EXPECT_LT(segundos_esperados(), 400);
  EXPECT_FALSE(existe("MFD.TXT"));
}

TEST_F(Ncr, MfdPorCooNaoOferecidaNaoApagaNada) {
  std::ofstream("MFD.TXT") << "x";
  int tamanho = 5;
  // An entry that is not offered still sets the size to 0 and answers 15, but keeps the existing
  // file.
  EXPECT_EQ(ECFIF_mfd_em_arq_por_coo("MFD.TXT", &tamanho, "000100000200"), 15);
  EXPECT_EQ(tamanho, 0);
  EXPECT_TRUE(existe("MFD.TXT"));
}

TEST_F(Ncr, RegistrosParciaisComDatasCurtas) {
  pronto();
  ASSERT_EQ(ECFIF_AC1704_por_data("E.TXT", nullptr, nullptr, 3, "01122026", "10122026"), 0);
  // The eight-digit dates are shortened to ddmmyy: "01122026" becomes "011226".
  EXPECT_THAT(diario(), HasSubstr("GeraRegistrosParciaisTipoEEx(\"GER_LEIT.TXT\",\"2\",\"0\",\"011226\",\"101226\")=0"));
  EXPECT_THAT(conteudo("E.TXT"), HasSubstr("E14"));
}

TEST_F(Ncr, AtoCotepeTipoNaoOferecidoNaoDeixaArquivo) {
  pronto();
  ECFIF_ATOCOTEPE ctx{};
  ASSERT_EQ(ECFIF_atocotepe_inicia(&ctx, 1), 0);
  std::ofstream("AC.TXT") << "antigo";
  // The type that is not offered answers 15 and removes the old AC.TXT.
  EXPECT_EQ(ECFIF_atocotepe_gera(&ctx, "E10", "AC.TXT", 0), 15);
  EXPECT_FALSE(existe("AC.TXT"));
  EXPECT_EQ(ECFIF_atocotepe_termina(&ctx), 0);
  // Ending the context frees its buffer and sets it to null.
  EXPECT_EQ(ctx.buffer, nullptr);
}

// A record type with its line count, the length of every line and a piece of its first line.
struct CasoRegistro {
  const char *tipo;
  size_t linhas;
  size_t tamanho;      // of each line
  const char *trecho;  // found in the first line
};

class Registros : public Ncr, public ::testing::WithParamInterface<CasoRegistro> {};

TEST_P(Registros, LinhasDoTipo) {
  const CasoRegistro &c = GetParam();
  pronto();
  ECFIF_ATOCOTEPE ctx{};
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, c.tipo, "AC.TXT", 0), 0);
  const std::vector<std::string> l = linhas("AC.TXT");
  ASSERT_EQ(l.size(), c.linhas);
  for (const std::string &x : l) EXPECT_EQ(x.size(), c.tamanho) << x;
  // Each first line starts with the type, the serial number and "A", 24 characters in all.
  EXPECT_EQ(l[0].substr(0, 24), std::string(c.tipo) + "NC716700001234567890A");
  EXPECT_THAT(l[0], HasSubstr(c.trecho));
  // The blocks are read once per context.
  const int identificacoes = chamadas("001");
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, c.tipo, "AC.TXT", 0), 0);
  // A second run on the same context reuses the blocks it read (no new 001) and rewrites the file
  // from the start.
  EXPECT_EQ(chamadas("001"), identificacoes);
  EXPECT_EQ(linhas("AC.TXT").size(), c.linhas) << "the file starts anew";
  ECFIF_atocotepe_termina(&ctx);
}

// E17 and E18 give several 80-character lines, one per register or payment name; the other types
// give one line each.
INSTANTIATE_TEST_SUITE_P(Tipos, Registros,
                         ::testing::Values(CasoRegistro{"E04", 1, 112, "20260102080000"},
                                           CasoRegistro{"E07", 1, 62, "01.02.13  20260101"},
                                           CasoRegistro{"E09", 1, 65, "000010202601"},
                                           CasoRegistro{"E11", 1, 136, "000010000001001233"},
                                           CasoRegistro{"E17", 2, 80, "Sangria"},
                                           CasoRegistro{"E18", 3, 80, "Dinheiro"}));

TEST_F(Ncr, E18TerminaComOTroco) {
  pronto();
  ECFIF_ATOCOTEPE ctx{};
  ASSERT_EQ(ECFIF_atocotepe_gera(&ctx, "E18", "AC.TXT", 0), 0);
  // The last E18 line is the change (TROCO) entry, padded to 15 characters.
  EXPECT_THAT(linhas("AC.TXT").back(), HasSubstr("TROCO          "));
  ECFIF_atocotepe_termina(&ctx);
}

}  // namespace
}  // namespace ncrtest
