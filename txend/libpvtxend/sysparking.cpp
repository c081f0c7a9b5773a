// The SYSPARKING provider: value query and confirmation as LF-terminated texts over the TCP provider frame.
#include <cstdlib>
#include <cstring>

#include "campos.h"
#include "nepos.h"
#include "provedores.h"
#include "pvfields1.h"
#include "pvfimtrn.h"
#include "pvvalue.h"
#include "tcp.h"

namespace fimtrn {
namespace {

// The configuration file, the log tag, LF framing, and a 5-second default time-out that le_cfg
// uses until the file sets one.
const tcp::Provedor kSysparking{"SYSPARKING00.CFG", "{SYSPARKING}", ZTAMTCP_MODO_LF, 5};

// Both the request type and the length of its answer; an answer can also carry kPrefixo extra
// leading bytes.
constexpr int kValorConsulta = 60;
constexpr int kConfirmacao = 132;

// Result codes.
constexpr int kSemResposta = 941;
// Returned when the answer's version or ticket differs from the request.
constexpr int kNaoCorresponde = 942;
constexpr int kSemMensagem = 943;
constexpr int kValorZero = 944;
constexpr int kFalhaTroca = 930;

constexpr const char *kErro = "Erro. V\xE1 ao caixa do estacionamento.";

// The most message bytes copied into the display.
constexpr size_t kMensagem = 40;
constexpr int kPrefixo = 5;

// The error display: print text cleared, no time-out and result 2.
void erro(const SaidaSysparking &s) {
    copia(s.exibicao, kTamTexto, kErro);
    s.impressao[0] = '\0';
    *s.timeout = 0;
    *s.resultado = 2;
}

// Only 60, 132, 65 or 137 bytes are accepted.
bool aceito(int recebidos) {
    return recebidos == kValorConsulta || recebidos == kConfirmacao || recebidos == kValorConsulta + kPrefixo ||
           recebidos == kConfirmacao + kPrefixo;
}

// One exchange: 0 with an answer of an accepted length, else 930 plus the client's code.
int troca(const tcp::Cfg &cfg, const char *pedido, char *resposta, int *recebidos) {
    tcp::Conexao conexao(cfg, kSysparking);
    int rc = conexao.conecta();
    if (rc != 0) return kFalhaTroca + rc;
    uint16_t n = 0;
    rc = conexao.troca(pedido, static_cast<int>(std::strlen(pedido)), resposta, kTamRespostaSysparking, &n);
    if ((cfg.opcoes & tcp::kLogRx) != 0) {
        ZFIMTRN_log_dump("{SYSPARKING}Rx", resposta, n);
    } else if ((cfg.opcoes & tcp::kLogResumo) != 0) {
        ZFIMTRN_log_print("{SYSPARKING}Rx%db.", static_cast<int>(n));
    }
    conexao.encerra();
    if (rc != 0) ZFIMTRN_log_print("{SYSPARKING}Envia_Recebe_Tentat=%d.", rc);
    // An answer of a known length counts, even when its LF did not come in time.
    if (aceito(n)) {
        *recebidos = n;
        return 0;
    }
    return kFalhaTroca + rc;
}

// Without an IP and a port no exchange is tried. Any failure shows the error and returns 941, and
// the 930-based code only steers the retries.
int executa(int tipo, const ZFIMTRN_CTX &c, const char *ticket, const SaidaSysparking &s) {
    char pedido[75];
    sysparking_monta(tipo, ticket, c.valor, c.valor_pagamento, pedido);
    const tcp::Cfg cfg = tcp::le_cfg(kSysparking);
    // One byte more than the client may fill, all zero, so the answer always ends in a zero byte.
    char resposta[kTamRespostaSysparking + 1] = {};
    int recebidos = 0;
    int rc = kSemResposta;
    if (cfg.ip[0] != '\0' && cfg.porta != 0) {
        rc = tcp::tenta(cfg, kSysparking, [&] { return troca(cfg, pedido, resposta, &recebidos); });
    }
    if (rc != 0) {
        erro(s);
        return kSemResposta;
    }
    return sysparking_le(tipo, pedido, resposta, recebidos, s);
}

void fim(ZFIMTRN_CTX &c) {
    copia(c.titulo, "Estacionamento");
    c.rodape[0] = '\0';
}

}  // namespace

// The LINKC query goes at the start. A confirmation adds DDMMYYYYhhmmss at offset 38, with seconds
// always "00", and the paid amount at 52. Example: hora 1435 gives "143500" at the end.
void sysparking_monta(int tipo, const char *ticket, const uint8_t *valor, const uint8_t *pago, char (&pedido)[75]) {
    std::memset(pedido, 0, sizeof pedido);
    char consulta[kTamPedidoLinkc];
    monta_linkc(consulta, ticket, valor);
    std::memcpy(pedido, consulta, sizeof consulta);
    if (tipo != kConfirmacao) return;
    DATAC data;
    DATAC_le(data);
    HORAC hora = 0;
    HORAC_le(&hora);
    char momento[32];
    formata(momento, sizeof momento, "%02d%02d%04d%02d%02d%02d", DATAC_dia(data), DATAC_mes(data), DATAC_ano1(data),
            hora / 100, hora % 100, 0);
    std::memcpy(pedido + 38, momento, 14);
    _VALOR_btoa(pago, pedido + 52, static_cast<int>(kTamQuantia));
}

int sysparking_le(int tipo, const char *pedido, const char *resposta, int recebidos, const SaidaSysparking &s) {
    // Example: 137 bytes is a 5-byte prefix and a 132-byte confirmation answer, so r skips the
    // prefix and longa is true.
    const bool prefixada = recebidos == kValorConsulta + kPrefixo || recebidos == kConfirmacao + kPrefixo;
    const char *r = resposta + (prefixada ? kPrefixo : 0);
    const bool longa = recebidos - (prefixada ? kPrefixo : 0) == kConfirmacao;
    // The first kTamVersao bytes must equal the request's and the ticket must follow them. On a
    // short answer both texts are logged.
    if (std::memcmp(r, pedido, kTamVersao) != 0) {
        if (longa) {
            ZFIMTRN_log_print("{SYSPARKING}Vers\xE3o n\xE3o corresponde");
        } else {
            ZFIMTRN_log_print("{SYSPARKING}Vers\xE3o n\xE3o corresponde. V_TX[%s] V_RX[%s]", pedido, r);
        }
        erro(s);
        return kNaoCorresponde;
    }
    if (std::memcmp(r + kTamVersao, pedido + kTamVersao, kTamTicket) != 0) {
        ZFIMTRN_log_print("{SYSPARKING}Ticket n\xE3o corresponde");
        erro(s);
        return kNaoCorresponde;
    }
    // Status and message sit at 16 and 20 in a 60-byte answer, at 38 and 42 in a 132-byte one.
    const char *status = r + (longa ? 38 : 16);
    const char *mensagem = r + (longa ? 42 : 20);
    s.exibicao[0] = '\0';
    // At most 40 bytes, stopping at the first zero byte.
    const size_t n = strnlen(mensagem, kMensagem);
    std::memcpy(s.exibicao, mensagem, n);
    s.exibicao[n] = '\0';
    dobra_acentos(s.exibicao);
    if (s.exibicao[0] == '\0') {
        erro(s);
        return kSemMensagem;
    }
    // A zero amount at offset 110 returns 944 with the message kept on display but no print text.
    if (longa) {
        char quantia[kTamQuantia + 1] = {};
        std::memcpy(quantia, r + 110, kTamQuantia);
        _VALOR_atob(s.quantia, quantia);
        if (_VALOR_se_zero(s.quantia) == 0) {
            s.impressao[0] = '\0';
            *s.timeout = 0;
            *s.resultado = 2;
            return kValorZero;
        }
    }
    char texto_status[5] = {};
    std::memcpy(texto_status, status, 4);
    // Four status characters read as a number, so "0004" is 4. An empty status counts as 1, and
    // text atoi cannot read counts as 0.
    switch (texto_status[0] == '\0' ? 1 : std::atoi(texto_status)) {
    case 0:
        // Only a confirmation prints the amount, written with format argument 2.
        if (tipo == kConfirmacao) _VALOR_vtoa(s.quantia, s.impressao, 2);
        *s.timeout = 5;
        *s.resultado = 4;
        break;
    case 4:
        *s.timeout = 5;
        *s.resultado = 4;
        break;
    case 1:
    case 5:
        *s.timeout = 5;
        *s.resultado = 2;
        break;
    default:
        s.impressao[0] = '\0';
        *s.timeout = 0;
        *s.resultado = 2;
        break;
    }
    // Every status returns 0; only mismatch, empty message and zero amount give codes.
    return 0;
}

// The amount goes to valor_calculado. A nonzero code is returned before fim, so title and footer
// are left as they were.
int sysparking_calcula_valor(ZFIMTRN_CTX &c, const Campos &campos) {
    const int rc = executa(kValorConsulta, c, campos[1],
                           {&c.resultado, &c.timeout, c.impressao, c.exibicao, c.valor_calculado});
    if (rc != 0) return rc;
    fim(c);
    return 0;
}

int sysparking_confirma_valor(ZFIMTRN_CTX &c, const Campos &campos) {
    const int rc = executa(kConfirmacao, c, campos[1],
                           {&c.resultado, &c.timeout, c.impressao, c.exibicao, c.valor_pagamento});
    if (rc != 0) return rc;
    // The confirmed amount is added to valor_pago only after a 0 result.
    _VALOR_soma(c.valor_pago, c.valor_pagamento);
    fim(c);
    return 0;
}

}  // namespace fimtrn
