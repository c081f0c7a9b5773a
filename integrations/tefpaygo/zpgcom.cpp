// The PayGo link: connecting, sending frames of a two-byte length, and the polled receipt of one frame at a
// time; every wait calls the waiting hook ZPAYGO_comunic_escalador.
#include "pvtefpaygo.h"

#include "ligacao.h"

#include <cstdlib>
#include <cstring>

namespace {

// Deadlines in seconds, added to agora(): for connecting, for sending and flushing a frame, and
// for closing.
constexpr int kPrazoConexao = 3;
constexpr int kPrazoEnvio = 5;
constexpr int kPrazoDesconexao = 3;

// Position within a frame that is being received. The next byte is the high length byte, the low
// length byte, or payload; the position is kept in estado_rx between calls.
enum EstadoRx { kAltoDoTamanho = 0, kBaixoDoTamanho = 1, kCarga = 2 };

int32_t agora() { return static_cast<int32_t>(pvligacao::agora()); }
// True once the deadline is reached, inclusive.
bool passou(const ZPGCOM_conexao *l) { return agora() >= l->prazo; }

// Frees the socket and the remote address and clears the connected flag; the local address is kept
// until ZPGCOM_destroi.
void libera_conexao(ZPGCOM_conexao *l) {
    pvligacao::libera_soquete(l->socket);
    std::free(l->remoto);
    l->remoto = nullptr;
    l->conectado = 0;
}

// A failure while reading ends the connection.
void perdeu(ZPGCOM_conexao *l) {
    // The reset makes the next call begin with a new length.
    ZPGCOM_desconecta(l);
    l->estado_rx = kAltoDoTamanho;
}

}  // namespace

ZPGCOM_conexao *ZPGCOM_cria(ZPGCOM_conexao *l) { return ZPGCOM_cria_com_port_forcado(l, 0); }

ZPGCOM_conexao *ZPGCOM_cria_com_port_forcado(ZPGCOM_conexao *l, int porta) {
    if (l == nullptr) return nullptr;
    l->local = nullptr;
    // With a forced port, the address from ZSQT_endereco_local combined with that port is kept in
    // l->local and passed to every connect. If any step fails, connects use no local address.
    if (porta > 0) {
        char ip[16];
        ZSQT_endereco_local(ip);
        pvligacao::Endereco local = pvligacao::novo_endereco();
        if (local && ip[0] != '\0' && ZSQT_inet_addr(local.get(), ip, porta) == 0) l->local = local.release();
    }
    // The receive state is not set here; ZPGCOM_inicializa_rx sets it before the first receive.
    std::memset(l->ip, 0, sizeof l->ip);
    l->porta = 0;
    l->conectado = 0;
    l->prazo = 0;
    l->remoto = nullptr;
    l->socket = nullptr;
    return l;
}

int ZPGCOM_muda_port(ZPGCOM_conexao *l, int porta) {
    if (l == nullptr) return 0;
    // While connected, the port stays as it is and the nonzero flag is returned instead of the new
    // port.
    if (l->conectado) return l->conectado;
    l->porta = static_cast<uint16_t>(porta);
    return porta;
}

void ZPGCOM_muda_ip(ZPGCOM_conexao *l, const char *ip) {
    if (l == nullptr || ip == nullptr || l->conectado) return;
    uint8_t teste[ZSQT_TAM_ENDER];
    // The text is parsed into a scratch address first, so an invalid one leaves the previous IP in
    // place.
    if (ZSQT_inet_addr(teste, ip, 0) != 0) return;
    std::memset(l->ip, 0, sizeof l->ip);
    std::strncpy(l->ip, ip, ZPGCOM_TAM_IP);
}

int ZPGCOM_conecta(ZPGCOM_conexao *l) {
    if (l == nullptr) return ZPGCOM_SEM_SOCKET;
    if (l->conectado) return ZPGCOM_OK;
    int r = ZPGCOM_OK;
    pvligacao::Endereco remoto = pvligacao::novo_endereco();
    l->socket = pvligacao::novo_soquete();
    if (!remoto || l->socket == nullptr || ZSQT_inicializa(l->socket) != 0) {
        r = ZPGCOM_SEM_SOCKET;
    } else if (ZSQT_inet_addr(remoto.get(), l->ip, l->porta) != 0) {
        r = ZPGCOM_IP_INVALIDO;
    } else {
        switch (pvligacao::conecta(l->socket, remoto.get(), kPrazoConexao, l->local, ZPAYGO_comunic_escalador)) {
        case pvligacao::Conexao::ok:
            break;
        case pvligacao::Conexao::nao_iniciou:
        case pvligacao::Conexao::falhou:
            r = ZPGCOM_FALHOU;
            break;
        case pvligacao::Conexao::prazo:
            r = ZPGCOM_PRAZO;
            break;
        default:
            r = ZPGCOM_OUTRA;
        }
    }
    // The address is stored even on failure, so libera_conexao frees it along with the socket.
    l->remoto = remoto.release();
    if (r != ZPGCOM_OK) {
        libera_conexao(l);
        return r;
    }
    l->conectado = 1;
    return ZPGCOM_OK;
}

int ZPGCOM_desconecta(ZPGCOM_conexao *l) {
    if (l == nullptr) return 0;
    if (l->conectado && l->socket != nullptr) {
        // Closes gracefully only when connected; the resources are freed either way.
        pvligacao::desconecta(l->socket, kPrazoDesconexao, ZPAYGO_comunic_escalador, false);
    }
    libera_conexao(l);
    return 0;
}

void ZPGCOM_destroi(ZPGCOM_conexao *l) {
    if (l == nullptr) return;
    ZPGCOM_desconecta(l);
    std::free(l->local);
    l->local = nullptr;
}

int ZPGCOM_envia_dados_puros(ZPGCOM_conexao *l, uint8_t *buffer, int n) {
    if (l == nullptr || buffer == nullptr || n <= 0) return ZPGCOM_ARGUMENTO;
    if (!l->conectado || l->socket == nullptr) return ZPGCOM_DESCONECTADO;
    // The payload length n goes big-endian into the two bytes before the payload, so buffer holds
    // n + 2 bytes; for example, n = 2 writes 00 02. One deadline covers both the send and the
    // flush.
    buffer[0] = static_cast<uint8_t>(n >> 8);
    buffer[1] = static_cast<uint8_t>(n & 0xFF);
    l->prazo = agora() + kPrazoEnvio;
    const auto prazo = static_cast<uint32_t>(l->prazo);
    if (pvligacao::envia(l->socket, buffer, n + 2, prazo, ZPAYGO_comunic_escalador) != pvligacao::Envio::ok ||
        pvligacao::esvazia(l->socket, prazo, ZPAYGO_comunic_escalador) != pvligacao::Envio::ok) {
        return ZPGCOM_ERRO_ENVIO;
    }
    return ZPGCOM_OK;
}

int ZPGCOM_envia_dados(ZPGCOM_conexao *l, uint8_t *buffer, int contagem) {
    // contagem includes the two length bytes.
    return ZPGCOM_envia_dados_puros(l, buffer, contagem - 2);
}

void ZPGCOM_inicializa_rx(ZPGCOM_conexao *l) {
    if (l != nullptr) l->estado_rx = kAltoDoTamanho;
}

int ZPGCOM_recebe_dados(ZPGCOM_conexao *l, int segundos) {
    if (l == nullptr || segundos < 0) return ZPGCOM_RX_ARGUMENTO;
    if (!l->conectado || l->socket == nullptr) return ZPGCOM_RX_DESCONECTADO;
    uint8_t byte = 0;
    if (l->estado_rx == kAltoDoTamanho) {
        // ZSQT_FEITO returns quietly with the connection kept; any other result that is not
        // ZSQT_OK ends the connection.
        const int r = ZSQT_recebe_um_byte(l->socket, &byte);
        if (r != ZSQT_OK) {
            if (r != ZSQT_FEITO) perdeu(l);
            return ZPGCOM_NADA;
        }
        l->esperado = byte << 8;
        // The deadline starts at the first length byte and covers the rest of the frame.
        l->prazo = agora() + segundos;
        l->estado_rx = kBaixoDoTamanho;
    }
    if (l->estado_rx == kBaixoDoTamanho) {
        const int r = ZSQT_recebe_um_byte(l->socket, &byte);
        if (r != ZSQT_OK) {
            if (r != ZSQT_FEITO) perdeu(l);
            if (!passou(l)) return ZPGCOM_NADA;
            l->estado_rx = kAltoDoTamanho;
            return ZPGCOM_FALHA_RX;
        }
        l->esperado |= byte;
        l->estado_rx = kAltoDoTamanho;
        // A frame of length zero is skipped; a length over ZPGCOM_MAX_QUADRO ends the connection.
        if (l->esperado == 0) return ZPGCOM_NADA;
        if (l->esperado > ZPGCOM_MAX_QUADRO) {
            ZPGCOM_desconecta(l);
            return ZPGCOM_NADA;
        }
        l->recebidos = 0;
        l->estado_rx = kCarga;
    }
    // Reads whatever part of the remaining payload is there, calling the hook on each pass; a
    // partial payload waits in buffer for the next call.
    while (l->recebidos < l->esperado) {
        ZPAYGO_comunic_escalador();
        int lidos = 0;
        const int r = ZSQT_recebe_um_bloco(l->socket, l->buffer + l->recebidos, l->esperado - l->recebidos, &lidos);
        if (r == ZSQT_OK) {
            l->recebidos += lidos;
            continue;
        }
        if (r != ZSQT_FEITO) {
            perdeu(l);
            return ZPGCOM_FALHA_RX;
        }
        // Before the deadline, the call returns and the next one resumes. After it, the frame is
        // dropped and the state reset.
        if (!passou(l)) return ZPGCOM_NADA;
        l->estado_rx = kAltoDoTamanho;
        return ZPGCOM_FALHA_RX;
    }
    l->estado_rx = kAltoDoTamanho;
    return ZPGCOM_QUADRO;
}
