// pvsimecf: the serial fiscal-printer simulator as a program of its own, for hosts outside a test's process.
//   pvsimecf PROTOCOLO [--porta /dev/ttyS0] [--estado ARQUIVO] [--controle SOQUETE] [--publica ARQUIVO]
// It maps the device path on the serial bench of its working folder (hosts with the bench's preload open it by
// that path), writes "PTY " and the pseudo-terminal's own path as its first line (and to --publica), serves the
// control lines of controle.cpp on a Unix socket (default "pvsimecf.sock"), loads the state file at start and
// saves it at the end. It ends on the line "fim" or when its standard input closes.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "simecf.h"

namespace {

int escuta(const std::string &caminho) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  if (fd < 0 || caminho.size() >= sizeof a.sun_path) return -1;
  std::strcpy(a.sun_path, caminho.c_str());
  unlink(caminho.c_str());
  if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool escreve(int fd, const std::string &t) {
  size_t feito = 0;
  while (feito < t.size()) {
    const ssize_t n = write(fd, t.data() + feito, t.size() - feito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    feito += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: pvsimecf PROTOCOLO [--porta P] [--estado A] [--controle S] [--publica A]\n");
    return 2;
  }
  std::map<std::string, std::string> op = {{"--porta", "/dev/ttyS0"}, {"--controle", "pvsimecf.sock"}};
  for (int i = 2; i + 1 < argc; i += 2) op[argv[i]] = argv[i + 1];
  try {
    simecf::Simulador sim(argv[1], op["--porta"]);
    const std::string &estado = op["--estado"];
    if (!estado.empty() && access(estado.c_str(), F_OK) == 0 && !sim.carrega(estado)) {
      std::fprintf(stderr, "pvsimecf: %s: not a state file\n", estado.c_str());
      return 1;
    }
    const int servidor = escuta(op["--controle"]);
    if (servidor < 0) {
      std::perror("pvsimecf: control socket");
      return 1;
    }
    const std::string anuncio = "PTY " + sim.escravo() + "\n";
    if (!op["--publica"].empty()) {
      std::ofstream(op["--publica"]) << anuncio;
    }
    std::fputs(anuncio.c_str(), stdout);
    std::fflush(stdout);

    std::map<int, std::string> clientes;  // descriptor and its unfinished line
    bool fim = false;
    while (!fim) {
      std::vector<pollfd> p = {{STDIN_FILENO, POLLIN, 0}, {servidor, POLLIN, 0}};
      for (const auto &c : clientes) p.push_back({c.first, POLLIN, 0});
      if (poll(p.data(), p.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (p[0].revents != 0) {
        char b[256];
        if (read(STDIN_FILENO, b, sizeof b) <= 0) fim = true;
      }
      if ((p[1].revents & POLLIN) != 0) {
        const int c = accept4(servidor, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) clientes[c];
      }
      for (size_t i = 2; i < p.size(); ++i) {
        if (p[i].revents == 0) continue;
        const int fd = p[i].fd;
        char b[1024];
        const ssize_t n = read(fd, b, sizeof b);
        if (n <= 0) {
          close(fd);
          clientes.erase(fd);
          continue;
        }
        std::string &pendente = clientes[fd];
        pendente.append(b, static_cast<size_t>(n));
        for (size_t nl; (nl = pendente.find('\n')) != std::string::npos;) {
          std::string linha = pendente.substr(0, nl);
          pendente.erase(0, nl + 1);
          if (!linha.empty() && linha.back() == '\r') linha.pop_back();
          if (linha == "fim") {
            fim = true;
            escreve(fd, "ok\n");
            break;
          }
          escreve(fd, sim.controle(linha) + "\n");
        }
      }
    }
    for (const auto &c : clientes) close(c.first);
    close(servidor);
    unlink(op["--controle"].c_str());
    if (!estado.empty()) sim.salva(estado);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "pvsimecf: %s\n", e.what());
    return 1;
  }
  return 0;
}
