// The polled TCP steps that the store-integration clients share (connecting within a limit, sending a whole
// block and waiting for it to drain before a deadline, closing), each calling the client's waiting hook while
// it waits. Built into libpvalert, libpvtefpaygo, libpvpharma and libpvecho; each maps the outcomes to its own
// return codes.
#ifndef PVLIGACAO_H
#define PVLIGACAO_H

#include "pvsockets.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace pvligacao {

// The client's waiting hook; nullptr yields the processor instead.
using Espera = void (*)();

// Storage of a socket record on the heap (zeroed; the caller makes it ready with ZSQT_inicializa); nullptr
// without memory.
ZSQT *novo_soquete();
// Closes the record's socket and frees the storage; the pointer is emptied (nullptr is allowed).
void libera_soquete(ZSQT *&s);

struct LiberaBloco {
    void operator()(void *p) const { std::free(p); }
};
using Endereco = std::unique_ptr<void, LiberaBloco>;
// A zeroed socket address of the socket service's size (ZSQT_tam_ender) on the heap; empty without memory.
Endereco novo_endereco();

// A socket record for the length of one call.
class Soquete {
public:
    Soquete() : z_(novo_soquete()) {}
    ~Soquete() { libera_soquete(z_); }
    Soquete(const Soquete &) = delete;
    Soquete &operator=(const Soquete &) = delete;
    ZSQT *z() const { return z_; }

private:
    ZSQT *z_;
};

// The clock of every deadline: seconds of the system's clock (BIOSRTC_instante).
uint32_t agora();
// Calls the hook (or yields) once.
void aguarda(Espera espera);

enum class Conexao { ok, nao_iniciou, falhou, prazo, outra };
// Starts a connection to remoto (from local when given) with a limit of segundos and polls it to its end.
// A refused connection, which the socket service first reports as made, counts as failed.
Conexao conecta(ZSQT *s, const void *remoto, int segundos, const void *local, Espera espera);

enum class Envio { ok, prazo, falha };
// Sends the n bytes before the moment prazo (of agora()).
Envio envia(ZSQT *s, const void *dados, int n, uint32_t prazo, Espera espera);
// Waits, until the moment prazo, for the socket to report nothing pending.
Envio esvazia(ZSQT *s, uint32_t prazo, Espera espera);

// Signals the end of sending to the peer and closes within segundos. With espera_o_par the close first waits
// (within the same limit, dropping what still arrives) for the peer to end its side, so that nothing of the
// connection remains when it returns.
void desconecta(ZSQT *s, int segundos, Espera espera, bool espera_o_par);

}  // namespace pvligacao

#endif  // PVLIGACAO_H
