// Fuzz target: arbitrary bytes as an argument file; every word handed on is non-empty, without blanks, and
// shorter than a line.
#include "pvopscreen.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int confere(const char *palavra) {
    const size_t n = std::strlen(palavra);
    if (n == 0 || n >= 2048) std::abort();
    for (size_t i = 0; i < n; ++i) {
        const char c = palavra[i];
        if (c == ' ' || (c >= 9 && c <= 13)) std::abort();
    }
    ZIG_compara_argumento(palavra, "TEMPO=");
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char pasta[] = "/tmp/pvargs.XXXXXX";
    if (mkdtemp(pasta) == nullptr || chdir(pasta) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    std::FILE *f = std::fopen("ARGS.CFG", "wb");
    if (f == nullptr) return 0;
    std::fwrite(dados, 1, n, f);
    std::fclose(f);
    if (ZIG_le_arq_de_argumentos("ARGS.CFG", confere) != 0) std::abort();
    return 0;
}
