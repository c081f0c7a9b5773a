// The printing bench in a test: its programs first on PATH, and a look at what outside programs say and leave.
#ifndef PVTEST_IMPRESSAO_H
#define PVTEST_IMPRESSAO_H

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "pvtest_pares.h"

namespace pvtest {

// Puts testing/impressao/bin first on PATH; returns the PATH it had.
inline std::string bancada_de_impressao() {
    const char *path = std::getenv("PATH");
    const std::string antes = path != nullptr ? path : "/usr/bin:/bin";
    setenv("PATH", (fonte("testing/impressao/bin") + ":" + antes).c_str(), 1);
    return antes;
}

// What a program writes on its standard output, once it has ended (only a hung one is given up, after a minute).
inline std::string saida_de(const std::vector<std::string> &argv) {
    Programa p;
    if (!p.inicia(argv)) return "<not started>";
    for (int i = 0; i < kSeguranca_ms / 10 && !p.terminou(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return p.terminou() ? p.saida() : "<still running>";
}

// Something (a file, a folder, a link) is at the path.
inline bool existe(const std::string &caminho) {
    struct stat st;
    return lstat(caminho.c_str(), &st) == 0;
}

}  // namespace pvtest

#endif
