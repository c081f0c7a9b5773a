// Test fixtures for outside programs: starting one tied to the test (it ends when the test's end closes its
// standard input), reading its first line, ports, and peers that the cases of one test program share.
#ifndef PVTEST_PARES_H
#define PVTEST_PARES_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "pvtest_espera.h"

namespace pvtest {

// Starts a program (found on PATH) with standard input from a pipe whose write end *vida keeps (the child sees
// it closed when this process ends), standard output into a pipe (*saida, when given; else the log file) and
// standard error into the log file. Settings "NAME=value" in ambiente are added to its environment.
pid_t dispara(const std::vector<std::string> &argumentos, const std::string &log, int *vida, int *saida,
              const std::vector<std::string> &ambiente = {});
// Closes the child's standard input and waits for it; a child still there after a second gets SIGTERM.
void termina(pid_t *pid, int *vida);
// The first line the child writes on fd, within the deadline ("" when none).
std::string primeira_linha(int fd, int milissegundos);
// True when something accepts a TCP connection on the loopback port.
bool aceita_conexao(int porta);
// A loopback port that nothing listens on (bound and released).
int porta_livre();
// The folder of the tree's sources ($PV_SOURCE_DIR).
std::string fonte(const std::string &relativo);

// A program run to its end by a case: its output is gathered while the case does other work (its own polling
// loop, for one).
class Programa {
public:
    Programa() = default;
    ~Programa() { para(); }
    Programa(const Programa &) = delete;
    Programa &operator=(const Programa &) = delete;

    bool inicia(const std::vector<std::string> &argumentos, const std::vector<std::string> &ambiente = {});
    // Reads what is ready; true once the program has ended (its status in status()).
    bool terminou();
    int status() const { return status_; }
    const std::string &saida() const { return saida_; }
    void para();

private:
    pid_t pid_ = -1;
    int vida_ = -1;
    int fd_saida_ = -1;
    int status_ = -1;
    std::string saida_;
};

// A peer shared by the cases of one test program: the first case that asks starts it in a session of its own
// (so that the end of the case does not end it); it is stopped (SIGTERM) once the test program has ended. The
// peer's first output line (for example "PORTA 1234") is returned to every case; "" when it did not come up
// within espera_ms.
std::string par_compartilhado(const std::string &nome, const std::vector<std::string> &comando, int espera_ms,
                              const std::vector<std::string> &ambiente = {});
// The folder of the shared peer of that name (made before the peer starts, removed once it has stopped), for a
// command that keeps files there.
std::string pasta_do_par(const std::string &nome);

}  // namespace pvtest

#endif  // PVTEST_PARES_H
