// The loopback peers of the store-integration tests (the Python scripts of this folder: the Vigilon alert
// server, the PayGo server, the pharmacy-benefit server and the echo service): each started by the first case of
// a test program that asks for it and shared by the program's cases, and each case's control connection to it.
#ifndef PVTEST_PEERS_H
#define PVTEST_PEERS_H

#include "pvtest_tcp.h"  // campo, para_hex, de_hex for the answers

#include <functional>
#include <string>
#include <vector>

namespace pvtest {

class ParLoja {
public:
    // script: the file name in testing/peers; argumentos follow it on the command line.
    explicit ParLoja(std::string script, std::vector<std::string> argumentos = {})
        : script_(std::move(script)), argumentos_(std::move(argumentos)) {}

    // One command and its answer line; while the answer has not come, enquanto (may be empty) is called about
    // every millisecond (to pump a library that waits for the peer). "" when the peer is not there or does not
    // answer within segundos (by default twice what a command may itself wait, kSeguranca_s).
    std::string pede(const std::string &comando, const std::function<void()> &enquanto = nullptr,
                     int segundos = 2 * kSeguranca_s);

private:
    int controle();

    std::string script_;
    std::vector<std::string> argumentos_;
    int fd_ = -1;
    int dono_ = -1;  // the process that opened fd_ (each case is a process of its own)
    std::string recebido_;
};

// The items of a comma-separated list ("" gives none).
std::vector<std::string> itens(const std::string &lista);

}  // namespace pvtest

#endif  // PVTEST_PEERS_H
