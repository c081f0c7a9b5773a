// Configuration files of key=value lines: reading lines into a dictionary and writing it back.
#include "pvdict.h"

#include "dict_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTentativasTemporario = 100;

int trata(ZDIC *d, std::string_view linha, char separador) {
    if (linha.empty() || linha.front() == '#' || separador == '\0') return 0;
    const size_t sep = linha.find(separador);
    if (sep == std::string_view::npos) return 0;
    const std::string_view chave = pvdict::apara(std::string_view(linha.data(), sep));
    const std::string_view valor = pvdict::apara(std::string_view(linha.data() + sep + 1, linha.size() - sep - 1));
    return pvdict::guarda(d, chave, valor) != 0 ? 1 : 0;
}

// A line the format can hold: read back, it gives the same key and value and nothing else.
bool cabe_numa_linha(const ZDIC_ITEM &item) {
    const char *chave = ZDIC_IT_getChave(&item);
    const char *valor = ZDIC_IT_getValor(&item);
    return chave[0] != '#' && std::strpbrk(chave, "=\r\n") == nullptr && std::strpbrk(valor, "\r\n") == nullptr;
}

// Writes the entries to fd and closes it; the count of lines written, or -1 on a failure.
int escreve(ZDIC *d, int fd) {
    std::FILE *f = fdopen(fd, "w");
    if (f == nullptr) {
        ::close(fd);
        return -1;
    }
    int linhas = 0;
    bool falhou = false;
    for (ZDIC_ITEM *it = ZDIC_inicio(d); it != ZDIC_fim(d); ZDIC_IT_anda(&it)) {
        if (!cabe_numa_linha(*it)) continue;
        if (std::fprintf(f, "%s=%s\n", ZDIC_IT_getChave(it), ZDIC_IT_getValor(it)) < 0) {
            falhou = true;
            break;
        }
        ++linhas;
    }
    if (std::fflush(f) != 0 || fsync(fileno(f)) != 0) falhou = true;
    if (std::fclose(f) != 0) falhou = true;
    return falhou ? -1 : linhas;
}

// Opens a new file beside caminho to be renamed over it, with the mode the file has (or would get).
int abre_temporario(const char *caminho, char *nome, size_t tamanho) {
    // A link is written through in place, so that it stays a link to the same file.
    struct stat atual {};
    const bool existe = ::lstat(caminho, &atual) == 0;
    if (existe && !S_ISREG(atual.st_mode)) return -1;
    for (int i = 0; i < kTentativasTemporario; ++i) {
        std::snprintf(nome, tamanho, "%s.%ld.%d.tmp", caminho, static_cast<long>(getpid()), i);
        const int fd = ::open(nome, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (existe) (void)::fchmod(fd, atual.st_mode & 07777);
        return fd;
    }
    return -1;
}

}  // namespace

int ZDIC_trata_linha(ZDIC *d, const char *linha, char separador) {
    if (d == nullptr || linha == nullptr) return 0;
    return trata(d, linha, separador);
}

int ZDIC_le_de_arquivo(ZDIC *d, const char *caminho) {
    if (d == nullptr || caminho == nullptr) return 0;
    std::FILE *f = std::fopen(caminho, "re");
    if (f == nullptr) return 0;
    // Lines of any length are read whole, so that no tail of a long line is taken for a line of its own.
    char *linha = nullptr;
    size_t espaco = 0;
    int tomadas = 0;
    ssize_t n;
    while ((n = getline(&linha, &espaco, f)) >= 0) {
        tomadas += trata(d, std::string_view(linha, std::strlen(linha)), '=');
        if ((d->opcoes & ZDIC_OPC_APAGA) != 0) explicit_bzero(linha, static_cast<size_t>(n));
    }
    std::free(linha);
    std::fclose(f);
    return tomadas;
}

int ZDIC_salva_em_arquivo(ZDIC *d, const char *caminho) {
    if (d == nullptr || caminho == nullptr) return 0;
    // The new text goes to a file of its own that then replaces the old one, so that a failure halfway
    // leaves the old file whole. Where no file can be made beside it, the file is rewritten in place.
    const size_t tamanho = std::strlen(caminho) + 32;
    char *temporario = static_cast<char *>(std::malloc(tamanho));
    const int fd_temp = temporario != nullptr ? abre_temporario(caminho, temporario, tamanho) : -1;
    int linhas;
    if (fd_temp >= 0) {
        linhas = escreve(d, fd_temp);
        if (linhas >= 0 && std::rename(temporario, caminho) != 0) linhas = -1;
        if (linhas < 0) ::unlink(temporario);
    } else {
        const int fd = ::open(caminho, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        linhas = fd >= 0 ? escreve(d, fd) : -1;
    }
    std::free(temporario);
    return linhas < 0 ? 0 : linhas;
}
