// The presentation stand-in: a loopback TCP peer of the terminal, decoding what it sends and sending keys back.
#include "pvtest_apresentacao.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pvtest {

namespace {

// Codes of the newer command set that carry the screen situation.
bool codigo_com_situacao(int c) { return (c >= 66 && c <= 71) || (c >= 80 && c <= 84); }

// An ip that inet_pton cannot parse leaves sin_addr as zero from the value-initialisation.
sockaddr_in endereco(const std::string &ip, int porta) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    return a;
}

// Waits until socket fd holds nothing unsent or unacknowledged (on loopback: all it sent is in the other end's
// queue); false when fd is no socket or limite passed first.
bool saida_vazia(int fd, std::chrono::milliseconds limite) {
    // poll with no descriptors serves as a 1 ms sleep between checks of the queue.
    const auto fim = std::chrono::steady_clock::now() + limite;
    for (;;) {
        int pendentes = 0;
        // SIOCOUTQ gives the bytes still in the send queue, sent or not, that the peer has not
        // acknowledged.
        if (fd < 0 || ioctl(fd, SIOCOUTQ, &pendentes) != 0) return false;
        if (pendentes == 0) return true;
        if (std::chrono::steady_clock::now() >= fim) return false;
        poll(nullptr, 0, 1);
    }
}

// Only family, port and address are compared, so the zero padding of sockaddr_in plays no part.
bool mesmo_endereco(const sockaddr_in &a, const sockaddr_in &b) {
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// The terminal's own socket of connection fd (the terminal runs in the test's process): the one whose ends are
// fd's ends swapped; -1 when there is none.
int socket_do_outro_lado(int fd) {
    sockaddr_in nosso{}, dele{};
    socklen_t n = sizeof nosso;
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr *>(&nosso), &n) != 0) return -1;
    n = sizeof dele;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&dele), &n) != 0) return -1;
    DIR *d = opendir("/proc/self/fd");
    if (d == nullptr) return -1;
    int achado = -1;
    while (const dirent *e = readdir(d)) {
        const int outro = std::atoi(e->d_name);
        // Entries such as "." and ".." are skipped by their first character; descriptors that are
        // no sockets fail getsockname and are passed over.
        if (e->d_name[0] < '0' || e->d_name[0] > '9' || outro == fd) continue;
        sockaddr_in local{}, remoto{};
        socklen_t nl = sizeof local, nr = sizeof remoto;
        if (getsockname(outro, reinterpret_cast<sockaddr *>(&local), &nl) == 0 && nl == sizeof local &&
            getpeername(outro, reinterpret_cast<sockaddr *>(&remoto), &nr) == 0 && nr == sizeof remoto &&
            mesmo_endereco(local, dele) && mesmo_endereco(remoto, nosso)) {
            achado = outro;
            break;
        }
    }
    closedir(d);
    return achado;
}

// Bytes 0x01 0x4C give "01 4C": each byte is written with a trailing space and the last space is
// removed; no bytes give "".
std::string hex(const Bytes &b) {
    std::string r;
    char t[4];
    for (uint8_t x : b) {
        std::snprintf(t, sizeof t, "%02X ", x);
        r += t;
    }
    if (!r.empty()) r.pop_back();
    return r;
}

}  // namespace

bool Mensagem::tem_situacao() const { return codigo_com_situacao(codigo()); }

int Mensagem::situacao() const {
    // The situation is little-endian after the code: body 66 0x34 0x12 gives 0x1234; -1 for codes
    // without one or bodies shorter than 3 bytes.
    if (!tem_situacao() || corpo.size() < 3) return -1;
    return corpo[1] | (corpo[2] << 8);
}

Bytes Mensagem::carga() const {
    // The payload starts after the code, or after code and situation; a body with nothing past
    // that gives an empty payload.
    const size_t ini = tem_situacao() ? 3 : 1;
    return corpo.size() > ini ? Bytes(corpo.begin() + static_cast<long>(ini), corpo.end()) : Bytes{};
}

std::string Mensagem::descreve() const { return hex(corpo); }

Bytes corpo_novo(int codigo, int situacao, const Bytes &carga) {
    // Only the low 16 bits of situacao are kept.
    Bytes b{static_cast<uint8_t>(codigo), static_cast<uint8_t>(situacao & 0xFF),
            static_cast<uint8_t>((situacao >> 8) & 0xFF)};
    b.insert(b.end(), carga.begin(), carga.end());
    return b;
}

Bytes enquadra(const Bytes &corpo) {
    // A body of 300 bytes gets the prefix 0x2C 0x01; sizes above 65535 keep only their low 16
    // bits.
    Bytes b{static_cast<uint8_t>(corpo.size() & 0xFF), static_cast<uint8_t>((corpo.size() >> 8) & 0xFF)};
    b.insert(b.end(), corpo.begin(), corpo.end());
    return b;
}

Apresentacao::~Apresentacao() {
    fecha();
    if (escuta_ >= 0) close(escuta_);
}

bool Apresentacao::escuta(const std::string &ip, int porta) {
    // SO_REUSEADDR lets a later test listen again on a port whose old connections are still
    // closing.
    escuta_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int um = 1;
    setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    const sockaddr_in a = endereco(ip, porta);
    if (bind(escuta_, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0 || listen(escuta_, 4) != 0) {
        std::fprintf(stderr, "presentation: cannot listen on %s:%d: %s\n", ip.c_str(), porta, std::strerror(errno));
        close(escuta_);
        escuta_ = -1;
        return false;
    }
    return true;
}

bool Apresentacao::aceita(std::chrono::milliseconds limite) {
    if (escuta_ < 0) return false;
    pollfd p{escuta_, POLLIN, 0};
    // A timeout and a poll error both give false and keep the current connection.
    if (poll(&p, 1, static_cast<int>(limite.count())) <= 0) return false;
    sockaddr_in par{};
    socklen_t n = sizeof par;
    const int fd = accept4(escuta_, reinterpret_cast<sockaddr *>(&par), &n, SOCK_CLOEXEC);
    if (fd < 0) return false;
    // The old connection is closed only after a new one was accepted, so a failed wait keeps it.
    fecha();
    conexao_ = fd;
    char texto[INET_ADDRSTRLEN];
    // Empty text when the peer's address cannot be converted.
    ip_par_ = inet_ntop(AF_INET, &par.sin_addr, texto, sizeof texto) != nullptr ? texto : "";
    porta_par_ = ntohs(par.sin_port);
    return true;
}

bool Apresentacao::conecta(const std::string &ip, int porta, const std::string &origem) {
    // The current connection is dropped even when the new one then fails.
    fecha();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding to port 0 of origem lets the kernel choose the port, so the terminal sees the
    // connection come from that address.
    if (!origem.empty()) {
        const sockaddr_in o = endereco(origem, 0);
        if (bind(fd, reinterpret_cast<const sockaddr *>(&o), sizeof o) != 0) {
            close(fd);
            return false;
        }
    }
    const sockaddr_in a = endereco(ip, porta);
    if (connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return false;
    }
    conexao_ = fd;
    ip_par_ = ip;
    porta_par_ = porta;
    return true;
}

void Apresentacao::fecha() {
    if (conexao_ >= 0) close(conexao_);
    conexao_ = -1;
    // Resets fechada_ so the next connection starts open; received bytes and messages are kept.
    fechada_ = false;
}

void Apresentacao::le_disponivel(int espera_ms) {
    if (conexao_ < 0 || fechada_) return;
    pollfd p{conexao_, POLLIN, 0};
    // Waits up to espera_ms for something to read, then drains without blocking until recv would
    // block.
    if (poll(&p, 1, espera_ms) <= 0) return;
    uint8_t buf[4096];
    for (;;) {
        const ssize_t n = recv(conexao_, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            bytes_.insert(bytes_.end(), buf, buf + n);
            continue;
        }
        // Zero means the terminal closed its end; an error other than would-block or interruption
        // counts as closed too, and what arrived before it is still decoded.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) fechada_ = true;
        break;
    }
    decodifica();
}

void Apresentacao::decodifica() {
    for (;;) {
        // The check waits until every byte of the initialisation buffer arrived after the
        // greeting; those bytes are compared as raw bytes and still decoded as frames afterwards.
        if (esperando_inicial_ > 0 && bytes_.size() >= posicao_inicial_ + inicial_.size()) {
            if (!std::equal(inicial_.begin(), inicial_.end(), bytes_.begin() + static_cast<long>(posicao_inicial_))) {
                problemas_.push_back("greeting " + std::to_string(saudacoes_) +
                                     " not followed by the initialisation buffer " + hex(inicial_));
            }
            esperando_inicial_ = 0;
        }
        if (bytes_.size() < decodificados_ + 2) return;
        const size_t n = bytes_[decodificados_] | (bytes_[decodificados_ + 1] << 8);
        // A frame needs its two length bytes and n body bytes: 03 00 41 42 43 gives one message
        // with body 41 42 43, while a partial frame stays for the next read.
        if (bytes_.size() < decodificados_ + 2 + n) return;
        Mensagem m;
        m.corpo.assign(bytes_.begin() + static_cast<long>(decodificados_ + 2),
                       bytes_.begin() + static_cast<long>(decodificados_ + 2 + n));
        decodificados_ += 2 + n;
        // Code 76 is the greeting; every one is counted, but compared and followed by the buffer
        // check only after espera_saudacao.
        if (m.codigo() == 76) {
            ++saudacoes_;
            if (confere_) {
                if (m.corpo != saudacao_) problemas_.push_back("greeting " + m.descreve() + ", not " + hex(saudacao_));
                esperando_inicial_ = inicial_.size();
                posicao_inicial_ = decodificados_;
            }
        }
        mensagens_.push_back(std::move(m));
    }
}

const std::vector<Mensagem> &Apresentacao::mensagens(size_t n, std::chrono::milliseconds limite) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    le_disponivel(0);
    // Gives up early when the terminal closed or there is no connection, even with fewer than n
    // messages.
    while (mensagens_.size() < n && !fechada_ && conexao_ >= 0 && std::chrono::steady_clock::now() < fim) {
        le_disponivel(10);
    }
    return mensagens_;
}

const std::vector<Mensagem> &Apresentacao::recebe_por(std::chrono::milliseconds tempo) {
    const auto fim = std::chrono::steady_clock::now() + tempo;
    // Reads at least once, even when tempo is zero.
    do {
        le_disponivel(5);
    } while (std::chrono::steady_clock::now() < fim);
    return mensagens_;
}

void Apresentacao::esquece() {
    le_disponivel(0);
    // Only decoded bytes are dropped, so a partial frame stays at the front for the next read.
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(decodificados_));
    if (esperando_inicial_ > 0) posicao_inicial_ -= decodificados_;
    decodificados_ = 0;
    mensagens_.clear();
}

void Apresentacao::espera_saudacao(uint8_t f1, uint8_t f2, uint8_t f3, const Bytes &inicial) {
    confere_ = true;
    // The greeting must be exactly code 76, byte 1 and the three flags.
    saudacao_ = {76, 1, f1, f2, f3};
    inicial_ = inicial;
}

void Apresentacao::envia(const Bytes &bytes) {
    if (conexao_ < 0) return;
    size_t feito = 0;
    while (feito < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a closed terminal return an error instead of raising
        // SIGPIPE; a failed send leaves the rest unsent.
        const ssize_t n = send(conexao_, bytes.data() + feito, bytes.size() - feito, MSG_NOSIGNAL);
        if (n <= 0) return;
        feito += static_cast<size_t>(n);
    }
}

bool Apresentacao::entregue(std::chrono::milliseconds limite) { return saida_vazia(conexao_, limite); }

bool Apresentacao::terminal_enviou(std::chrono::milliseconds limite) {
    // This looks into the terminal's own send queue, which is reachable only because both ends are
    // in this process.
    return saida_vazia(socket_do_outro_lado(conexao_), limite);
}

void Apresentacao::bloco(const Bytes &b) {
    // The bytes 9 8 7 go out as 00 03 00 09 08 07.
    Bytes m{0, static_cast<uint8_t>(b.size() & 0xFF), static_cast<uint8_t>((b.size() >> 8) & 0xFF)};
    m.insert(m.end(), b.begin(), b.end());
    envia(m);
}

}  // namespace pvtest
