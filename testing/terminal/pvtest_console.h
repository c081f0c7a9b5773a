// The terminal libraries driven from a test: pvterm, a program playing the application, runs in a tmux window
// and carries out the calls the test sends it over a local socket, one line each ("name arg ..." with texts
// percent-encoded), answering with their results.
#ifndef PVTEST_CONSOLE_H
#define PVTEST_CONSOLE_H

#include "pvtest_tmux.h"

#include <memory>
#include <string>
#include <vector>

namespace pvtest {

// Percent-encodes a text so that it travels as one word of a command line.
std::string codifica(const std::string &texto);
std::string decodifica(const std::string &palavra);

struct OpcoesConsole {
    std::vector<std::string> ambiente;  // extra NAME=value settings of the program
    bool relogio_falso = false;         // libfaketime reads faketime.rc of the working folder
    std::string programa = "pvterm";    // a program of the stand-ins' folder built on pvterm's calls
    std::vector<std::string> precargas; // libraries preloaded into it (the serial bench's, for one)
};

class Console {
public:
    explicit Console(const OpcoesConsole &opcoes = {});
    ~Console();
    Console(const Console &) = delete;
    Console &operator=(const Console &) = delete;

    // Sends one call and returns its answer (the words after the sequence number).
    std::string chama(const std::string &linha);
    // The same in two steps, for calls that wait for keys.
    void envia(const std::string &linha);
    std::string resposta();
    // The answer as a number (its first word).
    int chama_int(const std::string &linha);

    // The screen once everything the program wrote before its last answer is on it.
    Tela tela();
    Janela &janela() { return *janela_; }
    // Ends the program through its channel; its exit status.
    int encerra();

private:
    int escuta_ = -1;
    int canal_ = -1;
    int ultima_ = 0;
    std::string pendente_;
    std::unique_ptr<Janela> janela_;
};

}  // namespace pvtest

#endif  // PVTEST_CONSOLE_H
