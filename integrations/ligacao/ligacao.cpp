// The polled TCP steps shared by the store-integration clients.
#include "ligacao.h"

#include "pvclock.h"

#include <sched.h>

#include <new>

namespace pvligacao {

namespace {

// Socket records are heap blocks of ZSQT_TAM_CTRL bytes, and deadlines are whole seconds of
// BIOSRTC_instante. Every wait goes through aguarda, which calls the client's hook or yields the
// processor. conecta, envia, esvazia and desconecta each poll their socket call until it reports
// an end, so the client regains control only through its hook.
struct alignas(16) Armazem {
    unsigned char bytes[ZSQT_TAM_CTRL];
};

}  // namespace

// The value-initialised Armazem is zeroed and 16-byte aligned; nothrow gives nullptr when there is
// no memory.
ZSQT *novo_soquete() { return reinterpret_cast<ZSQT *>(new (std::nothrow) Armazem()); }

Endereco novo_endereco() {
    return Endereco(ZSQT_tam_ender > 0 ? std::calloc(1, static_cast<size_t>(ZSQT_tam_ender)) : nullptr);
}

// Takes the pointer by reference, so the caller's copy is emptied and a second call does nothing.
void libera_soquete(ZSQT *&s) {
    if (s == nullptr) return;
    ZSQT_encerra(s);
    delete reinterpret_cast<Armazem *>(s);
    s = nullptr;
}

uint32_t agora() { return BIOSRTC_instante(); }

void aguarda(Espera espera) {
    if (espera != nullptr) espera();
    else sched_yield();
}

Conexao conecta(ZSQT *s, const void *remoto, int segundos, const void *local, Espera espera) {
    if (ZSQT_dispara_conexao(s, remoto, segundos, local) != ZSQT_OK) return Conexao::nao_iniciou;
    for (;;) {
        // ZSQT_OK means the connection is still pending, so it waits. The socket service's own
        // limit from segundos ends the loop with ZSQT_PRAZO. ZSQT_FEITO is checked once more
        // because a refusal is first reported as made.
        switch (ZSQT_ve_se_conectou(s)) {
        case ZSQT_OK:
            aguarda(espera);
            break;
        case ZSQT_FEITO:
            return ZSQT_continua_conectado(s) == ZSQT_OK ? Conexao::ok : Conexao::falhou;
        case ZSQT_ERRO:
            return Conexao::falhou;
        case ZSQT_PRAZO:
            return Conexao::prazo;
        default:
            return Conexao::outra;
        }
    }
}

Envio envia(ZSQT *s, const void *dados, int n, uint32_t prazo, Espera espera) {
    const auto *p = static_cast<const uint8_t *>(dados);
    int feitos = 0;
    while (feitos < n) {
        if (agora() >= prazo) return Envio::prazo;
        int enviados = 0;
        const int r = ZSQT_envia_um_bloco(s, p + feitos, n - feitos, &enviados);
        // ZSQT_OK is taken as the whole rest accepted. ZSQT_FEITO adds the count sent so far and
        // waits if bytes remain.
        if (r == ZSQT_OK) return Envio::ok;
        if (r != ZSQT_FEITO) return Envio::falha;
        feitos += enviados;
        if (feitos < n) aguarda(espera);
    }
    return Envio::ok;
}

Envio esvazia(ZSQT *s, uint32_t prazo, Espera espera) {
    for (;;) {
        const int r = ZSQT_tx_vazio(s);
        if (r == ZSQT_OK) return Envio::ok;
        if (r != ZSQT_FEITO) return Envio::falha;
        // The deadline is checked only after a pending report, so a socket that is already empty
        // gives ok even past prazo.
        if (agora() >= prazo) return Envio::prazo;
        aguarda(espera);
    }
}

void desconecta(ZSQT *s, int segundos, Espera espera, bool espera_o_par) {
    // If the close cannot start, nothing is waited for.
    if (ZSQT_dispara_desconexao(s, segundos) != ZSQT_OK) return;
    if (espera_o_par) {
        const uint32_t prazo = agora() + static_cast<uint32_t>(segundos);
        uint8_t descarte[512];
        for (;;) {
            int lidos = 0;
            const int r = ZSQT_recebe_um_bloco(s, descarte, sizeof descarte, &lidos);
            // Data read is dropped and the socket is read again at once. A wait happens only on
            // ZSQT_FEITO, and any other answer or the deadline ends the draining.
            if (r == ZSQT_OK) continue;
            if (r != ZSQT_FEITO || agora() >= prazo) break;
            aguarda(espera);
        }
    }
    while (ZSQT_ve_se_desconectou(s) == ZSQT_OK) aguarda(espera);
}

}  // namespace pvligacao
