// The Perto cheque printer through libPertoChekSer.so.1, bound by name: start and stop, the text commands (city,
// date, payee, print), the wait while the printer is busy, and the CMC-7 read.
#include <cstdio>
#include <cstring>

#include "cheque_internal.h"
#include "pvcheque.h"
#include "pvdynlib.h"

namespace {

constexpr const char *kAlias = "PCHK";
constexpr const char *kArquivo = "libPertoChekSer.so.1";
constexpr int kSlots = 5;
// SerialBusy is polled up to kTentativas times back to back, with no pause between polls. kEspera
// is RecComm's first argument.
constexpr int kTentativas = 60;
constexpr int kEspera = 60;

enum Slot { kIniComm, kEndComm, kEnvComm, kRecComm, kSerialBusy };
// The names are indexed by Slot, so they must keep the enum's order.
constexpr const char *kNomes[] = {"IniComm", "EndComm", "EnvComm", "RecComm", "SerialBusy"};

using FnIniComm = int (*)(char *);
using FnEndComm = int (*)(void);
using FnEnvComm = int (*)(char *);
using FnRecComm = int (*)(int, char *);
using FnSerialBusy = int (*)(int);

// IMPCHEQUE_pega_funcao creates the binding on first use, and IMPCHEQUE_pertochk_encerra destroys
// it. g_iniciado keeps IniComm from running twice before then.
VARIASLB *g_ligacao = nullptr;
bool g_iniciado = false;
int g_porta = 0;
int g_bps = 4800;

// Every vendor function answers 1 for success.
constexpr int kSucesso = 1;

template <typename F>
int pega(F *funcao, Slot slot) {
    return IMPCHEQUE_pega_funcao(funcao, &g_ligacao, kSlots, kAlias, kArquivo, slot, kNomes[slot]);
}

int inicia() {
    if (g_iniciado) return 0;
    FnIniComm ini = nullptr;
    if (const int r = pega(&ini, kIniComm)) return r;
    char texto[48];
    // Ports 1 to 8 map to ttyS0 to ttyS7, and any other port to ttyS0. Port 3 at 9600 bps gives
    // "/dev/ttyS2:9600:8:n:1".
    std::snprintf(texto, sizeof texto, "/dev/ttyS%d:%d:8:n:1", g_porta >= 1 && g_porta <= 8 ? g_porta - 1 : 0,
                  g_bps);
    const int v = ini(texto);
    if (v == kSucesso) {
        g_iniciado = true;
        return 0;
    }
    cheque::log("pertochkser_inicia(%s)=%d(*).", texto, v);
    // g_iniciado stays false, so the next command tries IniComm again.
    return IMPCHEQUE_ERRO_FABRICANTE;
}

int espera_impressora() {
    for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
        FnSerialBusy ocupada = nullptr;
        if (const int r = pega(&ocupada, kSerialBusy)) return r;
        // Only a kSucesso answer means free. After kTentativas other answers the wait gives
        // IMPCHEQUE_ERRO_OCUPADA.
        if (ocupada(1) == kSucesso) return 0;
        cheque::log("SerialBusy():[%d/%d].", tentativa, kTentativas);
    }
    return IMPCHEQUE_ERRO_OCUPADA;
}

// One command; the print command and the one after a read wait for the printer first. The answer is logged, not
// judged.
int envia(const char *comando, bool espera) {
    if (const int r = inicia()) return r;
    if (espera) {
        if (const int r = espera_impressora()) return r;
    }
    FnEnvComm env = nullptr;
    if (const int r = pega(&env, kEnvComm)) return r;
    char texto[128];
    // The command is copied because EnvComm takes a non-const pointer, and it is cut to 127
    // characters.
    std::snprintf(texto, sizeof texto, "%s", comando);
    cheque::log("EnvComm(%s)...", texto);
    const int v = env(texto);
    cheque::log("%s()=%d(*).", "EnvComm", v);
    if (v != kSucesso) {
        cheque::log("err=%d:%d.", v, IMPCHEQUE_ERRO_FABRICANTE);
        return IMPCHEQUE_ERRO_FABRICANTE;
    }
    FnRecComm rec = nullptr;
    if (const int r = pega(&rec, kRecComm)) return r;
    char resposta[501] = {};  // the vendor's 500 bytes, always ended
    // A failed RecComm is neither logged nor returned, and the command still counts as sent.
    if (rec(kEspera, resposta) == kSucesso) cheque::log("RecComm=[%s].", resposta);
    return 0;
}

int le_cmc7(char *saida, int capacidade) {
    if (const int r = inicia()) return r;
    if (const int r = espera_impressora()) return r;
    FnEnvComm env = nullptr;
    if (const int r = pega(&env, kEnvComm)) return r;
    char comando[] = "=";
    const int v = env(comando);
    cheque::log("EnvComm(%s)=%d(*).", "=", v);
    if (v != kSucesso) return IMPCHEQUE_ERRO_FABRICANTE;
    FnRecComm rec = nullptr;
    if (const int r = pega(&rec, kRecComm)) return r;
    char resposta[257] = {};  // the vendor's 256 bytes, always ended
    const int lido = rec(kEspera, resposta);
    if (lido != kSucesso) {
        cheque::log("RecComm()=%d(*).", lido);
        return IMPCHEQUE_ERRO_FABRICANTE;
    }
    cheque::log("RecComm(%s)=%d(*).", resposta, lido);
    char linha[35];
    cheque::monta_cmc7(resposta, 256, linha);
    // Too small an output gets an empty string, yet the read still returns 0. Otherwise the whole
    // 35-byte line, NUL included, is copied.
    if (capacidade < IMPCHEQUE_TAM_CMC7 + 1) {
        saida[0] = '\0';
    } else {
        std::memcpy(saida, linha, sizeof linha);
    }
    cheque::log("CMC-7=[%s].", saida);
    return 0;
}

// A field of a command after its marker, built as the printer takes it.
struct Comando {
    char texto[80];
    // The cursor starts just past the marker and is passed by address to IMPCHEQUE_insere_campo.
    char *cursor = texto;
    explicit Comando(char marcador) {
        texto[0] = marcador;
        texto[1] = '\0';
        cursor = texto + 1;
    }
};

const char *sem_zeros(const char *texto) {
    // Leading zeros are skipped: "000150" gives "150", while an all-zero text and null both give
    // "".
    if (texto == nullptr) return "";
    while (*texto == '0') ++texto;
    return texto;
}

}  // namespace

extern "C" {

int IMPCHEQUE_pega_funcao(void *funcao, VARIASLB **ligacao, int slots, const char *alias, const char *arquivo,
                          int slot, const char *nome) {
    int codigo = 0;
    // The binding is created once and kept in *ligacao, but the library and function are
    // registered on every call. The first failing step adds its code to IMPCHEQUE_ERRO_LIGACAO and
    // stops the chain.
    if (*ligacao == nullptr) *ligacao = VARIASLB_cria(1, slots);
    if (*ligacao == nullptr) {
        codigo = IMPCHEQUE_ERRO_LIGACAO;
    } else if (const int r = VARIASLB_registra_biblioteca(*ligacao, alias, arquivo)) {
        codigo = IMPCHEQUE_ERRO_LIGACAO + r;
    } else if (const int r2 = VARIASLB_registra_funcao(*ligacao, slot, nome)) {
        codigo = IMPCHEQUE_ERRO_LIGACAO + r2;
    } else if (const int r3 = VARIASLB_pega_funcao(*ligacao, slot, alias, funcao)) {
        codigo = IMPCHEQUE_ERRO_LIGACAO + r3;
    }
    if (codigo != 0) {
        cheque::log("pega_funcao(,,%d,%s,%s,%d,%s)=%d.", slots, alias, arquivo, slot, nome, codigo);
    }
    return codigo;
}

void IMPCHEQUE_funcao_para_terminar(VARIASLB **ligacao) {
    // A null or already dropped binding is left alone. The pointer is reset so the next bind
    // creates a new one.
    if (ligacao == nullptr || *ligacao == nullptr) return;
    VARIASLB_destroi(*ligacao);
    *ligacao = nullptr;
}

int IMPCHEQUE_pertochk_instala(int porta, int velocidade) {
    g_porta = porta;
    // Speed codes 4, 5 and 7 give 1200, 2400 and 9600 bps, and any other code gives 4800.
    switch (velocidade) {
        case 4:
            g_bps = 1200;
            break;
        case 5:
            g_bps = 2400;
            break;
        case 7:
            g_bps = 9600;
            break;
        default:
            g_bps = 4800;
            break;
    }
    // If already started, the new port and speed only apply after IMPCHEQUE_pertochk_encerra.
    return inicia();
}

int IMPCHEQUE_pertochk_encerra(void) {
    int r = 0;
    if (g_iniciado) {
        FnEndComm fim = nullptr;
        r = pega(&fim, kEndComm);
        if (r == 0) {
            const int v = fim();
            if (v == kSucesso) {
                g_iniciado = false;
            } else {
                cheque::log("pertochkser_encerra()=%d(*).", v);
                r = IMPCHEQUE_ERRO_FABRICANTE;
            }
        }
    }
    // The port is marked stopped and unbound even when EndComm fails or can't be bound, so the
    // next command starts afresh.
    g_iniciado = false;
    IMPCHEQUE_funcao_para_terminar(&g_ligacao);
    return r;
}

int IMPCHEQUE_pertochk_imprime(const char *favorecido, const char *cidade, const char *data, const char *banco,
                               const char *valor) {
    Comando c_cidade('#');
    IMPCHEQUE_insere_campo(&c_cidade.cursor, cidade != nullptr ? cidade : "", 0, 20, 0);
    IMPCHEQUE_tira_brancos_do_final(c_cidade.texto);
    Comando c_data('!');
    IMPCHEQUE_insere_campo(&c_data.cursor, data != nullptr ? data : "", IMPCHEQUE_COMPLETO, 6, 0);
    Comando c_favorecido('%');
    IMPCHEQUE_insere_campo(&c_favorecido.cursor, favorecido != nullptr ? favorecido : "", 0, 50, 0);
    IMPCHEQUE_tira_brancos_do_final(c_favorecido.texto);
    Comando c_imprime('$');
    IMPCHEQUE_insere_campo(&c_imprime.cursor, "4", 0, 1, 0);
    IMPCHEQUE_insere_campo(&c_imprime.cursor, sem_zeros(valor), IMPCHEQUE_ZEROS | IMPCHEQUE_DIREITA, 12, 0);
    IMPCHEQUE_insere_campo(&c_imprime.cursor, sem_zeros(banco), IMPCHEQUE_ZEROS | IMPCHEQUE_DIREITA, 3, 0);

    // The field commands go first without waiting, and only the print command waits for the
    // printer. The first failure stops the rest.
    if (const int r = envia(c_cidade.texto, false)) return r;
    if (const int r = envia(c_data.texto, false)) return r;
    if (const int r = envia(c_favorecido.texto, false)) return r;
    return envia(c_imprime.texto, true);
}

int IMPCHEQUE_pertochk_le_cmc7(char *saida, int capacidade) {
    if (saida == nullptr || capacidade <= 0) return IMPCHEQUE_ERRO_SEM_SAIDA;
    const int r = le_cmc7(saida, capacidade);
    // ">" follows every read, even a failed one, and its result is ignored; the caller gets the
    // read's result.
    envia(">", true);
    if (r != 0) cheque::log("le_cmc7()=%d.", r);
    return r;
}

}  // extern "C"
