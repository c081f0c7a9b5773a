// IPv4 socket addresses: ports, dotted text, descriptions, host name look-ups and the last-number step.
#include "pvsockets.h"

#include "sockets_internal.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

sockaddr_in le_endereco(const void *endereco) {
    sockaddr_in a;
    // Copies rather than casts, so the caller's buffer needs no particular alignment, only
    // sizeof(sockaddr_in) readable bytes.
    std::memcpy(&a, endereco, sizeof a);
    return a;
}

// The first IPv4 address of nome as dotted text into out (16 bytes), empty when there is none.
char *primeiro_ipv4(char *out, const char *nome) {
    out[0] = '\0';
    if (nome == nullptr || nome[0] == '\0') return out;
    addrinfo dicas{};
    dicas.ai_family = AF_INET;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo *lista = nullptr;
    if (getaddrinfo(nome, nullptr, &dicas, &lista) != 0) return out;
    for (const addrinfo *a = lista; a != nullptr; a = a->ai_next) {
        // Entries that are not IPv4, or are too short for a sockaddr_in, are skipped. The loop
        // stops at the first usable one.
        if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
        const sockaddr_in ipv4 = le_endereco(a->ai_addr);
        if (inet_ntop(AF_INET, &ipv4.sin_addr, out, INET_ADDRSTRLEN) == nullptr) out[0] = '\0';
        break;
    }
    // The list is freed on every path after a successful getaddrinfo, including when no IPv4 entry
    // was found.
    freeaddrinfo(lista);
    return out;
}

}  // namespace

int ZSQT_extrai_port(const void *endereco) {
    if (endereco == nullptr) return 0;
    // The port is stored in network byte order, so ntohs turns it back into a host number. A null
    // address gives 0.
    return ntohs(le_endereco(endereco).sin_port);
}

void ZSQT_altera_port(void *endereco, int porta) {
    if (endereco == nullptr) return;
    sockaddr_in a = le_endereco(endereco);
    // The port is cut to 16 bits, e.g. 70000 becomes 4464. The family field is not checked.
    a.sin_port = htons(static_cast<uint16_t>(porta));
    std::memcpy(endereco, &a, sizeof a);
}

int ZSQT_inet_addr(void *endereco, const char *texto, int porta) {
    if (endereco == nullptr || texto == nullptr) return ZSQT_ENDERECO_RUIM;
    sockaddr_in a{};
    // inet_pton accepts only the dotted form of four numbers. The rest of the structure is zeroed
    // by a{}.
    if (inet_pton(AF_INET, texto, &a.sin_addr) != 1) return ZSQT_ENDERECO_RUIM;
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    std::memcpy(endereco, &a, sizeof a);
    return ZSQT_OK;
}

int ZSQT_resolve_nome(void *endereco, const char *nome, int porta) {
    (void)endereco;
    (void)nome;
    (void)porta;
    return ZSQT_NAO_SUPORTADO;
}

char *ZSQT_descreve_apenas_ip(char *out, const void *endereco) {
    if (out == nullptr) return nullptr;
    if (endereco == nullptr) {
        std::strcpy(out, "?");
        return out;
    }
    const sockaddr_in a = le_endereco(endereco);
    if (a.sin_family != AF_INET) {
        // Describes the family number in place of an address, e.g. family 0 gives "?(0)". Output
        // is limited to ZSQT_TAM_TEXTO.
        std::snprintf(out, ZSQT_TAM_TEXTO, "?(%u)", static_cast<unsigned>(a.sin_family));
    } else if (inet_ntop(AF_INET, &a.sin_addr, out, INET_ADDRSTRLEN) == nullptr) {
        std::strcpy(out, "?");
    }
    return out;
}

char *ZSQT_descreve_endereco(char *out, const void *endereco) {
    if (out == nullptr) return nullptr;
    ZSQT_descreve_apenas_ip(out, endereco);
    if (pvsockets::eh_ipv4(endereco) && out[0] != '?') {
        const size_t n = std::strlen(out);
        std::snprintf(out + n, ZSQT_TAM_TEXTO - n, ":%u", static_cast<unsigned>(ZSQT_extrai_port(endereco)));
    }
    return out;
}

char *ZSQT_endereco_local(char *out) {
    if (out == nullptr) return nullptr;
    char nome[256];
    if (gethostname(nome, sizeof nome) != 0) {
        out[0] = '\0';
        return out;
    }
    // gethostname may leave a truncated name without a terminator, so one is forced at the end.
    nome[sizeof nome - 1] = '\0';
    return primeiro_ipv4(out, nome);
}

char *ZSQT_inet_ntoa(char *out, const char *nome) {
    if (out == nullptr) return nullptr;
    return primeiro_ipv4(out, nome);
}

int ZSQT_soma_em_endereco(void *endereco, int n) {
    if (!pvsockets::eh_ipv4(endereco)) return 0;
    sockaddr_in a = le_endereco(endereco);
    auto *bytes = reinterpret_cast<uint8_t *>(&a.sin_addr);
    const int64_t soma = static_cast<int64_t>(bytes[3]) + n;
    if (soma < 0) return 0;
    bytes[3] = static_cast<uint8_t>(soma % 256);
    std::memcpy(endereco, &a, sizeof a);
    return 1;
}
