// Direct file copies and the memory helpers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "pvsysops.h"
#include "sysops_interno.h"

// Read by MRVSOPER_copia_arquivo on each call: 1 selects the rsync copy, and any other value the
// direct one.
int MRVSOPER_modo_copia_arq = 0;

namespace {

// The buffer starts at kBuffer and is halved while malloc fails: 16384, 8192 and so on down to
// 128, eight tries in all. If 128 bytes also fail, the copy ends with MRVSOPER_SEM_MEMORIA.
constexpr size_t kBuffer = 16384;
constexpr size_t kBufferMinimo = 128;

// Owns one descriptor and closes it on destruction. fecha reports close's result once; later
// calls, including the destructor's, do nothing and return true.
class Descritor {
public:
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor() { fecha(); }
    Descritor(const Descritor &) = delete;
    Descritor &operator=(const Descritor &) = delete;
    int fd() const { return fd_; }
    bool fecha() {
        const bool ok = fd_ < 0 || close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

// Retries on EINTR and returns the bytes actually written; a short count, from an error or a zero
// write, is how the caller detects failure.
ssize_t escreve_tudo(int fd, const char *dados, size_t n) {
    size_t feito = 0;
    while (feito < n) {
        const ssize_t w = write(fd, dados + feito, n - feito);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        feito += static_cast<size_t>(w);
    }
    return static_cast<ssize_t>(feito);
}

int copia(const char *origem, const char *destino, long *bytes) {
    Descritor in(open(origem, O_RDONLY | O_CLOEXEC));
    // Only a missing source gives MRVSOPER_SEM_ORIGEM; any other open failure is
    // MRVSOPER_ERRO_ORIGEM.
    if (in.fd() < 0) return errno == ENOENT ? MRVSOPER_SEM_ORIGEM : MRVSOPER_ERRO_ORIGEM;
    struct stat so;
    if (fstat(in.fd(), &so) != 0) return MRVSOPER_ERRO_ORIGEM;
    // Copying a file onto itself would truncate it first.
    struct stat sd;
    if (stat(destino, &sd) == 0 && sd.st_dev == so.st_dev && sd.st_ino == so.st_ino) return MRVSOPER_ERRO_DESTINO;
    // Created with the source's permission bits, as far as the process umask allows.
    Descritor out(open(destino, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, so.st_mode & 0777));
    if (out.fd() < 0) return MRVSOPER_ERRO_DESTINO;
    // A device or pipe given as the destination is written to, never removed.
    struct stat criado;
    const bool regular = fstat(out.fd(), &criado) == 0 && S_ISREG(criado.st_mode);
    int rc = MRVSOPER_OK;
    size_t tamanho = kBuffer;
    char *buffer = nullptr;
    while (tamanho >= kBufferMinimo && (buffer = static_cast<char *>(std::malloc(tamanho))) == nullptr) tamanho /= 2;
    if (buffer == nullptr) rc = MRVSOPER_SEM_MEMORIA;
    while (rc == MRVSOPER_OK) {
        const ssize_t lidos = read(in.fd(), buffer, tamanho);
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos == 0) break;
        if (lidos < 0) {
            rc = MRVSOPER_ERRO_ORIGEM;
        } else if (escreve_tudo(out.fd(), buffer, static_cast<size_t>(lidos)) != lidos) {
            rc = MRVSOPER_ERRO_DESTINO;
        } else {
            *bytes += lidos;
        }
    }
    std::free(buffer);
    // A failed close fails the copy, since write errors can surface only at close.
    if (!out.fecha() && rc == MRVSOPER_OK) rc = MRVSOPER_ERRO_DESTINO;
    // Only a destination this copy made or truncated goes; an untouched one stays.
    if (rc != MRVSOPER_OK && regular) unlink(destino);
    return rc;
}

}  // namespace

int MRVSOPER_copia_arq_modo(int modo, const char *origem, const char *destino, int *bytes) {
    long copiados = 0;
    int rc;
    if (modo == MRVSOPER_COPIA_RSYNC) {
        rc = pvsysops::copia_rsync(origem, destino, &copiados) ? 0 : 1;
    } else if (origem == nullptr || destino == nullptr) {
        // With null paths, a missing source is reported first, then a bad destination.
        rc = origem == nullptr ? MRVSOPER_SEM_ORIGEM : MRVSOPER_ERRO_DESTINO;
    } else {
        rc = copia(origem, destino, &copiados);
    }
    // A failed copy always reports 0 bytes, whatever was written before the failure.
    if (rc != 0) copiados = 0;
    if (bytes != nullptr) *bytes = static_cast<int>(copiados);
    return rc;
}

int MRVSOPER_copia_arquivo(const char *origem, const char *destino, int *bytes) {
    return MRVSOPER_copia_arq_modo(MRVSOPER_modo_copia_arq, origem, destino, bytes);
}

void MRVSOPER_seta_memoria(void *endereco, int valor, int quantos) {
    unsigned char *p = static_cast<unsigned char *>(endereco);
    // A null address, or a count of zero or less, writes nothing; valor is stored as its low byte.
    for (int i = 0; p != nullptr && i < quantos; ++i) p[i] = static_cast<unsigned char>(valor);
}

void MRVSOPER_zera_memoria(void *endereco, int quantos) { MRVSOPER_seta_memoria(endereco, 0, quantos); }

void MRVSOPER_copia_memoria(void *destino, const void *origem, int quantos) {
    unsigned char *d = static_cast<unsigned char *>(destino);
    const unsigned char *o = static_cast<const unsigned char *>(origem);
    for (int i = 0; d != nullptr && o != nullptr && i < quantos; ++i) d[i] = o[i];
}
