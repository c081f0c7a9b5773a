// The layer's core: its settings and start-up arguments, the start and polling of the vendor keyboards, the
// POS4000 link, the binding of vendor functions by name, and the millisecond wait.
#include <pthread.h>

#include <cstdlib>

#include "periph_internal.h"
#include "pos4000.h"
#include "pvclock.h"
#include "pvkeyboard.h"

unsigned ZVIS_tipo = 0;
unsigned ECF9MAG_tipo = 0;
unsigned ZPIN_tipo = 0;
int ZPIN_porta = 0;
// Set by the POS4000_ATIVO argument; when nonzero, the core, the drawer and card type 9 use the
// POS4000 link.
int ECF9POS4000_ativo = 0;
int ECF9POS4000_troca_scode98 = 0;
int ECF9POS4000_troca_scode99 = 0;
int ZVIS_porta = 0;
int ZVIS_tespera_escrcarac = 0;
int ZVIS_tespera_poscursor = 0;
int ZVIS_com_close = 0;
int ZVIS_proibe_serial = 0;
int ZVIS_max_repouso = 120;

namespace {

// The key's upper-case letters match either case; everything else must be equal. Returns what follows the key.
const char *casa(const char *argumento, const char *chave) {
    for (; *chave != '\0'; ++chave, ++argumento) {
        const char a = *argumento;
        const char k = *chave;
        // An argument shorter than the key fails, and anything after the key is returned as the
        // value: "pos4000_troca_scode98=12" matched against "POS4000_TROCA_SCODE98=" gives "12".
        if (a == '\0') return nullptr;
        const bool igual = a == k || (k >= 'A' && k <= 'Z' && a == k - 'A' + 'a');
        if (!igual) return nullptr;
    }
    return argumento;
}

struct Argumento {
    const char *chave;
    int *variavel;
    bool tem_valor;  // else the variable becomes 1
};

// Keys without '=' are flags and match any argument that begins with them; the first matching
// entry wins.
constexpr Argumento kArgumentos[] = {
    {"POS4000_ATIVO", &ECF9POS4000_ativo, false},
    {"POS4000_TROCA_SCODE98=", &ECF9POS4000_troca_scode98, true},
    {"POS4000_TROCA_SCODE99=", &ECF9POS4000_troca_scode99, true},
    {"VISOR_OP_ESPERA_MS_ESCRCARAC=", &ZVIS_tespera_escrcarac, true},
    {"VISOR_OP_ESPERA_MS_POSCURSOR=", &ZVIS_tespera_poscursor, true},
    {"VISOR_OP_COM_CLOSE=", &ZVIS_com_close, true},
    {"VISOR_OP_PROIBE_SERIAL", &ZVIS_proibe_serial, false},
};

// The one lock over every adapter's binding; it exists from the first fetch until a binding is released.
pthread_mutex_t g_trava;
// Cleared by PERIFPDV_funcao_para_terminar after the lock is destroyed, so the next fetch makes
// the lock again.
bool g_trava_existe = false;

// Keys of the vendor keyboards into the keyboard buffer, as the signed characters they come as.
void poe_assinado(char c) { BIOSTEC_poe_no_buffer(static_cast<signed char>(c)); }

}  // namespace

namespace pvperiph {

// The clock service returns the seconds and fills in the milliseconds, so 5 s and 250 ms give
// 5250.
int64_t agora_ms() {
    BIOSRTC_FTIME t{};
    const int64_t s = BIOSRTC_ftime_exec(&t);
    return s * 1000 + t.milisegundos;
}

}  // namespace pvperiph

extern "C" {

// The value goes through strtol in base 10: the digits after '=' are read up to the first other
// character, and no digits give 0.
int ECF9GERAL_tratou_arg_de_partida(const char *argumento) {
    if (argumento == nullptr) return 0;
    for (const Argumento &a : kArgumentos) {
        const char *valor = casa(argumento, a.chave);
        if (valor == nullptr) continue;
        *a.variavel = a.tem_valor ? static_cast<int>(std::strtol(valor, nullptr, 10)) : 1;
        return 1;
    }
    return 0;
}

int ECF9GERAL_tratou_argumento(const char *) { return 0; }

// A USB keyboard chosen by the display type (13, 18, 19, 20, 21) wins. Only otherwise may the
// reader type start one, and for the other reader types the POS4000 link is opened when present.
int ECF9GERAL_inicializa(void) {
    switch (ZVIS_tipo) {
        case 13: ECF9L_gtec44usb_inicia_teclado(); return 0;
        case 18: ECF9L_smaktec_inicia_teclado(); return 0;
        case 19: ECF9L_itec55usb_inicia_teclado(); return 0;
        case 20:
        case 21: ECF9L_gertec_tec_inicia_teclado(static_cast<int>(ZVIS_tipo)); return 0;
        default: break;
    }
    switch (ECF9MAG_tipo) {
        case 8: ECF9L_gtec44usb_inicia_teclado(); break;
        case 11: ECF9L_itec55usb_inicia_teclado(); break;
        case 12: ECF9L_gertec_tec_inicia_teclado(21); break;
        default:
            if (ECF9POS4000_ativo != 0) ECF9POS4000_abre();
            break;
    }
    return 0;
}

// One step of each source in turn: at most one POS4000 key, then the smaktec, itec55usb and
// gertec_tec keys, all into the keyboard buffer.
int ECF9GERAL_escalador(void) {
    if (ECF9POS4000_ativo != 0) {
        ECF9POS4000_abre();
        uint8_t flag = 0;
        K4Buffer(K4_TECLADO, &flag);
        if (flag == 1) {
            uint8_t numero = 0, caracter = 0;
            K4InKb(&numero, &caracter);
            BIOSTEC_poe_no_buffer(caracter);
        }
    }
    if (ZVIS_tipo == 18 && ZVIS_proibe_serial == 0 && ZVISL_smaktec_tem_dados_serial() > 0) {
        char dados[100] = {};
        int n = ZVISL_smaktec_trata_dados_serial(dados, sizeof dados);
        if (n > static_cast<int>(sizeof dados)) n = sizeof dados;
        // The count is capped at the 100-byte buffer, and only every second byte is a key: n = 6
        // puts bytes 0, 2 and 4.
        for (int i = 0; i < n; i += 2) poe_assinado(dados[i]);
    }
    if ((ZVIS_tipo == 19 || ECF9MAG_tipo == 11) && ECF9L_itec55usb_verificou_tecla() == 1) {
        char teclas[64];
        int n = sizeof teclas;
        if (ECF9L_itec55usb_le_tecla(teclas, &n) == 0 && n > 0) {
            // n comes back as the count read, and it is capped again before copying.
            if (n > static_cast<int>(sizeof teclas)) n = sizeof teclas;
            for (int i = 0; i < n; ++i) BIOSTEC_poe_no_buffer(static_cast<uint8_t>(teclas[i]));
        }
    }
    // Runs only with both the gertec display 21 and reader 12; keys are taken up to the text's
    // NUL.
    if (ZVIS_tipo == 21 && ECF9MAG_tipo == 12) {
        char texto[240];
        if (ECF9L_gertec_tec_tratou_dados_armazenados(texto, sizeof texto) != 0) {
            for (const char *c = texto; *c != '\0'; ++c) poe_assinado(*c);
        }
    }
    return 0;
}

// Runs again at each escalador step while the POS4000 is active; a failed open returns before any
// key character is assigned.
int ECF9POS4000_abre(void) {
    const int r = K4OpenKt(230, 239, 97, 0);
    if (r != 0) return r;
    K4ASCUp(49, 123);
    K4ASCUp(50, 124);
    if (ECF9POS4000_troca_scode98 != 0) K4ASCUp(7, ECF9POS4000_troca_scode98 & 0xFF);
    if (ECF9POS4000_troca_scode99 != 0) K4ASCUp(8, ECF9POS4000_troca_scode99 & 0xFF);
    return 0;
}

// Under the lock, the first fetch for a slot makes its handle and registers the library under
// alias; then each fetch registers simbolo at indice and binds it. Failures are logged after
// unlocking, and a binding code of 3 gives 20903.
int PERIFPDV_pega_funcao(void *funcao, VARIASLB **ligacao, int slots, const char *alias, const char *arquivo,
                         int indice, const char *simbolo) {
    if (!g_trava_existe) {
        pthread_mutex_init(&g_trava, nullptr);
        g_trava_existe = true;
    }
    pthread_mutex_lock(&g_trava);
    int r = 0;
    if (*ligacao == nullptr) {
        *ligacao = VARIASLB_cria(1, slots);
        if (*ligacao == nullptr) r = PERIFPDV_ERRO_LIGACAO;
        else VARIASLB_registra_biblioteca(*ligacao, alias, arquivo);
    }
    if (r == 0) {
        VARIASLB_registra_funcao(*ligacao, indice, simbolo);
        const int codigo = VARIASLB_pega_funcao(*ligacao, indice, alias, funcao);
        if (codigo != 0) r = PERIFPDV_ERRO_LIGACAO + codigo;
    }
    pthread_mutex_unlock(&g_trava);
    if (r != 0) PERIFPDVLOG_print("pega_funcao(,,%d,%s,%s,%d,%s)=%d.", slots, alias, arquivo, indice, simbolo, r);
    return r;
}

// An empty slot is left as it is. Otherwise the shared lock goes too, and the next fetch recreates
// it.
VARIASLB **PERIFPDV_funcao_para_terminar(VARIASLB **ligacao) {
    if (*ligacao == nullptr) return ligacao;
    if (g_trava_existe) {
        pthread_mutex_destroy(&g_trava);
        g_trava_existe = false;
    }
    VARIASLB_destroi(*ligacao);
    *ligacao = nullptr;
    return ligacao;
}

// Busy-waits on the 1 ms timer, holding the CPU for the whole wait.
void PERIFPDV_espera_em_milisegundos(int ms) {
    if (ms <= 0) return;
    BIOSRTC_1MSTIMER t{};
    BIOSRTC_1mstimer_inicia(&t, ms);
    while (BIOSRTC_1mstimer_estourou(&t) == 0) {
    }
}

void ECF9_encerra_aplicacao(void) {}
void ECF9_seta_restauracao(void) {}
void initec(void) {}
void MAGini(void) {}
int __religando(void) { return 0; }

}  // extern "C"
