// Fuzz target: arbitrary bytes as a table file (and, on demand, as "TABARQ.CFG"), read record by record through
// either access path; a failed read must leave a zeroed buffer, a written record must read back the same.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvtabfile.h"

namespace {

void escreve(const char *nome, const uint8_t *dados, size_t n) {
    FILE *f = std::fopen(nome, "wb");
    if (f == nullptr) std::abort();
    if (n > 0 && std::fwrite(dados, 1, n, f) != n) std::abort();
    std::fclose(f);
}

char g_pasta[] = "/tmp/tabfile_fuzz.XXXXXX";

// Options may put the record size into the file names: every file of the folder goes.
void sai_da_pasta() {
    if (DIR *d = opendir(".")) {
        while (dirent *e = readdir(d)) unlink(e->d_name);
        closedir(d);
    }
    if (chdir("/") == 0) rmdir(g_pasta);
}

void entra_em_pasta_propria() {
    if (mkdtemp(g_pasta) == nullptr || chdir(g_pasta) != 0) std::abort();
    std::atexit(sai_da_pasta);
}

bool zerado(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool pronto = false;
    if (!pronto) {
        entra_em_pasta_propria();
        pronto = true;
    }
    if (size < 2) return 0;
    const int tamanho = 1 + data[0] % 64;
    const uint8_t modo = data[1];
    data += 2;
    size -= 2;
    unlink("TABARQ.CFG");
    if ((modo & 0x80) != 0) escreve("TABARQ.CFG", data, size);
    escreve("TBA001.1VN", data, size);

    TABARQ_CONTEXTO ctx;
    std::memset(&ctx, 0, sizeof ctx);
    ctx.flags = static_cast<uint8_t>(modo & (TABARQ_FL_SEM_DIRETO | TABARQ_FL_FECHA_SEMPRE | TABARQ_FL_VERIFICA));
    std::memcpy(ctx.prefixo, "TBA", 4);
    std::memcpy(ctx.sufixo, ".1VN", 5);
    uint8_t buffer[64];
    const uint32_t registros = static_cast<uint32_t>(size / static_cast<size_t>(tamanho));
    for (uint32_t r = 0; r <= registros + 1; ++r) {
        std::memset(buffer, 0xA5, sizeof buffer);
        const int resultado = TABARQ_c_le(&ctx, 1, r, buffer, tamanho);
        if (resultado != 0 && !zerado(buffer, static_cast<size_t>(tamanho))) std::abort();
    }
    uint8_t novo[64];
    std::memset(novo, modo, sizeof novo);
    const uint32_t alvo = (modo & 0x0F) % (registros + 3);
    if (TABARQ_c_grava(&ctx, 1, alvo, novo, tamanho) == 0) {
        if (TABARQ_c_le(&ctx, 1, alvo, buffer, tamanho) != 0) std::abort();
        if (std::memcmp(buffer, novo, static_cast<size_t>(tamanho)) != 0) std::abort();
    }
    char texto[80];
    TABARQ_Nc_estatis(&ctx, texto, sizeof texto, 1);
    TABARQ_c_encerra(&ctx);
    return 0;
}
