// One execution of a context's request through a fresh libcurl handle: URL and query, form body, options,
// TLS, proxy, trace, the response writers and the mapping of the result.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "httpc_internal.h"

namespace pvurl {
namespace {

// These defaults apply when a SaaS session has no "saas_endereco" or "saas_path" token.
constexpr const char *kSaasEndereco = "127.0.0.1";
constexpr const char *kSaasPath = "halvern_saas/saas_redirect.php5";
// A masked URL of 140 characters or more is logged as a dump instead of on one line.
constexpr size_t kUrlCurta = 140;

const char *prefixo(bool seguro) { return seguro ? "https:" : "http:"; }

const char *separador(const ZURL *z, int qual) {
    // For a command outside GET..PATCH there is no separator, so parameters are joined directly.
    if (z->comando < ZURL_CMD_GET || z->comando > ZURL_CMD_PATCH) return "";
    return z->separadores[z->comando][qual];
}

// The URL of the service itself (URL, default URL or address and path), without touching the secure mode.
int url_servico(const ZURL *z, std::string *saida, bool *seguro) {
    const char *base = z->url != nullptr ? z->url : z->default_url;
    if (base != nullptr) {
        *seguro = strncasecmp(base, "https:", 6) == 0;
        *saida = base;
        return ZURL_OK;
    }
    const char *endereco = token(z, "endereco");
    if (endereco == nullptr) return ZURL_ERRO_SEM_URL;
    *seguro = z->cfg.ssl != 0;
    *saida = std::string(prefixo(*seguro)) + "//" + endereco;
    if (z->cfg.path != nullptr) *saida += std::string("/") + z->cfg.path;
    return ZURL_OK;
}

// The service URL from the first '/' after its "//".
std::string caminho_do_servico(const std::string &url) {
    const size_t barras = url.find("//");
    if (barras == std::string::npos) return url;
    const size_t barra = url.find('/', barras + 2);
    return barra == std::string::npos ? url.substr(barras + 2) : url.substr(barra);
}

// "%s%s=%s" with the separator before the first parameter, then the one before every further one.
class Consulta {
public:
    Consulta(CURL *curl, const ZURL *z, std::string *saida, bool sem_primeiro)
        : curl_(curl), z_(z), saida_(saida), sem_primeiro_(sem_primeiro) {}
    bool acrescenta(const char *nome, const char *valor) {
        // Only the value is escaped; the name goes in as given. Length 0 makes libcurl measure the
        // value itself. On failure nothing has been appended yet.
        char *escapado = curl_easy_escape(curl_, valor != nullptr ? valor : "", 0);
        if (escapado == nullptr) return false;
        *saida_ += primeiro_ ? (sem_primeiro_ ? "" : separador(z_, 0)) : separador(z_, 1);
        primeiro_ = false;
        *saida_ += nome;
        *saida_ += '=';
        *saida_ += escapado;
        curl_free(escapado);
        return true;
    }
    bool acrescenta_todos(ZDIC *d) {
        // Stops at the first pair that cannot be escaped. The pairs already written stay in the
        // output.
        for (ZDIC_ITEM *it = ZDIC_inicio(d); it != ZDIC_fim(d); ZDIC_IT_anda(&it)) {
            if (!acrescenta(ZDIC_IT_getChave(it), ZDIC_IT_getValor(it))) return false;
        }
        return true;
    }

private:
    CURL *curl_;
    const ZURL *z_;
    std::string *saida_;
    bool sem_primeiro_;
    bool primeiro_ = true;
};

// ---- libcurl callbacks ----

struct Alvo {
    // Only the field that matches the chosen writer is read: s for escreve_string, f for
    // escreve_arquivo.
    ZURL *z;
    STRDINAM *s;
    FILE *f;
};

size_t escreve_string(char *dados, size_t tam_cada, size_t nmemb, void *p) {
    Alvo *alvo = static_cast<Alvo *>(p);
    // Returning anything other than n makes libcurl abort the transfer with a write error. A
    // zero-sized call returns 0, which equals n, so that call does not abort.
    const size_t n = tam_cada * nmemb;
    if (n == 0) {
        log_printf("writeCallback_string(tam_cada=%lu,nmemb=%lu)...", static_cast<unsigned long>(tam_cada),
                   static_cast<unsigned long>(nmemb));
        return 0;
    }
    const int rc = STRDINAM_put_bloco(alvo->s, dados, static_cast<int>(n));
    if (rc != STRDINAM_OK) {
        log_printf("writeCallback_string(tam_cada=%lu,nmemb=%lu),STRDINAM_put_bloco(%lub)=%d.",
                   static_cast<unsigned long>(tam_cada), static_cast<unsigned long>(nmemb),
                   static_cast<unsigned long>(n), rc);
        return 0;
    }
    return n;
}

size_t escreve_arquivo(char *dados, size_t tam_cada, size_t nmemb, void *p) {
    Alvo *alvo = static_cast<Alvo *>(p);
    const size_t n = tam_cada * nmemb;
    // A short write returns 0, which stops the transfer rather than leaving a silently truncated
    // file.
    return std::fwrite(dados, 1, n, alvo->f) == n ? n : 0;
}

int progresso(void *p, curl_off_t, curl_off_t, curl_off_t, curl_off_t enviado) {
    // Records that request bytes went out. executa uses this to tell a timeout before sending from
    // one after. Returning 0 lets the transfer go on.
    if (enviado > 0) static_cast<ZURL *>(p)->enviou = 1;
    return 0;
}

int trace(CURL *, curl_infotype tipo, char *dados, size_t n, void *p) {
    // Byte counts are logged at the summary level and full data dumps need the data option.
    return trace_curl(static_cast<const ZURL *>(p), tipo, dados, n, ZURL_LOG_RESUMO, ZURL_LOG_DADOS);
}

// ---- Setting up a transfer ----

void configura_dns(ZURL *z, CURL *curl) {
    if ((z->cfg.flags & ZURL_FLAG_SEM_CACHE_DNS) != 0) {
        ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "Sem compartilhamento.");
    } else if (global().dns != nullptr) {
        curl_easy_setopt(curl, CURLOPT_SHARE, global().dns);
        curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, -1L);
        ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "Compartilhamento ativado.");
    } else {
        ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "Compartilhamento nao criado.");
    }
}

void configura_proxy(ZURL *z, CURL *curl) {
    const char *proxy = token(z, "proxy");
    if (proxy == nullptr) {
        // An empty proxy keeps libcurl from taking one from the environment.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "Sem proxy.");
        return;
    }
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy);
    ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "proxy=[%s]", proxy);
    // The scrambled form first; the plain key serves configurations written before it.
    const char *credenciais = ZDIC_cript_recupera(z->cfg.dic, "autorizacao_proxy");
    if (credenciais == nullptr) return;
    curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, credenciais);
    curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    if ((z->cfg.opcoes_log & ZURL_LOG_DETALHE) != 0) {
        // Only the part before the first colon is logged, so the proxy password stays out of the
        // log.
        const char *dois_pontos = std::strchr(credenciais, ':');
        const int n = dois_pontos != nullptr ? static_cast<int>(dois_pontos - credenciais)
                                             : static_cast<int>(std::strlen(credenciais));
        log_printf("proxyuser=[%.*s]", n, credenciais);
    }
}

void configura_tls(ZURL *z, CURL *curl) {
    // TLS options are set only when the URL build chose secure mode.
    if (z->modo_seguro == 0) return;
    curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM");
    if (z->cert_cliente != nullptr) {
        if (z->senha_chave != nullptr) curl_easy_setopt(curl, CURLOPT_KEYPASSWD, z->senha_chave);
        ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "Cert.Local:[%s]", z->cert_cliente);
        curl_easy_setopt(curl, CURLOPT_SSLCERT, z->cert_cliente);
    }
    if (z->certs_servidor != nullptr) curl_easy_setopt(curl, CURLOPT_CAINFO, z->certs_servidor);
    // The server is verified, peer and host name, against the given certificates or the system's store;
    // general flag 8 is the explicit way out.
    const bool verifica = (z->cfg.flags & ZURL_FLAG_NAO_VERIFICA) == 0;
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, verifica ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, verifica ? 2L : 0L);
}

void acrescenta_expect_vazio(ZURL *z) {
    // Looks for an exact match so that repeated executions of the same context do not stack
    // duplicate lines. An empty "Expect:" header keeps libcurl from waiting for a 100-continue
    // reply before sending a body.
    for (const curl_slist *l = z->cabecalhos; l != nullptr; l = l->next) {
        if (std::strcmp(l->data, "Expect:") == 0) return;
    }
    if (curl_slist *lista = curl_slist_append(z->cabecalhos, "Expect:")) z->cabecalhos = lista;
}

int monta_corpo_de_formulario(ZURL *z, CURL *curl) {
    // A body that is already stored wins, and the POST parameters are then ignored. A body built
    // here stays in the context, so later executions reuse it instead of rebuilding it.
    if (z->corpo != nullptr) return ZURL_OK;
    std::string formulario;
    Consulta c(curl, z, &formulario, true);
    if (!c.acrescenta_todos(z->params[ZURL_CMD_POST])) return ZURL_ERRO_STRDINAM;
    // The text is written to the body only when at least one parameter was added; with none, the
    // request stays without a body.
    if (!formulario.empty()) ZURL_guarda_http_dados(z, formulario.c_str(), -1);
    return ZURL_OK;
}

void loga_url(ZURL *z, const std::string &url) {
    if ((z->cfg.opcoes_log & ZURL_LOG_DETALHE) == 0) return;
    const std::string mascarada = mascara_segredos(url);
    if (mascarada.size() < kUrlCurta) {
        log_printf("URL=[%s]", mascarada.c_str());
    } else {
        ZURL_log_txt_dump("URL", mascarada.data(), static_cast<int>(mascarada.size()));
    }
}

struct Handle {
    // Cleanup runs on every return path, including the early error returns.
    CURL *curl = curl_easy_init();
    ~Handle() {
        if (curl != nullptr) curl_easy_cleanup(curl);
    }
};

int executa(ZURL *z, curl_write_callback escritor, Alvo *alvo) {
    aplica_derivados(z);
    ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "executa_curl():timeout=%lds/%lds;modo=%d.", static_cast<long>(z->cfg.timeout),
                static_cast<long>(z->cfg.cnx_timeout), z->modo_seguro);
    Handle h;
    if (h.curl == nullptr) return ZURL_ERRO_CURL_HANDLE;
    CURL *curl = h.curl;
    std::string url;
    try {
        // The URL is built before the form body because the SaaS branch adds the service
        // parameters only while no body is stored.
        const int rc = monta_url_completa(z, curl, &url);
        if (rc != ZURL_OK) return rc;
        const int rc_corpo = monta_corpo_de_formulario(z, curl);
        if (rc_corpo != ZURL_OK) return rc_corpo;
    } catch (const std::bad_alloc &) {
        return ZURL_ERRO_STRDINAM;
    }

    if ((z->cfg.flags & ZURL_FLAG_SEM_PROGRESSO) != 0) {
        // With progress reporting off, the request counts as sent, so a timeout is never turned
        // into a connection failure.
        z->enviou = 1;
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    } else {
        z->enviou = 0;
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progresso);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, z);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    if ((z->cfg.opcoes_log & ZURL_LOG_VERBOSO) != 0) {
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, z);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, trace);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    }
    configura_dns(z, curl);
    // An empty encoding makes libcurl offer every compression it supports and decode the answer
    // before the writer sees it.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(z->versao_http));
    if (z->corpo != nullptr) {
        // libcurl reads corpo in place during perform, and the context keeps it alive until then.
        // The explicit size avoids any dependence on a terminator.
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, z->corpo);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(z->tam_corpo));
    }
    // PATCH reuses the POST body setup and only changes the method name.
    if (z->comando == ZURL_CMD_PATCH) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PATCH");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    try {
        loga_url(z, url);
    } catch (const std::bad_alloc &) {
    }
    configura_proxy(z, curl);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, alvo);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, escritor);
    configura_tls(z, curl);
    if ((z->cfg.flags & ZURL_FLAG_EXPECT_VAZIO) != 0 || (z->cfg.flags & ZURL_FLAG_EXPECT_CURL) == 0) {
        acrescenta_expect_vazio(z);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, z->cabecalhos);
    // With no read function set, libcurl reads the file with fread. The size is given only when
    // known, and a zero size leaves the length open.
    if (z->upload != nullptr) {
        curl_easy_setopt(curl, CURLOPT_READDATA, z->upload);
        if (z->tam_upload > 0) curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, z->tam_upload);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Morvath_ZURL");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(z->cfg.timeout));
    // The FTP response wait is kept one second under the overall timeout.
    curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, static_cast<long>(z->cfg.timeout - 1));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(z->cfg.cnx_timeout));
    // With this option, HTTP answers of 400 or above fail the perform. That is why the response
    // code is read only on failure; on success response_code keeps its earlier value.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Cleared first so that a failure without a message does not log a stale one.
    z->erro_curl[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, z->erro_curl);
    if (z->autenticacao[0] != '\0') curl_easy_setopt(curl, CURLOPT_USERPWD, z->autenticacao);

    int resultado = curl_easy_perform(curl);
    z->resultado_curl = resultado;
    if (resultado != CURLE_OK) {
        long codigo = 0;
        if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &codigo) != CURLE_OK) codigo = 0;
        z->response_code = codigo;
    }
    if (resultado == CURLE_OK) {
        ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "perform()=%d", resultado);
        return ZURL_OK;
    }
    ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "perform()=%d[%ld][%s]", resultado, z->response_code, z->erro_curl);
    // A timeout before any byte was sent is reported as a connection failure. For example, an
    // unreachable host that times out at 13s maps as CURLE_COULDNT_CONNECT.
    if (resultado == CURLE_OPERATION_TIMEDOUT && z->enviou == 0) {
        resultado = CURLE_COULDNT_CONNECT;
        ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "TimeOut=>FalhaCnx.");
    }
    return mapeia_resultado_curl(resultado);
}

bool sem_dump_de_dados(const ZURL *z) {
    const unsigned o = z->cfg.opcoes_log;
    // Dumps are skipped when they are off, or when the verbose data trace already shows the
    // received bytes.
    return (o & ZURL_LOG_DUMPS) == 0 || (o & (ZURL_LOG_VERBOSO | ZURL_LOG_DADOS)) == (ZURL_LOG_VERBOSO | ZURL_LOG_DADOS);
}

int exec_string(ZURL *z, STRDINAM *s) {
    // The answer is appended to s, so only the bytes added by this execution, starting at antes,
    // are dumped.
    const int antes = STRDINAM_tam(s);
    Alvo alvo = {z, s, nullptr};
    const int rc = executa(z, escreve_string, &alvo);
    if (rc == ZURL_OK && !sem_dump_de_dados(z)) {
        // Answers carry the same session values and passwords as requests.
        log_txt_dump_mascarado("Rx", STRDINAM_str(s) + antes, static_cast<size_t>(STRDINAM_tam(s) - antes));
    }
    return rc;
}

}  // namespace

// libcurl requires a return of 0 from this callback. A type with the line's own option dumps in
// full, with text masked. Otherwise, when the counts option is set, only the size is logged. Text
// lines have no count form.
int trace_curl(const ZURL *z, curl_infotype tipo, const char *dados, size_t n, unsigned opcao_contagens,
               unsigned opcao_dados) {
    const unsigned o = z->cfg.opcoes_log;
    struct Linha {
        const char *titulo;
        unsigned opcao_inteiro;
        const char *resumo;
    };
    const Linha linhas[] = {
        {"cURL", ZURL_LOG_CABECALHOS, nullptr},
        {"RxH", ZURL_LOG_CABECALHOS, "RxH:%ldb."},
        {"TxH", ZURL_LOG_CABECALHOS, "TxH:%ldb."},
        {"RxD", opcao_dados, "RxD:%ldb."},
        {"TxD", opcao_dados, "TxD:%ldb."},
    };
    // The table is indexed by curl_infotype, which runs TEXT, HEADER_IN, HEADER_OUT, DATA_IN,
    // DATA_OUT from 0 to 4. The SSL data types past DATA_OUT are ignored.
    if (tipo < CURLINFO_TEXT || tipo > CURLINFO_DATA_OUT) return 0;
    const Linha &l = linhas[tipo];
    if ((o & l.opcao_inteiro) != 0) {
        if (tipo == CURLINFO_TEXT) {
            log_txt_dump_mascarado(l.titulo, dados, n);
        } else {
            log_dump_trace(l.titulo, dados, n);
        }
    } else if (l.resumo != nullptr && (o & opcao_contagens) != 0) {
        log_printf(l.resumo, static_cast<long>(n));
    }
    return 0;
}

int monta_url_base(ZURL *z, std::string *saida) {
    // A SaaS session sends every request to the redirect endpoint, with secure mode taken from
    // "saas_ssl". The real service travels in the query that monta_url_completa adds.
    if (z->sessao_saas != nullptr) {
        z->modo_seguro = numero(token(z, "saas_ssl")) != 0 ? 1 : 0;
        const char *endereco = token(z, "saas_endereco");
        const char *path = token(z, "saas_path");
        *saida = std::string(prefixo(z->modo_seguro != 0)) + "//" + (endereco != nullptr ? endereco : kSaasEndereco) +
                 "/" + (path != nullptr ? path : kSaasPath);
        return ZURL_OK;
    }
    bool seguro = false;
    const int rc = url_servico(z, saida, &seguro);
    // Secure mode changes only on success; configura_tls reads it when the transfer is set up.
    if (rc == ZURL_OK) z->modo_seguro = seguro ? 1 : 0;
    return rc;
}

int monta_url_completa(ZURL *z, CURL *curl, std::string *saida) {
    const int rc = monta_url_base(z, saida);
    if (rc != ZURL_OK) return rc;
    Consulta c(curl, z, saida, false);
    if (z->sessao_saas != nullptr) {
        const char *indicador = token(z, "saas_indic");
        // The indicator defaults to "1". An empty one, or one starting with a space or a tab,
        // leaves sou_pdv out.
        if (indicador == nullptr) indicador = "1";
        if (*indicador != '\0' && *indicador != ' ' && *indicador != '\t' &&
            !c.acrescenta("sou_pdv", indicador)) {
            return ZURL_ERRO_STRDINAM;
        }
        if (z->corpo == nullptr) {
            std::string servico;
            bool seguro = false;
            const int rc_servico = url_servico(z, &servico, &seguro);
            if (rc_servico != ZURL_OK) return rc_servico;
            if (!c.acrescenta("service_sessao_saas", z->sessao_saas) ||
                !c.acrescenta("saas_service", caminho_do_servico(servico).c_str())) {
                return ZURL_ERRO_STRDINAM;
            }
        }
    }
    // GET parameters come after any SaaS parameters, joined with the context's separators.
    return c.acrescenta_todos(z->params[ZURL_CMD_GET]) ? ZURL_OK : ZURL_ERRO_STRDINAM;
}

}  // namespace pvurl

using pvurl::nn;

int ZURL_exec_string(ZURL *z, STRDINAM *s) {
    if (z == nullptr) return ZURL_ERRO_SEM_URL;
    if (s == nullptr) return ZURL_ERRO_STRDINAM;
    return pvurl::exec_string(z, s);
}

int ZURL_exec_arquivo(ZURL *z, const char *arquivo) {
    if (z == nullptr) return ZURL_ERRO_SEM_URL;
    // Opening with "wb" empties the file before the request. A failed request leaves whatever was
    // written so far.
    FILE *f = arquivo != nullptr ? std::fopen(arquivo, "wb") : nullptr;
    if (f == nullptr) return ZURL_ERRO_ARQUIVO;
    pvurl::Alvo alvo = {z, nullptr, f};
    const int rc = pvurl::executa(z, pvurl::escreve_arquivo, &alvo);
    std::fclose(f);
    ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "get_arquivo(%s)=%d.", arquivo, rc);
    return rc;
}

int ZURL_exec_upload(ZURL *z, const char *arquivo, STRDINAM *s) {
    if (z == nullptr) return ZURL_ERRO_SEM_URL;
    off_t tamanho = 0;
    int rc = ZURL_ERRO_ARQUIVO;
    if (FILE *f = arquivo != nullptr ? std::fopen(arquivo, "rb") : nullptr) {
        // The size is measured by seeking to the end, and the file is rewound before libcurl reads
        // it. The upload fields are reset afterwards so that later executions of the context send
        // no file.
        if (fseeko(f, 0, SEEK_END) == 0 && (tamanho = ftello(f)) >= 0 && fseeko(f, 0, SEEK_SET) == 0) {
            z->upload = f;
            z->tam_upload = tamanho;
            z->fazendo_upload = 1;
            // The answer goes to s. Without s the upload is not attempted and the file is still
            // closed.
            rc = s != nullptr ? pvurl::exec_string(z, s) : ZURL_ERRO_STRDINAM;
            z->upload = nullptr;
            z->tam_upload = 0;
            z->fazendo_upload = 0;
        }
        std::fclose(f);
    }
    // The logged size stays 0 when the file could not be opened or measured.
    pvurl::log_printf("exec_upload(\"%s\",%ldb)=%d.", nn(arquivo), static_cast<long>(tamanho), rc);
    return rc;
}

namespace pvurl {
namespace {

// A one-shot download: a context of its own with the download settings, one execution, and it is gone.
template <typename Executa>
int baixa(const char *url, int flags, Executa executa) {
    ZURL *z = nullptr;
    // The context is destroyed on every path once it has been created. The URL is stored after the
    // download settings and configuration are loaded.
    int rc = ZURL_cria(&z, flags);
    if (rc != ZURL_OK) return rc;
    ZURL_muda_timeout(z, 13);
    ZURL_muda_cnx_timeout(z, 12);
    ZURL_carrega_uma_config(z, "ZURL_BAIXA.CFG");
    ZURL_guarda_url(z, url);
    rc = executa(z);
    ZURL_destroi(z);
    return rc;
}

}  // namespace
}  // namespace pvurl

int ZURL_http_baixa_arquivo(const char *arquivo, const char *url, int flags) {
    const int rc = pvurl::baixa(url, flags, [arquivo](ZURL *z) { return ZURL_exec_arquivo(z, arquivo); });
    pvurl::log_printf("http_baixa_arq(\"%s\",\"%s\")=%d.", nn(arquivo), nn(url), rc);
    return rc;
}

int ZURL_http_baixa_string(STRDINAM *s, const char *url, int flags) {
    const int rc = pvurl::baixa(url, flags, [s](ZURL *z) { return ZURL_exec_string(z, s); });
    pvurl::log_printf("http_baixa_string(\"%s\")=%d.", nn(url), rc);
    return rc;
}

int ZURL_pega_efet_url(ZURL *z, STRDINAM *s) {
    if (z == nullptr) return ZURL_ERRO_SEM_URL;
    pvurl::aplica_derivados(z);
    try {
        std::string url;
        // Builds only the base URL, without the query. As a side effect it sets secure mode, just
        // as an execution would.
        const int rc = pvurl::monta_url_base(z, &url);
        if (rc != ZURL_OK) return rc;
        return STRDINAM_puts(s, url.c_str()) == STRDINAM_OK ? ZURL_OK : ZURL_ERRO_STRDINAM;
    } catch (const std::bad_alloc &) {
        return ZURL_ERRO_STRDINAM;
    }
}

// Holds the code read after the last failed execution, or 0.
long ZURL_pega_response_code(ZURL *z) { return z != nullptr ? z->response_code : 0; }
