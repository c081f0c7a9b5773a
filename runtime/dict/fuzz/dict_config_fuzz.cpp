// Fuzz target: outside bytes read as a configuration file (through a memory file, so the real line reader
// runs), as single lines with another separator, and every "_cript" value unscrambled.
#include "pvdict.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void le_como_arquivo(ZDIC *d, const uint8_t *data, size_t size) {
    const int fd = memfd_create("cfg", MFD_CLOEXEC);
    if (fd < 0) return;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        char caminho[64];
        std::snprintf(caminho, sizeof caminho, "/proc/self/fd/%d", fd);
        const int linhas = ZDIC_le_de_arquivo(d, caminho);
        if (linhas < 0 || static_cast<size_t>(linhas) > size) std::abort();
    }
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return 0;
    ZDIC_muda_opcoes(d, size > 0 ? data[0] & 7 : 0);
    le_como_arquivo(d, data, size);

    const std::string texto(reinterpret_cast<const char *>(data), size);
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos) fim = texto.size();
        ZDIC_trata_linha(d, texto.substr(inicio, fim - inicio).c_str(), ':');
        inicio = fim + 1;
    }

    // Walk in order, unscramble every "_cript" value, and check that every key is found again.
    for (ZDIC_ITEM *it = ZDIC_inicio(d); it != ZDIC_fim(d); ZDIC_IT_anda(&it)) {
        const std::string chave = ZDIC_IT_getChave(it);
        if (ZDIC_recupera(d, chave.c_str()) == nullptr) std::abort();
    }
    const int total = ZDIC_tam(d);
    for (int i = 0; i < total; ++i) {
        ZDIC_ITEM *it = ZDIC_inicio(d);
        for (int j = 0; j < i; ++j) ZDIC_IT_anda(&it);
        const std::string chave = ZDIC_IT_getChave(it);
        const size_t sufixo = chave.size() >= 6 ? chave.size() - 6 : std::string::npos;
        if (sufixo != std::string::npos && chave.compare(sufixo, 6, "_cript") == 0) {
            const std::string nome = chave.substr(0, sufixo);
            const char *lido = ZDIC_cript_recupera(d, nome.c_str());
            // Whatever reads back must scramble and read back the same. The text read is the entry's until its
            // next change, and storing "x" changes it when nome is "x": keep a copy.
            const std::string claro = lido != nullptr ? lido : "";
            if (lido != nullptr && claro.size() <= 296 && ZDIC_cript_guarda(d, "x", claro.c_str()) != 0) {
                const char *volta = ZDIC_cript_recupera(d, "x");
                if (volta == nullptr || claro != volta) std::abort();
                ZDIC_cript_remove(d, "x");
            }
        }
        if (ZDIC_tam(d) != total) break;
    }
    ZDIC_destroi(d);
    return 0;
}
