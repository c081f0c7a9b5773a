// Test fixture of the parking providers: the loopback parking servers (par_estacionamento.py), one port per
// server, shared by the cases of one test program; their journal of requests and their scripted answers.
#ifndef PVTEST_ESTACIONAMENTO_H
#define PVTEST_ESTACIONAMENTO_H

#include <string>
#include <vector>

namespace pvtest {

class ParEstacionamento {
public:
    // The servers of this test program (started by the first case that asks).
    static ParEstacionamento &global();
    bool ativo() const { return !portas_.empty(); }
    // The port of "nepos", "linkc", "sysparking", "torvela", "npospag", "wps" or "skidata" (0 when unknown).
    int porta(const std::string &servidor) const;
    // The answers of the next requests, a JSON object of lists by server (see par_estacionamento.py); it
    // replaces the script before. Empties the journal too: a case starts with its own.
    void roteiro(const std::string &json) const;
    // The requests a server received since the last script, as they came.
    std::vector<std::string> pedidos(const std::string &servidor) const;
    // How many answers a TCP server ("nepos", "linkc", "sysparking") has sent whole since the last script.
    size_t respostas(const std::string &servidor) const;

private:
    ParEstacionamento() = default;
    std::string pasta_;
    std::vector<std::pair<std::string, int>> portas_;
};

}  // namespace pvtest

#endif  // PVTEST_ESTACIONAMENTO_H
