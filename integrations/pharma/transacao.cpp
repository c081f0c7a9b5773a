// One pharmacy-benefit transaction: connect, send the delimited message, read the delimited answer, close,
// calling the waiting hook wherever it waits.
#include "pvpharma.h"

#include "ligacao.h"
#include "pvsockets.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

// Deadlines in seconds for connecting, sending and draining together, and disconnecting.
constexpr int kPrazoConexao = 3;
constexpr int kPrazoEnvio = 5;
constexpr int kPrazoDesconexao = 3;
// strncat appends at most 29 characters and a NUL to the 30-byte ip.
constexpr int kTamIp = 29;

// The link of one transaction; its socket is closed and its memory freed when it goes.
struct Ligacao {
    char ip[kTamIp + 1] = {};
    int porta = 0;
    int opcoes = 0;
    pvligacao::Endereco remoto;
    std::unique_ptr<pvligacao::Soquete> socket;
    // Set only by a successful connect and cleared when the link fails during the answer, so the
    // destructor disconnects only a live connection.
    bool conectado = false;
    ZSQT *z() const { return socket->z(); }
    // Runs on every return of transacao after Ligacao is built, so each failure path also
    // disconnects and then frees the socket and address.
    ~Ligacao() {
        if (conectado) pvligacao::desconecta(z(), kPrazoDesconexao, ZFARMACO_escalador, false);
    }
};

int conecta(Ligacao &l) {
    if (ZSQT_tam_ctrl <= 0 || ZSQT_tam_ender <= 0) return ZFARMACO_SEM_TAMANHOS;
    l.remoto = pvligacao::novo_endereco();
    if (!l.remoto) return ZFARMACO_SEM_MEMORIA_ENDERECO;
    l.socket.reset(new (std::nothrow) pvligacao::Soquete());
    if (!l.socket || l.z() == nullptr) return ZFARMACO_SEM_MEMORIA_SOCKET;
    if (ZSQT_inicializa(l.z()) != 0) return ZFARMACO_FALHA_INICIALIZA;
    // An empty ip means transacao found no valid address, including a null one.
    if (l.ip[0] == '\0' || ZSQT_inet_addr(l.remoto.get(), l.ip, l.porta) != 0) return ZFARMACO_IP_INVALIDO;
    switch (pvligacao::conecta(l.z(), l.remoto.get(), kPrazoConexao, nullptr, ZFARMACO_escalador)) {
    case pvligacao::Conexao::ok:
        l.conectado = true;
        return ZFARMACO_OK;
    case pvligacao::Conexao::nao_iniciou:
        return ZFARMACO_NAO_INICIOU;
    case pvligacao::Conexao::falhou:
        return ZFARMACO_CONEXAO_FALHOU;
    case pvligacao::Conexao::prazo:
        return ZFARMACO_PRAZO_CONEXAO;
    default:
        return ZFARMACO_CONEXAO_OUTRA;
    }
}

// The lowest byte from 33 up that the message does not hold; 0 when it holds them all.
uint8_t delimitador(const std::string &mensagem) {
    // For "21a!c" byte 33 ('!') is present, so 34 ('"') is chosen.
    bool presente[256] = {};
    for (const char c : mensagem) presente[static_cast<uint8_t>(c)] = true;
    for (int b = 33; b < 256; ++b) {
        if (!presente[b]) return static_cast<uint8_t>(b);
    }
    return 0;
}

int envia(Ligacao &l, const std::string &mensagem) {
    const uint8_t d = delimitador(mensagem);
    if (d == 0) return ZFARMACO_ERRO_ENVIO;
    std::string quadro;
    // Room for the two delimiters and an optional CR and LF.
    quadro.reserve(mensagem.size() + 4);
    quadro += static_cast<char>(d);
    quadro += mensagem;
    quadro += static_cast<char>(d);
    if (l.opcoes & ZFARMACO_OPC_CR) quadro += '\r';
    if (l.opcoes & ZFARMACO_OPC_LF) quadro += '\n';
    // One deadline covers both the send and the drain, so the two together get 5 seconds.
    const uint32_t prazo = pvligacao::agora() + kPrazoEnvio;
    switch (pvligacao::envia(l.z(), quadro.data(), static_cast<int>(quadro.size()), prazo, ZFARMACO_escalador)) {
    case pvligacao::Envio::ok:
        break;
    case pvligacao::Envio::prazo:
        return ZFARMACO_PRAZO_ENVIO;
    default:
        return ZFARMACO_ERRO_ENVIO;
    }
    switch (pvligacao::esvazia(l.z(), prazo, ZFARMACO_escalador)) {
    case pvligacao::Envio::ok:
        return ZFARMACO_OK;
    case pvligacao::Envio::prazo:
        return ZFARMACO_PRAZO_ESVAZIAR;
    default:
        return ZFARMACO_ERRO_ENVIO;
    }
}

// The answer: its first byte is the delimiter, then bytes up to the delimiter again.
int recebe(Ligacao &l, char *resposta, int capacidade, int segundos) {
    // With no buffer or a negative capacity only an empty answer succeeds; any data byte gives
    // ZFARMACO_RESPOSTA_LONGA.
    if (resposta == nullptr) capacidade = 0;
    if (capacidade < 0) capacidade = 0;
    // A non-positive segundos makes the deadline now, so the first wait for a byte times out.
    const uint32_t prazo = pvligacao::agora() + static_cast<uint32_t>(segundos > 0 ? segundos : 0);
    int d = -1;
    int n = 0;
    for (;;) {
        uint8_t c = 0;
        const int r = ZSQT_recebe_um_byte(l.z(), &c);
        if (r == ZSQT_FEITO) {
            // The deadline is checked only while no byte is available, so a steady stream of bytes
            // is not cut by it.
            if (pvligacao::agora() >= prazo) return ZFARMACO_PRAZO_RESPOSTA;
            ZFARMACO_escalador();
            continue;
        }
        if (r != ZSQT_OK) {
            l.conectado = false;
            return ZFARMACO_CONEXAO_PERDIDA;
        }
        // The answer's first byte is its delimiter, whatever its value.
        if (d < 0) {
            d = c;
        } else if (c == d) {
            if (resposta != nullptr) resposta[n] = '\0';
            return ZFARMACO_OK;
        } else if (n >= capacidade) {
            return ZFARMACO_RESPOSTA_LONGA;
        } else {
            resposta[n++] = static_cast<char>(c);
        }
    }
}

int transacao(const char *ip, int porta, int opcoes, const char *codigo, const char *dados, const char *extra,
              char *resposta, int capacidade, int segundos) {
    Ligacao l;
    l.porta = porta;
    l.opcoes = opcoes;
    uint8_t teste[ZSQT_TAM_ENDER];
    // The address is tried into a scratch record with port 0; a null or rejected address leaves
    // l.ip empty.
    if (ip != nullptr && ZSQT_inet_addr(teste, ip, 0) == 0) std::strncat(l.ip, ip, kTamIp);
    int r = conecta(l);
    if (r != ZFARMACO_OK) return r;
    std::string mensagem;
    if (codigo != nullptr) mensagem += codigo;
    if (dados != nullptr) mensagem += dados;
    if (extra != nullptr) mensagem += extra;
    r = envia(l, mensagem);
    if (r == ZFARMACO_OK) r = recebe(l, resposta, capacidade, segundos);
    return r;
}

}  // namespace

void ZFARMACO_escalador(void) {}

int ZFARMACO_transacao(const char *ip, int porta, const char *codigo, const char *dados, const char *extra,
                       char *resposta, int capacidade, int segundos) {
    return ZFARMACO_transac_op(ip, porta, 0, codigo, dados, extra, resposta, capacidade, segundos);
}

int ZFARMACO_transac_op(const char *ip, int porta, int opcoes, const char *codigo, const char *dados,
                        const char *extra, char *resposta, int capacidade, int segundos) {
    // Cleared first so every failure leaves an empty answer; with a negative capacity the buffer
    // is not touched.
    if (resposta != nullptr && capacidade >= 0) resposta[0] = '\0';
    try {
        // Building the message strings can throw on allocation; that becomes ZFARMACO_ERRO_ENVIO.
        return transacao(ip, porta, opcoes, codigo, dados, extra, resposta, capacidade, segundos);
    } catch (...) {  // memory for the message
        return ZFARMACO_ERRO_ENVIO;
    }
}
