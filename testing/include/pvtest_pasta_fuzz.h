// A scratch folder for a fuzz target that hands its input to a library as a file: in memory (/dev/shm) where the
// system has it, so that writing a file for every input costs no disk, else under /tmp. Made at the first call,
// removed with all it holds when the process ends.
#ifndef PVTEST_PASTA_FUZZ_H
#define PVTEST_PASTA_FUZZ_H

#include <ftw.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pvtest {

inline std::string &pasta_de_fuzz_criada() {
    static std::string pasta;
    return pasta;
}

inline int remove_de_fuzz(const char *caminho, const struct stat *, int, struct FTW *) {
    return std::remove(caminho);
}

inline void apaga_pasta_de_fuzz() {
    nftw(pasta_de_fuzz_criada().c_str(), remove_de_fuzz, 16, FTW_DEPTH | FTW_PHYS);
}

// The folder's path (no trailing slash); nome marks it among the others.
inline const char *pasta_de_fuzz(const char *nome) {
    std::string &pasta = pasta_de_fuzz_criada();
    if (pasta.empty()) {
        for (const char *raiz : {"/dev/shm/", "/tmp/"}) {
            std::string modelo = std::string(raiz) + nome + ".XXXXXX";
            if (mkdtemp(&modelo[0]) != nullptr) {
                pasta = modelo;
                break;
            }
        }
        if (pasta.empty()) std::abort();
        std::atexit(apaga_pasta_de_fuzz);
    }
    return pasta.c_str();
}

}  // namespace pvtest

#endif  // PVTEST_PASTA_FUZZ_H
