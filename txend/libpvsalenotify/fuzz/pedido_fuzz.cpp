// The adapter's request reader fed with any text: a request document run through ZNOTFTRN_executa, its common
// elements and the operation's elements read and answered (the vendor answering in process).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pvsalenotify.h"

namespace {

char g_pasta[] = "/tmp/pvsalenotify-fuzz-XXXXXX";

void remove_pasta() {
    std::remove("MVTFT000.CFG");
    rmdir(g_pasta);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The configuration of one system, in a folder of the target's own (removed at the end).
    if (mkdtemp(g_pasta) == nullptr || chdir(g_pasta) != 0) std::abort();
    std::atexit(remove_pasta);
    if (std::FILE *f = std::fopen("MVTFT000.CFG", "w")) {
        std::fputs("TIPO01=1\n", f);
        std::fclose(f);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    const std::string texto(reinterpret_cast<const char *>(dados), n);
    ZXML pedido = nullptr;
    if (ZXML_carrega_string(&pedido, texto.c_str()) == 0) {
        ZXML resposta = nullptr;
        ZNOTFTRN_executa(&resposta, &pedido);
        ZXML_descarta(&resposta);
    }
    ZXML_descarta(&pedido);
    return 0;
}
