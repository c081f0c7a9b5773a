// The emulation behind the native printer model: linked into this process, or served by a child process over a
// socket pair (one request at a time: the code, the text; the answer code, the bytes).
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "pvecfif.h"
#include "pvfpbase.h"
#include "pvktrcb.h"
#include "pvsimnativa.h"
#include "pvtest_e1.h"
#include "pvtest_kt7v.h"

namespace simnativa {

namespace {

// Replaces the file's contents with texto; returns false when the file cannot be opened or closing
// it fails.
bool grava_texto(const std::string &arquivo, const std::string &texto) {
  std::FILE *f = std::fopen(arquivo.c_str(), "w");
  if (f == nullptr) return false;
  std::fputs(texto.c_str(), f);
  return std::fclose(f) == 0;
}

// Runs the emulation inside this process: commands go straight to KTRCB_executa_comando, and the
// paper state goes through the E1 simulator.
class Direta : public Emulacao {
 public:
  int executa(int codigo, const std::string &texto, std::string *resposta) override {
    char r[KTRCB_TAM_RESPOSTA];
    int n = 0;
    const int c = KTRCB_executa_comando(codigo, texto.c_str(), r, &n);
    // Clamps n into 0..KTRCB_TAM_RESPOSTA, so a negative count gives an empty answer and an
    // oversized one never reads past r.
    resposta->assign(r, static_cast<size_t>(n < 0 ? 0 : (n > KTRCB_TAM_RESPOSTA ? KTRCB_TAM_RESPOSTA : n)));
    return c;
  }

  std::string papel() override {
    const pvtest::SimuladorE1 &e1 = pvtest::SimuladorE1::carrega();
    // When the E1 simulator is not loaded, papel answers an empty string and sem_papel does
    // nothing.
    return e1.carregado() ? e1.papel() : "";
  }

  void sem_papel(bool sim) override {
    const pvtest::SimuladorE1 &e1 = pvtest::SimuladorE1::carrega();
    if (e1.carregado()) e1.sensor_papel(sim ? E1SIM_PAPEL_FIM : E1SIM_PAPEL_OK);
  }

  // Builds a fresh printer: the state folder, the two configuration files in the working
  // directory, the device with that fabrication number, then the tables in order; it stops at the
  // first nonzero code and returns it, so 0 means every step succeeded.
  int novo() override {
    mkdir(kPastaEstado, 0777);
    grava_texto("REDIREC.CFG", std::string("LINUX.PATH_SIMULADOR=") + kPastaEstado + "\n");
    grava_texto("KTRCB.CFG",
                "CABECALHO1=MORVATH SUPERMERCADOS LTDA\nESTABELECIMENTO1=RUA DAS FLORES 100\n"
                "NUMERO_FABRICACAO=12345678\n");
    int r = pvtest::dispositivo_novo(kPastaEstado, "12345678");
    static const char *const kTabelas[] = {"001800",        "011200",    "100500",        "P01DINHEIRO",
                                           "P02CARTAO",     "+01SUPRIMENTO", "-02SANGRIA"};
    for (const char *t : kTabelas) {
      if (r != 0) break;
      std::string resposta;
      // Texts starting with '0' or '1' go as command 'Z', the rest ('P', '+', '-') as 'W'; for
      // example, "P01DINHEIRO" is sent with 'W'.
      r = executa(t[0] == '0' || t[0] == '1' ? 'Z' : 'W', t, &resposta);
    }
    return r;
  }
};

// ---- The child process -----------------------------------------------------------------------------------------

enum Pedido : int32_t { EXECUTA = 1, PAPEL = 2, SEM_PAPEL = 3, NOVO = 4 };

// Loops until all n bytes are written, retrying after EINTR; any other error or a zero-byte write
// gives false.
bool escreve_tudo(int fd, const void *dados, size_t n) {
  const char *p = static_cast<const char *>(dados);
  while (n > 0) {
    const ssize_t k = write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// A read of 0 means the other end closed, so a short stream gives false rather than a partial
// result.
bool le_tudo(int fd, void *dados, size_t n) {
  char *p = static_cast<char *>(dados);
  while (n > 0) {
    const ssize_t k = read(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// A message: two numbers and a text.
bool envia(int fd, int32_t a, int32_t b, const std::string &texto) {
  // On the wire: a, b, then the text length as a uint32 and the text bytes, all in host byte
  // order, since both ends are this same program.
  const uint32_t n = static_cast<uint32_t>(texto.size());
  return escreve_tudo(fd, &a, sizeof a) && escreve_tudo(fd, &b, sizeof b) && escreve_tudo(fd, &n, sizeof n) &&
         escreve_tudo(fd, texto.data(), texto.size());
}

bool recebe(int fd, int32_t *a, int32_t *b, std::string *texto) {
  uint32_t n = 0;
  if (!le_tudo(fd, a, sizeof *a) || !le_tudo(fd, b, sizeof *b) || !le_tudo(fd, &n, sizeof n)) return false;
  texto->resize(n);
  // A zero length skips the read, so &(*texto)[0] is never taken on an empty string.
  return n == 0 || le_tudo(fd, &(*texto)[0], n);
}

// Answers each request with (code, 0, text) until the parent closes the socket or a write fails;
// an unknown request gets -1, and _exit avoids running the parent's inherited exit handlers.
[[noreturn]] void serve(int fd) {
  // The test's callbacks are not this process's business.
  ECFCOMUM_pfunc_escalador = nullptr;
  ECFIF_pfunc_aviso = nullptr;
  ECFIF_pfunc_envelope = nullptr;
  Direta d;
  int32_t pedido = 0, codigo = 0;
  std::string texto;
  while (recebe(fd, &pedido, &codigo, &texto)) {
    std::string resposta;
    int32_t r = 0;
    switch (pedido) {
      case EXECUTA: r = d.executa(codigo, texto, &resposta); break;
      case PAPEL: resposta = d.papel(); break;
      case SEM_PAPEL: d.sem_papel(codigo != 0); break;
      case NOVO: r = d.novo(); break;
      default: r = -1; break;
    }
    if (!envia(fd, r, 0, resposta)) break;
  }
  _exit(0);
}

class Filho : public Emulacao {
 public:
  // If socketpair fails, fd_ stays -1 and every request returns -1; flushing before fork keeps
  // buffered output from being written by both processes.
  Filho() {
    int par[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      // The child is killed if the parent dies, and it never returns from serve.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(par[0]);
      serve(par[1]);
    }
    close(par[1]);
    fd_ = par[0];
  }
  ~Filho() override {
    // Closing the socket makes the child's recebe fail, so it exits and waitpid can reap it.
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  int executa(int codigo, const std::string &texto, std::string *resposta) override {
    return pede(EXECUTA, codigo, texto, resposta);
  }
  std::string papel() override {
    std::string p;
    pede(PAPEL, 0, "", &p);
    return p;
  }
  void sem_papel(bool sim) override {
    std::string nada;
    pede(SEM_PAPEL, sim ? 1 : 0, "", &nada);
  }
  int novo() override {
    std::string nada;
    return pede(NOVO, 0, "", &nada);
  }

 private:
  // One blocking request and answer at a time; any send or receive failure returns -1, and the
  // answer's second number is ignored.
  int pede(int32_t pedido, int32_t codigo, const std::string &texto, std::string *resposta) {
    int32_t r = -1, nada = 0;
    if (fd_ < 0 || !envia(fd_, pedido, codigo, texto) || !recebe(fd_, &r, &nada, resposta)) return -1;
    return r;
  }

  int fd_ = -1;
  pid_t pid_ = -1;
};

}  // namespace

std::unique_ptr<Emulacao> emulacao_direta() { return std::unique_ptr<Emulacao>(new Direta()); }
std::unique_ptr<Emulacao> emulacao_em_processo_filho() { return std::unique_ptr<Emulacao>(new Filho()); }

}  // namespace simnativa
