// Directory synchronisation over the FTP client: remote directories made locally, new and changed files
// fetched with stamps kept in a parallel tree "ZSYNC", local files no longer on the server deleted.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "ftp_interno.h"
#include "ftp_operacao.h"

namespace pvurl {
namespace {

constexpr const char *kDirRemoto = ".dir_remoto";
constexpr const char *kArqRemoto = ".arq_remoto";
constexpr const char *kArqLocal = ".arq_local";
constexpr const char *kCarimbos = "ZSYNC";

// The lines of a text file, line ends removed, handed to f until it answers false; false when the file
// cannot be opened.
bool cada_linha(const char *arquivo, const std::function<bool(std::string &)> &f) {
    FILE *in = std::fopen(arquivo, "r");
    if (in == nullptr) return false;
    char *linha = nullptr;
    size_t capacidade = 0;
    ssize_t n;
    while ((n = getline(&linha, &capacidade, in)) > 0) {
        while (n > 0 && (linha[n - 1] == '\n' || linha[n - 1] == '\r')) --n;
        std::string s(linha, static_cast<size_t>(n));
        if (!f(s)) break;
    }
    std::free(linha);
    std::fclose(in);
    return true;
}

void cria_se_falta(const std::string &diretorio) {
    struct stat st;
    if (stat(diretorio.c_str(), &st) != 0) mkdir(diretorio.c_str(), 0777);
}

// Removed only when it exists; the test is tried again a few times while permission is denied.
void remove_se_existe(const std::string &arquivo) {
    for (int tentativa = 0; tentativa < 5; ++tentativa) {
        if (access(arquivo.c_str(), F_OK) == 0) {
            unlink(arquivo.c_str());
            return;
        }
        if (errno != EACCES) return;
    }
}

int cria_diretorios_locais(const std::string &local) {
    cria_se_falta(local + "/" + kCarimbos);
    const bool leu = cada_linha(kDirRemoto, [&local](std::string &linha) {
        // A line that would lead out of the local tree is left alone.
        if (caminho_relativo_aceito(linha)) {
            cria_se_falta(local + linha);
            cria_se_falta(local + "/" + kCarimbos + linha);
        }
        return true;
    });
    return leu ? ZURL_OK : ZURLFTP_ERRO_LISTAGEM;
}

// Every regular file below the directory matching the mask, offered to the visitor until it answers false;
// directories are walked when recursive. The number of files the visitor accepted.
int percorre(const std::string &diretorio, const char *mascara, bool recursivo,
             const std::function<bool(const std::string &)> &visitante, bool *parou) {
    if (diretorio.empty()) return 0;
    DIR *d = opendir(diretorio.c_str());
    if (d == nullptr) return 0;
    int aceitos = 0;
    while (const dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const std::string caminho = diretorio + (diretorio.back() == '/' ? "" : "/") + e->d_name;
        struct stat st;
        if (lstat(caminho.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (recursivo) aceitos += percorre(caminho, mascara, recursivo, visitante, parou);
        } else if (casa_mascara(e->d_name, mascara)) {
            if (!visitante(caminho)) *parou = true;
            else ++aceitos;
        }
        if (*parou) break;
    }
    closedir(d);
    return aceitos;
}

bool grava_lista_local(const std::string &local) {
    FILE *f = std::fopen(kArqLocal, "w");
    if (f == nullptr) return false;
    bool parou = false;
    percorre(local, "*", true,
             [f](const std::string &caminho) {
                 return access(caminho.c_str(), F_OK) != 0 || std::fprintf(f, "%s\n", caminho.c_str()) > 0;
             },
             &parou);
    return std::fclose(f) == 0 && !parou;
}

// The stamp text kept in a stamp file: its first line from its first "$$" on ("" when none).
std::string carimbo_guardado(const std::string &arquivo) {
    std::string guardado;
    cada_linha(arquivo.c_str(), [&](std::string &linha) {
        guardado = carimbo_do_arquivo(linha);
        return false;
    });
    return guardado;
}

long tamanho_local(const std::string &arquivo) {
    struct stat st;
    return stat(arquivo.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

void busca_arquivos(ZURLFTPCLI *c, const std::string &remoto, const std::string &local) {
    cada_linha(kArqRemoto, [&](std::string &linha) {
        LinhaRemota r;
        if (!analisa_linha_remota(linha, &r)) return false;
        const long listado = r.tamanho;
        const std::string &carimbo = r.carimbo;
        const std::string &relativo = r.relativo;
        // A path that would lead out of the local tree is not fetched.
        if (!caminho_relativo_aceito(relativo)) return true;
        const std::string arquivo_carimbo = local + "/" + kCarimbos + relativo;
        const std::string destino = local + relativo;
        if (tamanho_local(destino) == listado && carimbo_guardado(arquivo_carimbo) == carimbo) return true;
        const std::string origem = remoto + escapa_caminho(relativo);
        if (ZURLFTPCLI_ftp_get(c, destino.c_str(), origem.c_str(), nullptr, nullptr) != ZURL_OK) return true;
        cria_se_falta(local + "/" + kCarimbos);
        if (FILE *f = std::fopen(arquivo_carimbo.c_str(), "w")) {
            std::fprintf(f, "%ld-%s", listado, carimbo.c_str());
            std::fclose(f);
        }
        return true;
    });
}

// Local files whose whole relative path is not listed on the server are removed with their stamps; the
// stamps tree itself is left alone.
void poda(const std::string &local) {
    const std::string carimbos = std::string("/") + kCarimbos + "/";
    cada_linha(kArqLocal, [&](std::string &linha) {
        for (char &ch : linha) {
            if (ch == '\\') ch = '/';
        }
        if (linha.size() <= local.size() + 1) return true;
        const std::string relativo = linha.substr(local.size());
        if (relativo.rfind(carimbos, 0) == 0) return true;
        bool no_servidor = false;
        cada_linha(kArqRemoto, [&](std::string &remota) {
            LinhaRemota r;
            no_servidor = analisa_linha_remota(remota, &r) && r.relativo == relativo;
            return !no_servidor;
        });
        if (!no_servidor) {
            remove_se_existe(linha);
            remove_se_existe(local + "/" + kCarimbos + linha.substr(local.size()));
        }
        return true;
    });
}

int sincroniza(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b, int c,
               const char *remoto, const char *local) {
    ZURLFTPCLI *cliente = nullptr;
    int rc = ZURLFTPCLI_cria(&cliente, timeout, opcoes_log, prefixo, sufixo, a, b, c);
    if (rc == ZURL_OK && (remoto == nullptr || local == nullptr || *local == '\0')) rc = ZURLFTP_ERRO_SEM_NOME;
    if (rc == ZURL_OK) rc = ZURLFTPCLI_ftp_listar_diretorios_remoto(cliente, 0, remoto, kDirRemoto);
    if (rc == ZURL_OK) rc = cria_diretorios_locais(local);
    if (rc == ZURL_OK) rc = ZURLFTPCLI_ftp_listar_arquivos_remoto(cliente, 0, remoto, kDirRemoto, kArqRemoto);
    if (rc == ZURL_OK && grava_lista_local(local)) {
        busca_arquivos(cliente, remoto, local);
        poda(local);
    }
    ZURLFTPCLI_destroi(cliente);
    return rc;
}

}  // namespace

}  // namespace pvurl

int ZURLFTPCLI_sincronismo(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                           int c, int, const char *diretorio_remoto, const char *diretorio_local) {
    int rc = ZURLFTP_ERRO_MEMORIA;
    try {
        rc = pvurl::sincroniza(timeout, opcoes_log, prefixo, sufixo, a, b, c, diretorio_remoto, diretorio_local);
    } catch (const std::bad_alloc &) {
    }
    for (const char *arquivo : {pvurl::kDirRemoto, pvurl::kArqRemoto, pvurl::kArqLocal}) {
        pvurl::remove_se_existe(arquivo);
    }
    return rc;
}
