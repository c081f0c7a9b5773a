// What the sources of libpvobj share: throws under the framework's own source names, the log channel's
// mask test, the handle registry and the descriptors' slot access.
#ifndef PVOBJ_INTERNAL_H
#define PVOBJ_INTERNAL_H

#include "pvobj.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

// Each source file defines ZOB_FONTE, the name its own log lines and exceptions carry ("ZStream", ...).
#define ZOB_THROW(rtti, texto) ZContextoTry_throw((rtti), (texto), ZOB_FONTE, __LINE__)

namespace pvobj {

// True when a line of this mask would be written (the channel's option bits meet it).
bool log_ativo(int mascara);

// Handle strings: pointers issued by ZObPtrToStr are remembered until their block is freed.
void registra_handle(const void *p);
bool handle_valido(const void *p);
void esquece_handle(uintptr_t p);

// Text for a pointer that may be null: printf's "%s" of NULL written out explicitly.
inline const char *txt(const char *p) { return p != nullptr ? p : "(null)"; }

// The descriptor of an object's own class, with the slot record of its family.
template <typename D>
inline const D *descritor(const void *obj) {
    return reinterpret_cast<const D *>(static_cast<const ZOb *>(obj)->rtti);
}

// Base implementations that derived descriptors and other sources reuse.
void stream_put_bloco(ZStream *s, const void *dados, unsigned int n);
void set_clear(ZSet *s);
void objeto_libera_ptr(void **var);

// Sorting of map entries (also used by the group and news code after bulk changes).
void mapa_ordena(ZMapa *m);

// ZSocket_recebeLinha with a bound: 1 a line, 0 time-out or failure (what arrived stays in linha), 2 more
// than maximo bytes before the line feed.
int recebe_linha(ZSocket *s, ZStream *linha, long prazo, unsigned int maximo);

inline void dorme_ms(int ms) {
    timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// Deadlines are time() values.
inline long agora() { return static_cast<long>(std::time(nullptr)); }

// Zeroes a buffer that is about to be freed (the stores are not optimised away).
inline void zera(void *p, size_t n) {
    volatile unsigned char *b = static_cast<volatile unsigned char *>(p);
    while (n-- > 0) *b++ = 0;
}

// Kernel id of the calling thread.
unsigned int tid();

}  // namespace pvobj

#endif  // PVOBJ_INTERNAL_H
