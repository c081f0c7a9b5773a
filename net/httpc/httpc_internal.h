// Inside libpvhttpc: the context record, the process-wide state, and what the sources share.
#ifndef PVHTTPC_INTERNAL_H
#define PVHTTPC_INTERNAL_H

#include <curl/curl.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "pvdict.h"
#include "pvhttpc.h"

// The configuration record of a context.
struct ZURL_CFG {
    ZDIC *dic;             // keys without regard to case
    char *path;            // service path without leading '/'
    unsigned path_forcado; // 1 when the path came from "path_forcado"
    int timeout;
    int cnx_timeout;
    unsigned opcoes_log;
    unsigned flags;
    unsigned ssl;
    unsigned depurando;
};

struct ZURL {
    ZDIC *params[2]; // query (command 0) and form (command 1) parameters
    ZURL_CFG cfg;
    char *url;
    char *default_url;
    int comando;
    char *corpo;
    int tam_corpo;
    int modo_seguro;
    char *senha_chave; // zeroed before it is freed
    char *cert_cliente;
    char *certs_servidor;
    char autenticacao[112];
    int resultado_curl;
    long response_code;
    char erro_curl[CURL_ERROR_SIZE];
    curl_slist *cabecalhos;
    char separadores[3][2][2]; // per command: before the first parameter, before every further one
    int versao_http;           // 0 libcurl's default, 1 HTTP 1.0, 2 HTTP 1.1
    char *sessao_saas;
    int enviou;                // a byte of the request went out (or the progress watch is off)
    curl_off_t tam_upload;
    FILE *upload;
    int fazendo_upload;
};

struct ZURLSOAPCLI {
    ZURL *z;
    STRDINAM *resposta;
};

namespace pvurl {

// ---- Process-wide state ---------------------------------------------------------------------------------------

struct Global {
    int valor;
    char *arquivo_cfg;
    char *pacote_certificado;
    char *certificados_servidor;
    CURLSH *dns;
};
Global &global();

// ---- Texts ----------------------------------------------------------------------------------------------------

// "(null)" for a null text, as the log lines write it.
inline const char *nn(const char *s) { return s != nullptr ? s : "(null)"; }
// Replaces *campo with a copy of texto (NULL frees it); false when memory runs out (*campo then freed).
bool troca_texto(char **campo, const char *texto);
// Frees *campo after overwriting it with zeros.
void apaga_texto(char **campo);
// Decimal number as the configuration reads it: blanks and a sign, digits up to the first other character.
long numero(const char *texto);
// Secrets hidden in what is logged: the values of Authorization and Proxy-Authorization header lines, of the
// query parameter service_sessao_saas and the contents of the elements senha, ANovaSenha and
// service_sessao_saas.
std::string mascara_segredos(std::string_view texto);

// ---- Configuration ----------------------------------------------------------------------------------------

// The configured value of a key, or NULL.
inline const char *token(const ZURL *z, const char *chave) { return ZDIC_recupera(z->cfg.dic, chave); }

// Time-outs normalised; command from general flags 32 and 128; secure mode from the ssl value.
void aplica_derivados(ZURL *z);
// The record from the dictionary (after a load) and the settings line under log option 1.
void aplica_cfg(ZURL *z, unsigned opcoes);
int log_linha_cfg(ZURL *z);

// ---- Log ----------------------------------------------------------------------------------------------------

int log_printf(const char *formato, ...) __attribute__((format(printf, 1, 2)));
// Under the log option bits given (any of them set).
#define ZURL_LOG_SE(z, bits, ...) \
    do { \
        if (((z)->cfg.opcoes_log & (bits)) != 0) pvurl::log_printf(__VA_ARGS__); \
    } while (0)
// Text dump with secrets masked.
int log_txt_dump_mascarado(const char *titulo, const char *dados, size_t n);
// Text dump when every byte is below 128, else hexadecimal dump; secrets masked either way.
int log_dump_trace(const char *titulo, const char *dados, size_t n);

// ---- Requests -------------------------------------------------------------------------------------------------

// The base URL (steps of the SaaS redirector, URL, default URL, address), setting the secure mode.
int monta_url_base(ZURL *z, std::string *saida);
// Base URL and query: the SaaS parameters and the query dictionary, values escaped with the handle.
int monta_url_completa(ZURL *z, CURL *curl, std::string *saida);
// libcurl's trace: informational texts and headers whole under log option 32, data whole under opcao_dados,
// otherwise the byte counts under opcao_contagens. Always 0.
int trace_curl(const ZURL *z, curl_infotype tipo, const char *dados, size_t n, unsigned opcao_contagens,
               unsigned opcao_dados);
// Maps a libcurl result to the library's code.
int mapeia_resultado_curl(int resultado);
// The body stored without the "http_dados" dump (the SOAP client dumps its own "Req").
bool guarda_corpo(ZURL *z, const char *texto, int tamanho);

}  // namespace pvurl

#endif  // PVHTTPC_INTERNAL_H
