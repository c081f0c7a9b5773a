// The rsync copy: "mount" read for network mounts, then rsync over ssh, both started from an argument vector
// (no shell), their output read through a pipe.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "sysops_interno.h"

extern char **environ;

namespace pvsysops {
namespace {

// Runs the program (searched in PATH) with its standard and error output into a pipe whose lines go to f,
// its input from /dev/null; true when it ended with status 0.
bool roda(const std::vector<std::string> &argumentos, const std::function<void(const std::string &)> &f) {
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], 1);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], 2);
    std::vector<char *> argv;
    for (const std::string &a : argumentos) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int erro = posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    close(tubo[1]);
    if (erro != 0) {
        close(tubo[0]);
        return false;
    }
    if (FILE *saida = fdopen(tubo[0], "r")) {
        char *linha = nullptr;
        size_t capacidade = 0;
        ssize_t n;
        while ((n = getline(&linha, &capacidade, saida)) > 0) {
            while (n > 0 && (linha[n - 1] == '\n' || linha[n - 1] == '\r')) --n;
            f(std::string(linha, static_cast<size_t>(n)));
        }
        std::free(linha);
        std::fclose(saida);
    } else {
        close(tubo[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A local path never reads as an option or as "host:path" to rsync.
std::string caminho_local(const char *caminho) {
    return caminho[0] == '/' ? std::string(caminho) : std::string("./") + caminho;
}

// The number after "size is " (its thousands separators skipped).
long numero_apos(const std::string &linha, size_t inicio) {
    long n = 0;
    for (size_t i = inicio; i < linha.size(); ++i) {
        const char c = linha[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            n = n * 10 + (c - '0');
        } else if (c != ',' && c != '.') {
            break;
        }
    }
    return n;
}

}  // namespace

bool copia_rsync(const char *origem, const char *destino, long *bytes) {
    if (origem == nullptr || destino == nullptr || *origem == '\0' || *destino == '\0') return false;
    if (std::strlen(origem) > kCaminhoMaximo || std::strlen(destino) > kCaminhoMaximo) return false;
    try {
        std::string alvo = destino;
        bool reescrito = false;
        roda({"mount"}, [&](const std::string &linha) {
            if (!reescrito) reescrito = reescreve_destino(linha, &alvo);
        });
        if (!reescrito) alvo = caminho_local(destino);
        long tamanho = 0;
        const bool ok = roda({"rsync", "-trv", "-essh", caminho_local(origem), alvo}, [&](const std::string &linha) {
            const size_t p = linha.find("size is ");
            if (p != std::string::npos) tamanho = numero_apos(linha, p + 8);
        });
        if (ok) *bytes = tamanho;
        return ok;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

}  // namespace pvsysops
