// Integration type 3: the Intelbras receiver, one TCP connection from the configured local address and port to
// the remote one, and one text message per action (the event mapping's texts), each followed by the separator.
#include <time.h>

#include <cstdlib>
#include <string>

#include "lossfwd_internal.h"
#include "pvclock.h"
#include "pvdynstr.h"
#include "pvlossfwd.h"
#include "pvsockets.h"
#include "textos.h"

namespace lossfwd {

namespace {

constexpr int kBit = ZPPERDAS_LOG_INTEGRACOES;
constexpr int kPrazoConexao = 3;  // seconds
constexpr int kPrazoEnvio = 5;

struct Link {
    bool conectado;
    uint32_t prazo;  // a moment of BIOSRTC_instante
    void *remoto;    // socket address records, while the link is being opened or is open
    void *local;
    ZSQT *socket;    // while a connection is being made or is up
};

Link g_link = {};

ConfigIntelbras &config() {
    static ConfigIntelbras c;
    return c;
}

// Between two polls of a connection or a transmission, so that the wait does not spin.
void pausa() {
    const timespec um_ms{0, 1000000};
    nanosleep(&um_ms, nullptr);
}

void libera_socket() {
    if (g_link.socket == nullptr) return;
    ZSQT_encerra(g_link.socket);
    std::free(g_link.socket);
    g_link.socket = nullptr;
}

void fecha_link() {
    if (g_link.conectado && g_link.socket != nullptr && ZSQT_dispara_desconexao(g_link.socket, kPrazoConexao) == 0) {
        int r;
        while ((r = ZSQT_ve_se_desconectou(g_link.socket)) != ZSQT_FEITO && r != ZSQT_PRAZO) pausa();
    }
    g_link.conectado = false;
    libera_socket();
    std::free(g_link.remoto);
    std::free(g_link.local);
    g_link.remoto = nullptr;
    g_link.local = nullptr;
}

// The address records, the local one filled: 0, 9 (no memory) or 10 (the socket service gives no sizes).
int cria_controle() {
    g_link.conectado = false;
    if (ZSQT_tam_ender <= 0 || ZSQT_tam_ctrl <= 0) return 10;
    g_link.remoto = std::calloc(1, static_cast<size_t>(ZSQT_tam_ender));
    g_link.local = std::calloc(1, static_cast<size_t>(ZSQT_tam_ender));
    if (g_link.remoto == nullptr || g_link.local == nullptr) return 9;
    // An address that the service refuses leaves the record empty, and binding to it fails below.
    ZSQT_inet_addr(g_link.local, config().local.c_str(), config().porta_local);
    return 0;
}

// 0 connected, 9 no memory, 10 handle refused, 11 not started or failed, 13 deadline passed.
int conecta_outro_lado() {
    g_link.socket = static_cast<ZSQT *>(std::calloc(1, static_cast<size_t>(ZSQT_tam_ctrl)));
    if (g_link.socket == nullptr) return 9;
    int r = 0;
    if (ZSQT_inicializa(g_link.socket) != 0) {
        r = 10;
    } else if (ZSQT_dispara_conexao(g_link.socket, g_link.remoto, kPrazoConexao, g_link.local) != 0) {
        r = 11;
    } else {
        int estado;
        while ((estado = ZSQT_ve_se_conectou(g_link.socket)) == ZSQT_OK) pausa();
        if (estado == ZSQT_FEITO)
            // A refused connection also answers "connected"; its pending error tells it apart.
            r = ZSQT_continua_conectado(g_link.socket) == ZSQT_OK ? 0 : 11;
        else
            r = estado == ZSQT_PRAZO ? 13 : 11;
    }
    if (r != 0) {
        libera_socket();
        return r;
    }
    g_link.conectado = true;
    return 0;
}

int abre_link() {
    const ConfigIntelbras &c = config();
    if (c.local.empty()) return 14;
    if (c.porta_local == 0) return 15;
    if (c.remoto.empty()) return 14;
    if (c.porta_remota == 0) return 15;
    int r = cria_controle();
    if (r != 0) {
        log_se(kBit, "INTBL_Envia() cria_controle() :res=%d", r);
        fecha_link();
        return r;
    }
    if (ZSQT_inet_addr(g_link.remoto, c.remoto.c_str(), c.porta_remota) != 0) {
        log_se(kBit, "INTBL_Envia() inet_addr ");
        fecha_link();
        return 14;
    }
    r = conecta_outro_lado();
    if (r != 0) {
        log_se(kBit, "INTBL_Envia() conecta_outro_lado res=%d", r);
        fecha_link();
    }
    return r;
}

bool prazo_passou() { return BIOSRTC_instante() >= g_link.prazo; }

// 0 all handed to the socket, 12 failed, 13 deadline passed.
int envia_bloco(const char *dados, int tamanho) {
    while (tamanho > 0) {
        if (prazo_passou()) {
            log_se(kBit, "envia_bloco(): timeout");
            return 13;
        }
        int enviados = 0;
        const int r = ZSQT_envia_um_bloco(g_link.socket, dados, tamanho, &enviados);
        if (r == ZSQT_OK) return 0;
        if (r != 1) {
            log_se(kBit, "envia_bloco(): falha ou ret nao prev");
            return 12;
        }
        dados += enviados;
        tamanho -= enviados;
        if (enviados == 0) pausa();
    }
    return 0;
}

// 0 transmitted, 12 failed, 13 deadline passed.
int espera_transmitir() {
    while (!prazo_passou()) {
        const int r = ZSQT_tx_vazio(g_link.socket);
        if (r == ZSQT_OK) return 0;
        if (r != 1) return 12;
        pausa();
    }
    return 13;
}

}  // namespace

void intelbras_limpa_configuracao() { config() = ConfigIntelbras{}; }

void ZINTBL_salva_configuracao(const char *texto) {
    log_se(kBit, "ZINTBL_salva_configuracao(%s)...", texto != nullptr ? texto : "");
    ConfigIntelbras &c = config();
    c = le_config_intelbras(texto);
    const char separador[2] = {c.separador, '\0'};
    log_sempre("Intelbras: [%s] remoto %s:%u; local %s:%u", separador, c.remoto.c_str(),
               static_cast<unsigned>(c.porta_remota), c.local.c_str(), static_cast<unsigned>(c.porta_local));
}

int INTBL_Envia(const char *texto) {
    STRDINAM *mensagem = nullptr;
    if (STRDINAM_cria_inic(&mensagem, texto) != 0) return 2;
    if (STRDINAM_putc(mensagem, config().separador) != 0) {
        STRDINAM_destroi(mensagem);
        return 2;
    }
    int r = 0;
    if (!g_link.conectado) r = abre_link();
    if (r == 0) {
        g_link.prazo = BIOSRTC_instante() + kPrazoEnvio;
        r = envia_bloco(STRDINAM_str(mensagem), STRDINAM_tam(mensagem));
        if (r != 0) {
            log_se(kBit, "INTBL_Envia():envia_bloco()=%d.", r);
            fecha_link();
        } else if ((r = espera_transmitir()) != 0) {
            log_se(kBit, "INTBL_Envia():espera_transmitir()=%d.", r);
            fecha_link();
        }
    }
    STRDINAM_destroi(mensagem);
    return r;
}

int ZINTBL_finaliza() {
    const int r = INTBL_Envia("Finaliza");
    // The end closes the link: a start after it may name another receiver, and a library unloaded after it
    // must not keep the socket open.
    fecha_link();
    log_se(kBit, "ZINTBL_finaliza()=%d", r);
    return r;
}

int intelbras_trata_e_envia_acao(const ZJSON *cab, unsigned acao, int codigo, const ZJSON *arg) {
    (void)codigo;
    ValoresEvento v;
    const int mapeada = mapeia_evento(cab, acao, arg, &v);
    if (mapeada != 0 || v.evento == Evento::Nenhum) return mapeada;
    STRDINAM *texto = nullptr;
    int r = 2;
    if (STRDINAM_cria_inic(&texto, mensagem_intelbras(v).c_str()) == 0) {
        r = INTBL_Envia(STRDINAM_str(texto));
        STRDINAM_destroi(texto);
    }
    log_se(kBit, "ZINTELBRAS_%s():r=%d", v.nome, r);
    log_se(kBit, "%s%d.", linha_do_evento("ZINTELBRAS", v).c_str(), r);
    return r;
}

}  // namespace lossfwd
