// Fuzz target: any bytes as an archive (zlib reads a file that is not gzip as it is, so the records are reached
// directly), listed and then extracted into a scratch folder that nothing may leave.
#include "pvarchive.h"
#include "pvtest_pasta_fuzz.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Area {
    std::string raiz;     // holds only the archive and the destination folder
    std::string arquivo;
    std::string destino;
};

int remove_um(const char *caminho, const struct stat *, int, struct FTW *) { return std::remove(caminho); }

void remove_tudo(const std::string &caminho) { nftw(caminho.c_str(), remove_um, 16, FTW_DEPTH | FTW_PHYS); }

// In memory where the system allows.
const Area &area() {
    static const Area a = [] {
        Area nova;
        nova.raiz = pvtest::pasta_de_fuzz("pvarchive_fuzz");
        nova.arquivo = nova.raiz + "/entrada.gz";
        nova.destino = nova.raiz + "/saida";
        return nova;
    }();
    return a;
}

// Entries of the root besides the archive and the destination: a file that escaped.
bool algo_escapou(const Area &a) {
    DIR *dir = opendir(a.raiz.c_str());
    if (dir == nullptr) return true;
    bool escapou = false;
    while (dirent *entrada = readdir(dir)) {
        const std::string nome = entrada->d_name;
        if (nome != "." && nome != ".." && nome != "entrada.gz" && nome != "saida") escapou = true;
    }
    closedir(dir);
    return escapou;
}

void conta(const ZZIP_INFO *info, void *contexto) {
    // Every text handed out is terminated within its field.
    if (strnlen(info->rotulo, sizeof info->rotulo) == sizeof info->rotulo ||
        strnlen(info->nome, sizeof info->nome) == sizeof info->nome ||
        strnlen(info->diretorio, sizeof info->diretorio) == sizeof info->diretorio) {
        std::abort();
    }
    ++*static_cast<size_t *>(contexto);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    const Area &a = area();
    FILE *f = std::fopen(a.arquivo.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(dados, 1, tamanho, f);
    std::fclose(f);

    size_t arquivos = 0;
    ZZIP_unzip_arq(a.arquivo.c_str(), a.destino.c_str(), ZZIP_FLAG_CALLBACK | ZZIP_FLAG_NAO_GRAVA, conta, &arquivos);

    mkdir(a.destino.c_str(), 0777);
    ZZIP_unzip_arq(a.arquivo.c_str(), a.destino.c_str(), 0, nullptr, nullptr);
    if (algo_escapou(a)) std::abort();
    remove_tudo(a.destino);
    return 0;
}
