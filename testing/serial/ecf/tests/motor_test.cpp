// The simulator's engine on the KQV codec: faults by command and by frame, the busy line, power, split answers,
// the state file, the idle handshake and the standalone program with its control socket.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "pvtest_pares.h"
#include "simecf_teste.h"

namespace simecftest {
namespace {

using simecf::Falha;
using simecf::TipoFalha;
using ::testing::HasSubstr;

const std::string kGaveta = quadro(100, "AbreGaveta");
const std::string kResposta = "{100;0;;0007}";

int gaveta(simecf::Simulador &s) {
  auto t = s.trava();
  return s.estado().ecf.gaveta;
}

// Faults that change the bytes of the answer, each on the next AbreGaveta.
TEST_F(Kqv, FaultsShapeTheAnswerOfTheCommandTheyWaitFor) {
  struct Caso {
    TipoFalha tipo;
    int codigo;
    std::string esperado;  // the bytes the host reads
    int gaveta;            // whether the printer acted
  } casos[] = {
      {TipoFalha::verificacao, 0, "{100;0;;0006}", 1},
      {TipoFalha::meio_quadro, 0, "{100;0", 1},
      {TipoFalha::ruido, 0, std::string("\x11\xFEZ", 3) + kResposta, 1},
      {TipoFalha::erro, 15018, "{100;15018;;0011}", 0},
      {TipoFalha::excesso, 5, "{100;0;Enchimento=XXXXX;0023}", 1},
      {TipoFalha::partido, 0, kResposta, 1},
      {TipoFalha::sem_resposta, 0, "", 1},
      {TipoFalha::silencio, 0, "", 0},
      {TipoFalha::nak, 0, "", 0},
      {TipoFalha::papel, 0, kResposta, 1},   // the drawer needs no paper
  };
  for (const Caso &c : casos) {
    sim().reinicia();
    Falha f;
    f.tipo = c.tipo;
    f.comando = "AbreGaveta";
    f.codigo = c.codigo;
    f.ms = 5;
    f.partes = 4;
    sim().falha(f);
    host().envia(quadro(100, "LeInteiro", "NomeInteiro=\"COO\""));
    EXPECT_EQ(codigo(host().resposta()), 0) << "another command is left alone";
    host().envia(kGaveta);
    EXPECT_TRUE(sim().ocioso());
    EXPECT_EQ(host().recebe(), c.esperado) << static_cast<int>(c.tipo);
    EXPECT_EQ(gaveta(sim()), c.gaveta) << static_cast<int>(c.tipo);
    EXPECT_EQ(host().troca(kGaveta), kResposta) << "only the next frame";
  }
}

// Paper and cover faults change the printer's state before the frame: commands that print are refused from then on.
TEST_F(Kqv, PaperAndCoverFaultsStayUntilMended) {
  struct Caso {
    TipoFalha tipo;
    int codigo;
  } casos[] = {{TipoFalha::papel, 15018}, {TipoFalha::tampa, 15019}};
  for (const Caso &c : casos) {
    sim().reinicia();
    Falha f;
    f.tipo = c.tipo;
    f.comando = "AvancaPapel";
    sim().falha(f);
    EXPECT_EQ(codigo(comando("AbreGaveta")), 0);
    EXPECT_EQ(codigo(comando("AvancaPapel", "Avanco=10")), c.codigo);
    EXPECT_EQ(codigo(comando("AvancaPapel", "Avanco=10")), c.codigo);
    EXPECT_EQ(sim().controle(c.tipo == TipoFalha::papel ? "papel 0" : "tampa 0"), "ok");
    EXPECT_EQ(codigo(comando("AvancaPapel", "Avanco=10")), 0);
  }
}

TEST_F(Kqv, AFaultHitsTheNthFrameAndAsManyAsAsked) {
  Falha f;
  f.tipo = TipoFalha::erro;
  f.codigo = 8000;
  f.quadro = 2;
  f.vezes = 2;
  sim().falha(f);
  std::vector<int> codigos;
  for (int i = 0; i < 5; ++i) codigos.push_back(codigo(comando("AbreGaveta")));
  EXPECT_EQ(codigos, (std::vector<int>{0, 8000, 8000, 0, 0}));
}

TEST_F(Kqv, ALateAnswerWaitsForTheFakedClock) {
  Falha f;
  f.tipo = TipoFalha::atraso;
  f.ms = 5000;
  sim().falha(f);
  host().envia(kGaveta);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().recebe(), "");
  relogio_->avanca(4);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().recebe(), "");
  relogio_->avanca(2);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().resposta(), kResposta);
}

// CTS drops while the printer prints after its answer, for the time set per command, and for a fault's time.
TEST_F(Kqv, HoldsCtsOffWhileItPrints) {
  {
    auto t = sim().trava();
    sim().estado().impressao_ms["AvancaPapel"] = 3000;
  }
  EXPECT_NE(host().linhas() & TIOCM_CTS, 0);
  EXPECT_NE(host().linhas() & TIOCM_DSR, 0);
  EXPECT_EQ(codigo(comando("AvancaPapel", "Avanco=200")), 0);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().linhas() & TIOCM_CTS, 0);
  EXPECT_NE(host().linhas() & TIOCM_DSR, 0) << "the KQV family's busy line is CTS";
  relogio_->avanca(4);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_NE(host().linhas() & TIOCM_CTS, 0);

  sim().ocupa(25000);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_EQ(host().linhas() & TIOCM_CTS, 0);
  relogio_->avanca(26);
  EXPECT_TRUE(sim().ocioso());
  EXPECT_NE(host().linhas() & TIOCM_CTS, 0);
}

// Power lost before acting leaves the state as it was; after acting, the state has changed but no answer came.
// Either way the lines drop and the host's bytes are lost until the power is back.
TEST_F(Kqv, PowerLossDropsTheLinesAndKeepsTheState) {
  for (TipoFalha tipo : {TipoFalha::queda_antes, TipoFalha::queda_depois}) {
    sim().reinicia();
    Falha f;
    f.tipo = tipo;
    f.ms = 10000;
    sim().falha(f);
    host().envia(kGaveta);
    EXPECT_TRUE(sim().ocioso());
    EXPECT_EQ(host().recebe(), "");
    EXPECT_EQ(host().linhas() & (TIOCM_CTS | TIOCM_DSR | TIOCM_CD), 0);
    EXPECT_EQ(gaveta(sim()), tipo == TipoFalha::queda_depois ? 1 : 0);
    host().envia(kGaveta);
    EXPECT_TRUE(sim().ocioso());
    EXPECT_EQ(host().recebe(), "") << "nothing is heard while off";
    relogio_->avanca(11);
    EXPECT_TRUE(sim().ocioso());
    EXPECT_TRUE(sim().ligado());
    EXPECT_NE(host().linhas() & TIOCM_CTS, 0);
    EXPECT_EQ(host().troca(kGaveta), kResposta);
  }
  sim().desliga();
  EXPECT_FALSE(sim().ligado());
  sim().religa();
  EXPECT_EQ(host().troca(kGaveta), kResposta);
}

TEST_F(Kqv, KeepsTheTraceAndTheJournal) {
  host().envia("xx");
  comando("LeInteiro", "NomeInteiro=\"CRZ\"");
  comando("Inexistente");
  EXPECT_EQ(sim().traco(), "> xx" + quadro(100, "LeInteiro", "NomeInteiro=\"CRZ\"") +
                              "\n< {100;0;ValorInteiro=10;0022}\n> {101;Inexistente;;0017}\n< {101;11006;;0011}\n");
  EXPECT_EQ(sim().diario(),
            (std::vector<std::string>{"LeInteiro(NomeInteiro=\"CRZ\")=0", "Inexistente()=11006"}));
  EXPECT_EQ(sim().quadros(), 2);
}

TEST_F(Kqv, SavesAndLoadsItsState) {
  ASSERT_EQ(codigo(comando("AbreCupomFiscal")), 0);
  {
    auto t = sim().trava();
    sim().estado().deslocamento = -400;
    sim().estado().registros["Arredondamento"] = "1";
  }
  ASSERT_TRUE(sim().salva("ecf.estado"));
  sim().reinicia();
  EXPECT_EQ(codigo(comando("LeInteiro", "NomeInteiro=\"COO\"")), 0);
  ASSERT_TRUE(sim().carrega("ecf.estado"));
  EXPECT_EQ(comando("LeInteiro", "NomeInteiro=\"COO\""), "{102;0;ValorInteiro=1234;0024}");
  EXPECT_EQ(comando("LeHora", "NomeHora=\"Hora\"").substr(18, 8), "09:23:20");
  auto t = sim().trava();
  EXPECT_EQ(sim().estado().ecf.documento, SIMECF_DOC_CUPOM);
  EXPECT_EQ(sim().estado().fita.size(), 1u);
  EXPECT_EQ(sim().estado().registros["Arredondamento"], "1");
  EXPECT_FALSE(sim().carrega("inexistente"));
  std::ofstream("lixo") << "SIMECF1\nnada";
  EXPECT_FALSE(sim().carrega("lixo"));
  EXPECT_EQ(sim().estado().ecf.coo, 1234) << "a bad file changes nothing";
}

TEST_F(Kqv, ControlLinesDriveTheSameSimulator) {
  EXPECT_EQ(sim().controle("modelo KQV-200"), "ok");
  EXPECT_EQ(sim().controle("papel 2"), "ok");
  EXPECT_EQ(sim().controle("falha erro comando=LeTexto codigo=7004"), "ok");
  EXPECT_EQ(sim().controle("falha desconhecida"), "erro tipo de falha desconhecido: desconhecida");
  EXPECT_EQ(sim().controle("voa"), "erro comando desconhecido: voa");
  EXPECT_EQ(codigo(comando("AvancaPapel")), 15018);
  EXPECT_EQ(codigo(comando("LeTexto", "NomeTexto=\"Modelo\"")), 7004);
  EXPECT_EQ(comando("LeTexto", "NomeTexto=\"Modelo\"").substr(19, 8), "KQV-200\"");
  EXPECT_EQ(sim().controle("estado"), "COO=1233 CRZ=10 CRO=1 documento=0 itens=0 papel=2 ligado=1 quadros=3");
  EXPECT_EQ(sim().controle("diario"),
            "AvancaPapel()=15018\nLeTexto(NomeTexto=\"Modelo\")=7004\nLeTexto(NomeTexto=\"Modelo\")=0\n.");
}

// The standalone program: the same printer in a process of its own, found by the same device path, driven through
// its control socket, its state saved at the end.
TEST(Programa, ServesAHostAndItsControlSocket) {
  const std::string programa = std::string(std::getenv("PV_STAND_IN_DIR")) + "/pvsimecf";
  std::vector<std::string> args;
  if (const char *emulador = std::getenv("PV_EMULATOR")) {
    std::istringstream partes(emulador);
    for (std::string p; partes >> p;) args.push_back(p);
  }
  for (const char *a : {"kqv", "--porta", "/dev/ttyS1", "--estado", "ecf.estado", "--publica", "pty.txt"}) {
    if (std::string(a) == "kqv") args.push_back(programa);
    args.push_back(a);
  }
  int vida = -1, saida = -1;
  pid_t pid = pvtest::dispara(args, "pvsimecf.log", &vida, &saida, {"LD_PRELOAD="});
  ASSERT_GT(pid, 0);
  const std::string anuncio = pvtest::primeira_linha(saida, 20000);
  ASSERT_THAT(anuncio, HasSubstr("PTY /dev/pts/"));

  // The control socket is there before the announcement; the hosts ask through it whether the printer rests.
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, "pvsimecf.sock");
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  auto pergunta = [s](const std::string &linha) {
    const std::string l = linha + "\n";
    EXPECT_EQ(write(s, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    std::string r;
    char c;
    while (read(s, &c, 1) == 1 && c != '\n') r += c;
    return r;
  };
  auto repousa = [&pergunta](int prazo_ms) { return pergunta("ocioso " + std::to_string(prazo_ms)) == "1"; };

  {
    // A host without the bench opens the pseudo-terminal by the path published; no modem line is needed.
    const std::string pty = anuncio.substr(4);
    Host direto(repousa, pty.c_str());
    ASSERT_TRUE(direto.aberto()) << pty;
    EXPECT_EQ(direto.troca(quadro(100, "LeInteiro", "NomeInteiro=\"CRZ\"")), "{100;0;ValorInteiro=10;0022}");
  }
  std::string publicado;
  std::getline(std::ifstream("pty.txt"), publicado);
  EXPECT_EQ(publicado, anuncio);

  Host host(repousa, "/dev/ttyS1");
  ASSERT_TRUE(host.aberto());
  EXPECT_EQ(host.troca(kGaveta), kResposta);

  EXPECT_EQ(pergunta("gaveta 0"), "ok");
  EXPECT_EQ(pergunta("falha erro codigo=11010"), "ok");
  EXPECT_EQ(codigo(host.troca(quadro(101, "AbreGaveta"))), 11010);
  EXPECT_THAT(pergunta("estado"), HasSubstr("quadros=3"));
  EXPECT_EQ(pergunta("fim"), "ok");
  close(s);
  int status = -1;
  waitpid(pid, &status, 0);  // a program that never ends meets the case's own limit
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(vida);
  close(saida);
  std::ifstream f("ecf.estado");
  EXPECT_TRUE(f.good()) << "the state is saved at the end";
}

}  // namespace
}  // namespace simecftest
