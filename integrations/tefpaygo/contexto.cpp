// The PayGo context: making and ending it, its settings, header parameters, key map and callbacks, the key
// and PIN rings, the answer's fields, and the persistent confirmation.
#include "pvtefpaygo.h"

#include "paygo_internal.h"
#include "pvargs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The pending confirmation, zero at start; ZPAYGO_nvmem points at it with its size and
// confirmacao_pendente hands it out.
ZPAYGO_CONFIRMACAO confirmacao = {0, 0, 0};

constexpr int kCapacidadeIp = 29;  // "IP_SERVIDOR=" takes up to 28 characters

// Codes a key may map to: 1 to 12, 42, the digits and the capital letters; ConfiguraTecla stores
// only these and ReceberTeclas drops keys mapped outside them.
bool codigo_de_tecla_valido(int c) {
    return (c >= 1 && c <= 12) || c == 42 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// Right-aligns a number parameter in its field: n characters of texto (0: all of it), all digits.
bool formata_numero(char *campo, int largura, const char *texto, int n) {
    // n comes from the caller's tamanho, 0 meaning the whole text: with largura 12 and "12345", n
    // 0 gives "000000012345" and n 3 gives "000000000123". The field gets no NUL.
    const int tamanho = static_cast<int>(std::strlen(texto));
    if (largura < 1 || largura > 99 || tamanho == 0) return false;
    if (n == 0) n = tamanho;
    if (n > largura || n > tamanho) return false;
    for (int i = 0; i < n; ++i) {
        if (texto[i] < '0' || texto[i] > '9') return false;
    }
    // Only the digits checked are stored: the rest of a longer text would not fit the field.
    std::memset(campo, '0', static_cast<size_t>(largura));
    std::memcpy(campo + largura - n, texto, static_cast<size_t>(n));
    return true;
}

void aplica_depuracao(ZPAYGO_contexto *c) {
    // Each override applies only when set: the globals start at 0, -1 and "", which leave the
    // context's values as they are.
    if (ZPAYGO_depura_max_bloctec > 0) c->max_padding = ZPAYGO_depura_max_bloctec;
    if (ZPAYGO_depura_tam_bloco >= 0) c->tam_padding = ZPAYGO_depura_tam_bloco;
    if (ZPAYGO_depura_num_bloco >= 0) c->num_padding = ZPAYGO_depura_num_bloco;
    if (ZPAYGO_depura_ip_destino[0] != '\0') {
        // Copied and cut at its last byte so the address passed on ends with a NUL even if the
        // global fills all 31 bytes.
        char ip[sizeof ZPAYGO_depura_ip_destino];
        std::memcpy(ip, ZPAYGO_depura_ip_destino, sizeof ip);
        ip[sizeof ip - 1] = '\0';
        ZPGCOM_muda_ip(&c->ligacao, ip);
    }
}

// A 3-digit text of a byte, a copy of a character field, or the pairs of a date reversed ("YYMMDD" as
// "DDMMYY") followed by the rest.
int texto_do_campo(const ZPAYGO_RESPOSTA &r, int campo, char *texto) {
    auto copia = [&](const char *origem, int n) {
        std::memcpy(texto, origem, static_cast<size_t>(n));
        texto[n] = '\0';
        return n;
    };
    // Three digits and a NUL in 4 bytes, so any byte from 0 to 255 fits and the result is 3.
    auto digitos = [&](uint8_t b) { return std::snprintf(texto, 4, "%03u", b); };
    auto data = [&](const char *origem, int n) {
        // Pair p comes from offset 4 - 2p, so YYMMDDhhmmss becomes DDMMYYhhmmss; with n 6 nothing
        // follows the date.
        for (int par = 0; par < 3; ++par) std::memcpy(texto + 2 * par, origem + 4 - 2 * par, 2);
        std::memcpy(texto + 6, origem + 6, static_cast<size_t>(n - 6));
        texto[n] = '\0';
        return n;
    };
    // Results run up to 40 characters plus a NUL, within the 48-byte buffer of LerDadosDeRetorno;
    // an unknown field gives -1.
    switch (campo) {
    case 0: return copia(r.campo0, 4);
    case 1: return copia(r.campo1, 40);
    case 2: return digitos(r.campo2);
    case 3: return digitos(r.campo3);
    case 4: return copia(r.campo4, 6);
    case 5: return copia(r.campo5, 12);
    case 6: return copia(r.campo6, 6);
    case 7: return data(r.campo7, 12);
    case 8: return copia(r.campo8, 12);
    case 9: return copia(r.campo9, 3);
    case 10: return digitos(r.campo10);
    case 11: return digitos(r.campo11);
    case 12: return digitos(r.campo12);
    case 13: return data(r.campo13, 6);
    case 14: return copia(r.campo14, 12);
    case 15: return copia(r.campo15, 6);
    case 16: return data(r.campo16, 12);
    default: return -1;
    }
}

}  // namespace

// The nonvolatile block: the confirmation's address and size; marca_confirmacao_alterada sets
// ZPAYGO_NVMEM_ALTERADO in its flags.
ZPAYGO_NVMEM ZPAYGO_nvmem = {&confirmacao, sizeof confirmacao, 4, 0};
// Debug overrides, off at these values; aplica_depuracao applies them on every
// ZPAYGO_Parametrizar.
int ZPAYGO_depura_max_bloctec = 0;
int ZPAYGO_depura_tam_bloco = -1;
int ZPAYGO_depura_num_bloco = -1;
char ZPAYGO_depura_ip_destino[31] = "";

void ZPAYGO_comunic_escalador(void) {}

int ZPAYGO_tratou_argumento(const char *) { return 0; }

namespace pvtefpaygo {

ZPAYGO_CONFIRMACAO &confirmacao_pendente() { return confirmacao; }

void marca_confirmacao_alterada() { ZPAYGO_nvmem.flags |= ZPAYGO_NVMEM_ALTERADO; }

}  // namespace pvtefpaygo

// A null *contexto gets a new block and a non-null one is reused in place; when allocation fails
// *contexto stays null.
int ZPAYGO_Inicializar(ZPAYGO_contexto **contexto, uint8_t terminal, int32_t valor) {
    if (contexto == nullptr) return ZPAYGO_ARGUMENTO;
    if (*contexto == nullptr) {
        *contexto = static_cast<ZPAYGO_contexto *>(std::calloc(1, sizeof(ZPAYGO_contexto)));
        if (*contexto == nullptr) return ZPAYGO_SEM_MEMORIA;
    } else {
        // A context set up again: its connection and local address would be lost in the zeroing.
        ZPGCOM_destroi(&(*contexto)->ligacao);
    }
    ZPAYGO_contexto *c = *contexto;
    std::memset(c, 0, sizeof *c);
    std::memset(c->mapa_teclas, ZPAYGO_SEM_TECLA, sizeof c->mapa_teclas);
    ZPGCOM_cria(&c->ligacao);
    ZPGCOM_inicializa_rx(&c->ligacao);
    c->cabecalho.linhas = 6;
    c->cabecalho.colunas = 24;
    std::memcpy(c->cabecalho.parametro4, "000", 3);
    c->terminal = terminal;
    c->valor = valor;
    return ZPAYGO_OK;
}

// Returns 1 when the argument's name is one of the context's settings, even if its value is then
// ignored, and 0 otherwise.
int ZPAYGO_TratouConfiguracao(ZPAYGO_contexto *c, const char *argumento) {
    if (c == nullptr || argumento == nullptr) return 0;
    char chave[24];
    std::snprintf(chave, sizeof chave, "PORT_PDV%02d=", c->terminal);
    int n = 0;
    char ip[kCapacidadeIp];
    if (TRATARG_pegou_int(&n, argumento, chave, TRATARG_MAIUSCULAS)) {
        ZPGCOM_muda_port(&c->ligacao, n);
    } else if (TRATARG_compara(argumento, "IP_SERVIDOR=", TRATARG_MAIUSCULAS) != nullptr) {
        // A recognized IP_SERVIDOR= whose value cannot be taken into ip still counts as handled
        // and leaves the address unchanged.
        if (TRATARG_pegou_string(ip, sizeof ip, argumento, "IP_SERVIDOR=", TRATARG_MAIUSCULAS)) {
            ZPGCOM_muda_ip(&c->ligacao, ip);
        }
    } else if (TRATARG_pegou_int(&n, argumento, "LINHAS_DISPLAY=", TRATARG_MAIUSCULAS)) {
        // Out-of-range line and column counts are handled but ignored, keeping the previous value.
        if (n >= 2 && n <= 6) c->cabecalho.linhas = static_cast<uint8_t>(n);
    } else if (TRATARG_pegou_int(&n, argumento, "COLUNAS_DISPLAY=", TRATARG_MAIUSCULAS)) {
        if (n >= 16 && n <= 24) c->cabecalho.colunas = static_cast<uint8_t>(n);
    } else if (!TRATARG_pegou_int(&c->tam_padding, argumento, "TAM_PADDING=", TRATARG_MAIUSCULAS) &&
               !TRATARG_pegou_int(&c->num_padding, argumento, "NUM_PADDING=", TRATARG_MAIUSCULAS) &&
               !TRATARG_pegou_int(&c->max_padding, argumento, "MAX_PADDING=", TRATARG_MAIUSCULAS)) {
        // The padding settings are written straight into the context; only an argument matching
        // none of the names returns 0.
        return 0;
    }
    return 1;
}

int ZPAYGO_Parametrizar(ZPAYGO_contexto *c, int parametro, const char *texto, int tamanho) {
    if (c == nullptr || texto == nullptr || tamanho < 0) return ZPAYGO_ARGUMENTO;
    // Run first on every call, so the debug overrides replace any padding or address set by
    // configuration.
    aplica_depuracao(c);
    ZPAYGO_CABECALHO &h = c->cabecalho;
    switch (parametro) {
    case 0:
        // Parameters 0 and 1 take just the first character; tamanho is not looked at.
        h.parametro0 = texto[0];
        return ZPAYGO_OK;
    case 1:
        h.parametro1 = texto[0];
        return ZPAYGO_OK;
    case 2: {
        // Cleared first, so a shorter text leaves no earlier characters behind; at most 13
        // characters are copied, fewer when texto ends earlier.
        std::memset(h.parametro2, 0, sizeof h.parametro2);
        const size_t n = tamanho < 13 ? static_cast<size_t>(tamanho) : 13u;
        std::strncpy(h.parametro2, texto, n);
        return ZPAYGO_OK;
    }
    case 3:
        return formata_numero(h.parametro3, 12, texto, tamanho) ? ZPAYGO_OK : ZPAYGO_PARAMETRO3;
    case 4:
        return formata_numero(h.parametro4, 3, texto, tamanho) ? ZPAYGO_OK : ZPAYGO_PARAMETRO4;
    default:
        return ZPAYGO_PARAMETRO_INVALIDO;
    }
}

int ZPAYGO_ConfiguraTecla(ZPAYGO_contexto *c, int tecla, int codigo) {
    if (c == nullptr) return ZPAYGO_ARGUMENTO;
    // A key outside 0..255 is ignored, yet the call reports success.
    if (tecla < 0 || tecla > 255) return ZPAYGO_OK;
    // A negative code unmaps the key; a code failing codigo_de_tecla_valido leaves the old
    // mapping.
    if (codigo < 0) c->mapa_teclas[tecla] = ZPAYGO_SEM_TECLA;
    else if (codigo_de_tecla_valido(codigo)) c->mapa_teclas[tecla] = static_cast<uint8_t>(codigo);
    return ZPAYGO_OK;
}

// Each expansion defines one ZPAYGO_PF setter that stores the callback in its context field.
#define PVTEFPAYGO_DEFINE_PF(nome, tipo, campo)                                                               \
    int ZPAYGO_PF##nome(ZPAYGO_contexto *c, tipo funcao) {                                                    \
        if (c == nullptr) return ZPAYGO_ARGUMENTO;                                                            \
        c->campo = funcao;                                                                                    \
        return ZPAYGO_OK;                                                                                     \
    }
PVTEFPAYGO_DEFINE_PF(CriarDisplay, ZPAYGO_PFCRIAR_DISPLAY, criar_display)
PVTEFPAYGO_DEFINE_PF(AtualizarDisplay, ZPAYGO_PFATUALIZAR_DISPLAY, atualizar_display)
PVTEFPAYGO_DEFINE_PF(DestruirDisplay, ZPAYGO_PFDESTRUIR_DISPLAY, destruir_display)
PVTEFPAYGO_DEFINE_PF(EnviarDadosPIN, ZPAYGO_PFENVIAR_DADOS_PIN, enviar_dados_pin)
PVTEFPAYGO_DEFINE_PF(GuardarLinha, ZPAYGO_PFGUARDAR_LINHA, guardar_linha)
#undef PVTEFPAYGO_DEFINE_PF

int ZPAYGO_ReceberTeclas(ZPAYGO_contexto *c, const uint8_t *teclas, int quantidade) {
    if (c == nullptr || teclas == nullptr) return ZPAYGO_ARGUMENTO;
    for (int i = 0; i < quantidade; ++i) {
        const uint8_t codigo = c->mapa_teclas[teclas[i]];
        if (!codigo_de_tecla_valido(codigo)) continue;
        // A ring of ZPAYGO_TECLAS codes: once n_teclas reaches it the call stops with
        // ZPAYGO_TECLAS_CHEIO, keeping the keys of this call already stored and dropping the rest.
        if (c->n_teclas >= ZPAYGO_TECLAS) return ZPAYGO_TECLAS_CHEIO;
        c->teclas[c->escreve_tecla] = codigo;
        c->escreve_tecla = static_cast<uint8_t>((c->escreve_tecla + 1) % ZPAYGO_TECLAS);
        ++c->n_teclas;
    }
    return ZPAYGO_OK;
}

int ZPAYGO_ReceberDadosPIN(ZPAYGO_contexto *c, const uint8_t *dados, int quantidade) {
    if (c == nullptr || dados == nullptr) return ZPAYGO_ARGUMENTO;
    for (int i = 0; i < quantidade; ++i) {
        // Same ring rule as the keys, counted in bytes against ZPAYGO_TAM_PIN; every byte is
        // stored, with no mapping.
        if (c->n_pin >= ZPAYGO_TAM_PIN) return ZPAYGO_PIN_CHEIO;
        c->pin[c->escreve_pin] = dados[i];
        c->escreve_pin = static_cast<uint16_t>((c->escreve_pin + 1) % ZPAYGO_TAM_PIN);
        ++c->n_pin;
    }
    return ZPAYGO_OK;
}

int ZPAYGO_Conectar(ZPAYGO_contexto *c) {
    if (c == nullptr) return ZPAYGO_ARGUMENTO;
    // An open connection is kept as it is; the address and port are checked before any attempt.
    if (c->ligacao.conectado) return ZPAYGO_OK;
    if (c->ligacao.ip[0] == '\0') return ZPAYGO_SEM_IP;
    if (c->ligacao.porta == 0) return ZPAYGO_SEM_PORTA;
    return ZPGCOM_conecta(&c->ligacao) == ZPGCOM_OK ? ZPAYGO_OK : ZPAYGO_CONEXAO_FALHOU;
}

int ZPAYGO_Desconectar(ZPAYGO_contexto *c) {
    if (c == nullptr) return ZPAYGO_ARGUMENTO;
    ZPGCOM_desconecta(&c->ligacao);
    return ZPAYGO_OK;
}

int ZPAYGO_FinalizouSessao(ZPAYGO_contexto *c, int *resultado) {
    if (c == nullptr) return 1;
    if (resultado == nullptr) return 0;
    *resultado = c->ultimo_resultado;
    // Finished once a session result is nonzero or the state is ZPAYGO_SESSAO_ENCERRADA.
    return c->ultimo_resultado != 0 || c->estado == ZPAYGO_SESSAO_ENCERRADA ? 1 : 0;
}

int ZPAYGO_PossuiComprovante(ZPAYGO_contexto *c) { return c != nullptr && c->resposta.comprovante == 1 ? 1 : 0; }

int ZPAYGO_LerDadosDeRetorno(ZPAYGO_contexto *c, int campo, char *saida, int capacidade) {
    if (c == nullptr || saida == nullptr) return ZPAYGO_ARGUMENTO;
    char texto[48];
    const int n = texto_do_campo(c->resposta, campo, texto);
    if (n < 0) return ZPAYGO_CAMPO;
    // Room for the NUL is required: field 1, 40 characters, needs a capacidade of at least 41.
    if (capacidade <= n) return ZPAYGO_AREA_PEQUENA;
    std::memcpy(saida, texto, static_cast<size_t>(n) + 1);
    return ZPAYGO_OK;
}

int ZPAYGO_Terminar(ZPAYGO_contexto **contexto) {
    if (contexto == nullptr) return ZPAYGO_ARGUMENTO;
    if (*contexto != nullptr) {
        ZPGCOM_destroi(&(*contexto)->ligacao);
        std::free(*contexto);
        *contexto = nullptr;
    }
    return ZPAYGO_OK;
}
