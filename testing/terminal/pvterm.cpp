// pvterm: plays the application of the terminal libraries inside a tmux window. It connects to the local socket
// named by its argument, carries out one call a line ("name arg ..."; texts percent-encoded) and answers
// "<sequence> <results>". After each answer it sets the terminal's title to "pv<sequence>", so that the test
// knows when the screen shows everything written before it.
#include "pvtest_console.h"
#include "pvterm_comandos.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pvterm {

// Runs pvterm's side of the protocol. main connects to the socket named by argv[1], buffers input
// until a newline, splits each line into Args words and passes them to executa. executa looks the
// name up in tabelas() and falls back to set/get. Every answered call bumps the sequence, writes
// the title to the terminal, then sends "<sequence> <result>" back, in that order. Args::i and
// Args::s read one word, returning 0 or "" when the word is missing.
int Args::i(size_t k) const { return k < w.size() ? static_cast<int>(std::strtol(w[k].c_str(), nullptr, 0)) : 0; }

// Decodes the percent-encoded word k, so a text sent through codifica arrives with its blanks
// restored.
std::string Args::s(size_t k) const { return k < w.size() ? pvtest::decodifica(w[k]) : std::string(); }

// Two uppercase hex digits per byte. Zero bytes give "-", so the answer still has a word in that
// place.
std::string hex(const void *dados, size_t n) {
    static const char digitos[] = "0123456789ABCDEF";
    std::string r;
    const auto *p = static_cast<const unsigned char *>(dados);
    for (size_t i = 0; i < n; ++i) {
        r += digitos[p[i] >> 4];
        r += digitos[p[i] & 15];
    }
    return r.empty() ? "-" : r;
}

std::string de_hex(const std::string &texto) {
    std::string r;
    // Reads pairs of digits; an odd final character is left out, so "41424" gives "AB".
    for (size_t i = 0; i + 1 < texto.size(); i += 2) {
        r += static_cast<char>(std::strtol(texto.substr(i, 2).c_str(), nullptr, 16));
    }
    return r;
}

}  // namespace pvterm

namespace {

std::string executa(const pvterm::Args &a) {
    if (a.w.empty()) return "?";
    const std::string &nome = a.w[0];
    // Tables are searched in the order tabelas() lists them, and the first matching name wins.
    // Names in a table are checked before set and get.
    for (const pvterm::Tabela *t : pvterm::tabelas()) {
        for (size_t i = 0; i < t->n; ++i) {
            if (nome == t->comandos[i].nome) return t->comandos[i].f(a);
        }
    }
    if (nome == "set" || nome == "get") return pvterm::variavel(a, nome == "set");
    std::fprintf(stderr, "pvterm: unknown call %s\n", nome.c_str());
    return "?";
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Copies at most sun_path minus one byte; sun_path was zeroed, so the path stays terminated.
    std::strncpy(a.sun_path, argv[1], sizeof a.sun_path - 1);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        std::perror("pvterm: connect");
        return 2;
    }
    std::string pendente;
    int sequencia = 0;
    for (;;) {
        const size_t fim = pendente.find('\n');
        if (fim == std::string::npos) {
            char buf[8192];
            const ssize_t n = read(fd, buf, sizeof buf);
            // The test closing its end, or a read error, ends the program with status 0.
            if (n <= 0) break;
            pendente.append(buf, static_cast<size_t>(n));
            continue;
        }
        const std::string linha = pendente.substr(0, fim);
        pendente.erase(0, fim + 1);
        pvterm::Args args;
        size_t ini = 0;
        while (ini < linha.size()) {
            size_t esp = linha.find(' ', ini);
            if (esp == std::string::npos) esp = linha.size();
            // Repeated spaces give no empty words, so "a  b" yields two words.
            if (esp > ini) args.w.push_back(linha.substr(ini, esp - ini));
            ini = esp + 1;
        }
        // "sair" ends the loop before the sequence advances, and gets no answer.
        if (!args.w.empty() && args.w[0] == "sair") break;
        const std::string resultado = executa(args);
        ++sequencia;
        // An OSC 2 title sequence ended by ESC backslash. It is written to the terminal before the
        // answer is sent, so it follows all of the call's screen output.
        const std::string titulo = "\033]2;pv" + std::to_string(sequencia) + "\033\\";
        if (write(STDOUT_FILENO, titulo.data(), titulo.size()) < 0) break;
        const std::string resposta = std::to_string(sequencia) + " " + resultado + "\n";
        if (write(fd, resposta.data(), resposta.size()) < 0) break;
    }
    close(fd);
    return 0;
}
