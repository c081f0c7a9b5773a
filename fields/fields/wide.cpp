// Wide decimal quantities BINQ9..BINQ21 (groups of 10^19) and the generic access to binary fields by size.
#include "pvfields.h"

#include <cstring>

#include "fields_internal.h"
#include "pvvalue.h"

using pvfields::grava_bytes;
using pvfields::le_bytes;

namespace {

// 10^19 is the largest power of ten below 2^64, so each 19-digit group fits in one 64-bit word.
constexpr uint64_t kGrupo = UINT64_C(10000000000000000000);  // 10^19
constexpr size_t kDigitosGrupo = 19;

// Decimal digits that each binary size 0..21 always holds (size 0 stands for any size out of range).
constexpr int kCapacidade[22] = {1, 2, 4, 7, 9, 12, 14, 16, 19, 21, 23, 26, 28, 31, 33, 35, 38, 40, 42, 45, 47, 50};

// Digits the scaled parse copies at most, by width 17..21 (49 below).
int limite_digitos(int n) {
    // Indexed by n - 17, so only widths 17..21 may reach the table; every width up to 16 shares
    // 49.
    constexpr int kLimites[5] = {59, 61, 64, 66, 69};
    return n <= 16 ? 49 : kLimites[n - 17];
}

using Ato = int (*)(void *, const char *);
using AtoFixo = void (*)(void *, const char *, int);
using Toa = char *(*)(char *, const void *);
using ToaFixo = char *(*)(char *, const void *, int);
using Compara = int (*)(const void *, const void *);

// Each table is indexed by byte count 1..8 and index 0 is null, so callers check the range before
// calling through it.
constexpr Ato kAto[9] = {nullptr, _ato1, _ato2, _ato3, _ato4, _ato5, _ato6, _ato7, _ato8};
// Width 8 has no entry here: ZBINARIO_atobfixo calls _ato8fixo directly and returns its result.
constexpr AtoFixo kAtoFixo[8] = {nullptr, _ato1fixo, _ato2fixo, _ato3fixo, _ato4fixo, _ato5fixo, _ato6fixo,
                                 _ato7fixo};
constexpr Toa kToa[9] = {nullptr, _1toa, _2toa, _3toa, _4toa, _5toa, _6toa, _7toa, _8toa};
constexpr ToaFixo kToaFixo[9] = {nullptr, _1toafixo, _2toafixo, _3toafixo, _4toafixo,
                                 _5toafixo, _6toafixo, _7toafixo, _8toafixo};
constexpr Compara kCompara[9] = {nullptr, BIN1_compara, BIN2_compara, BIN3_compara, BIN4_compara,
                                 BIN5_compara, BIN6_compara, BIN7_compara, BIN8_compara};

bool largura_binq(int n) { return n >= 9 && n <= 21; }

// The value's groups: low (10^0), middle (10^19, widths 17..21 only) and the high or top part.
struct Partes {
    uint64_t baixa = 0;
    // Bytes 8..15, only for widths 17..21; it stays 0 below that.
    uint64_t media = 0;
    // The remaining bytes: n - 8 of them up to width 16, n - 16 from width 17.
    uint64_t alta = 0;
};

// Byte count of the top part: 12 gives 4 and 21 gives 5. Both fall in 1..8, the range the
// per-width tables cover.
int bytes_da_alta(int n) { return n <= 16 ? n - 8 : n - 16; }

// Splits a field of n bytes into the layout of Partes; grava_partes writes the same layout back,
// so the two must change together.
Partes le_partes(const void *src, int n) {
    const auto *p = static_cast<const uint8_t *>(src);
    Partes r;
    r.baixa = le_bytes(p, 8);
    if (n <= 16) {
        r.alta = le_bytes(p + 8, n - 8);
    } else {
        r.media = le_bytes(p + 8, 8);
        r.alta = le_bytes(p + 16, n - 16);
    }
    return r;
}

void grava_partes(void *dst, int n, const Partes &r) {
    auto *p = static_cast<uint8_t *>(dst);
    grava_bytes(p, r.baixa, 8);
    if (n <= 16) {
        grava_bytes(p + 8, r.alta, n - 8);
    } else {
        grava_bytes(p + 8, r.media, 8);
        grava_bytes(p + 16, r.alta, n - 16);
    }
}

// A width's own plain parse of len characters at texto (len <= 19).
uint64_t le_trecho(int bytes, const char *texto, size_t len) {
    // Room for 19 digits plus the terminator; a longer len would overrun it.
    char trecho[kDigitosGrupo + 1];
    std::memcpy(trecho, texto, len);
    trecho[len] = '\0';
    uint8_t campo[8];
    // Parses into an 8-byte scratch field and reads back only bytes of it, the part's own width.
    kAto[bytes](campo, trecho);
    return le_bytes(campo, bytes);
}

// Digits of v with no leading zeros, built from the right. 20 places fit the largest 64-bit value,
// and 0 gives "0".
std::string simples(uint64_t v) {
    char buf[20];
    size_t n = sizeof buf;
    do {
        buf[--n] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return std::string(buf + n, sizeof buf - n);
}

// Exactly 19 digits of v mod 10^19, zero-padded on the left: 5 gives eighteen zeros then 5. The
// loop stops once v is 0, leaving the rest '0'.
std::string grupo19(uint64_t v) {
    std::string s(kDigitosGrupo, '0');
    v %= kGrupo;
    for (size_t i = kDigitosGrupo; i-- > 0 && v != 0; v /= 10) s[i] = static_cast<char>('0' + v % 10);
    return s;
}

// v with decimals digits after a point, at least one digit before it (the rule of libpvvalue's _8toafixo).
std::string com_casas(uint64_t v, int decimals) {
    std::string s = simples(v);
    if (decimals <= 0) return s;
    const size_t casas = static_cast<size_t>(decimals);
    if (s.size() <= casas) s.insert(0, casas + 1 - s.size(), '0');
    s.insert(s.size() - casas, 1, '.');
    return s;
}

// Inserts the point decimals places from the end without padding, so s must be longer than
// decimals. texto_fixo passes at least 20 digits with fewer than 19 decimals, or at least 39 with
// fewer than 38.
std::string com_ponto(std::string s, int decimals) {
    if (decimals > 0) s.insert(s.size() - static_cast<size_t>(decimals), 1, '.');
    return s;
}

// Joins the parts as digits and puts the point in whichever part it falls. When d passes a group
// boundary (19, or 38 from width 17), the point goes in the top part; at exactly the boundary it
// goes right after that part; otherwise it goes inside the joined digits. A zero top part is
// dropped, so no leading zeros appear.
std::string texto_fixo(const void *src, int n, int d) {
    if (d < 0) d = 0;
    const Partes p = le_partes(src, n);
    // The stored low word can exceed 10^19 - 1, so only its last 19 digits are shown; the top part
    // is used as stored.
    const uint64_t baixa = p.baixa % kGrupo;
    if (n <= 16) {
        const uint64_t alta = p.alta;
        // With alta = 12, baixa = 5 and d = 20, this gives "1.2" followed by the 19 digits of
        // baixa: "1.20000000000000000005".
        if (d >= 20) return com_casas(alta, d - 19) + grupo19(baixa);
        if (d == 19) return simples(alta) + "." + grupo19(baixa);
        if (alta != 0) return com_ponto(simples(alta) + grupo19(baixa), d);
        return com_casas(baixa, d);
    }
    const uint64_t topo = p.alta;
    const uint64_t media = p.media % kGrupo;
    if (d >= 39) return com_casas(topo, d - 38) + grupo19(media) + grupo19(baixa);
    if (d == 38) return simples(topo) + "." + grupo19(media) + grupo19(baixa);
    if (topo != 0) return com_ponto(simples(topo) + grupo19(media) + grupo19(baixa), d);
    // Here the top part is 0 and the point falls inside the middle group: media = 7, baixa = 0, d
    // = 21 gives "0.07" then nineteen zeros.
    if (d > 19) return com_casas(media, d - 19) + grupo19(baixa);
    if (d == 19) return simples(media) + "." + grupo19(baixa);
    if (media == 0) return com_casas(baixa, d);
    return com_ponto(simples(media) + grupo19(baixa), d);
}

// out must have room for s and its terminator.
char *copia_texto(char *out, const std::string &s) {
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

// Reads decimal text as an integer scaled by 10^decimals. Leading blanks are skipped, digits are
// kept and one point is allowed. Fraction digits beyond decimals are cut without rounding, and
// missing ones are filled with zeros: "12.5" with 3 decimals becomes "12500". A sign or any other
// character ends the text.
int le_fixo(void *dst, int n, const char *texto, int decimals) {
    const int casas = pvfields::maior(decimals, 0);
    const int limite = limite_digitos(n);
    std::string digitos;
    const char *p = texto != nullptr ? texto : "";
    while (pvfields::eh_branco(*p)) ++p;
    bool fracao = false;
    int lidas = 0;
    // Stops once limite digits are kept. The padding added afterwards may pass that count, and
    // le_binq then keeps only the rightmost digits the width holds.
    for (; static_cast<int>(digitos.size()) < limite; ++p) {
        const char c = *p;
        if (pvfields::eh_digito(c)) {
            if (fracao) {
                if (lidas >= casas) break;
                ++lidas;
            }
            digitos.push_back(c);
        } else if (c == '.' && !fracao) {
            fracao = true;
        } else {
            break;
        }
    }
    // lidas never exceeds casas, so this count is never negative.
    digitos.append(static_cast<size_t>(casas - lidas), '0');
    return pvfields::le_binq(dst, n, digitos.c_str());
}

// Compares the parts as unsigned words, top first, so the order follows the stored value; for
// widths up to 16 both middles are 0.
int compara_binq(const void *a, const void *b, int n) {
    const Partes x = le_partes(a, n);
    const Partes y = le_partes(b, n);
    if (x.alta != y.alta) return x.alta < y.alta ? -1 : 1;
    if (x.media != y.media) return x.media < y.media ? -1 : 1;
    if (x.baixa != y.baixa) return x.baixa < y.baixa ? -1 : 1;
    return 0;
}

bool eh_zero(const void *src, int n) {
    const Partes p = le_partes(src, n);
    return p.baixa == 0 && p.media == 0 && p.alta == 0;
}

// Multiplies by 10^k through the text, appending up to ten zeros per step and dropping leading
// digits past the width's capacity, so an overflowing product keeps its low digits. k = 13 runs
// steps of 10 and 3. It works on a copy and writes dst last, so dst may be src; k <= 0 copies the
// value unchanged.
void multiplica(void *dst, const void *src, int n, int k) {
    uint8_t copia[21];
    std::memcpy(copia, src, static_cast<size_t>(n));
    const size_t capacidade = static_cast<size_t>(kCapacidade[n]);
    // Once the copy is zero, further steps leave it zero.
    while (k > 0 && !eh_zero(copia, n)) {
        const int passo = pvfields::menor(k, 10);
        std::string s = pvfields::texto_binq(copia, n);
        s.append(static_cast<size_t>(passo), '0');
        // Width 16 holds 38 digits, so a 41-digit text loses its first 3.
        if (s.size() > capacidade) s.erase(0, s.size() - capacidade);
        pvfields::le_binq(copia, n, s.c_str());
        k -= passo;
    }
    std::memcpy(dst, copia, static_cast<size_t>(n));
}

// Remainders are read as a signed 32-bit decimal, wrapping as the 32-bit reading always did.
int32_t le_resto(const std::string &s) {
    // "12" gives 12, while "4294967295" wraps to -1. Reading stops at the first non-digit, so ""
    // gives 0.
    uint32_t v = 0;
    for (const char c : s) {
        if (!pvfields::eh_digito(c)) break;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(v);
}

// Divides by 10^k by cutting the last k digits off the text and returning them as the remainder:
// "12345" with k = 2 stores 123 and returns 45. A value with k digits or fewer stores 0 and
// returns the whole value. The text is taken before dst is written, so dst may be src.
int32_t divide(void *dst, const void *src, int n, int k) {
    const std::string s = pvfields::texto_binq(src, n);
    if (k <= 0) {
        // memmove, since dst may overlap src.
        std::memmove(dst, src, static_cast<size_t>(n));
        return 0;
    }
    const size_t casas = static_cast<size_t>(k);
    if (s.size() > casas) {
        const int32_t resto = le_resto(s.substr(s.size() - casas));
        pvfields::le_binq(dst, n, s.substr(0, s.size() - casas).c_str());
        return resto;
    }
    std::memset(dst, 0, static_cast<size_t>(n));
    return le_resto(s);
}

}  // namespace

namespace pvfields {

std::string texto_binq(const void *src, int n) { return texto_fixo(src, n, 0); }

// Parses decimal text right to left in 19-character groups: the last 19 go to the low part, the
// next 19 to the middle (widths 17..21), and the rest to the top part. The top part is cut to the
// digits its byte count holds, and earlier characters are ignored. Each group goes through the
// width-8 or top-width parse. Null reads as "". Returns 1 when the stored value is not zero.
int le_binq(void *dst, int n, const char *texto) {
    const char *t = texto != nullptr ? texto : "";
    const size_t len = std::strlen(t);
    Partes r;
    if (len <= kDigitosGrupo) {
        r.baixa = le_trecho(8, t, len);
    } else {
        r.baixa = le_trecho(8, t + len - kDigitosGrupo, kDigitosGrupo);
        const size_t antes = len - kDigitosGrupo;
        const int bytes = bytes_da_alta(n);
        const size_t cap = static_cast<size_t>(kCapacidade[bytes]);
        if (n <= 16) {
            // Width 12 with 25 characters: 19 go to baixa and antes = 6. The 4 top bytes hold 9
            // digits, so all 6 go to alta.
            const size_t k = menor(antes, cap);
            r.alta = le_trecho(bytes, t + antes - k, k);
        } else if (antes > kDigitosGrupo) {
            r.media = le_trecho(8, t + antes - kDigitosGrupo, kDigitosGrupo);
            const size_t resto = antes - kDigitosGrupo;
            // Width 21 with 50 characters: 19 go to baixa and 19 to media. The 12 that remain fit
            // the 12 digits that 5 top bytes hold.
            const size_t k = menor(resto, cap);
            r.alta = le_trecho(bytes, t + resto - k, k);
        } else {
            // With 20 to 38 characters at widths 17..21, the top part stays 0.
            r.media = le_trecho(8, t, antes);
        }
    }
    grava_partes(dst, n, r);
    return r.baixa != 0 || r.media != 0 || r.alta != 0 ? 1 : 0;
}

}  // namespace pvfields

// Defines the exported parse, text and compare entry points of one width n; it is expanded below
// for 9..21.
#define PV_BINQ(n)                                                                                            \
    int BINQ##n##_atob(void *dst, const char *text) { return pvfields::le_binq(dst, n, text); }              \
    int BINQ##n##_atob_fixo(void *dst, const char *text, int decimals) {                                      \
        return le_fixo(dst, n, text, decimals);                                                               \
    }                                                                                                         \
    char *BINQ##n##_btoafixo(char *out, const void *src, int decimals) {                                      \
        return copia_texto(out, texto_fixo(src, n, decimals));                                                \
    }                                                                                                         \
    char *BINQ##n##_btoa(char *out, const void *src) { return BINQ##n##_btoafixo(out, src, 0); }              \
    int BINQ##n##_compara(const void *a, const void *b) { return compara_binq(a, b, n); }

// Multiply and divide by powers of ten, defined only for widths 16..21.
#define PV_BINQ_POTENCIAS(n)                                                                                  \
    void BINQ##n##_mul_por_potencia_de_dez(void *dst, const void *src, int k) { multiplica(dst, src, n, k); } \
    void BINQ##n##_mul_por_10(void *dst, const void *src) { BINQ##n##_mul_por_potencia_de_dez(dst, src, 1); } \
    void BINQ##n##_mul_por_100(void *dst, const void *src) { BINQ##n##_mul_por_potencia_de_dez(dst, src, 2); } \
    int32_t BINQ##n##_div_por_potencia_de_dez(void *dst, const void *src, int k) { return divide(dst, src, n, k); } \
    int32_t BINQ##n##_div_por_10(void *dst, const void *src) {                                                \
        return BINQ##n##_div_por_potencia_de_dez(dst, src, 1);                                                \
    }                                                                                                         \
    int32_t BINQ##n##_div_por_100(void *dst, const void *src) {                                               \
        return BINQ##n##_div_por_potencia_de_dez(dst, src, 2);                                                \
    }

PV_BINQ(9)
PV_BINQ(10)
PV_BINQ(11)
PV_BINQ(12)
PV_BINQ(13)
PV_BINQ(14)
PV_BINQ(15)
PV_BINQ(16)
PV_BINQ(17)
PV_BINQ(18)
PV_BINQ(19)
PV_BINQ(20)
PV_BINQ(21)
PV_BINQ_POTENCIAS(16)
PV_BINQ_POTENCIAS(17)
PV_BINQ_POTENCIAS(18)
PV_BINQ_POTENCIAS(19)
PV_BINQ_POTENCIAS(20)
PV_BINQ_POTENCIAS(21)

int ZBINARIO_max_digitos_decimais(int s) { return s >= 1 && s <= 21 ? kCapacidade[s] : 1; }

// Widths 1..8 use their own compare and 9..21 the parts compare; any other width gives -1.
int ZBINARIO_compara(int s, const void *a, const void *b) {
    if (s >= 1 && s <= 8) return kCompara[s](a, b);
    if (largura_binq(s)) return compara_binq(a, b, s);
    return -1;
}

// Returns 1 when width s is handled (1..21), whatever the text holds. Any other width returns 0
// and leaves dst untouched.
int ZBINARIO_converteu_para_binario(void *dst, int s, const char *text) {
    if (s >= 1 && s <= 8) {
        kAto[s](dst, text != nullptr ? text : "");
        return 1;
    }
    if (largura_binq(s)) {
        pvfields::le_binq(dst, s, text);
        return 1;
    }
    return 0;
}

int ZBINARIO_converteu_de_binario(char *out, const void *src, int s) {
    if (s >= 1 && s <= 8) {
        kToa[s](out, src);
        return 1;
    }
    if (largura_binq(s)) {
        copia_texto(out, pvfields::texto_binq(src, s));
        return 1;
    }
    return 0;
}

// Right-aligns the field's text in w characters: longer text keeps its last w, and shorter text is
// left-padded with '0'. "907" gives "00907" for w = 5 and "07" for w = 2, and a negative w gives
// "". out needs w + 1 bytes.
int ZBINARIO_converteu_n_de_binario(char *out, const void *src, int s, int w) {
    char texto[PVFIELDS_DIGITOS_BINQ21 + 1];
    if (!ZBINARIO_converteu_de_binario(texto, src, s)) return 0;
    const size_t largura = static_cast<size_t>(pvfields::maior(w, 0));
    const size_t len = std::strlen(texto);
    if (len >= largura) {
        std::memcpy(out, texto + len - largura, largura);
    } else {
        std::memset(out, '0', largura - len);
        std::memcpy(out + largura - len, texto, len);
    }
    out[largura] = '\0';
    return 1;
}

int ZBINARIO_move_para_de(void *dst, int sd, const void *src, int ss) {
    char texto[PVFIELDS_DIGITOS_BINQ21 + 1];
    // Moves through text, so the target is written only when the source width is handled; the
    // result is 1 only when both widths are handled.
    return ZBINARIO_converteu_de_binario(texto, src, ss) && ZBINARIO_converteu_para_binario(dst, sd, texto) ? 1 : 0;
}

// Only widths 8 and 9..21 return a parse result; widths 1..7 return 0 because their parse gives
// none. Other positive widths zero-fill dst, and zero or negative widths write nothing.
int ZBINARIO_atobfixo(int s, void *dst, const char *text, int decimals) {
    const char *t = text != nullptr ? text : "";
    if (s == 8) return _ato8fixo(dst, t, decimals);
    if (s >= 1 && s <= 7) {
        kAtoFixo[s](dst, t, decimals);
        return 0;
    }
    if (largura_binq(s)) return le_fixo(dst, s, t, decimals);
    if (s > 0) std::memset(dst, 0, static_cast<size_t>(s));
    return 0;
}

// An unhandled width writes an empty text.
char *ZBINARIO_btoafixo(int s, char *out, const void *src, int decimals) {
    if (s >= 1 && s <= 8) return kToaFixo[s](out, src, decimals);
    if (largura_binq(s)) return copia_texto(out, texto_fixo(src, s, decimals));
    out[0] = '\0';
    return out;
}
