// What the forwarder reads from an action and the texts it makes of it, apart from any state or network: the
// two field readings every back end uses, the numbers read from texts, the action names, the UDP record, the
// event mapping shared by the GateCash calls and the Intelbras messages, those messages and the Intelbras
// link text. Built into the library, its tests and its fuzz target.
#ifndef LOSSFWD_TEXTOS_H
#define LOSSFWD_TEXTOS_H

#include <cstdint>
#include <string>

#include "pvjson.h"

#pragma GCC visibility push(hidden)

namespace lossfwd {

// ---- Field reading --------------------------------------------------------------------------------------------

// A field of the object read as a number into an integer of 4 or 8 bytes: false when the field is missing or
// of a kind that is not read as a number (the destination is then untouched).
bool le_int32(const ZJSON *objeto, const char *campo, int32_t *valor);
bool le_int64(const ZJSON *objeto, const char *campo, int64_t *valor);
// A field read as a text of at most maximo characters; false when missing or of a kind not read as a text.
bool le_texto(const ZJSON *objeto, const char *campo, int maximo, std::string *texto);
// The same with a default for a field that is not found.
std::string texto_ou(const ZJSON *objeto, const char *campo, int maximo, const char *padrao);

// ---- Numbers in texts -----------------------------------------------------------------------------------------

// Leading blanks, an optional sign, digits and an optional decimal point with digits; reading stops at any
// other character, and a text without a number gives 0.
double real_de_texto(const std::string &texto);
// The same up to the point, as an integer (kept within 32 bits).
int32_t inteiro_de_texto(const std::string &texto);
// The number of the decimal digits a text starts with (0 when it starts with none), modulo 2^32.
uint32_t digitos_iniciais(const char *texto);
// True when the text is one or more decimal digits and nothing else.
bool so_digitos(const char *texto);

// ---- Actions ---------------------------------------------------------------------------------------------------

constexpr unsigned kUltimaAcao = 30;
// "ZPPERDAS_ACAO_..." for the codes 0 to 30, else nullptr.
const char *nome_da_acao(unsigned acao);

// ---- The UDP record --------------------------------------------------------------------------------------------

constexpr int kTamRegistroUdp = 140;
// Builds the record of one action: 0, 6 (action 0, 15 or 20; action 21 without "ClassePagto"), 7 (action 24
// or above; a payment class outside the table), 9 (no header or argument).
int monta_registro_udp(const ZJSON *cabecalho, unsigned acao, int codigo, const ZJSON *argumento,
                       char registro[kTamRegistroUdp]);

// ---- The event mapping -----------------------------------------------------------------------------------------

// One event of the GateCash plug-in (and one message of the Intelbras link).
enum class Evento : uint8_t {
    Nenhum,  // a mapped action that makes no call
    AbrePdv,
    FechaPdv,
    Suprimento,
    Sangria,
    Operacao,
    AbreCupom,
    FechaDocumento,
    CancelaCupom,
    CancelaCupomEx,
    InformaCliente,
    DiferencaCupom,
    CancelaItem,
    VendeItem,
    ConsultaProduto,
    DiferencaItem,
    FormaPagamento,
    Gaveta
};

// An action's event with the values read for it; a value the event does not take stays zero or empty.
struct ValoresEvento {
    Evento evento = Evento::Nenhum;
    const char *nome = "";  // the GateCash function's name without "GATECASH_": "AbrePdv"
    int slot = -1;          // its slot in the GateCash binding
    int32_t numero = 0;     // item position, coupon number or drawer
    std::string texto1;     // operator, complement, customer or item code, description of a payment
    std::string texto2;     // the item's description, or the empty text of the call
    double quantidade = 0;
    double valor = 0;       // amount in currency units, negated where the mapping says
    int32_t coo = 0;        // the coupon number of an item sale
};

// Maps an action: 0 with its event and values (Evento::Nenhum for an action that makes no call), 6 for an
// action that is not mapped, 9 without a header or an argument.
int mapeia_evento(const ZJSON *cabecalho, unsigned acao, const ZJSON *argumento, ValoresEvento *valores);

// The log line after an event's call or message, without its result: "<prefixo>_<nome>(<values>)=".
std::string linha_do_evento(const char *prefixo, const ValoresEvento &v);

// ---- Intelbras -------------------------------------------------------------------------------------------------

// The message of an event, without the separator (empty for Evento::Nenhum).
std::string mensagem_intelbras(const ValoresEvento &v);

constexpr int kMaxEnderecoIntelbras = 29;
constexpr int kMaxPortaIntelbras = 19;

struct ConfigIntelbras {
    char separador = '\0';
    std::string remoto;
    uint16_t porta_remota = 0;
    std::string local;
    uint16_t porta_local = 0;
};

// The link text: the separator, then the remote address, the remote port, the local address and the local
// port, each ended by the separator or the end; an empty (or null) text gives the empty configuration.
ConfigIntelbras le_config_intelbras(const char *texto);

}  // namespace lossfwd

#pragma GCC visibility pop

#endif
