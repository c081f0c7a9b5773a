// The memory watch: the last two readings of the process's statm, compared at each look.
#include "pvmemdebug.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kLeitura = 40;

// Two slots used in turn: the one just read becomes the one kept when it differs.
struct Leituras {
    char slot[2][kLeitura + 1];
    int atual;
};

Leituras leituras = {};
pthread_mutex_t trava = PTHREAD_MUTEX_INITIALIZER;

// Up to kLeitura bytes of the file into buf (zero-terminated); false when it cannot be read.
bool le_statm(char *buf) {
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t n = 0;
    while (n < kLeitura) {
        const ssize_t r = read(fd, buf + n, kLeitura - n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        n += static_cast<size_t>(r);
    }
    close(fd);
    buf[n] = '\0';
    return n > 0;
}

void copia_primeira_linha(char *out, int tamanho, const char *texto) {
    if (out == nullptr || tamanho <= 0) return;
    size_t n = std::strcspn(texto, "\r\n");
    if (n > static_cast<size_t>(tamanho) - 1) n = static_cast<size_t>(tamanho) - 1;
    std::memcpy(out, texto, n);
    out[n] = '\0';
}

}  // namespace

int ZDEPUMEM_statm_alterou(char *out, int n) {
    pthread_mutex_lock(&trava);
    char *nova = leituras.slot[1 - leituras.atual];
    int alterou = 0;
    if (le_statm(nova) && std::strcmp(nova, leituras.slot[leituras.atual]) != 0) {
        leituras.atual = 1 - leituras.atual;
        copia_primeira_linha(out, n, nova);
        alterou = 1;
    }
    pthread_mutex_unlock(&trava);
    return alterou;
}
