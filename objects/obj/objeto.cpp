// Objects and memory: creation and destruction through the class descriptors, the logged memory blocks,
// text copies and handle strings.
#include "obj_internal.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#define ZOB_FONTE "ZOb"

namespace {

// Root descriptor: its null base ends each construction and destruction chain.
const ZDefinicaoRtti kZOb = {nullptr, "ZOb", sizeof(ZOb), nullptr, nullptr};

// The first word of a block as the release line shows it, read only within the block's bytes.
unsigned int primeira_palavra(const void *p) {
    // Copies at most one pointer's width and never beyond the block's usable size. Missing bytes
    // stay zero, and the result is cut to unsigned int for the log line.
    uintptr_t palavra = 0;
    size_t n = malloc_usable_size(const_cast<void *>(p));
    if (n > sizeof palavra) n = sizeof palavra;
    std::memcpy(&palavra, p, n);
    return static_cast<unsigned int>(palavra);
}

// The block's address only: the block itself may be fresh (unwritten) or already gone.
void linha_bloco(uintptr_t p, unsigned int numero, const char *rotulo, const char *arquivo, int linha) {
    ZObLOG_masc_print(ZOBLOG_ALOCACAO, "%p[%u]:%s %s(%d)", reinterpret_cast<void *>(p), numero, rotulo,
                      pvobj::txt(arquivo), linha);
}

// The first word is read only when the line will be written. The handle entry is dropped before
// the free, so a later block at the same address is not accepted as a handle.
void libera_bloco(void *p, const char *arquivo, int linha) {
    if (pvobj::log_ativo(ZOBLOG_ALOCACAO))
        linha_bloco(reinterpret_cast<uintptr_t>(p), primeira_palavra(p), "FREE", arquivo, linha);
    pvobj::esquece_handle(reinterpret_cast<uintptr_t>(p));
    std::free(p);
}

// Base constructors run first, down from the root. ZliberaObjeto runs destructors the other way,
// from the object's own class back to the root.
void constroi(void *obj, const ZDefinicaoRtti *d) {
    if (d->base != nullptr) constroi(obj, d->base());
    if (d->construtor != nullptr) d->construtor(obj);
}

// Handle strings issued in this process, until their block is released.
struct HashPonteiro {
    // Folds the bits above the twelfth into the low bits so nearby addresses spread over the
    // buckets.
    size_t operator()(uintptr_t p) const { return static_cast<size_t>(p ^ (p >> 12)); }
};
struct Registro {
    std::mutex trava;
    std::unordered_set<uintptr_t, HashPonteiro> ponteiros;
};
// Set once a handle has been registered. Until then, checks and erasures return at once without
// taking the lock or creating the registry.
std::atomic<int> registro_em_uso{0};

Registro &registro() {
    static Registro *r = new Registro;  // never destroyed: releases may come until the very end
    return *r;
}

// Covers the text up to, but not including, its third space; each byte doubles the value and is
// then xored in, sign-extended. "a b" gives 97, then 226, then 452 ^ 98 = 422. Bytes above 127 set
// the high bits.
uint32_t valor_de_checagem(const char *texto) {
    uint32_t v = 0;
    int brancos = 0;
    for (const char *p = texto; *p != '\0'; ++p) {
        if (*p == ' ' && ++brancos == 3) break;
        v = (v * 2u) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    }
    return v;
}

void nome_do_host(char *out, size_t n) {
    // A failed lookup gives an empty name. The last byte is forced to zero because a truncated
    // name may be left unterminated.
    if (gethostname(out, n) != 0) out[0] = '\0';
    out[n - 1] = '\0';
}

}  // namespace

namespace pvobj {

// The flag is raised only after the pointer is in the set.
void registra_handle(const void *p) {
    Registro &r = registro();
    std::lock_guard<std::mutex> g(r.trava);
    r.ponteiros.insert(reinterpret_cast<uintptr_t>(p));
    registro_em_uso.store(1, std::memory_order_release);
}

bool handle_valido(const void *p) {
    if (registro_em_uso.load(std::memory_order_acquire) == 0) return false;
    Registro &r = registro();
    std::lock_guard<std::mutex> g(r.trava);
    return r.ponteiros.count(reinterpret_cast<uintptr_t>(p)) != 0;
}

void esquece_handle(uintptr_t p) {
    if (p == 0 || registro_em_uso.load(std::memory_order_acquire) == 0) return;
    Registro &r = registro();
    std::lock_guard<std::mutex> g(r.trava);
    r.ponteiros.erase(p);
}

// Frees the object and nulls the caller's variable, so a second call finds null and does nothing.
void objeto_libera_ptr(void **var) {
    ZliberaObjeto(*var);
    *var = nullptr;
}

}  // namespace pvobj

const ZDefinicaoRtti *ZOb_rtti(void) { return &kZOb; }

void ZalocaObjeto(void *var, ZRtti rtti) { ZalocaObjeto_debug(var, rtti, nullptr, 0); }

// var is the address of a pointer variable and is read and written with memcpy, so any pointer
// type fits. Nothing happens when var is null or the variable already holds an object. calloc
// starts every field at zero or null. The variable is set before the constructors run, so it holds
// the object even if one of them throws.
void ZalocaObjeto_debug(void *var, ZRtti rtti, const char *arquivo, int linha) {
    if (var == nullptr) return;
    void *atual;
    std::memcpy(&atual, var, sizeof atual);
    if (atual != nullptr) return;
    if (arquivo == nullptr) {
        arquivo = ZOB_FONTE;
        linha = __LINE__;
    }
    const ZDefinicaoRtti *d = rtti();
    // Never smaller than ZOb, so the rtti field always fits.
    const size_t tamanho = d->tamanho < sizeof(ZOb) ? sizeof(ZOb) : d->tamanho;
    void *obj = std::calloc(1, tamanho);
    if (obj == nullptr) {
        ZObLOG_masc_print(ZOBLOG_ALOCACAO, "Falha ALOC-Obj rtti=%p %ldb %s(%d)", reinterpret_cast<void *>(rtti),
                          static_cast<long>(d->tamanho), arquivo, linha);
        ZContextoTry_throw(ZExc_rtti, "Falha alocando objeto.", arquivo, linha);
    }
    linha_bloco(reinterpret_cast<uintptr_t>(obj), static_cast<unsigned int>(tamanho), "ALOC-Obj", arquivo, linha);
    static_cast<ZOb *>(obj)->rtti = d;
    std::memcpy(var, &obj, sizeof obj);
    constroi(obj, d);
}

void ZliberaObjeto(void *obj) { ZliberaObjeto_debug(obj, nullptr, 0); }

void ZliberaObjeto_debug(void *obj, const char *arquivo, int linha) {
    // A null object is ignored. rtti is cleared after the destructors so the freed block no longer
    // names a class.
    if (obj == nullptr) return;
    if (arquivo == nullptr) {
        arquivo = ZOB_FONTE;
        linha = __LINE__;
    }
    ZOb *o = static_cast<ZOb *>(obj);
    for (const ZDefinicaoRtti *d = o->rtti; d != nullptr; d = d->base != nullptr ? d->base() : nullptr) {
        if (d->destrutor != nullptr) d->destrutor(obj);
    }
    o->rtti = nullptr;
    libera_bloco(obj, arquivo, linha);
}

void *ZalocaMemoria(size_t n) { return ZalocaMemoria_debug(n, nullptr, 0); }

void *ZalocaMemoria_debug(size_t n, const char *arquivo, int linha) {
    if (arquivo == nullptr) {
        arquivo = ZOB_FONTE;
        linha = __LINE__;
    }
    // A request for 0 bytes asks for 1, so a null result means failure, and failure always throws.
    void *p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr) {
        ZObLOG_masc_print(ZOBLOG_ALOCACAO, "Falha ALOC %ldb %s(%d)", static_cast<long>(n), arquivo, linha);
        ZContextoTry_throw(ZExc_rtti, "Falha alocando mem\xF3ria.", arquivo, linha);
    }
    linha_bloco(reinterpret_cast<uintptr_t>(p), static_cast<unsigned int>(n), "ALOC", arquivo, linha);
    return p;
}

void *ZrealocaMemoria(void *p, size_t n) { return ZrealocaMemoria_debug(p, n, nullptr, 0); }

void *ZrealocaMemoria_debug(void *p, size_t n, const char *arquivo, int linha) {
    if (arquivo == nullptr) {
        arquivo = ZOB_FONTE;
        linha = __LINE__;
    }
    // Whether to log is decided once, and the first word is read before realloc, which may free
    // the old block.
    const bool log = pvobj::log_ativo(ZOBLOG_ALOCACAO);
    const unsigned int palavra = (log && p != nullptr) ? primeira_palavra(p) : 0;
    // The old address as a number for the lines below (read through volatile: the block may be gone by then).
    volatile uintptr_t endereco_antigo = reinterpret_cast<uintptr_t>(p);
    const uintptr_t antigo = endereco_antigo;
    void *novo = std::realloc(p, n != 0 ? n : 1);
    if (novo == nullptr) {
        ZObLOG_masc_print(ZOBLOG_ALOCACAO, "Falha REALOC prev=%p %ldb %s(%d)", reinterpret_cast<void *>(antigo),
                          static_cast<long>(n), arquivo, linha);
        ZContextoTry_throw(ZExc_rtti, "Falha realocando mem\xF3ria.", arquivo, linha);
    }
    if (antigo != 0) {
        if (log) linha_bloco(antigo, palavra, "FREE-realloc", arquivo, linha);
        // The old address is dropped as a handle even when realloc keeps the block in place.
        pvobj::esquece_handle(antigo);
    }
    linha_bloco(reinterpret_cast<uintptr_t>(novo), static_cast<unsigned int>(n), "REALOC", arquivo, linha);
    return novo;
}

void ZliberaMemoria(void *p) { ZliberaMemoria_debug(p, nullptr, 0); }

void ZliberaMemoria_debug(void *p, const char *arquivo, int linha) {
    if (p == nullptr) return;
    if (arquivo == nullptr) {
        arquivo = ZOB_FONTE;
        linha = __LINE__;
    }
    libera_bloco(p, arquivo, linha);
}

char *ZduplicaString(const char *texto) {
    if (texto == nullptr) return nullptr;
    return ZduplicaStringTam(texto, std::strlen(texto));
}

// Copies exactly n bytes, including any zero bytes among them, and adds a terminator; a null text
// gives null.
char *ZduplicaStringTam(const char *texto, size_t n) {
    if (texto == nullptr) return nullptr;
    char *p = static_cast<char *>(ZalocaMemoria(n + 1));
    std::memcpy(p, texto, n);
    p[n] = '\0';
    return p;
}

void ZchamouFuncaoVirtualPura(void) {
    ZOB_THROW(ZExcChamouVirtualPura_rtti, "tentou executar fun\xE7\xE3o virtual pura em classe abstrata.");
}

char *ZObPtrToStr(char *buf, size_t tamanho, const void *p) {
    char host[32];
    nome_do_host(host, sizeof host);
    char texto[128];
    // The handle reads "host pid pointer checksum". The checksum covers the text up to the space
    // after the pointer.
    int n = std::snprintf(texto, sizeof texto, "%s %u %p ", host, static_cast<unsigned int>(getpid()), p);
    n += std::snprintf(texto + n, sizeof texto - static_cast<size_t>(n), "%u", valor_de_checagem(texto));
    // A null or too small buffer throws; it needs n + 1 bytes. The pointer is registered only
    // after the copy succeeds.
    if (buf == nullptr || static_cast<size_t>(n) + 1 > tamanho)
        ZOB_THROW(ZExc_rtti, "Estouro de buffer tentando converter ponteiro em string.");
    std::memcpy(buf, texto, static_cast<size_t>(n) + 1);
    pvobj::registra_handle(p);
    return buf;
}

void *ZObStrToPtr(const char *texto) {
    if (texto == nullptr || texto[0] == '\0') return nullptr;
    char host[32];
    unsigned int pid = 0;
    void *p = nullptr;
    unsigned int checagem = 0;
    // %31s fits the 32-byte host buffer. Fewer than four conversions throws, and text after the
    // checksum number is not examined.
    if (std::sscanf(texto, "%31s %u %p %u", host, &pid, &p, &checagem) < 4)
        ZOB_THROW(ZExc_rtti, "Faltam componentes no handle string.");
    // Checked in order: checksum, host, process, and whether the pointer was issued here and its
    // block not freed or reallocated since.
    if (valor_de_checagem(texto) != checagem) ZOB_THROW(ZExc_rtti, "Handle string corrompido.");
    char meu_host[32];
    nome_do_host(meu_host, sizeof meu_host);
    if (std::strcmp(host, meu_host) != 0) ZOB_THROW(ZExc_rtti, "Handle string de outro host.");
    if (pid != static_cast<unsigned int>(getpid())) ZOB_THROW(ZExc_rtti, "Handle de outro processo.");
    if (!pvobj::handle_valido(p)) ZOB_THROW(ZExc_rtti, "Handle string corrompido.");
    return p;
}
