// Remote listings of the FTP client: the directory tree breadth first into a list file, and the files of the
// listed directories with their sizes and time texts.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ftp_interno.h"
#include "ftp_operacao.h"

namespace pvurl {
namespace {

// Shared by lista_diretorios and visita_diretorio: atual is the directory being listed, and
// achados is both the queue of directories still to list and, at the end, the lines of the list
// file.
struct Diretorios {
    std::string atual;                 // "" for the root, else "/a/b"
    std::vector<std::string> achados;  // in the order found
};

// libcurl calls this for each entry of a wildcard listing, with the Operacao as p. An accepted
// directory is appended as atual + "/" + name, so "b" under "/a" gives "/a/b". SKIP leaves every
// entry undownloaded, and FAIL ends the listing when memory runs out.
long visita_diretorio(const void *info, void *p, int) {
    const curl_fileinfo *f = static_cast<const curl_fileinfo *>(info);
    Diretorios *d = static_cast<Diretorios *>(static_cast<Operacao *>(p)->dados_visita);
    if (f->filetype == CURLFILETYPE_DIRECTORY && f->filename != nullptr && nome_listado_aceito(f->filename)) {
        try {
            d->achados.push_back(d->atual + "/" + f->filename);
        } catch (const std::bad_alloc &) {
            return CURL_CHUNK_BGN_FUNC_FAIL;
        }
    }
    return CURL_CHUNK_BGN_FUNC_SKIP;
}

struct Arquivos {
    std::string atual;
    FILE *lista;
};

long visita_arquivo(const void *info, void *p, int restantes) {
    const curl_fileinfo *f = static_cast<const curl_fileinfo *>(info);
    Arquivos *a = static_cast<Arquivos *>(static_cast<Operacao *>(p)->dados_visita);
    if (f->filetype == CURLFILETYPE_FILE && restantes > 0 && f->filename != nullptr &&
        nome_listado_aceito(f->filename)) {
        // The size is written left-justified in ten columns, from its low 32 bits only. With size
        // 512, time text T, atual "/a" and name "f" the line is "512       $$T##/a/f", which
        // analisa_linha_remota reads back as 512, "$$T" and "/a/f". Each line is flushed at once,
        // so the file keeps every line written even if a later listing fails.
        std::fprintf(a->lista, "%-10lu%s%s%s%s/%s\n", static_cast<unsigned long>(f->size & 0xffffffffu), "$$",
                     f->strings.time != nullptr ? f->strings.time : "", "##", a->atual.c_str(), f->filename);
        std::fflush(a->lista);
    }
    return CURL_CHUNK_BGN_FUNC_SKIP;
}

// Lists "<base><directory>/*" with the visitor: libcurl's result (78 for a directory without entries).
int lista(ZURLFTPCLI *c, const std::string &base, const std::string &diretorio, curl_chunk_bgn_callback visita,
          void *dados) {
    if (!muda_url(c, base + escapa_caminho(diretorio) + "/*")) return CURLE_OUT_OF_MEMORY;
    Operacao op;
    op.cliente = c;
    op.tipo = Tipo::lista;
    op.visita = visita;
    op.dados_visita = dados;
    return executa_ftp(c, &op);
}

// The URL of the remote directory that the prepared names give, as the listings start from it.
bool base_da_listagem(ZURLFTPCLI *c, std::string *base) {
    const std::string url = url_do_cliente(c);
    *base = url.empty() ? std::string(c->remoto) : url + "/" + escapa_caminho(c->remoto);
    return true;
}

int lista_diretorios(ZURLFTPCLI *c, const char *remoto, const char *lista_diretorios) {
    if (int rc = prepara_nomes(c, lista_diretorios, remoto)) return rc;
    if (c->remoto == nullptr) return ZURLFTP_ERRO_SEM_NOME;
    if (c->local == nullptr) return ZURLFTP_ERRO_LISTAGEM;
    const std::string arquivo = c->local;
    std::string base;
    base_da_listagem(c, &base);
    // "w+" creates or empties the list file before any listing, and it is closed again at once.
    FILE *f = std::fopen(arquivo.c_str(), "w+");
    if (f == nullptr) return ZURLFTP_ERRO_LISTAGEM;
    Diretorios d;
    // The root must list with CURLE_OK. Below it, CURLE_REMOTE_FILE_NOT_FOUND (a directory without
    // entries) is also accepted.
    bool ok = lista(c, base, "", visita_diretorio, &d) == CURLE_OK;
    // achados grows while this loop reads it, which makes the walk breadth first, and an index
    // stays valid across push_back. A root with "a" and "b", where "a" holds "c", gives "/a",
    // "/b", "/a/c".
    for (size_t i = 0; ok && i < d.achados.size(); ++i) {
        d.atual = d.achados[i];
        const int rc = lista(c, base, d.atual, visita_diretorio, &d);
        ok = rc == CURLE_OK || rc == CURLE_REMOTE_FILE_NOT_FOUND;
    }
    std::fclose(f);
    // The lines go to "<list>.tmp" and rename puts that file in place. On any failure both files
    // are removed.
    const std::string temporario = arquivo + ".tmp";
    if (ok) {
        FILE *t = std::fopen(temporario.c_str(), "wb");
        ok = t != nullptr;
        for (size_t i = 0; ok && i < d.achados.size(); ++i) ok = std::fprintf(t, "%s\n", d.achados[i].c_str()) > 0;
        // fclose is checked too, since buffered lines are only written out there.
        if (t != nullptr) ok = std::fclose(t) == 0 && ok;
        ok = ok && std::rename(temporario.c_str(), arquivo.c_str()) == 0;
    }
    if (ok) return ZURL_OK;
    std::remove(arquivo.c_str());
    std::remove(temporario.c_str());
    return ZURLFTP_ERRO_LISTAGEM;
}

// The root is listed first with atual "", so its files appear as "/name". The directories listed
// in c->local follow.
int lista_arquivos(ZURLFTPCLI *c, const char *remoto, const char *lista_diretorios, const char *lista_arquivos) {
    if (int rc = prepara_nomes(c, lista_diretorios, remoto)) return rc;
    if (c->remoto == nullptr) return ZURLFTP_ERRO_SEM_NOME;
    if (c->local == nullptr || lista_arquivos == nullptr) return ZURLFTP_ERRO_LISTAGEM;
    std::string base;
    base_da_listagem(c, &base);
    FILE *diretorios = std::fopen(c->local, "r");
    FILE *arquivos = diretorios != nullptr ? std::fopen(lista_arquivos, "w+") : nullptr;
    if (arquivos == nullptr) {
        if (diretorios != nullptr) std::fclose(diretorios);
        return ZURLFTP_ERRO_LISTAGEM;
    }
    Arquivos a = {"", arquivos};
    int rc = lista(c, base, "", visita_arquivo, &a);
    bool ok = rc == CURLE_OK || rc == CURLE_REMOTE_FILE_NOT_FOUND;
    char *linha = nullptr;
    size_t capacidade = 0;
    ssize_t n;
    // An empty line gives n of 1 and, once stripped to "", is refused by caminho_relativo_aceito.
    // CR is stripped as well as LF, so a list with CRLF ends still works.
    while (ok && (n = getline(&linha, &capacidade, diretorios)) > 0) {
        while (n > 0 && (linha[n - 1] == '\n' || linha[n - 1] == '\r')) linha[--n] = '\0';
        // A list file edited by hand must not lead out of the tree either.
        if (!caminho_relativo_aceito(linha)) continue;
        a.atual = linha;
        rc = lista(c, base, a.atual, visita_arquivo, &a);
        ok = rc == CURLE_OK || rc == CURLE_REMOTE_FILE_NOT_FOUND;
    }
    std::free(linha);
    std::fclose(diretorios);
    std::fclose(arquivos);
    // On failure the files list keeps the lines written so far.
    return ok ? ZURL_OK : ZURLFTP_ERRO_LISTAGEM;
}

}  // namespace
}  // namespace pvurl

int ZURLFTPCLI_ftp_listar_diretorios_remoto(ZURLFTPCLI *c, int, const char *diretorio_remoto,
                                            const char *lista_diretorios) {
    if (c == nullptr) return ZURLFTP_ERRO_SEM_CLIENTE;
    int rc = ZURLFTP_ERRO_LISTAGEM;
    // A bad_alloc from escaping or from the strings leaves rc at ZURLFTP_ERRO_LISTAGEM.
    try {
        rc = pvurl::lista_diretorios(c, diretorio_remoto, lista_diretorios);
    } catch (const std::bad_alloc &) {
    }
    ZURL_LOG_SE(c->z, ZURL_LOG_DETALHE, "ftp_listar_diretorio_remoto(\"%s\")=%d.",
                pvurl::nome_para_o_log(pvurl::ou_null(diretorio_remoto)).c_str(), rc);
    return rc;
}

int ZURLFTPCLI_ftp_listar_arquivos_remoto(ZURLFTPCLI *c, int, const char *diretorio_remoto,
                                          const char *lista_diretorios, const char *lista_arquivos) {
    if (c == nullptr) return ZURLFTP_ERRO_SEM_CLIENTE;
    int rc = ZURLFTP_ERRO_LISTAGEM;
    try {
        rc = pvurl::lista_arquivos(c, diretorio_remoto, lista_diretorios, lista_arquivos);
    } catch (const std::bad_alloc &) {
    }
    ZURL_LOG_SE(c->z, ZURL_LOG_DETALHE, "ftp_listar_arquivos_remotos(\"%s\")=%d.",
                pvurl::nome_para_o_log(pvurl::ou_null(diretorio_remoto)).c_str(), rc);
    return rc;
}
