// Every SAT adapter build, by a table: the functions it offers and passes to its maker's library, its log tag
// and lines, the masked status line, its information answers and the binding failures.
#include <dlfcn.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pvsatadapter.h"
#include "pvtest_filho.h"
#include "satlog_linhas.h"
#include "satsim_acesso.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using sattest::Simulador;

// Bit flags for the optional exports. They are combined with | in kAdaptadores and tested with &.
enum Opcionais : unsigned {
  ULTIMA_SESSAO = 1,  // ZSAT_ConsultarUltimaSessaoFiscal
  MFE = 2,            // ZSAT_ConsultarStatusOperacionalMFE, ZSAT_ConfigurarInterfaceDeRedeMFE
  CODIGO_ERRO = 4,    // ZSAT_CodigoErro
  INFO = 8,           // ZSAT_le_info
};

// Expected as the type 3 answer of builds whose version function answers with the simulator's
// text.
constexpr const char *V = "SATSIM 01.00.00";  // the simulator's version text

// nome builds the file name libpvsat_<nome>.so.rh9. biblioteca selects the simulator instance.
// info is indexed by type, and entry 0 is never compared. Rows written with {} have null entries,
// and each of them lacks INFO, so those entries are never read.
struct Adaptador {
  const char *nome;
  const char *biblioteca;
  const char *tag;  // nullptr: logs nothing
  unsigned opcionais;
  const char *info[8];  // answers of ZSAT_le_info for the types 0..7
  bool tamanhos;        // "%s():%ldb." lines
  bool inicio;          // "ZSAT_inicializa()=0."
};

// Lets gtest print the adapter's name instead of raw bytes when a parameter appears in a failure
// message.
void PrintTo(const Adaptador &a, std::ostream *os) { *os << a.nome; }

const Adaptador kAdaptadores[] = {
    {"tanca_mfe", "libmfe.so.1", "TANCA_MFE", ULTIMA_SESSAO | MFE | INFO,
     {"", "00.07|00.08", "1", "", "", "", "", "1"}, true, true},
    {"gertec_mfe", "libmfe.so.1", "GERTEC_MFE", ULTIMA_SESSAO | MFE | INFO,
     {"", "00.07|00.08", "1", "", "", "", "", "1"}, true, true},
    {"dimep2", "libsat.so", "DIMEP2", ULTIMA_SESSAO | INFO, {"", "00.07|00.08", "1", V, "", "", "", "1"}, true, true},
    {"sweda_dual", "libSATDLL_Dual.so", "SWEDA_DUAL", ULTIMA_SESSAO | INFO,
     {"", "00.07|00.08", "1", V, "", "", "", "1"}, true, true},
    {"sweda", "libSATDLL.so", "SWEDA", INFO, {"", "", "1", V, "", "", "", ""}, true, true},
    {"gertec2", "libGERSAT.so", "GERTEC2", ULTIMA_SESSAO | INFO, {"", "00.07|00.08", "1", "", "", "", "", "1"}, true,
     true},
    {"dimep", "libsatprotocol.so", "DIMEP", CODIGO_ERRO, {}, false, false},
    {"bematech", "libbemasat.so", "BEMATECH", 0, {}, false, false},
    {"elgin2", "libdllsat.so", nullptr, ULTIMA_SESSAO | INFO, {"", "00.07|00.08", "1", "", "", "", "", "1"}, false,
     false},
    {"elgin", "libsatprotocol.so", nullptr, CODIGO_ERRO, {}, false, false},
    {"tanca", "libsat.so", nullptr, INFO, {"", "00.07|00.08", "1", "", "", "", "", ""}, false, false},
    {"daruma", "libsat.so", nullptr, INFO, {"", "", "", "", "", "", "", ""}, false, false},
    {"epson", "libSatGer.so", nullptr, 0, {}, false, false},
    {"urano", "libSAT.so", nullptr, 0, {}, false, false},
};

// A sale with the simulator's default signature and a total. It is used for the sale, for its
// cancellation and for TesteFimAFim.
const std::string kCfe =
    "<CFe><infCFe><ide><signAC>" SATSIM_ASSINATURA_PADRAO "</signAC></ide><total><vCFe>12.50</vCFe></total>"
    "</infCFe></CFe>";

// The second field of an answer, its result code.
std::string eeeee(const char *resposta) {
  // Returns the text between the first and second '|': "123|06000|x" gives "06000". With a single
  // '|', the second find is npos and substr takes the rest, so "1|06000" gives "06000". Without
  // any '|' it gives "". Null gives "NULL", so a null answer fails the comparison with a readable
  // value.
  if (resposta == nullptr) return "NULL";
  const std::string t = resposta;
  const size_t i = t.find('|');
  return i == std::string::npos ? "" : t.substr(i + 1, t.find('|', i + 1) - i - 1);
}

// One adapter build, loaded by its file name as the SAT core loads it.
class Adaptadores : public ::testing::TestWithParam<Adaptador> {
 protected:
  void SetUp() override {
    const std::string arquivo = std::string("libpvsat_") + GetParam().nome + ".so.rh9";
    // RTLD_NOW makes a missing symbol fail here rather than at a later call. RTLD_LOCAL keeps each
    // adapter's symbols from resolving another's.
    handle_ = dlopen(arquivo.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    // In the child process of BibliotecaDoFabricanteAusente, the maker's library is expected to be
    // missing, so the simulator is neither checked nor reset.
    if (!pvtest::no_filho()) {
      ASSERT_TRUE(sim().carregado()) << GetParam().biblioteca;
      sim().reinicia();
    }
  }
  void TearDown() override {
    // Only closes the adapter; each test body calls termina itself.
    if (handle_ != nullptr) dlclose(handle_);
  }

  Simulador &sim() { return Simulador::de(GetParam().biblioteca); }

  template <typename F>
  F f(const char *nome) {
    // Null when the symbol is not exported, and calling that null would crash. Optional functions
    // are therefore called only after checking opcionais.
    return reinterpret_cast<F>(dlsym(handle_, nome));
  }
  int inicializa() { return f<int (*)()>("ZSAT_inicializa")(); }
  void termina() { f<void (*)()>("ZSAT_termina")(); }
  char *consultar_sat(int sessao) { return f<char *(*)(int)>("ZSAT_ConsultarSAT")(sessao); }

  void *handle_ = nullptr;
};

// The exports must match the row exactly. Start, end and the fifteen core functions are always
// present, optional ones follow the flags, and ZSAT_EnvDadosVendaEstendido is never present.
TEST_P(Adaptadores, OfereceAsFuncoesDaSuaTabela) {
  const Adaptador &a = GetParam();
  const struct {
    const char *funcao;
    bool oferecida;
  } funcoes[] = {
      {"ZSAT_inicializa", true},
      {"ZSAT_termina", true},
      {"ZSAT_AtivarSAT", true},
      {"ZSAT_ComunicarCertificadoICPBRASIL", true},
      {"ZSAT_EnviarDadosVenda", true},
      {"ZSAT_CancelarUltimaVenda", true},
      {"ZSAT_ConsultarSAT", true},
      {"ZSAT_TesteFimAFim", true},
      {"ZSAT_ConsultarStatusOperacional", true},
      {"ZSAT_ConsultarNumeroSessao", true},
      {"ZSAT_ConfigurarInterfaceDeRede", true},
      {"ZSAT_AssociarAssinatura", true},
      {"ZSAT_AtualizarSoftwareSAT", true},
      {"ZSAT_ExtrairLogs", true},
      {"ZSAT_BloquearSAT", true},
      {"ZSAT_DesbloquearSAT", true},
      {"ZSAT_TrocarCodigoDeAtivacao", true},
      {"ZSAT_ConsultarUltimaSessaoFiscal", (a.opcionais & ULTIMA_SESSAO) != 0},
      {"ZSAT_ConsultarStatusOperacionalMFE", (a.opcionais & MFE) != 0},
      {"ZSAT_ConfigurarInterfaceDeRedeMFE", (a.opcionais & MFE) != 0},
      {"ZSAT_CodigoErro", (a.opcionais & CODIGO_ERRO) != 0},
      {"ZSAT_le_info", (a.opcionais & INFO) != 0},
      {"ZSAT_EnvDadosVendaEstendido", false},
  };
  for (const auto &c : funcoes) EXPECT_EQ(dlsym(handle_, c.funcao) != nullptr, c.oferecida) << c.funcao;
}

// Each function reaches the maker's function of the same name with the same arguments and hands its answer on.
TEST_P(Adaptadores, RepassaCadaFuncaoAoSimulador) {
  const Adaptador &a = GetParam();
  // Each call carries its own session number (1 to 18), so every line of the simulator's diary can
  // be traced to one call.
  ASSERT_EQ(inicializa(), 0);
  const char *c = SATSIM_CODIGO_PADRAO;
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_AtivarSAT)>("ZSAT_AtivarSAT")(1, 2, c, "11111111000191", 35)), "04000");
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_ComunicarCertificadoICPBRASIL)>("ZSAT_ComunicarCertificadoICPBRASIL")(2, c, "x")),
            "05000");
  EXPECT_EQ(eeeee(consultar_sat(3)), "08000");
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_EnviarDadosVenda)>("ZSAT_EnviarDadosVenda")(4, c, kCfe.c_str())), "06000");
  // The cancellation below uses chave(0), so exactly one sale must have been recorded first.
  ASSERT_EQ(sim().cfes(), 1);
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_CancelarUltimaVenda)>("ZSAT_CancelarUltimaVenda")(5, c, sim().chave(0),
                                                                                       kCfe.c_str())),
            "07000");
  EXPECT_EQ(sim().cancelado(0), 1);
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_TesteFimAFim)>("ZSAT_TesteFimAFim")(6, c, kCfe.c_str())), "09000");
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_ConsultarStatusOperacional)>("ZSAT_ConsultarStatusOperacional")(7, c)), "10000");
  // Compared with the whole answer the simulator gave for session 4, the sale; the diary line
  // records it as "=06000".
  EXPECT_EQ(std::string(f<decltype(&ZSAT_ConsultarNumeroSessao)>("ZSAT_ConsultarNumeroSessao")(8, c, 4)),
            sim().resposta_da_sessao(4));
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_ConfigurarInterfaceDeRede)>("ZSAT_ConfigurarInterfaceDeRede")(9, c, "<config/>")),
            "12000");
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_AssociarAssinatura)>("ZSAT_AssociarAssinatura")(10, c, "1", "NOVA")), "13000");
  EXPECT_STREQ(sim().assinatura(), "NOVA");
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_AtualizarSoftwareSAT)>("ZSAT_AtualizarSoftwareSAT")(11, c)), "14000");
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_ExtrairLogs)>("ZSAT_ExtrairLogs")(12, c)), "15000");
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_BloquearSAT)>("ZSAT_BloquearSAT")(13, c)), "16000");
  EXPECT_EQ(sim().bloqueado(), 1);
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_DesbloquearSAT)>("ZSAT_DesbloquearSAT")(14, c)), "17000");
  EXPECT_EQ(eeeee(f<decltype(&ZSAT_TrocarCodigoDeAtivacao)>("ZSAT_TrocarCodigoDeAtivacao")(15, c, 1, "87654321",
                                                                                             "87654321")),
            "18000");
  EXPECT_STREQ(sim().codigo_ativacao(), "87654321");
  // One line per call in call order, with the session and the integer arguments; anything the
  // adapter adds, drops or reorders breaks the match.
  std::string esperado =
      "AtivarSAT(1,2,35)=04000\nComunicarCertificadoICPBRASIL(2)=05000\nConsultarSAT(3)=08000\n"
      "EnviarDadosVenda(4)=06000\nCancelarUltimaVenda(5)=07000\nTesteFimAFim(6)=09000\n"
      "ConsultarStatusOperacional(7)=10000\nConsultarNumeroSessao(8,4)=06000\nConfigurarInterfaceDeRede(9)=12000\n"
      "AssociarAssinatura(10)=13000\nAtualizarSoftwareSAT(11)=14000\nExtrairLogs(12)=15000\n"
      "BloquearSAT(13)=16000\nDesbloquearSAT(14)=17000\nTrocarCodigoDeAtivacao(15,1)=18000\n";
  // TrocarCodigoDeAtivacao set the code to "87654321", so the optional calls use the new code.
  c = "87654321";
  if (a.opcionais & ULTIMA_SESSAO) {
    EXPECT_EQ(std::string(f<decltype(&ZSAT_ConsultarUltimaSessaoFiscal)>("ZSAT_ConsultarUltimaSessaoFiscal")(16, c)),
              sim().resposta_da_sessao(5));
    esperado += "ConsultarUltimaSessaoFiscal(16)=07000\n";
  }
  if (a.opcionais & MFE) {
    EXPECT_EQ(eeeee(f<decltype(&ZSAT_ConsultarStatusOperacionalMFE)>("ZSAT_ConsultarStatusOperacionalMFE")(17, c)),
              "10000");
    EXPECT_EQ(eeeee(f<decltype(&ZSAT_ConfigurarInterfaceDeRedeMFE)>("ZSAT_ConfigurarInterfaceDeRedeMFE")(18, c, "")),
              "12000");
    esperado += "ConsultarStatusOperacionalMFE(17)=10000\nConfigurarInterfaceDeRedeMFE(18)=12000\n";
  }
  if (a.opcionais & CODIGO_ERRO) {
    EXPECT_EQ(f<decltype(&ZSAT_CodigoErro)>("ZSAT_CodigoErro")(6001), 0);
    // CodigoErro has no session, and its answer is empty in the diary.
    esperado += "CodigoErro(0,6001)=\n";
  }
  EXPECT_EQ(sim().diario(), esperado);
  termina();
}

TEST_P(Adaptadores, RespostasDeInformacao) {
  const Adaptador &a = GetParam();
  // Looked up before the skip. For builds without INFO the pointer is null but is never called.
  auto le_info = f<decltype(&ZSAT_le_info)>("ZSAT_le_info");
  if ((a.opcionais & INFO) == 0) GTEST_SKIP() << "no ZSAT_le_info";
  ASSERT_EQ(inicializa(), 0);
  // Types 1..7 are compared with the row; 8 and -1 are outside every list and must answer "".
  for (int tipo = 1; tipo <= 7; ++tipo) EXPECT_STREQ(le_info(tipo), a.info[tipo]) << "type " << tipo;
  EXPECT_STREQ(le_info(8), "");
  EXPECT_STREQ(le_info(-1), "");
  // Only rows whose type 3 shows the version. After the simulator's version function is made to
  // answer null, versao_da_biblioteca must give "".
  if (a.info[3][0] != '\0') {
    // A version function answering null reads as the empty text.
    sim().versao(nullptr);
    EXPECT_STREQ(le_info(3), "");
  }
  termina();
}

// The lines of the log: tagged ones for a build with a tag (the activation code masked), none without.
TEST_P(Adaptadores, LinhasDoLogComATagDaBuild) {
  const Adaptador &a = GetParam();
  ASSERT_EQ(inicializa(), 0);
  const std::string sat = consultar_sat(3);
  // "12345678" is used as the activation code so the final check can look for it anywhere in the
  // log.
  const std::string venda = f<decltype(&ZSAT_EnviarDadosVenda)>("ZSAT_EnviarDadosVenda")(4, "12345678", kCfe.c_str());
  f<decltype(&ZSAT_ConsultarStatusOperacional)>("ZSAT_ConsultarStatusOperacional")(5, "12345678");
  if (a.opcionais & MFE)
    f<decltype(&ZSAT_ConsultarStatusOperacionalMFE)>("ZSAT_ConsultarStatusOperacionalMFE")(6, "12345678");
  if (a.opcionais & INFO) f<decltype(&ZSAT_le_info)>("ZSAT_le_info")(3);
  termina();

  const std::vector<std::string> linhas = sattest::linhas_do_log();
  // A build without a tag must leave the log completely empty.
  if (a.tag == nullptr) {
    EXPECT_TRUE(linhas.empty()) << sattest::texto_do_log();
    return;
  }
  const std::string t = std::string("[") + a.tag + "]";
  std::vector<std::string> esperadas;
  if (a.inicio) esperadas.push_back(t + "ZSAT_inicializa()=0.");
  if (a.tamanhos) {
    // Sizes come from the answers actually returned, so the lines must match their lengths.
    esperadas.push_back(t + "ConsultarSAT():" + std::to_string(sat.size()) + "b.");
    esperadas.push_back(t + "EnviarDadosVenda():" + std::to_string(venda.size()) + "b.");
  }
  // Eight asterisks replace the eight-character code.
  esperadas.push_back(t + "ConsultarStatusOperacional-->nSessao=5 ,codigoDeAtivacao:[********]");
  if (a.opcionais & MFE) {
    esperadas.push_back(t + "ConsultarStatusOperacionalMFE-->nSessao=6 ,codigoDeAtivacao:[********]");
  }
  const std::string tamanho_da_versao = std::to_string(std::strlen(V)) + "b.";
  // These three rows differ in their version line. sweda logs the text of VersaoDLL, dimep2 the
  // size of VersaoLib and sweda_dual the size of VersaoDLL.
  if (std::strcmp(a.nome, "sweda") == 0) esperadas.push_back(t + "VersaoDLL():[" + V + "]");
  if (std::strcmp(a.nome, "dimep2") == 0) esperadas.push_back(t + "VersaoLib():" + tamanho_da_versao);
  if (std::strcmp(a.nome, "sweda_dual") == 0) esperadas.push_back(t + "VersaoDLL():" + tamanho_da_versao);
  std::vector<std::string> proprias;
  // Only lines beginning with this build's tag are compared, in order; lines without the tag are
  // ignored.
  for (const auto &l : linhas)
    if (l.rfind(t, 0) == 0) proprias.push_back(l);
  EXPECT_EQ(proprias, esperadas);
  EXPECT_THAT(sattest::texto_do_log(), Not(HasSubstr("12345678")));
}

// Before ZSAT_inicializa, and after ZSAT_termina, a call has no binding: null, and a line with the binding's code.
TEST_P(Adaptadores, SemLigacaoRespondeNulo) {
  const Adaptador &a = GetParam();
  // Before ZSAT_inicializa there is no binding, so liga fails and the answer is null.
  EXPECT_EQ(consultar_sat(1), nullptr);
  ASSERT_EQ(inicializa(), 0);
  EXPECT_NE(consultar_sat(2), nullptr);
  termina();
  EXPECT_EQ(consultar_sat(3), nullptr);
  // Only the call made while bound reached the simulator.
  EXPECT_EQ(sim().chamadas("ConsultarSAT"), 1);
  if (a.tag != nullptr) {
    // The unbound calls are expected to log liga's failure line with VARIASLB code 10.
    EXPECT_EQ(sattest::em_ordem({std::string("[") + a.tag + "]ConsultarSAT():VARIASLB=10"}).size(), 2u);
  }
}

// Without the maker's library, ZSAT_inicializa still succeeds: the library is opened by the first call.
TEST_P(Adaptadores, BibliotecaDoFabricanteAusente) {
  if (pvtest::no_filho()) {
    // ZSAT_inicializa returns 0 even without the maker's library. Both ConsultarSAT calls then
    // answer null, and with a tag they log VARIASLB codes 1 and then 17.
    ASSERT_EQ(inicializa(), 0);
    ASSERT_EQ(consultar_sat(1), nullptr);
    ASSERT_EQ(consultar_sat(2), nullptr);
    if (GetParam().opcionais & CODIGO_ERRO) {
      // A build with CodigoErro reports the failed binding as ZSAT_ERRO_CODIGO_ERRO.
      ASSERT_EQ(f<decltype(&ZSAT_CodigoErro)>("ZSAT_CodigoErro")(6001), ZSAT_ERRO_CODIGO_ERRO);
    }
    termina();
    if (GetParam().tag != nullptr) {
      const std::string t = std::string("[") + GetParam().tag + "]";
      std::vector<std::string> linhas = {t + "ConsultarSAT():VARIASLB=1", t + "ConsultarSAT():VARIASLB=17"};
      if (GetParam().opcionais & CODIGO_ERRO) linhas.push_back(t + "CodigoErro():VARIASLB=1");
      ASSERT_EQ(sattest::em_ordem(linhas), linhas);
    }
    return;
  }
  // Outside the child the test only reruns itself by its full name through pvtest::roda_filho and
  // expects 0; the checks above run in that child.
  const std::string teste = std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                            "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  EXPECT_EQ(pvtest::roda_filho(teste, pvtest::caminho_sem_stand_ins("")), 0);
}

INSTANTIATE_TEST_SUITE_P(Todos, Adaptadores, ::testing::ValuesIn(kAdaptadores),
                         [](const ::testing::TestParamInfo<Adaptador> &i) { return std::string(i.param.nome); });

}  // namespace
