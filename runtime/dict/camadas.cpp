// Layered reading of numbered configuration files: common, per group and per machine settings.
#include "pvdict.h"

#include "dict_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Matches the "%.20s" precision used when building the second suffix, so outro holds two cut parts
// and the terminator.
constexpr size_t kMaxParteSufixo = 20;

// Builds the name as prefix, two numbers of at least two digits each, and suffix: prefix "cfg", 3,
// 12 and ".ini" give "cfg0312.ini". The length is measured first so a name of any length fits. A
// negative second number skips the layer, and a missing file adds 0.
int le_camada(ZDIC *d, const char *prefixo, int primeiro, int segundo, const char *sufixo) {
    if (segundo < 0) return 0;
    const int tamanho = std::snprintf(nullptr, 0, "%s%02d%02d%s", prefixo, primeiro, segundo, sufixo);
    if (tamanho < 0) return 0;
    char *nome = static_cast<char *>(std::malloc(static_cast<size_t>(tamanho) + 1));
    if (nome == nullptr) return 0;
    std::snprintf(nome, static_cast<size_t>(tamanho) + 1, "%s%02d%02d%s", prefixo, primeiro, segundo, sufixo);
    const int linhas = ZDIC_le_de_arquivo(d, nome);
    std::free(nome);
    return linhas;
}

// Files are read in this order: 0000, then n00, then n with g, then n with m. When g or m is 0,
// the n00 file is read again.
int le_quatro_camadas(ZDIC *d, const char *prefixo, const char *sufixo, int n, int m, int g, int flags) {
    int linhas = 0;
    if ((flags & ZDIC_CFG_SEM_COMUM) == 0) linhas += le_camada(d, prefixo, 0, 0, sufixo);
    linhas += le_camada(d, prefixo, n, 0, sufixo);
    linhas += le_camada(d, prefixo, n, g, sufixo);
    linhas += le_camada(d, prefixo, n, m, sufixo);
    return linhas;
}

}  // namespace

int ZDIC_le_arquivos_3cfg(ZDIC *d, const char *prefixo, const char *sufixo, int n, int m, int g,
                          const char *infixo, int flags) {
    if (d == nullptr) return 0;
    if (prefixo == nullptr) prefixo = "";
    if (sufixo == nullptr) sufixo = "";
    int linhas = le_quatro_camadas(d, prefixo, sufixo, n, m, g, flags);
    // A second pass of the four layers uses infixo followed by sufixo as the suffix, each cut to
    // 20 characters: infixo "_loc" and sufixo ".cfg" make "cfg0312_loc.cfg".
    if (infixo != nullptr && infixo[0] != '\0') {
        char outro[2 * kMaxParteSufixo + 1];
        std::snprintf(outro, sizeof outro, "%.20s%.20s", infixo, sufixo);
        linhas += le_quatro_camadas(d, prefixo, outro, n, m, g, flags);
    }
    return linhas;
}

int ZDIC_le_arquivos_2cfg(ZDIC *d, const char *prefixo, const char *sufixo, int n, int m, int g,
                          const char *infixo) {
    return ZDIC_le_arquivos_3cfg(d, prefixo, sufixo, n, m, g, infixo, 0);
}

int ZDIC_le_arquivos_cfg(ZDIC *d, const char *prefixo, const char *sufixo, int n, int m, int g) {
    return ZDIC_le_arquivos_3cfg(d, prefixo, sufixo, n, m, g, nullptr, 0);
}

ZDIC *ZDIC_cria_lendo_3cfg(int opcoes, const char *prefixo, const char *sufixo, int n, int m, int g,
                           const char *infixo, int flags) {
    // The options are set before reading, so ones that act while reading, such as ZDIC_OPC_APAGA,
    // already apply. The count of lines read is dropped, and the dictionary is returned even when
    // no file was read.
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return nullptr;
    ZDIC_muda_opcoes(d, opcoes);
    ZDIC_le_arquivos_3cfg(d, prefixo, sufixo, n, m, g, infixo, flags);
    return d;
}

ZDIC *ZDIC_cria_lendo_2cfg(int opcoes, const char *prefixo, const char *sufixo, int n, int m, int g,
                           const char *infixo) {
    return ZDIC_cria_lendo_3cfg(opcoes, prefixo, sufixo, n, m, g, infixo, 0);
}

ZDIC *ZDIC_cria_lendo_cfg(int opcoes, const char *prefixo, const char *sufixo, int n, int m, int g) {
    return ZDIC_cria_lendo_3cfg(opcoes, prefixo, sufixo, n, m, g, nullptr, 0);
}
