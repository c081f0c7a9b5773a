// HTTP/1.0 answers (failure, file, string) with the cross-origin lines, and the file server ZSRVHTTP with its
// filters and its configuration "ZSRVHTTP.CFG".
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "pvdict.h"
#include "pvdynstr.h"
#include "wsock_internal.h"

using namespace pvwsock;

namespace {

constexpr char kServidor[] = "ZWSOCK";
// Status used when a caller passes no status or an empty one.
constexpr char kFalhaPadrao[] = "400 Bad";
constexpr char kSemMemoria[] = "507 Memoria insuficiente";
constexpr char kProibido[] = "403 Forbidden";
// Size of the filter table; configura2 returns 1 once all slots are taken.
constexpr int kMaxFiltros = 4;

bool tem_marcador() {
    // Checked once per process at the first call, relative to the working directory; creating or
    // deleting the file later changes nothing.
    static const bool existe = access("ZSRVHTTP_CAB0.TXT", F_OK) == 0;
    return existe;
}

// Adds cross-origin lines only when the request had an Origin or was a POST; the origin is echoed,
// otherwise "*" is sent only when the marker file exists.
void linhas_cors(ZWSOCK_CNX *c, STRDINAM *s) {
    const char *origin = c->campos[ZWSOCK_CAMPO_ORIGIN].texto;
    const bool post = c->campos[ZWSOCK_CAMPO_POST].texto != nullptr;
    if (origin == nullptr && !post) return;
    STRDINAM_printf(s, "Access-Control-Allow-Credentials: true\r\n");
    if (origin != nullptr) {
        STRDINAM_printf(s, "Access-Control-Allow-Origin: %s\r\n", origin);
    } else if (tem_marcador()) {
        STRDINAM_printf(s, "Access-Control-Allow-Origin: *\r\n");
    }
}

// Raw bytes go out as HTTP payload; ZWSOCK_x_envia takes a non-const pointer, hence the cast.
int envia_cru(ZWSOCK_CNX *c, const void *dados, size_t tam) {
    return ZWSOCK_x_envia(c, static_cast<unsigned char *>(const_cast<void *>(dados)), static_cast<int>(tam),
                          ZWSOCK_TX_HTTP);
}

// The 200 header of an answer of that length; false when it could not be built or sent.
bool envia_cabecalho(ZWSOCK_CNX *c, const char *tipo, unsigned long tam, const char *rotulo, bool *enviado) {
    // enviado turns true just before the send, so callers log a write error only when building
    // succeeded and the send then failed.
    log_ctx(c->ctx, 1, "[%s]Servindo %lub.", rotulo != nullptr ? rotulo : "", tam);
    STRDINAM *s = nullptr;
    *enviado = false;
    if (STRDINAM_cria(&s) != 0) return false;
    bool ok = STRDINAM_printf(s, "HTTP/1.0 200 OK\r\nServer: %s\r\n", kServidor) == 0;
    if (ok) {
        linhas_cors(c, s);
        ok = STRDINAM_printf(s, "Content-Type: %s\r\nContent-Length: %lu\r\n\r\n", tipo != nullptr ? tipo : "", tam) == 0;
    }
    if (ok) {
        *enviado = true;
        ok = envia_cru(c, STRDINAM_str(s), static_cast<size_t>(STRDINAM_tam(s))) == 0;
    }
    STRDINAM_destroi(s);
    return ok;
}

// True only for a segment that is exactly ".."; "a/../b" is caught, "a/..b" and "..." are not.
bool tem_segmento_pai(const char *path) {
    const char *p = path;
    while (*p != '\0') {
        const char *fim = std::strchr(p, '/');
        const size_t n = fim != nullptr ? static_cast<size_t>(fim - p) : std::strlen(p);
        if (n == 2 && p[0] == '.' && p[1] == '.') return true;
        if (fim == nullptr) break;
        p = fim + 1;
    }
    return false;
}

// Strips every trailing slash: "dir//" becomes "dir" and "/" becomes empty, which le_cfg then
// turns into ".".
void tira_barras_finais(char *texto) {
    size_t n = std::strlen(texto);
    while (n > 0 && texto[n - 1] == '/') texto[--n] = '\0';
}

}  // namespace

// Server state: defaults, the configuration file and arguments fill it, and a filter slot is free
// while its callback is null.
struct ZSRVHTTP {
    ZWSOCK_CTX *ctx;
    unsigned porta;
    unsigned opcoes;
    int nivel_log;
    int espera;
    int conexoes;
    char diretorio[256];
    struct Filtro {
        char nome[30];
        char prefixo[256];
        ZSRVHTTP_FILTRO callback;
        int valor;
        int flags;
    } filtros[kMaxFiltros];
};

namespace {

// The first filter whose prefix starts the path handles the request and gets the full path, the
// rest after the prefix and a string to fill. A filtered path skips the ".." check. Always returns
// 0.
int trata_pedido(ZSRVHTTP *srv, ZWSOCK_CNX *c, const char *path) {
    for (ZSRVHTTP::Filtro &f : srv->filtros) {
        if (f.callback == nullptr) continue;
        const size_t n = std::strlen(f.prefixo);
        if (std::strncmp(path, f.prefixo, n) != 0) continue;
        STRDINAM *resposta = nullptr;
        if (STRDINAM_cria(&resposta) != 0) {
            ZWSOCK_x_http_serve_falha(c, kSemMemoria);
            return 0;
        }
        ZSRVHTTP_PAR par = {f.valor, c};
        void *valor = (f.flags & ZSRVHTTP_FILTRO_PAR) != 0 ? static_cast<void *>(&par)
                                                            : reinterpret_cast<void *>(static_cast<intptr_t>(f.valor));
        const int rc = f.callback(valor, path, path + n, resposta);
        // Result 1 sends the filled string as a failure status, 2 sends it as text/html, and any
        // other result sends nothing here.
        if (rc == 1) {
            if (ZWSOCK_x_http_serve_falha(c, STRDINAM_str(resposta)) != 0) {
                log_ctx(srv->ctx, 1, "[%s]http_serve_falha() falhou.", f.nome);
            }
        } else if (rc == 2) {
            if (ZWSOCK_x_http_serve_string(c, resposta, "text/html", f.nome) != 0) {
                log_ctx(srv->ctx, 1, "[%s]http_serve_string() falhou.", f.nome);
            }
        }
        STRDINAM_destroi(resposta);
        return 0;
    }
    // A path that climbs out of the base directory is not served.
    if (tem_segmento_pai(path)) {
        log_ctx(srv->ctx, 1, "[%s]caminho com \"..\" recusado.", path);
        ZWSOCK_x_http_serve_falha(c, kProibido);
        return 0;
    }
    const size_t tam_path = std::strlen(path);
    // Directory, path and terminator must fit the name buffer; "." plus "/a.txt" needs 8. A longer
    // name is only logged and no answer is sent.
    if (std::strlen(srv->diretorio) + tam_path + 1 > 254) {
        log_ctx(srv->ctx, 1, "nome de arquivo muito longo para servir(%db).", static_cast<int>(tam_path));
        return 0;
    }
    char arquivo[256];
    const size_t tam_dir = std::strlen(srv->diretorio);
    std::memcpy(arquivo, srv->diretorio, tam_dir);
    std::memcpy(arquivo + tam_dir, path, tam_path + 1);
    if (ZWSOCK_x_http_serve_arquivo(c, arquivo, "application/x-download") != 0) {
        log_ctx(srv->ctx, 1, "[%s]http_serve_arquivo() falhou.", arquivo);
    }
    return 0;
}

// Only HTTP requests with a path reach the server; the server comes from the context's application
// pointer.
int callback_http_only(ZWSOCK_CNX *c, int motivo, void *, void *in, int) {
    if (motivo != ZWSOCK_CALLBACK_HTTP || in == nullptr) return 0;
    ZSRVHTTP *srv = static_cast<ZSRVHTTP *>(ZWSOCK_pega_ptr_aplic(c));
    if (srv == nullptr) return 0;
    return trata_pedido(srv, c, static_cast<const char *>(in));
}

// Keys are read without regard to case; a number missing from the file leaves the field's default,
// and each value goes through strtol cast to the field's type.
void le_cfg(ZSRVHTTP *srv) {
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return;
    ZDIC_muda_opcoes(d, ZDIC_OPC_SEM_CAIXA);
    if (ZDIC_le_de_arquivo(d, "ZSRVHTTP.CFG") > 0) {
        auto numero = [d](const char *chave, auto *campo) {
            const char *v = ZDIC_recupera(d, chave);
            if (v != nullptr) *campo = static_cast<std::remove_pointer_t<decltype(campo)>>(std::strtol(v, nullptr, 10));
        };
        numero("PORT", &srv->porta);
        numero("NIVEL_LOG", &srv->nivel_log);
        numero("TIMEOUT", &srv->espera);
        numero("MAX_CONEXOES", &srv->conexoes);
        numero("OPCOES", &srv->opcoes);
        if (const char *v = ZDIC_recupera(d, "PATH_LOCAL")) {
            std::snprintf(srv->diretorio, sizeof srv->diretorio, "%s", v);
            tira_barras_finais(srv->diretorio);
            if (srv->diretorio[0] == '\0') std::snprintf(srv->diretorio, sizeof srv->diretorio, ".");
        }
    }
    ZDIC_destroi(d);
}

// Session size zero, so aloca_sessao allocates nothing for these connections.
const ZWSOCK_PROTOC kProtocoloHttp = {"http-only", callback_http_only, 0};

}  // namespace

// "403 Forbidden" becomes the status line "HTTP/1.0 403 Forbidden"; a null or empty status uses
// "400 Bad".
int ZWSOCK_x_http_serve_falha(ZWSOCK_CNX *cnx, const char *status) {
    if (cnx == nullptr) return -1;
    if (status == nullptr || status[0] == '\0') status = kFalhaPadrao;
    STRDINAM *s = nullptr;
    if (STRDINAM_cria(&s) != 0) return -1;
    STRDINAM_printf(s, "HTTP/1.0 %s\r\nServer: %s\r\n", status, kServidor);
    linhas_cors(cnx, s);
    STRDINAM_printf(s, "\r\n");
    const int rc = envia_cru(cnx, STRDINAM_str(s), static_cast<size_t>(STRDINAM_tam(s)));
    STRDINAM_destroi(s);
    if (rc != 0) {
        log_ctx(cnx->ctx, 1, "ERROR writing to socket");
        return -1;
    }
    return 0;
}

int ZWSOCK_x_http_serve_arquivo(ZWSOCK_CNX *cnx, const char *caminho, const char *tipo) {
    if (cnx == nullptr || caminho == nullptr) return -1;
    const int fd = open(caminho, O_RDONLY | O_CLOEXEC);
    struct stat st;
    // Only regular files are served; a failed open, a failed fstat or any other file type answers
    // "400 Bad".
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        log_ctx(cnx->ctx, 1, "[%s]falha ao abrir.", caminho);
        ZWSOCK_x_http_serve_falha(cnx, kFalhaPadrao);
        return -1;
    }
    bool enviado = false;
    // Content-Length comes from fstat, before any byte is read.
    if (!envia_cabecalho(cnx, tipo, static_cast<unsigned long>(st.st_size), caminho, &enviado)) {
        if (enviado) log_ctx(cnx->ctx, 1, "ERROR writing to socket");
        close(fd);
        return -1;
    }
    unsigned long blocos = 0;
    char bloco[512];
    // Streams the file in 512-byte reads: a 1300-byte file usually takes reads of 512, 512 and
    // 276.
    for (;;) {
        const ssize_t n = read(fd, bloco, sizeof bloco);
        if (n == 0) break;
        if (n < 0) {
            log_ctx(cnx->ctx, 1, "falha na leitura");
            close(fd);
            return -1;
        }
        if (envia_cru(cnx, bloco, static_cast<size_t>(n)) != 0) {
            log_ctx(cnx->ctx, 1, "ERROR writing to socket");
            close(fd);
            return -1;
        }
        ++blocos;
    }
    close(fd);
    log_ctx(cnx->ctx, 1, "serviu %lu blocos.", blocos);
    return 0;
}

int ZWSOCK_x_http_serve_string(ZWSOCK_CNX *cnx, STRDINAM *s, const char *tipo, const char *rotulo) {
    if (cnx == nullptr) return -1;
    const int tam = STRDINAM_tam(s);
    bool enviado = false;
    // An empty string still gets a 200 header with Content-Length 0.
    if (tam <= 0) return envia_cabecalho(cnx, tipo, 0, rotulo, &enviado) ? 0 : -1;
    // The body is copied before sending, and the copy is what goes out and is dumped to the log.
    char *copia = static_cast<char *>(std::malloc(static_cast<size_t>(tam)));
    if (copia == nullptr) {
        ZWSOCK_x_http_serve_falha(cnx, kSemMemoria);
        return -1;
    }
    std::memcpy(copia, STRDINAM_str(s), static_cast<size_t>(tam));
    bool ok = envia_cabecalho(cnx, tipo, static_cast<unsigned long>(tam), rotulo, &enviado) &&
              envia_cru(cnx, copia, static_cast<size_t>(tam)) == 0;
    if (ok) {
        txt_dump_ctx(cnx->ctx, 30, rotulo, copia, tam);
    } else if (enviado) {
        log_ctx(cnx->ctx, 1, "ERROR writing to socket");
    }
    std::free(copia);
    return ok ? 0 : -1;
}

// Defaults first, then the configuration file, then the arguments: a porta of zero or more and a
// non-null diretorio override both.
ZSRVHTTP *ZSRVHTTP_cria_com_porta_servidor(int porta, const char *diretorio) {
    ZSRVHTTP *srv = new (std::nothrow) ZSRVHTTP();
    if (srv == nullptr) return nullptr;
    srv->porta = 8877;
    srv->nivel_log = 1;
    srv->espera = 500;
    srv->conexoes = 4;
    std::snprintf(srv->diretorio, sizeof srv->diretorio, ".");
    le_cfg(srv);
    if (porta >= 0) srv->porta = static_cast<unsigned>(porta);
    if (diretorio != nullptr) {
        std::snprintf(srv->diretorio, sizeof srv->diretorio, "%s", diretorio);
        tira_barras_finais(srv->diretorio);
    }
    // The wait passed to ZWSOCK_escala never drops below 10.
    if (srv->espera < 10) srv->espera = 10;
    srv->ctx = ZWSOCK_cria_contextN(static_cast<int>(srv->porta), &kProtocoloHttp, 1, srv->opcoes, srv, srv->conexoes);
    if (srv->ctx == nullptr) {
        delete srv;
        return nullptr;
    }
    ZWSOCK_ctx_log_muda_nivel(srv->ctx, srv->nivel_log);
    ZWSOCK_ctx_log_muda_identif(srv->ctx, "ZSRVHTTP");
    return srv;
}

ZSRVHTTP *ZSRVHTTP_cria_servidor(const char *diretorio) { return ZSRVHTTP_cria_com_porta_servidor(-1, diretorio); }

void ZSRVHTTP_destroi(ZSRVHTTP *srv) {
    if (srv == nullptr) return;
    ZWSOCK_destroi(srv->ctx);
    delete srv;
}

int ZSRVHTTP_pega_porta(ZSRVHTTP *srv) { return srv != nullptr ? static_cast<int>(srv->porta) : 0; }

const char *ZSRVHTTP_pega_diretorio_base(ZSRVHTTP *srv) { return srv != nullptr ? srv->diretorio : ""; }

int ZSRVHTTP_escala(ZSRVHTTP *srv) { return srv != nullptr ? ZWSOCK_escala(srv->ctx, srv->espera) : 1; }

// Takes the first free slot; 0 on success, 1 for missing arguments or a full table. The prefix
// keeps at most 255 characters.
int ZSRVHTTP_configura2_filtro(ZSRVHTTP *srv, const char *nome, const char *prefixo, ZSRVHTTP_FILTRO callback,
                               int valor, int flags) {
    if (srv == nullptr || prefixo == nullptr || prefixo[0] == '\0' || callback == nullptr) return 1;
    for (ZSRVHTTP::Filtro &f : srv->filtros) {
        if (f.callback != nullptr) continue;
        std::snprintf(f.nome, sizeof f.nome, "%s", nome != nullptr ? nome : "");
        std::snprintf(f.prefixo, sizeof f.prefixo, "%s", prefixo);
        f.callback = callback;
        f.valor = valor;
        f.flags = flags;
        return 0;
    }
    return 1;
}

int ZSRVHTTP_configura_filtro(ZSRVHTTP *srv, const char *nome, const char *prefixo, ZSRVHTTP_FILTRO callback,
                              int valor) {
    return ZSRVHTTP_configura2_filtro(srv, nome, prefixo, callback, valor, 0);
}

// Only tipo 1 is answered, with the peer's IPv4 address as text; every other case leaves an empty
// string, and the result is always 0.
int ZSRVHTTP_le_info(ZWSOCK_CNX *cnx, int tipo, char *buffer, int tamanho) {
    if (buffer == nullptr || tamanho <= 0) return 0;
    buffer[0] = '\0';
    if (cnx == nullptr || tipo != 1) return 0;
    sockaddr_storage par = {};
    socklen_t n = sizeof par;
    if (getpeername(ZWSOCK_pega_handle_do_soquete(cnx), reinterpret_cast<sockaddr *>(&par), &n) != 0 ||
        par.ss_family != AF_INET) {
        return 0;
    }
    char ip[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(&par)->sin_addr, ip, sizeof ip);
    std::snprintf(buffer, static_cast<size_t>(tamanho), "%s", ip);
    return 0;
}
