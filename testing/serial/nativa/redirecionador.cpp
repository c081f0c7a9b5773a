// The redirector at the other end of the native driver's message files, with file code of its own: it announces
// itself with its presence file, takes each request by renaming it, runs it on the printer model and answers
// under a work name renamed into place; faults by the order of the request.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "pvecfif.h"
#include "pvfpbase.h"
#include "pvsimnativa.h"

namespace simnativa {

namespace {

// Serves a directory of message files for the native driver. It writes file 1 to announce itself,
// then polls for request file 10. It renames the request to 12 before reading, so it is taken only
// once. It checks the frame, runs it on the Impressora, and writes the answer to 21, renamed to 20
// so the reader sees only a complete file. Faults are chosen by the request's order.
// inicia_redirecionador runs this loop in a forked child, and termina_redirecionador creates "fim"
// and collects the count from the exit status.
constexpr unsigned char kInicio = 0xDA;
constexpr unsigned char kFim = 0xAD;

// "QQQQ", four digits and ".XXX": 10 gives "QQQQ0010.XXX".
std::string caminho(const std::string &diretorio, int numero) {
  char nome[16];
  std::snprintf(nome, sizeof nome, "QQQQ%04d.XXX", numero);
  return diretorio + "/" + nome;
}

bool existe(const std::string &c) { return access(c.c_str(), F_OK) == 0; }

std::string le(const std::string &c) {
  std::ifstream f(c, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool grava(const std::string &c, const std::string &bytes) {
  std::ofstream f(c, std::ios::binary | std::ios::trunc);
  f << bytes;
  // False when opening or writing failed.
  return static_cast<bool>(f);
}

// Orders count from 1; the first entry with that order wins.
FalhaRedirecionador::Tipo falha_do_pedido(const std::vector<FalhaRedirecionador> &falhas, int pedido) {
  for (const FalhaRedirecionador &f : falhas) {
    if (f.pedido == pedido) return f.tipo;
  }
  return FalhaRedirecionador::nenhuma;
}

}  // namespace

int redirecionador(const std::string &diretorio, Impressora &impressora,
                   const std::vector<FalhaRedirecionador> &falhas) {
  using F = FalhaRedirecionador;
  grava(caminho(diretorio, 1), "\n");
  int servidos = 0, pedidos = 0;
  std::string ignorado;  // a request left where it is, until another takes its place
  while (!existe(diretorio + "/fim")) {
    const std::string pedido_arquivo = caminho(diretorio, 10);
    // With nao_retira, the same bytes still waiting are passed over, so that request is counted
    // once.
    if (!existe(pedido_arquivo) || (!ignorado.empty() && le(pedido_arquivo) == ignorado)) {
      usleep(1000);
      continue;
    }
    // Counted before the frame is checked, so a malformed request also uses an order number.
    const F::Tipo falha = falha_do_pedido(falhas, ++pedidos);
    if (falha == F::nao_retira) {
      ignorado = le(pedido_arquivo);
      continue;
    }
    ignorado.clear();
    const std::string trabalho = caminho(diretorio, 12);
    // The rename fails if the request is already gone; the loop simply polls again.
    if (std::rename(pedido_arquivo.c_str(), trabalho.c_str()) != 0) continue;
    const std::string m = le(trabalho);
    std::remove(trabalho.c_str());
    // An eight-byte header comes first: start byte, message number at 1, byte 2, command at 3,
    // data length low byte first at 5 and 6, and check byte at 7 (byte 1 XOR byte 5). Then the
    // data and the end byte, so empty data gives 9 bytes and n = 3 gives 12.
    if (m.size() < 9 || static_cast<unsigned char>(m[0]) != kInicio) continue;
    const size_t n = static_cast<unsigned char>(m[5]) | static_cast<size_t>(static_cast<unsigned char>(m[6])) << 8;
    // Malformed requests are dropped without an answer.
    if ((m[1] ^ m[5]) != m[7] || m.size() != 9 + n || static_cast<unsigned char>(m.back()) != kFim) continue;
    std::string dados;
    const int codigo = impressora.executa(static_cast<unsigned char>(m[3]), m.substr(8, n), &dados);
    // Written in the current working folder, not in the served directory.
    grava("papel_redirecionador.txt", impressora.papel());
    // Counted before the faults, so sem_resposta still counts as served.
    ++servidos;
    if (falha == F::sem_resposta) continue;
    if (falha == F::some) std::remove(caminho(diretorio, 1).c_str());
    if (falha == F::resposta_longa) dados.assign(200, 'L');
    std::string r(8, '\0');
    r[0] = static_cast<char>(kInicio);
    // Echoes the message number (one less under outro_numero), byte 2 and the command; byte 4
    // holds the answer code's low byte.
    r[1] = static_cast<char>(falha == F::outro_numero ? m[1] - 1 : m[1]);
    r[2] = m[2];
    r[3] = m[3];
    r[4] = static_cast<char>(codigo);
    r[5] = static_cast<char>(dados.size() & 0xFF);
    r[6] = static_cast<char>(dados.size() >> 8);
    r[7] = static_cast<char>(r[1] ^ r[5] ^ (falha == F::cabecalho_errado ? 0x55 : 0));
    r += dados;
    if (falha != F::sem_fim) r += static_cast<char>(kFim);
    const std::string escrito = caminho(diretorio, 21);
    grava(escrito, r);
    // Written under 21 first, so the reader of 20 never sees a partial answer.
    std::rename(escrito.c_str(), caminho(diretorio, 20).c_str());
  }
  return servidos;
}

pid_t inicia_redirecionador(const std::string &diretorio, const Configuracao &config,
                            const std::vector<FalhaRedirecionador> &falhas) {
  // A leftover "fim" would end the child at once.
  std::remove((diretorio + "/fim").c_str());
  // Flushes pending output, so it is not written twice by parent and child.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The child is killed when the parent dies.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    ECFCOMUM_pfunc_escalador = nullptr;
    ECFIF_pfunc_aviso = nullptr;
    ECFIF_pfunc_envelope = nullptr;
    Impressora impressora(emulacao_direta());
    if (impressora.reinicia() != 0) _exit(255);
    // Assigned after reinicia, which resets the settings.
    impressora.config = config;
    // Only the count's low byte survives: 300 served gives 44.
    _exit(redirecionador(diretorio, impressora, falhas) & 0xFF);
  }
  // Ready once it announced itself.
  for (int i = 0; i < 30000 && pid > 0 && !existe(caminho(diretorio, 1)); ++i) {
    // A child that ends before announcing itself is reaped and gives -1. After 30000 polls of 1 ms
    // the pid is returned anyway, and a failed fork returns -1 because the loop is skipped.
    if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
    usleep(1000);
  }
  return pid;
}

int termina_redirecionador(const std::string &diretorio, pid_t pid) {
  // "fim" ends the loop. The result is -1 when waiting fails or the child did not exit normally.
  grava(diretorio + "/fim", "");
  int estado = 0;
  if (waitpid(pid, &estado, 0) != pid) return -1;
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

}  // namespace simnativa
