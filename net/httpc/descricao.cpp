// The request description of a context: URL, parameters, separators, header lines, version, body, credentials.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "httpc_internal.h"

namespace pvurl {

// Frees the old body and stores a copy of the text. A null text only clears the body. A negative
// length takes the whole text. For example, "abc" with 2 stores "ab", and with 10 or -1 stores
// "abc". A failed allocation returns false, leaving the body null and its length zero.
bool guarda_corpo(ZURL *z, const char *texto, int tamanho) {
    std::free(z->corpo);
    z->corpo = nullptr;
    z->tam_corpo = 0;
    if (texto == nullptr) return true;
    // A length beyond the text would send bytes that are not there: the text's own length is the limit.
    const size_t tam_texto = std::strlen(texto);
    const size_t n = tamanho < 0 || static_cast<size_t>(tamanho) > tam_texto ? tam_texto : static_cast<size_t>(tamanho);
    z->corpo = static_cast<char *>(std::malloc(n + 1));
    if (z->corpo == nullptr) return false;
    std::memcpy(z->corpo, texto, n);
    // The extra zero byte past tam_corpo lets corpo also serve as a C string.
    z->corpo[n] = '\0';
    z->tam_corpo = static_cast<int>(n);
    return true;
}

}  // namespace pvurl

void ZURL_guarda_url(ZURL *z, const char *url) {
    if (z != nullptr) pvurl::troca_texto(&z->url, url);
}

void ZURL_guarda_default_url(ZURL *z, const char *url) {
    if (z != nullptr) pvurl::troca_texto(&z->default_url, url);
}

const char *ZURL_pega_url(ZURL *z) { return z != nullptr ? z->url : nullptr; }

const char *ZURL_pega_default_url(ZURL *z) { return z != nullptr ? z->default_url : nullptr; }

void ZURL_param_cmd_string(ZURL *z, int comando, const char *nome, const char *texto) {
    // Null names and commands outside GET..POST are dropped without a report. When the request
    // runs, GET parameters go into the URL's query and POST parameters into the form body.
    if (z == nullptr || nome == nullptr || comando < ZURL_CMD_GET || comando > ZURL_CMD_POST) return;
    ZDIC_guarda(z->params[comando], nome, texto);
}

void ZURL_param_cmd_inteiro(ZURL *z, int comando, const char *nome, int valor) {
    // Sixteen bytes hold any 32-bit int in decimal: "-2147483648" takes 11 plus the terminator.
    char texto[16];
    std::snprintf(texto, sizeof texto, "%d", valor);
    ZURL_param_cmd_string(z, comando, nome, texto);
}

void ZURL_param_string(ZURL *z, const char *nome, const char *texto) {
    if (z != nullptr) ZURL_param_cmd_string(z, z->comando, nome, texto);
}

void ZURL_param_inteiro(ZURL *z, const char *nome, int valor) {
    if (z != nullptr) ZURL_param_cmd_inteiro(z, z->comando, nome, valor);
}

void ZURL_muda_separadores(ZURL *z, char primeiro, char demais) {
    // Only the first byte of each separator changes. Index 0 goes before the first query parameter
    // and index 1 before each later one.
    if (z == nullptr || z->comando < ZURL_CMD_GET || z->comando > ZURL_CMD_PATCH) return;
    z->separadores[z->comando][0][0] = primeiro;
    z->separadores[z->comando][1][0] = demais;
}

void ZURL_guarda_http_header(ZURL *z, const char *linha) {
    if (z == nullptr || linha == nullptr) return;
    // If the append fails the list keeps its earlier lines and this line is dropped.
    if (curl_slist *lista = curl_slist_append(z->cabecalhos, linha)) z->cabecalhos = lista;
    const unsigned o = z->cfg.opcoes_log;
    // When verbose tracing and header logging are both on, the trace already shows the line as
    // sent. So it is logged here only otherwise, in masked form, and a failed allocation only
    // loses the log line.
    if ((o & ZURL_LOG_DETALHE) != 0 && (o & (ZURL_LOG_VERBOSO | ZURL_LOG_CABECALHOS)) !=
                                           (ZURL_LOG_VERBOSO | ZURL_LOG_CABECALHOS)) {
        try {
            pvurl::log_printf("http_header=[%s]", pvurl::mascara_segredos(linha).c_str());
        } catch (const std::bad_alloc &) {
        }
    }
}

void ZURL_guarda_http_version(ZURL *z, const char *versao) {
    if (z == nullptr) return;
    // The value goes straight to CURLOPT_HTTP_VERSION. In libcurl, 2 and 1 select 1.1 and 1.0, and
    // 0 leaves the choice to libcurl, as for any other text or a null one.
    if (versao != nullptr && std::strcmp(versao, "1.1") == 0) {
        z->versao_http = 2;
        ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "HTTP 1.1");
    } else if (versao != nullptr && std::strcmp(versao, "1.0") == 0) {
        z->versao_http = 1;
        ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "HTTP 1.0");
    } else {
        z->versao_http = 0;
        ZURL_LOG_SE(z, ZURL_LOG_DETALHE, "HTTP ?.? [%s]", pvurl::nn(versao));
    }
}

void ZURL_guarda_http_dados(ZURL *z, const char *texto, int tamanho) {
    // A null text clears the body and logs nothing. The dump is skipped when the verbose data
    // trace already shows the bytes.
    if (z == nullptr || !pvurl::guarda_corpo(z, texto, tamanho) || z->corpo == nullptr) return;
    const unsigned o = z->cfg.opcoes_log;
    if ((o & ZURL_LOG_DUMPS) != 0 && (o & (ZURL_LOG_VERBOSO | ZURL_LOG_DADOS)) != (ZURL_LOG_VERBOSO | ZURL_LOG_DADOS)) {
        pvurl::log_txt_dump_mascarado("http_dados", z->corpo, static_cast<size_t>(z->tam_corpo));
    }
}

int ZURL_guardou_autenticacao(ZURL *z, const char *usuario, const char *senha) {
    if (z == nullptr) return 0;
    constexpr int kMaximo = 110;
    if (usuario == nullptr || *usuario == '\0') {
        ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "Autent: sem usuario.");
        return 0;
    }
    if (senha == nullptr || *senha == '\0') {
        ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "Autent: sem senha.");
        return 0;
    }
    const size_t n_usuario = std::strlen(usuario);
    const size_t n_senha = std::strlen(senha);
    // Counts the user, the colon, the password and the terminator. A 50-byte user with a 58-byte
    // password gives 110 and fits; one byte more is refused, and every refusal leaves the stored
    // credentials unchanged.
    const size_t total = n_usuario + n_senha + 2;
    if (total > static_cast<size_t>(kMaximo)) {
        ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "Autent muito grande:%d>%d.", static_cast<int>(total), kMaximo);
        return 0;
    }
    // "%s:%s", which fits: total counts the colon and the terminating zero.
    std::memcpy(z->autenticacao, usuario, n_usuario);
    z->autenticacao[n_usuario] = ':';
    std::memcpy(z->autenticacao + n_usuario + 1, senha, n_senha);
    z->autenticacao[n_usuario + 1 + n_senha] = '\0';
    // The user name only: the password stays out of the log.
    ZURL_LOG_SE(z, ZURL_LOG_CABECALHOS, "autentica:%s.", usuario);
    // An execution sends these credentials whenever their first byte is not zero.
    return 1;
}
