// The XML-over-HTTP parking providers: Torvela NEPOS (type 5), NEPOSPAG (type 6) and WPS (type 7).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "http.h"
#include "provedores.h"
#include "pvdict.h"
#include "pvfimtrn.h"
#include "pvvalue.h"

namespace fimtrn {
namespace {

// Title written by every Torvela, NEPOSPAG and WPS path that runs to the end.
constexpr const char *kEstacionamento = "Estacionamento";
constexpr const char *kFalhaNoAcesso = "Falha no acesso";
// Shown on access failures where the ticket must be read again: WPS consultation and exemption,
// and a failed NEPOSPAG calculation.
constexpr const char *kInformeNovamente =
    "Falha no acesso ao sistema de estacionamento.\n         Informe novamente o ticket.";
// Shown when a NEPOSPAG confirmation or a WPS payment fails. The sale still ends as done, and the
// customer is sent to the parking cashier.
constexpr const char *kDirijaSe = "Falha no acesso ao sistema de estacionamento.\n    Dirija-se ao caixa do estacionamento.";
// Printed by valida with the ticket in place of %s.
constexpr const char *kTicketValidado = "Ticket %s validado.\n";

// Widens the receipt number for the %ld in log lines.
long cupom_do(const ZFIMTRN_CTX &c) { return static_cast<long>(c.cupom); }

// Clears a whole VALOR, so the pointer must reach a buffer of at least sizeof(VALOR) bytes.
void zera(uint8_t *valor) { std::memset(valor, 0, sizeof(VALOR)); }

// Writes the amount through _VALOR_vtoa with the given decimal places into a 40-char buffer.
// Callers pass 2 for request parameters and for the printed accumulated amount.
std::string quantia_texto(const uint8_t *valor, int casas) {
    char t[40];
    _VALOR_vtoa(valor, t, casas);
    return t;
}

// A key of a provider file read with keys compared without regard to case; "" when absent.
class Arquivo {
public:
    // If ZDIC_constroi fails, d_ stays null and no file is read. chave then returns nullptr, not
    // "", so callers must handle null.
    explicit Arquivo(const char *nome) : d_(ZDIC_constroi()) {
        if (d_ != nullptr) {
            ZDIC_muda_opcoes(d_, 1);
            ZDIC_le_de_arquivo(d_, nome);
        }
    }
    ~Arquivo() { ZDIC_destroi(d_); }
    // Copying is deleted so that exactly one object owns d_ and destroys it once.
    Arquivo(const Arquivo &) = delete;
    Arquivo &operator=(const Arquivo &) = delete;
    // Returns nullptr when the dictionary could not be built. id_shopping turns that into 0.
    const char *chave(const char *nome) const { return d_ != nullptr ? ZDIC_recupera(d_, nome) : nullptr; }

private:
    ZDIC *d_;
};

// ---- Torvela NEPOS ---------------------------------------------------------------------------------------------

// The two Torvela operations: the answer's element, the log's name, and where and how long the server's own
// error message shows.
struct OperacaoTorvela {
    // Passed to http::pede as the operation number: 1 for consultation, 2 for payment.
    int numero;
    // Element that torvela_nepos_le_resposta must find in the answer before reading any field.
    const char *elemento;
    // Prefix of this operation's log lines.
    const char *registro;
    // When true, a server error goes to impressao and success prints the entry text. When false,
    // both go to exibicao.
    bool mensagem_impressa;
    // Timeout for a server-supplied error: 0 when it is printed, 10 when it is only shown.
    int32_t tempo_mensagem;
};
constexpr OperacaoTorvela kConsultaTorvela{1, "Consultar", "Torvela-NEPOS_Consulta", true, 0};
constexpr OperacaoTorvela kPagamentoTorvela{2, "Pagar", "Torvela-NEPOS_Paga", false, 10};

// One request: true with the answer read.
bool torvela(const OperacaoTorvela &op, const ZFIMTRN_CTX &c, const Campos &campos, RespostaTorvela &r) {
    std::string corpo;
    const int rc = http::pede("TORVELA", op.numero, [&](ZURL *z) {
        // The store file is read again each time the request is built, inside the lambda.
        Arquivo estac("TORVELA_ESTAC.CFG");
        ZURL_param_string(z, "Loja", estac.chave("loja"));
        ZURL_param_string(z, "Operador", estac.chave("operador"));
        // campos[1] is the ticket, the same field the success log and the printed text use.
        ZURL_param_string(z, "Cartao", campos[1]);
        // The purchase amount goes as text with two decimals.
        ZURL_param_string(z, "VrCompra", quantia_texto(c.valor, 2).c_str());
        ZURL_guarda_http_header(z, "Accept-Encoding:");
        ZURL_guarda_http_header(z, "Content-Type: application/xml; charset=UTF-8");
        ZURL_guarda_http_header(z, "Accept: application/xml");
        return true;
    }, corpo);
    return rc == 0 && torvela_nepos_le_resposta(corpo, op.elemento, r);
}

// Turns one Torvela exchange into the context. Every path sets the title and footer and returns 0.
int torvela_nepos(const OperacaoTorvela &op, ZFIMTRN_CTX &c, const Campos &campos) {
    RespostaTorvela r;
    const bool lido = torvela(op, c, campos, r);
    // A Mensagem_Erro longer than one character counts as a refusal. An empty or one-character
    // message counts as success: "" or "x" go to the else branch.
    if (!lido || std::strlen(r.mensagem_erro) > 1) {
        // If the answer was never read there is no server text, so the fixed access-failure text
        // is used.
        const char *texto = lido ? r.mensagem_erro : kFalhaNoAcesso;
        ZFIMTRN_log_print("%s(%ld):[%s]", op.registro, cupom_do(c), texto);
        // Only a read answer for the consultation goes to impressao. A transport failure always
        // goes to exibicao.
        copia(lido && op.mensagem_impressa ? c.impressao : c.exibicao, kTamTexto, texto);
        zera(c.valor_calculado);
        // Transport failure gives 10 s. A server message gives the operation's time: 0 for
        // consultation, 10 for payment.
        c.timeout = lido ? op.tempo_mensagem : 10;
        c.resultado = 2;
        // A read answer that carries a message is reported as a message failure. An unread answer
        // is reported as an access failure.
        c.cod_falha = lido ? ZFIMTRN_FALHA_MENSAGEM : ZFIMTRN_FALHA_ACESSO;
    } else {
        ZFIMTRN_log_print("%s(%ld) ok [%s].", op.registro, cupom_do(c), campos[1]);
        if (op.mensagem_impressa) {
            // Entry time and remaining minutes are printed exactly as the server wrote them.
            formata(c.impressao, kTamTexto, "Ticket %s deu entrada \xE0s %s\n    Restando %s min. de perman\xEAncia.\n",
                    campos[1], r.data_hora_entrada, r.minutos_restantes);
            // The amount due is copied whole from the parsed answer.
            std::memcpy(c.valor_calculado, r.valor_a_pagar, sizeof(VALOR));
            c.timeout = 0;
        } else {
            // Payment success only shows a fixed text for 5 s and leaves impressao and the amount
            // as they were.
            copia(c.exibicao, "Estacionamento validado");
            c.timeout = 5;
        }
        c.resultado = 4;
        c.cod_falha = 0;
    }
    copia(c.titulo, kEstacionamento);
    copia(c.rodape, "Torvela (NEPOS)");
    return 0;
}

// ---- NEPOSPAG ---------------------------------------------------------------------------------------------------

int id_shopping() {
    // The file is read on each call. A missing key or dictionary gives 0, and so does a
    // non-numeric value through atoi.
    Arquivo estac("NEPOS_ESTAC.CFG");
    const char *v = estac.chave("id_shopping");
    return v != nullptr ? std::atoi(v) : 0;
}

// The service's address and path as the client has them, for a URL that the provider writes itself.
std::string endereco_e_caminho(ZURL *z) {
    // An absent address becomes "", so the URL then starts with "/". Example: address "h:80" and
    // path "p" give "h:80/p".
    const char *endereco = ZURL_le_endereco(z);
    return std::string(endereco != nullptr ? endereco : "") + "/" + ZURL_pega_path(z);
}

// ---- WPS ---------------------------------------------------------------------------------------------------------

const char *resposta_wps(int operacao) {
    // Maps the operation to the response element expected under Body. Values outside the four
    // enumerators give nullptr, which wps_le_resposta logs as an invalid type.
    switch (static_cast<OperacaoWps>(operacao)) {
    case OperacaoWps::consulta: return "consultarSaldoTicketResponse";
    case OperacaoWps::pagamento: return "pagarTicketResponse";
    case OperacaoWps::isencao: return "isentarTicketResponse";
    case OperacaoWps::abono: return "abonarTicketResponse";
    }
    return nullptr;
}

// Number logged with the element search of each operation. An unknown operation gets 118, the same
// number as the invalid-type line.
int numero_passo_wps(int operacao) {
    switch (static_cast<OperacaoWps>(operacao)) {
    case OperacaoWps::consulta: return 91;
    case OperacaoWps::pagamento: return 98;
    case OperacaoWps::isencao: return 105;
    case OperacaoWps::abono: return 112;
    }
    return 118;
}

// Logs every parse step, failed or not, and passes ok through, so the log shows where parsing
// stopped.
bool passo_wps(const char *nome, int numero, bool ok) {
    ZFIMTRN_log_print("WPS,extraiu_dados_de_xml():%s[%d].", nome, numero);
    return ok;
}

// One WPS request; true with the answer read.
bool wps(OperacaoWps operacao, const ZFIMTRN_CTX &c, const Campos &campos, RespostaTicket &r) {
    std::string corpo;
    const int rc = http::pede("WPS", static_cast<int>(operacao), [&](ZURL *z) {
        ZURL_param_string(z, "numeroTicket", campos[1]);
        // tempoAbono carries c.tempo_abono only for abono. Consultation and payment send 0, and
        // exemption sends no tempoAbono.
        if (operacao == OperacaoWps::abono) ZURL_param_inteiro(z, "tempoAbono", c.tempo_abono);
        if (operacao == OperacaoWps::consulta || operacao == OperacaoWps::pagamento) {
            ZURL_param_inteiro(z, "tempoAbono", 0);
        }
        if (operacao == OperacaoWps::pagamento) {
            // Only a payment sends an amount, taken from valor_pagamento with two decimals.
            ZURL_param_string(z, "valorPagamento", quantia_texto(c.valor_pagamento, 2).c_str());
        }
        ZURL_guarda_http_header(z, "Accept-Encoding:");
        ZURL_guarda_http_header(z, "Content-Type: application/xml; charset=UTF-8");
        // Consultation and abono accept a broader set of content types. Payment and exemption ask
        // for XML only.
        if (operacao == OperacaoWps::consulta || operacao == OperacaoWps::abono) {
            ZURL_guarda_http_header(z, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        } else {
            ZURL_guarda_http_header(z, "Accept: application/xml");
        }
        return true;
    }, corpo);
    // Parsing is attempted only after a transport result of 0.
    return rc == 0 && wps_le_resposta(corpo, static_cast<int>(operacao), r);
}

// Logs the fixed access-failure text, not the text shown. The caller picks the result: payment
// passes 4 with code 0, the others pass 2 with an access failure.
void wps_falhou(ZFIMTRN_CTX &c, const char *registro, const char *texto, int32_t resultado, int32_t cod_falha) {
    ZFIMTRN_log_print("%s(%ld):[%s]", registro, cupom_do(c), kFalhaNoAcesso);
    zera(c.valor_calculado);
    copia(c.exibicao, texto);
    c.timeout = 10;
    c.resultado = resultado;
    c.cod_falha = cod_falha;
}

// Common end of every WPS path. The footer is emptied rather than left from an earlier provider.
void wps_fim(ZFIMTRN_CTX &c) {
    copia(c.titulo, kEstacionamento);
    c.rodape[0] = '\0';
}

// Shows the server's description for 10 s and leaves impressao and the amount untouched.
void recusa(ZFIMTRN_CTX &c, const char *descricao, int32_t resultado, int32_t cod_falha) {
    copia(c.exibicao, descricao);
    c.timeout = 10;
    c.resultado = resultado;
    c.cod_falha = cod_falha;
}

// Success prints the ticket line, clears the shown text and needs no display time.
void valida(ZFIMTRN_CTX &c, const char *ticket) {
    formata(c.impressao, kTamTexto, kTicketValidado, ticket);
    c.exibicao[0] = '\0';
    c.timeout = 0;
    c.resultado = 4;
    c.cod_falha = 0;
}

}  // namespace

// ---- Torvela NEPOS ---------------------------------------------------------------------------------------------

bool torvela_nepos_le_resposta(const std::string &corpo, const char *operacao, RespostaTorvela &r) {
    // r is reset first, so a failed parse leaves no values from an earlier answer.
    r = RespostaTorvela();
    http::Documento d;
    // The operation's element must be present. ZXML_procura_subnivel returns 0 when it finds it.
    if (!d.carrega(corpo) || ZXML_procura_subnivel(&d.h, 0, -1, operacao, nullptr) != 0) return false;
    // Mensagem_Erro is the only required field. The rest are optional, and missing ones keep their
    // reset values.
    if (!http::texto(&d.h, 0, "Mensagem_Erro", r.mensagem_erro)) return false;
    http::texto(&d.h, 0, "Data_Hora_Entrada", r.data_hora_entrada);
    http::texto(&d.h, 0, "Minutos_Restantes", r.minutos_restantes);
    char valor[14];
    // Valor_A_Pagar is converted only when found. Its text must fit the 14-char buffer.
    if (http::texto(&d.h, 0, "Valor_A_Pagar", valor)) _VALOR_atov(r.valor_a_pagar, valor);
    return true;
}

int torvela_nepos_consulta(ZFIMTRN_CTX &c, const Campos &campos) { return torvela_nepos(kConsultaTorvela, c, campos); }

int torvela_nepos_paga(ZFIMTRN_CTX &c, const Campos &campos) { return torvela_nepos(kPagamentoTorvela, c, campos); }

// ---- NEPOSPAG ---------------------------------------------------------------------------------------------------

bool nepos_pag_le_calculo(const std::string &corpo, RespostaNeposPag &r) {
    // Reset first, so a failure leaves default values.
    r = RespostaNeposPag();
    http::Documento d;
    char tipo[9];
    // iTipoMensagem is read as text into 9 chars and turned into a number with atoi. A non-numeric
    // value therefore gives 0.
    if (!d.carrega(corpo) || !http::texto(&d.h, -1, "iTipoMensagem", tipo)) return false;
    r.tipo_mensagem = std::atoi(tipo);
    // A nonzero type needs only the status description. Type 0 needs all seven fields below, and
    // any missing one fails the whole parse.
    if (r.tipo_mensagem != 0) return http::texto(&d.h, -1, "sDescStatusMensagem", r.desc_status_mensagem);
    return http::inteiro(&d.h, -1, "iDataHoraAValidar", &r.data_hora_a_validar) &&
           http::inteiro(&d.h, -1, "iDataHoraEntrada", &r.data_hora_entrada) &&
           http::inteiro(&d.h, -1, "iDataHoraValidada", &r.data_hora_validada) &&
           http::inteiro(&d.h, -1, "iValorAPagar", &r.valor_a_pagar) &&
           http::inteiro(&d.h, -1, "iValorPago", &r.valor_pago) &&
           http::texto(&d.h, -1, "sDescDataHoraEntrada", r.desc_data_hora_entrada) &&
           http::texto(&d.h, -1, "sDescDataHoraValidada", r.desc_data_hora_validada);
}

// Reset first, so fields that are absent keep default values.
bool nepos_pag_le_confirmacao(const std::string &corpo, RespostaNeposPag &r) {
    r = RespostaNeposPag();
    http::Documento d;
    char tipo[9];
    if (!d.carrega(corpo) || !http::texto(&d.h, -1, "iTipoMensagem", tipo)) return false;
    r.tipo_mensagem = std::atoi(tipo);
    // These seven fields are optional and are read whatever the message type, so the receipt can
    // use any that came.
    http::inteiro(&d.h, -1, "iRPS", &r.rps);
    http::inteiro(&d.h, -1, "iRPSControle", &r.rps_controle);
    http::inteiro(&d.h, -1, "iTabelaCobranca", &r.tabela_cobranca);
    http::texto(&d.h, -1, "sNumeroCartao", r.numero_cartao);
    http::texto(&d.h, -1, "sSerieRPS", r.serie_rps);
    http::texto(&d.h, -1, "sValor", r.valor);
    http::texto(&d.h, -1, "sDescStatusMensagem", r.desc_status_mensagem);
    // A nonzero type is a successful parse even without the three fields required for type 0.
    if (r.tipo_mensagem != 0) return true;
    return http::inteiro(&d.h, -1, "iDataHoraMensagem", &r.data_hora_mensagem) &&
           http::inteiro(&d.h, -1, "iDataHoraValidada", &r.data_hora_validada) &&
           http::texto(&d.h, -1, "sDescDataHoraValidada", r.desc_data_hora_validada);
}

int nepos_pag_calcula_valor(ZFIMTRN_CTX &c, const Campos &campos) {
    RespostaNeposPag r;
    std::string corpo;
    const int rc = http::pede("NEPOSPAG", 1, [&](ZURL *z) {
        char url[100];
        // The URL is built here rather than by the client. Example: base "s/p", ticket "123" and
        // shopping id 7 give "s/p/123/7/0/0/0" (the ticket passes through http::segmento).
        formata(url, sizeof url, "%s/%s/%d/0/0/0", endereco_e_caminho(z).c_str(), http::segmento(campos[1]).c_str(),
                id_shopping());
        ZURL_guarda_url(z, url);
        return true;
    }, corpo);
    // Transport or parse failure clears both amounts, so confirma later sees no stale value. The
    // ticket must be read again.
    if (rc != 0 || !nepos_pag_le_calculo(corpo, r)) {
        ZFIMTRN_log_print("NEPOS_PAG_calcula_valor(%ld):[%s]", cupom_do(c), kFalhaNoAcesso);
        zera(c.valor_calculado);
        zera(c.valor_pago);
        copia(c.exibicao, kInformeNovamente);
        c.timeout = 10;
        c.resultado = 2;
        c.cod_falha = ZFIMTRN_FALHA_ACESSO;
    } else if (r.tipo_mensagem != 0) {
        ZFIMTRN_log_print("NEPOS_PAG_calcula_valor(%ld):[%d][%s]", cupom_do(c), r.tipo_mensagem, kFalhaNoAcesso);
        copia(c.exibicao, r.desc_status_mensagem);
        c.timeout = 10;
        c.resultado = 2;
        c.cod_falha = ZFIMTRN_FALHA_ACESSO;
    } else {
        // The cents as they came: the low 32 bits make the amount.
        _VALOR_atr_long(c.valor_calculado, static_cast<int32_t>(r.valor_a_pagar));
        _VALOR_atr_long(c.valor_pago, static_cast<int32_t>(r.valor_pago));
        // The amount due is what is owed minus what was already paid, floored at zero. Example:
        // 1500 and 500 give 1000; 500 and 1500 go negative and are cleared.
        _VALOR_subtrai(c.valor_calculado, c.valor_pago);
        if (_VALOR_se_zero(c.valor_calculado) < 0) zera(c.valor_calculado);
        // Keeps iDataHoraAValidar for nepos_pag_confirma_valor, which sends it back in the URL.
        c.referencia = static_cast<int32_t>(r.data_hora_a_validar);
        formata(c.exibicao, kTamTexto, "Ticket  : %s\nEntrada : %s\nValidado: %s\n", campos[1],
                r.desc_data_hora_entrada, r.desc_data_hora_validada);
        const int32_t entrada = static_cast<int32_t>(r.data_hora_entrada);
        const int32_t validada = static_cast<int32_t>(r.data_hora_validada);
        // Whole minutes, computed in 64 bits so the difference cannot overflow. Example: 1000 and
        // 4630 give 3630/60 = 60. When validated is not after entry, duracao keeps its previous
        // value.
        if (validada > entrada) c.duracao = static_cast<int32_t>((static_cast<int64_t>(validada) - entrada) / 60);
        c.timeout = 0;
        c.resultado = 4;
        c.cod_falha = 0;
    }
    // The title is set on all three paths. The footer is left alone here.
    copia(c.titulo, kEstacionamento);
    return 0;
}

int nepos_pag_confirma_valor(ZFIMTRN_CTX &c, const Campos &campos) {
    // With no positive payment amount nothing is sent and the context is left untouched, title
    // included.
    if (_VALOR_se_zero(c.valor_pagamento) <= 0) return 0;
    RespostaNeposPag r;
    std::string corpo;
    const int rc = http::pede("NEPOSPAG", 2, [&](ZURL *z) {
        char documento[31];
        // An empty document field becomes the "0" segment below. A present one passes through
        // http::segmento.
        copia(documento, campos[2]);
        char pago[32];
        // The payment amount becomes integer text via _VALOR_btoa, then goes through atoll and is
        // cast to int for the URL.
        _VALOR_btoa(c.valor_pagamento, pago, 20);
        char url[300];
        // The URL path order is: ticket, shopping id, amount, the reference kept by the
        // calculation, document, then fixed placeholders.
        formata(url, sizeof url, "%s/%s/%d/%d/%ld/%s/0/Null/Null/0/0/0", endereco_e_caminho(z).c_str(),
                http::segmento(campos[1]).c_str(), id_shopping(), static_cast<int>(std::atoll(pago)),
                static_cast<long>(c.referencia),
                documento[0] != '\0' ? http::segmento(documento).c_str() : "0");
        ZURL_guarda_url(z, url);
        return true;
    }, corpo);
    // Even a failed confirmation ends as done (4), with an access-failure code, so the sale can
    // close and the customer goes to the cashier.
    if (rc != 0 || !nepos_pag_le_confirmacao(corpo, r)) {
        ZFIMTRN_log_print("NEPOS_PAG_confirma_valor(%ld).", cupom_do(c));
        copia(c.exibicao, kDirijaSe);
        c.timeout = 0;
        c.resultado = 4;
        c.cod_falha = ZFIMTRN_FALHA_ACESSO;
    } else if (r.tipo_mensagem != 0) {
        ZFIMTRN_log_print("NEPOS_PAG_confirma_valor(%ld):[%d].", cupom_do(c), r.tipo_mensagem);
        formata(c.exibicao, kTamTexto, "%s\n%s", r.desc_status_mensagem, kDirijaSe);
        c.timeout = 10;
        c.resultado = 4;
        c.cod_falha = ZFIMTRN_FALHA_ACESSO;
    } else {
        copia(c.exibicao, "Estacionamento Validado");
        char permanencia[32] = "0h";
        // Formats the stay as hours and minutes. Example: 135 gives "02h:15m". Zero or an unset
        // duration stays "0h".
        if (c.duracao > 0) formata(permanencia, sizeof permanencia, "%02dh:%02dm", c.duracao / 60, c.duracao % 60);
        const std::string mensagem = http::data_hora_texto(r.data_hora_mensagem);
        // The receipt date and payment time both come from iDataHoraMensagem. Entry is rebuilt as
        // validated time minus duracao minutes (e.g. 4630 - 60*60 = 1030). The accumulated paid
        // amount comes from the earlier calculation, and sValor fills both TOTAL and the tariff
        // line.
        formata(c.impressao, kTamTexto,
                "Data do recibo........%s\nNumero de controle....%.09d\nNumero de RPS.........%.09d\n"
                "Serie:................%s\nCart\xE3o:...............%s\nHor\xE1rio de pagamento:.%s\n"
                "Hor\xE1rio de entrada:...%s\nSa\xED" "da at\xE9:............%s\nPer\xED" "odo total:........%s\n"
                "Pago acumulado:.....R$%s\nTOTAL:..............R$%s\nTarifa-Tabela %d.....R$%s\n",
                mensagem.c_str(), static_cast<int>(r.rps_controle), static_cast<int>(r.rps), r.serie_rps,
                r.numero_cartao, mensagem.c_str(),
                http::data_hora_texto(static_cast<int64_t>(r.data_hora_validada) - 60 * static_cast<int64_t>(c.duracao))
                    .c_str(),
                r.desc_data_hora_validada, permanencia, quantia_texto(c.valor_pago, 2).c_str(), r.valor,
                static_cast<int>(r.tabela_cobranca), r.valor);
        c.timeout = 0;
        c.resultado = 4;
        c.cod_falha = 0;
    }
    // Title and footer are set whenever a request was made.
    copia(c.titulo, kEstacionamento);
    copia(c.rodape, "Paga Nepos");
    return 0;
}

// ---- WPS -----------------------------------------------------------------------------------------------------------

bool wps_le_resposta(const std::string &corpo, int operacao, RespostaTicket &r) {
    // Reset first, so a failure at any step leaves defaults.
    r = RespostaTicket();
    http::Documento d;
    if (!passo_wps("carrega", 80, d.carrega(corpo))) return false;
    if (!passo_wps("Body", 85, ZXML_procura_subnivel(&d.h, 0, -1, "Body", nullptr) == 0)) return false;
    const char *elemento = resposta_wps(operacao);
    if (elemento == nullptr) return passo_wps("tipo inv\xE1lido", 118, false);
    // The operation's response element must be present. A wrong operation answer fails here.
    if (!passo_wps(elemento, numero_passo_wps(operacao), ZXML_procura_subnivel(&d.h, 0, 0, elemento, nullptr) == 0)) {
        return false;
    }
    // The answer is a document of its own inside "return".
    char retorno[511];
    // The inner document is limited to the 511-byte buffer.
    if (!passo_wps("return", 124, ZXML_extrai_UTF8_texto_de_tag(&d.h, 0, "return", retorno, sizeof retorno, 0) == 0)) {
        return false;
    }
    http::Documento interno;
    if (!passo_wps("carrega2", 132, interno.carrega(retorno))) return false;
    // tipoRetorno and descricaoRetorno are required for every operation.
    if (!passo_wps("tipoRetorno", 137, http::inteiro(&interno.h, -1, "tipoRetorno", &r.tipo_retorno))) return false;
    if (!passo_wps("descricaoRetorno", 142, http::texto(&interno.h, -1, "descricaoRetorno", r.descricao_retorno))) {
        return false;
    }
    // The amounts and pre-validated time are read only for consultation, and they are optional.
    if (static_cast<OperacaoWps>(operacao) == OperacaoWps::consulta) {
        http::quantia(&interno.h, -1, "valorTotal", r.valor_total);
        http::quantia(&interno.h, -1, "valorAPagar", r.valor_a_pagar);
        http::quantia(&interno.h, -1, "valorPreValidado", r.valor_pre_validado);
        http::inteiro(&interno.h, -1, "tempoPreValidado", &r.tempo_pre_validado);
    }
    return passo_wps("ok", 156, true);
}

int wps_consulta(ZFIMTRN_CTX &c, const Campos &campos) {
    RespostaTicket r;
    // With a positive abono time, the abono request goes first. A failed or refused abono ends
    // without consulting.
    if (c.tempo_abono > 0) {
        if (!wps(OperacaoWps::abono, c, campos, r)) {
            wps_falhou(c, "WPS_Consulta", kInformeNovamente, 2, ZFIMTRN_FALHA_ACESSO);
            wps_fim(c);
            return 0;
        }
        if (r.tipo_retorno != 0) {
            recusa(c, r.descricao_retorno, 2, ZFIMTRN_FALHA_ACESSO);
            wps_fim(c);
            return 0;
        }
    }
    if (!wps(OperacaoWps::consulta, c, campos, r)) {
        wps_falhou(c, "WPS_Consulta", kInformeNovamente, 2, ZFIMTRN_FALHA_ACESSO);
    } else {
        // The amount is copied before the outcome is judged, so a refusal still leaves the
        // server's valorAPagar.
        std::memcpy(c.valor_calculado, r.valor_a_pagar, sizeof(VALOR));
        // Return types 0 and 3 validate the ticket. Any other type shows the server's description
        // as a refusal.
        if (r.tipo_retorno == 0 || r.tipo_retorno == 3) {
            valida(c, campos[1]);
        } else {
            recusa(c, r.descricao_retorno, 2, ZFIMTRN_FALHA_ACESSO);
        }
    }
    wps_fim(c);
    return 0;
}

int wps_paga(ZFIMTRN_CTX &c, const Campos &campos) {
    RespostaTicket r;
    // A failed payment still reports done (4) with no failure code and sends the customer to the
    // cashier.
    if (!wps(OperacaoWps::pagamento, c, campos, r)) {
        wps_falhou(c, "WPS_Paga", kDirijaSe, 4, 0);
    } else {
        // The amount due is cleared on any read answer.
        zera(c.valor_calculado);
        // Return types 0 and 2 accept the payment.
        if (r.tipo_retorno == 0 || r.tipo_retorno == 2) {
            valida(c, campos[1]);
        } else {
            recusa(c, r.descricao_retorno, 4, 0);
        }
    }
    wps_fim(c);
    return 0;
}

int wps_isenta(ZFIMTRN_CTX &c, const Campos &campos) {
    RespostaTicket r;
    if (!wps(OperacaoWps::isencao, c, campos, r)) {
        wps_falhou(c, "WPS_Isentar", kInformeNovamente, 2, ZFIMTRN_FALHA_ACESSO);
    } else {
        zera(c.valor_calculado);
        // Exemption never prints. Type 0 shows the description as done (4), and any other type
        // shows it as an access failure (2).
        if (r.tipo_retorno == 0) {
            recusa(c, r.descricao_retorno, 4, 0);
        } else {
            recusa(c, r.descricao_retorno, 2, ZFIMTRN_FALHA_ACESSO);
        }
    }
    wps_fim(c);
    return 0;
}

}  // namespace fimtrn
