// The SOAP client: one SOAP 1.1 POST per handle, its envelope and headers, the SaaS session, and the one-call
// forms and configuration readers over it.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "httpc_internal.h"

namespace pvurl {
namespace {

// Opening of every request envelope. It stops inside the ns namespace attribute, so submete
// appends the caller's namespace and then the closing quote and bracket right after it.
constexpr const char *kEnvelope =
    "<SOAP-ENV:Envelope"
    " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:ns=\"urn:";
// Body opening, written after the optional SOAP header. kFim then closes both the body and the
// envelope and ends with CRLF.
constexpr const char *kCorpo = "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr const char *kFim = "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";

// Maps null to an empty string, so the string building in this file never reads through a null
// pointer.
const char *texto(const char *s) { return s != nullptr ? s : ""; }

// The session and service path go into the SOAP header as element text.
std::string escapa_xml(const char *s) {
    // A null input yields an empty string. Every byte other than the five XML special characters
    // is copied as is, so multibyte UTF-8 passes unchanged. Example: a&b<c gives a&amp;b&lt;c.
    std::string saida;
    for (const char *p = texto(s); *p != '\0'; ++p) {
        switch (*p) {
        case '&': saida += "&amp;"; break;
        case '<': saida += "&lt;"; break;
        case '>': saida += "&gt;"; break;
        case '"': saida += "&quot;"; break;
        case '\'': saida += "&apos;"; break;
        default: saida += *p;
        }
    }
    return saida;
}

// Picks the service path by rank. A forced path wins over everything. Otherwise an explicit
// caminho is used, rewritten under path_base when that key is set. Otherwise it is the context's
// path plus sufixo. The result feeds both the default URL and the SAAS header.
std::string caminho_do_servico(ZURL *z, const char *caminho, const char *sufixo) {
    // The forced path is kept without leading slashes, so one is put back in front.
    if (ZURL_usando_path_forcado(z) != 0) return std::string("/") + ZURL_pega_path(z);
    if (caminho != nullptr) {
        // With path_base the first segment of caminho is replaced by the base. Example: base /novo
        // and caminho /svc/op give base novo, resto svc/op and segundo /op, so the result is
        // /novo/op.
        if (const char *base = ZURL_cfg_le_token(z, "path_base")) {
            while (*base == '/') ++base;
            const char *resto = caminho;
            while (*resto == '/') ++resto;
            const char *segundo = std::strchr(resto, '/');
            return std::string("/") + base + (segundo != nullptr ? segundo : caminho);
        }
        // Without path_base, caminho is returned unchanged, including any leading slashes it has.
        return caminho;
    }
    // Example: path svc and sufixo /op give /svc/op. A null sufixo adds nothing.
    return std::string("/") + ZURL_pega_path(z) + texto(sufixo);
}

// Runs in order: it sets the HTTP version and headers, stores a default URL, builds and stores the
// envelope, runs the request into h->resposta and maps the result. It is reached only through
// ZURLSOAPCLI_submete, which has already checked h and h->resposta.
int submete(ZURLSOAPCLI *h, const char *acao, const char *nome_namespace, const char *caminho,
            const char *sufixo, const char *corpo) {
    ZURL *z = h->z;
    const unsigned log = ZURL_opcoes_de_log(z);
    // ZURL_FLAG_HTTP10 in the general flags selects HTTP/1.0; otherwise the version is 1.1.
    ZURL_guarda_http_version(z, (ZURL_flags_gerais(z) & ZURL_FLAG_HTTP10) != 0 ? "1.0" : "1.1");

    // An action starting with '#' gets the namespace in front. Action #Op with namespace Svc gives
    // SOAPAction: "urn:Svc#Op". Action Op gives "urn:Op", and the namespace is left out.
    const std::string acao_completa =
        std::string("SOAPAction: \"urn:") + (texto(acao)[0] == '#' ? texto(nome_namespace) : "") + texto(acao) + "\"";
    ZURL_guarda_http_header(z, acao_completa.c_str());
    ZURL_guarda_http_header(z, "Content-Type: text/xml; charset=utf-8");
    // The Accept headers are added only when debug bit 0 is set or header or data logging is on.
    if ((ZURL_flags_depuracao(z) & 1) != 0 || (log & (ZURL_LOG_CABECALHOS | ZURL_LOG_DADOS)) != 0) {
        ZURL_guarda_http_header(z, "Accept: text/xml");
        ZURL_guarda_http_header(z, "Accept-Encoding:");
    }
    ZURL_guarda_http_header(z, "Connection: close");

    const std::string servico = caminho_do_servico(z, caminho, sufixo);
    if (const char *endereco = ZURL_le_endereco(z)) {
        ZURL_guarda_default_url(z, (std::string(ZURL_prefixo_protocolo(z)) + "//" + endereco + servico).c_str());
    }

    // The namespace closes the urn: attribute left open at the end of kEnvelope.
    std::string envelope = std::string(kEnvelope) + texto(nome_namespace) + "\">";
    // The authentication header is included only while a SaaS session is active. The session and
    // the service path are escaped because they become element text.
    if (ZURL_SaaS_sessao_ativa(z) != 0) {
        envelope += "<SOAP-ENV:Header><ns:AuthenticationInfo><service_sessao_saas>" + escapa_xml(z->sessao_saas) +
                    "</service_sessao_saas><saas_service>" + escapa_xml(servico.c_str()) +
                    "</saas_service></ns:AuthenticationInfo></SOAP-ENV:Header>";
    }
    envelope += kCorpo;
    envelope += texto(corpo);
    envelope += kFim;
    // A failed store ends the call with ZURL_ERRO_STRDINAM before any traffic.
    if (!guarda_corpo(z, envelope.c_str(), static_cast<int>(envelope.size()))) return ZURL_ERRO_STRDINAM;
    // Masked dumps are written only when dumps are on and verbose logging is off. The same test
    // guards the response dump below, which runs only on ZURL_OK.
    if ((log & ZURL_LOG_DUMPS) != 0 && (log & ZURL_LOG_VERBOSO) == 0) {
        log_txt_dump_mascarado("Req", envelope.data(), envelope.size());
    }

    int rc = ZURL_exec_string(z, h->resposta);
    if (rc == ZURL_OK && (log & ZURL_LOG_DUMPS) != 0 && (log & ZURL_LOG_VERBOSO) == 0) {
        log_txt_dump_mascarado("Resp", STRDINAM_str(h->resposta), static_cast<size_t>(STRDINAM_tam(h->resposta)));
    }
    // A 500 while a SaaS session is active is reported as ZURL_ERRO_SAAS. Other statuses, and a
    // 500 without a session, stay ZURL_ERRO_HTTP.
    if (rc == ZURL_ERRO_HTTP && ZURL_SaaS_sessao_ativa(z) != 0 && ZURL_pega_response_code(z) == 500) {
        rc = ZURL_ERRO_SAAS;
        ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "SaaS:falha %d==>%d.", ZURL_ERRO_HTTP, ZURL_ERRO_SAAS);
    }
    ZURL_LOG_SE(z, ZURL_LOG_RESUMO, "submete(\"%s\")=%d.", nn(acao), rc);
    return rc;
}

// Returns a malloc'd copy to be released with ZURLSOAPCLI_libera_memoria, or null for null input.
char *copia(const char *s) { return s != nullptr ? strdup(s) : nullptr; }

// The configured address or path of a server, read through a handle made for it.
char *le_de_cfg(const char *(*leitor)(ZURL *), const char *prefixo, const char *sufixo, int a, int b, int c,
                const char *nome_extra, unsigned opcoes) {
    // Builds a temporary handle with a 5-second time-out and log options 0, then reads through
    // leitor. The text is copied because the handle is destroyed before returning. The result is
    // null when creation fails or no address is configured, even when leitor reads the path.
    ZURLSOAPCLI *h = nullptr;
    char *saida = nullptr;
    if (ZURLSOAPCLI_C_cria(&h, 5, 0, prefixo, sufixo, a, b, c, nome_extra, opcoes) == ZURL_OK &&
        ZURL_le_endereco(h->z) != nullptr) {
        saida = copia(leitor(h->z));
    }
    // destroi accepts null, so this line runs on every path.
    ZURLSOAPCLI_destroi(h);
    return saida;
}

}  // namespace
}  // namespace pvurl

// On success *ph is set even when the result is ZURL_ERRO_SEM_ENDERECO, so the caller must destroy
// the handle in that case too. With a null prefixo no configuration is read and the result is
// ZURL_OK.
int ZURLSOAPCLI_C_cria(ZURLSOAPCLI **ph, int timeout, int opcoes_log, const char *prefixo, const char *sufixo,
                       int a, int b, int c, const char *nome_extra, unsigned opcoes) {
    if (ph == nullptr) return ZURL_ERRO_SOAP_HANDLE;
    *ph = nullptr;
    // calloc zeroes the block, so z and resposta stay null until they are set.
    ZURLSOAPCLI *h = static_cast<ZURLSOAPCLI *>(std::calloc(1, sizeof(ZURLSOAPCLI)));
    if (h == nullptr) return ZURL_ERRO_SOAP_HANDLE;
    // On failure the block is freed and *ph stays null.
    if (ZURL_cria(&h->z, 1) != ZURL_OK) {
        std::free(h);
        return ZURL_ERRO_SOAP_HANDLE;
    }
    ZURL_muda_timeout(h->z, timeout);
    ZURL_muda_opcoes_de_log(h->z, static_cast<unsigned>(opcoes_log));
    // A failed response buffer is not an error here. It leaves resposta null, and
    // ZURLSOAPCLI_submete then refuses the handle with ZURL_ERRO_SOAP_RESPOSTA.
    if (STRDINAM_cria(&h->resposta) != STRDINAM_OK) h->resposta = nullptr;
    *ph = h;
    if (prefixo == nullptr) return ZURL_OK;
    // The load runs after the caller's time-out and log options are applied, so configuration keys
    // such as timeout or opcoes can replace them.
    ZURL_C_carrega_configs(h->z, prefixo, sufixo, a, b, c, nome_extra, opcoes);
    return ZURL_le_endereco(h->z) != nullptr ? ZURL_OK : ZURL_ERRO_SEM_ENDERECO;
}

int ZURLSOAPCLI_B_cria(ZURLSOAPCLI **h, int timeout, int opcoes_log, const char *prefixo, const char *sufixo,
                       int a, int b, int c, const char *nome_extra) {
    return ZURLSOAPCLI_C_cria(h, timeout, opcoes_log, prefixo, sufixo, a, b, c, nome_extra, 0);
}

int ZURLSOAPCLI_cria(ZURLSOAPCLI **h, int timeout, int opcoes_log, const char *prefixo, const char *sufixo,
                     int a, int b, int c) {
    return ZURLSOAPCLI_C_cria(h, timeout, opcoes_log, prefixo, sufixo, a, b, c, nullptr, 0);
}

// Accepts null. It frees the response buffer, then the context, then the block itself.
void ZURLSOAPCLI_destroi(ZURLSOAPCLI *h) {
    if (h == nullptr) return;
    STRDINAM_destroi(h->resposta);
    ZURL_destroi(h->z);
    std::free(h);
}

int ZURLSOAPCLI_submete(ZURLSOAPCLI *h, const char *acao, const char *nome_namespace, const char *caminho,
                        const char *sufixo_caminho, const char *corpo) {
    // A null handle, or one whose response buffer could not be made, fails before any work.
    if (h == nullptr || h->resposta == nullptr) return ZURL_ERRO_SOAP_RESPOSTA;
    // The string building in submete can throw std::bad_alloc. Catching it here turns it into
    // ZURL_ERRO_STRDINAM, so no exception leaves this C entry point.
    try {
        return pvurl::submete(h, acao, nome_namespace, caminho, sufixo_caminho, corpo);
    } catch (const std::bad_alloc &) {
        return ZURL_ERRO_STRDINAM;
    }
}

// Returns an empty string instead of null when there is no handle or buffer.
const char *ZURLSOAPCLI_pega_resposta(ZURLSOAPCLI *h) {
    return h != nullptr && h->resposta != nullptr ? STRDINAM_str(h->resposta) : "";
}

// One-call form: it creates a handle from configuration, stores the session, submits, copies the
// response and destroys the handle. *resposta is set only on ZURL_OK and must be freed with
// ZURLSOAPCLI_libera_memoria.
int ZURLSOAPCLI_C_SaaS_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log,
                              const char *prefixo, const char *sufixo, int a, int b, int c,
                              const char *nome_extra, unsigned opcoes, const char *acao,
                              const char *nome_namespace, const char *caminho, const char *sufixo_caminho,
                              const char *corpo, const char *sessao) {
    if (resposta != nullptr) *resposta = nullptr;
    // Preset with the caller's log options, so this out value is filled even when creation fails.
    if (opcoes_log_cfg != nullptr) *opcoes_log_cfg = opcoes_log;
    ZURLSOAPCLI *h = nullptr;
    int rc = ZURLSOAPCLI_C_cria(&h, timeout, opcoes_log, prefixo, sufixo, a, b, c, nome_extra, opcoes);
    if (rc != ZURL_OK) {
        ZURLSOAPCLI_destroi(h);
        return rc;
    }
    // When the configuration asks for the SaaS session to be dropped, a null session is stored and
    // no SaaS header is sent.
    ZURL_SaaS_guarda_sessao(h->z, ZURL_descartando_sessao_SaaS(h->z) != 0 ? nullptr : sessao);
    // Replaced by the log options in effect after the configuration load.
    if (opcoes_log_cfg != nullptr) *opcoes_log_cfg = static_cast<int>(ZURL_opcoes_de_log(h->z));
    rc = ZURLSOAPCLI_submete(h, acao, nome_namespace, caminho, sufixo_caminho, corpo);
    if (rc == ZURL_OK && resposta != nullptr) *resposta = pvurl::copia(ZURLSOAPCLI_pega_resposta(h));
    ZURLSOAPCLI_destroi(h);
    return rc;
}

int ZURLSOAPCLI_B_SaaS_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log,
                              const char *prefixo, const char *sufixo, int a, int b, int c,
                              const char *nome_extra, const char *acao, const char *nome_namespace,
                              const char *caminho, const char *sufixo_caminho, const char *corpo,
                              const char *sessao) {
    // Same as the C form, with opcoes 0.
    return ZURLSOAPCLI_C_SaaS_acessa(resposta, opcoes_log_cfg, timeout, opcoes_log, prefixo, sufixo, a, b, c,
                                     nome_extra, 0, acao, nome_namespace, caminho, sufixo_caminho, corpo, sessao);
}

int ZURLSOAPCLI_SaaS_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log,
                            const char *prefixo, const char *sufixo, int a, int b, int c, const char *acao,
                            const char *nome_namespace, const char *caminho, const char *sufixo_caminho,
                            const char *corpo, const char *sessao) {
    // Same as the C form, with no extra name and opcoes 0.
    return ZURLSOAPCLI_C_SaaS_acessa(resposta, opcoes_log_cfg, timeout, opcoes_log, prefixo, sufixo, a, b, c,
                                     nullptr, 0, acao, nome_namespace, caminho, sufixo_caminho, corpo, sessao);
}

int ZURLSOAPCLI_C_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log,
                         const char *prefixo, const char *sufixo, int a, int b, int c, const char *nome_extra,
                         unsigned opcoes, const char *acao, const char *nome_namespace, const char *caminho,
                         const char *sufixo_caminho, const char *corpo) {
    // Non-SaaS form: it passes a null session, so no SaaS header is sent.
    return ZURLSOAPCLI_C_SaaS_acessa(resposta, opcoes_log_cfg, timeout, opcoes_log, prefixo, sufixo, a, b, c,
                                     nome_extra, opcoes, acao, nome_namespace, caminho, sufixo_caminho, corpo,
                                     nullptr);
}

int ZURLSOAPCLI_B_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log,
                         const char *prefixo, const char *sufixo, int a, int b, int c, const char *nome_extra,
                         const char *acao, const char *nome_namespace, const char *caminho,
                         const char *sufixo_caminho, const char *corpo) {
    return ZURLSOAPCLI_C_SaaS_acessa(resposta, opcoes_log_cfg, timeout, opcoes_log, prefixo, sufixo, a, b, c,
                                     nome_extra, 0, acao, nome_namespace, caminho, sufixo_caminho, corpo, nullptr);
}

int ZURLSOAPCLI_acessa(char **resposta, int *opcoes_log_cfg, int timeout, int opcoes_log, const char *prefixo,
                       const char *sufixo, int a, int b, int c, const char *acao, const char *nome_namespace,
                       const char *caminho, const char *sufixo_caminho, const char *corpo) {
    return ZURLSOAPCLI_C_SaaS_acessa(resposta, opcoes_log_cfg, timeout, opcoes_log, prefixo, sufixo, a, b, c,
                                     nullptr, 0, acao, nome_namespace, caminho, sufixo_caminho, corpo, nullptr);
}

// Returns a malloc'd copy of the configured address, or null. Free it with
// ZURLSOAPCLI_libera_memoria.
char *ZURLSOAPCLI_C_le_ender_de_cfg(const char *prefixo, const char *sufixo, int a, int b, int c,
                                    const char *nome_extra, unsigned opcoes) {
    return pvurl::le_de_cfg(ZURL_le_endereco, prefixo, sufixo, a, b, c, nome_extra, opcoes);
}

char *ZURLSOAPCLI_B_le_ender_de_cfg(const char *prefixo, const char *sufixo, int a, int b, int c,
                                    const char *nome_extra) {
    return ZURLSOAPCLI_C_le_ender_de_cfg(prefixo, sufixo, a, b, c, nome_extra, 0);
}

char *ZURLSOAPCLI_le_endereco_de_cfg(const char *prefixo, const char *sufixo, int a, int b, int c) {
    return ZURLSOAPCLI_C_le_ender_de_cfg(prefixo, sufixo, a, b, c, nullptr, 0);
}

char *ZURLSOAPCLI_C_le_path_de_cfg(const char *prefixo, const char *sufixo, int a, int b, int c,
                                   const char *nome_extra, unsigned opcoes) {
    // Reads the path instead, but still returns null when no address is configured.
    return pvurl::le_de_cfg(ZURL_pega_path, prefixo, sufixo, a, b, c, nome_extra, opcoes);
}

// Releases the strings made by copia; free accepts null.
void ZURLSOAPCLI_libera_memoria(void *texto) { std::free(texto); }
