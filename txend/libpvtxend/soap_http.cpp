// The SOAP parking providers over the HTTP client: WPST (type 8) and AVCESTACI (type 9), whose answers carry
// a second XML document in "return".
#include <cstring>
#include <string>

#include "http.h"
#include "provedores.h"
#include "pvfimtrn.h"
#include "pvvalue.h"

namespace fimtrn {
namespace {

// The SOAP 1.1 envelope namespace, written on the root element.
constexpr const char *kEnvelopeSoap = "http://schemas.xmlsoap.org/soap/envelope/";
// The ticket-validation service's own namespace.
constexpr const char *kNamespaceWpst = "http://ws.validacaotickets/";
// Declared as the "urn" prefix in the AVCESTACI envelope.
constexpr const char *kNamespaceAvcestaci = "urn:moduloServer-IdmServer";
// With "path_base" configured, only this path from its first "/" on is kept: base "srv" gives
// "/srv/ws/validacaoTicketsService".
constexpr const char *kCaminhoWpst = "parkingplustickets/ws/validacaoTicketsService";
constexpr const char *kCaminhoAvcestaci = "WS/ws.dll/soap/IdmServer";

constexpr const char *kFalhaNoAcesso = "Falha no acesso";
constexpr const char *kFalha = "Falha no acesso ao sistema de estacionamento.\n    Dirija-se ao caixa do estacionamento.";
constexpr const char *kValido = "Ticket %s validado.";

// Ties an operation number to its request element, whose name plus "Response" is the answer
// element, and to the name used in failure log lines.
struct Operacao {
    OperacaoWpst numero;
    const char *nome;     // the element and the response's name
    const char *registro; // the name of its log line
};

constexpr Operacao kConsultar{OperacaoWpst::consultar, "consultarSaldoTicket", "consultarTicket"};
constexpr Operacao kPagar{OperacaoWpst::pagar, "pagarTicket", "pagarTicket"};
constexpr Operacao kIsentar{OperacaoWpst::isentar, "isentarTicket", "isentarTicket"};
constexpr Operacao kAbonar{OperacaoWpst::abonar, "abonarTicketPorValorCompra", "abonarTicketPorValorCompra"};

// Both abonar and any value outside the enumeration give kAbonar.
const Operacao &operacao(OperacaoWpst n) {
    switch (n) {
    case OperacaoWpst::consultar: return kConsultar;
    case OperacaoWpst::pagar: return kPagar;
    case OperacaoWpst::isentar: return kIsentar;
    case OperacaoWpst::abonar: break;
    }
    return kAbonar;
}

// Writes a VALOR in the cents format into a 40-byte buffer and returns a copy of the text.
std::string quantia_texto(const uint8_t *valor) {
    char t[40];
    _VALOR_vtoa(valor, t, _VALOR_centavos);
    return t;
}

// The purchase less what is paid now, never below 0; the purchase itself when it is zero.
std::string valor_compra(const ZFIMTRN_CTX &c) {
    VALOR v;
    std::memcpy(v, c.valor, sizeof v);
    if (_VALOR_se_zero(c.valor) != 0) {
        // Example: a purchase of 50.00 with 20.00 paid sends 30.00. With 60.00 paid the difference
        // is negative, so 50.00 is sent.
        _VALOR_op_menos(v, c.valor, c.valor_pagamento);
        if (_VALOR_se_zero(v) < 0) std::memcpy(v, c.valor, sizeof v);
    }
    return quantia_texto(v);
}

// Example: "//a/b" gives "a/b", and a text of slashes only gives an empty string.
std::string sem_barras_iniciais(const char *texto) {
    while (*texto == '/') ++texto;
    return texto;
}

// The default URL: the forced path, or "path_base" before the service's path from its first "/", or the
// service's default path. Without an address there is none, and the client reports the request as failed.
void soap_url(ZURL *z, const char *caminho_padrao) {
    // Without an address no default URL is set.
    const char *endereco = ZURL_le_endereco(z);
    if (endereco == nullptr) return;
    std::string caminho;
    const char *base = ZURL_cfg_le_token(z, "path_base");
    // A forced path wins over "path_base". It is only given one leading "/".
    if (ZURL_usando_path_forcado(z) != 0) {
        caminho = std::string("/") + ZURL_pega_path(z);
    } else if (base != nullptr) {
        const std::string padrao = sem_barras_iniciais(caminho_padrao);
        const size_t barra = padrao.find('/');
        // Example: default "WS/ws.dll/soap/IdmServer" with base "/srv" gives
        // "/srv/ws.dll/soap/IdmServer".
        caminho = "/" + sem_barras_iniciais(base) + (barra != std::string::npos ? padrao.substr(barra) : padrao);
    } else {
        caminho = "/" + sem_barras_iniciais(caminho_padrao);
    }
    // The URL is the client's protocol prefix, then "//", the address and the path.
    ZURL_guarda_default_url(z, (std::string(ZURL_prefixo_protocolo(z)) + "//" + endereco + caminho).c_str());
}

// Writes "Name: value", or just "Name:" when the value is null or empty; this is how
// "Accept-Encoding:" is sent with no value.
void soap_cabecalho(ZURL *z, const char *nome, const char *valor) {
    std::string linha = std::string(nome) + ":";
    if (valor != nullptr && *valor != '\0') linha += std::string(" ") + valor;
    ZURL_guarda_http_header(z, linha.c_str());
}

// One POST of an envelope: true with the answer's body.
bool posta(const char *prefixo, int operacao, const char *caminho_padrao, const char *token, const char *rotulo,
           const std::string &envelope, std::string &corpo) {
    // http::pede hands the client to the lambda, which sets the URL, headers and body. The lambda
    // always returns true, so only pede's code decides success.
    const int rc = http::pede(prefixo, operacao, [&](ZURL *z) {
        soap_url(z, caminho_padrao);
        ZURL_guarda_http_version(z, "1.1");
        soap_cabecalho(z, "Accept", "text/xml");
        soap_cabecalho(z, "Accept-Encoding", nullptr);
        soap_cabecalho(z, "Content-Type", "application/xml; charset=UTF-8");
        // Headers go in the order added, both Accept lines included.
        soap_cabecalho(z, "Accept", "application/xml");
        soap_cabecalho(z, "Connection", "close");
        // Only WPST passes a token; AVCESTACI passes null, so it never sends TokenWPS.
        if (token != nullptr && *token != '\0') soap_cabecalho(z, "TokenWPS", token);
        ZURL_guarda_http_dados(z, envelope.c_str(), static_cast<int>(envelope.size()));
        ZURL_guarda_comando_http(z, ZURL_CMD_POST);
        return true;
    }, corpo);
    // rotulo serves only this log line; WPST passes "TOKENWPS".
    if (rc != 0) ZFIMTRN_log_print("%s: falha %d em ZURL.", rotulo, rc);
    return rc == 0;
}

// The envelope's writer: its root and Body open, the operation's element to be written by the caller.
class Envelope {
public:
    // Writes the root element with the SOAP prefix, declares the service prefix as an xmlns
    // attribute, writes an empty Header and opens Body. ok_ turns false at the first failing step,
    // and && skips every later step.
    Envelope(const char *prefixo, const char *prefixo_servico, const char *namespace_servico) {
        ZXML_inicializa(&h_);
        ok_ = ZXML_escritorNS_cria(&h_, prefixo, "Envelope", kEnvelopeSoap) == 0 &&
              ZXML_escritorNS_escreve_atributo(&h_, "xmlns", prefixo_servico, namespace_servico, nullptr) == 0 &&
              ZXML_escritorNS_abre_elemento(&h_, prefixo, "Header", nullptr) == 0 &&
              ZXML_escritor_fecha_elemento(&h_) == 0 &&
              ZXML_escritorNS_abre_elemento(&h_, prefixo, "Body", nullptr) == 0;
    }
    ~Envelope() { ZXML_descarta(&h_); }
    Envelope(const Envelope &) = delete;
    Envelope &operator=(const Envelope &) = delete;

    // Like elemento, this does nothing once ok_ is false, so one failed step makes texto report
    // failure.
    void abre(const char *prefixo, const char *nome) {
        ok_ = ok_ && ZXML_escritorNS_abre_elemento(&h_, prefixo, nome, nullptr) == 0;
    }
    void elemento(const char *nome, const std::string &texto) {
        ok_ = ok_ && ZXML_escritor_grava_tag(&h_, nome, texto.c_str()) == 0;
    }
    // Closes the writer and serializes it. saida is set only when every step since construction
    // succeeded, so on failure the caller's string is left as it was.
    bool texto(std::string &saida) {
        char *t = nullptr;
        ok_ = ok_ && ZXML_fecha_escritor(&h_) == 0 && ZXML_grava_xml_em_string(&h_, &t) == 0 && t != nullptr;
        if (ok_) saida = t;
        return ok_;
    }

private:
    ZXML h_;
    bool ok_ = false;
};

// The text is cut to kTamTexto by formata.
void valida(ZFIMTRN_CTX &c, const char *ticket) { formata(c.impressao, kTamTexto, kValido, ticket); }

void mostra(ZFIMTRN_CTX &c, const char *texto, int32_t timeout, int32_t resultado, int32_t cod_falha) {
    copia(c.exibicao, texto);
    c.timeout = timeout;
    c.resultado = resultado;
    c.cod_falha = cod_falha;
}

// The rows "any other" of the outcome tables, and a failed exchange.
void falhou(ZFIMTRN_CTX &c, const char *provedor, const char *registro, const char *ticket) {
    ZFIMTRN_log_print("%s,%s(%s):[%s]", provedor, registro, ticket, kFalhaNoAcesso);
    std::memset(c.valor_calculado, 0, sizeof(VALOR));
    mostra(c, kFalha, 10, 4, ZFIMTRN_FALHA_ACESSO);
}

bool um_de(int32_t valor, std::initializer_list<int32_t> valores) {
    for (int32_t v : valores) {
        if (v == valor) return true;
    }
    return false;
}

// A row of the outcome rules of a WPST answer: the "tipoRetorno" values it serves and what it writes. A
// negative number leaves the field as it was.
enum class Exibe : uint8_t { mantem, nada, descricao };
// Only the first quantos entries of tipos are searched; the rest are zero-filled.
struct Regra {
    int32_t tipos[12];
    size_t quantos;
    bool valida;         // impressao = the valid text
    Exibe exibe;
    bool valor_a_pagar;  // valor_calculado = "valorAPagar"
    int32_t timeout;
    int32_t resultado;
    int32_t cod_falha;
    int retorno;         // 1: a payment is still due
};

// Marks timeout, resultado or cod_falha as left unchanged by a row.
constexpr int32_t kMantem = -1;
// Consulting: 0 or 2 means valid with result 4. 3 copies valorAPagar, keeps cod_falha and returns
// 1. 1 or 100 shows the description with timeout 10 and result 2.
constexpr Regra kRegrasConsultar[] = {
    {{0, 2}, 2, true, Exibe::nada, false, 0, 4, 0, 0},
    {{3}, 1, false, Exibe::nada, true, 0, 4, kMantem, 1},
    {{1, 100}, 2, false, Exibe::descricao, false, 10, 2, ZFIMTRN_FALHA_ACESSO, 0},
};
// Paying differs from consulting only in row 3: there cod_falha is set to 0, and valorAPagar comes
// from the copy wpst_regras makes before any row.
constexpr Regra kRegrasPagar[] = {
    {{0, 2}, 2, true, Exibe::nada, false, 0, 4, 0, 0},
    {{3}, 1, false, Exibe::nada, false, 0, 4, 0, 1},
    {{1, 100}, 2, false, Exibe::descricao, false, 10, 2, ZFIMTRN_FALHA_ACESSO, 0},
};
// Exempting has no "payment due" row, and its valid row also shows the description for 10 seconds.
constexpr Regra kRegrasIsentar[] = {
    {{0, 2}, 2, true, Exibe::descricao, false, 10, 4, 0, 0},
    {{1, 100}, 2, false, Exibe::descricao, false, 10, 2, ZFIMTRN_FALHA_ACESSO, 0},
};
// In the allowance table, 3, 5 and 6 leave the display and all three fields as they were and only
// return 1, which lets wpst_confirma_valor go on to pay.
constexpr Regra kRegrasAbonar[] = {
    {{0, 2, 10}, 3, true, Exibe::nada, false, 0, 4, 0, 0},
    {{3, 5, 6}, 3, false, Exibe::mantem, false, kMantem, kMantem, kMantem, 1},
    {{1, 4, 7, 8, 9, 11, 12, 13, 100, 200, 401, 403}, 12, false, Exibe::descricao, false, 10, 2, ZFIMTRN_FALHA_ACESSO, 0},
};

// The first row listing tipo wins; null when no row lists it, as for 7 when consulting.
template <size_t N>
const Regra *regra(const Regra (&regras)[N], int32_t tipo) {
    for (const Regra &r : regras) {
        for (size_t i = 0; i < r.quantos; ++i) {
            if (r.tipos[i] == tipo) return &r;
        }
    }
    return nullptr;
}

// The outcome rules of a WPST answer: 1 when a payment is still due, else 0.
int wpst_regras(const Operacao &op, const RespostaTicket &r, ZFIMTRN_CTX &c, const char *ticket) {
    const int32_t tipo = static_cast<int32_t>(r.tipo_retorno);
    // For paying and allowance the copy stands for every matched row. An unmatched tipo goes to
    // falhou, which zeroes valor_calculado again.
    if (op.numero == OperacaoWpst::pagar || op.numero == OperacaoWpst::abonar) {
        std::memcpy(c.valor_calculado, r.valor_a_pagar, sizeof(VALOR));
    }
    const Regra *linha = nullptr;
    switch (op.numero) {
    case OperacaoWpst::consultar: linha = regra(kRegrasConsultar, tipo); break;
    case OperacaoWpst::pagar: linha = regra(kRegrasPagar, tipo); break;
    case OperacaoWpst::isentar: linha = regra(kRegrasIsentar, tipo); break;
    case OperacaoWpst::abonar: linha = regra(kRegrasAbonar, tipo); break;
    }
    if (linha == nullptr) {
        falhou(c, "WPST", op.registro, ticket);
        return 0;
    }
    if (linha->valida) valida(c, ticket);
    // descricao copies descricaoRetorno, nada clears the display, and mantem leaves it as it was.
    if (linha->exibe != Exibe::mantem) copia(c.exibicao, linha->exibe == Exibe::descricao ? r.descricao_retorno : "");
    if (linha->valor_a_pagar) std::memcpy(c.valor_calculado, r.valor_a_pagar, sizeof(VALOR));
    if (linha->timeout != kMantem) c.timeout = linha->timeout;
    if (linha->resultado != kMantem) c.resultado = linha->resultado;
    if (linha->cod_falha != kMantem) c.cod_falha = linha->cod_falha;
    return linha->retorno;
}

// One WPST call: its outcome result (1: a payment is due); the context unchanged when the envelope cannot be
// made or the answer not read.
int wpst(OperacaoWpst numero, ZFIMTRN_CTX &c, const Campos &campos) {
    // The three failures differ: no envelope leaves the context untouched; a failed post goes
    // through falhou and clears the print text; an unreadable answer also leaves the context
    // untouched.
    const Operacao &op = operacao(numero);
    std::string envelope;
    if (!wpst_envelope(numero, c, campos[1], envelope)) return 0;
    std::string corpo;
    if (!posta("WPST", static_cast<int>(numero), kCaminhoWpst, c.token, "TOKENWPS", envelope, corpo)) {
        falhou(c, "WPST", op.registro, campos[1]);
        c.impressao[0] = '\0';
        return 0;
    }
    RespostaTicket r;
    // Exemption answers are read without the amounts, so they stay as RespostaTicket() leaves
    // them.
    if (!wpst_le_resposta(corpo, op.nome, numero != OperacaoWpst::isentar, r)) return 0;
    return wpst_regras(op, r, c, campos[1]);
}

// Runs after every routine whatever its outcome.
void fim(ZFIMTRN_CTX &c) {
    copia(c.titulo, "Estacionamento");
    c.rodape[0] = '\0';
}

// A WPST routine: one call, and with paga a payment when that call says one is still due.
int wpst_e_fim(ZFIMTRN_CTX &c, const Campos &campos, OperacaoWpst numero, bool paga = false) {
    // The payment runs only when the first call returns 1 and paga is set, and its own result is
    // ignored. The context then carries whatever the later call wrote over the first.
    if (wpst(numero, c, campos) == 1 && paga) wpst(OperacaoWpst::pagar, c, campos);
    fim(c);
    // Every WPST routine returns 0; the outcome is left in the context.
    return 0;
}

}  // namespace

// Clears r, then needs Body and "<operation>Response" in the outer document. The text of its
// "return" tag is parsed as a second document, which must carry tipoRetorno and descricaoRetorno.
// False at the first of these that fails, with r possibly filled in part.
bool wpst_le_resposta(const std::string &corpo, const char *operacao, bool com_valores, RespostaTicket &r) {
    r = RespostaTicket();
    http::Documento d;
    const std::string resposta = std::string(operacao) + "Response";
    if (!d.carrega(corpo) || ZXML_procura_subnivel(&d.h, 0, -1, "Body", resposta.c_str(), nullptr) != 0) {
        return false;
    }
    std::string retorno;
    STRDINAM *s = nullptr;
    if (ZXML_extrai_STRDINAM_UTF8_de_tag(&d.h, 0, "return", &s, 0) != 0) return false;
    retorno = STRDINAM_str(s);
    // The tag's text is copied before the buffer is freed, so retorno does not depend on it.
    STRDINAM_destroi(s);
    http::Documento interno;
    if (!interno.carrega(retorno) || !http::inteiro(&interno.h, -1, "tipoRetorno", &r.tipo_retorno) ||
        !http::texto(&interno.h, -1, "descricaoRetorno", r.descricao_retorno)) {
        return false;
    }
    // The values are read in order; the first one missing ends the reading.
    if (com_valores && http::quantia(&interno.h, -1, "valorTotal", r.valor_total) &&
        http::quantia(&interno.h, -1, "valorAPagar", r.valor_a_pagar) &&
        http::quantia(&interno.h, -1, "valorPreValidado", r.valor_pre_validado)) {
        // Read only when all three amounts were; a failure here does not change the result.
        http::inteiro(&interno.h, -1, "tempoPreValidado", &r.tempo_pre_validado);
    }
    return true;
}

// Every operation sends numeroTicket. Consulting adds tempoAbono as an unsigned decimal, paying
// adds valorPagamento and a tempoAbono of "0", allowance adds valorCompra, and exemption adds
// nothing.
bool wpst_envelope(OperacaoWpst numero, const ZFIMTRN_CTX &c, const char *ticket, std::string &envelope) {
    Envelope e("soapenv", "web", kNamespaceWpst);
    e.abre("web", operacao(numero).nome);
    e.elemento("numeroTicket", ticket);
    switch (numero) {
    case OperacaoWpst::consultar: e.elemento("tempoAbono", std::to_string(static_cast<uint32_t>(c.tempo_abono))); break;
    case OperacaoWpst::abonar: e.elemento("valorCompra", valor_compra(c)); break;
    case OperacaoWpst::pagar:
        e.elemento("valorPagamento", quantia_texto(c.valor_pagamento));
        e.elemento("tempoAbono", "0");
        break;
    case OperacaoWpst::isentar: break;
    }
    return e.texto(envelope);
}

// Same writer with the "x" and "urn" prefixes, the capitalized "NumeroTicket" and a fixed tarifa
// of "1".
bool avcestaci_envelope(const ZFIMTRN_CTX &c, const char *ticket, std::string &envelope) {
    Envelope e("x", "urn", kNamespaceAvcestaci);
    e.abre("urn", "abonarTicketPorValorCompra");
    e.elemento("NumeroTicket", ticket);
    e.elemento("valorCompra", valor_compra(c));
    e.elemento("tarifa", "1");
    return e.texto(envelope);
}

int wpst_notifica(ZFIMTRN_CTX &c, const Campos &campos) { return wpst_e_fim(c, campos, OperacaoWpst::abonar); }

int wpst_calcula_valor(ZFIMTRN_CTX &c, const Campos &campos) {
    return wpst_e_fim(c, campos, OperacaoWpst::consultar);
}

// A payment still due after the allowance by the purchase is paid at once.
int wpst_confirma_valor(ZFIMTRN_CTX &c, const Campos &campos) {
    return wpst_e_fim(c, campos, OperacaoWpst::abonar, true);
}

int wpst_isenta_valor(ZFIMTRN_CTX &c, const Campos &campos) { return wpst_e_fim(c, campos, OperacaoWpst::isentar); }

// Uses the WPST answer reader but its own outcomes: 0 or 2 validates and shows the valid text, 1
// shows the description as an access failure, and 5 or 6 show it with result 4. Any other value
// goes to falhou. An unreadable answer changes nothing but the title and footer.
int avcestaci_notifica(ZFIMTRN_CTX &c, const Campos &campos) {
    const char *ticket = campos[1];
    std::string envelope;
    if (!avcestaci_envelope(c, ticket, envelope)) return 0;
    std::string corpo;
    // Posted with the allowance number and no token.
    if (!posta("AVCESTACI", static_cast<int>(OperacaoWpst::abonar), kCaminhoAvcestaci, nullptr, "AVCESTACI", envelope,
               corpo)) {
        falhou(c, "AVCESTACI", kAbonar.registro, ticket);
        c.impressao[0] = '\0';
        fim(c);
        return 0;
    }
    RespostaTicket r;
    if (wpst_le_resposta(corpo, kAbonar.nome, true, r)) {
        // Both texts and valor_calculado are reset only after a readable answer, so a failed read
        // keeps the earlier values.
        c.impressao[0] = '\0';
        c.exibicao[0] = '\0';
        std::memcpy(c.valor_calculado, r.valor_a_pagar, sizeof(VALOR));
        const int32_t tipo = static_cast<int32_t>(r.tipo_retorno);
        if (um_de(tipo, {0, 2})) {
            valida(c, ticket);
            formata(c.exibicao, kTamTexto, kValido, ticket);
            c.timeout = 0;
            c.resultado = 4;
            c.cod_falha = 0;
        } else if (tipo == 1) {
            mostra(c, r.descricao_retorno, 10, 2, ZFIMTRN_FALHA_ACESSO);
        } else if (um_de(tipo, {5, 6})) {
            mostra(c, r.descricao_retorno, 10, 4, 0);
        } else {
            falhou(c, "AVCESTACI", kAbonar.registro, ticket);
        }
    }
    fim(c);
    return 0;
}

}  // namespace fimtrn
