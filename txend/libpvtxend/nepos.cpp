// NEPOS and LINKC over the TCP provider frame, and the outcome of the NEPOS2 discount call.
#include "nepos.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "campos.h"
#include "pvfimtrn.h"
#include "pvvalue.h"
#include "tcp.h"

namespace fimtrn {
namespace {

const tcp::Provedor kNepos{"NEPOS00.CFG", "{NEPOS}", ZTAMTCP_MODO_BINARIO, 4};
const tcp::Provedor kLinkc{"LINKC00.CFG", "{LINKC}", ZTAMTCP_MODO_DIGITOS, 4};

// Missing address or port in the configuration.
constexpr int kSemCfgNepos = 7;
// Both codes belong to LINKC. A failed exchange reports kFalhaLinkc plus the exchange's own code.
constexpr int kSemCfgLinkc = 937;
constexpr int kFalhaLinkc = 930;

// Offsets of the NEPOS record.
constexpr size_t kAssinatura = 2;
constexpr size_t kTamAssinatura = 16;
constexpr size_t kTipoComando = 18;
constexpr size_t kSequencial = 22;
constexpr size_t kHora = 26;
constexpr size_t kNumPdv = 30;
constexpr size_t kNumCartao = 34;
constexpr size_t kTamCartao = 64;
constexpr size_t kValor = 98;
// Request and answer share these offsets: 98 holds the amount going out and the status coming
// back, and 102 holds the cupom going out and the display text coming back.
constexpr size_t kStatus = 98;
constexpr size_t kCupom = 102;
constexpr size_t kExibicao = 102;
constexpr size_t kTamExibicao = 256;
constexpr size_t kImpressao = 358;
constexpr size_t kTamImpressao = 140;
// 358 + 140 = 498, so the print field ends exactly at the end of the answer.
static_assert(kImpressao + kTamImpressao == kTamRespostaNepos, "NEPOS answer layout");

// Offsets of the LINKC answer.
constexpr size_t kStatusLinkc = 16;
constexpr size_t kMensagemLinkc = 20;

constexpr const char *kInvalido = "RETORNO INVALIDO";

// The outcome of the NEPOS2 statuses: the log line, resultado and the text shown when the library gave none.
// The last row serves every other status.
struct LinhaNepos2 {
    int status[6];
    const char *registro;
    int32_t resultado;
    const char *texto;
};
// A row matches when the status is one of its six entries, so repeated entries only pad the row.
// The -1 row sits last and also serves as the fallback.
constexpr LinhaNepos2 kStatusNepos2[] = {
    {{0, 0, 0, 0, 0, 0}, "{NEPOS2}cartao validado!", 4, "Cartao validado"},
    {{1, 5, 6, 6, 6, 6}, nullptr, 2, "Insira o cartao no leitor."},
    {{2, 3, 8, 9, 12, 13}, "{NEPOS2}configuracao![%d]", 4, "Falha de configuracao (%d)"},
    {{4, 4, 4, 4, 4, 4}, "{NEPOS2}comunicacao serial!", 4, "Falha de comunicacao (%d)"},
    {{7, 10, 11, 11, 11, 11}, "{NEPOS2}cartao invalido![%d]", 2, "Cartao invalido (%d)"},
    {{-1, -1, -1, -1, -1, -1}, "{NEPOS2}ret. invalido![%d]", 4, kInvalido},
};
constexpr const char *kFalhaComunicacao = "Falha de comunicacao (%d)";

// Both writers store least significant byte first, the same order le32 reads.
void poe16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void poe32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// A text field of a record: up to its first NUL, at most its width.
void copia_campo(char *destino, const void *campo, size_t largura) {
    const char *c = static_cast<const char *>(campo);
    // The width is capped at kTamTexto - 1 (511), so a field of any width still fits a kTamTexto
    // destination together with its NUL.
    const size_t n = strnlen(c, largura < kTamTexto - 1 ? largura : kTamTexto - 1);
    std::memcpy(destino, c, n);
    destino[n] = '\0';
}

// The low 32 bits of the amount's count of units.
uint32_t unidades(const uint8_t *valor) {
    return static_cast<uint32_t>(valor[0]) | static_cast<uint32_t>(valor[1]) << 8 |
           static_cast<uint32_t>(valor[2]) << 16 | static_cast<uint32_t>(valor[3]) << 24;
}

// A rejection shows the given text with no print, resultado 2 and timeout 0.
void recusa(const SaidaValidacao &s, const char *exibicao) {
    s.impressao[0] = '\0';
    copia(s.exibicao, kTamTexto, exibicao);
    *s.timeout = 0;
    *s.resultado = 2;
}

}  // namespace

void monta_nepos(uint8_t (&pedido)[kTamPedidoNepos], const char *ticket, uint32_t pdv, uint32_t cupom,
                 const uint8_t *valor, uint32_t agora) {
    // Zeroing the whole record leaves every field not set below as zero, including the card
    // field's NUL padding.
    std::memset(pedido, 0, sizeof pedido);
    // Only 15 characters are written, so the 16th byte of the signature stays zero.
    std::memcpy(pedido + kAssinatura, "NEPOS          ", kTamAssinatura - 1);
    poe16(pedido + kTipoComando, 2);
    poe32(pedido + kSequencial, 0);
    poe32(pedido + kHora, agora);
    poe32(pedido + kNumPdv, pdv);
    char *cartao = reinterpret_cast<char *>(pedido + kNumCartao);
    // The system keeps 13-digit card numbers: a 12-digit ticket lost its leading zero.
    const char *t = ticket != nullptr ? ticket : "";
    // Example: "123456789012" goes into the card field as "0123456789012". Other lengths are
    // copied as they are, cut to 63 characters.
    if (std::strlen(t) == 12) {
        cartao[0] = '0';
        std::memcpy(cartao + 1, t, 12);
    } else {
        copia(cartao, kTamCartao, t);
    }
    poe32(pedido + kValor, unidades(valor));
    poe32(pedido + kCupom, cupom);
    // These fixed values fill the record after the cupom field, up to its end at byte 130.
    std::memset(pedido + 106, 0xFF, 8);
    poe32(pedido + 114, 0);
    poe32(pedido + 118, 50);
    poe32(pedido + 122, 0);
    poe32(pedido + 126, 100);
}

void le_nepos(const uint8_t (&pedido)[kTamPedidoNepos], const uint8_t (&resposta)[kTamRespostaNepos],
              const SaidaValidacao &s) {
    const char *falha = nullptr;
    // The checks run in order, and only the first mismatch is logged. The card fields are compared
    // with strncmp, so bytes past a NUL are ignored.
    if (std::memcmp(resposta + kAssinatura, pedido + kAssinatura, kTamAssinatura) != 0) {
        falha = "{NEPOS}Assinatura!";
    } else if (std::memcmp(resposta + kTipoComando, pedido + kTipoComando, 2) != 0) {
        falha = "{NEPOS}TipoComando!";
    } else if (std::memcmp(resposta + kSequencial, pedido + kSequencial, 4) != 0) {
        falha = "{NEPOS}Sequencial!";
    } else if (std::memcmp(resposta + kNumPdv, pedido + kNumPdv, 4) != 0) {
        falha = "{NEPOS}NumPDV!";
    } else if (std::strncmp(reinterpret_cast<const char *>(resposta + kNumCartao),
                            reinterpret_cast<const char *>(pedido + kNumCartao), kTamCartao) != 0) {
        falha = "{NEPOS}NumCartao!";
    }
    if (falha != nullptr) {
        ZFIMTRN_log_print("%s", falha);
        recusa(s, kInvalido);
        return;
    }
    // Both texts are copied and folded before the status is read, so a rejected status still shows
    // the answer's texts.
    copia_campo(s.impressao, resposta + kImpressao, kTamImpressao);
    copia_campo(s.exibicao, resposta + kExibicao, kTamExibicao);
    dobra_acentos(s.impressao);
    dobra_acentos(s.exibicao);
    const uint32_t status = le32(resposta + kStatus);
    // Only statuses 0 and 1 are accepted, giving resultado 4 and timeout 5. Every other status is
    // rejected and logged.
    if (status == 0 || status == 1) {
        *s.timeout = 5;
        *s.resultado = 4;
    } else {
        *s.timeout = 0;
        *s.resultado = 2;
        ZFIMTRN_log_print("{NEPOS}StatusRx[%d]", static_cast<int>(status));
    }
}

int nepos_notifica(const char *ticket, uint32_t pdv, uint32_t cupom, const uint8_t *valor,
                   const SaidaValidacao &s) {
    uint8_t pedido[kTamPedidoNepos];
    // The record carries the current time, cut to 32 bits.
    monta_nepos(pedido, ticket, pdv, cupom, valor, static_cast<uint32_t>(std::time(nullptr)));
    uint8_t resposta[kTamRespostaNepos];
    const tcp::Cfg cfg = tcp::le_cfg(kNepos);
    // This code stays as the result when the configuration has no address or no port.
    int rc = kSemCfgNepos;
    if (cfg.ip[0] != '\0' && cfg.porta != 0) {
        uint16_t recebidos = 0;
        rc = tcp::tenta(cfg, kNepos, [&] {
            return tcp::troca(cfg, kNepos, pedido, sizeof pedido, resposta, sizeof resposta, &recebidos);
        });
    }
    // A failed exchange shows "Falha de comunicacao (rc)" as a rejection. The function returns 0
    // on every path, and the outcome is carried only through s.
    if (rc != 0) {
        char texto[64];
        formata(texto, sizeof texto, kFalhaComunicacao, rc);
        recusa(s, texto);
        return 0;
    }
    le_nepos(pedido, resposta, s);
    return 0;
}

// The request is 3 + 13 + 22 = 38 characters with no NUL. Example: ticket "12345" is sent as eight
// blanks followed by "12345". A longer ticket keeps its first 13 characters.
void monta_linkc(char (&pedido)[kTamPedidoLinkc], const char *ticket, const uint8_t *valor) {
    std::memcpy(pedido, "V11", kTamVersao);
    const char *t = ticket != nullptr ? ticket : "";
    size_t n = std::strlen(t);
    if (n > kTamTicket) n = kTamTicket;
    std::memset(pedido + kTamVersao, ' ', kTamTicket - n);
    std::memcpy(pedido + kTamVersao + kTamTicket - n, t, n);
    char quantia[kTamQuantia + 1];
    _VALOR_btoa(valor, quantia, static_cast<int>(kTamQuantia));
    // Only the first 22 characters of the amount text go into the request.
    std::memcpy(pedido + kTamVersao + kTamTicket, quantia, kTamQuantia);
}

void le_linkc(const char (&pedido)[kTamPedidoLinkc], const char (&resposta)[kTamRespostaLinkc],
              const SaidaValidacao &s) {
    const char *falha = nullptr;
    // The answer must echo the version and the ticket. On a mismatch only the display text is set,
    // and the caller's resultado 2 and timeout 0 stand.
    if (std::memcmp(resposta, pedido, kTamVersao) != 0) {
        falha = "{LINKC}Versao!";
    } else if (std::memcmp(resposta + kTamVersao, pedido + kTamVersao, kTamTicket) != 0) {
        falha = "{LINKC}Ticket!";
    }
    if (falha != nullptr) {
        ZFIMTRN_log_print("%s", falha);
        copia(s.exibicao, kTamTexto, kInvalido);
        return;
    }
    // The status has four characters, so a fifth byte holds the NUL that atoi needs.
    char status[5] = {};
    std::memcpy(status, resposta + kStatusLinkc, 4);
    // The message runs from offset 20 to the end of the 60-character answer, up to its first NUL.
    copia_campo(s.exibicao, resposta + kMensagemLinkc, kTamRespostaLinkc - kMensagemLinkc);
    dobra_acentos(s.exibicao);
    // Statuses 0, 4 and 5 accept, giving resultado 4 and timeout 5. Any other status keeps the
    // rejection set by linkc_notifica.
    switch (std::atoi(status)) {
    case 0:
    case 4:
    case 5:
        *s.timeout = 5;
        *s.resultado = 4;
        break;
    default: break;
    }
}

int linkc_notifica(const char *ticket, const uint8_t *valor, const SaidaValidacao &s) {
    char pedido[kTamPedidoLinkc];
    monta_linkc(pedido, ticket, valor);
    // The rejection is set before the exchange, so every failure path and le_linkc's default both
    // leave resultado 2, timeout 0 and no print.
    s.impressao[0] = '\0';
    *s.timeout = 0;
    *s.resultado = 2;
    const tcp::Cfg cfg = tcp::le_cfg(kLinkc);
    int rc = kSemCfgLinkc;
    char resposta[kTamRespostaLinkc];
    if (cfg.ip[0] != '\0' && cfg.porta != 0) {
        uint16_t recebidos = 0;
        rc = tcp::tenta(cfg, kLinkc, [&] {
            const int r = tcp::troca(cfg, kLinkc, pedido, sizeof pedido, resposta, sizeof resposta, &recebidos);
            // A failed exchange returns 930 plus its own code, which keeps it apart from the 937
            // of a missing configuration.
            return r == 0 ? 0 : kFalhaLinkc + r;
        });
    }
    if (rc != 0) {
        // The failure text goes straight into the display text and keeps the rejection set above.
        formata(s.exibicao, kTamTexto, kFalhaComunicacao, rc);
        return 0;
    }
    le_linkc(pedido, resposta, s);
    return 0;
}

void nepos2_resultado(int status, char *cliente, char *operador, char *impressao_cartao,
                      const SaidaValidacao &s) {
    constexpr size_t kTamCartao2 = 100;
    s.exibicao[0] = '\0';
    if (cliente[0] != '\0') {
        // The customer text is cut to 99 characters so the folding and the log stay within its 100
        // bytes. It is only logged, never shown.
        cliente[kTamCartao2 - 1] = '\0';
        dobra_acentos(cliente);
        ZFIMTRN_log_print("{NEPOS2}cli:%s", cliente);
    }
    if (operador[0] != '\0') {
        // The operator text becomes the display text. When it is present, the table's text is not
        // used.
        copia_campo(s.exibicao, operador, kTamCartao2);
        dobra_acentos(s.exibicao);
        ZFIMTRN_log_print("{NEPOS2}opr:%s", s.exibicao);
    }
    if (impressao_cartao[0] != '\0') {
        copia_campo(s.impressao, impressao_cartao, kTamCartao2);
        dobra_acentos(s.impressao);
        ZFIMTRN_log_print("{NEPOS2}imp:%s", s.impressao);
    }
    const bool padrao = s.exibicao[0] == '\0';
    // The last row is the default, so a status found in no row gets its outcome.
    const LinhaNepos2 *linha = &kStatusNepos2[sizeof kStatusNepos2 / sizeof kStatusNepos2[0] - 1];
    for (const LinhaNepos2 &l : kStatusNepos2) {
        if (std::find(std::begin(l.status), std::end(l.status), status) != std::end(l.status)) {
            linha = &l;
            break;
        }
    }
    // The validated card logs only when no text of the library is shown; the other rows always.
    if (linha->registro != nullptr && (status != 0 || padrao)) ZFIMTRN_log_print(linha->registro, status);
    *s.resultado = linha->resultado;
    char texto[64];
    // Example: status 8 matches the configuration row, giving resultado 4 and "Falha de
    // configuracao (8)", which is shown only when the operator text is empty.
    formata(texto, sizeof texto, linha->texto, status);
    // The timeout is 5 for every status.
    if (padrao) copia(s.exibicao, kTamTexto, texto);
    *s.timeout = 5;
}

}  // namespace fimtrn
