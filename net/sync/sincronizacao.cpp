// The MRVSINC object, publishing a tree, receiving one, the control file and deleting by pattern.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "pvsync.h"
#include "sinc_interno.h"

using pvsinc::loga;

// Both fields are heap copies owned by the object, set through guarda and freed by
// MRVSINC_destroi; a null path_base makes MRVSINC_servico refuse to run, and a null arq_controle
// falls back to kControle.
struct MRVSINC {
    char *path_base;
    char *arq_controle;
};

namespace {

// Control file name used when the object has none, and when MRVSINC_monta_arquivo_controle gets a
// null name.
constexpr const char *kControle = "MRVSINC.CTL";
constexpr const char *kPontoDeMontagem = "/mnt/disk/";

// Replaces *campo with a copy of texto and frees the old value; a null texto clears the field. If
// strdup fails it returns 1 and leaves the old value in place.
int guarda(char **campo, const char *texto) {
    char *copia = nullptr;
    if (texto != nullptr && (copia = strdup(texto)) == nullptr) return 1;
    std::free(*campo);
    *campo = copia;
    return 0;
}

std::string minusculo(const char *nome) {
    std::string s = nome;
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Case-insensitive: "B.ISO" becomes "b.iso" and counts, while "a.iso.zsync" and "d.Iso.ZSYNC"
// contain ".iso.zsync" and do not count.
bool e_imagem(const char *nome) {
    const std::string s = minusculo(nome);
    return s.find(".iso") != std::string::npos && s.find(".iso.zsync") == std::string::npos;
}

int servico(MRVSINC *o, const char *nome) {
    loga("MRVSINC_servico(%08x,%s)", static_cast<unsigned>(reinterpret_cast<uintptr_t>(o)),
         nome != nullptr ? nome : "");
    if (o == nullptr || o->path_base == nullptr) {
        loga("MRVSINC_servico():falha path_base inv\xe1lido");
        return MRVSINC_ERRO_SEM_BASE;
    }
    const std::string nome_inteiro = nome != nullptr ? nome : "";
    // Only the first path component is published: "pacote/sub" gives "pacote", while "/pacote" or
    // an empty name gives an empty component and MRVSINC_ERRO_NOME.
    const std::string componente = nome_inteiro.substr(0, nome_inteiro.find_first_of("\\/"));
    if (componente.empty()) {
        loga("MRVSINC_servico():falha na fun\xe7\xe3o strtok()");
        return MRVSINC_ERRO_NOME;
    }
    const std::string base = o->path_base;
    const std::string origem = base + "/" + componente;
    const std::string iso = base + "/" + componente + ".iso";
    const std::string zsync = iso + ".zsync";
    // The old image and metadata are removed first, so a failing build leaves no stale pair from
    // an earlier run beside the source folder.
    unlink(iso.c_str());
    unlink(zsync.c_str());
    // Each step runs only if the one before it returned MRVSINC_OK, and the first failing code is
    // the one returned.
    int rc = MRVSINC_gera_iso(origem.c_str(), iso.c_str());
    // Relative, so that receivers resolve the image next to its control file.
    if (rc == MRVSINC_OK) rc = MRVSINC_gera_meta_file(iso.c_str(), (nome_inteiro + ".iso").c_str(), zsync.c_str());
    if (rc == MRVSINC_OK) {
        rc = MRVSINC_monta_arquivo_controle(base.c_str(), o->arq_controle != nullptr ? o->arq_controle : kControle);
    }
    return rc;
}

int sincroniza(const char *url_base, const char *imagem, const char *destino_base) {
    const std::string url = url_base != nullptr ? url_base : "";
    const std::string nome = imagem != nullptr ? imagem : "";
    const std::string destino = destino_base != nullptr ? destino_base : "";
    loga("MRVSINC_sincroniza(%s,%s,%s)", url.c_str(), nome.c_str(), destino.c_str());
    // The image name comes from the server's list: it must not lead out of the destination.
    if (nome.empty() || nome.find_first_of("/\\") != std::string::npos) {
        loga("MRVSINC_sincroniza():nome de arquivo ISO inv\xe1lido");
        return MRVSINC_ERRO_NOME;
    }
    const std::string local = destino + "/" + nome;
    // The download comes before the mount point is made, so a failed download never creates the
    // mount point.
    int rc = MRVSINC_obtem_iso((url + "/" + nome + ".zsync").c_str(), local.c_str());
    if (rc != MRVSINC_OK) return rc;
    if (mkdir(kPontoDeMontagem, 0755) != 0 && errno != EEXIST) {
        loga("MRVSINC_sincroniza():falha na fun\xe7\xe3o mkdir():[%s]", std::strerror(errno));
        return MRVSINC_ERRO_MOUNT;
    }
    rc = MRVSINC_monta_iso(local.c_str(), kPontoDeMontagem, 0, 0);
    if (rc != MRVSINC_OK) return rc;
    // The target folder is the name up to its first dot: "pacote.v2.iso" mirrors into
    // destino/pacote. A name such as ".iso" gives an empty part, which is logged and skips the
    // mirror.
    const std::string parte = nome.substr(0, nome.find('.'));
    if (parte.empty()) {
        loga("MRVSINC_sincroniza():nome de arquivo ISO inv\xe1lido");
    } else {
        const std::string alvo = destino + "/" + parte;
        struct stat st;
        // An existing entry is reused; only a missing one is created.
        if (stat(alvo.c_str(), &st) != 0 && mkdir(alvo.c_str(), 0755) != 0) {
            loga("MRVSINC_sincroniza():falha ao criar pasta destino");
        } else {
            MRVSINC_rsync(kPontoDeMontagem, alvo.c_str());
        }
    }
    // Every path past a successful mount ends here, including a skipped mirror, and the unmount's
    // code is what the caller gets.
    return MRVSINC_desmonta_iso(local.c_str(), kPontoDeMontagem);
}

}  // namespace

int MRVSINC_cria(MRVSINC **h) {
    MRVSINC *o = static_cast<MRVSINC *>(std::calloc(1, sizeof(MRVSINC)));
    if (h != nullptr) *h = o;
    if (o == nullptr) {
        loga("MRVSINC_cria():falha ao alocar mem\xf3ria");
        return MRVSINC_ERRO_MEMORIA;
    }
    return MRVSINC_OK;
}

// A null handle or a null object counts as already destroyed, and *h is nulled so that a second
// call does nothing.
int MRVSINC_destroi(MRVSINC **h) {
    if (h == nullptr || *h == nullptr) return MRVSINC_OK;
    std::free((*h)->path_base);
    std::free((*h)->arq_controle);
    std::free(*h);
    *h = nullptr;
    return MRVSINC_OK;
}

int MRVSINC_guarda_path_base(MRVSINC *o, const char *path) {
    if (o == nullptr) {
        loga("MRVSINC_guarda_path_base():recebeu ponteiro nulo para objeto MRVSINCP");
        return MRVSINC_ERRO_BASE_OBJETO;
    }
    if (guarda(&o->path_base, path) != 0) {
        loga("MRVSINC_guarda_path_base():falha ao alocar mem\xf3ria");
        return MRVSINC_ERRO_BASE_MEMORIA;
    }
    return MRVSINC_OK;
}

int MRVSINC_guarda_arq_controle(MRVSINC *o, const char *nome) {
    if (o == nullptr) {
        loga("MRVSINC_guarda_arq_controle():recebeu ponteiro nulo para objeto MRVSINCP");
        return MRVSINC_ERRO_CONTROLE_OBJETO;
    }
    if (guarda(&o->arq_controle, nome) != 0) {
        loga("MRVSINC_guarda_arq_controle():falha ao alocar mem\xf3ria");
        return MRVSINC_ERRO_CONTROLE_MEMORIA;
    }
    return MRVSINC_OK;
}

// The std::string work inside servico can throw std::bad_alloc. The wrapper turns it into
// MRVSINC_ERRO_MEMORIA, so no exception leaves the library function.
int MRVSINC_servico(MRVSINC *o, const char *nome) {
    try {
        return servico(o, nome);
    } catch (const std::bad_alloc &) {
        return MRVSINC_ERRO_MEMORIA;
    }
}

int MRVSINC_sincroniza(const char *url_base, const char *imagem, const char *destino_base) {
    try {
        return sincroniza(url_base, imagem, destino_base);
    } catch (const std::bad_alloc &) {
        return MRVSINC_ERRO_MEMORIA;
    }
}

// The list is written to a temporary file in the same directory, then renamed over the final name,
// so readers see either the old list or the complete new one. Any write, close or rename failure
// removes the temporary file and returns MRVSINC_ERRO_CTRL_ARQUIVO.
int MRVSINC_monta_arquivo_controle(const char *diretorio, const char *nome) {
    const std::string dir = diretorio != nullptr ? diretorio : "";
    const std::string arquivo = nome != nullptr ? nome : kControle;
    loga("MRVSINC_monta_arquivo_controle(%s,%s)", dir.c_str(), arquivo.c_str());
    DIR *d = opendir(dir.c_str());
    if (d == nullptr) {
        loga("MRVSINC_monta_arquivo_controle():falha ao abrir o diret\xf3rio [%s]", dir.c_str());
        return MRVSINC_ERRO_CTRL_DIRETORIO;
    }
    // mkstemp rewrites the XXXXXX in place, which is why it gets the writable data() buffer. The
    // name contains no ".iso", so the temporary file never lists itself.
    std::string temporario = dir + "/zsinc_XXXXXX";
    const int fd = mkstemp(temporario.data());
    FILE *f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (f == nullptr) {
        if (fd >= 0) {
            close(fd);
            unlink(temporario.c_str());
        }
        closedir(d);
        loga("MRVSINC_monta_arquivo_controle():falha ao abrir arquivo de controle");
        return MRVSINC_ERRO_CTRL_ARQUIVO;
    }
    // Receivers read it over HTTP.
    fchmod(fd, 0644);
    bool escreveu = true;
    while (const dirent *e = readdir(d)) {
        // Each fprintf result is folded in, so one failed line fails the whole file without
        // stopping the listing.
        if (e_imagem(e->d_name)) escreveu = std::fprintf(f, "%s\n", e->d_name) > 0 && escreveu;
    }
    closedir(d);
    escreveu = std::fclose(f) == 0 && escreveu;
    const std::string final = dir + "/" + arquivo;
    if (!escreveu || std::rename(temporario.c_str(), final.c_str()) != 0) {
        unlink(temporario.c_str());
        loga("MRVSINC_monta_arquivo_controle():falha ao abrir arquivo de controle");
        return MRVSINC_ERRO_CTRL_ARQUIVO;
    }
    return MRVSINC_OK;
}

// The pattern is reduced to the text between its leading stars and the next star, then matched as
// a substring of each lower-cased name. "*.iso" becomes ".iso" and removes a.iso, a.iso.zsync and
// B.ISO; "*" becomes empty and matches every entry.
int MRVSINC_del(const char *diretorio, const char *padrao) {
    const std::string dir = diretorio != nullptr ? diretorio : "";
    std::string procura = padrao != nullptr ? padrao : "";
    const size_t inicio = procura.find_first_not_of('*');
    procura = inicio == std::string::npos ? "" : procura.substr(inicio, procura.find('*', inicio) - inicio);
    DIR *d = opendir(dir.c_str());
    if (d == nullptr) {
        loga("MRVSINC_del():falha ao abrir o diret\xf3rio [%s]", dir.c_str());
        return MRVSINC_ERRO_DEL;
    }
    while (const dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (minusculo(e->d_name).find(procura) != std::string::npos) unlink((dir + "/" + e->d_name).c_str());
    }
    closedir(d);
    return MRVSINC_OK;
}
