// The compressed block format of stored texts: literals, "~" escaped as 0x7E 0x00, and back-references
// 0x7E, length, 2-byte offset into the data produced so far.
#include "obj_internal.h"

#include <cstring>

#define ZOB_FONTE "ZStream"

namespace {

constexpr unsigned int kMaxEntrada = 65535;
constexpr unsigned int kMinimoRef = 5;
constexpr unsigned int kMaxRef = 255;
constexpr unsigned char kTil = 0x7E;
constexpr unsigned int kBaldes = 1u << 16;
constexpr uint32_t kNenhum = 0xFFFFFFFFu;

uint32_t hash5(const unsigned char *p) {
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
    v ^= static_cast<uint32_t>(p[4]) * 0x9E3779B1u;
    return (v * 2654435761u) >> 16;
}

// The work areas of one compression: for each 5-byte prefix, its earlier positions in ascending order; and
// for each position, how many equal bytes run from it (so that a long run is compared in one step).
struct Cadeias {
    uint32_t primeiro[kBaldes];
    uint32_t ultimo[kBaldes];
    uint32_t proximo[kMaxEntrada];
    uint32_t corrida[kMaxEntrada];
};

// Equal bytes from q and from p, at most limite. Where both stand in runs of one byte, runs of different
// lengths end the match at the shorter one, and runs of equal length are passed whole.
uint32_t casamento(const unsigned char *d, uint32_t q, uint32_t p, uint32_t limite, const Cadeias &c) {
    uint32_t k = 0;
    while (k < limite && d[q + k] == d[p + k]) {
        const uint32_t b = c.corrida[p + k];
        if (b == 1) {
            ++k;
            continue;
        }
        const uint32_t a = c.corrida[q + k];
        if (a != b) {
            k += a < b ? a : b;
            break;
        }
        k += a;
    }
    return k < limite ? k : limite;
}

// The longest earlier match for position p: every q < p whose bytes from q equal those from p, counted while
// q + length <= p and p + length <= n; a longer one wins only when strictly longer, so ties keep the earliest
// q. Only matches of kMinimoRef bytes or more matter, and those share the first five bytes.
uint32_t melhor_casamento(const unsigned char *d, uint32_t n, uint32_t p, const Cadeias &c, uint32_t *origem) {
    uint32_t melhor = 0;
    if (p + kMinimoRef > n) return 0;
    const uint32_t resto = n - p;
    for (uint32_t q = c.primeiro[hash5(d + p)]; q != kNenhum; q = c.proximo[q]) {
        const uint32_t limite = (p - q) < resto ? (p - q) : resto;
        if (limite <= melhor) break;  // later positions allow even less
        if (d[q + melhor] != d[p + melhor]) continue;  // cannot be longer than the best so far
        const uint32_t k = casamento(d, q, p, limite, c);
        if (k > melhor) {
            melhor = k;
            *origem = q;
            if (melhor == resto) break;
        }
    }
    return melhor >= kMinimoRef ? melhor : 0;
}

void insere(const unsigned char *d, uint32_t q, Cadeias &c) {
    const uint32_t h = hash5(d + q);
    c.proximo[q] = kNenhum;
    if (c.primeiro[h] == kNenhum) c.primeiro[h] = q;
    else c.proximo[c.ultimo[h]] = q;
    c.ultimo[h] = q;
}

// Fills corpo (room for 2n bytes) and returns its length.
uint32_t comprime(const unsigned char *d, uint32_t n, unsigned char *corpo, Cadeias &c) {
    std::memset(c.primeiro, 0xFF, sizeof c.primeiro);
    c.corrida[n - 1] = 1;
    for (uint32_t i = n - 1; i > 0; --i) c.corrida[i - 1] = d[i - 1] == d[i] ? c.corrida[i] + 1 : 1;
    uint32_t saida = 0;
    uint32_t inseridos = 0;  // positions 0 .. inseridos-1 are in the chains
    uint32_t p = 0;
    while (p < n) {
        // Candidates end before p, so only positions q with q + 5 <= p can give a usable match.
        while (inseridos + kMinimoRef <= p) insere(d, inseridos++, c);
        uint32_t origem = 0;
        const uint32_t tam = melhor_casamento(d, n, p, c, &origem);
        if (tam == 0) {
            corpo[saida++] = d[p];
            if (d[p] == kTil) corpo[saida++] = 0;
            ++p;
        } else {
            const uint32_t l = tam < kMaxRef ? tam : kMaxRef;
            corpo[saida++] = kTil;
            corpo[saida++] = static_cast<unsigned char>(l);
            corpo[saida++] = static_cast<unsigned char>(origem & 0xFF);
            corpo[saida++] = static_cast<unsigned char>(origem >> 8);
            p += l;
        }
    }
    return saida;
}

// Decodes a body into out (n bytes); false for a reference to bytes not produced yet or past n.
bool expande(const unsigned char *corpo, unsigned char *out, uint32_t n) {
    uint32_t feito = 0;
    const unsigned char *p = corpo;
    while (feito < n) {
        const unsigned char b = *p++;
        if (b != kTil) {
            out[feito++] = b;
            continue;
        }
        const unsigned char l = *p++;
        if (l == 0) {
            out[feito++] = kTil;
            continue;
        }
        const uint32_t origem = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
        p += 2;
        if (origem + l > feito || feito + l > n) return false;
        for (uint32_t i = 0; i < l; ++i) out[feito + i] = out[origem + i];
        feito += l;
    }
    return true;
}

}  // namespace

void ZStream_putComprimindo(ZStream *s, const void *dados, unsigned int n) {
    if (n > kMaxEntrada) ZOB_THROW(ZExc_rtti, "Buffer grande demais.");
    if (n == 0) return;
    unsigned char *volatile corpo = nullptr;
    Cadeias *volatile cadeias = nullptr;
    volatile uint32_t tam = 0;
    ZContextoTry t;
    ZTRY(t) {
        corpo = static_cast<unsigned char *>(ZalocaMemoria(2 * static_cast<size_t>(n)));
        cadeias = static_cast<Cadeias *>(ZalocaMemoria(sizeof(Cadeias)));
        tam = comprime(static_cast<const unsigned char *>(dados), n, corpo, *cadeias);
        ZStream_putBloco(s, corpo, tam);
    }
    ZContextoTry_voltaContexto(&t);
    if (corpo != nullptr && s->modoSeguro != 0) pvobj::zera(corpo, 2 * static_cast<size_t>(n));
    ZliberaMemoria(corpo);
    ZliberaMemoria(cadeias);
    ZContextoTry_finaliza(&t);
}

void ZStream_putExpandindo(ZStream *s, const void *bloco) {
    const unsigned char *b = static_cast<const unsigned char *>(bloco);
    const uint32_t n = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8;
    if (n == 0) return;
    unsigned char *volatile out = static_cast<unsigned char *>(ZalocaMemoria(n));
    volatile int valido = 0;
    ZContextoTry t;
    ZTRY(t) {
        valido = expande(b + 2, out, n) ? 1 : 0;
        if (valido != 0) ZStream_putBloco(s, out, n);
    }
    ZContextoTry_voltaContexto(&t);
    if (s->modoSeguro != 0) pvobj::zera(out, n);
    ZliberaMemoria(out);
    ZContextoTry_finaliza(&t);
    if (valido == 0) ZOB_THROW(ZExc_rtti, "Bloco comprimido corrompido.");
}
