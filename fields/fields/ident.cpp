// Identifiers in UUID text form (sequential contexts, the system's random UUID, parsing and text) and URL encoding.
#include "pvfields.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "fields_internal.h"

namespace {

// Number of node bytes kept in a context; a longer node passed to ZGUID_prepara is cut to this
// many bytes and a shorter one is padded with zeros.
constexpr int kBytesNo = 6;
constexpr int kBytesGuid = 16;

// Gives 0..15 for a hexadecimal digit of either case and -1 for anything else, including the
// terminating zero. Callers use -1 to skip a character or to stop at the end of the text.
int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes 36 characters: the counter as 8 hex digits, time bytes 1 and 0, then the fixed "4" and
// "8" nibbles before time bytes 2 and 3, and finally the node bytes from 5 down to 0. The counter
// is read as 4 little-endian bytes, so a counter of 1 starts the text with "00000001-".
const char *escreve_texto(ZGUID_CONTEXTO *c) {
    const uint8_t *t = c->tempo;
    const uint8_t *no = c->no;
    std::snprintf(c->texto, sizeof c->texto, "%08lx-%02x%02x-40%02x-80%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(pvfields::le_bytes(c->contador, 4)), t[1], t[0], t[2], t[3], no[5],
                  no[4], no[3], no[2], no[1], no[0]);
    return c->texto;
}

}  // namespace

const char *ZGUID_prepara(ZGUID_CONTEXTO *context, const void *node, int length) {
    // The node is copied to a local buffer before the memset because it may point into the context
    // itself, which the memset clears.
    uint8_t no[kBytesNo] = {};
    if (node != nullptr && length > 0) std::memcpy(no, node, static_cast<size_t>(pvfields::menor(length, kBytesNo)));
    // Clearing the context restarts the counter at 0. A null node or a length of 0 or less leaves
    // an all-zero node.
    std::memset(context, 0, sizeof *context);
    std::memcpy(context->no, no, sizeof no);
    pvfields::grava_bytes(context->tempo, static_cast<uint64_t>(std::time(nullptr)), 4);
    return escreve_texto(context);
}

const char *ZGUID_proximo(ZGUID_CONTEXTO *context) {
    // The counter is kept in 32 bits, so adding 1 to 0xFFFFFFFF gives 0.
    const uint32_t contador = static_cast<uint32_t>(pvfields::le_bytes(context->contador, 4)) + 1;
    // On wrap-around, the context is prepared again with the same node. This takes a fresh clock
    // reading and puts the counter back at 0.
    if (contador == 0) {
        uint8_t no[kBytesNo];
        std::memcpy(no, context->no, sizeof no);
        return ZGUID_prepara(context, no, kBytesNo);
    }
    pvfields::grava_bytes(context->contador, contador, 4);
    return escreve_texto(context);
}

const char *ZGUID_atual(const ZGUID_CONTEXTO *context) { return context->texto; }

// One line of at most 63 characters is read. If the file cannot be opened or read, the line stays
// empty and ZGUID_parse writes 16 zero bytes.
void ZGUID_gera(unsigned char *guid) {
    char linha[64] = "";
    if (std::FILE *f = std::fopen("/proc/sys/kernel/random/uuid", "r")) {
        if (std::fgets(linha, sizeof linha, f) == nullptr) linha[0] = '\0';
        std::fclose(f);
    }
    ZGUID_parse(guid, linha);
}

// Characters that are not hex digits, such as dashes, braces and the newline, are skipped. The
// first 32 hex digits fill the bytes high nibble first; with fewer digits the remaining bytes stay
// zero. For example, "{0A-1" gives byte 0 = 0x0A and byte 1 = 0x10.
void ZGUID_parse(unsigned char *guid, const char *text) {
    std::memset(guid, 0, kBytesGuid);
    int digito = 0;
    for (const char *p = text != nullptr ? text : ""; *p != '\0' && digito < 2 * kBytesGuid; ++p) {
        const int v = valor_hex(*p);
        if (v < 0) continue;
        // OR works here because the memset zeroed every byte, and each byte receives its high
        // nibble before its low one.
        guid[digito / 2] = static_cast<unsigned char>(guid[digito / 2] | (digito % 2 == 0 ? v << 4 : v));
        ++digito;
    }
}

char *ZGUID_string(char *out, const unsigned char *guid, int flags) {
    const char *hex = (flags & ZGUID_MAIUSCULAS) ? "0123456789ABCDEF" : "0123456789abcdef";
    char *w = out;
    if (flags & ZGUID_CHAVES) *w++ = '{';
    for (int i = 0; i < kBytesGuid; ++i) {
        // With ZGUID_CHAVES and ZGUID_TRACOS both set, the text is "{" plus 8-4-4-4-12 digits plus
        // "}", which is 38 characters and the zero.
        if ((flags & ZGUID_TRACOS) && (i == 4 || i == 6 || i == 8 || i == 10)) *w++ = '-';
        *w++ = hex[guid[i] >> 4];
        *w++ = hex[guid[i] & 15];
    }
    if (flags & ZGUID_CHAVES) *w++ = '}';
    *w = '\0';
    return w;
}

char *URLENCOD_codifica(char *out, const char *text) {
    static const char kHex[] = "0123456789ABCDEF";
    char *w = out;
    for (const char *p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        // The unsigned cast keeps bytes above 127 from producing a negative index into kHex. Every
        // byte outside the unreserved set, including the space, becomes three characters.
        const auto c = static_cast<unsigned char>(*p);
        const bool livre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (livre) {
            *w++ = static_cast<char>(c);
        } else {
            *w++ = '%';
            *w++ = kHex[c >> 4];
            *w++ = kHex[c & 15];
        }
    }
    *w = '\0';
    return out;
}

// Only "%XX" is decoded; "+" is copied as it is. The write position never passes the read
// position, so the output is never longer than the input.
char *URLENCOD_decodifica(char *out, const char *text) {
    char *w = out;
    const char *p = text != nullptr ? text : "";
    while (*p != '\0') {
        if (*p != '%') {
            *w++ = *p++;
            continue;
        }
        ++p;
        const int alto = valor_hex(*p);
        // When a digit after "%" is not hex, the "%" and any digit already read are dropped, and
        // that character is then copied as ordinary text. For example, "%4z" gives "z". A "%" at
        // the end meets the zero, which ends the loop.
        if (alto < 0) continue;
        ++p;
        const int baixo = valor_hex(*p);
        if (baixo < 0) continue;
        ++p;
        *w++ = static_cast<char>(alto << 4 | baixo);
    }
    *w = '\0';
    return out;
}
