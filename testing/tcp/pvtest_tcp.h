// Test fixtures of the TCP libraries: the scripted peer (par_tcp.py) and the socat echo server, each one
// process per test program, plus port and byte helpers. A test program starts them at load time, in the
// process its cases are forked from, with one line at namespace scope:
//     const bool par_pronto = pvtest::ParTcp::global().ativo();
#ifndef PVTEST_TCP_H
#define PVTEST_TCP_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pvtest_espera.h"

namespace pvtest {

// kSeguranca_s as the TEMPO of a peer command.
inline std::string seguranca() { return std::to_string(kSeguranca_s); }

// A child program whose standard input is a pipe of ours: it ends when that pipe closes, which also happens
// when this process dies.
class Processo {
public:
    Processo() = default;
    ~Processo() { para(); }
    Processo(const Processo &) = delete;
    Processo &operator=(const Processo &) = delete;
    // Starts argv (searched in PATH) with its standard error into log; *saida (may be null) receives the read
    // end of its standard output.
    bool inicia(const std::vector<std::string> &argv, const std::string &log, int *saida);
    void para();

private:
    pid_t pid_ = -1;
    pid_t dono_ = -1;  // the process that started it: the only one that stops it
    int vida_ = -1;
};

// The scripted peer: a control port on 127.0.0.1; each case talks to it over a connection of its own.
class ParTcp {
public:
    static ParTcp &global();
    bool ativo() const { return porta_ > 0; }
    int porta() const { return porta_; }

private:
    ParTcp() = default;
    Processo processo_;
    int porta_ = 0;
};

// A command to the peer, and its answer line; while the answer has not come, enquanto (may be empty) is
// called about every millisecond (to pump a library driven by polling). "" when the peer does not answer
// within twice kSeguranca_s (a command may itself wait kSeguranca_s).
std::string pede(const std::string &comando, const std::function<void()> &enquanto = nullptr);
// The same on another peer's control connection fd, within segundos; *recebido keeps what arrived after the
// answer line.
std::string pede_em(int fd, std::string *recebido, const std::string &comando, const std::function<void()> &enquanto,
                    int segundos);

// The value of "chave=" in an answer line ("" when absent).
std::string campo(const std::string &resposta, const std::string &chave);

// Connects the peer as id to ip:porta, where the server is to refuse the client by accepting it and resetting it at
// once. The reset races the peer's connect: it fails the connect when it arrives before the peer looks, else it ends
// the connection just after. "" for either moment; otherwise what the peer saw instead (a connection kept open is
// waited on for kSeguranca_s).
std::string recusa(const std::string &id, const std::string &ip, int porta);

// socat echoing every connection on a port of 127.0.0.1.
class EcoSocat {
public:
    static EcoSocat &global();
    int porta() const { return porta_; }

private:
    EcoSocat() = default;
    Processo processo_;
    int porta_ = 0;
};

// A port of ip where nothing is bound now (the system's choice, released at once).
int porta_livre(const char *ip = "127.0.0.1");
// Whether ip:porta can be bound now.
bool pode_usar(const char *ip, int porta);

std::string para_hex(const void *dados, size_t n);
std::string para_hex(const std::string &dados);
// "-" gives no bytes.
std::string de_hex(const std::string &hex);

// Waits about a millisecond.
void um_ms();

}  // namespace pvtest

#endif  // PVTEST_TCP_H
