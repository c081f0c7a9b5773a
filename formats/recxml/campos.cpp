// Write and read rules of each field type code of the XML converter.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvfields.h"
#include "pvformat.h"
#include "pvrecxml.h"
#include "pvvalue.h"
#include "pvvalue4.h"
#include "codigos_internal.h"
#include "recxml_internal.h"

namespace pvrecxml {
namespace {

using pvcodigos::kBstr;
using pvcodigos::kCodalf;
using pvcodigos::kOpcoesCodalf;

// Reads the low n bytes as two's complement. With n=1 and v=0xFF: bit=0x80, and (0xFF^0x80)-0x80 =
// 0x7F-0x80 = -1. Eight or more bytes are taken as they are.
int64_t estende_sinal(uint64_t v, int n) {
    if (n >= 8) return static_cast<int64_t>(v);
    const uint64_t bit = uint64_t{1} << (8 * n - 1);
    return static_cast<int64_t>((v ^ bit) - bit);
}

// Converts up to n characters starting at pos with atoi; n must stay below 8 so the buffer keeps
// its terminator. A pos past the end gives 0, and atoi stops at the first non-digit.
int parte(const char *t, size_t len, size_t pos, size_t n) {
    if (pos >= len) return 0;
    char buf[8] = {};
    std::memcpy(buf, t + pos, std::min(n, len - pos));
    return std::atoi(buf);
}

struct Data {
    int dia, mes, ano;
};

// Only the length is checked. Year, month and day come from positions 0–3, 4–5 and 6–7, and the
// characters are not checked to be digits.
bool le_aaaammdd(const char *t, Data &d) {
    const size_t len = std::strlen(t);
    if (len < 8) return false;
    d = {parte(t, len, 6, 2), parte(t, len, 4, 2), parte(t, len, 0, 4)};
    return true;
}

// Day, month and year come from positions 0, 3 and 6; the separator characters are not checked.
bool le_dd_mm_aaaa(const char *t, Data &d) {
    const size_t len = std::strlen(t);
    if (len < 10) return false;
    d = {parte(t, len, 0, 2), parte(t, len, 3, 2), parte(t, len, 6, 4)};
    return true;
}

// Hour, minute and second come from pairs at positions 0, 2 and 4. A part past the end of the text
// becomes 0.
void le_hhmmss(const char *t, int &h, int &m, int &s) {
    const size_t len = std::strlen(t);
    h = parte(t, len, 0, 2);
    m = parte(t, len, 2, 2);
    s = parte(t, len, 4, 2);
}

// Formats with up to three ints; formats with fewer conversions ignore the extra arguments.
std::string formata(const char *fmt, int a, int b, int c = 0) {
    char buf[40];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

using LetraParaBinario = int (*)(int);
using BinarioParaLetra = int (*)(unsigned);
// Indexed by tipo-11, so types 11 to 14 select the four letter codings in this order.
constexpr LetraParaBinario kParaBinario[] = {LETRABIN_para_binario, LETR0BIN_para_binario, LETRNBIN_para_binario,
                                             LETR0NBIN_para_binario};
constexpr BinarioParaLetra kParaLetra[] = {LETRABIN_para_letra, LETR0BIN_para_letra, LETRNBIN_para_letra,
                                           LETR0NBIN_para_letra};

// A field of bits width at shift within an integer of at most 8 bytes. A width of 64 or more uses
// the full mask.
struct BitField {
    unsigned bits, shift;
    uint64_t mascara() const { return bits >= 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1; }
};

// The low byte of parametro is the width and the next byte the shift: 0x0204 gives 4 bits at shift
// 2.
BitField bit_field(uint32_t parametro) { return {parametro & 0xFF, (parametro >> 8) & 0xFF}; }

// The value written in the T attribute: 1 for the dd-mm-aaaa dates (27, 28, 41), 2 for text-like
// and coded types, 3 for numbers with decimals or parametro bit 0, 0 otherwise. Type 10 counts as
// 2 only when it keeps more than 9 digits.
int kind_of(const CNVCAMPO &c) {
    switch (c.tipo) {
    case 27: case 28: case 41:
        return 1;
    case 1: case 2: case 3: case 7: case 11: case 12: case 13: case 14:
        return 2;
    case 10:
        return c.parametro > 9 ? 2 : 0;
    case 0: case 9:
        return c.parametro != 0 ? 3 : 0;
    case 6: case 15:
        return (c.parametro & 1) ? 3 : 0;
    default:
        if ((c.tipo >= 31 && c.tipo <= 39) || (c.tipo >= 42 && c.tipo <= 49)) return 2;
        return 0;
    }
}

// An empty text is left out unless CNVXML_OPC_TEXTO_VAZIO is set. With CNVXML_OPC_BRANCOS_VAZIO,
// text of only spaces is also left out.
bool texto_vazio(const std::string &s, int options) {
    if (s.empty()) return !(options & CNVXML_OPC_TEXTO_VAZIO);
    if (options & CNVXML_OPC_BRANCOS_VAZIO) return s.find_first_not_of(' ') == std::string::npos;
    return false;
}

// Writes one of the number-dated types (20 to 25, 27, 28); false for a zero left out or a wide field that is refused.
bool texto_numero_data(const CNVCAMPO &c, const unsigned char *f, int options, std::string &out) {
    // Reads at most 8 bytes. A wider field must have every byte past the 8th clear, and the value
    // must fit in 32 bits.
    const uint64_t bruto = le_binario(f, c.tamanho > 8 ? 8 : c.tamanho);
    if (c.tamanho > 4 && (bruto >> 32) != 0) return false;
    for (int i = 8; i < c.tamanho; ++i)
        if (f[i] != 0) return false;
    const uint32_t n = static_cast<uint32_t>(bruto);
    if (n == 0 && (options & CNVXML_OPC_SEM_ZEROS)) return false;
    switch (c.tipo) {
    // Each case unpacks decimal digit groups. For example, type 22 with n=12345678 takes 5678, 34
    // and 12 and writes "56783412".
    case 20: out = formata("0000%02d%02d", n % 100, n / 100 % 100); break;
    case 21: out = formata("20%02d%02d%02d", n % 100, n / 100 % 100, n / 10000 % 100); break;
    case 22: out = formata("%04d%02d%02d", n % 10000, n / 10000 % 100, n / 1000000 % 100); break;
    case 23: out = formata("20%02d%02d00", n % 100, n / 100 % 100); break;
    case 24: out = formata("%04d%02d00", n % 10000, n / 10000 % 100); break;
    case 25: out = formata("%02d%02d00", n / 100 % 100, n % 100); break;
    case 27: out = formata("%02d-%02d-20%02d", n / 10000 % 100, n / 100 % 100, n % 100); break;
    default: out = formata("%02d-%02d-%04d", n / 1000000 % 100, n / 10000 % 100, n % 10000); break;
    }
    return true;
}

// Parses the text as an integer with no decimals and stores it. Text that does not parse or does
// not fit leaves the field as it was.
void grava_numero(unsigned char *f, int tamanho, const std::string &texto) {
    std::string digitos;
    if (digitos_escalados(texto.c_str(), 0, digitos)) grava_digitos(f, tamanho, digitos);
}

// The last w digits of a number's text, zero-padded on the left.
std::string exatos_digitos(const std::string &d, size_t w) {
    return d.size() >= w ? d.substr(d.size() - w) : std::string(w - d.size(), '0') + d;
}

}  // namespace

// A negative offset is refused. A record_size of 0 or less means no bound, and only the start
// offset is compared.
bool campo_no_registro(const CNVCAMPO &c, int record_size) {
    if (c.offset < 0) return false;
    return record_size <= 0 || c.offset < record_size;
}

// Without CNVXML_OPC_ORDENADA this is a linear search for the first equal name. Otherwise the
// table must be sorted ascending by strcmp, and null names compare as "". For names a,c,e,g,i, "e"
// is found at middle 2, while "d" narrows high to 2 and then low to 1, and stops with -1 when
// middle equals low.
int procura_nome(const CNVXMLTAB *table, int count, int options, const char *name) {
    if (table == nullptr || name == nullptr || count <= 0) return -1;
    if (!(options & CNVXML_OPC_ORDENADA)) {
        for (int i = 0; i < count; ++i)
            if (table[i].nome != nullptr && std::strcmp(table[i].nome, name) == 0) return i;
        return -1;
    }
    auto cmp = [&](int i) { return std::strcmp(name, table[i].nome != nullptr ? table[i].nome : ""); };
    int r = cmp(0);
    if (r == 0) return 0;
    if (r < 0) return -1;
    int high = count - 1;
    r = cmp(high);
    if (r == 0) return high;
    if (r > 0) return -1;
    int low = 0;
    for (;;) {
        const int middle = (low + high) / 2;
        if (middle == low) return -1;
        r = cmp(middle);
        if (r == 0) return middle;
        if (r > 0) low = middle;
        else high = middle;
    }
}

// Gives the field's text, or false when the field is left out: a zero under CNVXML_OPC_SEM_ZEROS,
// an empty text, a size the type does not take, or an unknown type. kind is set before any check.
bool texto_do_campo(const CNVCAMPO &c, int options, const unsigned char *record, std::string &out, int &kind) {
    const unsigned char *f = record + c.offset;
    const int n = c.tamanho;
    const bool sem_zeros = options & CNVXML_OPC_SEM_ZEROS;
    kind = kind_of(c);
    out.clear();
    char buf[128];
    switch (c.tipo) {
    case 0:
        return texto_numero(f, n, static_cast<int>(c.parametro), sem_zeros, out);
    case 10:
        if (!texto_numero(f, n, 0, sem_zeros, out)) return false;
        // Type 10 keeps exactly parametro digits. Extra high digits are cut off and short values
        // are padded with zeros.
        out = exatos_digitos(out, c.parametro);
        return true;
    case 9: {
        // No sign bit is kept past 8 bytes: a wider field holds a BINQ value, as code 0.
        if (n > 8) return texto_numero(f, n, static_cast<int>(c.parametro), sem_zeros, out);
        if (n < 1) return false;
        const int64_t v = estende_sinal(le_binario(f, n), n);
        if (v == 0 && sem_zeros) return false;
        // Negating through uint64_t also gives the right magnitude for INT64_MIN.
        const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        // For example, a 2-byte field holding 0xFFFE with parametro 2 gives v=-2 and the text
        // "-0.02".
        out = (v < 0 ? "-" : "") + texto_fixo(mag, static_cast<int>(c.parametro));
        return true;
    }
    case 1: case 2:
        // Text runs up to the first NUL or n bytes, whichever comes first.
        out.assign(reinterpret_cast<const char *>(f), strnlen(reinterpret_cast<const char *>(f), n));
        return !texto_vazio(out, options);
    case 3: {
        std::string t(n + 1, '\0');
        Zalfaunpack(&t[0], f, n);
        // Only the text before the first NUL of the unpacked buffer is kept.
        out.assign(t.c_str());
        return !texto_vazio(out, options);
    }
    case 4: {
        if (n > 4) return false;
        const uint32_t v = static_cast<uint32_t>(le_binario(f, n));
        // Gives "1" only when every bit of parametro is set. With parametro 0x6 and value 0x4 it
        // gives "0".
        out = (v & c.parametro) == c.parametro ? "1" : "0";
        return true;
    }
    case 5:
        if (n > 8) return false;
        // The masked bits are not shifted. With parametro 0xF0 and value 0x35 the text is "48".
        out = std::to_string(le_binario(f, n) & c.parametro);
        return true;
    case 6: case 15: {
        if (n > 6 || n < 1) return false;
        unsigned char v[6];
        const int64_t bruto = estende_sinal(le_binario(f, n), n);
        // The sign-extended value is rewritten as 6 bytes, the width passed to _VALOR_vtoa and
        // VALOR4M_vtoa.
        grava_binario(v, 6, static_cast<uint64_t>(bruto));
        if (bruto == 0 && sem_zeros) return false;
        // Bit 0 of parametro chooses between a plain signed integer and the library's formatted
        // value.
        if (!(c.parametro & 1)) {
            out = std::to_string(bruto);
        } else {
            if (c.tipo == 6) _VALOR_vtoa(v, buf, 2);
            else VALOR4M_vtoa(v, buf, 4);
            out = buf;
        }
        return true;
    }
    case 7: {
        const unsigned flags = c.parametro & 0xFFFF;
        // The low 16 bits of parametro count the flags, and bits 16–23 give the "off" character,
        // '-' by default. "On" is '1', or 'X' when "off" is itself '1'. Bits are read low bit
        // first, so 3 flags over byte 0x05 give "1-1".
        const char off = (c.parametro >> 16) & 0xFF ? static_cast<char>((c.parametro >> 16) & 0xFF) : '-';
        const char on = off == '1' ? 'X' : '1';
        for (unsigned i = 0; i < flags; ++i) out += (f[i / 8] >> (i % 8)) & 1 ? on : off;
        return true;
    }
    case 8: case 11: case 12: case 13: case 14: {
        if (n > 8) return false;
        const BitField b = bit_field(c.parametro);
        // For example, parametro 0x0204 over byte 0xB4 gives (0xB4>>2)&0xF = 13.
        const uint64_t v = (le_binario(f, n) >> (b.shift & 63)) & b.mascara();
        if (c.tipo == 8) {
            out = std::to_string(v);
            return true;
        }
        const int letra = kParaLetra[c.tipo - 11](static_cast<unsigned>(v));
        // A letter code of 0 or less leaves the text empty, which texto_vazio then usually leaves
        // out.
        if (letra > 0) out = std::string(1, static_cast<char>(letra));
        return !texto_vazio(out, options);
    }
    case 20: case 21: case 22: case 23: case 24: case 25: case 27: case 28:
        return texto_numero_data(c, f, options, out);
    case 26: case 29: case 30: {
        // These types read raw byte values: 26 uses bytes 0–2, 29 uses bytes 0–1, 30 uses byte 2
        // only. For example, bytes 9,5,0 under type 26 give "090500".
        const bool zero = c.tipo == 26 ? (f[0] | f[1] | f[2]) == 0 : c.tipo == 29 ? (f[0] | f[1]) == 0 : f[2] == 0;
        if (zero && sem_zeros) return false;
        if (c.tipo == 26) out = formata("%02d%02d%02d", f[0], f[1], f[2]);
        else if (c.tipo == 29) out = formata("%02d%02d", f[0], f[1]);
        else out = formata("%02d", f[2], 0);
        return true;
    }
    case 31: {
        const char *t;
        // The field holds a pointer. memcpy reads it whatever the field's alignment, and a null
        // pointer leaves the field out.
        std::memcpy(&t, f, sizeof t);
        if (t == nullptr) return false;
        out = t;
        return !texto_vazio(out, options);
    }
    case 40: case 41:
        if (!DATAC_nao_zero(f) && sem_zeros) return false;
        if (c.tipo == 40) out = formata("%04d%02d%02d", DATAC_ano1(f), DATAC_mes(f), DATAC_dia(f));
        else out = formata("%02d-%02d-%04d", DATAC_dia(f), DATAC_mes(f), DATAC_ano1(f));
        return true;
    default:
        if (c.tipo >= 32 && c.tipo <= 39) {
            // The buffer is the code's width plus 8. c_str() then cuts the text at its first NUL.
            std::string t(kBstr[c.tipo - 32].digitos + 8, '\0');
            kBstr[c.tipo - 32].btoa(&t[0], f);
            out = t.c_str();
            return !texto_vazio(out, options);
        }
        if (c.tipo >= 42 && c.tipo <= 49) {
            std::string t(kCodalf[c.tipo - 42].caracteres + 8, '\0');
            kCodalf[c.tipo - 42].btoa(&t[0], f, kOpcoesCodalf, 0);
            out = t.c_str();
            return !texto_vazio(out, options);
        }
        // Types with no rule are always left out.
        return false;
    }
}

// The reverse of texto_do_campo. Text that does not parse, or a size the type does not take,
// leaves the field unchanged, and nothing reports this.
void grava_no_campo(const CNVCAMPO &c, const char *t, unsigned char *record) {
    unsigned char *f = record + c.offset;
    const int n = c.tamanho;
    uint64_t v = 0;
    switch (c.tipo) {
    case 0: case 9: case 10: {
        // Only type 9 takes a leading '-'. Type 10 is parsed with no decimals, while the others
        // scale by parametro.
        const bool negativo = c.tipo == 9 && *t == '-';
        std::string digitos;
        if (n < 1 || !digitos_escalados(negativo ? t + 1 : t, c.tipo == 10 ? 0 : static_cast<int>(c.parametro), digitos))
            return;
        if (!negativo) grava_digitos(f, n, digitos);
        else if (negativo_em(digitos, n, v)) grava_binario(f, n, v);
        return;
    }
    case 1:
        // Type 1 copies at most n characters, then always writes a terminator at f[n], n+1 bytes
        // in all. Type 2 has no terminator when the text fills n bytes.
        std::strncpy(reinterpret_cast<char *>(f), t, n);
        f[n] = '\0';
        return;
    case 2:
        std::strncpy(reinterpret_cast<char *>(f), t, n);
        return;
    case 3:
        Zalfapack(f, t, n);
        return;
    case 4: {
        if (n > 4) return;
        uint32_t campo = static_cast<uint32_t>(le_binario(f, n));
        // Any nonzero number sets all parametro bits; zero or non-numeric text clears them. Other
        // bits are kept.
        campo = std::strtol(t, nullptr, 10) != 0 ? campo | c.parametro : campo & ~c.parametro;
        grava_binario(f, n, campo);
        return;
    }
    case 5: {
        if (n > 8) return;
        const uint64_t valor = std::strtoull(t, nullptr, 10);
        // Only the bits of parametro are replaced. With parametro 0xF0 and text "48", those bits
        // become 0x30.
        grava_binario(f, n, (le_binario(f, n) & ~uint64_t{c.parametro}) | (valor & c.parametro));
        return;
    }
    case 6: case 15: {
        if (n > 6 || n < 1) return;
        unsigned char valor[6] = {};
        if (!(c.parametro & 1)) {
            char *fim = nullptr;
            const long long i = std::strtoll(t, &fim, 10);
            // Text with no leading integer leaves the field unchanged. Only the first n of the 6
            // built bytes are copied.
            if (fim == t) return;
            grava_binario(valor, 6, static_cast<uint64_t>(i));
        } else if (c.tipo == 6) {
            _VALOR_atov(valor, t);
        } else {
            VALOR4M_atov(valor, t);
        }
        std::memcpy(f, valor, n);
        return;
    }
    case 7: {
        const unsigned flags = c.parametro & 0xFFFF;
        const char off = (c.parametro >> 16) & 0xFF ? static_cast<char>((c.parametro >> 16) & 0xFF) : '-';
        bool chegou_ao_fim = false;
        // Each character that is not "off" sets its bit. Once the text ends, every remaining flag
        // is cleared.
        for (unsigned i = 0; i < flags; ++i) {
            if (t[i] == '\0') chegou_ao_fim = true;
            const unsigned char bit = static_cast<unsigned char>(1u << (i % 8));
            if (!chegou_ao_fim && t[i] != off) f[i / 8] |= bit;
            else f[i / 8] &= static_cast<unsigned char>(~bit);
        }
        return;
    }
    case 8: case 11: case 12: case 13: case 14: {
        if (n > 8) return;
        if (c.tipo == 8) {
            char *fim = nullptr;
            v = std::strtoull(t, &fim, 10);
            if (fim == t) return;
        } else {
            const int code = kParaBinario[c.tipo - 11](static_cast<unsigned char>(t[0]));
            if (code < 0) return;
            v = static_cast<uint64_t>(code);
        }
        const BitField b = bit_field(c.parametro);
        const uint64_t mask = b.mascara() << (b.shift & 63);
        // For example, parametro 0x0204 and value 13 give mask 0x3C, and the bits 0x34 are merged
        // into the field.
        grava_binario(f, n, (le_binario(f, n) & ~mask) | ((v << (b.shift & 63)) & mask));
        return;
    }
    case 20: case 21: case 22: case 23: case 24: {
        Data d;
        // The aaaammdd text is reordered into each type's digit layout and stored as a number. For
        // "12345678", type 22 stores 78561234.
        if (!le_aaaammdd(t, d)) return;
        std::string s;
        switch (c.tipo) {
        case 20: s = formata("%02d%02d", d.dia % 100, d.mes % 100); break;
        case 21: s = formata("%02d%02d%02d", d.dia % 100, d.mes % 100, d.ano % 100); break;
        case 22: s = formata("%02d%02d%04d", d.dia % 100, d.mes % 100, d.ano % 10000); break;
        case 23: s = formata("%02d%02d", d.mes % 100, d.ano % 100); break;
        default: s = formata("%02d%04d", d.mes % 100, d.ano % 10000); break;
        }
        grava_numero(f, n, s);
        return;
    }
    case 27: case 28: {
        Data d;
        if (!le_dd_mm_aaaa(t, d)) return;
        grava_numero(f, n, c.tipo == 27 ? formata("%02d%02d%02d", d.dia % 100, d.mes % 100, d.ano % 100)
                                        : formata("%02d%02d%04d", d.dia % 100, d.mes % 100, d.ano % 10000));
        return;
    }
    case 25: case 26: case 29: {
        int h, m, s;
        // hhmmss text: type 25 stores hhmm as a number, while 26 and 29 write hour, minute and
        // second into three raw bytes.
        le_hhmmss(t, h, m, s);
        if (c.tipo == 25) {
            grava_numero(f, n, formata("%02d%02d", h % 100, m % 100));
            return;
        }
        f[0] = static_cast<unsigned char>(h);
        f[1] = static_cast<unsigned char>(m);
        f[2] = static_cast<unsigned char>(s);
        return;
    }
    case 31: {
        const int len = static_cast<int>(std::strlen(t));
        // The text and its terminator are copied into new storage, and the field takes the new
        // pointer.
        char *novo = CNVXML_aloca_string(len);
        if (novo == nullptr) return;
        std::memcpy(novo, t, len + 1);
        std::memcpy(f, &novo, sizeof novo);
        return;
    }
    case 40: case 41: {
        Data d;
        if (!(c.tipo == 40 ? le_aaaammdd(t, d) : le_dd_mm_aaaa(t, d))) return;
        DATAC data;
        // The record changes only when DATAC_fmt_monta returns non-null.
        if (DATAC_fmt_monta(data, 1, d.dia, d.mes, d.ano) != nullptr) std::memcpy(f, data, sizeof data);
        return;
    }
    default:
        // Types 32–39 and 42–49 index the kBstr and kCodalf tables.
        if (c.tipo >= 32 && c.tipo <= 39) kBstr[c.tipo - 32].atob(f, t);
        else if (c.tipo >= 42 && c.tipo <= 49) kCodalf[c.tipo - 42].atob(f, t, kOpcoesCodalf);
        return;
    }
}

}  // namespace pvrecxml
