// What the facade and the four SDK layers share: the capture contexts, the table of one SDK's operations, the
// binding helper and the log.
#ifndef BIOMETRIA_INTERNAL_H
#define BIOMETRIA_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "pvbiometric.h"
#include "pvdynlib.h"
#include "pvthread.h"
#include "sdks.h"

struct ZBIOM_contexto;

namespace biometria {

// The head every context begins with. The worker writes the result and the record, then publishes its end
// (publica_fim: the state with release order, readers acquire it), and clears the thread handle as the last
// thing it does to the context: a context whose handle is set has a worker running on it.
struct Cabeca {
    ZTHREAD *thread;
    int32_t resultado;
    int32_t estado;
};

struct ContextoCis {
    Cabeca c;
    char registro[BIOMTMPL_TAMANHO];
};

struct ContextoVeridis {
    Cabeca c;
    int32_t cancelar;
    int32_t terminou;
    char registro[BIOMTMPL_TAMANHO];
};

struct ContextoNitgen {
    Cabeca c;
    char registro[BIOMTMPL_TAMANHO];
    int32_t em_texto;
    char *texto;
    int32_t tamanho_texto;
    int32_t largo;
};

struct ContextoCid {
    Cabeca c;
    char registro[BIOMTMPL_TAMANHO];
    int32_t capturado;
};

constexpr bool k32 = sizeof(void *) == 4;
static_assert(sizeof(ContextoCis) == (k32 ? 1016 : 1024), "CIS context");
static_assert(sizeof(ContextoVeridis) == (k32 ? 1024 : 1032), "Veridis context");
static_assert(sizeof(ContextoNitgen) == (k32 ? 1032 : 1040), "Nitgen context");
static_assert(sizeof(ContextoCid) == (k32 ? 1020 : 1024), "Control iD context");
static_assert(offsetof(ContextoCis, registro) == (k32 ? 12 : 16), "the record follows the head");
static_assert(offsetof(ContextoVeridis, registro) == (k32 ? 20 : 24), "Veridis keeps two flags first");
static_assert(offsetof(ContextoNitgen, em_texto) == (k32 ? 1016 : 1020), "Nitgen's text fields at the end");
static_assert(offsetof(ContextoCid, capturado) == (k32 ? 1016 : 1020), "the captured length at the end");

inline Cabeca *cabeca(ZBIOM_contexto *c) { return reinterpret_cast<Cabeca *>(c); }

// Atomic access to the fields the worker and the application share.
inline int32_t le_estado(const Cabeca *c) { return __atomic_load_n(&c->estado, __ATOMIC_ACQUIRE); }
inline void publica_estado(Cabeca *c, int32_t e) { __atomic_store_n(&c->estado, e, __ATOMIC_RELEASE); }
inline int32_t le_resultado(const Cabeca *c) { return __atomic_load_n(&c->resultado, __ATOMIC_RELAXED); }
inline void guarda_resultado(Cabeca *c, int32_t r) { __atomic_store_n(&c->resultado, r, __ATOMIC_RELAXED); }
inline bool worker_ativo(const Cabeca *c) { return __atomic_load_n(&c->thread, __ATOMIC_ACQUIRE) != nullptr; }
// A context whose worker has not published its end yet: the record may still be written.
bool escrevendo(const Cabeca *c);
// The worker's end: the context leaves the writing ones, then the state (2 or 3) is published.
void publica_fim(Cabeca *c, int32_t estado);
// Sleeps until the context's worker has let go of it.
void espera_worker(const Cabeca *c);

// A template record's data length (bytes 1-2), never past the record's end whatever the bytes say.
inline unsigned tamanho_registro(const char *r) {
    const unsigned n =
        static_cast<unsigned char>(r[1]) | static_cast<unsigned>(static_cast<unsigned char>(r[2])) << 8;
    return n > BIOMTMPL_MAX_DADOS ? BIOMTMPL_MAX_DADOS : n;
}
inline const unsigned char *dados_registro(const char *r) { return reinterpret_cast<const unsigned char *>(r + 3); }
inline unsigned char *dados_registro(char *r) { return reinterpret_cast<unsigned char *>(r + 3); }

// One SDK's operations, in the order the facade calls them. A null entry: the SDK does not offer it (25903).
struct Sdk {
    int numero;
    const char *tag;
    size_t tamanho_contexto;
    int (*inicia)();
    int (*finaliza)();
    int (*apos_criar)(ZBIOM_contexto *c);          // null: nothing to start
    void (*antes_de_liberar)(ZBIOM_contexto *c);   // after the worker has ended
    void (*prepara_captura)(ZBIOM_contexto *c);    // on the application's thread, before the worker starts
    void (*captura)(ZTHREAD *t, ZBIOM_contexto *c); // the worker's body; it publishes state 2 or 3
    int (*cancela)(ZBIOM_contexto *c);
    int (*pega_template)(ZBIOM_contexto *c, char *saida);
    int (*retorno)(int32_t resultado);             // the stored result as a library code
    int (*compara)(const char *r1, const char *r2);
    int (*so_compara)(const char *r1, const char *r2);
};

extern const Sdk kSdkCis;
extern const Sdk kSdkVeridis;
extern const Sdk kSdkNitgen;
extern const Sdk kSdkCid;

// The active SDK's table, or null.
const Sdk *sdk_ativo();
// False while a worker may still write the context; a worker that has published its end is awaited.
bool livre_para_capturar(ZBIOM_contexto *c);
// Starts the worker of a capture with the given body on the context (the facade's steps 2 and 3).
int dispara_captura(ZBIOM_contexto *c, void (*corpo)(ZTHREAD *, ZBIOM_contexto *));

// A binding of one SDK: a VARIASLB handle of one library, made on first need.
struct Ligacao {
    int slots;
    const char *alias;
    const char *arquivo;
    const char *tag;
    VARIASLB *h;
};
// Makes the handle and registers the library when missing: 0, else the binding service's code (-1 when the
// handle could not be made; the handle is then left null).
int liga(Ligacao &l);
// Registers and fetches the function of a slot: 0, or the binding service's code (logged
// "pega_funcao(,,%d,%s,%s,%d,%s)=%d."); -1 when the handle could not be made.
int pega(Ligacao &l, int slot, const char *nome, void *funcao);
void desliga(Ligacao &l);

// The log with an SDK's tag.
void log(const char *tag, const char *formato, ...) __attribute__((format(printf, 2, 3)));
void dump(const char *tag, const char *rotulo, const void *dados, int tamanho);

// A copy of a record's data as a NUL-terminated text, for SDKs whose templates are texts.
struct TextoRegistro {
    char texto[BIOMTMPL_MAX_DADOS + 1];
    explicit TextoRegistro(const char *registro);
};

// Sleeps a millisecond (the waits of this library sleep, they do not spin).
void cochila();

}  // namespace biometria

#endif
