// Listeners of the listen controllers: listening while a session slot is free and handing each accepted
// connection to a new session.
#include "tcp_internal.h"

#include <cstring>
#include <new>

namespace {

// Listener states as PLISTEN_escalador moves them. kNovo goes to kIniciaEscuta once listening is
// permitted and a slot is free, then to kEscutando once the listen has started. Errors go to
// kFalhou, which flags the listener for destruction. An abort passes through kAbortaPedido and
// kAbortando and ends in kFalhou, or back in kNovo when no listen controller was ever made.
enum : int {
    kNovo = 0,
    kIniciaEscuta = 1,
    kEscutando = 2,
    kFalhou = 3,
    kAbortaPedido = 4,
    kAbortando = 5,
};

// The controller's listening address: its own, else MEUIP, else any address.
void endereco_de_escuta(const ZTCP_CTRLLISTEN *c, uint8_t *e) {
    if (c->endereco != nullptr) {
        std::memcpy(e, c->endereco, ZSQT_TAM_ENDER);
    } else if (LZTCPd.meuip != nullptr) {
        std::memcpy(e, LZTCPd.meuip, ZSQT_TAM_ENDER);
    } else {
        ZSQT_inet_addr(e, "0.0.0.0", 0);
    }
}

}  // namespace

using namespace pvtcp;

// Returns null when memory runs out; ZTCP_escalador retries on its next pass.
PLISTEN *PLISTEN_cria() { return new (std::nothrow) PLISTEN(); }

// An accepted controller handed to a session was already nulled at that point, so only one still
// unclaimed is freed here.
void PLISTEN_destroi(PLISTEN *l) {
    if (l == nullptr) return;
    libera_ctrl(l->escuta);
    libera_ctrl(l->aceito);
    libera_endereco(l->end_par);
    delete l;
}

// A listener that is starting or listening is walked through the abort states. One already
// aborting is left alone, and any other is flagged for destruction.
void PLISTEN_aborta(PLISTEN *l) {
    if (l == nullptr) return;
    if (l->estado == kIniciaEscuta || l->estado == kEscutando) l->estado = kAbortaPedido;
    else if (l->estado != kAbortaPedido && l->estado != kAbortando) l->destruir = 1;
}

// Returns 1 and nulls the caller's pointer only when the listener was destroyed: flagged, never
// started, or failed.
int PLISTEN_libera_se_possivel(PLISTEN **l) {
    if (l == nullptr || *l == nullptr) return 0;
    if ((*l)->destruir || (*l)->estado == kNovo || (*l)->estado == kFalhou) {
        PLISTEN_destroi(*l);
        *l = nullptr;
        return 1;
    }
    return 0;
}

void PLISTEN_escalador(PLISTEN *l, ZTCP_CTRLLISTEN *c, int permissao) {
    if (l == nullptr || c == nullptr || l->destruir) return;
    switch (l->estado) {
    case kNovo:
        // ZTCP_escalador passes permission 0 while the controller is stopping. slot_livre(true)
        // may also start closing an overdue session so that a slot frees up later.
        if (permissao && LZTCPd.sessoes != nullptr && slot_livre(true) >= 0) l->estado = kIniciaEscuta;
        return;
    case kIniciaEscuta: {
        // The controller is kept across passes, so a listen that fails to start is retried on the
        // next pass without reallocating.
        if (l->escuta == nullptr) l->escuta = novo_ctrl();
        if (l->escuta == nullptr) return;
        uint8_t e[ZSQT_TAM_ENDER];
        endereco_de_escuta(c, e);
        if (ZSQT_dispara_listen(l->escuta, e, c->porta, 0) == 0) l->estado = kEscutando;
        return;
    }
    case kEscutando: {
        if (l->end_par == nullptr) l->end_par = novo_endereco();
        if (l->aceito == nullptr) l->aceito = novo_ctrl();
        if (l->end_par == nullptr || l->aceito == nullptr) {
            l->estado = kFalhou;
            return;
        }
        const int i = slot_livre(true);
        if (i < 0) return;  // the connection waits until a slot is free
        const int r = ZSQT_ve_se_listen_acabou(l->escuta, l->aceito);
        // ZSQT_OK means no connection yet; only ZSQT_FEITO means one was accepted.
        if (r == ZSQT_OK) return;
        if (r != ZSQT_FEITO) {
            l->estado = kFalhou;
            return;
        }
        ZSQT_pega_outrolado(l->aceito, l->end_par);
        // The session takes the slot found above and the controller's session definition.
        if (CTRLPSESSAO_cria(&LZTCPd.sessoes[i], i, l->aceito, l->end_par, &c->def, nullptr) != 0) {
            l->estado = kFalhou;
            return;
        }
        l->aceito = nullptr;  // the session's now
        return;
    }
    case kFalhou:
        l->destruir = 1;
        return;
    case kAbortaPedido:
        if (l->escuta == nullptr) {
            l->estado = kNovo;
            return;
        }
        l->estado = ZSQT_dispara_aborlisten(l->escuta, 3) == 0 ? kAbortando : kFalhou;
        return;
    case kAbortando:
        if (ZSQT_ve_se_aborlisten_acabou(l->escuta) != 0) l->estado = kFalhou;
        return;
    default:
        l->destruir = 1;
        return;
    }
}

// A change in listener count destroys the listeners and their array, and ZTCP_escalador rebuilds
// them. The port keeps only its low 16 bits, so 65537 becomes 1.
void ZTCP_configura_listen(int indice, int n_listeners, const void *endereco, int porta,
                           const ZTCP_DEFINSESSAO *def) {
    if (!LZTCP_instalado || indice < 0 || indice >= LZTCPd.n_ctrllisten || LZTCPd.ctrllisten == nullptr) return;
    ZTCP_CTRLLISTEN &c = LZTCPd.ctrllisten[indice];
    if (n_listeners < 0) n_listeners = 0;
    if (c.listeners != nullptr && c.n_listeners != n_listeners) {
        for (int j = 0; j < c.n_listeners; ++j) PLISTEN_destroi(c.listeners[j]);
        delete[] c.listeners;
        c.listeners = nullptr;
    }
    c.n_listeners = n_listeners;
    c.porta = static_cast<uint16_t>(porta);
    if (def != nullptr) c.def = *def;
    libera_endereco(c.endereco);
    if (endereco != nullptr) c.endereco = novo_endereco(endereco);
}

// ZTCP_escalador reads this flag and aborts the controller's listeners until all are gone.
void ZTCP_para_listen(int indice) {
    if (!LZTCP_instalado || indice < 0 || indice >= LZTCPd.n_ctrllisten || LZTCPd.ctrllisten == nullptr) return;
    LZTCPd.ctrllisten[indice].parar = 1;
}

void ZTCP_anda_listen(int indice) {
    if (!LZTCP_instalado || indice < 0 || indice >= LZTCPd.n_ctrllisten || LZTCPd.ctrllisten == nullptr) return;
    LZTCPd.ctrllisten[indice].parar = 0;
}
