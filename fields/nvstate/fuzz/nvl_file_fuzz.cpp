// Fuzz target: arbitrary bytes as a ".NVL" file read into a control record whose size, file number and
// checksum flag come from the input: a read either yields exactly the file's block or a zeroed, changed block.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pvnvstate.h"

namespace {

// The ".NVL" names are relative: the target works in a folder of its own, left empty by every run.
char g_pasta[] = "/tmp/nvl_fuzz.XXXXXX";

void remove_pasta() {
    if (chdir("/") == 0) rmdir(g_pasta);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (mkdtemp(g_pasta) == nullptr || chdir(g_pasta) != 0) std::abort();
    std::atexit(remove_pasta);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    NVCTRL reg{};
    reg.flags = static_cast<uint8_t>(data[0] & NVCTRL_CHECKSUM);
    reg.tamanho = static_cast<uint16_t>((data[1] | (data[2] << 8)) % 2048);
    reg.arquivo = data[3];
    data += 4;
    size -= 4;
    std::vector<uint8_t> bloco(reg.tamanho + 1u, 0xA5);
    reg.bloco = bloco.data();

    char nome[NVCTRL_TAM_NOME];
    NVCTRL_monta_nome(nome, &reg);
    FILE *f = std::fopen(nome, "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    const int resultado = NVCTRL_le(&reg);
    if (reg.tamanho == 0) {
        if (resultado != 0) std::abort();
    } else if (resultado == 0) {
        if ((reg.flags & NVCTRL_ALTERADO) != 0 || size < NVCTRL_TAM_CABECALHO + reg.tamanho) std::abort();
        if (std::memcmp(bloco.data(), data + NVCTRL_TAM_CABECALHO, reg.tamanho) != 0) std::abort();
    } else {
        if ((reg.flags & NVCTRL_ALTERADO) == 0) std::abort();
        for (uint16_t i = 0; i < reg.tamanho; ++i) {
            if (bloco[i] != 0) std::abort();
        }
    }
    if (bloco[reg.tamanho] != 0xA5) std::abort();
    char texto[NVCTRL_TAM_DESCRICAO];
    NVCTRL_descreve(texto, &reg);
    unlink(nome);
    return 0;
}
