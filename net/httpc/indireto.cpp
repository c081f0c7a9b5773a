// The indirect request: the context's request described as a JSON object named after libcurl's options, for
// another program to perform; and the parameter setters that mark a value's JSON type.
#include <cstdio>
#include <new>
#include <string>

#include "httpc_internal.h"

namespace pvurl {
namespace {

constexpr const char *kTagUrl = "CURLOPT_URL";
constexpr const char *kTagComando = "CURLOPT_CUSTOMREQUEST";
constexpr const char *kTagPostfields = "CURLOPT_POSTFIELDS";
constexpr const char *kTagVerifypeer = "CURLOPT_SSL_VERIFYPEER";
constexpr const char *kTagReturntransfer = "CURLOPT_RETURNTRANSFER";
constexpr const char *kTagCabecalhos = "CURLOPT_HTTPHEADER";
constexpr const char *kTagTimeout = "CURLOPT_TIMEOUT";
constexpr const char *kTagCnxTimeout = "CURLOPT_CONNECTTIMEOUT";

// Owns a node until it is handed on.
struct No {
    ZJSON *p;
    explicit No(ZJSON *n) : p(n) {}
    ~No() { ZJSON_destroi(p); }
    No(const No &) = delete;
    No &operator=(const No &) = delete;
    ZJSON *solta() {
        ZJSON *n = p;
        p = nullptr;
        return n;
    }
};

bool acrescenta(ZJSON *objeto, const char *chave, ZJSON *item) {
    if (item == nullptr) return false;
    if (ZJSON_adiciona_item(objeto, chave, item) == 1) return true;
    ZJSON_destroi(item);
    return false;
}

ZJSON *booleano(bool v) { return ZJSON_cria_um(v ? ZJSON_TIPO_TRUE : ZJSON_TIPO_FALSE); }

// By the first character: 'F' false, 'T' true, a quote a string of the rest, anything else the whole text.
ZJSON *valor_tipado(const char *texto) {
    switch (texto[0]) {
    case 'F': return booleano(false);
    case 'T': return booleano(true);
    case '\'': return ZJSON_cria_String(texto + 1);
    default: return ZJSON_cria_String(texto);
    }
}

// The header lines in the order added, or one blank when there are none.
bool acrescenta_cabecalhos(const ZURL *z, ZJSON *objeto) {
    if (z->cabecalhos == nullptr) return acrescenta(objeto, kTagCabecalhos, ZJSON_cria_String(" "));
    No lista(ZJSON_cria_um(ZJSON_TIPO_ARRAY));
    if (lista.p == nullptr) return false;
    for (const curl_slist *l = z->cabecalhos; l != nullptr; l = l->next) {
        ZJSON *linha = ZJSON_cria_String(l->data);
        if (linha == nullptr) return false;
        if (ZJSON_adiciona_a_array(lista.p, linha) != 1) {
            ZJSON_destroi(linha);
            return false;
        }
    }
    return acrescenta(objeto, kTagCabecalhos, lista.solta());
}

// The body parsed as JSON, when there is one; a body that is not JSON cannot be described.
bool acrescenta_corpo(const ZURL *z, ZJSON *objeto) {
    if (z->corpo == nullptr) return true;
    return acrescenta(objeto, kTagPostfields, ZJSON_parse_string(z->corpo));
}

int prepara_json(ZURL *z, ZJSON **json) {
    aplica_derivados(z);
    No objeto(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    if (objeto.p == nullptr) return ZURL_ERRO_JSON;
    std::string url;
    {
        CURL *curl = curl_easy_init();
        if (curl == nullptr) return ZURL_ERRO_CURL_HANDLE;
        const int rc = monta_url_completa(z, curl, &url);
        curl_easy_cleanup(curl);
        if (rc != ZURL_OK) return rc;
    }
    const char *comando = z->comando == ZURL_CMD_POST ? "POST" : z->comando == ZURL_CMD_PATCH ? "PATCH" : "GET";
    // The description says what an execution does: the server is verified unless general flag 8 is set.
    const bool verifica = (z->cfg.flags & ZURL_FLAG_NAO_VERIFICA) == 0;
    const bool ok = acrescenta(objeto.p, kTagUrl, ZJSON_cria_String(url.c_str())) &&
                    acrescenta(objeto.p, kTagComando, ZJSON_cria_String(comando)) &&
                    acrescenta_cabecalhos(z, objeto.p) && acrescenta_corpo(z, objeto.p) &&
                    acrescenta(objeto.p, kTagTimeout, ZJSON_cria_inteiro(z->cfg.timeout)) &&
                    acrescenta(objeto.p, kTagCnxTimeout, ZJSON_cria_inteiro(z->cfg.cnx_timeout)) &&
                    acrescenta(objeto.p, kTagVerifypeer, booleano(verifica)) &&
                    acrescenta(objeto.p, kTagReturntransfer, booleano(true));
    if (!ok) return ZURL_ERRO_JSON;
    *json = objeto.solta();
    return ZURL_OK;
}

int prepara_string(ZURL *z, ZJSON **json) {
    aplica_derivados(z);
    No objeto(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    if (objeto.p == nullptr || !acrescenta_cabecalhos(z, objeto.p)) return ZURL_ERRO_JSON;
    ZDIC *d = z->params[ZURL_CMD_GET];
    for (ZDIC_ITEM *it = ZDIC_inicio(d); it != ZDIC_fim(d); ZDIC_IT_anda(&it)) {
        if (!acrescenta(objeto.p, ZDIC_IT_getChave(it), valor_tipado(ZDIC_IT_getValor(it)))) return ZURL_ERRO_JSON;
    }
    if (!acrescenta_corpo(z, objeto.p)) return ZURL_ERRO_JSON;
    ZJSON *copia = ZJSON_cria_copia(objeto.p);
    if (copia == nullptr) return ZURL_ERRO_JSON;
    *json = copia;
    return ZURL_OK;
}

}  // namespace
}  // namespace pvurl

void ZURL_indireto_param_string(ZURL *z, const char *nome, const char *valor) {
    if (z == nullptr) return;
    try {
        ZURL_param_string(z, nome, (std::string("'") + (valor != nullptr ? valor : "")).c_str());
    } catch (const std::bad_alloc &) {
        // Nothing is stored without memory for the text.
    }
}

void ZURL_indireto_param_inteiro(ZURL *z, const char *nome, int valor) { ZURL_param_inteiro(z, nome, valor); }

int ZURL_indireto_param_booleano(ZURL *z, const char *nome, int valor) {
    ZURL_param_string(z, nome, valor != 0 ? "TRUE" : "FALSE");
    return 0;
}

int ZURL_indireto_prepara_json(ZURL *z, ZJSON **json) {
    if (z == nullptr || json == nullptr) return ZURL_ERRO_JSON;
    try {
        return pvurl::prepara_json(z, json);
    } catch (const std::bad_alloc &) {
        return ZURL_ERRO_JSON;
    }
}

int ZURL_indireto_prepara_string(ZURL *z, ZJSON **json) {
    if (z == nullptr || json == nullptr) return ZURL_ERRO_JSON;
    try {
        return pvurl::prepara_string(z, json);
    } catch (const std::bad_alloc &) {
        return ZURL_ERRO_JSON;
    }
}

const char *ZURL_indireto_tag_url(void) { return pvurl::kTagUrl; }
const char *ZURL_indireto_tag_comando(void) { return pvurl::kTagComando; }
const char *ZURL_indireto_tag_postfields(void) { return pvurl::kTagPostfields; }
const char *ZURL_indireto_tag_verifypeer(void) { return pvurl::kTagVerifypeer; }
const char *ZURL_indireto_tag_returntransfer(void) { return pvurl::kTagReturntransfer; }
