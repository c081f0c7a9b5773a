// The native commands handed to a redirector as message files: the file names and the message bytes, the day
// worked through a redirector with its own file code, and each fault of the redirector with what the driver does
// then (the presence file dropped, later commands answered 39).
#include <sys/stat.h>
#include <unistd.h>

#include "nativo_teste.h"
#include "pvtest_conteudo.h"
#include "tests/dia_nativo.h"

namespace nativotest {
namespace {

using F = simnativa::FalhaRedirecionador;

TEST(MensagensDoRedirecionador, NameTheFilesInTheSharedDirectory) {
  struct Caso {
    const char *diretorio;
    int numero;
    const char *nome;
  } casos[] = {{"/tmp/redir", 10, "/tmp/redir/QQQQ0010.XXX"},
               {"/tmp/redir/", 10, "/tmp/redir/QQQQ0010.XXX"},
               {"", 10, "QQQQ0010.XXX"},
               {"d", 12345, "d/QQQQ2345.XXX"}};
  for (const Caso &c : casos) {
    char nome[ECFARQ_TAM_NOME];
    EXPECT_STREQ(ECFARQ_monta_nome(c.diretorio, c.numero, nome), c.nome);
  }
  // The longest directory still leaves room for the separator and the name.
  const std::string longo(300, 'd');
  char nome[ECFARQ_TAM_NOME];
  EXPECT_EQ(std::string(ECFARQ_monta_nome(longo.c_str(), 1, nome)), std::string(255, 'd') + "/QQQQ0001.XXX");
}

TEST(MensagensDoRedirecionador, WritesARequestWholeUnderItsFinalName) {
  char cabecalho[8] = {0, 6, 1, 59, 0, 0, 0, 0};
  const std::string dados(20, 'a');
  ASSERT_EQ(ECFARQ_envia_msg(".", 11, 10, cabecalho, dados.c_str(), 20, 0, nullptr), 0);
  EXPECT_EQ(ECFARQ_existe(".", 11), 0);
  const std::string m = pvtest::conteudo("QQQQ0010.XXX");
  ASSERT_EQ(m.size(), 29u);
  EXPECT_EQ(m.substr(0, 8), std::string("\xDA\x06\x01\x3B\x00\x14\x00\x12", 8));
  EXPECT_EQ(m.substr(8, 20), dados);
  EXPECT_EQ(static_cast<unsigned char>(m[28]), 0xAD);
  // The same message read back; the incoming file is consumed.
  unsigned char lido[8];
  char d[127];
  EXPECT_EQ(ECFARQ_recebeu_msg("QQQQ0022.XXX", "QQQQ0010.XXX", lido, d, sizeof d), 1);
  EXPECT_EQ(std::string(d, 20), dados);
  EXPECT_EQ(ECFARQ_arquivo_existe("QQQQ0010.XXX"), 0);
  EXPECT_EQ(ECFARQ_arquivo_existe("QQQQ0022.XXX"), 0);
  EXPECT_EQ(ECFARQ_recebeu_msg("QQQQ0022.XXX", "QQQQ0010.XXX", lido, d, sizeof d), 0) << "nothing there";
  // Too long for the capacity: consumed and refused.
  ASSERT_EQ(ECFARQ_envia_msg(".", 11, 10, cabecalho, dados.c_str(), 20, 0, nullptr), 0);
  EXPECT_EQ(ECFARQ_recebeu_msg("QQQQ0022.XXX", "QQQQ0010.XXX", lido, d, 19), 0);
  EXPECT_EQ(ECFARQ_arquivo_existe("QQQQ0010.XXX"), 0);
}

TEST(MensagensDoRedirecionador, CreatesThePresenceFileOnce) {
  EXPECT_EQ(ECFARQ_cria_sinalizador(".", 1), 0);
  EXPECT_EQ(pvtest::conteudo("QQQQ0001.XXX"), "\n");
  EXPECT_EQ(ECFARQ_cria_sinalizador(".", 1), 0);
  EXPECT_EQ(ECFARQ_cria_sinalizador("sem/pasta", 1), 0);
  EXPECT_EQ(ECFARQ_apaga(".", 1), 0);
  EXPECT_EQ(ECFARQ_existe(".", 1), 0);
  EXPECT_EQ(ECFARQ_aponta_retardo_inexist(), &ECFARQ_retardo_inexist);
}

// The driver with the redirector switched on, a redirector child process serving the directory "redir", and a
// waiting hook that moves the faked clock a second only when a case expects a time-out, and only once the child
// took the request (unless the case is that it never does): a child slow to run must not meet the deadline for
// taking it.
class Redirecionado : public pvtest::TesteDeDriver {
 protected:
  Redirecionado() {
    modo_log_ = 0x03;
    ganchos_ = pvtest::kAviso | pvtest::kEnvelope | pvtest::kEscalador;
  }
  void SetUp() override {
    TesteDeDriver::SetUp();
    ASSERT_EQ(ECFIF_tratou_argumento("REDIRECIONA_ECF=1"), 1);
    ASSERT_EQ(ECFIF_tratou_argumento("LINUX.PATH_REDIRECIONADOR=redir"), 1);
    EXPECT_EQ(ECFIF_tratou_argumento("ECFCOMUM_X=1"), 0);
  }
  void monta() override { mkdir("redir", 0777); }
  void espera() override {
    usleep(500);
    if (corre_ && (falha_ == F::nao_retira || ECFARQ_existe("redir", ECFARQ_PEDIDO) == 0)) relogio_->avanca(1);
  }
  void TearDown() override {
    if (pid_ > 0) simnativa::termina_redirecionador("redir", pid_);
    TesteDeDriver::TearDown();
  }
  void inicia(const std::vector<F> &falhas = {}, const simnativa::Configuracao &c = simnativa::Configuracao()) {
    pid_ = simnativa::inicia_redirecionador("redir", c, falhas);
    ASSERT_GT(pid_, 0);
  }

  bool corre_ = false;
  F::Tipo falha_ = F::nenhuma;
  pid_t pid_ = -1;
};

TEST_F(Redirecionado, WorksTheDayThroughTheRedirector) {
  inicia();
  ASSERT_NO_FATAL_FAILURE(dianativo::trabalha_o_dia());
  dianativo::confere_papel(pvtest::conteudo("papel_redirecionador.txt"));
  EXPECT_EQ(ECFIF_le_relogio(), 0);
  EXPECT_EQ(ECFIF_tam_retorno, 8);
  EXPECT_EQ(std::memcmp(ECFIF_retornado, "\x10\x12\x20\x26\x09", 5), 0);
  EXPECT_GE(app_->envelopes().size(), 2u);
}

TEST_F(Redirecionado, AnswersWithoutTheRedirectorPresent) {
  EXPECT_EQ(ECFIF_exec('A'), 39);
  EXPECT_EQ(ECFARQ_existe("redir", 10), 0) << "no request written";
}

// Each fault on the second request, after a first that went well; the result, and the command after it.
TEST_F(Redirecionado, DropsTheRedirectorAfterAFailedExchange) {
  struct Caso {
    F::Tipo falha;
    int resultado;
    int prazo;  // seconds waited: for the request to be taken, or for the answer
  } casos[] = {{F::nao_retira, 37, 15},       {F::sem_resposta, 37, 30},   {F::outro_numero, 37, 30},
               {F::cabecalho_errado, 37, 30}, {F::resposta_longa, 37, 30}, {F::sem_fim, 37, 30}};
  for (const Caso &c : casos) {
    inicia({{c.falha, 2}});
    falha_ = c.falha;
    corre_ = false;
    ASSERT_EQ(ECFIF_exec('A'), 0) << c.falha;
    corre_ = true;
    const int antes = relogio_->passados();
    EXPECT_EQ(ECFIF_exec('T'), c.resultado) << c.falha;
    EXPECT_GE(relogio_->passados() - antes, c.prazo) << c.falha;
    // The faked clock moves a second at each wait of the driver: it sees its deadline at once, never a second wait.
    EXPECT_LT(relogio_->passados() - antes, 2 * c.prazo) << c.falha;
    EXPECT_EQ(ECFARQ_existe("redir", ECFARQ_SINALIZADOR), 0) << c.falha;
    EXPECT_EQ(ECFIF_exec('A'), 39) << c.falha << ": gone until it announces itself";
    simnativa::termina_redirecionador("redir", pid_);
    pid_ = -1;
    for (int n : {10, 20}) ECFARQ_apaga("redir", n);
  }
}

TEST_F(Redirecionado, ARedirectorThatLeavesKeepsTheAnswerItGave) {
  inicia({{F::some, 1}});
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(ECFIF_abre_gaveta(), 39);
}

TEST_F(Nativo, UsesTheSerialLineWhileTheSecondSwitchIsOff) {
  ASSERT_EQ(ECFIF_tratou_argumento("REDIRECIONA_ECF=1"), 1);
  ASSERT_EQ(ECFIF_tratou_argumento("LINUX.PATH_REDIRECIONADOR=redir"), 1);
  ECFIF_redir_ativo2 = 0;
  EXPECT_EQ(ECFIF_abre_gaveta(), 0);
  EXPECT_EQ(enviados().size(), 1u);
  ECFIF_redir_ativo2 = 1;
  EXPECT_EQ(ECFIF_abre_gaveta(), 39) << "no presence file in redir";
  EXPECT_EQ(enviados().size(), 1u);
}

}  // namespace
}  // namespace nativotest
