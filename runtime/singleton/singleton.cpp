// The single-instance guard: an exclusive lock on a file, held by the process until it ends or lets go.
#include "pvsingleton.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

const char DUPLEXEC_texto_id_versao[] = "DUPLEXEC 1.0.0";

namespace {

int g_descritor = -1;

}  // namespace

int DUPLEXEC_arq_pode_executar(const char *path) {
    if (g_descritor >= 0) return 1;
    if (path == nullptr || *path == '\0') return 0;
    // Close-on-exec: a program started from here must not keep the guard after this process is gone.
    const int fd = open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return 0;
    }
    g_descritor = fd;
    return 1;
}

void DUPLEXEC_arq_termina(void) {
    if (g_descritor < 0) return;
    flock(g_descritor, LOCK_UN);
    close(g_descritor);
    g_descritor = -1;
}

const char *DUPLEXEC_versao_da_biblioteca(void) {
    return DUPLEXEC_texto_id_versao;
}
