// The exception file's load and copy over outside bytes: the first byte is the checkout's PDV number, the rest is
// "EXCECOES.TXT". The file and the table files live in a folder of their own.
#include "pvalert.h"
#include "pvtabfile.h"
#include "pvtest_pasta_fuzz.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A folder of its own for the file and the tables, in memory where the system allows (made at the first call,
// removed at the end).
const char *pasta() {
    static std::string diretorio;
    if (diretorio.empty()) {
        diretorio = std::string(pvtest::pasta_de_fuzz("pvalert_fuzz")) + "/";
        TABARQ_diretorio = &diretorio[0];
        TABARQ_flags = TABARQ_FL_SO_FFLUSH;  // nothing forced to the disk: the tables are thrown away
    }
    return pvtest::pasta_de_fuzz("pvalert_fuzz");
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
