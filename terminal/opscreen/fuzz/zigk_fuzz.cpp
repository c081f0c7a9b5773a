// Fuzz target: arbitrary bytes as "ZIGK.CFG", read at a start with 5 or 20 windows (the first byte chooses),
// then every window's text filled through the buffer operations; nothing is drawn or sent.
#include "pvopscreen.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char pasta[] = "/tmp/pvzigk.XXXXXX";
    if (mkdtemp(pasta) == nullptr || chdir(pasta) != 0) std::abort();
    ZIG_sem_graficos = 1;
    ZIGK_modo_console = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
    std::FILE *f = std::fopen("ZIGK.CFG", "wb");
    if (f == nullptr) return 0;
    if (n > 1) std::fwrite(dados + 1, 1, n - 1, f);
    std::fclose(f);
    const int quantidade = n > 0 && (dados[0] & 1) != 0 ? 20 : 5;
    if (ZIG_inicia_modo_grafico(quantidade) == 0) {
        for (int j = -1; j <= quantidade; ++j) {
            const int tamanho = ZIG_Linhas(j) * ZIG_Colunas(j);
            const std::string texto(static_cast<size_t>(tamanho > 0 ? tamanho : 1), 'x');
            ZIG_poe_bloco_disp(j, 0, texto.data(), tamanho);
            ZIG_acrescenta_linha(j, texto.c_str());
            ZIG_poedisp(j, tamanho - 1, 'y');
            ZIG_LimpaJanela(j);
            ZIG_escreve_titulo(j, nullptr);
        }
    }
    ZIG_FinalizaModoGrafico();
    std::remove("ZIGK.CFG");
    return 0;
}
