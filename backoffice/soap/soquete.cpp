// The socket transport's TCP client: connecting to "host:port", sending under a deadline, receiving byte by
// byte from what the socket service hands over, and disconnecting.
#include "soquete.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

namespace soap::soquete {
namespace {

// Seconds handed to the socket service for connecting and disconnecting.
constexpr int kTempoDeConexao = 3;
constexpr int kTempoDeDesconexao = 3;
// Longest host part taken as a dotted address.
constexpr int kMaxHost = 29;
// The most "resto" reads of what is already waiting.
constexpr size_t kMaxResto = 65536;

// A pause of one millisecond between polls, so that the waiting loops do not spin.
void espera() {
    const timespec passo{0, 1000000};
    nanosleep(&passo, nullptr);
}

}  // namespace

int CSoquete::conecta(const char *endereco) {
    if (conectado_) return 0;
    std::string copia;
    try {
        copia = endereco != nullptr ? endereco : "";
    } catch (const std::bad_alloc &) {
        return kMemoriaUrl;
    }
    const size_t dois_pontos = copia.find(':');
    if (dois_pontos == std::string::npos) return kSemDoisPontos;
    const int porta = std::atoi(copia.c_str() + dois_pontos + 1);
    copia.resize(dois_pontos);
    char ip[32] = "";
    // A host that is empty or does not start with a digit is resolved by name; an empty answer
    // fails.
    if (copia.empty() || std::isdigit(static_cast<unsigned char>(copia[0])) == 0) {
        ZSQT_inet_ntoa(ip, copia.c_str());
        if (ip[0] == '\0') return kNomeNaoResolvido;
    } else {
        std::snprintf(ip, sizeof ip, "%.*s", kMaxHost, copia.c_str());
    }

    if (ZSQT_tam_ender <= 0) return kTamanhoEndereco;
    if (ZSQT_tam_ctrl <= 0) return kTamanhoControle;
    // The two service buffers are sized by the service and kept across calls; only a missing one
    // is allocated.
    if (endereco_ == nullptr) endereco_ = std::calloc(1, static_cast<size_t>(ZSQT_tam_ender));
    if (endereco_ == nullptr) return kMemoriaEndereco;
    if (controle_ == nullptr) controle_ = static_cast<ZSQT *>(std::calloc(1, static_cast<size_t>(ZSQT_tam_ctrl)));
    if (controle_ == nullptr) {
        libera();
        return kMemoriaControle;
    }
    int rc = 0;
    if (ZSQT_inicializa(controle_) != 0) {
        rc = kIniciaSoquete;
    } else if (ZSQT_inet_addr(endereco_, ip, porta) != 0) {
        rc = kEnderecoInvalido;
    } else if (ZSQT_dispara_conexao(controle_, endereco_, kTempoDeConexao, nullptr) != 0) {
        rc = kIniciaConexao;
    }
    // Polls until the connection is made, refused or past its time, pausing while it is still
    // pending.
    while (rc == 0) {
        switch (ZSQT_ve_se_conectou(controle_)) {
        case ZSQT_FEITO:
            // The socket service reports a refused connection as made; its pending error shows it.
            if (ZSQT_continua_conectado(controle_) != ZSQT_OK) {
                rc = kConexao;
                break;
            }
            conectado_ = true;
            quantos_ = lido_ = 0;
            return 0;
        case ZSQT_OK: espera(); break;
        case ZSQT_ERRO: rc = kConexao; break;
        case ZSQT_PRAZO: rc = kTempoConexao; break;
        default: rc = kInesperado; break;
        }
    }
    // Every failure drops the buffers, so the next call starts from nothing.
    libera();
    return rc;
}

// One deadline covers both the sending and the wait for the send queue to empty. A full send
// counts the whole part; a partial one counts only what the service reports, a negative count as
// 0, then pauses.
int CSoquete::envia(const char *dados, size_t n, int tempo) {
    prazo(tempo);
    size_t feito = 0;
    while (feito < n) {
        if (passou()) {
            desconecta();
            return kTempoTransmissao;
        }
        // The service takes an int length, so each part is at most INT_MAX bytes.
        const int parte = static_cast<int>(std::min(n - feito, static_cast<size_t>(INT_MAX)));
        int enviados = 0;
        switch (ZSQT_envia_um_bloco(controle_, dados + feito, parte, &enviados)) {
        case ZSQT_OK: feito += static_cast<size_t>(parte); break;
        case ZSQT_FEITO:
            feito += static_cast<size_t>(std::max(enviados, 0));
            espera();
            break;
        default: desconecta(); return kEnviandoBloco;
        }
    }
    return esperaEnviar();
}

// Every failure disconnects, so a later call must connect again.
int CSoquete::esperaEnviar() {
    while (!passou()) {
        switch (ZSQT_tx_vazio(controle_)) {
        case ZSQT_OK: return 0;
        case ZSQT_FEITO: espera(); break;
        default: desconecta(); return kFalhaTransmissao;
        }
    }
    desconecta();
    return kTempoFimTransmissao;
}

void CSoquete::prazo(int segundos) { prazo_ = std::time(nullptr) + segundos; }

// Asks the service for a block only when every buffered byte has been read. ZSQT_FEITO means
// nothing yet and waits until the deadline; any other answer, or an empty block, ends the
// connection with kFalhaLeitura.
int CSoquete::aguarda() {
    while (lido_ >= quantos_) {
        int n = 0;
        const int rc = ZSQT_recebe_um_bloco(controle_, recebidos_, static_cast<int>(sizeof recebidos_), &n);
        if (rc == ZSQT_OK && n > 0) {
            quantos_ = n;
            lido_ = 0;
        } else if (rc == ZSQT_FEITO) {
            if (passou()) {
                desconecta();
                return kTempoRecepcao;
            }
            espera();
        } else {
            desconecta();
            return kFalhaLeitura;
        }
    }
    return 0;
}

int CSoquete::byte(uint8_t &b) {
    if (const int rc = aguarda(); rc != 0) return rc;
    b = static_cast<uint8_t>(recebidos_[lido_++]);
    return 0;
}

// Appends only what is already buffered: at least one byte, possibly fewer than maximo.
int CSoquete::bytes(std::string &destino, size_t maximo) {
    if (const int rc = aguarda(); rc != 0) return rc;
    const size_t n = std::min(maximo, static_cast<size_t>(quantos_ - lido_));
    destino.append(recebidos_ + lido_, n);
    lido_ += static_cast<int>(n);
    return 0;
}

// The unread buffered bytes, then blocks taken without waiting until a read brings nothing or
// kMaxResto is reached; the last block may carry it past kMaxResto.
std::string CSoquete::resto() {
    std::string texto(recebidos_ + lido_, static_cast<size_t>(quantos_ - lido_));
    lido_ = quantos_;
    while (texto.size() < kMaxResto) {
        int n = 0;
        if (ZSQT_recebe_um_bloco(controle_, recebidos_, static_cast<int>(sizeof recebidos_), &n) != ZSQT_OK || n <= 0) {
            break;
        }
        texto.append(recebidos_, static_cast<size_t>(n));
    }
    return texto;
}

// An orderly disconnection is tried only while connected; the buffers are released either way.
void CSoquete::desconecta() {
    if (conectado_ && ZSQT_dispara_desconexao(controle_, kTempoDeDesconexao) == ZSQT_OK) {
        ZSQT_ve_se_desconectou(controle_);
    }
    conectado_ = false;
    libera();
}

// The counters are reset too, so bytes from an earlier connection are never read after a new one.
void CSoquete::libera() {
    if (controle_ != nullptr) ZSQT_encerra(controle_);
    std::free(controle_);
    std::free(endereco_);
    controle_ = nullptr;
    endereco_ = nullptr;
    quantos_ = lido_ = 0;
}

}  // namespace soap::soquete
