// The link to the Vigilon server: one TCP connection at a time, from a fixed local port of this host's own
// address, its address and socket records held by the tracked allocator while it is open.
#include "alert_internal.h"

#include "ligacao.h"
#include "pvalloc.h"
#include "pvsockets.h"

#include <cstring>

namespace {

// ZPACOM_Conecta allocates the address and socket records, binds this host's own address at the
// given local port, and connects within 3 seconds. ZPACOM_EnviaBlocoDeDados sends and drains the
// block within 5 seconds and then disconnects, so each message travels on its own connection. All
// of these share g_link, which libera returns to its empty state. envia_mensagem builds the
// message once and tries up to three connect-and-send rounds.
constexpr int kPrazoConexao = 3;
constexpr int kPrazoEnvio = 5;
constexpr int kPrazoDesconexao = 3;
constexpr size_t kMaxEndereco = 29;

// conectado is set only after a connection is made. socket_pronto is set only after
// ZSQT_inicializa succeeds, so libera never closes a socket that was not initialised.
struct Link {
    bool conectado;
    uint32_t prazo;
    void *local;
    void *remoto;
    void *socket;
    bool socket_pronto;
};

Link g_link{};

ZSQT *soquete() { return static_cast<ZSQT *>(g_link.socket); }

void libera() {
    if (g_link.socket_pronto) ZSQT_encerra(soquete());
    g_link.socket_pronto = false;
    ZALLOC_libera(&g_link.socket);
    ZALLOC_libera(&g_link.remoto);
    ZALLOC_libera(&g_link.local);
    g_link.conectado = false;
}

}  // namespace

int ZPACOM_Conecta(int porta_local, int porta_remota, const char *endereco) {
    // While connected, a second call returns 0 and keeps the existing connection, whatever its
    // arguments.
    if (g_link.conectado) return 0;
    // The ports are cut to 16 bits before the zero check: 65536 becomes 0 and is refused with 1,
    // while 65537 becomes port 1.
    const auto local = static_cast<uint16_t>(porta_local);
    const auto remota = static_cast<uint16_t>(porta_remota);
    if (endereco == nullptr || endereco[0] == '\0' || std::strlen(endereco) > kMaxEndereco || local == 0 ||
        remota == 0) {
        return 1;
    }
    // Room for a dotted IPv4 address and its terminator. An empty local address gives 2.
    char ip[16];
    ZSQT_endereco_local(ip);
    if (ip[0] == '\0') return 2;
    // A size that is not positive, or any allocation that fails, frees what was already allocated
    // and gives 3.
    if (ZSQT_tam_ender <= 0 || ZSQT_tam_ctrl <= 0 ||
        !ZALLOC_alocou(&g_link.local, static_cast<size_t>(ZSQT_tam_ender)) ||
        !ZALLOC_alocou(&g_link.remoto, static_cast<size_t>(ZSQT_tam_ender)) ||
        !ZALLOC_alocou(&g_link.socket, static_cast<size_t>(ZSQT_tam_ctrl))) {
        libera();
        return 3;
    }
    std::memset(g_link.socket, 0, static_cast<size_t>(ZSQT_tam_ctrl));
    if (ZSQT_inicializa(soquete()) != 0) {
        libera();
        return 3;
    }
    g_link.socket_pronto = true;
    // The code is 4 when the local address cannot be made and 5 for the remote one. It is 6 for a
    // connection not started or failed, 7 for the 3-second limit and 8 for any other outcome; each
    // of these frees the link.
    int r = 0;
    if (ZSQT_inet_addr(g_link.local, ip, local) != 0) {
        r = 4;
    } else if (ZSQT_inet_addr(g_link.remoto, endereco, remota) != 0) {
        r = 5;
    } else {
        switch (pvligacao::conecta(soquete(), g_link.remoto, kPrazoConexao, g_link.local, nullptr)) {
        case pvligacao::Conexao::ok:
            break;
        case pvligacao::Conexao::nao_iniciou:
        case pvligacao::Conexao::falhou:
            r = 6;
            break;
        case pvligacao::Conexao::prazo:
            r = 7;
            break;
        default:
            r = 8;
        }
    }
    if (r != 0) {
        libera();
        return r;
    }
    g_link.conectado = true;
    return 0;
}

int ZPACOM_Desconecta(void) {
    // Every connection leaves from the same local port: the close waits for the server's end of it, so that the
    // next connection from that port is not refused while the old one lingers.
    if (g_link.conectado) pvligacao::desconecta(soquete(), kPrazoDesconexao, nullptr, true);
    // Frees the records even when not connected; the result is always 0.
    libera();
    return 0;
}

int ZPACOM_RecebeUmByte(uint8_t *byte) {
    if (byte == nullptr) return 1;
    if (!g_link.conectado) return 3;
    const int r = ZSQT_recebe_um_byte(soquete(), byte);
    if (r == ZSQT_OK) return 0;
    // ZSQT_FEITO gives 2 and leaves the link open; any other socket answer frees the link and
    // gives 3.
    if (r == ZSQT_FEITO) return 2;
    libera();
    return 3;
}

int ZPACOM_EnviaBlocoDeDados(const void *dados, int tamanho) {
    if (!g_link.conectado) return 1;
    // One 5-second deadline covers both the send and the drain.
    g_link.prazo = pvligacao::agora() + kPrazoEnvio;
    int r = 0;
    if (pvligacao::envia(soquete(), dados, tamanho, g_link.prazo, nullptr) != pvligacao::Envio::ok) {
        r = 1;
    } else {
        switch (pvligacao::esvazia(soquete(), g_link.prazo, nullptr)) {
        case pvligacao::Envio::ok:
            break;
        case pvligacao::Envio::prazo:
            r = 2;
            break;
        default:
            r = 3;
        }
    }
    // Every send that started ends here with the link closed. The result is 1 when the send
    // failed, 2 when the drain passed its deadline, and 3 when the drain failed otherwise.
    ZPACOM_Desconecta();
    return r;
}

namespace pvalert {

bool envia_mensagem(int tipo, int codigo, Campos campos) {
    Estado &e = estado();
    // Nothing is sent without a server address, with a port base of 0, or without a message
    // buffer.
    if (e.cfg.ip[0] == '\0' || e.cfg.base == 0 || e.mensagem == nullptr) return false;
    const int n = monta_mensagem(e.mensagem, tipo, codigo, campos, e.valores);
    // The local port is the PDV plus the base, so PDV 12 with base 5000 leaves from port 5012.
    const auto porta_local = static_cast<uint16_t>(e.valores.pdv + e.cfg.base);
    // A failed connection and a failed send each use one of the three tries. A retry sends the
    // whole message again on a new connection.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        if (ZPACOM_Conecta(porta_local, ZPALERT_PORTA_SERVIDOR, e.cfg.ip) != 0) continue;
        if (ZPACOM_EnviaBlocoDeDados(e.mensagem, n) == 0) return true;
    }
    return false;
}

}  // namespace pvalert
