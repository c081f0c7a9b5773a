// Recovery of the device's answers, seen on the simulator's journal and the log: answers lost, of another
// session, busy, double-checked, the status recovery of MFE devices, the session query's own failures, the
// adapter's reload, and a maker's library that is missing or lacks a function.
#include <dirent.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "pvtest_filho.h"
#include "sat_teste.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using sattest::campo;
using sattest::Controlador;

// A placeholder the test replaces with the command of a sale.
constexpr const char *VENDA = "VENDA";  // the command of a sale of sattest::cfe()

// One fault on the simulator, passed as is to sim().falha. executa nonzero means the device still
// carries out the operation: compare VendaComRespostaPerdida (one CF-e) with
// VendaNaoFeitaRespostaVazia (none). sessao is the session number the faulty answer carries
// instead of the right one, and texto is the whole answer for SATSIM_TEXTO.
struct Falha {
  const char *funcao;
  int vezes;
  int tipo;
  int codigo = 0;
  int executa = 0;
  int sessao = 0;
  const char *texto = nullptr;
};

// comando is VENDA, "CANCELA", "DUAS VENDAS" or a command text. cfes is the count of CF-e the
// device holds at the end.
struct Caso {
  const char *nome;
  const char *modelo;
  std::map<std::string, std::string> configuracao;
  std::vector<Falha> falhas;
  const char *comando;
  int resultado;
  std::vector<std::string> chamadas;
  std::vector<std::string> linhas;    // lines of the log, in this order among its lines
  std::vector<std::string> ausentes;  // lines the log must not have
  int cfes;
  const char *eeeee;  // the answer's EEEEE; nullptr: no answer
  int sessao;         // the answer is the device's answer to this session (0: not checked)
};

// Names the case in the framework's messages instead of dumping its bytes.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

// Adds the controller's log tag to each text.
std::vector<std::string> log_mrvsat(const std::vector<std::string> &textos) {
  std::vector<std::string> com_tag;
  for (const auto &t : textos) com_tag.push_back("[MRVSAT]" + t);
  return com_tag;
}

// The four lines of a reload of the adapter, in order.
const std::vector<std::string> kRecarga = {"Preparando recarga da biblioteca", "Biblioteca removida da memoria.",
                                           "recarga:dormindo 1ms...", "Biblioteca recarregada."};

std::vector<std::string> mais(std::vector<std::string> a, const std::vector<std::string> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The ConsultarSAT that precedes the sale in most cases.
const std::string C101 = "ConsultarSAT(101)=08000";

// Each case is one fault and its path. On the plain model an empty or foreign-session answer is
// recovered by ConsultarNumeroSessao of the sale's session. On MFE it is recovered through
// ConsultarStatusOperacional then ConsultarUltimaSessaoFiscal. An 11003 from the query ends in
// 25239 and a reload, unless OPCOES 8. A busy xx98 code is checked by a query only on models that
// give the information. With OPCOES 4 a good sale is double-checked, and a different text gives
// 25215.
const Caso kCasos[] = {
    {"VendaComRespostaPerdida", "TANCA", {}, {{"EnviarDadosVenda", 1, SATSIM_VAZIO, 0, 1}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarNumeroSessao(103,102)=06000"},
     {"*** Resposta vazia!", "vazio:dormindo 1ms...", "vazio:acordando!",
      "ConsultarNumeroSessao(103,102):nS=102;EEEEE=6000.", "Vazio:consulta_sessao(102) recuperou.",
      "EnviarDadosVenda()=0."},
     {}, 1, "06000", 102},
    {"VendaComRespostaPerdidaMFE", "TANCA_MFE", {}, {{"EnviarDadosVenda", 1, SATSIM_VAZIO, 0, 1}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarStatusOperacional(103)=10000",
      "ConsultarUltimaSessaoFiscal(104)=06000"},
     {"*** Resposta vazia!", "ConsultarStatusOperacional(103):nS=103;EEEEE=10000;indisp=0;tent=1/120.",
      "Vazio:consulta_ultima_sessao_fiscal(102) recuperou."},
     {}, 1, "06000", 102},
    {"EsperaPadraoDoVazio", "TANCA", {{"MS_VAZIO", "0"}}, {{"EnviarDadosVenda", 1, SATSIM_VAZIO, 0, 1}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarNumeroSessao(103,102)=06000"},
     {"*** Resposta vazia!", "vazio:dormindo 507ms...", "Vazio:consulta_sessao(102) recuperou."}, {}, 1, "06000",
     102},
    {"VendaNaoFeitaRespostaVazia", "TANCA", {}, {{"EnviarDadosVenda", 1, SATSIM_VAZIO}}, VENDA, 25239,
     {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarNumeroSessao(103,102)=11003"},
     mais({"Vazio:consulta_sessao(102)=25239."}, mais(kRecarga, {"EnviarDadosVenda()=25239."})), {}, 0, nullptr, 0},
    {"SemRecargaPelasOpcoes", "TANCA", {{"OPCOES", "8"}}, {{"EnviarDadosVenda", 1, SATSIM_VAZIO}}, VENDA, 25239,
     {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarNumeroSessao(103,102)=11003"},
     {"Vazio:consulta_sessao(102)=25239."}, {"Preparando recarga da biblioteca"}, 0, nullptr, 0},
    {"ConsultaSimplesVazia", "TANCA", {}, {{"ConsultarSAT", 1, SATSIM_VAZIO}}, "5", 25239,
     {"ConsultarSAT(101)=\"\"", "ConsultarNumeroSessao(102,0)=11003"},
     mais({"Vazio:consulta_sessao(0)=25239."}, kRecarga), {}, 0, nullptr, 0},
    {"OutraSessaoRecuperada", "TANCA", {}, {{"EnviarDadosVenda", 1, SATSIM_SESSAO, 0, 1}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=06000", "ConsultarNumeroSessao(103,102)=06000"},
     {"*** SessDiverg(veio 103,esperava 102).", "SessDiverg:dormindo 1ms...",
      "SessDiverg:consulta_sessao(102) recuperou."},
     {}, 1, "06000", 102},
    {"OutraSessaoNaoRecuperada", "TANCA", {},
     {{"EnviarDadosVenda", 1, SATSIM_SESSAO, 0, 1}, {"ConsultarNumeroSessao", 1, SATSIM_SESSAO, 0, 1, 999}}, VENDA,
     25243, {C101, "EnviarDadosVenda(102)=06000", "ConsultarNumeroSessao(103,102)=06000"},
     mais({"*** SessDiverg(veio 103,esperava 102).", "SessDiverg:consulta_sessao nao recuperou(veio 999,esperava 102)."},
          mais(kRecarga, {"EnviarDadosVenda()=25243."})),
     {}, 1, nullptr, 0},
    {"OutraSessaoRecuperadaMFE", "TANCA_MFE", {}, {{"EnviarDadosVenda", 1, SATSIM_SESSAO, 0, 1}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=06000", "ConsultarStatusOperacional(103)=10000",
      "ConsultarUltimaSessaoFiscal(104)=06000"},
     {"*** SessDiverg(veio 103,esperava 102).", "SessDiverg:consulta_ultima_sessao_fiscal(102) recuperou."}, {}, 1,
     "06000", 102},
    {"OcupadoEFeito", "TANCA", {}, {{"EnviarDadosVenda", 1, SATSIM_CODIGO, 6098, 1}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=06098", "ConsultarNumeroSessao(103,102)=06000"},
     {"EnviarDadosVenda(),EEEEE:veio 6098,esperava 6000.", "xx98:dormindo 1ms...",
      "EmProc(EEEEE=6098,sessao=102):usando consulta."},
     {}, 1, "06000", 102},
    {"OcupadoENaoFeito", "TANCA", {}, {{"EnviarDadosVenda", 1, SATSIM_CODIGO, 6098}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=06098", "ConsultarNumeroSessao(103,102)=11003"},
     {"EmProc(EEEEE=6098,sessao=102):r=25239."}, {}, 0, "06098", 0},
    {"OcupadoSemInformacao", "EPSON", {}, {{"EnviarDadosVenda", 1, SATSIM_CODIGO, 6098, 1}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=06098"}, {"EnviarDadosVenda(),EEEEE:veio 6098,esperava 6000."},
     {"xx98:dormindo 1ms..."}, 1, "06098", 0},
    {"OcupadoComInformacaoZero", "DARUMA", {}, {{"EnviarDadosVenda", 1, SATSIM_CODIGO, 6098, 1}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=06098"}, {}, {"xx98:dormindo 1ms..."}, 1, "06098", 0},
    {"CancelamentoOcupado", "TANCA", {}, {{"CancelarUltimaVenda", 1, SATSIM_CODIGO, 7098, 1}}, "CANCELA", 0,
     {C101, "EnviarDadosVenda(102)=06000", "ConsultarSAT(103)=08000", "CancelarUltimaVenda(104)=07098",
      "ConsultarNumeroSessao(105,104)=07000"},
     {"EmProc(EEEEE=7098,sessao=104):usando consulta."}, {}, 1, "07000", 104},
    {"ConferenciaDiferente", "TANCA", {{"OPCOES", "4"}},
     {{"ConsultarNumeroSessao", 1, SATSIM_TEXTO, 0, 0, 0, "102|06000|0000|outra||"}}, VENDA, 25215,
     {C101, "EnviarDadosVenda(102)=06000", "ConsultarNumeroSessao(103,102)=06000"}, {"EnviarDadosVenda()=25215."},
     {}, 1, nullptr, 0},
    {"ConferenciaIgual", "TANCA", {{"OPCOES", "4"}}, {}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=06000", "ConsultarNumeroSessao(103,102)=06000"}, {}, {}, 1, "06000", 102},
    {"ConferenciaDesligada", "TANCA", {{"OPCOES", "5"}},
     {{"ConsultarNumeroSessao", 1, SATSIM_TEXTO, 0, 0, 0, "102|06000|0000|outra||"}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=06000"}, {}, {}, 1, "06000", 102},
    {"ConferenciaMFE", "TANCA_MFE", {{"OPCOES", "4"}},
     {{"ConsultarUltimaSessaoFiscal", 1, SATSIM_TEXTO, 0, 0, 0, "102|06000|0000|outra||"}}, VENDA, 25248,
     {C101, "EnviarDadosVenda(102)=06000", "ConsultarStatusOperacional(103)=10000",
      "ConsultarNumeroSessao(104,103)=10000", "ConsultarUltimaSessaoFiscal(105)=06000"},
     {"EnviarDadosVenda()=25248."}, {}, 1, nullptr, 0},
    {"StatusOcupadoAlemDasTentativas", "TANCA_MFE", {{"MS_ULT_S_FISCAL", "100"}, {"TENTA_ULT_S_FISCAL", "1"}},
     {{"EnviarDadosVenda", 1, SATSIM_VAZIO, 0, 1}, {"ConsultarStatusOperacional", 3, SATSIM_CODIGO, 10098}}, VENDA,
     25247,
     {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarStatusOperacional(103)=10098",
      "ConsultarStatusOperacional(103)=10098", "ConsultarStatusOperacional(103)=10098"},
     mais({"ConsultarStatusOperacional(103):nS=103;EEEEE=10098;indisp=0;tent=1/3.",
           "ConsultarStatusOperacional(103)==>indisponivel.", "consulta_ultima_sessao_fiscal:dormindo 417ms...",
           "ConsultarStatusOperacional(103):nS=103;EEEEE=10098;indisp=1;tent=2/3.",
           "consulta_ultima_sessao_fiscal:dormindo 417ms...",
           "ConsultarStatusOperacional(103):nS=103;EEEEE=10098;indisp=1;tent=3/3.",
           "ConsultarStatusOperacional(103):muitas tentativas(4/3)r=25247.",
           "Vazio:consulta_ultima_sessao_fiscal(102)=25247."},
          kRecarga),
     {}, 1, nullptr, 0},
    {"StatusOcupadoDepoisLivre", "TANCA_MFE", {{"MS_ULT_S_FISCAL", "1"}},
     {{"EnviarDadosVenda", 1, SATSIM_VAZIO, 0, 1}, {"ConsultarStatusOperacional", 1, SATSIM_CODIGO, 10098}}, VENDA, 0,
     {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarStatusOperacional(103)=10098",
      "ConsultarStatusOperacional(103)=10000", "ConsultarUltimaSessaoFiscal(104)=06000"},
     {"ConsultarStatusOperacional(103)==>indisponivel.", "consulta_ultima_sessao_fiscal:dormindo 417ms...",
      "ConsultarUltimaSessaoFiscal(103)==>disponivel.", "Vazio:consulta_ultima_sessao_fiscal(102) recuperou."},
     {}, 1, "06000", 102},
    {"StatusRecusado", "TANCA_MFE", {},
     {{"EnviarDadosVenda", 1, SATSIM_VAZIO, 0, 1}, {"ConsultarStatusOperacional", 1, SATSIM_CODIGO, 10001}}, VENDA,
     25246, {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarStatusOperacional(103)=10001"},
     {"Vazio:consulta_ultima_sessao_fiscal(102)=25246."}, {}, 1, nullptr, 0},
    {"UltimaSessaoRecusada", "TANCA_MFE", {},
     {{"EnviarDadosVenda", 1, SATSIM_VAZIO, 0, 1}, {"ConsultarUltimaSessaoFiscal", 1, SATSIM_CODIGO, 19001}}, VENDA,
     25246,
     {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarStatusOperacional(103)=10000",
      "ConsultarUltimaSessaoFiscal(104)=19001"},
     {}, {}, 1, nullptr, 0},
    {"UltimaSessaoOcupada", "TANCA_MFE", {},
     {{"EnviarDadosVenda", 1, SATSIM_VAZIO, 0, 1}, {"ConsultarUltimaSessaoFiscal", 1, SATSIM_CODIGO, 19098}}, VENDA,
     25247,
     {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarStatusOperacional(103)=10000",
      "ConsultarUltimaSessaoFiscal(104)=19098"},
     {"ConsultarUltimaSessaoFiscal(103)=25247."}, {}, 1, nullptr, 0},
    {"UltimaSessaoDeOutraVenda", "TANCA_MFE", {}, {{"EnviarDadosVenda", 1, SATSIM_VAZIO}}, "DUAS VENDAS", 25243,
     {C101, "EnviarDadosVenda(102)=06000", "ConsultarSAT(103)=08000", "EnviarDadosVenda(104)=\"\"",
      "ConsultarStatusOperacional(105)=10000", "ConsultarUltimaSessaoFiscal(106)=06000"},
     {"Vazio:consulta_ultima_sessao_fiscal(104)=25243."}, {}, 1, nullptr, 0},
    {"SessaoOcupadaTresVezes", "TANCA", {},
     {{"EnviarDadosVenda", 1, SATSIM_VAZIO, 0, 1}, {"ConsultarNumeroSessao", 3, SATSIM_CODIGO, 11098}}, VENDA,
     25240,
     {C101, "EnviarDadosVenda(102)=\"\"", "ConsultarNumeroSessao(103,102)=11098",
      "ConsultarNumeroSessao(103,102)=11098", "ConsultarNumeroSessao(103,102)=11098"},
     {"consulta_sessao:dormindo 1ms...", "consulta_sessao:dormindo 1ms...", "Vazio:consulta_sessao(102)=25240."}, {},
     1, nullptr, 0},
    {"RespostaNula", "TANCA", {}, {{"EnviarDadosVenda", 1, SATSIM_NULO, 0, 1}}, VENDA, 25208,
     {C101, "EnviarDadosVenda(102)=NULL"}, {"EnviarDadosVenda() retornou NULL.", "EnviarDadosVenda()=25208."}, {}, 1,
     nullptr, 0},
};

class Recuperacao : public Controlador, public ::testing::WithParamInterface<Caso> {};

TEST_P(Recuperacao, TerminaNoCodigoDoCaso) {
  const Caso &c = GetParam();
  // The floor of the status waits is 417 ms: the clock runs faster, the lines still show the waits asked for.
  std::ofstream(std::string(std::getenv("PV_TEST_DIR")) + "/faketime.rc") << "+0 x20\n";
  inicia(c.modelo, c.configuracao);
  std::string comando = c.comando;
  // A clean sale first takes sessions 101 and 102, before any fault is set. CANCELA then cancels
  // it, and DUAS VENDAS makes a second sale.
  if (comando == "CANCELA" || comando == "DUAS VENDAS") {
    ASSERT_EQ(this->comando(std::string("3|||") + sattest::cfe()), 0);
    comando = comando == "CANCELA" ? "4|||" + std::string(sim().chave(0)) + "|" + sattest::cfe() : VENDA;
  }
  if (comando == VENDA) comando = std::string("3|||") + sattest::cfe();
  // Faults are set only now, so they hit the command under test and not the preparation.
  for (const Falha &f : c.falhas) sim().falha(f.funcao, f.vezes, f.tipo, f.codigo, f.executa, f.sessao, f.texto);
  STRDINAM *r = nullptr;
  // Called directly, so a null answer pointer can be seen as "(null)".
  EXPECT_EQ(MRVSAT_processa_comando(comando.c_str(), &r, nullptr), c.resultado);
  const std::string resposta = sattest::texto(r);
  EXPECT_EQ(chamadas(), c.chamadas);
  const auto esperadas = log_mrvsat(c.linhas);
  // em_ordem gives the expected lines it found in that order, so equality means all are there in
  // sequence. The whole log is printed on a mismatch.
  EXPECT_EQ(sattest::em_ordem(esperadas), esperadas) << sattest::texto_do_log();
  for (const auto &l : log_mrvsat(c.ausentes)) EXPECT_FALSE(sattest::tem_linha(l)) << l;
  EXPECT_EQ(sim().cfes(), c.cfes);
  if (c.eeeee == nullptr) {
    EXPECT_EQ(resposta, "(null)");
  } else {
    EXPECT_EQ(campo(resposta, 1), c.eeeee);
  }
  if (c.sessao > 0) {
    EXPECT_EQ(resposta, sim().resposta_da_sessao(c.sessao));
  }
  // The device's state outlives a reload of the adapter, which works again afterwards.
  EXPECT_EQ(this->comando("5"), 0);
  // The query after recovery adds no CF-e.
  EXPECT_EQ(sim().cfes(), c.cfes);
}

INSTANTIATE_TEST_SUITE_P(Casos, Recuperacao, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// A double-check that differs writes the pair of answers under DIF, unless the options say not to.
class Diferencas : public Controlador, public ::testing::WithParamInterface<const char *> {};

// A double-check that differs ends in 25215. With OPCOES 4 the pair of answers is written under
// DIF, and with 6 nothing is.
TEST_P(Diferencas, ArquivosDaConferencia) {
  inicia("TANCA", {{"OPCOES", GetParam()}});
  const char *outra = "102|06000|0000|outra||";
  sim().falha("ConsultarNumeroSessao", 1, SATSIM_TEXTO, 0, 0, 0, outra);
  EXPECT_EQ(comando(std::string("3|||") + sattest::cfe()), 25215);
  std::vector<std::string> nomes;
  // Entries starting with '.' are skipped.
  if (DIR *d = opendir("DIF")) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') nomes.push_back(e->d_name);
    closedir(d);
  }
  // Both names share the time prefix, so sorting puts A before B.
  std::sort(nomes.begin(), nomes.end());
  if (std::string(GetParam()) == "6") {
    EXPECT_TRUE(nomes.empty());
    return;
  }
  ASSERT_EQ(nomes.size(), 2u);
  // "<local date and time, 14 digits>_0001_<A or B>.<session>"
  for (size_t i = 0; i < 2; ++i) {
    const std::string &n = nomes[i];
    // 14 digits, "_0001_" (6), the letter (1) and ".102" (4) make 25 characters.
    ASSERT_EQ(n.size(), 25u) << n;
    EXPECT_TRUE(std::all_of(n.begin(), n.begin() + 14, [](char ch) { return std::isdigit(ch) != 0; })) << n;
    EXPECT_EQ(n.substr(14), std::string("_0001_") + (i == 0 ? "A" : "B") + ".102");
  }
  // A holds the device's answer to the sale, and B the differing answer of the query. Each ends
  // with a newline.
  EXPECT_EQ(pvtest::conteudo("DIF/" + nomes[0]), std::string(sim().resposta_da_sessao(102)) + "\n");
  EXPECT_EQ(pvtest::conteudo("DIF/" + nomes[1]), std::string(outra) + "\n");
  struct stat st;
  ASSERT_EQ(stat("DIF", &st), 0);
  // umask(022) installs 022 and returns the mask in force before it. With a prior mask of 022 the
  // expected group and other bits are 0055 & ~022 = 0055: read and search, no write.
  EXPECT_EQ(st.st_mode & 0077, 0055 & ~umask(022) & 0077);  // no one else may write fiscal answers
  EXPECT_THAT(sattest::texto_do_log(), HasSubstr("[MRVSAT]EnviarDadosVenda()dif!orig"));
  EXPECT_THAT(sattest::texto_do_log(), HasSubstr("[MRVSAT]EnviarDadosVenda()dif!novo"));
}

INSTANTIATE_TEST_SUITE_P(Opcoes, Diferencas, ::testing::Values("4", "6"));

// The MFE recovery called directly on an own context. Before any sale it fails with 25246 and no
// answer, and after one it returns that sale's answer. The plain adapter lacks it and gives 25210.
TEST_F(Controlador, RecuperaUltimaSessaoFiscal) {
  inicia("TANCA_MFE");
  MRVSAT_contexto *c = nullptr;
  ASSERT_EQ(MRVSAT_p_cria(&c), 0);
  ASSERT_EQ(MRVSAT_p_inicializa(c), 0);
  MRVSAT_p_guarda_signAC(c, sattest::kSignAC);
  STRDINAM *r = nullptr;
  // No fiscal session yet on the device.
  EXPECT_EQ(MRVSAT_p_recupera_ultima_sessao_fiscal(c, &r), 25246);
  EXPECT_EQ(r, nullptr);
  ASSERT_EQ(MRVSAT_p_processa_comando(c, (std::string("3|||") + sattest::cfe()).c_str(), &r, nullptr), 0);
  const std::string venda = sattest::texto(r);
  EXPECT_EQ(MRVSAT_p_recupera_ultima_sessao_fiscal(c, &r), 0);
  EXPECT_EQ(sattest::texto(r), venda);
  EXPECT_TRUE(sattest::tem_linha("[MRVSAT]recupera_ultima_sessao_fiscal() recuperou."));
  // A recovery that succeeds leaves the device marked available.
  EXPECT_EQ(MRVSAT_p_sat_indisponivel(c), 0);
  MRVSAT_p_ptr_destroi(&c);
  // An adapter without the recovery.
  MRVSAT_finaliza();
  inicia("TANCA");
  ASSERT_EQ(MRVSAT_p_cria(&c), 0);
  ASSERT_EQ(MRVSAT_p_inicializa(c), 0);
  EXPECT_EQ(MRVSAT_p_recupera_ultima_sessao_fiscal(c, &r), 25210);
  MRVSAT_p_ptr_destroi(&c);
}

// The maker's library missing (only the deliverables on the loader's path), or lacking ExtrairLogs: the
// adapter's null answer is the controller's 25208.
TEST(BibliotecaDoFabricante, AusenteOuSemFuncao) {
  // The children need this directory to build the loader path of the second case.
  const char *standins = std::getenv("PV_STAND_IN_DIR");
  ASSERT_NE(standins, nullptr);
  const struct {
    const char *filho;
    std::string caminho;
  } casos[] = {
      {"BibliotecaDoFabricante.AusenteFilho", pvtest::caminho_sem_stand_ins("")},
      {"BibliotecaDoFabricante.SemFuncaoFilho",
       pvtest::caminho_sem_stand_ins(std::string(standins) + "/satsim_sem_extrair_logs")},
  };
  // Each child test runs in a process of its own with the given loader path, and must exit with 0.
  for (const auto &c : casos) EXPECT_EQ(pvtest::roda_filho(c.filho, c.caminho), 0) << c.filho;
}

TEST(BibliotecaDoFabricante, AusenteFilho) {
  // Outside a child these tests would load the normal libraries, so they are skipped.
  if (!pvtest::no_filho()) GTEST_SKIP() << "runs in the child of AusenteOuSemFuncao";
  sattest::escreve_configuracao("TANCA_MFE");
  ASSERT_EQ(MRVSAT_inicializa(), 0);
  STRDINAM *r = nullptr;
  // With the maker's library missing, the adapter answers null, and the controller returns 25208
  // with no answer.
  EXPECT_EQ(MRVSAT_processa_comando("5", &r, nullptr), 25208);
  EXPECT_EQ(r, nullptr);
  EXPECT_TRUE(sattest::tem_linha("[TANCA_MFE]ConsultarSAT():VARIASLB=1"));
  EXPECT_TRUE(sattest::tem_linha("[MRVSAT]ConsultarSAT() retornou NULL."));
  EXPECT_TRUE(sattest::tem_linha("[MRVSAT]ConsultarSAT()=25208."));
  MRVSAT_finaliza();
}

TEST(BibliotecaDoFabricante, SemFuncaoFilho) {
  if (!pvtest::no_filho()) GTEST_SKIP() << "runs in the child of AusenteOuSemFuncao";
  sattest::escreve_configuracao("TANCA_MFE");
  ASSERT_EQ(MRVSAT_inicializa(), 0);
  // Only the missing function fails, with 25208; ConsultarSAT on the same adapter still works
  // after it.
  EXPECT_EQ(MRVSAT_processa_comando("12", nullptr, nullptr), 25208);
  EXPECT_TRUE(sattest::tem_linha("[TANCA_MFE]ExtrairLogs():VARIASLB=2"));
  EXPECT_EQ(MRVSAT_processa_comando("5", nullptr, nullptr), 0);
  MRVSAT_finaliza();
}

}  // namespace
