// Hands a log's files over to an archive session of the archive selector.
#include "pvlog.h"

#include "log_internal.h"
#include "pvarchivesel.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>

namespace pvlog {
namespace {

// Requires at least one character before the four-character extension, so a bare ".ZL1" is not
// taken.
bool eh_de_log(const char *nome) {
    const size_t n = strlen(nome);
    return n > 4 && (strcmp(nome + n - 4, ".ZL1") == 0 || strcmp(nome + n - 4, ".ZL0") == 0);
}

int compara_nomes(const void *a, const void *b) {
    return strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

// Names of the directory's log files in name order (so, for dated files, oldest first); -1 when the
// directory cannot be read or memory runs out.
int lista_logs(const char *dir, char ***nomes) {
    *nomes = nullptr;
    // An empty directory path means the working directory.
    DIR *h = opendir(dir[0] ? dir : ".");
    if (!h) return -1;
    int n = 0, capacidade = 0;
    bool falhou = false;
    while (struct dirent *e = readdir(h)) {
        if (!eh_de_log(e->d_name)) continue;
        if (n == capacidade) {
            // Capacity doubles from 16, so the array is reallocated only a logarithmic number of
            // times.
            capacidade = capacidade ? capacidade * 2 : 16;
            auto *maior = static_cast<char **>(realloc(*nomes, static_cast<size_t>(capacidade) * sizeof(char *)));
            if (!maior) {
                falhou = true;
                break;
            }
            *nomes = maior;
        }
        if (!((*nomes)[n] = strdup(e->d_name))) {
            falhou = true;
            break;
        }
        ++n;
    }
    closedir(h);
    // For dated names in YYYYMMDD form, sorting puts the oldest first, which is the order they are
    // inserted.
    if (n > 0) qsort(*nomes, static_cast<size_t>(n), sizeof(char *), compara_nomes);
    if (falhou) {
        for (int i = 0; i < n; ++i) free((*nomes)[i]);
        free(*nomes);
        *nomes = nullptr;
        return -1;
    }
    return n;
}

int zipa(LOGGEN_DEF *d, ZZIP_SESSAO **sessao) {
    // Files go into the archive directory named by d->nome, or into the archive root when it is
    // null.
    const char *dir_no_arquivo = d->nome ? d->nome : "";
    if (!eh_datado(d)) {
        // An undated descriptor with no path archives nothing and reports success.
        if (!d->path || !*d->path) return 0;
        const char *barra = strrchr(d->path, '/');
        return ZZIPx_sessao_insere_arq(sessao, d->path, barra ? barra + 1 : d->path, dir_no_arquivo);
    }
    char dir[LOGGEN_TAM_PATH];
    LOGGEN_monta_path(d, dir);
    char **nomes;
    const int n = lista_logs(dir, &nomes);
    int r = 0;
    // Leaves room for the directory, a slash, a name of up to 255 characters and the terminating
    // zero.
    char path[LOGGEN_TAM_PATH + 256 + 2];
    for (int i = 0; i < n; ++i) {
        // Once an insertion fails, no further files are inserted but every name is still freed,
        // and the first error is returned.
        if (r == 0) {
            snprintf(path, sizeof path, "%s%s%s", dir, dir[0] ? "/" : "", nomes[i]);
            r = ZZIPx_sessao_insere_arq(sessao, path, nomes[i], dir_no_arquivo);
        }
        free(nomes[i]);
    }
    free(nomes);
    return r;
}

}  // namespace
}  // namespace pvlog

using namespace pvlog;

extern "C" {

int LOGGEN_zipa(LOGGEN_DEF *d, ZZIP_SESSAO **sessao) {
    // The closing line, the close and the insertions all happen under the lock, so other locked
    // writers wait until the archiving ends.
    if (!d || !trava(d)) return 0;
    // The "zip." line and the "fechado" status line are written before archiving, so the archived
    // copy already includes them.
    escreve_linha(d, d->formato, "zip.", 4);
    LOGGENLOCAL_fech_com_texto(d, "fechado");
    const int r = zipa(d, sessao);
    destrava(d);
    return r;
}

}  // extern "C"
