// Stream text conversions: HTML character references both ways and accent stripping.
#include "obj_internal.h"

#include <array>
#include <cstring>

#define ZOB_FONTE "ZStream"

namespace {

// Names by byte value; empty where a byte has none.
constexpr std::array<const char *, 64> kLatin1 = {
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",
    "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   nullptr,  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave",
    "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",
    "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",
    nullptr,  "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// Gives the entity name for byte c, or null when c has none. Example: 192 maps to kLatin1[0],
// "Agrave". 215 and 247 land on the null entries, so they are written as numeric references.
const char *nome_entidade(unsigned int c) {
    switch (c) {
    case 34: return "quot";
    case 38: return "amp";
    case 60: return "lt";
    case 62: return "gt";
    case 165: return "yen";
    case 169: return "copy";
    case 174: return "reg";
    case 178: return "sup2";
    case 179: return "sup3";
    case 185: return "sup1";
    case 191: return "iquest";
    default: return c >= 192 && c <= 255 ? kLatin1[c - 192] : nullptr;
    }
}

// Starts from the identity map, then overwrites each range with one plain letter. Example: 233
// falls in {232, 235, 'e'} and becomes 'e'. 197 and 198 are in no range and map to themselves.
constexpr std::array<unsigned char, 256> monta_sem_acentos() {
    std::array<unsigned char, 256> t{};
    for (unsigned int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
    struct Faixa {
        unsigned int de, ate;
        char vira;
    };
    constexpr Faixa faixas[] = {{192, 196, 'A'}, {199, 199, 'C'}, {200, 203, 'E'}, {204, 207, 'I'}, {209, 209, 'N'},
                                {210, 214, 'O'}, {217, 220, 'U'}, {221, 221, 'Y'}, {165, 165, 'Y'}, {224, 228, 'a'},
                                {231, 231, 'c'}, {232, 235, 'e'}, {236, 239, 'i'}, {241, 241, 'n'}, {242, 246, 'o'},
                                {249, 252, 'u'}, {255, 255, 'y'}, {169, 169, 'C'}, {174, 174, 'R'}, {178, 178, '2'},
                                {179, 179, '3'}, {185, 185, '1'}, {191, 191, '?'}};
    for (const Faixa &f : faixas)
        for (unsigned int i = f.de; i <= f.ate; ++i) t[i] = static_cast<unsigned char>(f.vira);
    return t;
}

// Built at compile time, so tabSemAcentos below is a plain constant copy of it.
constexpr std::array<unsigned char, 256> kSemAcentos = monta_sem_acentos();

int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value's low byte: arithmetic that wraps keeps it right for any length of digits.
unsigned int numero(const char *p, const char *fim, unsigned int base) {
    uint32_t v = 0;
    for (; p < fim; ++p) {
        // Base 16 accepts both letter cases; any other base accepts only the digits 0 to 9.
        const int d = base == 16 ? valor_hex(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
        // Reading stops at the first non-digit. "&#12ab;" gives 12, and "&#;" gives 0.
        if (d < 0) break;
        v = v * base + static_cast<uint32_t>(d);
    }
    return v & 0xFFu;
}

}  // namespace

// The macros expand to the 256 entries of kSemAcentos in order: four L64 groups starting at 0, 64,
// 128 and 192.
extern "C" const unsigned char tabSemAcentos[256] = {
#define L(i) kSemAcentos[i]
#define L8(i) L(i), L(i + 1), L(i + 2), L(i + 3), L(i + 4), L(i + 5), L(i + 6), L(i + 7)
#define L64(i) L8(i), L8(i + 8), L8(i + 16), L8(i + 24), L8(i + 32), L8(i + 40), L8(i + 48), L8(i + 56)
    L64(0), L64(64), L64(128), L64(192)
#undef L64
#undef L8
#undef L
};

// The char is taken as unsigned, so negative chars count as 128..255. A named entity wins;
// otherwise bytes from 128 up become hex references, e.g. 215 becomes "&#xD7;". Lower bytes are
// written as they are.
void ZStream_putHtmlChar(ZStream *s, int c) {
    const unsigned int b = static_cast<unsigned char>(c);
    const char *nome = nome_entidade(b);
    if (nome != nullptr) ZStream_printf(s, "&%s;", nome);
    else if (b >= 128) ZStream_printf(s, "&#x%02X;", b);
    else ZStream_put(s, static_cast<int>(b));
}

void ZStream_putHtmlString(ZStream *s, const char *texto) {
    if (texto == nullptr) return;
    for (const char *p = texto; *p != '\0'; ++p) ZStream_putHtmlChar(s, *p);
}

// Any byte other than '&' is returned as read. After '&' the reference runs to the next ';' among
// the unread bytes. "#x41" and "#65" both give 65.
char ZStream_getHtmlChar(ZStream *s) {
    const char c = ZStream_get(s);
    if (c != '&') return c;
    const char *inicio = s->dados + s->posLeitura;
    const char *fim = static_cast<const char *>(std::memchr(inicio, ';', ZStream_disponiveis(s)));
    if (fim == nullptr) ZOB_THROW(ZExc_rtti, "Faltou finalizador na seq\xFC\xEAncia de escape.");
    // The reference is consumed, ';' included, before it is parsed, so it stays consumed even when
    // the name below is rejected.
    s->posLeitura += static_cast<uint32_t>(fim - inicio) + 1;
    const size_t n = static_cast<size_t>(fim - inicio);
    if (n >= 1 && inicio[0] == '#') {
        if (n >= 2 && (inicio[1] == 'x' || inicio[1] == 'X')) return static_cast<char>(numero(inicio + 2, fim, 16));
        return static_cast<char>(numero(inicio + 1, fim, 10));
    }
    for (unsigned int i = 0; i < 256; ++i) {
        const char *nome = nome_entidade(i);
        // The text only has to be a prefix of a name, and the lowest byte wins. "&Ag;" gives 192
        // ("Agrave"). "&;" has length 0 and matches the first named byte, 34 ('"').
        if (nome != nullptr && std::strncmp(nome, inicio, n) == 0 && std::strlen(nome) >= n)
            return static_cast<char>(i);
    }
    ZOB_THROW(ZExc_rtti, "Seq\xFC\xEAncia de escape inv\xE1lida.");
}

// Every byte goes through tabSemAcentos; a null text writes nothing.
void ZStream_putTirandoAcentos(ZStream *s, const char *texto) {
    if (texto == nullptr) return;
    for (const char *p = texto; *p != '\0'; ++p) ZStream_put(s, tabSemAcentos[static_cast<unsigned char>(*p)]);
}
