// The exception file's load and copy over outside bytes: the first byte is the checkout's PDV number, the rest is
// "EXCECOES.TXT". The file and the table files live in a folder of their own.
#include "pvalert.h"
#include "pvtabfile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

char g_pasta[64];
char g_diretorio[64];

void apaga_pasta() { std::system((std::string("rm -rf '") + g_pasta + "'").c_str()); }

// A folder of its own for the file and the tables (made at the first call, removed at the end).
const char *pasta() {
    if (g_pasta[0] == '\0') {
        std::snprintf(g_pasta, sizeof g_pasta, "/tmp/pvalert_fuzz.XXXXXX");
        if (mkdtemp(g_pasta) == nullptr) std::snprintf(g_pasta, sizeof g_pasta, ".");
        std::snprintf(g_diretorio, sizeof g_diretorio, "%s/", g_pasta);
        TABARQ_diretorio = g_diretorio;
        TABARQ_flags = TABARQ_FL_SO_FFLUSH;  // nothing forced to the disk: the tables are thrown away
        std::atexit(apaga_pasta);
    }
    return g_pasta;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    if (n < 1 || n > 20000) return 0;
    const std::string arquivo = std::string(pasta()) + "/" ZPALERT_ARQUIVO;
    if (std::FILE *f = std::fopen(arquivo.c_str(), "wb")) {
        std::fwrite(dados + 1, 1, n - 1, f);
        std::fclose(f);
    }
    Lidadearq = 0;
    if (ZPALERT_LerConfiguracaoDasExcecoes(pasta(), dados[0] % 4) == 0) ZPALERT_CopiarArquivosDeControle();
    return 0;
}
