// The process-wide start and end, the ZURL context, its layered configuration and its settings.
#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "httpc_internal.h"
#include "pacote.h"

namespace pvurl {
namespace {

// Filled by ZURL_inicializa and emptied by limpa_global; other files reach it through global().
Global estado_global = {0, nullptr, nullptr, nullptr, nullptr};

// The shared DNS cache is used by the transfers of every thread: one lock per kind of shared data.
pthread_mutex_t travas_dns[CURL_LOCK_DATA_LAST] = {};
// pthread_once initialises the mutexes a single time, though cria_cache_dns runs again on every
// ZURL_inicializa.
pthread_once_t travas_prontas = PTHREAD_ONCE_INIT;

void inicia_travas() {
    for (pthread_mutex_t &m : travas_dns) pthread_mutex_init(&m, nullptr);
}

// libcurl's lock callback: the access kind is ignored, so shared and exclusive access take the
// same mutex, and a kind outside the array takes no lock; destrava_dns must check the same range
// so lock and unlock stay paired.
void trava_dns(CURL *, curl_lock_data dado, curl_lock_access, void *) {
    if (dado >= 0 && dado < CURL_LOCK_DATA_LAST) pthread_mutex_lock(&travas_dns[dado]);
}

void destrava_dns(CURL *, curl_lock_data dado, void *) {
    if (dado >= 0 && dado < CURL_LOCK_DATA_LAST) pthread_mutex_unlock(&travas_dns[dado]);
}

// If any option cannot be set, the share is cleaned up and null returned; ZURL_inicializa then
// only logs the failure and still answers ZURL_OK.
CURLSH *cria_cache_dns() {
    pthread_once(&travas_prontas, inicia_travas);
    CURLSH *sh = curl_share_init();
    if (sh == nullptr) return nullptr;
    if (curl_share_setopt(sh, CURLSHOPT_LOCKFUNC, trava_dns) != CURLSHE_OK ||
        curl_share_setopt(sh, CURLSHOPT_UNLOCKFUNC, destrava_dns) != CURLSHE_OK ||
        curl_share_setopt(sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) != CURLSHE_OK) {
        curl_share_cleanup(sh);
        return nullptr;
    }
    return sh;
}

// Resets every global field, so ZURL_inicializa can run again without keeping values from an
// earlier call and ZURL_termina leaves nothing behind.
void limpa_global() {
    Global &g = estado_global;
    if (g.dns != nullptr) curl_share_cleanup(g.dns);
    g.dns = nullptr;
    troca_texto(&g.arquivo_cfg, nullptr);
    troca_texto(&g.pacote_certificado, nullptr);
    troca_texto(&g.certificados_servidor, nullptr);
    g.valor = 0;
}

// Null when construction fails; options are only set on a dictionary that was built.
ZDIC *dicionario(int opcoes) {
    ZDIC *d = ZDIC_constroi();
    if (d != nullptr) ZDIC_muda_opcoes(d, opcoes);
    return d;
}

// A key that is present replaces (or combines into) the field.
void le_unsigned(const ZURL *z, const char *chave, unsigned *campo) {
    if (const char *v = token(z, chave)) *campo = static_cast<unsigned>(numero(v));
}
// In aplica_cfg the plain key is applied first, then the _or key sets bits and the _and key clears
// the bits it names: flags=6, flags_or=1, flags_and=4 gives 6, then 7, then 3.
void le_or(const ZURL *z, const char *chave, unsigned *campo) {
    if (const char *v = token(z, chave)) *campo |= static_cast<unsigned>(numero(v));
}
void le_and(const ZURL *z, const char *chave, unsigned *campo) {
    if (const char *v = token(z, chave)) *campo &= ~static_cast<unsigned>(numero(v));
}

// Afterwards timeout is at least 3 and cnx_timeout lies between 2 and timeout - 1: timeout 2 with
// cnx 0 becomes 3 and 2; timeout 10 with cnx 15 becomes 10 and 9; timeout 3 with cnx 1 becomes 3
// and 2.
void normaliza_timeouts(ZURL_CFG *c) {
    if (c->timeout <= 2) c->timeout = 3;
    if (c->cnx_timeout <= 0 || c->cnx_timeout >= c->timeout) c->cnx_timeout = c->timeout - 1;
    if (c->cnx_timeout <= 1) c->cnx_timeout = 2;
}

// "//api/x" is kept as "api/x"; a null path clears the stored one.
void guarda_path_sem_barras(ZURL *z, const char *path) {
    if (path != nullptr) {
        while (*path == '/') ++path;
    }
    troca_texto(&z->cfg.path, path);
}

}  // namespace

Global &global() { return estado_global; }

// PATCH is tested after POST, so with both flags set the command is PATCH; with neither set an
// earlier command stays. The secure mode follows ssl here, and ZURL_prefixo_protocolo reads it.
void aplica_derivados(ZURL *z) {
    normaliza_timeouts(&z->cfg);
    if ((z->cfg.flags & ZURL_FLAG_POST) != 0) z->comando = ZURL_CMD_POST;
    if ((z->cfg.flags & ZURL_FLAG_PATCH) != 0) z->comando = ZURL_CMD_PATCH;
    z->modo_seguro = z->cfg.ssl != 0 ? 1 : 0;
}

void aplica_cfg(ZURL *z, unsigned opcoes) {
    ZURL_CFG &c = z->cfg;
    if ((opcoes & 2) != 0 && token(z, "endereco") == nullptr) ZDIC_guarda(c.dic, "endereco", "127.0.0.1:9090");
    if (const char *forcado = token(z, "path_forcado")) {
        c.path_forcado = 1;
        guarda_path_sem_barras(z, forcado);
    } else {
        c.path_forcado = 0;
        guarda_path_sem_barras(z, token(z, "path"));
    }
    le_unsigned(z, "ssl", &c.ssl);
    if (const char *v = token(z, "timeout")) c.timeout = static_cast<int>(numero(v));
    if (const char *v = token(z, "conexao_timeout")) c.cnx_timeout = static_cast<int>(numero(v));
    le_unsigned(z, "opcoes", &c.opcoes_log);
    le_or(z, "opcoes_or", &c.opcoes_log);
    le_and(z, "opcoes_and", &c.opcoes_log);
    le_unsigned(z, "flags", &c.flags);
    le_or(z, "flags_or", &c.flags);
    le_and(z, "flags_and", &c.flags);
    le_unsigned(z, "depurando", &c.depurando);
    le_or(z, "depurando_or", &c.depurando);
    le_and(z, "depurando_and", &c.depurando);
    aplica_derivados(z);
}

// Returns log_printf's result, which the load functions pass on to their callers.
int log_linha_cfg(ZURL *z) {
    const ZURL_CFG &c = z->cfg;
    return log_printf("s%d[%s][%s]%s[%s]%lds/%lds;log=%ld;f=%d;cmd=%d;depu=%d.", static_cast<int>(c.ssl),
                      nn(token(z, "endereco")), nn(token(z, "proxy")), c.path_forcado != 0 ? "+" : "",
                      nn(c.path), static_cast<long>(c.timeout), static_cast<long>(c.cnx_timeout),
                      static_cast<long>(c.opcoes_log), static_cast<int>(c.flags), z->comando,
                      static_cast<int>(c.depurando));
}

}  // namespace pvurl

using pvurl::nn;

int ZURL_inicializa(int valor, const char *arquivo_cfg, const char *pacote_certificado,
                    const char *certificados_servidor) {
    // On failure the error is returned before the global state is touched, so earlier settings
    // stay.
    const CURLcode rc = curl_global_init(CURL_GLOBAL_ALL);
    if (rc != CURLE_OK) {
        pvurl::log_printf("ZURL_inicializa()=%d.", static_cast<int>(rc));
        return ZURL_ERRO_CURL_GLOBAL;
    }
    pvurl::log_printf("ZURL_inicializa():[%s]", nn(curl_version()));
    // Cleared first, so an argument given as null leaves that global unset rather than keeping an
    // earlier value.
    pvurl::limpa_global();
    pvurl::Global &g = pvurl::global();
    g.valor = valor;
    if (arquivo_cfg != nullptr) {
        pvurl::troca_texto(&g.arquivo_cfg, arquivo_cfg);
        pvurl::log_printf("CFG:[%s]", arquivo_cfg);
    }
    if (pacote_certificado != nullptr) {
        pvurl::troca_texto(&g.pacote_certificado, pacote_certificado);
        pvurl::log_printf("Lib.Cert.Local:[%s]", pacote_certificado);
    }
    if (certificados_servidor != nullptr) {
        pvurl::troca_texto(&g.certificados_servidor, certificados_servidor);
        pvurl::log_printf("List.Cert.Serv:[%s]", certificados_servidor);
    }
    g.dns = pvurl::cria_cache_dns();
    pvurl::log_printf(g.dns != nullptr ? "Compartilhamento de DNS criado." : "Falha ao criar compartilhamento de DNS.");
    return ZURL_OK;
}

void ZURL_termina(void) {
    // The DNS share is cleaned up before curl_global_cleanup, while libcurl is still initialised.
    pvurl::limpa_global();
    curl_global_cleanup();
    pvurl::log_printf("ZURL_termina().");
}

// *pz is null on every failure; calloc zeroes the context, so ZURL_destroi can run on one that was
// only partly built.
int ZURL_cria(ZURL **pz, int flags) {
    if (pz == nullptr) return ZURL_ERRO_MEM_CONTEXTO;
    *pz = nullptr;
    ZURL *z = static_cast<ZURL *>(std::calloc(1, sizeof(ZURL)));
    if (z == nullptr) return ZURL_ERRO_MEM_CONTEXTO;
    // Parameter names are kept exactly as given, in byte order.
    z->params[0] = pvurl::dicionario(ZDIC_OPC_CHAVE_EXATA);
    z->params[1] = pvurl::dicionario(ZDIC_OPC_CHAVE_EXATA);
    if (z->params[0] == nullptr || z->params[1] == nullptr) {
        ZURL_destroi(z);
        return ZURL_ERRO_DIC_PARAMETROS;
    }
    z->cfg.dic = pvurl::dicionario(ZDIC_OPC_SEM_CAIXA);
    if (z->cfg.dic == nullptr) {
        ZURL_destroi(z);
        return ZURL_ERRO_DIC_CFG;
    }
    *pz = z;
    // *pz is already set, so the global certificate and configuration are applied to a returned
    // context, and their failures still end in ZURL_OK; bit 1 of flags skips them.
    if ((flags & 1) == 0) {
        const pvurl::Global &g = pvurl::global();
        if (g.pacote_certificado != nullptr) ZURL_certificado_local(z, g.pacote_certificado);
        ZURL_certificados_do_servidor(z, g.certificados_servidor);
        if (g.arquivo_cfg != nullptr) ZURL_carrega_uma_config(z, g.arquivo_cfg);
    }
    // Only GET and POST get separators; those of the other commands stay zeroed by calloc.
    for (int cmd : {ZURL_CMD_GET, ZURL_CMD_POST}) {
        z->separadores[cmd][0][0] = '?';
        z->separadores[cmd][1][0] = '&';
    }
    return ZURL_OK;
}

void ZURL_destroi(ZURL *z) {
    if (z == nullptr) return;
    ZDIC_destroi(z->params[0]);
    ZDIC_destroi(z->params[1]);
    curl_slist_free_all(z->cabecalhos);
    std::free(z->url);
    std::free(z->default_url);
    std::free(z->corpo);
    pvurl::apaga_texto(&z->senha_chave);
    std::free(z->cert_cliente);
    std::free(z->certs_servidor);
    std::free(z->sessao_saas);
    ZDIC_destroi(z->cfg.dic);
    std::free(z->cfg.path);
    // explicit_bzero is used because a plain memset right before free may be dropped.
    explicit_bzero(z->autenticacao, sizeof z->autenticacao);
    std::free(z);
}

// Null when there was nothing to destroy; otherwise pz, with *pz now null.
ZURL **ZURL_ptr_destroi(ZURL **pz) {
    if (pz == nullptr || *pz == nullptr) return nullptr;
    ZURL_destroi(*pz);
    *pz = nullptr;
    return pz;
}

// Bit 1 of opcoes goes to ZDIC_le_arquivos_3cfg and bit 2 to aplica_cfg; null prefix or suffix
// becomes "". The answer is 0 unless the summary log option is set.
int ZURL_C_carrega_configs(ZURL *z, const char *prefixo, const char *sufixo, int a, int b, int c,
                           const char *nome_extra, unsigned opcoes) {
    if (z == nullptr) return 0;
    ZDIC_le_arquivos_3cfg(z->cfg.dic, prefixo != nullptr ? prefixo : "", sufixo != nullptr ? sufixo : "", a, b, c,
                          nome_extra, static_cast<int>(opcoes & 1));
    pvurl::aplica_cfg(z, opcoes);
    if ((z->cfg.opcoes_log & ZURL_LOG_RESUMO) == 0) return 0;
    if (nome_extra != nullptr) {
        pvurl::log_printf("====CFG(\"%s\",\"%s\",%d,%d,%d,\"%s\",%u).", nn(prefixo), nn(sufixo), a, b, c,
                          nome_extra, opcoes);
    } else {
        pvurl::log_printf("====CFG(\"%s\",\"%s\",%d,%d,%d,%u).", nn(prefixo), nn(sufixo), a, b, c, opcoes);
    }
    return pvurl::log_linha_cfg(z);
}

int ZURL_B_carrega_configs(ZURL *z, const char *prefixo, const char *sufixo, int a, int b, int c,
                           const char *nome_extra) {
    return ZURL_C_carrega_configs(z, prefixo, sufixo, a, b, c, nome_extra, 0);
}

int ZURL_carrega_configs(ZURL *z, const char *prefixo, const char *sufixo, int a, int b, int c) {
    return ZURL_C_carrega_configs(z, prefixo, sufixo, a, b, c, nullptr, 0);
}

int ZURL_carrega_uma_config(ZURL *z, const char *arquivo) {
    if (z == nullptr) return 0;
    // With a null file nothing is read, but the settings are applied again from the current
    // dictionary.
    if (arquivo != nullptr) ZDIC_le_de_arquivo(z->cfg.dic, arquivo);
    pvurl::aplica_cfg(z, 0);
    if ((z->cfg.opcoes_log & ZURL_LOG_RESUMO) == 0) return 0;
    pvurl::log_printf("====CFG(\"%s\").", nn(arquivo));
    return pvurl::log_linha_cfg(z);
}

const char *ZURL_cfg_le_token(ZURL *z, const char *chave) {
    return z != nullptr && chave != nullptr ? ZDIC_recupera(z->cfg.dic, chave) : nullptr;
}

void ZURL_muda_opcoes_de_log(ZURL *z, unsigned opcoes) {
    if (z != nullptr) z->cfg.opcoes_log = opcoes;
}

unsigned ZURL_opcoes_de_log(ZURL *z) { return z != nullptr ? z->cfg.opcoes_log : 0; }

unsigned ZURL_pega_opcoes_de_log(ZURL *z) { return ZURL_opcoes_de_log(z); }

// Goes through normaliza_timeouts, so ZURL_muda_timeout(z, 1) stores 3 and may lower cnx_timeout
// to 2.
void ZURL_muda_timeout(ZURL *z, int segundos) {
    if (z == nullptr) return;
    z->cfg.timeout = segundos;
    pvurl::normaliza_timeouts(&z->cfg);
}

// With a timeout of 30, asking for 100 stores 29.
void ZURL_muda_cnx_timeout(ZURL *z, int segundos) {
    if (z == nullptr) return;
    z->cfg.cnx_timeout = segundos;
    pvurl::normaliza_timeouts(&z->cfg);
}

int ZURL_pega_timeout(ZURL *z) { return z != nullptr ? z->cfg.timeout : 0; }

int ZURL_timeout_em_segundos(ZURL *z) { return ZURL_pega_timeout(z); }

int ZURL_pega_cnx_timeout(ZURL *z) { return z != nullptr ? z->cfg.cnx_timeout : 0; }

int ZURL_cnx_timeout_em_segundos(ZURL *z) { return ZURL_pega_cnx_timeout(z); }

unsigned ZURL_flags_gerais(ZURL *z) { return z != nullptr ? z->cfg.flags : 0; }

unsigned ZURL_flags_depuracao(ZURL *z) { return z != nullptr ? z->cfg.depurando : 0; }

int ZURL_descartando_sessao_SaaS(ZURL *z) { return (ZURL_flags_gerais(z) & ZURL_FLAG_SEM_SAAS) != 0 ? 1 : 0; }

int ZURL_usando_path_forcado(ZURL *z) { return z != nullptr ? static_cast<int>(z->cfg.path_forcado) : 0; }

// The configured path is tried first, then default_url, then "".
const char *ZURL_pega_path(ZURL *z) {
    if (z == nullptr) return "";
    if (z->cfg.path != nullptr) return z->cfg.path;
    if (z->default_url != nullptr) return z->default_url;
    return "";
}

void ZURL_guarda_path(ZURL *z, const char *path) {
    if (z != nullptr) pvurl::guarda_path_sem_barras(z, path);
}

// aplica_derivados also renormalises the timeouts and re-applies the POST and PATCH flags, which
// may replace a command set by ZURL_guarda_comando_http.
void ZURL_muda_ssl(ZURL *z, unsigned ssl) {
    if (z == nullptr) return;
    z->cfg.ssl = ssl;
    pvurl::aplica_derivados(z);
}

unsigned ZURL_pega_modo_seguro(ZURL *z) { return z != nullptr ? z->cfg.ssl : 0; }

const char *ZURL_le_endereco(ZURL *z) { return ZURL_cfg_le_token(z, "endereco"); }

const char *ZURL_prefixo_protocolo(ZURL *z) { return z != nullptr && z->modo_seguro != 0 ? "https:" : "http:"; }

void ZURL_guarda_comando_http(ZURL *z, int comando) {
    if (z == nullptr) return;
    z->comando = comando;
    ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "cmd_http:%d.", comando);
}

int ZURL_pega_comando_http(ZURL *z) { return z != nullptr ? z->comando : 0; }

void ZURL_SaaS_guarda_sessao(ZURL *z, const char *sessao) {
    if (z == nullptr) return;
    // An empty session text counts as no session.
    pvurl::troca_texto(&z->sessao_saas, sessao != nullptr && *sessao != '\0' ? sessao : nullptr);
}

int ZURL_SaaS_sessao_ativa(ZURL *z) { return z != nullptr && z->sessao_saas != nullptr ? 1 : 0; }

void ZURL_certificados_do_servidor(ZURL *z, const char *arquivo) {
    if (z != nullptr) pvurl::troca_texto(&z->certs_servidor, arquivo);
}

// A null context answers ZURL_ERRO_PACOTE_ABRIR and a failed read returns le_pacote's code. Only a
// valid bundle clears the old password and client certificate, so one without field 3 leaves no
// certificate.
int ZURL_certificado_local(ZURL *z, const char *pacote) {
    if (z == nullptr) return ZURL_ERRO_PACOTE_ABRIR;
    pvurl::RegistroPacote registro;
    const int rc = pvurl::le_pacote(pacote, &registro);
    if (rc != pvurl::kPacoteOk) return rc;
    // An expired bundle (or one without expiry) is ignored: requests go out with the earlier settings.
    if (pvurl::confere_validade(registro, std::time(nullptr)) != pvurl::kPacoteOk) return ZURL_OK;
    pvurl::apaga_texto(&z->senha_chave);
    std::free(z->cert_cliente);
    z->cert_cliente = nullptr;
    if (const char *senha = registro.campo(2)) pvurl::troca_texto(&z->senha_chave, senha);
    if (const char *caminho = registro.campo(3)) {
        // Leading whitespace is skipped; a path made only of whitespace leaves cert_cliente null.
        while (*caminho == ' ' || *caminho == '\t' || *caminho == '\r' || *caminho == '\n' || *caminho == '\f' ||
               *caminho == '\v') {
            ++caminho;
        }
        if (*caminho != '\0') pvurl::troca_texto(&z->cert_cliente, caminho);
    }
    return ZURL_OK;
}
