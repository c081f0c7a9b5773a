// The Ato COTEPE 17/04 records: each type's line, the identity and counters read once per context, the CNPJ
// without punctuation, the entries and methods that are defined, the change record, and the failures.
#include <fstream>
#include <vector>

#include "ibm_teste.h"
#include "pvtest_conteudo.h"

namespace ibmtest {
namespace {

const std::string kCabecaKj4 = "IB000000000012345678 4610-KJ4            ";

// Each test starts with the day's movement loaded and an open context, which TearDown ends.
class AtoCotepe : public Ibm {
 protected:
  void SetUp() override {
    Ibm::SetUp();
    movimento_do_dia();
    ASSERT_EQ(ECFIF_atocotepe_inicia(&contexto_, 1), 0);
  }
  void TearDown() override {
    ECFIF_atocotepe_termina(&contexto_);
    Ibm::TearDown();
  }

  // Runs one record type into AC1704.TXT, checks its return code and returns the file's content.
  std::string gera(const char *tipo, int esperado = 0) {
    EXPECT_EQ(ECFIF_atocotepe_gera(&contexto_, tipo, "AC1704.TXT", 0), esperado) << tipo;
    return pvtest::conteudo("AC1704.TXT");
  }

  // Starts without a buffer, so the library supplies one (see ContextoSemBufferRecebeUm).
  ECFIF_ATOCOTEPE contexto_ = {nullptr, 0};
};

TEST_F(AtoCotepe, RegistrosDeCadaTipo) {
  const struct {
    const char *tipo;
    std::string linhas;
  } casos[] = {
      {"E05", "E05" + kCabecaKj4 + "12345678000195" "20100715" "090807" "0102030405\n"},
      {"E06", "E06" + kCabecaKj4 + "12345678000195" "20100715" "090807" "0102\n"},
      {"E07", "E07" + kCabecaKj4 + "01.00.02  " "20100715\n"},
      {"E08", "E08" + kCabecaKj4 + "12345678000195" "MF0123456789        \n"},
      {"E10", "E10" + kCabecaKj4 + "000003" "        " "000000" "000000" "12345678000195\n"},
      {"E11", "E11" + kCabecaKj4 + "000042" "000002" "004321" "000065" "070000" "000000" "000000" "000007" "000000"
                     "000003" "000000005000000000" "20261210" "093000\n"},
      {"E17", "E17" + kCabecaKj4 + "01" "000042" "Sangria        " "0000000000000\n" +
              "E17" + kCabecaKj4 + "01" "000042" "Suprimento     " "0000000000300\n"},
      {"E18", "E18" + kCabecaKj4 + "01" "000042" "Dinheiro       " "0000000001000\n" +
              "E18" + kCabecaKj4 + "01" "000042" "Cartao         " "0000000002500\n" +
              "E18" + kCabecaKj4 + "01" "000042" "TROCO          " "0000000000057\n"},
  };
  for (const auto &c : casos) EXPECT_EQ(gera(c.tipo), c.linhas) << c.tipo;
  // Across all eight types each of the identity and counter commands appears once in the log, so
  // the context caches both.
  EXPECT_EQ(ocorrencias(diario(), "iWriteReadFiscalPrinter(219,10,"), 1) << "the identity, once per context";
  EXPECT_EQ(ocorrencias(diario(), "iWriteReadFiscalPrinter(219,1,"), 1) << "the counters, once per context";
}

TEST_F(AtoCotepe, OutroModeloMemoriaAdicionalECnpj) {
  IBMSIM_modelo(kSj6);
  impressora().memoria_adicional = 1;
  const struct {
    const char *cnpj, *esperado;
  } casos[] = {{"12345678000195", "12345678000195"}, {"   1.2/3-4", "1234          "}, {"", "12345678000195"}};
  for (const auto &c : casos) {
    std::strcpy(impressora().cnpj_usuario, c.cnpj);
    // Ending the context drops the cached identity, so the next gera reads the changed CNPJ.
    ECFIF_atocotepe_termina(&contexto_);
    EXPECT_EQ(gera("E08"),
              std::string("E08IB000000000012345678A4610-SJ6            ") + c.esperado + "MF0123456789        \n");
  }
  // Skipping the 44-character prefix leaves the version and date; the SJ6 reports a different date
  // than the KJ4 case.
  EXPECT_EQ(gera("E07").substr(44), "01.00.02  20091125\n");
}

TEST_F(AtoCotepe, SemLancamentosDefinidosOArquivoFicaVazio) {
  // With no non-fiscal entries defined, the file is still created and left empty.
  impressora().n_nao_fiscais = 0;
  EXPECT_EQ(gera("E17"), "");
  EXPECT_TRUE(std::ifstream("AC1704.TXT").good());
}

TEST_F(AtoCotepe, TiposSemSuporteEFalhas) {
  for (const char *tipo : {"E03", "E04", "E09", "E12", "X"}) {
    // The stale content shows that an unsupported type removes an existing file rather than
    // leaving it.
    std::ofstream("AC1704.TXT") << "velho";
    EXPECT_EQ(gera(tipo, 15), "") << tipo;
    EXPECT_FALSE(std::ifstream("AC1704.TXT").good()) << tipo;
  }
  // A failure on the way keeps the records written before it.
  IBMSIM_falha_comando(219, 8, 3, 31);
  EXPECT_EQ(gera("E18", 15), "");
  // An answer of 45 zero bytes for command 219/8 also fails with 15.
  IBMSIM_resposta(219, 8, std::string(46, '\0').data(), 45);
  EXPECT_EQ(gera("E18", 15), "");
  IBMSIM_corta(219, 3, 62);
  EXPECT_EQ(gera("E17", 15), "");
  IBMSIM_corta(219, 0, 76);
  EXPECT_EQ(gera("E11", 15), "");
  // A null context is an argument error, 2.
  EXPECT_EQ(ECFIF_atocotepe_gera(nullptr, "E05", "AC1704.TXT", 0), 2);
}

TEST_F(AtoCotepe, ContextoSemBufferRecebeUm) {
  ECFIF_ATOCOTEPE novo = {nullptr, 0};
  EXPECT_EQ(ECFIF_atocotepe_gera(&novo, "E07", "AC1704.TXT", 3), 0);
  EXPECT_NE(novo.buffer, nullptr);
  // The supplied buffer holds 447 bytes. Ending the context sets the pointer back to null.
  EXPECT_EQ(novo.tamanho, 447);
  EXPECT_EQ(ECFIF_atocotepe_termina(&novo), 0);
  EXPECT_EQ(novo.buffer, nullptr);
}

}  // namespace
}  // namespace ibmtest
