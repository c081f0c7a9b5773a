// The socket record laid in the caller's storage, its deadline and the socket helpers shared by the sources
// of libpvsockets (not exported).
#ifndef PVSOCKETS_SOCKETS_INTERNAL_H
#define PVSOCKETS_SOCKETS_INTERNAL_H

#include "pvsockets.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

namespace pvsockets {

struct Bloco;

// Results of the calls that start a connect or a listen, by the step that failed.
constexpr int kSemSocket = 1;
constexpr int kBindFalhou = 2;
constexpr int kListenFalhou = 3;

// What ZSQT_inicializa lays in the caller's storage. The listening state lives in a block of its own, shared
// with the threads that serve connections, so that it outlasts the storage while a thread still ends.
struct Registro {
    uint32_t marca;  // kMarca once made ready
    int32_t socket;  // -1 when closed
    sockaddr_in outro_lado;
    int64_t prazo;  // seconds since 1970
    uint8_t tem_prazo;
    uint8_t multithread;
    Bloco *bloco;  // listening state, or NULL
};

// The caller's storage may sit at any address: the record goes at the first aligned place inside it.
static_assert(sizeof(Registro) + alignof(Registro) - 1 <= ZSQT_TAM_CTRL, "the record fits ZSQT_tam_ctrl bytes");
#if defined(__x86_64__)
static_assert(sizeof(Registro) == 48, "record size on x86_64");
#elif defined(__i386__)
static_assert(sizeof(Registro) == 40, "record size on i386");
#endif
static_assert(sizeof(sockaddr_in) == ZSQT_TAM_ENDER, "an IPv4 socket address is 16 bytes");

// The record inside z, made ready first when the storage never was; NULL for a NULL z.
Registro *registro(ZSQT *z);
void prepara(Registro *r);

void define_prazo(Registro *r, int segundos);
bool prazo_passou(const Registro *r);

// The options every socket of the layer gets: address reuse, keep-alive, an abortive close, no inheritance
// by programs the process starts, and non-blocking unless bloqueia.
void aplica_opcoes(int fd, bool bloqueia);
// Closes the record's socket (aborting the connection, by its linger option).
void fecha(Registro *r);
// An IPv4 TCP socket with the layer's options; -1 when none can be made.
int novo_socket(bool bloqueia);
// Whether endereco is an IPv4 socket address.
bool eh_ipv4(const void *endereco);

}  // namespace pvsockets

#endif  // PVSOCKETS_SOCKETS_INTERNAL_H
