// Back end 5: the simulation, one file per lit colour in the directory "SIMULASINALIZ".
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "sinaliz_internal.h"

namespace sinaliz {

namespace {

// Directory that holds one file per lit colour, relative to the working directory.
constexpr const char *kPasta = "SIMULASINALIZ";
// Set by inicia when the directory is unusable. caminho then gives every colour the same file in
// the working directory, so lighting one colour makes every colour read as lit.
bool g_sem_pasta = false;

// Colours outside the three named ones get their number padded to two places, so colour 4 becomes
// "SIMULASINALIZ/ 4.COR", with a space.
void caminho(int cor, char *buffer, size_t tamanho) {
    if (g_sem_pasta) {
        std::snprintf(buffer, tamanho, "SIMULASINALIZ_FALHA.COR");
        return;
    }
    switch (cor) {
        case ZSINALIZ_VERMELHO: std::snprintf(buffer, tamanho, "%s/VERMELHO.COR", kPasta); break;
        case ZSINALIZ_AMARELO: std::snprintf(buffer, tamanho, "%s/AMARELO.COR", kPasta); break;
        case ZSINALIZ_VERDE: std::snprintf(buffer, tamanho, "%s/VERDE.COR", kPasta); break;
        default: std::snprintf(buffer, tamanho, "%s/%2d.COR", kPasta, cor); break;
    }
}

bool inicia(const unsigned char *) {
    struct stat st;
    g_sem_pasta = false;
    // True when the directory is made now or already exists as a directory. A plain file of that
    // name fails both checks.
    if (mkdir(kPasta, 0777) == 0 || (stat(kPasta, &st) == 0 && S_ISDIR(st.st_mode))) return true;
    g_sem_pasta = true;
    loga("SIMULASINALIZ:falha ao criar diretorio %s", kPasta);
    return false;
}

bool comando(int cor, bool acende) {
    char arquivo[64];
    caminho(cor, arquivo, sizeof arquivo);
    const bool existe = access(arquivo, F_OK) == 0;
    // Off succeeds when there is no file to remove. On succeeds with an existing file and leaves
    // it as it is.
    if (!acende) return !existe || std::remove(arquivo) == 0;
    if (existe) return true;
    std::FILE *f = std::fopen(arquivo, "w");
    if (f == nullptr) return false;
    std::fputs("\n", f);
    return std::fclose(f) == 0;
}

bool finaliza() { return true; }
void encerra() {}

}  // namespace

// Reads the disk rather than the recorded colours, so a file created outside this library counts
// too.
bool arquivo_da_cor_existe(int cor) {
    char arquivo[64];
    caminho(cor, arquivo, sizeof arquivo);
    return access(arquivo, F_OK) == 0;
}

const Backend kSimulacao = {inicia, comando, finaliza, encerra};

}  // namespace sinaliz
