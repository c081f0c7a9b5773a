// The digests and encodings of the handshakes (SHA-1, MD5, Base64) and the engine's random bytes.
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "wsock_internal.h"

namespace pvwsock {

const char kSufixoAccept[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
const char kSufixoMascara04[] = "61AC5F19-FBBA-4540-B96F-6561F1AB40A8";

namespace {

// n must stay within 1..31, because a shift by 32 is undefined for a 32-bit value; the callers
// here pass 1, 5 and 30, and MD5 passes shifts from 4 to 23.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Both digests run over 64-byte blocks with a bit count at the end: one feeder serves them.
template <typename Bloco>
struct Digestor {
    // Holds the bytes of the block being filled; usados counts them and is 0..63 between calls,
    // and total counts every byte ever fed, including the padding that fecha feeds.
    uint8_t bloco[64];
    size_t usados = 0;
    uint64_t total = 0;
    // The per-block compressor; its h array is the running digest state, read by the callers once
    // fecha has run.
    Bloco processa;

    // Copies up to the next block boundary each time round. With usados=60 and tam=10 it copies 4
    // bytes, compresses the full block, then copies 6 and leaves usados=6.
    void poe(const void *dados, size_t tam) {
        const uint8_t *p = static_cast<const uint8_t *>(dados);
        total += tam;
        while (tam > 0) {
            const size_t n = tam < 64 - usados ? tam : 64 - usados;
            std::memcpy(bloco + usados, p, n);
            usados += n;
            p += n;
            tam -= n;
            if (usados == 64) {
                processa(bloco);
                usados = 0;
            }
        }
    }
    // Pads and appends the bit count (big-endian for SHA-1, little-endian for MD5).
    void fecha(bool big_endian) {
        // The bit count is taken before padding, because poe also adds the padding bytes to total.
        const uint64_t bits = total * 8;
        const uint8_t um = 0x80;
        poe(&um, 1);
        const uint8_t zero = 0;
        while (usados != 56) poe(&zero, 1);
        uint8_t n[8];
        // Big-endian puts the high byte first (shifts 56, 48, ... 0); little-endian puts the low
        // byte first (shifts 0, 8, ... 56).
        for (int i = 0; i < 8; ++i) n[i] = static_cast<uint8_t>(bits >> (big_endian ? 56 - 8 * i : 8 * i));
        poe(n, 8);
    }
};

struct BlocoSha1 {
    uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    void operator()(const uint8_t *b) {
        uint32_t w[80];
        // SHA-1 reads the block as sixteen big-endian words.
        for (int i = 0; i < 16; ++i) {
            w[i] = (uint32_t{b[4 * i]} << 24) | (uint32_t{b[4 * i + 1]} << 16) | (uint32_t{b[4 * i + 2]} << 8) |
                   b[4 * i + 3];
        }
        // Expands the 16 words into the 80-word schedule, one word for each round.
        for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], bb = h[1], c = h[2], d = h[3], e = h[4];
        // The 80 rounds come in four groups of 20, and each group has its own mixing function and
        // constant.
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) {
                f = (bb & c) | (~bb & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = bb ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (bb & c) | (bb & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = bb ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(bb, 30);
            bb = a;
            a = t;
        }
        // The block's result is added to the previous state rather than replacing it, so each
        // block builds on the ones before.
        h[0] += a;
        h[1] += bb;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
};

struct BlocoMd5 {
    uint32_t h[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    void operator()(const uint8_t *b) {
        static constexpr uint32_t k[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        static constexpr int s[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        uint32_t m[16];
        for (int i = 0; i < 16; ++i) {
            // MD5 reads the block as sixteen little-endian words, the opposite byte order from
            // SHA-1.
            m[i] = b[4 * i] | (uint32_t{b[4 * i + 1]} << 8) | (uint32_t{b[4 * i + 2]} << 16) |
                   (uint32_t{b[4 * i + 3]} << 24);
        }
        uint32_t a = h[0], bb = h[1], c = h[2], d = h[3];
        // There are 64 rounds in four groups of 16, and g picks the message word for each round.
        // For example i=17 gives (85+1)%16=6, i=33 gives 104%16=8 and i=49 gives 343%16=7.
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (bb & c) | (~bb & d);
                g = i;
            } else if (i < 32) {
                f = (d & bb) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = bb ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (bb | ~d);
                g = (7 * i) % 16;
            }
            const uint32_t t = d;
            d = c;
            c = bb;
            bb = bb + rotl(a + f + k[i] + m[g], s[i]);
            a = t;
        }
        h[0] += a;
        h[1] += bb;
        h[2] += c;
        h[3] += d;
    }
};

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for '=' and for any other character outside the alphabet; the decoder skips those
// characters.
int valor_base64(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Hashes the three pieces as if joined end to end, without copying them into one buffer. Empty
// second and third pieces are skipped, so null pointers are accepted there.
void sha1_3(const void *a, size_t na, const void *b, size_t nb, const void *c, size_t nc, uint8_t saida[20]) {
    Digestor<BlocoSha1> d;
    d.poe(a, na);
    if (nb > 0) d.poe(b, nb);
    if (nc > 0) d.poe(c, nc);
    d.fecha(true);
    for (int i = 0; i < 5; ++i) {
        // Each state word is written big-endian, giving 5 words × 4 bytes = 20 bytes.
        for (int j = 0; j < 4; ++j) saida[4 * i + j] = static_cast<uint8_t>(d.processa.h[i] >> (24 - 8 * j));
    }
}

void sha1(const void *dados, size_t tam, uint8_t saida[20]) { sha1_3(dados, tam, nullptr, 0, nullptr, 0, saida); }

void md5(const void *dados, size_t tam, uint8_t saida[16]) {
    Digestor<BlocoMd5> d;
    d.poe(dados, tam);
    d.fecha(false);
    for (int i = 0; i < 4; ++i) {
        // MD5 writes each state word little-endian, giving 4 × 4 = 16 bytes.
        for (int j = 0; j < 4; ++j) saida[4 * i + j] = static_cast<uint8_t>(d.processa.h[i] >> (8 * j));
    }
}

int base64_codifica(const void *dados, int tam, char *saida, int tam_saida) {
    const uint8_t *p = static_cast<const uint8_t *>(dados);
    // Four characters for each started group of 3 bytes. For tam=20 this is 22/3*4 = 28, and the
    // buffer must hold 29 for the terminator.
    const int precisa = (tam + 2) / 3 * 4;
    if (tam < 0 || precisa + 1 > tam_saida) return -1;
    int o = 0;
    for (int i = 0; i < tam; i += 3) {
        // Bytes past the end count as zero. A last group with 1 real byte gets two '=' and one
        // with 2 real bytes gets one '='.
        const uint32_t v = (uint32_t{p[i]} << 16) | (i + 1 < tam ? uint32_t{p[i + 1]} << 8 : 0) |
                           (i + 2 < tam ? p[i + 2] : 0);
        saida[o++] = kAlfabeto[(v >> 18) & 63];
        saida[o++] = kAlfabeto[(v >> 12) & 63];
        saida[o++] = i + 1 < tam ? kAlfabeto[(v >> 6) & 63] : '=';
        saida[o++] = i + 2 < tam ? kAlfabeto[v & 63] : '=';
    }
    saida[o] = '\0';
    // The count excludes the terminating '\0'.
    return o;
}

// Gathers 6 bits per valid character and emits a byte each time 8 are available. Bits left over at
// the end are dropped, so four characters with two '=' give 12 bits and one byte. Returns the
// number of bytes, or -1 once the output would overflow tam_saida.
int base64_decodifica(const char *texto, void *saida, int tam_saida) {
    uint8_t *o = static_cast<uint8_t *>(saida);
    int n = 0, bits = 0;
    uint32_t acumulado = 0;
    for (const char *p = texto; *p != '\0'; ++p) {
        const int v = valor_base64(*p);
        if (v < 0) continue;
        // Only the low bits of acumulado are ever read, so high bits that shift out of the 32-bit
        // value do no harm.
        acumulado = (acumulado << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            if (n >= tam_saida) return -1;
            o[n++] = static_cast<uint8_t>(acumulado >> bits);
        }
    }
    return n;
}

bool autoteste_base64() {
    static const char entrada[] = "autoteste de base 64";
    static const char esperado[] = "YXV0b3Rlc3RlIGRlIGJhc2UgNjQ=";
    char texto[64];
    uint8_t volta[64];
    // 20 bytes are 6 full groups plus 2 bytes, so the result must be 28 characters ending in one
    // '='.
    const int n = base64_codifica(entrada, 20, texto, sizeof texto);
    // sizeof esperado counts the '\0', so the memcmp also checks that the encoder terminated the
    // text.
    if (n != static_cast<int>(sizeof esperado - 1) || std::memcmp(texto, esperado, sizeof esperado) != 0) {
        return false;
    }
    return base64_decodifica(esperado, volta, sizeof volta) == 20 && std::memcmp(volta, entrada, 20) == 0;
}

// Seeds with the current second, so two calls in the same second give the same sequence.
void semeia_aleatorio() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

// Drops the 3 lowest bits of rand() and keeps the next 8.
uint8_t byte_aleatorio() { return static_cast<uint8_t>(std::rand() >> 3); }

uint32_t aleatorio32() {
    uint32_t v = 0;
    // The first byte drawn ends up as the most significant one.
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte_aleatorio();
    return v;
}

}  // namespace pvwsock
