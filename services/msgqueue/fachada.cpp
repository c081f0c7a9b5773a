// The transport facade: the AMQP client bound by name on first use, every call forwarded and its outcome mapped
// to the facade's codes.
#include <cstddef>

#include "pvdynlib.h"
#include "pvmsgqueue.h"

namespace {

constexpr char kAlias[] = "ZRABBIT";
constexpr char kBiblioteca[] = "libpvamqp.so.rh9";

enum Slot { kCria, kDestroi, kConecta, kDesconecta, kEnvia, kCriaFila, kFree, kRecebe, kDesvincula, kUltimoStatus };
constexpr const char *kSimbolos[] = {"ZRABBIT_cria",    "ZRABBIT_destroi",     "ZRABBIT_conecta",
                                     "ZRABBIT_desconecta", "ZRABBIT_envia_msg", "ZRABBIT_cria_fila_msg",
                                     "ZRABBIT_free",    "ZRABBIT_recebe_msg",  "ZRABBIT_desvincula_fila",
                                     "ZRABBIT_ultimo_status"};

constexpr int kTimeoutCliente = 29101;

// One per process, made by the first call.
struct Ligacao {
    VARIASLB *handle = nullptr;
    bool tentado = false;
};

Ligacao &ligacao() {
    static Ligacao l;
    return l;
}

int garante() {
    Ligacao &l = ligacao();
    if (l.tentado) return l.handle != nullptr ? 0 : ZFILAMSG_ERRO_TENTADO;
    l.handle = VARIASLB_cria(1, 10);
    if (l.handle == nullptr) return ZFILAMSG_ERRO_CRIA_LIGACAO;
    if (VARIASLB_registra_biblioteca(l.handle, kAlias, kBiblioteca) != 0) {
        VARIASLB_destroi(l.handle);
        l.handle = nullptr;
        return ZFILAMSG_ERRO_REGISTRA_BIBLIOTECA;
    }
    l.tentado = true;
    return 0;
}

// The codes of one operation: the slot could not be named, the symbol not bound, the client answered non-zero.
struct Codigos {
    int registra, liga, cliente;
};

// Binds the slot's function into *f; 0, or the operation's code.
template <typename F>
int liga(Slot slot, const Codigos &c, F *f) {
    const int rc = garante();
    if (rc != 0) return rc;
    VARIASLB *h = ligacao().handle;
    if (VARIASLB_registra_funcao(h, slot, kSimbolos[slot]) != 0) return c.registra;
    *f = nullptr;
    if (VARIASLB_pega_funcao(h, slot, kAlias, f) != 0 || *f == nullptr) return c.liga;
    return 0;
}

int mapeia(int rc_cliente, int *saida, const Codigos &c) {
    if (saida != nullptr) *saida = rc_cliente;
    return rc_cliente != 0 ? c.cliente : 0;
}

using FnCria = int (*)(void **);
using FnDestroi = void (*)(void **);
using FnConecta = int (*)(void *, int, const char *, int, const char *, const char *);
using FnDesconecta = int (*)(void *);
using FnEnvia = int (*)(void *, const char *, const char *, const char *);
using FnFila = int (*)(void *, const char *, const char *);
using FnFree = void (*)(char **);
using FnRecebe = int (*)(void *, int, char **, int *);
using FnStatus = int (*)(void *);

}  // namespace

int ZFILAMSG_inicializa(void) { return garante(); }

void ZFILAMSG_termina(void) {
    Ligacao &l = ligacao();
    VARIASLB_destroi(l.handle);
    l.handle = nullptr;
    l.tentado = false;
}

int ZFILAMSG_cria(int *rc_cliente, void **handle) {
    const Codigos c = {25310, 25311, 25312};
    FnCria f;
    if (const int rc = liga(kCria, c, &f)) return rc;
    return mapeia(f(handle), rc_cliente, c);
}

int ZFILAMSG_destroi(void **handle) {
    FnDestroi f;
    if (const int rc = liga(kDestroi, {25313, 25314, 0}, &f)) return rc;
    f(handle);
    return 0;
}

int ZFILAMSG_x_conecta(int *rc_cliente, int *status, void *handle, int timeout, const char *host, int porta,
                       const char *usuario, const char *senha) {
    const Codigos c = {25315, 25316, 25317};
    FnConecta f;
    if (const int rc = liga(kConecta, c, &f)) return rc;
    const int rc = mapeia(f(handle, timeout, host, porta, usuario, senha), rc_cliente, c);
    if (status != nullptr) ZFILAMSG_ultimo_status(status, handle);
    return rc;
}

int ZFILAMSG_conecta(int *rc_cliente, void *handle, int timeout, const char *host, int porta, const char *usuario,
                     const char *senha) {
    return ZFILAMSG_x_conecta(rc_cliente, nullptr, handle, timeout, host, porta, usuario, senha);
}

int ZFILAMSG_desconecta(int *rc_cliente, void *handle) {
    const Codigos c = {25318, 25319, 25320};
    FnDesconecta f;
    if (const int rc = liga(kDesconecta, c, &f)) return rc;
    return mapeia(f(handle), rc_cliente, c);
}

int ZFILAMSG_envia_msg(int *rc_cliente, void *handle, const char *exchange, const char *routingkey,
                       const char *mensagem) {
    const Codigos c = {25321, 25322, 25323};
    FnEnvia f;
    if (const int rc = liga(kEnvia, c, &f)) return rc;
    return mapeia(f(handle, exchange, routingkey, mensagem), rc_cliente, c);
}

int ZFILAMSG_cria_fila_msg(int *rc_cliente, void *handle, const char *exchange, const char *routingkey) {
    const Codigos c = {25324, 25325, 25326};
    FnFila f;
    if (const int rc = liga(kCriaFila, c, &f)) return rc;
    return mapeia(f(handle, exchange, routingkey), rc_cliente, c);
}

int ZFILAMSG_libera(char **buffer) {
    FnFree f;
    if (const int rc = liga(kFree, {25327, 25328, 0}, &f)) return rc;
    f(buffer);
    return 0;
}

int ZFILAMSG_recebe_msg(int *rc_cliente, void *handle, int timeout, char **buffer, int *tamanho) {
    const Codigos c = {25329, 25330, 25331};
    FnRecebe f;
    if (const int rc = liga(kRecebe, c, &f)) return rc;
    const int cliente = f(handle, timeout, buffer, tamanho);
    if (cliente == kTimeoutCliente) {
        if (rc_cliente != nullptr) *rc_cliente = cliente;
        if (tamanho != nullptr) *tamanho = 0;
        return 0;
    }
    return mapeia(cliente, rc_cliente, c);
}

int ZFILAMSG_desvincula_fila(int *rc_cliente, void *handle, const char *exchange, const char *routingkey) {
    const Codigos c = {25332, 25333, 25334};
    FnFila f;
    if (const int rc = liga(kDesvincula, c, &f)) return rc;
    return mapeia(f(handle, exchange, routingkey), rc_cliente, c);
}

int ZFILAMSG_ultimo_status(int *status, void *handle) {
    FnStatus f;
    if (const int rc = liga(kUltimoStatus, {25335, 25336, 0}, &f)) return rc;
    const int s = f(handle);
    if (status != nullptr) *status = s;
    return 0;
}
