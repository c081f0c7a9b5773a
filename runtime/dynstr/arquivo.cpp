// Reading a file into a dynamic string and writing a dynamic string to a file.
#include "pvdynstr.h"

#include "dynstr_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes pass through a stack buffer of this size, which is wiped after reading when the string
// holds a secret.
constexpr size_t kBloco = 256;

// Closes the stream on every return from STRDINAM_le_arquivo once it has been opened.
struct Arquivo {
    std::FILE *f;
    ~Arquivo() {
        if (f != nullptr) std::fclose(f);
    }
};

}  // namespace

int STRDINAM_le_arquivo(STRDINAM *s, const char *caminho) {
    if (s == nullptr) return STRDINAM_ERRO_NULO;
    if (caminho == nullptr) return STRDINAM_ERRO_TEXTO_NULO;
    Arquivo arq{std::fopen(caminho, "rbe")};
    if (arq.f == nullptr) return STRDINAM_ERRO_ABRIR;
    // On a failure the string goes back to what it held, so that no part of the file is left appended.
    const int fim_anterior = s->fim;
    int rc = STRDINAM_OK;
    char bloco[kBloco];
    for (;;) {
        const size_t lidos = std::fread(bloco, 1, sizeof bloco, arq.f);
        // A NUL byte ends the read: only the bytes before it are appended and the rest of the file
        // is skipped. With a NUL at offset 4 of a block, 4 bytes are appended.
        const void *zero = std::memchr(bloco, '\0', lidos);
        const size_t uteis = zero != nullptr ? static_cast<size_t>(static_cast<const char *>(zero) - bloco) : lidos;
        rc = pvdynstr::acrescenta(s, bloco, static_cast<int>(uteis));
        if (rc != STRDINAM_OK || zero != nullptr) break;
        // A short block means end of file or a read error; ferror tells them apart.
        if (lidos < sizeof bloco) {
            if (std::ferror(arq.f)) rc = STRDINAM_ERRO_LEITURA;
            break;
        }
    }
    if (pvdynstr::secreta(s)) explicit_bzero(bloco, sizeof bloco);
    if (rc != STRDINAM_OK && s->buffer != nullptr) {
        s->fim = fim_anterior;
        if (s->posicao > s->fim) s->posicao = s->fim;
        s->buffer[s->fim] = '\0';
    }
    return rc;
}

int STRDINAM_escreve_arquivo(const STRDINAM *s, const char *caminho) {
    if (s == nullptr) return STRDINAM_ERRO_NULO;
    if (caminho == nullptr) return STRDINAM_ERRO_TEXTO_NULO;
    // An existing file is truncated. The count written is STRDINAM_disponiveis, starting at
    // STRDINAM_str.
    const int fd = ::open(caminho, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0777);
    if (fd < 0) return STRDINAM_ERRO_ABRIR;
    const char *p = STRDINAM_str(s);
    size_t faltam = static_cast<size_t>(STRDINAM_disponiveis(s));
    int rc = STRDINAM_OK;
    while (faltam > 0) {
        const ssize_t n = ::write(fd, p, faltam);
        // An interrupted write is retried; a write of 0 bytes counts as a failure so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            rc = STRDINAM_ERRO_ESCRITA;
            break;
        }
        p += n;
        faltam -= static_cast<size_t>(n);
    }
    // A failing close is reported only when every write succeeded, so an earlier write error is
    // not hidden.
    if (::close(fd) != 0 && rc == STRDINAM_OK) rc = STRDINAM_ERRO_ESCRITA;
    return rc;
}
