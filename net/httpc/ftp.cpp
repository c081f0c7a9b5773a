// The FTP and SFTP client: names prepared against the client's URL, one libcurl handle per operation, the
// transfers, the commands sent after a transfer, the existence check and the masked copy.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "ftp_interno.h"
#include "ftp_operacao.h"
#include "httpc_internal.h"

using pvurl::nn;

namespace pvurl {
namespace {

constexpr size_t kDiretorioLocal = 256;  // the masked copy's local directory stays below this

// "a\\b\\c" becomes "a/b/c". The server side and the URL use forward slashes only.
std::string com_barras(const char *texto) {
    std::string s = texto;
    for (char &ch : s) {
        if (ch == '\\') ch = '/';
    }
    return s;
}

std::string depois_da_ultima_barra(const std::string &s) {
    const size_t barra = s.rfind('/');
    // "d/x.txt" gives "x.txt". A name without a slash comes back whole.
    return barra == std::string::npos ? s : s.substr(barra + 1);
}

bool e_sftp(const std::string &url) { return strncasecmp(url.c_str(), "sftp://", 7) == 0; }

// Accepts and drops every byte: listings and command output are not needed, and the byte count
// returned keeps libcurl going.
size_t descarta(char *, size_t tam, size_t n, void *) { return tam * n; }

size_t escreve_arquivo(char *dados, size_t tam, size_t n, void *p) {
    FILE *f = static_cast<Operacao *>(p)->arquivo;
    // No open file makes the write fail, which aborts the transfer.
    if (f == nullptr) return 0;
    // fwrite counts items of size tam, so it is compared with n and converted back to bytes.
    return std::fwrite(dados, tam, n, f) == n ? tam * n : 0;
}

size_t escreve_texto(char *dados, size_t tam, size_t n, void *p) {
    STRDINAM *s = static_cast<Operacao *>(p)->texto;
    return STRDINAM_put_bloco(s, dados, static_cast<int>(tam * n)) == STRDINAM_OK ? tam * n : 0;
}

size_t le_arquivo(char *dados, size_t tam, size_t n, void *p) {
    // A short count at the end of the file is normal; a return of 0 ends the upload.
    return std::fread(dados, tam, n, static_cast<Operacao *>(p)->arquivo) * tam;
}

size_t le_texto(char *dados, size_t tam, size_t n, void *p) {
    // Each call takes the next block of the text; nothing left, or an error, ends the upload.
    const int pegou = STRDINAM_get_bloco(static_cast<Operacao *>(p)->texto, dados, static_cast<unsigned>(tam * n));
    return pegou > 0 ? static_cast<size_t>(pegou) : 0;
}

int trace_ftp(CURL *, curl_infotype tipo, char *dados, size_t n, void *p) {
    const ZURL *z = static_cast<const ZURLFTPCLI *>(p)->z;
    // The password never reaches the log.
    static constexpr char kSenha[] = "PASS ***\r\n";
    if (tipo == CURLINFO_HEADER_OUT && n >= 5 && strncasecmp(dados, "PASS ", 5) == 0) {
        // The replacement keeps the line form of the command, so the trace still shows that a
        // password was sent.
        return trace_curl(z, tipo, kSenha, sizeof kSenha - 1, ZURL_LOG_DETALHE, ZURL_LOG_CABECALHOS);
    }
    return trace_curl(z, tipo, dados, n, ZURL_LOG_DETALHE, ZURL_LOG_CABECALHOS);
}

long existencia_inicio(const void *info, void *p, int restantes) {
    Operacao *op = static_cast<Operacao *>(p);
    const curl_fileinfo *f = static_cast<const curl_fileinfo *>(info);
    // The exact name: "a.txt" is not there just because "a.txt.bak" is.
    if (!op->achou && restantes > 0 && f->filename != nullptr && op->procurado == f->filename) op->achou = true;
    // Every entry is skipped, so nothing is downloaded; only the listed names are compared.
    return CURL_CHUNK_BGN_FUNC_SKIP;
}

long copia_inicio(const void *info, void *p, int restantes) {
    Operacao *op = static_cast<Operacao *>(p);
    const curl_fileinfo *f = static_cast<const curl_fileinfo *>(info);
    const char *nome = f->filename != nullptr ? f->filename : "";
    ZURL_LOG_SE(op->cliente->z, ZURL_LOG_DETALHE, "Falta:%d[%s]%lub", restantes, nome_para_o_log(nome).c_str(),
                static_cast<unsigned long>(f->size));
    // Directories and other non-file entries go on without a file opened here.
    if (f->filetype != CURLFILETYPE_FILE) return CURL_CHUNK_BGN_FUNC_OK;
    // Names that nome_listado_aceito refuses are skipped without aborting the copy.
    if (!nome_listado_aceito(nome)) return CURL_CHUNK_BGN_FUNC_SKIP;
    op->caminho_aberto = op->diretorio_local + "/" + nome;
    op->arquivo = std::fopen(op->caminho_aberto.c_str(), "wb");
    // A local file that cannot be created aborts the whole copy.
    return op->arquivo != nullptr ? CURL_CHUNK_BGN_FUNC_OK : CURL_CHUNK_BGN_FUNC_FAIL;
}

long copia_fim(void *p) {
    Operacao *op = static_cast<Operacao *>(p);
    if (op->arquivo != nullptr) {
        const bool fechou = std::fclose(op->arquivo) == 0;
        op->arquivo = nullptr;
        // Only files that closed cleanly are counted. A file whose close failed is removed.
        if (fechou) ++op->copiados;
        if (!fechou) std::remove(op->caminho_aberto.c_str());
    }
    return CURL_CHUNK_END_FUNC_OK;
}

// A temporary name beside the final one, created empty and new: the earlier file stays until the new one
// is complete.
FILE *abre_temporario(const std::string &final, std::string *temporario) {
    // O_EXCL guarantees that the name is newly created by this call. On the first EEXIST the old
    // file is unlinked and the open tried once more. A second EEXIST, or any other error, gives
    // null.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        *temporario = final + ".ftpparcial";
        const int fd = open(temporario->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            FILE *f = fdopen(fd, "wb");
            // If the FILE wrapper fails, both the descriptor and the new name are removed before
            // the null is returned.
            if (f == nullptr) {
                close(fd);
                unlink(temporario->c_str());
            }
            return f;
        }
        // One left by an interrupted download goes.
        if (errno != EEXIST || unlink(temporario->c_str()) != 0) return nullptr;
    }
    return nullptr;
}

}  // namespace

// An empty URL means that the remote names of the operation must carry full URLs.
std::string url_do_cliente(const ZURLFTPCLI *c) { return c->z->url != nullptr ? c->z->url : ""; }

bool muda_url(ZURLFTPCLI *c, const std::string &url) { return troca_texto(&c->z->url, url.c_str()); }

int prepara_nomes(ZURLFTPCLI *c, const char *local, const char *remoto) {
    // Both names are cleared first, so a refused call leaves neither one from the previous call.
    troca_texto(&c->local, nullptr);
    troca_texto(&c->remoto, nullptr);
    // Every name an operation sends passes here, before any command is built or any connection made. The client's
    // URL, and a remote name that stands as a URL, reach the server with their escapes undone (by libcurl, and
    // by the commands that take their last segment); a relative name is escaped into the URL and goes into the
    // commands as given.
    const std::string atual = url_do_cliente(c);
    if (!nome_para_o_servidor(atual, true)) return ZURLFTP_ERRO_SEM_NOME;
    if (remoto != nullptr) {
        if (!nome_para_o_servidor(remoto, atual.empty() || ZURLFTPCLI_ftp_valido(remoto) != 0)) {
            return ZURLFTP_ERRO_SEM_NOME;
        }
    } else if (local != nullptr && !nome_para_o_servidor(local, false)) {
        // An upload without a remote name sends the local one.
        return ZURLFTP_ERRO_SEM_NOME;
    }
    // The stored local name uses forward slashes.
    if (local != nullptr && !troca_texto(&c->local, com_barras(local).c_str())) return ZURLFTP_ERRO_MEMORIA;
    std::string url = com_barras(atual.c_str());
    if (remoto != nullptr) {
        int invertidas = 0;
        for (const char *p = remoto; *p != '\0'; ++p) invertidas += *p == '\\' ? 1 : 0;
        std::string nome = com_barras(remoto);
        if (!nome.empty() && nome[0] == '/') nome.erase(0, 1);
        const bool completo = ZURLFTPCLI_ftp_valido(remoto) != 0;
        // A full URL, or a name with fewer than two backslashes, is kept whole as a path relative
        // to the URL. With two or more backslashes, the directory part is escaped into the URL and
        // only the last segment remains. For example, "\\d\\s\\a.txt" leaves "a.txt" with "/d/s"
        // added to the URL. After the leading slash is dropped, at least one slash is still left,
        // so the search for a slash always finds one.
        if (completo || invertidas < 2) {
            if (!troca_texto(&c->remoto, nome.c_str())) return ZURLFTP_ERRO_MEMORIA;
        } else {
            const size_t barra = nome.rfind('/');
            if (!troca_texto(&c->remoto, nome.substr(barra + 1).c_str())) return ZURLFTP_ERRO_MEMORIA;
            url += "/" + escapa_caminho(nome.substr(0, barra));
        }
        // A full URL stands alone.
        if (completo) url.clear();
    }
    return muda_url(c, url) ? ZURL_OK : ZURLFTP_ERRO_MEMORIA;
}

int executa_ftp(ZURLFTPCLI *c, Operacao *op) {
    // One handle per operation, cleaned up at the end of every path past this check.
    CURL *h = curl_easy_init();
    if (h == nullptr) return ZURL_ERRO_CURL_HANDLE;
    ZURL *z = c->z;
    const std::string url = url_do_cliente(c);
    if ((z->cfg.opcoes_log & ZURL_LOG_VERBOSO) != 0) {
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, c);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, trace_ftp);
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    }
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (const char *usuario = token(z, "ftp_usuario")) curl_easy_setopt(h, CURLOPT_USERNAME, usuario);
    // The scrambled forms first; the plain keys serve configurations written before them.
    if (const char *senha = ZDIC_cript_recupera(z->cfg.dic, "ftp_senha")) curl_easy_setopt(h, CURLOPT_PASSWORD, senha);
    if (const char *par = ZDIC_cript_recupera(z->cfg.dic, "ftp_userpwd")) curl_easy_setopt(h, CURLOPT_USERPWD, par);
    // The client timeout bounds only the connection; total time 0 means no limit, so long
    // transfers are not cut off. The response wait is kept one second shorter.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(z->cfg.timeout));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 0L);
    curl_easy_setopt(h, CURLOPT_FTP_RESPONSE_TIMEOUT, static_cast<long>(z->cfg.timeout - 1));
    c->erro[0] = '\0';
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, c->erro);
    std::string conhecidos;
    if (e_sftp(url)) {
        // The server must prove to be the one the user's known hosts name before any credential goes out.
        const char *home = std::getenv("HOME");
        // An unset HOME gives "/.ssh/known_hosts".
        conhecidos = std::string(home != nullptr ? home : "") + "/.ssh/known_hosts";
        curl_easy_setopt(h, CURLOPT_SSH_KNOWNHOSTS, conhecidos.c_str());
    }
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());

    curl_slist *comandos = nullptr;
    bool lista_valida = true;
    // A failed append is recorded instead of returned, so the list is still freed once at the end.
    const auto comando = [&comandos, &lista_valida](const std::string &texto) {
        curl_slist *l = curl_slist_append(comandos, texto.c_str());
        if (l == nullptr) lista_valida = false;
        else comandos = l;
    };
    int rc = ZURL_OK;
    switch (op->tipo) {
    case Tipo::baixa_arquivo:
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, escreve_arquivo);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, op);
        break;
    case Tipo::baixa_texto:
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, escreve_texto);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, op);
        break;
    case Tipo::envia_arquivo:
    case Tipo::envia_texto: {
        // The upload URL ends with the upload name, "x.tmp" when modo_envia is on.
        const size_t barra = url.rfind('/');
        if (barra == std::string::npos) {
            rc = ZURLFTP_ERRO_BARRA;
            break;
        }
        // The rename works in the directory of the upload, so the final name is the remote name's last segment.
        comando("RNFR " + desescapa(url.substr(barra + 1)));
        comando("RNTO " + depois_da_ultima_barra(nn(c->remoto)));
        if (!lista_valida) {
            rc = ZURLFTP_ERRO_MEMORIA;
            break;
        }
        curl_easy_setopt(h, CURLOPT_READFUNCTION, op->tipo == Tipo::envia_arquivo ? le_arquivo : le_texto);
        curl_easy_setopt(h, CURLOPT_READDATA, op);
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        // The rename runs after the upload only in modo_envia. Without it the list is built and
        // freed unused.
        if (c->modo_envia != 0) curl_easy_setopt(h, CURLOPT_POSTQUOTE, comandos);
        // tam_transfer comes from envia: the file size from stat, or the text length.
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, c->tam_transfer);
        break;
    }
    case Tipo::existe: {
        const size_t barra = url.rfind('/');
        if (barra == std::string::npos) {
            rc = ZURL_ERRO_REMOTO_AUSENTE;
            break;
        }
        // The whole directory is listed and each listed name compared with the wanted one as the server stores
        // it: libcurl matches a pattern against names in the URL's escaped form, which no escaped name passes.
        op->procurado = desescapa(url.substr(barra + 1));
        // The last URL segment is replaced by "*", so the listing covers the whole directory.
        curl_easy_setopt(h, CURLOPT_URL, (url.substr(0, barra + 1) + "*").c_str());
        curl_easy_setopt(h, CURLOPT_WILDCARDMATCH, 1L);
        curl_easy_setopt(h, CURLOPT_CHUNK_BGN_FUNCTION, existencia_inicio);
        curl_easy_setopt(h, CURLOPT_CHUNK_DATA, op);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, descarta);
        break;
    }
    case Tipo::cria_diretorio:
    case Tipo::apaga_arquivo:
    case Tipo::apaga_diretorio: {
        const char *verbo = op->tipo == Tipo::cria_diretorio  ? "MKD "
                            : op->tipo == Tipo::apaga_arquivo ? "DELE "
                                                              : "RMD ";
        // The URL of these operations ends in "/", so the transfer is the directory listing, which
        // is thrown away. The command runs after it.
        comando(verbo + std::string(nn(c->remoto)));
        if (!lista_valida) {
            rc = ZURLFTP_ERRO_MEMORIA;
            break;
        }
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, descarta);
        curl_easy_setopt(h, CURLOPT_POSTQUOTE, comandos);
        break;
    }
    case Tipo::copia_mascarado:
        curl_easy_setopt(h, CURLOPT_WILDCARDMATCH, 1L);
        curl_easy_setopt(h, CURLOPT_CHUNK_BGN_FUNCTION, copia_inicio);
        curl_easy_setopt(h, CURLOPT_CHUNK_END_FUNCTION, copia_fim);
        curl_easy_setopt(h, CURLOPT_CHUNK_DATA, op);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, escreve_arquivo);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, op);
        break;
    case Tipo::lista:
        curl_easy_setopt(h, CURLOPT_WILDCARDMATCH, 1L);
        // The listing callback comes from the operation itself.
        curl_easy_setopt(h, CURLOPT_CHUNK_BGN_FUNCTION, op->visita);
        curl_easy_setopt(h, CURLOPT_CHUNK_DATA, op);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, descarta);
        break;
    }
    if (rc == ZURL_OK) {
        const int resultado = curl_easy_perform(h);
        c->resultado_curl = resultado;
        op->resultado_curl = resultado;
        if (op->tipo == Tipo::copia_mascarado) {
            if (op->arquivo != nullptr) {
                // A file cut short by the failure goes.
                std::fclose(op->arquivo);
                op->arquivo = nullptr;
                std::remove(op->caminho_aberto.c_str());
            }
            // A copy returns the number of files written, or 0 when the transfer failed. A listing
            // returns the raw CURLcode, and every other operation returns a ZURL code.
            rc = resultado == CURLE_OK ? op->copiados : 0;
        } else if (op->tipo == Tipo::lista) {
            rc = resultado;
        } else if (resultado != CURLE_OK) {
            ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "ftp,perform()=%d[%s]", resultado, c->erro);
            rc = mapeia_resultado_curl(resultado);
        } else if (op->tipo == Tipo::existe) {
            // A successful listing that never matched the name reports the file as absent.
            rc = op->achou ? ZURL_OK : ZURL_ERRO_REMOTO_AUSENTE;
        }
    }
    curl_slist_free_all(comandos);
    // The URL is logged after the transfer, with control bytes escaped, whether it succeeded or
    // not.
    ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "URL=[%s]", nome_para_o_log(url).c_str());
    curl_easy_cleanup(h);
    return rc;
}

}  // namespace pvurl

using pvurl::Operacao;
using pvurl::Tipo;

int ZURLFTPCLI_ftp_valido(const char *texto) {
    // Only the lower-case prefixes are accepted, byte for byte.
    return texto != nullptr && (std::strncmp(texto, "ftp://", 6) == 0 || std::strncmp(texto, "sftp://", 7) == 0) ? 1
                                                                                                                   : 0;
}

int ZURLFTPCLI_valido(const char *texto) { return ZURLFTPCLI_ftp_valido(texto); }

int ZURLFTPCLI_cria(ZURLFTPCLI **cliente, int timeout, int opcoes_log, const char *prefixo, const char *sufixo,
                    int a, int b, int c) {
    if (cliente == nullptr) return ZURLFTP_ERRO_CLIENTE;
    *cliente = nullptr;
    // calloc starts every field at zero: no names, no transfer size, modo_envia off.
    ZURLFTPCLI *f = static_cast<ZURLFTPCLI *>(std::calloc(1, sizeof(ZURLFTPCLI)));
    if (f == nullptr) return ZURLFTP_ERRO_CLIENTE;
    if (ZURL_cria(&f->z, 1) != ZURL_OK) {
        std::free(f);
        return ZURLFTP_ERRO_CLIENTE;
    }
    ZURL_muda_timeout(f->z, timeout);
    ZURL_muda_opcoes_de_log(f->z, static_cast<unsigned>(opcoes_log));
    *cliente = f;
    if (prefixo == nullptr) return ZURL_OK;
    ZURL_C_carrega_configs(f->z, prefixo, sufixo, a, b, c, nullptr, 0);
    f->modo_envia = static_cast<int>(pvurl::numero(pvurl::token(f->z, "ftp_modo_envia")));
    const char *endereco = pvurl::token(f->z, "ftp_endereco");
    // Without an address the URL is empty, and every remote name must then be a full URL.
    if (endereco == nullptr) return pvurl::muda_url(f, "") ? ZURL_OK : ZURL_ERRO_STRDINAM;
    const char *path = pvurl::token(f->z, "ftp_path");
    try {
        const std::string base = std::string(endereco) + "/" + (path != nullptr ? path : "");
        return pvurl::muda_url(f, base) ? ZURL_OK : ZURL_ERRO_STRDINAM;
    } catch (const std::bad_alloc &) {
        return ZURL_ERRO_STRDINAM;
    }
}

void ZURLFTPCLI_destroi(ZURLFTPCLI *c) {
    if (c == nullptr) return;
    ZURL_destroi(c->z);
    std::free(c->remoto);
    std::free(c->local);
    std::free(c);
}

namespace {

// The result lines: names and URL with their control bytes escaped, so that each stays one line.
void loga(ZURLFTPCLI *c, const char *formato, const char *a, int rc) {
    // A null name is logged through ou_null rather than passed to the format.
    ZURL_LOG_SE(c->z, ZURL_LOG_DETALHE, formato, pvurl::nome_para_o_log(pvurl::ou_null(a)).c_str(), rc);
}

void loga2(ZURLFTPCLI *c, const char *formato, const char *a, int rc) {
    ZURL_LOG_SE(c->z, ZURL_LOG_DETALHE, formato, pvurl::nome_para_o_log(pvurl::ou_null(a)).c_str(),
                pvurl::nome_para_o_log(c->z->url != nullptr ? c->z->url : "").c_str(), rc);
}

int baixa(ZURLFTPCLI *c, const char *local, const char *remoto, STRDINAM *s, long *tamanho) {
    if (int rc = pvurl::prepara_nomes(c, local, remoto)) return rc;
    if (c->remoto == nullptr) return ZURLFTP_ERRO_SEM_NOME;
    std::string url = pvurl::url_do_cliente(c);
    // With an empty URL the remote name is the full URL, and only its last segment is kept as the
    // name.
    if (url.empty()) {
        url = c->remoto;
        if (!pvurl::troca_texto(&c->remoto, pvurl::depois_da_ultima_barra(url).c_str())) return ZURLFTP_ERRO_MEMORIA;
    } else {
        url += "/" + pvurl::escapa_caminho(c->remoto);
    }
    if (!pvurl::muda_url(c, url)) return ZURLFTP_ERRO_MEMORIA;
    Operacao op;
    op.cliente = c;
    if (s != nullptr) {
        op.tipo = Tipo::baixa_texto;
        op.texto = s;
        const int rc = pvurl::executa_ftp(c, &op);
        // The size is the whole length of s, including anything it held before.
        if (rc == ZURL_OK && tamanho != nullptr) *tamanho = STRDINAM_tam(s);
        return rc;
    }
    // The raw remote argument serves as the destination only when there is no local name.
    const std::string destino = c->local != nullptr ? c->local : remoto;
    std::string temporario;
    op.tipo = Tipo::baixa_arquivo;
    op.arquivo = pvurl::abre_temporario(destino, &temporario);
    if (op.arquivo == nullptr) return ZURLFTP_ERRO_ABRIR;
    int rc = pvurl::executa_ftp(c, &op);
    if (std::fclose(op.arquivo) != 0 && rc == ZURL_OK) rc = ZURL_ERRO_CURL;
    // The download goes to the temporary name and is renamed only after a clean close. On any
    // failure the temporary file goes and an earlier destination file stays untouched.
    if (rc == ZURL_OK && std::rename(temporario.c_str(), destino.c_str()) != 0) rc = ZURLFTP_ERRO_ABRIR;
    if (rc != ZURL_OK) {
        std::remove(temporario.c_str());
        return rc;
    }
    struct stat st;
    // The reported size is read from the renamed file itself.
    if (stat(destino.c_str(), &st) != 0) return ZURLFTP_ERRO_TAMANHO;
    if (tamanho != nullptr) *tamanho = static_cast<long>(st.st_size);
    return ZURL_OK;
}

int envia(ZURLFTPCLI *c, const char *local, const char *remoto, STRDINAM *s, long *tamanho) {
    if (int rc = pvurl::prepara_nomes(c, local, remoto)) return rc;
    std::string url = pvurl::url_do_cliente(c);
    // A local name is needed even for a text upload. Without a URL, the remote name must be given.
    if (c->local == nullptr || (url.empty() && c->remoto == nullptr)) return ZURLFTP_ERRO_SEM_NOME;
    std::string na_url;  // the remote name as the URL carries it
    if (url.empty()) {
        const std::string nome = c->remoto;
        const size_t barra = nome.rfind('/');
        // A full URL is split: the directory part becomes the URL and the last segment becomes the
        // upload name.
        url = barra == std::string::npos ? "" : nome.substr(0, barra);
        na_url = pvurl::depois_da_ultima_barra(nome);
        // A full URL comes escaped; the rename wants the name as the server stores it.
        if (!pvurl::troca_texto(&c->remoto, pvurl::desescapa(na_url).c_str())) return ZURLFTP_ERRO_MEMORIA;
    } else {
        // With no remote name, the local name, already in forward slashes, is sent as the remote
        // one.
        if (c->remoto == nullptr && !pvurl::troca_texto(&c->remoto, c->local)) return ZURLFTP_ERRO_MEMORIA;
        na_url = pvurl::escapa_caminho(c->remoto);
    }
    // In modo_envia the upload lands under the name plus ".tmp", and the post-transfer rename in
    // executa_ftp moves it to the remote name's last segment.
    url += "/" + na_url + (c->modo_envia != 0 ? ".tmp" : "");
    if (!pvurl::muda_url(c, url)) return ZURLFTP_ERRO_MEMORIA;
    Operacao op;
    op.cliente = c;
    if (s != nullptr) {
        op.tipo = Tipo::envia_texto;
        op.texto = s;
        c->tam_transfer = STRDINAM_tam(s);
        return pvurl::executa_ftp(c, &op);
    }
    struct stat st;
    // The size is taken before opening, so the server is told the length in advance.
    if (stat(c->local, &st) != 0) return ZURLFTP_ERRO_TAMANHO;
    op.tipo = Tipo::envia_arquivo;
    op.arquivo = std::fopen(c->local, "rb");
    if (op.arquivo == nullptr) return ZURLFTP_ERRO_ABRIR;
    c->tam_transfer = st.st_size;
    if (tamanho != nullptr) *tamanho = static_cast<long>(st.st_size);
    ZURL_LOG_SE(c->z, ZURL_LOG_DETALHE, "put(%s):%ldb.", pvurl::nome_para_o_log(c->local).c_str(),
                static_cast<long>(st.st_size));
    const int rc = pvurl::executa_ftp(c, &op);
    std::fclose(op.arquivo);
    return rc;
}

int existe(ZURLFTPCLI *c, const char *remoto) {
    if (int rc = pvurl::prepara_nomes(c, nullptr, remoto)) return rc;
    if (c->remoto == nullptr) return ZURLFTP_ERRO_SEM_NOME;
    std::string url = pvurl::url_do_cliente(c);
    // The URL names the file itself; executa_ftp then turns its last segment into the wanted name.
    url = url.empty() ? std::string(c->remoto) : url + "/" + pvurl::escapa_caminho(c->remoto);
    if (!pvurl::muda_url(c, url)) return ZURLFTP_ERRO_MEMORIA;
    Operacao op;
    op.cliente = c;
    op.tipo = Tipo::existe;
    return pvurl::executa_ftp(c, &op);
}

int comando_de_diretorio(ZURLFTPCLI *c, const char *nome, Tipo tipo) {
    if (int rc = pvurl::prepara_nomes(c, nullptr, nome)) return rc;
    if (c->remoto == nullptr) return ZURLFTP_ERRO_SEM_NOME;
    std::string url = pvurl::url_do_cliente(c);
    if (url.empty()) {
        const std::string completo = c->remoto;
        const size_t barra = completo.rfind('/');
        if (barra == std::string::npos) {
            // A full URL without a slash cannot be split into directory and name, and the error
            // code depends on the operation.
            return tipo == Tipo::apaga_arquivo ? ZURLFTP_ERRO_BARRA : ZURLFTP_ERRO_DIRETORIO;
        }
        url = completo.substr(0, barra + 1);
        // The command wants the name as the server stores it, not as the URL escapes it.
        if (!pvurl::troca_texto(&c->remoto, pvurl::desescapa(completo.substr(barra + 1)).c_str())) {
            return ZURLFTP_ERRO_MEMORIA;
        }
    } else {
        // With a client URL the name stays relative to it and goes into the command as given,
        // slashes included.
        url += "/";
    }
    if (!pvurl::muda_url(c, url)) return ZURL_ERRO_STRDINAM;
    Operacao op;
    op.cliente = c;
    op.tipo = tipo;
    return pvurl::executa_ftp(c, &op);
}

// The URL of the directory the client's remote name names (the remote name alone when the URL is empty).
bool url_do_diretorio(ZURLFTPCLI *c) {
    const std::string url = pvurl::url_do_cliente(c);
    // The remote name is escaped here because it becomes part of the URL.
    return pvurl::muda_url(c, url.empty() ? std::string(c->remoto) : url + "/" + pvurl::escapa_caminho(c->remoto));
}

int copia_mascarado(ZURLFTPCLI *c, const char *remoto, const char *local, const char *mascara) {
    if (mascara == nullptr || remoto == nullptr) return ZURLFTP_ERRO_SEM_NOME;
    if (int rc = pvurl::prepara_nomes(c, local, remoto)) return rc;
    Operacao op;
    op.cliente = c;
    op.tipo = Tipo::copia_mascarado;
    op.diretorio_local = c->local != nullptr ? c->local : ".";
    // A local directory of 256 characters or more is refused before any connection.
    if (op.diretorio_local.size() >= pvurl::kDiretorioLocal) return ZURLFTP_ERRO_SEM_NOME;
    // The remote directory counts with or without a local directory.
    if (!url_do_diretorio(c) || !pvurl::muda_url(c, pvurl::url_do_cliente(c) + "/" + mascara)) {
        return ZURLFTP_ERRO_MEMORIA;
    }
    return pvurl::executa_ftp(c, &op);
}

// One-call forms: a client of their own for one operation.
template <typename Operacao>
int uma_chamada(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b, int c,
                Operacao operacao) {
    ZURLFTPCLI *cliente = nullptr;
    const int rc = ZURLFTPCLI_cria(&cliente, timeout, opcoes_log, prefixo, sufixo, a, b, c);
    // ZURLFTPCLI_cria can return an error after handing back a client, so it is destroyed here
    // too; destroying null is a no-op.
    if (rc != ZURL_OK) {
        ZURLFTPCLI_destroi(cliente);
        return rc;
    }
    const int resultado = operacao(cliente);
    ZURLFTPCLI_destroi(cliente);
    return resultado;
}

}  // namespace

// Needs an int rc in the caller's scope. An allocation failure in the string work becomes
// ZURLFTP_ERRO_MEMORIA instead of an exception escaping the C interface.
#define ZURLFTP_PROTEGE(corpo)                \
    try {                                     \
        corpo                                 \
    } catch (const std::bad_alloc &) {        \
        rc = ZURLFTP_ERRO_MEMORIA;            \
    }

int ZURLFTPCLI_ftp_get(ZURLFTPCLI *c, const char *local, const char *remoto, STRDINAM *s, long *tamanho) {
    if (c == nullptr) return ZURLFTP_ERRO_SEM_CLIENTE;
    int rc = ZURL_OK;
    ZURLFTP_PROTEGE(rc = baixa(c, local, remoto, s, tamanho);)
    loga2(c, "ftp_get(\"%s\",\"%s\")=%d.", s != nullptr ? STRDINAM_str(s) : local, rc);
    return rc;
}

int ZURLFTPCLI_ftp_put(ZURLFTPCLI *c, const char *local, const char *remoto, STRDINAM *s, long *tamanho) {
    if (c == nullptr) return ZURLFTP_ERRO_SEM_CLIENTE;
    int rc = ZURL_OK;
    ZURLFTP_PROTEGE(rc = envia(c, local, remoto, s, tamanho);)
    loga2(c, "ftp_put(\"%s\",\"%s\")=%d.", s != nullptr ? STRDINAM_str(s) : "null", rc);
    return rc;
}

int ZURLFTPCLI_ftp_existe_arquivo(ZURLFTPCLI *c, const char *remoto) {
    if (c == nullptr) return ZURLFTP_ERRO_SEM_CLIENTE;
    int rc = ZURL_OK;
    ZURLFTP_PROTEGE(rc = existe(c, remoto);)
    loga(c, "ftp_existe_arquivo(%s)=%d.", remoto, rc);
    return rc;
}

int ZURLFTPCLI_ftp_cria_diretorio(ZURLFTPCLI *c, const char *diretorio) {
    if (c == nullptr) return ZURLFTP_ERRO_SEM_CLIENTE;
    int rc = ZURL_OK;
    ZURLFTP_PROTEGE(rc = comando_de_diretorio(c, diretorio, Tipo::cria_diretorio);)
    loga(c, "ftp_cria_diretorio(%s)=%d.", diretorio, rc);
    return rc;
}

int ZURLFTPCLI_ftp_apaga_diretorio(ZURLFTPCLI *c, const char *diretorio) {
    if (c == nullptr) return ZURLFTP_ERRO_SEM_CLIENTE;
    int rc = ZURL_OK;
    ZURLFTP_PROTEGE(rc = comando_de_diretorio(c, diretorio, Tipo::apaga_diretorio);)
    loga(c, "ftp_apaga_diretorio(%s)=%d.", diretorio, rc);
    return rc;
}

int ZURLFTPCLI_ftp_apaga_arquivo(ZURLFTPCLI *c, const char *remoto) {
    if (c == nullptr) return ZURLFTP_ERRO_SEM_CLIENTE;
    int rc = ZURL_OK;
    ZURLFTP_PROTEGE(rc = comando_de_diretorio(c, remoto, Tipo::apaga_arquivo);)
    loga(c, "ftp_apaga_arquivo(%s)=%d.", remoto, rc);
    return rc;
}

int ZURLFTPCLI_ftp_copia_mascarado(ZURLFTPCLI *c, const char *diretorio_remoto, const char *diretorio_local,
                                   const char *mascara) {
    if (c == nullptr) return ZURLFTP_ERRO_SEM_CLIENTE;
    int rc = ZURL_OK;
    ZURLFTP_PROTEGE(rc = copia_mascarado(c, diretorio_remoto, diretorio_local, mascara);)
    loga(c, "ftp_copia_mascarado(\"%s\")=%d.", mascara, rc);
    return rc;
}

int ZURLFTPCLI_existe_arquivo(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                              int c, const char *remoto) {
    return uma_chamada(timeout, opcoes_log, prefixo, sufixo, a, b, c,
                       [remoto](ZURLFTPCLI *f) { return ZURLFTPCLI_ftp_existe_arquivo(f, remoto); });
}

int ZURLFTPCLI_cria_diretorio(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                              int c, const char *diretorio) {
    return uma_chamada(timeout, opcoes_log, prefixo, sufixo, a, b, c,
                       [diretorio](ZURLFTPCLI *f) { return ZURLFTPCLI_ftp_cria_diretorio(f, diretorio); });
}

int ZURLFTPCLI_apaga_diretorio(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                               int c, const char *diretorio) {
    return uma_chamada(timeout, opcoes_log, prefixo, sufixo, a, b, c,
                       [diretorio](ZURLFTPCLI *f) { return ZURLFTPCLI_ftp_apaga_diretorio(f, diretorio); });
}

int ZURLFTPCLI_apaga_arquivo(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                             int c, const char *remoto) {
    return uma_chamada(timeout, opcoes_log, prefixo, sufixo, a, b, c,
                       [remoto](ZURLFTPCLI *f) { return ZURLFTPCLI_ftp_apaga_arquivo(f, remoto); });
}

int ZURLFTPCLI_get(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b, int c,
                   const char *local, const char *remoto, STRDINAM *s, long *tamanho) {
    return uma_chamada(timeout, opcoes_log, prefixo, sufixo, a, b, c, [=](ZURLFTPCLI *f) {
        return ZURLFTPCLI_ftp_get(f, local, remoto, s, tamanho);
    });
}

int ZURLFTPCLI_put(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b, int c,
                   const char *local, const char *remoto, STRDINAM *s, long *tamanho) {
    return uma_chamada(timeout, opcoes_log, prefixo, sufixo, a, b, c, [=](ZURLFTPCLI *f) {
        return ZURLFTPCLI_ftp_put(f, local, remoto, s, tamanho);
    });
}

int ZURLFTPCLI_copia_mascarado(int timeout, int opcoes_log, const char *prefixo, const char *sufixo, int a, int b,
                               int c, const char *diretorio_remoto, const char *diretorio_local,
                               const char *mascara) {
    return uma_chamada(timeout, opcoes_log, prefixo, sufixo, a, b, c, [=](ZURLFTPCLI *f) {
        return ZURLFTPCLI_ftp_copia_mascarado(f, diretorio_remoto, diretorio_local, mascara);
    });
}
