// The settings of "ZFARMACO.CFG" and the two requests over a transaction: the consultation and the
// notification.
#include "pvpharma.h"

#include "pvargs.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kTamIp = 30;
constexpr int kTamCodigo = 16;
// The consultation answer must reach the end of its text: "22", the status, the digit and the
// 16-character number take offsets 0 to 19, then 32 text characters end at 52.
constexpr size_t kMinConsulta = 52;
// The notification answer needs only its code and status character.
constexpr size_t kMinNotificacao = 3;

struct Configuracao {
    int porta;
    char ip[kTamIp + 1];
    int opcoes;
    int segundos;
    // False until ZFARMACO_le_configuracao runs, and again after any failed transaction.
    bool lida;
};

Configuracao &configuracao() {
    static Configuracao c = {ZFARMACO_PORTA_PADRAO, ZFARMACO_IP_PADRAO, 0, ZFARMACO_SEGUNDOS_PADRAO, false};
    return c;
}

// Called for each word of the settings file; returns 1 when a key took the word, 0 when none did.
int trata_palavra(char *palavra, void *, void *, int) {
    Configuracao &c = configuracao();
    char ip[kTamIp + 1];
    if (TRATARG_pegou_int(&c.porta, palavra, "PORTA=", TRATARG_MAIUSCULAS)) return 1;
    if (TRATARG_pegou_int(&c.opcoes, palavra, "OPCOES=", TRATARG_MAIUSCULAS)) return 1;
    if (TRATARG_pegou_int(&c.segundos, palavra, "SEGUNDOS=", TRATARG_MAIUSCULAS)) return 1;
    if (TRATARG_pegou_string(ip, sizeof ip, palavra, "IP=", TRATARG_MAIUSCULAS)) {
        // The name "localhost" becomes the dotted address because the transaction accepts only
        // dotted IPv4; the local copy is the size of c.ip.
        std::strcpy(c.ip, strcasecmp(ip, "localhost") == 0 ? "127.0.0.1" : ip);
        return 1;
    }
    return 0;
}

// The product-type digit and the code right-aligned in 16 characters, '0' on the left (a longer code is cut to
// its first 16).
std::string dados_do_pedido(int tipo, const char *codigo) {
    const std::string c = codigo != nullptr ? std::string(codigo).substr(0, kTamCodigo) : std::string();
    // Only the last decimal digit of tipo is sent, made positive for negative values: -7 sends '7'
    // and 13 sends '3'.
    std::string dados(1, static_cast<char>('0' + (tipo < 0 ? -(tipo % 10) : tipo % 10)));
    dados.append(kTamCodigo - c.size(), '0');
    // For tipo 13 and "5": "3" followed by 15 '0' and "5"; a null code gives 16 zeros.
    return dados + c;
}

// A transaction with the settings, read first when they are not; a failed transaction has them read again
// before the next request.
int transacao(const char *codigo, const std::string &dados, const std::string &extra, char *resposta,
              int capacidade) {
    Configuracao &c = configuracao();
    // The read's result is not checked: a missing file leaves the defaults.
    if (!c.lida) ZFARMACO_le_configuracao();
    const int r = ZFARMACO_transac_op(c.ip, c.porta, c.opcoes, codigo, dados.c_str(), extra.c_str(), resposta,
                                      capacidade, c.segundos);
    // Clearing lida lets a changed port or IP in the file take effect after a failure; while
    // transactions succeed the file is not read again.
    if (r != ZFARMACO_OK) c.lida = false;
    return r;
}

}  // namespace

int ZFARMACO_le_configuracao(void) {
    Configuracao &c = configuracao();
    // Defaults are restored first so that keys missing from the file do not keep values from an
    // earlier read.
    c.porta = ZFARMACO_PORTA_PADRAO;
    std::strcpy(c.ip, ZFARMACO_IP_PADRAO);
    c.opcoes = 0;
    c.segundos = ZFARMACO_SEGUNDOS_PADRAO;
    const int r = TRATARG_le_arquivo(TRATARG_SO_PRIMEIRA, ZFARMACO_ARQUIVO, nullptr, trata_palavra, nullptr, nullptr);
    c.lida = true;
    return r;
}

int ZFARMACO_consulta(int tipo, const char *codigo, ZFARMACO_RESULTADO *resultado, char *texto, int capacidade) {
    // Cleared first, so every failure leaves numero empty.
    if (resultado != nullptr) std::memset(resultado, 0, sizeof *resultado);
    char resposta[ZFARMACO_CAPACIDADE_CONSULTA + 1];
    try {
        const int r = transacao("21", dados_do_pedido(tipo, codigo), "", resposta, ZFARMACO_CAPACIDADE_CONSULTA);
        if (r != ZFARMACO_OK) return r;
    } catch (...) {  // memory for the request
        return ZFARMACO_ERRO_ENVIO;
    }
    // On success ZFARMACO_transac_op has NUL-terminated resposta, so the string tests below stay
    // within it.
    if (std::strncmp(resposta, "22", 2) != 0) return ZFARMACO_CODIGO_ERRADO;
    if (std::strlen(resposta) < kMinConsulta) return ZFARMACO_RESPOSTA_CURTA;
    // The text is copied before the status test, so a refused answer still yields its text; the
    // length check above guarantees offsets 20 to 51 exist, and capacity 0 leaves an empty string.
    if (texto != nullptr && capacidade >= 0) {
        const int n = capacidade < ZFARMACO_TAM_TEXTO ? capacidade : ZFARMACO_TAM_TEXTO;
        std::memcpy(texto, resposta + 20, static_cast<size_t>(n));
        texto[n] = '\0';
    }
    if (resposta[2] != '0') return ZFARMACO_RECUSADO;
    if (resultado != nullptr) {
        // A character that is not a digit gives 0.
        resultado->digito = resposta[3] >= '0' && resposta[3] <= '9' ? static_cast<uint8_t>(resposta[3] - '0') : 0;
        int inicio = 4;
        while (inicio < 19 && resposta[inicio] == '0') ++inicio;
        std::memcpy(resultado->numero, resposta + inicio, static_cast<size_t>(20 - inicio));
    }
    return ZFARMACO_OK;
}

int ZFARMACO_notifica(int numero, int tipo, const char *codigo, long quantidade, const char *extra) {
    char resposta[ZFARMACO_CAPACIDADE_CONSULTA + 1];
    try {
        char numeros[48];
        // Quantity 5 and number 42 give "000542"; a negative or larger quantity takes more
        // characters.
        std::snprintf(numeros, sizeof numeros, "%04ld%d", quantidade, numero);
        const std::string dados = dados_do_pedido(tipo, codigo) + numeros;
        const int r = transacao("23", dados, extra != nullptr ? extra : "", resposta, ZFARMACO_CAPACIDADE_CONSULTA);
        if (r != ZFARMACO_OK) return r;
    } catch (...) {  // memory for the request
        return ZFARMACO_ERRO_ENVIO;
    }
    if (std::strncmp(resposta, "24", 2) != 0) return ZFARMACO_CODIGO_ERRADO;
    if (std::strlen(resposta) < kMinNotificacao) return ZFARMACO_RESPOSTA_CURTA;
    if (resposta[2] != '0') return ZFARMACO_RECUSADO;
    return ZFARMACO_OK;
}

int ZFARMACO_pega_tipo(int flag, int valor) { return flag != 0 && valor > 14 ? 1 : 0; }
